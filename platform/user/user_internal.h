// The window layer's own bookkeeping: window classes, windows, the message queue, the
// clock and the input state. Shared by the user*.cpp units only.
#pragma once

#include "platform/user/user.h"
#include "platform/user/user_probe.h"

#include <pixman.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The work area of the monitor a window is on (the nearest one).
RECT VqWorkAreaOf(HWND hwnd);

namespace vq::user {

// A menu template of size bytes (SIZE_MAX: as long as the template says); null when it
// is damaged or cut short.
HMENU loadMenuTemplate(const BYTE* bytes, size_t size);

bool equalNoCase(const std::string& a, const char* b);
std::string lowerCase(std::string s);

struct WindowClass
{
    ATOM atom = 0;
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int clsExtra = 0;
    int wndExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr;
    HICON iconSmall = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    std::string menuName; // when the menu is named
    uintptr_t menuId = 0; // when the menu is a number
    std::vector<uint8_t> extra;
    bool global = false; // found for any instance
    int windows = 0;     // live windows of the class
};

struct Window;

// What a scroll bar holds: a window's own bar or a "SCROLLBAR" control.
struct ScrollData
{
    int min = 0;
    int max = 100;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
    UINT disabled = 0; // ESB_ bits: the arrows that do not respond
};

// The state a standard control keeps for its window.
struct ControlData
{
    virtual ~ControlData() = default;
};

// What an "MDICLIENT" window keeps of its documents.
struct MdiClient
{
    Window* active = nullptr;
    HMENU windowMenu = nullptr;
    UINT firstChildId = 0;
    std::vector<Window*> order; // creation order: ids and the window menu follow it
    int cascadeStep = 0;
    // The scroll bars asked for at creation; they stay hidden while every child is in view.
    DWORD scrollBars = 0;
    bool scrollPending = false; // a request to work the bars out again is queued
};

struct Window
{
    HWND handle = nullptr;
    WindowClass* cls = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string text;
    Window* parent = nullptr; // the desktop for top-level windows; null for the desktop
    Window* owner = nullptr;
    std::vector<Window*> children; // stacking order, topmost first
    RECT rect{};          // window rectangle in the parent's client coordinates (screen for top level)
    RECT client{};        // client rectangle, same coordinates
    HMENU menu = nullptr; // the menu bar of a window that is not a child; the id of a child
    HINSTANCE instance = nullptr;
    LONG_PTR userData = 0;
    std::vector<uint8_t> extra;
    std::vector<std::pair<std::string, HANDLE>> props;
    HICON iconBig = nullptr;
    HICON iconSmall = nullptr;
    HMENU systemMenu = nullptr;

    // Painting: the update region is in client coordinates.
    pixman_region32_t update;
    bool eraseNeeded = false;
    bool frameNeeded = false;   // the non-client area is to be drawn again
    bool internalPaint = false; // WM_PAINT wanted even without an update region
    bool painting = false;      // between BeginPaint and EndPaint
    bool ncActive = false;      // the caption is drawn active
    // SetWindowRgn: the window exists only inside it, for drawing and for the mouse (window
    // coordinates).
    pixman_region32_t shape;
    bool shaped = false;

    RECT normalRect{}; // where a minimised or maximised window goes back to (parent coordinates)
    bool normalKnown = false;
    POINT iconPos{-1, -1};
    bool restoreToMaximized = false;
    // WS_MAXIMIZE given through SetWindowLongA: the layer keeps the real state, but the
    // caption shows the restore button, as for a window the program zooms itself.
    bool maximizeShown = false;

    cairo_surface_t* surface = nullptr;   // backing store of a top-level window
    std::unique_ptr<MdiClient> mdi;       // set on windows of class "MDICLIENT"
    std::unique_ptr<ControlData> control; // set on the standard controls
    ScrollData scrollBars[2];             // SB_HORZ and SB_VERT, shown through WS_HSCROLL, WS_VSCROLL
    HFONT font = nullptr;                 // WM_SETFONT of a standard control

