#include "framework/foffscrn.h"

#include "framework/fcheck.h"
#include "framework/fgrdisp.h"

VQ_IMPLEMENT_CLASS(AOffscreenRoot, ADisplayComponent, "AOffscreenRoot", 161)

AOffscreenRoot::AOffscreenRoot() = default;

AOffscreenRoot::~AOffscreenRoot() = default;

void AOffscreenRoot::attachToParent()
{
    ADisplayComponent::attachToParent();
    changeFlag(kOffscreenRoot, true);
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
