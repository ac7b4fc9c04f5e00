// The tool commands of the main frame: the table of (group, item) pairs acting on the
// frame and the application, the switch between search screens with its reuse of the
// history, the tool pop-ups' item tables, initial entries, enabled and checked items.
#include "frame2_support.h"

#include "platform/testing/testing.h"

#include <gtest/gtest.h>

namespace {

using frame2test::FrameFixture;
using frame2test::RecordingPane;

class ToolCommands : public FrameFixture
{
};

// What one command leaves: the current state's screen, modes and documents, or the
// application's call.
struct Expected
{
    int16_t group, item;
    bool pushes;
    int16_t screenMode, leftMode, salle, docType, temporaire;
    const char* page; // FSVal text, "" for none
    const char* call; // the application's call, "" for none
};

TEST_F(ToolCommands, EachPairOfTheTableActsOnTheFrame)
{
    services.helpUrl = "File:///aide/index.htm";
    services.atlasLink = true;
    services.updateUrl = "http://maj.example/check?v=13";
    const Expected cases[] = {
        {1, 1, true, kScreenModeRech, 1, 0, 1, 0, "", ""},
        {1, 2, true, kScreenModeRech, 2, 0, 1, 0, "", ""},
        {1, 3, true, kScreenModeRech, 3, 0, 1, 0, "", ""},
        {1, 4, true, kScreenModeRech, 4, 12, 3, 0, "classif", ""},
        {1, 5, true, kScreenModeRech, 5, 0, 7, 1, "", ""},
        {1, 6, true, kScreenModeRech, 6, 0, 1, 0, "", ""},
        {1, 7, false, 0, 0, 0, 0, 0, "", ""},
        {2, 12, false, 0, 0, 0, 0, 0, "", "complement 1"},
        {2, 4, false, 0, 0, 0, 0, 0, "", "room 4"},
        {2, 1, false, 0, 0, 0, 0, 0, "", "room 1"},
        {3, 1, false, 0, 0, 0, 0, 0, "", "url File:///aide/index.htm 110"},
        {3, 2, false, 0, 0, 0, 0, 0, "", "url http://site.example/assistance 110"},
        {3, 12, false, 0, 0, 0, 0, 0, "", "atlas"},
        {4, 2, false, 0, 0, 0, 0, 0, "", "net 3"},
        {4, 3, false, 0, 0, 0, 0, 0, "", "net 4"},
        {4, 4, false, 0, 0, 0, 0, 0, "", "net 7"},
        {4, 6, false, 0, 0, 0, 0, 0, "", "web directory"},
        {4, 7, false, 0, 0, 0, 0, 0, "", "url http://maj.example/check?v=13 000"},
        {6, 1, false, 0, 0, 0, 0, 0, "", ""},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(std::to_string(c.group) + "," + std::to_string(c.item));
        // Each command starts from the home screen of a fresh history.
        frame->deleteHistories();
        frame->doToolCommand(0, 0);
        services.calls.clear();
        AppState* before = current();
        frame->doToolCommand(c.group, c.item);
        // The account dialog opens through a command of the frame, once it runs.
        drain();
        AppState* after = current();
        if (!c.pushes) {
            EXPECT_EQ(after, before);
        } else {
            ASSERT_NE(after, before);
            EXPECT_EQ(after->fScreenMode, c.screenMode);
            EXPECT_EQ(after->fPane, 2);
            ASSERT_NE(after->fLeftState, nullptr);
            EXPECT_EQ(after->fLeftState->fMode, c.leftMode);
            EXPECT_EQ(after->fLeftState->fExpand, 2);
            EXPECT_EQ(after->fSalle, c.salle);
            ASSERT_NE(after->fDocState, nullptr);
            EXPECT_EQ(after->fDocState->fDocType, c.docType);
            EXPECT_EQ(after->fTemporaire, c.temporaire);
            EXPECT_EQ(after->fDocNo, -1);
            EXPECT_STREQ(after->getUserText(FSVal).text(), c.page);
        }
        if (*c.call) {
            ASSERT_EQ(services.calls.size(), 1u);
            EXPECT_EQ(services.calls[0], c.call);
        } else {
            EXPECT_TRUE(services.calls.empty());
        }
    }
}

// Without an address the help opens nothing; the assistance page is asked for all the same.
TEST_F(ToolCommands, AnEmptyHelpAddressOpensNothingUnlikeTheAssistances)
{
    services.helpUrl = "";
    services.assistUrl = "";
    frame->doToolCommand(3, 1);
    EXPECT_TRUE(services.calls.empty());
    frame->doToolCommand(3, 2);
    EXPECT_EQ(services.calls, std::vector<std::string>{"url  110"});
}

TEST_F(ToolCommands, HomeIsPushedOnceAndOnlyAwayFromTheHomeScreen)
{
    ASSERT_EQ(current(), nullptr);
    frame->doToolCommand(0, 0);
    AppState* home = current();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->fScreenMode, kScreenModeAccueil);
    EXPECT_EQ(home->fPane, 1);
    EXPECT_EQ(home->fDocNo, -1);
    EXPECT_EQ(home->fLeftState, nullptr);
    EXPECT_EQ(home->fNew, 1);
    // Any item of group 0 is home; on the home screen nothing more is pushed.
    frame->doToolCommand(0, 5);
    EXPECT_EQ(current(), home);
    EXPECT_EQ(frame->getHistoryCount(), 1);

