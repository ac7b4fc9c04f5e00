// Control items on their native controls: a click reaches the bound action only while the
// item is enabled, the state word drives the native check, enabling and default style,
// the press flash, and the change codes of edit, list and combo records.
// The edit box under injected input: the first click makes it the target and selects its
// text, the halo ring follows the focus and the window's activation, the environment
// aligns the text, the wheel reaches what lies under the mouse, and copied text gets no
// notice.
#include "fw_app_support.h"
#include "fw_support.h"
#include "fw_template_support.h"

#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "framework/drawing/fdraw_env.h"
#include "framework/windows/fwindow.h"
#include "framework/windows/wxchilds.h"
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

// A window with a recording control whose notifications reach an actor.
class RecordTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(start());
        window = makeWindow(app);
        item = initObject(new TRecordingControl(window, 21));
        actor = initObject(new CommandActor(window, 51));
        window->addAction(51, actor, 21, nullptr);
        drain();
    }
    void TearDown() override
    {
        if (window)
            closeWindow(window);
        AppTest::TearDown();
    }
    AWindow* window = nullptr;
    TRecordingControl* item = nullptr;
    CommandActor* actor = nullptr;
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

// The record of a button class in a template, up to its item flags: the item and command
// item levels, then the atomic item's flags.
fwtest::TemplateWriter& buttonRecord(fwtest::TemplateWriter& w, const char* cls, int16_t id, int32_t top,
                                     uint16_t flags)
{
    w.display(cls, id, 20, top, 180, top + 20);
    return w.item(0, 1, "#group").end().s16(flags).end().end().end(); // ..., atomic, control, button
}

template <class T> T* loadOne(AComponent* parent, const fwtest::TemplateWriter& w)
{
    ATemplateStream stream(w.bytes.data(), static_cast<int32_t>(w.bytes.size()));
    return objectCast<T>(loadComponentFrom(parent, stream, 0));
}

