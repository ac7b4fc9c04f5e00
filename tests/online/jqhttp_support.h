// A connection of a base's online support to a server the test starts on 127.0.0.1, with
// the user and password the tests expect in the requests.
#pragma once

#include "document/description/darora.h"
#include "online/jqhttp.h"
#include "support/http_server.h"

#include <gtest/gtest.h>

#include <string>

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

} // namespace vqtest
