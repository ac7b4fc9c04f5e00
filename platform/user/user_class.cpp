// Window classes, handle lookup, the window records themselves and rectangle helpers.
#include "platform/user/user_internal.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace vq::user {

// Lengths are compared first, so "EDIT" and "EDITOR" differ without a character being read. A null
// b equals nothing, not even an empty string.
bool equalNoCase(const std::string& a, const char* b)
{
    if (!b)
        return false;
    size_t n = std::strlen(b);
    if (n != a.size())
        return false;
    // The casts to unsigned char matter: tolower is undefined for negative values, which a plain
    // char above 0x7F can have.
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string lowerCase(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

Window::Window()
{
    // Pixman regions are plain C structs, so they must be initialised before any region call and
    // finished exactly once in the destructor.
    pixman_region32_init(&update);
    pixman_region32_init(&shape);
}

Window::~Window()
{
    pixman_region32_fini(&update);
    pixman_region32_fini(&shape);
    releaseSurface(this);
}

State& state()
{
    // Built on the first call, so code that runs during static initialisation can already use it.
    // Every caller shares this one object.
    static State s;
    return s;
}

uintptr_t newHandleValue()
{
    // Never reused, so a stale handle cannot name a newer object.
    State& s = state();
    // Steps of two keep every handle the same parity as the starting value: after 100 come 102 and
    // 104.
    s.nextHandle += 2;
    return s.nextHandle;
}

// A window marked dead may still sit in the map, but it is answered as missing here. The pointer
// is not owning; code that sends messages while using it should hold a windowRef instead.
Window* anyWindow(HWND hwnd)
{
    State& s = state();
    auto it = s.windows.find(reinterpret_cast<uintptr_t>(hwnd));
    if (it == s.windows.end() || it->second->dead)
        return nullptr;
    return it->second.get();
}

// Narrows anyWindow to windows that are not remote, so the calls below that go through it answer a
// remote handle as if it did not exist.
Window* window(HWND hwnd)
{
    Window* w = anyWindow(hwnd);
    return w && !w->remote ? w : nullptr;
}

// Makes the same checks as window() but returns a counted reference, so the record outlives its
// removal from the map for as long as the caller holds it.
WindowRef windowRef(HWND hwnd)
{
    State& s = state();
    auto it = s.windows.find(reinterpret_cast<uintptr_t>(hwnd));
    if (it == s.windows.end() || it->second->dead || it->second->remote)
        return nullptr;
    return it->second;
}

namespace {

// Class atoms share one number space with registered messages and clipboard formats
// only by range; classes use their own small numbers.
ATOM gNextAtom = 0xC000;

// Answers null when nothing matches. With exactInstance set only the non-global classes of that
// instance are searched by name, which is what registerClass needs to detect a duplicate.
WindowClass* findClass(const char* name, HINSTANCE instance, bool exactInstance)
{
    State& s = state();
    if (!name)
        return nullptr;
    // A value that fits in 16 bits is an atom and not an address, so it must be sorted out before
    // anything reads it as text. Atoms are unique, so neither the instance nor exactInstance
    // matters for them.
    if (IS_INTRESOURCE(name)) {
        ATOM atom = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
        for (auto& c : s.classes)
            if (c->atom == atom)
                return c.get();
        return nullptr;
    }
    // An application's own class of that name first, then a global one.
    for (auto& c : s.classes)
        if (!c->global && c->instance == instance && equalNoCase(c->name, name))
            return c.get();
    if (exactInstance)
        return nullptr;
    for (auto& c : s.classes)
        if (c->global && equalNoCase(c->name, name))
            return c.get();
    return nullptr;
}

// Declared early because the two functions call each other: registering any class first brings in
// the system ones, which are themselves registered through registerClass.
void ensureSystemClasses();

// Copies the caller's description into a new WindowClass and answers its atom, or 0 when the
// description is refused. The name and menu text are copied, so the caller's strings need not
// outlive the call.
ATOM registerClass(const WNDCLASSEXA& wc)
{
    ensureSystemClasses();
    if (!wc.lpszClassName || !wc.lpfnWndProc || wc.cbClsExtra < 0 || wc.cbWndExtra < 0 ||
        wc.cbClsExtra > 40000 || wc.cbWndExtra > 40000)
        return 0;
    // A new class needs a real name; a number in its place could only refer to a class that
    // already exists.
    if (IS_INTRESOURCE(wc.lpszClassName))
        return 0;
    // A class without an instance could not be tied to one application, so it becomes global even
    // without CS_GLOBALCLASS.
    bool global = (wc.style & CS_GLOBALCLASS) || !wc.hInstance;
    // Duplicates are refused only within the same kind. An application may register its own "edit"
    // beside the global "EDIT", and findClass then prefers it for that instance, while other
    // instances still get the global one.
    if (findClass(wc.lpszClassName, wc.hInstance, true))
        return 0;
    if (global)
        for (auto& c : state().classes)
            if (c->global && equalNoCase(c->name, wc.lpszClassName))
                return 0;
    auto c = std::make_unique<WindowClass>();
    c->atom = gNextAtom++;
    c->name = wc.lpszClassName;
    c->style = wc.style;
    c->proc = wc.lpfnWndProc;
    c->clsExtra = wc.cbClsExtra;
    c->wndExtra = wc.cbWndExtra;
    c->instance = wc.hInstance;
    c->icon = wc.hIcon;
    c->iconSmall = wc.hIconSm;
    c->cursor = wc.hCursor;
    c->background = wc.hbrBackground;
    if (wc.lpszMenuName) {
        // The menu is either a number or a name, and just one of menuId and menuName is filled.
        // Readers test menuId first.
        if (IS_INTRESOURCE(wc.lpszMenuName))
            c->menuId = reinterpret_cast<uintptr_t>(wc.lpszMenuName);
        else
            c->menuName = wc.lpszMenuName;
    }
    // The class's extra bytes start as zero, and the size of this vector is the bound that
    // classLong and setClassLong check against.
    c->extra.assign(static_cast<size_t>(wc.cbClsExtra), 0);
    c->global = global;
    // The atom is read before the move, since c is null after push_back.
    ATOM atom = c->atom;
    state().classes.push_back(std::move(c));
    return atom;
}

void ensureSystemClasses()
{
    static bool done = false;
    if (done)
        return;
    // Set before the first registration, because registerClass calls back into this function;
    // setting it at the end would recurse without stopping. The system classes therefore take the
    // first atoms: MDICLIENT gets 0xC000, STATIC 0xC001 and BUTTON 0xC002.
    done = true;
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_GLOBALCLASS;
    wc.lpfnWndProc = mdiClientProc;
    wc.cbWndExtra = 2 * sizeof(void*);
    // A class background may be a system colour number plus one in place of a brush. The one is
    // added so that colour 0 is not mistaken for no brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_APPWORKSPACE + 1));
    wc.lpszClassName = "MDICLIENT";
    registerClass(wc);

    WNDCLASSEXA label{};
    label.cbSize = sizeof label;
    label.style = CS_GLOBALCLASS | CS_PARENTDC;
    label.lpfnWndProc = staticProc;
    label.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    label.lpszClassName = "STATIC";
    registerClass(label);

    // The standard controls, with what each keeps of its own in the control record.
    struct
    {
        const char* name;
        WNDPROC proc;
        UINT style;
        LPCSTR cursor;
    } const controls[] = {
        {"BUTTON", buttonProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW},
        {"EDIT", editProc, CS_DBLCLKS | CS_PARENTDC, IDC_IBEAM},
        {"LISTBOX", listBoxProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW},
        {"COMBOBOX", comboBoxProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW},
        {"ComboLBox", comboListProc, CS_DBLCLKS | CS_SAVEBITS, IDC_ARROW},
        {"SCROLLBAR", scrollBarProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW},
        {"tooltips_class32", toolTipProc, CS_SAVEBITS, IDC_ARROW},
    };
    // Each control is registered with no instance and CS_GLOBALCLASS, so any application finds it
    // by name after its own classes.
    for (const auto& c : controls) {
        WNDCLASSEXA control{};
        control.cbSize = sizeof control;
        control.style = CS_GLOBALCLASS | c.style;
        control.lpfnWndProc = c.proc;
        control.hCursor = LoadCursorA(nullptr, c.cursor);
        control.lpszClassName = c.name;
        registerClass(control);
    }
}

} // namespace

// The system classes are registered on first lookup, so a program can create a "BUTTON" without
// having registered anything itself.
WindowClass* lookupClass(const char* name, HINSTANCE instance)
{
    ensureSystemClasses();
    return findClass(name, instance, false);
}

} // namespace vq::user

using namespace vq::user;

ATOM RegisterClassA(const WNDCLASSA* wc)
{
    if (!wc)
        return 0;
    // The older structure has no small icon, so hIconSm stays null from the zeroed copy, and both
    // entry points share the checks in registerClass.
    WNDCLASSEXA ex{};
    ex.cbSize = sizeof ex;
    ex.style = wc->style;
    ex.lpfnWndProc = wc->lpfnWndProc;
    ex.cbClsExtra = wc->cbClsExtra;
    ex.cbWndExtra = wc->cbWndExtra;
    ex.hInstance = wc->hInstance;
    ex.hIcon = wc->hIcon;
    ex.hCursor = wc->hCursor;
    ex.hbrBackground = wc->hbrBackground;
    ex.lpszMenuName = wc->lpszMenuName;
    ex.lpszClassName = wc->lpszClassName;
    return registerClass(ex);
}

ATOM RegisterClassExA(const WNDCLASSEXA* wc)
{
    // The size field tells which layout the caller filled in; any other size is refused before the
    // remaining fields are read.
    if (!wc || wc->cbSize != sizeof(WNDCLASSEXA))
        return 0;
    return registerClass(*wc);
}

// Fails while any window of the class exists, because windows hold a plain pointer to their
// WindowClass. The lookup falls back to global classes, so one of those can be removed too.
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance)
{
    ensureSystemClasses();
    WindowClass* c = findClass(className, instance, false);
    if (!c || c->windows > 0)
        return FALSE;
    auto& classes = state().classes;
    // The search cannot miss, since c came from this same vector. Erasing the entry destroys the
    // class, so c must not be used afterwards.
    classes.erase(std::find_if(classes.begin(), classes.end(), [c](auto& p) { return p.get() == c; }));
    return TRUE;
}

