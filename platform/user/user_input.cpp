// Keyboard and mouse input: the state of keys and buttons, raw events turned into window
// messages when the queue reaches them (hit testing, capture, mouse activation, double
// clicks), and characters made from keys.
#include "platform/display/display.h"
#include "platform/user/user_internal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vq::user {

namespace {

// Turns raw display events into window messages in two stages. postInput updates the immediate key
// table, stamps the event with the modifiers of that moment and queues it; cookInput later picks
// the target window and builds the MSG, by which time focus or capture may have changed.
// noteInputRead brings a second key table up to date from messages read, and GetKeyState and
// TranslateMessage use that one, while GetAsyncKeyState uses the first.
struct ScanCode
{
    int vk;
    int scan;
    bool extended;
};

// Home and numpad 7 share scan code 0x47, and only the extended flag tells them apart. keyLParam
// searches by vk, so one row per key is enough.
const ScanCode kScanCodes[] = {
    {VK_ESCAPE, 0x01, false},     {'1', 0x02, false},        {'2', 0x03, false},
    {'3', 0x04, false},           {'4', 0x05, false},        {'5', 0x06, false},
    {'6', 0x07, false},           {'7', 0x08, false},        {'8', 0x09, false},
    {'9', 0x0A, false},           {'0', 0x0B, false},        {VK_OEM_MINUS, 0x0C, false},
    {VK_OEM_PLUS, 0x0D, false},   {VK_BACK, 0x0E, false},    {VK_TAB, 0x0F, false},
    {'Q', 0x10, false},           {'W', 0x11, false},        {'E', 0x12, false},
    {'R', 0x13, false},           {'T', 0x14, false},        {'Y', 0x15, false},
    {'U', 0x16, false},           {'I', 0x17, false},        {'O', 0x18, false},
    {'P', 0x19, false},           {VK_OEM_4, 0x1A, false},   {VK_OEM_6, 0x1B, false},
    {VK_RETURN, 0x1C, false},     {VK_CONTROL, 0x1D, false}, {'A', 0x1E, false},
    {'S', 0x1F, false},           {'D', 0x20, false},        {'F', 0x21, false},
    {'G', 0x22, false},           {'H', 0x23, false},        {'J', 0x24, false},
    {'K', 0x25, false},           {'L', 0x26, false},        {VK_OEM_1, 0x27, false},
    {VK_OEM_7, 0x28, false},      {VK_OEM_3, 0x29, false},   {VK_SHIFT, 0x2A, false},
    {VK_OEM_5, 0x2B, false},      {'Z', 0x2C, false},        {'X', 0x2D, false},
    {'C', 0x2E, false},           {'V', 0x2F, false},        {'B', 0x30, false},
    {'N', 0x31, false},           {'M', 0x32, false},        {VK_OEM_COMMA, 0x33, false},
    {VK_OEM_PERIOD, 0x34, false}, {VK_OEM_2, 0x35, false},   {VK_MULTIPLY, 0x37, false},
    {VK_MENU, 0x38, false},       {VK_SPACE, 0x39, false},   {VK_CAPITAL, 0x3A, false},
    {VK_F1, 0x3B, false},         {VK_F2, 0x3C, false},      {VK_F3, 0x3D, false},
    {VK_F4, 0x3E, false},         {VK_F5, 0x3F, false},      {VK_F6, 0x40, false},
    {VK_F7, 0x41, false},         {VK_F8, 0x42, false},      {VK_F9, 0x43, false},
    {VK_F10, 0x44, false},        {VK_NUMLOCK, 0x45, false}, {VK_SCROLL, 0x46, false},
    {VK_NUMPAD7, 0x47, false},    {VK_NUMPAD8, 0x48, false}, {VK_NUMPAD9, 0x49, false},
    {VK_SUBTRACT, 0x4A, false},   {VK_NUMPAD4, 0x4B, false}, {VK_NUMPAD5, 0x4C, false},
    {VK_NUMPAD6, 0x4D, false},    {VK_ADD, 0x4E, false},     {VK_NUMPAD1, 0x4F, false},
    {VK_NUMPAD2, 0x50, false},    {VK_NUMPAD3, 0x51, false}, {VK_NUMPAD0, 0x52, false},
    {VK_DECIMAL, 0x53, false},    {VK_F11, 0x57, false},     {VK_F12, 0x58, false},
    {VK_HOME, 0x47, true},        {VK_UP, 0x48, true},       {VK_PRIOR, 0x49, true},
    {VK_LEFT, 0x4B, true},        {VK_RIGHT, 0x4D, true},    {VK_END, 0x4F, true},
    {VK_DOWN, 0x50, true},        {VK_NEXT, 0x51, true},     {VK_INSERT, 0x52, true},
    {VK_DELETE, 0x53, true},      {VK_DIVIDE, 0x35, true},
};

// Packs repeat count 1, the scan code from bit 16, the extended flag at bit 24, Alt at bit 29, the
// earlier state at bit 30 and release at bit 31. A first press of Left without Alt gives
// 0x014B0001, its release 0xC14B0001. A key missing from the table carries scan code 0.
LPARAM keyLParam(const InputEvent& e, bool down)
{
    int scan = 0;
    bool ext = false;
    // A packet stands for a character, not a key; the character travels in the scan code bits,
    // where TranslateMessage reads it back.
    if (e.vk == VK_PACKET) {
        scan = e.ch & 0xFF;
    } else {
        for (const ScanCode& s : kScanCodes)
            if (s.vk == e.vk) {
                scan = s.scan;
                ext = s.extended;
                break;
            }
    }
    DWORD l = 1u | (static_cast<DWORD>(scan) << 16) | (ext ? 1u << 24 : 0u) | (e.alt ? 1u << 29 : 0u);
    if (!down || e.wasDown)
        l |= 1u << 30;
    if (!down)
        l |= 1u << 31;
    return static_cast<LPARAM>(l);
}

// The generic key also stands for its left-hand form and the other way round.
int genericKey(int vk)
{
    switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        return vk;
    }
}

