/*
 * Drives the browser view from both sides, over an engine that records what it is asked. From
 * above, the tests call the view's commands and compare the engine's call list; from below, they
 * load real pages or send the engine's reports by hand and compare the event lines the view's
 * listeners received. Events that are posted or come from a load need a pump before they are read,
 * while delivered ones can be read at once. Reading the event lines with take empties them, so
 * each comparison starts from the previous one. Engine faces are withheld before a view is made,
 * as that is when the view meets its engine.
 */
#include "browser/jqMozillaView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "browser/jqMozillaChrome.h"
#include "browser/jqMozillaConvert.h"
#include "framework/application/fappli.h"
#include "framework/controls/fcontrol.h"
#include "framework/controls/fmenu.h"
#include "framework/drawing/fview.h"
#include "framework/windows/fwindow.h"
#include "platform/browser/browser_prefs.h"
#include "platform/kernel/kernel_memory.h"
#include "platform/testing/testing.h"
#include "platform/user/user.h"
#include "support/menu_texts.h"
#include "support/tempdir.h"
#include "view_support.h"

namespace {

using brtest::BrowserViewTest;
using brtest::LineListener;
using Lines = std::vector<std::string>;

// The page's title and text in the system's code page.
const char* const kTitle1 = "L\x9Cil de l\x92"
                            "aigle";

// Adds a view that is already the application's target, for the tests where a menu item or a key
// must find its way to the page.
class BrowserView : public BrowserViewTest
{
protected:
    // A view of a page that takes the focus, as an item whose template asks for it, made
    // the application's target by a click.
    AMozillaView* targetedPage()
    {
        AMozillaView* view = makeView(ARect(0, 0, 400, 300));
        // Set before the click, so that the view is a focus stop by the time the click asks for
        // the target.
        view->setItemFlags(AClusterItem::kTakesFocus);
        view->loadUrl(AString(pageUrl("page2.html").c_str()));
        pump(view);
        ALocatedPoint click(10, 10);
        // The click comes after the page is loaded, and the drain after it lets the change of
        // target and the menu's new state settle before a test looks at them.
        view->handleMouseDown(click);
        drain();
        return view;
    }
};

// A screen hidden while its window was not yet up never shows its views: their engine
// windows must stay hidden too, or they lie blank over the screen that is shown and take
// its clicks.
TEST_F(BrowserView, TheEngineWindowStartsAsTheViewAndFollowsItsScreen)
{
    // The window goes down first, so that the screen, the view and its engine window are all made
    // while nothing is on display.
    window->hide();
    drain();
    auto* screen = initObject(new AView(window, 0, AResizeRect(ARect(0, 0, 400, 300))));
    // Built by hand because the view has to sit inside the screen, and not directly in the window.
    auto* view = initObject(new AMozillaView(screen, 0, AResizeRect(ARect(10, 10, 200, 200))));
    view->show();
    // Hides the parent alone, after the view itself was shown: the view's own wish to be visible
    // stays set, and only its ancestor keeps it hidden.
    screen->hide();
    window->show();
    drain();
    ASSERT_NE(view->getBrowser(), nullptr);
    EXPECT_FALSE(view->isVisible());
    // The engine window must follow the visibility that counts the parents, not the view's own
    // show made above.
    EXPECT_FALSE(engineOf(view)->visibility());
    // Showing the screen is enough; the view is not shown again, yet its engine window appears.
    screen->show();
    drain();
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(engineOf(view)->visibility());
    screen->hide();
    drain();
    EXPECT_FALSE(engineOf(view)->visibility());
}

TEST_F(BrowserView, ALoadReportsItsEventsInOrderWithTheTitleIntact)
{
    AMozillaView* view = makeView(ARect(10, 10, 410, 310));
    ASSERT_NE(view->getBrowser(), nullptr);
    // Before any page gives a title, the view answers with this fixed one.
    EXPECT_STREQ(view->getTitle().text(), "jqMozillaBrowser");
    const std::string url = pageUrl("page1.html");
    EXPECT_EQ(view->loadUrl(AString(url.c_str())), 1);
    // The request is pending as soon as loadUrl returns; it is cleared once the page's address has
    // come in, as the check after the pump shows.
    EXPECT_EQ(view->isLoadRequested(), 1);
    pump(view);
    // The page's address is reported as the program gave it.
    const std::string shown = view->getUrl().text();
    EXPECT_EQ(shown, url);
    // Taken from the file itself, so the expected byte count follows the page when its text is
    // edited.
    const std::string size =
        std::to_string(vqtest::TempDir::read(std::string(VQ_TEST_DATA) + "/browser/page1.html").size());
    // The 1 after the address marks it as the one the program asked for. The progress starts at
    // 0/100 as a placeholder, then takes the engine's byte count. The empty status followed by 0/0
    // is the pair that setLoading(0) raises, and Loaded comes last, after the status and the
    // progress have been cleared.
    const Lines expected = {
        "UpdateProgress 0/100",
        "UpdateUrl " + shown + " 1",
        std::string("UpdateTitle ") + kTitle1,
        "UpdateProgress " + size + "/" + size,
        "StatusChange ",
        "UpdateProgress 0/0",
        "StatusChange ",
        "UpdateProgress 0/0",
        "UpdateProgress 0/100",
        "StatusChange ",
        "Loaded",
    };
    EXPECT_EQ(take(), expected);
    EXPECT_EQ(view->isLoadRequested(), 0);
    EXPECT_EQ(view->isLoading(), 0);
    EXPECT_STREQ(view->getTitle().text(), kTitle1);
    // The engine was asked for the mapped file, after a stop.
    const auto& calls = engineOf(view)->fCalls;
    // Asserted, not just expected: with fewer than two calls the index below would wrap around.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[calls.size() - 2], "stop");
    EXPECT_EQ(calls.back(), "load " + url);
}

// A script address runs in the page shown: the page's own loads go on (a player fetching
// its code after the page's end would lose it), while any other address stops them first.
TEST_F(BrowserView, OnlyAnAddressThatLeavesThePageStopsItsLoads)
{
    AMozillaView* view = makeView(ARect(10, 10, 410, 310));
    ASSERT_NE(view->getBrowser(), nullptr);
    struct Case
    {
        const char* url;
        bool stops;
    };
    const std::string page = pageUrl("page1.html");
    // The scheme is matched at the start of the address, in any case of letters and with its
    // colon. So "javascriptx:" and a file whose path contains "javascript:" are ordinary addresses
    // and stop the page's loads.
    const Case cases[] = {{"javascript:document.embeds[0].StopPlay()", false},
                          {"JavaScript:play()", false},
                          {"javascript:", false},
                          {page.c_str(), true},
                          {"http://a.invalid/", true},
                          {"javascriptx:zoom(50)", true},
                          {"file:///javascript:x", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto& calls = engineOf(view)->fCalls;
        // Cleared for each address, so the count of stops covers this load alone: one for an
        // address that leaves the page, none for a script.
        calls.clear();
        EXPECT_EQ(view->loadUrl(AString(c.url)), 1);
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back(), std::string("load ") + c.url);
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "stop"), c.stops ? 1 : 0);
        // Lets the load's events run out before the next address, so that a case does not inherit
        // reports from the one before.
        pump(view);
        take();
    }
}

