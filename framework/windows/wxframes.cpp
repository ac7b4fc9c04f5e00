/*
 * Carries window messages between the system and the framework's windows: the application's main
 * frame, its MDI client and children, top-level and modal frames, popup owners and floating
 * clusters. A dispatch method clears or sets an ANativeResult; what stays unhandled goes on to the
 * base handler and then to the default procedure. AFrameHandler holds what document and top-level
 * frames share, above all the zooming of windows with size limits. Modal frames form a linked
 * stack from gModalTop, and showing and hiding them must go through beginModal and endModal to
 * keep windows enabled rightly. Constructors set their state first and create the window last.
 */
#include "framework/windows/wxframes.h"

#include <new>

#include "base/errors/berror.h"
#include "framework/application/fappli.h"
#include "framework/application/fcheck.h"
#include "framework/application/fprocname.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "framework/controls/fmenu.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/drawing/fregion.h"
#include "framework/files/fextras.h"
#include "framework/files/fresourc.h"
#include "framework/windows/fwindow.h"
#include "framework/windows/fwinmgr.h"

namespace {
const char kWxframesUnit[] = "wxframes";

// Command ids travel as int16_t, so the system's codes are narrowed the same way to compare equal:
// SC_CLOSE is 0xF060, which becomes -4000. All five are therefore negative and cannot meet a
// positive menu id.
constexpr int16_t kSysClose = static_cast<int16_t>(SC_CLOSE);
constexpr int16_t kSysMove = static_cast<int16_t>(SC_MOVE);
constexpr int16_t kSysSize = static_cast<int16_t>(SC_SIZE);
constexpr int16_t kSysMaximize = static_cast<int16_t>(SC_MAXIMIZE);
constexpr int16_t kSysRestore = static_cast<int16_t>(SC_RESTORE);

// Fills a window's client area with the application's background brush; false when the
// application gives none.
bool fillWithAppBackground(HWND hwnd, WPARAM dc)
{
    // The brush stays the application's and is not deleted here. On false the caller lets the
    // message go on to the default erasing.
    HBRUSH brush = gApp ? gApp->getFrameBackgroundBrush() : nullptr;
    if (!brush)
        return false;
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(reinterpret_cast<HDC>(dc), &r, brush);
    return true;
}

// The custom-controls library, when an application asks for it, and its two default
// procedures.
HMODULE gBwccModule = nullptr;
WNDPROC gBwccDefMdiChildProc = nullptr;
WNDPROC gBwccDefWindowProc = nullptr;
constexpr uint16_t kAppWantsBorland = 0x8000;
constexpr uint16_t kAppCaptionOffScreen = 0x1;

// The library's procedure is looked up at the moment of the call, so the class record below can be
// built before the library is loaded, and windows still get the system's procedure when it is
// absent or has been released.
LRESULT CALLBACK bwccDefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (gBwccDefWindowProc)
        return gBwccDefWindowProc(hwnd, msg, wParam, lParam);
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The MDI counterpart: its fallback has to be DefMDIChildProcA, because an MDI child that used
// DefWindowProcA would lose the activation and menu handling the MDI client relies on.
LRESULT CALLBACK bwccDefMdiChildProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (gBwccDefMdiChildProc)
        return gBwccDefMdiChildProc(hwnd, msg, wParam, lParam);
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

AWindowClassRecord gBorWindowRecord("", "JQ_BorWindow", bwccDefWindowProc, kBorlandLibrary);
AWindowClassRecord gMdiBorChildRecord("", "JQ_MdiBorChildWindow", bwccDefMdiChildProc, kBorlandLibrary);

// The modal stack's top; each frame links to the one below.
ATopFrameWindow* gModalTop = nullptr;

// Whether the pointer was last over a frame's client area.
bool gPointerInClient = false;

// Checked access to the application; line identifies the calling place in the check.
AApp* requireApp(int32_t line)
{
    fwCheck(gApp != nullptr, kWxframesUnit, line);
    return gApp;
}

int32_t rectWidth(const ARect& r)
{
    return r.right - r.left;
}
int32_t rectHeight(const ARect& r)
{
    return r.bottom - r.top;
}
bool isEmptyArea(const ARect& r)
{
    return rectWidth(r) == 0 && rectHeight(r) == 0;
}

// Entry points of a loaded library, found by name.
template <typename Proc> Proc procOf(HMODULE module, const char* name)
{
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(getProcByName(module, name, 0)));
}

void setResult(ANativeResult* result, LRESULT value)
{
    result->handled = 1;
    result->value = value;
}

// The menu object that a window's commands go to: its own, else the application's.
AMenuBar* commandMenuOf(AWindow* window, int32_t line)
{
    AMenuBar* menu = window->getMenuBar();
    if (!menu && gApp)
        menu = gApp->getMenuBar();
    fwCheck(menu != nullptr, kWxframesUnit, line);
    return menu;
}

// The system Close of a window: through its menu object, which binds it to the window's
// close; a window without one closes itself when it may. The application's menu is never
// asked, where Close means quitting.
int32_t systemClose(AWindow* window, int32_t value)
{
    if (AMenuBar* menu = window->getMenuBar())
        return menu->dispatchCommand(kSysClose, value, 0);
    if (!window->isClosable())
        return 0;
    return AComponent::doCommand(window->closeAction());
}

// Gives null for no window, for a window without a frame, and for a frame whose handle is null, so
// callers need one test.
HWND frameHandleOf(AWindow* window)
{
    if (!window)
        return nullptr;
    AFrameHandler* frame = window->getFrameHandler();
    return frame ? frame->getHandle() : nullptr;
}

// Activates the window a modal frame gives back to, with the keyboard. One the modal frame
// brought forward while it was still disabled under it (ATTEINDRE opening its document) is
// active already, but its focus was refused then: activating it again would do nothing.
void giveKeyboardBack(HWND window)
{
    SetActiveWindow(window);
    HWND focus = GetFocus();
    // Focus is set by hand just when the activation took effect but the keyboard is nowhere or
    // under another top-level window. If a control inside the window already has the focus,
    // GA_ROOT leads back to the window and that control keeps it.
    if (GetActiveWindow() == window && (!focus || GetAncestor(focus, GA_ROOT) != window))
        SetFocus(window);
}

} // namespace

// ---------------------------------------------------------------------------
// Shared helpers

int16_t fillMinMaxInfo(MINMAXINFO* info, const int32_t limits[4], const int32_t extra[2], const ARect& work)
{
    bool noLimits = limits[0] == 0 && limits[1] == 0 && limits[2] == 0 && limits[3] == 0;
    if (!info || (noLimits && isEmptyArea(work)))
        return 0;
    // A missing limit stays 0 and does not get the frame's extra added, since a plain sum would
    // turn "none" into a tiny limit.
    int32_t minW = limits[0] ? limits[0] + extra[0] : 0;
    int32_t minH = limits[1] ? limits[1] + extra[1] : 0;
    int32_t maxW = limits[2] ? limits[2] + extra[0] : 0;
    int32_t maxH = limits[3] ? limits[3] + extra[1] : 0;
    // Without an area there is nothing to centre in, so just the size is set and the position
    // stays as it came.
    if (isEmptyArea(work)) {
        if (maxW)
            info->ptMaxSize.x = maxW;
        if (maxH)
            info->ptMaxSize.y = maxH;
    } else {
        int32_t w = rectWidth(work), h = rectHeight(work);
        // A maximum smaller than the area is centred in it, otherwise the area is filled. With a
        // content limit of 600, an extra of 8 and an area from 0 to 1000, maxW is 608 and the
        // window stands at (1000 - 608) / 2 = 196. The height below is worked out on its own, so a
        // window can be limited in one direction and fill the other.
        if (maxW && maxW < w) {
            info->ptMaxSize.x = maxW;
            info->ptMaxPosition.x = work.left + (w - maxW) / 2;
        } else {
            info->ptMaxSize.x = w;
            info->ptMaxPosition.x = work.left;
        }
        if (maxH && maxH < h) {
            info->ptMaxSize.y = maxH;
            info->ptMaxPosition.y = work.top + (h - maxH) / 2;
        } else {
            info->ptMaxSize.y = h;
            info->ptMaxPosition.y = work.top;
        }
    }
    // The tracking sizes bound dragging by the border. They are written for existing limits alone,
    // which leaves the system's defaults in the other fields.
    if (minW)
        info->ptMinTrackSize.x = minW;
    if (minH)
        info->ptMinTrackSize.y = minH;
    if (maxW)
        info->ptMaxTrackSize.x = maxW;
    if (maxH)
        info->ptMaxTrackSize.y = maxH;
    return 1;
}

