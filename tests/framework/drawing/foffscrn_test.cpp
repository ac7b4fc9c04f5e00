// The full-screen window: black over the whole screen around the offscreen root placed in
// it, which it keeps track of while the root is there.
#include <cstdint>
#include <vector>

#include "fw_app_support.h"

#include "framework/application/fappli.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/drawing/foffscrn.h"
#include "platform/gdi/gdi_bitmap.h"
#include "platform/testing/testing.h"

using fwtest::AppTest;

namespace {

// A component that paints itself in its colour, and counts its paints.
class TOffscreenColored : public ADisplayComponent
{
public:
    TOffscreenColored(AComponent* parent, const ARect& frame, COLORREF color)
        : ADisplayComponent(parent, 0, AResizeRect(frame)), fColor(color)
    {
    }
    bool draw(const ARect& area) override
    {
        ++fDraws;
        if (fPaints)
            gGraphicSystem->currentContext()->fillRect(area, fColor);
        return true;
    }
    void eraseBackground(const ARect& area) override
    {
        if (fPaints)
            ADisplayComponent::eraseBackground(area);
    }
    COLORREF fColor;
    int fDraws = 0;
    bool fPaints = true; // false: draws nothing, not even its background
};

// A root that paints itself red.
class TRedRoot : public AOffscreenRoot
{
public:
    using AOffscreenRoot::AOffscreenRoot;
    bool draw(const ARect& area) override
    {
        gGraphicSystem->currentContext()->fillRect(area, RGB(255, 0, 0));
        return true;
    }
};

// The pixels (0xRRGGBB, top row first) of the bitmap selected into a memory context.
std::vector<uint32_t> bitmapPixels(HDC memory, int width, int height)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    auto* bitmap = static_cast<HBITMAP>(GetCurrentObject(memory, OBJ_BITMAP));
    BITMAP bm{};
    if (!GetObjectA(bitmap, sizeof bm, &bm) || bm.bmWidth != width || bm.bmHeight != height)
        return {};
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
    if (GetDIBits(memory, bitmap, 0, height, pixels.data(), &info, DIB_RGB_COLORS) != height)
        return {};
    for (uint32_t& p : pixels)
        p &= 0xFFFFFF;
    return pixels;
}

class FullScreenTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        vqtest::setScreenSize(640, 480);
        ASSERT_TRUE(start());
    }
};

TEST_F(FullScreenTest, BlackAroundTheRootItKeeps)
{
    auto* window = initObject(new AFullScreenWindow(app));
    EXPECT_EQ(AFullScreenWindow::screenFrame(), ARect(0, 0, 640, 480));
    window->show();
    drain();
    HWND hwnd = window->findNativeHwnd();
    ASSERT_TRUE(hwnd);
    RECT r{};
    GetClientRect(hwnd, &r);
    EXPECT_EQ(r.right, 640);
    EXPECT_EQ(r.bottom, 480);
    EXPECT_EQ(window->getBackgroundColor(), RGB(0, 0, 0));
    EXPECT_EQ(vqtest::clientPixel(hwnd, 320, 240), RGB(0, 0, 0));
    EXPECT_EQ(window->getRoot(), nullptr);

    // Buffering off: a plain component that takes the window's black.
    auto* root = initObject(
        new TRedRoot(window, 0, AResizeRect(ARect(100, 100, 300, 200)), AOffscreenRoot::kBufferingOff));
    EXPECT_EQ(window->getRoot(), root);
    EXPECT_FALSE(root->hasFlag(ADisplayComponent::kOffscreenRoot));
    EXPECT_EQ(root->getBackgroundColor(), RGB(0, 0, 0));
    root->show();
    window->invalidate();
    drain();
    EXPECT_EQ(vqtest::clientPixel(hwnd, 150, 150), RGB(255, 0, 0));
    EXPECT_EQ(vqtest::clientPixel(hwnd, 99, 150), RGB(0, 0, 0));
    EXPECT_EQ(vqtest::clientPixel(hwnd, 300, 150), RGB(0, 0, 0));
    // Hidden: all of it black again.
    root->hide();
    window->invalidate();
    drain();
    EXPECT_EQ(vqtest::clientPixel(hwnd, 150, 150), RGB(0, 0, 0));
    AOffscreenRoot* gone = root;
    deleteObject(gone);
    EXPECT_EQ(window->getRoot(), nullptr);
    deleteObject(window);
}

