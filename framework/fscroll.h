// The scroller as views use it: the component that hosts one view, asks it its scroll
// state, drives its scrolls by scroll-bar parts and keeps the scroll bars in step.
#pragma once

#include <cstdint>

#include "framework/fdisplay.h"

class AView;

// A scroll request of one axis: a scroll-bar part (0 to 8) and its value; 1000 leaves the
// axis alone.
struct AScrollSpec
{
    int16_t kind = 1000;
    int32_t value = 0;
};

// What the view is told before and after a scroll.
struct AScrollState
{
    AScrollSpec horizontal;
    AScrollSpec vertical;
};

class AScroller : public ADisplayComponent
{
public:
    enum : int16_t { kLineBack = 0, kLineOn = 1, kPageBack = 2, kPageOn = 3, kTo = 4, kStart = 6, kEnd = 7 };
    enum : int16_t { kNoChange = 1000 };

    AScroller(AComponent* parent, int16_t id, const AResizeRect& frame);

    void setView(AView* view);
    AView* getView() const { return fView; }
    // Reads the view's scroll state, brings its position within range and sets the bars.
    void refresh();
    void scroll(const AScrollSpec& horizontal, const AScrollSpec& vertical);
    // One line in the directions of an outcode (1 left, 2 right, 4 up, 8 down, or-ed).
    void scrollInDirection(int32_t outcode);

    // The state last given to the bars, per axis (0 horizontal, 1 vertical).
    struct Bar
    {
        int32_t max = 0;
        int32_t page = 0;
        int32_t pos = 0;
    };
    const Bar& bar(int axis) const { return fBars[axis]; }

    // Where the bar states go: the window's own scroll bars once the window layer has
    // them (SetScrollInfo); nothing by default.
    static void (*sSetBar)(AScroller* scroller, int axis, const Bar& bar);

private:
    void updateBars();

    AView* fView = nullptr;
    Bar fBars[2];
};
