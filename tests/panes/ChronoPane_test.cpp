// The chronology screen of the application started on the sample: the tool button opens
// the drawn timeline of the sample's events, which moves to typed years, changes its scale,
// jumps to periods, follows scrolls, lights the label under the pointer, blinks the chosen
// event on the test clock and opens an event's article on a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "app/application/shared/app_textobj.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "chrono_support.h"
#include "document/lines/gbuild.h"
#include "document/lines/gsegment.h"
#include "document/model/gstyles.h"
#include "document/views/gviews.h"
#include "framework/controls/fcontrol.h"
#include "framework/controls/fscroll.h"
#include "framework/drawing/fdraw_picture.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/drawing/fview.h"
#include "panes/chrono/ChronoPane.h"
#include "panes/chrono/DockTopChronoPane.h"
#include "panes/chrono/chrono_events.h"
#include "panes/chrono/chrono_frags.h"
#include "panes/chrono/chrono_layer.h"
#include "panes/chrono/chrono_renderer.h"
#include "panes/chrono/chrono_scale.h"
#include "panes/chrono/chrono_slices.h"
#include "panes/chrono/chrono_view.h"
#include "panes/docks/DockLCRPane.h"
#include "panes_support.h"
#include "platform/testing/testing.h"
#include "support/command_output.h"
#include "support/screen_shot.h"
#include "support/tempdir.h"

namespace {

using panestest::SampleAppTest;

struct Span
{
    int32_t start, end;
    bool operator==(const Span&) const = default;
};

std::vector<Span> spans(const AChronoSliceCache& cache)
{
    std::vector<Span> out;
    for (int32_t i = 0; i < cache.count(); ++i)
        out.push_back(Span{cache.sliceAt(i)->span().start, cache.sliceAt(i)->span().end});
    return out;
}

// A 24-bit BMP of that size, grey.
std::string writeBmp(const vqtest::TempDir& dir, int32_t width, int32_t height)
{
    const std::string name = dir.file("p" + std::to_string(width) + "x" + std::to_string(height) + ".bmp");
    const int32_t stride = (width * 3 + 3) / 4 * 4;
    const int32_t size = 54 + stride * height;
    std::vector<unsigned char> b(static_cast<size_t>(size), 0x80);
    auto put = [&](size_t at, int32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b[at + static_cast<size_t>(i)] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
    };
    std::fill(b.begin(), b.begin() + 54, 0);
    b[0] = 'B';
    b[1] = 'M';
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, width, 4);
    put(22, height, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, stride * height, 4);
    std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), size);
    return name;
}

// Keys (16-bit) read as width / 10 * 1000 + height: a picture of that size.
class SizedPictures : public APictureResolver
{
public:
    explicit SizedPictures(const vqtest::TempDir& dir) : fDir(dir) {}
    void resolve(intptr_t reference, APictureSpec& spec) override
    {
        const char* key = reinterpret_cast<const char*>(reference);
        fAsked.push_back(key);
        const int32_t n = std::atoi(key);
        spec = APictureSpec(APath(writeBmp(fDir, n / 1000 * 10, n % 1000).c_str()), ARange{0, 0}, 0, 1);
    }
    const vqtest::TempDir& fDir;
    std::vector<std::string> fAsked;
};

using chronotest::EventSegment;

constexpr int16_t kGroupHome = 0;
constexpr int16_t kGroupSearch = 1;
constexpr int16_t kChronoItem = 5;

class ChronoTest : public SampleAppTest
{
protected:
    void openChronology()
    {
        ASSERT_TRUE(start());
        frame()->doToolCommand(kGroupSearch, kChronoItem);
        drain();
        ASSERT_NE(frame()->getAppState(), nullptr);
        ASSERT_NE(frame()->getAppState()->fDocState, nullptr);
        ASSERT_EQ(frame()->getAppState()->fDocState->fDocType, 7);
        pane = dynamic_cast<ChronoPane*>(dock()->fChronoPane);
        ASSERT_NE(pane, nullptr);
        ASSERT_TRUE(pane->isShown());
        ASSERT_NE(pane->renderer(), nullptr);
    }
    AChronoHotspotList* events() const { return pane->renderer(); }
    // The year field as the reader fills it: the text, then the search button.
    void enter(const char* text)
    {
        pane->fYearEdit->setText(AString(text));
        pane->doMenuCommand(ChronoPane::kSearchButton, nullptr);
        drain();
    }
    int32_t centre() const { return pane->fView->getOrigin().h + pane->fView->getVisibleSize().h / 2; }
    std::string field() const { return pane->fYearEdit->getText().text(); }
    // The label runs laid out, with their events' link texts.
    std::vector<AChronoLabelRun*> labels() const
    {
        std::vector<AChronoLabelRun*> out;
        const AChronoSliceCache& slices = events()->fSlices;
        for (int32_t i = 0; i < slices.count(); ++i)
            for (ADataRun* r = slices.sliceAt(i)->fRuns; r; r = r->next())
                if (auto* label = dynamic_cast<AChronoLabelRun*>(r))
                    out.push_back(label);
        return out;
    }
    static std::string linkOf(AChronoLabelRun* label)
    {
        AString link;
        label->fFragment->linkText(link);
        return link.text();
    }

    ChronoPane* pane = nullptr;
};

TEST_F(ChronoTest, TheToolButtonOpensTheTimelineOfTheSampleAtItsStart)
{
    openChronology();
    AChronoScale* scale = pane->fScale;
    ASSERT_NE(scale, nullptr);
    // The sample's scale: -100 to 2000; 200 pixels a graduation from "CHRONO_STEP".
    EXPECT_EQ(pane->fStep, 200);
    EXPECT_EQ(scale->fTimeOffset, 100);
    EXPECT_EQ(pane->fView->getContentSize(), APoint(scale->positionRange().second, 300));
    EXPECT_EQ(pane->fBoundaryYears.count(), 10);
    // A state without a date shows the start of the scale, year -100.
    EXPECT_EQ(field(), "-100");
    EXPECT_EQ(pane->fPosition, 0);
    // The period marked is the one whose bounds hold the middle of the view, which depends
    // on how wide the screen is.
    const int32_t middle = pane->fView->getOrigin().h + pane->fView->getVisibleSize().h / 2;
    int16_t period = 0;
    for (int16_t k = 0; k + 1 < pane->fBoundaryYears.count(); ++k)
        if (scale->timeToPosition(pane->fBoundaryYears[k]) <= middle)
            period = k;
    EXPECT_EQ(pane->fPeriod, period);
    AActionEvent marked(nullptr, 0, ChronoPane::kFirstPeriod, period, 0, 0, 0);
    EXPECT_EQ(pane->commandStatus(ChronoPane::kFirstPeriod, &marked), 5);
    // Only the dates around the view are laid out, their labels those of the sample.
    const auto shown = labels();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(std::string(shown[0]->fText, static_cast<size_t>(shown[0]->fLength)),
              "Le si\xE8ge d'Al\xE9sia");
    EXPECT_EQ(linkOf(shown[0]), "0");
    EXPECT_LT(events()->fSlices.count(), 31);
    // The top dock shows for the chronology only.
    auto* top = dynamic_cast<DockTopChronoPane*>(dock()->fDockTopChronoPane);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->isActive());
    EXPECT_TRUE(top->isShown());
    EXPECT_EQ(top->commandStatus(DockTopChronoPane::kTextView, nullptr), 1);
    snapshot("chrono_start");
    push(kScreenModeRech, 0, 0, false);
    EXPECT_FALSE(top->isActive());
    EXPECT_FALSE(top->isShown());
}

