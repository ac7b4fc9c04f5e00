// The message queue: sending and posting, reading the queue with its filters and the
// order Windows gives (posted, input, quit, paint, timers), timers on a monotonic clock,
// and waiting for outside events, the session's end signals among them: a signal from
// outside asks the program to end, and is answered from the loop, where the program can
// quit as it does when asked.
#include "platform/display/display.h"
#include "platform/user/user_internal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace vq::user {

// Null means nobody is watching. callProc calls it just before the window procedure, and
// DispatchMessageA calls it itself for timer procedures, which do not go through callProc.
void (*gMessageHook)(HWND, UINT, WPARAM, LPARAM, bool) = nullptr;

namespace {

// While `test` is set, nowMs returns `now`, which moves only through advanceTestClock and
// setTestClock.
struct Clock
{
    bool test = false;
    uint64_t now = 0;
};

Clock& clock()
{
    static Clock c;
    return c;
}

struct Source
{
    int id;
    int fd;
    void (*callback)(void*);
    void* context;
    // False for a watch: it is polled with the others but does not count in sourcesRegistered.
    bool keepsWaiting = true;
};

// Built at first use, so a source may be registered from another file's static initialiser
// whatever the order of initialisation.
std::vector<Source>& sources()
{
    static std::vector<Source> s;
    return s;
}

// Returns a reference to the pointer itself, so VqSetEventPump can assign through it. Null means
// the display brings no event source of its own.
const VqEventPump*& pump()
{
    static const VqEventPump* p = nullptr;
    return p;
}

std::vector<std::string>& names()
{
    static std::vector<std::string> n;
    return n;
}

// A null filter takes every message, -1 takes only messages without a window, and a window takes
// its own messages and those of its descendants.
bool matchesWindow(HWND msgHwnd, HWND filter)
{
    if (!filter)
        return true;
    if (filter == reinterpret_cast<HWND>(-1))
        return msgHwnd == nullptr;
    return msgHwnd == filter || IsChild(filter, msgHwnd);
}

bool matchesRange(UINT m, UINT lo, UINT hi)
{
    // The pair 0, 0 means no filter, and so does a reversed range: 5 to 3 lets every message
    // through.
    if ((lo == 0 && hi == 0) || lo > hi)
        return true;
    return m >= lo && m <= hi;
}

// The timer longest overdue wins; on equal due times the one created first does. The pointer leads
// into the state's timer list, so it holds only until that list changes.
Timer* dueTimer(HWND filter, uint64_t now)
{
    Timer* best = nullptr;
    for (Timer& t : state().timers) {
        if (t.due > now || !matchesWindow(t.hwnd, filter))
            continue;
        if (!best || t.due < best->due || (t.due == best->due && t.order < best->order))
            best = &t;
    }
    return best;
}

// Leaves `*due` untouched and returns false when there are no timers. Unlike dueTimer it ignores
// whether the time has come, as a wait needs the next moment and not a message.
bool earliestTimerDue(uint64_t* due)
{
    bool any = false;
    for (const Timer& t : state().timers)
        if (!any || t.due < *due) {
            *due = t.due;
            any = true;
        }
    return any;
}

// Recomputed from the queue at each call and without any window or range filter. It can therefore
// report a message that a filtered peekMessage passes over.
DWORD currentBits()
{
    State& s = state();
    DWORD bits = 0;
    // A pending quit counts as a posted message although it is not in the list; otherwise a wait
    // would sleep through it.
    if (!s.posted.empty() || s.quitPending)
        bits |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    for (const QueuedMessage& q : s.input)
        bits |= inputBits(q);
    if (s.desktop && findWindowToPaint(s.desktop.get(), nullptr))
        bits |= QS_PAINT;
    if (dueTimer(nullptr, nowMs()))
        bits |= QS_TIMER;
    return bits;
}

} // namespace

DWORD inputBits(const QueuedMessage& q)
{
    // A raw event has no message yet, so its kind decides. Buttons and the wheel share the default
    // case.
    if (!q.cooked) {
        switch (q.event.kind) {
        case InputEvent::KeyDown:
        case InputEvent::KeyUp:
            return QS_KEY;
        case InputEvent::MouseMove:
        case InputEvent::PointerLeft:
            return QS_MOUSEMOVE;
        default:
            return QS_MOUSEBUTTON;
        }
    }
    // Once cooked, the entry is judged by its message, which also covers the non-client mouse
    // move.
    UINT m = q.msg.message;
    if (m >= WM_KEYFIRST && m <= WM_KEYLAST)
        return QS_KEY;
    if (m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE)
        return QS_MOUSEMOVE;
    return QS_MOUSEBUTTON;
}

