// The network module ("vqnet.so": libsoup, and GnuTLS for the password hashes and the
// sockets' TLS). The program loads it with the first request opened, password hashed or
// TLS session begun, so that a start that does none of them maps none of libsoup, GnuTLS
// or what they bring; the module takes the rest of the platform from the program. Its entry point,
// "vqNetModule", answers its functions.
#pragma once

#include "platform/net/httpfetch.h"

#include <gio/gio.h>

#include <cstddef>
#include <cstdint>
#include <string>

typedef struct _SoupSession SoupSession;
typedef struct _SoupMessage SoupMessage;

// The flags libsoup parses an http or https address with (checked against its own in the
// module).
constexpr GUriFlags kVqHttpUriFlags =
    static_cast<GUriFlags>(G_URI_FLAGS_HAS_PASSWORD | G_URI_FLAGS_ENCODED_PATH | G_URI_FLAGS_ENCODED_QUERY |
                           G_URI_FLAGS_ENCODED_FRAGMENT | G_URI_FLAGS_SCHEME_NORMALIZE);

// What the following requests go through, set by the program.
struct VqNetSettings
{
    std::string proxy;
    std::string extraCaFile;
    NetProxyAuthHook authHook = nullptr;
    NetWaitHook waitHook = nullptr;
    uint32_t timeoutMs = kNetDefaultTimeoutMs;
    int32_t openRequests = 0;
};

VqNetSettings& VqNetSettingsOf();

// One request from its channel's making to its end.
struct VqNetRequest
{
    std::string url;
    std::string method = "GET";
    std::string uploadType;
    std::string uploadBody;
    bool hasUpload = false;
    bool staysOnOrigin = false;
    nsIInterfaceRequestor* callbacks = nullptr;

    // While it runs.
    nsIChannel* channel = nullptr;
    nsIStreamLoader* loader = nullptr;
    nsIStreamLoaderObserver* observer = nullptr;
    nsISupports* context = nullptr;
    GMainContext* mainContext = nullptr;
    SoupSession* session = nullptr;
    SoupMessage* message = nullptr;
    GInputStream* stream = nullptr;
    GCancellable* cancellable = nullptr;
    GSource* timeout = nullptr;
    GSource* tick = nullptr;
    GSource* question = nullptr;
    std::string host;
    int port = 0;
    std::string body;
    uint32_t expected = UINT32_MAX;
    bool opened = false;
    bool ended = false;
    bool answered = false;
    // The answer's body ended before the length its header announced.
    bool cutShort = false;
    // The answer came in a content coding: its announced length is not the body's.
    bool codedBody = false;
    int32_t proxyAttempts = 0;
    int32_t serverPrompts = 0;
};

struct VqNetModule
{
    // Sends the opened request to the address given (an http or https one with a host); its
    // end reaches the observer on the request's main context.
    void (*send)(VqNetRequest* request, GUri* uri);
    // Lets go of what the request holds of libsoup (a running request is aborted).
    void (*drop)(VqNetRequest* request);
    // The answer's status, 0 until one came.
    uint32_t (*status)(const VqNetRequest* request);
    // The headers sent, or those received.
    void (*visitHeaders)(const VqNetRequest* request, bool received, nsIHttpHeaderVisitor* visitor);
    // PBKDF2-HMAC-SHA256 of the key (not empty) over the salt; false when it fails.
    bool (*pbkdf2Sha256)(const unsigned char* key, size_t keyLength, const unsigned char* salt,
                         size_t saltLength, uint32_t count, unsigned char* out, size_t outLength);
    // Random bytes fit for a salt; false when the system gives none.
    bool (*randomBytes)(unsigned char* out, size_t length);
    // TLS sessions of the sockets library (platform/net/tlssocket.h gives the answers).
    void* (*tlsOpen)(int fd, const char* host, const char* extraCaFile);
    int32_t (*tlsHandshake)(void* session);
    int64_t (*tlsSend)(void* session, const char* bytes, size_t length);
    int64_t (*tlsRecv)(void* session, char* bytes, size_t length);
    size_t (*tlsPending)(void* session);
    void (*tlsClose)(void* session);
};
constexpr char kVqNetModuleFile[] = "vqnet.so";
constexpr char kVqNetModuleEntry[] = "vqNetModule";

// The module, loaded once; null when it is missing or cannot load (said on standard error).
const VqNetModule* VqNetModuleOf();
