// The classification's left dock on the sample, inside the main frame: the search screen of
// the classification opens on the tab by theme with no theme chosen; a theme's line shows
// its styled path and hands its code to the document list, whose rows open their document;
// a text that names no list gives the empty list; a picture's row opens a media window; the
// tree reloads without leaking; back and forward bring each step's theme or keyword text
// again, the reader's clicks and typing making the steps.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/rows/appclassVQ_keywords.h"
#include "app/frame/appclass.h"
#include "app/lists/lo_array.h"
#include "app/lists/sfeeders.h"
#include "document/docbase/jqdocbase.h"
#include "document/hits/viewhits.h"
#include "document/model/gmodel.h"
#include "document/views/glist.h"
#include "document/views/grender.h"
#include "document/views/gviews.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "panes/classif/ClassifMotsCle.h"
#include "panes/classif/ClassifTheme.h"
#include "panes/classif/DockLeftClassifPane.h"
#include "panes/classif/LR_ClassifDVD.h"
#include "panes/classif/classif_page.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/docks/DockTopFlashPane.h"
#include "panes/lists/results/LRFilterEditDVDPane.h"
#include "panes/media/MediaPane.h"
#include "panes/media/MediaWin.h"
#include "panes/panes_support.h"
#include "platform/testing/testing.h"

namespace {

using panestest::SampleAppTest;

constexpr int16_t kSearchModeClassif = 3; // the search screen's index of the classification
// The search tool's pop-up and its item of the classification.
constexpr int16_t kSearchTool = 1;
constexpr int16_t kClassifItem = 4;

// The two tab pages are laid-out panes to the registry; their shared base is not registered.
TEST(ClassifPageRecords, BothPagesAreRegisteredAsChildrenOfALayoutPane)
{
    for (const AClassInfo* record :
         {DockLeftClassifTheme::staticClassInfo(), DockLeftClassifMotsCle::staticClassInfo()}) {
        EXPECT_EQ(record->fClassId, 0) << record->fName;
        ASSERT_NE(record->fParents[0], nullptr) << record->fName;
        EXPECT_STREQ(record->fParents[0]->fName, "ALayoutPane") << record->fName;
        EXPECT_EQ(record->fParents[1], nullptr) << record->fName;
    }
    EXPECT_STREQ(DockLeftClassifTheme::staticClassInfo()->fName, "DockLeftClassifTheme");
    EXPECT_STREQ(DockLeftClassifMotsCle::staticClassInfo()->fName, "DockLeftClassifMotsCle");
}

TEST(ClassifListNumber, SelectionTexts)
{
    const struct
    {
        const char* text;
        int32_t list;
    } cases[] = {
        {"", -1},
        {nullptr, -1},
        {"7:42", 42},
        {"7:42|Guerres", 42},
        {"0:125", 125},
        {"0:0", 0},
        {"0:-1", -1},
        // No readable number: no list at all, not record 0.
        {"7", -1},
        {"7:", -1},
        {"7:abc", -1},
        {"|Guerres", -1},
        {"0:-3", -1},
        {"0:99999999999999", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LR_ClassifDVD::listNumber(c.text), c.list) << (c.text ? c.text : "(null)");
}

class ClassifDock : public SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        frame()->showSearchScreen(0, kSearchModeClassif, kScreenModeRech, 0, 1);
        drain();
        ASSERT_NE(pane(), nullptr);
        ASSERT_NE(themes(), nullptr);
        ASSERT_NE(path(), nullptr);
        ASSERT_NE(documents(), nullptr);
    }

