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

// The whole text of an open key file.
int32_t readKeyText(JQF_File* f, std::string* text)
{
    const int32_t size = JQF_GetSize(f);
    if (size < 0)
        return JQF_ERRCANTOPEN;
    text->resize(static_cast<size_t>(size));
    if (size > 0 && f->fOps->read(f, text->data(), size) != size)
        return JQF_ERRSYSTEM;
    return 0;
}

// A NUL is no text of a key file (a tail of zeros after a crash): read as the end of a line
// it would hide the rest of the line, and the lines after it in the same read.
std::string withoutNuls(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    return text;
}

// The offset in the file's bytes just after its first n that are not NUL.
int32_t offsetAfter(const std::string& bytes, size_t n)
{
    size_t at = 0;
    for (size_t seen = 0; seen < n; ++at)
        seen += bytes[at] != '\0';
    return static_cast<int32_t>(at);
}

// The length of the line at begin, its line end included, as a line is read into the line
// buffer: a long one in pieces of it. crAlone is set once a line has ended with a CR alone.
size_t keyLineAt(const std::string& text, size_t begin, bool* crAlone)
{
    const auto rest = static_cast<int32_t>(std::min<size_t>(text.size() - begin, kLineBuffer - 1));
    int32_t length = JQF_LineLength(text.data() + begin, rest, *crAlone);
    if (length == rest && length > 1 && text[begin + length - 1] == '\r' && begin + length < text.size() &&
        text[begin + length] == '\n')
        --length; // a CR LF pair cut by the buffer comes whole with the next piece
    else if (text[begin + length - 1] == '\r')
        *crAlone = true;
    return static_cast<size_t>(length);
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
    std::string bytes;
    const bool read = readKeyText(f, &bytes) == 0;
    JQF_ReleaseFile(f);
    const std::string text = withoutNuls(bytes);
    int32_t result = -1;
    bool crAlone = false;
    for (size_t begin = 0; read && begin < text.size();) {
        const size_t length = keyLineAt(text, begin, &crAlone);
        std::memcpy(line, text.data() + begin, length);
        line[length] = '\0';
        std::string found;
        if (isEntryFor(line, key, &found)) {
            if (value && valueSize > 0)
                std::snprintf(value, static_cast<size_t>(valueSize), "%s", found.c_str());
            if (position)
                *position = offsetAfter(bytes, begin);
            result = 0;
            break;
        }
        begin += length;
    }
    memFree(line);
    return result;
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

// Whether the readers take the entry back as it is written: the whole key as the name (no
// "=" in it, no blank at its ends, no comment mark before it) and the value on its line.
bool readsBack(const char* key, const char* value)
{
    const size_t n = std::strlen(key);
    const bool keyOk = key[0] != '#' && !std::strpbrk(key, "=\r\n") && !std::strchr(" \t", key[0]) &&
                       !std::strchr(" \t", key[n - 1]);
    return keyOk && (!value || !std::strpbrk(value, "\r\n"));
}

// The whole text of a key file, unscrambled as asked; empty for a missing file.
int32_t readKeyFileText(const JQF_PathSpec* file, int16_t scrambled, std::string* text)
{
    text->clear();
    if (!fileExists(file->fPath))
        return 0;
    JQF_FileSpec spec{};
    int32_t code = makeKeyFileSpec(file, scrambled, 1, &spec);
    if (code != 0)
        return code;
    JQF_File* f = JQF_Open(&spec, "rb");
    JQF_FreeFileSpec(&spec);
    if (!f)
        return JQF_ERRCANTOPEN;
    code = readKeyText(f, text);
    JQF_ReleaseFile(f);
    return code;
}

// The key file's text with the entry set: every line the readers take as the key's entry
// holds it (not a longer key's line, nor a comment); without one, it is added on a line of
// its own at the end.
std::string withEntry(std::string old, const char* key, std::string entry)
{
    old = withoutNuls(std::move(old));
    // A file of lines ended by CR alone (an old Macintosh file) keeps them so. Past the last
    // line feed too, a CR ends a line (no line feed follows to make it a line's own): an entry
    // written after lines so ended ends so too, for a line feed would join them into one.
    const size_t lastLf = old.rfind('\n');
    const size_t tail = lastLf == std::string::npos ? 0 : lastLf + 1;
    const size_t tailCr = old.find('\r', tail);
    const bool crTail = (lastLf == std::string::npos && tailCr != std::string::npos) ||
                        (tailCr != std::string::npos && tailCr + 1 < old.size());
    std::string crEntry = entry;
    crEntry.pop_back();
    std::string text;
    bool given = false;
    bool crAlone = false;
    for (size_t begin = 0; begin < old.size();) {
        const size_t length = keyLineAt(old, begin, &crAlone);
        const std::string line = old.substr(begin, length);
        const bool entryLine = isEntryFor(line.c_str(), key, nullptr);
        given = given || entryLine;
        text += !entryLine ? line : crTail && begin >= tail ? crEntry : entry;
        begin += length;
    }
    if (!given) {
        // The last line ended as those around it are: a CR alone in a file of line feeds
        // gets its line feed.
        if (!text.empty() && text.back() != (crTail ? '\r' : '\n'))
            text += crTail ? "\r" : text.back() == '\r' ? "\n" : "\r\n";
        text += crTail ? crEntry : entry;
    }
    return text;
}

// Writes the text into a new file beside the key file that then takes its place: a
// failure leaves the old file as it was.
int32_t replaceKeyFile(const JQF_PathSpec* file, int16_t scrambled, const std::string& text)
{
    std::string target;
    if (!file->fPath || !VqLinuxPathOf(file->fPath, &target))
        return JQF_ERRBADPATH;
    // Dropped uncommitted, on every way out, the new file goes.
    VqFileReplacement replacement(target, 0600);
    const std::string written = replacement.newWindowsFile();
    if (written.empty())
        return JQF_ERRCANTOPEN;
    JQF_PathSpec tmpPath{nullptr, 0};
    int32_t code = JQF_MakePathSpec(written.c_str(), &tmpPath);
    JQF_FileSpec tmpSpec{};
    if (code == 0)
        code = makeKeyFileSpec(&tmpPath, scrambled, 0, &tmpSpec);
    JQF_FreePathSpec(&tmpPath);
    JQF_File* out = code == 0 ? JQF_Open(&tmpSpec, "wb") : nullptr;
    JQF_FreeFileSpec(&tmpSpec);
    if (code == 0 && !out)
        code = JQF_ERRCANTOPEN;
    const auto size = static_cast<int32_t>(text.size());
    if (code == 0 && size > 0 && out->fOps->write(out, text.data(), size) != size)
        code = JQF_ERRSYSTEM;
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
    if (!file || !file->fPath)
        return JQF_ERRBADPATH;
    // An entry that would read back as another key, or set a second line, is not written.
    if (!readsBack(key, value))
        return JQF_ERREMPTYKEY;
    // A file its owner made read-only is not written, though its folder would take a new one.
    if (fileExists(file->fPath) && !isFileWritable(file->fPath))
        return JQF_ERRCANTOPEN;
    std::string old;
    int32_t code = readKeyFileText(file, scrambled, &old);
    if (code != 0)
        return code;
    return replaceKeyFile(file, scrambled, withEntry(std::move(old), key, std::move(entry)));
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
