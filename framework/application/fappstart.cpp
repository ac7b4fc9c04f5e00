// The application object's start-up and shutdown, its frame and MDI client windows, the
// application commands, help, and the bitmap cache.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "base/files/jqfadd.h"
#include "base/files/jqfile.h"
#include "base/strings/bstrutil.h"
#include "framework/application/fappli.h"
#include "framework/application/fappmain.h"
#include "framework/application/fcheck.h"
#include "framework/commands/fcommand.h"
#include "framework/components/dobject.h"
#include "framework/controls/fcursors.h"
#include "framework/controls/fmenu.h"
#include "framework/drawing/fdraw.h"
#include "framework/files/fresourc.h"
#include "framework/windows/fwindow.h"
#include "framework/windows/fwinmgr.h"
#include "framework/windows/wxframes.h"
#include "framework/windows/wxwins.h"
#include "platform/display/display.h"
#include "platform/kernel/kernel_error.h"
#include "platform/kernel/kernel_file.h"
#include "platform/kernel/profile_lock.h"

namespace {

constexpr int16_t kStartCode = 3;
// How long after its start a reader may still have no frame (a loaded machine starting a
// checked build): one started that recently holding the profile's lock is waited for, to
// hand over to.
constexpr int32_t kStartingSeconds = 120;

// The reader already running is brought forward, for the person to go on in it.
void bringForward(HWND other)
{
    SetForegroundWindow(other);
    if (IsIconic(other))
        ShowWindow(other, SW_RESTORE);
}
constexpr int16_t kFirstMdiChild = 30000;
constexpr DWORD kMdiClientStyle = 0x52300001u;
constexpr int16_t kReserveWindows = 10;

// The application class record that createApplication builds from, and the object it
// built (a second creation is refused).
const AClassInfo* gAppClass = nullptr;
AApp* gCreatedApp = nullptr;

// Action codes of the application commands.
enum : int16_t {
    kActSystemMenu = 2,
    kActCascade = 3,
    kActTile = 4,
    kActArrange = 5,
    kActQuit = 6,
    kActCloseAll = 8,
    kActPrintSetup = 17,
    kActHelpContents = 20,
    kActHelpSearch = 21,
    kActNothing1 = 91,
    kActNothing2 = 94,
};

AString resourceString(int16_t list, int32_t index)
{
    AStringList strings(list);
    return strings.getString(index);
}

// The box of a reader that may not take the profile: another holds it, named when it wrote
// its number, or the lock file is not one (a link, a folder), which the person must remove.
std::string profileLockText(VqProfileLock lock, int32_t holder)
{
    if (lock == VqProfileLock::kRefused)
        return std::string("Le verrou du profil de Vastoria (") + VqProfileLockFile() +
               ") n'est pas un fichier ordinaire. Supprimez-le avant d'ouvrir Vastoria \xE0 nouveau.";
    const std::string process = holder > 0 ? " (processus " + std::to_string(holder) + ")" : std::string();
    return "Vastoria est d\xE9j\xE0 ouvert sur ce profil, dans une autre session" + process +
           ". Fermez-le avant d'ouvrir Vastoria \xE0 nouveau.";
}

} // namespace

UINT gRtfClipboardFormat = 0;

void setApplicationClass(const AClassInfo* info)
{
    gAppClass = info;
}

AApp* createApplication()
{
    fwCheck(gAppClass != nullptr && gCreatedApp == nullptr, kFappliUnit, 2863);
    AObject* object = checkAlloc(gAppClass->fFactory ? gAppClass->fFactory() : nullptr, kFappliUnit, 2864);
    AApp* app = checkAlloc(objectCast<AApp>(object), kFappliUnit, 2864);
    gCreatedApp = app;
    return app;
}

void forgetCreatedApplication(AApp* app)
{
    if (gCreatedApp == app)
        gCreatedApp = nullptr;
}

int32_t commandLineLogLevel(const char* cmdLine, int32_t otherwise)
{
    if (!cmdLine || cmdLine[0] != '-' || cmdLine[1] != 'd')
        return otherwise;
    return atol32(cmdLine + 2);
}

