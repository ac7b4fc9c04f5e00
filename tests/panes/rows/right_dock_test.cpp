// The right dock's article pane on the sample: the rows the first article's relations
// allow, fed and stacked in their order, a click on a theme's document opening it while
// the other rows forget their selection, a document without relations leaving the pane
// inactive; the themes' outline and the legend of a picture with the search's words lit;
// the summary row laid out with its own bar, which scrolls a long summary; the summary's
// sections and the strip's places reached below a closed part of the text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/application/shared/app_textobj.h"
#include "app/data/readerfiles/appdataVQ_settings.h"
#include "app/data/records/appclassVQ.h"
#include "app/data/records/appdataVQ.h"
#include "app/lists/sfeeders_concrete.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"
#include "document/hits/ghilite.h"
#include "document/hits/viewhits.h"
#include "document/lines/glines.h"
#include "document/model/gmodel.h"
#include "document/model/goutline.h"
#include "document/model/greader.h"
#include "document/model/greader_include.h"
#include "document/views/glist.h"
#include "document/views/grender.h"
#include "document/views/gviews.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "framework/controls/fscroll.h"
#include "framework/drawing/fbmview.h"
#include "framework/drawing/fdraw_env.h"
#include "framework/drawing/fdraw_picture.h"
#include "framework/drawing/fview.h"
#include "panes/doc/DocJqcfPane.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/docks/DockRightPane.h"
#include "panes/media/MediaPane.h"
#include "panes/media/MediaWin.h"
#include "panes/panes_support.h"
#include "panes/rows/DockRightArtPane.h"
#include "panes/rows/LR_DocLink.h"
#include "panes/rows/LR_Ensemble.h"
#include "panes/rows/LR_Frise.h"
#include "panes/rows/LR_Legende.h"
#include "panes/rows/LR_LinkNet.h"
#include "panes/rows/LR_Salle.h"
#include "panes/rows/LR_Sommaire.h"
#include "panes/rows/LR_Theme.h"
#include "panes/rows/MediaDockRightPane.h"

namespace {

using panestest::findBelow;
using panestest::SampleAppTest;

std::string textOf(ARenderer* renderer)
{
    ADocModel* model = renderer ? renderer->model() : nullptr;
    return model ? model->getText(ARange{0, model->modelLength()}).text() : "";
}

TEST(ThemeOutline, GroupsKeepTheNumbersOfTheirLines)
{
    // References to no stored list (-1) give the groups no documents.
    const struct
    {
        const char* themes;
        const char* outline;
        std::vector<int32_t> groups;
    } cases[] = {
        {"Arts#0:-1", "-1,", {1}},
        {"Arts#0:-1\n\nSciences#0:-1", "-1,,-3,", {1, 3}},
        // Lines ending in CR LF leave an empty line between two themes.
        {"Arts#0:-1\r\nSciences#0:-1\r\nHistoire#0:-1", "-1,,-3,,-5,", {1, 3, 5}},
        {"", "", {}},
        // A first empty line puts a comma before the first group.
        {"\nArts#0:-1", ",-2,", {2}},
    };
    for (const auto& c : cases) {
        ALongMap labels;
        EXPECT_STREQ(LR_Theme::outlineText(c.themes, labels).text(), c.outline) << c.themes;
        std::vector<int32_t> keys;
        for (Pix p = labels.first(); p; labels.next(p)) {
            keys.push_back(labels.key(p));
            auto* label = static_cast<AString*>(labels.contents(p));
            EXPECT_NE(std::string(label->text()).find("#-1"), std::string::npos);
            delete label;
        }
        EXPECT_EQ(keys, c.groups) << c.themes;
    }
    EXPECT_STREQ(LR_Theme::storedListText("4:-1").text(), "");
}

TEST(ThemeOutline, FeederLinesAreGroupsAndDocuments)
{
    auto* labels = new ALongMap;
    (*labels)[1] = new AString("Arts#-1");
    (*labels)[3] = new AString("Sciences & [techniques]#-1");
    auto* feeder = new ALRThemeFeeder("-1,12,13,,-3,7", ",");
    feeder->setGroupLabels(labels);
    ARefCounted::addRef(feeder);
    const char* lines[] = {"Arts#-1", "\t12#12", "\t13#13", "\t#", "Sciences & [techniques]#-1", "\t7#7"};
    ASSERT_EQ(feeder->count(), 6);
    for (int32_t i = 0; i < 6; ++i) {
        AString line;
        EXPECT_STREQ(feeder->rawLine(line, i, i, 0).text(), lines[i]) << i;
    }
    // A group the map lacks shows an empty line rather than another group's label.
    AString line;
    feeder->setText("-2", ",");
    EXPECT_STREQ(feeder->rawLine(line, 0, 0, 0).text(), "");
    ARefCounted::release(feeder);
}

class ArticleDock : public SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        pane = findBelow<DockRightArtPane>(dock());
        right = findBelow<DockRightPane>(dock());
        ASSERT_TRUE(pane && right);
    }
    // The first article: every relation but the legend, and no summary.
    AppState* showFirstArticle() { return show(0); }
    AppState* show(int32_t doc)
    {
        try {
            return push(1, 0, 2, true, doc);
        } catch (const AError& e) {
            ADD_FAILURE() << e.className() << " " << (e.fFile ? e.fFile : "?") << ":" << e.fLine;
        }
        return nullptr;
    }
    // The sample's first article with a summary (the railway article), or -1.
    int32_t firstArticleWithSummary() const
    {
        AVQDataManager* manager = app->getDataManager();
        for (int32_t d = 0; d < 60; ++d)
            if (manager->getDocRecord(d).fKind == 0 && DockRightArtPane::hasSummary(d))
                return d;
        return -1;
    }
    // The railway article opened in the article pane, its text object held: the pane, or
    // null (a failure added).
    DocJqcfPane* openArticleWithSummary()
    {
        const int32_t doc = firstArticleWithSummary();
        if (doc < 0) {
            ADD_FAILURE() << "no sample article has sections";
            return nullptr;
        }
        dock()->openTextDocument(doc);
        drain();
        auto* articlePane = objectCast<DocJqcfPane>(dock()->fDocJqcfPane);
        if (!articlePane || !articlePane->textObject() || !frame()->getAppState())
            ADD_FAILURE() << "the article pane shows no text";
        return articlePane && articlePane->textObject() && frame()->getAppState() ? articlePane : nullptr;
    }
    // The media viewer of a new media window showing the document, or null.
    MediaPane* openViewer(int32_t doc)
    {
        app->openMediaDoc(doc, 0, 1);
        drain();
        auto* window = dynamic_cast<MediaWin*>(app->fCurrentMediaWindow);
        return window ? window->fMediaPane : nullptr;
    }
    // The sample's first and last pictures, or -1.
    void pictures(int32_t& first, int32_t& last) const
    {
        AVQDataManager* manager = app->getDataManager();
        first = last = -1;
        // Within the sample's document table: a number past it is an error of the base.
        for (int32_t doc = 0; doc < 60; ++doc)
            if (manager->getDocRecord(doc).fKind == 1) {
                last = doc;
                if (first < 0)
                    first = doc;
            }
    }
    static int32_t top(ADisplayComponent* c) { return c->getFrame().top; }
    static int32_t height(ADisplayComponent* c) { return c->getFrame().bottom - c->getFrame().top; }

    DockRightPane* right = nullptr;
    DockRightArtPane* pane = nullptr;
};

