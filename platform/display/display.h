// The screen and the input devices behind the window layer. The window layer keeps every
// window's state itself; a display shows top-level windows, runs the system's modal boxes
// and makes sounds. The headless display, the default under tests, does all of this in
// memory and is driven through platform/display/testing.h.
#pragma once

#include "platform/win32/windef.h"

class VqDisplay
{
public:
    virtual ~VqDisplay() = default;

    // Runs a message box to its end and answers the button's id, 0 when it cannot show one.
    // Text and caption are Windows-1252; the caption is never null here.
    virtual int messageBox(HWND owner, const char* text, const char* caption, UINT type) = 0;
    virtual void beep(UINT type) = 0;
};

// The display chosen at start-up (the headless one when no real display is present).
VqDisplay& VqCurrentDisplay();
