// Processes started with posix_spawn, and the input-idle report between a started program
// and its starter.
#include "platform/kernel/kernel_process.h"

#include "platform/kernel/kernel_error.h"
#include "platform/kernel/kernel_handle.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/person_environment.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// The environment variable through which a started program finds the report pipe.
const char kIdleVariable[] = "VQ_INPUT_IDLE_FD";

// Processes whose handles were closed while they still ran and that no waiting thread
// could be had for: reaped at the next start or close.
std::vector<pid_t>& unreaped()
{
    static std::vector<pid_t> pids;
    return pids;
}

// A program let go while it runs (the 3D atlas, a projector) may end at any time, long
// before the reader starts or closes another: a thread waits for it alone, so that it
// leaves no zombie behind. No other code waits for that process.
void reapWhenItEnds(pid_t pid)
{
    try {
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        unreaped().push_back(pid);
    }
}

void reapEnded()
{
    auto& pids = unreaped();
    for (size_t i = 0; i < pids.size();) {
        int status = 0;
        pid_t r = waitpid(pids[i], &status, WNOHANG);
        if (r == pids[i] || (r < 0 && errno == ECHILD))
            pids.erase(pids.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

class ProcessObject : public VqKernelObject
{
public:
    ProcessObject(pid_t pid, int idleFd) : fPid(pid), fIdleFd(idleFd) {}
    ~ProcessObject() override
    {
        if (fIdleFd >= 0)
            close(fIdleFd);
        int status = 0;
        if (waitpid(fPid, &status, WNOHANG) == 0)
            reapWhenItEnds(fPid);
        reapEnded();
    }

    // 0, WAIT_TIMEOUT or WAIT_FAILED, as WaitForInputIdle answers.
    DWORD waitIdle(DWORD milliseconds)
    {
        if (fIdle)
            return WAIT_OBJECT_0;
        if (fIdleFd < 0)
            return WAIT_FAILED;
        timespec start;
        clock_gettime(CLOCK_MONOTONIC, &start);
        for (;;) {
            int wait = -1;
            if (milliseconds != INFINITE) {
                timespec now;
                clock_gettime(CLOCK_MONOTONIC, &now);
                int64_t spent = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
                if (spent >= milliseconds)
                    return WAIT_TIMEOUT;
                wait = static_cast<int>(milliseconds - spent);
            }
            pollfd p{fIdleFd, POLLIN, 0};
            int n = poll(&p, 1, wait);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                return WAIT_FAILED;
            if (n == 0)
                continue; // the loop measures the time that is left
            char byte;
            ssize_t got = read(fIdleFd, &byte, 1);
            if (got < 0 && (errno == EINTR || errno == EAGAIN))
                continue;
            close(fIdleFd);
            fIdleFd = -1;
            if (got == 1) {
                fIdle = true;
                return WAIT_OBJECT_0;
            }
            return WAIT_FAILED; // it ended, or let go of the pipe without a report
        }
    }

    pid_t pid() const { return fPid; }

private:
    pid_t fPid;
    int fIdleFd;
    bool fIdle = false;
};

// The thread handle of a started process: nothing behind it but its closing.
class ThreadObject : public VqKernelObject
{
};

// Windows rules, simplified: blanks separate arguments, double quotes group them, a
// backslash before a double quote escapes it.
std::vector<std::string> splitCommandLine(const char* text)
{
    std::vector<std::string> args;
    const char* p = text;
    while (*p) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!*p)
            break;
        std::string arg;
        bool quoted = false;
        for (; *p && (quoted || (*p != ' ' && *p != '\t')); ++p) {
            if (p[0] == '\\' && p[1] == '"') {
                arg += '"';
                ++p;
            } else if (*p == '"') {
                quoted = !quoted;
            } else {
                arg += *p;
            }
        }
        args.push_back(arg);
    }
    return args;
}

// The "NAME=value" strings of an environment block, each ended by a zero, the block by
// another.
std::vector<std::string> blockVariables(const char* block)
{
    std::vector<std::string> variables;
    for (const char* v = block; *v; v += std::strlen(v) + 1)
        variables.emplace_back(v);
    return variables;
}

bool isFolder(const std::string& linuxPath)
{
    struct stat st;
    return stat(linuxPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

void GetStartupInfoA(LPSTARTUPINFOA info)
{
    if (!info)
        return;
    std::memset(info, 0, sizeof *info);
    info->cb = sizeof *info;
    info->wShowWindow = 10; // SW_SHOWDEFAULT
}

BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES /*processAttributes*/,
                    LPSECURITY_ATTRIBUTES /*threadAttributes*/, BOOL /*inheritHandles*/,
                    DWORD /*creationFlags*/, LPVOID environment, LPCSTR currentDirectory,
                    LPSTARTUPINFOA /*startupInfo*/, LPPROCESS_INFORMATION processInformation)
{
    reapEnded();
    if (!applicationName || !*applicationName || !processInformation) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::string program;
    if (!VqLinuxPathOf(applicationName, &program))
        return FALSE;
    struct stat st;
    if (stat(program.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    std::string folder;
    if (currentDirectory && *currentDirectory) {
        if (!VqLinuxPathOf(currentDirectory, &folder))
            return FALSE;
        if (!isFolder(folder)) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return FALSE;
        }
    }

    std::vector<std::string> args;
    args.push_back(program);
    if (commandLine) {
        // The first word of a command line names the program, which the application name gives.
        std::vector<std::string> words = splitCommandLine(commandLine);
        for (size_t i = 1; i < words.size(); ++i)
            args.push_back(words[i]);
    }

    int fds[2];
    // A socket pair rather than a pipe: the report is sent without a broken-pipe signal when
    // the starter has let go.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return FALSE;
    }
    // The caller's block, or the person's environment, not the variables the reader set for
    // itself; with the report descriptor, an inherited one replaced.
    std::vector<std::string> env;
    for (std::string& e :
         environment ? blockVariables(static_cast<const char*>(environment)) : VqPersonEnvironment())
        if (e.compare(0, sizeof kIdleVariable, std::string(kIdleVariable) + "=") != 0)
            env.push_back(std::move(e));
    env.push_back(std::string(kIdleVariable) + "=" + std::to_string(fds[1]));
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A dup2 onto itself clears close-on-exec for the write end alone.
    posix_spawn_file_actions_adddup2(&actions, fds[1], fds[1]);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A group of its own, as a new process group asks; default signal handling.
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attr, &all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        SetLastError(rc == ENOENT   ? ERROR_FILE_NOT_FOUND
                     : rc == EACCES ? ERROR_ACCESS_DENIED
                                    : ERROR_INVALID_FUNCTION);
        return FALSE;
    }
    HANDLE process = VqAddKernelObject(std::make_unique<ProcessObject>(pid, fds[0]));
    HANDLE thread = process ? VqAddKernelObject(std::make_unique<ThreadObject>()) : nullptr;
    if (!process || !thread) {
        if (process)
            VqRemoveKernelObject(process);
        else
            unreaped().push_back(pid);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    processInformation->hProcess = process;
    processInformation->hThread = thread;
    processInformation->dwProcessId = static_cast<DWORD>(pid);
    processInformation->dwThreadId = static_cast<DWORD>(pid);
    return TRUE;
}

DWORD WaitForInputIdle(HANDLE process, DWORD milliseconds)
{
    auto* p = VqKernelObjectAs<ProcessObject>(process);
    if (!p) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return p->waitIdle(milliseconds);
}

DWORD GetProcessId(HANDLE process)
{
    auto* p = VqKernelObjectAs<ProcessObject>(process);
    if (!p) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return static_cast<DWORD>(p->pid());
}

namespace {

// The number kept once asked: a search names each of its files by it, and the kernel call
// cost more than the rest of the name. A forked child (a death test) asks again.
std::atomic<pid_t> gCurrentPid{0};

void forgetCurrentPid()
{
    gCurrentPid.store(0, std::memory_order_relaxed);
}

} // namespace

DWORD GetCurrentProcessId()
{
    pid_t pid = gCurrentPid.load(std::memory_order_relaxed);
    if (pid == 0) {
        static const bool hooked = pthread_atfork(nullptr, nullptr, forgetCurrentPid) == 0;
        pid = getpid();
        // Kept only while a fork is sure to forget it.
        if (hooked)
            gCurrentPid.store(pid, std::memory_order_relaxed);
    }
    return static_cast<DWORD>(pid);
}

namespace {

// The report descriptor the starter handed this process, or -1. Taken as the program is
// loaded, before any thread runs: the variable is ours alone and leaves the environment then,
// so that no program this one starts reports in its place, and the environment is never
// changed while another thread may read it.
int takeIdleReport()
{
    const char* value = std::getenv(kIdleVariable);
    if (!value)
        return -1;
    char* end = nullptr;
    long fd = std::strtol(value, &end, 10);
    const bool usable =
        *value && !*end && fd >= 3 && fd <= 65535 && fcntl(static_cast<int>(fd), F_GETFD) >= 0;
    unsetenv(kIdleVariable);
    if (!usable)
        return -1;
    fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    return static_cast<int>(fd);
}

int gIdleReport = takeIdleReport();

} // namespace

void VqReportInputIdle()
{
    const int fd = gIdleReport;
    if (fd < 0)
        return;
    gIdleReport = -1;
    char byte = 1;
    ssize_t n;
    do
        n = send(fd, &byte, 1, MSG_NOSIGNAL);
    while (n < 0 && errno == EINTR);
    close(fd);
}