// Buttons read from a template: whatever style the template gives, a button is no tab
// stop and follows its state word, and its group mark still starts a group; the default
// and checked marks it reads show through its state word.
TEST_F(AppTest, TemplateButtonsFollowTheirStateWordWhateverTheirStyle)
{
    ASSERT_TRUE(start());
    AWindow* window = makeWindow(app);
    const uint16_t templateFlags = AClusterItem::kTabStop | AClusterItem::kTakesFocus;
    std::vector<ATextButton*> buttons;
    for (int16_t id : {13, 14}) {
        fwtest::TemplateWriter w;
        w.header().list(1);
        buttonRecord(w, "ATextButton", id, id == 13 ? 20 : 50, templateFlags).s16(1).end(); // default
        w.text(id == 13 ? "OK" : "Oui").end().list(0);
        auto* button = loadOne<ATextButton>(window, w);
        ASSERT_NE(button, nullptr);
        buttons.push_back(button);
    }
    fwtest::TemplateWriter w;
    w.header().list(1);
    buttonRecord(w, "ACheckBox", 11, 80, 0).s16(1).text("Phon\xE9tique").end(); // checked
    w.end().list(0);
    auto* box = loadOne<ACheckBox>(window, w);
    ASSERT_NE(box, nullptr);
    drain();

    for (ATextButton* button : buttons) {
        const uint16_t flags = button->getItemFlags();
        EXPECT_EQ(flags & (AClusterItem::kTabStop | AClusterItem::kTakesFocus), 0);
        EXPECT_TRUE(flags & AClusterItem::kFollowsState);
        const LONG style = GetWindowLongA(button->getHwnd(), GWL_STYLE);
        EXPECT_TRUE(style & WS_GROUP);
        EXPECT_FALSE(style & WS_TABSTOP);
    }
    // Each read as the default becomes its cluster's default as its state word is applied;
    // the second takes the mark from the first, also as the native style.
    EXPECT_EQ(window->getDefaultItem(), buttons[1]);
    EXPECT_EQ(buttons[0]->getState() & AClusterItem::kDefault, 0);
    EXPECT_EQ(SendMessageA(buttons[0]->getHwnd(), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, 0);
    EXPECT_EQ(SendMessageA(buttons[1]->getHwnd(), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON,
              DLGC_DEFPUSHBUTTON);

    // Read as checked, the box shows its mark from its state word: the native check a
    // person toggles is set back from the word at the next change.
    box->setState(box->getState(), true);
    EXPECT_EQ(SendMessageA(box->getHwnd(), BM_GETCHECK, 0, 0), BST_CHECKED);
    SendMessageA(box->getHwnd(), BM_SETCHECK, BST_UNCHECKED, 0);
    box->setState(AClusterItem::kEnabled | AClusterItem::kChecked, true);
    EXPECT_EQ(SendMessageA(box->getHwnd(), BM_GETCHECK, 0, 0), BST_CHECKED);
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

TEST_F(RecordTest, ListAndComboRecordsPostSelectionChangesAndNotifyChoices)
{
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
}

// Each record kind turns the notification codes of its control into change notices and
// notifications of the item's target; a disabled item still posts but notifies nothing.
TEST_F(RecordTest, RecordsTurnNotificationCodesIntoChangesAndNotifications)
{
    auto* list = new ANativeListBox(item, "", LBS_NOTIFY, ARect(10, 40, 150, 140), true);
    auto* combo = new ANativeComboBox(item, "", CBS_DROPDOWNLIST, ARect(200, 40, 350, 60), true);
    auto* push = new ANativePushButton(item, "OK", 0, ARect(10, 150, 80, 170), true);
    auto* caption = new ANativeStaticText(item, "Texte", 0, ARect(100, 150, 180, 170), true);
    struct Case
    {
        ANativeHandler* record;
        int32_t code;
        bool enabled;
        std::vector<int32_t> changes;
        int calls;
    };
    const Case cases[] = {
        {list, LBN_SELCHANGE, true, {2}, 0},
        {list, LBN_DBLCLK, true, {}, 1},
        {list, LBN_SELCANCEL, true, {}, 1},
        {list, LBN_SETFOCUS, true, {}, 0},
        {list, 0, true, {}, 0},
        {list, LBN_DBLCLK, false, {}, 0},
        {list, LBN_SELCHANGE, false, {2}, 0},
        {combo, CBN_SELCHANGE, true, {2}, 0},
        {combo, CBN_DBLCLK, true, {}, 1},
        {combo, CBN_SELENDOK, true, {}, 1},
        {combo, CBN_SELENDCANCEL, true, {}, 1},
        {combo, CBN_CLOSEUP, true, {}, 0},
        {combo, CBN_EDITCHANGE, true, {}, 0},
        {push, BN_CLICKED, true, {}, 1},
        {push, 5, true, {}, 0},
        {caption, BN_CLICKED, true, {}, 0},
    };
    for (const Case& c : cases) {
        item->enable(c.enabled);
        item->fCodes.clear();
        actor->fCalls = 0;
        EXPECT_EQ(c.record->controlNotify(c.code), 0) << c.code;
        EXPECT_EQ(item->fCodes, c.changes) << c.code << " enabled " << c.enabled;
        EXPECT_EQ(actor->fCalls, c.calls) << c.code << " enabled " << c.enabled;
    }
    // Out of space is an assertion of its own unit.
    EXPECT_EQ(fwtest::assertionOf([&] { list->controlNotify(LBN_ERRSPACE); }).substr(0, 9), "wxchilds:");
    EXPECT_EQ(fwtest::assertionOf([&] { combo->controlNotify(CBN_ERRSPACE); }).substr(0, 9), "wxchilds:");
    for (ANativeHandler* record : std::vector<ANativeHandler*>{list, combo, push, caption})
        delete record;
}

// Refuses digits and turns pasted text to capitals.
class TControlNoDigits : public AEditFilter
{
public:
    using AEditFilter::AEditFilter;
    int16_t accepts(int16_t c) override { return !(c >= '0' && c <= '9'); }
    AString filterInput(const char* text) override
    {
        std::string s(text);
        for (char& c : s)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return AString(s.c_str());
    }
};

HGLOBAL textBlock(const char* text)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
    std::memcpy(GlobalLock(block), text, std::strlen(text) + 1);
    GlobalUnlock(block);
    return block;
}

TEST_F(AppTest, AnEditBoxIsOneOrSeveralLinesByItsHeightAndFiltersWhatComesIn)
{
    ASSERT_TRUE(start());
    AWindow* window = makeWindow(app);
    struct Case
    {
        int16_t height;
        uint16_t flags;
        bool multi;
    } cases[] = {{22, 0, false}, {60, 0, true}, {22, AEditBox::kAlwaysMultiLine, true}};
    int16_t id = 30;
    for (const Case& c : cases) {
        auto* box = initObject(
            new AEditBox(window, id++, AResizeRect(ARect(10, 10, 200, 10 + c.height)), c.flags, ""));
        EXPECT_EQ(box->isMultiLine(), c.multi) << c.height;
        AComponent* gone = box;
        deleteObject(gone);
    }
    auto* box = initObject(new AEditBox(window, 40, AResizeRect(ARect(10, 10, 200, 32)), 0, "abc"));
    box->setFilter(new TControlNoDigits(box));
    AKeyEvent digit(0, '7', 1), letter(0, 'x', 1), backspace(0, 8, 1), ret(0, '\r', 1);
    EXPECT_EQ(box->handleEvent2(digit), gNoChangeCommand);
    EXPECT_EQ(box->handleEvent2(letter), gPassThroughCommand);
    EXPECT_EQ(box->handleEvent2(backspace), gPassThroughCommand); // control characters pass the filter
    EXPECT_EQ(box->handleEvent2(ret), gNoChangeCommand);          // a single line takes no line break
    // Pasted text is rewritten, then cut to the maximum length; the native field's own
    // limit then holds the whole text to it as well.
    box->setMaxLength(4);
    box->setSelection(0, 3);
    HGLOBAL block = textBlock("defgh");
    box->importData(CF_TEXT, block);
    EXPECT_STREQ(box->getText().text(), "DEFG");
    box->setSelection(4, 4);
    box->importData(CF_TEXT, block);
    GlobalFree(block);
    EXPECT_STREQ(box->getText().text(), "DEFG");
    box->setText(AString("abcd"));
    box->setSelection(0, 3);
    EXPECT_STREQ(box->getSelectedText().text(), "abc");
    EXPECT_TRUE(box->canCopy());
    HGLOBAL out = box->exportData(CF_TEXT);
    ASSERT_NE(out, nullptr);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(out)), "abc");
    GlobalUnlock(out);
    GlobalFree(out);
    closeWindow(window);
}