// Lets the parent paint its background into this window's own device context, so that the area
// looks as if the parent showed through. Without a parent the desktop is asked. The answer is 1
// whatever the parent returned.
int16_t eraseThroughParent(HWND window, HDC dc)
{
    HWND parent = GetParent(window);
    if (!parent)
        parent = GetDesktopWindow();
    SendMessageA(parent, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    return 1;
}

// The component is tested for null and nothing more: the application has one MDI client, and it is
// the same for all components.
HWND mdiClientHandleOf(AComponent* component)
{
    return component ? ANativeHandler::mdiClientHandle() : nullptr;
}

// ---------------------------------------------------------------------------
// AFrameHandler

AFrameHandler::AFrameHandler(AWindow* window) : AWindowHandler(window), fWindow(window) {}

AFrameHandler::~AFrameHandler() = default;

// The frame reads the window's style word as its flags.
static_assert(uint16_t(AFrameHandler::kModal) == uint16_t(AWindow::kModal) &&
              uint16_t(AFrameHandler::kResizable) == uint16_t(AWindow::kSizing) &&
              uint16_t(AFrameHandler::kTopLevel) == uint16_t(AWindow::kPopup));

uint16_t AFrameHandler::windowFlags() const
{
    fwCheck(fWindow != nullptr, kWxframesUnit, 120);
    // The frame's flags are the window's own style bits. The bordered class is left out: its
    // library is absent here, and a window drawn by the default procedure would show none
    // of its items.
    return static_cast<uint16_t>(fWindow->getStyle() & (kModal | kResizable | kTopLevel));
}

// Fills the array in the order fillMinMaxInfo reads it. Entries 0 and 1 of the placement limits
// are not used here.
void AFrameHandler::sizeLimits(int32_t limits[4]) const
{
    // The window's own minimum; its placement limits give the maximum.
    const int32_t* placement = fWindow->getPlacementLimits();
    limits[0] = fWindow->getMinWidth();
    limits[1] = fWindow->getMinHeight();
    limits[2] = placement[2];
    limits[3] = placement[3];
}

void AFrameHandler::frameExtra(int32_t extra[2]) const
{
    extra[0] = fWindow->getFrameExtraWidth();
    extra[1] = fWindow->getFrameExtraHeight();
}

// Gives the area a zoomed window may fill, in the window manager's coordinates. Without a parent
// this is workArea(), and zoom and onMinMaxInfo compare the two to find out whether anything
// confines the window. For a WS_POPUP window GetParent returns the owner, so the owner's client
// area counts as the parent's.
ARect AFrameHandler::parentBounds() const
{
    HWND hwnd = frameHandle();
    HWND parent = hwnd ? GetParent(hwnd) : nullptr;
    if (!parent)
        return workArea();
    // The parent's client area, in the desktop coordinates of the window manager.
    RECT r;
    GetClientRect(parent, &r);
    MapWindowPoints(parent, nullptr, reinterpret_cast<LPPOINT>(&r), 2);
    APoint origin = gApp ? gApp->getWindowManager()->desktopOrigin() : APoint(0, 0);
    return ARect(r.left - origin.h, r.top - origin.v, r.right - origin.h, r.bottom - origin.v);
}

ARect AFrameHandler::workArea() const
{
    RECT r{};
    HWND hwnd = frameHandle();
    HMONITOR monitor = MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST);
    MONITORINFO info{};
    // GetMonitorInfoA fails unless cbSize is filled in first. The fallback is the primary
    // monitor's work area.
    info.cbSize = sizeof info;
    if (monitor && GetMonitorInfoA(monitor, &info))
        r = info.rcWork;
    else
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
    // Screen coordinates become window-manager ones by taking off the desktop origin: a work area
    // from (0, 40) to (1920, 1040) with the origin at (0, 40) gives (0, 0) to (1920, 1000).
    APoint origin = gApp ? gApp->getWindowManager()->desktopOrigin() : APoint(0, 0);
    return ARect(r.left - origin.h, r.top - origin.v, r.right - origin.h, r.bottom - origin.v);
}

// State 1 is minimised and 0 is not. The change is posted on a real transition alone, so repeated
// WM_WINDOWPOSCHANGED messages do not notify again. The frame constructors write fState directly,
// and so set the starting state without a notification.
void AFrameHandler::setFrameState(int16_t state)
{
    if (state == fState)
        return;
    fwCheck(fWindow != nullptr, kWxframesUnit, 160);
    fState = state;
    fWindow->postChange(kFrameStateChange);
}

// The icon is kept even when there is no window yet, because paintFrame and WM_QUERYDRAGICON draw
// from fIcon. GCL_HICON belongs to the window class, so the change reaches other windows of the
// same class too.
void AFrameHandler::setClassIcon(HICON icon)
{
    fIcon = icon;
    if (HWND hwnd = frameHandle())
        SetClassLongPtrA(hwnd, GCL_HICON, reinterpret_cast<LONG_PTR>(icon));
}

// Only the size of client is used; the result lies around the origin. A client of 300 by 200 with
// a sizing border of 4 gives (-4, -4, 304, 204). No caption is counted here, which the MDI child's
// override adds.
void AFrameHandler::windowRectFromClient(ARect& out, const ARect& client)
{
    out = ARect(0, 0, rectWidth(client), rectHeight(client));
    auto style = static_cast<DWORD>(GetWindowLongA(frameHandle(), GWL_STYLE));
    int32_t bx = 0, by = 0;
    if (style & WS_THICKFRAME) {
        bx = GetSystemMetrics(SM_CXFRAME);
        by = GetSystemMetrics(SM_CYFRAME);
    } else if (style & WS_BORDER) {
        bx = GetSystemMetrics(SM_CXBORDER);
        by = GetSystemMetrics(SM_CYBORDER);
    }
    out.left -= bx;
    out.top -= by;
    out.right += bx;
    out.bottom += by;
}

// Runs the size handling again for the present frame by passing a made-up WM_SIZE straight to
// dispatch. The window itself receives nothing and the result is dropped. The size travels as two
// 16-bit halves. As with a real SIZE_RESTORED, dispatch clears fZoomed on the way.
void AFrameHandler::resendSize()
{
    fwCheck(fWindow != nullptr, kWxframesUnit, 190);
    const ARect& frame = fWindow->getFrame();
    ANativeMessage message{};
    message.hwnd = frameHandle();
    message.message = WM_SIZE;
    message.wParam = SIZE_RESTORED;
    message.lParam = MAKELPARAM(static_cast<WORD>(rectWidth(frame)), static_cast<WORD>(rectHeight(frame)));
    ANativeResult result{};
    dispatch(&result, &message);
}

// Brings the menu's commands and the window's style into line with fZoomed. It does nothing while
// the system does the zooming itself (fZoomManaged is 0) or for a window that cannot be resized.
void AFrameHandler::updateZoomState()
{
    if (!fZoomManaged || !(windowFlags() & kResizable))
        return;
    HWND hwnd = frameHandle();
    AMenuBar* menu = fWindow->getMenuBar();
    // From the minimised state both ways out are open: back to the normal size or up to the zoomed
    // one. The style is left alone until the window is back.
    if (IsIconic(hwnd)) {
        if (menu) {
            menu->enableItem(kSysMaximize);
            menu->enableItem(kSysRestore);
        }
        return;
    }
    if (menu) {
        if (fZoomed) {
            menu->disableItem(kSysMaximize);
            menu->enableItem(kSysRestore);
        } else {
            menu->enableItem(kSysMaximize);
            menu->disableItem(kSysRestore);
        }
        menu->enableItem(kSysClose);
    }
    auto style = static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE));
    DWORD wanted = style;
    // The style bit is written directly, without a ShowWindow call, so the window keeps the frame
    // that setFrame gave it.
    if (fZoomed)
        wanted |= WS_MAXIMIZE | WS_SYSMENU;
    else if (wanted & WS_MAXIMIZE)
        wanted = (wanted & ~WS_MAXIMIZE) | WS_SYSMENU;
    // Changing the style by SetWindowLongA does not repaint, so the frame is redrawn explicitly;
    // the comparison spares the redraw when nothing changed.
    if (wanted != style) {
        SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>(wanted));
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_ERASENOW | RDW_FRAME);
    }
}

