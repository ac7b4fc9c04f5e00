// Snapshots of the headless screen and of windows, read back by netpbm's pngtopnm.
#include "user_support.h"

#include "platform/gdi/gdi.h"
#include "support/tempdir.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace vqtest {
namespace {

// Pixels lie row by row from the top, three bytes each with no padding, which is the layout of a
// binary PPM body, so one fread can fill the whole vector.
struct Image
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    // Does no range check, so x must be below width and y below height. With a width of 320, at(2,
    // 1) starts at byte (320 + 2) * 3 = 966.
    COLORREF at(int x, int y) const
    {
        size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return RGB(rgb[i], rgb[i + 1], rgb[i + 2]);
    }
};

// Decodes a PNG with the outside tool into a binary PPM and reads that.
bool readWithPngtopnm(const std::string& png, Image* out)
{
    std::string cmd = "pngtopnm '" + png + "' 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return false;
    int maxval = 0;
    char magic[3] = {};
    // fscanf stops right behind the maximum value, so the fgetc takes the one white-space byte
    // before the pixels; left unread, it would shift every colour by a byte. A maximum of 255
    // means one byte per sample, as the resize below assumes.
    bool ok = std::fscanf(p, "%2s %d %d %d", magic, &out->width, &out->height, &maxval) == 4 &&
              std::string(magic) == "P6" && maxval == 255 && std::fgetc(p) != EOF;
    if (ok) {
        out->rgb.resize(static_cast<size_t>(out->width) * out->height * 3);
        ok = std::fread(out->rgb.data(), 1, out->rgb.size(), p) == out->rgb.size();
    }
    // pclose stands first so that the child process is reaped even when the parsing failed.
    return pclose(p) == 0 && ok;
}

class SnapshotTest : public UserTest
{
};

