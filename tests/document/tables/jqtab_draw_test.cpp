#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/textfilter.h"
#include "document/hits/ghilite.h"
#include "document/hits/ghilite_words.h"
#include "document/lines/gsegment.h"
#include "document/model/gstyles.h"
#include "document/tables/jqtab_run.h"
#include "framework/drawing/fdraw_picture.h"
#include "jqtab_support.h"
#include "lines_support.h"
#include "platform/testing/testing.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

using namespace doctest;

namespace {

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;

class TableDrawTest : public TableViewTest
{
protected:
    // A title row spanning two columns, then two cells.
    ATableRun* showSpanned()
    {
        show(
            "Avant\n" +
            tableMarkup("0:B2:", {{"0,0,2,0,0|Grand titre du tableau"}, {"0,0,0,0,0|Un", "0,0,0,0,0|Deux"}}) +
            "\nApres\n");
        ATableRun* run = table();
        if (run)
            place(run);
        return run;
    }
    static APoint centre(const ARect& r) { return APoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
    // Dark pixels inside a rectangle.
    int32_t ink(const std::vector<uint32_t>& pixels, const ARect& r) const
    {
        int32_t n = 0;
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                n += (at(pixels, x, y) & 0xFF) < 100 ? 1 : 0;
        return n;
    }
};

TEST_F(TableDrawTest, BackgroundsRulesFramesAndTextsAreDrawnInTheirCells)
{
    show("Avant\n" +
         tableMarkup("0:B2:", {{"T0,0,0,0,RGBff0000:15:RGB0000ff:2|Titre", "0,0,0,0,RGB00ff00|Vert"},
                               {"0,0,2,0,0|Une cellule sur deux colonnes"}}) +
         "\nApres\n");
    ATableRun* run = table();
    ASSERT_NE(run, nullptr);
    const std::vector<uint32_t> pixels = draw();
    snapshot("table");
    const ATableSlot* red = run->fSlots.slot(0, 0);
    const ATableSlot* green = run->fSlots.slot(0, 1);
    const ATableSlot* wide = run->fSlots.slot(1, 0);
    const ARect r = red->bounds();
    // The red cell: blue rules of 2 on top and left inside it, bottom and right just
    // outside it (where the next cells' own rules then fall); red inside, short of the
    // right and bottom rules.
    EXPECT_EQ(at(pixels, r.right - 4, (r.top + r.bottom) / 2), kRed);
    for (int32_t d : {0, 1}) {
        EXPECT_EQ(at(pixels, (r.left + r.right) / 2, r.top + d), kBlue);
        EXPECT_EQ(at(pixels, r.left + d, (r.top + r.bottom) / 2), kBlue);
    }
    EXPECT_EQ(at(pixels, (r.left + r.right) / 2, r.bottom), kBlue);
    EXPECT_EQ(at(pixels, r.right, (r.top + r.bottom) / 2), kBlue);
    const ARect g = green->bounds();
    EXPECT_EQ(at(pixels, (g.left + g.right) / 2, g.top + 1), kGreen);
    // Default rules in black; the B frame a black rectangle around the table.
    EXPECT_EQ(at(pixels, g.right, (g.top + g.bottom) / 2), kBlack);
    EXPECT_EQ(at(pixels, run->fBounds.left, (run->fBounds.top + run->fBounds.bottom) / 2), kBlack);
    EXPECT_EQ(at(pixels, (run->fBounds.left + run->fBounds.right) / 2, run->fBounds.bottom - 1), kBlack);
    // Every cell's text inked inside its text frame, nothing of it outside the table.
    for (const ATableSlot* s : {red, green, wide})
        EXPECT_GT(ink(pixels, s->fText->fFrame), 10);
    EXPECT_EQ(wide->fText->fFrame.right, wide->bounds().right - 2);
    // The lines around the table are drawn above and below it.
    const ALine* line = tableLine();
    EXPECT_GT(ink(pixels, ARect(0, 0, kWidth, line->fTop)), 10);
    EXPECT_GE(run->fBounds.top, line->fTop);
    EXPECT_LE(run->fBounds.bottom, line->fTop + line->fHeight);
}

TEST_F(TableDrawTest, SFramesPaintEveryEdgeAndNFramesNone)
{
    struct Case
    {
        const char* header;
        uint32_t top, left, bottom, right;
    };
    for (const Case& c :
         {Case{"0:S5S2:", kBlack, kWhite, kBlack, kWhite}, Case{"0:S0S2:", kWhite, kWhite, kWhite, kWhite},
          Case{"0:S15S2:", kBlack, kBlack, kBlack, kBlack}, Case{"0:N2:", kWhite, kWhite, kWhite, kWhite},
          Case{"0:D2:", kBlack, kBlack, kBlack, kBlack}}) {
        SCOPED_TRACE(c.header);
        // (Text before the table keeps the caret off its left edge.)
        show("Avant\n" + tableMarkup(c.header, {{"-60:-30,0,0,0,0|a"}}) + "\n");
        ATableRun* run = table();
        ASSERT_NE(run, nullptr);
        const std::vector<uint32_t> pixels = draw();
        const ARect b = run->fBounds;
        const int32_t mx = (b.left + b.right) / 2;
        const int32_t my = (b.top + b.bottom) / 2;
        EXPECT_EQ(at(pixels, mx, b.top), c.top);
        EXPECT_EQ(at(pixels, b.left, my), c.left);
        EXPECT_EQ(at(pixels, mx, b.bottom - 1), c.bottom);
        EXPECT_EQ(at(pixels, b.right - 1, my), c.right);
    }
}

TEST_F(TableDrawTest, PictureCellsDrawTheirPicture)
{
    vqtest::TempDir dir;
    const std::string path = dir.write("cell.bmp", bmp24(40, 30));
    show("x\n");
    renderer->styleSheet()->setBitmap(
        4, APictureSpec(APath(vqtest::windowsPath(path).c_str()), ARange{0, 0}, 0, 0));
    show(tableMarkup("0:N0:", {{"0,0,0,0,BN/!4|", "0,0,0,0,0|texte"}}) + "\n");
    ATableRun* run = table();
    ASSERT_NE(run, nullptr);
    const std::vector<uint32_t> pixels = draw();
    snapshot("picture");
    const APoint c = centre(run->fSlots.slot(0, 0)->bounds());
    EXPECT_EQ(at(pixels, c.h, c.v), 0x0000C8u);
}

TEST_F(TableDrawTest, HitsGoToTheCellUnderThePointOrTheCellThatSpansIt)
{
    ATableRun* run = showSpanned();
    ASSERT_NE(run, nullptr);
    ATableSlot* title = run->fSlots.slot(0, 0);
    ATableSlot* one = run->fSlots.slot(1, 0);
    ATableSlot* two = run->fSlots.slot(1, 1);
    const ARect b = run->fBounds;
    struct Case
    {
        const char* what;
        APoint point;
        ATableSlot* slot;
    };
    const std::vector<Case> cases = {
        {"inside the second cell", centre(two->fText->fFrame), two},
        {"over the spanned position", centre(run->fSlots.slot(0, 1)->bounds()), title},
        {"left of the table", APoint(b.left - 5, centre(one->bounds()).v), one},
        {"right of and below the table", APoint(b.right + 50, b.bottom + 50), two},
        {"on the first column edge", APoint(b.left + run->fColEdges[0], centre(one->bounds()).v), two},
        {"one before it", APoint(b.left + run->fColEdges[0] - 1, centre(one->bounds()).v), one},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ALineHit hit = run->hitTest(c.point);
        EXPECT_EQ(hit.fRenderer, c.slot->fText);
        // Empty space in a cell falls back to its text's last character.
        ASSERT_NE(hit.fFragment, nullptr);
    }
    // The text layout asks the table for hits inside it.
    const APoint inside = centre(two->fText->fFrame);
    const ALineHit hit = renderer->hitTest(inside);
    EXPECT_EQ(hit.fRenderer, two->fText);
    ASSERT_NE(hit.fFragment, nullptr);
    EXPECT_EQ(std::string(hit.fFragment->fSegment->fText.text() + hit.fFragment->fStart,
                          static_cast<size_t>(hit.fFragment->fEnd - hit.fFragment->fStart)),
              "Deux");
}

TEST_F(TableDrawTest, ClicksPutTheCaretInTheCellTextAndCaretMovesPassTheTable)
{
    ATableRun* run = showSpanned();
    ASSERT_NE(run, nullptr);
    const ALine* line = tableLine();
    const int32_t start = line->segment()->fModelStart + run->fFirstIndex;
    const int32_t end = line->segment()->fModelStart + run->fEndIndex;
    // A click on a cell's word puts the caret in it, and the caret shows there.
    ATableSlot* two = run->fSlots.slot(1, 1);
    const ARect frame = two->fText->fFrame;
    const APoint after(frame.left + textWidth("De"), (frame.top + frame.bottom) / 2);
    renderer->clickAt(after, false);
    const int32_t inside = line->segment()->fModelStart + two->fCell->fStart;
    EXPECT_GE(renderer->caretOffset(), inside + 1);
    EXPECT_LE(renderer->caretOffset(), inside + 3);
    const ARect caret = renderer->caretRect();
    EXPECT_GE(caret.left, frame.left);
    EXPECT_LE(caret.right, frame.right);
    EXPECT_GE(caret.top, frame.top);
    // Past the last cell's text the caret goes to its end; a shift-click back to the
    // first cell selects across the table.
    renderer->clickAt(APoint(frame.right - 1, frame.bottom - 1), false);
    EXPECT_EQ(renderer->caretOffset(), inside + 4);
    renderer->clickAt(centre(run->fSlots.slot(1, 0)->fText->fFrame), true);
    const ARange selected = renderer->model()->getSelectionRange();
    EXPECT_GT(selected.start, start);
    EXPECT_EQ(selected.end, inside + 4);
    // Down from the line above lands on the table's line, and on down past it.
    const int32_t above = vqtest::wholeLines(renderer)[0]->segment()->fModelStart + 2;
    const int32_t down = renderer->moveOffset(above, 1);
    EXPECT_GE(down, start);
    EXPECT_LE(down, end);
    EXPECT_GT(renderer->moveOffset(down, 1), end);
    // The whole table is one character of the line, asked by its own operations or as
    // any run of the line is: the start under all of it (the right half too), the end
    // past it only when the flag is asked for.
    ADataRun& asRun = *run;
    struct Hit
    {
        int32_t x;
        bool withFlag;
        int32_t index;
        int16_t flag;
    } hits[] = {
        {0, false, run->fFirstIndex, 7},
        {0, true, run->fFirstIndex, 1},
        {run->width() - 1, true, run->fFirstIndex, 1},
        {run->width(), true, run->fEndIndex, 0},
        {run->width(), false, run->fFirstIndex, 7},
    };
    for (const Hit& h : hits) {
        int16_t flag = 7;
        int16_t slotFlag = 7;
        EXPECT_EQ(run->hitOffset(h.x, h.withFlag ? &flag : nullptr), h.index) << h.x;
        EXPECT_EQ(flag, h.flag) << h.x;
        EXPECT_EQ(asRun.indexAtX(h.x, h.withFlag ? &slotFlag : nullptr), h.index) << h.x;
        EXPECT_EQ(slotFlag, h.flag) << h.x;
    }
    struct X
    {
        int32_t offset;
        int32_t x;
    } xs[] = {
        {run->fFirstIndex - 1, 0},
        {run->fFirstIndex, 0},
        {run->fEndIndex - 1, 0},
        {run->fEndIndex, run->width()},
        {run->fEndIndex + 1, run->width()},
    };
    for (const X& c : xs) {
        EXPECT_EQ(run->offsetX(c.offset), c.x) << c.offset;
        EXPECT_EQ(asRun.xOfIndex(c.offset), c.x) << c.offset;
    }
    // Only the table's run carries an embedded object.
    for (ADataRun* other = vqtest::wholeLines(renderer)[0]->fFirstRun; other; other = other->fNext)
        EXPECT_EQ(other->embeddedObject(), nullptr);
    EXPECT_EQ(run->embeddedObject(), static_cast<AEmbeddedObject*>(run));
    EXPECT_EQ(run->tableInterface(), static_cast<ATableInterface*>(run));
}

TEST_F(TableDrawTest, CaretRectanglesAndSelectionRegionsLieInTheCellsTheyReach)
{
    ATableRun* run = showSpanned();
    ASSERT_NE(run, nullptr);
    const ALine* line = tableLine();
    ATableSlot* two = run->fSlots.slot(1, 1);
    const int32_t first = line->segment()->fModelStart + two->fCell->fStart;
    const ARect two_ = two->bounds();
    for (int32_t k : {0, 2, 4}) {
        SCOPED_TRACE(k);
        const ARect caret = run->positionRect(ADocPosition(first + k));
        EXPECT_GT(caret.bottom, caret.top);
        EXPECT_GE(caret.left, two_.left);
        EXPECT_LE(caret.right, two_.right);
        EXPECT_GE(caret.top, two_.top);
        EXPECT_LE(caret.bottom, two_.bottom);
        // The caret stands where a click puts the same place.
        const ALineHit hit = run->hitTest(APoint(caret.right, (caret.top + caret.bottom) / 2));
        ASSERT_NE(hit.fFragment, nullptr);
        EXPECT_EQ(hit.fFragment->fSegment->fModelStart + hit.fIndex, k);
    }
    // The table's own markup is in no cell.
    const ARect none = run->positionRect(ADocPosition(line->segment()->fModelStart + run->fFirstIndex));
    EXPECT_EQ(none.right - none.left, 0);
    // A range from the middle of the first cell to the end of the table covers part of
    // the first cell and the whole second one.
    ATableSlot* one = run->fSlots.slot(1, 0);
    const ADocPosition from(line->segment()->fModelStart + one->fCell->fStart + 1);
    const ADocPosition to(line->segment()->fModelStart + run->fEndIndex);
    const ARegion region = run->rangeRegion(ARect(), from, to, 0);
    ASSERT_FALSE(region.isEmpty());
    const ARect box = region.getBounds();
    EXPECT_GT(box.left, one->bounds().left);
    EXPECT_LE(box.right, two_.right);
    EXPECT_GE(box.top, one->bounds().top);
    // Clipped: a clip touching the second cell only along its left edge leaves it out.
    const ARect edge(two_.left - 10, two_.top, two_.left, two_.bottom);
    const ARegion clipped = run->rangeRegion(edge, ADocPosition(first), to, 1);
    EXPECT_TRUE(clipped.isEmpty());
    EXPECT_FALSE(run->rangeRegion(two_, ADocPosition(first), to, 1).isEmpty());
}

TEST_F(TableDrawTest, MovingPutsTheTopOneAscentAboveThePenAndTwiceChangesNothing)
{
    show(tableMarkup("0:N0:", {{"-60:-40,0,0,0,0|a", "-20:-40,0,0,0,0|b"}}) + "\n");
    ATableRun* run = table();
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run->fMetrics.height, 41);
    ASSERT_EQ(run->fMetrics.ascent, 30);
    ARunContext context(renderer);
    for (int i = 0; i < 2; ++i) {
        // The line's origin: the table's own x on the line is added to it.
        run->placeAt(APoint(100 - run->x(), 200), context);
        EXPECT_EQ(run->fBounds.left, 100);
        EXPECT_EQ(run->fBounds.top, 170);
        EXPECT_EQ(run->fBounds.right, 100 + run->width());
        EXPECT_EQ(run->fBounds.bottom, 211);
        EXPECT_EQ(run->fSlots.slot(0, 1)->fX, 160);
        EXPECT_EQ(run->fSlots.slot(0, 1)->fText->fFrame.left, 160);
    }
}

// A cell taller than its text puts the text at its top, in the middle of the free height
// (halves cut toward the top) or at its bottom; other values keep it at the top.
TEST_F(TableDrawTest, MovingAlignsEachCellTextVerticallyInItsFreeHeight)
{
    const int32_t free = 11;
    const std::string height = std::to_string(-(lineHeight() + free));
    struct Case
    {
        int vAlign;
        int32_t down;
    } cases[] = {{0, 0}, {1, 5}, {2, 11}, {3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vAlign);
        show(tableMarkup("0:N0:", {{"-60:" + height + ",0,0," + std::to_string(c.vAlign) + ",0|a"}}) + "\n");
        ATableRun* run = table();
        ASSERT_NE(run, nullptr);
        ATableSlot* slot = run->fSlots.slot(0, 0);
        ASSERT_NE(slot->fText, nullptr);
        ASSERT_EQ(slot->fHeight, lineHeight() + free);
        ASSERT_EQ(slot->fText->getContentHeight(), lineHeight());
        ARunContext context(renderer);
        run->placeAt(APoint(100 - run->x(), 200), context);
        EXPECT_EQ(slot->fText->fFrame.top, slot->fY + c.down);
        EXPECT_EQ(slot->fText->fFrame.bottom, slot->fY + slot->fHeight);
    }
}

// A long text of tables laid out whole, as a list selects its row, and then looked up from
// its end back to its top: each table stands where its line shows, and the lines added are
// placed once each rather than all of them again on every addition.
TEST_F(TableDrawTest, LongTextsPlaceEachAddedLineOnceWhereItShows)
{
    constexpr int32_t kTables = 300;
    std::string text;
    for (int32_t i = 0; i < kTables; ++i)
        text += tableMarkup("0:N0:", {{"-60:-40,0,0,0,0|a", "-20:-40,0,0,0,0|b"}}) + "\n";
    show(text);
    auto expectPlaced = [&](const char* when) {
        SCOPED_TRACE(when);
        int32_t tables = 0;
        for (const auto& line : renderer->laidOutLines())
            for (ADataRun* r = line->fFirstRun; r; r = r->fNext)
                if (auto* run = dynamic_cast<ATableRun*>(r)) {
                    const APoint origin = renderer->lineOrigin(*line);
                    EXPECT_EQ(run->fBounds.left, origin.h + run->x()) << tables;
                    EXPECT_EQ(run->fBounds.top, origin.v - run->fMetrics.ascent) << tables;
                    ++tables;
                }
        return tables;
    };
    int32_t placed = renderer->placedLines();
    ASSERT_EQ(static_cast<int32_t>(vqtest::wholeLines(renderer).size()) >= kTables, true);
    EXPECT_EQ(expectPlaced("laid out whole"), kTables);
    EXPECT_LE(renderer->placedLines() - placed, 3 * kTables);

    // From the last page, the lines above are added one table at a time.
    int16_t shift = 0;
    int32_t change = 0;
    ASSERT_TRUE(renderer->scroll(4, renderer->fModel->modelLength(), &shift, &change));
    renderer->relayout(0);
    const int32_t onLastPage = static_cast<int32_t>(renderer->laidOutLines().size());
    ASSERT_LT(onLastPage, kTables) << "the last page holds a part of the text";
    placed = renderer->placedLines();
    vqtest::wholeLines(renderer);
    EXPECT_EQ(expectPlaced("looked up from the end"), kTables);
    EXPECT_LE(renderer->placedLines() - placed, 3 * kTables);
}

TEST(TablePointTest, PointHelpers)
{
    EXPECT_FALSE(pointLessBoth(APoint(1, 5), APoint(2, 3)));
    EXPECT_TRUE(pointLessBoth(APoint(1, 1), APoint(2, 2)));
    EXPECT_FALSE(pointLessBoth(APoint(2, 2), APoint(2, 2)));
    APoint out;
    pointMin(out, APoint(1, 9), APoint(4, 2));
    EXPECT_EQ(out, APoint(1, 2));
    pointMax(out, APoint(1, 9), APoint(4, 2));
    EXPECT_EQ(out, APoint(4, 9));
}

} // namespace

