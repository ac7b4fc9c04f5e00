// The online pages: the online HTML pane and its strip in the top dock, in the main frame of
// the sample started with its recording browser. Address, title and progress events of
// the view drive the strip, which records the pages and the reader's moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/application/navigation/app_nav.h"
#include "app/data/readerfiles/appclassVQ_netdocs.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/rows/appclassVQ_history.h"
#include "browser/appmoz.h"
#include "browser/appmoz_listeners.h"
#include "browser/jqMozillaView.h"
#include "document/model/gmodel.h"
#include "document/views/gviews.h"
#include "framework/application/fappli.h"
#include "framework/components/fitems.h"
#include "framework/drawing/fdraw_env.h"
#include "framework/files/fextras.h"
#include "framework/windows/fwinmgr.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/html/DockTopHtmlNetPane.h"
#include "panes/html/HtmlPane.h"
#include "panes/html/html_support.h"
#include "platform/testing/testing.h"

namespace {

using htmltest::BrowserPaneTest;
using htmltest::FakeNetAccess;

class HtmlNetPaneTest : public BrowserPaneTest
{
protected:
    void SetUp() override
    {
        BrowserPaneTest::SetUp();
        setNetAccess(&access);
        ASSERT_TRUE(start());
        pane = objectCast<HtmlNetPane>(dock()->fHtmlNetPane);
        top = objectCast<DockTopHtmlNetPane>(dock()->fDockTopHtmlNetPane);
        ASSERT_NE(pane, nullptr);
        ASSERT_NE(top, nullptr);
        view = pane->fMozillaView;
        ASSERT_NE(engineOf(view), nullptr);
    }
    void TearDown() override
    {
        BrowserPaneTest::TearDown();
        setNetAccess(nullptr);
    }
    // A state of an online page of the file, local or not, pushed and shown.
    AppState* pushPage(const char* record, int32_t local)
    {
        const int32_t number = app->fNetDocs->addEntry(record);
        auto* docState = new ADocState(0);
        docState->fDocType = 8;
        auto* state = new AppState(1, 2, docState, nullptr, nullptr, nullptr, -1);
        state->setDocNo(number);
        state->setUserInfo(3004, local);
        frame()->pushState(state, 1, 1);
        drain();
        return state;
    }
    void sendUrl(const char* url, int16_t byProgram)
    {
        AMozillaUpdateUrlEvent event;
        event.fUrl = url;
        event.fFromLoad = byProgram;
        view->fireEvent(&event);
        drain();
    }
    void sendTitle(const char* title)
    {
        AMozillaUpdateTitleEvent event;
        event.fTitle = title;
        view->fireEvent(&event);
        drain();
    }
    std::string record(int32_t number) { return app->fNetDocs->getEntry(number).text(); }

