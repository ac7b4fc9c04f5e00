// The bottom dock of the application started on the sample: one strip per display kind of
// the document on screen, the atlas strip's layer and zoom buttons, the article strip's
// hit, highlight, text-size and chronology-context buttons, the chronology strip's timeline
// steps and way back to the article, and the dictionary button of every strip.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "app/application/shared/app_textobj.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "framework/components/fhelpinfo.h"
#include "framework/components/fitems.h"
#include "framework/components/fresize.h"
#include "framework/controls/fcontrol.h"
#include "framework/controls/fscroll.h"
#include "panes/bottom/DockBottomAtlasPane.h"
#include "panes/bottom/DockBottomChronoPane.h"
#include "panes/bottom/DockBottomFlashPane.h"
#include "panes/bottom/DockBottomHtmlNetPane.h"
#include "panes/bottom/DockBottomHtmlPane.h"
#include "panes/bottom/DockBottomJqcfPane.h"
#include "panes/bottom/DockBottomPane.h"
#include "panes/bottom/atlasmapcontrol.h"
#include "panes/chrono/ChronoPane.h"
#include "panes/doc/DocJqcfPane.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/stats/DockBottomPxrPane.h"
#include "panes_support.h"
#include "platform/testing/testing.h"
#include "recording_map_support.h"

namespace {

using panestest::SampleAppTest;
using Atlas = DockBottomAtlasPane;

constexpr int32_t kArticle = 40;
// An article with a date ("Le syst\xE8me m\xE9trique", 1799): it has a historical context.
constexpr int32_t kDatedArticle = 41;
constexpr int16_t kDictionary = ABottomStrip::kDictionary;

class BottomDockTest : public SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
    }
    void TearDown() override
    {
        if (dock() && map && dock()->fFlashPane == map)
            dock()->fFlashPane = nullptr;
        SampleAppTest::TearDown();
    }

    template <class T> T* strip(VQPane* DockLCRPane::*slot) const
    {
        T* found = objectCast<T>(dock()->*slot);
        EXPECT_NE(found, nullptr);
        return found;
    }
    DockBottomJqcfPane* article() const
    {
        return strip<DockBottomJqcfPane>(&DockLCRPane::fDockBottomJqcfPane);
    }
    Atlas* atlas() const { return strip<Atlas>(&DockLCRPane::fDockBottomAtlasPane); }
    DockBottomChronoPane* chrono() const
    {
        return strip<DockBottomChronoPane>(&DockLCRPane::fDockBottomChronoPane);
    }
    DocJqcfPane* articlePane() const { return objectCast<DocJqcfPane>(dock()->fDocJqcfPane); }

    // An article of the search screen, with the saved search's words when given, and the
    // left pane in that search mode.
    AppState* showArticle(int32_t doc, std::initializer_list<const char*> words = {}, int16_t leftMode = 0)
    {
        auto* left = new ALeftPaneState();
        left->fExpand = 2;
        left->fMode = leftMode;
        auto* state =
            new AppState(kScreenModeRech, 2, new ADocState(0), left, new ARightPaneState(0, -1), nullptr, -1);
        state->setDocNo(doc);
        if (words.size() > 0)
            state->setSearchState(savedSearch(words));
        frame()->pushState(state, 1, 1);
        drain();
        return state;
    }
    // The map document of the sample, shown as a map, with the page-command flag when asked.
    AppState* showMap(bool pageCommand)
    {
        AppState* state = push(kScreenModeRech, Atlas::kDisplayKind, 2, true, mapDocument());
        if (pageCommand)
            state->setUserInfo(Atlas::kPageCommandKey, 1);
        // The map pane lives in the central area, as the one that plays maps does.
        if (!map)
            map = initObject(new RecordingMap(dock(), gFillFrame));
        dock()->fFlashPane = map;
        return state;
    }
    int32_t mapDocument() const
    {
        for (int32_t doc = 0; doc < 200; ++doc)
            if (app->getDataManager()->getDocRecord(doc).fKind == 2)
                return doc;
        ADD_FAILURE() << "the sample has no map";
        return -1;
    }
    static bool shown(VQPane* pane, int16_t item)
    {
        auto* component = objectCast<ADisplayComponent>(pane->getItem(item));
        return component && component->isShown();
    }

    RecordingMap* map = nullptr; // the central area's
};

