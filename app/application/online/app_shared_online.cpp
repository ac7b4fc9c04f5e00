// The application's HTTP context, the accessors built on it and the online-service
// account, through the service that the online layer's owner installs; without it the
// reader runs with no online service.
#include "app/application/online/app_shared_online.h"
#include "app/application/object/app.h"
#include "app/install/installsettings.h"
#include "app/install/productidentity.h"
#include "base/errors/berror.h"
#include "document/docbase/jqdocbase.h"

namespace {

// Routes the application's online work through one installed service pointer, which starts null.
// TheApp holds two handles made by that service, fHttpContext and fNetInfo, and hands them back to
// it for each use and for deletion. The AOnlineService bodies in between are the neutral answers
// of a service that does not override them. Calls that need more than a handle get an
// ANetServiceSetup gathered from the application's current state.
AOnlineService* gOnlineService = nullptr;

// The administrators' account of a network installation, in its shared folder.
const char kSharedAccountFileName[] = "vqnetadm.par";

} // namespace

AOnlineService* onlineService()
{
    return gOnlineService;
}

void setOnlineService(AOnlineService* service)
{
    // Only the pointer changes: a context or account already held stays in TheApp and would be
    // passed to the new service. Delete both first, while the service that made them is still
    // installed.
    gOnlineService = service;
}

AHttpContext* TheApp::makeHttpContext()
{
    // Without an online service there is no context to make: the accessors answer empty.
    if (!gOnlineService)
        return fHttpContext;
    if (!fHttpContext)
        fHttpContext = gOnlineService->makeContext();
    // An installed service has to deliver a context; null is accepted only when there is no
    // service.
    if (!fHttpContext)
        assertFailed(kAppUnit, 1540);
    return fHttpContext;
}

// Creates nothing, so makeHttpContext must have succeeded earlier.
AHttpContext* TheApp::getHttpContext()
{
    if (!fHttpContext)
        assertFailed(kAppUnit, 2087);
    return fHttpContext;
}

void TheApp::deleteHttpContext()
{
    if (fHttpContext && gOnlineService)
        gOnlineService->deleteContext(fHttpContext);
    // Cleared even when no service is left to delete it, so a second call does nothing.
    fHttpContext = nullptr;
}

AString TheApp::getUserAgent()
{
    return fHttpContext && gOnlineService ? gOnlineService->getUserAgent(fHttpContext) : AString();
}

AString TheApp::getProxyUrl()
{
    return fHttpContext && gOnlineService ? gOnlineService->getProxyUrl(fHttpContext) : AString();
}

void TheApp::loadNetInfo()
{
    // The old account goes before the checks, so a reload without a service or install settings
    // leaves fNetInfo null. Nothing is saved here: call saveNetInfo first to keep changes.
    deleteNetInfo();
    if (!gOnlineService || !gInstallSettings)
        return;
    gOnlineService->setVersionTexts(getVersionString(), getUserFileVersion());
    // Three cases: fIsNetwork 0 loads from the user files folder; fIsNetwork 1 with the marker
    // loads from the network user folder; fIsNetwork 1 without it passes both the shared
    // administrators' file and the reader's own.
    if (!gInstallSettings->fIsNetwork)
        fNetInfo =
            gOnlineService->loadAccount(gInstallSettings->getUserFilesFolder(), gNetAccountFileName.text());
    else if (gInstallSettings->fHasNetworkMarker)
        fNetInfo =
            gOnlineService->loadAccount(gInstallSettings->getNetworkUserFolder(), gNetAccountFileName.text());
    else
        fNetInfo = gOnlineService->loadSharedAccount(
            gInstallSettings->getSharedFolder(), kSharedAccountFileName,
            gInstallSettings->getNetworkUserFolder(), gNetAccountFileName.text());
}

void TheApp::saveNetInfo()
{
    if (fNetInfo && gOnlineService)
        gOnlineService->saveAccount(fNetInfo);
}

void TheApp::deleteNetInfo()
{
    // Must run before the service is taken away, since without it the account is dropped, not
    // deleted.
    if (fNetInfo && gOnlineService)
        gOnlineService->deleteAccount(fNetInfo);
    fNetInfo = nullptr;
}

int16_t AOnlineService::parentalLevel(VqNetInfo*)
{
    // The same 2 that TheApp::getParentalLevel gives without a service or account, so the three
    // cases agree; change them together.
    return 2;
}

bool AOnlineService::onlineAccessAvailable(VqNetInfo*)
{
    return false;
}

void AOnlineService::showNetDialog(VqNetInfo*, int16_t) {}

bool AOnlineService::hasNetDialogPage(int16_t)
{
    return false;
}

void AOnlineService::setVersionTexts(const AString&, const AString&) {}

int16_t AOnlineService::recoveredMark(VqNetInfo*)
{
    return 0;
}

