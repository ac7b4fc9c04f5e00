// A TCP echo server on 127.0.0.1 for socket tests: it accepts one connection at a time and
// sends back whatever it receives, until the test ends.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

namespace vqtest {

// A listening socket on 127.0.0.1 at a free port; throws when none can be had.
int listenOnLoopback(uint16_t* port);

class LoopbackEchoServer
{
public:
    LoopbackEchoServer();
    ~LoopbackEchoServer();
    LoopbackEchoServer(const LoopbackEchoServer&) = delete;
    LoopbackEchoServer& operator=(const LoopbackEchoServer&) = delete;

    uint16_t port() const { return fPort; } // host byte order

    // A port on 127.0.0.1 where nothing listens (taken and released at once).
    static uint16_t closedPort();

private:
    void serve();

    int fListener = -1;
    uint16_t fPort = 0;
    std::atomic<bool> fStopping{false};
    std::thread fThread;
};

} // namespace vqtest
