// The Flash pane in the main frame of the sample started with its recording browser: the
// room movies' pages written from the template and loaded, the choice of movie by the
// state, the listener on its view, the atlas map's zoom, pan, pointer and frame jumps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/application/navigation/app_nav.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/records/appdataVQ_fs.h"
#include "app/frame/appservices.h"
#include "base/errors/pathlog.h"
#include "browser/jqMozillaFeature.h"
#include "browser/jqMozillaView.h"
#include "framework/application/fappli.h"
#include "framework/windows/fwinmgr.h"
#include "panes/bottom/atlasmapcontrol.h"
#include "panes/classif/DockLeftClassifPane.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/html/FlashPane.h"
#include "panes/html/html_support.h"
#include "panes/html/roompaths.h"
#include "platform/browser/browser_scheme.h"
#include "support/command_output.h"
#include "support/hex_text.h"
#include "support/locales.h"
#include "support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using htmltest::BrowserPaneTest;

std::vector<std::pair<int16_t, int16_t>> gToolCommands;
void recordToolCommand(int16_t group, int16_t item)
{
    gToolCommands.emplace_back(group, item);
}

class FlashPaneTest : public BrowserPaneTest
{
protected:
    void SetUp() override
    {
        BrowserPaneTest::SetUp();
        ASSERT_TRUE(start());
        pane = objectCast<FlashPane>(dock()->fFlashPane);
        ASSERT_NE(pane, nullptr);
        view = pane->fFlashView;
        ASSERT_NE(engineOf(view), nullptr) << "the view has its recording browser";
        gToolCommands.clear();
        setToolCommandHandler(recordToolCommand);
    }
    void TearDown() override
    {
        setToolCommandHandler(nullptr);
        BrowserPaneTest::TearDown();
    }

    // A map of the sample, by its title.
    int32_t mapDocument(const char* title = "La carte de France") const
    {
        for (int32_t doc = 0; doc < 400; ++doc)
            if (std::string(app->getDataManager()->getDocTitle(doc).text()) == title)
                return doc;
        return -1;
    }
    void touch(const std::string& relative)
    {
        const fs::path file = fs::path(roomsFolder()) / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "FWS";
    }
    // How often the view was asked to cover its next showing since its calls were taken.
    static long covers(AMozillaView* view)
    {
        const std::vector<std::string>& calls = engineOf(view)->fCalls;
        return std::count(calls.begin(), calls.end(), "cover");
    }
    std::string pageAttribute(const std::string& expression)
    {
        return xpath(linuxPath(pane->fPagePath.text()), expression);
    }
    // The dossiers' and the history's rooms' movies, named as the rooms' pages name them.
    void copyTwoRooms()
    {
        for (const char* name : {"dossier", "hist"})
            fs::copy_file(fs::path(roomsFolder()) / "salles" / (std::string("salle_") + name + ".swf"),
                          fs::path(roomsFolder()) / (std::string(name) + ".swf"),
                          fs::copy_options::overwrite_existing);
    }
    // The dossiers' room shown, its page loaded by the view: the page's address.
    std::string showDossiersRoom()
    {
        pushRoomState(3, 3, -1, 1, "sfla=dossier");
        EXPECT_NE(pane->fPagePath.length(), 0u);
        const std::string firstPage = TheApp::makeFileUrl(pane->fPagePath.text()).text();
        view->updateUrl(firstPage.c_str());
        drain();
        takeCalls(view);
        return firstPage;
    }
    // The home screen, then the room NEXT: the view's calls, the page rested (with, as the
    // probe's next line, what the page puts off until the screen asked has drawn), then the
    // next page given to its player (empty when the pane asked otherwise).
    std::vector<std::string> askRoomFromHome(const char* next)
    {
        pushRoomState(0, 0, -1, 0, nullptr);
        dock()->setVisible(1);
        const std::vector<std::string>& all = engineOf(view)->fCalls;
        const auto drawn = std::find_if(all.begin(), all.end(),
                                        [](const std::string& call) { return call.rfind("drawn ", 0) == 0; });
        const std::string putOff = drawn == all.end() ? std::string() : *drawn;
        pushRoomState(3, 3, -1, 1, (std::string("sfla=") + next).c_str());
        std::vector<std::string> calls = takeCalls(view);
        if (calls.size() != 2 || calls[0].rfind("load javascript:window.rest", 0) != 0 ||
            calls[1].rfind("load javascript:window.showPage", 0) != 0 || putOff.empty()) {
            ADD_FAILURE() << "rested, its read put off, then the next page given: "
                          << ::testing::PrintToString(calls) << " " << putOff;
            return {};
        }
        calls[0] += "\n" + putOff;
        return calls;
    }
    // The page folders the reader serves, as the probe's mounts.
    std::string servedMounts(const std::string& player)
    {
        return "res=" + vqtest::windowsPath(home.home() + "/installation/res") + "\nres/ruffle=" + player +
               "\ntmp=" + appServices().getTempFolder().path().text() + "\n" + FlashPane::kRoomsMount + "=" +
               roomsBaseFile().parent(1, nullptr).path().text();
    }

    FlashPane* pane = nullptr;
    AMozillaView* view = nullptr;
};

TEST_F(FlashPaneTest, EntersTheFrameAndDockAndAnswersItsViewsCommand)
{
    EXPECT_EQ(frame()->fFlashPane, static_cast<AStatePane*>(pane));
    EXPECT_EQ(pane->fDockLCRPane, dock());
    EXPECT_NE(objectCast<AMozillaTargetView>(view), nullptr);
    EXPECT_EQ(pane->getFlashView(), view);
    EXPECT_EQ(pane->commandStatus(FlashPane::kViewItem, nullptr), 1);
    EXPECT_EQ(pane->doMenuCommand(FlashPane::kViewItem, nullptr), gNoChangeCommand);
    // The atlas strip reaches the zoom through the dock's Flash slot.
    EXPECT_EQ(dynamic_cast<AAtlasMapControl*>(dock()->fFlashPane), static_cast<AAtlasMapControl*>(pane));
    EXPECT_TRUE(fs::exists(linuxPath(pane->fEmptyPage.text()))) << pane->fEmptyPage.text();
}

TEST_F(FlashPaneTest, ShownForFlashDocumentsAndObservingOnlyThen)
{
    for (int16_t kind : {0, 1, 2, 3, 8}) {
        SCOPED_TRACE(kind);
        pushRoomState(1, kind, -1, 5, nullptr);
        const bool flash = kind == 2 || kind == 3;
        EXPECT_EQ(pane->isActive(), flash);
        EXPECT_EQ(pane->isVisible(), flash);
        EXPECT_EQ(view->isObserving(), flash ? 1 : 0);
    }
}

// Shown on a room's home with no left dock state, the pane brings the dock's sizer back to
// where it began; with a left dock state, or in a room, the sizer stays where it was put.
TEST_F(FlashPaneTest, ShownOnARoomsHomeWithoutLeftStateTheSizerGoesBack)
{
    ASSERT_NE(dock()->fSizer, nullptr);
    struct Case
    {
        int16_t screen;
        bool leftState;
        bool back;
    };
    const Case cases[] = {{3, false, true}, {3, true, false}, {4, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.screen << " left state " << c.leftState);
        AppState* state = pushRoomState(c.screen, 3, -1, 1, nullptr);
        if (c.leftState)
            state->fLeftState = new ALeftPaneState();
        dock()->resetSizer();
        const int32_t home = dock()->fSizer->getFrame().left;
        dock()->setSizerPosition(dock()->fSizerHomeX + 60, 1);
        const int32_t moved = dock()->fSizer->getFrame().left;
        ASSERT_NE(moved, home);
        pane->setVisible(1);
        EXPECT_EQ(dock()->fSizer->getFrame().left, c.back ? home : moved);
    }
}

