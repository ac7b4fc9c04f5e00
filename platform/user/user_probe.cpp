// The window layer's side of the display's test interface, and the screen snapshot that a
// run without a screen takes once it is idle.
#include "platform/user/user_probe.h"

#include "platform/user/user_internal.h"

#include <cairo.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace vq::user {

// An overdue timer counts too, so the result may lie in the past. With timers due at 500 and 900,
// a limit of 700 gives 500 and a limit of 400 gives 400.
uint64_t nextTimerDue(uint64_t limit)
{
    for (const Timer& t : state().timers)
        limit = std::min(limit, t.due);
    return limit;
}

// Posted messages, timers and a pending quit are left as they are.
void resetInputState()
{
    State& s = state();
    s.input.clear();
    std::fill(std::begin(s.keys), std::end(s.keys), BYTE{0});
    std::fill(std::begin(s.asyncKeys), std::end(s.asyncKeys), BYTE{0});
    s.altTapped = false;
    s.joinRefused = false;
    s.lastClickWindow = nullptr;
    s.lastClickMessage = 0;
    s.lastClickTime = 0;
    s.lastWasDouble = false;
}

void deactivateApplication()
{
    giveUpActivation();
}

void activateApplication()
{
    State& s = state();
    // The remembered window may have been destroyed while the user was away; then nothing is
    // activated.
    if (s.lastActive && !s.lastActive->dead)
        activate(s.lastActive, WA_ACTIVE);
}

void setDesktopSize(int width, int height)
{
    // The desktop has no frame, so both rectangles are the same. They are set directly, and no
    // size message goes out.
    if (Window* d = state().desktop.get())
        d->rect = d->client = RECT{0, 0, width, height};
}

bool windowImage(HWND hwnd, cairo_surface_t** out, POINT* clientOffset)
{
    Window* w = window(hwnd);
    if (!w || !windowImage(w, out))
        return false;
    if (clientOffset) {
        // Both origins are in one coordinate space, so their difference is the frame's share: a
        // window at (100, 50) with its client area at (104, 72) gives (4, 22).
        POINT co = clientOrigin(w), wo = windowOrigin(w);
        *clientOffset = POINT{co.x - wo.x, co.y - wo.y};
    }
    return true;
}

bool clientImagePixel(HWND hwnd, int x, int y, uint32_t* argb)
{
    Window* w = window(hwnd);
    if (!w)
        return false;
    POINT co = clientOrigin(w), wo = windowOrigin(w);
    // Shifts the point by the same offset that windowImage reports, so small negative coordinates
    // reach the frame.
    return windowImagePixel(w, x + co.x - wo.x, y + co.y - wo.y, argb);
}

bool saveScreenImage(const std::string& linuxPath)
{
    cairo_surface_t* s = composeScreen();
    bool ok = cairo_surface_write_to_png(s, linuxPath.c_str()) == CAIRO_STATUS_SUCCESS;
    // The surface belongs to this function and is released whether or not the file could be
    // written.
    cairo_surface_destroy(s);
    return ok;
}

CaretProbe caretProbe()
{
    const Caret& c = state().caret;
    // Hides are counted, so the caret shows only with a window and a count back at zero.
    return CaretProbe{c.hwnd, c.pos, c.width, c.height, c.hwnd && c.hideCount == 0};
}

namespace {

ForeignAreasHook gForeignAreas = nullptr;

// "<image>.areas" replaced whole: a comparison never reads a list of another run.
bool saveForeignAreas(const std::string& imagePath)
{
    const std::string path = imagePath + ".areas";
    std::string text;
    // Without a hook the list is written empty, which still replaces an older one.
    if (gForeignAreas)
        for (const RECT& r : gForeignAreas())
            text += std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) +
                    " " + std::to_string(r.bottom) + "\n";
    // Written under another name and then renamed, so a reader finds the old list or the whole new
    // one, never half of one.
    const std::string temporary = path + ".new";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f)
        return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // Closing flushes buffered text and can fail even after a full fwrite. It comes first in the
    // test so that the file is closed on every path.
    if (std::fclose(f) != 0 || !written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace

void setForeignAreasHook(ForeignAreasHook hook)
{
    gForeignAreas = hook;
}

void snapshotOnIdleIfAsked()
{
    static bool done = false;
    const char* path = std::getenv("VQ_SNAPSHOT_ON_IDLE");
    if (done || !path || !*path)
        return;
    // Set before the work, so a failed save is not tried again at the next idle moment.
    done = true;
    // What the start cost up to here, before the snapshot adds its own: the cold-start
    // benchmark reads it.
    struct rusage usage = {};
    // Seconds and microseconds both become milliseconds: 1 s and 250000 us give 1250.0. Linux
    // reports ru_maxrss in kilobytes, hence the division by 1024.
    if (getrusage(RUSAGE_SELF, &usage) == 0)
        std::fprintf(stderr, "vastoria: idle after %.1f ms of CPU, peak %.1f MB\n",
                     (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3,
                     usage.ru_maxrss / 1024.0);
    if (saveScreenImage(path) && saveForeignAreas(path))
        std::fprintf(stderr, "vastoria: screen saved to %s; closing\n", path);
    else
        std::fprintf(stderr, "vastoria: cannot save the screen to %s; closing\n", path);
    // Posted after a failure too, so a run nobody watches still ends.
    PostQuitMessage(0);
}

} // namespace vq::user