uint64_t monotonicMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

uint64_t nowMs()
{
    Clock& c = clock();
    return c.test ? c.now : monotonicMs();
}

void setTestClock(bool on, uint64_t start)
{
    Clock& c = clock();
    // Read before the switch, because the remaining times below must be measured on the old clock.
    uint64_t before = nowMs();
    c.test = on;
    c.now = start;
    // Timers keep their remaining time across the switch.
    for (Timer& t : state().timers) {
        // A timer due at 5300 when the old clock reads 5000 has 300 left, and is due at 300 on a
        // test clock started at 0. An overdue timer gets 0 left and is due at once; the test keeps
        // the unsigned subtraction from wrapping.
        uint64_t left = t.due > before ? t.due - before : 0;
        t.due = nowMs() + left;
    }
}

void advanceTestClock(uint64_t ms)
{
    clock().now += ms;
}

bool testClock()
{
    return clock().test;
}

// Holds no reference of its own: send and DispatchMessageA keep one across the call, as a
// procedure may destroy its window. After the procedure returns, `w` is not touched again.
LRESULT callProc(Window* w, WNDPROC proc, UINT msg, WPARAM wParam, LPARAM lParam, bool posted)
{
    if (!w || w->dead || !proc)
        return 0;
    if (gMessageHook)
        gMessageHook(w->handle, msg, wParam, lParam, posted);
    State& s = state();
    // Counts nested calls: a procedure that sends another message raises it to 2 until the inner
    // call returns.
    ++s.sendDepth;
    LRESULT r = proc(w->handle, msg, wParam, lParam);
    --s.sendDepth;
    return r;
}

LRESULT send(Window* w, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!w || w->dead)
        return 0;
    // Held until this function returns, so the window outlives a procedure that destroys it.
    WindowRef keep = windowRef(w->handle);
    if (!keep)
        return 0;
    return callProc(w, w->proc, msg, wParam, lParam, false);
}

void killTimersOf(HWND hwnd)
{
    auto& t = state().timers;
    t.erase(std::remove_if(t.begin(), t.end(), [hwnd](const Timer& x) { return x.hwnd == hwnd; }), t.end());
}

// The id is 0xC000 plus the name's place in the list, compared without regard to case. Names are
// never removed, so an id stays good for the whole run.
UINT registerName(const char* name)
{
    if (!name || !*name)
        return 0;
    auto& n = names();
    for (size_t i = 0; i < n.size(); ++i)
        if (equalNoCase(n[i], name))
            return static_cast<UINT>(0xC000 + i);
    // The last name that fits has index 0x3FFE and so the id 0xFFFE; a further new name gets 0,
    // while known ones are still found.
    if (n.size() >= 0x3FFF)
        return 0;
    n.push_back(name);
    return static_cast<UINT>(0xC000 + n.size() - 1);
}

bool registeredName(UINT id, std::string* name)
{
    auto& n = names();
    // The lower bound is tested first, since the subtraction would wrap around for a smaller id.
    if (id < 0xC000 || id - 0xC000 >= n.size())
        return false;
    if (name)
        *name = n[id - 0xC000];
    return true;
}

// A watch alone (the end signals' note) keeps no loop waiting: a display without outside
// input still ends its loop once nothing else can happen.
bool sourcesRegistered()
{
    const auto& list = sources();
    return pump() || std::any_of(list.begin(), list.end(), [](const Source& s) { return s.keepsWaiting; });
}

