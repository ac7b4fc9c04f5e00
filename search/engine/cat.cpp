#include "search/engine/cat.h"

#include "base/files/jqfile.h"
#include "search/engine/engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace {

constexpr int32_t kSubBlockBits = kCatSubBlockSize * 8;

bool widthsValid(uint8_t wide, uint8_t narrow, uint8_t startBits)
{
    return wide >= 1 && wide <= 31 && narrow >= 1 && narrow <= 31 && startBits >= 1 && startBits <= 31;
}

uint16_t entriesFor(uint8_t wide, uint8_t narrow, uint8_t startBits)
{
    return static_cast<uint16_t>((4096 - startBits) / (((wide + narrow) >> 1) + 1));
}

uint8_t* subBlockBase(const Catalogue* cat)
{
    return cat->buffer + cat->subBlock * kCatSubBlockSize;
}

// Bits used of the current sub-block.
int32_t bitOffset(const Catalogue* cat)
{
    // The mask holds one bit; any other stands past the byte, as a walk from 0x80 finds.
    const uint32_t mask = cat->bitMask;
    const int32_t bit = mask != 0 && (mask & (mask - 1)) == 0 ? __builtin_clz(mask) - 24 : 8;
    return cat->bytePos * 8 + bit;
}

// The cursor at a bit of the current sub-block.
void cursorToBit(Catalogue* cat, int32_t bit)
{
    cat->bytePos = static_cast<int16_t>(bit >> 3);
    cat->bitMask = static_cast<uint8_t>(0x80 >> (bit & 7));
}

void cursorToSubBlockStart(Catalogue* cat)
{
    cat->bytePos = 0;
    cat->bitMask = 0x80;
}

void advance(Catalogue* cat)
{
    cat->bitMask >>= 1;
    if (!cat->bitMask) {
        ++cat->bytePos;
        cat->bitMask = 0x80;
    }
}

// The caller has checked that the value fits the sub-block.
void putBits(Catalogue* cat, uint32_t value, int32_t width)
{
    uint8_t* base = subBlockBase(cat);
    for (int32_t i = width - 1; i >= 0; --i) {
        if ((value >> i) & 1)
            base[cat->bytePos] |= cat->bitMask;
        else
            base[cat->bytePos] &= static_cast<uint8_t>(~cat->bitMask);
        advance(cat);
    }
}

// False when the value would run past the sub-block: a damaged catalogue.
bool getBits(Catalogue* cat, int32_t width, uint32_t* out)
{
    const int32_t from = bitOffset(cat);
    if (from + width > kSubBlockBits)
        return false;
    const uint8_t* base = subBlockBase(cat);
    if (from - cat->bytePos * 8 < 8 && width > 0 && width <= 32) {
        // Eight bytes at a time where the sub-block has them, else a byte's worth at a time:
        // every entry of a list's keys is decoded on its way.
        int32_t bit = from;
        if ((bit >> 3) + 8 <= kCatSubBlockSize) {
            uint64_t word = 0;
            std::memcpy(&word, base + (bit >> 3), sizeof word);
            word = __builtin_bswap64(word);
            *out = static_cast<uint32_t>((word << (bit & 7)) >> (64 - width));
            cursorToBit(cat, bit + width);
            return true;
        }
        uint32_t value = 0;
        for (int32_t left = width; left > 0;) {
            const int32_t room = 8 - (bit & 7);
            const int32_t take = left < room ? left : room;
            value = (value << take) |
                    ((static_cast<uint32_t>(base[bit >> 3]) >> (room - take)) & ((1u << take) - 1));
            bit += take;
            left -= take;
        }
        cursorToBit(cat, bit);
        *out = value;
        return true;
    }
    // A mask of more than one bit (a damaged cursor) reads as the walk always read it.
    uint32_t value = 0;
    for (int32_t i = 0; i < width; ++i) {
        value = (value << 1) | ((base[cat->bytePos] & cat->bitMask) ? 1u : 0u);
        advance(cat);
    }
    *out = value;
    return true;
}

