// The help box's tooltip: an item's help text shown after the pointer rests for the
// delay, changed at once while a tip is up, hidden when the pointer leaves; and the wait
// box, a borderless panel edged in black.
#include "fw_appwindow_support.h"

#include <string>

#include "framework/application/fappli.h"
#include "framework/files/fextras.h"
#include "framework/windows/fwindow.h"
#include "framework/windows/fwinmgr.h"
#include "platform/testing/testing.h"

using fwtest::AppTest;
using fwtest::WindowAppTest;

namespace {

// An item with a help text for the whole of it.
class THelpItem : public AAtomicItem
{
public:
    THelpItem(AComponent* parent, int16_t id, const ARect& frame, const char* help)
        : AAtomicItem(parent, id, AResizeRect(frame)), fHelp(help)
    {
    }
    AHelpInfo getHelpInfo(const APoint&) override
    {
        return fHelp.empty() ? AHelpInfo()
                             : AHelpInfo(localToGlobalRect(getLocalBounds()), fHelp.c_str(), this, 0);
    }
    std::string fHelp;
};

// A tool bar that tells when it goes.
class TWatchedBar : public AToolBar
{
public:
    explicit TWatchedBar(bool* gone)
        : AToolBar(nullptr, 0, AResizeRect(ARect(10, 10, 60, 30)), "Outils", 2), fGone(gone)
    {
    }
    ~TWatchedBar() override { *fGone = true; }
    bool* fGone;
};

class TooltipTest : public WindowAppTest
{
protected:
    void SetUp() override
    {
        WindowAppTest::SetUp();
        ASSERT_TRUE(start("VqAide", 640, 480, AApp::kTooltips));
        ASSERT_NE(app->getHelpBox(), nullptr);
        openWindow(ARect(40, 40, 400, 300), "Aide");
        first = initObject(new THelpItem(window, 10, ARect(10, 10, 90, 30), "Ouvrir le dossier"));
        second = initObject(new THelpItem(window, 11, ARect(100, 10, 180, 30), "Imprimer"));
        silent = initObject(new THelpItem(window, 12, ARect(190, 10, 270, 30), ""));
        for (THelpItem* i : {first, second, silent})
            i->show();
        drain();
    }
    HWND tip() const { return app->getHelpBox()->getTipWindow(); }

    THelpItem* first = nullptr;
    THelpItem* second = nullptr;
    THelpItem* silent = nullptr;
};

TEST_F(TooltipTest, AnItemsHelpTextShowsAfterTheDelay)
{
    EXPECT_EQ(app->getTooltipDelay(), 1500u);
    mouseTo(first, 20, 10);
    wait(1499);
    EXPECT_EQ(tip(), nullptr);
    EXPECT_FALSE(app->isTooltipVisible());
    wait(1);
    ASSERT_NE(tip(), nullptr);
    EXPECT_TRUE(IsWindowVisible(tip()));
    EXPECT_STREQ(app->getTooltip().fText.text(), "Ouvrir le dossier");
    // The tip asks its window for the text: the window answers the kept record's.
    char text[80] = {0};
    TOOLINFOA query = app->getHelpBox()->getToolInfo();
    query.lpszText = text;
    SendMessageA(tip(), TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&query));
    EXPECT_STREQ(text, "Ouvrir le dossier");
    // 16 pixels below the pointer, as wide and high as the item.
    // The cursor position is relative to the desktop's origin; the tool's rectangle is on
    // the screen.
    const APoint origin = app->getWindowManager()->desktopOrigin();
    const APoint cursor = app->getWindowManager()->getCursorPos();
    const APoint at(cursor.h + origin.h, cursor.v + origin.v);
    const TOOLINFOA& tool = app->getHelpBox()->getToolInfo();
    EXPECT_EQ(tool.uFlags, UINT(TTF_TRACK));
    EXPECT_EQ(tool.hwnd, window->findNativeHwnd());
    EXPECT_EQ(tool.rect.left, at.h);
    EXPECT_EQ(tool.rect.top, at.v + 16);
    EXPECT_EQ(tool.rect.right - tool.rect.left, 80);
    EXPECT_EQ(tool.rect.bottom - tool.rect.top, 20);
    EXPECT_EQ(tool.lpszText, LPSTR_TEXTCALLBACKA);
    // Moving inside the item changes nothing; to another item: at once.
    HWND shown = tip();
    mouseTo(first, 40, 12);
    EXPECT_EQ(tip(), shown);
    mouseTo(second, 20, 10);
    ASSERT_NE(tip(), nullptr);
    EXPECT_STREQ(app->getTooltip().fText.text(), "Imprimer");
    // An item without help hides the tip.
    mouseTo(silent, 20, 10);
    EXPECT_EQ(tip(), nullptr);
    // A press cancels the tip and its timer.
    mouseTo(first, 20, 10);
    wait(1500);
    ASSERT_NE(tip(), nullptr);
    vqtest::mouseDown();
    drain();
    EXPECT_EQ(tip(), nullptr);
    vqtest::mouseUp();
    drain();
}

