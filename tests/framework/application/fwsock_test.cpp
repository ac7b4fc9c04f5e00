// The socket library loader over the built-in "WSOCK32.DLL".
#include "framework/application/fwsock.h"

#include "platform/kernel/module.h"
#include "support/loopback.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Each test leaves the library stopped and the hook slot empty.
class SocketLoader : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (gWinsockLibrary)
            stopWinsock();
        gBlockingHook = nullptr;
    }
};

uint32_t loopbackAddress()
{
    const uint8_t bytes[4] = {127, 0, 0, 1};
    uint32_t a;
    std::memcpy(&a, bytes, 4);
    return a;
}

TEST_F(SocketLoader, StartsOnceAndStopsOnce)
{
    EXPECT_EQ(stopWinsock(), 10093) << "nothing to stop";
    WSADATA data{};
    ASSERT_EQ(startWinsock(0x0101, &data), 0);
    EXPECT_EQ(data.wVersion, 0x0101);
    ASSERT_NE(gWinsockLibrary, nullptr);

    WSADATA untouched;
    std::memset(&untouched, 0xAB, sizeof untouched);
    WSADATA copy = untouched;
    EXPECT_EQ(startWinsock(0x0101, &untouched), 0);
    EXPECT_EQ(std::memcmp(&untouched, &copy, sizeof copy), 0) << "a second start touches nothing";

    EXPECT_EQ(stopWinsock(), 0);
    EXPECT_EQ(gWinsockLibrary, nullptr);
    // One stop undid everything: the library was started once, so it is not running now.
    HMODULE direct = LoadLibraryA("WSOCK32.DLL");
    auto socketProc = vqws::vqProcCast<vqws::SocketProc>(GetProcAddress(direct, "socket"));
    auto lastError = vqws::vqProcCast<vqws::WSAGetLastErrorProc>(GetProcAddress(direct, "WSAGetLastError"));
    ASSERT_NE(socketProc, nullptr);
    EXPECT_EQ(socketProc(2, 1, 0), INVALID_SOCKET);
    EXPECT_EQ(lastError(), 10093);
    FreeLibrary(direct);
    EXPECT_EQ(stopWinsock(), 10093);
}

