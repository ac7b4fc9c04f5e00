// Conversations with a service host over the HTTP client: the connection that keeps the
// host's texts and the module's session, and the exchange that sends one request, reads
// its reply into a fixed buffer and lets a handler read it.
#pragma once

#include "base/strings/bstring.h"
#include "framework/windows/fwindow.h"
#include "online/jqhttp.h"

#include <cstdint>

struct JQF_File;

// The exchange's reply buffer: at most 2047 bytes of reply and the terminating zero.
constexpr int32_t kServerReplyBuffer = 2048;

class AServerConnection
{
public:
    AServerConnection(const char* server, const char* user, const char* password, const char* userAgent,
                      const char* referer);
    virtual ~AServerConnection();
    AServerConnection(const AServerConnection&) = delete;
    AServerConnection& operator=(const AServerConnection&) = delete;

    virtual int16_t fetchesByUrl();
    virtual int16_t connect();
    virtual int16_t disconnect();
    // The body goes to the open file through its own write operation.
    virtual int16_t requestToStream(JQF_File* stream, const char* query, const char* value, const char* tail);
    // The body is appended to the text in the buffer, which holds `capacity` bytes: the
    // text stays terminated and what does not fit is dropped.
    virtual int16_t requestToBuffer(char* buffer, const char* query, const char* value, const char* tail,
                                    int32_t capacity = kServerReplyBuffer);
    virtual int16_t fetch(const char* path, const char* params, char* buffer, int32_t size);
    virtual int16_t fetchToStream(const char* path, const char* params, JQF_File* stream);

    int16_t open(const char* proxy, const char* authorization, const char* referer);
    int16_t close();
    void setRequestPath(const char* path);
    // The same box for every failure: the code goes to the module's trace lines only.
    static void showNetworkError(HttpSession* session, int32_t code);

    HttpSession* fSession = nullptr;
    AString fServer;
    AString fUser;
    AString fPassword;
    AString fUserAgent;
    AString fReferer;
    int16_t fOpen = 0;

private:
    int16_t request(const char* query, const char* value, const char* tail, HttpConvert convert,
                    void* context);
};

class AServerExchange
{
public:
    AServerExchange(AServerConnection* connection, const char* proxyUrl, const char* scriptPath,
                    const char* params, const char* paramValue, const char* paramTail);
    virtual ~AServerExchange();
    AServerExchange(const AServerExchange&) = delete;
    AServerExchange& operator=(const AServerExchange&) = delete;

    int16_t perform();
    // Reads a "<msg>" block: status, result text, whether to show the message, message.
    virtual int16_t handleReply();
    AString getResultText() const { return fResultText; }

    char fBuffer[kServerReplyBuffer];
    AServerConnection* fConnection;
    AString fProxyUrl;
    AString fScriptPath;
    AString fParams;
    AString fParamValue;
    AString fParamTail;
    int16_t fStatus = 0;
    int16_t fShowMessage = 0;
    int16_t fQuiet = 0;
    AString fResultText;
    AString fMessage;
};

// The proxy the reader's online requests go through, and its credentials, which live in
// memory for the run only.
class AProxySettings
{
public:
    AProxySettings() = default;
    AProxySettings(const AProxySettings&) = default;
    AProxySettings& operator=(const AProxySettings&) = default;
    ~AProxySettings() { fCredentials.wipe(); }

    AString getHost() const { return fHost; }
    AString getPort() const { return fPort; }
    AString getCredentials() const { return fCredentials; }
    // The old credentials' bytes are wiped, not merely let go.
    void setCredentials(const AString& credentials);
    // "http://" host ":" port, the scheme added unless the host has it; empty for no proxy.
    AString getProxyUrl() const;
    // The modal dialogs on these settings; each answers its outcome, which the application's
    // fModalResult also holds after a wait of its own (2 confirmed, 1 cancelled). The
    // defaults may be null.
    int16_t runProxyDialog(const char* note, AProxySettings* defaults);
    int16_t runAuthDialog(const char* note);

    AString fPort;
    AString fHost;
    AString fCredentials;
};

// The application's one HTTP context: the user agent of its requests and the proxy.
class AHttpContext
{
public:
    AHttpContext();
    virtual ~AHttpContext();
    AHttpContext(const AHttpContext&) = delete;
    AHttpContext& operator=(const AHttpContext&) = delete;

    AString getUserAgent() const { return fUserAgent; }
    AString getProxyUrl() const;
    // The proxy dialog's outcome (2 confirmed).
    int16_t showProxyDialog();

    AString fUserAgent;
    // The product's referer ("NET_REFER"); each service request names its own.
    AString fReferer;
    AProxySettings* fProxySettings = nullptr;
};

extern AHttpContext* gHttpContext;

// The proxy's host and port, edited in place on OK; credentials given for another proxy go.
class ProxyDlg : public AWindow
{
    VQ_DECLARE_CLASS(ProxyDlg)
public:
    ProxyDlg() = default;

    void attachItems() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    void update(AComponent* source, AChangeSet& codes) override;
    // Escape cancels although the template has no cancel button.
    ACommand* handleKeyEvent(AKeyEvent& event) override;

    void setProxySettings(AProxySettings* settings);
    void setNote(const char* note);
    void setDefaultSettings(AProxySettings* defaults) { fDefaults = defaults; }
    bool hasDefaultSettings() const { return fDefaults != nullptr; }

    AProxySettings* fSettings = nullptr;
    AProxySettings* fDefaults = nullptr;
};

// The reader's user name and password for the proxy, kept as "user:password".
class AuthInfo : public AWindow
{
    VQ_DECLARE_CLASS(AuthInfo)
public:
    AuthInfo() = default;

    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;

    void setNote(const char* note);

    AProxySettings* fSettings = nullptr;
};

// The HTTP client's hook when a proxy asks for credentials (code 1018): fills the
// caller's area of kHttpCredentialsBuffer bytes and answers 1; 0 when it gives nothing.
int32_t proxyAuthCallback(int32_t code, char* area, int32_t attempt);
