/*
 * Draws a tree of components into a memory bitmap and copies the result to the window. Invalid
 * areas gather in fStale; drawRegion() redraws the stale part of what is asked for, then
 * copyRegion() copies to the current context's device and draws the queued components on top. The
 * bitmap is remade when the root's size changes, while a move only shifts its origin. If no bitmap
 * can be made, drawing goes straight to the screen. The full-screen window remembers its root so
 * as not to erase beneath it.
 */
#include "framework/drawing/foffscrn.h"

#include <algorithm>
#include <cstdint>

#include "framework/application/fappli.h"
#include "framework/application/fcheck.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/drawing/fregion.h"
#include "framework/windows/wxframes.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_bitmap.h"

VQ_IMPLEMENT_CLASS(AOffscreenRoot, ADisplayComponent, "AOffscreenRoot", 161)
VQ_IMPLEMENT_CLASS(AFullScreenWindow, AWindow, "AFullScreenWindow", 160)

namespace {

// 32 million pixels: a buffer for the largest screens, never one a template could make
// unbounded.
constexpr int64_t kMaxBufferPixels = int64_t(1) << 25;

// The root's own child window: its paint goes through the root's buffer.
class ARootWindow : public APaintedWindow
{
public:
    ARootWindow(AOffscreenRoot* root, const ARect& frame)
        : APaintedWindow(root, "", WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, frame, 1), fRoot(root)
    {
    }

    void dispatch(ANativeResult* result, ANativeMessage* message) override
    {
        if (message->message != WM_PAINT) {
            APaintedWindow::dispatch(result, message);
            // The window took a new size: so does the buffer.
            if (message->message == WM_WINDOWPOSCHANGED)
                fRoot->updateNativeFrame();
            return;
        }
        {
            // Opened even when the update proves empty: its BeginPaint() validates the window,
            // without which WM_PAINT would keep coming. The inner block ends the lock before the
            // message is reported as handled.
            APaintDisplayLock lock(fRoot);
            ARegion update = lock.getUpdateRegion();
            if (!update.isEmpty())
                fRoot->drawRegion(update);
        }
        result->handled = 1;
        result->value = 0;
    }

private:
    AOffscreenRoot* fRoot;
};

} // namespace

AOffscreenRoot::AOffscreenRoot() = default;

AOffscreenRoot::~AOffscreenRoot()
{
    releaseBitmap();
}

void AOffscreenRoot::readFrom(ATemplateStream& stream)
{
    ADisplayComponent::readFrom(stream);
    fRootFlags = stream.readUShort();
    fwCheck(stream.readEndMarker(), "foffscrn", 30);
}

void AOffscreenRoot::attachToParent()
{
    ADisplayComponent::attachToParent();
    // Buffering turned off: a plain display component.
    if (fRootFlags & kBufferingOff)
        return;
    if (fRootFlags & kOwnWindow) {
        // Over the root's frame in the enclosing window; inside it the root starts at 0, 0.
        fOwnWindow = checkAlloc(static_cast<APaintedWindow*>(new ARootWindow(this, getBoundsInWindow())),
                                "foffscrn", 80);
        // The window object can exist without a native window, so its handle is checked as well.
        checkAlloc(static_cast<void*>(fOwnWindow->getHandle()), "foffscrn", 81);
        computeWindowOffset(getDisplayParent());
    }
    // Set last: until then updateNativeFrame() returns at once, so size changes during the set-up
    // make no buffer.
    changeFlag(kOffscreenRoot, true);
}

ANativeHandler* AOffscreenRoot::nativeWindowRecord()
{
    return fOwnWindow;
}

void AOffscreenRoot::detachFromParent()
{
    releaseBitmap();
    delete fOwnWindow;
    fOwnWindow = nullptr;
    ADisplayComponent::detachFromParent();
}

