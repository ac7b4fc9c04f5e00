// HTTP replies: a server on 127.0.0.1, started once, answers each search request with the
// input bytes and closes; the client's exchange reads them as its reply. The same reply then
// answers the service's exchange, which reads the body into its fixed buffer and its message
// block from there: the buffer holds what the search's body held, as far as it fits.
#include "fuzz_support.h"

#include "online/jqhttp.h"
#include "online/uconnect.h"
#include "support/http_server.h"

#include <cstring>
#include <string>

namespace {

vqtest::LoopbackHttpServer& server()
{
    static vqtest::LoopbackHttpServer s({});
    return s;
}

int32_t collect(const char* bytes, int32_t length, void* context)
{
    auto* body = static_cast<std::string*>(context);
    if (body->size() < 1 << 20)
        body->append(bytes, static_cast<size_t>(length));
    return 0;
}

} // namespace

VQ_FUZZ_HARNESS(httpreply)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    static const bool started = httpStartupEx(nullptr) == 0;
    if (!started)
        abort();
    // A reply the server holds open is the client's wait for its next bytes, which the
    // exchange's own tests time; one second here keeps the run from stalling on it.
    httpWaitSeconds = 1;
    const std::string reply(reinterpret_cast<const char*>(data), size);
    // The server's drip, a byte every 50 ms, is its own script and not bytes of a reply: the
    // exchanges wait it out byte by byte, so that a reply of a few hundred bytes outlasts the
    // run's time-out (the drip's own case is in the exchange's tests).
    if (reply.rfind(vqtest::LoopbackHttpServer::dripped(""), 0) == 0)
        return 0;
    server().rescript({reply});
    const std::string url = server().url();
    std::string body;
    int32_t searched = -1;
    vqfuzz::guarded([&] {
        HttpSession s{};
        s.fServerUrl = url.c_str();
        s.fBasePath = "cgi/base";
        if (httpInitSession(&s) != 0)
            return;
        if (httpOpenSession(&s) == 0 && httpBuildSearchRequest(&s, "q", 1) == 0)
            searched = httpExchange(s.fHttpConnection, collect, &body);
        httpResetSession(&s);
    });
    // One request, one reply: an exchange that asked again (a proxy's challenge) read more.
    const bool once = server().requests().size() == 1;

    // A held reply is the search's wait alone: the service's exchange, whose connection and
    // request each meet the reply and would wait it out again, reads the same bytes closed.
    const std::string held = vqtest::LoopbackHttpServer::held("");
    server().rescript({reply.rfind(held, 0) == 0 ? reply.substr(held.size()) : reply});
    vqfuzz::guarded([&] {
        AServerConnection connection(url.c_str(), "", "", "Vastoria", "");
        AServerExchange exchange(&connection, "", "cgi/service", "q=", "1", "");
        exchange.fQuiet = 1;
        const int16_t done = exchange.perform();
        const size_t held = strnlen(exchange.fBuffer, sizeof exchange.fBuffer);
        if (held >= sizeof exchange.fBuffer)
            __builtin_trap(); // the reply left unterminated
        // A body without a zero is kept whole up to the buffer's last byte.
        if (once && server().requests().size() == 1 && searched == 0 &&
            body.find('\0') == std::string::npos && done &&
            std::string(exchange.fBuffer, held) != body.substr(0, sizeof exchange.fBuffer - 1))
            __builtin_trap();
        vqfuzz::gSink += exchange.fStatus + exchange.fShowMessage + exchange.getResultText().length();
    });
    return 0;
}
