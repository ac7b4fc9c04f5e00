// The framework's application object: the root of every component tree and the holder
// of the registries in which components take part (the change list, the command queue,
// the component timers, the relayout queue), of the current target, the component under
// the mouse and the active mouse tracker; and the error report and message boxes of the
// error protocol.
#pragma once

#include <cstdint>
#include <vector>

#include "base/containers/clongdic.h"
#include "base/containers/cstrdic.h"
#include "base/core/bgeom.h"
#include "base/strings/bstring.h"
#include "framework/components/fcompo.h"
#include "framework/components/fhelpinfo.h"
#include "framework/drawing/fgrdisp_palette.h"
#include "platform/user/dde.h"
#include "platform/win32/win32.h"

// The unit its sources' errors name.
inline constexpr char kFappliUnit[] = "fappli";

class AError;
class AChangeList;
class ACommandQueue;
class ATimerTable;
class ARelayoutQueue;
class AResizeContext;
class ADisplayComponent;
class AWindow;
class AToolBar;
class AHelpBox;
class AFont;
class AWindowManager;
class ATracker;
class APrinter;
class APicture;
class APictureSpec;
class AAppMenuBar;
class AResourceName;
class AClassInfo;
class AAnimatedCursor;
class ATraceStream;
class AActionEvent;
class AAppFrameWindow;
class AMdiClientWindow;
class AGoAwayBitmap;
class APath;

class AApp : public AComponent
{
    VQ_DECLARE_CLASS(AApp)
public:
    AApp();
    // name: the frame's title, the base of the ini file name; width, height: the frame's
    // client size (0 for the system's choice); flags: the application flags below;
    // titleOverride: the title under which a running instance is looked for.
    AApp(const char* name, int32_t width, int32_t height, uint16_t flags,
         const char* titleOverride = nullptr);
    ~AApp() override;

    // Application flags.
    static constexpr uint16_t kFullScreen = 0x1;
    static constexpr uint16_t kNoMenuBar = 0x8;
    static constexpr uint16_t kCentred = 0x40;
    static constexpr uint16_t kRunDde = 0x80;
    static constexpr uint16_t kTooltips = 0x100;
    static constexpr uint16_t kHidden = 0x1000;
    // Class name of the frame window; a second instance looks for it.
    static constexpr const char* kFrameClass = "JQ_MDIFrameWindow";

    // --- start-up and shutdown ---
    void callAppMain(HINSTANCE instance, const char* cmdLine, int32_t showCommand);
    virtual int16_t canStart();
    // The process's status when canStart refused: a failure, unless the refusal handed the
    // start over to a reader already running.
    int startRefusedStatus() const { return fHandedOver ? 0 : 1; }
    void attachToParent() override;
    void attachItems() override;
    virtual AString getTemplateName() { return AString("AApp"); }
    virtual AString getToolBarTemplateName() { return AString("AAppToolBar"); }
    // The tool bar built from its layout template, null when the program has none.
    virtual AToolBar* createToolBar();
    AToolBar* getToolBar() const { return fToolBar; }
    // The two application fonts made at start-up from the system font; the first is the
    // default font of drawn texts.
    AFont* getDefaultFont() const { return fFonts[0]; }
    AFont* getSecondFont() const { return fFonts[1]; }
    virtual AString getIconName() { return AString("AAppIcon"); }
    virtual void afterStart() {}
    virtual void onStartMessage();
    // A volume is being or was removed: its drive number, 1 for A.
    virtual void volumeRemoved(int16_t drive) { (void)drive; }
    // A medium arrived in a drive: its drive number, 1 for A.
    virtual void discInserted(int16_t drive) { (void)drive; }
    virtual void onCompacting() {}
    // Called by the native window layer with a rounded value.
    virtual void onNativeValue(int16_t) {}
    // Called by the online connection module.
    virtual void onConnectionHook() {}
    // The frame's client area is filled with this brush when there is one.
    virtual HBRUSH getFrameBackgroundBrush() { return nullptr; }
    // Windows that fill the document area take its size again; the others keep their
    // places.
    virtual void relayoutWindows();
    AAppMenuBar* getMenuBar() const { return fMenuBar; }
    HWND getFrameWindow() const;
    HWND getMdiClient() const;
    // The frame and MDI client window objects, null outside start-up and shutdown.
    AAppFrameWindow* getAppFrame() const { return fFrame; }
    AMdiClientWindow* getMdiClientWindow() const { return fMdiClientWindow; }
    int32_t getShowCommand() const { return fShowCommand; }
    // The frame size given at construction (0 for the system's choice).
    int32_t getFrameWidth() const { return fFrameWidth; }
    int32_t getFrameHeight() const { return fFrameHeight; }
    uint16_t getAppFlags() const { return fAppFlags; }
    UINT getPrivateMessage() const { return fPrivateMessage; }
    int32_t getNonClientWidth() const { return fNonClientWidth; }
    int32_t getNonClientHeight() const { return fNonClientHeight; }
    // The frame rectangle (left, top, right, bottom) that start-up gives the frame.
    const RECT& getInitialFrameRect() const { return fInitialRect; }
    void loadAccelerators(AComponent* owner, const AResourceName& name);
    const std::vector<HACCEL>& accelerators() const { return fAccelerators; }
    virtual void reportCounts(ATraceStream& stream);