TEST_F(BrowserView, AnAddressOfAnyLengthIsLoadedWhole)
{
    AMozillaView* view = makeView(ARect(0, 0, 200, 200));
    // 23 characters and then 3000 more: an address of 3023 must reach the engine without being
    // cut.
    const std::string url = "http://example.invalid/" + std::string(3000, 'a');
    EXPECT_EQ(view->loadUrl(AString(url.c_str())), 1);
    EXPECT_EQ(engineOf(view)->fCalls.back(), "load " + url);
}

TEST_F(BrowserView, ARefusedLoadAnswersZeroAndStillMarksTheNextAddress)
{
    AMozillaView* view = makeView(ARect(0, 0, 200, 200));
    // The engine turns the load down, which loadUrl reports as 0.
    engineOf(view)->fLoadResult = kVqBrowserFailed;
    EXPECT_EQ(view->loadUrl(AString("http://refused.invalid/")), 0);
    // The mark was set although the load failed, so this address, which the engine reports later,
    // still ends with 1.
    engineOf(view)->deliver(
        [](VqBrowserClient& c) { c.OnLocationChange(VqBrowserFrame::Top, "http://a.invalid/"); });
    EXPECT_EQ(take(), Lines{"UpdateUrl http://a.invalid/ 1"});
}

TEST_F(BrowserView, WithoutTheEngineTheViewHasNoPageAndDoesNothing)
{
    // Stopped before the view is made, so the view never gets a browser; each command below must
    // then cope with having none.
    VqBrowserStop();
    AMozillaView* view = makeView(ARect(0, 0, 200, 200));
    EXPECT_EQ(view->getBrowser(), nullptr);
    EXPECT_EQ(view->getChrome(), nullptr);
    // With no browser the navigation commands do nothing and still answer 1, so a caller cannot
    // tell from this answer that a page was loaded.
    EXPECT_EQ(view->loadUrl(AString("http://a.invalid/")), 1);
    EXPECT_EQ(view->stop(), 1);
    EXPECT_EQ(view->reload(), 1);
    EXPECT_EQ(view->goBack(), 1);
    EXPECT_EQ(view->showHistoryMenu(), 1);
    EXPECT_EQ(view->canGoBack(), 0);
    EXPECT_EQ(view->canGoForward(), 1);
    EXPECT_EQ(view->find(AString("x"), 0, 0, 0, 0), 0);
    EXPECT_EQ(view->getSelectedText().length(), 0u);
    // 2 is the answer for a command that cannot be used now; with a page shown the same two
    // commands answer 1.
    EXPECT_EQ(view->commandStatus(12, nullptr), 2);
    EXPECT_EQ(view->commandStatus(35, nullptr), 2);
    EXPECT_FALSE(view->canCopy());
    EXPECT_FALSE(view->canPaste());
    EXPECT_FALSE(view->canCut());
    EXPECT_EQ(view->copy(), gNoChangeCommand);
    EXPECT_TRUE(take().empty());
    // The view must also come apart without a browser to detach from.
    deleteObject(view);
}

TEST_F(BrowserView, TitlesRepeatedAreDroppedOnceAndUnhandledOnesTitleTheWindow)
{
    // The last argument is what the test's listener answers to each event. 0 means not handled,
    // which leaves the title to the window.
    AMozillaView* view = makeView(ARect(0, 0, 200, 200), 0);
    auto* engine = engineOf(view);
    struct Step
    {
        const char16_t* title;
        const char* raised; // null: nothing
        const char* kept;
    };
    // The repeat of "Page" raises nothing and empties the kept title. The third "Page" therefore
    // differs from what is kept and is raised again: one repeat is dropped, not all of them. The
    // last step also shows the typographic apostrophe, U+2019, becoming byte 92 of the system's
    // code page.
    const Step steps[] = {
        {u"Page", "UpdateTitle Page", "Page"},
        {u"Page", nullptr, ""},
        {u"Page", "UpdateTitle Page", "Page"},
        {u"Autre \u2019 page", "UpdateTitle Autre \x92 page", "Autre \x92 page"},
    };
    for (const Step& s : steps) {
        engine->deliver([&](VqBrowserClient& c) { c.SetTitle(s.title); });
        EXPECT_EQ(take(), s.raised ? Lines{s.raised} : Lines{});
        EXPECT_STREQ(view->getTitle().text(), s.kept);
    }
    // Nobody handled the titles: the window shows the last.
    EXPECT_STREQ(window->getTitle().text(), "Autre \x92 page");

    // This listener answers 1, so the title counts as handled and the window keeps the one it had.
    AMozillaView* handled = makeView(ARect(200, 0, 400, 200), 1);
    engineOf(handled)->deliver([](VqBrowserClient& c) { c.SetTitle(u"Ailleurs"); });
    EXPECT_STREQ(window->getTitle().text(), "Autre \x92 page");
}