TEST_F(ArticleDock, TheArticlesRowsAreFedAndStackedInTheirOrder)
{
    showFirstArticle();
    ASSERT_TRUE(pane->isActive());
    EXPECT_EQ(right->fPage, 2);
    EXPECT_TRUE(pane->isShown());
    // Summary, frieze, ensemble, legend, links, themes, online links, room.
    LRExtPane* rows[8];
    pane->stackedRows(rows);
    const bool shown[8] = {false, true, true, false, true, true, true, true};
    std::vector<LRExtPane*> stack;
    for (int i = 0; i < 8; ++i) {
        ASSERT_NE(rows[i], nullptr) << i;
        EXPECT_EQ(rows[i]->isShown(), shown[i]) << rows[i]->classInfo()->fName;
        if (shown[i])
            stack.push_back(rows[i]);
    }
    ASSERT_EQ(pane->fBox->itemCount(), 6);
    EXPECT_EQ(top(stack.front()), 0);
    for (size_t i = 1; i < stack.size(); ++i)
        EXPECT_EQ(top(stack[i]), top(stack[i - 1]) + height(stack[i - 1]) + DockRightArtPane::kGap) << i;
    EXPECT_EQ(height(pane->fFriezeRow), DockRightArtPane::kFriezeLength);
    // The open rows share what is left.
    for (size_t i = 2; i < stack.size(); ++i)
        EXPECT_NEAR(height(stack[i]), height(stack[1]), 1) << i;
    const int32_t bottom = top(stack.back()) + height(stack.back());
    EXPECT_LE(bottom, height(pane));
    EXPECT_GE(bottom, height(pane) - 5);

    // Each row got its part: the dossier, the linked documents, the online line and the
    // room's three documents.
    EXPECT_NE(textOf(pane->fEnsembleRow->renderer()).find("Le littoral"), std::string::npos);
    EXPECT_GT(pane->fDocLinkRow->fFeeder ? pane->fDocLinkRow->fFeeder->count() : 0, 0);
    ASSERT_NE(pane->fRoomRow->fFeeder, nullptr);
    std::vector<std::string> room;
    for (int32_t i = 0; i < pane->fRoomRow->fFeeder->count(); ++i)
        room.push_back(pane->fRoomRow->rowLink(i).text());
    std::sort(room.begin(), room.end());
    EXPECT_EQ(room, (std::vector<std::string>{"1", "2", "3"}));
    ASSERT_NE(pane->fLinkNetRow->fFeeder, nullptr);
    EXPECT_STREQ(pane->fLinkNetRow->rowLink(0).text(), "@R00003");
    const std::string themes = textOf(pane->fThemeRow->renderer());
    EXPECT_NE(themes.find("histoire"), std::string::npos) << themes;
    EXPECT_NE(themes.find("Le littoral"), std::string::npos) << themes;
    snapshot("right_dock_first_article");
}

// Each theme line's group number is followed by the documents of its stored list, the
// numbers after the list line's count and maximum.
TEST_F(ArticleDock, TheOutlineListsEachThemesStoredDocuments)
{
    AVQDataManager* manager = app->getDataManager();
    std::vector<int32_t> entries;
    std::vector<std::string> documents;
    for (int32_t entry = 0; entry < 400 && entries.size() < 3; ++entry) {
        const std::string line = manager->getListLine(LRPane::kStoredLists, entry).text();
        const size_t second = line.find(':', line.find(':') + 1);
        if (second != std::string::npos && second + 1 < line.size()) {
            entries.push_back(entry);
            documents.push_back(line.substr(second + 1));
        }
    }
    ASSERT_EQ(entries.size(), 3u);
    const std::string themes = "Arts#5:" + std::to_string(entries[0]) +
                               "\nSciences#0:" + std::to_string(entries[1]) +
                               "\nHistoire#2:" + std::to_string(entries[2]);
    ALongMap labels;
    EXPECT_EQ(std::string(LR_Theme::outlineText(themes.c_str(), labels).text()),
              "-1," + documents[0] + ",-2," + documents[1] + ",-3," + documents[2]);
    const char* expected[] = {"Arts#-1", "Sciences#-1", "Histoire#-1"};
    for (int32_t k = 1; k <= 3; ++k) {
        auto* label = static_cast<AString*>(labels[k]);
        ASSERT_NE(label, nullptr) << k;
        EXPECT_STREQ(label->text(), expected[k - 1]);
        delete label;
    }
}

TEST_F(ArticleDock, AThemesDocumentOpensAndTheOtherRowsForgetTheirSelection)
{
    showFirstArticle();
    LRExtPane* rows[8];
    pane->stackedRows(rows);
    for (LRExtPane* row : rows)
        row->fSelection = 4;
    pane->resetOtherRows(pane->fThemeRow);
    EXPECT_EQ(pane->fThemeRow->fSelection, 4) << "the clicked row keeps its own";
    EXPECT_EQ(pane->fLegendRow->fSelection, 4) << "a hidden row is left alone";
    EXPECT_EQ(pane->fSummaryRow->fSelection, 4) << "a hidden row is left alone";
    for (LRExtPane* row :
         {static_cast<LRExtPane*>(pane->fDocLinkRow), static_cast<LRExtPane*>(pane->fRoomRow),
          static_cast<LRExtPane*>(pane->fEnsembleRow)})
        EXPECT_EQ(row->fSelection, -2) << row->classInfo()->fName;

    // The first line under the first theme is a linked document of the article.
    const int32_t first = pane->fDocLinkRow->fFeeder ? atol32(pane->fDocLinkRow->rowLink(0).text()) : -1;
    ASSERT_GT(first, 0);
    auto* lines = dynamic_cast<ALineList*>(pane->fThemeRow->renderer());
    ASSERT_NE(lines, nullptr);
    EXPECT_NE(panestest::clickListRow(lines, 0), 3) << "a theme is no document";
    drain();
    EXPECT_EQ(frame()->getAppState()->getDocNo(), 0);
    EXPECT_EQ(panestest::clickListRow(lines, 1), 3);
    drain();
    EXPECT_EQ(frame()->getAppState()->getDocNo(), first);
}

TEST_F(ArticleDock, ADocumentWithoutRelationsLeavesThePaneInactive)
{
    const int32_t plain = sampleDocument(false);
    ASSERT_GT(plain, 0);
    show(plain);
    EXPECT_FALSE(pane->isActive());
    EXPECT_EQ(right->fPage, 1);
    // Back on a document with relations, every row it allows comes back.
    showFirstArticle();
    EXPECT_TRUE(pane->isActive());
    EXPECT_TRUE(pane->fThemeRow->isShown());
    EXPECT_FALSE(pane->fLegendRow->isShown());
}

// A state without a document: only the strip is told (of none), so the other rows keep
// what they showed, and every row is hidden.
TEST_F(ArticleDock, AStateWithoutADocumentHidesEveryRow)
{
    showFirstArticle();
    ASSERT_NE(show(-1), nullptr);
    pane->refresh();
    LRExtPane* rows[8];
    pane->stackedRows(rows);
    for (LRExtPane* row : rows)
        EXPECT_FALSE(row->isShown()) << row->classInfo()->fName;
    EXPECT_EQ(pane->fBox->itemCount(), 0);
    EXPECT_NE(textOf(pane->fEnsembleRow->renderer()).find("Le littoral"), std::string::npos);
}

// With a document of its own on the right pane, the summary still belongs to the state's
// document while the other rows follow the right pane's.
TEST_F(ArticleDock, TheSummaryKeepsTheStatesDocumentTheOtherRowsTheRightPanes)
{
    const int32_t railway = firstArticleWithSummary();
    ASSERT_GT(railway, 0);
    AppState* state = show(railway);
    ASSERT_NE(state, nullptr);
    ASSERT_EQ(frame()->getAppState(), state);
    EXPECT_EQ(textOf(pane->fEnsembleRow->renderer()).find("Le littoral"), std::string::npos);
    state->fRightState->fExtDocNo = 0;
    pane->refresh();
    // The right pane's document has no summary: the row is the state's document's.
    EXPECT_FALSE(DockRightArtPane::hasSummary(0));
    EXPECT_TRUE(pane->fSummaryRow->isShown());
    EXPECT_TRUE(pane->fRoomRow->isShown());
    EXPECT_NE(textOf(pane->fEnsembleRow->renderer()).find("Le littoral"), std::string::npos);
    ASSERT_NE(pane->fLinkNetRow->fFeeder, nullptr);
    EXPECT_STREQ(pane->fLinkNetRow->rowLink(0).text(), "@R00003");
}

