// The rooms' left dock on the sample, inside the main frame: the cinema room's page opens
// its tree on the level its page names, with its path, and lists that level's documents,
// opening the first by itself only when the reader's preference asks; a level picked in
// the tree lists its documents; a row opens its document; back brings each step's choice,
// search text and place again; the dock's banner and activity follow the room.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/records/appdataVQ_fs.h"
#include "app/data/records/udataman_table.h"
#include "app/frame/appclass.h"
#include "app/lists/lo_array.h"
#include "app/lists/sfeeders.h"
#include "document/docbase/jqdocbase.h"
#include "document/model/goutline.h"
#include "document/views/glist.h"
#include "document/views/gviews.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "framework/controls/fsizbut.h"
#include "framework/drawing/fdraw_picture.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/leftdocks/DockLeftSalleGI.h"
#include "panes/leftdocks/DockLeftSalleTMCPane.h"
#include "panes/leftdocks/LR_SalleDVD.h"
#include "panes/leftdocks/SalleGIPrec.h"
#include "panes/lists/trees/themeliner.h"
#include "panes/panes_support.h"

namespace {

using panestest::SampleAppTest;

// The cinema room's page: room 3, left mode 1, its tree in record 5, line 6 to start on.
const char kCinemaPage[] = "web=salle_cinematheque_1";

class RoomDock : public SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        ASSERT_NE(dock()->fDockLeftSalleTMCPane, nullptr);
        ASSERT_NE(page(), nullptr);
    }

    DockLeftSalleTMCPane* pane() { return objectCast<DockLeftSalleTMCPane>(dock()->fDockLeftSalleTMCPane); }
    DockLeftSalleGI* page() { return panestest::findBelow<DockLeftSalleGI>(pane()); }
    SalleGIPrec* tree() { return page()->fSelector; }
    LR_SalleDVD* list() { return page()->fDocList; }
    AppState* current() { return frame()->getAppState(); }
    ALeftPaneState* left() { return current()->fLeftState; }

    // The room's page shown as the navigation opens it, the preference as asked.
    void openRoom(int16_t autoDisplay, const char* key = kCinemaPage)
    {
        frame()->setLeftDockMode(autoDisplay);
        AppState* state = frame()->buildAppState(0, 0, 0, 0, -1, 1, DockLeftSalleGI::kRoomScreen);
        state->setDocNo(-1);
        app->applyFSEntry(AFSEntry(key), state);
        state->fLeftState->setExpand(2);
        frame()->pushState(state, 1, 1);
        drain();
    }
    std::string countText()
    {
        auto* count = objectCast<AStaticText>(list()->getItem(LRNbResPane::kCountText));
        return count ? count->getText().text() : "<none>";
    }
    int32_t storedCount(int32_t record)
    {
        ALoArray stored(app->getDataManager()->getListLine(0, record).text());
        return stored.fCount;
    }
    static std::string countFor(int32_t n)
    {
        return n <= 0 ? "Aucun document" : std::to_string(n) + " Document" + (n > 1 ? "s" : "");
    }
    // The first document of a stored list of the links, in the list's order.
    int32_t firstDocument(int32_t record)
    {
        ALoArray stored(app->getDataManager()->getListLine(0, record).text());
        return stored.documentAt(0);
    }
    // The articles' texts: the headings' entries go on with the media.
    int32_t articles() { return app->getDataManager()->getDataSet(5)->getDocCount(0); }
    int32_t treeSelection() { return tree()->renderer()->firstSelectedItem(); }
    int16_t banner()
    {
        auto* image = objectCast<AStaticImage>(pane()->getItem(DockLeftSallePane::kBanner));
        APicture* picture = image ? image->getPicture() : nullptr;
        return picture ? picture->getSpec().resourceName.number() : -1;
    }
};

TEST_F(RoomDock, NewRoomStateShowsItsTreeOnTheNamedLevel)
{
    openRoom(0);
    EXPECT_TRUE(pane()->isShown());
    EXPECT_TRUE(page()->isShown());
    EXPECT_EQ(left()->getUserInfo(DockLeftSallePane::kInnerViewInfo, 0), 1) << "the tree and list asked for";
    // The named level is opened and its path shown, but left for the reader to choose.
    EXPECT_EQ(treeSelection(), -1);
    EXPECT_TRUE(tree()->fTreeModel->isKeyShown(6));
    EXPECT_STREQ(tree()->fPathText.text(),
                 "/BLe cin\xE9ma parlant#3\n/BLes films noirs#5\n/BLes d\xE9tectives#6\n");
    // Without the automatic display the reader picks the level: no list yet.
    EXPECT_EQ(page()->getStateText(), AString(""));
    EXPECT_EQ(countText(), "Aucun document");
    EXPECT_EQ(current()->getDocNo(), -1);
}

