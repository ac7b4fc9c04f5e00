// The occurrence-stream reader of index bases: a buffered MSB-first bit reader and the
// decoder of document and position deltas. A stream that runs past the end of the file
// or whose running values overflow is reported as damage, never decoded from stale bytes.
#include "search/engine/abpcore.h"

#include "base/files/jqfile.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>
#include <utility>

namespace {

// The reader's buffer by kind: a short stream's, a long one's, and a frequent word's, which
// reads its megabytes a few reads of the file at a time.
int32_t sizeOfKind(uint8_t kind)
{
    return kind == 3 ? 32768 : kind == 2 ? 5120 : 512;
}

// The kind of buffer a stream of that many occurrences is read through.
uint8_t kindFor(int32_t occurrences)
{
    return occurrences > 12000 ? 3 : occurrences > 900 ? 2 : 1;
}

int32_t bufferSize(const AbpBase* base)
{
    return sizeOfKind(base->bitBuffer ? base->bitBuffer[-1] : 1);
}

// The width of the long form of a document's or a position's step, as the base gives it.
int8_t codeWidth(const AbpBase* base)
{
    return static_cast<int8_t>(std::clamp<int32_t>(base->docBits, 0, 32));
}

} // namespace

void AbpResetReader(AbpBase* base)
{
    base->keyLength = 0;
    base->lastDoc = 0;
    base->lastPos = 0;
    base->byteIndex = 0;
    base->docOffset = 0;
    base->bufferOffset = 0;
    base->bitMask = 0;
    base->bytesValid = 0;
    base->validFrom = 0;
}

int32_t abpSetBufferKind(AbpBase* base, uint8_t kind)
{
    if (!base->bitBuffer || base->bitBuffer[-1] == kind)
        return 0;
    int32_t size = sizeOfKind(kind);
    auto* block = static_cast<uint8_t*>(std::realloc(base->bitBuffer - 1, size + 1));
    if (!block)
        return ABP_NO_MEMORY;
    block[0] = kind;
    base->bitBuffer = block + 1;
    if (base->bytesValid > size)
        base->bytesValid = size;
    return 0;
}

int32_t AbpReadBits(AbpBase* base, uint32_t* value, int8_t bitCount, int32_t* status)
{
    // A byte's remaining bits at a time; a new byte is begun only when a bit is wanted.
    uint64_t v = 0;
    int32_t begun = 0;
    int32_t size = bufferSize(base);
    for (int32_t left = bitCount; left > 0;) {
        if (base->bitMask == 0) {
            if (base->byteIndex + 1 == size) {
                base->bufferOffset += size;
                JQF_File* f = base->file;
                int32_t got = -1, first = 0;
                const int64_t kept = int64_t(base->bufferOffset) - base->keptFrom;
                if (base->keptBytes && base->bufferOffset >= 0 && kept >= 0 &&
                    (kept + size <= base->keptSize ||
                     (kept < base->keptSize && int64_t(base->keptFrom) + base->keptSize >= base->fileSize))) {
                    // What the file holds there, from memory, a part at a time: a jump
                    // decodes a few occurrences only. The part goes to the buffer's end,
                    // so that the next refill follows it; what lies before is not valid.
                    constexpr int64_t kPart = 1024;
                    const int32_t part = int32_t(std::min<int64_t>({size, kPart, base->keptSize - kept}));
                    first = size - part;
                    std::memcpy(base->bitBuffer + first, base->keptBytes + kept, size_t(part));
                    base->bufferOffset -= first;
                    got = first + part;
                } else if (size == sizeOfKind(1)) {
                    // A short stream's: through the kept blocks, read again at every lookup.
                    got = abpReadBytes(base, base->bufferOffset, base->bitBuffer, size);
                } else if (f && base->bufferOffset >= 0 && f->fOps->seek(f, base->bufferOffset, 0) >= 0) {
                    got = f->fOps->read(f, base->bitBuffer, size);
                }
                base->bytesValid = got < 0 ? 0 : got;
                base->validFrom = first;
                base->byteIndex = static_cast<uint16_t>(first);
            } else {
                base->byteIndex = static_cast<uint16_t>(base->byteIndex + 1);
            }
            base->bitMask = 0x80;
            ++begun;
        }
        if (base->byteIndex >= base->bytesValid) {
            *value = uint32_t(v);
            *status = ABP_DAMAGED_STREAM;
            return begun;
        }
        int32_t avail = 32 - __builtin_clz(base->bitMask); // bits left in this byte
        int32_t take = left < avail ? left : avail;
        uint32_t bits = (uint32_t(base->bitBuffer[base->byteIndex]) >> (avail - take)) & ((1u << take) - 1);
        v = v << take | bits;
        base->bitMask = static_cast<uint8_t>(take == avail ? 0 : base->bitMask >> take);
        left -= take;
    }
    *value = uint32_t(v);
    return begun;
}