// The address the view loads marks the first new address reported after it, however
// often the current one is reported meanwhile; a title's listener already reads it back.
TEST_F(BrowserView, TheLoadsMarkWaitsForANewAddressAndATitleIsKeptBeforeItsEvent)
{
    AMozillaView* view = makeView(ARect(0, 0, 200, 200));
    // Keeps no lines; it is here for what it reads back from the view in the middle of an event.
    auto* listener = new LineListener(nullptr, 1);
    view->addEventListener(listener, "AllEvent");
    auto* engine = engineOf(view);
    // No load was asked for, so the address carries 0.
    engine->deliver([](VqBrowserClient& c) { c.OnLocationChange(VqBrowserFrame::Top, "http://a.invalid/"); });
    EXPECT_EQ(take(), Lines{"UpdateUrl http://a.invalid/ 0"});
    engine->fLoadResult = kVqBrowserFailed;
    EXPECT_EQ(view->loadUrl(AString("http://b.invalid/")), 0);
    take();
    // The address shown is reported again while the load's mark waits: no event is raised and the
    // mark is not used up.
    engine->deliver([](VqBrowserClient& c) { c.OnLocationChange(VqBrowserFrame::Top, "http://a.invalid/"); });
    EXPECT_TRUE(take().empty());
    // The first new address takes the mark and ends with 1; the one right after it finds the mark
    // spent and ends with 0.
    engine->deliver([](VqBrowserClient& c) { c.OnLocationChange(VqBrowserFrame::Top, "http://c.invalid/"); });
    engine->deliver([](VqBrowserClient& c) { c.OnLocationChange(VqBrowserFrame::Top, "http://d.invalid/"); });
    EXPECT_EQ(take(), (Lines{"UpdateUrl http://c.invalid/ 1", "UpdateUrl http://d.invalid/ 0"}));

    engine->deliver([](VqBrowserClient& c) { c.SetTitle(u"Nouveau titre"); });
    EXPECT_EQ(take(), Lines{"UpdateTitle Nouveau titre"});
    // The view had stored the new title before it told its listeners. Addresses go the other way
    // round: a listener asking during UpdateUrl still gets the previous one.
    EXPECT_EQ(listener->fTitleSeen, "Nouveau titre");
}

// The page asked for where the view already is arrives with no new address: the mark goes
// with it, and the next address, one the person went to, is not the load's. Another page's
// repeat keeps the mark, in any case of letters.
TEST_F(BrowserView, TheLoadsMarkGoesWithThePageShownAgain)
{
    AMozillaView* view = makeView(ARect(0, 0, 200, 200));
    auto* listener = new LineListener(nullptr, 1);
    view->addEventListener(listener, "AllEvent");
    auto* engine = engineOf(view);
    // Reports one address of the top frame and hands back the events it raised, leaving none for
    // the next step.
    const auto report = [&](const char* url) {
        engine->deliver([url](VqBrowserClient& c) { c.OnLocationChange(VqBrowserFrame::Top, url); });
        return take();
    };
    EXPECT_EQ(report("file:///C:/Vastoria/accueil.htm"),
              Lines{"UpdateUrl file:///C:/Vastoria/accueil.htm 0"});
    // Differs from the address shown only by the case of its letters, and must be recognised as
    // the same page.
    view->loadUrl(AString("File:///C:/VASTORIA/accueil.htm"));
    take();
    EXPECT_TRUE(report("file:///C:/Vastoria/accueil.htm").empty());
    // The repeat raised no event, yet it ended the request. If the mark had stayed, the next
    // address would wrongly end with 1.
    EXPECT_EQ(view->isLoadRequested(), 0);
    EXPECT_EQ(report("http://c.invalid/"), Lines{"UpdateUrl http://c.invalid/ 0"});
    view->loadUrl(AString("http://d.invalid/"));
    take();
    // The repeat is of c while d was asked for, so it says nothing about the load: the mark is
    // kept, and d takes it just below.
    EXPECT_TRUE(report("http://c.invalid/").empty());
    EXPECT_EQ(report("http://d.invalid/"), Lines{"UpdateUrl http://d.invalid/ 1"});
}

TEST_F(BrowserView, LocationsAreReportedOnceAndOnlyForTheTopFrame)
{
    AMozillaView* view = makeView(ARect(0, 0, 200, 200));
    auto* listener = new LineListener(nullptr, 1);
    view->addEventListener(listener, "UpdateUrl");
    auto* engine = engineOf(view);
    struct Step
    {
        VqBrowserFrame frame;
        const char* location;
        const char* raised;
    };
    // The second step repeats the address shown, the third comes from a frame inside the page and
    // the fourth is empty: none of them raises an event or replaces the address. A report with no
    // frame at all counts as the page's own.
    const Step steps[] = {
        {VqBrowserFrame::Top, "http://a.invalid/", "UpdateUrl http://a.invalid/ 0"},
        {VqBrowserFrame::Top, "http://a.invalid/", nullptr},
        {VqBrowserFrame::Sub, "http://frame.invalid/", nullptr},
        {VqBrowserFrame::Top, "", nullptr},
        {VqBrowserFrame::None, "http://b.invalid/", "UpdateUrl http://b.invalid/ 0"},
    };
    for (const Step& s : steps) {
        engine->deliver([&](VqBrowserClient& c) { c.OnLocationChange(s.frame, s.location); });
        EXPECT_EQ(take(), s.raised ? Lines{s.raised} : Lines{}) << s.location;
    }
    // A listener asking during the event still sees the previous address.
    EXPECT_EQ(listener->fUrlSeen, "http://a.invalid/");
    EXPECT_STREQ(view->getUrl().text(), "http://b.invalid/");
}

