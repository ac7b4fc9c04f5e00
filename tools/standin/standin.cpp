#include "tools/standin/standin.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

namespace {

// Quarter seconds during which the starting program keeps itself in front.
constexpr int kFrontTicks = 12;

void (*gPaint)(HDC, const RECT&) = nullptr;

LRESULT CALLBACK standInProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER) {
        static int ticks = 0;
        if (++ticks >= kFrontTicks)
            KillTimer(hwnd, wParam);
        SetForegroundWindow(hwnd);
        return 0;
    }
    if (message == WM_PAINT && gPaint) {
        PAINTSTRUCT ps{};
        if (HDC dc = BeginPaint(hwnd, &ps)) {
            RECT area{};
            GetClientRect(hwnd, &area);
            gPaint(dc, area);
            EndPaint(hwnd, &ps);
        }
        return 0;
    }
    // Escape closes the program, as its own menu's "Quitter" does.
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        DestroyWindow(hwnd);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

} // namespace

bool endWithReader()
{
    const pid_t reader = getppid();
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    return getppid() == reader;
}

int runStandInWindow(const AStandInWindow& window, void (*shown)())
{
    gPaint = window.paint;
    WNDCLASSA wc{};
    wc.lpfnWndProc = standInProc;
    wc.lpszClassName = window.className;
    if (!RegisterClassA(&wc))
        return 1;
    HWND hwnd = CreateWindowExA(0, window.className, window.title, WS_OVERLAPPEDWINDOW, window.left,
                                window.top, window.width, window.height, nullptr, nullptr, nullptr, nullptr);
    if (!hwnd)
        return 1;
    ShowWindow(hwnd, window.minimised ? SW_SHOWMINNOACTIVE : SW_SHOWDEFAULT);
    if (!window.minimised)
        SetTimer(hwnd, 1, 250, nullptr);
    if (shown)
        shown();
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
