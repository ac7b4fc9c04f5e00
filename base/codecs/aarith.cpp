#include "base/codecs/aarith.h"

#include "base/codecs/codec.h"
#include "base/core/bfixed.h"
#include "base/errors/berror.h"
#include "base/files/accessor.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <utility>

#if defined(__x86_64__) && defined(__GNUC__)
#include <cpuid.h>
#endif

namespace {

// The decoder's loop tells the entries apart without a branch four at a time: the first four,
// then, where the symbol is past them, the next four.
constexpr int32_t kQuickEntries = 4;

// The decoder's loop reads the next contexts of the first entries from here where a table
// keeps none yet.
ArithTable* const kNoNext[kQuickEntries] = {};

// Lane k of a table's fAfter: the counts past entry k.
constexpr uint32_t after(uint64_t packed, int32_t k)
{
    return static_cast<uint16_t>(packed >> (16 * k));
}

// What counting an entry that moves to entry j adds to a word of fAfter (j counted from the
// word's first entry): one past each entry before j.
constexpr std::array<uint64_t, kQuickEntries + 1> kRaise = {0, 0x1, 0x10001, 0x100010001, 0x1000100010001};

// The decoder's tables, together so that its loop reaches them from one address:
// - scaleInverse: 2^44 / scale rounded up for every scale a table keeps (0 to 16382; 0 for 0),
//   a look-up in place of a 64-bit division at each count;
// - inverse: 2^16 / d rounded up, (x * inverse[d]) >> 16 being x / d for every x <= 64 and
//   d <= 255, the error staying below 64 * 255 / 2^16 of a unit;
// - raise: kRaise for each word of fAfter by the entry counted moves to.
struct DecodeTables
{
    std::array<uint64_t, 16384> scaleInverse;
    std::array<uint32_t, 256> inverse;
    std::array<std::array<uint64_t, 256>, 2> raise;
};

constexpr DecodeTables kTables = [] {
    DecodeTables a{};
    for (uint64_t d = 1; d < 16384; ++d)
        a.scaleInverse[d] = ((uint64_t{1} << 44) + d - 1) / d;
    for (uint32_t d = 1; d < 256; ++d)
        a.inverse[d] = (65536 + d - 1) / d;
    for (int32_t j = 0; j < 256; ++j) {
        a.raise[0][j] = kRaise[std::min(j, kQuickEntries)];
        a.raise[1][j] = kRaise[std::clamp(j - kQuickEntries, 0, kQuickEntries)];
    }
    return a;
}();
constexpr const std::array<uint64_t, 16384>& kScaleInverse = kTables.scaleInverse;
constexpr const std::array<uint32_t, 256>& kInverse = kTables.inverse;

constexpr bool inverseIsExact()
{
    for (uint32_t d = 1; d < 256; ++d)
        for (uint32_t x = 0; x <= 64; ++x)
            if (((x * kInverse[d]) >> 16) != x / d)
                return false;
    return true;
}
static_assert(inverseIsExact());

// The escape's count from its part the table's size gives, ((256 - last) * last) >> 8 (0 to
// 64), and the largest count (1 to 255).
inline uint32_t escapeOf(uint32_t base, uint32_t largest)
{
    return ((base * kInverse[largest]) >> 16) + 1;
}

// The escape's count for a table whose last index and largest count are given, in the
// 16-bit arithmetic of the format; 1 while nothing is counted.
int16_t escapeCount(int32_t last, int32_t largest)
{
    if (largest == 0)
        return 1;
    auto esc = static_cast<int16_t>(256 - last);
    esc = static_cast<int16_t>(esc * last);
    esc = static_cast<int16_t>(esc >> 8);
    if (esc >= 0 && esc <= 64 && largest > 0 && largest < 256) // always, for last indexes 0 to 255
        return static_cast<int16_t>(escapeOf(static_cast<uint32_t>(esc), static_cast<uint32_t>(largest)));
    return static_cast<int16_t>(esc / largest + 1);
}

// The table's scale while no exclusion applies, from its sum and its first (largest) count
// as arithTotal computes it, and its inverse for the decoder; a scale of 0 sends the
// decoder to its full search (an empty table, or totals at the halving limit).
[[gnu::always_inline]] inline void settle(ArithTable* t)
{
    int32_t last = t->fMaxIndex;
    int32_t scale = last < 0 || t->fSum >= 16000 ? 0 : escapeCount(last, t->fStats[0].fCount) + t->fSum;
    if (scale >= 16383)
        scale = 0;
    t->fScale = scale;
    t->fInverse = kScaleInverse[scale];
    t->fEscapeBase = last < 0 ? 0 : ((256 - last) * last) >> 8;
    int32_t rest = t->fSum;
    uint64_t packed[2] = {};
#pragma GCC unroll 8
    for (int32_t i = 0; i < 2 * kQuickEntries; ++i) {
        rest -= i <= last ? t->fStats[i].fCount : 0;
        packed[i / kQuickEntries] |= static_cast<uint64_t>(static_cast<uint16_t>(rest))
                                     << (16 * (i % kQuickEntries));
    }
    t->fAfter[0] = packed[0];
    t->fAfter[1] = packed[1];
}

void failMemory(ArithModel* m, const char* step)
{
    if (!m->fFailure) {
        m->fFailure = CODEC_NOMEMORY;
        JQ_SetErrorLocation(step);
    }
}

ArithTable* newTable(ArithModel* m, ArithTable* lesser)
{
    auto* t = static_cast<ArithTable*>(memAlloc(sizeof(ArithTable)));
    if (!t) {
        failMemory(m, "new table");
        return nullptr;
    }
    std::memset(t, 0, sizeof *t);
    t->fMaxIndex = -1;
    t->fLesser = lesser;
    return t;
}

void freeTable(ArithTable* t)
{
    if (!t)
        return;
    for (int32_t i = 0; t->fLinks && i < t->fLinkCount; ++i)
        freeTable(t->fLinks[i]);
    memFree(t->fLinks);
    memFree(t->fChildren);
    memFree(t->fNext);
    memFree(t->fStats);
    memFree(t);
}

int32_t indexOf(const ArithTable* t, int32_t symbol)
{
    for (int32_t i = 0; i <= t->fMaxIndex; ++i)
        if (t->fStats[i].fSymbol == symbol)
            return i;
    return -1;
}

// Makes room for count entries in a block whose room is given, growing it to the next power
// of two of the heap's blocks (header included) that holds count, or the likely count where
// larger, so that a table growing one entry at a time moves seldom; where that much cannot
// be had, to exactly count entries, so that only a size that cannot be had fails. The new
// room reads 0.
template <class T> bool makeRoom(T*& block, int32_t& room, int32_t count, int32_t likely = 0)
{
    if (count <= room)
        return true;
    constexpr size_t kHeader = HeapPool::kWord;
    size_t bytes = 32;
    while (bytes - kHeader < static_cast<size_t>(count > likely ? count : likely) * sizeof(T))
        bytes *= 2;
    auto ample = static_cast<int32_t>((bytes - kHeader) / sizeof(T));
    ample = ample > 256 && count <= 256 ? 256 : ample; // a table has 256 entries at most
    for (int32_t want : {ample, count}) {
        if (auto* grown = static_cast<T*>(memRealloc(block, want * sizeof(T)))) {
            block = grown;
            room = want;
            return true;
        }
    }
    return false;
}

// Links for count entries; a table of order 2 only counts them (held false).
bool growLinks(ArithModel* m, ArithTable* t, int32_t count, bool held = true)
{
    if (t->fLinkCount >= count)
        return true;
    if (!held) {
        t->fLinkCount = count;
        return true;
    }
    if (!makeRoom(t->fLinks, t->fLinkRoom, count, t->fStatRoom)) { // a link per entry to come
        failMemory(m, "rallocate table");
        return false;
    }
    // The room past the links held reads 0 already: nothing is written there.
    t->fLinkCount = count;
    return true;
}

int32_t appendStat(ArithModel* m, ArithTable* t, int32_t symbol)
{
    if (!makeRoom(t->fStats, t->fStatRoom, t->fMaxIndex + 2)) {
        failMemory(m, "realloc table");
        return -1;
    }
    ++t->fMaxIndex;
    t->fStats[t->fMaxIndex] = ArithStat{static_cast<unsigned char>(symbol), 0};
    if (t->fMaxIndex < t->fNextCount)
        t->fNext[t->fMaxIndex] = nullptr; // the place of a dropped entry
    return t->fMaxIndex;                  // unsettled: the caller counts the entry or settles
}

// The context one order higher than the parent for the symbol, made empty.
ArithTable* makeChild(ArithModel* m, ArithTable* parent, int32_t symbol, ArithTable* lesser)
{
    int32_t i = indexOf(parent, symbol);
    if (i < 0) {
        if ((i = appendStat(m, parent, symbol)) < 0)
            return nullptr;
        settle(parent);
    }
    if (!growLinks(m, parent, i + 1))
        return nullptr;
    if (!parent->fChildren) {
        parent->fChildren = static_cast<ArithTable**>(memAlloc(256 * sizeof(ArithTable*)));
        if (!parent->fChildren) {
            failMemory(m, "rallocate table");
            return nullptr;
        }
        std::memset(parent->fChildren, 0, 256 * sizeof(ArithTable*));
    }
    ArithTable* child = newTable(m, lesser);
    if (child)
        parent->fLinks[i] = parent->fChildren[symbol] = child;
    return child;
}

void halve(ArithTable* t)
{
    if (t->fMaxIndex < 0)
        return;
    t->fSum = 0;
    for (int32_t i = 0; i <= t->fMaxIndex; ++i) {
        t->fStats[i].fCount /= 2;
        t->fSum += t->fStats[i].fCount;
    }
    if (t->fStats[t->fMaxIndex].fCount != 0 || t->fLinkCount > 0)
        return;
    while (t->fMaxIndex >= 0 && t->fStats[t->fMaxIndex].fCount == 0)
        --t->fMaxIndex; // the block keeps its room for the entries to come
}

void rescale(ArithTable* t)
{
    halve(t);
    settle(t);
}

void flushTable(ArithTable* t)
{
    for (int32_t i = 0; t->fLinks && i < t->fLinkCount; ++i)
        if (t->fLinks[i])
            flushTable(t->fLinks[i]);
    rescale(t);
}

// Counts the symbol at entry idx of the table: it moves ahead of the entries of its count,
// which keeps the counts in falling order; first is the first of those where the caller
// knows it (else -1). Answers the entry it moved to.
int32_t countAt(ArithModel* m, ArithTable* t, int32_t idx, int32_t first = -1)
{
    int32_t i = first;
    if (i < 0)
        for (i = idx; i > 0 && t->fStats[i - 1].fCount == t->fStats[idx].fCount;)
            --i;
    if (i != idx) {
        std::swap(t->fStats[i].fSymbol, t->fStats[idx].fSymbol);
        if (t->fLinks) {
            if (!growLinks(m, t, idx + 1))
                return i;
            std::swap(t->fLinks[i], t->fLinks[idx]);
        }
        if (idx < t->fNextCount)
            std::swap(t->fNext[i], t->fNext[idx]);
        else if (i < t->fNextCount)
            t->fNext[i] = nullptr; // its context is not known past the cache's end
    }
    ++t->fSum;
    if (++t->fStats[i].fCount == 255)
        halve(t);
    settle(t);
    return i;
}

// Counts the symbol at entry idx of the table, made an entry first where it has none (idx
// -1); first as countAt() takes it. Answers the entry counting moved it to, or -1 when the
// table could not grow.
int32_t countSymbol(ArithModel* m, ArithTable* t, int32_t order, int32_t symbol, int32_t idx, int32_t first)
{
    if (idx < 0) {
        if ((idx = appendStat(m, t, symbol)) < 0)
            return -1;
        if (m->fOrder < 2 && !growLinks(m, t, t->fMaxIndex + 1, order < 2)) {
            settle(t);
            return -1;
        }
    }
    return countAt(m, t, idx, first); // settles the table
}

// Counts the symbol in the table, made an entry first where it has none.
int32_t updateTable(ArithModel* m, ArithTable* t, int32_t order, int32_t symbol)
{
    return countSymbol(m, t, order, symbol, indexOf(t, symbol), -1);
}

// updateTable for a table that was excluded before the symbol was coded at a lower order:
// the symbol is not one of its counted entries before the last, so it is the last, one of
// the uncounted entries (which counting keeps at the end), or none. One walk back over
// those finds it and where its count's entries begin.
int32_t updateEscaped(ArithModel* m, ArithTable* t, int32_t order, int32_t symbol)
{
    int32_t last = t->fMaxIndex;
    const ArithStat* stats = t->fStats;
    int32_t idx = -1;
    int32_t first = -1;
    if (last >= 0 && stats[last].fSymbol == symbol) {
        idx = last;
    } else {
        int32_t i = last;
        for (; i >= 0 && stats[i].fCount == 0; --i)
            idx = stats[i].fSymbol == symbol ? i : idx;
        first = i + 1; // of the uncounted entries, and of a new one
    }
    return countSymbol(m, t, order, symbol, idx, first);
}

// The context that follows table t of the given order when the byte c is added.
ArithTable* nextContext(ArithModel* m, ArithTable* t, int32_t c, int32_t order)
{
    ArithTable* lesser = t->fLesser;
    if (order == 0)
        return lesser->fLinks[0];
    // A link, once made, stays with its symbol: entries with links are never dropped.
    if (lesser->fChildren && lesser->fChildren[c])
        return lesser->fChildren[c];
    ArithTable* below = nextContext(m, lesser, c, order - 1);
    return below ? makeChild(m, lesser, c, below) : nullptr;
}

// The context of order 2 that follows t (of order 2) when the byte c is added, made where it
// is new; a context already made takes no call.
[[gnu::always_inline]] inline ArithTable* followingContext(ArithModel* m, ArithTable* t, int32_t c)
{
    const ArithTable* lesser = t->fLesser;
    return lesser->fChildren && lesser->fChildren[c] ? lesser->fChildren[c] : nextContext(m, t, c, 2);
}

// Keeps the context that follows entry idx of a table of order 2 for the decoder; a cache
// that cannot grow is left as it is.
void rememberNext(ArithTable* t, int32_t idx, ArithTable* next)
{
    if (idx >= t->fNextCount) {
        // Four at least: the decoder's loop reads them before it knows the entry.
        int32_t count = std::max(t->fMaxIndex + 1, kQuickEntries);
        if (!makeRoom(t->fNext, t->fNextRoom, count, t->fStatRoom))
            return;
        // The room past the entries held reads 0 already.
        t->fNextCount = count;
    }
    t->fNext[idx] = next;
}

void clearExclusions(ArithModel* m)
{
    if (m->fExcluding)
        std::memset(m->fExcluded, 0, sizeof m->fExcluded);
    m->fExcluding = 0;
}

// The symbols counted in the table, but its last, are not coded again at a lower order.
// Counting keeps the counts in falling order: the counted entries come first.
void exclude(ArithModel* m, const ArithTable* t)
{
    int32_t i = 0;
    for (; i < t->fMaxIndex && t->fStats[i].fCount != 0; ++i)
        m->fExcluded[t->fStats[i].fSymbol] = 1;
    if (i > 0)
        m->fExcluding = 1;
}

} // namespace

