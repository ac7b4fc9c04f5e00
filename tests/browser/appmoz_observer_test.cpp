// The application's browser set-up on the sample: the URL observer's decisions for a table
// of addresses, through the engine's content policy, against a control service that
// records each request and answers from a script; the page scripts' calls; and the
// objects the start installs and the shut-down lets go.
#include "browser/appmoz_observer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/application/object/app.h"
#include "app/application/online/app_browserprefs.h"
#include "app/application/online/app_shared_online.h"
#include "app/install/download.h"
#include "app/tested_app_support.h"
#include "browser/appmoz_listeners.h"
#include "browser/jqMozillaFeature.h"
#include "platform/testing/testing.h"
#include "support/capture.h"
#include "support/isolated_home.h"

namespace fs = std::filesystem;

namespace {

const char kSite[] = "https://site.vastoria.example/vq/";
const char kServer[] = "http://control.vastoria.example";
const char kScript[] = "/cgi/filtre";

// One request the observer made of the control service.
struct Request
{
    std::string server, path, params, agent, name;
};

// What an answer of the service is: a reply, or a failed request.
struct ObserverAnswer
{
    bool fetched;
    std::string reply;
};

// The application's online objects without a network: each request is recorded and
// answered from the script, cut to the buffer as the online layer cuts it.
class ScriptedOnline : public AOnlineService
{
public:
    AHttpContext* makeContext() override { return reinterpret_cast<AHttpContext*>(&fContext); }
    void deleteContext(AHttpContext*) override {}
    AString getUserAgent(AHttpContext*) override { return AString("Agent/1"); }
    void setUserAgent(AHttpContext*, const AString&) override {}
    void setReferer(AHttpContext*, const AString&) override {}
    AString getProxyUrl(AHttpContext*) override { return AString(""); }
    void installEventCallback() override {}
    VqNetInfo* loadAccount(const APath&, const char*) override
    {
        return reinterpret_cast<VqNetInfo*>(&fAccount);
    }
    bool saveAccount(VqNetInfo*) override { return true; }
    void deleteAccount(VqNetInfo*) override {}
    int16_t showProxyDialog(AHttpContext*) override { return 0; }
    int16_t parentalLevel(VqNetInfo*) override { return level; }

    int16_t fetchServerText(const char* server, const char* path, const char* params, const char* userAgent,
                            const char* requestName, const char*, char* buffer, int32_t size) override
    {
        requests.push_back(Request{server, path, params, userAgent, requestName});
        if (!answer.fetched)
            return 0;
        if (!answer.reply.empty()) {
            const std::string cut = answer.reply.substr(0, static_cast<size_t>(size - 1));
            std::copy(cut.begin(), cut.end(), buffer);
            buffer[cut.size()] = '\0';
        }
        return 1;
    }

    void runNetServiceOperation(const ANetServiceSetup&, int16_t code, int16_t*) override
    {
        operations.push_back("run " + std::to_string(code));
    }
    AString runPageOperation(const ANetServiceSetup&, int16_t code) override
    {
        operations.push_back("page " + std::to_string(code));
        return AString(code == 8 ? "13" : "");
    }

    int16_t level = 2;
    ObserverAnswer answer{true, ""};
    std::vector<Request> requests;
    std::vector<std::string> operations;

private:
    int fContext = 0;
    int fAccount = 0;
};

class AppBrowserHooks : public ::testing::Test
{
public:
    void SetUp() override
    {
        setOnlineService(&online);
        setBrowserService(mozillaBrowserService());
    }

    void TearDown() override
    {
        if (app && app->fBrowserEngine)
            app->shutdownBrowser();
        apptest::uninstallSample(app);
        setBrowserService(nullptr);
        setOnlineService(nullptr);
    }