// Bit 0x80 of an entry means down, bit 0x01 is the toggle. The array needs 256 entries, as vk is
// masked to 0 to 255.
void setKey(BYTE* keys, int vk, bool down)
{
    vk &= 0xFF;
    if (down) {
        // The toggle flips only on the change from up to down, so a held Caps Lock that repeats
        // does not flicker. From 0x00, press and release give 0x81 and 0x01, the next pair 0x80
        // and 0x00.
        if (!(keys[vk] & 0x80))
            keys[vk] ^= 0x01;
        keys[vk] |= 0x80;
    } else {
        keys[vk] &= static_cast<BYTE>(~0x80);
    }
    // A left or right key passes its down bit to the generic entry, and a generic key passes its
    // own to the left one; the receiving entry keeps its toggle.
    int g = genericKey(vk);
    if (g != vk) {
        keys[g] = static_cast<BYTE>((keys[g] & 0x01) | (down ? 0x80 : 0));
    } else if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) {
        int left = vk == VK_SHIFT ? VK_LSHIFT : vk == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
        keys[left] = static_cast<BYTE>((keys[left] & 0x01) | (down ? 0x80 : 0));
    }
}

// The tables are indexed by button, 0 left, 1 right, 2 middle, and must all keep that order.
const int kButtonVk[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
const UINT kDownMsg[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
const UINT kUpMsg[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
const UINT kDblMsg[3] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
const UINT kNcDownMsg[3] = {WM_NCLBUTTONDOWN, WM_NCRBUTTONDOWN, WM_NCMBUTTONDOWN};
const UINT kNcUpMsg[3] = {WM_NCLBUTTONUP, WM_NCRBUTTONUP, WM_NCMBUTTONUP};
const UINT kNcDblMsg[3] = {WM_NCLBUTTONDBLCLK, WM_NCRBUTTONDBLCLK, WM_NCMBUTTONDBLCLK};

WORD mkFromKeys(const BYTE* keys)
{
    WORD mk = 0;
    if (keys[VK_LBUTTON] & 0x80)
        mk |= MK_LBUTTON;
    if (keys[VK_RBUTTON] & 0x80)
        mk |= MK_RBUTTON;
    if (keys[VK_MBUTTON] & 0x80)
        mk |= MK_MBUTTON;
    if (keys[VK_SHIFT] & 0x80)
        mk |= MK_SHIFT;
    if (keys[VK_CONTROL] & 0x80)
        mk |= MK_CONTROL;
    return mk;
}

// Addresses the key to the window that has the focus now, not the one that had it when the key
// arrived. False means that the event makes no message.
bool cookKey(QueuedMessage& q)
{
    State& s = state();
    const InputEvent& e = q.event;
    bool down = e.kind == InputEvent::KeyDown;
    Window* target = s.focus;
    bool sys = false;
    if (!target) {
        // Without a focus window, keys go to the active window as system keys.
        target = s.active;
        sys = true;
    }
    if (!target)
        return false;
    // Control with Alt stays an ordinary key. VK_MENU needs its own test because postInput records
    // Alt after the event: on Alt's release e.alt is already false, yet the message is
    // WM_SYSKEYUP.
    if ((e.alt && !e.ctrl) || e.vk == VK_F10 || e.vk == VK_MENU)
        sys = true;
    // An accent joins its letter only in the field the letter went to: a full field, a number
    // field or a moved caret did not take it, and the Backspace would take another character;
    // a window that is no field would get a key nobody pressed.
    if (e.joins && e.vk == VK_BACK) {
        // The field is asked on the press alone; the release and the letter that follows reuse the
        // answer, so a Backspace is dropped or delivered as a pair.
        if (down)
            s.joinRefused = !typedBeforeCaret(target->handle, e.joins);
        if (s.joinRefused)
            return false;
    } else if (e.joins && s.joinRefused) {
        // The character for the refused case replaces the joined one. This must precede keyLParam,
        // which packs it through e, a reference to the same event. The refusal ends with this
        // key's release.
        q.event.ch = e.alone;
        if (!down)
            s.joinRefused = false;
    }
    if (!down && e.letGo)
        s.altTapped = false;
    UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
    q.msg = MSG{target->handle, msg, static_cast<WPARAM>(e.vk), keyLParam(e, down), e.time, e.pt};
    q.cooked = true;
    return true;
}

// Leaves a finished message in q, or returns false when the event was used up or has no recipient.
// The order matters: trackers first, then capture, then hit testing, with activation done before
// the click is delivered.
bool cookMouse(QueuedMessage& q)
{
    State& s = state();
    const InputEvent& e = q.event;
    // A scroll bar or a window that follows the pointer takes the mouse until the button
    // comes up.
    if (moveTrackInput(e) || sizeTrackInput(e) || scrollTrackInput(e))
        return false;
    POINT pt = e.pt;
    int button = std::clamp(e.button, 0, 2);

    if (e.kind == InputEvent::PointerLeft) {
        // The display saw the pointer leave the window for something not ours (the window
        // manager's frame, another program): as on a move onto its frame, the window hears a
        // move outside its client area, and whatever it lit under the pointer goes out.
        Window* left = window(e.left);
        if (!left || left->dead || s.capture || isDisabledByAncestor(left))
            return false;
        q.msg = MSG{left->handle, WM_NCMOUSEMOVE, HTNOWHERE, MAKELPARAM(pt.x, pt.y), e.time, pt};
        q.cooked = true;
        return true;
    }

    // The wheel follows the focus, not the pointer. The short cast keeps the sign of the turn in
    // the high word: -120 becomes 0xFF88.
    if (e.kind == InputEvent::Wheel) {
        Window* target = s.focus ? s.focus : s.active;
        if (!target)
            return false;
        q.msg = MSG{target->handle,
                    WM_MOUSEWHEEL,
                    MAKEWPARAM(e.mk, static_cast<WORD>(static_cast<short>(e.wheel))),
                    MAKELPARAM(pt.x, pt.y),
                    e.time,
                    pt};
        q.cooked = true;
        return true;
    }

    Window* target = nullptr;
    int hit = HTCLIENT;
    UINT mouseMsg = e.kind == InputEvent::MouseMove    ? WM_MOUSEMOVE
                    : e.kind == InputEvent::ButtonDown ? kDownMsg[button]
                                                       : kUpMsg[button];
    // Capture bypasses hit testing, the disabled check, activation and WM_SETCURSOR. hit stays
    // HTCLIENT, so the message has client coordinates even with the pointer outside the window.
    if (s.capture) {
        target = s.capture;
    } else {
        target = windowAtScreenPoint(pt);
        if (!target)
            return false;
        // Handlers may destroy the window during these sends; the reference is held so that its
        // dead flag can be checked afterwards.
        WindowRef keep = windowRef(target->handle);
        // Cutting the answer to a signed 16-bit value lets negative codes such as HTTRANSPARENT
        // compare correctly.
        hit = static_cast<int>(static_cast<short>(send(target, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y))));
        // A transparent child passes the question to its parent; the climb ends at a window that
        // is no child, whatever it answers.
        while (hit == HTTRANSPARENT && target->isChild() && target->parent && !target->dead) {
            target = target->parent;
            keep = windowRef(target->handle);
            hit = static_cast<int>(static_cast<short>(send(target, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y))));
        }
        if (target->dead)
            return false;
        if (isDisabledByAncestor(target)) {
            // A window disabled behind a modal one takes no mouse input.
            send(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target->handle),
                 MAKELPARAM(HTERROR, mouseMsg));
            return false;
        }
        // A child of the active window is asked too, since only the top-level window itself can
        // equal s.active. An answer of 0 counts as MA_ACTIVATE.
        if (e.kind == InputEvent::ButtonDown && target != s.active) {
            Window* top = topLevelOf(target);
            LRESULT ma = send(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top ? top->handle : nullptr),
                              MAKELPARAM(hit, mouseMsg));
            if (target->dead)
                return false;
            if (ma == 0 || ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT) {
                if (top && top != s.active && !(top->exStyle & WS_EX_NOACTIVATE))
                    activate(top, WA_CLICKACTIVE);
                // A click inside an MDI child makes it the active one.
                for (Window* a = target; a && a->isChild() && !a->dead; a = a->parent)
                    if (mdiClientOf(a))
                        setWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            }
            if (target->dead)
                return false;
            // Checked after activation, so MA_ACTIVATEANDEAT still activates and loses only the
            // press.
            if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT)
                return false;
        }
        send(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target->handle), MAKELPARAM(hit, mouseMsg));
        if (target->dead)
            return false;
    }

    UINT msg;
    LPARAM lParam;
    WPARAM wParam;
    // Client messages carry client coordinates and the button flags, the others screen coordinates
    // and the hit code. With the client origin at (100, 50), a pointer at (130, 90) gives (30,
    // 40).
    if (hit == HTCLIENT) {
        POINT o = clientOrigin(target);
        lParam = MAKELPARAM(pt.x - o.x, pt.y - o.y);
        wParam = e.mk;
        msg = mouseMsg;
    } else {
        lParam = MAKELPARAM(pt.x, pt.y);
        wParam = static_cast<WPARAM>(hit);
        msg = e.kind == InputEvent::MouseMove    ? WM_NCMOUSEMOVE
              : e.kind == InputEvent::ButtonDown ? kNcDownMsg[button]
                                                 : kNcUpMsg[button];
    }
    if (e.kind == InputEvent::ButtonDown) {
        bool dblAllowed = hit != HTCLIENT || (target->cls->style & CS_DBLCLKS);
        int cx = GetSystemMetrics(SM_CXDOUBLECLK), cy = GetSystemMetrics(SM_CYDOUBLECLK);
        // Window, message, time and place must all match the last press; a system width of 4
        // allows 2 pixels to either side. lastWasDouble makes the third of three quick clicks a
        // plain press, and a fourth may be double again.
        bool isDouble = dblAllowed && !s.lastWasDouble && s.lastClickWindow == target->handle &&
                        s.lastClickMessage == msg && e.time - s.lastClickTime <= s.doubleClickTime &&
                        std::abs(pt.x - s.lastClickPt.x) <= cx / 2 &&
                        std::abs(pt.y - s.lastClickPt.y) <= cy / 2;
        s.lastClickWindow = target->handle;
        // Stored before msg takes its double-click form, so the next press is compared with a
        // plain press message.
        s.lastClickMessage = msg;
        s.lastClickTime = e.time;
        s.lastClickPt = pt;
        s.lastWasDouble = isDouble;
        if (isDouble)
            msg = hit == HTCLIENT ? kDblMsg[button] : kNcDblMsg[button];
    }
    q.msg = MSG{target->handle, msg, wParam, lParam, e.time, pt};
    q.cooked = true;
    return true;
}

