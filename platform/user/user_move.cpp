// A child window with a caption follows the pointer while its caption is held, as the
// system's own move does: the pointer is kept inside the parent's client area, so that
// the caption can always be taken again. A window with a sizing frame is sized the same way
// from the edge or corner taken (a child's frame, or the size box of a child or a top-level
// window, whose parent is the desktop).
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

// The mouse while a window follows the pointer: each move and the release are handed to
// follow with the pointer held inside the parent; the release of the button ends it. Answers
// false when nothing follows, or when the window went or lost the mouse.
template <typename Follow> bool followPointer(bool& active, HWND hwnd, const InputEvent& e, Follow follow)
{
    if (!active)
        return false;
    WindowRef keep = windowRef(hwnd);
    Window* w = keep.get();
    if (!w || w->dead || !w->parent || state().capture != w) {
        active = false;
        return false;
    }
    if (e.kind == InputEvent::Wheel || e.kind == InputEvent::KeyDown || e.kind == InputEvent::KeyUp)
        return false;
    if (e.kind == InputEvent::MouseMove || e.kind == InputEvent::ButtonUp)
        follow(w, insideParent(w->parent->handle, e.pt));
    if (e.kind == InputEvent::ButtonUp && e.button == 0) {
        active = false;
        if (state().capture == w)
            ReleaseCapture();
    }
    return true;
}

struct SizeTrack
{
    bool active = false;
    HWND hwnd = nullptr;
    int edge = 0; // WMSZ_LEFT .. WMSZ_BOTTOMRIGHT
    POINT grab{}; // the pointer, in screen coordinates, when the edge was taken
    RECT start{}; // the window then, in its parent's client coordinates
};

SizeTrack& sizeTrack()
{
    static SizeTrack t;
    return t;
}

bool movesLeft(int edge)
{
    return edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
}

bool movesRight(int edge)
{
    return edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT;
}

bool movesTop(int edge)
{
    return edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
}

bool movesBottom(int edge)
{
    return edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT;
}

// One side of the window moved by the pointer's way, kept between the window's smallest
// and largest sizes; the opposite side stays where it was.
void sizeSide(LONG* low, LONG* high, bool lowMoves, bool highMoves, int delta, int least, int most)
{
    if (highMoves)
        *high = *low + std::clamp<int>(*high - *low + delta, least, most);
    else if (lowMoves)
        *low = *high - std::clamp<int>(*high - *low - delta, least, most);
}

} // namespace

void beginSizeTrack(Window* w, int edge, POINT screen)
{
    SizeTrack& t = sizeTrack();
    if (t.active || moveTrack().active || !w->parent || w->maximized() || w->minimized() ||
        !(w->style & WS_THICKFRAME) || edge < WMSZ_LEFT || edge > WMSZ_BOTTOMRIGHT)
        return;
    t = SizeTrack{true, w->handle, edge, screen, w->rect};
    SetCapture(w->handle);
}

bool sizeTrackInput(const InputEvent& e)
{
    SizeTrack& t = sizeTrack();
    return followPointer(t.active, t.hwnd, e, [&t](Window* w, POINT at) {
        MINMAXINFO mmi;
        getMinMax(w, &mmi);
        // Never smaller than the system's least tracking size: the caption and its buttons
        // stay whole, so the window can still be taken and closed.
        const int leastX = std::max<int>(mmi.ptMinTrackSize.x, GetSystemMetrics(SM_CXMINTRACK));
        const int leastY = std::max<int>(mmi.ptMinTrackSize.y, GetSystemMetrics(SM_CYMINTRACK));
        RECT r = t.start;
        sizeSide(&r.left, &r.right, movesLeft(t.edge), movesRight(t.edge), at.x - t.grab.x, leastX,
                 std::max<int>(leastX, mmi.ptMaxTrackSize.x));
        sizeSide(&r.top, &r.bottom, movesTop(t.edge), movesBottom(t.edge), at.y - t.grab.y, leastY,
                 std::max<int>(leastY, mmi.ptMaxTrackSize.y));
        if (r.left != w->rect.left || r.top != w->rect.top || r.right != w->rect.right ||
            r.bottom != w->rect.bottom)
            SetWindowPos(t.hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
    });
}

void beginMoveTrack(Window* w, POINT screen)
{
    MoveTrack& t = moveTrack();
    if (t.active || sizeTrack().active || !w->isChild() || !w->parent || w->maximized() || w->minimized())
        return;
    t = MoveTrack{true, w->handle, screen, POINT{w->rect.left, w->rect.top}};
    SetCapture(w->handle);
}

bool moveTrackInput(const InputEvent& e)
{
    MoveTrack& t = moveTrack();
    return followPointer(t.active, t.hwnd, e, [&t](Window* w, POINT at) {
        const int x = t.start.x + at.x - t.grab.x;
        const int y = t.start.y + at.y - t.grab.y;
        if (x != w->rect.left || y != w->rect.top)
            SetWindowPos(t.hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    });
}

} // namespace vq::user
