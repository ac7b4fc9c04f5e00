// TCP servers on 127.0.0.1 for socket tests. Each accepts one connection at a time on a
// thread of its own until the test ends: an echo server, and (support/http_server.h) a
// scripted HTTP server.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

namespace vqtest {

// A listening socket on 127.0.0.1 at a free port; throws when none can be had.
int listenOnLoopback(uint16_t* port);

// Sends the whole buffer unless the peer goes away; the answer is whether all went.
bool sendAll(int socket, const char* data, size_t size);

class LoopbackServer
{
public:
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    uint16_t port() const { return fPort; } // host byte order

    // A port on 127.0.0.1 where nothing listens (taken and released at once).
    static uint16_t closedPort();

protected:
    LoopbackServer();
    virtual ~LoopbackServer();

    // The derived server starts serving once it is whole, and stops before it is taken
    // apart: the serving thread calls serve().
    void start();
    void stop();
    bool stopping() const { return fStopping; }

    // One accepted connection; it is closed afterwards.
    virtual void serve(int client) = 0;

private:
    void acceptLoop();

    int fListener = -1;
    uint16_t fPort = 0;
    std::atomic<bool> fStopping{false};
    std::thread fThread;
};

class LoopbackEchoServer : public LoopbackServer
{
public:
    LoopbackEchoServer() { start(); }
    ~LoopbackEchoServer() override { stop(); }

private:
    void serve(int client) override;
};

} // namespace vqtest
