// The browser views over the started engine: their pages' loads go through the content
// policy registered with the engine, and the notifications those loads raise reach the
// observing views through the engine's observer service, naming the page that sent them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/jqMozillaFeature.h"
#include "engine_support.h"
#include "framework/windows/fwindow.h"
#include "platform/browser/browser_scheme.h"
#include "platform/kernel/paths.h"
#include "support/capture.h"
#include "view_support.h"

namespace {

using browsertest::MovingCallBack;
using brtest::LineListener;
using Lines = std::vector<std::string>;

class EngineViews : public brtest::BrowserViewTest
{
protected:
    void SetUp() override
    {
        BrowserViewTest::SetUp();
        feature = new AMozillaFeature;
        ASSERT_EQ(feature->init(app), 1);
    }
    void TearDown() override
    {
        stopEngine();
        BrowserViewTest::TearDown();
    }
    void stopEngine()
    {
        if (!feature)
            return;
        feature->term();
        delete feature;
        feature = nullptr;
    }
    // An observing view at that frame whose listener writes to `lines`.
    AMozillaView* observingView(const ARect& frame, Lines* lines, LineListener** listener)
    {
        auto* view = initObject(new AMozillaView(window, 0, AResizeRect(frame)));
        *listener = new LineListener(lines, 1);
        view->addEventListener(*listener, "AllEvent");
        view->show();
        view->setObserving(1);
        drain();
        return view;
    }
    // Shows that page in the view, its reports run.
    void show(AMozillaView* view, const std::string& url)
    {
        view->loadUrl(AString(url.c_str()));
        pump(view);
    }

