#include "online/uconnect.h"

#include "app/application/online/app_shared_online.h"

#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "base/strings/bstrutil.h"
#include "framework/application/fappli.h"
#include "framework/controls/fcursors.h"
#include "platform/user/user.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

char* copyOf(const AString& text)
{
    return dupString(text.text(), "uconnect", __LINE__);
}

void release(const char*& text)
{
    memFree(const_cast<char*>(text));
    text = nullptr;
}

// The body appended to a terminated text of known capacity; a NUL byte ends a piece.
struct BufferSink
{
    char* buffer;
    int32_t capacity;
};

int32_t appendToBuffer(const char* bytes, int32_t length, void* context)
{
    auto* sink = static_cast<BufferSink*>(context);
    if (!sink || !sink->buffer || sink->capacity <= 0)
        return -1;
    const size_t used = strnlen(sink->buffer, static_cast<size_t>(sink->capacity - 1));
    size_t take = strnlen(bytes, static_cast<size_t>(length));
    const size_t room = static_cast<size_t>(sink->capacity - 1) - used;
    if (take > room)
        take = room;
    std::memcpy(sink->buffer + used, bytes, take);
    sink->buffer[used + take] = 0;
    return 0;
}

bool tracing()
{
    return gApp && gApp->isLogOpen();
}

// While the proxy answers `rc` with a demand for credentials and the person gives them,
// `again` is tried anew with them; the last answer.
template <class Again> int32_t withProxyCredentials(HttpSession* session, int32_t rc, Again again)
{
    for (int32_t attempt = 0; rc == kHttpProxyAuthentication; ++attempt) {
        const int32_t asked = httpAskProxyAuth(session, attempt);
        if (asked != 0)
            return asked;
        rc = again();
    }
    return rc;
}

int16_t lowShort(long value)
{
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned long>(value)));
}

} // namespace

// ---- AServerConnection -----------------------------------------------------------------

AServerConnection::AServerConnection(const char* server, const char* user, const char* password,
                                     const char* userAgent, const char* referer)
    : fServer(server), fUser(user), fPassword(password), fUserAgent(userAgent), fReferer(referer)
{
}

AServerConnection::~AServerConnection()
{
    close();
    fPassword.wipe();
}

int16_t AServerConnection::fetchesByUrl()
{
    return 0;
}

int16_t AServerConnection::fetch(const char*, const char*, char*, int32_t)
{
    return 0;
}

int16_t AServerConnection::fetchToStream(const char*, const char*, JQF_File*)
{
    return 0;
}

int16_t AServerConnection::open(const char* proxy, const char* authorization, const char* referer)
{
    close();
    auto* session = static_cast<HttpSession*>(memAllocArray(1, sizeof(HttpSession)));
    if (!session) {
        showNetworkError(nullptr, 110);
        return 0;
    }
    fSession = session;
    if (fServer.length() == 0) {
        showNetworkError(session, 0);
        return 0;
    }
    session->fServerUrl = copyOf(fServer);
    if (fUserAgent.length() > 0)
        session->fUserAgent = copyOf(fUserAgent);
    if (referer && *referer)
        session->fReferer = dupString(referer, "uconnect", __LINE__);
    else if (fReferer.length() > 0)
        session->fReferer = copyOf(fReferer);
    if (authorization && *authorization) {
        session->fCredentials = dupString(authorization, "uconnect", __LINE__);
    } else if (fUser.length() > 0) {
        session->fUserName = copyOf(fUser);
        session->fPassword = copyOf(fPassword);
    }
    if (proxy && *proxy) {
        const AString address =
            strncasecmp(proxy, "http://", 7) == 0 ? AString(proxy) : "http://" + AString(proxy);
        session->fProxyUrl = copyOf(address);
    }
    const int32_t rc = httpInitSession(session);
    if (rc != 0) {
        showNetworkError(session, rc);
        return 0;
    }
    fOpen = 1;
    return 1;
}

int16_t AServerConnection::close()
{
    int32_t rc = 0;
    if (fOpen && fSession)
        rc = httpResetSession(fSession);
    if (HttpSession* session = fSession) {
        fSession = nullptr;
        for (const char** text :
             {&session->fServerUrl, &session->fUserName, &session->fPassword, &session->fProxyUrl,
              &session->fCredentials, &session->fBasePath, &session->fUserAgent, &session->fReferer}) {
            // Credentials are wiped before their block goes back to the heap.
            if (*text && (text == &session->fPassword || text == &session->fCredentials))
                std::memset(const_cast<char*>(*text), 0, std::strlen(*text));
            release(*text);
        }
        memFree(session);
    }
    fOpen = 0;
    return rc == 0 ? 1 : 0;
}

void AServerConnection::setRequestPath(const char* path)
{
    if (!fSession)
        assertFailed("uconnect", __LINE__);
    release(fSession->fBasePath);
    fSession->fBasePath = dupString(path ? path : "", "uconnect", __LINE__);
}

int16_t AServerConnection::connect()
{
    if (!fSession)
        assertFailed("uconnect", __LINE__);
    // A session whose open failed has no connection to make: a plain failure.
    HttpConnection* connection = fSession->fHttpConnection;
    if (!connection) {
        showNetworkError(fSession, kHttpNotInitialized);
        return 0;
    }
    // A proxy may ask for credentials before it opens its tunnel to an https server.
    const int32_t rc =
        withProxyCredentials(fSession, httpConnect(connection), [&] { return httpConnect(connection); });
    if (rc == 0)
        return 1;
    showNetworkError(fSession, rc);
    return 0;
}

