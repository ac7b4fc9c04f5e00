#include "framework/fwinmgr.h"

#include "framework/fcheck.h"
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
    POINT origin{0, 0};
    if (client && IsWindow(client))
        ClientToScreen(client, &origin);
    fDesktopOrigin = APoint(origin.x, origin.y);
}

HWND AWindowManager::getReferenceWindow(HWND window)
{
    fwCheck(fOwner != nullptr, kUnit, 905);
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
    MapWindowPoints(window, getReferenceWindow(window), reinterpret_cast<LPPOINT>(&r), 2);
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
    APoint origin = clientToDesktop(reference);
    return ARect(r.left + origin.h, r.top + origin.v, r.right + origin.h, r.bottom + origin.v);
}

void AWindowManager::moveWindowTo(HWND window, const ARect& clientRect)
{
    checkWindow(window, 666);
    ARect outer = getWindowRectInDesktop(window);
    outer.mapFromTo(getClientRectIn(window), clientRect);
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