VqNetInfo* AOnlineService::loadSharedAccount(const APath&, const char*, const APath& userFolder,
                                             const char* fileName)
{
    // The shared folder and file are ignored by default: only the reader's own account is loaded.
    return loadAccount(userFolder, fileName);
}

void AOnlineService::importAccount(const APath&, const char*, const APath&, const char*) {}

void AOnlineService::clearIdentified(VqNetInfo*) {}

void AOnlineService::runNetServiceOperation(const ANetServiceSetup&, int16_t, int16_t*) {}

void AOnlineService::postRemark(const ANetServiceSetup&, const char*) {}

AString AOnlineService::checkForUpdates(const ANetServiceSetup&)
{
    return AString();
}

AString AOnlineService::runPageOperation(const ANetServiceSetup&, int16_t)
{
    return AString();
}

bool AOnlineService::setUpPreferences(AWindow*, VqNetInfo*, AVQSettingsFile*)
{
    return false;
}

bool AOnlineService::setUpDocumentRemarks(AWindow*, int32_t)
{
    return false;
}

bool AOnlineService::setUpSiteRemarks(AWindow*, const char*, const char*)
{
    return false;
}

bool TheApp::setUpPreferences(AWindow* window)
{
    // The window needs both the account and the preferences; the checks are the frame's
    // preferences command's, which is what asks.
    if (!fNetInfo)
        assertFailed("frame1", 3080);
    if (!fSettings)
        assertFailed("frame1", 3083);
    return gOnlineService && gOnlineService->setUpPreferences(window, fNetInfo, fSettings);
}

int16_t AOnlineService::fetchServerText(const char*, const char*, const char*, const char*, const char*,
                                        const char*, char*, int32_t)
{
    return 0;
}

int16_t TheApp::getParentalLevel()
{
    return gOnlineService && fNetInfo ? gOnlineService->parentalLevel(fNetInfo) : int16_t(2);
}

bool TheApp::isOnlineAccessAvailable()
{
    return gOnlineService && fNetInfo && gOnlineService->onlineAccessAvailable(fNetInfo);
}

// Not the plain opposite of isOnlineAccessAvailable: without a service or an account both answer
// false.
bool TheApp::worksOffline()
{
    // While a background test runs, the account holds the mode of a failed test. Asking before it
    // ends could report a connected reader as offline.
    awaitConnectionTest();
    return gOnlineService && fNetInfo && !gOnlineService->onlineAccessAvailable(fNetInfo);
}

void TheApp::showNetDialog(int16_t page)
{
    // The account may be null here, unlike in the queries above, so an override has to cope with
    // that.
    if (gOnlineService)
        gOnlineService->showNetDialog(fNetInfo, page);
}

// ---- calls to the online service ----------------------------------------------------

ANetServiceSetup TheApp::netServiceSetup()
{
    ANetServiceSetup setup;
    setup.docBase = gDocBase;
    setup.context = fHttpContext;
    setup.account = fNetInfo;
    setup.networkInstall = gInstallSettings ? gInstallSettings->fIsNetwork : int16_t(0);
    setup.version = getMajorVersion();
    // Empty when there is no context; the context and account pointers may likewise be null.
    setup.proxyUrl = getProxyUrl();
    setup.caption = AString("Service Vastoria DISCNET");
    return setup;
}

// The account argument is not read; the operation works on fNetInfo through the setup.
void TheApp::runNetServiceOperation(int16_t code, VqNetInfo*)
{
    if (!gOnlineService)
        return;
    // Stays 0 unless the service sets it, so the default operation opens no dialog. The dialog
    // waits until the operation has returned.
    int16_t openAccountDialog = 0;
    gOnlineService->runNetServiceOperation(netServiceSetup(), code, &openAccountDialog);
    if (openAccountDialog)
        showNetDialog(0);
}

AString TheApp::runServicePageOperation(int16_t code)
{
    if (!gOnlineService)
        return AString();
    // Code 7 takes the path that can open the account dialog, and has no text to return.
    if (code == 7) {
        runNetServiceOperation(code);
        return AString();
    }
    return gOnlineService->runPageOperation(netServiceSetup(), code);
}

void TheApp::postRemark(const char* text)
{
    if (gOnlineService)
        gOnlineService->postRemark(netServiceSetup(), text);
}

AString TheApp::getUpdateCheckUrl()
{
    if (!gOnlineService)
        return AString();
    ANetServiceSetup setup = netServiceSetup();
    setup.versions = fVersion;
    // Overrides what netServiceSetup read, in this local copy only: the update check goes out as
    // non-network even on a network installation. The install type is -1 when there are no install
    // settings.
    setup.networkInstall = 0;
    setup.installType = gInstallSettings ? gInstallSettings->fInstallType : int16_t(-1);
    return gOnlineService->checkForUpdates(setup);
}
