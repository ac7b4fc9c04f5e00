// Frame windows: the top-level and MDI-child frames of the framework's windows, with
// their zoom within size limits, minimised state and the modal stack; the application's
// MDI frame window (menus, idle timer, floating windows, the window reserve) and its MDI
// client.
#pragma once

#include <cstdint>
#include <set>

#include "base/core/bgeom.h"
#include "framework/windows/wxwins.h"

class AApp;
class ADisplayComponent;
class AWindow;
class AAppFrameWindow;

// The part that every framework window's frame adds to the window table: system menu,
// close, zoom within the window's size limits, minimised icon, activation.
class AFrameHandler : public AWindowHandler
{
public:
    explicit AFrameHandler(AWindow* window);
    ~AFrameHandler() override;

    void dispatch(ANativeResult* result, ANativeMessage* message) override;

    virtual void paintFrame(ANativeResult* result, ANativeMessage* message);
    virtual void showFrame(bool activate) = 0;
    virtual void activateFrame() = 0;
    virtual void hideFrame() = 0;
    // The outer rectangle, at 0,0, of a frame whose client area is the given one.
    virtual void windowRectFromClient(ARect& out, const ARect& client);
    // The window sees its current size again, as a restore would tell it.
    virtual void resendSize();

    // Window flags as the frame reads them: 0x1 modal, 0x10 resizable, 0x80 bordered
    // class, 0x1000 top level.
    enum : uint16_t { kModal = 0x1, kResizable = 0x10, kBordered = 0x80, kTopLevel = 0x1000 };
    uint16_t windowFlags() const;
    AWindow* frameWindow() const { return fWindow; }

    // 1 while minimised; a change posts change code 11 to the window.
    void setFrameState(int16_t state);
    int16_t frameState() const { return fState; }
    void setClassIcon(HICON icon);
    bool isZoomManaged() const { return fZoomManaged != 0; }
    bool isZoomed() const { return fZoomed != 0; }
    // Menu items and window style follow the framework's own maximised state.
    void updateZoomState();

    static constexpr int32_t kFrameStateChange = 11;

protected:
    HWND frameHandle() const { return getHandle(); }
    // The window's size limits: minimum width and height, maximum width and height.
    void sizeLimits(int32_t limits[4]) const;
    void frameExtra(int32_t extra[2]) const;
    // The area the window lives in and the work area of its screen, in desktop
    // coordinates.
    ARect parentBounds() const;
    ARect workArea() const;

    int16_t fZoomManaged = 0;
    AWindow* fWindow;
    ARect fNormalRect;
    HICON fIcon = nullptr;
    int16_t fState = 0;
    int16_t fZoomed = 0;

private:
    void onCommand(ANativeResult* result, ANativeMessage* message);
    void onSystemCommand(ANativeResult* result, ANativeMessage* message);
    void zoom(ANativeResult* result, ANativeMessage* message, UINT command);
    void onMinMaxInfo(ANativeResult* result, ANativeMessage* message);
    void onHitTest(ANativeResult* result, ANativeMessage* message);
    void closeDroppedList();
    void onSetFocus();
    void onInitMenu();
    void onDefaultId(ANativeResult* result);
};

// The frame of a top-level (or modal) window.
class ATopFrameWindow : public AFrameHandler, public APlainNativeWindow
{
public:
    ATopFrameWindow(AWindow* window, const char* title, DWORD style, const ARect& frame, int16_t menuOrId,
                    int16_t create);
    ~ATopFrameWindow() override;

    void dispatch(ANativeResult* result, ANativeMessage* message) override;
    ANativeHandler* getHandler() override { return this; }
    ANativeWindow* getNativeWindow() override { return this; }
    using ANativeHandler::getHandle;
    AWindowClassRecord* classRecord() override;
    HWND createNative(HWND parent, const char* className, DWORD style, const ARect& frame,
                      int16_t menuOrId) override;
    // The application has no window of its own: a frame hung under it has the
    // application's frame window for parent, which keeps it in front and which it disables
    // while it is modal.
    HWND parentHandle() override;

