/*
 * Runs hit searches over small document models and checks which byte offsets come back and how
 * much of the text was parsed to find them. Parsing a line records its hits and marks its range as
 * scanned, both in the set's fHits, and a scanned range is not parsed again. That is why the tests
 * check the scanned ranges and the model's registered count as closely as the hits. A change in
 * the highlighter empties both lists. The last test carries hits from one set to another through a
 * memo, which goes by name, words and text length.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/textfilter.h"
#include "doc_support.h"
#include "document/hits/ghilite.h"
#include "document/hits/ghilite_words.h"
#include "document/lines/gsegment.h"

using namespace doctest;

namespace {

// Ten lines of 20 bytes; "lion" begins lines 2, 5 and 9 (at 40, 100 and 180) and also
// stands at 111 in line 5.
std::string tenLines()
{
    std::string text;
    for (int i = 0; i < 10; ++i) {
        std::string line = (i == 2 || i == 5 || i == 9) ? "lion et" : "rien du";
        if (i == 5)
            line += " un lion";
        // Nineteen bytes and the line end make 20, so line n starts at 20 * n. The filler is also
        // one of the fixture's separators, so the dots end the word before them.
        line.resize(19, '.');
        text += line + "\n";
    }
    return text;
}

using Ranges = std::vector<std::pair<int32_t, int32_t>>;

// Turns the ranges into plain start and end pairs, which can be compared with a literal list.
Ranges pairs(const ASortedArray<>& ranges)
{
    Ranges out;
    for (const ARange& r : ranges)
        out.emplace_back(r.start, r.end);
    return out;
}

class HiliteSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        words = new AWordHilite("lion", " .\n", ATextFilter());
        set = new AHiliteSet(words);
        model = makeModel(tenLines(), set);
    }
    // Releasing the model is enough: the set belongs to it, and words was handed to the set.
    // Neither pointer may be used afterwards.
    void TearDown() override { ARefCounted::release(model); }
    Ranges scanned() const { return pairs(set->fHits.fScanned); }

    AWordHilite* words = nullptr;
    AHiliteSet* set = nullptr; // the model's
    ADocModel* model = nullptr;
};

TEST_F(HiliteSetTest, HitsAreFoundLazilyOneHitAtATime)
{
    EXPECT_EQ(set->hitCount(), 0);
    EXPECT_EQ(set->firstHit(model), 40);
    // Only the lines up to the first hit were parsed.
    EXPECT_EQ(set->hitCount(), 1);
    EXPECT_EQ(scanned(), (Ranges{{0, 60}}));
    EXPECT_EQ(set->hitAfter(model, 40), 100); // never the hit at the position itself
    EXPECT_EQ(set->hitAfter(model, 100), 111);
    EXPECT_EQ(set->hitCount(), 3);
    EXPECT_EQ(set->lastHit(model), 180);
    EXPECT_EQ(scanned(), (Ranges{{0, 120}, {180, 200}}));
    EXPECT_EQ(set->hitBefore(model, 180), 111);
    EXPECT_EQ(set->hitBefore(model, 40), -1);
    EXPECT_EQ(set->hitAfter(model, 180), -1);
    set->findAllHits(model);
    EXPECT_EQ(set->hitCount(), 4);
    EXPECT_EQ(scanned(), (Ranges{{0, 200}}));
}

TEST_F(HiliteSetTest, WalkingBackwardsFromTheEnd)
{
    std::vector<int32_t> hits;
    for (int32_t h = set->lastHit(model); h != -1; h = set->hitBefore(model, h))
        hits.push_back(h);
    EXPECT_EQ(hits, (std::vector<int32_t>{180, 111, 100, 40}));
}

// The last hit standing on the text's last byte alone, unparsed: in a text of one byte, and
// after the first hit was found in a text whose last line is one byte.
TEST(HiliteSet, AHitOnTheLastByteIsTheLastHit)
{
    struct Case
    {
        const char* text;
        bool firstFirst; // the first hit asked before the last
        int32_t first, last;
    };
    const Case cases[] = {
        {"k", false, 0, 0}, {"k\nk", true, 0, 2}, {"k\nk", false, 0, 2}, {"x\nk", true, 2, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto* set = new AHiliteSet(new AWordHilite("k", " .\n", ATextFilter()));
        ModelRef model(makeModel(c.text, set));
        if (c.firstFirst)
            EXPECT_EQ(set->firstHit(model.model), c.first);
        EXPECT_EQ(set->lastHit(model.model), c.last);
        // A search from the end must not hide an earlier hit: in "k\nk" the first is still 0 after
        // 2 was found.
        EXPECT_EQ(set->firstHit(model.model), c.first);
    }
}

TEST_F(HiliteSetTest, TheParsedWordsAreShownHighlighted)
{
    // Formatting a line is enough to record its hits, with no search asked. Fragment offsets count
    // from the line's start, so the hit at 111 shows as T[11,15), with h for highlighted.
    ASegmentRef line(model->segmentAt(100, true));
    EXPECT_EQ(describe(line->fragment()), "P@0 T[0,4)s0.0h T[4,11)s0.0 T[11,15)s0.0h T[15,19)s0.0");
    EXPECT_EQ(set->hitCount(), 2);
}

TEST_F(HiliteSetTest, ANewQueryForgetsEveryHit)
{
    set->findAllHits(model);
    ASSERT_EQ(set->hitCount(), 4);
    // Ten lines less the three that begin with "lion" leave seven hits for "rien". The scanned
    // ranges must go along with the old hits, or findAllHits would take the text as already
    // searched.
    words->setText("rien");
    EXPECT_EQ(set->hitCount(), 0);
    EXPECT_TRUE(scanned().empty());
    set->findAllHits(model);
    EXPECT_EQ(set->hitCount(), 7);
    EXPECT_EQ(set->firstHit(model), 0);
}

TEST_F(HiliteSetTest, ATextWithoutMatchIsParsedOnce)
{
    words->setText("tigre");
    EXPECT_EQ(set->firstHit(model), -1);
    EXPECT_EQ(scanned(), (Ranges{{0, 200}}));
    // With the whole text scanned, both searches can answer -1 from the lists alone. A higher
    // count afterwards would mean that lines were parsed again.
    const int32_t parsed = model->registeredCount();
    EXPECT_EQ(set->firstHit(model), -1);
    EXPECT_EQ(set->lastHit(model), -1);
    EXPECT_EQ(model->registeredCount(), parsed);
}

TEST(HiliteSet, WithoutHighlighterNothingIsFound)
{
    AHiliteSet set;
    ModelRef model(makeModel("lion\n"));
    EXPECT_EQ(set.firstHit(model.model), -1);
    EXPECT_EQ(set.lastHit(model.model), -1);
    set.findAllHits(model.model);
    EXPECT_EQ(set.hitCount(), 0);
    ASegmentRef s(model->segmentAt(0, true));
    // Even direct calls must leave the lists empty here, since a scanned mark would claim that the
    // line had been searched for words.
    set.addHit(s.get(), 0);
    set.markScanned(s.get());
    EXPECT_TRUE(set.fHits.empty());
    EXPECT_EQ(set.fHits.fScanned.count(), 0);
}

TEST(HitList, PositionsStayUniqueAndGrowInBlocks)
{
    AHitList list;
    EXPECT_EQ(list.fPositions.capacity(), -1);
    list.addPosition(5);
    list.addPosition(5);
    EXPECT_EQ(list.count(), 1);
    // Positions 1000 to 1098 join the single 5 and make 100. That already brings the capacity to
    // 200, and dropping back to 99 returns it to 100.
    for (int32_t p = 0; p < 99; ++p)
        list.addPosition(1000 + p);
    EXPECT_EQ(list.count(), 100);
    EXPECT_EQ(list.fPositions.capacity(), 200);
    // The end of a range is exclusive, so this drops 1098 alone.
    list.forgetRange(ARange{1098, 1099});
    EXPECT_EQ(list.count(), 99);
    EXPECT_EQ(list.fPositions.capacity(), 100);
    // As an argument, -1 means no starting position: the first hit when going forward, the last
    // when going back. As a result it means that there is none.
    EXPECT_EQ(list.positionAfter(-1), 5);
    EXPECT_EQ(list.positionAfter(5), 1000);
    EXPECT_EQ(list.positionBefore(-1), 1097);
    EXPECT_EQ(list.positionBefore(5), -1);
    list.clear();
    EXPECT_EQ(list.fPositions.capacity(), -1);
    EXPECT_EQ(list.positionAfter(-1), -1);
}

TEST(HitList, ForgettingARangeTakesItsHitsAndSplitsTheScannedParts)
{
    AHitList list;
    list.addScanned(ARange{0, 30});
    for (int32_t p : {9, 10, 19, 20})
        list.addPosition(p);
    // 10 and 19 fall inside the range and go, while 9 and 20 stay.
    list.forgetRange(ARange{10, 20});
    EXPECT_EQ(std::vector<int32_t>(list.fPositions.begin(), list.fPositions.end()),
              (std::vector<int32_t>{9, 20}));
    EXPECT_EQ(pairs(list.fScanned), (Ranges{{0, 10}, {20, 30}}));
    // 15 lies in the gap left by the cut: the part before it has index 0, the next one to start
    // after it index 1. Past the last part the lower bound is the count, 2.
    EXPECT_EQ(list.scannedIndexAtOrBefore(15), 0);
    EXPECT_EQ(list.scannedIndexAtOrBefore(25), 1);
    EXPECT_EQ(list.scannedIndexAtOrBefore(40), 1);
    EXPECT_EQ(list.scannedLowerBound(15), 1);
    EXPECT_EQ(list.scannedLowerBound(40), 2);
}

TEST(HiliteSet, AHighlighterChangeIsPassedOnWithoutArgument)
{
    auto* words = new AWordHilite("a", " ", ATextFilter());
    AHiliteSet set(words);
    set.fHits.addScanned(ARange{0, 10});
    set.fHits.addPosition(3);
    TListener listener;
    listener.listenTo(&set);
    // The code 77 is passed on as it came, but the argument 5 reaches the set's listeners as 0.
    words->notify(77, 5);
    EXPECT_TRUE(set.fHits.empty());
    EXPECT_EQ(set.fHits.fScanned.count(), 0);
    EXPECT_EQ(listener.codes(), (std::vector<int32_t>{77}));
    EXPECT_EQ(listener.arguments(), (std::vector<intptr_t>{0}));
    // A clone shares the highlighter and listens to it too, but none of the hits found.
    set.fHits.addScanned(ARange{0, 10});
    set.fHits.addPosition(3);
    AHiliteSet* copy = set.clone();
    EXPECT_TRUE(copy->fHits.empty());
    EXPECT_EQ(copy->fHits.fScanned.count(), 0);
    EXPECT_EQ(copy->fWordHilite, words);
    EXPECT_EQ(words->fRefCount, 2);
    copy->fHits.addPosition(1);
    words->setText("b");
    EXPECT_TRUE(copy->fHits.empty());
    // The copy has to give up its reference to the shared highlighter, or the count would stay at
    // 2.
    delete copy;
    EXPECT_EQ(words->fRefCount, 1);
    listener.stopListening(&set);
}

} // namespace

// A text shown again with the same words takes the hits found before; another text, other
// words, a text of another length or one pushed out by later ones is parsed again. Either
// way the set ends with the hits a fresh set finds.
TEST(HitMemo, ReusedHitsAreThoseOfAFreshSearch)
{
    const std::string lions = tenLines();
    std::string moved = tenLines();
    moved.insert(0, "lion\n"); // every hit moved by five
    struct Case
    {
        const char* what;
        const char* name;
        std::string text;
        const char* words;
        int32_t othersBetween; // other texts shown in between
        bool reused;
    };
    const Case cases[] = {
        {"same text, same words", "a", lions, "lion", 0, true},
        {"same text, after three others", "a", lions, "lion", 3, true},
        {"same text, after four others", "a", lions, "lion", 4, false},
        {"same text, other words", "a", lions, "rien", 0, false},
        {"same text, more words", "a", lions, "lion\nrien", 0, false},
        {"another text", "b", lions, "lion", 0, false},
        {"same name, other length", "a", moved, "lion", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AHitMemo memo;
        {
            // This set and its model are gone at the end of the block, so what the memo reuses
            // later cannot depend on them.
            auto* set = new AHiliteSet(new AWordHilite("lion", " .\n", ATextFilter()));
            ModelRef first(makeModel(lions, set));
            ASSERT_EQ(memo.findAllHits(set, first.model, "a"), 4);
        }
        // The names differ, so these count as other texts although the content is the same. After
        // three of them "a" is still remembered; the fourth pushes it out.
        for (int32_t i = 0; i < c.othersBetween; ++i) {
            auto* set = new AHiliteSet(new AWordHilite("lion", " .\n", ATextFilter()));
            ModelRef other(makeModel(lions, set));
            memo.findAllHits(set, other.model, "other " + std::to_string(i));
        }
        const int32_t reusedBefore = memo.reused();
        auto* set = new AHiliteSet(new AWordHilite(c.words, " .\n", ATextFilter()));
        ModelRef again(makeModel(c.text, set));
        // Taken after the model is built and before the memo is asked, so that only what the
        // search itself adds is compared.
        const int32_t parsed = again->registeredCount();
        memo.findAllHits(set, again.model, c.name);
        EXPECT_EQ(memo.reused() - reusedBefore, c.reused ? 1 : 0);
        if (c.reused)
            EXPECT_EQ(again->registeredCount(), parsed); // nothing parsed for the hits

        auto* freshSet = new AHiliteSet(new AWordHilite(c.words, " .\n", ATextFilter()));
        ModelRef fresh(makeModel(c.text, freshSet));
        freshSet->findAllHits(fresh.model);
        // Two empty results would agree and prove nothing.
        ASSERT_GT(freshSet->hitCount(), 0);
        // Compared before the walks below, which can parse lines themselves and so fill in hits
        // that the memo failed to supply.
        EXPECT_EQ(set->hitCount(), freshSet->hitCount());
        std::vector<int32_t> got, want;
        for (int32_t h = set->firstHit(again.model); h != -1; h = set->hitAfter(again.model, h))
            got.push_back(h);
        for (int32_t h = freshSet->firstHit(fresh.model); h != -1; h = freshSet->hitAfter(fresh.model, h))
            want.push_back(h);
        EXPECT_EQ(got, want);
        EXPECT_EQ(pairs(set->fHits.fScanned), pairs(freshSet->fHits.fScanned));
    }
}
