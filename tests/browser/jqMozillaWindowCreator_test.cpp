#include "browser/jqMozillaWindowCreator.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "browser/jqMozillaCallBacks.h"
#include "browser/jqMozillaChrome.h"
#include "browser/jqMozillaFeature.h"
#include "browser/jqMozillaPane.h"
#include "browser/jqMozillaView.h"
#include "framework/application/fappli.h"
#include "framework/drawing/fdisplay.h"
#include "framework/windows/fwindow.h"
#include "platform/testing/testing.h"
#include "platform/user/user.h"
#include "view_support.h"

namespace {

using brtest::BrowserViewTest;

class WindowCreator : public BrowserViewTest
{
protected:
    void SetUp() override
    {
        BrowserViewTest::SetUp();
        feature = new AMozillaFeature;
        creator = new AMozillaWindowCreator(feature, 1);
        creator->AddRef();
    }
    void TearDown() override
    {
        for (AWindow* made : windows)
            deleteObject(made);
        creator->Release();
        delete feature;
        BrowserViewTest::TearDown();
    }

    AMozillaView* make(uint32_t flags)
    {
        AMozillaView* view = creator->createWindow(nullptr, flags);
        if (view)
            windows.push_back(view->getWindow());
        drain();
        return view;
    }
    // The default window, shown as the engine shows it once the page asks it to; null when
    // none was made.
    AWindow* shown(uint32_t flags)
    {
        AMozillaView* view = make(flags);
        if (!view)
            return nullptr;
        AWindow* made = view->getWindow();
        made->show();
        drain();
        return made;
    }
    static ADisplayComponent* group(AMozillaView* view, int16_t id)
    {
        return objectCast<ADisplayComponent>(view->getWindow()->findById(id, false, nullptr));
    }
    static AGrowBox* growBoxOf(AWindow* window)
    {
        return objectCast<AGrowBox>(window->findDescendantOfClass(AGrowBox::staticClassInfo(), nullptr));
    }

    AMozillaFeature* feature = nullptr;
    AMozillaWindowCreator* creator = nullptr;
    std::vector<AWindow*> windows;
};

// The application's window callback: it makes its window in a view of the test's window,
// or leaves the window to the browser, and records what it is told.
class TestWindowCallBack : public AMozillaWindowCreatorCallBack
{
public:
    TestWindowCallBack(AMozillaView* answer, std::vector<std::string>* lines, bool raise = false)
        : fAnswer(answer), fLines(lines), fRaise(raise)
    {
    }
    AMozillaView* createView(AMozillaView* parent, uint32_t flags) override
    {
        fLines->push_back("create " + std::to_string(flags) + (parent ? " parent" : " no parent"));
        if (fRaise)
            throw std::runtime_error("no window");
        return fAnswer;
    }
    void viewCreated(AMozillaView* view) override
    {
        fLines->push_back(view == fAnswer ? "created its own" : "created another");
    }
    AMozillaView* fAnswer;
    std::vector<std::string>* fLines;
    bool fRaise;
};

struct ShapeCase
{
    uint32_t flags;
    uint16_t style;
    bool titled; // the application's title
    bool toolbar;
    bool statusbar;
    int32_t minWidth, minHeight; // 0: no limits
};

// Flags to style, bars, grow box, size and minimum size.
TEST_F(WindowCreator, TheChromeFlagsShapeTheDefaultWindow)
{
    const ShapeCase cases[] = {
        // The default chrome: close box, resize, tool bar and status bar.
        {0x1, 0x1814, false, true, true, 200, 252},
        // 0x1 with another bit is not expanded.
        {0x401, 0x1004, false, false, false, 0, 0},
        {0x8 | 0x20, 0x1014, false, true, false, 200, 234},
        {0x8 | 0x80, 0x1014, false, false, true, 200, 218},
        {0x4 | 0x80, 0x1804, false, false, true, 0, 0},
        // Modal: a dialog too, titled with the application's title.
        {0x20000000 | 0x400 | 0x8 | 0x4, 0x1815, true, false, false, 200, 200},
        {0x40000000 | 0x400, 0x1004, true, false, false, 0, 0},
        {0x40000000 | 0x8 | 0x20 | 0x80, 0x1010, true, true, true, 200, 252},
    };
    const std::string appTitle = app->getAppTitle().text();
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(creator->styleFor(AMozillaWindowCreator::normalizeFlags(c.flags)), c.style);
        AMozillaView* view = make(c.flags);
        ASSERT_NE(view, nullptr);
        AWindow* made = view->getWindow();
        ASSERT_NE(made, nullptr);
        EXPECT_NE(made, window);
        // The window adds what each bit implies (a resizable frame has a caption).
        const uint16_t normalized = AWindow::normalizeStyle(c.style);
        for (uint16_t bit : {0x0001, 0x0004, 0x0010, 0x0800, 0x1000})
            EXPECT_EQ(made->getStyle() & bit, normalized & bit) << "bit " << bit;
        if (c.titled)
            EXPECT_EQ(made->getTitle().text(), appTitle);
        else
            EXPECT_NE(made->getTitle().text(), appTitle);
        // At the system's place, its inside of the default size whatever the screen.
        RECT inside{};
        ASSERT_TRUE(GetClientRect(made->getHwnd(), &inside));
        EXPECT_EQ(inside.right - inside.left, 790);
        EXPECT_EQ(inside.bottom - inside.top, 400);
        EXPECT_EQ(made->getMinWidth(), c.minWidth);
        EXPECT_EQ(made->getMinHeight(), c.minHeight);
        EXPECT_EQ(made->getPlacementLimits()[2], 0);
        EXPECT_EQ(made->getPlacementLimits()[3], 0);
        const bool resizable = (c.style & 0x10) != 0;
        EXPECT_EQ(growBoxOf(made) != nullptr, resizable);

        ADisplayComponent* toolbar = group(view, 910);
        ADisplayComponent* viewGroup = group(view, 911);
        ADisplayComponent* statusbar = group(view, 912);
        ASSERT_TRUE(toolbar && viewGroup && statusbar);
        EXPECT_EQ(toolbar->isShown(), c.toolbar);
        EXPECT_EQ(statusbar->isShown(), c.statusbar);
        // The view group starts under the tool bar and ends over the status bar, or at the
        // pane's edges without them.
        auto* pane = objectCast<ABrowserPane>(made->findById(900, false, nullptr));
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->getView(), view);
        const ARect viewFrame = viewGroup->getFrame();
        const APoint paneSize = pane->getSize();
        EXPECT_EQ(viewFrame.top, c.toolbar ? 34 : 0);
        EXPECT_EQ(paneSize.v - viewFrame.bottom, c.statusbar ? 18 : 0);
        EXPECT_EQ(viewFrame.right - viewFrame.left, paneSize.h);
        EXPECT_TRUE(view->isShown());
    }
}