    FakeNetAccess access;
    HtmlNetPane* pane = nullptr;
    DockTopHtmlNetPane* top = nullptr;
    AMozillaView* view = nullptr;
};

TEST_F(HtmlNetPaneTest, TheStripFollowsTheOnlinePanesView)
{
    EXPECT_EQ(top->fMozillaView, view);
    EXPECT_EQ(frame()->fHtmlNetPane, static_cast<AStatePane*>(pane));
    EXPECT_EQ(pane->fPopupSource, nullptr) << "no pop-up of documents";
    // Before any page, only the title answers.
    for (int16_t command : {8004, 8005, 8052, 3118, 3119})
        EXPECT_EQ(top->commandStatus(command, nullptr), 2) << command;
    EXPECT_EQ(top->commandStatus(3012, nullptr), 1);
    EXPECT_EQ(pane->commandStatus(3010, nullptr), 1);
}

// Each button of the strip tells what it does when pointed at: none is left without a help
// text.
TEST_F(HtmlNetPaneTest, TheStripsButtonsHaveTheirHelpTexts)
{
    const struct
    {
        int16_t item;
        const char* help;
    } buttons[] = {{3119, " recharger la page Internet"},
                   {3118, " arr\xEAter"},
                   {8004, " page Internet pr\xE9"
                          "c\xE9"
                          "dente"},
                   {8005, " page Internet suivante"},
                   {8052, " historique"}};
    for (const auto& button : buttons) {
        AClusterItem* item = top->getItem(button.item);
        ASSERT_NE(item, nullptr) << button.item;
        EXPECT_STREQ(item->getHelp().text(), button.help) << button.item;
    }
}

// A local page loads without asking for the connection; any other asks, and loads only
// when online. The frame takes the local colour or the parental level's.
TEST_F(HtmlNetPaneTest, PagesLoadAfterTheConnectionCheckInTheirFramesColour)
{
    struct Case
    {
        int32_t local;
        int16_t mode;
        bool loads;
        uint32_t colour;
    };
    const Case cases[] = {
        {1, 1, true, HtmlNetPane::kLocalColor},
        {2, 2, true, HtmlNetPane::kLocalColor},
        {0, 2, true, HtmlNetPane::kLevelColors[2]},
        {0, 1, false, HtmlNetPane::kLevelColors[2]},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "local " << c.local << " mode " << c.mode);
        access.mode = c.mode;
        vqtest::resetDisplayRecords();
        const std::string address = "http://www.vastoria.example/p" + std::to_string(++n) + ".htm";
        takeCalls(view);
        AppState* state = pushPage((address + ";Page").c_str(), c.local);
        EXPECT_TRUE(pane->isVisible());
        EXPECT_EQ(takeCalls(view),
                  c.loads ? std::vector<std::string>{"load " + address} : std::vector<std::string>{});
        EXPECT_EQ(std::string(pane->fUrl.text()), address);
        EXPECT_EQ(vqtest::shownMessageBoxes().empty(), c.loads);
        EXPECT_EQ(pane->fLevelFrame->getDisplayEnv()->backColor, c.colour);
        EXPECT_EQ(state->fDocState->fNew, 0);
        EXPECT_EQ(frame()->fActiveDocPane, static_cast<AStatePane*>(pane));
    }
}

// What a page of the pane asks it to load: everything after the first "=", only from the
// pane's own page of a trusted origin, with the pointer over the view, and not while
// offline.
TEST_F(HtmlNetPaneTest, ObservedAddressesLoadInThePane)
{
    pushPage("File:///C:/aide/index.htm;Aide", 1);
    AMozillaView other;
    const APoint inside = view->localToGlobal(APoint(10, 10));
    const APoint outside = view->localToGlobal(APoint(-10, -10));
    struct Case
    {
        const char* data;
        bool own;
        const char* origin;
        int16_t mode;
        bool over;
        const char* load; // null: nothing
    };
    const Case cases[] = {
        {"load=http://www.vastoria.example/a.htm", true, "vqpage://local", 2, true,
         "http://www.vastoria.example/a.htm"},
        // A bare local file is no page of the reader's own.
        {"load=http://www.vastoria.example/a.htm", true, "file://", 2, true, nullptr},
        {"load=http://x.example/a?b=c", true, "http://www.vastoria.example:80", 2, true,
         "http://x.example/a?b=c"},
        {"load=http://x.example/a", true, "http://elsewhere.example:80", 2, true, nullptr},
        {"load=http://x.example/a", false, "vqpage://local", 2, true, nullptr},
        {"load=http://x.example/a", true, "vqpage://local", 2, false, nullptr},
        {"load=http://x.example/a", true, "vqpage://local", 1, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.data << " from " << c.origin << " mode " << c.mode << " over " << c.over);
        gApp->getWindowManager()->setCursorPos(c.over ? inside : outside);
        access.mode = c.mode;
        vqtest::resetDisplayRecords();
        takeCalls(view);
        AMozillaObserveEvent event;
        event.fTopic = "JQTOPIC";
        event.fData = c.data;
        event.fSender = c.own ? view : &other;
        event.fOrigin = c.origin;
        view->fireEvent(&event);
        drain();
        EXPECT_EQ(takeCalls(view), c.load ? std::vector<std::string>{std::string("load ") + c.load}
                                          : std::vector<std::string>{});
        EXPECT_EQ(vqtest::shownMessageBoxes().size(), c.mode == 1 ? 1u : 0u);
    }
    // The address is what follows the first "=", later ones included.
    access.mode = 2;
    takeCalls(view);
    pane->openObservedUrl("a=b=c");
    EXPECT_EQ(takeCalls(view), std::vector<std::string>{"load b=c"});
    pane->openObservedUrl("sans-egal");
    EXPECT_EQ(takeCalls(view), std::vector<std::string>{"load "}) << "no \"=\": an empty address";
}

