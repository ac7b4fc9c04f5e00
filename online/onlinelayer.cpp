#include "online/onlinelayer.h"

#include "app/application/online/app_shared_online.h"
#include "base/errors/berror.h"
#include "online/VousANous.h"
#include "online/VqNet.h"
#include "online/VqNetInfo.h"
#include "online/VqPref.h"
#include "online/appserver.h"
#include "online/uconnect.h"

namespace {

// The account dialog's password-change page.
constexpr int16_t kChangePasswordPage = 7;

const char kOnlinelayerUnit[] = "onlinelayer";

// The application's online objects, made by the online layer.
class AOnlineLayerService : public AOnlineService
{
public:
    AHttpContext* makeContext() override
    {
        return checkAlloc(new AHttpContext(), kOnlinelayerUnit, __LINE__);
    }
    void deleteContext(AHttpContext* context) override { delete context; }
    AString getUserAgent(AHttpContext* context) override { return context->getUserAgent(); }
    void setUserAgent(AHttpContext* context, const AString& agent) override { context->fUserAgent = agent; }
    void setReferer(AHttpContext* context, const AString& referer) override { context->fReferer = referer; }
    AString getProxyUrl(AHttpContext* context) override { return context->getProxyUrl(); }
    void installEventCallback() override { httpProxyAuthCallback = proxyAuthCallback; }
    VqNetInfo* loadAccount(const APath& folder, const char* fileName) override
    {
        return checkAlloc(new VqNetInfo(folder, fileName, 1, 0, "", 0), kOnlinelayerUnit, __LINE__);
    }
    VqNetInfo* loadSharedAccount(const APath& sharedFolder, const char* sharedName, const APath& userFolder,
                                 const char* fileName) override
    {
        // The shared file is never written by a reader; the reader's own file is.
        return checkAlloc(new VqNetInfo(sharedFolder, sharedName, 1, 1, userFolder, fileName, 1, 0, "", 0),
                          kOnlinelayerUnit, __LINE__);
    }
    bool saveAccount(VqNetInfo* account) override { return account->save(); }
    void setVersionTexts(const AString& programVersion, const AString& userFileVersion) override
    {
        VqNetSetVersionTexts(programVersion.text(), userFileVersion.text());
    }
    int16_t recoveredMark(VqNetInfo* account) override { return account->getRecoveredMark(); }
    void importAccount(const APath& previousFolder, const char* previousName, const APath& folder,
                       const char* name) override
    {
        // Read-only: the previous version's own file is never written.
        VqNetInfo previous(previousFolder, previousName, 1, 1, "", 1);
        previous.setIdentified(0);
        previous.saveAs(folder, name, APath(), nullptr);
    }
    void clearIdentified(VqNetInfo* account) override { account->setIdentified(0); }
    void deleteAccount(VqNetInfo* account) override { delete account; }
    int16_t showProxyDialog(AHttpContext* context) override { return context->showProxyDialog(); }
    int16_t parentalLevel(VqNetInfo* account) override { return account->getParentalLevel(); }
    // Connection mode 1 is an account without an active connection.
    bool onlineAccessAvailable(VqNetInfo* account) override { return account->getConnectionMode() != 1; }

    // --- calls to the online service and its dialog ---
    void showNetDialog(VqNetInfo* account, int16_t page) override { runNetDialog(account, page); }
    bool hasNetDialogPage(int16_t page) override { return AVQNetDlg::hasPage(page); }
    bool setUpPreferences(AWindow* window, VqNetInfo* account, AVQSettingsFile* prefs) override
    {
        auto* dialog = window ? objectCast<AVQPrefDlg>(window) : nullptr;
        if (!dialog)
            return false;
        dialog->fNetInfo = account;
        dialog->setPrefs(prefs);
        dialog->updateTexts();
        return true;
    }
    bool setUpDocumentRemarks(AWindow* window, int32_t docNumber) override
    {
        auto* dialog = window ? objectCast<VousANousDlg>(window) : nullptr;
        if (!dialog)
            return false;
        dialog->setDocument(docNumber);
        dialog->showCurrentPage();
        return true;
    }
    bool setUpSiteRemarks(AWindow* window, const char* url, const char* title) override
    {
        auto* dialog = window ? objectCast<VousANousDlg>(window) : nullptr;
        if (!dialog)
            return false;
        dialog->setSiteInfo(url, title);
        dialog->showCurrentPage();
        return true;
    }
    void runNetServiceOperation(const ANetServiceSetup& setup, int16_t code,
                                int16_t* openAccountDialog) override
    {
        ANetServiceCall call(setup.docBase, setup.context, setup.account, nullptr);
        call.setContext(setup.networkInstall, setup.version, setup.proxyUrl.text(), setup.caption.text());
        call.runOperation(code, openAccountDialog);
    }
    AString runPageOperation(const ANetServiceSetup& setup, int16_t code) override
    {
        if (!setup.account)
            return AString();
        if (code == 4) {
            runNetDialog(setup.account, kChangePasswordPage, true);
            return AString();
        }
        if (code != 8)
            return AString();
        runNetServiceOperation(setup, code, nullptr);
        return AString(static_cast<long>(setup.account->getAccountVersion()), "%ld");
    }
    void postRemark(const ANetServiceSetup& setup, const char* text) override
    {
        ANetServiceCall call(setup.docBase, setup.context, setup.account, nullptr);
        call.setContext(setup.networkInstall, setup.version, setup.proxyUrl.text(), setup.caption.text());
        call.postRemark(text);
    }
    AString checkForUpdates(const ANetServiceSetup& setup) override
    {
        ANetServiceCall call(setup.docBase, setup.context, setup.account, setup.versions);
        call.setContext(setup.networkInstall, setup.version, setup.proxyUrl.text(), setup.caption.text());
        call.setInstallType(setup.installType);
        return call.checkForUpdates();
    }
    int16_t fetchServerText(const char* server, const char* path, const char* params, const char* userAgent,
                            const char* requestName, const char* proxyUrl, char* buffer,
                            int32_t size) override
    {
        AServerRequest request(server, "", "", userAgent, requestName);
        request.setBusy(proxyUrl, nullptr, nullptr);
        const int16_t fetched = request.fetch(path, params, buffer, size);
        request.clearBusy();
        return fetched;
    }
};

AOnlineLayerService gOnlineLayer;

} // namespace

AOnlineService* onlineLayerService()
{
    return &gOnlineLayer;
}
