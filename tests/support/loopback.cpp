/*
 * Gives tests a TCP listener on the loopback interface and a thread that serves its connections
 * one after another. The constructor already listens, so a client can connect before start() runs
 * the thread. acceptLoop() then hands each accepted socket to the derived serve() and closes it,
 * polling in 100 ms steps to notice the stop flag.
 */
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
    // The port is still 0 at the bind, so the kernel picks a free one, which getsockname() reads
    // back.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot listen on the loopback interface");
    }
    *port = ntohs(a.sin_port);
    return fd;
}

bool sendAll(int socket, const char* data, size_t size)
{
    for (size_t sent = 0; sent < size;) {
        // Without MSG_NOSIGNAL a peer that has gone could end the test program by SIGPIPE.
        ssize_t w = ::send(socket, data + sent, size - sent, MSG_NOSIGNAL);
        if (w <= 0)
            return false;
        sent += static_cast<size_t>(w);
    }
    return true;
}

LoopbackServer::LoopbackServer()
{
    fListener = listenOnLoopback(&fPort);
}

LoopbackServer::~LoopbackServer()
{
    stop();
    ::close(fListener);
}

void LoopbackServer::start()
{
    fThread = std::thread([this] { acceptLoop(); });
}

void LoopbackServer::stop()
{
    // The base destructor calls this again after a derived one has joined the thread.
    if (!fThread.joinable())
        return;
    // Set before the shutdown wakes the poll, so that the loop's next check ends it.
    fStopping = true;
    ::shutdown(fListener, SHUT_RDWR);
    fThread.join();
}

uint16_t LoopbackServer::closedPort()
{
    uint16_t port = 0;
    ::close(listenOnLoopback(&port));
    return port;
}

void LoopbackServer::acceptLoop()
{
    while (!fStopping) {
        pollfd p{fListener, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        int client = ::accept4(fListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        serve(client);
        ::close(client);
    }
}

void LoopbackEchoServer::serve(int client)
{
    char buffer[4096];
    for (;;) {
        // Waiting in recv() instead would let a silent client hold up the join in stop().
        pollfd c{client, POLLIN, 0};
        if (::poll(&c, 1, 100) <= 0) {
            if (stopping())
                return;
            continue;
        }
        ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0 || !sendAll(client, buffer, static_cast<size_t>(n)))
            return;
    }
}

} // namespace vqtest
