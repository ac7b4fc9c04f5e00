#include "browser/appmoz_listeners.h"

#include <strings.h>

#include <cctype>
#include <cstring>
#include <string>

#include "app/application/object/app.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/install/download.h"
#include "base/errors/trace.h"
#include "base/strings/bstrutil.h"
#include "browser/jqMozillaStreamLoad.h"
#include "browser/jqMozillaView.h"
#include "document/docbase/jqdocbase.h"
#include "framework/windows/fwindow.h"
#include "platform/browser/browser_engine.h"

namespace {

// Marks a state carries when a page was opened as a temporary page, or without free
// navigation: such pages are the reader's own and take no remark.
constexpr int32_t kTemporaryPage = 3004;
constexpr int32_t kNoFreeNavigation = 3005;

AString onlineSite()
{
    return baseUserString("VQSITE");
}

// The account operations the service's pages may ask for, by their call's name.
struct ServiceOperation
{
    const char* name;
    int16_t code;
};
constexpr ServiceOperation kServiceOperations[] = {
    {"changepassword", 4},
    {"servicemessages", 7},
    {"updateinfo", 8},
};

const ServiceOperation* serviceOperationOf(const char* name)
{
    for (const ServiceOperation& op : kServiceOperations)
        if (name && strcasecmp(name, op.name) == 0)
            return &op;
    return nullptr;
}

// Calls that reach the account or the package store: the product's site alone may make
// them.
bool isSiteCall(const char* name)
{
    return name && (strcasecmp(name, "downloaded") == 0 || strcasecmp(name, "download") == 0 ||
                    serviceOperationOf(name));
}

// A name that stands as it is in an address's path: letters, digits, ".", "-" and "_".
bool isAddressName(const std::string& name)
{
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_')
            return false;
    return !name.empty();
}

// "package/file": the file fetched from the service's packages over TLS and saved into the
// package's folder inside the download folder. "OK" once it is saved; "" when it is
// refused or could not be had.
AString downloadPackageFile(APackageVersions* store, const char* argument)
{
    const std::string text(argument);
    const size_t slash = text.find('/');
    const std::string package = text.substr(0, slash);
    const std::string file = slash == std::string::npos ? "" : text.substr(slash + 1);
    const AString site = onlineServiceSite();
    // Offline nothing goes to the service, whichever page asks.
    if (gTheAppObject && gTheAppObject->worksOffline()) {
        errorStream(5) << "#download not sent: the reader works offline\n";
        return AString("");
    }
    // Every name the save would refuse is refused before anything is asked of the service.
    if (!store || site.length() == 0 || !isAddressName(package) || !isAddressName(file) ||
        !store->takesDownloadedFile(package.c_str(), file.c_str()) || !store->takeDownloadTurn()) {
        errorStream(5) << "#download refused: " << logLineText(text.c_str()).text() << "\n";
        return AString("");
    }
    const std::string url = std::string(site.text()) + "/maj/" + package + "/" + file;
    std::string bytes;
    // One byte past the most a file may have, so that a longer one shows; from the
    // service's origin alone, wherever it redirects.
    const int32_t rc = JqMozillaStreamLoad(
        url.c_str(),
        [](const char* data, int32_t length, void* closure) {
            static_cast<std::string*>(closure)->assign(data, static_cast<size_t>(length));
            return 0;
        },
        &bytes, static_cast<int32_t>(kMostDownloadedFile + 1), kNetLoadStaysOnOrigin);
    // A file cut short or missing leaves its package part-made: none of it is kept.
    if (rc != 0)
        store->dropPartialPackage(package.c_str());
    if (rc != 0 || !store->saveDownloadedFile(package.c_str(), file.c_str(), bytes)) {
        errorStream(5) << "#download of " << VqNetTraceUrl(url.c_str()).c_str() << " not saved\n";
        return AString("");
    }
    return AString("OK");
}

} // namespace

AString baseUserString(const char* key)
{
    return docBaseUserString(key);
}

