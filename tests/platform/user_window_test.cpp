// Windows: creation and destruction order, the tree, stale handles, data, placement.
#include "user_support.h"

#include "platform/kernel/kernel_error.h"
#include "platform/user/menu.h"

#include <algorithm>
#include <vector>

namespace vqtest {
namespace {

using Seq = std::vector<UINT>;

class WindowTest : public UserTest
{
};

TEST_F(WindowTest, CreationSendsItsMessagesInOrder)
{
    MessageLog log;
    HWND w = make(WS_OVERLAPPEDWINDOW);
    ASSERT_TRUE(w);
    EXPECT_EQ(log.of(w), (Seq{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_EQ(GetActiveWindow(), nullptr);

    // A child: no WM_GETMINMAXINFO, and its parent hears of it.
    log.clear();
    HWND c = make(WS_CHILD, w, RECT{0, 0, 50, 50});
    ASSERT_TRUE(c);
    EXPECT_EQ(log.of(c), (Seq{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));
    ASSERT_EQ(log.of(w), (Seq{WM_PARENTNOTIFY}));
    EXPECT_EQ(log.messages.back().wParam, MAKEWPARAM(WM_CREATE, 0));
    EXPECT_EQ(reinterpret_cast<HWND>(log.messages.back().lParam), c);
}

TEST_F(WindowTest, VisibleTopLevelWindowIsShownAndActivatedOnCreation)
{
    MessageLog log;
    HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_TRUE(w);
    Seq relevant{WM_CREATE,     WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_ACTIVATEAPP,
                 WM_NCACTIVATE, WM_ACTIVATE,   WM_SETFOCUS,          WM_WINDOWPOSCHANGED};
    EXPECT_EQ(log.of(w, relevant), relevant);
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(GetFocus(), w);
    EXPECT_EQ(GetForegroundWindow(), w);
}

TEST_F(WindowTest, CreationRefusedByTheWindowFails)
{
    struct Case
    {
        UINT refuse;
        LRESULT answer;
        Seq expected;
    };
    const Case cases[] = {
        {WM_NCCREATE, FALSE, Seq{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCDESTROY}},
        {WM_CREATE, -1,
         Seq{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}},
    };
    for (const Case& c : cases) {
        MessageLog log;
        HWND seen = nullptr;
        HWND w = make(WS_OVERLAPPEDWINDOW, nullptr, RECT{0, 0, 200, 200}, "x",
                      [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                          seen = h;
                          if (m == c.refuse)
                              return c.answer;
                          return std::nullopt;
                      });
        EXPECT_EQ(w, nullptr);
        EXPECT_EQ(log.of(seen), c.expected);
        EXPECT_FALSE(IsWindow(seen));
    }
}

TEST_F(WindowTest, DestructionGoesParentsFirstThenFinalMessagesChildrenFirst)
{
    HWND owner = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND owned = make(WS_POPUP | WS_VISIBLE, owner, RECT{10, 10, 60, 60});
    HWND a = make(WS_CHILD | WS_VISIBLE, owner, RECT{0, 0, 10, 10});
    HWND b = make(WS_CHILD | WS_VISIBLE, a, RECT{0, 0, 5, 5});
    SetFocus(b);
    MessageLog log;
    ASSERT_TRUE(DestroyWindow(owner));
    auto seq = log.sequence({WM_DESTROY, WM_NCDESTROY});
    std::vector<std::pair<HWND, UINT>> expected{
        {owned, WM_DESTROY}, {owned, WM_NCDESTROY}, {owner, WM_DESTROY}, {a, WM_DESTROY},
        {b, WM_DESTROY},     {b, WM_NCDESTROY},     {a, WM_NCDESTROY},   {owner, WM_NCDESTROY}};
    EXPECT_EQ(seq, expected);
    // The focus was told it goes before anything is destroyed.
    auto kill = log.sequence({WM_KILLFOCUS, WM_DESTROY});
    ASSERT_FALSE(kill.empty());
    EXPECT_EQ(kill.front(), (std::pair<HWND, UINT>{b, WM_KILLFOCUS}));
    for (HWND h : {owner, owned, a, b})
        EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(WindowTest, StaleAndForeignHandlesFailQuietly)
{
    HWND w = make(WS_OVERLAPPEDWINDOW);
    HWND stale = w;
    ASSERT_TRUE(DestroyWindow(w));
    HMENU menu = CreateMenu();
    int local = 0;
    const HWND bad[] = {stale, reinterpret_cast<HWND>(menu), reinterpret_cast<HWND>(&local),
                        reinterpret_cast<HWND>(static_cast<uintptr_t>(0xDEADBEEF))};
    for (HWND h : bad) {
        RECT r{1, 2, 3, 4};
        POINT p{5, 6};
        char text[8] = "keep";
        EXPECT_FALSE(IsWindow(h));
        EXPECT_EQ(SendMessageA(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x")), 0);
        EXPECT_FALSE(PostMessageA(h, WM_USER, 0, 0));
        EXPECT_FALSE(DestroyWindow(h));
        EXPECT_FALSE(ShowWindow(h, SW_SHOW));
        EXPECT_FALSE(SetWindowPos(h, nullptr, 0, 0, 1, 1, 0));
        EXPECT_FALSE(GetWindowRect(h, &r));
        EXPECT_FALSE(ClientToScreen(h, &p));
        EXPECT_EQ(p.x, 5);
        EXPECT_EQ(GetWindowLongA(h, GWL_STYLE), 0);
        EXPECT_EQ(SetWindowLongPtrA(h, GWL_USERDATA, 7), 0);
        EXPECT_EQ(GetWindowTextA(h, text, sizeof text), 0);
        EXPECT_EQ(GetParent(h), nullptr);
        EXPECT_EQ(SetFocus(h), nullptr);
        EXPECT_EQ(SetTimer(h, 1, 100, nullptr), 0u);
        EXPECT_FALSE(InvalidateRect(h, nullptr, TRUE));
        EXPECT_FALSE(IsChild(h, h));
        EXPECT_EQ(MessageBoxA(h, "t", "c", MB_OK), 0);
    }
    EXPECT_TRUE(DestroyMenu(menu));
    // A window handle is no menu either.
    HWND live = make(WS_OVERLAPPEDWINDOW);
    EXPECT_EQ(GetMenuItemCount(reinterpret_cast<HMENU>(live)), -1);
    EXPECT_FALSE(SetMenu(live, reinterpret_cast<HMENU>(live)));
}

TEST_F(WindowTest, StackingOrderAndTreeQueries)
{
    HWND p = make(WS_OVERLAPPEDWINDOW);
    HWND a = make(WS_CHILD, p, RECT{0, 0, 10, 10});
    HWND b = make(WS_CHILD, p, RECT{0, 0, 10, 10});
    HWND c = make(WS_CHILD, p, RECT{0, 0, 10, 10});
    // New windows go on top.
    EXPECT_EQ(GetWindow(p, GW_CHILD), c);
    EXPECT_EQ(GetWindow(c, GW_HWNDNEXT), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), nullptr);
    EXPECT_EQ(GetWindow(a, GW_HWNDPREV), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDFIRST), c);
    EXPECT_EQ(GetWindow(b, GW_HWNDLAST), a);
    SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetTopWindow(p), a);
    SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(GetWindow(p, GW_CHILD), c);
    EXPECT_EQ(GetWindow(a, GW_HWNDPREV), b);
    SetWindowPos(c, a, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); // c right below a
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), c);

    HWND grand = make(WS_CHILD, a, RECT{0, 0, 1, 1});
    EXPECT_TRUE(IsChild(p, grand));
    EXPECT_FALSE(IsChild(a, b));
    EXPECT_EQ(GetParent(grand), a);
    EXPECT_EQ(GetAncestor(grand, GA_ROOT), p);
    EXPECT_EQ(GetAncestor(p, GA_PARENT), GetDesktopWindow());

    // An owned pop-up: GetParent answers its owner, and it stays above it.
    HWND popup = make(WS_POPUP, p, RECT{0, 0, 10, 10});
    HWND other = make(WS_OVERLAPPEDWINDOW);
    EXPECT_EQ(GetParent(popup), p);
    EXPECT_EQ(GetWindow(popup, GW_OWNER), p);
    BringWindowToTop(p);
    EXPECT_EQ(GetTopWindow(nullptr), popup);
    EXPECT_EQ(GetWindow(popup, GW_HWNDNEXT), p);
    EXPECT_EQ(GetWindow(p, GW_HWNDNEXT), other);

    // The topmost match is found first; class names ignore case.
    EXPECT_EQ(FindWindowA(kClass, "w"), popup);
    EXPECT_EQ(FindWindowA("VQTESTWINDOW", nullptr), popup);
    EXPECT_EQ(FindWindowA(kClass, "nothing"), nullptr);
    SetWindowTextA(p, "Vastoria");
    EXPECT_EQ(FindWindowA(nullptr, "Vastoria"), p);
    EXPECT_EQ(FindWindowExA(p, nullptr, kClass, nullptr), b);
    EXPECT_EQ(FindWindowExA(p, b, kClass, nullptr), a);
}

TEST_F(WindowTest, RectanglesAndCoordinateMapping)
{
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_STRING, 1, "&File");
    RECT want{0, 0, 320, 200};
    RECT outer = want;
    ASSERT_TRUE(AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, TRUE));
    HWND w = CreateWindowExA(0, kClass, "w", WS_OVERLAPPEDWINDOW, 50, 60, outer.right - outer.left,
                             outer.bottom - outer.top, nullptr, bar, nullptr, nullptr);
    ASSERT_TRUE(w);
    RECT client;
    GetClientRect(w, &client);
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 200);
    RECT wr;
    GetWindowRect(w, &wr);
    EXPECT_EQ(wr.left, 50);
    EXPECT_EQ(wr.top, 60);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    EXPECT_EQ(origin.x, 50 - outer.left);
    EXPECT_EQ(origin.y, 60 - outer.top);