// The pointer taken off an item to where no item is (a bare part of the window, or a native
// child window of it, as a web page's view is) hides the tip; brought back onto the same item
// and rested there, it shows the tip again after the delay, as a person coming back to a
// button expects.
TEST_F(TooltipTest, AnItemLeftForNoItemShowsItsTipAgainOnItsReturn)
{
    HWND page = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 200, 120, 150, 120,
                                window->findNativeHwnd(), nullptr, nullptr, nullptr);
    ASSERT_NE(page, nullptr);
    drain();
    // Where the pointer rests between: a bare part of the window, then the child window.
    for (const APoint away : {APoint(100, 200), APoint(260, 180)}) {
        SCOPED_TRACE(away.h);
        mouseTo(first, 20, 10);
        wait(1500);
        ASSERT_NE(tip(), nullptr);
        mouseTo(window, away.h, away.v);
        wait(1500);
        EXPECT_EQ(tip(), nullptr);
        mouseTo(first, 24, 12);
        wait(1500);
        ASSERT_NE(tip(), nullptr);
        EXPECT_STREQ(app->getTooltip().fText.text(), "Ouvrir le dossier");
    }
    DestroyWindow(page);
}

// The tip's own look under the pointer passes over a greyed item inside the component the
// pointer is over, for the item that holds it.
TEST_F(TooltipTest, TheTipPassesOverAGreyedItemInsideTheComponentUnderThePointer)
{
    auto* panel = initObject(new THelpItem(window, 20, ARect(10, 60, 200, 120), "Panneau"));
    auto* greyed = initObject(new THelpItem(panel, 21, ARect(10, 10, 90, 40), "Grise"));
    greyed->setEnabled(false);
    panel->show();
    greyed->show();
    drain();
    mouseTo(panel, 30, 20);
    ASSERT_EQ(app->getHoverComponent(), greyed);
    app->setHoverComponent(panel);
    wait(1500);
    ASSERT_NE(tip(), nullptr);
    EXPECT_STREQ(app->getTooltip().fText.text(), "Panneau");
}

// The view changing under a resting pointer (the item hidden or gone) takes its tip away
// at the next turn of the loop, though no move came.
TEST_F(TooltipTest, TheTipOfAnItemThatLeavesTheViewGoesWithoutAMove)
{
    mouseTo(first, 20, 10);
    wait(1500);
    ASSERT_NE(tip(), nullptr);
    first->hide();
    drain();
    EXPECT_EQ(tip(), nullptr);
    EXPECT_FALSE(app->isTooltipVisible());
    mouseTo(second, 20, 10);
    wait(1500);
    ASSERT_NE(tip(), nullptr);
    AComponent* gone = second;
    second = nullptr;
    deleteObjectRaw(gone);
    drain();
    EXPECT_EQ(tip(), nullptr);
    EXPECT_EQ(app->getTooltip().fOwner, nullptr);
}

// While a modal window is shown a resting pointer starts no tip; once it is hidden the
// tips come back.
TEST_F(TooltipTest, NoTipStartsWhileAModalWindowIsShown)
{
    auto* modal = initObject(
        new AWindow(app, 0, AResizeRect(ARect(420, 40, 620, 200)), "Modal", "", 0x5, 0, 0, 0, 0, 0));
    modal->show();
    ASSERT_TRUE(app->getWindowManager()->hasShownModalWindow());
    mouseTo(first, 20, 10);
    wait(1500);
    EXPECT_EQ(tip(), nullptr);
    modal->hide();
    // Its end gives the activation to the application's frame: the window takes it back.
    window->activateWindow(true);
    mouseTo(first, 30, 10);
    wait(1500);
    EXPECT_NE(tip(), nullptr);
    deleteObject(modal);
}

TEST_F(TooltipTest, TheApplicationGoingInactiveHidesTheTipAndStopsTheTimer)
{
    mouseTo(first, 20, 10);
    wait(1500);
    ASSERT_NE(tip(), nullptr);
    app->setAppActive(0);
    EXPECT_EQ(tip(), nullptr);
    app->setAppActive(1);
    // The same text is not shown again until another one was evaluated.
    EXPECT_EQ(tip(), nullptr);
}

