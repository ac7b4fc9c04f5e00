/*
 * Lets a context hold more files than the system has handles for: a record remembers its path,
 * mode and position, so JQF_FreeHandle can take the handle of an unlocked file and JQF_Reopen gets
 * it back on the next operation. Calls go through the operation table in fOps, which selectTables
 * picks from the lock and buffer bits: open, closed or buffered. JQF_Read and JQF_Write sit at the
 * bottom, moving bytes through the handle and applying the scrambling and the translation table.
 * Path and file specs own their path text on the heap and are copied into the record by JQF_Open.
 * A record starts with one reference and lives until JQF_ReleaseFile drops the last one, which
 * must happen before JQF_Terminate frees the context. Error codes are left in the context and so
 * are shared by its files.
 */
#include "base/files/jqfile.h"

#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "base/files/jqfadd.h"
#include "base/files/std.h"
#include "base/strings/bstrutil.h"
#include "base/text/charfilter.h"
#include "platform/kernel/kernel_file.h"
#include "platform/shell/registry.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

// The top byte applies at file position 0; its top bit set turns the first byte of every
// file the reader writes (0x09-0x7F) into 0x80 or above, which is how a scrambled file is
// told from a plain one.
const uint32_t kJQFScrambleKey = 0xEB2F91C4u;
// JQF_Read translates whenever a file has a table; JQF_Write does so only while this flag is set,
// for the files of all contexts alike.
bool gJQFTranslateOnWrite = false;

namespace {

// The procedural trace printer writes to its output file through the file's operations.
int32_t traceWrite(JQF_File* file, const char* bytes, int32_t count)
{
    // Going through fOps rather than JQF_Write lets the trace file be closed, locked or buffered
    // like another file.
    return file && file->fOps ? file->fOps->write(file, bytes, count) : -1;
}

// The constructor of the one static object registers traceWrite while the program's static objects
// are set up, so traceSetFileWriter has to work that early.
struct InstallTraceWriter
{
    InstallTraceWriter() { traceSetFileWriter(&traceWrite); }
} gInstallTraceWriter;

} // namespace