    DockLeftClassifPane* pane() { return objectCast<DockLeftClassifPane>(dock()->fDockLeftClassifPane); }
    DockLeftClassifTheme* themes() { return objectCast<DockLeftClassifTheme>(pane()->getItem(2503)); }
    ClassifTheme* path() { return objectCast<ClassifTheme>(themes()->fSelector); }
    LR_ClassifDVD* documents() { return themes()->fDocList; }
    AppState* current() { return frame()->getAppState(); }
    ALeftPaneState* left() { return current()->fLeftState; }
    // The theme of that line chosen, as the navigation opens the classification on it.
    void chooseLine(int32_t line)
    {
        left()->setUserInfo(ClassifTheme::kLineInfo, line);
        left()->fNew = 0;
        pane()->refresh();
        drain();
    }
    std::string countText()
    {
        auto* count = objectCast<AStaticText>(documents()->getItem(LRNbResPane::kCountText));
        return count ? count->getText().text() : "<none>";
    }
    // The number of documents of a stored list of the links.
    int32_t storedCount(int32_t record)
    {
        ALoArray list(app->getDataManager()->getListLine(0, record).text());
        return list.fCount;
    }
    static std::string countFor(int32_t n)
    {
        return n <= 0 ? "Aucun document" : std::to_string(n) + " Document" + (n > 1 ? "s" : "");
    }
    // The keyword tab shown; its keyword list.
    ClassifMotsCle* keywordTab()
    {
        AActionEvent second(nullptr, 0, DockLeftClassifPane::kSecondTab, 1, 0, 0, 0);
        pane()->doMenuCommand(DockLeftOngletPane::kTabCommand, &second);
        drain();
        return panestest::findBelow<ClassifMotsCle>(pane());
    }
    // A text typed in the keyword field and confirmed with the search button.
    void applyKeyword(ClassifMotsCle* keywords, const std::string& text)
    {
        keywords->fEditBox->setText(AString(text.c_str()));
        AActionEvent event(nullptr, 0, LRFilterEditDVDPane::kApplyButton, 0, 0, 0, 0);
        keywords->doMenuCommand(LRFilterEditDVDPane::kApplyButton, &event);
        drain();
    }
    // A real click on the first row of the documents listed; the row's document, -1 (and a
    // failure) without one.
    int32_t clickFirstRow()
    {
        LR_ClassifDVD* list = documents();
        EXPECT_NE(list->fFeeder, nullptr);
        if (!list->fFeeder || list->fFeeder->count() <= 0) {
            ADD_FAILURE() << "the first theme lists no document";
            return -1;
        }
        auto* lines = dynamic_cast<ALineList*>(list->renderer());
        if (!lines) {
            ADD_FAILURE() << "the documents are not a line list";
            return -1;
        }
        const ARect r = lines->itemRect(0);
        clickAt(list->fListView, r.left + 30, (r.top + r.bottom) / 2);
        return std::atoi(list->rowLink(0).text());
    }
    // The articles' texts: the headings' entries go on with the media.
    int32_t articles() { return app->getDataManager()->getDataSet(5)->getDocCount(0); }
};

TEST_F(ClassifDock, OpensOnTheThemeTabWithNothingChosen)
{
    EXPECT_TRUE(pane()->isShown());
    EXPECT_EQ(left()->fMode, 4);
    EXPECT_EQ(left()->getUserInfo(DockLeftClassifPane::kTabInfo, 0), 1);
    EXPECT_EQ(pane()->fTab, 0);
    EXPECT_TRUE(themes()->isShown());
    EXPECT_STREQ(pane()->getItemHelpById(2601).text(), " rechercher par th\xE8mes");
    EXPECT_STREQ(pane()->getItemHelpById(2602).text(), " rechercher par mot cl\xE9s");
    EXPECT_EQ(path()->fPathText, AString(""));
    EXPECT_EQ(path()->fPathDepth, 1);
    EXPECT_EQ(themes()->getStateText(), AString(""));
    EXPECT_EQ(countText(), "Aucun document");
    // The current tab's button pressed again changes nothing.
    AActionEvent same(nullptr, 0, 2601, 0, 0, 0, 0);
    pane()->doMenuCommand(DockLeftOngletPane::kTabCommand, &same);
    EXPECT_EQ(left()->getUserInfo(DockLeftClassifPane::kTabInfo, 0), 1);
    // A state that names no tab, or one past the two, opens on the theme tab.
    for (int32_t tab : {0, 3}) {
        SCOPED_TRACE(tab);
        left()->setUserInfo(DockLeftClassifPane::kTabInfo, tab);
        pane()->setVisible(1);
        EXPECT_EQ(left()->getUserInfo(DockLeftClassifPane::kTabInfo, 0), 1);
        pane()->refresh();
        drain();
        EXPECT_EQ(pane()->fTab, 0);
        EXPECT_TRUE(themes()->isShown());
    }
}

