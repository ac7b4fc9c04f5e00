// The browser feature object: its callbacks, the runtime's start and stop in a scratch
// home (profile, components), the content policy and the event queue.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/errors/berror.h"
#include "browser/jqMozillaWindowCreator.h"
#include "engine_support.h"
#include "platform/browser/browser_engine.h"
#include "platform/browser/browser_windows.h"
#include "platform/shell/registry.h"
#include "platform/testing/testing.h"
#include "platform/win32/win32.h"
#include "support/capture.h"

namespace fs = std::filesystem;
using browsertest::EngineTest;
using browsertest::MovingCallBack;

namespace {

unsigned featureModeOf(const std::string& path)
{
    struct stat st
    {
    };
    return stat(path.c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Records what the observer service tells it.
class RecordingObserver : public nsIObserver
{
public:
    int32_t QueryInterface(const char*, void** result) override
    {
        *result = nullptr;
        return NS_NOINTERFACE;
    }
    uint32_t AddRef() override { return ++refs; }
    uint32_t Release() override { return --refs; }
    int32_t Observe(nsISupports* subject, const char* topic, const char16_t* data) override
    {
        std::string text;
        for (; data && *data; ++data)
            text += static_cast<char>(*data);
        seen.push_back({subject, topic, text});
        return NS_OK;
    }
    struct Seen
    {
        nsISupports* subject;
        std::string topic;
        std::string data;
    };
    std::vector<Seen> seen;
    uint32_t refs = 0;
};

} // namespace

TEST(BrowserFeature, CallbacksAreOwnedAndReplaced)
{
    static int deleted = 0;
    struct Alert : AAlertCallBack
    {
        ~Alert() override { ++deleted; }
    };
    deleted = 0;
    {
        AMozillaFeature feature;
        EXPECT_EQ(gMozillaFeature, &feature);
        ASSERT_NE(feature.fContentPolicyCallBack, nullptr);
        EXPECT_STREQ(feature.fContentPolicyCallBack->fObservePrefix.text(), kObservePrefix);
        EXPECT_NE(feature.getScriptListener(), nullptr);
        AString agent("x");
        feature.getUserAgent(agent);
        EXPECT_STREQ(agent.text(), "") << "empty before the engine starts";
        Alert* first = new Alert;
        feature.setAlertCallBack(first);
        feature.setAlertCallBack(first);
        EXPECT_EQ(deleted, 0) << "the same pointer again deletes nothing";
        feature.setAlertCallBack(new Alert);
        EXPECT_EQ(deleted, 1);
        EXPECT_NE(feature.getRemarkHandler(), nullptr);
    }
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(gMozillaFeature, nullptr);
}

// The application function service holds no callback of its own: each call asks the
// feature's callback of the moment, with the number as the signed 16-bit value it is.
TEST(BrowserFeature, TheFunctionServiceCallsTheCallbackOfTheMoment)
{
    struct Recording : AJSAppFunCallBack
    {
        AString call(const char* name, int16_t number, const char* argument) override
        {
            calls.push_back(std::string(name) + "(" + std::to_string(number) + ":" + argument + ")");
            return AString("r\xE9ponse");
        }
        std::vector<std::string> calls;
    };
    AMozillaFeature feature;
    JqService* service = nullptr;
    ASSERT_EQ(createJqService(nullptr, IJQSERVICE_IID, reinterpret_cast<void**>(&service)), NS_OK);
    void* face = nullptr;
    EXPECT_EQ(service->QueryInterface(NS_ISUPPORTS_IID, &face), NS_OK);
    EXPECT_EQ(face, service);
    EXPECT_EQ(service->Release(), 1u);
    EXPECT_EQ(service->QueryInterface(NS_IFILE_IID, &face), NS_NOINTERFACE);
    EXPECT_EQ(face, nullptr);

    // The feature's own callback answers every call alike.
    char* answer = nullptr;
    EXPECT_EQ(service->callAppFunctionResult("", "f", -1, "a", &answer), NS_OK);
    EXPECT_STREQ(answer, "returned value");
    VqEngineFree(answer);

    // One installed after the service was made is the one asked.
    auto* recording = new Recording;
    feature.setJSAppFunCallBack(recording);
    EXPECT_EQ(service->callAppFunction("", "ouvrir", -1, "x"), NS_OK);
    answer = nullptr;
    EXPECT_EQ(service->callAppFunctionResult("", "lire", 32767, "", &answer), NS_OK);
    EXPECT_STREQ(answer, "r\xE9ponse");
    VqEngineFree(answer);
    EXPECT_EQ(service->callAppFunctionResult("", "rien", 2, "", nullptr), NS_ERROR_NULL_POINTER);
    EXPECT_EQ(recording->calls, (std::vector<std::string>{"ouvrir(-1:x)", "lire(32767:)"}));

    // Without a callback neither call is offered.
    feature.setJSAppFunCallBack(nullptr);
    EXPECT_EQ(service->callAppFunction("", "ouvrir", 0, ""), NS_ERROR_NOT_IMPLEMENTED);
    answer = reinterpret_cast<char*>(1);
    EXPECT_EQ(service->callAppFunctionResult("", "lire", 0, "", &answer), NS_ERROR_NOT_IMPLEMENTED);
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(service->Release(), 0u);
}

TEST_F(EngineTest, FirstRunMakesTheDefaultProfileAndLaterRunsKeepTheCurrentOne)
{
    ASSERT_EQ(start(), 1);
    EXPECT_EQ(gRuntimeStarted, 1);
    AString agent;
    feature->getUserAgent(agent);
    EXPECT_NE(agent.length(), 0u);
    const std::string profiles = dataFolder() + "/Profiles";
    EXPECT_TRUE(fs::is_directory(profiles + "/default"));
    EXPECT_EQ(readText(profiles + "/profiles.ini"), "current=default\ndefault\n");
    for (const std::string& folder :
         {home.home() + "/data/Vastoria", dataFolder(), profiles, profiles + "/default"})
        EXPECT_EQ(featureModeOf(folder), 0700u) << folder;
    EXPECT_NE(VqCurrentProfileFolder().find("\\Profiles\\default"), std::string::npos)
        << VqCurrentProfileFolder();

    // The reader chose another profile meanwhile: the next run keeps it and makes none.
    ASSERT_EQ(VqProfileService()->CreateNewProfile(u"other", nullptr, nullptr, false), NS_OK);
    ASSERT_EQ(VqProfileService()->SetCurrentProfile(u"other"), NS_OK);
    stop();
    EXPECT_FALSE(VqEngineInitialised());
    ASSERT_EQ(start(), 1);
    int32_t count = 0;
    EXPECT_EQ(VqProfileService()->GetProfileCount(&count), NS_OK);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(readText(profiles + "/profiles.ini"), "current=other\ndefault\nother\n");
}

// A list whose names no folder can bear (longer than any file name, in the Linux name's
// bytes, or holding a NUL, as a file of zeros does) is read as if they were not there: the start
// keeps a profile whose folder the pages' data can go in, where it once chose the long
// name, whose folder cannot be made, or, for a name holding a NUL, ended with none.
TEST_F(EngineTest, AProfileNameNoFolderCanBearIsNoProfile)
{
    const std::string profiles = dataFolder() + "/Profiles";
    fs::create_directories(profiles);
    const std::string tooLong(256, 'x');
    struct Case
    {
        std::string list;
        const char* kept;
    };
    const Case cases[] = {
        {"current=" + tooLong + "\n" + tooLong + "\n", "default"},
        {"current=" + tooLong + "\n" + tooLong + "\nother\n", "other"},
        // 200 bytes here, 400 once each "\xE9" is written for Linux.
        {std::string(200, '\xE9') + "\nother\n", "other"},
        {std::string(64, '\0'), "default"},
        {std::string("c\x1c\0\0nt=other\ndefault\nother\n", 27), "default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list.substr(0, 20));
        std::ofstream(profiles + "/profiles.ini", std::ios::binary) << c.list;
        ASSERT_EQ(start(), 1);
        const std::string kept = c.kept;
        const std::string others =
            kept == "default" && c.list.find("other") != std::string::npos ? "other\n" : "";
        EXPECT_EQ(readText(profiles + "/profiles.ini"), "current=" + kept + "\n" + kept + "\n" + others);
        const std::string folder = VqCurrentProfileFolder();
        EXPECT_EQ(folder.substr(folder.rfind('\\') + 1), kept);
        stop();
        NS_ShutdownXPCOM(nullptr);
        XPCOMGlueShutdown();
    }
}

TEST_F(EngineTest, ComponentsAreRegisteredAndTheirConstructorsRefuseWhatTheyCannotBe)
{
    ASSERT_EQ(start(), 1);
    const std::vector<std::string> contracts = VqRegisteredContracts();
    for (const char* contract :
         {NS_PROMPTSERVICE_CONTRACTID, NS_CONTENTPOLICY_CONTRACTID, JQSERVICE_CONTRACTID})
        EXPECT_NE(std::find(contracts.begin(), contracts.end(), contract), contracts.end()) << contract;
    nsIContentPolicy* policy = nullptr;
    ASSERT_EQ(VqGetServiceByContractID(NS_CONTENTPOLICY_CONTRACTID, NS_ICONTENTPOLICY_IID,
                                       reinterpret_cast<void**>(&policy)),
              NS_OK);
    ASSERT_NE(policy, nullptr);
    policy->Release();
    // Registering the table again replaces each class, and answers the last record's code.
    EXPECT_EQ(registerComponents(), NS_OK);

    struct Case
    {
        NSConstructorProcPtr constructor;
        const char* iid;
        bool outer;
        int32_t code;
    };
    nsIFile outerObject("C:\\");
    const Case cases[] = {
        {createPromptService, NS_IPROMPTSERVICE_IID, false, NS_OK},
        {createContentPolicy, NS_ICONTENTPOLICY_IID, false, NS_OK},
        {createJqService, IJQSERVICE_IID, false, NS_OK},
        {createJqService, NS_ISUPPORTS_IID, false, NS_OK},
        {createContentPolicy, NS_IFILE_IID, false, NS_NOINTERFACE},
        {createPromptService, NS_ICONTENTPOLICY_IID, false, NS_NOINTERFACE},
        {createContentPolicy, NS_ICONTENTPOLICY_IID, true, NS_ERROR_NO_AGGREGATION},
    };
    for (const Case& c : cases) {
        void* result = &outerObject;
        EXPECT_EQ(c.constructor(c.outer ? &outerObject : nullptr, c.iid, &result), c.code) << c.iid;
        if (c.code == NS_OK) {
            ASSERT_NE(result, nullptr);
            // The one reference the caller holds: releasing it destroys the object.
            EXPECT_EQ(static_cast<nsISupports*>(result)->Release(), 0u) << c.iid;
        } else {
            EXPECT_EQ(result, nullptr) << c.iid;
        }
    }
}

TEST_F(EngineTest, ContentPolicyDecidesByTypeSchemeAndCallback)
{
    ASSERT_EQ(start(), 1);
    RecordingObserver observer;
    ASSERT_EQ(VqObserverService()->AddObserver(&observer, "JQTOPIC"), NS_OK);
    nsIContentPolicy* policy = nullptr;
    ASSERT_EQ(createContentPolicy(nullptr, NS_ICONTENTPOLICY_IID, reinterpret_cast<void**>(&policy)), NS_OK);
    nsIFile view("C:\\view"); // the view that loads, as the notification's subject
    const std::string observe = std::string(kObservePrefix) + "JQTOPIC&load=x%20y";
    const std::string ad = AMozillaContentPolicy::kAdScriptUrl;

    struct Case
    {
        int32_t type;
        std::string url;
        const char* page;
        bool moving;
        bool accept;
        const char* data; // notified with JQTOPIC, null for no notification
        std::string loaded;
    };
    const Case cases[] = {
        {TYPE_SCRIPT, ad, "", false, false, nullptr, ad},
        {TYPE_SCRIPT, ad + "?x", "", false, true, nullptr, ad + "?x"},
        {TYPE_SCRIPT, "HTTP://ADS.ADSERVER.EXAMPLE/display/show_ads.js", "", false, true, nullptr,
         "HTTP://ADS.ADSERVER.EXAMPLE/display/show_ads.js"},
        {TYPE_IMAGE, observe, "", false, true, nullptr, observe},
        // A frame's observe address is loaded, not heard: only the page itself sends.
        {TYPE_SUBDOCUMENT, observe, "", false, true, nullptr, observe},
        {TYPE_SUBDOCUMENT, observe, "http://www.vastoria.example/compl/page.html", false, true, nullptr,
         observe},
        {TYPE_OBJECT, observe, "", false, true, nullptr, observe},
        {TYPE_DOCUMENT, observe, "", false, false, "load=x y", observe},
        // A local file outside the reader's folders is no page of its own: it sends nothing.
        {TYPE_OTHER, observe, "file:///Z:/base/page.html", false, false, nullptr, observe},
        // No page of the network goes into the reader's page scheme.
        {TYPE_DOCUMENT, "vqpage://local/tmp/JQ1.html", "http://elsewhere.example/", false, false, nullptr,
         "vqpage://local/tmp/JQ1.html"},
        {TYPE_SUBDOCUMENT, "vqpage://local/res/a.html", "https://www.vastoria.example/", false, false,
         nullptr, "vqpage://local/res/a.html"},
        {TYPE_SUBDOCUMENT, "vqpage://local/res/a.html", "about:blank", false, true, nullptr,
         "vqpage://local/res/a.html"},
        {TYPE_DOCUMENT, "vqpage://local/res/a.html", "vqpage://local", false, true, nullptr,
         "vqpage://local/res/a.html"},
        {TYPE_DOCUMENT, "vqpage://local/res/a.html", "", false, true, nullptr, "vqpage://local/res/a.html"},
        {TYPE_DOCUMENT, observe, "http://www.vastoria.example/compl/page.html", false, false, "load=x y",
         observe},
        // The reader's own pages served through its page scheme.
        {TYPE_DOCUMENT, observe, "vqpage://local/tmp/JQ1.html", false, false, "load=x y", observe},
        // Another site, or the product's site under another scheme or port, sends nothing.
        {TYPE_DOCUMENT, observe, "http://elsewhere.example/", false, false, nullptr, observe},
        {TYPE_DOCUMENT, observe, "vqpagex://local/tmp/JQ1.html", false, false, nullptr, observe},
        {TYPE_DOCUMENT, observe, "https://www.vastoria.example/", false, false, nullptr, observe},
        {TYPE_DOCUMENT, observe, "http://www.vastoria.example:8080/", false, false, nullptr, observe},
        {TYPE_DOCUMENT, std::string(kObservePrefix) + "JQTOPIC", "", false, false, nullptr, ""},
        {TYPE_DOCUMENT, std::string(kObservePrefix) + "&data", "", false, false, nullptr, ""},
        {TYPE_DOCUMENT, std::string(kObservePrefix) + "JQTOPIC&", "", false, false, nullptr, ""},
        {TYPE_DOCUMENT, "http://WWW.vastoria.example/observe?topic=JQTOPIC&x", "", false, true, nullptr,
         "http://WWW.vastoria.example/observe?topic=JQTOPIC&x"},
        {TYPE_DOCUMENT, "file:///Z:/observe?topic=JQTOPIC&x", "", false, true, nullptr,
         "file:///Z:/observe?topic=JQTOPIC&x"},
        {TYPE_DOCUMENT, "javascript:alert(1)", "", false, true, nullptr, "javascript:alert(1)"},
        {TYPE_DOCUMENT, "http://old.example/a", "", false, true, nullptr, "http://old.example/a"},
        {TYPE_DOCUMENT, "http://old.example/a", "", true, true, nullptr, "http://new.example/a"},
        {TYPE_RAW_URL, "ftp://old.example/f", "", true, true, nullptr, "ftp://old.example/f"},
        {TYPE_DOCUMENT, "https://old.example/b", "", true, true, nullptr, "https://old.example/b"},
        {TYPE_SCRIPT, "http://old.example/a.js", "", true, true, nullptr, "http://old.example/a.js"},
        {TYPE_SUBDOCUMENT, "http://old.example/f", "", true, true, nullptr, "http://new.example/f"},
        // A callback with no address to give refuses the load.
        {TYPE_DOCUMENT, "http://old.example/refused", "", true, false, nullptr, "http://old.example/refused"},
        {TYPE_SUBDOCUMENT, "http://old.example/refused", "", true, false, nullptr,
         "http://old.example/refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url + " from " + c.page);
        feature->setContentPolicyCallBack(c.moving ? static_cast<AContentPolicyCallBack*>(new MovingCallBack)
                                                   : new AContentPolicyCallBack(AString(kObservePrefix)));
        observer.seen.clear();
        basetest::ErrorStreamCapture log;
        nsIURI uri(c.url);
        bool accept = !c.accept;
        EXPECT_EQ(policy->ShouldLoad(c.type, &uri, &view, c.page, &accept), NS_OK);
        EXPECT_EQ(accept, c.accept);
        std::string spec;
        uri.GetSpec(&spec);
        if (!c.loaded.empty()) {
            EXPECT_EQ(spec, c.loaded);
        }
        if (c.data) {
            ASSERT_EQ(observer.seen.size(), 1u);
            EXPECT_EQ(observer.seen[0].topic, "JQTOPIC");
            EXPECT_EQ(observer.seen[0].data, c.data);
            EXPECT_EQ(observer.seen[0].subject, &view);
        } else {
            EXPECT_TRUE(observer.seen.empty());
        }
        const bool refusedSender = !c.accept && !c.data && c.url == observe;
        EXPECT_EQ(log.stream.text.find("#observe address refused from") != std::string::npos, refusedSender)
            << log.stream.text;
    }
    // Without a callback everything loads but the ad script.
    feature->setContentPolicyCallBack(nullptr);
    nsIURI uri(observe);
    bool accept = false;
    policy->ShouldLoad(TYPE_DOCUMENT, &uri, &view, "", &accept);
    EXPECT_TRUE(accept);
    EXPECT_TRUE(observer.seen.empty());
    EXPECT_EQ(policy->ShouldProcess(TYPE_DOCUMENT, &uri, &view, "", &accept), NS_OK);
    policy->Release();
    EXPECT_EQ(VqObserverService()->RemoveObserver(&observer, "JQTOPIC"), NS_OK);
    EXPECT_EQ(observer.refs, 0u);
}

// A link followed with the pointer over the complement becomes the complement's request
// whatever page it is followed from: the service's own pages lie on its site, not the
// observe address's, and the day's copy in the reader's folder is no installed page. A page
// of either still sends no observe address of its own.
TEST_F(EngineTest, ALinkFollowedOverTheComplementIsHeardFromTheServicesPagesAndItsCopy)
{
    ASSERT_EQ(start(), 1);
    RecordingObserver observer;
    ASSERT_EQ(VqObserverService()->AddObserver(&observer, "JQTOPIC"), NS_OK);
    nsIContentPolicy* policy = nullptr;
    ASSERT_EQ(createContentPolicy(nullptr, NS_ICONTENTPOLICY_IID, reinterpret_cast<void**>(&policy)), NS_OK);
    struct ComplementLinks : AContentPolicyCallBack
    {
        ComplementLinks() : AContentPolicyCallBack(AString(kObservePrefix)) {}
        int16_t parseExtraUrl(const char* url, AString& topic, AString& data) override
        {
            if (!std::strstr(url, "/docs/"))
                return 0;
            topic = AString("JQTOPIC");
            data = AString("load=");
            data += url;
            return 1;
        }
    };
    feature->setContentPolicyCallBack(new ComplementLinks);
    nsIFile view("C:\\view");
    const std::string link = "https://127.0.0.1:8443/docs/actualite.htm";
    const std::string observe = std::string(kObservePrefix) + "JQTOPIC&load=x";
    struct Case
    {
        std::string url;
        const char* page;
        const char* data; // notified with JQTOPIC, null for none
    };
    const Case cases[] = {
        {link, "https://127.0.0.1:8443/complements.htm", "load=https://127.0.0.1:8443/docs/actualite.htm"},
        {link, "file:///Z:/home/data/VastoriaV13/030127.htm",
         "load=https://127.0.0.1:8443/docs/actualite.htm"},
        {observe, "https://127.0.0.1:8443/complements.htm", nullptr},
        {observe, "file:///Z:/home/data/VastoriaV13/030127.htm", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url + " from " + c.page);
        observer.seen.clear();
        basetest::ErrorStreamCapture log;
        nsIURI uri(c.url);
        bool accept = true;
        EXPECT_EQ(policy->ShouldLoad(TYPE_DOCUMENT, &uri, &view, c.page, &accept), NS_OK);
        // Either way the view does not load it itself.
        EXPECT_FALSE(accept);
        // No ASSERT: the observer must leave the service before it goes.
        if (c.data) {
            EXPECT_EQ(observer.seen.size(), 1u);
            if (!observer.seen.empty())
                EXPECT_EQ(observer.seen[0].data, c.data);
        } else {
            EXPECT_TRUE(observer.seen.empty());
            EXPECT_NE(log.stream.text.find("#observe address refused from"), std::string::npos);
        }
    }
    feature->setContentPolicyCallBack(nullptr);
    EXPECT_EQ(VqObserverService()->RemoveObserver(&observer, "JQTOPIC"), NS_OK);
    policy->Release();
}

// Only a load of the web's own schemes is the callback's to decide; scripts, images and
// other schemes never reach it.
TEST_F(EngineTest, OnlyWebSchemesAskTheContentPolicyCallback)
{
    ASSERT_EQ(start(), 1);
    struct Recording : AContentPolicyCallBack
    {
        Recording() : AContentPolicyCallBack(AString(kObservePrefix)) {}
        AString mapUrl(const char* url) override
        {
            asked.push_back(url);
            return AString((std::string(url) + "#moved").c_str());
        }
        std::vector<std::string> asked;
    };
    nsIContentPolicy* policy = nullptr;
    ASSERT_EQ(createContentPolicy(nullptr, NS_ICONTENTPOLICY_IID, reinterpret_cast<void**>(&policy)), NS_OK);
    struct Case
    {
        int32_t type;
        const char* url;
        bool asked;
    };
    const Case cases[] = {
        {TYPE_DOCUMENT, "http://a.example/p", true},
        {TYPE_DOCUMENT, "https://a.example/p", true},
        {TYPE_DOCUMENT, "ftp://a.example/f", true},
        {TYPE_OTHER, "https://a.example/o", true},
        {TYPE_RAW_URL, "ftp://a.example/r", true},
        {TYPE_DOCUMENT, "file:///Z:/a.html", false},
        {TYPE_DOCUMENT, "about:blank", false},
        {TYPE_DOCUMENT, "javascript:void(0)", false},
        {TYPE_SCRIPT, "https://a.example/s.js", false},
        {TYPE_IMAGE, "ftp://a.example/i.png", false},
        {TYPE_STYLESHEET, "https://a.example/c.css", false},
        {TYPE_OBJECT, "http://a.example/o.swf", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        auto* callBack = new Recording;
        feature->setContentPolicyCallBack(callBack);
        nsIURI uri(c.url);
        bool accept = false;
        EXPECT_EQ(policy->ShouldLoad(c.type, &uri, nullptr, "", &accept), NS_OK);
        EXPECT_TRUE(accept);
        std::string spec;
        uri.GetSpec(&spec);
        EXPECT_EQ(spec, c.asked ? std::string(c.url) + "#moved" : std::string(c.url));
        EXPECT_EQ(callBack->asked.size(), c.asked ? 1u : 0u);
    }
    policy->Release();
}

TEST_F(EngineTest, ViewsAskTheRegisteredPolicy)
{
    std::string url = std::string(kObservePrefix) + "JQTOPIC&x";
    EXPECT_TRUE(VqContentPolicyAllows(TYPE_DOCUMENT, &url, nullptr, ""))
        << "no policy before the engine runs";
    ASSERT_EQ(start(), 1);
    RecordingObserver observer;
    VqObserverService()->AddObserver(&observer, "JQTOPIC");
    EXPECT_FALSE(VqContentPolicyAllows(TYPE_DOCUMENT, &url, nullptr, "http://www.vastoria.example/a.html"));
    ASSERT_EQ(observer.seen.size(), 1u);
    EXPECT_EQ(observer.seen[0].data, "x");
    feature->setContentPolicyCallBack(new MovingCallBack);
    url = "http://old.example/page";
    EXPECT_TRUE(VqContentPolicyAllows(TYPE_DOCUMENT, &url, nullptr, ""));
    EXPECT_EQ(url, "http://new.example/page");
    // A policy that raises refuses the load; nothing leaves the engine's call.
    struct Raising : AContentPolicyCallBack
    {
        Raising() : AContentPolicyCallBack(AString(kObservePrefix)) {}
        AString mapUrl(const char*) override { throw AMemError("test", 1); }
    };
    feature->setContentPolicyCallBack(new Raising);
    url = "http://old.example/page";
    EXPECT_FALSE(VqContentPolicyAllows(TYPE_DOCUMENT, &url, nullptr, ""));
    VqObserverService()->RemoveObserver(&observer, "JQTOPIC");
}

TEST_F(EngineTest, AFailingRuntimeShowsItsBoxOnceAndTheReaderGoesOn)
{
    VqEngineSetFault(VqEngineFault::Glue);
    // The service's own lookup code comes back; an earlier run's service is not taken up.
    gSocketTransportService = nullptr;
    EXPECT_EQ(start(), NS_ERROR_NOT_INITIALIZED) << "no socket service without a runtime";
    EXPECT_EQ(gSocketTransportService, nullptr);
    const auto& boxes = vqtest::shownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "MFCEmbed");
    EXPECT_EQ(boxes[0].text,
              "Could not initialize XPCOM. Perhaps the GRE\nis not installed or could not be found?");
    EXPECT_EQ(boxes[0].type, static_cast<UINT>(MB_ICONERROR | MB_OK));
    EXPECT_EQ(gRuntimeStarted, 0);
    AString agent("x");
    feature->getUserAgent(agent);
    EXPECT_STREQ(agent.text(), "");
    stop();
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), 1u);

    // A runtime without an application shell: only the trace line, the engine stays
    // initialised and the shut-down leaves it.
    VqEngineSetFault(VqEngineFault::AppShell);
    basetest::ErrorStreamCapture log;
    feature = new AMozillaFeature;
    EXPECT_EQ(feature->startRuntime(), NS_ERROR_FAILURE);
    EXPECT_NE(log.stream.text.find("Failed to create appshell!\n"), std::string::npos) << log.stream.text;
    EXPECT_EQ(gRuntimeStarted, 0);
    feature->stopRuntime();
    EXPECT_TRUE(VqEngineInitialised());
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), 1u);
}

