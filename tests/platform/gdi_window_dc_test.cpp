// Drawing on windows of the headless display: window contexts, painting limited to the
// update region, and a painted window saved as PNG and read back.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "gdi_support.h"
#include "platform/gdi/gdi.h"
#include "platform/testing/testing.h"
#include "platform/user/user.h"
#include "support/resource_script.h"
#include "support/tempdir.h"
#include "user_support.h"

namespace {

constexpr COLORREF kWindowWhite = RGB(255, 255, 255);

class GdiWindow : public vqtest::UserTest
{
};

void fill(HDC dc, RECT r, COLORREF c)
{
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

TEST_F(GdiWindow, WindowContextsDrawIntoTheClientAreaOrTheWholeWindow)
{
    HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    vqtest::runUntilIdle();
    HDC dc = GetDC(w);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetObjectType(dc), DWORD(OBJ_DC));
    fill(dc, RECT{0, 0, 10, 10}, RGB(255, 0, 0));
    EXPECT_EQ(vqtest::clientPixel(w, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(vqtest::clientPixel(w, 9, 9), RGB(255, 0, 0));
    EXPECT_NE(vqtest::clientPixel(w, 10, 10), RGB(255, 0, 0));
    // Nothing lands outside the client area.
    RECT client;
    GetClientRect(w, &client);
    fill(dc, RECT{-50, -50, client.right + 50, client.bottom + 50}, RGB(0, 0, 255));
    // A system colour number plus one stands for its brush.
    RECT sys{20, 20, 30, 30};
    EXPECT_TRUE(FillRect(dc, &sys, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1))));
    EXPECT_EQ(vqtest::clientPixel(w, 25, 25), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(ReleaseDC(w, dc), 1);

    // The whole-window context starts at the frame's corner.
    RECT wr;
    GetWindowRect(w, &wr);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    HDC whole = GetWindowDC(w);
    ASSERT_NE(whole, nullptr);
    fill(whole, RECT{origin.x - wr.left, origin.y - wr.top, origin.x - wr.left + 3, origin.y - wr.top + 3},
         RGB(0, 255, 0));
    ReleaseDC(w, whole);
    EXPECT_EQ(vqtest::clientPixel(w, 0, 0), RGB(0, 255, 0));
    EXPECT_EQ(vqtest::clientPixel(w, 3, 3), RGB(0, 0, 255));

    // A context outlives its window quietly; a stale window gives none.
    HDC late = GetDC(w);
    DestroyWindow(w);
    RECT r{0, 0, 5, 5};
    EXPECT_TRUE(FillRect(late, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    ReleaseDC(nullptr, late);
    EXPECT_EQ(GetDC(w), nullptr);
    EXPECT_EQ(ReleaseDC(w, late), 0);
}

TEST_F(GdiWindow, WindowContextsLeaveClippedChildrenAndSiblingsAbove)
{
    HWND parent = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN);
    HWND below = make(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, parent, RECT{10, 10, 110, 110});
    HWND above = make(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, parent, RECT{60, 60, 160, 160});
    vqtest::runUntilIdle();
    BringWindowToTop(above);
    HDC a = GetDC(above);
    fill(a, RECT{0, 0, 100, 100}, RGB(0, 255, 0));
    ReleaseDC(above, a);

    // The lower sibling paints all of itself but the corner the upper one covers.
    HDC b = GetDC(below);
    fill(b, RECT{0, 0, 100, 100}, RGB(255, 0, 0));
    // Its clip is its own area less that corner, in its own coordinates.
    RECT box{};
    EXPECT_EQ(GetClipBox(b, &box), COMPLEXREGION);
    EXPECT_EQ((std::array<LONG, 4>{box.left, box.top, box.right, box.bottom}),
              (std::array<LONG, 4>{0, 0, 100, 100}));
    HRGN open = CreateRectRgn(0, 0, 40, 40), corner = CreateRectRgn(40, 40, 100, 100);
    EXPECT_EQ(SelectClipRgn(b, open), SIMPLEREGION);
    EXPECT_EQ(SelectClipRgn(b, corner), COMPLEXREGION);
    // A clip wholly under the upper sibling leaves nothing to draw.
    HRGN hidden = CreateRectRgn(60, 60, 90, 90);
    EXPECT_EQ(SelectClipRgn(b, hidden), NULLREGION);
    DeleteObject(hidden);
    DeleteObject(open);
    DeleteObject(corner);
    ReleaseDC(below, b);
    EXPECT_EQ(vqtest::clientPixel(parent, 20, 20), RGB(255, 0, 0));
    EXPECT_EQ(vqtest::clientPixel(parent, 100, 100), RGB(0, 255, 0));

    // The parent's context keeps off both children.
    HDC p = GetDC(parent);
    RECT client;
    GetClientRect(parent, &client);
    fill(p, client, RGB(0, 0, 255));
    ReleaseDC(parent, p);
    EXPECT_EQ(vqtest::clientPixel(parent, 5, 5), RGB(0, 0, 255));
    EXPECT_EQ(vqtest::clientPixel(parent, 20, 20), RGB(255, 0, 0));
    EXPECT_EQ(vqtest::clientPixel(parent, 150, 150), RGB(0, 255, 0));
    EXPECT_EQ(vqtest::clientPixel(parent, 170, 170), RGB(0, 0, 255));
}

// A window given a region is only that region: it draws nothing outside it, its parent draws
// there, and the mouse there reaches the parent; without it the window is whole again.
TEST_F(GdiWindow, AWindowRegionLeavesTheRestToTheParentForDrawingAndTheMouse)
{
    HWND parent = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN);
    HWND child = make(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, parent, RECT{10, 10, 110, 110});
    vqtest::runUntilIdle();
    const auto onScreen = [parent](int x, int y) {
        POINT p{x, y};
        ClientToScreen(parent, &p);
        return p;
    };
    const auto drawBoth = [&](COLORREF own, COLORREF behind) {
        HDC p = GetDC(parent);
        RECT client;
        GetClientRect(parent, &client);
        fill(p, client, behind);
        ReleaseDC(parent, p);
        HDC c = GetDC(child);
        fill(c, RECT{0, 0, 100, 100}, own);
        ReleaseDC(child, c);
    };
    HRGN none = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(child, none), ERROR);

    // Its left half only, in its own coordinates; the region is the window's from then on.
    EXPECT_NE(SetWindowRgn(child, CreateRectRgn(0, 0, 50, 100), TRUE), 0);
    EXPECT_EQ(GetWindowRgn(child, none), SIMPLEREGION);
    RECT kept{};
    GetRgnBox(none, &kept);
    EXPECT_EQ((std::array<LONG, 4>{kept.left, kept.top, kept.right, kept.bottom}),
              (std::array<LONG, 4>{0, 0, 50, 100}));
    drawBoth(RGB(255, 0, 0), RGB(0, 0, 255));
    const struct
    {
        int x, y;
        COLORREF drawn;
        bool child;
    } cut[] = {{20, 20, RGB(255, 0, 0), true},
               {59, 100, RGB(255, 0, 0), true},
               {60, 20, RGB(0, 0, 255), false},
               {100, 100, RGB(0, 0, 255), false}};
    for (const auto& c : cut) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(vqtest::clientPixel(parent, c.x, c.y), c.drawn);
        EXPECT_EQ(WindowFromPoint(onScreen(c.x, c.y)), c.child ? child : parent);
        EXPECT_EQ(ChildWindowFromPoint(parent, POINT{c.x, c.y}), c.child ? child : parent);
    }

