/*
 * Keeps a list of document numbers as a byte array with one bit per number, and adds two arrays of
 * 16-bit values for query results. Numbers are stored less the list's offset, and walks, additions
 * and seeks share one cursor of byte, bit and position. The array has to be sized before the first
 * addition. A table of member counts per 64-bit word then gives access by position without a walk.
 * In a file the bits follow the header and the values follow the bits, and reading checks sizes
 * and member count before the list is walked.
 */
#include "app/lists/lo_bits.h"

#include "app/lists/lo_query.h"
#include "base/errors/berror.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The lowest byte goes first whatever the machine's own order: 0x01020304 is written as 04 03 02
// 01.
void putLE32(AFile* file, int32_t value)
{
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    loWrite(file, bytes, 4);
}

void putLE16(AFile* file, uint16_t value)
{
    const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    loWrite(file, bytes, 2);
}

// A short read leaves out as the caller set it, so callers start it with a value that a later
// check refuses or that serves as a default. The bytes gather in 32 bits, so T cannot be wider
// than 4 bytes.
template <class T> void readFileLE(AFile* file, T& out)
{
    uint8_t bytes[sizeof(T)] = {};
    if (loRead(file, bytes, sizeof(T)) != static_cast<int32_t>(sizeof(T)))
        return;
    uint32_t value = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    out = static_cast<T>(value);
}

// The values are kept in this machine's order, which is the files' little-endian one.
void writeValues(AFile* file, const uint16_t* values, int32_t n)
{
    if (n > 0 && values)
        loWrite(file, values, 2 * n);
}

} // namespace

// Bit n lies in byte n / 8 at place n % 8, lowest bit first: n = 11 gives byte 1 and mask 0x08. No
// length is known here, so the caller checks that n is within the array.
int16_t setBit(int32_t n, uint8_t* bytes, int16_t flag)
{
    if (flag)
        bytes[n >> 3] = static_cast<uint8_t>(bytes[n >> 3] | (1u << (n & 7)));
    else
        bytes[n >> 3] = static_cast<uint8_t>(bytes[n >> 3] & ~(1u << (n & 7)));
    return 1;
}

int16_t testBit(int32_t n, const uint8_t* bytes)
{
    return (bytes[n >> 3] >> (n & 7)) & 1;
}

// -5 becomes 0 and 70000 becomes 65535, where a plain cast would make 4464 of the latter.
uint16_t clampToUnsigned16(int32_t value)
{
    return static_cast<uint16_t>(value < 0 ? 0 : value > 0xFFFF ? 0xFFFF : value);
}

// ---- ALoBitSet --------------------------------------------------------------------------

ALoBitSet::ALoBitSet() : fBits(nullptr), fBytes(0), fByte(0), fByteValue(0), fBit(-1)
{
    ALoBitSet::reset();
    ALoBitSet::rewind();
}

// When the fast bit copy declines it has changed nothing, so copyFrom starts from the same empty
// set. The delegated constructor has finished by then, so an error raised here still runs the
// destructor, which frees the bits.
ALoBitSet::ALoBitSet(ALo& source, int16_t withMembers) : ALoBitSet()
{
    // A copy holds the documents, offset included: the copy's own offset is 0.
    reserveFor(loCopyMaximum(source.fMax, source.fBase));
    if (withMembers && !copyBitsFrom(source))
        copyFrom(source);
}

// The last number, first + count - 1, has to fit the room made for maximum: 15 gives 2 bytes,
// which take 0 to 15.
ALoBitSet::ALoBitSet(int32_t maximum, int32_t count, int32_t first) : ALoBitSet()
{
    loCheck(maximum != 0, 859);
    rewind();
    reserveFor(maximum);
    if (fAllocated && count != 0) {
        for (int32_t i = 0; i < count; ++i)
            add(loAdd(first, i), -1, 0);
        add(-1, -1, 0);
    }
    rewind();
}