// Tab and Shift+Tab are the window's keys between its items: a field of several lines at
// either end of the order, where the keys stay, types no tab into its text.
TEST_F(AppTest, TabAtTheEndsOfTheOrderTypesNoTabIntoAFieldOfSeveralLines)
{
    ASSERT_TRUE(start());
    AWindow* window = makeWindow(app);
    auto* box = initObject(
        new AEditBox(window, 30, AResizeRect(ARect(10, 10, 200, 80)), AEditBox::kAlwaysMultiLine, ""));
    box->show();
    window->activateWindow(true);
    box->becomeTarget(true);
    drain();
    ASSERT_EQ(app->getTarget(), box);
    ASSERT_EQ(GetFocus(), box->getHwnd());
    vqtest::typeText("Nil");
    drain();
    ASSERT_STREQ(box->getText().text(), "Nil");
    for (bool shift : {true, false}) {
        SCOPED_TRACE(shift ? "Shift+Tab" : "Tab");
        vqtest::pressKey(VK_TAB, shift);
        drain();
        EXPECT_EQ(app->getTarget(), box);
        EXPECT_STREQ(box->getText().text(), "Nil");
    }
    closeWindow(window);
}

TEST_F(AppTest, APasswordFieldNeverGivesItsTextToTheClipboard)
{
    ASSERT_TRUE(start());
    AWindow* window = makeWindow(app);
    auto* box = initObject(
        new AEditBox(window, 41, AResizeRect(ARect(10, 10, 200, 32)), AEditBox::kPassword, "s3cret"));
    EXPECT_TRUE(GetWindowLongA(box->getHwnd(), GWL_STYLE) & ES_PASSWORD);
    box->selectAll();
    EXPECT_FALSE(box->canCopy());
    EXPECT_EQ(box->exportData(CF_TEXT), nullptr);
    EXPECT_TRUE(box->canClear()); // clearing gives nothing away
    EXPECT_TRUE(box->canImportFormat(CF_TEXT));
    box->fAcceptsPaste = false;
    EXPECT_FALSE(box->canImportFormat(CF_TEXT));
    closeWindow(window);
}

// Return in a single-line field: the enabled default button, else the field's own command,
// else the focus moves on.
TEST_F(AppTest, ReturnInASingleLineFieldPressesTheDefaultButtonOrTheFieldsCommand)
{
    ASSERT_TRUE(start());
    struct Case
    {
        const char* name;
        bool hasDefault;
        bool defaultEnabled;
        bool fieldBound;
        int defaultCalls, fieldCalls;
        bool focusMoves;
    } cases[] = {
        {"enabled default", true, true, true, 1, 0, false},
        {"disabled default", true, false, true, 0, 1, false},
        {"no default", false, false, true, 0, 1, false},
        {"nothing bound", false, false, false, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AWindow* window = makeWindow(app);
        auto* ok = initObject(new ATextButton(window, 10, AResizeRect(ARect(220, 10, 300, 34)), true, "OK"));
        auto* box = initObject(new AEditBox(window, 42, AResizeRect(ARect(10, 10, 200, 32)), 0, ""));
        auto* pressed = initObject(new CommandActor(window, 52));
        auto* field = initObject(new CommandActor(window, 53));
        window->addAction(52, pressed, 10, nullptr);
        if (c.fieldBound)
            window->addAction(53, field, 42, nullptr);
        drain();
        if (c.hasDefault)
            window->setDefaultItem(10);
        ok->setState(c.defaultEnabled ? AClusterItem::kEnabled : AClusterItem::kDisabled);
        window->setCurrentItem(box);
        AKeyEvent press(VK_RETURN, 0, 1), release(VK_RETURN, 0, 0);
        EXPECT_EQ(box->handleKeyEvent(press), gNoChangeCommand);
        EXPECT_EQ(box->handleKeyEvent(release), gNoChangeCommand);
        drain();
        EXPECT_EQ(pressed->fCalls, c.defaultCalls);
        EXPECT_EQ(field->fCalls, c.fieldCalls);
        EXPECT_EQ(window->getCurrentItem() != box, c.focusMoves);
        closeWindow(window);
    }
}

// Return in a list box is taken only when an enabled default button takes it.
TEST_F(AppTest, ReturnInAListBoxIsTakenOnlyByAnEnabledDefaultButton)
{
    ASSERT_TRUE(start());
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled default" : "disabled default");
        AWindow* window = makeWindow(app);
        auto* ok = initObject(new ATextButton(window, 10, AResizeRect(ARect(220, 10, 300, 34)), true, "OK"));
        auto* list = initObject(new AListBox(window, 44, AResizeRect(ARect(10, 10, 150, 150)), 0, 0));
        auto* pressed = initObject(new CommandActor(window, 52));
        window->addAction(52, pressed, 10, nullptr);
        drain();
        window->setDefaultItem(10);
        ok->setState(enabled ? AClusterItem::kEnabled : AClusterItem::kDisabled);
        AKeyEvent press(VK_RETURN, 0, 1);
        EXPECT_EQ(list->handleKeyEvent(press), enabled ? gNoChangeCommand : gPassThroughCommand);
        EXPECT_EQ(pressed->fCalls, enabled ? 1 : 0);
        closeWindow(window);
    }
}

