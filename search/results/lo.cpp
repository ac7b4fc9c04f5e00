// The occurrence-list package: the handle table, the document vector, the temporary
// list file, and the writers and readers of the three storage forms.
#include "search/results/lo.h"

#include "base/core/bbytes.h"
#include "search/engine/engine.h"
#include "search/results/lo_held.h"
#include "search/results/lo_internal.h"

#include "platform/kernel/kernel_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

int32_t countsMode = 0;
int32_t firstPosMode = 0;
int32_t lookupFlags = 0;
int32_t lastItemFlag = 0;
int32_t saveInTempFile = 1;
uint32_t fieldMask = 0x7F000000u, paragraphMask = 0x00FF0000u, sentenceMask = 0x0000FF00u, wordMask = 0xFFu;
int32_t proxLow = 0, proxHigh = 0;

namespace {

LoRecord* LoTable[kLoHandles];
bool gTableMade = false;

uint8_t* gVect = nullptr;
int32_t gVectSize = 0;
LoRecord* gOwner = nullptr;
struct Cursor
{
    int32_t byte, bit;
} gCursor;

char gTempName[262];
HFILE gTemp = 0;
bool gTempOpen = false;
int32_t gTempEnd = 0;

// The temporary file's bytes are held in memory up to a bound; past it they go to the
// file once and the file serves from then on.
size_t gTempLimit = size_t(64) << 20;
AByteRun gTempBytes;
bool gTempInMemory = false;

bool isTemp(int32_t f)
{
    return gTempOpen && f == gTemp;
}

// Moves what memory holds into the file; false when the file refuses it.
bool spillTemp()
{
    gTempInMemory = false;
    size_t n = gTempBytes.size();
    bool ok =
        n == 0 || (_llseek(gTemp, 0, 0) == 0 &&
                   _lwrite(gTemp, reinterpret_cast<const char*>(gTempBytes.data()), UINT(n)) == UINT(n));
    gTempBytes.release();
    return ok;
}

uint32_t* gWriteBuffer = nullptr;
int32_t gWriteIndex = 0;
uint32_t gWriteMask = 0x80000000u;

int32_t gWidth = 18;

uint32_t widthMask()
{
    return gWidth >= 32 ? 0xFFFFFFFFu : (1u << gWidth) - 1;
}

} // namespace

int32_t readAt(int32_t f, int32_t offset, void* data, int32_t n)
{
    if (offset < 0 || n < 0)
        return -1;
    if (isTemp(f) && gTempInMemory) {
        size_t size = gTempBytes.size();
        size_t got = size_t(offset) >= size ? 0 : std::min(size - size_t(offset), size_t(n));
        if (got)
            std::memcpy(data, gTempBytes.data() + offset, got);
        return int32_t(got);
    }
    if (LoIsHeldHandle(f))
        return LoHeldRead(f, offset, data, n);
    if (_llseek(f, offset, 0) != offset)
        return -1;
    UINT got = _lread(f, data, UINT(n));
    return got == UINT(-1) ? -1 : int32_t(got);
}

const uint8_t* loTempBytesAt(int32_t offset, int32_t n)
{
    if (!gTempInMemory || offset < 0 || n < 0 || size_t(offset) + size_t(n) > gTempBytes.size())
        return nullptr;
    return gTempBytes.data() + offset;
}

