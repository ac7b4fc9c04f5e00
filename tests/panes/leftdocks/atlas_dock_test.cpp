// The atlas room's left dock on the sample, inside the main frame: the world map's page
// opens it on the tab of every place; typing in the field moves the list; a chosen place
// shows its map at the place, in the same state when the map is on screen, in a new one
// otherwise, or opens a picture in a media window; the tab of the shown map lists that
// map's places and follows the map; back restores the field and the place; the small map
// writes and loads its preview page and obeys a zone's notification of its own page only.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/records/appdataVQ_fs.h"
#include "app/frame/appclass.h"
#include "app/lists/sfeeders.h"
#include "base/errors/pathlog.h"
#include "base/strings/bstrutil.h"
#include "browser/jqMozillaView.h"
#include "document/docbase/jqdocbase.h"
#include "document/views/glist.h"
#include "framework/commands/fcommand.h"
#include "framework/controls/fcontrol.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/html/VQHtmlFlashPane.h"
#include "panes/html/html_support.h"
#include "panes/leftdocks/AtlasPrec.h"
#include "panes/leftdocks/DockLeftAtlasAllMap.h"
#include "panes/leftdocks/DockLeftAtlasCurrentMap.h"
#include "panes/leftdocks/DockLeftAtlasPane.h"
#include "panes/panes_support.h"
#include "panes/recording_map_support.h"
#include "panes/rows/LR_Atlas.h"
#include "panes/rows/LR_AtlasAllMap.h"
#include "panes/rows/LR_AtlasCurrentMap.h"
#include "platform/browser/browser_scheme.h"
#include "platform/kernel/paths.h"
#include "platform/testing/testing.h"
#include "support/command_output.h"
#include "support/locales.h"
#include "support/tempdir.h"

namespace {

using htmltest::BrowserPaneTest;

// The sample's places, in the order of the list, and the rows of the maps' places.
enum Place { kAfrique, kAlexandrie, kEurope, kLeCaire, kVesuve, kLouxor, kNaples, kRome, kVenise, kPlaces };

class AtlasDock : public BrowserPaneTest
{
protected:
    void SetUp() override
    {
        BrowserPaneTest::SetUp();
        ASSERT_TRUE(start());
        mapPane = dock()->fFlashPane;
        world = AFSEntry("sm=PLANISPHERE").fParam1;
        ASSERT_GT(world, 0);
        italy = world + 1;
        egypt = world + 2;
        picture = world + 3;
        openWorldMap();
        ASSERT_NE(pane(), nullptr);
    }
    void TearDown() override
    {
        if (dock())
            dock()->fFlashPane = mapPane;
        BrowserPaneTest::TearDown();
    }

    void openWorldMap()
    {
        AppState* state = app->openFSCommand(ALink("PLANISPHERE", "sm", "", "", ""), 3, -1);
        ASSERT_NE(state, nullptr);
        frame()->pushState(state, 1, 1);
        drain();
    }
    // A recording map pane in the central area, where the one that plays maps stands.
    void installMap()
    {
        if (!map)
            map = initObject(new RecordingMap(dock(), gFillFrame));
        dock()->fFlashPane = map;
    }

    DockLeftAtlasPane* pane() const
    {
        return objectCast<DockLeftAtlasPane>(
            dock()->findDescendantOfClass(DockLeftAtlasPane::staticClassInfo(), nullptr));
    }
    DockLeftAtlasAllMap* allTab() const { return objectCast<DockLeftAtlasAllMap>(pane()->getItem(2601)); }
    DockLeftAtlasCurrentMap* mapTab() const
    {
        return objectCast<DockLeftAtlasCurrentMap>(pane()->getItem(2602));
    }
    LR_AtlasAllMap* all() const { return objectCast<LR_AtlasAllMap>(allTab()->getItem(2711)); }
    LR_AtlasCurrentMap* shown() const { return objectCast<LR_AtlasCurrentMap>(mapTab()->getItem(2721)); }
    AtlasPrec* preview() const { return pane()->fAtlasPrec; }
    AppState* current() const { return frame()->getAppState(); }
    ALeftPaneState* left() const { return current()->fLeftState; }