namespace {

// A decoder's place in bytes held in memory: the next code's bit, the last place where an
// occurrence may begin (16 bytes readable after it hold the longest form), and the running
// values.
struct BitPlace
{
    const uint8_t* buf;
    int64_t cursor, limit;
    int64_t lastDoc, lastPos;
    int32_t left;
};

// The 57 bits or more from a bit on, at the top.
inline uint64_t windowAt(const uint8_t* buf, int64_t cursor)
{
    uint64_t w;
    std::memcpy(&w, buf + (cursor >> 3), 8);
    return __builtin_bswap64(w) << (cursor & 7);
}

// The 64 bits from a bit on, at the top: the byte after the load's fills what the shift
// left.
inline uint64_t fullWindowAt(const uint8_t* buf, int64_t cursor)
{
    const auto spare = uint64_t(buf[(cursor >> 3) + 8]);
    return windowAt(buf, cursor) | (spare << (cursor & 7) >> 8);
}

// An occurrence's two codes at the top of w (56 bits at most): its document and position
// after those of the one before, and its length in bits; false where its values overflow.
inline bool bothCodes(uint64_t w, uint32_t wide, int64_t lastDoc, int64_t lastPos, int64_t& doc, int64_t& pos,
                      uint32_t& bits)
{
    const uint32_t n1 = (w >> 63) ? wide : 9;
    const uint64_t d1 = (w << 1) >> (64 - n1);
    const uint64_t rest = w << (1 + n1);
    const uint32_t n2 = (rest >> 63) ? wide : 9;
    const uint64_t d2 = (rest << 1) >> (64 - n2);
    const int64_t nextDoc = lastDoc + int64_t(d1);
    const int64_t nextPos = (d1 != 0 ? 0 : lastPos) + int64_t(d2);
    if ((nextDoc | nextPos) > INT32_MAX) // both are positive
        return false;
    doc = nextDoc;
    pos = nextPos;
    bits = 2 + n1 + n2;
    return true;
}

// An occurrence in the document of the one before whose step of 0 takes the short form (ten
// bits 0), at the top of w: then its position's code alone, whose two forms' shifts are
// known before the loop. The forms come mixed in a stream: chosen by masks, not by a branch
// that the processor would guess wrong one time in three.
struct SameDocument
{
    explicit SameDocument(uint32_t wide)
        : wideShifts(uint64_t(55 ^ (64 - wide))), wideExtra(uint64_t(wide) - 9)
    {
    }

    // The position's step, and the occurrence's length in bits.
    int64_t step(uint64_t w, int64_t& length) const
    {
        const uint64_t wideMask = 0 - ((w >> 53) & 1);
        length = 20 + int64_t(wideMask & wideExtra);
        return int64_t((w << 11) >> (55 ^ (wideMask & wideShifts)));
    }

    // Whether two occurrences of the longer form lie in 64 bits, the long form being the
    // longer (a width of 9 to 21 bits), and the longer one's length.
    bool pairsFit() const { return wideExtra <= 12; }
    int64_t longest() const { return 20 + int64_t(wideExtra); }
    int64_t extra() const { return int64_t(wideExtra); }