namespace {

uint32_t loadWord(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void advanceEnd(LoRecord* r, int32_t bytes)
{
    r->offset += bytes;
    if (!(r->flags & LO_OWNFILE))
        gTempEnd += bytes;
}

// A list's own file (not the temporary one) that is open.
bool ownsHandle(const LoRecord* r)
{
    return r->file != 0 && !(gTempOpen && r->file == gTemp);
}

// A held file closes into memory; any other, the file's handle.
void closeFile(int32_t f)
{
    if (LoIsHeldHandle(f))
        LoHeldClose(f);
    else
        _lclose(f);
}

int32_t createAndOpen(const char* path, HFILE* out)
{
    if (HFILE held = LoHeldOpen(path, true)) {
        *out = held;
        return 0;
    }
    HFILE h = loCreateEmpty(path);
    if (h == HFILE_ERROR)
        return -1;
    _lclose(h);
    h = _lopen(path, OF_READWRITE | OF_SHARE_DENY_NONE);
    if (h == HFILE_ERROR)
        return -1;
    *out = h;
    return 0;
}

// Places the top bits of value (width bits, most significant first) into a word whose next
// free bit is *mask; answers how many bits went in. A full word keeps mask 0 until the
// next bit comes, as the writers always did.
inline int32_t placeBits(uint32_t* word, uint32_t* mask, uint32_t value, int32_t left)
{
    int32_t free = 32 - __builtin_clz(*mask);
    int32_t take = left < free ? left : free;
    uint32_t bits = uint32_t((uint64_t(value) >> (left - take)) & ((uint64_t(1) << take) - 1));
    *word |= uint32_t(uint64_t(bits) << (free - take));
    *mask = take == free ? 0 : *mask >> take;
    return take;
}

// The fields a coded list is written in, most significant bit first, the word being filled
// held in locals; the words they fill are held here and handed to the file together, where a
// word-sized write each cost more than the packing (a counts list takes three fields a
// document). A full word waits for the next bit before it is written. The record has its
// state back at each write.
class RunBits
{
public:
    explicit RunBits(LoRecord* r) : fRecord(r), fWidth(gWidth), fMask(widthMask()) { resume(); }

    // The word being filled taken from the record, where another writer left it.
    void resume()
    {
        fWord = fRecord->bitWord;
        fFree = fRecord->bitMask ? 32 - __builtin_clz(fRecord->bitMask) : 0;
    }

    // Inlined: a counts list takes three fields a document.
    [[gnu::always_inline]] bool put(uint32_t value)
    {
        const int32_t width = fWidth;
        if (width <= 0)
            return true;
        value &= fMask;
        // A full word waits for the next bit, as the single writes leave it.
        if (fFree == 0 && !hold())
            return false;
        if (width <= fFree) {
            fFree -= width;
            fWord |= uint32_t(uint64_t(value) << fFree);
            return true;
        }
        const int32_t rest = width - fFree;
        fWord |= uint32_t(uint64_t(value) >> rest);
        if (!hold())
            return false;
        fFree = 32 - rest;
        fWord = uint32_t(uint64_t(value) << fFree);
        return true;
    }

    // put, where the entry writer takes a writer: inlined, as put is.
    [[gnu::always_inline]] bool operator()(uint32_t value) { return put(value); }

    // The held words, at the record's end, and the word being filled back in the record;
    // false when the file refuses them.
    [[gnu::noinline]] bool flush()
    {
        fRecord->bitWord = fWord;
        fRecord->bitMask = fFree == 0 ? 0 : 1u << (fFree - 1);
        if (fHeld == 0)
            return true;
        const int32_t n = 4 * fHeld;
        fHeld = 0;
        if (writeAt(fRecord->file, fRecord->offset, fBytes, n) != n)
            return false;
        advanceEnd(fRecord, n);
        return true;
    }

private:
    bool hold()
    {
        if (fHeld == kWords && !flush())
            return false;
        storeWord(fBytes + 4 * fHeld++, fWord);
        fWord = 0;
        fFree = 32;
        return true;
    }

    static constexpr int32_t kWords = 256;
    LoRecord* fRecord;
    const int32_t fWidth;
    const uint32_t fMask;
    uint32_t fWord = 0;
    int32_t fFree = 0;
    int32_t fHeld = 0;
    uint8_t fBytes[4 * kWords];
};

// Writes the fields of an entry of doc (checked: not -1, and in order) through put, which
// answers false when the file refuses them, and counts the entry.
template <class Put> bool putEntry(LoRecord* r, int32_t doc, int32_t pos, bool counts, Put&& put)
{
    if (counts && r->count > 0) {
        if (!put(uint32_t(r->occCount) * uint32_t(r->weight)) ||
            (firstPosMode && !put(uint32_t(r->firstPos))))
            return false;
        if (firstPosMode)
            r->firstPos = pos;
        r->occCount = 0;
    }
    const int32_t previous = r->count > 0 ? r->doc : 0;
    if (!put(uint32_t(doc - previous)))
        return false;
    if (r->levels != 0) {
        if (doc != r->doc || r->count == 0)
            r->pos = 0;
        if (!put(uint32_t(pos) - uint32_t(r->pos)))
            return false;
    }
    r->doc = doc;
    r->pos = pos;
    if (countsMode) {
        ++r->occCount;
        if (firstPosMode && r->count == 0)
            r->firstPos = pos;
    }
    ++r->count;
    return true;
}

// One field into the record's own word, most significant bit first; a full word is written
// at the record's end when the next bit comes. Answers the bytes written (the caller moves
// the end by them) or -1 when the file refuses the word.
int32_t Lo_WriteBits(LoRecord* r, uint32_t value, int32_t width)
{
    int32_t bytes = 0;
    for (int32_t left = width; left > 0;) {
        if (r->bitMask == 0) {
            uint8_t w[4];
            storeWord(w, r->bitWord);
            if (writeAt(r->file, r->offset + bytes, w, 4) != 4)
                return -1;
            r->bitMask = 0x80000000u;
            r->bitWord = 0;
            bytes += 4;
        }
        left -= placeBits(&r->bitWord, &r->bitMask, value, left);
    }
    return bytes;
}

int32_t Lo_FlushBits(LoRecord* r)
{
    if (r->bitMask == 0x80000000u)
        return 0;
    uint8_t w[4];
    storeWord(w, r->bitWord);
    if (writeAt(r->file, r->offset, w, 4) != 4)
        return -1;
    r->bitMask = 0x80000000u;
    r->bitWord = 0;
    return 4;
}

int32_t LoBufWriteBits(HFILE f, int32_t offset, uint32_t value, int32_t width)
{
    int32_t bytes = 0;
    for (int32_t left = width; left > 0;) {
        if (gWriteMask == 0) {
            if (gWriteIndex == 2047) {
                uint8_t out[8192];
                for (int k = 0; k < 2048; ++k)
                    storeWord(out + 4 * k, gWriteBuffer[k]);
                if (writeAt(f, offset + bytes, out, 8192) != 8192)
                    return -1;
                std::memset(gWriteBuffer, 0, 8192);
                gWriteIndex = 0;
                bytes += 8192;
            } else {
                ++gWriteIndex;
            }
            gWriteMask = 0x80000000u;
        }
        left -= placeBits(&gWriteBuffer[gWriteIndex], &gWriteMask, value, left);
    }
    return bytes;
}

int32_t LoBufFlush(HFILE f, int32_t offset)
{
    if (gWriteMask == 0x80000000u && gWriteIndex == 0)
        return 0;
    int32_t n = (gWriteIndex + 1) * 4;
    uint8_t out[8192];
    for (int k = 0; k <= gWriteIndex; ++k)
        storeWord(out + 4 * k, gWriteBuffer[k]);
    if (writeAt(f, offset, out, n) != n)
        return -1;
    gWriteMask = 0x80000000u;
    // The words past the index are zero still.
    std::memset(gWriteBuffer, 0, size_t(n));
    gWriteIndex = 0;
    return n;
}

// Loads the next 4096 bytes into the read buffer, or the next word without one; what the
// file does not hold is left out of the valid words.
void fetchWords(LoRecord* r)
{
    if (r->readBuffer) {
        uint8_t in[4096];
        int32_t got = readAt(r->file, r->offset, in, 4096);
        if (got < 0)
            got = 0;
        for (int k = 0; k < got / 4; ++k)
            r->readBuffer[k] = loadWord(in + 4 * k);
        r->wordsValid = got / 4;
        r->offset += got;
        r->wordIndex = 0;
        return;
    }
    uint8_t in[4];
    int32_t got = readAt(r->file, r->offset, in, 4);
    r->wordsValid = got == 4 ? 1 : 0;
    if (got == 4) {
        r->bitWord = loadWord(in);
        r->offset += 4;
    }
}

// Reads width bits of a coded list, a word's remaining bits at a time: the record's own word,
// fetched 4 bytes at a time, or the read buffer's words when there is one; a bit past what
// the file really holds is damage.
uint32_t Lo_ReadBits(LoRecord* r, int32_t width)
{
    uint64_t value = 0;
    for (int32_t left = width; left > 0;) {
        uint32_t word;
        if (r->readBuffer) {
            if (r->wordIndex >= r->wordsValid) {
                r->readError = 1;
                return uint32_t(value);
            }
            word = r->readBuffer[r->wordIndex];
        } else {
            if (r->wordsValid < 1) {
                r->readError = 1;
                return uint32_t(value);
            }
            word = r->bitWord;
        }
        int32_t avail = 32 - __builtin_clz(r->bitMask);
        int32_t take = left < avail ? left : avail;
        value = value << take | ((uint64_t(word) >> (avail - take)) & ((uint64_t(1) << take) - 1));
        left -= take;
        if (take < avail) {
            r->bitMask >>= take;
            continue;
        }
        // The next word is fetched at once, as the stream's reader always did.
        if (r->readBuffer && r->wordIndex != 1023)
            ++r->wordIndex;
        else
            fetchWords(r);
        r->bitMask = 0x80000000u;
    }
    return uint32_t(value);
}

// Reads width bits through the read buffer (4096 bytes a fetch).
inline uint32_t Lo_ReadBitsBuffered(LoRecord* r, int32_t width)
{
    // Most fields lie in the buffer's current word and the next: both at once, without a
    // fetch (a counts list is read three fields a document).
    const int32_t index = r->wordIndex;
    if (r->readBuffer && r->bitMask != 0 && width >= 1 && width <= 32 && index < 1023 &&
        index + 1 < r->wordsValid) {
        const int32_t used = __builtin_clz(r->bitMask);
        const uint64_t pair = uint64_t(r->readBuffer[index]) << 32 | r->readBuffer[index + 1];
        const int32_t after = used + width;
        r->wordIndex = index + (after >> 5);
        r->bitMask = 0x80000000u >> (after & 31);
        return uint32_t((pair << used) >> (64 - width));
    }
    return Lo_ReadBits(r, width);
}

bool isBitmap(const LoRecord* r)
{
    return (r->flags & LO_BITMAP) != 0;
}

bool isCountsList(const LoRecord* r)
{
    return countsMode && (r->flags & LO_COUNTS);
}

int32_t LoVectorNext()
{
    // The next set bit above the cursor in its byte, else in the next byte that has one.
    int32_t bit = gCursor.bit + 1;
    if (bit <= 7) {
        if (uint32_t rest = uint32_t(gVect[gCursor.byte]) >> bit) {
            gCursor.bit = bit + __builtin_ctz(rest);
            return gCursor.byte * 8 + gCursor.bit;
        }
    }
    int32_t byte = gCursor.byte + 1;
    while (byte < gVectSize && gVect[byte] == 0)
        ++byte;
    if (byte >= gVectSize) {
        gCursor = {byte, 8};
        return -1;
    }
    gCursor = {byte, __builtin_ctz(uint32_t(gVect[byte]))};
    return byte * 8 + gCursor.bit;
}

bool readBlock(LoRecord* r)
{
    ++r->pos;
    std::memset(r->blockBuffer, 0, 512);
    int32_t got = r->file ? readAt(r->file, r->start + r->pos * 512, r->blockBuffer, 512) : -1;
    int32_t need = gVectSize - r->pos * 512;
    if (need > 512)
        need = 512;
    if (got < need) {
        r->readError = 1;
        return false;
    }
    r->readIndex = 0;
    return true;
}

int32_t LoBlockNext(LoRecord* r)
{
    for (;;) {
        if (++r->bitMask > 7) {
            r->bitMask = 0;
            for (;;) {
                ++r->readIndex;
                if (r->readIndex >= 512) {
                    if (r->pos + 1 >= 0 && (r->pos + 1) * 512 >= gVectSize)
                        return -1;
                    if (!readBlock(r))
                        return -1;
                }
                if (r->pos * 512 + r->readIndex >= gVectSize)
                    return -1;
                if (r->blockBuffer[r->readIndex])
                    break;
            }
        }
        if (r->blockBuffer[r->readIndex] & (1u << r->bitMask))
            return (r->pos * 512 + r->readIndex) * 8 + int32_t(r->bitMask);
    }
}

} // namespace

// ===================================================================== package

int32_t writeAt(int32_t f, int32_t offset, const void* data, int32_t n)
{
    if (offset < 0 || n < 0)
        return -1;
    if (isTemp(f) && gTempInMemory) {
        size_t end = size_t(offset) + size_t(n);
        if (end <= gTempLimit) {
            gTempBytes.write(size_t(offset), data, size_t(n));
            return n;
        }
        if (!spillTemp())
            return -1;
    }
    if (LoIsHeldHandle(f))
        return LoHeldWrite(f, offset, data, n);
    if (_llseek(f, offset, 0) != offset)
        return -1;
    return int32_t(_lwrite(f, static_cast<const char*>(data), UINT(n)));
}

void storeWord(uint8_t* p, uint32_t w)
{
    p[0] = uint8_t(w);
    p[1] = uint8_t(w >> 8);
    p[2] = uint8_t(w >> 16);
    p[3] = uint8_t(w >> 24);
}

int32_t loCreateEmpty(const char* path)
{
    HFILE h = _lcreat(path, 0);
    if (h == HFILE_ERROR && DeleteFileA(path))
        h = _lcreat(path, 0);
    return h;
}

namespace {

uint32_t gTempFileError = 0;

} // namespace

uint32_t LoTempFileError()
{
    return gTempFileError;
}

int32_t LoInitPkg(const char* /*tempPath*/, int32_t documentCount)
{
    // The list file is private to this process: a fresh, exclusively created name in the
    // program's private folder, whatever name the caller suggests.
    char folder[262];
    DWORD n = GetTempPathA(sizeof folder, folder);
    if (n == 0 || n >= sizeof folder || GetTempFileNameA(folder, "LO", 0, gTempName) == 0) {
        gTempFileError = GetLastError();
        setEngineError("tmp.lo");
        return LO_TEMP_FILE;
    }
    HFILE h = _lopen(gTempName, OF_READWRITE | OF_SHARE_DENY_NONE);
    if (h == HFILE_ERROR) {
        gTempFileError = GetLastError();
        setEngineError(gTempName);
        DeleteFileA(gTempName);
        return LO_TEMP_FILE;
    }
    // Held locked for the run: the next start removes the list files of killed runs, and
    // tells them from a running one's by the lock.
    LockFile(reinterpret_cast<HANDLE>(static_cast<intptr_t>(h)), 0, 0, 0xFFFFFFFF, 0x7FFFFFFF);
    gTemp = h;
    gTempOpen = true;
    gTempEnd = 0;
    gTempBytes.clear();
    gTempInMemory = true;
    if (!gTableMade) {
        std::memset(LoTable, 0, sizeof LoTable);
        gTableMade = true;
    }
    if (documentCount != -1) {
        int32_t size = documentCount > 0 ? (documentCount >> 3) + 1 : 0;
        if (size <= 65000) {
            if (gVect) {
                setEngineError("GlbVect LoInitPkg");
                return LO_EXISTS;
            }
            gVect = size ? static_cast<uint8_t*>(std::calloc(1, size)) : nullptr;
            gVectSize = gVect ? size : 0;
        }
    }
    gOwner = nullptr;
    std::free(gWriteBuffer);
    gWriteBuffer = static_cast<uint32_t*>(std::calloc(1, 8192));
    gWriteIndex = 0;
    gWriteMask = 0x80000000u;
    return 0;
}

static void freeRecord(int32_t i)
{
    LoRecord* r = LoTable[i];
    if (!r)
        return;
    if (ownsHandle(r))
        closeFile(r->file);
    std::free(r->readBuffer);
    std::free(r->blockBuffer);
    std::free(r);
    LoTable[i] = nullptr;
}

int32_t LoResetPkg()
{
    for (int32_t i = 0; i < kLoHandles; ++i)
        freeRecord(i);
    if (gVect)
        std::memset(gVect, 0, gVectSize);
    gCursor = {0, 0};
    gOwner = nullptr;
    // With every list freed and no list named, nothing refers to the temporary file's
    // bytes: it is written again from its start, in memory first.
    if (gTempOpen && LoNamedListCount() == 0) {
        gTempEnd = 0;
        gTempBytes.clear();
        gTempInMemory = true;
    }
    if (gWriteBuffer)
        std::memset(gWriteBuffer, 0, size_t(gWriteIndex + 1) * 4);
    return 0;
}

int32_t LoEndPkg()
{
    std::free(gVect);
    gVect = nullptr;
    gVectSize = 0;
    if (!gTempOpen)
        return LO_NOT_OPEN;
    for (int32_t i = 0; i < kLoHandles; ++i)
        freeRecord(i);
    _lclose(gTemp);
    gTempOpen = false;
    gTemp = 0;
    DeleteFileA(gTempName);
    gTempBytes.release();
    gTempInMemory = false;
    gTempEnd = 0;
    std::free(gWriteBuffer);
    gWriteBuffer = nullptr;
    gWriteIndex = 0;
    gWriteMask = 0;
    gOwner = nullptr;
    LoForgetNames();
    return 0;
}

uint32_t LoSetCodeWidth(uint32_t largest)
{
    int32_t previous = gWidth;
    int32_t bits = 0;
    for (uint32_t n = largest; n; n >>= 1)
        ++bits;
    gWidth = bits + 1 > 32 ? 32 : bits + 1;
    return 1u << (previous - 1);
}

int32_t LoCodeWidth()
{
    return gWidth;
}

const char* LoTempFileName()
{
    return gTempOpen ? gTempName : "";
}

// ===================================================================== records

LoRecord* LoRecordOf(int32_t handle)
{
    if (handle < 0 || handle >= kLoHandles)
        return nullptr;
    return LoTable[handle];
}

int32_t LoAlloc()
{
    for (int32_t i = 0; i < kLoHandles; ++i)
        if (!LoTable[i]) {
            LoTable[i] = static_cast<LoRecord*>(std::calloc(1, sizeof(LoRecord)));
            return LoTable[i] ? i : -1;
        }
    return -1;
}

int32_t LoFreeHandles()
{
    int32_t n = 0;
    for (int32_t i = 0; i < kLoHandles; ++i)
        n += LoTable[i] == nullptr;
    return n;
}

int32_t Lo_KindLevel(int32_t kind)
{
    for (int32_t level : {1, 2, 4, 8})
        if (kind & level)
            return level;
    return 0;
}

void Lo_SetKind(LoRecord* r, int32_t level)
{
    switch (level) {
    case 1:
        r->levels = 15;
        r->posMask = wordMask | sentenceMask | paragraphMask | fieldMask;
        break;
    case 2:
        r->levels = 14;
        r->posMask = sentenceMask | paragraphMask | fieldMask;
        break;
    case 4:
        r->levels = 12;
        r->posMask = paragraphMask | fieldMask;
        break;
    case 8:
        r->levels = 8;
        r->posMask = fieldMask;
        break;
    default:
        r->levels = 0;
        r->posMask = 0;
    }
}

int32_t Lo_Init(LoRecord* r, int32_t flags, const char* path, int32_t kind, int32_t start, int32_t count,
                int32_t weight)
{
    if (!gVect || kind != 0)
        flags &= ~LO_MEMORY;
    if (countsMode) {
        if (kind == 0x80)
            flags |= LO_COUNTS;
        else
            flags &= ~LO_COUNTS;
    }
    std::free(r->readBuffer);
    std::free(r->blockBuffer);
    std::memset(r, 0, sizeof *r);
    r->flags = flags;
    if (countsMode) {
        kind &= ~0x80;
        r->weight = weight > 0 ? weight : 1;
    }
    Lo_SetKind(r, Lo_KindLevel(kind));
    r->doc = -1;
    if (flags & LO_MEMORY) {
        if (gOwner && gOwner != r) {
            if (int32_t code = Lo_SwapOut(gOwner)) {
                std::memset(r, 0, sizeof *r);
                setEngineError("Can't swap vector to disk");
                return code;
            }
        }
        std::memset(gVect, 0, gVectSize);
        gOwner = r;
        return 0;
    }
    r->count = (flags & (LO_OWNFILE | LO_FILE | LO_WRITE)) ? 0 : count;
    r->doc = 0;
    r->pos = 0;
    r->bitWord = 0;
    r->bitMask = 0x80000000u;
    r->offset = 0;
    if (flags & LO_OWNFILE) {
        r->start = r->offset = start;
        std::strncpy(r->path, path ? path : "", sizeof r->path - 1);
        HFILE h;
        if (createAndOpen(r->path, &h) != 0) {
            setEngineError(r->path);
            return LO_CANT_CREATE;
        }
        r->file = h;
    } else {
        r->start = r->offset = gTempEnd;
        r->file = gTempOpen ? gTemp : 0;
    }
    return 0;
}

int32_t LoCreate(int32_t flags, const char* path, int32_t kind, int32_t start, int32_t count, int32_t* handle,
                 int32_t weight)
{
    *handle = LoAlloc();
    if (*handle < 0)
        return LO_NO_HANDLE;
    int32_t code = Lo_Init(LoTable[*handle], flags, path, kind, start, count, weight);
    if (code != 0)
        LoFree(handle);
    return code;
}

int32_t Lo_Open(LoRecord* r)
{
    if (!r)
        return LO_NULL_OPEN;
    if (r->flags & LO_MEMORY)
        return 0;
    if (r->flags & LO_OWNFILE) {
        r->offset = r->start;
        if (r->file)
            return 0;
        const bool saved = (r->flags & ~(LO_BITMAP | LO_COUNTS)) == 6;
        if (HFILE held = LoHeldOpen(r->path, !saved)) {
            r->file = held;
            return 0;
        }
        if (saved) {
            HFILE h = _lopen(r->path, OF_READ | OF_SHARE_DENY_NONE);
            if (h == HFILE_ERROR) {
                setEngineError(r->path);
                return LO_CANT_OPEN;
            }
            _lclose(h);
        } else {
            HFILE h = loCreateEmpty(r->path);
            if (h != HFILE_ERROR)
                _lclose(h);
        }
        HFILE h = _lopen(r->path, OF_READWRITE | OF_SHARE_DENY_NONE);
        if (h == HFILE_ERROR) {
            setEngineError(r->path);
            return LO_CANT_OPEN;
        }
        r->file = h;
        if (_llseek(h, r->start, 0) != r->start) {
            setEngineError(r->path);
            return LO_SEEK;
        }
        return 0;
    }
    r->doc = 0;
    r->pos = 0;
    r->bitWord = 0;
    r->offset = r->start;
    r->bitMask = 0x80000000u;
    if (countsMode) {
        r->occCount = 0;
        if (firstPosMode)
            r->firstPos = 0;
    }
    int32_t base = r->flags & ~LO_BITMAP;
    if (base == LO_FILE) {
        HFILE h = LoHeldOpen(r->path, false);
        if (!h)
            h = _lopen(r->path, OF_READ | OF_SHARE_DENY_NONE);
        if (h == HFILE_ERROR) {
            setEngineError(r->path);
            return LO_CANT_OPEN;
        }
        if (ownsHandle(r))
            closeFile(r->file);
        r->file = h;
    }
    if (countsMode)
        base &= ~LO_COUNTS;
    if (base == (LO_FILE | LO_WRITE))
        r->file = gTemp;
    return 0;
}

int32_t LoOpen(int32_t handle)
{
    return Lo_Open(LoRecordOf(handle));
}

int32_t Lo_Close(LoRecord* r)
{
    if (!r)
        return LO_NULL_CLOSE;
    if (r->flags & LO_MEMORY)
        return 0;
    if (r->readBuffer) {
        std::free(r->readBuffer);
        r->readBuffer = nullptr;
        r->flags &= ~LO_BUFFER;
    }
    if (r->file == 0)
        return LO_NOT_OPEN;
    if (ownsHandle(r))
        closeFile(r->file);
    r->file = 0;
    return 0;
}

int32_t LoClose(int32_t handle)
{
    return Lo_Close(LoRecordOf(handle));
}

int32_t LoFree(int32_t* handle)
{
    LoRecord* r = LoRecordOf(*handle);
    if (!r)
        return LO_NULL;
    if ((r->flags & LO_MEMORY) && gOwner == r) {
        std::memset(gVect, 0, gVectSize);
        gOwner = nullptr;
    }
    // A freed list gives its own file back at once.
    freeRecord(*handle);
    *handle = -1;
    return 0;
}

int32_t LoInMemory(int32_t handle)
{
    LoRecord* r = LoRecordOf(handle);
    return r && (r->flags & LO_MEMORY) ? 1 : 0;
}

int32_t Lo_SwapOut(LoRecord* r)
{
    if (!r)
        return LO_NULL_SWAP;
    if (!(r->flags & LO_MEMORY))
        return LO_NOT_IN_MEMORY;
    return Lo_Save(nullptr, r);
}

// ===================================================================== the vector

int32_t LoVectorSize()
{
    return gVectSize;
}

void LoVectorLoad(const uint8_t* bytes)
{
    if (gVect)
        std::memcpy(gVect, bytes, gVectSize);
}

void LoVectorOrInto(uint8_t* bytes)
{
    for (int32_t i = 0; i < gVectSize; ++i)
        bytes[i] |= gVect[i];
}

int32_t LoVectorCount()
{
    int32_t n = 0, i = 0;
    for (; i + 8 <= gVectSize; i += 8) {
        uint64_t w;
        std::memcpy(&w, gVect + i, 8);
        n += __builtin_popcountll(w);
    }
    for (; i < gVectSize; ++i)
        n += __builtin_popcount(gVect[i]);
    return n;
}

void LoVectorClear()
{
    if (gVect)
        std::memset(gVect, 0, gVectSize);
    gOwner = nullptr;
}

void LoVectorSetOwner(LoRecord* r)
{
    gOwner = r;
}

void LoInvertBytes(uint8_t* bytes, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        bytes[i] = uint8_t(~bytes[i]);
}

int32_t LoFreeBlock(void** block)
{
    if (*block) {
        std::free(*block);
        *block = nullptr;
    }
    return 0;
}

uint8_t* loVector()
{
    return gVect;
}

LoRecord* loVectorOwner()
{
    return gOwner;
}

int32_t loTempHandle()
{
    return gTempOpen ? gTemp : 0;
}

void loSetTempMemoryLimit(size_t bytes)
{
    gTempLimit = bytes;
}

void loAdvanceTempEnd(int32_t bytes)
{
    gTempEnd += bytes;
}

// ===================================================================== writing

int32_t Lo_WriteOcc(LoRecord* r, int32_t doc, int32_t pos)
{
    if (!r) {
        setEngineError("in Lo_WriteOcc");
        return LO_NULL;
    }
    if (!(r->flags & LO_WRITE))
        return LO_NOT_WRITABLE;
    if (r->flags & LO_MEMORY) {
        if (doc != -1) {
            if (doc < 0 || (doc >> 3) >= gVectSize)
                return LO_NOT_WRITABLE;
            uint8_t bit = uint8_t(1u << (doc & 7));
            if (!(gVect[doc >> 3] & bit)) {
                gVect[doc >> 3] |= bit;
                ++r->count;
            }
        }
        r->doc = doc;
        return 0;
    }
    bool counts = isCountsList(r);
    if (doc != -1 && doc == r->doc && r->count > 0) {
        if (counts)
            ++r->occCount;
        if (r->posMask == 0 || ((uint32_t(pos) ^ uint32_t(r->pos)) & r->posMask) == 0)
            return 0;
    }
    if (!(isTemp(r->file) && gTempInMemory) && !LoIsHeldHandle(r->file) &&
        _llseek(r->file, r->offset, 0) != r->offset) {
        setEngineError(r->path);
        return LO_SEEK;
    }
    if (doc != -1 && (doc < 0 || (doc < r->doc && r->count > 0)))
        return LO_NOT_WRITABLE; // documents go in ascending order
    if (doc != -1) {
        RunBits bits(r);
        const bool written = putEntry(r, doc, pos, counts, [&](uint32_t v) { return bits.put(v); });
        return bits.flush() && written ? 0 : LO_SEEK;
    }
    // The last count, once a list: field by field.
    auto field = [&](uint32_t v) {
        const int32_t n = Lo_WriteBits(r, v & widthMask(), gWidth);
        if (n < 0)
            return false;
        advanceEnd(r, n);
        return true;
    };
    if (counts && r->count > 0 && r->occCount > 0) {
        if (!field(uint32_t(r->occCount) * uint32_t(r->weight)) ||
            (firstPosMode && !field(uint32_t(r->firstPos))))
            return LO_SEEK;
        r->occCount = 0;
    }
    int32_t n = Lo_FlushBits(r);
    if (n < 0)
        return LO_SEEK;
    advanceEnd(r, n);
    r->doc = -1;
    return 0;
}

namespace {

// The end of the entries from i on that stay in doc and, with a mask, in the unit of pos:
// eight at a time while they do (a frequent word's documents hold dozens of occurrences),
// then one by one.
int32_t runEnd(const int32_t* docs, const int32_t* positions, int32_t i, int32_t n, int32_t doc, uint32_t pos,
               uint32_t mask)
{
    int32_t same = i;
    if (mask == 0) {
        for (; n - same >= 8; same += 8) {
            uint32_t differ = 0;
            for (int32_t k = 0; k < 8; ++k)
                differ |= uint32_t(docs[same + k] ^ doc);
            if (differ)
                break;
        }
        while (same < n && docs[same] == doc)
            ++same;
        return same;
    }
    for (; n - same >= 8; same += 8) {
        uint32_t differ = 0;
        for (int32_t k = 0; k < 8; ++k)
            differ |= uint32_t(docs[same + k] ^ doc) | ((uint32_t(positions[same + k]) ^ pos) & mask);
        if (differ)
            break;
    }
    while (same < n && docs[same] == doc && ((uint32_t(positions[same]) ^ pos) & mask) == 0)
        ++same;
    return same;
}

} // namespace

int32_t Lo_WriteRun(LoRecord* r, const int32_t* docs, const int32_t* positions, int32_t n, bool buffered)
{
    if (r && (r->flags & LO_MEMORY) && (r->flags & LO_WRITE)) {
        // Straight into the vector; repeats of one document (its positions) cost nothing.
        int32_t last = r->doc, added = 0, code = 0;
        for (int32_t i = 0; i < n; ++i) {
            int32_t doc = docs[i];
            if (doc == last)
                continue;
            if (doc < 0 || (doc >> 3) >= gVectSize) {
                code = doc == -1 ? 0 : LO_NOT_WRITABLE;
                if (code)
                    break;
                last = doc;
                continue;
            }
            uint8_t bit = uint8_t(1u << (doc & 7));
            uint8_t old = gVect[doc >> 3];
            gVect[doc >> 3] = uint8_t(old | bit);
            added += (old & bit) == 0;
            last = doc;
        }
        r->count += added;
        r->doc = last;
        return code;
    }
    if (!buffered && r && (r->flags & LO_WRITE)) {
        // A further occurrence of the document just written, in the same unit, only adds to
        // its count: a frequent word's read gives a million of them, each a call otherwise.
        const bool counts = isCountsList(r);
        RunBits bits(r);
        auto put = [&](uint32_t v) { return bits.put(v); };
        for (int32_t i = 0; i < n; ++i) {
            if (r->count > 0 && r->doc != -1) {
                const int32_t same = runEnd(docs, positions, i, n, r->doc, uint32_t(r->pos), r->posMask);
                if (counts)
                    r->occCount += same - i;
                i = same;
                if (i == n)
                    break;
            }
            // A further document is written here; the end, a unit of the same document and
            // what the writer refuses are the writer's.
            const int32_t doc = docs[i];
            if (doc >= 0 && (r->count == 0 || doc > r->doc)) {
                if (!putEntry(r, doc, positions[i], counts, put))
                    return LO_SEEK;
                continue;
            }
            if (!bits.flush())
                return LO_SEEK;
            if (int32_t code = Lo_WriteOcc(r, doc, positions[i]))
                return code;
            bits.resume();
        }
        return bits.flush() ? 0 : LO_SEEK;
    }
    for (int32_t i = 0; i < n; ++i) {
        int32_t code =
            buffered ? Lo_WriteOccBuffered(r, docs[i], positions[i]) : Lo_WriteOcc(r, docs[i], positions[i]);
        if (code)
            return code;
    }
    return 0;
}

bool Lo_CountsDocuments(const LoRecord* r)
{
    return r && (r->flags & LO_WRITE) && !(r->flags & LO_MEMORY) && isCountsList(r) && r->posMask == 0;
}

int32_t Lo_WriteCounts(LoRecord* r, const int32_t* docs, const int32_t* counts, const int32_t* firsts,
                       int32_t n)
{
    RunBits bits(r);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t doc = docs[i];
        if (r->count > 0 && r->doc != -1 && doc == r->doc) {
            r->occCount += counts[i];
            continue;
        }
        if (doc >= 0 && (r->count == 0 || doc > r->doc)) {
            if (!putEntry(r, doc, firsts[i], true, bits))
                return LO_SEEK;
            r->occCount += counts[i] - 1;
            continue;
        }
        // The end, or what the writer refuses: an occurrence at a time, as it is given.
        if (!bits.flush())
            return LO_SEEK;
        for (int32_t k = 0; k < counts[i]; ++k)
            if (int32_t code = Lo_WriteOcc(r, doc, firsts[i]))
                return code;
        bits.resume();
    }
    return bits.flush() ? 0 : LO_SEEK;
}

