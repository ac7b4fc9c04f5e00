// Bit sets and engine results: members in ascending order from a bit array, sized from the
// whole maximum; engine results with their weights and second values through a file.
#include "app/lists/lo_bits.h"
#include "lo_support.h"
#include "search/results/lo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <memory>

using namespace lotest;

namespace {

class LoBitsTest : public ::testing::Test
{
protected:
    LoHome home;
};

TEST_F(LoBitsTest, RangesWalksAndCapacity)
{
    ALoBitSet range(100, 3, 98);
    EXPECT_EQ(range.fBytes, 13);
    EXPECT_EQ(walk(range), (std::vector<int32_t>{98, 99, 100}));
    EXPECT_THROW(range.add(104, 0, 0), AAssertError);

    ALoBitSet pair("2:10:3,10");
    EXPECT_EQ(pair.last(), 10);
    EXPECT_EQ(pair.fIndex, 1);
    EXPECT_EQ(pair.previous(), 3);
    EXPECT_EQ(pair.previous(), -1);
    EXPECT_EQ(pair.first(), 3);
    EXPECT_EQ(pair.next(), 10);
    EXPECT_EQ(pair.next(), -1);
    EXPECT_EQ(pair.fIndex, -1);
    EXPECT_EQ(pair.next(), -1);

    ALoBitSet twice(10, 0, 0);
    twice.rewind();
    twice.add(4, 0, 0);
    twice.add(4, 0, 0);
    EXPECT_EQ(twice.fCount, 1);
    EXPECT_EQ(twice.fIndex, 1);

    ALoBitSet zero("1:0:0");
    std::unique_ptr<ALo> copy(zero.duplicate(1));
    EXPECT_EQ(walk(*copy), (std::vector<int32_t>{0}));
    EXPECT_THROW(ALoBitSet(0, 1, 0), AAssertError);
}

TEST_F(LoBitsTest, AMaximumBeyondSixteenBitsSizesTheWholeSet)
{
    ALoBitSet big("2:70000:5,69999");
    EXPECT_EQ(big.fBytes, 70000 / 8 + 1);
    EXPECT_EQ(walk(big), (std::vector<int32_t>{5, 69999}));
    ALoBitSet all(200000, 200000, 0);
    EXPECT_EQ(all.fCount, 200000);
    EXPECT_EQ(all.last(), 199999);
    // Written and read back whole.
    const APath dest = home.tempFile("cpy");
    big.writeTo(dest, 0);
    EXPECT_EQ(big.fBits, nullptr);
    big.load();
    EXPECT_EQ(walk(big), (std::vector<int32_t>{5, 69999}));
}

TEST_F(LoBitsTest, EngineResultsKeepTheirWeightsThroughAFile)
{
    EnginePackage engine(100000);
    const std::vector<std::pair<int32_t, int32_t>> hits = {{2, 30}, {9, 12}, {77, 5}, {99000, 61}};
    EngineResult query(hits, 100000);
    ALoResult result(query, 1);
    EXPECT_EQ(result.fQuery, "mot ET autre");
    EXPECT_EQ(result.weightScale(), 7);
    EXPECT_EQ(result.hasWeights(), 1);
    EXPECT_EQ(walk(result), (std::vector<int32_t>{2, 9, 77, 99000}));
    for (size_t i = 0; i < hits.size(); ++i)
        EXPECT_EQ(result.weightAt(static_cast<int32_t>(i)), hits[i].second);
    result.ensureOpen();
    EXPECT_EQ(result.last(), 99000);
    EXPECT_EQ(result.fWeight, 61);

    const APath dest = home.tempFile("cpy");
    result.writeTo(dest, 1);
    const std::string bytes = bytesOf(dest);
    const Header h = headerOf(bytes);
    EXPECT_EQ(h.kind, kLoResult);
    EXPECT_EQ(h.dataStart, 48);
    EXPECT_EQ(le16(bytes, 34), 1);
    EXPECT_EQ(le32(bytes, 36), 7);
    const int32_t bitsEnd = le32(bytes, 40), weightsEnd = le32(bytes, 44);
    EXPECT_EQ(bitMembers(bytes, 48, bitsEnd - 48, 0), (std::vector<int32_t>{2, 9, 77, 99000}));
    EXPECT_EQ(weightsEnd - bitsEnd, 8);
    for (size_t i = 0; i < hits.size(); ++i)
        EXPECT_EQ(le16(bytes, bitsEnd + 2 * i), hits[i].second);
    EXPECT_EQ(h.dataEnd, weightsEnd + 8);

    ALoResult back(dest);
    EXPECT_EQ(back.fKept, 1);
    EXPECT_EQ(back.weightScale(), 7);
    EXPECT_EQ(back.hasWeights(), 1);
    EXPECT_EQ(walk(back), (std::vector<int32_t>{2, 9, 77, 99000}));
    for (size_t i = 0; i < hits.size(); ++i)
        EXPECT_EQ(back.weightAt(static_cast<int32_t>(i)), hits[i].second);
    EXPECT_TRUE(back.fWords.contains("autre"));

    ALoResult plain(query, 0);
    EXPECT_EQ(plain.hasWeights(), 0);
    EXPECT_EQ(plain.weightAt(1), 0);
}

// A row read by position jumps to its member by the set's counts: the member, and the cursor
// left where the walk would leave it, for sets whose members sit on and around the 64-bit
// words the counts are kept by, in a short last word, and in sets changed after a jump.
TEST_F(LoBitsTest, PositionsJumpToTheMembersTheWalkReaches)
{
    auto range = [](int32_t from, int32_t to, int32_t step) {
        std::vector<int32_t> out;
        for (int32_t d = from; d <= to; d += step)
            out.push_back(d);
        return out;
    };
    struct Case
    {
        const char* name;
        std::vector<int32_t> members;
        int32_t maximum;
    };
    const Case cases[] = {
        {"one member, the first bit", {0}, 1},
        {"one member, a short last word", {99}, 99},
        {"the words' edges", {62, 63, 64, 65, 127, 128, 191, 192, 255}, 300},
        {"every bit", range(0, 700, 1), 700},
        {"every other bit", range(1, 1999, 2), 2000},
        {"far apart, empty words between", {5, 640, 6400, 64000, 64001, 99999}, 99999},
        {"the last bits of a short last word", range(4090, 4101, 1), 4101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = std::to_string(c.members.size()) + ":" + std::to_string(c.maximum) + ":";
        for (size_t i = 0; i < c.members.size(); ++i)
            text += (i ? "," : "") + std::to_string(c.members[i]);
        ALoBitSet set(text.c_str());
        ASSERT_EQ(walk(set), c.members);
        const auto count = static_cast<int32_t>(c.members.size());
        // Far jumps both ways, each followed by a step of the walk from where it left the cursor.
        std::vector<int32_t> order;
        for (int32_t n = count - 1; n >= 0; n -= 1 + count / 7)
            order.push_back(n);
        for (int32_t n = 0; n < count; n += 1 + count / 5)
            order.push_back(n);
        for (int32_t n : order) {
            ASSERT_EQ(set.documentAt(n), c.members[n]) << n;
            EXPECT_EQ(set.next(), n + 1 < count ? c.members[n + 1] : -1) << n;
            if (n > 0) {
                ASSERT_EQ(set.documentAt(n), c.members[n]) << n;
                EXPECT_EQ(set.previous(), c.members[n - 1]) << n;
            }
        }
        EXPECT_THROW(set.documentAt(count), AAssertError);
        // Runs of members read at once are those their positions give, the cursor left on
        // the last: runs from each word's edge, across empty words, up to the last member.
        for (int32_t first : {0, 1, count / 3, count - 2, count - 1}) {
            if (first < 0)
                continue;
            for (int32_t length : {1, 2, 9, 64, 65, count}) {
                const int32_t run = std::min(length, count - first);
                std::vector<int32_t> read(static_cast<size_t>(run), -1);
                set.documentsAt(first, run, read.data());
                EXPECT_EQ(read,
                          std::vector<int32_t>(c.members.begin() + first, c.members.begin() + first + run))
                    << first << " " << run;
                EXPECT_EQ(set.next(), first + run < count ? c.members[first + run] : -1)
                    << first << " " << run;
            }
        }
        std::vector<int32_t> beyond(2);
        EXPECT_THROW(set.documentsAt(count - 1, 2, beyond.data()), AAssertError) << "one member too many";
        // An offset moves every number read by position.
        set.setBase(1000);
        EXPECT_EQ(set.documentAt(count - 1), c.members.back() + 1000);
        set.setBase(0);
    }
    // Members added after a jump (then the cursor rewound, as a list is once built) are
    // counted by the next one.
    ALoBitSet set("3:500:10,200,400");
    EXPECT_EQ(set.documentAt(2), 400);
    set.add(300, -1, 0);
    set.add(5, -1, 0);
    set.rewind();
    const std::vector<int32_t> after = {5, 10, 200, 300, 400};
    for (int32_t n = 4; n >= 0; --n)
        EXPECT_EQ(set.documentAt(n), after[n]) << n;
}

// An engine result read by position carries the weights of the member it lands on.
TEST_F(LoBitsTest, APositionOfAnEngineResultCarriesItsWeights)
{
    EnginePackage engine(100000);
    std::vector<std::pair<int32_t, int32_t>> hits;
    for (int32_t d = 7; d < 90000; d += 613)
        hits.push_back({d, 1 + d % 97});
    EngineResult query(hits, 100000);
    ALoResult result(query, 1);
    result.ensureOpen();
    const auto count = static_cast<int32_t>(hits.size());
    for (int32_t n = count - 1; n >= 0; n -= 11) {
        ASSERT_EQ(result.documentAt(n), hits[n].first) << n;
        EXPECT_EQ(result.fWeight, hits[n].second) << n;
    }
    // A run read at once leaves the weights of its last member.
    std::vector<int32_t> run(40);
    result.documentsAt(3, 40, run.data());
    EXPECT_EQ(run.back(), hits[42].first);
    EXPECT_EQ(result.fWeight, hits[42].second);
    EXPECT_EQ(result.next(), hits[43].first);
}

// A result whose bound comes from a walk of its own list (as the document base's does) is
// read once: given the largest hit read, it makes the list that the walk's bound makes, with
// the same members, weights, second values, count, largest member and room.
TEST_F(LoBitsTest, AResultReadOnceMakesTheListItsWalkedBoundMakes)
{
    class WalkedResult : public EngineResult
    {
    public:
        using EngineResult::EngineResult;
        int32_t documentBound() override
        {
            ++fWalks;
            int32_t count = 0, doc = -1, value = 0, second = 0, largest = -1;
            EXPECT_EQ(LoOpen(fList), 0);
            for (int32_t c = LoFirst(fList, &count, &doc, &value, &second); c == 0 && doc != -1;
                 c = LoNext(fList, &doc, &value, &second))
                largest = std::max(largest, doc);
            LoClose(fList);
            return largest + 1;
        }
        int32_t documentBoundOf(int32_t largest) override { return fWalked ? documentBound() : largest + 1; }
        bool fWalked = false;
        int fWalks = 0;
    };
    EnginePackage engine(100000);
    std::vector<std::vector<std::pair<int32_t, int32_t>>> cases = {
        {}, {{0, 5}}, {{7, 1}}, {{3, 9}, {63, 2}, {64, 70000}, {65, 4}}, {{99999, 12}}};
    std::vector<std::pair<int32_t, int32_t>> many;
    for (int32_t d = 1; d < 99000; d += 1 + d % 37)
        many.push_back({d, 1 + d % 500});
    cases.push_back(many);
    for (const auto& hits : cases) {
        SCOPED_TRACE(hits.size());
        WalkedResult given(hits, 0), walked(hits, 0);
        walked.fWalked = true;
        ALoResult once(given, 1), twice(walked, 1);
        EXPECT_EQ(given.fWalks, 0);
        EXPECT_EQ(walked.fWalks, 1);
        EXPECT_EQ(once.fCount, static_cast<int32_t>(hits.size()));
        EXPECT_EQ(once.fCount, twice.fCount);
        EXPECT_EQ(once.fMax, twice.fMax);
        EXPECT_EQ(once.fBytes, twice.fBytes);
        EXPECT_EQ(walk(once), walk(twice));
        for (int32_t i = 0; i < once.fCount; ++i) {
            EXPECT_EQ(once.weightAt(i), twice.weightAt(i)) << i;
            EXPECT_EQ(once.secondValueAt(i), twice.secondValueAt(i)) << i;
        }
    }
}

TEST_F(LoBitsTest, StorageFileMovesTheMembersIntoAFile)
{
    ALoBitSet bits("3:40:1,2,39");
    const AString path = bits.storageFile();
    EXPECT_EQ(bits.fKept, 1);
    EXPECT_EQ(bits.fBits, nullptr);
    EXPECT_EQ(bits.storageFile(), path);
    EXPECT_EQ(walk(bits), std::vector<int32_t>{});
    bits.load();
    EXPECT_EQ(walk(bits), (std::vector<int32_t>{1, 2, 39}));
}

} // namespace

namespace {

// The bytes of a file with one header field replaced.
void patch32(const APath& path, size_t at, int32_t value)
{
    std::string bytes = bytesOf(path);
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] =
            static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
    std::ofstream(linuxOf(path), std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace

// A damaged header is refused with the lists' assertion: a count the bits do not hold would
// run the walk's index out of range, and offsets far apart would wrap their difference.
TEST_F(LoBitsTest, DamagedHeadersOfBitSetFilesAreRefused)
{
    EnginePackage engine(1000);
    EngineResult query({{2, 30}, {9, 12}, {77, 5}}, 1000);
    struct Case
    {
        const char* what;
        size_t at;
        int32_t value;
    } cases[] = {
        {"count beyond the bits", 2, 4},
        {"count below the bits", 2, 2},
        {"negative count", 2, INT32_MIN},
        {"bits end far below the start", 40, INT32_MIN + 7},
    };
    for (const Case& c : cases) {
        ALoResult result(query, 1);
        const APath dest = home.tempFile("res");
        result.writeTo(dest, 1);
        ASSERT_EQ(walk(*std::make_unique<ALoResult>(dest)), (std::vector<int32_t>{2, 9, 77}));
        patch32(dest, c.at, c.value);
        EXPECT_THROW(ALoResult{dest}, AAssertError) << c.what;
    }
}

namespace {

// What a list's walk and values show, with its cursor.
struct ListState
{
    int32_t count, max, current, index, weight, secondValue, byte, bit, byteValue;
    std::vector<int32_t> members;
    std::vector<std::pair<int32_t, int32_t>> values;
    bool operator==(const ListState&) const = default;
};

ListState cursorOf(ALoBitSet& list)
{
    return {list.fCount,
            list.fMax,
            list.fCurrent,
            list.fIndex,
            list.fWeight,
            list.fSecondValue,
            list.fByte,
            list.fBit,
            list.fByteValue,
            {},
            {}};
}

ListState stateOf(ALoBitSet& list)
{
    ListState state = cursorOf(list);
    state.members = walk(list);
    for (int32_t n = 0; n < static_cast<int32_t>(state.members.size()); ++n)
        state.values.push_back({list.weightAt(n), list.secondValueAt(n)});
    return state;
}

} // namespace

// A copy of a list held in memory is the one its walk adds member by member: the same
// members, values, count and cursor, and the source left where that walk leaves it.
TEST_F(LoBitsTest, ACopyOfABitListIsTheOneItsWalkMakes)
{
    EnginePackage engine(100000);
    std::vector<std::pair<int32_t, int32_t>> sparse, lastByte, one;
    for (int32_t d = 3; d < 99990; d += 211)
        sparse.push_back({d, 1 + d % 70000});
    lastByte = {{0, 5}, {99993, 9}, {99999, 70000}};
    one = {{64, 2}};
    for (const auto* hits : {&sparse, &lastByte, &one}) {
        EngineResult query(*hits, 100000);
        ALoResult source(query, 1);
        ALoResult fast(source, 1);
        const ListState sourceAfterFast = cursorOf(source);
        ALoResult slow(source, 0);
        slow.copyFrom(source);
        EXPECT_EQ(cursorOf(source), sourceAfterFast) << hits->size();
        EXPECT_EQ(cursorOf(fast), cursorOf(slow)) << hits->size();
        EXPECT_EQ(stateOf(fast), stateOf(slow)) << hits->size();
        EXPECT_EQ(walk(fast).size(), hits->size());
    }
    for (const char* text : {"3:40:1,9,40", "0:40:", "1:7:7"}) {
        ALoBitSet source(text);
        ALoBitSet fast(source, 1);
        ALoResult fastResult(source, 1);
        const ListState sourceAfterFast = cursorOf(source);
        ALoBitSet slow(source, 0);
        slow.copyFrom(source);
        ALoResult slowResult(source, 0);
        slowResult.copyFrom(source);
        EXPECT_EQ(cursorOf(source), sourceAfterFast) << text;
        EXPECT_EQ(cursorOf(fast), cursorOf(slow)) << text;
        EXPECT_EQ(cursorOf(fastResult), cursorOf(slowResult)) << text;
        EXPECT_EQ(stateOf(fast), stateOf(slow)) << text;
        EXPECT_EQ(stateOf(fastResult), stateOf(slowResult)) << text;
    }
}