    // A click on a row of a list, which its view sends to the pane as its command.
    void choose(ListPane* list, int32_t row)
    {
        auto* lines = dynamic_cast<ALineList*>(list->renderer());
        ASSERT_NE(lines, nullptr);
        const ARect box = lines->itemRect(row);
        lines->mouseClicked(APoint(box.left + 12, box.top + (box.bottom - box.top) / 2), 1);
        ASSERT_EQ(lines->hitKind(), 3) << "row " << row << " is a link";
        drain();
    }
    void pressTab(int16_t index)
    {
        AActionEvent event(nullptr, 0, DockLeftAtlasPane::kAllMapsTab, index, 0, 0, 0);
        pane()->doMenuCommand(DockLeftAtlasPane::kTabCommand, &event);
        drain();
    }
    int16_t tabStatus(int16_t index)
    {
        AActionEvent event(nullptr, 0, DockLeftAtlasPane::kAllMapsTab, index, 0, 0, 0);
        return pane()->commandStatus(DockLeftAtlasPane::kTabCommand, &event);
    }
    static std::vector<std::string> rowTexts(ListPane* list)
    {
        std::vector<std::string> out;
        for (int32_t row = 0; list->fFeeder && row < list->fFeeder->count(); ++row) {
            AString line;
            list->fFeeder->getLineText(line, row, 0);
            out.push_back(line.text());
        }
        return out;
    }
    int32_t historyLength() const
    {
        int32_t n = 0;
        for (AppState* s = current(); s; s = s->getPrevState())
            ++n;
        return n;
    }
    std::string text(int16_t key) const { return current()->getUserText(key).text(); }

