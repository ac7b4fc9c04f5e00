// Every kind of document list: written behind the common header and read back, checked
// against an independent reading of the bytes; walked by position; duplicated and
// intersected against a model set.
#include "app/lists/lo_array.h"
#include "app/lists/lo_bits.h"
#include "app/lists/lo_file.h"
#include "lo_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>

using namespace lotest;

namespace {

using Members = std::vector<int32_t>;

// A list of each kind holding the members (ascending, distinct).
std::unique_ptr<ALo> makeList(uint16_t kind, const Members& members)
{
    std::string text =
        std::to_string(members.size()) + ":" + std::to_string(members.empty() ? 1 : members.back()) + ":";
    for (size_t i = 0; i < members.size(); ++i)
        text += (i ? "," : "") + std::to_string(members[i]);
    ALoArray array(text.c_str());
    switch (kind) {
    case kLoBitSet:
        return std::make_unique<ALoBitSet>(text.c_str());
    case kLoArray:
        return std::make_unique<ALoArray>(text.c_str());
    case kLoFile:
        return std::make_unique<ALoFile>(array, 1);
    case kLoResult:
        return std::make_unique<ALoResult>(array, 1);
    default:
        return std::make_unique<ALoEmpty>(array, 1);
    }
}

const uint16_t kKinds[] = {kLoBitSet, kLoFile, kLoEmpty, kLoArray, kLoResult};

class LoBaseTest : public ::testing::Test
{
protected:
    LoHome home;
};

TEST_F(LoBaseTest, EveryKindWritesItsHeaderBodyAndWordsAndReadsThemBack)
{
    const Members members = {0, 5, 7, 31, 32, 999};
    struct Case
    {
        uint16_t kind;
        int32_t dataStart;
    };
    for (const Case& c : {Case{kLoBitSet, 34}, Case{kLoFile, 30}, Case{kLoArray, 30}, Case{kLoResult, 48}}) {
        SCOPED_TRACE(c.kind);
        std::unique_ptr<ALo> list = makeList(c.kind, members);
        list->fWords.addKey("vent");
        list->fWords.addKey("mer");
        list->fQuery = "vent ET mer";
        const APath dest = home.tempFile("cpy");
        EXPECT_EQ(list->writeTo(dest, 1), dest.path());

        const std::string bytes = bytesOf(dest);
        const Header h = headerOf(bytes);
        EXPECT_EQ(h.kind, c.kind);
        EXPECT_EQ(h.count, 6);
        EXPECT_EQ(h.dataStart, c.dataStart);
        EXPECT_EQ(h.base, 0);
        Members read;
        if (c.kind == kLoBitSet || c.kind == kLoResult) {
            const int32_t bytesField = le32(bytes, 30);
            EXPECT_EQ(bytesField, 999 / 8 + 1);
            const int32_t bitsEnd = c.kind == kLoResult ? le32(bytes, 40) : h.dataEnd;
            EXPECT_EQ(bitsEnd - h.dataStart, bytesField);
            read = bitMembers(bytes, h.dataStart, bytesField, h.base);
            EXPECT_EQ(h.max, 999);
        } else if (c.kind == kLoArray) {
            EXPECT_EQ(h.dataEnd - h.dataStart, 4 * 6);
            for (int32_t i = 0; i < h.count; ++i)
                read.push_back(le32(bytes, h.dataStart + 4 * i));
        } else {
            EXPECT_EQ(h.dataEnd, 30 + 4096);
            int32_t previous = -1;
            for (uint32_t step : packedValues(bytes, 30, h.count))
                read.push_back(previous += static_cast<int32_t>(step));
            EXPECT_EQ(h.max, 999);
        }
        EXPECT_EQ(read, members);
        EXPECT_EQ(wordLinesOf(bytes, h.dataEnd), (std::vector<std::string>{"mer", "vent"}));

        // Read back through the list classes.
        std::unique_ptr<ALo> back;
        if (c.kind == kLoFile) {
            back = std::make_unique<ALoFile>(dest);
        } else if (c.kind == kLoResult) {
            back = std::make_unique<ALoResult>(dest);
        } else {
            back.reset(list->duplicate(0));
            back->fPath = dest;
            back->load();
        }
        EXPECT_EQ(back->fKind, c.kind);
        EXPECT_EQ(back->fCount, 6);
        EXPECT_EQ(walk(*back), members);
        EXPECT_EQ(back->fQuery.length(), 0u);
        EXPECT_TRUE(back->fWords.contains("mer") && back->fWords.contains("vent"));
    }
}

TEST_F(LoBaseTest, ADamagedListFileIsRefusedBeforeItSizesAnything)
{
    ALoBitSet bits("3:100:5,7,99");
    const APath good = home.tempFile("cpy");
    bits.writeTo(good, 1);
    ALoFile file(bits, 1);
    file.ensureClosed();
    ALoArray array("2:9:4,8");
    const APath goodArray = home.tempFile("cpy");
    array.writeTo(goodArray, 1);

    struct Case
    {
        const char* what;
        APath source;
        size_t offset;
        int32_t value;
        std::function<void(const APath&)> read;
    };
    auto asBits = [](const APath& p) {
        ALoBitSet b;
        b.fPath = p;
        b.load();
    };
    auto asArray = [](const APath& p) {
        ALoArray a("0:1:");
        a.fPath = p;
        a.load();
    };
    const Case cases[] = {
        {"bit array beyond the file", good, 30, 0x7FFFFFF0, asBits},
        {"negative bit array", good, 30, -4, asBits},
        {"count beyond the pages", file.fPath, 2, 2000, [](const APath& p) { ALoFile f(p); }},
        {"end beyond the file", file.fPath, 10, 30 + 3 * 4096, [](const APath& p) { ALoFile f(p); }},
        {"body beyond the file", goodArray, 10, 1 << 30, asArray},
        {"count beyond the body", goodArray, 2, 3, asArray},
    };
    for (const Case& c : cases) {
        std::string bytes = bytesOf(c.source);
        for (int i = 0; i < 4; ++i)
            bytes[c.offset + i] = static_cast<char>(static_cast<uint32_t>(c.value) >> (8 * i));
        const APath damaged = home.tempFile("bad");
        std::ofstream(linuxOf(damaged), std::ios::binary) << bytes;
        EXPECT_THROW(c.read(damaged), AAssertError) << c.what;
    }
}

TEST_F(LoBaseTest, AnEmptyListWritesNothing)
{
    std::unique_ptr<ALo> list = makeList(kLoEmpty, {1, 2});
    const APath dest(linuxOf(home.tempFile("cpy")).c_str(), false);
    std::filesystem::remove(linuxOf(dest));
    EXPECT_EQ(list->writeTo(dest, 1).length(), 0u);
    EXPECT_EQ(list->storageFile().length(), 0u);
    EXPECT_FALSE(fileExists(dest));
    EXPECT_EQ(list->indexOf(1), -1);
    EXPECT_EQ(list->contains(1), 0);
    EXPECT_EQ(walk(*list), Members{});
}

TEST_F(LoBaseTest, DocumentAtStepsFromTheCursorBothWays)
{
    std::mt19937 rng(7);
    Members members;
    for (int32_t d = 3; d < 5000; d += 1 + static_cast<int32_t>(rng() % 40))
        members.push_back(d);
    for (uint16_t kind : {kLoBitSet, kLoFile, kLoArray, kLoResult}) {
        SCOPED_TRACE(kind);
        std::unique_ptr<ALo> list = makeList(kind, members);
        list->ensureOpen();
        for (int i = 0; i < 300; ++i) {
            const int32_t n = static_cast<int32_t>(rng() % members.size());
            ASSERT_EQ(list->documentAt(n), members[n]) << n;
            // The cursor is left where a walk leaves it: the walk goes on from there.
            if (i % 10 == 0 && n > 0 && n + 1 < static_cast<int32_t>(members.size())) {
                ASSERT_EQ(list->next(), members[n + 1]) << n;
                ASSERT_EQ(list->previous(), members[n]) << n;
                ASSERT_EQ(list->previous(), members[n - 1]) << n;
            }
        }
        EXPECT_EQ(list->documentAt(0), members[0]);
        for (int32_t n : {static_cast<int32_t>(members.size()), -1})
            EXPECT_THROW(list->documentAt(n), AAssertError);
        EXPECT_EQ(list->indexOf(members[17]), 17);
        EXPECT_EQ(list->indexOf(members[17] + 1 == members[18] ? -5 : members[17] + 1), -1);
        list->ensureClosed();
    }
}

TEST_F(LoBaseTest, IntersectionsAndDuplicatesMatchAModelSet)
{
    std::mt19937 rng(11);
    auto randomSet = [&](int32_t n, int32_t bound) {
        std::set<int32_t> s;
        while (static_cast<int32_t>(s.size()) < n)
            s.insert(static_cast<int32_t>(rng() % bound));
        return Members(s.begin(), s.end());
    };
    for (int round = 0; round < 3; ++round) {
        const Members a = randomSet(400, 3000), b = randomSet(900, 3000);
        Members expected;
        std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(expected));
        for (uint16_t kind : kKinds) {
            for (uint16_t filterKind : kKinds) {
                SCOPED_TRACE(std::to_string(kind) + " by " + std::to_string(filterKind));
                std::unique_ptr<ALo> list = makeList(kind, a);
                std::unique_ptr<ALo> filter = makeList(filterKind, b);
                std::unique_ptr<ALo> both(list->intersect(filter.get()));
                ASSERT_TRUE(both);
                EXPECT_EQ(both->fKind, kind);
                const bool empty = kind == kLoEmpty || filterKind == kLoEmpty;
                EXPECT_EQ(walk(*both), empty ? Members{} : expected);
                EXPECT_EQ(both->fCount, empty ? 0 : static_cast<int32_t>(expected.size()));
                EXPECT_EQ(both->fWords.count(), 0);
            }
            std::unique_ptr<ALo> list = makeList(kind, a);
            list->fWords.addKey("terre");
            std::unique_ptr<ALo> copy(list->duplicate(1)), bare(list->duplicate(0));
            EXPECT_EQ(walk(*copy), kind == kLoEmpty ? Members{} : a);
            EXPECT_EQ(copy->fWords.contains("terre"), kind != kLoEmpty);
            EXPECT_EQ(walk(*bare), Members{});
        }
    }
}

