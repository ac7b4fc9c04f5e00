// The built-in "WSOCK32.DLL": a loopback echo server started here answers through it.
#define VQ_WINSOCK_IMPLEMENTATION
#include "platform/net/winsock.h"

#include "platform/kernel/module.h"
#include "support/loopback.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstring>
#include <string>

namespace {

using vqws::kAfInet;
using vqws::kFionbio;
using vqws::kFionread;
using vqws::kInaddrNone;
using vqws::kInvalidSocket;
using vqws::kIpprotoTcp;
using vqws::kSocketError;
using vqws::kSockStream;
using vqws::kWsaEconnrefused;
using vqws::kWsaEintr;
using vqws::kWsaEinval;
using vqws::kWsaEnotsock;
using vqws::kWsaEwouldblock;
using vqws::kWsaHostNotFound;
using vqws::kWsaNotinitialised;
using vqws::kWsaVernotsupported;
using vqws::SOCKET;
using vqws::vqProcCast;
using WsFdSet = vqws::fd_set;
using WsTimeval = vqws::timeval;
using WsSockaddrIn = vqws::sockaddr_in;
using WsHostent = vqws::hostent;

// The library as its users see it: every entry point found by name.
struct Wsock
{
    // Members initialise in declaration order, so this call comes before LoadLibraryA, and module
    // is set before the pointers below look themselves up through it. Keep these two first.
    bool registered = vqws::isRegistered();
    HMODULE module = LoadLibraryA("WSOCK32.DLL");
    // A name the library lacks is recorded as a failure but does not stop construction: the member
    // is then null, and the failure message tells which entry point it was.
    template <typename T> T get(const char* name)
    {
        FARPROC p = GetProcAddress(module, name);
        EXPECT_NE(p, nullptr) << name;
        return vqProcCast<T>(p);
    }
    vqws::WSAStartupProc startup = get<vqws::WSAStartupProc>("WSAStartup");
    vqws::WSACleanupProc cleanup = get<vqws::WSACleanupProc>("WSACleanup");
    vqws::GethostbynameProc gethostbyname = get<vqws::GethostbynameProc>("gethostbyname");
    vqws::GethostnameProc gethostname = get<vqws::GethostnameProc>("gethostname");
    vqws::InetAddrProc inetAddr = get<vqws::InetAddrProc>("inet_addr");
    vqws::HtonsProc wsHtons = get<vqws::HtonsProc>("htons");
    vqws::NtohsProc wsNtohs = get<vqws::NtohsProc>("ntohs");
    vqws::ClosesocketProc closesocket = get<vqws::ClosesocketProc>("closesocket");
    vqws::RecvProc recv = get<vqws::RecvProc>("recv");
    vqws::IoctlsocketProc ioctlsocket = get<vqws::IoctlsocketProc>("ioctlsocket");
    vqws::SendProc send = get<vqws::SendProc>("send");
    vqws::ConnectProc connect = get<vqws::ConnectProc>("connect");
    vqws::SelectProc select = get<vqws::SelectProc>("select");
    vqws::SocketProc socket = get<vqws::SocketProc>("socket");
    vqws::WSASetBlockingHookProc setBlockingHook = get<vqws::WSASetBlockingHookProc>("WSASetBlockingHook");
    vqws::WSACancelBlockingCallProc cancelBlockingCall =
        get<vqws::WSACancelBlockingCallProc>("WSACancelBlockingCall");
    vqws::WSAGetLastErrorProc lastError = get<vqws::WSAGetLastErrorProc>("WSAGetLastError");

    // Gives a blocking stream socket connected to a port of this machine; the caller closes it.
    // The checks are EXPECT because gtest's ASSERT macros return without a value, which a function
    // returning SOCKET cannot do. After a failed connect the handle is therefore still returned.
    SOCKET connectTo(uint16_t port)
    {
        SOCKET s = socket(kAfInet, kSockStream, kIpprotoTcp);
        EXPECT_NE(s, kInvalidSocket);
        WsSockaddrIn a{};
        a.sin_family = kAfInet;
        // The port must be in network byte order: 8080 is 0x1F90 and goes out as the bytes 1F 90.
        // inet_addr already gives its result in that order, so the address is not swapped again.
        a.sin_port = wsHtons(port);
        a.sin_addr.s_addr = inetAddr("127.0.0.1");
        EXPECT_EQ(connect(s, reinterpret_cast<vqws::sockaddr*>(&a), sizeof a), 0) << lastError();
        return s;
    }
};

// Gives each test its own Wsock and one startup, which TearDown pairs with one cleanup. That last
// cleanup must succeed, so a test that adds a startup or a cleanup has to balance it itself. When
// an ASSERT in SetUp fails, gtest skips the test body but still runs TearDown.
class Wsock32Started : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(ws.module, nullptr);
        vqws::WSADATA data{};
        // The low byte is the major version and the high byte the minor one, so 0x0101 asks for
        // 1.1.
        ASSERT_EQ(ws.startup(0x0101, &data), 0);
        EXPECT_EQ(data.wVersion, 0x0101);
        EXPECT_EQ(data.wHighVersion, 0x0101);
    }
    void TearDown() override { EXPECT_EQ(ws.cleanup(), 0); }
    Wsock ws;
};

