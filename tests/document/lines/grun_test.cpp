/*
 * Exercises the runs that make up a laid-out line: hit testing, splitting, breaking, stretching,
 * and the context they are drawn with. Behaviour common to runs is checked on a box whose width is
 * simply given, so no font is involved; text runs are measured in a real window and compared with
 * widths from one measuring helper, so no pixel widths of text are written down. The fixture sets
 * and prepares a text first, then takes the measuring lock, the builder and the fragment from it,
 * and measures the run last. The run belongs to the test, while lock and builder stay with the
 * fixture until the next text or the teardown.
 */
#include <gtest/gtest.h>

#include <string>

#include "doc_support.h"
#include "document/lines/gbuild.h"
#include "document/lines/gfrag.h"
#include "document/lines/glines.h"
#include "document/lines/gsegment.h"
#include "document/model/gmodel.h"
#include "document/model/gstyles.h"
#include "framework/drawing/fdraw.h"
#include "framework/drawing/fgrdisp.h"
#include "fw_window_support.h"
#include "platform/win32/win32.h"

using namespace doctest;

namespace {

// A run of a fixed width that counts its destruction.
class TRunBox : public ADataRun
{
public:
    // The width goes straight into the metrics, so the box has a width without being measured. The
    // counter is optional and has to outlive the run, because the destructor writes to it.
    TRunBox(int32_t first, int32_t end, int32_t width, int* deleted = nullptr)
        : ADataRun(ARange{first, end}), fDeleted(deleted)
    {
        fMetrics.width = width;
    }
    // Splitting changes the source as well, hence the reference that is not const. The tail's
    // fDeleted stays null, so a box made by a split is not counted.
    TRunBox(TRunBox& source, int16_t offset) : ADataRun(source, offset) {}
    ~TRunBox() override
    {
        if (fDeleted)
            ++*fDeleted;
    }
    AFragment* fragment() override { return nullptr; }
    void measure(ALineBuilder& builder) override { place(builder); }
    void draw(ARunDrawContext&) override {}

