// The engine's local sockets: a client connection to a host and port that sends a text
// and reads what the peer has answered so far, and a server on the IPv4 loopback address
// whose connections are read on the user-interface thread without ever blocking it.
// A server accepts only peers of the reader's own user, looked up in the kernel's socket
// table; any other connection is closed unread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class VqSocketClient
{
public:
    VqSocketClient(const std::string& host, int32_t port);
    ~VqSocketClient();
    VqSocketClient(const VqSocketClient&) = delete;
    VqSocketClient& operator=(const VqSocketClient&) = delete;

    // Connects on first use; false when the peer cannot be reached or the write fails.
    bool send(const char* bytes, size_t count);
    // What the peer has sent so far, without waiting; "" when nothing came.
    std::string receive();
    // Reads, in pieces of up to 2048 bytes, until the peer closes the connection or
    // boundMs have passed; closed tells which ended it.
    std::string receiveUntilClosed(int boundMs, bool* closed);
    void close();

private:
    bool connect();
    std::string fHost;
    int32_t fPort;
    void* fConnection = nullptr; // GSocketConnection
};

class VqSocketServer;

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
    friend class VqSocketServer;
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

class VqSocketServer
{
public:
    // OnSocketAccepted: a connection of the reader's own user, the callee reads or closes it;
    // refused: the peer's user id (-1 when it cannot be found) of a connection closed unread.
    struct Handler
    {
        virtual ~Handler() = default;
        virtual void OnSocketAccepted(VqSocketConnection* connection) = 0;
        virtual void refused(int64_t peerUid) = 0;
    };

    // Binds the IPv4 loopback address and the port (0: one the system picks) and listens.
    VqSocketServer(int32_t port, Handler* handler);
    ~VqSocketServer();
    VqSocketServer(const VqSocketServer&) = delete;
    VqSocketServer& operator=(const VqSocketServer&) = delete;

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
    Handler* fHandler;
    std::string fFailure;
};

// The user id owning the TCP socket whose local end is localPort on the loopback address
// and whose remote end is remotePort, from the kernel's socket tables; -1 when none
// (or the peer's socket is already gone).
int64_t VqLoopbackPeerUid(int32_t localPort, int32_t remotePort);
