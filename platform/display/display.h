// The screen and the input devices behind the window layer. The window layer keeps every
// window's state itself; a display shows top-level windows, runs the system's modal boxes
// and makes sounds. The headless display, the default under tests, does all of this in
// memory and is driven through platform/testing/testing.h.
#pragma once

#include "platform/win32/windef.h"

#include <string>
#include <vector>

struct pollfd;

// What trackMenu answers when the user moves on to the neighbouring menu of the bar (no
// command has these ids).
constexpr UINT kVqMenuPrevious = 0xFFFFFFFEu;
constexpr UINT kVqMenuNext = 0xFFFFFFFFu;
// kVqMenuTitle + N: the pointer moved onto title N of the bar while one of its menus was
// open, and that title's menu opens in its place (command ids are 16-bit).
constexpr UINT kVqMenuTitle = 0xFFFF0000u;
constexpr UINT kVqMenuTitleLast = 0xFFFF7FFFu;
inline bool VqMenuMovedOn(UINT chosen)
{
    return chosen == kVqMenuNext || chosen == kVqMenuPrevious ||
           (chosen >= kVqMenuTitle && chosen <= kVqMenuTitleLast);
}

// What a file dialog is asked to show (texts in Windows-1252, paths Windows paths).
struct VqFileDialogRequest
{
    HWND owner = nullptr;
    bool save = false;
    std::string title;
    std::string initialFolder;
    std::string fileName;
    std::string filter; // the "name\0pattern\0..." list, with '|' for the zeros
    // A save dialog's: the extension added to a name given without one, and whether an
    // existing file is to be confirmed (OFN_OVERWRITEPROMPT) or a read-only one refused
    // (OFN_NOREADONLYRETURN), as the system's dialog does before it closes.
    std::string defaultExtension;
    size_t maxPath = 0; // the room for the path chosen, its ending zero included (0: any)
    bool overwritePrompt = false;
    bool noReadOnly = false;
};

// What a print dialog is asked to show and, once the user accepts it, what he chose.
struct VqPrintDialogRequest
{
    enum class Range { All, Selection, Pages };
    HWND owner = nullptr;
    bool setup = false;       // the printer's set-up alone: paper and orientation
    bool pageNumbers = false; // a range of pages may be chosen
    bool selection = false;   // the selection may be printed alone
    int minPage = 1, maxPage = 1;
    // What the dialog opens with, and the user's choice.
    int copies = 1;
    bool collate = false;
    bool landscape = false;
    bool letter = false; // Letter paper, else A4
    Range range = Range::All;
    int fromPage = 1, toPage = 1;
    std::string outputFile; // a Linux file for the pages: the printer's, then the one chosen
                            // (empty: the printer's own)
};

// One monitor of the desktop, in screen coordinates: the whole of it and what the desktop's
// own panels leave to windows.
struct VqMonitor
{
    RECT rect;
    RECT work;
};

class VqDisplay
{
public:
    virtual ~VqDisplay() = default;

    // Runs a message box to its end and answers the button's id, 0 when it cannot show one.
    // Text and caption are Windows-1252; the caption is never null here.
    virtual int messageBox(HWND owner, const char* text, const char* caption, UINT type) = 0;
    // Whether the last box was answered by the display itself, no one being there to see it
    // (the headless display answers a box nobody answers with its default button).
    virtual bool lastBoxUnseen() { return false; }
    virtual void beep(UINT type) = 0;
    // Lets the user choose from a menu (a pop-up at a screen point, or a menu bar or
    // system menu opened from the keyboard or the mouse) and answers the command id
    // chosen, 0 when the menu was dismissed. A menu of the bar, or the system menu, also
    // answers kVqMenuPrevious or kVqMenuNext when the user leaves it for its neighbour with
    // the Left or Right key, or kVqMenuTitle + N when the pointer moves onto title N.
    virtual UINT trackMenu(HWND owner, HMENU menu, bool popup, POINT at) = 0;
    // Runs an open or save dialog; false when the user cancels it.
    virtual bool fileDialog(const VqFileDialogRequest& request, std::string* chosenPath) = 0;
    // Runs a print or printer set-up dialog on the request, which takes the user's choice;
    // false when the user cancels it.
    virtual bool printDialog(VqPrintDialogRequest* request) = 0;
    // Whether the print dialog lets the person choose the PDF file the pages go to: the
    // printer is then there even when no file is set for it.
    virtual bool choosesPrintFile() { return false; }
    // Opens a help page (a Linux path) in the desktop's viewer; false when there is none.
    virtual bool showHelp(const std::string& linuxPath, UINT command, ULONG_PTR data) = 0;
    // The screen's size in pixels (the primary monitor's).
    virtual SIZE screenSize() = 0;
    // The monitors, the primary one first; by default the screen alone.
    virtual std::vector<VqMonitor> monitors();
    // The drawing layer drew into a top-level window's surface (rect in surface coordinates).
    virtual void surfaceDamaged(HWND topLevel, const RECT& rect) = 0;
    // The program changed the clipboard (at CloseClipboard): a real display offers it to
    // the desktop's other programs.
    virtual void clipboardChanged() {}
    // The program is about to read the clipboard: a real display brings in first what
    // another program of the desktop put there since.
    virtual void clipboardWanted() {}
    // Whether something beside the program (a window manager) takes a minimised top-level
    // window off the screen and gives it back; without one it stays on the screen as a bar
    // that the person restores.
    virtual bool hidesMinimizedWindows() { return true; }
    // The program moved the mouse pointer to a screen point: a real display moves the
    // person's own pointer there too.
    virtual void warpPointer(POINT) {}
    // Another start asks the program to come forward while a dialog or box of the display's
    // own runs: that one is brought forward, with the keys. False when none runs.
    virtual bool presentRunningDialog() { return false; }
    // The session ends the program: the dialogs, boxes and menus the display runs itself end
    // unanswered, however deep one runs in another.
    virtual void endRunningDialogs() {}
};