// List controls that record the selection changes they post.
template <class List> class TRecordingList : public List
{
public:
    using List::List;
    void postChange(int32_t code) override
    {
        if (code == 2)
            ++fSelectionChanges;
        List::postChange(code);
    }
    int fSelectionChanges = 0;
};

TEST_F(AppTest, ItemsAndTheirValuesComeFromLinesOfText)
{
    ASSERT_TRUE(start());
    AWindow* window = makeWindow(app);
    struct Case
    {
        const char* text;
        std::vector<std::string> items;
        std::vector<std::string> values; // empty: the items carry none
    } cases[] = {
        {"rouge#1\nvert#2\r\nbleu#3", {"rouge", "vert", "bleu"}, {"1", "2", "3"}},
        {"a\\#b#v", {"a\\#b"}, {"v"}},
        {"seul\n", {"seul"}, {}},
        {"un\n\ntrois", {"un", "", "trois"}, {}},
        {"x\\\\#y", {"x\\\\"}, {"y"}}, // a doubled backslash escapes itself
    };
    int16_t id = 60;
    for (const Case& c : cases) {
        auto* list = initObject(new AListBox(window, id++, AResizeRect(ARect(10, 10, 150, 150)), 0, 0));
        EXPECT_EQ(list->addItems(c.text), static_cast<int16_t>(c.items.size())) << c.text;
        ASSERT_EQ(list->count(), static_cast<int16_t>(c.items.size())) << c.text;
        for (size_t i = 0; i < c.items.size(); ++i) {
            EXPECT_EQ(std::string(list->itemText(static_cast<int16_t>(i)).text()), c.items[i]) << c.text;
            if (c.values.empty()) {
                continue; // asking a list without values for one is a fault
            }
            std::string value = list->getItemValue(static_cast<int16_t>(i)).text();
            EXPECT_EQ(value, c.values[i]) << c.text;
        }
        EXPECT_EQ(list->getItemValue(99).length(), 0);
        AComponent* gone = list;
        deleteObject(gone);
    }
    closeWindow(window);
}

TEST_F(AppTest, ValuesFollowTheirItemsOnInsertionAndRemoval)
{
    ASSERT_TRUE(start());
    AWindow* window = makeWindow(app);
    auto* list = initObject(new AListBox(window, 70, AResizeRect(ARect(10, 10, 150, 150)), 0, 0));
    list->addItems("b#2\nc#3");
    EXPECT_EQ(list->addItems("a#1", 0), 1);
    EXPECT_STREQ(list->itemText(0).text(), "a");
    for (int16_t i = 0; i < 3; ++i)
        EXPECT_EQ(list->getItemValue(i).text()[0], '1' + i);
    EXPECT_EQ(list->removeItem(0), 2);
    EXPECT_STREQ(list->getItemValue(0).text(), "2");
    EXPECT_STREQ(list->getItemValue(1).text(), "3");
    EXPECT_EQ(list->removeItem(5), -1);
    EXPECT_EQ(list->find("C", -1, true), 1);
    EXPECT_EQ(list->find("b", -1, false), 0);
    closeWindow(window);
}

TEST_F(AppTest, AListReportsItsSelectionAgainAComboDoesNot)
{
    ASSERT_TRUE(start());
    AWindow* window = makeWindow(app);
    auto* list =
        initObject(new TRecordingList<AListBox>(window, 71, AResizeRect(ARect(10, 10, 150, 150)), 0, 0));
    auto* combo = initObject(
        new TRecordingList<AComboBox>(window, 72, AResizeRect(ARect(200, 10, 340, 150)), 0, 0, ""));
    for (AItemList* l : std::initializer_list<AItemList*>{list, combo})
        l->addItems("un\ndeux");
    list->select(1);
    list->select(1);
    combo->select(1);
    combo->select(1);
    EXPECT_EQ(list->fSelectionChanges, 2);
    EXPECT_EQ(combo->fSelectionChanges, 1);
    EXPECT_STREQ(combo->getSelectedText().text(), "deux");
    char cls[32] = {};
    GetClassNameA(combo->getHwnd(), cls, sizeof cls);
    EXPECT_STREQ(cls, "JQ_ComboBox");
    list->select(7); // out of range: nothing
    EXPECT_EQ(list->fSelectionChanges, 2);
    closeWindow(window);
}

