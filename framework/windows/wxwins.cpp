#include "framework/windows/wxwins.h"

#include <algorithm>

#include <cstdlib>
#include <cstring>

#include "base/strings/bstring.h"
#include "framework/application/fappli.h"
#include "framework/application/fcheck.h"
#include "framework/components/fcompo.h"
#include "framework/controls/fscroll.h"
#include "framework/drawing/fdisplay.h"
#include "framework/drawing/fdraw_env.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/drawing/fregion.h"
#include "framework/files/fresourc.h"
#include "framework/windows/fwindow.h"
#include "framework/windows/fwinmgr.h"
#include "platform/kernel/kernel_version.h"
#include "platform/shell/registry.h"
#include "platform/user/mdi.h"
#include "platform/user/menu.h"

namespace {
const char kWxwinsUnit[] = "wxwins";

// Sent by the media layer when a device finishes.
constexpr UINT kMciNotify = 0x3B9;
// A coordinate of a frame request that keeps the current value.
constexpr int32_t kKeep = static_cast<int32_t>(0x80000000u);

AWindowClassRecord* gRecords = nullptr;
bool gExitHookInstalled = false;

ANativeWindow* gWindowBeingCreated = nullptr;
AMdiClientNativeWindow* gMdiClientObject = nullptr;
HWND gMdiClientHandle = nullptr;
AComponent* gComponentAnswer = nullptr;

// The handler that sets the focus itself, and the window whose default focus processing
// runs: both keep the focus logic from running again inside SetFocus.
ANativeHandler* gFocusSetter = nullptr;
HWND gDefaultFocusWindow = nullptr;

int32_t gWheelLines = 3;
bool gWheelLinesRead = false;
enum class ScrollLinesMessage { NotTried, Failed, Registered };
ScrollLinesMessage gScrollLinesState = ScrollLinesMessage::NotTried;
UINT gScrollLinesMessage = 0;

bool keyDown(int key)
{
    return (GetAsyncKeyState(key) & 0x8000) != 0;
}

UINT frameworkMessage()
{
    return gApp ? gApp->getPrivateMessage() : 0;
}

// Older systems deliver the wheel as a registered message instead of WM_MOUSEWHEEL.
UINT wheelRollMessage()
{
    static const UINT number = [] {
        DWORD v = GetVersion();
        WORD low = LOWORD(v);
        bool oldWheel = (v & 0x80000000u) ? low == 4 : low == 3;
        return oldWheel ? RegisterWindowMessageA("MSWHEEL_ROLLMSG") : 0u;
    }();
    return number;
}

LRESULT CALLBACK mdiFrameDefaultProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return DefFrameProcA(hwnd, gMdiClientHandle, msg, wParam, lParam);
}

AWindowClassRecord gPlainClass("", "JQ_Window", DefWindowProcA, nullptr);
AWindowClassRecord gMdiFrameClass("", "JQ_MDIFrameWindow", mdiFrameDefaultProc, nullptr);
AWindowClassRecord gMdiChildClass("", "JQ_MdiChildWindow", DefMDIChildProcA, nullptr);

// Runs before the platform's own state goes away at exit.
void unregisterAtExit() noexcept
{
    try {
        unregisterAllWindowClasses();
    } catch (...) {
    }
}

// Where a window of a framework class keeps its object: the last pointer-sized slot of
// its extra bytes, behind those of a superclassed system class.
int objectSlot(HWND hwnd)
{
    int extra = static_cast<int>(GetClassLongA(hwnd, GCL_CBWNDEXTRA));
    int slot = extra - static_cast<int>(sizeof(void*));
    fwCheck(slot >= 0, kWxwinsUnit, 98);
    return slot;
}

// The frame passed to the window calls: left, top, width and height in 32-bit modular
// arithmetic, so that a frame of keep values gives CW_USEDEFAULT.
struct NativeFrame
{
    explicit NativeFrame(const ARect& r)
        : x(r.left), y(r.top),
          width(static_cast<int32_t>(static_cast<uint32_t>(r.right) - static_cast<uint32_t>(r.left))),
          height(static_cast<int32_t>(static_cast<uint32_t>(r.bottom) - static_cast<uint32_t>(r.top)))
    {
    }
    int32_t x, y, width, height;
};

HMENU menuOf(int16_t menuOrId)
{
    return reinterpret_cast<HMENU>(static_cast<intptr_t>(menuOrId));
}

HINSTANCE appInstance()
{
    fwCheck(gApp != nullptr, kWxwinsUnit, 126);
    return gApp->getInstanceHandle();
}

// The creation parameter of a control window: three words, the object in the third,
// followed by the frame.
struct AControlCreateRecord
{
    uintptr_t reserved1;
    uintptr_t reserved2;
    ANativeWindow* object;
    ARect frame;
};

// Sets the focus back to a window while keeping the focus logic out of it.
void takeFocusBack(ANativeHandler* handler, HWND hwnd)
{
    ANativeHandler* previous = gFocusSetter;
    gFocusSetter = handler;
    try {
        SetFocus(hwnd);
    } catch (...) {
        gFocusSetter = previous;
        throw;
    }
    gFocusSetter = previous;
}

bool acceptsFocus(AComponent* component)
{
    return component && component->canTakeFocus();
}

} // namespace

// ---------------------------------------------------------------------------
// Input state

namespace {

// The mouse button and modifier keys held, by `held`, in a mouse message's key flags.
int16_t modifierBits(bool (*held)(int))
{
    return static_cast<int16_t>((held(VK_LBUTTON) ? 1 : 0) | (held(VK_SHIFT) ? 4 : 0) |
                                (held(VK_CONTROL) ? 8 : 0) | (held(VK_MENU) ? 32 : 0));
}

bool heldAtMessage(int key)
{
    return GetKeyState(key) < 0;
}

} // namespace

int16_t getModifierKeys()
{
    return modifierBits(keyDown);
}

int16_t getMessageModifierKeys()
{
    return modifierBits(heldAtMessage);
}

