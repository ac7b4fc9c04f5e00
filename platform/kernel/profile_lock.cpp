#include "platform/kernel/profile_lock.h"

#include "platform/kernel/paths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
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

} // namespace

bool VqLockProfile(int32_t* holder)
{
    if (holder)
        *holder = 0;
    const std::string folder = VqPrivateFolder();
    if (folder.empty())
        return true;
    const std::string path = folder + "/profile.lock";
    Held& h = held();
    if (h.fd >= 0 && h.path != path)
        VqUnlockProfile();
    const bool fresh = h.fd < 0;
    const int fd = fresh ? ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600) : h.fd;
    if (fd < 0)
        return true;
    // A lock of the open file itself: a forked process shares it, a second open does not.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        char text[16] = {};
        const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
        if (holder && n > 0)
            *holder = static_cast<int32_t>(std::atol(text));
        if (fresh)
            ::close(fd);
        return why != EWOULDBLOCK;
    }
    if (!fresh)
        return true;
    h.fd = fd;
    h.pid = getpid();
    h.path = path;
    // The number only serves the message of a reader refused: the lock holds without it.
    const std::string pid = std::to_string(getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0)
        (void)!::pwrite(fd, pid.data(), pid.size(), 0);
    return true;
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