TEST_F(LoBaseTest, SameMembersComparesTheDocumentsWhateverTheKinds)
{
    const Members base = {0, 5, 7, 31, 32, 999};
    const struct
    {
        const char* what;
        Members other;
    } cases[] = {
        {"the same documents", base},
        {"one fewer", {0, 5, 7, 31, 32}},
        {"as many, the last another", {0, 5, 7, 31, 32, 998}},
        {"as many, the first another", {1, 5, 7, 31, 32, 999}},
        {"none", {}},
    };
    for (const auto& c : cases)
        for (uint16_t kind : kKinds)
            for (uint16_t otherKind : kKinds) {
                SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(kind) + " against " +
                             std::to_string(otherKind));
                std::unique_ptr<ALo> list = makeList(kind, base);
                std::unique_ptr<ALo> other = makeList(otherKind, c.other);
                // An empty list holds none, whatever it was made from.
                const Members mine = kind == kLoEmpty ? Members{} : base;
                const Members theirs = otherKind == kLoEmpty ? Members{} : c.other;
                list->ensureClosed();
                other->ensureOpen();
                EXPECT_EQ(list->sameMembers(other.get()), mine == theirs);
                EXPECT_EQ(other->sameMembers(list.get()), mine == theirs);
                // Each is left open or closed as it was, and still walks whole.
                EXPECT_EQ(list->fOpen, 0);
                EXPECT_GT(other->fOpen, 0);
                EXPECT_EQ(walk(*other), theirs);
                EXPECT_TRUE(list->sameMembers(list.get()));
                EXPECT_EQ(list->sameMembers(nullptr), mine.empty());
            }
    // An array keeps the order it was given: the same documents in another order are the same.
    ALoArray shuffled("6:999:999,5,0,32,7,31");
    std::unique_ptr<ALo> bits = makeList(kLoBitSet, base);
    EXPECT_TRUE(shuffled.sameMembers(bits.get()));
    ALoArray twice("6:999:999,5,0,32,7,7");
    EXPECT_FALSE(twice.sameMembers(bits.get()));
}