    bool created = false;    // WM_NCCREATE was answered
    bool destroying = false; // DestroyWindow has begun
    bool dead = false;       // WM_NCDESTROY has been sent; the handle no longer resolves

    // A top-level window of another instance of the program, found by FindWindowA.
    bool remote = false;
    int32_t remotePid = 0;
    uint64_t remoteHandle = 0;

    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool isChild() const { return (style & WS_CHILD) != 0; }
    bool visible() const { return (style & WS_VISIBLE) != 0; }
    bool enabled() const { return (style & WS_DISABLED) == 0; }
    bool minimized() const { return (style & WS_MINIMIZE) != 0; }
    bool maximized() const { return (style & WS_MAXIMIZE) != 0; }
    int width() const { return rect.right - rect.left; }
    int height() const { return rect.bottom - rect.top; }
    int id() const { return static_cast<int>(reinterpret_cast<intptr_t>(menu)); }
};

using WindowRef = std::shared_ptr<Window>;

// A message in the queue: a posted message, or input already turned into one.
struct QueuedMessage
{
    MSG msg{};
    bool input = false;
    bool cooked = true;
    InputEvent event{};
};

struct Timer
{
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT elapse = 0;
    TIMERPROC proc = nullptr;
    uint64_t due = 0;
    uint64_t order = 0;
};

struct Caret
{
    HWND hwnd = nullptr;
    int width = 0;
    int height = 0;
    POINT pos{};
    int hideCount = 1; // created hidden
    HBITMAP bitmap = nullptr;
};

struct State
{
    std::map<uintptr_t, WindowRef> windows;
    uintptr_t nextHandle = 0x10000;
    std::vector<std::unique_ptr<WindowClass>> classes;
    WindowRef desktop;

    Window* active = nullptr;
    Window* focus = nullptr;
    Window* capture = nullptr;
    Window* lastActive = nullptr; // what the application goes back to when it is activated again
    bool appActive = false;
    // A window was asked to come forward (SetForegroundWindow, here or from another
    // process): the desktop brings the active one forward even when it was active already.
    bool foregroundAsked = false;
    Window* locked = nullptr; // LockWindowUpdate

    std::deque<QueuedMessage> posted;
    std::deque<QueuedMessage> input;
    bool quitPending = false;
    int quitCode = 0;
    DWORD queueChanged = 0; // QS_ bits added since the last GetQueueStatus

    std::vector<Timer> timers;
    uint64_t timerOrder = 0;
    UINT_PTR nextThreadTimerId = 0x7FFF;

    MSG lastMessage{};
    int sendDepth = 0;

    BYTE keys[256] = {};      // as of the last input message read
    BYTE asyncKeys[256] = {}; // now
    POINT cursor{};
    HCURSOR currentCursor = nullptr;
    int cursorCount = 0;
    UINT doubleClickTime = 500;
    UINT caretBlinkTime = 530;
    Caret caret;

    // Double click detection.
    HWND lastClickWindow = nullptr;
    UINT lastClickMessage = 0;
    DWORD lastClickTime = 0;
    POINT lastClickPt{};
    bool lastWasDouble = false;