// ---------------------------------------------------------------------------
// Window class records

AWindowClassRecord::AWindowClassRecord(const char* baseClassName, const char* className, WNDPROC defaultProc,
                                       const char* libraryName)
    : fBaseClassName(baseClassName ? baseClassName : ""), fClassName(className), fLibraryName(libraryName),
      fDefaultProc(defaultProc), fNext(gRecords)
{
    gRecords = this;
}

AWindowClassRecord::~AWindowClassRecord()
{
    AWindowClassRecord** link = &gRecords;
    while (*link && *link != this)
        link = &(*link)->fNext;
    if (*link)
        *link = fNext;
    // A class still in use stays registered: its windows outlive the record only at exit.
    if (fUseCount == 0 && fRegistered) {
        try {
            unregister();
        } catch (...) {
        }
    }
}

AWindowClassRecord* AWindowClassRecord::firstRecord()
{
    return gRecords;
}

void AWindowClassRecord::registerFor(HINSTANCE instance, WNDPROC procedure)
{
    if (fUseCount == 0 && !fRegistered) {
        if (fLibraryName) {
            fLibrary = LoadLibraryA(fLibraryName);
            if (!fLibrary) {
                AString caption;
                getResourceString(caption, 128, 8);
                showMessageBox(fLibraryName, caption.text(), MB_OK, nullptr);
                fwCheck(false, kWxwinsUnit, 186);
            }
        }
        WNDCLASSA wc{};
        if (fBaseClassName[0]) {
            fwCheck(GetClassInfoA(fLibrary, fBaseClassName, &wc) != 0, kWxwinsUnit, 191);
            fDefaultProc = wc.lpfnWndProc;
            wc.style = (wc.style | CS_DBLCLKS) & ~CS_GLOBALCLASS;
            wc.cbWndExtra += static_cast<int>(sizeof(void*));
        } else {
            fwCheck(fDefaultProc != nullptr, kWxwinsUnit, 196);
            wc.style = CS_DBLCLKS;
            wc.cbClsExtra = 0;
            wc.cbWndExtra = static_cast<int>(sizeof(void*));
            wc.hIcon = nullptr;
            wc.hCursor = nullptr;
            wc.hbrBackground = nullptr;
        }
        wc.lpfnWndProc = procedure;
        wc.lpszMenuName = nullptr;
        wc.lpszClassName = fClassName;
        wc.hInstance = instance;
        fwCheck(RegisterClassA(&wc) != 0, kWxwinsUnit, 208);
        fInstance = instance;
        fRegistered = true;
        if (!gExitHookInstalled) {
            gExitHookInstalled = true;
            std::atexit(unregisterAtExit);
        }
    }
    ++fUseCount;
}

void AWindowClassRecord::release()
{
    if (fUseCount > 0)
        --fUseCount;
}

void AWindowClassRecord::unregister()
{
    if (fUseCount != 0 || !fRegistered)
        return;
    fwCheck(UnregisterClassA(fClassName, fInstance) != 0, kWxwinsUnit, 228);
    if (fLibrary) {
        FreeLibrary(fLibrary);
        fLibrary = nullptr;
    }
    fInstance = nullptr;
    fRegistered = false;
}

void unregisterAllWindowClasses()
{
    for (AWindowClassRecord* r = gRecords; r; r = r->getNext())
        r->unregister();
}

AWindowClassRecord& plainWindowClass()
{
    return gPlainClass;
}
AWindowClassRecord& mdiFrameWindowClass()
{
    return gMdiFrameClass;
}
AWindowClassRecord& mdiChildWindowClass()
{
    return gMdiChildClass;
}

// ---------------------------------------------------------------------------
// Native windows

ANativeWindow::ANativeWindow() = default;

namespace {
// A registered component and the native window whose messages it sees (null once that
// window is gone).
struct ARegistered
{
    AComponent* component;
    ANativeWindow* window;
};
std::vector<ARegistered> gRegistered;

std::vector<ARegistered>::iterator findRegistered(const AComponent* component)
{
    return std::find_if(gRegistered.begin(), gRegistered.end(),
                        [component](const ARegistered& r) { return r.component == component; });
}
} // namespace

void ANativeWindow::addRegistered(AComponent* component)
{
    if (isRegistered(component))
        return;
    // Its nearest native window offers it every message: a movie hears its controller's
    // timer there.
    ANativeHandler* record = component ? component->findNativeWindowRecord() : nullptr;
    ANativeWindow* window = record ? record->getNativeWindow() : nullptr;
    if (window)
        window->addMessageFilter(component);
    gRegistered.push_back(ARegistered{component, window});
}

bool ANativeWindow::removeRegistered(AComponent* component)
{
    auto it = findRegistered(component);
    if (it == gRegistered.end())
        return false;
    if (it->window)
        it->window->removeMessageFilter(component);
    gRegistered.erase(it);
    return true;
}

bool ANativeWindow::isRegistered(const AComponent* component)
{
    return findRegistered(component) != gRegistered.end();
}

int32_t ANativeWindow::registeredCount()
{
    return static_cast<int32_t>(gRegistered.size());
}

ANativeWindow::~ANativeWindow()
{
    for (ARegistered& r : gRegistered)
        if (r.window == this)
            r.window = nullptr;
    // The component may be gone already: the application only touches it while the
    // registry still holds it.
    if (fRegistered && gApp)
        gApp->unregisterNativeWindow(fRegistered);
    if (fHandle && IsWindow(fHandle)) {
        try {
            DestroyWindow(fHandle);
        } catch (...) {
        }
        bind(nullptr);
    }
    releaseClass();
}