namespace {

// Room for a path of 259 characters and its terminator; the functions that use it refuse a longer
// path instead of cutting it.
const int kFilePathBuffer = 260;

// The coded-text table swaps the two halves of each pair of bytes that differ in bit
// pattern 0x5A, so that applying it twice gives the text back.
struct CodedTable
{
    unsigned char bytes[256];
    CodedTable()
    {
        // Exclusive or with a constant is its own inverse: 0x41 becomes 0x1B, and 0x1B becomes
        // 0x41 again.
        for (int i = 0; i < 256; ++i)
            bytes[i] = static_cast<unsigned char>(i ^ 0x5A);
    }
};

// Returns a heap copy the caller must release with memFree, or null when memory runs out. The
// extra bytes lie unset behind the terminator, for a caller that wants to lengthen the text.
char* dupText(const char* text, size_t extra = 0)
{
    size_t n = std::strlen(text);
    char* copy = static_cast<char*>(memAlloc(static_cast<int32_t>(n + 1 + extra)));
    if (copy)
        std::memcpy(copy, text, n + 1);
    return copy;
}

// The code goes to the context, not to the file, so a later operation on another file of the same
// context overwrites it. A file without a context is passed over.
void setError(JQF_File* file, int32_t code)
{
    if (file && file->fSpec.fContext)
        file->fSpec.fContext->fLastError = code;
}

HFILE hfile(JQF_File* file)
{
    return static_cast<HFILE>(file->fHandle);
}

// ------------------------------------------------------------------ the open-file table

int32_t openTell(JQF_File* file)
{
    // Moving by 0 from the current position (origin 1) reports the position without changing it.
    LONG pos = _llseek(hfile(file), 0, 1);
    if (pos < 0) {
        setError(file, JQF_ERRSYSTEM);
        return -1;
    }
    return pos;
}

int32_t openGetc(JQF_File* file)
{
    unsigned char c;
    // The end of the file and a failed read both give -1; JQF_STATE_READ_FAILED in fState tells
    // them apart.
    return JQF_Read(file, &c, 1) == 1 ? c : -1;
}

int32_t openPutc(int32_t c, JQF_File* file)
{
    unsigned char b = static_cast<unsigned char>(c);
    // Returning the unsigned byte keeps a written 0xFF (255) distinct from the failure value -1.
    return JQF_Write(file, &b, 1) == 1 ? b : -1;
}

// Pushing a byte back needs a window to put it in, so the open and closed tables refuse it and the
// buffered one supports it.
int32_t noUngetc(int32_t, JQF_File*)
{
    return -1;
}

int32_t openPutString(const char* text, JQF_File* file)
{
    return JQF_Write(file, text, static_cast<int32_t>(std::strlen(text)));
}

// ---------------------------------------------------------------- the closed-file table
// Each operation reopens the handle when it was taken, works on it, and keeps the
// position, so that the handle can be taken again at any time.

bool ensureOpen(JQF_File* file)
{
    if (file->fState & JQF_STATE_OPEN)
        return true;
    int32_t code = JQF_Reopen(file);
    if (code != 0) {
        setError(file, code);
        return false;
    }
    return true;
}

// The closed table calls this after an operation that moved the pointer. closedTell answers from
// fSavedPos without a handle, so a step that skipped this would make it report an old position.
bool savePosition(JQF_File* file)
{
    LONG pos = _llseek(hfile(file), 0, 1);
    if (pos < 0) {
        setError(file, JQF_ERRSYSTEM);
        return false;
    }
    file->fSavedPos = pos;
    return true;
}

int32_t closedRead(JQF_File* file, void* buffer, int32_t n)
{
    if (!ensureOpen(file))
        return -1;
    int32_t r = JQF_Read(file, buffer, n);
    return r < 0 || !savePosition(file) ? -1 : r;
}

int32_t closedWrite(JQF_File* file, const void* buffer, int32_t n)
{
    if (!ensureOpen(file))
        return -1;
    int32_t r = JQF_Write(file, buffer, n);
    return r < 0 || !savePosition(file) ? -1 : r;
}

int32_t closedSeek(JQF_File* file, int32_t offset, int32_t origin)
{
    if (!ensureOpen(file))
        return -1;
    int32_t r = JQF_Seek(file, offset, origin);
    if (r >= 0)
        file->fSavedPos = r;
    return r;
}

int32_t closedTell(JQF_File* file)
{
    return file->fSavedPos;
}

int32_t closedGetc(JQF_File* file)
{
    if (!ensureOpen(file))
        return -1;
    int32_t c = openGetc(file);
    return c < 0 || !savePosition(file) ? -1 : c;
}

int32_t closedPutc(int32_t c, JQF_File* file)
{
    if (!ensureOpen(file))
        return -1;
    int32_t r = openPutc(c, file);
    return r < 0 || !savePosition(file) ? -1 : r;
}

char* closedGetLine(char* buffer, int32_t n, JQF_File* file)
{
    if (!ensureOpen(file))
        return nullptr;
    char* r = JQF_GetLine(buffer, n, file);
    return !r || !savePosition(file) ? nullptr : r;
}

int32_t closedPutString(const char* text, JQF_File* file)
{
    return closedWrite(file, text, static_cast<int32_t>(std::strlen(text)));
}

// -------------------------------------------------------------------- the buffered table

int32_t bufRead(JQF_File* file, void* buffer, int32_t n)
{
    return file->fCache ? CStreamRead(file->fCache, buffer, n) : 0;
}

int32_t bufWrite(JQF_File* file, const void* buffer, int32_t n)
{
    return file->fCache ? CStreamWrite(file->fCache, buffer, n) : 0;
}

// Works out the target in 64 bits, so a large offset cannot wrap round before the range check.
// Unlike JQF_Seek it sets no upper limit at the file's size here; a target below 0 or above
// INT32_MAX gives -1, and the present position returns at once without disturbing the window.
int32_t bufSeek(JQF_File* file, int32_t offset, int32_t origin)
{
    setError(file, 0);
    CStream* s = file->fCache;
    if (!s)
        return -1;
    int64_t base;
    switch (origin) {
    case 0:
        base = 0;
        break;
    case 1:
        base = s->fPos;
        break;
    case 2:
        // The end of the data: blocks the cache has not written back count too.
        base = JQF_GetSize(file);
        if (base < 0)
            return -1;
        base = std::max(base, CacheDataEnd(s->fCache));
        break;
    default:
        setError(file, JQF_ERRBADORIGIN);
        return -1;
    }
    int64_t target = base + offset;
    if (target < 0 || target > INT32_MAX)
        return -1;
    if (target == s->fPos)
        return s->fPos;
    return CStreamSeek(s, static_cast<int32_t>(target));
}

int32_t bufTell(JQF_File* file)
{
    return file->fCache ? file->fCache->fPos : -1;
}

int32_t bufGetc(JQF_File* file)
{
    CStream* s = file->fCache;
    if (!s)
        return -1;
    // fAvail counts the bytes left in the window. With 1 left it drops to 0 and the byte is
    // served; the next call takes it to -1, puts it back to 0 and lets CStreamFill bring more.
    if (--s->fAvail >= 0) {
        ++s->fPos;
        return *s->fWindow++;
    }
    s->fAvail = 0;
    return CStreamFill(s);
}

int32_t bufUngetc(int32_t c, JQF_File* file)
{
    return file->fCache ? CStreamUngetc(c, file->fCache) : -1;
}

int32_t bufPutc(int32_t c, JQF_File* file)
{
    CStream* s = file->fCache;
    if (!s)
        return -1;
    // The same countdown as in bufGetc, here for free places in the window; when none is left
    // CStreamFlushc takes the byte.
    if (--s->fAvail >= 0) {
        ++s->fPos;
        *s->fWindow++ = static_cast<unsigned char>(c);
        // A byte stored straight into the window bypasses CStreamWrite, so the block has to be
        // marked as changed here.
        CStreamMarkFrontChanged(s);
        return static_cast<unsigned char>(c);
    }
    s->fAvail = 0;
    return CStreamFlushc(c, s);
}

char* bufGetLine(char* buffer, int32_t n, JQF_File* file)
{
    return file->fCache ? CStreamGetLine(file->fCache, buffer, n) : nullptr;
}

int32_t bufPutString(const char* text, JQF_File* file)
{
    return bufWrite(file, text, static_cast<int32_t>(std::strlen(text)));
}

// Must run after each change of the locked or buffered bit, or fOps keeps pointing at the table of
// the former state. fPlainOps holds the unbuffered table even while the buffered one is in use,
// and a table that is neither the open nor the closed one is left in place. It reads the context,
// so fSpec must be filled in first.
void selectTables(JQF_File* file)
{
    JQF_Context* c = file->fSpec.fContext;
    if (file->fState & JQF_STATE_LOCKED) {
        if (!file->fPlainOps || file->fPlainOps == &c->fClosedOps)
            file->fPlainOps = &c->fOpenOps;
    } else {
        if (!file->fPlainOps || file->fPlainOps == &c->fOpenOps)
            file->fPlainOps = &c->fClosedOps;
    }
    file->fOps = (file->fState & JQF_STATE_BUFFERED) ? &c->fBufferedOps : file->fPlainOps;
}

// Adds the file to the list of its kind, growing the array by one place. The kind indexes the four
// lists unchecked, so it must already be 0 to 3, which JQF_Open makes sure of. On failure the old
// list stays as it was.
bool linkFile(JQF_File* file)
{
    JQF_FileList& list = file->fSpec.fContext->fLists[file->fSpec.fKind];
    auto** grown = static_cast<JQF_File**>(memRealloc(list.fFiles, (list.fCount + 1) * sizeof(JQF_File*)));
    if (!grown)
        return false;
    list.fFiles = grown;
    list.fFiles[list.fCount++] = file;
    return true;
}

// Takes the file out of its list and keeps the order of the rest. False means it was not listed,
// which destroyRecord ignores because a record may fail before it is linked.
bool unlinkFile(JQF_File* file)
{
    if (!file->fSpec.fContext || file->fSpec.fKind < 0 || file->fSpec.fKind > 3)
        return false;
    JQF_FileList& list = file->fSpec.fContext->fLists[file->fSpec.fKind];
    for (int32_t i = 0; i < list.fCount; ++i) {
        if (list.fFiles[i] != file)
            continue;
        // With 5 files and the one at index 1 leaving, 5 - 1 - 1 = 3 pointers move down one place.
        std::memmove(list.fFiles + i, list.fFiles + i + 1, (list.fCount - i - 1) * sizeof(JQF_File*));
        --list.fCount;
        if (list.fCount == 0) {
            memFree(list.fFiles);
            // A shrink that fails is no error: the larger array stays in use with the lowered
            // count.
            list.fFiles = nullptr;
        } else if (auto** shrunk =
                       static_cast<JQF_File**>(memRealloc(list.fFiles, list.fCount * sizeof(JQF_File*)))) {
            list.fFiles = shrunk;
        }
        return true;
    }
    return false;
}

// Keeps the low 16 bits of the error number beside the JQF_RUNTIME_ERROR mark, so that callers can
// tell it from the JQF codes.
int32_t runtimeError(int err)
{
    return JQF_RUNTIME_ERROR | (err & 0xFFFF);
}

// The run-time error number that stands for a failed system call's error code.
int errnoOf(DWORD code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
        return EACCES;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_NOT_ENOUGH_MEMORY:
        return ENOMEM;
    default:
        return EIO;
    }
}

// Tells which texts JQF_MakePathSpec takes as they stand. A bare drive such as "C:" counts,
// because GetFullPathNameA would turn it into that drive's current folder; "C:\dir" does not count
// and goes through that call, which also resolves "." and "..".
bool isAbsoluteText(const char* text)
{
    return text[0] == ':' || text[0] == '\\' || text[0] == '/' || (std::strlen(text) == 2 && text[1] == ':');
}

} // namespace

// The table is built on the first call and lives as long as the process, so it can be handed to
// JQF_SetTranslationTable, which keeps the pointer and makes no copy.
const unsigned char* JQF_CodedTextTable()
{
    static const CodedTable table;
    return table.bytes;
}

// ===================================================================== context

JQF_Context* JQF_Init()
{
    auto* c = static_cast<JQF_Context*>(memAlloc(sizeof(JQF_Context)));
    if (!c)
        return nullptr;
    std::memset(c, 0, sizeof *c);
    c->fOpenOps = JQF_FileOps{JQF_Read, JQF_Write, JQF_Seek,    openTell,     openGetc,
                              noUngetc, openPutc,  JQF_GetLine, openPutString};
    c->fClosedOps = JQF_FileOps{closedRead, closedWrite, closedSeek,    closedTell,     closedGetc,
                                noUngetc,   closedPutc,  closedGetLine, closedPutString};
    c->fBufferedOps = JQF_FileOps{bufRead,   bufWrite, bufSeek,    bufTell,     bufGetc,
                                  bufUngetc, bufPutc,  bufGetLine, bufPutString};
    return c;
}

// Unlocks, closes the handles, then frees the lists and the context. The file records are not
// freed: they belong to their holders and still point into the context, so release them before
// this call.
int32_t JQF_Terminate(JQF_Context* context)
{
    if (!context)
        return JQF_ERRNULL;
    JQF_CloseAll(context);
    if (context->fOpenCount > 0)
        JQF_FreeHandle(context, context->fOpenCount);
    for (JQF_FileList& list : context->fLists)
        memFree(list.fFiles);
    memFree(context);
    return 0;
}