// The top dock follows the document area's kind: the chronology's alone; its text strip
// takes its command and stays empty however often it is refreshed.
TEST_F(ChronoTest, TheTopDockShowsForTheChronologyKindAlone)
{
    openChronology();
    auto* top = dynamic_cast<DockTopChronoPane*>(dock()->fDockTopChronoPane);
    ASSERT_NE(top, nullptr);
    for (int16_t kind : {0, 1, 2, 7, 8}) {
        SCOPED_TRACE(kind);
        push(kScreenModeRech, kind, 0, false);
        EXPECT_EQ(top->isActive(), kind == 7);
        EXPECT_EQ(top->isShown(), kind == 7);
    }
    EXPECT_EQ(top->commandStatus(DockTopChronoPane::kTextView, nullptr), 1);
    EXPECT_EQ(top->doMenuCommand(DockTopChronoPane::kTextView, nullptr), gNoChangeCommand);
    top->refresh();
    top->refresh();
    drain();
    ASSERT_NE(top->fText->model(), nullptr);
    EXPECT_EQ(top->fText->model()->modelLength(), 0);
}

// Along the whole sample timeline at the reader's width, no two labels laid out meet: the
// events of one row stand at stagger levels that keep their labels apart.
TEST_F(ChronoTest, TheSamplesLabelsNeverOverlapAlongTheTimeline)
{
    openChronology();
    size_t seen = 0;
    for (const char* year : {"-100", "-52", "400", "800", "1163", "1450", "1500", "1640", "1690", "1760",
                             "1790", "1810", "1835", "1870", "1895", "1944", "2000"}) {
        SCOPED_TRACE(year);
        enter(year);
        const auto shown = labels();
        seen = std::max(seen, shown.size());
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const ARect a = chronoRunBox(*shown[i]), b = chronoRunBox(*shown[j]);
                const bool meet =
                    a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
                EXPECT_FALSE(meet) << std::string(shown[i]->fText, size_t(shown[i]->fLength)) << " and "
                                   << std::string(shown[j]->fText, size_t(shown[j]->fLength));
            }
    }
    EXPECT_GE(seen, 5u) << "the walk lays out several labels at once";
}

// A theme chosen over a timeline already laid out greys the events outside it, those in
// view included; choosing none brings their colours back.
TEST_F(ChronoTest, ChoosingAThemeGreysTheEventsAlreadyShownOutsideIt)
{
    openChronology();
    AStyleSheet* sheet = events()->fStyleSheet;
    ASSERT_NE(sheet, nullptr);
    const uint32_t grey = sheet->getColor(6);
    int greyed = 0;
    for (const char* year : {"-52", "1450", "1790"}) {
        enter(year);
        for (const int16_t theme : {int16_t{1}, int16_t{2}, int16_t{3}, int16_t{4}, int16_t{-1}}) {
            SCOPED_TRACE(std::string(year) + " theme " + std::to_string(theme));
            pane->gotoYear(std::atoi(year), -1, theme);
            drain();
            for (AChronoLabelRun* label : labels()) {
                const bool out = label->fFragment->isGreyed(events());
                greyed += out;
                EXPECT_EQ(label->fTextColor == grey, out)
                    << std::string(label->fText, size_t(label->fLength));
            }
        }
    }
    EXPECT_GT(greyed, 0) << "some theme leaves an event in view out";
}

// The bottom strip's filter item: hidden and disabled without a theme; with one, each
// toggle swaps the filtered and the whole timeline where the view stands, and the pane's
// state keeps which one shows.
TEST_F(ChronoTest, TheThemeFilterHidesWithoutAThemeAndTogglesInPlace)
{
    openChronology();
    auto* item = objectCast<ADisplayComponent>(pane->getItem(ChronoPane::kSearchButton));
    ASSERT_NE(item, nullptr);
    enter("1450");
    EXPECT_EQ(pane->fTheme, -1);
    EXPECT_EQ(pane->themeFilterStatus(item), 2);
    EXPECT_FALSE(item->isShown());

    pane->gotoYear(1450, -1, 2);
    drain();
    EXPECT_EQ(pane->themeFilterStatus(item), 5);
    EXPECT_TRUE(item->isShown());
    EXPECT_EQ(events()->property(AChronoHotspotList::kThemeProperty), 2);
    const int32_t at = pane->fPosition;
    struct Step
    {
        int16_t off;
        int16_t status;
        int32_t shown;
    };
    for (const Step& s : {Step{1, 1, -1}, Step{0, 5, 2}, Step{1, 1, -1}}) {
        SCOPED_TRACE(s.off);
        EXPECT_EQ(pane->toggleThemeFilter(), gNoChangeCommand);
        drain();
        EXPECT_EQ(pane->fThemeFilterOff, s.off);
        EXPECT_EQ(pane->themeFilterStatus(item), s.status);
        EXPECT_EQ(pane->fTheme, 2);
        EXPECT_EQ(events()->property(AChronoHotspotList::kThemeProperty), s.shown);
        EXPECT_NEAR(std::atoi(field().c_str()), 1450, 1);
        EXPECT_NEAR(pane->fPosition, at, pane->fScale->fUnitWidth);
    }
    APaneState* state = frame()->getAppState()->fDocState;
    pane->saveState(state);
    EXPECT_EQ(state->getUserInfo(ChronoPane::kFilterOffInfo, 0), 1);
}

TEST_F(ChronoTest, ATypedYearMovesTheTimelineAndAStepAfterAColonRescalesIt)
{
    openChronology();
    AChronoScale* scale = pane->fScale;
    enter("1789");
    EXPECT_EQ(field(), "1789");
    const int32_t at200 = scale->timeToPosition(1789 + 100);
    EXPECT_EQ(pane->fPosition, at200);
    EXPECT_EQ(pane->fView->fScaleLayer->fMarkerPosition, at200);
    EXPECT_EQ(pane->fView->fScaleLayer->fMarkerShown, 1);
    EXPECT_NEAR(centre(), at200, 1);
    // 1789 lies in the period 1600 to 1800, the sixth.
    EXPECT_EQ(pane->fPeriod, 5);
    EXPECT_EQ(pane->commandStatus(ChronoPane::kFirstPeriod, nullptr), 1);
    snapshot("chrono_1789");

    enter("1789:50");
    EXPECT_EQ(pane->fStep, 50);
    EXPECT_EQ(scale->fUnitWidth, 50);
    const int32_t at50 = scale->timeToPosition(1789 + 100);
    EXPECT_EQ(at50 * 4, at200);
    EXPECT_EQ(pane->fPosition, at50);
    EXPECT_EQ(pane->fView->getContentSize().h, scale->positionRange().second);
    // The events are placed again at the new scale: every label slice starts at its date's
    // position on it.
    for (int32_t i = 0; i < events()->fSlices.count(); ++i) {
        AChronoSlice* s = events()->fSlices.sliceAt(i);
        if (!s->fSegment)
            continue;
        const int32_t date = std::atoi(s->fSegment->fText.text());
        EXPECT_EQ(s->span().start, scale->timeToPosition(date + 100)) << date;
    }
    snapshot("chrono_1789_50");

    // Widths the scale cannot use are ignored; the year still applies; text is year 0.
    struct Case
    {
        const char* text;
        int32_t year;
    };
    for (const Case& c :
         {Case{"1789:0", 1789}, Case{"1800:-5", 1800}, Case{"1600:40000", 1600}, Case{"abc", 0}}) {
        enter(c.text);
        EXPECT_EQ(pane->fStep, 50) << c.text;
        EXPECT_EQ(field(), std::to_string(c.year)) << c.text;
        EXPECT_EQ(pane->fPosition, scale->timeToPosition(c.year + 100)) << c.text;
    }
}

