// The result list with its options area, built from its template inside the main frame
// over the sample's stored lists: the two option buttons and the area they open, the
// display modes and their availability, the options' help, the options taken from a pane
// state, and the filter field that keeps the matching rows and leaves the options alone.
#include "panes/lists/results/LROptionsPane.h"

#include <cctype>
#include <functional>
#include <string>
#include <utility>

#include "app/application/object/app.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "app/lists/lo_array.h"
#include "app/lists/sfeeders.h"
#include "document/docbase/jqdocbase.h"
#include "document/views/glist.h"
#include "document/views/gtile.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "fw_support.h"
#include "panes/panes_support.h"

namespace {

using panestest::SampleAppTest;
using RoomOptionsPane = LROptionsAfficherFilterEditDVDPane;

class OptionsPane : public panestest::SearchScreenPaneTest<RoomOptionsPane>
{
protected:
    OptionsPane() : SearchScreenPaneTest("LROPTIONSSALLE") {}
    // A stored list of the sample, by default the first of two documents or more, shown, then
    // the pane refreshed as the frame does.
    void showStoredList(const char* reference = nullptr)
    {
        std::string ref = reference ? reference : "0:" + std::to_string(largeList());
        pane->setQuery(ref.c_str());
        pane->refresh();
        drain();
    }
    int32_t largeList()
    {
        const int32_t lists = app->getDataManager()->getDataSet(LRPane::kStoredLists)->getDocCount(0);
        for (int32_t record = 0; record < lists; ++record)
            if (storedCount(record) >= 2)
                return record;
        return -1;
    }
    int32_t storedCount(int32_t record)
    {
        ALoArray list(app->getDataManager()->getListLine(0, record).text());
        return list.fCount;
    }
    int16_t status(int16_t command, int16_t index = 0)
    {
        AActionEvent event(nullptr, 0, command, index, 0, 0, 0);
        return pane->commandStatus(command, &event);
    }
    void run(int16_t command, int16_t index = 0)
    {
        AActionEvent event(nullptr, 0, command, index, 0, 0, 0);
        pane->doMenuCommand(command, &event);
        drain();
    }
    bool shown(int16_t id) { return objectCast<ADisplayComponent>(pane->getItem(id))->isShown(); }
    int32_t listTop() { return pane->fListArea->getResizeFrame()[1].fValue; }
    std::string help(int16_t id) { return objectCast<AIconButton>(pane->getItem(id))->getHelp().text(); }
    int32_t rows() { return pane->fFeeder ? pane->fFeeder->count() : 0; }
    std::string rowText(int32_t row)
    {
        AString line;
        pane->fFeeder->getLineText(line, row, 0);
        return line.text();
    }
    // A word of the first row's text that no other row holds.
    std::string wordOfFirstRowOnly()
    {
        const std::string first = rowText(0);
        std::string word;
        for (size_t i = 0; i <= first.size(); ++i) {
            const unsigned char c = i < first.size() ? first[i] : ' ';
            if (std::isalpha(c) || c >= 0xC0) {
                word += static_cast<char>(c);
                continue;
            }
            bool elsewhere = word.size() < 4;
            for (int32_t row = 1; !elsewhere && row < rows(); ++row)
                elsewhere = rowText(row).find(word) != std::string::npos;
            if (!elsewhere)
                return word;
            word.clear();
        }
        return "";
    }
};

TEST_F(OptionsPane, WithoutResultsNeitherButtonNorAreaShows)
{
    pane->fOptionsShown = 1;
    showStoredList("0:-1");
    EXPECT_EQ(pane->getResultCount(), 0);
    EXPECT_EQ(status(RoomOptionsPane::kOptionsButton), 2);
    EXPECT_EQ(status(RoomOptionsPane::kDetailedOptionsButton), 2);
    EXPECT_FALSE(shown(RoomOptionsPane::kOptionsButton));
    EXPECT_FALSE(shown(RoomOptionsPane::kDetailedOptionsButton));
    EXPECT_FALSE(pane->fOptionsArea->isShown());
    EXPECT_EQ(listTop(), 0);
}

TEST_F(OptionsPane, OptionsButtonOpensTheAreaAboveTheList)
{
    showStoredList();
    ASSERT_GE(largeList(), 0);
    EXPECT_EQ(rows(), storedCount(largeList()));
    EXPECT_EQ(status(RoomOptionsPane::kOptionsButton), 1);
    EXPECT_EQ(status(RoomOptionsPane::kDetailedOptionsButton), 2);
    EXPECT_TRUE(shown(RoomOptionsPane::kOptionsButton));
    EXPECT_FALSE(shown(RoomOptionsPane::kDetailedOptionsButton));
    EXPECT_FALSE(pane->fOptionsArea->isShown());
    EXPECT_EQ(listTop(), 0);

    run(RoomOptionsPane::kOptionsButton);
    EXPECT_EQ(status(RoomOptionsPane::kOptionsButton), 5);
    EXPECT_TRUE(pane->fOptionsArea->isShown());
    EXPECT_EQ(listTop(), 52 + 1);

    run(RoomOptionsPane::kOptionsButton);
    EXPECT_FALSE(pane->fOptionsArea->isShown());
    EXPECT_EQ(listTop(), 0);
}

TEST_F(OptionsPane, DisplayModesRebuildTheRowsAndTheirHelp)
{
    showStoredList();
    const int32_t n = storedCount(largeList());
    EXPECT_EQ(help(RoomOptionsPane::kOptionsButton), "Afficher par liste");
    EXPECT_EQ(help(2501), " liste");
    EXPECT_EQ(help(2503), " vignette");
    // A stored list has no summaries.
    EXPECT_EQ(status(RoomOptionsPane::kDisplayCommand, 1), 2);
    EXPECT_EQ(status(RoomOptionsPane::kDisplayCommand, 0), 5);
    EXPECT_EQ(status(RoomOptionsPane::kDisplayCommand, 2), 1);

    run(RoomOptionsPane::kDisplayCommand, 2);
    EXPECT_EQ(pane->fDisplayMode, 2);
    ASSERT_NE(dynamic_cast<ATileList*>(pane->renderer()), nullptr);
    EXPECT_EQ(rows(), n);
    EXPECT_EQ(pane->renderer()->firstSelectedItem(), 0) << "the first row shown";
    EXPECT_EQ(help(RoomOptionsPane::kOptionsButton), "Afficher par vignette");
    // The highlighted button takes the plain one's place.
    EXPECT_EQ(status(RoomOptionsPane::kOptionsButton), 2);
    EXPECT_EQ(status(RoomOptionsPane::kDetailedOptionsButton), 1);
    EXPECT_TRUE(shown(RoomOptionsPane::kDetailedOptionsButton));

    // The mode already chosen changes nothing.
    ARenderer* tiles = pane->renderer();
    run(RoomOptionsPane::kDisplayCommand, 2);
    EXPECT_EQ(pane->renderer(), tiles);

    run(RoomOptionsPane::kDisplayCommand, 0);
    EXPECT_EQ(dynamic_cast<ATileList*>(pane->renderer()), nullptr);
    EXPECT_NE(dynamic_cast<ALineList*>(pane->renderer()), nullptr);
    EXPECT_EQ(rows(), n);
}

// Summaries are offered only for the current search's whole list, and not when its
// queries are written as an expression.
TEST_F(OptionsPane, SummariesOnlyForTheSearchsListWithoutAnExpression)
{
    auto* found = new ALoArray("3:40:4,9,31");
    auto* search = new AVQLoSearchState();
    search->setFullList(found);
    frame()->getAppState()->setSearchState(search);
    const struct
    {
        const char* reference;
        const char* words;
        int16_t summary;
    } cases[] = {
        {"0:-2", "vent", 1},
        {"0:-2", "vent <EXPR> mer", 2},
        {"0:-3", "vent", 2},
        {nullptr, "vent", 2},
    };
    for (const auto& c : cases) {
        found->fWords.clear();
        found->fWords.addKey(c.words);
        showStoredList(c.reference);
        SCOPED_TRACE(std::string(c.reference ? c.reference : "stored") + " " + c.words);
        ASSERT_GT(pane->getResultCount(), 0);
        EXPECT_EQ(status(RoomOptionsPane::kDisplayCommand, RoomOptionsPane::kSummaryMode), c.summary);
        EXPECT_EQ(status(RoomOptionsPane::kDisplayCommand, RoomOptionsPane::kThumbnailMode), 1);
    }
}

TEST_F(OptionsPane, OptionsComeFromTheHistoryState)
{
    showStoredList();
    ALeftPaneState* left = frame()->getAppState()->fLeftState;
    ASSERT_NE(left, nullptr);
    left->fHisto = 1;
    left->setUserInfo(RoomOptionsPane::kOptionsShownInfo, 1);
    left->setUserInfo(RoomOptionsPane::kDisplayModeInfo, 1);
    pane->refresh();
    // A restored summary mode stays, its button disabled.
    EXPECT_EQ(pane->fDisplayMode, 1);
    EXPECT_EQ(status(RoomOptionsPane::kDisplayCommand, 1), 2);
    EXPECT_TRUE(pane->fOptionsArea->isShown());

    // Without entry 1300 the area closes and the entry is added.
    auto* fresh = new ALeftPaneState();
    pane->restoreOptions(fresh);
    EXPECT_EQ(pane->fOptionsShown, 0);
    EXPECT_EQ(fresh->getUserInfo(RoomOptionsPane::kOptionsShownInfo, 7), 0);
    delete fresh;
    // No state: the list mode, the area as it was.
    pane->fOptionsShown = 1;
    pane->restoreOptions(nullptr);
    EXPECT_EQ(pane->fDisplayMode, 0);
    EXPECT_EQ(pane->fOptionsShown, 1);
}

TEST_F(OptionsPane, FilterKeepsMatchingRowsAndTheOptions)
{
    showStoredList();
    const int32_t n = rows();
    ASSERT_GT(n, 1);
    run(RoomOptionsPane::kOptionsButton);
    EXPECT_EQ(status(RoomOptionsPane::kClearFilter), 2) << "nothing to clear";

    // A word of the first title only, as the reader types it.
    const std::string word = wordOfFirstRowOnly();
    ASSERT_FALSE(word.empty()) << rowText(0);
    pane->fFilterEdit->setText(AString(word.c_str()));
    EXPECT_EQ(status(RoomOptionsPane::kApplyFilter), 1);
    run(RoomOptionsPane::kApplyFilter);
    // The rows are rebuilt by the concrete panes' refresh, through this fillList.
    pane->fillList();
    EXPECT_GE(rows(), 1);
    EXPECT_LT(rows(), n);
    EXPECT_EQ(pane->getResultCount(), rows());
    EXPECT_EQ(pane->fOptionsShown, 1) << "the filter keeps the options";
    EXPECT_EQ(pane->fDisplayMode, 0);

    run(RoomOptionsPane::kClearFilter);
    EXPECT_STREQ(pane->fFilterEdit->getText().text(), "");
    pane->fillList();
    EXPECT_EQ(rows(), n);
}

// Each check of the pane names its own line: the plain and the filtered rows share their
// making but not their report, which is what a reader's report of a failure shows.
TEST_F(OptionsPane, FailedChecksNameTheirUnitAndLine)
{
    showStoredList();
    ASSERT_NE(pane->fList, nullptr);
    ASSERT_NE(pane->fPictureResolver, nullptr);
    // The member the check needs taken away for the call, then put back.
    auto without = [](auto& member, const std::function<void()>& call) {
        auto kept = std::exchange(member, nullptr);
        std::string raised = fwtest::assertionOf(call);
        member = kept;
        return raised;
    };
    // The rows of the thumbnail mode made without the pictures, the mode put back.
    auto thumbnailsWithout = [&](const std::function<void()>& rows) {
        const int16_t kept = std::exchange(pane->fDisplayMode, RoomOptionsPane::kThumbnailMode);
        std::string raised = without(pane->fPictureResolver, rows);
        pane->fDisplayMode = kept;
        return raised;
    };
    auto plainRows = [&] { pane->LROptionsAfficherDVDPane::fillList(); };
    auto filteredRows = [&] { pane->fillList(); };
    auto layout = [&] { pane->updateOptionsLayout(); };
    struct Case
    {
        const char* what;
        std::function<std::string()> run;
        const char* raised;
    };
    const Case cases[] = {
        {"no options area", [&] { return without(pane->fOptionsArea, layout); }, "layout:1398"},
        {"no list area", [&] { return without(pane->fListArea, layout); }, "layout:1399"},
        {"plain rows without a list", [&] { return without(pane->fList, plainRows); }, "layout:1622"},
        {"filtered rows without a list", [&] { return without(pane->fList, filteredRows); }, "layout:1899"},
        {"plain thumbnails without pictures", [&] { return thumbnailsWithout(plainRows); }, "layout:1650"},
        {"filtered thumbnails without pictures", [&] { return thumbnailsWithout(filteredRows); },
         "layout:1936"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.run(), c.raised) << c.what;
    // Everything back: the rows build again without a failure.
    EXPECT_EQ(fwtest::assertionOf(filteredRows), "");
    EXPECT_GT(rows(), 0);
}

} // namespace
