#include "framework/ftrack.h"

#include "framework/fappli.h"
#include "framework/fcheck.h"
#include "framework/fcommand.h"
#include "framework/fdisplay.h"
#include "framework/fgrdisp.h"

namespace {

const char kUnit[] = "ftrack";

ALocatedPoint pinned(const ALocatedPoint& p, const ARect& bounds)
{
    APoint q = p.point();
    q.pin(bounds);
    return ALocatedPoint(q, p.value);
}

} // namespace

ATracker::ATracker(ADisplayComponent* component, const ALocatedPoint& press)
    : fStart(press), fPrevious(press), fCurrent(press), fMouse(press.x, press.y), fComponent(component)
{
    fwCheck(component != nullptr, kUnit, 52);
    fBounds = component->getLocalBounds();
}

ATracker::~ATracker()
{
    if (fTimerId && fComponent)
        fComponent->cancelTimer(fTimerId);
    fwCheck(fComponent != nullptr && (!gApp || gApp->getTracker() != this), kUnit, 60);
}

bool ATracker::hasMoved()
{
    return fCurrent.x != fPrevious.x || fCurrent.y != fPrevious.y;
}

void ATracker::beginHook() {}

void ATracker::drawFeedback() {}

void ATracker::movedHook() {}

ACommand* ATracker::endCommand()
{
    return gNoChangeCommand;
}

void ATracker::beginCapture()
{
    fwCheck(fComponent != nullptr && gApp != nullptr, kUnit, 76);
    gApp->setTracker(this);
    HWND hwnd = fComponent->findNativeHwnd();
    fwCheck(hwnd != nullptr && IsWindow(hwnd), kUnit, 79);
    SetCapture(hwnd);
}

void ATracker::endCapture()
{
    fwCheck(fComponent != nullptr, kUnit, 85);
    HWND hwnd = fComponent->findNativeHwnd();
    fwCheck(hwnd != nullptr && IsWindow(hwnd), kUnit, 87);
    ReleaseCapture();
    if (gApp && gApp->getTracker() == this)
        gApp->setTracker(nullptr);
}

void ATracker::showFeedback()
{
    ARedrawDisplayLock lock(fComponent, nullptr);
    drawFeedback();
}

ACommand* ATracker::start(const ALocatedPoint& press)
{
    fCurrent = press;
    fPrevious = fCurrent;
    fMouse = APoint(press.x, press.y);
    beginCapture();
    beginHook();
    return gNoChangeCommand;
}

ACommand* ATracker::move(const ALocatedPoint& point)
{
    fMouse = APoint(point.x, point.y);
    // Outside the component the point is held on its edge.
    fCurrent = pinned(point, fBounds);
    APoint before = fComponent->getOrigin();
    showFeedback();
    movedHook();
    APoint after = fComponent->getOrigin();
    fCurrent.offset(after.h - before.h, after.v - before.v);
    fPrevious = fCurrent;
    return gNoChangeCommand;
}

ACommand* ATracker::end(const ALocatedPoint& point)
{
    fCurrent = pinned(point, fBounds);
    fMouse = APoint(point.x, point.y);
    endCapture();
    return endCommand();
}
