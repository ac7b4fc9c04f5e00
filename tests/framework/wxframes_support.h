// A window whose frame the test makes, as the window's native creation does, and which
// records the change codes posted to it.
#pragma once

#include <vector>

#include "framework/fdisplay.h"
#include "framework/fwindow.h"
#include "framework/wxframes.h"

namespace fwtest {

class TFramedWindow : public AWindow {
public:
    TFramedWindow(AComponent* parent, uint16_t style, int32_t maxWidth = 0, int32_t maxHeight = 0,
                  const char* title = "Doc")
        : AWindow(parent, 0, AResizeRect(ARect(20, 20, 320, 220)), title, "", style, 0, 0, 0, maxWidth, maxHeight)
    {
    }

    template <typename Frame> Frame* makeFrame(DWORD nativeStyle, const ARect& rect)
    {
        if (!fNativeWindow) {
            fNativeWindow = new Frame(this, getTitle().text(), nativeStyle, rect, 0, 1);
            // What the frame adds around the client area, then the window's own frame.
            RECT outer, inner;
            GetWindowRect(frameHandle(), &outer);
            GetClientRect(frameHandle(), &inner);
            fFrameExtraWidth = (outer.right - outer.left) - inner.right;
            fFrameExtraHeight = (outer.bottom - outer.top) - inner.bottom;
            fNativeWindow->setNativeFrame(getFrame());
        }
        return dynamic_cast<Frame*>(fNativeWindow);
    }
    // The frame's handler is the window's native record.
    ANativeHandler* nativeWindowRecord() override { return fNativeWindow; }
    HWND frameHandle() const { return fNativeWindow ? fNativeWindow->getHandle() : nullptr; }
    void dropFrame()
    {
        AFrameHandler* frame = fNativeWindow;
        fNativeWindow = nullptr;
        delete frame;
    }
    void detachFromParent() override
    {
        dropFrame();
        AWindow::detachFromParent();
    }
    void postChange(int32_t code) override
    {
        posted.push_back(code);
        AWindow::postChange(code);
    }

    std::vector<int32_t> posted;
};

// An item that can hold the target and notes the keys posted to it.
class TKeyItem : public ADisplayComponent {
public:
    explicit TKeyItem(AComponent* parent) : ADisplayComponent(parent, 7, AResizeRect(ARect(0, 0, 10, 10))) {}
    bool canBeTarget() override { return true; }
    int16_t postKeyEvent(AKeyEvent& event) override
    {
        keys.push_back(event.fKey);
        return 1;
    }
    std::vector<int16_t> keys;
};

} // namespace fwtest