// With buffering on the subtree is drawn into the root's bitmap, which is copied to the
// window; a change redraws only the buffer's out-of-date part.
TEST_F(FullScreenTest, ARootDrawsItsSubtreeThroughItsBuffer)
{
    auto* window = initObject(
        new AWindow(app, 0, AResizeRect(ARect(20, 20, 420, 320)), "Tampon", "", 0x11, 0, 0, 0, 0, 0));
    window->show();
    auto* root = initObject(new AOffscreenRoot(window, 0, AResizeRect(ARect(100, 100, 300, 200)), 0));
    auto* child = initObject(new TOffscreenColored(root, ARect(10, 10, 110, 60), RGB(0, 128, 0)));
    root->show();
    child->show();
    drain();
    window->invalidate();
    drain();
    HWND hwnd = window->findNativeHwnd();
    ASSERT_TRUE(root->isBuffering());
    ASSERT_NE(root->getOffscreenDC(), nullptr);
    EXPECT_TRUE(root->hasPainted());
    EXPECT_TRUE(root->staleRegion().isEmpty());
    EXPECT_EQ(root->getBackgroundColor(), RGB(255, 255, 255));
    const APoint at = child->getWindowOffset();
    EXPECT_EQ(vqtest::clientPixel(hwnd, at.h + 5, at.v + 5), RGB(0, 128, 0));
    // The bitmap is exactly the root's size, its pixel 0, 0 the root's corner.
    HDC memory = root->getOffscreenDC();
    BITMAP bm{};
    ASSERT_NE(GetObjectA(GetCurrentObject(memory, OBJ_BITMAP), sizeof bm, &bm), 0);
    EXPECT_EQ(bm.bmWidth, 200);
    EXPECT_EQ(bm.bmHeight, 100);
    const ARect inWindow = root->getBoundsInWindow();
    POINT org{};
    GetWindowOrgEx(memory, &org);
    EXPECT_EQ(org.x, inWindow.left);
    EXPECT_EQ(org.y, inWindow.top);
    const std::vector<uint32_t> pixels = bitmapPixels(memory, 200, 100);
    ASSERT_EQ(pixels.size(), 200u * 100u);
    EXPECT_EQ(pixels[15 * 200 + 15], 0x008000u);
    EXPECT_EQ(pixels[59 * 200 + 109], 0x008000u);
    EXPECT_EQ(pixels[5 * 200 + 5], 0xFFFFFFu);
    EXPECT_EQ(pixels[99 * 200 + 199], 0xFFFFFFu);
    // Repainting the window copies the buffer: the child is not drawn again.
    const int draws = child->fDraws;
    window->invalidate();
    drain();
    EXPECT_EQ(child->fDraws, draws);
    EXPECT_EQ(vqtest::clientPixel(hwnd, at.h + 5, at.v + 5), RGB(0, 128, 0));
    // Under a window palette the copy borrows it for the buffer and gives it back.
    LOGPALETTE logical{0x300, 1, {{0, 128, 0, 0}}};
    HPALETTE palette = CreatePalette(&logical);
    ASSERT_TRUE(palette);
    app->getPaletteTable().setEnabled(true);
    app->getPaletteTable().setPalette(window, palette);
    const HGDIOBJ memoryPalette = GetCurrentObject(memory, OBJ_PAL);
    window->invalidate();
    drain();
    EXPECT_EQ(vqtest::clientPixel(hwnd, at.h + 5, at.v + 5), RGB(0, 128, 0));
    EXPECT_EQ(GetCurrentObject(memory, OBJ_PAL), memoryPalette);
    app->getPaletteTable().removePalette(window, palette);
    app->getPaletteTable().setEnabled(false);
    DeleteObject(palette);
    // A change of the child: its part of the buffer is out of date and drawn again.
    child->fColor = RGB(0, 0, 200);
    child->invalidate();
    drain();
    EXPECT_GT(child->fDraws, draws);
    EXPECT_EQ(vqtest::clientPixel(hwnd, at.h + 5, at.v + 5), RGB(0, 0, 200));
    deleteObject(window);

    // Buffering off: no bitmap, the parent's background.
    auto* plain = initObject(
        new AWindow(app, 0, AResizeRect(ARect(20, 20, 420, 320)), "Direct", "", 0x11, 0, 0, 0, 0, 0));
    auto* flat = initObject(new AOffscreenRoot(plain, 0, AResizeRect(ARect(0, 0, 50, 50)), 0x8000));
    plain->show();
    flat->show();
    drain();
    EXPECT_FALSE(flat->isBuffering());
    EXPECT_EQ(flat->getOffscreenDC(), nullptr);
    EXPECT_EQ(flat->getBackgroundColor(), plain->getBackgroundColor());
    deleteObject(plain);
}

