/*
 * Carries small exchanges over TCP in two roles: a client transport that connects on first use,
 * and a server on the loopback address that accepts connections from the same user. The transport
 * works synchronously, switching its one socket between blocking sends and non-blocking reads. The
 * server is driven by the message loop: a readable listening socket leads to onAcceptable, which
 * looks up the peer's user in the kernel's socket tables and hands a VqSocketConnection to the
 * listener. Such a connection answers one readOnce through a callback, on data or on a timer, and
 * is deleted before that callback runs.
 */
#include "platform/browser/browser_socket.h"

#include "platform/display/display.h"
#include "platform/user/user.h"

#include <gio/gio.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <new>
#include <sstream>

namespace {

// Connections waiting for their first bytes, by their silence timer.
std::map<UINT_PTR, VqSocketConnection*>& waiting()
{
    // The timer callback receives nothing but the timer's id, so this map leads back to the
    // connection. Entries are borrowed pointers, removed by the connection's destructor.
    static std::map<UINT_PTR, VqSocketConnection*> m;
    return m;
}

// One socket table ("/proc/net/tcp" or its IPv6 twin): the uid of the socket whose local
// end is on the loopback address at port local and whose remote end is at port remote.
int64_t uidInTable(const char* table, int32_t local, int32_t remote)
{
    std::ifstream in(table);
    std::string line;
    std::getline(in, line); // the heading
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        // The uid is the eighth field of a row, so the seven before it are read to get there; a
        // row that does not parse that far is skipped.
        std::string slot, localAddress, remoteAddress, state, queues, timer, retransmits;
        int64_t uid = -1;
        if (!(fields >> slot >> localAddress >> remoteAddress >> state >> queues >> timer >> retransmits >>
              uid))
            continue;
        auto port = [](const std::string& address) {
            const size_t colon = address.rfind(':');
            // Ports stand in hexadecimal after the last colon: "0100007F:1F90" gives 0x1F90, which
            // is 8080.
            return colon == std::string::npos ? -1L : std::strtol(address.c_str() + colon + 1, nullptr, 16);
        };
        auto loopback = [](const std::string& address) {
            const std::string host = address.substr(0, address.rfind(':'));
            // 127.0.0.1 as the kernel writes it, alone or mapped into IPv6.
            return host == "0100007F" || host == "0000000000000000FFFF00000100007F";
        };
        // State 06 is TIME_WAIT: the peer is gone and the entry names no user.
        if (port(localAddress) == local && port(remoteAddress) == remote && loopback(localAddress) &&
            loopback(remoteAddress) && state != "06")
            return uid;
    }
    return -1;
}

} // namespace

// The ports are given as seen from the peer's end. The IPv6 table is the second try because a peer
// using an IPv6 socket for an IPv4 address is listed there in mapped form; -1 means neither table
// had the socket.
int64_t VqLoopbackPeerUid(int32_t localPort, int32_t remotePort)
{
    int64_t uid = uidInTable("/proc/net/tcp", localPort, remotePort);
    return uid >= 0 ? uid : uidInTable("/proc/net/tcp6", localPort, remotePort);
}

// Stores the address without connecting; connect runs at the first send or receive.
nsISocketTransport::nsISocketTransport(const std::string& host, int32_t port) : fHost(host), fPort(port) {}

nsISocketTransport::~nsISocketTransport()
{
    Close(NS_OK);
}

namespace {

// The output stream of one transport: it writes through the transport's connection.
class SocketOutputStream : public nsIOutputStream
{
public:
    explicit SocketOutputStream(nsISocketTransport* transport) : fTransport(transport) {}
    int32_t QueryInterface(const char* iid, void** result) override
    {
        return NS_AnswerInterface(this, iid, result, NS_IOUTPUTSTREAM_IID);
    }
    uint32_t AddRef() override { return ++fRefCount; }
    uint32_t Release() override { return VqReleaseCounted(this, fRefCount); }
    int32_t Write(const char* bytes, uint32_t count, uint32_t* written) override
    {
        // A null buffer is accepted with a count of zero, which still opens the connection if
        // there is none.
        if (!written || (!bytes && count))
            return NS_ERROR_NULL_POINTER;
        *written = 0;
        // All or nothing for the caller: when send fails, written stays 0 even if some bytes have
        // already gone out.
        if (!fTransport || !fTransport->send(bytes, count))
            return NS_ERROR_FAILURE;
        *written = count;
        return NS_OK;
    }
    int32_t Close() override
    {
        // Detaches the stream, so later writes fail; the transport's connection stays open for
        // reading the answer.
        fTransport = nullptr;
        return NS_OK;
    }

private:
    uint32_t fRefCount = 0;
    // Borrowed, without a reference: the transport must outlive the stream or the stream must be
    // closed first.
    nsISocketTransport* fTransport;
};

} // namespace