    const uint64_t wideShifts, wideExtra;
};

// Occurrences with positions, each given out, decoded from the 57 bits one load gives from
// any bit (both codes of one, 56 bits at most, lie in them) until `most` of them or the
// place's limit; answers how many, the place moved past them. An occurrence whose values
// overflow stops the run before it. Apart from decodePlace, so that its few values stay in
// registers.
[[gnu::noinline]] int32_t decodeEach(BitPlace& at, uint32_t wide, uint32_t offset, int32_t* docs,
                                     int32_t* positions, int32_t most)
{
    const uint8_t* const buf = at.buf;
    const int64_t limit = at.limit;
    int64_t cursor = at.cursor, doc = at.lastDoc, pos = at.lastPos;
    // Most occurrences of a frequent word follow one of the same document.
    const SameDocument same(wide);
    // The document given out, changed only with the document.
    int32_t given = int32_t(uint32_t(doc) + offset);
    int32_t* d = docs;
    int32_t* p = positions;
    int32_t* const end = docs + (most > 0 ? most : 0);
    for (; d < end && cursor <= limit; ++d, ++p) {
        const uint64_t w = windowAt(buf, cursor);
        if ((w >> 54) == 0) {
            int64_t length;
            const int64_t next = pos + same.step(w, length);
            if (next > INT32_MAX)
                break;
            pos = next;
            cursor += length;
        } else {
            uint32_t bits;
            if (!bothCodes(w, wide, doc, pos, doc, pos, bits))
                break;
            cursor += bits;
            given = int32_t(uint32_t(doc) + offset);
        }
        *d = given;
        *p = int32_t(pos);
    }
    const auto n = int32_t(d - docs);
    at.cursor = cursor;
    at.lastDoc = doc;
    at.lastPos = pos;
    at.left -= n;
    return n;
}

// Occurrences in the document of the one before, each a step of 0 in the short form and its
// position's code, from the cursor on until another kind of occurrence, `most` of them or
// the limit; answers how many, the cursor and the position moved past them. Two are decoded
// from one window where both forms fit in 64 bits (a width of 9 to 21 bits), else the next
// one from the same load when it is such an occurrence too and lies in it (two short forms
// always do). An occurrence whose position overflows stops the run before it. A loop of its
// own, so that its few values stay in registers.
inline int32_t sameDocumentRun(const uint8_t* buf, int64_t& cursorAt, int64_t limit, int64_t& posAt,
                               int32_t most, const SameDocument& same)
{
    int64_t cursor = cursorAt, pos = posAt;
    int32_t k = 0;
    while (k < most && cursor <= limit) {
        // Two at a time while both are such occurrences (most of a frequent word's): the
        // bits from 40 bits on are loaded before the pair is decoded, 40 bits being its
        // shortest length, so that no load waits on the lengths just decoded.
        if (same.pairsFit() && k + 2 <= most && cursor + 2 * same.longest() <= limit) {
            uint64_t w = fullWindowAt(buf, cursor);
            while (k + 2 <= most && cursor + 2 * same.longest() <= limit) {
                const int64_t shortest = cursor + 40;
                uint64_t high, low;
                std::memcpy(&high, buf + (shortest >> 3), 8);
                std::memcpy(&low, buf + (shortest >> 3) + 8, 8);
                high = __builtin_bswap64(high);
                low = __builtin_bswap64(low);
                int64_t first, second;
                const int64_t a = same.step(w, first);
                const uint64_t after = w << first;
                const int64_t b = same.step(after, second);
                const int64_t both = pos + a + b;
                if ((w >> 54) != 0 || (after >> 54) != 0 || both > INT32_MAX) {
                    // The run ends at one of the two, as the steps below would end it: the
                    // first is taken when it is such an occurrence and its position fits.
                    if ((w >> 54) == 0 && pos + a <= INT32_MAX) {
                        pos += a;
                        cursor += first;
                        ++k;
                    }
                    cursorAt = cursor;
                    posAt = pos;
                    return k;
                }
                // The next pair's 64 bits, at most 31 bits into those loaded.
                const auto past = uint32_t(shortest & 7) + uint32_t(first + second - 40);
                w = (high << past) | (low >> 1 >> (63 - past));
                pos = both;
                cursor += first + second;
                k += 2;
            }
        }
        if (k == most || cursor > limit)
            break;
        const uint64_t w = windowAt(buf, cursor);
        if ((w >> 54) != 0)
            break;
        int64_t length;
        const int64_t next = pos + same.step(w, length);
        const uint64_t after = w << length;
        if ((after >> 54) == 0 && k + 1 < most) {
            int64_t lengthAfter;
            const int64_t both = next + same.step(after, lengthAfter);
            if (length + lengthAfter <= 57 && both <= INT32_MAX) {
                pos = both;
                cursor += length + lengthAfter;
                k += 2;
                continue;
            }
        }
        if (next > INT32_MAX)
            break;
        pos = next;
        cursor += length;
        ++k;
    }
    cursorAt = cursor;
    posAt = pos;
    return k;
}

// Occurrences with positions counted by runs of one document's, decoded as decodeEach
// decodes them, until `most` of them, the place's limit, or a further document when
// `capacity` runs are held: each run's document (plus offset), number of occurrences and its
// first one's position. The runs held (`held`, the last one open) go on; answers how many
// there are, *full when a further document found no room. An occurrence whose values
// overflow stops the run before it.
[[gnu::noinline]] int32_t countEach(BitPlace& at, uint32_t wide, uint32_t offset, int32_t* docs,
                                    int32_t* counts, int32_t* firsts, int32_t held, int32_t capacity,
                                    int32_t most, bool* full)
{
    const uint8_t* const buf = at.buf;
    const int64_t limit = at.limit;
    int64_t cursor = at.cursor, doc = at.lastDoc, pos = at.lastPos;
    const SameDocument same(wide);
    int32_t g = held;
    int32_t count = g > 0 ? counts[g - 1] : 0; // the open run's, kept here
    int32_t k = 0;
    *full = false;
    while (k < most && cursor <= limit) {
        // Most occurrences of a frequent word follow one of the open run's document.
        if (g > 0) {
            const int32_t run = sameDocumentRun(buf, cursor, limit, pos, most - k, same);
            k += run;
            count += run;
            if (k == most || cursor > limit)
                break;
        }
        const uint64_t w = windowAt(buf, cursor);
        // The open run's document again, stopped by its position's overflow.
        if ((w >> 54) == 0 && g > 0)
            break;
        int64_t nextDoc, nextPos;
        uint32_t bits;
        if (!bothCodes(w, wide, doc, pos, nextDoc, nextPos, bits))
            break;
        if (nextDoc == doc && g > 0) {
            ++count;
        } else {
            if (g == capacity) {
                *full = true;
                break;
            }
            if (g > 0)
                counts[g - 1] = count;
            docs[g] = int32_t(uint32_t(nextDoc) + offset);
            firsts[g] = int32_t(nextPos);
            count = 1;
            ++g;
        }
        doc = nextDoc;
        pos = nextPos;
        cursor += bits;
        ++k;
    }
    if (g > 0)
        counts[g - 1] = count;
    at.cursor = cursor;
    at.lastDoc = doc;
    at.lastPos = pos;
    at.left -= k;
    return g;
}

// Occurrences decoded from memory while their longest form lies inside what it holds, until
// capacity of them are given out; answers how many, the place moved past them. Documents go
// to docs (plus offset), positions to positions (left alone without positions); with
// docsOnly an occurrence in the document of the one before it is not given out and positions
// is not used. An occurrence whose values overflow stops the run before it.
int32_t decodePlace(BitPlace& at, bool hasPositions, int32_t width, uint32_t offset, int32_t* docs,
                    int32_t* positions, int32_t capacity, bool docsOnly)
{
    const uint8_t* buf = at.buf;
    const int64_t limit = at.limit;
    int64_t cursor = at.cursor;
    int32_t n = 0, left = at.left;
    int64_t lastDoc = at.lastDoc, lastPos = at.lastPos;
    auto window = [&]() { return windowAt(buf, cursor); };
    auto take = [&](int32_t bits) -> uint32_t {
        const uint64_t w = window();
        cursor += bits;
        return bits ? uint32_t(w >> (64 - bits)) : 0;
    };
    if (hasPositions && width >= 1 && width <= 27) {
        // Both codes of an occurrence (56 bits at most) lie in the 57 bits that one load
        // gives from any bit: one load, two flags and two fields per occurrence; false where
        // its values overflow.
        const uint32_t wide = uint32_t(width);
        auto both = [&](uint64_t w, int64_t& doc, int64_t& pos) {
            uint32_t bits;
            if (!bothCodes(w, wide, lastDoc, lastPos, doc, pos, bits))
                return false;
            cursor += bits;
            return true;
        };
        int64_t doc = 0, pos = 0;
        if (!docsOnly) {
            // Each occurrence decoded is given out: their number is bounded before the loop.
            BitPlace place{buf, cursor, limit, lastDoc, lastPos, left};
            n = decodeEach(place, wide, offset, docs, positions, std::min(capacity, left));
            cursor = place.cursor;
            lastDoc = place.lastDoc;
            lastPos = place.lastPos;
            left = place.left;
        } else {
            while (n < capacity && left > 0 && cursor <= limit && both(window(), doc, pos)) {
                docs[n] = int32_t(uint32_t(doc) + offset);
                n += doc != lastDoc;
                lastDoc = doc;
                lastPos = pos;
                --left;
            }
        }
    }
    if (!hasPositions && width >= 1 && width <= 32) {
        // Without positions an occurrence is its document's code alone, 33 bits at most.
        const uint32_t wide = uint32_t(width);
        while (n < capacity && left > 0 && cursor <= limit) {
            const uint64_t w = window();
            const uint32_t n1 = (w >> 63) ? wide : 9;
            const uint64_t d1 = (w << 1) >> (64 - n1);
            const int64_t doc = lastDoc + int64_t(d1);
            if (doc > INT32_MAX)
                break;
            cursor += 1 + n1;
            docs[n] = int32_t(uint32_t(doc) + offset);
            n += !docsOnly || d1 != 0;
            lastDoc = doc;
            --left;
        }
    }
    while (n < capacity && left > 0 && cursor <= limit) {
        const int64_t start = cursor;
        int64_t doc = lastDoc + take(take(1) ? width : 9);
        if (doc > INT32_MAX) {
            cursor = start;
            break;
        }
        int64_t pos = lastPos;
        if (hasPositions) {
            if (doc != lastDoc)
                pos = 0;
            pos += take(take(1) ? width : 9);
            if (pos > INT32_MAX) {
                cursor = start;
                break;
            }
            if (!docsOnly)
                positions[n] = int32_t(pos);
        }
        docs[n] = int32_t(uint32_t(doc) + offset);
        n += !docsOnly || doc != lastDoc;
        lastDoc = doc;
        lastPos = pos;
        --left;
    }
    at.cursor = cursor;
    at.lastDoc = lastDoc;
    at.lastPos = lastPos;
    at.left = left;
    return n;
}

// The reader's place in its buffer, for a decoding from memory: the last place an occurrence
// may begin leaves 16 bytes after it, the longest form.
BitPlace placeOf(const AbpBase* base)
{
    const int32_t avail = base->bitMask ? 32 - __builtin_clz(base->bitMask) : 0;
    const int64_t begin = int64_t(base->byteIndex) * 8 + 8 - avail;
    return {base->bitBuffer, begin,         (int64_t(base->bytesValid) - 16) * 8,
            base->lastDoc,   base->lastPos, base->occurrencesLeft};
}

// The reader moved to where a decoding from begin left `at`; answers how many occurrences
// it passed.
int32_t moveTo(AbpBase* base, int64_t begin, const BitPlace& at)
{
    const int32_t before = base->occurrencesLeft;
    if (at.left == before)
        return 0;
    const int64_t cursor = at.cursor;
    base->streamOffset += int32_t(((cursor - 1) >> 3) - ((begin - 1) >> 3));
    base->byteIndex = static_cast<uint16_t>((cursor & 7) ? cursor >> 3 : (cursor >> 3) - 1);
    base->bitMask = static_cast<uint8_t>((cursor & 7) ? 0x80u >> (cursor & 7) : 0);
    base->lastDoc = int32_t(at.lastDoc);
    base->lastPos = int32_t(at.lastPos);
    base->occurrencesLeft = at.left;
    return before - at.left;
}

// Occurrences decoded straight from the reader's buffer while their longest form lies well
// inside what it holds, until capacity of them are given out; answers how many were
// decoded, *given how many were given out (as decodePlace). Whatever stops the run (the
// buffer's end, the stream's end, an overflow) is left to the bit reader, state as it was.
int32_t decodeRun(AbpBase* base, int32_t width, int32_t* docs, int32_t* positions, int32_t capacity,
                  bool docsOnly, int32_t* given)
{
    BitPlace at = placeOf(base);
    const int64_t begin = at.cursor;
    *given = decodePlace(at, base->hasPositions != 0, width, uint32_t(base->docOffset), docs, positions,
                         capacity, docsOnly);
    return moveTo(base, begin, at);
}

// Occurrences with positions counted by runs straight from the reader's buffer, as countEach
// counts them, until `most` of them; answers how many runs are held. Whatever stops the
// count but a full list of runs is left to the bit reader, state as it was.
int32_t countRun(AbpBase* base, int32_t width, int32_t* docs, int32_t* counts, int32_t* firsts, int32_t held,
                 int32_t capacity, int32_t most, bool* full)
{
    BitPlace at = placeOf(base);
    const int64_t begin = at.cursor;
    const int32_t runs = countEach(at, uint32_t(width), uint32_t(base->docOffset), docs, counts, firsts, held,
                                   capacity, std::min(most, base->occurrencesLeft), full);
    moveTo(base, begin, at);
    return runs;
}

} // namespace