// Reads the value that ends at the cursor, moving the cursor back over it.
bool getBitsBack(Catalogue* cat, int32_t width, uint32_t* out)
{
    if (bitOffset(cat) < width)
        return false;
    const uint8_t* base = subBlockBase(cat);
    uint32_t value = 0;
    for (int32_t i = 0; i < width; ++i) {
        cat->bitMask = static_cast<uint8_t>(cat->bitMask << 1);
        if (!cat->bitMask) {
            --cat->bytePos;
            cat->bitMask = 1;
        }
        if (base[cat->bytePos] & cat->bitMask)
            value |= 1u << i;
    }
    *out = value;
    return true;
}

// The selector, the sign and the difference of the entry at a bit of the current
// sub-block, from one load where the sub-block holds them whole; false where it does not,
// which a read bit by bit sees.
bool entryAt(const Catalogue* cat, int32_t bit, uint32_t* sign, uint32_t* magnitude, int32_t* next)
{
    if ((bit >> 3) + 8 > kCatSubBlockSize)
        return false;
    uint64_t word = 0;
    std::memcpy(&word, subBlockBase(cat) + (bit >> 3), sizeof word);
    word = __builtin_bswap64(word) << (bit & 7);
    int32_t used = 0;
    int32_t wide = cat->wideBits;
    if (cat->wideBits != cat->narrowBits) {
        wide = (word >> 63) ? cat->wideBits : cat->narrowBits;
        word <<= 1;
        used = 1;
    }
    if (bit + used + 1 + wide > kSubBlockBits)
        return false;
    *sign = static_cast<uint32_t>(word >> 63);
    *magnitude = static_cast<uint32_t>((word << 1) >> (64 - wide));
    *next = bit + used + 1 + wide;
    return true;
}

bool readEntry(Catalogue* cat, uint32_t* sign, uint32_t* magnitude)
{
    int32_t next = 0;
    if (entryAt(cat, bitOffset(cat), sign, magnitude, &next)) {
        cursorToBit(cat, next);
        return true;
    }
    int32_t width = cat->wideBits;
    if (cat->wideBits != cat->narrowBits) {
        uint32_t selector;
        if (!getBits(cat, 1, &selector))
            return false;
        width = selector ? cat->wideBits : cat->narrowBits;
    }
    return getBits(cat, 1, sign) && getBits(cat, width, magnitude);
}

bool startSubBlock(Catalogue* cat)
{
    cursorToSubBlockStart(cat);
    uint32_t start, sign, magnitude;
    if (!getBits(cat, cat->startBits, &start) || !readEntry(cat, &sign, &magnitude))
        return false;
    // A range that ends beyond 31 bits is no entry: no offset reaches its bytes.
    if (static_cast<int64_t>(start) + magnitude > INT32_MAX)
        return false;
    cat->start = static_cast<int32_t>(start);
    cat->length = static_cast<int32_t>(magnitude);
    cat->entryIndex = 1;
    return true;
}

// The entry after one of this start and length, which follows it and differs in length by
// the signed difference; false when that makes no entry (a damaged catalogue).
bool stepForward(int64_t& start, int64_t& length, uint32_t sign, uint32_t magnitude)
{
    const int64_t nextStart = start + length;
    const int64_t nextLength = sign ? length + magnitude : length - magnitude;
    // Either, or the range's end, beyond 31 bits, or a length below zero, is no entry (the
    // start is never below).
    if (((nextStart | nextLength | (nextStart + nextLength)) >> 31) != 0)
        return false;
    start = nextStart;
    length = nextLength;
    return true;
}

bool decodeForward(Catalogue* cat)
{
    uint32_t sign, magnitude;
    if (!readEntry(cat, &sign, &magnitude))
        return false;
    ++cat->entryIndex;
    int64_t start = cat->start, length = cat->length;
    if (!stepForward(start, length, sign, magnitude))
        return false;
    cat->start = static_cast<int32_t>(start);
    cat->length = static_cast<int32_t>(length);
    return true;
}

