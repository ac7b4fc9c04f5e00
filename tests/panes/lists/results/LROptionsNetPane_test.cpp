// The result list read from a ".net" file of the temporary folder, built from its template
// inside the main frame: the header's groups with their count texts, the results under
// them, the opening of the only group with results, the count item, the file's line ends
// and end, the names that do not lead out of the temporary folder, the display modes and
// the options taken from a pane state.
#include "app/application/online/app_search_online.h"
#include "panes/lists/results/LROptionsNetPane.h"

#include <fstream>
#include <string>
#include <vector>

#include "app/application/object/app.h"
#include "app/frame/appclass.h"
#include "app/install/installsettings.h"
#include "base/files/bstream.h"
#include "document/model/goutline.h"
#include "document/views/glist.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "panes/lists/trees/grouptrees.h"
#include "panes/panes_support.h"
#include "platform/kernel/paths.h"
#include "platform/testing/testing.h"

namespace {

using panestest::SampleAppTest;
using NetPane = LROptionsNetPane;

class NetOptionsPane : public panestest::SearchScreenPaneTest<NetPane>
{
protected:
    NetOptionsPane() : SearchScreenPaneTest("LROPTIONSNET") {}
    // Writes the file "<name>.net" of the temporary folder as given, bytes unchanged.
    void writeNet(const char* name, const std::string& bytes)
    {
        APath path(gInstallSettings->getTempFolder(), (std::string(name) + ".net").c_str());
        std::string host;
        ASSERT_TRUE(VqLinuxPathOf(path.path().text(), &host));
        std::ofstream out(host, std::ios::binary);
        out << bytes;
    }
    void show(const char* name)
    {
        pane->setQuery(name);
        drain();
    }
    // The lines of the grouped list: headings with their counts, then the results' titles.
    std::vector<std::string> lines()
    {
        std::vector<std::string> out;
        if (!pane->fGroupTree)
            return out;
        for (int32_t row = 0; row < pane->fGroupTree->lineCount(); ++row) {
            AString label, key;
            int16_t children = 0;
            pane->fGroupTree->splitLine(row, label, key, children, 0);
            out.push_back((children ? "# " : "") + std::string(label.text()));
        }
        return out;
    }
    // Only the headings, with their label and count part after the style markup.
    std::vector<std::string> headings()
    {
        std::vector<std::string> out;
        for (const std::string& line : lines())
            if (line.rfind("# ", 0) == 0)
                out.push_back(line.substr(line.rfind('/') + 1));
        return out;
    }
    AOutlineModel* model()
    {
        ARenderer* list = pane->renderer();
        return list ? dynamic_cast<AOutlineModel*>(list->model()) : nullptr;
    }
    std::string count() { return pane->fCountText->getText().text(); }
    void run(int16_t command, int16_t index)
    {
        AActionEvent event(nullptr, 0, command, index, 0, 0, 0);
        pane->doMenuCommand(command, &event);
        drain();
    }
};

TEST_F(NetOptionsPane, OneGroupWithResultsShowsOpenUnderItsCountText)
{
    writeNet("one", "1:A:12\t2:B:0\nTitre un\tL1\t1\tR1\nTitre deux\tL2\t1\tR2\nTitre trois\tL3\t1\tR3\n");
    show("one");
    EXPECT_EQ(pane->fGroupsWithResults, 1);
    const std::vector<std::string> heads = headings();
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_NE(heads[0].find("A (12 )"), std::string::npos) << heads[0];
    EXPECT_EQ(lines().size(), 4u);
    ASSERT_NE(model(), nullptr);
    EXPECT_FALSE(model()->hasCollapsedItems());
    EXPECT_EQ(count(), "3 Documents");
}

TEST_F(NetOptionsPane, GroupsCollapseUnlessExactlyOneHasResults)
{
    struct Case
    {
        const char* header;
        int16_t withResults;
    } cases[] = {
        {"1:A:4\t2:B:7", 2},
        // A trailing TAB adds an empty entry, which counts as a group with results.
        {"1:A:4\t2:B:0\t", 2},
        {"1:A:0\t2:B:0", 0},
    };
    for (const Case& c : cases) {
        writeNet("groups", std::string(c.header) + "\nT1\tL1\t1\tS1\nT2\tL2\t2\tS2\n");
        show("groups");
        SCOPED_TRACE(c.header);
        EXPECT_EQ(pane->fGroupsWithResults, c.withResults);
        ASSERT_NE(model(), nullptr);
        EXPECT_FALSE(model()->hasExpandedItems());
        EXPECT_EQ(headings().size(), 2u);
    }
}

TEST_F(NetOptionsPane, EachChangeOfKeyStartsAHeading)
{
    writeNet("keys", "1:A:2\t2:B:1\nT1\tL1\t1\tS\nT2\tL2\t2\tS\nT3\tL3\t1\tS\n");
    show("keys");
    const std::vector<std::string> heads = headings();
    ASSERT_EQ(heads.size(), 3u);
    EXPECT_NE(heads[0].find("A (2 )"), std::string::npos) << heads[0];
    EXPECT_NE(heads[1].find("B (1 )"), std::string::npos) << heads[1];
    EXPECT_EQ(heads[2], heads[0]);
}

TEST_F(NetOptionsPane, ReadingStopsAtTheFirstEmptyLineAndIgnoresCarriageReturns)
{
    writeNet("lf", "1:A:3\nT1\tL1\t1\tS1\nT2\tL2\t1\tS2\n\nT3\tL3\t1\tS3\n");
    show("lf");
    EXPECT_EQ(pane->fNetLines.text(), std::string("T1\tL1\t1\tS1\nT2\tL2\t1\tS2\n"));
    EXPECT_EQ(count(), "2 Documents");
    const std::vector<std::string> lf = lines();

    writeNet("crlf", "1:A:3\r\nT1\tL1\t1\tS1\r\nT2\tL2\t1\tS2\r\n\r\nT3\tL3\t1\tS3\r\n");
    show("crlf");
    EXPECT_EQ(pane->fNetHeader.text(), std::string("1:A:3"));
    EXPECT_EQ(pane->fNetLines.text(), std::string("T1\tL1\t1\tS1\nT2\tL2\t1\tS2\n"));
    EXPECT_EQ(lines(), lf);
}

// An empty first line declares one group, key 0 with no label and no count text, which
// counts as a group with results: results keyed 0, or by a field that is no number, fall
// under its one heading, shown open.
TEST_F(NetOptionsPane, AnEmptyHeaderIsOneUntitledGroupWithResults)
{
    writeNet("blank", "\nT1\tL1\t0\tS1\nT2\tL2\tx\tS2\n");
    show("blank");
    EXPECT_EQ(pane->fNetHeader.length(), 0u);
    EXPECT_EQ(pane->fGroupsWithResults, 1);
    EXPECT_STREQ(pane->headerToLabels().text(), "\t\t\n");
    EXPECT_EQ(headings().size(), 1u);
    EXPECT_EQ(lines().size(), 3u);
    ASSERT_NE(model(), nullptr);
    EXPECT_FALSE(model()->hasCollapsedItems());
    EXPECT_EQ(count(), "2 Documents");
}

TEST_F(NetOptionsPane, MissingOrHeaderOnlyFilesShowNoDocument)
{
    writeNet("head", "1:A:3\n");
    show("head");
    EXPECT_EQ(pane->fNetLines.length(), 0u);
    EXPECT_EQ(count(), "Aucun document");

    writeNet("full", "7:Z:1\nT1\tL1\t7\tS1\n");
    show("full");
    EXPECT_EQ(count(), "1 Document");
    show("absent");
    EXPECT_EQ(pane->fNetLines.length(), 0u);
    EXPECT_EQ(pane->fNetHeader.text(), std::string("7:Z:1"));
    EXPECT_EQ(count(), "Aucun document");
}

TEST_F(NetOptionsPane, NamesThatLeaveTheTemporaryFolderReadNothing)
{
    writeNet("inside", "1:A:1\nT1\tL1\t1\tS1\n");
    for (const char* name : {"..\\inside", "sub\\inside", "sub/inside", "C:inside", ".."}) {
        SCOPED_TRACE(name);
        long read = -1;
        pane->loadNetFile(name, read);
        EXPECT_EQ(read, 0);
        EXPECT_EQ(pane->fNetLines.length(), 0u);
    }
    long read = 0;
    pane->loadNetFile("inside", read);
    EXPECT_EQ(read, 1);
    // The count as the lists keep theirs, in 32 bits.
    int32_t counted = -1;
    pane->loadNetFile("inside", counted);
    EXPECT_EQ(counted, 1);
}

TEST_F(NetOptionsPane, UndeclaredKeyGoesUnderAnUntitledHeading)
{
    // A lone carriage return ends a row as a line feed does, the row after it included; an
    // empty line ends the results.
    apptest::ProgramErrors programErrors;
    struct Case
    {
        const char* rows;
        size_t headings, lines;
    } cases[] = {
        {"T1\tL1\t1\tS1\nT2\tL2\t9\tS2\n", 2, 4},
        {"T1\tL1\t1\tS1\rT2\tL2\t9\tS2\n", 2, 4},
        {"T1\tL1\t1\tS1\r\rT2\tL2\t1\tS2\n", 3, 6},
        {"T1\tL1\t1\tS1\n\nT2\tL2\t1\tS2\n", 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        writeNet("undeclared", std::string("1:A:1\n") + c.rows);
        show("undeclared");
        EXPECT_EQ(headings().size(), c.headings);
        EXPECT_EQ(lines().size(), c.lines);
    }
    EXPECT_TRUE(vqtest::shownMessageBoxes().empty());
}

TEST_F(NetOptionsPane, EmptyNameEmptiesTheListAndLeavesTheCount)
{
    writeNet("two", "1:A:2\nT1\tL1\t1\tS1\nT2\tL2\t1\tS2\n");
    show("two");
    const std::string before = count();
    ASSERT_NE(model(), nullptr);
    show("");
    EXPECT_EQ(model(), nullptr);
    EXPECT_EQ(count(), before);
}

TEST_F(NetOptionsPane, DisplayModesRebuildCollapsedAndStayOffered)
{
    writeNet("modes", "1:A:2\nT1\tL1\t1\tS1\nT2\tL2\t1\tS2\n");
    show("modes");
    ASSERT_FALSE(model()->hasCollapsedItems());
    const size_t listLines = lines().size();
    AOutlineModel* before = model();
    run(NetPane::kDisplayCommand, NetPane::kListMode);
    EXPECT_EQ(model(), before) << "the current mode changes nothing";

    // The heading selected before the change is selected again after it.
    pane->renderer()->selectOnly(0);
    ASSERT_EQ(pane->renderer()->firstSelectedItem(), 0);
    run(NetPane::kDisplayCommand, NetPane::kSummaryMode);
    EXPECT_EQ(pane->fDisplayMode, NetPane::kSummaryMode);
    EXPECT_EQ(pane->fSelection, 0);
    EXPECT_EQ(pane->renderer()->firstSelectedItem(), 0);
    ASSERT_NE(model(), nullptr);
    EXPECT_NE(model(), before);
    EXPECT_FALSE(model()->hasExpandedItems());
    EXPECT_EQ(lines().size(), listLines);
    for (int16_t mode = 0; mode < 3; ++mode) {
        AActionEvent event(nullptr, 0, NetPane::kDisplayCommand, mode, 0, 0, 0);
        EXPECT_EQ(pane->commandStatus(NetPane::kDisplayCommand, &event),
                  mode == NetPane::kSummaryMode ? 5 : 1);
    }
    EXPECT_EQ(pane->isDetailedDisplay(), 1);
    EXPECT_EQ(std::string(pane->getOptionsLabel().text()), " Afficher par r\xE9sum\xE9");
}

TEST_F(NetOptionsPane, OptionsComeFromTheirOwnStateEntries)
{
    APaneState state;
    state.setUserInfo(NetPane::kNetOptionsShownInfo, 0x10001);
    state.setUserInfo(NetPane::kNetDisplayModeInfo, 2);
    state.setUserInfo(NetPane::kDisplayModeInfo, 1);
    pane->restoreOptions(&state);
    EXPECT_EQ(pane->fOptionsShown, 1);
    EXPECT_EQ(pane->fDisplayMode, 2);

    APaneState bare;
    pane->fOptionsShown = 1;
    pane->restoreOptions(&bare);
    EXPECT_EQ(pane->fDisplayMode, 0);
    EXPECT_EQ(pane->fOptionsShown, 0);
    pane->fDisplayMode = 2;
    pane->fOptionsShown = 1;
    pane->restoreOptions(nullptr);
    EXPECT_EQ(pane->fDisplayMode, 0);
    EXPECT_EQ(pane->fOptionsShown, 1);
    EXPECT_EQ(std::string(pane->getOptionsLabel().text()), " Afficher par liste");
}

// What the online search writes is what the list reads: one open heading with the count,
// the titles alone, and row keys from which the service's numbers come back.
TEST_F(NetOptionsPane, TheOnlineSearchsFileShowsItsTitlesAndGivesBackTheirNumbers)
{
    writeNet("enligne9", netResultsText("Documents du service en ligne", {{"Le canal [de] Panama", "3", ""},
                                                                          {"Le canal\tde Corinthe", "7", ""},
                                                                          {"Le canal du Midi", "12", ""}}));
    show("enligne9");
    const std::vector<std::string> heads = headings();
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_NE(heads[0].find("Documents du service en ligne (3 )"), std::string::npos) << heads[0];
    EXPECT_EQ(count(), "3 Documents");
    ASSERT_NE(model(), nullptr);
    EXPECT_FALSE(model()->hasCollapsedItems());
    std::vector<int32_t> numbers;
    std::vector<std::string> keys;
    for (int32_t row = 0; row < pane->fGroupTree->lineCount(); ++row) {
        AString label, key;
        int16_t children = 0;
        pane->fGroupTree->splitLine(row, label, key, children, 0);
        if (children)
            continue;
        keys.push_back(key.text());
        numbers.push_back(onlineNumberOfKey(key.text()));
    }
    EXPECT_EQ(numbers, (std::vector<int32_t>{3, 7, 12}));
    EXPECT_EQ(keys, (std::vector<std::string>{"3;Le canal \\[de\\] Panama", "7;Le canal de Corinthe",
                                              "12;Le canal du Midi"}));
    // Its results offer their display options; a file without results offers none.
    EXPECT_EQ(pane->canShowOptions(), 1);
    writeNet("vide", "1:A:0\n");
    show("vide");
    EXPECT_EQ(pane->canShowOptions(), 0);
}

// After a change of display the groups are closed: a click on a heading opens its group.
TEST_F(NetOptionsPane, AClickOnAClosedHeadingOpensItsGroup)
{
    writeNet("click", "1:A:2\nTitre un\t1\t1\tR1\nTitre deux\t2\t1\tR2\n");
    show("click");
    run(2500, 1);
    ASSERT_NE(model(), nullptr);
    ASSERT_TRUE(model()->hasCollapsedItems());
    ALineList* list = pane->lineList();
    ASSERT_NE(list, nullptr);
    ASSERT_FALSE(model()->hasExpandedItems());
    const int16_t kind = panestest::clickListRow(list, 0);
    drain();
    EXPECT_TRUE(model()->hasExpandedItems()) << "hit kind " << kind;
    EXPECT_FALSE(model()->hasCollapsedItems());
}

// A click on a result would ask the service for its document: a reader with no online
// access works offline, so it is told so and nothing is fetched; a click on the heading
// asks nothing.
TEST_F(NetOptionsPane, AClickOnAResultOfflineSaysTheReaderWorksOffline)
{
    writeNet("hit", "1:A:2\nTitre un\t1\t1\tR1\nTitre deux\t2\t1\tR2\n");
    show("hit");
    ALineList* list = pane->lineList();
    ASSERT_NE(list, nullptr);
    vqtest::resetDisplayRecords();
    panestest::clickListRow(list, 0);
    drain();
    EXPECT_TRUE(vqtest::shownMessageBoxes().empty());
    EXPECT_EQ(panestest::clickListRow(list, 2), 3) << "the row's link";
    drain();
    const std::vector<vqtest::ShownMessageBox> boxes = vqtest::shownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Connection Internet");
    EXPECT_NE(boxes[0].text.find("hors connexion"), std::string::npos) << boxes[0].text;
}

} // namespace