// A year far beyond the scale's ends shows the nearer end, its marker there: the position
// of a date that far before the scale is no number to scroll by.
TEST_F(ChronoTest, AYearFarBeyondTheScaleShowsItsNearerEnd)
{
    openChronology();
    const auto [first, last] = pane->fScale->positionRange();
    struct Case
    {
        const char* text;
        int32_t position;
    };
    for (const Case& c : {Case{"-2000000000", first}, Case{"-1100000000", first}, Case{"2000000000", last}}) {
        enter(c.text);
        EXPECT_EQ(field(), c.text);
        EXPECT_EQ(pane->fPosition, c.position) << c.text;
        EXPECT_EQ(pane->fView->fScaleLayer->fMarkerPosition, c.position) << c.text;
        EXPECT_GE(pane->fView->getOrigin().h, 0) << c.text;
        EXPECT_LE(pane->fView->getOrigin().h, last) << c.text;
    }
    EXPECT_EQ(pane->fPeriod, pane->fBoundaryYears.count() - 2);
    enter("1789");
    EXPECT_EQ(pane->fPeriod, 5);
}

TEST_F(ChronoTest, PeriodButtonsJumpToTheMiddleAndScrollingFollowsTheCheckedPeriod)
{
    openChronology();
    AChronoScale* scale = pane->fScale;
    // The sixth button: the middle of 1600 to 1800, checked, without an event mark.
    AActionEvent sixth(nullptr, 0, ChronoPane::kFirstPeriod, 5, 0, 0, 0);
    pane->doMenuCommand(ChronoPane::kFirstPeriod, &sixth);
    drain();
    EXPECT_EQ(pane->fPeriod, 5);
    EXPECT_EQ(pane->fPosition, scale->timeToPosition(1700 + 100));
    EXPECT_NEAR(centre(), pane->fPosition, 1);
    EXPECT_EQ(pane->commandStatus(ChronoPane::kFirstPeriod, &sixth), 5);
    EXPECT_EQ(field(), "-100"); // the field keeps the last year entered
    // The strip brings the checked button to its middle: the sixth spans 1368 to 1620.
    const int32_t visible = pane->fStripScroller->getVisibleSize().h;
    ASSERT_GT(visible, 0);
    ASSERT_LT(visible, 2105) << "the strip scrolls";
    const int32_t strip = pane->fStripScroller->bar(0).pos;
    if (strip < pane->fStripScroller->bar(0).max)
        EXPECT_NEAR(strip + visible / 2, (1368 + 1620) / 2, 1);
    else
        EXPECT_LE(pane->fStripScroller->bar(0).max + visible / 2, (1368 + 1620) / 2 + 1) << "held at the end";
    snapshot("chrono_period6");
    // Dragging the timeline back into 1000 to 1400 checks the fourth period.
    const int32_t target = scale->timeToPosition(1200 + 100);
    pane->fViewScroller->scrollBy(centre() - target, 0);
    drain();
    EXPECT_NEAR(centre(), target, 1);
    EXPECT_EQ(pane->fPeriod, 3);
    AActionEvent fourth(nullptr, 0, ChronoPane::kFirstPeriod, 3, 0, 0, 0);
    EXPECT_EQ(pane->commandStatus(ChronoPane::kFirstPeriod, &fourth), 5);
    EXPECT_EQ(pane->fStripScroller->bar(0).pos, std::min<int32_t>(809, pane->fStripScroller->bar(0).max));
    snapshot("chrono_dragged");
}