LRESULT ANativeWindow::handleMessage(ANativeMessage* message)
{
    try {
        ANativeResult result{0, 0};
        dispatch(&result, message);
        if (result.handled)
            return result.value;
        if (!fFilters.empty()) {
            // A filter may remove itself while it looks at the message.
            std::vector<AComponent*> filters = fFilters;
            for (AComponent* filter : filters) {
                fwCheck(filter != nullptr, kWxwinsUnit, 276);
                if (filter->filterNativeMessage(message))
                    return 0;
            }
        }
        return callDefault(message);
    } catch (const AError& error) {
        ANativeHandler* h = getHandler();
        AComponent* component = h ? h->getComponent() : nullptr;
        if (component && component->showError(error, MB_RETRYCANCEL) == IDRETRY)
            return 0;
        PostQuitMessage(-1);
        return 0;
    } catch (...) {
        showMessageBox("Unknown exception in Window Procedure", "Error", MB_ICONEXCLAMATION, nullptr);
        PostQuitMessage(-1);
        return 0;
    }
}

LRESULT ANativeWindow::callDefault(ANativeMessage* message)
{
    fwCheck(fDefaultProc != nullptr, kWxwinsUnit, 297);
    return CallWindowProcA(fDefaultProc, message->hwnd, message->message, message->wParam, message->lParam);
}

void ANativeWindow::dispatch(ANativeResult* result, ANativeMessage*)
{
    result->handled = 0;
    result->value = 0;
}

ANativeHandler* ANativeWindow::getHandler()
{
    return nullptr;
}

ANativeHandler* ANativeWindow::handler()
{
    ANativeHandler* h = getHandler();
    fwCheck(h != nullptr, kWxwinsUnit, 311);
    return h;
}

void ANativeWindow::getClassName(AString& name)
{
    if (!fClassRecord) {
        AWindowClassRecord* record = classRecord();
        fwCheck(record != nullptr, kWxwinsUnit, 319);
        record->registerFor(appInstance(), windowProcedure());
        fDefaultProc = record->getDefaultProc();
        fClassRecord = record;
    }
    name = fClassRecord->getClassName();
}

// The instance the window's class was registered for: windows are made for it, even when
// the application's resources came from another module since.
HINSTANCE ANativeWindow::classInstance() const
{
    return fClassRecord && fClassRecord->getInstance() ? fClassRecord->getInstance() : appInstance();
}

void ANativeWindow::releaseClass()
{
    if (fClassRecord) {
        fClassRecord->release();
        fClassRecord = nullptr;
    }
}

void ANativeWindow::create(const char* title, DWORD style, const ARect& frame, int16_t menuOrId,
                           int16_t createFlag)
{
    if (!createFlag)
        return;
    AString className;
    getClassName(className);
    fwCheck(className.length() > 0, kWxwinsUnit, 342);
    HWND parent = fTopLevel ? nullptr : parentHandle();
    if (menuOrId == 0)
        menuOrId = defaultMenuOrId();
    ANativeHandler* h = handler();
    fwCheck(fHandle == nullptr, kWxwinsUnit, 347);
    createNative(parent, className.text(), style, frame, menuOrId);
    fwCheck(fHandle != nullptr, kWxwinsUnit, 349);
    h->setText(title);
    if (gApp && h->getComponent()) {
        fRegistered = h->getComponent();
        gApp->registerNativeWindow(fRegistered);
    }
    if (fTopLevel && IsWindow(fHandle)) {
        if (AWindow* window = objectCast<AWindow>(h->getComponent()))
            window->setTopLevelNative(true);
    }
}

HWND ANativeWindow::parentHandle()
{
    AComponent* parent = handler()->getComponent()->getParent();
    return parent ? parent->findNativeHwnd() : nullptr;
}

int16_t ANativeWindow::defaultMenuOrId()
{
    return 0;
}

void ANativeWindow::bind(HWND hwnd)
{
    fHandle = hwnd;
    if (ANativeHandler* h = getHandler())
        h->bindHandle(hwnd);
}

void ANativeWindow::addMessageFilter(AComponent* component)
{
    for (AComponent* c : fFilters)
        if (c == component)
            return;
    fFilters.push_back(component);
}

void ANativeWindow::removeMessageFilter(AComponent* component)
{
    for (auto it = fFilters.begin(); it != fFilters.end(); ++it) {
        if (*it == component) {
            fFilters.erase(it);
            return;
        }
    }
}

void ANativeWindow::becomeWindowBeingCreated()
{
    gWindowBeingCreated = this;
}

// ---------------------------------------------------------------------------
// Window procedures

LRESULT deliver(ANativeMessage* message, ANativeWindow* candidate)
{
    HWND hwnd = message->hwnd;
    const UINT number = message->message;
    int slot = objectSlot(hwnd);
    ANativeWindow* stored = reinterpret_cast<ANativeWindow*>(GetWindowLongPtrA(hwnd, slot));
    if (number == WM_NCCREATE)
        fwCheck(candidate == (stored ? stored : gWindowBeingCreated), kWxwinsUnit, 405);
    if (!stored) {
        if (!candidate) {
            // Sent before WM_NCCREATE, while only the object being created knows itself.
            fwCheck(number == WM_GETMINMAXINFO, kWxwinsUnit, 409);
            candidate = gWindowBeingCreated;
        }
        fwCheck(candidate != nullptr, kWxwinsUnit, 412);
        SetWindowLongPtrA(hwnd, slot, reinterpret_cast<LONG_PTR>(candidate));
        candidate->bind(hwnd);
        gWindowBeingCreated = nullptr;
        stored = candidate;
    }
    LRESULT result = stored->handleMessage(message);
    if (number == WM_NCDESTROY)
        stored->bind(nullptr);
    return result;
}

LRESULT CALLBACK plainWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ANativeMessage message{lParam, wParam, msg, hwnd};
    ANativeWindow* candidate = nullptr;
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        fwCheck(cs != nullptr, kWxwinsUnit, 430);
        candidate = static_cast<ANativeWindow*>(cs->lpCreateParams);
    }
    return deliver(&message, candidate);
}

LRESULT CALLBACK controlWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ANativeMessage message{lParam, wParam, msg, hwnd};
    ANativeWindow* candidate = nullptr;
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        fwCheck(cs != nullptr, kWxwinsUnit, 442);
        auto* record = static_cast<AControlCreateRecord*>(cs->lpCreateParams);
        fwCheck(record != nullptr, kWxwinsUnit, 444);
        candidate = record->object;
    }
    return deliver(&message, candidate);
}