TEST_F(RoomDock, AutomaticDisplayListsTheLevelAndOpensItsFirstDocument)
{
    const int16_t before = frame()->getHistoryCount();
    openRoom(1);
    const std::string key = "0:" + std::to_string(articles());
    EXPECT_EQ(page()->getStateText(), AString(key.c_str()));
    EXPECT_EQ(countText(), countFor(storedCount(articles())));
    ASSERT_GT(storedCount(articles()), 0);
    EXPECT_EQ(treeSelection(), 6) << "the named level is the chosen one";
    EXPECT_STREQ(tree()->fPathText.text(),
                 "/BLe cin\xE9ma parlant#3\n/BLes films noirs#5\n/BLes d\xE9tectives#6\n");
    // The first row's document opened in a new state; the room's own gave way to it.
    EXPECT_EQ(current()->getDocNo(), firstDocument(articles()));
    EXPECT_EQ(current()->getScreenMode(), DockLeftSalleGI::kRoomScreen);
    EXPECT_EQ(frame()->getHistoryCount(), before + 1) << "the temporary room state was replaced";
}

TEST_F(RoomDock, LevelPickedInTheTreeListsItsDocuments)
{
    openRoom(0);
    tree()->searchFirst("pionniers");
    ASSERT_EQ(treeSelection(), 1);
    current()->setHisto(1);
    panestest::clickListRow(tree(), 1);
    drain();
    EXPECT_EQ(page()->getStateText(), AString("0:1"));
    EXPECT_EQ(countText(), countFor(storedCount(1)));
    EXPECT_EQ(current()->fHisto, 0) << "a new choice is not the history's";
    EXPECT_EQ(tree()->fPathDepth, 1);
    // The same level again changes nothing: the list keeps its place, the history flag stays.
    list()->fSelection = 3;
    current()->setHisto(1);
    panestest::clickListRow(tree(), 1);
    drain();
    EXPECT_EQ(list()->fSelection, 3);
    EXPECT_EQ(current()->fHisto, 1);
    // A level without a key names no list.
    tree()->searchFirst("animation");
    panestest::clickListRow(tree(), 7);
    drain();
    EXPECT_EQ(countText(), "Aucun document");
}

TEST_F(RoomDock, RowOpensItsDocumentOnce)
{
    openRoom(0);
    tree()->searchFirst("pionniers");
    panestest::clickListRow(tree(), 1);
    drain();
    ASSERT_GT(storedCount(1), 0);
    snapshot("room_tree_and_list");
    const int16_t before = frame()->getHistoryCount();
    const int32_t doc = firstDocument(1);
    panestest::clickListRow(list(), 0);
    drain();
    EXPECT_EQ(current()->getDocNo(), doc);
    EXPECT_EQ(frame()->getHistoryCount(), before + 1);
    panestest::clickListRow(list(), 0);
    drain();
    EXPECT_EQ(frame()->getHistoryCount(), before + 1) << "the document shown already";
    // A row's link is the document's number; there is none at or past the last row.
    ASSERT_NE(list()->fFeeder, nullptr);
    const int32_t rows = list()->fFeeder->count();
    ASSERT_GT(rows, 0);
    EXPECT_EQ(std::atol(list()->rowLink(0).text()), doc);
    EXPECT_STREQ(list()->rowLink(rows).text(), "");
    EXPECT_STREQ(list()->rowLink(rows + 5).text(), "");
}