    int32_t world = -1, italy = -1, egypt = -1, picture = -1;
    RecordingMap* map = nullptr;
    VQPane* mapPane = nullptr; // the frame's own, put back after each test
};

TEST_F(AtlasDock, WorldMapOpensTheTabOfEveryPlace)
{
    EXPECT_EQ(current()->getScreenMode(), kScreenModeSalle);
    EXPECT_EQ(current()->fSalle, 5);
    EXPECT_EQ(left()->fSalleType, 'P');
    EXPECT_EQ(current()->getDocNo(), world);
    EXPECT_TRUE(pane()->isShown());
    EXPECT_EQ(left()->getUserInfo(DockLeftAtlasPane::kTabInfo, 0), 1);
    EXPECT_EQ(left()->getUserInfo(DockLeftAtlasPane::kShownMap, -1), world)
        << "the map on screen is recorded";
    EXPECT_TRUE(allTab()->isShown());
    EXPECT_FALSE(mapTab()->isShown());
    EXPECT_TRUE(preview()->isShown());
    EXPECT_TRUE(preview()->fBrowserView->isObserving());

    // On the world map the tab of its places is hidden and off, and so is the world map's
    // button; the tab of every place is checked.
    EXPECT_EQ(tabStatus(0), 5);
    EXPECT_EQ(tabStatus(1), 2);
    EXPECT_FALSE(objectCast<AIconButton>(pane()->getItem(DockLeftAtlasPane::kShownMapTab))->isVisible());
    EXPECT_EQ(preview()->commandStatus(AtlasPrec::kWorldMapButton, nullptr), 2);

    // Every place of "TOPO", its name before the link, with an empty field and no choice.
    const std::vector<std::string> rows = rowTexts(all());
    ASSERT_EQ(rows.size(), size_t(kPlaces));
    EXPECT_NE(rows[kAfrique].find("Afrique"), std::string::npos) << rows[kAfrique];
    EXPECT_EQ(all()->rowLink(kRome).text(), "0:" + std::to_string(italy) + ":2:12.5:40");
    EXPECT_EQ(all()->rowLink(kVesuve).text(), "0:" + std::to_string(picture) + ":0");
    EXPECT_STREQ(all()->fSearchField->getText().text(), "");
    EXPECT_EQ(all()->fSearchField->getMaxLength(), 128);
    EXPECT_LT(all()->renderer()->firstSelectedItem(), 0);
    snapshot("atlas_dock_world");
}

TEST_F(AtlasDock, TypingMovesTheListToThePlace)
{
    all()->fSearchField->becomeTarget(true);
    vqtest::typeText("lou");
    drain();
    ASSERT_STREQ(all()->fSearchField->getText().text(), "lou");
    EXPECT_EQ(all()->renderer()->firstSelectedItem(), kLouxor);
    vqtest::typeText("\b\b\bna");
    drain();
    EXPECT_EQ(all()->renderer()->firstSelectedItem(), kNaples);
    snapshot("atlas_dock_typed");

    // The field's action stops at the list; focus selects the whole field.
    EXPECT_EQ(all()->doMenuCommand(LR_Atlas::kSearchField, nullptr), gNoChangeCommand);
    all()->fSearchField->setSelection(1, 1);
    AChangeSet change;
    change[LR_Atlas::kTargetChange] = nullptr;
    all()->update(all()->fSearchField, change);
    EXPECT_EQ(all()->fSearchField->getSelection(), std::make_pair(0, 2));
    // A change of another kind (typing) leaves the selection.
    all()->fSearchField->setSelection(1, 1);
    AChangeSet typing;
    typing[2] = nullptr;
    all()->update(all()->fSearchField, typing);
    EXPECT_EQ(all()->fSearchField->getSelection(), std::make_pair(1, 1));
    // Pasted text stops before a copyright sign and keeps to the field's length.
    for (const auto& [pasted, kept] :
         std::vector<std::pair<std::string, std::string>>{{"Rome\xA9 2001", "Rome"},
                                                          {"Le\tCaire", "Le Caire"},
                                                          {std::string(200, 'x'), std::string(128, 'x')}}) {
        all()->fSearchField->setText(AString(""));
        panestest::pasteInto(all()->fSearchField, pasted);
        EXPECT_EQ(all()->fSearchField->getText().text(), kept);
    }
    // The state keeps the field's text, an empty one too.
    for (const char* typed : {"Venise", ""}) {
        all()->fSearchField->setText(AString(typed));
        all()->saveState(left());
        EXPECT_STREQ(left()->getUserText(1054).text(), typed);
    }
}

// Each place of the list of every place, chosen on a map, as the map pane sees it.
TEST_F(AtlasDock, PlacesOfEveryMapMoveOrOpenTheirMap)
{
    installMap();
    // Another map: a new state of the map at the place's frame, and its size; the place's
    // coordinates when it has both.
    const int32_t steps = historyLength();
    choose(all(), kRome);
    EXPECT_EQ(historyLength(), steps + 1);
    EXPECT_EQ(current()->getDocNo(), italy);
    EXPECT_EQ(current()->fNbFrame, 3);
    EXPECT_EQ(current()->fNumFrame, 2);
    EXPECT_EQ(current()->getScreenMode(), kScreenModeSalle);
    EXPECT_EQ(current()->fSalle, 5);
    EXPECT_EQ(current()->getUserInfo(26), 300);
    EXPECT_EQ(current()->getUserInfo(27), 400);
    EXPECT_EQ(text(28), "12.500000");
    EXPECT_EQ(text(29), "40.000000");
    EXPECT_EQ(left()->getUserInfo(DockLeftAtlasPane::kShownMap, -1), italy) << "the new map is recorded";
    EXPECT_EQ(tabStatus(1), 1) << "a map other than the world's offers its places";
    EXPECT_EQ(preview()->commandStatus(AtlasPrec::kWorldMapButton, nullptr), 1);

    // The map on screen: the same state moves, the map goes to the frame and is placed.
    struct Case
    {
        Place place;
        int32_t frame;
        const char* x;
        const char* y;
        bool shownAgain;
    };
    const Case cases[] = {
        {kVenise, 3, "-1", "-1", false},            // no coordinates
        {kRome, 2, "12.500000", "40.000000", true}, // both coordinates
        {kNaples, 2, "-1", "-1", false},            // a coordinate of 0 counts as none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place);
        map->fFrames.clear();
        map->fScaled.clear();
        map->fShown.clear();
        choose(all(), c.place);
        EXPECT_EQ(historyLength(), steps + 1) << "no new state";
        EXPECT_EQ(current()->fNumFrame, c.frame);
        EXPECT_EQ(current()->fNbFrame, 3);
        EXPECT_EQ(map->fFrames, std::vector<int32_t>{c.frame});
        ASSERT_EQ(map->fScaled.size(), 1u);
        EXPECT_EQ(map->fScaled[0].x, c.x);
        EXPECT_EQ(map->fScaled[0].y, c.y);
        EXPECT_EQ(map->fScaled[0].width, 300);
        EXPECT_EQ(map->fShown, c.shownAgain ? std::vector<int32_t>{italy} : std::vector<int32_t>{});
    }

    // A place that is a picture opens it in a media window; the state stays.
    const int32_t windows = app->fMediaWindows.count();
    choose(all(), kVesuve);
    EXPECT_EQ(app->fMediaWindows.count(), windows + 1);
    EXPECT_EQ(current()->getDocNo(), italy);
    EXPECT_EQ(historyLength(), steps + 1);
    snapshot("atlas_dock_italy");
}

// A place's coordinates read from its link and written into the state in the user's locale:
// a decimal comma neither cuts Rome's "12.5" nor writes "12,500000", which a state saved in
// one locale and read in another would misread.
TEST_F(AtlasDock, APlacesCoordinatesAreTheSameInEveryLocale)
{
    installMap();
    // The map of Italy shown first: each choice then moves its state.
    choose(all(), kVenise);
    for (const std::string& locale : vqtest::installedLocales()) {
        SCOPED_TRACE(locale);
        const vqtest::ScopedLocale scope(locale);
        map->fScaled.clear();
        choose(all(), kRome);
        EXPECT_EQ(text(28), "12.500000");
        EXPECT_EQ(text(29), "40.000000");
        ASSERT_EQ(map->fScaled.size(), 1u);
        EXPECT_EQ(map->fScaled[0].x, "12.500000");
    }
}

// A damaged row's coordinate of more digits than a short text holds: cut, it named a place
// of other digits (1e80 became a number of 63), which the map's pane then showed.
TEST(AtlasPlace, ACoordinateOfManyDigitsReachesTheStateWhole)
{
    for (const double value : {1e80, -1.7e308, 123456.5}) {
        SCOPED_TRACE(value);
        char link[400];
        std::snprintf(link, sizeof link, "x:7:1:%.17g:%.17g", value, -value);
        const LR_Atlas::Place place = LR_Atlas::readPlace(link);
        AppState state(1, 2, new ADocState(0), nullptr, nullptr, nullptr, -1);
        LR_Atlas::writePlace(&state, place, true);
        EXPECT_EQ(atofC(state.getUserText(28).text()), place.x);
        EXPECT_EQ(atofC(state.getUserText(29).text()), place.y);
    }
}

TEST_F(AtlasDock, WithoutAMapPaneANewStateHasNoCoordinates)
{
    dock()->fFlashPane = nullptr;
    choose(all(), kLeCaire);
    EXPECT_EQ(current()->getDocNo(), egypt);
    EXPECT_EQ(current()->fNumFrame, 2);
    EXPECT_EQ(current()->getUserInfo(26), 400);
    EXPECT_EQ(text(28), "");
    EXPECT_EQ(text(29), "");
}

TEST_F(AtlasDock, TabOfTheShownMapListsItsPlacesAndFollowsTheMap)
{
    installMap();
    choose(all(), kVenise);
    ASSERT_EQ(current()->getDocNo(), italy);
    pressTab(1);
    EXPECT_EQ(left()->getUserInfo(DockLeftAtlasPane::kTabInfo, 0), 2);
    EXPECT_EQ(pane()->fTab, 1);
    EXPECT_FALSE(allTab()->isShown());
    EXPECT_TRUE(mapTab()->isShown());
    EXPECT_EQ(tabStatus(1), 5);
    pressTab(1);
    EXPECT_EQ(left()->getUserInfo(DockLeftAtlasPane::kTabInfo, 0), 2) << "the current tab changes nothing";

    // Italy's places, in the list's order.
    auto links = [&] {
        std::vector<std::string> out;
        for (int32_t row = 0; shown()->fFeeder && row < shown()->fFeeder->count(); ++row)
            out.push_back(shown()->rowLink(row).text());
        return out;
    };
    const std::string i = std::to_string(italy);
    EXPECT_EQ(links(), (std::vector<std::string>{"0:" + std::to_string(picture) + ":0", "0:" + i + ":2:0:150",
                                                 "0:" + i + ":2:12.5:40", "0:" + i + ":3"}));
    snapshot("atlas_dock_shown_map");

    // A place moves the map on screen, its coordinates as they stand; a picture too.
    const int32_t steps = historyLength();
    struct Case
    {
        int32_t row;
        int32_t frame;
        const char* x;
        const char* y;
    };
    for (const Case& c : {Case{1, 2, "0.000000", "150.000000"}, Case{3, 3, "-1.000000", "-1.000000"},
                          Case{0, 0, "-1.000000", "-1.000000"}}) {
        map->fScaled.clear();
        map->fShown.clear();
        map->fFrames.clear();
        choose(shown(), c.row);
        EXPECT_EQ(historyLength(), steps);
        EXPECT_EQ(current()->fNumFrame, c.frame);
        EXPECT_EQ(text(28), c.x);
        EXPECT_EQ(text(29), c.y);
        ASSERT_EQ(map->fScaled.size(), 1u);
        EXPECT_EQ(map->fShown, std::vector<int32_t>{italy});
        EXPECT_TRUE(map->fFrames.empty()) << "the movie is not sent to the frame";
    }

    // The map of Egypt, chosen in the other tab: the list follows it.
    pressTab(0);
    choose(all(), kLouxor);
    ASSERT_EQ(current()->getDocNo(), egypt);
    pressTab(1);
    const std::string e = std::to_string(egypt);
    EXPECT_EQ(links(),
              (std::vector<std::string>{"0:" + e + ":2", "0:" + e + ":2:230:140", "0:" + e + ":3:260:330"}));
}

TEST_F(AtlasDock, BackRestoresTheFieldAndThePlace)
{
    installMap();
    all()->fSearchField->becomeTarget(true);
    vqtest::typeText("rom");
    drain();
    choose(all(), kRome);
    ASSERT_EQ(current()->getDocNo(), italy);
    EXPECT_STREQ(all()->fSearchField->getText().text(), "rom") << "a copied left state keeps the field";
    choose(all(), kLeCaire);
    ASSERT_EQ(current()->getDocNo(), egypt);
    all()->fSearchField->setText(AString("autre"));
    frame()->goBack(1);
    drain();
    ASSERT_EQ(current()->getDocNo(), italy);
    EXPECT_STREQ(all()->fSearchField->getText().text(), "rom");
    EXPECT_EQ(all()->fSelection, kRome) << "the place that led to that state, saved with it";
    EXPECT_EQ(left()->getUserInfo(DockLeftAtlasPane::kShownMap, -1), italy) << "the recorded map stays";
    snapshot("atlas_dock_back");

    // A new atlas state starts over: an empty field and no choice.
    openWorldMap();
    EXPECT_STREQ(all()->fSearchField->getText().text(), "");
    EXPECT_EQ(all()->fSelection, -2);
    EXPECT_LT(all()->renderer()->firstSelectedItem(), 0);
}

// The tab of the shown map: a map whose record lists no place shows no row; a state from
// the history gives the list its field's text and place under the tab's own keys, a new
// state empties the field and selects nothing.
TEST_F(AtlasDock, TheShownMapsTabListsNoRowForAMapWithoutPlacesAndReadsItsOwnKeys)
{
    installMap();
    choose(all(), kVenise);
    ASSERT_EQ(current()->getDocNo(), italy);
    pressTab(1);
    ASSERT_TRUE(mapTab()->isShown());
    ASSERT_EQ(shown()->fFeeder->count(), 4);

    // The map of France, entry 0 of the maps, lists no place.
    int32_t france = -1;
    for (int32_t doc = 0; doc < world && france < 0; ++doc) {
        const ADocRecord record = app->getDataManager()->getDocRecord(doc);
        if (record.fLetterBaseCD == LR_AtlasCurrentMap::kMapsDataSet && record.fNumber == 0)
            france = doc;
    }
    ASSERT_GE(france, 0);
    EXPECT_STREQ(shown()->loadMapRows(france).text(), "");
    left()->setUserInfo(DockLeftAtlasPane::kShownMap, france);
    shown()->refresh();
    EXPECT_EQ(shown()->fFeeder->count(), 0);
    left()->setUserInfo(DockLeftAtlasPane::kShownMap, italy);

    // The keys of the shown map's list, not those of the list of every place.
    left()->setUserText(1054, "autre");
    left()->setUserInfo(1053, 1);
    left()->setUserText(1064, "ro");
    left()->setUserInfo(1062, 0);
    left()->setUserInfo(1063, 2);
    left()->fHisto = 1;
    shown()->refresh();
    EXPECT_EQ(shown()->fFeeder->count(), 4);
    EXPECT_STREQ(shown()->fSearchField->getText().text(), "ro");
    EXPECT_EQ(shown()->fSelection, 2);
    EXPECT_EQ(shown()->renderer()->firstSelectedItem(), 2);
    left()->fHisto = 0;
    left()->fNew = 1;
    shown()->refresh();
    EXPECT_STREQ(shown()->fSearchField->getText().text(), "");
    EXPECT_EQ(shown()->fSelection, -2);
    EXPECT_LT(shown()->renderer()->firstSelectedItem(), 0);
    left()->fNew = 0;
}

TEST_F(AtlasDock, DockKeepsItsTabAndMapEntriesValid)
{
    // A left state that chose no valid tab opens on the first.
    for (int32_t stored : {0, 7, 2}) {
        left()->setUserInfo(DockLeftAtlasPane::kTabInfo, stored);
        pane()->setVisible(1);
        EXPECT_EQ(left()->getUserInfo(DockLeftAtlasPane::kTabInfo, 0), stored == 2 ? 2 : 1) << stored;
    }
    // The map on screen is recorded for a new state showing a map, also a negative number,
    // never for one from the history, a copy or an article.
    struct Case
    {
        int16_t histo, clone, docType;
        int32_t doc;
        int32_t recorded;
    };
    const Case cases[] = {
        {0, 0, 3, 42, 42}, {0, 0, 2, -1, -1}, {1, 0, 3, 42, 7}, {0, 1, 2, 42, 7}, {0, 0, 0, 42, 7}};
    for (const Case& c : cases) {
        left()->setUserInfo(DockLeftAtlasPane::kShownMap, 7);
        left()->fHisto = c.histo;
        left()->fClone = c.clone;
        current()->fDocState->fDocType = c.docType;
        const int32_t doc = current()->getDocNo();
        current()->setDocNo(c.doc);
        pane()->refresh();
        current()->setDocNo(doc);
        EXPECT_EQ(left()->getUserInfo(DockLeftAtlasPane::kShownMap, 0), c.recorded)
            << c.histo << c.clone << c.docType << " " << c.doc;
    }
    // The tab of the shown map stays hidden on the world map even when the state asks for it.
    left()->fHisto = 0;
    left()->fClone = 0;
    current()->fDocState->fDocType = 3;
    left()->setUserInfo(DockLeftAtlasPane::kTabInfo, 2);
    EXPECT_TRUE(allTab()->isActive() == false && mapTab()->isActive() == false);
    current()->setUserInfo(DockLeftAtlasPane::kWorldMap, 0);
    EXPECT_TRUE(mapTab()->isActive());
    // Outside the atlas room nothing of it is active.
    left()->fSalleType = 'X';
    EXPECT_FALSE(pane()->isActive());
    EXPECT_FALSE(preview()->isActive());
    EXPECT_FALSE(mapTab()->isActive());
}

// The small map: its page and movie, and the zones' notifications.
class AtlasPreview : public AtlasDock
{
protected:
    // The page's notification as the view hands it on, sent by that view.
    int16_t notify(const char* link, AMozillaView* sender)
    {
        AMozillaView* view = preview()->fBrowserView;
        // The recording engine reports a page's load when asked, as a real one does later.
        engineOf(view)->processPendingEvents();
        const APoint offset = view->getWindowOffset();
        const POINT p = vqtest::screenPoint(view->findNativeHwnd(), offset.h + 20, offset.v + 20);
        vqtest::moveMouse(p.x, p.y);
        drain();
        AMozillaObserveEvent event;
        event.fTopic = "JQTOPIC";
        event.fData = link;
        event.fSender = sender;
        event.fOrigin = "file://";
        const int16_t handled = view->fireEvent(&event);
        drain();
        return handled;
    }
    static std::string readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    static std::string linuxPath(const char* path)
    {
        std::string out;
        EXPECT_TRUE(VqLinuxPathOf(path, &out)) << path;
        return out;
    }
};

// The preview's data file gone since the start (or its rights taken away, or cut short), errors answered
// as the program answers them: it is named once, the preview writes no page, and the
// reader goes on; copied, the file layer's error ended the reader.
class UnreadablePreview : public AtlasDock, public ::testing::WithParamInterface<apptest::DataDamage>
{
protected:
    void SetUp() override
    {
        fProgramsWorld = true;
        AtlasDock::SetUp();
    }
};

TEST_P(UnreadablePreview, APreviewWhoseDataFileWillNotOpenOrIsCutShortIsNamedOnceAndShowsNothing)
{
    const int32_t map = left()->getUserInfo(DockLeftAtlasPane::kShownMap, 0);
    ASSERT_GE(map, 0);
    ASSERT_NE(preview()->fMoviePath.length(), 0u) << "the preview shown before";
    const std::string name =
        apptest::damageDataFile(apptest::docDataFile(app, map, AtlasPrec::kPreviewField), GetParam());
    vqtest::resetDisplayRecords();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        preview()->refresh();
        drain();
        EXPECT_EQ(preview()->fMoviePath.length(), 0u);
        EXPECT_EQ(preview()->fPagePath.length(), 0u);
    }
    EXPECT_EQ(apptest::boxesTellingUnavailable(name), 1u);
    EXPECT_NE(app->fFrame, nullptr);
}