    HWND child = make(WS_CHILD | WS_BORDER, w, RECT{10, 20, 110, 70});
    POINT pts[2] = {{0, 0}, {5, 5}};
    int offset = MapWindowPoints(child, w, pts, 2);
    EXPECT_EQ(pts[0].x, 11); // inside the one-pixel border
    EXPECT_EQ(pts[0].y, 21);
    EXPECT_EQ(pts[1].x, 16);
    EXPECT_EQ(static_cast<short>(LOWORD(offset)), 11);
    EXPECT_EQ(static_cast<short>(HIWORD(offset)), 21);
    POINT back = pts[1];
    MapWindowPoints(w, child, &back, 1);
    EXPECT_EQ(back.x, 5);
    POINT s{0, 0};
    MapWindowPoints(child, nullptr, &s, 1);
    EXPECT_EQ(s.x, origin.x + 11);
    ScreenToClient(child, &s);
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(s.y, 0);
    EXPECT_EQ(WindowFromPoint(POINT{origin.x + 12, origin.y + 22}), nullptr); // not shown yet
    ShowWindow(w, SW_SHOW);
    ShowWindow(child, SW_SHOW);
    EXPECT_EQ(WindowFromPoint(POINT{origin.x + 12, origin.y + 22}), child);
    EXPECT_EQ(WindowFromPoint(POINT{origin.x + 200, origin.y + 150}), w);
    EXPECT_EQ(ChildWindowFromPoint(w, POINT{12, 22}), child);
    EXPECT_EQ(ChildWindowFromPoint(w, POINT{200, 150}), w);
    EXPECT_EQ(ChildWindowFromPoint(w, POINT{-5, 5}), nullptr);
}

// A frame taken from a damaged template can be of any size: top-level windows are
// capped at the system's maximum tracking size, and a surface too big to have makes the
// change fail instead of taking gigabytes.
TEST_F(WindowTest, TopLevelSizesAreCappedAndAnImpossibleSurfaceFails)
{
    const int maxX = GetSystemMetrics(SM_CXMAXTRACK), maxY = GetSystemMetrics(SM_CYMAXTRACK);
    auto sizeOf = [](HWND w) {
        RECT r;
        GetWindowRect(w, &r);
        return SIZE{r.right - r.left, r.bottom - r.top};
    };
    for (DWORD style : {DWORD{WS_POPUP}, DWORD{WS_OVERLAPPEDWINDOW}, DWORD{WS_POPUP | WS_VISIBLE}}) {
        HWND w = make(style, nullptr, RECT{0, 0, 1 << 30, 1 << 29});
        ASSERT_TRUE(w);
        EXPECT_EQ(sizeOf(w).cx, maxX) << style;
        EXPECT_EQ(sizeOf(w).cy, maxY) << style;
        ASSERT_TRUE(MoveWindow(w, 5, 5, 200, 150, TRUE));
        EXPECT_EQ(sizeOf(w).cx, 200);
        ASSERT_TRUE(MoveWindow(w, 5, 5, 0x7FFFFFFF, 0x7FFFFFFF, TRUE));
        EXPECT_EQ(sizeOf(w).cx, maxX) << style;
        EXPECT_EQ(sizeOf(w).cy, maxY) << style;
        runUntilIdle();
    }
    // A window that lifts its own limit gets what it asks for while a surface can be had.
    HWND big = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{0, 0, 100, 100}, "big",
                    [](HWND, UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
                        if (msg != WM_GETMINMAXINFO)
                            return std::nullopt;
                        reinterpret_cast<MINMAXINFO*>(lParam)->ptMaxTrackSize = POINT{1 << 30, 1 << 30};
                        return 0;
                    });
    ASSERT_TRUE(big);
    ASSERT_TRUE(MoveWindow(big, 0, 0, 4000, 3000, TRUE));
    EXPECT_EQ(sizeOf(big).cx, 4000);
    runUntilIdle();
    SetLastError(0);
    EXPECT_FALSE(MoveWindow(big, 0, 0, 60000, 100, TRUE)) << "wider than a surface can be";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_FALSE(MoveWindow(big, 0, 0, 30000, 30000, TRUE)) << "more bytes than a surface may take";
    EXPECT_EQ(sizeOf(big).cx, 4000) << "a refused change changes nothing";
    EXPECT_EQ(sizeOf(big).cy, 3000);
    runUntilIdle();
}

