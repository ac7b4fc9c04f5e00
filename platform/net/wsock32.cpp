// The built-in "WSOCK32.DLL": Windows Sockets 1.1 over BSD sockets.
//
// Sockets are handles of our own mapped to descriptors, so that a stale handle fails as
// on Windows. Every descriptor is non-blocking underneath; a socket in blocking mode
// waits with poll, calling the installed blocking hook while it waits, and a call
// cancelled from the hook fails with WSAEINTR.
#define VQ_WINSOCK_IMPLEMENTATION
#include "platform/net/winsock.h"

#include "platform/kernel/module.h"
#include "platform/net/httpfetch.h"
#include "platform/net/tlssocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace vqws {
namespace {

constexpr WORD kHighestVersion = 0x0101; // 1.1

struct SocketState
{
    int fd;
    // The mode the caller asked for. It decides whether a call that would block waits in poll or
    // fails at once; the descriptor's own mode does not change.
    bool nonBlocking;
    VqTlsSocket* tls = nullptr;     // once startTls has vouched for the peer
    bool endedWithoutAlert = false; // the peer ended the session without its closing alert
};

// The session goes first because ending it still writes to the descriptor. The map entry stays,
// and the caller must erase it.
void closeState(SocketState& state)
{
    VqTlsClose(state.tls);
    state.tls = nullptr;
    ::close(state.fd);
}

// One state for the whole process, with no lock and a single last error shared by all callers.
struct Library
{
    int32_t startCount = 0;
    int32_t lastError = 0;
    std::map<SOCKET, SocketState> sockets;
    // Handles go 0x100, 0x104, 0x108 and so on. The counter is not set back when a socket closes
    // or the library is cleaned up, which keeps an old handle from naming a new socket.
    SOCKET nextHandle = 0x100;
    BlockingHook hook = nullptr;
    bool blocking = false;  // a blocking call is waiting
    bool cancelled = false; // WSACancelBlockingCall asked to end it
    // gethostbyname's answer lives here until the next call, as on Windows.
    std::string hostName;
    std::vector<std::string> hostAddresses;
    std::vector<char*> hostAddressList;
    char* noAliases[1] = {nullptr};
    hostent host{};
};

// Built on first use, so it does not depend on the order in which static objects are initialised.
Library& lib()
{
    static Library library;
    return library;
}

// Records the error and hands back SOCKET_ERROR, so a call can fail in one statement. Functions
// that answer a handle or a pointer call it only for the record. Success does not clear an earlier
// error.
int32_t fail(int32_t error)
{
    lib().lastError = error;
    return kSocketError;
}

// Codes without a case of their own become WSAEINVAL.
int32_t errorFromErrno(int e)
{
    switch (e) {
    case EINTR:
        return kWsaEintr;
    case EBADF:
        return kWsaEbadf;
    case EFAULT:
        return kWsaEfault;
    case EINVAL:
        return kWsaEinval;
    case EMFILE:
    case ENFILE:
        return kWsaEmfile;
    case EAGAIN:
        return kWsaEwouldblock;
    case EINPROGRESS:
        return kWsaEwouldblock; // a non-blocking connect on Windows reports would-block
    case EALREADY:
        return kWsaEalready;
    case ENOTSOCK:
        return kWsaEnotsock;
    case EMSGSIZE:
        return kWsaEmsgsize;
    case EPROTONOSUPPORT:
        return kWsaEprotonosupport;
    case EOPNOTSUPP:
        return kWsaEopnotsupp;
    case EAFNOSUPPORT:
        return kWsaEafnosupport;
    case EADDRINUSE:
        return kWsaEaddrinuse;
    case EADDRNOTAVAIL:
        return kWsaEaddrnotavail;
    case ENETDOWN:
        return kWsaEnetdown;
    case ENETUNREACH:
        return kWsaEnetunreach;
    case ECONNABORTED:
        return kWsaEconnaborted;
    case ECONNRESET:
    case EPIPE:
        return kWsaEconnreset;
    case ENOBUFS:
    case ENOMEM:
        return kWsaEnobufs;
    case EISCONN:
        return kWsaEisconn;
    case ENOTCONN:
        return kWsaEnotconn;
    case ETIMEDOUT:
        return kWsaEtimedout;
    case ECONNREFUSED:
        return kWsaEconnrefused;
    case EHOSTUNREACH:
        return kWsaEhostunreach;
    default:
        return kWsaEinval;
    }
}

// Must come straight after the failed system call, before anything else can change errno.
int32_t failErrno()
{
    return fail(errorFromErrno(errno));
}

bool started()
{
    return lib().startCount > 0;
}

// The pointer stays good while other sockets are opened or closed, since a std::map does not move
// its entries; it ends when its own entry is erased.
SocketState* findSocket(SOCKET s)
{
    auto it = lib().sockets.find(s);
    return it == lib().sockets.end() ? nullptr : &it->second;
}

// The state of a live socket of the started library, or the error to report.
int32_t lookUp(SOCKET s, SocketState** state)
{
    // The error is only returned here, and callers pass it to fail to record it. The state pointer
    // is left as it was in this case.
    if (!started())
        return kWsaNotinitialised;
    *state = findSocket(s);
    return *state ? 0 : kWsaEnotsock;
}

enum class Wait { Ready, TimedOut, Cancelled, Failed };

// Waits until one of the descriptors is ready or the time-out (milliseconds, -1 for none)
// passes. With a blocking hook installed the wait is cut into short slices, the hook being
// called between them as Windows does while a call blocks.
Wait waitFor(std::vector<pollfd>& fds, int timeoutMs)
{
    Library& l = lib();
    if (l.blocking)
        return Wait::Failed; // Windows Sockets 1.1 runs one blocking call at a time
    // With a time-out of -1 this moment is already past, but it is read only where timeoutMs is 0
    // or more.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Stays set while the hook runs, so a call from the hook that would have to wait is turned
    // away, as are WSACleanup and a change of hook.
    l.blocking = true;
    l.cancelled = false;
    Wait result = Wait::Failed;
    bool hookBusy = false;
    for (;;) {
        // Tested before each poll, so a cancel from the hook ends the wait even if a descriptor
        // has become ready meanwhile.
        if (l.cancelled) {
            result = Wait::Cancelled;
            break;
        }
        int slice = timeoutMs;
        if (timeoutMs >= 0) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            slice = left.count() > 0 ? static_cast<int>(left.count()) : 0;
        }
        // With a hook and 25 ms to wait, the slices are 10, 10 and at most 5 ms. A hook that
        // answers TRUE has more work, so the next poll does not sleep and the hook soon runs
        // again.
        if (l.hook && (slice < 0 || slice > 10))
            slice = hookBusy ? 0 : 10;
        int n = ::poll(fds.data(), fds.size(), slice);
        if (n > 0) {
            result = Wait::Ready;
            break;
        }
        // The result is still Failed here. An interrupted poll goes on to the deadline test and
        // then polls again.
        if (n < 0 && errno != EINTR)
            break;
        if (timeoutMs >= 0 && std::chrono::steady_clock::now() >= deadline) {
            result = Wait::TimedOut;
            break;
        }
        if (l.hook)
            hookBusy = l.hook() != FALSE;
    }
    l.blocking = false;
    l.cancelled = false;
    return result;
}