TEST_F(BrowserView, ProgressOfAPictureCountsItsRequests)
{
    AMozillaView* view = makeView(ARect(0, 0, 200, 200));
    auto* engine = engineOf(view);
    // The first member tells whether the request is a channel, whose type can be trusted to be
    // read; a request without it is refused at the end of this test.
    const VqBrowserRequest picture{true, "image/png"};
    // Posted reports wait in the engine's queue until the pump below, unlike delivered ones, which
    // have reached the view when the call returns.
    engine->post([](VqBrowserClient& c) {
        c.OnStateChange(VqBrowserFrame::Top, nullptr, kVqStateStart | kVqStateIsNetwork, 0);
    });
    // Three requests start before the type is known. They are counted without an event, and the
    // total of 3 first shows when the picture's type arrives.
    for (int i = 0; i < 3; ++i)
        engine->post([](VqBrowserClient& c) {
            c.OnStateChange(VqBrowserFrame::Top, nullptr, kVqStateStart | kVqStateIsRequest, 0);
        });
    // The document's type comes with its transfer. A picture switches the progress to counted
    // requests, so this report raises 0/3.
    engine->post([&](VqBrowserClient& c) {
        c.OnStateChange(VqBrowserFrame::Top, &picture,
                        kVqStateTransferring | kVqStateIsDocument | kVqStateIsRequest, 0);
    });
    // The engine's own progress is not a picture's.
    engine->post([](VqBrowserClient& c) { c.OnProgressChange(VqBrowserFrame::Top, 5, 10, 5, 10); });
    // Each stop moves the count by one: 1/3, 2/3, 3/3.
    for (int i = 0; i < 3; ++i)
        engine->post([](VqBrowserClient& c) {
            c.OnStateChange(VqBrowserFrame::Top, nullptr, kVqStateStop | kVqStateIsRequest, 0);
        });
    pump(view);
    // The 0/100 comes from the network start. The engine's own 5/10 is missing from the list, as
    // it should be for a picture.
    EXPECT_EQ(take(), (Lines{"UpdateProgress 0/100", "UpdateProgress 0/3", "UpdateProgress 1/3",
                             "UpdateProgress 2/3", "UpdateProgress 3/3"}));
    EXPECT_FALSE(view->getChrome()->isHtml());

    // A page switches to the engine's total once its type is known.
    const VqBrowserRequest page{true, "text/html"};
    // The same view goes on to a new page: the network start resets the progress to 0/100,
    // whatever the picture had reached.
    engine->deliver([&](VqBrowserClient& c) {
        c.OnStateChange(VqBrowserFrame::Top, nullptr, kVqStateStart | kVqStateIsNetwork | kVqStateIsRequest,
                        0);
        c.OnStateChange(VqBrowserFrame::Top, &page,
                        kVqStateTransferring | kVqStateIsDocument | kVqStateIsRequest, 0);
        // Of the two pairs, the event takes the last one, the total for the whole page: 30/60 and
        // not 1/2. The stop that follows raises nothing, since requests are not counted for a
        // page.
        c.OnProgressChange(VqBrowserFrame::Top, 1, 2, 30, 60);
        c.OnStateChange(VqBrowserFrame::Top, nullptr, kVqStateStop | kVqStateIsRequest, 0);
    });
    EXPECT_EQ(take(), (Lines{"UpdateProgress 0/100", "UpdateProgress 30/60"}));
    // A document that is no channel is refused, its type left as it was.
    int32_t answer = 0;
    // The answer is carried out of the callback through a variable, because the view's reply goes
    // to whoever delivers the report.
    engine->deliver([&](VqBrowserClient& c) {
        VqBrowserRequest notChannel{false, "image/png"};
        answer =
            c.OnStateChange(VqBrowserFrame::Top, &notChannel, kVqStateTransferring | kVqStateIsDocument, 0);
    });
    EXPECT_EQ(answer, kVqBrowserFailed);
    // The refused request named a picture, but the view still treats the document as a page.
    EXPECT_TRUE(view->getChrome()->isHtml());
}

TEST_F(BrowserView, StatusTextsAndTheEndOfLoadingAreAlwaysRaised)
{
    AMozillaView* view = makeView(ARect(0, 0, 200, 200));
    auto* engine = engineOf(view);
    // Both ways the engine has of giving a status end in the same event. The same text twice in a
    // row is raised twice, unlike a title, and a null text becomes an empty one.
    engine->deliver([](VqBrowserClient& c) {
        c.OnStatusChange(0, u"Chargement de c\u0153ur\u2026");
        c.SetStatus(1, u"Chargement de c\u0153ur\u2026");
        c.SetStatus(1, nullptr);
    });
    EXPECT_EQ(take(), (Lines{"StatusChange Chargement de c\x9Cur\x85",
                             "StatusChange Chargement de c\x9Cur\x85", "StatusChange "}));
    // Nothing is loading here, yet the end of loading still clears the status and then the
    // progress.
    view->setLoading(0);
    EXPECT_EQ(take(), (Lines{"StatusChange ", "UpdateProgress 0/0"}));
}

TEST_F(BrowserView, ListenersAreCalledInOrderAndAllOfThem)
{
    // The fixture's listener is the first entry of the view and answers 0, so the answers checked
    // below come from the listeners added here.
    AMozillaView* view = makeView(ARect(0, 0, 200, 200), 0);
    Lines lines;
    // One listener under two entries, one of which takes every event: a status change matches both
    // and calls it twice, while Loaded matches one of them.
    auto* both = new LineListener(&lines, 1, "both:");
    view->addEventListener(both, "AllEvent");
    view->addEventListener(both, "StatusChange");
    // Event names are compared with their case, so this entry never matches and no "lower:" line
    // appears.
    view->addEventListener(new LineListener(&lines, 0, "lower:"), "statuschange");
    view->addEventListener(new LineListener(&lines, 0, "loaded:"), "Loaded");
    AMozillaStatusChangedEvent status;
    status.fStatus = "x";
    EXPECT_EQ(view->fireEvent(&status), 1);
    EXPECT_EQ(lines, (Lines{"both:StatusChange x", "both:StatusChange x"}));
    lines.clear();
    AMozillaIsLoadedEvent loaded;
    // Of the three listeners called, only the second answers 1, and the last one answers 0. The
    // event still counts as handled: a later 0 does not undo an earlier 1, and a 1 does not stop
    // the calls.
    EXPECT_EQ(view->fireEvent(&loaded), 1);
    EXPECT_EQ(lines, (Lines{"both:Loaded", "loaded:Loaded"}));
    EXPECT_EQ(take(), (Lines{"StatusChange x", "Loaded"}));

    // A view without listeners answers 0, for an event with no name as well as for a named one.
    AMozillaView* quiet = initObject(new AMozillaView(window, 0, AResizeRect(ARect(0, 200, 100, 300))));
    AMozillaEvent unnamed;
    EXPECT_EQ(quiet->fireEvent(&unnamed), 0);
    EXPECT_EQ(quiet->fireEvent(&loaded), 0);
}

