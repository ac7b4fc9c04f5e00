// A saved work's password file as it is found on the share, where other readers write too:
// it reads whole or is refused, a password kept in the clear matches itself alone, and the
// hash line of a password written over it reads back and matches that password alone.
#include "fuzz_support.h"

#include "app/work/workfolders.h"
#include "platform/net/passwordhash.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr char kWorkHashPrefix[] = "pbkdf2-sha256$";

// A hash line's count as its digits give it (0 for none): a stored line may ask for
// millions of rounds, which only take time.
uint64_t workHashRounds(const std::string& line)
{
    if (line.compare(0, std::strlen(kWorkHashPrefix), kWorkHashPrefix) != 0)
        return 0;
    uint64_t rounds = 0;
    for (size_t i = std::strlen(kWorkHashPrefix); i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
        if ((rounds = rounds * 10 + static_cast<uint64_t>(line[i] - '0')) > 1000000000)
            break;
    return rounds;
}

bool workMatches(const std::string& typed, const AString& stored)
{
    return workPasswordMatches(typed.c_str(), stored);
}

} // namespace

VQ_FUZZ_HARNESS(workpassword)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 0x2000)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const APath file(vqfuzz::writeScratchFile("vqwork.pwd", data, size).c_str());
    vqfuzz::guarded([&] {
        AString stored;
        const bool read = readWholeFile(file, stored);
        // A zero byte would cut the password short: such a file is refused.
        if (read != (bytes.find('\0') == std::string::npos))
            std::abort();
        if (!read)
            return;
        if (bytes != std::string(stored.text(), static_cast<size_t>(stored.length())))
            std::abort(); // the file read other than it is
        if (!VqIsPasswordHash(stored.text())) {
            if (!workMatches(bytes, stored) || workMatches(bytes + "x", stored) ||
                (!bytes.empty() && workMatches(bytes.substr(0, bytes.size() - 1), stored)))
                std::abort(); // a clear password matches itself alone
        } else if (workHashRounds(bytes) <= 1000) {
            vqfuzz::gSink += workMatches("", stored) + workMatches(bytes, stored);
        }

        // The reader's own writing: the hash line of a password made of the file's first bytes
        // (none where the system gives no hashing).
        const std::string password = bytes.substr(0, 24);
        const std::string line = VqHashPassword(password.c_str(), 1);
        if (line.empty())
            return;
        if (replaceWholeFile(file, line.data(), line.size()) != 0)
            std::abort();
        AString again;
        if (!readWholeFile(file, again) || !VqIsPasswordHash(again.text()) || !workMatches(password, again) ||
            workMatches(password + "x", again))
            std::abort(); // the written hash does not stand for its password alone
    });
    return 0;
}