// Exactly the strip of the kind on screen shows; kinds without a strip show none.
TEST_F(BottomDockTest, TheStripOfTheDisplayKindOnScreenShowsAlone)
{
    DockLCRPane* lcr = dock();
    ASSERT_NE(objectCast<DockBottomPane>(lcr->fDockBottomPane), nullptr);
    struct Slot
    {
        int16_t kind;
        VQPane* DockLCRPane::*slot;
    };
    const Slot slots[] = {
        {DockBottomJqcfPane::kDisplayKind, &DockLCRPane::fDockBottomJqcfPane},
        {DockBottomHtmlPane::kDisplayKind, &DockLCRPane::fDockBottomHtmlPane},
        {Atlas::kDisplayKind, &DockLCRPane::fDockBottomAtlasPane},
        {DockBottomFlashPane::kDisplayKind, &DockLCRPane::fDockBottomFlashPane},
        {DockBottomChronoPane::kDisplayKind, &DockLCRPane::fDockBottomChronoPane},
        {DockBottomHtmlNetPane::kDisplayKind, &DockLCRPane::fDockBottomHtmlNetPane},
    };
    // The country statistics' slot holds no strip here: it stays hidden under every kind.
    auto* emptySlot = objectCast<ADisplayComponent>(lcr->fDockBottomPane->getItem(1259));
    ASSERT_NE(emptySlot, nullptr);
    auto showsAlone = [&](int16_t kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        EXPECT_EQ(frame()->getAppState()->fDocState->fDocType, kind);
        EXPECT_FALSE(emptySlot->isShown());
        for (const Slot& s : slots) {
            VQPane* pane = lcr->*s.slot;
            ASSERT_NE(pane, nullptr) << s.kind;
            EXPECT_EQ(pane->isActive(), s.kind == kind) << "strip " << s.kind;
            EXPECT_EQ(pane->isShown(), s.kind == kind) << "strip " << s.kind;
            // Every strip answers the dictionary button, shown or not.
            EXPECT_EQ(pane->commandStatus(kDictionary, nullptr), 1);
        }
    };
    const int16_t kinds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    for (int16_t kind : kinds) {
        push(kScreenModeRech, kind, 2, true);
        showsAlone(kind);
    }
    // Back through the same steps: each brings its own strip again.
    for (int i = 8; i > 0; --i) {
        frame()->goBack(1);
        drain();
        showsAlone(kinds[i - 1]);
    }
}