// Positions outside what WM_MOVE can carry are held at its 16-bit limits, and sizes are
// bounded, so that no edge or origin wraps round, however the window was placed.
TEST_F(WindowTest, PlacementsAreHeldWithinTheCoordinateRange)
{
    const int kMax = 0x7FFFFFFF;
    struct Case
    {
        int x, y, cx, cy;
        RECT want; // in the parent's client coordinates
    };
    const Case cases[] = {
        {10, 20, 100, 200, {10, 20, 110, 220}},
        {kMax - 10, -kMax, 100, 50, {32767, -32768, 32767 + 100, -32768 + 50}},
        {-5, kMax, kMax, kMax, {-5, 32767, -5 + (1 << 24), 32767 + (1 << 24)}},
        {0, 0, -kMax, -1, {0, 0, 0, 0}},
    };
    HWND parent = make(WS_POPUP, nullptr, RECT{0, 0, 100, 100});
    for (const Case& c : cases) {
        HWND w = CreateWindowExA(0, kClass, "far", WS_CHILD, c.x, c.y, c.cx, c.cy, parent, nullptr, nullptr,
                                 nullptr);
        ASSERT_TRUE(w);
        RECT r;
        GetWindowRect(w, &r);
        EXPECT_EQ(r.left, c.want.left) << c.x;
        EXPECT_EQ(r.top, c.want.top) << c.y;
        EXPECT_EQ(r.right, c.want.right) << c.cx;
        EXPECT_EQ(r.bottom, c.want.bottom) << c.cy;
        ASSERT_TRUE(MoveWindow(w, 3, 4, 5, 6, TRUE));
        ASSERT_TRUE(MoveWindow(w, c.x, c.y, c.cx, c.cy, TRUE));
        RECT moved;
        GetWindowRect(w, &moved);
        EXPECT_TRUE(EqualRect(&moved, &r)) << "moved as created";
        DestroyWindow(w);
    }
    // A window whose own limits cross keeps to its minimum.
    HWND crossed = make(WS_OVERLAPPEDWINDOW, nullptr, RECT{0, 0, 100, 100}, "crossed",
                        [](HWND, UINT msg, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
                            if (msg != WM_GETMINMAXINFO)
                                return std::nullopt;
                            auto* mmi = reinterpret_cast<MINMAXINFO*>(lParam);
                            mmi->ptMinTrackSize = POINT{300, 200};
                            mmi->ptMaxTrackSize = POINT{50, 40};
                            return 0;
                        });
    ASSERT_TRUE(crossed);
    RECT r;
    GetWindowRect(crossed, &r);
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_EQ(r.bottom - r.top, 200);
    DestroyWindow(crossed);
    DestroyWindow(parent);
    runUntilIdle();
}

