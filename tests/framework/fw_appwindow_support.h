// A started application with one active window, and the injected input the window tests
// drive it with: the mouse moved to a point of a component, time passing on the test
// clock through the event loop.
#pragma once

#include "fw_app_support.h"

#include "base/core/bgeom.h"

class ADisplayComponent;
class AWindow;

namespace fwtest {

class WindowAppTest : public AppTest
{
protected:
    void TearDown() override;

    // An active top-level window of that frame, shown; not modal.
    void openWindow(const ARect& frame, const char* title);
    // The mouse to a point of the component, in its own coordinates.
    void mouseTo(ADisplayComponent* component, int32_t x, int32_t y);
    // Lets that many milliseconds pass, one at a time, serving the queue after each.
    void wait(int ms);

    AWindow* window = nullptr;
};

} // namespace fwtest