// The frames of the layers and the looks of the layer and linked-document buttons, for
// each type of map, with and without the page-command flag.
// The templates and the registry's kind checks see every strip as a direct child of VQPane:
// the bases the strips share in code are no classes of the registry.
TEST(BottomStripRecords, EveryStripIsRegisteredUnderItsNameAsAChildOfVQPane)
{
    const struct
    {
        const AClassInfo* record;
        const char* name;
    } cases[] = {
        {DockBottomPane::staticClassInfo(), "DockBottomPane"},
        {DockBottomJqcfPane::staticClassInfo(), "DockBottomJqcfPane"},
        {DockBottomHtmlPane::staticClassInfo(), "DockBottomHtmlPane"},
        {DockBottomAtlasPane::staticClassInfo(), "DockBottomAtlasPane"},
        {DockBottomFlashPane::staticClassInfo(), "DockBottomFlashPane"},
        {DockBottomChronoPane::staticClassInfo(), "DockBottomChronoPane"},
        {DockBottomHtmlNetPane::staticClassInfo(), "DockBottomHtmlNetPane"},
        {DockBottomPxrPane::staticClassInfo(), "DockBottomPxrPane"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(c.record->fName, c.name);
        EXPECT_EQ(c.record->fClassId, 0) << c.name;
        ASSERT_NE(c.record->fParents[0], nullptr) << c.name;
        EXPECT_STREQ(c.record->fParents[0]->fName, "VQPane") << c.name;
        EXPECT_EQ(c.record->fParents[1], nullptr) << c.name;
    }
}

TEST(AtlasStripRules, LayerFramesAndButtonLooksFollowTheMapTypeAndThePageFlag)
{
    struct FrameCase
    {
        int16_t layer, type;
        bool page;
        int32_t frame;
    };
    const FrameCase frames[] = {
        {Atlas::kCountries, 71, false, 0},
        {Atlas::kCities, 14, false, 0},
        {Atlas::kDivisions, 71, false, 0},
        {Atlas::kDivisions, 69, false, 0},
        {Atlas::kDivisions, 14, false, 1},
        {Atlas::kRelief, 71, false, 0},
        {Atlas::kRelief, 69, false, 1},
        {Atlas::kRelief, 13, false, 2},
        {Atlas::kActivities, 71, false, 1},
        {Atlas::kActivities, 14, false, 1},
        {Atlas::kZoomIn, 14, false, -1},
        // The world map opened by a page command: its relief is not its countries' frame.
        {Atlas::kCountries, 71, true, 0},
        {Atlas::kRelief, 71, true, 1},
        {Atlas::kRelief, 14, true, 2},
        {Atlas::kRelief, 69, true, 1},
    };
    for (const FrameCase& c : frames)
        EXPECT_EQ(Atlas::layerFrame(c.layer, c.type, c.page), c.frame)
            << c.layer << " type " << c.type << " page " << c.page;

    struct LookCase
    {
        int16_t button;
        bool hasState;
        int16_t type;
        bool page;
        int16_t frame;
        int32_t linked;
        bool shown;
        int16_t status;
    };
    const LookCase looks[] = {
        // A world map (71): only relief and activities show; relief is frame 0.
        {Atlas::kCountries, true, 71, false, 0, -1, false, 2},
        {Atlas::kCities, true, 71, false, 0, -1, false, 2},
        {Atlas::kDivisions, true, 71, false, 0, -1, false, 2},
        {Atlas::kRelief, true, 71, false, 0, -1, true, 5},
        {Atlas::kActivities, true, 71, false, 0, -1, true, 1},
        {Atlas::kActivities, true, 71, false, 1, -1, true, 5},
        {Atlas::kFactSheet, true, 71, false, 0, 12, false, 2},
        {Atlas::kEconomy, true, 71, false, 0, 12, false, 2},
        {Atlas::kFlag, true, 71, false, 0, 12, false, 2},
        // A region map (69): no cities; divisions frame 0, relief frame 1.
        {Atlas::kCities, true, 69, false, 0, -1, false, 2},
        {Atlas::kDivisions, true, 69, false, 0, -1, true, 5},
        {Atlas::kRelief, true, 69, false, 1, -1, true, 5},
        {Atlas::kActivities, true, 69, false, 1, -1, false, 2},
        // A plain map: cities in frame 0, divisions 1, relief 2; links by their documents.
        {Atlas::kCities, true, 14, false, 0, -1, true, 5},
        {Atlas::kCountries, true, 14, false, 0, -1, false, 2},
        {Atlas::kDivisions, true, 14, false, 1, -1, true, 5},
        {Atlas::kRelief, true, 14, false, 1, -1, true, 1},
        {Atlas::kRelief, true, 14, false, 2, -1, true, 5},
        {Atlas::kFactSheet, true, 14, false, 0, -1, true, 2},
        {Atlas::kEconomy, true, 14, false, 0, 3, true, 1},
        // Opened by a page command: countries in the place of cities, divisions and
        // activities disabled, relief checked on the frame its command selects.
        {Atlas::kCountries, true, 14, true, 0, -1, true, 5},
        {Atlas::kCities, true, 14, true, 0, -1, false, 2},
        {Atlas::kDivisions, true, 14, true, 1, -1, true, 2},
        {Atlas::kActivities, true, 71, true, 1, -1, true, 2},
        // The world map so opened: countries checked on frame 0, relief on frame 1, the
        // map's own documents and its divisions hidden.
        {Atlas::kCountries, true, 71, true, 0, -1, true, 5},
        {Atlas::kCountries, true, 71, true, 1, -1, true, 1},
        {Atlas::kRelief, true, 71, true, 0, -1, true, 1},
        {Atlas::kRelief, true, 71, true, 1, -1, true, 5},
        {Atlas::kCities, true, 71, true, 0, -1, false, 2},
        {Atlas::kDivisions, true, 71, true, 0, -1, false, 2},
        {Atlas::kFactSheet, true, 71, true, 0, 12, false, 2},
        {Atlas::kRelief, true, 14, true, 2, -1, true, 5},
        {Atlas::kRelief, true, 14, true, 1, -1, true, 1},
        // Without a state nothing shows checked and relief is disabled.
        {Atlas::kCities, false, 14, false, -1, -1, true, 1},
        {Atlas::kRelief, false, 14, false, -1, -1, true, 2},
        {Atlas::kCountries, false, 14, false, -1, -1, false, 2},
    };
    for (const LookCase& c : looks) {
        const Atlas::ButtonLook look =
            Atlas::mapButtonLook(c.button, c.hasState, c.type, c.page, c.frame, c.linked);
        EXPECT_EQ(look.shown, c.shown) << c.button << " type " << c.type << " page " << c.page;
        EXPECT_EQ(look.status, c.status) << c.button << " type " << c.type << " page " << c.page;
    }
}

// On the sample's map, the layer buttons move the movie to their frame and keep it in the
// state; the zoom buttons step the map and the reset answers disabled at position 1;
// links the map lacks stay disabled and open nothing.
TEST_F(BottomDockTest, TheAtlasStripDrivesTheMapAndItsState)
{
    AppState* state = showMap(false);
    Atlas* strip = atlas();
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(strip->isShown());
    const int16_t type = app->getDocType(state->getDocNo());
    EXPECT_EQ(strip->commandStatus(Atlas::kCountries, nullptr), 2);
    EXPECT_FALSE(strip->fCountryButton->isShown());
    EXPECT_EQ(strip->commandStatus(Atlas::kCities, nullptr), 5);
    EXPECT_TRUE(strip->fCitiesButton->isShown());

    strip->doMenuCommand(Atlas::kRelief, nullptr);
    const int32_t relief = Atlas::layerFrame(Atlas::kRelief, type, false);
    EXPECT_EQ(state->fNumFrame, relief);
    EXPECT_EQ(map->fFrames, std::vector<int32_t>{relief});
    EXPECT_EQ(strip->commandStatus(Atlas::kRelief, nullptr), 5);
    EXPECT_EQ(strip->commandStatus(Atlas::kCities, nullptr), relief == 0 ? 5 : 1);

    // Zoom: position 1 is the widest; the reset is disabled there.
    EXPECT_EQ(strip->commandStatus(Atlas::kZoomOut, nullptr), 2);
    EXPECT_EQ(strip->commandStatus(Atlas::kZoomIn, nullptr), 1);
    EXPECT_EQ(strip->commandStatus(Atlas::kZoomReset, nullptr), 2);
    strip->doMenuCommand(Atlas::kZoomIn, nullptr);
    strip->doMenuCommand(Atlas::kZoomIn, nullptr);
    EXPECT_EQ(map->fZoom, 3);
    EXPECT_EQ(strip->commandStatus(Atlas::kZoomOut, nullptr), 1);
    EXPECT_EQ(strip->commandStatus(Atlas::kZoomReset, nullptr), 1);
    strip->doMenuCommand(Atlas::kZoomReset, nullptr);
    EXPECT_EQ(map->fZoom, 1);

    // The sample's map links to no fact sheet, economy or flag.
    ADocRecord record;
    frame()->getCurrentDocRecord(record);
    for (int16_t link : {Atlas::kFactSheet, Atlas::kEconomy, Atlas::kFlag}) {
        EXPECT_EQ(strip->commandStatus(link, nullptr), 2) << link;
        strip->doMenuCommand(link, nullptr);
    }
    EXPECT_EQ(record.fRef1, -1);
    EXPECT_EQ(frame()->getAppState(), state);

    // A page command's map shows countries in the place of cities.
    showMap(true);
    EXPECT_EQ(strip->commandStatus(Atlas::kCountries, nullptr), 5);
    EXPECT_TRUE(strip->fCountryButton->isShown());
    EXPECT_EQ(strip->commandStatus(Atlas::kCities, nullptr), 2);
    EXPECT_FALSE(strip->fCitiesButton->isShown());
    EXPECT_EQ(strip->commandStatus(Atlas::kDivisions, nullptr), 2);
    snapshot("bottom_atlas");

    // Without a map pane the layers change nothing and the zoom buttons are disabled.
    dock()->fFlashPane = nullptr;
    const int16_t before = frame()->getAppState()->fNumFrame;
    strip->doMenuCommand(Atlas::kDivisions, nullptr);
    EXPECT_EQ(frame()->getAppState()->fNumFrame, before);
    EXPECT_EQ(strip->commandStatus(Atlas::kZoomIn, nullptr), 2);
    EXPECT_EQ(strip->commandStatus(Atlas::kZoomReset, nullptr), 1);
}

// The hit buttons follow the article's hits; the highlight button flips the article's
// highlighting and keeps it in the document state; without hits the group hides. The
// railway article is longer than any screen, and its hits of "vapeur" run to its end, so
// that some lie below the view whatever the window's size.
TEST_F(BottomDockTest, TheArticleStripStepsThroughHitsAndSwitchesTheirHighlight)
{
    constexpr int32_t kRailwayArticle = 50;
    AppState* state = showArticle(kRailwayArticle, {"vapeur"});
    DockBottomJqcfPane* strip = article();
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(strip->isShown());
    ASSERT_TRUE(articlePane()->hasHits());
    EXPECT_TRUE(strip->hasHits());
    EXPECT_EQ(strip->commandStatus(DockBottomJqcfPane::kHighlight, nullptr), 5);
    EXPECT_TRUE(strip->fHitGroup->isShown());
    EXPECT_EQ(strip->commandStatus(DockBottomJqcfPane::kPreviousHit, nullptr), 2);
    EXPECT_EQ(strip->commandStatus(DockBottomJqcfPane::kNextHit, nullptr), 1);
    snapshot("bottom_article_hits");

    // The steps go from the selection: the first selects the first hit, which has none before.
    strip->doMenuCommand(DockBottomJqcfPane::kNextHit, nullptr);
    EXPECT_FALSE(articlePane()->hasPreviousHit());
    strip->doMenuCommand(DockBottomJqcfPane::kNextHit, nullptr);
    EXPECT_EQ(strip->commandStatus(DockBottomJqcfPane::kPreviousHit, nullptr), 1);
    EXPECT_TRUE(articlePane()->hasPreviousHit());
    strip->doMenuCommand(DockBottomJqcfPane::kPreviousHit, nullptr);
    EXPECT_FALSE(articlePane()->hasPreviousHit());

    // Twice: off, then on again, each kept under key 7 of the document state.
    const int16_t lit = articlePane()->textObject()->fLayoutValues[0];
    for (int16_t expected : {1, 0}) {
        strip->doMenuCommand(DockBottomJqcfPane::kHighlight, nullptr);
        EXPECT_EQ(strip->fHighlightOff, expected);
        EXPECT_EQ(state->fDocState->getUserInfo(DockBottomJqcfPane::kHighlightOffKey, -1), expected);
        EXPECT_EQ(articlePane()->textObject()->fLayoutValues[0], expected ? -1 : lit);
        EXPECT_EQ(strip->commandStatus(DockBottomJqcfPane::kHighlight, nullptr), expected ? 1 : 5);
    }

    showArticle(kArticle, {"introuvable"});
    EXPECT_EQ(strip->commandStatus(DockBottomJqcfPane::kHighlight, nullptr), 2);
    EXPECT_FALSE(strip->fHitGroup->isShown());
    EXPECT_EQ(strip->commandStatus(DockBottomJqcfPane::kNextHit, nullptr), 2);
}

// The highlight button shows the highlighting of the document on screen: switched off in
// one article, it is on again in the next one shown, where one press switches it off, and
// off again in the first when the history brings it back, where one press switches it on.
TEST_F(BottomDockTest, TheHighlightButtonFollowsTheDocumentOnScreen)
{
    constexpr int32_t kRailwayArticle = 50;
    AppState* first = showArticle(kRailwayArticle, {"vapeur"});
    DockBottomJqcfPane* strip = article();
    ASSERT_NE(strip, nullptr);
    const int16_t lit = articlePane()->textObject()->fLayoutValues[0];
    ASSERT_NE(lit, -1);
    strip->doMenuCommand(DockBottomJqcfPane::kHighlight, nullptr);
    ASSERT_EQ(articlePane()->textObject()->fLayoutValues[0], -1);

    const struct
    {
        bool back;          // the first article again, else a new state
        int16_t shown;      // the button's state as the document shows
        int16_t afterPress; // the highlighting after one press: -1 hidden
    } steps[] = {{false, 5, -1}, {true, 1, lit}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.back);
        if (step.back) {
            frame()->goBack(1);
            drain();
            ASSERT_EQ(frame()->getAppState(), first);
        } else {
            showArticle(kRailwayArticle, {"vapeur"});
        }
        EXPECT_EQ(articlePane()->textObject()->fLayoutValues[0], step.shown == 5 ? lit : -1);
        EXPECT_EQ(strip->commandStatus(DockBottomJqcfPane::kHighlight, nullptr), step.shown);
        strip->doMenuCommand(DockBottomJqcfPane::kHighlight, nullptr);
        EXPECT_EQ(articlePane()->textObject()->fLayoutValues[0], step.afterPress);
        EXPECT_EQ(frame()->getAppState()->fDocState->getUserInfo(DockBottomJqcfPane::kHighlightOffKey, -1),
                  step.afterPress == -1 ? 1 : 0);
    }
}