// Gives the character of a US layout, or 0 for none. Control with a letter gives 1 to 26, so
// Ctrl+C is 3; Control and Alt together give none.
char charForKey(int vk, bool shift, bool ctrl, bool alt, bool caps)
{
    if (ctrl && alt)
        return 0;
    if (vk >= 'A' && vk <= 'Z') {
        if (ctrl)
            return static_cast<char>(vk - 'A' + 1);
        // Shift and Caps Lock cancel out: with both on, the letter is lower case.
        bool upper = shift != caps;
        return static_cast<char>(upper ? vk : vk - 'A' + 'a');
    }
    if (vk >= '0' && vk <= '9') {
        if (ctrl)
            return 0;
        // Indexed by the digit, from 0: Shift+2 takes element 2, '@'.
        static const char shifted[] = ")!@#$%^&*(";
        return shift ? shifted[vk - '0'] : static_cast<char>(vk);
    }
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return ctrl ? 0 : static_cast<char>('0' + vk - VK_NUMPAD0);
    struct Oem
    {
        int vk;
        char plain;
        char shifted;
        char control;
    };
    // With Control the last column applies whatever Shift is: Ctrl+Enter gives a line feed,
    // Ctrl+Tab nothing.
    static const Oem oem[] = {
        {VK_SPACE, ' ', ' ', ' '},   {VK_RETURN, '\r', '\r', '\n'}, {VK_BACK, 8, 8, 0x7F},
        {VK_TAB, 9, 9, 0},           {VK_ESCAPE, 27, 27, 27},       {VK_CANCEL, 0, 0, 3},
        {VK_OEM_1, ';', ':', 0},     {VK_OEM_PLUS, '=', '+', 0},    {VK_OEM_COMMA, ',', '<', 0},
        {VK_OEM_MINUS, '-', '_', 0}, {VK_OEM_PERIOD, '.', '>', 0},  {VK_OEM_2, '/', '?', 0},
        {VK_OEM_3, '`', '~', 0},     {VK_OEM_4, '[', '{', 27},      {VK_OEM_5, '\\', '|', 28},
        {VK_OEM_6, ']', '}', 29},    {VK_OEM_7, '\'', '"', 0},      {VK_MULTIPLY, '*', '*', 0},
        {VK_ADD, '+', '+', 0},       {VK_SUBTRACT, '-', '-', 0},    {VK_DECIMAL, '.', '.', 0},
        {VK_DIVIDE, '/', '/', 0},
    };
    for (const Oem& o : oem)
        if (o.vk == vk)
            return ctrl ? o.control : shift ? o.shifted : o.plain;
    return 0;
}

} // namespace