int32_t LoWriteOcc(int32_t handle, int32_t doc, int32_t pos)
{
    return Lo_WriteOcc(LoRecordOf(handle), doc, pos);
}

bool LoWriteBufferExists()
{
    return gWriteBuffer != nullptr;
}

void LoResetWriteBuffer()
{
    gWriteMask = 0x80000000u;
}

int32_t Lo_WriteOccBuffered(LoRecord* r, int32_t doc, int32_t pos)
{
    if (!r) {
        setEngineError("in Lo_WriteOcc");
        return LO_NULL;
    }
    if (!(r->flags & LO_WRITE))
        return LO_NOT_WRITABLE;
    if (!gWriteBuffer || (r->flags & LO_MEMORY))
        return Lo_WriteOcc(r, doc, pos);
    if (doc != -1 && doc == r->doc && r->count > 0 &&
        (r->posMask == 0 || ((uint32_t(pos) ^ uint32_t(r->pos)) & r->posMask) == 0))
        return 0;
    if (doc == -1) {
        int32_t n = LoBufFlush(r->file, r->offset);
        if (n < 0)
            return LO_SEEK;
        advanceEnd(r, n);
        r->doc = -1;
        return 0;
    }
    if (doc < 0 || (doc < r->doc && r->count > 0))
        return LO_NOT_WRITABLE;
    int32_t previous = r->count > 0 ? r->doc : 0;
    int32_t n = LoBufWriteBits(r->file, r->offset, uint32_t(doc - previous) & widthMask(), gWidth);
    if (n < 0)
        return LO_SEEK;
    advanceEnd(r, n);
    if (doc != r->doc || r->count == 0)
        r->pos = 0;
    n = LoBufWriteBits(r->file, r->offset, (uint32_t(pos) - uint32_t(r->pos)) & widthMask(), gWidth);
    if (n < 0)
        return LO_SEEK;
    advanceEnd(r, n);
    r->doc = doc;
    r->pos = pos;
    ++r->count;
    return 0;
}