TEST_F(LoBaseTest, OpeningIsAFlagAndAddAllCarriesNoSecondValues)
{
    EnginePackage engine(1000);
    EngineResult hits({{4, 9}, {8, 3}, {15, 70000}}, 1000);
    ALoResult result(hits, 1);
    result.ensureOpen();
    result.ensureOpen();
    result.ensureClosed();
    EXPECT_EQ(result.fOpen, 0);

    ALoResult target(result, 0);
    target.fHasWeights = 1;
    target.allocateWeights(3);
    result.fSecondValues[1] = 44;
    target.addAll(&result);
    EXPECT_EQ(target.secondValueAt(1), 0);
    ALoResult copied(result, 1);
    EXPECT_EQ(copied.secondValueAt(1), 44);
    EXPECT_EQ(copied.weightAt(0), 9);
    // A weight beyond 16 bits keeps the top of the range.
    EXPECT_EQ(copied.weightAt(2), 0xFFFF);
    EXPECT_TRUE(target.fWords.contains("autre"));
}

TEST_F(LoBaseTest, TheTextFormOfAStoredList)
{
    struct Case
    {
        const char* text;
        Members bits;
        int32_t bytes;
    };
    const Case cases[] = {
        {"3:100:98,99,100", {98, 99, 100}, 13}, {"2:0:0,7", {0, 7}, 1},
        {"4:20:1,,3\n", {0, 1, 3}, 3},          {"1:20:", {}, 3},
        {"2:20: 5,-0,+6", {0, 5, 6}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ALoBitSet bits(c.text);
        EXPECT_EQ(walk(bits), c.bits);
        EXPECT_EQ(bits.fBytes, c.bytes);
    }
    EXPECT_THROW(ALoBitSet("3:100"), AAssertError);
    EXPECT_THROW(ALoBitSet("nothing"), AAssertError);
    EXPECT_THROW(ALoBitSet("1:0:8"), AAssertError);

    // What a damaged data file gives in place of such a text is told from it before any list
    // reads it: the readable forms above are sound; noise is not, nor a number past the
    // maximum, which the bits' rounding to a byte lets by but the array refuses.
    for (const Case& c : cases)
        EXPECT_EQ(loTextSound(c.text), std::string(c.text) != "2:0:0,7") << c.text;
    for (const char* text : {"51:50:0,1,50", "0:0:", "1:1:1\n\x9C\x01"})
        EXPECT_TRUE(loTextSound(text)) << text;
    for (const char* text :
         {"", "3:100", "nothing", "1:0:8", "2:50:1,51", "1:50:-3", "1:50:9999999999", "\xC3\x17:\x02\x9F",
          "5:50:1,2\x8A"
          "3"})
        EXPECT_FALSE(loTextSound(text)) << text;

    // A document's lists are read as arrays, which refuse more numbers than their count: the
    // check they pass first answers what the array reads.
    for (const char* text : {"3:100:9,5,7", "4:10:", "4:20:1,,3\n", "2:100:1,2,3", "2:20: 5,-0,+6", "0:60:9",
                             "1:60:5,2,9", "2:50:1,51", "nothing", "4:10:1,3\n,32,", "4:10:1,3\n\x9C\x01"}) {
        bool reads = true;
        try {
            ALoArray array(text);
        } catch (const AAssertError&) {
            reads = false;
        }
        EXPECT_EQ(loArrayTextSound(text), reads) << text;
    }
}

} // namespace