// An entry already cooked is left as it is, so meeting it again does not repeat the hit test or
// the activation.
bool cookInput(QueuedMessage& q)
{
    if (q.cooked)
        return true;
    if (q.event.kind == InputEvent::KeyDown || q.event.kind == InputEvent::KeyUp)
        return cookKey(q);
    return cookMouse(q);
}

void postInput(const InputEvent& in)
{
    State& s = state();
    InputEvent e = in;
    // A display that knows when the user acted gives that time: a double click is then
    // told by the interval the user made, not by how late the program read the presses.
    if (e.time == 0)
        e.time = static_cast<DWORD>(nowMs());
    switch (e.kind) {
    case InputEvent::KeyDown:
    case InputEvent::KeyUp:
        // Must be read before setKey changes the entry, or a first press would look like a repeat.
        e.wasDown = (s.asyncKeys[e.vk & 0xFF] & 0x80) != 0;
        if (e.vk != VK_PACKET)
            setKey(s.asyncKeys, e.vk, e.kind == InputEvent::KeyDown);
        e.pt = s.cursor;
        break;
    case InputEvent::ButtonDown:
    case InputEvent::ButtonUp:
        setKey(s.asyncKeys, kButtonVk[std::clamp(e.button, 0, 2)], e.kind == InputEvent::ButtonDown);
        s.cursor = e.pt;
        break;
    case InputEvent::MouseMove:
    case InputEvent::PointerLeft:
        s.cursor = e.pt;
        break;
    case InputEvent::Wheel:
        e.pt = s.cursor;
        break;
    }
    // Taken after the event's own change, so a left press has MK_LBUTTON in mk and its release
    // does not.
    e.alt = (s.asyncKeys[VK_MENU] & 0x80) != 0;
    e.ctrl = (s.asyncKeys[VK_CONTROL] & 0x80) != 0;
    e.mk = mkFromKeys(s.asyncKeys);
    // Consecutive moves make one message, as they do on Windows.
    if (e.kind == InputEvent::MouseMove && !s.input.empty()) {
        QueuedMessage& last = s.input.back();
        // A cooked entry already has its message built and would not follow a newer position, so
        // it is not overwritten. A press queued between two moves also keeps them apart.
        if (!last.cooked && last.event.kind == InputEvent::MouseMove) {
            last.event = e;
            s.queueChanged |= QS_MOUSEMOVE;
            return;
        }
    }
    QueuedMessage q;
    q.input = true;
    q.cooked = false;
    q.event = e;
    s.input.push_back(q);
    s.queueChanged |= inputBits(q);
}

