// Menus, menu bars, system menus, pop-up menus and accelerator tables.
#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_text.h"
#include "platform/kernel/cp1252.h"
#include "platform/kernel/resforms.h"
#include "platform/user/menu.h"
#include "platform/user/user_internal.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <functional>

namespace vq::user {

namespace {

// For a pop-up item sub holds the menu and id stays 0; for the others it is the reverse. The
// bitmaps are plain handles that are not deleted along with the item.
struct MenuItem
{
    UINT flags = 0;
    UINT_PTR id = 0;
    std::string text;
    HMENU sub = nullptr;
    HBITMAP unchecked = nullptr;
    HBITMAP checked = nullptr;
};

struct Menu
{
    // Set at creation and corrected by use: makeItem turns it on for a menu hung under an item,
    // SetMenu turns it off for one used as a bar.
    bool popup = false;
    std::vector<MenuItem> items;
};

struct AccelTable
{
    std::vector<ACCEL> entries;
};

// Owns the menus. A handle is only a key into this map, so a handle that has been destroyed is
// simply not found instead of leading to freed memory.
std::map<uintptr_t, std::unique_ptr<Menu>>& menus()
{
    static std::map<uintptr_t, std::unique_ptr<Menu>> m;
    return m;
}

std::map<uintptr_t, std::unique_ptr<AccelTable>>& accels()
{
    static std::map<uintptr_t, std::unique_ptr<AccelTable>> a;
    return a;
}

// The pointer is good until the menu is destroyed. It must not be kept across messages to the
// program, which may do just that.
Menu* menuOf(HMENU h)
{
    auto it = menus().find(reinterpret_cast<uintptr_t>(h));
    return it == menus().end() ? nullptr : it->second.get();
}

HMENU newMenu(bool popup)
{
    auto m = std::make_unique<Menu>();
    m->popup = popup;
    HMENU h = reinterpret_cast<HMENU>(newHandleValue());
    menus()[reinterpret_cast<uintptr_t>(h)] = std::move(m);
    return h;
}

// The item a position or command names; by command the pop-ups are searched too.
MenuItem* findItem(HMENU h, UINT item, UINT flags, Menu** owner = nullptr, size_t* index = nullptr,
                   int depth = 0)
{
    Menu* m = menuOf(h);
    // The depth limit ends the search in menus that contain each other.
    if (!m || depth > 32)
        return nullptr;
    // A position counts in this menu alone and may name a separator or a pop-up, unlike a command.
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size())
            return nullptr;
        if (owner)
            *owner = m;
        if (index)
            *index = item;
        return &m->items[item];
    }
    // The items of this level are compared before any pop-up is entered, so a command here wins
    // over the same id deeper down. A system command widened from 0xF060 to 0xFFFFF060 still
    // matches by its low word. The result points into the items vector and is void after the next
    // insertion or removal there.
    for (size_t i = 0; i < m->items.size(); ++i) {
        MenuItem& it = m->items[i];
        // Command ids are 16-bit: a system command given as a negative 16-bit number finds
        // its item.
        if (!(it.flags & MF_POPUP) && !(it.flags & MF_SEPARATOR) && LOWORD(it.id) == LOWORD(item)) {
            if (owner)
                *owner = m;
            if (index)
                *index = i;
            return &it;
        }
    }
    for (MenuItem& it : m->items)
        if (it.flags & MF_POPUP)
            if (MenuItem* found = findItem(it.sub, item, flags, owner, index, depth + 1))
                return found;
    return nullptr;
}

// Flags that only say how to find an item, such as MF_BYPOSITION, are dropped here and do not
// become part of its state.
const UINT kKeptFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_SEPARATOR | MF_BITMAP |
                        MF_OWNERDRAW | MF_MENUBARBREAK | MF_MENUBREAK | MF_DEFAULT | MF_HILITE |
                        MF_RIGHTJUSTIFY | MF_USECHECKBITMAPS;

// Builds an item without touching any menu and writes to out only on success, so callers can give
// up with the old menu unchanged.
bool makeItem(UINT flags, UINT_PTR idOrMenu, LPCSTR text, MenuItem* out)
{
    MenuItem it;
    it.flags = flags & kKeptFlags;
    if (flags & MF_POPUP) {
        // A pop-up item needs a living menu behind its handle. From then on, destroying the tree
        // above it destroys that menu as well.
        if (!menuOf(reinterpret_cast<HMENU>(idOrMenu)))
            return false;
        it.sub = reinterpret_cast<HMENU>(idOrMenu);
        menuOf(it.sub)->popup = true;
    } else {
        it.id = idOrMenu;
    }
    if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text)
        it.text = text;
    if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && !text && !(flags & MF_POPUP))
        it.flags |= MF_SEPARATOR; // a string item without text shows as a separator
    *out = it;
    return true;
}

