// What the engine face and the real display's views share of WebKit, without its headers:
// the engine's web context over the current profile's data, the preferences it applies and
// the script filter every view's content takes. All of it lives in the real display's
// module (platform/display/display_module.h), which the program reaches through its entry.
#pragma once

#include <string>
#include <vector>

#include "platform/win32/windef.h"

class VqBrowserClient;
class VqBrowserView;
typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _WebKitUserContentManager WebKitUserContentManager;
typedef struct _GTlsCertificate GTlsCertificate;

// A view of the engine's pages in a context; null without one.
VqBrowserView* VqMakeWebKitBrowserView(HWND parent, const RECT& rect, VqBrowserClient* client,
                                       WebKitWebContext* context);
// The context of views made outside the engine (no profile): WebKit's default one.
WebKitWebContext* VqDefaultBrowserContext();

// The engine's context, made on first use over the current profile's folder (its data and
// cache in private folders there), with the preferences' proxy; null without a profile.
WebKitWebContext* VqEngineWebContext();
// The context serves the reader's page scheme (browser_scheme.h) and gives pages the
// reader's language.
void VqEnginePrepareContext(WebKitWebContext* context);
// A host's certificate the program checked itself: every context takes it for that host.
void VqEngineTrustCertificate(const char* host, GTlsCertificate* certificate);
// Lets the context go at the engine's shut-down; the views made in it keep it while they live.
void VqEngineWebContextDrop();
// The content filter's rules for those addresses (a WebKit content-blocker list).
std::string VqEngineFilterRules(const std::vector<std::string>& urls);

// A view's content takes the filter: true when it has it now (or there is none to wait
// for); otherwise `ready` runs once the filter is compiled and taken, or has failed. A
// content is forgotten when its view goes.
bool VqEngineAddContentFilter(WebKitUserContentManager* manager, void (*ready)(void* data), void* data);
void VqEngineForgetContent(WebKitUserContentManager* manager);

// The preferences changed: the live views take the user agent, the context the proxy.
void VqWebKitPrefsChanged();
void VqWebKitApplyUserAgentToViews();
