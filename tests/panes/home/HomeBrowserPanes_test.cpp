// The home screen's browser panes and its top dock on the sample, with the recording
// browser engine: the encyclopedia's home page loaded on the home screen, blanked on
// leaving it and loaded again when the history returns there, the home top dock's buttons
// and search box, and the online complement with its page requests, status line and the
// day's saved copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/application/navigation/app_nav.h"
#include "app/data/readerfiles/appdataVQ_settings.h"
#include "app/data/records/appdataVQ.h"
#include "app/install/installsettings.h"
#include "app/tested_app_support.h"
#include "browser/jqMozillaView.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "panes/complweb/ComplWebPane.h"
#include "panes/home/AccueilHtmlPane.h"
#include "panes/home/DockTopAccueilPane.h"
#include "panes/html/html_support.h"
#include "platform/browser/browser_view.h"
#include "platform/browser/browser_view_recording.h"
#include "platform/kernel/paths.h"
#include "platform/net/httpfetch.h"
#include "platform/testing/testing.h"
#include "support/file_size_limit.h"
#include "support/tempdir.h"

namespace {

using htmltest::BrowserPaneTest;
using htmltest::FakeNetAccess;

const char kSite[] = "http://complement.example";

std::vector<std::string> gSavedCopies;

// Stands in for the browser's page saving: the file the application asks for is written.
void saveCopy(const APath& file)
{
    gSavedCopies.push_back(file.path().text());
    std::string linux;
    if (VqLinuxPathOf(file.path().text(), &linux))
        std::ofstream(linux, std::ios::binary) << "<html><body><script>alert(1)</script>copie</body></html>";
}

class HomePanesTest : public BrowserPaneTest
{
protected:
    void SetUp() override
    {
        BrowserPaneTest::SetUp();
        setNetAccess(&access);
        gSavedCopies.clear();
        previousSaver = setHomePageSaver(saveCopy);
        ASSERT_TRUE(start());
        html = panestest::findBelow<AccueilHtmlPane>(frame());
        complement = dynamic_cast<ComplWebPane*>(frame()->fComplWebPane);
        top = dynamic_cast<DockTopAccueilPane*>(frame()->fDockTopAccueilPane);
        ASSERT_NE(html, nullptr);
        ASSERT_NE(complement, nullptr);
        ASSERT_NE(top, nullptr);
        goHome();
    }
    void TearDown() override
    {
        BrowserPaneTest::TearDown();
        setHomePageSaver(previousSaver);
        setNetAccess(nullptr);
    }
    std::string extraStrings() const override
    {
        return BrowserPaneTest::extraStrings() + "<str id=\"ACCUEIL_WEB_HTML\">" + kSite +
               "/accueil.htm</str><str id=\"ACCUEIL_WEB_HTML2\">" + kSite +
               "/index.htm</str><str id=\"HTMLAIDEMAIN\">aide.htm</str>";
    }
    // The complement pane shows the page of that file, loaded by the recording engine.
    void showInComplement(const std::string& file)
    {
        std::string page;
        ASSERT_TRUE(VqWindowsPathOf(file, &page));
        for (char& c : page)
            if (c == '\\')
                c = '/';
        complement->loadUrl(("File:///" + page).c_str());
        auto* engine = dynamic_cast<VqRecordingBrowserView*>(complement->fBrowserView->getBrowser());
        ASSERT_NE(engine, nullptr);
        engine->processPendingEvents();
        drain();
    }
    // An earlier day's copy of the complement, named as the one the home screen shows
    // offline; its file.
    std::string earlierDaysCopy(const std::string& text)
    {
        std::string folder;
        EXPECT_TRUE(VqLinuxPathOf(gInstallSettings->getUserFilesFolder().text(), &folder));
        const std::string earlier = folder + "/131220.htm";
        std::ofstream(earlier, std::ios::binary) << text;
        access.copyName = "13-12-20";
        return earlier;
    }
    // A new home-screen state, as the frame's home command pushes it.
    AppState* goHome()
    {
        auto* state = new AppState(kScreenModeAccueil, 1, nullptr, nullptr, nullptr, nullptr, -1);
        state->setNew(1);
        frame()->pushState(state, 1, 1);
        drain();
        return state;
    }
    static std::string load(const AString& url) { return std::string("load ") + url.text(); }
    // A page's notification under the pointer, from that origin and view.
    int16_t notify(const char* data, const char* origin, AMozillaView* sender)
    {
        AMozillaView* view = complement->fBrowserView;
        const APoint offset = view->getWindowOffset();
        const POINT p = vqtest::screenPoint(view->findNativeHwnd(), offset.h + 20, offset.v + 20);
        vqtest::moveMouse(p.x, p.y);
        drain();
        AMozillaObserveEvent event;
        event.fTopic = "JQTOPIC";
        event.fData = data;
        event.fSender = sender;
        event.fOrigin = origin;
        const int16_t handled = view->fireEvent(&event);
        drain();
        return handled;
    }
    int16_t fire(AMozillaEvent& event)
    {
        const int16_t handled = complement->fBrowserView->fireEvent(&event);
        drain();
        return handled;
    }