// A position of 0xFFFFFFFF appends, and one past the end does the same. By command, the new item
// goes in front of the one found, in whichever menu holds it, so the insertion may end up in a
// pop-up below h.
bool insertItem(HMENU h, UINT position, UINT flags, UINT_PTR idOrMenu, LPCSTR text)
{
    Menu* m = menuOf(h);
    if (!m)
        return false;
    MenuItem it;
    if (!makeItem(flags, idOrMenu, text, &it))
        return false;
    Menu* owner = m;
    size_t index = m->items.size();
    if (position != 0xFFFFFFFFu) {
        if (flags & MF_BYPOSITION) {
            index = std::min<size_t>(position, m->items.size());
        } else if (!findItem(h, position, MF_BYCOMMAND, &owner, &index)) {
            return false;
        }
    }
    owner->items.insert(owner->items.begin() + static_cast<long>(index), it);
    return true;
}

// Takes the menu out of the map before going into its pop-ups. A menu that contains itself is then
// no longer found the second time, and the recursion ends.
void destroyMenuTree(HMENU h, int depth = 0)
{
    auto it = menus().find(reinterpret_cast<uintptr_t>(h));
    if (it == menus().end() || depth > 32)
        return;
    std::unique_ptr<Menu> m = std::move(it->second);
    menus().erase(it);
    for (MenuItem& i : m->items)
        if (i.flags & MF_POPUP)
            destroyMenuTree(i.sub, depth + 1);
}

// Where the system menu copies of windows live.
std::string menuText(const MenuItem& it)
{
    return it.text;
}

// Which entries exist depends on the window's styles; whether they are greyed is left to
// syncSystemMenu, which GetSystemMenu calls straight afterwards.
HMENU makeSystemMenu(Window* w)
{
    HMENU m = newMenu(true);
    bool boxes = (w->style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0;
    if (boxes)
        AppendMenuA(m, MF_STRING | MF_GRAYED, SC_RESTORE, "&Restauration");
    AppendMenuA(m, MF_STRING, SC_MOVE, "&D\xe9placement");
    if (w->style & WS_THICKFRAME)
        AppendMenuA(m, MF_STRING, SC_SIZE, "&Taille");
    // The text is split in two because a hex escape takes in every hex digit that follows, and the
    // d after \xe9 would become part of it.
    if (w->style & WS_MINIMIZEBOX)
        AppendMenuA(m, MF_STRING, SC_MINIMIZE,
                    "R\xe9"
                    "d&uction");
    if (w->style & WS_MAXIMIZEBOX)
        AppendMenuA(m, MF_STRING, SC_MAXIMIZE, "&Agrandissement");
    AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
    // The shortcut shown must be the one that works: TranslateMDISysAccel closes and switches
    // documents with Ctrl, whereas Alt+F4 belongs to top-level windows.
    bool mdiChild = mdiClientOf(w) != nullptr;
    AppendMenuA(m, MF_STRING, SC_CLOSE, mdiChild ? "&Fermeture\tCtrl+F4" : "&Fermeture\tAlt+F4");
    if (mdiChild) {
        AppendMenuA(m, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(m, MF_STRING, SC_NEXTWINDOW, "Suivan&t\tCtrl+F6");
    }
    return m;
}

// The path of pop-ups from `menu` down to the item with that command.
bool pathTo(HMENU menu, UINT cmd, std::vector<std::pair<HMENU, int>>& path, int depth = 0)
{
    // Each step records a pop-up and its position in the menu above it. For a command in the
    // fourth item of the first title, the path is that title's menu with 0, then the inner menu
    // with 3. The starting menu itself is not recorded, so an item directly in it gives true with
    // an empty path.
    Menu* m = menuOf(menu);
    if (!m || depth > 32)
        return false;
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem& it = m->items[i];
        if (!(it.flags & (MF_POPUP | MF_SEPARATOR)) && static_cast<UINT>(it.id) == cmd)
            return true;
        if (it.flags & MF_POPUP) {
            path.emplace_back(it.sub, static_cast<int>(i));
            if (pathTo(it.sub, cmd, path, depth + 1))
                return true;
            // Takes back a branch that did not hold the command, so that the path on return names
            // only menus that lead to it.
            path.pop_back();
        }
    }
    return false;
}

} // namespace

// Overwrites the enabled state of these five commands from the window's present state. A command
// the menu lacks, because its style is missing, is passed over.
void syncSystemMenu(Window* w)
{
    if (!w || !w->systemMenu || !isMenu(w->systemMenu))
        return;
    const bool minimized = w->minimized(), maximized = w->maximized();
    const auto allow = [&](UINT command, bool on) {
        EnableMenuItem(w->systemMenu, command, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
    };
    allow(SC_RESTORE, minimized || maximized);
    allow(SC_MOVE, !maximized);
    allow(SC_SIZE, !minimized && !maximized);
    allow(SC_MINIMIZE, !minimized);
    allow(SC_MAXIMIZE, !maximized);
}

// Returns the lower-case letter after the first single ampersand, or 0 if there is none. A doubled
// ampersand is a literal one: "R&&D &x" gives x. An ampersand at the very end has no letter after
// it and is ignored.
char menuMnemonic(const std::string& text)
{
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == '&') {
            if (text[i + 1] == '&') {
                ++i;
                continue;
            }
            return static_cast<char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
        }
    return 0;
}

