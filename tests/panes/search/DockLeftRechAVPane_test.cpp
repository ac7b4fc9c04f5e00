// The advanced search form on the sample, inside the main frame: a query written with the
// operator buttons runs on the sample's search base and becomes a new step of the history;
// the source and theme trees narrow it, the stop-word and truncation checks refuse what
// cannot be searched, the result rows open documents, and back restores the form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/application/navigation/app_search_phonem.h"
#include "app/application/object/app.h"
#include "app/application/shared/app_textobj.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/records/udataman.h"
#include "app/frame/appclass.h"
#include "app/frame/appdata.h"
#include "app/lists/lo_base.h"
#include "app/lists/lo_bits.h"
#include "base/errors/berror.h"
#include "document/docbase/jqdocbase.h"
#include "document/model/gmodel.h"
#include "document/views/glist.h"
#include "document/views/gviews.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "panes/doc/DocJqcfPane.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/docks/DockLeftPane.h"
#include "panes/lexicon/Lexique.h"
#include "panes/lists/popups/upopup_tree.h"
#include "panes/lists/popups/upopup_view.h"
#include "panes/lists/typeahead/ulexique.h"
#include "panes/panes_support.h"
#include "panes/search/DockLeftRechAVPane.h"
#include "panes/search/LR_DVDAV.h"
#include "platform/testing/testing.h"

namespace {

using panestest::findBelow;
using panestest::SampleAppTest;

std::vector<std::string> boxesSince(size_t mark)
{
    std::vector<std::string> out;
    const auto& shown = vqtest::shownMessageBoxes();
    for (size_t i = mark; i < shown.size(); ++i)
        out.push_back(shown[i].caption + "|" + shown[i].text + "|" + std::to_string(shown[i].type));
    return out;
}

std::string upper(const std::string& text)
{
    return AString(text.c_str()).toUpper().text();
}

std::string userString(const char* key)
{
    AString text;
    gDocBase->userString(text, key);
    return text.text();
}

// The sound-alike window as the reader answers it: the first word is taken.
std::string gOfferedFor;
void takeFirstSoundAlike(APhonemLookup& lookup, const char* word)
{
    gOfferedFor = word;
    lookup.setChosenWord(lookup.candidate(0).text());
}

class AdvancedSearch : public SampleAppTest
{
protected:
    // What a fixture does to the installation before the reader starts.
    virtual void beforeStart() {}
    void SetUp() override
    {
        SampleAppTest::SetUp();
        beforeStart();
        ASSERT_TRUE(start());
        leftDock()->fLeftDockMode = 1;
        pushForm();
        fPane = findBelow<DockLeftRechAVPane>(dock());
        ASSERT_NE(fPane, nullptr);
        ASSERT_TRUE(fPane->isShown());
        previousChooser = setPhonemChooser(takeFirstSoundAlike);
        gOfferedFor.clear();
    }
    void TearDown() override
    {
        setPhonemChooser(previousChooser);
        SampleAppTest::TearDown();
    }

    DockLeftPane* leftDock() { return dock()->fDockLeftPane; }
    AppState* current() { return frame()->getAppState(); }
    // The search screen in advanced mode without a search, as the tool menu brings it.
    void pushForm()
    {
        auto* left = new ALeftPaneState();
        left->fExpand = 2;
        left->fMode = 2;
        auto* state =
            new AppState(kScreenModeRech, 2, new ADocState(0), left, new ARightPaneState(0, -1), nullptr, -1);
        state->setDocNo(3);
        frame()->pushState(state, 1, 1);
        drain();
    }
    // The words written into the field and the start button pressed.
    void search(const char* words)
    {
        fPane->fQueryField->setText(AString(words));
        try {
            fPane->doMenuCommand(DockLeftRechAVPane::kStartButton, nullptr);
            drain();
        } catch (const AError& e) {
            const auto* jq = dynamic_cast<const AJQError*>(&e);
            FAIL() << e.className() << " " << (e.fFile ? e.fFile : "") << ":" << e.fLine << " code "
                   << (jq ? static_cast<long>(jq->fCode) : -1L);
        }
    }
    std::vector<int32_t> foundDocuments()
    {
        std::vector<int32_t> out;
        AVQLoSearchState* state = current()->getSearchState();
        ALo* list = state ? state->getFullList() : nullptr;
        for (int32_t i = 0; list && i < list->fCount; ++i)
            out.push_back(list->documentAt(i));
        return out;
    }
    // The title of a document, as the sample writes it.
    std::string titleOf(int32_t doc)
    {
        AString text;
        app->getDataManager()->getDataSet(1)->getDocField(text, 0, doc, 1);
        return text.text();
    }
    // The title of any document found (an article, a picture, a media), as the document
    // table writes it, and an article's theme.
    std::string documentTitle(int32_t doc)
    {
        AString line;
        app->getDataManager()->getDataSet(13)->getDocField(line, 0, doc, 1);
        const std::string text = line.text();
        return text.substr(text.rfind('\t') + 1);
    }
    // The theme that the sample's list of articles gives the article, empty for another
    // document.
    static std::string themeOf(int32_t doc)
    {
        std::ifstream list(VQ_SOURCE_DIR "/samples/articles.lst", std::ios::binary);
        for (std::string line; std::getline(list, line);) {
            const size_t bar = line.find('|');
            if (line.empty() || line[0] == ';' || bar == std::string::npos)
                continue;
            if (std::atoi(line.c_str()) == doc + 1)
                return line.substr(bar + 1, line.find('|', bar + 1) - bar - 1);
        }
        return "";
    }
    // The tree that a scope button opened, and a click on one of its rows.
    PopupTree* openTree(int16_t button)
    {
        fPane->doMenuCommand(button, nullptr);
        drain();
        return findBelow<PopupTree>(fPane);
    }
    void pickRow(PopupTree* tree, int32_t row)
    {
        auto* lines = dynamic_cast<ALineList*>(tree->fView->getRendererLayer()->getRenderer());
        ASSERT_NE(lines, nullptr);
        const ARect r = lines->itemRect(row);
        const APoint at = tree->fView->localToWindow(APoint(r.left + 8, (r.top + r.bottom) / 2));
        const POINT p = vqtest::screenPoint(tree->fView->getNativeAncestor()->getHwnd(), at.h, at.v);
        vqtest::click(p.x, p.y);
        drain();
    }
    void clickRow(ListPane* list, int32_t row)
    {
        panestest::clickListRow(list, row);
        drain();
    }

