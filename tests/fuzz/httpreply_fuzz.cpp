// HTTP replies: a server on 127.0.0.1, started once, answers each search request with the
// input bytes and closes; the client's exchange reads them as its reply.
#include "fuzz_support.h"

#include "online/jqhttp.h"

#include <arpa/inet.h>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

std::mutex gLock;
std::string gReply;

void serve(int listener)
{
    for (;;) {
        int peer = ::accept(listener, nullptr, nullptr);
        if (peer < 0)
            continue;
        // The request is read to its blank line so that closing does not reset it.
        std::string request;
        char buffer[1024];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            ssize_t n = ::recv(peer, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            request.append(buffer, static_cast<size_t>(n));
        }
        std::string reply;
        {
            std::lock_guard<std::mutex> hold(gLock);
            reply = gReply;
        }
        size_t sent = 0;
        while (sent < reply.size()) {
            ssize_t n = ::send(peer, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += static_cast<size_t>(n);
        }
        ::shutdown(peer, SHUT_WR);
        ::close(peer);
    }
}

// The server's address, once.
const std::string& serverUrl()
{
    static const std::string url = [] {
        int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 16) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            abort();
        std::thread(serve, listener).detach();
        return "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    }();
    return url;
}

int32_t collect(const char* bytes, int32_t length, void* context)
{
    auto* body = static_cast<std::string*>(context);
    if (body->size() < 1 << 20)
        body->append(bytes, static_cast<size_t>(length));
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    static const bool started = httpStartupEx(nullptr) == 0;
    if (!started)
        abort();
    {
        std::lock_guard<std::mutex> hold(gLock);
        gReply.assign(reinterpret_cast<const char*>(data), size);
    }
    vqfuzz::guarded([&] {
        HttpSession s{};
        s.fServerUrl = serverUrl().c_str();
        s.fBasePath = "cgi/base";
        if (httpInitSession(&s) != 0)
            return;
        std::string body;
        if (httpOpenSession(&s) == 0 && httpBuildSearchRequest(&s, "q", 1) == 0)
            httpExchange(s.fHttpConnection, collect, &body);
        httpResetSession(&s);
    });
    return 0;
}