// Waits for one socket in blocking mode (at most timeoutMs, -1 for no bound); answers 0 or
// the error to report.
int32_t waitSocket(const SocketState& state, short events, int timeoutMs = -1)
{
    // poll also reports errors and hang-ups that were not asked for, so a ready socket may be a
    // broken one; the system call made after the wait brings that to light.
    std::vector<pollfd> fds{pollfd{state.fd, events, 0}};
    switch (waitFor(fds, timeoutMs)) {
    case Wait::Ready:
        return 0;
    case Wait::Cancelled:
        return kWsaEintr;
    case Wait::TimedOut:
        return kWsaEtimedout;
    case Wait::Failed:
        break;
    }
    // Reached when another blocking call is already waiting and also when poll itself fails.
    return kWsaEinprogress;
}

int32_t wsStartup(WORD version, WSADATA* data)
{
    // The low byte is the major version and the high byte the minor one. Errors are returned
    // directly, without touching the last error.
    if (LOBYTE(version) < 1)
        return kWsaVernotsupported;
    if (!data)
        return kWsaEfault;
    std::memset(data, 0, sizeof *data);
    // A request for 2.2 (0x0202) is answered with 1.1, while one for 1.0 (0x0001) keeps 1.0.
    data->wVersion =
        (LOBYTE(version) > 1 || (LOBYTE(version) == 1 && HIBYTE(version) >= 1)) ? kHighestVersion : version;
    data->wHighVersion = kHighestVersion;
    std::strcpy(data->szDescription, "Vastoria sockets over BSD sockets");
    std::strcpy(data->szSystemStatus, "Running");
    data->iMaxSockets = 1024;
    data->iMaxUdpDg = 65467;
    lib().startCount++;
    return 0;
}