LRESULT CALLBACK mdiChildWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    ANativeMessage message{lParam, wParam, msg, hwnd};
    ANativeWindow* candidate = nullptr;
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        fwCheck(cs != nullptr, kWxwinsUnit, 456);
        auto* mdi = static_cast<MDICREATESTRUCTA*>(cs->lpCreateParams);
        fwCheck(mdi != nullptr, kWxwinsUnit, 458);
        candidate = reinterpret_cast<ANativeWindow*>(mdi->lParam);
    }
    return deliver(&message, candidate);
}

namespace {

// The MDI client is a system window whose procedure is replaced once it exists; its
// messages go to the one current MDI client object.
LRESULT CALLBACK mdiClientWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    AMdiClientNativeWindow* client = gMdiClientObject;
    fwCheck(client != nullptr, kWxwinsUnit, 471);
    ANativeMessage message{lParam, wParam, msg, hwnd};
    LRESULT result = client->handleMessage(&message);
    if (msg == WM_NCDESTROY) {
        gMdiClientHandle = nullptr;
        client->bind(nullptr);
        gMdiClientObject = nullptr;
    }
    return result;
}

} // namespace

// ---------------------------------------------------------------------------
// Kinds of native window

APlainNativeWindow::APlainNativeWindow(const char* title, DWORD style, const ARect& frame, int16_t menuOrId,
                                       int16_t create)
{
    this->create(title, style, frame, menuOrId, create);
}

HWND APlainNativeWindow::createNative(HWND parent, const char* className, DWORD style, const ARect& frame,
                                      int16_t menuOrId)
{
    NativeFrame f(frame);
    HINSTANCE instance = classInstance();
    becomeWindowBeingCreated();
    return CreateWindowExA(0, className, nullptr, style, f.x, f.y, f.width, f.height, parent,
                           menuOf(menuOrId), instance, static_cast<ANativeWindow*>(this));
}

WNDPROC APlainNativeWindow::windowProcedure()
{
    return plainWindowProc;
}

AWindowClassRecord* APlainNativeWindow::classRecord()
{
    return &gPlainClass;
}

AMdiFrameNativeWindow::AMdiFrameNativeWindow(const char* title, DWORD style, const ARect& frame,
                                             int16_t menuOrId, int16_t create)
    : APlainNativeWindow(title, style, frame, menuOrId, 0)
{
    this->create(title, style, frame, menuOrId, create);
}

AWindowClassRecord* AMdiFrameNativeWindow::classRecord()
{
    return &gMdiFrameClass;
}

AMdiChildNativeWindow::AMdiChildNativeWindow(const char* title, DWORD style, const ARect& frame,
                                             int16_t menuOrId, int16_t create)
{
    this->create(title, style, frame, menuOrId, create);
}

AMdiChildNativeWindow::~AMdiChildNativeWindow()
{
    if (fHandle && IsWindow(fHandle)) {
        try {
            SendMessageA(GetParent(fHandle), WM_MDIDESTROY, reinterpret_cast<WPARAM>(fHandle), 0);
        } catch (...) {
        }
        bind(nullptr);
    }
}

HWND AMdiChildNativeWindow::parentHandle()
{
    return gMdiClientHandle;
}

HWND AMdiChildNativeWindow::createNative(HWND parent, const char* className, DWORD style, const ARect& frame,
                                         int16_t menuOrId)
{
    NativeFrame f(frame);
    MDICREATESTRUCTA mdi{};
    mdi.szClass = className;
    mdi.szTitle = "";
    mdi.hOwner = appInstance();
    mdi.x = f.x;
    mdi.y = f.y;
    mdi.cx = f.width;
    mdi.cy = f.height;
    mdi.style = style | WS_CHILD;
    mdi.lParam = reinterpret_cast<LPARAM>(static_cast<ANativeWindow*>(this));
    becomeWindowBeingCreated();
    HWND hwnd = reinterpret_cast<HWND>(SendMessageA(parent, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mdi)));
    if (menuOrId != 0 && hwnd)
        SetMenu(hwnd, menuOf(menuOrId));
    return hwnd;
}

WNDPROC AMdiChildNativeWindow::windowProcedure()
{
    return mdiChildWindowProc;
}

AWindowClassRecord* AMdiChildNativeWindow::classRecord()
{
    return &gMdiChildClass;
}

AControlNativeWindow::AControlNativeWindow(const char* title, DWORD style, const ARect& frame,
                                           int16_t menuOrId, int16_t create)
{
    this->create(title, style, frame, menuOrId, create);
}

int16_t AControlNativeWindow::defaultMenuOrId()
{
    return handler()->getComponent()->getId();
}

HWND AControlNativeWindow::createNative(HWND parent, const char* className, DWORD style, const ARect& frame,
                                        int16_t menuOrId)
{
    NativeFrame f(frame);
    AControlCreateRecord record{0, 0, static_cast<ANativeWindow*>(this), frame};
    HINSTANCE instance = classInstance();
    becomeWindowBeingCreated();
    return CreateWindowExA(0, className, nullptr, style, f.x, f.y, f.width, f.height, parent,
                           menuOf(menuOrId), instance, &record);
}

WNDPROC AControlNativeWindow::windowProcedure()
{
    return controlWindowProc;
}

AMdiClientNativeWindow::AMdiClientNativeWindow(HMENU windowMenu, UINT firstChildId, const char* title,
                                               DWORD style, const ARect& frame, int16_t menuOrId,
                                               int16_t create)
    : fWindowMenu(windowMenu), fFirstChildId(firstChildId)
{
    gMdiClientObject = this;
    this->create(title, style, frame, menuOrId, create);
}