// The status line takes the browser's status texts while the pane is on screen; one that
// arrives while it is hidden leaves the line as it was.
TEST_F(HtmlNetPaneTest, TheStatusLineTakesTheBrowsersTextOnlyWhileShown)
{
    const auto sendStatus = [&](const char* text) {
        AMozillaStatusChangedEvent status;
        status.fStatus = text;
        view->fireEvent(&status);
        drain();
        return std::string(pane->fStatusText->getText().text());
    };
    pushPage("http://www.vastoria.example/a.htm;A", 1);
    ASSERT_TRUE(pane->isShown());
    EXPECT_EQ(sendStatus("Chargement de la page"), "Chargement de la page");
    pushRoomState(1, 0, -1, 1, nullptr);
    ASSERT_FALSE(pane->isShown());
    EXPECT_EQ(sendStatus("Termin\xE9"), "Chargement de la page");
}

// The remark command takes a page of the online site whatever marks its state carries;
// any other page only from a state opened for free navigation; a hidden view offers none.
TEST_F(HtmlNetPaneTest, ARemarkIsOfferedForTheSitesPagesAndFreelyReachedOnes)
{
    struct Case
    {
        const char* url;
        int32_t temporary, bounded; // the state's marks 3004 and 3005
        int16_t offered;
    };
    const Case cases[] = {
        {"http://www.vastoria.example/a.htm", 1, 0, 1}, {"http://www.vastoria.example/a.htm", 0, 1, 1},
        {"http://autre.example/b.htm", 1, 0, 0},        {"http://autre.example/b.htm", 0, 1, 0},
        {"http://autre.example/b.htm", 0, 0, 1},
    };
    AAppRemarkHandler handler;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.url << " " << c.temporary << c.bounded);
        AppState* state = pushPage("http://www.vastoria.example/a.htm;A", c.temporary);
        state->setUserInfo(3005, c.bounded);
        view->updateUrl(c.url);
        ASSERT_TRUE(view->isVisible());
        EXPECT_EQ(handler.canAlert(view), c.offered);
    }
    view->hide();
    ASSERT_FALSE(view->isVisible());
    EXPECT_EQ(handler.canAlert(view), 0) << "a hidden view";
    view->show();
}

// The end of a page's downloads brings the reader back to the home screen, once: shown
// already, it makes no new state.
TEST_F(HtmlNetPaneTest, TheEndOfTheDownloadsGoesHomeOnce)
{
    AAppScriptListener scripts;
    AppState* page = pushPage("http://www.vastoria.example/maj.htm;Mises a jour", 1);
    EXPECT_STREQ(scripts.call("StopDownload", 0, "").text(), "");
    drain();
    AppState* home = frame()->getAppState();
    ASSERT_NE(home, page);
    EXPECT_EQ(home->getScreenMode(), kScreenModeAccueil);
    EXPECT_EQ(home->getPrevState(), page);
    EXPECT_STREQ(scripts.call("STOPDOWNLOAD", 0, "").text(), "");
    drain();
    EXPECT_EQ(frame()->getAppState(), home) << "the home screen shown already";
}