int32_t wsCleanup()
{
    Library& l = lib();
    if (!started())
        return fail(kWsaNotinitialised);
    if (l.blocking)
        return fail(kWsaEinprogress);
    // Each successful WSAStartup needs its own WSACleanup: after two starts the first cleanup only
    // lowers the count, and the second closes the sockets still open and drops the hook.
    if (--l.startCount == 0) {
        for (auto& [handle, state] : l.sockets)
            closeState(state);
        l.sockets.clear();
        l.hook = nullptr;
    }
    return 0;
}

SOCKET wsSocket(int32_t family, int32_t type, int32_t protocol)
{
    if (!started()) {
        fail(kWsaNotinitialised);
        return kInvalidSocket;
    }
    if (family != kAfInet) {
        fail(kWsaEafnosupport);
        return kInvalidSocket;
    }
    int fd = ::socket(AF_INET,
                      (type == kSockDgram    ? SOCK_DGRAM
                       : type == kSockStream ? SOCK_STREAM
                                             : -1) |
                          SOCK_CLOEXEC | SOCK_NONBLOCK,
                      protocol);
    if (fd < 0) {
        failErrno();
        return kInvalidSocket;
    }
    Library& l = lib();
    SOCKET handle = l.nextHandle;
    l.nextHandle += 4;
    // A new socket starts in blocking mode for its user although its descriptor was made
    // non-blocking.
    l.sockets[handle] = SocketState{fd, false};
    return handle;
}

int32_t wsClosesocket(SOCKET s)
{
    if (!started())
        return fail(kWsaNotinitialised);
    auto it = lib().sockets.find(s);
    if (it == lib().sockets.end())
        return fail(kWsaEnotsock);
    closeState(it->second);
    lib().sockets.erase(it);
    return 0;
}

int32_t wsConnect(SOCKET s, const sockaddr* address, int32_t length)
{
    SocketState* state = nullptr;
    if (int32_t error = lookUp(s, &state))
        return fail(error);
    if (!address || length < static_cast<int32_t>(sizeof(sockaddr_in)))
        return fail(kWsaEfault);
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    if (in->sin_family != kAfInet)
        return fail(kWsaEafnosupport);
    ::sockaddr_in target{};
    // Port and address are copied unswapped, as both records hold them in network byte order.
    target.sin_family = AF_INET;
    target.sin_port = in->sin_port;
    target.sin_addr.s_addr = in->sin_addr.s_addr;
    if (::connect(state->fd, reinterpret_cast<::sockaddr*>(&target), sizeof target) == 0)
        return 0;
    // A non-blocking socket leaves here with WSAEWOULDBLOCK while the connection is still being
    // made. Other errors are reported at once in either mode.
    if (errno != EINPROGRESS || state->nonBlocking)
        return failErrno();
    if (int32_t error = waitSocket(*state, POLLOUT))
        return fail(error);
    // Becoming writable only says that the attempt has ended; SO_ERROR tells whether it succeeded.
    int soError = 0;
    socklen_t soLength = sizeof soError;
    ::getsockopt(state->fd, SOL_SOCKET, SO_ERROR, &soError, &soLength);
    if (soError != 0)
        return fail(errorFromErrno(soError));
    return 0;
}

// A TLS step that wants the descriptor ready: 0 after the wait, or the error to report.
int32_t tlsWait(const SocketState& state, int64_t code)
{
    // Codes other than the two wait codes mean the session cannot go on.
    if (code != kVqTlsWantRead && code != kVqTlsWantWrite)
        return kWsaEconnaborted;
    if (state.nonBlocking)
        return kWsaEwouldblock;
    // The direction comes from the TLS step, not from the caller's operation: a send may have to
    // wait for input, and a receive for room to write.
    return waitSocket(state, code == kVqTlsWantRead ? POLLIN : POLLOUT);
}