// A timeout of 0 only looks, a negative one waits without end. With neither sources nor a pump a
// negative timeout returns at once, so waitForSomething asks sourcesRegistered before it waits
// without a timer.
void waitForSources(int timeoutMs)
{
    auto& list = sources();
    const VqEventPump* events = pump();
    if (list.empty() && !events) {
        if (timeoutMs > 0) {
            timespec ts{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
            nanosleep(&ts, nullptr);
        }
        return;
    }
    std::vector<pollfd> fds;
    for (const Source& s : list)
        fds.push_back(pollfd{s.fd, POLLIN, 0});
    // The sources' descriptors come first and the pump appends its own after them; this count
    // divides the two when the results are handed out. The pump may also change the timeout.
    size_t own = fds.size();
    if (events)
        events->prepare(&fds, &timeoutMs);
    int n = poll(fds.data(), fds.size(), timeoutMs);
    // Called after a timeout or a failed poll as well, so each prepare is followed by its
    // dispatch.
    if (events)
        events->dispatch(fds.data() + own, fds.size() - own);
    // A timeout, an error and an interrupting signal all end here; the waiting loops then look at
    // the queue again.
    if (n <= 0)
        return;
    // Copies, because a callback may add or remove sources and so move the list's elements.
    std::vector<Source> ready;
    for (size_t i = 0; i < own; ++i)
        if (fds[i].revents & (POLLIN | POLLHUP | POLLERR))
            ready.push_back(list[i]);
    for (const Source& s : ready) {
        // The callback may have removed itself or another source meanwhile.
        bool still = std::any_of(list.begin(), list.end(), [&](const Source& x) { return x.id == s.id; });
        if (still)
            s.callback(s.context);
    }
}

// Returns 1 when there was something to look at, not when something arrived; callers must check
// the queue afterwards.
int pumpSourcesOnce()
{
    if (sources().empty() && !pump())
        return 0;
    waitForSources(0);
    return 1;
}

bool peekMessage(MSG* out, HWND hwnd, UINT lo, UINT hi, UINT flags)
{
    State& s = state();
    bool remove = (flags & PM_REMOVE) != 0;
    // The high word of the flags can limit the kinds of message: QS_PAINT there skips posted
    // messages, input and timers. Zero means all kinds.
    UINT kinds = flags >> 16;
    if (!kinds)
        kinds = QS_ALLINPUT | QS_ALLPOSTMESSAGE;
    // From here GetQueueStatus reports as new only what arrives after this look.
    s.queueChanged = 0;

    // Posted messages.
    if (kinds & (QS_POSTMESSAGE | QS_ALLPOSTMESSAGE)) {
        for (auto it = s.posted.begin(); it != s.posted.end(); ++it) {
            if (!matchesWindow(it->msg.hwnd, hwnd) || !matchesRange(it->msg.message, lo, hi))
                continue;
            *out = it->msg;
            if (remove)
                s.posted.erase(it);
            s.lastMessage = *out;
            return true;
        }
    }
    // Input, turned into window messages as the queue reaches it.
    if (kinds & QS_INPUT) {
        for (size_t i = 0; i < s.input.size();) {
            if (!(inputBits(s.input[i]) & kinds)) {
                ++i;
                continue;
            }
            if (!s.input[i].cooked) {
                // Taken out while it is turned into a message: that sends messages whose
                // handlers may read the queue themselves.
                QueuedMessage q = s.input[i];
                s.input.erase(s.input.begin() + static_cast<long>(i));
                // When no message comes of the event, `i` stays: the erase has already moved the
                // next entry into its place.
                if (!cookInput(q))
                    continue;
                // Handlers run by cookInput may have shortened the queue, so the old position is
                // capped at its end. The message goes back in even when it is only peeked at, and
                // stays cooked for the next look.
                size_t at = std::min(i, s.input.size());
                s.input.insert(s.input.begin() + static_cast<long>(at), q);
                i = at;
            }
            const QueuedMessage& c = s.input[i];
            if (!matchesWindow(c.msg.hwnd, hwnd) || !matchesRange(c.msg.message, lo, hi)) {
                ++i;
                continue;
            }
            *out = c.msg;
            if (remove) {
                s.input.erase(s.input.begin() + static_cast<long>(i));
                // Only a real removal is noted; a message merely peeked at will be read again.
                noteInputRead(*out);
            }
            s.lastMessage = *out;
            return true;
        }
    }
    // Tested after posted messages and input, so those that match are delivered first. Window,
    // range and kind filters do not hold the quit back.
    if (s.quitPending) {
        *out =
            MSG{nullptr, WM_QUIT, static_cast<WPARAM>(s.quitCode), 0, static_cast<DWORD>(nowMs()), s.cursor};
        if (remove)
            s.quitPending = false;
        s.lastMessage = *out;
        return true;
    }
    if ((kinds & QS_PAINT) && matchesRange(WM_PAINT, lo, hi) && s.desktop) {
        for (;;) {
            Window* w =
                findWindowToPaint(s.desktop.get(), hwnd == reinterpret_cast<HWND>(-1) ? nullptr : hwnd);
            if (!w || hwnd == reinterpret_cast<HWND>(-1))
                break;
            // The frame is painted by a direct call, whose handlers may destroy the window or
            // leave nothing to paint; then the search starts over.
            if (w->frameNeeded) {
                sendFramePaint(w);
                if (w->dead || !needsPaint(w))
                    continue;
            }
            if (pixman_region32_not_empty(&w->update) || w->internalPaint || w->eraseNeeded) {
                *out = MSG{w->handle, WM_PAINT, 0, 0, static_cast<DWORD>(nowMs()), s.cursor};
                // Reading clears only this flag. The update region stays, so WM_PAINT keeps coming
                // until the window is actually painted or validated.
                if (remove)
                    w->internalPaint = false;
                s.lastMessage = *out;
                return true;
            }
        }
    }
    if ((kinds & QS_TIMER) && matchesRange(WM_TIMER, lo, hi)) {
        uint64_t now = nowMs();
        if (Timer* t = dueTimer(hwnd, now)) {
            *out = MSG{t->hwnd, WM_TIMER, t->id, reinterpret_cast<LPARAM>(t->proc), static_cast<DWORD>(now),
                       s.cursor};
            if (remove) {
                // Adding to the old due time keeps the rhythm: due at 1000, every 100, read at
                // 1030, the next is 1100. Read at 1250, 1100 has passed too, so it becomes 1350
                // and the missed ticks are dropped.
                t->due += t->elapse;
                if (t->due <= now)
                    t->due = now + t->elapse;
            }
            s.lastMessage = *out;
            return true;
        }
    }
    return false;
}

} // namespace vq::user

