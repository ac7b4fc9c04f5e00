#include "online/appserver.h"

#include "app/application/online/app_shared_online.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "browser/jqMozillaStreamLoad.h"

#include <cstring>
#include <strings.h>

namespace {

// A caller's buffer of known size: the reply is cut to leave room for the zero after it.
struct ReplyBuffer
{
    char* buffer;
    int32_t size;
};

int32_t copyTerminated(const char* data, int32_t length, void* closure)
{
    auto* reply = static_cast<ReplyBuffer*>(closure);
    if (!reply || !reply->buffer)
        return -1;
    // A request that brought nothing leaves the caller's buffer as it was.
    if (length <= 0)
        return 0;
    if (reply->size <= 0)
        return copyToBufferCallback(data, length, reply->buffer);
    const int32_t count = length < reply->size - 1 ? length : reply->size - 1;
    const int32_t rc = copyToBufferCallback(data, count, reply->buffer);
    reply->buffer[count] = 0;
    return rc;
}

// A posted form standing for an address's query: whether its answer brought a body.
struct PostedReply
{
    ReplyBuffer reply;
    bool body = false;
};

int32_t copyPosted(const char* data, int32_t length, void* closure)
{
    auto* posted = static_cast<PostedReply*>(closure);
    if (length > 0)
        posted->body = true;
    return posted->reply.buffer ? copyTerminated(data, length, &posted->reply) : 0;
}

// The loads leave the size's bound to the copy: a limit under it is only a saving.
int32_t loadLimit(int32_t size)
{
    return size > 1 && size - 1 <= kNetLoadMaxBody ? size - 1 : 0;
}

// The open file of a stream fetch, as the loads' output object.
class AFileOutput : public NetOutputStream
{
public:
    explicit AFileOutput(JQF_File* file) : fFile(file) {}
    int32_t write(const char* bytes, int32_t count) override
    {
        return httpDefaultConvert(bytes, count, fFile) == 0 ? count : -1;
    }
    // No file, no output: the load then hands its body to nobody.
    void* closure() { return fFile ? this : nullptr; }

private:
    JQF_File* fFile;
};

// The low 16 bits of a decimal number of any length, read as a signed value.
int16_t lowShortOfDigits(const char* digits)
{
    uint32_t value = 0;
    for (const char* p = digits; *p; ++p)
        value = (value * 10 + static_cast<uint32_t>(*p - '0')) & 0xFFFF;
    return static_cast<int16_t>(static_cast<uint16_t>(value));
}

} // namespace

// ---- AServerRequest ----------------------------------------------------------------

AServerRequest::AServerRequest(const char* server, const char* user, const char* password,
                               const char* userAgent, const char* referer)
    : AServerConnection(server, user, password, userAgent, referer)
{
}

AServerRequest::~AServerRequest() = default;

int16_t AServerRequest::fetchesByUrl()
{
    return 1;
}

int16_t AServerRequest::connect()
{
    if (!fSession)
        assertFailed(kAppserverUnit, __LINE__);
    return 1;
}

int16_t AServerRequest::disconnect()
{
    if (!fSession)
        assertFailed(kAppserverUnit, __LINE__);
    return 1;
}

AString AServerRequest::buildUrl(const char* path, const char* params) const
{
    AString url;
    url.append(fServer);
    url.append(path ? path : "");
    if (params && *params) {
        url.append("?");
        url.append(params);
    }
    return url;
}

int16_t AServerRequest::setBusy(const char*, const char*, const char*)
{
    clearBusy();
    fOpen = 1;
    return 1;
}

int16_t AServerRequest::clearBusy()
{
    if (fOpen)
        fOpen = 0;
    return 1;
}

int16_t AServerRequest::finish(int32_t result)
{
    if (result == 0)
        return 1;
    // A load refused because another is under way loaded nothing: a failure like any other.
    if (!fSilent)
        showNetworkError(fSession, result);
    return 0;
}