// Tries three ways in turn: the title that opens this menu, the title under the pointer, the first
// title with a pop-up. runMenuLoop passes the bar itself as the menu when it does not know which
// title was open, which leads on to the second way. Gives -1 when no title has a pop-up.
int menuBarTitle(HWND owner, HMENU bar, HMENU menu)
{
    int n = GetMenuItemCount(bar);
    for (int i = 0; i < n; ++i)
        if (GetSubMenu(bar, i) == menu)
            return i;
    POINT cursor{};
    GetCursorPos(&cursor);
    for (int i = 0; i < n; ++i) {
        RECT r{};
        if (GetSubMenu(bar, i) && GetMenuItemRect(owner, bar, static_cast<UINT>(i), &r) &&
            PtInRect(&r, cursor))
            return i;
    }
    for (int i = 0; i < n; ++i)
        if (GetSubMenu(bar, i))
            return i;
    return -1;
}

bool isMenu(HMENU menu)
{
    return menuOf(menu) != nullptr;
}

// One line high for every window, even where the titles do not all fit.
int menuBarHeight(const Window*)
{
    return GetSystemMetrics(SM_CYMENU);
}

namespace {

// Where each title of a bar lies, in the bar's coordinates; separators get an empty rectangle.
std::vector<RECT> barItemRects(Menu* m, HDC dc, const RECT& bar)
{
    std::vector<RECT> rects(m->items.size(), RECT{});
    // Text starts 6 inside its cell and the cells touch. On a bar starting at 0, a label 30 wide
    // gets the cell 0 to 44, the next text starts at 50 and its cell at 44. Titles past the right
    // edge keep an empty rectangle and so are neither drawn nor hit. The menu font must already be
    // selected into dc, or the widths will not match the drawing.
    int x = bar.left + 6;
    for (size_t i = 0; i < m->items.size() && x < bar.right; ++i) {
        const MenuItem& it = m->items[i];
        if (it.flags & MF_SEPARATOR)
            continue;
        // What follows a tab is shortcut text, which has no place on a bar.
        std::string label = it.text.substr(0, it.text.find('\t'));
        RECT size{x, bar.top, bar.right, bar.bottom};
        DrawTextA(dc, label.c_str(), -1, &size, DT_SINGLELINE | DT_CALCRECT);
        int width = size.right - size.left;
        rects[i] = RECT{x - 6, bar.top, std::min<LONG>(x + width + 8, bar.right), bar.bottom};
        x += width + 14;
    }
    return rects;
}

} // namespace

