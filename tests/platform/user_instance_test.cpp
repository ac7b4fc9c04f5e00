// A second instance finds the first one's frame window and brings it forward.
#include "user_support.h"

#include "platform/display/display.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vqtest {
namespace {

class InstanceTest : public UserTest
{
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        setenv("VQ_RUNTIME_DIR", dir.path().c_str(), 1);
    }
    void TearDown() override
    {
        UserTest::TearDown();
        unsetenv("VQ_RUNTIME_DIR");
    }
    TempDir dir;
};

void onParentGone(void*)
{
    PostQuitMessage(0);
}

// The frame's window class, as the reader registers it.
void registerFrameClass()
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "JQ_MDIFrameWindow";
    RegisterClassA(&wc);
}

// Tells the parent it is ready, then serves requests until the parent lets go.
void serveUntilLetGo(int ready, int hold)
{
    VqAddInputSource(hold, onParentGone, nullptr);
    char byte = 1;
    if (write(ready, &byte, 1) != 1)
        _exit(100);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// The first instance: a minimised frame that serves requests until its parent lets go.
[[noreturn]] void runFirstInstance(int ready, int hold)
{
    useRealClock();
    registerFrameClass();
    HWND frame = CreateWindowExA(0, "JQ_MDIFrameWindow", "Vastoria", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                                 300, 200, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(frame, SW_MINIMIZE);
    SetActiveWindow(nullptr);
    serveUntilLetGo(ready, hold);
    int result = (IsIconic(frame) ? 0 : 1) | (GetActiveWindow() == frame ? 2 : 0);
    _exit(result);
}

// A process forked to run the body, which writes a byte to its first pipe once ready and
// holds on while the second stays open; the parent has waited for that byte.
struct Forked
{
    pid_t pid = -1;
    int ready = -1; // the parent's ends
    int hold = -1;
    char byte = 0; // what it wrote once ready, 0 when it wrote nothing
};

Forked forkReady(const std::function<void(int ready, int hold)>& body)
{
    Forked f;
    int ready[2], hold[2];
    if (pipe(ready) != 0 || pipe(hold) != 0)
        return f;
    f.pid = fork();
    if (f.pid == 0) {
        close(ready[0]);
        close(hold[1]);
        body(ready[1], hold[0]);
        _exit(0);
    }
    close(ready[1]);
    close(hold[0]);
    f.ready = ready[0];
    f.hold = hold[1];
    pollfd p{f.ready, POLLIN, 0};
    if (f.pid < 0 || poll(&p, 1, 10000) != 1 || read(f.ready, &f.byte, 1) != 1)
        f.byte = 0;
    return f;
}

sockaddr_un socketAddress(const std::string& path)
{
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
    return addr;
}

TEST_F(InstanceTest, SecondInstanceFindsTheFirstAndBringsItForward)
{
    Forked child = forkReady(runFirstInstance);
    ASSERT_NE(child.byte, 0) << "the first instance never became ready";
    const pid_t pid = child.pid;

    EXPECT_EQ(FindWindowA("JQ_MDIFrameWindow", "Autre titre"), nullptr);
    HWND first = FindWindowA("JQ_MDIFrameWindow", "Vastoria");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(FindWindowA(nullptr, "Vastoria"), first); // the same handle for the same window
    EXPECT_TRUE(IsWindow(first));
    EXPECT_TRUE(IsIconic(first));
    char title[32];
    EXPECT_EQ(GetWindowTextA(first, title, sizeof title), 8);
    EXPECT_STREQ(title, "Vastoria");
    DWORD owner = 0;
    GetWindowThreadProcessId(first, &owner);
    EXPECT_EQ(owner, static_cast<DWORD>(pid));
    // What the single-instance check does with it.
    EXPECT_TRUE(SetForegroundWindow(first));
    EXPECT_TRUE(ShowWindow(first, SW_RESTORE));
    EXPECT_FALSE(IsIconic(first));
    // Such a handle is no window of this process.
    EXPECT_FALSE(PostMessageA(first, WM_CLOSE, 0, 0));

    close(child.hold);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3); // restored and active
    close(child.ready);
    // Gone with its process.
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(FindWindowA("JQ_MDIFrameWindow", "Vastoria"), nullptr);
}

// The first instance with a window of its own up that holds its frame disabled (a modal
// window), the keys gone to another program: it reports, once let go, which of its windows a
// request to come forward made active.
[[noreturn]] void runHeldInstance(int ready, int hold)
{
    useRealClock();
    registerFrameClass();
    HWND frame = CreateWindowExA(0, "JQ_MDIFrameWindow", "Vastoria", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                                 300, 200, nullptr, nullptr, nullptr, nullptr);
    HWND held = CreateWindowExA(0, "JQ_MDIFrameWindow", "Glossaire", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40,
                                40, 200, 100, frame, nullptr, nullptr, nullptr);
    EnableWindow(frame, FALSE);
    SetActiveWindow(nullptr);
    serveUntilLetGo(ready, hold);
    const HWND active = GetActiveWindow();
    _exit(active == held ? 0 : active == frame ? 1 : 2);
}

// A second start while the first one's frame is held by a modal window brings that window
// forward with the keys: Escape then closes it, where the frame made active would take none.
TEST_F(InstanceTest, AFrameHeldByAModalWindowComesForwardWithIt)
{
    Forked child = forkReady(runHeldInstance);
    ASSERT_NE(child.byte, 0) << "the first instance never became ready";
    HWND first = FindWindowA("JQ_MDIFrameWindow", "Vastoria");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(SetForegroundWindow(first));
    close(child.hold);
    int status = 0;
    ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << (WEXITSTATUS(status) == 1 ? "the disabled frame was made active"
                                     : "no window of the first instance is active");
    close(child.ready);
}

// The asking program, in a process of its own (its windows start its own socket): an exit
// status of 0 when it gave up its activation and kept it given up over its pop-up's close.
[[noreturn]] void askOtherForward(HWND other)
{
    registerFrameClass();
    HWND frame = CreateWindowExA(0, "JQ_MDIFrameWindow", "Lecteur", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                 400, 300, nullptr, nullptr, nullptr, nullptr);
    HWND popup = CreateWindowExA(0, "JQ_MDIFrameWindow", "", WS_POPUP | WS_VISIBLE, 20, 40, 100, 200, frame,
                                 nullptr, nullptr, nullptr);
    SetActiveWindow(popup);
    if (GetActiveWindow() != popup)
        _exit(10);
    if (!SetForegroundWindow(other))
        _exit(11);
    if (GetActiveWindow() != nullptr)
        _exit(1);
    DestroyWindow(popup);
    if (GetActiveWindow() != nullptr)
        _exit(2);
    // Activated again (a click on it), it takes up its frame.
    SetActiveWindow(frame);
    _exit(GetActiveWindow() == frame ? 0 : 3);
}

// The reader asks another program's window forward (the 3D atlas it started, asked for again)
// from its own active window, a pop-up over its frame: it stayed active, and the pop-up's
// close made its frame active again, brought over the other program's window. It gives the
// activation up, as the system hands the foreground over, and the pop-up's close leaves it so.
TEST_F(InstanceTest, AWindowOfAnotherProgramAskedForwardTakesTheActivationAway)
{
    Forked child = forkReady(runFirstInstance);
    ASSERT_NE(child.byte, 0) << "the first instance never became ready";
    HWND other = FindWindowA("JQ_MDIFrameWindow", "Vastoria");
    ASSERT_NE(other, nullptr);
    const pid_t asker = fork();
    if (asker == 0)
        askOtherForward(other);
    ASSERT_GT(asker, 0);
    int status = 0;
    ASSERT_EQ(waitpid(asker, &status, 0), asker);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << (WEXITSTATUS(status) == 1   ? "the asking program stayed active"
            : WEXITSTATUS(status) == 2 ? "the pop-up's close made its frame active"
                                       : "the asking program failed");
    close(child.hold);
    ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status) & 2, 2) << "the other program's window was not made active";
    close(child.ready);
}