TEST_F(BrowserView, DetachingDeletesTheEntriesLastFirstAndTheListenersOnce)
{
    // Raised by each listener as it is destroyed.
    int deletions = 0;
    AMozillaView* view = makeView(ARect(0, 0, 200, 200));
    auto* shared = new LineListener(nullptr, 0, "", &deletions);
    // The same listener fills two entries, so the view has to notice the repeat when it deletes
    // them. Three entries hold two listeners, hence the 2 expected below; a 3 would mean a double
    // deletion.
    view->addEventListener(shared, "AllEvent");
    view->addEventListener(shared, "Loaded");
    view->addEventListener(new LineListener(nullptr, 0, "", &deletions), "Observe");
    VqRecordingBrowserView* engine = engineOf(view);
    // Keeps the engine alive past the view, so that its state after the detach can still be read.
    engine->AddRef();
    deleteObject(view);
    EXPECT_EQ(deletions, 2);
    EXPECT_TRUE(engine->destroyed());
    // With the client cleared, an engine that outlives its view no longer calls into a deleted
    // object.
    EXPECT_EQ(engine->client(), nullptr);
    // The page's input has no listener left to reach.
    EXPECT_FALSE(engine->pageMouseDown(1, 1));
    EXPECT_FALSE(engine->pageKeyUp(65, 97));
    engine->Release();
}

// An observer service as the engine keeps one: every observer of a topic is told.
class TestObserverService : public AMozillaObserverService
{
public:
    // Counts every attempt, the refused ones too, so that a test can see a registration the view
    // should not have tried.
    int32_t AddObserver(AMozillaObserver* observer, const char* topic, bool holdsWeak) override
    {
        ++adds;
        weak = holdsWeak;
        if (!observer || refuse)
            return kVqBrowserFailed;
        observers.push_back({observer, topic});
        return kVqBrowserOk;
    }
    // Removes the first entry with the same observer and the same topic, and answers a failure
    // when there is none.
    int32_t RemoveObserver(AMozillaObserver* observer, const char* topic) override
    {
        ++removes;
        for (auto it = observers.begin(); it != observers.end(); ++it)
            if (it->first == observer && it->second == topic) {
                observers.erase(it);
                return kVqBrowserOk;
            }
        return kVqBrowserFailed;
    }
    void notify(const AMozillaObserveSubject* subject, const char* topic, const char16_t* data)
    {
        // Goes over a copy, because an observer may add or remove itself while it is being told,
        // which would invalidate the iteration.
        auto copy = observers;
        for (auto& [observer, t] : copy)
            if (t == topic)
                observer->Observe(subject, topic, data);
    }
    std::vector<std::pair<AMozillaObserver*, std::string>> observers;
    int adds = 0, removes = 0;
    bool weak = false, refuse = false;
    // The hook below is a lambda that captures nothing, so it reaches the test's own service
    // through this pointer.
    static TestObserverService* current;
};
TestObserverService* TestObserverService::current = nullptr;

TEST_F(BrowserView, ObservingRegistersOnceAndStopsAtDetach)
{
    AMozillaView* view = makeView(ARect(0, 0, 200, 200));
    // No service: nothing changes.
    view->setObserving(1);
    EXPECT_EQ(view->isObserving(), 0);

    TestObserverService service;
    TestObserverService::current = &service;
    setMozillaObserverServiceHook([]() -> AMozillaObserverService* { return TestObserverService::current; });
    view->setObserving(1);
    view->setObserving(1);
    // The second request found the view already observing and did not register it again; a double
    // entry would tell it everything twice.
    EXPECT_EQ(service.adds, 1);
    // Held weakly, the service does not keep the view alive, so the view has to take itself off
    // before it goes.
    EXPECT_TRUE(service.weak);
    EXPECT_EQ(view->isObserving(), 1);
    view->setObserving(0);
    view->setObserving(0);
    // The same holds for stopping: the second call has nothing to remove and does not ask.
    EXPECT_EQ(service.removes, 1);
    EXPECT_EQ(view->isObserving(), 0);
    service.refuse = true;
    view->setObserving(1);
    // A refused registration leaves the flag down, so a later request tries again, as it does once
    // the service accepts.
    EXPECT_EQ(view->isObserving(), 0);
    service.refuse = false;
    view->setObserving(1);
    ASSERT_EQ(service.observers.size(), 1u);
    // Deleted while still registered. The empty list after it shows that the detach removed the
    // entry; otherwise the service would keep a pointer to a deleted view.
    deleteObject(view);
    EXPECT_TRUE(service.observers.empty());
}

TEST_F(BrowserView, ObserveReachesOnlyTheShownViewUnderThePointerWithItsSender)
{
    TestObserverService service;
    TestObserverService::current = &service;
    setMozillaObserverServiceHook([]() -> AMozillaObserverService* { return TestObserverService::current; });
    Lines left, right;
    // The two views lie side by side, each 200 by 200, and both observe, so the service tells both
    // of them every time and only the pointer's place decides which one raises the event.
    AMozillaView* a = initObject(new AMozillaView(window, 0, AResizeRect(ARect(0, 0, 200, 200))));
    AMozillaView* b = initObject(new AMozillaView(window, 0, AResizeRect(ARect(200, 0, 400, 200))));
    auto* listenerA = new LineListener(&left, 1);
    a->addEventListener(listenerA, "AllEvent");
    b->addEventListener(new LineListener(&right, 1), "AllEvent");
    a->show();
    b->show();
    a->setObserving(1);
    b->setObserving(1);
    drain();
    AMozillaObserveSubject subject;
    subject.fSender = b;
    subject.fOrigin = "file://";
    struct Case
    {
        ADisplayComponent* over;
        int x, y;
        const char* topic;
        const char16_t* data;
        Lines left, right;
    };
    // Positions count from the corner of the view named. 199,199 is the last point inside b, while
    // 200 is already past its right edge and reaches neither view. Another topic is ignored, and
    // null data arrives as an empty text.
    const Case cases[] = {
        {a, 10, 10, "JQTOPIC", u"load=http://x/\u0153", {"Observe JQTOPIC load=http://x/\x9C"}, {}},
        {b, 199, 199, "JQTOPIC", u"y", {}, {"Observe JQTOPIC y"}},
        {b, 200, 10, "JQTOPIC", u"edge", {}, {}},
        {a, 10, 10, "OTHER", u"z", {}, {}},
        {a, 10, 10, "JQTOPIC", nullptr, {"Observe JQTOPIC "}, {}},
    };
    for (const Case& c : cases) {
        mouseTo(c.over, c.x, c.y);

        service.notify(&subject, c.topic, c.data);
        EXPECT_EQ(left, c.left) << c.x;
        EXPECT_EQ(right, c.right) << c.x;
        left.clear();
        right.clear();
    }
    // The event names the page that sent it.
    mouseTo(a, 5, 5);
    // The pointer is over a while the sender is b: the view that raises the event and the page
    // that sent it are told apart.
    service.notify(&subject, "JQTOPIC", u"who");
    EXPECT_EQ(listenerA->fObserveSender, b);
    EXPECT_EQ(listenerA->fObserveOrigin, "file://");
    // Hidden, the view under the pointer withholds it and counts it handled.
    a->hide();
    left.clear();
    AMozillaObserveEvent direct;
    // The answer 1 does not mean that a listener ran: the line list stays empty.
    EXPECT_EQ(a->fireEvent(&direct), 1);
    EXPECT_TRUE(left.empty());
}

