// The program's window creator: the engine asks it for the chrome of a window a page
// opens. The application's window callback may make the window; otherwise a default
// browser window holding the browser pane is made, shaped by the engine's chrome flags.
#pragma once

#include <cstdint>

#include "platform/browser/browser_windows.h"

class AMozillaFeature;
class AMozillaView;

class AMozillaWindowCreator : public nsIWindowCreator
{
public:
    AMozillaWindowCreator(AMozillaFeature* feature, int16_t topLevel) : fFeature(feature), fTopLevel(topLevel)
    {
    }

    int32_t QueryInterface(const char* iid, void** result) override;
    uint32_t AddRef() override { return ++fRefCount; }
    uint32_t Release() override;
    int32_t CreateChromeWindow(VqBrowserClient* parent, uint32_t chromeFlags,
                               VqBrowserClient** result) override;

    // The view of the new window, from the application's callback or the default window.
    AMozillaView* createWindow(AMozillaView* parent, uint32_t flags);
    AMozillaView* createDefaultWindow(AMozillaView* parent, uint32_t flags);

    // The frame style word of a default window for those flags (after their
    // normalisation): the frame's style bits.
    uint16_t styleFor(uint32_t flags) const;
    static uint32_t normalizeFlags(uint32_t flags);

protected:
    // Only the last release deletes it.
    ~AMozillaWindowCreator() override = default;

public:
    uint32_t fRefCount = 0;
    AMozillaFeature* fFeature;
    int16_t fTopLevel;
};
