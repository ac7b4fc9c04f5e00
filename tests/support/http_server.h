// An HTTP server on 127.0.0.1 for the client's tests: each connection reads one request
// (up to its blank line), records it, sends the next scripted reply as it stands and
// closes. When the script runs out the last reply is sent again.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vqtest {

class LoopbackHttpServer
{
public:
    explicit LoopbackHttpServer(std::vector<std::string> replies);
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    uint16_t port() const { return fPort; }
    std::string url() const; // "http://127.0.0.1:port"
    std::vector<std::string> requests() const;

    // A reply with a status line, the given header lines and the body.
    static std::string reply(int status, const std::string& body, const std::string& headers = "");

private:
    void serve();

    int fListener = -1;
    uint16_t fPort = 0;
    std::vector<std::string> fReplies;
    size_t fNext = 0;
    mutable std::mutex fLock;
    std::vector<std::string> fRequests;
    std::atomic<bool> fStopping{false};
    std::thread fThread;
};

} // namespace vqtest