// Also called on a half-made buffer, hence the test of each handle. The device's first bitmap goes
// back in before fBitmap is deleted, because GDI does not delete a bitmap that is still selected.
// Size 0, 0 stands for no buffer.
void AOffscreenRoot::releaseBitmap()
{
    if (fMemory && fFirstBitmap)
        SelectObject(fMemory, fFirstBitmap);
    if (fBitmap)
        DeleteObject(fBitmap);
    if (fMemory)
        DeleteDC(fMemory);
    if (fBuffer)
        fBuffer->release();
    fBuffer = nullptr;
    fBitmap = nullptr;
    fMemory = nullptr;
    fFirstBitmap = nullptr;
    fBitmapSize = APoint(0, 0);
}

// Replaces the bitmap by one of the root's present size. The memory device and its context are
// kept from one size to the next and go only when no bitmap can be made.
void AOffscreenRoot::remakeBitmap()
{
    fRootFlags &= static_cast<uint16_t>(~kNoBitmap);
    const ARect inWindow = getBoundsInWindow();
    HWND hwnd = findNativeHwnd();
    // The buffer is exactly the root's size; one past a bound is not made at all, and the
    // root draws straight on the screen.
    const int32_t w = inWindow.right - inWindow.left;
    const int32_t h = inWindow.bottom - inWindow.top;
    // The product is taken in 64 bits, as 65536 by 65536 would overflow 32. The limit is 33554432
    // pixels: 8192 by 4096 just fits, 8192 by 4097 does not.
    const bool fits = w > 0 && h > 0 && static_cast<int64_t>(w) * h <= kMaxBufferPixels;
    HDC screen = hwnd && fits ? GetDC(hwnd) : nullptr;
    HBITMAP bitmap = nullptr;
    if (screen) {
        if (!fMemory)
            fMemory = CreateCompatibleDC(screen);
        if (fMemory)
            bitmap = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(hwnd, screen);
    }
    if (!bitmap) {
        // No buffer: everything is drawn straight on the screen until the next resize.
        releaseBitmap();
        fRootFlags |= kNoBitmap;
        ADisplayComponent::invalidate();
        return;
    }
    // Selecting the new bitmap frees the old one for deletion further down. The first bitmap ever
    // displaced is the device's own, kept for releaseBitmap().
    HGDIOBJ previous = SelectObject(fMemory, bitmap);
    if (!fFirstBitmap)
        fFirstBitmap = previous;
    // The old origin and clip are cleared so that the white fill starts at pixel 0, 0 and covers
    // the whole bitmap; placeOrigin() sets the origin again afterwards.
    SetWindowOrgEx(fMemory, 0, 0, nullptr);
    SelectClipRgn(fMemory, nullptr);
    PatBlt(fMemory, 0, 0, w, h, WHITENESS);
    if (fBitmap)
        DeleteObject(fBitmap);
    fBitmap = bitmap;
    fBitmapSize = APoint(w, h);
    placeOrigin();
    if (!fBuffer) {
        fBuffer = checkAlloc(new AGraphicContext(this, fMemory, 0, nullptr), "foffscrn", 120);
        fBuffer->addRef();
    }
    // Nothing is drawn in the new bitmap yet: all of it is stale, and fPainted at 0 keeps
    // copyToScreen() from showing the blank buffer.
    fStale = ARegion(getLocalBounds());
    fPainted = 0;
    ADisplayComponent::invalidate();
}

bool AOffscreenRoot::frameChanged(const ARect& newFrame)
{
    const bool answer = ADisplayComponent::frameChanged(newFrame);
    updateNativeFrame();
    return answer;
}

void AOffscreenRoot::updateNativeFrame()
{
    if ((fRootFlags & kBufferingOff) || !hasFlag(kOffscreenRoot))
        return;
    const ARect b = getBoundsInWindow();
    // After a failed attempt the recorded size is 0, 0, so a frame that is not empty differs from
    // it and leads to another attempt.
    if (b.right - b.left != fBitmapSize.h || b.bottom - b.top != fBitmapSize.v)
        remakeBitmap();
    else
        placeOrigin();
}

