// The pop-up tree window on the headless display: built from its template, filled with
// marked and disabled entries, placed under its anchor, driven by injected clicks and
// keys through sub-lists to a choice that reaches the source, and deleted on the choice
// and when it loses the activation.
#include "panes/lists/popups/upopup_source.h"
#include "panes/lists/popups/upopup_tree.h"
#include "panes/lists/popups/upopup_view.h"

#include "app/lists/sfeeders_progress.h"
#include "document/views/glist.h"
#include "document/views/gviews.h"
#include "framework/application/fappli.h"
#include "framework/components/fcompo.h"
#include "framework/controls/fcontrol.h"
#include "fw_app_support.h"
#include "platform/testing/testing.h"
#include "platform/user/user.h"

#include <map>
#include <string>
#include <vector>

namespace {

// Lists by key; a label starting with '>' opens its sub-list, one starting with '-' is
// disabled.
class TreeSource : public APopupTreeSource
{
public:
    TreeSource() : APopupTreeSource(nullptr) {}
    AString getText(const char* key, int16_t) override
    {
        auto it = fLists.find(key);
        return AString(it == fLists.end() ? "" : it->second.c_str());
    }
    APopupTreeEntry* makeEntry(const char* line, int16_t level, int16_t index) override
    {
        APopupTreeEntry* entry = APopupTreeSource::makeEntry(line, level, index);
        if (line[0] == '>')
            entry->fLeaf = 0;
        if (line[0] == '-')
            entry->fEnabled = 0;
        return entry;
    }
    void entrySelected(int16_t index, int16_t level, int32_t) override
    {
        fEvents.push_back("selected " + std::to_string(index) + "@" + std::to_string(level));
    }
    void entryChosen(const char* text, const char* key, int16_t index, PopupTree* root) override
    {
        fEvents.push_back(std::string("chosen ") + key + " " + std::to_string(index));
        fText = text;
        fRoot = root;
    }
    std::map<std::string, std::string> fLists;
    std::vector<std::string> fEvents;
    std::string fText;
    PopupTree* fRoot = nullptr;
};

class PopupTreeWindow : public fwtest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(start());
        fSource.fLists[""] = "Rouge#12\n>Couleurs#col\n-Gris#g\nVert#13";
        fSource.fLists["col"] = "Cyan#c1\nMagenta#c2\n>Plus#more";
        fSource.fLists["more"] = "Noir#n";
    }
    void TearDown() override
    {
        vqtest::resetInput();
        AppTest::TearDown();
    }

    PopupTree* open(int32_t flags, const ARect& anchor = ARect(100, 20, 140, 40))
    {
        auto* tree = objectCast<PopupTree>(loadComponent(app, "PopupTree", 0));
        EXPECT_NE(tree, nullptr);
        if (!tree)
            return nullptr;
        tree->setup(app, &fSource, "PopupTree", flags, 0);
        tree->loadEntries(fSource.fLists[""].c_str());
        tree->setEntryValue(0, 1);
        tree->showAt(anchor);
        drain();
        return tree;
    }
    // The screen point near the start of a line of a tree, on its label.
    static POINT linePoint(PopupTree* tree, int32_t line)
    {
        auto* list = dynamic_cast<ALineList*>(tree->fView->getRendererLayer()->getRenderer());
        ARect r = list->itemRect(line);
        APoint p = tree->fView->localToWindow(APoint(r.left + 8, (r.top + r.bottom) / 2));
        return vqtest::screenPoint(tree->getHwnd(), p.h, p.v);
    }
    void clickLine(PopupTree* tree, int32_t line)
    {
        POINT p = linePoint(tree, line);
        vqtest::click(p.x, p.y);
        drain();
    }
    // The down arrow pressed, its release left out: the line list's view moves its
    // selection on the release as well.
    void arrowDown()
    {
        vqtest::keyDown(VK_DOWN);
        drain();
        vqtest::resetInput();
    }
    static std::string lineText(PopupTree* tree, int32_t row)
    {
        APopupTreeLineSource source(tree, 0, 0);
        AString out;
        source.lineText(out, row, 0);
        return out.text();
    }

    TreeSource fSource;
};

