#include "main/vqentry.h"

#include "app/application/app_shared_online.h"
#include "base/berror.h"
#include "browser/jqMozillaFeature.h"
#include "online/netaccess.h"
#include "online/uconnect.h"
#include "online/vqnetinfo.h"
#include "panes/panesinstall.h"
#include "print/fprinter.h"
#include "print/gexport_writers.h"

namespace {

const char kUnit[] = "vqentry";

// The application's online objects, made by the online layer.
class AOnlineLayerService : public AOnlineService
{
public:
    AHttpContext* makeContext() override { return checkAlloc(new AHttpContext(), kUnit, __LINE__); }
    void deleteContext(AHttpContext* context) override { delete context; }
    AString getUserAgent(AHttpContext* context) override { return context->getUserAgent(); }
    void setUserAgent(AHttpContext* context, const AString& agent) override { context->fUserAgent = agent; }
    // The context keeps no referer of its own: each connection is given its referer when
    // it is opened.
    void setReferer(AHttpContext*, const AString& referer) override { fReferer = referer; }
    AString getProxyUrl(AHttpContext* context) override { return context->getProxyUrl(); }
    void installEventCallback() override { httpProxyAuthCallback = proxyAuthCallback; }
    VqNetInfo* loadAccount(const APath& folder, const char* fileName) override
    {
        return checkAlloc(new VqNetInfo(folder, fileName, 1, 0, "", 0), kUnit, __LINE__);
    }
    void saveAccount(VqNetInfo* account) override { account->save(); }
    void deleteAccount(VqNetInfo* account) override { delete account; }
    void showProxyDialog(AHttpContext* context) override { context->showProxyDialog(); }
    int16_t parentalLevel(VqNetInfo* account) override { return account->getParentalLevel(); }
    // Connection mode 1 is an account without an active connection.
    bool onlineAccessAvailable(VqNetInfo* account) override { return account->getConnectionMode() != 1; }

    AString fReferer;
};

AOnlineLayerService gOnlineLayer;

} // namespace

void installLayerHooks()
{
    APanesInstall();
    APrintingInstall();
    AExportWritersInstall();
    setOnlineService(&gOnlineLayer);
    setBrowserService(mozillaBrowserService());
    installNetAccess();
}