namespace {

// In a cell of its text's width and in one of a fixed width, which moves its text to the
// frame inside its padding before the text shows.
TEST_F(TableDrawTest, SearchHitsInsideACellAreFoundAndDrawnHighlighted)
{
    for (const char* spec : {"-120,0,0,0,0", "0,0,0,0,0"}) {
        SCOPED_TRACE(spec);
        show("Avant\n" + tableMarkup("0:B2:", {{std::string(spec) + "|Un lion", "0,0,0,0,0|Deux"}}) +
             "\nApres\n");
        ASSERT_NE(table(), nullptr);
        // The query comes once the article shows: the text is parsed again while the old table
        // is still held.
        ADocModel* model = renderer->model();
        ASegmentRef held(tableLine()->segment());
        // Hits show on the background of the selected-fragment style, which cells inherit.
        renderer->styleSheet()->setColor(7, 0x0000FFFF);
        renderer->fLayoutValues[1] = 7;
        auto* set = new AHiliteSet(new AWordHilite("lion", " .\n", ATextFilter()));
        model->setHiliteSet(set);
        ATableRun* run = table();
        ASSERT_NE(run, nullptr);
        place(run);
        const ALine* line = tableLine();
        ATableSlot* lion = run->fSlots.slot(0, 0);
        ATableSlot* other = run->fSlots.slot(0, 1);
        ADocModelBase* cell = lion->fCell->fModel;
        EXPECT_EQ(cell->parentModel(), model);
        EXPECT_EQ(cell->hiliteSet(), set);
        const int32_t key = line->segment()->fModelStart + lion->fCell->fStart + 3;
        EXPECT_EQ(model->childAt(key), cell);
        EXPECT_TRUE(set->fHits.contains(key));
        EXPECT_EQ(set->firstHit(model), key);
        EXPECT_EQ(set->hitAfter(model, key), -1);
        const std::vector<uint32_t> pixels = draw();
        snapshot(std::string("cellhit") + (spec[0] == '-' ? "-fixed" : ""));
        constexpr uint32_t kYellow = 0xFFFF00;
        const auto yellow = [&](const ARect& r) {
            int32_t n = 0;
            for (int32_t y = r.top; y < r.bottom; ++y)
                for (int32_t x = r.left; x < r.right; ++x)
                    n += at(pixels, x, y) == kYellow ? 1 : 0;
            return n;
        };
        const ARect frame = lion->fText->fFrame;
        const ARect word(frame.left + textWidth("Un "), frame.top, frame.left + textWidth("Un lion"),
                         frame.bottom);
        EXPECT_GT(yellow(word), (word.right - word.left) * lineHeight() / 2);
        EXPECT_EQ(yellow(ARect(frame.left, frame.top, word.left - 1, frame.bottom)), 0);
        EXPECT_EQ(yellow(other->fText->fFrame), 0);
        // The old table going leaves the shown cell's record in place.
        ASSERT_NE(held.get(), line->segment());
        held.reset(nullptr);
        EXPECT_EQ(model->childAt(key), cell);
        EXPECT_TRUE(model->fReplacedChildren.empty());
    }
}

// The marking of hits is switched on and the hits given before the article shows: the
// cells are measured before the view has taken the marking, and a cell whose padding moves
// its text must still mark the hit.
TEST_F(TableDrawTest, HitsAreMarkedInCellsMeasuredBeforeTheViewTookTheMarking)
{
    // A cell of a fixed width, then one of its text's width.
    ADocModel* model = tableModel(
        "Avant\n" + tableMarkup("0:B2:", {{"-120,0,0,0,0|Un lion", "0,0,0,0,0|Un lion"}}) + "\nApres\n");
    model->setHiliteSet(new AHiliteSet(new AWordHilite("lion", " .\n", ATextFilter())));
    renderer->styleSheet()->setColor(7, 0x0000FFFF);
    renderer->fLayoutValues[1] = 7;
    renderer->setModel(model);
    renderer->setFrame(ARect(0, 0, kWidth, kHeight), false);
    // The pane asks whether the first hit shows before the view is prepared: the lines, and
    // the cells in them, are laid out then.
    ASSERT_TRUE(renderer->topLine());
    renderer->prepare();
    ATableRun* run = table();
    ASSERT_NE(run, nullptr);
    place(run);
    const std::vector<uint32_t> pixels = draw();
    for (int32_t column = 0; column < 2; ++column) {
        SCOPED_TRACE(column);
        const ARect frame = run->fSlots.slot(0, column)->fText->fFrame;
        const ARect word(frame.left + textWidth("Un "), frame.top, frame.left + textWidth("Un lion"),
                         frame.bottom);
        int32_t yellow = 0;
        for (int32_t y = word.top; y < word.bottom; ++y)
            for (int32_t x = word.left; x < word.right; ++x)
                yellow += at(pixels, x, y) == 0xFFFF00 ? 1 : 0;
        EXPECT_GT(yellow, (word.right - word.left) * lineHeight() / 2);
    }
}

TEST_F(TableDrawTest, ASelectionInsideACellColoursOnlyThatPartOfItsText)
{
    ATableRun* run = showSpanned();
    ASSERT_NE(run, nullptr);
    vqtest::useTestClock();
    const ALine* line = tableLine();
    ATableSlot* two = run->fSlots.slot(1, 1);
    const int32_t first = line->segment()->fModelStart + two->fCell->fStart;
    renderer->model()->setSelectionRange(ARange{first + 1, first + 3}, 0);
    const std::vector<uint32_t> before = draw();
    renderer->setActive(true);
    const std::vector<uint32_t> after = draw();
    snapshot("selection");
    vqtest::useRealClock();
    // "eu" of "Deux": the only pixels that changed lie in its rectangle.
    const ARect frame = two->fText->fFrame;
    const ARect word(frame.left + textWidth("D"), frame.top, frame.left + textWidth("Deu"), frame.bottom);
    int32_t changed = 0;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            if (at(before, x, y) != at(after, x, y)) {
                ++changed;
                EXPECT_TRUE(x >= word.left && x < word.right && y >= word.top && y < word.bottom)
                    << x << "," << y;
            }
    EXPECT_GT(changed, (word.right - word.left) * lineHeight() / 2);
}

} // namespace

