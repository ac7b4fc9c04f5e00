// The application's window manager, as far as components place native windows and
// convert positions: the framework's desktop is the client area of the MDI client
// window, and desktop coordinates are screen coordinates less its origin.
#pragma once

#include "base/containers/clongdic.h"
#include "base/core/bgeom.h"
#include "platform/win32/win32.h"

class AComponent;
class AWindow;

class AWindowManager
{
public:
    explicit AWindowManager(AComponent* owner);
    virtual ~AWindowManager();

    AWindowManager(const AWindowManager&) = delete;
    AWindowManager& operator=(const AWindowManager&) = delete;

    // Recomputes the desktop origin from the MDI client window, (0, 0) without one.
    void frameMoved();
    const APoint& desktopOrigin() const { return fDesktopOrigin; }

    // The window against which a native window is placed.
    HWND getReferenceWindow(HWND window);
    // The client rectangle in the client coordinates of the reference window.
    ARect getClientRectIn(HWND window);
    // A rectangle in the client coordinates of one window, in the client coordinates of
    // another's reference window: where that window is placed to stand at it.
    ARect mapToReference(HWND from, HWND window, const ARect& rect);
    // The outer rectangle in desktop coordinates.
    ARect getWindowRectInDesktop(HWND window);
    // The client-area origin in desktop coordinates.
    APoint clientToDesktop(HWND window);
    // The reference window's client area in desktop coordinates.
    ARect getReferenceClientRect(HWND window);
    // Places the window so that its client area covers the rectangle, given in the
    // reference window's client coordinates, keeping its borders.
    void moveWindowTo(HWND window, const ARect& clientRect);
    APoint getCursorPos();

    // --- registration and counting ---
    // Every window registers while attached; the owner listens to the managed ones.
    void registerWindow(AWindow* window);
    void unregisterWindow(AWindow* window);
    bool isRegistered(AWindow* window);
    int32_t registeredCount();
    // Counts a managed window's attach (5), detach (9), visibility (10) and minimised
    // state (11) changes.
    void update(AWindow* window, ALongMap& codes);
    // The window commands' states are to be computed again.
    void notifyChanged();
    int16_t openCount() const { return fOpenCount; }
    int16_t closableCount() const { return fClosableCount; }
    int16_t shownCount() const { return fShownCount; }
    int16_t iconicCount() const { return fIconicCount; }

    bool hasShownModalWindow();
    bool canCloseWindows();

    // --- walking windows ---
    // MDI children in the MDI client's stacking order, top first.
    AWindow* getFirstChildWindow();
    AWindow* getLastChildWindow();
    AWindow* getNextChildWindow(AWindow* window);
    AWindow* getPreviousChildWindow(AWindow* window);
    // The modal stack, top first.
    AWindow* getTopModalWindow();
    AWindow* getNextModalWindow(AWindow* window);

    // --- closing ---
    void closeModalWindows();
    // Closes every closable shown window, the modal ones first, then bottom of the stacking
    // order first, each after its own confirmation; with mayRefuse a refusal stops it (a
    // modal window's before any window closes) and the answer is 0.
    int16_t closeAllWindows(int16_t mayRefuse);
    void setCursorPos(const APoint& point);

private:
    void closeWindow(AWindow* window);

    ALongMap fWindows{nullptr};
    int16_t fOpenCount = 0;
    int16_t fClosableCount = 0;
    int16_t fShownCount = 0;
    int16_t fIconicCount = 0;
    AComponent* fOwner;
    APoint fDesktopOrigin;
};