// Success is answered as the class atom, which is non-zero and so also counts as true. The name
// and menu pointers lead into the class record itself: they hold only while the class stays
// registered and its menu is not replaced.
BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR className, WNDCLASSEXA* out)
{
    WindowClass* c = lookupClass(className, instance);
    if (!c || !out)
        return FALSE;
    out->style = c->style;
    out->lpfnWndProc = c->proc;
    out->cbClsExtra = c->clsExtra;
    out->cbWndExtra = c->wndExtra;
    out->hInstance = c->instance;
    out->hIcon = c->icon;
    out->hIconSm = c->iconSmall;
    out->hCursor = c->cursor;
    out->hbrBackground = c->background;
    out->lpszMenuName = c->menuId             ? reinterpret_cast<LPCSTR>(c->menuId)
                        : c->menuName.empty() ? nullptr
                                              : c->menuName.c_str();
    out->lpszClassName = c->name.c_str();
    return c->atom;
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR className, LPWNDCLASSA out)
{
    WNDCLASSEXA ex{};
    ex.cbSize = sizeof ex;
    // out is tested first, so a null one fails without a lookup.
    if (!out || !GetClassInfoExA(instance, className, &ex))
        return FALSE;
    out->style = ex.style;
    out->lpfnWndProc = ex.lpfnWndProc;
    out->cbClsExtra = ex.cbClsExtra;
    out->cbWndExtra = ex.cbWndExtra;
    out->hInstance = ex.hInstance;
    out->hIcon = ex.hIcon;
    out->hCursor = ex.hCursor;
    out->hbrBackground = ex.hbrBackground;
    out->lpszMenuName = ex.lpszMenuName;
    out->lpszClassName = ex.lpszClassName;
    return TRUE;
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int size)
{
    Window* w = window(hwnd);
    if (!w || !buffer || size <= 0)
        return 0;
    // One byte is kept for the terminator and a longer name is cut: "STATIC" with a size of 4
    // gives "STA" and the answer 3.
    int n = std::min<int>(size - 1, static_cast<int>(w->cls->name.size()));
    std::memcpy(buffer, w->cls->name.data(), static_cast<size_t>(n));
    buffer[n] = 0;
    return n;
}

