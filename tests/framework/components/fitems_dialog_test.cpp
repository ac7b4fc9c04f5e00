// A dialog-like window built from a layout template (tests/data/dialog/recherche.vqr,
// compiled by the resource compiler) and driven by keys and clicks: the first field takes
// the focus, Tab and Shift+Tab go round the tab stops in template order, typing goes
// through the field's filter and limit with its change codes, the list reports its
// selection, Return presses the default button, Escape the cancel button, Alt and a letter
// the item it marks, and the clipboard takes the field's text. Its snapshot is kept.
#include "fw_app_support.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "framework/windows/fwindow.h"
#include "platform/testing/testing.h"

using fwtest::AppTest;
using fwtest::CommandActor;

namespace {

// The change codes a control posts: selection (2), emptiness (4), text (6).
template <class Base> class TRecording : public Base
{
public:
    void postChange(int32_t code) override
    {
        if (code == 2 || code == 4 || code == 6)
            fCodes.push_back(code);
        Base::postChange(code);
    }
    // The emptiness and text codes, in order.
    std::vector<int32_t> textCodes() const
    {
        std::vector<int32_t> codes;
        for (int32_t c : fCodes)
            if (c != 2)
                codes.push_back(c);
        return codes;
    }
    std::vector<int32_t> fCodes;
};

class TestEditBox : public TRecording<AEditBox>
{
    VQ_DECLARE_CLASS(TestEditBox)
};
class TestListBox : public TRecording<AListBox>
{
    VQ_DECLARE_CLASS(TestListBox)
};
class TestComboBox : public TRecording<AComboBox>
{
    VQ_DECLARE_CLASS(TestComboBox)
};
VQ_IMPLEMENT_CLASS(TestEditBox, AEditBox, "TestEditBox", 0)
VQ_IMPLEMENT_CLASS(TestListBox, AListBox, "TestListBox", 0)
VQ_IMPLEMENT_CLASS(TestComboBox, AComboBox, "TestComboBox", 0)

// Digits never get in.
class TNoDigits : public AEditFilter
{
public:
    using AEditFilter::AEditFilter;
    int16_t accepts(int16_t c) override { return c >= '0' && c <= '9' ? 0 : 1; }
};

std::string readScript()
{
    std::ifstream in(std::string(VQ_TEST_DATA) + "/dialog/recherche.vqr", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class DialogTest : public fwtest::ScriptAppTest
{
protected:
    void SetUp() override
    {
        ScriptAppTest::SetUp();
        ASSERT_TRUE(start());
        ASSERT_TRUE(useScript("recherche.vqr", readScript()));
        for (int vk : {VK_CONTROL, VK_MENU, VK_SHIFT})
            vqtest::keyUp(vk);
        try {
            window = objectCast<AWindow>(loadComponent(app, "Recherche", 0));
        } catch (const AError& e) {
            FAIL() << e.className() << " " << (e.fFile ? e.fFile : "") << ":" << e.fLine;
        }
        ASSERT_NE(window, nullptr);
        window->show();
        window->activateWindow(true);
        field = objectCast<TestEditBox>(window->getItem(11, 1));
        list = objectCast<TestListBox>(window->getItem(30, 1));
        choice = objectCast<TestComboBox>(window->getItem(31, 1));
        ASSERT_TRUE(field && list && choice);
        for (int16_t id : {1, 2, 11, 21, 22, 23, 30, 31, 91, 92})
            window->enableItem(id);
        // OK and cancel are the window's own actions: they close it, here only hiding it.
        window->setDeleteOnClose(false);
        phonetic = initObject(new CommandActor(window, 62));
        window->addAction(62, phonetic, 21, nullptr);
        titles = initObject(new CommandActor(window, 63));
        window->addAction(63, titles, 23, nullptr);
        auto* bar = objectCast<AToolBar>(window->getItem(90, 1));
        // The bar lives outside the window's tree of display components: showing it again
        // shows the controls made inside it after it.
        bar->hide();
        bar->show();
        bar->enableItem(91);
        bar->enableItem(92);
        drain();
    }
    HWND focused() { return GetFocus(); }
    // The modifier held while the key goes down, as a user does it.
    void heldKey(int modifier, int vk)
    {
        vqtest::keyDown(modifier);
        vqtest::keyDown(vk);
        drain();
        vqtest::keyUp(vk);
        vqtest::keyUp(modifier);
        drain();
    }
    void altKey(int vk) { heldKey(VK_MENU, vk); }
    void shiftTab() { heldKey(VK_SHIFT, VK_TAB); }
    void reopen()
    {
        window->show();
        window->activateWindow(true);
        field->becomeTarget(true);
        drain();
    }

    TestEditBox* field = nullptr;
    TestListBox* list = nullptr;
    TestComboBox* choice = nullptr;
    CommandActor* phonetic = nullptr;
    CommandActor* titles = nullptr;
};

TEST_F(DialogTest, TheTemplateBuildsEveryItemUnderItsId)
{
    EXPECT_STREQ(window->getTitle().text(), "Recherche");
    EXPECT_TRUE(objectCast<AToolBar>(window->getItem(90)));
    EXPECT_TRUE(objectCast<AStatusBar>(window->getItem(95)));
    EXPECT_TRUE(objectCast<AStaticText>(window->getItem(10)));
    EXPECT_TRUE(objectCast<AStaticImage>(window->getItem(12)));
    EXPECT_TRUE(objectCast<AGroupBox>(window->getItem(20)));
    EXPECT_TRUE(objectCast<AAdornment>(window->getItem(40)));
    // Items of the bars belong to the bars, not to the window.
    EXPECT_EQ(window->getItem(91), nullptr);
    EXPECT_STREQ(window->getItemText(96).text(), "");
    auto* bar = objectCast<AToolBar>(window->getItem(90));
    HWND button = bar->getItem(91)->getHwnd();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(GetParent(button), bar->getHwnd());
    EXPECT_TRUE(IsWindowVisible(button));
    RECT r;
    GetWindowRect(button, &r);
    RECT b;
    GetWindowRect(bar->getHwnd(), &b);
    EXPECT_EQ(r.left - b.left, 4);
    auto* status = objectCast<AStatusBar>(window->getItem(95));
    EXPECT_STREQ(status->getItemText(96).text(), "Pr\xEAt");
    EXPECT_EQ(window->getDefaultItem(), window->getItem(IDOK));
    EXPECT_STREQ(window->getItemText(IDOK).text(), "OK");
    // Lists are filled from their string lists; the radio button read as checked is.
    EXPECT_EQ(list->count(), 5);
    EXPECT_STREQ(list->getItemValue(3).text(), "4");
    EXPECT_EQ(choice->count(), 4);
    EXPECT_STREQ(choice->itemText(1).text(), "G\xE9ographie");
    EXPECT_EQ(window->getItemState(22) & AClusterItem::kChecked, AClusterItem::kChecked);
    EXPECT_EQ(SendMessageA(window->getItem(22)->getHwnd(), BM_GETCHECK, 0, 0), BST_CHECKED);
    // The picture came from bitmap 700.
    auto* picture = objectCast<AStaticImage>(window->getItem(12));
    ASSERT_NE(picture->getPicture(), nullptr);
    EXPECT_STREQ(picture->getText().text(), "#700");
    picture->setText(AString(""));
    EXPECT_EQ(picture->getPicture(), nullptr);
    // Three tab stops; buttons are none.
    EXPECT_EQ(window->countTabStops(), 3);
    EXPECT_THROW(window->getItem(77, 1), AError);
}

TEST_F(DialogTest, TabGoesRoundTheTabStopsInTemplateOrder)
{
    // The first tab stop has the focus when the window opens.
    EXPECT_EQ(app->getTarget(), field);
    EXPECT_EQ(focused(), field->getHwnd());
    vqtest::pressKey(VK_TAB);
    drain();
    EXPECT_EQ(app->getTarget(), list);
    EXPECT_EQ(focused(), list->getHwnd());
    vqtest::pressKey(VK_TAB);
    drain();
    EXPECT_EQ(app->getTarget(), choice);
    // The last tab stop keeps the focus; Shift+Tab goes back.
    vqtest::pressKey(VK_TAB);
    drain();
    EXPECT_EQ(app->getTarget(), choice);
    shiftTab();
    EXPECT_EQ(app->getTarget(), list);
    shiftTab();
    EXPECT_EQ(app->getTarget(), field);
    EXPECT_EQ(focused(), field->getHwnd());
    // A click on a button does not take the focus away from the field.
    POINT p = vqtest::screenPoint(window->getItem(21)->getHwnd(), 4, 8);
    vqtest::click(p.x, p.y);
    drain();
    EXPECT_EQ(phonetic->fCalls, 1);
    EXPECT_EQ(app->getTarget(), field);
    // A click into the list gives it the focus, and the target with it.
    p = vqtest::screenPoint(list->getHwnd(), 10, 4);
    vqtest::click(p.x, p.y);
    drain();
    EXPECT_EQ(app->getTarget(), list);
    EXPECT_EQ(focused(), list->getHwnd());
    // The mouse over a control is over its item.
    p = vqtest::screenPoint(window->getItem(IDOK)->getHwnd(), 10, 10);
    vqtest::moveMouse(p.x, p.y);
    drain();
    EXPECT_EQ(app->getHoverComponent(), window->getItem(IDOK));
}

// A reader busy when the keys come reads them all at once: Shift counts as it stood when
// Tab went down, not as it stands when the reader comes to the Tab.
TEST_F(DialogTest, TabReadLateGoesTheWayShiftStoodWhenItWasPressed)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, bool>> keys; // key, down
        AComponent* expected;
    };
    const Case cases[] = {
        // Let go before the reader read the Tab: still Shift+Tab, back to the field.
        {"quick Shift+Tab", {{VK_SHIFT, true}, {VK_TAB, true}, {VK_TAB, false}, {VK_SHIFT, false}}, field},
        // Pressed only after the Tab: a plain Tab, on to the choice.
        {"Tab, then Shift", {{VK_TAB, true}, {VK_TAB, false}, {VK_SHIFT, true}}, choice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list->becomeTarget(true);
        drain();
        ASSERT_EQ(app->getTarget(), list);
        for (const auto& [vk, down] : c.keys)
            down ? vqtest::keyDown(vk) : vqtest::keyUp(vk);
        drain();
        EXPECT_EQ(app->getTarget(), c.expected);
        vqtest::keyUp(VK_SHIFT);
        drain();
    }
}

TEST_F(DialogTest, TypingGoesThroughTheFilterAndTheLimitWithItsChangeCodes)
{
    field->setFilter(new TNoDigits(field));
    field->setMaxLength(8);
    field->fCodes.clear();
    vqtest::typeText("C");
    drain();
    EXPECT_EQ(field->textCodes(), (std::vector<int32_t>{4, 6}));
    vqtest::typeText("h0o1pin de Paris");
    drain();
    EXPECT_STREQ(field->getText().text(), "Chopin d");
    // Emptying the field says so again.
    field->fCodes.clear();
    field->selectAll();
    vqtest::pressKey(VK_DELETE);
    drain();
    EXPECT_EQ(field->textCodes(), (std::vector<int32_t>{4, 6}));
    EXPECT_STREQ(field->getText().text(), "");
}

TEST_F(DialogTest, ReturnPressesTheDefaultButtonAndEscapeTheCancelButton)
{
    vqtest::typeText("Chopin");
    drain();
    vqtest::pressKey(VK_RETURN);
    drain();
    EXPECT_FALSE(window->isShown());
    reopen();
    vqtest::pressKey(VK_ESCAPE);
    drain();
    EXPECT_FALSE(window->isShown());
    // A disabled default button lets Return through to nothing.
    reopen();
    window->disableItem(IDOK);
    vqtest::pressKey(VK_RETURN);
    drain();
    EXPECT_TRUE(window->isShown());
}

TEST_F(DialogTest, ListsReportTheirSelectionAndMnemonicsReachTheirItems)
{
    vqtest::pressKey(VK_TAB);
    drain();
    ASSERT_EQ(app->getTarget(), list);
    list->fCodes.clear();
    vqtest::pressKey(VK_DOWN);
    drain();
    EXPECT_EQ(list->selectedIndex(), 1);
    EXPECT_EQ(std::count(list->fCodes.begin(), list->fCodes.end(), 2), 1);
    int h = static_cast<int>(SendMessageA(list->getHwnd(), LB_GETITEMHEIGHT, 0, 0));
    POINT p = vqtest::screenPoint(list->getHwnd(), 10, 3 * h + 2);
    vqtest::click(p.x, p.y);
    drain();
    EXPECT_EQ(list->selectedIndex(), 3);
    EXPECT_STREQ(list->getItemValue(list->selectedIndex()).text(), "4");

    // Alt+P presses the check box and Alt+X the second radio button; the focus stays.
    altKey('P');
    EXPECT_EQ(phonetic->fCalls, 1);
    altKey('X');
    EXPECT_EQ(titles->fCalls, 1);
    EXPECT_EQ(app->getTarget(), list);
    // A letter no item marks does nothing; a disabled item is not pressed.
    altKey('Q');
    window->disableItem(21);
    altKey('P');
    EXPECT_EQ(phonetic->fCalls, 1);
    EXPECT_EQ(app->getTarget(), list);
}

TEST_F(DialogTest, TheChoiceReportsItsSelectionAndTellsItsTargetOfAConfirmedChoice)
{
    auto* chosen = initObject(new CommandActor(window, 64));
    window->addAction(64, chosen, 31, nullptr);
    drain();
    vqtest::pressKey(VK_TAB);
    vqtest::pressKey(VK_TAB);
    drain();
    ASSERT_EQ(app->getTarget(), choice);
    choice->fCodes.clear();
    vqtest::pressKey(VK_DOWN);
    drain();
    EXPECT_EQ(choice->selectedIndex(), 1);
    EXPECT_EQ(choice->fCodes, (std::vector<int32_t>{2}));
    // Dropped down, a choice made with Return is confirmed to the target (9), not taken
    // by the default button.
    vqtest::pressKey(VK_F4);
    drain();
    ASSERT_TRUE(choice->isDroppedDown());
    vqtest::pressKey(VK_DOWN);
    vqtest::pressKey(VK_RETURN);
    drain();
    EXPECT_FALSE(choice->isDroppedDown());
    EXPECT_EQ(choice->selectedIndex(), 2);
    EXPECT_EQ(chosen->fCalls, 1);
    EXPECT_TRUE(window->isShown());
}

// Filled from their string lists when attached, both lists start on their first item and
// have told it. Return in the closed choice presses the default button, else it sends the
// choice's own command.
TEST_F(DialogTest, ListsStartOnTheirFirstItemAndReturnInAClosedChoicePressesTheDefault)
{
    EXPECT_EQ(list->selectedIndex(), 0);
    EXPECT_EQ(choice->selectedIndex(), 0);
    EXPECT_EQ(std::count(list->fCodes.begin(), list->fCodes.end(), 2), 1);
    EXPECT_EQ(std::count(choice->fCodes.begin(), choice->fCodes.end(), 2), 1);

    auto* chosen = initObject(new CommandActor(window, 65));
    window->addAction(65, chosen, 31, nullptr);
    drain();
    for (bool withDefault : {true, false}) {
        SCOPED_TRACE(withDefault ? "default enabled" : "default disabled");
        reopen();
        if (!withDefault)
            window->disableItem(IDOK);
        choice->becomeTarget(true);
        drain();
        ASSERT_EQ(app->getTarget(), choice);
        ASSERT_FALSE(choice->isDroppedDown());
        vqtest::pressKey(VK_RETURN);
        drain();
        EXPECT_EQ(window->isShown(), !withDefault);
        EXPECT_EQ(chosen->fCalls, withDefault ? 0 : 1);
    }
}

TEST_F(DialogTest, TheFieldsSelectionGoesToTheClipboardAndComesBack)
{
    vqtest::typeText("Chartres");
    drain();
    field->selectAll();
    vqtest::pressKey('C', false, true);
    drain();
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE data = GetClipboardData(CF_TEXT);
    ASSERT_NE(data, nullptr);
    std::string copied(static_cast<const char*>(GlobalLock(data)));
    GlobalUnlock(data);
    CloseClipboard();
    EXPECT_EQ(copied.substr(0, 8), "Chartres");
    field->setSelection(8, 8);
    vqtest::pressKey('V', false, true);
    drain();
    EXPECT_STREQ(field->getText().text(), "ChartresChartres");
    // Nothing is left on the clipboard for the tests that follow.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
}

TEST_F(DialogTest, TheSnapshotLooksLikeADialog)
{
    vqtest::typeText("Chopin");
    drain();
    HWND frame = GetAncestor(field->getHwnd(), GA_ROOT);
    ASSERT_TRUE(vqtest::saveWindowPng(frame, std::string(VQ_BUILD_DIR) + "/framework-template-dialog.png"));
    HWND client = window->getHwnd();
    // The dialog grey under the items, the default button's dark mark, the group box line.
    EXPECT_EQ(vqtest::clientPixel(client, 396, 160), RGB(192, 192, 192));
    EXPECT_EQ(vqtest::clientPixel(window->getItem(IDOK)->getHwnd(), 0, 0), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_NE(vqtest::clientPixel(client, 13, 157), RGB(192, 192, 192));
    // The separator line above the status bar.
    EXPECT_NE(vqtest::clientPixel(client, 200, 244), RGB(192, 192, 192));
    EXPECT_EQ(vqtest::clientPixel(client, 200, 246), RGB(192, 192, 192));
}

} // namespace
