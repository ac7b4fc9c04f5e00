// Windows with their native frames: creation from the style word, placement, the menu
// bar and icon, the window manager's registration and counts, closing in stacking order,
// the cancel keys and the window's own bindings.
#include "fw_app_support.h"
#include "fw_template_support.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/components/fresize.h"
#include "framework/controls/fmenu.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/windows/fwindow.h"
#include "framework/windows/fwinmgr.h"
#include "framework/windows/wxframes.h"
#include "platform/testing/testing.h"

using fwtest::AppTest;

namespace {

AWindow* makeFrameWindow(AComponent* parent, const char* title, uint16_t style,
                         const ARect& frame = ARect(10, 10, 200, 150), int32_t refWidth = 0,
                         int32_t refHeight = 0, int32_t maxWidth = 0, int32_t maxHeight = 0)
{
    return initObject(new AWindow(parent, 0, AResizeRect(frame), title, "", style, 0, refWidth, refHeight,
                                  maxWidth, maxHeight));
}

HWND hwndOf(AWindow* window)
{
    return window->getFrameHandler() ? window->getFrameHandler()->getHandle() : nullptr;
}

RECT clientOnScreen(HWND hwnd)
{
    RECT r;
    GetClientRect(hwnd, &r);
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Refuses to close when it may; counts how it was asked and records the closing order.
class TClosingWindow : public AWindow
{
public:
    TClosingWindow(AComponent* parent, const char* title, bool refuses, std::vector<std::string>* closed)
        : AWindow(parent, 0, AResizeRect(ARect(10, 10, 200, 150)), title, "", 0x810, 0, 0, 0, 0, 0),
          fRefuses(refuses), fClosed(closed)
    {
    }
    bool canClose(int16_t mayRefuse) override
    {
        ++(mayRefuse ? fAskedFree : fAskedBound);
        return !fRefuses;
    }
    ACommand* close() override
    {
        fClosed->push_back(getTitle().text());
        return AWindow::close();
    }
    bool fRefuses;
    std::vector<std::string>* fClosed;
    int fAskedFree = 0;
    int fAskedBound = 0;
};

// A dialog whose items are made while it is being attached, as a template makes them,
// so that they exist when the window installs its actions.
class TDialog : public AWindow
{
public:
    TDialog(AComponent* parent, const char* title, uint16_t style, std::vector<int16_t> items)
        : AWindow(parent, 0, AResizeRect(ARect(10, 10, 200, 150)), title, "", style, 0, 0, 0, 0, 0),
          fItems(std::move(items))
    {
    }
    void postAttach() override
    {
        AWindow::postAttach();
        int32_t x = 5;
        for (int16_t id : fItems) {
            initObject(new AAtomicItem(this, id, AResizeRect(ARect(x, 5, x + 50, 25))));
            x += 55;
        }
    }
    std::vector<int16_t> fItems;
};

// The application's cascade and arrange-icons actions.
const int16_t kCascade = 3;
const int16_t kArrange = 5;

// Remembers the change codes it was given.
class TChangeWatcher : public AComponent
{
public:
    explicit TChangeWatcher(AComponent* parent) : AComponent(parent, 0) {}
    void changed(AChangeSet& codes) override
    {
        for (int32_t code : {6, 9, 10, 11, 13})
            if (hasChangeCode(codes, code))
                fCodes.push_back(code);
        AComponent::changed(codes);
    }
    std::vector<int32_t> fCodes;
};

} // namespace

// Paints the whole of what it is asked in one colour, its own way.
class TOwnPainter : public AWindow
{
public:
    explicit TOwnPainter(AComponent* parent)
        : AWindow(parent, 0, AResizeRect(ARect(10, 10, 200, 150)), "Peint", "", 0x11, 0, 0, 0, 0, 0)
    {
    }
    bool drawRegion(ARegion& region) override
    {
        ++fAsked;
        gGraphicSystem->currentContext()->fillRect(region.getBounds(), RGB(0, 0, 160));
        return true;
    }
    int fAsked = 0;
};

// A frame's paint message goes through the window's own way of painting a region.
TEST_F(AppTest, AFramesPaintMessageAsksTheWindowToPaintTheRegion)
{
    ASSERT_TRUE(start());
    auto* window = initObject(new TOwnPainter(app));
    window->show();
    drain();
    HWND hwnd = window->findNativeHwnd();
    ASSERT_TRUE(hwnd);
    window->fAsked = 0;
    InvalidateRect(hwnd, nullptr, TRUE);
    UpdateWindow(hwnd);
    EXPECT_EQ(window->fAsked, 1);
    EXPECT_EQ(vqtest::clientPixel(hwnd, 20, 20), RGB(0, 0, 160));
    deleteObject(window);
}

TEST_F(AppTest, AWindowGetsANativeFrameOfTheKindItsStyleAsks)
{
    ASSERT_TRUE(start("VqFrames", 800, 580, 0));
    struct Case
    {
        uint16_t style;
        bool topLevel; // a top-level frame, else a child of the MDI client
        DWORD present; // native style bits that must be set
        DWORD absent;  // and that must not be
        bool popup;    // the window gained its pop-up bit
    };
    const Case cases[] = {
        {0x0010, false,
         WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MAXIMIZEBOX | WS_MINIMIZEBOX | WS_CLIPCHILDREN,
         WS_POPUP, false},
        {0x0004, false, WS_CAPTION | WS_BORDER, WS_THICKFRAME | WS_SYSMENU | WS_POPUP, false},
        {0x0011, true, WS_CAPTION | WS_THICKFRAME, WS_POPUP, false},
        {0x0040, true, WS_POPUP, WS_BORDER | WS_CAPTION, true}, // no caption: a pop-up of its own
        {0x0020, true, WS_POPUP | WS_DLGFRAME | WS_BORDER, WS_SYSMENU, true}, // dialog frame, no caption
    };
    for (const Case& c : cases) {
        AWindow* window = makeFrameWindow(app, "Fenetre", c.style);
        HWND hwnd = hwndOf(window);
        ASSERT_NE(hwnd, nullptr) << std::hex << c.style;
        EXPECT_EQ(GetParent(hwnd) == app->getMdiClient(), !c.topLevel) << std::hex << c.style;
        auto style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
        EXPECT_EQ(style & c.present, c.present) << std::hex << c.style << " " << style;
        EXPECT_EQ(style & c.absent, 0u) << std::hex << c.style << " " << style;
        EXPECT_EQ((window->getStyle() & 0x1000) != 0, c.popup) << std::hex << c.style;
        EXPECT_EQ(window->nativeWindowRecord(), window->getFrameHandler());
        EXPECT_NE(window->getMenuBar(), nullptr);
        char title[32] = {};
        GetWindowTextA(hwnd, title, sizeof title);
        EXPECT_STREQ(title, "Fenetre");
        deleteObject(window);
        EXPECT_FALSE(IsWindow(hwnd)) << std::hex << c.style;
    }
}

TEST_F(AppTest, TheFrameExtraSizeCountsTheSizingBorderAndTheCaption)
{
    ASSERT_TRUE(start("VqFrames", 800, 580, 0));
    const int32_t frameX = 2 * GetSystemMetrics(SM_CXFRAME);
    const int32_t frameY = 2 * GetSystemMetrics(SM_CYFRAME);
    const int32_t caption = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYBORDER);
    struct Case
    {
        uint16_t style;
        int32_t width;
        int32_t height;
    };
    const Case cases[] = {
        {0x0010, frameX, frameY + caption}, // sizing implies the caption
        {0x0004, 0, caption},
        {0x0040, 0, 0},
        {0x0020, 0, 0}, // a dialog frame without caption adds nothing
    };
    for (const Case& c : cases) {
        AWindow* window = makeFrameWindow(app, "Cadre", c.style);
        EXPECT_EQ(window->getFrameExtraWidth(), c.width) << std::hex << c.style;
        EXPECT_EQ(window->getFrameExtraHeight(), c.height) << std::hex << c.style;
        deleteObject(window);
    }
}