TEST_F(AppTest, ADialogOfControlItemsAnswersTheUserAndLooksLikeOne)
{
    ASSERT_TRUE(start());
    AWindow* window = initObject(
        new AWindow(app, 0, AResizeRect(ARect(60, 60, 440, 300)), "Options", "", 0x11, 0, 0, 0, 0, 0));
    // The dialog colour under everything, as the system draws dialogs.
    if (ADisplayEnv* env = window->getDisplayEnv())
        env->setBackColor(GetSysColor(COLOR_3DFACE));
    window->show();
    window->activateWindow(true);
    auto* ok = initObject(new ATextButton(window, IDOK, AResizeRect(ARect(280, 10, 360, 34)), true, "OK"));
    auto* cancel =
        initObject(new ATextButton(window, IDCANCEL, AResizeRect(ARect(280, 42, 360, 66)), false, "Annuler"));
    auto* phonetic =
        initObject(new ACheckBox(window, 20, AResizeRect(ARect(10, 44, 180, 62)), "&Phon\xE9tique"));
    auto* word =
        initObject(new AEditBox(window, 21, AResizeRect(ARect(10, 10, 260, 34)), AEditBox::kBorder, ""));
    auto* list = initObject(new AListBox(window, 22, AResizeRect(ARect(10, 70, 260, 200)), 0, 0));
    auto* domain = initObject(new AComboBox(window, 23, AResizeRect(ARect(280, 80, 370, 200)), 0, 0, ""));
    list->addItems("Champlain#1\nCharlemagne#2\nChartres#3\nChopin#4");
    domain->addItems("Histoire\nArts\nSciences");
    domain->select(0);
    for (ADisplayComponent* item :
         std::initializer_list<ADisplayComponent*>{ok, cancel, phonetic, word, list, domain})
        item->show();
    auto* actor = initObject(new CommandActor(window, 60));
    auto* checker = initObject(new CommandActor(window, 61));
    window->addAction(60, actor, IDOK, nullptr);
    window->addAction(61, checker, 20, nullptr);
    drain();
    window->setDefaultItem(IDOK);
    EXPECT_EQ(ok->getState() & AClusterItem::kEnabled, AClusterItem::kEnabled);

    // A click on the check box goes to its action; typing fills the field; the list takes a
    // click; Return in the field presses the default button.
    POINT p = vqtest::screenPoint(phonetic->getHwnd(), 4, 8);
    vqtest::click(p.x, p.y);
    drain();
    EXPECT_EQ(checker->fCalls, 1);
    // No modifier left down by whatever ran before.
    for (int vk : {VK_CONTROL, VK_MENU, VK_SHIFT})
        vqtest::keyUp(vk);
    drain();
    SetActiveWindow(GetAncestor(word->getHwnd(), GA_ROOT));
    SetFocus(word->getHwnd());
    ASSERT_EQ(GetFocus(), word->getHwnd());
    vqtest::typeText("Ch");
    drain();
    EXPECT_STREQ(word->getText().text(), "Ch");
    int h = static_cast<int>(SendMessageA(list->getHwnd(), LB_GETITEMHEIGHT, 0, 0));
    p = vqtest::screenPoint(list->getHwnd(), 10, 2 * h + 2);
    vqtest::click(p.x, p.y);
    drain();
    EXPECT_EQ(list->selectedIndex(), 2);
    EXPECT_STREQ(list->getItemValue(list->selectedIndex()).text(), "3");
    AKeyEvent ret(VK_RETURN, 0, 1);
    word->handleKeyEvent(ret);
    EXPECT_EQ(actor->fCalls, 1);

    SetFocus(word->getHwnd());
    drain();
    HWND frame = GetAncestor(ok->getHwnd(), GA_ROOT);
    ASSERT_TRUE(vqtest::saveWindowPng(frame, std::string(VQ_BUILD_DIR) + "/framework-dialog.png"));
    EXPECT_EQ(vqtest::clientPixel(ok->getHwnd(), 0, 0), GetSysColor(COLOR_WINDOWFRAME)); // the default mark
    closeWindow(window);
}

// A window whose copies carry a notice, as the application's do.
class TNoticeWindow : public AWindow
{
public:
    using AWindow::AWindow;
    AString getClipboardNote() override { return AString("(c) Vastoria"); }
};

// An edit box that records the selection changes (code 2) it posts.
class TRecordingEdit : public AEditBox
{
public:
    using AEditBox::AEditBox;
    void postChange(int32_t code) override
    {
        if (code == 2)
            ++fSelectionChanges;
        AEditBox::postChange(code);
    }
    int fSelectionChanges = 0;
};

// A drawn item that counts the wheel turns it receives.
class TWheelCounter : public AClusterItem
{
public:
    TWheelCounter(AComponent* parent, int16_t id, const AResizeRect& frame) : AClusterItem(parent, id, frame)
    {
    }
    ACommand* doMouseWheel(ALocatedPoint&, AWheelEvent&) override
    {
        ++fTurns;
        return gNoChangeCommand;
    }
    int fTurns = 0;
};

void clickAt(AEditBox* box, int x, int y)
{
    POINT p = vqtest::screenPoint(box->getHwnd(), x, y);
    vqtest::click(p.x, p.y);
}