AMdiClientNativeWindow::~AMdiClientNativeWindow()
{
    if (gMdiClientHandle == fHandle)
        gMdiClientHandle = nullptr;
    // Destroyed here, while its messages still find this object.
    if (fHandle && IsWindow(fHandle)) {
        try {
            DestroyWindow(fHandle);
        } catch (...) {
        }
        bind(nullptr);
    }
    if (gMdiClientObject == this)
        gMdiClientObject = nullptr;
}

void AMdiClientNativeWindow::getClassName(AString& name)
{
    name = "MDICLIENT";
}

HWND AMdiClientNativeWindow::parentHandle()
{
    return ANativeHandler::mainFrameHandle();
}

int16_t AMdiClientNativeWindow::defaultMenuOrId()
{
    return 1;
}

HWND AMdiClientNativeWindow::createNative(HWND parent, const char* className, DWORD style, const ARect& frame,
                                          int16_t menuOrId)
{
    NativeFrame f(frame);
    CLIENTCREATESTRUCT ccs{fWindowMenu, fFirstChildId};
    HINSTANCE instance = appInstance();
    becomeWindowBeingCreated();
    HWND hwnd = CreateWindowExA(0, className, nullptr, style & 0xFF7FFFFFu, f.x, f.y, f.width, f.height,
                                parent, menuOf(menuOrId), instance, &ccs);
    // The system class never reports to the window being created.
    gWindowBeingCreated = nullptr;
    gMdiClientHandle = hwnd;
    if (hwnd) {
        fDefaultProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&mdiClientWindowProc)));
        bind(hwnd);
    }
    return hwnd;
}

WNDPROC AMdiClientNativeWindow::windowProcedure()
{
    return mdiClientWindowProc;
}

AWindowClassRecord* AMdiClientNativeWindow::classRecord()
{
    return nullptr;
}

void AMdiClientNativeWindow::tileChildren()
{
    fwCheck(fHandle && IsWindow(fHandle), kWxwinsUnit, 625);
    SendMessageA(fHandle, WM_MDITILE, 0, 0);
}

void AMdiClientNativeWindow::cascadeChildren()
{
    fwCheck(fHandle && IsWindow(fHandle), kWxwinsUnit, 631);
    SendMessageA(fHandle, WM_MDICASCADE, 0, 0);
}

void AMdiClientNativeWindow::arrangeIcons()
{
    fwCheck(fHandle && IsWindow(fHandle), kWxwinsUnit, 637);
    SendMessageA(fHandle, WM_MDIICONARRANGE, 0, 0);
}

AMdiClientNativeWindow* AMdiClientNativeWindow::current()
{
    return gMdiClientObject;
}

// ---------------------------------------------------------------------------
// Native handlers

ANativeHandler::ANativeHandler(AComponent* component) : fComponent(component)
{
    fwCheck(component != nullptr, kWxwinsUnit, 648);
}

ANativeHandler::~ANativeHandler() = default;

ANativeWindow* ANativeHandler::getNativeWindow()
{
    return nullptr;
}

ANativeWindow* ANativeHandler::nativeWindow()
{
    ANativeWindow* w = getNativeWindow();
    fwCheck(w != nullptr, kWxwinsUnit, 658);
    return w;
}

void ANativeHandler::dispatch(ANativeResult* result, ANativeMessage*)
{
    result->handled = 0;
    result->value = 0;
}

int32_t ANativeHandler::controlNotify(int32_t)
{
    return 0;
}

void ANativeHandler::setText(const char* text)
{
    fwCheck(fHandle != nullptr && IsWindow(fHandle), kWxwinsUnit, 672);
    SetWindowTextA(fHandle, text ? text : "");
}

void ANativeHandler::getText(AString& text)
{
    fwCheck(fHandle != nullptr && IsWindow(fHandle), kWxwinsUnit, 678);
    int length = GetWindowTextLengthA(fHandle);
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    int got = GetWindowTextA(fHandle, buffer.data(), length + 1);
    text.assign(buffer.data(), static_cast<uint32_t>(got > 0 ? got : 0));
}

void ANativeHandler::show()
{
    fwCheck(fHandle != nullptr && IsWindow(fHandle), kWxwinsUnit, 687);
    ShowWindow(fHandle, SW_SHOW);
}

void ANativeHandler::hide()
{
    fwCheck(fHandle != nullptr && IsWindow(fHandle), kWxwinsUnit, 693);
    ShowWindow(fHandle, SW_HIDE);
}

void ANativeHandler::addMessageFilter(AComponent* component)
{
    nativeWindow()->addMessageFilter(component);
}

void ANativeHandler::removeMessageFilter(AComponent* component)
{
    nativeWindow()->removeMessageFilter(component);
}

void ANativeHandler::setNativeFrame(const ARect& request)
{
    // A frame far out is held as stored frames are, the system's default position with its
    // size; the kept edges stay as asked.
    ARect rect = boundedFrame(request);
    if (request.left == kKeep)
        rect.left = kKeep;
    if (request.top == kKeep)
        rect.top = kKeep;
    if (request.right == kKeep)
        rect.right = kKeep;
    if (request.bottom == kKeep)
        rect.bottom = kKeep;
    fwCheck(fHandle != nullptr && IsWindow(fHandle), kWxwinsUnit, 703);
    fwCheck(gApp != nullptr && gApp->getWindowManager() != nullptr, kWxwinsUnit, 704);
    AWindowManager* manager = gApp->getWindowManager();
    ARect current = manager->getClientRectIn(fHandle);
    if (current.left == rect.left && current.top == rect.top && current.right == rect.right &&
        current.bottom == rect.bottom)
        return;
    ARect placed = current;
    if (rect.left != kKeep)
        placed.left = rect.left;
    if (rect.top != kKeep)
        placed.top = rect.top;
    // A keep value in the right or bottom edge keeps the size too, so that a request of
    // four keep values leaves the window as it is instead of collapsing it.
    int32_t width =
        static_cast<int32_t>(static_cast<uint32_t>(rect.right) - static_cast<uint32_t>(rect.left));
    int32_t height =
        static_cast<int32_t>(static_cast<uint32_t>(rect.bottom) - static_cast<uint32_t>(rect.top));
    // Window coordinates wrap at 32 bits, as the system's do: a damaged template may hold any.
    auto plus = [](int32_t a, int32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
    };
    auto minus = [](int32_t a, int32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
    };
    placed.right = plus(placed.left, minus(current.right, current.left));
    placed.bottom = plus(placed.top, minus(current.bottom, current.top));
    if (width != kKeep && rect.right != kKeep)
        placed.right = plus(placed.left, width);
    if (height != kKeep && rect.bottom != kKeep)
        placed.bottom = plus(placed.top, height);
    manager->moveWindowTo(fHandle, placed);
}