TEST_F(ClassifDock, ThemePathIsStyledAndItsDocumentsAreListed)
{
    const std::string a = std::to_string(articles());
    const struct
    {
        int32_t line;
        const char* path;
        int16_t depth;
        std::string code;
    } cases[] = {
        {0, "///BLe monde\n", 0, "0:0"},
        {1, "///BLe monde\n///I G\xE9ographie\n", 1, "0:1"},
        // Deeper than the styles: no style; each TAB of the label is a blank, the leading
        // ones too.
        {2, "///BLe monde\n///I G\xE9ographie\n//  Les c\xF4tes et les mers\n", 2, "0:" + a},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        chooseLine(c.line);
        EXPECT_STREQ(path()->fPathText.text(), c.path);
        EXPECT_EQ(path()->fPathDepth, c.depth);
        EXPECT_EQ(std::string(themes()->getStateText().text()), c.code);
        const int32_t record = std::atoi(c.code.c_str() + 2);
        EXPECT_EQ(countText(), countFor(storedCount(record)));
        ASSERT_NE(documents()->fFeeder, nullptr);
        EXPECT_EQ(documents()->fFeeder->count(), storedCount(record));
    }
    snapshot("classif_theme_path");

    // A line without a code: the choice becomes empty and so does the list.
    chooseLine(4);
    EXPECT_STREQ(path()->fPathText.text(), "///BHistoire\n///I Sans liste\n");
    EXPECT_EQ(themes()->getStateText(), AString(""));
    EXPECT_EQ(countText(), "Aucun document");
}

// No theme chosen (a negative line, or a fresh state) shows no path and leaves the page's
// choice; a state that names no line shows the first theme's path and enters the line.
TEST_F(ClassifDock, NoChosenThemeShowsNoPathAndAnUnnamedOneTheFirst)
{
    chooseLine(1);
    ASSERT_EQ(themes()->getStateText(), AString("0:1"));
    for (int32_t line : {-1, -5}) {
        SCOPED_TRACE(line);
        path()->fPathText = "x";
        path()->fPathDepth = 7;
        chooseLine(line);
        EXPECT_STREQ(path()->fPathText.text(), "");
        EXPECT_EQ(path()->fPathDepth, 1);
        EXPECT_EQ(themes()->getStateText(), AString("0:1"));
    }
    chooseLine(1);
    left()->fNew = 1;
    path()->refresh();
    EXPECT_STREQ(path()->fPathText.text(), "");
    EXPECT_EQ(path()->fPathDepth, 1);
    EXPECT_EQ(themes()->getStateText(), AString("0:1"));
    left()->fNew = 0;
    left()->fUserInfo.remove(ClassifTheme::kLineInfo);
    path()->refresh();
    EXPECT_STREQ(path()->fPathText.text(), "///BLe monde\n");
    EXPECT_EQ(path()->fPathDepth, 0);
    EXPECT_EQ(themes()->getStateText(), AString("0:0"));
    EXPECT_EQ(left()->getUserInfo(ClassifTheme::kLineInfo, -9), 0);
    // The theme list is read once, and again when asked to.
    auto* feeder = path()->fTreeFeeder;
    ASSERT_NE(feeder, nullptr);
    path()->refresh();
    EXPECT_EQ(path()->fTreeFeeder, feeder);
    path()->fReload = 1;
    path()->refresh();
    path()->fReload = 0;
    EXPECT_NE(path()->fTreeFeeder, feeder);
    EXPECT_STREQ(path()->fPathText.text(), "///BLe monde\n");
}