TEST_F(AppTest, TheFirstClickIntoAFieldMakesItTheTargetAndSelectsItsText)
{
    ASSERT_TRUE(start());
    AWindow* window = makeWindow(app);
    auto* name =
        initObject(new TRecordingEdit(window, 30, AResizeRect(ARect(10, 10, 200, 32)), 0, "Bonjour"));
    auto* other = initObject(new TRecordingEdit(window, 31, AResizeRect(ARect(10, 50, 200, 72)), 0, "Monde"));
    auto* notes = initObject(new TRecordingEdit(window, 32, AResizeRect(ARect(10, 90, 200, 180)),
                                                AEditBox::kMultiLineKeys, "Une ligne"));
    for (AEditBox* box :
         {static_cast<AEditBox*>(name), static_cast<AEditBox*>(other), static_cast<AEditBox*>(notes)})
        box->show();
    drain();
    EXPECT_EQ(name->getCursorId(), 32513); // the I-beam, as the field has no cursor of its own
    other->becomeTarget(false);
    drain();
    ASSERT_EQ(app->getTarget(), other);

    clickAt(name, 30, 5);
    drain();
    EXPECT_EQ(app->getTarget(), name);
    EXPECT_EQ(GetFocus(), name->getHwnd());
    EXPECT_EQ(name->getSelection(), (std::pair<int32_t, int32_t>(0, 7)));
    EXPECT_EQ(name->fSelectionChanges, 1); // the release
    // The next click goes to the field and places the caret.
    clickAt(name, 1, 5);
    drain();
    auto [start, end] = name->getSelection();
    EXPECT_EQ(start, end);
    EXPECT_EQ(name->fSelectionChanges, 2);

    // A field that keeps its line breaks selects nothing on becoming the target.
    notes->setSelection(2, 2);
    clickAt(notes, 30, 5);
    drain();
    EXPECT_EQ(app->getTarget(), notes);
    EXPECT_EQ(notes->getSelection(), (std::pair<int32_t, int32_t>(2, 2)));

    // A field that does not take the focus on a click leaves the press to the control.
    other->fClickTakesFocus = false;
    clickAt(other, 1, 5);
    drain();
    EXPECT_EQ(GetFocus(), other->getHwnd());
    auto [from, to] = other->getSelection();
    EXPECT_EQ(from, to);
    closeWindow(window);
}

void haloAndAlignment(fwtest::StartedApp* app, const std::function<void()>& drain);

TEST_F(AppTest, TheHaloRingFollowsTheFocusAndTheEnvironmentAlignsTheText)
{
    ASSERT_TRUE(start());
    try {
        haloAndAlignment(app, [this]() { drain(); });
    } catch (const AError& e) {
        FAIL() << "error " << (e.fFile ? e.fFile : "") << ":" << e.fLine;
    }
}

void haloAndAlignment(fwtest::StartedApp* app, const std::function<void()>& drain)
{
    AWindow* window = makeWindow(app);
    const ARect bordered(20, 20, 220, 44), plain(20, 70, 220, 94);
    auto* first = initObject(
        new AEditBox(window, 30, AResizeRect(bordered), AEditBox::kHalo | AEditBox::kBorder, "Encadr\xE9"));
    auto* second = initObject(new AEditBox(window, 31, AResizeRect(plain), AEditBox::kHalo, "Halo"));
    ADisplayEnv centred(nullptr, ADisplayEnv::kInherit, ADisplayEnv::kInherit, AStaticText::kCentred);
    ADisplayEnv right(nullptr, ADisplayEnv::kInherit, ADisplayEnv::kInherit, AStaticText::kRight);
    // The environment's alignment value: 2 centres, 1 aligns right.
    for (ADisplayEnv* env : {&centred, &right}) {
        auto* aligned = new AEditBox(window, 32, AResizeRect(ARect(240, 20, 420, 44)), 0, "Milieu");
        aligned->setEnv(*env);
        initObject(aligned);
        EXPECT_EQ(GetWindowLongA(aligned->getHwnd(), GWL_STYLE) & (ES_CENTER | ES_RIGHT),
                  env == &centred ? ES_CENTER : ES_RIGHT);
        EXPECT_EQ(aligned->getVisibleFrame(), aligned->AControl::getVisibleFrame());
        AComponent* gone = aligned;
        deleteObject(gone);
    }
    for (AEditBox* box : {first, second})
        box->show();
    drain();
    EXPECT_FALSE(GetWindowLongA(first->getHwnd(), GWL_STYLE) & (ES_CENTER | ES_RIGHT));
    EXPECT_EQ(first->getVisibleFrame(), ARect(16, 16, 224, 48));

    HWND client = window->getHwnd();
    const COLORREF ring = GetSysColor(COLOR_HIGHLIGHT), line = GetSysColor(COLOR_WINDOWFRAME);
    const COLORREF ground = vqtest::clientPixel(client, 5, 5);
    auto pixel = [&](int x, int y) {
        drain();
        return vqtest::clientPixel(client, x, y);
    };
    // Outer edge of the ring, and the bordered form's line right round the frame.
    const int y1 = (bordered.top + bordered.bottom) / 2, y2 = (plain.top + plain.bottom) / 2;
    first->becomeTarget(true);
    EXPECT_EQ(pixel(bordered.left - 4, y1), ring);
    EXPECT_EQ(pixel(bordered.left - 1, y1), line);
    EXPECT_EQ(pixel(plain.left - 4, y2), ground);
    ASSERT_TRUE(vqtest::saveWindowPng(GetAncestor(client, GA_ROOT),
                                      std::string(VQ_BUILD_DIR) + "/framework-edit-halo.png"));

    second->becomeTarget(true);
    EXPECT_EQ(pixel(plain.left - 4, y2), ring);
    EXPECT_EQ(pixel(plain.left - 1, y2), ground); // the plain form has no line
    EXPECT_EQ(pixel(bordered.left - 4, y1), ground);
    EXPECT_EQ(pixel(bordered.left - 1, y1), line);

    // A window that loses its activation shows no ring; it comes back with the activation.
    window->activateWindow(false);
    EXPECT_EQ(pixel(plain.left - 4, y2), ground);
    window->activateWindow(true);
    EXPECT_EQ(pixel(plain.left - 4, y2), ring);
    closeWindow(window);
}

