// Dialog boxes made from their binary templates: the dialog class, its procedure, and
// the few calls a program makes on a dialog's controls.
#include "platform/gdi/gdi.h"
#include "platform/kernel/cp1252.h"
#include "platform/kernel/resource.h"
#include "platform/user/user.h"

#include <string>
#include <vector>

namespace {

// Reads a dialog template from a module's resources into a plain structure, then builds the window
// and its controls from it, turning dialog units into pixels by the font's measure. The window
// procedure offers a message to the program's dialog procedure first and falls back on defaults.
// Result, ended flag and font are kept in the window's extra bytes, which creation, the window
// procedure and the ending calls share. Ending a dialog only hides it and posts a private message;
// the window is destroyed when that message is dispatched, and until then its result can be read.
constexpr int kResultAt = 24;          // the EndDialog result
constexpr int kEndedAt = 32;           // non-zero once EndDialog was called
constexpr int kFontAt = 40;            // the font the dialog's controls were given
constexpr UINT kDestroyLater = 0x7FF0; // private: the ended dialog goes

// A bounds-checked reader over a template that comes from a file.
class Reader
{
public:
    // Borrows the bytes, so they must outlive the reader. A failed read or skip clears fOk for
    // good and leaves fAt where it was, so a caller can read several fields and test ok() once.
    Reader(const BYTE* p, DWORD size) : fP(p), fSize(size) {}
    bool ok() const { return fOk; }
    WORD word()
    {
        if (fAt + 2 > fSize) {
            fOk = false;
            return 0;
        }
        // Built byte by byte, low byte first, so neither the alignment of the template nor the
        // machine's byte order matters.
        WORD v = static_cast<WORD>(fP[fAt] | (fP[fAt + 1] << 8));
        fAt += 2;
        return v;
    }
    DWORD dword()
    {
        // The low word comes first and is read in a statement of its own, because the order of two
        // calls within one expression is not fixed.
        DWORD lo = word();
        return lo | (static_cast<DWORD>(word()) << 16);
    }
    // A zero-terminated UTF-16 text, as Windows-1252.
    std::string text()
    {
        std::string utf8;
        // A read past the end yields 0, which ends the loop just as the terminator does; ok()
        // tells the two apart.
        for (WORD c; fOk && (c = word()) != 0;) {
            if (c < 0x80) {
                utf8 += static_cast<char>(c);
            } else if (c < 0x800) {
                utf8 += static_cast<char>(0xC0 | (c >> 6));
                utf8 += static_cast<char>(0x80 | (c & 0x3F));
            } else if (c >= 0xD800 && c < 0xE000) {
                utf8 += '?'; // a surrogate: nothing Windows-1252 holds
            } else {
                // Three bytes from 0x800 up: 0x20AC, the euro sign, becomes E2 82 AC.
                utf8 += static_cast<char>(0xE0 | (c >> 12));
                utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                utf8 += static_cast<char>(0x80 | (c & 0x3F));
            }
        }
        return VqUtf8ToCp1252(utf8);
    }
    // A text or, after 0xFFFF, an ordinal.
    std::string textOrOrdinal(WORD* ordinal)
    {
        *ordinal = 0;
        // Peeks without moving, since a word other than 0xFFFF is already the first character of
        // the text. The words FFFF 0080 give ordinal 0x80 and an empty string.
        if (fAt + 2 <= fSize && fP[fAt] == 0xFF && fP[fAt + 1] == 0xFF) {
            word();
            *ordinal = word();
            return {};
        }
        return text();
    }
    void skip(DWORD n)
    {
        // Compared with what is left rather than by adding to fAt, so a huge n cannot wrap round;
        // fAt never passes fSize, so the subtraction cannot either.
        if (n > fSize - fAt)
            fOk = false;
        else
            fAt += n;
    }
    // Counts from the start of the template: at offset 18 it skips 2 bytes, at 20 none.
    void align4() { skip((4 - fAt % 4) % 4); }

private:
    const BYTE* fP;
    DWORD fSize;
    DWORD fAt = 0;
    bool fOk = true;
};

struct Item
{
    DWORD style = 0, exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    WORD id = 0;
    std::string className, text;
};

struct Template
{
    DWORD style = 0, exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::string className, title, face;
    WORD points = 0;
    std::vector<Item> items;
};

// The predefined class ordinals of dialog templates; null for another number makes parseTemplate
// refuse the whole template.
const char* ordinalClass(WORD ordinal)
{
    switch (ordinal) {
    case 0x80:
        return "BUTTON";
    case 0x81:
        return "EDIT";
    case 0x82:
        return "STATIC";
    case 0x83:
        return "LISTBOX";
    case 0x84:
        return "SCROLLBAR";
    case 0x85:
        return "COMBOBOX";
    default:
        return nullptr;
    }
}

// Fields are read strictly in the order they are stored, so leaving one out would shift those
// after it. On false, out may be partly filled and must not be used.
bool parseTemplate(const BYTE* p, DWORD size, Template* out)
{
    Reader r(p, size);
    out->style = r.dword();
    out->exStyle = r.dword();
    // An extended template begins with the words 1 and 0xFFFF, which read as a style of
    // 0xFFFF0001.
    if (r.ok() && (out->style & 0xFFFF0000u) == 0xFFFF0000u)
        return false; // the extended template
    WORD count = r.word();
    out->x = static_cast<short>(r.word());
    out->y = static_cast<short>(r.word());
    out->cx = static_cast<short>(r.word());
    out->cy = static_cast<short>(r.word());
    WORD ordinal = 0;
    std::string menu = r.textOrOrdinal(&ordinal);
    if (!menu.empty() || ordinal)
        return false; // dialogs with menus are not made here
    // Only the standard dialog class is made here: a class of the program's own would
    // need the dialog's extra bytes and procedure.
    out->className = r.textOrOrdinal(&ordinal);
    if (ordinal || !out->className.empty())
        return false;
    out->title = r.text();
    // Point size and face name are present only with this style; reading them without it would eat
    // into the first item.
    if (out->style & DS_SETFONT) {
        out->points = r.word();
        out->face = r.text();
    }
    if (!r.ok())
        return false;
    // The count comes from the file and is not checked beforehand: a count too large ends at the
    // first item that runs out of bytes.
    for (WORD i = 0; i < count; ++i) {
        Item item;
        r.align4();
        item.style = r.dword();
        item.exStyle = r.dword();
        item.x = static_cast<short>(r.word());
        item.y = static_cast<short>(r.word());
        item.cx = static_cast<short>(r.word());
        item.cy = static_cast<short>(r.word());
        item.id = r.word();
        item.className = r.textOrOrdinal(&ordinal);
        if (ordinal) {
            const char* name = ordinalClass(ordinal);
            if (!name)
                return false;
            item.className = name;
        }
        item.text = r.textOrOrdinal(&ordinal); // an ordinal (a static's icon) shows no text
        // The item's creation data, preceded by its length in bytes, is stepped over and not
        // handed to the control.
        r.skip(r.word());
        if (!r.ok() || item.className.empty())
            return false;
        out->items.push_back(std::move(item));
    }
    return true;
}

// The average character width and the height of a font, the measure of dialog units.
SIZE baseUnitsOf(HFONT font)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // tm starts zeroed, so when the metrics cannot be had the units fall back to 8 by 16.
    return SIZE{tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 8, tm.tmHeight > 0 ? tm.tmHeight : 16};
}

