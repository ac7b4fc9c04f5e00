/*
 * Moves bytes between callers and a block cache over a JQF_File, and finds the shell's special
 * folders. A stream call splits fPos into a block number and an offset, has the cache bring that
 * block to entry 0 of its table, and works on that entry. Calls that move the position empty the
 * window first and set it again only over the block holding fPos. The folder lookup stands apart:
 * it asks the shell, then the registry, then the system's directory calls, and on 9x falls back to
 * the Windows folder.
 */
#include "base/files/std.h"

#include "base/errors/berror.h"
#include "base/files/jqfile.h"
#include "platform/kernel/kernel_file.h"
#include "platform/kernel/kernel_version.h"
#include "platform/kernel/module.h"
#include "platform/shell/registry.h"

#include <algorithm>
#include <cstring>

namespace {

// Runs before the cache is called, because another block may come to the front and the old pointer
// would then address the wrong bytes. With fAvail at 0 nothing is read or stored through it.
void emptyWindow(CStream* s)
{
    s->fWindow = nullptr;
    s->fAvail = 0;
}

// The block last fetched; the reference holds only until the next cache call, so callers ask again
// after each fetch.
BlockCacheEntry& front(CStream* s)
{
    return s->fCache->fTable[0];
}

int32_t blockSize(CStream* s)
{
    return s->fCache->fBlockSize;
}

// After a read, write or line: the window is the rest of the front block from fPos,
// unless fPos starts a block.
void windowAfterMove(CStream* s)
{
    int32_t o = s->fPos % blockSize(s);
    // At offset 0 the position already belongs to the next block: with blocks of 512, reading up
    // to 1024 leaves block 1 in front while fPos is in block 2. The window then stays empty and
    // the next access fetches the block.
    if (o == 0 || s->fCache->fUsed == 0)
        return;
    BlockCacheEntry& e = front(s);
    // A read that went past the cache, or a peekAt into the next block, leaves some other block in
    // front.
    if (e.fBlock != s->fPos / blockSize(s))
        return;
    s->fWindow = e.fData + o;
    s->fAvail = std::max(0, e.fLength - o);
}

// The byte at a position without moving, or -1 at the end of the data.
int32_t peekAt(CStream* s, int32_t pos)
{
    // The peeked block becomes the front one, so anything taken from front() before this call must
    // be fetched again.
    if (CacheGetBlock(s->fCache, pos / blockSize(s), nullptr) != 0)
        return -1;
    int32_t o = pos % blockSize(s);
    return o < front(s).fLength ? front(s).fData[o] : -1;
}

} // namespace

// *stream must be null on entry. It is set before CacheOpen runs, so when that call returns an
// error the caller still holds a stream to dispose of.
int32_t CStreamOpen(CStream** stream, JQF_File* file, int32_t blockSize, int32_t count)
{
    if (*stream)
        return CACHE_ERROPEN;
    auto* s = static_cast<CStream*>(memAlloc(sizeof(CStream)));
    if (!s)
        return CACHE_ERRMEMORY;
    std::memset(s, 0, sizeof *s);
    *stream = s;
    return CacheOpen(&s->fCache, file, blockSize, count);
}

int32_t CStreamClose(CStream** stream)
{
    CStream* s = stream ? *stream : nullptr;
    if (!s)
        return CACHE_ERRNULL;
    int32_t code = CacheClose(&s->fCache);
    // On an error the stream and the caller's pointer both stay, so the close can be repeated or
    // the stream given up with CStreamDiscard.
    if (code != 0)
        return code;
    memFree(s);
    *stream = nullptr;
    return 0;
}

void CStreamDiscard(CStream** stream)
{
    CStream* s = stream ? *stream : nullptr;
    if (!s)
        return;
    CacheDiscard(&s->fCache);
    memFree(s);
    *stream = nullptr;
}

int32_t CStreamSetMode(CStream* stream, int32_t mode)
{
    return CacheSetMode(stream ? stream->fCache : nullptr, mode);
}

// A byte stored through the window bypasses CacheGetBlockForWrite, so the block is flagged here.
// The call must come while that block is still in front.
void CStreamMarkFrontChanged(CStream* stream)
{
    if (stream && stream->fCache && stream->fCache->fUsed > 0)
        front(stream).fFlags |= 1;
}