TEST_F(PopupTreeWindow, OpensUnderItsAnchorWithMarkedAndDisabledEntries)
{
    PopupTree* tree = open(0x6042);
    ASSERT_NE(tree, nullptr);
    HWND hwnd = tree->getHwnd();
    ASSERT_TRUE(IsWindowVisible(hwnd));
    EXPECT_EQ(tree->getFrame().left, 100);
    EXPECT_EQ(tree->getFrame().top, 40);
    EXPECT_EQ(lineText(tree, 0), "/!6!/Rouge#12");
    EXPECT_EQ(lineText(tree, 2), "/5-Gris#g");
    EXPECT_EQ(lineText(tree, 3), "Vert#13");
    EXPECT_TRUE(vqtest::saveWindowPng(hwnd, dir.file("popup.png")));
}

// One entry, Rouge with key 12, written under each flag word: the mark column, the
// disabled prefix and the table.
TEST_F(PopupTreeWindow, AnEntrysLineFollowsTheTreesFlags)
{
    fSource.fLists[""] = "Rouge#12\n#7";
    PopupTree* tree = open(0x0042);
    ASSERT_NE(tree, nullptr);
    APopupTreeEntry* rouge = tree->entryAt(0);
    ASSERT_NE(rouge, nullptr);
    struct Case
    {
        int32_t flags;
        int16_t marked, enabled, table;
        const char* line;
    };
    const Case cases[] = {
        {0x0000, 0, 1, 0, " Rouge#12"},
        {0x4000, 0, 1, 0, "Rouge#12"},
        {0x1000, 0, 1, 1, "/&TABLE:100%:N0:[[100,0,0,0,0:0| Rouge*-15,0,0,0,0:0|    ]]&/#12"},
        {0x4000, 1, 1, 0, "/!6!/Rouge#12"},
        {0x2000, 0, 0, 0, " /5Rouge#12"},
        {0x6000, 1, 0, 0, "/!6!//5Rouge#12"},
        // Disabled counts only with its flag.
        {0x0000, 0, 0, 0, " Rouge#12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << std::hex << c.flags << " marked " << c.marked << " enabled " << c.enabled);
        tree->fFlags = c.flags;
        rouge->fMarked = c.marked;
        rouge->fEnabled = c.enabled;
        APopupTreeLineSource source(tree, 0, c.table);
        AString out;
        source.lineText(out, 0, 0);
        EXPECT_STREQ(out.text(), c.line);
    }
    tree->fFlags = 0;
    EXPECT_EQ(lineText(tree, 1), " #7") << "an empty label keeps its blank";
}

// Only a key pressed counts: Escape released leaves the window open.
TEST_F(PopupTreeWindow, AReleasedEscapeIsNotTheTreesKey)
{
    PopupTree* tree = open(0x0042);
    ASSERT_NE(tree, nullptr);
    HWND first = tree->getHwnd();
    auto* view = objectCast<PopupTreeView>(tree->fView);
    ASSERT_NE(view, nullptr);
    AKeyEvent up(27, 27, 0);
    view->dispatchKeyEvent(up);
    drain();
    EXPECT_TRUE(IsWindowVisible(first));
    AKeyEvent down(27, 27, 1);
    AComponent::doCommand(view->dispatchKeyEvent(down));
    drain();
    EXPECT_FALSE(IsWindow(first)) << "pressed, it closes the window";
}

TEST_F(PopupTreeWindow, ClicksOpenSubListsAndAChoiceReachesTheSource)
{
    PopupTree* tree = open(0x6042);
    ASSERT_NE(tree, nullptr);
    HWND first = tree->getHwnd();

    clickLine(tree, 2); // disabled: nothing at all
    EXPECT_TRUE(fSource.fEvents.empty());
    EXPECT_TRUE(IsWindowVisible(first));
    auto* lines = dynamic_cast<ALineList*>(tree->fView->getRendererLayer()->getRenderer());
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->firstSelectedItem(), -1) << "the press does not leave the disabled entry lit";

    clickLine(tree, 1);
    ASSERT_NE(tree->fChild, nullptr) << "the sub-list of Couleurs";
    PopupTree* child = tree->fChild;
    EXPECT_EQ(child->fParent, tree);
    EXPECT_EQ(child->fFlags, 0x6041) << "centred under the clicked line";
    EXPECT_EQ(fSource.fEvents, (std::vector<std::string>{"selected 1@0"}));
    EXPECT_TRUE(IsWindowVisible(child->getHwnd()));

    clickLine(child, 1);
    EXPECT_EQ(fSource.fEvents, (std::vector<std::string>{"selected 1@0", "selected 1@0", "chosen c2 1"}));
    EXPECT_EQ(fSource.fText, "c2") << "the list's hit text of a line with a link: its link";
    EXPECT_EQ(fSource.fRoot, tree);
    drain();
    EXPECT_FALSE(IsWindow(first)) << "the chain is deleted on the choice";
}