void AOffscreenRoot::placeOrigin()
{
    // Components draw in window coordinates: the buffer's pixel 0, 0 is the root's
    // top-left corner in its window.
    if (!fMemory)
        return;
    const ARect b = getBoundsInWindow();
    // With the root at 100, 50 in its window, a component drawing at 120, 80 reaches pixel 20, 30
    // of the buffer.
    SetWindowOrgEx(fMemory, b.left, b.top, nullptr);
}

bool AOffscreenRoot::drawRegion(ARegion& region)
{
    if (!isBuffering())
        return ADisplayComponent::drawRegion(region);
    fPainted = 1;
    AGraphicContext* target = gGraphicSystem ? gGraphicSystem->currentContext() : nullptr;
    // The caller must have made a drawing context current: it is the target of the copy, and is
    // fetched before the offscreen lock below replaces it.
    fwCheck(target != nullptr && target->isDrawingContext(), "foffscrn", 200);
    ARegion dirty(fStale);
    dirty.intersectWith(region);
    if (!dirty.isEmpty()) {
        AOffscreenDisplayLock lock(this, &dirty);
        // Subtracted before the drawing, so that whatever is invalidated while the components draw
        // stays stale for the next pass.
        fStale.subtract(dirty);
        drawSubtree(dirty, true);
    }
    copyRegion(region, target);
    // Painted wherever the paint was asked from: the window need not paint it again.
    validateArea(region);
    return true;
}

void AOffscreenRoot::copyRegion(const ARegion& region, AGraphicContext* target)
{
    // When the target is the buffer's own device there is nothing to copy.
    if (!isBuffering() || !target || target->getOutputDevice() == fMemory || region.isEmpty())
        return;
    const APoint at = getWindowOffset();
    ARect r = region.getBounds();
    r.offsetBy(at);
    // In this case the area is only invalidated, for a later paint; nothing is copied and the
    // queued components stay queued.
    if (gApp && gApp->isInsideModal(this)) {
        if (HWND hwnd = findNativeHwnd()) {
            RECT rect{r.left, r.top, r.right, r.bottom};
            InvalidateRect(hwnd, &rect, TRUE);
        }
        return;
    }
    // The components drawn straight on the screen are left out of the copy.
    ARegion copy(region);
    AListIterator it(fRedrawList);
    for (void* p = it.first(); it.isValid(); p = it.next()) {
        auto* c = static_cast<ADisplayComponent*>(p);
        ARect bounds = c->getBoundsInWindow();
        bounds.offsetBy(APoint(-at.h, -at.v));
        copy.subtract(ARegion(bounds));
    }
    {
        AClipper clipper(copy);
        HDC screen = target->getOutputDevice();
        // The buffer maps its colours through the window's palette, in the background.
        HPALETTE previousPalette = nullptr;
        if (HPALETTE palette = target->getPalette()) {
            previousPalette = SelectPalette(fMemory, palette, TRUE);
            RealizePalette(fMemory);
        }
        // Plain colours on both sides, so that no monochrome conversion tints the copy.
        const COLORREF screenBack = SetBkColor(screen, RGB(255, 255, 255));
        const COLORREF screenText = SetTextColor(screen, RGB(0, 0, 0));
        const COLORREF memoryBack = SetBkColor(fMemory, RGB(255, 255, 255));
        const COLORREF memoryText = SetTextColor(fMemory, RGB(0, 0, 0));
        // Both devices work in window coordinates, so one rectangle serves as source and
        // destination. It is the region's bounding box; the clipper confines the copy to the
        // region less the queued components.
        BitBlt(screen, r.left, r.top, r.right - r.left, r.bottom - r.top, fMemory, r.left, r.top, SRCCOPY);
        SetTextColor(fMemory, memoryText);
        SetBkColor(fMemory, memoryBack);
        SetTextColor(screen, screenText);
        SetBkColor(screen, screenBack);
        if (previousPalette)
            SelectPalette(fMemory, previousPalette, FALSE);
    }
    // Each component leaves the queue before it draws, so one queued during the drawing is still
    // picked up by this loop.
    while (fRedrawList.count() > 0) {
        auto* c = static_cast<ADisplayComponent*>(fRedrawList.removeFirst());
        ARect bounds = c->getBoundsInWindow();
        ARegion own(region);
        // From the root's coordinates to the component's: with the root at 100, 50 and the
        // component at 130, 70 the shift is -30, -20, and the root's point 40, 40 becomes 10, 20.
        own += APoint(at.h - bounds.left, at.v - bounds.top);
        own.intersectWith(ARegion(c->getLocalBounds()));
        if (!own.isEmpty()) {
            AWindowDisplayLock lock(c, &own);
            c->drawRegion(own);
        }
    }
}

