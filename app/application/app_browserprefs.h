// The browser feature object the application owns for the whole run, in its least form:
// it starts and stops the engine, keeps the engine's user agent and the four callbacks the
// application installs, and the five functions that read and write the engine's
// preferences. The engine-binding work completes it.
#pragma once

#include <cstdint>

#include "base/bstring.h"

class AApp;

// The application's hooks into the engine; the application installs subclasses.
class AMozillaWindowCreatorCallBack
{
public:
    virtual ~AMozillaWindowCreatorCallBack() = default;
};

class AContentPolicyCallBack
{
public:
    explicit AContentPolicyCallBack(const AString& observePrefix) : fObservePrefix(observePrefix) {}
    virtual ~AContentPolicyCallBack() = default;

    AString fObservePrefix;
};

class AAlertCallBack
{
public:
    virtual ~AAlertCallBack() = default;
};

class AJSAppFunCallBack
{
public:
    virtual ~AJSAppFunCallBack() = default;
};

class AAppFeature
{
public:
    virtual ~AAppFeature() = default;
    virtual int16_t init(AApp* app) = 0;
    virtual int16_t term() = 0;
};

class AMozillaFeature : public AAppFeature
{
public:
    AMozillaFeature();
    ~AMozillaFeature() override;
    AMozillaFeature(const AMozillaFeature&) = delete;
    AMozillaFeature& operator=(const AMozillaFeature&) = delete;

    // Starts the engine and keeps its user agent; 1 when it runs.
    int16_t init(AApp* app) override;
    // Stops the engine; 1.
    int16_t term() override;

    // Each takes the callback over and deletes the one it replaces; the same pointer again
    // changes nothing.
    void setWindowCreatorCallBack(AMozillaWindowCreatorCallBack* callBack);
    void setContentPolicyCallBack(AContentPolicyCallBack* callBack);
    void setAlertCallBack(AAlertCallBack* callBack);
    void setJSAppFunCallBack(AJSAppFunCallBack* callBack);
    AAlertCallBack* getRemarkHandler() const { return fAlertCallBack; }
    AJSAppFunCallBack* getScriptListener() const { return fJSAppFunCallBack; }
    void getUserAgent(AString& out) const { out = fUserAgent; }

    AMozillaWindowCreatorCallBack* fWindowCreatorCallBack = nullptr;
    AContentPolicyCallBack* fContentPolicyCallBack = nullptr;
    AAlertCallBack* fAlertCallBack = nullptr;
    AJSAppFunCallBack* fJSAppFunCallBack = nullptr;
    AString fUserAgent;
};

// The one feature object, from its construction to its destruction.
extern AMozillaFeature* gMozillaFeature;

// The engine's preferences. A setter saves the preference file when the value is set; a
// failed getter gives 0 or the empty text; without a running engine nothing is read or
// written, the output is left as it was and the result is a failure code.
int32_t JqMozillaSetCharPref(const char* name, const char* value);
int32_t JqMozillaGetCharPref(const char* name, AString& value);
int32_t JqMozillaSetBoolPref(const char* name, int16_t value);
int32_t JqMozillaSetIntPref(const char* name, int32_t value);
int32_t JqMozillaGetIntPref(const char* name, int32_t& value);