// Up to `limit` entries after the cursor in its sub-block, with the cursor held in locals
// (a list's keys decode every entry of long runs); stops short where the sub-block's last
// bytes leave no whole word to read, which decodeForward reads. A damaged entry stops the
// run before it. Without kKeep the entries are passed, not given out (a jump ahead).
template <bool kKeep>
int32_t decodeRunForward(Catalogue* cat, int32_t limit, int32_t* starts, int32_t* lengths, bool* damaged)
{
    // The catalogue's fields are read once: the stores to the arrays could reach them, so
    // read through the pointer they were loaded again at every entry.
    const uint8_t* const base = subBlockBase(cat);
    const int32_t wideBits = cat->wideBits, narrowBits = cat->narrowBits;
    const bool selector = wideBits != narrowBits;
    // The last bit from which a load of 8 bytes stays inside the sub-block; an entry read
    // from it (33 bits at most) ends inside it too.
    constexpr int32_t kLastLoad = (kCatSubBlockSize - 8) * 8 + 7;
    static_assert(kLastLoad + 33 <= kSubBlockBits);
    int32_t bit = bitOffset(cat);
    int64_t start = cat->start, length = cat->length;
    int32_t done = 0;
    // One loop for each form of entry, the selector's bit known in it.
    auto run = [&](auto withSelector) {
        constexpr int32_t kSelector = decltype(withSelector)::value;
        while (done < limit && bit <= kLastLoad) {
            uint64_t word = 0;
            std::memcpy(&word, base + (bit >> 3), sizeof word);
            word = __builtin_bswap64(word) << (bit & 7);
            const int32_t wide = kSelector && !(word >> 63) ? narrowBits : wideBits;
            word <<= kSelector;
            const uint32_t magnitude = static_cast<uint32_t>((word << 1) >> (64 - wide));
            if (!stepForward(start, length, static_cast<uint32_t>(word >> 63), magnitude)) {
                *damaged = true;
                break;
            }
            bit += kSelector + 1 + wide;
            if constexpr (kKeep) {
                starts[done] = static_cast<int32_t>(start);
                lengths[done] = static_cast<int32_t>(length);
            }
            ++done;
        }
    };
    if (selector)
        run(std::integral_constant<int32_t, 1>());
    else
        run(std::integral_constant<int32_t, 0>());
    cat->start = static_cast<int32_t>(start);
    cat->length = static_cast<int32_t>(length);
    cat->entryIndex += done;
    cursorToBit(cat, bit);
    return done;
}

bool decodeBackward(Catalogue* cat)
{
    uint32_t sign, magnitude;
    if (!getBitsBack(cat, cat->wideBits, &magnitude) || !getBitsBack(cat, 1, &sign))
        return false;
    --cat->entryIndex;
    int64_t length = static_cast<int64_t>(cat->length) -
                     (sign ? static_cast<int64_t>(magnitude) : -static_cast<int64_t>(magnitude));
    int64_t start = static_cast<int64_t>(cat->start) - length;
    if (start < 0 || length < 0 || length > INT32_MAX)
        return false;
    cat->start = static_cast<int32_t>(start);
    cat->length = static_cast<int32_t>(length);
    return true;
}

// Byte offset of a file block, or -1 when it lies beyond what a 32-bit offset reaches.
int32_t blockOffset(int32_t block)
{
    int64_t offset = static_cast<int64_t>(block) * kCatBlockSize;
    return block < 0 || offset > INT32_MAX - kCatBlockSize ? -1 : static_cast<int32_t>(offset);
}

bool writeBlock(Catalogue* cat, int32_t block)
{
    int32_t offset = blockOffset(block + 1);
    return offset >= 0 && cat->file->fOps->seek(cat->file, offset, 0) >= 0 &&
           cat->file->fOps->write(cat->file, cat->buffer, kCatBlockSize) == kCatBlockSize;
}

bool readBlock(Catalogue* cat, int32_t block, uint8_t* into)
{
    int32_t offset = blockOffset(block);
    return offset >= 0 && cat->file->fOps->seek(cat->file, offset, 0) >= 0 &&
           cat->file->fOps->read(cat->file, into, kCatBlockSize) == kCatBlockSize;
}

// An append interrupted before its close leaves entries beyond the count in the file:
// they are dropped, so that the next entries are written on clear bits.
void clearAfterCursor(Catalogue* cat)
{
    uint8_t* p = subBlockBase(cat) + cat->bytePos;
    *p &= static_cast<uint8_t>(~((cat->bitMask << 1) - 1));
    std::memset(p + 1, 0, static_cast<size_t>(cat->buffer + kCatBlockSize - (p + 1)));
}

