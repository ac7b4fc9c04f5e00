// Top-level windows of the same user's other running instances of the program, for the
// single-instance check: each instance with windows listens on a local socket in a
// private per-user runtime folder and answers lookups and a few requests about them.
#include "platform/display/display.h"
#include "platform/kernel/kernel_process.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/profile_lock.h"
#include "platform/user/user_internal.h"
#include "platform/user/user_probe.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vq::user {

namespace {

const int kTimeoutMs = 2000;
// Another start sends its request at once on connecting: the reader's interface waits no
// longer for the whole of it.
const int kRequestMs = 500;

struct Server
{
    int fd = -1;
    pid_t pid = 0;
    int source = 0;
    std::string path;
};

Server& server()
{
    static Server s;
    return s;
}

// The shared runtime folder, except for headless runs that name none. Empty when there is none.
std::string runtimeFolder()
{
    // Test runs see each other only through a folder they name themselves.
    const char* display = std::getenv("VQ_DISPLAY");
    const char* forced = std::getenv("VQ_RUNTIME_DIR");
    if (!(forced && *forced) && display && std::strcmp(display, "headless") == 0)
        return "";
    return VqRuntimeFolder();
}

std::string hexOf(const std::string& s)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : s) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

bool fromHex(const std::string& hex, std::string* out)
{
    if (hex.size() % 2)
        return false;
    out->clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        auto v = [](char c) {
            return c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        };
        int hi = v(hex[i]), lo = v(hex[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        *out += static_cast<char>(hi * 16 + lo);
    }
    return true;
}

// An optional text: "-" stands for none.
std::string field(const char* s)
{
    return s ? "+" + hexOf(s) : "-";
}

// One line, the whole of it within boundMs: a peer sending a byte now and then would
// otherwise hold the reader for the bound at each byte.
bool readLine(int fd, std::string* line, int boundMs)
{
    line->clear();
    // The machine's own clock: a test clock standing still would never end the bound.
    const auto deadline = static_cast<int64_t>(monotonicMs()) + boundMs;
    char c;
    for (;;) {
        const int64_t left = deadline - static_cast<int64_t>(monotonicMs());
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0)
            return false;
        ssize_t n = read(fd, &c, 1);
        if (n <= 0)
            return false;
        if (c == '\n')
            return true;
        if (line->size() > 4096)
            return false;
        *line += c;
    }
}

bool writeAll(int fd, const std::string& s)
{
    size_t done = 0;
    while (done < s.size()) {
        ssize_t n = send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

Window* localTopLevel(uint64_t handle)
{
    Window* w = window(reinterpret_cast<HWND>(static_cast<uintptr_t>(handle)));
    return w && !w->isChild() && w->parent == state().desktop.get() ? w : nullptr;
}

std::string answer(const std::string& request)
{
    size_t sp = request.find(' ');
    std::string verb = request.substr(0, sp);
    std::string rest = sp == std::string::npos ? "" : request.substr(sp + 1);
    if (verb == "FIND") {
        size_t tab = rest.find('\t');
        if (tab == std::string::npos)
            return "0";
        std::string cls, title;
        std::string a = rest.substr(0, tab), b = rest.substr(tab + 1);
        bool hasClass = a != "-", hasTitle = b != "-";
        if ((hasClass && (a.empty() || a[0] != '+' || !fromHex(a.substr(1), &cls))) ||
            (hasTitle && (b.empty() || b[0] != '+' || !fromHex(b.substr(1), &title))))
            return "0";
        HWND h = FindWindowExA(nullptr, nullptr, hasClass ? cls.c_str() : nullptr,
                               hasTitle ? title.c_str() : nullptr);
        return std::to_string(reinterpret_cast<uintptr_t>(h));
    }
    uint64_t handle = std::strtoull(rest.c_str(), nullptr, 10);
    Window* w = localTopLevel(handle);
    if (!w)
        return "0";
    if (verb == "ISWINDOW")
        return "1";
    if (verb == "ISICONIC")
        return w->minimized() ? "1" : "0";
    if (verb == "TITLE")
        return "1" + hexOf(w->text);
    if (verb == "FOREGROUND") {
        if (!VqCurrentDisplay().presentRunningDialog())
            SetForegroundWindow(windowForKeys(w)->handle);
        return "1";
    }
    if (verb == "RESTORE") {
        ShowWindow(w->handle, SW_RESTORE);
        return "1";
    }
    return "0";
}

void onConnection(void*)
{
    Server& s = server();
    int c = accept4(s.fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0)
        return;
    // Only the same user's processes are answered.
    ucred cred{};
    socklen_t len = sizeof cred;
    std::string request;
    if (getsockopt(c, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid() &&
        readLine(c, &request, kRequestMs))
        writeAll(c, answer(request) + "\n");
    close(c);
}

void removeSocket()
{
    Server& s = server();
    if (s.pid == getpid() && !s.path.empty())
        unlink(s.path.c_str());
}

// Closed again: a start that does not take the profile is nobody to hand over to.
void stopServer()
{
    Server& s = server();
    if (s.fd < 0 || s.pid != getpid())
        return;
    if (s.source)
        VqRemoveInputSource(s.source);
    removeSocket();
    close(s.fd);
    s = Server{};
}

void startServer()
{
    Server& s = server();
    if (s.fd >= 0 && s.pid == getpid())
        return;
    if (s.fd >= 0) {
        // Inherited from the process this one was forked from.
        if (s.source)
            VqRemoveInputSource(s.source);
        close(s.fd);
        s = Server{};
    }
    std::string dir = runtimeFolder();
    if (dir.empty())
        return;
    std::string path = dir + "/win-" + std::to_string(getpid()) + ".sock";
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path)
        return;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return;
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == getuid())
        unlink(path.c_str()); // left by an earlier process with the same number
    mode_t old = umask(0177);
    int rc = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    umask(old);
    if (rc != 0 || listen(fd, 8) != 0) {
        close(fd);
        return;
    }
    s.fd = fd;
    s.pid = getpid();
    s.path = path;
    s.source = VqAddInputSource(fd, onConnection, nullptr);
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(removeSocket);
    }
}

