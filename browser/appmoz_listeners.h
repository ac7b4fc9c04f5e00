// The application's answers to the browser: the calls of page scripts (the update pages'
// download notifications), the page action of the stand-alone browser window (a remark on
// the page shown) and the listener that writes a page's new address into its window's
// caption.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "browser/jqMozillaCallBacks.h"
#include "browser/jqMozillaEvents.h"

class AMozillaView;

class AAppScriptListener : public AJSAppFunCallBack
{
public:
    // "downloaded", "startdownload" and "stopdownload" (any case) drive the package store
    // and answer ""; "download" with "package/file" fetches that file of the service's
    // packages (its https site only, at most kMostDownloadedFile bytes) into the package's
    // folder inside the download folder and answers "OK", or "" when it was refused or not
    // had; any other call shows the diagnostic box and answers "returned value".
    AString call(const char* name, int16_t number, const char* argument) override;
    // "changepassword", "servicemessages" and "updateinfo" ask for the account operations
    // 4, 7 and 8 and answer what the application gives. A page may download, report a
    // download or ask for an operation only from the product's online site.
    AString callFrom(const char* origin, const char* name, int16_t number, const char* argument) override;
    // The product's online site, when it is served over TLS.
    AString trustedSite() override;
};

class AAppRemarkHandler : public AAlertCallBack
{
public:
    // Opens the remark dialog on the view's address and title, once the view stopped.
    void alert(AMozillaView* view) override;
    // Whether the page shown may be the subject of a remark.
    int16_t canAlert(AMozillaView* view) override;
};

class AAppUrlCaptionListener : public AMozillaHandler
{
public:
    // "UpdateUrl" puts the new address into the caption of the view's window: 1. Any other
    // event: 0.
    int16_t handleEvent(AMozillaView* view, AMozillaEvent* event) override;
};

// The document base's user string of the key; "" without a base.
AString baseUserString(const char* key);

// The origin of the product's online site ("VQSITE") when it is an https address; "" for
// none: a site over plain http is not trusted with the program's functions.
AString onlineServiceSite();
// Whether a page of that origin belongs to that site: same scheme, host and port.
bool isOnlineSiteOrigin(const char* origin);