// The maximum read from the text sizes the array before the items are added, and add refuses an
// item past the array's last byte.
ALoBitSet::ALoBitSet(const char* text) : ALoBitSet()
{
    int32_t count = 0, maximum = 0;
    const char* items = loTextFields(text, &count, &maximum, 918, 922);
    rewind();
    reserveFor(maximum);
    if (fAllocated)
        loForEachItem(items, [&](int32_t n) { add(n, -1, 0); });
    rewind();
}

ALoBitSet::~ALoBitSet()
{
    ensureClosed();
    std::free(fBits);
    fBits = nullptr;
}

void ALoBitSet::reset()
{
    fKind = kLoBitSet;
}

// The extra byte makes room for maximum itself: 16 gives 16 / 8 + 1 = 3 bytes, since bit 16 is the
// first of byte 2.
void ALoBitSet::reserveFor(int32_t maximum)
{
    loCheck(maximum >= 0, 896);
    allocate(maximum / 8 + 1);
}

// Does nothing while fAllocated is set, so the first size stays until release. The zeroed bytes
// from calloc are what makes the new set empty.
void ALoBitSet::allocate(int32_t bytes)
{
    if (fAllocated)
        return;
    loCheck(bytes > 0, 896);
    std::free(fBits);
    fBits = nullptr;
    fBits = checkAlloc(static_cast<uint8_t*>(std::calloc(static_cast<size_t>(bytes), 1)), kLoUnit, 897);
    fAllocated = 1;
    fBytes = bytes;
    fRanked = false;
}

// fBytes keeps its value, so the other methods must test fBits for null and not rely on the size.
void ALoBitSet::release()
{
    fAllocated = 0;
    std::free(fBits);
    fBits = nullptr;
    fRanked = false;
}

// A walk has to begin with first, which loads byte 0 into fByteValue; after rewind alone that copy
// is 0 whatever the array holds.
void ALoBitSet::rewind()
{
    ALo::rewind();
    fByte = 0;
    fByteValue = 0;
}

// A document below the offset or past the array is refused, and -1 is ignored. Adding a member
// twice leaves fCount alone but still moves fIndex, so fIndex is the member's position only when
// documents come in ascending order without repeats.
void ALoBitSet::add(int32_t document, int32_t weight, int32_t secondValue)
{
    if (document == -1)
        return;
    const int32_t v = loSub(document, fBase);
    loCheck(v >= 0, 1086);
    loCheck(fBits != nullptr && v / 8 < fBytes, 1088);
    if (!testBit(v, fBits)) {
        setBit(v, fBits, 1);
        ++fCount;
        fRanked = false;
    }
    // The walk's cursor stands on the entry added, where fIndex counts it.
    standOnAdded(v, weight, secondValue);
    ++fIndex;
}

// fMax only grows here and is a stored number, without the offset. fByteValue is read again
// because add may just have changed that byte.
void ALoBitSet::standOnAdded(int32_t v, int32_t weight, int32_t secondValue)
{
    fCurrent = v;
    fByte = v / 8;
    fByteValue = fBits[fByte];
    fBit = static_cast<int8_t>(v % 8);
    if (v > fMax)
        fMax = v;
    fWeight = weight;
    fSecondValue = secondValue;
}

// With the cursor here, another next steps past the array again, comes back to this state and
// answers -1.
void ALoBitSet::standPastEnd()
{
    fByte = fBytes;
    fBit = 8;
    fIndex = -1;
}