TEST_F(WindowTest, ClassesAndWindowData)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = kClass;
    EXPECT_FALSE(RegisterClassA(&wc)); // already there
    wc.lpszClassName = "vqtestwindow";
    EXPECT_FALSE(RegisterClassA(&wc)); // names ignore case
    WNDCLASSA info{};
    ASSERT_TRUE(GetClassInfoA(nullptr, "VQTESTWINDOW", &info));
    EXPECT_EQ(info.cbWndExtra, 16);
    EXPECT_EQ(info.style, CS_DBLCLKS);

    HWND w = make(WS_OVERLAPPEDWINDOW);
    EXPECT_FALSE(UnregisterClassA(kClass, nullptr)); // still has a window
    char name[64];
    EXPECT_EQ(GetClassNameA(w, name, sizeof name), 12);
    EXPECT_STREQ(name, kClass);
    EXPECT_EQ(GetClassLongA(w, GCL_CBWNDEXTRA), 16u);

    // The extra bytes hold a pointer whole.
    LONG_PTR big = static_cast<LONG_PTR>(0x123456789ABCLL);
    EXPECT_EQ(SetWindowLongPtrA(w, 8, big), 0);
    EXPECT_EQ(GetWindowLongPtrA(w, 8), big);
    EXPECT_EQ(GetWindowLongPtrA(w, 9), 0); // would read past the end
    EXPECT_EQ(SetWindowLongA(w, 0, -5), 0);
    EXPECT_EQ(GetWindowLongA(w, 0), -5);
    EXPECT_EQ(GetWindowLongPtrA(w, 8), big);
    SetWindowLongPtrA(w, GWL_USERDATA, 42);
    EXPECT_EQ(GetWindowLongPtrA(w, GWL_USERDATA), 42);

    // Subclassing: the new procedure sees messages first and passes the rest on.
    static WNDPROC previous = nullptr;
    static int seen = 0;
    previous = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        w, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
            if (m == WM_USER + 1)
                ++seen;
            return CallWindowProcA(previous, h, m, wp, lp);
        })));
    EXPECT_EQ(previous, &UserTest::testProc);
    SendMessageA(w, WM_USER + 1, 0, 0);
    EXPECT_EQ(seen, 1);
    // The 32-bit form would cut the address: it sets nothing.
    EXPECT_EQ(SetWindowLongA(w, GWL_WNDPROC, 1234), 0);
    SendMessageA(w, WM_USER + 1, 0, 0);
    EXPECT_EQ(seen, 2);

    SetWindowTextA(w, "Titre \xe9t\xe9");
    char text[5];
    EXPECT_EQ(GetWindowTextA(w, text, sizeof text), 4);
    EXPECT_STREQ(text, "Titr");
    EXPECT_EQ(GetWindowTextLengthA(w), 9);

    // Style changes keep what the layer owns (visibility) and tell the window.
    MessageLog log;
    SetWindowLongA(w, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_VISIBLE));
    EXPECT_EQ(log.of(w), (Seq{WM_STYLECHANGING, WM_STYLECHANGED}));
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE)) & WS_POPUP, WS_POPUP);

    SetPropA(w, "Owner", reinterpret_cast<HANDLE>(5));
    EXPECT_EQ(GetPropA(w, "owner"), reinterpret_cast<HANDLE>(5));
    EXPECT_EQ(RemovePropA(w, "OWNER"), reinterpret_cast<HANDLE>(5));
    EXPECT_EQ(GetPropA(w, "Owner"), nullptr);
}

