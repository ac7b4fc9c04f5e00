/*
 * Converts window positions between screen, desktop and reference-window coordinates, and keeps a
 * register of attached windows with counts of the managed ones. Conversions subtract or add a
 * cached desktop origin, so frameMoved has to run whenever the MDI client area moves on the
 * screen. Change codes reaching update adjust the counts and are passed on to the owner, and the
 * closing methods walk the modal stack and the MDI children, closing each window through its own
 * close command. The owner must be set for registering managed windows, notifying and closing.
 */
#include "framework/windows/fwinmgr.h"

#include "framework/application/fcheck.h"
#include "framework/components/fcompo.h"
#include "framework/windows/fwindow.h"
#include "framework/windows/wxframes.h"
#include "framework/windows/wxwins.h"

namespace {

const char kFwinmgrUnit[] = "fwinmgr";

void checkWindow(HWND window, int32_t line)
{
    fwCheck(window != nullptr && IsWindow(window), kFwinmgrUnit, line);
}

ARect rectOf(const RECT& r)
{
    return ARect(r.left, r.top, r.right, r.bottom);
}

} // namespace

AWindowManager::AWindowManager(AComponent* owner) : fOwner(owner), fDesktopOrigin(0, 0) {}

// Windows must all have been unregistered by now, since the map holds plain pointers to them.
AWindowManager::~AWindowManager()
{
    fwCheck(fWindows.count() == 0, kFwinmgrUnit, 313);
    fOwner = nullptr;
}

void AWindowManager::frameMoved()
{
    fwCheck(fOwner != nullptr, kFwinmgrUnit, 699);
    HWND client = ANativeHandler::mdiClientHandle();
    POINT origin{0, 0};
    if (client && IsWindow(client))
        ClientToScreen(client, &origin);
    fDesktopOrigin = APoint(origin.x, origin.y);
}

HWND AWindowManager::getReferenceWindow(HWND window)
{
    fwCheck(fOwner != nullptr, kFwinmgrUnit, 905);
    HWND parent = GetParent(window);
    if (!parent)
        return GetDesktopWindow();
    HWND client = ANativeHandler::mdiClientHandle();
    // GetParent answers the owner for a pop-up, but a pop-up is placed in screen coordinates, so
    // the desktop window is its reference; a real child keeps its parent.
    if (client && parent != client && (static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & WS_POPUP))
        return GetDesktopWindow();
    return parent;
}

ARect AWindowManager::getClientRectIn(HWND window)
{
    checkWindow(window, 604);
    RECT r;
    GetClientRect(window, &r);
    // Passing two points makes Windows treat them as one rectangle, which keeps left and right in
    // order even when a window is mirrored.
    MapWindowPoints(window, getReferenceWindow(window), reinterpret_cast<LPPOINT>(&r), 2);
    return rectOf(r);
}

ARect AWindowManager::mapToReference(HWND from, HWND window, const ARect& rect)
{
    checkWindow(from, 605);
    checkWindow(window, 606);
    RECT r{rect.left, rect.top, rect.right, rect.bottom};
    MapWindowPoints(from, getReferenceWindow(window), reinterpret_cast<LPPOINT>(&r), 2);
    return rectOf(r);
}

ARect AWindowManager::getWindowRectInDesktop(HWND window)
{
    checkWindow(window, 586);
    RECT r;
    GetWindowRect(window, &r);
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
    // With the desktop origin at (100, 50) and the desktop window as reference, the answer starts
    // at (-100, -50).
    APoint origin = clientToDesktop(reference);
    return ARect(r.left + origin.h, r.top + origin.v, r.right + origin.h, r.bottom + origin.v);
}

void AWindowManager::moveWindowTo(HWND window, const ARect& clientRect)
{
    checkWindow(window, 666);
    ARect outer = getWindowRectInDesktop(window);
    outer.mapFromTo(getClientRectIn(window), clientRect);
    // MoveWindow wants the corner in the reference window's coordinates, so it goes from desktop
    // to screen to reference. With the desktop origin at (100, 50) and the MDI client as
    // reference, a left edge of 20 becomes 120 on the screen and 20 again.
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
    SetCursorPos(point.h + fDesktopOrigin.h, point.v + fDesktopOrigin.v);
}

// ---------------------------------------------------------------------------
// Registration and counting

void AWindowManager::registerWindow(AWindow* window)
{
    fWindows[window->mapKey()] = window;
    if (window->isManaged()) {
        fwCheck(fOwner != nullptr, kFwinmgrUnit, 354);
        window->addDependent(fOwner);
    }
}

void AWindowManager::unregisterWindow(AWindow* window)
{
    // A window that is not in the map is passed over, so unregistering twice does nothing more.
    if (fWindows.seek(window->mapKey()))
        fWindows.remove(window->mapKey());
}

// Null answers false; any other pointer is used to get its key, so it must still point to a live
// window.
bool AWindowManager::isRegistered(AWindow* window)
{
    return window && fWindows.seek(window->mapKey()) != 0;
}

