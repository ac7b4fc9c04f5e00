// The message queue: order, filters, quit, status, registered messages, characters, timers.
#include "user_support.h"

#include "platform/display/display.h"

#include <unistd.h>

#include <vector>

namespace vqtest {
namespace {

using Seq = std::vector<UINT>;

class QueueTest : public UserTest
{
};

TEST_F(QueueTest, QueueGivesPostedThenInputThenQuitThenPaintThenTimers)
{
    HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    runUntilIdle(); // the first paint
    SetTimer(w, 7, 10, nullptr);
    advanceClock(50);
    InvalidateRect(w, nullptr, FALSE);
    PostQuitMessage(3);
    keyDown('A');
    PostMessageA(w, WM_USER, 1, 0);
    PostMessageA(w, WM_USER, 2, 0);
    Seq got;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        got.push_back(msg.message);
        if (msg.message == WM_PAINT)
            ValidateRect(w, nullptr);
        if (msg.message == WM_TIMER)
            KillTimer(w, 7);
    }
    EXPECT_EQ(got, (Seq{WM_USER, WM_USER, WM_KEYDOWN, WM_QUIT, WM_PAINT, WM_TIMER}));
}

TEST_F(QueueTest, FiltersByWindowRangeAndKind)
{
    HWND a = make(WS_OVERLAPPEDWINDOW);
    HWND child = make(WS_CHILD, a, RECT{0, 0, 10, 10});
    HWND b = make(WS_OVERLAPPEDWINDOW);
    struct Case
    {
        const char* what;
        HWND filter;
        UINT lo, hi, kinds;
        UINT expected; // message read first, 0 for none
        LPARAM expectedTag;
    };
    const HWND thread = reinterpret_cast<HWND>(-1);
    const Case cases[] = {
        {"any", nullptr, 0, 0, 0, WM_USER, 1},
        {"window b", b, 0, 0, 0, WM_USER + 1, 2},
        {"parent takes its child's", a, WM_USER + 2, WM_USER + 2, 0, WM_USER + 2, 3},
        {"thread messages only", thread, 0, 0, 0, WM_USER + 3, 4},
        {"range", nullptr, WM_USER + 1, WM_USER + 3, 0, WM_USER + 1, 2},
        {"range without match", a, WM_USER + 3, WM_USER + 3, 0, 0, 0},
        {"paint only", nullptr, 0, 0, PM_QS_PAINT, 0, 0},
        {"posted only", nullptr, 0, 0, PM_QS_POSTMESSAGE, WM_USER, 1},
    };
    for (const Case& c : cases) {
        PostMessageA(a, WM_USER, 0, 1);
        PostMessageA(b, WM_USER + 1, 0, 2);
        PostMessageA(child, WM_USER + 2, 0, 3);
        PostThreadMessageA(0, WM_USER + 3, 0, 4);
        MSG msg{};
        BOOL got = PeekMessageA(&msg, c.filter, c.lo, c.hi, PM_REMOVE | c.kinds);
        EXPECT_EQ(got != 0, c.expected != 0) << c.what;
        if (got) {
            EXPECT_EQ(msg.message, c.expected) << c.what;
            EXPECT_EQ(msg.lParam, c.expectedTag) << c.what;
        }
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
}

TEST_F(QueueTest, NoRemoveLeavesTheMessageAndQuitPassesEveryFilter)
{
    HWND w = make(WS_OVERLAPPEDWINDOW);
    PostMessageA(w, WM_USER, 5, 6);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 5u);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));

    PostQuitMessage(4);
    EXPECT_TRUE(PeekMessageA(&msg, w, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.wParam, 4u);
    // A window that does not exist is an error.
    EXPECT_EQ(GetMessageA(&msg, reinterpret_cast<HWND>(static_cast<uintptr_t>(0xBAD0)), 0, 0), -1);
}

