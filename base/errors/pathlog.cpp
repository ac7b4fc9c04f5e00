#include "base/errors/pathlog.h"

#include "base/files/jqfadd.h"
#include "platform/kernel/kernel_file.h"
#include "platform/kernel/kernel_handle.h"

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

APathLog* gPathLog = nullptr;

namespace {

const ACacheParams kOneSmallBlock{1, 256, 1};
// Readers of one user running at once, each with a log of its own.
constexpr int kMostRuns = 64;

void openLog(AFile& file, const APath& path, const ACacheParams* cache, const char* mode)
{
    AFileSpec spec(GetJQFileManager(), path, 1, cache, 0);
    ADataFileSpec data(spec, kWholeFileRange, 0, gNoTextFilter);
    file.openDataFile(data, mode); // a log that cannot be opened stays closed
}

void closeQuietly(AFile& file)
{
    JQF_File* f = file.fFile;
    file.fFile = nullptr;
    if (f)
        JQF_ReleaseFile(f);
}

} // namespace

APathLog::APathLog(const char* name) : fName(name), fLogPath(AWorkFolder(), name)
{
    // Another reader still running keeps its log locked: its files, listed or temporary,
    // may be in use.
    if (!removeEndedRunsFiles())
        removeLeftTemporaries();
    takeFreeLog();
    if (!fLogPath.isEmpty())
        openLog(fLogFile, fLogPath, &kOneSmallBlock, "w=b");
}

namespace {

// The log's name with a run's number before its extension ("vqfiles2.txt"); the first run
// has the name as given.
std::string numberedName(const std::string& name, int number)
{
    if (number <= 1)
        return name;
    const size_t dot = name.rfind('.');
    const size_t at = dot == std::string::npos ? name.size() : dot;
    return name.substr(0, at) + std::to_string(number) + name.substr(at);
}

// The folder part of a path, with its separator.
std::string folderOf(const APath& path)
{
    const std::string text = path.text() ? path.text() : "";
    const size_t cut = text.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : text.substr(0, cut + 1);
}

// Whether a found name is one of the runs' logs of that name.
bool isRunLog(const std::string& found, const std::string& name)
{
    const size_t dot = name.rfind('.');
    const std::string stem = name.substr(0, dot == std::string::npos ? name.size() : dot);
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    if (found.size() < stem.size() + extension.size() ||
        strncasecmp(found.c_str(), stem.c_str(), stem.size()) ||
        strcasecmp(found.c_str() + found.size() - extension.size(), extension.c_str()))
        return false;
    for (size_t i = stem.size(); i < found.size() - extension.size(); ++i)
        if (found[i] < '0' || found[i] > '9')
            return false;
    return true;
}

// The log opened and locked for this run, or INVALID_HANDLE_VALUE when a running reader
// holds it.
HANDLE lockedLog(const std::string& path, DWORD disposition)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return file;
    if (!LockFile(file, 0, 0, 0xFFFFFFFF, 0x7FFFFFFF)) {
        CloseHandle(file);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

} // namespace

bool APathLog::removeEndedRunsFiles()
{
    const std::string dir = folderOf(fLogPath);
    const std::string name = fName.text();
    const size_t dot = name.rfind('.');
    const std::string pattern = dir + name.substr(0, dot == std::string::npos ? name.size() : dot) + "*" +
                                (dot == std::string::npos ? std::string() : name.substr(dot));
    std::vector<std::string> logs;
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && isRunLog(found.cFileName, name))
                logs.push_back(dir + found.cFileName);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    bool running = false;
    for (const std::string& log : logs) {
        HANDLE held = lockedLog(log, OPEN_EXISTING);
        if (held == INVALID_HANDLE_VALUE) {
            running = running || APath(log.c_str(), false).exists();
            continue;
        }
        // A run that ended, or was killed: its files go, then its log.
        removeListedFiles(APath(log.c_str(), false));
        VqDeletePrivateFileA(log.c_str());
        CloseHandle(held);
    }
    return running;
}

void APathLog::takeFreeLog()
{
    const std::string dir = folderOf(fLogPath);
    for (int number = 1; number <= kMostRuns; ++number) {
        const std::string path = dir + numberedName(fName.text(), number);
        fHold = lockedLog(path, OPEN_ALWAYS);
        if (fHold != INVALID_HANDLE_VALUE) {
            fLogPath = APath(path.c_str(), false);
            return;
        }
    }
    // So many readers at once: this one lists nothing rather than write into another's log.
    fLogPath = APath();
}

void APathLog::removeLeftTemporaries()
{
    // The run's own temporary files ("JQ" with the words of a result beside it, the search
    // engine's "LO", then a number, and the document base's texts and online replies, "jq"
    // in small letters) outlive a run that was stopped before it released them. The run now
    // starting is the folder's only user, but its search engine may have made its list file
    // already: a file its holder keeps locked stays. The application's own lists ("lo" in
    // small letters) are listed in the log when kept.
    char folder[MAX_PATH];
    const DWORD n = GetTempPathA(sizeof folder, folder);
    if (n == 0 || n >= sizeof folder)
        return;
    std::vector<std::string> names;
    for (const char* pattern : {"JQ*.TMP", "JQ*.QSV", "LO*.TMP", "jq*.TMP"}) {
        WIN32_FIND_DATAA found{};
        HANDLE search = FindFirstFileA((std::string(folder) + pattern).c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            continue;
        do {
            // Names are found in either case; the prefix is taken as it is written.
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                std::strncmp(found.cFileName, pattern, 2) == 0)
                names.push_back(std::string(folder) + found.cFileName);
        } while (FindNextFileA(search, &found));
        FindClose(search);
    }
    for (const std::string& path : names) {
        HANDLE file =
            CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        const bool unheld = file == INVALID_HANDLE_VALUE || LockFile(file, 0, 0, 0xFFFFFFFF, 0x7FFFFFFF);
        // Removed while this lock holds, so that no new holder takes the file meanwhile.
        if (unheld)
            VqDeletePrivateFileA(path.c_str());
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    }
}

APathLog::~APathLog()
{
    closeQuietly(fLogFile);
    if (fHold != INVALID_HANDLE_VALUE)
        CloseHandle(fHold);
}

void APathLog::add(const char* path)
{
    size_t n = path ? std::strlen(path) : 0;
    if (n == 0 || path[n - 1] == '/' || path[n - 1] == ':')
        return;
    if (fLogPath.isEmpty())
        return;
    if (fLogFile.file())
        JQF_PutLine(path, fLogFile.file());
    closeQuietly(fLogFile);
    openLog(fLogFile, fLogPath, nullptr, "wa+");
}

void APathLog::removeListedFiles(const APath& log)
{
    AFile listed;
    openLog(listed, log, nullptr, "rb");
    if (listed.file()) {
        for (;;) {
            AString line = listed.readLine(nullptr);
            if (line.length() == 0)
                break;
            // Only regular files of the private folder, never through a link: a log that
            // was tampered with cannot make the program delete anything else.
            VqDeletePrivateFileA(line.text());
        }
    }
    closeQuietly(listed);
}