TEST_F(WindowTest, ShowMinimiseMaximiseAndRestore)
{
    HWND w = make(WS_OVERLAPPEDWINDOW, nullptr, RECT{100, 100, 500, 400});
    MessageLog log;
    EXPECT_FALSE(ShowWindow(w, SW_SHOWMAXIMIZED));
    EXPECT_TRUE(IsZoomed(w));
    RECT r;
    GetWindowRect(w, &r);
    int frame = GetSystemMetrics(SM_CXFRAME);
    EXPECT_EQ(r.left, -frame);
    EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN) + frame);
    ASSERT_FALSE(log.messages.empty());
    bool sawMaxSize = false;
    for (const LoggedMessage& m : log.messages)
        if (m.hwnd == w && m.message == WM_SIZE && m.wParam == SIZE_MAXIMIZED)
            sawMaxSize = true;
    EXPECT_TRUE(sawMaxSize);

    EXPECT_TRUE(ShowWindow(w, SW_MINIMIZE));
    EXPECT_TRUE(IsIconic(w));
    EXPECT_FALSE(IsZoomed(w));
    EXPECT_NE(GetActiveWindow(), w); // minimising hands the activation on
    // Restoring a window minimised from maximised maximises it again, then it goes normal.
    ShowWindow(w, SW_RESTORE);
    EXPECT_TRUE(IsZoomed(w));
    ShowWindow(w, SW_RESTORE);
    EXPECT_FALSE(IsZoomed(w));
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.bottom, 400);

    log.clear();
    EXPECT_TRUE(ShowWindow(w, SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_EQ(log.of(w, {WM_SHOWWINDOW}).size(), 1u);
    log.clear();
    EXPECT_FALSE(ShowWindow(w, SW_HIDE)); // already hidden: nothing said
    EXPECT_TRUE(log.of(w, {WM_SHOWWINDOW, WM_WINDOWPOSCHANGING}).empty());

    // Moving sends WM_MOVE, sizing WM_SIZE, each only when it happened.
    ShowWindow(w, SW_SHOWNORMAL);
    log.clear();
    MoveWindow(w, 120, 100, 400, 300, TRUE);
    EXPECT_EQ(log.of(w, {WM_MOVE, WM_SIZE}), (Seq{WM_MOVE}));
    log.clear();
    MoveWindow(w, 120, 100, 300, 300, TRUE);
    EXPECT_EQ(log.of(w, {WM_MOVE, WM_SIZE}), (Seq{WM_SIZE}));

    // The size limits a window gives are kept.
    handle(w, [](HWND, UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
        if (m == WM_GETMINMAXINFO) {
            auto* mmi = reinterpret_cast<MINMAXINFO*>(lp);
            mmi->ptMinTrackSize = POINT{250, 150};
            mmi->ptMaxTrackSize = POINT{350, 260};
            return 0;
        }
        return std::nullopt;
    });
    MoveWindow(w, 0, 0, 100, 900, TRUE);
    GetWindowRect(w, &r);
    EXPECT_EQ(r.right - r.left, 250);
    EXPECT_EQ(r.bottom - r.top, 260);
}

// The system menu offers what the window's state allows, as its caption buttons and a
// double-click on it ask through it: restore only from minimised or maximised, maximise
// only when not maximised. The bar a minimised window leaves keeps its buttons.
TEST_F(WindowTest, TheSystemMenuAndTheMinimisedBarFollowTheWindowsState)
{
    HWND w = make(WS_OVERLAPPEDWINDOW, nullptr, RECT{100, 100, 500, 400});
    HMENU menu = GetSystemMenu(w, FALSE);
    ASSERT_NE(menu, nullptr);
    const auto enabled = [&](UINT command) {
        return !(GetMenuState(menu, command, MF_BYCOMMAND) & MF_GRAYED);
    };
    struct Case
    {
        int show;
        bool restore, minimize, maximize, size;
    } cases[] = {
        {SW_SHOWMAXIMIZED, true, true, false, false},
        {SW_MINIMIZE, true, false, true, false},
        {SW_RESTORE, true, true, false, false}, // minimised from maximised: maximised again
        {SW_RESTORE, false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.show);
        ShowWindow(w, c.show);
        EXPECT_EQ(enabled(SC_RESTORE), c.restore);
        EXPECT_EQ(enabled(SC_MINIMIZE), c.minimize);
        EXPECT_EQ(enabled(SC_MAXIMIZE), c.maximize);
        EXPECT_EQ(enabled(SC_SIZE), c.size);
    }
    ShowWindow(w, SW_MINIMIZE);
    RECT bar;
    GetWindowRect(w, &bar);
    const int middle = (bar.top + bar.bottom) / 2;
    const int button = GetSystemMetrics(SM_CYCAPTION);
    EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(bar.left + 30, middle)), HTCAPTION);
    EXPECT_EQ(SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(bar.right - 3 - button / 2, middle)), HTCLOSE);
}