// The display chosen at start-up (the headless one when no real display is present).
VqDisplay& VqCurrentDisplay();
// Whether nobody saw the last message box: a box that waits for something done in the
// world (a disc put in its drive) would be asked again for ever.
bool VqLastBoxUnseen();

// The screen's size in pixels (the headless display's can be set by tests and by the
// VQ_SCREEN setting, "1024x768", or several monitors side by side, the primary one first:
// "1024x768,1280x1024+1024+0").
SIZE VqScreenSize();
// The display's monitors, the primary one first, never none.
std::vector<VqMonitor> VqMonitors();

// Outside events that the message loop waits for besides its own queue (the DDE socket,
// a real display's connection): the callback runs on the UI thread when fd can be read,
// from inside GetMessageA, PeekMessageA or WaitMessage.
int VqAddInputSource(int fd, void (*onReadable)(void* context), void* context);
void VqRemoveInputSource(int sourceId);
// The same for a descriptor that is only watched: alone it keeps no loop waiting.
int VqAddInputWatch(int fd, void (*onReadable)(void* context), void* context);

// The session ends the program from outside: SIGTERM at logout, SIGHUP when its terminal
// closes, SIGINT from Ctrl+C. The handler only notes the signal; the message loop answers
// the note by calling onEnd once, on the UI thread, from whatever wait reads the queue. A
// second signal ends the program at once. A signal ignored when the program started (nohup)
// stays ignored.
void VqWatchEndSignals(void (*onEnd)());
// Whether the end was asked; from then on the system's boxes answer at once, never shown.
bool VqEndRequested();
// The signal that asked it and the process that sent it (0 for the kernel, or one the
// program cannot see); false before any.
bool VqEndSignal(int* number, int* sender);
// The note's descriptor, readable once the end is asked, for a loop of the display's own
// (a nested modal loop) to watch; -1 before the watch starts.
int VqEndNoteFd();
// Reads the note, calls onEnd when it has not been called yet and ends the display's own
// dialogs, boxes and menus, whichever loop read it.
void VqAnswerEndNote();
// The socket on which the program answers the other starts of its session (whether it
// runs, its windows, to come forward), for a loop of the display's own to watch: a box up
// must not leave them unanswered. -1 while it listens on none.
int VqInstanceRequestFd();
// Answers the request waiting there, if any.
void VqAnswerInstanceRequest();

// The real display's connection lost: the display cannot be used again, and the program
// ends. onLost runs first (once), to save what needs no window; then the program ends with
// status 1.
void VqSetDisplayLostHook(void (*onLost)());
[[noreturn]] void VqDisplayLost(const char* display);

// A real display's own event loop, run by the message loop each time it waits: prepare
// adds the descriptors to wait on and may shorten the timeout (milliseconds, -1 for none);
// dispatch runs after the wait with those descriptors' results.
struct VqEventPump
{
    void (*prepare)(std::vector<pollfd>* fds, int* timeoutMs);
    void (*dispatch)(pollfd* fds, size_t count);
};
void VqSetEventPump(const VqEventPump* events);
// The pump installed, null for none.
const VqEventPump* VqEventPumpOf();
// How many of the program's waits for its queue (GetMessageA, WaitMessage) are running, one
// inside another: a wait begun inside the pump's dispatch (a modal dialog's loop run from a
// handler) is deeper than the one that dispatched.
int VqQueueWaitDepth();

// The real display when one is present and wanted (null otherwise).
VqDisplay* VqOpenRealDisplay();
