#include "support/loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace vqtest {

int listenOnLoopback(uint16_t* port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw std::runtime_error("socket failed");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot listen on the loopback interface");
    }
    *port = ntohs(a.sin_port);
    return fd;
}

LoopbackEchoServer::LoopbackEchoServer()
{
    fListener = listenOnLoopback(&fPort);
    fThread = std::thread([this] { serve(); });
}

LoopbackEchoServer::~LoopbackEchoServer()
{
    fStopping = true;
    ::shutdown(fListener, SHUT_RDWR);
    fThread.join();
    ::close(fListener);
}

uint16_t LoopbackEchoServer::closedPort()
{
    uint16_t port = 0;
    ::close(listenOnLoopback(&port));
    return port;
}

void LoopbackEchoServer::serve()
{
    while (!fStopping) {
        pollfd p{fListener, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        int client = ::accept4(fListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        char buffer[4096];
        for (;;) {
            pollfd c{client, POLLIN, 0};
            if (::poll(&c, 1, 100) <= 0) {
                if (fStopping)
                    break;
                continue;
            }
            ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            for (ssize_t sent = 0; sent < n;) {
                ssize_t w = ::send(client, buffer + sent, static_cast<size_t>(n - sent), MSG_NOSIGNAL);
                if (w <= 0)
                    break;
                sent += w;
            }
        }
        ::close(client);
    }
}

} // namespace vqtest