void drawMenuBar(Window* w, HDC dc, const RECT& bar)
{
    Menu* m = menuOf(w->menu);
    if (!m)
        return;
    // Selected before measuring, and the old font is put back at the end because the device
    // context belongs to the caller.
    HGDIOBJ oldFont = SelectObject(dc, systemFont(false));
    SetBkMode(dc, TRANSPARENT);
    std::vector<RECT> rects = barItemRects(m, dc, bar);
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem& it = m->items[i];
        if (IsRectEmpty(&rects[i]))
            continue;
        std::string label = it.text.substr(0, it.text.find('\t'));
        RECT r{rects[i].left + 6, bar.top, bar.right, bar.bottom};
        SetTextColor(dc,
                     GetSysColor((it.flags & (MF_GRAYED | MF_DISABLED)) ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
        DrawTextA(dc, label.c_str(), -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    SelectObject(dc, oldFont);
}

void destroyWindowMenus(Window* w)
{
    // In a child window the menu field is a numeric id, which must not be treated as a menu or
    // cleared. The system menu belongs to the window in either case.
    if (!w->isChild() && w->menu && isMenu(w->menu))
        destroyMenuTree(w->menu);
    if (!w->isChild())
        w->menu = nullptr;
    if (w->systemMenu) {
        destroyMenuTree(w->systemMenu);
        w->systemMenu = nullptr;
    }
}

// Runs one whole menu session and returns when it is over. The program sees enter, init, pop-up
// init and exit, and then the command. Any of these messages may destroy the window, hence the
// tests of w->dead between them. A mnemonic of 0 or a space opens no particular title.
void runMenuLoop(Window* w, bool systemMenu, int mnemonic)
{
    WindowRef keep = windowRef(w->handle);
    HWND hwnd = w->handle;
    HMENU bar = hasMenuBar(w) ? w->menu : nullptr;
    // A window without a bar falls back on its system menu, and nothing happens if it has none of
    // that style.
    bool useSystem = systemMenu || !bar;
    if (useSystem && !(w->style & WS_SYSMENU))
        return;
    HMENU top = useSystem ? GetSystemMenu(hwnd, FALSE) : bar;
    if (!top)
        return;
    send(w, WM_ENTERMENULOOP, FALSE, 0);
    if (!w->dead)
        send(w, WM_INITMENU, reinterpret_cast<WPARAM>(top), 0);
    HMENU scope = top;
    if (!w->dead && useSystem) {
        send(w, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(top), MAKELPARAM(0, TRUE));
    } else if (!w->dead && mnemonic && mnemonic != ' ') {
        Menu* m = menuOf(bar);
        char want = static_cast<char>(std::tolower(mnemonic));
        // Cleared so that a letter matching no title can be told apart from one that opens a menu.
        scope = nullptr;
        for (size_t i = 0; m && i < m->items.size(); ++i)
            if (menuMnemonic(m->items[i].text) == want) {
                if (m->items[i].flags & MF_POPUP) {
                    scope = m->items[i].sub;
                    send(w, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(scope), MAKELPARAM(i, FALSE));
                } else {
                    // An item of the bar itself: chosen at once.
                    UINT id = static_cast<UINT>(m->items[i].id);
                    // The loop is closed before the command is posted, and a greyed item ends the
                    // session without a command.
                    send(w, WM_EXITMENULOOP, FALSE, 0);
                    if (!(m->items[i].flags & (MF_GRAYED | MF_DISABLED)))
                        PostMessageA(hwnd, WM_COMMAND, id, 0);
                    return;
                }
                break;
            }
        // The enter message has already gone out, so the exit message must follow even though no
        // menu was shown.
        if (!scope) {
            MessageBeep(0);
            send(w, WM_EXITMENULOOP, FALSE, 0);
            return;
        }
    }
    // Left and Right go round the system menu and the bar's menus, in the bar's order.
    std::vector<std::pair<HMENU, int>> ring; // a menu and its title, -1 for the system menu
    if (w->style & WS_SYSMENU)
        if (HMENU sys = GetSystemMenu(hwnd, FALSE))
            ring.emplace_back(sys, -1);
    for (int i = 0; bar && i < GetMenuItemCount(bar); ++i)
        if (HMENU sub = GetSubMenu(bar, i))
            ring.emplace_back(sub, i);
    UINT chosen = 0;
    // Each round shows one menu. The display returns a chosen command, 0, or a code asking to move
    // on to another menu. The limit keeps the loop from running for ever if it goes on asking.
    for (int moves = 0; !w->dead && moves < 1000; ++moves) {
        POINT at = windowOrigin(w);
        chosen = VqCurrentDisplay().trackMenu(hwnd, scope, false, at);
        if (!VqMenuMovedOn(chosen))
            break;
        bool next = chosen == kVqMenuNext;
        size_t k = 0;
        if (chosen >= kVqMenuTitle && chosen <= kVqMenuTitleLast) {
            // The pointer went onto another title: its menu, wherever it stands in the ring.
            const int title = static_cast<int>(chosen - kVqMenuTitle);
            // The code has been read and must not survive as a command if the loop ends here.
            chosen = 0;
            auto it = std::find_if(ring.begin(), ring.end(), [&](auto& r) { return r.second == title; });
            if (it == ring.end() || w->dead)
                break;
            k = static_cast<size_t>(it - ring.begin());
        } else {
            chosen = 0;
            // When the whole bar was being tracked, the display does not say which title was open,
            // so the pointer's position decides.
            HMENU from = scope == bar ? GetSubMenu(bar, menuBarTitle(hwnd, bar, bar)) : scope;
            auto it = std::find_if(ring.begin(), ring.end(), [&](auto& r) { return r.first == from; });
            if (it == ring.end() || w->dead)
                break;
            k = static_cast<size_t>(it - ring.begin());
            // Going back adds the size less one, which avoids an unsigned value below zero: in a
            // ring of four, 0 becomes 3.
            k = (k + (next ? 1 : ring.size() - 1)) % ring.size();
        }
        scope = ring[k].first;
        // Follows the menu now showing, because it decides at the end between WM_SYSCOMMAND and
        // WM_COMMAND.
        useSystem = ring[k].second < 0;
        send(w, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(scope),
             MAKELPARAM(useSystem ? 0 : ring[k].second, useSystem ? TRUE : FALSE));
    }
    if (chosen && !w->dead) {
        std::vector<std::pair<HMENU, int>> path;
        // The inner pop-ups on the way to the choice get their initialisation only now, so that
        // the program can still grey the item before the check below. The menu tracked last has
        // had its own already.
        if (pathTo(scope, chosen, path))
            for (auto& [sub, pos] : path)
                if (sub != scope)
                    send(w, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub),
                         MAKELPARAM(pos, useSystem ? TRUE : FALSE));
    }
    if (w->dead)
        return;
    send(w, WM_EXITMENULOOP, FALSE, 0);
    if (!chosen || w->dead)
        return;
    // The choice is checked again: the pop-up's initialisation may have disabled it.
    UINT state = GetMenuState(scope, chosen, MF_BYCOMMAND);
    if (state == 0xFFFFFFFFu || (state & (MF_GRAYED | MF_DISABLED)))
        return;
    // Posted and not sent, so that the command runs after the menu session has been left.
    PostMessageA(hwnd, useSystem ? WM_SYSCOMMAND : WM_COMMAND, chosen, 0);
}

} // namespace vq::user

using namespace vq::user;

HMENU CreateMenu()
{
    return newMenu(false);
}

HMENU CreatePopupMenu()
{
    return newMenu(true);
}

BOOL DestroyMenu(HMENU menu)
{
    // An unknown or already destroyed handle is reported as a failure and changes nothing.
    if (!menuOf(menu))
        return FALSE;
    // A window showing it as its menu bar lets it go.
    for (auto& [h, w] : state().windows)
        if (!w->isChild() && w->menu == menu)
            w->menu = nullptr;
    destroyMenuTree(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu)
{
    return isMenu(menu);
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR idOrMenu, LPCSTR text)
{
    return insertItem(menu, 0xFFFFFFFFu, flags | MF_BYPOSITION, idOrMenu, text);
}

BOOL InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrMenu, LPCSTR text)
{
    return insertItem(menu, position, flags, idOrMenu, text);
}

BOOL ModifyMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR idOrMenu, LPCSTR text)
{
    // By command this may find an item inside a pop-up, which is then changed in place there.
    MenuItem* it = findItem(menu, position, flags);
    if (!it)
        return FALSE;
    MenuItem fresh;
    if (!makeItem(flags, idOrMenu, text, &fresh))
        return FALSE;
    // The replaced pop-up is destroyed with its tree, unless the new item uses the same one again.
    // This comes after makeItem, so a refused change leaves the old pop-up alive.
    if ((it->flags & MF_POPUP) && it->sub != fresh.sub)
        destroyMenuTree(it->sub);
    *it = fresh;
    return TRUE;
}