using namespace vq::user;

// Returns an id from 1 upwards, or 0 for a bad descriptor or no callback. Ids are not reused,
// which lets waitForSources tell a removed source from a newer one. The descriptor stays the
// caller's; removing the source does not close it.
int VqAddInputSource(int fd, void (*onReadable)(void*), void* context)
{
    static int nextId = 0;
    if (fd < 0 || !onReadable)
        return 0;
    sources().push_back(Source{++nextId, fd, onReadable, context});
    return nextId;
}

int VqAddInputWatch(int fd, void (*onReadable)(void*), void* context)
{
    const int id = VqAddInputSource(fd, onReadable, context);
    // The source just added is the last in the list.
    if (id)
        sources().back().keepsWaiting = false;
    return id;
}

// Only the pointer is kept, so the pump must live until another one or null is set.
void VqSetEventPump(const VqEventPump* events)
{
    pump() = events;
}

const VqEventPump* VqEventPumpOf()
{
    return pump();
}

void VqRemoveInputSource(int id)
{
    auto& list = sources();
    list.erase(std::remove_if(list.begin(), list.end(), [id](const Source& s) { return s.id == id; }),
               list.end());
}

// Cut to 32 bits, so it wraps to 0 after about 49.7 days; only differences between two readings
// are meaningful.
DWORD GetTickCount()
{
    return static_cast<DWORD>(nowMs());
}

void Sleep(DWORD ms)
{
    // Under the test clock nothing really waits: the time asked for passes at once.
    if (testClock()) {
        advanceTestClock(ms);
        return;
    }
    timespec ts{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // An interrupted nanosleep stores the time left in `ts`, so the next round sleeps only the
    // rest.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

LRESULT SendMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (hwnd == HWND_BROADCAST) {
        // Handles are collected first and each is looked up again before its turn, since a
        // procedure may destroy windows or change the desktop's children.
        std::vector<HWND> all;
        for (Window* c : state().desktop ? state().desktop->children : std::vector<Window*>{})
            all.push_back(c->handle);
        for (HWND h : all)
            if (Window* w = window(h))
                send(w, msg, wParam, lParam);
        return TRUE;
    }
    Window* w = window(hwnd);
    if (!w)
        return 0;
    return send(w, msg, wParam, lParam);
}

BOOL SendNotifyMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (hwnd != HWND_BROADCAST && !window(hwnd))
        return FALSE;
    // Sent at once like any other message; the result is dropped.
    SendMessageA(hwnd, msg, wParam, lParam);
    return TRUE;
}

