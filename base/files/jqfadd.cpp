#include "base/files/jqfadd.h"

#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "base/files/accessor.h"
#include "platform/kernel/kernel_file.h"
#include "platform/kernel/paths.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const int32_t kPathBuffer = 260;
const int32_t kLineBuffer = 300;
const int32_t kCopyChunk = 4048;

JQF_Context* gDefaultContext = nullptr;

void raiseKeyError(int32_t code, const char* operation, int32_t line)
{
    traceSetErrorText("DaRora Error no %d in %s", code, operation);
    traceThrowError("jqfadd", line);
}

std::string trimmed(const std::string& s, const char* set)
{
    size_t b = s.find_first_not_of(set);
    if (b == std::string::npos)
        return "";
    size_t e = s.find_last_not_of(set);
    return s.substr(b, e - b + 1);
}

// The entry test of the key=value format: the line names the key (ignoring case) before
// its first "="; the value (trimmed) is returned through value.
bool isEntryFor(const char* line, const char* key, std::string* value)
{
    size_t keyLength = std::strlen(key);
    if (line[0] == '#' || strncasecmp(line, key, keyLength) != 0)
        return false;
    const char* eq = std::strchr(line, '=');
    if (!eq)
        return false;
    std::string name = trimmed(std::string(line, static_cast<size_t>(eq - line)), " \t");
    if (strcasecmp(name.c_str(), key) != 0)
        return false;
    if (value)
        *value = trimmed(eq + 1, " \t\r\n");
    return true;
}

int32_t makeKeyFileSpec(const JQF_PathSpec* path, int16_t scrambled, int16_t kind, JQF_FileSpec* out)
{
    int32_t code = JQF_FileSpecFromPath(GetJQFileManager(), path, kind, true, 2048, 1, out);
    if (code == 0)
        code = JQF_SetFileSpecFlag2(scrambled, out);
    return code;
}

// The last byte of an open file, or -1 when it is empty or cannot be read.
int32_t lastByte(JQF_File* file)
{
    int32_t size = JQF_GetSize(file);
    if (size <= 0 || file->fOps->seek(file, size - 1, 0) < 0)
        return -1;
    return file->fOps->getChar(file);
}

} // namespace

// ===================================================================== default context

JQF_Context* GetJQFileManager()
{
    if (!gDefaultContext)
        gDefaultContext = JQF_Init();
    return gDefaultContext;
}

void initJQFileManager()
{
    GetJQFileManager();
}

void releaseJQFileManager()
{
    if (gDefaultContext) {
        JQF_Terminate(gDefaultContext);
        gDefaultContext = nullptr;
    }
}

// ===================================================================== copying

int32_t copyFileData(JQF_File* destination, JQF_File* source, int32_t n)
{
    if (n == 0)
        return 0;
    if (!destination || !source || n < 0)
        return JQF_ERRNULL;
    int32_t chunk = std::min(n, kCopyChunk);
    auto* buffer = static_cast<char*>(memAlloc(chunk));
    if (!buffer)
        return JQF_ERRNULL;
    while (n != 0) {
        int32_t got = source->fOps->read(source, buffer, chunk);
        if (got < chunk)
            break;
        // A short write is a failed write as much as -1 is.
        if (destination->fOps->write(destination, buffer, chunk) != chunk) {
            memFree(buffer);
            return JQF_ERRSYSTEM;
        }
        n -= got;
        if (n < chunk)
            chunk = n;
    }
    memFree(buffer);
    return n == 0 ? 0 : JQF_ERRSYSTEM;
}

int32_t JQF_CopyFile(const JQF_FileSpec* destination, const JQF_FileSpec* source, int32_t mode, int32_t begin,
                     int32_t length)
{
    JQF_File* in = JQF_Open(source, "rb");
    if (!in)
        return JQF_ERRSYSTEM;
    int32_t size = JQF_GetSize(in);
    if (size < 0) {
        JQF_ReleaseFile(in);
        return JQF_ERRSYSTEM;
    }
    int32_t n = 0;
    if (mode == 0) {
        n = size;
    } else if (mode == 1) {
        if (begin < 0 || length < 0 || static_cast<int64_t>(size) < static_cast<int64_t>(begin) + length) {
            JQF_ReleaseFile(in);
            return JQF_ERRPASTEND;
        }
        if (in->fOps->seek(in, begin, 0) != begin) {
            JQF_ReleaseFile(in);
            return JQF_ERRCANTOPEN;
        }
        n = length;
    }
    JQF_File* out = JQF_Open(destination, "wb");
    if (!out) {
        JQF_ReleaseFile(in);
        return JQF_ERRCANTOPEN;
    }
    int32_t code = copyFileData(out, in, n);
    JQF_ReleaseFile(in);
    // Closing the copy writes its last blocks: a failure there is a failed copy.
    int32_t closed = JQF_ReleaseFile(out);
    return code != 0 ? code : closed;
}

