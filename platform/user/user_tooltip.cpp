// The common controls' tooltip class "tooltips_class32": a bordered pop-up that shows the
// text of one of its tools. Tracking tools are shown where their program puts them; a
// tool whose text is LPSTR_TEXTCALLBACKA asks its window for it (TTN_NEEDTEXTA).
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_text.h"
#include "platform/user/controls.h"
#include "platform/user/user_internal.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace vq::user {

namespace {

// One entry of the tip's list. hwnd and id together form the key findTool looks for. setText
// leaves text empty when it sets callback, so the two never both hold. rect is stored and handed
// back by TTM_GETTOOLINFOA, while the shown position comes from TipData::trackAt.
struct Tool
{
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    bool callback = false;
    std::string text;
    LPARAM lParam = 0;
};

// tracked is an index into tools, or -1 when nothing is tracked, so a change to the list must keep
// the two in step. shownText is a copy taken when the tip is activated or updated. Measuring,
// painting and WM_GETTEXT read that copy and so agree with each other.
struct TipData : ControlData
{
    std::vector<Tool> tools;
    // Zero or less asks for one unbroken line; a positive value is the width in pixels at which
    // the text wraps.
    int maxWidth = -1;
    bool active = true;
    int tracked = -1; // the tool being shown
    POINT trackAt{};
    std::string shownText;
};

TipData* tipData(HWND hwnd)
{
    return controlData<TipData>(hwnd);
}

// A tool matches when both its window and its id do. A null info gives -1, so callers that test
// the index first may then read info freely. If two tools share a key, the one added first is
// found.
int findTool(const TipData& t, const TOOLINFOA* info)
{
    if (!info)
        return -1;
    for (size_t i = 0; i < t.tools.size(); ++i)
        if (t.tools[i].hwnd == info->hwnd && t.tools[i].id == info->uId)
            return static_cast<int>(i);
    return -1;
}

// The callback value is a marker and not an address, so it is tested before anything reads the
// text. A null pointer or a resource number leaves the text empty.
void setText(Tool& tool, LPSTR text)
{
    tool.callback = text == LPSTR_TEXTCALLBACKA;
    tool.text = tool.callback || !text || IS_INTRESOURCE(text) ? std::string() : std::string(text);
}

// The text of a tool, asked of its window when it gives it on request.
std::string toolText(HWND tip, const Tool& tool)
{
    if (!tool.callback)
        return tool.text;
    NMTTDISPINFOA info{};
    info.hdr.hwndFrom = tip;
    info.hdr.idFrom = tool.id;
    info.hdr.code = static_cast<UINT>(TTN_NEEDTEXTA);
    info.uFlags = tool.flags;
    info.lParam = tool.lParam;
    if (tool.hwnd)
        SendMessageA(tool.hwnd, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
    // The window may answer with a pointer or by filling szText in place. info starts zeroed, so
    // an untouched lpszText leads to szText, and a request nobody answers ends as an empty string.
    if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACKA && !IS_INTRESOURCE(info.lpszText))
        return info.lpszText;
    // The count is bounded by the array, as a filled szText need not end in a zero.
    return std::string(info.szText, strnlen(info.szText, sizeof info.szText));
}

UINT tipTextFormat(HWND hwnd)
{
    UINT f = DT_LEFT | DT_EXPANDTABS;
    if (GetWindowLongA(hwnd, GWL_STYLE) & TTS_NOPREFIX)
        f |= DT_NOPREFIX;
    return f;
}

// Measures shownText, sizes the window round it and shows it at trackAt without activating it.
// With no tracked tool or an empty text it hides the window instead, so callers set tracked and
// shownText first.
void place(HWND hwnd)
{
    TipData& t = *tipData(hwnd);
    if (t.tracked < 0 || t.shownText.empty()) {
        ShowWindow(hwnd, SW_HIDE);
        return;
    }
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, controlFont(hwnd));
    // DT_CALCRECT changes this rectangle to the size of the text. The wide default leaves a single
    // line room to be measured whole.
    RECT r{0, 0, t.maxWidth > 0 ? t.maxWidth : 10000, 0};
    UINT f = tipTextFormat(hwnd) | DT_CALCRECT | (t.maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE);
    DrawTextA(dc, t.shownText.c_str(), static_cast<int>(t.shownText.size()), &r, f);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    // With a one-pixel border, 8 is two borders and the two 3-pixel margins of paintTip, and 4 is
    // two borders and its two 1-pixel margins. Text of 100 by 13 gives a window of 108 by 17.
    int width = r.right - r.left + 8, height = r.bottom - r.top + 4;
    POINT at = t.trackAt;
    // Beside its tool, a tip stays whole on the monitor of its point: one near the right or
    // bottom edge moves back inside. Only an absolute one stands where it is put.
    if (!(t.tools[static_cast<size_t>(t.tracked)].flags & TTF_ABSOLUTE)) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        if (GetMonitorInfoA(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST), &monitor)) {
            const RECT& area = monitor.rcMonitor;
            // On a monitor from 0 to 1920, a tip 108 wide asked for at 1900 moves to 1812. The
            // outer max comes last so that a tip wider than the monitor keeps its left edge in
            // view.
            at.x = std::max(area.left, std::min<LONG>(at.x, area.right - width));
            at.y = std::max(area.top, std::min<LONG>(at.y, area.bottom - height));
        }
    }
    SetWindowPos(hwnd, HWND_TOPMOST, at.x, at.y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(hwnd, nullptr, TRUE);
}