    FakeNetAccess access;
    AHomePageSaver previousSaver = nullptr;
    AccueilHtmlPane* html = nullptr;
    ComplWebPane* complement = nullptr;
    DockTopAccueilPane* top = nullptr;
};

// ---- the home page -------------------------------------------------------------------------

TEST_F(HomePanesTest, HomePageIsShownOnTheHomeScreenAndBlankedOnLeavingIt)
{
    const APath page = AccueilHtmlPane::homePagePath("accueil.htm");
    ASSERT_TRUE(std::filesystem::exists(linuxPath(page.path().text()))) << page.path().text();
    const AString url = TheApp::makeFileUrl(page.path().text());
    EXPECT_TRUE(html->isActive());
    EXPECT_TRUE(html->isVisible());
    EXPECT_STREQ(html->fPageUrl.text(), url.text());
    EXPECT_EQ(html->fView->isObserving(), 1);
    EXPECT_EQ(html->getFlashView(), html->fView);
    takeCalls(html->fView);

    // Every refresh loads the page again.
    html->refresh();
    html->refresh();
    EXPECT_EQ(takeCalls(html->fView), (std::vector<std::string>{load(url), load(url)}));

    // Another screen hides the pane: the blank page once, no observing.
    push(1, 0, 0, false);
    EXPECT_FALSE(html->isActive());
    EXPECT_FALSE(html->isVisible());
    EXPECT_EQ(html->fPageUrl.length(), 0u);
    EXPECT_EQ(html->fView->isObserving(), 0);
    const std::vector<std::string> blank = takeCalls(html->fView);
    ASSERT_EQ(blank.size(), 1u);
    EXPECT_EQ(blank[0], load(TheApp::makeFileUrl(html->fBlankPage.text())));
    html->setVisible(0);
    EXPECT_TRUE(takeCalls(html->fView).empty()) << "hidden twice, blanked once";

    goHome();
    EXPECT_TRUE(html->isVisible());
    EXPECT_EQ(takeCalls(html->fView), std::vector<std::string>{load(url)});
}

// The history leads to and from the home screen: each return to it loads the home page
// again, each step away from it leaves the blank page, and steps between other screens
// load nothing.
// The rooms' levels damaged, the reader answering errors as the program does: the home
// page, found beside the rooms' other files, still shows, and the person is told once
// which file is at fault.
class DamagedRoomsTest : public BrowserPaneTest, public ::testing::WithParamInterface<apptest::Damage>
{
protected:
    void SetUp() override
    {
        fProgramsWorld = true;
        BrowserPaneTest::SetUp();
        apptest::damageFile(home.home() + "/installation/data/salles_niv.of7", GetParam());
        vqtest::resetDisplayRecords();
    }
};

TEST_P(DamagedRoomsTest, TheHomePageStillShows)
{
    ASSERT_TRUE(start());
    auto* html = panestest::findBelow<AccueilHtmlPane>(frame());
    ASSERT_NE(html, nullptr);
    EXPECT_EQ(frame()->getAppState()->getScreenMode(), kScreenModeAccueil);
    const APath page = AccueilHtmlPane::homePagePath("accueil.htm");
    ASSERT_FALSE(page.isEmpty());
    EXPECT_STREQ(html->fPageUrl.text(), TheApp::makeFileUrl(page.path().text()).text());
    html->refresh();
    drain();
    EXPECT_FALSE(app->isQuitting());
    const auto& boxes = vqtest::shownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << "told once";
    EXPECT_NE(boxes[0].text.find("Une partie des salles n'est pas disponible"), std::string::npos)
        << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("salles_niv.of7"), std::string::npos) << boxes[0].text;
}

INSTANTIATE_TEST_SUITE_P(EachDamage, DamagedRoomsTest,
                         ::testing::Values(apptest::Damage::kCut, apptest::Damage::kEmptied,
                                           apptest::Damage::kGarbage));

TEST_F(HomePanesTest, BackAndForwardLoadTheHomePageOnlyOnTheHomeScreen)
{
    const AString url = TheApp::makeFileUrl(AccueilHtmlPane::homePagePath("accueil.htm").path().text());
    const std::string blank = load(TheApp::makeFileUrl(html->fBlankPage.text()));
    ASSERT_STREQ(html->fPageUrl.text(), url.text());
    push(kScreenModeRech, 0, 0, false, 3);
    push(kScreenModeRech, 0, 0, false, 4);
    takeCalls(html->fView);

    const struct
    {
        bool back;
        bool home; // the step reached is the home screen
        std::vector<std::string> loads;
    } moves[] = {
        {true, false, {}},  {true, true, {load(url)}}, {false, false, {blank}},
        {false, false, {}}, {true, false, {}},         {true, true, {load(url)}},
    };
    for (size_t m = 0; m < std::size(moves); ++m) {
        const auto& move = moves[m];
        SCOPED_TRACE(m);
        if (move.back)
            frame()->goBack(1);
        else
            frame()->goForward();
        drain();
        EXPECT_EQ(frame()->getAppState()->getScreenMode() == kScreenModeAccueil, move.home);
        EXPECT_EQ(html->isVisible(), move.home);
        EXPECT_EQ(html->fView->isObserving(), move.home ? 1 : 0);
        EXPECT_STREQ(html->fPageUrl.text(), move.home ? url.text() : "");
        EXPECT_EQ(takeCalls(html->fView), move.loads);
    }
    snapshot("home_page_after_back");
}