TEST_F(ChronoTest, ThePointerLightsALabelAndAClickOnALinkedEventOpensItsArticle)
{
    openChronology();
    enter("1789");
    std::vector<AChronoLabelRun*> shown = labels();
    AChronoLabelRun* bastille = nullptr;
    for (AChronoLabelRun* label : shown)
        if (std::string(label->fText, static_cast<size_t>(label->fLength)).find("Bastille") !=
            std::string::npos)
            bastille = label;
    ASSERT_NE(bastille, nullptr);
    const ARect box = chronoRunBox(*bastille);
    const APoint inside((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    events()->mouseMoved(ALocatedPoint(inside));
    EXPECT_EQ(events()->fHoverRun, bastille);
    EXPECT_TRUE(bastille->fFragment->fFlags & AChronoEventFrag::kHovered);
    snapshot("chrono_hover");
    events()->mouseMoved(ALocatedPoint(APoint(box.left, box.bottom + 40)));
    EXPECT_FALSE(bastille->fFragment->fFlags & AChronoEventFrag::kHovered);

    const std::string article = linkOf(bastille);
    const ALineHit hit = events()->hitTest(inside);
    EXPECT_EQ(hit.fPlace, 1);
    EXPECT_EQ(events()->cursorKind(hit), 1);
    AppState* before = frame()->getAppState();
    events()->mouseClicked(inside, 1);
    ASSERT_EQ(events()->hitKind(), 3);
    pane->doMenuCommand(ChronoPane::kTimeline, nullptr);
    drain();
    AppState* after = frame()->getAppState();
    ASSERT_NE(after, before);
    EXPECT_EQ(after->getDocNo(), std::atoi(article.c_str()));
    EXPECT_EQ(after->fDocState->fDocType, 0);
    EXPECT_EQ(after->fTemporaire, 1);
}

// An event's two runs measured at its date's position, as the renderer lays a date out:
// the icon of its row 3 pixels left of the date (the alternate set 28), the label 10 to
// the right in the font of its style; an event outside the chosen theme shows icon 4 (9
// in the alternate set) and a label in colour 6; a row of -1 shows the picture its label
// names; the pointer over the icon lights the label.
TEST_F(ChronoTest, AnEventsIconAndLabelStandAtItsDateInTheLookOfItsRowAndTheme)
{
    openChronology();
    vqtest::TempDir dir;
    AChronoHotspotList* list = events();
    AStyleSheet* sheet = list->fStyleSheet;
    ASSERT_NE(sheet, nullptr);
    SizedPictures resolver(dir);
    ARefCounted::addRef(&resolver);
    struct Restore
    {
        ~Restore()
        {
            list->fPictureResolver = resolver;
            list->setProperty(AChronoHotspotList::kThemeProperty, theme);
        }
        AChronoHotspotList* list;
        APictureResolver* resolver;
        int32_t theme;
    } restore{list, list->fPictureResolver, list->property(AChronoHotspotList::kThemeProperty)};
    list->fPictureResolver = &resolver;

    struct Case
    {
        const char* record;
        int32_t theme; // the theme chosen; 0 or less is none
        int16_t bitmap;
        int32_t iconLeft;
        bool greyed;
    };
    const Case cases[] = {
        {"1914|2|0|0|0|3|Evenement|", 0, 2, 997, false},
        {"1914|2|0|0|1|3|Evenement|", 0, 7, 972, false},
        {"1914|2|0|0|0|3|Evenement|", 3, 2, 997, false},
        {"1914|2|0|0|0|3|Evenement|", 5, 4, 997, true},
        {"1914|2|0|0|1|3|Evenement|", 5, 9, 972, true},
        {"1914|2|0|0|0|3|Evenement|", -1, 2, 997, false},
        // Without themes an event belongs to theme 0 only.
        {"1914|1|0|0|0||Evenement|", 5, 4, 997, true},
        {"1914|1|0|0|0||Evenement|", 0, 1, 997, false},
        // Row -1: the label names the picture, here 40 x 30; greyed it is icon 4 again.
        {"1914|65535|0|0|0|3|4030|", 0, -1, 997, false},
        {"1914|65535|0|0|0|3|4030|", 5, 4, 997, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.record) + " theme " + std::to_string(c.theme));
        list->setProperty(AChronoHotspotList::kThemeProperty, c.theme);
        const EventSegment date(c.record);
        auto* event = dynamic_cast<AChronoEventFrag*>(date.segment->fFragment);
        ASSERT_NE(event, nullptr);
        {
            AMeasureDisplayLock lock(list->fComponent);
            ALineBuilder context(list, nullptr);
            context.fX = 1000;
            auto* icon = dynamic_cast<AChronoIconRun*>(event->nextRun(nullptr, false));
            ASSERT_NE(icon, nullptr);
            icon->measure(context);
            auto* label = dynamic_cast<AChronoLabelRun*>(event->nextRun(icon, false));
            ASSERT_NE(label, nullptr);
            label->measure(context);
            icon->setNext(label);

            if (c.bitmap >= 0) {
                EXPECT_EQ(icon->fPicture, sheet->getBitmap(c.bitmap));
            } else {
                EXPECT_EQ(icon->fMetrics.width, 40);
                EXPECT_EQ(icon->fMetrics.height, 30);
            }
            EXPECT_EQ(icon->fMetrics.x, c.iconLeft);
            EXPECT_EQ(icon->fMetrics.ascent, 0);
            // The label: as wide and high as its text in the style's font, 8 above the
            // baseline whatever the font.
            const std::string words(label->fText, static_cast<size_t>(label->fLength));
            const ATextExtent extent =
                sheet->getFont(0, 0)->fFont->measureText(words.c_str(), label->fLength);
            EXPECT_EQ(label->fMetrics.x, 1010);
            EXPECT_EQ(label->fMetrics.ascent, 8);
            EXPECT_EQ(label->fMetrics.width, extent.width);
            EXPECT_EQ(label->fMetrics.height, extent.height);
            EXPECT_EQ(label->fTextColor, sheet->getColor(c.greyed ? 6 : 0));
            EXPECT_EQ(label->fHoverColor, sheet->getColor(4));

            // The pointer over the icon lights the label, and leaving it puts it out.
            EXPECT_EQ(icon->pointerEnter(), 1);
            EXPECT_TRUE(event->fFlags & AChronoEventFrag::kHovered);
            EXPECT_EQ(icon->pointerLeave(), 1);
            EXPECT_FALSE(event->fFlags & AChronoEventFrag::kHovered);
            icon->setNext(nullptr);
            delete label;
            delete icon;
        }
    }
}

// Asked to show a place as any renderer is, the timeline centres the date and selects the
// label of the event asked for there (-1 only scrolls); each new layout is told to the
// timeline view.
TEST_F(ChronoTest, AskedToShowAPlaceTheTimelineCentresItsDateAndSelectsItsEvent)
{
    openChronology();
    enter("1789");
    const int32_t at = pane->fPosition;
    AChronoHotspotList* list = events();
    ARenderer* renderer = list;
    list->selectRun(nullptr);
    pane->fView->scrollTo(APoint(0, 0));
    drain();
    renderer->selectAt(at, -1);
    drain();
    EXPECT_LE(std::abs(centre() - at), 1);
    EXPECT_EQ(list->fSelectedRun, nullptr);
    renderer->selectAt(at, 0);
    ADataRun* first = list->fSlices.eventRun(at, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(list->fSelectedRun, first->next());
    EXPECT_NE(dynamic_cast<AChronoLabelRun*>(list->fSelectedRun), nullptr);
    EXPECT_TRUE(first->fragment()->fFlags & AChronoEventFrag::kSelected);
    // No date starts there: nothing is selected.
    renderer->selectAt(at + 1, 0);
    EXPECT_EQ(list->fSelectedRun, nullptr);
    EXPECT_FALSE(first->fragment()->fFlags & AChronoEventFrag::kSelected);

    drain();
    ASSERT_FALSE(pane->fView->getFlags() & AComponent::kChangePending);
    list->layoutVisible(1);
    EXPECT_TRUE(pane->fView->getFlags() & AComponent::kChangePending);
}

// A date's events laid out by the renderer, row over row, and hit: over an event without
// a link the hit has the run but no fragment, codes (0, 3), the background's cursor (4 and
// 5 in the point and drag modes), and the event's hit box is kept all the same; over a
// linked event the hit has its fragment, codes (1, 1) and the link cursor. The pointer
// over either run of an event lights its label.
TEST_F(ChronoTest, ADatesEventsStandRowOverRowAndOnlyLinkedOnesGiveTheirFragment)
{
    openChronology();
    AChronoHotspotList* list = events();
    const EventSegment date("1914|1|0|0|0|3|Sans lien|\t1914|2|0|1|0|3|Avec lien|42");
    ADataRun* runs = nullptr;
    {
        AMeasureDisplayLock lock(list->fComponent);
        runs = list->buildRuns(AChronoRowLayout(ARect(0, 0, 600, 420), 50), date.segment, 5000);
    }
    std::vector<ADataRun*> chain;
    for (ADataRun* r = runs; r; r = r->next())
        chain.push_back(r);
    ASSERT_EQ(chain.size(), 4u);
    // Row 1 stagger 0 stands at 278, row 2 stagger 1 at 370 - 184 - 20 = 166: each icon's
    // top there, each label 8 above it, at the date's position.
    const struct
    {
        int32_t left, top;
    } places[] = {{4997, 278}, {5010, 270}, {4997, 166}, {5010, 158}};
    for (size_t i = 0; i < chain.size(); ++i) {
        EXPECT_EQ(chronoRunBox(*chain[i]).left, places[i].left) << i;
        EXPECT_EQ(chronoRunBox(*chain[i]).top, places[i].top) << i;
    }
    auto* plain = dynamic_cast<AChronoEventFrag*>(chain[0]->fragment());
    auto* linked = dynamic_cast<AChronoEventFrag*>(chain[2]->fragment());
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(linked, nullptr);

    list->fSlices.clear();
    list->fHoverRun = nullptr;
    list->fSelectedRun = nullptr;
    list->fSlices.append(new AChronoSlice(ARange{5000, 5100}, runs));
    const auto middle = [](ADataRun* run) {
        const ARect box = chronoRunBox(*run);
        return APoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    };
    const ALineHit none = list->hitTest(middle(chain[1]));
    EXPECT_EQ(none.fFragment, nullptr);
    EXPECT_EQ(none.fRun, chain[1]);
    EXPECT_EQ(none.fCode, 0);
    EXPECT_EQ(none.fPlace, 3);
    EXPECT_EQ(plain->fHitBox, chronoRunBox(*chain[1]));
    const uint16_t modes = list->fTrackFlags;
    list->fTrackFlags =
        static_cast<uint16_t>(modes & ~(AZoneRenderer::kPointMode | AZoneRenderer::kDragScroll));
    EXPECT_EQ(list->cursorKind(none), 0);
    list->fTrackFlags |= AZoneRenderer::kPointMode;
    EXPECT_EQ(list->cursorKind(none), 4);
    list->fTrackFlags |= AZoneRenderer::kDragScroll;
    EXPECT_EQ(list->cursorKind(none), 5);
    list->fTrackFlags = modes;

    const ALineHit hit = list->hitTest(middle(chain[3]));
    EXPECT_EQ(hit.fFragment, linked);
    EXPECT_EQ(hit.fRun, chain[3]);
    EXPECT_EQ(hit.fCode, 1);
    EXPECT_EQ(hit.fPlace, 1);
    EXPECT_EQ(list->cursorKind(hit), 1);
    EXPECT_EQ(linked->fHitBox, chronoRunBox(*chain[3]));

    list->mouseMoved(ALocatedPoint(middle(chain[0])));
    EXPECT_EQ(list->fHoverRun, chain[0]);
    EXPECT_TRUE(plain->fFlags & AChronoEventFrag::kHovered);
    list->mouseMoved(ALocatedPoint(middle(chain[3])));
    EXPECT_FALSE(plain->fFlags & AChronoEventFrag::kHovered);
    EXPECT_TRUE(linked->fFlags & AChronoEventFrag::kHovered);
    list->mouseLeft();
    EXPECT_EQ(list->fHoverRun, nullptr);
    EXPECT_FALSE(linked->fFlags & AChronoEventFrag::kHovered);

    list->fSlices.clear();
    list->layoutVisible(1);
}

// The dates laid out are those whose stretch meets the view widened by 200 pixels on the
// left (not before the strip's start) and 28 on the right, both ends on graduations.
TEST_F(ChronoTest, TheDatesLaidOutAreThoseAroundTheViewOnWholeGraduations)
{
    openChronology();
    AChronoHotspotList* list = events();
    const int32_t u = pane->fScale->fUnitWidth;
    ASSERT_EQ(u, 200);
    // The stretches of the model: from the strip's start to the first date, then date to date.
    std::vector<int32_t> bounds{0};
    for (const int32_t p : pane->fEventParser->fPositions)
        if (p > bounds.back())
            bounds.push_back(p);
    // A view whose left edge stands 150 past a date that ends a stretch just after a
    // graduation, or just before one: the 200 pixels decide whether that stretch is in.
    int32_t past = -1;
    for (const int32_t p : bounds)
        if (p > 400 && p + 2000 < bounds.back() && (p % u > 0 && (p % u < 50 || p % u >= 150)) && past < 0)
            past = p + 150;
    ASSERT_GT(past, 0);
    for (const int32_t at : {0, 150, 1000, 2345, past}) {
        SCOPED_TRACE(at);
        pane->fView->scrollTo(APoint(at, 0));
        drain();
        list->layoutVisible(1);
        const ARect b = list->fComponent->getLocalBounds();
        ASSERT_EQ(b.left, at);
        int32_t lo = std::max(b.left - 200, 0);
        lo -= lo % u;
        int32_t hi = b.right + 28;
        hi += (u - hi % u) % u;
        if (b.left == 1000 && b.right == 1600) {
            EXPECT_EQ(lo, 800);
            EXPECT_EQ(hi, 1800);
        }
        std::vector<Span> wanted;
        for (size_t i = 0; i + 1 < bounds.size(); ++i)
            if (std::max(bounds[i], lo) < std::min(bounds[i + 1], hi))
                wanted.push_back(Span{bounds[i], bounds[i + 1]});
        ASSERT_FALSE(wanted.empty());
        EXPECT_EQ(spans(list->fSlices), wanted) << lo << " " << hi;
    }
}

// A new size lays every date out again: the chosen and the lit labels, whose runs went with
// their slices, are forgotten without being touched; a move keeps the slices and only puts
// the chosen label out.
TEST_F(ChronoTest, ANewSizeForgetsTheChosenAndLitLabelsAMoveOnlyPutsTheChosenOneOut)
{
    openChronology();
    enter("1789");
    AChronoHotspotList* list = events();
    const int32_t at = pane->fPosition;
    const auto chooseAndLight = [&] {
        list->showEvent(at, 0);
        ASSERT_NE(list->fSelectedRun, nullptr);
        const ARect box = chronoRunBox(*list->fSelectedRun);
        list->mouseMoved(ALocatedPoint(APoint((box.left + box.right) / 2, (box.top + box.bottom) / 2)));
        ASSERT_EQ(list->fHoverRun, list->fSelectedRun);
    };
    chooseAndLight();
    const ARect bounds = list->fComponent->getLocalBounds();
    // The last layout's window one pixel narrower: the next one drops every slice.
    list->fSlices.fWindow = ARect(bounds.left, bounds.top, bounds.right - 1, bounds.bottom);
    list->layoutVisible(0);
    EXPECT_EQ(list->fSelectedRun, nullptr);
    EXPECT_EQ(list->fHoverRun, nullptr);
    EXPECT_GT(list->fSlices.count(), 0);

    chooseAndLight();
    AFragment* chosen = list->fSelectedRun->fragment();
    ADataRun* lit = list->fHoverRun;
    list->fSlices.fWindow = ARect(bounds.left + 1, bounds.top, bounds.right + 1, bounds.bottom);
    list->layoutVisible(0);
    EXPECT_EQ(list->fSelectedRun, nullptr);
    EXPECT_FALSE(chosen->fFlags & AChronoEventFrag::kSelected);
    EXPECT_EQ(list->fHoverRun, lit) << "its slice stayed";
    list->mouseLeft();
}

// An event clicked for real opens its article once: back on the timeline, the focus
// leaving the view and coming back is no second click on the event.
TEST_F(ChronoTest, AnEventClickedOpensItsArticleOnceWhateverTheFocusDoes)
{
    openChronology();
    enter("1789");
    AChronoLabelRun* bastille = nullptr;
    for (AChronoLabelRun* label : labels())
        if (std::string(label->fText, static_cast<size_t>(label->fLength)).find("Bastille") !=
            std::string::npos)
            bastille = label;
    ASSERT_NE(bastille, nullptr);
    const int32_t article = std::atoi(linkOf(bastille).c_str());
    const ARect box = chronoRunBox(*bastille);
    AppState* timeline = frame()->getAppState();
    clickAt(pane->fView, (box.left + box.right) / 2, (box.top + box.bottom) / 2);
    AppState* opened = frame()->getAppState();
    ASSERT_NE(opened, timeline) << "the click opens the event's article";
    EXPECT_EQ(opened->getDocNo(), article);
    EXPECT_EQ(opened->fDocState->fDocType, 0);
    EXPECT_EQ(events()->hitKind(), 0) << "the click is taken: no later change of the view acts on it";

    // The reader comes back to the timeline: home, then the search tool's chronology.
    frame()->doToolCommand(kGroupHome, 0);
    drain();
    frame()->doToolCommand(kGroupSearch, kChronoItem);
    drain();
    AppState* back = frame()->getAppState();
    ASSERT_NE(back->fDocState, nullptr);
    ASSERT_EQ(back->fDocState->fDocType, 7);
    focusAwayAndBack(pane->fView, pane->fYearEdit);
    focusAwayAndBack(pane->fView);
    EXPECT_EQ(frame()->getAppState(), back) << "no second opening of the article";
}

TEST_F(ChronoTest, AChosenEventIsNoTextToCopyNorAMenuEntry)
{
    openChronology();
    enter("1789");
    pane->fView->selectEvent(pane->fPosition, 0, true);
    ASSERT_NE(events()->fSelectedRun, nullptr);
    // What the clipboard held before stays there.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const char kHeld[] = "d\xE9j\xE0 l\xE0";
    HGLOBAL held = GlobalAlloc(GMEM_MOVEABLE, sizeof kHeld);
    std::memcpy(GlobalLock(held), kHeld, sizeof kHeld);
    GlobalUnlock(held);
    SetClipboardData(CF_TEXT, held);
    CloseClipboard();
    for (int16_t whole : {0, 1})
        EXPECT_EQ(events()->selectionCommand(ARenderer::kCopySelectionCommand, whole), 0);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_TEXT);
    ASSERT_NE(data, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(data)), kHeld);
    GlobalUnlock(data);
    EmptyClipboard();
    CloseClipboard();
    auto* menu = initObject(new APopupMenu(pane->fView, 0, 0, AMenuList::kRightButton));
    events()->addSelectionItems(menu);
    EXPECT_EQ(menu->count(), 0);
    menu->destroy();
}