namespace {

// Reads one of the named class fields, whose indexes are negative, widened to pointer size. False
// means the index is not known, which classLong turns into 0.
bool classField(WindowClass* c, int index, ULONG_PTR** slot, ULONG_PTR* value)
{
    switch (index) {
    case GCL_MENUNAME:
        *value = c->menuId ? c->menuId
                           : reinterpret_cast<ULONG_PTR>(c->menuName.empty() ? nullptr : c->menuName.c_str());
        return true;
    case GCL_HBRBACKGROUND:
        *value = reinterpret_cast<ULONG_PTR>(c->background);
        return true;
    case GCL_HCURSOR:
        *value = reinterpret_cast<ULONG_PTR>(c->cursor);
        return true;
    case GCL_HICON:
        *value = reinterpret_cast<ULONG_PTR>(c->icon);
        return true;
    case GCL_HICONSM:
        *value = reinterpret_cast<ULONG_PTR>(c->iconSmall);
        return true;
    case GCL_HMODULE:
        *value = reinterpret_cast<ULONG_PTR>(c->instance);
        return true;
    case GCL_CBWNDEXTRA:
        *value = static_cast<ULONG_PTR>(c->wndExtra);
        return true;
    case GCL_CBCLSEXTRA:
        *value = static_cast<ULONG_PTR>(c->clsExtra);
        return true;
    case GCL_WNDPROC:
        *value = reinterpret_cast<ULONG_PTR>(c->proc);
        return true;
    case GCL_STYLE:
        *value = c->style;
        return true;
    case GCW_ATOM:
        *value = c->atom;
        return true;
    default:
        break;
    }
    (void)slot;
    return false;
}

// The change reaches every window of the class, since they share one WindowClass. The atom and the
// two extra sizes can be read but not set: they fall to the default and are refused.
bool setClassField(WindowClass* c, int index, ULONG_PTR value)
{
    switch (index) {
    case GCL_HBRBACKGROUND:
        c->background = reinterpret_cast<HBRUSH>(value);
        return true;
    case GCL_HCURSOR:
        c->cursor = reinterpret_cast<HCURSOR>(value);
        return true;
    case GCL_HICON:
        c->icon = reinterpret_cast<HICON>(value);
        return true;
    case GCL_HICONSM:
        c->iconSmall = reinterpret_cast<HICON>(value);
        return true;
    case GCL_HMODULE:
        c->instance = reinterpret_cast<HINSTANCE>(value);
        return true;
    case GCL_WNDPROC:
        c->proc = reinterpret_cast<WNDPROC>(value);
        return true;
    case GCL_STYLE:
        c->style = static_cast<UINT>(value);
        return true;
    case GCL_MENUNAME:
        // Only a menu number can be stored this way; a name would need its text to live on.
        c->menuName.clear();
        c->menuId = IS_INTRESOURCE(value) ? value : 0;
        if (!IS_INTRESOURCE(value))
            c->menuName = reinterpret_cast<const char*>(value);
        return true;
    default:
        return false;
    }
}

// A non-negative index is a byte offset into the class's extra memory and a negative one names a
// field. 0 stands both for a failure and for a stored zero, so callers cannot tell them apart.
ULONG_PTR classLong(HWND hwnd, int index, size_t size)
{
    Window* w = window(hwnd);
    if (!w)
        return 0;
    WindowClass* c = w->cls;
    if (index >= 0) {
        // The whole value must fit. With 8 extra bytes, offset 4 works for a size of 4, but for a
        // size of 8 it would end at 12 and is refused.
        if (static_cast<size_t>(index) + size > c->extra.size())
            return 0;
        ULONG_PTR v = 0;
        // Copying bytes allows an offset with any alignment. v starts at zero because fewer bytes
        // than it holds may be copied.
        std::memcpy(&v, c->extra.data() + index, size);
        return v;
    }
    ULONG_PTR v = 0;
    ULONG_PTR* slot = nullptr;
    return classField(c, index, &slot, &v) ? v : 0;
}

// Answers the previous value, or 0 when nothing was stored. The same bounds as in classLong apply
// to the extra bytes.
ULONG_PTR setClassLong(HWND hwnd, int index, ULONG_PTR value, size_t size)
{
    Window* w = window(hwnd);
    if (!w)
        return 0;
    WindowClass* c = w->cls;
    if (index >= 0) {
        if (static_cast<size_t>(index) + size > c->extra.size())
            return 0;
        ULONG_PTR old = 0;
        std::memcpy(&old, c->extra.data() + index, size);
        std::memcpy(c->extra.data() + index, &value, size);
        return old;
    }
    // The old value has to be read before setClassField overwrites it.
    ULONG_PTR old = classLong(hwnd, index, size);
    if (!setClassField(c, index, value))
        return 0;
    return old;
}

} // namespace