int32_t JQF_CloseAll(JQF_Context* context)
{
    if (!context)
        return JQF_ERRNULL;
    for (int kind = 0; kind < 4 && context->fLockedCount > 0; ++kind) {
        JQF_FileList& list = context->fLists[kind];
        for (int32_t i = 0; i < list.fCount && context->fLockedCount > 0; ++i)
            JQF_Unlock(list.fFiles[i]);
    }
    return 0;
}

int32_t JQF_FreeAllHandles(JQF_Context* context)
{
    if (!context)
        return JQF_ERRNULL;
    // Locked files keep their handles, hence the difference. The files that lose theirs stay
    // usable and are opened again at their saved position.
    return JQF_FreeHandle(context, context->fOpenCount - context->fLockedCount);
}

int32_t JQF_SetScrambleKey(JQF_Context* context, uint32_t key)
{
    if (!context)
        return JQF_ERRNULL;
    // Reverses the four bytes so that the key's top byte ends up lowest, where JQF_Scramble looks
    // for position 0. For 0x11223344 the stored value is 0x44332211, and positions 0 to 3 use
    // 0x11, 0x22, 0x33 and 0x44.
    context->fScrambleKey = (key >> 24) | ((key >> 8) & 0xFF00u) | ((key << 8) & 0xFF0000u) | (key << 24);
    return 0;
}

// ===================================================================== path specs

void JQF_NormalizePath(char* text)
{
    if (!text || !*text)
        return;
    for (char* p = text; *p; ++p)
        if (*p == '/')
            *p = '\\';
    // The two separators that open a network path must survive, so collapsing starts behind them.
    char* start = (text[0] == '\\' && text[1] == '\\') ? text + 2 : text;
    // Collapsing in one pass leaves no doubled separator behind.
    char* out = start;
    for (char* in = start; *in; ++in) {
        if (*in == '\\' && out > start && out[-1] == '\\')
            continue;
        *out++ = *in;
    }
    *out = '\0';
    // Dropping the last separator makes "C:\" into "C:", the form in which JQF_GetParentSpec
    // recognises a drive.
    size_t n = std::strlen(text);
    if (n > 0 && text[n - 1] == '\\')
        text[n - 1] = '\0';
}

// Replaces the text that out holds and frees the old one, so out must start with a null or an
// owned path, never an uninitialised one. On failure out keeps what it had.
int32_t JQF_MakePathSpec(const char* text, JQF_PathSpec* out)
{
    if (!out)
        return JQF_ERRNULL;
    if (!text || !*text)
        return JQF_ERRBADPATH;
    char full[kFilePathBuffer];
    const char* source = text;
    if (!isAbsoluteText(text)) {
        DWORD n = GetFullPathNameA(text, sizeof full, full, nullptr);
        // GetFullPathNameA returns 0 on failure and the size it needs when the buffer is too
        // small, so both cases are refused.
        if (n == 0 || n >= sizeof full)
            return JQF_ERRBADPATH;
        source = full;
    }
    char* copy = dupText(source);
    if (!copy)
        return JQF_ERRNULL;
    JQF_NormalizePath(copy);
    // Freed only now, after the copy succeeded, which also allows text to be the very string that
    // out holds.
    memFree(out->fPath);
    out->fPath = copy;
    return 0;
}

// Forgets the path without freeing it, for a spec whose text has another owner or none;
// JQF_FreePathSpec is the one that frees.
int32_t JQF_ClearPathSpec(JQF_PathSpec* spec)
{
    if (!spec)
        return JQF_ERRNULL;
    spec->fPath = nullptr;
    spec->fExtra = 0;
    return 0;
}

int32_t JQF_FreePathSpec(JQF_PathSpec* spec)
{
    if (!spec)
        return JQF_ERRNULL;
    memFree(spec->fPath);
    return JQF_ClearPathSpec(spec);
}

// Gives out its own copy of the text. Unlike JQF_MakePathSpec it does not free what out held
// before, so out should be empty. A null source empties out.
int32_t JQF_CopyPathSpec(const JQF_PathSpec* source, JQF_PathSpec* out)
{
    if (!out)
        return JQF_ERRNULL;
    if (!source)
        return JQF_ClearPathSpec(out);
    char* copy = nullptr;
    if (source->fPath) {
        copy = dupText(source->fPath);
        if (!copy)
            return JQF_ERRNULL;
    }
    out->fPath = copy;
    out->fExtra = source->fExtra;
    return 0;
}

// Joins with one separator and drops one leading separator from the name. Folder "C:" and name
// "a/b" give "C:\a\b": 2 + 3 + 2 = 7 bytes, for the six characters and the terminator. The folder
// and the name must not be null, and the caller owns the result.
int32_t JQF_JoinPathText(const char* folder, const char* name, bool always, char** out)
{
    // The name goes through a work buffer of a path's size; a longer one is no path.
    char work[kFilePathBuffer];
    if (std::strlen(name) >= sizeof work)
        return JQF_ERRBADPATH;
    std::strcpy(work, name);
    JQF_NormalizePath(work);
    const char* rest = work[0] == '\\' ? work + 1 : work;
    size_t fl = std::strlen(folder);
    // A folder that already ends in a separator gets no second one, unless the caller passes
    // always.
    bool hasSep = !always && fl > 0 && folder[fl - 1] == '\\';
    size_t size = fl + std::strlen(rest) + 2;
    char* text = static_cast<char*>(memAlloc(size));
    if (!text)
        return JQF_ERRNULL;
    std::snprintf(text, size, "%s%s%s", folder, hasSep ? "" : "\\", rest);
    *out = text;
    return 0;
}

// A null name gives a copy of the folder, and a missing or empty folder leaves the name to stand
// as a path by itself. When both are there the new text is stored without freeing the old one, so
// out should come in empty.
int32_t JQF_ConcatPathSpec(const JQF_PathSpec* folder, const char* name, JQF_PathSpec* out)
{
    if (!out)
        return JQF_ERRNULL;
    if (!name)
        return JQF_CopyPathSpec(folder, out);
    if (!folder || !folder->fPath || !*folder->fPath)
        return JQF_MakePathSpec(name, out);
    char* text = nullptr;
    int32_t code = JQF_JoinPathText(folder->fPath, name, false, &text);
    if (code != 0)
        return code;
    out->fPath = text;
    out->fExtra = folder->fExtra;
    return 0;
}

// True for "\\srv" and false for "\\srv\share". Such a name has no share or file behind it, so the
// callers treat it as a root: its own parent, and with an empty file name.
bool isBareUNCServer(const char* text)
{
    return text && text[0] == '\\' && text[1] == '\\' && !std::strchr(text + 2, '\\');
}

// "C:\a\b" gives "C:\a", then "C:", and "C:" gives itself, as a bare server does. A loop that
// climbs must therefore stop when the parent equals the child, since no error ends it at a root.
int32_t JQF_GetParentSpec(const JQF_PathSpec* spec, JQF_PathSpec* out)
{
    if (!spec || !spec->fPath)
        return JQF_ERRBADPATH;
    if (!out)
        return JQF_ERRNULL;
    size_t n = std::strlen(spec->fPath);
    if (isBareUNCServer(spec->fPath) || (n > 0 && spec->fPath[n - 1] == ':'))
        return JQF_CopyPathSpec(spec, out);
    const char* slash = std::strrchr(spec->fPath, '\\');
    if (!slash)
        return JQF_ERRBADPATH;
    char* prefix = dupText(spec->fPath);
    if (!prefix)
        return JQF_ERRNULL;
    prefix[slash - spec->fPath] = '\0';
    // The parent is built in a local spec, so out is untouched when the path cannot be made.
    JQF_PathSpec result{nullptr, 0};
    int32_t code = JQF_MakePathSpec(prefix, &result);
    memFree(prefix);
    if (code == 0)
        *out = result;
    return code;
}