// ===================================================================== paths with their folders

int32_t makeDirectories(const char* path)
{
    if (!path || !*path)
        return 0;
    char work[kPathBuffer + 1];
    size_t n = std::strlen(path);
    if (n + 1 >= sizeof work)
        return JQF_ERRBADPATH;
    std::memcpy(work, path, n + 1);
    if (work[n - 1] != '\\') {
        work[n] = '\\';
        work[n + 1] = '\0';
    }
    const char* colon = std::strchr(work, ':');
    char* start = colon ? const_cast<char*>(colon) : work;
    char* scan = start;
    while (*scan == '\\')
        ++scan; // backslashes at the very start of the scan
    bool previousTaken = false;
    for (char* p = scan; *p; ++p) {
        if (*p != '\\') {
            previousTaken = false;
            continue;
        }
        if (previousTaken)
            continue; // a doubled separator
        previousTaken = true;
        char saved;
        char* cut = (p > work && p[-1] == ':') ? p + 1 : p;
        saved = *cut;
        *cut = '\0';
        bool ok = fileExists(work) || CreateDirectoryA(work, nullptr);
        if (!ok)
            JQ_SetErrorLocation(work);
        *cut = saved;
        if (!ok)
            return 106;
    }
    return 0;
}

int32_t newPathSpec(const char* text, JQF_PathSpec* out)
{
    if (!out)
        return JQF_ERRNULL;
    if (!text || !*text)
        return JQF_ERRBADPATH;
    char* copy = static_cast<char*>(memAlloc(static_cast<int32_t>(std::strlen(text) + 1)));
    if (!copy)
        return JQF_ERRNULL;
    std::strcpy(copy, text);
    JQF_NormalizePath(copy);
    out->fPath = copy;
    return makeDirectories(copy);
}

int32_t newPathSpecFromText(const char* text, JQF_PathSpec* out)
{
    if (!out || !text)
        return JQF_ERRNULL;
    char work[kPathBuffer];
    if (std::strlen(text) >= sizeof work)
        return JQF_ERRBADPATH;
    std::strcpy(work, text);
    JQF_NormalizePath(work);
    const char* rest = work[0] == '\\' ? work + 1 : work;
    char* copy = static_cast<char*>(memAlloc(static_cast<int32_t>(std::strlen(rest) + 1)));
    if (!copy)
        return JQF_ERRNULL;
    std::strcpy(copy, rest);
    out->fPath = copy;
    return makeDirectories(copy);
}

int32_t newConcatPathSpec(const JQF_PathSpec* folder, const char* name, JQF_PathSpec* out)
{
    if (!out)
        return JQF_ERRNULL;
    if (!name)
        return JQF_CopyPathSpec(folder, out);
    if (!folder || !folder->fPath || !*folder->fPath)
        return newPathSpec(name, out);
    char* text = nullptr;
    int32_t code = JQF_JoinPathText(folder->fPath, name, true, &text);
    if (code != 0)
        return code;
    out->fPath = text;
    return makeDirectories(text);
}

bool copyPathText(const JQF_PathSpec* spec, char* buffer)
{
    if (!spec)
        return false;
    if (spec->fPath && buffer)
        std::strcpy(buffer, spec->fPath);
    return true;
}

bool copyPathText2(const JQF_PathSpec* spec, char* buffer)
{
    return copyPathText(spec, buffer);
}

// ===================================================================== current folder

char* saveCurrentDirectory()
{
    DWORD size = kPathBuffer + 1;
    char* text = static_cast<char*>(memAlloc(static_cast<int32_t>(size)));
    if (!text)
        return nullptr;
    DWORD n = GetCurrentDirectoryA(size, text);
    if (n >= size) {
        memFree(text);
        text = static_cast<char*>(memAlloc(static_cast<int32_t>(n)));
        if (!text || GetCurrentDirectoryA(n, text) >= n) {
            memFree(text);
            return nullptr;
        }
    }
    return text;
}

