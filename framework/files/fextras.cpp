#include "framework/files/fextras.h"

#include <algorithm>

#include "base/errors/berror.h"
#include "framework/application/fappli.h"
#include "framework/application/fcheck.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fresize.h"
#include "framework/drawing/fbmview.h"
#include "framework/drawing/fgrdisp.h"
#include "platform/win32/win32.h"

namespace {

APopupWin* gCurrentPopup = nullptr;

} // namespace

// Made from the registry with an empty frame, closing when deactivated.
static AObject* makePopupWin()
{
    return static_cast<AObject*>(new APopupWin(ARect(0, 0, 0, 0), true));
}
static AObject* makeClickInGoAway()
{
    return static_cast<AObject*>(new AClickInGoAway(ARect(0, 0, 0, 0), true));
}
static AObject* makeGoAwayBitmap()
{
    return static_cast<AObject*>(new AGoAwayBitmap(true, false));
}

VQ_IMPLEMENT_CLASS_WITH(APopupWin, AWindow, "APopupWin", 147, &makePopupWin)
VQ_IMPLEMENT_CLASS_WITH(AClickInGoAway, APopupWin, "AClickInGoAway", 148, &makeClickInGoAway)
VQ_IMPLEMENT_CLASS_WITH(AGoAwayBitmap, AClickInGoAway, "AGoAwayBitmap", 149, &makeGoAwayBitmap)

// ---------------------------------------------------------------------------
// APopupWin

APopupWin::APopupWin() : APopupWin(ARect(0, 0, 0, 0), true) {}

APopupWin::APopupWin(const ARect& frame, bool closeWhenDeactivated)
    : AWindow(gApp, 0, AResizeRect(frame), "", "", kPopup, 0, 0, 0, 0, 0),
      fCloseWhenDeactivated(closeWhenDeactivated ? 1 : 0)
{
    if (gCurrentPopup) {
        APopupWin* previous = gCurrentPopup;
        deleteObject(previous);
    }
    gCurrentPopup = this;
}

APopupWin::~APopupWin()
{
    if (gCurrentPopup == this)
        gCurrentPopup = nullptr;
}

APopupWin* APopupWin::current()
{
    return gCurrentPopup;
}

void APopupWin::destroy()
{
    // The target leaves the window while it is taken apart: that is no close request.
    fClosing = 1;
    AWindow::destroy();
}

void APopupWin::targetChainChanged(bool on)
{
    AWindow::targetChainChanged(on);
    if (!on && fCloseWhenDeactivated)
        close();
}

ACommand* APopupWin::tryClose()
{
    return close();
}

ACommand* APopupWin::close()
{
    if (fClosing)
        return gNoChangeCommand;
    fClosing = 1;
    // The deletion waits in the command queue for the end of the current event.
    ACommand* command = checkAlloc(initObject(new ADeleteComponentCmd(this)), kFextrasUnit, 160);
    doCommand(command);
    return gNoChangeCommand;
}

// ---------------------------------------------------------------------------
// AClickInGoAway

ACommand* AClickInGoAway::doMouseDown(ALocatedPoint&)
{
    return close();
}

// ---------------------------------------------------------------------------
// AGoAwayBitmap

AGoAwayBitmap::AGoAwayBitmap() : AGoAwayBitmap(true, false) {}

AGoAwayBitmap::AGoAwayBitmap(bool closeWhenDeactivated, bool captureMouse)
    : AClickInGoAway(ARect(0, 0, 0, 0), closeWhenDeactivated), fCaptureMouse(captureMouse ? 1 : 0)
{
}

void AGoAwayBitmap::targetChainChanged(bool on)
{
    AClickInGoAway::targetChainChanged(on);
    if (!fCaptureMouse)
        return;
    HWND own = getOwnHwnd();
    if (on) {
        if (own)
            SetCapture(own);
    } else if (own && GetCapture() == own) {
        // Only our own capture is given up; another window may hold it by now.
        ReleaseCapture();
    }
}

void AGoAwayBitmap::postAttach()
{
    AClickInGoAway::postAttach();
    fBitmapView = checkAlloc(initObject(new ABitmapView(this, 0, gFillFrame)), kFextrasUnit, 240);
    // The picture tracks no drag: a click on it is the window's, which closes.
    fBitmapView->setMouseTransparent(true);
    if (ABitmapLayer* layer = fBitmapView->getLayer())
        layer->setMouseTransparent(true);
}

void AGoAwayBitmap::forgetDescendant(AComponent* descendant)
{
    if (descendant == fBitmapView)
        fBitmapView = nullptr;
    AClickInGoAway::forgetDescendant(descendant);
}

void AGoAwayBitmap::loadFile(const APath& file, int32_t value)
{
    fwCheck(fBitmapView != nullptr, kFextrasUnit, 270);
    APictureSpec spec(file, ARange{value, value}, kPictureJpeg, 1);
    fBitmapView->setPicture(spec);
    const APoint size = fBitmapView->getContentSize();
    setSize(size, false);
    // A window made empty has no client area to measure its border by, so the first
    // move leaves the border inside the picture's size; the second one is exact.
    if (getSize().h != size.h || getSize().v != size.v)
        setSize(size, false);
}

void AGoAwayBitmap::showFile(const APath& file, int32_t value)
{
    loadFile(file, value);
    const APoint size = getSize();
    center(false, nullptr);
    // Centring on an odd spare width or height widens the frame by a pixel; the window
    // keeps the picture's size.
    if (getSize().h != size.h || getSize().v != size.v)
        setSize(size, false);
    show();
    redraw(false);
}

// ---------------------------------------------------------------------------
// AProgressBar

VQ_IMPLEMENT_CLASS(AProgressBar, AView, "AProgressBar", 143)

void AProgressBar::setValue(int32_t value)
{
    const ARect b = getLocalBounds();
    fwCheck(fMaximum != 0, kFextrasUnit, 5100);
    if (value > fMaximum)
        value = fMaximum;
    if (value == fValue)
        return;
    const int32_t old = fFilledEdge;
    fValue = value;
    fFilledEdge = b.left + static_cast<int32_t>((static_cast<int64_t>(b.right - b.left) * value) / fMaximum);
    redrawRect(ARect(std::min(old, fFilledEdge), b.top, std::max(old, fFilledEdge), b.bottom), false);
}

bool AProgressBar::draw(const ARect&)
{
    const ARect b = getLocalBounds();
    AGraphicContext* c = gGraphicSystem->currentContext();
    c->fillRect(ARect(b.left, b.top, fFilledEdge, b.bottom), fColor);
    c->frameRect(b, 1);
    return true;
}
