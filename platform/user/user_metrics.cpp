// System metrics and colours: the classic proportions, over the display's screen size.
#include "platform/display/display.h"
#include "platform/user/user_internal.h"

#include <cstring>

int GetSystemMetrics(int index)
{
    SIZE screen = VqScreenSize();
    switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
        return screen.cx;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
        return screen.cy;
    case SM_CXFULLSCREEN:
        return screen.cx;
    case SM_CYFULLSCREEN:
        return screen.cy - 19;
    case SM_CXMAXIMIZED:
        return screen.cx + 2 * 4;
    case SM_CYMAXIMIZED:
        return screen.cy + 2 * 4;
    case SM_CXMAXTRACK:
        return screen.cx + 2 * 4 + 4;
    case SM_CYMAXTRACK:
        return screen.cy + 2 * 4 + 4;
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
    case SM_CMONITORS:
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
    case SPI_GETWORKAREA: {
        SIZE s = VqScreenSize();
        *static_cast<RECT*>(param) = RECT{0, 0, s.cx, s.cy};
        return TRUE;
    }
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
// The one screen.
HMONITOR theMonitor()
{
    return reinterpret_cast<HMONITOR>(static_cast<uintptr_t>(0x12340001));
}
} // namespace

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags)
{
    if (!vq::user::window(hwnd) && flags == MONITOR_DEFAULTTONULL)
        return nullptr;
    return theMonitor();
}

HMONITOR MonitorFromPoint(POINT pt, DWORD flags)
{
    SIZE s = VqScreenSize();
    bool inside = pt.x >= 0 && pt.y >= 0 && pt.x < s.cx && pt.y < s.cy;
    if (!inside && flags == MONITOR_DEFAULTTONULL)
        return nullptr;
    return theMonitor();
}

BOOL GetMonitorInfoA(HMONITOR monitor, MONITORINFO* info)
{
    if (monitor != theMonitor() || !info || info->cbSize < sizeof(MONITORINFO))
        return FALSE;
    SIZE s = VqScreenSize();
    info->rcMonitor = RECT{0, 0, s.cx, s.cy};
    info->rcWork = info->rcMonitor;
    info->dwFlags = MONITORINFOF_PRIMARY;
    return TRUE;
}