// Sends one request to the instance with that process id; false when it does not answer.
bool ask(int32_t pid, const std::string& request, std::string* reply)
{
    std::string dir = runtimeFolder();
    if (dir.empty())
        return false;
    std::string path = dir + "/win-" + std::to_string(pid) + ".sock";
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != getuid())
        return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path)
        return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // An instance that takes no calls (busy, or hung) lets its queue fill: the connect would
    // wait for it for ever, deaf to the session's end. The send time-out bounds it.
    const timeval bound{kTimeoutMs / 1000, (kTimeoutMs % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        if (errno == ECONNREFUSED)
            unlink(path.c_str()); // nobody listens there any more
        close(fd);
        return false;
    }
    ucred cred{};
    socklen_t len = sizeof cred;
    bool ok = getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid() &&
              cred.pid == pid && writeAll(fd, request + "\n") && readLine(fd, reply, kTimeoutMs);
    close(fd);
    return ok;
}

HWND remoteProxy(int32_t pid, uint64_t handle)
{
    State& s = state();
    for (auto& [h, w] : s.windows)
        if (w->remote && !w->dead && w->remotePid == pid && w->remoteHandle == handle)
            return w->handle;
    auto ref = std::make_shared<Window>();
    ref->handle = reinterpret_cast<HWND>(newHandleValue());
    ref->remote = true;
    ref->remotePid = pid;
    ref->remoteHandle = handle;
    s.windows[reinterpret_cast<uintptr_t>(ref->handle)] = ref;
    return ref->handle;
}

} // namespace

void publishTopLevelWindows()
{
    State& s = state();
    if (s.desktop && !s.desktop->children.empty())
        startServer();
    // A started program is ready for input once its first top-level window is up and can be
    // found by the others.
    if (s.desktop)
        for (Window* w : s.desktop->children)
            if (w->visible() && !w->dead) {
                VqReportInputIdle();
                break;
            }
}

HWND findRemoteWindow(const char* className, const char* title)
{
    std::string dir = runtimeFolder();
    if (dir.empty())
        return nullptr;
    DIR* d = opendir(dir.c_str());
    if (!d)
        return nullptr;
    std::vector<int32_t> pids;
    while (dirent* e = readdir(d)) {
        int pid = 0;
        char tail[8] = {};
        if (std::sscanf(e->d_name, "win-%d.%7s", &pid, tail) == 2 && std::strcmp(tail, "sock") == 0 &&
            pid > 0 && pid != getpid())
            pids.push_back(pid);
    }
    closedir(d);
    std::string request = "FIND " + field(className) + "\t" + field(title);
    for (int32_t pid : pids) {
        std::string reply;
        if (!ask(pid, request, &reply))
            continue;
        uint64_t handle = std::strtoull(reply.c_str(), nullptr, 10);
        if (handle)
            return remoteProxy(pid, handle);
    }
    return nullptr;
}

bool remoteRequest(Window* w, const std::string& verb, std::string* reply)
{
    std::string r;
    if (!ask(w->remotePid, verb + " " + std::to_string(w->remoteHandle), &r) || r.empty() || r[0] != '1')
        return false;
    if (reply && !fromHex(r.substr(1), reply))
        return false;
    return true;
}

} // namespace vq::user

using namespace vq::user;

int VqInstanceRequestFd()
{
    const Server& s = server();
    return s.pid == getpid() ? s.fd : -1;
}

void VqAnswerInstanceRequest()
{
    onConnection(nullptr);
}

VqProfileLock VqTakeProfileLock(int32_t* holder)
{
    Server& s = server();
    const bool had = s.fd >= 0 && s.pid == getpid();
    // Before the lock names this process: whoever reads that name finds the socket.
    startServer();
    const VqProfileLock lock = VqLockProfile(holder);
    if (lock != VqProfileLock::kTaken && !had)
        stopServer();
    return lock;
}

bool VqInstanceInSession(int32_t pid)
{
    const std::string dir = runtimeFolder();
    if (dir.empty() || pid <= 0)
        return false;
    const std::string path = dir + "/win-" + std::to_string(pid) + ".sock";
    struct stat st;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path || lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) ||
        st.st_uid != getuid())
        return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    // Only whether it listens, not an answer: a reader still starting answers nothing yet.
    // Without blocking: its queue may be full, which is a listener all the same.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    bool here = false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
        ucred cred{};
        socklen_t len = sizeof cred;
        here = getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == getuid() &&
               cred.pid == pid;
    } else {
        here = errno == EAGAIN || errno == EINPROGRESS;
    }
    close(fd);
    return here;
}

void VqRemoveOwnSockets()
{
    removeSocket();
    removeServiceSockets();
}