// Stands outside the fixture because its first calls need a library nobody has started. The
// successful startups are counted: two of them, then a cleanup that leaves one, then a cleanup
// that leaves none. The refused startup adds nothing to the count.
TEST(Wsock32, RefusesCallsBeforeStartup)
{
    Wsock ws;
    ASSERT_NE(ws.module, nullptr);
    EXPECT_EQ(ws.socket(kAfInet, kSockStream, 0), kInvalidSocket);
    EXPECT_EQ(ws.lastError(), kWsaNotinitialised);
    EXPECT_EQ(ws.cleanup(), kSocketError);
    vqws::WSADATA data{};
    // Startup returns its error code directly, unlike the other calls, which return a failure
    // value and leave the code to WSAGetLastError.
    EXPECT_EQ(ws.startup(0x0000, &data), kWsaVernotsupported);
    // Started twice, cleaned up twice: the second cleanup ends it.
    EXPECT_EQ(ws.startup(0x0101, &data), 0);
    // Asking for 2.2 is no error: the library answers with 1.1, and the caller decides whether
    // that will do.
    EXPECT_EQ(ws.startup(0x0202, &data), 0);
    EXPECT_EQ(data.wVersion, 0x0101) << "the highest version it runs";
    EXPECT_EQ(ws.cleanup(), 0);
    // One startup is still outstanding, so sockets can still be made.
    SOCKET s = ws.socket(kAfInet, kSockStream, 0);
    EXPECT_NE(s, kInvalidSocket);
    EXPECT_EQ(ws.cleanup(), 0);
    // The socket is left open across the last cleanup on purpose. The error is "not initialised",
    // not "not a socket": the startup state decides before the handle does.
    EXPECT_EQ(ws.closesocket(s), kSocketError);
    EXPECT_EQ(ws.lastError(), kWsaNotinitialised);
}

TEST_F(Wsock32Started, EchoesThroughTheLoopbackServer)
{
    vqtest::LoopbackEchoServer server;
    SOCKET s = ws.connectTo(server.port());
    const std::string message = "Bonjour\xE9 \x00 octets"; // bytes pass unchanged
    ASSERT_EQ(ws.send(s, message.data(), static_cast<int32_t>(message.size()), 0),
              static_cast<int32_t>(message.size()));

    // Winsock ignores select's first argument, as its sets are counted lists of handles, hence the
    // 0. The ten seconds only bound a failing run.
    WsFdSet readable{};
    vqws::fdSet(s, &readable);
    WsTimeval wait{10, 0};
    ASSERT_EQ(ws.select(0, &readable, nullptr, nullptr, &wait), 1);
    EXPECT_TRUE(vqws::fdIsSet(s, &readable));

    std::string received;
    char buffer[64];
    // TCP keeps no message boundaries, so the echo may come in several pieces. The ASSERT ends the
    // test on 0 (connection closed) or an error, which would otherwise keep the loop from
    // finishing.
    while (received.size() < message.size()) {
        int32_t n = ws.recv(s, buffer, sizeof buffer, 0);
        ASSERT_GT(n, 0) << ws.lastError();
        received.append(buffer, static_cast<size_t>(n));
    }
    EXPECT_EQ(received, message);
    EXPECT_EQ(ws.closesocket(s), 0);
    EXPECT_EQ(ws.closesocket(s), kSocketError) << "a closed handle is stale";
    EXPECT_EQ(ws.lastError(), kWsaEnotsock);
}

TEST_F(Wsock32Started, NonBlockingModeAndPendingBytes)
{
    vqtest::LoopbackEchoServer server;
    SOCKET s = ws.connectTo(server.port());
    vqws::u_long on = 1;
    ASSERT_EQ(ws.ioctlsocket(s, kFionbio, &on), 0);
    char buffer[16];
    // The server has been sent nothing to echo, so a blocking socket would wait here.
    EXPECT_EQ(ws.recv(s, buffer, sizeof buffer, 0), kSocketError);
    EXPECT_EQ(ws.lastError(), kWsaEwouldblock);

    WsFdSet readable{};
    vqws::fdSet(s, &readable);
    WsTimeval none{0, 0};
    // A zero timeout only polls. Select also rewrites the set to the ready handles, here none, so
    // the socket must be added again before the next select.
    EXPECT_EQ(ws.select(0, &readable, nullptr, nullptr, &none), 0);
    EXPECT_EQ(readable.fd_count, 0u);

    ASSERT_EQ(ws.send(s, "abc", 3, 0), 3);
    vqws::fdSet(s, &readable);
    WsTimeval wait{10, 0};
    ASSERT_EQ(ws.select(0, &readable, nullptr, nullptr, &wait), 1);
    vqws::u_long pending = 0;
    ASSERT_EQ(ws.ioctlsocket(s, kFionread, &pending), 0);
    // Three bytes were sent, but select promises only that something is readable: the count may be
    // 1, 2 or 3.
    EXPECT_GE(pending, 1u);
    EXPECT_LE(pending, 3u);
    EXPECT_EQ(ws.ioctlsocket(s, 0x1234, &pending), kSocketError);
    EXPECT_EQ(ws.lastError(), kWsaEinval);
    ws.closesocket(s);
}