// Moves to a position up to and including the end of the block's data. With blocks of 512 and 700
// bytes of data, 700 is offset 188 of block 1 and is accepted with fAvail 0, while 701 gives -1. A
// failed seek keeps the old fPos but leaves the window empty.
int32_t CStreamSeek(CStream* s, int32_t pos)
{
    emptyWindow(s);
    if (pos < 0 || CacheGetBlock(s->fCache, pos / blockSize(s), nullptr) != 0)
        return -1;
    int32_t o = pos % blockSize(s);
    if (o > front(s).fLength)
        return -1;
    s->fPos = pos;
    s->fWindow = front(s).fData + o;
    s->fAvail = front(s).fLength - o;
    return pos;
}

// Returns the bytes read, fewer than n at the end of the data, or -1 on an error, even when
// earlier pieces were already copied and fPos has moved.
int32_t CStreamRead(CStream* s, void* dest, int32_t n)
{
    emptyWindow(s);
    auto* out = static_cast<unsigned char*>(dest);
    int32_t total = 0;
    while (total < n) {
        int32_t o = s->fPos % blockSize(s);
        // Whole blocks of a file that is only read, and that the cache does not hold, go
        // straight from it in one read: a long read went a block, and a system call, at a time.
        int32_t whole = 0;
        // With blocks of 512, n 2000, fPos 0 and nothing cached, whole grows to 1536; the last 464
        // bytes take the cached path. A block the cache holds ends the run.
        if (o == 0 && !(s->fCache->fMode & 2))
            for (int32_t b = s->fPos / blockSize(s);
                 whole <= n - total - blockSize(s) && !CacheHolds(s->fCache, b); ++b)
                whole += blockSize(s);
        if (whole >= 2 * blockSize(s)) {
            const int32_t got = CacheReadThrough(s->fCache, s->fPos, out + total, whole);
            if (got < 0)
                return -1;
            s->fPos += got;
            total += got;
            // A short read means the file has ended, so there is nothing more to ask for.
            if (got < whole)
                break;
            continue;
        }
        if (CacheGetBlock(s->fCache, s->fPos / blockSize(s), nullptr) != 0)
            return -1;
        int32_t piece = std::min(n - total, blockSize(s) - o);
        bool last = false;
        if (front(s).fLength < o + piece) {
            piece = front(s).fLength - o;
            last = true;
            // fPos lies beyond the data of its block, which is an error; exactly at the end the
            // piece is 0 and the loop just stops.
            if (piece < 0)
                return -1;
        }
        std::memcpy(out + total, front(s).fData + o, static_cast<size_t>(piece));
        s->fPos += piece;
        total += piece;
        if (last)
            break;
    }
    windowAfterMove(s);
    return total;
}

int32_t CStreamWrite(CStream* s, const void* src, int32_t n)
{
    emptyWindow(s);
    const auto* in = static_cast<const unsigned char*>(src);
    int32_t done = 0;
    while (done < n) {
        int32_t o = s->fPos % blockSize(s);
        unsigned char* data;
        if (CacheGetBlockForWrite(s->fCache, s->fPos / blockSize(s), &data) != 0)
            return -1;
        int32_t piece = std::min(n - done, blockSize(s) - o);
        std::memcpy(data + o, in + done, static_cast<size_t>(piece));
        // The length only grows: with 300 bytes in the block, 50 written at offset 100 keep it at
        // 300, and 50 written at offset 280 make it 330.
        front(s).fLength = std::max(front(s).fLength, o + piece);
        s->fPos += piece;
        done += piece;
    }
    windowAfterMove(s);
    return n;
}

// Returns the next byte and opens the window just behind it. At the end of the data it returns -1
// with fPos unchanged.
int32_t CStreamFill(CStream* s)
{
    emptyWindow(s);
    if (CacheGetBlock(s->fCache, s->fPos / blockSize(s), nullptr) != 0)
        return -1;
    int32_t o = s->fPos % blockSize(s);
    if (o >= front(s).fLength)
        return -1;
    int32_t c = front(s).fData[o];
    ++s->fPos;
    s->fWindow = front(s).fData + o + 1;
    s->fAvail = front(s).fLength - o - 1;
    return c;
}

// Steps back one byte and puts c there, in the cached block, without flagging the block as
// changed. The window starts on c, so the next read returns it. Refused at position 0 and when
// mode bit 2 is set.
int32_t CStreamUngetc(int32_t c, CStream* s)
{
    emptyWindow(s);
    if ((s->fCache->fMode & 2) || s->fPos <= 0)
        return -1;
    if (CacheGetBlock(s->fCache, (s->fPos - 1) / blockSize(s), nullptr) != 0)
        return -1;
    --s->fPos;
    int32_t o = s->fPos % blockSize(s);
    front(s).fData[o] = static_cast<unsigned char>(c);
    s->fWindow = front(s).fData + o;
    s->fAvail = front(s).fLength - o;
    return c;
}

