// The offscreen root: a display component whose subtree draws into a buffer of its
// own, with the part of the buffer that is out of date, and the components that its
// painting walk hands back to be drawn straight on the screen after the copy.
#pragma once

#include "base/containers/clist.h"
#include "framework/drawing/fdisplay.h"
#include "framework/windows/fwindow.h"

class APaintedWindow;

class AOffscreenRoot : public ADisplayComponent
{
    VQ_DECLARE_CLASS(AOffscreenRoot)
public:
    AOffscreenRoot();
    AOffscreenRoot(AComponent* parent, int16_t id, const AResizeRect& frame, uint16_t flags)
        : ADisplayComponent(parent, id, frame), fRootFlags(flags)
    {
    }
    ~AOffscreenRoot() override;

    // Flag bits read from the template.
    enum : uint16_t { kBufferingOff = 0x8000, kOwnWindow = 0x4000, kNoBitmap = 0x1000 };

    // The display component's part, the flag word, the end marker.
    void readFrom(ATemplateStream& stream) override;
    void attachToParent() override;
    void detachFromParent() override;
    // Brings the out-of-date part of the region up to date in the buffer, then copies
    // the region to the screen; without a buffer, draws like any component.
    bool drawRegion(ARegion& region) override;
    bool frameChanged(const ARect& newFrame) override;
    // The root's size or place in its window changed: a new buffer, or the origin moved.
    void updateNativeFrame();
    // White under a buffer; a root without one is a plain component.
    COLORREF getBackgroundColor() override;
    void forgetDescendant(AComponent* descendant) override;
    AGraphicContext* getOffscreenContext() override;
    // With kOwnWindow, the child window the root paints in.
    ANativeHandler* nativeWindowRecord() override;
    void nativeHook() override { fOwnWindow = nullptr; }

    void invalidate(const ARegion& region);
    void validate(const ARegion& region);
    void queueRedraw(ADisplayComponent* component);
    // Copies that region of the buffer (root coordinates) to the window; nothing while
    // the root has no buffer.
    void copyToScreen(const ARegion& region);

    const ARegion& staleRegion() const { return fStale; }
    uint16_t getRootFlags() const { return fRootFlags; }
    void setRootFlags(uint16_t flags) { fRootFlags = flags; }
    bool isBuffering() const { return !(fRootFlags & kBufferingOff) && fBuffer != nullptr; }
    HDC getOffscreenDC() const { return fMemory; }
    bool hasPainted() const { return fPainted != 0; }
    AList& redrawList() { return fRedrawList; }

    using ADisplayComponent::invalidate;

private:
    // A new buffer for the root's size; all of it out of date.
    void remakeBitmap();
    void releaseBitmap();
    void placeOrigin();
    void copyRegion(const ARegion& region, AGraphicContext* target);

    AList fRedrawList;
    APaintedWindow* fOwnWindow = nullptr;
    ARegion fStale;
    // Holds the memory context for the drawing locks; it is no drawing context itself.
    AGraphicContext* fBuffer = nullptr;
    uint16_t fRootFlags = 0;
    // The buffer is the root's size; its window origin is the root's corner, so that
    // drawing uses window coordinates unchanged.
    HDC fMemory = nullptr;
    HBITMAP fBitmap = nullptr;
    HGDIOBJ fFirstBitmap = nullptr;
    APoint fBitmapSize{0, 0};
    int16_t fPainted = 0;
};

// A window over the whole screen on a black background; the area of the offscreen root
// placed inside it is left to the root when the background is erased.
class AFullScreenWindow : public AWindow
{
    VQ_DECLARE_CLASS(AFullScreenWindow)
public:
    AFullScreenWindow();
    explicit AFullScreenWindow(AComponent* parent);

    void adoptDescendant(AComponent* descendant) override;
    void forgetDescendant(AComponent* descendant) override;
    void eraseBackground(const ARect& rect) override;
    COLORREF getBackgroundColor() override { return RGB(0, 0, 0); }

    AOffscreenRoot* getRoot() const { return fRoot; }
    // The whole screen.
    static ARect screenFrame();

private:
    AOffscreenRoot* fRoot = nullptr;
};
