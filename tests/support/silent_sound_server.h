// A sound server that takes every connection and never says a word, as a hung one does: on
// 127.0.0.1, for PULSE_SERVER "tcp:127.0.0.1:PORT".
#pragma once

#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "support/loopback.h"

namespace vqtest {

class SilentSoundServer : public LoopbackServer
{
public:
    SilentSoundServer() { start(); }
    ~SilentSoundServer() override { stop(); }
    int32_t connections() const { return fConnections; }
    std::string address() const { return "tcp:127.0.0.1:" + std::to_string(port()); }

private:
    void serve(int client) override
    {
        ++fConnections;
        char buffer[4096];
        while (!stopping()) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 100) > 0 && ::recv(client, buffer, sizeof buffer, 0) <= 0)
                return;
        }
    }
    std::atomic<int32_t> fConnections{0};
};

} // namespace vqtest