// In a frame of 800 x 600 beside the right dock the centre is at its narrowest: every
// button of the article strip still shows whole, none cut off by the group that holds it.
TEST_F(BottomDockTest, TheArticleStripsButtonsShowWholeInASmallFrame)
{
    HWND window = frame()->findNativeHwnd();
    ShowWindow(window, SW_RESTORE);
    MoveWindow(window, 0, 0, 800, 600, TRUE);
    drain();
    vqtest::runUntilIdle();
    constexpr int32_t kRailwayArticle = 50;
    AppState* state = push(kScreenModeRech, 0, 2, true, kRailwayArticle);
    state->setSearchState(savedSearch({"vapeur"}));
    frame()->showCurrentState();
    drain();
    DockBottomJqcfPane* strip = article();
    ASSERT_NE(strip, nullptr);
    ASSERT_TRUE(strip->fHitGroup->isShown());
    ASSERT_LT(strip->getGlobalBounds().right - strip->getGlobalBounds().left, 554)
        << "the strip is not narrow";
    for (int16_t id :
         {DockBottomJqcfPane::kPreviousHit, DockBottomJqcfPane::kHighlight, DockBottomJqcfPane::kNextHit,
          DockBottomJqcfPane::kSmallerFont, DockBottomJqcfPane::kLargerFont, DockBottomJqcfPane::kAddToFolder,
          DockBottomJqcfPane::kAddNote, DockBottomJqcfPane::kPrint, DockBottomJqcfPane::kFindInText}) {
        SCOPED_TRACE(id);
        auto* button = objectCast<ADisplayComponent>(strip->getItem(id));
        ASSERT_NE(button, nullptr);
        const ARect bounds = button->getGlobalBounds();
        for (AComponent* up = button->getParent(); up && up != strip; up = up->getParent()) {
            auto* holder = objectCast<ADisplayComponent>(up);
            if (!holder)
                continue;
            const ARect room = holder->getGlobalBounds();
            EXPECT_GE(bounds.left, room.left);
            EXPECT_LE(bounds.right, room.right);
        }
    }
}