// Pages the program loads in the online service are recorded against the current state;
// a page the reader reaches in the browser becomes one new state, whatever its titles.
TEST_F(HtmlNetPaneTest, PagesAreRecordedOncePerPageReached)
{
    AppState* state = pushPage("http://www.vastoria.example/a.htm;A", 1);
    AppState* before = state->fPrevState;
    sendUrl("http://www.vastoria.example/b.htm#s", 1);
    EXPECT_EQ(std::string(top->getUrl().text()), "http://www.vastoria.example/b.htm#s");
    sendTitle("Titre /B gras");
    EXPECT_EQ(std::string(top->getTitle().text()), "Titre /B gras");
    // What the remark tool takes of the page shown.
    AString shownUrl, shownTitle;
    ASSERT_TRUE(dock()->getShownPage(shownUrl, shownTitle));
    EXPECT_EQ(std::string(shownUrl.text()), "http://www.vastoria.example/b.htm#s");
    EXPECT_EQ(std::string(shownTitle.text()), "Titre /B gras");
    EXPECT_EQ(state->getUserInfo(1309), 1);
    EXPECT_EQ(record(state->fDocNo), "http://www.vastoria.example/b.htm_JQ_s;Titre /B gras");
    EXPECT_EQ(frame()->getAppState(), state) << "the program's load makes no new state";

    // Outside the service, a program's load is not recorded.
    sendUrl("http://autre.example/c.htm", 1);
    sendTitle("C");
    EXPECT_EQ(frame()->getAppState(), state);

    // The reader follows a link: one state however often the title changes. The state of
    // the program's page, made temporary, gives its place to it.
    sendUrl("http://www.vastoria.example/d.htm", 0);
    sendTitle("D");
    AppState* reached = frame()->getAppState();
    ASSERT_NE(reached, state);
    EXPECT_EQ(reached->fPrevState, before);
    EXPECT_EQ(reached->fDocState->fDocType, 8);
    EXPECT_EQ(record(reached->fDocNo), "http://www.vastoria.example/d.htm;D");
    sendTitle("D, suite");
    EXPECT_EQ(frame()->getAppState(), reached);

    // Hidden, the strip takes no address but still takes the title; the page it names is
    // already recorded, so no state comes of it.
    AppState* room = pushRoomState(1, 0, -1, 1, nullptr);
    ASSERT_FALSE(top->isShown());
    sendUrl("http://www.vastoria.example/e.htm", 0);
    sendTitle("E");
    EXPECT_EQ(std::string(top->getUrl().text()), "http://www.vastoria.example/d.htm");
    EXPECT_EQ(std::string(top->getTitle().text()), "E");
    EXPECT_EQ(frame()->getAppState(), room);
}

// A page the program opens (the right dock's "Sites de la Toile") is recorded by its address
// before it loads; the title it then shows names it in the history pop-up, which lists the
// full history: whether the browser adds the version to the address or keeps it, and gives
// the title at once or an empty one first.
TEST_F(HtmlNetPaneTest, APageTheProgramOpenedTakesTheTitleItShows)
{
    const struct
    {
        const char* opened;
        const char* loaded;
        std::vector<const char*> titles;
    } cases[] = {
        {"http://www.vastoria.example/redirect.php?id=liens_compl&ref=R00003",
         "http://www.vastoria.example/redirect.php?id=liens_compl&ref=R00003&p_version=13",
         {"Liens compl\xE9mentaires"}},
        {"http://www.vastoria.example/annuaire.htm",
         "http://www.vastoria.example/annuaire.htm",
         {"Liens compl\xE9mentaires"}},
        {"http://www.vastoria.example/annuaire2.htm",
         "http://www.vastoria.example/annuaire2.htm",
         {"", "Liens compl\xE9mentaires"}},
        {"http://www.vastoria.example/annuaire3.htm",
         "http://www.vastoria.example/annuaire3.htm",
         {"Liens compl\xE9mentaires", "Autre titre"}},
    };
    for (const auto& [opened, loaded, titles] : cases) {
        SCOPED_TRACE(loaded);
        app->openUrlPane(opened, 0, 1, 0);
        drain();
        AppState* state = frame()->getAppState();
        ASSERT_EQ(state->fDocState->fDocType, 8);
        sendUrl(loaded, 1);
        for (const char* title : titles)
            sendTitle(title);
        EXPECT_EQ(frame()->getAppState(), state);
        EXPECT_EQ(record(state->getDocNo()), std::string(loaded) + ";Liens compl\xE9mentaires");
        AppState* newest = frame()->getFullHistoryHead();
        AHistoryFeeder history(0, app->getDataManager()->getDataSet(13), 0, "", newest, newest, 10);
        AString line;
        history.rawLine(line, 0, 0, 0);
        EXPECT_EQ(std::string(line.text()), "0\t19\tLiens compl\xE9mentaires");
    }
}