// The themes row told of no article empties its list and keeps its place; in a new state
// it writes no place under its own keys, and a state from the history gives its place back.
TEST_F(ArticleDock, TheThemesRowKeepsItsPlaceUnderItsOwnKeys)
{
    AppState* state = showFirstArticle();
    ASSERT_NE(state, nullptr);
    LR_Theme* themes = pane->fThemeRow;
    EXPECT_EQ(themes->fTopPositionKey, 2040);
    EXPECT_EQ(themes->fSelectionKey, 2041);
    const int32_t entry = app->getDataManager()->getDocRecord(0).fTheme;
    ASSERT_GE(entry, 0);
    themes->fTopPosition = 2;
    themes->fSelection = 3;
    themes->setDocument(-1);
    EXPECT_EQ(textOf(themes->renderer()), "");
    EXPECT_EQ(themes->fTopPosition, 2);
    EXPECT_EQ(themes->fSelection, 3);

    ARightPaneState* right = state->fRightState;
    right->fNew = 1;
    themes->setDocument(entry);
    EXPECT_NE(textOf(themes->renderer()).find("histoire"), std::string::npos);
    EXPECT_EQ(right->getUserInfo(2040, 0), -1);
    EXPECT_EQ(right->getUserInfo(2041, 0), -2);
    right->fNew = 0;
    right->fHisto = 1;
    right->setUserInfo(2040, 0);
    right->setUserInfo(2041, 1);
    themes->setDocument(entry);
    EXPECT_EQ(themes->fTopPosition, 0);
    EXPECT_EQ(themes->fSelection, 1);
    right->fHisto = 0;
}

// The room row's title is the picture of its room, chosen by the state's own document; a
// document in no room leaves the title as it was.
TEST_F(ArticleDock, TheRoomRowsTitleFollowsTheRoomOrStays)
{
    const int32_t plain = sampleDocument(false);
    ASSERT_GT(plain, 0);
    showFirstArticle();
    const int32_t picture = app->getDataManager()->getDocRecord(0).fRoomFlags.firstRoomPaneId();
    ASSERT_GT(picture, 0);
    ASSERT_NE(picture, 1501);
    LR_Salle* room = pane->fRoomRow;
    AIconButton* header = room->fToggleButton;
    ASSERT_NE(header, nullptr);
    auto shows = [header](int32_t number) {
        return header->getPicture() && header->getPicture()->getSpec() ==
                                           APictureSpec(static_cast<int16_t>(number),
                                                        header->cellLayout(header->getStyle()), false, 0);
    };
    room->refresh();
    EXPECT_TRUE(shows(picture));
    room->setTogglePicture(1501);
    show(plain);
    room->refresh();
    EXPECT_TRUE(shows(1501));
    showFirstArticle();
    room->refresh();
    EXPECT_TRUE(shows(picture));
}

TEST_F(ArticleDock, TheLegendShowsTheCaptionWithTheSearchWordsLit)
{
    // The first picture: its legend is its title.
    AVQDataManager* manager = app->getDataManager();
    const int32_t picture = firstPicture();
    ASSERT_GE(picture, 0);
    const std::string legend = manager->getDocLegend(picture).text();
    ASSERT_FALSE(legend.empty());
    const std::string word = legend.substr(legend.rfind(' ') + 1);

    AppState* state = showFirstArticle();
    pane->fLegendRow->setDocument(picture);
    EXPECT_NE(textOf(pane->fLegendRow->renderer()).find(legend), std::string::npos);
    auto* text = dynamic_cast<AAppTextObject*>(pane->fLegendRow->renderer());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->model()->hiliteSet(), nullptr) << "no search, no highlight";

    state->setSearchState(savedSearch({word.c_str()}));
    pane->fLegendRow->setDocument(picture);
    text = dynamic_cast<AAppTextObject*>(pane->fLegendRow->renderer());
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->model()->hiliteSet(), nullptr);
    EXPECT_GT(text->model()->hiliteSet()->hitCount(), 0) << word;

    pane->fLegendRow->setDocument(-1);
    EXPECT_EQ(textOf(pane->fLegendRow->renderer()), "");
}

// A line of the media viewer's dock opens a media document in the media window and any
// other document in the main window, leaving the other rows' selections alone.
TEST_F(ArticleDock, TheMediaViewersLinesOpenMediaThereAndArticlesInTheMainWindow)
{
    AVQDataManager* manager = app->getDataManager();
    int32_t first = -1, last = -1;
    pictures(first, last);
    ASSERT_LT(first, last);
    const int32_t article = 3;
    ASSERT_EQ(manager->getDocRecord(article).fKind, 0);
    ASSERT_FALSE(app->isMediaDoc(article));
    showFirstArticle();
    MediaPane* viewer = openViewer(last);
    ASSERT_NE(viewer, nullptr);
    auto* media = findBelow<MediaDockRightArtPane>(viewer);
    ASSERT_NE(media, nullptr);
    // The row as the stack shows it for a document with linked documents.
    LRExtPane* row = media->fDocLinkRow;
    row->setVisible(1);
    const std::string lines =
        "/!23!/Image#" + std::to_string(first) + "\n/!23!/Article#" + std::to_string(article);
    row->showRows(new ATextFeeder(lines.c_str(), "\n"), true);
    drain();
    auto* list = dynamic_cast<ALineList*>(row->renderer());
    ASSERT_NE(list, nullptr);
    media->fThemeRow->fSelection = 4;
    pane->fThemeRow->fSelection = 4;

    EXPECT_EQ(panestest::clickListRow(list, 0), 3);
    drain();
    auto* shown = dynamic_cast<MediaWin*>(app->fCurrentMediaWindow);
    ASSERT_TRUE(shown && shown->fMediaPane && shown->fMediaPane->getAppState());
    EXPECT_EQ(shown->fMediaPane->getAppState()->getDocNo(), first);
    EXPECT_EQ(frame()->getAppState()->getDocNo(), 0);

    EXPECT_EQ(panestest::clickListRow(list, 1), 3);
    drain();
    EXPECT_EQ(frame()->getAppState()->getDocNo(), article);
    EXPECT_EQ(media->fThemeRow->fSelection, 4);
}

// The media viewer's room row takes its title from the viewer's document: a picture in no
// room keeps the title, though the main window's article is in a room.
TEST_F(ArticleDock, TheMediaViewersRoomTitleFollowsTheViewersDocument)
{
    AVQDataManager* manager = app->getDataManager();
    int32_t first = -1, last = -1;
    pictures(first, last);
    ASSERT_LT(first, last);
    ASSERT_LT(manager->getDocRecord(last).fRoomFlags.firstRoomPaneId(), 0);
    const int32_t picture = manager->getDocRecord(0).fRoomFlags.firstRoomPaneId();
    ASSERT_GT(picture, 0);
    ASSERT_NE(picture, 1501);
    showFirstArticle();
    MediaPane* viewer = openViewer(last);
    ASSERT_NE(viewer, nullptr);
    auto* media = findBelow<MediaDockRightArtPane>(viewer);
    ASSERT_NE(media, nullptr);
    ASSERT_NE(objectCast<LR_SalleMedia>(media->fRoomRow), nullptr);
    AIconButton* header = media->fRoomRow->fToggleButton;
    ASSERT_NE(header, nullptr);
    media->fRoomRow->setTogglePicture(1501);
    media->fRoomRow->refresh();
    ASSERT_NE(header->getPicture(), nullptr);
    EXPECT_TRUE(header->getPicture()->getSpec() ==
                APictureSpec(1501, header->cellLayout(header->getStyle()), false, 0));
}