// Replays messages into s.keys, which therefore lags behind asyncKeys by whatever input is still
// unread.
void noteInputRead(const MSG& m)
{
    State& s = state();
    switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // Bit 30 is clear on a first press only. Another key pressed after Alt or F10 clears
        // altTapped, while repeats of the held key leave it alone.
        if (!(m.lParam & (1 << 30)))
            s.altTapped = m.wParam == VK_MENU || m.wParam == VK_F10;
        if (m.wParam != VK_PACKET)
            setKey(s.keys, static_cast<int>(m.wParam), true);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (m.wParam != VK_PACKET)
            setKey(s.keys, static_cast<int>(m.wParam), false);
        break;
    default:
        if ((m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
            (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK)) {
            // A click or a turn of the wheel cancels the tap; mere movement does not.
            if (m.message != WM_MOUSEMOVE && m.message != WM_NCMOUSEMOVE)
                s.altTapped = false;
            for (int b = 0; b < 3; ++b) {
                if (m.message == kDownMsg[b] || m.message == kDblMsg[b] || m.message == kNcDownMsg[b] ||
                    m.message == kNcDblMsg[b])
                    setKey(s.keys, kButtonVk[b], true);
                if (m.message == kUpMsg[b] || m.message == kNcUpMsg[b])
                    setKey(s.keys, kButtonVk[b], false);
            }
        }
        break;
    }
}

} // namespace vq::user