TEST_F(ChronoTest, TheChosenEventBlinksOnTheTimerAndHidingClearsIt)
{
    vqtest::useTestClock();
    openChronology();
    enter("1789");
    AChronoView* view = pane->fView;
    const int32_t at = pane->fPosition;
    view->selectEvent(at, 0, true);
    ASSERT_NE(events()->fSelectedRun, nullptr);
    AFragment* chosen = events()->fSelectedRun->fragment();
    ASSERT_NE(view->fBlinkTimer, 0);
    // A second choice turns the label plain, and it first lights on the second tick.
    view->selectEvent(at, 0, true);
    EXPECT_FALSE(chosen->fFlags & AChronoEventFrag::kSelected);
    // The ticks of its timer: plain, lit, plain, lit.
    std::vector<bool> lit;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(view->timerFired(view->fBlinkTimer, 0), 0);
        lit.push_back((chosen->fFlags & AChronoEventFrag::kSelected) != 0);
    }
    EXPECT_EQ(lit, (std::vector<bool>{false, true, false, true}));
    // Without the index the timeline only scrolls: the choice stays, the blink restarts.
    view->selectEvent(at, 1, false);
    ASSERT_NE(events()->fSelectedRun, nullptr);
    EXPECT_EQ(events()->fSelectedRun->fragment(), chosen);
    EXPECT_NE(view->fBlinkTimer, 0);
    EXPECT_EQ(view->fBlinkCount, 199);
    // Hiding the timeline clears its marks; the timer runs on and its ticks light nothing.
    const int16_t timer = view->fBlinkTimer;
    pane->setVisible(0);
    drain();
    EXPECT_EQ(events()->fSelectedRun, nullptr);
    EXPECT_EQ(events()->fHoverRun, nullptr);
    EXPECT_EQ(view->fBlinkTimer, timer);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(view->timerFired(view->fBlinkTimer, 0), 0);
        EXPECT_FALSE(chosen->fFlags & AChronoEventFrag::kSelected);
    }
    // The countdown wraps from 0 back to 199, also with no renderer to light.
    view->setRenderer(nullptr);
    EXPECT_EQ(view->fRenderer, nullptr);
    EXPECT_EQ(view->renderer(), nullptr);
    view->fBlinkCount = 1;
    EXPECT_EQ(view->timerFired(view->fBlinkTimer, 0), 0);
    EXPECT_EQ(view->fBlinkCount, 199);
    vqtest::useRealClock();
}

