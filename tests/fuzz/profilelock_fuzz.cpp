// The lock file of the reader's files ("vastoria.lock" in the user's data folder) as a
// start finds it: the first byte says whether another reader holds it, the rest is what
// the file holds. Held by another, the start is refused and told the holder's process id
// only when the whole file is one (decimal digits and a line end), and the holder's file
// is left byte for byte; free, the start takes it and the file then names this process.
// The same file gives the same answer twice.
#include "fuzz_support.h"

#include "platform/kernel/paths.h"
#include "platform/kernel/profile_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

namespace {

// The process id the whole text names, or 0; a text longer than the 15 bytes a holder
// could write names none.
int32_t processIdOf(const std::string& text)
{
    if (text.size() > 15)
        return 0;
    std::string digits = text;
    if (!digits.empty() && digits.back() == '\n')
        digits.pop_back();
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    int64_t pid = 0;
    for (char c : digits)
        if ((pid = pid * 10 + (c - '0')) > INT32_MAX)
            return 0;
    return static_cast<int32_t>(pid);
}

} // namespace

VQ_FUZZ_HARNESS(profilelock)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size == 0)
        return 0;
    const bool heldElsewhere = data[0] & 1;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string path = VqDataHome() + "/vastoria.lock";
    // A lock this process took for an earlier input is let go first, as a reader's end does.
    VqUnlockProfile();
    vqfuzz::writeScratchFile("lock.bytes", data + 1, size - 1);
    if (std::rename((vqfuzz::scratchFolder() + "/lock.bytes").c_str(), path.c_str()) != 0)
        __builtin_trap();
    int32_t holder = -1;
    if (heldElsewhere) {
        // Another reader's lock: an open file of its own, locked.
        const int other = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (other < 0 || ::flock(other, LOCK_EX | LOCK_NB) != 0)
            __builtin_trap();
        const VqProfileLock lock = VqLockProfile(&holder);
        int32_t again = -1;
        const VqProfileLock second = VqLockProfile(&again);
        if (lock != VqProfileLock::kHeld || second != lock || holder != processIdOf(text) ||
            again != holder || vqfuzz::fileBytes(path) != text)
            __builtin_trap();
        ::close(other);
        return 0;
    }
    const VqProfileLock lock = VqLockProfile(&holder);
    const std::string mine = std::to_string(getpid()) + "\n";
    if (lock != VqProfileLock::kTaken || holder != 0 || vqfuzz::fileBytes(path) != mine)
        __builtin_trap();
    // Taken again by the process that holds it: kept, the file as it was.
    if (VqLockProfile(&holder) != VqProfileLock::kTaken || vqfuzz::fileBytes(path) != mine)
        __builtin_trap();
    VqUnlockProfile();
    const int after = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (after < 0 || ::flock(after, LOCK_EX | LOCK_NB) != 0)
        __builtin_trap();
    ::close(after);
    return 0;
}
