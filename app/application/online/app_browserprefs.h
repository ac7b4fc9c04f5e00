// The application's side of the browser: the feature object it owns for the whole run (made
// by the browser layer above it, through the service the program's entry installs), and
// the five functions that read and write the engine's preferences.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"

class AApp;

class AAppFeature
{
public:
    virtual ~AAppFeature() = default;
    // 1 once started, otherwise the engine's failure code.
    virtual int32_t init(AApp* app) = 0;
    virtual int16_t term() = 0;
};

// What the application asks of the browser layer. Without it the reader runs without a
// browser.
class ABrowserService
{
public:
    virtual ~ABrowserService() = default;
    virtual AAppFeature* makeFeature() = 0;
    // The engine's own user agent, as the feature keeps it.
    virtual void getUserAgent(AAppFeature* feature, AString& out) = 0;
    // The application's own browser listeners, observer and hooks, given to the started
    // feature; and, once the feature is deleted, the application's references let go.
    virtual void installAppHooks(AAppFeature*) {}
    virtual void releaseAppHooks() {}
};

// The installed service, or null; null takes it away.
ABrowserService* browserService();
void setBrowserService(ABrowserService* service);

// The engine's preferences. A setter that succeeds saves the preference file at once; a
// failed getter gives 0 or the empty text; without a running engine nothing is read or written, the output is
// left as it was and the result is a failure code.
int32_t JqMozillaSetCharPref(const char* name, const char* value);
int32_t JqMozillaGetCharPref(const char* name, AString& value);
int32_t JqMozillaSetBoolPref(const char* name, int16_t value);
int32_t JqMozillaSetIntPref(const char* name, int32_t value);
int32_t JqMozillaGetIntPref(const char* name, int32_t& value);