    // The sample, its description naming the site and the control service, started with
    // its browser.
    void start(const std::string& site = kSite)
    {
        apptest::installSample(home, "<str id=\"VQSITE\">" + site + "</str><str id=\"SERVERNAME\">" +
                                         kServer + "</str><str id=\"CONTROLSCRIPT\">" + kScript + "</str>");
        app = new apptest::TestedApp();
        app->callAppMain(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
        ASSERT_TRUE(app->canStart());
        initObject(static_cast<AObject*>(app));
        app->startBrowser();
        ASSERT_NE(gMozillaFeature, nullptr);
        observer = dynamic_cast<AAppUrlObserver*>(gMozillaFeature->fContentPolicyCallBack);
        ASSERT_NE(observer, nullptr);
    }

    // The address the engine loads after the policy's decision, "" when it refuses it.
    std::string decide(const std::string& url, int32_t type = TYPE_DOCUMENT)
    {
        nsIContentPolicy* policy = nullptr;
        EXPECT_EQ(createContentPolicy(nullptr, NS_ICONTENTPOLICY_IID, reinterpret_cast<void**>(&policy)),
                  NS_OK);
        nsIURI uri(url);
        bool accept = false;
        EXPECT_EQ(policy->ShouldLoad(type, &uri, nullptr, "", &accept), NS_OK);
        policy->Release();
        std::string spec;
        uri.GetSpec(&spec);
        return accept ? spec : "";
    }

    std::string version() const { return std::to_string(app->getMajorVersion()); }

    vqtest::IsolatedHome home;
    ScriptedOnline online;
    TheApp* app = nullptr;
    AAppUrlObserver* observer = nullptr;
};

TEST_F(AppBrowserHooks, TheStartInstallsTheApplicationsObjectsAndTheEndLetsGoOfThem)
{
    start();
    EXPECT_STREQ(observer->fServerName.text(), kServer);
    EXPECT_STREQ(observer->fControlScript.text(), kScript);
    EXPECT_EQ(observer->fApp, app);
    EXPECT_NE(dynamic_cast<AAppViewHook*>(gMozillaFeature->fWindowCreatorCallBack), nullptr);
    EXPECT_NE(dynamic_cast<AAppRemarkHandler*>(gMozillaFeature->getRemarkHandler()), nullptr);
    EXPECT_NE(dynamic_cast<AAppScriptListener*>(gMozillaFeature->getScriptListener()), nullptr);
    ASSERT_NE(app->fBrowserListener, nullptr);
    EXPECT_EQ(app->fBrowserListener->fRefCount, 1);
    // The view hook leaves the new window's view to the browser and gives it the listener.
    {
        AMozillaView view;
        AMozillaWindowCreatorCallBack* hook = gMozillaFeature->fWindowCreatorCallBack;
        EXPECT_EQ(hook->createView(&view, 0), nullptr);
        hook->viewCreated(&view);
        EXPECT_EQ(view.handlerCount(), 1);
        EXPECT_EQ(app->fBrowserListener->fRefCount, 2);
        view.detachFromParent();
    }
    EXPECT_EQ(app->fBrowserListener->fRefCount, 1);
    app->shutdownBrowser();
    EXPECT_EQ(gMozillaFeature, nullptr);
    EXPECT_EQ(app->fBrowserListener, nullptr);
}

// The maker's pages load as they are; the site's pages with a query name the version
// before their fragment; every other address is asked of the control service, whose
// answer is loaded. Hosts are compared whole.
TEST_F(AppBrowserHooks, AddressesAreKeptTaggedOrAskedOfTheControlService)
{
    start();
    const std::string v = version();
    struct Case
    {
        std::string url;
        std::string loaded;
        bool asked;
    };
    const Case cases[] = {
        {"http://www.vastoria.example/page?id=1", "http://www.vastoria.example/page?id=1", false},
        {"http://INTRANET.vastoria.example/a", "http://INTRANET.vastoria.example/a", false},
        {"https://site.vastoria.example/vq/a.html", "https://site.vastoria.example/vq/a.html", false},
        {"https://site.vastoria.example/vq/a?id=x", "https://site.vastoria.example/vq/a?id=x&p_version=" + v,
         false},
        {"https://site.vastoria.example/vq/a?id=x#top",
         "https://site.vastoria.example/vq/a?id=x&p_version=" + v + "#top", false},
        {"https://site.vastoria.example/a?p_version=2#x", "https://site.vastoria.example/a?p_version=2#x",
         false},
        {"https://site.vastoria.example/a?id=1#p_version#z",
         "https://site.vastoria.example/a?id=1&p_version=" + v + "#p_version", false},
        {"https://site.vastoria.example/a#f?x", "https://site.vastoria.example/a&p_version=" + v + "#f?x",
         false},
        // Outside addresses that hold a maker's or the site's name.
        {"http://evil.example/?u=http://www.vastoria.example/", "http://answer.example/", true},
        {"http://www.vastoria.example.evil.example/", "http://answer.example/", true},
        {"https://www.vastoria.example/", "http://answer.example/", true},
        {"http://evil.example/https://site.vastoria.example/vq/?id=1", "http://answer.example/", true},
        {"https://site.vastoria.example:8080/vq/?id=1", "http://answer.example/", true},
    };
    online.answer = {true, "http://answer.example/\n"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        online.requests.clear();
        EXPECT_EQ(decide(c.url), c.loaded);
        EXPECT_EQ(online.requests.size(), c.asked ? 1u : 0u);
    }
    // Frames are decided like documents.
    online.requests.clear();
    EXPECT_EQ(decide("http://frame.example/f", TYPE_SUBDOCUMENT), "http://answer.example/");
    EXPECT_EQ(online.requests.size(), 1u);
}

TEST_F(AppBrowserHooks, TheControlRequestCarriesTheEscapedAddressAndTheLevel)
{
    start();
    online.answer = {true, "http://answer.example/"};
    for (int16_t level = 0; level <= 3; ++level) {
        online.level = level;
        online.requests.clear();
        observer->mapUrl("http://evil.example/a b?x=1&y=\xE9");
        ASSERT_EQ(online.requests.size(), 1u);
        const Request& r = online.requests[0];
        EXPECT_EQ(r.server, kServer);
        EXPECT_EQ(r.path, kScript);
        EXPECT_EQ(r.params, "url=http%3A%2F%2Fevil.example%2Fa%20b%3Fx%3D1%26y%3D%E9&fLevel=" +
                                std::to_string(level + 1));
        EXPECT_EQ(r.agent, app->getUserAgent().text());
        EXPECT_EQ(r.name, "SEARCH");
    }
}

// The answer loses one final line feed. With no usable answer (a failed request, an
// empty answer or one longer than the work buffer) a controlled reader loads nothing,
// and a reader without control loads the address as it stands.
TEST_F(AppBrowserHooks, WithoutAUsableAnswerOnlyAReaderWithoutControlLoads)
{
    start();
    const std::string url = "http://outside.example/page";
    const std::string fits = "http://a.example/" + std::string(2047 - 17, 'x');
    const std::string tooLong = fits + "y";
    struct Case
    {
        ObserverAnswer answer;
        int16_t level;
        std::string loaded;
    };
    const Case cases[] = {
        {{true, "http://a.example/\n\n"}, 2, "http://a.example/\n"},
        {{true, "http://a.example/"}, 0, "http://a.example/"},
        {{true, fits}, 1, fits},
        {{true, fits + "\n"}, 1, ""},
        {{true, tooLong}, 1, ""},
        {{true, tooLong}, 3, url},
        {{false, ""}, 0, ""},
        {{false, ""}, 2, ""},
        {{false, ""}, 3, url},
        {{true, ""}, 2, ""},
        {{true, "\n"}, 2, ""},
        {{true, ""}, 3, url},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.answer.reply.substr(0, 40));
        online.answer = c.answer;
        online.level = c.level;
        basetest::ErrorStreamCapture log;
        EXPECT_EQ(std::string(observer->mapUrl(url.c_str()).text()), c.loaded);
        const bool refusedOrUnchanged = c.loaded.empty() || c.loaded == url;
        EXPECT_EQ(log.stream.text.find("#control service") != std::string::npos, refusedOrUnchanged)
            << log.stream.text;
    }
    // Through the engine: the refusal keeps the page from loading.
    online.answer = {false, ""};
    online.level = 1;
    EXPECT_EQ(decide(url), "");
}

TEST_F(AppBrowserHooks, ABaseThatNamesNoSiteTagsEveryAddressAndAsksNothing)
{
    start("");
    online.answer = {true, "http://answer.example/"};
    EXPECT_EQ(decide("http://evil.example/a?b=1"), "http://evil.example/a?b=1&p_version=" + version());
    EXPECT_EQ(decide("http://evil.example/a"), "http://evil.example/a");
    EXPECT_TRUE(online.requests.empty());
}

TEST_F(AppBrowserHooks, LinksBecomeNotificationsOnlyOverTheComplementPane)
{
    start();
    // The frame has no complement pane: no address is taken from its load.
    AString topic("untouched");
    AString data("untouched");
    for (const char* url : {"http://www.vastoria.example/x", "http://a.example/?id=hom_compl_full"}) {
        EXPECT_EQ(observer->parseExtraUrl(url, topic, data), 0) << url;
        EXPECT_STREQ(topic.text(), "untouched");
        EXPECT_STREQ(data.text(), "untouched");
    }
}

// Page scripts: the download notifications drive the package store whatever their case,
// a download is taken only from the product's site, and any other call shows its box.
TEST_F(AppBrowserHooks, PageScriptsDriveThePackageStoreFromTheSiteOnly)
{
    start();
    if (!app->fVersion)
        app->loadPackageVersions();
    ASSERT_NE(app->fVersion, nullptr);
    app->fVersion->setTempFolder(ATempFolder());
    fs::create_directories(home.privateFolder() + "/maj");
    apptest::writeText(home.privateFolder() + "/maj/maj.inf",
                       "PkgStatus=NEW\r\nPkgPlatform=WIN32\r\nPkgMajorVersion=13\r\nPkgMinorVersion=0\r\n"
                       "PkgMainType=APPLICATION\r\nPkgInstalledMsg=Mise a jour installee\r\n");
    JqService* service = nullptr;
    ASSERT_EQ(createJqService(nullptr, IJQSERVICE_IID, reinterpret_cast<void**>(&service)), NS_OK);
    struct Case
    {
        const char* origin;
        const char* text;
        int32_t pending;
    };
    const Case cases[] = {
        {"http://evil.example", "maj", 0},
        {"https://site.vastoria.example.evil.example", "maj", 0},
        {"http://site.vastoria.example", "maj", 0},
        {"", "maj", 0},
        {"https://site.vastoria.example", "../maj", 0},
        {"https://site.vastoria.example", "maj:1:2", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.origin) + " " + c.text);
        char* answer = nullptr;
        basetest::ErrorStreamCapture log;
        EXPECT_EQ(service->callAppFunctionResult(c.origin, "DownLoaded", 0, c.text, &answer), NS_OK);
        ASSERT_NE(answer, nullptr);
        EXPECT_STREQ(answer, "");
        VqEngineFree(answer);
        EXPECT_EQ(app->fVersion->fPending->count(), c.pending);
        const bool outside = std::string(c.origin) != "https://site.vastoria.example";
        EXPECT_EQ(log.stream.text.find(" refused from ") != std::string::npos, outside);
    }