    // Given back its whole rectangle.
    EXPECT_NE(SetWindowRgn(child, nullptr, TRUE), 0);
    EXPECT_EQ(GetWindowRgn(child, none), ERROR);
    drawBoth(RGB(0, 255, 0), RGB(0, 0, 255));
    for (const auto& c : cut) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " whole");
        EXPECT_EQ(vqtest::clientPixel(parent, c.x, c.y), RGB(0, 255, 0));
        EXPECT_EQ(WindowFromPoint(onScreen(c.x, c.y)), child);
    }
    // A stale window or region fails.
    EXPECT_EQ(SetWindowRgn(nullptr, nullptr, TRUE), 0);
    EXPECT_EQ(GetWindowRgn(child, nullptr), ERROR);
    DeleteObject(none);
}

// What a context draws over is the window as it stands when it draws, as on Windows: a
// sibling raised above it after the context was taken keeps its pixels, and the part a
// sibling left uncovered since is drawn.
TEST_F(GdiWindow, AWindowContextLeavesWhatCoversItWhenItDraws)
{
    HWND parent = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN);
    HWND below = make(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, parent, RECT{10, 10, 110, 110});
    HWND above = make(WS_CHILD | WS_CLIPSIBLINGS, parent, RECT{60, 60, 160, 160});
    vqtest::runUntilIdle();
    HDC b = GetDC(below);
    ShowWindow(above, SW_SHOW);
    BringWindowToTop(above);
    vqtest::runUntilIdle();
    HDC a = GetDC(above);
    fill(a, RECT{0, 0, 100, 100}, RGB(0, 255, 0));
    ReleaseDC(above, a);
    fill(b, RECT{0, 0, 100, 100}, RGB(255, 0, 0));
    ReleaseDC(below, b);
    EXPECT_EQ(vqtest::clientPixel(parent, 20, 20), RGB(255, 0, 0));
    EXPECT_EQ(vqtest::clientPixel(parent, 100, 100), RGB(0, 255, 0));

    // Taken while covered, drawn once the cover has gone.
    b = GetDC(below);
    ShowWindow(above, SW_HIDE);
    vqtest::runUntilIdle();
    fill(b, RECT{0, 0, 100, 100}, RGB(0, 0, 255));
    ReleaseDC(below, b);
    EXPECT_EQ(vqtest::clientPixel(parent, 20, 20), RGB(0, 0, 255));
    EXPECT_EQ(vqtest::clientPixel(parent, 100, 100), RGB(0, 0, 255));
}