HWND ANativeHandler::mainFrameHandle()
{
    return gApp ? gApp->getFrameWindow() : nullptr;
}

HWND ANativeHandler::mdiClientHandle()
{
    return gMdiClientHandle;
}

void ANativeHandler::setMdiClientHandle(HWND handle)
{
    gMdiClientHandle = handle;
}

// ---------------------------------------------------------------------------
// Free operations

AComponent* componentOfWindow(HWND hwnd)
{
    gComponentAnswer = nullptr;
    UINT number = frameworkMessage();
    if (hwnd && number && IsWindow(hwnd))
        SendMessageA(hwnd, number, 2, 0);
    AComponent* answer = gComponentAnswer;
    gComponentAnswer = nullptr;
    return answer;
}

void sendToDescendants(HWND parent, UINT msg, WPARAM wParam, LPARAM lParam, int32_t depth)
{
    // Taken first: a child may go away while it handles the message.
    std::vector<HWND> children;
    for (HWND child = GetTopWindow(parent); child; child = GetWindow(child, GW_HWNDNEXT))
        children.push_back(child);
    for (HWND child : children) {
        if (!IsWindow(child))
            continue;
        SendMessageA(child, msg, wParam, lParam);
        if (depth != 0 && IsWindow(child) && GetTopWindow(child))
            sendToDescendants(child, msg, wParam, lParam, depth - 1);
    }
}

int32_t getWheelScrollLines(bool force)
{
    if (!force && gWheelLinesRead)
        return gWheelLines;
    gWheelLinesRead = true;
    if (gScrollLinesState == ScrollLinesMessage::NotTried) {
        gScrollLinesMessage = RegisterWindowMessageA("MSH_SCROLL_LINES_MSG");
        gScrollLinesState = gScrollLinesMessage ? ScrollLinesMessage::Registered : ScrollLinesMessage::Failed;
    }
    if (gScrollLinesState == ScrollLinesMessage::Registered) {
        if (HWND driver = FindWindowA("MouseZ", "Magellan MSWHEEL")) {
            gWheelLines = static_cast<int32_t>(SendMessageA(driver, gScrollLinesMessage, 0, 0));
            return gWheelLines;
        }
    }
    gWheelLines = 3;
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = 148;
    if (!GetVersionExA(&version))
        return gWheelLines;
    DWORD platform = version.dwPlatformId;
    if ((platform == 1 || platform == 2) && version.dwMajorVersion < 4) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, &key) == ERROR_SUCCESS) {
            char value[129] = {0};
            DWORD size = 128;
            DWORD type = 0;
            if (RegQueryValueExA(key, "WheelScrollLines", nullptr, &type, reinterpret_cast<LPBYTE>(value),
                                 &size) == ERROR_SUCCESS)
                gWheelLines = static_cast<int32_t>(std::strtoul(value, nullptr, 10));
            RegCloseKey(key);
        }
    } else if (platform == 2 && version.dwMajorVersion >= 4) {
        UINT lines = 3;
        if (SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0))
            gWheelLines = static_cast<int32_t>(lines);
    }
    return gWheelLines;
}

// ---------------------------------------------------------------------------
// The component table

AComponentHandler::AComponentHandler(AComponent* component) : ANativeHandler(component) {}

void AComponentHandler::dispatch(ANativeResult* result, ANativeMessage* message)
{
    result->handled = 0;
    result->value = 0;
    const UINT number = frameworkMessage();
    if (number && message->message == number) {
        if (message->wParam == 2)
            gComponentAnswer = fComponent;
        else if (message->wParam == 1 && message->hwnd != gDefaultFocusWindow)
            result->value = controlNotify(LOWORD(message->lParam));
        result->handled = 1;
        return;
    }
    switch (message->message) {
    case WM_NCMOUSEMOVE:
        if (gApp)
            gApp->setHoverComponent(nullptr);
        return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        fwCheck(gApp != nullptr, kWxwinsUnit, 825);
        // A minimised window's system keys are the window system's, not the panes' hidden
        // behind it: Return restores it, Alt+F4 closes it.
        if (message->message == WM_SYSKEYDOWN && IsIconic(message->hwnd))
            return;
        AKeyEvent event(static_cast<int16_t>(LOWORD(message->wParam)), 0, 1);
        event.fModifiers = getMessageModifierKeys();
        result->handled = gApp->postKeyEvent(event) != 0 ? 1 : 0;
        return;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR: {
        fwCheck(gApp != nullptr, kWxwinsUnit, 834);
        if ((message->message == WM_SYSCHAR || message->message == WM_SYSKEYUP) && IsIconic(message->hwnd))
            return;
        bool isChar = message->message == WM_CHAR || message->message == WM_SYSCHAR;
        int16_t code = static_cast<int16_t>(LOWORD(message->wParam));
        AKeyEvent event(isChar ? 0 : code, isChar ? code : 0, isChar ? 1 : 0);
        event.fModifiers = getMessageModifierKeys();
        int16_t taken = isChar ? gApp->postEvent2(event) : gApp->postKeyEvent(event);
        // Without the focus the window counts the key as its own anyway.
        if (GetFocus() == message->hwnd)
            result->handled = taken != 0 ? 1 : 0;
        else
            result->handled = 1;
        return;
    }
    case WM_COMMAND: {
        HWND control = reinterpret_cast<HWND>(message->lParam);
        result->handled = 1;
        if (control && IsWindow(control) && number) {
            LRESULT answer = SendMessageA(control, number, 1, HIWORD(message->wParam));
            result->handled = answer != 0 ? 1 : 0;
        }
        return;
    }
    case kMciNotify:
        fComponent->postChange(20);
        result->handled = 1;
        return;
    default:
        return;
    }
}

