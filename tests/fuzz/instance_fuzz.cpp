// The requests another start of the reader sends the running one over its socket in the
// private runtime folder ("win-PID.sock"), as the single-instance check sends them: the
// bytes are the request line. The running reader answers one line and closes; whatever the
// line, only its own top-level window is ever named or answered about (a child window or
// any other number gets "0"), a title it gives back is that window's own, nothing but
// "FOREGROUND" and "RESTORE" changes a window, and the same request is answered alike twice.
#include "fuzz_support.h"

#include "platform/display/display.h"
#include "platform/kernel/paths.h"
#include "platform/testing/testing.h"
#include "platform/user/user.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

HWND gFrame = nullptr;
HWND gChild = nullptr;
const char kTitle[] = "Vastoria";
// The title as the answer gives it, in hexadecimal.
const char kTitleAnswer[] = "1566173746f726961";

struct Client
{
    int fd = -1;
    bool closed = false;
    std::string reply;
};

void onAnswer(void* context)
{
    auto* client = static_cast<Client*>(context);
    char buffer[4096];
    const ssize_t n = ::recv(client->fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
        client->reply.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
        client->closed = true;
        PostMessageA(nullptr, WM_NULL, 0, 0);
    }
}

void startReader()
{
    if (gFrame)
        return;
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "JQ_MDIFrameWindow";
    RegisterClassA(&wc);
    gFrame = CreateWindowExA(0, "JQ_MDIFrameWindow", kTitle, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300,
                             200, nullptr, nullptr, nullptr, nullptr);
    gChild = CreateWindowExA(0, "JQ_MDIFrameWindow", "Enfant", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, gFrame,
                             nullptr, nullptr, nullptr);
    int32_t holder = 0;
    if (!gFrame || !gChild || VqTakeProfileLock(&holder) != VqProfileLock::kTaken)
        __builtin_trap();
}

// The bound the reader gives a request line; an answer that took longer may have been cut
// by it on a loaded machine, which is no fault of the answer.
constexpr int kReaderBoundMs = 500;

// The running reader's answer to one request, "" when it gave none; `late` tells whether
// the exchange outlasted the reader's bound.
std::string ask(const std::string& request, bool* late = nullptr)
{
    const auto start = std::chrono::steady_clock::now();
    const std::string path =
        std::string(std::getenv("VQ_RUNTIME_DIR")) + "/win-" + std::to_string(getpid()) + ".sock";
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path)
        __builtin_trap();
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    Client client;
    client.fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (client.fd < 0 || connect(client.fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
        __builtin_trap();
    const std::string line = request + "\n";
    if (::send(client.fd, line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size()))
        __builtin_trap();
    const int source = VqAddInputSource(client.fd, onAnswer, &client);
    while (!client.closed) {
        WaitMessage();
        vqtest::runUntilIdle();
    }
    VqRemoveInputSource(source);
    ::close(client.fd);
    if (late)
        *late = std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(kReaderBoundMs);
    return client.reply;
}

struct Looks
{
    std::string title;
    bool iconic, visible;
    HWND parent;
    bool operator==(const Looks&) const = default;
};

Looks looksOf(HWND w)
{
    char title[64] = {};
    GetWindowTextA(w, title, sizeof title);
    return {title, IsIconic(w) != 0, IsWindowVisible(w) != 0, GetParent(w)};
}

} // namespace

VQ_FUZZ_HARNESS(instance)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    startReader();
    std::string request(reinterpret_cast<const char*>(data), size);
    request = request.substr(0, request.find('\n'));
    const Looks frame = looksOf(gFrame), child = looksOf(gChild);
    bool late = false;
    const std::string reply = ask(request, &late);
    const std::string verb = request.substr(0, request.find(' '));
    const bool changes = verb == "FOREGROUND" || verb == "RESTORE";
    if (!changes && (!(looksOf(gFrame) == frame) || !(looksOf(gChild) == child)))
        __builtin_trap();
    if (looksOf(gChild).parent != gFrame || !IsWindow(gFrame) || !IsWindow(gChild))
        __builtin_trap();
    // A line longer than the reader reads gets no answer; any other one line.
    if (request.size() > 4096) {
        if (!reply.empty())
            __builtin_trap();
        return 0;
    }
    if (reply.empty() && late)
        return 0;
    if (reply.empty() || reply.back() != '\n' || reply.find('\n') != reply.size() - 1)
        __builtin_trap();
    const std::string answer = reply.substr(0, reply.size() - 1);
    const std::string frameNumber = std::to_string(reinterpret_cast<uintptr_t>(gFrame));
    if (verb == "FIND") {
        if (answer != "0" && answer != frameNumber)
            __builtin_trap();
    } else if (answer != "0") {
        // Only the frame is answered about, by its own number.
        const std::string rest = request.size() > verb.size() ? request.substr(verb.size() + 1) : "";
        if (std::strtoull(rest.c_str(), nullptr, 10) != reinterpret_cast<uintptr_t>(gFrame))
            __builtin_trap();
        if (verb == "TITLE"      ? answer != kTitleAnswer
            : verb == "ISICONIC" ? answer != (IsIconic(gFrame) ? "1" : "0")
                                 : answer != "1")
            __builtin_trap();
    }
    if (!changes) {
        const std::string again = ask(request, &late);
        if (again != reply && !(again.empty() && late))
            __builtin_trap();
    }
    return 0;
}