// What a page's window.open named becomes the flags the creator is asked with.
TEST(WindowFeatures, ThePagesFeaturesBecomeChromeFlags)
{
    struct Case
    {
        VqWindowFeatures features;
        uint32_t flags;
    };
    const Case cases[] = {
        // Nothing named: every bar shown, the default chrome.
        {{true, true, true, true, true}, 0x1},
        // Named features hide what they leave out; a title bar and a close box always.
        {{false, false, false, false, true}, 0x40C},
        {{false, true, false, false, true}, 0x48C},
        {{true, false, false, false, false}, 0x424},
        {{true, true, true, true, false}, 0x4A4},
        {{false, false, true, true, true}, 0x40C},
        {{true, true, false, true, true}, 0x4AC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(VqChromeFlagsOfFeatures(c.features), c.flags);
    }
}

TEST_F(WindowCreator, TheGrowBoxSitsInTheBottomRightCorner)
{
    AWindow* made = shown(0x1);
    ASSERT_NE(made, nullptr);
    AGrowBox* box = growBoxOf(made);
    ASSERT_NE(box, nullptr);
    const APoint size = made->getSize();
    EXPECT_EQ(box->getFrame(), ARect(size.h - 16, size.v - 16, size.h, size.v));
    EXPECT_TRUE(box->isShown());
}

// The page's window is sized by dragging its grow box, never below its least size.
TEST_F(WindowCreator, TheGrowBoxSizesThePagesWindowNeverBelowItsLeastSize)
{
    AWindow* made = shown(0x1);
    ASSERT_NE(made, nullptr);
    const HWND hwnd = made->getHwnd();
    // The least inside the window answers: its least outer size less its frame and caption.
    MINMAXINFO limits{};
    SendMessageA(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    RECT outer{}, start{};
    GetWindowRect(hwnd, &outer);
    GetClientRect(hwnd, &start);
    const LONG leastWidth = limits.ptMinTrackSize.x - (outer.right - outer.left - start.right);
    const LONG leastHeight = limits.ptMinTrackSize.y - (outer.bottom - outer.top - start.bottom);
    EXPECT_GE(leastWidth, 200);
    EXPECT_GE(leastHeight, 252);
    struct Case
    {
        const char* what;
        int byX, byY;
        LONG width, height; // of the window's inside, after
    } cases[] = {
        {"larger", 60, 40, 850, 440},
        {"past its least size", -2000, -2000, leastWidth, leastHeight},
    };
    for (const Case& c : cases) {
        RECT inside{};
        ASSERT_TRUE(GetClientRect(hwnd, &inside));
        const POINT grab = vqtest::screenPoint(hwnd, inside.right - 8, inside.bottom - 8);
        vqtest::moveMouse(grab.x, grab.y);
        vqtest::mouseDown();
        vqtest::moveMouse(grab.x + c.byX / 2, grab.y + c.byY / 2);
        vqtest::moveMouse(grab.x + c.byX, grab.y + c.byY);
        vqtest::mouseUp();
        drain();
        ASSERT_TRUE(GetClientRect(hwnd, &inside));
        EXPECT_EQ(inside.right, c.width) << c.what;
        EXPECT_EQ(inside.bottom, c.height) << c.what;
        // The grow box follows the corner, where it can be taken again.
        RECT box{};
        ASSERT_TRUE(GetWindowRect(growBoxOf(made)->getHwnd(), &box));
        MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&box), 2);
        EXPECT_EQ(box.left, inside.right - 16) << c.what;
        EXPECT_EQ(box.top, inside.bottom - 16) << c.what;
        EXPECT_EQ(box.right, inside.right) << c.what;
        EXPECT_EQ(box.bottom, inside.bottom) << c.what;
        // And the window's own record of the box is where the box stands.
        EXPECT_EQ(growBoxOf(made)->getFrame(), ARect(box.left, box.top, box.right, box.bottom)) << c.what;
    }
}