// A filter of any kind that holds nothing keeps nothing of a list of any kind, and leaves
// the list to be walked and read by position as before.
TEST_F(LoBaseTest, AFilterHoldingNothingKeepsNothing)
{
    const Members members = {3, 17, 18, 400, 2999};
    for (uint16_t kind : kKinds)
        for (uint16_t filterKind : kKinds) {
            SCOPED_TRACE(std::to_string(kind) + " by " + std::to_string(filterKind));
            std::unique_ptr<ALo> list = makeList(kind, members);
            std::unique_ptr<ALo> filter = makeList(filterKind, Members{});
            std::unique_ptr<ALo> both(list->intersect(filter.get()));
            ASSERT_TRUE(both);
            EXPECT_EQ(both->fKind, kind);
            EXPECT_EQ(walk(*both), Members{});
            EXPECT_EQ(both->fCount, 0);
            const Members kept = kind == kLoEmpty ? Members{} : members;
            EXPECT_EQ(walk(*list), kept);
            if (!kept.empty()) {
                list->ensureOpen();
                EXPECT_EQ(list->documentAt(3), kept[3]);
                list->ensureClosed();
            }
        }
}

// Each filter of one walk keeps what it keeps alone: filters of every kind, an empty one,
// a null one and the same filter twice, over lists of every kind; the weights of a result
// follow its members into each list.
TEST_F(LoBaseTest, OneWalkForManyFiltersKeepsWhatEachKeepsAlone)
{
    std::mt19937 rng(5);
    auto randomSet = [&](int32_t n, int32_t bound) {
        std::set<int32_t> s;
        while (static_cast<int32_t>(s.size()) < n)
            s.insert(static_cast<int32_t>(rng() % bound));
        return Members(s.begin(), s.end());
    };
    const Members a = randomSet(300, 2000);
    std::vector<Members> sets;
    for (uint16_t kind : kKinds)
        sets.push_back(randomSet(100 + 200 * (kind % 3), 2000));
    for (uint16_t kind : kKinds) {
        SCOPED_TRACE(kind);
        std::vector<std::unique_ptr<ALo>> owned;
        std::vector<ALo*> filters;
        for (size_t i = 0; i < std::size(kKinds); ++i) {
            owned.push_back(makeList(kKinds[i], sets[i]));
            filters.push_back(owned.back().get());
        }
        owned.push_back(makeList(kLoBitSet, Members{}));
        filters.push_back(owned.back().get());
        filters.push_back(nullptr);
        filters.push_back(filters.front());
        std::unique_ptr<ALo> list = makeList(kind, a);
        std::vector<ALo*> together = list->intersectEach(filters);
        ASSERT_EQ(together.size(), filters.size());
        for (size_t i = 0; i < filters.size(); ++i) {
            SCOPED_TRACE(i);
            std::unique_ptr<ALo> kept(together[i]);
            if (!filters[i]) {
                EXPECT_EQ(kept, nullptr);
                continue;
            }
            std::unique_ptr<ALo> fresh = makeList(kind, a);
            std::unique_ptr<ALo> alone(fresh->intersect(filters[i]));
            ASSERT_TRUE(kept);
            EXPECT_EQ(kept->fKind, alone->fKind);
            EXPECT_EQ(walk(*kept), walk(*alone));
            EXPECT_EQ(kept->fCount, alone->fCount);
        }
    }
    // An array walked in its own order, down and then up again, keeps its members that each
    // filter holds, in its order.
    {
        std::vector<std::unique_ptr<ALo>> owned;
        std::vector<ALo*> filters;
        for (size_t i = 0; i < std::size(kKinds); ++i) {
            owned.push_back(makeList(kKinds[i], sets[i]));
            filters.push_back(owned.back().get());
        }
        Members shuffled = a;
        std::shuffle(shuffled.begin(), shuffled.end(), rng);
        for (const Members& order : {Members(a.rbegin(), a.rend()), shuffled}) {
            std::string text = std::to_string(order.size()) + ":" + std::to_string(a.back()) + ":";
            for (size_t i = 0; i < order.size(); ++i)
                text += (i ? "," : "") + std::to_string(order[i]);
            ALoArray list(text.c_str());
            std::vector<ALo*> together = list.intersectEach(filters);
            for (size_t i = 0; i < filters.size(); ++i) {
                SCOPED_TRACE(i);
                std::unique_ptr<ALo> kept(together[i]);
                ASSERT_TRUE(kept);
                const Members in = walk(*filters[i]);
                Members expected;
                for (int32_t d : order)
                    if (std::binary_search(in.begin(), in.end(), d))
                        expected.push_back(d);
                EXPECT_EQ(walk(*kept), expected);
                EXPECT_EQ(kept->fCount, static_cast<int32_t>(expected.size()));
            }
        }
    }
    // A weighted result: each list keeps the weights and second values of its members.
    EnginePackage engine(2000);
    std::vector<std::pair<int32_t, int32_t>> hits;
    for (int32_t d : a)
        hits.push_back({d, 1 + d % 97});
    EngineResult weighted(hits, 2000);
    std::vector<std::unique_ptr<ALo>> owned;
    std::vector<ALo*> filters;
    for (size_t i = 0; i < std::size(kKinds); ++i) {
        owned.push_back(makeList(kKinds[i], sets[i]));
        filters.push_back(owned.back().get());
    }
    ALoResult result(weighted, 1);
    ASSERT_TRUE(result.hasWeights());
    for (int32_t n = 0; n < result.fCount; ++n)
        result.fSecondValues[n] = static_cast<uint16_t>(3 * n);
    std::vector<ALo*> together = result.intersectEach(filters);
    for (size_t i = 0; i < filters.size(); ++i) {
        SCOPED_TRACE(i);
        std::unique_ptr<ALo> kept(together[i]);
        std::unique_ptr<ALo> alone(result.intersect(filters[i]));
        ASSERT_TRUE(kept && alone);
        EXPECT_EQ(walk(*kept), walk(*alone));
        ASSERT_EQ(kept->fCount, alone->fCount);
        for (int32_t n = 0; n < kept->fCount; ++n) {
            EXPECT_EQ(kept->weightAt(n), alone->weightAt(n)) << n;
            EXPECT_EQ(kept->secondValueAt(n), alone->secondValueAt(n)) << n;
        }
    }
}