void paintTip(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc)
        return;
    TipData& t = *tipData(hwnd);
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_INFOBK));
    HGDIOBJ old = SelectObject(dc, controlFont(hwnd));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    // These margins belong to the sums in place; change both together or the text is clipped.
    InflateRect(&r, -3, -1);
    UINT f = tipTextFormat(hwnd) | (t.maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE);
    DrawTextA(dc, t.shownText.c_str(), static_cast<int>(t.shownText.size()), &r, f);
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
}

} // namespace

LRESULT toolTipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // Keeps the window alive while the handlers below send messages that may destroy it.
    WindowRef keep = windowRef(hwnd);
    Window* w = keep.get();
    if (!w)
        return 0;
    LRESULT result = 0;
    if (fontMessage(hwnd, msg, wParam, lParam, &result))
        return result;
    TipData& t = *tipData(hwnd);
    auto* info = reinterpret_cast<TOOLINFOA*>(lParam);
    switch (msg) {
    case WM_NCCREATE:
        // A tip is always a bordered pop-up, whatever style it was made with.
        w->style = (w->style & ~(WS_CHILD | WS_CAPTION | WS_THICKFRAME)) | WS_POPUP | WS_BORDER;
        w->exStyle |= WS_EX_TOOLWINDOW;
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    case WM_PAINT:
        paintTip(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case TTM_ACTIVATE:
        t.active = wParam != 0;
        if (!t.active)
            ShowWindow(hwnd, SW_HIDE);
        return 0;
    case TTM_ADDTOOLA: {
        if (!info)
            return FALSE;
        Tool tool;
        tool.flags = info->uFlags;
        tool.hwnd = info->hwnd;
        tool.id = info->uId;
        tool.rect = info->rect;
        tool.lParam = info->lParam;
        setText(tool, info->lpszText);
        t.tools.push_back(tool);
        return TRUE;
    }
    case TTM_DELTOOLA: {
        int i = findTool(t, info);
        if (i >= 0) {
            t.tools.erase(t.tools.begin() + i);
            // Erasing moves the later tools down one place. With tool 3 tracked, deleting tool 1
            // makes the tracked index 2, and deleting tool 3 itself hides the tip.
            if (t.tracked == i) {
                t.tracked = -1;
                ShowWindow(hwnd, SW_HIDE);
            } else if (t.tracked > i) {
                --t.tracked;
            }
        }
        return 0;
    }
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(t.tools.size());
    case TTM_NEWTOOLRECTA: {
        int i = findTool(t, info);
        if (i >= 0)
            t.tools[static_cast<size_t>(i)].rect = info->rect;
        return 0;
    }
    case TTM_UPDATETIPTEXTA:
    case TTM_SETTOOLINFOA: {
        int i = findTool(t, info);
        if (i < 0)
            return 0;
        Tool& tool = t.tools[static_cast<size_t>(i)];
        setText(tool, info->lpszText);
        if (msg == TTM_SETTOOLINFOA) {
            tool.flags = info->uFlags;
            tool.rect = info->rect;
            tool.lParam = info->lParam;
        }
        // The copy on show is stale once its tool changes, so the text is fetched again and the
        // window measured anew.
        if (t.tracked == i) {
            t.shownText = toolText(hwnd, tool);
            place(hwnd);
        }
        return 0;
    }
    case TTM_GETTOOLINFOA: {
        int i = findTool(t, info);
        if (i < 0)
            return FALSE;
        const Tool& tool = t.tools[static_cast<size_t>(i)];
        info->uFlags = tool.flags;
        info->rect = tool.rect;
        info->lParam = tool.lParam;
        return TRUE;
    }
    case TTM_GETTEXTA: {
        int i = findTool(t, info);
        if (i < 0 || !info->lpszText)
            return 0;
        std::string text = toolText(hwnd, t.tools[static_cast<size_t>(i)]);
        // wParam counts the closing zero: a size of 5 copies at most 4 characters and ends the
        // text at index 4.
        size_t n = wParam ? std::min<size_t>(wParam - 1, text.size()) : text.size();
        text.copy(info->lpszText, n);
        info->lpszText[n] = 0;
        return static_cast<LRESULT>(n);
    }
    case TTM_TRACKPOSITION:
        // The macros keep the sign of each 16-bit half, which points left of or above the main
        // monitor need.
        t.trackAt = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (t.tracked >= 0)
            place(hwnd);
        return 0;
    case TTM_TRACKACTIVATE: {
        int i = findTool(t, info);
        // An unknown tool or a deactivated tip is handled like a request to stop tracking.
        if (!wParam || i < 0 || !t.active) {
            t.tracked = -1;
            ShowWindow(hwnd, SW_HIDE);
            return 0;
        }
        t.tracked = i;
        t.shownText = toolText(hwnd, t.tools[static_cast<size_t>(i)]);
        place(hwnd);
        return 0;
    }
    case TTM_UPDATE:
        if (t.tracked >= 0) {
            t.shownText = toolText(hwnd, t.tools[static_cast<size_t>(t.tracked)]);
            place(hwnd);
        }
        return 0;
    case TTM_SETMAXTIPWIDTH: {
        int old = t.maxWidth;
        t.maxWidth = static_cast<int>(lParam);
        return old;
    }
    case TTM_GETMAXTIPWIDTH:
        return t.maxWidth;
    case WM_GETTEXT:
    // The tip's text is what it shows, not a window title, so both messages answer from shownText.
    case WM_GETTEXTLENGTH: {
        if (msg == WM_GETTEXTLENGTH)
            return static_cast<LRESULT>(t.shownText.size());
        if (!wParam || !lParam)
            return 0;
        size_t n = std::min<size_t>(wParam - 1, t.shownText.size());
        t.shownText.copy(reinterpret_cast<char*>(lParam), n);
        reinterpret_cast<char*>(lParam)[n] = 0;
        return static_cast<LRESULT>(n);
    }
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace vq::user