// Works only between sets with offset 0, so that the bytes line up, and only into an empty set, so
// that no member is lost. The refusals come before any change, which lets the caller fall back on
// the one-by-one copy.
bool ALoBitSet::copyBitsFrom(ALo& source)
{
    if (source.fKind != kLoBitSet && source.fKind != kLoResult)
        return false;
    auto& from = static_cast<ALoBitSet&>(source);
    if (from.fBase != 0 || fBase != 0 || !from.fBits || !fBits || fCount != 0)
        return false;
    // Bits past the copy's room would fail the one-by-one add: that walk reports them.
    const int32_t bytes = std::min(fBytes, from.fBytes);
    for (int32_t i = bytes; i < from.fBytes; ++i)
        if (from.fBits[i])
            return false;
    from.ensureOpen();
    std::memcpy(fBits, from.fBits, static_cast<size_t>(bytes));
    int32_t count = 0, lastByte = -1;
    // The count is taken from the bits and not from the source's fCount; the last non-zero byte is
    // remembered because it holds the largest member.
    for (int32_t i = 0; i < bytes; ++i)
        if (fBits[i]) {
            count += std::popcount(fBits[i]);
            lastByte = i;
        }
    fRanked = false;
    fWords = from.fWords;
    if (count == 0) {
        from.ensureClosed();
        from.first(); // the walk's end, as the one-by-one copy leaves it
        return true;
    }
    // The leading zeros tell how far the top set bit is from bit 7: byte 2 holding 0x14 has 3 of
    // them, so the last member is 16 + 7 - 3 = 20.
    const int32_t last = 8 * lastByte + 7 - std::countl_zero(fBits[lastByte]);
    // The values the walk gives with its last member (a plain set's walk gives none), and
    // the source's cursor past its end.
    const bool valued = from.fKind == kLoResult;
    const int32_t weight = valued ? from.weightAt(count - 1) : 0;
    const int32_t secondValue = valued ? from.secondValueAt(count - 1) : -1;
    from.fCurrent = last;
    from.fByteValue = from.fBits[lastByte];
    from.standPastEnd();
    from.fWeight = weight;
    from.fSecondValue = secondValue;
    from.ensureClosed();
    fCount = count;
    standOnAdded(last, weight, secondValue);
    // standOnAdded leaves fIndex alone, so it is set here to the position of the last of count
    // members.
    fIndex = count - 1;
    return true;
}

// A number past the array is simply not a member, but one below the offset is refused.
int16_t ALoBitSet::contains(int32_t document)
{
    const int32_t v = loSub(document, fBase);
    loCheck(v >= 0, 1074);
    if (!fBits || v / 8 >= fBytes)
        return 0;
    return testBit(v, fBits);
}

// Turns the cursor into a number: byte 2, bit 4 is stored number 20, answered as 120 when the
// offset is 100. indexStep is 1 for a forward step and -1 for a backward one.
int32_t ALoBitSet::found(int32_t indexStep)
{
    loCheck(fBit >= 0 && fBit <= 7, indexStep > 0 ? 1030 : 1055);
    fCurrent = 8 * fByte + fBit;
    fIndex += indexStep;
    return loAdd(fCurrent, fBase);
}

int32_t ALoBitSet::first()
{
    rewind();
    fByte = 0;
    // next moves the bit before testing it, so -1 makes it begin with bit 0.
    fBit = -1;
    if (!fBits || fBytes == 0) {
        fIndex = -1;
        return -1;
    }
    fByteValue = fBits[0];
    return next();
}

int32_t ALoBitSet::next()
{
    // A set without its array (moved into a file) has no member to give.
    if (!fBits) {
        fIndex = -1;
        return -1;
    }
    for (;;) {
        ++fBit;
        if (fBit > 7) {
            // Zero bytes are passed over whole, so once a byte is loaded here the scan is sure to
            // meet a set bit in it.
            do {
                if (++fByte >= fBytes) {
                    standPastEnd();
                    return -1;
                }
            } while (fBits[fByte] == 0);
            fByteValue = fBits[fByte];
            fBit = 0;
        }
        if ((fByteValue >> fBit) & 1)
            break;
    }
    return found(1);
}