    pushSearch(1, 42);
    frame->doToolCommand(0, 0);
    EXPECT_EQ(current()->fScreenMode, kScreenModeAccueil);
    EXPECT_EQ(current()->fDocNo, -1);
    EXPECT_EQ(frame->getHistoryCount(), 3);
    // The home button of the tool bar sends the same command.
    pushSearch(2, 7);
    frame->doMenuCommand(Frame1::kHomeButton, nullptr);
    EXPECT_EQ(current()->fScreenMode, kScreenModeAccueil);
}

TEST_F(ToolCommands, ASearchScreenComesBackFromTheHistoryWithTheCurrentDocument)
{
    frame->doToolCommand(0, 0);
    frame->doToolCommand(1, 1);
    AppState* simple = current();
    simple->fLeftState->setUserInfo(77, 5); // what the simple form stored
    // Already shown: nothing.
    frame->doToolCommand(1, 1);
    EXPECT_EQ(current(), simple);

    frame->doToolCommand(1, 3);
    pushSearch(3, 321);
    const int count = frame->getHistoryCount();
    frame->doToolCommand(1, 1);
    AppState* back = current();
    ASSERT_NE(back, simple);
    EXPECT_EQ(frame->getHistoryCount(), count + 1);
    EXPECT_EQ(back->fLeftState->fMode, 1);
    EXPECT_EQ(back->fLeftState->getUserInfo(77, 0), 5);
    // Left dock mode 0: the document shown carries over.
    EXPECT_EQ(back->fDocNo, 321);
    EXPECT_EQ(back->fHisto, 1);
    EXPECT_EQ(back->fNew, 0);
    EXPECT_EQ(back->fLeftState->fClone, 0);

    // With another left dock mode, the earlier state comes back as it was: no document.
    RecordingPane leftDock;
    leftDock.mode = 1;
    frame->fLeftDock = &leftDock;
    frame->doToolCommand(1, 3);
    pushSearch(3, 99);
    frame->doToolCommand(1, 2);
    pushSearch(3, 98);
    frame->doToolCommand(1, 2);
    EXPECT_EQ(current()->fLeftState->fMode, 2);
    EXPECT_EQ(current()->fDocNo, -1);
    EXPECT_EQ(current()->fTemporaire, 1);
    frame->fLeftDock = nullptr;

    // Modes 3, 4 and 6 never reuse: each time a new state.
    frame->doToolCommand(1, 4);
    AppState* classif = current();
    frame->doToolCommand(1, 1);
    frame->doToolCommand(1, 4);
    EXPECT_NE(current(), classif);
    EXPECT_EQ(current()->fDocNo, -1);
}

TEST_F(ToolCommands, LeavingATemporaryScreenThatBecameTheOldestKeepsTheHistoryGoing)
{
    // The chronology screen is temporary; the limit makes it the oldest state, the reader
    // goes back to it and leaves it for another screen.
    frame->setHistoryLimit(5);
    frame->setFullHistoryLimit(5);
    frame->doToolCommand(0, 0);
    frame->doToolCommand(1, 5);
    ASSERT_EQ(current()->fTemporaire, 1);
    frame->doMenuCommand(Frame1::kBackButton, nullptr);
    for (int16_t item : {1, 2, 4})
        frame->doToolCommand(1, item);
    for (int i = 0; i < 3; ++i)
        frame->doMenuCommand(Frame1::kBackButton, nullptr);
    ASSERT_EQ(current()->fTemporaire, 1);
    ASSERT_EQ(current()->fPrevState, nullptr);

    frame->doToolCommand(1, 6);
    EXPECT_EQ(frame->fPushInProgress, 0);
    ASSERT_EQ(current()->fLeftState->fMode, 6);
    EXPECT_EQ(current(), frame->getHistoryHead());
    // The chronology screen went; the screens after it stay, in their order.
    std::vector<int16_t> modes;
    for (AppState* s = frame->getOldestState(); s; s = s->fNextState)
        modes.push_back(s->fLeftState ? s->fLeftState->fMode : -1);
    EXPECT_EQ(modes, (std::vector<int16_t>{1, 2, 4, 6}));
    EXPECT_EQ(frame->getHistoryCount(), 4);

    // Home and the search modes still work.
    frame->doMenuCommand(Frame1::kHomeButton, nullptr);
    EXPECT_EQ(current()->fScreenMode, kScreenModeAccueil);
    frame->doToolCommand(1, 3);
    EXPECT_EQ(current()->fScreenMode, kScreenModeRech);
    EXPECT_EQ(current()->fLeftState->fMode, 3);
    EXPECT_LE(frame->getHistoryCount(), 4);
}