int32_t LoWriteOccBuffered(int32_t handle, int32_t doc, int32_t pos)
{
    return Lo_WriteOccBuffered(LoRecordOf(handle), doc, pos);
}

// ===================================================================== reading

int32_t Lo_FirstOcc(LoRecord* r)
{
    if (!r) {
        setEngineError("in Lo_FirstOcc");
        return LO_NULL;
    }
    r->bitMask = 0;
    r->readError = 0;
    if (r->flags & LO_MEMORY) {
        gCursor = {0, -1};
        if (!gVect) {
            r->doc = -1;
            return 0;
        }
        // The cursor stands before bit 0 of byte 0.
        r->doc = (gVect[0] & 1) ? (gCursor.bit = 0, 0) : LoVectorNext();
        return 0;
    }
    if (isBitmap(r)) {
        r->bitMask = 8;
        if (!r->blockBuffer) {
            r->blockBuffer = static_cast<uint8_t*>(std::calloc(1, 512));
            if (!r->blockBuffer)
                return LO_NO_MEMORY;
        }
        r->readIndex = 512;
        r->pos = -1;
        r->doc = LoBlockNext(r);
        return r->readError ? LO_DAMAGED : 0;
    }
    r->readIndex = 0;
    r->pos = 0;
    r->doc = 0;
    r->offset = r->start;
    if (r->count <= 0) {
        r->doc = -1;
        return 0;
    }
    // Not zeroed: a word is read only once a fetch has filled it (wordsValid).
    if (!r->readBuffer)
        r->readBuffer = static_cast<uint32_t*>(std::malloc(4096));
    if (r->readBuffer) {
        r->flags |= LO_BUFFER;
        r->wordIndex = 1023;
        r->wordsValid = 1024;
    } else {
        r->wordsValid = 0;
    }
    // Prime the first word as the reader's eager advance would have.
    r->bitMask = 0x80000000u;
    fetchWords(r);
    r->doc = 0;
    return Lo_NextOcc(r);
}