TEST_F(HomePanesTest, HomePageNameMustStayInItsFolder)
{
    const std::string folder = linuxPath(AccueilHtmlPane::homePagePath("x").parent(1, nullptr).path().text());
    EXPECT_EQ(std::filesystem::path(folder).filename(), "ACCUEIL");
    EXPECT_EQ(std::filesystem::path(folder).parent_path(), std::filesystem::path(roomsFolder()));
    for (const char* name :
         {"", ".", "..", "../vastoria.sgm", "ACCUEIL/accueil.htm", "..\\vq.gen", "C:accueil.htm"})
        EXPECT_TRUE(AccueilHtmlPane::homePagePath(name).isEmpty()) << name;

    // A page gone from the folder, or a folder in its place (which the engine showed as a
    // listing of its files): nothing loaded, the last address kept, the file named once.
    const AString before = html->fPageUrl;
    const std::string page = linuxPath(AccueilHtmlPane::homePagePath("accueil.htm").path().text());
    vqtest::resetDisplayRecords();
    std::filesystem::remove(page);
    for (bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "a folder in its place" : "gone");
        if (folder)
            std::filesystem::create_directory(page);
        takeCalls(html->fView);
        html->refresh();
        EXPECT_TRUE(takeCalls(html->fView).empty());
        EXPECT_STREQ(html->fPageUrl.text(), before.text());
        EXPECT_EQ(apptest::boxesNaming(page, "Une partie de Vastoria n'est pas disponible"), 1u);
    }

    // The view's own command stops at the pane.
    EXPECT_EQ(html->commandStatus(AccueilHtmlPane::kBrowserView, nullptr), 1);
    EXPECT_EQ(html->doMenuCommand(AccueilHtmlPane::kBrowserView, nullptr), gNoChangeCommand);
}

TEST_F(HomePanesTest, HomePageAddressNamesItsFileToTheEngine)
{
    // The engine is given the Linux file's address; an address left as the program wrote
    // it ("File:///Z%3A/...") would name no file there.
    const std::string file = roomsFolder() + "/ACCUEIL/accueil.htm";
    ASSERT_TRUE(std::filesystem::is_regular_file(file));
    ASSERT_EQ(file.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/-_.~"),
              std::string::npos)
        << "a path the address keeps as it is";
    EXPECT_EQ(VqBrowserMapFileUrl(html->fPageUrl.text()), "file://" + file);
    EXPECT_EQ(VqBrowserMapFileUrl(TheApp::makeFileUrl(html->fBlankPage.text()).text()).rfind("file:///", 0),
              0u);
}

// ---- the home top dock ----------------------------------------------------------------------

TEST_F(HomePanesTest, TopDockKeepsTypedTextAndOpensHelp)
{
    EXPECT_TRUE(top->isActive());
    EXPECT_TRUE(top->isVisible());
    EXPECT_NE(top->fHelpButton, nullptr);
    EXPECT_NE(top->fPrefsButton, nullptr);
    EXPECT_EQ(top->fEditBox->getText().length(), 0u) << "the template's text is never shown";

    top->fEditBox->setText(AString("cath\xE9"
                                   "drale"));
    top->refresh();
    EXPECT_STREQ(top->fEditBox->getText().text(), "cath\xE9"
                                                  "drale");

    for (int16_t command : {DockTopAccueilPane::kHelpButton, DockTopAccueilPane::kPrefsButton})
        EXPECT_EQ(top->commandStatus(command, nullptr), 1) << command;
    // Between the two buttons: the search pane's answer.
    EXPECT_EQ(top->commandStatus(3184, nullptr), top->DockTopLeftRechPane::commandStatus(3184, nullptr));

    // The help's home page, installed where the help lies.
    const std::string helpFolder = linuxPath(app->getDataManager()->getHelpFolder().path().text());
    std::filesystem::create_directories(helpFolder);
    std::ofstream(helpFolder + "/aide.htm") << "<html><body>Aide</body></html>";
    AppState* home = frame()->getAppState();
    EXPECT_EQ(top->doMenuCommand(DockTopAccueilPane::kHelpButton, nullptr), gNoChangeCommand);
    drain();
    AppState* help = frame()->getAppState();
    ASSERT_NE(help, home) << "the help's home page opens in a state of its own";
    EXPECT_NE(help->getScreenMode(), kScreenModeAccueil);
    EXPECT_FALSE(top->isActive());
    EXPECT_FALSE(top->isVisible());
}