TEST_F(ToolCommands, ALockedRightPaneSurvivesAChangeOfSearchScreen)
{
    frame->doToolCommand(0, 0);
    pushSearch(1, 12);
    current()->fRightState->fCadenas = 1;
    current()->fRightState->fExtDocNo = 555;
    frame->doToolCommand(1, 3);
    ASSERT_NE(current()->fRightState, nullptr);
    EXPECT_EQ(current()->fRightState->fCadenas, 1);
    EXPECT_EQ(current()->fRightState->fExtDocNo, 555);
    // Unlocked, a new search screen gets a fresh right pane.
    current()->fRightState->fCadenas = 0;
    frame->doToolCommand(1, 6);
    EXPECT_EQ(current()->fRightState->fCadenas, 0);
}

TEST_F(ToolCommands, TheConnectionModeChoosesTheAccountPage)
{
    struct Case
    {
        int16_t mode;
        const char* call;
    };
    const Case cases[] = {{0, "net 0"}, {1, ""}, {2, "net 0"}, {3, "net 3"}, {4, ""}};
    frame->doToolCommand(0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        services.calls.clear();
        services.connectionMode = c.mode;
        const size_t boxes = vqtest::shownMessageBoxes().size();
        frame->doToolCommand(4, 1);
        drain();
        if (*c.call) {
            ASSERT_EQ(services.calls.size(), 1u);
            EXPECT_EQ(services.calls[0], c.call);
        } else {
            EXPECT_TRUE(services.calls.empty());
        }
        // Only mode 1 (no active connection) tells the reader so.
        EXPECT_EQ(vqtest::shownMessageBoxes().size(), boxes + (c.mode == 1 ? 1u : 0u));
        if (c.mode == 1) {
            EXPECT_EQ(vqtest::shownMessageBoxes().back().caption, "Connection Internet");
            EXPECT_EQ(vqtest::shownMessageBoxes().back().type & 0xF0u, 0x40u);
        }
    }
}

TEST_F(ToolCommands, HelpAtlasAndFindGoWhereTheyShould)
{
    frame->doToolCommand(0, 0);
    // No help home page known: nothing opens.
    frame->doToolCommand(3, 1);
    EXPECT_TRUE(services.calls.empty());
    // The atlas program already runs: it is not started again; without its link the
    // reader is told.
    services.atlasLink = true;
    services.atlasRunning = true;
    frame->doToolCommand(3, 12);
    EXPECT_TRUE(services.calls.empty());
    services.atlasLink = false;
    const size_t boxes = vqtest::shownMessageBoxes().size();
    frame->doToolCommand(3, 12);
    ASSERT_EQ(vqtest::shownMessageBoxes().size(), boxes + 1);
    EXPECT_EQ(vqtest::shownMessageBoxes().back().caption, "Attention");
    // Find in text goes to the active document pane with an empty text.
    RecordingPane doc;
    frame->fActiveDocPane = &doc;
    frame->doToolCommand(3, 9);
    ASSERT_EQ(doc.searched.size(), 1u);
    EXPECT_EQ(doc.searched[0], "");
    frame->fActiveDocPane = nullptr;
}