// What a page sends through its view: only this view's own page reaches the application,
// and only from the base's files or the product's site.
TEST_F(FlashPaneTest, ListenerTurnsOwnPageNotificationsIntoCommands)
{
    pushRoomState(1, 3, -1, 5, nullptr);
    AMozillaTargetView other;
    struct Case
    {
        const char* name;
        const char* data;
        bool ownView;
        const char* origin;
        int16_t handled;
        size_t commands;
    };
    const Case cases[] = {
        {"Observe", "vq10:page?cmd=rech_simple", true, "vqpage://local", 1, 1},
        // A bare local file is no page of the reader's own.
        {"Observe", "vq10:page?cmd=rech_simple", true, "file://", 1, 0},
        {"Observe", "vq10:page?cmd=rech_simple", true, "http://www.vastoria.example:80", 1, 1},
        {"Observe", "vq10:page?cmd=rech_simple", true, "http://elsewhere.example:80", 1, 0},
        {"Observe", "vq10:page?cmd=rech_simple", false, "vqpage://local", 0, 0},
        {"Observe", "framechange=3", true, "vqpage://local", 1, 0},
        {"Observe", "framechange", true, "vqpage://local", 1, 0},
        {"Observe", "", true, "vqpage://local", 1, 0},
        {"UpdateTitle", "", true, "", 1, 0},
        {"StatusChange", "", true, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.data << " " << c.origin);
        gToolCommands.clear();
        AMozillaObserveEvent event(c.name);
        event.fTopic = "JQTOPIC";
        event.fData = c.data;
        event.fSender = c.ownView ? view : &other;
        event.fOrigin = c.origin;
        EXPECT_EQ(view->fireEvent(&event), c.handled);
        drain();
        EXPECT_EQ(gToolCommands.size(), c.commands);
    }

    // A notification that reaches the listener of a hidden view is not the pane's to act on.
    gToolCommands.clear();
    view->setVisible(false);
    AMozillaObserveEvent hidden("Observe");
    hidden.fTopic = "JQTOPIC";
    hidden.fData = "vq10:page?cmd=rech_simple";
    hidden.fSender = view;
    hidden.fOrigin = "vqpage://local";
    AHtmlFlashPaneListener listener(pane);
    EXPECT_EQ(listener.handleEvent(view, &hidden), 0);
    drain();
    EXPECT_TRUE(gToolCommands.empty());
}

TEST(FlashPaneFit, TheMovieKeepsItsShapeInTheView)
{
    struct Case
    {
        APoint view;
        int16_t w, h;
        APoint expected;
    };
    const Case cases[] = {
        {{1000, 600}, 640, 480, {800, 600}},
        {{960, 800}, 640, 480, {960, 720}},
        {{1000, 450}, 641, 480, {600, 450}},
        {{640, 480}, 640, 480, {640, 480}},
        // A design size that is missing or not positive: the view's size.
        {{700, 500}, 0, 480, {700, 500}},
        {{700, 500}, 640, -3, {700, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " in " << c.view.h << "x" << c.view.v);
        const APoint size = FlashPane::fitMovieSize(c.view, c.w, c.h);
        EXPECT_EQ(size.h, c.expected.h);
        EXPECT_EQ(size.v, c.expected.v);
    }
}

// The page written for a room movie, read back as HTML: the movie's address carries the
// room's value percent-encoded, the page holds it escaped; the movie is named by its
// address in the reader's page scheme.
TEST_F(FlashPaneTest, RoomPagesCarryTheRoomsValueEncoded)
{
    if (!vqtest::missingTool({"xmllint"}).empty())
        GTEST_SKIP() << "xmllint is missing";
    touch("vol.swf");
    const AString movieUrl =
        TheApp::makeFileUrl(pathBelow(roomsBaseFile().parent(1, nullptr), "vol.swf").path().text());
    struct Case
    {
        int16_t room;
        int32_t shown;
        const char* value;
        const char* query;
        const char* script;
        const char* variables;
    };
    const Case cases[] = {
        {12, 0, "a b&c\"<", "?noeud=a%20b%26c%22%3C", "play();", "noeud"},
        {12, 0, "", "", "", "noeud"},
        {8, 1, "x y", "?x%20y", "play();", "arbre"},
        {8, 1, "", "", "", "arbre"},
        {8, 0, "x y", "", "", ""},
        {5, 1, "x y", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "room " << c.room << " value " << c.value);
        AppState* state = pushRoomState(1, 0, -1, c.room, nullptr);
        state->setUserInfo(1175, c.shown);
        state->setUserText(1176, c.value);
        takeCalls(view);
        pane->buildFlashPage("vol.swf", roomsBaseFile(), "HTMLFLASHSALLE");
        const std::string src = std::string(movieUrl.text()) + c.query;
        // The page names the movie by its page address, the served rooms' folder.
        EXPECT_EQ(pageAttribute("string(//embed/@src)"),
                  std::string("vqpage://local/") + FlashPane::kRoomsMount + "/vol.swf" + c.query);
        EXPECT_EQ(pageAttribute("string(//div[@id='movie']/@data-stop)"), c.script);
        EXPECT_EQ(pageAttribute("string(//embed/@data-variables)"), c.variables);
        EXPECT_EQ(pageAttribute("string(//div[@id='movie']/@data-align)"), "right");
        EXPECT_EQ(takeCalls(view),
                  std::vector<std::string>{"load " +
                                           std::string(TheApp::makeFileUrl(pane->fPagePath.text()).text())});
        EXPECT_EQ(std::string(frame()->fFlashPrintMovie.text()), src);
        EXPECT_EQ(frame()->fFlashPrintValue, -1);
        EXPECT_EQ(std::string(pane->fMovieName.text()), "vol.swf");
    }
}

// The files the classification's room needs beside its page are copied after its movie,
// in that room alone.
class ThemeFilesTest : public FlashPaneTest
{
protected:
    std::string extraStrings() const override
    {
        return FlashPaneTest::extraStrings() +
               "<str id=\"THEMES_FILES\">themes/fond.jpg;liste.xml,noms.txt</str>";
    }
};

TEST_F(ThemeFilesTest, OnlyTheClassificationsRoomCopiesItsThemeFiles)
{
    for (const char* name : {"vol.swf", "themes/fond.jpg", "liste.xml", "noms.txt"})
        touch(name);
    const fs::path temp = linuxPath(appServices().getTempFolder().path().text());
    for (int16_t room : {5, 8, 12}) {
        SCOPED_TRACE(room);
        for (const char* copied : {"fond.jpg", "liste.xml", "noms.txt"})
            fs::remove(temp / copied);
        AppState* state = pushRoomState(1, 0, -1, room, nullptr);
        state->setUserInfo(1175, 1);
        state->setUserText(1176, "x");
        pane->buildFlashPage("vol.swf", roomsBaseFile(), "HTMLFLASHSALLE");
        ASSERT_NE(pane->fPagePath.length(), 0u);
        for (const char* copied : {"fond.jpg", "liste.xml", "noms.txt"})
            EXPECT_EQ(fs::exists(temp / copied), room == 12) << copied;
    }
}

// A movie name leaving the rooms' folder is refused: nothing is written or loaded.
TEST_F(FlashPaneTest, MovieNamesStayInsideTheRoomsFolder)
{
    pushRoomState(1, 0, -1, 5, nullptr);
    for (const char* name : {"../vol.swf", "a/../../vol.swf", "a//vol.swf", "C:/vol.swf"}) {
        SCOPED_TRACE(name);
        takeCalls(view);
        pane->buildFlashPage(name, roomsBaseFile(), "HTMLFLASHSALLE");
        EXPECT_TRUE(takeCalls(view).empty());
        EXPECT_EQ(pane->fPagePath.length(), 0u);
    }
}

// Which movie a room's state shows: a movie named by the page command, the movie of an
// entry of the rooms' table or of its parent entry.
TEST_F(FlashPaneTest, TheStateChoosesTheRoomsMovie)
{
    struct Case
    {
        int16_t screen;
        int16_t room;
        const char* fsValue;
        const char* create; // a file made in the rooms' folder first
        const char* movie;  // "" when no page is built
    };
    const Case cases[] = {
        {3, 1, "sfla=vol", nullptr, "vol.swf"},
        // No name: no movie, rather than ".swf" alone and the player's error page.
        {3, 1, "sfla=", nullptr, ""},
        {3, 1, "sfla=../../vol", nullptr, ""},
        {3, 1, "sfla=a/b", nullptr, ""},
        // The entry's movie is missing: its parent entry's file.
        {3, 1, "sm=salle_art_2", nullptr, "salles/salle_art_1.htm"},
        {4, 1, "sm=salle_art_2", "salles/frise.swf", "salles/frise.swf"},
        {3, 1, "pas=dans_la_table", nullptr, ""},
        {1, 12, "vol", nullptr, "vol.swf"},
        // A keyword's search in the themes: its state names no movie, the one shown stays.
        {1, 12, "", nullptr, ""},
        {1, 5, "vol", nullptr, ""},
        {0, 1, "sfla=vol", nullptr, ""},
    };
    // The sample has the frieze: without it, its entry falls back on its parent's file.
    fs::remove(fs::path(roomsFolder()) / "salles/frise.swf");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "screen " << c.screen << " room " << c.room << " " << c.fsValue);
        if (c.create)
            touch(c.create);
        pane->fMovieName = "";
        pushRoomState(c.screen, 3, -1, c.room, c.fsValue);
        EXPECT_EQ(std::string(pane->fMovieName.text()), c.movie);
        EXPECT_EQ(pane->fAtlasMapPending, 0);
    }
}

