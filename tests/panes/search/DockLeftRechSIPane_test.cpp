// The search forms on the sample, inside the main frame: words typed into the search box
// at the top left become a simple search and a new step of the history; the left dock's
// simple search pane shows the index entries best first with the full-text summary row,
// opens its blocks and documents, and the recent searches pop up under the box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/application/object/app.h"
#include "app/data/readerfiles/appdataVQ_requests.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/rows/appclassVQ_rows_lo.h"
#include "app/frame/appclass.h"
#include "app/install/installsettings.h"
#include "app/lists/lo_array.h"
#include "app/lists/lo_file.h"
#include "app/lists/sfeeders_multifield.h"
#include "app/lists/sfeeders_order.h"
#include "app/lists/sfeeders_search.h"
#include "base/files/bstream.h"
#include "document/docbase/jqdocbase.h"
#include "document/model/gmodel.h"
#include "document/views/glist.h"
#include "document/views/gtile.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/docks/DockLeftPane.h"
#include "panes/leftdocks/AccoladeResize.h"
#include "panes/lists/popups/upopup_tree.h"
#include "panes/lists/popups/upopup_view.h"
#include "panes/lists/results/LROptionsNetPane.h"
#include "panes/panes_support.h"
#include "panes/search/DockLeftRechSIPane.h"
#include "panes/search/DockTopLeftRechPane.h"
#include "panes/search/LR_DVD.h"
#include "panes/search/RechIndexPrec.h"
#include "platform/kernel/paths.h"
#include "platform/testing/testing.h"
#include "search/results/relevance.h"

namespace {

using panestest::SampleAppTest;

// The message boxes shown since a mark, as "caption|text|type".
std::vector<std::string> siBoxesSince(size_t mark)
{
    std::vector<std::string> out;
    const auto& shown = vqtest::shownMessageBoxes();
    for (size_t i = mark; i < shown.size(); ++i)
        out.push_back(shown[i].caption + "|" + shown[i].text + "|" + std::to_string(shown[i].type));
    return out;
}

// The stored text of a list of the documents first to first + count - 1.
std::string listOf(int32_t first, int32_t count)
{
    std::string text = std::to_string(count) + ":" + std::to_string(first + count) + ":";
    for (int32_t i = 0; i < count; ++i)
        text += (i ? "," : "") + std::to_string(first + i);
    return text;
}

// A search state over lists given in their text form ("" for none).
AVQLoSearchState* searchState(const char* full, const char* index, const char* typed)
{
    auto* state = new AVQLoSearchState();
    for (auto [text, isFull] : {std::pair{full, true}, std::pair{index, false}}) {
        if (!*text)
            continue;
        ALo* list = new ALoArray(text);
        ARefCounted::addRef(list);
        if (isFull)
            state->setFullList(list);
        else
            state->setIndexList(list);
        ARefCounted::release(list);
    }
    state->set(3, typed);
    state->set(4, typed);
    return state;
}

class SearchForms : public SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        // The reader's preference: the first document of a new search opens at once.
        leftDock()->fLeftDockMode = 1;
        pushSearchScreen(nullptr);
        ASSERT_NE(box(), nullptr);
        ASSERT_NE(pane(), nullptr);
    }
    static constexpr int32_t kArticle = 3;

    DockLeftPane* leftDock() { return dock()->fDockLeftPane; }
    DockTopLeftRechPane* box() { return dynamic_cast<DockTopLeftRechPane*>(frame()->fDockTopLeftRechPane); }
    DockLeftRechSIPane* pane() { return objectCast<DockLeftRechSIPane>(dock()->fDockLeftRechSIPane); }
    RechIndexPrec* entries() { return pane()->fIndexList; }
    AppState* current() { return frame()->getAppState(); }
    // A new step on the search screen in simple search mode, holding the search state.
    AppState* pushSearchScreen(AVQLoSearchState* search, int16_t screenMode = kScreenModeRech,
                               bool fresh = false)
    {
        auto* left = new ALeftPaneState();
        left->fExpand = 2;
        left->fMode = 1;
        auto* state =
            new AppState(screenMode, 2, new ADocState(0), left, new ARightPaneState(0, -1), search, -1);
        // A step with an article: one without a document would be taken for a passing one.
        state->setDocNo(kArticle);
        // As a search builds its step: every state in it new.
        if (fresh)
            state->setNew(1);
        frame()->pushState(state, 1, 1);
        drain();
        return state;
    }
    // A point of a component on the screen.
    static POINT onScreen(ADisplayComponent* component, const APoint& local)
    {
        return panestest::onScreen(component, local);
    }
    static POINT centre(ADisplayComponent* component)
    {
        const ARect r = component->getLocalBounds();
        return onScreen(component, APoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }
    // Types into the box as the reader does: a click into it, the words, Return.
    void typeAndReturn(const std::string& words)
    {
        const POINT p = centre(box()->fEditBox);
        vqtest::click(p.x, p.y);
        drain();
        box()->fEditBox->selectAll();
        vqtest::pressKey(VK_DELETE);
        vqtest::typeText(words);
        vqtest::pressKey(VK_RETURN);
        drain();
    }
    // A row of a list pane activated: the list's click on the row, which its view sends
    // to the pane as its command.
    void clickRow(ListPane* list, int32_t row)
    {
        panestest::clickListRow(list, row);
        drain();
    }
    std::vector<std::string> links(ListPane* list)
    {
        std::vector<std::string> out;
        for (int32_t row = 0; list->fFeeder && row < list->fFeeder->count(); ++row)
            out.push_back(list->rowLink(row).text());
        return out;
    }
    // The title of an index entry: the first field of its heading line.
    std::string title(int32_t doc)
    {
        AString text;
        app->getDataManager()->getDataSet(3)->getDocField(text, 0, doc, 1);
        const std::string line = text.text();
        return line.substr(0, line.find('\t'));
    }
};

TEST_F(SearchForms, TheBoxHasItsItemsHelpTextsAndLength)
{
    EXPECT_EQ(box()->fEditBox->getMaxLength(), 128);
    EXPECT_EQ(box()->fHasClearButton, 1);
    EXPECT_STREQ(box()->getItemHelpById(3151).text(), " historique des recherches");
    EXPECT_STREQ(box()->getItemHelpById(3152).text(), " lancer la recherche");
    EXPECT_STREQ(box()->getItemHelpById(1234).text(), " afficher le guide");
    EXPECT_TRUE(box()->isShown());
    EXPECT_TRUE(pane()->isShown());
    ASSERT_NE(pane()->fIndexBlock, nullptr);
    EXPECT_EQ(pane()->fIndexBlock->fRechIndexPrec, entries());
    EXPECT_EQ(entries()->fSearchPane, pane());
}

// Which screens show the box; the simple search pane only in the search screen's simple mode.
TEST_F(SearchForms, TheBoxAndThePaneAreActiveInTheirScreens)
{
    struct Case
    {
        int16_t screen;
        int16_t leftMode; // -1: no left pane state
        bool box;
        bool pane;
    } cases[] = {
        {kScreenModeAccueil, 1, true, false},       {kScreenModeRech, 1, true, true},
        {kScreenModeRech, 2, false, false},         {kScreenModeRech, -1, false, false},
        {kScreenModeSalleAccueil, 1, false, false}, {kScreenModeSalle, 1, false, false},
        {kScreenModeMedia, 1, true, false},         {kScreenModeEphemeride, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen << "/" << c.leftMode);
        ALeftPaneState* left = nullptr;
        if (c.leftMode >= 0) {
            left = new ALeftPaneState();
            left->fExpand = 2;
            left->fMode = c.leftMode;
        }
        auto* state = new AppState(c.screen, 2, new ADocState(0), left, nullptr, nullptr, -1);
        frame()->pushState(state, 0, 1);
        EXPECT_EQ(box()->isActive(), c.box);
        EXPECT_EQ(pane()->isActive(), c.pane);
    }
}

TEST_F(SearchForms, TypedWordsBecomeANewSearchStepAndARecentRequest)
{
    EXPECT_EQ(box()->commandStatus(DockTopLeftRechPane::kHistoryButton, nullptr), 2) << "no request yet";
    const int16_t steps = frame()->getHistoryCount();
    typeAndReturn("canal");
    ASSERT_EQ(frame()->getHistoryCount(), steps + 1);
    AVQLoSearchState* search = current()->getSearchState();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(current()->fScreenMode, kScreenModeRech);
    EXPECT_STREQ(search->get(4).text(), "canal");
    EXPECT_STREQ(search->fQuery.text(), "canal");
    EXPECT_STREQ(box()->fLastQuery.text(), "canal");
    EXPECT_STREQ(box()->fEditBox->getText().text(), "canal") << "the box shows the state's words";
    ASSERT_EQ(app->fSearchRequests->count(), 1);
    EXPECT_STREQ(app->fSearchRequests->get(0).text(), "canal");
    EXPECT_EQ(box()->commandStatus(DockTopLeftRechPane::kHistoryButton, nullptr), 1);
    snapshot("search_simple");
}