// A program that zooms a window itself gives it WS_MAXIMIZE through its style. The layer
// keeps the window's real state, but the caption then draws the restore button, the same
// pixels as a maximised window's, until the style drops it or the state changes.
TEST_F(WindowTest, AStyleGivenMaximisedDrawsTheRestoreButton)
{
    HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{100, 100, 500, 400});
    // The pixels of the maximise box, found where the frame answers HTMAXBUTTON.
    const auto button = [w] {
        RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ERASENOW);
        runUntilIdle();
        RECT r;
        GetWindowRect(w, &r);
        std::vector<COLORREF> pixels;
        const int bottom = r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION);
        for (int y = std::max<int>(r.top, 0); y < bottom; ++y)
            for (int x = std::max<int>(r.left, 0); x < r.right; ++x)
                if (SendMessageA(w, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTMAXBUTTON)
                    pixels.push_back(screenPixel(x, y));
        return pixels;
    };
    const auto style = [w] { return static_cast<DWORD>(GetWindowLongA(w, GWL_STYLE)); };
    const std::vector<COLORREF> normal = button();
    ASSERT_FALSE(normal.empty());

    SetWindowLongA(w, GWL_STYLE, static_cast<LONG>(style() | WS_MAXIMIZE));
    EXPECT_FALSE(IsZoomed(w));
    EXPECT_TRUE(style() & WS_MAXIMIZE);
    const std::vector<COLORREF> shown = button();
    EXPECT_NE(shown, normal);
    SetWindowLongA(w, GWL_STYLE, static_cast<LONG>(style() & ~WS_MAXIMIZE));
    EXPECT_FALSE(style() & WS_MAXIMIZE);
    EXPECT_EQ(button(), normal);

    // The layer's own maximised window draws the same button; its restore clears the style.
    SetWindowLongA(w, GWL_STYLE, static_cast<LONG>(style() | WS_MAXIMIZE));
    ShowWindow(w, SW_SHOWMAXIMIZED);
    ASSERT_TRUE(IsZoomed(w));
    EXPECT_EQ(button(), shown);
    ShowWindow(w, SW_RESTORE);
    EXPECT_FALSE(style() & WS_MAXIMIZE);
    EXPECT_EQ(button(), normal);
}