// Flags are refused because peeking and out-of-band data have no counterpart in the session calls.
int32_t tlsSend(SocketState& state, const char* buffer, int32_t length, int32_t flags)
{
    if (flags != 0)
        return fail(kWsaEopnotsupp);
    int32_t sent = 0;
    while (sent < length) {
        // After a wait, sent is unchanged and the same bytes are offered again, as GnuTLS requires
        // when it resumes an interrupted record. A non-blocking caller told WSAEWOULDBLOCK has to
        // repeat its call with the same data.
        const int64_t n = VqTlsSend(state.tls, buffer + sent, static_cast<size_t>(length - sent));
        if (n >= 0) {
            sent += static_cast<int32_t>(n);
            if (state.nonBlocking)
                break;
            continue;
        }
        // Bytes already taken count before the error: if 2000 of 5000 went out, the answer is 2000
        // and the error is not recorded.
        if (int32_t error = tlsWait(state, n))
            return sent > 0 ? sent : fail(error);
    }
    return sent;
}

int32_t tlsRecv(SocketState& state, char* buffer, int32_t length, int32_t flags)
{
    if (flags != 0)
        return fail(kWsaEopnotsupp);
    for (;;) {
        // Returns with whatever one read gives and does not try to fill the buffer. A 0 here is
        // the peer's closing alert.
        const int64_t n = VqTlsRecv(state.tls, buffer, static_cast<size_t>(length));
        if (n >= 0)
            return static_cast<int32_t>(n);
        // An end all the same, as on a socket in clear; the caller may ask how it came.
        if (n == kVqTlsCutShort) {
            // Stays set for the life of the socket, for tlsEndedWithoutAlert to read.
            state.endedWithoutAlert = true;
            return 0;
        }
        if (int32_t error = tlsWait(state, n))
            return fail(error);
    }
}

int32_t wsSend(SOCKET s, const char* buffer, int32_t length, int32_t flags)
{
    SocketState* state = nullptr;
    if (int32_t error = lookUp(s, &state))
        return fail(error);
    if (length < 0 || (!buffer && length > 0))
        return fail(kWsaEfault);
    if (state->tls)
        return tlsSend(*state, buffer, length, flags);
    // MSG_NOSIGNAL turns a send to a closed connection into EPIPE, reported as WSAECONNRESET,
    // where SIGPIPE would by default end the process.
    const int sysFlags = MSG_NOSIGNAL | ((flags & kMsgOob) ? MSG_OOB : 0);
    int32_t sent = 0;
    // A blocking send returns when everything has been handed over.
    while (sent < length) {
        ssize_t n = ::send(state->fd, buffer + sent, static_cast<size_t>(length - sent), sysFlags);
        if (n >= 0) {
            sent += static_cast<int32_t>(n);
            if (state->nonBlocking)
                break;
            continue;
        }
        if (errno == EINTR)
            continue;
        // Only a full send buffer on a blocking socket leads to the wait below. Otherwise a part
        // already sent is reported as its count, and an error only when nothing went out.
        if (errno != EAGAIN || state->nonBlocking)
            return sent > 0 ? sent : failErrno();
        if (int32_t error = waitSocket(*state, POLLOUT))
            return sent > 0 ? sent : fail(error);
    }
    return sent;
}

int32_t wsRecv(SOCKET s, char* buffer, int32_t length, int32_t flags)
{
    SocketState* state = nullptr;
    if (int32_t error = lookUp(s, &state))
        return fail(error);
    if (length < 0 || (!buffer && length > 0))
        return fail(kWsaEfault);
    if (state->tls)
        return tlsRecv(*state, buffer, length, flags);
    const int sysFlags = ((flags & kMsgPeek) ? MSG_PEEK : 0) | ((flags & kMsgOob) ? MSG_OOB : 0);
    for (;;) {
        // The read is tried first, and only an empty blocking socket waits. One successful read is
        // enough, even if it is shorter than the buffer.
        ssize_t n = ::recv(state->fd, buffer, static_cast<size_t>(length), sysFlags);
        if (n >= 0)
            return static_cast<int32_t>(n);
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN || state->nonBlocking)
            return failErrno();
        if (int32_t error = waitSocket(*state, POLLIN))
            return fail(error);
    }
}

