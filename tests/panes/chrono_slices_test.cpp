// The timeline's pieces on their own: the slice cache that keeps what is laid out around
// the view through scrolls, the event records and their runs, and the rows' heights.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/errors/berror.h"
#include "chrono_support.h"
#include "document/lines/gbuild.h"
#include "document/lines/gsegment.h"
#include "document/lines_support.h"
#include "framework/drawing/fdraw_picture.h"
#include "framework/drawing/fgrdisp.h"
#include "fw_support.h"
#include "fw_window_support.h"
#include "panes/chrono/chrono_frags.h"
#include "panes/chrono/chrono_layer.h"
#include "panes/chrono/chrono_renderer.h"
#include "panes/chrono/chrono_scale.h"
#include "panes/chrono/chrono_slices.h"
#include "platform/gdi/gdi.h"
#include "support/bmp_file.h"
#include "support/tempdir.h"

#include <fstream>

// Spans compare by their ends (found by argument lookup, so outside the unnamed namespace).
inline bool operator==(const ARange& a, const ARange& b)
{
    return a.start == b.start && a.end == b.end;
}

inline void PrintTo(const ARange& r, std::ostream* os)
{
    *os << "[" << r.start << ", " << r.end << ")";
}

namespace {

using vqtest::BoxRun;

AChronoSlice* slice(int32_t lo, int32_t hi, ADataRun* runs = nullptr)
{
    return new AChronoSlice(ARange{lo, hi}, runs);
}

std::vector<ARange> spans(const AChronoSliceCache& cache)
{
    std::vector<ARange> out;
    for (int32_t i = 0; i < cache.count(); ++i)
        out.push_back(cache.sliceAt(i)->span());
    return out;
}

TEST(ChronoSlices, TheWindowKeepsSlicesOnAMoveAndDropsThemOnAResizeOrWhenForced)
{
    struct Case
    {
        ARect area;
        int16_t force;
        bool changed;
        int32_t kept;
    };
    const Case cases[] = {
        {ARect(0, 0, 800, 300), 0, false, 2},  // the same area
        {ARect(100, 0, 900, 300), 0, true, 2}, // moved
        {ARect(100, 0, 900, 310), 0, true, 0}, // taller
        {ARect(0, 0, 700, 300), 0, true, 0},   // narrower
        {ARect(0, 0, 800, 300), 1, true, 0},   // forced
    };
    for (const Case& c : cases) {
        AChronoSliceCache cache;
        cache.fWindow = ARect(0, 0, 800, 300);
        cache.append(slice(0, 600));
        cache.append(slice(600, 2100));
        EXPECT_EQ(cache.setWindow(c.area, c.force), c.changed) << c.area.left << " " << c.area.bottom;
        EXPECT_EQ(cache.count(), c.kept);
        EXPECT_EQ(cache.fWindow.right, c.area.right);
    }
}

// Out of the cache a read gives no slice; a write far past the end grows the table to the
// next ten and fills the slots before it with null references.
TEST(ChronoSlices, ReadsOutOfTheCacheGiveNoSliceAndAFarWriteFillsWithNull)
{
    AChronoSliceCache cache;
    EXPECT_EQ(cache.sliceAt(0), nullptr);
    EXPECT_EQ(cache.sliceAt(-1), nullptr);
    cache.at(25) = slice(0, 600);
    EXPECT_EQ(cache.count(), 26);
    EXPECT_EQ(cache.fCapacity, 30);
    for (int32_t i = 0; i < 25; ++i)
        EXPECT_EQ(cache.sliceAt(i), nullptr) << i;
    ASSERT_NE(cache.sliceAt(25), nullptr);
    EXPECT_EQ(cache.sliceAt(26), nullptr);
    EXPECT_EQ(cache.sliceAt(-1), nullptr);
}

TEST(ChronoSlices, TrimKeepsTheOverlappingRunAndAnswersTheGapOnOneSide)
{
    struct Case
    {
        ARange wanted;
        ARange missing;
        std::vector<ARange> kept;  // in the cache after trim
        std::vector<ARange> spare; // waiting to come after the new ones
    };
    const Case cases[] = {
        // Moved right: the run is kept, the rest of the span is missing.
        {{500, 3000}, {2100, 3000}, {{0, 600}, {600, 2100}}, {}},
        {{700, 1500}, {1500, 1500}, {{600, 2100}}, {}},
        // Moved left over the first slice: kept ones wait, the gap before them is missing.
        {{-400, 300}, {-400, 0}, {}, {{0, 600}}},
        {{-400, 900}, {-400, 0}, {}, {{0, 600}, {600, 2100}}},
        // Nothing overlaps: all of it is missing, the cache empties.
        {{3000, 4000}, {3000, 4000}, {}, {}},
        // Before the first slice without reaching it is no prepending either.
        {{-400, -50}, {-400, -50}, {}, {}},
    };
    for (const Case& c : cases) {
        AChronoSliceCache cache;
        cache.append(slice(0, 600));
        cache.append(slice(600, 2100));
        AChronoSliceCache spare;
        const ARange missing = cache.trim(c.wanted, spare);
        EXPECT_EQ(missing, c.missing) << c.wanted.start;
        EXPECT_EQ(spans(cache), c.kept) << c.wanted.start;
        EXPECT_EQ(spans(spare), c.spare) << c.wanted.start;
        cache.appendAll(spare);
        EXPECT_EQ(spare.count(), 0);
    }
    // An empty cache returns the span and takes what the spare held.
    AChronoSliceCache empty;
    AChronoSliceCache spare;
    spare.append(slice(5, 9));
    EXPECT_EQ(empty.trim(ARange{0, 100}, spare), (ARange{0, 100}));
    EXPECT_EQ(spans(empty), (std::vector<ARange>{{5, 9}}));
}

// Which background entries a first paint places: the last one at or before the wanted
// span's start, then each one that begins inside it (positions 0, 600 and 2100, W 3600).
TEST(ChronoBackground, TheFirstPlacedEntryIsTheLastAtOrBeforeTheWantedStart)
{
    struct NoPictures : APictureResolver
    {
        void resolve(intptr_t, APictureSpec& spec) override { spec = APictureSpec(); }
    };
    struct Case
    {
        const char* entries;
        int32_t left, right; // the background area, 270 high
        std::vector<ARange> placed;
    };
    const Case cases[] = {
        // Wanted [600, 2000): the entry at its start is the first.
        {"-3000,1\n0,1\n750,1", 900, 1700, {{600, 2100}}},
        // Wanted [700, 2100): the entry before it reaches in; the one at its end does not.
        {"-3000,1\n0,1\n750,1", 1000, 1800, {{600, 2100}}},
        // Wanted [2200, 3600): the last entry, its span ending at W.
        {"-3000,1\n0,1\n750,1", 2500, 3300, {{2100, 3600}}},
        {"-3000,1\n0,1\n750,1", 0, 800, {{0, 600}, {600, 2100}}},
        // Wanted [0, 500) before every entry: none.
        {"0,1\n750,1", 0, 200, {}},
        {"", 0, 800, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        AChronoScale scale;
        scale.fUnitWidth = 200;
        scale.parse("-3000\t1000\n0\t100\n1500\t10");
        NoPictures resolver;
        ARefCounted::addRef(&resolver);
        AChronoScaleLayer layer;
        layer.fScale = &scale;
        layer.fPictureResolver = &resolver;
        layer.readBackground(c.entries);
        layer.computePositions();
        layer.layoutBackground(ARect(c.left, 0, c.right, 270));
        EXPECT_EQ(spans(layer.fSlices), c.placed);
        layer.fSlices.clear();
        layer.fScale = nullptr;
        layer.fPictureResolver = nullptr;
    }
}

TEST(ChronoSlices, ExtentsCoverTheRunsAndAnswerOverlapsHitsAndEvents)
{
    AFragment* a = reinterpret_cast<AFragment*>(0x10);
    AFragment* b = reinterpret_cast<AFragment*>(0x20);
    // A label sticking out past its span keeps the slice while the label is wanted.
    auto* first = new BoxRun(95, 10, a);
    first->setNext(new BoxRun(110, 80, a));
    first->next()->setNext(new BoxRun(97, 10, b));
    first->next()->next()->setNext(new BoxRun(112, 40, b));
    AChronoSliceCache cache;
    cache.append(slice(100, 150, first));
    AChronoSlice* s = cache.sliceAt(0);
    EXPECT_EQ(s->fExtent, (ARange{95, 190}));
    EXPECT_TRUE(s->overlaps(170, 400));
    EXPECT_FALSE(s->overlaps(190, 400));
    EXPECT_TRUE(s->contains(95));
    EXPECT_FALSE(s->contains(190));
    AChronoSliceCache spare;
    EXPECT_EQ(cache.trim(ARange{160, 600}, spare), (ARange{150, 600}));
    // Runs are hit inside their boxes (baseline 0, ascent 10: rows -10 to -1).
    EXPECT_EQ(cache.runAt(APoint(120, -5)), first->next());
    EXPECT_EQ(cache.runAt(APoint(120, 0)), nullptr);
    // The n-th event of the slice that starts at the position.
    EXPECT_EQ(cache.eventRun(100, 0), first);
    EXPECT_EQ(cache.eventRun(100, 1), first->next()->next());
    EXPECT_EQ(cache.eventRun(100, 2), nullptr);
    EXPECT_EQ(cache.eventRun(90, 0), nullptr);
    // Reading past the end reads null; writing far out grows in tens.
    EXPECT_EQ(cache.sliceAt(7), nullptr);
    AChronoSliceCache grown;
    grown.at(25) = slice(0, 1);
    EXPECT_EQ(grown.fCapacity, 30);
    EXPECT_EQ(grown.count(), 26);
    EXPECT_EQ(grown.sliceAt(24), nullptr);
    // A slice without a segment or span spans nothing, whatever its runs.
    AChronoSlice bare(static_cast<ASegment*>(nullptr), nullptr);
    EXPECT_EQ(bare.fExtent, (ARange{0, 0}));
    AChronoSlice bareWithRuns(static_cast<ASegment*>(nullptr), new BoxRun(95, 10, a));
    EXPECT_EQ(bareWithRuns.span(), (ARange{0, 0}));
    EXPECT_EQ(bareWithRuns.fExtent, (ARange{0, 0}));
}

// A run without a fragment is the first event when asked for, but the runs after it do not
// start a new one: only a change from a fragment counts.
TEST(ChronoSlices, EventsCountOnlyChangesFromARunWithAFragment)
{
    AFragment* a = reinterpret_cast<AFragment*>(0x10);
    AFragment* b = reinterpret_cast<AFragment*>(0x20);
    auto* first = new BoxRun(100, 10, nullptr);
    first->setNext(new BoxRun(110, 10, a));
    first->next()->setNext(new BoxRun(120, 10, a));
    first->next()->next()->setNext(new BoxRun(130, 10, b));
    AChronoSlice s(ARange{100, 200}, first);
    EXPECT_EQ(s.eventRun(0), first);
    EXPECT_EQ(s.eventRun(1), first->next()->next()->next());
    EXPECT_EQ(s.eventRun(2), nullptr);
}

// The fragments a segment text gives.
using Parsed = chronotest::EventSegment;

std::string text(AFragment* f, bool link)
{
    AString out;
    if (link)
        f->linkText(out);
    else
        f->displayText(out);
    return out.text();
}

TEST(ChronoEvents, RecordsGiveRowStaggerThemesLabelAndLink)
{
    struct Case
    {
        const char* record;
        int16_t row;
        int32_t number;
        int32_t stagger;
        uint16_t alt;
        std::vector<int32_t> themes;
        const char* label;
        const char* link; // null: no link
    };
    const Case cases[] = {
        {"1914|1|0|2|0|4,9|prefix:label text|LINK", 1, 0, 2, 0, {4, 9}, "label text", "LINK"},
        {"1914|2|5", 2, 5, 0, 0, {0}, "", nullptr},
        {"1|0|0|0|0||a:b:c|", 0, 0, 0, 0, {0}, "b:c", nullptr},
        {"1|0|0|0|0|3,,7|a:|x", 0, 0, 0, 0, {0, 3, 7}, "", "x"},
        {"1|3|0|0|1|2|plain|12|34", 3, 0, 0, 1, {2}, "plain", "12|34"},
        // Low 16 bits: a stagger of 70000 is 4464, a row of 65535 is -1.
        {"1|65535|0|70000|0|1|pic|", -1, 0, 4464, 0, {1}, "pic", nullptr},
        // The row's line end is no part of the link.
        {"1|0|0|0|0|1|t|42\n", 0, 0, 0, 0, {1}, "t", "42"},
        {"", 0, 0, 0, 0, {0}, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        Parsed parsed(c.record);
        const auto events = parsed.events();
        ASSERT_EQ(events.size(), 1u);
        AChronoEventFrag* e = events[0];
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->fRow, c.row);
        EXPECT_EQ(e->iconKind(), c.row);
        EXPECT_EQ(e->fNumber, c.number);
        EXPECT_EQ(e->fStagger, c.stagger);
        EXPECT_EQ(e->fAltIcon, c.alt);
        std::vector<int32_t> themes;
        for (int32_t t = -1; t <= 10; ++t)
            if (e->isInTheme(t))
                themes.push_back(t);
        EXPECT_EQ(themes, c.themes);
        EXPECT_EQ(text(e, false), c.label);
        EXPECT_EQ(e->linkKind(), c.link ? 3 : 0);
        if (c.link) {
            EXPECT_EQ(text(e, true), c.link);
        }
        // An event without a label has no runs at all.
        ADataRun* icon = e->nextRun(nullptr, false);
        EXPECT_EQ(icon == nullptr, std::string(c.label).empty());
        delete icon;
    }
}

TEST(ChronoEvents, TabsSeparateRecordsAndLinksNeverPassToTheNext)
{
    Parsed parsed("1|0|0|0|0|1|a|7\t1|1|0|0|0|1|b|\t\t1|2|0|0|0|1|c|9\t");
    const auto events = parsed.events();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0]->linkKind(), 3);
    EXPECT_EQ(events[1]->linkKind(), 0);
    EXPECT_EQ(text(events[1], false), "b");
    EXPECT_EQ(text(events[2], false), "");
    EXPECT_EQ(text(events[3], true), "9");
    EXPECT_EQ(text(events[4], false), "");
    // The icon, then the label, then nothing; asking from null starts over.
    ADataRun* icon = events[0]->nextRun(nullptr, false);
    ADataRun* label = events[0]->nextRun(icon, false);
    EXPECT_NE(dynamic_cast<AChronoIconRun*>(icon), nullptr);
    EXPECT_NE(dynamic_cast<AChronoLabelRun*>(label), nullptr);
    EXPECT_EQ(events[0]->nextRun(label, false), nullptr);
    EXPECT_EQ(static_cast<AChronoLabelRun*>(label)->fLength, 1);
    EXPECT_EQ(static_cast<AChronoLabelRun*>(label)->fText[0], 'a');
    delete icon;
    delete label;
}