// Back on the home screen from the search screen by the tool bar's home button: an empty
// search box has the keys again, as at the start, and a word typed goes into it; a box that
// kept its word leaves it to the first click, which selects it, and the word typed replaces it.
TEST_F(HomePanesTest, TheHomeButtonGivesTheKeysToAnEmptyHomeSearchBox)
{
    for (bool kept : {false, true}) {
        SCOPED_TRACE(kept ? "the box kept its word" : "an empty box");
        top->fEditBox->setText(AString("canal"));
        top->doMenuCommand(DockTopLeftRechPane::kSearchButton, nullptr);
        drain();
        ASSERT_NE(frame()->getAppState()->getScreenMode(), kScreenModeAccueil);
        ASSERT_FALSE(top->isVisible());
        if (!kept)
            top->fEditBox->setText(AString(""));
        frame()->doToolCommand(0, 0);
        drain();
        ASSERT_EQ(frame()->getAppState()->getScreenMode(), kScreenModeAccueil);
        ASSERT_TRUE(top->isVisible());
        if (kept) {
            EXPECT_NE(app->getTarget(), top->fEditBox);
            const POINT p = vqtest::screenPoint(top->fEditBox->getHwnd(), 30, 5);
            vqtest::click(p.x, p.y);
            drain();
        }
        EXPECT_EQ(app->getTarget(), top->fEditBox);
        vqtest::typeText("seine");
        drain();
        EXPECT_STREQ(top->fEditBox->getText().text(), "seine");
    }
}

// Back on the home screen by the home button from a screen the home banner opened, with no
// search between: the keys, moved off the home box as its screen hid, come back to the empty
// box. From the help page they had stayed on the frame, and a word typed went nowhere.
TEST_F(HomePanesTest, TheHomeButtonGivesTheKeysBackFromTheBannersScreens)
{
    const std::string helpFolder = linuxPath(app->getDataManager()->getHelpFolder().path().text());
    std::filesystem::create_directories(helpFolder);
    std::ofstream(helpFolder + "/aide.htm") << "<html><body>Aide</body></html>";
    for (int16_t button : {DockTopAccueilPane::kHelpButton, DockTopAccueilPane::kSelectionsLine}) {
        SCOPED_TRACE(button);
        top->fEditBox->setText(AString(""));
        const POINT p = vqtest::screenPoint(top->fEditBox->getHwnd(), 30, 5);
        vqtest::click(p.x, p.y);
        drain();
        ASSERT_EQ(app->getTarget(), top->fEditBox);
        top->doMenuCommand(button, nullptr);
        drain();
        ASSERT_NE(frame()->getAppState()->getScreenMode(), kScreenModeAccueil);
        frame()->doToolCommand(0, 0);
        drain();
        ASSERT_EQ(frame()->getAppState()->getScreenMode(), kScreenModeAccueil);
        EXPECT_EQ(app->getTarget(), top->fEditBox);
        vqtest::typeText("seine");
        drain();
        EXPECT_STREQ(top->fEditBox->getText().text(), "seine");
    }
}

// The banner's line inviting to discover the selections is a button over it that leaves
// the home screen for the rooms' folders.
TEST_F(HomePanesTest, TheBannersSelectionsLineOpensTheRoomsFolders)
{
    ASSERT_NE(objectCast<AIconButton>(top->getItem(DockTopAccueilPane::kSelectionsLine)), nullptr);
    EXPECT_EQ(top->commandStatus(DockTopAccueilPane::kSelectionsLine, nullptr), 1);
    AppState* home = frame()->getAppState();
    EXPECT_EQ(top->doMenuCommand(DockTopAccueilPane::kSelectionsLine, nullptr), gNoChangeCommand);
    drain();
    AppState* room = frame()->getAppState();
    ASSERT_NE(room, home);
    EXPECT_NE(room->getScreenMode(), kScreenModeAccueil);
    EXPECT_EQ(room->fSalle, 4) << "the folders room";
    EXPECT_FALSE(top->isActive());
}

// ---- the online complement ------------------------------------------------------------------

TEST_F(HomePanesTest, ComplementLoadsItsHomePageForANewStateOrBeforeAnyPage)
{
    EXPECT_STREQ(complement->fUrl.text(), app->getHomePageUrl(0).text());
    EXPECT_EQ(frame()->fActiveDocPane, static_cast<AStatePane*>(complement));
    EXPECT_EQ(complement->fBrowserView->isObserving(), 1);
    takeCalls(complement->fBrowserView);

    // From the history: the page last shown again.
    complement->setUrl(AString("http://complement.example/page2.htm"));
    AppState* state = frame()->getAppState();
    state->fNew = 0;
    state->fHisto = 1;
    complement->refresh();
    drain();
    EXPECT_EQ(takeCalls(complement->fBrowserView),
              std::vector<std::string>{"load http://complement.example/page2.htm"});
    // Neither new nor from the history: nothing, but the pane is the find target.
    state->fHisto = 0;
    frame()->fActiveDocPane = nullptr;
    complement->refresh();
    drain();
    EXPECT_TRUE(takeCalls(complement->fBrowserView).empty());
    EXPECT_EQ(frame()->fActiveDocPane, static_cast<AStatePane*>(complement));

    // A home state, from the history or neither new nor from it (the start's when the saved
    // history ends on the home screen), before the pane has shown any page: the home page,
    // not an empty address or nothing.
    for (const int16_t histo : {1, 0}) {
        SCOPED_TRACE(histo);
        complement->setUrl(AString());
        state->fHisto = histo;
        complement->refresh();
        drain();
        EXPECT_STREQ(complement->fUrl.text(), app->getHomePageUrl(0).text());
        EXPECT_EQ(takeCalls(complement->fBrowserView), std::vector<std::string>{load(complement->fUrl)});
    }
    state->fHisto = 0;

    // The reader asks for the online complement: the online page.
    app->openOnlineComplement(0);
    drain();
    EXPECT_STREQ(complement->fUrl.text(), (std::string(kSite) + "/accueil.htm").c_str());
    EXPECT_EQ(takeCalls(complement->fBrowserView), std::vector<std::string>{load(complement->fUrl)});
}