    // The animated busy cursor that long work keeps turning through pollIdle: whether one
    // is shown, and its next frame. None in this class.
    virtual int16_t hasBusyCursor() { return fBusyCursor ? 1 : 0; }
    virtual void stepBusyCursor();

    // --- the application log: a file of the private folder, closed after every line ---
    bool openLog(const char* name);
    void log(const char* text);
    bool isLogOpen() const { return fLogOpen != 0; }
    const AString& getLogPath() const { return fLogPath; }

    // --- event loop ---
    virtual int32_t run();
    void processEvents();
    void processNextEvent();
    bool setIdleTimer(int32_t ms);
    void doIdle();
    bool isQuitting() const { return fQuit != 0; }
    // True while the quit asks its windows to close: a window's save then has no later
    // one to wait for.
    bool isClosingToQuit() const { return fClosingToQuit != 0; }
    int32_t getExitCode() const { return fExitCode; }
    bool isInsideLockedWindow(AComponent* component);
    // The number of the current turn of the event loop.
    static uint32_t eventNumber();
    // True only while an accelerator table translates a key.
    static bool translatingAccelerator();
    // The frame clears the flag when it takes the accelerator's command.
    static void clearTranslatingAccelerator();
    // The result of the modal dialog that runs now: its opener sets 0, shows the dialog and
    // waits (runModalWait) until the dialog sets 1 (cancelled) or 2 (confirmed) as it closes.
    int16_t fModalResult = 0;
    // Turns the event loop until fModalResult is not 0 or the application quits, and
    // answers it. A wait that ends inside another leaves 0 for the outer one: the outer
    // dialog, disabled under the inner one, has not answered yet, and each dialog's answer
    // ends its own wait only.
    int16_t runModalWait();
    // Called after the reader confirmed the proxy settings; nothing to do here.
    virtual void proxySettingsChanged() {}

    // --- quitting and the window commands ---
    virtual ACommand* quit();
    virtual ACommand* closeRequest() { return quitRequest(); }
    void performQuitRequest();
    // The session ends the program (logout, its terminal closed): it quits as asked, without
    // a question nobody would answer.
    virtual void endSession() { quit(); }
    // The display went away: the program is about to end without its quit; what needs no
    // window may still be written.
    virtual void displayLost() {}
    virtual void closeModalWindows();
    virtual int16_t closeAllWindows(int16_t mayRefuse);
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    void bringToFront();

    // --- help ---
    virtual int16_t hasHelpFile() { return fHelpFile.length() > 0 ? 1 : 0; }
    virtual ACommand* showHelpContext(int16_t context, int16_t popup);
    virtual ACommand* showHelpContents();
    virtual ACommand* showHelpKey(const char* key);
    void closeHelp();
    void forceHelpFile();
    const AString& getHelpFile() const { return fHelpFile; }

    // --- ini file and user folder ---
    AString getIniString(const char* key, const char* defaultValue, const char* section);
    virtual AString getIniFileName();
    virtual AString getSplashSetting();

