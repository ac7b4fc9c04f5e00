// The online service: whether the reader may go online now, the connection test, the
// refusal with its message of a network action that is not allowed, the redirect URLs
// that carry the reader's parental filter and the data version, and the service's pages.
#include "app/application/navigation/app_nav.h"
#include "app/application/object/app.h"
#include "app/application/online/app_browserprefs.h"
#include "app/application/online/app_complement.h"
#include "app/data/readerfiles/appdataVQ_settings.h"
#include "app/frame/appclass.h"
#include "app/frame/appservices.h"
#include "app/frame/frame1.h"
#include "app/frame/statepane.h"
#include "app/install/installsettings.h"
#include "app/install/platformcode.h"
#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"
#include "platform/kernel/kernel_version.h"
#include "platform/net/httpfetch.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Letters, digits and "-._~" stay; every other byte is written "%XX".
AString percentEncoded(const char* value)
{
    static const char kHex[] = "0123456789ABCDEF";
    AString out;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(value ? value : ""); *p; ++p) {
        const bool plain = (*p >= 'A' && *p <= 'Z') || (*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9') ||
                           *p == '-' || *p == '.' || *p == '_' || *p == '~';
        if (plain) {
            out.append(reinterpret_cast<const char*>(p), 1);
        } else {
            const char code[3] = {'%', kHex[*p >> 4], kHex[*p & 15]};
            out.append(code, 3);
        }
    }
    return out;
}

AString decimal(long value)
{
    return AString(value, "%ld");
}

} // namespace

AString& TheApp::makeRedirectUrl(AString& out, const char* pageId, const char* key, const char* value)
{
    out = docBaseUserString("VQSITE");
    out += docBaseUserString("REDIRECT");
    out += "?id=";
    out += pageId ? pageId : "";
    if (key && *key) {
        out += "&";
        out += key;
        out += "=";
        out += percentEncoded(value);
    }
    out += "&filter=";
    out += decimal(appServices().getParentalLevel() + 1);
    out += "&data=v";
    out += decimal(getMajorVersion());
    return out;
}

AString& TheApp::getAssistanceUrl(AString& out)
{
    out = docBaseUserString("VQSITE");
    out += "/redirect.php?id=assistance";
    return out;
}

namespace {

ANetAccess* gNetAccess = nullptr;

const char kConnectionCaption[] = "Connection Internet";
constexpr int32_t kInformationBox = 0x40;
// Preferences: work online.
constexpr int32_t kWorkOnline = 1009;
// Connection modes of the account.
constexpr int16_t kNoAccess = 0;
constexpr int16_t kOnlineNoConnection = 1;

bool onlineSharedNetworkInstallation()
{
    return gInstallSettings && gInstallSettings->fIsNetwork && !gInstallSettings->fHasNetworkMarker;
}

} // namespace

void setNetAccess(ANetAccess* access)
{
    gNetAccess = access;
}

ANetAccess* netAccess()
{
    return gNetAccess;
}

namespace {

// Each set-up of the connection is counted: the answer of a test in the background is taken
// only while no later set-up came, and only by the application that asked.
uint32_t gConnectionSetUps = 0;
struct RunningTest
{
    TheApp* app = nullptr;
    uint32_t setUp = 0;
};
RunningTest gRunningTest;

// The account's mode from a test's result (1: the connection works).
void takeConnectionTest(int16_t result)
{
    gNetAccess->setTestResult(result);
    if (result != 1)
        gNetAccess->setConnectionMode(kOnlineNoConnection);
    else if (gNetAccess->getStatusFlag1() == 1)
        gNetAccess->setConnectionMode(4);
    else if (gNetAccess->getStatusFlag2() == 1)
        gNetAccess->setConnectionMode(3);
    else
        gNetAccess->setConnectionMode(2);
    // The tool bar's status picture follows at once: a test that ends in the background asks
    // the frame for no command state, and the picture would show the mode before it.
    if (gTheAppObject && gTheAppObject->fFrame)
        gTheAppObject->fFrame->showOnlineIcon();
}

void connectionTestEnded(int16_t loaded, void*)
{
    const RunningTest test = gRunningTest;
    gRunningTest = RunningTest{};
    if (!test.app || test.app != gTheAppObject || test.setUp != gConnectionSetUps || !gNetAccess)
        return;
    const bool logged = test.app->isLogOpen();
    if (logged)
        errorStream(0) << "return " << static_cast<int>(loaded) << "\n";
    takeConnectionTest(loaded);
    if (logged)
        test.app->log(nullptr);
    Frame1* frame = test.app->fFrame;
    if (auto* pane = loaded == 1 && frame ? dynamic_cast<AComplementPane*>(frame->fComplWebPane) : nullptr)
        pane->connectionFound();
}

} // namespace

bool TheApp::connectionTestRunning()
{
    return gRunningTest.app != nullptr;
}

void TheApp::awaitConnectionTest()
{
    // The request's own wait bounds this one.
    while (connectionTestRunning())
        VqNetWaitForEvent();
}

