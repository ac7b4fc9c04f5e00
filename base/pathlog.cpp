#include "base/pathlog.h"

#include "base/jqfadd.h"
#include "platform/kernel/kernel_file.h"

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
    // The run's own temporary files ("JQ" and a number) outlive a run that was stopped
    // before it released them; the run now starting is the folder's only user.
    char folder[MAX_PATH];
    const DWORD n = GetTempPathA(sizeof folder, folder);
    if (n == 0 || n >= sizeof folder)
        return;
    std::vector<std::string> names;
    WIN32_FIND_DATAA found{};
    HANDLE search = FindFirstFileA((std::string(folder) + "JQ*.TMP").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(std::string(folder) + found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    for (const std::string& path : names)
        VqDeletePrivateFileA(path.c_str());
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
