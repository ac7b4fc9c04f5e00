// A child window with a caption follows the pointer while its caption is held, as the
// system's own move does: the pointer is kept inside the parent's client area, so that
// the caption can always be taken again.
#include "platform/user/user_internal.h"

#include <algorithm>

namespace vq::user {

namespace {

struct MoveTrack
{
    bool active = false;
    HWND hwnd = nullptr;
    POINT grab{};  // the pointer, in screen coordinates, when the caption was taken
    POINT start{}; // the window's top left then, in its parent's client coordinates
};

MoveTrack& moveTrack()
{
    static MoveTrack t;
    return t;
}

// The pointer held inside the parent's client area.
POINT insideParent(HWND parent, POINT screen)
{
    RECT area{};
    GetClientRect(parent, &area);
    MapWindowPoints(parent, nullptr, reinterpret_cast<POINT*>(&area), 2);
    if (area.right <= area.left || area.bottom <= area.top)
        return screen;
    return POINT{std::clamp(screen.x, area.left, area.right - 1),
                 std::clamp(screen.y, area.top, area.bottom - 1)};
}

} // namespace

void beginMoveTrack(Window* w, POINT screen)
{
    MoveTrack& t = moveTrack();
    if (t.active || !w->isChild() || !w->parent || w->maximized() || w->minimized())
        return;
    t = MoveTrack{true, w->handle, screen, POINT{w->rect.left, w->rect.top}};
    SetCapture(w->handle);
}

bool moveTrackInput(const InputEvent& e)
{
    MoveTrack& t = moveTrack();
    if (!t.active)
        return false;
    WindowRef keep = windowRef(t.hwnd);
    Window* w = keep.get();
    if (!w || w->dead || !w->parent || state().capture != w) {
        t.active = false;
        return false;
    }
    if (e.kind == InputEvent::Wheel || e.kind == InputEvent::KeyDown || e.kind == InputEvent::KeyUp)
        return false;
    if (e.kind == InputEvent::MouseMove || e.kind == InputEvent::ButtonUp) {
        const POINT at = insideParent(w->parent->handle, e.pt);
        const int x = t.start.x + at.x - t.grab.x;
        const int y = t.start.y + at.y - t.grab.y;
        if (x != w->rect.left || y != w->rect.top)
            SetWindowPos(t.hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (e.kind == InputEvent::ButtonUp && e.button == 0) {
        t.active = false;
        if (state().capture == w)
            ReleaseCapture();
    }
    return true;
}

} // namespace vq::user
