// Control items on their native controls: a click reaches the bound action only while the
// item is enabled, the state word drives the native check, enabling and default style,
// the press flash, and the change codes of edit, list and combo records.
#include "fw_app.h"

#include <vector>

#include "framework/fappli.h"
#include "framework/fcontrol.h"
#include "framework/fwindow.h"
#include "framework/wxchilds.h"
#include "platform/testing/testing.h"

using fwtest::AppTest;
using fwtest::CommandActor;

namespace {

AWindow* makeWindow(AComponent* parent)
{
    AWindow* window = initObject(
        new AWindow(parent, 0, AResizeRect(ARect(40, 40, 440, 300)), "Dialogue", "", 0x11, 0, 0, 0, 0, 0));
    window->show();
    window->activateWindow(true);
    return window;
}

void closeWindow(AWindow* window)
{
    window->activateWindow(false);
    deleteObject(window);
}

// A control that records the change codes it posts.
class TRecordingControl : public AControl
{
public:
    TRecordingControl(AComponent* parent, int16_t id)
        : AControl(parent, id, AResizeRect(ARect(10, 10, 210, 32)))
    {
    }
    // The control codes: selection (2), emptiness (4) and text (6).
    void postChange(int32_t code) override
    {
        if (code == 2 || code == 4 || code == 6)
            fCodes.push_back(code);
        AControl::postChange(code);
    }
    std::vector<int32_t> fCodes;
};

void clickOn(HWND hwnd)
{
    POINT p = vqtest::screenPoint(hwnd, 5, 5);
    vqtest::click(p.x, p.y);
}

TEST_F(AppTest, AButtonClickReachesItsActionOnlyWhileEnabled)
{
    ASSERT_TRUE(start());
    AWindow* window = makeWindow(app);
    // The action is bound once its item is there: a command without an item binds nothing.
    auto* ok = initObject(new ATextButton(window, 10, AResizeRect(ARect(20, 20, 100, 44)), true, "OK"));
    auto* actor = initObject(new CommandActor(window, 50));
    window->addAction(50, actor, 10, nullptr);
    ok->show();
    drain();
    ASSERT_NE(window->getActionHandler()->findActive(10), nullptr);
    HWND hwnd = ok->getHwnd();
    ASSERT_TRUE(hwnd);
    char cls[32] = {};
    GetClassNameA(hwnd, cls, sizeof cls);
    EXPECT_STREQ(cls, "JQ_PushButton");
    // Buttons are never tab stops and follow their state word.
    EXPECT_EQ(ok->getItemFlags() & (AClusterItem::kTabStop | AClusterItem::kTakesFocus), 0);
    EXPECT_TRUE(ok->getItemFlags() & AClusterItem::kFollowsState);
    ok->setState(AClusterItem::kEnabled);
    ok->setState(AClusterItem::kDisabled);
    drain();
    EXPECT_FALSE(IsWindowEnabled(hwnd));
    ok->setState(AClusterItem::kEnabled);
    drain();
    EXPECT_TRUE(IsWindowEnabled(hwnd));
    clickOn(hwnd);
    drain();
    EXPECT_EQ(actor->fCalls, 1);
    // A disabled item notifies nothing even when its control reports a click.
    ok->setState(AClusterItem::kDisabled);
    SendMessageA(hwnd, BM_CLICK, 0, 0);
    drain();
    EXPECT_EQ(actor->fCalls, 1);
    closeWindow(window);
}

TEST_F(AppTest, TheStateWordDrivesTheCheckAndTheDefaultButton)
{
    ASSERT_TRUE(start());
    AWindow* window = makeWindow(app);
    auto* box = initObject(new ACheckBox(window, 11, AResizeRect(ARect(20, 60, 180, 80)), "Phon\xE9tique"));
    auto* radio = initObject(new ARadioButton(window, 12, AResizeRect(ARect(20, 84, 180, 104)), "Articles"));
    auto* first = initObject(new ATextButton(window, 13, AResizeRect(ARect(200, 20, 280, 44)), false, "OK"));
    auto* second =
        initObject(new ATextButton(window, 14, AResizeRect(ARect(200, 50, 280, 74)), false, "Non"));
    drain();
    char cls[32] = {};
    GetClassNameA(radio->getHwnd(), cls, sizeof cls);
    EXPECT_STREQ(cls, "JQ_RadioButton");
    box->setState(AClusterItem::kEnabled | AClusterItem::kChecked);
    EXPECT_EQ(SendMessageA(box->getHwnd(), BM_GETCHECK, 0, 0), BST_CHECKED);
    box->setState(AClusterItem::kEnabled);
    EXPECT_EQ(SendMessageA(box->getHwnd(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // The default mark moves from one button to the other, with the native style.
    window->setDefaultItem(13);
    EXPECT_EQ(SendMessageA(first->getHwnd(), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, DLGC_DEFPUSHBUTTON);
    window->setDefaultItem(14);
    EXPECT_EQ(window->getDefaultItem(), second);
    EXPECT_EQ(SendMessageA(first->getHwnd(), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, 0);
    EXPECT_EQ(SendMessageA(second->getHwnd(), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, DLGC_DEFPUSHBUTTON);
    // The press flash shows the button pushed for 200 ms of tick count.
    DWORD before = GetTickCount();
    second->flash();
    EXPECT_GE(GetTickCount() - before, 200u);
    EXPECT_FALSE(SendMessageA(second->getHwnd(), BM_GETSTATE, 0, 0) & BST_PUSHED);
    // A deleted item takes its control with it.
    HWND old = box->getHwnd();
    AComponent* gone = box;
    deleteObject(gone);
    EXPECT_FALSE(IsWindow(old));
    closeWindow(window);
}

TEST_F(AppTest, EditRecordsTellEmptyingApartFromOtherChanges)
{
    ASSERT_TRUE(start());
    AWindow* window = makeWindow(app);
    auto* item = initObject(new TRecordingControl(window, 20));
    auto* record = new ANativeEditBox(item, "", WS_VISIBLE, ARect(10, 10, 210, 32), true);
    ASSERT_TRUE(record->getHandle());
    HWND edit = record->getHandle();
    // Edits as the user makes them, one character in or out at a time.
    auto replace = [edit](int from, int to, const char* text) {
        SendMessageA(edit, EM_SETSEL, static_cast<WPARAM>(from), to);
        SendMessageA(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
    };
    replace(0, 0, "a");
    replace(1, 1, "b");
    drain();
    EXPECT_EQ(item->fCodes, (std::vector<int32_t>{4, 6, 6}));
    item->fCodes.clear();
    replace(1, 2, "");
    replace(0, 1, "");
    drain();
    EXPECT_EQ(item->fCodes, (std::vector<int32_t>{6, 4, 6}));
    delete record;
    closeWindow(window);
}

TEST_F(AppTest, ListAndComboRecordsPostSelectionChangesAndNotifyChoices)
{
    ASSERT_TRUE(start());
    AWindow* window = makeWindow(app);
    auto* item = initObject(new TRecordingControl(window, 21));
    auto* actor = initObject(new CommandActor(window, 51));
    window->addAction(51, actor, 21, nullptr);
    drain();
    EXPECT_EQ(item->getState() & AClusterItem::kEnabled, AClusterItem::kEnabled); // by its binding
    auto* list = new ANativeListBox(item, "", WS_VISIBLE | LBS_NOTIFY, ARect(10, 40, 150, 140), true);
    for (const char* s : {"un", "deux"})
        SendMessageA(list->getHandle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    POINT p = vqtest::screenPoint(list->getHandle(), 5, 2);
    vqtest::click(p.x, p.y);
    drain();
    EXPECT_EQ(item->fCodes, std::vector<int32_t>{2});
    EXPECT_EQ(actor->fCalls, 0);
    vqtest::doubleClick(p.x, p.y);
    drain();
    EXPECT_EQ(actor->fCalls, 1);
    delete list;
    // A dropped combo list is made as tall as its items, down to the parent's bottom.
    auto* combo = new ANativeComboBox(item, "", WS_VISIBLE | CBS_DROPDOWNLIST, ARect(200, 40, 350, 60), true);
    for (int i = 0; i < 40; ++i)
        SendMessageA(combo->getHandle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("ligne"));
    SendMessageA(combo->getHandle(), CB_SHOWDROPDOWN, TRUE, 0);
    RECT dropped;
    SendMessageA(combo->getHandle(), CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    RECT client;
    GetClientRect(GetParent(combo->getHandle()), &client);
    MapWindowPoints(GetParent(combo->getHandle()), nullptr, reinterpret_cast<POINT*>(&client), 2);
    EXPECT_EQ(dropped.bottom, client.bottom);
    SendMessageA(combo->getHandle(), CB_SHOWDROPDOWN, FALSE, 0);
    delete combo;
    closeWindow(window);
}

} // namespace
