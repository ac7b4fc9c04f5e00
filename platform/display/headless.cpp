/*
 * Answers message boxes, menus, file and print dialogs without a screen and keeps a record of what
 * was asked. A request takes the front entry of its own answer queue, so answers must be queued
 * before the dialog opens; with an empty queue a box gets its default button, a menu is driven by
 * waiting key messages, and file and print dialogs are cancelled. The monitor layout comes from
 * the VQ_SCREEN environment variable, read when the single headless object is first built.
 * VqCurrentDisplay settles once whether a real display or this one serves the program, and the
 * free functions at the end go through it.
 */
#include "platform/display/headless.h"

#include "platform/kernel/cp1252.h"
#include "platform/user/menu.h"
#include "platform/user/user.h"
#include "platform/user/user_probe.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The ids of a box's buttons, left to right.
std::vector<int> boxButtons(UINT type)
{
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
        return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    case MB_RETRYCANCEL:
        return {IDRETRY, IDCANCEL};
    case MB_CANCELTRYCONTINUE:
        return {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
    default:
        return {IDOK};
    }
}

// A default button beyond the box's buttons falls back to the first, as the system does.
int defaultButton(UINT type)
{
    // MB_YESNO with MB_DEFBUTTON2 (0x100) gives index 1, so IDNO; MB_OKCANCEL with MB_DEFBUTTON3
    // gives index 2, past the end, so IDOK.
    std::vector<int> buttons = boxButtons(type);
    size_t index = (type & MB_DEFMASK) >> 8;
    return index < buttons.size() ? buttons[index] : buttons[0];
}

// Whether the menu (or one it opens) holds an enabled item with that command.
bool offers(HMENU menu, UINT command, int depth = 0)
{
    int n = GetMenuItemCount(menu);
    // The depth limit ends the search in a menu that contains itself, directly or through a
    // submenu.
    for (int i = 0; i < n && depth < 16; ++i) {
        UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        if (HMENU sub = GetSubMenu(menu, i)) {
            // A greyed submenu can't be opened, so the commands inside it don't count as offered
            // even when they are enabled themselves.
            if (!(state & (MF_GRAYED | MF_DISABLED)) && offers(sub, command, depth + 1))
                return true;
        } else if (GetMenuItemID(menu, i) == command && !(state & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR))) {
            return true;
        }
    }
    return false;
}

bool usable(HMENU menu, int i)
{
    return !(GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) &
             (MF_GRAYED | MF_DISABLED | MF_SEPARATOR));
}

// The next item the highlight lands on going down (step 1) or up (-1), passing separators.
int stepItem(HMENU menu, int at, int step)
{
    // Trying n steps wraps round and ends on the starting item, so a lone selectable item keeps
    // the highlight. The double modulo keeps the index positive: with 4 items, up from 0 gives -1
    // % 4 = -1, then 3. Starting at -1 and going down tries item 0 first. An empty menu, or one of
    // separators alone, gives -1.
    int n = GetMenuItemCount(menu);
    for (int k = 1; k <= n; ++k) {
        int i = ((at + step * k) % n + n) % n;
        if (!(GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR))
            return i;
    }
    return -1;
}

// A menu run by the keys the user typed ahead, as on Windows: Up and Down move the
// highlight, Right and Enter open a submenu, Left and Escape close one, Enter or an item's
// letter chooses; past the edges of a menu of the bar, Left and Right lead to its
// neighbours. When no key is left the menu is dismissed.
UINT trackWithKeys(HWND owner, HMENU menu, bool popup)
{
    // Called with the bar itself, the run starts inside the drop-down of the title that
    // menuBarTitle reports; with no such title there is nothing to open and the result is 0, as
    // for a dismissed menu.
    HMENU bar = popup ? nullptr : GetMenu(owner);
    if (bar && menu == bar) {
        int title = vq::user::menuBarTitle(owner, bar, bar);
        menu = title >= 0 ? GetSubMenu(bar, title) : nullptr;
    }
    if (!menu || GetMenuItemCount(menu) <= 0)
        return 0;
    // The path of open menus, each with its highlighted index; the last entry is the one that
    // receives keys.
    std::vector<std::pair<HMENU, int>> open{{menu, stepItem(menu, -1, 1)}};
    MSG msg;
    // Keys let go after the last one pressed are left to the window.
    auto pressed = [&] {
        return PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE) ||
               PeekMessageA(&msg, nullptr, WM_SYSKEYDOWN, WM_SYSKEYDOWN, PM_NOREMOVE);
    };
    // The peek leaves the message queued, so the loop ends as soon as no key press is waiting.
    // While one is, key messages are removed in order, and releases or characters met on the way
    // are dropped.
    while (pressed() && PeekMessageA(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
        if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
            continue;
        // These are references into the vector: they dangle once it grows or shrinks, so nothing
        // below may read them after pop_back or emplace_back.
        auto& [shown, at] = open.back();
        int choose = -1;
        switch (msg.wParam) {
        case VK_DOWN:
        case VK_UP:
            at = stepItem(shown, at, msg.wParam == VK_DOWN ? 1 : -1);
            break;
        case VK_RIGHT:
            // On an item with no usable submenu, Right leaves for the next menu of the bar, even
            // from a nested submenu; in a popup it does nothing.
            if (at >= 0 && GetSubMenu(shown, at) && usable(shown, at))
                choose = at;
            else if (!popup)
                return kVqMenuNext;
            break;
        case VK_LEFT:
        case VK_ESCAPE:
            if (open.size() > 1)
                open.pop_back();
            else if (msg.wParam == VK_ESCAPE)
                return 0;
            else if (!popup)
                return kVqMenuPrevious;
            break;
        case VK_RETURN:
            choose = at;
            break;
        default: {
            // Letter keys arrive as upper-case ASCII codes, so the key for O (0x4F) becomes 'o'
            // before the comparison. The first item that matches wins.
            char want = static_cast<char>(std::tolower(static_cast<int>(msg.wParam)));
            for (int i = 0; i < GetMenuItemCount(shown) && choose < 0; ++i) {
                char text[256] = {};
                GetMenuStringA(shown, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
                if (want && vq::user::menuMnemonic(text) == want)
                    choose = i;
            }
            break;
        }
        }
        // A disabled item or separator swallows the key and the menu stays open. After a submenu
        // was closed choose is still -1, so the test stops before it touches the popped entry.
        if (choose < 0 || !usable(shown, choose))
            continue;
        // The highlight is stored before the new level is added, since adding it may move the
        // entries that shown and at refer to.
        if (HMENU sub = GetSubMenu(shown, choose)) {
            at = choose;
            open.emplace_back(sub, stepItem(sub, -1, 1));
            continue;
        }
        return GetMenuItemID(shown, choose);
    }
    return 0;
}

} // namespace