    // --- splash screen ---
    // Whether showSplashScreen with id 1 and option 0 put a splash window up.
    virtual int16_t showSplash();
    // The splash picture in a window that closes when clicked: id is its close when
    // deactivated, option its mouse capture. Null without a readable picture file.
    virtual AGoAwayBitmap* showSplashScreen(int16_t id, int16_t option);
    // The picture file that the ini setting names; empty without one.
    virtual APath getSplashFile();
    // How long start-up keeps the splash window up at least, in milliseconds.
    virtual uint32_t getSplashMinimumTime();
    virtual AString getHelpFileSetting();
    virtual void initUserFolder();
    void setUserFolder(const AString& folder) { fUserFolder = folder; }
    AString getUserFolder() const { return fUserFolder; }
    virtual AString getUserOrCurrentFolder();
    virtual AString getUserOrWindowsFolder();
    void setUserFolderFromIni(bool on) { fUserFolderFromIni = on ? 1 : 0; }

    // --- caches ---
    // Icons by resource id, pictures registered by name and bitmaps by resource id, made
    // on first request and kept until the application ends.
    HICON getIcon(int16_t id);
    HICON getAppIcon() const { return fIcon; }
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
    PFNCALLBACK getDdeCallback() const { return fDdeCallback; }
    HSZ getDdeServerName() const { return fDdeServerName; }
    // A request on a topic (its first four characters as a code): a global memory block
    // holding the answer, in the format left in format, or null for no data.
    virtual HGLOBAL handleRequest(uint32_t topic, const AString& item, uint32_t* format);
    // A poke on a topic: non-zero when it was processed.
    virtual int16_t handleExecute(uint32_t topic, const AString& item);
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
    // Window changes reach the window manager's counts.
    void update(AComponent* source, AChangeSet& codes) override;
    void forgetDescendant(AComponent* descendant) override;
    int32_t performCommand(ACommand* command) override;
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
    // The window layer records which components own native windows.
    void registerNativeWindow(AComponent* component);
    void unregisterNativeWindow(AComponent* component);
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
    // Windows reports that the application gained or lost the activation.
    virtual void setAppActive(int16_t active);
    bool isAppActive() const { return fAppActive != 0; }

    // --- pointer feedback ---
    ADisplayComponent* getHoverComponent() const { return fHoverComponent; }
    void setHoverComponent(ADisplayComponent* component);
    // Shows the cursor of the id (loaded once, kept) and records it; answers the id that was
    // recorded before. -1 the default, -2 and -3 the hooks' cursors, -4 the cursor of what
    // lies under the mouse.
    int16_t setCursor(int16_t id);
    AAnimatedCursor* setBusyCursor(AAnimatedCursor* cursor);
    AAnimatedCursor* getBusyCursor() const { return fBusyCursor; }
    void releaseCursors();
    // Answer true when they showed a cursor of their own for -1, -2 and -3.
    virtual bool defaultCursorHook() { return false; }
    virtual bool alternateCursorHook1() { return false; }
    virtual bool alternateCursorHook2() { return false; }
    int16_t getCursorId() const { return fCursorId; }
    ATracker* getTracker() const { return fTracker; }
    // The active tracker's timer ticks go to the tracker.
    int32_t doTimer(int16_t id, uint32_t now) override;
    void setTracker(ATracker* tracker);
    // Tooltips appear only with a help box, which the application object makes at
    // start-up when its flags ask for tooltips. The pointer resting for the delay over an
    // item shows the item's help text; once a tip is up, moving changes it at once.
    void pointerMoved(intptr_t);
    void cancelTooltip(intptr_t);
    void updateTooltip();
    void hideTooltip();
    // Hides the tip of an item no longer in sight; run after every turn's changes.
    void dropStaleTooltip();
    void startTooltipTimer();
    void stopTooltipTimer();
    int16_t isTooltipVisible();
    AHelpBox* getHelpBox() const { return fHelpBox; }
    // The application's tool bar and help box outlive a close: they are only hidden.
    bool keepsBar(const AComponent* bar) const;
    const AHelpInfo& getTooltip() const { return fTooltip; }
    uint32_t getTooltipDelay() const { return fTooltipDelay; }
    void setTooltipDelay(uint32_t ms) { fTooltipDelay = ms; }