// An entry marked full size has its page written from the full-size template, even when
// its movie is its parent entry's; a named movie has the room's template.
class FullSizeTemplateTest : public FlashPaneTest
{
protected:
    std::string extraStrings() const override
    {
        return FlashPaneTest::extraStrings() + "<str id=\"HTMLFLASH100\">plein.html</str>";
    }
};

TEST_F(FullSizeTemplateTest, TheEntrysFlagChoosesTheTemplate)
{
    const fs::path templates = fs::path(linuxPath(pane->fEmptyPage.text())).parent_path();
    ASSERT_TRUE(fs::exists(templates / "flashMedia.html"));
    std::ofstream(templates / "plein.html")
        << vqtest::TempDir::read((templates / "flashMedia.html").string()) << "<!--plein-->";
    struct Case
    {
        const char* fsValue;
        const char* create;
        bool fullSize;
    };
    const Case cases[] = {
        {"sfla=vol", nullptr, false},
        {"sm=salle_art_2", "salles/frise.swf", true},
        {"sm=salle_art_2", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fsValue);
        fs::remove(fs::path(roomsFolder()) / "salles/frise.swf");
        if (c.create)
            touch(c.create);
        pushRoomState(1, 0, -1, 5, nullptr);
        pushRoomState(3, 3, -1, 1, c.fsValue);
        ASSERT_NE(pane->fPagePath.length(), 0u);
        const std::string page = vqtest::TempDir::read(linuxPath(pane->fPagePath.text()));
        EXPECT_EQ(page.find("<!--plein-->") != std::string::npos, c.fullSize);
    }
}

// A state carried over outside the history keeps what the pane shows.
TEST_F(FlashPaneTest, ACarriedOverStateKeepsThePage)
{
    AppState* state = pushRoomState(3, 3, -1, 1, "sfla=vol");
    ASSERT_NE(pane->fPagePath.length(), 0u);
    const AString page = pane->fPagePath;
    state->setUserText(1173, "sfla=autre");
    state->fDocState->fClone = 1;
    state->fDocState->fHisto = 0;
    takeCalls(view);
    pane->refresh();
    EXPECT_TRUE(takeCalls(view).empty());
    EXPECT_EQ(pane->fPagePath, page);
    state->fDocState->fHisto = 1;
    pane->refresh();
    EXPECT_EQ(std::string(pane->fMovieName.text()), "autre.swf");
}

// The script that stills and hides a page left, or replaces it by the empty page where the
// page has no player.
std::string restCall(FlashPane* pane)
{
    return "load javascript:window.rest?rest():location.replace('" +
           VqPageSchemeUrlOf(TheApp::makeFileUrl(pane->fEmptyPage.text()).text()) + "')";
}

// The page is changed while the view is hidden: the view is covered for its next showing,
// or it would first show the movie left.
TEST_F(FlashPaneTest, HidingRestsThePageOnce)
{
    pushRoomState(3, 3, -1, 1, "sfla=vol");
    ASSERT_NE(pane->fPagePath.length(), 0u);
    ASSERT_EQ(frame()->getFlashPrintSource(), view);
    takeCalls(view);
    pane->setVisible(0);
    EXPECT_EQ(covers(view), 1);
    EXPECT_EQ(takeCalls(view), std::vector<std::string>{restCall(pane)});
    EXPECT_EQ(frame()->getFlashPrintSource(), nullptr);
    EXPECT_EQ(view->isObserving(), 0);
    pane->setVisible(0);
    EXPECT_EQ(covers(view), 0);
    EXPECT_TRUE(takeCalls(view).empty());
}

// Leaving a room for the home screen, or hiding the whole dock frame, lets the room's movie
// go as when the pane itself is hidden: no movie plays on unseen, and the print source is
// cleared.
TEST_F(FlashPaneTest, LeavingTheRoomLetsItsMovieGo)
{
    for (bool wholeDock : {false, true}) {
        SCOPED_TRACE(wholeDock ? "the dock frame hidden" : "the home screen");
        pushRoomState(3, 3, -1, 1, "sfla=vol");
        ASSERT_NE(pane->fPagePath.length(), 0u);
        ASSERT_EQ(frame()->getFlashPrintSource(), view);
        EXPECT_EQ(view->isObserving(), 1);
        takeCalls(view);
        if (wholeDock)
            dock()->setVisible(0);
        else
            pushRoomState(0, 0, -1, 0, nullptr);
        EXPECT_EQ(pane->fPagePath.length(), 0u);
        EXPECT_EQ(covers(view), 1);
        EXPECT_EQ(takeCalls(view), std::vector<std::string>{restCall(pane)});
        EXPECT_EQ(frame()->getFlashPrintSource(), nullptr);
        EXPECT_EQ(view->isObserving(), 0);
        dock()->setVisible(1);
    }
}

// A room's page that the engine has loaded keeps its player when the room is left, by the
// home screen, by its whole dock frame hidden or by a screen hiding the pane's parent with
// no word to the pane: the page is stilled and hidden by its script, and the next room's
// page is given to that player rather than loaded whole. Shown again with no new page, the
// pane gives the player the page it left.
TEST_F(FlashPaneTest, ALeftRoomsPlayerTakesTheNextMovie)
{
    copyTwoRooms();
    auto byScript = [](const std::string& pagePath) {
        const std::string served = VqPageSchemeUrlOf(TheApp::makeFileUrl(pagePath.c_str()).text());
        return "load javascript:window.showPage?showPage('" + served + "'):location.replace('" + served +
               "')";
    };
    // The view's calls, the page's bytes handed along checked against its file.
    auto pageCalls = [this](const std::string& pagePath) {
        std::vector<std::string> calls = takeCalls(view);
        for (std::string& call : calls)
            call = withPageBytesChecked(call, pagePath);
        return calls;
    };
    enum Leaving { kHome, kWholeDock, kParentHidden };
    for (Leaving leaving : {kHome, kWholeDock, kParentHidden}) {
        SCOPED_TRACE(leaving);
        pushRoomState(3, 3, -1, 1, "sfla=dossier");
        ASSERT_NE(pane->fPagePath.length(), 0u);
        // As the engine reports the page loaded.
        view->updateUrl(TheApp::makeFileUrl(pane->fPagePath.text()).text());
        drain();
        takeCalls(view);
        ADisplayComponent* parent = pane->getDisplayParent();
        ASSERT_NE(parent, nullptr);
        if (leaving == kHome)
            pushRoomState(0, 0, -1, 0, nullptr);
        else if (leaving == kWholeDock)
            dock()->setVisible(0);
        else
            parent->hide(false);
        EXPECT_EQ(covers(view), 1);
        EXPECT_EQ(takeCalls(view), std::vector<std::string>{restCall(pane)});
        EXPECT_EQ(pane->fPagePath.length(), 0u);
        EXPECT_EQ(frame()->getFlashPrintSource(), nullptr);
        if (leaving == kParentHidden) {
            // The same room shown again by its screen: the page left comes back by script.
            const AString left = pane->fRestedPage;
            ASSERT_NE(left.length(), 0u);
            parent->show(false);
            pane->draw(ARect(0, 0, 10, 10));
            EXPECT_EQ(pageCalls(left.text()), std::vector<std::string>{byScript(left.text())});
            EXPECT_EQ(pane->fPagePath, left);
            EXPECT_EQ(frame()->getFlashPrintSource(), nullptr) << "until a new page names its movie";
            pane->draw(ARect(0, 0, 10, 10));
            EXPECT_TRUE(takeCalls(view).empty()) << "given once";
            // Shown again for another state naming no movie: the movie left stays away.
            parent->hide(false);
            takeCalls(view);
            pushRoomState(1, 3, -1, 5, nullptr);
            parent->show(false);
            pane->draw(ARect(0, 0, 10, 10));
            EXPECT_TRUE(takeCalls(view).empty());
            continue;
        }
        dock()->setVisible(1);
        pushRoomState(3, 3, -1, 1, "sfla=hist");
        // The next movie's bytes go along too, under the address its page names.
        std::vector<std::string> calls = pageCalls(pane->fPagePath.text());
        for (std::string& call : calls)
            call = withMovieBytesChecked(
                call, std::string("vqpage://local/") + FlashPane::kRoomsMount + "/hist.swf",
                roomsFolder() + "/hist.swf");
        EXPECT_EQ(calls, std::vector<std::string>{byScript(pane->fPagePath.text())});
        EXPECT_EQ(pageAttribute("string(//embed/@src)"),
                  std::string("vqpage://local/") + FlashPane::kRoomsMount + "/hist.swf");
        EXPECT_EQ(frame()->getFlashPrintSource(), view);
        EXPECT_EQ(view->isObserving(), 1);
        // A new page given, the page left is not given back at the next drawing.
        pane->draw(ARect(0, 0, 10, 10));
        EXPECT_TRUE(takeCalls(view).empty());
    }
}

