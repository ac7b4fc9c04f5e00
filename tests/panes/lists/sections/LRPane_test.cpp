// The list and result-list panes on the sample, built from their templates inside the
// main frame: the count line, stored and search lists by reference, the header button's
// state in a layout box, the place kept in the pane state, and the link of a row.
#include "panes/lists/sections/LRPane.h"

#include "app/application/object/app.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "app/lists/lists_support.h"
#include "app/lists/lo_array.h"
#include "app/lists/sfeeders.h"
#include "document/docbase/jqdocbase.h"
#include "document/lines/gsegment.h"
#include "document/model/gmodel.h"
#include "document/model/gstyles.h"
#include "document/views/glist.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/drawing/fdraw_env.h"
#include "panes_support.h"
#include "platform/testing/testing.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using panestest::SampleAppTest;

using Lines = vqtest::FixedLinesFeeder;

// The documents of a list's text form "count:max:a,b,...", read here on their own.
std::vector<int32_t> documentsOf(const std::string& text)
{
    std::vector<int32_t> out;
    // Skips the count and the maximum: in "3:60:5,2,9" the colons stand at 1 and 4, so the items
    // are read from "5,2,9". A missing first colon stays npos, because npos + 1 would wrap to 0
    // and search the text again from its start.
    size_t at = text.find(':');
    at = at == std::string::npos ? at : text.find(':', at + 1);
    if (at == std::string::npos)
        return out;
    std::stringstream rest(text.substr(at + 1));
    std::string item;
    // Empty items are dropped, so "0:0:" gives an empty vector and not one document numbered 0.
    while (std::getline(rest, item, ','))
        if (!item.empty())
            out.push_back(std::atoi(item.c_str()));
    return out;
}

// The same numbers taken from a loaded list. A null list gives an empty vector, so a load that
// left none shows up as a failed comparison and not as a crash.
std::vector<int32_t> documentsOf(ALo* list)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; list && i < list->fCount; ++i)
        out.push_back(list->documentAt(i));
    return out;
}

// Each test starts with a result list freshly loaded in the main frame, with no feeder and no list
// yet.
class ResultListPane : public SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        // An error thrown while the template loads is reported with its class, file and line. The
        // file name may be null, hence the fallback.
        try {
            pane = objectCast<LRNbResPane>(loadComponent(frame(), "LRNBRES", 0));
        } catch (const AError& e) {
            FAIL() << e.className() << " " << (e.fFile ? e.fFile : "") << ":" << e.fLine;
        }
        ASSERT_NE(pane, nullptr);
        drain();
    }
    std::string countText() { return pane->fCountText->getText().text(); }
    std::string link(int32_t row) { return pane->rowLink(row).text(); }
    // The same feeder goes to the pane, whose rowLink needs one, and to the renderer's model, so
    // that a row number means the same line in both.
    void feed(std::vector<std::string> lines)
    {
        auto* feeder = new Lines(std::move(lines));
        pane->setFeeder(feeder);
        pane->renderer()->setModelFromParser(feeder, nullptr);
        drain();
    }

    LRNbResPane* pane = nullptr;
};

TEST_F(ResultListPane, TheTemplateGivesTheItemsAndTheCountLine)
{
    ASSERT_NE(pane->fListView, nullptr);
    EXPECT_NE(dynamic_cast<ALineList*>(pane->renderer()), nullptr) << "the application's line list";
    EXPECT_NE(pane->fToggleButton, nullptr);
    EXPECT_NE(pane->fListArea, nullptr);
    ASSERT_NE(pane->fLayoutItem, nullptr);
    EXPECT_EQ(pane->fLayoutItem->fHeaderLength, 23);
    EXPECT_EQ(countText(), "Aucun document");
    EXPECT_EQ(pane->getResultCount(), -1);

    const uint32_t highlight = app->fStyleSheets->getStyleSheet(3)->getColor(10);
    // Plain and highlighted counts alternate, so the 2 after the highlighted 1 shows that the
    // normal colour comes back. 0 and -1 share one text, yet getResultCount keeps them apart.
    struct Case
    {
        int32_t count;
        int16_t highlight;
        const char* text;
    } cases[] = {
        {0, 0, "Aucun document"}, {-1, 0, "Aucun document"},   {1, 1, "1 Document"},
        {2, 0, "2 Documents"},    {1000, 1, "1000 Documents"},
    };
    for (const Case& c : cases) {
        pane->setResultCount(c.count, c.highlight);
        EXPECT_EQ(countText(), c.text) << c.count;
        EXPECT_EQ(pane->getResultCount(), c.count);
        EXPECT_EQ(app->fResultCount, c.count) << "the application keeps the last count shown";
        EXPECT_EQ(pane->fCountText->getDisplayEnv()->textColor, c.highlight ? highlight : pane->fCountColor)
            << c.count;
    }
}

