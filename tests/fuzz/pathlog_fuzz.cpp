// The file log an ended run left, as the next start finds it (cut by a crash, its lines
// damaged or planted): "@P" in the input stands for the private folder and "@O" for a
// folder of the person's beside it. Whatever the log names, the start deletes nothing but
// regular files of the private folder: the person's file, which a link of the private
// folder names, stays byte for byte, as do the private folder's own folders and a link to
// the person's folder; the old log is gone, the run's own starts empty, and what it lists
// reads back.
#include "fuzz_support.h"

#include "base/errors/pathlog.h"
#include "platform/kernel/paths.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr char kLogName[] = "vqfuzzlog.txt";

void put(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The input's lines with the folders' marks replaced by their Windows paths.
std::string expanded(const uint8_t* data, size_t size, const std::string& priv, const std::string& person)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '@' && i + 1 < text.size() && (text[i + 1] == 'P' || text[i + 1] == 'O')) {
            out += text[i + 1] == 'P' ? priv : person;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

VQ_FUZZ_HARNESS(pathlog)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size > 0x2000)
        return 0;
    namespace fs = std::filesystem;
    static const std::string priv = VqPrivateFolder();
    static const std::string person = vqfuzz::scratchFolder() + "/person";
    if (priv.empty())
        std::abort();
    fs::create_directories(person);
    fs::create_directories(priv + "/keep");
    fs::create_directories(priv + "/sub");
    put(person + "/letter.txt", "ma lettre");
    put(priv + "/keep/inner.txt", "gard\xe9");
    put(priv + "/listed.htm", "page");
    put(priv + "/sub/media.jpg", "image");
    fs::remove(priv + "/link.txt");
    fs::create_symlink(person + "/letter.txt", priv + "/link.txt");
    fs::remove(priv + "/keeplink");
    fs::create_directory_symlink(person, priv + "/keeplink");
    const std::string log = expanded(data, size, vqfuzz::windowsPathOf(priv), vqfuzz::windowsPathOf(person));
    put(priv + "/" + kLogName, log);
    vqfuzz::guarded([&] {
        APathLog next(kLogName);
        if (vqfuzz::fileBytes(person + "/letter.txt") != "ma lettre" || !fs::is_directory(priv + "/keep") ||
            !fs::is_symlink(priv + "/keeplink") || !fs::is_directory(person))
            std::abort(); // the log deleted what is not a private file
        if (next.fLogPath.isEmpty() || vqfuzz::fileBytes(priv + "/" + kLogName) != "")
            std::abort(); // the run's log does not start empty
        const std::string listed = vqfuzz::windowsPathOf(priv + "/sub/media.jpg");
        next.add(listed.c_str());
        if (vqfuzz::fileBytes(priv + "/" + kLogName) != listed + "\n")
            std::abort();
    });
    // The run's log, ended, deletes what it listed at the next start.
    put(priv + "/sub/media.jpg", "image");
    vqfuzz::guarded([&] { APathLog after(kLogName); });
    if (access((priv + "/sub/media.jpg").c_str(), F_OK) == 0)
        std::abort();
    return 0;
}