int32_t AWindowManager::registeredCount()
{
    return fWindows.count();
}

void AWindowManager::notifyChanged()
{
    fwCheck(fOwner != nullptr, kFwinmgrUnit, 322);
    fOwner->postChange(6);
}

void AWindowManager::update(AWindow* window, ALongMap& codes)
{
    if (!window->isManaged())
        return;
    // The tests are independent because one map may carry several codes. The closable style must
    // be the same at attach and detach, or the closable count will not return to its earlier
    // value.
    if (hasChangeCode(codes, 5)) {
        ++fOpenCount;
        if (window->isClosable())
            ++fClosableCount;
        notifyChanged();
    }
    if (hasChangeCode(codes, 9)) {
        --fOpenCount;
        if (window->isClosable())
            --fClosableCount;
        notifyChanged();
    }
    // The window's state is read after the change: shown now adds one, hidden now takes one away.
    // A code sent without a real change would upset the count.
    if (hasChangeCode(codes, 10)) {
        fShownCount = static_cast<int16_t>(fShownCount + (window->isShown() ? 1 : -1));
        notifyChanged();
    }
    if (hasChangeCode(codes, 11)) {
        fIconicCount = static_cast<int16_t>(fIconicCount + (window->isIconic() ? 1 : -1));
        notifyChanged();
    }
}

bool AWindowManager::canCloseWindows()
{
    return fClosableCount != 0 && !hasShownModalWindow();
}

bool AWindowManager::hasShownModalWindow()
{
    for (AWindow* w = getTopModalWindow(); w; w = getNextModalWindow(w))
        if (w->isVisible())
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// Closing

void AWindowManager::closeWindow(AWindow* window)
{
    // close() only hides the window and answers a command; the owner has to run that command for a
    // deletion to follow.
    fOwner->doCommand(window->close());
}

void AWindowManager::closeModalWindows()
{
    fwCheck(fOwner != nullptr, kFwinmgrUnit, 374);
    for (;;) {
        // Each pass starts again from the top, because closing or hiding a window changes the
        // stack being walked.
        AWindow* w = getTopModalWindow();
        while (w && !w->isShown())
            w = getNextModalWindow(w);
        if (!w)
            return;
        // The window is asked with 0, yet a false answer still skips its close; it is then only
        // hidden below and stays registered.
        if (w->isClosable() && w->canClose(0))
            closeWindow(w);
        // A window that would not close is at least taken off the screen, so the loop ends.
        if (isRegistered(w) && w->isShown())
            w->hide();
    }
}

int16_t AWindowManager::closeAllWindows(int16_t mayRefuse)
{
    fwCheck(fOwner != nullptr, kFwinmgrUnit, 399);
    // A modal window may keep the closing from going on (its work not yet written, a print
    // running under it); past that question they all close, whatever they answer.
    if (mayRefuse)
        for (AWindow* w = getTopModalWindow(); w; w = getNextModalWindow(w))
            if (w->isShown() && w->isClosable() && !w->canClose(1))
                return 0;
    closeModalWindows();
    for (;;) {
        AWindow* w = getLastChildWindow();
        while (w && !(w->isClosable() && w->isShown()))
            w = getPreviousChildWindow(w);
        if (!w)
            return 1;
        // canClose runs even when refusal is not allowed, so the window is still told; only its
        // answer is ignored. With A above B above C and B refusing, C is already closed while B
        // and A stay, and the result is 0.
        if (!w->canClose(mayRefuse) && mayRefuse)
            return 0;
        closeWindow(w);
        // A window that stays shown after its close would be found again forever.
        if (isRegistered(w) && w->isShown())
            w->hide();
    }
}

// ---------------------------------------------------------------------------
// Walking windows

AWindow* AWindowManager::getFirstChildWindow()
{
    return nextMdiWindow(nullptr);
}

AWindow* AWindowManager::getLastChildWindow()
{
    return previousMdiWindow(nullptr);
}

AWindow* AWindowManager::getNextChildWindow(AWindow* window)
{
    fwCheck(isRegistered(window), kFwinmgrUnit, 452);
    return nextMdiWindow(window);
}

AWindow* AWindowManager::getPreviousChildWindow(AWindow* window)
{
    fwCheck(isRegistered(window), kFwinmgrUnit, 469);
    return previousMdiWindow(window);
}

AWindow* AWindowManager::getTopModalWindow()
{
    return modalWindowBelow(nullptr);
}

AWindow* AWindowManager::getNextModalWindow(AWindow* window)
{
    fwCheck(isRegistered(window), kFwinmgrUnit, 517);
    HWND hwnd = window->findNativeHwnd();
    HWND client = ANativeHandler::mdiClientHandle();
    // An MDI child ends the modal walk, as its native parent is the MDI client.
    if (hwnd && client && GetParent(hwnd) == client)
        return nullptr;
    return modalWindowBelow(window);
}
