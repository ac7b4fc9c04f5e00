// A window that records the change codes posted to it.
#pragma once

#include <vector>

#include "framework/drawing/fdisplay.h"
#include "framework/windows/fwindow.h"
#include "framework/windows/wxframes.h"

namespace fwtest {

// A document window's caption and system menu.
constexpr uint16_t kDocumentStyle = AWindow::kCaption | AWindow::kSystemMenu;

class TFramedWindow : public AWindow
{
public:
    TFramedWindow(AComponent* parent, uint16_t style, int32_t maxWidth = 0, int32_t maxHeight = 0,
                  const char* title = "Doc")
        : AWindow(parent, 0, AResizeRect(ARect(20, 20, 320, 220)), title, "", style, 0, 0, 0, maxWidth,
                  maxHeight)
    {
    }

    // The window's frame object, made when the window was attached.
    template <typename Frame> Frame* frame() const { return dynamic_cast<Frame*>(getFrameHandler()); }
    HWND frameHandle() const
    {
        AFrameHandler* f = getFrameHandler();
        return f ? f->getHandle() : nullptr;
    }
    void postChange(int32_t code) override
    {
        posted.push_back(code);
        AWindow::postChange(code);
    }

    std::vector<int32_t> posted;
};

// An item that can hold the target and notes the keys posted to it.
class TKeyItem : public ADisplayComponent
{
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
