// Native windows as the framework's components see them: the registry of the
// framework's window classes, the native window object that owns one window handle, the
// handler through which a component is bound to it, the shared window procedures, the
// framework message, the message tables of the two handler kinds and the input events
// that they build.
#pragma once

#include <cstdint>
#include <vector>

#include "base/core/bgeom.h"
#include "platform/win32/win32.h"

class AComponent;
class AString;
class AWindow;

// One native message as the framework passes it around.
struct ANativeMessage
{
    LPARAM lParam;
    WPARAM wParam;
    UINT message;
    HWND hwnd;
};

// The answer of one dispatch step: handled 1 with the window procedure's result, or
// both 0 when the step left the message alone.
struct ANativeResult
{
    int16_t handled;
    LRESULT value;
};

// The current state of the mouse buttons and modifier keys, in the bits of a mouse
// message's key flags: 1 left button, 4 Shift, 8 Control, 32 Alt.
int16_t getModifierKeys();
// The same bits as they stood when the input message being handled was read: a key the
// reader comes to late, after the person has let Shift go, still counts as Shift+Tab.
int16_t getMessageModifierKeys();

struct AKeyEvent
{
    AKeyEvent(int16_t key = 0, int16_t character = 0, int16_t down = 1)
        : fKey(key), fChar(character), fModifiers(-1), fDown(down)
    {
    }

    int16_t fKey;
    int16_t fChar;
    int16_t fModifiers; // -1 until first read
    int16_t fDown;

    int16_t modifiers()
    {
        if (fModifiers == -1)
            fModifiers = getModifierKeys();
        return fModifiers;
    }
};

// A mouse point in the local coordinates of the component that receives it, with the
// key-state word of the message that produced it.
struct ALocatedPoint
{
    ALocatedPoint() = default;
    ALocatedPoint(int32_t px, int32_t py, int16_t keys = 0) : x(px), y(py), value(keys) {}
    ALocatedPoint(const APoint& p, int16_t keys = 0) : x(p.h), y(p.v), value(keys) {}

    APoint point() const { return APoint(x, y); }
    void setPoint(const APoint& p)
    {
        x = p.h;
        y = p.v;
    }
    void offset(int32_t dx, int32_t dy)
    {
        x += dx;
        y += dy;
    }

    int32_t x = 0;
    int32_t y = 0;
    int16_t value = 0;
};

struct AWheelEvent
{
    int32_t fKind;  // 0 one step up, 1 one step down, 2 a page up, 3 a page down
    int32_t fLines; // 0 for page steps
    int32_t fOne;   // always 1
    ANativeMessage* fMessage;
};

class ANativeWindow;
class ANativeHandler;

// One framework window class, registered on first use and unregistered when the
// application shuts down. Records are static objects linked into one list.
// The custom-controls library that the bordered window classes come from.
inline constexpr char kBorlandLibrary[] = "bwcc32.dll";

class AWindowClassRecord
{
public:
    // A non-empty base class name makes the class a superclass of that class, whose own
    // procedure then becomes the default one; a library, when named, is loaded first.
    AWindowClassRecord(const char* baseClassName, const char* className, WNDPROC defaultProc,
                       const char* libraryName);
    ~AWindowClassRecord();

    AWindowClassRecord(const AWindowClassRecord&) = delete;
    AWindowClassRecord& operator=(const AWindowClassRecord&) = delete;

    // Registers the class on the first use and counts every use.
    void registerFor(HINSTANCE instance, WNDPROC procedure);
    void release();
    // Undoes the registration once no window uses the class any more.
    void unregister();

    const char* getClassName() const { return fClassName; }
    const char* getBaseClassName() const { return fBaseClassName; }
    WNDPROC getDefaultProc() const { return fDefaultProc; }
    int32_t getUseCount() const { return fUseCount; }
    bool isRegistered() const { return fRegistered; }
    HINSTANCE getInstance() const { return fInstance; }
    AWindowClassRecord* getNext() const { return fNext; }
    static AWindowClassRecord* firstRecord();

private:
    const char* fBaseClassName;
    const char* fClassName;
    const char* fLibraryName;
    WNDPROC fDefaultProc;
    int32_t fUseCount = 0;
    HMODULE fLibrary = nullptr;
    HINSTANCE fInstance = nullptr;
    bool fRegistered = false;
    AWindowClassRecord* fNext = nullptr;
};

// Unregisters every framework window class that no window uses any more.
void unregisterAllWindowClasses();

// The class records of the plain, MDI frame and MDI child windows.
AWindowClassRecord& plainWindowClass();
AWindowClassRecord& mdiFrameWindowClass();
AWindowClassRecord& mdiChildWindowClass();

// The native window object: owns one window handle, its class and its default procedure.
// A concrete window is one object that derives from a handler kind and a native kind.
class ANativeWindow
{
public:
    ANativeWindow();
    virtual ~ANativeWindow();