// The media viewer's legend lights the words of the main window's search, not of the
// viewer's own state.
TEST_F(ArticleDock, TheMediaViewersLegendLightsTheMainWindowsSearch)
{
    AVQDataManager* manager = app->getDataManager();
    int32_t first = -1, last = -1;
    pictures(first, last);
    ASSERT_LT(first, last);
    const std::string legend = manager->getDocLegend(last).text();
    ASSERT_FALSE(legend.empty());
    const std::string word = legend.substr(legend.rfind(' ') + 1);
    AppState* state = showFirstArticle();
    ASSERT_NE(state, nullptr);
    MediaPane* viewer = openViewer(last);
    ASSERT_NE(viewer, nullptr);
    auto* media = findBelow<MediaDockRightArtPane>(viewer);
    ASSERT_NE(media, nullptr);
    ASSERT_NE(viewer->getAppState(), state);
    EXPECT_EQ(viewer->getAppState()->getSearchState(), nullptr);
    state->setSearchState(savedSearch({word.c_str()}));
    media->fLegendRow->setDocument(last);
    auto* text = dynamic_cast<AAppTextObject*>(media->fLegendRow->renderer());
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->model()->hiliteSet(), nullptr) << word;
    EXPECT_GT(text->model()->hiliteSet()->hitCount(), 0) << word;
}

// The media viewer's right dock: the viewer's own state, its legend row for the last
// picture, the narrow page for a picture without relations or when the reader asks for it.
TEST_F(ArticleDock, TheMediaViewersDockFollowsItsOwnDocument)
{
    AVQDataManager* manager = app->getDataManager();
    int32_t first = -1, last = -1;
    pictures(first, last);
    ASSERT_LT(first, last);
    showFirstArticle();
    auto guarded = [this](const std::function<void()>& f) {
        try {
            f();
            drain();
        } catch (const AError& e) {
            ADD_FAILURE() << e.className() << " " << (e.fFile ? e.fFile : "?") << ":" << e.fLine;
        }
    };
    guarded([&] { app->openMediaDoc(last, 0, 1); });
    auto* window = dynamic_cast<MediaWin*>(app->fCurrentMediaWindow);
    MediaPane* viewer = window ? window->fMediaPane : nullptr;
    ASSERT_NE(viewer, nullptr);
    auto* dockPane = findBelow<MediaDockRightPane>(viewer);
    auto* media = findBelow<MediaDockRightArtPane>(viewer);
    ASSERT_TRUE(dockPane && media);
    EXPECT_EQ(media->getAppState(), viewer->getAppState());
    EXPECT_NE(media->getAppState(), frame()->getAppState());
    EXPECT_EQ(media->fSummaryRow, nullptr);
    EXPECT_EQ(media->fFriezeRow, nullptr);
    ASSERT_NE(objectCast<LR_LegendeMedia>(media->fLegendRow), nullptr);
    EXPECT_EQ(dockPane->fPage, 2);
    EXPECT_TRUE(media->fLegendRow->isShown());
    EXPECT_FALSE(media->fThemeRow->isShown());
    EXPECT_NE(textOf(media->fLegendRow->renderer()).find(manager->getDocLegend(last).text()),
              std::string::npos);
    // The row keeps its selection in the viewer's state.
    EXPECT_EQ(media->fLegendRow->getRightState(), viewer->getAppState()->getRightState());

    // The reader's preference keeps the page narrow for every media.
    app->fSettings->set(MediaDockRightPane::kHideExtensionsSetting, 1);
    guarded([&] { viewer->showMedia(last, 0, 0, 0); });
    EXPECT_EQ(dockPane->fPage, 1);
    app->fSettings->set(MediaDockRightPane::kHideExtensionsSetting, 0);
    guarded([&] { viewer->showMedia(first, 0, 0, 0); });
    EXPECT_FALSE(media->isActive()) << "a picture without relations";
    EXPECT_EQ(dockPane->fCanShow, 0);
}

// The sample's article with sections: the summary shows for it and for no other article,
// and a click on each of its rows brings that section's heading to the article's top
// line, the summary marking the row.
TEST_F(ArticleDock, ASummaryRowScrollsTheArticleToItsSection)
{
    AVQDataManager* manager = app->getDataManager();
    std::vector<int32_t> withSummary;
    for (int32_t doc = 0; doc < 60; ++doc)
        if (manager->getDocRecord(doc).fKind == 0 && DockRightArtPane::hasSummary(doc))
            withSummary.push_back(doc);
    ASSERT_EQ(withSummary.size(), 1u) << "one sample article has sections";
    const int32_t doc = withSummary[0];
    const ADocRecord record = manager->getDocRecord(doc);
    JQAccessor* texts = manager->getDataSet(record.fLetterBase);
    ASSERT_NE(texts, nullptr);
    AString raw, outline;
    texts->getDocField(raw, record.fLetterDoc, record.fNumber, 0);
    texts->getDocField(outline, 3, record.fNumber, 0);
    const std::string article = raw.text();
    // Each row of the outline: "{r" label "#" place "}".
    std::vector<std::string> labels, targets;
    const std::string rowsText = outline.text();
    for (size_t at = 0; (at = rowsText.find("{r", at)) != std::string::npos; ++at) {
        const size_t hash = rowsText.find('#', at), close = rowsText.find('}', at);
        ASSERT_TRUE(hash != std::string::npos && close != std::string::npos);
        labels.push_back(rowsText.substr(at + 2, hash - at - 2));
        targets.push_back(rowsText.substr(hash + 1, close - hash - 1));
    }
    ASSERT_GE(labels.size(), 3u);

    ASSERT_NE(show(doc), nullptr);
    drain();
    auto* articlePane = objectCast<DocJqcfPane>(dock()->fDocJqcfPane);
    ASSERT_NE(articlePane, nullptr);
    ASSERT_TRUE(pane->showsRow(DockRightArtPane::kSummaryRow));
    LR_Sommaire* summary = pane->fSummaryRow;
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(summary->isShown());
    EXPECT_EQ(articlePane->fSummaryView, summary->fListView);
    auto* rows = dynamic_cast<ALineList*>(summary->renderer());
    AAppTextObject* text = articlePane->textObject();
    ASSERT_TRUE(rows && text);
    EXPECT_EQ(textOf(rows).find("{r"), std::string::npos) << "the rows show their labels only";

    // Clicks down the list, a line at a time (a long label takes two): each new row's link
    // is the next section's, and the text then shows that section's heading on its top line.
    const int32_t lineHeight = rows->itemRect(0).bottom - rows->itemRect(0).top;
    ASSERT_GT(lineHeight, 0);
    const int32_t height = summary->fListView->getFrame().bottom - summary->fListView->getFrame().top;
    size_t row = 0;
    int32_t previousTop = -1;
    for (int32_t y = lineHeight / 2; y < height && row < labels.size(); y += lineHeight) {
        rows->mouseClicked(APoint(12, static_cast<int16_t>(y)), 1);
        // The pane takes the hit when it acts on it: read it first.
        const bool nextRow = rows->hitKind() == 3 && targets[row] == rows->hitLink().text();
        drain();
        if (!nextRow)
            continue;
        const int32_t top = text->getTopOffset();
        ASSERT_GE(top, 0) << row;
        ASSERT_LT(top, static_cast<int32_t>(article.size())) << row;
        EXPECT_GT(top, previousTop) << row;
        previousTop = top;
        const std::string topLine =
            article.substr(size_t(top), article.find('\n', size_t(top)) - size_t(top));
        const std::string code = row == 0 ? "/C" : "/D";
        const size_t heading = article.find(code + labels[row] + "/A");
        ASSERT_NE(heading, std::string::npos) << row;
        if (topLine.find(code + labels[row] + "/A") == std::string::npos) {
            // A last section whose heading cannot come to the top: the text went as far
            // down as it goes, the heading below its top line.
            EXPECT_GT(heading, size_t(top)) << row;
            articlePane->scrollToPosition(static_cast<int32_t>(article.size()));
            drain();
            EXPECT_EQ(text->getTopOffset(), top) << "row " << row << " left the text short of its end";
            articlePane->scrollToPosition(static_cast<int32_t>(heading));
            drain();
            ++row;
            continue;
        }
        EXPECT_EQ(articlePane->sectionOf(text->getTopOffset() + 2), static_cast<int32_t>(row));
        EXPECT_LE(articlePane->fSectionStart, top + 2) << row;
        EXPECT_GT(articlePane->fSectionEnd, top) << row;
        ++row;
    }
    EXPECT_EQ(row, labels.size()) << "every row was clicked in its order";

    // Another article has no summary: the row is hidden and the article keeps none.
    ASSERT_NE(showFirstArticle(), nullptr);
    drain();
    EXPECT_FALSE(pane->showsRow(DockRightArtPane::kSummaryRow));
    EXPECT_EQ(articlePane->fSummaryView, nullptr);
}

