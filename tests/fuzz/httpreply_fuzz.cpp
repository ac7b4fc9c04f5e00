// HTTP replies: a server on 127.0.0.1, started once, answers each search request with the
// input bytes and closes; the client's exchange reads them as its reply.
#include "fuzz_support.h"

#include "online/jqhttp.h"
#include "support/http_server.h"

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
    server().rescript({std::string(reinterpret_cast<const char*>(data), size)});
    vqfuzz::guarded([&] {
        HttpSession s{};
        const std::string url = server().url();
        s.fServerUrl = url.c_str();
        s.fBasePath = "cgi/base";
        if (httpInitSession(&s) != 0)
            return;
        std::string body;
        if (httpOpenSession(&s) == 0 && httpBuildSearchRequest(&s, "q", 1) == 0)
            httpExchange(s.fHttpConnection, collect, &body);
        httpResetSession(&s);
    });
    return 0;
}
