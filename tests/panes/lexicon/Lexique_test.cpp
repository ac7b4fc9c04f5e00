// The lexicon pop-up over the sample's small lexicon base: its rows, the category rows that
// open a sub-list below the picked row, and a picked word handed to the form's fields, the
// search run once and the windows closed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/lists/sfeeders.h"
#include "document/docbase/jqdocbase.h"
#include "document/model/gmodel.h"
#include "document/model/gparser.h"
#include "document/views/glist.h"
#include "document/views/gviews.h"
#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/controls/fcontrol.h"
#include "framework/drawing/fregion.h"
#include "framework/windows/fwindow.h"
#include "panes/lexicon/Lexique.h"
#include "panes/panes_support.h"
#include "platform/testing/testing.h"
#include "platform/user/user.h"

namespace {

constexpr int16_t kMainId = 7101;
constexpr int16_t kSecondId = 7102;
constexpr int16_t kValue = 7;

// The form: two fields of the main frame, and the searches it was asked to run.
class TestClient : public LexiqueClient
{
public:
    LexiqueContext* getContext() override { return &context; }
    void execSearch(int16_t itemId, int32_t value) override
    {
        searches.push_back({itemId, value, context.fMainField->getText().text(),
                            context.fSecondField ? context.fSecondField->getText().text() : ""});
    }
    struct Search
    {
        int16_t itemId;
        int32_t value;
        std::string main, second;
    };
    LexiqueContext context;
    std::vector<Search> searches;
};

void collect(AComponent* root, std::vector<Lexique*>& out)
{
    AComponentListIterator it(root->children());
    for (AComponent* child = it.first(); child; child = it.next()) {
        if (auto* found = objectCast<Lexique>(child))
            out.push_back(found);
        collect(child, out);
    }
}

class LexiconWindow : public panestest::SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        accessor = gDocBase->makeAccessor("LEXIQUE:MOTS", nullptr);
        ASSERT_NE(accessor, nullptr);
        ASSERT_EQ(accessor->getDocCount(0), 9);
        main = initObject(new AEditBox(frame(), kMainId, AResizeRect(ARect(10, 10, 200, 32)), 0, ""));
        second =
            initObject(new AEditBox(frame(), kSecondId, AResizeRect(ARect(10, 40, 200, 62)), 0, "avant"));
        client.context.fAccessor = accessor;
        client.context.fMainField = main;
        client.context.fSecondField = second;
    }
    void TearDown() override
    {
        delete accessor;
        SampleAppTest::TearDown();
    }
    std::vector<Lexique*> windows()
    {
        std::vector<Lexique*> out;
        collect(app, out);
        return out;
    }
    Lexique* openTop()
    {
        Lexique* top = Lexique::open(frame(), "Lexique", &client, kValue);
        drain();
        return top;
    }
    static ALineList* lines(Lexique* pane) { return dynamic_cast<ALineList*>(pane->listRenderer()); }
    // The rows' texts, as the list's source gives them.
    static std::vector<std::string> rows(Lexique* pane)
    {
        std::vector<std::string> out;
        ADocModel* model = lines(pane)->model();
        auto* parser = model ? dynamic_cast<ALineSourceParser*>(model->fParser) : nullptr;
        auto* feeder = parser ? dynamic_cast<AFeeder*>(parser->fSource) : nullptr;
        for (int32_t row = 0; feeder && row < feeder->lineCount(); ++row) {
            AString line;
            feeder->rawLine(line, feeder->recordOfRow(row), row, 0);
            std::string text = line.text();
            // The document's own line end.
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                text.pop_back();
            out.push_back(text);
        }
        return out;
    }
    // A click on the row: the list's hit runs the window's list command.
    void clickRow(Lexique* pane, int32_t row)
    {
        ASSERT_NE(lines(pane), nullptr);
        ASSERT_EQ(panestest::clickListRow(lines(pane), row), 3) << "a row's link";
        drain();
    }

    // The windows left after a press: none, or the top one alone, its closed sub-list gone
    // and its category still there to open; then closed.
    void expectLeftThenClose(Lexique* top, size_t count)
    {
        const std::vector<Lexique*> left = windows();
        ASSERT_EQ(left.size(), count) << "windows still open";
        if (count == 0)
            return;
        EXPECT_EQ(left[0], top);
        EXPECT_EQ(top->fSubList, nullptr);
        AComponent::doCommand(top->close());
        drain();
    }

    JQAccessor* accessor = nullptr;
    AEditBox* main = nullptr;
    AEditBox* second = nullptr;
    TestClient client;
};

TEST(LexiconRows, CategoryRowsNameTheirFirstDocumentAndCount)
{
    const struct
    {
        const char* text;
        bool category;
        int32_t first, count;
    } cases[] = {
        {"Arts#>120:35", true, 120, 35}, {">12:3", true, 12, 3},   {"X#>7:0", true, 7, 0},
        {"X#>7", true, 7, -1},           {"A#B>1:2", false, 0, 2}, {"mot", false, 0, -1},
        {"terme:domaine", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Lexique::isCategoryRow(c.text), c.category);
        if (c.category)
            EXPECT_EQ(Lexique::categoryFirst(c.text), c.first);
        EXPECT_EQ(Lexique::categoryCount(c.text), c.count);
    }
}