TEST_F(HomePanesTest, ComplementEventsAreAnsweredAndTheDaysCopyIsSavedOnce)
{
    struct Case
    {
        const char* name;
        int16_t handled;
    };
    for (const Case& c : {Case{"UpdateProgress", 1}, Case{"UpdateTitle", 1}, Case{"LinkChange", 0},
                          Case{"RightClick", 0}, Case{"Autre", 0}}) {
        AMozillaEvent event(c.name);
        EXPECT_EQ(fire(event), c.handled) << c.name;
    }

    AMozillaStatusChangedEvent status;
    status.fStatus = "Chargement termin\xE9";
    EXPECT_EQ(fire(status), 1);
    EXPECT_STREQ(complement->fStatusText->getText().text(), status.fStatus.text());

    // A local page is never saved.
    AMozillaUpdateUrlEvent local;
    local.fUrl = "File:///C:/Vastoria/copie.htm";
    EXPECT_EQ(fire(local), 1);
    EXPECT_STREQ(complement->fUrl.text(), local.fUrl.text());
    AMozillaIsLoadedEvent loaded;
    EXPECT_EQ(fire(loaded), 1);
    EXPECT_TRUE(gSavedCopies.empty());

    // An online page is saved as the day's copy, once a day.
    AMozillaUpdateUrlEvent online;
    online.fUrl = (std::string(kSite) + "/accueil.htm").c_str();
    fire(online);
    fire(loaded);
    fire(loaded);
    ASSERT_EQ(gSavedCopies.size(), 1u);
    EXPECT_STREQ(access.copyName.text(), app->getDateText().text());
    const std::string copy = vqtest::TempDir::read(linuxPath(gSavedCopies[0]));
    EXPECT_EQ(copy.rfind("<meta http-equiv=\"Content-Security-Policy\"", 0), 0u) << "the copy runs no script";
    EXPECT_NE(app->getLocalHomePageUrl().length(), 0u);

    // Hidden, the status line is left as it was.
    push(1, 0, 0, false);
    AMozillaStatusChangedEvent hidden;
    hidden.fStatus = "cach\xE9";
    complement->setStatusText(hidden.fStatus.text());
    EXPECT_STREQ(complement->fStatusText->getText().text(), status.fStatus.text());
}

// The browser's status reported while the home screen is away (as when the first page
// loads before the frame is on the screen) shows once the complement is shown again.
TEST_F(HomePanesTest, TheStatusReportedWhileHiddenShowsWhenTheComplementComesBack)
{
    complement->fBrowserView->updateStatus("avant");
    drain();
    ASSERT_STREQ(complement->fStatusText->getText().text(), "avant");
    push(1, 0, 0, false);
    ASSERT_FALSE(complement->isVisible());
    complement->fBrowserView->updateStatus("Termin\xE9");
    drain();
    EXPECT_STREQ(complement->fStatusText->getText().text(), "avant") << "hidden, the line is left alone";
    goHome();
    ASSERT_TRUE(complement->isVisible());
    EXPECT_STREQ(complement->fStatusText->getText().text(), "Termin\xE9");
}

TEST_F(HomePanesTest, PageRequestsComeOnlyFromTheServiceAndOpenWebPagesOnly)
{
    AMozillaView* view = complement->fBrowserView;
    complement->setUrl(AString((std::string(kSite) + "/accueil.htm").c_str()));
    struct Case
    {
        const char* data;
        const char* origin;
        bool ownView;
        int16_t handled;
        bool opensState;
    };
    const std::string site = kSite;
    for (const Case& c : {
             // The target keeps its later "=" and the prefix's case does not matter.
             Case{"load=http://www.example.org/page?a=1&b=2", kSite, true, 1, true},
             Case{"LOAD=https://www.example.org/", kSite, true, 1, true},
             // Another site, another view, or the local origin while an online page shows.
             Case{"load=http://www.example.org/", "http://evil.example", true, 0, false},
             Case{"load=http://www.example.org/", "http://complement.example:8080", true, 0, false},
             Case{"load=http://www.example.org/", kSite, false, 0, false},
             Case{"load=http://www.example.org/", "file://", true, 0, false},
             // Only web pages open.
             Case{"load=file:///etc/passwd", kSite, true, 1, false},
             Case{"load=javascript:alert(1)", kSite, true, 1, false},
         }) {
        goHome();
        complement->setUrl(AString((site + "/accueil.htm").c_str()));
        AppState* before = frame()->getAppState();
        EXPECT_EQ(notify(c.data, c.origin, c.ownView ? view : html->fView), c.handled)
            << c.data << " " << c.origin;
        AppState* after = frame()->getAppState();
        if (c.opensState) {
            EXPECT_NE(after, before) << c.data;
            EXPECT_NE(after->getScreenMode(), kScreenModeAccueil) << c.data;
        } else {
            EXPECT_EQ(after, before) << c.data << " " << c.origin;
        }
    }

    // The complement's own home address reloads the pane; another case of it is a page.
    goHome();
    complement->setUrl(AString((site + "/accueil.htm").c_str()));
    takeCalls(view);
    AppState* before = frame()->getAppState();
    EXPECT_EQ(notify("load=http://complement.example/index.htm", kSite, view), 1);
    EXPECT_EQ(frame()->getAppState(), before);
    EXPECT_EQ(takeCalls(view), std::vector<std::string>{load(app->getHomePageUrl(0))});
    EXPECT_EQ(notify("load=http://complement.example/INDEX.htm", kSite, view), 1);
    EXPECT_NE(frame()->getAppState(), before);

    // The local copy asks while it is shown.
    goHome();
    complement->setUrl(AString("File:///C:/Vastoria/20261216.htm"));
    before = frame()->getAppState();
    EXPECT_EQ(notify("load=http://www.example.org/", "file://", view), 1);
    EXPECT_NE(frame()->getAppState(), before);
}