// White matches the fill that remakeBitmap() gives a new buffer.
COLORREF AOffscreenRoot::getBackgroundColor()
{
    return isBuffering() ? RGB(255, 255, 255) : ADisplayComponent::getBackgroundColor();
}

void AOffscreenRoot::forgetDescendant(AComponent* descendant)
{
    if (fRedrawList.count() > 0) {
        fwCheck(descendant != nullptr, "foffscrn", 44);
        // Queued by every walk that met it before a copy: none of its entries may stay.
        AListIterator it(fRedrawList);
        for (void* p = it.first(); it.isValid(); p = it.next())
            if (p == descendant)
                it.removeCurrent();
    }
    ADisplayComponent::forgetDescendant(descendant);
}

AGraphicContext* AOffscreenRoot::getOffscreenContext()
{
    return fBuffer;
}

// Only notes the area; the buffer is redrawn when a later drawRegion() covers it.
void AOffscreenRoot::invalidate(const ARegion& region)
{
    fStale.uniteWith(region);
}

void AOffscreenRoot::validate(const ARegion& region)
{
    fStale.subtract(region);
}

// The list holds plain pointers and accepts duplicates, so forgetDescendant() must remove a
// component before it goes away.
void AOffscreenRoot::queueRedraw(ADisplayComponent* component)
{
    fRedrawList.append(component);
}

void AOffscreenRoot::copyToScreen(const ARegion& region)
{
    if (!isBuffering() || !fPainted)
        return;
    ARegion area(region);
    // ARedrawDisplayLock gets here with the buffer's context still current. Without a window lock
    // the target would be the buffer itself, and copyRegion() would return without copying.
    AWindowDisplayLock lock(this, &area);
    copyRegion(region, gGraphicSystem->currentContext());
}

// ---------------------------------------------------------------------------
// AFullScreenWindow

ARect AFullScreenWindow::screenFrame()
{
    return ARect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

AFullScreenWindow::AFullScreenWindow() : AFullScreenWindow(nullptr) {}

AFullScreenWindow::AFullScreenWindow(AComponent* parent)
    : AWindow(parent, 0, AResizeRect(screenFrame()), "", "", kPopup | kNoBorder, 0, 0, 0, 0, 0)
{
}

void AFullScreenWindow::adoptDescendant(AComponent* descendant)
{
    AWindow::adoptDescendant(descendant);
    fwCheck(descendant != nullptr, "foffscrn", 600);
    // A root inside a nested window answers that window from getWindow() and is not taken. Of
    // several that qualify, the last one adopted is kept.
    if (auto* root = objectCast<AOffscreenRoot>(descendant))
        if (root->getWindow() == this)
            fRoot = root;
}

void AFullScreenWindow::forgetDescendant(AComponent* descendant)
{
    // Cleared so that eraseBackground() does not use a root that has left the window.
    if (descendant == fRoot)
        fRoot = nullptr;
    AWindow::forgetDescendant(descendant);
}

void AFullScreenWindow::eraseBackground(const ARect& rect)
{
    // The visible root paints its own area.
    ARegion area(rect);
    area.intersectWith(ARegion(getLocalBounds()));
    if (fRoot && fRoot->isVisible())
        area.subtract(ARegion(fRoot->getBoundsInWindow()));
    if (area.isEmpty())
        return;
    // The base class gets only a bounding box. If the root lies in the middle, the border left
    // around it has the whole window as its box, and the clip alone keeps the root's area from
    // being erased.
    AClipper clipper(area);
    AWindow::eraseBackground(area.getBounds());
}