// A room left while its view shows another page than the pane gave (one its movie led to)
// lets it go for the empty page: there is no player of the pane's to keep, and the next
// room's page loads whole.
TEST_F(FlashPaneTest, ARoomLeftOnAnotherPageLetsItGo)
{
    pushRoomState(3, 3, -1, 1, "sfla=vol");
    ASSERT_NE(pane->fPagePath.length(), 0u);
    view->updateUrl("vqpage://local/res/ailleurs.html");
    drain();
    takeCalls(view);
    pushRoomState(0, 0, -1, 0, nullptr);
    EXPECT_EQ(covers(view), 1) << "the empty page replaces the room's unseen";
    EXPECT_EQ(
        takeCalls(view),
        std::vector<std::string>{"load " + std::string(TheApp::makeFileUrl(pane->fEmptyPage.text()).text())});
    dock()->setVisible(1);
    pushRoomState(3, 3, -1, 1, "sfla=autre");
    EXPECT_EQ(
        takeCalls(view),
        std::vector<std::string>{"load " + std::string(TheApp::makeFileUrl(pane->fPagePath.text()).text())});
}

// What a case on a real display lacks (a tool, or the Flash player's folder), empty when
// nothing.
std::string realDisplayMissing(const std::string& player)
{
    if (std::string tool = vqtest::missingTool({"Xvfb", "xauth", "xdotool", "import", "convert", "xmllint"});
        !tool.empty())
        return tool + " is missing";
    return player.empty() ? "the Flash player is not installed: scripts/setup.sh installs it" : "";
}

// On a real display, the player kept by a room left hides the movie left, then shows the
// room asked next, not the movie left, and answers its button: the history's room after the
// dossiers', their first tab's button at the same place in two colours, from the movie's
// bytes handed along with its page; and the dossiers' room again, read anew while the pane
// rested, or asked in the same breath as the rest, before the page reads the movie left again.
TEST_F(FlashPaneTest, AKeptPlayerShowsAndAnswersTheNextMovieOnARealDisplay)
{
    const std::string player = VqFlashPlayerFolder();
    if (const std::string missing = realDisplayMissing(player); !missing.empty())
        GTEST_SKIP() << missing;
    copyTwoRooms();
    struct Case
    {
        const char* next;    // the room asked after the dossiers'
        const char* colour;  // its button's, "R:G:B"
        const char* link;    // what its button sends
        const char* between; // the probe's lines between the rest and the next page
    };
    const char* rested = "until 50:133:255:255:255\n";
    const Case cases[] = {{"hist", "150:100:30", "vqjq:appl?appl=salle_hist_1", rested},
                          {"dossier", "60:90:130", "vqjq:appl?appl=salle_dossier_1", rested},
                          {"dossier", "60:90:130", "vqjq:appl?appl=salle_dossier_1", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.next) + (*c.between ? ", once rested" : ", at once"));
        copyTwoRooms();
        const std::string firstPage = showDossiersRoom();
        const std::vector<std::string> calls = askRoomFromHome(c.next);
        ASSERT_EQ(calls.size(), 2u);
        // Another movie than the one left is read from the bytes handed along: its file is
        // gone by the time the player asks for it.
        if (std::strcmp(c.next, "dossier") != 0)
            fs::remove(fs::path(roomsFolder()) / (std::string(c.next) + ".swf"));

        // The movies are 480 by 320, fitted to the probe's 400 by 300 view: the first tab's
        // button, 40,110 to 230,180, takes 50,133; the rested page is white there.
        vqtest::TempDir out;
        std::ofstream(out.file("next")) << calls[0] << "\n" << c.between << calls[1] << "\n";
        const std::string mounts = servedMounts(player);
        vqtest::xvfbScript(out.path(), "VQ_PROBE_MOUNTS='" + mounts + "'",
                           VQ_SOURCE_DIR "/tests/app/drive_flash_loads.sh " VQ_BUILD_DIR
                                         "/tests/browser_probe '" +
                               firstPage + "' " + out.path() + " " + out.file("next") +
                               " 50:133:60:90:130 50:133:" + c.colour + " 50:133");
        const std::string events = vqtest::TempDir::read(out.file("events"));
        EXPECT_EQ(vqtest::TempDir::read(out.file("failures")), "")
            << events << vqtest::TempDir::read(out.file("stderr"));
        EXPECT_NE(events.find(std::string("A Observe ") + c.link + " from A vqpage://local\n"),
                  std::string::npos)
            << events;
        EXPECT_EQ(events.find(" Observe ", events.find(" Observe ") + 1), std::string::npos)
            << "one answer, the movie's shown: " << events;
        // The kept player takes the page: the view loads nothing anew (the stall watch's
        // reload of a player that never read its movie would).
        EXPECT_EQ(events.find("A Loaded", events.rfind("A UpdateUrl ")), std::string::npos) << events;
    }
}

// On a real display, rooms asked in turn while the pane rests long enough for its page to
// make an unseen second player: the history's room after the dossiers' takes that player,
// and the dossiers' after the history's takes the first one back; each shows its own movie,
// never the one left, and the last one's button sends its own link, once.
TEST_F(FlashPaneTest, RoomsAskedInTurnAfterARestShowAndAnswerTheirOwnMovie)
{
    const std::string player = VqFlashPlayerFolder();
    if (const std::string missing = realDisplayMissing(player); !missing.empty())
        GTEST_SKIP() << missing;
    copyTwoRooms();
    const std::string firstPage = showDossiersRoom();
    // The first tab's button of each room at 50,133 (see above), the rested page white.
    std::string script;
    for (const char* next : {"hist", "dossier"}) {
        const std::vector<std::string> calls = askRoomFromHome(next);
        ASSERT_EQ(calls.size(), 2u) << next;
        script += calls[0] + "\nuntil 50:133:255:255:255\nnap 4\n" + calls[1] + "\n";
        if (std::strcmp(next, "hist") == 0)
            script += "until 50:133:150:100:30\n";
    }
    vqtest::TempDir out;
    std::ofstream(out.file("next")) << script;
    const std::string mounts = servedMounts(player);
    vqtest::xvfbScript(
        out.path(), "VQ_PROBE_MOUNTS='" + mounts + "'",
        VQ_SOURCE_DIR "/tests/app/drive_flash_loads.sh " VQ_BUILD_DIR "/tests/browser_probe '" + firstPage +
            "' " + out.path() + " " + out.file("next") + " 50:133:60:90:130 50:133:60:90:130 50:133");
    const std::string events = vqtest::TempDir::read(out.file("events"));
    EXPECT_EQ(vqtest::TempDir::read(out.file("failures")), "")
        << events << vqtest::TempDir::read(out.file("stderr"));
    EXPECT_NE(events.find("A Observe vqjq:appl?appl=salle_dossier_1 from A vqpage://local\n"),
              std::string::npos)
        << events;
    EXPECT_EQ(events.find(" Observe ", events.find(" Observe ") + 1), std::string::npos)
        << "one answer, the movie's shown: " << events;
}