    ANativeWindow(const ANativeWindow&) = delete;
    ANativeWindow& operator=(const ANativeWindow&) = delete;

    // --- virtual operations, in table order ---
    // Dispatch, then the message filters, then the default procedure; every exception
    // stops here.
    virtual LRESULT handleMessage(ANativeMessage* message);
    virtual LRESULT callDefault(ANativeMessage* message);
    virtual void dispatch(ANativeResult* result, ANativeMessage* message);
    virtual ANativeHandler* getHandler();
    virtual ANativeHandler* handler();
    // Registers the class on the first call; answers its name.
    virtual void getClassName(AString& name);
    HINSTANCE classInstance() const;
    virtual void releaseClass();
    virtual void create(const char* title, DWORD style, const ARect& frame, int16_t menuOrId,
                        int16_t createFlag);
    virtual HWND parentHandle();
    virtual int16_t defaultMenuOrId();
    virtual HWND createNative(HWND parent, const char* className, DWORD style, const ARect& frame,
                              int16_t menuOrId) = 0;
    virtual WNDPROC windowProcedure() = 0;
    virtual AWindowClassRecord* classRecord() = 0;

    HWND getHandle() const { return fHandle; }
    // Stores the handle here and in the handler; null unbinds.
    void bind(HWND hwnd);
    void setTopLevel(bool on) { fTopLevel = on ? 1 : 0; }
    bool isTopLevel() const { return fTopLevel != 0; }
    WNDPROC getDefaultProc() const { return fDefaultProc; }
    void setDefaultProc(WNDPROC proc) { fDefaultProc = proc; }
    AWindowClassRecord* heldClassRecord() const { return fClassRecord; }

    // Components that see every message of this window before the default procedure.
    void addMessageFilter(AComponent* component);
    void removeMessageFilter(AComponent* component);
    bool hasMessageFilters() const { return !fFilters.empty(); }

    // The layer's registry of components that own a live native window.
    static void addRegistered(AComponent* component);
    // False when the component was not registered.
    static bool removeRegistered(AComponent* component);
    static bool isRegistered(const AComponent* component);
    static int32_t registeredCount();
    // The window that owns dialogs now (the modal window on top), or null.
    static HWND currentWindow();

protected:
    // Every createNative calls this just before the system call that makes the window.
    void becomeWindowBeingCreated();

    int16_t fTopLevel = 0;
    WNDPROC fDefaultProc = nullptr;
    AWindowClassRecord* fClassRecord = nullptr;
    HWND fHandle = nullptr;
    std::vector<AComponent*> fFilters;
    // The component registered for this window with the application, null when none.
    AComponent* fRegistered = nullptr;
};

// A window of the class "JQ_Window".
class APlainNativeWindow : public ANativeWindow
{
public:
    APlainNativeWindow(const char* title, DWORD style, const ARect& frame, int16_t menuOrId, int16_t create);

    HWND createNative(HWND parent, const char* className, DWORD style, const ARect& frame,
                      int16_t menuOrId) override;
    WNDPROC windowProcedure() override;
    AWindowClassRecord* classRecord() override;
};

// A frame window of the class "JQ_MDIFrameWindow": its default procedure is the frame
// default with the current MDI client window.
class AMdiFrameNativeWindow : public APlainNativeWindow
{
public:
    AMdiFrameNativeWindow(const char* title, DWORD style, const ARect& frame, int16_t menuOrId,
                          int16_t create);

    AWindowClassRecord* classRecord() override;
};

// A document window of the class "JQ_MdiChildWindow", made through the MDI client.
class AMdiChildNativeWindow : public ANativeWindow
{
public:
    AMdiChildNativeWindow(const char* title, DWORD style, const ARect& frame, int16_t menuOrId,
                          int16_t create);
    ~AMdiChildNativeWindow() override;

    HWND parentHandle() override;
    HWND createNative(HWND parent, const char* className, DWORD style, const ARect& frame,
                      int16_t menuOrId) override;
    WNDPROC windowProcedure() override;
    AWindowClassRecord* classRecord() override;
};

// The base of the native child controls: their classes superclass the system controls,
// and the creation parameter is a record whose third word is the object.
class AControlNativeWindow : public ANativeWindow
{
public:
    AControlNativeWindow(const char* title, DWORD style, const ARect& frame, int16_t menuOrId,
                         int16_t create);

    int16_t defaultMenuOrId() override;
    HWND createNative(HWND parent, const char* className, DWORD style, const ARect& frame,
                      int16_t menuOrId) override;
    WNDPROC windowProcedure() override;
};

