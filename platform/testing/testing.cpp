// The test interface of the headless display.
#include "platform/testing/testing.h"

#include "platform/display/headless.h"
#include "platform/user/user_probe.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace vq::user;

namespace vqtest {

// Wraps the fixed answer in a callback, so both overloads feed the same queue, behind answers
// already waiting.
void answerNextMessageBox(int answer)
{
    VqHeadless().fBoxAnswers.push_back([answer](const ShownMessageBox&) { return answer; });
}

void answerNextMessageBox(std::function<int(const ShownMessageBox&)> answer)
{
    VqHeadless().fBoxAnswers.push_back(std::move(answer));
}

// Refers to the live record, not a copy: boxes shown later appear in it, and resetDisplayRecords
// empties it.
const std::vector<ShownMessageBox>& shownMessageBoxes()
{
    return VqHeadless().fShownBoxes;
}

const std::vector<UINT>& beeps()
{
    return VqHeadless().fBeeps;
}

void answerNextMenu(UINT command)
{
    VqHeadless().fMenuAnswers.push_back([command](HWND, HMENU) { return command; });
}

void answerNextMenu(std::function<UINT(HWND, HMENU)> answer)
{
    VqHeadless().fMenuAnswers.push_back(std::move(answer));
}

const std::vector<ShownMenu>& shownMenus()
{
    return VqHeadless().fShownMenus;
}

// The first member of the queued pair tells an answer (true) from a cancel (false), whose path is
// left empty.
void answerNextFileDialog(const std::string& windowsPath)
{
    VqHeadless().fFileAnswers.emplace_back(true, windowsPath);
}

void cancelNextFileDialog()
{
    VqHeadless().fFileAnswers.emplace_back(false, "");
}

const std::vector<ShownFileDialog>& shownFileDialogs()
{
    return VqHeadless().fShownFileDialogs;
}

// Queues a callback that fills in the request and returns true for OK; cancelNextPrintDialog
// queues one that returns false. The answer is captured by value, so the caller's object may be
// gone when the dialog opens.
void answerNextPrintDialog(const PrintAnswer& answer)
{
    VqHeadless().fPrintAnswers.emplace_back([answer](VqPrintDialogRequest& r) {
        r.copies = answer.copies;
        r.collate = answer.collate;
        r.landscape = answer.landscape;
        r.outputFile = answer.outputFile;
        // A selection wins over page numbers. Without one, fromPage 2 and toPage 5 print pages 2
        // to 5, while fromPage 0 means the whole document and leaves the request's page fields as
        // they were.
        if (answer.selection) {
            r.range = VqPrintDialogRequest::Range::Selection;
        } else if (answer.fromPage > 0) {
            r.range = VqPrintDialogRequest::Range::Pages;
            r.fromPage = answer.fromPage;
            r.toPage = answer.toPage;
        } else {
            r.range = VqPrintDialogRequest::Range::All;
        }
        return true;
    });
}

void cancelNextPrintDialog()
{
    VqHeadless().fPrintAnswers.emplace_back([](VqPrintDialogRequest&) { return false; });
}

const std::vector<ShownPrintDialog>& shownPrintDialogs()
{
    return VqHeadless().fShownPrintDialogs;
}

const std::vector<HelpRequest>& helpRequests()
{
    return VqHeadless().fHelpRequests;
}

// Drops unused answers as well as records, so an answer queued by one test cannot reach a dialog
// of the next. The clock, the input state and a pending quit are not touched.
void resetDisplayRecords()
{
    VqHeadlessDisplay& d = VqHeadless();
    d.fHelpRequests.clear();
    d.fBoxAnswers.clear();
    d.fShownBoxes.clear();
    d.fBeeps.clear();
    d.fMenuAnswers.clear();
    d.fShownMenus.clear();
    d.fFileAnswers.clear();
    d.fShownFileDialogs.clear();
    d.fPrintAnswers.clear();
    d.fShownPrintDialogs.clear();
}

// ---- Clock and queue ----------------------------------------------------------------

void useTestClock(DWORD startTick)
{
    setTestClock(true, startTick);
}

void useRealClock()
{
    setTestClock(false, 0);
}

// Does nothing while the real clock runs.
void advanceClock(DWORD ms)
{
    if (testClock())
        advanceTestClock(ms);
}

namespace {
// Set by runUntilIdle when it meets WM_QUIT and kept until takeQuit collects it, possibly several
// runs later.
bool gQuit = false;
int gQuitCode = 0;
} // namespace

// Dispatches messages until the queue is empty or WM_QUIT arrives, and returns how many were
// dispatched, the quit not counted. Messages posted by handlers are handled in the same call, so a
// window that keeps posting to itself would keep it from returning.
int runUntilIdle()
{
    int count = 0;
    MSG msg;
    while (peekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            gQuit = true;
            gQuitCode = static_cast<int>(msg.wParam);
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        ++count;
    }
    return count;
}

// Runs the queue while the test clock moves forward by ms. With the real clock, ms is ignored and
// the queue is drained once. A WM_QUIT ends one drain but not the loop, so the clock still reaches
// the end.
int runFor(DWORD ms)
{
    if (!testClock())
        return runUntilIdle();
    // Pending messages run before time moves, so timers they start are seen by the first
    // nextTimerDue.
    int count = runUntilIdle();
    uint64_t end = nowMs() + ms;
    for (;;) {
        // Moves from one due time to the next instead of jumping to the end, so handlers see the
        // time their timer was due. From 1000 with ms 100, a result of 1040 advances the clock by
        // 40, and the loop then asks again up to 1100.
        uint64_t next = nextTimerDue(end);
        if (next > nowMs())
            advanceTestClock(next - nowMs());
        count += runUntilIdle();
        // Tested after the drain, so that messages due exactly at the end are still handled.
        if (nowMs() >= end)
            break;
    }
    return count;
}

// Reports a quit once: the flag is cleared, the code is not. exitCode may be null; otherwise it is
// written even when the result is false, so check the result first.
bool takeQuit(int* exitCode)
{
    bool q = gQuit;
    if (exitCode)
        *exitCode = gQuitCode;
    gQuit = false;
    return q;
}

// ---- Input --------------------------------------------------------------------------

POINT screenPoint(HWND hwnd, int x, int y)
{
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
}

void moveMouse(int x, int y)
{
    InputEvent e{};
    e.kind = InputEvent::MouseMove;
    e.pt = POINT{x, y};
    postInput(e);
}

// The button event takes its place from GetCursorPos. click runs no messages between moving and
// pressing, so it depends on moveMouse having updated the cursor position by then.
void mouseDown(int button)
{
    InputEvent e{};
    e.kind = InputEvent::ButtonDown;
    e.button = button;
    GetCursorPos(&e.pt);
    postInput(e);
}

void mouseUp(int button)
{
    InputEvent e{};
    e.kind = InputEvent::ButtonUp;
    e.button = button;
    GetCursorPos(&e.pt);
    postInput(e);
}

void click(int x, int y, int button)
{
    moveMouse(x, y);
    mouseDown(button);
    mouseUp(button);
}

void doubleClick(int x, int y)
{
    click(x, y, 0);
    click(x, y, 0);
}

void wheel(int delta)
{
    InputEvent e{};
    e.kind = InputEvent::Wheel;
    e.wheel = delta;
    postInput(e);
}

void keyDown(int vk)
{
    InputEvent e{};
    e.kind = InputEvent::KeyDown;
    e.vk = vk;
    postInput(e);
}

void keyUp(int vk)
{
    InputEvent e{};
    e.kind = InputEvent::KeyUp;
    e.vk = vk;
    postInput(e);
}

// Modifiers go down before the key and come up after it in reverse order, so the key's events lie
// inside theirs.
void pressKey(int vk, bool shift, bool ctrl, bool alt)
{
    if (shift)
        keyDown(VK_SHIFT);
    if (ctrl)
        keyDown(VK_CONTROL);
    if (alt)
        keyDown(VK_MENU);
    keyDown(vk);
    keyUp(vk);
    if (alt)
        keyUp(VK_MENU);
    if (ctrl)
        keyUp(VK_CONTROL);
    if (shift)
        keyUp(VK_SHIFT);
}

// Types by the US keyboard layout, one byte at a time. A carriage return and a line feed each
// press Return, so "\r\n" presses it twice.
void typeText(const std::string& text)
{
    // The index is the digit whose shifted key gives the character: '%' stands at 5, so it is
    // typed as Shift+5.
    static const char shiftedDigits[] = ")!@#$%^&*(";
    struct Oem
    {
        char plain, shifted;
        int vk;
    };
    static const Oem oem[] = {{';', ':', VK_OEM_1},     {'=', '+', VK_OEM_PLUS},   {',', '<', VK_OEM_COMMA},
                              {'-', '_', VK_OEM_MINUS}, {'.', '>', VK_OEM_PERIOD}, {'/', '?', VK_OEM_2},
                              {'`', '~', VK_OEM_3},     {'[', '{', VK_OEM_4},      {'\\', '|', VK_OEM_5},
                              {']', '}', VK_OEM_6},     {'\'', '"', VK_OEM_7}};
    for (unsigned char c : text) {
        if (c >= 'a' && c <= 'z') {
            // Virtual key codes of letters are their capital ASCII codes, so 'h' presses 'H'
            // without Shift.
            pressKey(c - 'a' + 'A');
        } else if (c >= 'A' && c <= 'Z') {
            pressKey(c, true);
        } else if (c >= '0' && c <= '9') {
            pressKey(c);
        } else if (c == ' ') {
            pressKey(VK_SPACE);
        } else if (c == '\r' || c == '\n') {
            pressKey(VK_RETURN);
        } else if (c == '\t') {
            pressKey(VK_TAB);
        } else {
            const char* d = c < 0x80 ? std::strchr(shiftedDigits, c) : nullptr;
            // strchr also finds the terminator, so a zero byte would otherwise be typed as a digit
            // key.
            if (d && c) {
                pressKey('0' + static_cast<int>(d - shiftedDigits), true);
                continue;
            }
            bool done = false;
            for (const Oem& o : oem)
                if (c == static_cast<unsigned char>(o.plain) || c == static_cast<unsigned char>(o.shifted)) {
                    pressKey(o.vk, c == static_cast<unsigned char>(o.shifted));
                    done = true;
                    break;
                }
            if (done)
                continue;
            // No key for it: sent as a packet that carries the character.
            for (InputEvent::Kind k : {InputEvent::KeyDown, InputEvent::KeyUp}) {
                InputEvent e{};
                e.kind = k;
                e.vk = VK_PACKET;
                e.ch = c;
                postInput(e);
            }
        }
    }
}

void resetInput()
{
    resetInputState();
}

void deactivateApp()
{
    deactivateApplication();
}

void activateApp()
{
    activateApplication();
}

// ---- Screen and snapshots -----------------------------------------------------------

void setScreenSize(int width, int height)
{
    VqHeadless().fScreen = SIZE{width, height};
    VqHeadless().fMonitors.clear();
    setDesktopSize(width, height);
}

// The first monitor gives the screen its size: a rectangle from 1920 to 3840 across makes it 1920
// wide. An empty list changes nothing.
void setMonitors(const std::vector<VqMonitor>& monitors)
{
    if (monitors.empty())
        return;
    const RECT& r = monitors.front().rect;
    setScreenSize(r.right - r.left, r.bottom - r.top);
    // Must follow setScreenSize, which clears the monitor list.
    VqHeadless().fMonitors = monitors;
}

namespace {

// Takes over the caller's reference to the surface and destroys it, also for a point outside. Such
// a point gives 0xFFFFFFFF, which no RGB value equals because its top byte is zero.
COLORREF pixelOf(cairo_surface_t* s, int x, int y)
{
    // Cairo requires a flush before the pixel memory is read directly.
    cairo_surface_flush(s);
    COLORREF c = 0xFFFFFFFFu;
    if (x >= 0 && y >= 0 && x < cairo_image_surface_get_width(s) && y < cairo_image_surface_get_height(s)) {
        // The stride counts bytes, so the row is found before the cast to 32-bit pixels.
        const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
        uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
        // Red and blue change places: pixel 0xFF102030 becomes COLORREF 0x00302010.
        c = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    cairo_surface_destroy(s);
    return c;
}

} // namespace

bool saveScreenPng(const std::string& path)
{
    return saveScreenImage(path);
}

bool saveWindowPng(HWND hwnd, const std::string& path)
{
    cairo_surface_t* s = nullptr;
    if (!windowImage(hwnd, &s, nullptr))
        return false;
    bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    // The image belongs to this function once windowImage succeeds, so it is released whether or
    // not the write worked.
    cairo_surface_destroy(s);
    return ok;
}

COLORREF screenPixel(int x, int y)
{
    return pixelOf(composeScreen(), x, y);
}

COLORREF clientPixel(HWND hwnd, int x, int y)
{
    // Read in place: tests read thousands of pixels, and a copy of the window for each
    // cost a suite most of its time.
    uint32_t p = 0;
    if (!clientImagePixel(hwnd, x, y, &p))
        return 0xFFFFFFFFu;
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

// ---- Message log --------------------------------------------------------------------

namespace {

// Built on first use, so a log created during static initialisation finds it ready. The pointers
// are not owned; each log removes itself when destroyed.
std::vector<MessageLog*>& logs()
{
    static std::vector<MessageLog*> l;
    return l;
}

// Gives each live log its own copy of the message, so logs may overlap or nest.
void hook(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool posted)
{
    for (MessageLog* l : logs())
        l->messages.push_back(LoggedMessage{hwnd, msg, wParam, lParam, posted});
}

} // namespace

MessageLog::MessageLog()
{
    logs().push_back(this);
    gMessageHook = hook;
}

MessageLog::~MessageLog()
{
    auto& l = logs();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    // The hook stays in place while another log is still alive.
    if (l.empty())
        gMessageHook = nullptr;
}

// A null window matches every window, and an empty list matches every message.
std::vector<UINT> MessageLog::of(HWND hwnd, const std::vector<UINT>& only) const
{
    std::vector<UINT> out;
    for (const LoggedMessage& m : messages)
        if ((!hwnd || m.hwnd == hwnd) &&
            (only.empty() || std::find(only.begin(), only.end(), m.message) != only.end()))
            out.push_back(m.message);
    return out;
}

// Keeps the window beside each message, to check order across windows. Unlike in of(), an empty
// list matches nothing here.
std::vector<std::pair<HWND, UINT>> MessageLog::sequence(const std::vector<UINT>& only) const
{
    std::vector<std::pair<HWND, UINT>> out;
    for (const LoggedMessage& m : messages)
        if (std::find(only.begin(), only.end(), m.message) != only.end())
            out.emplace_back(m.hwnd, m.message);
    return out;
}

// ---- Cursor and caret ---------------------------------------------------------------

HCURSOR currentCursor()
{
    return GetCursor();
}

int systemCursorId(HCURSOR cursor)
{
    return systemIdOf(cursor);
}

CaretState caret()
{
    CaretProbe c = caretProbe();
    return CaretState{c.hwnd, c.pos, c.width, c.height, c.visible};
}

} // namespace vqtest