// The count line as the reader reads it, for the sample's themes of one, three and no
// documents.
TEST_F(ClassifDock, CountLineNamesTheNumberOfDocuments)
{
    const struct
    {
        int32_t line;
        const char* count;
        int32_t rows;
    } cases[] = {
        {2, "1 Document", 1},
        {3, "3 Documents", 3},
        {4, "Aucun document", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        chooseLine(c.line);
        EXPECT_EQ(countText(), c.count);
        EXPECT_EQ(documents()->fFeeder ? documents()->fFeeder->count() : 0, c.rows);
        if (c.rows == 3)
            snapshot("classif_three_documents");
    }
    // The count has the band to itself: a title button there would show a sliver of the
    // list's wide title picture.
    AIconButton* title = documents()->fToggleButton;
    EXPECT_TRUE(!title || panestest::faceMisfit(title).empty()) << panestest::faceMisfit(title);
}

// "Histoire" lists a picture among its articles: a click on its row opens it in a media
// window, as the reader's other lists do, and leaves the main frame's document and history.
TEST_F(ClassifDock, PictureRowOpensAMediaWindow)
{
    chooseLine(3);
    LR_ClassifDVD* list = documents();
    ASSERT_NE(list->fFeeder, nullptr);
    int32_t row = -1, picture = -1;
    for (int32_t r = 0; r < list->fFeeder->count() && row < 0; ++r) {
        const int32_t doc = std::atoi(list->rowLink(r).text());
        if (app->isMediaDocType(doc)) {
            row = r;
            picture = doc;
        }
    }
    ASSERT_GE(row, 0) << "the theme lists a media document";
    auto* lines = dynamic_cast<ALineList*>(list->renderer());
    ASSERT_NE(lines, nullptr);
    AppState* before = current();
    const int32_t doc = before->getDocNo();
    const int16_t steps = frame()->getHistoryCount();
    const int32_t windows = app->fMediaWindows.count();

    panestest::clickRowAt(list->fListView, lines, row);
    drain();
    EXPECT_EQ(app->fMediaWindows.count(), windows + 1);
    auto* window = dynamic_cast<MediaWin*>(app->fCurrentMediaWindow);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->fMediaPane, nullptr);
    EXPECT_EQ(window->fMediaPane->getAppState()->getDocNo(), picture);
    EXPECT_TRUE(window->window()->isVisible());
    EXPECT_EQ(current(), before) << "the main frame keeps its step";
    EXPECT_EQ(current()->getDocNo(), doc);
    EXPECT_EQ(frame()->getHistoryCount(), steps);
    EXPECT_STREQ(themes()->getStateText().text(), ("0:" + std::to_string(2 * articles())).c_str());
    snapshot("classif_picture_opened");
}

TEST_F(ClassifDock, UnreadableListNumberGivesTheEmptyList)
{
    chooseLine(1);
    ASSERT_GT(documents()->fFeeder ? documents()->fFeeder->count() : 0, 0);
    for (const char* text : {"3:x", "3", "3:|Guerres"}) {
        SCOPED_TRACE(text);
        themes()->setStateText(text);
        documents()->refresh();
        EXPECT_EQ(countText(), "Aucun document");
        EXPECT_EQ(documents()->fList, nullptr);
        ADocModel* model = documents()->renderer()->model();
        EXPECT_TRUE(!model || model->modelLength() == 0);
    }
}

TEST_F(ClassifDock, RowOpensItsDocumentOnce)
{
    chooseLine(0);
    const int32_t doc = clickFirstRow();
    ASSERT_GE(doc, 0);
    EXPECT_EQ(current()->getDocNo(), doc);
    EXPECT_EQ(themes()->getStateText(), AString("0:0")) << "the new step keeps the choice";
    snapshot("classif_document_opened");
    AppState* opened = current();
    clickFirstRow();
    EXPECT_EQ(current(), opened) << "the document shown is not opened again";
    // An online page or a statistics entry of the same number is another document: the
    // row opens its article.
    for (int16_t type : {8, 9}) {
        SCOPED_TRACE(type);
        AppState* other = current();
        other->fDocState->fDocType = type;
        EXPECT_EQ(clickFirstRow(), doc);
        ASSERT_NE(current(), other);
        EXPECT_EQ(current()->getDocNo(), doc);
        EXPECT_EQ(current()->fDocState->fDocType, 0);
    }
}