TEST_F(EngineTest, TheRegistryNamesAFolderButNothingIsLoadedFromIt)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\mozilla.org\\GRE\\wxMozilla\\1.3", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    struct Case
    {
        size_t length;
        bool used;
    };
    for (const Case c : {Case{7, true}, Case{1023, true}, Case{1024, false}}) {
        const std::string value = "C:\\" + std::string(c.length - 3, 'g');
        ASSERT_EQ(RegSetValueExA(key, "GreHome", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                 static_cast<DWORD>(value.size() + 1)),
                  ERROR_SUCCESS);
        EXPECT_STREQ(AMozillaFeature::readGreHome().text(), c.used ? value.c_str() : "") << c.length;
    }
    const std::string folder = "C:\\nowhere";
    RegSetValueExA(key, "GreHome", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                   static_cast<DWORD>(folder.size() + 1));
    RegCloseKey(key);
    // The folder holds no engine: the built-in one starts all the same.
    EXPECT_EQ(start(), 1);
    EXPECT_TRUE(vqtest::shownMessageBoxes().empty());
    EXPECT_EQ(gRuntimeStarted, 1);
}

TEST_F(EngineTest, TheEventQueueIsHandedOnlyWhileTheRuntimeRuns)
{
    {
        basetest::ErrorStreamCapture log;
        EXPECT_EQ(JqGetEventQueue(), NS_ERROR_NOT_INITIALIZED);
        EXPECT_EQ(gEventQueue, nullptr);
        EXPECT_NE(log.stream.text.find("do_GetService(EventQueueService): failed - C1F30001\n"),
                  std::string::npos)
            << log.stream.text;
    }
    ASSERT_EQ(start(), 1);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(JqGetEventQueue(), NS_OK);
        ASSERT_NE(gEventQueue, nullptr);
        EXPECT_EQ(gEventQueue->ProcessPendingEvents(), NS_OK);
        gEventQueue->Release();
        gEventQueue = nullptr;
    }
}