// A return ends the message here, while a break passes it to AWindowHandler::dispatch below. The
// result starts as unhandled, so a step that returns without setResult leaves the message to the
// default procedure.
void AFrameHandler::dispatch(ANativeResult* result, ANativeMessage* message)
{
    fwCheck(fWindow != nullptr, kWxframesUnit, 240);
    result->handled = 0;
    result->value = 0;
    HWND hwnd = frameHandle();
    switch (message->message) {
    case WM_SIZE:
        if (message->wParam == SIZE_MAXIMIZED && fZoomManaged) {
            // The component keeps the frame that the size limits gave it.
            setResult(result, 0);
            return;
        }
        // Any restored size means the window is no longer zoomed. Code that zooms must therefore
        // set fZoomed after the calls that can cause such a message, as zoom does.
        if (message->wParam == SIZE_RESTORED)
            fZoomed = 0;
        if (message->wParam == SIZE_MINIMIZED) {
            fZoomed = 0;
            updateZoomState();
        }
        break;
    case WM_SETFOCUS:
        onSetFocus();
        setResult(result, 0);
        return;
    case WM_KILLFOCUS:
        setResult(result, 0);
        return;
    case WM_PAINT:
        paintFrame(result, message);
        return;
    case WM_CLOSE:
        // The message counts as handled whatever systemClose answers. The default procedure would
        // destroy the window at once, even one that refused to close.
        systemClose(fWindow, 0);
        setResult(result, 0);
        return;
    case WM_ERASEBKGND:
        if (IsIconic(hwnd)) {
            eraseThroughParent(hwnd, reinterpret_cast<HDC>(message->wParam));
            setResult(result, 1);
            return;
        }
        break;
    case WM_MOUSEACTIVATE:
        // MA_ACTIVATE activates the window and still delivers the click that caused it.
        if (fWindow->getMouseActivation() == 0) {
            setResult(result, MA_ACTIVATE);
            return;
        }
        break;
    case WM_GETMINMAXINFO:
        onMinMaxInfo(result, message);
        if (result->handled)
            return;
        break;
    case WM_QUERYDRAGICON:
        setResult(result, reinterpret_cast<LRESULT>(fIcon));
        return;
    case WM_WINDOWPOSCHANGED: {
        auto* pos = reinterpret_cast<WINDOWPOS*>(message->lParam);
        // SWP_FRAMECHANGED marks the moves at which the minimised state is read again. The message
        // then goes on to the base handler as well.
        if (pos && (pos->flags & SWP_FRAMECHANGED))
            setFrameState(IsIconic(hwnd) ? 1 : 0);
        break;
    }
    case WM_NCHITTEST:
        onHitTest(result, message);
        return;
    // The press is only watched: after closing a dropped list it goes on to the normal handling.
    case WM_NCLBUTTONDOWN:
    case WM_LBUTTONDOWN:
        closeDroppedList();
        break;
    case WM_COMMAND:
        // Whatever the command step leaves goes to the default procedure.
        onCommand(result, message);
        return;
    case WM_SYSCOMMAND:
        onSystemCommand(result, message);
        if (result->handled)
            return;
        break;
    case WM_INITMENU:
    case WM_INITMENUPOPUP:
        onInitMenu();
        setResult(result, 0);
        return;
    case DM_GETDEFID:
        onDefaultId(result);
        return;
    default:
        break;
    }
    AWindowHandler::dispatch(result, message);
}

// The frame window is not meant to keep the keyboard. If its window is not the active one it is
// activated first, and nothing more is done here; otherwise the focus moves to the native window
// of the current item. The test against fWindow avoids giving the focus back to the frame itself.
void AFrameHandler::onSetFocus()
{
    AApp* app = requireApp(300);
    if (app->getActiveWindow() != fWindow) {
        fWindow->activateWindow(true);
        return;
    }
    AComponent* child = fWindow->getCurrentItem();
    if (child && child != fWindow && child->canTakeFocus())
        if (HWND hwnd = child->findNativeHwnd())
            SetFocus(hwnd);
}

// A press elsewhere on the frame closes the list that the window's combo box dropped.
void AFrameHandler::closeDroppedList()
{
    // The list is closed only when the application's target is also this window's current item, so
    // a press on one frame does not reach into another window's combo box.
    AComponent* target = gApp ? gApp->getTarget() : nullptr;
    if (!target || target != fWindow->getCurrentItem())
        return;
    if (auto* combo = objectCast<AComboBox>(target))
        if (combo->isDroppedDown())
            combo->showDropDown(false);
}

void AFrameHandler::onHitTest(ANativeResult* result, ANativeMessage* message)
{
    // The default's answer is what the system gets; the frame only watches it.
    LRESULT value = nativeWindow()->callDefault(message);
    if (value == HTCLIENT) {
        // The cursor and hover are reset on entry to a client area, not for each hit test within
        // it. gPointerInClient is shared by the frames, so going directly from one client area to
        // another is no new entry.
        if (!gPointerInClient) {
            gPointerInClient = true;
            // A help box on screen keeps the item it describes, and its cursor.
            AHelpBox* box = gApp ? gApp->getHelpBox() : nullptr;
            if (!box || !box->isVisible()) {
                if (gApp)
                    gApp->setHoverComponent(nullptr);
                SetCursor(LoadCursorA(nullptr, IDC_ARROW));
            }
        }
    } else {
        gPointerInClient = false;
    }
    setResult(result, value);
}

// Sorts commands by source. Notifications of a control go back to that control; IDOK and IDCANCEL
// stand for the Enter and Escape keys; the rest goes to an action table. Without setResult the
// command falls to the default procedure.
void AFrameHandler::onCommand(ANativeResult* result, ANativeMessage* message)
{
    AApp* app = requireApp(340);
    auto control = reinterpret_cast<HWND>(message->lParam);
    if (control && IsWindow(control)) {
        // The control is asked through the application's private message, with 1 in wParam and the
        // notification code in lParam. Its answer decides whether the command counts as handled.
        LRESULT answer = SendMessageA(control, app->getPrivateMessage(), 1, HIWORD(message->wParam));
        if (answer)
            setResult(result, 0);
        return;
    }
    auto id = static_cast<int16_t>(LOWORD(message->wParam));
    // Enter is turned into a key event for the current item when that item is also the
    // application's target and lies in this window. If there is no such item the command is
    // swallowed; if the item declines the key, the default procedure gets it.
    if (id == IDOK) {
        AComponent* target = app->getTarget();
        if (target && target == fWindow->getCurrentItem() && target->isDescendantOf(fWindow)) {
            AKeyEvent key(VK_RETURN, 0, 1);
            if (target->postKeyEvent(key))
                setResult(result, 0);
            return;
        }
        setResult(result, 0);
        return;
    }
    if (id == IDCANCEL) {
        AActionTable* own = fWindow->localTable();
        AMenuBar* menu = fWindow->getMenuBar();
        // Tried in order: the window's own IDCANCEL action, the menu's Close, then closing the
        // window directly. The first two count only when bit 1 of their item state says enabled.
        // The starting value of 1 means that a window offering none of them swallows the key.
        int32_t answer = 1;
        if (own && (own->getItemState(IDCANCEL) & 1))
            answer = own->dispatchCommand(IDCANCEL, 1, 0);
        else if (menu && (menu->getItemState(kSysClose) & 1))
            answer = menu->dispatchCommand(kSysClose, 1, 0);
        else if (fWindow->isClosable())
            answer = AComponent::doCommand(fWindow->closeAction());
        if (answer)
            setResult(result, 0);
        return;
    }
    AActionTable* table = commandMenuOf(fWindow, 348);
    if (AApp::translatingAccelerator()) {
        // A key of the application's accelerators: its menu answers, not the window's.
        AApp::clearTranslatingAccelerator();
        if (app->getMenuBar())
            table = app->getMenuBar();
    }
    if (table->dispatchCommand(id, 1, 0))
        setResult(result, 0);
}

void AFrameHandler::onSystemCommand(ANativeResult* result, ANativeMessage* message)
{
    // The system uses the low four bits of wParam for itself, so they have to be masked off before
    // comparing with SC_ constants.
    UINT command = static_cast<UINT>(message->wParam) & 0xFFF0u;
    // A window the framework zoomed is no maximised window to the system, whose caption
    // button and double-click then ask to maximise it again: that gives it back its size,
    // or it could never be restored.
    if (command == SC_MAXIMIZE && fZoomManaged && fZoomed && !IsIconic(frameHandle()))
        command = SC_RESTORE;
    switch (command) {
    case SC_MAXIMIZE:
    case SC_MINIMIZE:
        zoom(result, message, command);
        return;
    case SC_RESTORE:
        // A zero width in fNormalRect means that no frame was remembered. The message is then left
        // unhandled and the system restores the window.
        if (fZoomManaged && rectWidth(fNormalRect) != 0) {
            ANativeMessage restore = *message;
            // The command is put back into a copy because it may have come in as SC_MAXIMIZE. The
            // default restores the window first; setFrame then puts it at the remembered frame,
            // which the system knows nothing about.
            restore.wParam = SC_RESTORE | (message->wParam & 0xF);
            nativeWindow()->callDefault(&restore);
            fWindow->setFrame(fNormalRect, false);
            fZoomed = 0;
            updateZoomState();
            setResult(result, 0);
        }
        return;
    case SC_CLOSE:
        if (systemClose(fWindow, 1))
            setResult(result, 0);
        return;
    default:
        return;
    }
}