TEST_F(WindowCreator, AWindowOpenedAsChromeIsSmallAndItsBrowserWrapsTheChrome)
{
    const uint32_t flags = 0x80000000u | 0x8 | 0x4;
    AMozillaView* view = make(flags);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->getBrowser(), nullptr);
    EXPECT_TRUE(engineOf(view)->chromeWrapper());
    uint32_t stored = 0;
    view->getChrome()->GetChromeFlags(&stored);
    EXPECT_EQ(stored, flags);
    // An ordinary window's browser is left alone.
    AMozillaView* plain = make(0x1);
    EXPECT_FALSE(engineOf(plain)->chromeWrapper());
}

TEST_F(WindowCreator, TheApplicationsCallbackComesFirstAndIsToldOfTheViewEitherWay)
{
    std::vector<std::string> lines;
    AMozillaView* own = makeView(ARect(0, 0, 200, 100));
    feature->setWindowCreatorCallBack(new TestWindowCallBack(own, &lines));
    const size_t before = VqRecordingBrowserView::live().size();
    EXPECT_EQ(creator->createWindow(nullptr, 0x1), own);
    EXPECT_EQ(VqRecordingBrowserView::live().size(), before);
    EXPECT_EQ(lines, (std::vector<std::string>{"create 1 no parent", "created its own"}));

    // A callback that makes none: the default window, and the callback told of it.
    lines.clear();
    feature->setWindowCreatorCallBack(new TestWindowCallBack(nullptr, &lines));
    AMozillaView* made = make(0x1);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, own);
    EXPECT_EQ(lines, (std::vector<std::string>{"create 1 no parent", "created another"}));
}

TEST_F(WindowCreator, TheEngineGetsTheChromeOrAFailureNeverAnError)
{
    VqBrowserClient* chrome = nullptr;
    EXPECT_EQ(creator->CreateChromeWindow(nullptr, 0x1, &chrome), NS_OK);
    ASSERT_NE(chrome, nullptr);
    auto* ours = static_cast<jqMozillaBrowserChrome*>(chrome);
    ASSERT_NE(ours->getView(), nullptr);
    windows.push_back(ours->getView()->getWindow());
    EXPECT_EQ(ours->refCount(), 2);

    // An error raised while the window is made stays on this side of the engine's call.
    std::vector<std::string> lines;
    feature->setWindowCreatorCallBack(new TestWindowCallBack(nullptr, &lines, true));
    chrome = reinterpret_cast<VqBrowserClient*>(this);
    EXPECT_EQ(creator->CreateChromeWindow(nullptr, 0x1, &chrome), NS_ERROR_FAILURE);
    EXPECT_EQ(chrome, nullptr);

    // A view without chrome is no window for the engine.
    AMozillaView* bare = makeView(ARect(0, 0, 100, 100));
    feature->setWindowCreatorCallBack(new TestWindowCallBack(bare, &lines));
    bare->detachFromParent();
    EXPECT_EQ(creator->CreateChromeWindow(nullptr, 0x1, &chrome), NS_ERROR_FAILURE);
    EXPECT_EQ(chrome, nullptr);
    EXPECT_EQ(creator->CreateChromeWindow(nullptr, 0x1, nullptr), NS_ERROR_NULL_POINTER);
}

TEST_F(WindowCreator, ThePagesCloseRequestClosesTheWindow)
{
    AMozillaView* view = make(0x1);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getChrome()->DestroyBrowserWindow(), kVqBrowserOk);
    windows.clear(); // the close deletes it
    const int32_t live = AObject::liveCount();
    drain();
    EXPECT_LT(AObject::liveCount(), live);
}

TEST_F(WindowCreator, TheStartedRuntimeInstallsTheCreatorInTheWatcher)
{
    EXPECT_EQ(VqWindowWatcherWindowCreator(), nullptr);
    VqWindowWatcherSetWindowCreator(creator);
    EXPECT_EQ(VqWindowWatcherWindowCreator(), creator);
    void* answer = nullptr;
    EXPECT_EQ(creator->QueryInterface(NS_IWINDOWCREATOR_IID, &answer), NS_OK);
    EXPECT_EQ(answer, creator);
    creator->Release();
    EXPECT_EQ(creator->QueryInterface("nsIObserver", &answer), NS_NOINTERFACE);
    EXPECT_EQ(answer, nullptr);
    VqWindowWatcherSetWindowCreator(nullptr);
    EXPECT_EQ(creator->fRefCount, 1u);
}

} // namespace