// Gives the text after the last separator, cut to the buffer. A bare drive or server has no such
// part and yields an empty name with code 0.
int32_t JQF_GetFileName(const JQF_PathSpec* spec, char* buffer, int32_t bufferSize)
{
    if (!spec || !spec->fPath)
        return JQF_ERRBADPATH;
    if (!buffer || bufferSize <= 0)
        return JQF_ERRNULL;
    const char* slash = std::strrchr(spec->fPath, '\\');
    const char* name = isBareUNCServer(spec->fPath) || !slash ? "" : slash + 1;
    std::snprintf(buffer, static_cast<size_t>(bufferSize), "%s", name);
    return 0;
}

int32_t JQF_SetExtension(const char* extension, char** pathText, bool append)
{
    if (!extension || !pathText || !*pathText)
        return JQF_ERRNULL;
    // Counts both texts whole, as when the extension is appended, with 3 bytes over for a dot and
    // the terminator.
    size_t size = std::strlen(*pathText) + std::strlen(extension) + 3;
    char* text = static_cast<char*>(memAlloc(static_cast<int32_t>(size)));
    if (!text)
        return JQF_ERRNULL;
    std::strcpy(text, *pathText);
    setFileExtension(text, extension, append ? 1 : 0, size);
    // The old text is freed once the new one is complete, so it must be a heap text from memAlloc
    // and no other pointer to it may be kept.
    memFree(*pathText);
    *pathText = text;
    return 0;
}

int32_t JQF_ChangeExtension(const char* extension, JQF_PathSpec* spec, bool append)
{
    if (!extension || !spec)
        return JQF_ERRNULL;
    return JQF_SetExtension(extension, &spec->fPath, append);
}

bool JQF_CopyPathText(const JQF_PathSpec* spec, char* buffer)
{
    return copyPathText(spec, buffer);
}

// ===================================================================== temporary names

int32_t JQF_CreateTmpPathSpec(JQF_PathSpec* out)
{
    char folder[kFilePathBuffer];
    DWORD n = GetTempPathA(sizeof folder, folder);
    if (n == 0 || n >= sizeof folder)
        return JQF_ERRSYSTEM;
    return JQF_MakePathSpec(folder, out);
}

int32_t JQF_CreateTmpFileSpec(const char* prefix, const JQF_PathSpec* folder, JQF_PathSpec* out)
{
    GetJQFileManager();
    if (!out)
        return JQF_ERRNULL;
    char name[kFilePathBuffer];
    const char* dir = folder && folder->fPath ? folder->fPath : nullptr;
    // The number 0 makes GetTempFileNameA choose an unused name and create an empty file under it,
    // so after success a file exists on the disk that someone has to delete. It uses at most the
    // first three characters of the prefix.
    if (GetTempFileNameA(dir, prefix && *prefix ? prefix : "JQ", 0, name) == 0)
        return JQF_ERRBADPATH;
    return JQF_MakePathSpec(name, out);
}

// Each step runs only if the one before it succeeded, and the trace names the one that failed. The
// two path specs are freed on each way out, as JQF_FileSpecFromPath gave out a copy of its own.
int32_t JQF_CreateTmpFile(JQF_Context* context, const char* prefix, int16_t kind, bool blocked,
                          uint32_t blockSize, int16_t blockCount, JQF_FileSpec* out)
{
    JQF_PathSpec folder{nullptr, 0}, file{nullptr, 0};
    int32_t code = JQF_CreateTmpPathSpec(&folder);
    if (code != 0) {
        tracePrintf(1, "JQF_CreateTmpPathSpec Failed \n");
    } else if ((code = JQF_CreateTmpFileSpec(prefix, &folder, &file)) != 0) {
        tracePrintf(1, "JQF_CreateTmpFileSpec Failed \n");
    } else if ((code = JQF_FileSpecFromPath(context, &file, kind, blocked, blockSize, blockCount, out)) !=
               0) {
        tracePrintf(1, "JQF_FileSpecFromPath Failed \n");
    } else {
        out->fFlags |= JQF_FLAG_TEMPORARY;
    }
    JQF_FreePathSpec(&folder);
    JQF_FreePathSpec(&file);
    return code;
}

// ===================================================================== special folders

int32_t JQF_GetCurrentDirSpec(JQF_PathSpec* out)
{
    char folder[kFilePathBuffer];
    DWORD n = GetCurrentDirectoryA(sizeof folder, folder);
    if (n == 0 || n >= sizeof folder)
        return runtimeError(ERANGE);
    return JQF_MakePathSpec(folder, out);
}

int32_t JQF_GetLocalAppDataSpec(JQF_PathSpec* out)
{
    return GetLocalAppDataFolderSpec(out);
}

int32_t JQF_GetCommonAppDataSpec(JQF_PathSpec* out)
{
    return GetCommonAppDataFolderSpec(out);
}

int32_t JQF_GetPrefsDirSpec(JQF_PathSpec* out)
{
    return GetWindowsFolderSpec(out);
}

int32_t JQF_GetPersonalFolderSpec(JQF_PathSpec* out)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER,
                      "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", 0,
                      KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return -1;
    char value[1024];
    // One byte is held back because a registry string may come without its terminator; the zero is
    // then put at value[size].
    DWORD size = sizeof value - 1, type = 0;
    LONG rc = RegQueryValueExA(key, "Personal", nullptr, &type, reinterpret_cast<LPBYTE>(value), &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS)
        return -1;
    value[size] = '\0';
    return JQF_MakePathSpec(value, out);
}

// ===================================================================== existence and deletion

bool JQF_Exists(const JQF_PathSpec* spec)
{
    if (!spec || !spec->fPath)
        return false;
    if (isBareUNCServer(spec->fPath))
        return true;
    // Keeps Windows from showing an error box for a drive with no disk in it; the former mode is
    // put back straight after.
    UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
    DWORD attributes = GetFileAttributesA(spec->fPath);
    SetErrorMode(old);
    return attributes != INVALID_FILE_ATTRIBUTES;
}

// A missing file counts as deleted, and so does one that another user holds open, so a result of 0
// does not prove that the file is gone. Other failures come back as run-time error codes.
int32_t JQF_Delete(const JQF_PathSpec* spec)
{
    if (!JQF_Exists(spec))
        return 0;
    if (DeleteFileA(spec->fPath))
        return 0;
    DWORD error = GetLastError();
    if (error == ERROR_SHARING_VIOLATION)
        return 0;
    return runtimeError(errnoOf(error));
}

// ===================================================================== file specs

int32_t JQF_FileSpecFromPath(JQF_Context* context, const JQF_PathSpec* path, int16_t kind, bool blocked,
                             uint32_t blockSize, int16_t blockCount, JQF_FileSpec* out)
{
    if (!context || !path || !out)
        return JQF_ERRNULL;
    JQF_PathSpec copy{nullptr, 0};
    int32_t code = JQF_CopyPathSpec(path, &copy);
    if (code != 0)
        return code;
    out->fPath = copy;
    out->fFlags = 0;
    out->fKind = kind;
    out->fContext = context;
    out->fBlockSize = 0;
    out->fBlockCount = 0;
    if (blocked) {
        out->fFlags |= JQF_FLAG_BLOCKED;
        out->fBlockSize = blockSize;
        out->fBlockCount = blockCount;
    }
    return 0;
}