// ===================================================================== the model

int32_t arithModelInit(ArithModel* m)
{
    std::memset(m, 0, sizeof *m);
    m->fOrder = 2;
    m->fFound = -1;
    ArithTable* minus1 = newTable(m, nullptr);
    ArithTable* minus2 = minus1 ? newTable(m, nullptr) : nullptr;
    if (!minus1 || !minus2) {
        memFree(minus1);
        JQ_SetErrorLocation("null_table");
        return CODEC_NOMEMORY;
    }
    m->context(-1) = minus1;
    m->context(-2) = minus2;
    minus1->fStats = static_cast<ArithStat*>(memAlloc(256 * sizeof(ArithStat)));
    minus2->fStats = static_cast<ArithStat*>(memAlloc(2 * sizeof(ArithStat)));
    if (!minus1->fStats || !minus2->fStats) {
        JQ_SetErrorLocation("null_table");
        return CODEC_NOMEMORY;
    }
    for (int32_t c = 0; c < 256; ++c)
        minus1->fStats[c] = ArithStat{static_cast<unsigned char>(c), 1};
    minus1->fMaxIndex = 255;
    minus1->fStatRoom = 256;
    minus1->fSum = 256;
    minus2->fStats[0] = ArithStat{2, 1}; // flush
    minus2->fStats[1] = ArithStat{1, 1}; // done
    minus2->fMaxIndex = 1;
    minus2->fStatRoom = 2;
    minus2->fSum = 2;
    settle(minus1);
    settle(minus2);
    m->context(0) = makeChild(m, minus1, 0, minus1);
    m->context(1) = m->context(0) ? makeChild(m, m->context(0), 0, m->context(0)) : nullptr;
    m->context(2) = m->context(1) ? makeChild(m, m->context(1), 0, m->context(1)) : nullptr;
    return m->fFailure;
}