TEST_F(LexiconWindow, ListsTheBaseAndLeavesTheFieldCommandToTheWindow)
{
    Lexique* top = openTop();
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->isShown());
    EXPECT_EQ(top->fSubTemplate, AString("LexiqueListe")) << "sub-lists without the type-ahead strip";
    EXPECT_EQ(top->fEdit, nullptr);
    const std::vector<std::string> all = rows(top);
    ASSERT_EQ(all.size(), 9u);
    EXPECT_EQ(all[1], "Architecture#>4:3");
    EXPECT_EQ(all[8], "gothique:architecture#gothique:architecture");
    EXPECT_EQ(lines(top)->fMinAscent + lines(top)->fMinDescent, 28);
    EXPECT_EQ(top->commandStatus(Lexique::kFieldCmd, nullptr), 2);
    for (int16_t command : {Lexique::kCloseCmd, Lexique::kListCmd, Lexique::kPickCmd})
        EXPECT_EQ(top->commandStatus(command, nullptr), 1) << command;
    EXPECT_EQ(top->doMenuCommand(Lexique::kFieldCmd, nullptr), gPassThroughCommand);
}

TEST_F(LexiconWindow, AContextWithoutBaseListsNothing)
{
    client.context.fAccessor = nullptr;
    Lexique* top = openTop();
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(rows(top).empty());
}

// A picked word fills the form's fields (the part after its first ":" the second field),
// runs the form's search once and closes the window.
TEST_F(LexiconWindow, APickedWordFillsTheFormAndRunsItsSearch)
{
    const struct
    {
        int32_t row;
        const char* main;
        const char* second;
    } cases[] = {{0, "abside", "avant"}, {2, "fresque", "peinture"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        client.searches.clear();
        second->setText(AString("avant"));
        Lexique* top = openTop();
        ASSERT_NE(top, nullptr);
        clickRow(top, c.row);
        ASSERT_EQ(client.searches.size(), 1u);
        EXPECT_EQ(client.searches[0].value, kValue);
        EXPECT_EQ(client.searches[0].main, c.main);
        EXPECT_EQ(client.searches[0].second, c.second);
        EXPECT_TRUE(windows().empty());
    }
}

// A picked category opens a sub-list of its documents below the row; a word picked there
// travels up to the window that opened it: the form's search runs once and both close.
TEST_F(LexiconWindow, APickedCategoryOpensItsSubListWhoseWordTravelsUp)
{
    Lexique* top = openTop();
    ASSERT_NE(top, nullptr);
    clickRow(top, 1);
    EXPECT_TRUE(client.searches.empty());
    ASSERT_NE(top->fSubList, nullptr);
    EXPECT_EQ(windows().size(), 2u);
    const std::vector<std::string> sub = rows(top->fSubList);
    ASSERT_EQ(sub.size(), 3u);
    EXPECT_EQ(sub[0], "arc-boutant#arc-boutant");
    clickRow(top->fSubList, 0);
    ASSERT_EQ(client.searches.size(), 1u);
    EXPECT_EQ(client.searches[0].main, "arc-boutant");
    EXPECT_TRUE(windows().empty());
}

// A category clicked for real opens one sub-list: the focus moving into the sub-list and
// back to the lexicon repeats no click.
TEST_F(LexiconWindow, ACategoryClickedOpensOneSubListWhateverTheFocusDoes)
{
    Lexique* top = openTop();
    ASSERT_NE(top, nullptr);
    SampleAppTest::clickRow(top->fList, lines(top), 1);
    Lexique* sub = top->fSubList;
    ASSERT_NE(sub, nullptr);
    sub->fList->becomeTarget(true);
    drain();
    EXPECT_EQ(top->fSubList, sub);
    EXPECT_EQ(windows().size(), 2u);
    top->fList->becomeTarget(true);
    drain();
    for (Lexique* w : windows())
        EXPECT_TRUE(w == top || w == sub) << "no second sub-list";
    EXPECT_TRUE(client.searches.empty());
}

// The buttons under the list: "Choisir" takes the selected row, as a click on it would,
// "Fermer" closes the window; in a sub-list they act on the sub-list, whose word travels up.
TEST_F(LexiconWindow, TheLexiconsButtonsCloseItAndPickItsCurrentRow)
{
    enum Step { kPickTop, kCloseTop, kPickSub, kCloseSub };
    const struct
    {
        Step step;
        int32_t row; // selected before the press
        const char* main;
        const char* second;
        size_t windowsAfter;
    } cases[] = {
        {kPickTop, 2, "fresque", "peinture", 0}, {kPickTop, 0, "abside", "avant", 0},
        {kCloseTop, 2, nullptr, nullptr, 0},     {kPickSub, 1, "vo\xFBte", "avant", 0},
        {kCloseSub, 0, nullptr, nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.step) * 10 + c.row);
        client.searches.clear();
        second->setText(AString("avant"));
        Lexique* top = openTop();
        ASSERT_NE(top, nullptr);
        Lexique* pane = top;
        if (c.step == kPickSub || c.step == kCloseSub) {
            clickRow(top, 1);
            pane = top->fSubList;
            ASSERT_NE(pane, nullptr) << "the category opened no sub-list";
            ASSERT_EQ(windows().size(), 2u);
        }
        for (int16_t item : {Lexique::kPick, Lexique::kClose})
            EXPECT_TRUE(pane->getItemState(item) & AClusterItem::kEnabled) << item << " shows greyed";
        lines(pane)->showLines(c.row, 0);
        drain();
        const bool pick = c.step == kPickTop || c.step == kPickSub;
        auto* button =
            dynamic_cast<ADisplayComponent*>(pane->getItem(pick ? Lexique::kPick : Lexique::kClose));
        ASSERT_NE(button, nullptr);
        // A point inside the button, from its top left corner.
        panestest::clickAt(button, APoint(20, 12));
        drain();
        if (pick) {
            ASSERT_EQ(client.searches.size(), 1u);
            EXPECT_EQ(client.searches[0].main, c.main);
            EXPECT_EQ(client.searches[0].second, c.second);
            EXPECT_EQ(client.searches[0].value, kValue);
        } else {
            EXPECT_TRUE(client.searches.empty());
        }
        expectLeftThenClose(top, c.windowsAfter);
    }
}

