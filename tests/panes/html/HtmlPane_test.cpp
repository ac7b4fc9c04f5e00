// The HTML pane in the main frame of the sample started with its recording browser: where
// the rooms' pages lie, which page a state loads, find in the page, hiding; and what the
// pane base does with the links and picks of its pages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

#include "app/data/records/appdataVQ.h"
#include "app/data/records/appdataVQ_fs.h"
#include "browser/jqMozillaView.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/docks/DockRightPane.h"
#include "panes/html/FlashPane.h"
#include "panes/html/HtmlPane.h"
#include "panes/html/html_support.h"
#include "panes/html/roompaths.h"
#include "platform/testing/testing.h"
#include "support/capture.h"

namespace {

namespace fs = std::filesystem;
using htmltest::BrowserPaneTest;

class HtmlPaneTest : public BrowserPaneTest
{
protected:
    void SetUp() override
    {
        BrowserPaneTest::SetUp();
        ASSERT_TRUE(start());
        pane = objectCast<HtmlPane>(dock()->fHtmlPane);
        ASSERT_NE(pane, nullptr);
        view = pane->fMozillaView;
        ASSERT_NE(engineOf(view), nullptr);
    }
    std::string writePage(const std::string& relative, const std::string& body)
    {
        const fs::path file = fs::path(roomsFolder()) / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "<html><head><title>t</title></head><body>" << body << "</body></html>";
        return file.string();
    }
    std::string urlOf(const std::string& linuxFile)
    {
        std::string windows;
        EXPECT_TRUE(VqWindowsPathOf(linuxFile, &windows));
        return TheApp::makeFileUrl(windows.c_str()).text();
    }
    // A stored list of the sample with that many documents: its entry and its text.
    int32_t storedList(int32_t count, std::string* text)
    {
        for (int32_t entry = 0; entry < 400; ++entry) {
            const AString line = app->getDataManager()->getListLine(0, entry);
            if (line.length() != 0 && std::atol(line.text()) == count) {
                *text = line.text();
                return entry;
            }
        }
        return -1;
    }

