// The HTTP/1.0 client of the online bases and of the service connection: sessions with
// one server (directly or through a proxy), GET requests, and the reply body streamed to
// the caller's conversion callback. Runs on the user-interface thread over the socket
// library loader.
#pragma once

#include <cstdint>

// Result codes; every operation answers 0 or one of them.
enum : int32_t {
    kHttpNetworkNotReady = 1001,
    kHttpBadSocketLibrary = 1002,
    kHttpNoMemory = 1003,
    kHttpNoConnection = 1004,
    kHttpNotInitialized = 1005,
    kHttpNoRequest = 1006,
    kHttpSendFailed = 1007,
    kHttpHostUnresolved = 1008,
    kHttpNoSocket = 1009,
    kHttpConnectFailed = 1010,
    kHttpClientError = 1011,
    kHttpBadStatus = 1012,
    kHttpRedirection = 1013,
    kHttpServerError = 1014,
    kHttpReadFailed = 1015,
    kHttpConvertFailed = 1016,
    kHttpClosedWithoutData = 1017,
    kHttpProxyAuthentication = 1018,
};

// Connection states.
enum : int32_t { kHttpNotConnected = 101, kHttpConnected = 102, kHttpClosedOnFailure = 103 };

// The request kinds, which choose the extra Accept line.
enum : int16_t { kHttpGeneric = 0, kHttpSearchKind = 1, kHttpDocumentKind = 2 };

// The module's own record of one session; made by httpInitSession, freed by
// httpResetSession with every text hanging from it.
struct HttpConnection
{
    int32_t fInitialized;
    int32_t fAwaitingHeader;
    int32_t fState;
    int32_t fSocket; // -1 when none
    char* fServerUrl;
    char* fAddress; // whose host and port are contacted
    char* fRequest;
    char* fAuthorization;
    char* fProxyAuthorization;
    char* fProxyUrl;
    char fChallenge[52];
};

// One session with one server. The caller allocates it zero-filled and owns it and its
// texts; the module writes only the last three members.
struct HttpSession
{
    const char* fServerUrl;
    const char* fReferer;
    const char* fUserAgent;
    const char* fBasePath;
    const char* fUserName;
    const char* fPassword;
    const char* fProxyUrl;
    const char* fCredentials; // already Base64
    HttpConnection* fHttpConnection;
    int32_t fOpen;
    int32_t fLastError;
};

// Takes a piece of the reply body: 0 goes on, anything else stops the exchange (1016).
using HttpConvert = int32_t (*)(const char* bytes, int32_t length, void* context);
// Fills the 500-byte buffer with "user:password" and answers non-zero to have the request
// retried; attempt is 0 for the first demand since the last success.
using HttpProxyAuthCallback = int32_t (*)(int32_t code, char* buffer, int32_t attempt);

constexpr int32_t kHttpCredentialsBuffer = 500;
constexpr int32_t kHttpMaxCredentials = 372; // encodes to 496 characters
constexpr int32_t kHttpWaitSeconds = 30;
// How long the exchange waits for each piece of the reply: kHttpWaitSeconds unless a test
// shortens it.
extern int32_t httpWaitSeconds;
// Bounds of a reply's header: a server that sends more is refused.
constexpr int32_t kHttpMaxHeader = 64 * 1024;

extern int32_t httpCancelled;
extern int32_t httpOpenCount;
extern HttpProxyAuthCallback httpProxyAuthCallback;
extern int32_t httpSearchAuthAttempts;
extern int32_t httpDocumentAuthAttempts;

extern const char* const kHttpBanner;

// The blocking-hook slot is the socket loader's gBlockingHook.
int32_t httpStartup();
int32_t httpStartupEx(void* hookOwner);
int32_t httpCleanup();
int32_t httpWaitHook();

int32_t httpInitSession(HttpSession* session);
int32_t httpResetSession(HttpSession* session);
int32_t httpOpenSession(HttpSession* session);

int32_t httpConnect(HttpConnection* connection);
int32_t httpClose(HttpConnection* connection);
int32_t httpBuildHeaders(HttpConnection* connection, char** headers, int16_t kind, const char* referer,
                         const char* userAgent);
int32_t httpBuildSearchRequest(HttpSession* session, const char* query, int32_t number);
int32_t httpBuildDocumentRequest(HttpSession* session, int32_t number, const char* text);
int32_t httpBuildRequest(HttpSession* session, int16_t kind, const char* head, const char* value,
                         const char* tail);
// Writes to the open file (a JQF_File) given as context; 0 or -1.
int32_t httpDefaultConvert(const char* bytes, int32_t length, void* file);
// The escaped form of a query value, as a heap text (memFree); null without memory.
char* httpEscape(const char* text);

int32_t httpExchange(HttpConnection* connection, HttpConvert convert, void* context);
int32_t httpReadBody(HttpConnection* connection, HttpConvert convert, void* context);

int32_t httpSearch(HttpSession* session, const char* query, int32_t base, HttpConvert convert, void* context);
int32_t httpGetDocument(HttpSession* session, int32_t number, const char* text, HttpConvert convert,
                        void* context);
int32_t httpAskProxyAuth(HttpSession* session, int32_t attempt);

// Installs this client as the document base's HTTP calls.
void httpInstallDocumentCalls();
