// The document panes' browser classes: the page command keeps its text and its maker,
// the target view hands on every page notification wherever the pointer is, and the
// protected view loads local files itself and nothing else without the application.
#include "browser/appmoz.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/appmoz_listeners.h"
#include "browser/jqMozillaEvents.h"
#include "framework/windows/fwindow.h"
#include "platform/testing/testing.h"
#include "view_support.h"

namespace {

using brtest::BrowserViewTest;
using brtest::LineListener;
using Lines = std::vector<std::string>;

TEST(AMozillaFlashCmd, KeepsTheTextSharedAndTheContextUnchanged)
{
    AString text("G:12");
    int listener = 0;
    {
        AMozillaFlashCmd command(nullptr, text, &listener);
        EXPECT_EQ(command.fCommandText.text(), text.text()) << "a shared copy, not a new string";
        EXPECT_EQ(command.fContext, &listener);
        EXPECT_EQ(command.fTarget, nullptr);
        command.doIt();
        EXPECT_STREQ(command.fCommandText.text(), "G:12");
    }
    // The listener's own copy outlives the command's.
    EXPECT_STREQ(text.text(), "G:12");
    AMozillaFlashCmd empty;
    EXPECT_STREQ(empty.fCommandText.text(), "");
    EXPECT_EQ(empty.fContext, nullptr);
    // Made by name: a product class under the commands, with nothing to carry.
    const AClassInfo* info = AClassInfo::listHead();
    while (info && std::string(info->fName) != "AMozillaFlashCmd")
        info = info->fNext;
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info, AMozillaFlashCmd::staticClassInfo());
    EXPECT_EQ(info->fClassId, 0);
    EXPECT_TRUE(info->isKindOf(ACommand::staticClassInfo()));
    AObject* made = info->fFactory();
    ASSERT_NE(made, nullptr);
    auto* command = static_cast<AMozillaFlashCmd*>(made->castTo(AMozillaFlashCmd::staticClassInfo()));
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->fTarget, nullptr);
    EXPECT_STREQ(command->fCommandText.text(), "");
    EXPECT_EQ(command->fContext, nullptr);
    delete made;
}

using TargetViews = BrowserViewTest;

// With the pointer away from both views, only the target view passes a page's
// notification on; the plain view reports it handled and gives it to no one. Other
// events take the same way in both.
TEST_F(TargetViews, ObserveEventsReachTheListenersWhereverThePointerIs)
{
    Lines lines;
    auto* target = initObject(new AMozillaTargetView(window, 0, AResizeRect(ARect(0, 0, 150, 150))));
    auto* plain = initObject(new AMozillaView(window, 0, AResizeRect(ARect(200, 0, 350, 150))));
    target->addEventListener(new LineListener(&lines, 1, "target:"), "AllEvent");
    plain->addEventListener(new LineListener(&lines, 1, "plain:"), "AllEvent");
    target->show();
    plain->show();
    drain();
    const POINT far = vqtest::screenPoint(window->findNativeHwnd(), 500, 400);
    vqtest::moveMouse(far.x, far.y);
    EXPECT_EQ(target->acceptsObserveEvent(), 1);
    EXPECT_EQ(plain->acceptsObserveEvent(), 0);

    AMozillaObserveEvent observe;
    observe.fTopic = "JQTOPIC";
    observe.fData = "G:3";
    EXPECT_EQ(target->fireEvent(&observe), 1);
    EXPECT_EQ(plain->fireEvent(&observe), 1);
    EXPECT_EQ(lines, (Lines{"target:Observe JQTOPIC G:3"}));
    lines.clear();
    AMozillaIsLoadedEvent loaded;
    EXPECT_EQ(target->fireEvent(&loaded), 1);
    EXPECT_EQ(plain->fireEvent(&loaded), 1);
    EXPECT_EQ(lines, (Lines{"target:Loaded", "plain:Loaded"}));
}

using ProtectedViews = BrowserViewTest;

// Without the application there is no online access: only local files, whatever the
// case of their scheme, go to the view's browser.
TEST_F(ProtectedViews, LoadOnlyLocalFilesWithoutOnlineAccess)
{
    auto* view = initObject(new AMozillaProtectedView(window, 0, AResizeRect(ARect(0, 0, 300, 200))));
    view->show();
    drain();
    ASSERT_NE(view->getBrowser(), nullptr);
    struct Case
    {
        std::string url;
        bool loads;
    };
    const std::string page = pageUrl("page1.html");
    std::string upper = page;
    upper.replace(0, 4, "FILE");
    const Case cases[] = {
        {"http://www.vastoria.example/page?id=hom_compl_full", false},
        {"https://example.org/", false},
        {page, true},
        {upper, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        view->stop();
        EXPECT_EQ(view->loadUrl(AString(c.url.c_str())), 1);
        EXPECT_EQ(view->isLoadRequested() != 0, c.loads);
        pump(view);
    }
}

using AppViewListeners = BrowserViewTest;

// A new address goes into the caption of the view's window; other events leave it alone.
TEST_F(AppViewListeners, ANewAddressBecomesTheCaptionOfTheViewsWindow)
{
    auto* view = initObject(new AMozillaView(window, 0, AResizeRect(ARect(0, 0, 150, 150))));
    auto* listener = new AAppUrlCaptionListener();
    ARefCounted::addRef(listener);
    view->addEventListener(listener, "AllEvent");
    window->setText(AString("before"));

    view->updateUrl("http://a.example/page");
    EXPECT_STREQ(window->getText().text(), "http://a.example/page");
    AMozillaUpdateTitleEvent title;
    title.fTitle = "A title";
    EXPECT_EQ(listener->handleEvent(view, &title), 0);
    AMozillaUpdateUrlEvent url;
    url.fUrl = "http://b.example/";
    EXPECT_EQ(listener->handleEvent(nullptr, &url), 1) << "handled, with no window to write to";
    EXPECT_STREQ(window->getText().text(), "http://a.example/page");
    ARefCounted::release(listener);
}

// The remark command stops the view; without the application object no window opens
// (the feedback window itself is shown on the sample, with the online layer).
TEST_F(AppViewListeners, ARemarkStopsTheViewAndWithoutTheApplicationOpensNothing)
{
    auto* view = initObject(new AMozillaView(window, 0, AResizeRect(ARect(0, 0, 150, 150))));
    view->show();
    drain();
    AAppRemarkHandler handler;
    view->updateUrl("http://a.example/page");
    view->updateTitle(AString("Une page"));
    EXPECT_EQ(handler.canAlert(view), 0) << "no main frame";
    const size_t before = vqtest::shownMessageBoxes().size();
    handler.alert(view);
    EXPECT_EQ(view->isLoading(), 0);
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), before);
}

} // namespace
