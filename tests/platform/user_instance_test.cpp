// A second instance finds the first one's frame window and brings it forward.
#include "user_support.h"

#include "platform/display/display.h"
#include "support/tempdir.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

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

// The first instance: a minimised frame that serves requests until its parent lets go.
[[noreturn]] void runFirstInstance(int ready, int hold)
{
    useRealClock();
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "JQ_MDIFrameWindow";
    RegisterClassA(&wc);
    HWND frame = CreateWindowExA(0, "JQ_MDIFrameWindow", "Vastoria", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                                 300, 200, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(frame, SW_MINIMIZE);
    SetActiveWindow(nullptr);
    VqAddInputSource(hold, onParentGone, nullptr);
    char byte = 1;
    if (write(ready, &byte, 1) != 1)
        _exit(100);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    int result = (IsIconic(frame) ? 0 : 1) | (GetActiveWindow() == frame ? 2 : 0);
    _exit(result);
}

TEST_F(InstanceTest, SecondInstanceFindsTheFirstAndBringsItForward)
{
    int ready[2], hold[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(hold), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(ready[0]);
        close(hold[1]);
        runFirstInstance(ready[1], hold[0]);
    }
    close(ready[1]);
    close(hold[0]);
    pollfd p{ready[0], POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 10000), 1);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);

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

    close(hold[1]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3); // restored and active
    close(ready[0]);
    // Gone with its process.
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(FindWindowA("JQ_MDIFrameWindow", "Vastoria"), nullptr);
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
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", stale.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    close(fd); // bound, never listening: like a crashed instance
    EXPECT_EQ(FindWindowA("NoSuchClass", nullptr), nullptr);
    EXPECT_NE(lstat(stale.c_str(), &st), 0);
}

} // namespace
} // namespace vqtest
