// The framework's application object: the root of every component tree and the holder
// of the registries in which components take part (the change list, the command queue,
// the component timers, the relayout queue), of the current target, the component under
// the mouse and the active mouse tracker; and the error report and message boxes of the
// error protocol.
#pragma once

#include <cstdint>

#include "base/bstring.h"
#include "base/clongdic.h"
#include "base/cstrdic.h"
#include "framework/fcompo.h"
#include "platform/win32/dde.h"
#include "platform/win32/win32.h"

class AError;
class AChangeList;
class ACommandQueue;
class ATimerTable;
class ARelayoutQueue;
class AResizeContext;
class ADisplayComponent;
class AWindow;
class AWindowManager;
class ATracker;
class APrinter;
class APrintOptionsDialog;
class APicture;
class APictureSpec;

class AApp : public AComponent {
    VQ_DECLARE_CLASS(AApp)
public:
    AApp();
    ~AApp() override;
    AApp(const AApp&) = delete;
    AApp& operator=(const AApp&) = delete;

    // --- error protocol ---
    // The answer to the base library's error report: 0 for a throwable error (the caller
    // throws it); otherwise the error is shown through the error hook and the answer is 1
    // (the program stops).
    virtual int16_t handleError(const AError& error);

    // The error box: without an owner, while an application object exists, the
    // application's error hook decides; otherwise a box captioned with the error's class
    // name, "File <file>;line <line>" and the error message, with the warning icon.
    static int32_t reportError(const AError& error, int32_t boxType, AComponent* owner);

    // Hooks through which boxes without an owner pass, so that an application can
    // redirect them; by default they show the box.
    int32_t showError(const AError& error, int32_t boxType) override;
    int32_t messageBox(const char* text, const char* caption, int32_t boxType, int16_t flag = 0) override;

    // --- component overrides ---
    void postAttach() override;
    void detachFromParent() override;
    void changed(AChangeSet& codes) override;
    void forgetDescendant(AComponent* descendant) override;
    int32_t perform(ACommand* command) override;
    bool canBeTarget() override;
    AString getTitle() override;

    // --- registries and the deferred update pass ---
    void postComponentChange(AComponent* component, int32_t code);
    void cancelComponentChange(AComponent* component, int32_t code);
    void requestUpdate() { fNeedsUpdate = 1; }
    bool needsUpdate() const { return fNeedsUpdate != 0; }
    virtual void processPending();
    void processChanges();
    void processCommands();
    int16_t addTimer(AComponent* target, uint32_t delay);
    void killTimer(AComponent* target, int16_t id);
    void resetTimer(AComponent* target, int16_t id, uint32_t delay);
    ATimerTable& timers() { return *fTimers; }
    ACommandQueue& commandQueue() { return *fCommands; }
    AChangeList& changeList() { return *fChanges; }
    // The tick of the current turn of the event loop.
    uint32_t tick() const { return fTick; }
    void setTick(uint32_t tick) { fTick = tick; }
    void queueRelayout(ADisplayComponent* component);
    void relayoutNow(ADisplayComponent* component);
    void processRelayouts();
    ARelayoutQueue& relayoutQueue() { return *fRelayouts; }
    virtual AResizeContext* createResizeContext();

    // --- target ---
    AComponent* getTarget() const { return fTarget; }
    AComponent* getPreviousTarget() const { return fPreviousTarget; }
    int16_t setTarget(AComponent* component, bool activate);
    int16_t switchTarget(AComponent* component);
    int16_t ensureTargetWithin(AComponent* component);
    int16_t moveTargetAway(AComponent* component);
    void setNativeFocus(AComponent* component);
    AWindow* getActiveWindow() const { return fActiveWindow; }
    void setActiveWindow(AWindow* window);
    void setActivationListener(AComponent* component) { fActivationListener = component; }
    AComponent* getActivationListener() const { return fActivationListener; }
    void notifyActivationListener();

    // --- pointer feedback ---
    ADisplayComponent* getHoverComponent() const { return fHoverComponent; }
    void setHoverComponent(ADisplayComponent* component);
    void setCursor(int16_t id) { fCursorId = id; }
    int16_t getCursorId() const { return fCursorId; }
    ATracker* getTracker() const { return fTracker; }
    void setTracker(ATracker* tracker);
    // Tooltips appear only with a help box; the application object has none until it
    // makes one at start-up.
    void pointerMoved(intptr_t);
    void cancelTooltip(intptr_t);