// The strip of period buttons pressed as a person does, through the window: the panel of the
// nine buttons, wider than the strip, scrolls under the arrows and draws each button at its
// place in it; a period button checks itself, comes to the strip's middle and moves the
// timeline to its period.
class ChronoStripTest : public ChronoTest
{
protected:
    void SetUp() override
    {
        ChronoTest::SetUp();
        vqtest::useTestClock();
        openChronology();
        ASSERT_NE(pane, nullptr);
        strip = pane->fStripScroller;
        panel = dynamic_cast<APanelView*>(strip->getView());
        ASSERT_NE(panel, nullptr) << "the strip scrolls the panel of the buttons";
    }
    void TearDown() override
    {
        vqtest::resetInput();
        vqtest::useRealClock();
        ChronoTest::TearDown();
    }
    int32_t position() const { return strip->bar(0).pos; }
    // The edges of button i in the panel: the next one's left edge, the panel's width last.
    int32_t leftOf(int16_t i) const { return pane->fButtonEdges[i]; }
    int32_t rightOf(int16_t i) const
    {
        return i + 1 < pane->fButtonEdges.count() ? pane->fButtonEdges[i + 1] : panel->getContentSize().h;
    }
    ADisplayComponent* button(int16_t i) const { return pane->getItem(ChronoPane::kFirstPeriod + i); }
    // Every button where the strip's position puts it inside the panel.
    void expectButtonsPlaced() const
    {
        const ARect shown = panel->getGlobalBounds();
        for (int16_t i = 0; i < ChronoPane::kPeriodCount; ++i)
            EXPECT_EQ(button(i)->getGlobalBounds(), ARect(shown.left + leftOf(i) - position(), shown.top,
                                                          shown.left + rightOf(i) - position(), shown.bottom))
                << "button " << i << " at " << position();
    }
    void press(ADisplayComponent* item)
    {
        const ARect b = item->getLocalBounds();
        const POINT p = panestest::onScreen(item, APoint((b.left + b.right) / 2, (b.top + b.bottom) / 2));
        vqtest::moveMouse(p.x, p.y);
        vqtest::mouseDown();
        drain();
    }
    void release()
    {
        vqtest::mouseUp();
        drain();
    }
    // The test clock moved on a millisecond at a time, the application's timers run on it.
    void hold(int ms)
    {
        for (int i = 0; i < ms; ++i) {
            vqtest::advanceClock(1);
            drain();
        }
    }

    AScroller* strip = nullptr;
    APanelView* panel = nullptr;
};

TEST_F(ChronoStripTest, TheArrowsScrollTheStripAStepAPressAndRepeatWhileHeld)
{
    const int32_t width = panel->getSize().h;
    ASSERT_GT(width, 0);
    ASSERT_LT(width, panel->getContentSize().h) << "the strip is narrower than its buttons";
    EXPECT_EQ(panel->getContentSize(), APoint(2317, 48));
    EXPECT_EQ(panel->getSize().h, strip->getSize().h) << "the panel fills the strip";
    EXPECT_EQ(strip->bar(0).max, panel->getContentSize().h - width);
    expectButtonsPlaced();
    ADisplayComponent* right = pane->getItem(ChronoPane::kRightArrow);
    ADisplayComponent* left = pane->getItem(ChronoPane::kLeftArrow);
    const int32_t step = panel->horizontalLineStep();
    strip->scroll(AScrollSpec{AScroller::kTo, 100}, AScrollSpec{});
    drain();
    ASSERT_EQ(position(), 100);

    // A click: one step, drawn one step further along.
    const POINT origin = panestest::onScreen(panel, APoint(position(), 0));
    const vqtest::Shot before(snapshot("chrono_strip_before"));
    press(right);
    release();
    EXPECT_EQ(position(), 100 + step);
    expectButtonsPlaced();
    const vqtest::Shot after(snapshot("chrono_strip_after"));
    ASSERT_TRUE(before.ok() && after.ok());
    int moved = 0;
    for (int y = 4; y < 44; y += 8)
        for (int x = 0; x + step < width; ++x)
            moved += after.at(origin.x + x, origin.y + y) != before.at(origin.x + x + step, origin.y + y);
    EXPECT_EQ(moved, 0) << "the buttons' pictures moved by one step";

    // Held: nothing more before the first delay, then a step every interval, no step on release.
    struct Hold
    {
        ADisplayComponent* arrow;
        int32_t sign;
    };
    for (const Hold& h : {Hold{right, 1}, Hold{left, -1}}) {
        const int32_t from = position();
        press(h.arrow);
        hold(39);
        EXPECT_EQ(position(), from);
        hold(1);
        EXPECT_EQ(position(), from + h.sign * step);
        hold(80);
        EXPECT_EQ(position(), from + 3 * h.sign * step);
        release();
        EXPECT_EQ(position(), from + 3 * h.sign * step) << "a held press ends without a click";
    }
    expectButtonsPlaced();
    // The strip stops at its ends.
    strip->scroll(AScrollSpec{AScroller::kTo, step / 2}, AScrollSpec{});
    press(left);
    release();
    EXPECT_EQ(position(), 0);
    press(left);
    release();
    EXPECT_EQ(position(), 0);
    strip->scroll(AScrollSpec{AScroller::kEnd, 0}, AScrollSpec{});
    press(right);
    release();
    EXPECT_EQ(position(), strip->bar(0).max);
    expectButtonsPlaced();
}

TEST_F(ChronoStripTest, APressedPeriodButtonIsCheckedCentredAndMovesTheTimeline)
{
    AChronoScale* scale = pane->fScale;
    const int32_t width = panel->getSize().h;
    const int32_t max = strip->bar(0).max;
    // Each period in turn, pressed where it shows once the strip has brought it in.
    for (int16_t i : {int16_t(5), int16_t(0), int16_t(8), int16_t(3)}) {
        strip->scroll(AScrollSpec{AScroller::kTo, std::min(leftOf(i), max)}, AScrollSpec{});
        drain();
        const std::string year = field();
        press(button(i));
        release();
        EXPECT_EQ(pane->fPeriod, i);
        for (int16_t k = 0; k < ChronoPane::kPeriodCount; ++k) {
            AActionEvent asked(nullptr, 0, ChronoPane::kFirstPeriod, k, 0, 0, 0);
            EXPECT_EQ(pane->commandStatus(ChronoPane::kFirstPeriod, &asked), k == i ? 5 : 1) << i << " " << k;
        }
        // In the strip's middle, as far as its ends let it; the last one counts as no width.
        const int32_t wide = i + 1 < ChronoPane::kPeriodCount ? rightOf(i) - leftOf(i) : 0;
        EXPECT_EQ(position(), std::clamp(leftOf(i) - (width - wide) / 2, 0, max)) << i;
        expectButtonsPlaced();
        // The timeline shows the middle of the period; the year field keeps its year.
        const int32_t a = pane->fBoundaryYears[i], b = pane->fBoundaryYears[i + 1];
        EXPECT_EQ(pane->fPosition, scale->timeToPosition(a + (b - a) / 2)) << i;
        EXPECT_NEAR(centre(),
                    std::clamp(pane->fPosition, pane->fView->getVisibleSize().h / 2,
                               pane->fView->getContentSize().h - pane->fView->getVisibleSize().h / 2),
                    1)
            << i;
        EXPECT_EQ(field(), year);
    }
}

