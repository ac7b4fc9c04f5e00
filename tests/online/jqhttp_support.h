// A connection of a base's online support to a server the test starts on 127.0.0.1, with
// the user and password the tests expect in the requests.
#pragma once

#include "document/description/darora.h"
#include "online/jqhttp.h"
#include "platform/net/httpfetch.h"
#include "support/certificates.h"
#include "support/http_server.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vqtest {

struct LoopbackConnection
{
    // Connects the support of the base to the server.
    void connect(const LoopbackHttpServer& server, JQ_SupportRef& support) { connect(server.url(), support); }
    // Connects the support of the base to the server at that address.
    void connect(const std::string& address, JQ_SupportRef& support)
    {
        url = address;
        connection.server = url.data();
        connection.script = script;
        connection.user = user;
        connection.password = password;
        ASSERT_EQ(JqHttpInit(&connection), 0);
        support.connection = &connection;
        connected = &support;
    }
    // Ends the session and takes the connection off its support.
    void reset()
    {
        if (connection.session)
            JqHttpReset(&connection);
        if (connected)
            connected->connection = nullptr;
        connected = nullptr;
    }

    JqHttpConnection connection{};
    JQ_SupportRef* connected = nullptr;
    std::string url;
    char script[16] = "cgi/docs";
    char user[16] = "reader";
    char password[16] = "pa55word";
};

// The client's side of a sweep of the ways a server fails: the test authority trusted, a
// wait of a second for each piece of a reply, and the two servers the redirects lead to,
// each giving the answer; all put back when it goes.
struct FailingServerSweep
{
    explicit FailingServerSweep(const std::string& answer)
        : other({LoopbackHttpServer::reply(200, answer)}, certificates.identity("host")),
          plain({LoopbackHttpServer::reply(200, answer)}), answer(answer)
    {
        netSetExtraCaFile(certificates.authority().c_str());
        httpWaitSeconds = 1;
    }
    ~FailingServerSweep()
    {
        httpWaitSeconds = kHttpWaitSeconds;
        netSetExtraCaFile(nullptr);
    }
    std::vector<FailingReply> modes() const { return failingReplies(answer, other.url(), plain.url()); }
    TlsIdentity identity() const { return certificates.identity("host"); }

    TestCertificates certificates;
    LoopbackHttpServer other;
    LoopbackHttpServer plain;
    std::string answer;
};

} // namespace vqtest
