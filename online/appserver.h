// Requests to the online service sent as whole URLs through the blocking loads, and the
// exchange that reads the service's plain-text replies: a status line ("OK", a decimal
// code, or a message) followed by payload lines.
#pragma once

#include "browser/jqMozillaStreamLoad.h"

#include "online/uconnect.h"

#include <cstdint>

// The unit its sources' errors name.
inline constexpr char kAppserverUnit[] = "appserver";
// The operation that asks the service what the logged-in account's subscription is.
inline constexpr int16_t kSubscriptionOperation = 9;

class AHttpContext;
class APackageVersions;
class JQDocBase;
class VqNetInfo;

class AServerRequest : public AServerConnection
{
public:
    AServerRequest(const char* server, const char* user, const char* password, const char* userAgent,
                   const char* referer);
    ~AServerRequest() override;

    int16_t fetchesByUrl() override;
    // Neither does network work: the loads do it all.
    int16_t connect() override;
    int16_t disconnect() override;
    // At most size - 1 bytes of the reply, then a zero; a null buffer only loads.
    int16_t fetch(const char* path, const char* params, char* buffer, int32_t size) override;
    int16_t fetchToStream(const char* path, const char* params, JQF_File* stream) override;
    // The address loaded as fetch loads it without a buffer, but without waiting: `ended`
    // hears the load's result (0 when it loaded) once it has ended; false when it could not
    // start (`ended` is then never called). The request object may go meanwhile.
    bool fetchInBackground(const char* path, const char* params, LoadEndedCallback ended, void* closure);
    // The reply as for fetch, into a buffer of `capacity` bytes.
    virtual int16_t post(const char* path, const char* params, const char* body, char* buffer,
                         int32_t capacity = kServerReplyBuffer);
    virtual int16_t postFile(const char* path, const char* params, const char* filePath, JQF_File* stream);

    // The server text, the path, then "?" and the parameters when there are any; nothing
    // is escaped.
    AString buildUrl(const char* path, const char* params) const;
    int16_t setBusy(const char* proxy, const char* authorization, const char* referer);
    int16_t clearBusy();

    int16_t fSilent = 0;
    // Set: fetch posts the parameters as a form body to the address without them, so that
    // passwords and cookies stay out of request lines, proxies' logs and traces.
    int16_t fPostsParams = 0;

private:
    int16_t finish(int32_t result);
    void useProxy() const;
};

class AServiceExchange : public AServerExchange
{
public:
    AServiceExchange(AServerConnection* connection, const char* proxyUrl, const char* scriptPath,
                     const char* params, const char* paramValue, const char* paramTail);
    ~AServiceExchange() override;

    int16_t handleReply() override;

    int16_t fHasErrorCode = 0;
    int16_t fErrorCode = -1;
};

// One call to the online service, made on its caller's stack: an account operation, the
// posting of a reader's remark or the update-check address. The service's addresses and
// its test switch "DISABLE_SERVER" are user strings of the document base.
class ANetServiceCall
{
public:
    ANetServiceCall(JQDocBase* docBase, AHttpContext* httpContext, VqNetInfo* netInfo,
                    APackageVersions* packageVersions);
    ~ANetServiceCall();
    ANetServiceCall(const ANetServiceCall&) = delete;
    ANetServiceCall& operator=(const ANetServiceCall&) = delete;

    void setContext(int16_t networkInstall, int32_t version, const char* proxyUrl, const char* caption);
    void setInstallType(int16_t installType);
    // 2 login, 4 password change, 5 password reminder, 7 service messages, 8 update
    // information, 9 the subscription's description (the account's service text); the
    // outcome stands in the account object. The flag, when given, is set
    // to 1 when the service asks for the account dialog.
    void runOperation(int16_t code, int16_t* openAccountDialog = nullptr);
    void postRemark(const char* text);
    AString checkForUpdates();
    int16_t wantsAccountDialog() { return 0; }

    // The 13 characters the login keeps as the session cookie while the service is off.
    static constexpr const char* kTestCookie = "5e0c7a19b3d42";

    JQDocBase* fDocBase;
    AHttpContext* fHttpContext;
    VqNetInfo* fNetInfo;
    APackageVersions* fPackageVersions;
    int32_t fVersion = 0;
    AString fProxyUrl;
    int16_t fNetworkInstall = 0;
    AString fCaption;
    int16_t fInstallType = 0;
};
