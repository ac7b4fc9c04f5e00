// An HTTP server on 127.0.0.1 for the client's tests: each connection reads one request
// (up to its blank line), records it, sends the next scripted reply as it stands and
// closes. When the script runs out the last reply is sent again.
#pragma once

#include "support/loopback.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace vqtest {

class LoopbackHttpServer : public LoopbackServer
{
public:
    explicit LoopbackHttpServer(std::vector<std::string> replies);
    ~LoopbackHttpServer() override { stop(); }

    std::string url() const; // "http://127.0.0.1:port"
    std::vector<std::string> requests() const;
    // A new script from the next connection on; the requests recorded so far are dropped.
    void rescript(std::vector<std::string> replies);

    // A reply with a status line, the given header lines and the body.
    static std::string reply(int status, const std::string& body, const std::string& headers = "");

private:
    void serve(int client) override;

    std::vector<std::string> fReplies;
    size_t fNext = 0;
    mutable std::mutex fLock;
    std::vector<std::string> fRequests;
};

} // namespace vqtest