// ---------------------------------------------------------------------------
// The window table

AWindowHandler::AWindowHandler(ADisplayComponent* window) : AComponentHandler(window), fWindow(window) {}

AWindowHandler::~AWindowHandler()
{
    if (gFocusSetter == this)
        gFocusSetter = nullptr;
    if (gApp && fWindow && gApp->getTarget() == fWindow) {
        try {
            gApp->moveTargetAway(fWindow);
        } catch (...) {
        }
    }
}

void AWindowHandler::dispatch(ANativeResult* result, ANativeMessage* message)
{
    fwCheck(fWindow != nullptr, kWxwinsUnit, 881);
    result->handled = 0;
    result->value = 0;
    const UINT roll = wheelRollMessage();
    if (roll && message->message == roll) {
        ANativeMessage copy = *message;
        copy.message = WM_MOUSEWHEEL;
        WPARAM w = message->wParam << 16;
        if (GetKeyState(VK_CONTROL) & 0x8000)
            w |= MK_CONTROL;
        if (GetKeyState(VK_SHIFT) & 0x8000)
            w |= MK_SHIFT;
        copy.wParam = w;
        dispatch(result, &copy);
        return;
    }
    switch (message->message) {
    case WM_SETFOCUS:
        focusGained(result, message);
        return;
    case WM_KILLFOCUS:
        focusLost(result, message);
        if (result->handled)
            return;
        break;
    case WM_PAINT:
        paint(result, message);
        return;
    case WM_SETTINGCHANGE:
        getWheelScrollLines(true);
        break;
    case WM_WINDOWPOSCHANGED:
        framePosChanged(message);
        break;
    case WM_DISPLAYCHANGE:
        fWindow->displayChanged(static_cast<int32_t>(message->wParam));
        break;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
        controlColor(result, message);
        if (result->handled)
            return;
        break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
        result->handled = mouse(message) != 0 ? 1 : 0;
        result->value = 0;
        return;
    case WM_MOUSEWHEEL:
        wheel(result, message);
        if (result->handled)
            return;
        break;
    case WM_HSCROLL:
    case WM_VSCROLL:
        scrollBar(result, message);
        if (result->handled)
            return;
        break;
    case WM_NOTIFY:
        tooltipText(result, message);
        if (result->handled)
            return;
        break;
    case WM_QUERYNEWPALETTE:
    case WM_PALETTECHANGED:
        palette(result, message);
        if (result->handled)
            return;
        break;
    default:
        break;
    }
    AComponentHandler::dispatch(result, message);
}

void AWindowHandler::scrollBar(ANativeResult* result, ANativeMessage* message)
{
    AComponent* component = componentOfWindow(reinterpret_cast<HWND>(message->lParam));
    auto* bar = dynamic_cast<ANativeScrollAction*>(component);
    if (!bar)
        return;
    auto code = static_cast<int16_t>(LOWORD(message->wParam));
    // One line up or down carries no position.
    auto position =
        static_cast<int16_t>(code == SB_LINEUP || code == SB_LINEDOWN ? 0 : HIWORD(message->wParam));
    bar->nativeScroll(code, position);
    result->handled = 1;
    result->value = 0;
}

void AWindowHandler::tooltipText(ANativeResult* result, ANativeMessage* message)
{
    auto* header = reinterpret_cast<NMHDR*>(message->lParam);
    if (!header || static_cast<int>(header->code) != TTN_NEEDTEXTA || !gApp)
        return;
    SendMessageA(header->hwndFrom, TTM_SETMAXTIPWIDTH, 0, 300);
    // The application keeps the record, so the text stays put until the tip copied it.
    reinterpret_cast<NMTTDISPINFOA*>(header)->lpszText = const_cast<char*>(gApp->helpRecord().fText.text());
    result->handled = 1;
    result->value = 0;
}

void AWindowHandler::palette(ANativeResult* result, ANativeMessage* message)
{
    if (!gApp)
        return;
    if (message->message == WM_QUERYNEWPALETTE) {
        result->handled = 1;
        result->value = gApp->getPaletteTable().realize(fWindow, false) ? 1 : 0;
        return;
    }
    // Another window changed the palette: this one maps its own in the background.
    if (reinterpret_cast<HWND>(message->wParam) != message->hwnd)
        gApp->getPaletteTable().realize(fWindow, true);
}

void AWindowHandler::focusGained(ANativeResult* result, ANativeMessage* message)
{
    fwCheck(gApp != nullptr, kWxwinsUnit, 942);
    result->handled = 1;
    result->value = 0;
    if (fWindow->canTakeFocus()) {
        if (gFocusSetter == this)
            return;
        fWindow->becomeTarget(false);
        AWindow* window = fWindow->getWindow();
        if (window && window != gApp->getActiveWindow())
            window->activateWindow(true);
        HWND previous = gDefaultFocusWindow;
        gDefaultFocusWindow = message->hwnd;
        try {
            result->value = nativeWindow()->callDefault(message);
        } catch (...) {
            gDefaultFocusWindow = previous;
            throw;
        }
        gDefaultFocusWindow = previous;
        return;
    }
    // The window does not take the focus: it goes back where it came from.
    fwCheck(fFocusGuard == 0, kWxwinsUnit, 964);
    fFocusGuard = 1;
    try {
        HWND lost = reinterpret_cast<HWND>(message->wParam);
        if (lost && IsWindow(lost)) {
            if (AComponent* component = componentOfWindow(lost))
                component->becomeTarget(false);
            else
                SetFocus(lost);
        } else if (AComponent* previous = gApp->getPreviousTarget()) {
            previous->becomeTarget(false);
        }
    } catch (...) {
        fFocusGuard = 0;
        throw;
    }
    fFocusGuard = 0;
}