TEST_F(SocketLoader, PassThroughsAnswerZeroWhenNotLoaded)
{
    char buffer[4];
    vqws::u_long argument = 1;
    EXPECT_EQ(winsockSocket(2, 1, 0), 0u);
    EXPECT_EQ(winsockConnect(5, nullptr, 0), 0);
    EXPECT_EQ(winsockSend(5, "x", 1, 0), 0);
    EXPECT_EQ(winsockRecv(5, buffer, 4, 0), 0);
    EXPECT_EQ(winsockIoctlsocket(5, vqws::kFionbio, &argument), 0);
    EXPECT_EQ(winsockSelect(0, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(winsockClosesocket(5), 0);
    EXPECT_EQ(winsockGethostbyname("localhost"), nullptr);
    EXPECT_EQ(winsockInetAddr("127.0.0.1"), 0u);
    EXPECT_EQ(winsockHtons(80), 0);
    EXPECT_EQ(setBlockingHook(nullptr), nullptr);
    EXPECT_EQ(winsockCancelBlockingCall(), 0);
    EXPECT_EQ(winsockGetLastError(), 0);

    // Started again after a stop, they reach the library.
    WSADATA data{};
    ASSERT_EQ(startWinsock(0x0101, &data), 0);
    EXPECT_EQ(winsockHtons(0x0102), 0x0201);
    EXPECT_EQ(winsockInetAddr("127.0.0.1"), loopbackAddress());
}

TEST_F(SocketLoader, TalksToALoopbackServer)
{
    vqtest::LoopbackEchoServer server;
    WSADATA data{};
    ASSERT_EQ(startWinsock(0x0101, &data), 0);
    SOCKADDR_IN address{};
    address.sin_family = vqws::kAfInet;
    ASSERT_EQ(resolveSocketAddress(&address, ("localhost:" + std::to_string(server.port())).c_str()), 0);
    SOCKET s = winsockSocket(vqws::kAfInet, vqws::kSockStream, vqws::kIpprotoTcp);
    ASSERT_NE(s, INVALID_SOCKET);
    ASSERT_EQ(winsockConnect(s, reinterpret_cast<SOCKADDR*>(&address), sizeof address), 0)
        << winsockGetLastError();
    ASSERT_EQ(winsockSend(s, "GET / HTTP/1.0\r\n\r\n", 18, 0), 18);
    vqws::fd_set readable{};
    vqws::fdSet(s, &readable);
    TIMEVAL wait{30, 0};
    ASSERT_EQ(winsockSelect(0, &readable, nullptr, nullptr, &wait), 1);
    std::string reply;
    char buffer[8];
    while (reply.size() < 18) {
        int32_t n = winsockRecv(s, buffer, sizeof buffer, 0);
        ASSERT_GT(n, 0);
        reply.append(buffer, static_cast<size_t>(n));
    }
    EXPECT_EQ(reply, "GET / HTTP/1.0\r\n\r\n");
    EXPECT_EQ(winsockClosesocket(s), 0);
}

int gHookCalls = 0;

BOOL cancelFromHook()
{
    ++gHookCalls;
    winsockCancelBlockingCall();
    return FALSE;
}

TEST_F(SocketLoader, InstallsTheBlockingHookAfterAStart)
{
    vqtest::LoopbackEchoServer server;
    gHookCalls = 0;
    gBlockingHook = vqws::vqProcCast<FARPROC>(&cancelFromHook);
    WSADATA data{};
    ASSERT_EQ(startWinsock(0x0101, &data), 0);
    SOCKADDR_IN address{};
    address.sin_family = vqws::kAfInet;
    address.sin_port = winsockHtons(server.port());
    address.sin_addr.s_addr = loopbackAddress();
    SOCKET s = winsockSocket(vqws::kAfInet, vqws::kSockStream, 0);
    ASSERT_EQ(winsockConnect(s, reinterpret_cast<SOCKADDR*>(&address), sizeof address), 0);
    char buffer[4];
    EXPECT_EQ(winsockRecv(s, buffer, sizeof buffer, 0), SOCKET_ERROR) << "cancelled from the hook";
    EXPECT_EQ(winsockGetLastError(), vqws::kWsaEintr);
    EXPECT_EQ(gHookCalls, 1);
    winsockClosesocket(s);
}

TEST_F(SocketLoader, HookValueMinusOneInstallsNothing)
{
    vqtest::LoopbackEchoServer server;
    gHookCalls = 0;
    gBlockingHook = reinterpret_cast<FARPROC>(intptr_t{-1});
    WSADATA data{};
    ASSERT_EQ(startWinsock(0x0101, &data), 0);
    // Were a hook installed, the library would hand it back here.
    EXPECT_EQ(setBlockingHook(nullptr), nullptr);
}

struct AddressCase
{
    const char* text;
    int32_t result;
    uint16_t port;    // host order; 0x1234 when left as it was
    uint32_t address; // 0 when left as it was
};

TEST_F(SocketLoader, ResolvesHostAndPortText)
{
    WSADATA data{};
    ASSERT_EQ(startWinsock(0x0101, &data), 0);
    const std::string tooLong(300, 'a');
    const AddressCase cases[] = {
        {"localhost:8080", 0, 8080, loopbackAddress()},
        {"localhost:", 0, 0x1234, loopbackAddress()},
        {"localhost:http", 0, 0x1234, loopbackAddress()},
        {"127.0.0.1:80", 0, 80, loopbackAddress()},
        {"10.1.2.3", 0, 0x1234, 0x0302010A},
        {"255.255.255.255", 0, 0x1234, 0xFFFFFFFF},
        {"no such host:81", -1, 81, 0},
        {"999.1.1.1", -1, 0x1234, 0},       // not an address, and no name either
        {"localhost:70000", -1, 0x1234, 0}, // a port does not fit 16 bits
        {"localhost:99999999999999999999", -1, 0x1234, 0},
        {tooLong.c_str(), -1, 0x1234, 0},
    };
    for (const AddressCase& c : cases) {
        SOCKADDR_IN a{};
        a.sin_port = winsockHtons(0x1234);
        EXPECT_EQ(resolveSocketAddress(&a, c.text), c.result) << c.text;
        EXPECT_EQ(a.sin_port, winsockHtons(c.port)) << c.text;
        EXPECT_EQ(a.sin_addr.s_addr, c.address) << c.text;
    }
}

} // namespace