TEST_F(HomePanesTest, ComplementWithoutAnyPageShowsTheBlankPage)
{
    // Offline, with no copy of the day and no default page, the local address is "File:///"
    // alone: the engine would show the root folder's listing.
    access.mode = 1; // no connection
    // The sample's own default page taken away.
    ASSERT_TRUE(std::filesystem::remove(linuxPath(app->getLocalHomePageUrl().text())));
    ASSERT_STREQ(app->getLocalHomePageUrl().text(), "File:///");
    takeCalls(complement->fBrowserView);
    goHome();
    EXPECT_STREQ(complement->fUrl.text(), "File:///");
    const AString blank = TheApp::makeFileUrl(TheApp::getMajFile("HTMLEMPTY").text());
    EXPECT_EQ(takeCalls(complement->fBrowserView), std::vector<std::string>{load(blank)});
    EXPECT_TRUE(std::filesystem::is_regular_file(linuxPath(blank.text())));

    struct Case
    {
        const char* url;
        bool noPage;
    };
    for (const Case& c :
         {Case{"", true}, Case{"File:///", true}, Case{"file:", true}, Case{"FILE://\\", true},
          Case{"File:///C%3A/copie.htm", false}, Case{"file:x.htm", false},
          Case{"http://complement.example/", false}, Case{"about:blank", false}})
        EXPECT_EQ(ComplWebPane::namesNoPage(c.url), c.noPage) << c.url;
    EXPECT_TRUE(ComplWebPane::namesNoPage(nullptr));
}

// The start's connection test, held until the test answers it.
struct HeldTest : FakeNetAccess
{
    bool fetchQuietlyInBackground(const char*, FetchEnded done, void* with) override
    {
        ended = done;
        closure = with;
        return true;
    }
    FetchEnded ended = nullptr;
    void* closure = nullptr;
};

// The start shows the home screen before its connection test, run in the background, has
// answered: the complement chooses its page as with no connection, the local one. With
// "Actualisation automatique" the online page follows once the test finds the service,
// unless the person went to another page meanwhile; "a la demande" keeps the local one.
TEST_F(HomePanesTest, TheOnlinePageFollowsTheStartsConnectionTestWhenThePreferencesAskForIt)
{
    struct Case
    {
        const char* from;
        int32_t autoRefresh;
        int wentElsewhere; // 1: a link of the page followed, 2: the pane's page from the history
        bool online;       // the online page loaded once the test answered
    } cases[] = {
        {"automatique", 1, 0, true},
        {"a la demande", 0, 0, false},
        {"automatique, a link followed meanwhile", 1, 1, false},
        {"automatique, another page loaded meanwhile", 1, 2, false},
    };
    const std::string online = std::string(kSite) + "/accueil.htm";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        HeldTest held;
        setNetAccess(&held);
        app->fSettings->set(1009, 1);
        app->fSettings->set(1010, c.autoRefresh);
        app->SetupConnectionStatus(0, nullptr);
        ASSERT_NE(held.ended, nullptr);
        EXPECT_EQ(held.mode, 1) << "no connection while the test runs";
        takeCalls(complement->fBrowserView);
        goHome();
        const AString local = app->getLocalHomePageUrl();
        EXPECT_STREQ(complement->fUrl.text(), local.text());
        EXPECT_EQ(takeCalls(complement->fBrowserView), std::vector<std::string>{load(local)});
        if (c.wentElsewhere == 1) {
            AMozillaUpdateUrlEvent other;
            other.fUrl = "File:///C:/Vastoria/autre.htm";
            fire(other);
        } else if (c.wentElsewhere == 2) {
            complement->loadUrl("http://complement.example/page2.htm");
            drain();
        }
        takeCalls(complement->fBrowserView);
        held.ended(1, held.closure);
        drain();
        EXPECT_EQ(held.mode, 2);
        EXPECT_EQ(takeCalls(complement->fBrowserView),
                  c.online ? std::vector<std::string>{"load " + online} : std::vector<std::string>{});
        if (c.online)
            EXPECT_STREQ(complement->fUrl.text(), online.c_str());
        setNetAccess(&access);
    }
}

