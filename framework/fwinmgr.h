// The application's window manager, as far as components place native windows and
// convert positions: the framework's desktop is the client area of the MDI client
// window, and desktop coordinates are screen coordinates less its origin.
#pragma once

#include "base/bgeom.h"
#include "platform/win32/win32.h"

class AComponent;
class AWindow;

class AWindowManager {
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

    // The application's windows (the windows directly under the application object).
    int32_t windowCount();
    int32_t shownCount();
    int32_t iconicCount();
    bool hasShownModalWindow();
    bool canCloseWindows();
    // The modal window on top, null when none is up.
    AWindow* getTopModalWindow();
    void closeModalWindows();
    // Closes every window; with mayRefuse a window may refuse, and the answer is then 0.
    int16_t closeAllWindows(int16_t mayRefuse);
    void setCursorPos(const APoint& point);

private:
    AComponent* fOwner;
    APoint fDesktopOrigin;
};