bool AbpStreamFits(const AbpBase* base, int32_t streamOffset, int32_t count)
{
    const int64_t minBits = base->hasPositions ? 20 : 10;
    return streamOffset >= 0 && streamOffset < base->fileSize &&
           int64_t(count) * minBits <= (int64_t(base->fileSize) - streamOffset) * 8;
}

int32_t abpNextOccurrence(AbpBase* base, AbpEntry* entry)
{
    if (!base->occurrencesWanted || !base->bitBuffer)
        return ABP_NO_OCCURRENCE;
    if (base->occurrencesLeft <= 0) {
        abpSetBufferKind(base, 1);
        return ABP_NO_OCCURRENCE;
    }
    if (base->needsPositioning) {
        base->needsPositioning = 0;
        base->lastDoc = base->lastPos = 0;
        // A count that the rest of the file cannot hold is damage, not a long read of
        // whatever follows.
        if (!AbpStreamFits(base, base->streamOffset, base->occurrencesLeft)) {
            base->occurrencesLeft = 0;
            return ABP_DAMAGED_STREAM;
        }
        int32_t size = bufferSize(base);
        int32_t inBuffer = base->streamOffset - base->bufferOffset;
        if (inBuffer >= base->validFrom && inBuffer >= 0 && inBuffer < size && inBuffer < base->bytesValid) {
            base->byteIndex = static_cast<uint16_t>(inBuffer - 1);
            base->bitMask = 0;
        } else {
            abpSetBufferKind(base, kindFor(base->occurrencesLeft));
            size = bufferSize(base);
            base->bufferOffset = base->streamOffset - size;
            base->byteIndex = static_cast<uint16_t>(size - 1);
            base->bitMask = 0;
            base->bytesValid = 0;
        }
    }
    const int8_t width = codeWidth(base);
    int32_t given;
    if (decodeRun(base, width, &entry->value, &entry->count, 1, false, &given))
        return 0;
    int32_t status = 0;
    int32_t bytes = 0;
    uint32_t flag = 0, delta = 0;
    bytes += AbpReadBits(base, &flag, 1, &status);
    if (status == 0)
        bytes += AbpReadBits(base, &delta, flag ? width : 9, &status);
    int64_t doc = int64_t(base->lastDoc) + delta;
    if (status == 0 && doc > INT32_MAX)
        status = ABP_DAMAGED_STREAM;
    if (status == 0 && base->hasPositions) {
        if (doc != base->lastDoc)
            base->lastPos = 0;
        bytes += AbpReadBits(base, &flag, 1, &status);
        if (status == 0)
            bytes += AbpReadBits(base, &delta, flag ? width : 9, &status);
        int64_t pos = int64_t(base->lastPos) + delta;
        if (status == 0 && pos > INT32_MAX)
            status = ABP_DAMAGED_STREAM;
        if (status == 0) {
            base->lastPos = static_cast<int32_t>(pos);
            entry->count = base->lastPos;
        }
    }
    if (status != 0) {
        base->occurrencesLeft = 0;
        return status;
    }
    base->lastDoc = static_cast<int32_t>(doc);
    entry->value = base->lastDoc;
    base->streamOffset += bytes;
    --base->occurrencesLeft;
    if (entry->value != -1)
        entry->value = static_cast<int32_t>(uint32_t(entry->value) + uint32_t(base->docOffset));
    return 0;
}