// The home page shown again (the home command while it is up, a start that loads it twice)
// arrives where the pane already is: the engine tells no new address, and the load asked
// for must not be taken for the next one. A link the person follows after it is theirs,
// and the online page found by the start's connection test does not replace it: neither
// once the link's page has arrived, nor while it still loads (its address not yet told).
TEST_F(HomePanesTest, ALinkFollowedAfterTheHomePageShownAgainIsKeptWhenTheTestFindsTheService)
{
    for (const bool arrived : {true, false}) {
        SCOPED_TRACE(arrived ? "the link's page arrived" : "the link's page still loading");
        HeldTest held;
        setNetAccess(&held);
        app->fSettings->set(1009, 1);
        app->fSettings->set(1010, 1);
        app->SetupConnectionStatus(0, nullptr);
        ASSERT_NE(held.ended, nullptr);
        auto* engine = dynamic_cast<VqRecordingBrowserView*>(complement->fBrowserView->getBrowser());
        ASSERT_NE(engine, nullptr);
        const auto arrive = [&] {
            engine->processPendingEvents();
            drain();
        };
        arrive();
        for (int shown = 0; shown < 2; ++shown) {
            goHome();
            arrive();
        }
        EXPECT_EQ(complement->fBrowserView->isLoadRequested(), 0) << "the load arrived where the pane was";
        const std::string link = "File:///C:/Vastoria/autre.htm";
        if (arrived) {
            engine->post([&](VqBrowserClient& c) { c.OnLocationChange(VqBrowserFrame::Top, link.c_str()); });
            arrive();
            EXPECT_STREQ(complement->fBrowserView->getUrl().text(), link.c_str());
        } else {
            ASSERT_NE(engine->pageNavigates(link), VqBrowserDecision::Refuse);
            drain();
        }
        takeCalls(complement->fBrowserView);
        held.ended(1, held.closure);
        drain();
        EXPECT_EQ(held.mode, 2);
        EXPECT_EQ(takeCalls(complement->fBrowserView), std::vector<std::string>{})
            << "the person's page was replaced";
        arrive();
        EXPECT_STREQ(complement->fBrowserView->getUrl().text(), link.c_str());
        setNetAccess(&access);
    }
}

TEST_F(HomePanesTest, FramePointersAreClearedWithThePanes)
{
    EXPECT_EQ(frame()->fComplWebPane, static_cast<AStatePane*>(complement));
    EXPECT_EQ(frame()->fDockTopAccueilPane, static_cast<AStatePane*>(top));
    // Each pane's template goes as a whole.
    AComponent* complementRoot = complement->getParent();
    AComponent* topRoot = top->getParent();
    deleteObject(complementRoot);
    deleteObject(topRoot);
    complement = nullptr;
    top = nullptr;
    EXPECT_EQ(frame()->fComplWebPane, nullptr);
    EXPECT_EQ(frame()->fDockTopAccueilPane, nullptr);
    EXPECT_EQ(frame()->fActiveDocPane, nullptr);
    // The application finds no pane to load or to tell: nothing reaches a freed pane.
    app->openOnlineComplement(0);
    app->saveHomePageCopy();
    drain();
    EXPECT_EQ(gSavedCopies.size(), 1u) << "the copy is saved without the dock";
    goHome();
}

// The application's own saver: the day's copy is the page the complement shows, its
// picture beside it.
TEST_F(HomePanesTest, TheDaysCopyIsThePageTheComplementShowsWithItsFiles)
{
    vqtest::TempDir site;
    const std::string picture("\x89PNG\r\n\x1a\nimage", 13);
    std::ofstream(site.path() + "/page.htm", std::ios::binary)
        << "<html><body><img src=\"photo.png\">jour</body></html>";
    std::ofstream(site.path() + "/photo.png", std::ios::binary) << picture;
    ASSERT_NO_FATAL_FAILURE(showInComplement(site.path() + "/page.htm"));

    setHomePageSaver(saveComplementPage);
    app->saveHomePageCopy();
    std::string copy;
    ASSERT_TRUE(VqNetFileOf(app->getLocalHomePageUrl().text(), &copy)) << app->getLocalHomePageUrl().text();
    const std::string saved = vqtest::TempDir::read(copy);
    EXPECT_EQ(saved.rfind("<meta http-equiv=\"Content-Security-Policy\"", 0), 0u)
        << "the copy runs no script";
    const std::string stem = std::filesystem::path(copy).stem().string();
    EXPECT_NE(saved.find("<img src=\"" + stem + "_files/1.png\">jour"), std::string::npos) << saved;
    EXPECT_EQ(vqtest::TempDir::read(
                  (std::filesystem::path(copy).parent_path() / (stem + "_files") / "1.png").string()),
              picture);
}