// Maximises or minimises a window whose parent area or size limits differ from the plain work
// area. When the message is left unhandled, the system carries the command out; when it is
// handled, the frame has been placed here.
void AFrameHandler::zoom(ANativeResult* result, ANativeMessage* message, UINT command)
{
    int32_t limits[4];
    sizeLimits(limits);
    ARect current = parentBounds();
    ARect work = workArea();
    // The same condition as in onMinMaxInfo. The two must agree, since both set fZoomManaged and
    // it decides later how sizes and SC_RESTORE are treated.
    if (current == work && limits[2] == 0 && limits[3] == 0) {
        // Nothing limits the window: the system maximises or minimises it.
        fZoomManaged = 0;
        fNormalRect = ARect();
        fZoomed = command == SC_MAXIMIZE ? 1 : 0;
        return;
    }
    if (command == SC_MINIMIZE) {
        fZoomManaged = 1;
        // A zoomed window keeps the fNormalRect stored when it was zoomed; storing the present
        // frame would make the zoomed size the normal one. The minimising itself is left to the
        // system.
        if (!fZoomed)
            fNormalRect = fWindow->getGlobalFrame();
        else
            fZoomed = 0;
        return;
    }
    MINMAXINFO info{};
    int32_t extra[2];
    frameExtra(extra);
    if (!fillMinMaxInfo(&info, limits, extra, current))
        return;
    fZoomManaged = 1;
    // A minimised window has no useful frame to remember, so the one stored when it was minimised
    // stays.
    if (fState == 0)
        fNormalRect = fWindow->getGlobalFrame();
    // Position and size become edges: a place of 196 and a width of 608 give a right edge of 804.
    ARect target(info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxPosition.x + info.ptMaxSize.x,
                 info.ptMaxPosition.y + info.ptMaxSize.y);
    // The system restores the window (from the minimised state too); the frame then
    // takes the size that the limits allow.
    ANativeMessage restore = *message;
    restore.wParam = SC_RESTORE | (message->wParam & 0xF);
    nativeWindow()->callDefault(&restore);
    fWindow->setFrame(target, false);
    // Set after the restore and the setFrame above, because a WM_SIZE with SIZE_RESTORED clears
    // fZoomed. updateZoomState needs the new value and so comes last.
    fZoomed = 1;
    updateZoomState();
    setResult(result, 0);
}

// Answers the system's question about size bounds and decides along the way who does the zooming.
// A window that cannot be resized leaves the message to the default.
void AFrameHandler::onMinMaxInfo(ANativeResult* result, ANativeMessage* message)
{
    if (!(windowFlags() & kResizable))
        return;
    int32_t limits[4];
    int32_t extra[2];
    sizeLimits(limits);
    frameExtra(extra);
    ARect work = workArea();
    // The system asks for these bounds while a window is still being created, before it has a
    // handle; the work area stands in for the parent's then.
    ARect current = getHandle() ? parentBounds() : work;
    if (current == work && limits[2] == 0 && limits[3] == 0) {
        ARect outer;
        // The area is widened by the borders, so that a window filling it has its borders outside.
        // The call is virtual, and an MDI child adds its caption too.
        windowRectFromClient(outer, current);
        current = outer;
        fZoomManaged = 0;
    } else {
        fZoomManaged = 1;
    }
    if (fillMinMaxInfo(reinterpret_cast<MINMAXINFO*>(message->lParam), limits, extra, current))
        setResult(result, 0);
}

// Runs before a menu opens, so the window's commands show their present state. Commands are
// switched on here according to what the window allows; maximise and restore are settled by
// updateZoomState.
void AFrameHandler::onInitMenu()
{
    updateZoomState();
    AMenuBar* menu = fWindow->getMenuBar();
    if (!menu)
        return;
    if (fWindow->isClosable())
        menu->enableItem(kSysClose);
    menu->enableItem(kSysMove);
    if (windowFlags() & kResizable)
        menu->enableItem(kSysSize);
}

void AFrameHandler::onDefaultId(ANativeResult* result)
{
    AClusterItem* item = fWindow->getDefaultItem();
    // DM_GETDEFID expects the id in the low word and DC_HASDEFID in the high one, so id 5 answers
    // 0x534B0005. A disabled default item counts as none, and the answer 0 keeps Enter from
    // pressing it.
    if (item && (item->getState() & AClusterItem::kEnabled))
        setResult(result, MAKELONG(static_cast<WORD>(item->getId()), DC_HASDEFID));
    else
        setResult(result, 0);
}

void AFrameHandler::paintFrame(ANativeResult* result, ANativeMessage*)
{
    HWND hwnd = frameHandle();
    if (IsIconic(hwnd)) {
        if (!fIcon)
            return; // the default procedure draws
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        // In MM_TEXT one unit is one pixel and the origin is the top left corner, which puts the
        // icon in place whatever mode the context had. The old mode is set back before EndPaint.
        int oldMode = SetMapMode(dc, MM_TEXT);
        DrawIcon(dc, 0, 0, fIcon);
        SetMapMode(dc, oldMode);
        EndPaint(hwnd, &ps);
        setResult(result, 0);
        return;
    }
    if (windowFlags() & kBordered)
        return;
    ARegion update;
    // The region must be read before BeginPaint, which marks the window as valid and leaves
    // nothing to read. The empty BeginPaint and EndPaint pair stops the system from sending
    // WM_PAINT again; the drawing follows under a display lock limited to the saved region.
    update.getUpdateRegion(fWindow->getWindowOffset(), hwnd);
    PAINTSTRUCT ps;
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    if (!update.isEmpty()) {
        AWindowDisplayLock lock(fWindow, &update);
        fWindow->drawRegion(update);
    }
    setResult(result, 0);
}

// ---------------------------------------------------------------------------
// ATopFrameWindow

ATopFrameWindow::ATopFrameWindow(AWindow* window, const char* title, DWORD style, const ARect& frame,
                                 int16_t menuOrId, int16_t create)
    : AFrameHandler(window), APlainNativeWindow(title, style, frame, menuOrId, 0)
{
    uint16_t flags = windowFlags();
    // Set before the window is made, as the creation may depend on it. A modal popup is not marked
    // top-level.
    setTopLevel((flags & kTopLevel) && !(flags & kModal));
    APlainNativeWindow::create(title, style, frame, menuOrId, create);
    // The window may come up minimised; fState is set to match without posting a change.
    if (HWND hwnd = frameHandle(); hwnd && IsIconic(hwnd))
        fState = 1;
}

ATopFrameWindow::~ATopFrameWindow()
{
    // A frame that goes away while modal gives the windows below their input back.
    endModal();
}

AWindowClassRecord* ATopFrameWindow::classRecord()
{
    if (windowFlags() & kBordered)
        return &gBorWindowRecord;
    return APlainNativeWindow::classRecord();
}

// A parent that is not on screen is dropped, and the window is made without an owner.
HWND ATopFrameWindow::createNative(HWND parent, const char* className, DWORD style, const ARect& frame,
                                   int16_t menuOrId)
{
    if (parent && !IsWindowVisible(parent))
        parent = nullptr;
    return APlainNativeWindow::createNative(parent, className, style, frame, menuOrId);
}

void ATopFrameWindow::dispatch(ANativeResult* result, ANativeMessage* message)
{
    if (message->message == WM_ACTIVATE) {
        fwCheck(fWindow != nullptr, kWxframesUnit, 520);
        // The low word tells whether the window is being activated; the high word carries the
        // minimised state and has to be left out. Handling the message here keeps the default
        // procedure from setting the focus to the frame.
        fWindow->activateWindow(LOWORD(message->wParam) != 0);
        setResult(result, 0);
        return;
    }
    AFrameHandler::dispatch(result, message);
}

void ATopFrameWindow::showFrame(bool activate)
{
    // Showing it activates it: the window active until then is the one to give back to.
    HWND before = GetActiveWindow();
    ShowWindow(frameHandle(), activate ? SW_SHOWNORMAL : SW_SHOWNOACTIVATE);
    if (activate && (windowFlags() & kModal)) {
        // Asked before beginModal, which sets the stack mark. By that time this frame is usually
        // the active window itself, so the value beginModal records is replaced by the one read
        // before showing. A frame already in the stack keeps what it recorded the first time.
        const bool pushed = !fInModalStack;
        beginModal();
        if (pushed && before != frameHandle())
            fActiveBefore = before;
    }
}

// A modal frame is passed over: it is activated by being shown.
void ATopFrameWindow::activateFrame()
{
    if (!(windowFlags() & kModal))
        SetActiveWindow(frameHandle());
}

void ATopFrameWindow::hideFrame()
{
    // The windows below must be enabled before this one disappears. If it were hidden while they
    // are still disabled, the system would find no window of the application to activate and could
    // turn to another program's.
    endModal();
    ShowWindow(frameHandle(), SW_HIDE);
}

// Null when no modal frame is up.
HWND ANativeWindow::currentWindow()
{
    return gModalTop ? gModalTop->getHandle() : nullptr;
}

HWND ATopFrameWindow::parentHandle()
{
    HWND parent = APlainNativeWindow::parentHandle();
    return parent ? parent : ANativeHandler::mainFrameHandle();
}

