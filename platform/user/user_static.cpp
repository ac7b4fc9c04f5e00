// The system class "STATIC": a child window that shows its text, aligned as its style
// asks, in the colours its parent gives it.
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_text.h"
#include "platform/user/user_internal.h"

#include <string>

namespace vq::user {

namespace {

UINT textFormat(LONG style)
{
    // "&" underlines the next letter (the mnemonic) unless the label says otherwise.
    UINT format =
        DT_WORDBREAK | DT_EXPANDTABS | ((static_cast<DWORD>(style) & SS_NOPREFIX) ? DT_NOPREFIX : 0);
    switch (static_cast<DWORD>(style) & SS_TYPEMASK) {
    case SS_CENTER:
        return format | DT_CENTER;
    case SS_RIGHT:
        return format | DT_RIGHT;
    default:
        return format | DT_LEFT;
    }
}

void paintLabel(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc)
        return;
    // The parent chooses the colours; a parent that leaves the message to the default
    // procedure gets the system's dialog colours.
    HBRUSH brush = controlBrush(hwnd, dc, WM_CTLCOLORSTATIC);
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, brush);
    int length = GetWindowTextLengthA(hwnd);
    if (length > 0) {
        std::string text(static_cast<size_t>(length) + 1, '\0');
        int got = GetWindowTextA(hwnd, text.data(), length + 1);
        if (!IsWindowEnabled(hwnd))
            SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        int oldMode = SetBkMode(dc, TRANSPARENT);
        HGDIOBJ oldFont = SelectObject(dc, controlFont(hwnd));
        DrawTextA(dc, text.c_str(), got, &r, textFormat(GetWindowLongA(hwnd, GWL_STYLE)));
        SelectObject(dc, oldFont);
        SetBkMode(dc, oldMode);
    }
    EndPaint(hwnd, &ps);
}

} // namespace

LRESULT staticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    if (fontMessage(hwnd, msg, wParam, lParam, &result))
        return result;
    switch (msg) {
    case WM_PAINT:
        paintLabel(hwnd);
        return 0;
    case WM_ERASEBKGND:
        return 1; // the paint fills the whole label
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_SETTEXT: {
        LRESULT done = DefWindowProcA(hwnd, msg, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return done;
    }
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

} // namespace vq::user