// The hook takes no arguments, so it reaches the test through these globals. They are set before
// the hook is installed, and gActive points into the fixture, so it is valid only during that
// test.
int gHookCalls = 0;
Wsock* gActive = nullptr;

// Runs inside the waiting call, the one place where cancelling has something to cancel. FALSE
// tells Winsock the hook has no more work for now.
BOOL cancellingHook()
{
    ++gHookCalls;
    gActive->cancelBlockingCall();
    return FALSE;
}

TEST_F(Wsock32Started, BlockingHookRunsWhileACallWaitsAndCanCancelIt)
{
    vqtest::LoopbackEchoServer server;
    SOCKET s = ws.connectTo(server.port());
    EXPECT_EQ(ws.cancelBlockingCall(), kSocketError) << "nothing is blocking";
    EXPECT_EQ(ws.lastError(), kWsaEinval);

    gHookCalls = 0;
    gActive = &ws;
    // Installing a hook returns the previous one: null here, and this same hook when it is removed
    // below.
    EXPECT_EQ(ws.setBlockingHook(vqProcCast<FARPROC>(&cancellingHook)), nullptr);
    char buffer[16];
    // Nothing was sent, so nothing comes back: the receive waits until the hook cancels it.
    EXPECT_EQ(ws.recv(s, buffer, sizeof buffer, 0), kSocketError);
    EXPECT_EQ(ws.lastError(), kWsaEintr);
    // The cancel takes effect after the first run, so the hook is not called a second time.
    EXPECT_EQ(gHookCalls, 1);
    // The connection still works afterwards. The hook goes first: on a loaded machine the
    // echo may come late, and a waiting select would run the hook and be cancelled too.
    EXPECT_EQ(ws.setBlockingHook(nullptr), vqProcCast<FARPROC>(&cancellingHook));
    ASSERT_EQ(ws.send(s, "x", 1, 0), 1);
    WsFdSet readable{};
    vqws::fdSet(s, &readable);
    WsTimeval wait{10, 0};
    EXPECT_EQ(ws.select(0, &readable, nullptr, nullptr, &wait), 1);
    EXPECT_EQ(ws.recv(s, buffer, sizeof buffer, 0), 1);
    ws.closesocket(s);
}

TEST_F(Wsock32Started, ConnectToAClosedPortIsRefused)
{
    SOCKET s = ws.socket(kAfInet, kSockStream, 0);
    WsSockaddrIn a{};
    a.sin_family = kAfInet;
    a.sin_port = ws.wsHtons(vqtest::LoopbackEchoServer::closedPort());
    a.sin_addr.s_addr = ws.inetAddr("127.0.0.1");
    // With no listener on a loopback port the refusal comes at once, so the error is "refused" and
    // not a timeout.
    EXPECT_EQ(ws.connect(s, reinterpret_cast<vqws::sockaddr*>(&a), sizeof a), kSocketError);
    EXPECT_EQ(ws.lastError(), kWsaEconnrefused);
    ws.closesocket(s);
}

TEST_F(Wsock32Started, NamesAndAddresses)
{
    WsHostent* local = ws.gethostbyname("localhost");
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->h_addrtype, kAfInet);
    EXPECT_EQ(local->h_length, 4);
    ASSERT_NE(local->h_addr_list[0], nullptr);
    uint32_t first;
    // The address list holds raw bytes in network order behind char pointers, so they are copied
    // out rather than read through a cast, and compared with a swapped constant.
    std::memcpy(&first, local->h_addr_list[0], 4);
    EXPECT_EQ(first, htonl(INADDR_LOOPBACK));
    // Malformed names are refused without asking a name server.
    for (const char* bad : {"no such host", "999.1.1.1", "", "a..b", "under_score"}) {
        EXPECT_EQ(ws.gethostbyname(bad), nullptr) << bad;
        EXPECT_EQ(ws.lastError(), kWsaHostNotFound) << bad;
    }
    EXPECT_EQ(ws.inetAddr("192.168.1.20"), htonl(0xC0A80114));
    EXPECT_EQ(ws.inetAddr("bad"), kInaddrNone);
    EXPECT_EQ(ws.wsHtons(0x1234), htons(0x1234));
    EXPECT_EQ(ws.wsNtohs(ws.wsHtons(8080)), 8080);
    char name[256];
    EXPECT_EQ(ws.gethostname(name, sizeof name), 0);
    EXPECT_GT(std::strlen(name), 0u);
    // One byte has no room for a name of at least one character and its ending NUL, so the call
    // must fail rather than cut the name.
    EXPECT_EQ(ws.gethostname(name, 1), kSocketError);
}

} // namespace
