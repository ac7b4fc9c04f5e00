// The real display's module ("vqdisplay.so": GTK, with WebKit for the engine's pages). The
// program loads it only when there is a screen to show on, so that a start without one maps
// none of GTK or WebKit; the module takes the rest of the platform from the program. Its
// entry point, "vqDisplayModule", answers its functions.
#pragma once

#include "platform/display/display.h"

class VqBrowserClient;
class VqBrowserView;
typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _GTlsCertificate GTlsCertificate;

struct VqDisplayModule
{
    // Opens the real display; null when it cannot (the reason said on standard error).
    VqDisplay* (*open)();
    // The engine's views and contexts on that display (platform/browser/browser_webkit.h).
    VqBrowserView* (*makeBrowserView)(HWND parent, const RECT& rect, VqBrowserClient* client,
                                      WebKitWebContext* context);
    WebKitWebContext* (*defaultBrowserContext)();
    WebKitWebContext* (*engineWebContext)();
    void (*engineWebContextDrop)();
    void (*browserPrefsChanged)();
    void (*trustCertificate)(const char* host, GTlsCertificate* certificate);
};
constexpr char kVqDisplayModuleFile[] = "vqdisplay.so";
constexpr char kVqDisplayModuleEntry[] = "vqDisplayModule";

// The module of the real display the program shows on; null while it shows on none.
const VqDisplayModule* VqRealDisplayModule();