// The home button over a document opened from the classification: the home keeps that
// document for the way back, and the band above the classification's movie names it all
// the same, as when it was first opened.
TEST_F(ClassifDock, TheBandNamesTheClassificationsHomeOverItsDocument)
{
    auto* header = objectCast<DockTopFlashPane>(dock()->fDockTopFlashPane);
    ASSERT_NE(header, nullptr);
    auto bandText = [&] {
        drain();
        ARenderer* r = viewRenderer(header->fTitleView);
        if (!header->isShown() || !r || !r->model())
            return std::string("<hidden>");
        return std::string(r->model()->getText(ARange{0, r->model()->modelLength()}).text());
    };
    // The classification as the search tool's pop-up opens it.
    frame()->doToolCommand(kSearchTool, kClassifItem);
    const std::string first = bandText();
    ASSERT_NE(first, "<hidden>");
    ASSERT_FALSE(first.empty());

    chooseLine(0);
    const int32_t doc = clickFirstRow();
    ASSERT_GE(doc, 0);
    ASSERT_EQ(current()->getDocNo(), doc);

    auto* home = objectCast<ADisplayComponent>(pane()->getItem(DockLeftOngletPane::kOtherDocButton));
    ASSERT_NE(home, nullptr);
    panestest::clickCentre(home);
    drain();
    ASSERT_EQ(current()->getDocState()->fDocType, DockTopFlashPane::kDocType);
    EXPECT_EQ(current()->getDocNo(), doc);
    EXPECT_EQ(bandText(), first);
    snapshot("classif_home_over_document");
}

TEST_F(ClassifDock, DocumentButtonsFollowTheDocumentKind)
{
    const struct
    {
        int16_t docType;
        int16_t home, back; // status of 2606 and 2605
    } cases[] = {{3, 2, 1}, {0, 1, 2}, {7, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.docType);
        current()->fDocState->fDocType = c.docType;
        EXPECT_EQ(pane()->commandStatus(DockLeftOngletPane::kOtherDocButton, nullptr), c.home);
        EXPECT_EQ(pane()->commandStatus(DockLeftOngletPane::kOwnDocButton, nullptr), c.back);
    }
    // With no document state, both are hidden and report disabled.
    ADocState* doc = current()->fDocState;
    current()->fDocState = nullptr;
    EXPECT_EQ(pane()->commandStatus(DockLeftOngletPane::kOtherDocButton, nullptr), 2);
    EXPECT_EQ(pane()->commandStatus(DockLeftOngletPane::kOwnDocButton, nullptr), 2);
    current()->fDocState = doc;
}

TEST_F(ClassifDock, ReloadedTreeReplacesTheOldOne)
{
    chooseLine(2);
    const std::string shown = path()->fPathText.text();
    path()->fReload = 1;
    // Each refresh builds the tree again: the one it replaces is released (the leak check
    // of the run sees any that is not).
    for (int i = 0; i < 3; ++i) {
        pane()->refresh();
        drain();
        ASSERT_NE(path()->fTreeModel, nullptr);
        ASSERT_NE(path()->fTreeLiner, nullptr);
        EXPECT_EQ(path()->fPathText.text(), shown);
    }
}

