/*
 * Each step injects input or moves the test clock and then drains the event loop, so its effects
 * are in place when the call returns.
 */
#include "fw_appwindow_support.h"

#include "framework/application/fappli.h"
#include "framework/windows/fwindow.h"
#include "platform/testing/testing.h"

namespace fwtest {

void WindowAppTest::TearDown()
{
    // The window was made on app, so it goes before the base class ends the test.
    if (window) {
        window->activateWindow(false);
        deleteObject(window);
    }
    AppTest::TearDown();
}

void WindowAppTest::openWindow(const ARect& frame, const char* title)
{
    // Top level and not modal: no tooltip shows while a modal window is up.
    window = initObject(new AWindow(app, 0, AResizeRect(frame), title, "", 0x1010, 0, 0, 0, 0, 0));
    window->show();
    window->activateWindow(true);
}

void WindowAppTest::mouseTo(ADisplayComponent* component, int32_t x, int32_t y)
{
    // With a window offset of (10, 20), component point (5, 5) becomes (15, 25) in the native
    // window, then a screen point.
    const APoint offset = component->getWindowOffset();
    POINT p = vqtest::screenPoint(component->findNativeHwnd(), x + offset.h, y + offset.v);
    vqtest::moveMouse(p.x, p.y);
    drain();
}

void WindowAppTest::wait(int ms)
{
    for (int i = 0; i < ms; ++i) {
        vqtest::advanceClock(1);
        drain();
    }
}

} // namespace fwtest