// Puts the frame on the stack and takes the input from what lies beneath. With A shown first, the
// owner and the main frame are disabled; with B above it, A alone is, since the others already
// are. A second call changes nothing.
void ATopFrameWindow::beginModal()
{
    if (fInModalStack)
        return;
    fActiveBefore = GetActiveWindow();
    if (gModalTop) {
        EnableWindow(gModalTop->frameHandle(), FALSE);
    } else if (HWND owner = parentHandle()) {
        EnableWindow(owner, FALSE);
        HWND main = ANativeHandler::mainFrameHandle();
        if (main && main != owner)
            EnableWindow(main, FALSE);
    }
    fNextModal = gModalTop;
    gModalTop = this;
    fInModalStack = 1;
}

// Takes the frame off the stack from any position and undoes what beginModal did at that level.
// Does nothing for a frame that is not in the stack, so hiding and destroying may both call it.
void ATopFrameWindow::endModal()
{
    if (!fInModalStack)
        return;
    if (gModalTop == this) {
        // The frame leaves the stack before windows are enabled and activated, so messages caused
        // by that already see the new top.
        gModalTop = fNextModal;
        if (gModalTop) {
            EnableWindow(gModalTop->frameHandle(), TRUE);
        } else if (HWND owner = parentHandle()) {
            // Enabling comes before the search for the window to go back to, because
            // IsWindowEnabled would otherwise reject the very windows this frame had disabled.
            EnableWindow(owner, TRUE);
            HWND main = ANativeHandler::mainFrameHandle();
            if (main && main != owner)
                EnableWindow(main, TRUE);
            // The window the reader was in when this frame came up (the remarks window
            // printing) has the keyboard back; the main frame when it has gone.
            HWND before = fActiveBefore;
            HWND back = before && before != frameHandle() && IsWindow(before) && IsWindowVisible(before) &&
                                IsWindowEnabled(before)
                            ? before
                            : main;
            if (back)
                giveKeyboardBack(back);
        }
    } else {
        // A frame in the middle is cut out of the chain: with C over B over A, ending B links C to
        // A. A stays disabled, now beneath C, and B gets back the input that C had taken from it.
        ATopFrameWindow* above = gModalTop;
        while (above && above->fNextModal != this)
            above = above->fNextModal;
        fwCheck(above != nullptr, kWxframesUnit, 600);
        above->fNextModal = fNextModal;
        EnableWindow(frameHandle(), TRUE);
    }
    fNextModal = nullptr;
    fActiveBefore = nullptr;
    fInModalStack = 0;
}

// The frame that currently has the input: the topmost modal one, else the main frame, or null
// without an application.
ANativeHandler* currentModalFrame()
{
    if (gModalTop)
        return gModalTop;
    return gApp ? gApp->getAppFrame() : nullptr;
}

// Null asks for the top of the modal stack. For a window in the stack the answer is the one
// directly below, and null for the bottom one or for a window that is not in the stack.
AWindow* modalWindowBelow(AWindow* window)
{
    if (!window)
        return gModalTop ? gModalTop->frameWindow() : nullptr;
    for (ATopFrameWindow* f = gModalTop; f; f = f->fNextModal)
        if (f->frameWindow() == window)
            return f->fNextModal ? f->fNextModal->frameWindow() : nullptr;
    return nullptr;
}

// ---------------------------------------------------------------------------
// Window-manager helpers

AWindow* ownerWindowOf(AWindow* window)
{
    HWND hwnd = frameHandleOf(window);
    HWND client = ANativeHandler::mdiClientHandle();
    if (hwnd && client && GetParent(hwnd) == client)
        return nullptr;
    return modalWindowBelow(window);
}

namespace {

// Steps through the client's children in their stacking order, without wrapping round at the end.
// A null window starts at the top for GW_HWNDNEXT and at the bottom for GW_HWNDPREV; a window that
// is not a child of the client gives null.
AWindow* walkMdiWindows(AWindow* window, UINT direction)
{
    HWND client = ANativeHandler::mdiClientHandle();
    if (!client)
        return nullptr;
    HWND h;
    if (window) {
        HWND own = frameHandleOf(window);
        if (!own || GetParent(own) != client)
            return nullptr;
        h = GetWindow(own, direction);
    } else {
        h = GetWindow(client, GW_CHILD);
        if (h && direction == GW_HWNDPREV)
            h = GetWindow(h, GW_HWNDLAST);
    }
    // Children that belong to no AWindow are passed over; the client can hold such windows of its
    // own, like the titles of minimised children.
    for (; h; h = GetWindow(h, direction))
        if (auto* w = objectCast<AWindow>(componentOfWindow(h)))
            return w;
    return nullptr;
}

} // namespace

AWindow* nextMdiWindow(AWindow* window)
{
    return walkMdiWindows(window, GW_HWNDNEXT);
}

AWindow* previousMdiWindow(AWindow* window)
{
    return walkMdiWindows(window, GW_HWNDPREV);
}

// ---------------------------------------------------------------------------
// AMdiChildFrameWindow

AMdiChildFrameWindow::AMdiChildFrameWindow(AWindow* window, const char* title, DWORD style,
                                           const ARect& frame, int16_t menuOrId, int16_t create)
    : AFrameHandler(window), AMdiChildNativeWindow(title, style, frame, menuOrId, 0),
      fAppFrame(requireApp(660)->getAppFrame())
{
    // Checked before the window is made: the client can activate a new child during its creation,
    // and onMdiActivate already needs fAppFrame then.
    fwCheck(fAppFrame != nullptr, kWxframesUnit, 662);
    AMdiChildNativeWindow::create(title, style, frame, menuOrId, create);
    if (HWND hwnd = frameHandle(); hwnd && IsIconic(hwnd))
        fState = 1;
}

AMdiChildFrameWindow::~AMdiChildFrameWindow()
{
    // The application frame keeps a plain pointer to its active child and uses it for palettes,
    // sizes and activation, so it has to be cleared before this object is gone. The window is then
    // told that it is no longer active, if the application still thinks so.
    if (fAppFrame && fAppFrame->activeMdiChild() == this) {
        fAppFrame->setActiveMdiChild(nullptr);
        if (gApp && fWindow && gApp->getActiveWindow() == fWindow)
            fWindow->activateWindow(false);
    }
}

AWindowClassRecord* AMdiChildFrameWindow::classRecord()
{
    if (windowFlags() & kBordered)
        return &gMdiBorChildRecord;
    return AMdiChildNativeWindow::classRecord();
}

void AMdiChildFrameWindow::dispatch(ANativeResult* result, ANativeMessage* message)
{
    if (message->message == WM_MDIACTIVATE) {
        onMdiActivate(result, message);
        return;
    }
    AFrameHandler::dispatch(result, message);
}

void AMdiChildFrameWindow::onMdiActivate(ANativeResult* result, ANativeMessage* message)
{
    fwCheck(fWindow != nullptr && fAppFrame != nullptr, kWxframesUnit, 700);
    HWND hwnd = frameHandle();
    // The outgoing and the incoming child both receive WM_MDIACTIVATE; lParam names the one being
    // activated.
    bool activating = reinterpret_cast<HWND>(message->lParam) == hwnd;
    if (activating)
        fAppFrame->setActiveMdiChild(this);
    else if (fAppFrame->activeMdiChild() == this)
        fAppFrame->setActiveMdiChild(nullptr);
    if (activating) {
        fWindow->activateWindow(true);
        if (!IsWindowVisible(hwnd))
            activateFrame();
        // The new active document has its say over the colours: the main frame passes this message
        // to its active child first.
        if (HWND main = ANativeHandler::mainFrameHandle())
            SendMessageA(main, WM_QUERYNEWPALETTE, 0, 0);
    } else {
        fWindow->activateWindow(false);
    }
    // The client rebuilds the window list in the menu, and the menu bar has to be redrawn to show
    // it.
    if (HWND client = ANativeHandler::mdiClientHandle())
        SendMessageA(client, WM_MDIREFRESHMENU, 0, 0);
    if (gApp && gApp->getMenuBar())
        gApp->getMenuBar()->redraw();
    setResult(result, 0);
}

void AMdiChildFrameWindow::showFrame(bool activate)
{
    if (activate)
        activateFrame();
    else
        ShowWindow(frameHandle(), SW_SHOWNOACTIVATE);
}

void AMdiChildFrameWindow::activateFrame()
{
    HWND hwnd = frameHandle();
    // A minimised child is restored, which also shows it, while a hidden one is shown and raised.
    // The activation message is then sent only if the child has not become the active one through
    // these calls.
    if (fState == 1) {
        ShowWindow(hwnd, SW_RESTORE);
    } else if (!IsWindowVisible(hwnd)) {
        ShowWindow(hwnd, SW_SHOW);
        BringWindowToTop(hwnd);
    }
    if (fAppFrame->activeMdiChild() != this)
        if (HWND client = ANativeHandler::mdiClientHandle())
            SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(hwnd), 0);
}

