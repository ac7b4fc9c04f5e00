// The type-ahead searches in a list over a keyed base of the sample: the row the base finds
// for the field's text selected and scrolled into place, in the middle of the visible rows
// for the general search and five rows below the top for the product's; the prefix before
// the key; a hidden list left alone; and the filtered list's lower bound over its rows.
#include "panes_support.h"

#include <algorithm>
#include <string>

#include "app/lists/sfeeders_concrete.h"
#include "base/containers/cbinary.h"
#include "document/docbase/jqdocbase.h"
#include "document/views/glist.h"
#include "document/views/gviews.h"
#include "framework/controls/fcontrol.h"
#include "panes/lists/typeahead/ulexique.h"
#include "panes/lists/typeahead/vqsearchinlist.h"

namespace {

// The dictionary window's field and list host the searches: a window of the program with
// an entry field over a list.
constexpr int16_t kEditId = 6801;
constexpr int16_t kListId = 6802;
constexpr int32_t kRows = 200;

class TypeAhead : public panestest::SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        base = new JQAbpBase(gDocBase, "TITRESABP");
        ASSERT_GT(base->getDocCount(), 20);
        window = objectCast<AWindow>(loadComponent(app, "Dico", 0));
        ASSERT_NE(window, nullptr);
        window->show();
        edit = objectCast<AEditBox>(window->getItem(kEditId));
        view = objectCast<ARendererView>(window->getItem(kListId));
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(view, nullptr);
        list = dynamic_cast<ALineList*>(view->getRendererLayer()->getRenderer());
        ASSERT_NE(list, nullptr);
        // Rows fed by row number, as the lists' feeders give them.
        std::string rows;
        for (int32_t i = 0; i < kRows; ++i)
            rows += "ligne " + std::to_string(i) + "#" + std::to_string(i) + "\n";
        feeder = new ATextFeeder(rows.c_str(), "\n");
        ARefCounted::addRef(feeder);
        list->setModelFromParser(feeder, nullptr);
        drain();
    }
    void TearDown() override
    {
        if (window)
            deleteObject(window);
        ARefCounted::release(feeder);
        delete base;
        SampleAppTest::TearDown();
    }
    void type(const char* text)
    {
        edit->setText(AString(text));
        drain();
    }
    // Half the rows the list holds at the height its two row metrics add up to; 10 when
    // they are both 0.
    int32_t half()
    {
        const int32_t row = list->fMinAscent + list->fMinDescent;
        return row > 0 ? (list->fFrame.bottom - list->fFrame.top) / row / 2 : 10;
    }
    // The row the base gives the key, and the top row of the list once it is shown there.
    void expectShown(const char* key, int32_t above)
    {
        const int32_t row = base->find(key, nullptr);
        EXPECT_EQ(list->firstSelectedItem(), row);
        EXPECT_EQ(list->getOffsetAtTop(), std::max(row - above, 0));
    }

    JQAbpBase* base = nullptr;
    AWindow* window = nullptr;
    ATextFeeder* feeder = nullptr;
    AEditBox* edit = nullptr;
    ARendererView* view = nullptr;
    ALineList* list = nullptr;
};

TEST_F(TypeAhead, EachTextShowsItsRowInTheMiddleOfTheList)
{
    auto* search = initObject(new SearchInList(window, kEditId, kListId, base, 0));
    drain();
    ASSERT_EQ(search->fEdit, edit);
    ASSERT_EQ(search->fList, view);
    // The empty field, searched once attached, shows the first row.
    EXPECT_EQ(list->firstSelectedItem(), 0);
    // Without metrics ten rows stand above the one found; with the lexicon's, half the
    // rows of the frame.
    const struct
    {
        int32_t ascent, descent, above;
    } metrics[] = {{0, 0, 10}, {16, 12, (list->fFrame.bottom - list->fFrame.top) / 28 / 2}};
    for (const auto& m : metrics) {
        list->fMinAscent = m.ascent;
        list->fMinDescent = m.descent;
        ASSERT_GT(m.above, 2);
        for (const char* text : {"la", "le", "ch", "z", "", "a"}) {
            SCOPED_TRACE(text);
            type(text);
            expectShown(text, m.above);
        }
    }
}

TEST_F(TypeAhead, ThePrefixLeadsTheKey)
{
    initObject(new SearchInList(window, kEditId, kListId, base, 'L'));
    drain();
    const int32_t rows = half();
    type("e");
    expectShown("Le", rows);
}

TEST_F(TypeAhead, TheProductsSearchPutsTheRowFiveBelowTheTopWhileTheListIsShown)
{
    initObject(new AVQSearchInList(window, kEditId, kListId, base, 'L'));
    drain();
    for (const char* text : {"le", "ch", "z", "la"}) {
        SCOPED_TRACE(text);
        type(text);
        // No prefix: the text as typed.
        expectShown(text, 5);
    }
    const int32_t shown = list->firstSelectedItem();
    view->hide();
    type("a");
    EXPECT_EQ(list->firstSelectedItem(), shown);
}

TEST_F(TypeAhead, TheFilteredListShowsTheFirstShownEntryNotBelowTheOneFound)
{
    ALongArray rows;
    for (int32_t entry : {10, 20, 30, 40})
        rows.append(entry);
    const struct
    {
        int32_t entry;
        bool filtered;
        int32_t row;
    } cases[] = {
        {25, true, 2}, {20, true, 1}, {5, true, 0}, {50, true, 4}, {0, true, 0}, {25, false, 25},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AVQFilterSearchInList::rowOf(c.filtered ? &rows : nullptr, c.entry), c.row) << c.entry;

    // Over the shown entries of the list: the row of the first one not below the entry found.
    ALongArray shown;
    for (int32_t entry = 0; entry < base->getDocCount(); entry += 3)
        shown.append(entry);
    auto* search = initObject(new AVQFilterSearchInList(window, &shown, kEditId, kListId, base, 0));
    drain();
    for (const char* text : {"le", "ch", "la"}) {
        SCOPED_TRACE(text);
        type(text);
        const int32_t entry = base->find(text, nullptr);
        const int32_t row = static_cast<int32_t>(
            std::lower_bound(shown.fStorage, shown.fStorage + shown.fCount, entry) - shown.fStorage);
        EXPECT_EQ(list->firstSelectedItem(), row);
    }
    // Matched even while hidden, unlike the product's plain search.
    view->hide();
    search->setRowSource(nullptr);
    type("ch");
    EXPECT_EQ(list->firstSelectedItem(), base->find("ch", nullptr));
}

TEST_F(TypeAhead, AFieldThatGoesAwayIsForgotten)
{
    auto* search = initObject(new SearchInList(window, kEditId, kListId, base, 0));
    drain();
    deleteObject(edit);
    edit = nullptr;
    drain();
    EXPECT_EQ(search->fEdit, nullptr);
    EXPECT_EQ(search->fList, view);
}

} // namespace