void setLogLevel(const char* cmdLine)
{
    if (!cmdLine || cmdLine[0] != '-' || cmdLine[1] != 'd')
        return;
    const int32_t level = commandLineLogLevel(cmdLine, 1);
    errorStream(1) << "setLogLevel to " << static_cast<long>(level) << "\n";
    traceSetLevel(level);
}

void waitMilliseconds(uint32_t ms)
{
    uint32_t start = GetTickCount();
    while (GetTickCount() - start < ms) {
        if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
            }
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Start-up

void AApp::callAppMain(HINSTANCE instance, const char* cmdLine, int32_t showCommand)
{
    fInstance = instance;
    fShowCommand = showCommand;
    fStarted = 1;
    if (cmdLine) {
        errorStream(1) << "callAppMain with cmdLine=<" << cmdLine << "> and param=" << showCommand << "\n";
        if (*cmdLine)
            setLogLevel(cmdLine);
    }
}

int16_t AApp::canStart()
{
    AString title = fTitleOverride.length() > 0 ? fTitleOverride : getAppTitle();
    if (HWND other = FindWindowA(kFrameClass, title.text())) {
        fHandedOver = true;
        bringForward(other);
        return 0;
    }
    if (fFrameWidth != 0 || fFrameHeight != 0) {
        int32_t height = fFrameHeight + ((fAppFlags & kNoMenuBar) ? 0 : 20);
        if (fFrameWidth > GetSystemMetrics(SM_CXSCREEN) || height > GetSystemMetrics(SM_CYSCREEN)) {
            AString format = resourceString(128, 3);
            std::string buffer(static_cast<size_t>(format.length()) + 50, '\0');
            std::snprintf(buffer.data(), buffer.size(), format.text(), static_cast<long>(fFrameWidth),
                          static_cast<long>(height));
            messageBox(buffer.c_str(), nullptr, 0);
            return 0;
        }
    }
    // A reader that the check above cannot see (another runtime folder, another session)
    // may work on the same files: it holds their lock, and this one does not start.
    int32_t holder = 0;
    VqProfileLock lock = VqTakeProfileLock(&holder);
    // A reader started a moment before this one in this session (the two starts of a
    // double click) holds the lock before its frame can be found: its socket is in this
    // session's runtime folder from before it took the lock, and this start waits for its
    // frame and hands over to it, as to a reader already running. One of another session
    // never has its socket there: nothing to wait for. What the lock tells is read twice
    // alike before this start gives up, as a holder writes its number just after it takes
    // the lock, over what an earlier holder left.
    int32_t askedAbout = 0;
    bool inSession = false;
    int32_t lastHolder = -1;
    while (lock == VqProfileLock::kHeld) {
        if (holder > 0 && holder != askedAbout) {
            askedAbout = holder;
            inSession = VqInstanceInSession(holder);
        }
        // A holder that wrote no number is waited for only while its lock is new.
        const bool starting = holder > 0 ? inSession && VqProfileLockAge() < kStartingSeconds
                                         : VqProfileLockAge() < kStartingSeconds;
        if (!starting && holder == lastHolder)
            break;
        lastHolder = holder;
        // The session ending meanwhile ends this start, which has nothing of its own yet.
        if (VqEndRequested())
            return 0;
        Sleep(200);
        if (HWND other = FindWindowA(kFrameClass, title.text())) {
            fHandedOver = true;
            bringForward(other);
            return 0;
        }
        lock = VqTakeProfileLock(&holder);
    }
    if (lock != VqProfileLock::kTaken) {
        const std::string text = profileLockText(lock, holder);
        errorStream(1) << "#Profile lock not taken (" << VqProfileLockFile() << ", process "
                       << static_cast<long>(holder) << ")\n";
        messageBox(text.c_str(), title.text(), 0);
        return 0;
    }
    initUserFolder();
    return 1;
}

void AApp::attachToParent()
{
    AComponent::attachToParent();
    JQF_SetScrambleKey(GetJQFileManager(), kJQFScrambleKey);
    becomeTarget(false);
    // An application object that the process entry did not hand its arguments to (a
    // component test's) is only the root of its tree: no frame, menus or log.
    if (!fStarted)
        return;
    SetHandleCount(120);
    for (int size = 120; size >= 1 && !SetMessageQueue(size); --size) {
    }
    fFonts[0] = checkAlloc(new AFont(AFontSpec(static_cast<int16_t>(SYSTEM_FONT))), kFappliUnit, 337);
    fFonts[1] = checkAlloc(new AFont(AFontSpec(static_cast<int16_t>(SYSTEM_FONT))), kFappliUnit, 338);
    fPrivateMessage = RegisterWindowMessageA("Tessarune Framework Message");
    fMenuBar = checkAlloc(new AAppMenuBar(this, AResourceName(getTemplateName().text())), kFappliUnit, 353);
    setAppActionTable(fMenuBar);
    if (fAppFlags & kNoMenuBar)
        fMenuBar->setAttached(false);
    makeFrame();
    fWindowManager->frameMoved();
}

void AApp::makeFrame()
{
    int32_t screenW = GetSystemMetrics(SM_CXSCREEN);
    int32_t screenH = GetSystemMetrics(SM_CYSCREEN);
    int32_t frameX = GetSystemMetrics(SM_CXFRAME);
    int32_t frameY = GetSystemMetrics(SM_CYFRAME);
    fNonClientWidth = 2 * frameX;
    int32_t captionOffset = GetSystemMetrics(SM_CYCAPTION) + frameY + GetSystemMetrics(SM_CYBORDER);
    fNonClientHeight = captionOffset + frameY;
    if (!(fAppFlags & kNoMenuBar)) {
        fNonClientHeight += GetSystemMetrics(SM_CYMENU) - GetSystemMetrics(SM_CYBORDER);
        captionOffset -= GetSystemMetrics(SM_CYBORDER);
    }
    DWORD style = WS_OVERLAPPEDWINDOW;

    int32_t w = fFrameWidth;
    int32_t h = fFrameHeight;
    auto centred = [&](int32_t sw, int32_t sh, bool fromOrigin) {
        int32_t left = (sw - w) / 2;
        int32_t top = (sh - h) / 2;
        RECT r;
        r.left = fromOrigin ? 0 : (w ? left : CW_USEDEFAULT);
        r.top = fromOrigin ? 0 : (h ? top : CW_USEDEFAULT);
        r.right = w ? left + w : 0;
        r.bottom = h ? top + h : 0;
        if (fromOrigin && !w)
            r.left = CW_USEDEFAULT;
        if (fromOrigin && !h)
            r.top = CW_USEDEFAULT;
        return r;
    };
    auto systemPlace = [&]() {
        if (fShowCommand != SW_SHOWMINIMIZED)
            fShowCommand = SW_SHOWMAXIMIZED;
        return RECT{CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};
    };
    RECT rect;
    if (screenW == 800 && screenH == 600 && w < 800 && h + fNonClientHeight - 2 * captionOffset < 600) {
        rect = (fAppFlags & kCentred) ? centred(800, 600, true) : systemPlace();
    } else {
        if (fNonClientWidth + w >= screenW || fNonClientHeight + h >= screenH)
            fAppFlags |= kFullScreen;
        if (fAppFlags & kFullScreen) {
            rect = RECT{-frameX, -captionOffset, screenW + frameX, screenH + frameY};
            fShowCommand = SW_SHOWMAXIMIZED;
        } else if (fAppFlags & kCentred) {
            rect = centred(screenW, screenH, false);
        } else {
            rect = systemPlace();
        }
    }
    fInitialRect = rect;

    fFrame = new AAppFrameWindow(this, getAppTitle().text(), style,
                                 ARect(rect.left, rect.top, rect.right, rect.bottom), 0, 1);
    checkAlloc(fFrame->getHandle(), kFappliUnit, 459);
    fFrame->createReserve(kReserveWindows);

    fMenuBar->setWindow(getFrameWindow());
    fMenuBar->load();

    fMdiClientWindow = new AMdiClientWindow(this, fMenuBar->windowMenu(), kFirstMdiChild, nullptr,
                                            kMdiClientStyle, ARect(0, 0, 0, 0), 1);
    checkAlloc(fMdiClientWindow->getHandle(), kFappliUnit, 466);

    AResourceSpec iconSpec(RT_GROUP_ICON, getIconName().text());
    if (iconSpec.exists()) {
        fIcon = LoadIconA(getInstanceHandle(), getIconName().text());
        if (fIcon)
            SetClassLongPtrA(getFrameWindow(), GCL_HICON, reinterpret_cast<LONG_PTR>(fIcon));
    }
    // A failed start of the DDE service is told, and the program goes on without it.
    if ((fAppFlags & kRunDde) && !startDdeServer())
        messageBox(resourceString(128, 10).text(), getAppTitle().text(), 0);
}

void AApp::releaseFrame()
{
    delete fMenuBar;
    fMenuBar = nullptr;
    setAppActionTable(nullptr);
    delete fMdiClientWindow;
    fMdiClientWindow = nullptr;
    if (fFrame) {
        setIdleTimer(-1);
        AAppFrameWindow* frame = fFrame;
        fFrame = nullptr;
        delete frame;
    }
    if (fIcon) {
        DestroyIcon(fIcon);
        fIcon = nullptr;
    }
    unregisterAllWindowClasses();
}

HWND AApp::getFrameWindow() const
{
    return fFrame ? fFrame->getHandle() : nullptr;
}

HWND AApp::getMdiClient() const
{
    return fMdiClientWindow ? fMdiClientWindow->getHandle() : nullptr;
}

void AApp::attachItems()
{
    if (!fStarted) {
        AComponent::attachItems();
        return;
    }
    fwCheck(fInstance != nullptr && fMenuBar != nullptr, kFappliUnit, 516);
    AComponent::attachItems();
    fHelpFile = getHelpFileSetting();
    if (fSplashStart) {
        uint32_t shown = GetTickCount() - fSplashStart;
        uint32_t minimum = getSplashMinimumTime();
        if (shown < minimum)
            waitMilliseconds(minimum - shown);
        fSplashStart = 0;
    }
    if (!(fAppFlags & kHidden))
        fFrame->showNative(fShowCommand);
    PostMessageA(getFrameWindow(), fPrivateMessage, kStartCode, 0);
}

void AApp::onStartMessage()
{
    // A start step that fails cannot be taken up where it stopped: the person reads why and
    // the reader ends, where a retry offered left a frame with nothing in it.
    try {
        afterStart();
    } catch (const AError& error) {
        showError(error, MB_OK);
        PostQuitMessage(1);
        return;
    }
    setActive(true);
}

void AApp::loadAccelerators(AComponent*, const AResourceName& name)
{
    AResourceModule module(name);
    HACCEL table = LoadAcceleratorsA(module.getModule(), name.argument());
    fwCheck(table != nullptr, kFappliUnit, 1306);
    fAccelerators.push_back(table);
}

void AApp::reportCounts(ATraceStream& stream)
{
    reportObjectCounts(stream);
}

// ---------------------------------------------------------------------------
// Application commands

void AApp::installActions()
{
    AComponent::installActions();
    const struct
    {
        int16_t command;
        int16_t code;
    } bindings[] = {
        {static_cast<int16_t>(SC_MOUSEMENU), kActSystemMenu},
        {static_cast<int16_t>(SC_KEYMENU), kActSystemMenu},
        {static_cast<int16_t>(SC_TASKLIST), kActSystemMenu},
        {911, kActCascade},
        {912, kActTile},
        {913, kActArrange},
        {22, kActQuit},
        {static_cast<int16_t>(SC_CLOSE), kActQuit},
        {914, kActCloseAll},
        {20, kActPrintSetup},
        {931, kActHelpContents},
        {932, kActHelpSearch},
    };
    for (const auto& b : bindings)
        addAction(b.code, this, b.command, nullptr);
}

void AApp::sendToMdiClient(UINT msg, int32_t line)
{
    HWND client = getMdiClient();
    fwCheck(client != nullptr, kFappliUnit, line);
    SendMessageA(client, msg, 0, 0);
}

ACommand* AApp::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kActCascade:
        sendToMdiClient(WM_MDICASCADE, 1578);
        return gNoChangeCommand;
    case kActTile:
        sendToMdiClient(WM_MDITILE, 1589);
        return gNoChangeCommand;
    case kActArrange:
        sendToMdiClient(WM_MDIICONARRANGE, 1598);
        return gNoChangeCommand;
    case kActQuit:
        return quitRequest();
    case kActCloseAll:
        closeAllWindows(1);
        return gNoChangeCommand;
    case kActPrintSetup:
        MessageBeep(0);
        messageBox(resourceString(128, 7).text(), getAppTitle().text(), 0);
        return gNoChangeCommand;
    case kActHelpContents:
        return showHelpContents();
    case kActHelpSearch:
        return showHelpKey(nullptr);
    case kActNothing1:
    case kActNothing2:
        return gNoChangeCommand;
    default:
        return AComponent::doMenuCommand(command, value);
    }
}