void AMdiChildFrameWindow::hideFrame()
{
    HWND hwnd = frameHandle();
    ShowWindow(hwnd, SW_HIDE);
    // Hiding a child does not make the client choose another, so it is asked to move on to the
    // next one when this was the active one.
    if (fAppFrame->activeMdiChild() == this)
        if (HWND client = ANativeHandler::mdiClientHandle())
            SendMessageA(client, WM_MDINEXT, reinterpret_cast<WPARAM>(hwnd), 0);
}

void AMdiChildFrameWindow::windowRectFromClient(ARect& out, const ARect& client)
{
    // The caption is added to the borders already counted. With a sizing border of 4, a caption of
    // 20 and a thin border of 1, the top becomes -4 - 20 + 1 = -23, as one border line is shared
    // by both measures.
    AFrameHandler::windowRectFromClient(out, client);
    auto style = static_cast<DWORD>(GetWindowLongA(frameHandle(), GWL_STYLE));
    if (style & WS_CAPTION) {
        out.top -= GetSystemMetrics(SM_CYCAPTION);
        if (style & WS_BORDER)
            out.top += GetSystemMetrics(SM_CYBORDER);
    }
}

// ---------------------------------------------------------------------------
// AAppFrameWindow

AAppFrameWindow::AAppFrameWindow(AApp* app, const char* title, DWORD style, const ARect& frame,
                                 int16_t menuOrId, int16_t create)
    : AComponentHandler(app), AMdiFrameNativeWindow(title, style, frame, menuOrId, 0), fApp(app)
{
    // Loaded once, and before the frame is created, so that the default procedures are there for
    // the windows that follow. Failures are announced by a beep or a message box but do not stop
    // the start: the wrappers above then use the system's procedures.
    if (!gBwccModule && app && (app->getAppFlags() & kAppWantsBorland)) {
        gBwccModule = LoadLibraryA(kBorlandLibrary);
        if (gBwccModule) {
            gBwccDefMdiChildProc = procOf<WNDPROC>(gBwccModule, "BWCCDefMDIChildProc");
            gBwccDefWindowProc = procOf<WNDPROC>(gBwccModule, "BWCCDefWindowProc");
            if (!gBwccDefMdiChildProc || !gBwccDefWindowProc)
                MessageBeep(0xFFFFFFFFu);
            using RegisterProc = BOOL (*)(HINSTANCE);
            if (auto reg = procOf<RegisterProc>(gBwccModule, "BWCCRegister"))
                reg(app->getInstanceHandle());
            else
                MessageBeep(0xFFFFFFFFu);
        } else {
            AStringList strings(128);
            MessageBoxA(nullptr, kBorlandLibrary, strings.getString(8).text(), MB_OK);
        }
    }
    AMdiFrameNativeWindow::create(title, style, frame, menuOrId, create);
}

AAppFrameWindow::~AAppFrameWindow()
{
    killTimer();
    // Normally given back on WM_DESTROY; no assertion may leave a destructor.
    if (fReserve) {
        // Does by hand what releaseReserve does, because that method's check may fail, which a
        // destructor must not let out. Handles that are no longer windows are skipped instead.
        for (int16_t i = 0; i < fReserveCount; ++i)
            if (IsWindow(fReserve[i]))
                DestroyWindow(fReserve[i]);
        delete[] fReserve;
        fReserve = nullptr;
    }
    if (gBwccModule) {
        // The pointers are cleared before the library is released, so a late message takes the
        // system's procedure and does not jump into unloaded code.
        gBwccDefMdiChildProc = nullptr;
        gBwccDefWindowProc = nullptr;
        FreeLibrary(gBwccModule);
        gBwccModule = nullptr;
    }
    fFloatingWindows.clear();
}

AApp* AAppFrameWindow::app() const
{
    fwCheck(fApp != nullptr, kWxframesUnit, 820);
    return fApp;
}

HWND AAppFrameWindow::frameHandle() const
{
    return ANativeHandler::getHandle();
}

void AAppFrameWindow::showNative(int32_t showCommand)
{
    HWND hwnd = frameHandle();
    ShowWindow(hwnd, showCommand);
    // Paints at once and does not wait for the message loop to come round to WM_PAINT.
    UpdateWindow(hwnd);
}

// Makes a stock of invisible, empty child windows, replacing an earlier one. A count of 0 or less
// reuses the previous number, which must not be 0. Returns 0 only when the array cannot be
// allocated.
int16_t AAppFrameWindow::createReserve(int16_t count)
{
    releaseReserve();
    if (count > 0)
        fReserveCount = count;
    fwCheck(fReserveCount != 0, kWxframesUnit, 840);
    fReserve = new (std::nothrow) HWND[static_cast<size_t>(fReserveCount)];
    if (!fReserve)
        return 0;
    for (int16_t i = 0; i < fReserveCount; ++i) {
        HWND h = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 0, 0, frameHandle(), nullptr,
                                 app()->getInstanceHandle(), nullptr);
        if (!h || !IsWindow(h)) {
            // The count is cut to the windows that exist: if the 14th of 20 fails, i is 13 and 13
            // remain, so releasing does not touch the unset entries.
            fReserveCount = i;
            break;
        }
        fReserve[i] = h;
    }
    return 1;
}

int16_t AAppFrameWindow::releaseReserve()
{
    if (!fReserve)
        return 0;
    // The member is cleared first, so a further call finds no reserve and returns 0.
    HWND* reserve = fReserve;
    fReserve = nullptr;
    for (int16_t i = 0; i < fReserveCount; ++i) {
        if (!IsWindow(reserve[i])) {
            // The array is freed ahead of the check, since a failing check does not come back to
            // the delete below.
            delete[] reserve;
            fwCheck(false, kWxframesUnit, 866);
        }
        DestroyWindow(reserve[i]);
    }
    delete[] reserve;
    return fReserveCount != 0 ? 1 : 0;
}

// Replaces the running timer. An interval of -1 means no timer and counts as success. As killTimer
// sets fTimerId to 0, a nonzero id at the end proves that the new timer started; without a window
// the answer is 0.
int16_t AAppFrameWindow::setTimer(int32_t elapse)
{
    killTimer();
    if (elapse == -1)
        return 1;
    if (HWND hwnd = frameHandle())
        fTimerId = SetTimer(hwnd, kTimerId, static_cast<UINT>(elapse), nullptr);
    return fTimerId != 0 ? 1 : 0;
}

void AAppFrameWindow::killTimer()
{
    if (fTimerId && frameHandle())
        KillTimer(frameHandle(), fTimerId);
    fTimerId = 0;
}

// The set holds plain pointers and does not own them. Cluster windows enter themselves on
// WM_CREATE and leave on WM_DESTROY or in their destructor, since enableFloatingWindows calls
// every entry.
void AAppFrameWindow::addFloatingWindow(ANativeHandler* handler)
{
    if (handler)
        fFloatingWindows.insert(handler);
}

void AAppFrameWindow::removeFloatingWindow(ANativeHandler* handler)
{
    if (handler)
        fFloatingWindows.erase(handler);
}

void AAppFrameWindow::enableFloatingWindows(bool enable)
{
    for (ANativeHandler* handler : fFloatingWindows)
        if (HWND hwnd = handler->getHandle())
            EnableWindow(hwnd, enable ? TRUE : FALSE);
}

