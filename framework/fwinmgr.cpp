/*
 * Converts native window positions between screen, desktop and reference-window coordinates, and
 * counts, queries and closes the windows under the owner. The conversions share fDesktopOrigin, a
 * cached value that frameMoved has to renew whenever the MDI client moves on the screen. The
 * window queries keep no list of their own: each collects the owner's windows afresh, so an answer
 * holds only until windows come or go.
 */
#include "framework/fwinmgr.h"

#include "framework/fcheck.h"
#include "framework/fcompo.h"
#include "framework/fwindow.h"
#include "framework/wxwins.h"

namespace {

const char kUnit[] = "fwinmgr";

void checkWindow(HWND window, int32_t line) { fwCheck(window != nullptr && IsWindow(window), kUnit, line); }

ARect rectOf(const RECT& r) { return ARect(r.left, r.top, r.right, r.bottom); }

} // namespace

AWindowManager::AWindowManager(AComponent* owner) : fOwner(owner), fDesktopOrigin(0, 0) {}

AWindowManager::~AWindowManager() { fOwner = nullptr; }

void AWindowManager::frameMoved()
{
    fwCheck(fOwner != nullptr, kUnit, 699);
    HWND client = ANativeHandler::mdiClientHandle();
    // ClientToScreen turns the client area's (0, 0) into its screen position; without an MDI
    // client the origin stays (0, 0) and desktop equals screen coordinates.
    POINT origin{0, 0};
    if (client && IsWindow(client))
        ClientToScreen(client, &origin);
    fDesktopOrigin = APoint(origin.x, origin.y);
}

HWND AWindowManager::getReferenceWindow(HWND window)
{
    fwCheck(fOwner != nullptr, kUnit, 905);
    // For a popup GetParent answers the owner, which is not what the popup is positioned against.
    // With an MDI client present, such a popup is therefore measured against the desktop window,
    // unless its owner is the MDI client itself.
    HWND parent = GetParent(window);
    if (!parent)
        return GetDesktopWindow();
    HWND client = ANativeHandler::mdiClientHandle();
    if (client && parent != client && (static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & WS_POPUP))
        return GetDesktopWindow();
    return parent;
}

ARect AWindowManager::getClientRectIn(HWND window)
{
    checkWindow(window, 604);
    RECT r;
    GetClientRect(window, &r);
    // The RECT is passed as two points, its top left and bottom right corners.
    MapWindowPoints(window, getReferenceWindow(window), reinterpret_cast<LPPOINT>(&r), 2);
    return rectOf(r);
}

ARect AWindowManager::getWindowRectInDesktop(HWND window)
{
    checkWindow(window, 586);
    RECT r;
    GetWindowRect(window, &r);
    // With the origin at (100, 80), a window at screen (150, 100) to (350, 300) becomes (50, 20)
    // to (250, 220).
    return ARect(r.left - fDesktopOrigin.h, r.top - fDesktopOrigin.v, r.right - fDesktopOrigin.h,
                 r.bottom - fDesktopOrigin.v);
}

APoint AWindowManager::clientToDesktop(HWND window)
{
    checkWindow(window, 685);
    POINT p{0, 0};
    ClientToScreen(window, &p);
    return APoint(p.x - fDesktopOrigin.h, p.y - fDesktopOrigin.v);
}

ARect AWindowManager::getReferenceClientRect(HWND window)
{
    checkWindow(window, 548);
    HWND reference = getReferenceWindow(window);
    RECT r;
    GetClientRect(reference, &r);
    // GetClientRect starts at (0, 0), so adding the client origin is all the conversion needed.
    APoint origin = clientToDesktop(reference);
    return ARect(r.left + origin.h, r.top + origin.v, r.right + origin.h, r.bottom + origin.v);
}