// Calls the procedure directly, so neither the message hook nor the send depth sees it. This is
// the path for a subclass procedure handing a message on.
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (!proc)
        return 0;
    return proc(hwnd, msg, wParam, lParam);
}

namespace {

void postTo(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    State& s = state();
    QueuedMessage q;
    // Time and cursor position are those of posting, not of reading, and GetMessageTime and
    // GetMessagePos later report them.
    q.msg = MSG{hwnd, msg, wParam, lParam, static_cast<DWORD>(nowMs()), s.cursor};
    s.posted.push_back(q);
    s.queueChanged |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
}

} // namespace

BOOL PostMessageA(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (hwnd == HWND_BROADCAST) {
        if (state().desktop)
            for (Window* c : state().desktop->children)
                postTo(c->handle, msg, wParam, lParam);
        return TRUE;
    }
    // A null window is allowed and posts a message that belongs to no window.
    if (hwnd && !window(hwnd))
        return FALSE;
    postTo(hwnd, msg, wParam, lParam);
    return TRUE;
}

// There is one queue here, so the thread id is ignored.
BOOL PostThreadMessageA(DWORD, UINT msg, WPARAM wParam, LPARAM lParam)
{
    postTo(nullptr, msg, wParam, lParam);
    return TRUE;
}

// Sets a flag instead of queueing a message; a second call before the quit is read replaces the
// exit code.
void PostQuitMessage(int exitCode)
{
    State& s = state();
    s.quitPending = true;
    s.quitCode = exitCode;
    s.queueChanged |= QS_POSTMESSAGE;
}

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT lo, UINT hi, UINT flags)
{
    if (!msg)
        return FALSE;
    if (hwnd && hwnd != reinterpret_cast<HWND>(-1) && !window(hwnd))
        return FALSE;
    if (peekMessage(msg, hwnd, lo, hi, flags))
        return TRUE;
    // Outside sources are polled only when the queue has nothing that matches, and the queue is
    // then read once more for what they brought.
    if (pumpSourcesOnce())
        return peekMessage(msg, hwnd, lo, hi, flags) ? TRUE : FALSE;
    return FALSE;
}

namespace {

int gWaitDepth = 0;

// Ties the count to the scope, so every return from waitForSomething lowers it. Copying is barred,
// as a copy would lower it twice.
struct WaitScope
{
    WaitScope() { ++gWaitDepth; }
    ~WaitScope() { --gWaitDepth; }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;
};

// Waits until something may be in the queue; false when nothing can ever arrive.
bool waitForSomething()
{
    WaitScope scope;
    if (pumpSourcesOnce() && currentBits())
        return true;
    snapshotOnIdleIfAsked();
    // The snapshot posts a quit, so the queue is checked again before any wait.
    if (currentBits())
        return true;
    uint64_t due = 0;
    bool timers = earliestTimerDue(&due);
    if (testClock()) {
        if (timers) {
            // Time passes at once under the test clock.
            if (due > nowMs())
                advanceTestClock(due - nowMs());
            return true;
        }
        if (!sourcesRegistered())
            return false;
        waitForSources(-1);
        return true;
    }
    int timeout = -1;
    if (timers) {
        uint64_t now = nowMs();
        // An overdue timer gives 0, a poll without waiting. The cap keeps a distant due time
        // within an int, where it could otherwise turn negative and mean forever.
        timeout = due > now ? static_cast<int>(std::min<uint64_t>(due - now, 0x7FFFFFFF)) : 0;
    }
    if (timeout < 0 && !sourcesRegistered())
        return false;
    waitForSources(timeout);
    // True only means that looking again is worthwhile; the wait may have ended with nothing
    // queued.
    return true;
}

} // namespace

// Above zero while waitForSomething is running, so a callback can tell that it was called from
// inside the queue's wait. A poll made by PeekMessageA is not counted.
int VqQueueWaitDepth()
{
    return gWaitDepth;
}

// Gives 0 for WM_QUIT, 1 for any other message and -1 for a null pointer or an unknown window, so
// a caller testing only for non-zero would go on after an error.
BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT lo, UINT hi)
{
    if (!msg)
        return -1;
    if (hwnd && hwnd != reinterpret_cast<HWND>(-1) && !window(hwnd))
        return -1;
    for (;;) {
        if (peekMessage(msg, hwnd, lo, hi, PM_REMOVE))
            return msg->message == WM_QUIT ? 0 : 1;
        if (!waitForSomething()) {
            // On a display without outside input nothing more can happen: end the loop
            // rather than block forever.
            std::fprintf(stderr, "vastoria: nothing left to wait for; the message loop ends\n");
            *msg = MSG{nullptr, WM_QUIT, 0, 0, GetTickCount(), state().cursor};
            return 0;
        }
    }
}

