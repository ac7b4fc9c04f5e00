// Cursors, icons and the caret.
#include "platform/win32/user_internal.h"

#include <algorithm>

namespace vq::user {

namespace {

// What is remembered of one cursor or icon: its kind, origin, size and hot spot, but no pixels.
struct CursorObject {
    bool icon = false;
    int systemId = 0; // IDC_/IDI_ number, 0 for one loaded from resources
    int width = 32;
    int height = 32;
    POINT hotspot{};
};

// The one table of live handles, for cursors and icons alike. A handle is valid exactly as long as
// it has an entry here.
std::map<uintptr_t, CursorObject>& cursors()
{
    static std::map<uintptr_t, CursorObject> c;
    return c;
}

// Makes a system object on first request and answers the same handle from then on. Cursors and
// icons have separate tables because their numbers overlap: 32512 is valid for both. The cached
// handles stay good because DestroyCursor never removes an object with a systemId.
HICON systemObject(int id, bool icon)
{
    static std::map<int, HICON> made[2];
    auto& table = made[icon ? 1 : 0];
    auto it = table.find(id);
    if (it != table.end())
        return it->second;
    HICON h = reinterpret_cast<HICON>(newHandleValue());
    CursorObject o;
    o.icon = icon;
    o.systemId = id;
    cursors()[reinterpret_cast<uintptr_t>(h)] = o;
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

// Answers -1 for an unknown handle and 0 for an object from resources or a copy, so test for both
// before using the result as a system number.
int systemIdOf(HICON h)
{
    auto it = cursors().find(reinterpret_cast<uintptr_t>(h));
    return it == cursors().end() ? -1 : it->second.systemId;
}

} // namespace vq::user

using namespace vq::user;

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name)
{
    if (!name)
        return nullptr;
    // Without an instance the name must be a number carried in the pointer; a string name gives
    // null.
    if (!instance)
        return IS_INTRESOURCE(name) ? systemCursor(static_cast<int>(reinterpret_cast<uintptr_t>(name))) : nullptr;
    return loadResourceIcon(instance, name, false);
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name)
{
    if (!name)
        return nullptr;
    if (!instance) {
        // A string name becomes 0, which is outside the known icon range and so ends in null.
        int id = IS_INTRESOURCE(name) ? static_cast<int>(reinterpret_cast<uintptr_t>(name)) : 0;
        return knownSystemIcon(id) ? systemObject(id, true) : nullptr;
    }
    return loadResourceIcon(instance, name, true);
}

HCURSOR SetCursor(HCURSOR cursor)
{
    State& s = state();
    // An unknown handle changes nothing and answers the cursor still in use. Null passes this test
    // and is stored as no cursor.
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

// Answers the count after the change. It has no lower or upper limit here, so each hide needs its
// own show to balance it.
int ShowCursor(BOOL show)
{
    State& s = state();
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
    // Cleared before the entry goes, or GetCursor would go on answering a handle that is no longer
    // in the table.
    if (state().currentCursor == cursor)
        state().currentCursor = nullptr;
    cursors().erase(it);
    return TRUE;
}

// Works for icons because both kinds share one table and HCURSOR is the same type as HICON.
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
    // Marks the copy as not shared. With the system number kept, DestroyCursor would answer TRUE
    // but leave the copy in the table.
    copy.systemId = 0;
    HICON h = reinterpret_cast<HICON>(newHandleValue());
    cursors()[reinterpret_cast<uintptr_t>(h)] = copy;
    return h;
}

// ---- Caret --------------------------------------------------------------------------

BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height)
{
    if (!window(hwnd))
        return FALSE;
    State& s = state();
    // There is one caret in the shared state, so creating one discards the previous caret,
    // whichever window had it.
    s.caret = Caret{};
    s.caret.hwnd = hwnd;
    s.caret.bitmap = bitmap;
    s.caret.width = width ? width : GetSystemMetrics(SM_CXBORDER);
    s.caret.height = height ? height : GetSystemMetrics(SM_CYBORDER);
    // A new caret starts hidden; one ShowCaret brings the count to 0.
    s.caret.hideCount = 1;
    return TRUE;
}

BOOL DestroyCaret()
{
    State& s = state();
    if (!s.caret.hwnd)
        return FALSE;
    // A null hwnd in the fresh Caret is what the other caret functions read as no caret.
    s.caret = Caret{};
    return TRUE;
}

BOOL ShowCaret(HWND hwnd)
{
    State& s = state();
    // A null hwnd stands for whichever window owns the caret; any other window is refused.
    if (!s.caret.hwnd || (hwnd && hwnd != s.caret.hwnd))
        return FALSE;
    // The count stops at 0, so surplus calls are not saved up. After two HideCaret calls it takes
    // two ShowCaret calls to reach 0 again.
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

namespace vq::user {
// Registers an object with systemId left at 0, so DestroyCursor can remove it.
HICON makeCursorObject(bool icon, int width, int height, POINT hotspot)
{
    HICON h = reinterpret_cast<HICON>(newHandleValue());
    CursorObject o;
    o.icon = icon;
    o.width = width;
    o.height = height;
    o.hotspot = hotspot;
    cursors()[reinterpret_cast<uintptr_t>(h)] = o;
    return h;
}
} // namespace vq::user