int32_t wsIoctlsocket(SOCKET s, int32_t command, u_long* argument)
{
    SocketState* state = nullptr;
    if (int32_t error = lookUp(s, &state))
        return fail(error);
    if (!argument)
        return fail(kWsaEfault);
    if (command == kFionbio) {
        // Only the flag changes; later calls read it to choose between waiting and failing.
        state->nonBlocking = *argument != 0;
        return 0;
    }
    if (command == kFionread) {
        int available = 0;
        if (::ioctl(state->fd, FIONREAD, &available) < 0)
            return failErrno();
        // Under TLS what counts is what can be read in clear at once.
        *argument =
            static_cast<u_long>(state->tls ? VqTlsPending(state->tls) : static_cast<size_t>(available));
        return 0;
    }
    return fail(kWsaEinval);
}

// The first argument is ignored because each set carries its own count. A socket in two sets is
// polled twice and, if ready in both, counts twice in the answer.
int32_t wsSelect(int32_t, fd_set* readSet, fd_set* writeSet, fd_set* errorSet, const timeval* timeout)
{
    if (!started())
        return fail(kWsaNotinitialised);
    struct Entry
    {
        fd_set* set;
        short events;
    };
    const Entry entries[] = {{readSet, POLLIN}, {writeSet, POLLOUT}, {errorSet, POLLPRI}};
    // fds and owners run in parallel: entry i of one belongs to entry i of the other. decrypted
    // holds indexes into fds, which stay right while the vector grows.
    std::vector<pollfd> fds;
    std::vector<std::pair<fd_set*, SOCKET>> owners;
    std::vector<size_t> decrypted;
    for (const Entry& e : entries) {
        if (!e.set)
            continue;
        // Tested before the loop so that a wrong count cannot lead it past the end of fd_array.
        if (e.set->fd_count > static_cast<u_int>(kFdSetSize))
            return fail(kWsaEinval);
        for (u_int i = 0; i < e.set->fd_count; ++i) {
            SocketState* state = findSocket(e.set->fd_array[i]);
            if (!state)
                return fail(kWsaEnotsock);
            fds.push_back(pollfd{state->fd, e.events, 0});
            owners.emplace_back(e.set, e.set->fd_array[i]);
            // Bytes TLS already decrypted make the socket readable whatever poll says.
            if (e.events == POLLIN && state->tls && VqTlsPending(state->tls) > 0)
                decrypted.push_back(fds.size() - 1);
        }
    }
    if (fds.empty())
        return fail(kWsaEinval); // Windows refuses a select with no socket at all
    // No timeout record means waiting without limit. Otherwise 2 s and 500000 us give 2500 ms, and
    // a rest below one millisecond is dropped.
    int timeoutMs = -1;
    if (timeout) {
        if (timeout->tv_sec < 0 || timeout->tv_usec < 0)
            return fail(kWsaEinval);
        timeoutMs = static_cast<int>(timeout->tv_sec * 1000 + timeout->tv_usec / 1000);
    }
    // One socket is ready already, so there is no waiting, but the poll still runs to find the
    // others that are ready.
    if (!decrypted.empty())
        timeoutMs = 0;
    // A zero time-out goes round waitFor: no hook is called, and such a select also works from
    // inside a hook while another call waits.
    if (timeoutMs != 0) {
        switch (waitFor(fds, timeoutMs)) {
        case Wait::Ready:
        case Wait::TimedOut:
            break;
        case Wait::Cancelled:
            return fail(kWsaEintr);
        case Wait::Failed:
            return failErrno();
        }
    } else if (::poll(fds.data(), fds.size(), 0) < 0) {
        return failErrno();
    }
    for (size_t i : decrypted)
        fds[i].revents |= POLLIN;
    // Each set keeps only its ready sockets.
    for (const Entry& e : entries)
        if (e.set)
            e.set->fd_count = 0;
    int32_t ready = 0;
    for (size_t i = 0; i < fds.size(); ++i) {
        // Hang-ups and errors count as readable and writable, so that the caller goes on to recv
        // or send and gets the outcome there.
        short wanted = fds[i].events == POLLIN    ? short(POLLIN | POLLHUP | POLLERR)
                       : fds[i].events == POLLOUT ? short(POLLOUT | POLLERR | POLLHUP)
                                                  : short(POLLPRI);
        if (fds[i].revents & wanted) {
            // The sets were emptied above and are refilled from the front, so the handles come
            // from the copies in owners.
            fd_set* set = owners[i].first;
            set->fd_array[set->fd_count++] = owners[i].second;
            ++ready;
        }
    }
    return ready;
}