// The border bit alone: the native field sits 2 pixels inside the frame and the parent
// draws the one-pixel line on the frame's edge, in the margin the field leaves. A frame no
// taller than the font's line (the account window's fields) leaves the centred field no
// margin above and below it: the line goes round the field there, whole, not under it.
TEST_F(AppTest, TheBorderBitAloneDrawsALineOnTheFrame)
{
    ASSERT_TRUE(start());
    AWindow* window = makeWindow(app);
    const ARect bordered(20, 20, 220, 44), plain(20, 70, 220, 94), tight(20, 120, 220, 132);
    auto* first =
        initObject(new AEditBox(window, 30, AResizeRect(bordered), AEditBox::kBorder, "Encadr\xE9"));
    auto* second = initObject(new AEditBox(window, 31, AResizeRect(plain), 0, "Nu"));
    auto* third = initObject(new AEditBox(window, 32, AResizeRect(tight), AEditBox::kBorder, "Serr\xE9"));
    first->show();
    second->show();
    third->show();
    window->invalidate();
    drain();
    HWND client = window->getHwnd();
    const COLORREF ground = vqtest::clientPixel(client, 5, 5);
    const struct
    {
        ARect frame;
        bool line;
    } boxes[] = {{bordered, true}, {plain, false}};
    for (const auto& b : boxes) {
        const int32_t y = (b.frame.top + b.frame.bottom) / 2, x = (b.frame.left + b.frame.right) / 2;
        for (const APoint& edge : {APoint(b.frame.left, y), APoint(b.frame.right - 1, y),
                                   APoint(x, b.frame.top), APoint(x, b.frame.bottom - 1)})
            EXPECT_EQ(vqtest::clientPixel(client, edge.h, edge.v) != ground, b.line)
                << edge.h << "," << edge.v;
        // Nothing outside the frame.
        EXPECT_EQ(vqtest::clientPixel(client, b.frame.left - 1, y), ground);
    }
    RECT placed{};
    GetWindowRect(third->getHwnd(), &placed);
    POINT top{placed.left, placed.top}, bottom{placed.right, placed.bottom};
    ScreenToClient(client, &top);
    ScreenToClient(client, &bottom);
    ASSERT_LE(top.y, tight.top) << "the font's line fills the tight frame";
    const int32_t x = (tight.left + tight.right) / 2;
    EXPECT_NE(vqtest::clientPixel(client, x, top.y - 1), ground) << "no line above the tight field";
    EXPECT_NE(vqtest::clientPixel(client, x, bottom.y), ground) << "no line below the tight field";
    EXPECT_NE(vqtest::clientPixel(client, tight.left, (tight.top + tight.bottom) / 2), ground);
    ASSERT_TRUE(vqtest::saveWindowPng(GetAncestor(client, GA_ROOT),
                                      std::string(VQ_BUILD_DIR) + "/framework-edit-border.png"));
    closeWindow(window);
}

TEST_F(AppTest, TheWheelOverAnotherItemReachesItWhileAFieldHasTheFocus)
{
    ASSERT_TRUE(start());
    AWindow* window = makeWindow(app);
    auto* field = initObject(new AEditBox(window, 30, AResizeRect(ARect(10, 10, 200, 32)), 0, "Texte"));
    auto* list = initObject(new TWheelCounter(window, 31, AResizeRect(ARect(10, 60, 200, 200))));
    field->show();
    list->show();
    field->becomeTarget(true);
    drain();
    ASSERT_EQ(GetFocus(), field->getHwnd());
    POINT p = vqtest::screenPoint(window->getHwnd(), 100, 120);
    vqtest::moveMouse(p.x, p.y);
    vqtest::wheel(-WHEEL_DELTA);
    drain();
    EXPECT_EQ(list->fTurns, 1);
    // Over the field itself, nothing takes the turn.
    p = vqtest::screenPoint(window->getHwnd(), 100, 20);
    vqtest::moveMouse(p.x, p.y);
    vqtest::wheel(WHEEL_DELTA);
    drain();
    EXPECT_EQ(list->fTurns, 1);
    closeWindow(window);
}

TEST_F(AppTest, TheNativeFieldFollowsItsFrame)
{
    ASSERT_TRUE(start());
    AWindow* window = makeWindow(app);
    auto* box = initObject(new AEditBox(window, 30, AResizeRect(ARect(10, 10, 200, 32)), 0, ""));
    box->show();
    drain();
    auto nativeRect = [&]() {
        RECT r{};
        GetWindowRect(box->getHwnd(), &r);
        POINT tl{r.left, r.top}, br{r.right, r.bottom};
        ScreenToClient(window->getHwnd(), &tl);
        ScreenToClient(window->getHwnd(), &br);
        return ARect(tl.x, tl.y, br.x, br.y);
    };
    ARect before = nativeRect();
    EXPECT_EQ(before.left, 12);
    EXPECT_EQ(before.right, 198);
    EXPECT_EQ(before.top - 10, 32 - before.bottom); // one line centred in the height
    box->moveToFrame(ARect(30, 40, 330, 72));
    drain();
    EXPECT_EQ(box->getFrame(), ARect(30, 40, 330, 72));
    ARect after = nativeRect();
    EXPECT_EQ(after.left, 32);
    EXPECT_EQ(after.right, 328);
    EXPECT_EQ(after.top - 40, 72 - after.bottom);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    closeWindow(window);
}