int16_t AServerConnection::disconnect()
{
    if (!fSession)
        assertFailed("uconnect", __LINE__);
    if (fSession->fHttpConnection)
        httpClose(fSession->fHttpConnection);
    return 1;
}

int16_t AServerConnection::requestToStream(JQF_File* stream, const char* query, const char* value,
                                           const char* tail)
{
    // Without a converter the module writes each piece through the file's own operation.
    return request(query, value, tail, nullptr, stream);
}

int16_t AServerConnection::requestToBuffer(char* buffer, const char* query, const char* value,
                                           const char* tail, int32_t capacity)
{
    BufferSink sink{buffer, capacity};
    return request(query, value, tail, appendToBuffer, buffer ? &sink : nullptr);
}

int16_t AServerConnection::request(const char* query, const char* value, const char* tail,
                                   HttpConvert convert, void* context)
{
    if (!fSession || !fSession->fHttpConnection) {
        showNetworkError(fSession, kHttpNotInitialized);
        return 0;
    }
    query = query ? query : "";
    value = value ? value : "";
    tail = tail ? tail : "";
    HttpConnection* connection = fSession->fHttpConnection;
    int32_t rc = httpBuildRequest(fSession, 0, query, value, tail);
    if (rc == 0)
        rc = httpExchange(connection, convert, context);
    rc = withProxyCredentials(fSession, rc, [&] {
        int32_t again = httpBuildRequest(fSession, 0, query, value, tail);
        if (again == 0)
            again = httpConnect(connection);
        return again == 0 ? httpExchange(connection, convert, context) : again;
    });
    if (rc == 0)
        return 1;
    showNetworkError(fSession, rc);
    return 0;
}

void AServerConnection::showNetworkError(HttpSession* session, int32_t)
{
    if (session && session->fHttpConnection)
        httpClose(session->fHttpConnection);
    // A request ended by a quit has nobody left to tell.
    if (gApp && gApp->isQuitting())
        return;
    if (gApp)
        gApp->messageBox(kNetworkErrorText, "Attention", 0);
    else
        MessageBoxA(nullptr, kNetworkErrorText, "Attention", 0);
}

// ---- AServerExchange -------------------------------------------------------------------

AServerExchange::AServerExchange(AServerConnection* connection, const char* proxyUrl, const char* scriptPath,
                                 const char* params, const char* paramValue, const char* paramTail)
    : fConnection(connection), fProxyUrl(proxyUrl), fScriptPath(scriptPath), fParams(params),
      fParamValue(paramValue), fParamTail(paramTail)
{
    fBuffer[0] = 0;
}

AServerExchange::~AServerExchange() = default;

int16_t AServerExchange::perform()
{
    AAnimatedCursor busy(gApp, 257, 7);
    if (!fConnection)
        assertFailed("uconnect", 978);
    int16_t result = fConnection->open(fProxyUrl.text(), nullptr, nullptr) ? 1 : 0;
    if (tracing())
        errorStream(0) << "fConnection->open() returns " << static_cast<long>(result) << "\n";
    if (result) {
        fConnection->setRequestPath(fScriptPath.text());
        result = fConnection->connect() ? 1 : 0;
        if (tracing())
            errorStream(0) << "fConnection->connect() returns " << static_cast<long>(result) << "\n";
    }
    if (result) {
        std::memset(fBuffer, 0, sizeof fBuffer);
        result = fConnection->fetchesByUrl()
                     ? fConnection->fetch(fScriptPath.text(), fParams.text(), fBuffer, kServerReplyBuffer)
                     : fConnection->requestToBuffer(fBuffer, fParams.text(), fParamValue.text(),
                                                    fParamTail.text(), kServerReplyBuffer);
        // Whatever the read did, the reply stays a terminated text.
        fBuffer[kServerReplyBuffer - 1] = 0;
        result = result ? 1 : 0;
    }
    if (result) {
        result = handleReply() ? 1 : 0;
        if (fShowMessage && !fQuiet) {
            if (gApp)
                gApp->messageBox(fMessage.text(), "Attention", 0);
            else
                MessageBoxA(nullptr, fMessage.text(), "Attention", 0);
        }
    }
    fConnection->disconnect();
    fConnection->close();
    return result;
}

int16_t AServerExchange::handleReply()
{
    const AString reply(fBuffer);
    ASplitString lines(reply.text(), "\n", 0, "\n");
    int16_t count = lines.count();
    // A line feed at the very end makes no empty last line.
    if (count > 0 && reply.length() > 0 && reply.text()[reply.length() - 1] == '\n' &&
        *lines.item(static_cast<int16_t>(count - 1)) == 0)
        --count;
    if (count < 2 || strcasecmp(lines.item(0), "<msg>") != 0)
        return 0;
    int16_t close = -1;
    for (int16_t k = 1; k < count && close < 0; ++k)
        if (strcasecmp(lines.item(k), "</msg>") == 0)
            close = k;
    if (close < 0)
        return 0;
    for (int16_t k = 1; k < close; ++k) {
        const char* line = lines.item(k);
        if (k == 1)
            fStatus = lowShort(std::atol(line));
        else if (k == 2)
            fResultText = line;
        else if (k == 3)
            fShowMessage = lowShort(std::atol(line));
        else
            fMessage.append(line);
    }
    return 1;
}