bool writing(const Catalogue* cat)
{
    return cat->mode == CAT_MODE_CREATED || cat->mode == CAT_MODE_APPEND;
}

void releaseAll(Catalogue* cat)
{
    if (cat->file)
        JQF_ReleaseFile(cat->file);
    std::free(cat->buffer);
    std::free(cat->keptLengths);
    std::memset(cat, 0, sizeof *cat);
}

uint32_t catReadU32(const uint8_t* p)
{
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Opens the file and makes the block buffer; on failure the record is left closed.
int32_t openWithBuffer(Catalogue* cat, const JQF_FileSpec* spec, const char* mode)
{
    cat->file = spec ? JQF_Open(spec, mode) : nullptr;
    if (!cat->file) {
        // The path may be longer than the error text: it is cut there, not copied whole.
        setEngineError(spec ? spec->fPath.fPath : nullptr);
        return CAT_CANT_OPEN;
    }
    cat->buffer = static_cast<uint8_t*>(std::calloc(1, kCatBlockSize));
    if (!cat->buffer) {
        releaseAll(cat);
        setEngineError("BLKSIZE");
        return CAT_NO_MEMORY;
    }
    return 0;
}

} // namespace

int32_t catOpenRead(Catalogue* cat, const JQF_FileSpec* spec, const char* mode)
{
    if (!cat)
        return CAT_CANT_OPEN;
    std::memset(cat, 0, sizeof *cat);
    if (int32_t c = openWithBuffer(cat, spec, mode ? mode : "rb"))
        return c;
    if (!readBlock(cat, 0, cat->buffer)) {
        releaseAll(cat);
        setEngineError("READ");
        return CAT_READ;
    }
    const uint8_t* h = cat->buffer;
    cat->wideBits = h[0];
    cat->narrowBits = h[1];
    cat->startBits = h[2];
    cat->entriesPerSubBlock = static_cast<uint16_t>(h[3] | (h[4] << 8));
    cat->docCount = catReadU32(h + 5);
    // Every entry takes at least two bits after the start value.
    if (!widthsValid(cat->wideBits, cat->narrowBits, cat->startBits) || cat->entriesPerSubBlock == 0 ||
        cat->entriesPerSubBlock > (kSubBlockBits - cat->startBits) / 2) {
        releaseAll(cat);
        setEngineError("HEADER");
        return CAT_DAMAGED;
    }
    if (!readBlock(cat, 1, cat->buffer)) {
        releaseAll(cat);
        setEngineError("READ");
        return CAT_READ;
    }
    cat->block = 0;
    cat->subBlock = 0;
    if (!startSubBlock(cat)) {
        releaseAll(cat);
        setEngineError("HEADER");
        return CAT_DAMAGED;
    }
    cat->mode = CAT_MODE_READ;
    return 0;
}

int32_t catCreate(Catalogue* cat, const JQF_FileSpec* spec, uint8_t wideBits, uint8_t narrowBits,
                  uint8_t startBits, int32_t firstStart)
{
    if (!cat)
        return CAT_CANT_OPEN;
    std::memset(cat, 0, sizeof *cat);
    if (!widthsValid(wideBits, narrowBits, startBits) || firstStart < 0 ||
        (static_cast<int64_t>(firstStart) >> startBits) != 0) {
        setEngineError("WIDTH");
        return CAT_TOO_WIDE;
    }
    if (int32_t c = openWithBuffer(cat, spec, "wb"))
        return c;
    cat->wideBits = wideBits;
    cat->narrowBits = narrowBits;
    cat->startBits = startBits;
    cat->entriesPerSubBlock = entriesFor(wideBits, narrowBits, startBits);
    cat->mode = CAT_MODE_CREATED;
    uint8_t* h = cat->buffer;
    h[0] = wideBits;
    h[1] = narrowBits;
    h[2] = startBits;
    h[3] = static_cast<uint8_t>(cat->entriesPerSubBlock);
    h[4] = static_cast<uint8_t>(cat->entriesPerSubBlock >> 8);
    if (cat->file->fOps->write(cat->file, cat->buffer, kCatBlockSize) != kCatBlockSize) {
        releaseAll(cat);
        setEngineError("FWRITE");
        return CAT_WRITE;
    }
    std::memset(cat->buffer, 0, kCatBlockSize);
    cat->block = 0;
    cat->subBlock = 0;
    cursorToSubBlockStart(cat);
    cat->entryIndex = 0;
    cat->start = firstStart;
    cat->length = 0;
    putBits(cat, static_cast<uint32_t>(firstStart), startBits);
    return 0;
}

