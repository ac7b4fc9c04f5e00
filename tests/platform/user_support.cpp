/*
 * Routes each test window's messages to its own handler and resets shared window state between
 * tests. make() parks a handler in pending(), and testProc binds it at the first message. What a
 * handler leaves unanswered goes to DefWindowProcA.
 */
#include "user_support.h"

#include <vector>

namespace vqtest {

Handler& UserTest::pending()
{
    static Handler h;
    return h;
}

std::map<HWND, Handler>& UserTest::handlers()
{
    static std::map<HWND, Handler> h;
    return h;
}

LRESULT UserTest::testProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    auto it = handlers().find(hwnd);
    if (it == handlers().end() && pending()) {
        // The first message of a window made by make() binds its handler.
        it = handlers().emplace(hwnd, pending()).first;
        // Emptied before the handler runs, so a window it creates does not inherit it.
        pending() = {};
    }
    if (it != handlers().end() && it->second) {
        // The copy keeps the callable alive if it destroys its window or calls handle() while
        // running.
        Handler h = it->second;
        if (std::optional<LRESULT> r = h(hwnd, msg, wParam, lParam))
            return *r;
    }
    if (msg == WM_NCDESTROY)
        handlers().erase(hwnd);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void UserTest::SetUp()
{
    useTestClock(0x10000);
    resetDisplayRecords();
    WNDCLASSA wc{};
    // TearDown leaves the class registered, so later tests skip this.
    if (!GetClassInfoA(nullptr, kClass, &wc)) {
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = testProc;
        wc.cbWndExtra = 16;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
        wc.lpszClassName = kClass;
        ASSERT_TRUE(RegisterClassA(&wc));
    }
}

void UserTest::TearDown()
{
    std::vector<HWND> tops;
    EnumWindows(
        [](HWND h, LPARAM p) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&tops));
    for (HWND h : tops)
        DestroyWindow(h);
    ReleaseCapture();
    runUntilIdle();
    takeQuit();
    handlers().clear();
    resetDisplayRecords();
    resetInput();
    useRealClock();
}

HWND UserTest::make(DWORD style, HWND parent, RECT r, const char* title, Handler handler, DWORD exStyle)
{
    pending() = handler;
    // RECT{100, 100, 400, 300} gives a 300 by 200 window at (100, 100).
    HWND h = CreateWindowExA(exStyle, kClass, title, style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                             parent, nullptr, nullptr, nullptr);
    // If creation failed before any message, the next window would otherwise take this handler.
    pending() = {};
    return h;
}

void UserTest::handle(HWND hwnd, Handler handler)
{
    handlers()[hwnd] = std::move(handler);
}

} // namespace vqtest
