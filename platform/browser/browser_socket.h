// The engine's local sockets: a client connection to a host and port that sends a text
// and reads what the peer has answered so far, and a server on the IPv4 loopback address
// whose connections are read on the user-interface thread without ever blocking it.
// A server accepts only peers of the reader's own user, looked up in the kernel's socket
// table; any other connection is closed unread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/browser/browser_engine.h"

#define NS_IOUTPUTSTREAM_IID "nsIOutputStream"

// A stream written to a connection; it writes nothing once closed.
class nsIOutputStream : public nsISupports
{
public:
    // written gets the bytes written; a failure code when the peer cannot be reached or
    // the write fails.
    virtual int32_t Write(const char* bytes, uint32_t count, uint32_t* written) = 0;
    virtual int32_t Close() = 0;
};

// A client connection to a host and port, made on its first use.
class nsISocketTransport
{
public:
    nsISocketTransport(const std::string& host, int32_t port);
    ~nsISocketTransport();
    nsISocketTransport(const nsISocketTransport&) = delete;
    nsISocketTransport& operator=(const nsISocketTransport&) = delete;

    // A stream on the connection (one reference for the caller); the flags, segment size
    // and count are the engine's defaults at 0 and are not looked at. The stream must not
    // outlive the transport.
    int32_t OpenOutputStream(uint32_t flags, uint32_t segmentSize, uint32_t segmentCount,
                             nsIOutputStream** result);
    // Connects on first use; false when the peer cannot be reached or the write fails.
    bool send(const char* bytes, size_t count);
    // What the peer has sent so far, without waiting; "" when nothing came.
    std::string receive();
    // Reads, in pieces of up to 2048 bytes, until the peer closes the connection or
    // boundMs have passed; closed tells which ended it.
    std::string receiveUntilClosed(int boundMs, bool* closed);
    // Ends the connection; the status is not looked at.
    int32_t Close(int32_t status);

private:
    bool connect();
    std::string fHost;
    int32_t fPort;
    void* fConnection = nullptr; // GSocketConnection
};

class nsIServerSocket;

// One accepted connection, from a peer of the reader's own user.
class VqSocketConnection
{
public:
    // Bytes that can be read at once.
    size_t available() const;
    // Reads once, at most max bytes, as soon as the peer sends or closes; done then gets
    // the bytes (none when the peer closed first). A peer that stays silent for timeoutMs
    // is closed unread and done gets timedOut. The connection is closed after done.
    using Done = void (*)(void* context, const char* bytes, size_t count, bool timedOut);
    void readOnce(size_t max, int timeoutMs, Done done, void* context);
    // Closes the connection unread.
    void close();

private:
    friend class nsIServerSocket;
    VqSocketConnection() = default;
    ~VqSocketConnection();
    static void onReadable(void* self);
    static void finish(VqSocketConnection* c, bool timedOut);
    void* fSocket = nullptr; // GSocket
    int fSource = 0;
    uintptr_t fTimer = 0;
    size_t fMax = 0;
    Done fDone = nullptr;
    void* fContext = nullptr;
};

// What a server's listener hears. OnSocketAccepted: a connection of the reader's own user,
// the callee reads or closes it; refused: the peer's user id (-1 when it cannot be found)
// of a connection closed unread.
class nsIServerSocketListener : public nsISupports
{
public:
    virtual int32_t OnSocketAccepted(nsIServerSocket* server, VqSocketConnection* connection) = 0;
    virtual int32_t OnStopListening(nsIServerSocket* server, int32_t status) = 0;
    virtual void refused(int64_t peerUid) = 0;
};

class nsIServerSocket
{
public:
    // Binds the IPv4 loopback address and the port (0: one the system picks) and listens,
    // telling the listener (not held: it outlives the server).
    nsIServerSocket(int32_t port, nsIServerSocketListener* listener);
    ~nsIServerSocket();
    nsIServerSocket(const nsIServerSocket&) = delete;
    nsIServerSocket& operator=(const nsIServerSocket&) = delete;

    bool listening() const { return fSocket != nullptr; }
    // The port bound, 0 when not listening.
    int32_t port() const { return fPort; }
    // Why the server does not listen, "" when it does.
    const std::string& failure() const { return fFailure; }

private:
    static void onAcceptable(void* self);
    void* fSocket = nullptr; // GSocket
    int fSource = 0;
    int32_t fPort = 0;
    nsIServerSocketListener* fHandler;
    std::string fFailure;
};

// The user id owning the TCP socket whose local end is localPort on the loopback address
// and whose remote end is remotePort, from the kernel's socket tables; -1 when none
// (or the peer's socket is already gone).
int64_t VqLoopbackPeerUid(int32_t localPort, int32_t remotePort);
