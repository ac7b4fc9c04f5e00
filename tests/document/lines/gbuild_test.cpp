#include <gtest/gtest.h>

#include "doc_support.h"
#include "document/lines/gbuild.h"
#include "document/lines/gfrag.h"
#include "document/lines/glines.h"
#include "document/lines/grun_text.h"
#include "document/lines/gsegment.h"
#include "document/model/gmodel.h"
#include "document/model/gstyles.h"
#include "fw_window_support.h"

using namespace doctest;

namespace {

// A run of a fixed width.
class TBox : public ADataRun
{
public:
    TBox(int32_t width, int32_t x = 0, AFragment* made = nullptr) : ADataRun(ARange{0, 1}), fMade(made)
    {
        fMetrics = ARunMetrics(APoint(width, 10), x, 8);
    }
    AFragment* fragment() override { return fMade; }
    AFragment* fMade = nullptr;
    void measure(ALineBuilder& builder) override { place(builder); }
    void draw(ARunDrawContext&) override {}
    int16_t forceBreakAt(int32_t x) override { return x > this->x() && x < right(); }
};

// A builder on a text object whose style sheet holds the tab stops given.
class LineBuilderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view.open(400, 120);
        view.renderer->setModelFromText("a\tb\n", nullptr);
        view.renderer->prepare();
        segment = view.renderer->model()->segmentAt(0, true);
        segment->fragment();
        text = segment->fFragment->fNext;
    }
    void TearDown() override
    {
        ARefCounted::release(style);
        view.close();
    }
    ALineBuilder* builder(const char* stops, uint16_t flags = 0, int16_t truncate = 0)
    {
        ATabStops* set = view.renderer->styleSheet()->getTabStops(0);
        set->parse(stops, 0, 0);
        set->fTruncate = truncate;
        ARefCounted::release(style);
        style = new AFragmentStyle(ATextStyle(flags, 0), segment->fFragment);
        ARefCounted::addRef(style);
        made.reset(new ALineBuilder(view.renderer, nullptr));
        made->setStyle(style);
        return made.get();
    }

    TextView view;
    ASegment* segment = nullptr;
    AFragment* text = nullptr;
    AFragmentStyle* style = nullptr;
    std::unique_ptr<ALineBuilder> made;
};

TEST_F(LineBuilderTest, TabsReachTheirStopAndRightAndCentreStopsPullTheNextRunBack)
{
    struct Case
    {
        const char* stops;
        int32_t x;        // where the tab starts
        int32_t tabWidth; // as placed
        int32_t next;     // the width of the run after it (0: none)
        int32_t tabAfter; // the tab's width once the run is taken
        int32_t nextX;    // and the run's x
    } cases[] = {
        {"96", 40, 56, 20, 56, 96},      // left: the run starts at the stop
        {")200", 50, 150, 30, 120, 170}, // right: the run ends at the stop
        {"|100", 20, 80, 40, 60, 80},    // centre: ((140 + 100) >> 1) - 100 = 20
        {")60", 50, 10, 30, 0, 50},      // right, less room than the run: it flows on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stops);
        ALineBuilder* b = builder(c.stops);
        b->fX = c.x;
        auto* tab = new ATabRun(text, ARange{1, 2});
        tab->place(*b);
        EXPECT_EQ(tab->x(), c.x);
        EXPECT_EQ(tab->width(), c.tabWidth);
        b->fX += tab->width();
        auto* next = new TBox(c.next);
        b->takeRun(next);
        EXPECT_EQ(tab->width(), c.tabAfter);
        EXPECT_EQ(next->x(), c.nextX);
        EXPECT_EQ(b->fX, c.nextX);
        delete next;
        delete tab;
    }
}

