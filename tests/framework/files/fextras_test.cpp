// Pop-up windows and the splash picture: one pop-up at a time, closing by a click, by
// losing the target or by the window system, the mouse capture while targeted, and the
// splash window sized to its picture, centred and showing it.
#include "fw_app_support.h"
#include "popup_support.h"

#include <fstream>
#include <string>

#include "base/files/bstream.h"
#include "framework/application/fappli.h"
#include "framework/commands/fcmdutil.h"
#include "framework/drawing/fbmview.h"
#include "framework/files/fextras.h"
#include "framework/windows/fwindow.h"
#include "framework/windows/wxframes.h"
#include "platform/kernel/kernel_file.h"
#include "platform/kernel/paths.h"
#include "platform/testing/testing.h"

using fwtest::AppTest;

namespace {

HWND hwndOf(AWindow* window)
{
    return window->getFrameHandler() ? window->getFrameHandler()->getHandle() : nullptr;
}

// Names the splash picture in the application's ini file of the Windows folder.
void setSplashSetting(const char* appName, const std::string& value)
{
    char folder[MAX_PATH] = {};
    GetWindowsDirectoryA(folder, MAX_PATH);
    std::string ini;
    ASSERT_TRUE(VqLinuxPathOf((std::string(folder) + "\\" + appName + ".ini").c_str(), &ini));
    std::ofstream(ini, std::ios::binary) << "[settings]\r\nSplashScreen=" << value << "\r\n";
}

// A top-level window that takes the activation from the pop-up.
AWindow* makeOtherWindow()
{
    return initObject(
        new AWindow(gApp, 0, AResizeRect(ARect(20, 20, 220, 120)), "Autre", "", 0x11, 0, 0, 0, 0, 0));
}

// A pop-up still alive: the current one and its native window.
bool alive(APopupWin* popup, HWND hwnd)
{
    return APopupWin::current() == popup && IsWindow(hwnd);
}

class PopupTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(start("VqSplash", 640, 480, 0));
    }
    // A 41 x 27 picture: red, with a blue upper-right and a green lower-left part.
    std::string quadrants()
    {
        return fwtest::makeBmp(
            dir, "quadrants.bmp", 41, 27, "#ff0000",
            "-fill '#0000ff' -draw 'rectangle 21,0 40,12' -fill '#00ff00' -draw 'rectangle 0,13 20,26'");
    }
    void drain() { fwtest::settle(app); }
    AGoAwayBitmap* showPicture(bool closeWhenDeactivated, bool captureMouse)
    {
        std::string file = quadrants();
        EXPECT_FALSE(file.empty());
        auto* popup = initObject(new AGoAwayBitmap(closeWhenDeactivated, captureMouse));
        popup->showFile(APath(file.c_str()), 0);
        drain();
        return popup;
    }
};

TEST_F(PopupTest, TheSplashWindowHasThePicturesSizeIsCentredAndShowsIt)
{
    const std::string file = quadrants();
    ASSERT_FALSE(file.empty());
    setSplashSetting("VqSplash", file);
    ASSERT_EQ(app->showSplash(), 1);
    auto* splash = objectCast<AGoAwayBitmap>(APopupWin::current());
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->closesWhenDeactivated());
    EXPECT_FALSE(splash->capturesMouse());
    drain();
    HWND hwnd = hwndOf(splash);
    ASSERT_TRUE(IsWindowVisible(hwnd));

    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right - client.left, 41);
    EXPECT_EQ(client.bottom - client.top, 27);
    // A pop-up of its own is centred on the screen and keeps its size; the odd spare
    // pixel goes after it.
    POINT origin = vqtest::screenPoint(hwnd, 0, 0);
    EXPECT_EQ(origin.x, (GetSystemMetrics(SM_CXSCREEN) - 41) / 2);
    EXPECT_EQ(origin.y, (GetSystemMetrics(SM_CYSCREEN) - 27) / 2);

    struct Probe
    {
        int x, y;
        COLORREF colour;
    };
    const Probe probes[] = {
        {0, 0, RGB(255, 0, 0)},  {20, 12, RGB(255, 0, 0)}, {21, 0, RGB(0, 0, 255)},  {40, 12, RGB(0, 0, 255)},
        {0, 13, RGB(0, 255, 0)}, {20, 26, RGB(0, 255, 0)}, {21, 13, RGB(255, 0, 0)}, {40, 26, RGB(255, 0, 0)},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(vqtest::clientPixel(hwnd, p.x, p.y), p.colour) << p.x << "," << p.y;
}

