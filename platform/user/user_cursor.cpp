// Cursors, icons and the caret.
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_bitmap.h"
#include "platform/user/user_internal.h"

#include <algorithm>

namespace vq::user {

namespace {

// Keeps every cursor and icon in one table keyed by handle, and the current cursor, show count and
// caret in the shared State. System pictures are drawn on first request and then shared; those
// from resources, callers or CopyIcon carry system id 0, which is what lets DestroyCursor remove
// them. DrawIcon reads the stored pixels back and paints them in two passes. The caret functions
// only maintain its record, and CreateCaret has to come before the others can succeed.
struct CursorObject
{
    bool icon = false;
    int systemId = 0; // IDC_/IDI_ number, 0 for one loaded from resources or made
    IconImage image;
};

// Being a function-local static, the map exists from its first use. Its nodes do not move when
// others are added, so a pointer from iconImage lasts until that entry is erased.
std::map<uintptr_t, CursorObject>& cursors()
{
    static std::map<uintptr_t, CursorObject> c;
    return c;
}

// The system's own pictures, drawn here: an arrow for cursors, a small window for the
// application icon, a sign in a disc for the others.
IconImage systemImage(int id, bool icon)
{
    IconImage im;
    im.width = im.height = 32;
    im.pixels.assign(32 * 32, 0);
    // Every pixel starts transparent; put makes opaque just the ones it colours, and ignores
    // points outside the 32 by 32 square.
    im.transparent.assign(32 * 32, 1);
    auto put = [&](int x, int y, uint32_t argb) {
        if (x >= 0 && y >= 0 && x < 32 && y < 32) {
            im.pixels[static_cast<size_t>(y * 32 + x)] = argb;
            im.transparent[static_cast<size_t>(y * 32 + x)] = 0;
        }
    };
    if (!icon) {
        // A triangle widening downwards: row 6 spans x 0 to 4, black at both ends and white
        // between. The id plays no part, so all system cursors share this picture and differ only
        // in handle and id.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x <= y / 2 + 1 && x < 10; ++x)
                put(x, y, (x == 0 || x == y / 2 + 1 || y == 15) ? 0xFF000000u : 0xFFFFFFFFu);
        return im;
    }
    // A black outline over rows 4 to 27 and columns 2 to 29, with a dark blue title strip in rows
    // 5 to 8 and white below.
    if (id == 32512 || id == 32517) {
        for (int y = 4; y < 28; ++y)
            for (int x = 2; x < 30; ++x)
                put(x, y,
                    (x == 2 || x == 29 || y == 4 || y == 27) ? 0xFF000000u
                    : y < 9                                  ? 0xFF000080u
                                                             : 0xFFFFFFFFu);
        return im;
    }
    uint32_t colour = id == 32513 ? 0xFFC00000u : id == 32515 ? 0xFFE0C000u : 0xFF0000C0u;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            int dx = x - 16, dy = y - 16;
            // The radius is 14 about (16,16): x 30 on the middle row is inside, since 14 * 14 is
            // 196, and x 31 is outside at 225.
            if (dx * dx + dy * dy <= 14 * 14)
                put(x, y, colour);
        }
    // A white bar four pixels wide, broken at rows 19 and 20 to leave a dot beneath: an
    // exclamation mark.
    for (int y = 8; y < 24; ++y)
        for (int x = 14; x < 18; ++x)
            if (y < 19 || y > 20)
                put(x, y, 0xFFFFFFFFu);
    return im;
}

HICON addObject(CursorObject o)
{
    HICON h = reinterpret_cast<HICON>(newHandleValue());
    cursors()[reinterpret_cast<uintptr_t>(h)] = std::move(o);
    return h;
}

HICON systemObject(int id, bool icon)
{
    // Cursors and icons need separate tables because their ids overlap: 32512 is valid in both.
    static std::map<int, HICON> made[2];
    auto& table = made[icon ? 1 : 0];
    auto it = table.find(id);
    // A repeated request gets the same handle. The cached handle stays good because DestroyCursor
    // leaves entries with a system id in place.
    if (it != table.end())
        return it->second;
    CursorObject o;
    o.icon = icon;
    o.systemId = id;
    o.image = systemImage(id, icon);
    HICON h = addObject(std::move(o));
    table[id] = h;
    return h;
}

bool knownSystemCursor(int id)
{
    return (id >= 32512 && id <= 32516) || (id >= 32640 && id <= 32651);
}

bool knownSystemIcon(int id)
{
    return id >= 32512 && id <= 32517;
}

} // namespace