// The text size steps down to its limit; the folder, note and find buttons follow the
// document on screen; the dictionary button opens the dictionary window.
TEST_F(BottomDockTest, TheArticleStripsOtherButtons)
{
    showArticle(kArticle);
    DockBottomJqcfPane* strip = article();
    ASSERT_NE(strip, nullptr);
    const int16_t step = articlePane()->fFontStep;
    EXPECT_EQ(strip->commandStatus(DockBottomJqcfPane::kSmallerFont, nullptr), 1);
    int presses = 0;
    while (strip->commandStatus(DockBottomJqcfPane::kSmallerFont, nullptr) == 1 && presses < 10) {
        strip->doMenuCommand(DockBottomJqcfPane::kSmallerFont, nullptr);
        ++presses;
    }
    EXPECT_EQ(presses, step + articlePane()->fFontStepMax);
    EXPECT_EQ(strip->commandStatus(DockBottomJqcfPane::kLargerFont, nullptr), 1);
    strip->doMenuCommand(DockBottomJqcfPane::kLargerFont, nullptr);
    EXPECT_EQ(articlePane()->fFontStep, -articlePane()->fFontStepMax + 1);

    EXPECT_EQ(strip->commandStatus(DockBottomJqcfPane::kAddToFolder, nullptr), 1);
    EXPECT_EQ(strip->commandStatus(DockBottomJqcfPane::kAddNote, nullptr),
              frame()->isDocumentShown() ? 1 : 2);
    EXPECT_EQ(strip->commandStatus(DockBottomJqcfPane::kPrint, nullptr), frame()->isPrintable() ? 1 : 2);
    EXPECT_EQ(strip->commandStatus(DockBottomJqcfPane::kFindInText, nullptr), 1);

    ASSERT_EQ(frame()->fDictionaryWindow, nullptr);
    strip->doMenuCommand(kDictionary, nullptr);
    drain();
    EXPECT_NE(frame()->fDictionaryWindow, nullptr);
}