int32_t Lo_NextOcc(LoRecord* r)
{
    if (!r) {
        setEngineError("in Lo_NextOcc");
        return LO_NULL;
    }
    if (r->flags & LO_MEMORY) {
        r->doc = gVect ? LoVectorNext() : -1;
        return 0;
    }
    if (isBitmap(r)) {
        if (!r->blockBuffer)
            return LO_NULL;
        r->doc = LoBlockNext(r);
        return r->readError ? LO_DAMAGED : 0;
    }
    int32_t d0 = r->doc, p0 = r->pos;
    const uint32_t wmask = widthMask();
    for (;;) {
        if (r->readIndex >= r->count) {
            std::free(r->readBuffer);
            r->readBuffer = nullptr;
            r->flags &= ~LO_BUFFER;
            r->bitWord = 0;
            r->doc = -1;
            r->pos = 0;
            return 0;
        }
        bool first = r->readIndex == 0;
        ++r->readIndex;
        uint32_t delta = Lo_ReadBitsBuffered(r, gWidth);
        if (isCountsList(r) && r->levels == 0) {
            r->occCount = int32_t(Lo_ReadBitsBuffered(r, gWidth));
            if (firstPosMode)
                r->firstPos = int32_t(Lo_ReadBitsBuffered(r, gWidth));
        }
        if (r->levels != 0) {
            if (delta != 0 || first)
                r->pos = 0;
            uint32_t p = Lo_ReadBitsBuffered(r, gWidth);
            r->pos = int32_t((uint32_t(r->pos) + p) & wmask);
        }
        int64_t doc = int64_t(first ? 0 : r->doc) + delta;
        if (r->readError || doc > INT32_MAX) {
            r->doc = -1;
            return LO_DAMAGED;
        }
        r->doc = int32_t(doc);
        if (r->doc != d0 || first ||
            (r->posMask != 0 && ((uint32_t(r->pos) ^ uint32_t(p0)) & r->posMask) != 0))
            return 0;
    }
}