// "WxH" for one screen, or monitors "WxH[+X+Y]" parted by commas, the primary one first
// and at the origin.
namespace {

// A decimal number within the limit, with a sign only where one is asked for; false for
// anything else, so that no digits are lost to an overflow.
bool number(const char*& p, bool signedValue, long limit, long* out)
{
    const char* start = p;
    bool negative = false;
    if (signedValue && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return false;
    long v = 0;
    // Checking after every digit keeps v small: with a limit of 16384, "70000" fails once v
    // reaches 70000, and a longer run of digits never gets further. On failure out is left
    // unwritten.
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        v = v * 10 + (*p++ - '0');
        if (v > limit)
            return false;
    }
    *out = negative ? -v : v;
    return p != start;
}

} // namespace

std::vector<VqMonitor> VqMonitorsFromSetting(const char* v)
{
    // "1920x1080,1280x1024+1920+0" gives {0,0,1920,1080} and {1920,0,3200,1024}. One bad entry
    // voids the whole setting, and an empty list tells the caller to use its default.
    std::vector<VqMonitor> out;
    if (!v || !*v)
        return out;
    const char* p = v;
    for (;;) {
        long w = 0, h = 0, x = 0, y = 0;
        if (!number(p, false, 16384, &w) || *p++ != 'x' || !number(p, false, 16384, &h))
            return {};
        // An offset needs both parts, each with its sign, so "+1920" alone is refused.
        if (*p == '+' || *p == '-') {
            if (!number(p, true, 65536, &x) || (*p != '+' && *p != '-') || !number(p, true, 65536, &y))
                return {};
        }
        if (w < 320 || h < 200 || out.size() >= 16)
            return {};
        // An offset given for the primary monitor is parsed but has no effect.
        if (out.empty())
            x = y = 0;
        RECT r{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x + w),
               static_cast<LONG>(y + h)};
        out.push_back(VqMonitor{r, r});
        if (*p == 0)
            return out;
        // After a comma another monitor must follow: in "1024x768," the next round finds no digit
        // and returns an empty list.
        if (*p++ != ',')
            return {};
    }
}

std::vector<VqMonitor> VqDisplay::monitors()
{
    SIZE s = screenSize();
    RECT r{0, 0, s.cx, s.cy};
    return {VqMonitor{r, r}};
}

std::vector<VqMonitor> VqHeadlessDisplay::monitors()
{
    if (fMonitors.empty())
        return VqDisplay::monitors();
    return fMonitors;
}

std::vector<VqMonitor> VqMonitors()
{
    // The result has at least one monitor: the qualified call bypasses any override and builds one
    // from the screen size.
    std::vector<VqMonitor> m = VqCurrentDisplay().monitors();
    if (m.empty())
        m = VqCurrentDisplay().VqDisplay::monitors();
    return m;
}

VqHeadlessDisplay::VqHeadlessDisplay()
    : fScreen{1024, 768}, fMonitors(VqMonitorsFromSetting(std::getenv("VQ_SCREEN")))
{
    // The first monitor sets the screen size. A single one, such as "800x600", is then dropped
    // from the list, so that monitors() derives it from the screen size instead of keeping a
    // second copy.
    if (!fMonitors.empty()) {
        const RECT& primary = fMonitors.front().rect;
        fScreen = SIZE{primary.right - primary.left, primary.bottom - primary.top};
        if (fMonitors.size() == 1)
            fMonitors.clear();
    }
}

