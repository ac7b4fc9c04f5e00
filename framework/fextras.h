// Short-lived windows that go away by themselves: a pop-up of which at most one exists,
// one that closes when clicked, and one of those that shows a picture file at its own
// size (the splash screen, the credits).
#pragma once

#include <cstdint>

#include "base/bstream.h"
#include "framework/fwindow.h"

class ABitmapView;

class APopupWin : public AWindow
{
    VQ_DECLARE_CLASS(APopupWin)
public:
    APopupWin();
    // Hung under the application as a bordered top-level pop-up; replaces the pop-up
    // that is up, if any.
    APopupWin(const ARect& frame, bool closeWhenDeactivated);
    ~APopupWin() override;

    // Set once the window is on its way out, so that nothing closes it again.
    void destroy() override;
    // Losing the target closes the window when it is asked to.
    void targetChainChanged(bool on) override;
    // Every close request closes without asking.
    ACommand* tryClose() override;
    bool isClosable() override { return true; }
    // Deletes the window through a delete command, once; answers no change.
    ACommand* close() override;

    bool isClosing() const { return fClosing != 0; }
    bool closesWhenDeactivated() const { return fCloseWhenDeactivated != 0; }

    // The pop-up that is up, or null.
    static APopupWin* current();

private:
    int16_t fClosing = 0;
    int16_t fCloseWhenDeactivated = 1;
};

class AClickInGoAway : public APopupWin
{
    VQ_DECLARE_CLASS(AClickInGoAway)
public:
    AClickInGoAway() = default;
    AClickInGoAway(const ARect& frame, bool closeWhenDeactivated) : APopupWin(frame, closeWhenDeactivated) {}

    // A click anywhere in the window closes it.
    ACommand* doMouseDown(ALocatedPoint& event) override;
};

class AGoAwayBitmap : public AClickInGoAway
{
    VQ_DECLARE_CLASS(AGoAwayBitmap)
public:
    AGoAwayBitmap();
    AGoAwayBitmap(bool closeWhenDeactivated, bool captureMouse);

    // With capture mouse, holds the mouse capture while it is the target.
    void targetChainChanged(bool on) override;
    // Makes the picture view that fills the window.
    void postAttach() override;
    void forgetDescendant(AComponent* descendant) override;

    // Shows the picture of the file (value..value is its byte range; an empty range is
    // the whole file) and takes its size. The window must be attached.
    void loadFile(const APath& file, int32_t value);
    // Then centres the window on its parent, shows it and paints it now.
    void showFile(const APath& file, int32_t value);

    ABitmapView* getBitmapView() const { return fBitmapView; }
    bool capturesMouse() const { return fCaptureMouse != 0; }

private:
    ABitmapView* fBitmapView = nullptr;
    int16_t fCaptureMouse = 0;
};