// A same-user client that sends its request a byte at a time, never ending the line: the
// first instance reads it only for a bounded while in all, not a while for each byte, and
// then answers the others again. The client paces its bytes by waiting on the connection
// for its end, so it sends on until the reader lets go of it.
TEST_F(InstanceTest, ASlowRequestHoldsTheReaderOnlyABoundedWhile)
{
    Forked child = forkReady(runFirstInstance);
    ASSERT_NE(child.byte, 0) << "the first instance never became ready";
    const sockaddr_un addr = socketAddress(dir.file("win-" + std::to_string(child.pid) + ".sock"));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    // At 20 ms a byte, a reader that waited up to its bound for each byte would take the
    // whole line it allows (4 kB, over a minute).
    const int kMostBytes = 400;
    int sent = 0;
    bool dropped = false;
    while (!dropped && sent < kMostBytes) {
        const char byte = sent < 5 ? "FIND "[sent] : '+';
        if (send(fd, &byte, 1, MSG_NOSIGNAL) != 1)
            break;
        ++sent;
        pollfd p{fd, POLLIN | POLLRDHUP, 0};
        if (poll(&p, 1, 20) == 1) {
            char answer;
            dropped = recv(fd, &answer, 1, 0) == 0;
        }
    }
    close(fd);
    EXPECT_LT(sent, kMostBytes) << "the reader was still reading the slow request";
    EXPECT_NE(FindWindowA("JQ_MDIFrameWindow", "Vastoria"), nullptr) << "the reader answers nobody else now";
    close(child.hold);
    int status = 0;
    ASSERT_EQ(waitpid(child.pid, &status, 0), child.pid);
    close(child.ready);
}