TEST_F(BrowserView, AClickActivatesTheViewAndAWheelOnlyOnce)
{
    AMozillaView* view = makeView(ARect(0, 0, 200, 200));
    auto* engine = engineOf(view);
    auto activations = [&] { return std::count(engine->fCalls.begin(), engine->fCalls.end(), "activate"); };
    // Making the view may already activate the engine, so the counts below are taken from this
    // starting point.
    const auto atCreation = activations();
    // Not yet active: giving the focus back and taking it away do nothing.
    view->deactivate();
    view->activate();
    EXPECT_EQ(activations(), atCreation);
    EXPECT_EQ(std::count(engine->fCalls.begin(), engine->fCalls.end(), "deactivate"), 0);

    ALocatedPoint p(5, 5);
    AWheelEvent wheel{1, 3, 1, nullptr};
    // The wheel activates the view and is still passed on, so that it can scroll. The second turn
    // finds the view active and asks nothing more of the engine.
    EXPECT_EQ(view->handleMouseWheel(p, wheel), gPassThroughCommand);
    EXPECT_EQ(view->isActive(), 1);
    EXPECT_EQ(activations(), atCreation + 1);
    EXPECT_EQ(view->handleMouseWheel(p, wheel), gPassThroughCommand);
    EXPECT_EQ(activations(), atCreation + 1);
    view->deactivate();
    EXPECT_EQ(view->isActive(), 0);
    EXPECT_EQ(std::count(engine->fCalls.begin(), engine->fCalls.end(), "deactivate"), 1);
    // After the deactivation a click makes the view active again, and unlike the wheel it is
    // consumed.
    EXPECT_EQ(view->handleMouseDown(p), gNoChangeCommand);
    EXPECT_EQ(view->isActive(), 1);
    view->activate();
    // The click and the activate after it add one activation between them, on top of the wheel's.
    EXPECT_EQ(activations(), atCreation + 2);
}

// Notes the selected text it is offered each time a pane's menu is filled, so the length of the
// list is the number of menus offered.
class MenuRecorder : public AMozillaPopupHandler
{
public:
    void fillMenu(APopupMenu* menu, const char* selected) override
    {
        texts.push_back(selected);
        EXPECT_NE(menu, nullptr);
    }
    Lines texts;
};

TEST_F(BrowserView, ARightClickOffersTheSelectionToThePaneMenu)
{
    AMozillaView* view = makeView(ARect(0, 0, 400, 300));
    view->loadUrl(AString(pageUrl("page1.html").c_str()));
    pump(view);
    MenuRecorder menu;
    ALocatedPoint p(5, 5);
    view->setPopupHandler(&menu);
    // Nothing is selected yet: the click is consumed, but the handler is not asked to fill a menu.
    EXPECT_EQ(view->handleContextClick(p), gNoChangeCommand);
    EXPECT_TRUE(menu.texts.empty());
    // The search is used here to make a selection, since a found text is left selected.
    ASSERT_EQ(view->find(AString("c\x9Cur"), 0, 0, 0, 0), 1);
    EXPECT_STREQ(view->getSelectedText().text(), "c\x9Cur");
    EXPECT_EQ(view->handleContextClick(p), gNoChangeCommand);
    EXPECT_EQ(menu.texts, Lines{"c\x9Cur"});
    // With the handler taken off, the selection is still there but nobody is asked, and the list
    // stays at one.
    view->setPopupHandler(nullptr);
    EXPECT_EQ(view->handleContextClick(p), gNoChangeCommand);
    EXPECT_EQ(menu.texts.size(), 1u);
    // The page's own right click reaches the same path through the chrome.
    view->setPopupHandler(&menu);
    EXPECT_TRUE(engineOf(view)->pageContextMenu(0, 0));
    EXPECT_EQ(menu.texts.size(), 2u);
}

TEST_F(BrowserView, FindSeeksForwardBackwardByWordAndCase)
{
    AMozillaView* view = makeView(ARect(0, 0, 400, 300));
    view->loadUrl(AString(pageUrl("page1.html").c_str()));
    pump(view);
    // The steps depend on their order: each search starts from the selection the previous one
    // left, and a failed search leaves that selection alone.
    struct Step
    {
        const char* text;
        int16_t matchCase, word, wrap, back;
        int16_t found;
        const char* selected;
    };
    // The text: "L\x9Cil de l\x92aigle Le c\x9Cur de l\x92oiseau bat vite. Un oiseau-mouche suivant"
    const Step steps[] = {
        {"oiseau", 0, 0, 0, 0, 1, "oiseau"},   {"oiseau", 0, 0, 0, 0, 1, "oiseau"},
        {"oiseau", 0, 0, 0, 0, 0, "oiseau"},   {"oiseau", 0, 0, 1, 0, 1, "oiseau"},
        {"OISEAU", 1, 0, 0, 0, 0, "oiseau"},   {"le", 0, 1, 1, 0, 1, "Le"},
        {"aigle", 0, 1, 1, 0, 1, "aigle"},     {"seau", 0, 1, 1, 0, 0, "aigle"},
        {"l\x9Cil", 0, 0, 1, 1, 1, "L\x9Cil"}, {"zebre", 0, 0, 1, 0, 0, "L\x9Cil"},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(view->find(AString(s.text), s.matchCase, s.word, s.wrap, s.back), s.found) << s.text;
        EXPECT_STREQ(view->getSelectedText().text(), s.selected) << s.text;
    }
    // Withheld before the view is made; this one then has a page containing the word and still
    // answers 0.
    VqRecordingBrowserView::withoutFaces({VqBrowserFace::Find});
    AMozillaView* blind = makeView(ARect(0, 300, 100, 400));
    blind->loadUrl(AString(pageUrl("page1.html").c_str()));
    pump(blind);
    EXPECT_EQ(blind->find(AString("oiseau"), 0, 0, 1, 0), 0);
}