    HtmlPane* pane = nullptr;
    AMozillaView* view = nullptr;
};

// The pane enters the frame and the dock; the command of its view is always enabled and
// ends at the pane, any other goes on to the search pane's answer.
TEST_F(HtmlPaneTest, EntersTheFrameAndDockAndAnswersItsViewsCommand)
{
    EXPECT_EQ(pane->fMainFrame, frame());
    EXPECT_EQ(frame()->fHtmlPane, static_cast<AStatePane*>(pane));
    EXPECT_EQ(pane->fDockLCRPane, dock());
    EXPECT_EQ(pane->getFlashView(), view);
    EXPECT_EQ(pane->commandStatus(HtmlPane::kViewItem, nullptr), 1);
    EXPECT_EQ(pane->doMenuCommand(HtmlPane::kViewItem, nullptr), gNoChangeCommand);
    for (int16_t command : {2, 3009}) {
        EXPECT_EQ(pane->commandStatus(command, nullptr), pane->SearchPane::commandStatus(command, nullptr))
            << command;
        EXPECT_EQ(pane->doMenuCommand(command, nullptr), pane->SearchPane::doMenuCommand(command, nullptr))
            << command;
    }
    EXPECT_TRUE(fs::exists(linuxPath(pane->fEmptyPage.text()))) << pane->fEmptyPage.text();
}

TEST_F(HtmlPaneTest, RoomPagesLieInAFolderNamedAfterThem)
{
    const std::string rooms = roomsFolder();
    struct Case
    {
        const char* name;
        const char* path; // under the rooms' folder; null when refused
    };
    const Case cases[] = {
        {"intro.html", "intro/intro.html"}, {"expo/salle2.html", "expo/salle2/salle2.html"},
        {"a.b.htm", "a.b/a.b.htm"},         {"lisezmoi", "lisezmoi"},
        {"../intro.html", nullptr},         {"expo/../../x.html", nullptr},
        {"expo//salle2.html", nullptr},     {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const APath path = pane->getRoomPagePath(c.name);
        if (!c.path) {
            EXPECT_TRUE(path.isEmpty());
            continue;
        }
        EXPECT_EQ(linuxPath(path.path().text()), rooms + "/" + c.path);
    }
}

TEST_F(HtmlPaneTest, TheStateChoosesThePageItLoads)
{
    const std::string intro = urlOf(writePage("intro/intro.html", "Bienvenue"));
    struct Case
    {
        int16_t screen;
        int32_t doc;
        const char* fsValue;
        std::string load; // "" when nothing is loaded
    };
    const Case cases[] = {
        {3, -1, "shtml=intro", intro},
        {1, -1, "shtml=intro", intro},
        // Another case of the kind is a name of the rooms' table, which holds none such.
        {3, -1, "SHTML=intro", ""},
        {3, -1, "shtml=absent", ""},
        {3, -1, "shtml=../../intro", ""},
        // An article has neither an applet nor an INI page.
        {1, 3, "", ""},
        {3, 3, "shtml=intro", intro},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.screen << " doc " << c.doc << " " << c.fsValue);
        pushRoomState(1, 0, -1, 1, nullptr); // the pane hidden in between
        takeCalls(view);
        AppState* state = pushRoomState(c.screen, 1, c.doc, 1, c.fsValue);
        ASSERT_TRUE(pane->isActive());
        const std::vector<std::string> loads = takeCalls(view);
        EXPECT_EQ(loads,
                  c.load.empty() ? std::vector<std::string>{} : std::vector<std::string>{"load " + c.load});
        EXPECT_EQ(std::string(pane->fUrl.text()), c.load);
        EXPECT_EQ(frame()->fActiveDocPane, static_cast<AStatePane*>(pane));
        EXPECT_EQ(state->fDocState->fNew, 0);
    }
}

// An FS entry's page, else its linked entry's page, one level only: the linked entry's
// own link is not followed.
TEST_F(HtmlPaneTest, AnFsEntryFallsBackOnceToItsLinkedEntrysPage)
{
    const char* key = "appl=page_liee";
    const AFSEntry entry(key);
    ASSERT_FALSE(entry.isEmpty());
    ASSERT_EQ(entry.getFileName().length(), 0u);
    const std::string linkedKey = entry.getLinkedName().text();
    const AFSEntry linked(linkedKey.c_str());
    ASSERT_FALSE(linked.isEmpty());
    const AFSEntry further(linked.getLinkedName().text());
    ASSERT_FALSE(further.isEmpty());
    ASSERT_NE(linked.getFileName().length(), 0u);
    ASSERT_NE(further.getFileName().length(), 0u);
    const auto pageOf = [&](const AFSEntry& e) {
        return linuxPath(pane->getRoomPagePath(e.getFileName().text()).path().text());
    };
    const std::string linkedFile = pageOf(linked);
    const std::string furtherFile = pageOf(further);
    ASSERT_NE(linkedFile, furtherFile);
    const auto write = [](const std::string& file) {
        fs::create_directories(fs::path(file).parent_path());
        std::ofstream(file) << "<html><body>page</body></html>";
    };
    write(furtherFile);
    struct Case
    {
        const char* fsValue;
        bool linkedWritten;
        std::string load;
    };
    const Case cases[] = {
        // Its own page missing, the linked entry's page is taken.
        {linkedKey.c_str(), false, urlOf(furtherFile)},
        // No page of its own, and its linked entry's page missing: its link is not followed.
        {key, false, ""},
        {key, true, urlOf(linkedFile)},
        {linkedKey.c_str(), true, urlOf(linkedFile)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fsValue << (c.linkedWritten ? " with" : " without"));
        if (c.linkedWritten)
            write(linkedFile);
        pushRoomState(1, 0, -1, 1, nullptr);
        takeCalls(view);
        pushRoomState(3, 1, -1, 1, c.fsValue);
        ASSERT_TRUE(pane->isActive());
        EXPECT_EQ(takeCalls(view),
                  c.load.empty() ? std::vector<std::string>{} : std::vector<std::string>{"load " + c.load});
    }
}

// A state shown already is not loaded again, but the pane still takes the find target
// and clears the state's flags.
TEST_F(HtmlPaneTest, ARefreshOfAStateShownAlreadyLoadsNothing)
{
    writePage("intro/intro.html", "Bienvenue");
    AppState* state = pushRoomState(3, 1, -1, 1, "shtml=intro");
    ASSERT_TRUE(pane->isActive());
    takeCalls(view);
    ASSERT_EQ(state->fDocState->fNew, 0);
    ASSERT_EQ(state->fDocState->fHisto, 0);
    state->fDocState->fClone = 1;
    frame()->fActiveDocPane = nullptr;
    pane->refresh();
    EXPECT_TRUE(takeCalls(view).empty());
    EXPECT_EQ(frame()->fActiveDocPane, static_cast<AStatePane*>(pane));
    EXPECT_EQ(state->fDocState->fClone, 0);
    // Reached again through the history, it is loaded again.
    state->fDocState->fHisto = 1;
    pane->refresh();
    EXPECT_EQ(takeCalls(view), std::vector<std::string>{"load " + std::string(pane->fUrl.text())});
    EXPECT_EQ(state->fDocState->fHisto, 0);
}

// The pane's own refresh brings an expanded right dock back to its first page for a
// state handled through the FS page and for one without a document; a document outside
// a room's home leaves it as it is. (The right dock's own refresh has its rules: the
// pane is refreshed alone here.)
TEST_F(HtmlPaneTest, RoomPagesBringTheRightDockBackToItsFirstPage)
{
    writePage("intro/intro.html", "Bienvenue");
    auto* dockRight = objectCast<DockRightPane>(dock()->fDockRightPane);
    ASSERT_NE(dockRight, nullptr);
    struct Case
    {
        int16_t screen;
        int32_t doc;
        const char* fsValue;
        bool collapses;
    };
    const Case cases[] = {
        {3, -1, "shtml=intro", true},
        {3, 3, "shtml=intro", true},
        {3, 3, "shtml=absent", true},
        {1, -1, "", true},
        {1, 3, "", false},
        {1, 3, "shtml=intro", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.screen << " doc " << c.doc << " " << c.fsValue);
        AppState* state = pushRoomState(c.screen, 1, c.doc, 1, c.fsValue);
        ASSERT_TRUE(pane->isActive());
        ARightPaneState* right = state->fRightState;
        ASSERT_NE(right, nullptr);
        right->setExpand(2);
        dockRight->setPage(2);
        pane->refresh();
        EXPECT_EQ(right->fExpand, c.collapses ? 1 : 2);
        EXPECT_EQ(dockRight->fPage, c.collapses ? 1 : 2);
    }
}

// A page whose address holds the online site's address anywhere, its query included,
// counts as online and gets no menu on its selected text.
TEST_F(HtmlPaneTest, OnlyPagesOutsideTheSiteGetTheSelectionMenu)
{
    const std::pair<const char*, bool> cases[] = {
        {"file:///C:/vq/salles/intro/intro.html", true},
        {"file:///C:/vq/salles/intro/intro.html?from=http://www.vastoria.example", false},
        {"http://www.vastoria.example/page.html", false},
        {"http://WWW.VASTORIA.EXAMPLE/page.html", true},
    };
    for (const auto& [url, menu] : cases) {
        pane->fUrl = AString(url);
        pane->updateSelectionMenu();
        EXPECT_EQ(view->popupHandler() != nullptr, menu) << url;
    }
}

// An empty online site's address is held by every address: no page of the pane gets the
// selection menu, a local one neither.
class EmptySiteTest : public HtmlPaneTest
{
protected:
    std::string extraStrings() const override { return "<str id=\"VQSITE\"></str>"; }
};

TEST_F(EmptySiteTest, NoPageGetsTheSelectionMenu)
{
    for (const char* url :
         {"file:///C:/vq/salles/intro/intro.html", "http://www.vastoria.example/page.html"}) {
        pane->fUrl = AString(url);
        pane->updateSelectionMenu();
        EXPECT_EQ(view->popupHandler(), nullptr) << url;
    }
}

TEST_F(HtmlPaneTest, HidingLoadsTheEmptyPageOnce)
{
    writePage("intro/intro.html", "Bienvenue");
    pushRoomState(3, 1, -1, 1, "shtml=intro");
    ASSERT_NE(pane->fUrl.length(), 0u);
    takeCalls(view);
    pushRoomState(1, 0, -1, 1, nullptr);
    EXPECT_FALSE(pane->isVisible());
    EXPECT_EQ(
        takeCalls(view),
        std::vector<std::string>{"load " + std::string(TheApp::makeFileUrl(pane->fEmptyPage.text()).text())});
    EXPECT_EQ(pane->fUrl.length(), 0u);
    EXPECT_EQ(view->isObserving(), 0);
    pane->setVisible(0);
    EXPECT_TRUE(takeCalls(view).empty());
}

// Find steps through the page and beeps at its end, without wrapping.
TEST_F(HtmlPaneTest, FindStepsThroughThePageAndBeepsAtItsEnd)
{
    writePage("intro/intro.html", "un mot, deux mots");
    pushRoomState(3, 1, -1, 1, "shtml=intro");
    engineOf(view)->processPendingEvents();
    EXPECT_TRUE(pane->canFindInText());
    vqtest::resetDisplayRecords();
    pane->setFindText("mot");
    EXPECT_EQ(pane->findNext(), gNoChangeCommand);
    EXPECT_EQ(pane->findNext(), gNoChangeCommand);
    EXPECT_TRUE(vqtest::beeps().empty());
    pane->findNext();
    EXPECT_EQ(vqtest::beeps().size(), 1u) << "no third occurrence, no wrap";
    pane->setFindText("absent");
    pane->findPrevious();
    EXPECT_EQ(vqtest::beeps().size(), 2u);
}

// A pick in the pop-up of documents opens the document, in the HTML pane as in the Flash
// panes; the document already shown is not opened again.
TEST_F(HtmlPaneTest, APickInThePopupOpensTheDocument)
{
    AppState* state = pushRoomState(1, 1, 3, 1, nullptr);
    ASSERT_NE(pane->fPopupSource, nullptr);
    pane->fPopupSource->entryChosen("", "5", 0, nullptr);
    drain();
    AppState* now = frame()->getAppState();
    ASSERT_NE(now, state);
    EXPECT_EQ(now->fDocNo, 5);
    now = frame()->getAppState();
    pane->fPopupSource->entryChosen("", "5", 0, nullptr);
    drain();
    EXPECT_EQ(frame()->getAppState(), now) << "the document shown already";

    // From the home screen, the document opens on the search screen with its left dock.
    pushRoomState(0, 1, -1, 1, nullptr);
    pane->openPopupDocument("7");
    drain();
    now = frame()->getAppState();
    EXPECT_EQ(now->fDocNo, 7);
    EXPECT_EQ(now->fScreenMode, 1);
    ASSERT_NE(now->fLeftState, nullptr);
    EXPECT_EQ(now->fLeftState->fMode, 1);
}

// The entries of the rooms' hotspot and atlas tables: a document, or a stored list shown
// as a pop-up of documents, or opened at once in the home of room 9.
TEST_F(HtmlPaneTest, FsEntriesOpenADocumentOrAListOfThem)
{
    AppState* state = pushRoomState(1, 1, 3, 1, nullptr);
    state->setUserInfo(1310, 17);
    const ALink link("x", "me", "", "", "");
    struct Case
    {
        const char* info;
        int16_t answer;
    };
    for (const Case& c : {Case{"", 0}, Case{"0:-1", 0}, Case{"2:4", 0}}) {
        SCOPED_TRACE(c.info);
        EXPECT_EQ(pane->openFSEntry(link, c.info), c.answer);
        EXPECT_EQ(frame()->getAppState(), state);
    }
    ASSERT_EQ(pane->openFSEntry(link, "0:6"), 1);
    drain();
    AppState* opened = frame()->getAppState();
    EXPECT_EQ(opened->fDocNo, 6);
    EXPECT_EQ(opened->fLink, 1);
    EXPECT_EQ(opened->getUserInfo(1310), 17);
    // A missing second part counts as 0.
    ASSERT_EQ(pane->openFSEntry(link, "0"), 1);
    drain();
    EXPECT_EQ(frame()->getAppState()->fDocNo, 0);

    std::string many, one;
    const int32_t manyEntry = storedList(2, &many);
    const int32_t oneEntry = storedList(1, &one);
    ASSERT_GE(manyEntry, 0);
    ASSERT_GE(oneEntry, 0);
    EXPECT_EQ(pane->openFSEntry(link, ("1:" + std::to_string(manyEntry)).c_str()), 1);
    ASSERT_NE(pane->fDocList, nullptr);
    EXPECT_EQ(pane->fDocList->fCount, 2);
    vqtest::runUntilIdle();

    AppState* home = pushRoomState(3, 1, -1, 9, nullptr);
    EXPECT_EQ(pane->openFSEntry(link, ("1:" + std::to_string(oneEntry)).c_str()), 1);
    drain();
    EXPECT_NE(frame()->getAppState(), home) << "the single document opens at once";
    EXPECT_EQ(frame()->getAppState()->fDocNo, std::atol(one.substr(one.rfind(':') + 1).c_str()));
}

// Links of a page of kind "ini": a glossary word found opens its document on the room
// screen, a medium in a media window; a word the glossary lacks only beeps.
TEST_F(HtmlPaneTest, GlossaryLinksOpenTheWordOrBeep)
{
    AppState* state = pushRoomState(1, 1, 3, 1, nullptr);
    vqtest::resetDisplayRecords();
    pane->openLink(ALink("motquinexistepas", "ini", "", "", ""));
    drain();
    EXPECT_EQ(vqtest::beeps().size(), 1u);
    EXPECT_EQ(frame()->getAppState(), state);

    // The word is looked up in capitals, whatever follows its ':'.
    struct Case
    {
        const char* target;
        const char* title; // a word of the opened document's title
    };
    for (const Case& c : {Case{"bastille", "Bastille"}, Case{"SeInE:4", "Seine"}}) {
        SCOPED_TRACE(c.target);
        pane->openLink(ALink(c.target, "ini", "", "", ""));
        drain();
        AppState* now = frame()->getAppState();
        ASSERT_NE(now, state);
        EXPECT_EQ(now->fScreenMode, 4);
        EXPECT_NE(std::string(app->getDataManager()->getDocTitle(now->fDocNo).text()).find(c.title),
                  std::string::npos);
        state = now;
    }
    EXPECT_EQ(app->fMediaWindows.count(), 0);
    pane->openLink(ALink("merle", "ini", "", "", ""));
    drain();
    EXPECT_EQ(frame()->getAppState(), state) << "a medium opens in its window";
    EXPECT_EQ(app->fMediaWindows.count(), 1);
    EXPECT_EQ(vqtest::beeps().size(), 1u);
}

// An "atl" link asks the atlas for the line of its target's leading number and the
// current document, "12_345"; a target without a leading number asks for "0_345". A key
// the atlas lacks opens nothing.
TEST_F(HtmlPaneTest, AtlasLinksAskForTheTargetAndTheCurrentDocument)
{
    AppState* state = pushRoomState(1, 1, 3, 1, nullptr);
    state->fDocNo = 345;
    const std::pair<const char*, const char*> cases[] = {
        {"12", "12_345"}, {"12 ouest", "12_345"}, {"ouest", "0_345"}, {"", "0_345"}};
    for (const auto& [target, key] : cases) {
        SCOPED_TRACE(target);
        basetest::ErrorStreamCapture trace;
        pane->openLink(ALink(target, "atl", "", "", ""));
        drain();
        EXPECT_EQ(trace.stream.text, std::string("getFSAtlasInfo docno = -1 for ") + key + "\n");
        EXPECT_EQ(frame()->getAppState(), state);
    }
}

// Without a current state the links and picks of a page change nothing.
TEST(HtmlFlashPaneWithoutState, LinksAndPicksDoNothing)
{
    HtmlPane loose;
    const ALink link("x", "me", "", "", "");
    loose.openLink(link);
    EXPECT_EQ(loose.openFSEntry(link, "0:5"), 0);
    loose.openPopupDocument("5");
    loose.openLink(ALink("12", "atl", "", "", ""));
    EXPECT_EQ(loose.fDocList, nullptr);
}

} // namespace