// Without a folder the name is resolved by JQF_MakePathSpec, thus against the current folder when
// it is relative.
int32_t JQF_MakeFileSpec(JQF_Context* context, const char* name, const char* folder, int16_t kind,
                         bool blocked, uint32_t blockSize, int16_t blockCount, JQF_FileSpec* out)
{
    JQF_PathSpec path{nullptr, 0};
    int32_t code;
    if (folder && *folder) {
        JQF_PathSpec dir{nullptr, 0};
        code = JQF_MakePathSpec(folder, &dir);
        if (code == 0)
            code = JQF_ConcatPathSpec(&dir, name, &path);
        JQF_FreePathSpec(&dir);
    } else {
        code = JQF_MakePathSpec(name, &path);
    }
    if (code == 0)
        code = JQF_FileSpecFromPath(context, &path, kind, blocked, blockSize, blockCount, out);
    JQF_FreePathSpec(&path);
    return code;
}

int32_t JQF_CopyFileSpec(const JQF_FileSpec* source, JQF_FileSpec* out)
{
    if (!out)
        return JQF_ERRNULL;
    if (!source)
        return JQF_ClearFileSpec(out);
    // The path is copied before the rest is assigned: a failed copy leaves out alone, and giving
    // out its own text keeps two specs from freeing the same one. The context is shared, not
    // copied.
    JQF_PathSpec copy{nullptr, 0};
    int32_t code = JQF_CopyPathSpec(&source->fPath, &copy);
    if (code != 0)
        return code;
    *out = *source;
    out->fPath = copy;
    return 0;
}

// A kind of -1 keeps the present one. Files already open are not affected, since JQF_Open works on
// its own copy of the spec.
int32_t JQF_SetFileSpecInfo(int16_t kind, bool blocked, uint32_t blockSize, int16_t blockCount,
                            int16_t scrambled, JQF_FileSpec* spec)
{
    if (!spec)
        return JQF_ERRNULL;
    if (kind != -1)
        spec->fKind = kind;
    if (blocked) {
        spec->fFlags |= JQF_FLAG_BLOCKED;
        spec->fBlockSize = blockSize;
        spec->fBlockCount = blockCount;
    } else {
        spec->fFlags &= static_cast<uint16_t>(~JQF_FLAG_BLOCKED);
    }
    return JQF_SetFileSpecFlag2(scrambled, spec);
}

int32_t JQF_SetFileSpecFlag2(int16_t scrambled, JQF_FileSpec* spec)
{
    if (!spec)
        return JQF_ERRNULL;
    if (scrambled)
        spec->fFlags |= JQF_FLAG_SCRAMBLED;
    else
        spec->fFlags &= static_cast<uint16_t>(~JQF_FLAG_SCRAMBLED);
    return 0;
}

// Zeroes the spec without freeing its path; use JQF_FreeFileSpec for a spec that owns one.
int32_t JQF_ClearFileSpec(JQF_FileSpec* spec)
{
    if (!spec)
        return JQF_ERRNULL;
    std::memset(spec, 0, sizeof *spec);
    return 0;
}

int32_t JQF_FreeFileSpec(JQF_FileSpec* spec)
{
    if (!spec)
        return JQF_ERRNULL;
    memFree(spec->fPath.fPath);
    return JQF_ClearFileSpec(spec);
}

// ===================================================================== open files

namespace {

// Frees a record that never became (or no longer is) a working open file.
void destroyRecord(JQF_File* file)
{
    if (file->fCache)
        CStreamDiscard(&file->fCache);
    if (file->fState & JQF_STATE_OPEN) {
        _lclose(hfile(file));
        --file->fSpec.fContext->fOpenCount;
    }
    JQF_ClearTranslationTable(file);
    unlinkFile(file);
    JQF_FreeFileSpec(&file->fSpec);
    memFree(file);
}

} // namespace

// Builds the record, opens the handle where the mode needs it, links the file and then adds the
// block cache. "r+" needs an existing file, "w" creates or empties one, "a" creates one if needed
// and writes at its end. On failure it returns null with the code in the context's fLastError,
// except that a null spec, path or context leaves no code.
JQF_File* JQF_Open(const JQF_FileSpec* spec, const char* mode)
{
    if (!spec || !spec->fPath.fPath)
        return nullptr;
    JQF_Context* context = spec->fContext;
    if (!context)
        return nullptr;
    context->fLastError = 0;
    if (spec->fKind < 0 || spec->fKind > 3) {
        context->fLastError = JQF_ERRBADKIND;
        return nullptr;
    }
    auto* file = static_cast<JQF_File*>(memAlloc(sizeof(JQF_File)));
    if (!file) {
        context->fLastError = JQF_ERRNULL;
        return nullptr;
    }
    std::memset(file, 0, sizeof *file);
    const char* m = mode ? mode : "";
    bool openNow;
    if (std::strchr(m, '+')) {
        file->fMode = JQF_MODE_READWRITE;
        file->fBufferKind =
            (spec->fBlockSize == 2048 && spec->fBlockCount == 3) ? JQF_BUFFER_NEVER : JQF_BUFFER_UPDATE;
        openNow = true;
    } else if (std::strchr(m, 'r')) {
        file->fMode = JQF_MODE_READ;
        file->fBufferKind = JQF_BUFFER_READ;
        // Plain reading does not open the handle at this point, so without a block cache a missing
        // file shows up at the first operation and not here.
        openNow = false;
    } else {
        file->fMode = JQF_MODE_WRITE;
        file->fBufferKind = JQF_BUFFER_NEVER;
        openNow = true;
    }
    if (std::strchr(m, 'a')) {
        file->fMode |= JQF_MODE_CREATE | JQF_MODE_APPEND;
        file->fBufferKind = JQF_BUFFER_NEVER;
    } else if (std::strchr(m, 'w')) {
        file->fMode |= JQF_MODE_CREATE | JQF_MODE_TRUNCATE;
        file->fBufferKind = JQF_BUFFER_WRITE;
    }
    // A buffered file being written reads its blocks back too (a block fetched again
    // after its eviction keeps its bytes): its handle must allow reading.
    if (file->fBufferKind == JQF_BUFFER_WRITE && (spec->fFlags & JQF_FLAG_BLOCKED))
        file->fMode = static_cast<uint16_t>((file->fMode & ~JQF_MODE_ACCESS) | JQF_MODE_READWRITE);
    if (std::strchr(m, 'b')) {
        file->fMode |= JQF_MODE_BINARY;
    } else if (std::strchr(m, 't')) {
        // Text mode leaves out the binary bit, which makes JQF_PutLine end lines with CR LF, and
        // it is never buffered.
        file->fBufferKind = JQF_BUFFER_NEVER;
    } else {
        file->fMode |= JQF_MODE_BINARY;
    }
    file->fMode |= JQF_MODE_SHARE;

    int32_t code = JQF_CopyFileSpec(spec, &file->fSpec);
    if (code != 0) {
        memFree(file);
        context->fLastError = code;
        return nullptr;
    }
    file->fHandle = -1;
    // Copied into the state once: from here on the reading and writing code looks at this bit and
    // no longer at the spec's flag.
    if (spec->fFlags & JQF_FLAG_SCRAMBLED)
        file->fState |= JQF_STATE_SCRAMBLED;
    selectTables(file);
    file->fRefCount = 1;
    bool linked = false;
    if (openNow)
        code = JQF_Reopen(file);
    // The file is linked only after it has opened, so the search for a handle to free, which
    // JQF_Reopen may start, cannot come upon this half-made record.
    if (code == 0) {
        linked = linkFile(file);
        if (!linked)
            code = JQF_ERRNULL;
        else if (file->fBufferKind != JQF_BUFFER_NEVER && (spec->fFlags & JQF_FLAG_BLOCKED))
            code = JQF_SetBuffered(file, spec->fBlockSize, spec->fBlockCount);
    }
    if (code != 0) {
        destroyRecord(file);
        context->fLastError = code;
        return nullptr;
    }
    tracePrintf(-1, "JQF_Open: %s\tFileCount = %d\n", file->fSpec.fPath.fPath, context->fOpenCount);
    return file;
}

