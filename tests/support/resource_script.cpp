/*
 * Runs a child program to its end with its error output caught in a scratch file; compiling a
 * resource script is one such run, on a script first written into the test's folder.
 */
#include "support/resource_script.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

extern char** environ;

namespace vqtest {

int runProgram(const std::vector<std::string>& argv, std::string* errors)
{
    TempDir scratch;
    std::string errFile = scratch.file("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A file, unlike a pipe, cannot fill up and block the child while the parent sits in waitpid.
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    if (errors)
        *errors = std::filesystem::exists(errFile) ? TempDir::read(errFile) : "";
    // A child ended by a signal has no exit code, so it answers -1 like one that never started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

CompileResult compileResourceScript(const TempDir& dir, const std::string& name, const std::string& script)
{
    CompileResult r;
    std::string source = dir.write(name, script);
    r.container = source + ".vqres";
    r.exitCode =
        runProgram({std::string(VQ_BUILD_DIR) + "/tools/vqrc/vqrc", "-o", r.container, source}, &r.errors);
    return r;
}

} // namespace vqtest