// Dragged by its background, the timeline follows the pointer: each move scrolls it by
// the pointer's own distance, both ways, not by what is left once the scroll has moved
// the point under the pointer.
TEST_F(ChronoStripTest, TheTimelineDraggedByItsBackgroundFollowsThePointer)
{
    enter("1450");
    const int16_t steps = frame()->getHistoryCount();
    const ARect box = pane->fViewScroller->getLocalBounds();
    // High in the view, above the rows of events.
    const APoint at((box.left + box.right) / 2, box.top + (box.bottom - box.top) / 8);
    const POINT p = panestest::onScreen(pane->fViewScroller, at);
    struct Drag
    {
        int32_t step, count;
    } drags[] = {{-10, 20}, {15, 8}, {40, 1}};
    for (const Drag& d : drags) {
        SCOPED_TRACE(d.step);
        const int32_t before = pane->fView->getOrigin().h;
        const APoint content = events()->fComponent->windowToLocal(pane->fViewScroller->localToWindow(at));
        ASSERT_EQ(events()->hitTest(content).fPlace, 3) << "the timeline's background";
        vqtest::advanceClock(2000); // a press of its own, no double click
        vqtest::moveMouse(p.x, p.y);
        vqtest::mouseDown();
        drain();
        for (int32_t i = 1; i <= d.count; ++i) {
            vqtest::moveMouse(p.x + i * d.step, p.y);
            drain();
        }
        vqtest::mouseUp();
        drain();
        EXPECT_EQ(pane->fView->getOrigin().h, before - d.step * d.count);
    }
    EXPECT_EQ(frame()->getHistoryCount(), steps) << "a drag opens nothing";
}

// The scale layer's pictures placed around a view at their level and alignment, on the
// worked scale and three entries at positions 0, 600 and 2100.
TEST_F(ChronoTest, BackgroundPicturesArePlacedAroundTheViewAtTheirLevelAndAlignment)
{
    openChronology();
    vqtest::TempDir dir;
    AChronoScale scale;
    scale.fUnitWidth = 200;
    scale.parse("-3000\t1000\n0\t100\n1500\t10");
    SizedPictures resolver(dir);
    ARefCounted::addRef(&resolver);
    AChronoScaleLayer* layer = pane->fView->fScaleLayer;
    // The pane's own scale and resolver come back whatever the test ends with.
    struct Restore
    {
        ~Restore()
        {
            layer->fSlices.clear();
            layer->fScale = scale;
            layer->fPictureResolver = resolver;
            layer->readBackground("");
            layer->computePositions();
        }
        AChronoScaleLayer* layer;
        AChronoScale* scale;
        APictureResolver* resolver;
    } restore{layer, layer->fScale, layer->fPictureResolver};
    layer->fScale = &scale;
    layer->fPictureResolver = &resolver;
    layer->fSlices.clear();
    // One entry a non-empty line, carriage returns or not; a lone number is time, picture 0.
    layer->readBackground("-3000,12,0,1\n0,7,2,0\n");
    layer->computePositions();
    ASSERT_EQ(layer->fEntryCount, 2);
    EXPECT_EQ(layer->fEntryTimes[1], 3000);
    EXPECT_EQ(layer->fEntryPictures[0], 12);
    EXPECT_EQ(layer->fEntryLevels[1], 2);
    EXPECT_EQ(layer->fEntryAlignments[0], 1);
    EXPECT_EQ(std::vector<int32_t>(layer->fEntryPositions.begin(), layer->fEntryPositions.end()),
              (std::vector<int32_t>{0, 600}));
    layer->readBackground("250\r\n\r\n-3000,1\r\n");
    ASSERT_EQ(layer->fEntryCount, 2);
    EXPECT_EQ(layer->fEntryTimes[0], 3250);
    EXPECT_EQ(layer->fEntryPictures[0], 0);
    EXPECT_EQ(layer->fEntryLevels[0], 0);
    EXPECT_EQ(layer->fEntryAlignments[0], 0);
    EXPECT_EQ(layer->fEntryPictures[1], 1);
    {
        AMeasureDisplayLock lock(pane->fView);
        layer->readBackground("-3000,4030,0,0\n0,4030,1,1\n750,4030,2,2");
        layer->computePositions();
        const ARect first(0, 0, 800, 270);
        layer->layoutBackground(first);
        ASSERT_EQ(spans(layer->fSlices), (std::vector<Span>{{0, 600}, {600, 2100}}));
        auto run = [&](int32_t i) {
            return static_cast<AChronoPictureRun*>(layer->fSlices.sliceAt(i)->fRuns)->box();
        };
        // q = 67: level 0 tops at 62, level 1 at 129; alignment 0 ends at 0, 1 centres on 600.
        EXPECT_EQ(run(0), ARect(-40, 62, 0, 92));
        EXPECT_EQ(run(1), ARect(580, 129, 620, 159));
        const size_t asked = resolver.fAsked.size();
        layer->layoutBackground(first);
        EXPECT_EQ(resolver.fAsked.size(), asked); // the same view places nothing
        layer->layoutBackground(ARect(400, 0, 1200, 270));
        EXPECT_EQ(spans(layer->fSlices), (std::vector<Span>{{0, 600}, {600, 2100}}));
        EXPECT_EQ(resolver.fAsked.size(), asked);
        layer->layoutBackground(ARect(1800, 0, 2600, 270));
        ASSERT_EQ(spans(layer->fSlices), (std::vector<Span>{{600, 2100}, {2100, 3600}}));
        // Level 2, alignment 2: begins at its position, its top at 196.
        EXPECT_EQ(run(1), ARect(2100, 196, 2140, 226));
        EXPECT_EQ(resolver.fAsked.size(), asked + 1);
        // A resize places everything again.
        layer->layoutBackground(ARect(1800, 0, 2500, 270));
        EXPECT_EQ(spans(layer->fSlices), (std::vector<Span>{{600, 2100}, {2100, 3600}}));
        EXPECT_EQ(resolver.fAsked.size(), asked + 3);
        // Tall pictures stay inside the area: pushed up at level 2, down at level 0.
        layer->readBackground("-3000,10150,2,2\n0,10200,0,2");
        layer->computePositions();
        layer->fSlices.clear();
        layer->layoutBackground(first);
        EXPECT_EQ(run(0).top, 120);
        EXPECT_EQ(run(1).top, 0);
    }
}