// Each strip's dictionary button stands at its place from the strip's right edge and from
// its top, down to the strip's bottom: the online page's, three pixels lower than the others,
// went three pixels past the strip, which cut its picture's foot.
TEST_F(BottomDockTest, EveryStripsDictionaryButtonStandsWholeAtItsPlace)
{
    struct Case
    {
        int16_t kind;
        VQPane* DockLCRPane::*slot;
        int fromRightLeft, fromRightRight, top;
    };
    const Case cases[] = {
        {DockBottomJqcfPane::kDisplayKind, &DockLCRPane::fDockBottomJqcfPane, 89, 4, 0},
        {DockBottomHtmlPane::kDisplayKind, &DockLCRPane::fDockBottomHtmlPane, 89, 11, 0},
        {DockBottomFlashPane::kDisplayKind, &DockLCRPane::fDockBottomFlashPane, 89, 11, 0},
        {DockBottomChronoPane::kDisplayKind, &DockLCRPane::fDockBottomChronoPane, 89, 11, 0},
        {DockBottomHtmlNetPane::kDisplayKind, &DockLCRPane::fDockBottomHtmlNetPane, 81, 54, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        push(kScreenModeRech, c.kind, 2, true);
        VQPane* strip = dock()->*c.slot;
        ASSERT_NE(strip, nullptr);
        ASSERT_TRUE(strip->isShown());
        auto* button = objectCast<ADisplayComponent>(strip->getItem(kDictionary));
        ASSERT_NE(button, nullptr);
        const ARect room = strip->getGlobalBounds();
        const ARect place = button->getGlobalBounds();
        EXPECT_EQ(place.left, room.right - c.fromRightLeft);
        EXPECT_EQ(place.right, room.right - c.fromRightRight);
        EXPECT_EQ(place.top, room.top + c.top);
        EXPECT_EQ(place.bottom, room.bottom);
        EXPECT_EQ(room.bottom - room.top, 30);
    }
}

// Each strip button's tooltip is its entry of the panes' tooltip list, shown over the whole
// button wherever the pointer rests on it.
TEST_F(BottomDockTest, TheButtonsTooltipsCoverTheirButtons)
{
    showArticle(kArticle);
    struct Case
    {
        VQPane* strip;
        int16_t item;
        const char* help;
    };
    const Case cases[] = {
        {atlas(), 3146,
         " r\xE9tr\xE9"
         "cir l'image"},
        {atlas(), 3147, " agrandir l'image"},
        {chrono(), 3709, "Afficher / Masquer le contexte historique"},
        {chrono(), 2605, " masquer le contexte historique"},
        {article(), 3122,
         " occurrence pr\xE9"
         "c\xE9"
         "dente"},
        {article(), 3123, " activer / d\xE9sactiver la surbrillance"},
        {article(), 3124, " occurrence suivante"},
        {article(), 3127,
         " r\xE9"
         "duire la taille de la police"},
        {article(), 3129, " agrandir la taille de la police"},
        {article(), 1048, " ajouter \xE0 un dossier"},
        {article(), 3125, " ajouter une note"},
        {article(), 3126, " imprimer"},
        {article(), 3130, "Rechercher dans le texte"},
        {article(), 2606, " voir le contexte historique"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.strip, nullptr);
        auto* button = objectCast<AClusterItem>(c.strip->getItem(c.item));
        ASSERT_NE(button, nullptr) << c.item;
        EXPECT_STREQ(button->getHelp().text(), c.help) << c.item;
        ASSERT_NE(button->getCluster(), nullptr) << c.item;
        const ARect bounds = button->getLocalBounds();
        const APoint corner(static_cast<int16_t>(bounds.left + 2), static_cast<int16_t>(bounds.top + 2));
        const AHelpInfo info = button->getCluster()->getItemHelpInfo(corner, button);
        EXPECT_STREQ(info.fText.text(), c.help) << c.item;
        EXPECT_EQ(info.fArea, bounds) << c.item;
    }
}

// The chronology context: shown for a dated article outside the chronology search form;
// entering it pushes a chronology state and marks the article's temporary; the chronology
// strip leads back to the article with the same date.
TEST_F(BottomDockTest, TheChronologyContextIsEnteredAndLeftFromTheStrips)
{
    const int16_t type = app->getDocType(kDatedArticle);
    ASSERT_TRUE(type == 1 || type == 23) << type;
    showArticle(kDatedArticle, {}, DockBottomChronoPane::kChronoSearchMode);
    DockBottomJqcfPane* strip = article();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->commandStatus(DockBottomJqcfPane::kShowContext, nullptr), 2);
    EXPECT_FALSE(strip->fChronoButton->isShown());

    const AppState* articleState = showArticle(kDatedArticle);
    EXPECT_EQ(strip->commandStatus(DockBottomJqcfPane::kShowContext, nullptr), 1);
    EXPECT_TRUE(strip->fChronoButton->isShown());
    strip->doMenuCommand(DockBottomJqcfPane::kShowContext, nullptr);
    drain();
    AppState* chronoState = frame()->getAppState();
    ASSERT_NE(chronoState, articleState);
    ASSERT_NE(chronoState->fDocState, nullptr);
    EXPECT_EQ(chronoState->fDocState->fDocType, DockBottomChronoPane::kDisplayKind);
    EXPECT_EQ(chronoState->getDocNo(), kDatedArticle);
    // The article's state was temporary: the history goes back past it, to the article
    // shown in the chronology search form.
    ASSERT_NE(chronoState->getPrevState(), nullptr);
    EXPECT_EQ(chronoState->getPrevState()->fLeftState->fMode, DockBottomChronoPane::kChronoSearchMode);

    DockBottomChronoPane* back = chrono();
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isShown());
    EXPECT_FALSE(strip->isShown());
    EXPECT_EQ(back->commandStatus(DockBottomChronoPane::kLeaveContext, nullptr), 1);
    EXPECT_TRUE(back->fLeaveContextButton->isShown());
    snapshot("bottom_chrono_context");
    const int32_t date = chronoState->fDocState->fDate;
    back->doMenuCommand(DockBottomChronoPane::kLeaveContext, nullptr);
    drain();
    AppState* again = frame()->getAppState();
    ASSERT_NE(again, chronoState);
    EXPECT_EQ(again->getDocNo(), kDatedArticle);
    EXPECT_EQ(again->fDocState->fDocType, 0);
    EXPECT_EQ(again->fDocState->fDate, date);
    ASSERT_NE(again->getPrevState(), nullptr);
    EXPECT_EQ(again->getPrevState()->fLeftState->fMode, DockBottomChronoPane::kChronoSearchMode);
    EXPECT_TRUE(strip->isShown());

    // An article without a date has no context to go to.
    ASSERT_EQ(app->getDocType(kArticle), 0);
    showArticle(kArticle);
    EXPECT_EQ(strip->commandStatus(DockBottomJqcfPane::kShowContext, nullptr), 2);
    EXPECT_FALSE(strip->fChronoButton->isShown());
}