    AMozillaFeature* feature = nullptr;
    // What the listeners hear; they outlive the views' last reports.
    Lines left, right;
};

TEST_F(EngineViews, PageNotificationsReachTheViewUnderThePointerFromTrustedPagesOnly)
{
    LineListener* listenerA = nullptr;
    LineListener* listenerB = nullptr;
    AMozillaView* a = observingView(ARect(0, 0, 200, 200), &left, &listenerA);
    AMozillaView* b = observingView(ARect(200, 0, 400, 200), &right, &listenerB);
    ASSERT_EQ(a->isObserving(), 1);
    ASSERT_EQ(b->isObserving(), 1);
    const std::string observe = kObservePrefix;
    struct Case
    {
        const char* page; // what view a shows
        std::string url;  // what its page loads
        bool mainFrame;
        VqBrowserDecision decision;
        Lines heard; // by a's listeners
        std::string origin;
        bool refusalTraced;
        std::string frame = ""; // the frame's own address, when a frame asks
    };
    const std::string ownPage = pageUrl("page1.html");
    const Case cases[] = {
        {"file",
         observe + "JQTOPIC&load=x%20y",
         true,
         VqBrowserDecision::Refuse,
         {"Observe JQTOPIC load=x y"},
         ownPage,
         false},
        {"http://www.vastoria.example/a.html",
         observe + "JQTOPIC&d",
         true,
         VqBrowserDecision::Refuse,
         {"Observe JQTOPIC d"},
         "http://www.vastoria.example",
         false},
        // Another site, even one that names the product's host in its path, is refused.
        {"http://outside.example/www.vastoria.example/",
         observe + "JQTOPIC&d",
         true,
         VqBrowserDecision::Refuse,
         {},
         "",
         true},
        {"http://www.vastoria.example:8080/a.html",
         observe + "JQTOPIC&d",
         true,
         VqBrowserDecision::Refuse,
         {},
         "",
         true},
        // A frame's observe address is loaded as any other, whoever's frame or page it is:
        // only the page itself speaks for the reader.
        {"file", observe + "JQTOPIC&d", false, VqBrowserDecision::Accept, {}, "", false},
        {"file",
         observe + "JQTOPIC&d",
         false,
         VqBrowserDecision::Accept,
         {},
         "",
         false,
         "http://outside.example/f"},
        {"http://outside.example/a.html",
         observe + "JQTOPIC&d",
         false,
         VqBrowserDecision::Accept,
         {},
         "",
         false,
         ownPage},
        // No page of the web goes into the reader's own scheme, nor a frame of it.
        {"http://www.vastoria.example/a.html",
         "vqpage://local/tmp/JQ1.html",
         true,
         VqBrowserDecision::Refuse,
         {},
         "",
         false},
        {"file",
         "vqpage://local/tmp/JQ1.html",
         false,
         VqBrowserDecision::Refuse,
         {},
         "",
         false,
         "https://outside.example/"},
        {"file", "vqpage://local/tmp/JQ1.html", false, VqBrowserDecision::Accept, {}, "", false},
        // No data, or another topic: refused, and nothing reaches the views.
        {"file", observe + "JQTOPIC", true, VqBrowserDecision::Refuse, {}, "", false},
        {"file", observe + "OTHER&d", true, VqBrowserDecision::Refuse, {}, "", false},
        {"file", "http://www.vastoria.example/page.html", true, VqBrowserDecision::Accept, {}, "", false},
    };
    for (const Case& c : cases) {
        show(a, std::string(c.page) == "file" ? pageUrl("page1.html") : c.page);
        mouseTo(a, 10, 10);
        left.clear();
        right.clear();
        listenerA->fObserveSender = nullptr;
        basetest::ErrorStreamCapture log;
        EXPECT_EQ(engineOf(a)->pageNavigates(c.url, c.mainFrame, c.frame), c.decision) << c.url;
        const std::string trace = log.stream.text;
        EXPECT_EQ(left, c.heard) << c.page << " " << c.url;
        EXPECT_TRUE(right.empty()) << c.url;
        if (!c.heard.empty()) {
            EXPECT_EQ(listenerA->fObserveSender, a);
            EXPECT_EQ(listenerA->fObserveOrigin, c.origin);
        }
        EXPECT_EQ(trace.find("#observe address refused") != std::string::npos, c.refusalTraced) << trace;
    }

    // The reader's own load of the address notifies; the view under the pointer hears it.
    mouseTo(b, 10, 10);
    left.clear();
    a->loadUrl(AString((observe + "JQTOPIC&mine").c_str()));
    EXPECT_TRUE(left.empty());
    EXPECT_EQ(right, Lines{"Observe JQTOPIC mine"});
    EXPECT_EQ(listenerB->fObserveSender, a);
    EXPECT_EQ(listenerB->fObserveOrigin, "");
    // Refused, the address never reached the page.
    std::string shown;
    ASSERT_TRUE(engineOf(a)->currentUri(&shown));
    EXPECT_EQ(shown.find("observe"), std::string::npos) << shown;

    // A view that stops observing hears nothing more.
    b->setObserving(0);
    right.clear();
    engineOf(a)->pageNavigates(observe + "JQTOPIC&again");
    EXPECT_TRUE(right.empty());
}

// A page of a folder the reader serves speaks with the page scheme's origin, as a
// desktop's engine reports it: the headless view loads the same page under that origin.
TEST_F(EngineViews, AServedPageNotifiesUnderThePageSchemesOrigin)
{
    LineListener* listener = nullptr;
    AMozillaView* view = observingView(ARect(0, 0, 200, 200), &left, &listener);
    std::string folder;
    ASSERT_TRUE(VqWindowsPathOf(std::string(VQ_TEST_DATA) + "/browser", &folder));
    ASSERT_TRUE(VqPageSchemeMount("pages", folder));
    const std::string observe = std::string(kObservePrefix) + "JQTOPIC&";
    struct Case
    {
        std::string page;
        const char* origin;
    };
    const Case cases[] = {
        {pageUrl("page1.html"), "vqpage://local"},
        {"http://www.vastoria.example/page.html", "http://www.vastoria.example"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        show(view, c.page);
        mouseTo(view, 10, 10);
        left.clear();
        engineOf(view)->pageNavigates(observe + "d");
        EXPECT_EQ(left, Lines{"Observe JQTOPIC d"});
        EXPECT_EQ(listener->fObserveOrigin, c.origin);
        EXPECT_TRUE(VqIsOwnPageOrigin(listener->fObserveOrigin) == (c.origin[0] == 'v'));
    }
    VqPageSchemeUnmountAll();
    // Unmounted, the same page is a local file again.
    show(view, pageUrl("page1.html"));
    engineOf(view)->pageNavigates(observe + "e");
    EXPECT_EQ(listener->fObserveOrigin, pageUrl("page1.html"));
}

TEST_F(EngineViews, RewrittenAddressesLoadOnceAndTheHooksGoWithTheEngine)
{
    feature->setContentPolicyCallBack(new MovingCallBack);
    LineListener* listener = nullptr;
    AMozillaView* view = observingView(ARect(0, 0, 200, 200), &left, &listener);
    VqRecordingBrowserView* engine = engineOf(view);
    std::string shown;

    view->loadUrl(AString("http://old.example/a.html"));
    pump(view);
    ASSERT_TRUE(engine->currentUri(&shown));
    EXPECT_EQ(shown, "http://new.example/a.html");
    EXPECT_EQ(engine->historyCount(), 1);

    EXPECT_EQ(engine->pageNavigates("http://old.example/b.html"), VqBrowserDecision::Rewrite);
    pump(view);
    ASSERT_TRUE(engine->currentUri(&shown));
    EXPECT_EQ(shown, "http://new.example/b.html");
    EXPECT_EQ(engine->historyCount(), 2);
    EXPECT_EQ(engine->pageNavigates("http://other.example/"), VqBrowserDecision::Accept);

    // Without the engine the views decide nothing and observe nothing.
    mouseTo(view, 10, 10);
    stopEngine();
    left.clear();
    EXPECT_EQ(engine->pageNavigates(std::string(kObservePrefix) + "JQTOPIC&late"), VqBrowserDecision::Accept);
    EXPECT_TRUE(left.empty());
    basetest::ErrorStreamCapture log;
    view->setObserving(0);
    EXPECT_NE(log.stream.text.find("Failed to remove observer!"), std::string::npos);
}

} // namespace