int32_t catOpenAppend(Catalogue* cat, const JQF_FileSpec* spec)
{
    int32_t code = catOpenRead(cat, spec, "rb+");
    if (code != 0)
        return CAT_CANT_OPEN;
    cat->mode = CAT_MODE_APPEND;
    if (cat->docCount == 0) {
        // Nothing to decode: the writer continues after the start value of sub-block 0.
        cursorToSubBlockStart(cat);
        uint32_t start;
        getBits(cat, cat->startBits, &start);
        cat->entryIndex = 0;
        cat->length = 0;
        clearAfterCursor(cat);
        return 0;
    }
    int32_t s, l;
    code = catGetEntry(cat, static_cast<int32_t>(cat->docCount) - 1, &s, &l);
    if (code != 0) {
        releaseAll(cat);
        return CAT_CANT_OPEN;
    }
    clearAfterCursor(cat);
    return 0;
}

int32_t catGetEntry(Catalogue* cat, int32_t k, int32_t* start, int32_t* length)
{
    if (!cat || !cat->file || !cat->buffer || k < 0) {
        setEngineError("READ");
        return CAT_READ;
    }
    if (static_cast<uint32_t>(k) + 1 > cat->docCount) {
        char text[260];
        const char* path = cat->file->fSpec.fPath.fPath;
        std::snprintf(text, sizeof text, "Number of doc is too high :%s", path ? path : "");
        setEngineError(text);
        return CAT_TOO_HIGH;
    }
    int32_t perBlock = 4 * cat->entriesPerSubBlock;
    int32_t b = k / perBlock;
    if (b != cat->block) {
        // Entries appended since the last block write live only in the buffer: write them
        // before the buffer is replaced.
        if (writing(cat) && !writeBlock(cat, cat->block)) {
            setEngineError("FWRITE");
            return CAT_WRITE;
        }
        if (!readBlock(cat, b + 1, cat->buffer)) {
            // Nothing half-read is ever decoded: the buffer holds no block now.
            std::memset(cat->buffer, 0, kCatBlockSize);
            cat->block = -1;
            setEngineError("READ");
            return CAT_READ;
        }
        cat->subBlock = -1;
        cat->entryIndex = -1;
        cat->block = b;
    }
    int16_t s = static_cast<int16_t>((k - b * perBlock) / cat->entriesPerSubBlock);
    if (s != cat->subBlock) {
        cat->subBlock = s;
        if (!startSubBlock(cat)) {
            cat->subBlock = -1;
            setEngineError("DECODE");
            return CAT_DAMAGED;
        }
    }
    int32_t n = (k + 1 - cat->entryIndex) - (b * 4 + s) * cat->entriesPerSubBlock;
    bool ok = true;
    if (n < 0 && cat->wideBits != cat->narrowBits) {
        // Variable-width entries cannot be read backwards: decode again from the start.
        int32_t target = cat->entryIndex + n;
        ok = startSubBlock(cat);
        while (ok && cat->entryIndex < target)
            ok = decodeForward(cat);
    } else {
        if (n > 1 && !writing(cat)) {
            // A jump ahead in the sub-block passes its entries in one run (a sorted list's
            // documents lie a few entries apart); its last bytes are read one by one.
            bool damaged = false;
            n -= decodeRunForward<false>(cat, n, nullptr, nullptr, &damaged);
            ok = !damaged;
        }
        for (; ok && n > 0; --n)
            ok = decodeForward(cat);
        for (; ok && n < 0; ++n)
            ok = decodeBackward(cat);
    }
    if (!ok) {
        cat->subBlock = -1;
        setEngineError("DECODE");
        return CAT_DAMAGED;
    }
    if (start)
        *start = cat->start;
    if (length)
        *length = cat->length;
    return 0;
}