int32_t JQF_RetainFile(JQF_File* file)
{
    if (!file)
        return JQF_ERRNULL;
    ++file->fRefCount;
    return 0;
}

// Dropping the last reference writes back the cache, closes the handle, unlinks the record and
// frees it. The pointer is dead afterwards, whatever code is returned, with one exception:
// JQF_ERRLOCKED means that the file is still there.
int32_t JQF_ReleaseFile(JQF_File* file)
{
    if (!file)
        return JQF_ERRNULL;
    // After JQF_ERRLOCKED the count is already 0; the test keeps it from going below, so a second
    // call after JQF_Unlock completes the release.
    if (file->fRefCount > 0)
        --file->fRefCount;
    if (file->fRefCount > 0)
        return 0;
    if (file->fState & JQF_STATE_LOCKED)
        return JQF_ERRLOCKED;
    int32_t result = 0;
    // The cache goes first because its changed blocks still have to be written through the handle.
    if (file->fCache) {
        // A write-back that fails is reported; the file is released all the same.
        result = CStreamClose(&file->fCache);
        if (result != 0)
            CStreamDiscard(&file->fCache);
        file->fState &= static_cast<uint16_t>(~JQF_STATE_BUFFERED);
        selectTables(file);
    }
    if (file->fState & JQF_STATE_OPEN) {
        const int32_t code = JQF_InternalClose(file);
        if (code != 0 && result == 0)
            result = code;
    }
    JQF_ClearTranslationTable(file);
    JQF_Context* context = file->fSpec.fContext;
    if (!unlinkFile(file) && result == 0)
        result = JQF_ERRNOTLISTED;
    // Done after the handle is closed, as our own open handle would stand in the way of the
    // deletion, and before the spec that holds the path is freed.
    if (file->fSpec.fFlags & JQF_FLAG_DELETE_ON_RELEASE) {
        // The deletion's code is the result, unless a write-back failed before it.
        int32_t code = JQF_Delete(&file->fSpec.fPath);
        if (result == 0 || result == JQF_ERRNOTLISTED)
            result = code;
    }
    tracePrintf(-1, "JQF_ReleaseFile: %s\tFileCount = %d\n", file->fSpec.fPath.fPath,
                context ? context->fOpenCount : 0);
    JQF_FreeFileSpec(&file->fSpec);
    memFree(file);
    return result;
}

void JQF_ReleaseFileQuiet(JQF_File* file)
{
    JQF_ReleaseFile(file);
}

// Keeps the handle from being taken by JQF_FreeHandle and switches to the open table, which skips
// the reopening and position saving of the closed one. Locks are counted, so each successful call
// needs its JQF_Unlock.
int32_t JQF_Lock(JQF_File* file)
{
    if (!file)
        return JQF_ERRNULL;
    if (file->fLockCount++ == 0 && !(file->fState & JQF_STATE_LOCKED)) {
        if (!(file->fState & JQF_STATE_OPEN)) {
            int32_t code = JQF_Reopen(file);
            if (code != 0) {
                // A failed lock must not count, or the next call would take the file for locked
                // without opening it.
                --file->fLockCount;
                return code;
            }
        }
        file->fState |= JQF_STATE_LOCKED;
        ++file->fSpec.fContext->fLockedCount;
        selectTables(file);
    }
    return 0;
}

// The handle stays open after the last unlock; it merely becomes one that JQF_FreeHandle may take.
// An unlock too many does nothing.
int32_t JQF_Unlock(JQF_File* file)
{
    if (!file)
        return JQF_ERRNULL;
    if (file->fLockCount <= 0)
        return 0;
    if (--file->fLockCount == 0 && (file->fState & JQF_STATE_LOCKED)) {
        if (file->fState & JQF_STATE_OPEN) {
            // The open table does not keep fSavedPos up to date, so the position is stored here
            // before closedTell starts to rely on it.
            LONG pos = _llseek(hfile(file), 0, 1);
            if (pos >= 0)
                file->fSavedPos = pos;
        }
        file->fState &= static_cast<uint16_t>(~JQF_STATE_LOCKED);
        --file->fSpec.fContext->fLockedCount;
        selectTables(file);
    }
    return 0;
}

// Closes n handles of unlocked files, going through kinds 0 to 3, so the lower kinds lose theirs
// first. The files reopen by themselves when next used.
int32_t JQF_FreeHandle(JQF_Context* context, int32_t n)
{
    if (!context)
        return JQF_ERRNULL;
    // Checked before anything is closed: with 5 open and 3 locked, a request for 3 fails and
    // leaves the 2 free ones open.
    if (context->fOpenCount < n || context->fOpenCount - context->fLockedCount < n)
        return JQF_ERRFEWHANDLES;
    for (int kind = 0; kind < 4 && n > 0; ++kind) {
        JQF_FileList& list = context->fLists[kind];
        for (int32_t i = 0; i < list.fCount && n > 0; ++i) {
            JQF_File* f = list.fFiles[i];
            if ((f->fState & JQF_STATE_LOCKED) || !(f->fState & JQF_STATE_OPEN))
                continue;
            int32_t code = JQF_InternalClose(f);
            if (code != 0)
                return code;
            --n;
        }
    }
    tracePrintf(-1, "JQF_FreeHandle\n");
    return 0;
}

// Gives up the handle but keeps the record, so JQF_Reopen can continue where the file stood. If
// the position cannot be read, the handle stays open, because closing it would lose the place.
int32_t JQF_InternalClose(JQF_File* file)
{
    if (!file)
        return JQF_ERRNULL;
    if (!(file->fState & JQF_STATE_OPEN))
        return 0;
    LONG pos = _llseek(hfile(file), 0, 1);
    if (pos < 0)
        return JQF_ERRSYSTEM;
    file->fSavedPos = pos;
    // A close that fails (the disk refused the last writes) has let go of the handle all
    // the same: the file is closed, and the failure told.
    const bool closed = _lclose(hfile(file)) == 0;
    file->fHandle = -1;
    file->fState &= static_cast<uint16_t>(~JQF_STATE_OPEN);
    --file->fSpec.fContext->fOpenCount;
    tracePrintf(-1, "JQF_InternalClose: %s\tFileCount = %d\n", file->fSpec.fPath.fPath,
                file->fSpec.fContext->fOpenCount);
    return closed ? 0 : JQF_ERRSYSTEM;
}

// Opens the path and returns to the saved position, which is 0 in a new record. When the system
// refuses, one unlocked handle of the context is freed and the opening tried again, up to 20 times
// or until no handle can be freed.
int32_t JQF_Reopen(JQF_File* file)
{
    if (!file)
        return JQF_ERRNULL;
    if (file->fState & JQF_STATE_OPEN)
        return 0;
    const char* path = file->fSpec.fPath.fPath;
    for (int attempt = 1;; ++attempt) {
        if (file->fMode & JQF_MODE_CREATE) {
            HFILE h = HFILE_ERROR;
            // Creating with _lcreat empties an existing file, so a mode without truncation first
            // looks whether the file is there.
            if (!(file->fMode & JQF_MODE_TRUNCATE))
                h = _lopen(path, OF_READ);
            if (h == HFILE_ERROR)
                h = _lcreat(path, 0);
            if (h != HFILE_ERROR) {
                _lclose(h);
                // Creation happens once. If these bits stayed, the next reopening after a lost
                // handle would empty the file and with it what was written so far.
                file->fMode &= static_cast<uint16_t>(~(JQF_MODE_CREATE | JQF_MODE_TRUNCATE));
            }
        }
        // The low byte of the mode holds the access and sharing bits that _lopen takes; the
        // library's own bits are masked off.
        HFILE h = _lopen(path, file->fMode & 0xFF);
        if (h != HFILE_ERROR) {
            file->fHandle = h;
            _llseek(h, file->fSavedPos, 0);
            ++file->fSpec.fContext->fOpenCount;
            // Set before JQF_GetSize, which calls ensureOpen and would otherwise come back into
            // this function.
            file->fState |= JQF_STATE_OPEN;
            int32_t size = JQF_GetSize(file);
            file->fSize = size < 0 ? 0 : size;
            return 0;
        }
        if (attempt == 20 || JQF_FreeHandle(file->fSpec.fContext, 1) != 0)
            return JQF_ERRCANTOPEN;
    }
}