// Takes out the item but leaves a pop-up under it alive; its handle stays valid and the caller
// must destroy it or hang it elsewhere. DeleteMenu destroys it too.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags)
{
    Menu* owner = nullptr;
    size_t index = 0;
    if (!findItem(menu, position, flags, &owner, &index))
        return FALSE;
    owner->items.erase(owner->items.begin() + static_cast<long>(index));
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags)
{
    Menu* owner = nullptr;
    size_t index = 0;
    MenuItem* it = findItem(menu, position, flags, &owner, &index);
    if (!it)
        return FALSE;
    // Read before the erase, after which the item pointer no longer refers to this item.
    HMENU sub = (it->flags & MF_POPUP) ? it->sub : nullptr;
    owner->items.erase(owner->items.begin() + static_cast<long>(index));
    if (sub)
        destroyMenuTree(sub);
    return TRUE;
}

DWORD EnableMenuItem(HMENU menu, UINT item, UINT flags)
{
    MenuItem* it = findItem(menu, item, flags);
    if (!it)
        return 0xFFFFFFFFu;
    // Replaces both bits at once and returns the previous ones. MF_ENABLED is zero, so passing it
    // clears them. A missing item gives 0xFFFFFFFF, which cannot be mistaken for the state 0 of an
    // enabled one.
    DWORD old = it->flags & (MF_GRAYED | MF_DISABLED);
    it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags)
{
    MenuItem* it = findItem(menu, item, flags);
    if (!it)
        return 0xFFFFFFFFu;
    DWORD old = it->flags & MF_CHECKED;
    // The mark is stored even if it was set already, and the result is the state from before the
    // call.
    it->flags = (it->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags)
{
    MenuItem* it = findItem(menu, item, flags);
    if (!it)
        return 0xFFFFFFFFu;
    // For a pop-up the number of its items goes into the high byte: a plain one with three items
    // gives 0x0310. Callers that test flags above the low byte must allow for this.
    if (it->flags & MF_POPUP) {
        Menu* sub = menuOf(it->sub);
        UINT count = sub ? static_cast<UINT>(sub->items.size()) : 0;
        return ((count & 0xFF) << 8) | (it->flags & 0xFF);
    }
    return it->flags;
}

UINT GetMenuItemID(HMENU menu, int position)
{
    Menu* m = menuOf(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size())
        return 0xFFFFFFFFu;
    const MenuItem& it = m->items[static_cast<size_t>(position)];
    // A pop-up has no command id, so it gives the same value as a position that does not exist.
    if (it.flags & MF_POPUP)
        return 0xFFFFFFFFu;
    return static_cast<UINT>(it.id);
}

int GetMenuItemCount(HMENU menu)
{
    Menu* m = menuOf(menu);
    // An invalid handle gives -1 and not 0; loops that count up to the result then simply do not
    // run.
    return m ? static_cast<int>(m->items.size()) : -1;
}

HMENU GetSubMenu(HMENU menu, int position)
{
    Menu* m = menuOf(menu);
    if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size())
        return nullptr;
    const MenuItem& it = m->items[static_cast<size_t>(position)];
    return (it.flags & MF_POPUP) ? it.sub : nullptr;
}

// Without a buffer, returns the length without the final zero. With one, cuts the text to fit and
// always ends it: "Quit" into a buffer of 3 gives "Qu" and returns 2.
int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags)
{
    MenuItem* it = findItem(menu, item, flags);
    if (!it)
        return 0;
    std::string text = menuText(*it);
    if (!buffer)
        return static_cast<int>(text.size());
    if (size <= 0)
        return 0;
    int n = std::min<int>(size - 1, static_cast<int>(text.size()));
    std::memcpy(buffer, text.data(), static_cast<size_t>(n));
    buffer[n] = 0;
    return n;
}