int32_t ALoBitSet::previous()
{
    if (!fBits || fBytes == 0) {
        fIndex = -1;
        return -1;
    }
    for (;;) {
        // Bit 0 has no lower neighbour and a cursor past the end has no byte, so both cases go to
        // an earlier byte. When last has set bit 8, the step goes to bit 7 of the same byte
        // instead.
        if (fBit - 1 < 0 || fByte >= fBytes) {
            do {
                if (fByte <= 0) {
                    fByte = 0;
                    fBit = 0;
                    fIndex = -1;
                    return -1;
                }
                --fByte;
                if (fByte >= fBytes)
                    fByte = fBytes - 1;
            } while (fBits[fByte] == 0);
            fByteValue = fBits[fByte];
            fBit = 7;
        } else {
            --fBit;
        }
        if ((fByteValue >> fBit) & 1)
            break;
    }
    return found(-1);
}

namespace {

// Bits 64w to 64w + 63 of the set, bit n of the set being bit n % 64 of word n / 64.
uint64_t bitWord(const uint8_t* bits, int32_t bytes, int32_t w)
{
    uint64_t word = 0;
    const int32_t at = 8 * w;
    for (int32_t i = 0; i < 8 && at + i < bytes; ++i)
        word |= static_cast<uint64_t>(bits[at + i]) << (8 * i);
    return word;
}

} // namespace

// Entry w counts the members before word w, and one more entry holds the total: words with 3, 0
// and 2 members give 0, 3, 3, 5. The table is kept until fRanked is cleared, so code that changes
// fBits must clear it.
bool ALoBitSet::ranks()
{
    if (!fBits || fBytes <= 0)
        return false;
    if (!fRanked) {
        const int32_t words = (fBytes + 7) / 8;
        fRanks.resize(static_cast<size_t>(words) + 1);
        int32_t held = 0;
        for (int32_t w = 0; w < words; ++w) {
            fRanks[w] = held;
            held += std::popcount(bitWord(fBits, fBytes, w));
        }
        fRanks[words] = held;
        fRanked = true;
    }
    return true;
}

// The position is the members before the document's word plus those below it in the word. For
// stored number 70 that is word 1 and a mask over its bits 0 to 5, the numbers 64 to 69. A
// document that is not a member answers false and leaves the cursor alone.
bool ALoBitSet::seekDocument(int32_t document)
{
    const int32_t v = loSub(document, fBase);
    if (v < 0 || !fBits || v / 8 >= fBytes || !testBit(v, fBits) || !ranks())
        return false;
    const int32_t w = v / 64;
    const uint64_t below = bitWord(fBits, fBytes, w) & ((uint64_t(1) << (v % 64)) - 1);
    fCurrent = v;
    fByte = v / 8;
    fByteValue = fBits[fByte];
    fBit = static_cast<int8_t>(v % 8);
    fIndex = fRanks[static_cast<size_t>(w)] + std::popcount(below);
    return true;
}

// Finds member n, counted from 0, by a binary search for its word and then a step through that
// word's set bits. An answer of false leaves the cursor alone.
bool ALoBitSet::seekMember(int32_t n)
{
    if (n < 0 || !ranks())
        return false;
    const int32_t words = (fBytes + 7) / 8;
    // A count the bits do not hold leaves it to the walk, which refuses it.
    if (n >= fRanks[words])
        return false;
    // The last word with at most n members before it holds the member.
    const auto after = std::upper_bound(fRanks.begin(), fRanks.begin() + words, n);
    // With ranks 0, 3, 3, 5 and n = 3 the search over the first three entries runs to their end,
    // so w is 2 and the empty word 1 is passed by.
    const auto w = static_cast<int32_t>(after - fRanks.begin()) - 1;
    uint64_t word = bitWord(fBits, fBytes, w);
    // Each turn drops the lowest set bit: for n = 4 in the same example one goes, and the second
    // member of word 2 is then the lowest.
    for (int32_t skip = n - fRanks[w]; skip > 0; --skip)
        word &= word - 1;
    const int32_t v = 64 * w + std::countr_zero(word);
    fCurrent = v;
    fByte = v / 8;
    fByteValue = fBits[fByte];
    fBit = static_cast<int8_t>(v % 8);
    fIndex = n;
    return true;
}

