// The local transport of the atlas link: a connection that sends a text to a program on
// the same machine and reads what it answered so far, and a server on the loopback
// address whose every accepted connection is read once and handed to a handler. The
// server reads without blocking the reader, gives up on a peer silent for two seconds and
// accepts only peers of the reader's own user.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "platform/browser/browser_engine.h"
#include "platform/browser/browser_socket.h"

// The engine objects of one transport or server.
struct AMozillaTransportRefs
{
    AMozillaTransportRefs() = default;
    ~AMozillaTransportRefs();
    AMozillaTransportRefs(const AMozillaTransportRefs&) = delete;
    AMozillaTransportRefs& operator=(const AMozillaTransportRefs&) = delete;

    nsISocketTransport* fTransport = nullptr;
    nsIServerSocket* fServerSocket = nullptr;
    // The stream of the last send, held until the next.
    nsIOutputStream* fOutputStream = nullptr;
};

class AMozillaTransport
{
public:
    AMozillaTransport(const char* host, int32_t port);
    virtual ~AMozillaTransport();
    AMozillaTransport(const AMozillaTransport&) = delete;
    AMozillaTransport& operator=(const AMozillaTransport&) = delete;

    // Writes the text without its terminator; nothing without a connection.
    void send(const char* text);
    // What the peer has sent so far (kept in fReply); "" when nothing came.
    AString receive();
    // Everything the peer sends until it closes the connection, waiting no longer than
    // boundMs (kept in fReply); closed, when given, tells whether the peer closed.
    AString receiveUntilClosed(uint32_t boundMs, bool* closed = nullptr);

    AMozillaTransportRefs* fRefs;
    AString fHost;
    int32_t fPort;
    AString fReply;
};

class AMozillaServerCallback
{
public:
    virtual ~AMozillaServerCallback() = default;
    // The text of one connection; the base shows it in a box captioned "Received".
    virtual AString onReceive(const char* text);
};

// Decides, for each accepted connection, whether it is read, and hands the text on.
class ASocketListener : public nsIServerSocketListener
{
public:
    // A message of 255 bytes and the link's key before it.
    static constexpr size_t kReadSize = 320;
    static constexpr int kSilenceMs = 2000;

    int32_t QueryInterface(const char* iid, void** result) override;
    uint32_t AddRef() override;
    uint32_t Release() override;

    void setHandler(AMozillaServerCallback* handler) { fHandler = handler; }
    // The next count connections are closed unread; until they have run down, a
    // connection is read only when bytes are already there.
    void setIgnoreCount(int16_t count);

    int32_t OnSocketAccepted(nsIServerSocket* server, VqSocketConnection* connection) override;
    void refused(int64_t peerUid) override;
    // The server stopped listening: nothing to do.
    int32_t OnStopListening(nsIServerSocket* server, int32_t status) override;

    int32_t fRefCount = 0;
    AMozillaServerCallback* fHandler = nullptr;
    int16_t fIgnoreCount = 0;
    int16_t fReadWhenEmpty = 1;

private:
    ~ASocketListener() override = default;
    static void onRead(void* self, const char* bytes, size_t count, bool timedOut);
};

class AMozillaServer
{
public:
    // Listens on the loopback address whatever the host; a server that cannot listen
    // stays, says why in the log and receives nothing.
    AMozillaServer(const char* host, int32_t port, AMozillaServerCallback* handler);
    virtual ~AMozillaServer();
    AMozillaServer(const AMozillaServer&) = delete;
    AMozillaServer& operator=(const AMozillaServer&) = delete;

    void ignoreConnections(int16_t count);
    bool isListening() const;
    // The port listened on, 0 when not listening.
    int32_t boundPort() const;

    AMozillaTransportRefs* fRefs;
    AMozillaServerCallback* fHandler;
    ASocketListener* fListener = nullptr;
};