// A filter of a few members (a stored list, an array given in any order and with repeats,
// a set) against a long set or result: each member the list holds is kept with the list's weight
// and second value for it, whether or not a larger filter is walked along, and the list's
// cursor is left past its end with the values of its last member, as a walk leaves it.
TEST_F(LoBaseTest, AFewMembersAreLookedUpInTheBitsOfALongList)
{
    std::mt19937 rng(23);
    std::set<int32_t> chosen;
    while (chosen.size() < 3000)
        chosen.insert(static_cast<int32_t>(rng() % 20000));
    const Members a(chosen.begin(), chosen.end());
    EnginePackage engine(20000);
    std::vector<std::pair<int32_t, int32_t>> hits;
    for (int32_t d : a)
        hits.push_back({d, 1 + d % 97});
    EngineResult weighted(hits, 20000);
    // Members of the list at its ends and inside, and numbers it lacks, past its end too.
    Members few = {a.front(), a[1], a[64], a[65], a[1500], a.back(), a.back() + 1, 19999};
    for (int i = 0; i < 40; ++i)
        few.push_back(static_cast<int32_t>(rng() % 20000));
    std::sort(few.begin(), few.end());
    few.erase(std::unique(few.begin(), few.end()), few.end());
    // The array's last member held by the list lies before the list's last: the cursor is
    // left where the last lookup put it unless it is moved past the end.
    const Members given = {a[1500], a[64], a[1] + 1, a[1], a[64], 0, a[1500]};
    std::string text = std::to_string(given.size()) + ":19999:";
    for (size_t i = 0; i < given.size(); ++i)
        text += (i ? "," : "") + std::to_string(given[i]);
    Members inArray;
    for (int32_t d : given)
        if (std::binary_search(a.begin(), a.end(), d))
            inArray.push_back(d);
    std::sort(inArray.begin(), inArray.end());
    inArray.erase(std::unique(inArray.begin(), inArray.end()), inArray.end());
    std::set<int32_t> many(a.begin(), a.begin() + 2000);
    while (many.size() < 4000)
        many.insert(static_cast<int32_t>(rng() % 20000));
    Members expected;
    std::set_intersection(a.begin(), a.end(), few.begin(), few.end(), std::back_inserter(expected));
    Members expectedMany;
    std::set_intersection(a.begin(), a.end(), many.begin(), many.end(), std::back_inserter(expectedMany));
    for (uint16_t kind : {kLoBitSet, kLoResult})
        for (bool along : {false, true}) {
            SCOPED_TRACE(std::to_string(kind) + (along ? " with a long filter walked along" : ""));
            std::unique_ptr<ALo> list;
            if (kind == kLoResult) {
                auto result = std::make_unique<ALoResult>(weighted, 1);
                for (int32_t n = 0; n < result->fCount; ++n)
                    result->fSecondValues[n] = static_cast<uint16_t>(3 * n);
                list = std::move(result);
            } else {
                list = makeList(kind, a);
            }
            // What a walk of the list gives with each member.
            std::map<int32_t, std::pair<int32_t, int32_t>> values;
            for (int32_t d = list->first(); d != -1; d = list->next())
                values[d] = {list->fWeight, list->fSecondValue};
            ASSERT_EQ(values.size(), a.size());
            list->rewind();
            std::unique_ptr<ALo> stored = makeList(kLoFile, few);
            ALoArray array(text.c_str());
            std::unique_ptr<ALo> wide = makeList(kLoFile, Members(many.begin(), many.end()));
            // A set of the same few members, read as the stored list is.
            std::unique_ptr<ALo> bits = makeList(kLoBitSet, few);
            std::vector<ALo*> filters = {stored.get(), &array, bits.get()};
            if (along)
                filters.push_back(wide.get());
            std::vector<ALo*> together = list->intersectEach(filters);
            std::vector<std::unique_ptr<ALo>> kept(together.begin(), together.end());
            for (size_t i = 0; i < kept.size(); ++i) {
                SCOPED_TRACE(i);
                ASSERT_TRUE(kept[i]);
                const Members& want = i == 0 || i == 2 ? expected : i == 1 ? inArray : expectedMany;
                ASSERT_EQ(walk(*kept[i]), want);
                EXPECT_EQ(kept[i]->fCount, static_cast<int32_t>(want.size()));
                if (kind != kLoResult)
                    continue;
                for (size_t n = 0; n < want.size(); ++n) {
                    const auto [weight, second] = values[want[n]];
                    EXPECT_EQ(kept[i]->weightAt(static_cast<int32_t>(n)), weight) << want[n];
                    EXPECT_EQ(kept[i]->secondValueAt(static_cast<int32_t>(n)), second) << want[n];
                }
            }
            EXPECT_EQ(list->next(), -1);
            EXPECT_EQ(list->fWeight, values[a.back()].first);
            EXPECT_EQ(list->fSecondValue, values[a.back()].second);
        }
}