// The reader opens documents from two themes' lists, then types a keyword text: each is a
// step of the history, and back and forward bring each step's tab, theme, document list or
// keyword text and matches again.
TEST_F(ClassifDock, BackAndForwardBringEachStepsThemeOrKeywordsAgain)
{
    auto clickRow = [&](ListPane* list, int32_t row) {
        auto* lines = dynamic_cast<ALineList*>(list->renderer());
        ASSERT_NE(lines, nullptr);
        panestest::clickRowAt(list->fListView, lines, row);
        drain();
    };
    auto clickItem = [&](VQPane* owner, int16_t id) {
        auto* item = objectCast<ADisplayComponent>(owner->getItem(id));
        ASSERT_NE(item, nullptr);
        panestest::clickCentre(item);
        drain();
    };
    // The theme steps: the classification opened on each theme, a document opened from its
    // list.
    int32_t docs[2] = {-1, -1};
    for (int32_t line : {1, 0}) {
        if (line == 0) {
            frame()->showSearchScreen(0, kSearchModeClassif, kScreenModeRech, 0, 1);
            drain();
        }
        chooseLine(line);
        ASSERT_GT(documents()->fFeeder ? documents()->fFeeder->count() : 0, 0);
        clickRow(documents(), 0);
        docs[line] = current()->getDocNo();
    }
    ASSERT_NE(docs[0], docs[1]);

    // The keyword step: the tab chosen and a text typed and applied by the reader.
    clickItem(pane(), DockLeftClassifPane::kSecondTab);
    auto* keywordPage = objectCast<DockLeftClassifMotsCle>(pane()->getItem(2504));
    ASSERT_NE(keywordPage, nullptr);
    ASSERT_TRUE(keywordPage->isShown());
    auto* keywords = panestest::findBelow<ClassifMotsCle>(keywordPage);
    ASSERT_NE(keywords, nullptr);
    keywords->fEditBox->becomeTarget(true);
    vqtest::typeText("lit");
    clickItem(keywords, LRFilterEditDVDPane::kApplyButton);
    ASSERT_STREQ(left()->getUserText(LRFilterEditDVDPane::kFilterText).text(), "lit");
    ASSERT_NE(keywords->fFeeder, nullptr);
    const int32_t matches = keywords->fFeeder->count();
    ASSERT_GT(matches, 0);
    snapshot("classif_keywords_typed");

    const struct
    {
        bool back;
        int16_t tab; // the left state's, 1 themes, 2 keywords
        const char* themeCode;
        const char* keywordText;
        int32_t doc;
    } moves[] = {
        // The tab was chosen on the second document's step.
        {true, 2, "0:0", "", docs[0]}, {true, 1, "0:0", "", -1},       {true, 1, "0:1", "", docs[1]},
        {false, 1, "0:0", "", -1},     {false, 2, "0:0", "", docs[0]}, {false, 2, "0:0", "lit", -1},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(std::string(m.back ? "back " : "forward ") + m.themeCode + " " + m.keywordText);
        if (m.back)
            frame()->goBack(1);
        else
            frame()->goForward();
        drain();
        EXPECT_EQ(current()->getDocNo(), m.doc);
        EXPECT_EQ(left()->getUserInfo(DockLeftClassifPane::kTabInfo, 0), m.tab);
        EXPECT_EQ(pane()->fTab, m.tab - 1);
        EXPECT_EQ(themes()->isShown(), m.tab == 1);
        EXPECT_EQ(keywordPage->isShown(), m.tab == 2);
        EXPECT_STREQ(themes()->getStateText().text(), m.themeCode);
        EXPECT_STREQ(keywords->getFilterText().text(), m.keywordText);
        if (m.tab == 1)
            EXPECT_EQ(countText(), countFor(storedCount(std::atoi(m.themeCode + 2))));
    }
    EXPECT_EQ(keywords->fFeeder ? keywords->fFeeder->count() : 0, matches);
}

// The keyword tab: a typed text lists the keywords that hold it, in a new step of the
// history; a text that none holds is answered by one message, the field emptied.
TEST_F(ClassifDock, KeywordFilterListsItsMatchesAndANoMatchIsAnswered)
{
    auto* keywords = keywordTab();
    ASSERT_NE(keywords, nullptr);
    ASSERT_NE(keywords->fEditBox, nullptr);
    // The first letters of the sample's first keyword.
    auto* all = new AThemeKeywordFeeder();
    ARefCounted::addRef(all);
    ASSERT_GT(all->count(), 0);
    AString line;
    all->rawLine(line, 0, 0, 0);
    ARefCounted::release(all);
    // The keyword is the line's last field.
    const std::string fields = line.text();
    std::string word;
    for (const char* c = fields.c_str() + fields.rfind('\t') + 1; *c && word.size() < 3; ++c)
        if (std::isalpha(static_cast<unsigned char>(*c)))
            word += *c;
    ASSERT_EQ(word.size(), 3u) << line.text();

    auto apply = [&](const std::string& text) { applyKeyword(keywords, text); };
    const int16_t steps = frame()->getHistoryCount();
    apply(word);
    EXPECT_EQ(frame()->getHistoryCount(), steps + 1) << "the text is a step of its own";
    EXPECT_STREQ(left()->getUserText(LRFilterEditDVDPane::kFilterText).text(), word.c_str());
    ASSERT_NE(keywords->fFeeder, nullptr);
    EXPECT_GT(keywords->fFeeder->count(), 0);

    const size_t mark = vqtest::shownMessageBoxes().size();
    apply("qzxqzx");
    const auto& shown = vqtest::shownMessageBoxes();
    ASSERT_EQ(shown.size(), mark + 1) << "one message, and no error box after it";
    EXPECT_EQ(shown[mark].caption, "Attention");
    EXPECT_EQ(shown[mark].text, "Aucun mot cl\xE9 ne correspond \xE0 ce texte.");
    EXPECT_STREQ(keywords->getFilterText().text(), "");
    EXPECT_STREQ(left()->getUserText(LRFilterEditDVDPane::kFilterText).text(), "");
}