// On the chronology screen the strip's arrows scroll the timeline, the context button
// answers the chronology pane's status, and the way back hides in the search form.
TEST_F(BottomDockTest, TheChronologyStripStepsTheTimeline)
{
    frame()->doToolCommand(1, 5);
    drain();
    auto* pane = objectCast<ChronoPane>(dock()->fChronoPane);
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->isActive());
    DockBottomChronoPane* strip = chrono();
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->isShown());
    for (int16_t arrow : {DockBottomChronoPane::kBack, DockBottomChronoPane::kForward})
        EXPECT_EQ(strip->commandStatus(arrow, nullptr), 1);
    EXPECT_EQ(strip->commandStatus(DockBottomChronoPane::kHistoricalContext, nullptr),
              pane->contextButtonStatus(nullptr));
    EXPECT_EQ(strip->commandStatus(DockBottomChronoPane::kLeaveContext, nullptr), 2);

    const int32_t start = pane->fViewScroller->getPosition().h;
    strip->doMenuCommand(DockBottomChronoPane::kForward, nullptr);
    drain();
    const int32_t on = pane->fViewScroller->getPosition().h;
    EXPECT_GT(on, start);
    strip->doMenuCommand(DockBottomChronoPane::kBack, nullptr);
    drain();
    EXPECT_EQ(pane->fViewScroller->getPosition().h, start);

    // Elsewhere the arrows are disabled and scroll nothing.
    showArticle(kArticle);
    EXPECT_FALSE(pane->isActive());
    EXPECT_EQ(strip->commandStatus(DockBottomChronoPane::kBack, nullptr), 2);
    EXPECT_EQ(strip->commandStatus(DockBottomChronoPane::kHistoricalContext, nullptr), 1);
}

