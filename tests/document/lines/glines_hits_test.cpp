/*
 * Checks how a laid-out text turns points, offsets and caret moves into hits, and back. The
 * fixture opens a view, sets a model of four paragraphs and prepares the layout, which must happen
 * in that order before a line can be read. Most tests compare hits by model offset, with -1
 * standing for a hit that has no fragment. The cases concentrate on borders: the sides of a line,
 * the end of a run, the first and last line, a missing model and a line cut by the frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "doc_support.h"
#include "document/lines/gfrag.h"
#include "document/lines/glines.h"
#include "document/lines/grun.h"
#include "document/lines/gsegment.h"
#include "document/model/gmodel.h"
#include "framework/drawing/fdisplay.h"

using namespace doctest;

namespace {

class LineHitsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view.open(300, 120);
        text()->setModelFromText(kFourParagraphs, nullptr);
        text()->prepare();
    }
    void TearDown() override { view.close(); }
    ATextList* text() { return view.renderer; }
    const ALine& line(int32_t i) { return *text()->laidOutLines()[static_cast<size_t>(i)]; }
    // The model offset a hit names; -1 without a fragment.
    static int32_t offsetOf(const ALineHit& hit)
    {
        // A hit's index counts within its segment, so it needs the segment to become a model
        // offset.
        if (!hit.fFragment || !hit.fFragment->fSegment)
            return -1;
        return ADocPosition(hit.fFragment->fSegment, hit.fIndex, true).fPosition;
    }
    int32_t hitOffsetAt(const APoint& point)
    {
        // A new hit for each call keeps an earlier result from passing for an answer when nothing
        // is hit.
        ALineHit hit;
        text()->hitAt(hit, point);
        return offsetOf(hit);
    }

    TextView view;
};

TEST_F(LineHitsTest, PointsHitTheLineBelowThemAndClampToItsEnds)
{
    ASSERT_EQ(text()->laidOutLines().count(), 4);
    const int32_t middle = line(1).fTop + line(1).fAscent;
    struct Case
    {
        const char* what;
        APoint point;
        // The second line runs from 34 to 39. The expected offset above the text comes from a hit
        // inside the first line at the same x, so the case also shows that x still counts there.
        int32_t offset;
    } cases[] = {
        {"left of the text column: the line's first character", APoint(-20, middle), 34},
        {"right of a short line: its end", APoint(290, middle), 39},
        {"above the first line: the first line", APoint(60, -4), hitOffsetAt(APoint(60, 2))},
        {"below the last line of a top-level text: nothing", APoint(60, line(3).bottom() + 10), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hitOffsetAt(c.point), c.offset) << c.what;
}

TEST_F(LineHitsTest, BelowTheTextOfANestedLayoutItsLastLineEndIsHit)
{
    // The same text as the text of a cell, inside another renderer.
    auto* cell = new ATextList(view.item, ARect(0, 0, 300, 120), text());
    // The test holds its own reference to the nested renderer until the release at the end.
    ARefCounted::addRef(cell);
    cell->setModelFromText(kFourParagraphs, nullptr);
    cell->prepare();
    const ALineArray& lines = cell->laidOutLines();
    ASSERT_EQ(lines.count(), 4);
    const ALine& last = *lines[3];
    // A point far to the right on the last line gives the line's end, the reference for the hit
    // below it.
    ALineHit end;
    cell->hitAt(end, APoint(290, last.fTop + last.fAscent));
    ASSERT_NE(end.fFragment, nullptr);
    ALineHit below;
    cell->hitAt(below, APoint(60, last.bottom() + 10));
    EXPECT_EQ(offsetOf(below), offsetOf(end));
    // Equal offsets alone would also fit two hits near the start of the line; this bound makes
    // sure the end was reached.
    EXPECT_GT(offsetOf(below), 76 + 10);
    ARefCounted::release(cell);
}

TEST_F(LineHitsTest, EveryShownCharacterHitsBackAtItsOwnPoint)
{
    // The hit at an offset and the hit at that hit's point name the same character: the
    // two lookups are each other's inverse over the laid-out text.
    int32_t checked = 0;
    for (int32_t offset = 0; offset < text()->getLaidOutEnd(); ++offset) {
        ALineHit at;
        text()->hitAtOffset(at, offset, -1);
        if (offsetOf(at) != offset)
            continue; // mark-up the lines do not show
        ALineHit back;
        text()->hitAt(back, at.fPoint);
        EXPECT_EQ(offsetOf(back), offset) << "at " << at.fPoint.h << "," << at.fPoint.v;
        ++checked;
    }
    // Skipped offsets check nothing, so without this lower bound the loop could pass having
    // compared hardly any characters.
    EXPECT_GT(checked, 90);
}

TEST_F(LineHitsTest, TheLastCharacterOfARunGoesToTheNextUnlessItEndsALink)
{
    const ALine& voir = line(3);
    ADataRun* word = voir.fFirstRun;
    ADataRun* link = nullptr;
    // The loop stops at the first run whose fragment is a link. A run may have no fragment, so
    // that is tested before its kind is asked.
    for (ADataRun* run = voir.fFirstRun; run && !link; run = run->fNext)
        if (run->fragment() && run->fragment()->linkKind() != 0)
            link = run;
    ASSERT_NE(link, nullptr);
    ASSERT_NE(link->fNext, nullptr);
    // With a single character, the last one would also be the first, and the point inside the word
    // further down could not be told from its end.
    ASSERT_GT(word->fEndIndex - word->fFirstIndex, 1) << "\"Voir\"";
    const int32_t y = voir.fTop + 2;
    ALineHit hit;
    // A run's edges count from the left of its line, so the line's own left is added. One pixel
    // before the right edge falls on the right half of the last character.
    text()->hitAt(hit, APoint(voir.fLeft + word->right() - 1, y));
    EXPECT_EQ(hit.fRun, word->fNext) << "on the right half of a run's last character: the next run";
    EXPECT_EQ(hit.fIndex, word->fNext->fFirstIndex);
    // The caret keys reach that last character by its left edge and stay on it.
    ALineHit last;
    text()->hitAtOffset(last, voir.segment()->modelOffset(word->fEndIndex - 1), -1);
    EXPECT_EQ(last.fRun, word);
    EXPECT_EQ(last.fIndex, word->fEndIndex - 1);
    // This lands about a quarter of the way into the word: with a width of 24 it is 18 pixels
    // before the right edge, 6 after the left one.
    text()->hitAt(hit, APoint(voir.fLeft + word->right() - 3 * (word->width() / 4), y));
    EXPECT_EQ(hit.fRun, word) << "inside the word: on it";
    text()->hitAt(hit, APoint(voir.fLeft + link->right() - 1, y));
    EXPECT_EQ(hit.fRun, link) << "a link keeps its last character";
    EXPECT_EQ(hit.fIndex, link->fEndIndex - 1);
    EXPECT_EQ(hit.fPlace, 1);
}

TEST_F(LineHitsTest, LineMovesAndSegmentStepsStopAtTheTextsEnds)
{
    // A position made from a bare offset is resolved in the model before the line moves and steps
    // use it.
    auto position = [&](int32_t offset) {
        ADocPosition p(offset);
        p.resolveIn(text()->model());
        return p;
    };
    ALineHit hit;
    text()->hitOnLineAbove(hit, position(10), -1);
    EXPECT_EQ(offsetOf(hit), 0) << "above the first line: its start, whatever the x";
    text()->hitOnLineBelow(hit, position(10), -1);
    EXPECT_EQ(offsetOf(hit), 39) << "below, at the same x: past the end of the short line";
    const int32_t last = line(3).fStartIndex;
    text()->hitOnLineBelow(hit, position(78), -1);
    ASSERT_NE(hit.fFragment, nullptr);
    EXPECT_EQ(hit.fFragment->fSegment->fStart, line(3).segment()->fStart);
    // Both values are indexes in the same segment, as the check before this one establishes, so
    // they can be compared directly.
    EXPECT_GT(hit.fIndex, last + 10) << "below the last line: its end";

    struct Step
    {
        // Each step moves by one character and crosses paragraphs: 34 goes back to 33, and 33
        // forward to 34. Before offset 0 there is nothing, which reads as -1.
        int32_t from;
        bool forward;
        int32_t to;
    } steps[] = {{5, false, 4}, {5, true, 6}, {0, false, -1}, {34, false, 33}, {33, true, 34}};
    for (const Step& s : steps) {
        if (s.forward)
            text()->nextSegmentHit(hit, position(s.from));
        else
            text()->previousSegmentHit(hit, position(s.from));
        EXPECT_EQ(offsetOf(hit), s.to) << s.from << (s.forward ? " forward" : " back");
    }
    const int32_t length = text()->model()->modelLength();
    // The hit still holds the result of the last step, so the null fragment shows that a failed
    // move clears it.
    text()->nextSegmentHit(hit, position(length));
    EXPECT_EQ(hit.fFragment, nullptr) << "nothing after the end";
}

TEST_F(LineHitsTest, WithoutAModelNothingIsHit)
{
    text()->setModel(nullptr);
    // Starting from 7 proves that the call writes x even when it finds no line; the line count is
    // its answer for not found.
    int32_t x = 7;
    EXPECT_EQ(text()->lineOfOffset(3, &x, -1, nullptr), text()->laidOutLines().count());
    EXPECT_EQ(x, 0);
    ALineHit hit;
    text()->hitAtOffset(hit, 3, -1);
    EXPECT_EQ(hit.fFragment, nullptr);
    text()->hitOnLineAbove(hit, ADocPosition(3), 0);
    EXPECT_EQ(hit.fFragment, nullptr);
    text()->hitOnLineBelow(hit, ADocPosition(3), 0);
    EXPECT_EQ(hit.fFragment, nullptr);
    EXPECT_EQ(hit.fPoint, APoint(0, 0));
}

TEST_F(LineHitsTest, TheLineThePageBottomCutsIsNotHit)
{
    // A frame that ends three pixels into the third line.
    const int32_t bottom = line(2).fTop + 3;
    text()->setFrame(ARect(0, 0, 300, bottom), false);
    ASSERT_GE(text()->laidOutLines().count(), 3);
    ASSERT_GT(line(2).bottom(), bottom);
    // The point itself is inside the frame, two pixels above its bottom. What decides the later
    // miss is that its line does not fit, not where the point lies.
    const APoint cut(60, line(2).fTop + 1);
    EXPECT_GE(hitOffsetAt(cut), 40) << "shown on the screen, the cut line answers";
    // Only this bit changes between the two checks of the same point, so the layout and the frame
    // play no part in the different answer.
    text()->fSettings |= 0x0002;
    EXPECT_EQ(hitOffsetAt(cut), -1) << "on a page it shows again on the next one";
    EXPECT_GE(hitOffsetAt(APoint(60, line(1).fTop + 1)), 34) << "the lines above answer";
}

} // namespace