    DockLeftRechAVPane* fPane = nullptr;
    APhonemChooser previousChooser = nullptr;
};

TEST_F(AdvancedSearch, TheFormHasItsItemsTreesAndDefaults)
{
    EXPECT_EQ(fPane->fQueryField->getMaxLength(), 128);
    EXPECT_STREQ(fPane->getItemHelpById(DockLeftRechAVPane::kInflectButton).text(),
                 " activer la recherche des flexions");
    ASSERT_NE(fPane->fResultRows, nullptr);
    EXPECT_EQ(fPane->fResultRows->fSearchPane, fPane);
    EXPECT_EQ(fPane->fInflect, 0);
    // The trees' entry texts are the sample's.
    AString sources;
    app->getDataManager()->getDataSet(0)->getDocField(sources, 2, 0, 1);
    EXPECT_NE(sources.length(), 0u);
    EXPECT_STREQ(textOfMap(fPane->fScopeLists, DockLeftRechAVPane::kSourcesButton).text(), sources.text());
    // Without a search the form reads its defaults.
    EXPECT_STREQ(fPane->fSourceCode.text(), "0");
    EXPECT_STREQ(fPane->fSourceLabelField->getText().text(), "Dans toute l'encyclop\xE9"
                                                             "die");
    EXPECT_STREQ(fPane->fThemeLabelField->getText().text(), "Dans tous les th\xE8mes");
    EXPECT_STREQ(fPane->fThemeFilter.text(), "");
    for (int16_t command : {DockLeftRechAVPane::kSourcesButton, DockLeftRechAVPane::kThemesButton,
                            DockLeftRechAVPane::kInflectButton, DockLeftRechAVPane::kStartButton,
                            DockLeftRechAVPane::kAndButton})
        EXPECT_EQ(fPane->commandStatus(command, nullptr), 1) << command;
}

// The rows asked for the search's list in a step without a search stay empty and open
// nothing (no empty link read as document 0).
TEST_F(AdvancedSearch, RowsWithoutASearchOpenNothing)
{
    const int16_t steps = frame()->getHistoryCount();
    const int32_t shown = current()->getDocNo();
    fPane->setStateText("-2:-2");
    fPane->refreshResultRows();
    drain();
    EXPECT_EQ(frame()->getHistoryCount(), steps);
    EXPECT_EQ(current()->getDocNo(), shown);
    EXPECT_EQ(fPane->fResultRows->getResultCount(), 0);
    EXPECT_STREQ(fPane->fResultRows->fCountText->getText().text(), "Aucun document");
}

TEST_F(AdvancedSearch, TheFormIsActiveOnlyInTheSearchScreensAdvancedMode)
{
    struct Case
    {
        int16_t screen;
        int16_t leftMode; // -1: no left pane state
        bool active;
    } cases[] = {
        {kScreenModeRech, 2, true},   {kScreenModeRech, 1, false},    {kScreenModeRech, 3, false},
        {kScreenModeRech, -1, false}, {kScreenModeAccueil, 2, false}, {kScreenModeSalle, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen << "/" << c.leftMode);
        ALeftPaneState* left = nullptr;
        if (c.leftMode >= 0) {
            left = new ALeftPaneState();
            left->fExpand = 2;
            left->fMode = c.leftMode;
        }
        frame()->pushState(new AppState(c.screen, 2, new ADocState(0), left, nullptr, nullptr, -1), 0, 1);
        EXPECT_EQ(fPane->isActive(), c.active);
    }
}

// The operator buttons type their text in place of the selection and leave the caret
// after it, inside the parentheses for "( )".
TEST_F(AdvancedSearch, TheQueryButtonsTypeTheirTextAtTheCaret)
{
    struct Case
    {
        const char* text;
        int32_t from, to; // the selection before the button
        int16_t button;
        const char* result;
        int32_t caret;
    } cases[] = {
        {"canal", 5, 5, DockLeftRechAVPane::kAndButton, "canal ET ", 9},
        {"canal", 5, 5, DockLeftRechAVPane::kOrButton, "canal OU ", 9},
        {"canal", 0, 0, DockLeftRechAVPane::kExceptButton, " SAUF canal", 6},
        {"can", 3, 3, DockLeftRechAVPane::kTruncateButton, "can*", 4},
        {"c", 1, 1, DockLeftRechAVPane::kAnyCharButton, "c?", 2},
        {"canal", 5, 5, DockLeftRechAVPane::kProximityButton, "canal P/", 8},
        {"", 0, 0, DockLeftRechAVPane::kPhraseButton, "\" \"", 3},
        {"le canal", 3, 8, DockLeftRechAVPane::kParenthesesButton, "le ( )", 5},
        {"", 0, 0, DockLeftRechAVPane::kParenthesesButton, "( )", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " + " << c.button);
        fPane->fQueryField->setText(AString(c.text));
        fPane->fQueryField->setSelection(c.from, c.to);
        EXPECT_EQ(fPane->commandStatus(c.button, nullptr), 1);
        fPane->doMenuCommand(c.button, nullptr);
        drain();
        EXPECT_STREQ(fPane->fQueryField->getText().text(), c.result);
        EXPECT_EQ(fPane->fQueryField->getSelection(), std::make_pair(c.caret, c.caret));
    }
}

// Texts the form refuses: the description's message, nothing run, no step, the field kept.
TEST_F(AdvancedSearch, RefusedTextsShowTheirMessageAndPushNothing)
{
    struct Case
    {
        const char* text;
        std::string box; // empty: no message
    } cases[] = {
        {"", ""},
        {"le", "|" + userString("DLG_STOPWORD") + "|32"},
        {"(le)", "|" + userString("DLG_STOPWORD") + "|32"},
        {"ca*", "|" + userString("DLG_TROCATURE") + "|32"},
        {"canal ET s*", "|" + userString("DLG_TROCATURE") + "|32"},
        {"xylophone", "|Recherche infructueuse|0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const int16_t steps = frame()->getHistoryCount();
        const size_t mark = vqtest::shownMessageBoxes().size();
        search(c.text);
        EXPECT_EQ(frame()->getHistoryCount(), steps);
        EXPECT_EQ(boxesSince(mark),
                  c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
        EXPECT_STREQ(fPane->fQueryField->getText().text(), c.text);
        EXPECT_EQ(current()->getSearchState(), nullptr);
    }
    EXPECT_TRUE(gOfferedFor.empty()) << "no sound-alike of these";
}

// The full-text index cut short, the reader answering errors as it does for a person: a
// word whose key lay on what was lost names the index once, not "nothing found".
class DamagedAdvancedIndex : public AdvancedSearch
{
protected:
    void beforeStart() override
    {
        fProgramsWorld = true;
        fDamaged = home.home() + "/installation/index/texte.abp";
        const std::string text = apptest::readText(fDamaged);
        ASSERT_GT(text.size(), 29000u);
        apptest::writeText(fDamaged, text.substr(0, 29000));
    }
    std::string fDamaged;
};

TEST_F(DamagedAdvancedIndex, ASearchNamesTheDamagedIndexNotNothingFound)
{
    for (int round = 0; round < 2; ++round)
        search("vapeur");
    EXPECT_FALSE(app->isQuitting());
    EXPECT_EQ(apptest::boxesNaming(fDamaged, "Une partie de Vastoria n'est pas disponible"), 1u);
    for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes())
        EXPECT_NE(box.text, "Recherche infructueuse");
}

// Texts the checks let pass: a stop word beside another word, a truncated word of three
// letters; each runs and becomes a step without a message.
TEST_F(AdvancedSearch, AStopWordBesideAWordAndThreeLettersTruncatedPass)
{
    leftDock()->fLeftDockMode = 0;
    for (const char* text : {"le canal", "(le canal)", "can*"}) {
        SCOPED_TRACE(text);
        const AVQLoSearchState* before = current()->getSearchState();
        const size_t mark = vqtest::shownMessageBoxes().size();
        search(text);
        EXPECT_EQ(boxesSince(mark), std::vector<std::string>{});
        ASSERT_NE(current()->getSearchState(), nullptr);
        EXPECT_NE(current()->getSearchState(), before) << "a step of its own";
        EXPECT_STREQ(current()->getSearchState()->fQuery.text(), text);
        EXPECT_FALSE(foundDocuments().empty());
    }
}

// A search that finds documents: one new step in advanced mode whose saved search keeps
// the form; the rows show its documents and, the left dock having a mode, the first opens.
TEST_F(AdvancedSearch, AFoundSearchBecomesAStepAndOpensItsFirstDocument)
{
    const size_t mark = vqtest::shownMessageBoxes().size();
    search("canal");
    EXPECT_TRUE(boxesSince(mark).empty());
    AVQLoSearchState* found = current()->getSearchState();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(current()->fLeftState->fMode, 2);
    EXPECT_EQ(current()->fScreenMode, kScreenModeRech);
    const std::vector<int32_t> docs = foundDocuments();
    ASSERT_FALSE(docs.empty());
    // An article by its text or title, a picture or medium by its title.
    for (int32_t doc : docs) {
        AString text;
        if (app->isArticleDoc(doc))
            app->getDataManager()->getDataSet(5)->getDocField(text, 0, doc, 1);
        EXPECT_NE(upper(std::string(text.text()) + " " + documentTitle(doc)).find("CANAL"), std::string::npos)
            << doc;
    }
    EXPECT_STREQ(found->fQuery.text(), "canal");
    const std::pair<int16_t, const char*> keys[] = {
        {5, "canal"},
        {6, "canal"},
        {7, "Dans toute l'encyclop\xE9"
            "die"},
        {8, "0"},
        {9, "Dans tous les th\xE8mes"},
        {10, ""},
        {11, "0"},
    };
    for (const auto& [key, text] : keys)
        EXPECT_STREQ(found->get(key).text(), text) << key;
    EXPECT_STREQ(fPane->getStateText().text(), "-2:-2");
    LR_DVDAV* rows = fPane->fResultRows;
    ASSERT_NE(rows->fList, nullptr);
    EXPECT_EQ(rows->fList->fCount, static_cast<int32_t>(docs.size()));
    EXPECT_EQ(rows->getResultCount(), static_cast<int32_t>(docs.size()));
    // Each row's link is one of the documents found; the first row's is shown.
    std::set<int32_t> links;
    for (int32_t row = 0; row < rows->fList->fCount; ++row)
        links.insert(std::stoi(rows->rowLink(row).text()));
    EXPECT_EQ(links, std::set<int32_t>(docs.begin(), docs.end()));
    EXPECT_EQ(current()->getDocNo(), std::stoi(rows->rowLink(0).text()));
    EXPECT_EQ(rows->fSelection, 0);
    snapshot("search_advanced_found");
}

// With the left dock's preference at 0 nothing opens: no chosen row, and the searching
// step is a passing one.
TEST_F(AdvancedSearch, WithoutADockModeNothingOpens)
{
    leftDock()->fLeftDockMode = 0;
    const int32_t shown = current()->getDocNo();
    search("canal");
    ASSERT_NE(current()->getSearchState(), nullptr);
    EXPECT_EQ(current()->getDocNo(), shown) << "the document stays";
    EXPECT_EQ(fPane->fResultRows->fSelection, -2);
    EXPECT_EQ(current()->fTemporaire, 1);
}

// A kind chosen among the rows, then a word found only in a document of another kind: the
// step the word makes has no row, says so and opens nothing. Its missing first row read as
// the base's first document, which opened beside the empty list.
TEST_F(AdvancedSearch, AWordLeavingNoRowOfTheChosenKindOpensNothing)
{
    search("France");
    LR_DVDAV* rows = fPane->fResultRows;
    const int32_t loire = panestest::docTitled(app, "La Loire");
    const std::vector<int32_t> docs = foundDocuments();
    ASSERT_NE(std::find(docs.begin(), docs.end(), loire), docs.end());
    AppState* before = current();
    // A kind of which the list holds documents, the Loire's not among them, then its word.
    const int16_t kind = chooseKindThenWord(rows, loire, "Loire");
    ASSERT_GE(kind, 0);
    EXPECT_EQ(rows->fTypeFilter, kind);
    ASSERT_NE(current(), before) << "the word makes a step";
    EXPECT_STREQ(current()->fLeftState->getUserText(LR_DVDAV::kWordText).text(), "Loire");
    EXPECT_EQ(rows->getResultCount(), 0);
    EXPECT_STREQ(rows->fCountText->getText().text(), "Aucun document");
    EXPECT_LT(current()->getDocNo(), 0) << documentTitle(current()->getDocNo()) << " opened";
    // The step before it comes back whole, its kind's rows and the document it showed.
    const int32_t shown = before->getDocNo();
    frame()->goBack(1);
    drain();
    EXPECT_EQ(current(), before);
    EXPECT_EQ(current()->getDocNo(), shown);
    EXPECT_GT(rows->getResultCount(), 0);
}

// The query's fields in the context: the first half as typed, the second with the inflected
// forms; the source chooses the fields, the theme fills the sixth of the half.
TEST_F(AdvancedSearch, TheQueryFillsTheFieldsOfItsSourceAndHalf)
{
    struct Case
    {
        int16_t inflect;
        const char* source;
        const char* theme;
        const char* text;
        std::set<int16_t> filled;
    } cases[] = {
        {0, "0", "", "canal", {1, 2, 3, 4, 5}},
        {1, "0", "", "canal", {13, 14, 15, 16, 17}},
        {0, "0", "", "canal SAUF suez", {1}},
        {1, "0", "histoire", "canal", {13, 14, 15, 16, 17, 18}},
        {0, "1", "", "canal", {10}},
        {0, "2", "", "paris", {11}},
        {1, "3", "arts", "paris", {18, 24}},
        {0, "7", "", "canal", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.inflect << "/" << c.source << "/" << c.theme << "/" << c.text);
        fPane->fSourceCode = c.source;
        fPane->fThemeFilter = c.theme;
        ASSERT_NE(fPane->submitQuery(DockLeftRechAVPane::kSearchContext, 1, c.inflect, c.text, ""), nullptr);
        ASearchContext* context = app->getDataManager()->getSearchContext(DockLeftRechAVPane::kSearchContext);
        std::set<int16_t> filled;
        for (int16_t field = 1; field <= 24; ++field)
            if (context->getQueryField(field).length())
                filled.insert(field);
        EXPECT_EQ(filled, c.filled);
    }
}

// A source and a theme picked from their trees run the search at once, narrowed to them;
// the buttons show themselves marked while a choice narrows the search.
TEST_F(AdvancedSearch, PickedSourcesAndThemesNarrowTheSearch)
{
    leftDock()->fLeftDockMode = 0;
    fPane->fQueryField->setText(AString("paris"));
    PopupTree* themes = openTree(DockLeftRechAVPane::kThemesButton);
    ASSERT_NE(themes, nullptr);
    ASSERT_NE(themes->fEntries, nullptr);
    EXPECT_EQ(themes->fSource, static_cast<APopupTreeSource*>(fPane->fThemeTreeSource));
    EXPECT_EQ(themes->entryAt(0)->fMarked, 1) << "the first entry marked";
    // The entry of a theme: its label is the theme's word.
    int32_t arts = -1;
    for (int32_t i = 0; i < themes->fEntries->entryCount(); ++i)
        if (std::string(themes->entryAt(i)->fLabel.text()) == "arts")
            arts = i;
    ASSERT_GE(arts, 0);
    const size_t mark = vqtest::shownMessageBoxes().size();
    pickRow(themes, arts);
    EXPECT_EQ(boxesSince(mark), std::vector<std::string>{});
    ASSERT_NE(current()->getSearchState(), nullptr) << "the pick ran the search";
    EXPECT_STREQ(current()->getSearchState()->get(10).text(), "arts");
    EXPECT_STREQ(fPane->fThemeFilter.text(), "arts");
    EXPECT_STREQ(fPane->fThemeLabelField->getText().text(), "arts");
    EXPECT_EQ(fPane->commandStatus(DockLeftRechAVPane::kThemesButton, nullptr), 5);
    // The theme's word narrows the documents of the words alone.
    std::vector<int32_t> docs = foundDocuments();
    ASSERT_FALSE(docs.empty());
    fPane->fQueryField->setText(AString("paris"));
    fPane->fThemeFilter = "";
    fPane->fQueryText = "";
    ASSERT_NE(fPane->submitQuery(DockLeftRechAVPane::kSearchContext, 1, 0, "paris", ""), nullptr);
    ALoResult plain(*app->getDataManager()->getSearchContext(2)->getSearchBase()->fQuery, 1);
    std::set<int32_t> everyDoc;
    for (int32_t i = 0; i < plain.fCount; ++i)
        everyDoc.insert(plain.documentAt(i));
    EXPECT_LT(docs.size(), everyDoc.size());
    for (int32_t doc : docs)
        EXPECT_EQ(everyDoc.count(doc), 1u) << doc;

    // Titles only: the word in the title, not only in the text.
    fPane->fQueryField->setText(AString("canal"));
    fPane->setThemes("Dans tous les th\xE8mes", "-1", 0, 0);
    drain();
    EXPECT_STREQ(fPane->fThemeFilter.text(), "") << "-1 is every theme";
    EXPECT_EQ(fPane->commandStatus(DockLeftRechAVPane::kThemesButton, nullptr), 1);
    const size_t everywhere = foundDocuments().size();
    PopupTree* sources = openTree(DockLeftRechAVPane::kSourcesButton);
    ASSERT_NE(sources, nullptr);
    EXPECT_EQ(sources->fSource, static_cast<APopupTreeSource*>(fPane->fSourceTreeSource));
    pickRow(sources, 1);
    EXPECT_STREQ(fPane->fSourceCode.text(), "1");
    EXPECT_EQ(fPane->commandStatus(DockLeftRechAVPane::kSourcesButton, nullptr), 5);
    docs = foundDocuments();
    ASSERT_FALSE(docs.empty());
    EXPECT_LT(docs.size(), everywhere);
    for (int32_t doc : docs)
        EXPECT_NE(upper(titleOf(doc)).find("CANAL"), std::string::npos) << titleOf(doc);
    EXPECT_STREQ(current()->getSearchState()->get(8).text(), "1");
}

// A word that finds nothing is offered its sound-alikes; the one taken is searched, the
// typed one stays the query. With source 3 and a theme nothing is offered.
TEST_F(AdvancedSearch, NothingFoundOffersTheSoundAlikes)
{
    search("saine");
    EXPECT_EQ(gOfferedFor, "saine");
    ASSERT_NE(current()->getSearchState(), nullptr);
    EXPECT_STREQ(current()->getSearchState()->fQuery.text(), "saine");
    EXPECT_FALSE(foundDocuments().empty());

    gOfferedFor.clear();
    fPane->fSourceCode = "3";
    fPane->fThemeFilter = "arts";
    const int16_t steps = frame()->getHistoryCount();
    const size_t mark = vqtest::shownMessageBoxes().size();
    search("saine");
    EXPECT_TRUE(gOfferedFor.empty());
    EXPECT_EQ(frame()->getHistoryCount(), steps);
    EXPECT_EQ(boxesSince(mark), std::vector<std::string>{"|Recherche infructueuse|0"});
}

// Back and forward give each step its form again: its text, source and theme, but not
// the inflected-forms switch, and the rows' place.
TEST_F(AdvancedSearch, GoingBackRestoresTheFormButNotTheInflectedForms)
{
    search("canal");
    fPane->doMenuCommand(DockLeftRechAVPane::kInflectButton, nullptr);
    EXPECT_EQ(fPane->fInflect, 1);
    EXPECT_EQ(fPane->commandStatus(DockLeftRechAVPane::kInflectButton, nullptr), 5);
    fPane->fSourceCode = "2";
    fPane->fSourceLabel = "Dans les lieux";
    search("paris");
    ASSERT_STREQ(current()->getSearchState()->get(11).text(), "1");
    ASSERT_STREQ(current()->getSearchState()->get(8).text(), "2");
    // Back to the step before the document opened, then to the first search's.
    for (int i = 0; i < 6 && current()->getSearchState() &&
                    std::string(current()->getSearchState()->get(5).text()) != "canal";
         ++i) {
        frame()->goBack(1);
        drain();
    }
    ASSERT_NE(current()->getSearchState(), nullptr);
    EXPECT_STREQ(fPane->fQueryField->getText().text(), "canal");
    EXPECT_STREQ(fPane->fSourceCode.text(), "0");
    EXPECT_STREQ(fPane->fSourceLabelField->getText().text(), "Dans toute l'encyclop\xE9"
                                                             "die");
    EXPECT_EQ(fPane->fInflect, 1) << "the switch is not restored";
    EXPECT_STREQ(fPane->getStateText().text(), "-2:-2");
    EXPECT_EQ(fPane->fResultRows->fSelection, current()->fLeftState->getUserInfo(LR_DVDAV::kKeyHitLine, -1));
}

// A click on a row opens its document as a new step keeping the search; the row of the
// document shown changes nothing.
TEST_F(AdvancedSearch, AClickedRowOpensItsDocument)
{
    leftDock()->fLeftDockMode = 0;
    search("paris");
    const std::vector<int32_t> docs = foundDocuments();
    ASSERT_GE(docs.size(), 2u);
    AVQLoSearchState* found = current()->getSearchState();
    LR_DVDAV* rows = fPane->fResultRows;
    clickRow(rows, 1);
    const int32_t opened = std::stoi(rows->rowLink(1).text());
    EXPECT_EQ(current()->getDocNo(), opened);
    EXPECT_EQ(current()->getSearchState(), found);
    AppState* step = current();
    clickRow(rows, 1);
    EXPECT_EQ(current(), step);
}

// A media row opens its window and leaves the history as it is; a row clicked while the
// right pane is locked keeps the right pane's state in the new step, and only then.
TEST_F(AdvancedSearch, AMediaRowOpensAWindowAndALockedRightPaneStays)
{
    leftDock()->fLeftDockMode = 0;
    search("Ariane");
    LR_DVDAV* rows = fPane->fResultRows;
    ASSERT_NE(rows->fList, nullptr);
    int32_t mediaRow = -1;
    for (int32_t row = 0; row < rows->fList->fCount && mediaRow < 0; ++row)
        if (app->isMediaDoc(std::stoi(rows->rowLink(row).text())))
            mediaRow = row;
    ASSERT_GE(mediaRow, 0) << "the sample's rocket is a medium";
    AppState* step = current();
    const int16_t steps = frame()->getHistoryCount();
    clickRow(rows, mediaRow);
    EXPECT_EQ(current(), step);
    EXPECT_EQ(frame()->getHistoryCount(), steps);
    ASSERT_NE(app->fCurrentMediaWindow, nullptr);

    for (int16_t locked : {1, 0}) {
        SCOPED_TRACE(locked);
        search("paris");
        ASSERT_GE(rows->fList->fCount, 2);
        int32_t row = -1;
        for (int32_t i = 0; i < rows->fList->fCount && row < 0; ++i) {
            const int32_t doc = std::stoi(rows->rowLink(i).text());
            if (!app->isMediaDoc(doc) && doc != current()->getDocNo())
                row = i;
        }
        ASSERT_GE(row, 0);
        ASSERT_NE(current()->fRightState, nullptr);
        current()->fRightState->fCadenas = locked;
        step = current();
        clickRow(rows, row);
        ASSERT_NE(current(), step);
        EXPECT_EQ(current()->getDocNo(), std::stoi(rows->rowLink(row).text()));
        ASSERT_NE(current()->fRightState, nullptr);
        EXPECT_EQ(current()->isRightPaneLocked(), locked == 1);
    }
}

// Each kind of search the form offers finds its article on the sample: a phrase, a theme
// with a truncated word, the inflected forms, a sound-alike and a media title.
TEST_F(AdvancedSearch, EachKindOfSearchFindsItsDocument)
{
    leftDock()->fLeftDockMode = 0;
    struct Case
    {
        const char* text;
        const char* theme; // the theme tree's label, or empty for every theme
        int16_t inflect;
        const char* title; // a title among the documents found
    } cases[] = {
        {"\"plein air\"", "", 0, "L'impressionnisme"},
        {"\"touches rapides\"", "", 0, "L'impressionnisme"},
        {"impression*", "sciences", 0, "L'imprimerie"},
        {"peintre", "", 1, "L'impressionnisme"},
        {"katedral", "", 0,
         "La cath\xE9"
         "drale Notre-Dame de Paris"},
        {"Monnet", "", 0, "Claude Monet"},
        {"Ariane", "", 0,
         "La fus\xE9"
         "e Ariane"},
        {"fus\xE9"
         "e",
         "", 0,
         "La fus\xE9"
         "e Ariane"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        fPane->fInflect = c.inflect;
        fPane->fThemeFilter = c.theme;
        fPane->fThemeLabel = *c.theme ? c.theme : "Dans tous les th\xE8mes";
        const size_t mark = vqtest::shownMessageBoxes().size();
        search(c.text);
        EXPECT_EQ(boxesSince(mark), std::vector<std::string>{});
        std::vector<std::string> titles;
        for (int32_t doc : foundDocuments())
            titles.push_back(documentTitle(doc));
        EXPECT_NE(std::find(titles.begin(), titles.end(), c.title), titles.end())
            << testing::PrintToString(titles);
        if (*c.theme) {
            for (int32_t doc : foundDocuments())
                EXPECT_EQ(themeOf(doc), c.theme) << documentTitle(doc);
        }
    }
}

// The proximity of the preferences reaches the engine: "plein" and "rapides" stand four
// words apart in "L'impressionnisme" ("en plein air, par touches rapides"), so the words
// are found together only when the preference lets them be that far apart.
TEST_F(AdvancedSearch, TheProximityOfThePreferencesChangesTheAnswer)
{
    leftDock()->fLeftDockMode = 0;
    const struct
    {
        int32_t on, distance;
        bool found;
    } cases[] = {{0, 3, true}, {1, 1, false}, {1, 3, false}, {1, 4, true}, {1, 12, true}, {1, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.on << " W" << c.distance);
        app->fSettings->set(1007, c.on);
        app->fSettings->set(1008, c.distance);
        const int16_t steps = frame()->getHistoryCount();
        const size_t mark = vqtest::shownMessageBoxes().size();
        search("plein rapides");
        if (!c.found) {
            EXPECT_EQ(boxesSince(mark), std::vector<std::string>{"|Recherche infructueuse|0"});
            EXPECT_EQ(frame()->getHistoryCount(), steps);
            continue;
        }
        EXPECT_EQ(boxesSince(mark), std::vector<std::string>{});
        std::vector<std::string> titles;
        for (int32_t doc : foundDocuments())
            titles.push_back(documentTitle(doc));
        EXPECT_EQ(titles, std::vector<std::string>{"L'impressionnisme"});
    }
}

// A period typed in the date line finds the articles the sample's list dates within it,
// alone or with words; the words before, up to, after and from bound it on one side. The
// list of articles is the oracle: its dates are what the sample's index was made from.
TEST_F(AdvancedSearch, APeriodFindsTheArticlesDatedWithinIt)
{
    leftDock()->fLeftDockMode = 0;
    // The titles the list dates from year low to year high (years before 1 have no date key).
    auto datedBetween = [](int low, int high) {
        std::set<std::string> out;
        std::ifstream list(VQ_SOURCE_DIR "/samples/articles.lst", std::ios::binary);
        for (std::string line; std::getline(list, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty() || line[0] == ';')
                continue;
            std::vector<std::string> cells;
            for (size_t at = 0, bar; at != std::string::npos; at = bar == std::string::npos ? bar : bar + 1) {
                bar = line.find('|', at);
                cells.push_back(line.substr(at, bar == std::string::npos ? bar : bar - at));
            }
            if (cells.size() < 5 || cells[2].empty())
                continue;
            const int year = std::atoi(cells[2].c_str());
            if (year >= 1 && year >= low && year <= high)
                out.insert(cells[4]);
        }
        return out;
    };
    struct Case
    {
        const char* words;
        const char* date;
        std::set<std::string> titles;
    } cases[] = {
        {"", "1789", datedBetween(1789, 1789)},
        {"", "EN 1874", datedBetween(1874, 1874)},
        {"", "AVANT 1500", datedBetween(1, 1499)},
        {"", "JUSQUE 1500", datedBetween(1, 1500)},
        {"", "APRES 1889", datedBetween(1890, 9999)},
        {"", "DEPUIS 1889", datedBetween(1889, 9999)},
        {"", "0800", datedBetween(800, 800)},
        {"", "1450 OU 1452", datedBetween(1450, 1452)},
        {"", "APRES 1800 ET AVANT 1830", datedBetween(1801, 1829)},
        // The words and the period both narrow: the canal of Suez, not that of the Midi.
        {"canal", "APRES 1800", {"Le canal de Suez"}},
        {"canal", "AVANT 1800", {"Le canal du Midi"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.words << " / " << c.date);
        ASSERT_FALSE(c.titles.empty());
        fPane->fDateField->setText(AString(c.date));
        const size_t mark = vqtest::shownMessageBoxes().size();
        search(c.words);
        EXPECT_EQ(boxesSince(mark), std::vector<std::string>{});
        std::set<std::string> titles;
        for (int32_t doc : foundDocuments())
            titles.insert(documentTitle(doc));
        EXPECT_EQ(titles, c.titles);
        ASSERT_NE(current()->getSearchState(), nullptr);
        EXPECT_STREQ(current()->getSearchState()->get(DockLeftRechAVPane::kKeyDate).text(), c.date);
        EXPECT_STREQ(fPane->fDateField->getText().text(), c.date) << "the form shows the search's date";
    }
}

// A period with no article finds nothing and says so; one the date line cannot read says
// that instead, in the base's own words, with or without words beside it. The sound-alikes
// are not offered for a date.
TEST_F(AdvancedSearch, APeriodWithoutArticlesOrUnreadableFindsNothing)
{
    ASSERT_FALSE(userString("DLG_DATE").empty()) << "the sample says why a date is refused";
    const std::string refused = "|" + userString("DLG_DATE") + "|32";
    const std::string nothing = "|Recherche infructueuse|0";
    struct Case
    {
        const char* words;
        const char* date;
        std::string box;
    } cases[] = {
        {"", "1788", nothing},
        {"", "AVANT 0001", nothing},
        {"canal", "1789", nothing},
        {"", "17x9", refused},
        {"", "APRES", refused},
        {"", "1789 ET", refused},
        {"", "17890", refused},
        {"", "1789 13", refused},
        {"", "AVANT APRES 1789", refused},
        {"", "juillet", refused},
        {"canal", "17x9", refused},
        // Words that find nothing beside a readable date: the date is not blamed.
        {"zzzqqq", "1789", nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.words << " / " << c.date);
        fPane->fDateField->setText(AString(c.date));
        const int16_t steps = frame()->getHistoryCount();
        const size_t mark = vqtest::shownMessageBoxes().size();
        search(c.words);
        EXPECT_EQ(boxesSince(mark), std::vector<std::string>{c.box});
        EXPECT_EQ(frame()->getHistoryCount(), steps);
        EXPECT_STREQ(fPane->fDateField->getText().text(), c.date) << "the form keeps what was typed";
    }
    EXPECT_TRUE(gOfferedFor.empty());
}

// The lexicon's button opens the window over the sample's lexicon; a word picked there is
// searched by the form, and the window goes.
TEST_F(AdvancedSearch, TheLexiconButtonOpensTheLexiconWhoseWordTheFormSearches)
{
    leftDock()->fLeftDockMode = 0;
    ASSERT_EQ(fPane->commandStatus(DockLeftRechAVPane::kLexiconButton, nullptr), 1);
    Lexique* window = fPane->openLexicon();
    drain();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isShown());
    EXPECT_STREQ(window->getText().text(), "Lexique");
    ASSERT_NE(window->fClient, nullptr);
    LexiqueContext* context = window->fClient->getContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->fMainField, fPane->fQueryField);
    ASSERT_NE(context->fAccessor, nullptr);
    EXPECT_EQ(context->fAccessor->getDocCount(0), 9) << "the sample's lexicon";
    // A word of the lexicon, as a pick hands it over.
    const int16_t steps = frame()->getHistoryCount();
    window->setWord("roman");
    frame()->doCommand(window->validate());
    drain();
    EXPECT_STREQ(fPane->fQueryField->getText().text(), "roman");
    EXPECT_GT(frame()->getHistoryCount(), steps);
    ASSERT_NE(current()->getSearchState(), nullptr);
    EXPECT_STREQ(current()->getSearchState()->get(DockLeftRechAVPane::kKeyQuery).text(), "roman");
    EXPECT_EQ(findBelow<Lexique>(frame()), nullptr) << "the window went after the search";
}

// Letters typed over the lexicon's strip show in its field, which does not take the
// keyboard itself; at Return or a second after the last one the list goes to the first
// word they begin, and the field is empty again. Letters that begin no word move nothing.
TEST_F(AdvancedSearch, LettersTypedOverTheLexiconSeekItsWord)
{
    leftDock()->fLeftDockMode = 0;
    Lexique* window = nullptr;
    try {
        window = fPane->openLexicon();
    } catch (const AError& e) {
        FAIL() << e.className() << " " << (e.fFile ? e.fFile : "") << ":" << e.fLine;
    }
    drain();
    ASSERT_NE(window, nullptr);
    auto* delegator = findBelow<LexDelegator>(window);
    ASSERT_NE(delegator, nullptr);
    AClusterItem* field = window->getItem(Lexique::kSeekField);
    ASSERT_NE(field, nullptr);
    EXPECT_FALSE(field->getItemFlags() & AClusterItem::kTakesFocus);
    ASSERT_NE(delegator->fKeyTarget, nullptr) << "the field takes no keyboard: the strip types for it";
    ARenderer* list = window->listRenderer();
    ASSERT_NE(list, nullptr);
    struct Case
    {
        const char* typed;
        const char* row; // the row then selected, as a pick reads it
    } cases[] = {
        {"go", "gothique:architecture"},
        {"AB", "abside"},
        // The first in the list's order: the category comes before "arc-boutant".
        {"arc", "Architecture"},
        {"ro", "roman"},
        {"vo\xFB", "vo\xFBte"},
        {"zz", "vo\xFBte"},
        {"Tout", "Tout le lexique"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string shown;
        for (const char* p = c.typed; *p; ++p) {
            AKeyEvent letter(0, static_cast<unsigned char>(*p), 1);
            delegator->handleEvent2(letter);
        }
        shown = field->getText().text();
        EXPECT_EQ(shown, c.typed) << "the field shows the letters while they are typed";
        AKeyEvent enter(13, 0, 1);
        delegator->handleKeyEvent(enter);
        drain();
        EXPECT_STREQ(list->hitText().text(), c.row);
        EXPECT_STREQ(field->getText().text(), "");
        EXPECT_EQ(delegator->fTimer, 0);
    }
    EXPECT_EQ(findBelow<Lexique>(frame()), window) << "seeking a word closes nothing";
}

} // namespace

// With the inflected forms, the words an article shows lit are the forms the search found:
// "peintre" finds "L'impressionnisme" by its "peintres", and those are its hits, not the
// names the thesaurus lists under the word. The article's own text is the oracle.
TEST_F(AdvancedSearch, TheInflectedFormsFoundAreTheWordsLitInTheArticle)
{
    leftDock()->fLeftDockMode = 0;
    fPane->fInflect = 1;
    // The forms of the word in the article's source, as the reader sees them.
    std::vector<std::string> expected;
    {
        std::ifstream source(VQ_SOURCE_DIR "/samples/articles/0018.txt", std::ios::binary);
        std::string word;
        for (char c; source.get(c);) {
            if (std::isalpha(static_cast<unsigned char>(c))) {
                word += c;
                continue;
            }
            if (upper(word) == "PEINTRE" || upper(word) == "PEINTRES")
                expected.push_back(word);
            word.clear();
        }
    }
    ASSERT_FALSE(expected.empty());
    // Either form finds the other.
    for (const char* typed : {"peintre", "peintres"}) {
        SCOPED_TRACE(typed);
        search(typed);
        AVQLoSearchState* found = current()->getSearchState();
        ASSERT_NE(found, nullptr);
        const std::string words = found->getQueriesText().text();
        EXPECT_NE(words.find("PEINTRES"), std::string::npos) << words;
        EXPECT_EQ(words.find("MONET"), std::string::npos) << words;
        int32_t article = -1;
        for (int32_t doc : foundDocuments())
            if (documentTitle(doc) == "L'impressionnisme")
                article = doc;
        ASSERT_GE(article, 0);

        auto* state = new AppState(1, 2, new ADocState(0), new ALeftPaneState(), new ARightPaneState(0, -1),
                                   nullptr, -1);
        state->setDocNo(article);
        state->setSearchState(found);
        frame()->pushState(state, 1, 1);
        drain();
        auto* pane = objectCast<DocJqcfPane>(dock()->fDocJqcfPane);
        ASSERT_NE(pane, nullptr);
        AAppTextObject* text = pane->textObject();
        ASSERT_NE(text, nullptr);
        text->model()->setSelectionRange(ARange{0, 0}, 0);
        std::vector<std::string> lit;
        for (int steps = 0; pane->hasNextHit() && steps < 10; ++steps) {
            pane->nextHit();
            lit.push_back(text->model()->getText(text->model()->getSelectionRange()).text());
        }
        EXPECT_EQ(lit, expected);
    }
}