TEST_F(RoomDock, BackBringsTheChoiceAndSearchTextAgain)
{
    openRoom(0);
    // A level chosen and one of its documents opened: that step keeps the level.
    tree()->fSearchEdit->setText(AString("muet"));
    tree()->searchFirst("pionniers");
    panestest::clickListRow(tree(), 1);
    drain();
    panestest::clickListRow(list(), 0);
    drain();
    ASSERT_EQ(current()->getDocNo(), firstDocument(1));
    // Another level and another document.
    tree()->fSearchEdit->setText(AString(""));
    tree()->searchFirst("burlesques");
    panestest::clickListRow(tree(), 2);
    drain();
    const std::string other = "0:" + std::to_string(articles());
    ASSERT_EQ(page()->getStateText(), AString(other.c_str()));
    panestest::clickListRow(list(), 0);
    drain();
    ASSERT_EQ(current()->getDocNo(), firstDocument(articles()));
    frame()->goBack(1);
    drain();
    EXPECT_EQ(current()->getDocNo(), firstDocument(1));
    EXPECT_EQ(page()->getStateText(), AString("0:1"));
    EXPECT_STREQ(tree()->fSearchEdit->getText().text(), "muet");
    EXPECT_EQ(treeSelection(), 1);
    EXPECT_EQ(countText(), countFor(storedCount(1)));
}

// The list's header button, where its template has one, shows the room's list picture for
// the room and the left mode.
TEST_F(RoomDock, ListButtonTakesTheRoomsListPicture)
{
    openRoom(0);
    ASSERT_EQ(list()->fToggleButton, nullptr) << "the room template has no header button";
    list()->refresh(); // without the button nothing changes, nothing fails
    auto* button = new AIconButton(list(), LRPane::kToggleButton, AResizeRect(ARect(0, 0, 20, 20)));
    list()->fToggleButton = button;
    const struct
    {
        int16_t room, mode, picture;
    } cases[] = {
        {3, 1, 1533}, {1, 0, 1532}, {2, 2, 1532},  {2, 3, 1509},  {5, 1, 1535},  {5, 4, 1533},
        {8, 0, 1540}, {9, 3, 1533}, {10, 1, 1533}, {11, 2, 1509}, {12, 1, 1509},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.room) + " " + std::to_string(c.mode));
        current()->fSalle = c.room;
        left()->fMode = c.mode;
        list()->refresh();
        APicture* picture = button->getPicture();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->getSpec().resourceName.number(), c.picture);
    }
    list()->fToggleButton = nullptr;
    deleteObject(button);
}

// The tree's level buttons and its previous and next buttons cut their pictures into the
// faces their style asks for: each face is whole and fits the button, not a sliver of one.
TEST_F(RoomDock, TheTreesButtonsShowWholeFaces)
{
    openRoom(0);
    for (int16_t id : {2411, 2412, 2554, 2555}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(panestest::faceMisfit(objectCast<AIconButton>(tree()->getItem(id))), "");
    }
}

// Every text style the tree's rows switch to ("/" and a capital) is one the list sheet
// names: a style the style file lacks draws in the sheet's fallback, underlined Courier.
TEST_F(RoomDock, TheTreesRowsDrawInStylesOfTheListSheet)
{
    openRoom(0);
    ASSERT_NE(tree()->fTreeLiner, nullptr);
    const int32_t rows = tree()->fTreeLiner->lineCount();
    ASSERT_GT(rows, 1);
    std::string styles;
    for (int32_t row = 0; row < rows; ++row) {
        AString line;
        tree()->fTreeLiner->lineText(line, row, 0);
        const std::string text = line.text();
        for (size_t at = text.find('/'); at != std::string::npos && at + 1 < text.size();
             at = text.find('/', at + 1))
            if (text[at + 1] >= 'A' && text[at + 1] <= 'Z' && styles.find(text[at + 1]) == std::string::npos)
                styles += text[at + 1];
    }
    ASSERT_FALSE(styles.empty()) << "the rows switch to no style";
    for (char style : styles) {
        SCOPED_TRACE(std::string(1, style));
        EXPECT_FALSE(panestest::drawsInFallbackFont(tree()->fListView, style - 'A', 0));
    }
}

// The level buttons take real clicks: the next-level button at the tree's right lies left
// of the sizer's grip between the left dock and the centre, which would take its clicks.
TEST_F(RoomDock, TheLevelButtonsTakeRealClicksClearOfTheSizer)
{
    openRoom(0);
    auto* up = objectCast<AIconButton>(tree()->getItem(TreeListeLevelViewPane::kLevelUp));
    auto* down = objectCast<AIconButton>(tree()->getItem(TreeListeLevelViewPane::kLevelDown));
    ADisplayComponent* grip = dock()->fSizer;
    ASSERT_NE(up, nullptr);
    ASSERT_NE(down, nullptr);
    ASSERT_NE(grip, nullptr);
    ASSERT_NE(tree()->fLevelCursor, nullptr);
    const ARect button = windowFrame(down), sizer = windowFrame(grip);
    EXPECT_LE(button.right, sizer.left) << "the button runs under the grip";
    const int32_t first = tree()->fLevelCursor->getCurrent();
    ASSERT_GT(first, 0) << "the page's tree opens below its top level";
    const APoint upSize = up->getVisibleSize(), downSize = down->getVisibleSize();
    clickAt(up, upSize.h / 2, upSize.v / 2);
    EXPECT_EQ(tree()->fLevelCursor->getCurrent(), first - 1);
    EXPECT_EQ(tree()->commandStatus(TreeListeLevelViewPane::kLevelDown, nullptr), 1);
    clickAt(down, downSize.h / 2, downSize.v / 2);
    EXPECT_EQ(tree()->fLevelCursor->getCurrent(), first);
}

