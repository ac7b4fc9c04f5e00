#include "online/uconnect.h"

#include "base/errors/berror.h"
#include "platform/net/httpfetch.h"

#include <strings.h>

AHttpContext* gHttpContext = nullptr;

AString AProxySettings::getProxyUrl() const
{
    AString address = fHost;
    if (fPort.length() > 0)
        address = address + ":" + fPort;
    if (address.length() == 0)
        return address;
    if (address.length() >= 7 && strncasecmp(address.text(), "http://", 7) == 0)
        return address;
    return "http://" + address;
}

AHttpContext::AHttpContext()
{
    fProxySettings = checkAlloc(new ("uconnect", __LINE__) AProxySettings, "uconnect", __LINE__);
    httpProxyAuthCallback = proxyAuthCallback;
    // The URL loads ask the reader as the HTTP client does, and keep the interface alive
    // while they wait as it does.
    netSetProxyAuthHook(proxyAuthCallback);
    netSetWaitHook(httpWaitHook);
    gHttpContext = this;
}

AHttpContext::~AHttpContext()
{
    AProxySettings* settings = fProxySettings;
    fProxySettings = nullptr;
    delete settings;
    if (gHttpContext == this)
        gHttpContext = nullptr;
}

AString AHttpContext::getProxyUrl() const
{
    return fProxySettings ? fProxySettings->getProxyUrl() : AString();
}