TEST_F(QueueTest, GetMessageWaitsForTimersOnTheTestClockAndEndsWhenNothingCanCome)
{
    HWND w = make(WS_OVERLAPPEDWINDOW);
    DWORD start = GetTickCount();
    SetTimer(w, 1, 250, nullptr);
    MSG msg;
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
    EXPECT_EQ(GetTickCount() - start, 250u);
    EXPECT_EQ(static_cast<DWORD>(GetMessageTime()), start + 250);
    KillTimer(w, 1);
    // Nothing can arrive any more: the loop is ended rather than left waiting forever.
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
}

// A watched descriptor (the end signals' note) is read whenever the queue looks for outside
// events, but alone it keeps no loop waiting: a headless run with nothing else to wait for
// still ends its loop, where it would wait for the note for good.
TEST_F(QueueTest, AWatchIsReadWhenTheQueueLooksOutsideAndKeepsNoLoopWaiting)
{
    int note[2];
    ASSERT_EQ(pipe(note), 0);
    static int reads = 0;
    reads = 0;
    const int watch = VqAddInputWatch(
        note[0],
        [](void* fd) {
            char byte;
            if (read(*static_cast<int*>(fd), &byte, 1) == 1)
                ++reads;
        },
        &note[0]);
    ASSERT_NE(watch, 0);
    ASSERT_EQ(write(note[1], "x", 1), 1);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    VqRemoveInputSource(watch);
    close(note[0]);
    close(note[1]);
}

// An event pump that notes the queue's wait depth each time it is asked to prepare; its
// first dispatch waits for the queue again, as a modal dialog's loop run from a display
// handler does, and each dispatch then posts the next message.
struct DepthPump
{
    static std::vector<int>& seen()
    {
        static std::vector<int> s;
        return s;
    }
    static HWND& target()
    {
        static HWND w = nullptr;
        return w;
    }
    static UINT& next()
    {
        static UINT n = 0;
        return n;
    }
    static UINT& inner()
    {
        static UINT m = 0;
        return m;
    }
    static void prepare(std::vector<pollfd>*, int* timeoutMs)
    {
        seen().push_back(VqQueueWaitDepth());
        *timeoutMs = 0;
    }
    static void dispatch(pollfd*, size_t)
    {
        if (!target())
            return;
        if (seen().size() == 2) {
            MSG m{};
            if (GetMessageA(&m, nullptr, WM_USER, WM_USER + 100) > 0)
                inner() = m.message;
        }
        PostMessageA(target(), next()++, 0, 0);
    }
};

