// Native windows as the framework's components see them: the record that binds a
// component to its native window, and the input events built from native messages.
#pragma once

#include <cstdint>

#include "base/bgeom.h"
#include "platform/win32/win32.h"

class AComponent;

// One native message as the framework passes it around.
struct ANativeMessage {
    LPARAM lParam;
    WPARAM wParam;
    UINT message;
    HWND hwnd;
};

// The current state of the mouse buttons and modifier keys, in the bits of a mouse
// message's key flags: 1 left button, 4 Shift, 8 Control, 32 Alt.
int16_t getModifierKeys();

struct AKeyEvent {
    AKeyEvent(int16_t key = 0, int16_t character = 0, int16_t down = 1)
        : fKey(key), fChar(character), fModifiers(-1), fDown(down) {}

    int16_t fKey;
    int16_t fChar;
    int16_t fModifiers; // -1 until first read
    int16_t fDown;

    int16_t modifiers()
    {
        if (fModifiers == -1)
            fModifiers = getModifierKeys();
        return fModifiers;
    }
};

// A mouse point in the local coordinates of the component that receives it, with the
// key-state word of the message that produced it.
struct ALocatedPoint {
    ALocatedPoint() = default;
    ALocatedPoint(int32_t px, int32_t py, int16_t keys = 0) : x(px), y(py), value(keys) {}
    ALocatedPoint(const APoint& p, int16_t keys = 0) : x(p.h), y(p.v), value(keys) {}

    APoint point() const { return APoint(x, y); }
    void setPoint(const APoint& p)
    {
        x = p.h;
        y = p.v;
    }
    void offset(int32_t dx, int32_t dy)
    {
        x += dx;
        y += dy;
    }

    int32_t x = 0;
    int32_t y = 0;
    int16_t value = 0;
};

struct AWheelEvent {
    int32_t fKind;      // 0 one step up, 1 one step down, 2 a page up, 3 a page down
    int32_t fLines;     // 0 for page steps
    int32_t fOne;       // always 1
    ANativeMessage* fMessage;
};

class ANativeWindow;

// The record through which a component is bound to its native window. The window
// object binds the handle once the native window exists.
class ANativeHandler {
public:
    explicit ANativeHandler(AComponent* component);
    virtual ~ANativeHandler();

    ANativeHandler(const ANativeHandler&) = delete;
    ANativeHandler& operator=(const ANativeHandler&) = delete;

    virtual ANativeWindow* getNativeWindow();

    AComponent* getComponent() const { return fComponent; }
    HWND getHandle() const { return fHandle; }
    // Called by the native window object when its window is bound or unbound.
    void bindHandle(HWND hwnd) { fHandle = hwnd; }

    void show();
    void hide();

    // The current MDI client window, null while there is none.
    static HWND mdiClientHandle();
    static void setMdiClientHandle(HWND handle);

protected:
    AComponent* fComponent;
    HWND fHandle = nullptr;
};