TEST_F(ResultListPane, ReferencesLoadStoredSearchAndPxrLists)
{
    AVQDataManager* manager = app->getDataManager();
    // The expected documents come straight from the data manager's text, so the comparison does
    // not lean on the pane's own loading.
    const std::string stored = manager->getListLine(0, 1).text();
    ASSERT_FALSE(documentsOf(stored).empty()) << "the sample's stored list 1 holds documents";

    EXPECT_EQ(pane->loadStoredList("7:1"), 1);
    EXPECT_EQ(documentsOf(pane->fList), documentsOf(stored));
    // Kept only to compare addresses: loading record 1 again under another prefix makes a new list
    // object with the same documents.
    ALo* first = pane->fList;
    EXPECT_EQ(pane->loadStoredList("0:1"), 1) << "k designates nothing";
    EXPECT_EQ(documentsOf(pane->fList), documentsOf(stored));
    EXPECT_NE(pane->fList, first);

    ALo* kept = pane->fList;
    // These negative numbers designate no list: the call returns 0 and the current list stays.
    // That differs from -2 without a search, further down, which also returns 0 but clears the
    // list.
    for (const char* none : {"0:-1", "3:-4", "0:-100"}) {
        EXPECT_EQ(pane->loadStoredList(none), 0) << none;
        EXPECT_EQ(pane->fList, kept) << none << ": the list stays";
    }

    EXPECT_EQ(pane->loadStoredList("0:-3"), 1);
    // Reference -3 lists every document of data set 20 in order, so the last entry must equal its
    // own index, pxr - 1.
    const int32_t pxr = manager->getDataSet(20)->getDocCount(0);
    ASSERT_GT(pxr, 0);
    EXPECT_EQ(pane->fList->fCount, pxr);
    EXPECT_EQ(pane->fList->documentAt(pxr - 1), pxr - 1);
    EXPECT_EQ(pane->fFromSearch, 0);

    // No search made: the pane is left without a list.
    EXPECT_EQ(pane->loadStoredList("0:-2"), 0);
    EXPECT_EQ(pane->fList, nullptr);
    // The search flag is set even though the load failed, whereas -3 above left it at 0.
    EXPECT_EQ(pane->fFromSearch, 1);

    // With a search state holding a full list, a copy of it.
    AppState* state = push(1, 0, 0, false);
    auto* search = new AVQLoSearchState();
    state->setSearchState(search);
    auto* found = new ALoArray("3:40:4,9,31");
    search->setFullList(found);
    EXPECT_EQ(pane->loadStoredList("1:-2"), 1);
    // The pane must hold an object of its own, equal in content to the search's list but at
    // another address.
    EXPECT_NE(pane->fList, found);
    EXPECT_EQ(documentsOf(pane->fList), (std::vector<int32_t>{4, 9, 31}));
}

TEST_F(ResultListPane, TheHeaderButtonFollowsTheSectionInItsBox)
{
    // Without a box the section is closed and may be opened.
    EXPECT_EQ(pane->commandStatus(LRPane::kToggleButton, nullptr), 1);

    ALayoutBox box(nullptr);
    auto* other = objectCast<LRNbResPane>(loadComponent(frame(), "LRNBRES", 0));
    ASSERT_NE(other, nullptr);
    ALayoutItem& second = *other->fLayoutItem;
    // The third argument opens the item: this pane goes in open and the second one closed, which
    // makes the first the only open section.
    box.addItem(pane->fLayoutItem, 1, 1, nullptr);
    box.addItem(&second, 1, 0, nullptr);
    box.arrange();
    // The status adds 4 for checked to 1 for enabled or 2 for disabled. It is 6 while this section
    // is open alone, 5 once the second is open too, and 1 after it has been closed.
    EXPECT_EQ(pane->commandStatus(LRPane::kToggleButton, nullptr), 6)
        << "the only open one: checked, disabled";
    EXPECT_EQ(pane->commandStatus(AClientPane::kToggleSection, nullptr), 2);
    second.setVisible(1);
    box.arrange();
    EXPECT_EQ(pane->commandStatus(LRPane::kToggleButton, nullptr), 5);
    EXPECT_EQ(pane->doMenuCommand(LRPane::kToggleButton, nullptr), gNoChangeCommand);
    EXPECT_EQ(pane->fLayoutItem->fVisible, 0);
    EXPECT_EQ(pane->commandStatus(LRPane::kToggleButton, nullptr), 1);
    // Two sections were open before the toggle, so one is left: the second.
    EXPECT_EQ(box.fOpenCount, 1);
    // The box is local to the test while the panes holding the items live on in the frame, so the
    // items are taken out before the box is destroyed.
    box.removeAll();
}