// A site's page that did not load leaves the failure page in its place, which is no copy:
// the earlier day's copy stays as the one the home screen shows offline, and the next page
// that loads is kept.
TEST_F(HomePanesTest, APageThatFailedToLoadKeepsTheEarlierDaysCopy)
{
    vqtest::TempDir site;
    std::ofstream(site.path() + "/page.htm", std::ios::binary) << "<html><body>du jour</body></html>";
    const std::string kept = "<html><body>la veille</body></html>";
    const std::string earlier = earlierDaysCopy(kept);
    const std::string earlierUrl = app->getLocalHomePageUrl().text();

    ASSERT_NO_FATAL_FAILURE(showInComplement(site.path() + "/page.htm"));
    ASSERT_NO_FATAL_FAILURE(showInComplement(site.path() + "/absent.htm"));
    EXPECT_NE(complement->fBrowserView->lastLoadFailed(), 0);
    setHomePageSaver(saveComplementPage);
    app->saveHomePageCopy();
    EXPECT_STREQ(access.copyName.text(), "13-12-20");
    EXPECT_EQ(vqtest::TempDir::read(earlier), kept);
    EXPECT_EQ(std::string(app->getLocalHomePageUrl().text()), earlierUrl);

    ASSERT_NO_FATAL_FAILURE(showInComplement(site.path() + "/page.htm"));
    EXPECT_EQ(complement->fBrowserView->lastLoadFailed(), 0);
    app->saveHomePageCopy();
    EXPECT_STREQ(access.copyName.text(), app->getDateText().text());
    EXPECT_FALSE(std::filesystem::exists(earlier));
    std::string shown;
    ASSERT_TRUE(VqNetFileOf(app->getLocalHomePageUrl().text(), &shown));
    EXPECT_NE(vqtest::TempDir::read(shown).find("du jour"), std::string::npos);
}

// The application's own saver on a full disk: the day's copy cannot be written, and the
// earlier day's copy stays whole, named as the copy the home screen shows offline; once
// the disk takes it, the day's copy replaces it.
TEST_F(HomePanesTest, ADaysCopyTheDiskRefusesKeepsTheEarlierDaysCopy)
{
    vqtest::TempDir site;
    std::ofstream(site.path() + "/page.htm", std::ios::binary)
        << "<html><body>" << std::string(4096, 'j') << "</body></html>";
    ASSERT_NO_FATAL_FAILURE(showInComplement(site.path() + "/page.htm"));

    const std::string kept = "<html><body>la veille</body></html>";
    const std::string earlier = earlierDaysCopy(kept);
    const std::string earlierUrl = app->getLocalHomePageUrl().text();
    std::string shown;
    ASSERT_TRUE(VqNetFileOf(earlierUrl, &shown));
    ASSERT_EQ(shown, earlier);

    setHomePageSaver(saveComplementPage);
    {
        vqtest::FileSizeLimit full(64);
        ASSERT_TRUE(full.set());
        app->saveHomePageCopy();
    }
    EXPECT_STREQ(access.copyName.text(), "13-12-20");
    EXPECT_EQ(vqtest::TempDir::read(earlier), kept);
    EXPECT_EQ(std::string(app->getLocalHomePageUrl().text()), earlierUrl);

    app->saveHomePageCopy();
    EXPECT_STREQ(access.copyName.text(), app->getDateText().text());
    EXPECT_FALSE(std::filesystem::exists(earlier));
    ASSERT_TRUE(VqNetFileOf(app->getLocalHomePageUrl().text(), &shown));
    EXPECT_NE(vqtest::TempDir::read(shown).find(std::string(4096, 'j')), std::string::npos);
}

// A notification without the page-request prefix, whatever it holds, opens the online
// complement: the pane loads the service's home page.
TEST_F(HomePanesTest, ANotificationThatAsksNoPageOpensTheComplement)
{
    AMozillaView* view = complement->fBrowserView;
    for (const char* data : {"connect", "", "loadhttp://www.example.org/"}) {
        SCOPED_TRACE(data);
        goHome();
        complement->setUrl(AString((std::string(kSite) + "/accueil.htm").c_str()));
        takeCalls(view);
        AppState* before = frame()->getAppState();
        EXPECT_EQ(notify(data, kSite, view), 1);
        EXPECT_EQ(frame()->getAppState(), before);
        EXPECT_STREQ(complement->fUrl.text(), (std::string(kSite) + "/accueil.htm").c_str());
        EXPECT_EQ(takeCalls(view), std::vector<std::string>{load(complement->fUrl)});
    }
}

// Find steps through the complement's page and beeps past its last match, without
// wrapping; backwards the same.
TEST_F(HomePanesTest, FindInTheComplementDoesNotWrap)
{
    const std::filesystem::path file = std::filesystem::path(roomsFolder()) / "complement-find.htm";
    std::ofstream(file) << "<html><head><title>t</title></head><body>un mot, deux mots</body></html>";
    std::string windows;
    ASSERT_TRUE(VqWindowsPathOf(file.string(), &windows));
    complement->loadUrl(TheApp::makeFileUrl(windows.c_str()).text());
    engineOf(complement->fBrowserView)->processPendingEvents();
    vqtest::resetDisplayRecords();
    complement->setFindText("mot");
    EXPECT_EQ(complement->findNext(), gNoChangeCommand);
    EXPECT_EQ(complement->findNext(), gNoChangeCommand);
    EXPECT_TRUE(vqtest::beeps().empty());
    EXPECT_EQ(complement->findNext(), gNoChangeCommand);
    EXPECT_EQ(vqtest::beeps().size(), 1u) << "no third match, no wrap";
    complement->setFindText("absent");
    EXPECT_EQ(complement->findPrevious(), gNoChangeCommand);
    EXPECT_EQ(vqtest::beeps().size(), 2u);
}

} // namespace