void TheApp::SetupConnectionStatus(int16_t force, const char* url)
{
    if (!fSettings)
        assertFailed(kAppUnit, 5055);
    if (!gNetAccess)
        assertFailed(kAppUnit, 5056);
    const bool logged = isLogOpen();
    if (logged)
        errorStream(0) << "SetupConnectionStatus..."
                       << " force connection = " << static_cast<int>(force) << "\n";
    // A shared network installation goes out through the proxy its administrator's account names.
    if (onlineSharedNetworkInstallation())
        applyNetworkProxy();
    const int16_t workOnline = gInstallSettings && gInstallSettings->fIsNetwork
                                   ? gNetAccess->getWorkOnline()
                                   : static_cast<int16_t>(fSettings->get(kWorkOnline));
    if (logged)
        errorStream(0) << "Travailler hors connection = " << (workOnline == 0 ? 1 : 0) << "\n";
    const uint32_t setUp = ++gConnectionSetUps;
    gRunningTest = RunningTest{};
    if (workOnline == 1 && force == 0) {
        // Nothing waits for the reader's own test (the start, a change of the settings): the
        // reader goes on as after a failed test until the answer or the request's end.
        takeConnectionTest(0);
        if (logged)
            errorStream(0) << "Testing connection in the background ..\n";
        const AString address = url ? AString(url) : docBaseUserString("TEST_CONNECT_URL");
        gRunningTest = RunningTest{this, setUp};
        if (!gNetAccess->fetchQuietlyInBackground(address.text(), connectionTestEnded, nullptr))
            gRunningTest = RunningTest{};
    } else {
        takeConnectionTest(workOnline == 1 ? testConnection(url) : 0);
    }
    if (logged)
        log(nullptr);
}

int16_t TheApp::testConnection(const char* url)
{
    const bool logged = isLogOpen();
    if (logged)
        errorStream(0) << "Testing connection .."
                       << "\n";
    const AString address = url ? AString(url) : docBaseUserString("TEST_CONNECT_URL");
    const int16_t result = gNetAccess ? gNetAccess->fetchQuietly(address.text()) : 0;
    if (logged) {
        errorStream(0) << "return " << static_cast<int>(result) << "\n";
        log(nullptr);
    }
    return result;
}

int16_t TheApp::ensureConnection(const char* url)
{
    awaitConnectionTest();
    // Without the online layer the reader has no online access at all.
    const int16_t mode = gNetAccess ? gNetAccess->getConnectionMode() : kNoAccess;
    if (mode == kNoAccess) {
        messageBox(docBaseUserString("MSG_NO_NETACESS_REQUIRED").text(), kConnectionCaption, kInformationBox);
        return 0;
    }
    if (!url) {
        if (mode != kOnlineNoConnection)
            return 1;
        messageBox(docBaseUserString("MSG_NO_ACTIVE_CONNECTION").text(), kConnectionCaption, kInformationBox);
        return 0;
    }
    SetupConnectionStatus(1, url);
    if (gNetAccess->getConnectionMode() != kOnlineNoConnection)
        return 1;
    messageBox(docBaseUserString("MSG_NO_NETACESS").text(), kConnectionCaption, kInformationBox);
    return 0;
}

void TheApp::showNetAccessRequired()
{
    messageBox(docBaseUserString("MSG_NO_NETACESS_REQUIRED").text(), "Service Vastoria DISCNET",
               kInformationBox);
}

void TheApp::openExternalSearch(const char* text)
{
    if (!ensureConnection(nullptr))
        return;
    AString url;
    openUrlPane(makeRedirectUrl(url, "ext_rech", "ref", text).text(), 0, 0, 0);
}

void TheApp::openComplementLinks(const char* text)
{
    if (!ensureConnection(nullptr))
        return;
    AString url;
    openUrlPane(makeRedirectUrl(url, "liens_compl", "ref", text).text(), 0, 1, 0);
}

// The checks before the service's own pages: the reader's or the network's permission,
// a fresh connection test, then the connection.
bool TheApp::mayOpenServicePage()
{
    if (onlineSharedNetworkInstallation()) {
        if (!gNetAccess || gNetAccess->getWorkOnline() == 0) {
            showNetAccessRequired();
            return false;
        }
    } else if (!fSettings || fSettings->get(kWorkOnline) == 0) {
        showNetAccessRequired();
        return false;
    } else if (gNetAccess) {
        AString assistance;
        SetupConnectionStatus(1, getAssistanceUrl(assistance).text());
    }
    return ensureConnection(nullptr) != 0;
}

void TheApp::openOnlineComplement(int16_t asPage)
{
    if (!mayOpenServicePage())
        return;
    if (asPage) {
        // The complement home lies on the service's host, the site of the description.
        AString url = docBaseUserString("VQSITE");
        url += "/redirect.php?id=hom_compl_full";
        openUrlPane(url.text(), 0, 1, 1);
        return;
    }
    if (auto* pane = fFrame ? dynamic_cast<AComplementPane*>(fFrame->fComplWebPane) : nullptr)
        pane->loadHomePage(1);
    else
        errorStream(1) << "openOnlineComplement: no complement pane\n";
}

void TheApp::openWebDirectory()
{
    if (!mayOpenServicePage())
        return;
    openUrlPane(docBaseUserString("ANNUAIRE_WEB_HTML").text(), 0, 1, 0);
    AppState* state = fFrame ? fFrame->getAppState() : nullptr;
    if (state && state->fLeftState) {
        state->fLeftState->fMode = -1;
        state->fSalle = -1;
    }
}

AString TheApp::getPlatformString()
{
    AString text("WIN");
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!platformVersionQuery()(&info))
        return text;
    text += AString(static_cast<long>(info.dwPlatformId), "%ld");
    text += AString(static_cast<long>(info.dwMajorVersion), "%ld");
    text += AString(static_cast<long>(info.dwMinorVersion), "%ld");
    return text;
}

void TheApp::applyNetworkProxy()
{
    ANetAccess* access = netAccess();
    if (!access)
        return;
    const AString host = access->getProxyHost();
    const AString port = access->getProxyPort();
    access->setContextProxy(host, port);
    // The browser's manual proxy (type 1) on the account's host and port.
    JqMozillaSetCharPref("network.proxy.http", host.text());
    JqMozillaSetIntPref("network.proxy.http_port", atol32(port.text()));
    JqMozillaSetIntPref("network.proxy.type", 1);
}