void AWindowManager::moveWindowTo(HWND window, const ARect& clientRect)
{
    checkWindow(window, 666);
    ARect outer = getWindowRectInDesktop(window);
    // The outer rectangle follows the client area from its present place to the wanted one.
    outer.mapFromTo(getClientRectIn(window), clientRect);
    // MoveWindow wants the corner relative to the reference window, so it goes from desktop to
    // screen and from there to that window. The size needs no conversion.
    POINT corner{outer.left + fDesktopOrigin.h, outer.top + fDesktopOrigin.v};
    MapWindowPoints(nullptr, getReferenceWindow(window), &corner, 1);
    MoveWindow(window, corner.x, corner.y, outer.right - outer.left, outer.bottom - outer.top, TRUE);
}

APoint AWindowManager::getCursorPos()
{
    POINT p{0, 0};
    GetCursorPos(&p);
    return APoint(p.x - fDesktopOrigin.h, p.y - fDesktopOrigin.v);
}

void AWindowManager::setCursorPos(const APoint& point)
{
    // The reverse of getCursorPos: the origin is added back because Windows takes screen
    // coordinates.
    SetCursorPos(point.h + fDesktopOrigin.h, point.v + fDesktopOrigin.v);
}

namespace {

void collectWindows(AComponent* owner, AComponentList& list)
{
    // A null owner leaves the list empty, so counts come out 0 and closeAllWindows answers 1.
    if (owner)
        owner->collectChildren(AWindow::staticClassInfo(), list, false);
}

template <class F>
int32_t countWindows(AComponent* owner, F&& test)
{
    AComponentList list;
    collectWindows(owner, list);
    int32_t n = 0;
    AComponentListIterator it(list);
    // The list was collected by AWindow's class record, which is why test can use the cast pointer
    // directly.
    for (AComponent* c = it.first(); it.isValid(); c = it.next())
        if (test(objectCast<AWindow>(c)))
            ++n;
    return n;
}

} // namespace

int32_t AWindowManager::windowCount()
{
    return countWindows(fOwner, [](AWindow*) { return true; });
}

int32_t AWindowManager::shownCount()
{
    return countWindows(fOwner, [](AWindow* w) { return w->isShown(); });
}

int32_t AWindowManager::iconicCount()
{
    return countWindows(fOwner, [](AWindow* w) {
        HWND hwnd = w->findNativeHwnd();
        // A window that has no native handle is not counted.
        return hwnd && IsIconic(hwnd);
    });
}

bool AWindowManager::hasShownModalWindow()
{
    return countWindows(fOwner, [](AWindow* w) { return w->isModal() && w->isShown(); }) > 0;
}

bool AWindowManager::canCloseWindows() { return windowCount() > 0 && !hasShownModalWindow(); }

AWindow* AWindowManager::getTopModalWindow()
{
    AComponentList list;
    collectWindows(fOwner, list);
    AWindow* top = nullptr;
    AComponentListIterator it(list);
    for (AComponent* c = it.first(); it.isValid(); c = it.next()) {
        auto* w = objectCast<AWindow>(c);
        // No early exit: the last match in collection order counts as the top one.
        if (w->isModal() && w->isShown())
            top = w;
    }
    return top;
}

void AWindowManager::closeModalWindows()
{
    // The top window is looked up again after each deletion, so no pointer from an earlier list is
    // used. The loop ends when no shown modal window is left.
    while (AWindow* w = getTopModalWindow())
        deleteObject(w);
}

int16_t AWindowManager::closeAllWindows(int16_t mayRefuse)
{
    AComponentList list;
    collectWindows(fOwner, list);
    // Every window is asked before any closes, so a refusal leaves them all open.
    if (mayRefuse) {
        AComponentListIterator ask(list);
        for (AComponent* c = ask.first(); ask.isValid(); c = ask.next())
            if (!objectCast<AWindow>(c)->canClose())
                return 0;
    }
    AComponentListIterator it(list);
    for (AComponent* c = it.first(); it.isValid(); c = it.next()) {
        auto* w = objectCast<AWindow>(c);
        deleteObject(w);
    }
    return 1;
}