void restoreCurrentDirectory(char* saved)
{
    if (!saved) {
        traceSetErrorText("%s", "");
        traceThrowError("jqfadd", 362);
        return;
    }
    UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
    SetCurrentDirectoryA(saved);
    SetErrorMode(old);
    memFree(saved);
}

// ===================================================================== tests

bool fileExists(const char* path)
{
    if (!path || !*path)
        return false;
    UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
    DWORD attributes = GetFileAttributesA(path);
    SetErrorMode(old);
    return attributes != INVALID_FILE_ATTRIBUTES;
}

bool isFileWritable(const char* path)
{
    if (!path || !*path)
        return false;
    UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
    DWORD attributes = GetFileAttributesA(path);
    SetErrorMode(old);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_READONLY);
}

int32_t findDriveWithFile(const char* rootRelativePath, int32_t first, int32_t last)
{
    if (!rootRelativePath)
        return -1;
    std::string rel = rootRelativePath;
    char current[kPathBuffer];
    DWORD n = GetCurrentDirectoryA(sizeof current, current);
    if (n >= 3 && n < sizeof current) {
        std::string root(current, 3);
        if (fileExists((root + rel).c_str()))
            return (root[0] & ~0x20) - 'A';
    }
    DWORD size = GetLogicalDriveStringsA(0, nullptr);
    std::string list(size + 1, '\0');
    n = GetLogicalDriveStringsA(static_cast<DWORD>(list.size()), list.data());
    if (n == 0 || n >= list.size())
        return -1;
    for (const char* root = list.c_str(); *root; root += std::strlen(root) + 1) {
        int32_t index = (root[0] & ~0x20) - 'A';
        if (index < first || index > last)
            continue;
        if (fileExists((std::string(root) + rel).c_str()))
            return index;
    }
    return -1;
}

// ===================================================================== key=value files

int32_t GetKeyFromfile(const JQF_PathSpec* file, int16_t scrambled, const char* key, char* value,
                       int32_t* position, int32_t valueSize)
{
    if (!key || !*key)
        raiseKeyError(JQF_ERREMPTYKEY, "GetKeyFromfile", 420);
    if (position)
        *position = -1;
    if (value && valueSize > 0)
        value[0] = '\0';
    JQF_FileSpec spec{};
    int32_t code = makeKeyFileSpec(file, scrambled, 1, &spec);
    if (code != 0)
        return code;
    JQF_File* f = JQF_Open(&spec, "rb");
    JQF_FreeFileSpec(&spec);
    if (!f)
        return JQF_ERRCANTOPEN;
    char* line = static_cast<char*>(memAlloc(kLineBuffer));
    if (!line) {
        JQF_ReleaseFile(f);
        raiseKeyError(110, "GetKeyFromfile", 438);
    }
    int32_t result = -1;
    int32_t start = 0;
    while (f->fOps->getLine(line, kLineBuffer, f)) {
        std::string found;
        if (isEntryFor(line, key, &found)) {
            if (value && valueSize > 0)
                std::snprintf(value, static_cast<size_t>(valueSize), "%s", found.c_str());
            if (position)
                *position = start;
            result = 0;
            break;
        }
        start = f->fOps->tell(f);
    }
    memFree(line);
    JQF_ReleaseFile(f);
    return result;
}

bool IsKeyFileEntry(const char* line, const char* key)
{
    return line && key && isEntryFor(line, key, nullptr);
}

bool GetKeyFromfileByPath(const char* path, int16_t scrambled, const char* key, char* value,
                          int32_t valueSize)
{
    JQF_PathSpec spec{nullptr, 0};
    if (JQF_MakePathSpec(path, &spec) != 0)
        return false;
    int32_t position;
    bool found = GetKeyFromfile(&spec, scrambled, key, value, &position, valueSize) == 0;
    JQF_FreePathSpec(&spec);
    return found;
}