// A damaged history may hold a keyword text longer than anyone can type: going back to it
// brings it cut to the field's length, as typing would, and lists by it without stopping.
TEST_F(ClassifDock, AnOverlongSavedKeywordTextComesBackCutToTheField)
{
    auto* keywords = keywordTab();
    ASSERT_NE(keywords, nullptr);
    ASSERT_NE(keywords->fEditBox, nullptr);
    const int32_t bound = keywords->fEditBox->getMaxLength();
    applyKeyword(keywords, "lit");
    ALeftPaneState* damaged = left();
    applyKeyword(keywords, "rom");
    ASSERT_NE(left(), damaged);
    for (size_t length : {size_t{32000}, size_t{40000}}) {
        SCOPED_TRACE(length);
        damaged->setUserText(LRFilterEditDVDPane::kFilterText,
                             ("lit" + std::string(length - 3, ' ')).c_str());
        const size_t mark = vqtest::shownMessageBoxes().size();
        frame()->goBack(1);
        drain();
        ASSERT_EQ(left(), damaged);
        for (size_t i = mark; i < vqtest::shownMessageBoxes().size(); ++i)
            ADD_FAILURE() << vqtest::shownMessageBoxes()[i].caption << ": "
                          << vqtest::shownMessageBoxes()[i].text;
        EXPECT_EQ(keywords->getFilterText().length(), static_cast<uint32_t>(bound));
        EXPECT_EQ(std::string(keywords->getFilterText().text(), 3), "lit");
        frame()->goForward();
        drain();
    }
}

// A reader types the first letters of a word of a keyword ("roman" of "Romantisme") and
// confirms: the keyword is listed and chosen, and its documents follow it.
TEST_F(ClassifDock, AKeywordsFirstLettersListItAndItsDocuments)
{
    auto* keywords = keywordTab();
    ASSERT_NE(keywords, nullptr);
    ASSERT_NE(keywords->fDock, nullptr);
    const size_t boxes = vqtest::shownMessageBoxes().size();
    applyKeyword(keywords, "roman");
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), boxes) << "a match is no error";
    ASSERT_NE(keywords->fFeeder, nullptr);
    ASSERT_EQ(keywords->fFeeder->count(), 1);
    AString row;
    keywords->fFeeder->getLineText(row, 0, 0);
    EXPECT_NE(std::string(row.text()).find("Romantisme"), std::string::npos) << row.text();

    // The keyword's stored list holds the article on romanticism alone.
    const std::string chosen = keywords->fDock->getStateText().text();
    ASSERT_EQ(chosen.rfind("0:", 0), 0u) << chosen;
    EXPECT_EQ(storedCount(std::atoi(chosen.c_str() + 2)), 1);
    LR_ClassifDVD* list = keywords->fDock->fDocList;
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->fFeeder, nullptr);
    ASSERT_EQ(list->fFeeder->count(), 1);
    AString title;
    list->fFeeder->getLineText(title, 0, 0);
    EXPECT_NE(std::string(title.text()).find("Le romantisme"), std::string::npos) << title.text();
}