    void showFrame(bool activate) override;
    void activateFrame() override;
    void hideFrame() override;

    // The modal stack: the top frame disables the window below it while it is up.
    void beginModal();
    void endModal();
    bool isInModalStack() const { return fInModalStack != 0; }

private:
    friend AWindow* modalWindowBelow(AWindow* window);

    int16_t fInModalStack = 0;
    ATopFrameWindow* fNextModal = nullptr;
    // The window active when this frame became modal, which is given the activation back.
    HWND fActiveBefore = nullptr;
};

// The frame of a window that lives in the application's MDI client.
class AMdiChildFrameWindow : public AFrameHandler, public AMdiChildNativeWindow
{
public:
    AMdiChildFrameWindow(AWindow* window, const char* title, DWORD style, const ARect& frame,
                         int16_t menuOrId, int16_t create);
    ~AMdiChildFrameWindow() override;

    void dispatch(ANativeResult* result, ANativeMessage* message) override;
    ANativeHandler* getHandler() override { return this; }
    ANativeWindow* getNativeWindow() override { return this; }
    using ANativeHandler::getHandle;
    AWindowClassRecord* classRecord() override;

    void showFrame(bool activate) override;
    void activateFrame() override;
    void hideFrame() override;
    void windowRectFromClient(ARect& out, const ARect& client) override;

private:
    void onMdiActivate(ANativeResult* result, ANativeMessage* message);

    AAppFrameWindow* fAppFrame;
};

// The top modal frame, else the application's frame.
ANativeHandler* currentModalFrame();
// The window of the frame just below the window's frame in the modal stack; with null,
// the top frame's window. Null when there is none.
AWindow* modalWindowBelow(AWindow* window);
// Helpers of the window manager.
AWindow* ownerWindowOf(AWindow* window);
AWindow* nextMdiWindow(AWindow* window);
AWindow* previousMdiWindow(AWindow* window);
HWND mdiClientHandleOf(AComponent* component);
// Fills the maximised position and size and the tracking sizes from size limits
// (minimum width, minimum height, maximum width, maximum height; 0 = none), the frame's
// extra width and height and a work area; answers 1 when it filled anything.
int16_t fillMinMaxInfo(MINMAXINFO* info, const int32_t limits[4], const int32_t extra[2], const ARect& work);
// A minimised frame's background is its parent's (or the desktop's).
int16_t eraseThroughParent(HWND window, HDC dc);

// The application's MDI frame window.
class AAppFrameWindow : public AComponentHandler, public AMdiFrameNativeWindow
{
public:
    AAppFrameWindow(AApp* app, const char* title, DWORD style, const ARect& frame, int16_t menuOrId,
                    int16_t create);
    ~AAppFrameWindow() override;

    void dispatch(ANativeResult* result, ANativeMessage* message) override;
    ANativeHandler* getHandler() override { return this; }
    ANativeWindow* getNativeWindow() override { return this; }
    using ANativeHandler::getHandle;

    void showNative(int32_t showCommand);

    // Hidden child windows given back to the system when a message box cannot be shown.
    int16_t createReserve(int16_t count);
    int16_t releaseReserve();
    int16_t reserveCount() const { return fReserveCount; }

    // The application's idle timer (id 1); -1 stops it.
    int16_t setTimer(int32_t elapse);
    void killTimer();
    UINT_PTR timerId() const { return fTimerId; }

    // Tool windows that share the frame's activation.
    void addFloatingWindow(ANativeHandler* handler);
    void removeFloatingWindow(ANativeHandler* handler);
    void enableFloatingWindows(bool enable);
    int32_t floatingWindowCount() const { return static_cast<int32_t>(fFloatingWindows.size()); }