HCURSOR systemCursor(int id)
{
    return knownSystemCursor(id) ? systemObject(id, false) : nullptr;
}

bool isCursorOrIcon(HICON h)
{
    return cursors().count(reinterpret_cast<uintptr_t>(h)) != 0;
}

// Gives -1 for an unknown handle, 0 for an object that was loaded or made, and the id for a system
// one.
int systemIdOf(HICON h)
{
    auto it = cursors().find(reinterpret_cast<uintptr_t>(h));
    return it == cursors().end() ? -1 : it->second.systemId;
}

HICON makeCursorObject(bool icon, IconImage image)
{
    CursorObject o;
    o.icon = icon;
    o.image = std::move(image);
    return addObject(std::move(o));
}

// The pointer refers into the table and dangles once the handle is destroyed, so it should not be
// kept across calls that may do that.
const IconImage* iconImage(HICON h)
{
    auto it = cursors().find(reinterpret_cast<uintptr_t>(h));
    return it == cursors().end() ? nullptr : &it->second.image;
}

} // namespace vq::user

using namespace vq::user;

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    if (!name)
        return nullptr;
    // Without an instance only numeric names are understood; a string name gives null.
    if (!instance)
        return IS_INTRESOURCE(name) ? systemCursor(static_cast<int>(reinterpret_cast<uintptr_t>(name)))
                                    : nullptr;
    return loadResourceIcon(instance, name, false);
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name)
{
    if (!name)
        return nullptr;
    if (!instance) {
        // A string name becomes 0, which knownSystemIcon rejects.
        int id = IS_INTRESOURCE(name) ? static_cast<int>(reinterpret_cast<uintptr_t>(name)) : 0;
        return knownSystemIcon(id) ? systemObject(id, true) : nullptr;
    }
    return loadResourceIcon(instance, name, true);
}

HCURSOR SetCursor(HCURSOR cursor)
{
    State& s = state();
    // An unknown handle leaves the current cursor as it was and returns it. Null is accepted and
    // becomes the current cursor.
    if (cursor && !isCursorOrIcon(cursor))
        return s.currentCursor;
    HCURSOR old = s.currentCursor;
    s.currentCursor = cursor;
    return old;
}

HCURSOR GetCursor()
{
    return state().currentCursor;
}

int ShowCursor(BOOL show)
{
    State& s = state();
    // The count has no limits, so two hides need two shows to cancel them.
    s.cursorCount += show ? 1 : -1;
    return s.cursorCount;
}

BOOL DestroyCursor(HCURSOR cursor)
{
    auto it = cursors().find(reinterpret_cast<uintptr_t>(cursor));
    if (it == cursors().end())
        return FALSE;
    // Shared system cursors and icons stay.
    if (it->second.systemId)
        return TRUE;
    // Clears the current cursor first, so the state does not hold a handle whose entry is gone.
    if (state().currentCursor == cursor)
        state().currentCursor = nullptr;
    cursors().erase(it);
    return TRUE;
}

BOOL DestroyIcon(HICON icon)
{
    return DestroyCursor(icon);
}