void ALoBitSet::documentsAt(int32_t first, int32_t count, int32_t* into)
{
    if (count <= 0)
        return;
    into[0] = documentAt(first);
    if (count == 1)
        return;
    // The scan starts one past the member just found. With fCurrent 10 that is byte 1 with bits 0
    // to 2 masked off; with fCurrent 7 it is the whole of byte 1.
    int32_t byte = (fCurrent + 1) / 8;
    uint32_t value = byte < fBytes ? fBits[byte] & (0xFFu << ((fCurrent + 1) % 8)) : 0;
    for (int32_t i = 1; i < count; ++i) {
        while (value == 0) {
            // Fewer members than asked for: documentAt refuses the first one missing.
            if (++byte >= fBytes) {
                documentAt(first + i);
                return;
            }
            value = fBits[byte];
        }
        into[i] = loAdd(8 * byte + std::countr_zero(value), fBase);
        // Clears the bit just given, so that 0 means the byte is used up.
        value &= value - 1;
    }
    // The cursor where documentAt leaves it, at the member found last.
    loCheck(documentAt(first + count - 1) == into[count - 1], 1069);
}

// Bit 8 of the last byte and index fCount stand just past the final member, so one step back lands
// on it with index fCount - 1. This relies on fCount agreeing with the bits, which readBits checks
// for a list from a file.
int32_t ALoBitSet::last()
{
    rewind();
    if (!fBits || fBytes == 0) {
        fIndex = -1;
        return -1;
    }
    fByte = fBytes - 1;
    fByteValue = fBits[fByte];
    fBit = 8;
    fIndex = fCount;
    return previous();
}

void ALoBitSet::appendAll(ALo* other)
{
    if (!other)
        return;
    // Puts fIndex on the final member so that the additions are numbered on from there.
    last();
    addAll(other);
    rewind();
    ensureClosed();
}

// A kept list already has its file. Otherwise one is written with asCopy 0, the flag under which
// writeBody frees the bits once they are written.
AString ALoBitSet::storageFile()
{
    if (fKept)
        return fPath.path();
    loCheck(fPath.isEmpty(), 1155);
    makeTempPath();
    return writeTo(fPath, 0);
}

void ALoBitSet::readContents(AFile* file)
{
    loCheck(file != nullptr, 1173);
    ALo::readContents(file);
}

void ALoBitSet::writeContents(AFile* file, int16_t asCopy)
{
    loCheck(file != nullptr, 1180);
    ALo::writeContents(file, asCopy);
}

void ALoBitSet::writeHeader(AFile* file, int16_t asCopy)
{
    ALo::writeHeader(file, asCopy);
    putLE32(file, fBytes);
    // Grows by the 4 bytes just written, so that it goes on naming the place where the body
    // begins. readHeader has to read the same fields in the same order.
    fDataStart += 4;
}

void ALoBitSet::readHeader(AFile* file)
{
    ALo::readHeader(file);
    // Stays 0 when the file ends early, and the check below refuses 0. The upper limit there,
    // INT32_MAX / 8 = 268435455 bytes, keeps 8 * fByte + fBit within 32 bits.
    int32_t bytes = 0;
    readFileLE(file, bytes);
    fDataStart += 4;
    // A damaged header must not size the array beyond what the file holds.
    loCheck(bytes > 0 && bytes <= loFileSize(file) && bytes <= INT32_MAX / 8, 1118);
    allocate(bytes);
}

void ALoBitSet::writeBody(AFile* file, int16_t asCopy)
{
    loCheck(file != nullptr, 1103);
    if (fBits && fBytes > 0)
        loWrite(file, fBits, fBytes);
    if (!asCopy)
        release();
    fDataEnd = loTell(file);
}