// Feedback on what is shown: a web page by the address and title of the online-site top
// pane, any other document by its number.
TEST_F(ToolCommands, FeedbackIsAboutThePageOrTheDocumentShown)
{
    RecordingPane lcr;
    lcr.pageUrl = "http://site.example/page?x=1";
    lcr.pageTitle = "Une page du site";
    struct Case
    {
        int32_t docNo;
        int16_t docType;
        bool withDock;
        const char* call;
    };
    const Case cases[] = {
        {88, 0, true, "doc remarks 88"},
        {12, 9, true, "doc remarks 12"},
        {90, 8, true, "remarks http://site.example/page?x=1 | Une page du site"},
        {90, 8, false, "remarks  | "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        frame->fDockLCRPane = c.withDock ? &lcr : nullptr;
        pushSearch(1, c.docNo, c.docType);
        services.calls.clear();
        AppState* shown = current();
        frame->doToolCommand(5, 3);
        EXPECT_EQ(services.calls, std::vector<std::string>{c.call});
        EXPECT_EQ(current(), shown);
    }
    frame->fDockLCRPane = nullptr;
}

// The note tool opens the notes window on the shown document, of the kind its type gives,
// annotating the pane the left-centre-right dock offers.
TEST_F(ToolCommands, TheNoteToolOpensTheNotesWindowOnTheShownDocument)
{
    RecordingPane lcr;
    // The frame only passes the pane on: any address stands for it here.
    VQPane* const article = reinterpret_cast<VQPane*>(&lcr);
    struct Case
    {
        int32_t docNo;
        int16_t docType;
        bool withDock, withPane;
        const char* call;
    };
    const Case cases[] = {
        {88, 0, true, true, "note 88 0 -1 pane"},  {12, 9, true, true, "note 12 2 -1 pane"},
        {40, 1, true, false, "note 40 0 -1 none"}, {41, 9, false, false, "note 41 2 -1 none"},
        {-1, 8, true, true, "note -1 0 -1 pane"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        lcr.notePane = c.withPane ? article : nullptr;
        frame->fDockLCRPane = c.withDock ? &lcr : nullptr;
        pushSearch(1, c.docNo, c.docType);
        services.calls.clear();
        services.notePane = nullptr;
        lcr.noteKinds.clear();
        AppState* shown = current();
        frame->doToolCommand(5, 2);
        EXPECT_EQ(services.calls, std::vector<std::string>{c.call});
        EXPECT_EQ(services.notePane, c.withPane ? article : nullptr);
        // The dock is asked for the pane of the kind the window opens on.
        if (c.withDock)
            EXPECT_EQ(lcr.noteKinds, std::vector<int16_t>{c.docType == 9 ? int16_t(2) : int16_t(0)});
        EXPECT_EQ(current(), shown);
    }
    frame->fDockLCRPane = nullptr;
}

TEST_F(ToolCommands, PopupEntriesMapToCommands)
{
    struct Case
    {
        int16_t group, item, valid, mapped;
    };
    const Case cases[] = {
        {0, 0, 0, 0},    {0, 9, 0, 0},   {1, 0, -1, -1}, {1, 1, 1, 1},    {1, 5, 5, 5},
        {1, 6, -1, -1},  {1, 12, -1, 4}, {2, 0, -1, -1}, {2, 11, 11, 11}, {2, 12, 12, -1},
        {3, 40, 40, 40}, {4, 7, 7, 7},   {5, 3, 3, 3},   {6, 1, -1, -1},  {-1, 1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.group) + "," + std::to_string(c.item));
        EXPECT_EQ(Frame1::validateToolItem(c.group, c.item), c.valid);
        EXPECT_EQ(Frame1::mapToolEntryItem(c.group, c.item), c.mapped);
    }

    frame->doToolCommand(0, 0);
    AppState* home = current();
    // "0:0" is group 1 item -1: nothing.
    frame->toolMenuEntryChosen(nullptr, "0:0", 0, 0);
    EXPECT_EQ(current(), home);
    frame->toolMenuEntryChosen(nullptr, "no key", 0, 0);
    EXPECT_EQ(current(), home);
    frame->toolMenuEntryChosen(nullptr, "0:2", 0, 0);
    EXPECT_EQ(current()->fScreenMode, kScreenModeRech);
    EXPECT_EQ(current()->fLeftState->fMode, 2);
    services.calls.clear();
    frame->toolMenuEntryChosen(nullptr, "1:7", 0, 0);
    ASSERT_EQ(services.calls.size(), 1u);
    EXPECT_EQ(services.calls[0], "room 7");
}

TEST_F(ToolCommands, ThePopupsMarkTheCurrentScreen)
{
    struct Case
    {
        int16_t screenMode, leftMode, salle;
        int32_t pathInfo;
        int16_t searchEntry, roomEntry;
        int16_t searchChecked, roomChecked; // the item checked, 0 none
    };
    const Case cases[] = {
        {kScreenModeRech, 1, 0, 0, 0, 0, 1, 0},     {kScreenModeRech, 2, 0, 0, 1, 0, 2, 0},
        {kScreenModeRech, 3, 0, 0, 2, 0, 3, 0},     {kScreenModeRech, 4, 12, 0, 0, 11, 4, 0},
        {kScreenModeRech, 5, 0, 0, 0, 2, 5, 0},     {kScreenModeSalle, 0, 1, 0, 0, 0, 0, 1},
        {kScreenModeSalle, 0, 2, 0, 0, 1, 0, 2},    {kScreenModeSalleAccueil, 0, 7, 0, 0, 7, 0, 7},
        {kScreenModeSalle, 0, 11, 0, 0, 12, 0, 11}, {kScreenModeSalle, 0, 12, 1, 0, 13, 0, 0},
        {kScreenModeSalle, 0, 12, 0, 0, 0, 0, 0},   {kScreenModeAccueil, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenMode) + "/" + std::to_string(c.leftMode) + "/" +
                     std::to_string(c.salle));
        AppState* s = frame->buildAppState(0, 0, 0, 0, c.leftMode, 0, c.screenMode);
        s->fSalle = c.salle;
        if (c.pathInfo)
            s->setUserInfo(3006, c.pathInfo);
        frame->pushState(s, 1, 1);
        EXPECT_EQ(frame->toolMenuInitialEntry(Frame1::kSearchModeButton), c.searchEntry);
        EXPECT_EQ(frame->toolMenuInitialEntry(Frame1::kDiscoverButton), c.roomEntry);
        EXPECT_EQ(frame->toolMenuInitialEntry(Frame1::kToolsButton), 0);
        for (int16_t item = 1; item <= 12; ++item) {
            EXPECT_EQ(frame->isToolItemChecked(Frame1::kSearchModeButton, item),
                      item == c.searchChecked ? 1 : 0)
                << item;
            EXPECT_EQ(frame->isToolItemChecked(Frame1::kDiscoverButton, item), item == c.roomChecked ? 1 : 0)
                << item;
            EXPECT_EQ(frame->isToolItemChecked(Frame1::kToolsButton, item), 0);
        }
    }
}