// With its own window the root paints in a child window over its frame, and its bitmap
// starts at that window's corner.
TEST_F(FullScreenTest, ARootWithItsOwnWindowPaintsInIt)
{
    auto* window = initObject(
        new AWindow(app, 0, AResizeRect(ARect(20, 20, 420, 320)), "Fenetre", "", 0x11, 0, 0, 0, 0, 0));
    window->show();
    auto* root = initObject(
        new AOffscreenRoot(window, 0, AResizeRect(ARect(100, 100, 300, 200)), AOffscreenRoot::kOwnWindow));
    auto* child = initObject(new TOffscreenColored(root, ARect(10, 10, 110, 60), RGB(0, 128, 0)));
    root->show();
    child->show();
    drain();
    HWND outer = window->findNativeHwnd();
    HWND own = root->findNativeHwnd();
    ASSERT_TRUE(own);
    ASSERT_NE(own, outer);
    EXPECT_EQ(GetParent(own), outer);
    EXPECT_NE(GetWindowLongA(own, GWL_STYLE) & WS_CHILD, 0);
    // Showing or hiding the root's own window locks no window's drawing.
    app->lockWindowUpdate(nullptr);
    root->hideNative();
    EXPECT_FALSE(IsWindowVisible(own));
    root->showNative();
    EXPECT_TRUE(IsWindowVisible(own));
    EXPECT_EQ(app->getLockedComponent(), nullptr);
    RECT client{};
    GetClientRect(own, &client);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 100);
    EXPECT_EQ(root->getBoundsInWindow(), ARect(0, 0, 200, 100));
    InvalidateRect(own, nullptr, TRUE);
    drain();
    ASSERT_TRUE(root->isBuffering());
    EXPECT_TRUE(root->hasPainted());
    POINT org{-1, -1};
    GetWindowOrgEx(root->getOffscreenDC(), &org);
    EXPECT_EQ(org.x, 0);
    EXPECT_EQ(org.y, 0);
    EXPECT_EQ(vqtest::clientPixel(own, 15, 15), RGB(0, 128, 0));
    EXPECT_EQ(vqtest::clientPixel(own, 5, 5), RGB(255, 255, 255));
    const std::vector<uint32_t> pixels = bitmapPixels(root->getOffscreenDC(), 200, 100);
    ASSERT_EQ(pixels.size(), 200u * 100u);
    EXPECT_EQ(pixels[15 * 200 + 15], 0x008000u);
    // Resized, the window and a new bitmap follow, all of it drawn again.
    root->setSize(APoint(150, 80), false);
    drain();
    GetClientRect(own, &client);
    EXPECT_EQ(client.right, 150);
    EXPECT_EQ(client.bottom, 80);
    InvalidateRect(own, nullptr, TRUE);
    drain();
    const std::vector<uint32_t> resized = bitmapPixels(root->getOffscreenDC(), 150, 80);
    ASSERT_EQ(resized.size(), 150u * 80u);
    EXPECT_EQ(resized[15 * 150 + 15], 0x008000u);
    EXPECT_EQ(resized[79 * 150 + 149], 0xFFFFFFu);
    EXPECT_EQ(vqtest::clientPixel(own, 100, 50), RGB(0, 128, 0));
    // Leaving, the root takes its window with it.
    deleteObject(root);
    EXPECT_FALSE(IsWindow(own));
    deleteObject(window);
}