TEST_F(InstanceTest, RuntimeFolderIsPrivateAndNeverALink)
{
    // A folder left too open is narrowed to the user alone.
    chmod(dir.path().c_str(), 0755);
    HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_TRUE(w);
    struct stat st;
    ASSERT_EQ(lstat(dir.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    std::string sock = dir.file("win-" + std::to_string(getpid()) + ".sock");
    ASSERT_EQ(lstat(sock.c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0077, 0u);
    // A link in the folder's place is not followed.
    TempDir other;
    std::string link = other.file("link");
    ASSERT_EQ(symlink(dir.path().c_str(), link.c_str()), 0);
    setenv("VQ_RUNTIME_DIR", link.c_str(), 1);
    EXPECT_EQ(FindWindowA("NoSuchClass", nullptr), nullptr);
    // A stale socket whose process is gone is cleared away by a lookup.
    setenv("VQ_RUNTIME_DIR", dir.path().c_str(), 1);
    std::string stale = dir.file("win-999999.sock");
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un addr = socketAddress(stale);
    ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    close(fd); // bound, never listening: like a crashed instance
    EXPECT_EQ(FindWindowA("NoSuchClass", nullptr), nullptr);
    EXPECT_NE(lstat(stale.c_str(), &st), 0);
}

// An instance that takes no calls (busy, or hung) fills its socket's queue: a lookup gives
// it up and goes on, where it waited on its connect for ever, deaf to the session's end.
TEST_F(InstanceTest, AnInstanceTakingNoCallsIsGivenUp)
{
    std::string path = dir.file("win-999998.sock");
    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un addr = socketAddress(path);
    ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    // Calls nobody takes, until the queue refuses another.
    std::vector<int> waiting;
    for (int i = 0; i < 16; ++i) {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        const bool queued = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
        waiting.push_back(fd);
        if (!queued)
            break;
    }
    EXPECT_EQ(FindWindowA("JQ_MDIFrameWindow", "Vastoria"), nullptr);
    // Still listening: given up, not taken for gone.
    struct stat st;
    EXPECT_EQ(lstat(path.c_str(), &st), 0);
    for (int fd : waiting)
        close(fd);
    close(listener);
}

// Whether a socket of that process lies in the folder.
bool socketIn(const TempDir& folder, pid_t pid)
{
    struct stat st;
    return lstat(folder.file("win-" + std::to_string(pid) + ".sock").c_str(), &st) == 0 &&
           S_ISSOCK(st.st_mode);
}

// A start that reads another process in the profile's lock tells from its own runtime
// folder whether that one is a reader of its session to hand over to: the holder's socket
// is there before the lock names it, and a start that does not take the lock takes its own
// socket away. A holder of another session, or one gone, is not found.
TEST_F(InstanceTest, TheProfileIsTakenWithTheSocketMadeFirst)
{
    IsolatedHome home;
    setenv("VQ_RUNTIME_DIR", dir.path().c_str(), 1);
    std::filesystem::create_directories(home.dataHome());
    Forked child = forkReady([this](int ready, int hold) {
        int32_t holder = 0;
        const bool taken = VqTakeProfileLock(&holder) == VqProfileLock::kTaken;
        // Its socket was made before the lock; the lock names it.
        const char byte = taken && socketIn(dir, getpid()) ? 'y' : 'n';
        if (write(ready, &byte, 1) != 1)
            _exit(100);
        char c;
        (void)!read(hold, &c, 1);
        _exit(0); // gone without its exit handlers: its socket stays, nobody listening
    });
    EXPECT_EQ(child.byte, 'y') << "the holder took the lock with its socket made";
    const pid_t pid = child.pid;

    // A start beside it, in a process of its own as a start is (none of this test's earlier
    // sockets): refused, its socket gone again, the holder found listening.
    pid_t second = fork();
    ASSERT_GE(second, 0);
    if (second == 0) {
        int32_t holder = 0;
        const bool refused = VqTakeProfileLock(&holder) == VqProfileLock::kHeld && holder == pid;
        _exit((refused ? 0 : 1) | (socketIn(dir, getpid()) ? 2 : 0) | (VqInstanceInSession(pid) ? 0 : 4) |
              (VqInstanceInSession(getpid()) ? 8 : 0));
    }
    int status = 0;
    ASSERT_EQ(waitpid(second, &status, 0), second);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status) & 1, 0) << "the second start was not refused by the holder";
    EXPECT_EQ(WEXITSTATUS(status) & 2, 0) << "a start that did not take the lock kept its socket";
    EXPECT_EQ(WEXITSTATUS(status) & 4, 0) << "the holder was not found listening";
    EXPECT_EQ(WEXITSTATUS(status) & 8, 0) << "the refused start still listens";
    // Another session's runtime folder holds no socket of it.
    TempDir elsewhere;
    setenv("VQ_RUNTIME_DIR", elsewhere.path().c_str(), 1);
    EXPECT_FALSE(VqInstanceInSession(pid));
    setenv("VQ_RUNTIME_DIR", dir.path().c_str(), 1);
    EXPECT_TRUE(VqInstanceInSession(pid));

    close(child.hold);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    close(child.ready);
    ASSERT_TRUE(socketIn(dir, pid)) << "the holder's socket went with it";
    EXPECT_FALSE(VqInstanceInSession(pid)) << "a socket left by a holder gone was taken for one listening";
}

} // namespace
} // namespace vqtest