TEST_F(AppTest, AWindowMadeForTheFrameSizeFillsItsParentCappedAndCentred)
{
    ASSERT_TRUE(start("VqFrames", 800, 580, 0));
    RECT client;
    GetClientRect(app->getMdiClient(), &client);
    ASSERT_GT(client.right, 400);

    AWindow* capped = makeFrameWindow(app, "Plein", 0x10, ARect(10, 10, 200, 150), 800, 580, 301, 0);
    HWND hwnd = hwndOf(capped);
    EXPECT_EQ(capped->getStyle() & 0x2000, 0x2000);
    EXPECT_EQ(capped->getStyle() & 0x8, 0); // no system menu
    RECT outer;
    GetWindowRect(hwnd, &outer);
    RECT area = clientOnScreen(app->getMdiClient());
    EXPECT_EQ(outer.right - outer.left, 301);
    EXPECT_EQ(outer.bottom - outer.top, area.bottom - area.top);
    // The spare width is halved toward zero on the left; the width stays capped.
    EXPECT_EQ(outer.left - area.left, (area.right - area.left - 301) / 2);
    deleteObject(capped);

    // Another reference size: an ordinary window.
    AWindow* plain = makeFrameWindow(app, "Normal", 0x10, ARect(10, 10, 200, 150), 640, 480, 301, 0);
    EXPECT_EQ(plain->getStyle() & 0x2000, 0);
    deleteObject(plain);
}

