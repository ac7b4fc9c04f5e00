// The palette table: which palette belongs to which window, the palette every new
// graphic context of a window selects, and the application's current palette, for a
// display with a 256-colour hardware palette. Off on a true-colour display.
#pragma once

#include "base/containers/clongdic.h"
#include "platform/win32/win32.h"

class AComponent;

class APaletteTable
{
public:
    void setEnabled(bool on) { fEnabled = on ? 1 : 0; }
    bool isEnabled() const { return fEnabled != 0; }

    void setPalette(AComponent* component, HPALETTE palette);
    void removePalette(AComponent* component, HPALETTE palette);
    // The palette of the component (or of its owner), else the application's, else null.
    HPALETTE lookup(AComponent* component, bool resolveOwner) const;
    // Realises the component's palette in its window, or in the given one (the application
    // object has none of its own); true when the mapping changed.
    bool realize(AComponent* component, bool background, HWND window = nullptr);
    // The component whose entry applies: its window, else the application object.
    static AComponent* ownerOf(AComponent* component);
    bool selectAndRealize(HDC device, HPALETTE palette, bool background) const;

private:
    HPALETTE find(AComponent* key) const;

    ALongMap fPalettes;
    int16_t fEnabled = 0;
};

// The application's current palette, for which the cached pictures are built.
extern HPALETTE gCurrentPalette;