// The start-up hands the window watcher its creator before the application shell runs;
// the shut-down spins the shell down, withdraws the creator, then ends the engine.
TEST_F(EngineTest, TheRuntimeHoldsItsShellAndCreatorFromStartToStop)
{
    ASSERT_EQ(start(), 1);
    EXPECT_EQ(gRuntimeStarted, 1);
    ASSERT_NE(gAppShell, nullptr);
    EXPECT_TRUE(VqAppShellRunning());
    ASSERT_NE(gWindowCreator, nullptr);
    EXPECT_EQ(VqWindowWatcherWindowCreator(), gWindowCreator);
    // The creator is the watcher's: one reference, and no more.
    EXPECT_EQ(gWindowCreator->AddRef(), 2u);
    EXPECT_EQ(gWindowCreator->Release(), 1u);

    AMozillaWindowCreator* const creator = gWindowCreator;
    stop();
    EXPECT_EQ(gAppShell, nullptr);
    EXPECT_FALSE(VqAppShellRunning());
    EXPECT_EQ(VqWindowWatcherWindowCreator(), nullptr);
    EXPECT_FALSE(VqEngineInitialised());
    EXPECT_EQ(gRuntimeStarted, 1) << "never set back";
    EXPECT_EQ(gWindowCreator, creator) << "kept, never used again";
}

