// A headless top-level window whose client area shows a display component, with the
// part of the window layer that the framework core relies on: the window procedure
// paints the window's update region through the painting walk inside a window display
// lock, and turns mouse messages into the component's dispatch entries.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/drawing/fdisplay.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/windows/wxwins.h"

namespace fwtest {

// The component of the window: it owns the native window record.
class TWindowView : public ADisplayComponent
{
    VQ_DECLARE_CLASS(TWindowView)
public:
    TWindowView() : fRecord(this) {}
    explicit TWindowView(AComponent* parent)
        : ADisplayComponent(parent, 1, AResizeRect(ARect(0, 0, 0, 0))), fRecord(this)
    {
    }
    ANativeHandler* nativeWindowRecord() override { return &fRecord; }

    ANativeHandler fRecord;
};

class TestWindow
{
public:
    // A window with a client area of that size at (100, 100) of the screen, bound to a
    // new view under the parent; the view is shown, which shows the window.
    TestWindow(AComponent* parent, int32_t width, int32_t height);
    ~TestWindow();

    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    // Has the window paint what is pending now.
    void update();
    // The client area's pixels as 0x00RRGGBB.
    std::vector<uint32_t> pixels() const;
    uint32_t pixel(int32_t x, int32_t y) const;
    // The pending update region's bounding box in client coordinates (empty when none).
    RECT pendingBox() const;
    bool isPending(int32_t x, int32_t y) const;
    void validateAll();

    HWND hwnd = nullptr;
    TWindowView* view = nullptr;
    int32_t width, height;
};

// A COLORREF (0x00BBGGRR) as a pixel value (0x00RRGGBB).
inline uint32_t rgbPixel(COLORREF c)
{
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

} // namespace fwtest