// Closes the handle and opens it again at the same position. It works on the handle alone, so
// blocks that a buffered file still holds in fCache are not written by it. A file without a handle
// has nothing to do.
int32_t JQF_Flush(JQF_File* file)
{
    if (!file)
        return JQF_ERRNULL;
    if (!(file->fState & JQF_STATE_OPEN))
        return 0;
    int32_t code = JQF_InternalClose(file);
    if (code != 0)
        return code;
    return JQF_Reopen(file);
}

// Returns 0 without doing anything when the file is already buffered, whose block sizes then stay,
// or when its mode forbids buffering.
int32_t JQF_SetBuffered(JQF_File* file, uint32_t blockSize, int16_t blockCount)
{
    if (!file)
        return JQF_ERRNULL;
    if ((file->fState & JQF_STATE_BUFFERED) || file->fBufferKind == JQF_BUFFER_NEVER)
        return 0;
    file->fSpec.fFlags |= JQF_FLAG_BLOCKED;
    file->fSpec.fBlockSize = blockSize;
    file->fSpec.fBlockCount = blockCount;
    int32_t code = CStreamOpen(&file->fCache, file, static_cast<int32_t>(blockSize), blockCount);
    if (code != 0)
        return code;
    code = CStreamSetMode(file->fCache, file->fBufferKind);
    if (code != 0)
        return code;
    // Set only once the stream is ready, since from selectTables on the operations go through
    // fCache.
    file->fState |= JQF_STATE_BUFFERED;
    selectTables(file);
    return 0;
}

int32_t JQF_Truncate(JQF_File* file, int32_t size)
{
    if (!file || size < 0)
        return JQF_ERRNULL;
    // A block cache would write its blocks back past the new end.
    if (file->fState & JQF_STATE_BUFFERED)
        return JQF_ERRSYSTEM;
    if (!ensureOpen(file))
        return JQF_ERRCANTOPEN;
    // A write of no bytes ends the file where the pointer stands.
    if (_llseek(hfile(file), size, 0) < 0 || _hwrite(hfile(file), "", 0) != 0) {
        setError(file, JQF_ERRSYSTEM);
        return JQF_ERRSYSTEM;
    }
    // JQF_Seek measures against fSize, so it has to follow the new end.
    file->fSize = size;
    return 0;
}

int32_t JQF_SetDeleteOnRelease(bool on, JQF_File* file)
{
    if (!file)
        return JQF_ERRNULL;
    if (on)
        file->fSpec.fFlags |= JQF_FLAG_DELETE_ON_RELEASE;
    else
        file->fSpec.fFlags &= static_cast<uint16_t>(~JQF_FLAG_DELETE_ON_RELEASE);
    return 0;
}

// Asks the system by moving to the end and back, and reopens the handle if it was taken. Data
// still waiting in a block cache is not counted, which is why bufSeek compares with CacheDataEnd.
int32_t JQF_GetSize(JQF_File* file)
{
    if (!file)
        return -1;
    setError(file, 0);
    if (!ensureOpen(file))
        return -1;
    LONG cur = _llseek(hfile(file), 0, 1);
    LONG end = _llseek(hfile(file), 0, 2);
    if (cur < 0 || end < 0) {
        setError(file, JQF_ERRSYSTEM);
        return -1;
    }
    _llseek(hfile(file), cur, 0);
    return end;
}

int32_t JQF_Tell(JQF_File* file)
{
    if (!file || !file->fOps)
        return -1;
    return file->fOps->tell(file);
}

// Returns the bytes written, line end included: "abc" gives 4 in a binary file (LF) and 5 in a
// text file (CR LF), or -1 on failure.
int32_t JQF_PutLine(const char* text, JQF_File* file)
{
    if (!file || !text)
        return -1;
    int32_t count = file->fOps->putString(text, file);
    if (count < 0)
        return -1;
    if (!(file->fMode & JQF_MODE_BINARY) && file->fOps->putChar('\r', file) >= 0)
        ++count;
    if (file->fOps->putChar('\n', file) < 0)
        return -1;
    return count + 1;
}

// The table is borrowed: it needs 256 entries and must live as long as the file uses it. It is
// only read, despite the cast. Null removes the present table.
int32_t JQF_SetTranslationTable(JQF_File* file, const unsigned char* table)
{
    if (!file)
        return JQF_ERRNULL;
    JQF_ClearTranslationTable(file);
    if (table) {
        file->fTable = const_cast<unsigned char*>(table);
        file->fState |= JQF_STATE_TABLE;
    }
    return 0;
}

int32_t JQF_SetSharedTranslationTable(JQF_File* file, CharFilter* filter)
{
    if (!file)
        return JQF_ERRNULL;
    // Without this test, setting the same filter again would release it before retaining it, and
    // that might be its last reference.
    if ((file->fState & JQF_STATE_FILTER) && file->fTable == filter)
        return 0;
    JQF_ClearTranslationTable(file);
    if (filter) {
        retainFilter(filter);
        file->fTable = filter;
        file->fState |= JQF_STATE_FILTER;
    }
    return 0;
}

int32_t JQF_ClearTranslationTable(JQF_File* file)
{
    if (!file)
        return JQF_ERRNULL;
    // A filter was retained when it was set and is given back here; a plain table belongs to the
    // caller and is just forgotten.
    if (file->fState & JQF_STATE_FILTER)
        releaseFilter(static_cast<CharFilter*>(file->fTable));
    file->fTable = nullptr;
    file->fState &= static_cast<uint16_t>(~(JQF_STATE_TABLE | JQF_STATE_FILTER));
    return 0;
}

// ===================================================================== reading and writing

int32_t JQF_Read(JQF_File* file, void* buffer, int32_t n)
{
    if (!file || !buffer || n < 0)
        return -1;
    // The position matters only to unscramble: a plain read asks for it not.
    const bool scrambled = (file->fState & JQF_STATE_SCRAMBLED) != 0;
    // Taken before the read, because the read moves the pointer and the key byte depends on where
    // each byte stood.
    LONG position = scrambled ? _llseek(hfile(file), 0, 1) : 0;
    int32_t code = position < 0 ? JQF_ERRSYSTEM : 0;
    LONG got = _hread(hfile(file), buffer, n);
    if (got < 0) {
        // Kept: the readers above take a failed read for the file's end, and only the
        // file can tell them afterwards that it was cut short by the disk.
        file->fState |= JQF_STATE_READ_FAILED;
        setError(file, JQF_ERRSYSTEM);
        return -1;
    }
    if (got > 0) {
        if (position >= 0)
            JQF_Scramble(file, buffer, got, position);
        JQF_TranslateBuffer(file, buffer, got);
    }
    setError(file, code);
    return got;
}

