// Whole requests of the online bases, the answer to a proxy that asks for credentials, and
// the calls the document base makes through its table.
#include "online/jqhttp.h"
#include "online/jqhttp_internal.h"

#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "document/docbase/jqhttpcalls.h"
#include "framework/xml/fbase64.h"

#include <cstring>
#include <string>

int32_t httpSearchAuthAttempts = 0;
int32_t httpDocumentAuthAttempts = 0;

namespace {

// Asks the application's callback; true with the credentials text in `buffer`. Proxy
// credentials go only to a proxy the reader configured: a server that answers 407 itself
// gets nothing, and the reader is not asked.
bool credentialStep(const HttpConnection* c, int32_t attempt, char* buffer)
{
    if (!httpProxyAuthCallback || !c->fProxyUrl || !*c->fProxyUrl)
        return false;
    buffer[0] = 0;
    int32_t given = httpProxyAuthCallback(kHttpProxyAuthentication, buffer, attempt);
    buffer[kHttpCredentialsBuffer - 1] = 0;
    // A text that would not fit the encoding buffer is declined rather than cut.
    return given != 0 && buffer[0] != 0 && std::strlen(buffer) <= static_cast<size_t>(kHttpMaxCredentials);
}

int32_t putProxyLine(HttpConnection* c, const char* credentials)
{
    char encoded[kHttpCredentialsBuffer];
    base64Encode(credentials, static_cast<uint32_t>(std::strlen(credentials)), encoded);
    std::string text = std::string("Proxy-Authorization: Basic ") + encoded;
    char* line = httpHeapText(text);
    httpWipe(text.data(), text.size());
    httpWipe(encoded, sizeof encoded);
    if (!line)
        return kHttpNoMemory;
    httpFreeSecret(c->fProxyAuthorization);
    c->fProxyAuthorization = line;
    return 0;
}

enum class Kind { Search, Document };

int32_t runRequest(HttpSession* session, Kind kind, const char* text, int32_t number, HttpConvert convert,
                   void* context)
{
    int32_t& counter = kind == Kind::Search ? httpSearchAuthAttempts : httpDocumentAuthAttempts;
    bool retried = false;
    for (;;) {
        int32_t rc = httpOpenSession(session);
        // A proxy may ask for credentials before its tunnel to an https server opens.
        if (rc != 0 && rc != kHttpProxyAuthentication)
            return rc;
        HttpConnection* c = session->fHttpConnection;
        if (rc == 0) {
            rc = kind == Kind::Search ? httpBuildSearchRequest(session, text, number)
                                      : httpBuildDocumentRequest(session, number, text);
            rc = rc != 0 ? rc : httpExchange(c, convert, context);
        }
        session->fLastError = rc;
        httpClose(c);
        session->fOpen = 0;
        rc = session->fLastError;
        if (retried && rc != kHttpProxyAuthentication && counter != 0)
            counter = 0;
        if (rc == kHttpProxyAuthentication) {
            tracePrintf(5, "JQHTTP: Proxy Authentication required.\n");
            char credentials[kHttpCredentialsBuffer];
            bool given = credentialStep(c, counter, credentials);
            if (given) {
                tracePrintf(5, "JQHTTP: Got Proxy Authentication retrying.\n");
                int32_t put = putProxyLine(c, credentials);
                httpWipe(credentials, sizeof credentials);
                if (put != 0)
                    return session->fLastError = put;
                ++counter;
                retried = true;
                continue;
            }
        } else if (rc == kHttpClientError) {
            tracePrintf(5, "JQHTTP: Authentication failed : NOT SUPPORTED.\n");
        } else if (rc != 0) {
            tracePrintf(5, "JQHTTP: Error %ld.\n", static_cast<long>(rc));
        }
        return session->fLastError;
    }
}

// The document base's records carry a session of this client.
HttpSession* sessionOf(JqHttpConnection* connection)
{
    return connection ? static_cast<HttpSession*>(connection->session) : nullptr;
}

int32_t docInit(JqHttpConnection* connection)
{
    if (!connection)
        return kHttpNoMemory;
    HttpSession* session = sessionOf(connection);
    if (!session) {
        session = static_cast<HttpSession*>(memAllocArray(1, sizeof(HttpSession)));
        if (!session)
            return kHttpNoMemory;
        connection->session = session;
    }
    if (session->fHttpConnection)
        httpResetSession(session);
    session->fServerUrl = connection->server;
    session->fBasePath = connection->script;
    session->fUserName = connection->user;
    session->fPassword = connection->password ? connection->password : "";
    session->fProxyUrl = connection->proxy;
    session->fCredentials = connection->credentials;
    int32_t rc = httpInitSession(session);
    if (rc == 0)
        ++connection->openCount;
    return rc;
}

int32_t docReset(JqHttpConnection* connection)
{
    HttpSession* session = sessionOf(connection);
    if (!connection)
        return kHttpNoMemory;
    if (!session)
        return kHttpNoConnection;
    int32_t rc = httpResetSession(session);
    memFree(session);
    connection->session = nullptr;
    if (connection->openCount > 0)
        --connection->openCount;
    return rc;
}

int32_t docSearch(JqHttpConnection* connection, const char* query, int32_t base, JqHttpWriter writer,
                  void* argument)
{
    HttpSession* session = sessionOf(connection);
    if (!session)
        return kHttpNotInitialized;
    return httpSearch(session, query ? query : "", base, writer, argument);
}

int32_t docDocument(JqHttpConnection* connection, int32_t number, JqHttpWriter writer, void* argument)
{
    HttpSession* session = sessionOf(connection);
    if (!session)
        return kHttpNotInitialized;
    return httpGetDocument(session, number, nullptr, writer, argument);
}

const JqHttpModule kClient = {httpStartup, httpCleanup, docInit, docReset, docSearch, docDocument};

} // namespace

int32_t httpSearch(HttpSession* session, const char* query, int32_t base, HttpConvert convert, void* context)
{
    if (!session || !query)
        return kHttpNoMemory;
    return runRequest(session, Kind::Search, query, base, convert, context);
}

int32_t httpGetDocument(HttpSession* session, int32_t number, const char* text, HttpConvert convert,
                        void* context)
{
    if (!session)
        return kHttpNoMemory;
    return runRequest(session, Kind::Document, text, number, convert, context);
}

int32_t httpAskProxyAuth(HttpSession* session, int32_t attempt)
{
    if (!session || !session->fHttpConnection)
        return kHttpNoMemory;
    char credentials[kHttpCredentialsBuffer];
    if (!credentialStep(session->fHttpConnection, attempt, credentials))
        return kHttpProxyAuthentication;
    tracePrintf(5, "JQHTTP: Got Proxy Authentication retrying.\n");
    int32_t rc = putProxyLine(session->fHttpConnection, credentials);
    httpWipe(credentials, sizeof credentials);
    return rc;
}

void httpInstallDocumentCalls()
{
    JqHttpInstall(&kClient);
}