// Texts the simple search refuses: its message (the description's text under its key), no
// step, the text kept as the last query.
TEST_F(SearchForms, RefusedOrEmptyTextsPushNothing)
{
    struct Case
    {
        const char* typed;
        const char* key; // "" for no message
        int type;
    } cases[] = {
        {"", "", 0},
        {"le", "DLG_STOPWORD", 0x20},
        {"ca*", "DLG_TROCATURE", 0x20},
        {"xylophone", "DLG_NO_RES", 0x30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const int16_t steps = frame()->getHistoryCount();
        const size_t mark = vqtest::shownMessageBoxes().size();
        box()->fEditBox->setText(AString(c.typed));
        box()->doMenuCommand(DockTopLeftRechPane::kEditBox, nullptr);
        drain();
        EXPECT_EQ(frame()->getHistoryCount(), steps);
        const std::vector<std::string> boxes = siBoxesSince(mark);
        if (*c.key) {
            AString text;
            gDocBase->userString(text, c.key);
            EXPECT_EQ(boxes, std::vector<std::string>{"|" + std::string(text.text()) + "|" +
                                                      std::to_string(c.type)});
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        EXPECT_STREQ(box()->fLastQuery.text(), c.typed);
    }
}

// The home screen runs the search through a command object, the others directly: the
// same step either way.
TEST_F(SearchForms, TheSearchButtonRunsInEveryScreen)
{
    for (int16_t screen : {kScreenModeAccueil, kScreenModeRech}) {
        SCOPED_TRACE(screen);
        pushSearchScreen(nullptr, screen);
        const int16_t steps = frame()->getHistoryCount();
        box()->fEditBox->setText(AString("bastille"));
        try {
            box()->doMenuCommand(DockTopLeftRechPane::kSearchButton, nullptr);
            drain();
        } catch (const AError& e) {
            FAIL() << e.className() << " " << (e.fFile ? e.fFile : "") << ":" << e.fLine;
        }
        ASSERT_EQ(frame()->getHistoryCount(), steps + 1);
        ASSERT_NE(current()->getSearchState(), nullptr);
        EXPECT_STREQ(current()->getSearchState()->get(4).text(), "bastille");
        EXPECT_EQ(current()->fScreenMode, kScreenModeRech);
    }
}

// The index entries best first: the entry whose title holds the word as a whole word
// before weaker matches, the summary row last, each row's link naming its record.
TEST_F(SearchForms, TheIndexEntriesAreListedBestFirstWithTheSummaryRowLast)
{
    typeAndReturn("canal");
    AVQLoSearchState* search = current()->getSearchState();
    ASSERT_NE(search, nullptr);
    ALo* index = search->getIndexList();
    ALo* full = search->getFullList();
    ASSERT_NE(index, nullptr);
    ASSERT_NE(full, nullptr);
    const std::vector<std::string> rows = links(entries());
    ASSERT_EQ(rows.size(), static_cast<size_t>(index->fCount + 1));
    EXPECT_EQ(rows.back(), "-2:-2:-1:" + std::to_string(index->fCount));
    // The ranks of the entries, in the order shown, never get better; the description's
    // field labels rank a title that holds the word above one that does not.
    const AString query = TheApp::filterText("canal");
    int32_t previous = 0;
    int32_t holding = 0;
    for (int32_t row = 0; row + 1 < static_cast<int32_t>(rows.size()); ++row) {
        const int32_t record = std::stoi(rows[row].substr(rows[row].rfind(':') + 1));
        ASSERT_LT(record, index->fCount);
        const std::string heading = title(index->documentAt(record));
        const int32_t rank = rankEntryMatch(query.text(), AString(heading.c_str()), app->fRelevanceFilter);
        EXPECT_GE(rank, previous) << row;
        previous = rank;
        if (heading.find("canal") != std::string::npos) {
            ++holding;
            EXPECT_LE(rank, 2) << heading;
        }
    }
    EXPECT_GT(holding, 0);
    // The summary line names the full-text count and its place.
    const std::string summary = RechIndexPrec::summaryLine(search).text();
    EXPECT_EQ(summary, std::string(full->fCount > 1 ? "R\xE9sultats texte int\xE9gral" : "R\xE9sultat") +
                           "\t" + std::to_string(full->fCount) + "\t-2\t-2\t-1\t" +
                           std::to_string(index->fCount + 1));
    // The left dock has a mode: the first entry is chosen and names the pane's text.
    EXPECT_EQ(entries()->fSelection, 0);
    EXPECT_EQ(std::string(pane()->getStateText().text()), rows[0]);
}

TEST_F(SearchForms, TheSummaryLineFollowsTheCounts)
{
    struct Case
    {
        std::string full;
        std::string index;
        const char* line;
    } cases[] = {
        {listOf(0, 250), listOf(0, 3), "R\xE9sultats texte int\xE9gral\t250\t-2\t-2\t-1\t4"},
        {listOf(5, 1), listOf(0, 3), "R\xE9sultat\t1\t-2\t-2\t-1\t4"},
        {"0:0:", "", "R\xE9sultat\t0\t-2\t-2\t-1\t0"},
        {listOf(4, 2), "", "R\xE9sultats texte int\xE9gral\t2\t-2\t-2\t-1\t0"},
        {"", listOf(0, 3), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        AVQLoSearchState* search = searchState(c.full.c_str(), c.index.c_str(), "x");
        ARefCounted::addRef(search);
        EXPECT_STREQ(RechIndexPrec::summaryLine(search).text(), c.line);
        ARefCounted::release(search);
    }
}

// Three index entries and 250 full-text documents: the summary row is the fourth and last,
// even for words that name its own title, and shows its count in a column 45 wide.
TEST_F(SearchForms, TheSummaryRowClosesTheEntriesWithItsCountInItsColumn)
{
    const char* words = "R\xE9sultats texte int\xE9gral";
    pushSearchScreen(searchState(listOf(0, 250).c_str(), listOf(0, 3).c_str(), words));
    ASSERT_NE(entries()->fFeeder, nullptr);
    ASSERT_EQ(entries()->fFeeder->count(), 4);
    const std::vector<std::string> rows = links(entries());
    EXPECT_EQ(rows.back(), "-2:-2:-1:3");
    for (size_t row = 0; row + 1 < rows.size(); ++row)
        EXPECT_NE(rows[row].rfind("-2:-2", 0), 0u) << row;
    AString line;
    entries()->fFeeder->getLineText(line, 3, 0);
    const std::string text = line.text();
    EXPECT_NE(text.find("R\xE9sultats texte int\xE9gral*-45,0,0,0,0:0|"), std::string::npos) << text;
    EXPECT_NE(text.find("(250)]]&/#-2:-2:-1:3"), std::string::npos) << text;
}

// An entry chosen again, its text already the pane's, leaves the step's history mark as it
// is; another entry's new text clears it.
TEST_F(SearchForms, AnEntryChosenAgainKeepsTheStepsHistoryMark)
{
    leftDock()->fLeftDockMode = 0;
    typeAndReturn("canal");
    const std::vector<std::string> rows = links(entries());
    ASSERT_GE(rows.size(), 3u);
    pane()->setStateText(rows[0].c_str());
    AppState* step = current();
    step->setHisto(1);
    clickRow(entries(), 0);
    ASSERT_EQ(current(), step);
    EXPECT_EQ(std::string(pane()->getStateText().text()), rows[0]);
    EXPECT_EQ(step->fLeftState->fHisto, 1);
    clickRow(entries(), 1);
    ASSERT_EQ(current(), step);
    EXPECT_EQ(std::string(pane()->getStateText().text()), rows[1]);
    EXPECT_EQ(step->fLeftState->fHisto, 0);
}

// Which block a search state opens, and what the blocks and the list answer.
TEST_F(SearchForms, TheBlocksFollowTheListsOfTheSearchState)
{
    struct Case
    {
        const char* full;
        const char* index;
        bool indexShown;
        int32_t rows;       // rows of the index entries' list
        int32_t indexCount; // the index block's count
        int32_t fullCount;  // the full-text block's count
    } cases[] = {
        {"2:40:3,6", "2:40:3,36", true, 3, 2, 2},
        {"2:40:3,6", "", false, 1, 0, 2},
        {"", "2:40:3,36", true, 2, 2, 0},
        {"", "", true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.full << " / " << c.index);
        AVQLoSearchState* search = searchState(c.full, c.index, "canal");
        pushSearchScreen(search);
        EXPECT_EQ(pane()->fIndexBlock->fLayoutItem->fVisible != 0, c.indexShown);
        EXPECT_EQ(pane()->fFullTextBlock->fLayoutItem->fVisible != 0, !c.indexShown);
        EXPECT_EQ(pane()->getResultCountFor(pane()->fIndexBlock), c.indexCount);
        EXPECT_EQ(pane()->getResultCountFor(pane()->fFullTextBlock), c.fullCount);
        EXPECT_EQ(pane()->getResultCountFor(entries()), 0);
        EXPECT_STREQ(pane()->getStateTextFor(entries()).text(), *c.index ? "-1:-1" : "");
        EXPECT_STREQ(pane()->getStateTextFor(pane()->fFullTextBlock).text(), *c.full ? "-2:-2" : "");
        EXPECT_STREQ(pane()->getStateTextFor(box()).text(), "");
        auto* lines = entries()->renderer();
        ASSERT_NE(lines, nullptr);
        ASSERT_NE(lines->model(), nullptr);
        if (*c.index) {
            EXPECT_EQ(entries()->fFeeder->count(), c.rows);
        } else {
            EXPECT_EQ(entries()->fFeeder, nullptr);
            // Only the summary row, or nothing: every row's link is the summary's.
            EXPECT_STREQ(entries()->rowLink(0).text(), *c.full ? "-2:-2" : "");
            EXPECT_STREQ(entries()->rowLink(7).text(), *c.full ? "-2:-2" : "");
        }
        if (*c.full && !*c.index) {
            // The list made of the summary row alone says so to the index block.
            current()->fLeftState->setUserInfo(RechIndexPrec::kKeySummaryOnly, 0);
            entries()->refresh();
            EXPECT_EQ(current()->fLeftState->getUserInfo(RechIndexPrec::kKeySummaryOnly, -1), 1);
        }
    }
}

// The blocks a search shows lie one under the other inside the pane, whether it found
// online results or not: the online block, hidden without them, stays hidden once the pane
// has refreshed its blocks, and never covers the index block's documents.
TEST_F(SearchForms, TheShownBlocksLieApartInsideThePane)
{
    {
        APath path(gInstallSettings->getTempFolder(), "enligne77.net");
        std::string host;
        ASSERT_TRUE(VqLinuxPathOf(path.path().text(), &host));
        std::ofstream(host, std::ios::binary) << "1:En ligne:1\nLe canal\t7\t1\t\n";
    }
    for (const bool online : {false, true, false}) {
        SCOPED_TRACE(online ? "with online results" : "without");
        AVQLoSearchState* search = searchState("2:40:3,6", "2:40:3,36", "canal");
        if (online)
            search->fFileList.add("enligne77.net", -1);
        pushSearchScreen(search);
        ASSERT_NE(pane()->fOnlineBlock, nullptr);
        EXPECT_EQ(pane()->fOnlineBlock->isShown(), online);
        std::vector<ADisplayComponent*> shown;
        for (ADisplayComponent* block : {static_cast<ADisplayComponent*>(pane()->fIndexBlock),
                                         static_cast<ADisplayComponent*>(pane()->fFullTextBlock),
                                         static_cast<ADisplayComponent*>(pane()->fOnlineBlock)})
            if (block->isShown())
                shown.push_back(block);
        const ARect paneFrame = windowFrame(pane());
        for (size_t i = 0; i < shown.size(); ++i) {
            const ARect r = windowFrame(shown[i]);
            SCOPED_TRACE(shown[i]->getId());
            EXPECT_GE(r.top, paneFrame.top);
            EXPECT_LE(r.bottom, paneFrame.bottom);
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const ARect below = windowFrame(shown[j]);
                EXPECT_LE(r.bottom, below.top) << "block " << shown[j]->getId() << " starts at " << below.top;
            }
        }
    }
}

// Which block is open and which entry is chosen travel with each step: a new step takes the
// block its lists choose and no entry; going back, the step's saved choices override them.
TEST_F(SearchForms, TheOpenBlockAndTheChosenEntryTravelWithTheStep)
{
    leftDock()->fLeftDockMode = 0; // nothing opens on its own
    AppState* first = pushSearchScreen(searchState("2:40:3,6", "2:40:3,36", "canal"), kScreenModeRech, true);
    EXPECT_NE(pane()->fIndexBlock->fLayoutItem->fVisible, 0);
    // As the pane saved them on this step: the full-text block open, an entry chosen (so the
    // step stays in the history).
    first->fTemporaire = 0;
    first->fLeftState->setUserInfo(DockLeftRechSIPane::kKeyVisibility, 2);
    first->fLeftState->setUserText(DockLeftRechSIPane::kKeyStateText, "12:3:canal:0");
    pane()->setStateText("12:3:canal:0");

    pushSearchScreen(searchState("2:40:3,6", "2:40:3,36", "canal"), kScreenModeRech, true);
    EXPECT_NE(current(), first);
    EXPECT_NE(pane()->fIndexBlock->fLayoutItem->fVisible, 0);
    EXPECT_EQ(pane()->fFullTextBlock->fLayoutItem->fVisible, 0);
    EXPECT_STREQ(pane()->getStateText().text(), "") << "a new step chooses no entry";

    frame()->goBack(1);
    drain();
    ASSERT_EQ(current(), first);
    EXPECT_EQ(pane()->fIndexBlock->fLayoutItem->fVisible, 0);
    EXPECT_NE(pane()->fFullTextBlock->fLayoutItem->fVisible, 0);
    EXPECT_STREQ(pane()->getStateText().text(), "12:3:canal:0");
    EXPECT_STREQ(pane()->getStateWords().text(), "canal");
    EXPECT_EQ(first->fLeftState->getUserInfo(DockLeftRechSIPane::kKeyVisibility, 0), 2);
}

TEST_F(SearchForms, TheStateWordsAreTheThirdFieldOfAnEntryText)
{
    struct Case
    {
        const char* text;
        const char* words;
    } cases[] = {
        {"12:3:canal:0", "canal"}, {"-2:-2:-1:4", ""}, {"-1:-1", ""}, {"12:3:", ""}, {"", ""},
        {"4:5:mot:7:8", "mot"},
    };
    for (const Case& c : cases) {
        pane()->setStateText(c.text);
        EXPECT_STREQ(pane()->getStateWords().text(), c.words) << c.text;
    }
    EXPECT_EQ(pane()->setStateText("4:5:mot:7:8"), 0) << "the same text";
    EXPECT_EQ(pane()->setStateText("4:5:mot:7"), 1);
}

TEST_F(SearchForms, TheKeywordCountSaysHowManyEntries)
{
    struct Case
    {
        int32_t count;
        const char* text;
    } cases[] = {{0, " Aucun mot cl\xE9 Vastoria"},
                 {-5, " Aucun mot cl\xE9 Vastoria"},
                 {1, "1 mot cl\xE9 Vastoria"},
                 {2, "2 mots cl\xE9s Vastoria"}};
    for (const Case& c : cases) {
        pane()->fIndexBlock->setKeywordCount(c.count, 0);
        EXPECT_STREQ(pane()->fIndexBlock->fKeywordCountText->getText().text(), c.text);
        EXPECT_EQ(app->fResultCount, c.count);
    }
}

// The full-text block's refresh by how its step came about: a new search opens nothing and
// chooses no row; without the dock's mode nothing is chosen and the step passes; a step
// reached by a link chooses nothing and stays; a step from the history takes its saved
// place; a fold or unfold with nothing saved reads row 0 and opens its document.
TEST_F(SearchForms, TheFullTextBlockPlacesItsListByHowTheStepCame)
{
    struct Case
    {
        const char* name;
        int16_t link, histo, leftNew, leftHisto, mode, marker;
        int32_t preset;
        bool saved; // top 0 and selected 1 saved under the block's keys
        int32_t top, selected;
        int16_t temporary; // -1: either
        bool opens;        // row 0's document as a new step
    };
    const Case cases[] = {
        {"new search", 0, 0, 1, 0, 1, 0, 1, true, 0, -1, -1, false},
        {"no mode", 0, 0, 1, 0, 0, 0, 1, true, -99, -2, 1, false},
        {"from a link", 1, 0, 0, 1, 1, 0, 1, true, -99, -2, 0, false},
        {"from the history", 0, 1, 0, 1, 1, 0, 0, true, 0, 1, -1, false},
        {"unfolded, nothing saved", 0, 0, 0, 0, 1, 1, 1, false, 0, 0, -1, true},
    };
    LR_DVD_FT* block = pane()->fFullTextBlock;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        leftDock()->fLeftDockMode = 0; // the step opens nothing of its own
        AppState* step = pushSearchScreen(searchState("2:40:3,6", "", "canal"));
        ASSERT_EQ(current(), step);
        ASSERT_NE(block->fLayoutItem->fVisible, 0);
        const std::vector<std::string> rows = links(block);
        ASSERT_EQ(rows.size(), 2u);
        ALeftPaneState* left = step->fLeftState;
        step->fLink = c.link;
        step->fHisto = c.histo;
        step->fTemporaire = 0;
        left->fNew = c.leftNew;
        left->fHisto = c.leftHisto;
        left->fClone = 0;
        left->setUserInfo(DockLeftRechSIPane::kKeyToggled, c.marker);
        left->fUserInfo.remove(1012);
        left->fUserInfo.remove(1013);
        if (c.saved) {
            left->setUserInfo(1012, 0);
            left->setUserInfo(1013, 1);
        }
        leftDock()->fLeftDockMode = c.mode;
        block->fTopPosition = 0;
        block->fSelection = c.preset;
        block->refresh();
        drain();
        if (c.opens) {
            ASSERT_NE(current(), step);
            EXPECT_EQ(current()->getDocNo(), std::stoi(rows[0]));
            EXPECT_EQ(left->getUserInfo(DockLeftRechSIPane::kKeyToggled, -1), 0);
            continue;
        }
        EXPECT_EQ(current(), step) << "nothing opened";
        if (c.top != -99)
            EXPECT_EQ(block->fTopPosition, c.top);
        EXPECT_EQ(block->fSelection, c.selected);
        if (c.temporary >= 0)
            EXPECT_EQ(step->fTemporaire, c.temporary);
    }
}

// The index block without an entry chosen has no query: its refresh leaves its list empty
// and its count at none, and keeps the fold marker for the next refresh that has one.
TEST_F(SearchForms, AnIndexBlockWithoutAQueryKeepsTheFoldMarker)
{
    leftDock()->fLeftDockMode = 0;
    AppState* step = pushSearchScreen(searchState("2:40:3,6", "2:40:3,36", "canal"));
    LR_DVD_VQ* block = pane()->fIndexBlock;
    ASSERT_NE(block->fLayoutItem->fVisible, 0);
    ASSERT_STREQ(pane()->getStateTextFor(block).text(), "");
    step->fLeftState->setUserInfo(DockLeftRechSIPane::kKeyToggled, 1);
    block->refresh();
    drain();
    EXPECT_EQ(step->fLeftState->getUserInfo(DockLeftRechSIPane::kKeyToggled, 0), 1);
    EXPECT_EQ(block->fFeeder ? block->fFeeder->count() : 0, 0);
    ASSERT_NE(block->fCountText, nullptr);
    EXPECT_STREQ(block->fCountText->getText().text(), "Aucun document");
    EXPECT_EQ(current(), step);
}

// The summary row opens the full-text block, whose rows open their documents as new steps
// that keep the search; the passing search step gives way to the document's.
TEST_F(SearchForms, TheSummaryRowOpensTheFullTextDocuments)
{
    leftDock()->fLeftDockMode = 0; // nothing opens on its own
    typeAndReturn("canal");
    AppState* searchStep = current();
    AVQLoSearchState* search = searchStep->getSearchState();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(entries()->fSelection, -1) << "no mode: no entry chosen";
    EXPECT_EQ(searchStep->fTemporaire, 1);
    ALo* full = search->getFullList();
    ASSERT_NE(full, nullptr);
    const int32_t summaryRow = entries()->fFeeder->count() - 1;
    clickRow(entries(), summaryRow);
    LR_DVD_FT* block = pane()->fFullTextBlock;
    EXPECT_NE(block->fLayoutItem->fVisible, 0);
    EXPECT_EQ(pane()->fIndexBlock->fLayoutItem->fVisible, 0);
    EXPECT_EQ(entries()->fTopPosition, current()->fLeftState->getUserInfo(1003, -1));
    EXPECT_EQ(entries()->fSelection, current()->fLeftState->getUserInfo(1004, -1));
    ASSERT_NE(block->fList, nullptr);
    EXPECT_EQ(block->fList->fCount, full->fCount);
    EXPECT_EQ(block->fCountText->getText().text(),
              std::to_string(full->fCount) + (full->fCount > 1 ? " Documents" : " Document"));
    // The first document row opens its document as a new step, the search kept.
    const std::vector<std::string> rows = links(block);
    ASSERT_FALSE(rows.empty());
    const int16_t steps = frame()->getHistoryCount();
    clickRow(block, 0);
    EXPECT_EQ(current()->getDocNo(), std::stoi(rows[0]));
    EXPECT_EQ(current()->getSearchState(), search);
    EXPECT_EQ(frame()->getHistoryCount(), steps) << "the passing search step replaced";
    // The same row again changes nothing.
    AppState* opened = current();
    clickRow(block, 0);
    EXPECT_EQ(current(), opened);
    snapshot("search_fulltext_opened");
}

// The folded full-text block shows its first row under the index block: after a second
// search, its rows are that search's documents, not those of the search it was opened in.
TEST_F(SearchForms, TheFoldedFullTextBlockListsTheNewSearchsDocuments)
{
    LR_DVD_FT* block = pane()->fFullTextBlock;
    typeAndReturn("seine");
    clickRow(entries(), entries()->fFeeder->count() - 1);
    ASSERT_NE(block->fLayoutItem->fVisible, 0);
    const std::vector<std::string> first = links(block);
    ASSERT_FALSE(first.empty());
    typeAndReturn("canal");
    ALo* full = current()->getSearchState() ? current()->getSearchState()->getFullList() : nullptr;
    ASSERT_NE(full, nullptr);
    ASSERT_EQ(block->fLayoutItem->fVisible, 0) << "the index block shown, the full-text one folded";
    const std::vector<std::string> rows = links(block);
    EXPECT_NE(rows, first);
    ASSERT_EQ(static_cast<int32_t>(rows.size()), full->fCount);
    for (const std::string& row : rows)
        EXPECT_TRUE(full->contains(std::stoi(row))) << row << " is no document of the second search";
}

// The full-text block opened by the summary row, and the dock refreshed again, open the
// document already shown as no new step: the history, and the pop-up's full history, hold
// each document read once in a row, as a click on its row would leave them.
TEST_F(SearchForms, TheFullTextBlockOpensNoSecondStepOfTheDocumentShown)
{
    // Two states in a row (newest first) that show one document on one screen.
    auto repeated = [](AppState* newest) {
        std::vector<std::string> found;
        for (AppState* s = newest; s && s->getPrevState(); s = s->getPrevState()) {
            AppState* before = s->getPrevState();
            if (!s->fTemporaire && !before->fTemporaire && s->getDocNo() >= 0 &&
                s->getDocNo() == before->getDocNo() && s->fScreenMode == before->fScreenMode)
                found.push_back(std::to_string(s->getDocNo()));
        }
        return found;
    };
    typeAndReturn("canal");
    ASSERT_GE(current()->getDocNo(), 0) << "the first entry's document opens";
    ASSERT_NE(entries()->fFeeder, nullptr);
    // A search from an article may open that article again: a step of its own.
    const std::vector<std::string> before = repeated(frame()->getHistoryHead());
    const std::vector<std::string> fullBefore = repeated(frame()->getFullHistoryHead());
    clickRow(entries(), entries()->fFeeder->count() - 1);
    ASSERT_NE(pane()->fFullTextBlock->fLayoutItem->fVisible, 0);
    AppState* opened = current();
    pane()->refresh();
    drain();
    EXPECT_EQ(current(), opened) << "a refresh is no step";
    EXPECT_EQ(repeated(frame()->getHistoryHead()), before);
    EXPECT_EQ(repeated(frame()->getFullHistoryHead()), fullBefore);
}

// The pop-up lists the recent requests newest first; a pick runs its search again.
TEST_F(SearchForms, TheRecentSearchesPopUpAndAPickSearchesAgain)
{
    typeAndReturn("canal");
    typeAndReturn("bastille");
    ASSERT_EQ(app->fSearchRequests->count(), 2);
    ARechTopLeftFeeder feeder(app->fSearchRequests);
    ARefCounted::addRef(&feeder);
    AString line;
    EXPECT_EQ(feeder.count(), 2);
    EXPECT_STREQ(feeder.rawLine(line, 0, 0, 0).text(), " bastille#1");
    EXPECT_STREQ(feeder.rawLine(line, 1, 0, 0).text(), " canal#0");
    EXPECT_STREQ(feeder.rawLine(line, 2, 0, 0).text(), " #-1") << "beyond the list";

    box()->doMenuCommand(DockTopLeftRechPane::kHistoryButton, nullptr);
    drain();
    PopupTree* tree = nullptr;
    AComponentListIterator it(box()->children());
    for (AComponent* child = it.first(); child; child = it.next())
        if (auto* found = objectCast<PopupTree>(child))
            tree = found;
    ASSERT_NE(tree, nullptr);
    EXPECT_GE(tree->getFrame().right - tree->getFrame().left, 146);
    const int16_t steps = frame()->getHistoryCount();
    // The second row is the older request.
    auto* lines = dynamic_cast<ALineList*>(tree->fView->getRendererLayer()->getRenderer());
    ASSERT_NE(lines, nullptr);
    const ARect r = lines->itemRect(1);
    const POINT p = onScreen(tree->fView, APoint(r.left + 8, (r.top + r.bottom) / 2));
    vqtest::click(p.x, p.y);
    drain();
    EXPECT_EQ(frame()->getHistoryCount(), steps + 1);
    ASSERT_NE(current()->getSearchState(), nullptr);
    EXPECT_STREQ(current()->getSearchState()->get(4).text(), "canal");
    EXPECT_STREQ(box()->fEditBox->getText().text(), "canal");
}

// Back in the history the box shows each step's words, and nothing without a search.
TEST_F(SearchForms, GoingBackRestoresTheWordsOfEachStep)
{
    typeAndReturn("canal");
    typeAndReturn("bastille");
    frame()->goBack(1);
    drain();
    EXPECT_STREQ(box()->fEditBox->getText().text(), "canal");
    EXPECT_STREQ(box()->fLastQuery.text(), "canal");
    frame()->goForward();
    drain();
    EXPECT_STREQ(box()->fEditBox->getText().text(), "bastille");
    pushSearchScreen(nullptr);
    EXPECT_STREQ(box()->fEditBox->getText().text(), "");
    EXPECT_TRUE(entries()->fFeeder == nullptr);
    EXPECT_STREQ(pane()->getStateText().text(), "");
}

// The box keeps its words as typed under key 4 of a saved search and the query it ran under
// key 3, and shows a saved search from the same two keys, through the forms' interface too.
TEST_F(SearchForms, TheBoxStoresAndShowsItsWordsAndQueryInASavedSearch)
{
    box()->fEditBox->setText(AString("Canal du midi"));
    box()->fLastQuery = "canal midi";
    auto* kept = new AVQLoSearchState();
    ARefCounted::addRef(kept);
    static_cast<RechPane*>(box())->storeSearchState(kept, 0);
    EXPECT_STREQ(kept->get(4).text(), "Canal du midi");
    EXPECT_STREQ(kept->get(3).text(), "canal midi");

    box()->fEditBox->setText(AString("autre"));
    box()->storeSearchText(kept, 0);
    EXPECT_STREQ(kept->get(4).text(), "autre");

    auto* shown = searchState("", "", "bastille");
    ARefCounted::addRef(shown);
    shown->set(4, "La Bastille");
    static_cast<RechPane*>(box())->loadSearchState(shown);
    EXPECT_STREQ(box()->fEditBox->getText().text(), "La Bastille");
    EXPECT_STREQ(box()->fLastQuery.text(), "bastille");
    box()->showSearchState(kept);
    EXPECT_STREQ(box()->fEditBox->getText().text(), "autre");
    EXPECT_STREQ(box()->fLastQuery.text(), "canal midi");
    ARefCounted::release(kept);
    ARefCounted::release(shown);
}

// The steps that show one search (a further step, back and forward) keep its entries read
// and sorted once; another search sorts its own, and going back to the first shows its
// entries as they were.
TEST_F(SearchForms, StepsOfOneSearchShareItsSortedEntries)
{
    typeAndReturn("canal");
    AVQLoSearchState* canal = current()->getSearchState();
    ASSERT_NE(canal, nullptr);
    const AFeeder* sorted = entries()->fFeeder;
    ASSERT_NE(sorted, nullptr);
    const std::vector<std::string> canalRows = links(entries());
    ASSERT_GT(canalRows.size(), 1u);

    pushSearchScreen(canal);
    EXPECT_EQ(entries()->fFeeder, sorted);
    frame()->goBack(1);
    drain();
    EXPECT_EQ(entries()->fFeeder, sorted);
    frame()->goForward();
    drain();
    EXPECT_EQ(entries()->fFeeder, sorted);
    EXPECT_EQ(links(entries()), canalRows);

    typeAndReturn("bastille");
    EXPECT_NE(links(entries()), canalRows);
    frame()->goBack(1);
    drain();
    EXPECT_EQ(current()->getSearchState(), canal);
    EXPECT_EQ(links(entries()), canalRows);
}

// The steps of one search show its kept entries: the list keeps the model and the lines it
// shows them by, without finding their last page or laying a row out again, and scrolls as
// far as it did then. Another search's entries find their own.
TEST_F(SearchForms, StepsOfOneSearchTakeTheLastPageFoundForItsEntries)
{
    // More entries than the list's frame shows: the last page starts below the first row.
    AVQLoSearchState* canal = searchState(listOf(0, 5).c_str(), listOf(0, 40).c_str(), "canal");
    pushSearchScreen(canal);
    auto* list = dynamic_cast<ALineList*>(entries()->renderer());
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->lastPagesLaidOut(), 0);
    const int32_t scrollMax = list->scrollMax();
    ASSERT_GT(scrollMax, 0);
    const std::vector<std::string> canalRows = links(entries());
    ASSERT_EQ(canalRows.size(), 41u);
    const int32_t laidOut = list->lastPagesLaidOut();
    drain();
    const ADocModel* model = list->model();
    const int32_t rowsLaidOut = list->laidOutSegments();
    const struct
    {
        const char* what;
        std::function<void()> step;
    } steps[] = {
        {"the search screen again", [&] { pushSearchScreen(canal); }},
        {"back", [&] { frame()->goBack(1); }},
        {"forward", [&] { frame()->goForward(); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.step();
        drain();
        ASSERT_EQ(entries()->renderer(), list);
        EXPECT_EQ(list->lastPagesLaidOut(), laidOut);
        EXPECT_EQ(list->model(), model);
        EXPECT_EQ(list->laidOutSegments(), rowsLaidOut);
        EXPECT_EQ(list->scrollMax(), scrollMax);
        EXPECT_EQ(links(entries()), canalRows);
    }
    typeAndReturn("bastille");
    EXPECT_GT(list->lastPagesLaidOut(), laidOut);
    EXPECT_NE(list->model(), model);
}

// Without a summary row the last index entry is ranked like the others: only a summary
// row takes the key that sorts after every entry.
TEST_F(SearchForms, WithoutASummaryRowTheLastEntryIsRankedToo)
{
    JQAccessor* headings = app->getDataManager()->getDataSet(3);
    // The two canals' entries: both titles hold the word.
    ALo* list = new ALoArray("2:40:3,36");
    ARefCounted::addRef(list);
    for (const char* tail : {"", "R\xE9sultat\t1\t-2\t-2\t-1\t3"}) {
        SCOPED_TRACE(tail);
        auto* feeder = new ARechIndexFeeder(headings, 0, list, tail, "", "canal");
        ARefCounted::addRef(feeder);
        const int32_t last = feeder->count() - 1;
        feeder->loadRecord(last, 0);
        const int32_t lastKey = feeder->keyNumber(0);
        feeder->loadRecord(0, 0);
        const int32_t firstKey = feeder->keyNumber(0);
        if (*tail) {
            EXPECT_EQ(lastKey, 0x7FFFFFFF) << "the summary row after every entry";
        } else {
            EXPECT_LT(lastKey, 0x7FFFFFFF);
            // Both entries rank alike here: their keys differ by their order alone.
            EXPECT_EQ(lastKey - firstKey, 1);
        }
        ARefCounted::release(feeder);
    }
    ARefCounted::release(list);
}

using panestest::contrast;
using panestest::luminance;
using panestest::Screen;

} // namespace

// The chosen row and the counts as the reader sees them: each text stands out from its
// ground.
TEST_F(SearchForms, TheChosenRowAndTheCountsReadOnTheirGrounds)
{
    leftDock()->fLeftDockMode = 0;
    typeAndReturn("canal");
    ASSERT_GE(entries()->fFeeder->count(), 2);
    clickRow(entries(), 1);
    auto* lines = dynamic_cast<ALineList*>(entries()->renderer());
    ASSERT_NE(lines, nullptr);
    // The chosen row's ground is the list's selection colour; its text, in the list's text
    // colour, reads on it.
    const COLORREF chosen = lines->fColors[2] & 0xFFFFFF;
    EXPECT_NE(lines->fColors[2], 0xFD000000u) << "a colour of its own, not the ground";
    EXPECT_GE(contrast(chosen, lines->fColors[0] & 0xFFFFFF), 4.5) << std::hex << chosen;

    const Screen screen(home.home() + "/screen.png");
    for (AStaticText* count : {pane()->fIndexBlock->fKeywordCountText, pane()->fFullTextBlock->fCountText}) {
        SCOPED_TRACE(count->getId());
        const ARect r = count->getLocalBounds();
        const POINT from = onScreen(count, APoint(r.left, r.top)),
                    to = onScreen(count, APoint(r.right, r.bottom));
        EXPECT_GE(screen.bestContrast(from, to, screen.ground(from, to)), 4.5);
    }
}

// The blocks as the reader meets them: laid out inside the pane, drawn, and their rows
// answering clicks that come through the window like the reader's.
TEST_F(SearchForms, TheBlocksAreDrawnInThePaneAndTheirRowsTakeClicks)
{
    leftDock()->fLeftDockMode = 0; // nothing opens on its own
    typeAndReturn("canal");
    const ARect paneFrame = windowFrame(pane());
    for (LR_DVD* block :
         {static_cast<LR_DVD*>(pane()->fIndexBlock), static_cast<LR_DVD*>(pane()->fFullTextBlock)}) {
        const ARect r = windowFrame(block);
        SCOPED_TRACE(block->getId());
        EXPECT_GT(r.bottom - r.top, 0);
        EXPECT_GE(r.left, paneFrame.left);
        EXPECT_LE(r.right, paneFrame.right);
        EXPECT_GE(r.top, paneFrame.top);
        EXPECT_LE(r.bottom, paneFrame.bottom);
    }
    // The index block's header band shows its colour on the screen.
    const POINT band = onScreen(pane()->fIndexBlock, APoint(200, 12));
    EXPECT_EQ(vqtest::screenPixel(band.x, band.y), RGB(164, 180, 204));

    // A click on the summary row opens the full-text block, one on its first row the document.
    auto rowPoint = [&](ListPane* list, int32_t row) {
        auto* lines = dynamic_cast<ALineList*>(list->renderer());
        EXPECT_NE(lines, nullptr);
        const ARect r = lines ? lines->itemRect(row) : ARect();
        return onScreen(list->fListView, APoint(r.left + 12, (r.top + r.bottom) / 2));
    };
    const POINT summary = rowPoint(entries(), entries()->fFeeder->count() - 1);
    vqtest::click(summary.x, summary.y);
    drain();
    LR_DVD_FT* fullText = pane()->fFullTextBlock;
    ASSERT_NE(fullText->fLayoutItem->fVisible, 0) << "the click reached the summary row";
    const std::vector<std::string> rows = links(fullText);
    ASSERT_FALSE(rows.empty());
    const POINT first = rowPoint(fullText, 0);
    vqtest::click(first.x, first.y);
    drain();
    EXPECT_EQ(current()->getDocNo(), std::stoi(rows[0]));
    snapshot("search_clicked");
}

class FullTextOptions : public SearchForms
{
protected:
    // The full-text block of a search for the words, opened by a click on the index block's
    // summary row.
    LR_DVD_FT* searchFullText(const char* words)
    {
        typeAndReturn(words);
        clickRow(entries(), entries()->fFeeder->count() - 1);
        LR_DVD_FT* fullText = pane()->fFullTextBlock;
        EXPECT_NE(fullText->fLayoutItem->fVisible, 0) << "the click reached the summary row";
        return fullText;
    }
    // A click on an item of the block, as the reader makes it.
    void clickItem(LR_DVD* block, int16_t id)
    {
        auto* item = objectCast<ADisplayComponent>(block->getItem(id));
        ASSERT_NE(item, nullptr) << id;
        ASSERT_TRUE(item->isShown()) << id;
        const POINT p = centre(item);
        vqtest::click(p.x, p.y);
        drain();
    }
    // The options button shown, plain or highlighted, clicked: the options area opens or
    // closes.
    void toggleOptions(LR_DVD* block)
    {
        auto* plain = objectCast<ADisplayComponent>(block->getItem(LROptionsPane::kOptionsButton));
        clickItem(block, plain && plain->isShown() ? LROptionsPane::kOptionsButton
                                                   : LROptionsPane::kDetailedOptionsButton);
    }
    // The options area opened, the buttons clicked in turn, the area closed again.
    void chooseOptions(LR_DVD* block, std::initializer_list<int> buttons)
    {
        toggleOptions(block);
        ASSERT_TRUE(block->fOptionsArea->isShown());
        for (int id : buttons)
            clickItem(block, static_cast<int16_t>(id));
        toggleOptions(block);
    }
    // A real click on a row of a list where the reader sees it.
    void clickShownRow(ListPane* list, int32_t row)
    {
        ASSERT_GE(row, 0);
        auto* lines = dynamic_cast<ALineList*>(list->renderer());
        ASSERT_NE(lines, nullptr);
        SampleAppTest::clickRow(list->fListView, lines, row);
    }
    // The first row of a block whose document is not the one shown.
    int32_t rowOfAnotherDocument(ListPane* list)
    {
        for (int32_t row = 0; list->fFeeder && row < list->fFeeder->count(); ++row)
            if (LR_DVD::linkNumber(list->rowLink(row).text()) != current()->getDocNo())
                return row;
        return -1;
    }
    // The tool bar's back or forward button clicked.
    void toolButton(int16_t id)
    {
        auto* button = objectCast<ADisplayComponent>(frame()->getItem(id));
        ASSERT_NE(button, nullptr) << id;
        const POINT p = centre(button);
        vqtest::click(p.x, p.y);
        drain();
    }

public:
    struct Choices
    {
        int16_t mode, sort, type;
        bool open;
        bool operator==(const Choices&) const = default;
    };

protected:
    static Choices choicesOf(LR_DVD* block)
    {
        return {block->fDisplayMode, block->fSortMode, block->fTypeFilter, block->fLayoutItem->fVisible != 0};
    }
};

std::ostream& operator<<(std::ostream& out, const FullTextOptions::Choices& c)
{
    return out << "{mode " << c.mode << ", sort " << c.sort << ", type " << c.type
               << (c.open ? ", open}" : "}");
}

// Each display mode of the full-text block, chosen by clicks on the options as the reader
// makes them: the rows in the mode's own view and counted, the chosen buttons drawn with
// their own faces (snapshots "search_fulltext_<mode>").
TEST_F(FullTextOptions, EachDisplayModeIsChosenByClicksAndBuildsItsView)
{
    leftDock()->fLeftDockMode = 0;
    LR_DVD_FT* fullText = searchFullText("canal");
    ASSERT_NE(fullText->fFeeder, nullptr);
    const int32_t rows = fullText->fFeeder->count();
    ASSERT_GT(rows, 1);
    const size_t boxes = vqtest::shownMessageBoxes().size();
    // Thumbnails show media only: the articles "canal" finds hold none, so that button is
    // disabled and its click leaves the summary shown.
    struct Mode
    {
        int16_t mode;
        const char* name;
        int16_t shown;
    };
    for (const Mode& m : {Mode{1, "summary", 1}, Mode{2, "thumbnail", 1}, Mode{0, "list", 0}}) {
        SCOPED_TRACE(m.name);
        toggleOptions(fullText);
        ASSERT_TRUE(fullText->fOptionsArea->isShown());
        clickItem(fullText, static_cast<int16_t>(LROptionsAfficherDVDPane::kFirstDisplayButton + m.mode));
        // The options closed again, as the reader leaves them.
        toggleOptions(fullText);
        ASSERT_FALSE(fullText->fOptionsArea->isShown());
        EXPECT_EQ(fullText->fDisplayMode, m.shown);
        EXPECT_EQ(dynamic_cast<ATileList*>(fullText->renderer()), nullptr);
        ASSERT_NE(fullText->fFeeder, nullptr);
        // A mode may narrow the kinds (thumbnails show media only); the list keeps every row.
        EXPECT_GT(fullText->fFeeder->count(), 0);
        EXPECT_EQ(fullText->fFeeder->count(), fullText->getResultCount());
        if (m.mode == LROptionsAfficherDVDPane::kListMode)
            EXPECT_EQ(fullText->fFeeder->count(), rows);
        snapshot(std::string("search_fulltext_") + m.name);
    }
    // The chosen buttons draw their own faces.
    EXPECT_EQ(siBoxesSince(boxes), std::vector<std::string>{});
}

// The choices of each block travel with back and forward through the tool bar: the index
// block's and the full-text block's own display mode, order and document kind, and which
// of the two was open, each step as the reader left it.
TEST_F(FullTextOptions, EachBlocksChoicesTravelWithBackAndForward)
{
    using Pane = LROptionsDVDPane;
    leftDock()->fLeftDockMode = 0;
    typeAndReturn("canal");
    LR_DVD_VQ* index = pane()->fIndexBlock;
    LR_DVD_FT* fullText = pane()->fFullTextBlock;
    // The index block, closed behind the full-text block, keeps its own choices (here the
    // defaults, which a new step's refresh gives it), not the full-text block's.
    const Choices indexOpen{Pane::kListMode, Pane::kAlphabetical, 0, true};
    const Choices indexClosed{Pane::kListMode, Pane::kRelevance, 0, false};

    // The full-text block opened, shown as summaries of the text documents.
    clickShownRow(entries(), entries()->fFeeder->count() - 1);
    ASSERT_TRUE(choicesOf(fullText).open);
    chooseOptions(fullText,
                  {Pane::kFirstDisplayButton + int{Pane::kSummaryMode}, Pane::kFirstTypeButton + 1});
    const Choices summaries{Pane::kSummaryMode, Pane::kRelevance, 1, true};
    ASSERT_EQ(choicesOf(fullText), summaries);
    // Step B: a document of the full-text block.
    clickShownRow(fullText, rowOfAnotherDocument(fullText));
    AppState* stepB = current();
    EXPECT_EQ(choicesOf(fullText), summaries);
    // Step C: another document, the block back to a list of every kind, alphabetical.
    chooseOptions(fullText, {Pane::kFirstDisplayButton + int{Pane::kListMode}, Pane::kFirstTypeButton,
                             Pane::kFirstSortButton});
    const Choices alphabetical{Pane::kListMode, Pane::kAlphabetical, 0, true};
    ASSERT_EQ(choicesOf(fullText), alphabetical);
    clickShownRow(fullText, rowOfAnotherDocument(fullText));
    AppState* stepC = current();
    ASSERT_NE(stepC, stepB);
    struct Step
    {
        int16_t button;
        AppState* state;
        const char* name;
        Choices index, fullText;
    };
    auto walk = [&](const Step& step) {
        toolButton(step.button);
        SCOPED_TRACE(step.name);
        ASSERT_EQ(current(), step.state);
        EXPECT_EQ(choicesOf(index), step.index);
        EXPECT_EQ(choicesOf(fullText), step.fullText);
        // The open block shows its rows in its chosen view.
        LR_DVD* open = step.fullText.open ? static_cast<LR_DVD*>(fullText) : static_cast<LR_DVD*>(index);
        ASSERT_NE(open->fFeeder, nullptr);
        EXPECT_GT(open->fFeeder->count(), 0);
    };
    walk({Frame1::kBackButton, stepB, "B", indexClosed, summaries});
    walk({Frame1::kForwardButton, stepC, "C", indexClosed, alphabetical});

    // Step D: the index block opened by its title (the full-text block took the place of
    // its entry), the entry chosen again, alphabetical order, and a word typed into its
    // field and applied.
    clickItem(index, LRPane::kToggleButton);
    ASSERT_TRUE(choicesOf(index).open);
    clickShownRow(entries(), 0);
    chooseOptions(index, {Pane::kFirstSortButton});
    toggleOptions(index);
    clickItem(index, Pane::kFilterField);
    vqtest::typeText("canal");
    drain();
    clickItem(index, Pane::kApplyFilter);
    AppState* stepD = current();
    ASSERT_NE(stepD, stepC);
    ASSERT_EQ(choicesOf(index), indexOpen);
    // Back to the document step before it, whose full-text block was open; forward again to
    // the word's step, which has the full-text block as a new step leaves it.
    AppState* beforeD = stepD->fPrevState;
    ASSERT_NE(beforeD, nullptr);
    const Choices fullTextThere = beforeD == stepB ? summaries : alphabetical;
    walk({Frame1::kBackButton, beforeD, "before D", indexClosed, fullTextThere});
    walk({Frame1::kForwardButton, stepD, "D", indexOpen, {Pane::kListMode, Pane::kRelevance, 0, false}});
}

// Opening a block by its title, or the full-text block by the summary row, stays on the
// shown step: each block keeps the choices the reader made there, and the block opened
// again shows its rows in its chosen view.
TEST_F(FullTextOptions, FoldingABlockOrTheSummaryRowKeepsEachBlocksChoices)
{
    using Pane = LROptionsDVDPane;
    leftDock()->fLeftDockMode = 0;
    typeAndReturn("canal");
    LR_DVD_VQ* index = pane()->fIndexBlock;
    LR_DVD_FT* fullText = pane()->fFullTextBlock;
    clickShownRow(entries(), 0);
    ASSERT_TRUE(choicesOf(index).open);
    AppState* step = current();
    chooseOptions(index, {Pane::kFirstSortButton});
    const Choices indexChosen{Pane::kListMode, Pane::kAlphabetical, 0, true};
    ASSERT_EQ(choicesOf(index), indexChosen);

    // The summary row opens the full-text block in place of the index block.
    clickShownRow(entries(), entries()->fFeeder->count() - 1);
    ASSERT_EQ(current(), step);
    ASSERT_TRUE(choicesOf(fullText).open);
    EXPECT_EQ(choicesOf(index), (Choices{Pane::kListMode, Pane::kAlphabetical, 0, false}));
    chooseOptions(fullText,
                  {Pane::kFirstDisplayButton + int{Pane::kSummaryMode}, Pane::kFirstTypeButton + 1});
    const Choices summaries{Pane::kSummaryMode, Pane::kRelevance, 1, true};
    ASSERT_EQ(choicesOf(fullText), summaries);

    // The index block opened again by its title: the full-text block closes with its
    // choices, the index block opens with its own.
    clickItem(index, LRPane::kToggleButton);
    ASSERT_EQ(current(), step);
    EXPECT_EQ(choicesOf(index), indexChosen);
    EXPECT_EQ(choicesOf(fullText), (Choices{Pane::kSummaryMode, Pane::kRelevance, 1, false}));
    // And the full-text block by its title: its summaries come back.
    clickItem(fullText, LRPane::kToggleButton);
    ASSERT_EQ(current(), step);
    EXPECT_EQ(choicesOf(fullText), summaries);
    EXPECT_EQ(choicesOf(index), (Choices{Pane::kListMode, Pane::kAlphabetical, 0, false}));
    ASSERT_NE(fullText->fFeeder, nullptr);
    EXPECT_NE(dynamic_cast<AExcerptLoFeeder*>(fullText->fFeeder), nullptr) << "the rows are summaries";
}

// A folded block still shows a strip of its list under its count: after a second search
// no row of the first is left there (a click on it opened a document of the search before),
// and the block unfolded lists the second search's.
TEST_F(FullTextOptions, AFoldedBlockShowsNoRowOfAnEarlierSearch)
{
    LR_DVD_FT* fullText = searchFullText("canal");
    const std::vector<std::string> canal = links(fullText);
    ASSERT_FALSE(canal.empty());
    typeAndReturn("moulins");
    ASSERT_EQ(fullText->fLayoutItem->fVisible, 0) << "the index block opens for its entry";
    ASSERT_EQ(pane()->getResultCountFor(fullText), 1);
    const std::vector<std::string> folded = links(fullText);
    clickItem(fullText, LRPane::kToggleButton);
    ASSERT_NE(fullText->fLayoutItem->fVisible, 0);
    const std::vector<std::string> open = links(fullText);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_NE(open, canal);
    for (const std::string& row : folded)
        EXPECT_EQ(std::find(canal.begin(), canal.end(), row), canal.end())
            << "the folded block still lists document " << row << " of the search before";
}

// The full-text block's rows as the reader reads them, in each display mode: each row's
// text holds its document's title and links that document, and a list or summary row is
// drawn, dark text on the list's light ground (snapshots "search_fulltext_rows_<mode>").
TEST_F(FullTextOptions, TheRowsShowTheirDocumentsTitlesInEachMode)
{
    leftDock()->fLeftDockMode = 0;
    LR_DVD_FT* fullText = searchFullText("canal");
    JQAccessor* table = app->getDataManager()->getDataSet(13);
    struct Mode
    {
        int16_t mode;
        const char* name;
        bool drawn;
    };
    // (Thumbnails, which show media only, are not offered for the articles "canal" finds.)
    for (const Mode& m : {Mode{1, "summary", true}, Mode{0, "list", true}}) {
        SCOPED_TRACE(m.name);
        chooseOptions(fullText, {LROptionsAfficherDVDPane::kFirstDisplayButton + m.mode});
        ASSERT_EQ(fullText->fDisplayMode, m.mode);
        ASSERT_NE(fullText->fFeeder, nullptr);
        for (int32_t row = 0; row < fullText->fFeeder->count(); ++row) {
            const int32_t doc = LR_DVD::linkNumber(fullText->rowLink(row).text());
            AString stored, line;
            table->getDocField(stored, 0, doc, 1);
            const std::string field = stored.text();
            const std::string title = field.substr(field.rfind('\t') + 1);
            ASSERT_FALSE(title.empty()) << doc;
            fullText->fFeeder->getLineText(line, row, 0);
            EXPECT_NE(std::string(line.text()).find(title), std::string::npos) << doc << ": " << line.text();
            EXPECT_TRUE(fullText->fList->contains(doc)) << doc;
        }
        snapshot(std::string("search_fulltext_rows_") + m.name);
        if (!m.drawn)
            continue;
        auto* lines = dynamic_cast<ALineList*>(fullText->renderer());
        ASSERT_NE(lines, nullptr);
        // The last row, which no selection marks: dark text on the list's light ground.
        const ARect r = lines->itemRect(fullText->fFeeder->count() - 1);
        const POINT from = onScreen(fullText->fListView, APoint(r.left, r.top)),
                    to = onScreen(fullText->fListView, APoint(r.right, r.bottom));
        ASSERT_LT(from.y, to.y);
        const Screen screen(home.home() + "/rows.png");
        const COLORREF ground = screen.ground(from, to);
        EXPECT_GT(luminance(ground), 0.5) << std::hex << ground;
        EXPECT_GE(screen.bestContrast(from, to, ground), 4.5) << "the row shows text";
    }
}

// A kind chosen in the full-text block, then a word found only in a document of another
// kind: the word's step has no row, says so and opens nothing. Its missing first row read as
// the base's first document, which opened beside the empty list.
TEST_F(FullTextOptions, AWordLeavingNoRowOfTheChosenKindOpensNothing)
{
    const int32_t documents = app->getDataManager()->getDataSet(13)->getDocCount(0);
    const int32_t loire = panestest::docTitled(app, "La Loire");
    ASSERT_GE(loire, 0);
    pushSearchScreen(searchState(listOf(0, documents).c_str(), "", "Loire"));
    LR_DVD_FT* fullText = pane()->fFullTextBlock;
    ASSERT_NE(fullText->fLayoutItem->fVisible, 0);
    AppState* before = current();
    // A kind of which the list holds documents, the Loire's not among them, then its word.
    const int16_t kind = chooseKindThenWord(fullText, loire, "Loire");
    ASSERT_GE(kind, 0);
    EXPECT_EQ(fullText->fTypeFilter, kind);
    ASSERT_NE(current(), before) << "the word makes a step";
    EXPECT_EQ(fullText->getResultCount(), 0);
    EXPECT_STREQ(fullText->fCountText->getText().text(), "Aucun document");
    EXPECT_NE(current()->getDocNo(), 0) << "the base's first document opened";
    EXPECT_EQ(current()->fPrevState, before) << "no step of a document after the word's";
}

// A word typed in the full-text block narrows its list in a new step that keeps the block
// open; the word and its narrowed list travel with back and forward through the tool bar.
TEST_F(FullTextOptions, TheTypedWordTravelsWithBackAndForward)
{
    leftDock()->fLeftDockMode = 0;
    LR_DVD_FT* fullText = searchFullText("canal");
    ASSERT_NE(fullText->fFeeder, nullptr);
    const std::vector<std::string> all = links(fullText);
    // A word of a row's title that keeps some of the rows, not all.
    std::string word;
    std::vector<std::string> kept;
    JQAccessor* table = app->getDataManager()->getDataSet(13);
    for (size_t row = 0; row < all.size() && word.empty(); ++row) {
        AString stored;
        table->getDocField(stored, 0, std::stoi(all[row]), 1);
        const std::string title =
            std::string(stored.text()).substr(std::string(stored.text()).rfind('\t') + 1);
        std::string candidate;
        for (size_t i = 0; i <= title.size() && word.empty(); ++i) {
            const unsigned char c = i < title.size() ? title[i] : ' ';
            if (std::isalpha(c) || c >= 0xC0) {
                candidate += static_cast<char>(c);
                continue;
            }
            ALo* found = candidate.size() >= 4 ? app->searchFilterWords(candidate.c_str()) : nullptr;
            std::vector<std::string> both;
            if (found) {
                ARefCounted::addRef(found);
                std::vector<int32_t> members;
                for (int32_t n = 0; n < found->fCount; ++n)
                    members.push_back(found->documentAt(n));
                ARefCounted::release(found);
                for (const std::string& link : all)
                    if (std::find(members.begin(), members.end(), std::stoi(link)) != members.end())
                        both.push_back(link);
            }
            if (!both.empty() && both.size() < all.size()) {
                word = candidate;
                kept = both;
            }
            candidate.clear();
        }
    }
    ASSERT_FALSE(word.empty()) << "no title word narrows the list";
    std::sort(kept.begin(), kept.end());
    auto shown = [&]() {
        std::vector<std::string> rows = links(fullText);
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    std::vector<std::string> sortedAll = all;
    std::sort(sortedAll.begin(), sortedAll.end());

    // Step A: a document of the whole list.
    clickShownRow(fullText, rowOfAnotherDocument(fullText));
    AppState* stepA = current();
    // The word typed into the block's field and applied.
    toggleOptions(fullText);
    ASSERT_TRUE(fullText->fOptionsArea->isShown());
    clickItem(fullText, LROptionsAfficherFilterEditDVDPane::kFilterField);
    vqtest::typeText(word);
    drain();
    clickItem(fullText, LROptionsAfficherFilterEditDVDPane::kApplyFilter);
    ASSERT_NE(current(), stepA) << "the word makes a step";
    EXPECT_TRUE(fullText->isUnfolded()) << "the block stays open";
    EXPECT_EQ(shown(), kept);
    EXPECT_STREQ(fullText->fFilterEdit->getText().text(), word.c_str());
    // Step B: a document of the narrowed list.
    clickShownRow(fullText, rowOfAnotherDocument(fullText));
    AppState* stepB = current();
    ASSERT_NE(stepB, stepA);
    EXPECT_EQ(stepB->fPrevState, stepA) << "the word's passing step gave way to the document's";
    EXPECT_EQ(shown(), kept);

    struct Step
    {
        int16_t button;
        AppState* state;
        std::string word;
        std::vector<std::string> rows;
    };
    for (const Step& step :
         {Step{Frame1::kBackButton, stepA, "", sortedAll}, Step{Frame1::kForwardButton, stepB, word, kept}}) {
        toolButton(step.button);
        SCOPED_TRACE(step.word);
        ASSERT_EQ(current(), step.state);
        EXPECT_TRUE(fullText->isUnfolded());
        EXPECT_STREQ(fullText->fFilterEdit->getText().text(), step.word.c_str());
        EXPECT_EQ(shown(), step.rows);
    }
}

namespace {

// The frame's states for a round trip: the one the search is first shown in, and the one
// the frame passes through before it comes back.
struct FrameTrip
{
    const char* name;
    int first;
    int through;
};
void PrintTo(const FrameTrip& trip, std::ostream* os)
{
    *os << trip.name;
}

// The search shown for the first time, from the home screen, in that frame state, in the
// program's world: the left dock is laid out while it is still hidden.
class FirstSearch : public SampleAppTest, public ::testing::WithParamInterface<FrameTrip>
{
protected:
    void SetUp() override
    {
        fProgramsWorld = true;
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        showFrame(GetParam().first);
        auto* left = new ALeftPaneState();
        left->fExpand = 2;
        left->fMode = 1;
        auto* state = new AppState(kScreenModeRech, 2, new ADocState(0), left, new ARightPaneState(0, -1),
                                   searchState("2:40:3,6", "2:40:3,36", "canal"), -1);
        state->setDocNo(3);
        frame()->pushState(state, 1, 1);
        drain();
    }
    void showFrame(int command)
    {
        ShowWindow(app->getFrameWindow(), command);
        drain();
        vqtest::runUntilIdle();
    }
    DockLeftRechSIPane* pane() { return objectCast<DockLeftRechSIPane>(dock()->fDockLeftRechSIPane); }
    // Every shown component of the left dock and of the search box, with its frame in the
    // frame's window.
    std::vector<std::string> laidOut()
    {
        std::vector<std::string> out;
        for (ADisplayComponent* root : {static_cast<ADisplayComponent*>(dock()->fDockLeftPane),
                                        dynamic_cast<ADisplayComponent*>(frame()->fDockTopLeftRechPane)}) {
            ADisplayChildList all(root, true);
            AComponentIterator it(all);
            for (ADisplayComponent* c = it.first(); it.isValid(); c = it.next()) {
                if (!c->isVisible())
                    continue;
                const ARect r = windowFrame(c);
                out.push_back(std::string(c->classInfo()->fName) + " " + std::to_string(c->getId()) + " at " +
                              std::to_string(r.left) + "," + std::to_string(r.top) + "-" +
                              std::to_string(r.right) + "," + std::to_string(r.bottom));
            }
        }
        return out;
    }
};

TEST_P(FirstSearch, TheDockIsLaidOutAsBeforeOnceTheFrameComesBackToItsSize)
{
    ASSERT_NE(pane(), nullptr);
    auto* brace = objectCast<AccoladeResize>(pane()->fIndexBlock->getItem(2120));
    ASSERT_NE(brace, nullptr);
    ASSERT_TRUE(brace->isVisible());
    const size_t boxes = vqtest::shownMessageBoxes().size();
    // The brace's point in the middle of its strip from the start, not where the template
    // put it for a narrower dock.
    const ARect point = windowFrame(brace->fPoint), strip = windowFrame(brace->fPoint->getDisplayParent());
    EXPECT_LE(std::abs(point.left + point.right - strip.left - strip.right), 1);
    const std::vector<std::string> before = laidOut();
    showFrame(GetParam().through);
    showFrame(GetParam().first);
    const std::vector<std::string> after = laidOut();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i], before[i]);
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), boxes);
    EXPECT_FALSE(app->isQuitting());
}

INSTANTIATE_TEST_SUITE_P(
    EachTrip, FirstSearch,
    ::testing::Values(FrameTrip{"MaximisedRestoredAndMaximisedAgain", SW_MAXIMIZE, SW_RESTORE},
                      FrameTrip{"RestoredMaximisedAndRestoredAgain", SW_RESTORE, SW_MAXIMIZE}),
    [](const ::testing::TestParamInfo<FrameTrip>& info) { return info.param.name; });

} // namespace