int32_t JQF_Write(JQF_File* file, const void* buffer, int32_t n)
{
    if (!file || !buffer || n < 0)
        return -1;
    // The caller's bytes are never changed: translation and scrambling work on a copy.
    bool translate = gJQFTranslateOnWrite && (file->fState & (JQF_STATE_TABLE | JQF_STATE_FILTER));
    bool scramble = file->fState & JQF_STATE_SCRAMBLED;
    void* copy = nullptr;
    const void* data = buffer;
    if ((translate || scramble) && n > 0) {
        copy = memAlloc(n);
        if (!copy) {
            setError(file, JQF_ERRNULL);
            return -1;
        }
        std::memcpy(copy, buffer, static_cast<size_t>(n));
        if (translate)
            JQF_TranslateBuffer(file, copy, n);
        data = copy;
    }
    // Has to come before the position is read: in append mode the bytes land at the end, and they
    // must be scrambled for that place.
    if (file->fMode & JQF_MODE_APPEND)
        _llseek(hfile(file), 0, 2);
    int32_t code = 0;
    LONG position = _llseek(hfile(file), 0, 1);
    if (position < 0)
        code = JQF_ERRSYSTEM;
    else if (scramble && copy)
        JQF_Scramble(file, copy, n, position);
    LONG put = _hwrite(hfile(file), static_cast<const char*>(data), n);
    memFree(copy);
    // A write cut short, as on a full disk, counts as a failure even though some bytes went out.
    if (put < 0 || (n > 0 && put != n)) {
        setError(file, JQF_ERRSYSTEM);
        return -1;
    }
    // The size only grows here. In a file of 100 bytes, 10 bytes written at 95 end at 105 and
    // raise it to 105, while 10 written at 20 leave it at 100.
    LONG end = _llseek(hfile(file), 0, 1);
    if (end < 0)
        code = JQF_ERRSYSTEM;
    else if (end > file->fSize)
        file->fSize = end;
    setError(file, code);
    return put;
}

// Refuses to leave the range from 0 to fSize and then leaves the pointer where it was. With a size
// of 100, offset 0 from the end gives 100 and offset 1 fails. The sum is made in 64 bits so that
// it cannot overflow.
int32_t JQF_Seek(JQF_File* file, int32_t offset, int32_t origin)
{
    if (!file)
        return -1;
    int64_t base;
    switch (origin) {
    case 0:
        base = 0;
        break;
    case 1:
        base = _llseek(hfile(file), 0, 1);
        if (base < 0) {
            setError(file, JQF_ERRSYSTEM);
            return -1;
        }
        break;
    case 2:
        base = file->fSize;
        break;
    default:
        setError(file, JQF_ERRSYSTEM);
        return -1;
    }
    int64_t target = base + offset;
    if (target > file->fSize || target < 0) {
        setError(file, JQF_ERRSYSTEM);
        return -1;
    }
    LONG pos = _llseek(hfile(file), static_cast<LONG>(target), 0);
    if (pos < 0) {
        setError(file, JQF_ERRSYSTEM);
        return -1;
    }
    setError(file, 0);
    return pos;
}

// Returns the length of the first line with its line end, or n when there is none. "ab\r\ncd"
// gives 4 and "ab\rcd" gives 3. "a\rb\n" gives 4 as long as crAlone is false, and 2 once it is
// true.
int32_t JQF_LineLength(const char* text, int32_t n, bool crAlone)
{
    if (n <= 0)
        return 0;
    const auto* lf = static_cast<const char*>(std::memchr(text, '\n', static_cast<size_t>(n)));
    // The CR is looked for only in front of the LF; one behind it belongs to a later line.
    const auto beforeLf = static_cast<int32_t>(lf ? lf - text : n);
    // Until a line has ended with a CR alone, a CR before the LF is the line's own text.
    const auto* cr = !lf || crAlone
                         ? static_cast<const char*>(std::memchr(text, '\r', static_cast<size_t>(beforeLf)))
                         : nullptr;
    if (!cr)
        return lf ? beforeLf + 1 : n;
    const auto at = static_cast<int32_t>(cr - text);
    return at + 1 < n && text[at + 1] == '\n' ? at + 2 : at + 1;
}

// Reads up to n - 1 bytes at once, finds the line's end in them and moves the pointer back over
// the rest. The line keeps its line end, and a longer line comes in pieces. Null means the end of
// the file, with an empty buffer, or a failed read.
char* JQF_GetLine(char* buffer, int32_t n, JQF_File* file)
{
    if (!buffer || !file || n < 2)
        return nullptr;
    int32_t got = JQF_Read(file, buffer, n - 1);
    if (got <= 0) {
        if (got == 0)
            buffer[0] = '\0';
        return nullptr;
    }
    buffer[got] = '\0';
    int32_t len = static_cast<int32_t>(std::strlen(buffer)); // the search stops at a NUL
    int32_t end = JQF_LineLength(buffer, len, (file->fState & JQF_STATE_CR_ONLY) != 0);
    const char last = end > 0 ? buffer[end - 1] : '\0';
    if (last != '\n' && last != '\r')
        return buffer; // no line end: the bytes read as they are
    if (last == '\r' && end == got) {
        // The CR ends what was read: a LF just after it makes a CR LF pair cut by the read.
        unsigned char next;
        int32_t more = JQF_Read(file, &next, 1);
        // The extra byte was read just to look at it, so the pointer steps back over it.
        if (more == 1)
            JQF_Seek(file, -1, 1);
        if (more == 1 && next == '\n') {
            if (got > 1) {
                // Give the text before the pair; the pair comes with the next read.
                buffer[end - 1] = '\0';
                JQF_Seek(file, -1, 1);
                return buffer;
            }
            // A buffer of one byte cannot hold the pair: the CR stands for it.
            JQF_Seek(file, 1, 1);
            return buffer;
        }
    }
    // Remembered for the file: from now on a CR ends a line even when a LF follows further on.
    if (last == '\r')
        file->fState |= JQF_STATE_CR_ONLY;
    buffer[end] = '\0';
    // If 9 bytes were read and the line takes 3, the pointer goes back 6, to the start of the next
    // line.
    if (got > end)
        JQF_Seek(file, end - got, 1);
    return buffer;
}

// Exclusive or undoes itself, so the same call scrambles and unscrambles, provided the position is
// the one the bytes have in the file. At position 6 the first byte uses key byte 6 & 3 = 2.
void JQF_Scramble(JQF_File* file, void* buffer, int32_t n, int32_t position)
{
    if (!file || !(file->fState & JQF_STATE_SCRAMBLED) || n <= 0 || position < 0)
        return;
    // Each byte is combined with the key byte of its own file position modulo 4, so
    // that any piece of a file is unscrambled the same whatever the read that brings it.
    uint32_t key = file->fSpec.fContext->fScrambleKey;
    unsigned char keyBytes[4] = {static_cast<unsigned char>(key), static_cast<unsigned char>(key >> 8),
                                 static_cast<unsigned char>(key >> 16),
                                 static_cast<unsigned char>(key >> 24)};
    auto* p = static_cast<unsigned char*>(buffer);
    for (int32_t i = 0; i < n; ++i)
        p[i] ^= keyBytes[(position + i) & 3];
}

// Changes the buffer in place. The state bits tell what fTable points at: a plain table of bytes,
// or a filter whose 16-bit entries are used by their low byte. Without a table the bytes stay as
// they are.
void JQF_TranslateBuffer(JQF_File* file, void* buffer, int32_t n)
{
    if (!file || !file->fTable || n <= 0)
        return;
    auto* p = static_cast<unsigned char*>(buffer);
    if (file->fState & JQF_STATE_TABLE) {
        const auto* table = static_cast<const unsigned char*>(file->fTable);
        for (int32_t i = 0; i < n; ++i)
            p[i] = table[p[i]];
    } else if (file->fState & JQF_STATE_FILTER) {
        const int16_t* table = filterSingleTable(static_cast<CharFilter*>(file->fTable));
        if (!table)
            return;
        for (int32_t i = 0; i < n; ++i)
            p[i] = static_cast<unsigned char>(table[p[i]] & 0xFF);
    }
}