int32_t AbpNextOccurrences(AbpBase* base, int32_t* docs, int32_t* positions, int32_t capacity,
                           int32_t* status)
{
    *status = 0;
    const bool docsOnly = positions == nullptr;
    int32_t n = 0;
    while (n < capacity) {
        if (base->occurrencesWanted && base->bitBuffer && !base->needsPositioning &&
            base->occurrencesLeft > 0) {
            const int8_t width = codeWidth(base);
            int32_t given = 0;
            int32_t k = decodeRun(base, width, docs + n, docsOnly ? nullptr : positions + n, capacity - n,
                                  docsOnly, &given);
            n += given;
            if (k > 0)
                continue;
        }
        AbpEntry e;
        e.count = 0;
        bool first = base->needsPositioning != 0;
        int32_t lastDoc = base->lastDoc;
        if (int32_t code = abpNextOccurrence(base, &e)) {
            *status = code;
            break;
        }
        if (docsOnly && !first && base->lastDoc == lastDoc)
            continue;
        docs[n] = e.value;
        if (!docsOnly && base->hasPositions)
            positions[n] = e.count;
        ++n;
    }
    return n;
}

int32_t AbpNextCounts(AbpBase* base, int32_t* docs, int32_t* counts, int32_t* firsts, int32_t capacity,
                      AbpPointsWanted* points, int32_t* status)
{
    *status = 0;
    int32_t g = 0;
    const int8_t width = codeWidth(base);
    for (;;) {
        if (points && base->occurrencesLeft == points->nextLeft) {
            points->points->push_back(AbpSkipPointHere(base));
            points->nextLeft -= points->every;
        }
        if (base->occurrencesWanted && base->bitBuffer && !base->needsPositioning &&
            base->occurrencesLeft > 0 && base->hasPositions && width >= 1 && width <= 27) {
            // Up to the next point, where the reader's place is kept.
            const int32_t most = points && points->nextLeft >= 0 ? base->occurrencesLeft - points->nextLeft
                                                                 : base->occurrencesLeft;
            const int32_t before = base->occurrencesLeft;
            bool full = false;
            g = countRun(base, width, docs, counts, firsts, g, capacity, most, &full);
            if (full)
                break;
            if (base->occurrencesLeft != before)
                continue;
        }
        // One occurrence by the bit reader: at a buffer's end, the stream's start or end,
        // or damage. Whether it opens a run is known only once it is read.
        if (g == capacity)
            break;
        const bool first = base->needsPositioning != 0;
        const int32_t lastDoc = base->lastDoc;
        AbpEntry e;
        e.count = 0;
        if (int32_t code = abpNextOccurrence(base, &e)) {
            *status = code;
            break;
        }
        if (g > 0 && !first && base->lastDoc == lastDoc) {
            ++counts[g - 1];
        } else {
            docs[g] = e.value;
            counts[g] = 1;
            firsts[g] = e.count;
            ++g;
        }
    }
    return g;
}

