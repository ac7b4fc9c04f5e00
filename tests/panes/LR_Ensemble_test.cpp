// The relation rows of the right dock: their state keys and header pictures, the dossier
// of the sample's first article with its headings and documents, and clicks on its lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/lists/sfeeders_concrete.h"
#include "document/docbase/jqdocbase.h"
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
        row->setListText("2:40:39,40");
        row->refresh();
        EXPECT_EQ(state->fRightState->getUserInfo(c.top, 0), -1);
        EXPECT_EQ(state->fRightState->getUserInfo(c.selected, 0), -2);
        // A state revisited through the history gives its place back.
        state->fRightState->fNew = 0;
        state->fRightState->fHisto = 1;
        state->fRightState->setUserInfo(c.selected, 1);
        row->setListText(std::string(c.className) == "LR_LinkNet" ? "ref" : "2:40:39,40");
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

// A dossier's lines as rows: CR LF pairs and empty lines make no row; a line without a
// target or with a negative one is a heading linking to its target as written, any other
// target is read as a document number (a word reads 0) and links to the document's number
// as its table stores it. A heading keeps the label's leading TABs, a document row not.
TEST_F(RelationRows, TheDossierLinesBecomeHeadingsAndDocuments)
{
    EXPECT_EQ(LR_Ensemble::headingRow("\t\tPartie", "-3"),
              AString("/&TABLE:100%:N0:[[100,0,0,0,0:0|/B\t\tPartie]]&/#-3"));
    EXPECT_EQ(std::string(LR_Ensemble::formatDocumentRow(12, "12\t1\tTitre", "\t\tCarte").text()),
              std::string("/&TABLE:100%:N0:[[") + TheApp::buildIconCell(1, 12, 0).text() +
                  "*100,0,0,0,0:0|Carte]]&/#12");
    // The document's number as the table stores it.
    auto stored = [this](int32_t doc) {
        AString line;
        app->getDataManager()->getDataSet(LRExtPane::kDocTable)->getDocField(line, 0, doc, 0);
        const std::string text = line.text();
        return text.substr(0, text.find('\t'));
    };
    struct Row
    {
        bool heading;
        std::string label, link;
    };
    struct Case
    {
        const char* dossier;
        std::vector<Row> rows;
    };
    const Case cases[] = {
        {"Sommaire\r\n\r\nCarte#12", {{true, "Sommaire", ""}, {false, "Carte", stored(12)}}},
        {"Renvoi#-3", {{true, "Renvoi", "-3"}}},
        {"Voir#abc", {{false, "Voir", stored(0)}}},
        {"\t\tPartie\n\t\tCarte#12#suite", {{true, "\t\tPartie", ""}, {false, "Carte", stored(12)}}},
        {"\r\n\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dossier);
        const std::string text = LR_Ensemble::listText(c.dossier).text();
        std::vector<std::string> rows;
        for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
            rows.push_back(text.substr(at, end - at));
        ASSERT_EQ(rows.size(), c.rows.size()) << text;
        for (size_t i = 0; i < rows.size(); ++i) {
            const Row& r = c.rows[i];
            const std::string tail = r.label + "]]&/#" + r.link;
            EXPECT_EQ(rows[i].find("/&TABLE:100%:N0:[["), 0u) << rows[i];
            EXPECT_EQ(rows[i].find("|/B") != std::string::npos, r.heading) << rows[i];
            ASSERT_GE(rows[i].size(), tail.size()) << rows[i];
            EXPECT_EQ(rows[i].substr(rows[i].size() - tail.size()), tail) << rows[i];
            EXPECT_EQ(rows[i][rows[i].size() - tail.size() - 1], r.heading ? 'B' : '|') << rows[i];
        }
    }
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