void AAppFrameWindow::dispatch(ANativeResult* result, ANativeMessage* message)
{
    AApp* a = app();
    result->handled = 0;
    result->value = 0;
    HWND hwnd = frameHandle();
    UINT privateMessage = a->getPrivateMessage();
    // The test for a nonzero privateMessage is needed because message number 0 is WM_NULL, which
    // would match an unset one.
    if (privateMessage && message->message == privateMessage && message->wParam == 3) {
        a->onStartMessage();
        setResult(result, 0);
        return;
    }
    switch (message->message) {
    case WM_DESTROY:
        killTimer();
        // The reserve windows die with the frame: give them back while they live.
        releaseReserve();
        break;
    case WM_MOVE:
        a->getWindowManager()->frameMoved();
        break;
    case WM_ERASEBKGND:
        if (fillWithAppBackground(hwnd, message->wParam)) {
            setResult(result, 1);
            return;
        }
        break;
    case WM_SIZE:
        if (message->wParam == SIZE_RESTORED || message->wParam == SIZE_MAXIMIZED) {
            layout(result, message);
            if (result->handled)
                return;
        }
        break;
    case WM_ENABLE:
        // The tool windows follow the main frame, so a modal frame that disables it disables them
        // too.
        enableFloatingWindows(message->wParam != 0);
        SendMessageA(hwnd, WM_NCACTIVATE, message->wParam, 0);
        break;
    case WM_CLOSE: {
        AAppMenuBar* menu = a->getMenuBar();
        fwCheck(menu != nullptr, kWxframesUnit, 940);
        // Closing the main frame is the application's Close command, which may be refused; the
        // message is handled in either case so the default does not destroy the window.
        menu->dispatchCommand(kSysClose, 0, 0);
        setResult(result, 0);
        return;
    }
    case WM_QUERYENDSESSION:
        setResult(result, a->canQuit(1) ? 1 : 0);
        return;
    case WM_ACTIVATEAPP:
        onActivateApp(message);
        break;
    case WM_GETMINMAXINFO:
        onMinMaxInfo(result, message);
        if (result->handled)
            return;
        break;
    case WM_COMPACTING:
        a->onCompacting();
        break;
    case WM_SYSCOLORCHANGE:
        // Contexts drawing in the default colours take the new ones.
        AGraphicSystem::systemColorsChanged();
        break;
    case WM_NCACTIVATE:
        // The caption stays active while one of the tool windows has the activation.
        if (!fFloatingWindows.empty() && a->isAppActive() && !a->getWindowManager()->hasShownModalWindow() &&
            IsWindowEnabled(hwnd))
            message->wParam = 1;
        break;
    case WM_COMMAND:
        // Whatever the command step leaves goes to the default procedure.
        onCommand(result, message);
        return;
    case WM_SYSCOMMAND:
        onSystemCommand(result, message);
        if (result->handled)
            return;
        break;
    case WM_TIMER:
        if (fTimerId && message->wParam == fTimerId) {
            a->doIdle();
            setResult(result, 0);
            return;
        }
        break;
    case WM_INITMENU:
        setResult(result, 0);
        return;
    case WM_INITMENUPOPUP:
        if (AAppMenuBar* menu = a->getMenuBar(); menu && !a->getWindowManager()->hasShownModalWindow()) {
            menu->enableItem(kSysClose);
            menu->enableItem(kSysMove);
            menu->enableItem(kSysSize);
        }
        setResult(result, 0);
        return;
    case WM_QUERYNEWPALETTE: {
        LRESULT answer = 0;
        // The active document maps its palette first, else the tool bar, else the frame
        // maps the application's.
        HWND first = fActiveMdiChild ? fActiveMdiChild->getHandle() : nullptr;
        if (!first && a->getToolBar())
            first = a->getToolBar()->getHwnd();
        if (first) {
            answer = SendMessageA(first, WM_QUERYNEWPALETTE, 0, 0);
            // With an answer of 0 the descendants are told of the palette change directly, naming
            // the asked window as its source.
            if (answer == 0)
                sendToDescendants(hwnd, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(first), 0, 1);
        } else {
            answer = a->getPaletteTable().realize(a, false, hwnd) ? 1 : 0;
        }
        setResult(result, answer);
        return;
    }
    case WM_PALETTECHANGED:
        sendToDescendants(hwnd, WM_PALETTECHANGED, message->wParam, 0, 1);
        // A window must not answer the change it caused itself, or realising the palette would set
        // off the next change without end.
        if (reinterpret_cast<HWND>(message->wParam) != hwnd)
            a->getPaletteTable().realize(a, true, hwnd);
        break;
    default:
        break;
    }
    AComponentHandler::dispatch(result, message);
}

void AAppFrameWindow::layout(ANativeResult* result, ANativeMessage* message)
{
    // A tool bar that floats with its caption is not laid out; without a bar the default
    // frame procedure gives the MDI client the whole client area.
    AToolBar* bar = app()->getToolBar();
    if (!bar || (bar->getItemFlags() & AToolBar::kCaptionPalette))
        return;
    HWND barWindow = bar->getHwnd();
    HWND client = ANativeHandler::mdiClientHandle();
    if (!barWindow || !client)
        return;
    int32_t width = LOWORD(message->lParam);
    int32_t height = HIWORD(message->lParam);
    const ARect& r = bar->getFrame();
    int32_t w = r.right - r.left, h = r.bottom - r.top;
    // The longer side tells the direction, and a square bar counts as horizontal. A bar 300 wide
    // and 28 high in a client area of 800 by 600 is stretched to 800 by 28, and the MDI client
    // gets 800 by 572 starting at 28.
    if (h > w) {
        // A vertical bar along the left.
        MoveWindow(barWindow, 0, 0, w, height, TRUE);
        MoveWindow(client, w, 0, width - w, height, TRUE);
    } else {
        MoveWindow(barWindow, 0, 0, width, h, TRUE);
        MoveWindow(client, 0, h, width, height - h, TRUE);
    }
    // Marked as handled so the default frame procedure does not spread the MDI client over the bar
    // again.
    setResult(result, 0);
}

void AAppFrameWindow::onCommand(ANativeResult* result, ANativeMessage* message)
{
    auto control = reinterpret_cast<HWND>(message->lParam);
    auto id = static_cast<int16_t>(LOWORD(message->wParam));
    if (control && IsWindow(control)) {
        // The frame's own controls are the tool bar's buttons.
        AToolBar* bar = app()->getToolBar();
        if (!bar)
            return;
        AActionTable* table = bar->getActionHandler();
        fwCheck(table != nullptr, kWxframesUnit, 1000);
        if (table->dispatchCommand(id, 1, 0))
            setResult(result, 0);
        return;
    }
    // The main frame always uses the application's menu, so the mark is only cleared here and does
    // not linger for a later command in another frame.
    if (AApp::translatingAccelerator())
        AApp::clearTranslatingAccelerator();
    // The window list of the window menu (30000 on, read as negative too) belongs to
    // the default frame procedure, which activates the chosen window.
    if (id < 0 || id >= kFirstWindowListId)
        return;
    AAppMenuBar* menu = app()->getMenuBar();
    fwCheck(menu != nullptr, kWxframesUnit, 1010);
    if (menu->dispatchCommand(id, 1, 0))
        setResult(result, 0);
}

void AAppFrameWindow::onSystemCommand(ANativeResult* result, ANativeMessage* message)
{
    AAppMenuBar* menu = app()->getMenuBar();
    fwCheck(menu != nullptr, kWxframesUnit, 1020);
    UINT command = static_cast<UINT>(message->wParam) & 0xFFF0u;
    auto code = static_cast<int16_t>(command);
    if (command == SC_CLOSE) {
        menu->pickCommand(kSysClose, 1, 0);
        setResult(result, 0);
        return;
    }
    // These open the menu by key or mouse and have no menu item of their own, so the enabled test
    // below would block them.
    if (command == SC_KEYMENU || command == SC_MOUSEMENU)
        return;
    // Other system commands reach the default only while the menu shows them enabled.
    if (!(static_cast<int16_t>(menu->getItemState(code)) & 1))
        setResult(result, 0);
}

void AAppFrameWindow::onActivateApp(ANativeMessage* message)
{
    AApp* a = app();
    int16_t active = message->wParam != 0 ? 1 : 0;
    // Must be set before WM_NCACTIVATE is sent, because the handler of that message reads
    // isAppActive to choose the caption's look.
    a->setAppActive(active);
    SendMessageA(frameHandle(), WM_NCACTIVATE, message->wParam, 0);
    // The caption is refreshed each time, but the active document hears of a real change alone.
    if (active == fAppActive)
        return;
    fAppActive = active;
    if (fActiveMdiChild) {
        AWindow* window = fActiveMdiChild->frameWindow();
        fwCheck(window != nullptr, kWxframesUnit, 1050);
        window->activateWindow(active != 0);
    }
}

void AAppFrameWindow::onMinMaxInfo(ANativeResult* result, ANativeMessage* message)
{
    AApp* a = app();
    // The application sets no size limits of its own.
    const int32_t limits[4] = {0, 0, 0, 0};
    const int32_t extra[2] = {a->getNonClientWidth(), a->getNonClientHeight()};
    RECT screen{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &screen, 0);
    auto style = static_cast<DWORD>(GetWindowLongA(frameHandle(), GWL_STYLE));
    int32_t caption = (a->getAppFlags() & kAppCaptionOffScreen) && (style & WS_CAPTION)
                          ? GetSystemMetrics(SM_CYCAPTION)
                          : 0;
    int32_t bx = 0, by = 0;
    if (style & WS_THICKFRAME) {
        bx = GetSystemMetrics(SM_CXFRAME);
        by = GetSystemMetrics(SM_CYFRAME);
    } else if (style & WS_BORDER) {
        bx = GetSystemMetrics(SM_CXBORDER);
        by = GetSystemMetrics(SM_CYBORDER);
    }
    // A maximised frame puts its border (and, full screen, its caption) off the screen.
    // The work area need not start at the screen's corner (a desktop's top bar).
    ARect work(screen.left - bx, screen.top - (by + caption), screen.right + bx, screen.bottom + by);
    if (fillMinMaxInfo(reinterpret_cast<MINMAXINFO*>(message->lParam), limits, extra, work))
        setResult(result, 0);
}

// ---------------------------------------------------------------------------
// AMdiClientWindow

