#include "base/pathlog.h"

#include "base/jqfadd.h"
#include "platform/kernel/kernel_file.h"
#include "platform/kernel/kernel_handle.h"

#include <cstring>
#include <string>
#include <vector>

APathLog* gPathLog = nullptr;

namespace {

const ACacheParams kOneSmallBlock{1, 256, 1};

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
    if (fLogPath.exists())
        removeListedFiles();
    removeLeftTemporaries();
    openLog(fLogFile, fLogPath, &kOneSmallBlock, "w=b");
}

void APathLog::removeLeftTemporaries()
{
    // The run's own temporary files ("JQ" with the words of a result beside it, and the
    // search engine's "LO", then a number) outlive a run that was stopped before it
    // released them. The run now starting is the folder's only user, but its search engine
    // may have made its list file already: a file its holder keeps locked stays. The
    // application's own lists ("lo" in small letters) are listed in the log when kept.
    char folder[MAX_PATH];
    const DWORD n = GetTempPathA(sizeof folder, folder);
    if (n == 0 || n >= sizeof folder)
        return;
    std::vector<std::string> names;
    for (const char* pattern : {"JQ*.TMP", "JQ*.QSV", "LO*.TMP"}) {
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
}

void APathLog::add(const char* path)
{
    size_t n = path ? std::strlen(path) : 0;
    if (n == 0 || path[n - 1] == '/' || path[n - 1] == ':')
        return;
    if (fLogFile.file())
        JQF_PutLine(path, fLogFile.file());
    closeQuietly(fLogFile);
    openLog(fLogFile, fLogPath, nullptr, "wa+");
}

void APathLog::removeListedFiles()
{
    closeQuietly(fLogFile);
    openLog(fLogFile, fLogPath, nullptr, "rb");
    if (fLogFile.file()) {
        for (;;) {
            AString line = fLogFile.readLine(nullptr);
            if (line.length() == 0)
                break;
            // Only regular files of the private folder, never through a link: a log that
            // was tampered with cannot make the program delete anything else.
            VqDeletePrivateFileA(line.text());
        }
    }
    closeQuietly(fLogFile);
}