namespace {

using SkipTables = std::map<std::tuple<const AbpBase*, int32_t, int32_t>, AbpSkips>;

// The tables of the open bases, by base, stream and count.
SkipTables& skipTables()
{
    // Never destroyed: a base may be closed by another static's destructor at exit.
    static auto* tables = new SkipTables;
    return *tables;
}

// Bounds on what the tables hold: past the points' bound the least recently used tables go
// (dropping them all had a base somewhat larger than the bound read every frequent word
// whole again); past the bytes' bound a whole read lets the kept bytes go (the points stay;
// they are read again when next wanted), and a read of a few documents reads the file.
constexpr size_t kLeastPoints = size_t(1) << 18, kBytesAPoint = 512;
size_t mostPoints = 0; // 0: scaled with the open bases
size_t mostKeptBytes = size_t(32) << 20;
uint64_t useClock = 0;

size_t weightOf(const AbpSkips& table)
{
    return table.points.size() + table.documents.size() / 3;
}

size_t pointsBound(const AbpBase* base, const SkipTables& tables)
{
    if (mostPoints)
        return mostPoints;
    // The map holds each base's tables together, in the order of their addresses.
    size_t bytes = 0;
    bool counted = false;
    const AbpBase* last = nullptr;
    for (const auto& [key, table] : tables)
        if (std::get<0>(key) != last) {
            last = std::get<0>(key);
            counted |= last == base;
            bytes += size_t(std::max(last->fileSize, 0));
        }
    if (!counted)
        bytes += size_t(std::max(base->fileSize, 0));
    return std::max(kLeastPoints, bytes / kBytesAPoint);
}

// A stream's kept bytes run this far past its end, so that a buffer filled from them holds
// what a read of the file there gives.
constexpr int64_t kBytesPastEnd = 5120;
constexpr size_t kKeptPadding = 16;

} // namespace