// The scale layer alone on the worked scale, read back from the pixels drawn: the strip as
// wide as the scale, the graduations more than 70 pixels apart from the axis to the top,
// each date label centred under its graduation and 10 pixels below the axis, the last one
// ending at the strip's end, and the marker standing on the axis at its position.
TEST_F(ChronoTest, TheScaleLayerDrawsItsGraduationsLabelsAndMarkerWhereTheyBelong)
{
    openChronology();
    vqtest::TempDir dir;
    AChronoScale scale;
    scale.fUnitWidth = 200;
    scale.parse("-3000\t1000\n0\t100\n1500\t10");
    AChronoScaleLayer* layer = pane->fView->fScaleLayer;
    ARendererLayer* events = pane->fView->getRendererLayer();
    ASSERT_NE(events, nullptr);
    struct Restore
    {
        ~Restore()
        {
            events->setVisible(true);
            layer->fSlices.clear();
            layer->setScale(scale);
            layer->fMarkerShown = marker;
        }
        AChronoScaleLayer* layer;
        ARendererLayer* events;
        AChronoScale* scale;
        int16_t marker;
    } restore{layer, events, layer->fScale, layer->fMarkerShown};

    layer->setScale(nullptr);
    EXPECT_EQ(layer->getContentSize(), APoint(0, 0));
    EXPECT_TRUE(layer->draw(ARect(0, 0, 800, 300))) << "nothing to draw without a scale";
    layer->setScale(&scale);
    EXPECT_EQ(layer->getContentSize(), APoint(3600, 300));
    EXPECT_EQ(layer->printPageCount(ARect(0, 0, 800, 300)), 1);
    layer->readBackground("");
    layer->computePositions();
    layer->fSlices.clear();
    layer->fMarkerShown = 0;
    // The layer alone: the events are drawn above it.
    events->setVisible(false);

    AStyleSheet* sheet = pane->fView->fStyleSheet;
    ASSERT_NE(sheet, nullptr);
    // The sheet's colours name palette entries (0x02 in the top byte); the pixels are RGB.
    const uint32_t line = sheet->getColor(1) & 0xFFFFFF, background = sheet->getColor(2) & 0xFFFFFF,
                   band = sheet->getColor(5) & 0xFFFFFF;
    ASSERT_NE(line, background);
    ASSERT_NE(line, band);
    const HWND hwnd = pane->fView->findNativeHwnd();
    const APoint size = pane->fView->getVisibleSize();
    ASSERT_GE(size.h, 700);
    ASSERT_GT(size.v, 60);
    const int32_t axis = size.v - 30;
    int32_t left = 0;
    const auto showFrom = [&](int32_t at) {
        pane->fView->scrollTo(APoint(at, 0));
        layer->invalidate();
        drain();
        ASSERT_EQ(pane->fView->getOrigin(), APoint(at, 0));
        left = at;
    };
    // A pixel of the strip; the view's offset in its window follows its scroll.
    const auto pixel = [&](int32_t x, int32_t y) {
        const APoint offset = pane->fView->getWindowOffset();
        return static_cast<uint32_t>(vqtest::clientPixel(hwnd, offset.h + x, offset.v + y));
    };
    // The first and last columns of the band's ink within [from, to), and its top row.
    struct Ink
    {
        int32_t first = INT32_MAX, last = -1, top = INT32_MAX;
    };
    const auto inkIn = [&](int32_t from, int32_t to) {
        Ink ink;
        // The band is filled from the second column of the view.
        for (int32_t x = std::max(from, left + 1); x < std::min(to, left + size.h); ++x)
            for (int32_t y = axis + 1; y < size.v; ++y)
                if (pixel(x, y) != band) {
                    ink.first = std::min(ink.first, x);
                    ink.last = std::max(ink.last, x);
                    ink.top = std::min(ink.top, y);
                }
        return ink;
    };
    AFontObject* font = sheet->getFont(1, 0);
    ASSERT_NE(font, nullptr);
    const auto width = [&](const char* text) {
        AMeasureDisplayLock lock(layer);
        return font->fFont->measureText(text, static_cast<int32_t>(std::strlen(text))).width;
    };

    showFrom(0);
    // The axis across the view; the graduation at 0, the first of the paint, is not drawn.
    EXPECT_NE(pixel(500, axis), background);
    EXPECT_NE(pixel(500, axis), band);
    EXPECT_EQ(pixel(0, axis / 2), background);
    EXPECT_LT(inkIn(0, 99).last, 0) << "nor its label";
    const struct
    {
        int32_t x;
        const char* label;
    } graduations[] = {{200, "-2000"}, {400, "-1000"}, {600, "0"}};
    for (const auto& g : graduations) {
        SCOPED_TRACE(g.x);
        for (int32_t y : {1, axis / 2, axis - 1})
            EXPECT_EQ(pixel(g.x, y), line) << y;
        EXPECT_EQ(pixel(g.x + 1, axis / 2), background);
        EXPECT_EQ(pixel(g.x - 1, axis / 2), background);
        // The label centred on its graduation, as wide as its date's text, its top 10 below
        // the axis.
        const int32_t tw = width(g.label);
        const Ink ink = inkIn(g.x - 99, g.x + 99);
        ASSERT_GE(ink.last, ink.first) << "no label";
        EXPECT_GE(ink.first, g.x - tw / 2);
        EXPECT_LE(ink.last, g.x - tw / 2 + tw);
        EXPECT_GE(ink.last - ink.first + 1, tw - 4) << "a label of another width than " << g.label;
        EXPECT_GE(ink.top, axis + 10);
        EXPECT_LE(ink.top, axis + 16);
    }

    // The strip's last graduation, at its end: its label ends there.
    showFrom(3600 - size.h);
    const Ink last = inkIn(3600 - 99, 3600);
    ASSERT_GE(last.last, last.first);
    EXPECT_GE(last.first, 3600 - width("1500"));
    EXPECT_LE(last.first, 3600 - width("1500") + 3) << "the label is not cut at the strip's end";
    EXPECT_GE(last.last, 3600 - 4);

    // The marker, 16 x 20, stands on the axis centred on its position.
    sheet->setBitmap(8, APictureSpec(APath(writeBmp(dir, 16, 20).c_str()), ARange{0, 0}, 0, 1));
    layer->fMarkerPosition = 1000;
    layer->showMarker();
    showFrom(900);
    EXPECT_EQ(layer->markerRect(), ARect(992, axis - 20, 1008, axis));

    // At 50 pixels a graduation only every second one is drawn, from the third of the paint.
    scale.fUnitWidth = 50;
    scale.refresh(50);
    layer->resetLayout();
    layer->computePositions();
    showFrom(0);
    for (int32_t x : {50, 150, 250})
        EXPECT_EQ(pixel(x, axis / 2), background) << x;
    for (int32_t x : {100, 200, 300})
        EXPECT_EQ(pixel(x, axis / 2), line) << x;
}

// The timeline on a real X display, the reader driven by xdotool
// (tests/panes/drive_chrono.sh): opened from the search tool's pop-up, its view shows
// the pixels the headless display draws for the same state.
TEST_F(ChronoTest, OnARealDisplayTheTimelineShowsWhatHeadlessDraws)
{
    if (const std::string tool = vqtest::missingTool({"Xvfb", "xauth", "xdotool", "import", "convert"});
        !tool.empty())
        GTEST_SKIP() << tool << " is missing";
    openChronology();
    const vqtest::Shot headless(snapshot("chrono_headless"));
    ASSERT_TRUE(headless.ok());
    const APoint offset = pane->fView->getWindowOffset();
    const APoint size = pane->fView->getSize();
    const POINT topLeft = vqtest::screenPoint(pane->fView->findNativeHwnd(), offset.h, offset.v);
    const POINT bottomRight =
        vqtest::screenPoint(pane->fView->findNativeHwnd(), offset.h + size.h, offset.v + size.v);
    ASSERT_GT(bottomRight.x - topLeft.x, 100);
    ASSERT_GT(bottomRight.y - topLeft.y, 100);

    vqtest::TempDir out;
    vqtest::xvfbScript(out.path(), "",
                       VQ_SOURCE_DIR "/tests/panes/drive_chrono.sh " VQ_BUILD_DIR "/vastoria " + out.path() +
                           " " + std::to_string((topLeft.x + bottomRight.x) / 2) + " " +
                           std::to_string((topLeft.y + bottomRight.y) / 2));
    ASSERT_EQ(vqtest::fileLines(out.file("events")),
              (std::vector<std::string>{"home ok", "modes ok", "chrono ok"}))
        << vqtest::TempDir::read(out.file("stderr"));
    const vqtest::Shot real(out.file("chrono.png"));
    ASSERT_TRUE(real.ok());
    EXPECT_EQ(real.differing(headless, topLeft.x, topLeft.y, bottomRight.x, bottomRight.y), 0)
        << "the view lies at " << topLeft.x << "," << topLeft.y << " to " << bottomRight.x << ","
        << bottomRight.y;
}

} // namespace