// The array must already be there from readHeader and be at least as large as the body; fBytes
// then becomes the body's size. line is the number handed to the checks, so that both readBody
// methods can share this.
void ALoBitSet::readBits(AFile* file, int32_t bytes, int32_t line)
{
    loCheck(bytes > 0, line);
    loCheck(fBits != nullptr && bytes <= fBytes, line);
    fBytes = bytes;
    fRanked = false;
    loRead(file, fBits, bytes);
    // The walk's index runs from the header's count: a count the bits do not hold is refused.
    int64_t held = 0;
    for (int32_t i = 0; i < bytes; ++i)
        held += std::popcount(static_cast<uint8_t>(fBits[i]));
    loCheck(held == fCount, line);
}

void ALoBitSet::readBody(AFile* file)
{
    loCheck(file != nullptr, 1112);
    loCheck(loSeek(file, fDataStart) == fDataStart, 1115);
    // A damaged header's offsets may be anything: their difference must not wrap.
    const int64_t span = static_cast<int64_t>(fDataEnd) - fDataStart;
    loCheck(span > 0 && span <= INT32_MAX, 1118);
    readBits(file, static_cast<int32_t>(span), 1118);
    loCheck(loTell(file) == fDataEnd, 1122);
    rewind();
}

// ---- ALoResult --------------------------------------------------------------------------

ALoResult::ALoResult()
    : fHasWeights(0), fWeights(nullptr), fSecondValues(nullptr), fWeightSlots(0), fBitsEnd(0), fWeightsEnd(0),
      fWeightScale(0)
{
    ALoResult::reset();
}

ALoResult::ALoResult(ALo& source, int16_t withMembers) : ALoResult()
{
    rewind();
    // The bits are reserved before the weights: allocateWeights ends by setting fAllocated, and
    // with that set reserveFor would make no array.
    reserveFor(loCopyMaximum(source.fMax, source.fBase));
    if (source.fKind == kLoResult) {
        fWeightScale = source.weightScale();
        fHasWeights = static_cast<uint16_t>(source.hasWeights());
    }
    // fHasWeights has to be settled by now, as it decides whether any value arrays are made.
    allocateWeights(source.fCount);
    if (!withMembers)
        return;
    if (!copyBitsFrom(source)) {
        copyFrom(source);
        return;
    }
    // After a plain set copyBitsFrom leaves a second value of -1, but an addition to a result
    // without weights leaves both values 0. This gives the fast copy the same ending.
    if (!fHasWeights) {
        if (fCount > 0)
            fWeight = fSecondValue = 0;
        return;
    }
    // Only a result holds values: the copy's are those of its member at each position.
    auto* from = source.fKind == kLoResult ? static_cast<ALoResult*>(&source) : nullptr;
    const int32_t slots =
        from && from->fWeights && from->fSecondValues ? std::min(fWeightSlots, from->fWeightSlots) : 0;
    if (slots > 0 && fWeights && fSecondValues) {
        std::memcpy(fWeights, from->fWeights, 2 * static_cast<size_t>(slots));
        std::memcpy(fSecondValues, from->fSecondValues, 2 * static_cast<size_t>(slots));
    }
}

ALoResult::ALoResult(const APath& path) : ALoResult()
{
    fPath = path;
    ALoResult::reset();
    fFromFile = 1;
    load();
    // Set only once load has returned; from then on storageFile answers this path and writes
    // nothing.
    fKept = 1;
}

// The wrapper is a temporary that lasts until the delegated constructor returns, so no reference
// into it may be kept beyond that.
ALoResult::ALoResult(JQQuery& query, int16_t withWeights)
    : ALoResult(AJQQueryResult(query).self(), withWeights)
{
}