// A room's movie shown in its page by the Flash player on a real display, with the page
// folders the reader serves: the player draws the movie's button, and the button's
// FSCommand comes back to the view as the page's notification.
TEST_F(FlashPaneTest, ARoomMoviePlaysInItsPageOnARealDisplay)
{
    const std::string player = VqFlashPlayerFolder();
    if (const std::string missing = realDisplayMissing(player); !missing.empty())
        GTEST_SKIP() << missing;
    fs::copy_file(home.home() + "/installation/flash/visite.swf", fs::path(roomsFolder()) / "visite.swf",
                  fs::copy_options::overwrite_existing);
    pushRoomState(3, 3, -1, 1, "sfla=visite");
    ASSERT_NE(pane->fPagePath.length(), 0u);
    const std::string page = linuxPath(pane->fPagePath.text());
    // The sample movie is 320 by 240, its button at 160,140, scaled to the page's size.
    const int width = std::atoi(pageAttribute("string(//embed/@data-swfwidth)").c_str());
    const int height = std::atoi(pageAttribute("string(//embed/@data-swfheight)").c_str());
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    const int x = 160 * width / 320, y = 140 * height / 240;
    ASSERT_LT(x, 400) << "inside the probe's view";
    ASSERT_LT(y, 300) << "inside the probe's view";

    // The probe serves what the reader serves.
    const std::string mounts = servedMounts(player);
    vqtest::TempDir out;
    vqtest::xvfbScript(out.path(), "VQ_PROBE_MOUNTS='" + mounts + "'",
                       VQ_SOURCE_DIR "/tests/app/drive_flash.sh " VQ_BUILD_DIR "/tests/browser_probe '" +
                           std::string(TheApp::makeFileUrl(pane->fPagePath.text()).text()) + "' " +
                           out.path() + " " + std::to_string(x) + " " + std::to_string(y));
    const std::string events = vqtest::TempDir::read(out.file("events"));
    EXPECT_EQ(vqtest::TempDir::read(out.file("failures")), "")
        << events << vqtest::TempDir::read(out.file("stderr"));
    EXPECT_NE(events.find("A Observe vqjq:doc?1 from A vqpage://local\n"), std::string::npos) << events;

    // The origin the desktop's engine gave the page is the reader's own: its commands are
    // obeyed, as the headless engine's are from the same page.
    const size_t from = events.find(" from A ");
    ASSERT_NE(from, std::string::npos) << events;
    const size_t start = from + std::strlen(" from A ");
    const std::string origin = events.substr(start, events.find('\n', start) - start);
    AMozillaObserveEvent event("Observe");
    event.fTopic = "JQTOPIC";
    event.fData = "vq10:page?cmd=rech_simple";
    event.fSender = view;
    event.fOrigin = origin.c_str();
    gToolCommands.clear();
    EXPECT_EQ(view->fireEvent(&event), 1);
    drain();
    EXPECT_EQ(gToolCommands.size(), 1u) << origin;
}

// A player whose start never answers, or whose code fails (both seen now and then on a
// loaded machine), has the page read again once, and only once: a stand-in for the player
// whose every start titles the page "started-N" (N its starts in that view) and never reads
// the movie, or shows the player's own error screen at once, with a link to its makers'
// wiki that the page takes away.
// A suite of its own: it mostly waits, beside the others.
class StalledPlayerTest : public FlashPaneTest
{
};

TEST_F(StalledPlayerTest, APlayerThatNeverStartsOrFailsHasItsPageReadAgainOnce)
{
    if (const std::string missing = realDisplayMissing("stand-in"); !missing.empty())
        GTEST_SKIP() << missing;
    fs::copy_file(home.home() + "/installation/flash/visite.swf", fs::path(roomsFolder()) / "visite.swf",
                  fs::copy_options::overwrite_existing);
    pushRoomState(3, 3, -1, 1, "sfla=visite");
    ASSERT_NE(pane->fPagePath.length(), 0u);
    struct Case
    {
        const char* what;
        bool fails;
        int seconds; // long enough for a third start, were there one
    };
    // The page waits 20 s for a movie that never comes, then reads itself again, and the
    // second wait ends the same way; a failure is seen at once.
    const Case cases[] = {{"never answers", false, 52}, {"fails", true, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vqtest::TempDir player;
        std::ofstream(player.file("ruffle.js")) << "var fails = " << (c.fails ? "true" : "false") << ";\n"
                                                << R"(
(function () {
  var starts = -1;
  try {
    starts = Number(window.sessionStorage.getItem("starts") || "0") + 1;
    window.sessionStorage.setItem("starts", String(starts));
  } catch (e) {}
  window.RufflePlayer = window.RufflePlayer || {};
  window.RufflePlayer.newest = function () {
    return { createPlayer: function () {
      var element = document.createElement("div");
      element.attachShadow({ mode: "open" });
      var api = {
        metadata: null,
        load: function () {
          document.title = "started-" + starts;
          if (fails)
            window.setTimeout(function () {
              var screen = document.createElement("div");
              screen.id = "panic";
              element.shadowRoot.appendChild(screen);
              // Its links come after it, as the player's own do.
              var list = document.createElement("ul");
              list.innerHTML = '<li><a href="https://github.com/ruffle-rs/ruffle/wiki/Using-Ruffle" ' +
                  'target="_top">Wiki de Ruffle</a></li><li><button>Voir les d\u00e9tails</button></li>';
              screen.appendChild(list);
              window.setTimeout(function () {
                document.title = "links-" + element.shadowRoot.querySelectorAll("a").length + "-" +
                    element.shadowRoot.querySelectorAll("button").length;
              }, 1000);
            }, 500);
          return new Promise(function () {});
        },
        suspend: function () {},
        resume: function () {}
      };
      element.ruffle = function () { return api; };
      return element;
    } };
  };
})();
)";
        vqtest::TempDir out;
        vqtest::xvfbScript(
            out.path(), "VQ_PROBE_MOUNTS='" + servedMounts(vqtest::windowsPath(player.path())) + "'",
            VQ_SOURCE_DIR "/tests/app/drive_page_for.sh " VQ_BUILD_DIR "/tests/browser_probe '" +
                std::string(TheApp::makeFileUrl(pane->fPagePath.text()).text()) + "' " + out.path() + " " +
                std::to_string(c.seconds));
        const auto titled = [](const char* title) { return "A UpdateTitle " + vqtest::hexOf(title) + "\n"; };
        const std::string events = vqtest::TempDir::read(out.file("events"));
        EXPECT_EQ(vqtest::TempDir::read(out.file("failures")), "")
            << events << vqtest::TempDir::read(out.file("stderr"));
        EXPECT_NE(events.find(titled("started-1")), std::string::npos)
            << events << vqtest::TempDir::read(out.file("stderr"));
        EXPECT_NE(events.find(titled("started-2")), std::string::npos) << "the page read again: " << events;
        EXPECT_EQ(events.find(titled("started-3")), std::string::npos) << "read again once: " << events;
        // The error screen left up offers none of the player's outside pages, which the
        // reader cannot serve; its own button stays.
        if (c.fails) {
            EXPECT_NE(events.find(titled("links-0-1")), std::string::npos) << events;
            EXPECT_EQ(events.find(titled("links-1-1")), std::string::npos) << events;
        }
    }
}