TEST_F(SnapshotTest, ScreenAndWindowSnapshotsShowWhatWasDrawn)
{
    const COLORREF red = RGB(220, 20, 30), blue = RGB(10, 40, 200);
    // Makes a window procedure hook that answers only WM_PAINT. Colour and area are captured by
    // value because the hook outlives this call; an empty area stands for the whole client area.
    auto painter = [](COLORREF colour, RECT area) {
        return [colour, area](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m != WM_PAINT)
                return std::nullopt;
            // BeginPaint validates the update region; without it Windows would go on producing
            // WM_PAINT and the queue would not become idle.
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(h, &ps);
            HBRUSH b = CreateSolidBrush(colour);
            RECT r = area;
            if (IsRectEmpty(&r))
                GetClientRect(h, &r);
            FillRect(dc, &r, b);
            DeleteObject(b);
            EndPaint(h, &ps);
            return 0;
        };
    };
    HWND frame = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN, nullptr, RECT{40, 30, 360, 270},
                      "Vastoria", painter(red, RECT{150, 100, 200, 150}));
    // Covers 20..120 by 20..80 of the frame's client area, clear of the red block at 150..200 by
    // 100..150, so each can be sampled alone.
    HWND child =
        make(WS_CHILD | WS_VISIBLE | WS_BORDER, frame, RECT{20, 20, 120, 80}, "c", painter(blue, RECT{}));
    runUntilIdle();

    TempDir dir;
    ASSERT_TRUE(saveScreenPng(dir.file("screen.png")));
    ASSERT_TRUE(saveWindowPng(frame, dir.file("frame.png")));
    Image screen, window;
    ASSERT_TRUE(readWithPngtopnm(dir.file("screen.png"), &screen));
    ASSERT_TRUE(readWithPngtopnm(dir.file("frame.png"), &window));
    EXPECT_EQ(screen.width, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(screen.height, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(window.width, 320);
    EXPECT_EQ(window.height, 240);

    POINT client = screenPoint(frame, 0, 0);
    POINT inChild = screenPoint(child, 50, 30);
    EXPECT_EQ(screen.at(5, 5), GetSysColor(COLOR_BACKGROUND)); // the desktop
    // The middle of the red block: 150 + 25 and 100 + 25.
    EXPECT_EQ(screen.at(client.x + 175, client.y + 125), red); // the frame's drawing
    EXPECT_EQ(screen.at(client.x + 250, client.y + 50),
              GetSysColor(COLOR_WINDOW));             // erased by the class brush
    EXPECT_EQ(screen.at(inChild.x, inChild.y), blue); // the child's own
    EXPECT_EQ(screen.at(client.x + 20, client.y + 20), GetSysColor(COLOR_WINDOWFRAME)); // its border
    int frameWidth = GetSystemMetrics(SM_CXFRAME);
    // The frame's top left corner is at 40, 30; going down by the border's thickness and three
    // more lands inside the caption.
    EXPECT_EQ(screen.at(40 + 100, 30 + frameWidth + 3),
              GetSysColor(COLOR_ACTIVECAPTION)); // the active caption
    // The window's own snapshot holds the same pixels at the window's coordinates.
    EXPECT_EQ(window.at(client.x - 40 + 175, client.y - 30 + 125), red);
    EXPECT_EQ(window.at(inChild.x - 40, inChild.y - 30), blue);
    EXPECT_EQ(clientPixel(child, 50, 30), blue);
    EXPECT_EQ(screenPixel(inChild.x, inChild.y), blue);

    // Another window in front hides what is behind it; once it goes, the frame shows again.
    HWND cover =
        make(WS_POPUP | WS_VISIBLE, nullptr, RECT{0, 0, 300, 300}, "cover", painter(RGB(0, 200, 0), RECT{}));
    // Painting happens in the message loop, so each change of windows needs a run until idle
    // before pixels are read.
    runUntilIdle();
    EXPECT_EQ(screenPixel(inChild.x, inChild.y), RGB(0, 200, 0));
    DestroyWindow(cover);
    runUntilIdle();
    EXPECT_EQ(screenPixel(inChild.x, inChild.y), blue);
    // The caption turns inactive when another window is activated.
    HWND other = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{500, 300, 700, 500}, "other");
    // The new window starts at 500, 300 and the first one ends at 360, 270, so the caption's
    // colour can change only through activation, not by being covered.
    runUntilIdle();
    EXPECT_EQ(GetActiveWindow(), other);
    EXPECT_EQ(screenPixel(40 + 100, 30 + frameWidth + 3), GetSysColor(COLOR_INACTIVECAPTION));
}

TEST_F(SnapshotTest, TheSettingSavesTheScreenAndEndsTheLoopOnceIdle)
{
    TempDir dir;
    std::string path = dir.file("idle.png");
    // Must be set before the loop runs, and is removed after it so that later tests in this
    // process don't end their loops early.
    setenv("VQ_SNAPSHOT_ON_IDLE", path.c_str(), 1);
    HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{50, 50, 250, 200}, "w");
    PostMessageA(w, WM_USER, 0, 0);
    int dispatched = 0;
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        DispatchMessageA(&msg);
        ++dispatched;
    }
    unsetenv("VQ_SNAPSHOT_ON_IDLE");
    // GetMessageA returned 0, so msg holds WM_QUIT and wParam is its exit code.
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_GE(dispatched, 2); // the posted message and the paint came first
    Image shot;
    ASSERT_TRUE(readWithPngtopnm(path, &shot));
    EXPECT_EQ(shot.width, GetSystemMetrics(SM_CXSCREEN));
    POINT inside = screenPoint(w, 10, 10);
    EXPECT_EQ(shot.at(inside.x, inside.y), GetSysColor(COLOR_WINDOW));
}

TEST_F(SnapshotTest, SnapshotOfAStaleWindowFails)
{
    HWND w = make(WS_POPUP | WS_VISIBLE);
    DestroyWindow(w);
    TempDir dir;
    EXPECT_FALSE(saveWindowPng(w, dir.file("x.png")));
    // RGB leaves the top byte zero, so this value can't be mistaken for a real colour.
    EXPECT_EQ(clientPixel(w, 0, 0), 0xFFFFFFFFu);
}

} // namespace
} // namespace vqtest