// The hit count sets the number of weight slots, and the bound found for the largest hit sets the
// size of the bit array, which again has to be made first.
ALoResult::ALoResult(ALoQueryResult& result, int16_t withWeights) : ALoResult()
{
    fHasWeights = static_cast<uint16_t>(withWeights);
    int32_t firstHit = -1, hits = 0;
    result.firstHit(&firstHit, &hits);
    // The hits read once: a result that walks its list for the bound takes their largest.
    ALoOccurrences read;
    read.read(result.occurrenceList());
    reserveFor(result.documentBoundOf(read.largest()));
    allocateWeights(hits);
    fillFrom(read);
    ensureClosed();
    takeQuery(result);
    fWeightScale = result.weightScale();
}

ALoResult::~ALoResult()
{
    freeWeights();
}

void ALoResult::reset()
{
    fKind = kLoResult;
}

void ALoResult::freeWeights()
{
    std::free(fWeights);
    std::free(fSecondValues);
    fWeights = nullptr;
    fSecondValues = nullptr;
}

// Earlier values are dropped. At least one entry is allocated even for none, because calloc may
// answer null for 0 bytes, which would look like a failure; fWeightSlots still says 0.
void ALoResult::allocateWeights(int32_t entries)
{
    fAllocated = 0;
    freeWeights();
    if (!fHasWeights) {
        fAllocated = 1;
        fWeightSlots = 0;
        return;
    }
    loCheck(entries >= 0, 1253);
    const size_t bytes = 2 * static_cast<size_t>(entries > 0 ? entries : 1);
    fWeights = checkAlloc(static_cast<uint16_t*>(std::calloc(bytes, 1)), kLoUnit, 1253);
    fSecondValues = checkAlloc(static_cast<uint16_t*>(std::calloc(bytes, 1)), kLoUnit, 1254);
    fAllocated = 1;
    fWeightSlots = entries;
}

int32_t ALoResult::weightScale()
{
    return fWeightScale;
}

int16_t ALoResult::hasWeights()
{
    return static_cast<int16_t>(fHasWeights);
}

// The index is a position in the walk, not a document number. A position outside the slots, or a
// list without weights, gives 0.
int32_t ALoResult::weightAt(int32_t index)
{
    if (!fHasWeights || !fWeights || index < 0 || index >= fWeightSlots)
        return 0;
    return fWeights[index];
}

int32_t ALoResult::secondValueAt(int32_t index)
{
    if (!fHasWeights || !fSecondValues || index < 0 || index >= fWeightSlots)
        return 0;
    return fSecondValues[index];
}

// Reads the values at fIndex, so the cursor must have moved first. -1 passes through and leaves
// the last values in place.
int32_t ALoResult::withValues(int32_t document)
{
    if (document != -1) {
        fWeight = weightAt(fIndex);
        fSecondValue = secondValueAt(fIndex);
    }
    return document;
}

int32_t ALoResult::first()
{
    return withValues(ALoBitSet::first());
}

int32_t ALoResult::next()
{
    return withValues(ALoBitSet::next());
}

bool ALoResult::seekDocument(int32_t document)
{
    if (!ALoBitSet::seekDocument(document))
        return false;
    withValues(document);
    return true;
}

bool ALoResult::seekMember(int32_t n)
{
    if (!ALoBitSet::seekMember(n))
        return false;
    withValues(loAdd(fCurrent, fBase));
    return true;
}

int32_t ALoResult::previous()
{
    return withValues(ALoBitSet::previous());
}

int32_t ALoResult::last()
{
    return withValues(ALoBitSet::last());
}

void ALoResult::add(int32_t document, int32_t weight, int32_t secondValue)
{
    if (document == -1)
        return;
    // Has to come first, as it moves fIndex to the slot used below.
    ALoBitSet::add(document, weight, secondValue);
    if (fHasWeights) {
        // Entries beyond the slots that the hit count gave keep no values.
        if (fIndex >= 0 && fIndex < fWeightSlots && fWeights && fSecondValues) {
            // The weight is held at the end of the range, while the second value keeps its low 16
            // bits: 70000 is stored as 65535 here but as 4464 in the line below.
            fWeights[fIndex] = clampToUnsigned16(weight);
            fSecondValues[fIndex] = static_cast<uint16_t>(secondValue);
        }
        fWeight = weight;
        fSecondValue = secondValue;
    } else {
        fWeight = 0;
        fSecondValue = 0;
    }
}

