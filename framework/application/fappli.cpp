#include "framework/application/fappli.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "base/containers/clist.h"
#include "base/containers/cstrdic.h"
#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "framework/application/fappmain.h"
#include "framework/application/fcheck.h"
#include "framework/commands/fcmdutil.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/components/fresize.h"
#include "framework/controls/fmenu.h"
#include "framework/controls/ftrack.h"
#include "framework/drawing/fdisplay.h"
#include "framework/drawing/fdraw.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/drawing/fregion.h"
#include "framework/files/fextras.h"
#include "framework/files/fresourc.h"
#include "framework/printing/fprinting.h"
#include "framework/printing/fprintwindows.h"
#include "framework/windows/fwindow.h"
#include "framework/windows/fwinmgr.h"
#include "framework/windows/wxframes.h"
#include "framework/windows/wxwins.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile_lock.h"

namespace {
}

VQ_IMPLEMENT_CLASS(AApp, AComponent, "AApp", 101)

AApp::AApp() : AApp(nullptr, 0, 0, 0, nullptr) {}

AApp::AApp(const char* name, int32_t width, int32_t height, uint16_t flags, const char* titleOverride)
    : fName(name ? name : ""), fTitleOverride(titleOverride ? titleOverride : ""), fFrameWidth(width),
      fFrameHeight(height), fAppFlags(flags), fTick(GetTickCount()), fTimers(new ATimerTable(fTick)),
      fCommands(new ACommandQueue(this)), fChanges(new AChangeList), fRelayouts(new ARelayoutQueue),
      fWindowManager(new AWindowManager(this)), fBrushes(nullptr)
{
    // The application object is made long before the framework initialises it; it is
    // the root of every tree and joins no parent, so it does not stay pending.
    clearPendingInit();
    gApp = this;
    installAppHooks();
    ADisplayComponent::ensureDisplayManager();
    fPaletteTable.setEnabled(gGraphicSystem->isPaletteDisplay());
    fUserFolder = "";
    fUserFolderFromIni = 1;
    gRtfClipboardFormat = RegisterClipboardFormatA("Rich Text Format");
}