using namespace vq::user;

// Uses s.keys, so a Shift pressed later and still queued does not alter this character. A press
// that makes no character still returns TRUE.
BOOL TranslateMessage(const MSG* msg)
{
    if (!msg)
        return FALSE;
    if (msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP)
        return TRUE;
    if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)
        return FALSE;
    State& s = state();
    int vk = static_cast<int>(msg->wParam);
    char ch;
    if (vk == VK_PACKET) {
        ch = static_cast<char>((msg->lParam >> 16) & 0xFF);
    } else {
        bool shift = s.keys[VK_SHIFT] & 0x80, ctrl = s.keys[VK_CONTROL] & 0x80, alt = s.keys[VK_MENU] & 0x80;
        bool caps = s.keys[VK_CAPITAL] & 0x01;
        ch = charForKey(vk, shift, ctrl, alt && ctrl, caps);
        if (msg->message == WM_SYSKEYDOWN && alt && !ctrl)
            ch = charForKey(vk, shift, false, false, caps);
    }
    if (!ch)
        return TRUE;
    QueuedMessage q;
    // The unsigned cast stops sign extension: character 0xE9 stays 0xE9 in wParam.
    q.msg = MSG{msg->hwnd,
                msg->message == WM_SYSKEYDOWN ? static_cast<UINT>(WM_SYSCHAR) : static_cast<UINT>(WM_CHAR),
                static_cast<WPARAM>(static_cast<unsigned char>(ch)),
                msg->lParam,
                msg->time,
                msg->pt};
    // The character is read next, before anything posted earlier.
    s.posted.push_front(q);
    s.queueChanged |= QS_POSTMESSAGE;
    return TRUE;
}