// The 32-bit forms answer 0 for a value that does not fit, and do not set procedures.
DWORD GetClassLongA(HWND hwnd, int index)
{
    ULONG_PTR v = classLong(hwnd, index, 4);
    // For example a pointer of 0x100000000 gives 0 and not its low half, which would look like a
    // valid but different value.
    return v > 0xFFFFFFFFu ? 0 : static_cast<DWORD>(v);
}

DWORD SetClassLongA(HWND hwnd, int index, LONG value)
{
    if (index == GCL_WNDPROC)
        return 0;
    // Going through DWORD stops sign extension: -1 is stored as 0xFFFFFFFF, not as a value with
    // all 64 bits set.
    return static_cast<DWORD>(
        setClassLong(hwnd, index, static_cast<ULONG_PTR>(static_cast<DWORD>(value)), 4));
}

ULONG_PTR GetClassLongPtrA(HWND hwnd, int index)
{
    return classLong(hwnd, index, sizeof(ULONG_PTR));
}

ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value)
{
    return setClassLong(hwnd, index, static_cast<ULONG_PTR>(value), sizeof(ULONG_PTR));
}

WORD GetClassWord(HWND hwnd, int index)
{
    // Only two bytes are read from the extra memory, while a named field is fetched whole and cut
    // to its low 16 bits.
    return static_cast<WORD>(classLong(hwnd, index, 2));
}

