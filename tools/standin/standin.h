// The one top-level window of a stand-in program of the installation: kept in front of
// the reader's windows while the program starts (there may be no window manager to raise
// it), painted by the program, closed by Escape; and the program's end with the reader.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

struct AStandInWindow
{
    const char* className;
    const char* title;
    int left, top, width, height;
    // Draws the window's client area into the painting context.
    void (*paint)(HDC dc, const RECT& area);
    bool minimised;
};

// Makes the program end when the reader that started it ends; false when the reader has
// ended already.
bool endWithReader();

// Shows the window, calls shown (when given) once it is up, and dispatches its messages
// until it is closed: 0, or 1 when it could not be made.
int runStandInWindow(const AStandInWindow& window, void (*shown)());