namespace {

TEST_F(TableDrawTest, AScrolledTableIsDrawnAndHitWhereItShows)
{
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "Ligne " + std::to_string(i) + "\n";
    show(text + tableMarkup("0:B2:", {{"0,0,0,0,RGBff0000|Un", "0,0,0,0,0|Deux"}}) + "\nFin\n");
    const ALine* line = tableLine();
    ASSERT_NE(line, nullptr);
    ASSERT_GT(line->fTop, kHeight / 2);
    const int32_t textTop = line->fTop;
    renderer->scroll(7, 0);
    ASSERT_GT(scrolledBy(renderer), 0);
    // The line as it stands now: scrolling lays the window out again.
    line = tableLine();
    ASSERT_NE(line, nullptr);
    const int32_t shown = renderer->fFrame.top + line->fTop;
    EXPECT_EQ(shown, textTop - scrolledBy(renderer));
    const std::vector<uint32_t> pixels = draw();
    ATableRun* run = table();
    // Drawn where its line shows now, and hit there.
    EXPECT_EQ(run->fBounds.top, shown + line->fAscent - run->fMetrics.ascent);
    ATableSlot* one = run->fSlots.slot(0, 0);
    EXPECT_EQ(at(pixels, one->bounds().right - 3, one->bounds().top + 2), kRed);
    const ALineHit hit = renderer->hitTest(centre(run->fSlots.slot(0, 1)->fText->fFrame));
    EXPECT_EQ(hit.fRenderer, run->fSlots.slot(0, 1)->fText);
}

} // namespace