// ---- Rectangles ---------------------------------------------------------------------

BOOL SetRect(LPRECT r, int left, int top, int right, int bottom)
{
    if (!r)
        return FALSE;
    *r = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT r)
{
    return SetRect(r, 0, 0, 0, 0);
}

BOOL CopyRect(LPRECT dest, const RECT* src)
{
    if (!dest || !src)
        return FALSE;
    *dest = *src;
    return TRUE;
}

// A null rectangle counts as empty, and so does one whose edges meet or are reversed; the set
// operations below rely on this.
BOOL IsRectEmpty(const RECT* r)
{
    return !r || r->right <= r->left || r->bottom <= r->top;
}

BOOL EqualRect(const RECT* a, const RECT* b)
{
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL PtInRect(const RECT* r, POINT pt)
{
    // The left and top edges belong to the rectangle, the right and bottom ones do not: from 0 to
    // 10, 9 is inside and 10 is not. Adjacent rectangles therefore never both claim a point.
    return r && pt.x >= r->left && pt.x < r->right && pt.y >= r->top && pt.y < r->bottom;
}

BOOL OffsetRect(LPRECT r, int dx, int dy)
{
    if (!r)
        return FALSE;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
    return TRUE;
}

// Each side moves by the amount, so the width changes by twice dx: with dx of -2 a width of 100
// becomes 96. Nothing stops a large negative amount from reversing the edges.
BOOL InflateRect(LPRECT r, int dx, int dy)
{
    if (!r)
        return FALSE;
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
    return TRUE;
}

BOOL IntersectRect(LPRECT dest, const RECT* a, const RECT* b)
{
    if (!dest || !a || !b)
        return FALSE;
    // Worked out in a local first, so dest may be the same rectangle as a or b.
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    // Rectangles that only touch do not intersect: 0 to 10 and 10 to 20 give left 10 and right 10,
    // which is empty.
    if (IsRectEmpty(a) || IsRectEmpty(b) || r.left >= r.right || r.top >= r.bottom) {
        SetRectEmpty(dest);
        return FALSE;
    }
    *dest = r;
    return TRUE;
}

// Gives the smallest rectangle around both, including any gap between them: 0 to 10 and 20 to 30
// give 0 to 30. An empty input is ignored, so its coordinates cannot stretch the result.
BOOL UnionRect(LPRECT dest, const RECT* a, const RECT* b)
{
    if (!dest || !a || !b)
        return FALSE;
    bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
    if (ea && eb) {
        SetRectEmpty(dest);
        return FALSE;
    }
    if (ea) {
        *dest = *b;
        return TRUE;
    }
    if (eb) {
        *dest = *a;
        return TRUE;
    }
    *dest = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                 std::max(a->bottom, b->bottom)};
    return TRUE;
}

// The result must be one rectangle, so b is cut away only if it spans a fully in one direction and
// reaches an edge in the other. Otherwise dest is a unchanged.
BOOL SubtractRect(LPRECT dest, const RECT* a, const RECT* b)
{
    if (!dest || !a || !b)
        return FALSE;
    RECT r = *a;
    RECT inter;
    if (IsRectEmpty(a)) {
        SetRectEmpty(dest);
        return FALSE;
    }
    if (IntersectRect(&inter, a, b)) {
        // The overlap is as wide as a, so a strip can come off the top or bottom. With a from 0 to
        // 10 down and b from 0 to 4, the top becomes 4; with b from 3 to 6 neither edge is reached
        // and nothing is cut. If b covers a, the top moves to the bottom and the result is empty.
        if (inter.left == a->left && inter.right == a->right) {
            if (inter.top == a->top)
                r.top = inter.bottom;
            else if (inter.bottom == a->bottom)
                r.bottom = inter.top;
        } else if (inter.top == a->top && inter.bottom == a->bottom) {
            if (inter.left == a->left)
                r.left = inter.right;
            else if (inter.right == a->right)
                r.right = inter.left;
        }
    }
    *dest = r;
    if (IsRectEmpty(&r)) {
        SetRectEmpty(dest);
        return FALSE;
    }
    return TRUE;
}
