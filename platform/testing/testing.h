// What tests use to drive the headless display: answer the system's boxes, menus and
// file dialogs before they come up, inject the user's mouse and keyboard, run the queue
// until nothing is left to do, move a test clock instead of waiting, read back what was
// shown and save the screen or a window as PNG. What was shown is recorded in the types of
// the headless display.
#pragma once

#include "platform/display/headless.h"
#include "platform/win32/windef.h"

#include <functional>
#include <string>
#include <vector>

namespace vqtest {

// ---- Message boxes and beeps --------------------------------------------------------

// The next message box answers this id (0 stands for a box that could not be shown).
// Answers are used in the order they were queued, one per box; a box without a queued
// answer takes its default button.
void answerNextMessageBox(int answer);
// The next message box runs this while it is up (the program's queue keeps being served,
// as under a real modal box) and answers what it returns.
void answerNextMessageBox(std::function<int(const ShownMessageBox&)> answer);
// Message boxes shown since the last reset, oldest first.
const std::vector<ShownMessageBox>& shownMessageBoxes();
// Sound types of MessageBeep since the last reset.
const std::vector<UINT>& beeps();

// ---- Menus --------------------------------------------------------------------------

// The next menu the user opens (a pop-up, or a menu bar or system menu opened with the
// keyboard or the mouse) chooses this command; 0 dismisses it. A command that the menu
// does not hold or that is disabled dismisses it too. Without an answer menus are dismissed.
void answerNextMenu(UINT command);
void answerNextMenu(std::function<UINT(HWND owner, HMENU menu)> answer);
const std::vector<ShownMenu>& shownMenus();

// ---- File dialogs -------------------------------------------------------------------

// The next file dialog chooses this Windows path; one without an answer is cancelled.
void answerNextFileDialog(const std::string& windowsPath);
void cancelNextFileDialog();
const std::vector<ShownFileDialog>& shownFileDialogs();

// ---- Print dialogs ------------------------------------------------------------------

// The next print dialog is accepted with these choices (pages from 1; fromPage 0 prints
// every page); one without an answer is cancelled. A range outside the dialog's bounds, or
// one that the dialog does not offer, is refused as the dialog would refuse it: cancelled.
struct PrintAnswer
{
    int copies = 1;
    bool collate = true;
    int fromPage = 0, toPage = 0;
    bool selection = false;
    bool landscape = false;
    std::string outputFile; // a Linux file chosen for the pages
};
void answerNextPrintDialog(const PrintAnswer& answer);
void cancelNextPrintDialog();
const std::vector<ShownPrintDialog>& shownPrintDialogs();

// ---- Help ---------------------------------------------------------------------------

const std::vector<HelpRequest>& helpRequests();

// ---- Clock and queue ----------------------------------------------------------------

// GetTickCount and timers run on a clock that only advanceClock moves, starting at the
// given tick. Running timers keep the time they had left.
void useTestClock(DWORD startTick = 0x10000);
void useRealClock();
void advanceClock(DWORD ms);

// Reads and dispatches (translating keys) everything that is ready now: posted messages,
// input, paints and due timers, until nothing is left; the clock does not move. Answers
// the number of messages dispatched. A WM_QUIT met on the way ends the run and is kept
// for takeQuit.
int runUntilIdle();
// Lets ms pass on the test clock, stopping at every timer that falls due on the way to
// run the queue until idle, so that timers fire in their order and at their times.
int runFor(DWORD ms);
// Whether a WM_QUIT was met by runUntilIdle or runFor since the last call, and its code.
bool takeQuit(int* exitCode = nullptr);

// ---- Input --------------------------------------------------------------------------

// The screen point of a point in a window's client area.
POINT screenPoint(HWND hwnd, int clientX, int clientY);
void moveMouse(int screenX, int screenY);
void mouseDown(int button = 0); // 0 left, 1 right, 2 middle, at the pointer
void mouseUp(int button = 0);
void click(int screenX, int screenY, int button = 0);
void doubleClick(int screenX, int screenY);
void wheel(int delta); // WHEEL_DELTA per notch, away from the user positive
void keyDown(int vk);
void keyUp(int vk);
// The modifiers go down, the key goes down and up, the modifiers go up.
void pressKey(int vk, bool shift = false, bool ctrl = false, bool alt = false);
// Types Windows-1252 text: keys of a US keyboard for what it has, packets for the rest.
void typeText(const std::string& text);
// Lets go of every key and button and forgets queued input, without a message, as at
// start; a test that ends with a key held leaves the next one as it found it.
void resetInput();
// The user switches to another program, or back to this one.
void deactivateApp();
void activateApp();

// ---- Screen, windows and snapshots --------------------------------------------------

// One screen of that size (its work area the whole of it).
void setScreenSize(int width, int height);
// Several monitors, the primary one first (at the origin), each with its work area.
void setMonitors(const std::vector<VqMonitor>& monitors);
// The screen as the user would see it, or one window (with its frame) as drawn.
bool saveScreenPng(const std::string& linuxPath);
bool saveWindowPng(HWND hwnd, const std::string& linuxPath);
COLORREF screenPixel(int x, int y);
// A pixel of a window's client area as drawn.
COLORREF clientPixel(HWND hwnd, int x, int y);

// ---- Watching messages --------------------------------------------------------------

struct LoggedMessage
{
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    bool posted; // dispatched from the queue rather than sent
};

// Records every call the layer makes into a window procedure while it lives.
class MessageLog
{
public:
    MessageLog();
    ~MessageLog();
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    std::vector<LoggedMessage> messages;
    void clear() { messages.clear(); }
    // The messages of one window, or of any window when hwnd is null, keeping only those in
    // the list when it is not empty.
    std::vector<UINT> of(HWND hwnd, const std::vector<UINT>& only = {}) const;
    // (window, message) pairs in order, keeping only the listed messages.
    std::vector<std::pair<HWND, UINT>> sequence(const std::vector<UINT>& only) const;
};

// ---- Cursor and caret ---------------------------------------------------------------

HCURSOR currentCursor();
// The IDC_/IDI_ number of a system cursor or icon, 0 for another one, -1 for none.
int systemCursorId(HCURSOR cursor);

struct CaretState
{
    HWND hwnd;
    POINT pos;
    int width;
    int height;
    bool visible;
};
CaretState caret();

// Forgets queued answers and what was recorded.
void resetDisplayRecords();

} // namespace vqtest
