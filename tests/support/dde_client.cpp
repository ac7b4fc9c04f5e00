#include "support/dde_client.h"

#include "platform/display/display.h"
#include "platform/testing/testing.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vqtest {

namespace {

struct Collector
{
    int fd;
    std::string output;
    bool done;
};

void collect(void* context)
{
    auto* c = static_cast<Collector*>(context);
    char buffer[4096];
    ssize_t n = ::read(c->fd, buffer, sizeof buffer);
    if (n > 0) {
        c->output.append(buffer, static_cast<size_t>(n));
        return;
    }
    c->done = true;
    PostMessageA(nullptr, WM_NULL, 0, 0); // wakes the loop below
}

} // namespace

DdeClientRun runDdeClient(const std::vector<std::string>& arguments)
{
    int pipeEnds[2];
    EXPECT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    std::vector<std::string> all{std::string(VQ_BUILD_DIR) + "/tools/ddeclient/ddeclient"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    Collector collector{pipeEnds[0], "", false};
    int source = VqAddInputSource(pipeEnds[0], collect, &collector);
    while (!collector.done) {
        WaitMessage();
        runUntilIdle();
    }
    VqRemoveInputSource(source);
    ::close(pipeEnds[0]);
    DdeClientRun run;
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.output = collector.output;
    return run;
}

} // namespace vqtest