    // --- windows and action tables ---
    virtual AActionTable* getActionTable();
    AActionTable* getWindowActionTable();
    AWindowManager* getWindowManager() const { return fWindowManager; }
    bool isInsideModal(AComponent* component);
    void lockWindowUpdate(ADisplayComponent* component);
    ADisplayComponent* getLockedComponent() const { return fLockedComponent; }

    // --- printing, clipboard, brushes, quitting ---
    virtual APrinter* createPrinter(ADisplayComponent* component);
    // The framework's preview and print options dialogs: the templates
    // "AStandardPreviewDlg" and "AStandardPrintOptionDlg" built under the target, none
    // when the template or the printing layer is missing.
    virtual AWindow* createPreviewDialog(ADisplayComponent* target);
    virtual AWindow* createPrintOptionDialog(ADisplayComponent* target);
    // The application's name: the frame's title and the DDE service name.
    virtual AString getAppTitle() { return fName; }
    AString getAppNameCopy() { return getAppTitle(); }
    // The module whose resources the program reads: the program itself unless set.
    HMODULE getInstanceHandle() const;
    void setInstanceHandle(HMODULE instance) { fInstance = instance; }
    void setAppTitle(const AString& name) { fName = name; }
    // Text put on the clipboard gets the clipboard note of its component behind it.
    virtual HGLOBAL amendClipboardData(AComponent* source, uint32_t format, HGLOBAL data);
    // The note that text copied from a component carries; none in this class.
    AString getClipboardNote() override { return AString(); }
    void hideMainWindow();
    uint32_t getCaretBlinkTime() { return GetCaretBlinkTime(); }
    // The calendar time, in seconds.
    int64_t now();
    HBRUSH getSolidBrush(COLORREF color);
    APaletteTable& getPaletteTable() { return fPaletteTable; }
    // The help record of the tip being shown; tooltip text requests hand out its text.
    AHelpInfo& helpRecord() { return fTooltip; }
    // Closes every window; with mayRefuse a window may refuse, and the answer is then 0.
    virtual int16_t canQuit(int16_t mayRefuse);
    // Asks every window to close (they may refuse); quits when they all did.
    virtual ACommand* quitRequest();

protected:
    void setAppActionTable(AActionTable* table) { fMenuTable = table; }

private:
    static int32_t showErrorBox(const AError& error, int32_t boxType);

    void makeFrame();
    void releaseFrame();
    void sendToMdiClient(UINT msg, int32_t line);