// The sections of the summary and the strip's places are kept places of the text, as the
// base stores them: a long closed part above shows them earlier. The summary's jump and the
// strip's link bring the place itself into view, and the summary follows the section of
// the text's top line; with the part open every place shows where it is kept.
TEST_F(ArticleDock, SectionsAndStripPlacesShowBelowAClosedPart)
{
    DocJqcfPane* articlePane = openArticleWithSummary();
    ASSERT_NE(articlePane, nullptr);
    AAppTextObject* text = articlePane->textObject();
    LR_Frise* strip = pane->fFriezeRow;
    AppState* state = frame()->getAppState();
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(articlePane->fSummaryView, nullptr);
    ASSERT_GE(articlePane->fSummaryPositions.fCount, 4);
    // The strip's link opens the media parts when they are hidden: with them shown, the part
    // stays as the reader closed it.
    if (!articlePane->isMediaShown())
        articlePane->toggleMedia();

    std::string source = "Intro\n{XMedias#";
    for (int i = 0; i < 150; ++i)
        source += "ligne cachee " + std::to_string(i) + "\n";
    source += "}\n";
    for (const char* heading : {"Deuxieme partie\n", "Troisieme partie\n"}) {
        for (int i = 0; i < 60; ++i)
            source += "ligne " + std::to_string(i) + "\n";
        source += heading;
    }
    for (int i = 0; i < 80; ++i)
        source += "suite " + std::to_string(i) + "\n";
    const auto second = static_cast<int32_t>(source.find("Deuxieme"));
    const auto third = static_cast<int32_t>(source.find("Troisieme"));
    // The base's section table over this text, the summary's own rows kept.
    const ALongArray& rows = articlePane->fSummaryPositions;
    const std::string table = "3,0:" + std::to_string(rows.at(0)) + "," + std::to_string(second) + ":" +
                              std::to_string(rows.at(1)) + "," + std::to_string(third) + ":" +
                              std::to_string(rows.at(2));
    const int32_t summaryEnd = rows.at(3);

    for (const bool closed : {true, false}) {
        SCOPED_TRACE(closed ? "a closed part above" : "the part open");
        // Read as the pane reads an article, with its own includes.
        auto* includes = new AIncludeReader();
        auto* model = new AOutlineModel(
            new AOutlineParser(new ATextInclusionReader(
                new AStringReader(source.c_str(), static_cast<int32_t>(source.size())), includes)),
            new AFragParser('/'), nullptr);
        text->setModel(model);
        delete articlePane->fIncludeReader;
        articlePane->fIncludeReader = includes;
        ASSERT_EQ(articlePane->mapPosition(third), third) << "no include moves the places";
        if (closed)
            model->collapseAll(0);
        else
            model->expandAll(0);
        articlePane->setSectionPositions(table.c_str(), summaryEnd, static_cast<int32_t>(source.size()));
        ASSERT_EQ(articlePane->fSectionPositions.fCount, 4);
        articlePane->scrollToPosition(0);
        drain();
        const ARange first = text->visibleRange();
        if (closed)
            ASSERT_LT(model->keyToPosition(third) + first.end, second) << "the places show far above";
        else
            ASSERT_EQ(model->keyToPosition(third), third);
        auto inView = [&](int32_t key) {
            const int32_t place = model->keyToPosition(key);
            const ARange seen = text->visibleRange();
            return seen.start <= place && place < seen.end;
        };

        articlePane->jumpToSection(second);
        drain();
        EXPECT_TRUE(inView(second)) << "the summary's jump";
        EXPECT_EQ(state->getUserInfo(4), 1);

        // The text scrolled by the reader to the third section's heading: its row is marked.
        articlePane->scrollToPosition(model->keyToPosition(third));
        drain();
        ASSERT_TRUE(inView(third));
        EXPECT_EQ(state->getUserInfo(4), 2) << "the summary follows the text";

        articlePane->scrollToPosition(0);
        drain();
        ASSERT_FALSE(inView(third));
        strip->followLink((">" + std::to_string(third) + ":G:0:0").c_str());
        drain();
        EXPECT_TRUE(articlePane->isMediaShown());
        EXPECT_TRUE(inView(third)) << "the strip's link";
    }
}

// A summary with a part of rows under a closed entry: as the text scrolls, the row of the
// section reached is the one marked, not one read as if the rows hidden above showed.
TEST_F(ArticleDock, TheSummaryMarksTheSectionsRowBelowAClosedEntry)
{
    DocJqcfPane* articlePane = openArticleWithSummary();
    ASSERT_NE(articlePane, nullptr);
    AAppTextObject* text = articlePane->textObject();
    AppState* state = frame()->getAppState();
    ARenderer* summary = viewRenderer(articlePane->fSummaryView);
    ASSERT_NE(summary, nullptr);
    const ALongArray& sections = articlePane->fSectionPositions;
    const int32_t rowCount = sections.fCount - 1;
    ASSERT_GE(rowCount, 3);

    // The first entry opens on sub-rows; the sections' rows follow it.
    std::string source = "{XPartie 0#\n";
    for (int i = 0; i < 40; ++i)
        source += "{rSous-partie " + std::to_string(i) + "#0}\n";
    source += "}\n";
    std::vector<int32_t> rowKeys = {0};
    for (int32_t k = 1; k < rowCount; ++k) {
        rowKeys.push_back(static_cast<int32_t>(source.size()));
        source += "{rPartie " + std::to_string(k) + "#" + std::to_string(sections.at(k)) + "}\n";
    }
    auto* model = new AOutlineModel(
        new AOutlineParser(new AStringReader(source.c_str(), static_cast<int32_t>(source.size()))),
        new AFragParser('/'), nullptr);
    summary->setModel(model);
    ALongArray& rows = articlePane->fSummaryPositions;
    rows.clear();
    for (int32_t key : rowKeys)
        rows.append(key);
    rows.append(static_cast<int32_t>(source.size()));

    articlePane->scrollToPosition(0);
    drain();
    ASSERT_EQ(state->getUserInfo(4), 0);
    for (int32_t k = 2; k >= 1; --k) {
        SCOPED_TRACE(k);
        articlePane->scrollToPosition(text->model()->keyToPosition(sections.at(k)));
        drain();
        ASSERT_EQ(state->getUserInfo(4), k) << "the summary follows the text";
        ASSERT_LT(model->keyToPosition(rowKeys[static_cast<size_t>(k)]), rowKeys[static_cast<size_t>(k)])
            << "the first entry's rows are closed above the row";
        EXPECT_EQ(summary->firstSelectedItem(), rowKeys[static_cast<size_t>(k)]);
    }
}

} // namespace