int16_t AApp::commandStatus(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kActCascade:
    case kActTile:
        return fWindowManager->shownCount() != fWindowManager->iconicCount() ? 1 : 2;
    case kActArrange:
        return fWindowManager->iconicCount() != 0 ? 1 : 2;
    case kActQuit:
        return fWindowManager->hasShownModalWindow() ? 2 : 1;
    case kActCloseAll:
        return fWindowManager->canCloseWindows() ? 1 : 2;
    case kActPrintSetup:
    case kActNothing1:
    case kActNothing2:
        return 1;
    case kActHelpContents:
    case kActHelpSearch:
        return hasHelpFile() ? 1 : 2;
    default:
        return AComponent::commandStatus(command, value);
    }
}

void AApp::performQuitRequest()
{
    // Before start-up made the shared commands (the user-folder check) the quit is only
    // posted: there is no answer to execute.
    if (ACommand* command = quitRequest())
        AComponent::doCommand(command);
}

void AApp::closeModalWindows()
{
    fWindowManager->closeModalWindows();
}

int16_t AApp::closeAllWindows(int16_t mayRefuse)
{
    return fWindowManager->closeAllWindows(mayRefuse);
}

void AApp::bringToFront()
{
    HWND frame = getFrameWindow();
    if (!frame || !IsWindow(frame))
        return;
    SetForegroundWindow(frame);
    if (fAppFlags & kFullScreen) {
        int32_t w = GetSystemMetrics(SM_CXSCREEN);
        int32_t h = GetSystemMetrics(SM_CYSCREEN);
        int32_t x = 0;
        int32_t y = 0;
        if (w == 800 && h == 600) {
            x = -GetSystemMetrics(SM_CXFRAME);
            y = -(GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME) +
                  GetSystemMetrics(SM_CYBORDER));
        }
        SetWindowPos(frame, nullptr, x, y, w, h, SWP_SHOWWINDOW);
    }
    if (IsIconic(frame))
        ShowWindow(frame, SW_RESTORE);
}