int32_t catGetEntries(Catalogue* cat, int32_t k, int32_t count, int32_t* starts, int32_t* lengths)
{
    int32_t done = 0;
    while (done < count) {
        // The first entry, and the first of each sub-block, looked up as one entry is.
        if (catGetEntry(cat, k + done, &starts[done], &lengths[done]) != 0)
            return done;
        ++done;
        if (writing(cat))
            continue;
        // Those after it in its sub-block decode one from the other.
        while (done < count && cat->entryIndex < cat->entriesPerSubBlock &&
               static_cast<uint32_t>(k + done) < cat->docCount) {
            const int32_t limit =
                std::min({count - done, cat->entriesPerSubBlock - cat->entryIndex,
                          static_cast<int32_t>(cat->docCount - static_cast<uint32_t>(k + done))});
            bool damaged = false;
            const int32_t run = decodeRunForward<true>(cat, limit, starts + done, lengths + done, &damaged);
            done += run;
            if (damaged) {
                cat->subBlock = -1;
                return done;
            }
            if (run == limit)
                continue;
            // The sub-block's last bytes, one entry at a time.
            if (!decodeForward(cat)) {
                // Looked up alone, the entry reports the damage.
                cat->subBlock = -1;
                return done;
            }
            starts[done] = cat->start;
            lengths[done] = cat->length;
            ++done;
        }
    }
    return done;
}

namespace {

// The kept column of a catalogue read only, made at its first use; null where none is kept
// (a catalogue being written, one too long, or memory refused: the entries are decoded).
int32_t* keptColumn(Catalogue* cat)
{
    if (cat->keptLengths || cat->mode != CAT_MODE_READ || cat->docCount == 0 || cat->docCount > kCatMaxKept)
        return cat->keptLengths;
    auto* column = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * cat->docCount));
    if (column)
        std::memset(column, 0xFF, sizeof(int32_t) * cat->docCount);
    cat->keptLengths = column;
    return column;
}

// The sub-block of entry k decoded into the column; false when entry k is not in it (a
// damaged sub-block, which catGetEntry then reports).
bool keepSubBlockOf(Catalogue* cat, uint32_t k, int32_t* column)
{
    constexpr int32_t kMostPerSubBlock = kSubBlockBits / 2;
    const uint32_t per = cat->entriesPerSubBlock;
    const uint32_t first = k - k % per;
    const auto n = static_cast<int32_t>(std::min<uint32_t>(per, cat->docCount - first));
    int32_t starts[kMostPerSubBlock], lengths[kMostPerSubBlock];
    const int32_t got = catGetEntries(cat, static_cast<int32_t>(first), n, starts, lengths);
    std::copy(lengths, lengths + got, column + first);
    return static_cast<uint32_t>(got) > k - first;
}

} // namespace

int32_t catGetLengths(Catalogue* cat, int32_t k, int32_t count, int32_t* lengths)
{
    // A lone entry is decoded as catGetEntry decodes it, up to itself: a sub-block decoded
    // whole for it cost twice that (an article's fields, read one document at a time).
    int32_t* const column = cat && k >= 0 ? (count > 1 ? keptColumn(cat) : cat->keptLengths) : nullptr;
    int32_t done = 0;
    if (!column) {
        int32_t starts[512];
        while (done < count) {
            const int32_t part = std::min(count - done, 512);
            const int32_t got = catGetEntries(cat, k + done, part, starts, lengths + done);
            done += got;
            if (got < part)
                break;
        }
        return done;
    }
    while (done < count) {
        const auto e = static_cast<uint32_t>(k) + static_cast<uint32_t>(done);
        if (e >= cat->docCount || (column[e] < 0 && (count == 1 || !keepSubBlockOf(cat, e, column)))) {
            // Looked up alone, the entry reports why it cannot be read.
            int32_t start = 0;
            if (catGetEntry(cat, static_cast<int32_t>(e), &start, &lengths[done]) != 0)
                return done;
            ++done;
            continue;
        }
        const int32_t end = static_cast<int32_t>(std::min<uint64_t>(
            static_cast<uint64_t>(count), static_cast<uint64_t>(done) + (cat->docCount - e)));
        for (; done < end && column[static_cast<uint32_t>(k) + static_cast<uint32_t>(done)] >= 0; ++done)
            lengths[done] = column[static_cast<uint32_t>(k) + static_cast<uint32_t>(done)];
    }
    return done;
}