AMdiClientWindow::AMdiClientWindow(AApp* app, HMENU windowMenu, UINT firstChildId, const char* title,
                                   DWORD style, const ARect& frame, int16_t create)
    : AComponentHandler(app), AMdiClientNativeWindow(windowMenu, firstChildId, title, style, frame, 0, 0)
{
    AMdiClientNativeWindow::create(title, style, frame, 0, create);
}

AMdiClientWindow::~AMdiClientWindow() = default;

// Null ends the special painting: WM_PAINT then goes to the default again. The whole client is
// redrawn in either case.
void AMdiClientWindow::setBackgroundComponent(ADisplayComponent* component)
{
    fBackground = component;
    invalidateClient();
}

void AMdiClientWindow::invalidateClient()
{
    if (HWND hwnd = ANativeHandler::getHandle())
        InvalidateRect(hwnd, nullptr, TRUE);
}

void AMdiClientWindow::dispatch(ANativeResult* result, ANativeMessage* message)
{
    result->handled = 0;
    result->value = 0;
    HWND hwnd = ANativeHandler::getHandle();
    switch (message->message) {
    case WM_MOVE:
        if (gApp)
            gApp->getWindowManager()->frameMoved();
        break;
    case WM_SIZE: {
        // The framework sizes the windows inside; a zoom-managed child keeps its frame.
        LRESULT answer = 1;
        AAppFrameWindow* frame = gApp ? gApp->getAppFrame() : nullptr;
        // The answer is 0 while a document that manages its own zoom is active, and 1 otherwise.
        if ((message->wParam == SIZE_RESTORED || message->wParam == SIZE_MAXIMIZED) && frame &&
            frame->activeMdiChild() && frame->activeMdiChild()->isZoomManaged())
            answer = 0;
        // Windows that fill the document area follow its new size.
        if (gApp)
            gApp->relayoutWindows();
        if (fBackground)
            invalidateClient();
        setResult(result, answer);
        return;
    }
    case WM_ERASEBKGND:
        // The application's ground for the area behind the document windows.
        if (fillWithAppBackground(hwnd, message->wParam)) {
            setResult(result, 1);
            return;
        }
        break;
    case WM_PAINT:
        if (fBackground) {
            ARegion update;
            // The same order as in paintFrame: the region is fetched before BeginPaint empties it,
            // then drawn under a lock for the background component.
            update.getUpdateRegion(fBackground->getWindowOffset(), hwnd);
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            EndPaint(hwnd, &ps);
            if (!update.isEmpty()) {
                AWindowDisplayLock lock(fBackground, &update);
                fBackground->drawRegion(update);
            }
            setResult(result, 0);
            return;
        }
        break;
    default:
        break;
    }
    AComponentHandler::dispatch(result, message);
}

// ---------------------------------------------------------------------------
// APopupOwnerWindow

APopupOwnerWindow::APopupOwnerWindow(AComponent* component, AMenuList* menu, DWORD style, const ARect& frame,
                                     int16_t create)
    : AComponentHandler(component), APlainNativeWindow(nullptr, style, frame, 0, 0), fMenu(menu)
{
    APlainNativeWindow::create(nullptr, style, frame, 0, create);
}

// The owner window exists to receive the command chosen in a popup menu and hands its id to the
// menu list. The message is handled even without a list.
void APopupOwnerWindow::dispatch(ANativeResult* result, ANativeMessage* message)
{
    if (message->message == WM_COMMAND) {
        if (fMenu)
            fMenu->commandReceived(LOWORD(message->wParam));
        result->handled = 1;
        result->value = 0;
        return;
    }
    AComponentHandler::dispatch(result, message);
}

APaintedWindow::APaintedWindow(ADisplayComponent* component, const char* title, DWORD style,
                               const ARect& frame, int16_t create)
    : AWindowHandler(component), APlainNativeWindow(title, style, frame, 0, 0)
{
    APlainNativeWindow::create(title, style, frame, 0, create);
}

// Leaves the window unmade, so that a derived constructor can set its own members first and then
// call create itself, as AClusterWindow does.
APaintedWindow::APaintedWindow(ADisplayComponent* component, const char* title, DWORD style,
                               const ARect& frame, Deferred)
    : AWindowHandler(component), APlainNativeWindow(title, style, frame, 0, 0)
{
}

void APaintedWindow::dispatch(ANativeResult* result, ANativeMessage* message)
{
    if (message->message != WM_PAINT) {
        AWindowHandler::dispatch(result, message);
        return;
    }
    auto* component = static_cast<ADisplayComponent*>(fComponent);
    {
        // The inner block ends the lock as soon as the drawing is done.
        APaintDisplayLock lock(component);
        ARegion update = lock.getUpdateRegion();
        if (!update.isEmpty())
            component->drawRegion(update);
    }
    result->handled = 1;
    result->value = 0;
}

AClusterWindow::AClusterWindow(ADisplayComponent* cluster, const char* title, DWORD style, const ARect& frame,
                               int16_t create, bool topLevel, HWND parent)
    : APaintedWindow(cluster, title, style, frame, Deferred{}), fParentWindow(parent)
{
    // This and fParentWindow have to be in place before the creation below, which can then reach
    // the overriding parentHandle() and this class's dispatch.
    setTopLevel(topLevel);
    APlainNativeWindow::create(title, style, frame, 0, create);
}

AClusterWindow::~AClusterWindow()
{
    // Also covers a window that ends without its WM_DESTROY passing through dispatch; the frame
    // would otherwise keep a pointer to a deleted handler.
    if (AAppFrameWindow* frame = gApp ? gApp->getAppFrame() : nullptr)
        frame->removeFloatingWindow(this);
}

HWND AClusterWindow::parentHandle()
{
    return fParentWindow ? fParentWindow : APaintedWindow::parentHandle();
}

// Makes a floating bar behave as part of the main frame: it takes neither focus nor activation and
// shows its caption active together with the application. Messages that break out of the switch go
// on to APaintedWindow, which does the drawing.
void AClusterWindow::dispatch(ANativeResult* result, ANativeMessage* message)
{
    AApp* a = gApp;
    AAppFrameWindow* frame = a ? a->getAppFrame() : nullptr;
    switch (message->message) {
    case WM_CREATE:
        if (frame)
            frame->addFloatingWindow(this);
        break;
    case WM_DESTROY:
        if (frame)
            frame->removeFloatingWindow(this);
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        setResult(result, 0);
        return;
    case WM_ENABLE:
        SendMessageA(message->hwnd, WM_NCACTIVATE, message->wParam, 0);
        break;
    case WM_ACTIVATEAPP:
        // Posted and not sent, so it is handled after the messages sent for this activation, by
        // which time the frame has recorded whether the application is active. The WM_NCACTIVATE
        // case below depends on that.
        PostMessageA(message->hwnd, WM_NCACTIVATE, message->wParam, 0);
        break;
    case WM_MOUSEACTIVATE:
        // A click on a floating bar never takes the activation from the frame.
        if (a && !a->isAppActive())
            a->bringToFront();
        setResult(result, MA_NOACTIVATE);
        return;
    case WM_NCACTIVATE: {
        // The bar keeps its caption active while the application is and no modal window is up.
        AWindowManager* manager = a ? a->getWindowManager() : nullptr;
        HWND appWindow = a ? a->getFrameWindow() : nullptr;
        if (a && a->isAppActive() && !(manager && manager->hasShownModalWindow()) &&
            (!appWindow || IsWindowEnabled(appWindow)))
            message->wParam = 1;
        break;
    }
    case WM_DEVICECHANGE: {
        const bool removal =
            message->wParam == DBT_DEVICEREMOVEPENDING || message->wParam == DBT_DEVICEREMOVECOMPLETE;
        const bool arrival = message->wParam == DBT_DEVICEARRIVAL;
        const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(message->lParam);
        if (a && (removal || arrival) && header && header->dbch_devicetype == DBT_DEVTYP_VOLUME) {
            // The drive of the highest unit bit; a mask of no drive says nothing.
            DWORD mask = reinterpret_cast<const DEV_BROADCAST_VOLUME*>(header)->dbcv_unitmask;
            int16_t drive = 0;
            // Counts shifts until the mask is empty, which gives the position of the highest bit
            // starting from 1. Mask 0x4 (drive C) gives 3 and 0x10 (drive E) gives 5; with 0xC,
            // for C and D together, 4 alone is reported.
            for (; mask; mask >>= 1)
                ++drive;
            if (drive && removal)
                a->volumeRemoved(drive);
            else if (drive)
                a->discInserted(drive);
        }
        break;
    }
    case WM_CLOSE:
        if (auto* cluster = objectCast<AGlobalCluster>(fComponent)) {
            // Closing goes through a command of the cluster, which must supply one. The message is
            // handled in any case, so the default procedure does not destroy the window behind the
            // cluster's back.
            ACommand* command = cluster->close();
            fwCheck(command != nullptr, "wxframes", 940);
            AComponent::doCommand(command);
        }
        setResult(result, 0);
        return;
    default:
        break;
    }
    APaintedWindow::dispatch(result, message);
}