BOOL WaitMessage()
{
    for (;;) {
        if (currentBits())
            return TRUE;
        if (!waitForSomething())
            return FALSE;
    }
}

LRESULT DispatchMessageA(const MSG* msg)
{
    if (!msg)
        return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        // Only a procedure of a live timer is called.
        for (const Timer& t : state().timers)
            if (t.hwnd == msg->hwnd && t.id == msg->wParam &&
                reinterpret_cast<LPARAM>(t.proc) == msg->lParam) {
                // Copied out, and the loop is left right after the call, because the procedure may
                // set or kill timers and so move the list being walked.
                TIMERPROC proc = t.proc;
                if (gMessageHook)
                    gMessageHook(msg->hwnd, WM_TIMER, msg->wParam, msg->lParam, true);
                proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
                return 0;
            }
        // The timer was killed or given another procedure after its message was read, so the
        // message is dropped.
        return 0;
    }
    WindowRef w = windowRef(msg->hwnd);
    if (!w)
        return 0;
    return callProc(w.get(), w->proc, msg->message, msg->wParam, msg->lParam, true);
}

LONG GetMessageTime()
{
    return static_cast<LONG>(state().lastMessage.time);
}

DWORD GetMessagePos()
{
    POINT p = state().lastMessage.pt;
    // The coordinates are cut to 16 bits each, x in the low word: an x of -1 becomes 0xFFFF, which
    // callers must read back as signed.
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

LPARAM GetMessageExtraInfo()
{
    return 0;
}

DWORD GetQueueStatus(UINT flags)
{
    State& s = state();
    DWORD now = currentBits() & flags;
    // The low word holds kinds that arrived since the last look and are still there; the high word
    // holds all that are there now. Asking clears the marks, but only for the kinds asked about.
    DWORD added = s.queueChanged & flags & now;
    s.queueChanged &= ~flags;
    return (now << 16) | added;
}

BOOL GetInputState()
{
    return (currentBits() & (QS_KEY | QS_MOUSEBUTTON)) ? TRUE : FALSE;
}

BOOL InSendMessage()
{
    return FALSE;
}

BOOL ReplyMessage(LRESULT)
{
    return FALSE;
}

UINT RegisterWindowMessageA(LPCSTR name)
{
    return registerName(name);
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    State& s = state();
    if (hwnd && !window(hwnd))
        return 0;
    // An interval of 0 becomes USER_TIMER_MINIMUM, so a timer is never due again at the very
    // moment it is read.
    elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    if (!hwnd) {
        // Without a window the caller's id counts only if it names a running thread timer, which
        // is then reset; otherwise a new id is chosen.
        bool known = id && std::any_of(s.timers.begin(), s.timers.end(),
                                       [&](const Timer& t) { return !t.hwnd && t.id == id; });
        if (!known) {
            // Thread timers get ids of their own, never one in use.
            do {
                // Past 0xFFFF the count goes on at 0x8000, and the loop steps over ids still in
                // use.
                s.nextThreadTimerId = s.nextThreadTimerId >= 0xFFFF ? 0x8000 : s.nextThreadTimerId + 1;
            } while (std::any_of(s.timers.begin(), s.timers.end(),
                                 [&](const Timer& t) { return !t.hwnd && t.id == s.nextThreadTimerId; }));
            id = s.nextThreadTimerId;
        }
    }
    // Setting a running timer again restarts its interval and replaces its procedure, but keeps
    // its place in the creation order.
    for (Timer& t : s.timers)
        if (t.hwnd == hwnd && t.id == id) {
            t.elapse = elapse;
            t.proc = proc;
            t.due = nowMs() + elapse;
            return hwnd ? (id ? id : 1) : id;
        }
    Timer t;
    t.hwnd = hwnd;
    t.id = id;
    t.elapse = elapse;
    t.proc = proc;
    t.due = nowMs() + elapse;
    t.order = ++s.timerOrder;
    s.timers.push_back(t);
    s.queueChanged |= QS_TIMER;
    return hwnd ? (id ? id : 1) : id;
}

// WM_TIMER messages are made only when the queue is read, so no queued ones need removing here.
BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    auto& t = state().timers;
    auto it = std::find_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == hwnd && x.id == id; });
    if (it == t.end())
        return FALSE;
    t.erase(it);
    return TRUE;
}

