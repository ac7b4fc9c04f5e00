// The full-screen window: black over the whole screen around the offscreen root placed in
// it, which it keeps track of while the root is there.
#include "fw_app_support.h"

#include "framework/fappli.h"
#include "framework/fgrdisp.h"
#include "framework/foffscrn.h"
#include "platform/testing/testing.h"

using fwtest::AppTest;

namespace {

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

} // namespace
