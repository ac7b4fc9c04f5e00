#include "platform/kernel/profile_lock.h"

#include "platform/kernel/paths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <string>

namespace {

struct Held
{
    int fd = -1;
    pid_t pid = 0;
    std::string path;
};

Held& held()
{
    static Held h;
    return h;
}

std::string& lastPath()
{
    static std::string path;
    return path;
}

// The process id the holder wrote: decimal digits and a line end, no more than a process
// id can be; 0 for anything else. A file that fills the piece read is longer than any
// holder writes, and its first bytes alone would name another process.
int32_t holderOf(int fd)
{
    char text[16] = {};
    const ssize_t n = ::pread(fd, text, sizeof text, 0);
    if (n >= static_cast<ssize_t>(sizeof text))
        return 0;
    int64_t pid = 0;
    ssize_t i = 0;
    for (; i < n && text[i] >= '0' && text[i] <= '9' && pid <= INT32_MAX; ++i)
        pid = pid * 10 + (text[i] - '0');
    const bool ended = i == n || (text[i] == '\n' && i + 1 == n);
    return i > 0 && ended && pid > 0 && pid <= INT32_MAX ? static_cast<int32_t>(pid) : 0;
}

} // namespace

const char* VqProfileLockFile()
{
    return lastPath().c_str();
}

VqProfileLock VqLockProfile(int32_t* holder)
{
    if (holder)
        *holder = 0;
    const std::string folder = VqDataHome();
    struct stat base;
    if (folder.empty() || ::stat(folder.c_str(), &base) != 0 || !S_ISDIR(base.st_mode))
        return VqProfileLock::kTaken;
    const std::string path = folder + "/vastoria.lock";
    lastPath() = path;
    Held& h = held();
    if (h.fd >= 0 && h.path != path)
        VqUnlockProfile();
    const bool fresh = h.fd < 0;
    // A link is never followed: whatever it names, the lock would not be this file.
    const int fd =
        fresh ? ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600) : h.fd;
    // A link or a folder in its place is refused; a folder where no file can be made keeps
    // no reader's file either.
    if (fd < 0)
        return errno == ELOOP || errno == EISDIR ? VqProfileLock::kRefused : VqProfileLock::kTaken;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        if (fresh)
            ::close(fd);
        return VqProfileLock::kRefused;
    }
    // A lock of the open file itself: a forked process shares it, a second open does not.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        if (holder && why == EWOULDBLOCK)
            *holder = holderOf(fd);
        if (fresh)
            ::close(fd);
        // A file system that cannot lock at all lets the reader start, as it always did.
        return why == EWOULDBLOCK ? VqProfileLock::kHeld : VqProfileLock::kTaken;
    }
    if (!fresh)
        return VqProfileLock::kTaken;
    h.fd = fd;
    h.pid = getpid();
    h.path = path;
    // The number only serves the message of a reader refused: the lock holds without it.
    const std::string pid = std::to_string(getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0)
        (void)!::pwrite(fd, pid.data(), pid.size(), 0);
    return VqProfileLock::kTaken;
}

int32_t VqProfileLockAge()
{
    struct stat st;
    if (lastPath().empty() || ::stat(lastPath().c_str(), &st) != 0)
        return INT32_MAX;
    // The file system may stamp a file from a finer clock than the coarse seconds `time`
    // reads, so a lock taken just now can look a moment younger than the clock: the fine clock
    // is read, and a stamp up to a second ahead is a lock taken now.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec < st.st_mtime) {
        const bool moment = st.st_mtime - now.tv_sec == 1 && st.st_mtim.tv_nsec <= now.tv_nsec;
        return moment ? 0 : INT32_MAX;
    }
    const time_t age = now.tv_sec - st.st_mtime;
    return age > INT32_MAX ? INT32_MAX : static_cast<int32_t>(age);
}

void VqUnlockProfile()
{
    Held& h = held();
    if (h.fd < 0)
        return;
    // A forked process shares the lock with its parent: only the taker lets it go.
    if (h.pid == getpid())
        ::flock(h.fd, LOCK_UN);
    ::close(h.fd);
    h = Held{};
}