// The system MDI client window with its procedure replaced; one at a time.
class AMdiClientNativeWindow : public ANativeWindow
{
public:
    AMdiClientNativeWindow(HMENU windowMenu, UINT firstChildId, const char* title, DWORD style,
                           const ARect& frame, int16_t menuOrId, int16_t create);
    ~AMdiClientNativeWindow() override;

    void getClassName(AString& name) override;
    HWND parentHandle() override;
    int16_t defaultMenuOrId() override;
    HWND createNative(HWND parent, const char* className, DWORD style, const ARect& frame,
                      int16_t menuOrId) override;
    WNDPROC windowProcedure() override;
    AWindowClassRecord* classRecord() override;

    void tileChildren();
    void cascadeChildren();
    void arrangeIcons();

    // The current MDI client object, null while there is none.
    static AMdiClientNativeWindow* current();

private:
    HMENU fWindowMenu;
    UINT fFirstChildId;
};

// The record through which a component is bound to its native window.
class ANativeHandler
{
public:
    explicit ANativeHandler(AComponent* component);
    virtual ~ANativeHandler();

    ANativeHandler(const ANativeHandler&) = delete;
    ANativeHandler& operator=(const ANativeHandler&) = delete;

    // --- virtual operations, in table order ---
    virtual ANativeWindow* getNativeWindow();
    virtual ANativeWindow* nativeWindow();
    virtual void dispatch(ANativeResult* result, ANativeMessage* message);
    // A notification of a child control delivered to the control's own window.
    virtual int32_t controlNotify(int32_t code);

    AComponent* getComponent() const { return fComponent; }
    HWND getHandle() const { return fHandle; }
    // Called by the native window object when its window is bound or unbound.
    void bindHandle(HWND hwnd) { fHandle = hwnd; }

    void setText(const char* text);
    void getText(AString& text);
    void show();
    void hide();
    void addMessageFilter(AComponent* component);
    void removeMessageFilter(AComponent* component);
    // Moves and sizes the window; 0x80000000 in a coordinate keeps the current value.
    void setNativeFrame(const ARect& rect);

    // The application's frame window, null when it has none.
    static HWND mainFrameHandle();
    // The current MDI client window, null while there is none.
    static HWND mdiClientHandle();
    static void setMdiClientHandle(HWND handle);

protected:
    AComponent* fComponent;
    HWND fHandle = nullptr;
};

// The handler of every control and window: keys, characters, child control commands,
// the framework message and MCI notifications.
class AComponentHandler : public ANativeHandler
{
public:
    explicit AComponentHandler(AComponent* component);

    void dispatch(ANativeResult* result, ANativeMessage* message) override;
};

class ADisplayComponent;

// What a scroll bar component offers the window table: the action of a WM_HSCROLL or
// WM_VSCROLL from its native control.
class ANativeScrollAction
{
public:
    virtual ~ANativeScrollAction() = default;
    virtual void nativeScroll(int16_t code, int16_t position) = 0;
};

// The handler of every window and native control of a display component: focus, paint,
// frame moves, mouse buttons and wheel, scroll bars, control colours, palettes and
// tooltip texts; the rest goes to the component table.
class AWindowHandler : public AComponentHandler
{
public:
    explicit AWindowHandler(ADisplayComponent* window);
    ~AWindowHandler() override;

    void dispatch(ANativeResult* result, ANativeMessage* message) override;

    ADisplayComponent* getWindow() const { return fWindow; }

protected:
    // Whether a move of the window, before its component has a frame, places the component.
    virtual bool placedByMove() { return false; }

private:
    void focusGained(ANativeResult* result, ANativeMessage* message);
    void focusLost(ANativeResult* result, ANativeMessage* message);
    void paint(ANativeResult* result, ANativeMessage* message);
    void wheel(ANativeResult* result, ANativeMessage* message);
    void controlColor(ANativeResult* result, ANativeMessage* message);
    void framePosChanged(ANativeMessage* message);
    int32_t mouse(ANativeMessage* message);

    void scrollBar(ANativeResult* result, ANativeMessage* message);
    void tooltipText(ANativeResult* result, ANativeMessage* message);
    void palette(ANativeResult* result, ANativeMessage* message);

    int16_t fFocusGuard = 0;
    ADisplayComponent* fWindow;
};

// The three registered window procedures and the step that binds a window to its
// object and hands it the message.
LRESULT CALLBACK plainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK controlWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK mdiChildWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT deliver(ANativeMessage* message, ANativeWindow* candidate);

// The component bound to a window through the framework message; null for a foreign,
// dead or null window.
AComponent* componentOfWindow(HWND hwnd);
// Sends the message to every child in Z order, and with a non-zero depth to their
// children too, one level less each time.
void sendToDescendants(HWND parent, UINT msg, WPARAM wParam, LPARAM lParam, int32_t depth);

// The lines one wheel notch scrolls: -1 for a page. Read once, and again when forced.
int32_t getWheelScrollLines(bool force);