int32_t catAppend(Catalogue* cat, int32_t v)
{
    if (!cat || !writing(cat))
        return CAT_READ;
    if (v < 0) {
        setEngineError("WIDTH");
        return CAT_TOO_WIDE;
    }
    if (cat->docCount > 0) {
        int32_t s, l;
        int32_t code = catGetEntry(cat, static_cast<int32_t>(cat->docCount) - 1, &s, &l);
        if (code != 0)
            return code;
    }
    // Everything is checked before anything changes, so a refused entry leaves the
    // catalogue as it was.
    int64_t newStart = static_cast<int64_t>(cat->start) + cat->length;
    int64_t d = static_cast<int64_t>(cat->length) - v;
    bool newSubBlock = cat->entryIndex == cat->entriesPerSubBlock;
    if (newSubBlock)
        d = -static_cast<int64_t>(v);
    uint64_t magnitude = d < 0 ? static_cast<uint64_t>(-d) : static_cast<uint64_t>(d);
    bool differ = cat->wideBits != cat->narrowBits;
    bool narrow = differ && magnitude <= (uint64_t{1} << (cat->narrowBits - 1));
    int32_t width = narrow ? cat->narrowBits : cat->wideBits;
    // The reader takes no range that ends beyond 31 bits.
    if (newStart + v > INT32_MAX || (magnitude >> width) != 0 ||
        (newSubBlock && (static_cast<uint64_t>(newStart) >> cat->startBits) != 0)) {
        setEngineError("WIDTH");
        return CAT_TOO_WIDE;
    }
    int32_t bits = (differ ? 1 : 0) + 1 + width;
    int32_t used = newSubBlock ? cat->startBits : bitOffset(cat);
    if (used + bits > kSubBlockBits) {
        setEngineError("OVERFLOW");
        return CAT_OVERFLOW;
    }
    if (newSubBlock) {
        if (cat->subBlock == 3) {
            if (!writeBlock(cat, cat->block)) {
                setEngineError("FWRITE");
                return CAT_WRITE;
            }
            std::memset(cat->buffer, 0, kCatBlockSize);
            ++cat->block;
            cat->subBlock = 0;
        } else {
            ++cat->subBlock;
        }
        cursorToSubBlockStart(cat);
        putBits(cat, static_cast<uint32_t>(newStart), cat->startBits);
        cat->entryIndex = 0;
    }
    cat->start = static_cast<int32_t>(newStart);
    cat->length = v;
    ++cat->docCount;
    if (differ)
        putBits(cat, narrow ? 0 : 1, 1);
    putBits(cat, d < 0 ? 1 : 0, 1);
    putBits(cat, static_cast<uint32_t>(magnitude), width);
    ++cat->entryIndex;
    return 0;
}

void catAbandon(Catalogue* cat)
{
    if (cat && (cat->file || cat->buffer))
        releaseAll(cat);
}

int32_t catClose(Catalogue* cat)
{
    if (!cat || !cat->file) {
        setEngineError("Closed file can't be closed twice");
        return CAT_CLOSED;
    }
    int32_t code = 0;
    if (writing(cat) && cat->buffer) {
        bool atFirstBit = cat->subBlock == 0 && cat->bytePos == 0 && cat->bitMask == 0x80;
        bool ok = atFirstBit || writeBlock(cat, cat->block);
        uint8_t count[4] = {static_cast<uint8_t>(cat->docCount), static_cast<uint8_t>(cat->docCount >> 8),
                            static_cast<uint8_t>(cat->docCount >> 16),
                            static_cast<uint8_t>(cat->docCount >> 24)};
        ok = ok && cat->file->fOps->seek(cat->file, 5, 0) >= 0 &&
             cat->file->fOps->write(cat->file, count, 4) == 4;
        if (!ok) {
            setEngineError("Last write");
            code = CAT_WRITE;
        }
    }
    if (!cat->buffer) {
        JQF_ReleaseFile(cat->file);
        cat->file = nullptr;
        setEngineError("free of null buffer");
        return CAT_NO_BUFFER;
    }
    releaseAll(cat);
    return code;
}