// ---------------------------------------------------------------------------
// Help

ACommand* AApp::showHelpContext(int16_t context, int16_t popup)
{
    fwCheck(getFrameWindow() != nullptr && hasHelpFile(), kFappliUnit, 1424);
    AWaitCursor wait;
    forceHelpFile();
    WinHelpA(getFrameWindow(), fHelpFile.text(), popup ? HELP_CONTEXTPOPUP : HELP_CONTEXT,
             static_cast<ULONG_PTR>(static_cast<uint16_t>(context)));
    return gNoChangeCommand;
}

ACommand* AApp::showHelpContents()
{
    fwCheck(getFrameWindow() != nullptr && hasHelpFile(), kFappliUnit, 1436);
    AWaitCursor wait;
    forceHelpFile();
    WinHelpA(getFrameWindow(), fHelpFile.text(), HELP_CONTENTS, 0);
    return gNoChangeCommand;
}

ACommand* AApp::showHelpKey(const char* key)
{
    fwCheck(getFrameWindow() != nullptr && hasHelpFile(), kFappliUnit, 1448);
    AWaitCursor wait;
    forceHelpFile();
    WinHelpA(getFrameWindow(), fHelpFile.text(), HELP_PARTIALKEY,
             reinterpret_cast<ULONG_PTR>(key ? key : ""));
    return gNoChangeCommand;
}

