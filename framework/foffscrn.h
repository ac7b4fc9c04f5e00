// The offscreen root: a display component whose subtree draws into a buffer of its
// own, with the part of the buffer that is out of date, and the components that its
// painting walk hands back to be drawn straight on the screen after the copy.
#pragma once

#include "base/clist.h"
#include "framework/fdisplay.h"

class AOffscreenRoot : public ADisplayComponent
{
    VQ_DECLARE_CLASS(AOffscreenRoot)
public:
    AOffscreenRoot();
    ~AOffscreenRoot() override;

    void attachToParent() override;
    void forgetDescendant(AComponent* descendant) override;
    AGraphicContext* getOffscreenContext() override;

    void invalidate(const ARegion& region);
    void validate(const ARegion& region);
    void queueRedraw(ADisplayComponent* component);
    // Copies that region of the buffer (root coordinates) to the window; nothing while
    // the root has no buffer.
    void copyToScreen(const ARegion& region);

    const ARegion& staleRegion() const { return fStale; }
    AList& redrawList() { return fRedrawList; }

    using ADisplayComponent::invalidate;

private:
    AList fRedrawList;
    ARegion fStale;
    AGraphicContext* fBuffer = nullptr;
};