size_t AbpSetKeptBytesBound(size_t bytes)
{
    const size_t before = mostKeptBytes;
    mostKeptBytes = bytes;
    return before;
}

size_t AbpSetSkipPointsBound(size_t points)
{
    const size_t before = mostPoints;
    mostPoints = points;
    return before;
}

AbpSkipPoint AbpSkipPointHere(const AbpBase* base)
{
    const int32_t avail = base->bitMask ? 32 - __builtin_clz(base->bitMask) : 0;
    const int64_t bit = base->needsPositioning
                            ? int64_t(base->streamOffset) * 8
                            : (int64_t(base->bufferOffset) + base->byteIndex + 1) * 8 - avail;
    return {bit, base->lastDoc, base->lastPos, base->occurrencesLeft};
}

int32_t AbpSeekSkipPoint(AbpBase* base, const AbpSkipPoint& point)
{
    const int64_t byte = point.bit >> 3;
    const int32_t within = int32_t(point.bit & 7);
    if (!base->bitBuffer || point.bit < 0 || byte >= base->fileSize || point.left < 0) {
        base->occurrencesLeft = 0;
        return ABP_DAMAGED_STREAM;
    }
    const int32_t size = bufferSize(base);
    const int64_t inBuffer = byte - base->bufferOffset;
    base->needsPositioning = 0;
    if (inBuffer >= 1 && inBuffer >= base->validFrom && inBuffer < base->bytesValid && inBuffer < size) {
        // The byte is read already: the bits before the point count as taken.
        base->byteIndex = static_cast<uint16_t>(within ? inBuffer : inBuffer - 1);
        base->bitMask = static_cast<uint8_t>(within ? 0x80u >> within : 0);
    } else {
        // The next bit wanted reads the buffer from the point's byte.
        base->bufferOffset = int32_t(byte) - size;
        base->byteIndex = static_cast<uint16_t>(size - 1);
        base->bitMask = 0;
        base->bytesValid = 0;
        if (within) {
            int32_t status = 0;
            uint32_t skipped = 0;
            AbpReadBits(base, &skipped, int8_t(within), &status);
            if (status) {
                base->occurrencesLeft = 0;
                return status;
            }
        }
    }
    base->lastDoc = point.lastDoc;
    base->lastPos = point.lastPos;
    base->occurrencesLeft = point.left;
    base->streamOffset = int32_t((point.bit + 7) >> 3);
    return 0;
}

void AbpKeepSkipTable(const AbpBase* base, int32_t streamOffset, int32_t count,
                      std::vector<AbpSkipPoint> points, int64_t endBit, std::vector<uint64_t> documents)
{
    auto& tables = skipTables();
    tables.erase({base, streamOffset, count});
    size_t held = points.size() + documents.size() / 3;
    for (const auto& [key, table] : tables)
        held += weightOf(table);
    const size_t bound = pointsBound(base, tables);
    while (held > bound && !tables.empty()) {
        auto oldest = tables.begin();
        for (auto it = tables.begin(); it != tables.end(); ++it)
            if (it->second.used < oldest->second.used)
                oldest = it;
        held -= weightOf(oldest->second);
        tables.erase(oldest);
    }
    AbpSkips& table = tables[{base, streamOffset, count}];
    table.points = std::move(points);
    table.endBit = endBit;
    table.documents = std::move(documents);
    table.used = ++useClock;
}

const AbpSkips* AbpSkipTable(const AbpBase* base, int32_t streamOffset, int32_t count)
{
    auto& tables = skipTables();
    auto found = tables.find({base, streamOffset, count});
    if (found == tables.end())
        return nullptr;
    found->second.used = ++useClock;
    return &found->second;
}

