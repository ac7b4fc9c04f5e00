// The event loop: one turn runs the deferred update pass, re-arms the idle timer with the
// time to the next component timer, reads one message and passes it through the
// accelerator tables before dispatching it. Modal loops call the same turn.
#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "framework/application/fappli.h"
#include "framework/application/fcheck.h"
#include "framework/commands/fcmdutil.h"
#include "framework/drawing/fdisplay.h"
#include "framework/windows/fwindow.h"
#include "framework/windows/fwinmgr.h"
#include "framework/windows/wxframes.h"

namespace {
constexpr uint32_t kPollInterval = 100;

uint32_t gEventNumber = 0;
uint32_t gLastIdlePoll = 0;
bool gTranslatingAccelerator = false;
} // namespace

uint32_t AApp::eventNumber()
{
    return gEventNumber;
}

bool AApp::translatingAccelerator()
{
    return gTranslatingAccelerator;
}

void AApp::clearTranslatingAccelerator()
{
    gTranslatingAccelerator = false;
}

int32_t AApp::run()
{
    while (!fQuit) {
        errorStream(5) << "#Running...\n";
        reportCounts(errorStream(5));
        try {
            processEvents();
        } catch (const AAssertError& error) {
            showError(error, MB_OK);
            fQuit = 1;
        } catch (const AMemError& error) {
            if (showError(error, MB_RETRYCANCEL) != IDRETRY)
                fQuit = 1;
        } catch (const AError& error) {
            if (showError(error, MB_RETRYCANCEL) != IDRETRY)
                fQuit = 1;
        }
    }
    return fExitCode;
}

void AApp::processEvents()
{
    while (!fQuit)
        processNextEvent();
}

bool AApp::setIdleTimer(int32_t ms)
{
    if (!fFrame)
        return ms == -1;
    return fFrame->setTimer(ms == 0 ? 1 : ms) != 0;
}

void AApp::doIdle()
{
    uint32_t next = fTimers->dispatch(fTick);
    setIdleTimer(static_cast<int32_t>(next));
}

int16_t AApp::runModalWait()
{
    // Counted down however the wait ends, an error thrown out of a turn included.
    struct Depth
    {
        int16_t& count;
        explicit Depth(int16_t& c) : count(c) { ++count; }
        ~Depth() { --count; }
    } depth(fModalWaits);
    while (fModalResult == 0 && !fQuit)
        processNextEvent();
    const int16_t result = fModalResult;
    if (fModalWaits > 1)
        fModalResult = 0;
    return result;
}

void AApp::processNextEvent()
{
    ++gEventNumber;
    fTick = GetTickCount();
    if (fNeedsUpdate) {
        fNeedsUpdate = 0;
        processPending();
    }
    dropStaleTooltip();
    auto remaining = static_cast<int32_t>(fTimers->timeToNext(fTick));
    lockWindowUpdate(nullptr);
    bool armed = setIdleTimer(remaining);
    MSG msg;
    if (!armed) {
        // Without the frame's timer idle work is polled, at most once per interval and
        // only while the queue is empty. The difference is taken modulo 2^32, so the wrap
        // of the tick count does not stop the polling.
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) && remaining == 0 &&
            fTick - gLastIdlePoll >= kPollInterval) {
            gLastIdlePoll = fTick;
            doIdle();
        }
    }
    if (fNeedsUpdate && !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
        return;
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) {
        fExitCode = static_cast<int32_t>(msg.wParam);
        fQuit = 1;
        return;
    }
    if (got == -1) {
        // The queue cannot be read: there is nothing left to serve.
        errorStream(5) << "#GetMessage failed\n";
        fExitCode = 1;
        fQuit = 1;
        return;
    }
    if (HWND frame = getFrameWindow()) {
        HWND target = frame;
        if (!IsWindowEnabled(frame)) {
            if (AWindow* modal = fWindowManager->getTopModalWindow())
                if (HWND hwnd = modal->findNativeHwnd())
                    target = hwnd;
        }
        for (HACCEL table : fAccelerators) {
            gTranslatingAccelerator = true;
            int translated = TranslateAcceleratorA(target, table, &msg);
            gTranslatingAccelerator = false;
            if (translated)
                return;
        }
    }
    if (HWND client = getMdiClient(); client && TranslateMDISysAccel(client, &msg))
        return;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    if (fFocusRetry)
        setNativeFocus(fTarget);
}

bool AApp::isInsideLockedWindow(AComponent* component)
{
    return fLockedComponent && component &&
           (component == fLockedComponent || component->isDescendantOf(fLockedComponent));
}