// The three numbers are ignored; streams opened from one transport share its connection.
int32_t nsISocketTransport::OpenOutputStream(uint32_t, uint32_t, uint32_t, nsIOutputStream** result)
{
    return VqNewCounted<nsIOutputStream, SocketOutputStream>(result, this);
}

// Keeps an existing connection, so send and the receive methods can call it first without
// reconnecting. After Close the next such call opens a new one.
bool nsISocketTransport::connect()
{
    if (fConnection)
        return true;
    if (fPort <= 0 || fPort > 0xFFFF)
        return false;
    GSocketClient* client = g_socket_client_new();
    // In seconds, and it stays with the socket: blocking sends and waits later on are bounded by
    // it too.
    g_socket_client_set_timeout(client, 5);
    GError* error = nullptr;
    GSocketConnection* c =
        g_socket_client_connect_to_host(client, fHost.c_str(), static_cast<guint16>(fPort), nullptr, &error);
    g_object_unref(client);
    if (!c) {
        g_clear_error(&error);
        return false;
    }
    fConnection = c;
    return true;
}

bool nsISocketTransport::send(const char* bytes, size_t count)
{
    if (!connect())
        return false;
    GSocket* socket = g_socket_connection_get_socket(static_cast<GSocketConnection*>(fConnection));
    // The receive methods leave the socket non-blocking, in which state a full send buffer would
    // come back as an error and fail the send.
    g_socket_set_blocking(socket, TRUE);
    size_t sent = 0;
    // One call may take just part of the bytes, so the rest is offered again from where it
    // stopped.
    while (sent < count) {
        GError* error = nullptr;
        gssize n = g_socket_send(socket, bytes + sent, count - sent, nullptr, &error);
        if (n <= 0) {
            g_clear_error(&error);
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

// Collects what has already arrived and returns without waiting. An empty result does not tell
// whether the peer is silent, has closed or could not be reached.
std::string nsISocketTransport::receive()
{
    std::string out;
    if (!connect())
        return out;
    GSocket* socket = g_socket_connection_get_socket(static_cast<GSocketConnection*>(fConnection));
    g_socket_set_blocking(socket, FALSE);
    char buffer[2048];
    for (;;) {
        GError* error = nullptr;
        gssize n = g_socket_receive(socket, buffer, sizeof buffer, nullptr, &error);
        g_clear_error(&error);
        if (n <= 0)
            break;
        out.append(buffer, static_cast<size_t>(n));
    }
    return out;
}

// Gathers bytes until the peer closes or the bound runs out, and returns what came in either case.
// The closed flag is cleared first and stays false after a timeout, a failed connection or a
// failed wait.
std::string nsISocketTransport::receiveUntilClosed(int boundMs, bool* closed)
{
    std::string out;
    if (closed)
        *closed = false;
    if (!connect())
        return out;
    GSocket* socket = g_socket_connection_get_socket(static_cast<GSocketConnection*>(fConnection));
    g_socket_set_blocking(socket, FALSE);
    // The clock counts microseconds, so a bound of 250 ms adds 250000. It starts after connect,
    // whose own time is not included; a bound of zero or less returns without reading.
    const gint64 end = g_get_monotonic_time() + static_cast<gint64>(boundMs > 0 ? boundMs : 0) * 1000;
    char buffer[2048];
    for (;;) {
        const gint64 left = end - g_get_monotonic_time();
        GError* error = nullptr;
        if (left <= 0)
            break;
        // A peer that closes makes the socket readable: the read then gives no byte.
        if (!g_socket_condition_timed_wait(socket, G_IO_IN, left, nullptr, &error)) {
            // The wait counts whole milliseconds and can end just short of the bound: the
            // clock decides.
            const bool timedOut = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT);
            g_clear_error(&error);
            // The socket's five-second timeout can also end a wait here: with a bound of 12
            // seconds the loop simply waits again for what is left.
            if (timedOut)
                continue;
            break;
        }
        const gssize n = g_socket_receive(socket, buffer, sizeof buffer, nullptr, &error);
        // Readiness can turn out to be without data, which is neither a close nor an error, so the
        // wait is resumed.
        if (n < 0 && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK)) {
            g_clear_error(&error);
            continue;
        }
        g_clear_error(&error);
        if (n <= 0) {
            // A reset ends the exchange as a close does.
            if (closed)
                *closed = true;
            break;
        }
        out.append(buffer, static_cast<size_t>(n));
    }
    return out;
}

// May be called repeatedly: the cleared pointer makes a second call, such as the destructor's, do
// nothing. The status passed in is ignored.
int32_t nsISocketTransport::Close(int32_t)
{
    if (!fConnection)
        return NS_OK;
    g_io_stream_close(G_IO_STREAM(fConnection), nullptr, nullptr);
    g_object_unref(fConnection);
    fConnection = nullptr;
    return NS_OK;
}

// Takes back everything that could still call into this object, the input source and the timer
// with its map entry, before the socket is released.
VqSocketConnection::~VqSocketConnection()
{
    if (fSource)
        VqRemoveInputSource(fSource);
    if (fTimer) {
        KillTimer(nullptr, fTimer);
        waiting().erase(fTimer);
    }
    if (fSocket) {
        g_socket_close(static_cast<GSocket*>(fSocket), nullptr);
        g_object_unref(fSocket);
    }
}

// A negative count, which reports an error, is given as 0.
size_t VqSocketConnection::available() const
{
    gssize n = g_socket_get_available_bytes(static_cast<GSocket*>(fSocket));
    return n > 0 ? static_cast<size_t>(n) : 0;
}

// The object must have been made with new, as onAcceptable does, and must not be touched after
// this call.
void VqSocketConnection::close()
{
    delete this;
}

// The one way out of a pending read, for data, a closed peer and silence alike. A static function,
// since the connection is gone before it ends.
void VqSocketConnection::finish(VqSocketConnection* c, bool timedOut)
{
    char buffer[4096];
    gssize n = 0;
    if (!timedOut) {
        // A single read delivers at most 4096 bytes, even when readOnce was asked for more.
        const size_t max = c->fMax < sizeof buffer ? c->fMax : sizeof buffer;
        GError* error = nullptr;
        n = g_socket_receive(static_cast<GSocket*>(c->fSocket), buffer, max, nullptr, &error);
        g_clear_error(&error);
    }
    Done done = c->fDone;
    void* context = c->fContext;
    // Closed before the handler runs: what it does cannot reach this connection again.
    delete c;
    // The buffer lies on this function's stack, so the handler must copy what it keeps. A length
    // of 0 with timedOut false means that the peer closed or the read failed.
    if (done)
        done(context, buffer, n > 0 ? static_cast<size_t>(n) : 0, timedOut);
}

void VqSocketConnection::onReadable(void* self)
{
    finish(static_cast<VqSocketConnection*>(self), false);
}

// May be used once per connection, because finish deletes it. If bytes are already there, the
// handler runs before this call returns, so the caller must not use the connection afterwards.
void VqSocketConnection::readOnce(size_t max, int timeoutMs, Done done, void* context)
{
    fMax = max;
    fDone = done;
    fContext = context;
    if (available() > 0) {
        finish(this, false);
        return;
    }
    // Waited for with the message loop's own sources: the reader goes on meanwhile.
    fSource = VqAddInputSource(g_socket_get_fd(static_cast<GSocket*>(fSocket)), onReadable, this);
    // With no window the system picks the timer's id, which becomes the key in the waiting map. A
    // timeout of zero or less is raised to 1 ms.
    fTimer = SetTimer(nullptr, 0, static_cast<UINT>(timeoutMs > 0 ? timeoutMs : 1),
                      [](HWND, UINT, UINT_PTR id, DWORD) {
                          // An id no longer in the map belongs to a connection that has ended, and
                          // is ignored. The timer would repeat, but finish deletes the connection
                          // and its destructor kills it.
                          auto it = waiting().find(id);
                          if (it != waiting().end())
                              finish(it->second, true);
                      });
    if (fTimer)
        waiting()[fTimer] = this;
}

// Failure is reported through fFailure, and the paths that set it return before fSocket and
// fSource are assigned. The listener is borrowed and must live as long as the server.
nsIServerSocket::nsIServerSocket(int32_t port, nsIServerSocketListener* listener) : fHandler(listener)
{
    if (port < 0 || port > 0xFFFF) {
        fFailure = "port out of range";
        return;
    }
    GError* error = nullptr;
    GSocket* socket = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, &error);
    if (!socket) {
        fFailure = error ? error->message : "no socket";
        g_clear_error(&error);
        return;
    }
    // Binding to the loopback address keeps the port unreachable from other machines, and makes
    // the peer's address one that uidInTable can match.
    GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    GSocketAddress* address = g_inet_socket_address_new(loopback, static_cast<guint16>(port));
    g_object_unref(loopback);
    const bool bound = g_socket_bind(socket, address, TRUE, &error) && g_socket_listen(socket, &error);
    g_object_unref(address);
    if (!bound) {
        fFailure = error ? error->message : "cannot listen";
        g_clear_error(&error);
        g_object_unref(socket);
        return;
    }
    // onAcceptable accepts in a loop until nothing is left; on a blocking socket its last call
    // would hold up the message loop.
    g_socket_set_blocking(socket, FALSE);
    // Port 0 lets the system choose, so the real number is read back; onAcceptable needs it to
    // find the peer's socket.
    if (GSocketAddress* local = g_socket_get_local_address(socket, nullptr)) {
        fPort = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(local));
        g_object_unref(local);
    }
    fSocket = socket;
    fSource = VqAddInputSource(g_socket_get_fd(socket), onAcceptable, this);
}