namespace {

// A row's document opens once: the focus leaving and entering the list afterwards repeats
// no click, though the list still shows the row's hit until the next click.
TEST_F(ArticleDock, ARowClickedOpensItsDocumentOnceWhateverTheFocusDoes)
{
    showFirstArticle();
    LRExtPane* rows = pane->fThemeRow;
    auto* lines = dynamic_cast<ALineList*>(rows->renderer());
    ASSERT_NE(lines, nullptr);
    // The first line under the first theme is a linked document of the article.
    const int32_t first = atol32(pane->fDocLinkRow->rowLink(0).text());
    ASSERT_GT(first, 0);
    ASSERT_EQ(panestest::clickListRow(lines, 1), 3);
    drain();
    ASSERT_EQ(frame()->getAppState()->getDocNo(), first) << "the click opens the row's document";
    // Back to the article: the row's document must not open again.
    AppState* article = showFirstArticle();
    ASSERT_NE(article, nullptr);
    focusAwayAndBack(rows->fListView, pane->fDocLinkRow->fListView);
    focusAwayAndBack(pane->fDocLinkRow->fListView, rows->fListView);
    EXPECT_EQ(frame()->getAppState(), article);
    EXPECT_EQ(frame()->getAppState()->getDocNo(), 0);
}

} // namespace

namespace {

// The railway article as the reader opens it: the right dock opens wide on its summary and
// its linked documents, each summary row shows its heading on the screen (dark text on the
// row's ground), and a real click on the second row, the list untouched before, brings
// that section's heading to the article's top line (snapshot "right_dock_summary").
TEST_F(ArticleDock, TheSummaryShowsItsHeadingsAndARowClickedScrollsTheArticle)
{
    AVQDataManager* manager = app->getDataManager();
    const int32_t doc = firstArticleWithSummary();
    ASSERT_GE(doc, 0);
    const ADocRecord record = manager->getDocRecord(doc);
    JQAccessor* texts = manager->getDataSet(record.fLetterBase);
    ASSERT_NE(texts, nullptr);
    AString raw;
    texts->getDocField(raw, record.fLetterDoc, record.fNumber, 0);
    const std::string article = raw.text();
    // The rows' keys are where their lines start in the outline.
    AString outline;
    texts->getDocField(outline, 3, record.fNumber, 0);
    std::vector<int32_t> rowKeys = {0};
    for (const char* at = outline.text(); (at = std::strchr(at, '\n')) != nullptr && at[1]; ++at)
        rowKeys.push_back(static_cast<int32_t>(at + 1 - outline.text()));
    ASSERT_GE(rowKeys.size(), 3u);
    // The second section starts at the article's first heading.
    const size_t heading = article.find("/D");
    ASSERT_NE(heading, std::string::npos);
    const std::string second = article.substr(heading, article.find("/A", heading) + 2 - heading);

    dock()->openTextDocument(doc);
    drain();
    ASSERT_EQ(frame()->getAppState()->getDocNo(), doc);
    EXPECT_EQ(right->fPage, 2) << "the dock opens on the article's relations";
    EXPECT_TRUE(right->fWidePage->isShown());
    ASSERT_TRUE(pane->isShown());
    LR_Sommaire* summary = pane->fSummaryRow;
    ASSERT_TRUE(summary->isShown());
    EXPECT_TRUE(pane->fDocLinkRow->isShown());
    auto* rows = dynamic_cast<ALineList*>(summary->renderer());
    ASSERT_NE(rows, nullptr);
    ASSERT_NE(rows->model(), nullptr);
    snapshot("right_dock_summary");

    // Each row the list shows holds its heading's text, the first one, in view, on its band.
    const panestest::Screen screen(home.home() + "/summary.png");
    const ARect view = summary->fListView->getLocalBounds();
    ASSERT_GT(view.bottom - view.top, 40) << "the list has room for its rows";
    ASSERT_GT(view.right - view.left, 100);
    for (size_t row = 0; row < rowKeys.size(); ++row) {
        SCOPED_TRACE(row);
        const ARect r = rows->itemRect(rowKeys[row]);
        ASSERT_GT(r.bottom, r.top);
        ASSERT_LE(r.bottom, view.bottom) << "the row is in sight";
        const POINT from = panestest::onScreen(summary->fListView, APoint(r.left, r.top)),
                    to = panestest::onScreen(summary->fListView,
                                             APoint(std::min(r.right, view.right), r.bottom));
        EXPECT_GE(screen.bestContrast(from, to, screen.ground(from, to)), 4.5) << "the row shows its heading";
    }

    // The second row, clicked as the reader clicks it.
    auto* articlePane = objectCast<DocJqcfPane>(dock()->fDocJqcfPane);
    ASSERT_NE(articlePane, nullptr);
    AAppTextObject* text = articlePane->textObject();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getTopOffset(), 0);
    ASSERT_GE(articlePane->fSectionPositions.fCount, 3);
    const ARect secondRow = rows->itemRect(rowKeys[1]);
    clickAt(summary->fListView, secondRow.left + 12, (secondRow.top + secondRow.bottom) / 2);
    EXPECT_EQ(frame()->getAppState()->getUserInfo(4), 1) << "the second section";
    const int32_t top = text->getTopOffset();
    ASSERT_GT(top, 0) << "the article scrolled";
    ASSERT_LT(top, static_cast<int32_t>(article.size()));
    const std::string topLine = article.substr(size_t(top), article.find('\n', size_t(top)) - size_t(top));
    EXPECT_NE(topLine.find(second), std::string::npos) << "the heading on the top line, not: " << topLine;
    EXPECT_EQ(articlePane->sectionOf(top + 2), 1);
    EXPECT_EQ(frame()->getAppState()->getDocNo(), doc) << "the summary opens no document";
    EXPECT_TRUE(rows->model()->isItemSelected(rowKeys[1])) << "the summary marks its row";
    EXPECT_FALSE(rows->model()->isItemSelected(rowKeys[0]));
    snapshot("right_dock_summary_clicked");
    // The marked row on the screen: its band, the other rows on the list's ground.
    const panestest::Screen after(home.home() + "/clicked.png");
    auto groundOf = [&](int32_t key) {
        const ARect r = rows->itemRect(key);
        return after.ground(
            panestest::onScreen(summary->fListView, APoint(r.left, r.top)),
            panestest::onScreen(summary->fListView, APoint(std::min(r.right, view.right), r.bottom)));
    };
    EXPECT_NE(groundOf(rowKeys[1]), groundOf(rowKeys[0])) << "the clicked row stands out";
    EXPECT_EQ(groundOf(rowKeys[2]), groundOf(rowKeys[0]));
}

// The room row of the first article as the reader meets it: its first document's title on
// the screen, in what the stack leaves the row, and a real click on it opening it.
TEST_F(ArticleDock, TheRoomRowShowsItsDocumentsAndOpensOneOnARealClick)
{
    showFirstArticle();
    LR_Salle* room = pane->fRoomRow;
    ASSERT_TRUE(room->isShown());
    ASSERT_NE(room->fFeeder, nullptr);
    ASSERT_GT(room->fFeeder->count(), 0);
    auto* rows = dynamic_cast<ALineList*>(room->renderer());
    ASSERT_NE(rows, nullptr);
    const ARect view = room->fListView->getLocalBounds();
    const ARect r = rows->itemRect(0);
    const int32_t bottom = std::min(r.bottom, view.bottom);
    ASSERT_GT(bottom - r.top, 4) << "the row has room in its list";
    const panestest::Screen screen(home.home() + "/room_row.png");
    const POINT from = panestest::onScreen(room->fListView, APoint(r.left, r.top)),
                to = panestest::onScreen(room->fListView, APoint(std::min(r.right, view.right), bottom));
    EXPECT_GE(screen.bestContrast(from, to, screen.ground(from, to)), 4.5) << "the row shows its title";
    const int32_t doc = atol32(room->rowLink(0).text());
    clickAt(room->fListView, r.left + 30, (r.top + bottom) / 2);
    EXPECT_EQ(frame()->getAppState()->getDocNo(), doc);
}