// A host name as the resolver accepts it: labels of letters, digits and hyphens, the last
// one not all digits. Anything else is refused without asking a name server.
bool isHostName(const char* name)
{
    const size_t length = std::strlen(name);
    if (length == 0 || length > 253)
        return false;
    size_t labelStart = 0;
    // Runs on to the terminating zero so that the last label is tested like the others. A name
    // ending in a dot has an empty last label and is refused.
    for (size_t i = 0; i <= length; ++i) {
        const char c = name[i];
        if (c != '.' && c != 0) {
            const bool ok =
                (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
            if (!ok)
                return false;
            continue;
        }
        const size_t labelLength = i - labelStart;
        if (labelLength == 0 || labelLength > 63)
            return false;
        if (c == 0 && std::strspn(name + labelStart, "0123456789") == labelLength)
            return false; // a last label of digits is a malformed address, not a name
        labelStart = i + 1;
    }
    return true;
}

hostent* wsGethostbyname(const char* name)
{
    Library& l = lib();
    if (!started()) {
        fail(kWsaNotinitialised);
        return nullptr;
    }
    if (!name) {
        fail(kWsaEfault);
        return nullptr;
    }
    ::in_addr numeric{};
    const bool isNumeric = ::inet_pton(AF_INET, name, &numeric) == 1;
    if (!isNumeric && !isHostName(name)) {
        fail(kWsaHostNotFound);
        return nullptr;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Naming one socket type keeps the resolver from listing an address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_CANONNAME | (isNumeric ? AI_NUMERICHOST : 0);
    addrinfo* found = nullptr;
    int r = ::getaddrinfo(name, nullptr, &hints, &found);
    if (r != 0) {
        fail(r == EAI_AGAIN ? kWsaTryAgain : r == EAI_NONAME ? kWsaHostNotFound : kWsaNoRecovery);
        return nullptr;
    }
    // The stored answer is first touched here, so a failed lookup leaves the previous one whole.
    l.hostName = found->ai_canonname ? found->ai_canonname : name;
    l.hostAddresses.clear();
    for (addrinfo* a = found; a; a = a->ai_next) {
        const auto* in = reinterpret_cast<const ::sockaddr_in*>(a->ai_addr);
        // The four address bytes in network order; the explicit length keeps zero bytes, as in
        // 10.0.0.1.
        std::string bytes(reinterpret_cast<const char*>(&in->sin_addr.s_addr), 4);
        bool seen = false;
        for (const std::string& known : l.hostAddresses)
            seen = seen || known == bytes;
        if (!seen)
            l.hostAddresses.push_back(bytes);
    }
    ::freeaddrinfo(found);
    // Pointers are taken only once hostAddresses is complete, because a growing vector may move
    // its strings and their bytes. The list ends with a null pointer.
    l.hostAddressList.clear();
    for (std::string& bytes : l.hostAddresses)
        l.hostAddressList.push_back(bytes.data());
    l.hostAddressList.push_back(nullptr);
    l.host.h_name = l.hostName.data();
    l.host.h_aliases = l.noAliases;
    l.host.h_addrtype = kAfInet;
    l.host.h_length = 4;
    l.host.h_addr_list = l.hostAddressList.data();
    return &l.host;
}

int32_t wsGethostname(char* name, int32_t length)
{
    if (!started())
        return fail(kWsaNotinitialised);
    if (!name || length <= 0)
        return fail(kWsaEfault);
    // Zero-filled, with the last byte held back from gethostname, so the name is terminated even
    // at full length.
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0)
        return failErrno();
    // The terminating zero needs room too: a name of 8 characters needs a length of at least 9. A
    // shorter buffer is left untouched.
    if (std::strlen(host) >= static_cast<size_t>(length))
        return fail(kWsaEfault);
    std::strcpy(name, host);
    return 0;
}

u_long wsInetAddr(const char* text)
{
    if (!text)
        return kInaddrNone;
    return static_cast<u_long>(::inet_addr(text));
}

u_short wsHtons(u_short value)
{
    return htons(value);
}

u_short wsNtohs(u_short value)
{
    return ntohs(value);
}

// A null hook ends the calls during waits. Null comes back on failure but also when no hook was
// set before.
FARPROC wsSetBlockingHook(FARPROC hook)
{
    Library& l = lib();
    if (!started()) {
        fail(kWsaNotinitialised);
        return nullptr;
    }
    if (l.blocking) {
        fail(kWsaEinprogress);
        return nullptr;
    }
    FARPROC previous = vqProcCast<FARPROC>(l.hook);
    l.hook = vqProcCast<BlockingHook>(hook);
    return previous;
}

int32_t wsCancelBlockingCall()
{
    Library& l = lib();
    if (!started())
        return fail(kWsaNotinitialised);
    if (!l.blocking)
        return fail(kWsaEinval);
    // Only a request: waitFor sees it at the start of its next round, and the waiting call then
    // fails with WSAEINTR.
    l.cancelled = true;
    return 0;
}

int32_t wsGetLastError()
{
    return lib().lastError;
}

template <typename F> FARPROC proc(F f)
{
    return vqProcCast<FARPROC>(f);
}

// Has to stand before kRegistered, since objects of one source file are initialised in the order
// they are written.
const VqBuiltinExport kExports[] = {
    {"WSAStartup", proc(&wsStartup)},
    {"WSACleanup", proc(&wsCleanup)},
    {"gethostbyname", proc(&wsGethostbyname)},
    {"gethostname", proc(&wsGethostname)},
    {"inet_addr", proc(&wsInetAddr)},
    {"htons", proc(&wsHtons)},
    {"ntohs", proc(&wsNtohs)},
    {"closesocket", proc(&wsClosesocket)},
    {"recv", proc(&wsRecv)},
    {"ioctlsocket", proc(&wsIoctlsocket)},
    {"send", proc(&wsSend)},
    {"connect", proc(&wsConnect)},
    {"select", proc(&wsSelect)},
    {"socket", proc(&wsSocket)},
    {"WSASetBlockingHook", proc(&wsSetBlockingHook)},
    {"WSACancelBlockingCall", proc(&wsCancelBlockingCall)},
    {"WSAGetLastError", proc(&wsGetLastError)},
};

// The registration runs as a side effect of this initialiser. The comma makes the value true
// whatever the call returns.
const bool kRegistered =
    (VqRegisterBuiltinModule("WSOCK32.DLL", kExports, sizeof kExports / sizeof kExports[0]), true);

} // namespace