TEST_F(BrowserView, SelectAllAndCopyPutThePageTextOnTheClipboard)
{
    AMozillaView* view = makeView(ARect(0, 0, 400, 300));
    // Without a page both commands are unavailable. With one they become available, although
    // canCopy stays false until something is selected.
    EXPECT_EQ(view->commandStatus(12, nullptr), 2);
    EXPECT_EQ(view->commandStatus(35, nullptr), 2);
    EXPECT_FALSE(view->canCopy());
    view->loadUrl(AString(pageUrl("page2.html").c_str()));
    pump(view);
    EXPECT_EQ(view->commandStatus(35, nullptr), 1);
    EXPECT_EQ(view->commandStatus(12, nullptr), 1);
    EXPECT_FALSE(view->canCopy());
    // Selects the whole page, which is what turns canCopy on. Cut and paste stay off, the page
    // being read-only.
    EXPECT_EQ(view->doMenuCommand(35, nullptr), gNoChangeCommand);
    EXPECT_TRUE(view->canCopy());
    EXPECT_FALSE(view->canCut());
    EXPECT_FALSE(view->canPaste());
    EXPECT_EQ(view->copy(), gNoChangeCommand);
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_TEXT);
    ASSERT_NE(data, nullptr);
    // Copied into a string while the memory is locked, as the pointer holds only until the unlock.
    std::string text = static_cast<const char*>(GlobalLock(data));
    GlobalUnlock(data);
    // Emptied so that a later test cannot read this text and take it for its own.
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(text, "Une autre page, sans \x9Cuvre.");
    // Cut goes to the engine alone: the selection stays.
    EXPECT_EQ(view->cut(), gNoChangeCommand);
    EXPECT_EQ(engineOf(view)->fCalls.back(), "cut");
    EXPECT_STREQ(view->getSelectedText().text(), "Une autre page, sans \x9Cuvre.");

    VqRecordingBrowserView::withoutFaces({VqBrowserFace::ClipboardCommands});
    AMozillaView* bare = makeView(ARect(0, 300, 100, 400));
    bare->loadUrl(AString(pageUrl("page2.html").c_str()));
    pump(bare);
    EXPECT_EQ(bare->doMenuCommand(35, nullptr), gNoChangeCommand);
    EXPECT_EQ(bare->copy(), gNoChangeCommand);
    EXPECT_EQ(bare->paste(), gNoChangeCommand);
    EXPECT_FALSE(bare->canCopy());
    // The last call is still the load: the selection, copy and paste commands found no clipboard
    // face and asked the engine nothing.
    EXPECT_EQ(engineOf(bare)->fCalls.back(), "load " + pageUrl("page2.html"));
}

// An engine that tells only later what the page's selection allows: once it tells, the
// application's "Copier" (its menu item and Ctrl+C) follows the view it targets, where it
// stayed greyed over a selection made by a drag.
TEST_F(BrowserView, TheMenusCopyFollowsTheSelectionTheEngineTellsLate)
{
    AMozillaView* view = targetedPage();
    // The menu's "Copier" and Ctrl+C.
    constexpr int16_t kCopyItem = 33;
    ASSERT_NE(app->getMenuBar(), nullptr);
    // The lowest bit of the item's state tells whether it is enabled.
    ASSERT_EQ(app->getMenuBar()->getItemState(kCopyItem) & 1, 0) << "nothing selected";
    VqRecordingBrowserView* engine = engineOf(view);
    ASSERT_NE(engine->client(), nullptr);
    // Written straight into the engine, which tells the view nothing by itself, as when the reader
    // drags over the text. Only the report that follows lets the menu catch up.
    engine->fSelStart = 0;
    engine->fSelEnd = 5;
    engine->client()->OnEditStateChange();
    drain();
    EXPECT_EQ(app->getMenuBar()->getItemState(kCopyItem) & 1, 1);
    // Start and end are now both 0: an empty selection, which must grey the item again.
    engine->fSelEnd = 0;
    engine->client()->OnEditStateChange();
    drain();
    EXPECT_EQ(app->getMenuBar()->getItemState(kCopyItem) & 1, 0);
}

// A page whose template makes no focus stop of its view, as the program's panes have them:
// a click still makes it the target, so that "Copier" and Ctrl+C copy what the reader
// selected in it; before any click it takes no commands.
TEST_F(BrowserView, AClickedPageWithoutFocusStopTakesTheCommands)
{
    AMozillaView* view = makeView(ARect(0, 0, 400, 300));
    view->loadUrl(AString(pageUrl("page2.html").c_str()));
    pump(view);
    // Asserted first, since the test would prove nothing on a view that is a focus stop anyway.
    ASSERT_FALSE(view->wantsFocus());
    EXPECT_FALSE(view->canBeTarget()) << "not clicked yet";
    ALocatedPoint click(10, 10);
    view->handleMouseDown(click);
    drain();
    EXPECT_EQ(app->getTarget(), view);
    VqRecordingBrowserView* engine = engineOf(view);
    // From 0 to 5 covers the first five characters of the page, "Une a", which is the text
    // expected on the clipboard.
    engine->fSelStart = 0;
    engine->fSelEnd = 5;
    engine->client()->OnEditStateChange();
    drain();
    constexpr int16_t kCopyItem = 33;
    ASSERT_NE(app->getMenuBar(), nullptr);
    EXPECT_EQ(app->getMenuBar()->getItemState(kCopyItem) & 1, 1);
    vqtest::pressKey('C', false, true);
    drain();
    // Stops here if the key did not reach the engine, before the clipboard is opened and read.
    ASSERT_EQ(engine->fCalls.back(), "copy");
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_TEXT);
    // A missing text becomes an empty string instead of ending the test, so that the clipboard is
    // still emptied and closed.
    const std::string text = data ? static_cast<const char*>(GlobalLock(data)) : "";
    if (data)
        GlobalUnlock(data);
    EmptyClipboard();
    CloseClipboard();
    EXPECT_EQ(text, "Une a");
}

