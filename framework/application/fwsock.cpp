#include "framework/application/fwsock.h"

#include "framework/application/fprocname.h"
#include "platform/kernel/module.h"
#include "platform/user/user.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

HMODULE gWinsockLibrary = nullptr;
FARPROC gBlockingHook = nullptr;

namespace {

constexpr int32_t kNotInitialised = 10093;

enum Entry {
    kStartup,
    kCleanup,
    kGethostbyname,
    kGethostname,
    kInetAddr,
    kHtons,
    kClosesocket,
    kRecv,
    kIoctlsocket,
    kSend,
    kConnect,
    kSelect,
    kSocket,
    kNtohs,
    kSetBlockingHook,
    kCancelBlockingCall,
    kGetLastError,
    kEntryCount
};

// Looked up in this order, by exactly these names.
const char* const kEntryNames[kEntryCount] = {
    "WSAStartup",
    "WSACleanup",
    "gethostbyname",
    "gethostname",
    "inet_addr",
    "htons",
    "closesocket",
    "recv",
    "ioctlsocket",
    "send",
    "connect",
    "select",
    "socket",
    "ntohs",
    "WSASetBlockingHook",
    "WSACancelBlockingCall",
    "WSAGetLastError",
};

FARPROC gEntries[kEntryCount] = {};

template <typename Proc> Proc entry(Entry e)
{
    return vqws::vqProcCast<Proc>(gEntries[e]);
}

bool hasHook()
{
    return gBlockingHook != nullptr && gBlockingHook != reinterpret_cast<FARPROC>(intptr_t{-1});
}

void warn(const char* text)
{
    MessageBoxA(nullptr, text, "", MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

int32_t startWinsock(WORD version, LPWSADATA data)
{
    if (gWinsockLibrary)
        return 0;
    vqws::isRegistered(); // keeps the built-in library in the program
    gWinsockLibrary = LoadLibraryA("WSOCK32.DLL");
    if (!gWinsockLibrary) {
        warn("Impossible de charger winsock.dll");
        return kNotInitialised;
    }
    for (int i = 0; i < kEntryCount; ++i)
        gEntries[i] = getProcByName(gWinsockLibrary, kEntryNames[i], 0);
    auto startup = entry<vqws::WSAStartupProc>(kStartup);
    if (!startup) {
        warn("winsock.dll non-valide");
        return kNotInitialised;
    }
    int32_t result = startup(version, data);
    if (result == 0 && hasHook())
        setBlockingHook(gBlockingHook);
    return result;
}

int32_t stopWinsock()
{
    auto cleanup = entry<vqws::WSACleanupProc>(kCleanup);
    if (!gWinsockLibrary || !cleanup)
        return kNotInitialised;
    int32_t result = cleanup();
    FreeLibrary(gWinsockLibrary);
    gWinsockLibrary = nullptr;
    for (FARPROC& e : gEntries)
        e = nullptr;
    return result;
}

HOSTENT* winsockGethostbyname(const char* name)
{
    auto f = entry<vqws::GethostbynameProc>(kGethostbyname);
    return f ? f(name) : nullptr;
}

vqws::u_long winsockInetAddr(const char* text)
{
    auto f = entry<vqws::InetAddrProc>(kInetAddr);
    return f ? f(text) : 0;
}

vqws::u_short winsockHtons(vqws::u_short value)
{
    auto f = entry<vqws::HtonsProc>(kHtons);
    return f ? f(value) : 0;
}

int32_t winsockClosesocket(SOCKET s)
{
    auto f = entry<vqws::ClosesocketProc>(kClosesocket);
    return f ? f(s) : 0;
}

int32_t winsockRecv(SOCKET s, char* buffer, int32_t length, int32_t flags)
{
    auto f = entry<vqws::RecvProc>(kRecv);
    return f ? f(s, buffer, length, flags) : 0;
}

int32_t winsockIoctlsocket(SOCKET s, int32_t command, vqws::u_long* argument)
{
    auto f = entry<vqws::IoctlsocketProc>(kIoctlsocket);
    return f ? f(s, command, argument) : 0;
}

int32_t winsockSend(SOCKET s, const char* buffer, int32_t length, int32_t flags)
{
    auto f = entry<vqws::SendProc>(kSend);
    return f ? f(s, buffer, length, flags) : 0;
}

int32_t winsockConnect(SOCKET s, const SOCKADDR* address, int32_t length)
{
    auto f = entry<vqws::ConnectProc>(kConnect);
    return f ? f(s, address, length) : 0;
}

int32_t winsockSelect(int32_t count, vqws::fd_set* readSet, vqws::fd_set* writeSet, vqws::fd_set* errorSet,
                      const TIMEVAL* timeout)
{
    auto f = entry<vqws::SelectProc>(kSelect);
    return f ? f(count, readSet, writeSet, errorSet, timeout) : 0;
}

SOCKET winsockSocket(int32_t family, int32_t type, int32_t protocol)
{
    auto f = entry<vqws::SocketProc>(kSocket);
    return f ? f(family, type, protocol) : 0;
}

FARPROC setBlockingHook(FARPROC hook)
{
    auto f = entry<vqws::WSASetBlockingHookProc>(kSetBlockingHook);
    return f ? f(hook) : nullptr;
}

int32_t winsockCancelBlockingCall()
{
    auto f = entry<vqws::WSACancelBlockingCallProc>(kCancelBlockingCall);
    return f ? f() : 0;
}

int32_t winsockGetLastError()
{
    auto f = entry<vqws::WSAGetLastErrorProc>(kGetLastError);
    return f ? f() : 0;
}

int32_t resolveSocketAddress(SOCKADDR_IN* address, const char* text)
{
    char host[256];
    if (!address || !text || std::strlen(text) >= sizeof host)
        return -1;
    std::strcpy(host, text);
    if (char* colon = std::strchr(host, ':')) {
        *colon = 0;
        if (colon[1] >= '0' && colon[1] <= '9') {
            errno = 0;
            long port = std::strtol(colon + 1, nullptr, 10);
            if (port > 65535 || errno == ERANGE)
                return -1; // not a port: refused rather than cut to 16 bits
            address->sin_port = winsockHtons(static_cast<vqws::u_short>(port));
        }
    }
    if (host[0] >= '0' && host[0] <= '9') {
        vqws::u_long numeric = winsockInetAddr(host);
        // A name that only starts with a digit is looked up like any other name.
        if (numeric != vqws::kInaddrNone || std::strcmp(host, "255.255.255.255") == 0) {
            address->sin_addr.s_addr = numeric;
            return 0;
        }
    }
    HOSTENT* found = winsockGethostbyname(host);
    if (!found || !found->h_addr_list || !found->h_addr_list[0])
        return -1;
    size_t length = found->h_length > 0 ? static_cast<size_t>(found->h_length) : 0;
    if (length > sizeof address->sin_addr)
        length = sizeof address->sin_addr;
    std::memcpy(&address->sin_addr, found->h_addr_list[0], length);
    return 0;
}