bool isRegistered()
{
    return kRegistered;
}

int32_t startTls(SOCKET s, const char* host)
{
    SocketState* state = nullptr;
    if (int32_t error = lookUp(s, &state))
        return fail(error);
    if (!host || !*host)
        return fail(kWsaEfault);
    if (state->tls)
        return fail(kWsaEisconn);
    // The session is kept apart from the socket's state until the handshake is complete, so a
    // failure leaves the socket without TLS and startTls may be called on it again.
    VqTlsSocket* tls = VqTlsOpen(state->fd, host);
    if (!tls)
        return fail(kWsaEopnotsupp);
    // A peer that takes the connection and never speaks TLS would hold the caller for ever:
    // the handshake has the time a request has for its answer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(netTimeout());
    for (;;) {
        const int32_t step = VqTlsHandshake(tls);
        if (step == 0)
            break;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        // The handshake waits whatever the socket's mode: the session is usable only whole.
        const int32_t error = step == kVqTlsRefused                               ? kWsaTlsRefused
                              : step != kVqTlsWantRead && step != kVqTlsWantWrite ? kWsaEconnaborted
                              : left <= 0                                         ? kWsaEtimedout
                                          : waitSocket(*state, step == kVqTlsWantRead ? POLLIN : POLLOUT,
                                                       static_cast<int>(left));
        if (error) {
            VqTlsClose(tls);
            return fail(error);
        }
    }
    // From here on wsSend and wsRecv take the TLS path, and closeState becomes responsible for
    // ending the session.
    state->tls = tls;
    return 0;
}

// Has to be asked before closesocket, which erases the state. An unknown handle, a socket without
// TLS or a library not started answers false, and the last error is not changed.
bool tlsEndedWithoutAlert(SOCKET s)
{
    const SocketState* state = started() ? findSocket(s) : nullptr;
    return state && state->tls && state->endedWithoutAlert;
}

} // namespace vqws