TEST_F(RoomDock, DockFollowsTheRoomTypeAndBanner)
{
    openRoom(0);
    EXPECT_EQ(banner(), 1207) << "room 3, mode 1";
    const struct
    {
        int16_t room, mode;
        int8_t type;
        bool active;
        int16_t banner;
    } cases[] = {
        {5, 1, 'A', true, 1216},
        {5, 2, 'B', true, 1216},
        {2, 3, 'D', true, 1206},
        {10, 2, 'E', true, 1206},
        // No picture for that mode: the banner stays.
        {1, 4, 'G', true, 1206},
        {9, 2, 'C', false, 1206},
        {9, 2, 'F', false, 1206},
        {9, 2, 'P', false, 1206},
        {12, 1, 'A', true, 1206},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.room) + " " + std::to_string(c.mode) + " " +
                     std::string(1, static_cast<char>(c.type)));
        current()->fSalle = c.room;
        left()->fMode = c.mode;
        left()->fSalleType = c.type;
        EXPECT_EQ(pane()->isActive(), c.active);
        pane()->setVisible(1);
        EXPECT_EQ(banner(), c.banner);
    }
    // Hiding keeps the banner but still sets the inner view's choice.
    left()->setUserInfo(DockLeftSallePane::kInnerViewInfo, 7);
    current()->fSalle = 1;
    left()->fMode = 1;
    pane()->setVisible(0);
    EXPECT_EQ(banner(), 1206);
    EXPECT_EQ(left()->getUserInfo(DockLeftSallePane::kInnerViewInfo, 0), 1);
    EXPECT_TRUE(page()->isActive());
    left()->setUserInfo(DockLeftSallePane::kInnerViewInfo, 2);
    EXPECT_FALSE(page()->isActive());
}

// The room's list as the reader meets it: a level chosen by a real click in the tree lists
// its documents, each row showing its title on the screen, and a real click on the first row
// opens its document (snapshot "room_list_rows").
TEST_F(RoomDock, TheListsRowsShowTheirTitlesAndTakeRealClicks)
{
    openRoom(0);
    tree()->searchFirst("burlesques");
    auto* treeLines = dynamic_cast<ALineList*>(tree()->renderer());
    ASSERT_NE(treeLines, nullptr);
    clickRow(tree()->fListView, treeLines, 2);
    const std::string key = "0:" + std::to_string(articles());
    ASSERT_EQ(page()->getStateText(), AString(key.c_str()));
    ASSERT_NE(list()->fFeeder, nullptr);
    const int32_t count = list()->fFeeder->count();
    ASSERT_GE(count, 1);
    auto* rows = dynamic_cast<ALineList*>(list()->renderer());
    ASSERT_NE(rows, nullptr);
    snapshot("room_list_rows");
    const panestest::Screen screen(home.home() + "/room.png");
    const ARect view = list()->fListView->getLocalBounds();
    for (int32_t row = 0; row < count; ++row) {
        SCOPED_TRACE(row);
        const ARect r = rows->itemRect(row);
        ASSERT_GT(r.bottom, r.top);
        if (r.bottom > view.bottom)
            break;
        const POINT from = panestest::onScreen(list()->fListView, APoint(r.left, r.top)),
                    to = panestest::onScreen(list()->fListView,
                                             APoint(std::min(r.right, view.right), r.bottom));
        EXPECT_GE(screen.bestContrast(from, to, screen.ground(from, to)), 4.5) << "the row shows its title";
    }
    clickRow(list()->fListView, rows, 0);
    EXPECT_EQ(current()->getDocNo(), firstDocument(articles()));
}

} // namespace