TEST_F(AppTest, CopiesFromAFieldCarryNoNotice)
{
    ASSERT_TRUE(start());
    AWindow* window = initObject(
        new TNoticeWindow(app, 0, AResizeRect(ARect(40, 40, 440, 300)), "Champs", "", 0x11, 0, 0, 0, 0, 0));
    window->show();
    window->activateWindow(true);
    auto* box = initObject(new AEditBox(window, 30, AResizeRect(ARect(10, 10, 200, 32)), 0, ""));
    // A long copied text: the window would add its notice, the field adds none.
    std::string text(120, 'a');
    auto block = [&]() {
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
        std::memcpy(GlobalLock(h), text.c_str(), text.size() + 1);
        GlobalUnlock(h);
        return h;
    };
    auto content = [](HGLOBAL h) {
        std::string s(static_cast<const char*>(GlobalLock(h)));
        GlobalUnlock(h);
        GlobalFree(h);
        return s;
    };
    EXPECT_EQ(content(app->amendClipboardData(box, CF_TEXT, block())), text);
    EXPECT_NE(content(app->amendClipboardData(window, CF_TEXT, block())).find("(c) Vastoria"),
              std::string::npos);
    closeWindow(window);
}

} // namespace

// The bordered controls superclass the custom-controls library's classes. This machine has
// no such library, as a Windows machine without it: asking for one names the library in a
// box and stops on the framework's assertion, and nothing of the item is left behind.
TEST_F(AppTest, BorderedControlsNeedTheCustomControlsLibrary)
{
    ASSERT_TRUE(start("VqTest", 0, 0, 0x4000));
    AWindow* window = makeWindow(app);
    vqtest::resetDisplayRecords();
    const int32_t live = AObject::liveCount();
    auto expectLibraryRefused = [&](AComponent* item, const char* what) {
        const size_t boxes = vqtest::shownMessageBoxes().size();
        try {
            initObject(item);
            ADD_FAILURE() << what << ": made without the library";
        } catch (const AAssertError& e) {
            EXPECT_STREQ(e.fFile, "wxwins") << what;
            EXPECT_EQ(e.fLine, 186) << what;
        }
        ASSERT_EQ(vqtest::shownMessageBoxes().size(), boxes + 1) << what;
        EXPECT_EQ(vqtest::shownMessageBoxes().back().text, "bwcc32.dll") << what;
        EXPECT_EQ(AObject::liveCount(), live) << what;
        EXPECT_EQ(window->children().count(), 0) << what;
    };
    const AResizeRect frame(ARect(20, 20, 120, 44));
    auto* button = new AIconButton(window, 20, frame, "#0");
    button->setStyleBits(AIconButton::kNativeButton, true);
    expectLibraryRefused(button, "native icon button");
    // The application's flag word makes check boxes and radio buttons bordered ones.
    expectLibraryRefused(new ACheckBox(window, 21, frame, "Phon\xE9tique"), "check box");
    expectLibraryRefused(new ARadioButton(window, 22, frame, "Articles"), "radio button");
    expectLibraryRefused(new AAdornment(window, 23, frame, 0x1), "adornment");
    auto* bitmap = new AStaticImage(window, 24, frame, "#3", AStaticImage::kNativeBitmap);
    expectLibraryRefused(bitmap, "bitmap picture");
    closeWindow(window);
}

// Without the flag word's bits the same items are the system's controls or draw themselves.
TEST_F(AppTest, PlainControlsWithoutTheBorderedFlags)
{
    ASSERT_TRUE(start());
    AWindow* window = makeWindow(app);
    vqtest::resetDisplayRecords();
    auto* box = initObject(new ACheckBox(window, 21, AResizeRect(ARect(20, 20, 160, 40)), "Phon\xE9tique"));
    auto* shade = initObject(new AAdornment(window, 23, AResizeRect(ARect(20, 50, 160, 52)), 0x1));
    // A picture shown through the system's icon control is placed at the item's frame.
    auto* icon = initObject(
        new AStaticImage(window, 25, AResizeRect(ARect(20, 60, 52, 92)), "#3", AStaticImage::kNativeIcon));
    drain();
    char cls[32] = {};
    GetClassNameA(box->getHwnd(), cls, sizeof cls);
    EXPECT_STREQ(cls, "JQ_CheckBox");
    EXPECT_EQ(shade->getHwnd(), nullptr);
    ASSERT_NE(icon->getHwnd(), nullptr);
    GetClassNameA(icon->getHwnd(), cls, sizeof cls);
    EXPECT_STREQ(cls, "JQ_StaticIcon");
    EXPECT_EQ(icon->getNativeFrame(), ARect(20, 60, 52, 92));
    EXPECT_TRUE(vqtest::shownMessageBoxes().empty());
    closeWindow(window);
}