    AMdiChildFrameWindow* activeMdiChild() const { return fActiveMdiChild; }
    void setActiveMdiChild(AMdiChildFrameWindow* child) { fActiveMdiChild = child; }
    bool isAppActive() const { return fAppActive != 0; }

    static constexpr UINT_PTR kTimerId = 1;
    static constexpr int16_t kFirstWindowListId = 30000;

private:
    AApp* app() const;
    HWND frameHandle() const;
    void layout(ANativeResult* result, ANativeMessage* message);
    void onCommand(ANativeResult* result, ANativeMessage* message);
    void onSystemCommand(ANativeResult* result, ANativeMessage* message);
    void onActivateApp(ANativeMessage* message);
    void onMinMaxInfo(ANativeResult* result, ANativeMessage* message);

    // Keyed by pointer, which a 32-bit map key cannot hold here.
    std::set<ANativeHandler*> fFloatingWindows;
    AApp* fApp;
    int16_t fAppActive = 0;
    AMdiChildFrameWindow* fActiveMdiChild = nullptr;
    HWND* fReserve = nullptr;
    int16_t fReserveCount = 0;
    UINT_PTR fTimerId = 0;
};

// The application's MDI client.
class AMdiClientWindow : public AComponentHandler, public AMdiClientNativeWindow
{
public:
    AMdiClientWindow(AApp* app, HMENU windowMenu, UINT firstChildId, const char* title, DWORD style,
                     const ARect& frame, int16_t create);
    ~AMdiClientWindow() override;

    void dispatch(ANativeResult* result, ANativeMessage* message) override;
    ANativeHandler* getHandler() override { return this; }
    ANativeWindow* getNativeWindow() override { return this; }
    using ANativeHandler::getHandle;

    void setBackgroundComponent(ADisplayComponent* component);
    ADisplayComponent* getBackgroundComponent() const { return fBackground; }
    void invalidateClient();

private:
    ADisplayComponent* fBackground = nullptr;
};

class AMenuList;

// A hidden window that owns a pop-up menu while it is up and hands the chosen command
// back to the menu object.
class APopupOwnerWindow : public AComponentHandler, public APlainNativeWindow
{
public:
    APopupOwnerWindow(AComponent* component, AMenuList* menu, DWORD style, const ARect& frame,
                      int16_t create);

    void dispatch(ANativeResult* result, ANativeMessage* message) override;
    ANativeHandler* getHandler() override { return this; }
    ANativeWindow* getNativeWindow() override { return this; }
    using ANativeHandler::getHandle;

private:
    AMenuList* fMenu;
};

// The window of a component that paints its update region itself (the off-screen root,
// the full-screen window, the cluster windows).
class APaintedWindow : public AWindowHandler, public APlainNativeWindow
{
public:
    APaintedWindow(ADisplayComponent* component, const char* title, DWORD style, const ARect& frame,
                   int16_t create);

    void dispatch(ANativeResult* result, ANativeMessage* message) override;
    ANativeHandler* getHandler() override { return this; }
    ANativeWindow* getNativeWindow() override { return this; }
    using ANativeHandler::getHandle;

protected:
    // For subclasses that set the native part up before creating it.
    struct Deferred
    {
    };
    APaintedWindow(ADisplayComponent* component, const char* title, DWORD style, const ARect& frame,
                   Deferred);
};

// The window of a global cluster (tool bar, status bar): a child, or a floating window
// that never takes the activation from the application's frame.
class AClusterWindow : public APaintedWindow
{
public:
    // A child bar is made in the parent window given, when there is one.
    AClusterWindow(ADisplayComponent* cluster, const char* title, DWORD style, const ARect& frame,
                   int16_t create, bool topLevel, HWND parent = nullptr);
    // The window's own WM_DESTROY no longer reaches this class once its destructor runs:
    // the frame forgets it here, so that no later message box enables a freed window.
    ~AClusterWindow() override;

    void dispatch(ANativeResult* result, ANativeMessage* message) override;
    HWND parentHandle() override;

private:
    HWND fParentWindow;
};