TEST_F(QueueTest, WaitsForTheQueueAreCountedOneInsideAnotherAndPeeksAreNot)
{
    static const VqEventPump kPump{DepthPump::prepare, DepthPump::dispatch};
    struct Installed
    {
        Installed() { VqSetEventPump(&kPump); }
        ~Installed()
        {
            VqSetEventPump(nullptr);
            DepthPump::target() = nullptr;
        }
    } installed;
    DepthPump::seen().clear();
    DepthPump::next() = WM_USER + 1;
    DepthPump::inner() = 0;
    HWND w = make(WS_OVERLAPPEDWINDOW);
    MSG msg;
    // A peek on an empty queue runs the pump outside any wait.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_USER, WM_USER + 100, PM_REMOVE));
    DepthPump::target() = w;
    // The wait's dispatch waits again, one deeper: the inner wait gets the first message
    // posted, the outer one the second.
    ASSERT_EQ(GetMessageA(&msg, nullptr, WM_USER, WM_USER + 100), 1);
    EXPECT_EQ(DepthPump::inner(), static_cast<UINT>(WM_USER + 1));
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
    EXPECT_EQ(DepthPump::seen(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(VqQueueWaitDepth(), 0);
}

TEST_F(QueueTest, QueueStatusTellsWhatIsWaitingAndWhatIsNew)
{
    HWND w = make(WS_OVERLAPPEDWINDOW);
    GetQueueStatus(QS_ALLINPUT);
    EXPECT_EQ(GetQueueStatus(QS_ALLINPUT), 0u);
    PostMessageA(w, WM_USER, 0, 0);
    DWORD s = GetQueueStatus(QS_ALLINPUT);
    EXPECT_EQ(HIWORD(s) & QS_POSTMESSAGE, QS_POSTMESSAGE);
    EXPECT_EQ(LOWORD(s) & QS_POSTMESSAGE, QS_POSTMESSAGE);
    s = GetQueueStatus(QS_ALLINPUT);
    EXPECT_EQ(HIWORD(s) & QS_POSTMESSAGE, QS_POSTMESSAGE); // still there
    EXPECT_EQ(LOWORD(s) & QS_POSTMESSAGE, 0u);             // but no longer new
    keyDown('B');
    EXPECT_EQ(HIWORD(GetQueueStatus(QS_KEY)), QS_KEY);
    EXPECT_TRUE(GetInputState());
}

TEST_F(QueueTest, RegisteredMessagesAreSharedByName)
{
    UINT a = RegisterWindowMessageA("Tessarune Framework Message");
    UINT b = RegisterWindowMessageA("TESSARUNE framework message");
    UINT c = RegisterWindowMessageA("Another");
    EXPECT_GE(a, 0xC000u);
    EXPECT_LE(a, 0xFFFFu);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    EXPECT_EQ(RegisterWindowMessageA(""), 0u);
    EXPECT_EQ(RegisterWindowMessageA(nullptr), 0u);
}

TEST_F(QueueTest, TranslateMessageMakesCharactersFromKeys)
{
    HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    struct Case
    {
        int vk;
        bool shift, ctrl, alt;
        UINT message; // WM_CHAR, WM_SYSCHAR or 0 for none
        int ch;
    };
    const Case cases[] = {
        {'A', false, false, false, WM_CHAR, 'a'},
        {'A', true, false, false, WM_CHAR, 'A'},
        {'Q', false, true, false, WM_CHAR, 17},
        {'5', true, false, false, WM_CHAR, '%'},
        {VK_RETURN, false, false, false, WM_CHAR, '\r'},
        {VK_BACK, false, false, false, WM_CHAR, 8},
        {VK_OEM_PERIOD, true, false, false, WM_CHAR, '>'},
        {VK_F5, false, false, false, 0, 0},
        {'F', false, false, true, WM_SYSCHAR, 'f'},
        {VK_LEFT, false, false, false, 0, 0},
        {'X', false, true, true, 0, 0},
    };
    for (const Case& c : cases) {
        runUntilIdle();
        pressKey(c.vk, c.shift, c.ctrl, c.alt);
        std::vector<std::pair<UINT, WPARAM>> chars;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
                chars.emplace_back(msg.message, msg.wParam);
            } else if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
                EXPECT_TRUE(TranslateMessage(&msg));
            }
            if (msg.message != WM_SYSKEYUP && msg.message != WM_SYSCHAR)
                DispatchMessageA(&msg);
        }
        if (c.message) {
            ASSERT_EQ(chars.size(), 1u) << c.vk;
            EXPECT_EQ(chars[0].first, c.message) << c.vk;
            EXPECT_EQ(chars[0].second, static_cast<WPARAM>(c.ch)) << c.vk;
        } else {
            EXPECT_TRUE(chars.empty()) << c.vk;
        }
    }
    (void)w;
    // Characters outside the keyboard come as packets and still arrive whole.
    MessageLog log;
    typeText("\xe9t\xe9!");
    runUntilIdle();
    std::vector<WPARAM> typed;
    for (const LoggedMessage& m : log.messages)
        if (m.message == WM_CHAR)
            typed.push_back(m.wParam);
    EXPECT_EQ(typed, (std::vector<WPARAM>{0xE9, 't', 0xE9, '!'}));
}

TEST_F(QueueTest, KeyStateFollowsTheQueueAndAsyncStateTheKeyboard)
{
    HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    keyDown(VK_SHIFT);
    EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0); // not read from the queue yet
    runUntilIdle();
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    keyUp(VK_SHIFT);
    runUntilIdle();
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    // Toggle keys flip their low bit on every press.
    SHORT before = GetKeyState(VK_CAPITAL) & 1;
    pressKey(VK_CAPITAL);
    runUntilIdle();
    EXPECT_NE(GetKeyState(VK_CAPITAL) & 1, before);
    (void)w;
}

