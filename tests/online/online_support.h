// What the online tests share: the one network box, the boxes shown so far, a proxy
// credentials hook that answers from a script and notes what it was asked, and the
// certificates of the TLS servers, and the local service of tools/.
#pragma once

#include "platform/testing/testing.h"
#include "support/certificates.h"
#include "support/command_output.h"
#include "support/http_server.h"
#include "support/loopback.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace onlinetest {

inline const std::string kNetworkBox =
    "Suite \xE0 un probl\xE8me de connexion r\xE9seau, nous vous invitons \xE0 recommencer l'op\xE9ration";

// "caption: text" of every message box shown since the display records were reset.
inline std::vector<std::string> shownBoxes()
{
    std::vector<std::string> out;
    for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes())
        out.push_back(box.caption + ": " + box.text);
    return out;
}

struct ProxyAnswers
{
    std::vector<int32_t> attempts;
    std::vector<const char*> give; // null: the reader cancels
};
inline ProxyAnswers* gAnswers = nullptr;

// Answers code 1018 (proxy authentication) with the next scripted credentials.
inline int32_t answerProxy(int32_t code, char* buffer, int32_t attempt)
{
    EXPECT_EQ(code, 1018);
    const size_t n = gAnswers->attempts.size();
    gAnswers->attempts.push_back(attempt);
    const char* give = n < gAnswers->give.size() ? gAnswers->give[n] : nullptr;
    if (!give)
        return 0;
    std::strcpy(buffer, give);
    return 1;
}

using Certificates = vqtest::TestCertificates;

// The local service of tools/, started on a free port of 127.0.0.1 with the test's
// certificate, and stopped with the test.
class LocalService
{
public:
    explicit LocalService(const onlinetest::Certificates& certificates)
    {
        port = vqtest::LoopbackServer::closedPort();
        const std::string program = std::string(VQ_BUILD_DIR) + "/tools/vqservice/vqservice";
        const vqtest::TlsIdentity identity = certificates.identity("host");
        const std::string portText = std::to_string(port);
        std::vector<std::string> args{program,  "--cert", identity.certificate, "--key", identity.key,
                                      "--port", portText};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        // Ready once it accepts a connection; a bounded wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (started && !accepts() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ~LocalService()
    {
        if (started) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    bool accepts() const
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(s);
        return ok;
    }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port); }

    pid_t pid = 0;
    uint16_t port = 0;
    bool started = false;
};

} // namespace onlinetest
