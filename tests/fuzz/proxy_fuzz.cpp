// A proxy's answers: a server on 127.0.0.1 stands as the proxy the reader configured and
// answers each request in turn with a part of the input (cut at each NUL, the last one
// answering any further request). The first byte chooses the request (a search, a document,
// or the service connection's own) and whether the server is reached over TLS through the
// proxy's tunnel. The person gives credentials twice and declines the third demand.
// Whatever the proxy answers, the request is sent again only after a 407, at most as many
// times as credentials were given, each time with the credentials just given; the first
// request carries none, and the server's own credentials never reach the proxy.
#include "fuzz_support.h"

#include "online/jqhttp.h"
#include "online/uconnect.h"
#include "support/http_server.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

vqtest::LoopbackHttpServer& proxy()
{
    static vqtest::LoopbackHttpServer s({});
    return s;
}

constexpr int32_t kGiven = 2;

std::string credentials(int32_t attempt)
{
    return "vq:secret" + std::to_string(attempt);
}

int32_t answer(int32_t code, char* buffer, int32_t attempt)
{
    if (code != kHttpProxyAuthentication || attempt < 0 || attempt >= kGiven)
        return 0;
    const std::string given = credentials(attempt);
    std::snprintf(buffer, kHttpCredentialsBuffer, "%s", given.c_str());
    return 1;
}

int32_t collect(const char* bytes, int32_t length, void* context)
{
    auto* body = static_cast<std::string*>(context);
    if (body->size() < 1 << 20)
        body->append(bytes, static_cast<size_t>(length));
    return 0;
}

// Whether the reply is a proxy's demand for credentials: its status line (to its first line
// feed, as a C text) is "HTTP/..." and 407. A tunnel's answer counts once its header ends, as
// far as 8192 bytes.
bool demands(const std::string& reply, bool tunnel)
{
    std::string line;
    if (tunnel) {
        size_t end = std::min(reply.find("\r\n\r\n"), reply.find("\n\n"));
        if (end == std::string::npos || reply.size() > 8192)
            return false;
        line = reply;
    } else {
        line = reply.substr(0, reply.find('\n'));
    }
    char token[21] = {};
    int status = 0;
    return std::sscanf(line.c_str(), "%20s%d", token, &status) == 2 && std::strncmp(token, "HTTP/", 5) == 0 &&
           status == 407;
}

} // namespace

VQ_FUZZ_HARNESS(proxy)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    static const bool started = httpStartupEx(nullptr) == 0;
    if (!started)
        abort();
    httpWaitSeconds = 1;
    if (size < 1)
        return 0;
    const uint8_t mode = data[0];
    std::vector<std::string> replies = vqfuzz::splitAtNul(data, size, 1);
    if (replies.size() > 4)
        replies.resize(4);
    // The server's own scripts (a connection dropped, held, dripped or left unclosed) are
    // no proxy's bytes: the server acts them out.
    using Server = vqtest::LoopbackHttpServer;
    for (const std::string& reply : replies)
        for (const std::string& script : {std::string(Server::kDropConnection), Server::held(),
                                          Server::dripped(""), Server::unclosed("")})
            if (reply.rfind(script, 0) == 0)
                return 0;
    proxy().rescript(replies);
    const bool tunnel = mode & 4;
    const std::string server = tunnel ? "https://vastoria.test" : "http://vastoria.test";
    const std::string proxyUrl = proxy().url();
    httpProxyAuthCallback = answer;
    httpSearchAuthAttempts = 0;
    httpDocumentAuthAttempts = 0;
    std::string body;
    vqfuzz::guarded([&] {
        if (mode & 2) {
            AServerConnection connection(server.c_str(), "reader", "pw", "Vastoria", "");
            AServerExchange exchange(&connection, proxyUrl.c_str(), "cgi/service", "q=", "1", "");
            exchange.fQuiet = 1;
            exchange.perform();
            body = exchange.fBuffer;
            return;
        }
        HttpSession s{};
        s.fServerUrl = server.c_str();
        s.fBasePath = "cgi/base";
        s.fUserName = "reader";
        s.fPassword = "pw";
        s.fProxyUrl = proxyUrl.c_str();
        if (httpInitSession(&s) != 0)
            return;
        if (mode & 1)
            httpGetDocument(&s, 3, nullptr, collect, &body);
        else
            httpSearch(&s, "q", 1, collect, &body);
        httpResetSession(&s);
    });
    httpProxyAuthCallback = nullptr;

    const std::vector<std::string> requests = proxy().requests();
    const auto replyTo = [&](size_t request) -> const std::string& {
        return replies[std::min(request, replies.size() - 1)];
    };
    // A demand met while credentials were still to be given is answered with a new request.
    if (!requests.empty() && requests.size() <= static_cast<size_t>(kGiven) &&
        demands(replyTo(requests.size() - 1), tunnel))
        __builtin_trap(); // the proxy asked and the person was never asked
    if (requests.size() > static_cast<size_t>(kGiven) + 1)
        __builtin_trap(); // asked again with no credentials given
    for (size_t i = 0; i < requests.size(); ++i) {
        const std::string& request = requests[i];
        const bool hasLine = request.find("\r\nProxy-Authorization:") != std::string::npos;
        if (i == 0 && hasLine)
            __builtin_trap(); // credentials sent before the proxy asked
        if (i > 0) {
            if (!demands(replyTo(i - 1), tunnel))
                __builtin_trap(); // sent again though the proxy did not ask
            const std::string line = "\r\nProxy-Authorization: Basic " +
                                     vqtest::base64(credentials(static_cast<int32_t>(i - 1))) + "\r\n";
            if (request.find(line) == std::string::npos)
                __builtin_trap(); // not the credentials just given
        }
        if (request.find("\r\nAuthorization:") != std::string::npos ||
            request.find("cmVhZGVyOnB3") != std::string::npos)
            __builtin_trap(); // the server's own credentials in the proxy's hands
        const std::string start = tunnel ? "CONNECT vastoria.test:443 " : "GET http://vastoria.test/";
        if (request.rfind(start, 0) != 0)
            __builtin_trap();
    }
    vqfuzz::gSink += static_cast<int64_t>(body.size());
    return 0;
}