// ---- Timers -------------------------------------------------------------------------

TEST_F(QueueTest, TimersFireInTheOrderTheyFallDue)
{
    HWND w = make(WS_OVERLAPPEDWINDOW);
    std::vector<std::pair<WPARAM, DWORD>> fired;
    handle(w, [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_TIMER)
            fired.emplace_back(wp, GetMessageTime() - 0x10000);
        return std::nullopt;
    });
    SetTimer(w, 1, 100, nullptr);
    SetTimer(w, 2, 30, nullptr);
    SetTimer(w, 3, 5, nullptr); // raised to the minimum of 10
    runFor(100);
    std::vector<std::pair<WPARAM, DWORD>> expected;
    for (DWORD t = 10; t <= 100; t += 10) {
        if (t == 100)
            expected.emplace_back(1, t);
        if (t % 30 == 0)
            expected.emplace_back(2, t);
        expected.emplace_back(3, t);
    }
    // Due at the same time, the one set first goes first.
    EXPECT_EQ(fired, expected);
}

TEST_F(QueueTest, LateTimerFiresOnceAndSetTimerReplacesKillTimerStops)
{
    HWND w = make(WS_OVERLAPPEDWINDOW);
    int count = 0;
    handle(w, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_TIMER)
            ++count;
        return std::nullopt;
    });
    EXPECT_EQ(SetTimer(w, 9, 20, nullptr), 9u);
    advanceClock(1000);
    runUntilIdle();
    EXPECT_EQ(count, 1); // however late, one message
    advanceClock(10);
    runUntilIdle();
    EXPECT_EQ(count, 1); // and the period starts again from there
    advanceClock(10);
    runUntilIdle();
    EXPECT_EQ(count, 2);
    // Setting it again restarts it with the new period.
    SetTimer(w, 9, 500, nullptr);
    advanceClock(499);
    runUntilIdle();
    EXPECT_EQ(count, 2);
    advanceClock(1);
    runUntilIdle();
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(KillTimer(w, 9));
    EXPECT_FALSE(KillTimer(w, 9));
    advanceClock(5000);
    runUntilIdle();
    EXPECT_EQ(count, 3);
    // A window's timers go with it.
    SetTimer(w, 4, 10, nullptr);
    DestroyWindow(w);
    advanceClock(100);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

TEST_F(QueueTest, ThreadTimersGetFreshIdsAndCallTheirProcedure)
{
    static std::vector<UINT_PTR> calls;
    calls.clear();
    TIMERPROC proc = [](HWND hwnd, UINT msg, UINT_PTR id, DWORD) {
        EXPECT_EQ(hwnd, nullptr);
        EXPECT_EQ(msg, static_cast<UINT>(WM_TIMER));
        calls.push_back(id);
    };
    UINT_PTR a = SetTimer(nullptr, 0, 50, proc);
    UINT_PTR b = SetTimer(nullptr, 0, 80, proc);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_EQ(SetTimer(nullptr, a, 60, proc), a); // an id in use is reset, not duplicated
    runFor(120);
    EXPECT_EQ(calls, (std::vector<UINT_PTR>{a, b, a}));
    KillTimer(nullptr, a);
    KillTimer(nullptr, b);
    // A forged timer message calls nothing.
    MSG forged{nullptr, WM_TIMER, a, reinterpret_cast<LPARAM>(proc), 0, {}};
    DispatchMessageA(&forged);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(QueueTest, TickCountWrapsWithTheClock)
{
    useTestClock(0xFFFFFF00u);
    HWND w = make(WS_OVERLAPPEDWINDOW);
    int count = 0;
    handle(w, [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_TIMER)
            ++count;
        return std::nullopt;
    });
    SetTimer(w, 1, 0x200, nullptr);
    advanceClock(0x1FF);
    runUntilIdle();
    EXPECT_EQ(count, 0);
    advanceClock(1);
    EXPECT_EQ(GetTickCount(), 0x100u); // wrapped
    runUntilIdle();
    EXPECT_EQ(count, 1);
}

} // namespace
} // namespace vqtest
