#include "online/netaccess.h"

#include "app/application/navigation/app_nav.h"
#include "app/application/object/app.h"
#include "online/VqNetInfo.h"
#include "online/appserver.h"
#include "online/uconnect.h"

#include <new>

namespace {

VqNetInfo* account()
{
    return gTheAppObject ? gTheAppObject->fNetInfo : nullptr;
}

// The connection test's request: the reader's user agent, no network error box.
class QuietRequest : public AServerRequest
{
public:
    explicit QuietRequest(const char* url) : AServerRequest(url ? url : "", "", "", agent().text(), "ACCESS")
    {
        fSilent = 1;
    }

private:
    static AString agent()
    {
        return gTheAppObject && gTheAppObject->fHttpContext ? gTheAppObject->fHttpContext->getUserAgent()
                                                            : AString();
    }
};

// Who hears a load in the background, until its end.
struct Waiting
{
    ANetAccess::FetchEnded ended;
    void* closure;
    static void tell(int32_t result, void* self)
    {
        const Waiting waiting = *static_cast<Waiting*>(self);
        delete static_cast<Waiting*>(self);
        waiting.ended(result == 0 ? 1 : 0, waiting.closure);
    }
};

class AOnlineNetAccess : public ANetAccess
{
public:
    int16_t getConnectionMode() override { return account() ? account()->getConnectionMode() : 0; }
    void setConnectionMode(int16_t mode) override
    {
        if (account())
            account()->setConnectionMode(mode);
    }
    void setTestResult(int16_t result) override
    {
        if (account())
            account()->fConnectionTestResult = result;
    }
    int16_t getWorkOnline() override { return account() ? account()->getAdminWorkOnline() : 0; }
    // The account's modes are 1, 2 and 4: a working connection is identified (4) when
    // the service has identified the reader, else not (2); there is no mode 3.
    int16_t getStatusFlag1() override { return account() && account()->isIdentified() == 1 ? 1 : 0; }
    int16_t getStatusFlag2() override { return 0; }
    int16_t getAutoRefresh() override { return account() ? account()->getAdminOnlineHome() : 0; }
    AString getHomeCopyName() override { return account() ? account()->getHomePageDate() : AString(); }
    void setHomeCopyName(const AString& name) override
    {
        if (account())
            account()->setHomePageDate(name);
    }
    int16_t fetchQuietly(const char* url) override
    {
        QuietRequest request(url);
        return request.fetch("", "", nullptr, 0) ? 1 : 0;
    }
    bool fetchQuietlyInBackground(const char* url, FetchEnded ended, void* closure) override
    {
        auto* waiting = new (std::nothrow) Waiting{ended, closure};
        if (!waiting)
            return false;
        QuietRequest request(url);
        if (request.fetchInBackground("", "", &Waiting::tell, waiting))
            return true;
        delete waiting;
        return false;
    }
    AString getProxyHost() override { return account() ? account()->getProxyHost() : AString(); }
    AString getProxyPort() override { return account() ? account()->getProxyPort() : AString(); }
    void setContextProxy(const AString& host, const AString& port) override
    {
        AHttpContext* context = gTheAppObject ? gTheAppObject->fHttpContext : nullptr;
        if (!context || !context->fProxySettings)
            return;
        context->fProxySettings->fHost = host;
        context->fProxySettings->fPort = port;
    }
};

AOnlineNetAccess gNetAccess;

} // namespace

void installNetAccess()
{
    setNetAccess(&gNetAccess);
}
