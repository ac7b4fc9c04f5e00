// Menu bars over the program's own menu resources.
#include "fw_support.h"

#include <string>

#include "framework/application/fappli.h"
#include "framework/controls/fmenu.h"
#include "platform/kernel/paths.h"
#include "platform/testing/testing.h"
#include "support/resource_script.h"
#include "support/tempdir.h"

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

// Menus of a resource library of their own: the pop-up list must hold one entry per title
// of the bar and then its 0, and a numeric name finds every resource under that number.
const char kOwnMenus[] = R"(
menu 7 {
    popup "Un" { item "Premier" 71 }
    popup "Deux" { item "Second" 72 }
}
popups 7 { 40 50 }
accelerators 7 { Ctrl+Q 71 }

menu ShortMenu { popup "A" { item "a" 1 } popup "B" { item "b" 2 } }
data 256 ShortPopups { short 10 short 0 }
menu LongMenu { popup "A" { item "a" 1 } popup "B" { item "b" 2 } }
data 256 LongPopups { short 10 short 20 short 30 short 0 }
menu OpenMenu { popup "A" { item "a" 1 } popup "B" { item "b" 2 } }
data 256 OpenPopups { short 10 short 20 }
menu PlainMenu { item "Seul" 3 popup "B" { item "b" 2 } }
data 256 PlainPopups { short 10 short 20 short 0 }
)";

class OwnMenuTest : public MenuTest
{
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        vqtest::CompileResult r = vqtest::compileResourceScript(dir, "menus.vqr", kOwnMenus);
        ASSERT_EQ(r.exitCode, 0) << r.errors;
        ASSERT_TRUE(VqWindowsPathOf(r.container, &library));
    }
    // The unit and line of the assertion that loading the bar raised, or "" when none.
    std::string loadFails(AMenuBar* made)
    {
        bar = made;
        bar->setWindow(window);
        try {
            bar->load();
        } catch (const AError& e) {
            return std::string(e.fFile ? e.fFile : "") + ":" + std::to_string(e.fLine);
        }
        return "";
    }

    vqtest::TempDir dir;
    std::string library;
};

TEST_F(OwnMenuTest, ANumericNameLoadsTheMenuPopupsAndAcceleratorsOfThatNumber)
{
    load(new AAppMenuBar(app, AResourceName(int16_t{7}, APath(library.c_str()))));
    ASSERT_NE(bar->getMenu(), nullptr);
    EXPECT_STREQ(bar->getItemText(40).text(), "Un");
    EXPECT_STREQ(bar->getItemText(50).text(), "Deux");
    EXPECT_STREQ(bar->getItemText(72).text(), "Second");
    EXPECT_EQ(bar->getItemState(40), 1);
    EXPECT_EQ(bar->getItemState(72), 2);
    EXPECT_EQ(app->accelerators().size(), 1u);
}

TEST_F(OwnMenuTest, APopupListOfTheWrongShapeStopsTheLoad)
{
    struct Case
    {
        const char* name;
        const char* failure;
    } cases[] = {
        {"Short", "fmenu:561"}, // one entry short
        {"Long", "fmenu:561"},  // one entry too many
        {"Open", "fmenu:561"},  // no closing 0
        {"Plain", "fmenu:556"}, // a pop-up number on an item that opens none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loadFails(new AMenuBar(app, AResourceName(c.name, APath(library.c_str())))), c.failure);
        delete bar;
        bar = nullptr;
    }
}

TEST_F(MenuTest, CloseStaysEnabledWhereTheSystemMenuLacksIt)
{
    load(new AMenuBar(app, AResourceName("")));
    ASSERT_NE(bar->getSystemMenu(), nullptr);
    ASSERT_TRUE(DeleteMenu(bar->getSystemMenu(), SC_CLOSE, MF_BYCOMMAND));
    EXPECT_EQ(bar->getItemState(-4000), 1);
    EXPECT_TRUE(bar->hasItem(-4000));
    // Any other system command the menu lacks is not there.
    EXPECT_EQ(bar->getItemState(-4080 + 1), 0);
}

} // namespace
} // namespace fwtest
