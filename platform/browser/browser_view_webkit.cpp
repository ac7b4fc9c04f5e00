#include "platform/browser/browser_view.h"

VqBrowserView* VqMakeWebKitBrowserView(HWND, const RECT&, VqBrowserClient*, WebKitWebContext*)
{
    return nullptr;
}

WebKitWebContext* VqDefaultBrowserContext()
{
    return nullptr;
}
