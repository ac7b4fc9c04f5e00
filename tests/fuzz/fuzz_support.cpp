/*
 * Gives the harnesses a process-wide setting and the file helpers that work inside it. The first
 * set-up call makes a scratch folder, points the program's folders and drive C: at it and fixes
 * the error policy; setUp then adds an application whose error handler is answerError. The scratch
 * folder's path is the shared state: while it is empty nothing has been set up, and the helpers
 * that write files or make folders build their paths from it, so a set-up must come first.
 */
#include "fuzz_support.h"

#include "base/files/bstream.h"
#include "base/files/jqfadd.h"
#include "framework/application/fappli.h"
#include "framework/components/dobject.h"
#include "platform/kernel/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace vqfuzz {

int64_t gSink = 0;

namespace {

Policy gPolicy = Policy::kOutsideInput;
std::string gScratch;

class FuzzApp : public AApp
{
public:
    int16_t handleError(const AError& error) override { return answerError(error); }
};

} // namespace

int16_t answerError(const AError& error)
{
    // Zero lets the error go on as a throw, which guarded() catches; under kOwnResource this holds
    // even for errors that are not throwable.
    if (gPolicy == Policy::kOwnResource || error.isThrowable())
        return 0;
    std::fprintf(stderr, "finding: %s at %s:%d [%s]\n", error.className(), error.fFile ? error.fFile : "",
                 error.fLine, errorMessage);
    std::abort();
}

void setUp(Policy policy)
{
    // Tested here as well as in setUpWithoutApp, or a second call would make a second application.
    // After setUpWithoutApp this returns too, so no application is added.
    if (!gScratch.empty())
        return;
    setUpWithoutApp(policy);
    initObject(new FuzzApp());
}

void setUpWithoutApp(Policy policy)
{
    if (!gScratch.empty())
        return;
    gPolicy = policy;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vqfuzz.XXXXXX";
    // mkdtemp writes the folder's real name over the X's in place, so the pattern is the path
    // afterwards.
    if (!mkdtemp(pattern.data()))
        std::abort();
    gScratch = pattern;
    // Registered after gScratch was constructed, so it runs before that string is destroyed. An
    // abort skips exit handlers: after a finding the scratch folder stays on disk.
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(gScratch, ignored);
    });
    // The program's folders go to the scratch folder, never the user's.
    setenv("HOME", gScratch.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (gScratch + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (gScratch + "/state").c_str(), 1);
    setenv("XDG_DATA_HOME", (gScratch + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (gScratch + "/cache").c_str(), 1);
    setenv("VQ_RUNTIME_DIR", (gScratch + "/run").c_str(), 1);
    setenv("VQ_DISPLAY", "headless", 1);
    // Relative and rooted paths an input names (a description's folders are created)
    // land in the scratch folder: it is drive C: and the current folder.
    // The process keeps its own folder: libFuzzer reads its corpus by relative paths.
    const std::string drive = gScratch + "/c";
    setenv("VQ_DRIVES", ("C=" + drive).c_str(), 1);
    // The folder has to exist and VQ_DRIVES has to name it before C: can become the current
    // folder.
    if (mkdir(drive.c_str(), 0700) != 0 || !VqSetCurrentFolder("C:\\"))
        std::abort();
    AClassInfo::buildNameIndex();
}

const std::string& scratchFolder()
{
    return gScratch;
}

std::string writeScratchFile(const char* name, const uint8_t* data, size_t size)
{
    std::string path = gScratch + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    // An empty input skips the write, so `data` may be null then; the file is still made, or
    // emptied if an earlier input left one.
    if (size && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
    return windowsPathOf(path);
}

std::string fileBytes(const std::string& linuxPath)
{
    std::ifstream in(linuxPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string windowsPathOf(const std::string& linuxPath)
{
    std::string windows;
    if (!VqWindowsPathOf(linuxPath, &windows))
        std::abort();
    return windows;
}

std::string scratchSubfolder(const char* name, std::string* windows)
{
    const std::string folder = gScratch + "/" + name;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // A folder that already exists is no error here, so each input can ask for the same name.
    if (error)
        std::abort();
    *windows = windowsPathOf(folder);
    return folder;
}

bool folderEmpty(const std::string& folder)
{
    std::error_code error;
    return std::filesystem::is_empty(folder, error) && !error;
}

bool fileSpecOf(const std::string& path, JQF_FileSpec* spec)
{
    JQF_PathSpec p{nullptr, 0};
    if (JQF_MakePathSpec(path.c_str(), &p) != 0)
        return false;
    const bool made = JQF_FileSpecFromPath(GetJQFileManager(), &p, 3, false, 0, 0, spec) == 0;
    // The path spec is freed whether or not the file spec was made; a spec that was made is the
    // caller's to free.
    JQF_FreePathSpec(&p);
    return made;
}

std::unique_ptr<AFile> openText(const std::string& path, const char* mode)
{
    return std::make_unique<AFile>(AFileSpec(APath(path.c_str()), 1, &kDefaultCache, 0), mode);
}

std::string linesOf(const std::string& path)
{
    auto in = openText(path, "rb");
    std::string out;
    short end = 0;
    // `end` is tested after each read, so what comes with the read that sets it is not added.
    for (AString line = in->readLine(&end); !end; line = in->readLine(&end))
        out += std::string(line.text(), line.length()) + "\n";
    return out;
}

std::vector<std::string> splitAtNul(const uint8_t* data, size_t size, size_t from)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> parts;
    // With `from` 0, "a\0\0b" gives "a", "" and "b". The last part sets `next` to the size, so
    // `at` passes it and the loop ends; a `from` beyond the input is held to its size and gives
    // one empty part.
    for (size_t at = from < size ? from : size, next; at <= input.size(); at = next + 1) {
        next = input.find('\0', at);
        if (next == std::string::npos)
            next = input.size();
        parts.push_back(input.substr(at, next - at));
    }
    return parts;
}

} // namespace vqfuzz