TEST_F(GdiWindow, PaintingIsLimitedToTheUpdateRegion)
{
    bool paintAll = false;
    HRGN clipSeen = CreateRectRgn(0, 0, 0, 0);
    int clipAnswer = -2;
    HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{50, 50, 350, 250}, "p",
                  [&](HWND h, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
                      if (msg != WM_PAINT || !paintAll)
                          return std::nullopt;
                      PAINTSTRUCT ps;
                      HDC dc = BeginPaint(h, &ps);
                      clipAnswer = GetClipRgn(dc, clipSeen); // the update region is no clip region
                      fill(dc, RECT{0, 0, 1000, 1000}, RGB(10, 20, 30));
                      EndPaint(h, &ps);
                      return 0;
                  });
    vqtest::runUntilIdle();
    COLORREF before = vqtest::clientPixel(w, 1, 1);
    paintAll = true;
    RECT part{20, 30, 60, 50};
    InvalidateRect(w, &part, FALSE);
    UpdateWindow(w);
    EXPECT_EQ(clipAnswer, 0);
    EXPECT_EQ(vqtest::clientPixel(w, 20, 30), RGB(10, 20, 30));
    EXPECT_EQ(vqtest::clientPixel(w, 59, 49), RGB(10, 20, 30));
    EXPECT_EQ(vqtest::clientPixel(w, 60, 49), before);
    EXPECT_EQ(vqtest::clientPixel(w, 1, 1), before);
    DeleteObject(clipSeen);
}

// The picture of the masked drawing: white where it is transparent, a red square with a
// black cross inside.
struct Picture
{
    static constexpr int kW = 40, kH = 30;
    static bool opaque(int x, int y) { return x >= 8 && x < 32 && y >= 5 && y < 25; }
    static bool black(int x, int y) { return opaque(x, y) && (x == 20 || y == 15); }
};

const char* const kFaces[] = {"Arial", "Times New Roman", "Courier New"};

std::string demonstrationLine(int face)
{
    return std::string(kFaces[face]) + " : Vastoria \xE9t\xE9";
}

HFONT faceFont(int face)
{
    LOGFONTA lf{};
    lf.lfHeight = -20;
    std::strcpy(lf.lfFaceName, kFaces[face]);
    return CreateFontIndirectA(&lf);
}