    // --- windows and action tables ---
    virtual AActionTable* getActionTable();
    AActionTable* getWindowActionTable();
    AWindowManager* getWindowManager() const { return fWindowManager; }
    bool isInsideModal(AComponent* component);
    void lockWindowUpdate(ADisplayComponent* component);
    ADisplayComponent* getLockedComponent() const { return fLockedComponent; }

    // --- printing, clipboard, brushes, quitting ---
    virtual APrinter* createPrinter(ADisplayComponent* component);
    virtual AWindow* createPreviewDialog();
    virtual APrintOptionsDialog* createPrintOptionDialog();
    AString getAppTitle() const { return fName; }
    // The module whose resources the program reads: the program itself unless set.
    HMODULE getInstanceHandle() const;
    void setInstanceHandle(HMODULE instance) { fInstance = instance; }
    void setAppTitle(const AString& name) { fName = name; }
    virtual HGLOBAL amendClipboardData(AComponent* source, uint32_t format, HGLOBAL data);
    HBRUSH getSolidBrush(COLORREF color);
    // Icons by resource id, pictures registered by name and bitmaps by resource id, made
    // on first request and kept until the application ends.
    HICON getIcon(int16_t id);
    HICON getAppIcon() const { return fAppIcon; }
    APicture* findPicture(const char* name);
    void definePicture(const char* name, const APictureSpec& spec);
    HBITMAP getBitmap(int16_t id);
    void releaseIcons();
    void releaseNamedPictures();
    void releaseBrushes();
    void releaseBitmaps();

    // --- DDE server: requests and pokes of other programs, by topic ---
    // Registers the application's name as a DDE service; false when the DDE management
    // library refuses to start.
    bool startDdeServer();
    void stopDdeServer();
    DWORD getDdeInstance() const { return fDdeInstance; }
    HSZ getDdeServerName() const { return fDdeServerName; }
    // A request on a topic (its first four characters as a code): a global memory block
    // holding the answer, in the format left in format, or null for no data.
    virtual HGLOBAL handleRequest(uint32_t topic, const AString& item, uint32_t* format);
    // A poke on a topic: non-zero when it was processed.
    virtual int16_t handleExecute(uint32_t topic, const AString& item);
    virtual bool canQuit();
    virtual ACommand* quitRequest();

    // The animated busy cursor that long work keeps turning through pollIdle: whether one
    // is shown, and its next frame. None in this class.
    virtual int16_t hasBusyCursor() { return 0; }
    virtual void stepBusyCursor() {}

protected:
    void setAppActionTable(AActionTable* table) { fMenuTable = table; }

private:
    static int32_t showErrorBox(const AError& error, int32_t boxType);

    AString fName;
    HMODULE fInstance = nullptr;
    AComponent* fTarget = nullptr;
    AComponent* fPreviousTarget = nullptr;
    AWindow* fActiveWindow = nullptr;
    AComponent* fActivationListener = nullptr;
    ADisplayComponent* fHoverComponent = nullptr;
    ATracker* fTracker = nullptr;
    ADisplayComponent* fLockedComponent = nullptr;
    int16_t fSettingFocus = 0;
    int16_t fFocusRetry = 0;
    int16_t fCursorId = -1;
    int16_t fNeedsUpdate = 0;
    int16_t fQuit = 0;
    uint32_t fTick;
    ATimerTable* fTimers;
    ACommandQueue* fCommands;
    AChangeList* fChanges;
    ARelayoutQueue* fRelayouts;
    AWindowManager* fWindowManager;
    AActionTable* fMenuTable = nullptr;
    ALongMap fBrushes;
    ALongMap fIcons;
    HICON fAppIcon = nullptr;
    AStringKeyMap fNamedPictures;
    ALongMap fBitmapPictures;
    DWORD fDdeInstance = 0;
    HSZ fDdeServerName = nullptr;
    PFNCALLBACK fDdeCallback = nullptr;
};

// A message box; without an owner it goes through the application's alert hook when an
// application object exists.
int32_t showMessageBox(const char* text, const char* caption, int32_t boxType, AComponent* owner);
// A message box without owner, with an empty caption and the warning icon.
void warningBox(const char* text);

// The application object (fappmain).
extern AApp* gApp;

// A topic's first four characters as a code: the first in the lowest byte.
constexpr uint32_t fourCharCode(const char (&text)[5])
{
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) | (static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24);
}

// The callback the application's DDE service runs its transactions through.
HDDEDATA ddeCallback(UINT type, UINT format, HCONV conversation, HSZ topic, HSZ item, HDDEDATA data, ULONG_PTR data1,
                     ULONG_PTR data2);