// The part of a window's client area that shows, as a widget of another library shown there
// is cut to it: a page left larger than the frame made smaller over it stops at the frame's
// client area, leaving the frame its borders and corner.
TEST_F(WindowTest, AChildsShownPartStopsAtEachParentsClientArea)
{
    HWND frame = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{20, 20, 340, 220});
    RECT frameClient{};
    ASSERT_TRUE(GetClientRect(frame, &frameClient));
    HWND dock = make(WS_CHILD | WS_VISIBLE, frame, RECT{100, 60, 700, 500});
    HWND page = make(WS_CHILD | WS_VISIBLE, dock, RECT{10, 20, 610, 440});
    const struct
    {
        const char* what;
        HWND window;
        RECT rect, shown; // in the window's client coordinates
    } cases[] = {
        // Past the frame's bottom-right corner: cut at the frame's client area, not the
        // window's own larger one.
        {"a page past the frame's corner", page, RECT{0, 0, 600, 420},
         RECT{0, 0, frameClient.right - 110, frameClient.bottom - 80}},
        {"its window's own part", dock, RECT{0, 0, 600, 440},
         RECT{0, 0, frameClient.right - 100, frameClient.bottom - 60}},
        {"a part inside everything", page, RECT{5, 5, 50, 40}, RECT{5, 5, 50, 40}},
        {"a part left of its window", page, RECT{-30, 0, 20, 10}, RECT{0, 0, 20, 10}},
        {"the top level's own", frame, RECT{-5, -5, 1000, 1000}, frameClient},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RECT shown = VqShownPartOfClient(c.window, c.rect);
        EXPECT_EQ(shown.left, c.shown.left);
        EXPECT_EQ(shown.top, c.shown.top);
        EXPECT_EQ(shown.right, c.shown.right);
        EXPECT_EQ(shown.bottom, c.shown.bottom);
    }
    // Wholly past the frame: nothing of it shows.
    SetWindowPos(dock, nullptr, frameClient.right + 5, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const RECT none = VqShownPartOfClient(page, RECT{0, 0, 600, 420});
    EXPECT_TRUE(none.right <= none.left || none.bottom <= none.top);
}