// The application's "select all" (its menu item and Ctrl+A) reaches the view's own
// command while the view is the target: the item is enabled with a page and selects it.
TEST_F(BrowserView, TheMenusSelectAllReachesTheViewItTargets)
{
    AMozillaView* view = targetedPage();
    ASSERT_NE(app->getMenuBar(), nullptr);
    // The menu bar numbers this item 36, while the view's own command is 35 in the other tests;
    // the key below goes through the application and not straight to the view.
    EXPECT_EQ(app->getMenuBar()->getItemState(36) & 1, 1);
    // Nothing is selected before the key, so the selection found afterwards comes from it.
    ASSERT_FALSE(view->canCopy());
    vqtest::pressKey('A', false, true);
    drain();
    EXPECT_TRUE(view->canCopy());
    EXPECT_STREQ(view->getSelectedText().text(), "Une autre page, sans \x9Cuvre.");
}

// The clipboard commands are the browser's, handed with a reference of their own, or a
// failure code and nothing.
TEST_F(BrowserView, ClipboardCommandsAreHandedWithAReferenceOrAFailureCode)
{
    AMozillaView* view = makeView(ARect(0, 0, 400, 300));
    // The face is withheld for the second view only, and restored at once for whatever is made
    // later.
    VqRecordingBrowserView::withoutFaces({VqBrowserFace::ClipboardCommands});
    AMozillaView* bare = makeView(ARect(0, 300, 100, 400));
    VqRecordingBrowserView::withoutFaces({});
    struct Case
    {
        const char* name;
        VqRecordingBrowserView* engine;
        bool withOut;
        int32_t result;
    };
    const Case cases[] = {
        {"no out-pointer", engineOf(view), false, kVqBrowserNullPointer},
        {"no browser", nullptr, true, kVqBrowserFailed},
        {"a browser without them", engineOf(bare), true, kVqBrowserFailed},
        {"the browser's", engineOf(view), true, kVqBrowserOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nsIWebBrowser* browser = c.engine;
        // Taken for each case, as the reference count is checked as a difference and not as a
        // fixed number.
        const int32_t before = c.engine ? c.engine->refCount() : 0;
        // Holds a valid but wrong pointer, so that a failure which forgot to clear it would be
        // seen.
        nsIClipboardCommands* commands = engineOf(bare); // each case writes it
        EXPECT_EQ(AMozillaView::getClipboardCommands(browser, c.withOut ? &commands : nullptr), c.result);
        if (!c.withOut)
            continue;
        if (c.result != kVqBrowserOk) {
            EXPECT_EQ(commands, nullptr);
            // A failed request must not leave a reference behind.
            if (c.engine)
                EXPECT_EQ(c.engine->refCount(), before);
            continue;
        }
        // The browser's own clipboard face, one reference more.
        EXPECT_EQ(commands, static_cast<nsIClipboardCommands*>(c.engine));
        EXPECT_EQ(c.engine->refCount(), before + 1);
        // The caller owns the reference it was handed. Without this release the count compared at
        // the end of the test would start one too high.
        commands->Release();
    }
    // The questions and actions give back what they took.
    const int32_t held = engineOf(view)->refCount();
    view->loadUrl(AString(pageUrl("page2.html").c_str()));
    pump(view);
    view->canCopy();
    view->canPaste();
    view->doMenuCommand(35, nullptr);
    view->cut();
    EXPECT_EQ(engineOf(view)->fCalls.back(), "cut");
    EXPECT_EQ(engineOf(view)->refCount(), held);
}

TEST_F(BrowserView, HistoryMovesBackForwardAndThroughItsMenu)
{
    AMozillaView* view = makeView(ARect(0, 0, 400, 300));
    view->loadUrl(AString(pageUrl("page1.html").c_str()));
    pump(view);
    // A single page in the history leaves nothing to go to on either side.
    EXPECT_EQ(view->canGoBack(), 0);
    EXPECT_EQ(view->canGoForward(), 0);
    view->loadUrl(AString(pageUrl("page2.html").c_str()));
    pump(view);
    const std::string second = view->getUrl().text();
    EXPECT_EQ(view->canGoBack(), 1);
    // Drops the events of the two loads, so that the list read after going back holds only that
    // move.
    take();
    EXPECT_EQ(view->goBack(), 1);
    pump(view);
    const Lines back = take();
    // Two lines are needed because the second one, the address after the progress, is looked at
    // below.
    ASSERT_GE(back.size(), 2u);
    EXPECT_EQ(back[1].rfind("UpdateUrl ", 0), 0u);
    // Going back is not a load the program asked for by address, so the event ends with 0.
    EXPECT_EQ(back[1].substr(back[1].size() - 2), " 0");
    EXPECT_EQ(view->canGoForward(), 1);
    EXPECT_EQ(view->goForward(), 1);
    pump(view);
    EXPECT_STREQ(view->getUrl().text(), second.c_str());

    // The menu lists the titles, the current one checked; its first item goes back.
    UINT checkedItems = 0;
    std::vector<std::string> items;
    // Set before the menu is opened, because showHistoryMenu does not return until the menu has
    // been answered.
    vqtest::answerNextMenu([&](HWND, HMENU menu) -> UINT {
        items = vqtest::menuTexts(menu, &checkedItems);
        // Answers with the identifier of the first item, the older page, as if the person had
        // chosen it.
        return GetMenuItemID(menu, 0);
    });
    EXPECT_EQ(view->showHistoryMenu(), 1);
    EXPECT_EQ(items, (Lines{kTitle1, "Deuxi\xE8me page"}));
    // A mask with one bit for each item: 2 is the second bit, for the second page, which is the
    // one shown.
    EXPECT_EQ(checkedItems, 2u);
    pump(view);
    EXPECT_NE(std::string(view->getUrl().text()).find("page1.html"), std::string::npos);
    // An answer of 0 is a menu closed without a choice. The view then answers 0, and the engine
    // has no move waiting.
    vqtest::answerNextMenu(0u);
    EXPECT_EQ(view->showHistoryMenu(), 0);
    EXPECT_EQ(engineOf(view)->pendingCount(), 0u);
}

} // namespace
