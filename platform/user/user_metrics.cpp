// System metrics and colours: the classic proportions, over the display's screen size.
#include "platform/display/display.h"
#include "platform/user/user_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The rectangle that holds every monitor.
RECT virtualScreen()
{
    std::vector<VqMonitor> all = VqMonitors();
    RECT r = all.front().rect;
    for (const VqMonitor& m : all)
        UnionRect(&r, &r, &m.rect);
    return r;
}

SIZE primaryWork()
{
    RECT w = VqMonitors().front().work;
    return SIZE{w.right - w.left, w.bottom - w.top};
}

} // namespace

int GetSystemMetrics(int index)
{
    SIZE screen = VqScreenSize();
    switch (index) {
    case SM_CXSCREEN:
        return screen.cx;
    case SM_CYSCREEN:
        return screen.cy;
    case SM_XVIRTUALSCREEN:
        return virtualScreen().left;
    case SM_YVIRTUALSCREEN:
        return virtualScreen().top;
    case SM_CXVIRTUALSCREEN: {
        RECT r = virtualScreen();
        return r.right - r.left;
    }
    case SM_CYVIRTUALSCREEN: {
        RECT r = virtualScreen();
        return r.bottom - r.top;
    }
    case SM_CMONITORS:
        return static_cast<int>(VqMonitors().size());
    case SM_CXFULLSCREEN:
        return primaryWork().cx;
    case SM_CYFULLSCREEN:
        return primaryWork().cy - 19;
    case SM_CXMAXIMIZED:
        return primaryWork().cx + 2 * 4;
    case SM_CYMAXIMIZED:
        return primaryWork().cy + 2 * 4;
    // A window may be as large as all the monitors together, with its frame.
    case SM_CXMAXTRACK: {
        RECT r = virtualScreen();
        return r.right - r.left + 2 * 4 + 4;
    }
    case SM_CYMAXTRACK: {
        RECT r = virtualScreen();
        return r.bottom - r.top + 2 * 4 + 4;
    }
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
        return 16;
    case SM_CYCAPTION:
        return 19;
    case SM_CYSMCAPTION:
        return 15;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
        return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYMENU:
        return 19;
    case SM_CXSIZE:
    case SM_CYSIZE:
        return 18;
    case SM_CXSMSIZE:
    case SM_CYSMSIZE:
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE:
        return 18;
    case SM_CXMIN:
        return 112;
    case SM_CYMIN:
        return 27;
    case SM_CXMINTRACK:
        return 112;
    case SM_CYMINTRACK:
        return 27;
    case SM_CXMINIMIZED:
        return 160;
    case SM_CYMINIMIZED:
        return 24;
    case SM_CXMINSPACING:
        return 160;
    case SM_CYMINSPACING:
        return 24;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING:
        return 75;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
        return 4;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
        return 13;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
        return 1;
    case SM_CMOUSEBUTTONS:
        return 3;
    case SM_SWAPBUTTON:
    case SM_DEBUG:
    case SM_MENUDROPALIGNMENT:
    case SM_CYKANJIWINDOW:
        return 0;
    default:
        return 0;
    }
}

DWORD GetSysColor(int index)
{
    // The classic scheme of the time.
    static const COLORREF colours[] = {
        RGB(192, 192, 192), // scroll bar
        RGB(0, 128, 128),   // background
        RGB(0, 0, 128),     // active caption
        RGB(128, 128, 128), // inactive caption
        RGB(192, 192, 192), // menu
        RGB(255, 255, 255), // window
        RGB(0, 0, 0),       // window frame
        RGB(0, 0, 0),       // menu text
        RGB(0, 0, 0),       // window text
        RGB(255, 255, 255), // caption text
        RGB(192, 192, 192), // active border
        RGB(192, 192, 192), // inactive border
        RGB(128, 128, 128), // application workspace
        RGB(0, 0, 128),     // highlight
        RGB(255, 255, 255), // highlight text
        RGB(192, 192, 192), // button face
        RGB(128, 128, 128), // button shadow
        RGB(128, 128, 128), // grey text
        RGB(0, 0, 0),       // button text
        RGB(192, 192, 192), // inactive caption text
        RGB(255, 255, 255), // button highlight
        RGB(0, 0, 0),       // 3-D dark shadow
        RGB(223, 223, 223), // 3-D light
        RGB(0, 0, 0),       // tooltip text
        RGB(255, 255, 225), // tooltip background
    };
    if (index < 0 || index >= static_cast<int>(sizeof colours / sizeof colours[0]))
        return 0;
    return colours[index];
}

namespace {
// The lines one wheel notch scrolls; WHEEL_PAGESCROLL scrolls a page.
UINT gWheelScrollLines = 3;
} // namespace

BOOL SystemParametersInfoA(UINT action, UINT uiParam, LPVOID param, UINT)
{
    if (action == SPI_SETWHEELSCROLLLINES) {
        gWheelScrollLines = uiParam;
        return TRUE;
    }
    if (!param)
        return FALSE;
    switch (action) {
    case SPI_GETWORKAREA:
        *static_cast<RECT*>(param) = VqMonitors().front().work;
        return TRUE;
    case SPI_GETWHEELSCROLLLINES:
        *static_cast<UINT*>(param) = gWheelScrollLines;
        return TRUE;
    case SPI_GETKEYBOARDDELAY:
        *static_cast<int*>(param) = 1;
        return TRUE;
    case SPI_GETKEYBOARDSPEED:
        *static_cast<DWORD*>(param) = 31;
        return TRUE;
    default:
        return FALSE;
    }
}