int VqHeadlessDisplay::messageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    vqtest::ShownMessageBox shown{owner, text ? text : "", caption, type, 0};
    fLastBoxUnseen = fBoxAnswers.empty();
    if (fLastBoxUnseen) {
        shown.answer = defaultButton(type);
        std::fprintf(stderr, "vastoria: message box \"%s\": %s [answered %d]\n",
                     VqCp1252ToUtf8(shown.caption).c_str(), VqCp1252ToUtf8(shown.text).c_str(), shown.answer);
    } else {
        // The answer is taken off the queue before it runs, so it may itself queue answers or
        // cause another box. That inner box is then recorded ahead of this one.
        auto answer = std::move(fBoxAnswers.front());
        fBoxAnswers.pop_front();
        shown.answer = answer(shown);
    }
    fShownBoxes.push_back(shown);
    return shown.answer;
}

void VqHeadlessDisplay::beep(UINT type)
{
    fBeeps.push_back(type);
}

UINT VqHeadlessDisplay::trackMenu(HWND owner, HMENU menu, bool popup, POINT at)
{
    UINT chosen = 0;
    if (fMenuAnswers.empty()) {
        chosen = trackWithKeys(owner, menu, popup);
    } else {
        auto answer = std::move(fMenuAnswers.front());
        fMenuAnswers.pop_front();
        chosen = answer(owner, menu);
        // For a menu of the bar, an answer may also mean moving on to a neighbour; that is no
        // command, so it isn't looked up in the menu.
        bool moved = !popup && VqMenuMovedOn(chosen);
        if (chosen && !moved && !offers(menu, chosen)) {
            std::fprintf(stderr, "vastoria: menu has no enabled command %u; dismissed\n", chosen);
            chosen = 0;
        }
    }
    fShownMenus.push_back(vqtest::ShownMenu{owner, menu, popup, at, chosen});
    return chosen;
}

bool VqHeadlessDisplay::fileDialog(const VqFileDialogRequest& r, std::string* chosen)
{
    vqtest::ShownFileDialog shown{r.owner, r.save, r.title, r.initialFolder, r.fileName, r.filter, false, ""};
    if (fFileAnswers.empty()) {
        std::fprintf(stderr, "vastoria: file dialog \"%s\" cancelled\n", VqCp1252ToUtf8(r.title).c_str());
    } else {
        auto [ok, path] = fFileAnswers.front();
        fFileAnswers.pop_front();
        shown.chosen = ok;
        shown.answer = path;
    }
    fShownFileDialogs.push_back(shown);
    // After a cancel the caller's string keeps its old value; a null pointer is allowed.
    if (shown.chosen && chosen)
        *chosen = shown.answer;
    return shown.chosen;
}

bool VqHeadlessDisplay::printDialog(VqPrintDialogRequest* request)
{
    vqtest::ShownPrintDialog shown{*request, false, {}};
    if (fPrintAnswers.empty()) {
        std::fprintf(stderr, "vastoria: print dialog cancelled\n");
    } else {
        auto answer = std::move(fPrintAnswers.front());
        fPrintAnswers.pop_front();
        // The answer edits a copy, so the caller's request stays as it was unless the result is
        // accepted.
        VqPrintDialogRequest chosen = *request;
        shown.accepted = answer(chosen);
        if (shown.accepted) {
            // What a real dialog would not let through: copies from 1, pages inside the bounds.
            chosen.copies = std::max(1, chosen.copies);
            // With bounds 1 to 10, pages 3-12 are refused, and so are 5-4; a page range is also
            // refused when the request doesn't offer page numbers.
            if (chosen.range == VqPrintDialogRequest::Range::Pages &&
                (!request->pageNumbers || chosen.fromPage < request->minPage ||
                 chosen.toPage > request->maxPage || chosen.fromPage > chosen.toPage)) {
                std::fprintf(stderr, "vastoria: print dialog pages %d-%d refused\n", chosen.fromPage,
                             chosen.toPage);
                shown.accepted = false;
            } else if (chosen.range == VqPrintDialogRequest::Range::Selection && !request->selection) {
                shown.accepted = false;
            }
        }
        if (shown.accepted) {
            shown.answer = chosen;
            *request = chosen;
        }
    }
    fShownPrintDialogs.push_back(shown);
    return shown.accepted;
}

bool VqHeadlessDisplay::showHelp(const std::string& linuxPath, UINT command, ULONG_PTR data)
{
    // No viewer without a screen.
    fHelpRequests.push_back(vqtest::HelpRequest{linuxPath, command, data});
    return false;
}

VqHeadlessDisplay& VqHeadless()
{
    static VqHeadlessDisplay display;
    return display;
}

VqDisplay& VqCurrentDisplay()
{
    // The choice is made on the first call and kept, so later calls return the same object.
    static VqDisplay* chosen = nullptr;
    if (!chosen) {
        chosen = VqOpenRealDisplay();
        if (!chosen)
            chosen = &VqHeadless();
    }
    return *chosen;
}

bool VqLastBoxUnseen()
{
    return VqCurrentDisplay().lastBoxUnseen();
}

SIZE VqScreenSize()
{
    return VqCurrentDisplay().screenSize();
}