void arithModelFree(ArithModel* m)
{
    freeTable(m->context(-1)); // holds every context above it through its links
    freeTable(m->context(-2));
    for (ArithTable*& t : m->fContexts)
        t = nullptr;
}

int32_t arithTotal(ArithModel* m)
{
    m->fFound = -1;
    ArithTable* t = m->context(m->fOrder);
    for (;;) {
        int32_t last = t->fMaxIndex;
        m->fTotals[last + 2] = 0;
        int32_t largest = 0;
        for (int32_t i = last + 2; i >= 2; --i) {
            const ArithStat& e = t->fStats[i - 2];
            m->fTotals[i - 1] = m->fTotals[i];
            if (e.fCount != 0 && (m->fOrder == -2 || !m->fExcluded[e.fSymbol]))
                m->fTotals[i - 1] = static_cast<int16_t>(m->fTotals[i - 1] + e.fCount);
            if (e.fCount > largest)
                largest = e.fCount;
        }
        m->fTotals[0] = static_cast<int16_t>(escapeCount(last, largest) + m->fTotals[1]);
        if (m->fTotals[0] < 16383)
            break;
        rescale(t);
    }
    exclude(m, t);
    return m->fTotals[0];
}

int32_t arithSymbolAt(ArithModel* m, int32_t index)
{
    if (index == 1)
        return ARITH_ESCAPE;
    int32_t symbol = m->context(m->fOrder)->fStats[index - 2].fSymbol;
    return m->fOrder == -2 ? -symbol : symbol;
}

int32_t arithIndexOf(ArithModel* m, int32_t symbol)
{
    bool control = symbol < 0;
    if (control != (m->fOrder == -2))
        return 1;
    ArithTable* t = m->context(m->fOrder);
    int32_t target = control ? -symbol : symbol;
    for (int32_t j = 0; j <= t->fMaxIndex; ++j)
        if (t->fStats[j].fSymbol == target && m->fTotals[j + 1] > m->fTotals[j + 2])
            return j + 2;
    return 1;
}

namespace {

// After a symbol was counted: resets the order and exclusions and moves the context on for
// a byte.
[[gnu::always_inline]] inline int32_t moveOn(ArithModel* m, int32_t symbol)
{
    m->fFound = -1;
    m->fOrder = 2;
    clearExclusions(m);
    if (symbol >= 0 && !m->fFailure) {
        if (ArithTable* next = followingContext(m, m->context(2), symbol)) {
            m->context(2) = next;
            m->context(1) = next->fLesser;
        }
    }
    return m->fFailure;
}

// arithUpdate, inline for the decoder's loop: the symbol found at order 2 and a next
// context already made take no call.
[[gnu::always_inline]] inline int32_t updateModel(ArithModel* m, int32_t symbol)
{
    if (symbol >= 0 && m->fFound >= 0 && m->fOrder == 2) {
        countAt(m, m->context(2), m->fFound);
    } else if (symbol >= 0) {
        for (int32_t o = m->fOrder < 0 ? 0 : m->fOrder; o <= 2 && !m->fFailure; ++o)
            updateTable(m, m->context(o), o, symbol);
    }
    return moveOn(m, symbol);
}

} // namespace

int32_t arithUpdate(ArithModel* m, int32_t symbol)
{
    return updateModel(m, symbol);
}

void arithFlushModel(ArithModel* m)
{
    flushTable(m->context(0));
}

// ===================================================================== the decoder

