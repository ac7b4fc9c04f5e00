/*
 * Puts real native windows under framework components and records what arrives at them. A TWin
 * creates its TNativeWindow on request, and that window's dispatch notes a message, offers it to
 * the hook and then passes it to the handler base. Probes log the mouse and key events they are
 * given and answer or pass them on according to one flag. The fixture starts the application
 * before windows are made and deletes those still listed before the application and the window
 * classes go.
 */
#include "wxwins_support.h"

#include <algorithm>

#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/drawing/fgrdisp.h"
#include "platform/testing/testing.h"

namespace fwtest {

TWin::TWin(AComponent* parent, const ARect& frame, DWORD nativeStyle, AWindowClassRecord* record)
    : AWindow(parent, 0, AResizeRect(frame), "", "", 0, 0, 0, 0, 0, 0), fNativeFrame(frame),
      fNativeStyle(nativeStyle), fRecord(record)
{
}

ANativeWindow* TWin::createNativeWindow()
{
    fNative = new TNativeWindow(this, "test", fNativeStyle, fNativeFrame, true, fRecord);
    return fNative;
}

TNativeWindow::TNativeWindow(AWindow* window, const char* title, DWORD style, const ARect& frame,
                             bool topLevel, AWindowClassRecord* record)
    : AWindowHandler(window), APlainNativeWindow(title, style, frame, 0, 0), fRecord(record)
{
    // Set before create, because Windows sends a window its first messages while it is still being
    // created.
    setTopLevel(topLevel);
    create(title, style, frame, 0, 1);
}

void TNativeWindow::dispatch(ANativeResult* result, ANativeMessage* message)
{
    fSeen.push_back(message->message);
    // Both bases have a getHandle of their own, so the note is true only when each of them already
    // holds the handle the message is for.
    fBoundWhenSeen.push_back(APlainNativeWindow::getHandle() == message->hwnd &&
                             AWindowHandler::getHandle() == message->hwnd);
    // The message is already noted here, so one that the hook takes still shows in fSeen.
    if (fHook && fHook(message)) {
        result->handled = 1;
        result->value = 0;
        return;
    }
    AWindowHandler::dispatch(result, message);
}

TProbe::TProbe(AComponent* parent, const ARect& frame, COLORREF color)
    : ADisplayComponent(parent, 0, AResizeRect(frame)), fColor(color)
{
}

bool TProbe::draw(const ARect&)
{
    gGraphicSystem->currentContext()->fillRect(getLocalBounds(), fColor);
    return true;
}

ACommand* TProbe::doMouseWheel(ALocatedPoint& e, AWheelEvent& wheel)
{
    fWheels.push_back(wheel);
    return log("wheel", e);
}

ACommand* TProbe::handleKeyEvent(AKeyEvent& event)
{
    fKeys.push_back(event);
    return fAnswers ? gNoChangeCommand : gPassThroughCommand;
}

ACommand* TProbe::handleEvent2(AKeyEvent& event)
{
    fKeys.push_back(event);
    return fAnswers ? gNoChangeCommand : gPassThroughCommand;
}

ACommand* TProbe::log(const std::string& what, const ALocatedPoint& e)
{
    // An entry reads like "down 5,7". It is written whether or not the probe then answers the
    // event.
    fLog.push_back(what + " " + std::to_string(e.x) + "," + std::to_string(e.y));
    return fAnswers ? gNoChangeCommand : gPassThroughCommand;
}

bool TFilter::saw(UINT message) const
{
    return std::find(fSeen.begin(), fSeen.end(), message) != fSeen.end();
}

void NativeTest::SetUp()
{
    AppTest::SetUp();
    ASSERT_TRUE(start());
}

void NativeTest::TearDown()
{
    // Windows go first, while the application they were made under still exists. The classes go
    // last, as Windows refuses to unregister a class that still has a window.
    for (TWin* w : fWindows)
        deleteObject(w);
    fWindows.clear();
    AppTest::TearDown();
    unregisterAllWindowClasses();
}

TWin* NativeTest::makeWindow(const ARect& frame, DWORD style, AWindowClassRecord* record)
{
    TWin* window = initObject(new TWin(app, frame, style, record));
    window->show();
    fWindows.push_back(window);
    return window;
}

void NativeTest::destroy(TWin* window)
{
    // Off the list before the delete, or TearDown would delete the window a second time.
    fWindows.erase(std::remove(fWindows.begin(), fWindows.end(), window), fWindows.end());
    deleteObject(window);
}

HWND NativeTest::makeForeignWindow(HWND parent, int x, int y)
{
    static const char kClass[] = "VQ_ForeignTestWindow";
    WNDCLASSA existing;
    // Registering a class name twice fails, so only the first call in the process does it.
    if (!GetClassInfoA(nullptr, kClass, &existing)) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = kClass;
        RegisterClassA(&wc);
    }
    // WS_CHILD needs a parent, and creation fails without one, so a window with no parent is made
    // as a popup.
    DWORD style = parent ? (WS_CHILD | WS_VISIBLE) : (WS_POPUP | WS_VISIBLE);
    return CreateWindowExA(0, kClass, "foreign", style, x, y, 40, 30, parent, nullptr, nullptr, nullptr);
}

} // namespace fwtest
