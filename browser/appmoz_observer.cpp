#include "browser/appmoz_observer.h"

#include <cstring>
#include <string>
#include <utility>

#include "app/application/object/app.h"
#include "app/application/online/app_shared_online.h"
#include "app/data/records/texttools.h"
#include "base/core/bref.h"
#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "browser/appmoz_listeners.h"
#include "browser/jqMozillaFeature.h"
#include "browser/jqMozillaView.h"
#include "platform/browser/browser_engine.h"

namespace {

const char kAppmozUnit[] = "appmoz";

// The maker's own servers: its web server (the host of the observe prefix) and its
// internal one. Their pages are never sent to the control service.
const char* const kMakerPages[] = {"http://www.vastoria.example/", "http://intranet.vastoria.example/"};

bool isMakerPage(const std::string& origin)
{
    for (const char* page : kMakerPages)
        if (origin == VqUrlOrigin(page))
            return true;
    return false;
}

// A site address with a query names the product's version, before its fragment.
AString withVersion(const char* url, int16_t version)
{
    if (!std::strchr(url, '?'))
        return AString(url);
    const std::string address = url;
    const size_t hash = address.find('#');
    std::string head = address.substr(0, hash);
    if (head.find("p_version") == std::string::npos)
        head += "&p_version=" + std::to_string(version);
    if (hash != std::string::npos) {
        const size_t second = address.find('#', hash + 1);
        head += "#" +
                address.substr(hash + 1, second == std::string::npos ? std::string::npos : second - hash - 1);
    }
    return AString(head.c_str());
}

} // namespace

AAppUrlObserver::AAppUrlObserver(TheApp* app) : AContentPolicyCallBack(AString(kObservePrefix)), fApp(app) {}

AString AAppUrlObserver::mapUrl(const char* url)
{
    if (!url)
        return AString("");
    // Hosts are compared whole: an outside address that merely holds a maker's or the
    // site's name is an outside address.
    const std::string origin = VqUrlOrigin(url);
    if (isMakerPage(origin))
        return AString(url);
    const AString site = baseUserString("VQSITE");
    // A base that names no site has every address for the site's.
    if (site.length() == 0 || (!origin.empty() && origin == VqUrlOrigin(site.text())))
        return withVersion(url, fApp ? fApp->getMajorVersion() : 0);
    return askControlService(url);
}

AString AAppUrlObserver::askControlService(const char* url)
{
    if (!fApp)
        assertFailed(kAppmozUnit, __LINE__);
    const int16_t level = fApp->getParentalLevel();
    AString params("url=");
    params += gWebHelper ? gWebHelper->escapeToString(url, 1) : AString();
    params += "&fLevel=";
    params += AString(static_cast<long>(level + 1), "%ld");

    // One byte beyond the work buffer tells an answer that does not fit it.
    char buffer[kWorkBuffer + 1] = {};
    AOnlineService* service = onlineService();
    const AString agent = fApp->getUserAgent();
    const AString proxy = fApp->getProxyUrl();
    const int16_t fetched =
        service ? service->fetchServerText(fServerName.text(), fControlScript.text(), params.text(),
                                           agent.text(), "SEARCH", proxy.text(), buffer, kWorkBuffer + 1)
                : int16_t(0);
    size_t length = std::strlen(buffer);
    const bool tooLong = length > static_cast<size_t>(kWorkBuffer - 1);
    if (!tooLong && length > 0 && buffer[length - 1] == '\n')
        buffer[--length] = '\0';
    if (fetched && !tooLong && length > 0)
        return AString(buffer, static_cast<uint32_t>(length));
    // No answer to go by: without control the page loads, under control it does not.
    errorStream(5) << "#control service " << (tooLong ? "answer too long" : "without answer") << " for "
                   << url << "\n";
    return level >= kNoControlLevel ? AString(url) : AString("");
}

int16_t AAppUrlObserver::parseExtraUrl(const char* url, AString& topic, AString& data)
{
    if (!fApp || !url || !fApp->isPointerOverComplement())
        return 0;
    // The complement's own home pages stay in its pane.
    if (std::strstr(url, "id=hom_compl"))
        return 0;
    topic = AString("JQTOPIC");
    data = AString("load=");
    data += url;
    return 1;
}

void AAppViewHook::viewCreated(AMozillaView* view)
{
    if (view && fApp && fApp->fBrowserListener)
        view->addEventListener(fApp->fBrowserListener, "AllEvent");
}

void installAppBrowserHooks(AMozillaFeature* feature, TheApp* app)
{
    if (!feature || !app)
        return;
    if (!app->fBrowserListener) {
        app->fBrowserListener = checkAlloc(new AAppUrlCaptionListener(), kAppmozUnit, __LINE__);
        ARefCounted::addRef(app->fBrowserListener);
    }
    feature->setWindowCreatorCallBack(checkAlloc(new AAppViewHook(app), kAppmozUnit, __LINE__));
    auto* observer = checkAlloc(new AAppUrlObserver(app), kAppmozUnit, __LINE__);
    observer->setServerName(baseUserString("SERVERNAME").text());
    observer->setControlScript(baseUserString("CONTROLSCRIPT").text());
    feature->setAlertCallBack(checkAlloc(new AAppRemarkHandler(), kAppmozUnit, __LINE__));
    feature->setJSAppFunCallBack(checkAlloc(new AAppScriptListener(), kAppmozUnit, __LINE__));
    feature->setContentPolicyCallBack(observer);
}

void releaseAppBrowserHooks(TheApp* app)
{
    if (app && app->fBrowserListener)
        ARefCounted::release(std::exchange(app->fBrowserListener, nullptr));
}