// The keyboard does what the buttons do: Return picks the current row as "Choisir" does,
// Escape closes the window as "Fermer" does (a sub-list's leaves the window that opened it).
TEST_F(LexiconWindow, ReturnAndEscapeDoWhatItsButtonsDo)
{
    const struct
    {
        int key;
        bool sub;
        int32_t row; // selected before the key
        const char* main;
        size_t windowsAfter;
    } cases[] = {
        {VK_RETURN, false, 2, "fresque", 0},
        {VK_ESCAPE, false, 2, nullptr, 0},
        {VK_RETURN, true, 1, "vo\xFBte", 0},
        {VK_ESCAPE, true, 0, nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key * 10 + (c.sub ? 1 : 0));
        client.searches.clear();
        Lexique* top = openTop();
        ASSERT_NE(top, nullptr);
        Lexique* pane = top;
        if (c.sub) {
            clickRow(top, 1);
            pane = top->fSubList;
            ASSERT_NE(pane, nullptr) << "the category opened no sub-list";
        }
        lines(pane)->showLines(c.row, 0);
        drain();
        ASSERT_EQ(gApp->getActiveWindow(), pane);
        SetFocus(pane->findNativeHwnd());
        vqtest::pressKey(c.key);
        drain();
        if (c.main) {
            ASSERT_EQ(client.searches.size(), 1u) << "Return picked no row";
            EXPECT_EQ(client.searches[0].main, c.main);
        } else {
            EXPECT_TRUE(client.searches.empty());
        }
        expectLeftThenClose(top, c.windowsAfter);
    }
}

// "Fermer" in a sub-list gives the activation back to the window that opened it even when
// another window lies above that one: the lexicon stays open, its category there to open.
TEST_F(LexiconWindow, ASubListsCloseGivesTheActivationBackToItsOwner)
{
    // Another window, away from the lexicon's buttons.
    auto* other =
        initObject(new AWindow(app, 0, AResizeRect(ARect(0, 0, 60, 40)), "Autre", "", 0x11, 0, 0, 0, 0, 0));
    other->show();
    drain();
    Lexique* top = openTop();
    ASSERT_NE(top, nullptr);
    SampleAppTest::clickRow(top->fList, lines(top), 1);
    Lexique* sub = top->fSubList;
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(gApp->getActiveWindow(), sub);
    // Raised above both without taking the activation.
    HWND otherHwnd = other->findNativeHwnd();
    ASSERT_NE(otherHwnd, nullptr);
    SetWindowPos(otherHwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    drain();
    ASSERT_EQ(gApp->getActiveWindow(), sub);

    auto* button = dynamic_cast<ADisplayComponent*>(sub->getItem(Lexique::kClose));
    ASSERT_NE(button, nullptr);
    panestest::clickAt(button, APoint(20, 12));
    drain();
    const std::vector<Lexique*> left = windows();
    ASSERT_EQ(left, std::vector<Lexique*>{top});
    EXPECT_EQ(gApp->getActiveWindow(), top);
    EXPECT_EQ(top->fSubList, nullptr);
    // Still the reader's: its category opens again.
    SampleAppTest::clickRow(top->fList, lines(top), 1);
    EXPECT_NE(top->fSubList, nullptr);
    EXPECT_TRUE(client.searches.empty());
    AComponent::doCommand(other->close());
    drain();
}

} // namespace