// Draws the demonstration into a window context: text in the three faces, the masked
// picture over stripes, and a clip region filled through.
void paintDemonstration(HDC dc, HDC pictureDC, HDC maskDC, HRGN clip)
{
    fill(dc, RECT{0, 0, 400, 300}, kWindowWhite);
    for (int i = 0; i < 3; ++i) {
        HFONT f = faceFont(i);
        HGDIOBJ old = SelectObject(dc, f);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
        std::string line = demonstrationLine(i);
        TextOutA(dc, 10, 10 + 30 * i, line.data(), int(line.size()));
        SelectObject(dc, old);
        DeleteObject(f);
    }
    // Stripes under the picture, then the mask with SRCAND and the picture with SRCPAINT.
    for (int x = 0; x < 60; x += 6)
        fill(dc, RECT{200 + x, 120, 203 + x, 170}, RGB(0, 120, 255));
    SetBkColor(dc, kWindowWhite);
    SetTextColor(dc, RGB(0, 0, 0));
    BitBlt(dc, 210, 130, Picture::kW, Picture::kH, maskDC, 0, 0, SRCAND);
    BitBlt(dc, 210, 130, Picture::kW, Picture::kH, pictureDC, 0, 0, SRCPAINT);
    // The clip region: two overlapping rectangles less a hole, filled through a larger rectangle.
    SaveDC(dc);
    SelectClipRgn(dc, clip);
    fill(dc, RECT{0, 100, 190, 300}, RGB(0, 160, 0));
    RestoreDC(dc, -1);
}

