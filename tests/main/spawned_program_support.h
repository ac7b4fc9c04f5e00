// The installed program started as another program starts it: its words handed over as
// they stand, its output dropped, in the test's environment less the variables of the given
// prefixes and with the given ones added.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

extern char** environ;

namespace maintest {

// The process started, or 0 when it could not be.
inline pid_t spawnProgram(const std::vector<std::string>& words, const std::vector<std::string>& dropped,
                          const std::vector<std::string>& added)
{
    std::vector<std::string> args{VQ_BUILD_DIR "/vastoria"};
    args.insert(args.end(), words.begin(), words.end());
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string variable = *e;
        bool drop = false;
        for (const std::string& prefix : dropped)
            drop = drop || variable.rfind(prefix, 0) == 0;
        if (!drop)
            env.push_back(variable);
    }
    env.insert(env.end(), added.begin(), added.end());
    std::vector<char*> argv, envp;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

} // namespace maintest