INSTANTIATE_TEST_SUITE_P(DataFile, UnreadablePreview,
                         ::testing::Values(apptest::DataDamage::kGone, apptest::DataDamage::kCutShort),
                         apptest::dataDamageName);

TEST_F(AtlasPreview, PageAndMovieAreWrittenAndLoaded)
{
    const AString page = preview()->fPagePath, movie = preview()->fMoviePath;
    ASSERT_NE(page.length(), 0u);
    ASSERT_NE(movie.length(), 0u);
    const std::string moviePath = linuxPath(movie.text()), pagePath = linuxPath(page.text());
    EXPECT_EQ(moviePath.substr(moviePath.size() - 4), ".swf");
    // The movie is the world map's preview, a movie as its header says.
    const std::string bytes = readFile(moviePath);
    EXPECT_EQ(bytes.substr(0, 3), "FWS");
    ASSERT_GT(bytes.size(), 8u);
    uint32_t length = 0;
    for (int i = 7; i >= 4; --i)
        length = (length << 8) | static_cast<uint8_t>(bytes[size_t(i)]);
    EXPECT_EQ(length, bytes.size()) << "the header's length is the file's";
    // The page names the movie, rests on its first frame, and is HTML that a reader takes.
    const std::string html = readFile(pagePath);
    EXPECT_NE(html.find(moviePath.substr(moviePath.rfind('/') + 1)), std::string::npos);
    EXPECT_NE(html.find("stop()"), std::string::npos);
    const std::string lint = "xmllint --html --noout '" + pagePath + "' 2>&1";
    FILE* pipe = popen(lint.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string complaints;
    for (char buffer[256]; std::fgets(buffer, sizeof buffer, pipe);)
        complaints += buffer;
    EXPECT_EQ(pclose(pipe), 0) << complaints;
    const std::string pageName = pagePath.substr(pagePath.rfind('/') + 1);
    EXPECT_NE(std::string(preview()->fBrowserView->getUrl().text()).find(pageName), std::string::npos);

    // A refresh writes a new copy and page and hands the old ones to the path log.
    preview()->refresh();
    drain();
    EXPECT_NE(preview()->fMoviePath, movie);
    EXPECT_NE(preview()->fPagePath, page);
    ASSERT_NE(gTempFileLog, nullptr);
    const std::string log = readFile(linuxPath(gTempFileLog->fLogPath.text()));
    EXPECT_NE(log.find(movie.text()), std::string::npos);
    EXPECT_NE(log.find(page.text()), std::string::npos);
    // A negative map leaves the preview.
    const AString now = preview()->fPagePath;
    left()->setUserInfo(DockLeftAtlasPane::kShownMap, -1);
    preview()->refresh();
    EXPECT_EQ(preview()->fPagePath, now);
}

TEST_F(AtlasPreview, ZonesOfItsOwnPageOpenTheirDocuments)
{
    AMozillaView* view = preview()->fBrowserView;
    const int32_t steps = historyLength();
    // Zone 6 of the world map leads to the world map, which is on screen.
    EXPECT_EQ(notify("vq:atl?atl=6", view), 1);
    EXPECT_EQ(historyLength(), steps);
    // Other kinds, a link without a kind, and a zone the table does not have: nothing.
    for (const char* other : {"vq:fla?fla=1", "vq:web?web=1", "", "vq:atl?atl=99"}) {
        notify(other, view);
        EXPECT_EQ(historyLength(), steps) << other;
    }
    // The same zone's notification from another view (the central area's map view), or
    // from none, is refused.
    auto* maps = objectCast<VQFlashPane>(mapPane);
    ASSERT_NE(maps, nullptr);
    ASSERT_NE(maps->fFlashView, nullptr);
    for (AMozillaView* sender : {maps->fFlashView, static_cast<AMozillaView*>(nullptr)}) {
        EXPECT_EQ(notify("vq:atl?atl=1", sender), 0);
        EXPECT_EQ(historyLength(), steps);
    }
    // Zone 1 of the world map: Italy at frame 1, the world map having three frames a place.
    EXPECT_EQ(notify("vq:atl?atl=1", view), 1);
    EXPECT_EQ(historyLength(), steps + 1);
    EXPECT_EQ(current()->getDocNo(), italy);
    EXPECT_EQ(current()->fNumFrame, 1);
    EXPECT_EQ(current()->fNbFrame, 3);
    EXPECT_EQ(current()->getScreenMode(), kScreenModeSalle);
    EXPECT_EQ(left()->fSalleType, 'P') << "the left state is kept";
    EXPECT_EQ(left()->getUserInfo(DockLeftAtlasPane::kShownMap, -1), italy) << "the preview follows the map";
    // Zone 3 of Italy: the picture in a media window, the state stays.
    const int32_t windows = app->fMediaWindows.count();
    EXPECT_EQ(notify("vq:atl?atl=3", view), 1);
    EXPECT_EQ(app->fMediaWindows.count(), windows + 1);
    EXPECT_EQ(current()->getDocNo(), italy);
    snapshot("atlas_preview_italy");
}

TEST_F(AtlasPreview, AnotherPageOrAHiddenViewIsIgnored)
{
    AMozillaView* view = preview()->fBrowserView;
    const int32_t steps = historyLength();
    // The view shows a page other than the pane's: its notifications are refused.
    view->updateUrl("file:///tmp/autre.html");
    EXPECT_EQ(notify("vq:atl?atl=1", view), 0);
    EXPECT_EQ(historyLength(), steps);
    // Titles are taken and change nothing.
    AMozillaUpdateTitleEvent title;
    EXPECT_EQ(AAtlasPrecListener(preview()).handleEvent(view, &title), 1);
    // Hidden, the pane's view does not observe.
    preview()->setVisible(0);
    EXPECT_FALSE(view->isObserving());
    AMozillaObserveEvent event;
    event.fSender = view;
    event.fData = "vq:atl?atl=1";
    EXPECT_EQ(AAtlasPrecListener(preview()).handleEvent(view, &event), 0);
    EXPECT_EQ(historyLength(), steps);
}

TEST_F(AtlasPreview, WorldMapButtonAndZonesOfATwoFrameMap)
{
    installMap();
    choose(all(), kLeCaire);
    ASSERT_EQ(current()->getDocNo(), egypt);
    // Zone 5 of Egypt, a map of two frames a place: the world map at frame 1.
    EXPECT_EQ(notify("vq:atl?atl=5", preview()->fBrowserView), 1);
    EXPECT_EQ(current()->getDocNo(), world);
    EXPECT_EQ(current()->fNbFrame, 2);
    EXPECT_EQ(current()->fNumFrame, 1);
    frame()->goBack(1);
    drain();
    ASSERT_EQ(current()->getDocNo(), egypt);
    // The world map's button: the room's world map page.
    EXPECT_EQ(preview()->commandStatus(AtlasPrec::kWorldMapButton, nullptr), 1);
    EXPECT_EQ(preview()->doMenuCommand(AtlasPrec::kWorldMapButton, nullptr), gNoChangeCommand);
    drain();
    EXPECT_EQ(current()->getDocNo(), world);
    EXPECT_EQ(current()->getUserInfo(DockLeftAtlasPane::kWorldMap), 1);
    EXPECT_EQ(preview()->commandStatus(AtlasPrec::kWorldMapButton, nullptr), 2);
}

// The world map's preview played by the Flash player on a real display: a click on its
// first zone sends that zone's link from the page, and the link, handed to the small map as
// its view hands it on, opens the zone's map.
TEST_F(AtlasPreview, AZoneClickedOnARealDisplayOpensItsMap)
{
    if (const std::string missing = panestest::flashDisplayMissing(); !missing.empty())
        GTEST_SKIP() << missing;
    const std::string player = VqFlashPlayerFolder();
    const std::string page = linuxPath(preview()->fPagePath.text());
    const std::string templates = home.home() + "/installation/res";
    ASSERT_FALSE(readFile(templates + "/flashMedia.html").empty()) << templates;
    vqtest::TempDir out;
    const std::string mounts = "res=" + vqtest::windowsPath(templates) + "\nres/ruffle=" + player +
                               "\ntmp=" + vqtest::windowsPath(page.substr(0, page.rfind('/')));
    // The first zone's button lies at 20,40 of the 200 x 140 movie, 40 pixels square; the
    // player fits the movie to the probe's 400 x 300 view, twice its size and 10 pixels down.
    vqtest::xvfbScript(out.path(), "VQ_PROBE_MOUNTS='" + mounts + "'",
                       VQ_SOURCE_DIR "/tests/app/drive_flash.sh " VQ_BUILD_DIR "/tests/browser_probe '" +
                           std::string(TheApp::makeFileUrl(preview()->fPagePath.text()).text()) + "' " +
                           out.path() + " 80 130");
    const std::string events = vqtest::TempDir::read(out.file("events"));
    ASSERT_EQ(vqtest::TempDir::read(out.file("failures")), "")
        << events << vqtest::TempDir::read(out.file("stderr"));
    const std::string observed = "A Observe ";
    const size_t at = events.find(observed);
    ASSERT_NE(at, std::string::npos) << events;
    const std::string link =
        events.substr(at + observed.size(), events.find(' ', at + observed.size()) - (at + observed.size()));
    EXPECT_EQ(link, "vq:atl?atl=1");
    const int32_t steps = historyLength();
    EXPECT_EQ(notify(link.c_str(), preview()->fBrowserView), 1);
    EXPECT_EQ(historyLength(), steps + 1);
    EXPECT_EQ(current()->getDocNo(), italy);
}

} // namespace