int16_t AServerRequest::fetch(const char* path, const char* params, char* buffer, int32_t size)
{
    if (fPostsParams) {
        // The form stands for the address's query: an answer without a body is no answer,
        // as it is for the address.
        const AString url = buildUrl(path, "");
        useProxy();
        PostedReply posted{{buffer, size}};
        int32_t rc = JqMozillaPostUrl(url.text(), 0, params ? params : "", copyPosted, &posted);
        if (rc == 0 && !posted.body)
            rc = kStreamLoadNoBody;
        return finish(rc);
    }
    const AString url = buildUrl(path, params);
    useProxy();
    ReplyBuffer reply{buffer, size};
    const int32_t rc =
        JqMozillaGetUrl(url.text(), copyTerminated, buffer ? &reply : nullptr, loadLimit(size));
    return finish(rc);
}

bool AServerRequest::fetchInBackground(const char* path, const char* params, LoadEndedCallback ended,
                                       void* closure)
{
    const AString url = buildUrl(path, params);
    useProxy();
    return JqMozillaGetUrlInBackground(url.text(), ended, closure);
}

int16_t AServerRequest::fetchToStream(const char* path, const char* params, JQF_File* stream)
{
    const AString url = buildUrl(path, params);
    useProxy();
    AFileOutput output(stream);
    const int32_t rc = JqMozillaGetUrl(url.text(), writeToStreamCallback, output.closure(), 0);
    return finish(rc);
}

int16_t AServerRequest::post(const char* path, const char* params, const char* body, char* buffer,
                             int32_t capacity)
{
    const AString url = buildUrl(path, params);
    useProxy();
    ReplyBuffer reply{buffer, capacity};
    const int32_t rc =
        JqMozillaPostUrl(url.text(), 0, body ? body : "", copyTerminated, buffer ? &reply : nullptr);
    return finish(rc);
}

int16_t AServerRequest::postFile(const char* path, const char* params, const char* filePath, JQF_File* stream)
{
    const AString url = buildUrl(path, params);
    useProxy();
    AFileOutput output(stream);
    const int32_t rc =
        JqMozillaPostUrl(url.text(), 1, filePath ? filePath : "", writeToStreamCallback, output.closure());
    return finish(rc);
}

void AServerRequest::useProxy() const
{
    // The session an exchange opened names the proxy it was given; otherwise the loads go
    // through the application's.
    if (fSession && fSession->fProxyUrl)
        netSetProxy(fSession->fProxyUrl);
    else
        netSetProxy(gHttpContext ? gHttpContext->getProxyUrl().text() : "");
}

// ---- AServiceExchange --------------------------------------------------------------

AServiceExchange::AServiceExchange(AServerConnection* connection, const char* proxyUrl,
                                   const char* scriptPath, const char* params, const char* paramValue,
                                   const char* paramTail)
    : AServerExchange(connection, proxyUrl, scriptPath, params, paramValue, paramTail)
{
}

AServiceExchange::~AServiceExchange() = default;

int16_t AServiceExchange::handleReply()
{
    // Its first lines would make a box of markup: the page is told as the network's fault.
    if (isHtmlPage(fBuffer)) {
        fStatus = 0;
        fShowMessage = 1;
        fMessage = AString(kNetworkErrorText);
        return 0;
    }
    const AString reply(fBuffer);
    ASplitString lines(reply.text(), "\n", 0, "\n");
    const AString status(lines.item(0));
    const AString second(lines.item(1));
    if (strncasecmp(status.text(), "OK", 2) == 0) {
        fStatus = 1;
        fResultText = AString();
        for (int16_t k = 1; k < lines.count(); ++k) {
            fResultText.append(lines.item(k));
            fResultText.append("\n");
        }
        return 1;
    }
    if (status.isDigits()) {
        const int16_t code = lowShortOfDigits(status.text());
        fResultText = second;
        if (code == 0) {
            fStatus = 1;
            return 1;
        }
        fStatus = 0;
        fShowMessage = 0;
        fHasErrorCode = 1;
        fErrorCode = code;
        return 0;
    }
    fStatus = 0;
    fShowMessage = 1;
    fMessage = second.length() > 0 ? second : status;
    return 0;
}
