#include "framework/foffscrn.h"

#include "framework/fcheck.h"
#include "framework/fgrdisp.h"
#include "framework/fregion.h"

VQ_IMPLEMENT_CLASS(AOffscreenRoot, ADisplayComponent, "AOffscreenRoot", 161)
VQ_IMPLEMENT_CLASS(AFullScreenWindow, AWindow, "AFullScreenWindow", 160)

AOffscreenRoot::AOffscreenRoot() = default;

AOffscreenRoot::~AOffscreenRoot() = default;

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
    changeFlag(kOffscreenRoot, true);
}

COLORREF AOffscreenRoot::getBackgroundColor()
{
    return isBuffering() ? RGB(255, 255, 255) : ADisplayComponent::getBackgroundColor();
}

void AOffscreenRoot::forgetDescendant(AComponent* descendant)
{
    if (fRedrawList.count() > 0) {
        fwCheck(descendant != nullptr, "foffscrn", 44);
        fRedrawList.remove(descendant);
    }
    ADisplayComponent::forgetDescendant(descendant);
}

AGraphicContext* AOffscreenRoot::getOffscreenContext()
{
    return fBuffer;
}

void AOffscreenRoot::invalidate(const ARegion& region)
{
    fStale.uniteWith(region);
}

void AOffscreenRoot::validate(const ARegion& region)
{
    fStale.subtract(region);
}

void AOffscreenRoot::queueRedraw(ADisplayComponent* component)
{
    fRedrawList.append(component);
}

void AOffscreenRoot::copyToScreen(const ARegion&) {}

// ---------------------------------------------------------------------------
// AFullScreenWindow

ARect AFullScreenWindow::screenFrame()
{
    return ARect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

AFullScreenWindow::AFullScreenWindow() : AFullScreenWindow(nullptr) {}

AFullScreenWindow::AFullScreenWindow(AComponent* parent)
    : AWindow(parent, 0, AResizeRect(screenFrame()), "", "", kTopLevel | kNoBorder, 0, 0, 0, 0, 0)
{
}

void AFullScreenWindow::adoptDescendant(AComponent* descendant)
{
    AWindow::adoptDescendant(descendant);
    fwCheck(descendant != nullptr, "foffscrn", 600);
    if (auto* root = objectCast<AOffscreenRoot>(descendant))
        if (root->getWindow() == this)
            fRoot = root;
}

void AFullScreenWindow::forgetDescendant(AComponent* descendant)
{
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
    AClipper clipper(area);
    AWindow::eraseBackground(area.getBounds());
}