namespace {

// Adds the entry at the end of the file, on a line of its own.
int32_t appendEntry(const JQF_PathSpec* file, int16_t scrambled, const std::string& entry)
{
    JQF_FileSpec spec{};
    int32_t code = makeKeyFileSpec(file, scrambled, 1, &spec);
    if (code != 0)
        return code;
    JQF_File* f = JQF_Open(&spec, "a+b");
    JQF_FreeFileSpec(&spec);
    if (!f)
        return JQF_ERRCANTOPEN;
    int32_t last = lastByte(f);
    code = 0;
    if (last >= 0 && last != '\n' && last != '\r' && f->fOps->putString("\r\n", f) != 2)
        code = JQF_ERRSYSTEM;
    if (code == 0 && f->fOps->putString(entry.c_str(), f) != static_cast<int32_t>(entry.size()))
        code = JQF_ERRSYSTEM;
    int32_t closed = JQF_ReleaseFile(f);
    return code != 0 ? code : (closed != 0 ? JQF_ERRSYSTEM : 0);
}

// Writes the file again with every entry for the key set to the new line, into a new file
// beside it that then takes its place: a failure leaves the old file as it was.
int32_t rewriteEntries(const JQF_PathSpec* file, int16_t scrambled, const char* key, const std::string& entry)
{
    JQF_FileSpec spec{};
    int32_t code = makeKeyFileSpec(file, scrambled, 1, &spec);
    if (code != 0)
        return code;
    JQF_File* in = JQF_Open(&spec, "rb");
    JQF_FreeFileSpec(&spec);
    if (!in)
        return JQF_ERRCANTOPEN;
    std::string target;
    if (!file->fPath || !VqLinuxPathOf(file->fPath, &target)) {
        JQF_ReleaseFile(in);
        return JQF_ERRBADPATH;
    }
    // Dropped uncommitted, on every way out, the new file goes.
    VqFileReplacement replacement(target, 0600);
    JQF_PathSpec tmpPath{nullptr, 0};
    const std::string written = replacement.newWindowsFile();
    code = written.empty() ? JQF_ERRBADPATH : JQF_MakePathSpec(written.c_str(), &tmpPath);
    JQF_FileSpec tmpSpec{};
    if (code == 0)
        code = makeKeyFileSpec(&tmpPath, scrambled, 0, &tmpSpec);
    JQF_FreePathSpec(&tmpPath);
    JQF_File* out = code == 0 ? JQF_Open(&tmpSpec, "wb") : nullptr;
    JQF_FreeFileSpec(&tmpSpec);
    if (code == 0 && !out)
        code = JQF_ERRCANTOPEN;
    char* line = code == 0 ? static_cast<char*>(memAlloc(kLineBuffer)) : nullptr;
    if (code == 0 && !line) {
        JQF_ReleaseFile(in);
        JQF_ReleaseFile(out);
        raiseKeyError(110, "SetKeyTofile", 530);
    }
    if (code == 0) {
        while (in->fOps->getLine(line, kLineBuffer, in)) {
            const char* text = isEntryFor(line, key, nullptr) ? entry.c_str() : line;
            if (out->fOps->putString(text, out) != static_cast<int32_t>(std::strlen(text))) {
                code = JQF_ERRSYSTEM;
                break;
            }
        }
    }
    memFree(line);
    JQF_ReleaseFile(in);
    if (out && JQF_ReleaseFile(out) != 0 && code == 0)
        code = JQF_ERRSYSTEM;
    if (code == 0 && !replacement.commit())
        code = JQF_ERRSYSTEM;
    return code;
}

} // namespace

int32_t SetKeyTofile(const JQF_PathSpec* file, int16_t scrambled, const char* key, const char* value,
                     char* work)
{
    if (!key || !*key)
        raiseKeyError(JQF_ERREMPTYKEY, "SetKeyTofile", 470);
    std::string entry = std::string(key) + "=" + (value ? value : "") + "\r\n";
    if (work)
        std::snprintf(work, kLineBuffer, "%s", entry.c_str());
    char found[kLineBuffer];
    int32_t position = -1;
    int32_t code = GetKeyFromfile(file, scrambled, key, found, &position, sizeof found);
    if (code == 0 && position >= 0)
        return rewriteEntries(file, scrambled, key, entry);
    return appendEntry(file, scrambled, entry);
}

bool SetKeyTofileByPath(const char* path, int16_t scrambled, const char* key, const char* value, char* work)
{
    JQF_PathSpec spec{nullptr, 0};
    if (JQF_MakePathSpec(path, &spec) != 0)
        return false;
    bool ok = SetKeyTofile(&spec, scrambled, key, value, work) == 0;
    JQF_FreePathSpec(&spec);
    return ok;
}