TEST_F(ResultListPane, ThePlaceIsKeptUnderThePanesKeys)
{
    feed({"Un#1", "Deux#2", "Trois#3", "Quatre#4"});
    ARenderer* list = pane->renderer();
    ASSERT_NE(list->model(), nullptr);
    APaneState state(0);

    // With both keys -1 nothing is written.
    pane->saveState(&state);
    pane->forgetSelection(&state);
    EXPECT_EQ(state.fUserInfo.count(), 0);

    // The keys name the state entries that hold the place: 1040 for the top position, 1041 for the
    // selection.
    pane->fTopPositionKey = 1040;
    pane->fSelectionKey = 1041;
    // The third row selected, as a click leaves it.
    ASegmentRef first(list->model()->segmentAt(0, true));
    ASSERT_NE(first.get(), nullptr);
    ASegmentRef second(list->model()->nextSegment(first.get()));
    ASSERT_NE(second.get(), nullptr);
    ASegmentRef third(list->model()->nextSegment(second.get()));
    ASSERT_NE(third.get(), nullptr);
    // A selection is the start of a segment in the model, not a row number. It must be above 0
    // here, or it could not be told from the first row or from an unset place.
    const int32_t selected = third->fStart;
    ASSERT_GT(selected, 0);
    list->selectOnly(selected);
    // This command makes the pane take the place from its renderer, so it has to come after
    // selectOnly and before saveState, which writes the pane's values.
    EXPECT_EQ(pane->doMenuCommand(ListPane::kListView, nullptr), gNoChangeCommand);
    EXPECT_EQ(pane->fSelection, selected);
    EXPECT_EQ(pane->fTopPosition, 0);
    pane->saveState(&state);
    // The default -5 matches none of the expected values, so a missing entry cannot pass for a
    // stored 0 or -1.
    EXPECT_EQ(state.getUserInfo(1040, -5), 0);
    EXPECT_EQ(state.getUserInfo(1041, -5), selected);
    // Only the state's entries become -1. The pane keeps its own place, which is why
    // reapplySelection can still restore it below.
    pane->forgetSelection(&state);
    EXPECT_EQ(state.getUserInfo(1040, -5), -1);
    EXPECT_EQ(state.getUserInfo(1041, -5), -1);

    // Laid out again after the states were saved, the place is selected once more.
    list->selectOnly(-1);
    EXPECT_EQ(list->firstSelectedItem(), -1);
    pane->reapplySelection();
    EXPECT_EQ(list->firstSelectedItem(), selected);

    pane->resetState(1);
    EXPECT_EQ(pane->fTopPosition, 0);
    EXPECT_EQ(pane->fSelection, 0);
}

TEST_F(ResultListPane, TheLinkOfARowStartsAfterItsFirstUnescapedHash)
{
    EXPECT_EQ(link(0), "") << "no feeder";
    // Only the first unescaped hash splits a row, so "a#b#c" links to "b#c". In the fourth row the
    // text holds a single backslash, and "#7" has an empty label but still a link.
    feed({"Titre#12", "a#b#c", "sans lien", "Prix \\#1 du jury#42", "#7"});
    EXPECT_EQ(link(0), "12");
    EXPECT_EQ(link(1), "b#c");
    EXPECT_EQ(link(2), "");
    EXPECT_EQ(link(3), "42") << "an escaped hash belongs to the label";
    EXPECT_EQ(link(4), "7");

    // The five rows are still there: a last count of 0 is enough to make the pane empty. With the
    // count at 5, having no rows is enough too.
    app->fResultCount = 0;
    EXPECT_TRUE(pane->isEmpty()) << "the last count shown was 0";
    app->fResultCount = 5;
    EXPECT_FALSE(pane->isEmpty());
    feed({});
    EXPECT_TRUE(pane->isEmpty());
    EXPECT_EQ(link(0), "");
}

TEST(ListPaneNumbers, IsDefinedNumber)
{
    // Digits are not checked, so "abc" counts as defined; null, the empty text and "-1" do not.
    struct Case
    {
        const char* text;
        bool defined;
    } cases[] = {{"", false}, {"-1", false}, {"12", true}, {"abc", true}, {"0", true}, {nullptr, false}};
    for (const Case& c : cases)
        EXPECT_EQ(isDefinedNumber(c.text), c.defined) << (c.text ? c.text : "null");
}

} // namespace