TEST_F(PopupTreeWindow, KeysMoveBackAndForward)
{
    PopupTree* tree = open(0x2042);
    ASSERT_NE(tree, nullptr);
    HWND first = tree->getHwnd();
    vqtest::pressKey(VK_LEFT); // the first window has no parent: stays
    drain();
    EXPECT_TRUE(IsWindowVisible(first));

    arrowDown();
    vqtest::pressKey(VK_RIGHT);
    drain();
    ASSERT_NE(tree->fChild, nullptr);
    HWND second = tree->fChild->getHwnd();
    vqtest::pressKey(VK_ESCAPE);
    drain();
    EXPECT_FALSE(IsWindow(second)) << "Escape closes the sub-list";
    EXPECT_EQ(tree->fChild, nullptr);
    EXPECT_TRUE(IsWindowVisible(first)) << "and leaves its parent open";

    arrowDown();
    arrowDown();
    vqtest::pressKey(VK_RIGHT);
    drain();
    ASSERT_FALSE(fSource.fEvents.empty());
    EXPECT_EQ(fSource.fEvents.back(), "chosen 13 3");
    EXPECT_FALSE(IsWindow(first));
}

TEST_F(PopupTreeWindow, LosingTheActivationClosesTheChain)
{
    PopupTree* tree = open(0x0042);
    ASSERT_NE(tree, nullptr);
    HWND first = tree->getHwnd();
    clickLine(tree, 1);
    ASSERT_NE(tree->fChild, nullptr);
    HWND second = tree->fChild->getHwnd();
    vqtest::deactivateApp();
    drain();
    EXPECT_FALSE(IsWindow(second));
    EXPECT_FALSE(IsWindow(first));
    EXPECT_EQ(fSource.fEvents, (std::vector<std::string>{"selected 1@0"})) << "no choice";
}

// Preset rows in place of entries: "label#key" lines.
class PresetRows : public ALineSource
{
public:
    void lineText(AString& out, int32_t row, int16_t) override
    {
        out = (std::string("Ligne ") + std::to_string(row) + "#k" + std::to_string(row)).c_str();
    }
    int32_t lineCount() override { return 3; }
};

TEST_F(PopupTreeWindow, PresetRowsReportTheChoiceOrOnlySelect)
{
    for (bool withSource : {true, false}) {
        fSource.fEvents.clear();
        auto* tree = objectCast<PopupTree>(loadComponent(app, "PopupTree", 0));
        ASSERT_NE(tree, nullptr);
        tree->setup(app, withSource ? &fSource : nullptr, "PopupTree", 0x42, 0);
        auto* rows = new PresetRows;
        ARefCounted::addRef(rows);
        tree->setLineSource(rows, 0);
        tree->showAt(ARect(100, 20, 140, 40));
        drain();
        HWND hwnd = tree->getHwnd();
        clickLine(tree, 2);
        if (withSource) {
            EXPECT_EQ(fSource.fEvents, (std::vector<std::string>{"selected 2@0", "chosen k2 2"}));
            // Hidden, it loses the activation, and that deletes it.
            EXPECT_FALSE(IsWindow(hwnd));
        } else {
            EXPECT_TRUE(fSource.fEvents.empty());
            EXPECT_EQ(tree->fSelection, 2);
            EXPECT_TRUE(IsWindowVisible(hwnd));
        }
        vqtest::deactivateApp();
        drain();
        EXPECT_FALSE(IsWindow(hwnd));
        vqtest::activateApp();
        drain();
    }
}