namespace {

bool isCodedCountsList(const LoRecord* r)
{
    return !(r->flags & LO_MEMORY) && !isBitmap(r) && isCountsList(r) && r->levels == 0 && r->readBuffer &&
           r->bitMask != 0 && gWidth >= 1 && gWidth <= 32;
}

// A counts list's entries (a document's step, its count and, with first positions, its
// first position) read straight from the read buffer while all the fields of the next lie
// in it, with the word after; answers how many went out. The record is left as as many
// calls of Lo_NextOcc leave it; what they would do otherwise (the buffer's end, the list's
// end, a document past the largest) is left to them.
int32_t countsRun(LoRecord* r, int32_t* docs, int32_t* thirds, int32_t* fourths, int32_t capacity)
{
    const int32_t width = gWidth;
    const int32_t fields = firstPosMode ? 3 : 2;
    const uint32_t* words = r->readBuffer;
    const int32_t end = std::min(r->wordsValid, 1024) - fields;
    const int32_t count = r->count;
    int32_t index = r->wordIndex, used = __builtin_clz(r->bitMask), readIndex = r->readIndex;
    int32_t doc = r->doc, occurrences = r->occCount, firstPos = r->firstPos, n = 0;
    auto field = [&]() {
        const uint64_t pair = uint64_t(words[index]) << 32 | words[index + 1];
        const uint32_t v = uint32_t((pair << used) >> (64 - width));
        const int32_t after = used + width;
        index += after >> 5;
        used = after & 31;
        return v;
    };
    while (n < capacity && readIndex < count && index < end) {
        const int32_t atIndex = index, atUsed = used;
        const bool first = readIndex == 0;
        const uint32_t delta = field();
        const int32_t counted = int32_t(field());
        const int32_t firstAt = fields == 3 ? int32_t(field()) : firstPos;
        const int64_t next = int64_t(first ? 0 : doc) + delta;
        if (next > INT32_MAX) {
            index = atIndex; // the damage is reported by the single read
            used = atUsed;
            break;
        }
        ++readIndex;
        doc = int32_t(next);
        occurrences = counted;
        firstPos = firstAt;
        if (delta == 0 && !first)
            continue; // one document twice: the single reads give it once
        docs[n] = doc;
        if (thirds)
            thirds[n] = occurrences;
        if (fourths)
            fourths[n] = fields == 3 ? firstPos : 0;
        ++n;
    }
    r->wordIndex = index;
    r->bitMask = 0x80000000u >> used;
    r->readIndex = readIndex;
    r->doc = doc;
    r->occCount = occurrences;
    r->firstPos = firstPos;
    return n;
}

} // namespace