// A row's list longer than its share of the stack has a bar whose range reaches its last
// line, and the wheel over the list brings that line whole into the list; a row whose
// lines fit has a bar with nothing to move.
TEST_F(ArticleDock, ARowLongerThanItsShareScrollsToItsLastLine)
{
    showFirstArticle();
    drain();
    struct Case
    {
        LRExtPane* row;
        bool longer;
    } cases[] = {{pane->fRoomRow, true}, {pane->fDocLinkRow, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row->classInfo()->fName);
        ASSERT_TRUE(c.row->isShown());
        AScroller* scroller = c.row->fListView->getScroller();
        ASSERT_NE(scroller, nullptr);
        auto* bar = dynamic_cast<AScrollBar*>(scroller->getLink(1));
        ASSERT_NE(bar, nullptr) << "the row's list has a vertical bar";
        EXPECT_TRUE(IsWindowVisible(bar->getControlHandle()));
        auto* rows = dynamic_cast<ALineList*>(c.row->renderer());
        ASSERT_NE(rows, nullptr);
        ASSERT_GT(c.row->fFeeder ? c.row->fFeeder->count() : 0, 0);
        const int32_t last = c.row->fFeeder->count() - 1;
        const int32_t share = height(c.row->fListView);
        EXPECT_EQ(rows->itemRect(last).bottom > share, c.longer) << "the fixture's lines against the share";
        EXPECT_EQ(scroller->bar(1).max > 0, c.longer);

        const ARect view = windowFrame(c.row->fListView);
        const POINT middle = vqtest::screenPoint(frame()->findNativeHwnd(), (view.left + view.right) / 2,
                                                 (view.top + view.bottom) / 2);
        vqtest::moveMouse(middle.x, middle.y);
        for (int notch = 0; notch < 4; ++notch)
            vqtest::wheel(-WHEEL_DELTA);
        drain();
        // The line's place is the list's own, moved with it.
        EXPECT_EQ(scroller->bar(1).pos, scroller->bar(1).max);
        EXPECT_EQ(GetScrollPos(bar->getControlHandle(), SB_CTL), scroller->bar(1).pos);
        EXPECT_LE(rows->itemRect(last).bottom, share) << "the last line shows whole";
        EXPECT_GE(rows->itemRect(last).top, 0);
    }
}

// Back on the railway article after another document: the dock opens wide again on its
// summary, which marks the section the article was left at.
TEST_F(ArticleDock, BackBringsTheSummaryAndItsSectionAgain)
{
    const int32_t doc = firstArticleWithSummary();
    ASSERT_GE(doc, 0);
    dock()->openTextDocument(doc);
    drain();
    LR_Sommaire* summary = pane->fSummaryRow;
    auto* rows = dynamic_cast<ALineList*>(summary->renderer());
    ASSERT_NE(rows, nullptr);
    auto* articlePane = objectCast<DocJqcfPane>(dock()->fDocJqcfPane);
    ASSERT_NE(articlePane, nullptr);
    ASSERT_GE(articlePane->fSummaryPositions.fCount, 4);
    // The third section, chosen by a real click on its row.
    const ARect third = rows->itemRect(articlePane->fSummaryPositions.at(2));
    clickAt(summary->fListView, third.left + 12, (third.top + third.bottom) / 2);
    ASSERT_EQ(frame()->getAppState()->getUserInfo(4), 2);
    const int32_t top = articlePane->textObject()->getTopOffset();
    ASSERT_GT(top, 0);

    dock()->openTextDocument(0);
    drain();
    ASSERT_EQ(frame()->getAppState()->getDocNo(), 0);
    frame()->goBack(1);
    drain();
    ASSERT_EQ(frame()->getAppState()->getDocNo(), doc);
    EXPECT_EQ(right->fPage, 2);
    EXPECT_TRUE(pane->fSummaryRow->isShown());
    EXPECT_EQ(articlePane->fSummaryView, pane->fSummaryRow->fListView);
    EXPECT_EQ(articlePane->textObject()->getTopOffset(), top) << "the article's place comes back";
    EXPECT_EQ(frame()->getAppState()->getUserInfo(4), 2) << "and with it its section";
    rows = dynamic_cast<ALineList*>(pane->fSummaryRow->renderer());
    ASSERT_NE(rows, nullptr);
    EXPECT_TRUE(rows->model()->isItemSelected(articlePane->fSummaryPositions.at(2)));
    snapshot("right_dock_summary_back");
}

} // namespace

namespace {

// The railway article's summary row in the reader itself: errors go to the program's own
// hook, which would tell them in a box or end the reader.
class SummaryRowInTheReader : public ArticleDock
{
protected:
    SummaryRowInTheReader() { fProgramsWorld = true; }
    void SetUp() override
    {
        ArticleDock::SetUp();
        const int32_t doc = firstArticleWithSummary();
        ASSERT_GE(doc, 0);
        vqtest::resetDisplayRecords();
        dock()->openTextDocument(doc);
        drain();
        summary = pane->fSummaryRow;
        ASSERT_TRUE(summary && summary->isShown());
        bar = objectCast<ACustomScrollBar>(summary->findChild(kBar, false));
        ASSERT_NE(bar, nullptr);
        scroller = summary->fListView->getScroller();
        ASSERT_NE(scroller, nullptr);
    }
    void TearDown() override
    {
        EXPECT_TRUE(vqtest::shownMessageBoxes().empty()) << vqtest::shownMessageBoxes()[0].text;
        EXPECT_FALSE(app && app->isQuitting());
        ArticleDock::TearDown();
    }
    ADisplayComponent* part(int16_t id) { return objectCast<ADisplayComponent>(bar->findChild(id, false)); }
    // The resource numbers of the pictures a button's own images show, in their order.
    static std::vector<int32_t> linkedPictures(AComponent* button)
    {
        std::vector<int32_t> numbers;
        AComponentListIterator it(button->children());
        for (AComponent* c = it.first(); c; c = it.next())
            if (auto* image = objectCast<AStaticImage>(c))
                numbers.push_back(image->getPicture() ? image->getPicture()->getSpec().resourceName.number()
                                                      : -1);
        return numbers;
    }
    // The width of a picture's bitmap, 0 when it did not load.
    static int32_t bitmapWidth(APicture* picture)
    {
        BITMAP bits{};
        return picture && GetObjectA(picture->getBitmap(false), sizeof bits, &bits) ? bits.bmWidth : 0;
    }

    static constexpr int16_t kBar = 806;
    LR_Sommaire* summary = nullptr;
    ACustomScrollBar* bar = nullptr;
    AScroller* scroller = nullptr;
};

// The row as its template builds it: the cream ground of its item, the header button over
// its band, the framed list with its view, and beside the view the row's own bar, bound to
// the view's scroller, 19 pixels wide along its right edge, every part with its picture.
TEST_F(SummaryRowInTheReader, TheRowIsLaidOutWithItsOwnBar)
{
    auto* ground = objectCast<AStaticItem>(summary->findChild(DockRightArtPane::kSummaryRow, false));
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->getParent(), summary);
    ASSERT_NE(ground->getDisplayEnv(), nullptr);
    EXPECT_EQ(ground->getDisplayEnv()->backColor, PALETTERGB(254, 249, 218));

    const struct
    {
        AComponent* within;
        int16_t id;
        const char* className;
    } items[] = {
        {summary, 2540, "AIconButton"},      {summary, 2550, "AStaticItem"}, {summary, 2551, "AStandardView"},
        {summary, kBar, "ACustomScrollBar"}, {bar, 890, "AIconButton"},      {bar, 891, "AIconButton"},
        {bar, 892, "ASliderButton"},         {bar, 893, "AIconButton"},      {bar, 894, "AIconButton"}};
    for (const auto& item : items) {
        AComponent* found = item.within->findChild(item.id, false);
        ASSERT_NE(found, nullptr) << item.id;
        EXPECT_STREQ(found->classInfo()->fName, item.className) << item.id;
    }
    EXPECT_EQ(summary->fListView, summary->findChild(2551, false));
    EXPECT_TRUE(summary->fListView->hasAncestor(summary->findChild(2550, false)));