int32_t CStreamFlushc(int32_t c, CStream* s)
{
    emptyWindow(s);
    unsigned char* data;
    if (CacheGetBlockForWrite(s->fCache, s->fPos / blockSize(s), &data) != 0)
        return -1;
    int32_t o = s->fPos % blockSize(s);
    data[o] = static_cast<unsigned char>(c);
    front(s).fLength = std::max(front(s).fLength, o + 1);
    ++s->fPos;
    if (o + 1 < blockSize(s)) {
        s->fWindow = data + o + 1;
        // The window covers only bytes the block already has. When appending, fAvail is therefore
        // 0 and each new byte comes through this function, which is what extends fLength.
        s->fAvail = front(s).fLength - o - 1;
    }
    // The cast keeps a stored 0xFF apart from the error value: it returns 255, not -1.
    return static_cast<unsigned char>(c);
}

// Reads one line with its line end kept and a zero added, so at most size - 1 bytes are stored; a
// longer line comes in several calls. Null means a buffer too small, a failed fetch or the end of
// the data.
char* CStreamGetLine(CStream* s, char* buf, int32_t size)
{
    emptyWindow(s);
    if (!buf || size < 2)
        return nullptr;
    JQF_File* file = s->fCache->fFile;
    int32_t stored = 0;
    for (;;) {
        int32_t o = s->fPos % blockSize(s);
        if (CacheGetBlock(s->fCache, s->fPos / blockSize(s), nullptr) != 0)
            return nullptr;
        int32_t piece = std::min(size - 1 - stored, front(s).fLength - o);
        // A full buffer has already left the loop, so an empty piece here means the data ended;
        // text stored so far is returned as a last line without a line end.
        if (piece <= 0) {
            if (stored == 0)
                return nullptr; // the end of the data
            break;
        }
        const unsigned char* p = front(s).fData + o;
        const int32_t take =
            JQF_LineLength(reinterpret_cast<const char*>(p), piece, (file->fState & JQF_STATE_CR_ONLY) != 0);
        const unsigned char last = p[take - 1];
        const bool end = last == '\n' || last == '\r';
        const bool loneCr = last == '\r';
        std::memcpy(buf + stored, p, static_cast<size_t>(take));
        s->fPos += take;
        stored += take;
        if (loneCr) {
            // A CR that ends the piece may be half of a pair whose LF is in the next block or did
            // not fit. The bytes are copied before peekAt, which can replace the front block p
            // points into.
            if (take == piece && peekAt(s, s->fPos) == '\n') {
                // A CR LF pair cut by a block or by the buffer, not a file of CR-only lines.
                if (stored < size - 1)
                    continue; // the LF ends the line in the next piece
                if (stored > 1) {
                    // With size 4 and the data "ab", CR, LF, three bytes are stored and the LF
                    // does not fit. This call returns "ab" and the next one starts at the CR.
                    --stored; // give the text before the pair, which comes whole next time
                    --s->fPos;
                } else {
                    ++s->fPos; // a one-byte buffer: the CR stands for the pair
                }
                break;
            }
            // The state stays with the file, so later lines are measured with CR as a line end
            // from the start.
            file->fState |= JQF_STATE_CR_ONLY;
        }
        if (end || stored >= size - 1)
            break;
    }
    buf[stored] = '\0';
    windowAfterMove(s);
    return buf;
}

// ===================================================================== shell folders