void AApp::forceHelpFile()
{
    WinHelpA(getFrameWindow(), fHelpFile.text(), HELP_FORCEFILE, 0);
}

void AApp::closeHelp()
{
    if (hasHelpFile())
        WinHelpA(getFrameWindow(), fHelpFile.text(), HELP_QUIT, 0);
}

// ---------------------------------------------------------------------------
// Cursors

int16_t AApp::setCursor(int16_t id)
{
    if (id == fCursorId)
        return id;
    int16_t recorded = id;
    switch (id) {
    case -1:
        if (!defaultCursorHook())
            setArrowCursor();
        break;
    case -2:
        if (!alternateCursorHook1())
            setCursor(-1);
        break;
    case -3:
        if (!alternateCursorHook2())
            setCursor(-1);
        break;
    case -4:
        recorded = fCursorId;
        if (fHoverComponent)
            fHoverComponent->checkMouseOver();
        else
            setCursor(-1);
        break;
    default: {
        void*& slot = fCursors[id];
        if (!slot)
            slot = checkAlloc(new ACursor(this, id), kFappliUnit, 1980);
        fwCheck(slot != nullptr, kFappliUnit, 1983);
        static_cast<ACursor*>(slot)->apply();
        break;
    }
    }
    int16_t previous = fCursorId;
    fCursorId = recorded;
    return previous;
}

