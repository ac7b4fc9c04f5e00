// The component of every window of the system, as far as the framework core relies on
// it: its class record, its place under the application, its background colour and the
// product name it reports for printing.
#pragma once

#include "base/bstring.h"
#include "framework/fitems.h"

class AWindow : public AItemCluster {
    VQ_DECLARE_CLASS(AWindow)
public:
    AWindow() = default;
    AWindow(AComponent* parent, int16_t id, const AResizeRect& frame) : AItemCluster(parent, id, frame) {}

    // A window created without a parent hangs under the application object.
    void attachToParent() override;
    // The system window colour.
    COLORREF getBackgroundColor() override;
    // The window's own product name.
    void getProductName(AString& text) override;

    void setProductName(const AString& name) { fProductName = name; }

    // The component that holds the target while the window is active.
    AComponent* getCurrentItem() const { return fCurrentItem; }
    void setCurrentItem(AComponent* item) { fCurrentItem = item; }
    void forgetDescendant(AComponent* descendant) override;

    // A modal window disables the frame while it is up.
    bool isModal() const { return fModal != 0; }
    void setModal(bool on) { fModal = on ? 1 : 0; }
    // Whether the window agrees to close when the user asks (closing all windows, quitting).
    virtual bool canClose() { return true; }

protected:
    AString fProductName;
    AComponent* fCurrentItem = nullptr;
    int16_t fModal = 0;
};
