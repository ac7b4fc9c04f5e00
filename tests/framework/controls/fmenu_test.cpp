// Menu bars over the program's own menu resources.
#include "fw_support.h"

#include <string>

#include "framework/application/fappli.h"
#include "framework/controls/fmenu.h"
#include "platform/testing/testing.h"

namespace fwtest {
namespace {

class MenuTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "VqMenuTestWindow";
        RegisterClassA(&wc);
        window = CreateWindowExA(0, "VqMenuTestWindow", "menus", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr,
                                 nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        delete bar;
        bar = nullptr;
        DestroyWindow(window);
        FrameworkTest::TearDown();
    }
    AMenuBar* load(AMenuBar* made)
    {
        bar = made;
        bar->setWindow(window);
        bar->load();
        return bar;
    }

    HWND window = nullptr;
    AMenuBar* bar = nullptr;
};

TEST_F(MenuTest, TheApplicationBarAddressesTitlesByPopupNumberAndItemsByCommand)
{
    load(new AAppMenuBar(app, AResourceName("AApp")));
    ASSERT_NE(bar->getMenu(), nullptr);
    EXPECT_EQ(GetMenu(window), bar->getMenu());
    struct Case
    {
        int16_t command;
        const char* text;
        int16_t state;
    } cases[] = {
        // Titles stay enabled; every command item starts greyed and unchecked.
        {10, "&Fichier", 1},
        {30, "&Edition", 1},
        {930, "&?", 1},
        {22, "&Quitter\tCtrl+Q", 2},
        {33, "Co&pier\tCtrl+C", 2},
        {36, "&S\xe9lectionner tout\tCtrl+A", 2},
        {933, "A &propos de ce DVD-ROM ...", 2},
        // Not in the menus.
        {3000, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(std::string(bar->getItemText(c.command).text()), c.text);
        EXPECT_EQ(bar->getItemState(c.command), c.state);
        EXPECT_EQ(bar->hasItem(c.command), c.state != 0);
    }
    // The accelerators of the same name were handed to the application.
    EXPECT_EQ(app->accelerators().size(), 1u);
    // The program's pop-up list has no window list.
    EXPECT_EQ(static_cast<AAppMenuBar*>(bar)->windowMenu(), nullptr);
}

TEST_F(MenuTest, ItemEditsMarkTheBarAndARedrawClearsTheMark)
{
    load(new AMenuBar(app, AResourceName("AApp")));
    EXPECT_FALSE(bar->isChanged());
    bar->setItemState(33, 1 | 4);
    EXPECT_TRUE(bar->isChanged());
    EXPECT_EQ(bar->getItemState(33), 1 | 4);
    bar->checkItem(33, false);
    bar->disableItem(33);
    EXPECT_EQ(bar->getItemState(33), 2);
    bar->setItemText(33, "Copier &tout");
    EXPECT_STREQ(bar->getItemText(33).text(), "Copier &tout");
    bar->redraw();
    EXPECT_FALSE(bar->isChanged());
    // A text comes back cut to 255 characters, the buffer's room before its end.
    bar->setItemText(33, std::string(300, 'x').c_str());
    EXPECT_EQ(std::string(bar->getItemText(33).text()), std::string(255, 'x'));
    // Only the plain menu bar: no accelerators.
    EXPECT_TRUE(app->accelerators().empty());
}

TEST_F(MenuTest, ABarWithoutANameHoldsOnlyTheSystemMenu)
{
    load(new AMenuBar(app, AResourceName("")));
    EXPECT_EQ(bar->getMenu(), nullptr);
    EXPECT_EQ(GetMenu(window), nullptr);
    EXPECT_NE(bar->getSystemMenu(), nullptr);
    // Close is always there to the command layer, even where the system menu lacks it.
    EXPECT_NE(bar->getItemState(-4000), 0);
    EXPECT_EQ(bar->getItemState(-1234), 0);
}

TEST_F(MenuTest, ADetachedBarIsNeverShown)
{
    bar = new AMenuBar(app, AResourceName("AApp"));
    bar->setAttached(false);
    load(bar);
    EXPECT_NE(bar->getMenu(), nullptr);
    EXPECT_EQ(GetMenu(window), nullptr);
    bar->setAttached(true);
    EXPECT_EQ(GetMenu(window), bar->getMenu());
}

} // namespace
} // namespace fwtest