// The title band and the address box show their texts on the screen, dark on their ground,
// once the page has loaded: both at once, and after a title that came while hidden.
TEST_F(HtmlNetPaneTest, TheTitleAndTheAddressAreDrawnInTheStrip)
{
    auto inkOf = [&](ADisplayComponent* item, const char* name) {
        const panestest::Screen screen(home.home() + "/" + name + ".png");
        const ARect r = item->getLocalBounds();
        const POINT from = panestest::onScreen(item, APoint(r.left, r.top)),
                    to = panestest::onScreen(item, APoint(r.right, r.bottom));
        return screen.bestContrast(from, to, screen.ground(from, to));
    };
    pushPage("http://www.vastoria.example/a.htm;A", 1);
    ASSERT_TRUE(top->isShown());
    // The buttons' group lies right of the title band, inside the strip: it covers nothing.
    const ARect strip = windowFrame(top), band = windowFrame(top->fTitleView);
    for (int16_t id : {8004, 8005, 8052, 3118, 3119}) {
        SCOPED_TRACE(id);
        auto* button = objectCast<ADisplayComponent>(top->getItem(id));
        ASSERT_NE(button, nullptr);
        const ARect r = windowFrame(button);
        EXPECT_LT(r.left, r.right);
        EXPECT_GE(r.left, band.right);
        EXPECT_LE(r.right, strip.right);
    }
    EXPECT_LT(inkOf(top->fTitleView, "before"), 1.5) << "no title yet: the band is plain";
    sendUrl("http://www.vastoria.example/maj.htm", 1);
    sendTitle("Mises \xE0 jour de l'\xE9"
              "dition");
    EXPECT_GE(inkOf(top->fTitleView, "title"), 4.5);
    EXPECT_GE(inkOf(top->fAddressView, "address"), 4.5);
    // Each button shows its whole picture: a picture with fewer cells than the button's style
    // draws shows only a sliver at the button's left, the rest of it blank.
    const panestest::Screen buttons(home.home() + "/buttons.png");
    for (int16_t id : {8004, 8005, 8052, 3118, 3119}) {
        SCOPED_TRACE(id);
        auto* button = objectCast<ADisplayComponent>(top->getItem(id));
        const POINT from = panestest::onScreen(button, APoint(9, 0)),
                    to = panestest::onScreen(button, APoint(16, 16));
        EXPECT_GE(buttons.bestContrast(from, to, buttons.ground(from, to)), 1.5)
            << "even a disabled button shows its picture in grey";
    }

    pushRoomState(1, 0, -1, 1, nullptr);
    ASSERT_FALSE(top->isShown());
    sendTitle("Abonnement");
    frame()->goBack(1);
    drain();
    ASSERT_TRUE(top->isShown());
    EXPECT_EQ(std::string(top->getTitle().text()), "Abonnement");
    EXPECT_GE(inkOf(top->fTitleView, "again"), 4.5);
}