TEST(ChronoRows, RowsAndStaggersStandAboveTheMarginScaledToTheHeight)
{
    struct Case
    {
        int32_t height;
        int16_t row;
        int32_t stagger;
        int32_t top;
    };
    const Case cases[] = {
        {420, 0, 0, 370},
        {420, 1, 0, 278},
        {420, 1, 7, 238},
        {420, 3, 4, 14},
        // 740 - MulDiv(204, 740, 370)
        {790, 2, 1, 332},
        // A negative stagger stands below its row's base.
        {420, 1, -1, 298},
    };
    for (const Case& c : cases) {
        const AChronoRowLayout layout(ARect(0, 0, 600, c.height), 50);
        EXPECT_EQ(layout.top(c.row, c.stagger), c.top) << c.height << " " << c.row << " " << c.stagger;
    }
}

// A background picture's run, drawn on a headless window: its picture's cell with the
// top-left corner at its point, wherever the drawing context puts its pen; measuring
// changes nothing.
class ChronoPictureRun : public fwtest::FrameworkTest
{
};

TEST_F(ChronoPictureRun, DrawsItsCellAtItsPointWhateverTheContext)
{
    fwtest::TestWindow window(app, 200, 100);
    app->processPending();
    window.update();
    vqtest::TempDir dir;
    const std::string file = dir.file("red.bmp");
    std::ofstream(file, std::ios::binary)
        << vqtest::bmp24(16, 12, [](int32_t, int32_t) { return 0xFF0000u; });
    auto* picture = new APictureObject(APictureSpec(APath(file.c_str()), ARange{0, 0}, 0, 1));
    ARefCounted::addRef(picture);
    auto* renderer = new AChronoHotspotList(window.view);
    ARefCounted::addRef(renderer);
    {
        AWindowDisplayLock lock(window.view, nullptr);
        gGraphicSystem->currentContext()->fillRect(ARect(0, 0, 200, 100), RGB(10, 10, 10));
        auto* run = new AChronoPictureRun(picture, APoint(120, 35));
        EXPECT_EQ(run->box(), ARect(120, 35, 136, 47));
        ALineBuilder builder(renderer, nullptr);
        builder.fX = 500;
        run->measure(builder);
        EXPECT_EQ(run->box(), ARect(120, 35, 136, 47));
        ARunDrawContext context(renderer, ARect(0, 0, 200, 100));
        context.fOrigin = APoint(40, 20);
        run->draw(context);
        delete run;
    }
    struct Pixel
    {
        int32_t x, y;
        bool red;
    };
    for (const Pixel& p :
         {Pixel{120, 35, true}, Pixel{135, 46, true}, Pixel{128, 40, true}, Pixel{119, 35, false},
          Pixel{136, 35, false}, Pixel{120, 34, false}, Pixel{120, 47, false}, Pixel{160, 55, false}})
        EXPECT_EQ(window.pixel(p.x, p.y) == 0xFF0000u, p.red) << p.x << "," << p.y;
    ARefCounted::release(renderer);
    ARefCounted::release(picture);
}

} // namespace