namespace {

// The article pane as the right dock's lists see it: it records whose selection stays.
class ArticleDock : public VQPane, public AArticleListsOwner
{
public:
    ArticleDock(AComponent* parent, const AResizeRect& frame) : VQPane(parent, 0, frame) {}
    // Only notes the calling list and changes no row. The pointers are borrowed, and a list that
    // calls twice is noted twice.
    void resetOtherRows(LRExtPane* list) override { fKept.push_back(list); }
    std::vector<LRExtPane*> fKept;
};

class ArticleList : public SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        state = push(1, 0, 0, true);
        // The dock has to exist before the list is loaded, since the list gets it as parent and
        // finds its owner there.
        dock = initObject(new ArticleDock(frame(), AResizeRect(ARect(0, 0, 200, 400))));
        pane = objectCast<LRExtPane>(loadComponent(dock, "LREXT", 0));
        ASSERT_NE(pane, nullptr);
        pane->fTopPositionKey = 2050;
        pane->fSelectionKey = 2051;
        drain();
    }
    std::vector<std::string> links()
    {
        std::vector<std::string> out;
        for (int32_t row = 0; pane->fFeeder && row < pane->fFeeder->count(); ++row)
            out.push_back(pane->rowLink(row).text());
        // Sorted so that the tests check which documents are linked and not their order. The order
        // is that of text, so "11" would come before "2".
        std::sort(out.begin(), out.end());
        return out;
    }

    AppState* state = nullptr;
    ArticleDock* dock = nullptr;
    LRExtPane* pane = nullptr;
};

TEST_F(ArticleList, AListTextGivesOneRowPerDocument)
{
    EXPECT_EQ(pane->fArtPane, static_cast<AArticleListsOwner*>(dock));
    // Set before the text is given, because the list looks at the right state while it builds its
    // rows.
    state->fRightState->fNew = 1;
    pane->setListText("3:60:5,2,9");
    ASSERT_NE(pane->fList, nullptr);
    EXPECT_EQ(pane->getResultCount(), 3);
    EXPECT_EQ(links(), (std::vector<std::string>{"2", "5", "9"})) << "each row links its document";
    ASSERT_NE(pane->renderer()->model(), nullptr);
    // A new right-pane state starts without a place, and keeps that.
    EXPECT_EQ(pane->fTopPosition, -1);
    EXPECT_EQ(pane->fSelection, -2);
    EXPECT_EQ(state->fRightState->getUserInfo(2051, 0), -2);

    ALo* shown = pane->fList;
    // Earlier beeps may already be on record, so only the difference counts.
    const size_t beeps = vqtest::beeps().size();
    pane->setListText("0:0:");
    EXPECT_EQ(vqtest::beeps().size(), beeps + 1) << "an empty result beeps";
    EXPECT_EQ(pane->fList, shown) << "and leaves the rows";

    // The list is filled again on each pass; otherwise the second text would meet rows the first
    // had already emptied.
    for (const char* none : {" ", ""}) {
        pane->setListText("3:60:5,2,9");
        ALo* kept = pane->fList;
        pane->setListText(none);
        EXPECT_EQ(pane->fList, kept) << "'" << none << "' empties the rows but keeps the list";
        EXPECT_EQ(pane->renderer()->model()->modelLength(), 0);
    }
    // The result lists' name for the same text.
    pane->setQuery("2:60:9,5");
    EXPECT_EQ(links(), (std::vector<std::string>{"5", "9"}));

    // The article list returns to -2, no selection, where the result list above goes back to 0.
    pane->resetState(1);
    EXPECT_EQ(pane->fTopPosition, 0);
    EXPECT_EQ(pane->fSelection, -2);
}

TEST_F(ArticleList, ARevisitedStateGivesItsPlaceBack)
{
    state->fRightState->fNew = 0;
    state->fRightState->fHisto = 1;
    // The place is written under the pane's keys before the text is set, and the history flag
    // makes the list take it over.
    state->fRightState->setUserInfo(2050, 0);
    state->fRightState->setUserInfo(2051, 7);
    pane->setListText("4:60:5,2,9,11");
    EXPECT_EQ(pane->fTopPosition, 0);
    EXPECT_EQ(pane->fSelection, 7);
    // The clone flag alone has the same effect. The selection changes from 7 to 3 so that a value
    // merely left over in the pane would fail.
    state->fRightState->fHisto = 0;
    state->fRightState->fClone = 1;
    state->fRightState->setUserInfo(2051, 3);
    pane->refresh();
    EXPECT_EQ(pane->fSelection, 3);
}

} // namespace