void AWindowHandler::focusLost(ANativeResult* result, ANativeMessage* message)
{
    fwCheck(gApp != nullptr, kWxwinsUnit, 985);
    result->handled = 0;
    result->value = 0;
    if (fFocusGuard || gFocusSetter) {
        result->handled = 1;
        return;
    }
    HWND gaining = GetFocus();
    AComponent* component = componentOfWindow(gaining);
    if (gaining && !component) {
        // A window of no framework component: the framework keeps the focus.
        takeFocusBack(this, message->hwnd);
        result->handled = 1;
        return;
    }
    if (component && !acceptsFocus(component) && fWindow->canTakeFocus()) {
        takeFocusBack(this, message->hwnd);
        result->handled = 1;
        return;
    }
    if (!gaining)
        gApp->becomeTarget(false);
}

void AWindowHandler::paint(ANativeResult* result, ANativeMessage* message)
{
    // Read before the default processing validates the window.
    ARegion region;
    region.getUpdateRegion(fWindow->getWindowOffset(), message->hwnd);
    result->value = nativeWindow()->callDefault(message);
    if (!region.isEmpty()) {
        AWindowDisplayLock lock(fWindow, &region);
        // The default procedure painted the window itself: only what lies in it is drawn.
        fWindow->drawSubtree(region, false);
    }
    result->handled = 1;
}

void AWindowHandler::framePosChanged(ANativeMessage* message)
{
    const auto* pos = reinterpret_cast<const WINDOWPOS*>(message->lParam);
    if (!pos || ((pos->flags & SWP_NOSIZE) && (pos->flags & SWP_NOMOVE)))
        return;
    if (IsIconic(message->hwnd) || !fWindow->hasOwnWindow() || !gApp || !gApp->getWindowManager())
        return;
    ARect frame = gApp->getWindowManager()->getClientRectIn(message->hwnd);
    if (ADisplayComponent* parent = fWindow->getDisplayParent()) {
        const APoint& offset = parent->getWindowOffset();
        frame = ARect(frame.left - offset.h, frame.top - offset.v, frame.right - offset.h,
                      frame.bottom - offset.v);
    }
    // Once placed, a new size lays the window's children out again; before that the
    // placement records the frame itself, unless the move is that placement.
    if (fWindow->hasFlag(ADisplayComponent::kFramePlaced) || placedByMove())
        fWindow->frameChanged(frame);
    else
        fWindow->storeFrame(frame);
}

int32_t AWindowHandler::mouse(ANativeMessage* message)
{
    APoint at(GET_X_LPARAM(message->lParam), GET_Y_LPARAM(message->lParam));
    ALocatedPoint point(fWindow->windowToLocal(at), static_cast<int16_t>(LOWORD(message->wParam)));
    switch (message->message) {
    case WM_MOUSEMOVE:
        return fWindow->dispatchMouseMove(point);
    case WM_LBUTTONDOWN:
        return fWindow->dispatchMouseDown(point);
    case WM_LBUTTONUP:
        return fWindow->dispatchMouseUp(point);
    case WM_LBUTTONDBLCLK:
        return fWindow->dispatchMouseClicks(point, 2);
    case WM_RBUTTONDOWN:
        return fWindow->dispatchRightMouseDown(point);
    default:
        return 0;
    }
}

void AWindowHandler::wheel(ANativeResult* result, ANativeMessage* message)
{
    result->handled = 0;
    result->value = 0;
    WORD keys = LOWORD(message->wParam);
    if (keys & (MK_SHIFT | MK_CONTROL))
        return;
    int32_t delta = static_cast<int16_t>(HIWORD(message->wParam));
    bool up = delta >= 0;
    int32_t magnitude = up ? delta : -delta;
    int32_t lines = getWheelScrollLines(false);
    int32_t count = MulDiv(magnitude, lines, 120);
    int32_t kind;
    if (count == -1 || lines == -1) {
        kind = up ? 2 : 3;
        count = 0;
    } else {
        kind = up ? 0 : 1;
    }
    fwCheck(gApp != nullptr && gApp->getWindowManager() != nullptr, kWxwinsUnit, 1071);
    AWindowManager* manager = gApp->getWindowManager();
    // The cursor in desktop coordinates, taken into the window's client area.
    APoint cursor = manager->getCursorPos();
    APoint client = manager->clientToDesktop(message->hwnd);
    APoint inWindow(cursor.h - client.h, cursor.v - client.v);
    ALocatedPoint point(fWindow->windowToLocal(inWindow), 0);
    AWheelEvent event{kind, count, 1, message};
    if (fWindow->dispatchMouseWheel(point, event) != 0) {
        result->handled = 1;
        result->value = 1;
    }
}

void AWindowHandler::controlColor(ANativeResult* result, ANativeMessage* message)
{
    result->handled = 0;
    result->value = 0;
    fwCheck(gApp != nullptr, kWxwinsUnit, 1089);
    if (gApp->getAppFlags() & 0xC000)
        return;
    auto* component =
        objectCast<ADisplayComponent>(componentOfWindow(reinterpret_cast<HWND>(message->lParam)));
    ADisplayEnv* env = component ? component->getDisplayEnv() : nullptr;
    if (!env)
        return;
    HDC dc = reinterpret_cast<HDC>(message->wParam);
    if (env->backColor != ADisplayEnv::kInherit)
        SetBkColor(dc, env->backColor);
    if (env->textColor != ADisplayEnv::kInherit)
        SetTextColor(dc, env->textColor);
    HBRUSH brush = env->getBrush();
    if (!brush)
        return;
    // Patterned backgrounds line up across the controls of one window.
    UnrealizeObject(brush);
    POINT origin{0, 0};
    ClientToScreen(message->hwnd, &origin);
    SetBrushOrgEx(dc, origin.x, origin.y, nullptr);
    result->handled = 1;
    result->value = reinterpret_cast<LRESULT>(brush);
}