// A new size of the frame's client area fills the filling windows' parent again, capped
// as they were made, and puts every other window back where it stood; without a filling
// window nothing moves.
TEST_F(AppTest, ANewClientSizeRefitsTheFillingWindowsAndLeavesTheOthers)
{
    ASSERT_TRUE(start("VqFrames", 800, 580, 0));
    HWND client = app->getMdiClient();
    AWindow* plain = makeFrameWindow(app, "Normal", 0x10, ARect(30, 20, 230, 120), 640, 480, 0, 0);
    RECT plainBefore;
    GetWindowRect(hwndOf(plain), &plainBefore);
    app->relayoutWindows();
    RECT plainAfter;
    GetWindowRect(hwndOf(plain), &plainAfter);
    EXPECT_TRUE(EqualRect(&plainAfter, &plainBefore)) << "no filling window: nothing moves";

    AWindow* filling = makeFrameWindow(app, "Plein", 0x10, ARect(10, 10, 200, 150), 800, 580, 0, 240);
    RECT area;
    GetClientRect(client, &area);
    struct Case
    {
        int32_t width, height;
    };
    for (const Case& c : {Case{area.right - 120, area.bottom - 60}, Case{area.right, area.bottom}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        RECT frame;
        GetWindowRect(client, &frame);
        MapWindowPoints(nullptr, GetParent(client), reinterpret_cast<LPPOINT>(&frame), 2);
        MoveWindow(client, frame.left, frame.top, c.width, c.height, TRUE);
        app->relayoutWindows();
        RECT outer;
        GetWindowRect(hwndOf(filling), &outer);
        const RECT now = clientOnScreen(client);
        EXPECT_EQ(outer.right - outer.left, now.right - now.left);
        EXPECT_EQ(outer.bottom - outer.top, 240) << "the height stays capped";
        EXPECT_EQ(outer.left, now.left);
        EXPECT_EQ(outer.top - now.top, (now.bottom - now.top - 240) / 2);
        GetWindowRect(hwndOf(plain), &plainAfter);
        EXPECT_TRUE(EqualRect(&plainAfter, &plainBefore));
    }
    deleteObject(filling);
    deleteObject(plain);
}

TEST_F(AppTest, AWindowAtTheOriginIsCentredOnItsParent)
{
    ASSERT_TRUE(start("VqFrames", 800, 580, 0));
    AWindow* window = makeFrameWindow(app, "Centre", 0x10, ARect(0, 0, 200, 100));
    RECT outer;
    GetWindowRect(hwndOf(window), &outer);
    RECT area = clientOnScreen(app->getMdiClient());
    int32_t width = outer.right - outer.left;
    int32_t height = outer.bottom - outer.top;
    EXPECT_NEAR(outer.left - area.left, (area.right - area.left - width) / 2, 1);
    EXPECT_NEAR(outer.top - area.top, (area.bottom - area.top - height) / 2, 1);
    deleteObject(window);

    AWindow* placed = makeFrameWindow(app, "Place", 0x10, ARect(30, 40, 230, 140));
    EXPECT_EQ(placed->getFrame().left, 30);
    EXPECT_EQ(placed->getFrame().top, 40);
    deleteObject(placed);
}

TEST_F(AppTest, AMinimisableWindowGetsTheApplicationIconOrTheSystemOne)
{
    ASSERT_TRUE(start("VqFrames", 800, 580, 0));
    AWindow* window = makeFrameWindow(app, "Icone", 0x10);
    HICON expected = app->getAppIcon() ? app->getAppIcon() : app->getIcon(32512);
    EXPECT_EQ(reinterpret_cast<HICON>(GetClassLongPtrA(hwndOf(window), GCLP_HICON)), expected);
    if (!app->getAppIcon()) {
        EXPECT_EQ(window->getIconId(), 32512);
    }
    deleteObject(window);
}

TEST_F(AppTest, TheWindowManagerCountsManagedWindowsThroughTheirChanges)
{
    ASSERT_TRUE(start("VqFrames", 800, 580, 0));
    AWindowManager* manager = app->getWindowManager();
    const int16_t open = manager->openCount();
    AWindow* first = makeFrameWindow(app, "Un", 0x810);
    AWindow* second = makeFrameWindow(app, "Deux", 0x10);
    AWindow* top = makeFrameWindow(app, "Haut", 0x11); // top-level: registered, not counted
    app->processPending();
    EXPECT_TRUE(manager->isRegistered(top));
    EXPECT_EQ(manager->openCount(), open + 2);
    EXPECT_EQ(manager->closableCount(), 1);

    first->show();
    second->show();
    app->processPending();
    EXPECT_EQ(manager->shownCount(), 2);
    EXPECT_EQ(manager->iconicCount(), 0);
    EXPECT_EQ(app->commandStatus(kCascade, nullptr), 1);
    EXPECT_EQ(app->commandStatus(kArrange, nullptr), 2);

    ShowWindow(hwndOf(first), SW_MINIMIZE);
    ShowWindow(hwndOf(second), SW_MINIMIZE);
    app->processPending();
    EXPECT_TRUE(first->isIconic());
    EXPECT_EQ(manager->iconicCount(), 2);
    EXPECT_EQ(app->commandStatus(kCascade, nullptr), 2);
    EXPECT_EQ(app->commandStatus(kArrange, nullptr), 1);

    ShowWindow(hwndOf(first), SW_RESTORE);
    app->processPending();
    EXPECT_EQ(manager->iconicCount(), 1);

    deleteObject(top);
    deleteObject(second);
    deleteObject(first);
    app->processPending();
    EXPECT_EQ(manager->openCount(), open);
    EXPECT_FALSE(manager->isRegistered(first));
}

TEST_F(AppTest, ChildWindowsAreWalkedInStackingOrder)
{
    ASSERT_TRUE(start("VqFrames", 800, 580, 0));
    AWindowManager* manager = app->getWindowManager();
    AWindow* a = makeFrameWindow(app, "A", 0x10);
    AWindow* b = makeFrameWindow(app, "B", 0x10);
    AWindow* c = makeFrameWindow(app, "C", 0x10);
    AWindow* top = makeFrameWindow(app, "T", 0x11);
    // The last created is on top; bring A up.
    SetWindowPos(hwndOf(a), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    std::vector<AWindow*> down;
    for (AWindow* w = manager->getFirstChildWindow(); w; w = manager->getNextChildWindow(w))
        down.push_back(w);
    EXPECT_EQ(down, (std::vector<AWindow*>{a, c, b}));
    std::vector<AWindow*> up;
    for (AWindow* w = manager->getLastChildWindow(); w; w = manager->getPreviousChildWindow(w))
        up.push_back(w);
    EXPECT_EQ(up, (std::vector<AWindow*>{b, c, a}));
    EXPECT_EQ(manager->getNextChildWindow(top), nullptr);
    for (AWindow* w : {top, c, b, a})
        deleteObject(w);
}

// Desktop coordinates start at the MDI client's client area and follow the frame when it
// moves: a point read and written back stays where it was.
TEST_F(AppTest, DesktopCoordinatesFollowTheFrame)
{
    ASSERT_TRUE(start("VqFrames", 800, 580, 0));
    AWindowManager* manager = app->getWindowManager();
    for (POINT framePos : {POINT{0, 0}, POINT{37, 21}}) {
        SCOPED_TRACE(framePos.x);
        RECT frame;
        GetWindowRect(app->getFrameWindow(), &frame);
        MoveWindow(app->getFrameWindow(), framePos.x, framePos.y, frame.right - frame.left,
                   frame.bottom - frame.top, TRUE);
        POINT origin{0, 0};
        ClientToScreen(app->getMdiClient(), &origin);
        EXPECT_EQ(manager->desktopOrigin(), APoint(origin.x, origin.y));
        EXPECT_EQ(manager->clientToDesktop(app->getMdiClient()), APoint(0, 0));
        manager->setCursorPos(APoint(30, 40));
        POINT screen;
        GetCursorPos(&screen);
        EXPECT_EQ(screen.x, origin.x + 30);
        EXPECT_EQ(screen.y, origin.y + 40);
        const APoint read = manager->getCursorPos();
        EXPECT_EQ(read, APoint(30, 40));
        manager->setCursorPos(read);
        GetCursorPos(&screen);
        EXPECT_EQ(screen.x, origin.x + 30);
    }
}

TEST_F(AppTest, ClosingAllWindowsGoesUpFromTheBottomAndStopsAtAnAllowedRefusal)
{
    ASSERT_TRUE(start("VqFrames", 800, 580, 0));
    std::vector<std::string> closed;
    auto* bottom = initObject(new TClosingWindow(app, "bas", false, &closed));
    auto* middle = initObject(new TClosingWindow(app, "milieu", true, &closed));
    auto* upper = initObject(new TClosingWindow(app, "haut", false, &closed));
    for (AWindow* w :
         {static_cast<AWindow*>(bottom), static_cast<AWindow*>(middle), static_cast<AWindow*>(upper)})
        w->show();
    app->processPending();

    EXPECT_EQ(app->getWindowManager()->closeAllWindows(1), 0);
    EXPECT_EQ(closed, (std::vector<std::string>{"bas"}));
    EXPECT_EQ(middle->fAskedFree, 1);
    EXPECT_TRUE(upper->isShown());
    app->processPending();

    // Without the right to refuse, each is still asked, then closed.
    EXPECT_EQ(app->getWindowManager()->closeAllWindows(0), 1);
    EXPECT_EQ(closed, (std::vector<std::string>{"bas", "milieu", "haut"}));
    EXPECT_EQ(middle->fAskedBound, 1);
    app->processPending();
    EXPECT_EQ(app->getWindowManager()->openCount(), 0);
}

TEST_F(AppTest, EscapeAndControlWithKey46PickTheCancelItemOnlyWhenItIsThere)
{
    ASSERT_TRUE(start("VqFrames", 800, 580, 0));
    struct Case
    {
        int16_t key;
        int16_t modifiers;
        bool withCancelItem;
        bool closes;
        bool taken;
    };
    // Return is the dialog's even with no default item to press: it closes nothing.
    const Case cases[] = {
        {VK_ESCAPE, 0, true, true, true},    {46, 0x8, true, true, true},
        {VK_ESCAPE, 0, false, false, false}, {46, 0, true, false, false},
        {VK_RETURN, 0, true, false, true},
    };
    for (const Case& c : cases) {
        auto* window = initObject(
            new TDialog(app, "Dialogue", 0x10,
                        c.withCancelItem ? std::vector<int16_t>{IDCANCEL} : std::vector<int16_t>{}));
        window->setDeleteOnClose(false);
        window->show();
        window->activateWindow(true);
        app->processPending();
        if (c.withCancelItem) {
            EXPECT_EQ(window->getItemState(IDCANCEL) & 1, 1); // the window's binding enables it
        }

        AKeyEvent event(c.key, 0, 1);
        event.fModifiers = c.modifiers;
        ACommand* answer = window->handleKeyEvent(event);
        app->processPending();
        EXPECT_EQ(answer == gNoChangeCommand, c.taken) << c.key << " " << c.modifiers;
        EXPECT_EQ(window->isShown(), !c.closes) << c.key << " " << c.modifiers;
        window->activateWindow(false);
        deleteObject(window);
    }
}

TEST_F(AppTest, TheWindowBindsCloseAndHelpAndItsMenuBarTheSystemClose)
{
    ASSERT_TRUE(start("VqFrames", 800, 580, 0));
    auto* window = initObject(new TDialog(app, "Liens", 0x810, {IDOK, IDCANCEL}));
    window->setDeleteOnClose(false);
    window->show();
    window->activateWindow(true);
    app->processPending();

    AActionTable* own = window->getActionHandler();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own->findActive(IDOK), nullptr);
    EXPECT_NE(own->findActive(IDCANCEL), nullptr);
    // OK and cancel are enabled by their bindings; a command without an item binds nothing.
    EXPECT_EQ(window->getItemState(IDOK) & 1, 1);
    EXPECT_EQ(window->getItemState(IDCANCEL) & 1, 1);
    EXPECT_EQ(own->findActive(13), nullptr);
    // Context help needs a help file, which this application has none of.
    EXPECT_EQ(app->hasHelpFile(), 0);
    EXPECT_EQ(window->commandStatus(22, nullptr), 2);
    ASSERT_NE(window->getMenuBar(), nullptr);
    EXPECT_NE(window->getMenuBar()->findActive(static_cast<int16_t>(SC_CLOSE)), nullptr);

    // Closing through the system menu's command goes to the window's close action.
    EXPECT_NE(window->getMenuBar()->dispatchCommand(static_cast<int16_t>(SC_CLOSE), 1, 0), 0);
    app->processPending();
    EXPECT_FALSE(window->isShown());
    window->activateWindow(false);
    deleteObject(window);
}

TEST_F(AppTest, ATemplateFrameAtTheDefaultPositionBecomesTheSystemsChoice)
{
    ASSERT_TRUE(start("VqFrames", 800, 580, 0));
    // A reversed or vast edge in a damaged record gives a size the default position can hold.
    struct Case
    {
        int32_t right, bottom;
        int32_t width, height;
    } cases[] = {
        {-32768 + 300, -32768 + 200, 300, 200},
        {-32768 - 40, -32768 - 1, 0, 0},
        {INT32_MAX, INT32_MIN, kFarthestPixel, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.right);
        fwtest::TemplateWriter w;
        w.display("AWindow", 7, -32768, -32768, c.right, c.bottom);
        w.item().end().end().end(); // item, command item, item cluster and local cluster levels
        w.text("Carte").text("").s16(0x10).s16(3).s16(640).s16(480).s16(500).s16(400).end();
        ATemplateStream stream(w.bytes.data(), static_cast<int32_t>(w.bytes.size()));
        stream.readString();                           // class name
        std::unique_ptr<AWindow> owned(new AWindow()); // read, never attached
        AWindow& window = *owned;
        window.readFrom(stream);
        EXPECT_EQ(window.getId(), 7);
        EXPECT_STREQ(window.getTitle().text(), "Carte");
        EXPECT_EQ(window.getStyle(), 0x10);
        EXPECT_EQ(window.getIconId(), 3);
        EXPECT_EQ(window.getPlacementLimits()[0], 640);
        EXPECT_EQ(window.getPlacementLimits()[3], 400);
        ARect frame = window.getResizeFrame().toRect();
        EXPECT_EQ(frame.left, INT32_MIN);
        EXPECT_EQ(frame.right, INT32_MIN + c.width);
        EXPECT_EQ(frame.top, INT32_MIN);
        EXPECT_EQ(frame.bottom, INT32_MIN + c.height);
    }

    // Without its end marker the record is refused.
    fwtest::TemplateWriter bad;
    bad.display("AWindow", 7, 0, 0, 10, 10);
    bad.item().end().end().end();
    bad.text("").text("").s16(0).s16(0).s16(0).s16(0).s16(0).s16(0).s16(5);
    ATemplateStream badStream(bad.bytes.data(), static_cast<int32_t>(bad.bytes.size()));
    badStream.readString();
    std::unique_ptr<AWindow> broken(new AWindow());
    EXPECT_THROW(broken->readFrom(badStream), AError);
}

TEST_F(AppTest, TheApplicationActivationReachesTheListener)
{
    ASSERT_TRUE(start("VqFrames", 800, 580, 0));
    auto* listener = initObject(new TChangeWatcher(app));
    app->setActivationListener(listener);
    app->setAppActive(0);
    app->processPending();
    EXPECT_FALSE(app->isAppActive());
    EXPECT_TRUE(listener->fCodes.empty());
    app->setAppActive(1);
    app->processPending();
    EXPECT_TRUE(app->isAppActive());
    EXPECT_EQ(listener->fCodes, (std::vector<int32_t>{13}));
    app->setActivationListener(nullptr);
    deleteObject(listener);
}

TEST_F(AppTest, WindowsThatFillTheDocumentAreaFollowItsSize)
{
    ASSERT_TRUE(start("VqFrames", 800, 580, 0));
    AWindow* filling = makeFrameWindow(app, "Plein", 0x10, ARect(10, 10, 200, 150), 800, 580, 0, 0);
    AWindow* plain = makeFrameWindow(app, "Normal", 0x10, ARect(30, 40, 230, 140));
    filling->show();
    plain->show();
    app->processPending();
    RECT before;
    GetWindowRect(hwndOf(plain), &before);

    RECT frame;
    GetWindowRect(app->getFrameWindow(), &frame);
    MoveWindow(app->getFrameWindow(), frame.left, frame.top, 600, 400, TRUE);
    app->processPending();

    RECT area = clientOnScreen(app->getMdiClient());
    RECT filled;
    GetWindowRect(hwndOf(filling), &filled);
    EXPECT_EQ(filled.right - filled.left, area.right - area.left);
    EXPECT_EQ(filled.bottom - filled.top, area.bottom - area.top);
    RECT after;
    GetWindowRect(hwndOf(plain), &after);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    deleteObject(plain);
    deleteObject(filling);
}

TEST_F(AppTest, TheWindowLayerRegistersEveryComponentWithANativeWindow)
{
    ASSERT_TRUE(start("VqFrames", 800, 580, 0));
    const int32_t before = ANativeWindow::registeredCount();
    EXPECT_TRUE(ANativeWindow::isRegistered(app)); // the frame and the MDI client
    AWindow* window = makeFrameWindow(app, "Registre", 0x10);
    EXPECT_TRUE(ANativeWindow::isRegistered(window));
    EXPECT_TRUE(window->getFlags() & AComponent::kNativeRegistered);
    EXPECT_EQ(ANativeWindow::registeredCount(), before + 1);

    // Destroying the native window takes the window out; deleting it later is harmless.
    window->destroyNativeWindow();
    EXPECT_FALSE(ANativeWindow::isRegistered(window));
    EXPECT_FALSE(window->getFlags() & AComponent::kNativeRegistered);
    deleteObject(window);
    EXPECT_EQ(ANativeWindow::registeredCount(), before);
}

// Counts the key presses and characters that reach the application's target (the key-up
// of a key that restored the frame comes to the whole frame).
class TKeyCounter : public AComponent
{
public:
    explicit TKeyCounter(AComponent* parent) : AComponent(parent, 0) {}
    bool canBeTarget() override { return true; }
    ACommand* handleKeyEvent(AKeyEvent& event) override
    {
        if (event.fDown || event.fChar)
            ++fKeys;
        return gNoChangeCommand;
    }
    int fKeys = 0;
};

// The application's frame with the keys its own and no focus in it, as a display without a
// window manager leaves its minimised bar: on the bar, Return gives the whole frame back as
// the window system does for a minimised window, another key leaves it minimised, and none
// reaches the panes hidden behind it; on the whole frame the keys are the application's.
TEST_F(AppTest, ReturnOnTheMinimisedFrameRestoresIt)
{
    ASSERT_TRUE(start("VqFrames", 800, 580, 0));
    HWND frame = app->getFrameWindow();
    auto* counter = initObject(new TKeyCounter(app));
    struct Case
    {
        bool minimised;
        int vk;
        bool iconicAfter;
        bool reachesTarget;
    } cases[] = {
        {true, VK_RETURN, false, false},
        {true, 'A', true, false},
        {true, VK_SPACE, true, false},
        {false, VK_RETURN, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minimised << " " << c.vk);
        ShowWindow(frame, c.minimised ? SW_MINIMIZE : SW_RESTORE);
        app->processPending();
        SetActiveWindow(frame);
        SetFocus(nullptr);
        app->processPending();
        ASSERT_EQ(app->setTarget(counter, false), 1);
        counter->fKeys = 0;
        ASSERT_EQ(IsIconic(frame) != 0, c.minimised);
        vqtest::pressKey(c.vk);
        drain();
        EXPECT_EQ(IsIconic(frame) != 0, c.iconicAfter);
        EXPECT_TRUE(IsWindowVisible(frame));
        EXPECT_EQ(counter->fKeys > 0, c.reachesTarget) << counter->fKeys;
        ShowWindow(frame, SW_RESTORE);
        app->processPending();
    }
    app->setTarget(app, false);
    deleteObject(counter);
}