    AString fName;
    AString fTitleOverride;
    AAppMenuBar* fMenuBar = nullptr;
    AToolBar* fToolBar = nullptr;
    AFont* fFonts[2] = {nullptr, nullptr};
    AString fLogPath;
    int16_t fLogOpen = 0;
    AAnimatedCursor* fBusyCursor = nullptr;
    ALongMap fCursors{nullptr};
    int16_t fStarted = 0;
    bool fHandedOver = false;
    int32_t fFrameWidth = 0;
    int32_t fFrameHeight = 0;
    uint16_t fAppFlags = 0;
    AString fHelpFile;
    uint32_t fSplashStart = 0;
    int16_t fQuitting = 0;
    int16_t fClosingToQuit = 0;
    int32_t fExitCode = 0;
    int32_t fShowCommand = SW_SHOWNORMAL;
    UINT fPrivateMessage = 0;
    int32_t fNonClientWidth = 0;
    int32_t fNonClientHeight = 0;
    RECT fInitialRect{};
    AAppFrameWindow* fFrame = nullptr;
    APaletteTable fPaletteTable;
    AMdiClientWindow* fMdiClientWindow = nullptr;
    HICON fIcon = nullptr;
    std::vector<HACCEL> fAccelerators;
    AString fUserFolder;
    int16_t fUserFolderFromIni = 1;
    ALongMap fIcons;
    AStringKeyMap fNamedPictures;
    ALongMap fBitmapPictures;
    DWORD fDdeInstance = 0;
    HSZ fDdeServerName = nullptr;
    PFNCALLBACK fDdeCallback = nullptr;
    HMODULE fInstance = nullptr;
    AComponent* fTarget = nullptr;
    AComponent* fPreviousTarget = nullptr;
    AWindow* fActiveWindow = nullptr;
    AComponent* fActivationListener = nullptr;
    ADisplayComponent* fHoverComponent = nullptr;
    ATracker* fTracker = nullptr;
    AHelpBox* fHelpBox = nullptr;
    uint32_t fTooltipDelay = 1500;
    int16_t fTooltipTimer = 0;
    AHelpInfo fTooltip;
    int16_t fTooltipShown = 0;
    ADisplayComponent* fLockedComponent = nullptr;
    int16_t fSettingFocus = 0;
    int16_t fFocusRetry = 0;
    int16_t fCursorId = -1;
    int16_t fNeedsUpdate = 0;
    int16_t fQuit = 0;
    // How many modal waits run, one inside the other.
    int16_t fModalWaits = 0;
    int16_t fAppActive = 0;
    uint32_t fTick;
    ATimerTable* fTimers;
    ACommandQueue* fCommands;
    AChangeList* fChanges;
    ARelayoutQueue* fRelayouts;
    AWindowManager* fWindowManager;
    AActionTable* fMenuTable = nullptr;
    ALongMap fBrushes;
};

// The application class that createApplication builds (set by the application module).
void setApplicationClass(const AClassInfo* info);
// Builds the one application object from the application class.
AApp* createApplication();
void forgetCreatedApplication(AApp* app);
// "-d<n>" at the start of the command line sets the trace level to n.
void setLogLevel(const char* cmdLine);
// The trace level a "-d<n>" command line asks for; the given default for any other line.
int32_t commandLineLogLevel(const char* cmdLine, int32_t otherwise);
// Waits the time, or until the left mouse button is found down (the mouse messages then
// pending are dropped).
void waitMilliseconds(uint32_t ms);
// Whether the key is down; with a modifier, whether the modifier and the key both are.
bool isKeyDown(int32_t key, int32_t modifier);
// Whether the left mouse button is down.
bool isMouseButtonDown();
uint32_t tickCount();
// The screen's width and height.
APoint getScreenSize();
// Writes the object counts to the stream.
void reportObjectCounts(ATraceStream& stream);

// Profile files in the Windows folder (flag nonzero) or the program's folder (flag 0).
int32_t readIniFile(const char* section, const char* key, const char* defaultValue, char* buffer,
                    int32_t size, const char* path);
int32_t writeIniFile(const char* section, const char* key, const char* value, int32_t size, const char* path);
AString readIniValueIn(int16_t windowsFolder, const char* section, const char* key, const char* iniName);
int32_t writeIniValueIn(int16_t windowsFolder, const char* section, const char* key, const char* value,
                        const char* iniName);
AString readIniValue(const char* section, const char* key, const char* iniName);
int32_t writeIniValue(const char* section, const char* key, const char* value, const char* iniName);

// The clipboard format of formatted text, "Rich Text Format".
extern UINT gRtfClipboardFormat;

// A message box; without an owner it goes through the application's alert hook when an
// application object exists.
int32_t showMessageBox(const char* text, const char* caption, int32_t boxType, AComponent* owner);
// A message box without owner, with an empty caption and the warning icon.
void warningBox(const char* text);
// The window that owns dialogs: the native layer's current window, else the application's
// frame, else none.
HWND getDialogOwnerWindow();
// The system sound of the type (the message box icons).
void beep(uint32_t type);

// The application object (fappmain).
extern AApp* gApp;

// A topic's first four characters as a code: the first in the lowest byte.
constexpr uint32_t fourCharCode(const char (&text)[5])
{
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
           (static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24);
}

// The callback the application's DDE service runs its transactions through.
HDDEDATA ddeCallback(UINT type, UINT format, HCONV conversation, HSZ topic, HSZ item, HDDEDATA data,
                     ULONG_PTR data1, ULONG_PTR data2);