// A common member is found, and only where the intersection keeps one: lists and filters of
// every kind, disjoint, sharing one member at either end or inside, sharing many, empty, null
// and the list itself; each is left open or closed as it was and walks as before.
TEST_F(LoBaseTest, SharedMemberFoundWhereTheIntersectionKeepsOne)
{
    const Members base = {4, 9, 15, 16, 40, 77, 300, 512, 1999};
    struct Case
    {
        const char* name;
        Members other;
    };
    const Case cases[] = {
        {"disjoint", {1, 5, 10, 17, 41, 78, 301, 1998}},
        {"first only", {4, 1000, 1500}},
        {"last only", {0, 2, 1999}},
        {"one inside", {3, 77, 1001}},
        {"many", {9, 15, 16, 40, 512}},
        {"empty", {}},
    };
    for (uint16_t kind : kKinds)
        for (uint16_t otherKind : kKinds)
            for (const Case& c : cases)
                for (bool open : {false, true}) {
                    SCOPED_TRACE(::testing::Message()
                                 << kind << "/" << otherKind << " " << c.name << " open " << open);
                    std::unique_ptr<ALo> list = makeList(kind, base);
                    std::unique_ptr<ALo> other = makeList(otherKind, c.other);
                    std::unique_ptr<ALo> both(makeList(kind, base)->intersect(other.get()));
                    ASSERT_TRUE(both);
                    if (open) {
                        list->ensureOpen();
                        other->ensureOpen();
                    } else {
                        list->ensureClosed();
                        other->ensureClosed();
                    }
                    EXPECT_EQ(list->sharesMember(other.get()), both->fCount > 0);
                    EXPECT_EQ(other->sharesMember(list.get()), both->fCount > 0);
                    EXPECT_EQ(list->fOpen > 0, open);
                    EXPECT_EQ(other->fOpen > 0, open);
                    list->ensureClosed();
                    other->ensureClosed();
                    if (otherKind != kLoEmpty)
                        EXPECT_EQ(walk(*other), c.other);
                    if (kind != kLoEmpty)
                        EXPECT_EQ(walk(*list), base);
                }
    for (uint16_t kind : kKinds) {
        SCOPED_TRACE(kind);
        std::unique_ptr<ALo> list = makeList(kind, base);
        EXPECT_FALSE(list->sharesMember(nullptr));
        EXPECT_EQ(list->sharesMember(list.get()), list->fCount > 0);
    }
}