// The class is checked as well as the handle, because the ended flag and the result are read from
// extra bytes that have this meaning only in a dialog.
bool isDialog(HWND hwnd)
{
    char name[16];
    return IsWindow(hwnd) && GetClassNameA(hwnd, name, sizeof name) > 0 && std::string(name) == WC_DIALOG;
}

// For these messages the dialog procedure's return value is itself the answer, such as a brush;
// for others it only says "handled" and the answer lies in DWLP_MSGRESULT.
bool answersDirectly(UINT msg)
{
    return (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) || msg == WM_INITDIALOG;
}

LRESULT CALLBACK dialogWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == kDestroyLater) {
        DestroyWindow(hwnd);
        return 0;
    }
    if (msg == WM_NCDESTROY) {
        // The dialog owns the font made for it. The slot is zeroed after deletion so that a later
        // WM_GETFONT does not hand out a dead handle.
        if (HFONT font = reinterpret_cast<HFONT>(GetWindowLongPtrA(hwnd, kFontAt)))
            DeleteObject(font);
        SetWindowLongPtrA(hwnd, kFontAt, 0);
    }
    // Still null while CreateDialogParamA builds the window, so messages sent during creation get
    // the default treatment.
    if (auto proc = reinterpret_cast<DLGPROC>(GetWindowLongPtrA(hwnd, DWLP_DLGPROC))) {
        // Cleared first, so a procedure that handles the message without setting a result answers
        // 0 and not the value of an earlier message.
        SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, 0);
        INT_PTR handled = proc(hwnd, msg, wParam, lParam);
        if (handled)
            return answersDirectly(msg) ? handled : GetWindowLongPtrA(hwnd, DWLP_MSGRESULT);
    }
    switch (msg) {
    case WM_CLOSE:
        // A dialog closes the way its Cancel button would.
        PostMessageA(hwnd, WM_COMMAND, IDCANCEL, reinterpret_cast<LPARAM>(GetDlgItem(hwnd, IDCANCEL)));
        // Returning here keeps the message from DefWindowProcA, which would destroy the window;
        // the dialog closes only if its procedure acts on the command.
        return 0;
    case WM_GETFONT:
        return GetWindowLongPtrA(hwnd, kFontAt);
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

void registerDialogClass()
{
    WNDCLASSA wc{};
    // Registers once; later dialogs find the class already there.
    if (GetClassInfoA(nullptr, WC_DIALOG, &wc))
        return;
    wc.style = CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = dialogWindowProc;
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_3DFACE + 1));
    wc.lpszClassName = WC_DIALOG;
    RegisterClassA(&wc);
}