// The strip's buttons stand in white groups. A button draws its cell and nothing else, so a
// cell smaller than the button, or on another ground than the group's, leaves a patch of
// another colour beside its glyph: each button's edges are the group's own white.
TEST_F(HtmlNetPaneTest, TheButtonsShowNoPatchOnTheirGroupsGround)
{
    pushPage("http://www.vastoria.example/a.htm;A", 1);
    ASSERT_TRUE(top->isShown());
    const panestest::Screen screen(home.home() + "/groups.png");
    for (int16_t id : {8004, 8005, 8052, 3118, 3119}) {
        SCOPED_TRACE(id);
        auto* button = objectCast<ADisplayComponent>(top->getItem(id));
        ASSERT_NE(button, nullptr);
        ADisplayComponent* group = button->getDisplayParent();
        const ARect g = group->getLocalBounds();
        const COLORREF ground = screen.ground(panestest::onScreen(group, APoint(g.left, g.top)),
                                              panestest::onScreen(group, APoint(g.right, g.bottom)));
        EXPECT_EQ(ground, RGB(255, 255, 255));
        const ARect r = button->getLocalBounds();
        const int32_t midH = (r.left + r.right) / 2, midV = (r.top + r.bottom) / 2;
        const int32_t right = r.right - 1, bottom = r.bottom - 1;
        const APoint edges[] = {{r.left, r.top}, {midH, r.top},    {right, r.top}, {r.left, midV},
                                {right, midV},   {r.left, bottom}, {midH, bottom}, {right, bottom}};
        for (const APoint& at : edges) {
            const POINT p = panestest::onScreen(button, at);
            EXPECT_EQ(screen.at(p.x, p.y), ground) << at.h << "," << at.v;
        }
    }
}