int32_t AbpUseSkipBytes(AbpBase* base, const AbpSkips* wanted, bool dropOthers)
{
    AbpDropKeptBytes(base);
    if (!wanted || wanted->points.empty())
        return 0;
    if (wanted->bytes.empty()) {
        const int64_t first = wanted->points.front().bit >> 3;
        const int64_t last = std::min<int64_t>(base->fileSize, ((wanted->endBit + 7) >> 3) + kBytesPastEnd);
        JQF_File* f = base->file;
        if (!f || first < 0 || last <= first)
            return ABP_DAMAGED_STREAM;
        if (size_t(last - first) > mostKeptBytes / 4)
            return 0; // a stream that large reads from the file
        auto& tables = skipTables();
        AbpSkips* table = nullptr;
        size_t held = size_t(last - first);
        for (auto& [key, t] : tables) {
            held += t.bytes.size();
            if (&t == wanted)
                table = &t;
        }
        if (!table)
            return 0;
        if (held > mostKeptBytes) {
            // A read of a few documents seeks in the file: dropping the other streams' bytes
            // for it had every such read of a large base load its whole stream again.
            if (!dropOthers)
                return 0;
            for (auto& [key, t] : tables)
                std::vector<uint8_t>().swap(t.bytes);
        }
        // Zeros after the file's bytes let a decoder read its widest load at any place in them.
        const int32_t size = int32_t(last - first);
        std::vector<uint8_t> bytes(size_t(size) + kKeptPadding);
        if (f->fOps->seek(f, int32_t(first), 0) < 0 || f->fOps->read(f, bytes.data(), size) != size)
            return ABP_PAGE_READ;
        table->bytes = std::move(bytes);
    }
    base->keptBytes = wanted->bytes.data();
    base->keptFrom = int32_t(wanted->points.front().bit >> 3);
    base->keptSize = int32_t(wanted->bytes.size() - kKeptPadding);
    return 0;
}

int32_t AbpReadWithin(const AbpBase* base, const AbpSkips* table, const std::vector<int32_t>& within,
                      std::vector<int32_t>* docs, std::vector<int32_t>* positions)
{
    const std::vector<AbpSkipPoint>& points = table->points;
    if (points.empty() || table->bytes.size() <= kKeptPadding)
        return ABP_NO_OCCURRENCE;
    const int64_t from = (points.front().bit >> 3) * 8; // the kept bytes' first bit in the file
    const int64_t end = int64_t(table->bytes.size() - kKeptPadding) * 8;
    const uint32_t offset = uint32_t(base->docOffset);
    const int32_t width = codeWidth(base);
    const bool hasPositions = base->hasPositions != 0;
    BitPlace at{table->bytes.data(), -1, end, 0, 0, 0};
    // Occurrences decoded ahead, a few at a time; those past one document serve the next.
    constexpr int32_t kAhead = 16;
    int32_t aheadDocs[kAhead], aheadPositions[kAhead], ahead = 0, taken = 0;
    size_t point = 0;
    for (const int32_t target : within) {
        // The last point before the target's first occurrence; the stream's start when none.
        auto after =
            std::partition_point(points.begin() + std::ptrdiff_t(point), points.end(),
                                 [&](const AbpSkipPoint& p) { return int64_t(p.lastDoc) + offset < target; });
        point = after == points.begin() ? 0 : size_t(after - points.begin()) - 1;
        const AbpSkipPoint& p = points[point];
        if (p.bit - from > at.cursor) {
            if (p.bit < from || p.bit - from > end || p.left < 0)
                return ABP_DAMAGED_STREAM;
            at = BitPlace{table->bytes.data(), p.bit - from, end, p.lastDoc, p.lastPos, p.left};
            ahead = taken = 0;
        }
        for (;;) {
            if (taken == ahead) {
                if (at.left == 0)
                    break;
                ahead = decodePlace(at, hasPositions, width, offset, aheadDocs, aheadPositions,
                                    std::min(kAhead, at.left), false);
                taken = 0;
                if (ahead == 0 || at.cursor > end)
                    return ABP_DAMAGED_STREAM;
            }
            const int32_t doc = aheadDocs[taken];
            if (doc > target)
                break;
            if (doc == target) {
                docs->push_back(doc);
                positions->push_back(aheadPositions[taken]);
            }
            ++taken;
        }
    }
    return 0;
}

void AbpDropKeptBytes(AbpBase* base)
{
    base->keptBytes = nullptr;
    base->keptFrom = base->keptSize = 0;
}

void abpForgetSkipTables(const AbpBase* base)
{
    auto& tables = skipTables();
    for (auto it = tables.begin(); it != tables.end();)
        it = std::get<0>(it->first) == base ? tables.erase(it) : std::next(it);
}