// MulDiv rounds to the nearest: 14 vertical units with a font 13 high are 14 * 13 / 8 = 22.75, so
// 23 pixels.
int scale(int units, int base, int divisor)
{
    return MulDiv(units, base, divisor);
}

// Looks at the control's own style bits. IsWindowVisible would say no for a control in a dialog
// not yet shown, which is when firstTabStop is first asked.
bool focusable(HWND hwnd)
{
    DWORD style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    return (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

HWND firstTabStop(HWND dialog)
{
    for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (focusable(c))
            return c;
    return nullptr;
}

} // namespace

HWND CreateDialogParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param)
{
    HRSRC found = FindResourceA(instance, name, RT_DIALOG);
    HGLOBAL loaded = found ? LoadResource(instance, found) : nullptr;
    const BYTE* bytes = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    Template t;
    if (!bytes || !parseTemplate(bytes, SizeofResource(instance, found), &t))
        return nullptr;
    registerDialogClass();

    HFONT font = nullptr;
    if (t.style & DS_SETFONT) {
        LOGFONTA lf{};
        HDC dc = GetDC(nullptr);
        // A negative height asks for the character height without internal leading: 8 points at 96
        // dots per inch give -11.
        lf.lfHeight = -MulDiv(t.points, GetDeviceCaps(dc, LOGPIXELSY), 72);
        ReleaseDC(nullptr, dc);
        lf.lfWeight = FW_NORMAL;
        lf.lfCharSet = DEFAULT_CHARSET;
        t.face.copy(lf.lfFaceName, sizeof lf.lfFaceName - 1);
        font = CreateFontIndirectA(&lf);
    }
    SIZE base = baseUnitsOf(font);
    RECT rect{0, 0, scale(t.cx, base.cx, 4), scale(t.cy, base.cy, 8)};
    // WS_VISIBLE is held back until WM_INITDIALOG has been handled, so the user does not see the
    // dialog half filled.
    DWORD style = t.style & ~(WS_VISIBLE | DS_SETFONT | DS_MODALFRAME | DS_CENTER);
    DWORD exStyle = t.exStyle | ((t.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0);
    // The template gives the client size. The frame is added outside it, which can make left and
    // top negative, hence the differences taken below.
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    POINT at{scale(t.x, base.cx, 4), scale(t.y, base.cy, 8)};
    if (owner && !(style & WS_CHILD))
        ClientToScreen(owner, &at);
    HWND dialog = CreateWindowExA(exStyle, t.className.empty() ? WC_DIALOG : t.className.c_str(),
                                  t.title.c_str(), style, at.x, at.y, rect.right - rect.left,
                                  rect.bottom - rect.top, owner, nullptr, instance, nullptr);
    if (!dialog) {
        // No window owns the font yet, so it is deleted here. Once it is stored at kFontAt,
        // WM_NCDESTROY does that.
        if (font)
            DeleteObject(font);
        return nullptr;
    }
    SetWindowLongPtrA(dialog, kFontAt, reinterpret_cast<LONG_PTR>(font));
    SetWindowLongPtrA(dialog, kResultAt, 0);
    SetWindowLongPtrA(dialog, kEndedAt, 0);
    for (const Item& item : t.items) {
        HWND control =
            CreateWindowExA(item.exStyle, item.className.c_str(), item.text.c_str(), item.style | WS_CHILD,
                            scale(item.x, base.cx, 4), scale(item.y, base.cy, 8), scale(item.cx, base.cx, 4),
                            scale(item.cy, base.cy, 8), dialog,
                            reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)), instance, nullptr);
        if (!control) {
            // Takes the controls already made with it and frees the font through WM_NCDESTROY.
            DestroyWindow(dialog);
            return nullptr;
        }
        // Siblings are stacked newest first; the template's order is the tab order.
        SetWindowPos(control, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (font)
            SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    if (font && proc)
        proc(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    // A true answer to WM_INITDIALOG asks for the focus to go to this control; false means the
    // procedure has placed it itself.
    HWND first = firstTabStop(dialog);
    if (proc && proc(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) && first &&
        IsWindow(first))
        SetFocus(first);
    // The procedure may have destroyed the dialog while handling WM_INITDIALOG.
    if (!IsWindow(dialog))
        return nullptr;
    if (t.style & WS_VISIBLE)
        ShowWindow(dialog, SW_SHOWNORMAL);
    return dialog;
}

// Destruction is posted, not done at once, so the dialog procedure calling this can return into a
// living window. A second call replaces the result but posts nothing more.
BOOL EndDialog(HWND dialog, INT_PTR result)
{
    if (!isDialog(dialog))
        return FALSE;
    SetWindowLongPtrA(dialog, kResultAt, result);
    if (!GetWindowLongPtrA(dialog, kEndedAt)) {
        SetWindowLongPtrA(dialog, kEndedAt, 1);
        ShowWindow(dialog, SW_HIDE);
        PostMessageA(dialog, kDestroyLater, 0, 0);
    }
    return TRUE;
}

// Answers -1 while the dialog is running and after its window is gone, so the result has to be
// fetched between EndDialog and the dispatch of the posted message.
INT_PTR VqDialogResult(HWND dialog)
{
    if (!isDialog(dialog) || !GetWindowLongPtrA(dialog, kEndedAt))
        return -1;
    return GetWindowLongPtrA(dialog, kResultAt);
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    HWND item = GetDlgItem(dialog, id);
    return item ? SetWindowTextA(item, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int size)
{
    HWND item = GetDlgItem(dialog, id);
    if (!item) {
        if (buffer && size > 0)
            buffer[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(item, buffer, size));
}

LONG GetDialogBaseUnits()
{
    SIZE base = baseUnitsOf(nullptr);
    return static_cast<LONG>(MAKELONG(base.cx, base.cy));
}

// TRUE means the message has been dealt with, dispatching included, so the caller must not
// dispatch it again.
BOOL IsDialogMessageA(HWND dialog, MSG* msg)
{
    if (!msg || !IsWindow(dialog) || (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)))
        return FALSE;
    if (msg->message == WM_KEYDOWN) {
        LRESULT wants = SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
        if (msg->wParam == VK_TAB && !(wants & (DLGC_WANTTAB | DLGC_WANTALLKEYS))) {
            std::vector<HWND> stops;
            for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                if (focusable(c))
                    stops.push_back(c);
            if (!stops.empty()) {
                // One-based place of the focused stop, 0 when none has it. IsChild covers a
                // control whose inner window holds the focus.
                size_t at = 0;
                for (size_t i = 0; i < stops.size(); ++i)
                    if (stops[i] == GetFocus() || IsChild(stops[i], GetFocus()))
                        at = i + 1;
                bool back = GetKeyState(VK_SHIFT) < 0;
                size_t n = stops.size();
                // With three stops, Shift+Tab on the first gives (1 + 3 - 2) % 3 = 2, the last;
                // Tab on the last gives 3 % 3 = 0. Without a focused stop both directions start at
                // the first.
                size_t next = at == 0 ? 0 : back ? (at + n - 2) % n : at % n;
                SetFocus(stops[next]);
            }
            return TRUE;
        }
        // A control that wants all keys, such as a multi-line edit field, gets Enter and Escape
        // through the normal dispatch below.
        if ((msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE) && !(wants & DLGC_WANTALLKEYS)) {
            int id = msg->wParam == VK_RETURN ? IDOK : IDCANCEL;
            SendMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(id),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
            return TRUE;
        }
    }
    TranslateMessage(msg);
    DispatchMessageA(msg);
    return TRUE;
}