TEST_F(HtmlNetPaneTest, TheAddressBoxTellsThePublishersSite)
{
    pushPage("http://www.vastoria.example/a.htm;A", 1);
    // The box shows the service's own address for every page outside the service.
    const std::string service = DockTopHtmlNetPane::kServiceBase;
    struct Case
    {
        std::string url;
        int16_t site;
        std::string shown;
    };
    const Case cases[] = {
        {std::string(DockTopHtmlNetPane::kPublisherSite) + "/x.htm", 1, service},
        {"HTTP://EDITIONS.vastoria.example/y.htm", 1, service},
        {"http://autre.example/?" + service, 0, service},
        {service + "/z.htm", 0, service + "/z.htm"},
        {"HTTP://WWW.VASTORIA.EXAMPLE/w.htm", 0, "HTTP://WWW.VASTORIA.EXAMPLE/w.htm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        sendUrl(c.url.c_str(), 0);
        EXPECT_EQ(top->fOnPublisherSite, c.site);
        EXPECT_EQ(top->fSiteFrame->isVisible(), c.site == 1);
        EXPECT_EQ(top->fOtherFrame->isVisible(), c.site != 1);
        ADocModel* shown = top->fAddressView->getRendererLayer()->getRenderer()->model();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(std::string(shown->getText(ARange{0, shown->modelLength()}).text()), c.shown);
    }
}

// An installation whose service lies elsewhere: its site's pages are the service's.
class HtmlNetPaneLocalServiceTest : public HtmlNetPaneTest
{
protected:
    std::string extraStrings() const override
    {
        std::string strings = HtmlNetPaneTest::extraStrings();
        const std::string builtIn = DockTopHtmlNetPane::kServiceBase;
        strings.replace(strings.find(builtIn), builtIn.size(), "https://127.0.0.1:8443");
        return strings;
    }
};

TEST_F(HtmlNetPaneLocalServiceTest, TheDescriptionsSiteIsTheService)
{
    struct Case
    {
        const char* url;
        bool recorded;
    };
    const Case cases[] = {
        {"https://127.0.0.1:8443/synchro?plat=W2501&inst=0", true},
        {"https://127.0.0.1:8443/docs/dossier.htm", true},
        {"http://www.vastoria.example/a.htm", false},
        {"https://127.0.0.2:8443/a.htm", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        AppState* state = pushPage("https://127.0.0.1:8443/debut.htm;Debut", 1);
        sendUrl(c.url, 1);
        sendTitle("Page");
        EXPECT_EQ(state->getUserInfo(1309) == 1, c.recorded);
        if (c.recorded)
            EXPECT_EQ(record(state->fDocNo), std::string(c.url) + ";Page");
        EXPECT_EQ(frame()->getAppState(), state) << "the program's load makes no new state";
    }
}

TEST_F(HtmlNetPaneTest, ProgressShowsTheBarWhileLoading)
{
    pushPage("http://www.vastoria.example/a.htm;A", 1);
    view->setLoading(1);
    top->showProgress(30, 100);
    EXPECT_TRUE(top->fProgressBar->isVisible());
    EXPECT_EQ(top->fProgressBar->getValue(), 30);
    EXPECT_EQ(top->commandStatus(3118, nullptr), 1);
    view->setLoading(0);
    top->showProgress(0, 0);
    EXPECT_FALSE(top->fProgressBar->isVisible());
    EXPECT_EQ(top->fProgressBar->getValue(), 30) << "a maximum of 0 leaves the value";
}

// The strip's buttons as drawn follow the view's load: the stop button is lit while a
// page loads and goes grey once it has loaded, with no other event of the strip between.
TEST_F(HtmlNetPaneTest, TheStopButtonGoesGreyWhenTheLoadEnds)
{
    pushPage("http://www.vastoria.example/a.htm;A", 1);
    const auto lit = [&] { return (top->fStopButton->getState() & AClusterItem::kEnabled) != 0; };
    view->setLoading(1);
    drain();
    EXPECT_TRUE(lit()) << "loading";
    sendUrl("http://www.vastoria.example/b.htm", 0);
    EXPECT_TRUE(lit()) << "the address of the page loading";
    view->setLoading(0);
    drain();
    EXPECT_FALSE(lit()) << "loaded";
}

// A protected view keeps in itself only local files, whatever the case of their scheme,
// and the online complement's pages; any other address opens as a new online page of the
// frame, and nothing but local files loads without online access.
TEST_F(HtmlNetPaneTest, AProtectedViewKeepsLocalFilesAndTheComplementOnly)
{
    auto* guarded = new AMozillaProtectedView(frame(), 0, AResizeRect(ARect(0, 0, 200, 100)));
    initObject(static_cast<AObject*>(guarded));
    guarded->show();
    drain();
    ASSERT_NE(engineOf(guarded), nullptr);
    struct Case
    {
        int16_t mode;
        const char* url;
        bool loadsHere;
        bool opensPage;
    };
    const Case cases[] = {
        {2, "File:///C:/vq/page.htm", true, false},
        {1, "FILE:///C:/vq/page.htm", true, false},
        {2, "http://www.vastoria.example/c.php?id=hom_compl_full", true, false},
        {2, "http://www.vastoria.example/c.php?id=HOM_COMPL", false, true},
        {2, "http://www.example.org/", false, true},
        {1, "http://www.vastoria.example/c.php?id=hom_compl", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.url << " mode " << c.mode);
        access.mode = c.mode;
        vqtest::resetDisplayRecords();
        takeCalls(guarded);
        AppState* before = frame()->getAppState();
        const int16_t steps = frame()->getHistoryCount();
        const std::string shown = guarded->getUrl().text();
        EXPECT_EQ(guarded->loadUrl(AString(c.url)), 1);
        drain();
        EXPECT_EQ(takeCalls(guarded), c.loadsHere ? std::vector<std::string>{std::string("load ") + c.url}
                                                  : std::vector<std::string>{});
        if (c.opensPage) {
            AppState* now = frame()->getAppState();
            ASSERT_NE(now, before);
            EXPECT_EQ(frame()->getHistoryCount(), steps + 1);
            EXPECT_EQ(now->getUserInfo(3006), 1);
            EXPECT_EQ(now->getUserInfo(3004), 0);
            EXPECT_EQ(std::string(guarded->getUrl().text()), shown) << "the view keeps its page";
        } else {
            EXPECT_EQ(frame()->getAppState(), before);
            EXPECT_EQ(frame()->getHistoryCount(), steps);
        }
        // Refused for want of online access, the reader is told why.
        const bool refused = !c.loadsHere && !c.opensPage;
        EXPECT_EQ(!vqtest::shownMessageBoxes().empty(), refused);
        if (refused && !vqtest::shownMessageBoxes().empty())
            EXPECT_EQ(vqtest::shownMessageBoxes().back().caption, "Connection Internet");
    }
}

} // namespace
