/*
 * Keeps one palette for each window that has set one, with the application object's entry as the
 * fallback for the rest. Setting and removing first resolve a component to its owner; when the
 * application's entry changes, gCurrentPalette is updated before the cached pictures are reloaded.
 * Realising maps the chosen palette into a window's device and repaints the window if colours
 * moved. The table stores handles only and deletes no palette.
 */
#include "framework/drawing/fgrdisp_palette.h"

#include "framework/application/fappli.h"
#include "framework/drawing/fdraw_picture.h"
#include "framework/windows/fwindow.h"

HPALETTE gCurrentPalette = nullptr;

AComponent* APaletteTable::ownerOf(AComponent* component)
{
    if (AWindow* window = component ? component->getWindow() : nullptr)
        return window;
    // The main window is itself a window, so the steps above answer it and whatever lies
    // inside it; what lies outside every window belongs to the application.
    return gApp;
}

HPALETTE APaletteTable::find(AComponent* key) const
{
    if (!key)
        return nullptr;
    Pix at = fPalettes.seek(key->mapKey());
    return at ? static_cast<HPALETTE>(fPalettes.contents(at)) : nullptr;
}

void APaletteTable::setPalette(AComponent* component, HPALETTE palette)
{
    if (!fEnabled || !palette)
        return;
    AComponent* owner = ownerOf(component);
    if (!owner)
        return;
    fPalettes[owner->mapKey()] = palette;
    if (owner == gApp && gCurrentPalette != palette) {
        gCurrentPalette = palette;
        reloadPictures();
    }
}

void APaletteTable::removePalette(AComponent* component, HPALETTE palette)
{
    if (!fEnabled || !palette)
        return;
    AComponent* owner = ownerOf(component);
    // A palette that has since been replaced is no longer the owner's entry, so removing it late
    // leaves the newer one in place.
    if (!owner || find(owner) != palette)
        return;
    fPalettes.remove(owner->mapKey());
    if (owner == gApp && gCurrentPalette == palette) {
        gCurrentPalette = nullptr;
        reloadPictures();
    }
}

HPALETTE APaletteTable::lookup(AComponent* component, bool resolveOwner) const
{
    AComponent* key = resolveOwner ? ownerOf(component) : component;
    if (key && fPalettes.seek(key->mapKey()))
        return find(key);
    return find(gApp);
}

bool APaletteTable::realize(AComponent* component, bool background, HWND window)
{
    if (!fEnabled || !component)
        return false;
    if (!window)
        window = component->getHwnd();
    if (!window)
        return false;
    // The component itself is the key here, without ownerOf(), so a component inside a window gets
    // the application's palette.
    HPALETTE palette = fPalettes.seek(component->mapKey()) ? find(component) : find(gApp);
    bool changed = false;
    if (palette) {
        HDC device = GetDC(window);
        changed = selectAndRealize(device, palette, background);
        ReleaseDC(window, device);
    }
    if (changed || background)
        InvalidateRect(window, nullptr, TRUE);
    return changed;
}

bool APaletteTable::selectAndRealize(HDC device, HPALETTE palette, bool background) const
{
    if (!device || !fEnabled)
        return false;
    // The palette is selected only long enough to be mapped; the device gets its previous one back
    // before the caller releases it.
    HPALETTE previous = SelectPalette(device, palette, background);
    UINT mapped = RealizePalette(device);
    SelectPalette(device, previous, TRUE);
    RealizePalette(device);
    return mapped != 0;
}