TEST_F(ToolCommands, ToolItemsAreEnabledByWhatTheyNeed)
{
    frame->doToolCommand(0, 0);
    auto tools = [&](int16_t item) { return frame->isToolItemEnabled(Frame1::kToolsButton, item); };
    auto online = [&](int16_t item) { return frame->isToolItemEnabled(Frame1::kInternetButton, item); };
    for (int16_t item : {1, 2, 3, 7, 8})
        EXPECT_EQ(tools(item), 1) << item;
    for (int16_t item : {4, 5, 6, 9, 10, 11, 12, 13})
        EXPECT_EQ(tools(item), 0) << item;
    EXPECT_EQ(frame->isToolItemEnabled(Frame1::kSearchModeButton, 9), 1);
    EXPECT_EQ(frame->isToolItemEnabled(Frame1::kNinthButton, 2), 1);
    EXPECT_EQ(frame->isToolItemEnabled(Frame1::kHomeButton, 1), 0);

    // Find in text: documents of types 0, 1 and 8 only.
    for (int16_t type : {0, 1, 8, 3, 7, 9}) {
        pushSearch(1, 10, type);
        EXPECT_EQ(tools(9), type == 0 || type == 1 || type == 8 ? 1 : 0) << type;
    }
    services.workFolder = true;
    services.atlasLink = true;
    EXPECT_EQ(tools(10), 1);
    EXPECT_EQ(tools(11), 1);
    EXPECT_EQ(tools(12), 1);

    struct Case
    {
        int16_t mode;
        bool online, network, allPages;
        int16_t enabled[8]; // items 0 to 7
    };
    // Without the account dialog's pages 0 to 3, "Mon compte" offers only its message and
    // "Mon abonnement" nothing: never a blank dialog.
    const Case cases[] = {
        {1, false, false, true, {0, 1, 1, 0, 0, 1, 1, 0}}, {3, true, false, true, {0, 0, 1, 1, 0, 1, 1, 1}},
        {4, true, true, true, {0, 0, 0, 1, 1, 1, 1, 0}},   {1, false, false, false, {0, 1, 0, 0, 0, 1, 1, 0}},
        {2, true, false, false, {0, 0, 0, 1, 0, 1, 1, 1}}, {3, true, false, false, {0, 0, 0, 1, 0, 1, 1, 1}},
        {2, true, false, true, {0, 1, 1, 1, 0, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        services.connectionMode = c.mode;
        services.online = c.online;
        services.network = c.network;
        services.allNetPages = c.allPages;
        for (int16_t item = 0; item < 8; ++item)
            EXPECT_EQ(online(item), c.enabled[item]) << c.mode << c.allPages << " item " << item;
    }
}

} // namespace