// A start-up that stops short of the running shell: only its trace line, the engine stays
// initialised, and the shut-down does nothing.
TEST_F(EngineTest, AStartUpWithoutWatcherOrShellStopsAndTheShutDownLeavesTheEngine)
{
    struct Case
    {
        VqEngineFault fault;
        const char* line;
        bool creatorInstalled;
    };
    const Case cases[] = {
        {VqEngineFault::WindowWatcher, "do_GetService(NS_WINDOWWATCHER_CONTRACTID) Failed!\n", false},
        {VqEngineFault::AppShell, "Failed to create appshell!\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        VqEngineSetFault(c.fault);
        gWindowCreator = nullptr;
        basetest::ErrorStreamCapture log;
        feature = new AMozillaFeature;
        EXPECT_EQ(feature->startRuntime(), NS_ERROR_FAILURE);
        EXPECT_NE(log.stream.text.find(c.line), std::string::npos) << log.stream.text;
        EXPECT_EQ(gRuntimeStarted, 0);
        EXPECT_EQ(gAppShell, nullptr);
        EXPECT_EQ(gWindowCreator != nullptr, c.creatorInstalled);
        EXPECT_EQ(VqWindowWatcherWindowCreator() != nullptr, c.creatorInstalled);
        if (c.creatorInstalled)
            EXPECT_EQ(VqWindowWatcherWindowCreator(), gWindowCreator);
        stop();
        EXPECT_TRUE(VqEngineInitialised());
        EXPECT_TRUE(vqtest::shownMessageBoxes().empty());
        // What the next test would do: the engine ends, and the creator with its watcher.
        NS_ShutdownXPCOM(nullptr);
        XPCOMGlueShutdown();
        EXPECT_EQ(VqWindowWatcherWindowCreator(), nullptr);
    }
}

// The event-queue service is taken once, held while the runtime runs and given back at
// its stop; every call asks it for the queue again.
TEST_F(EngineTest, TheEventQueueServiceIsHeldUntilTheRuntimeStops)
{
    ASSERT_EQ(start(), 1);
    EXPECT_EQ(gEventQueueService, nullptr) << "taken on the first request";
    ASSERT_EQ(JqGetEventQueue(), NS_OK);
    nsIEventQueueService* const service = gEventQueueService;
    ASSERT_NE(service, nullptr);
    nsIEventQueue* const first = gEventQueue;
    first->AddRef();
    gEventQueue->Release();
    gEventQueue = nullptr;
    ASSERT_EQ(JqGetEventQueue(), NS_OK);
    EXPECT_EQ(gEventQueueService, service) << "reused";
    EXPECT_NE(gEventQueue, first) << "the queue is asked for again";
    first->Release();
    // One reference held by the global, one by this test.
    EXPECT_EQ(service->AddRef(), 2u);
    EXPECT_EQ(service->Release(), 1u);
    gEventQueue->Release();
    gEventQueue = nullptr;
    stop();
    EXPECT_EQ(gEventQueueService, nullptr);
    EXPECT_EQ(service->AddRef(), 1u) << "the stop gave its reference back";
    service->Release();
    basetest::ErrorStreamCapture log;
    EXPECT_EQ(JqGetEventQueue(), NS_ERROR_NOT_INITIALIZED);
    EXPECT_EQ(gEventQueueService, nullptr);
    EXPECT_NE(log.stream.text.find("do_GetService(EventQueueService): failed - C1F30001\n"),
              std::string::npos)
        << log.stream.text;
}