// The room page's own notifications command the reader through the headless engine, which
// serves the page under the scheme's origin as a desktop does.
TEST_F(FlashPaneTest, TheRoomPagesCommandsAreObeyedThroughTheHeadlessEngine)
{
    pushRoomState(3, 3, -1, 1, "sfla=visite");
    ASSERT_NE(pane->fPagePath.length(), 0u);
    VqRecordingBrowserView* engine = engineOf(view);
    std::string shown;
    ASSERT_TRUE(engine->currentUri(&shown));
    ASSERT_NE(VqPageSchemeUrlOf(shown), "") << "the room page is served: " << shown;
    const std::string notification = std::string(kObservePrefix) + "JQTOPIC&vq10:page?cmd=rech_simple";
    engine->pageNavigates(notification);
    drain();
    EXPECT_EQ(gToolCommands, (std::vector<std::pair<int16_t, int16_t>>{{1, 1}}));
}

// The search pop-up's "Classification" opens the classification's home on the sample: its
// entry in the rooms' table, its movie in the rooms' folder, and a theme's button, heard as
// the page's notification, chooses the theme's line of the tree.
TEST_F(FlashPaneTest, TheClassificationsMovieOpensFromTheSearchMenuAndItsButtonsChooseATheme)
{
    EXPECT_FALSE(AFSEntry("classif").isEmpty());
    frame()->doToolCommand(1, 4);
    drain();
    EXPECT_STREQ(pane->fMovieName.text(), "classif.swf");
    EXPECT_TRUE(fs::is_regular_file(fs::path(roomsFolder()) / "classif.swf"));
    ASSERT_NE(pane->fPagePath.length(), 0u);
    VqRecordingBrowserView* engine = engineOf(view);
    // Nodes counted from 1 from the tree's top: "Le monde", "G\xE9ographie", "Les c\xF4tes",
    // "Histoire".
    for (const int32_t node : {4, 2}) {
        SCOPED_TRACE(node);
        engine->pageNavigates(std::string(kObservePrefix) + "JQTOPIC&exec:" + std::to_string(node));
        drain();
        const AppState* state = frame()->getAppState();
        ASSERT_NE(state, nullptr);
        ASSERT_NE(state->fLeftState, nullptr);
        EXPECT_EQ(state->fLeftState->getUserInfo(4, 0), 1);
        EXPECT_EQ(state->fLeftState->getUserInfo(1027, -1), node - 1);
    }
}

// The classification's glossary word, heard as the page's notification, opens the word's
// entry: the first article whose title holds it.
TEST_F(FlashPaneTest, TheClassificationsGlossaryWordOpensItsEntry)
{
    frame()->doToolCommand(1, 4);
    drain();
    ASSERT_STREQ(pane->fMovieName.text(), "classif.swf");
    const int32_t entry = gTheAppObject->findGlossaryWord("BASTILLE");
    ASSERT_GE(entry, 0);
    VqRecordingBrowserView* engine = engineOf(view);
    engine->pageNavigates(std::string(kObservePrefix) + "JQTOPIC&vq10:?ini=BASTILLE");
    drain();
    const AppState* state = frame()->getAppState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->fDocNo, entry);
    AString title = gTheAppObject->getDataManager()->getDocTitle(entry);
    EXPECT_NE(std::string(title.text()).find("Bastille"), std::string::npos) << title.text();
}

// The classification's dock stays on screen over the glossary's entry, which opens in the
// room screen; its button for the classification's home brings the home's movie back, and
// its other button the entry: no document of the base is played as a movie.
TEST_F(FlashPaneTest, TheClassificationsHomeComesBackOverItsGlossaryEntry)
{
    auto* classif = objectCast<DockLeftClassifPane>(dock()->fDockLeftClassifPane);
    ASSERT_NE(classif, nullptr);
    frame()->doToolCommand(1, 4);
    drain();
    ASSERT_STREQ(pane->fMovieName.text(), "classif.swf");
    const int32_t entry = gTheAppObject->findGlossaryWord("BASTILLE");
    ASSERT_GE(entry, 0);
    engineOf(view)->pageNavigates(std::string(kObservePrefix) + "JQTOPIC&vq10:?ini=BASTILLE");
    drain();
    ASSERT_EQ(frame()->getAppState()->fDocNo, entry);
    ASSERT_EQ(frame()->getAppState()->fScreenMode, 4);
    ASSERT_TRUE(classif->isVisible()) << "the left state is carried over";
    ASSERT_EQ(classif->commandStatus(DockLeftOngletPane::kOtherDocButton, nullptr), 1);

    classif->doMenuCommand(DockLeftOngletPane::kOtherDocButton, nullptr);
    drain();
    pane->draw(ARect(0, 0, 10, 10));
    const AppState* home = frame()->getAppState();
    EXPECT_EQ(home->fScreenMode, 1);
    EXPECT_EQ(home->fDocNo, entry);
    ASSERT_NE(home->fDocState, nullptr);
    EXPECT_EQ(home->fDocState->fDocType, 3);
    EXPECT_EQ(pane->fAtlasMapPending, 0);
    EXPECT_STREQ(pane->fMovieName.text(), "classif.swf");
    EXPECT_EQ(pane->fMoviePath.length(), 0u) << "no document copied out as a movie";

    classif->doMenuCommand(DockLeftOngletPane::kOwnDocButton, nullptr);
    drain();
    const AppState* back = frame()->getAppState();
    EXPECT_EQ(back->fDocNo, entry);
    ASSERT_NE(back->fDocState, nullptr);
    EXPECT_EQ(back->fDocState->fDocType, 0);
    EXPECT_FALSE(pane->isVisible());
}

TEST_F(FlashPaneTest, EachNewPageListsThePreviousInTheTemporaryLog)
{
    ASSERT_NE(gTempFileLog, nullptr);
    pushRoomState(3, 3, -1, 1, "sfla=vol");
    const std::string first = pane->fPagePath.text();
    pushRoomState(3, 3, -1, 1, "sfla=autre");
    const std::string second = pane->fPagePath.text();
    ASSERT_NE(first, second);
    const std::vector<std::string> lines = vqtest::fileLines(linuxPath(gTempFileLog->fLogPath.path().text()));
    // Both are listed when written; the first once more when the second replaces it.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), first),
              std::count(lines.begin(), lines.end(), second) + 1);
}

// The place of an atlas list: the zoom of the fifth scale, the pan that brings the place to
// the view's centre as far as the map's edges allow, and where the place then lies.
TEST_F(FlashPaneTest, APlaceIsZoomedAndPannedTowardsTheCentre)
{
    view->storeFrame(ARect(0, 0, 500, 300));
    struct Case
    {
        const char* scales;
        const char* x;
        const char* y;
        int32_t expected[6]; // keys 20 to 25
    };
    const Case cases[] = {
        {"50,100,150,200,300", "700", "300", {200, 200, 50, 4, 250, 200}},
        {"50,100,150,200,300", "500.0", "200", {200, 0, 0, 4, 250, 150}},
        {"50,100,150,200,300", "100", "50", {200, -250, -50, 4, 100, 50}},
        {"50,100,150,200,300", "-1", "50", {0, 0, 0, -1, 0, 0}},
        {"50,100,150,200,300", "100", "", {0, 0, 0, -1, 0, 0}},
        // A damaged row's place far off the map, or infinitely: the map's farthest pan,
        // the pointer as far as the state's numbers go.
        {"50,100,150,200,300", "1e300", "200", {200, 250, 0, 4, INT32_MAX, 150}},
        {"50,100,150,200,300", "100", "inf", {200, -250, 50, 4, 100, INT32_MAX}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scales << " place " << c.x << "," << c.y);
        AppState state(1, 2, new ADocState(0), nullptr, nullptr, nullptr, -1);
        state.setUserInfo(26, 1000);
        state.setUserInfo(27, 400);
        state.setUserText(28, c.x);
        state.setUserText(29, c.y);
        state.fNumFrame = 2;
        pane->computeAtlasScale(&state);
        for (int32_t key = 20; key <= 25; ++key)
            EXPECT_EQ(state.getUserInfo(key), c.expected[key - 20]) << "key " << key;
        EXPECT_EQ(state.fNumFrame, 2);
    }
}