// Stores the handles only, so the caller must keep the bitmaps alive while the menu uses them. Two
// null handles bring back the standard marks.
BOOL SetMenuItemBitmaps(HMENU menu, UINT position, UINT flags, HBITMAP unchecked, HBITMAP checked)
{
    MenuItem* it = findItem(menu, position, flags);
    if (!it)
        return FALSE;
    it->unchecked = unchecked;
    it->checked = checked;
    if (unchecked || checked)
        it->flags |= MF_USECHECKBITMAPS;
    else
        it->flags &= ~MF_USECHECKBITMAPS;
    return TRUE;
}

LONG GetMenuCheckMarkDimensions()
{
    return MAKELONG(GetSystemMetrics(SM_CXMENUCHECK), GetSystemMetrics(SM_CYMENUCHECK));
}

BOOL HiliteMenuItem(HWND hwnd, HMENU menu, UINT item, UINT flags)
{
    MenuItem* it = findItem(menu, item, flags);
    if (!window(hwnd) || !it)
        return FALSE;
    // Changes the stored flag alone; the bar is not redrawn here.
    it->flags = (it->flags & ~MF_HILITE) | (flags & MF_HILITE);
    return TRUE;
}

// The menu is built on first request and kept with the window, so changes the program makes to it
// last until a revert. A revert destroys it and returns null, and the next call builds a fresh
// one.
HMENU GetSystemMenu(HWND hwnd, BOOL revert)
{
    Window* w = window(hwnd);
    if (!w)
        return nullptr;
    if (revert) {
        if (w->systemMenu) {
            destroyMenuTree(w->systemMenu);
            w->systemMenu = nullptr;
        }
        return nullptr;
    }
    if (!(w->style & WS_SYSMENU) && !(w->style & WS_CAPTION))
        return nullptr;
    // The second test covers a system menu that the program has destroyed through its handle.
    if (!w->systemMenu || !isMenu(w->systemMenu)) {
        w->systemMenu = makeSystemMenu(w);
        syncSystemMenu(w);
    }
    return w->systemMenu;
}

HMENU GetMenu(HWND hwnd)
{
    Window* w = window(hwnd);
    // A child's menu field holds its id, which must not be handed out as a menu.
    if (!w || w->isChild())
        return nullptr;
    return w->menu;
}