AApp::~AApp()
{
    forgetCreatedApplication(this);
    VqUnlockProfile();
    releaseCursors();
    fChanges->clear();
    fCommands->clear();
    delete fWindowManager;
    delete fRelayouts;
    delete fChanges;
    delete fCommands;
    delete fTimers;
    stopDdeServer();
    releaseIcons();
    releaseNamedPictures();
    releaseBrushes();
    releaseBitmaps();
    for (HACCEL table : fAccelerators)
        DestroyAcceleratorTable(table);
    fAccelerators.clear();
    if (gApp == this) {
        ADisplayComponent::deleteDisplayManager();
        gApp = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Error protocol

int16_t AApp::handleError(const AError& error)
{
    if (error.isThrowable())
        return 0;
    showError(error, MB_OK);
    return 1;
}

int32_t AApp::reportError(const AError& error, int32_t boxType, AComponent* owner)
{
    if (!owner && gApp)
        return gApp->showError(error, boxType);
    return showErrorBox(error, boxType);
}

int32_t AApp::showError(const AError& error, int32_t boxType)
{
    return showErrorBox(error, boxType);
}

int32_t AApp::messageBox(const char* text, const char* caption, int32_t boxType, int16_t)
{
    // Back with the application as owner: the box gets the dialog owner window.
    return showMessageBox(text, caption, boxType, this);
}

int32_t AApp::showErrorBox(const AError& error, int32_t boxType)
{
    auto type = static_cast<int32_t>(static_cast<UINT>(boxType) | MB_ICONEXCLAMATION);
    // The code's unit and line are for the log; the person reads what failed, in French,
    // when the raiser wrote it for them, or that the reader met an error of its own.
    errorStream(1) << "#Error shown: " << error.className() << " File " << (error.fFile ? error.fFile : "")
                   << ";line " << static_cast<long>(error.fLine) << " " << errorMessage << "\n";
    const char* text = hasMessageForPerson(error)
                           ? errorMessage
                           : "Vastoria a rencontr\xE9 une erreur interne.\n"
                             "Le journal vq.log du dossier de Vastoria en garde le d\xE9tail.";
    return showMessageBox(text, "Vastoria", type, nullptr);
}

HWND getDialogOwnerWindow()
{
    if (HWND current = ANativeWindow::currentWindow())
        return current;
    return gApp ? gApp->getFrameWindow() : nullptr;
}

void beep(uint32_t type)
{
    MessageBeep(type);
}

int32_t showMessageBox(const char* text, const char* caption, int32_t boxType, AComponent* owner)
{
    if (!owner && gApp)
        return gApp->messageBox(text, caption, boxType);
    HWND window = getDialogOwnerWindow();
    // A box under a window-update lock would never be drawn.
    if (gApp)
        gApp->lockWindowUpdate(nullptr);
    if (AWindow* ownerWindow = owner ? owner->getWindow() : nullptr)
        if (ownerWindow->hasFlag(ADisplayComponent::kOffscreenRoot))
            if (HWND own = ownerWindow->findNativeHwnd())
                window = own;
    int32_t answer = MessageBoxA(window, text, caption, static_cast<UINT>(boxType));
    // A box that could not be shown (the system is out of window resources) gets the
    // frame's reserve windows back for one more try.
    AAppFrameWindow* frame = gApp ? gApp->getAppFrame() : nullptr;
    if (answer == 0 && frame && frame->releaseReserve()) {
        answer = MessageBoxA(window, text, caption, static_cast<UINT>(boxType));
        frame->createReserve(10);
    }
    return answer;
}

void warningBox(const char* text)
{
    MessageBoxA(nullptr, text, "", MB_ICONEXCLAMATION);
}

void reportObjectCounts(ATraceStream& stream)
{
    const struct
    {
        const char* label;
        int32_t count;
    } counts[] = {
        {"APlink", APlink::liveCount()},
        {"_AString", _AString::liveCount()},
        {"longa_pvoidAVLNode", longa_pvoidAVLNode::liveCount()},
        {"AStringa_pvoidAVLNode", AStringa_pvoidAVLNode::liveCount()},
        {"_ARegion", _ARegion::liveCount()},
        {"AFont", AFont::liveCount()},
        {"_AFont", _AFont::count()},
        {"AObject", AObject::liveCount()},
    };
    for (const auto& c : counts)
        stream << "#" << c.label << " Count\t=\t" << static_cast<int>(c.count) << "\n";
    int32_t initialized = AObject::initializedCount();
    int32_t destroyed = AObject::destroyedCount();
    stream << "#\tinitialized:" << static_cast<int>(initialized) << "\n";
    stream << "#\tdestroyed  :" << static_cast<int>(destroyed) << "\n";
    stream << "#\tbalance    :" << static_cast<int>(initialized - destroyed - AObject::liveCount()) << "\n";
}

// ---------------------------------------------------------------------------
// Component overrides

void AApp::postAttach()
{
    AComponent::postAttach();
    makeSharedCommands(this, kFappliUnit, 492);
    if (!fStarted)
        return;
    if (showSplash())
        fSplashStart = GetTickCount();
    fToolBar = createToolBar();
    if (fToolBar) {
        fToolBar->show();
        fWindowManager->frameMoved();
    }
    if (fAppFlags & kTooltips)
        fHelpBox = checkAlloc(initObject(new AHelpBox()), kFappliUnit, 506);
}

void AApp::detachFromParent()
{
    fChanges->clear();
    fCommands->clear();
    stopDdeServer();
    closeHelp();
    releaseFrame();
    for (AFont*& font : fFonts) {
        delete font;
        font = nullptr;
    }
    releaseIcons();
    releaseCursors();
    releaseNamedPictures();
    releaseBrushes();
    releaseBitmaps();
    fPreviousTarget = nullptr;
    fTarget = nullptr;
    deleteSharedCommands();
    AComponent::detachFromParent();
}

void AApp::changed(AChangeSet& codes)
{
    AComponent::changed(codes);
    if (hasChangeCode(codes, 15))
        processRelayouts();
}

void AApp::relayoutWindows()
{
    bool refitted = false;
    for (AWindow* w = fWindowManager->getFirstChildWindow(); w; w = fWindowManager->getNextChildWindow(w)) {
        if (w->getStyle() & AWindow::kFillParent) {
            w->fillParent();
            refitted = true;
        }
    }
    if (!refitted)
        return;
    for (AWindow* w = fWindowManager->getFirstChildWindow(); w; w = fWindowManager->getNextChildWindow(w))
        if (!(w->getStyle() & AWindow::kFillParent))
            w->moveTo(w->getGlobalTopLeft(), false);
}

void AApp::registerNativeWindow(AComponent* component)
{
    fwCheck(component != nullptr, kFappliUnit, 693);
    ANativeWindow::addRegistered(component);
    component->setNativeRegisteredFlag(true);
}

void AApp::unregisterNativeWindow(AComponent* component)
{
    fwCheck(component != nullptr, kFappliUnit, 706);
    if (ANativeWindow::removeRegistered(component))
        component->setNativeRegisteredFlag(false);
}

AToolBar* AApp::createToolBar()
{
    AString name = getToolBarTemplateName();
    if (!AResourceSpec(RT_TEMPLATE, name.text()).exists())
        return nullptr;
    AComponent* built = loadComponent(this, name.text(), 0);
    return checkAlloc(built ? objectCast<AToolBar>(built) : nullptr, kFappliUnit, 1297);
}

void AApp::update(AComponent* source, AChangeSet& codes)
{
    AComponent::update(source, codes);
    if (source && source->isKindOf(AWindow::staticClassInfo()))
        fWindowManager->update(checkAlloc(objectCast<AWindow>(source), kFappliUnit, 757), codes);
}

int32_t AApp::performCommand(ACommand* command)
{
    fCommands->post(command);
    requestUpdate();
    return 1;
}

bool AApp::canBeTarget()
{
    return true;
}

AString AApp::getTitle()
{
    return getAppTitle();
}

void AApp::forgetDescendant(AComponent* descendant)
{
    if (descendant == fToolBar)
        fToolBar = nullptr;
    if (descendant == fLockedComponent)
        lockWindowUpdate(nullptr);
    if (descendant == fActivationListener)
        fActivationListener = nullptr;
    if (descendant == fPreviousTarget)
        fPreviousTarget = nullptr;
    if (descendant == fTarget)
        setTarget(nullptr, false);
    if (descendant == fActiveWindow)
        setActiveWindow(nullptr);
    if (descendant == fHoverComponent)
        setHoverComponent(nullptr);
    if (descendant == fHelpBox)
        fHelpBox = nullptr;
    if (fTooltip.fOwner && descendant == static_cast<AComponent*>(fTooltip.fOwner)) {
        hideTooltip();
        fTooltip = AHelpInfo();
    }
    if (fTracker && fTracker->getComponent() == descendant) {
        ATracker* tracker = fTracker;
        tracker->endCapture();
        fTracker = nullptr;
        delete tracker;
    }
    uint16_t flags = descendant->getFlags();
    if (flags & 0xFF00) {
        if (flags & kChangePending)
            fChanges->forget(descendant);
        if (flags & kHasTimers)
            fTimers->removeTarget(descendant, fTick);
        if (flags & kCommandReferenced)
            fCommands->forget(descendant);
        if (flags & kInRelayoutQueue)
            fRelayouts->remove(checkAlloc(objectCast<ADisplayComponent>(descendant), kFappliUnit, 657));
        if (flags & kNativeRegistered)
            unregisterNativeWindow(descendant);
    }
    if (auto* window = objectCast<AWindow>(descendant))
        fwCheck(!fWindowManager->isRegistered(window), kFappliUnit, 667);
    AComponent::forgetDescendant(descendant);
}

// ---------------------------------------------------------------------------
// Registries

void AApp::postComponentChange(AComponent* component, int32_t code)
{
    fChanges->post(component, code);
    requestUpdate();
}

void AApp::cancelComponentChange(AComponent* component, int32_t code)
{
    fChanges->cancel(component, code);
}

void AApp::processPending()
{
    fNeedsUpdate = 0;
    processChanges();
    // The item edits of the whole pass cost one redraw of the bar, before the commands run.
    if (fMenuBar && fMenuBar->isChanged() && fMenuBar->getWindow())
        fMenuBar->redraw();
    processCommands();
}

void AApp::processChanges()
{
    fChanges->process();
}

void AApp::processCommands()
{
    fCommands->process();
}

int16_t AApp::addTimer(AComponent* target, uint32_t delay)
{
    const int16_t id = fTimers->add(target, delay, fTick);
    // A timer started inside an event is due before the next event may come: the idle
    // timer is armed for it now.
    if (fFrame)
        setIdleTimer(static_cast<int32_t>(fTimers->timeToNext(fTick)));
    return id;
}

void AApp::killTimer(AComponent* target, int16_t id)
{
    fTimers->kill(target, id, fTick);
}

void AApp::resetTimer(AComponent* target, int16_t id, uint32_t delay)
{
    fTimers->reset(target, id, delay, fTick);
}

void AApp::queueRelayout(ADisplayComponent* component)
{
    fRelayouts->add(component);
    postChange(15);
}

void AApp::relayoutNow(ADisplayComponent* component)
{
    fRelayouts->relayoutNow(component);
}

void AApp::processRelayouts()
{
    fRelayouts->processAll();
}

AResizeContext* AApp::createResizeContext()
{
    return checkAlloc(new AResizeContext, kFappliUnit, 1692);
}

// ---------------------------------------------------------------------------
// Target and focus

int16_t AApp::setTarget(AComponent* component, bool activate)
{
    if (component && component == fTarget)
        return 1;
    if (!component || component->canBeTarget()) {
        int16_t result = switchTarget(component);
        if (component && activate && result != 0)
            component->activate();
        return result;
    }
    if (component->mayBecomeTarget()) {
        ACommand* command =
            checkAlloc(initObject(new ASetTargetCmd(component, activate ? 1 : 0)), kFappliUnit, 967);
        doCommand(command);
        return 2;
    }
    return 0;
}

int16_t AApp::switchTarget(AComponent* component)
{
    if (fSettingFocus)
        return 0;
    if (!component)
        component = this;
    if (AWindow* window = component->getWindow()) {
        window->setCurrentItem(component);
        if (window != fActiveWindow)
            return 2;
    }
    if (component != fTarget) {
        AComponent* common = fTarget ? component->commonAncestor(fTarget) : nullptr;
        if (fTarget)
            fTarget->setTargetChain(false, common);
        component->setTargetChain(true, common);
        fPreviousTarget = fTarget;
        fTarget = component;
        postChange(6);
    }
    setNativeFocus(component);
    return 1;
}

void AApp::setNativeFocus(AComponent* component)
{
    fFocusRetry = 0;
    ANativeHandler* record = nullptr;
    for (AComponent* c = component; c && c != this;) {
        AComponent* owner = nullptr;
        for (AComponent* up = c; up; up = up->getParent()) {
            if ((record = up->nativeWindowRecord())) {
                owner = up;
                break;
            }
        }
        if (!record || owner->canBeTarget())
            break;
        record = nullptr;
        c = owner->getParent();
    }
    if (!record)
        return;
    HWND hwnd = record->getHandle();
    if (!hwnd || !IsWindow(hwnd) || GetFocus() == hwnd)
        return;
    fSettingFocus = 1;
    SetFocus(hwnd);
    fSettingFocus = 0;
    if (GetFocus() != hwnd)
        fFocusRetry = 1;
}

int16_t AApp::ensureTargetWithin(AComponent* component)
{
    for (AComponent* scope = component; scope; scope = scope->getParent()) {
        if (!scope->acceptsTarget())
            continue;
        if (fTarget && fTarget->isDescendantOf(scope))
            return 1;
        AComponent* candidate = scope->findTargetCandidate();
        if (candidate && candidate != scope)
            return candidate->becomeTarget(false);
    }
    return 0;
}

int16_t AApp::moveTargetAway(AComponent* component)
{
    fwCheck(component != nullptr, kFappliUnit, 987);
    AWindow* window = component->getWindow();
    if (window && window != component && window->getCurrentItem() == component) {
        if (window != fActiveWindow) {
            window->setCurrentItem(nullptr);
            return 2;
        }
        // The window's first field takes over; the window itself only when it has none.
        AComponent* successor = window->getPreferredItem();
        if (successor == component)
            successor = window->nextFocusItemWrapped(component, false);
        if (!successor || successor == component)
            successor = window;
        if (successor == component)
            return 0;
        return setTarget(successor, false);
    }
    if (component == fTarget)
        return setTarget(this, false);
    return 1;
}

void AApp::setActiveWindow(AWindow* window)
{
    if (window == fActiveWindow)
        return;
    fActiveWindow = window;
    hideTooltip();
    postChange(6);
}

void AApp::notifyActivationListener()
{
    if (fActivationListener)
        fActivationListener->postChange(13);
}

// ---------------------------------------------------------------------------
// Pointer feedback

void AApp::setHoverComponent(ADisplayComponent* component)
{
    if (component == fHoverComponent)
        return;
    if (fHoverComponent)
        fHoverComponent->mouseExited();
    fHoverComponent = component;
    if (component) {
        bool item = component->hasFlag(ADisplayComponent::kEnabled) &&
                    component->isKindOf(AAtomicItem::staticClassInfo());
        setCursor(component->getMouseOverCursor(item));
        component->mouseEntered();
    } else {
        setCursor(-1);
        pointerMoved(0);
    }
}

int32_t AApp::doTimer(int16_t id, uint32_t now)
{
    if (fTracker && id != 0 && id == fTracker->timerId())
        return fTracker->onTimer(now);
    if (id != 0 && id == fTooltipTimer) {
        // The tooltip timer fires once.
        fTooltipTimer = 0;
        updateTooltip();
        return 1;
    }
    return AComponent::doTimer(id, now);
}

void AApp::setTracker(ATracker* tracker)
{
    if (tracker && fTracker && fTracker != tracker) {
        ATracker* old = fTracker;
        old->endCapture();
        fTracker = nullptr;
        delete old;
    }
    fTracker = tracker;
}

void AApp::pointerMoved(intptr_t)
{
    if (!fHelpBox)
        return;
    if (fTooltipTimer == 0 && !fTooltipShown && fWindowManager && fWindowManager->hasShownModalWindow())
        return;
    stopTooltipTimer();
    // Once a tip is up, moving between items changes it without the delay.
    if (fTooltipShown)
        updateTooltip();
    else if (fHoverComponent)
        startTooltipTimer();
}

void AApp::startTooltipTimer()
{
    stopTooltipTimer();
    fTooltipTimer = addTimer(this, fTooltipDelay);
}

void AApp::stopTooltipTimer()
{
    if (fTooltipTimer == 0)
        return;
    killTimer(this, fTooltipTimer);
    fTooltipTimer = 0;
}

void AApp::cancelTooltip(intptr_t)
{
    stopTooltipTimer();
    hideTooltip();
}

void AApp::hideTooltip()
{
    if (fHelpBox)
        fHelpBox->hideTip();
    fTooltipShown = 0;
}

void AApp::dropStaleTooltip()
{
    // A view that changes under a resting pointer sends no move: the tip of an item that
    // went out of sight would stay up until the pointer left its area.
    if (!fTooltipShown || (fTooltip.fOwner && fTooltip.fOwner->isVisible()))
        return;
    hideTooltip();
    fTooltip = AHelpInfo();
}

bool AApp::keepsBar(const AComponent* bar) const
{
    return bar && (bar == fToolBar || bar == fHelpBox);
}

int16_t AApp::isTooltipVisible()
{
    return fHelpBox && fHelpBox->getTipWindow() ? 1 : 0;
}

void AApp::updateTooltip()
{
    // The pointer gone from every item: its record goes with the tip, so that coming back to
    // the same item is a new visit, whose tip shows after the delay.
    const auto leftTheItems = [this] {
        hideTooltip();
        fTooltip = AHelpInfo();
    };
    if (!fHoverComponent || !fHelpBox) {
        leftTheItems();
        return;
    }
    const APoint at = fWindowManager->getCursorPos();
    const ARect& area = fTooltip.fArea;
    if (at.h >= area.left && at.h <= area.right - 1 && at.v >= area.top && at.v <= area.bottom - 1)
        return;
    // The deepest visible component under the pointer, a disabled child of the hover
    // component passed over, then the first item with an id up from there.
    const APoint local = fHoverComponent->globalToLocal(at);
    AComponent* c = fHoverComponent->hitTest(local, nullptr, true);
    AClusterItem* item = nullptr;
    for (; c; c = c->getParent()) {
        item = objectCast<AClusterItem>(c);
        if (item && item->getId() != 0)
            break;
        item = nullptr;
    }
    if (!item) {
        leftTheItems();
        return;
    }
    AHelpInfo info = item->getHelpInfo(item->globalToLocal(at));
    if (std::strcmp(info.fText.text(), fTooltip.fText.text()) == 0)
        return;
    if (item->getWindow() != fActiveWindow)
        return;
    fTooltip = info;
    fTooltipShown = 1;
    fHelpBox->hideTip();
    if (fTooltip.fText.length() > 0)
        fHelpBox->showTip(at, fTooltip);
}

void AApp::setAppActive(int16_t active)
{
    fAppActive = active ? 1 : 0;
    if (fAppActive) {
        notifyActivationListener();
        updateTooltip();
    } else {
        stopTooltipTimer();
        hideTooltip();
    }
}

// ---------------------------------------------------------------------------
// Windows and action tables

AActionTable* AApp::getActionTable()
{
    return fMenuTable;
}

AActionTable* AApp::getWindowActionTable()
{
    return fActiveWindow ? fActiveWindow->localTable() : nullptr;
}

bool AApp::isInsideModal(AComponent*)
{
    return false;
}

void AApp::lockWindowUpdate(ADisplayComponent* component)
{
    if (!component) {
        if (fLockedComponent)
            LockWindowUpdate(nullptr);
        fLockedComponent = nullptr;
        return;
    }
    if (component == fLockedComponent)
        return;
    if (fLockedComponent) {
        errorStream(5) << "#Cannot nest LockWindowUpdate() calls\n";
        return;
    }
    fLockedComponent = component;
    HWND window = component->findNativeHwnd();
    fwCheck(window && IsWindow(window), kFappliUnit, 2733);
    LockWindowUpdate(window);
}

// ---------------------------------------------------------------------------
// Printing, clipboard, brushes, quitting

APrinter* AApp::createPrinter(ADisplayComponent* component)
{
    return gPrintServices ? gPrintServices->makePrinter(component) : nullptr;
}

AWindow* loadPrintingWindow(ADisplayComponent* target, const char* name, const char* unit, int32_t line)
{
    if (!gPrintServices || !target || !AResource(RT_TEMPLATE, name).exists())
        return nullptr;
    return checkAlloc(objectCast<AWindow>(loadComponent(target, name, 0)), unit, line);
}

AWindow* AApp::createPreviewDialog(ADisplayComponent* target)
{
    return loadPrintingWindow(target, "AStandardPreviewDlg", kFappliUnit, 1677);
}

AWindow* AApp::createPrintOptionDialog(ADisplayComponent* target)
{
    return loadPrintingWindow(target, "AStandardPrintOptionDlg", kFappliUnit, 1686);
}

HMODULE AApp::getInstanceHandle() const
{
    return fInstance ? fInstance : GetModuleHandleA(nullptr);
}

HGLOBAL AApp::amendClipboardData(AComponent* source, uint32_t format, HGLOBAL data)
{
    if (format != CF_TEXT || !source || !data)
        return data;
    AString note = source->getClipboardNote();
    if (note.length() == 0)
        return data;
    AString addition("\r\n");
    addition += note;
    addition += "\r\n";
    const char* text = static_cast<const char*>(GlobalLock(data));
    if (!text)
        return data;
    // The block may hold no terminating zero: its size bounds the text.
    size_t length = strnlen(text, GlobalSize(data));
    GlobalUnlock(data);
    if (length <= 80)
        return data;
    HGLOBAL grown = GlobalReAlloc(data, length + addition.length() + 1, GMEM_MOVEABLE);
    if (!grown)
        return data;
    char* bytes = static_cast<char*>(GlobalLock(grown));
    std::memcpy(bytes + length, addition.text(), addition.length() + 1);
    GlobalUnlock(grown);
    return grown;
}

void AApp::hideMainWindow()
{
    HWND frame = getFrameWindow();
    // The window layer's check: the native frame window must be live.
    fwCheck(frame && IsWindow(frame), "wxwins", 491);
    ShowWindow(frame, SW_HIDE);
}

int64_t AApp::now()
{
    return static_cast<int64_t>(std::time(nullptr));
}

bool isKeyDown(int32_t key, int32_t modifier)
{
    bool keyDown = (GetAsyncKeyState(key) & 0x8000) != 0;
    if (modifier == 0)
        return keyDown;
    return keyDown && (GetAsyncKeyState(modifier) & 0x8000) != 0;
}

bool isMouseButtonDown()
{
    return (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
}

uint32_t tickCount()
{
    return GetTickCount();
}

APoint getScreenSize()
{
    return APoint{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

int16_t AApp::canQuit(int16_t mayRefuse)
{
    fClosingToQuit = 1;
    struct Reset
    {
        int16_t& flag;
        ~Reset() { flag = 0; }
    } reset{fClosingToQuit};
    return closeAllWindows(mayRefuse) != 0 ? 1 : 0;
}

ACommand* AApp::quitRequest()
{
    if (!canQuit(1))
        return gNoChangeCommand;
    return quit();
}

ACommand* AApp::quit()
{
    fQuit = 1;
    fQuitting = 1;
    PostQuitMessage(0);
    return gNoChangeCommand;
}