// Held, the arrows step the timeline once the first delay of 20 ms is over and every 20 ms
// from then on; the press that repeated adds no step when it is let go.
TEST_F(BottomDockTest, AHeldChronologyArrowKeepsStepping)
{
    frame()->doToolCommand(1, 5);
    drain();
    auto* pane = objectCast<ChronoPane>(dock()->fChronoPane);
    ASSERT_NE(pane, nullptr);
    DockBottomChronoPane* strip = chrono();
    ASSERT_NE(strip, nullptr);
    const auto position = [&] { return pane->fViewScroller->getPosition().h; };
    const int32_t start = position();
    strip->doMenuCommand(DockBottomChronoPane::kForward, nullptr);
    drain();
    const int32_t step = position() - start;
    ASSERT_GT(step, 0);
    strip->doMenuCommand(DockBottomChronoPane::kBack, nullptr);
    drain();
    ASSERT_EQ(position(), start);

    const struct
    {
        int16_t arrow;
        int32_t sign;
    } arrows[] = {{DockBottomChronoPane::kForward, 1}, {DockBottomChronoPane::kBack, -1}};
    for (const auto& a : arrows) {
        SCOPED_TRACE(a.arrow);
        auto* button = objectCast<ADisplayComponent>(strip->getItem(a.arrow));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isShown());
        const ARect b = button->getLocalBounds();
        const POINT p = panestest::onScreen(button, APoint((b.left + b.right) / 2, (b.top + b.bottom) / 2));
        vqtest::advanceClock(2000);
        vqtest::moveMouse(p.x, p.y);
        const uint32_t pressed = GetTickCount();
        vqtest::mouseDown();
        drain();
        // The test clock moves on a millisecond at a time (the loop may jump it to a timer
        // that is due); each step is taken at the time it came.
        int32_t last = position();
        const int32_t from = last;
        std::vector<uint32_t> steps;
        while (steps.size() < 3 && GetTickCount() - pressed < 1000) {
            vqtest::advanceClock(1);
            drain();
            if (position() != last) {
                EXPECT_EQ(position() - last, a.sign * step);
                steps.push_back(GetTickCount() - pressed);
                last = position();
            }
        }
        ASSERT_EQ(steps.size(), 3u);
        EXPECT_GE(steps[0], 20u) << "no step before the first delay";
        EXPECT_EQ(steps[1] - steps[0], 20u);
        EXPECT_EQ(steps[2] - steps[1], 20u);
        vqtest::mouseUp();
        drain();
        EXPECT_EQ(position(), from + a.sign * 3 * step) << "a held press ends without a click";
    }
}

} // namespace