TEST_F(PopupTest, NoSplashWindowWithoutAReadablePictureFile)
{
    const std::string text = dir.write("notes.bmp", "not a picture at all");
    std::string textWindows;
    ASSERT_TRUE(VqWindowsPathOf(text, &textWindows));
    std::string missing;
    ASSERT_TRUE(VqWindowsPathOf(dir.file("absent.bmp"), &missing));
    for (const std::string& setting : {std::string(), missing, textWindows}) {
        SCOPED_TRACE(setting);
        setSplashSetting("VqSplash", setting);
        EXPECT_EQ(app->showSplashScreen(1, 0), nullptr);
        EXPECT_EQ(app->showSplash(), 0);
        EXPECT_EQ(APopupWin::current(), nullptr);
        drain();
    }
}

TEST_F(PopupTest, AClickInsideClosesThePopupAfterTheClick)
{
    AGoAwayBitmap* popup = showPicture(false, false);
    HWND hwnd = hwndOf(popup);
    POINT at = vqtest::screenPoint(hwnd, 30, 20);
    vqtest::moveMouse(at.x, at.y);
    vqtest::mouseDown();
    // The deletion waits for the command queue.
    EXPECT_TRUE(IsWindow(hwnd));
    vqtest::mouseUp();
    drain();
    EXPECT_EQ(APopupWin::current(), nullptr);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(PopupTest, CloseDeletesOnceThroughTheCommandQueue)
{
    auto* popup = initObject(new APopupWin(ARect(40, 40, 140, 90), false));
    HWND hwnd = hwndOf(popup);
    const int32_t queued = app->commandQueue().queuedCount();
    popup->close();
    EXPECT_TRUE(popup->isClosing());
    EXPECT_EQ(app->commandQueue().queuedCount(), queued + 1);
    EXPECT_TRUE(alive(popup, hwnd)) << "deleted only after the current event";
    // A second close while the first is pending does nothing (a second delete would
    // free the window twice).
    popup->close();
    popup->tryClose();
    EXPECT_EQ(app->commandQueue().queuedCount(), queued + 1);
    drain();
    EXPECT_EQ(APopupWin::current(), nullptr);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(PopupTest, TheWindowSystemsCloseRequestClosesWithoutAsking)
{
    auto* popup = initObject(new AClickInGoAway(ARect(40, 40, 140, 90), false));
    EXPECT_TRUE(popup->isClosable());
    EXPECT_EQ(popup->commandStatus(7, nullptr), 1);
    HWND hwnd = hwndOf(popup);
    popup->show();
    drain();
    ASSERT_EQ(app->getActiveWindow(), popup);
    SendMessageA(hwnd, WM_CLOSE, 0, 0);
    drain();
    EXPECT_EQ(APopupWin::current(), nullptr);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(PopupTest, ASecondPopupDeletesTheFirstBeforeItIsShown)
{
    // The first is up and is the target, and closes when it loses it.
    AGoAwayBitmap* first = showPicture(true, false);
    HWND firstHwnd = hwndOf(first);
    ASSERT_EQ(app->getActiveWindow(), first);
    EXPECT_EQ(APopupWin::current(), first);
    const int32_t queued = app->commandQueue().queuedCount();
    auto* second = new APopupWin(ARect(60, 60, 160, 110), false);
    EXPECT_FALSE(IsWindow(firstHwnd)) << "gone as soon as the second is made";
    EXPECT_EQ(app->commandQueue().queuedCount(), queued) << "losing the target while deleted is no close";
    EXPECT_EQ(APopupWin::current(), second);
    initObject(second);
    drain();
    EXPECT_EQ(APopupWin::current(), second);
    EXPECT_TRUE(IsWindow(hwndOf(second)));
    deleteObject(second);
    EXPECT_EQ(APopupWin::current(), nullptr);
}

TEST_F(PopupTest, LosingTheTargetClosesOnlyWhenAsked)
{
    for (bool closes : {true, false}) {
        SCOPED_TRACE(closes);
        AGoAwayBitmap* popup = showPicture(closes, false);
        HWND hwnd = hwndOf(popup);
        ASSERT_EQ(app->getActiveWindow(), popup);
        AWindow* other = makeOtherWindow();
        other->show();
        drain();
        ASSERT_EQ(app->getActiveWindow(), other);
        EXPECT_EQ(alive(popup, hwnd), !closes);
        if (!closes) {
            // A click inside still closes it.
            POINT at = vqtest::screenPoint(hwnd, 5, 5);
            vqtest::click(at.x, at.y);
            drain();
            EXPECT_FALSE(alive(popup, hwnd));
        }
        deleteObject(other);
        drain();
    }
}

TEST_F(PopupTest, TheMouseCaptureIsHeldWhileThePictureIsTheTarget)
{
    for (bool capture : {true, false}) {
        SCOPED_TRACE(capture);
        AGoAwayBitmap* popup = showPicture(false, capture);
        HWND hwnd = hwndOf(popup);
        ASSERT_EQ(app->getActiveWindow(), popup);
        EXPECT_EQ(GetCapture() == hwnd, capture);
        AWindow* other = makeOtherWindow();
        other->show();
        drain();
        ASSERT_TRUE(alive(popup, hwnd));
        EXPECT_NE(GetCapture(), hwnd) << "released with the target";
        popup->bringToFront();
        drain();
        ASSERT_EQ(app->getActiveWindow(), popup);
        EXPECT_EQ(GetCapture() == hwnd, capture) << "taken again";
        deleteObject(other);
        popup->close();
        drain();
        EXPECT_FALSE(IsWindow(hwnd));
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

TEST_F(PopupTest, WithTheCaptureAClickOutsideClosesThePicture)
{
    AGoAwayBitmap* popup = showPicture(false, true);
    HWND hwnd = hwndOf(popup);
    ASSERT_EQ(GetCapture(), hwnd);
    vqtest::click(5, 5);
    drain();
    EXPECT_FALSE(alive(popup, hwnd));
}

TEST_F(PopupTest, TheRegistryMakesPopupsThatCloseWhenDeactivated)
{
    struct Case
    {
        const char* name;
        int32_t id;
    };
    const Case cases[] = {{"APopupWin", 147}, {"AClickInGoAway", 148}, {"AGoAwayBitmap", 149}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AClassInfo* info = AClassInfo::findByName(c.name);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->fClassId, c.id);
        ASSERT_NE(info->fFactory, nullptr);
        auto* popup = objectCast<APopupWin>(info->fFactory());
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->closesWhenDeactivated());
        EXPECT_EQ(APopupWin::current(), popup);
        if (auto* picture = objectCast<AGoAwayBitmap>(popup)) {
            EXPECT_FALSE(picture->capturesMouse());
        }
        initObject(popup);
        deleteObject(popup);
        EXPECT_EQ(APopupWin::current(), nullptr);
    }
}

TEST_F(PopupTest, LoadingBeforeTheViewExistsIsAnAssertion)
{
    auto* popup = new AGoAwayBitmap(true, false);
    EXPECT_THROW(popup->loadFile(APath(quadrants().c_str()), 0), AError);
    initObject(popup);
    EXPECT_NE(popup->getBitmapView(), nullptr);
    deleteObject(popup);
}

} // namespace

// Start-up shows the splash before the frame; a press of the left button ends its
// minimum time at once, and the press itself is dropped.
TEST_F(AppTest, StartUpShowsTheSplashAndAPressEndsItsWait)
{
    const std::string file = fwtest::makeBmp(dir, "start.bmp", 30, 20, "#336699", "");
    ASSERT_FALSE(file.empty());
    setSplashSetting("VqSplashStart", file);
    vqtest::mouseDown();
    ASSERT_TRUE(start("VqSplashStart", 640, 480, 0));
    auto* splash = objectCast<AGoAwayBitmap>(APopupWin::current());
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(IsWindowVisible(app->getFrameWindow()));
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
    vqtest::mouseUp();
    deleteObject(splash);
}
