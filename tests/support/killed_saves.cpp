#include "killed_saves.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace vqtest {

int killDuringSaves(std::mt19937& random, int maxSaves,
                    const std::function<void(const std::function<void()>& saved)>& saveForever,
                    int maxDelayMicros)
{
    int ready[2];
    if (pipe(ready) != 0)
        return -1;
    const pid_t child = fork();
    if (child < 0) {
        close(ready[0]);
        close(ready[1]);
        return -1;
    }
    if (child == 0) {
        close(ready[0]);
        // Nothing of the child may reach the test program it was forked from.
        try {
            saveForever([&] {
                const char byte = 1;
                if (write(ready[1], &byte, 1) != 1)
                    _exit(2);
            });
        } catch (...) {
            _exit(4);
        }
        _exit(3);
    }
    close(ready[1]);
    // Let the child make its saves, then kill it wherever it stands.
    const int saves = std::uniform_int_distribution<int>(1, maxSaves)(random);
    int seen = 0;
    char byte = 0;
    while (seen < saves && read(ready[0], &byte, 1) == 1)
        ++seen;
    if (maxDelayMicros > 0)
        usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, maxDelayMicros)(random)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(ready[0]);
    return seen == saves && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? seen : -1;
}

} // namespace vqtest
