// The engine's preferences, and the application's start of the browser: the engine runs
// for the whole run with the product's preferences.
#include "app/application/online/app_browserprefs.h"

#include "app/application/object/app.h"
#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "document/docbase/jqdocbase.h"
#include "platform/browser/browser_prefs.h"

#include <string>

namespace {

ABrowserService* gBrowserService = nullptr;

// Nothing reads the marker back: it only marks the preferences as the product's.
const char kMarkerName[] = "vastoriamk";
const char kMarkerValue[] = "vastoria.13a";

// The service, or the failure code of a missing one.
nsIPref* service(int32_t* code)
{
    nsIPref* prefs = VqBrowserPrefService();
    *code = prefs ? kBrowserOk : kBrowserNotAvailable;
    return prefs;
}

// Each value set is written at once: it lasts whatever ends the run after it.
int32_t saved(nsIPref* prefs, int32_t code)
{
    if (!(code & 0x80000000))
        prefs->SavePrefFile();
    return code;
}

} // namespace

ABrowserService* browserService()
{
    return gBrowserService;
}

void setBrowserService(ABrowserService* service)
{
    gBrowserService = service;
}

int32_t JqMozillaSetCharPref(const char* name, const char* value)
{
    int32_t code = 0;
    nsIPref* prefs = service(&code);
    return prefs ? saved(prefs, prefs->SetCharPref(name, value ? value : "")) : code;
}

int32_t JqMozillaSetBoolPref(const char* name, int16_t value)
{
    int32_t code = 0;
    nsIPref* prefs = service(&code);
    return prefs ? saved(prefs, prefs->SetBoolPref(name, value)) : code;
}

int32_t JqMozillaSetIntPref(const char* name, int32_t value)
{
    int32_t code = 0;
    nsIPref* prefs = service(&code);
    return prefs ? saved(prefs, prefs->SetIntPref(name, value)) : code;
}

int32_t JqMozillaGetCharPref(const char* name, AString& value)
{
    int32_t code = 0;
    nsIPref* prefs = service(&code);
    if (!prefs)
        return code;
    std::string text;
    code = prefs->GetCharPref(name, &text);
    value = code & 0x80000000 ? "" : text.c_str();
    return code;
}

int32_t JqMozillaGetIntPref(const char* name, int32_t& value)
{
    int32_t code = 0;
    nsIPref* prefs = service(&code);
    if (!prefs)
        return code;
    int32_t number = 0;
    code = prefs->GetIntPref(name, &number);
    value = code & 0x80000000 ? 0 : number;
    return code;
}

void TheApp::startBrowser()
{
    // The vendor key lives in the platform's per-user registry, like every key it keeps.
    registerEngineVersion();
    ABrowserService* browser = browserService();
    if (!browser)
        return;
    fBrowserEngine = checkAlloc(browser->makeFeature(), "app", 2401);
    fBrowserEngine->init(this);
    browser->installAppHooks(fBrowserEngine);

    AString agent;
    gDocBase->userString(agent, "NET_AGENT");
    JqMozillaSetCharPref(kMarkerName, kMarkerValue);
    JqMozillaSetBoolPref("privacy.popups.firstTime", 0);
    AString userAgent;
    browser->getUserAgent(fBrowserEngine, userAgent);
    const std::string own(userAgent.text(), userAgent.length());
    if (own.find(agent.text()) == std::string::npos) {
        userAgent += " - ";
        userAgent += agent;
        JqMozillaSetCharPref("general.useragent.override", userAgent.text());
    }

    if (isLogOpen()) {
        AString host;
        int32_t port = 0;
        int32_t type = 1;
        JqMozillaGetCharPref("network.proxy.http", host);
        JqMozillaGetIntPref("network.proxy.http_port", port);
        JqMozillaGetIntPref("network.proxy.type", type);
        errorStream(0) << "Lecture des preferences proxy Mozilla "
                       << "\n";
        errorStream(0) << "network.proxy.http \t\t= " << host.text() << "\n";
        errorStream(0) << "network.proxy.http_port = " << static_cast<long>(port) << "\n";
        errorStream(0) << "network.proxy.type \t\t= " << static_cast<long>(type) << "\n";
        log(nullptr);
    }
}