namespace {

// The next 64 bits of memory input from byte p on, the first in the top bit.
inline uint64_t bitWindow(const unsigned char* p)
{
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return __builtin_bswap64(w);
}

// The next n bits (0 to 16), with the bits and the failure that n calls of codecGetBit give.
[[gnu::always_inline]] inline uint32_t takeBits(CodecContext* c, int32_t n)
{
    const CodecBuffer& in = c->fIn;
    if (c->fDirectIn && !c->fFailure && in.fPos < in.fSize && in.fSize - in.fPos >= 3)
        return static_cast<uint32_t>(codecGetBits(c, n)); // straight from memory, no end in reach
    uint32_t bits = 0;
    for (int32_t i = 0; i < n; ++i)
        bits = (bits << 1) | static_cast<uint32_t>(codecGetBit(c));
    return bits;
}

// Narrows the interval to [low, high) of scale and shifts in the bits that became certain:
// first the leading bits low and high share, then the bits of a straddle around the middle
// (low 01..., high 10...), each taken out as a bit-by-bit loop would, but all at once.
// range * count / scale is taken as the decoder's loop takes it, from the scale's inverse
// (kScaleInverse): exact, as range * count stays below 2^30 and scale below 2^14.
void narrow(CodecContext* c, ArithModel* m, int32_t range, int32_t high, int32_t low, uint64_t inverse)
{
    uint64_t unit = static_cast<uint64_t>(range) * inverse;
    auto place = [unit](int32_t count) {
        return static_cast<uint32_t>((unit * static_cast<uint64_t>(count)) >> 44);
    };
    uint32_t top = static_cast<uint16_t>(m->fLow + place(high) - 1);
    uint32_t bottom = static_cast<uint16_t>(m->fLow + place(low));
    uint32_t code = m->fCode;
    uint32_t same = bottom ^ top;
    int32_t shared = same ? __builtin_clz(same) - 16 : 16;
    bottom = (bottom << shared) & 0xFFFF; // no branch: a shift by 0 leaves all as it is
    top = ((top << shared) | ((1u << shared) - 1)) & 0xFFFF;
    // Now bottom < 0x8000 <= top; a straddle step needs bottom's next bit 1 and top's 0.
    uint32_t stops = (~bottom | top) & 0x7FFF;
    int32_t straddle = stops ? __builtin_clz(stops) - 17 : 15;
    bottom = (bottom << straddle) & 0x7FFF;
    top = ((top << straddle) | ((1u << straddle) - 1) | 0x8000) & 0xFFFF;
    // The code takes both runs of bits in one; the straddle flips its top bit.
    int32_t total = shared + straddle;
    uint32_t bits = 0;
    CodecBuffer& in = c->fIn;
    if (c->fDirectIn && !c->fFailure && in.fPos <= in.fSize && in.fSize - in.fPos >= 8) {
        // All at once from a window of memory input that stays inside it.
        uint64_t bitPos = codecBitPosition(in);
        uint64_t window = bitWindow(static_cast<const unsigned char*>(in.fStream) + (bitPos >> 3))
                          << (bitPos & 7);
        bits = static_cast<uint32_t>((window >> 1) >> (63 - total));
        codecSetBitPosition(in, bitPos + static_cast<uint64_t>(total));
    } else if (total <= 16) {
        bits = takeBits(c, total);
    } else {
        bits = takeBits(c, shared) << straddle;
        bits |= takeBits(c, straddle);
    }
    uint32_t flip = straddle ? 0x8000 : 0;
    code = (((code << total) | bits) ^ flip) & 0xFFFF;
    m->fLow = static_cast<uint16_t>(bottom);
    m->fHigh = static_cast<uint16_t>(top);
    m->fCode = static_cast<uint16_t>(code);
}

// No symbol excluded, for the orders exclusions do not apply to.
constexpr std::array<unsigned char, 256> kNoExclusion{};

// The search at an order where exclusions apply or the totals are due, without laying the
// totals out: the total of the entries left, then a walk that stops at the symbol. Answers
// the totals' index (1 for the escape; 0 where the code lies outside the interval) and its
// bounds, with the scale, the table halved first where its totals reach the limit, and the
// first entry of the symbol's count.
int32_t searchExcluding(ArithModel* m, ArithTable* t, int32_t range, int32_t offset, int32_t& scale,
                        int32_t& high, int32_t& low, int32_t& first, uint64_t& inverse)
{
    const unsigned char* excluded = m->fExcluding && m->fOrder != -2 ? m->fExcluded : kNoExclusion.data();
    // An entry's count where it takes part, without a branch: 0 where excluded (marked 1).
    auto share = [excluded](ArithStat e) { return e.fCount & (excluded[e.fSymbol] - 1); };
    int32_t total = 0;
    for (;;) {
        const ArithStat* stats = t->fStats;
        int32_t end = t->fMaxIndex + 1;
        int32_t i = 0;
        int32_t other = 0; // two sums, two entries a step
        total = 0;
        for (; i + 1 < end; i += 2) {
            total += share(stats[i]);
            other += share(stats[i + 1]);
        }
        total += other + (i < end ? share(stats[i]) : 0);
        // Counting keeps the counts in falling order: the first is the largest.
        scale = escapeCount(end - 1, end == 0 ? 0 : stats[0].fCount) + total;
        if (scale < 16383)
            break;
        rescale(t);
    }
    inverse = kScaleInverse[scale]; // read while the walk goes on
    // The walk compares count < low as scaled < low * range where the count is below scale,
    // which spares the division.
    int32_t scaled = (offset + 1) * scale - 1;
    if (offset < 0 || offset >= range) {
        auto count = static_cast<int16_t>(scaled / range);
        if (offset < 0 || count >= scale)
            return 0;
        scaled = count;
        range = 1;
    }
    const ArithStat* stats = t->fStats;
    int32_t end = t->fMaxIndex + 1;
    high = scale;
    low = total;
    int32_t i = 0;
    int32_t prior = -1; // the count before entry i
    first = 0;
    for (; i < end && scaled < low * range; ++i) {
        ArithStat e = stats[i];
        first = e.fCount == prior ? first : i;
        prior = e.fCount;
        high = low;
        low -= share(e);
    }
    return scaled < low * range ? 0 : i + 1;
}

// Decodes one symbol, escaping down the orders; the failure is left in the context, the entry
// of the symbol in the table of the order it was found at in entry, and the first entry of
// its count in first where the search tells it (else -1).
// Where no exclusion applies (the first order tried, nearly every symbol), the totals are
// not laid out: the search walks down from the most frequent entry and stops at the
// symbol, and the entry found is kept for the update.
int32_t decodeSymbol(CodecContext* c, ArithModel* m, int32_t& entry, int32_t& first)
{
    for (;;) {
        ArithTable* t = m->context(m->fOrder);
        first = -1;
        int32_t range = static_cast<int32_t>(m->fHigh) - m->fLow + 1;
        int32_t offset = static_cast<int32_t>(m->fCode) - m->fLow;
        int32_t scale = m->fExcluding || m->fOrder == -2 ? 0 : t->fScale; // kept by settle()
        int32_t index, high, low;
        uint64_t inverse = t->fInverse; // the table's own spares a look-up in the large table
        if (scale != 0) {
            int32_t last = t->fMaxIndex + 2;
            index = 1;
            high = scale;
            low = t->fSum;
            if (offset >= 0 && offset < range) {
                // The count, scaled / range, is below scale here; count < low is then
                // scaled < low * range, which spares the division.
                int32_t scaled = (offset + 1) * scale - 1;
                while (index <= last && scaled < low * range) {
                    high = low;
                    low -= t->fStats[index - 1].fCount;
                    ++index;
                }
            } else {
                auto count = static_cast<int16_t>(((offset + 1) * scale - 1) / range);
                if (offset < 0 || count >= scale) {
                    codecFail(c, CODEC_DAMAGED); // the code lies outside the interval
                    return ARITH_DONE;
                }
                while (index <= last && count < low) {
                    high = low;
                    low -= t->fStats[index - 1].fCount;
                    ++index;
                }
            }
            if (index > last) {
                codecFail(c, CODEC_DAMAGED);
                return ARITH_DONE;
            }
        } else if ((index = searchExcluding(m, t, range, offset, scale, high, low, first, inverse)) == 0) {
            codecFail(c, CODEC_DAMAGED); // the code lies outside the interval
            return ARITH_DONE;
        }
        narrow(c, m, range, high, low, inverse);
        if (c->fFailure)
            return ARITH_DONE;
        if (index != 1) {
            entry = index - 2;
            if (m->fOrder == 2)
                m->fFound = entry;
            int32_t symbol = t->fStats[entry].fSymbol;
            return m->fOrder == -2 ? -symbol : symbol;
        }
        if (m->fOrder == -2) {
            codecFail(c, CODEC_DAMAGED); // no order is left below the last
            return ARITH_DONE;
        }
        __builtin_prefetch(m->context(m->fOrder - 1)->fStats); // walked next, after the exclusions
        exclude(m, t);
        --m->fOrder;
    }
}

// updateModel for a symbol the decoder found at entry `entry` of the current order's table:
// there it is counted without a search. The context that follows is kept in the cache of
// the order-2 table for the decoder's loop.
int32_t updateDecoded(ArithModel* m, int32_t symbol, int32_t entry, int32_t first)
{
    ArithTable* t = m->context(2);
    if (symbol >= 0 && t->fLesser->fChildren)
        __builtin_prefetch(&t->fLesser->fChildren[symbol]); // read once the counts are done
    if (symbol < 0)
        return updateModel(m, symbol);
    // The symbol's entry in t once counted. Moving on does not change t.
    int32_t at = -1;
    if (m->fOrder == 2) {
        at = countAt(m, t, entry, first);
    } else {
        if (m->fOrder >= 0)
            countAt(m, m->context(m->fOrder), entry, first);
        // The orders above were escaped from: their tables were excluded.
        for (int32_t o = m->fOrder < 0 ? 0 : m->fOrder + 1; o <= 2 && !m->fFailure; ++o)
            at = updateEscaped(m, m->context(o), o, symbol);
    }
    if (moveOn(m, symbol) != 0)
        return m->fFailure;
    if (at >= 0)
        rememberNext(t, at, m->context(2));
    return 0;
}

// x < y ? a : b, without a branch where the compiler might make one: the decoder's choices
// among entries are data-dependent and would mispredict.
[[gnu::always_inline]] inline uint32_t pickBelow(uint32_t x, uint32_t y, uint32_t a, uint32_t b)
{
#if defined(__x86_64__) || defined(__i386__)
    __asm__("cmp %2, %1\n\tcmovb %3, %0" : "+r"(b) : "r"(x), "r"(y), "r"(a) : "cc");
    return b;
#else
    return x < y ? a : b;
#endif
}

#if defined(__x86_64__) && defined(__GNUC__)
// Where quickSteps() reads and writes the input's place and the output, and where it stops.
struct StepCursor
{
    uint64_t bitPos;    // a bit address of memory
    unsigned char* out; // the next byte out
    uint64_t left;      // bytes that may be written before it stops (1 at least)
    // Here rather than in registers, as the operands' count is limited and the sanitizers
    // want registers of their own:
    uint64_t lowBits; // 2^44 - 1, for the code's offset
    uint64_t range;   // the interval's size
};

// The common steps of quickRun() written out for processors with BMI1, BMI2, LZCNT and MOVBE:
// each symbol of a table whose next context is known, whose count is below 254 and whose
// interval is wider than 1 is decoded, written and counted as the loop below does. It stops
// before any other symbol (an escape, a code outside the interval, ...) or once the cursor
// has no room left, with the state as it was, for the loop to go on.
// Its speed is bound by the chain from one symbol's shifts to the choice of the next, so:
// - The counts' places are not divided out: a count's place is (unit * count) >> s, with
//   unit = w * inverse (w the last symbol's share, s = 44 less its shifts), and the offset is
//   carried as ((offset + 1) << s) - 1, which is below unit * count exactly where the offset
//   is below the count's place. The products need not wait for the shifts.
// - The next offset is the offset past the symbol's bottom followed by the bits the shifts
//   take in, from a window on the input read one symbol behind, off the chain.
// - The shifts are 16 - bits(w - 1), one fewer where lo and hi differ above bit b = bits(w - 1)
//   - 1 and bit b is not a straddle's (lo 1, hi 0).
// The cursor's fields in the asm below. g++ takes the cursor as a memory operand and puts a
// field's offset before it; clang's assembler takes no offset before a bare "(%reg)", which
// that operand becomes wherever the cursor's place is a register alone (unoptimised, or at
// the stack's top), so under clang the asm is given the cursor's address in a register.
#if defined(__clang__)
#define CUR_POS "0(%[cur])"
#define CUR_OUT "8(%[cur])"
#define CUR_LEFT "16(%[cur])"
#define CUR_LOWBITS "24(%[cur])"
#define CUR_RANGE "32(%[cur])"
#define CUR_MEMORY
#define CUR_ADDRESS , [cur] "r"(&cur)
#else
#define CUR_POS "%[cur]"
#define CUR_OUT "8+%[cur]"
#define CUR_LEFT "16+%[cur]"
#define CUR_LOWBITS "24+%[cur]"
#define CUR_RANGE "32+%[cur]"
#define CUR_MEMORY , [cur] "+m"(cur)
#define CUR_ADDRESS
#endif
[[gnu::always_inline]] inline void quickSteps(ArithTable*& table, uint32_t& low32, uint32_t& range32,
                                              uint32_t& code32, StepCursor& cur)
{
    // An asm statement takes 30 operands at most: fields are reached from their neighbours.
    static_assert(offsetof(ArithTable, fScale) == offsetof(ArithTable, fSum) + 4);
    static_assert(offsetof(ArithTable, fEscapeBase) == offsetof(ArithTable, fAfter) + 16);
    static_assert(offsetof(ArithTable, fNextCount) == offsetof(ArithTable, fAfter) + 20);
    static_assert(offsetof(ArithTable, fStats) == offsetof(ArithTable, fAfter) + 24);
    static_assert(offsetof(StepCursor, out) == 8 && offsetof(StepCursor, left) == 16 &&
                  offsetof(StepCursor, lowBits) == 24 && offsetof(StepCursor, range) == 32);
    uint64_t t = reinterpret_cast<uintptr_t>(table), low = low32, range = range32;
    cur.range = range;
    uint64_t off = (static_cast<uint64_t>((code32 - low32) & 0xFFFF) << 44) | cur.lowBits;
    // From the state as the loop keeps it: no last symbol, so the unit is range * inverse and
    // s is 44.
    uint64_t unit = range * table->fInverse, shift = 44;
    uint64_t a, top, bot, x, y, i, nx, np;
    __asm__ volatile(
        "1:\n\t"
        // The products of the unit with the sum and the sums past entries 0 to 3; the escape
        // (also a scale of 0, whose inverse is 0, and a code outside the interval) is left to
        // the loop.
        "mov %c[oSum](%[t]), %k[top]\n\t"
        "imul %[unit], %[top]\n\t"
        "cmp %[top], %[off]\n\t"
        "jae 9f\n\t"
        "mov %c[oNext](%[t]), %[np]\n\t"
        "test %[np], %[np]\n\t"
        "jz 9f\n\t"
        "movzwl %c[oAfter](%[t]), %k[bot]\n\t"
        "imul %[unit], %[bot]\n\t"
        "movzwl %c[oAfter]+2(%[t]), %k[x]\n\t"
        "imul %[unit], %[x]\n\t"
        "movzwl %c[oAfter]+4(%[t]), %k[y]\n\t"
        "imul %[unit], %[y]\n\t"
        "movzwl %c[oAfter]+6(%[t]), %k[a]\n\t"
        "imul %[unit], %[a]\n\t"
        "cmp %[a], %[off]\n\t"
        "jb 5f\n\t" // past the first four
        // The entry and its next context: each test that holds overrides the one before. Top and
        // bottom in two steps: from entries 0 and 1 or from 2 and 3, then one of the two.
        "mov (%[np]), %[nx]\n\t"
        "xor %k[i], %k[i]\n\t"
        "cmp %[bot], %[off]\n\t"
        "cmovb %[bot], %[top]\n\t"
        "cmovb %[x], %[bot]\n\t"
        "cmovb 8(%[np]), %[nx]\n\t"
        "adc $0, %k[i]\n\t"
        "cmp %[x], %[off]\n\t"
        "cmovb 16(%[np]), %[nx]\n\t"
        "adc $0, %k[i]\n\t"
        "cmp %[y], %[off]\n\t"
        "cmovae %[y], %[a]\n\t"
        "cmovae %[x], %[y]\n\t"
        "cmovb 24(%[np]), %[nx]\n\t"
        "adc $0, %k[i]\n\t"
        "cmp %[x], %[off]\n\t"
        "cmovb %[y], %[top]\n\t"
        "cmovb %[a], %[bot]\n\t"
        "6:\n\t"
        "test %[nx], %[nx]\n\t"
        "jz 9f\n\t"                         // the next context not known yet
        "shrx %[shift], %[top], %[top]\n\t" // the places
        "shrx %[shift], %[bot], %[bot]\n\t"
        "mov %k[top], %k[y]\n\t"
        "sub %k[bot], %k[y]\n\t" // y = w, 1 at least: the offset lies between the places
        "lea -1(%[y]), %k[a]\n\t"
        "lzcnt %k[a], %k[a]\n\t"
        "jc 9f\n\t"                          // w = 1
        "mov %c[oAfter]+24(%[t]), %[np]\n\t" // the entries
        "movzbl 1(%[np],%[i],2), %k[x]\n\t"  // x = the count
        "cmp $254, %k[x]\n\t"
        "je 9f\n\t"
        // The symbol is taken. a = lzcnt(w - 1); unit = w, times the next inverse below.
        "mov %[y], %[unit]\n\t"
        "shrx %[shift], %[off], %[y]\n\t" // the offset
        "sub %[bot], %[y]\n\t"
        "shl $44, %[y]\n\t" // y = (offset - bottom) << 44
        // The window on the input: 64 bits from the place before the last symbol, shifted past
        // that symbol's bits, which keeps the read off the chain from symbol to symbol.
        "neg %[shift]\n\t"
        "add $44, %[shift]\n\t" // the last symbol's shifts
        "add " CUR_POS ", %[shift]\n\t"
        "mov " CUR_POS ", %[off]\n\t"
        "mov %[shift], " CUR_POS "\n\t" // the place now
        "and $-8, %[off]\n\t"
        "sub %[off], %[shift]\n\t"
        "shr $3, %[off]\n\t"
        "movbe (%[off]), %[off]\n\t"
        "shlx %[shift], %[off], %[off]\n\t"
        "shr $20, %[off]\n\t"
        "or %[off], %[y]\n\t"
        // lo = low + bottom, hi = low + top - 1, and the shifts.
        "add %k[low], %k[bot]\n\t"
        "lea -1(%[low],%[top]), %k[top]\n\t"
        "mov %k[bot], %k[low]\n\t"
        "xor %k[top], %k[low]\n\t"           // low = lo ^ hi
        "andn %k[bot], %k[top], %k[top]\n\t" // top = lo & ~hi
        "mov %k[a], %k[off]\n\t"
        "xor $31, %k[off]\n\t" // off = b
        "shrx %k[off], %k[low], %k[low]\n\t"
        "bt %k[off], %k[top]\n\t" // a straddle's bit at b
        "sbb %k[top], %k[top]\n\t"
        "cmp $2, %k[low]\n\t" // lo and hi the same above b
        "sbb %k[low], %k[low]\n\t"
        "or %k[top], %k[low]\n\t"
        "lea -17(%[a]), %k[top]\n\t"
        "sub %k[low], %k[top]\n\t" // top = the shifts
        // The next offset, for products unshifted: ((offset + 1) << (44 - shifts)) - 1.
        "shrx %[top], " CUR_LOWBITS ", %[off]\n\t"
        "or %[y], %[off]\n\t"
        "mov $44, %k[shift]\n\t"
        "sub %k[top], %k[shift]\n\t"
        "shlx %k[top], %k[unit], %k[a]\n\t"
        "mov %k[a], " CUR_RANGE "\n\t" // the range
        "shlx %k[top], %k[bot], %k[bot]\n\t"
        "mov %k[bot], %k[low]\n\t"
        "and $0x7FFF, %k[low]\n\t"
        "lea %[tables], %[bot]\n\t"
        // The symbol out, and counted: it moves ahead of the entries of its count.
        "movzbl (%[np],%[i],2), %k[a]\n\t"
        "mov " CUR_OUT ", %[y]\n\t"
        "mov %b[a], (%[y])\n\t"
        "incq " CUR_OUT "\n\t"
        "xor %k[top], %k[top]\n\t"
        "cmp 1(%[np]), %b[x]\n\t"
        "adc $0, %k[top]\n\t"
        "cmp 3(%[np]), %b[x]\n\t"
        "adc $0, %k[top]\n\t"
        "cmp 5(%[np]), %b[x]\n\t"
        "adc $0, %k[top]\n\t" // top = where it moves, from the first four
        "cmp $4, %k[i]\n\t"
        "jae 7f\n"
        "8:\n\t"
        "movzbl (%[np],%[top],2), %k[y]\n\t"
        "mov %b[y], (%[np],%[i],2)\n\t"
        "mov %b[a], (%[np],%[top],2)\n\t"
        "inc %k[x]\n\t"
        "mov %b[x], 1(%[np],%[top],2)\n\t"
        "mov %c[oNext](%[t]), %[y]\n\t"
        "mov (%[y],%[top],8), %[a]\n\t"
        "mov %[a], (%[y],%[i],8)\n\t"
        "mov %[nx], (%[y],%[top],8)\n\t"
        "mov %c[oSum](%[t]), %k[i]\n\t" // i = the sum before
        "lea 1(%[i]), %k[a]\n\t"
        "mov %k[a], %c[oSum](%[t])\n\t"
        "mov %c[raiseAt](%[bot],%[top],8), %[a]\n\t"
        "add %[a], %c[oAfter](%[t])\n\t"
        // The scale, as settle() gives it: the escape from the largest count.
        "movzbl 1(%[np]), %k[x]\n\t"
        "mov %c[inverseAt](%[bot],%[x],4), %k[a]\n\t"
        "imul %c[oAfter]+16(%[t]), %k[a]\n\t" // fEscapeBase
        "shr $16, %k[a]\n\t"
        "lea 2(%[a],%[i]), %k[a]\n\t"
        // The scale is at most 15999 + 1 + 65 here, below the limit; the sum may reach its own.
        "cmp $15999, %k[i]\n\t"
        "jae 4f\n"
        "3:\n\t"
        "mov %k[a], %c[oSum]+4(%[t])\n\t" // fScale
        "mov (%[bot],%[a],8), %[x]\n\t"
        "mov %[x], %c[oInv](%[t])\n\t"
        // On to the next context (read after the stores: it may be this one).
        "mov %[nx], %[t]\n\t"
        "imul %c[oInv](%[t]), %[unit]\n\t"
        "decq " CUR_LEFT "\n\t"
        "jnz 1b\n\t"
        "jmp 9f\n"
        "4:\n\t"
        "xor %k[a], %k[a]\n\t"
        "jmp 3b\n"
        // Entries 4 to 7 alike, from the second word of sums past them (their next contexts
        // read from the cache once the entry is known); those past are left to the loop.
        "5:\n\t"
        "mov %[a], %[top]\n\t"
        "movzwl %c[oAfter]+8(%[t]), %k[bot]\n\t"
        "imul %[unit], %[bot]\n\t"
        "movzwl %c[oAfter]+10(%[t]), %k[x]\n\t"
        "imul %[unit], %[x]\n\t"
        "movzwl %c[oAfter]+12(%[t]), %k[y]\n\t"
        "imul %[unit], %[y]\n\t"
        "movzwl %c[oAfter]+14(%[t]), %k[a]\n\t"
        "imul %[unit], %[a]\n\t"
        "cmp %[a], %[off]\n\t"
        "jb 10f\n\t"
        "mov $4, %k[i]\n\t"
        "cmp %[bot], %[off]\n\t"
        "cmovb %[bot], %[top]\n\t"
        "cmovb %[x], %[bot]\n\t"
        "adc $0, %k[i]\n\t"
        "cmp %[x], %[off]\n\t"
        "cmovb %[x], %[top]\n\t"
        "cmovb %[y], %[bot]\n\t"
        "adc $0, %k[i]\n\t"
        "cmp %[y], %[off]\n\t"
        "cmovb %[y], %[top]\n\t"
        "cmovb %[a], %[bot]\n\t"
        "adc $0, %k[i]\n\t"
        "xor %k[nx], %k[nx]\n\t"
        "cmp %c[oAfter]+20(%[t]), %k[i]\n\t" // fNextCount
        "jae 6b\n\t"
        "mov (%[np],%[i],8), %[nx]\n\t"
        "jmp 6b\n"
        // Past the first eight, one entry at a time.
        "10:\n\t"
        "mov %[a], %[top]\n\t"
        "mov %c[oAfter]+24(%[t]), %[x]\n\t" // the entries
        "movzwl %c[oAfter]+14(%[t]), %k[y]\n\t"
        "mov $8, %k[i]\n"
        "11:\n\t"
        "movzbl 1(%[x],%[i],2), %k[bot]\n\t"
        "sub %k[bot], %k[y]\n\t"
        "mov %[y], %[bot]\n\t"
        "imul %[unit], %[bot]\n\t"
        "cmp %[bot], %[off]\n\t"
        "jae 12f\n\t"
        "mov %[bot], %[top]\n\t"
        "inc %k[i]\n\t"
        "jmp 11b\n"
        "12:\n\t"
        "xor %k[nx], %k[nx]\n\t"
        "cmp %c[oAfter]+20(%[t]), %k[i]\n\t"
        "jae 6b\n\t"
        "mov (%[np],%[i],8), %[nx]\n\t"
        "jmp 6b\n"
        // Where an entry past the first four moves: the counts of entries 3 to 6 too, or past
        // the first eight, back over the entries of its count; and the second word of sums
        // raised.
        "7:\n\t"
        "cmp $8, %k[i]\n\t"
        "jae 13f\n\t"
        "cmp 7(%[np]), %b[x]\n\t"
        "adc $0, %k[top]\n\t"
        "cmp 9(%[np]), %b[x]\n\t"
        "adc $0, %k[top]\n\t"
        "cmp 11(%[np]), %b[x]\n\t"
        "adc $0, %k[top]\n\t"
        "cmp 13(%[np]), %b[x]\n\t"
        "adc $0, %k[top]\n\t"
        "15:\n\t"
        "mov %c[raiseAt]+%c[rowBytes](%[bot],%[top],8), %[y]\n\t"
        "add %[y], %c[oAfter]+8(%[t])\n\t"
        "jmp 8b\n"
        "13:\n\t"
        "mov %k[i], %k[top]\n"
        "14:\n\t"
        "cmp -1(%[np],%[top],2), %b[x]\n\t"
        "jne 15b\n\t"
        "dec %k[top]\n\t"
        "jnz 14b\n\t"
        "jmp 15b\n"
        "9:"
        : [t] "+r"(t), [low] "+r"(low), [off] "+r"(off), [unit] "+r"(unit), [shift] "+r"(shift), [a] "=&r"(a),
          [top] "=&r"(top), [bot] "=&r"(bot), [x] "=&r"(x), [y] "=&r"(y), [i] "=&r"(i), [nx] "=&r"(nx),
          [np] "=&r"(np)CUR_MEMORY
        : [tables] "m"(kTables), [raiseAt] "i"(offsetof(DecodeTables, raise)),
          [rowBytes] "i"(sizeof kTables.raise[0]), [inverseAt] "i"(offsetof(DecodeTables, inverse)),
          [oInv] "i"(offsetof(ArithTable, fInverse)), [oSum] "i"(offsetof(ArithTable, fSum)),
          [oNext] "i"(offsetof(ArithTable, fNext)), [oAfter] "i"(offsetof(ArithTable, fAfter))CUR_ADDRESS
        : "cc", "memory");
    table = reinterpret_cast<ArithTable*>(t);
    low32 = static_cast<uint32_t>(low);
    range32 = static_cast<uint32_t>(cur.range);
    code32 = static_cast<uint32_t>((low + (off >> shift)) & 0xFFFF);
    cur.bitPos += 44 - shift;
}
#undef CUR_POS
#undef CUR_OUT
#undef CUR_LEFT
#undef CUR_LOWBITS
#undef CUR_RANGE
#undef CUR_MEMORY
#undef CUR_ADDRESS
#endif

// The decoder's loop while the input is memory with more than a window of bytes left and the
// output a memory buffer with room: each symbol found at order 2 from plain totals (nearly
// all of them) is decoded, written and counted here, its bits taken from a 64-bit window on
// the input. It stops before anything else (an escape, damage, the input's last bytes, a full
// buffer, a context not made yet), with the state handed back for decodeSymbol to go on.
template <bool kSteps> [[gnu::always_inline]] inline void quickRun(CodecContext* c, ArithModel* m)
{
    CodecBuffer& in = c->fIn;
    CodecBuffer& out = c->fOut;
    if (!c->fDirectIn || !c->fDirectOut || c->fFailure || m->fExcluding || m->fOrder != 2 ||
        in.fPos > in.fSize || in.fSize - in.fPos < 12 || out.fPos >= out.fSize)
        return;
    // The input's place is carried as the bit address of memory, which spares a register.
    const uint64_t bitStart = reinterpret_cast<uintptr_t>(in.fStream) * 8;
    uint64_t bitPos = bitStart + codecBitPosition(in);
    const uint64_t bitEnd = bitStart + static_cast<uint64_t>(in.fSize - 8) * 8; // a window stays inside
    auto* o = static_cast<unsigned char*>(out.fStream) + out.fPos;
    auto* const oEnd = static_cast<unsigned char*>(out.fStream) + out.fSize;
    // The interval is carried as its low end and its size: the size after a symbol is the
    // symbol's share shifted as its bounds are, so it needs neither bound.
    uint32_t low = m->fLow, range = static_cast<uint32_t>(m->fHigh) - low + 1, code = m->fCode;
    ArithTable* t = m->context(2);
    for (;;) {
        // The symbols that surely fit: each takes one byte out and at most 15 bits in.
        uint64_t n = bitPos <= bitEnd ? (bitEnd - bitPos) / 15 + 1 : 0;
        n = std::min<uint64_t>(n, static_cast<uint64_t>(oEnd - o));
        unsigned char* const stop = o + n;
        // The loop calls nothing: a symbol whose count or next context needs more than the
        // common steps leaves it, and is done below, where its next context is also kept in
        // the table's cache for the next time.
        int32_t symbol = -1, entry = -1;
        while (o != stop) {
#if defined(__x86_64__) && defined(__GNUC__)
            if constexpr (kSteps) {
                // The common steps written out; the symbol they stop before is done below.
                StepCursor cur{bitPos, o, static_cast<uint64_t>(stop - o), (uint64_t{1} << 44) - 1, 0};
                quickSteps(t, low, range, code, cur);
                bitPos = cur.bitPos;
                o = cur.out;
                if (o == stop)
                    break;
            }
#endif
            auto offset = static_cast<uint32_t>(static_cast<int32_t>(code - low)); // below 0: huge
            // A count's place in the interval, range * count / scale, as (range * inverse * count)
            // >> 44: exact, as range * count is below 2^30 and the inverse over by less than
            // scale / 2^44, which keeps the error below 1 / scale. The code falls below the place
            // of count exactly where (offset + 1) * scale - 1 < count * range, the totals' test.
            uint64_t unit = static_cast<uint64_t>(range) * t->fInverse;
            auto place = [unit](uint32_t count) { return static_cast<uint32_t>((unit * count) >> 44); };
            uint32_t sum = t->fSum;
            uint64_t packed = t->fAfter[0];
            uint32_t b0 = place(sum);
            // The escape; also a table whose scale is 0 (its inverse is 0) and a code outside
            // the interval (b0 is below range), which decodeSymbol() reports.
            if (offset >= b0)
                break;
            uint32_t b1 = place(after(packed, 0)), b2 = place(after(packed, 1));
            uint32_t b3 = place(after(packed, 2)), b4 = place(after(packed, 3));
            // The first entries without a branch: the places fall, so each test that holds
            // overrides the one before. The contexts that follow them are read before the entry
            // is known (a cache holds four at least).
            ArithTable* const* nexts = t->fNext ? t->fNext : kNoNext;
            ArithTable* next = nexts[0];
            ArithTable *n1 = nexts[1], *n2 = nexts[2], *n3 = nexts[3];
            uint32_t top = b0, bottom = b1;
            int32_t i = 0;
            top = offset < b1 ? b1 : top;
            bottom = offset < b1 ? b2 : bottom;
            i = offset < b1 ? 1 : i;
            next = offset < b1 ? n1 : next;
            top = offset < b2 ? b2 : top;
            bottom = offset < b2 ? b3 : bottom;
            i = offset < b2 ? 2 : i;
            next = offset < b2 ? n2 : next;
            top = offset < b3 ? b3 : top;
            bottom = offset < b3 ? b4 : bottom;
            i = offset < b3 ? 3 : i;
            next = offset < b3 ? n3 : next;
            ArithStat* stats = t->fStats;
            if (offset < b4) {
                // The next four entries alike, and past them one by one.
                uint64_t packed2 = t->fAfter[1];
                uint32_t b5 = place(after(packed2, 0)), b6 = place(after(packed2, 1));
                uint32_t b7 = place(after(packed2, 2)), b8 = place(after(packed2, 3));
                top = pickBelow(offset, b7, b7, pickBelow(offset, b6, b6, pickBelow(offset, b5, b5, b4)));
                bottom = pickBelow(offset, b7, b8, pickBelow(offset, b6, b7, pickBelow(offset, b5, b6, b5)));
                i = kQuickEntries + (offset < b5) + (offset < b6) + (offset < b7);
                if (offset < b8) {
                    uint32_t count = after(packed2, 3);
                    top = b8;
                    i = 2 * kQuickEntries;
                    count -= stats[i].fCount;
                    bottom = place(count);
                    while (offset < bottom) {
                        top = bottom;
                        count -= stats[++i].fCount;
                        bottom = place(count);
                    }
                }
            }
            // The interval narrowed and the settled bits shifted in, as narrow() does. Each
            // shift doubles the symbol's share w, and they stop once it is above a quarter:
            // after 16 - bits(w - 1) shifts, or one fewer where the interval stops there
            // already, that is where lo and hi differ above bit b = bits(w - 1) - 1 and bit b
            // is not a straddle's (lo 1, hi 0). Equal bounds are left to narrow().
            uint32_t w = top - bottom;
            if (w < 2)
                break;
            uint32_t lo = low + bottom, hi = low + top - 1;
            auto b = static_cast<uint32_t>(31 - __builtin_clz(w - 1));
            uint32_t more = ((lo ^ hi) >> b > 1) & ((~lo | hi) >> b);
            uint32_t total = 15 - b - more;
            // A straddle leaves its mark in the bit shifted past the top of low: the code's top
            // bit flips, and low's is cleared.
            uint32_t shifted = lo << total;
            uint64_t window = bitWindow(reinterpret_cast<const unsigned char*>(bitPos >> 3)) << (bitPos & 7);
            uint32_t joined = (code << 16) | static_cast<uint32_t>(window >> 48);
            code = ((joined << total) >> 16) ^ (shifted & 0x8000);
            bitPos += total;
            low = shifted & 0x7FFF;
            range = w << total;
            symbol = stats[i].fSymbol;
            *o++ = static_cast<unsigned char>(symbol);
            // Counted as countAt() does, once the next context is known from the cache. The links
            // of a table of order 2 are all empty and as many as its entries, so swapping two of
            // them is left out; the cache's entries move with the symbols.
            uint32_t count = stats[i].fCount;
            if (i >= kQuickEntries)
                next = i < t->fNextCount ? t->fNext[i] : nullptr;
            if (count == 254 || !next) {
                entry = i;
                break;
            }
            // The entry moves ahead of those of its count, to the number of entries counting
            // more: among the first eight, the differences of the sums past them tell. The sums
            // are read again rather than kept through the decoding, which wants the registers.
            sum = t->fSum;
            packed = t->fAfter[0];
            int32_t j;
            if (i < kQuickEntries) {
                uint32_t a0 = after(packed, 0), a1 = after(packed, 1), a2 = after(packed, 2);
                j = (sum - a0 > count) + (a0 - a1 > count) + (a1 - a2 > count);
            } else if (i < 2 * kQuickEntries) {
                uint64_t packed2 = t->fAfter[1];
                uint32_t a0 = after(packed, 0), a1 = after(packed, 1), a2 = after(packed, 2),
                         a3 = after(packed, 3);
                uint32_t a4 = after(packed2, 0), a5 = after(packed2, 1), a6 = after(packed2, 2);
                j = (sum - a0 > count) + (a0 - a1 > count) + (a1 - a2 > count) + (a2 - a3 > count) +
                    (a3 - a4 > count) + (a4 - a5 > count) + (a5 - a6 > count);
            } else {
                j = i;
                while (j > 0 && stats[j - 1].fCount == count)
                    --j;
            }
            if (i >= kQuickEntries)
                t->fAfter[1] += kTables.raise[1][j];
            stats[i].fSymbol = stats[j].fSymbol;
            stats[j].fSymbol = static_cast<unsigned char>(symbol);
            stats[j].fCount = static_cast<unsigned char>(count + 1);
            t->fNext[i] = t->fNext[j];
            t->fNext[j] = next;
            t->fSum = static_cast<int32_t>(sum + 1);
            t->fAfter[0] = packed + kTables.raise[0][j];
            // settle(), knowing what changed. The largest count is 1 to 254 here, and the escape
            // as escapeCount() gives it.
            uint32_t largest = sum - after(packed, 0) + (j == 0);
            uint32_t newScale = escapeOf(static_cast<uint32_t>(t->fEscapeBase), largest) + sum + 1;
            newScale = sum + 1 >= 16000 || newScale >= 16383 ? 0 : newScale;
            t->fScale = static_cast<int32_t>(newScale);
            t->fInverse = kScaleInverse[newScale];
            t = next;
            symbol = -1;
        }
        if (symbol < 0) {
            if (o != stop || bitPos > bitEnd || o >= oEnd)
                break; // stopped before a symbol, or no room left
            continue;
        }
        int32_t at = countAt(m, t, entry); // where counting moved the entry
        ArithTable* next = followingContext(m, t, symbol);
        if (next)
            rememberNext(t, at, next);
        if (!next) {
            codecFail(c, m->fFailure);
            break;
        }
        t = next;
    }
    m->fLow = static_cast<uint16_t>(low);
    m->fHigh = static_cast<uint16_t>(low + range - 1);
    m->fCode = static_cast<uint16_t>(code);
    m->context(2) = t;
    m->context(1) = t->fLesser;
    codecSetBitPosition(in, bitPos - bitStart);
    out.fPos = static_cast<uint32_t>(o - static_cast<unsigned char*>(out.fStream));
}

// The loop is built twice: plainly, and with its common steps written out (quickSteps) for
// processors with BMI1, BMI2, LZCNT and MOVBE; the processor chooses once.
void decodeQuickRunPlain(CodecContext* c, ArithModel* m)
{
    quickRun<false>(c, m);
}

#if defined(__x86_64__) && defined(__GNUC__)
[[gnu::target("bmi,bmi2,lzcnt,movbe")]] void decodeQuickRunShort(CodecContext* c, ArithModel* m)
{
    quickRun<true>(c, m);
}

bool hasShortSteps()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    bool movbe = __get_cpuid(1, &a, &b, &c, &d) && (c & bit_MOVBE);
    bool bmi = __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_BMI) && (b & bit_BMI2);
    bool lzcnt = __get_cpuid(0x80000001, &a, &b, &c, &d) && (c & bit_LZCNT);
    return movbe && bmi && lzcnt;
}
#endif