    vqtest::resetDisplayRecords();
    EXPECT_EQ(service->callAppFunction("http://evil.example", "startDownload", 0, ""), NS_OK);
    EXPECT_EQ(service->callAppFunction("http://evil.example", "STOPDOWNLOAD", 0, ""), NS_OK);
    char* answer = nullptr;
    EXPECT_EQ(service->callAppFunctionResult("http://evil.example", "other", -2, "B", &answer), NS_OK);
    EXPECT_STREQ(answer, "returned value");
    VqEngineFree(answer);
    const auto& boxes = vqtest::shownMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "Installation");
    EXPECT_EQ(boxes[0].text, "Mise a jour installee\n");
    EXPECT_EQ(boxes[1].caption, app->getAppTitle().text()) << "the product's title";
    EXPECT_EQ(boxes[1].text, "other(-2:B)");
    EXPECT_EQ(service->callAppFunctionResult("", "other", 0, "", nullptr), NS_ERROR_NULL_POINTER);
    service->Release();
}

// The service's pages ask for the account operations 4, 7 and 8 by name, in any case, and
// get the application's answer; only the product's site over TLS may: the same host over
// plain http, another port, another host and the reader's own load ask for nothing.
TEST_F(AppBrowserHooks, TheServicesPagesAskForTheAccountOperationsFromTheSiteOverTlsOnly)
{
    start();
    ASSERT_NE(gMozillaFeature->getScriptListener(), nullptr);
    EXPECT_STREQ(gMozillaFeature->getScriptListener()->trustedSite().text(),
                 VqUrlOrigin("https://site.vastoria.example/").c_str());
    JqService* service = nullptr;
    ASSERT_EQ(createJqService(nullptr, IJQSERVICE_IID, reinterpret_cast<void**>(&service)), NS_OK);
    struct Case
    {
        const char* origin;
        const char* name;
        const char* operation; // "" for none
        const char* answer;
    };
    const Case cases[] = {
        {"https://site.vastoria.example", "UpdateInfo", "page 8", "13"},
        {"https://site.vastoria.example", "servicemessages", "run 7", ""},
        {"https://site.vastoria.example", "CHANGEPASSWORD", "page 4", ""},
        {"http://site.vastoria.example", "updateinfo", "", ""},
        {"https://site.vastoria.example:8443", "servicemessages", "", ""},
        {"https://evil.example", "changepassword", "", ""},
        {"", "updateinfo", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.origin) + " " + c.name);
        online.operations.clear();
        basetest::ErrorStreamCapture log;
        char* answer = nullptr;
        EXPECT_EQ(service->callAppFunctionResult(c.origin, c.name, 0, "", &answer), NS_OK);
        ASSERT_NE(answer, nullptr);
        EXPECT_STREQ(answer, c.answer);
        VqEngineFree(answer);
        const std::vector<std::string> expected =
            *c.operation ? std::vector<std::string>{c.operation} : std::vector<std::string>{};
        EXPECT_EQ(online.operations, expected);
        EXPECT_EQ(log.stream.text.find(" refused from ") != std::string::npos, expected.empty());
    }
    service->Release();
}