TEST_F(TooltipTest, ShowingTwiceKeepsTheFirstTipAndHidingTwiceIsHarmless)
{
    AHelpBox* box = app->getHelpBox();
    ASSERT_NE(box->getTextBox(), nullptr);
    box->showTip(APoint(100, 200), AHelpInfo(ARect(0, 0, 80, 20), "un", first, 0));
    HWND tipWindow = box->getTipWindow();
    ASSERT_NE(tipWindow, nullptr);
    const APoint o = app->getWindowManager()->desktopOrigin();
    EXPECT_EQ(box->getToolInfo().rect.left, o.h + 100);
    EXPECT_EQ(box->getToolInfo().rect.top, o.v + 216);
    EXPECT_EQ(box->getToolInfo().rect.right, o.h + 180);
    EXPECT_EQ(box->getToolInfo().rect.bottom, o.v + 236);
    box->showTip(APoint(300, 300), AHelpInfo(ARect(0, 0, 10, 10), "deux", first, 0));
    EXPECT_EQ(box->getTipWindow(), tipWindow);
    EXPECT_EQ(box->getToolInfo().rect.left, o.h + 100);
    box->hideTip();
    EXPECT_FALSE(IsWindow(tipWindow));
    box->hideTip();
    EXPECT_EQ(box->getTipWindow(), nullptr);
    // Going away with a tip up takes the tip along.
    box->showTip(APoint(5, 5), AHelpInfo(ARect(0, 0, 10, 10), "trois", first, 0));
    tipWindow = box->getTipWindow();
    AHelpBox* doomed = box;
    deleteObject(doomed);
    EXPECT_FALSE(IsWindow(tipWindow));
    EXPECT_EQ(app->getHelpBox(), nullptr);
}

// The help box is the application's: a close asked of it, by the system or in code, only
// hides it, and the tips go on working; a tool bar of no one in particular goes.
TEST_F(TooltipTest, ClosingTheHelpBoxOnlyHidesIt)
{
    AHelpBox* box = app->getHelpBox();
    box->show();
    drain();
    HWND boxWindow = box->getHwnd();
    ASSERT_NE(boxWindow, nullptr);
    SendMessageA(boxWindow, WM_CLOSE, 0, 0);
    drain();
    ASSERT_EQ(app->getHelpBox(), box);
    EXPECT_FALSE(box->hasFlag(ADisplayComponent::kShown));
    EXPECT_EQ(box->close(), gNoChangeCommand);
    drain();
    EXPECT_EQ(app->getHelpBox(), box);
    mouseTo(first, 20, 10);
    wait(1500);
    EXPECT_NE(tip(), nullptr);

    bool gone = false;
    auto* other = initObject(new TWatchedBar(&gone));
    AComponent::doCommand(other->close());
    drain();
    EXPECT_TRUE(gone);
}

// Made by the class registry, a text box fills its owner and is drawn by the framework:
// the style bits of its factory are 8 and the never-native bit 0x20.
TEST_F(TooltipTest, TheRegistryMakesATextBoxThatFillsItsOwner)
{
    const AClassInfo* info = AClassInfo::findByName("ATextBox");
    ASSERT_TRUE(info && info->fFactory);
    AObject* made = info->fFactory();
    auto* text = objectCast<ATextBox>(made);
    ASSERT_NE(text, nullptr);
    const uint16_t flags = text->getItemFlags();
    const bool fills = text->getResizeFrame() == gFillFrame;
    deleteObjectRaw(made);
    EXPECT_TRUE(fills);
    auto* plain = initObject(new AStaticText(app, 0, gFillFrame, 0, 1, nullptr, nullptr, 0));
    EXPECT_EQ(flags, plain->getItemFlags() | 0x28);
    deleteObject(plain);
}

class WaitBoxTest : public AppTest
{
};

TEST_F(WaitBoxTest, ATextOnAGreyPanelEdgedInBlack)
{
    ASSERT_TRUE(start("VqAttente", 640, 480, 0));
    auto* box = initObject(new _AWaitBox(200));
    ASSERT_NE(box->getTextBox(), nullptr);
    box->getTextBox()->setText(AString("Veuillez patienter..."));
    box->show();
    drain();
    HWND hwnd = box->findNativeHwnd();
    ASSERT_TRUE(hwnd);
    RECT client{};
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 100);
    EXPECT_EQ(GetWindowLongA(hwnd, GWL_STYLE) & WS_BORDER, 0);
    EXPECT_EQ(vqtest::clientPixel(hwnd, 199, 50), RGB(0, 0, 0));
    EXPECT_EQ(vqtest::clientPixel(hwnd, 100, 99), RGB(0, 0, 0));
    EXPECT_EQ(vqtest::clientPixel(hwnd, 197, 50), RGB(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(vqtest::clientPixel(hwnd, 150, 80), RGB(0xC0, 0xC0, 0xC0));
    // Some of the text is drawn in black on the panel.
    int dark = 0;
    for (int x = 0; x < 190; ++x)
        for (int y = 0; y < 20; ++y)
            dark += vqtest::clientPixel(hwnd, x, y) == RGB(0, 0, 0) ? 1 : 0;
    EXPECT_GT(dark, 10);
    // A static text that the framework draws, never a native control.
    ATextBox* text = box->getTextBox();
    ASSERT_NE(objectCast<AStaticText>(text), nullptr);
    EXPECT_STREQ(text->getText().text(), "Veuillez patienter...");
    EXPECT_EQ(text->nativeWindowRecord(), nullptr);
    // The text box leaves: the box forgets it.
    deleteObject(text);
    EXPECT_EQ(box->getTextBox(), nullptr);
    deleteObject(box);
}

} // namespace