// The source is removed before the socket closes, so that the message loop does not go on watching
// a closed descriptor.
nsIServerSocket::~nsIServerSocket()
{
    if (fSource)
        VqRemoveInputSource(fSource);
    if (fSocket) {
        g_socket_close(static_cast<GSocket*>(fSocket), nullptr);
        g_object_unref(fSocket);
    }
}

void nsIServerSocket::onAcceptable(void* self)
{
    auto* server = static_cast<nsIServerSocket*>(self);
    // One wake-up can stand for several waiting connections, so they are taken until accept gives
    // none. The server is used again after the listener returns and must not be deleted from
    // within its callbacks.
    for (;;) {
        GError* error = nullptr;
        GSocket* accepted = g_socket_accept(static_cast<GSocket*>(server->fSocket), nullptr, &error);
        g_clear_error(&error);
        if (!accepted)
            return;
        int32_t peerPort = -1;
        if (GSocketAddress* peer = g_socket_get_remote_address(accepted, nullptr)) {
            peerPort = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(peer));
            g_object_unref(peer);
        }
        // The peer's socket: its local end is the peer's port, its remote end ours.
        const int64_t uid = VqLoopbackPeerUid(peerPort, server->fPort);
        // For a client on port 50000 and a server on 8080 the row searched for has local 50000 and
        // remote 8080; the accepted socket's own row has them the other way round. A peer not
        // found gives -1, which equals no user id, so it is refused as well.
        if (uid != static_cast<int64_t>(getuid())) {
            g_socket_close(accepted, nullptr);
            g_object_unref(accepted);
            if (server->fHandler)
                server->fHandler->refused(uid);
            continue;
        }
        g_socket_set_blocking(accepted, FALSE);
        // Owned by the listener from OnSocketAccepted on: it ends through close or a finished
        // readOnce. Without a listener it is closed at once.
        auto* connection = new VqSocketConnection;
        connection->fSocket = accepted;
        if (server->fHandler)
            server->fHandler->OnSocketAccepted(server, connection);
        else
            connection->close();
    }
}