// A page's origin stays on the one line its refusal is told on: a line break or another
// control byte in it is written escaped, so that no page can write a line of the reader's
// own into its log.
TEST_F(AppBrowserHooks, APagesCallsAreToldOnOneLineOfTheLogWhateverTheyHold)
{
    start();
    JqService* service = nullptr;
    ASSERT_EQ(createJqService(nullptr, IJQSERVICE_IID, reinterpret_cast<void**>(&service)), NS_OK);
    struct Case
    {
        const char* origin;
        const char* name;
        const char* argument;
        const char* logged;
    };
    const Case cases[] = {
        {"https://evil.example/\r\n#Display lost", "Download", "majdemo/majdemo.inf",
         "#Download refused from https://evil.example/\\r\\n#Display lost\n"},
        {"https://evil.example\t", "downloaded", "majdemo:1:1",
         "#downloaded refused from https://evil.example\\t\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        basetest::ErrorStreamCapture log;
        char* answer = nullptr;
        EXPECT_EQ(service->callAppFunctionResult(c.origin, c.name, 0, c.argument, &answer), NS_OK);
        ASSERT_NE(answer, nullptr);
        EXPECT_STREQ(answer, "");
        VqEngineFree(answer);
        EXPECT_EQ(log.stream.text, c.logged);
    }
    service->Release();
}

// A site named over plain http is trusted with nothing: its pages neither report downloads
// nor ask for operations, and the script listener names no site for the views.
TEST_F(AppBrowserHooks, ASiteOverPlainHttpIsTrustedWithNothing)
{
    start("http://site.vastoria.example/vq/");
    EXPECT_STREQ(gMozillaFeature->getScriptListener()->trustedSite().text(), "");
    EXPECT_FALSE(isOnlineSiteOrigin("http://site.vastoria.example"));
    JqService* service = nullptr;
    ASSERT_EQ(createJqService(nullptr, IJQSERVICE_IID, reinterpret_cast<void**>(&service)), NS_OK);
    for (const char* name : {"updateinfo", "servicemessages", "changepassword"}) {
        char* answer = nullptr;
        EXPECT_EQ(service->callAppFunctionResult("http://site.vastoria.example", name, 0, "", &answer),
                  NS_OK);
        VqEngineFree(answer);
    }
    EXPECT_TRUE(online.operations.empty());
    service->Release();
}

} // namespace