// A window with a buffered root and a green child in it, painted once.
struct BufferedScene
{
    AWindow* window;
    AOffscreenRoot* root;
    TOffscreenColored* child;
    HWND hwnd;

    APoint inChild() const { return child->getWindowOffset() + APoint(5, 5); }
    APoint inRootBesideChild() const { return root->getWindowOffset() + APoint(150, 80); }
    COLORREF pixel(const APoint& p) const { return vqtest::clientPixel(hwnd, p.h, p.v); }
    // Black over the whole client area, drawn past the framework.
    void blacken() const
    {
        HDC dc = GetDC(hwnd);
        PatBlt(dc, 0, 0, 400, 300, BLACKNESS);
        ReleaseDC(hwnd, dc);
    }
};

class BufferedRootTest : public FullScreenTest
{
protected:
    BufferedScene build()
    {
        BufferedScene s{};
        s.window = initObject(
            new AWindow(app, 0, AResizeRect(ARect(20, 20, 420, 320)), "Tampon", "", 0x11, 0, 0, 0, 0, 0));
        s.window->show();
        s.root = initObject(new AOffscreenRoot(s.window, 0, AResizeRect(ARect(100, 100, 300, 200)), 0));
        s.child = initObject(new TOffscreenColored(s.root, ARect(10, 10, 110, 60), RGB(0, 128, 0)));
        s.root->show();
        s.child->show();
        drain();
        s.window->invalidate();
        drain();
        s.hwnd = s.window->findNativeHwnd();
        return s;
    }
};

// A component queued for the screen is left out of the copy and drawn on the window after
// it, once: the next copy takes its area from the buffer again.
TEST_F(BufferedRootTest, AQueuedComponentIsLeftOutOfTheCopyAndDrawnAfterItOnce)
{
    BufferedScene s = build();
    ASSERT_TRUE(s.root->hasPainted());
    ASSERT_EQ(s.pixel(s.inChild()), RGB(0, 128, 0));
    s.blacken();
    s.child->fPaints = false; // drawn on the screen, it leaves the black there
    const int draws = s.child->fDraws;
    s.root->queueRedraw(s.child);
    s.root->copyToScreen(ARegion(s.root->getLocalBounds()));
    EXPECT_EQ(s.pixel(s.inChild()), RGB(0, 0, 0)) << "the queued component's area is not copied";
    EXPECT_EQ(s.pixel(s.inRootBesideChild()), RGB(255, 255, 255)) << "the rest of the root is";
    EXPECT_EQ(s.child->fDraws, draws + 1);
    EXPECT_EQ(s.root->redrawList().count(), 0);

    s.root->copyToScreen(ARegion(s.root->getLocalBounds()));
    EXPECT_EQ(s.child->fDraws, draws + 1);
    EXPECT_EQ(s.pixel(s.inChild()), RGB(0, 128, 0)) << "the buffer's pixels, copied";
    deleteObject(s.window);
}

// A new buffer is copied only once it has been painted.
TEST_F(BufferedRootTest, NothingIsCopiedBeforeTheNewBufferIsPainted)
{
    BufferedScene s = build();
    s.root->setSize(APoint(180, 90), false);
    ASSERT_TRUE(s.root->isBuffering());
    ASSERT_FALSE(s.root->hasPainted());
    EXPECT_FALSE(s.root->staleRegion().isEmpty()); // all of the new buffer is out of date
    s.blacken();
    s.root->copyToScreen(ARegion(s.root->getLocalBounds()));
    EXPECT_EQ(s.pixel(s.inRootBesideChild()), RGB(0, 0, 0));
    drain();
    EXPECT_TRUE(s.root->hasPainted());
    EXPECT_TRUE(s.root->staleRegion().isEmpty());
    EXPECT_EQ(s.pixel(s.inRootBesideChild()), RGB(255, 255, 255));
    EXPECT_EQ(s.pixel(s.inChild()), RGB(0, 128, 0));
    deleteObject(s.window);
}