// The place's coordinates, kept as the "C" locale prints them, read alike in every locale: a
// decimal comma would read "0.5" as 0, a place that is none.
TEST_F(FlashPaneTest, APlaceIsZoomedAlikeInEveryLocale)
{
    view->storeFrame(ARect(0, 0, 500, 300));
    auto zoom = [&](const char* x) {
        AppState state(1, 2, new ADocState(0), nullptr, nullptr, nullptr, -1);
        state.setUserInfo(26, 1000);
        state.setUserInfo(27, 400);
        state.setUserText(28, x);
        state.setUserText(29, "200.5");
        pane->computeAtlasScale(&state);
        std::vector<int32_t> keys;
        for (int32_t key = 20; key <= 25; ++key)
            keys.push_back(state.getUserInfo(key));
        return keys;
    };
    const std::vector<int32_t> inC = zoom("0.5");
    ASSERT_NE(inC[3], -1) << "a place at x 0.5 is placed";
    for (const std::string& locale : vqtest::installedLocales()) {
        SCOPED_TRACE(locale);
        const vqtest::ScopedLocale scope(locale);
        EXPECT_EQ(zoom("0.5"), inC);
    }
}

// A description with fewer than five scales shows a place at the largest it has.
class ShortScalesTest : public FlashPaneTest
{
protected:
    std::string extraStrings() const override { return "<str id=\"ATLAS_SCALES\">25,50,75</str>"; }
};

TEST_F(ShortScalesTest, APlaceIsShownAtTheLargestScaleThereIs)
{
    view->storeFrame(ARect(0, 0, 500, 300));
    AppState state(1, 2, new ADocState(0), nullptr, nullptr, nullptr, -1);
    state.setUserInfo(26, 1000);
    state.setUserInfo(27, 400);
    state.setUserText(28, "500");
    state.setUserText(29, "200");
    pane->computeAtlasScale(&state);
    const int32_t expected[] = {100, 0, 0, 3, 250, 150};
    for (int32_t key = 20; key <= 25; ++key)
        EXPECT_EQ(state.getUserInfo(key), expected[key - 20]) << "key " << key;
}

TEST_F(FlashPaneTest, ScaleListsStepsAndZoomScripts)
{
    pushRoomState(1, 2, -1, 5, nullptr);
    struct ListCase
    {
        const char* text;
        std::vector<int32_t> scales;
        int32_t current;
    };
    const ListCase lists[] = {
        {"50,100,150,200,300", {50, 100, 100, 150, 200, 300}, 2},
        {"25,50,75", {25, 50, 75, 100}, 3},
        // Scales of 0 or less are refused.
        {"0,50,-5,200", {50, 100, 200}, 1},
        {"", {100}, 0},
    };
    for (const ListCase& c : lists) {
        SCOPED_TRACE(c.text);
        pane->setScales(c.text, 100);
        std::vector<int32_t> scales;
        for (int32_t i = 0; i < pane->fScales.count(); ++i) {
            pane->fScales.setCurrent(i);
            scales.push_back(pane->fScales.current());
        }
        EXPECT_EQ(scales, c.scales);
        pane->setScales(c.text, 100);
        EXPECT_EQ(pane->fScales.fCurrent, c.current);
    }

    struct ZoomCase
    {
        int16_t scale, previous;
        const char* script;
    };
    const ZoomCase zooms[] = {{200, 150, "javascript:zoom(75)"},
                              {150, 200, "javascript:zoom(133)"},
                              {100, 150, "javascript:zoom(0)"},
                              {0, 100, nullptr}};
    for (const ZoomCase& c : zooms) {
        SCOPED_TRACE(testing::Message() << c.scale << " after " << c.previous);
        takeCalls(view);
        pane->zoomTo(c.scale, c.previous);
        EXPECT_EQ(takeCalls(view), c.script ? std::vector<std::string>{std::string("load ") + c.script}
                                            : std::vector<std::string>{});
    }

    pane->setScales("50,100,150,200,300", 100);
    pane->setZoomIndex(1);
    EXPECT_FALSE(pane->canZoom(1));
    EXPECT_TRUE(pane->canZoom(0));
    takeCalls(view);
    pane->stepZoom(1);
    EXPECT_TRUE(takeCalls(view).empty()) << "no step below position 1";
    // Position 2 holds the inserted 100 as well: the step back to 100 sends 0, the next
    // one 100 as a per cent of 150.
    pane->stepZoom(0);
    EXPECT_EQ(takeCalls(view), std::vector<std::string>{"load javascript:zoom(0)"});
    EXPECT_EQ(pane->getZoomIndex(), 2);
    pane->stepZoom(0);
    EXPECT_EQ(takeCalls(view), std::vector<std::string>{"load javascript:zoom(66)"});
    EXPECT_EQ(pane->getZoomIndex(), 3);
    pane->setZoomIndex(5);
    EXPECT_FALSE(pane->canZoom(0));
    takeCalls(view);
    pane->setZoomIndex(9);
    EXPECT_TRUE(takeCalls(view).empty()) << "a position the list does not hold";
}

// A map shown for a place: its page starts the movie at the state's zoom and frame, the
// print source names the copy at that frame, and the pointer goes onto the place.
// The map's data file gone since the start (or its rights taken away, or cut short), errors answered as
// the program answers them: the map is named once and shows no page, and the reader goes
// on, the view away from the page it showed; copied, the file layer's error ended the
// reader.
class UnreadableMapTest : public FlashPaneTest, public ::testing::WithParamInterface<apptest::DataDamage>
{
protected:
    void SetUp() override
    {
        fProgramsWorld = true;
        FlashPaneTest::SetUp();
    }
};

TEST_P(UnreadableMapTest, AMapWhoseDataFileWillNotOpenOrIsCutShortIsNamedOnceAndShowsNothing)
{
    const int32_t map = mapDocument();
    ASSERT_GE(map, 0);
    AppState* state = pushRoomState(1, 2, -1, 5, nullptr);
    state->setDocNo(map);
    const std::string name = apptest::damageDataFile(apptest::docDataFile(app, map), GetParam());
    vqtest::resetDisplayRecords();
    takeCalls(view);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        pane->showAtlasMap(map);
        drain();
        EXPECT_EQ(pane->fMoviePath.length(), 0u);
        EXPECT_EQ(pane->fPagePath.length(), 0u);
        // The view rests on the empty page, away from what it showed.
        const std::vector<std::string> calls = takeCalls(view);
        ASSERT_EQ(calls.size(), 1u);
        const std::string empty = pane->fEmptyPage.text();
        ASSERT_FALSE(empty.empty());
        EXPECT_NE(calls[0].find(empty.substr(empty.find_last_of("\\/") + 1)), std::string::npos) << calls[0];
        EXPECT_EQ(frame()->fFlashPrintMovie.length(), 0u);
    }
    EXPECT_EQ(apptest::boxesTellingUnavailable(name), 1u);
    EXPECT_NE(app->fFrame, nullptr);
}

INSTANTIATE_TEST_SUITE_P(DataFile, UnreadableMapTest,
                         ::testing::Values(apptest::DataDamage::kGone, apptest::DataDamage::kCutShort),
                         apptest::dataDamageName);

