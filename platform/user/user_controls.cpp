// What the standard controls share: the edges and focus frame they draw, the colours
// their parent gives them, the font they are given, and the notifications they send.
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_text.h"
#include "platform/user/controls.h"
#include "platform/user/user_internal.h"

#include <cctype>

namespace vq::user {

namespace {

// Draws the edges and focus frame that controls use, and handles the colour, font, notification
// and mnemonic work they share. DrawEdge works inwards through up to two nested rings, each built
// from filled strips one pixel wide. The control helpers keep no state of their own: the font
// lives in the Window record, and colours come from the parent or, failing that, from
// DefWindowProcA.
void line(HDC dc, int left, int top, int right, int bottom, int colour)
{
    RECT r{left, top, right, bottom};
    if (!IsRectEmpty(&r))
        FillRect(dc, &r, GetSysColorBrush(colour));
}

// One ring of an edge: the top and left sides in one colour, the bottom and right in
// the other.
void ring(HDC dc, RECT& r, int topLeft, int bottomRight, UINT sides)
{
    if (sides & BF_TOP)
        line(dc, r.left, r.top, r.right, r.top + 1, topLeft);
    if (sides & BF_LEFT)
        line(dc, r.left, r.top, r.left + 1, r.bottom, topLeft);
    // Drawn after the top and left, so the top-right and bottom-left corner pixels end up in the
    // second colour.
    if (sides & BF_BOTTOM)
        line(dc, r.left, r.bottom - 1, r.right, r.bottom, bottomRight);
    if (sides & BF_RIGHT)
        line(dc, r.right - 1, r.top, r.right, r.bottom, bottomRight);
    // Only the sides asked for move inwards, so the next ring nests inside this one: with all
    // four, 0,0,20,20 becomes 1,1,19,19.
    if (sides & BF_LEFT)
        ++r.left;
    if (sides & BF_TOP)
        ++r.top;
    if (sides & BF_RIGHT)
        --r.right;
    if (sides & BF_BOTTOM)
        --r.bottom;
}

} // namespace

HBRUSH controlBrush(HWND hwnd, HDC dc, UINT ctlColorMessage)
{
    HWND parent = GetParent(hwnd);
    HBRUSH brush = nullptr;
    if (parent)
        brush = reinterpret_cast<HBRUSH>(SendMessageA(parent, ctlColorMessage, reinterpret_cast<WPARAM>(dc),
                                                      reinterpret_cast<LPARAM>(hwnd)));
    // No parent, or a parent that answers null, falls back to the default colours. The handler
    // also sets the text and background colours in dc, so call this before drawing text.
    if (!brush)
        brush = reinterpret_cast<HBRUSH>(DefWindowProcA(hwnd, ctlColorMessage, reinterpret_cast<WPARAM>(dc),
                                                        reinterpret_cast<LPARAM>(hwnd)));
    return brush;
}

void notifyParent(HWND hwnd, int code)
{
    HWND parent = GetParent(hwnd);
    if (!parent)
        return;
    // The id goes in the low word and the code in the high word: id 5 with code 1 gives
    // 0x00010005. The send is synchronous, so the parent's handler may have destroyed the control
    // by the time this returns.
    SendMessageA(parent, WM_COMMAND,
                 MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(hwnd)), static_cast<WORD>(code)),
                 reinterpret_cast<LPARAM>(hwnd));
}

HFONT controlFont(HWND hwnd)
{
    Window* w = window(hwnd);
    return w && w->font ? w->font : systemFont(false);
}

bool fontMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    Window* w = window(hwnd);
    if (!w)
        return false;
    if (msg == WM_SETFONT) {
        // Only the handle is stored and the previous font is not deleted. A null handle makes
        // controlFont fall back to the system font, while WM_GETFONT then reports null.
        w->font = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam))
            InvalidateRect(hwnd, nullptr, TRUE);
        *result = 0;
        return true;
    }
    if (msg == WM_GETFONT) {
        *result = reinterpret_cast<LRESULT>(w->font);
        return true;
    }
    return false;
}

bool hasMnemonic(const std::string& text, char key)
{
    // Stopping one short of the end means a trailing '&' marks nothing.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        // A doubled '&' is a literal one, so both are skipped: in "A&&B &Cut" the mnemonic is C.
        // The first single '&' decides the result.
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        return std::tolower(static_cast<unsigned char>(text[i + 1])) ==
               std::tolower(static_cast<unsigned char>(key));
    }
    return false;
}

} // namespace vq::user

using namespace vq::user;

BOOL DrawEdge(HDC dc, LPRECT rect, UINT edge, UINT flags)
{
    if (!dc || !rect)
        return FALSE;
    RECT r = *rect;
    UINT sides = flags & BF_RECT;
    // The outer ring must come first, because it shrinks r for the inner one. If both the raised
    // and sunken bits are set, raised wins.
    if (edge & BDR_RAISEDOUTER)
        ring(dc, r, COLOR_3DLIGHT, COLOR_3DDKSHADOW, sides);
    else if (edge & BDR_SUNKENOUTER)
        ring(dc, r, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT, sides);
    if (edge & BDR_RAISEDINNER)
        ring(dc, r, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, sides);
    else if (edge & BDR_SUNKENINNER)
        ring(dc, r, COLOR_3DDKSHADOW, COLOR_3DLIGHT, sides);
    if ((flags & BF_MIDDLE) && !IsRectEmpty(&r))
        FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    // All the work is done on a copy, so the caller's rectangle changes only here, to the area
    // left inside the rings.
    if (flags & BF_ADJUST)
        *rect = r;
    return TRUE;
}

BOOL DrawFocusRect(HDC dc, const RECT* rect)
{
    if (!dc || !rect || IsRectEmpty(rect))
        return FALSE;
    // Every other pixel of the outline, so that a second call restores it.
    auto dot = [dc](int x, int y) {
        RECT p{x, y, x + 1, y + 1};
        InvertRect(dc, &p);
    };
    for (int x = rect->left; x < rect->right; x += 2) {
        dot(x, rect->top);
        // In a frame one pixel high the two rows coincide, and inverting a dot twice would erase
        // it.
        if (rect->bottom - 1 > rect->top)
            dot(x, rect->bottom - 1);
    }
    // The sides start two rows down and stop before the bottom row, so no corner is inverted
    // twice.
    for (int y = rect->top + 2; y < rect->bottom - 1; y += 2) {
        dot(rect->left, y);
        if (rect->right - 1 > rect->left)
            dot(rect->right - 1, y);
    }
    return TRUE;
}