AAnimatedCursor* AApp::setBusyCursor(AAnimatedCursor* cursor)
{
    AAnimatedCursor* previous = fBusyCursor;
    fBusyCursor = cursor;
    return previous;
}

void AApp::stepBusyCursor()
{
    if (fBusyCursor)
        fBusyCursor->step();
}

void AApp::releaseCursors()
{
    setCursor(-1);
    if (fBusyCursor) {
        fBusyCursor->detachOwner();
        fBusyCursor = nullptr;
    }
    for (Pix p = fCursors.first(); p; fCursors.next(p)) {
        auto* cursor = static_cast<ACursor*>(fCursors.contents(p));
        fwCheck(cursor != nullptr, kFappliUnit, 2033);
        cursor->detachOwner();
        delete cursor;
    }
    fCursors.clear();
}

// ---------------------------------------------------------------------------
// The application log

bool AApp::openLog(const char* name)
{
    fLogOpen = 0;
    char folder[MAX_PATH] = {};
    DWORD n = GetTempPathA(MAX_PATH, folder);
    if (n == 0 || n >= MAX_PATH || !name || !*name || std::strpbrk(name, "\\/"))
        return false;
    fLogPath = folder;
    fLogPath += name;
    // A stale log goes first, and only when it is a plain file of the private folder; the
    // new one is then made exclusively, so no link left in its place is followed.
    if (!VqDeletePrivateFileA(fLogPath.text()) && GetLastError() != ERROR_FILE_NOT_FOUND)
        return false;
    HANDLE file =
        CreateFileA(fLogPath.text(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    fLogOpen = 1;
    return true;
}

void AApp::log(const char* text)
{
    if (!text || !fLogOpen)
        return;
    HANDLE file = CreateFileA(fLogPath.text(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        fLogOpen = 0;
        return;
    }
    SetFilePointer(file, 0, nullptr, FILE_END);
    std::string line = std::string(text) + "\r\n";
    DWORD written = 0;
    BOOL ok = WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
    CloseHandle(file);
    fLogOpen = ok && written == line.size() ? 1 : 0;
}