// The root's paint leaves what it painted no longer pending in the window, wherever it is
// asked from.
TEST_F(BufferedRootTest, APaintOfTheRootValidatesWhatItPainted)
{
    BufferedScene s = build();
    const ARect inWindow = s.root->getBoundsInWindow();
    RECT r{inWindow.left, inWindow.top, inWindow.right, inWindow.bottom};
    InvalidateRect(s.hwnd, &r, FALSE);
    ARegion area(s.root->getLocalBounds());
    {
        AWindowDisplayLock lock(s.root, &area);
        s.root->drawRegion(area);
    }
    RECT pending{};
    EXPECT_FALSE(GetUpdateRect(s.hwnd, &pending, FALSE))
        << pending.left << "," << pending.top << " " << pending.right << "," << pending.bottom;
    EXPECT_EQ(s.pixel(s.inChild()), RGB(0, 128, 0));
    deleteObject(s.window);
}

// A hidden component marks nothing, on the screen or in the buffer. A deferred redraw
// leaves its area pending on the screen and out of date in the buffer, and draws nothing.
TEST_F(BufferedRootTest, ADeferredRedrawMarksTheBufferAndTheScreenAndAHiddenComponentNeither)
{
    BufferedScene s = build();
    ASSERT_TRUE(s.child->hasFlag(ADisplayComponent::kOffscreenDrawn));
    RECT pending{};
    s.child->hide();
    drain();
    ASSERT_TRUE(s.root->staleRegion().isEmpty());
    ASSERT_FALSE(GetUpdateRect(s.hwnd, &pending, FALSE));
    s.child->invalidate();
    s.child->invalidateOffscreenRect(s.child->getLocalBounds());
    EXPECT_TRUE(s.root->staleRegion().isEmpty());
    EXPECT_FALSE(GetUpdateRect(s.hwnd, &pending, FALSE));

    s.child->show();
    drain();
    ASSERT_TRUE(s.root->staleRegion().isEmpty());
    const int draws = s.child->fDraws;
    s.child->redraw(true);
    EXPECT_EQ(s.child->fDraws, draws);
    EXPECT_EQ(s.root->staleRegion().getBounds(), ARect(10, 10, 110, 60)) << "in the root's coordinates";
    ASSERT_TRUE(GetUpdateRect(s.hwnd, &pending, FALSE));
    const ARect inWindow = s.child->getBoundsInWindow();
    EXPECT_EQ(ARect(pending.left, pending.top, pending.right, pending.bottom), inWindow);
    drain();
    EXPECT_GT(s.child->fDraws, draws);
    EXPECT_TRUE(s.root->staleRegion().isEmpty());
    deleteObject(s.window);
}

// Redraws before the new buffer's first paint queue a component kept out of the buffer
// each time; once it goes, none of its entries stays behind to be drawn.
TEST_F(BufferedRootTest, AComponentThatGoesLeavesNoEntryInTheQueue)
{
    BufferedScene s = build();
    auto* direct = initObject(new TOffscreenColored(s.child, ARect(5, 5, 25, 25), RGB(200, 0, 0)));
    direct->show();
    drain();
    direct->setOffscreenExcluded(true);
    ASSERT_TRUE(direct->hasFlag(ADisplayComponent::kOffscreenExcluded));
    s.root->setSize(APoint(180, 90), false);
    ASSERT_FALSE(s.root->hasPainted());
    s.child->redraw(false);
    s.child->redraw(false);
    ASSERT_EQ(s.root->redrawList().count(), 2);
    deleteObject(direct);
    EXPECT_EQ(s.root->redrawList().count(), 0);
    drain(); // the copy meets no component that is gone
    EXPECT_EQ(s.pixel(s.child->getWindowOffset() + APoint(40, 30)), RGB(0, 128, 0));
    deleteObject(s.window);
}

} // namespace