namespace {

// A pipe: the handler writes to [1] and the queue polls [0]. Both are -1 until VqWatchEndSignals
// succeeds.
int gNote[2] = {-1, -1};
volatile sig_atomic_t gNoted = 0;
volatile sig_atomic_t gEndNumber = 0;
volatile sig_atomic_t gEndSender = 0;
// Keeps gOnEnd to a single call however often the note is answered.
bool gAnswered = false;
void (*gOnEnd)() = nullptr;

// Only what a signal handler may do: a flag, who sent it, and one byte into the pipe. A
// second signal finds the flag set, and the program ends at once as that signal would end it.
void onEndSignal(int number, siginfo_t* info, void*)
{
    if (gNoted) {
        // The signal is blocked while its handler runs, so the raised one takes effect, with the
        // default action, as the handler returns.
        signal(number, SIG_DFL);
        raise(number);
        return;
    }
    gEndNumber = number;
    gEndSender = info ? static_cast<sig_atomic_t>(info->si_pid) : 0;
    // Set after the number and the sender, so whoever sees the flag finds both filled in.
    gNoted = 1;
    // The handler may interrupt code that has yet to read errno, and write can change it.
    const int saved = errno;
    const char byte = static_cast<char>(number);
    (void)!write(gNote[1], &byte, 1);
    errno = saved;
}

void onNoteReadable(void*)
{
    VqAnswerEndNote();
}

} // namespace

void VqWatchEndSignals(void (*onEnd)())
{
    gOnEnd = onEnd;
    // A later call only replaces the callback; pipe and handlers are set up once.
    if (gNote[0] >= 0)
        return;
    // Non-blocking at both ends: the handler can never hang in write, and the emptying loop in
    // VqAnswerEndNote stops when the pipe is empty. Without a pipe no handler is installed and the
    // signals keep their usual effect.
    if (pipe2(gNote, O_CLOEXEC | O_NONBLOCK) != 0) {
        gNote[0] = gNote[1] = -1;
        return;
    }
    VqAddInputWatch(gNote[0], onNoteReadable, nullptr);
    const int numbers[] = {SIGTERM, SIGHUP, SIGINT};
    for (int number : numbers) {
        struct sigaction was = {};
        // A signal ignored from the start stays ignored, as SIGHUP is under nohup.
        if (sigaction(number, nullptr, &was) == 0 && was.sa_handler == SIG_IGN)
            continue;
        struct sigaction action = {};
        action.sa_sigaction = onEndSignal;
        // One handler at a time: the second signal always finds the first one's note.
        sigemptyset(&action.sa_mask);
        for (int other : numbers)
            sigaddset(&action.sa_mask, other);
        // The program's own waits and reads go on after the note.
        action.sa_flags = SA_RESTART | SA_SIGINFO;
        sigaction(number, &action, nullptr);
    }
}

bool VqEndRequested()
{
    return gNoted != 0;
}

bool VqEndSignal(int* number, int* sender)
{
    if (!gNoted)
        return false;
    if (number)
        *number = gEndNumber;
    if (sender)
        *sender = gEndSender;
    return true;
}

// For a loop that polls on its own: when this becomes readable, VqAnswerEndNote is the call to
// make. It is -1 while there is no pipe.
int VqEndNoteFd()
{
    return gNote[0];
}

void VqAnswerEndNote()
{
    char bytes[16];
    // Emptied first, or the descriptor would stay readable and every later poll would return at
    // once.
    while (gNote[0] >= 0 && read(gNote[0], bytes, sizeof bytes) > 0) {
    }
    if (!gNoted)
        return;
    if (!gAnswered) {
        gAnswered = true;
        if (gOnEnd)
            gOnEnd();
    }
    // The queue's own wait may read the note under a box the display runs itself (a
    // callback there looking at the queue): that box, and any under it, would wait on for
    // an answer nobody gives. Only a display with a loop of its own (its pump) runs any:
    // a program with no screen open yet does not open one to end nothing.
    if (pump())
        VqCurrentDisplay().endRunningDialogs();
}