TEST_F(LineBuilderTest, SequentialTabsTakeTheNextStopAndNeverGoBack)
{
    ALineBuilder* b = builder("30 60", 0x8000);
    b->fX = 100;
    ATabRun tab(text, ARange{1, 2});
    tab.place(*b);
    EXPECT_EQ(b->fTabIndex, 0);
    EXPECT_EQ(tab.fTabStop.fPosition, 30);
    EXPECT_EQ(tab.width(), 0);
    // Without the flag the tab goes to the first stop after x, past the set's end.
    b = builder("30 60");
    b->fX = 100;
    ATabRun other(text, ARange{1, 2});
    other.place(*b);
    EXPECT_GT(other.fTabStop.fPosition, 100);
    EXPECT_EQ(other.x() + other.width(), other.fTabStop.fPosition);
}

TEST_F(LineBuilderTest, TruncatingColumnsMoveRightByTwoPlusTheirAlignmentOrAreCut)
{
    struct Case
    {
        int32_t textRight; // where the column's text ends
        int32_t stop;
        int16_t kind;
        int32_t result; // the builder's new x
        int32_t moved;  // the column's run x afterwards
        int32_t width;  // and its width
    } cases[] = {
        {120, 150, 0, 122, 2, 120},  // left stop: right by 2
        {150, 200, 4, 202, 52, 150}, // right stop: by 2 + the free room
        {100, 200, 1, 152, 52, 100}, // centre: by 2 + half of it
        {180, 150, 0, 150, 0, 150},  // too long without an ellipsis style: cut at the stop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.textRight);
        ALineBuilder* b = builder("60 150 250", 0, 1);
        auto* column = new TBox(c.textRight);
        b->fColumnStart = column;
        b->fX = c.textRight;
        EXPECT_EQ(b->alignSegment(nullptr, c.stop, c.kind), c.result);
        EXPECT_EQ(column->x(), c.moved);
        EXPECT_EQ(column->width(), c.width);
        delete column;
    }
    // A run wholly past the cut keeps no width.
    ALineBuilder* b = builder("60 150 250", 0, 1);
    auto* first = new TBox(100);
    auto* second = new TBox(60, 100);
    first->setNext(second);
    b->fColumnStart = first;
    b->fX = 160;
    EXPECT_EQ(b->alignSegment(nullptr, 90, 0), 90);
    EXPECT_EQ(first->width(), 90);
    EXPECT_EQ(second->x(), 90);
    EXPECT_EQ(second->width(), 0);
    delete first;
}

TEST_F(LineBuilderTest, StylesSetTheIndentsAndTheSameStyleAgainOnlyResetsThePosition)
{
    ALineBuilder* b = builder("40 80", 0x0100 | 0x0200);
    EXPECT_TRUE(b->fHangingIndent);
    EXPECT_FALSE(b->fWraps);
    b->fX = 50;
    b->fTabX = 40;
    b->fTabIndex = 0;
    b->startLine();
    EXPECT_EQ(b->fX, 40); // the hanging indent: the last stop reached
    EXPECT_EQ(b->fTabIndex, -1);
    b->setStyle(style);
    EXPECT_EQ(b->fX, 0);
    EXPECT_EQ(b->fTabX, 0);
    EXPECT_TRUE(b->fHangingIndent);
    b = builder("40 80", 0x0800 | 0x0008);
    EXPECT_TRUE(b->fJustified);
    b->startLine();
    EXPECT_EQ(b->fX, 40); // the first stop
}

TEST_F(LineBuilderTest, ATruncatingRightStopKeepsTheTabsNegativeWidth)
{
    ALineBuilder* b = builder(")200 300", 0, 1);
    auto* column = new TBox(150, 0, text);
    auto* tab = new ATabRun(text, ARange{1, 2});
    column->setNext(tab);
    b->fColumnStart = column;
    b->fX = 150;
    tab->place(*b);
    EXPECT_EQ(column->x(), 52) << "its text ends at 202";
    EXPECT_EQ(tab->x(), 202);
    EXPECT_EQ(tab->width(), -2);
    EXPECT_EQ(b->fColumnStart, tab);
    EXPECT_EQ(b->fX + tab->width(), 200) << "the next column starts at the stop";
    delete column;
}

} // namespace