namespace {

// Monitor handles are their place in the display's list, from a base that no other
// handle uses; a handle past the list's end is stale.
constexpr uintptr_t kMonitorBase = 0x12340001;

HMONITOR monitorHandle(size_t index)
{
    return reinterpret_cast<HMONITOR>(kMonitorBase + index);
}

bool monitorIndex(HMONITOR h, const std::vector<VqMonitor>& all, size_t* index)
{
    uintptr_t v = reinterpret_cast<uintptr_t>(h);
    if (v < kMonitorBase || v - kMonitorBase >= all.size())
        return false;
    *index = v - kMonitorBase;
    return true;
}

long long area(const RECT& a, const RECT& b)
{
    long long w = std::min<long long>(a.right, b.right) - std::max<long long>(a.left, b.left);
    long long h = std::min<long long>(a.bottom, b.bottom) - std::max<long long>(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

// How far a point lies outside a rectangle (0 inside), squared.
long long distance(const RECT& r, POINT p)
{
    long long dx = p.x < r.left ? r.left - p.x : p.x >= r.right ? p.x - r.right + 1 : 0;
    long long dy = p.y < r.top ? r.top - p.y : p.y >= r.bottom ? p.y - r.bottom + 1 : 0;
    return dx * dx + dy * dy;
}

HMONITOR fallback(const std::vector<VqMonitor>& all, DWORD flags, POINT nearTo)
{
    if (flags == MONITOR_DEFAULTTONULL)
        return nullptr;
    size_t best = 0;
    if (flags == MONITOR_DEFAULTTONEAREST)
        for (size_t i = 1; i < all.size(); ++i)
            if (distance(all[i].rect, nearTo) < distance(all[best].rect, nearTo))
                best = i;
    return monitorHandle(best);
}

} // namespace

HMONITOR MonitorFromRect(LPCRECT rect, DWORD flags)
{
    if (!rect)
        return nullptr;
    std::vector<VqMonitor> all = VqMonitors();
    size_t best = 0;
    long long bestArea = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        long long a = area(all[i].rect, *rect);
        if (a > bestArea) {
            best = i;
            bestArea = a;
        }
    }
    if (bestArea > 0)
        return monitorHandle(best);
    // An empty rectangle is as its corner; one outside every monitor goes by its middle.
    POINT mid{static_cast<LONG>((static_cast<long long>(rect->left) + rect->right) / 2),
              static_cast<LONG>((static_cast<long long>(rect->top) + rect->bottom) / 2)};
    for (size_t i = 0; i < all.size(); ++i)
        if (distance(all[i].rect, mid) == 0)
            return monitorHandle(i);
    return fallback(all, flags, mid);
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags)
{
    vq::user::Window* w = vq::user::window(hwnd);
    if (!w)
        return flags == MONITOR_DEFAULTTONULL ? nullptr : monitorHandle(0);
    RECT r{};
    GetWindowRect(hwnd, &r);
    if (r.right <= r.left || r.bottom <= r.top)
        r = RECT{r.left, r.top, r.left + 1, r.top + 1};
    return MonitorFromRect(&r, flags);
}

HMONITOR MonitorFromPoint(POINT pt, DWORD flags)
{
    std::vector<VqMonitor> all = VqMonitors();
    for (size_t i = 0; i < all.size(); ++i)
        if (distance(all[i].rect, pt) == 0)
            return monitorHandle(i);
    return fallback(all, flags, pt);
}

BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info)
{
    std::vector<VqMonitor> all = VqMonitors();
    size_t i = 0;
    if (!monitorIndex(monitor, all, &i) || !info ||
        (info->cbSize != sizeof(MONITORINFO) && info->cbSize != sizeof(MONITORINFOEXA)))
        return FALSE;
    info->rcMonitor = all[i].rect;
    info->rcWork = all[i].work;
    info->dwFlags = i == 0 ? MONITORINFOF_PRIMARY : 0;
    if (info->cbSize == sizeof(MONITORINFOEXA))
        std::snprintf(reinterpret_cast<MONITORINFOEXA*>(info)->szDevice, CCHDEVICENAME, "\\\\.\\DISPLAY%zu",
                      i + 1);
    return TRUE;
}

BOOL EnumDisplayMonitors(HDC dc, LPCRECT clip, MONITORENUMPROC proc, LPARAM data)
{
    // The monitors under a device context's own surface are not told apart: only the
    // screen's coordinates are offered.
    if (dc || !proc)
        return FALSE;
    std::vector<VqMonitor> all = VqMonitors();
    for (size_t i = 0; i < all.size(); ++i) {
        RECT r = all[i].rect;
        if (clip && !IntersectRect(&r, &all[i].rect, clip))
            continue;
        if (!proc(monitorHandle(i), nullptr, &r, data))
            break;
    }
    return TRUE;
}

RECT VqWorkAreaOf(HWND hwnd)
{
    std::vector<VqMonitor> all = VqMonitors();
    size_t i = 0;
    if (!monitorIndex(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), all, &i))
        i = 0;
    return all[i].work;
}
