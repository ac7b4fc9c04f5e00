// The application's hooks into the browser: whether it makes the windows pages ask for,
// which addresses a page loads and which are messages from the page, the page action of a
// browser pane and the answers to the pages' calls of application functions. The browser
// feature object holds one of each and owns it; the bases are what runs when the
// application leaves a kind alone.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"

class AMozillaView;

class AMozillaWindowCreatorCallBack
{
public:
    virtual ~AMozillaWindowCreatorCallBack() = default;
    // The view of a new window the application made, or null to leave it to the browser.
    virtual AMozillaView* createView(AMozillaView* parent, uint32_t chromeFlags) = 0;
    virtual void viewCreated(AMozillaView* view);
};

class AContentPolicyCallBack
{
public:
    explicit AContentPolicyCallBack(const AString& observePrefix) : fObservePrefix(observePrefix) {}
    virtual ~AContentPolicyCallBack() = default;

    // The address to load in place of the one asked; the base keeps it.
    virtual AString mapUrl(const char* url);
    // True, with the new address, when mapUrl changes the address (byte for byte).
    virtual int16_t rewriteUrl(const char* host, const char* url, AString& newUrl);
    // True when the address begins with the observe prefix; then, when a "&" follows,
    // topic is the text before it and data the text after it, %-escapes decoded.
    virtual int16_t parseObserveUrl(const char* url, AString& topic, AString& data);
    // Other addresses the application turns into messages; the base has none.
    virtual int16_t parseExtraUrl(const char* url, AString& topic, AString& data);

    AString fObservePrefix;
};

class AAlertCallBack
{
public:
    virtual ~AAlertCallBack() = default;
    virtual void alert(AMozillaView* view);
    virtual int16_t canAlert(AMozillaView* view);
};

class AJSAppFunCallBack
{
public:
    virtual ~AJSAppFunCallBack() = default;
    // The base shows the call as "name(number:argument)" and answers "returned value".
    virtual AString call(const char* name, int16_t number, const char* argument);
    // A page's call, with the origin of the page whose script makes it; the base leaves
    // the origin aside.
    virtual AString callFrom(const char* origin, const char* name, int16_t number, const char* argument);
    // The origin whose pages may call beside the reader's own: an https origin, or "" for
    // none (the base's answer).
    virtual AString trustedSite();

protected:
    // Shows the call as "name(number:argument)" in the application's information box with
    // that caption, and answers "returned value".
    static AString showCall(const char* name, int16_t number, const char* argument, const char* caption);
};

// Decodes the %xx escapes of a text in place (an escape that is not two hexadecimal
// digits stays as it is); the new length.
uint32_t unescapeUrlText(char* text);