    EXPECT_EQ(scroller->getLink(1), static_cast<AScrollBarLink*>(bar)) << "the scroller moves by this bar";
    EXPECT_EQ(bar->fOrientation, 1);
    const ARect barPlace = bar->getBoundsInWindow(), viewPlace = scroller->getBoundsInWindow();
    EXPECT_EQ(barPlace.right - barPlace.left, 19);
    EXPECT_EQ(barPlace.left, viewPlace.right);
    EXPECT_EQ(barPlace.top, viewPlace.top);
    EXPECT_EQ(barPlace.bottom, viewPlace.bottom);
    const ARect frameOfList =
        objectCast<ADisplayComponent>(summary->findChild(2550, false))->getBoundsInWindow();
    EXPECT_EQ(barPlace.right, frameOfList.right) << "the bar ends the list's frame";

    // The buttons' pictures load and split into whole faces.
    const struct
    {
        AComponent* within;
        int16_t id;
        int32_t picture;
    } buttons[] = {{summary, 2540, 1556}, {bar, 890, 8004}, {bar, 891, 8005}};
    for (const auto& b : buttons) {
        auto* button = objectCast<AIconButton>(b.within->findChild(b.id, false));
        ASSERT_NE(button, nullptr);
        ASSERT_NE(button->getPicture(), nullptr) << b.id;
        EXPECT_EQ(button->getPicture()->getSpec().resourceName.number(), b.picture);
        EXPECT_GT(bitmapWidth(button->getPicture()), 0) << b.id;
        EXPECT_EQ(panestest::faceMisfit(button), "") << b.id;
    }
    // The page areas and the thumb are drawn from their images, four faces of 19 pixels.
    const struct
    {
        int16_t id;
        std::vector<int32_t> pictures;
    } drawn[] = {{893, {8023}}, {894, {8023}}, {892, {8020, 8021, 8022}}};
    for (const auto& d : drawn) {
        auto* button = objectCast<AIconButton>(part(d.id));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->usesLinkedImages()) << d.id;
        EXPECT_EQ(linkedPictures(button), d.pictures) << d.id;
        AComponentListIterator it(button->children());
        for (AComponent* c = it.first(); c; c = it.next())
            EXPECT_EQ(bitmapWidth(objectCast<AStaticImage>(c)->getPicture()), 4 * 19) << d.id;
    }
    // The header band's ground and the frame's corner.
    auto* band = findBelow<APatternView>(summary);
    ASSERT_NE(band, nullptr);
    EXPECT_STREQ(band->getPatternName().text(), "#1557");
    EXPECT_TRUE(band->hasPicture());
    AStaticImage* corner = nullptr;
    AComponentListIterator it(ground->children());
    for (AComponent* c = it.first(); c && !corner; c = it.next())
        corner = objectCast<AStaticImage>(c);
    ASSERT_NE(corner, nullptr);
    ASSERT_NE(corner->getPicture(), nullptr);
    EXPECT_EQ(corner->getPicture()->getSpec().resourceName.number(), 1155);
    EXPECT_EQ(bitmapWidth(corner->getPicture()), 5);
    const ARect cornerPlace = corner->getBoundsInWindow(), rowPlace = ground->getBoundsInWindow();
    EXPECT_EQ(cornerPlace.right, rowPlace.right);
    EXPECT_EQ(cornerPlace.bottom, rowPlace.bottom);
}

// A summary longer than its list, scrolled with the bar as the reader uses it: the down
// arrow, the page area under the thumb, the thumb dragged to the track's end, the page area
// above it and the up arrow; each moves the thumb and changes the row at the list's top.
TEST_F(SummaryRowInTheReader, TheBarScrollsALongSummary)
{
    // Headings of equal length, several pages of them: the rows' keys are where their lines
    // start.
    const int32_t count = 120, lineLength = 12;
    std::string text;
    for (int32_t i = 0; i < count; ++i)
        text += "Section " + std::to_string(100 + i) + "\n";
    auto* rows = dynamic_cast<ALineList*>(summary->renderer());
    ASSERT_NE(rows, nullptr);
    rows->setModelFromLineText(text.c_str(), nullptr);
    drain();
    ASSERT_GT(scroller->bar(1).max, 0) << "the list is longer than its view";
    EXPECT_EQ(bar->fMax, scroller->bar(1).max);
    auto* thumb = part(892);
    ASSERT_NE(thumb, nullptr);
    ASSERT_TRUE(thumb->isShown());
    auto firstRow = [&] {
        for (int32_t i = 0; i < count; ++i)
            if (rows->itemRect(i * lineLength).bottom > 0)
                return i;
        return -1;
    };
    auto middleOf = [](ADisplayComponent* c) {
        const APoint size = c->getSize();
        return APoint(size.h / 2, size.v / 2);
    };
    ASSERT_EQ(firstRow(), 0);
    ASSERT_EQ(thumb->getFrame().top, 0);

    // Down, one line; then a page down from the area under the thumb.
    clickAt(part(891), 9, 8);
    const int32_t afterArrow = bar->fValue;
    EXPECT_GT(afterArrow, 0);
    EXPECT_EQ(scroller->getPosition().v, afterArrow);
    EXPECT_GE(firstRow(), 1);
    const int32_t thumbAfterArrow = thumb->getFrame().top;
    EXPECT_GE(thumbAfterArrow, 0);
    auto* pageOn = part(894);
    ASSERT_GT(pageOn->getSize().v, 0) << "the page area lies under the thumb";
    EXPECT_EQ(pageOn->getFrame().top, thumb->getFrame().bottom);
    const int32_t rowBeforePage = firstRow();
    clickAt(pageOn, middleOf(pageOn).h, middleOf(pageOn).v);
    EXPECT_GT(bar->fValue, afterArrow);
    EXPECT_GT(firstRow(), rowBeforePage);
    EXPECT_GT(thumb->getFrame().top, thumbAfterArrow);
    EXPECT_LT(bar->fValue, bar->fMax);
    snapshot("right_dock_summary_paged");

    // The thumb dragged past the end of the track: the list's last row shows.
    const POINT grab = panestest::onScreen(thumb, middleOf(thumb));
    vqtest::moveMouse(grab.x, grab.y);
    vqtest::mouseDown();
    drain();
    const POINT past = panestest::onScreen(bar, APoint(9, bar->getSize().v + 40));
    vqtest::moveMouse(past.x, past.y);
    vqtest::mouseUp();
    drain();
    EXPECT_EQ(bar->fValue, bar->fMax);
    EXPECT_EQ(scroller->getPosition().v, bar->fMax);
    const int32_t share = summary->fListView->getSize().v;
    EXPECT_LE(rows->itemRect((count - 1) * lineLength).bottom, share) << "the last row shows";
    EXPECT_EQ(thumb->getFrame().bottom, thumb->getDisplayParent()->getSize().v) << "the thumb at the end";

    // Up again: a page from the area above the thumb, then a line.
    auto* pageBack = part(893);
    ASSERT_GT(pageBack->getSize().v, 0);
    EXPECT_EQ(pageBack->getFrame().bottom, thumb->getFrame().top);
    const int32_t rowAtEnd = firstRow(), thumbAtEnd = thumb->getFrame().top;
    clickAt(pageBack, middleOf(pageBack).h, middleOf(pageBack).v);
    EXPECT_LT(bar->fValue, bar->fMax);
    EXPECT_LT(firstRow(), rowAtEnd);
    EXPECT_LT(thumb->getFrame().top, thumbAtEnd);
    const int32_t beforeUp = bar->fValue;
    clickAt(part(890), 9, 8);
    EXPECT_LT(bar->fValue, beforeUp);
    EXPECT_EQ(scroller->getPosition().v, bar->fValue);
}

} // namespace
