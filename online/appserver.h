// Requests to the online service sent as whole URLs through the blocking loads, and the
// exchange that reads the service's plain-text replies: a status line ("OK", a decimal
// code, or a message) followed by payload lines.
#pragma once

#include "online/uconnect.h"

#include <cstdint>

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
