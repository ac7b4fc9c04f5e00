// Windows Sockets 1.1 as the built-in "WSOCK32.DLL" offers it: the records, constants and
// entry-point types its users need. The entry points are reached only through
// LoadLibraryA("WSOCK32.DLL") and GetProcAddress.
//
// The record types live in namespace vqws; users get them under their usual names. The
// layer's own implementation, which also sees the system's socket headers, defines
// VQ_WINSOCK_IMPLEMENTATION and uses the vqws names.
#pragma once

#include "platform/win32/windef.h"

namespace vqws {

using SOCKET = UINT_PTR;
using u_short = uint16_t;
using u_int = uint32_t;
using u_long = uint32_t; // 32 bits, as on Windows

constexpr SOCKET kInvalidSocket = ~SOCKET{0};
constexpr int32_t kSocketError = -1;
constexpr int32_t kFdSetSize = 64;
constexpr uint32_t kInaddrNone = 0xFFFFFFFFu;

// ioctlsocket commands, with their documented values.
constexpr int32_t kFionbio = static_cast<int32_t>(0x8004667Eu);
constexpr int32_t kFionread = 0x4004667F;

constexpr int32_t kAfInet = 2;
constexpr int32_t kSockStream = 1;
constexpr int32_t kSockDgram = 2;
constexpr int32_t kIpprotoTcp = 6;
constexpr int32_t kMsgOob = 1;
constexpr int32_t kMsgPeek = 2;

struct WSADATA
{
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[257];
    char szSystemStatus[129];
    uint16_t iMaxSockets;
    uint16_t iMaxUdpDg;
    char* lpVendorInfo;
};

struct in_addr
{
    uint32_t s_addr; // network byte order
};

struct sockaddr
{
    uint16_t sa_family;
    char sa_data[14];
};

struct sockaddr_in
{
    int16_t sin_family;
    uint16_t sin_port; // network byte order
    in_addr sin_addr;
    char sin_zero[8];
};
static_assert(sizeof(sockaddr_in) == 16, "the IPv4 socket address record is 16 bytes");

struct hostent
{
    char* h_name;
    char** h_aliases;
    int16_t h_addrtype;
    int16_t h_length;
    char** h_addr_list;
};

struct fd_set
{
    u_int fd_count;
    SOCKET fd_array[kFdSetSize];
};

struct timeval
{
    int32_t tv_sec;
    int32_t tv_usec;
};

// Error codes of WSAGetLastError and of WSAStartup.
enum : int32_t {
    kWsaEintr = 10004,
    kWsaEbadf = 10009,
    kWsaEfault = 10014,
    kWsaEinval = 10022,
    kWsaEmfile = 10024,
    kWsaEwouldblock = 10035,
    kWsaEinprogress = 10036,
    kWsaEalready = 10037,
    kWsaEnotsock = 10038,
    kWsaEmsgsize = 10040,
    kWsaEprotonosupport = 10043,
    kWsaEopnotsupp = 10045,
    kWsaEafnosupport = 10047,
    kWsaEaddrinuse = 10048,
    kWsaEaddrnotavail = 10049,
    kWsaEnetdown = 10050,
    kWsaEnetunreach = 10051,
    kWsaEconnaborted = 10053,
    kWsaEconnreset = 10054,
    kWsaEnobufs = 10055,
    kWsaEisconn = 10056,
    kWsaEnotconn = 10057,
    kWsaEtimedout = 10060,
    kWsaEconnrefused = 10061,
    kWsaEhostunreach = 10065,
    kWsaSysnotready = 10091,
    kWsaVernotsupported = 10092,
    kWsaNotinitialised = 10093,
    kWsaHostNotFound = 11001,
    kWsaTryAgain = 11002,
    kWsaNoRecovery = 11003,
    kWsaNoData = 11004,
    // startTls: the peer's certificate does not chain to a trusted authority or does not
    // name the host.
    kWsaTlsRefused = 11100,
};

using BlockingHook = BOOL (*)();

// The entry points, by the names GetProcAddress finds them under.
using WSAStartupProc = int32_t (*)(WORD version, WSADATA* data);
using WSACleanupProc = int32_t (*)();
using GethostbynameProc = hostent* (*)(const char* name);
using GethostnameProc = int32_t (*)(char* name, int32_t length);
using InetAddrProc = u_long (*)(const char* text);
using HtonsProc = u_short (*)(u_short value);
using NtohsProc = u_short (*)(u_short value);
using ClosesocketProc = int32_t (*)(SOCKET s);
using RecvProc = int32_t (*)(SOCKET s, char* buffer, int32_t length, int32_t flags);
using IoctlsocketProc = int32_t (*)(SOCKET s, int32_t command, u_long* argument);
using SendProc = int32_t (*)(SOCKET s, const char* buffer, int32_t length, int32_t flags);
using ConnectProc = int32_t (*)(SOCKET s, const sockaddr* address, int32_t length);
using SelectProc = int32_t (*)(int32_t count, fd_set* readSet, fd_set* writeSet, fd_set* errorSet,
                               const timeval* timeout);
using SocketProc = SOCKET (*)(int32_t family, int32_t type, int32_t protocol);
using WSASetBlockingHookProc = FARPROC (*)(FARPROC hook);
using WSACancelBlockingCallProc = int32_t (*)();
using WSAGetLastErrorProc = int32_t (*)();

// Function pointers of any type travel as FARPROC; the cast goes through void (*)(),
// which stands for every function type.
template <typename To, typename From> inline To vqProcCast(From f)
{
    return reinterpret_cast<To>(reinterpret_cast<void (*)()>(f));
}

// fd_set, timeval, u_long and the FD_ macros already mean the system's own here, so the
// records are used as vqws:: names or under Windows' upper-case names below.
inline void fdZero(fd_set* set)
{
    set->fd_count = 0;
}

inline void fdSet(SOCKET s, fd_set* set)
{
    for (u_int i = 0; i < set->fd_count; ++i)
        if (set->fd_array[i] == s)
            return;
    if (set->fd_count < static_cast<u_int>(kFdSetSize))
        set->fd_array[set->fd_count++] = s;
}

inline bool fdIsSet(SOCKET s, const fd_set* set)
{
    for (u_int i = 0; i < set->fd_count; ++i)
        if (set->fd_array[i] == s)
            return true;
    return false;
}

// The library registers itself with the module table at start-up. Its users name this
// function so that the static link keeps the library in the program; it answers whether
// the registration took place.
bool isRegistered();

// Begins TLS on a connected stream socket, the peer's certificate checked for the host (a
// name or a numeric address, without port); from then on send and recv carry the session's
// clear text. 0, or SOCKET_ERROR with the error (kWsaTlsRefused for a certificate that
// fails the check) for WSAGetLastError; the socket stays open either way.
int32_t startTls(SOCKET s, const char* host);
// Whether the TLS session of the socket ended without the peer's closing alert (recv then
// answered 0 all the same): what came may have been cut short, as by a peer killed midway.
bool tlsEndedWithoutAlert(SOCKET s);

} // namespace vqws

#ifndef VQ_WINSOCK_IMPLEMENTATION
using SOCKET = vqws::SOCKET;
using WSADATA = vqws::WSADATA;
using LPWSADATA = vqws::WSADATA*;
using SOCKADDR = vqws::sockaddr;
using SOCKADDR_IN = vqws::sockaddr_in;
using HOSTENT = vqws::hostent;
using TIMEVAL = vqws::timeval;

#define INVALID_SOCKET (vqws::kInvalidSocket)
#define SOCKET_ERROR (vqws::kSocketError)
#endif