// The menu that was there before is neither destroyed nor returned; a caller that wants to free it
// must fetch it with GetMenu first. Setting the same menu again returns early and spares a new
// layout.
BOOL SetMenu(HWND hwnd, HMENU menu)
{
    Window* w = window(hwnd);
    if (!w || w->isChild() || (menu && !isMenu(menu)))
        return FALSE;
    if (w->menu == menu)
        return TRUE;
    w->menu = menu;
    if (menu)
        menuOf(menu)->popup = false;
    // The client area changes with the menu bar.
    setWindowPos(w, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

BOOL DrawMenuBar(HWND hwnd)
{
    Window* w = window(hwnd);
    if (!w || w->isChild())
        return FALSE;
    drawNonClient(w);
    return TRUE;
}

// Shows the menu at a screen position and blocks until it closes. With TPM_RETURNCMD the result is
// the command, or 0 for none, and no WM_COMMAND is posted; otherwise the command is posted to the
// owner and the result is TRUE. TPM_NONOTIFY leaves out the menu messages and the command alike.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    WindowRef ref = windowRef(owner);
    Window* w = ref.get();
    if (!w || !isMenu(menu))
        return FALSE;
    bool notify = !(flags & TPM_NONOTIFY);
    if (notify) {
        send(w, WM_ENTERMENULOOP, TRUE, 0);
        if (!w->dead)
            send(w, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
        if (!w->dead)
            send(w, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, FALSE));
    }
    // What was changed before the menu (a word just selected) shows while it is up, as the
    // system's menu loop paints the program's windows; the display's own loop does not.
    MSG paint;
    // The count is limited because a window that does not validate its area in WM_PAINT would keep
    // producing the message without end.
    for (int n = 0; n < 256 && !w->dead && PeekMessageA(&paint, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++n)
        DispatchMessageA(&paint);
    UINT chosen = 0;
    // The handlers above may have destroyed the window or the menu, so both are tested again.
    if (!w->dead && isMenu(menu))
        chosen = VqCurrentDisplay().trackMenu(owner, menu, true, POINT{x, y});
    if (chosen && !w->dead) {
        std::vector<std::pair<HMENU, int>> path;
        if (notify && pathTo(menu, chosen, path))
            for (auto& [sub, pos] : path)
                send(w, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(pos, FALSE));
        // The pop-up initialisation just sent may have greyed the chosen item or removed it; the
        // choice then counts as none.
        UINT state = GetMenuState(menu, chosen, MF_BYCOMMAND);
        if (state == 0xFFFFFFFFu || (state & (MF_GRAYED | MF_DISABLED)))
            chosen = 0;
    }
    if (notify && !w->dead) {
        send(w, WM_UNINITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
        send(w, WM_EXITMENULOOP, TRUE, 0);
    }
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    if (chosen && !(flags & TPM_NONOTIFY) && window(owner))
        PostMessageA(owner, WM_COMMAND, chosen, 0);
    return TRUE;
}

HMENU LoadMenuIndirectA(const void* tmpl)
{
    // The caller vouches for the template: no end to check against.
    return loadMenuTemplate(static_cast<const BYTE*>(tmpl), SIZE_MAX);
}

HMENU vq::user::loadMenuTemplate(const BYTE* bytes, size_t size)
{
    if (!bytes)
        return nullptr;
    // A template cut short ends the reading instead of running past its end.
    size_t at = 0;
    bool cut = false;
    // Reads a little-endian word. Once too few bytes remain, cut stays set and every later read
    // gives 0, so the callers need not test after each word. The comparison uses what is left,
    // since adding to the position could overflow when the size is SIZE_MAX.
    auto word = [&]() -> WORD {
        if (cut || size - at < 2) {
            cut = true;
            return 0;
        }
        WORD v = static_cast<WORD>(bytes[at] | (bytes[at + 1] << 8));
        at += 2;
        return v;
    };
    WORD version = word();
    // Number of further header bytes to skip before the first item; it is checked against what is
    // left before the position moves.
    WORD offset = word();
    if (version != 0 || cut)
        return nullptr;
    if (size - at < offset)
        return nullptr;
    at += offset;
    // Items of one level until MF_END; a pop-up item's level follows it.
    std::function<bool(HMENU, int)> level = [&](HMENU into, int depth) -> bool {
        // Bounds the recursion for a template that nests its pop-ups without end.
        if (depth > 16)
            return false;
        for (;;) {
            WORD flags = word();
            WORD id = 0;
            // A pop-up item has no id word in this format; reading one would shift everything
            // after it.
            if (!(flags & MF_POPUP))
                id = word();
            std::string text;
            for (;;) {
                WORD ch = word();
                // This test also ends the outer loop for a cut template, whose zero words would
                // otherwise read as endless empty items.
                if (cut)
                    return false;
                if (!ch)
                    break;
                std::string utf8;
                // Each UTF-16 unit is turned into UTF-8 and then into the code page of the menu
                // texts. The unit 0x00E9 becomes the bytes C3 A9 and finally the single byte E9.
                if (ch < 0x80) {
                    utf8 += static_cast<char>(ch);
                } else if (ch < 0x800) {
                    utf8 += static_cast<char>(0xC0 | (ch >> 6));
                    utf8 += static_cast<char>(0x80 | (ch & 0x3F));
                } else {
                    utf8 += static_cast<char>(0xE0 | (ch >> 12));
                    utf8 += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
                    utf8 += static_cast<char>(0x80 | (ch & 0x3F));
                }
                text += VqUtf8ToCp1252(utf8);
            }
            // MF_END has the same bit value as MF_HILITE, so the last item of each level would
            // appear highlighted if it were kept.
            UINT itemFlags = flags & ~MF_END;
            if (flags & MF_POPUP) {
                HMENU sub = CreatePopupMenu();
                // Until it is appended, the pop-up belongs to no menu and must be destroyed here
                // on failure. Those already appended go with the menu above them.
                if (!level(sub, depth + 1)) {
                    DestroyMenu(sub);
                    return false;
                }
                AppendMenuA(into, itemFlags, reinterpret_cast<UINT_PTR>(sub), text.c_str());
            } else if (!(flags & ~MF_END) && id == 0 && text.empty()) {
                AppendMenuA(into, MF_SEPARATOR, 0, nullptr);
            } else {
                AppendMenuA(into, itemFlags, id, text.c_str());
            }
            if (flags & MF_END)
                return true;
        }
    };
    HMENU menu = CreateMenu();
    // A template that fails halfway yields no menu at all, and the part already built is
    // destroyed.
    if (!level(menu, 0)) {
        DestroyMenu(menu);
        return nullptr;
    }
    return menu;
}

// ---- Accelerators -------------------------------------------------------------------

HACCEL CreateAcceleratorTableA(LPACCEL entries, int count)
{
    if (!entries || count <= 0)
        return nullptr;
    auto t = std::make_unique<AccelTable>();
    // The entries are copied, so the caller's array may go away after the call.
    t->entries.assign(entries, entries + count);
    HACCEL h = reinterpret_cast<HACCEL>(newHandleValue());
    accels()[reinterpret_cast<uintptr_t>(h)] = std::move(t);
    return h;
}

BOOL DestroyAcceleratorTable(HACCEL accel)
{
    return accels().erase(reinterpret_cast<uintptr_t>(accel)) ? TRUE : FALSE;
}

int CopyAcceleratorTableA(HACCEL accel, LPACCEL entries, int count)
{
    auto it = accels().find(reinterpret_cast<uintptr_t>(accel));
    if (it == accels().end())
        return 0;
    const auto& e = it->second->entries;
    // Without a buffer the result is the number of entries, which lets a caller find the size
    // before allocating.
    if (!entries)
        return static_cast<int>(e.size());
    int n = std::min<int>(count, static_cast<int>(e.size()));
    std::copy(e.begin(), e.begin() + n, entries);
    return n;
}

// Finds the first entry that fits the key message and delivers its command before returning. The
// result 1 means that the key is used up, even when no command was sent because the item is greyed
// or the window went away.
int TranslateAcceleratorA(HWND hwnd, HACCEL accel, LPMSG msg)
{
    Window* w = window(hwnd);
    auto it = accels().find(reinterpret_cast<uintptr_t>(accel));
    if (!w || it == accels().end() || !msg)
        return 0;
    UINT m = msg->message;
    bool keyMsg = m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
    bool charMsg = m == WM_CHAR || m == WM_SYSCHAR;
    if (!keyMsg && !charMsg)
        return 0;
    bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0,
         alt = GetKeyState(VK_MENU) < 0;
    const ACCEL* match = nullptr;
    for (const ACCEL& a : it->second->entries) {
        if (a.fVirt & FVIRTKEY) {
            if (!keyMsg || a.key != msg->wParam)
                continue;
            // The modifiers must agree exactly: an entry for Ctrl+S does not fire on Ctrl+Shift+S.
            if (((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FCONTROL) != 0) != ctrl ||
                ((a.fVirt & FALT) != 0) != alt)
                continue;
        } else {
            if (!charMsg || a.key != (msg->wParam & 0xFFFF))
                continue;
            // Character entries compare only Alt, told by the message type, because Shift is
            // already contained in the character itself.
            if (((a.fVirt & FALT) != 0) != (m == WM_SYSCHAR))
                continue;
        }
        match = &a;
        break;
    }
    if (!match)
        return 0;
    // For a disabled window the key is not used up and can take its ordinary path.
    if (!w->enabled())
        return 0;
    WindowRef keep = windowRef(hwnd);
    // Copied out now, since a handler below may destroy the table that match points into.
    UINT cmd = match->cmd;
    // A command of a menu item goes through the menu's initialisation and is dropped when
    // the item is disabled.
    HMENU bar = hasMenuBar(w) ? w->menu : nullptr;
    HMENU sys = w->systemMenu;
    bool isSystem = false;
    HMENU owning = nullptr;
    // The bar is searched before the system menu, and the system menu counts only if it has been
    // created already. A command found in neither is sent as WM_COMMAND without any menu messages.
    if (bar && findItem(bar, cmd, MF_BYCOMMAND))
        owning = bar;
    else if (sys && findItem(sys, cmd, MF_BYCOMMAND)) {
        owning = sys;
        isSystem = true;
    }
    if (owning) {
        // A minimised window gets no menu initialisation, but the greyed state is still respected
        // below.
        if (!w->minimized()) {
            send(w, WM_INITMENU, reinterpret_cast<WPARAM>(owning), 0);
            std::vector<std::pair<HMENU, int>> path;
            if (!w->dead && pathTo(owning, cmd, path))
                for (auto& [sub, pos] : path)
                    send(w, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub),
                         MAKELPARAM(pos, isSystem ? TRUE : FALSE));
            if (isSystem && !w->dead)
                send(w, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sys), MAKELPARAM(0, TRUE));
        }
        if (w->dead)
            return 1;
        UINT state = GetMenuState(owning, cmd, MF_BYCOMMAND);
        if (state != 0xFFFFFFFFu && (state & (MF_GRAYED | MF_DISABLED)))
            return 1;
    }
    // The 1 in the high word of WM_COMMAND tells the program that an accelerator was used and not
    // a menu.
    send(w, isSystem ? WM_SYSCOMMAND : WM_COMMAND, isSystem ? cmd : MAKEWPARAM(cmd, 1), 0);
    return 1;
}

// Answers only for the titles of the window's own bar and gives screen coordinates, which
// menuBarTitle compares with the pointer.
BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT position, LPRECT out)
{
    Window* w = window(hwnd);
    Menu* m = menuOf(menu);
    if (!w || !m || !out || position >= m->items.size() || !hasMenuBar(w) || w->menu != menu)
        return FALSE;
    RECT bar = nonClientLayout(w).menuBar;
    // A memory device context with the same font as drawMenuBar gives the same widths, so the
    // result agrees with what is on screen. The old font goes back before the context is deleted.
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFont = SelectObject(dc, systemFont(false));
    std::vector<RECT> rects = barItemRects(m, dc, bar);
    SelectObject(dc, oldFont);
    DeleteDC(dc);
    RECT r = rects[position];
    // An empty rectangle marks a separator or a title that did not fit, and neither has a place to
    // report.
    if (IsRectEmpty(&r))
        return FALSE;
    POINT o = windowOrigin(w);
    // The layout is relative to the window's corner and is moved to the screen here.
    OffsetRect(&r, o.x, o.y);
    *out = r;
    return TRUE;
}