namespace {

const char kShellFoldersKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Ties a folder id to its value under the Shell Folders key, in the machine's or the user's hive.
// on9x tells whether the id is looked up at all on a 9x system.
struct ShellFolderRow
{
    int32_t id;
    const char* value;
    bool localMachine;
    bool on9x;
};

// Ids 0x10 and 0x24 to 0x26 have no row, so the registry gives nothing for them and lookedUpOn9x
// names them itself. 0x05 and 0x0C read the same value, but only 0x05 is looked up on 9x.
const ShellFolderRow kRows[] = {
    {0x00, "Desktop", false, true},
    {0x02, "Programs", false, true},
    {0x05, "Personal", false, true},
    {0x06, "Favorites", false, true},
    {0x07, "Startup", false, true},
    {0x08, "Recent", false, true},
    {0x09, "SendTo", false, true},
    {0x0B, "Start Menu", false, true},
    {0x0C, "Personal", false, false},
    {0x0D, "My Music", false, false},
    {0x0E, "My Video", false, false},
    {0x13, "NetHood", false, true},
    {0x14, "Fonts", false, true},
    {0x15, "Templates", false, true},
    {0x16, "Common Start Menu", true, false},
    {0x17, "Common Programs", true, false},
    {0x18, "Common Startup", true, false},
    {0x19, "Common Desktop", true, false},
    {0x1A, "AppData", false, true},
    {0x1B, "PrintHood", false, true},
    {0x1C, "Local AppData", false, false},
    {0x1F, "Common Favorites", true, false},
    {0x20, "Cache", false, true},
    {0x21, "Cookies", false, true},
    {0x22, "History", false, true},
    {0x23, "Common AppData", true, false},
    {0x27, "My Pictures", false, true},
    {0x2D, "Common Templates", true, false},
    {0x2E, "Common Documents", true, false},
    {0x30, "Common Administrative Tools", true, false},
    {0x35, "CommonMusic", true, false},
    {0x36, "CommonPictures", true, false},
    {0x37, "CommonVideo", true, false},
    {0x3B, "CD Burning", false, false},
};

const ShellFolderRow* rowOf(int32_t id)
{
    for (const ShellFolderRow& r : kRows)
        if (r.id == id)
            return &r;
    return nullptr;
}

bool lookedUpOn9x(int32_t id)
{
    if (id == 0x10 || id == 0x24 || id == 0x25 || id == 0x26)
        return true;
    const ShellFolderRow* r = rowOf(id);
    return r && r->on9x;
}

bool fromShell(int32_t id, char* path, size_t size)
{
    HMODULE shell = LoadLibraryA("SHELL32.DLL");
    if (!shell)
        return false;
    using GetFolderPath = LONG (*)(HWND, int, HANDLE, DWORD, LPSTR);
    auto fn = VqProcAs<GetFolderPath>(GetProcAddress(shell, "SHGetFolderPathA"));
    bool found = false;
    // SHGetFolderPathA takes no buffer size and may write up to MAX_PATH characters. The path is
    // emptied first so that a success that yields no path counts as not found.
    if (fn && size >= MAX_PATH) {
        path[0] = '\0';
        found = fn(nullptr, id, nullptr, 0, path) >= 0 && path[0] != '\0';
    }
    FreeLibrary(shell);
    return found;
}

bool fromRegistry(int32_t id, char* path, size_t size)
{
    const ShellFolderRow* r = rowOf(id);
    if (!r)
        return false;
    HKEY key;
    if (RegOpenKeyExA(r->localMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, kShellFoldersKey, 0,
                      KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    // One byte is held back because a registry string may be stored without its zero; n comes back
    // as the byte count, so path[n] stays inside the buffer. A value that does not fit fails the
    // query.
    DWORD n = static_cast<DWORD>(size - 1);
    LONG rc = RegQueryValueExA(key, r->value, nullptr, nullptr, reinterpret_cast<LPBYTE>(path), &n);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS)
        return false;
    path[n] = '\0';
    return path[0] != '\0';
}

} // namespace

int32_t GetShellFolderSpec(JQF_PathSpec* out, int32_t id)
{
    OSVERSIONINFOA version;
    // GetVersionExA fails unless the size is filled in first.
    version.dwOSVersionInfoSize = sizeof version;
    bool known = GetVersionExA(&version) != FALSE;
    // An unknown version counts as 9x for the fallback below, yet skips the shell and the
    // registry.
    bool is9x = !known || version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
    char path[1024];
    bool found = false;
    if (known && (!is9x || lookedUpOn9x(id)))
        found = fromShell(id, path, sizeof path) || fromRegistry(id, path, sizeof path);
    if (!found && id == 0x24)
        found = GetWindowsDirectoryA(path, sizeof path) - 1 < sizeof path - 1;
    if (!found && id == 0x25)
        found = GetSystemDirectoryA(path, sizeof path) - 1 < sizeof path - 1;
    if (found)
        return JQF_MakePathSpec(path, out);
    // Id 0x24 is left out because GetWindowsFolderSpec calls this function with that id, and the
    // two would call each other without end.
    if (is9x && id != 0x24)
        return GetWindowsFolderSpec(out);
    return -1;
}

int32_t GetLocalAppDataFolderSpec(JQF_PathSpec* out)
{
    return GetShellFolderSpec(out, 0x1C);
}

int32_t GetCommonAppDataFolderSpec(JQF_PathSpec* out)
{
    return GetShellFolderSpec(out, 0x23);
}

int32_t GetWindowsFolderSpec(JQF_PathSpec* out)
{
    return GetShellFolderSpec(out, 0x24);
}