// A copy without members is sized for its source's largest number, a list of no kind has
// no copy, and what a filter keeps carries neither the query's text nor its words.
TEST_F(LoBaseTest, CopiesAreSizedForTheSourceAndFiltersKeepNoQuery)
{
    ALoBitSet source("3:300:4,90,300");
    source.fQuery = "vent ET mer";
    source.fWords.addKey("vent");
    std::unique_ptr<ALo> bare(source.duplicate(0));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->fKind, kLoBitSet);
    EXPECT_EQ(bare->fCount, 0);
    EXPECT_EQ(static_cast<ALoBitSet*>(bare.get())->fBytes, 300 / 8 + 1);
    bare->add(303, 0, 0);
    EXPECT_EQ(walk(*bare), Members{303});
    EXPECT_THROW(bare->add(304, 0, 0), AAssertError);

    ALoBitSet none("1:10:3");
    none.fKind = 0;
    EXPECT_EQ(none.duplicate(1), nullptr);
    EXPECT_EQ(none.duplicate(0), nullptr);

    for (uint16_t kind : kKinds) {
        SCOPED_TRACE(kind);
        std::unique_ptr<ALo> list = makeList(kind, {4, 90, 300});
        list->fQuery = "vent ET mer";
        list->fWords.addKey("vent");
        std::unique_ptr<ALo> kept(list->intersect(&source));
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->fQuery.length(), 0u);
        EXPECT_EQ(kept->fWords.count(), 0);
        EXPECT_EQ(walk(*kept), kind == kLoEmpty ? Members{} : Members({4, 90, 300}));
    }
}