// 0xFF80 makes the result negative while the key is down, and bit 0 is the toggle: held with the
// toggle on gives 0xFF81.
SHORT GetKeyState(int vk)
{
    BYTE k = state().keys[vk & 0xFF];
    return static_cast<SHORT>(((k & 0x80) ? 0xFF80 : 0) | (k & 0x01));
}

// Reports only whether the key is down as of the latest event, queued or not; the toggle is left
// out.
SHORT GetAsyncKeyState(int vk)
{
    BYTE k = state().asyncKeys[vk & 0xFF];
    return static_cast<SHORT>((k & 0x80) ? 0x8000 : 0);
}

BOOL GetKeyboardState(BYTE* keys)
{
    if (!keys)
        return FALSE;
    std::memcpy(keys, state().keys, 256);
    return TRUE;
}

BOOL GetCursorPos(LPPOINT pt)
{
    if (!pt)
        return FALSE;
    *pt = state().cursor;
    return TRUE;
}

// Queues a move as if the mouse had made it, so GetCursorPos sees the new place at once and the
// window hears of it later. The point is kept on the screen: with a width of 1920, x = 2000
// becomes 1919.
BOOL SetCursorPos(int x, int y)
{
    int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
    InputEvent e{};
    e.kind = InputEvent::MouseMove;
    e.pt = POINT{std::clamp(x, 0, cx - 1), std::clamp(y, 0, cy - 1)};
    postInput(e);
    VqCurrentDisplay().warpPointer(e.pt);
    return TRUE;
}

UINT GetDoubleClickTime()
{
    return state().doubleClickTime;
}

// Zero selects 500 milliseconds.
BOOL SetDoubleClickTime(UINT ms)
{
    state().doubleClickTime = ms ? ms : 500;
    return TRUE;
}

// Ignores its argument and reports that the buttons were not swapped.
BOOL SwapMouseButton(BOOL)
{
    return FALSE;
}
