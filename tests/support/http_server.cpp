#include "support/http_server.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vqtest {

LoopbackHttpServer::LoopbackHttpServer(std::vector<std::string> replies) : fReplies(std::move(replies))
{
    start();
}

std::string LoopbackHttpServer::url() const
{
    return "http://127.0.0.1:" + std::to_string(port());
}

std::vector<std::string> LoopbackHttpServer::requests() const
{
    std::lock_guard<std::mutex> hold(fLock);
    return fRequests;
}

void LoopbackHttpServer::rescript(std::vector<std::string> replies)
{
    std::lock_guard<std::mutex> hold(fLock);
    fReplies = std::move(replies);
    fNext = 0;
    fRequests.clear();
}

std::string LoopbackHttpServer::reply(int status, const std::string& body, const std::string& headers)
{
    return "HTTP/1.0 " + std::to_string(status) + " Reply\r\n" + headers + "\r\n" + body;
}

void LoopbackHttpServer::serve(int client)
{
    std::string request;
    char buffer[4096];
    while (request.find("\r\n\r\n") == std::string::npos && !stopping()) {
        pollfd c{client, POLLIN, 0};
        if (::poll(&c, 1, 100) <= 0)
            continue;
        ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        request.append(buffer, static_cast<size_t>(n));
    }
    std::string answer;
    {
        std::lock_guard<std::mutex> hold(fLock);
        fRequests.push_back(request);
        if (!fReplies.empty()) {
            answer = fReplies[fNext < fReplies.size() ? fNext : fReplies.size() - 1];
            ++fNext;
        }
    }
    sendAll(client, answer.data(), answer.size());
    ::shutdown(client, SHUT_WR);
}

} // namespace vqtest