static void entryOut(LoRecord* r, int32_t* doc, int32_t* third, int32_t* fourth)
{
    if (doc)
        *doc = r->doc;
    if (isCountsList(r)) {
        if (third)
            *third = r->occCount;
        if (fourth && firstPosMode)
            *fourth = r->firstPos;
    } else if (third) {
        *third = r->pos;
    }
}

int32_t LoFirst(int32_t handle, int32_t* count, int32_t* doc, int32_t* third, int32_t* fourth)
{
    LoRecord* r = LoRecordOf(handle);
    if (!r) {
        setEngineError("in LoFirst");
        return LO_NULL;
    }
    int32_t code = Lo_FirstOcc(r);
    if (count)
        *count = r->count;
    entryOut(r, doc, third, fourth);
    return code;
}

int32_t LoNext(int32_t handle, int32_t* doc, int32_t* third, int32_t* fourth)
{
    LoRecord* r = LoRecordOf(handle);
    if (!r) {
        setEngineError("in LoNext");
        return LO_NULL;
    }
    int32_t code = Lo_NextOcc(r);
    entryOut(r, doc, third, fourth);
    return code;
}

int32_t LoNextRun(int32_t handle, int32_t* docs, int32_t* thirds, int32_t* fourths, int32_t capacity,
                  int32_t* code)
{
    *code = 0;
    LoRecord* r = LoRecordOf(handle);
    if (!r) {
        setEngineError("in LoNext");
        *code = LO_NULL;
        return 0;
    }
    return Lo_NextRun(r, docs, thirds, fourths, capacity, code);
}

int32_t Lo_NextRun(LoRecord* r, int32_t* docs, int32_t* thirds, int32_t* fourths, int32_t capacity,
                   int32_t* code)
{
    *code = 0;
    int32_t n = 0;
    while (n < capacity) {
        if (isCodedCountsList(r)) {
            n += countsRun(r, docs + n, thirds ? thirds + n : nullptr, fourths ? fourths + n : nullptr,
                           capacity - n);
            if (n == capacity)
                break;
        }
        if ((*code = Lo_NextOcc(r)) != 0 || r->doc == -1)
            break;
        if (fourths)
            fourths[n] = 0;
        entryOut(r, docs + n, thirds ? thirds + n : nullptr, fourths ? fourths + n : nullptr);
        ++n;
    }
    return n;
}