    // Alt (or F10) went down and came up with no other key between: the menu opens.
    bool altTapped = false;
    // The field did not take the letter an accent was to join: the accent comes alone.
    bool joinRefused = false;
};

State& state();

WindowClass* lookupClass(const char* name, HINSTANCE instance);

// Handles.
Window* window(HWND hwnd);      // null for a stale, foreign or remote handle
WindowRef windowRef(HWND hwnd); // keeps the window alive across calls into window procedures
Window* anyWindow(HWND hwnd);   // also answers remote windows
uintptr_t newHandleValue();

// Calls into window procedures (the only place they are called from).
LRESULT send(Window* w, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT callProc(Window* w, WNDPROC proc, UINT msg, WPARAM wParam, LPARAM lParam, bool posted);

// Geometry.
POINT clientOrigin(const Window* w);                        // screen position of the client area's origin
POINT windowOrigin(const Window* w);                        // screen position of the window's top-left corner
Window* topLevelOf(Window* w);                              // the ancestor whose parent is the desktop
bool isDescendant(const Window* ancestor, const Window* w); // strict
bool reallyVisible(const Window* w);
RECT nonClientToClient(const Window* w, const RECT& windowRect); // the default non-client layout
bool hasMenuBar(const Window* w);

// The parts of a window's non-client area, in window coordinates (empty when absent).
struct NonClientLayout
{
    RECT frame{}; // inside the border
    RECT caption{};
    RECT sysMenu{};
    RECT closeBox{};
    RECT maxBox{};
    RECT minBox{};
    RECT menuBar{};
    RECT vscroll{};
    RECT hscroll{};
    int border = 0;
};
NonClientLayout nonClientLayout(const Window* w);

// Painting (user_paint.cpp).
void invalidateWindow(Window* w, const pixman_region32_t* clientRegion, bool erase, bool children);
void invalidateAll(Window* w, bool erase, bool frame);
void exposeParentArea(Window* w, const RECT& areaInParent);
// Whether a point in the window's own coordinates lies in what its region leaves of it.
bool insideShape(const Window* w, POINT inWindow);
void validateAll(Window* w);
bool needsPaint(const Window* w);
Window* findWindowToPaint(Window* root, HWND filter);
void sendFramePaint(Window* w);
// The backing surface of a top-level window at its size; false, with no surface made,
// when a surface of that size cannot be had.
bool resizeSurface(Window* w);
// Whether a surface of that size can be had: cairo's limit per side, and a bound on the
// bytes so that a damaged size fails instead of taking gigabytes.
bool surfaceFits(int width, int height);
void releaseSurface(Window* w);
void drawNonClient(Window* w);
bool windowImage(Window* w, cairo_surface_t** out); // a new surface with the window's pixels
// One pixel of a window's image (frame included), read where it lies in its top-level window's
// surface: 0xAARRGGBB, 0 where the surface has none; false outside the window.
bool windowImagePixel(Window* w, int x, int y, uint32_t* argb);
HBRUSH realBrush(HBRUSH brush); // a class brush, with system colour numbers resolved

// Window positions (user_window.cpp).
BOOL setWindowPos(Window* w, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
void defaultMinMax(Window* w, MINMAXINFO* mmi);
void getMinMax(Window* w, MINMAXINFO* mmi);
Window* nextWindowToActivate(Window* leaving);
Window* windowAtScreenPoint(POINT pt);
BOOL showWindow(Window* w, int cmd);
// The desktop maximised a top-level window at rect: it becomes maximised there, its place
// kept for its restore, with no activation.
void takeMaximized(Window* w, const RECT& rect);

// Activation and focus (user_focus.cpp).
void activate(Window* w, int how);
// The application gives up its activation to another program's window; it goes back to
// the window it leaves when it is activated again.
void giveUpActivation();
// w, or while it is disabled behind a modal window the one that takes its keys: the
// frontmost enabled window it owns, else the window last active if it still takes them.
Window* windowForKeys(Window* w);
void forgetWindow(Window* w); // drops focus, capture and activation that point at it
bool isDisabledByAncestor(const Window* w);

// Queue (user_queue.cpp).
void killTimersOf(HWND hwnd);
bool sourcesRegistered();
void waitForSources(int timeoutMs);
int pumpSourcesOnce();
void snapshotOnIdleIfAsked();

// MDI (user_mdi.cpp).
LRESULT mdiClientProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
bool isMdiClient(const Window* w);
Window* mdiClientOf(Window* child);                // the MDI client a window is a child of, or null
void mdiChildGoing(Window* client, Window* child); // before the child is destroyed

// The text label (user_static.cpp).
LRESULT staticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// What the standard controls share (user_controls.cpp).
// The brush and colours the parent gives for the control (the system's when it leaves
// the message to the default procedure).
HBRUSH controlBrush(HWND hwnd, HDC dc, UINT ctlColorMessage);
// WM_COMMAND to the parent (or the owner of a pop-up) with the control's id and the code.
void notifyParent(HWND hwnd, int code);
HFONT controlFont(HWND hwnd); // set with WM_SETFONT, the system's dialog font otherwise
// Keeps the font of WM_SETFONT and answers WM_GETFONT; false for other messages.
bool fontMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
template <class T> T* controlData(HWND hwnd)
{
    Window* w = window(hwnd);
    if (!w)
        return nullptr;
    if (!w->control)
        w->control = std::make_unique<T>();
    return dynamic_cast<T*>(w->control.get());
}
bool hasMnemonic(const std::string& text, char key); // "&k", regardless of case

LRESULT buttonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT editProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Whether a Backspace would take back the character c just typed there: only in a field,
// with c before its caret and nothing selected.
bool typedBeforeCaret(HWND hwnd, char c);
LRESULT listBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT comboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT comboListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT scrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT toolTipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The list of a combo box tells it that the user chose (or cancelled) in the dropped list.
void comboListDone(HWND combo, bool chosen);

// Scroll bars (user_scrollbar.cpp).
void drawScrollArrow(HDC dc, const RECT& box, bool vertical, bool forward, bool enabled, bool pressed);
// `rect` in the dc's coordinates.
void drawScrollBar(HDC dc, const RECT& rect, const ScrollData& data, bool vertical, bool enabled);
// A press on a window's own bar (SB_HORZ, SB_VERT) or a "SCROLLBAR" control (SB_CTL):
// the bar follows the pointer until the button is released.
void beginScrollTrack(Window* w, int bar, POINT screen);
// Mouse input while a bar is being tracked goes to it; answers false when none is.
bool scrollTrackInput(const InputEvent& e);
void drawWindowScrollBars(Window* w, HDC dc, const NonClientLayout& nc);

// A press on a child window's caption (user_move.cpp): the window follows the pointer
// until the button is released; mouse input goes to the move while it lasts.
void beginMoveTrack(Window* w, POINT screen);
bool moveTrackInput(const InputEvent& e);
// A press on a sizing child window's frame or size box: the edge taken (WMSZ_LEFT ..
// WMSZ_BOTTOMRIGHT) follows the pointer until the button is released.
void beginSizeTrack(Window* w, int edge, POINT screen);
bool sizeTrackInput(const InputEvent& e);

// Menus (user_menu.cpp).
void runMenuLoop(Window* w, bool systemMenu, int mnemonic);
// The system menu's items enabled as the window's state allows them (restore only when
// minimised or maximised, and so on), as a person opening the menu would find them.
void syncSystemMenu(Window* w);
void destroyWindowMenus(Window* w);
bool isMenu(HMENU menu);
int menuBarHeight(const Window* w);
void drawMenuBar(Window* w, HDC dc, const RECT& bar); // bar in the window's coordinates
HFONT systemFont(bool bold);

// Single instance (user_instance.cpp).
void publishTopLevelWindows();
HWND findRemoteWindow(const char* className, const char* title);
bool remoteRequest(Window* w, const std::string& request, std::string* reply);

// The sockets of the DDE services this process runs, removed where it ends without
// stopping them (dde.cpp).
void removeServiceSockets();

// Clipboard (user_clipboard.cpp).
void clipboardOwnerGoing(Window* w);

// Cursors (user_cursor.cpp).
HCURSOR systemCursor(int id);
HICON loadResourceIcon(HINSTANCE instance, LPCSTR name, bool icon); // user_resources.cpp
bool isCursorOrIcon(HICON h);
// The pixels of a cursor or icon: ARGB, rows top to bottom, and where it is transparent.
struct IconImage
{
    int width = 0;
    int height = 0;
    POINT hotspot{};
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> transparent;
};
HICON makeCursorObject(bool icon, IconImage image);
const IconImage* iconImage(HICON h);

} // namespace vq::user

namespace vq::user {
// Names registered as window messages and clipboard formats share one table.
UINT registerName(const char* name);
bool registeredName(UINT id, std::string* name);
DWORD inputBits(const QueuedMessage& q); // user_queue.cpp; the QS_ bit a queued input wakes
bool cookInput(QueuedMessage& q);        // user_input.cpp; false when the event turns into nothing
void noteInputRead(const MSG& msg);      // updates the key state as the message leaves the queue
} // namespace vq::user