    int* fDeleted = nullptr;
};

// The single index 3 covers ten pixels. With a place for the leading flag, x 5 still answers the
// near edge (3, leading 1) and x 6 the far edge (4, leading 0). Without it the answer is the index
// under the x, which is 3 even at x 10.
TEST(DataRuns, DefaultIndexAndXSplitTheRunInHalves)
{
    TRunBox run(3, 4, 10);
    struct Case
    {
        int32_t x;
        int32_t withLeading;
        int16_t leading;
        int32_t without;
    } cases[] = {{0, 3, 1, 3}, {5, 3, 1, 3}, {6, 4, 0, 3}, {10, 4, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        // No case expects -1, so a call that leaves the flag unwritten fails the check.
        int16_t leading = -1;
        EXPECT_EQ(run.indexAtX(c.x, &leading), c.withLeading);
        EXPECT_EQ(leading, c.leading);
        EXPECT_EQ(run.indexAtX(c.x, nullptr), c.without);
    }
    // Indexes outside the run are held to its edges: 2 lies before the start and gives 0, 9 lies
    // past the end and gives the full width.
    EXPECT_EQ(run.xOfIndex(2), 0);
    EXPECT_EQ(run.xOfIndex(3), 0);
    EXPECT_EQ(run.xOfIndex(4), 10);
    EXPECT_EQ(run.xOfIndex(9), 10);
}

TEST(DataRuns, OnlyAColourWithTheTopBitClearIsABackground)
{
    TRunBox run(0, 1, 10);
    // A new run has no background before a colour is set. Zero cannot stand for that state, since
    // it is a real colour.
    EXPECT_FALSE(run.hasBackground());
    run.fBackColor = 0x80123456;
    EXPECT_FALSE(run.hasBackground());
    run.fBackColor = 0x00000000; // black
    EXPECT_TRUE(run.hasBackground());
}

// The offset counts from the run's first index, so a plain run from 10 split at 7 is cut at 10 + 7
// = 17. With a substitute text over 10 to 14, offset 7 is out of range and the cut falls at 10 + 1
// = 11, while offset 2 is accepted and gives 12.
TEST(DataRuns, ASplitTakesTheTailAndASubstituteTextIsCutAfterItsFirstCharacter)
{
    struct Case
    {
        int32_t first, end;
        int16_t substitute;
        int16_t offset;
        int32_t cut;
    } cases[] = {
        {10, 30, 0, 7, 17}, // a plain run: at the offset
        {10, 14, 1, 7, 11}, // a substitute text outside 1..3: at 1
        {10, 14, 1, 2, 12}, // inside: at the offset
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        TRunBox head(c.first, c.end, 40);
        head.fSubstituteText = c.substitute;
        head.fBackColor = 0x00FF00;
        // A run already hanging behind the head shows that the tail is linked in between and the
        // rest of the chain is kept.
        TRunBox* after = new TRunBox(0, 0, 0);
        head.setNext(after);
        // Making the tail moves the head's end to the cut and hooks the tail in as the head's next
        // run. Both heap runs then belong to the head's chain and go with it at the end of the
        // loop body, so nothing deletes them here.
        auto* tail = new TRunBox(head, c.offset);
        EXPECT_EQ(head.fEndIndex, c.cut);
        EXPECT_EQ(tail->fFirstIndex, c.cut);
        EXPECT_EQ(tail->fEndIndex, c.end);
        EXPECT_EQ(head.next(), tail);
        EXPECT_EQ(tail->next(), after);
        // A split measures nothing: the tail carries the whole run's width of 40, not a share of
        // it.
        EXPECT_EQ(tail->width(), 40);
        EXPECT_EQ(tail->fBackColor, 0x00FF00u);
        EXPECT_EQ(tail->fSubstituteText, c.substitute);
    }
}

// Ownership runs along the chain, so deleting the first run must free the other two. The shared
// counter would miss 3 if one were left behind.
TEST(DataRuns, ARunDeletesTheRunsAfterItOnceEach)
{
    int deleted = 0;
    auto* first = new TRunBox(0, 1, 1, &deleted);
    auto* second = new TRunBox(1, 2, 1, &deleted);
    auto* third = new TRunBox(2, 3, 1, &deleted);
    first->setNext(second);
    second->setNext(third);
    delete first;
    EXPECT_EQ(deleted, 3);

    deleted = 0;
    first = new TRunBox(0, 1, 1, &deleted);
    second = new TRunBox(1, 2, 1, &deleted);
    first->setNext(second);
    // Detaching hands the rest of the chain to the caller. Without it, deleting the second run
    // would leave the first with a dangling pointer that its own destructor would delete again.
    EXPECT_EQ(first->detachNext(), second);
    delete second;
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(first->next(), nullptr);
    delete first;
    EXPECT_EQ(deleted, 2);
}

// One ratio per axis is taken as box * 128 / size in whole numbers, and the smaller is applied to
// both. For 100x60 in 50x50 that is 6400 / 100 = 64 and 6400 / 60 = 106, so 64 wins and gives 100
// * 64 / 128 = 50 by 60 * 64 / 128 = 30. A zero width cannot be divided by, so that size comes
// back as it was.
TEST(PictureRuns, FitSizeScalesByTheSmallerRatioInHundredTwentyEighths)
{
    struct Case
    {
        APoint size, box, want;
    } cases[] = {
        {{100, 60}, {50, 50}, {50, 30}},     // rx 64, ry 106
        {{100, 60}, {200, 200}, {200, 120}}, // the ratio may enlarge; measuring keeps the size then
        {{400, 300}, {200, 600}, {200, 150}},
        {{0, 40}, {50, 50}, {0, 40}}, // no size: nothing to scale by
    };
    for (const Case& c : cases) {
        APoint out;
        APictureRun::fitSize(out, c.size, c.box);
        EXPECT_EQ(out.h, c.want.h) << c.size.h << "x" << c.size.v;
        EXPECT_EQ(out.v, c.want.v) << c.size.h << "x" << c.size.v;
    }
}

// Runs of a real text, measured in the style sheet's default font.
class TextRunTest : public ::testing::Test
{
protected:
    void SetUp() override { view.open(300, 120); }
    void TearDown() override
    {
        // The builder was made under the lock, so it goes first, and the view that both depend on
        // is closed last. Both pointers are null in a test that made no text run, where delete
        // does nothing.
        delete builder;
        delete lock;
        view.close();
    }
    // A text run over the whole of a one-fragment text, measured at x 0.
    ATextRun* textRun(const char* text)
    {
        // A test may call this several times: the builder and lock of the previous text go before
        // its model is replaced. The caller owns the run returned.
        delete builder;
        delete lock;
        view.renderer->setModelFromText(text, nullptr);
        view.renderer->prepare();
        // The lock stays held after the return, so the test can go on breaking the run and
        // comparing widths under it.
        lock = new AMeasureDisplayLock(view.item);
        builder = new ALineBuilder(view.renderer, nullptr);
        ASegment* segment = view.renderer->model()->segmentAt(0, true);
        // Called for its effect: fragments are made on demand, and fFragment is read right after.
        // The chain begins with a fragment that carries no text, hence the step to fNext.
        segment->fragment();
        fragment = segment->fFragment->fNext;
        // The text must end in one newline, which is left out of the run: "abc\n" gives the range
        // 0 to 3.
        const int32_t length = static_cast<int32_t>(std::strlen(text)) - 1;
        auto* run = new ATextRun(fragment, ARange{0, length});
        run->measure(*builder);
        return run;
    }
    int32_t width(const char* text) { return measureWords(view.item, view.renderer->styleSheet(), text); }
    static std::string shown(const ATextRun* run)
    {
        // The text is taken with its length, so nothing here relies on a terminating zero.
        return std::string(run->fText, static_cast<size_t>(run->fLength));
    }

    TextView view;
    AMeasureDisplayLock* lock = nullptr;
    ALineBuilder* builder = nullptr;
    AFragment* fragment = nullptr;
};

// The x asked for lies inside a word, and the break falls back to the last place before it: after
// the blank in "one two", after the hyphen in "well-known". The hyphen stays visible on the head,
// the blank does not.
TEST_F(TextRunTest, BreakingKeepsTheBreakCharactersOnTheHeadAndStartsTheTailWithTheNextWord)
{
    struct Case
    {
        const char* text;
        const char* under; // the break is asked inside this word
        const char* head;  // what the head shows
        const char* tail;  // null: no tail
    } cases[] = {
        {"one two\n", "one t", "one", "two"},
        {"well-known\n", "well-kn", "well-", "known"},
        {"one two   \n", "one two  ", "one two", nullptr}, // only trimmed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ATextRun* run = textRun(c.text);
        EXPECT_TRUE(run->canBreak());
        // True covers both a real split and a mere trimming of blanks at the end, so whether a
        // tail exists is checked separately.
        ASSERT_TRUE(run->breakAt(width(c.under)));
        EXPECT_EQ(shown(run), c.head);
        EXPECT_EQ(run->width(), width(c.head));
        auto* tail = static_cast<ATextRun*>(run->next());
        if (c.tail) {
            ASSERT_NE(tail, nullptr);
            EXPECT_EQ(shown(tail), c.tail);
            // The hidden blank still belongs to the head's range, so head and tail meet without a
            // gap in the indexes.
            EXPECT_EQ(tail->fFirstIndex, run->fEndIndex);
            EXPECT_EQ(tail->width(), width(c.tail));
        } else {
            EXPECT_EQ(tail, nullptr);
        }
        // The tail goes with the run, being its next in the chain.
        delete run;
    }
}

// The calls build on one another: the refusals by breakAt() and by the first forced break must
// leave "abc" whole, or the last split would not find "a" and "bc".
TEST_F(TextRunTest, AWordWithoutABreakIsForcedAtTheCharacterUnderTheX)
{
    ATextRun* run = textRun("abc\n");
    EXPECT_FALSE(run->canBreak());
    EXPECT_FALSE(run->breakAt(width("ab")));
    // Left half of the first character: nothing to keep.
    EXPECT_FALSE(run->forceBreakAt(1));
    // The middle of the second character: "a" and "bc".
    ASSERT_TRUE(run->forceBreakAt(width("a") + (width("ab") - width("a")) / 2 + 1));
    EXPECT_EQ(shown(run), "a");
    EXPECT_EQ(shown(static_cast<ATextRun*>(run->next())), "bc");
    delete run;
}

TEST_F(TextRunTest, IndexesAndXsMapThroughTheFont)
{
    ATextRun* run = textRun("abcdef\n");
    EXPECT_EQ(run->xOfIndex(0), 0);
    EXPECT_EQ(run->xOfIndex(2), width("ab"));
    EXPECT_EQ(run->xOfIndex(6), run->width());
    // The right half of the third character is still the third character.
    const int32_t right = width("abc") - 1;
    // One pixel before the end of "abc" is still inside "c", which is index 2. Asked with a
    // leading flag, the same x answers the nearer edge, index 3 with leading 0.
    EXPECT_EQ(run->indexAtX(right, nullptr), 2);
    int16_t leading = -1;
    EXPECT_EQ(run->indexAtX(right, &leading), 3);
    EXPECT_EQ(leading, 0);
    // The hit kinds: a word's first character and a separator are 6, inside a word 5.
    delete run;
    run = textRun("un mot\n");
    EXPECT_EQ(run->getHitKind(0), 6);
    EXPECT_EQ(run->getHitKind(1), 5);
    EXPECT_EQ(run->getHitKind(2), 6);
    EXPECT_EQ(run->getHitKind(3), 5);
    // A split tail that continues a word starts inside it.
    auto* tail = new ATextRun(*run, 4);
    // Offset 4 cuts "un mot" into "un m" and "ot". The index asked for still counts from the start
    // of the text, not from the start of the tail.
    EXPECT_EQ(tail->getHitKind(4), 5);
    delete run;
}

// A stretch replaces the one before it and does not add to it: 3 and then 1 leave the measured
// width plus 1, not plus 4.
TEST_F(TextRunTest, JustificationWidensASpaceRunByItsLatestStretch)
{
    // The text run itself is not wanted. The call leaves the fragment, the lock and the builder in
    // the fixture for the space run, which covers the blank at index 1.
    delete textRun("a b\n");
    auto* space = new ASpaceRun(fragment, ARange{1, 2});
    space->measure(*builder);
    const int32_t measured = space->width();
    space->setStretch(3);
    space->setStretch(1);
    EXPECT_EQ(space->width(), measured + 1);
    // At a break a blank takes no room.
    EXPECT_FALSE(space->breakAt(space->x() - 1));
    EXPECT_TRUE(space->breakAt(space->x()));
    EXPECT_EQ(space->width(), 0);
    delete space;
}

// The selection counts in the line's indexes and the answer counts from the run's first index,
// held to the length given. For a run starting at 20, a selection of 18 to 30 becomes 0 to 6, and
// 22 to 24 becomes 2 to 4.
TEST_F(TextRunTest, TheDrawingContextClipsTheSelectionToARun)
{
    delete textRun("x\n");
    ARunDrawContext context(view.renderer, ARect(0, 0, 10, 10));
    TRunBox run(20, 26, 10);
    struct Case
    {
        int32_t start, end;
        int32_t from, to;
    } cases[] = {{18, 30, 0, 6}, {22, 24, 2, 4}};
    for (const Case& c : cases) {
        context.fSelectionStart = c.start;
        context.fSelectionEnd = c.end;
        const ARange span = context.selectedSpan(run, 6);
        EXPECT_EQ(span.start, c.from);
        EXPECT_EQ(span.end, c.to);
    }
}

// On screen the colour of selected text comes from the renderer: the system's highlight text
// for its default, none for the inherited colour, black for any other special colour, and
// only while the top renderer marks a selection (active, always showing it, or overlaid).
// A tracked press takes the pressed colour unless it is the inherited one, and then draws
// no selection background.
TEST_F(TextRunTest, TheDrawingContextTakesTheSelectedTextColourOfTheTopRenderer)
{
    view.renderer->setModelFromText("x\n", nullptr);
    // The list hangs under the view's renderer, which is therefore the top one. The loop sets
    // activity on the top renderer and the colours on the nested list, to show which of the two is
    // asked for what.
    auto* nested = new ATextList(view.item, ARect(0, 0, 50, 20), view.renderer);
    ARefCounted::addRef(nested);
    AMeasureDisplayLock measure(view.item);
    // Read from the system, so the expected colour follows the settings of the machine that runs
    // the test.
    const uint32_t highlightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    struct Case
    {
        const char* what;
        uint32_t selected, pressed;
        uint16_t topState, topSettings, settings, trackFlags;
        uint32_t colour;
        int16_t drawSelection, markHighlighted, pressing;
    } cases[] = {
        {"default", 0xFD000000, 0xFE000000, ARenderer::kActive, 0, 0, 0, highlightText, 1, 0, 0},
        {"inherited", 0xFE000000, 0xFE000000, ARenderer::kActive, 0, 0, 0, 0xFF000000, 1, 0, 0},
        {"other special", 0xFC123456, 0xFE000000, ARenderer::kActive, 0, 0, 0, 0, 1, 0, 0},
        {"plain", 0x00123456, 0xFE000000, ARenderer::kActive, 0, 0, 0, 0x00123456, 1, 0, 0},
        {"top inactive", 0x00123456, 0xFE000000, 0, 0, 0, 0, 0xFF000000, 1, 0, 0},
        {"top always shows", 0x00123456, 0xFE000000, 0, 0x0040, 0, 0, 0x00123456, 1, 0, 0},
        {"selection hidden", 0x00123456, 0xFE000000, ARenderer::kActive, 0, 0x0004, 0, 0x00123456, 0, 0, 0},
        {"highlighted marked", 0x00123456, 0xFE000000, ARenderer::kActive, 0, 0x0200, 0, 0x00123456, 1, 1, 0},
        {"pressed", 0x00123456, 0x000000FF, ARenderer::kActive, 0, 0, 0x8000, 0x000000FF, 0, 0, 1},
        {"pressed, inherited", 0x00123456, 0xFE000000, ARenderer::kActive, 0, 0, 0x8000, 0x00123456, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view.renderer->fState = c.topState;
        view.renderer->fSettings = c.topSettings;
        // Cleared so that the nested list's own state cannot pass for activity; that has to come
        // from the top renderer.
        nested->fState = 0;
        nested->fSettings = c.settings;
        nested->fTrackFlags = c.trackFlags;
        nested->fSelectedTextColor = c.selected;
        nested->fPressedTextColor = c.pressed;
        // Colours and flags are worked out while the context is built, so the fields above have to
        // be set first.
        ARunDrawContext context(nested, ARect(0, 0, 10, 10));
        EXPECT_EQ(context.fSelectionTextColor, c.colour);
        EXPECT_EQ(context.fDrawSelection, c.drawSelection);
        EXPECT_EQ(context.fMarkHighlighted, c.markHighlighted);
        EXPECT_EQ(context.fPressing, c.pressing);
        // Before setLine() is called a context has no segment and an empty selection.
        EXPECT_EQ(context.fSegment, nullptr);
        EXPECT_EQ(context.fSelectionStart, 0);
        EXPECT_EQ(context.fSelectionEnd, 0);
    }
    ARefCounted::release(nested);
}

// A background fills the run's width over the whole line's height, about the line's
// baseline; black is a colour, any value with the top bit set is none.
TEST_F(TextRunTest, ARunsBackgroundSpansTheLineAboutItsBaseline)
{
    view.renderer->setModelFromText("x\n", nullptr);
    view.renderer->prepare();
    view.window->update();
    struct Case
    {
        uint32_t colour;
        uint32_t inside;
    } cases[] = {
        {0x00000000, 0x000000}, {0x0000FF00, 0x00FF00}, {0xFF000000, 0xFFFFFF}, {0x80000000, 0xFFFFFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        {
            // The inner block ends the display lock before the pixels are read back.
            AWindowDisplayLock paint(view.item, nullptr);
            ARunDrawContext context(view.renderer, ARect(0, 0, 300, 120));
            // The run's x of 10 adds to the origin's 20, and 8 above and 4 below the baseline at
            // 40 give the rows 32 to 43. The run's own height of 2 plays no part in the fill.
            context.setLine(APoint(20, 40), nullptr, 8, 4);
            TRunBox run(0, 1, 6);
            run.fMetrics.x = 10;
            run.fMetrics.height = 2;
            run.fBackColor = c.colour;
            run.drawBackground(context);
        }
        // From 8 above the baseline to 4 below it, 30 to 36 across.
        for (const APoint at : {APoint(30, 32), APoint(35, 43), APoint(33, 40)})
            EXPECT_EQ(view.window->pixel(at.h, at.v), c.inside) << at.h << "," << at.v;
        // One point just outside each of the four edges, so a fill that is one pixel too large
        // shows up.
        for (const APoint at : {APoint(29, 36), APoint(36, 36), APoint(33, 31), APoint(33, 44)})
            EXPECT_EQ(view.window->pixel(at.h, at.v), 0xFFFFFFu) << at.h << "," << at.v;
        // Repainting wipes the colour just drawn. Otherwise the green of the second case would
        // still be there when the third expects white.
        view.window->view->invalidate();
        view.window->update();
    }
}

TEST_F(TextRunTest, ALineReadsTheSelectionOnlyWhenItsSegmentChanges)
{
    view.renderer->setModelFromText("abc def\nghi jkl\n", nullptr);
    view.renderer->prepare();
    ADocModel* model = view.renderer->model();
    ASegmentRef first(model->segmentAt(0, true));
    ASegmentRef second(model->segmentAt(8, true));
    AMeasureDisplayLock measure(view.item);
    ARunDrawContext context(view.renderer, ARect(0, 0, 10, 10));
    model->setSelectionRange(ARange{1, 3}, 0);
    context.setLine(APoint(0, 10), first.get(), 8, 2);
    EXPECT_EQ(context.fSelectionStart, 1);
    EXPECT_EQ(context.fSelectionEnd, 3);
    // The next line of the same segment keeps the pair read for its first line.
    model->setSelectionRange(ARange{4, 6}, 0);
    context.setLine(APoint(0, 20), first.get(), 9, 3);
    EXPECT_EQ(context.fSelectionStart, 1);
    EXPECT_EQ(context.fSelectionEnd, 3);
    // The selection alone is kept from the earlier line; ascent, descent and origin are taken anew
    // with each call.
    EXPECT_EQ(context.ascent(), 9);
    EXPECT_EQ(context.descent(), 3);
    EXPECT_EQ(context.origin().v, 20);
    model->setSelectionRange(ARange{10, 13}, 0);
    context.setLine(APoint(0, 30), second.get(), 8, 2);
    // The second segment starts at 8, so the document range 10 to 13 reads as 2 to 5 in it.
    EXPECT_EQ(context.fSelectionStart, 2);
    EXPECT_EQ(context.fSelectionEnd, 5);
}

} // namespace