std::atomic<bool> gPlainLoop{false};

void decodeQuickRun(CodecContext* c, ArithModel* m)
{
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool shortSteps = hasShortSteps();
    if (shortSteps && !gPlainLoop.load(std::memory_order_relaxed)) {
        decodeQuickRunShort(c, m);
        return;
    }
#endif
    decodeQuickRunPlain(c, m);
}

} // namespace

int32_t arithDecodeInit(CodecContext* c)
{
    auto* m = static_cast<ArithModel*>(memAlloc(sizeof(ArithModel)));
    if (!m) {
        JQ_SetErrorLocation("contexts");
        return CODEC_NOMEMORY;
    }
    c->fArith = m;
    int32_t code = arithModelInit(m);
    if (code != 0)
        return code;
    m->fLow = 0;
    m->fHigh = 0xFFFF;
    m->fCode = 0;
    for (int32_t i = 0; i < 16; ++i)
        m->fCode = static_cast<uint16_t>((m->fCode << 1) | codecGetBit(c));
    return c->fFailure;
}

int32_t arithDecodeRun(CodecContext* c)
{
    ArithModel* m = c->fArith;
    if (m->fPending) {
        if (codecPutByte(c, m->fSymbol) != 0)
            return -1;
        m->fPending = 0;
        if (arithUpdate(m, m->fSymbol) != 0) {
            codecFail(c, m->fFailure);
            return 0;
        }
    }
    for (;;) {
        decodeQuickRun(c, m);
        if (c->fFailure)
            return 0;
        int32_t entry = -1;
        int32_t first = -1;
        int32_t symbol = decodeSymbol(c, m, entry, first);
        if (c->fFailure || symbol == ARITH_DONE)
            return 0;
        if (symbol == ARITH_FLUSH) {
            arithFlushModel(m);
        } else if (codecPutByte(c, symbol) != 0) {
            m->fSymbol = symbol;
            m->fPending = 1;
            return -1;
        }
        if (updateDecoded(m, symbol, entry, first) != 0) {
            codecFail(c, m->fFailure);
            return 0;
        }
    }
}

void arithDecodeWithPlainLoop(bool plain)
{
    gPlainLoop.store(plain, std::memory_order_relaxed);
}

void arithFree(CodecContext* c)
{
    if (ArithModel* m = c->fArith) {
        arithModelFree(m);
        memFree(m);
    }
    c->fArith = nullptr;
}
