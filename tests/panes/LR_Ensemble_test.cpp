// The relation rows of the right dock: their state keys and header pictures, the dossier
// of the sample's first article with its headings and documents, and clicks on its lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/lists/sfeeders_concrete.h"
#include "panes/rows/LR_Ensemble.h"
#include "platform/testing/testing.h"
#include "relation_rows_support.h"

namespace {

using RelationRows = rowstest::RelationRows;

// Each row is made by its template by name, lives in the main frame and keeps its place
// under its own two keys of the right pane state.
TEST_F(RelationRows, EachRowKeepsItsPlaceUnderItsOwnKeys)
{
    struct Case
    {
        const char* templateName;
        const char* className;
        int16_t top, selected;
    };
    const Case cases[] = {{"LR_ENSEMBLE", "LR_Ensemble", 2010, 2011},
                          {"LR_DOCLINK", "LR_DocLink", 2050, 2051},
                          {"LR_LINKNET", "LR_LinkNet", 2020, 2021},
                          {"LR_SALLE", "LR_Salle", 2030, 2031}};
    const size_t boxes = vqtest::shownMessageBoxes().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        auto* row = load<LRExtPane>(c.templateName);
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->classInfo()->fName, c.className);
        EXPECT_EQ(row->fArtPane, static_cast<AArticleListsOwner*>(host));
        EXPECT_NE(row->fToggleButton, nullptr);
        EXPECT_EQ(row->fTopPositionKey, c.top);
        EXPECT_EQ(row->fSelectionKey, c.selected);
        // A newly opened state: no place, written under the row's keys.
        state->fRightState->fNew = 1;
        row->setQuery("2:40:39,40");
        row->refresh();
        EXPECT_EQ(state->fRightState->getUserInfo(c.top, 0), -1);
        EXPECT_EQ(state->fRightState->getUserInfo(c.selected, 0), -2);
        // A state revisited through the history gives its place back.
        state->fRightState->fNew = 0;
        state->fRightState->fHisto = 1;
        state->fRightState->setUserInfo(c.selected, 1);
        row->setQuery(std::string(c.className) == "LR_LinkNet" ? "ref" : "2:40:39,40");
        EXPECT_EQ(row->fSelection, 1);
        state->fRightState->fHisto = 0;
        row->refresh();
        drain();
    }
    // Every header picture is there to draw: no error was shown.
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), boxes);
}

// The sample's first article belongs to a dossier: a heading, two documents (the first
// label indented), a heading that links nowhere; the empty line makes no row.
TEST_F(RelationRows, TheDossierShowsItsHeadingsAndDocuments)
{
    auto* row = load<LR_Ensemble>("LR_ENSEMBLE");
    ASSERT_NE(row, nullptr);
    state->fRightState->fNew = 1;
    row->setDocument(0);
    ASSERT_EQ(row->fFeeder->count(), 4);
    EXPECT_EQ(links(row)[0], "") << "a heading without a target";
    EXPECT_EQ(links(row)[3], "-1");
    const std::string text = shown(row);
    EXPECT_NE(text.find("Le littoral"), std::string::npos) << text;
    EXPECT_NE(text.find("Sur les cartes"), std::string::npos) << text;
    // The documents' links are their numbers.
    EXPECT_EQ(links(row)[1], "39");
    EXPECT_EQ(links(row)[2], "40");

    // -1 empties the view and keeps the rows' source.
    AFeeder* feeder = row->fFeeder;
    row->setDocument(-1);
    EXPECT_EQ(row->renderer()->model()->modelLength(), 0);
    EXPECT_EQ(row->fFeeder, feeder);
    // An article in no dossier gives no rows.
    row->setDocument(3);
    EXPECT_EQ(shown(row), "");
}

// A label keeps its own markup, but a cell separator or a row end in it stays in the
// label instead of cutting the row's table.
TEST_F(RelationRows, ALabelCannotCutTheRowsTable)
{
    auto* row = load<LR_Ensemble>("LR_ENSEMBLE");
    ASSERT_NE(row, nullptr);
    struct Case
    {
        const char* label;
        const char* shows;
    };
    const Case cases[] = {{"Cartes * plans", "Cartes * plans"},
                          {"Fin ]] du rang", "Fin ]] du rang"},
                          {"[[Crochets]]", "[[Crochets]]"},
                          {"/IEn italique/B", "En italique"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const AString heading = LR_Ensemble::headingRow(c.label, "-1");
        const AString document = LR_Ensemble::formatDocumentRow(39, "39\t1\tx", c.label);
        row->showRows(new ATextFeeder((std::string(heading.text()) + "\n" + document.text()).c_str(), "\n"),
                      true);
        drain();
        ASSERT_EQ(row->fFeeder->count(), 2);
        EXPECT_EQ(row->rowLink(0), AString("-1"));
        EXPECT_EQ(row->rowLink(1), AString("39"));
        const std::string text = shown(row);
        size_t first = text.find(c.shows);
        ASSERT_NE(first, std::string::npos) << text;
        EXPECT_NE(text.find(c.shows, first + 1), std::string::npos) << text;
    }
}

// A click on a dossier's document opens it and clears the other rows; a heading linking
// nowhere opens nothing.
TEST_F(RelationRows, AClickOnADocumentOfTheDossierOpensIt)
{
    auto* row = load<LR_Ensemble>("LR_ENSEMBLE");
    ASSERT_NE(row, nullptr);
    row->setDocument(0);
    const std::vector<std::string> rowLinks = links(row);
    ASSERT_EQ(rowLinks.size(), 4u);
    clickRow(row, 3);
    EXPECT_EQ(frame()->getAppState()->fDocNo, 0);
    EXPECT_EQ(host->fKept, std::vector<LRExtPane*>{row})
        << "a heading linking nowhere still clears the others";
    clickRow(row, 2);
    EXPECT_EQ(frame()->getAppState()->fDocNo, 40);
    EXPECT_EQ(host->fKept, (std::vector<LRExtPane*>{row, row}));
}

} // namespace