AString ALoResult::storageFile()
{
    if (fKept)
        return fPath.path();
    loCheck(fPath.isEmpty(), 1490);
    makeTempPath();
    return writeTo(fPath, 0);
}

void ALoResult::readContents(AFile* file)
{
    loCheck(file != nullptr, 1508);
    ALo::readContents(file);
}

void ALoResult::writeContents(AFile* file, int16_t asCopy)
{
    loCheck(file != nullptr, 1515);
    ALo::writeContents(file, asCopy);
}

void ALoResult::writeHeader(AFile* file, int16_t asCopy)
{
    ALoBitSet::writeHeader(file, asCopy);
    putLE16(file, fHasWeights);
    putLE32(file, fWeightScale);
    putLE32(file, fBitsEnd);
    putLE32(file, fWeightsEnd);
    // 14 is the 2-byte flag and three 4-byte numbers. fBitsEnd and fWeightsEnd are set in
    // writeBody, so a header can hold the ends of this body only when written after it.
    fDataStart += 14;
}

void ALoResult::readHeader(AFile* file)
{
    ALoBitSet::readHeader(file);
    readFileLE(file, fHasWeights);
    readFileLE(file, fWeightScale);
    readFileLE(file, fBitsEnd);
    readFileLE(file, fWeightsEnd);
    fDataStart += 14;
}

// The body is the bits, the weights, then the second values. Starting at S with 3 bytes of bits
// and 4 slots, fBitsEnd is S + 3, fWeightsEnd S + 11 and fDataEnd S + 19.
void ALoResult::writeBody(AFile* file, int16_t asCopy)
{
    loCheck(file != nullptr, 1103);
    if (fBits && fBytes > 0)
        loWrite(file, fBits, fBytes);
    if (!asCopy)
        release();
    fBitsEnd = loTell(file);
    if (fHasWeights) {
        writeValues(file, fWeights, fWeightSlots);
        fWeightsEnd = loTell(file);
        writeValues(file, fSecondValues, fWeightSlots);
        if (!asCopy)
            freeWeights();
    }
    fDataEnd = loTell(file);
}

void ALoResult::readBody(AFile* file)
{
    loCheck(file != nullptr, 1438);
    loCheck(loSeek(file, fDataStart) == fDataStart, 1441);
    // The bits stop at fBitsEnd and not at fDataEnd, because the values may follow them.
    const int64_t span = static_cast<int64_t>(fBitsEnd) - fDataStart;
    loCheck(span > 0 && span <= INT32_MAX, 1444);
    readBits(file, static_cast<int32_t>(span), 1444);
    if (fHasWeights) {
        // An entry takes 4 bytes, 2 for each value, so a count above a quarter of the file size
        // cannot be true and is refused before memory is asked for.
        loCheck(fCount >= 0 && fCount <= loFileSize(file) / 4, 1456);
        allocateWeights(fCount);
        loRead(file, fWeights, 2 * fWeightSlots);
        loRead(file, fSecondValues, 2 * fWeightSlots);
        loCheck(loTell(file) == fDataEnd, 1456);
    }
    rewind();
}

// ---- ALoEmpty ---------------------------------------------------------------------------

ALoEmpty::ALoEmpty(ALo&, int16_t)
{
    // The source is not looked at: the list is empty whatever it holds.
    rewind();
    fKind = kLoEmpty;
}

// No file is made, so the name given back is empty and not the destination's.
AString ALoEmpty::writeTo(const APath&, int16_t)
{
    return AString();
}

AString ALoEmpty::storageFile()
{
    return AString();
}
