// What the window layer lets the display's test interface reach: the test clock, raw
// input, the application's activation, the screen's size and pixels, the calls into window
// procedures, and the state of cursors and the caret. Nothing else outside the layer sees
// its bookkeeping.
#pragma once

#include "platform/user/user.h"

#include <cstdint>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace vq::user {

// The clock GetTickCount and timers read: the real one, or a test clock that only moves
// when told.
void setTestClock(bool on, uint64_t start);
void advanceTestClock(uint64_t ms);
bool testClock();
uint64_t nowMs();
// The machine's monotonic clock alone, whatever the test clock says.
uint64_t monotonicMs();
// The earliest time a running timer falls due, or `limit` when none falls due before it.
uint64_t nextTimerDue(uint64_t limit);

bool peekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT flags);

// A raw event from the display or the test interface, turned into a window message only
// when the queue reaches it (so that hit testing and capture are those of that moment).
struct InputEvent
{
    enum Kind { MouseMove, ButtonDown, ButtonUp, Wheel, KeyDown, KeyUp, PointerLeft } kind;
    int button = 0; // 0 left, 1 right, 2 middle
    POINT pt{};     // screen
    int vk = 0;
    int ch = 0; // the character of a VK_PACKET key
    int wheel = 0;
    DWORD time = 0;
    bool wasDown = false; // the key was already down (auto-repeat)
    WORD mk = 0;          // MK_ bits after the event
    bool alt = false;
    bool ctrl = false;
    // An accent joining the letter before it: the Backspace that takes the letter back and
    // the joined character carry the letter (Windows-1252); `alone` is the accent by itself.
    char joins = 0;
    char alone = 0;
    // A key let go after the keyboard went elsewhere while it was down (a box, the window
    // manager's own keys): its Alt was no tap.
    bool letGo = false;
    // PointerLeft: the top-level window the pointer left for none of ours.
    HWND left = nullptr;
};
void postInput(const InputEvent& e);
// Forgets queued input, the keys and buttons held, the Alt tap and the last click, as at
// start, without a message.
void resetInputState();

// The user leaves the application (its active window is remembered), or comes back to it.
void deactivateApplication();
void activateApplication();

// The desktop window takes the screen's new size.
void setDesktopSize(int width, int height);
// A new surface the size of the screen, as the user would see it.
cairo_surface_t* composeScreen();
// A new surface with a window's pixels (frame included), and where its client area starts
// in it; false for a window that is not there or has nothing drawn.
bool windowImage(HWND hwnd, cairo_surface_t** out, POINT* clientOffset);
// One pixel of that image at a point of the client area, without copying the image:
// 0xAARRGGBB, 0 where nothing is drawn; false for a point outside the window or a window
// that is not there.
bool clientImagePixel(HWND hwnd, int x, int y, uint32_t* argb);
// The screen written as PNG.
bool saveScreenImage(const std::string& linuxPath);
// The screen areas that another engine paints on a real display (the browser's pages) and
// the headless display leaves to the windows under them. The snapshot taken on idle lists
// them beside its image, in "<image>.areas", one "left top right bottom" a line, so that a
// comparison with the real display can leave them out.
using ForeignAreasHook = std::vector<RECT> (*)();
void setForeignAreasHook(ForeignAreasHook hook);

// Which title of the owner's menu bar a menu opened from the bar hangs from: the one the
// menu is, else (the bar itself, opened by a click or F10) the one under the pointer, else
// the first that opens a menu; -1 when none does.
int menuBarTitle(HWND owner, HMENU bar, HMENU menu);
// The letter a menu item's '&' marks, lower case; 0 when it has none.
char menuMnemonic(const std::string& text);

// Watches every call the layer makes into a window procedure (tests read message order with it).
extern void (*gMessageHook)(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool posted);

// The IDC_/IDI_ number of a system cursor or icon, 0 for another one, -1 for none.
int systemIdOf(HICON h);

struct CaretProbe
{
    HWND hwnd;
    POINT pos;
    int width;
    int height;
    bool visible;
};
CaretProbe caretProbe();

} // namespace vq::user