// Entries loaded again replace the earlier ones (the sanitizer's leak check sees the old map
// freed).
TEST_F(PopupTreeWindow, EntriesLoadedAgainReplaceTheEarlierOnes)
{
    auto* tree = objectCast<PopupTree>(loadComponent(app, "PopupTree", 0));
    ASSERT_NE(tree, nullptr);
    tree->setup(app, &fSource, "PopupTree", 0, 0);
    tree->loadEntries("a#1\nb#2");
    tree->loadEntries("c#3");
    AString text;
    tree->getItemText(text, 0);
    EXPECT_NE(std::string(text.text()).find('c'), std::string::npos) << text.text();
    EXPECT_EQ(tree->entryAt(1), nullptr);
    tree->showAt(ARect(100, 20, 140, 40));
    drain();
    vqtest::deactivateApp();
    drain();
    vqtest::activateApp();
    drain();
}

TEST_F(PopupTreeWindow, TableModeAndMinimumWidth)
{
    auto* narrow = objectCast<PopupTree>(loadComponent(app, "PopupTree", 0));
    ASSERT_NE(narrow, nullptr);
    narrow->setMinWidth(146);
    narrow->setup(app, &fSource, "PopupTree", 0x42, 0);
    narrow->loadEntries("a#1\nb#2");
    narrow->showAt(ARect(100, 20, 140, 40));
    drain();
    // The lines are far narrower: the window takes the minimum.
    EXPECT_GE(narrow->getFrame().right - narrow->getFrame().left, 146);
    EXPECT_LT(narrow->getFrame().right - narrow->getFrame().left, 160);
    vqtest::deactivateApp();
    drain();
    vqtest::activateApp();
    drain();

    PopupTree* table = open(0x1042);
    ASSERT_NE(table, nullptr);
    APopupTreeLineSource source(table, 0, 1);
    AString line;
    source.lineText(line, 1, 0);
    EXPECT_EQ(std::string(line.text()),
              "/&TABLE:100%:N0:[[100,0,0,0,0:0| >Couleurs*-15,0,0,0,0:0|/!5!/]]&/#col");
    EXPECT_TRUE(IsWindowVisible(table->getHwnd()));
}

// A pop-up shows all its lines: the pointer resting on its last line, near its bottom edge,
// scrolls nothing, where the lines went up one by one until the last stood alone at the
// top over empty rows.
TEST_F(PopupTreeWindow, ThePointerRestingOnTheLastLineLeavesTheLinesInPlace)
{
    PopupTree* tree = open(0x42);
    ASSERT_NE(tree, nullptr);
    auto* list = dynamic_cast<ALineList*>(tree->fView->getRendererLayer()->getRenderer());
    ASSERT_NE(list, nullptr);
    const int32_t bottom = tree->fView->getSize().v;
    for (int32_t y : {bottom - 12, bottom - 3, bottom - 2}) {
        APoint p = tree->fView->localToWindow(APoint(8, y));
        POINT s = vqtest::screenPoint(tree->getHwnd(), p.h, p.v);
        vqtest::moveMouse(s.x, s.y);
        drain();
    }
    for (int i = 0; i < 20; ++i) {
        vqtest::advanceClock(150);
        drain();
    }
    EXPECT_EQ(list->firstVisibleKey(), 0);
}

