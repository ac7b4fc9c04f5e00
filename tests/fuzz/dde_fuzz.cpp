// DDE conversations: the bytes are what a client sends to the program's service after
// connecting; the service cuts them into frames and answers each while the message loop
// runs, until it drops the client. A peer never ends the program, nor a hang; and the
// service answers the same bytes the same whether they come at once or in small pieces,
// each read by the service before the next is sent (a frame cut across reads).
#include "fuzz_support.h"

#include "platform/display/display.h"
#include "platform/testing/testing.h"
#include "platform/user/dde.h"
#include "platform/user/dde_wire.h"
#include "platform/user/user.h"

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace {

DWORD gInstance = 0;
std::string gService;

// Names longer than the buffer are cut, as the application's server cuts them.
std::string stringHandleText(HSZ hsz)
{
    char text[256] = {};
    if (hsz)
        DdeQueryStringA(gInstance, hsz, text, sizeof text, CP_WINANSI);
    return text;
}

// Answers as the application's server does: a topic it refuses, an item it has, pokes.
HDDEDATA callback(UINT type, UINT format, HCONV, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR, ULONG_PTR)
{
    std::string topic = stringHandleText(hsz1);
    std::string item = type == XTYP_CONNECT ? "" : stringHandleText(hsz2);
    if (data) {
        std::string bytes(DdeGetData(data, nullptr, 0, 0), '\0');
        DdeGetData(data, reinterpret_cast<LPBYTE>(bytes.data()), static_cast<DWORD>(bytes.size()), 0);
    }
    switch (type) {
    case XTYP_CONNECT:
        return topic == "REFUSE" ? nullptr : reinterpret_cast<HDDEDATA>(uintptr_t{1});
    case XTYP_REQUEST:
        if (item == "hello")
            return DdeCreateDataHandle(gInstance, reinterpret_cast<LPBYTE>(const_cast<char*>("Bonjour")), 7,
                                       0, hsz2, format, 0);
        return nullptr;
    case XTYP_POKE:
        return reinterpret_cast<HDDEDATA>(static_cast<uintptr_t>(item == "ok" ? DDE_FACK : 0));
    default:
        return nullptr;
    }
}

void startService()
{
    if (gInstance)
        return;
    if (DdeInitializeA(&gInstance, callback, CBF_SKIP_ALLNOTIFICATIONS | CBF_FAIL_ADVISES | CBF_FAIL_EXECUTES,
                       0) != DMLERR_NO_ERROR)
        __builtin_trap();
    gService = "Vastoria F" + std::to_string(::getpid());
    HSZ name = DdeCreateStringHandleA(gInstance, gService.c_str(), CP_WINANSI);
    if (!name || !DdeNameService(gInstance, name, nullptr, DNS_REGISTER))
        __builtin_trap();
}

// The client's end: what the service answers is kept until it closes.
struct Client
{
    int fd;
    bool closed = false;
    std::string answers;
};

void onAnswer(void* context)
{
    auto* client = static_cast<Client*>(context);
    char buffer[4096];
    ssize_t n = ::recv(client->fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0)
        client->answers.append(buffer, static_cast<size_t>(n));
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
        client->closed = true;
        PostMessageA(nullptr, WM_NULL, 0, 0);
    }
}

// The loop turned until the service has read what the client sent, the socket holding none
// of it unread: a peek finding no message polls the sources once, with no wait. A timer's
// wait, ten milliseconds at the least, made a run two hundred times slower.
void letServiceRead(const Client& client)
{
    for (int turn = 0; turn < 100 && !client.closed; ++turn) {
        int unread = 0;
        if (::ioctl(client.fd, SIOCOUTQ, &unread) != 0 || unread == 0)
            return;
        vqtest::runUntilIdle();
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    }
}

// One conversation: the bytes sent in pieces of `piece` bytes (all at once for 0), the
// loop run after each; the answers the service gave until it dropped the client.
std::string converse(const uint8_t* data, size_t size, size_t piece)
{
    Client client{vqdde::connectToService(gService), false, {}};
    if (client.fd < 0)
        __builtin_trap();
    int source = VqAddInputSource(client.fd, onAnswer, &client);
    for (size_t at = 0; at < size && !client.closed;) {
        const size_t n = piece && piece < size - at ? piece : size - at;
        // The service may drop a broken stream before it has it all.
        if (::send(client.fd, data + at, n, MSG_NOSIGNAL) != static_cast<ssize_t>(n))
            break;
        at += n;
        if (piece)
            letServiceRead(client);
    }
    // The client has said everything: the service must answer and then drop it.
    ::shutdown(client.fd, SHUT_WR);
    while (!client.closed) {
        WaitMessage();
        vqtest::runUntilIdle();
    }
    VqRemoveInputSource(source);
    ::close(client.fd);
    return client.answers;
}

} // namespace

VQ_FUZZ_HARNESS(dde)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    startService();
    if (size > 16384)
        return 0;
    const std::string whole = converse(data, size, 0);
    // At most about 16 pieces, each waited for.
    if (converse(data, size, std::max<size_t>(1 + size % 7, size / 16)) != whole)
        __builtin_trap(); // the same bytes in pieces answered otherwise
    return 0;
}