// Without the automatic display a keyword filter lists its keywords but chooses none; the
// reader's click chooses one, and a click on the keyword already chosen changes nothing.
TEST_F(ClassifDock, WithoutTheAutomaticDisplayTheReaderChoosesTheKeyword)
{
    frame()->setLeftDockMode(0);
    auto* keywords = keywordTab();
    ASSERT_NE(keywords, nullptr);
    applyKeyword(keywords, "roman");
    ASSERT_NE(keywords->fFeeder, nullptr);
    ASSERT_EQ(keywords->fFeeder->count(), 1);
    EXPECT_EQ(keywords->fDock->getStateText(), AString(""));
    EXPECT_LT(keywords->fSelection, 0);
    LR_ClassifDVD* list = keywords->fDock->fDocList;
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->fFeeder ? list->fFeeder->count() : 0, 0);

    current()->setHisto(1);
    panestest::clickListRow(keywords, 0);
    drain();
    const std::string chosen = keywords->fDock->getStateText().text();
    EXPECT_EQ(chosen.rfind("0:", 0), 0u) << chosen;
    EXPECT_EQ(current()->fHisto, 0) << "a new choice is not the history's";
    ASSERT_NE(list->fFeeder, nullptr);
    EXPECT_EQ(list->fFeeder->count(), 1);

    list->fSelection = 3;
    current()->setHisto(1);
    panestest::clickListRow(keywords, 0);
    drain();
    EXPECT_STREQ(keywords->fDock->getStateText().text(), chosen.c_str());
    EXPECT_EQ(current()->fHisto, 1);
    EXPECT_EQ(list->fSelection, 3);
}

// The keyword field's own command is always there, apply and clear wait for a text; an
// empty text applied, or a text cleared, is a step of its own that holds no text and lists
// no keyword; the field's change 1 selects its whole text.
TEST_F(ClassifDock, KeywordFieldCommandsAndEmptyTexts)
{
    auto* keywords = keywordTab();
    ASSERT_NE(keywords, nullptr);
    ASSERT_NE(keywords->fFilterEdit, nullptr);
    EXPECT_EQ(static_cast<AComponent*>(keywords->fFilterEdit), keywords->getItem(ListEditPane::kEditField));
    auto status = [&](int16_t command) { return keywords->commandStatus(command, nullptr); };
    auto run = [&](int16_t command) {
        AActionEvent event(nullptr, 0, command, 0, 0, 0, 0);
        keywords->doMenuCommand(command, &event);
        drain();
    };
    auto listed = [&] {
        ARenderer* list = keywords->renderer();
        ADocModel* model = list ? list->model() : nullptr;
        return model ? model->modelLength() : 0;
    };
    EXPECT_STREQ(keywords->getFilterText().text(), "");
    EXPECT_EQ(listed(), 0);
    const struct
    {
        const char* text;
        int16_t apply, clear;
    } states[] = {{"", 2, 2}, {"roman", 1, 1}};
    for (const auto& c : states) {
        SCOPED_TRACE(c.text);
        keywords->fFilterEdit->setText(AString(c.text));
        EXPECT_EQ(status(LRFilterEditDVDPane::kApplyButton), c.apply);
        EXPECT_EQ(status(LRFilterEditDVDPane::kClearButton), c.clear);
        EXPECT_EQ(status(ListEditPane::kEditField), 1);
    }

    // The field's own command with nothing typed.
    keywords->fFilterEdit->setText(AString(""));
    int16_t steps = frame()->getHistoryCount();
    run(ListEditPane::kEditField);
    EXPECT_EQ(frame()->getHistoryCount(), steps + 1);
    EXPECT_STREQ(left()->getUserText(LRFilterEditDVDPane::kFilterText).text(), "");
    EXPECT_EQ(listed(), 0);

    // A keyword listed, then the text cleared.
    applyKeyword(keywords, "roman");
    ASSERT_GT(listed(), 0);
    steps = frame()->getHistoryCount();
    run(LRFilterEditDVDPane::kClearButton);
    EXPECT_STREQ(keywords->getFilterText().text(), "");
    EXPECT_EQ(frame()->getHistoryCount(), steps + 1);
    EXPECT_STREQ(left()->getUserText(LRFilterEditDVDPane::kFilterText).text(), "");
    EXPECT_EQ(listed(), 0);

    // With nothing to clear, the clear command applies nothing.
    steps = frame()->getHistoryCount();
    run(LRFilterEditDVDPane::kClearButton);
    EXPECT_EQ(frame()->getHistoryCount(), steps);

    keywords->fFilterEdit->setText(AString("roman"));
    keywords->fFilterEdit->setSelection(5, 5);
    keywords->fFilterEdit->postChange(1);
    drain();
    EXPECT_EQ(keywords->fFilterEdit->getSelection(), std::make_pair(0, 5));
}

} // namespace