namespace {

// A table placed again where its line shows, as a scroll moves it, moves its cells' lines
// without breaking them again, to where a layout there puts them; a cell given a frame of
// another size lays its lines out again. A cell laid out again leaves the repainting to
// the text it lies in: its frame is a part of the text's.
TEST_F(TableDrawTest, CellsMovedAtTheirSizeMoveTheirLinesAndResizedOnesBreakThemAgain)
{
    show(tableMarkup("0:B2:",
                     {{"-120:-70,0,0,1,0|Un texte assez long pour tenir sur trois lignes de la cellule",
                       "-80:0,0,0,2,0|Deux", "0,0,0,0,0|Trois"}}) +
         "\n");
    ATableRun* run = table();
    ASSERT_NE(run, nullptr);
    place(run);
    ARunContext context(renderer);
    struct Seen
    {
        int32_t start, top, left, height;
        bool operator==(const Seen&) const = default;
    };
    auto linesOf = [](ATableCell* cell) {
        std::vector<Seen> out;
        for (const auto& line : cell->laidOutLines())
            out.push_back({line->startOffset(), line->fTop, line->fLeft, line->fHeight});
        return out;
    };
    std::vector<ATableCell*> cells;
    for (int16_t column = 0; column < 3; ++column)
        if (ATableSlot* slot = run->fSlots.slot(0, column); slot && slot->fText)
            cells.push_back(slot->fText);
    ASSERT_EQ(cells.size(), 3u);
    ASSERT_GT(cells[0]->laidOutLines().count(), 1) << "the long text wraps";
    const APoint origin(run->fBounds.left - run->x(), run->fBounds.top + run->fMetrics.ascent);
    // Placed once where it stands: a cell aligned in its height takes the frame of its text.
    run->placeAt(origin, context);
    const struct
    {
        int32_t dx, dy;
    } moves[] = {{0, 0}, {37, 0}, {0, 25}, {-12, 40}, {5, -30}};
    for (const auto& move : moves) {
        SCOPED_TRACE(std::to_string(move.dx) + ", " + std::to_string(move.dy));
        std::vector<std::vector<Seen>> before;
        std::vector<int32_t> broken, lefts;
        for (ATableCell* cell : cells) {
            before.push_back(linesOf(cell));
            broken.push_back(cell->laidOutSegments());
            lefts.push_back(cell->fFrame.left);
        }
        run->placeAt(APoint(origin.h + move.dx, origin.v + move.dy), context);
        for (size_t i = 0; i < cells.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(cells[i]->laidOutSegments(), broken[i]);
            std::vector<Seen> moved = before[i];
            for (Seen& s : moved)
                s.left += cells[i]->fFrame.left - lefts[i];
            EXPECT_EQ(linesOf(cells[i]), moved);
            // Laid out afresh where it now lies, it has the same lines.
            cells[i]->relayout(0);
            EXPECT_EQ(linesOf(cells[i]), moved);
        }
    }
    // Narrower and moved: the long text takes more lines.
    ATableCell* cell = cells[0];
    const int32_t lines = cell->laidOutLines().count();
    const int32_t broken = cell->laidOutSegments();
    const ARect frame = cell->fFrame;
    cell->setFrame(ARect(frame.left + 4, frame.top, frame.left + 64, frame.bottom), false);
    EXPECT_GT(cell->laidOutSegments(), broken);
    EXPECT_GT(cell->laidOutLines().count(), lines);

    // Repainting: the cell's own layout leaves the window as it is, the text's does not.
    window->update();
    window->validateAll();
    cells[1]->relayout(0);
    const RECT none = window->pendingBox();
    EXPECT_EQ(none.right - none.left, 0);
    renderer->relayout(0);
    const RECT pending = window->pendingBox();
    EXPECT_GT(pending.right - pending.left, 0);
}

} // namespace
