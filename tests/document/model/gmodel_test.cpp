/*
 * Checks the text model that cuts a source into segments, here one per line, and caches them by
 * position. A segment is made on demand, counted while it is held, and kept in a ring of idle ones
 * after its release, until newer ones, an edit or a flush push it out. The tests on selections,
 * nested models and highlights build on those segments and their positions. Listeners record what
 * the model announces, so a missing or surplus message fails a test, and they are taken off again
 * before the model goes. Raised parser errors and the table of substitute texts are covered at the
 * end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "base/files/bstream.h"
#include "doc_support.h"
#include "document/views/gtext.h"
#include "document/views/gtextres.h"
#include "fw_support.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

using namespace doctest;

namespace {

std::string lines(int n)
{
    std::string t;
    for (int i = 0; i < n; ++i)
        t += "line " + std::to_string(i) + "\n";
    return t;
}

TEST(DocModel, SegmentsAreMadeOnDemandAndFoundAgainByKey)
{
    ModelRef model(makeModel("first line\nsecond\n"));
    EXPECT_EQ(model->segmentAt(-1, true), nullptr);
    // The range of valid keys is half open: the source length is the first key past the text and
    // has no segment.
    EXPECT_EQ(model->segmentAt(model->sourceLength(), true), nullptr);
    // A key may lie anywhere in a line. 14 falls inside "second\n", and the segment that comes
    // back covers the whole line, 11 to 18.
    ASegmentRef a(model->segmentAt(14, true));
    ASSERT_NE(a.get(), nullptr);
    EXPECT_EQ(a->fStart, 11);
    EXPECT_EQ(a->fEnd, 18);
    // Inside a known line: the same object, through the covered ranges.
    EXPECT_EQ(model->segmentAt(16, true), a.get());
    // Two lookups in the same line have left one registered segment.
    EXPECT_EQ(model->registeredCount(), 1);
    ASegmentRef first(model->previousSegment(a.get()));
    EXPECT_EQ(first->fStart, 0);
    // There is no empty segment behind the last line, although the text ends in a newline; the
    // answer is null.
    EXPECT_EQ(model->nextSegment(a.get()), nullptr);
}

// Broken calls on a model and its segments: each check names the unit and the line of its
// operation, which is what a report of it shows.
TEST(DocModel, BrokenCallsNameTheUnitAndLineOfTheirCheck)
{
    // The expected strings are compared whole, unit and number, so relabelling a check means
    // changing its row here.
    ModelRef model(makeModel("first line\nsecond\n"));
    ASegmentRef segment(model->segmentAt(0, true));
    ASSERT_NE(segment.get(), nullptr);
    AFragmentKindTest kinds;
    ALinkFragmentTest links;
    const struct
    {
        const char* what;
        const char* raised;
        std::function<void()> call;
    } cases[] = {
        {"a kind test of no fragment", "gmodel:234", [&] { kinds.test(nullptr); }},
        {"a link test of no fragment", "gmodel:248", [&] { links.test(nullptr); }},
        {"a length without a parser", "gmodel:442",
         [] {
             // A separate model without a parser, so the shared one stays intact for the other
             // rows.
             ModelRef bare(new ADocModel(nullptr, nullptr, nullptr));
             bare->sourceLength();
         }},
        {"fragments without a maker", "gsegment:88",
         [&] {
             // The maker is removed for this one call and put back on both ways out, because the
             // call is expected to throw. Without the restore in the handler, the model would stay
             // without its maker for the rest of the test.
             AFragBuilder* maker = model->fFragmentParser;
             model->fFragmentParser = nullptr;
             try {
                 segment->fragment();
             } catch (...) {
                 model->fFragmentParser = maker;
                 throw;
             }
             model->fFragmentParser = maker;
         }},
        {"the fragment after no fragment", "gsegment:97", [&] { segment->nextFragment(nullptr); }},
        {"source text past the segment", "gsegment:205",
         [&] {
             // The first line has 11 bytes, so an end of 100 lies well beyond it.
             segment->sourceText(ARange{0, 100});
         }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fwtest::assertionOf(c.call), c.raised) << c.what;
}

// The walk takes 101 segments and releases each at the end of its loop body. The idle ring holds
// 100 by default, so the last release pushes out the segment that was released first.
TEST(DocModel, KeepsTheHundredMostRecentlyReleasedSegments)
{
    ModelRef model(makeModel(lines(150)));
    std::vector<int32_t> starts;
    int32_t key = 0;
    for (int i = 0; i < 101; ++i) {
        ASegmentRef s(model->segmentAt(key, true));
        starts.push_back(s->fStart);
        // The next key is the end of the current segment, so the walk does not depend on lines
        // being equally long.
        key = s->fEnd;
        // Being registered in the model adds nothing to the count; the test's own reference is the
        // one seen.
        EXPECT_EQ(s->fRefCount, 1);
    }
    EXPECT_EQ(model->idleCount(), 100);
    EXPECT_EQ(model->registeredCount(), 100);
    // The first released went; its range left the covered set.
    EXPECT_EQ(model->covered().count(), 1);
    // The 100 segments left are neighbours, so their ranges merge into a single one. It begins
    // where the second segment starts.
    EXPECT_EQ(model->covered()[0].start, starts[1]);
    // Taking an idle one back leaves the ring and holds the single user reference.
    ASegment* again = model->segmentAt(starts[50], true);
    // Finding a segment does not hold it: it stays idle until it is retained, and an idle one may
    // be dropped by a later release or flush.
    ASSERT_TRUE(again->isIdle());
    ASegment::retain(again);
    EXPECT_FALSE(again->isIdle());
    EXPECT_EQ(again->fRefCount, 1);
    EXPECT_EQ(model->idleCount(), 99);
    ASegment::release(again);
    EXPECT_TRUE(again->isIdle());
    // The ring's head is the segment released most recently.
    EXPECT_EQ(model->fIdleRing, again);
    // A release without a matching hold raises an error and does not let the count drop below
    // zero.
    EXPECT_THROW(ASegment::release(again), AError);
    model->flushCache();
    EXPECT_EQ(model->idleCount(), 0);
    EXPECT_EQ(model->registeredCount(), 0);
}

// Three lines are cached: 0 to 7 is held, 7 to 14 and 28 to 35 are idle. A change over 0 to 10
// touches the first two, so the third is the one that stays registered.
TEST(DocModel, ChangedDropsTheRangeAndNotifiesListeners)
{
    ModelRef model(makeModel(lines(5)));
    TListener listener;
    listener.listenTo(model.model);
    ASegmentRef held(model->segmentAt(0, true)); // "line 0\n" (0, 7)
    {
        ASegmentRef other(model->segmentAt(7, true));
        ASegmentRef far(model->segmentAt(28, true));
    }
    EXPECT_EQ(model->registeredCount(), 3);
    // The last two arguments reach the listener as argument and code: 77 is the argument, 6 the
    // code.
    model->changed(ARange{0, 10}, 77, 6);
    ASSERT_EQ(listener.seen.size(), 1u);
    EXPECT_EQ(listener.seen[0].code, 6);
    EXPECT_EQ(listener.seen[0].argument, 77);
    // The held segment survives, detached; the idle one of the range is gone.
    EXPECT_EQ(held->fModel, nullptr);
    EXPECT_EQ(model->registeredCount(), 1);
    EXPECT_EQ(model->idleCount(), 1);
    // The old segment is still held by the test but no longer answers for its key, so the model
    // makes a new one.
    ASegmentRef fresh(model->segmentAt(0, true));
    EXPECT_NE(fresh.get(), held.get());
    // The listener was declared after the model and is destroyed before it, so it is taken off
    // here.
    listener.stopListening(model.model);
}

TEST(DocModel, UpdatingARangeRemakesOnlyTheSegmentsOverlappingIt)
{
    ModelRef model(makeModel(lines(5)));
    TListener listener;
    listener.listenTo(model.model);
    // Makes the segment and lets it go at once, which leaves it idle in the cache.
    auto cache = [&](int32_t key) { ASegmentRef s(model->segmentAt(key, true)); };
    for (int32_t key : {0, 7, 28})
        cache(key);
    ASSERT_EQ(model->registeredCount(), 3);
    // An empty or reversed range changes nothing.
    model->updateRange(5, 5, 1);
    model->updateRange(10, 3, 0);
    EXPECT_EQ(model->registeredCount(), 3);
    // [6, 8) touches "line 0\n" (0, 7) and "line 1\n" (7, 14), not the last line.
    model->updateRange(6, 8, 0);
    EXPECT_EQ(model->registeredCount(), 1);
    EXPECT_TRUE(listener.seen.empty()) << "updating is not an edit";
    ASegmentRef last(model->segmentAt(28, true));
    EXPECT_EQ(last->fStart, 28);
    // The whole text, as a list redisplays it.
    model->updateRange(0, model->modelLength(), 1);
    // The held segment is let go by the model and a fresh one made in its place.
    EXPECT_EQ(last->fModel, nullptr);
    // Nothing is registered although the test still holds the segment: holding keeps the object
    // alive, not its place in the model.
    EXPECT_EQ(model->registeredCount(), 0);
    ASegmentRef fresh(model->segmentAt(28, true));
    EXPECT_NE(fresh.get(), last.get());
    listener.stopListening(model.model);
}

TEST(DocModel, AHeldSegmentKeepsItsModelAlive)
{
    // A plain pointer, because the test gives up the last outside reference itself partway
    // through.
    ADocModel* model = makeModel("alpha\nbeta\n");
    ASegment* segment = model->segmentAt(6, true);
    ASegment::retain(segment);
    ARefCounted::release(model); // the last outside holder
    EXPECT_EQ(segment->fModel, model);
    // The count that remains is the segment's own hold on its model.
    EXPECT_EQ(model->fRefCount, 1);
    // The indexes count from the segment's start at 6, so 0 to 4 is "beta". Reading it shows that
    // the source is still reachable.
    EXPECT_STREQ(segment->text(ARange{0, 4}).text(), "beta");
    ASegment::release(segment); // the model and the segment go together
}

TEST(DocModel, ReplacingHighlightsNotifiesOnce)
{
    auto* set = new AHiliteSet;
    ModelRef model(makeModel("text\n", set));
    TListener listener;
    listener.listenTo(model.model);
    // Giving the model the set it already has is no change, so nothing is announced.
    model->setHiliteSet(set);
    EXPECT_TRUE(listener.seen.empty());
    model->setHiliteSet(new AHiliteSet);
    ASSERT_EQ(listener.seen.size(), 1u);
    EXPECT_EQ(listener.seen[0].code, 201);
    EXPECT_EQ(listener.seen[0].argument, 0);
    // The set's own changes reach the model's listeners.
    model->hiliteSet()->notify(9);
    ASSERT_EQ(listener.seen.size(), 2u);
    // The model passes the set's message on with its code unchanged.
    EXPECT_EQ(listener.seen[1].code, 9);
    listener.stopListening(model.model);
}

TEST(DocModel, FragmentParsingRecordsScannedRanges)
{
    auto* words = new AWordHilite(" ", ATextFilter());
    auto* set = new AHiliteSet(words);
    ModelRef model(makeModel("abc\ndef\n", set));
    {
        ASegmentRef s(model->segmentAt(4, true));
        // Called for its effect: making the fragments records the segment's range, which starts at
        // 4, as scanned.
        s->fragment();
        // A hit is marked by its index in the segment and stored as a position in the document: 4
        // + 1 = 5.
        s->markHit(1);
    }
    EXPECT_EQ(set->fHits.fScanned.count(), 1);
    EXPECT_EQ(set->fHits.fScanned[0].start, 4);
    EXPECT_TRUE(set->fHits.contains(5));
    // The edit must remove the scanned range together with the hits. If the range stayed, the
    // changed text would count as already searched.
    model->changed(ARange{4, 8}, 0, 6);
    EXPECT_EQ(set->fHits.fScanned.count(), 0);
    EXPECT_TRUE(set->fHits.empty());
}

TEST(Selection, IsHeldAsResolvedPositionsAndSurvivesEdits)
{
    ModelRef model(makeModel(lines(4))); // lines of 7 bytes
    TListener listener;
    listener.listenTo(model.model);
    ASegmentRef second(model->segmentAt(7, true));
    // Both ends lie in the line from 7 to 14, so the start is stored as segment key 7 and index 9
    // - 7 = 2.
    model->setSelectionRange(ARange{9, 12}, 5);
    ASSERT_EQ(listener.seen.size(), 1u);
    EXPECT_EQ(listener.seen[0].code, 2);
    EXPECT_EQ(listener.seen[0].argument, 5);
    ADocPosition start = model->getSelectionStart();
    EXPECT_EQ(start.fSegmentKey, 7);
    EXPECT_EQ(start.fIndex, 2);
    // The same range again is no change, and the listener's count stays at one.
    model->setSelectionRange(ARange{9, 12}, 5);
    EXPECT_EQ(listener.seen.size(), 1u);
    // An edit elsewhere drops other segments; the selection stays where it was and is
    // resolved again against the new segment of its line.
    model->changed(ARange{0, 7}, 0, 6);
    EXPECT_EQ(model->getSelectionRange().start, 9);
    EXPECT_EQ(model->getSelectionRange().end, 12);
    ASegmentRef first(model->segmentAt(0, true));
    ARange indexes;
    model->segmentSelection(indexes, second.get());
    EXPECT_EQ(indexes.start, 2);
    EXPECT_EQ(indexes.end, 5);
    model->segmentSelection(indexes, first.get());
    // Both ends lie beyond the first line. That is given as its length plus one, 7 + 1 = 8, which
    // is no index inside the line.
    EXPECT_EQ(indexes.start, 8);
    EXPECT_EQ(indexes.end, 8);
    listener.stopListening(model.model);
}

// Zero is index 0 of the segment at 0 in whatever way the text is cut, so no lookup is needed.
// Five cannot be placed until the line starts are known, and its index stays -1 until then.
TEST(Selection, PositionZeroIsResolvedWithoutASegment)
{
    const ADocPosition zero(0);
    EXPECT_TRUE(zero.isResolved());
    EXPECT_EQ(zero.fSegmentKey, 0);
    EXPECT_EQ(zero.fIndex, 0);
    const ADocPosition five(5);
    EXPECT_FALSE(five.isResolved());
    EXPECT_EQ(five.fIndex, -1);
    // Set on a model whose segments are known, both ends resolve against them.
    ModelRef model(makeModel(lines(3)));
    ASegmentRef second(model->segmentAt(7, true));
    // Only the second line was fetched beforehand, yet both ends come out resolved: 5 in the line
    // at 0, and 9 as index 2 of the line at 7.
    model->setSelectionRange(ARange{5, 9}, 0);
    EXPECT_EQ(model->getSelectionStart().fSegmentKey, 0);
    EXPECT_EQ(model->getSelectionStart().fIndex, 5);
    EXPECT_EQ(model->getSelectionEnd().fSegmentKey, 7);
    EXPECT_EQ(model->getSelectionEnd().fIndex, 2);
}

// An end that lies before the segment becomes -1 and one that lies past it becomes 8, the length
// plus one. For the segment from 7 to 14, the pair 3 and 10 gives -1 and 10 - 7 = 3, while 9 and
// 20 gives 2 and 8.
TEST(Selection, IndexesInsideOneSegment)
{
    ModelRef model(makeModel(lines(4)));
    ASegmentRef s(model->segmentAt(7, true)); // model range (7, 14), length 7
    struct Case
    {
        int32_t start, end, wantStart, wantEnd;
    } cases[] = {
        {0, 28, -1, 8}, {0, 3, -1, -1}, {20, 25, 8, 8}, {9, 3, 2, 8},
        {9, 11, 2, 4},  {9, 20, 2, 8},  {3, 10, -1, 3},
    };
    for (const Case& c : cases) {
        ARange out;
        model->selectionIndexes(out, s.get(), ADocPosition(c.start), ADocPosition(c.end));
        EXPECT_EQ(out.start, c.wantStart) << c.start << "," << c.end;
        EXPECT_EQ(out.end, c.wantEnd) << c.start << "," << c.end;
    }
    // A start resolved against another segment counts by its position here.
    ADocPosition stale(9);
    // The position 9 is made to claim index 99 of another segment. That key does not match the
    // segment asked about, so the stored index is passed over and 9 - 7 = 2 is used.
    stale.fSegmentKey = 0;
    stale.fIndex = 99;
    ARange out;
    model->selectionIndexes(out, s.get(), stale, ADocPosition(12));
    EXPECT_EQ(out.start, 2);
}

TEST(Selection, SelectedItemsMergeAndSplit)
{
    ModelRef model(makeModel(lines(5)));
    TListener listener;
    listener.listenTo(model.model);
    EXPECT_EQ(model->firstSelectedItem(), -1);
    // Ranges that touch are joined: 0 to 10 and 10 to 20 become one item. Taking out 5 to 6 then
    // leaves 0 to 5 and 6 to 20.
    model->setItemsSelected(ARange{0, 10}, true, 0);
    model->setItemsSelected(ARange{10, 20}, true, 0);
    ASSERT_EQ(model->selectedItemCount(), 1);
    EXPECT_EQ(model->selectedItemAt(0).end, 20);
    model->setItemsSelected(ARange{5, 6}, false, 0);
    ASSERT_EQ(model->selectedItemCount(), 2);
    EXPECT_EQ(model->selectedItemAt(0).end, 5);
    EXPECT_EQ(model->selectedItemAt(1).start, 6);
    // With two items the valid indexes are 0 and 1, and the next one raises an error.
    EXPECT_THROW(model->selectedItemAt(2), AError);
    const size_t before = listener.seen.size();
    // Key 0 already lies in a selected item, so the call changes nothing and stays silent.
    model->setItemSelected(0, true, 0);
    EXPECT_EQ(listener.seen.size(), before);
    // A known segment at the changed key is re-made with its new look.
    {
        ASegmentRef row(model->segmentAt(28, true));
        EXPECT_FALSE(row->fFlags & ASegment::kSelectedItem);
    }
    model->setItemSelected(28, true, 3);
    // Selecting the item sends an edit message with code 6 first, for the segment that has to be
    // made anew, and the selection message with code 2 last.
    ASSERT_GE(listener.seen.size(), before + 2);
    EXPECT_EQ(listener.seen[listener.seen.size() - 2].code, 6);
    EXPECT_EQ(listener.seen.back().code, 2);
    // The look is checked on a segment fetched after the change, because the one looked at before
    // was dropped by it.
    ASegmentRef row(model->segmentAt(28, true));
    EXPECT_TRUE(row->fFlags & ASegment::kSelectedItem);
    listener.stopListening(model.model);
}

TEST(NestedModels, TranslateSelectionAndPositionsThroughTheParent)
{
    ModelRef parent(makeModel(std::string(300, 'x')));
    ModelRef child(makeModel("cell text\n"));
    TListener onParent, onChild;
    onParent.listenTo(parent.model);
    onChild.listenTo(child.model);
    // The child occupies 100 to 150 in the parent, so translating adds or subtracts 100: 7 becomes
    // 107 and back. The end is exclusive, so 149 belongs to the child and 150 does not.
    parent->addChild(child.model, ARange{100, 150});
    EXPECT_EQ(child->toParent(7), 107);
    EXPECT_EQ(child->fromParent(107), 7);
    EXPECT_EQ(parent->childAt(149), child.model);
    EXPECT_EQ(parent->childAt(150), nullptr);
    // The child's selection is kept in the parent's positions, 2 + 100 to 4 + 100. One call
    // reaches the listeners of both models, once each.
    child->setSelectionRange(ARange{2, 4}, 0);
    EXPECT_EQ(parent->getSelectionRange().start, 102);
    EXPECT_EQ(parent->getSelectionRange().end, 104);
    EXPECT_EQ(onParent.seen.size(), 1u);
    EXPECT_EQ(onChild.seen.size(), 1u);
    EXPECT_EQ(child->getSelectionRange().start, 2);
    // Read through the parent, the child's position comes back translated but not tied to a
    // segment.
    EXPECT_FALSE(child->getSelectionStart().isResolved());
    // A document position made to the top from a cell segment lands in the parent.
    ASegmentRef cell(child->segmentAt(0, true));
    EXPECT_EQ(ADocPosition(cell.get(), 3, true).fPosition, 103);
    onParent.stopListening(parent.model);
    onChild.stopListening(child.model);
    // The link has two sides, the parent's record and the child's pointer, and both are undone
    // here.
    parent->removeChild(child.model);
    child->setParent(nullptr, 0);
}

TEST(NestedModels, ChildRecordsReplaceRefuseOverlapsAndOutliveTheirParent)
{
    ADocModel* parent = makeModel(std::string(300, 'x'));
    ModelRef a(makeModel("a\n")), b(makeModel("b\n")), c(makeModel("c\n")), d(makeModel("d\n"));
    parent->addChild(a.model, ARange{100, 150});
    // 120 to 130 lies within the range of the first child, whose record is replaced; no second one
    // is added.
    parent->addChild(b.model, ARange{120, 130});
    EXPECT_EQ(parent->childAt(125), b.model);
    EXPECT_EQ(parent->fChildren.size(), 1u);
    a->setParent(nullptr, 0); // its record was replaced
    parent->addChild(c.model, ARange{155, 170});
    // 125 to 160 cuts into the record at 120 to 130 and the one at 155 to 170 without enclosing
    // either, and is refused.
    EXPECT_THROW(parent->addChild(d.model, ARange{125, 160}), AError);
    d->setParent(nullptr, 0);
    ModelRef empty(makeModel("e\n"));
    // An empty range can be added and removed without raising an error.
    parent->addChild(empty.model, ARange{200, 200});
    parent->removeChild(empty.model);
    empty->setParent(nullptr, 0);
    // The third child is still attached when the parent goes. Its pointer is cleared, and from
    // then on it keeps a selection of its own, which starts out empty.
    ARefCounted::release(parent);
    EXPECT_EQ(c->parentModel(), nullptr);
    EXPECT_EQ(c->getSelectionRange().end, 0);
    c->setSelectionRange(ARange{0, 1}, 0);
    EXPECT_EQ(c->getSelectionRange().end, 1);
}

TEST(NestedModels, AReplacedChildGoingAwayLeavesTheRecordThatReplacedIt)
{
    ADocModel* parent = makeModel(std::string(300, 'x'));
    ADocModel* old = makeModel("a\n");
    ModelRef fresh(makeModel("a\n")), outliving(makeModel("b\n")), newer(makeModel("b\n"));
    // The same text parsed again: the new record takes the old one's place.
    parent->addChild(old, ARange{100, 150});
    parent->addChild(fresh.model, ARange{100, 150});
    EXPECT_EQ(old->parentModel(), parent); // still mapped while it is shown
    // The replaced child must not take the record at its old range with it, since that record now
    // belongs to the newer child.
    ARefCounted::release(old);
    EXPECT_EQ(parent->childAt(120), fresh.model);
    EXPECT_EQ(fresh->toParent(3), 103);
    // A replaced child that outlives its parent is let go of too.
    parent->addChild(outliving.model, ARange{200, 210});
    parent->addChild(newer.model, ARange{200, 210});
    // The parent must also reach children that no longer have a record. A pointer left in a
    // replaced child would refer to a freed model.
    ARefCounted::release(parent);
    EXPECT_EQ(fresh->parentModel(), nullptr);
    EXPECT_EQ(outliving->parentModel(), nullptr);
    EXPECT_EQ(newer->parentModel(), nullptr);
}

TEST(NestedModels, ARefusedChildIsLeftWithoutParent)
{
    ModelRef parent(makeModel(std::string(300, 'x')));
    ModelRef a(makeModel("a\n")), b(makeModel("b\n")), c(makeModel("c\n"));
    parent->addChild(a.model, ARange{100, 150});
    parent->addChild(b.model, ARange{155, 170});
    // The overlap is found before anything is kept: the refused child has no parent afterwards,
    // and the earlier record still answers for 125.
    EXPECT_THROW(parent->addChild(c.model, ARange{125, 160}), AError);
    EXPECT_EQ(c->parentModel(), nullptr);
    EXPECT_EQ(parent->childAt(125), a.model);
    parent->removeChild(a.model);
    parent->removeChild(b.model);
    EXPECT_TRUE(parent->fChildren.empty());
    a->setParent(nullptr, 0);
    b->setParent(nullptr, 0);
}

TEST(NestedModels, FragmentRangeRunsOverHighlightedPieces)
{
    auto* set = new AHiliteSet;
    auto* ranges = new ARangeHilite;
    ranges->addRange(2, 4);
    ranges->addRange(4, 6);
    set->setRangeHilite(ranges);
    ModelRef model(makeModel("ab/Bcd/Cef/Dgh\n", set));
    // "cd" and "ef" are highlighted pieces of runs split by style codes.
    ARange r = model->fragmentRangeAt(4);
    EXPECT_EQ(r.start, 4);
    EXPECT_GE(r.end, 6);
    r = model->fragmentRangeAt(1);
    // Position 1 is not highlighted, so the range starts with its fragment at 0 and stops at the
    // key.
    EXPECT_EQ(r.start, 0);
    EXPECT_EQ(r.end, 1);
}

// Three highlighted pieces in a row make one run, which the piece after them does not
// join; a key in a piece that is not highlighted ends its run at the key.
TEST(NestedModels, FragmentRangeEndsAtTheLastHighlightedPiece)
{
    auto* set = new AHiliteSet;
    auto* ranges = new ARangeHilite;
    // A style code such as "/B" takes up two positions, so "cd", "ef" and "gh" start at 4, 8 and
    // 12, and each range covers one of them.
    for (int32_t start : {4, 8, 12})
        ranges->addRange(start, start + 2);
    set->setRangeHilite(ranges);
    ModelRef model(makeModel("ab/Bcd/Cef/Dgh/Eij\n", set));
    {
        ASegmentRef s(model->segmentAt(0, true));
        // Pins down the pieces that the table below relies on. The three marked h are the
        // highlighted ones, and the gaps between the ranges are the style codes.
        ASSERT_EQ(describe(s->fragment()),
                  "P@0 T[0,2)s0.0 T[4,6)s1.0h T[8,10)s2.0h T[12,14)s3.0h T[16,18)s4.0");
    }
    const struct
    {
        int32_t key, start, end;
    } cases[] = {{5, 4, 14}, {9, 8, 14}, {13, 12, 14}, {17, 16, 17}, {1, 0, 1}};
    // The run is followed forwards from the key's own piece and not backwards: key 9 starts at 8,
    // not at 4, and ends at 14 with the last highlighted piece. Key 17 is not highlighted, so it
    // gives its piece's start, 16, and the key itself.
    for (const auto& c : cases) {
        const ARange r = model->fragmentRangeAt(c.key);
        EXPECT_EQ(r.start, c.start) << c.key;
        EXPECT_EQ(r.end, c.end) << c.key;
    }
    EXPECT_EQ(model->fragmentRangeAt(40).end, 0) << "no segment holds the key";
}

} // namespace

namespace {

TEST(DocModel, ACloneSharesItsParserAndCopiesItsSettings)
{
    auto* set = new AHiliteSet;
    // A hit entered by hand shows later whether cloning carries hits over.
    set->fHits.addPosition(3);
    ModelRef model(makeModel("abc\ndef\n", set));
    model->fIdleLimit = 7;
    model->setSelectionRange(ARange{1, 2}, 0);
    model->setItemSelected(0, true, 0);
    ModelRef copy(static_cast<ADocModel*>(model->clone()));
    ARefCounted::addRef(copy.model);
    // The parser is the same object in both models and the idle limit is copied, while the
    // selection and the selected items start out empty in the copy.
    EXPECT_EQ(copy->fParser, model->fParser);
    EXPECT_EQ(copy->fIdleLimit, 7);
    EXPECT_EQ(copy->getSelectionRange().end, 0);
    EXPECT_EQ(copy->selectedItemCount(), 0);
    ASSERT_NE(copy->hiliteSet(), nullptr);
    // The copy gets a highlight set of its own. With a shared one, the hits of one model would
    // appear in the other.
    EXPECT_NE(copy->hiliteSet(), set);
    // The hits found are the original's, in its positions: the copy finds its own.
    EXPECT_TRUE(copy->hiliteSet()->fHits.empty());
    EXPECT_TRUE(model->hiliteSet()->fHits.contains(3));
    ASegmentRef s(copy->segmentAt(4, true));
    EXPECT_STREQ(s->fText.text(), "def\n");
}

TEST(ParserErrors, ARaisedParserErrorIsReportedAndThrown)
{
    try {
        AParserError("outline without end").raise();
        FAIL() << "not raised";
    } catch (const AError&) {
        // What is thrown is caught as the general error type; the parser error itself is read from
        // the current error. Its class name is compared before the cast to its own type.
        ASSERT_NE(gCurrentError, nullptr);
        EXPECT_STREQ(gCurrentError->className(), "AParserError");
        EXPECT_STREQ(static_cast<AParserError*>(gCurrentError)->fMessage.text(), "outline without end");
    }
}

// The table of substitute texts a model may hold: which lines it takes, what it answers,
// and a file read with the reader's line ends.
std::string substituteOf(ATableTextResolver& table, const char* key)
{
    AString out;
    if (!table.substituteText(key, static_cast<int32_t>(std::strlen(key)), out))
        return "<none>";
    return std::string(out.text(), out.length());
}

TEST(SubstituteTexts, TheTableTakesKeyTabTextLinesAndAnswersWholeKeysOnly)
{
    ATableTextResolver table(0x00808080);
    // The first tab divides key from text, and neither may be empty. A later tab is part of the
    // text, as in the last line, and the line end of the first is cut off.
    struct Line
    {
        const char* text;
        bool taken;
    } lines[] = {
        {"Marie Curie\t (1867-1934)\r\n", true},
        {"; Monet\t (1840-1926)", false}, // a comment
        {"Monet (1840-1926)", false},     // no tab
        {"\t (sans cl\xe9)", false},      // no key
        {"Newton\t", false},              // no text
        {"", false},
        {"Eiffel\t (1832-1923)\tet sa tour", true}, // the text runs to the line's end
    };
    for (const Line& line : lines)
        EXPECT_EQ(table.addLine(line.text, static_cast<int32_t>(std::strlen(line.text))), line.taken)
            << line.text;
    // Two of the seven lines were taken; the refused ones leave no entry behind.
    EXPECT_EQ(table.count(), 2);
    struct Key
    {
        const char* key;
        const char* text;
    } keys[] = {
        {"Marie Curie", " (1867-1934)"},
        {"Eiffel", " (1832-1923)\tet sa tour"},
        {"Marie", "<none>"},        // a part of a key
        {"Marie Curie ", "<none>"}, // more than a key
        {"marie curie", "<none>"},  // case counts
        {"Monet", "<none>"},
        {"", "<none>"},
    };
    for (const Key& k : keys)
        EXPECT_EQ(substituteOf(table, k.key), k.text) << k.key;
    // The colour is the one given to the constructor; adding lines does not affect it.
    EXPECT_EQ(table.substituteColor(), 0x00808080u);
}

TEST(SubstituteTexts, AFileIsReadLineByLineAndAMissingOneAddsNothing)
{
    vqtest::TempDir dir;
    // The first line contains a tab too, so it is the leading semicolon that keeps it out and
    // leaves two entries.
    dir.write("substituts.txt", "; cl\xe9\ttexte\r\nCharlemagne\t (748-814)\r\nIsaac Newton\t (1643-1727)");
    ATableTextResolver table(0);
    EXPECT_TRUE(table.load(APath(vqtest::windowsPath(dir.file("substituts.txt")).c_str())));
    EXPECT_EQ(table.count(), 2);
    EXPECT_EQ(substituteOf(table, "Charlemagne"), " (748-814)");
    // The last line has no line end.
    EXPECT_EQ(substituteOf(table, "Isaac Newton"), " (1643-1727)");

    ATableTextResolver none(0);
    // A file that cannot be found is answered with false, not with an error, and the table stays
    // usable and empty.
    EXPECT_FALSE(none.load(APath(vqtest::windowsPath(dir.file("absent.txt")).c_str())));
    EXPECT_EQ(none.count(), 0);
}

} // namespace