AString onlineServiceSite()
{
    const AString site = onlineSite();
    if (strncasecmp(site.text(), "https://", 8) != 0)
        return AString();
    return AString(VqUrlOrigin(site.text()).c_str());
}

bool isOnlineSiteOrigin(const char* origin)
{
    const AString site = onlineServiceSite();
    return site.length() != 0 && origin && VqUrlOrigin(origin) == site.text();
}

// ---------------------------------------------------------------------------
// Page scripts' calls

AString AAppScriptListener::call(const char* name, int16_t number, const char* argument)
{
    name = name ? name : "";
    argument = argument ? argument : "";
    APackageVersions* store = gTheAppObject ? gTheAppObject->fVersion : nullptr;
    if (strcasecmp(name, "downloaded") == 0) {
        // "name:other parts": only the name is the package's.
        const char* colon = std::strchr(argument, ':');
        const AString file =
            colon ? AString(argument, static_cast<uint32_t>(colon - argument)) : AString(argument);
        if (store)
            store->addDownloadedPackage(file.text());
        return AString("");
    }
    if (strcasecmp(name, "download") == 0)
        return downloadPackageFile(store, argument);
    if (strcasecmp(name, "startdownload") == 0) {
        if (store)
            store->downloadStarted();
        return AString("");
    }
    if (const ServiceOperation* op = serviceOperationOf(name))
        return gTheAppObject ? gTheAppObject->runServicePageOperation(op->code) : AString("");
    if (strcasecmp(name, "stopdownload") == 0) {
        if (store) {
            store->showInstalledMessages();
            store->endDownloads();
        }
        if (gTheAppObject)
            gTheAppObject->goHome();
        return AString("");
    }
    // Any other call is told in a box of the product's own title.
    return showCall(name, number, argument, gTheAppObject ? gTheAppObject->getAppTitle().text() : "");
}

AString AAppScriptListener::callFrom(const char* origin, const char* name, int16_t number,
                                     const char* argument)
{
    // Any page can call: a download it reports makes the store read a package descriptor,
    // one it asks for writes into the download folder, and an account operation sends the account's cookies,
    // which only the product's site may ask for.
    if (isSiteCall(name) && !isOnlineSiteOrigin(origin)) {
        errorStream(5) << "#" << logLineText(name).text() << " refused from " << logLineText(origin).text()
                       << "\n";
        return AString("");
    }
    return call(name, number, argument);
}

AString AAppScriptListener::trustedSite()
{
    return onlineServiceSite();
}

// ---------------------------------------------------------------------------
// The browser window's remark command

int16_t AAppRemarkHandler::canAlert(AMozillaView* view)
{
    Frame1* frame = gTheAppObject ? gTheAppObject->fFrame : nullptr;
    if (!frame || !view || !view->isVisible())
        return 0;
    AppState* state = frame->getAppState();
    if (!state)
        return 0;
    const AString url = view->getUrl();
    if (url.length() == 0)
        return 0;
    const AString site = onlineSite();
    if (std::strstr(url.text(), site.text()))
        return 1;
    if (state->getUserInfo(kTemporaryPage) != 0 || state->getUserInfo(kNoFreeNavigation) != 0)
        return 0;
    return 1;
}

void AAppRemarkHandler::alert(AMozillaView* view)
{
    if (!view)
        return;
    view->stop();
    const AString url = view->getUrl();
    if (url.length() == 0)
        return;
    const AString title = view->getTitle();
    if (gTheAppObject)
        gTheAppObject->showRemarksDialog(url.text(), title.text());
}

// ---------------------------------------------------------------------------
// The address in the caption

int16_t AAppUrlCaptionListener::handleEvent(AMozillaView* view, AMozillaEvent* event)
{
    if (!event || !(event->fName == "UpdateUrl"))
        return 0;
    auto* update = dynamic_cast<AMozillaUpdateUrlEvent*>(event);
    if (view && update)
        if (AWindow* window = view->getWindow())
            window->setText(update->fUrl);
    return 1;
}