TEST_F(FlashPaneTest, TheMapStartsAtTheStatesZoomFrameAndPlace)
{
    if (!vqtest::missingTool({"xmllint"}).empty())
        GTEST_SKIP() << "xmllint is missing";
    const int32_t map = mapDocument();
    ASSERT_GE(map, 0);
    AppState* state = pushRoomState(1, 2, -1, 5, nullptr);
    view->storeFrame(ARect(0, 0, 500, 300));
    state->setDocNo(map);
    state->setUserInfo(26, 1000);
    state->setUserInfo(27, 400);
    state->setUserText(28, "700");
    state->setUserText(29, "300");
    state->fNbFrame = 3;
    state->fNumFrame = 1;
    takeCalls(view);
    pane->showAtlasMap(map);

    EXPECT_EQ(pageAttribute("string(//div[@id='movie']/@data-stop)"), "zoompan(50,200,50,0)");
    EXPECT_EQ(pageAttribute("string(//div[@id='movie']/@data-frame)"), "1");
    // The page names the movie by its address in the reader's page scheme.
    EXPECT_EQ(pageAttribute("string(//embed/@src)"), VqPageSchemeUrlOf(pane->fMoviePath.text()));
    EXPECT_EQ(fs::path(linuxPath(pane->fMoviePath.text())).extension(), ".swf");
    EXPECT_EQ(
        takeCalls(view),
        std::vector<std::string>{"load " + std::string(TheApp::makeFileUrl(pane->fPagePath.text()).text())});
    EXPECT_EQ(std::string(frame()->fFlashPrintMovie.text()),
              TheApp::makeFileUrl(pane->fMoviePath.text()).text());
    EXPECT_EQ(frame()->fFlashPrintValue, 1);
    EXPECT_EQ(pane->fScales.fCurrent, 4);
    const APoint place = view->localToGlobal(APoint(250, 200));
    const APoint pointer = gApp->getWindowManager()->getCursorPos();
    EXPECT_EQ(pointer.h, place.h);
    EXPECT_EQ(pointer.v, place.v);

    // No place: the whole map, stopped, from no frame.
    state->setUserText(28, "-1");
    state->fNbFrame = 0;
    pane->showAtlasMap(map);
    EXPECT_EQ(pageAttribute("string(//div[@id='movie']/@data-stop)"), "stop()");
    EXPECT_EQ(pageAttribute("string(//div[@id='movie']/@data-frame)"), "-1");
    EXPECT_EQ(pane->fScales.fCurrent, 2) << "the inserted 100";

    // The frame jumps of the strip and of the command.
    takeCalls(view);
    pane->gotoFrame(2);
    EXPECT_EQ(takeCalls(view), std::vector<std::string>{"load javascript:gotoframe(2)"});
    EXPECT_EQ(frame()->fFlashPrintValue, 2);
    APostFrameCmd(nullptr, 1).doIt();
    EXPECT_TRUE(takeCalls(view).empty());
    APostFrameCmd(pane, 0).doIt();
    EXPECT_EQ(takeCalls(view), std::vector<std::string>{"load javascript:gotoframe(0)"});
}

// A map whose fifth scale is 300 starts at a third of its size; a map document shown as
// another kind of document starts stopped, its scales and the pointer left as they were.
class WideScalesTest : public FlashPaneTest
{
protected:
    std::string extraStrings() const override
    {
        return FlashPaneTest::extraStrings() + "<str id=\"ATLAS_SCALES\">50,100,150,300,400</str>";
    }
};

TEST_F(WideScalesTest, TheStartScriptFollowsTheZoomOfAnAtlasMapOnly)
{
    if (!vqtest::missingTool({"xmllint"}).empty())
        GTEST_SKIP() << "xmllint is missing";
    const int32_t map = mapDocument();
    ASSERT_GE(map, 0);
    view->storeFrame(ARect(0, 0, 500, 300));
    struct Case
    {
        int16_t docType;
        const char* script; // the start of the script
        int32_t scale;      // the current scale afterwards
    };
    const Case cases[] = {{2, "zoompan(33,", 300}, {3, "stop()", 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.docType);
        AppState* state = pushRoomState(1, c.docType, -1, 5, nullptr);
        state->setDocNo(map);
        state->setUserInfo(26, 1000);
        state->setUserInfo(27, 400);
        state->setUserText(28, "700");
        state->setUserText(29, "300");
        pane->setScales("25,75", 100);
        pane->fScales.setCurrent(0);
        gApp->getWindowManager()->setCursorPos(APoint(3, 4));
        pane->showAtlasMap(map);
        const std::string script = pageAttribute("string(//div[@id='movie']/@data-stop)");
        EXPECT_EQ(script.rfind(c.script, 0), 0u) << script;
        EXPECT_EQ(pane->fScales.current(), c.scale);
        const APoint pointer = gApp->getWindowManager()->getCursorPos();
        EXPECT_EQ(pointer.h == 3 && pointer.v == 4, c.docType != 2);
    }
}

// A place chosen on the map shown sends the movie to the place's frame, then gives the
// running player the map's new page: two script addresses back to back, the second while
// the player still reads the movie for the first. On a real display the new page's movie
// plays, with no message of a movie the player could not read over it.
TEST_F(FlashPaneTest, AFrameJumpAndTheNextPageBackToBackPlayOnARealDisplay)
{
    if (const std::string tool = vqtest::missingTool({"Xvfb", "xauth", "import", "convert"}); !tool.empty())
        GTEST_SKIP() << tool << " is missing";
    const std::string player = VqFlashPlayerFolder();
    if (player.empty())
        GTEST_SKIP() << "the Flash player is not installed: scripts/setup.sh installs it";
    // The map of Italy, 300 by 400, one band a frame from the top: the probe's 400 x 300
    // view shows it 225 by 300 in its middle, each band 100 pixels high.
    const int32_t map = mapDocument("La carte de l'Italie");
    ASSERT_GE(map, 0);
    AppState* state = pushRoomState(4, 2, map, 5, nullptr);
    pane->draw(ARect(0, 0, 10, 10));
    ASSERT_NE(pane->fMoviePath.length(), 0u);
    const std::string firstPage = TheApp::makeFileUrl(pane->fPagePath.text()).text();
    // As the engine reports the page loaded.
    view->updateUrl(firstPage.c_str());
    drain();
    takeCalls(view);
    state->fNbFrame = 3;
    state->fNumFrame = 2;
    pane->gotoFrame(2);
    // The new page's own frame, told apart from the jump's.
    state->fNumFrame = 1;
    pane->showAtlasMap(map);
    const std::vector<std::string> calls = takeCalls(view);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], "load javascript:gotoframe(2)");
    ASSERT_EQ(calls[1].rfind("load javascript:", 0), 0u)
        << "the new page given to the running player: " << calls[1];

    vqtest::TempDir out;
    std::ofstream(out.file("next")) << calls[0] << "\n" << calls[1] << "\n";
    const std::string mounts = "res=" + vqtest::windowsPath(home.home() + "/installation/res") +
                               "\nres/ruffle=" + player +
                               "\ntmp=" + appServices().getTempFolder().path().text();
    // First the top band alone; then the top two bands over the page's white.
    vqtest::xvfbScript(out.path(), "VQ_PROBE_MOUNTS='" + mounts + "'",
                       VQ_SOURCE_DIR "/tests/app/drive_flash_loads.sh " VQ_BUILD_DIR
                                     "/tests/browser_probe '" +
                           firstPage + "' " + out.path() + " " + out.file("next") +
                           " 200:50:90:150:90 200:150:130:150:90,200:250:255:255:255");
    EXPECT_EQ(vqtest::TempDir::read(out.file("failures")), "")
        << vqtest::TempDir::read(out.file("events")) << vqtest::TempDir::read(out.file("stderr"));
}

// The display cycle puts a map off to the next drawing, which shows the document of the
// state current then, once.
TEST_F(FlashPaneTest, AMapPutOffIsShownAtTheNextDrawingOnce)
{
    const int32_t map = mapDocument();
    ASSERT_GE(map, 0);
    AppState* state = pushRoomState(4, 2, map, 1, nullptr);
    pane->draw(ARect(0, 0, 10, 10));
    EXPECT_EQ(pane->fAtlasMapPending, 0);
    EXPECT_EQ(pane->fMovieName.length(), 0u);
    EXPECT_NE(pane->fMoviePath.length(), 0u);
    const AString movie = pane->fMoviePath;
    takeCalls(view);
    pane->draw(ARect(0, 0, 10, 10));
    EXPECT_TRUE(takeCalls(view).empty()) << "shown once";
    EXPECT_EQ(pane->fMoviePath, movie);

    state->fSalle = 12;
    state->fScreenMode = 1;
    state->setUserInfo(1310, 4);
    state->fDocState->fNew = 1;
    pane->refresh();
    EXPECT_EQ(pane->fAtlasMapPending, 1);
}

} // namespace