HICON CopyIcon(HICON icon)
{
    auto it = cursors().find(reinterpret_cast<uintptr_t>(icon));
    if (it == cursors().end())
        return nullptr;
    CursorObject copy = it->second;
    // With the id cleared, even a copy of a system icon can be destroyed, and the shared original
    // is untouched.
    copy.systemId = 0;
    return addObject(std::move(copy));
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon)
{
    const IconImage* im = iconImage(icon);
    if (!im || im->width <= 0 || im->height <= 0)
        return FALSE;
    int w = im->width, h = im->height;
    // Drawn the classic way: the mask clears the opaque part, the colours fill it in.
    struct
    {
        // A one-bit image needs two palette entries, one more than BITMAPINFO has room for.
        BITMAPINFOHEADER header;
        RGBQUAD colours[2];
    } maskInfo{};
    // The negative height marks the rows as top-down, matching the order of the stored pixels.
    maskInfo.header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, 1, BI_RGB, 0, 0, 0, 2, 0};
    maskInfo.colours[0] = RGBQUAD{0, 0, 0, 0};
    maskInfo.colours[1] = RGBQUAD{255, 255, 255, 0};
    // Rows of a DIB are padded to four bytes: width 32 takes 4 bytes and width 33 takes 8.
    int stride = ((w + 31) / 32) * 4;
    std::vector<BYTE> mask(static_cast<size_t>(stride) * h, 0);
    std::vector<uint32_t> colour(static_cast<size_t>(w) * h, 0);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col) {
            size_t i = static_cast<size_t>(row * w + col);
            // The leftmost pixel is the highest bit: column 10 sets 0x20 in byte 1. Transparent
            // pixels are white in the mask and stay 0 in the colours, so neither pass changes the
            // destination there.
            if (im->transparent[i])
                mask[static_cast<size_t>(row * stride + col / 8)] |= static_cast<BYTE>(0x80 >> (col % 8));
            else
                colour[i] = im->pixels[i] & 0x00FFFFFFu;
        }
    BITMAPINFO colourInfo{};
    colourInfo.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    // The AND pass must come first: it blackens the opaque pixels, so the XOR that follows yields
    // exactly the icon's colours.
    if (!StretchDIBits(dc, x, y, w, h, 0, 0, w, h, mask.data(), reinterpret_cast<BITMAPINFO*>(&maskInfo),
                       DIB_RGB_COLORS, SRCAND))
        return FALSE;
    return StretchDIBits(dc, x, y, w, h, 0, 0, w, h, colour.data(), &colourInfo, DIB_RGB_COLORS, SRCINVERT)
               ? TRUE
               : FALSE;
}

// ---- Caret --------------------------------------------------------------------------

BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height)
{
    if (!window(hwnd))
        return FALSE;
    State& s = state();
    // Replaces any earlier caret, whichever window had it. The bitmap handle is only recorded, and
    // DestroyCaret drops it without deleting it.
    s.caret = Caret{};
    s.caret.hwnd = hwnd;
    s.caret.bitmap = bitmap;
    s.caret.width = width ? width : GetSystemMetrics(SM_CXBORDER);
    s.caret.height = height ? height : GetSystemMetrics(SM_CYBORDER);
    // A new caret starts hidden, and one ShowCaret brings the count to 0.
    s.caret.hideCount = 1;
    return TRUE;
}

BOOL DestroyCaret()
{
    State& s = state();
    if (!s.caret.hwnd)
        return FALSE;
    s.caret = Caret{};
    return TRUE;
}

BOOL ShowCaret(HWND hwnd)
{
    State& s = state();
    // A null window means whichever window owns the caret; any other window is refused.
    if (!s.caret.hwnd || (hwnd && hwnd != s.caret.hwnd))
        return FALSE;
    // Extra shows are not saved up, but hides are: after two HideCaret calls it takes two
    // ShowCaret calls to get back to 0.
    if (s.caret.hideCount > 0)
        --s.caret.hideCount;
    return TRUE;
}

BOOL HideCaret(HWND hwnd)
{
    State& s = state();
    if (!s.caret.hwnd || (hwnd && hwnd != s.caret.hwnd))
        return FALSE;
    ++s.caret.hideCount;
    return TRUE;
}

BOOL SetCaretPos(int x, int y)
{
    State& s = state();
    if (!s.caret.hwnd)
        return FALSE;
    s.caret.pos = POINT{x, y};
    return TRUE;
}

BOOL GetCaretPos(LPPOINT pt)
{
    State& s = state();
    if (!pt || !s.caret.hwnd)
        return FALSE;
    *pt = s.caret.pos;
    return TRUE;
}

UINT GetCaretBlinkTime()
{
    return state().caretBlinkTime;
}

BOOL SetCaretBlinkTime(UINT ms)
{
    state().caretBlinkTime = ms;
    return TRUE;
}