// What lies over a window's part of the screen: a widget of another library drawn there is
// drawn over every window of its top level, and leaves those parts to them.
TEST_F(WindowTest, TheWindowsAboveAPartOfAWindowAreThoseOverIt)
{
    HWND frame = make(WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 800, 600});
    HWND page = make(WS_CHILD | WS_VISIBLE, frame, RECT{0, 0, 800, 600});
    RECT pageOnScreen{};
    ASSERT_TRUE(GetWindowRect(page, &pageOnScreen));
    const RECT map{pageOnScreen.left + 200, pageOnScreen.top + 100, pageOnScreen.left + 700,
                   pageOnScreen.top + 500};
    EXPECT_TRUE(VqWindowsAbove(page, map).empty());

    // A window opened over a part of it, made last and so on top: that part, cut to the map.
    HWND media = make(WS_CHILD | WS_VISIBLE, frame, RECT{300, 200, 900, 450});
    RECT mediaOnScreen{};
    ASSERT_TRUE(GetWindowRect(media, &mediaOnScreen));
    const std::vector<RECT> above = VqWindowsAbove(page, map);
    ASSERT_EQ(above.size(), 1u);
    EXPECT_EQ(above[0].left, mediaOnScreen.left);
    EXPECT_EQ(above[0].top, mediaOnScreen.top);
    EXPECT_EQ(above[0].right, map.right);
    EXPECT_EQ(above[0].bottom, mediaOnScreen.bottom);
    // Over a grandchild of the page too: the window is above one of its parents.
    HWND inner = make(WS_CHILD | WS_VISIBLE, page, RECT{0, 0, 800, 600});
    EXPECT_EQ(VqWindowsAbove(inner, map).size(), 1u);
    // Not from the media window itself, nor while it is hidden, nor once it lies beside the map.
    EXPECT_TRUE(VqWindowsAbove(media, mediaOnScreen).empty());
    ShowWindow(media, SW_HIDE);
    EXPECT_TRUE(VqWindowsAbove(page, map).empty());
    ShowWindow(media, SW_SHOWNA);
    SetWindowPos(media, nullptr, 0, 0, 100, 50, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(VqWindowsAbove(page, map).empty());
    // Below the page it lies under it, and another top level never counts.
    SetWindowPos(media, HWND_BOTTOM, 300, 200, 600, 250, SWP_NOACTIVATE);
    EXPECT_TRUE(VqWindowsAbove(page, map).empty());
    make(WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 800, 600});
    EXPECT_TRUE(VqWindowsAbove(page, map).empty());
}

TEST_F(WindowTest, EnablingAndDisabling)
{
    HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND c = make(WS_CHILD | WS_VISIBLE, w, RECT{0, 0, 10, 10});
    SetFocus(c);
    MessageLog log;
    EXPECT_FALSE(EnableWindow(c, FALSE)); // was enabled
    EXPECT_EQ(log.of(c, {WM_CANCELMODE, WM_KILLFOCUS, WM_ENABLE}),
              (Seq{WM_CANCELMODE, WM_KILLFOCUS, WM_ENABLE}));
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_FALSE(IsWindowEnabled(c));
    EXPECT_EQ(SetFocus(c), nullptr); // a disabled window takes no focus
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_TRUE(EnableWindow(c, TRUE)); // was disabled
    EXPECT_NE(SetFocus(c), c);
    EXPECT_EQ(GetFocus(), c);
    // A child of a disabled window takes no focus either.
    EnableWindow(w, FALSE);
    SetFocus(nullptr);
    EXPECT_EQ(SetFocus(c), nullptr);
}

} // namespace
} // namespace vqtest

namespace vqtest {
namespace {

TEST_F(WindowTest, WindowsDestroyedFromTheirOwnMessagesLeaveNothingBehind)
{
    // Destroyed while being created, at each step of the creation.
    for (UINT at : {static_cast<UINT>(WM_CREATE), static_cast<UINT>(WM_SIZE), static_cast<UINT>(WM_MOVE),
                    static_cast<UINT>(WM_SHOWWINDOW), static_cast<UINT>(WM_ACTIVATE)}) {
        HWND seen = nullptr;
        HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{0, 0, 100, 100}, "x",
                      [&, at](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                          seen = h;
                          if (m == at)
                              DestroyWindow(h);
                          return std::nullopt;
                      });
        EXPECT_EQ(w, nullptr) << at;
        EXPECT_FALSE(IsWindow(seen)) << at;
    }
    // A child that destroys its parent when it is itself destroyed.
    HWND parent = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND child = make(WS_CHILD | WS_VISIBLE, parent, RECT{0, 0, 10, 10}, "c",
                      [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                          if (m == WM_DESTROY)
                              DestroyWindow(parent);
                          return std::nullopt;
                      });
    DestroyWindow(child);
    EXPECT_FALSE(IsWindow(child));
    EXPECT_FALSE(IsWindow(parent));
    // A window destroyed by a posted message's handler, with more messages queued for it.
    HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{0, 0, 100, 100}, "y",
                  [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
                      if (m == WM_USER)
                          DestroyWindow(h);
                      return std::nullopt;
                  });
    PostMessageA(w, WM_USER, 0, 0);
    PostMessageA(w, WM_USER + 1, 0, 0);
    InvalidateRect(w, nullptr, TRUE);
    SetTimer(w, 1, 10, nullptr);
    advanceClock(20);
    EXPECT_EQ(runUntilIdle(), 1); // what was queued for it went with it
    EXPECT_FALSE(IsWindow(w));
}

} // namespace
} // namespace vqtest