// A click that opens nothing is a choice: an entry with a sub-list whose text is empty, and
// a disabled entry when the tree does not show disabled entries.
TEST_F(PopupTreeWindow, AClickThatOpensNothingIsAChoice)
{
    fSource.fLists[""] = "Rouge#12\n>Vide#vide\n-Gris#g";
    const struct
    {
        int32_t flags;
        int32_t line;
        const char* chosen;
    } cases[] = {
        {0x2042, 1, "chosen vide 1"},
        {0x0042, 2, "chosen g 2"},
    };
    for (const auto& c : cases) {
        fSource.fEvents.clear();
        PopupTree* tree = open(c.flags);
        ASSERT_NE(tree, nullptr);
        HWND hwnd = tree->getHwnd();
        clickLine(tree, c.line);
        EXPECT_EQ(fSource.fEvents,
                  (std::vector<std::string>{"selected " + std::to_string(c.line) + "@0", c.chosen}))
            << std::hex << c.flags;
        EXPECT_FALSE(IsWindow(hwnd)) << "the chain closes";
        vqtest::activateApp();
        drain();
    }
}

// The anchor's tooltip would cover the window: its help text is empty while the window is
// open and comes back when it goes.
TEST_F(PopupTreeWindow, TheAnchorsHelpTextComesBackWhenTheWindowCloses)
{
    auto* dialog = initObject(new AProgressDialog(300));
    ASSERT_NE(dialog, nullptr);
    ATextButton* anchor = dialog->fCancelButton;
    ASSERT_NE(anchor, nullptr);
    anchor->setHelp("Arr\xEAter le tri", 0);
    auto* tree = objectCast<PopupTree>(loadComponent(app, "PopupTree", 0));
    ASSERT_NE(tree, nullptr);
    tree->setup(app, &fSource, "PopupTree", 0x42, 0);
    tree->loadEntries(fSource.fLists[""].c_str());
    tree->setAnchorItem(anchor);
    tree->showAt(ARect(100, 20, 140, 40));
    drain();
    HWND hwnd = tree->getHwnd();
    EXPECT_STREQ(anchor->getHelp().text(), "");
    vqtest::deactivateApp();
    drain();
    ASSERT_FALSE(IsWindow(hwnd));
    EXPECT_STREQ(anchor->getHelp().text(), "Arr\xEAter le tri");
    vqtest::activateApp();
    drain();
    dialog->destroy();
    delete dialog;
}

// A pop-up keeps clear of the last 22 pixels of its opener's window: one that would pass
// below them is moved up, its size kept.
TEST_F(PopupTreeWindow, APopupStaysAboveTheBottomOfItsOpenersWindow)
{
    auto* dialog = initObject(new AProgressDialog(300));
    ASSERT_NE(dialog, nullptr);
    dialog->show();
    drain();
    // The anchor is in the opener's window: the dialog's own.
    AProgressDialog* opener = dialog;
    for (const int32_t anchorTop : {10, 60}) {
        SCOPED_TRACE(anchorTop);
        auto* tree = objectCast<PopupTree>(loadComponent(app, "PopupTree", 0));
        ASSERT_NE(tree, nullptr);
        tree->setup(opener, &fSource, "PopupTree", 0x42, 0);
        tree->loadEntries("a#1\nb#2");
        tree->showAt(ARect(20, anchorTop, 60, anchorTop + 10));
        drain();
        RECT bounds{}, placed{};
        GetWindowRect(dialog->getHwnd(), &bounds);
        GetWindowRect(tree->getHwnd(), &placed);
        RECT client{};
        GetClientRect(dialog->getHwnd(), &client);
        POINT origin{0, 0};
        ClientToScreen(dialog->getHwnd(), &origin);
        const int32_t limit = origin.y + (client.bottom - client.top) - 22;
        const int32_t height = placed.bottom - placed.top;
        ASSERT_LT(height, limit - origin.y) << "the pop-up fits above the limit";
        if (anchorTop == 10)
            EXPECT_EQ(placed.top, origin.y + 20) << "under its anchor when it fits";
        else
            EXPECT_EQ(placed.bottom, limit) << "moved up to the limit";
        EXPECT_LE(placed.bottom, limit);
        vqtest::deactivateApp();
        drain();
        vqtest::activateApp();
        drain();
    }
    dialog->destroy();
    delete dialog;
}

} // namespace