TEST_F(GdiWindow, APaintedWindowSavedAsPng)
{
    // The picture and its mask, made as the picture layer makes them.
    HDC pictureDC = CreateCompatibleDC(nullptr);
    HDC screen = GetDC(nullptr);
    HBITMAP picture = CreateCompatibleBitmap(screen, Picture::kW, Picture::kH);
    ReleaseDC(nullptr, screen);
    HGDIOBJ oldPicture = SelectObject(pictureDC, picture);
    fill(pictureDC, RECT{0, 0, Picture::kW, Picture::kH}, kWindowWhite);
    fill(pictureDC, RECT{8, 5, 32, 25}, RGB(220, 0, 0));
    fill(pictureDC, RECT{20, 5, 21, 25}, RGB(0, 0, 0));
    fill(pictureDC, RECT{8, 15, 32, 16}, RGB(0, 0, 0));
    HDC maskDC = CreateCompatibleDC(pictureDC);
    HBITMAP mask = CreateBitmap(Picture::kW, Picture::kH, 1, 1, nullptr);
    HGDIOBJ oldMask = SelectObject(maskDC, mask);
    SetBkColor(pictureDC, kWindowWhite);
    BitBlt(maskDC, 0, 0, Picture::kW, Picture::kH, pictureDC, 0, 0, SRCCOPY);
    SetBkColor(pictureDC, RGB(0, 0, 0));
    SetTextColor(pictureDC, kWindowWhite);
    BitBlt(pictureDC, 0, 0, Picture::kW, Picture::kH, maskDC, 0, 0, SRCAND);

    HRGN clip = CreateRectRgn(10, 110, 90, 200);
    HRGN more = CreateRectRgn(60, 150, 180, 260);
    HRGN hole = CreateRectRgn(30, 130, 50, 150);
    CombineRgn(clip, clip, more, RGN_OR);
    CombineRgn(clip, clip, hole, RGN_DIFF);

    HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{40, 40, 460, 380}, "GDI",
                  [&](HWND h, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
                      if (msg != WM_PAINT)
                          return std::nullopt;
                      PAINTSTRUCT ps;
                      HDC dc = BeginPaint(h, &ps);
                      paintDemonstration(dc, pictureDC, maskDC, clip);
                      EndPaint(h, &ps);
                      return 0;
                  });
    vqtest::runUntilIdle();

    vqtest::TempDir dir;
    std::string png = dir.file("window.png");
    ASSERT_TRUE(vqtest::saveWindowPng(w, png));
    int width = 0, height = 0;
    std::vector<COLORREF> px;
    ASSERT_TRUE(vqtest::readPng(png, width, height, px));
    RECT wr;
    GetWindowRect(w, &wr);
    ASSERT_EQ(width, wr.right - wr.left);
    ASSERT_EQ(height, wr.bottom - wr.top);
    POINT co{0, 0};
    ClientToScreen(w, &co);
    auto at = [&](int x, int y) {
        return px[size_t(y + co.y - wr.top) * width + size_t(x + co.x - wr.left)];
    };

    // netpbm reads the same file and finds the same pixels.
    std::string err;
    ASSERT_EQ(vqtest::runProgram(
                  {"/bin/sh", "-c", "pngtopnm '" + png + "' > '" + dir.file("window.ppm") + "'"}, &err),
              0)
        << err;
    std::string ppm = vqtest::TempDir::read(dir.file("window.ppm"));
    std::string head = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    ASSERT_EQ(ppm.compare(0, head.size(), head), 0);
    ASSERT_EQ(ppm.size(), head.size() + size_t(width) * height * 3);
    for (size_t i = 0; i < px.size(); i += 97) {
        const auto* p = reinterpret_cast<const unsigned char*>(ppm.data() + head.size() + 3 * i);
        ASSERT_EQ(px[i], RGB(p[0], p[1], p[2])) << i;
    }

    // Text: each face's line has ink, within the width it measures.
    HDC measure = CreateCompatibleDC(nullptr);
    int widths[3];
    for (int i = 0; i < 3; ++i) {
        HFONT f = faceFont(i);
        HGDIOBJ old = SelectObject(measure, f);
        std::string line = demonstrationLine(i);
        SIZE sz;
        GetTextExtentPoint32A(measure, line.data(), int(line.size()), &sz);
        widths[i] = sz.cx;
        SelectObject(measure, old);
        DeleteObject(f);
        int dark = 0, left = 1000, right = -1;
        for (int y = 10 + 30 * i; y < 10 + 30 * i + 25; ++y)
            for (int x = 0; x < 400; ++x)
                if (GetRValue(at(x, y)) < 100) {
                    ++dark;
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        EXPECT_GT(dark, 100) << kFaces[i];
        EXPECT_GE(left, 10 - 1) << kFaces[i];
        EXPECT_LE(right, 10 + widths[i]) << kFaces[i];
        EXPECT_GT(right - left, widths[i] * 8 / 10) << kFaces[i];
    }
    DeleteDC(measure);
    // Courier New advances 0.6 em a character: 12 pixels at 20.
    EXPECT_EQ(widths[2], 12 * int(std::strlen("Courier New : Vastoria \xE9t\xE9")));
    EXPECT_NE(widths[0], widths[1]);

    // The masked picture: stripes show through where it is white.
    for (int y = 0; y < Picture::kH; ++y)
        for (int x = 0; x < Picture::kW; ++x) {
            int dx = 210 + x, dy = 130 + y;
            int sx = dx - 200;
            bool stripe = sx >= 0 && sx < 60 && sx % 6 < 3;
            COLORREF want = Picture::black(x, y)    ? RGB(0, 0, 0)
                            : Picture::opaque(x, y) ? RGB(220, 0, 0)
                            : stripe                ? RGB(0, 120, 255)
                                                    : kWindowWhite;
            ASSERT_EQ(at(dx, dy), want) << x << "," << y;
        }
    // The clip region: green exactly where it is.
    for (int y = 100; y < 300; ++y)
        for (int x = 0; x < 190; ++x)
            ASSERT_EQ(at(x, y) == RGB(0, 160, 0), PtInRegion(clip, x, y) != FALSE) << x << "," << y;

    SelectObject(pictureDC, oldPicture);
    SelectObject(maskDC, oldMask);
    DeleteDC(pictureDC);
    DeleteDC(maskDC);
    DeleteObject(picture);
    DeleteObject(mask);
    for (HRGN r : {clip, more, hole})
        DeleteObject(r);
}

} // namespace

namespace {

TEST_F(GdiWindow, TheScreenContext)
{
    int oldWidth = GetSystemMetrics(SM_CXSCREEN), oldHeight = GetSystemMetrics(SM_CYSCREEN);
    vqtest::setScreenSize(1280, 800);
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetObjectType(screen), DWORD(OBJ_DC));
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1280);
    EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 800);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 24);
    RECT box;
    EXPECT_EQ(GetClipBox(screen, &box), SIMPLEREGION);
    EXPECT_EQ(box.right, 1280);
    // Bitmaps compatible with the screen are colour ones.
    HBITMAP bm = CreateCompatibleBitmap(screen, 2, 2);
    BITMAP info{};
    GetObjectA(bm, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel, 24);
    DeleteObject(bm);
    // Drawing on it is accepted; the screen shows windows only.
    RECT r{0, 0, 10, 10};
    EXPECT_TRUE(FillRect(screen, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 0);
    vqtest::setScreenSize(oldWidth, oldHeight);
}

} // namespace
