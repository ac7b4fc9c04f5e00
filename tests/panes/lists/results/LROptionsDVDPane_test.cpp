// The search screens' result list with every option, built from its template inside the
// main frame over the sample's stored lists and its document-kind groups: the lists kept
// for each kind, the coupling of the three options, the orders, the theme outline, the
// word filter entered in the history, and an empty list.
#include "panes/lists/results/LROptionsDVDPane.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/application/object/app.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/rows/appclassVQ_groups.h"
#include "app/data/rows/appclassVQ_rows_lo.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/lists/lo_array.h"
#include "app/lists/lo_bits.h"
#include "app/lists/lo_file.h"
#include "app/lists/sfeeders.h"
#include "app/lists/sfeeders_order.h"
#include "base/errors/berror.h"
#include "document/docbase/jqdocbase.h"
#include "document/model/goutline.h"
#include "document/views/glist.h"
#include "document/views/gtile.h"
#include "document/views/gviews.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "framework/windows/wxwins.h"
#include "panes/lists/trees/grouptrees.h"
#include "panes/panes_support.h"
#include "platform/testing/testing.h"
#include "support/failing_disk.h"
#include "tools/samplebase/samplebase.h"

namespace {

using panestest::SampleAppTest;
using Pane = LROptionsDVDPane;

std::vector<int32_t> members(ALo* list)
{
    std::vector<int32_t> docs;
    if (!list)
        return docs;
    for (int32_t n = 0; n < list->fCount; ++n)
        docs.push_back(list->documentAt(n));
    return docs;
}

// The documents of the list that the other also holds, in the list's order.
std::vector<int32_t> common(ALo* list, ALo* other)
{
    const std::vector<int32_t> kept = members(other);
    const std::set<int32_t> filter(kept.begin(), kept.end());
    std::vector<int32_t> docs;
    for (int32_t doc : members(list))
        if (filter.count(doc))
            docs.push_back(doc);
    return docs;
}

class SearchOptionsPane : public panestest::SearchScreenPaneTest<Pane>
{
protected:
    SearchOptionsPane() : SearchScreenPaneTest("LROPTIONSDVD") {}
    // The themes' tables the panes' objects give the program, made when it starts.
    void withThemeTables()
    {
        if (!app->fThemeLabels)
            app->makeThemeLabels();
        ASSERT_NE(app->fThemeLabels, nullptr);
        ASSERT_NE(app->fThemeHeadingLabels, nullptr);
        pane->updateOptions(0);
    }
    void withoutThemeTables()
    {
        app->deletePanesObjects();
        pane->updateOptions(0);
    }
    // The largest stored list of the sample, shown as its owner shows it: refreshed, then
    // its reference given.
    void showLargestList()
    {
        const int32_t lists = app->getDataManager()->getDataSet(LRPane::kStoredLists)->getDocCount(0);
        int32_t best = -1, most = 0;
        for (int32_t record = 0; record < lists; ++record) {
            ALoArray list(app->getDataManager()->getListLine(0, record).text());
            if (list.fCount > most) {
                most = list.fCount;
                best = record;
            }
        }
        reference = "0:" + std::to_string(best);
        pane->refresh();
        pane->setQuery(reference.c_str());
        drain();
    }
    // The first word of at least four letters of the title of the list's first document.
    std::string titleWord()
    {
        AString title;
        app->getDataManager()->getDataSet(13)->getDocField(title, 0, pane->fList->documentAt(0), 1);
        std::string word;
        for (const char* c = title.text(); *c; ++c) {
            const unsigned char ch = static_cast<unsigned char>(*c);
            if (std::isalpha(ch) || ch >= 0xC0) {
                word += *c;
            } else if (word.size() >= 4) {
                break;
            } else {
                word.clear();
            }
        }
        return word;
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
    std::string help(int16_t id) { return objectCast<AIconButton>(pane->getItem(id))->getHelp().text(); }
    int32_t rows() { return pane->fFeeder ? pane->fFeeder->count() : 0; }
    // The documents of the rows, in the order shown.
    std::vector<int32_t> shownDocs()
    {
        std::vector<int32_t> docs;
        auto* feeder = dynamic_cast<ALoFeeder*>(pane->fFeeder);
        if (!feeder)
            return docs;
        for (int32_t row = 0; row < feeder->count(); ++row)
            docs.push_back(feeder->fList->documentAt(feeder->mapRow(row)));
        return docs;
    }
    // The numeric key of that column for each row, in the order shown.
    std::vector<int32_t> shownKeys(int16_t column)
    {
        std::vector<int32_t> keys;
        AFeeder* feeder = pane->fFeeder;
        for (int32_t row = 0; feeder && row < feeder->count(); ++row) {
            feeder->loadRecord(feeder->mapRow(row), 0);
            feeder->keyNumber(0);
            keys.push_back(feeder->keyNumber(column));
        }
        return keys;
    }
    // The type lists replaced by the whole list (available) or an empty one.
    void setAvailableTypes(std::initializer_list<int16_t> available)
    {
        // The rows read the lists: they go first, as a new query does.
        pane->clearList();
        pane->releaseTypeLists();
        for (int16_t type = 0; type < Pane::kTypeCount; ++type) {
            bool on = false;
            for (int16_t a : available)
                on = on || a == type;
            ALo* list = on ? pane->fList->duplicate(1) : new ALoBitSet();
            ARefCounted::addRef(list);
            pane->fTypeLists[type] = list;
            pane->fTypeListMade[type] = true;
        }
        pane->updateOptions(0);
        pane->fillList();
    }

    std::string reference;
};

// The same pane over an installation whose global base stops after its first documents, as
// a base cut short: its themes and vignettes of a document past the cut are a base error.
class SearchOptionsPaneShortBase : public SearchOptionsPane
{
protected:
    static constexpr int32_t kKeptDocuments = 1;
    void SetUp() override
    {
        panestest::SampleAppTest::SetUp();
        for (const char* table : {"glb_hdgthm"}) {
            const std::string data = home.home() + "/installation/data/" + table;
            ASSERT_EQ(samplebase::writeDataFile(data + ".fmt", data + ".of7",
                                                std::vector<std::string>(kKeptDocuments)),
                      "");
        }
        ASSERT_TRUE(start());
        push(kScreenModeRech, 0, 1, false);
        pane = objectCast<Pane>(loadComponent(frame(), fPaneTemplate, 0));
        ASSERT_NE(pane, nullptr);
        drain();
    }
};

TEST_F(SearchOptionsPane, FreshListShowsEveryDocumentWithTheDefaultOptions)
{
    showLargestList();
    ASSERT_NE(pane->fList, nullptr);
    ASSERT_GE(pane->fList->fCount, 2);
    EXPECT_EQ(rows(), pane->fList->fCount);
    EXPECT_EQ(pane->getResultCount(), pane->fList->fCount);
    EXPECT_EQ(pane->fDisplayMode, 0);
    EXPECT_EQ(pane->fSortMode, Pane::kRelevance);
    EXPECT_EQ(pane->fTypeFilter, 0);
    EXPECT_EQ(pane->isDetailedDisplay(), 0);
    EXPECT_EQ(help(Pane::kOptionsButton),
              " Afficher par liste\n Classer par pertinence\n Filtrer par tous les articles");
    EXPECT_EQ(help(2511), " ordre alphab\xE9tique");
    EXPECT_EQ(help(2512), " pertinence");
    EXPECT_EQ(help(2513), " th\xE8me");
    EXPECT_EQ(help(2527), " extraits musicaux");
    EXPECT_EQ(status(Pane::kTypeCommand, 0), 5);
    EXPECT_EQ(status(Pane::kSortCommand, 1), 5);
    EXPECT_EQ(status(Pane::kSortCommand, 0), 1);
}

TEST_F(SearchOptionsPane, EachKindKeepsTheDocumentsOfItsGroup)
{
    showLargestList();
    ASSERT_EQ(pane->fTypeListsReady, 1);
    EXPECT_EQ(members(pane->fTypeLists[0]), members(pane->fList));
    // Shown, the list has restricted itself to no kind: each kind's list is made when its
    // rows or its count are first asked for, and its button's state needs none.
    for (int16_t type = 1; type < Pane::kTypeCount; ++type)
        EXPECT_FALSE(pane->fTypeListMade[type]) << "kind " << type;
    bool someKept = false;
    for (int16_t type = 1; type < Pane::kTypeCount; ++type) {
        ALo* group = app->getDataManager()->getGroupList(type);
        const std::vector<int32_t> expected = common(pane->fList, group);
        // An empty kind cannot be chosen.
        EXPECT_EQ(status(Pane::kTypeCommand, type), expected.empty() ? 2 : 1) << "kind " << type;
        EXPECT_FALSE(pane->fTypeListMade[type]) << "kind " << type;
        EXPECT_EQ(members(pane->typeList(type)), expected) << "kind " << type;
        EXPECT_TRUE(pane->fTypeListMade[type]) << "kind " << type;
        if (expected.empty() || someKept)
            continue;
        someKept = true;
        run(Pane::kTypeCommand, type);
        EXPECT_EQ(pane->fTypeFilter, type);
        EXPECT_EQ(rows(), static_cast<int32_t>(expected.size()));
        const std::vector<int32_t> shown = shownDocs();
        EXPECT_EQ(std::set<int32_t>(shown.begin(), shown.end()),
                  std::set<int32_t>(expected.begin(), expected.end()));
        EXPECT_EQ(pane->isDetailedDisplay(), 1);
    }
    EXPECT_TRUE(someKept) << "the sample's largest list holds documents of some kind";
}

TEST_F(SearchOptionsPane, OptionsFollowEachOther)
{
    showLargestList();
    withThemeTables();
    struct Case
    {
        const char* what;
        std::initializer_list<int16_t> available;
        int16_t display, type, sort; // before
        int16_t command, index;
        int16_t wantDisplay, wantType, wantSort;
    };
    const Case cases[] = {
        {"thumbnails choose all media, no theme", {0, 1, 2}, 0, 0, 2, 2500, 2, 2, 2, 1},
        {"list goes back to every article", {0, 1, 2}, 2, 2, 1, 2500, 0, 0, 0, 1},
        {"a stored list has no summary to choose", {0, 1, 2}, 0, 0, 1, 2500, 1, 0, 0, 1},
        {"an empty kind cannot be chosen", {0, 1}, 0, 0, 1, 2120, 5, 0, 0, 1},
        {"musical extracts have no thumbnails", {0, 2, 6}, 2, 2, 1, 2120, 6, 0, 6, 1},
        {"maps keep thumbnails", {0, 2, 4}, 2, 2, 1, 2120, 4, 2, 4, 1},
        {"maps have no theme order", {0, 4}, 0, 0, 2, 2120, 4, 0, 4, 1},
        {"text documents keep the theme order", {0, 1}, 0, 0, 2, 2120, 1, 0, 1, 2},
        {"theme order leaves thumbnails alone", {0, 1}, 0, 0, 1, 2510, 2, 0, 0, 2},
        {"alphabetical order keeps the rest", {0, 1}, 0, 1, 1, 2510, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pane->fDisplayMode = c.display;
        pane->fTypeFilter = c.type;
        pane->fSortMode = c.sort;
        setAvailableTypes(c.available);
        run(c.command, c.index);
        EXPECT_EQ(pane->fDisplayMode, c.wantDisplay);
        EXPECT_EQ(pane->fTypeFilter, c.wantType);
        EXPECT_EQ(pane->fSortMode, c.wantSort);
        EXPECT_EQ(dynamic_cast<ATileList*>(pane->renderer()) != nullptr, c.wantDisplay == 2);
    }
    // Without media, no thumbnails.
    setAvailableTypes({0, 1});
    EXPECT_EQ(status(Pane::kDisplayCommand, 2), 2);
    EXPECT_EQ(status(Pane::kTypeCommand, 2), 2);
    // With thumbnails shown the theme order cannot be chosen.
    setAvailableTypes({0, 2});
    pane->fDisplayMode = 2;
    pane->updateOptions(0);
    EXPECT_EQ(status(Pane::kSortCommand, 2), 2);
}

TEST_F(SearchOptionsPane, OrdersSortByTheirKeyColumn)
{
    showLargestList();
    // A stored list is not ranked: relevance is column 1 ascending.
    ASSERT_EQ(pane->fFromSearch, 0);
    std::vector<int32_t> keys = shownKeys(1);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    run(Pane::kSortCommand, Pane::kAlphabetical);
    ASSERT_NE(pane->fSortOrder, nullptr);
    keys = shownKeys(0);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    // The order is that of the titles, articles first, each without its leading article.
    std::vector<std::string> articles, others;
    for (int32_t doc : shownDocs()) {
        AString line;
        app->getDataManager()->getDataSet(13)->getDocField(line, 0, doc, 1);
        const std::string text = line.text();
        const std::string filed = panestest::filedUnder(text.substr(text.rfind('\t') + 1));
        (app->isArticleDoc(doc) ? articles : others).push_back(filed);
        EXPECT_TRUE(others.empty() || !app->isArticleDoc(doc)) << "an article after another document";
    }
    ASSERT_GT(articles.size() + others.size(), 2u);
    EXPECT_TRUE(std::is_sorted(articles.begin(), articles.end())) << testing::PrintToString(articles);
    EXPECT_TRUE(std::is_sorted(others.begin(), others.end())) << testing::PrintToString(others);
    EXPECT_EQ(rows(), pane->fList->fCount);
    EXPECT_EQ(help(Pane::kOptionsButton),
              " Afficher par liste\n Classer par ordre alphab\xE9tique\n Filtrer par tous les articles");
}

// The theme order is offered for a list only when its outline would show something: a list
// of media alone, which the sample files under no theme, has it greyed; the sample's stored
// lists, which hold articles, keep it.
TEST_F(SearchOptionsPane, TheThemeOrderNeedsADocumentFiledUnderATheme)
{
    const int32_t lists = app->getDataManager()->getDataSet(LRPane::kStoredLists)->getDocCount(0);
    int shown = 0;
    for (int32_t record = 0; record < lists; ++record) {
        reference = "0:" + std::to_string(record);
        pane->fSortMode = Pane::kRelevance;
        pane->refresh();
        pane->setQuery(reference.c_str());
        drain();
        withThemeTables();
        if (!pane->fList || pane->fList->fCount == 0)
            continue;
        SCOPED_TRACE(reference);
        ++shown;
        EXPECT_EQ(status(Pane::kSortCommand, Pane::kByTheme), 1);
        run(Pane::kSortCommand, Pane::kByTheme);
        ASSERT_EQ(pane->fSortMode, Pane::kByTheme);
        ASSERT_NE(pane->fGroupTree, nullptr);
        EXPECT_GT(pane->fGroupTree->lineCount(), 0);
    }
    EXPECT_GT(shown, 0);

    // The sample's media, shown as a whole list of their own.
    showLargestList();
    withThemeTables();
    ALo* found = app->getDataManager()->getGroupList(2);
    ASSERT_NE(found, nullptr);
    ASSERT_GT(found->fCount, 0);
    ALo* media = found->duplicate(1);
    ARefCounted::addRef(media);
    for (int32_t doc : members(media))
        ASSERT_FALSE(app->isArticleDoc(doc));
    pane->clearList();
    pane->releaseTypeLists();
    for (int16_t type = 0; type < Pane::kTypeCount; ++type) {
        ALo* list = type == 0 || type == 2 ? media->duplicate(1) : new ALoBitSet();
        ARefCounted::addRef(list);
        pane->fTypeLists[type] = list;
        pane->fTypeListMade[type] = true;
    }
    ARefCounted::release(media);
    pane->fTypeFilter = 0;
    pane->fSortMode = Pane::kByTheme;
    pane->updateOptions(0);
    EXPECT_EQ(pane->fSortMode, Pane::kRelevance) << "an outline of no theme was kept";
    EXPECT_EQ(status(Pane::kSortCommand, Pane::kByTheme), 2);
    run(Pane::kSortCommand, Pane::kByTheme);
    EXPECT_EQ(pane->fSortMode, Pane::kRelevance);
    pane->fillList();
    EXPECT_EQ(rows(), static_cast<int32_t>(members(pane->fTypeLists[0]).size()));
    // The other orders stay offered.
    EXPECT_EQ(status(Pane::kSortCommand, Pane::kAlphabetical), 1);
}

TEST_F(SearchOptionsPane, ThemeOrderGroupsTheRowsInAnOutline)
{
    showLargestList();
    // Without the themes' tables there is no theme order.
    withoutThemeTables();
    EXPECT_EQ(status(Pane::kSortCommand, Pane::kByTheme), 2);
    run(Pane::kSortCommand, Pane::kByTheme);
    EXPECT_EQ(pane->fSortMode, Pane::kRelevance);
    EXPECT_EQ(pane->fGroupTree, nullptr);

    withThemeTables();
    EXPECT_EQ(status(Pane::kSortCommand, Pane::kByTheme), 1);
    run(Pane::kSortCommand, Pane::kByTheme);
    EXPECT_EQ(pane->fSortMode, Pane::kByTheme);
    EXPECT_EQ(pane->fFeeder, nullptr);
    EXPECT_EQ(pane->fSortOrder, nullptr) << "the theme order is the outline's own";
    ASSERT_NE(pane->fGroupTree, nullptr);
    EXPECT_NE(dynamic_cast<AOutlineModel*>(pane->renderer()->model()), nullptr);
    EXPECT_EQ(pane->getResultCount(), pane->fList->fCount);
    // The outline is no empty list: the options stay at hand, the theme order showing the
    // highlighted "OPTIONS" button (the plain one hidden), which closes and opens them.
    EXPECT_FALSE(pane->isEmpty());
    EXPECT_EQ(status(Pane::kOptionsButton), 2);
    EXPECT_NE(status(Pane::kDetailedOptionsButton), 2);
    const int16_t shown = pane->fOptionsShown;
    run(Pane::kDetailedOptionsButton);
    EXPECT_NE(pane->fOptionsShown, shown);
    EXPECT_EQ(status(Pane::kDetailedOptionsButton), pane->fOptionsShown ? 5 : 1);
    // Every document under each of its themes, as the list's own documents give them.
    AMultiGroupList byDocument(pane->fList, app->fThemeHeadingLabels, 0xFFFFFF, 24);
    EXPECT_EQ(pane->fGroupTree->fGroupIndex->count(), byDocument.count());
    // A row of the outline opens what it shows: a theme's line nothing, a document's line
    // that document, and every document of the list is reached under its themes.
    std::set<int32_t> opened;
    int32_t themeLines = 0;
    for (int32_t row = 0; row < pane->fGroupTree->lineCount(); ++row) {
        AString label, key;
        int16_t hasChildren = 0;
        pane->fGroupTree->splitLine(row, label, key, hasChildren, 0);
        const std::string link = pane->rowLink(row).text();
        if (hasChildren) {
            ++themeLines;
            EXPECT_EQ(link, "") << row;
            continue;
        }
        ASSERT_FALSE(link.empty()) << row;
        const int32_t doc = std::atoi(link.c_str());
        AString title;
        app->getDataManager()->getDataSet(13)->getDocField(title, 0, doc, 1);
        const std::string heading = title.text();
        EXPECT_NE(std::string(label.text()).find(heading.substr(heading.rfind('\t') + 1)), std::string::npos)
            << "row " << row << " shows " << label.text() << " but opens " << heading;
        opened.insert(doc);
    }
    EXPECT_GT(themeLines, 0);
    // Every document the sample files under a theme: its articles.
    std::set<int32_t> themed;
    for (int32_t doc : members(pane->fList))
        if (app->isArticleDoc(doc))
            themed.insert(doc);
    ASSERT_GT(themed.size(), 1u);
    EXPECT_EQ(opened, themed);
    // A click on a theme's line opens it: its documents come under it.
    {
        auto* lines = dynamic_cast<ALineList*>(pane->renderer());
        ASSERT_NE(lines, nullptr);
        auto* outline = dynamic_cast<AOutlineModel*>(lines->model());
        ASSERT_NE(outline, nullptr);
        ASSERT_FALSE(outline->hasExpandedItems());
        const int16_t kind = panestest::clickListRow(lines, 0);
        drain();
        EXPECT_TRUE(outline->hasExpandedItems()) << "hit kind " << kind;
        EXPECT_EQ(lines->model(), outline);
    }
    // Redrawn after the frame saved the states: still the outline, every theme closed.
    pane->fTopPosition = 0;
    pane->fSelection = -1;
    pane->reapplySelection();
    EXPECT_NE(dynamic_cast<AOutlineModel*>(pane->renderer()->model()), nullptr);
    // Back to a flat list.
    run(Pane::kSortCommand, Pane::kRelevance);
    EXPECT_EQ(pane->fGroupTree, nullptr);
    EXPECT_EQ(rows(), pane->fList->fCount);
}

TEST_F(SearchOptionsPane, TypedWordNarrowsTheListInANewState)
{
    showLargestList();
    const std::vector<int32_t> all = members(pane->fList);
    const std::string word = titleWord();
    ASSERT_GE(word.size(), 4u);
    ALo* found = app->searchFilterWords(word.c_str());
    ASSERT_NE(found, nullptr) << word;
    ARefCounted::addRef(found);
    const std::vector<int32_t> narrowed = common(pane->fList, found);

    AppState* before = frame()->getAppState();
    pane->fFilterEdit->setText(AString(word.c_str()));
    EXPECT_EQ(status(Pane::kApplyFilter), 1);
    run(Pane::kApplyFilter);
    AppState* after = frame()->getAppState();
    ASSERT_NE(after, before) << "a state is pushed";
    ALeftPaneState* left = after->fLeftState;
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(std::string(left->getUserText(Pane::kWordText).text()), word);
    EXPECT_EQ(members(left->getLoFilter(Pane::kWordFilterList)), members(found));
    ARefCounted::release(found);

    // The owner shows the list again: narrowed by the word.
    pane->setQuery(reference.c_str());
    EXPECT_EQ(members(pane->fList), narrowed);
    EXPECT_EQ(rows(), static_cast<int32_t>(narrowed.size()));
    EXPECT_EQ(std::string(pane->fFilterEdit->getText().text()), word);

    // The frame saves the pane into the state whose list it shows: the list stays whole.
    left->fHisto = 1;
    pane->restoreOptions(left);
    pane->saveState(left);
    EXPECT_EQ(members(left->getLoFilter(Pane::kWordFilterList)), members(pane->fWordFilter));
    EXPECT_FALSE(members(pane->fWordFilter).empty());

    // Clearing the field pushes a state without a word, and the whole list comes back.
    run(Pane::kClearFilter);
    EXPECT_STREQ(pane->fFilterEdit->getText().text(), "");
    ASSERT_NE(frame()->getAppState(), after);
    EXPECT_EQ(frame()->getAppState()->fLeftState->getLoFilter(Pane::kWordFilterList), nullptr);
    pane->setQuery(reference.c_str());
    EXPECT_EQ(members(pane->fList), all);
    // Both buttons wait for a word.
    EXPECT_EQ(status(Pane::kApplyFilter), 2);
    EXPECT_EQ(status(Pane::kClearFilter), 2);
    // With nothing to clear, the clear command applies nothing.
    AppState* cleared = frame()->getAppState();
    run(Pane::kClearFilter);
    EXPECT_EQ(frame()->getAppState(), cleared);
}

// A step back or forward to a narrowing brings the state's own copy of the word filter: a
// copy of the same documents, of whatever kind, takes the order kept for them, which shows the
// rows as sorting them afresh did; a filter of as many other documents is sorted for itself.
TEST_F(SearchOptionsPane, ACopyOfTheWordFilterTakesTheOrderKeptForItsDocuments)
{
    const int32_t documents = app->getDataManager()->getDataSet(13)->getDocCount(0);
    ASSERT_GE(documents, 8);
    auto listOf = [](const std::vector<int32_t>& docs) {
        std::string text = std::to_string(docs.size()) + ":" + std::to_string(docs.back()) + ":";
        for (size_t i = 0; i < docs.size(); ++i)
            text += (i ? "," : "") + std::to_string(docs[i]);
        return text;
    };
    std::vector<int32_t> all, even, odd;
    for (int32_t doc = 0; doc < documents; ++doc) {
        all.push_back(doc);
        (doc % 2 ? odd : even).push_back(doc);
    }
    odd.resize(std::min(odd.size(), even.size()));
    even.resize(odd.size());
    auto* search = new AVQLoSearchState();
    search->setFullList(new ALoArray(listOf(all).c_str()));
    frame()->getAppState()->setSearchState(search);
    ALeftPaneState* left = frame()->getAppState()->fLeftState;
    ASSERT_NE(left, nullptr);
    pane->refresh();

    auto narrowedSlots = [&] {
        int slots = 0;
        for (const Pane::SortedOrder& kept : pane->fSorted)
            slots += kept.order && kept.rows.filter ? 1 : 0;
        return slots;
    };
    // Shows the search's list narrowed by a new list of the documents, of the kind given.
    auto showNarrowed = [&](const std::vector<int32_t>& docs, bool asBits) {
        ALo* filter = asBits ? static_cast<ALo*>(new ALoBitSet(listOf(docs).c_str()))
                             : new ALoArray(listOf(docs).c_str());
        ARefCounted::addRef(filter);
        left->setLoFilter(Pane::kWordFilterList, filter);
        ARefCounted::release(filter);
        pane->setQuery("0:-2");
        drain();
        EXPECT_EQ(pane->fOrigin.filter, left->getLoFilter(Pane::kWordFilterList));
        return std::make_pair(shownDocs(), shownKeys(1));
    };
    const auto first = showNarrowed(even, false);
    ASSERT_EQ(first.first.size(), even.size());
    EXPECT_EQ(std::set<int32_t>(first.first.begin(), first.first.end()),
              std::set<int32_t>(even.begin(), even.end()));
    EXPECT_EQ(narrowedSlots(), 1);
    const struct
    {
        const char* what;
        const std::vector<int32_t>* docs;
        bool asBits;
        int slots;
    } steps[] = {
        {"a copy of the same documents", &even, false, 1},
        {"the same documents as a bit set", &even, true, 1},
        {"as many other documents", &odd, false, 2},
        {"the first documents again", &even, false, 2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const auto shown = showNarrowed(*step.docs, step.asBits);
        EXPECT_EQ(narrowedSlots(), step.slots);
        EXPECT_EQ(std::set<int32_t>(shown.first.begin(), shown.first.end()),
                  std::set<int32_t>(step.docs->begin(), step.docs->end()));
        if (step.docs == &even)
            EXPECT_EQ(shown, first);
    }
}

// A word whose documents lie outside the result list narrows nothing: the state reached
// shows the whole list, and saving it keeps the word and its documents.
TEST_F(SearchOptionsPane, AWordFindingNoneOfTheListShowsItWholeAndIsKept)
{
    showLargestList();
    const std::vector<int32_t> all = members(pane->fList);
    const int32_t documents = app->getDataManager()->getDataSet(13)->getDocCount(0);
    int32_t outside = -1;
    for (int32_t doc = 0; doc < documents && outside < 0; ++doc)
        if (std::find(all.begin(), all.end(), doc) == all.end())
            outside = doc;
    ASSERT_GE(outside, 0) << "the largest list holds every document";
    const std::string text = "1:" + std::to_string(outside) + ":" + std::to_string(outside);
    ALo* filter = new ALoArray(text.c_str());
    ARefCounted::addRef(filter);
    ALeftPaneState* left = frame()->getAppState()->fLeftState;
    ASSERT_NE(left, nullptr);
    left->setLoFilter(Pane::kWordFilterList, filter);
    left->setUserText(Pane::kWordText, "ailleurs");
    ARefCounted::release(filter);

    // Reached back through the history, as the pushed state is shown again.
    left->fHisto = 1;
    pane->refresh();
    pane->setQuery(reference.c_str());
    drain();
    EXPECT_EQ(members(pane->fList), all);
    EXPECT_EQ(rows(), static_cast<int32_t>(all.size()));
    EXPECT_STREQ(pane->fFilterEdit->getText().text(), "ailleurs");

    pane->saveState(left);
    EXPECT_STREQ(left->getUserText(Pane::kWordText).text(), "ailleurs");
    EXPECT_EQ(members(left->getLoFilter(Pane::kWordFilterList)), std::vector<int32_t>{outside});
}

// A damaged saved state may hold a word longer than the field lets anyone type: it comes
// back cut to the field's length, and the list is filtered by it without stopping.
TEST_F(SearchOptionsPane, AnOverlongSavedWordComesBackCutToTheField)
{
    showLargestList();
    ALeftPaneState* left = frame()->getAppState()->fLeftState;
    ASSERT_NE(left, nullptr);
    const int32_t bound = pane->fFilterEdit->getMaxLength();
    for (size_t length : {size_t{32000}, size_t{40000}}) {
        const std::string word(length, 'e');
        left->setUserText(Pane::kWordText, word.c_str());
        left->fHisto = 1;
        std::string stopped;
        try {
            pane->refresh();
            pane->setQuery(reference.c_str());
            drain();
        } catch (const AError& e) {
            stopped = std::string(e.fFile ? e.fFile : "") + ":" + std::to_string(e.fLine);
        }
        EXPECT_EQ(stopped, "") << length;
        EXPECT_GT(rows(), 0) << "the word is in none of the titles: the list shows whole";
        EXPECT_EQ(pane->fFilterEdit->getText().length(), static_cast<uint32_t>(bound)) << length;
        EXPECT_TRUE(std::string(pane->fFilterEdit->getText().text()) ==
                    word.substr(0, static_cast<size_t>(bound)));
        // Saved again, the state holds what the field holds.
        pane->saveState(left);
        EXPECT_EQ(left->getUserText(Pane::kWordText).length(), static_cast<uint32_t>(bound)) << length;
    }
}

// Without a document pane state the new state's document kind still follows the state's
// document, with the list kind as the default.
TEST_F(SearchOptionsPane, AWordFilterWithoutADocumentStateTakesTheDocumentsKind)
{
    showLargestList();
    const int32_t documents = app->getDataManager()->getDataSet(13)->getDocCount(0);
    int32_t doc = -1;
    int16_t kind = 0;
    for (int32_t d = 0; d < documents && doc < 0; ++d)
        if ((kind = TheApp::displayKindOfType(app->getDocType(d), 0)) != 0)
            doc = d;
    ASSERT_GE(doc, 0) << "the sample has a document shown in another kind than an article";
    frame()->setLeftDockMode(1);
    AppState* current = frame()->getAppState();
    delete current->fDocState;
    current->fDocState = nullptr;
    current->setDocNo(doc);
    pane->fFilterEdit->setText(AString("monde"));
    run(Pane::kApplyFilter);
    AppState* pushed = frame()->getAppState();
    ASSERT_NE(pushed, current);
    ASSERT_NE(pushed->fDocState, nullptr);
    EXPECT_EQ(pushed->fDocState->fDocType, kind);
}

TEST_F(SearchOptionsPane, TypeButtonUnderThePointerShowsItsCount)
{
    showLargestList();
    int16_t type = 1;
    while (type < Pane::kTypeCount && pane->typeList(type) && pane->typeList(type)->fCount == 0)
        ++type;
    ASSERT_LT(type, Pane::kTypeCount);
    ASSERT_NE(pane->typeList(type), nullptr);
    auto* button =
        objectCast<AIconButton>(pane->getItem(static_cast<int16_t>(Pane::kFirstTypeButton + type)));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->fHoverNotify, 1);
    // The pointer enters and moves over the button; the pane hears of it afterwards.
    ASSERT_EQ(status(Pane::kTypeCommand, type), 1);
    button->mouseEntered();
    ALocatedPoint inside(2, 2);
    button->doMouseMove(inside);
    ASSERT_TRUE(button->isRollover());
    drain();
    EXPECT_EQ(pane->fResultCount, pane->typeList(type)->fCount);
    button->mouseExited();
    drain();
    EXPECT_EQ(pane->fResultCount, pane->fList->fCount);

    // Before the kinds' lists are made for a list, the pointer changes nothing: over a kind
    // whose list holds one document, whose count would show otherwise.
    const std::string one =
        "1:" + std::to_string(pane->fList->documentAt(0)) + ":" + std::to_string(pane->fList->documentAt(0));
    ALo* single = new ALoArray(one.c_str());
    ARefCounted::addRef(single);
    ARefCounted::release(pane->fTypeLists[type]);
    pane->fTypeLists[type] = single;
    ASSERT_GT(pane->fList->fCount, 1);
    pane->fTypeListsReady = 0;
    const int32_t shown = pane->fResultCount;
    button->mouseEntered();
    button->doMouseMove(inside);
    ASSERT_TRUE(button->isRollover());
    drain();
    EXPECT_EQ(pane->fResultCount, shown);
    button->mouseExited();
    drain();
    EXPECT_EQ(pane->fResultCount, shown);
}

// A search's result list, unlike a stored list, is offered in summaries: each of the three
// display modes builds its rows from the search's documents.
TEST_F(SearchOptionsPane, SearchResultIsOfferedInEachDisplayMode)
{
    // The first articles and the first media of the sample, as a search would find them:
    // tiles show media only.
    const int32_t documents = app->getDataManager()->getDataSet(13)->getDocCount(0);
    ASSERT_GE(documents, 3);
    std::vector<int32_t> found;
    int32_t articles = 0, media = 0;
    for (int32_t doc = 0; doc < documents; ++doc) {
        int32_t& taken = app->isArticleDoc(doc) ? articles : media;
        if (taken < 6) {
            ++taken;
            found.push_back(doc);
        }
    }
    ASSERT_GT(media, 0);
    const auto count = static_cast<int32_t>(found.size());
    std::string text = std::to_string(count) + ":" + std::to_string(found.back()) + ":";
    for (size_t i = 0; i < found.size(); ++i)
        text += (i ? "," : "") + std::to_string(found[i]);
    auto* search = new AVQLoSearchState();
    search->setFullList(new ALoArray(text.c_str()));
    frame()->getAppState()->setSearchState(search);
    pane->refresh();
    pane->setQuery("0:-2");
    drain();
    ASSERT_EQ(pane->fFromSearch, 1);
    ASSERT_EQ(rows(), count);
    EXPECT_EQ(status(Pane::kDisplayCommand, Pane::kSummaryMode), 1) << "a search's result has summaries";
    for (int16_t mode : {Pane::kSummaryMode, Pane::kThumbnailMode, Pane::kListMode}) {
        SCOPED_TRACE(mode);
        run(Pane::kDisplayCommand, mode);
        ASSERT_EQ(pane->fDisplayMode, mode);
        EXPECT_EQ(dynamic_cast<ATileList*>(pane->renderer()) != nullptr, mode == Pane::kThumbnailMode);
        // The mode may narrow the kind (thumbnails show media only): the rows are the kind's.
        EXPECT_GT(rows(), 0);
        EXPECT_EQ(rows(), pane->getResultCount());
        EXPECT_LE(rows(), count);
    }
    EXPECT_EQ(rows(), count) << "the list mode keeps every document";
}

// The options opened stay open for the next search's list, which the pane is refreshed for
// while it is still empty: the area shows them as the ticked button says, where the button
// stayed ticked over a list without them (its click then hid nothing). A list without
// documents closes the area and hides the button.
TEST_F(SearchOptionsPane, TheOptionsAreaFollowsItsButtonFromOneListToTheNext)
{
    // The list area starts under the options while they are open, at the top otherwise.
    const auto optionsOpen = [this] { return pane->fListArea->getResizeFrame()[1].fValue != 0; };
    showLargestList();
    ASSERT_EQ(status(Pane::kOptionsButton), 1);
    ASSERT_FALSE(optionsOpen());
    run(Pane::kOptionsButton);
    ASSERT_TRUE(optionsOpen());
    pane->clearList();
    showLargestList();
    EXPECT_EQ(status(Pane::kOptionsButton), 5);
    EXPECT_TRUE(optionsOpen());
    pane->setQuery("0:-1");
    drain();
    EXPECT_EQ(status(Pane::kOptionsButton), 2);
    EXPECT_FALSE(optionsOpen());
}

TEST_F(SearchOptionsPane, EmptyListShowsEmptyWithoutAnOrder)
{
    for (const char* ref : {"0:-1", "", "-1:3", "0:-7"}) {
        SCOPED_TRACE(ref);
        showLargestList();
        pane->setQuery(ref);
        drain();
        EXPECT_EQ(rows(), 0);
        EXPECT_EQ(pane->fSortOrder, nullptr);
        EXPECT_EQ(pane->fResultCount, 0);
        EXPECT_EQ(pane->fTypeListsReady, 0);
    }
    // A kind without documents: no rows and no order.
    showLargestList();
    setAvailableTypes({0});
    pane->fTypeFilter = 3;
    pane->fillList();
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(pane->fSortOrder, nullptr);
}

// A list whose documents the global base lacks: the theme outlines fail while their groups
// are read (this pane's, and the one of the options pane it derives from, whose group list
// reads as it is made). The base error reaches the caller, whatever was built for the
// outline goes (the leak checker of the sanitized build sees the rest) and the plain list
// shows again.
TEST_F(SearchOptionsPaneShortBase, ReadErrorWhileBuildingTheOutlineLosesNothing)
{
    ASSERT_EQ(app->getDataManager()->getDataSet(1)->getDocCount(1), kKeptDocuments);
    showLargestList();
    withThemeTables();
    ASSERT_GE(rows(), 2);
    const std::vector<int32_t> all = members(pane->fList);
    ASSERT_TRUE(std::any_of(all.begin(), all.end(), [](int32_t doc) { return doc >= kKeptDocuments; }));
    auto* lines = dynamic_cast<ALineList*>(pane->renderer());
    ASSERT_NE(lines, nullptr);
    struct Case
    {
        const char* what;
        std::function<void()> build;
    };
    const Case cases[] = {
        {"theme order",
         [&] {
             pane->fSortMode = Pane::kByTheme;
             pane->fillList();
         }},
        {"options pane's outline",
         [&] { pane->LROptionsAfficherDVDPane::buildThemeModel(lines, pane->fList); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(c.build(), AError);
        auto* raised = dynamic_cast<AJQError*>(gCurrentError);
        ASSERT_NE(raised, nullptr) << "a base error";
        EXPECT_EQ(raised->fCode, 2000u);
        EXPECT_EQ(pane->fGroupTree, nullptr);
        // Back to the plain list, which reads only the document table.
        run(Pane::kSortCommand, Pane::kRelevance);
        EXPECT_EQ(pane->fSortMode, Pane::kRelevance);
        EXPECT_EQ(rows(), static_cast<int32_t>(all.size()));
    }
}

// The list narrowed by a word is kept in a file of its own, copied with each step of the
// history: with the temporary folder's disk full, the steps that copy it are told once
// each, in the reader's words, leave no cut list and keep the list shown.
class FullTemporaryFolderOptionsPane : public SearchOptionsPane
{
protected:
    FullTemporaryFolderOptionsPane() { fProgramsWorld = true; }
    void SetUp() override
    {
        if (vqtest::underFailingDisk())
            SearchOptionsPane::SetUp();
    }
    void TearDown() override
    {
        if (vqtest::underFailingDisk())
            SearchOptionsPane::TearDown();
    }
};

TEST_F(FullTemporaryFolderOptionsPane, TheStepsThatCopyTheNarrowedListAreToldAndLeaveNoCutList)
{
    if (!vqtest::underFailingDisk()) {
        vqtest::expectRerunUnderFailingDiskPasses(VQ_ENOSPC_SHIM);
        return;
    }
    showLargestList();
    const std::string word = titleWord();
    ASSERT_GE(word.size(), 4u);
    pane->fFilterEdit->setText(AString(word.c_str()));
    act([&] { run(Pane::kApplyFilter); });
    ASSERT_TRUE(vqtest::shownMessageBoxes().empty()) << told();
    const std::vector<int32_t> narrowed = members(pane->fList);
    const std::string temp = home.privateFolder();
    const auto listFiles = [&] {
        std::set<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(temp))
            if (entry.path().filename().string().rfind("lo", 0) == 0)
                files.insert(entry.path().string());
        return files;
    };
    const std::set<std::string> before = listFiles();
    // A step that keeps the list, as opening one of its documents does.
    const auto step = [&] {
        act([&] { frame()->pushState(frame()->buildAppState(1, 1, 1, 1, -1, 0, -1), 1, 1); });
    };
    setenv("VQ_ENOSPC_CALLS", "write,flush", 1);
    setenv("VQ_ENOSPC_ERROR", "ENOSPC", 1);
    setenv("VQ_ENOSPC_AT", "1", 1);
    setenv("VQ_ENOSPC_FULL", "1", 1);
    setenv("VQ_ENOSPC_NAME", "lo*", 1);
    setenv("VQ_ENOSPC_ROOT", temp.c_str(), 1);
    step();
    step();
    unsetenv("VQ_ENOSPC_ROOT");
    const auto& boxes = vqtest::shownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << told();
    EXPECT_NE(
        boxes[0].text.find("copier une liste de documents dans son dossier temporaire : le disque est plein"),
        std::string::npos)
        << told();
    EXPECT_FALSE(app->isQuitting()) << told();
    EXPECT_FALSE(fLoopEnded) << told();
    EXPECT_EQ(listFiles(), before) << "a cut list stays";
    // With room again, a step copies the list into a file of its own, unsaid.
    vqtest::resetDisplayRecords();
    step();
    EXPECT_TRUE(vqtest::shownMessageBoxes().empty()) << told();
    ALo* kept = frame()->getAppState()->fLeftState->getLoFilter(Pane::kWordFilterList);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->fKind, kLoFile);
    EXPECT_EQ(members(kept), members(pane->fWordFilter));
    // Each step back shows the narrowed list.
    for (int back = 0; back < 2; ++back) {
        act([&] { frame()->goBack(1); });
        pane->setQuery(reference.c_str());
        EXPECT_EQ(members(pane->fList), narrowed);
    }
    EXPECT_TRUE(vqtest::shownMessageBoxes().empty()) << told();
}

} // namespace

namespace {

// The results in their summary mode, an article's row with an excerpt of its text around
// the search's word, while the engine's copies of the stored texts are refused (a full
// temporary disk), answering errors as the program does: the refusal is told once for the
// list, however often its rows are drawn (the box's own loop draws them again), each row
// shows its title without an excerpt, and the reader goes on; with room again the excerpts
// come back, unsaid. Each row drawn told the refusal anew; a row whose copy was made between
// two refused ones made the next tell it again.
TEST_F(FullTemporaryFolderOptionsPane, ExcerptsOfCopiesTheDiskRefusesAreToldOnceAndShowNothing)
{
    if (!vqtest::underFailingDisk()) {
        vqtest::expectRerunUnderFailingDiskPasses(VQ_ENOSPC_SHIM);
        return;
    }
    std::vector<int32_t> found;
    for (int32_t doc = 0; doc < 60; ++doc)
        if (app->isArticleDoc(doc))
            found.push_back(doc);
    ASSERT_GT(found.size(), 2u);
    std::string text = std::to_string(found.size()) + ":" + std::to_string(found.back()) + ":";
    for (size_t i = 0; i < found.size(); ++i)
        text += (i ? "," : "") + std::to_string(found[i]);
    auto* search = new AVQLoSearchState();
    auto* hits = new ALoArray(text.c_str());
    AString word;
    app->getDataManager()->getDataSet(1)->getTextFilter().filterText(word, "de", -1);
    hits->fWords.addKey(word);
    search->setFullList(hits);
    frame()->getAppState()->setSearchState(search);
    pane->refresh();
    pane->setQuery("0:-2");
    drain();
    run(Pane::kDisplayCommand, Pane::kSummaryMode);
    ASSERT_EQ(pane->fDisplayMode, Pane::kSummaryMode);
    const auto lines = [&] {
        std::vector<std::string> out;
        act([&] {
            for (int32_t row = 0; row < rows(); ++row) {
                AString line;
                pane->fFeeder->getLineText(line, row, 0);
                out.push_back(line.text());
            }
        });
        return out;
    };
    // The rows of articles with an excerpt: its cell holds text after its colour code.
    const auto excerpts = [](const std::vector<std::string>& shown) {
        size_t n = 0;
        for (const std::string& line : shown)
            n += line.find("/F/@C12/...") != std::string::npos;
        return n;
    };
    const std::vector<std::string> whole = lines();
    ASSERT_GE(excerpts(whole), 2u) << "rows with an excerpt to refuse";
    ASSERT_TRUE(vqtest::shownMessageBoxes().empty()) << told();
    // Every copy refused; or only the longer ones (a disk with room for a short text), so
    // that rows whose copies are made stand between rows whose copies are refused.
    struct Case
    {
        const char* what;
        const char* calls;
        const char* from; // the offset a refused write reaches; "" for any
    };
    const Case cases[] = {{"every copy", "write,flush", ""}, {"the longer copies", "write", "400"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vqtest::resetDisplayRecords();
        setenv("VQ_ENOSPC_CALLS", c.calls, 1);
        setenv("VQ_ENOSPC_FROM", c.from, 1);
        setenv("VQ_ENOSPC_ERROR", "ENOSPC", 1);
        setenv("VQ_ENOSPC_AT", "1", 1);
        setenv("VQ_ENOSPC_FULL", "1", 1);
        setenv("VQ_ENOSPC_NAME", "jqd*", 1);
        setenv("VQ_ENOSPC_ROOT", home.privateFolder().c_str(), 1);
        const std::vector<std::string> refused = lines();
        const std::vector<std::string> drawnAgain = lines();
        unsetenv("VQ_ENOSPC_ROOT");
        unsetenv("VQ_ENOSPC_FROM");
        EXPECT_FALSE(app->isQuitting()) << told();
        EXPECT_FALSE(fLoopEnded) << told();
        const auto& boxes = vqtest::shownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << told();
        EXPECT_NE(boxes[0].text.find("copier ce document dans son dossier temporaire : le disque est plein"),
                  std::string::npos)
            << told();
        if (*c.from) {
            EXPECT_GT(excerpts(refused), 0u) << "a short copy is made";
            EXPECT_LT(excerpts(refused), excerpts(whole)) << "a long copy is refused";
        } else {
            EXPECT_EQ(excerpts(refused), 0u);
        }
        EXPECT_EQ(drawnAgain, refused);
        ASSERT_EQ(refused.size(), whole.size());
        vqtest::resetDisplayRecords();
        EXPECT_EQ(lines(), whole);
        EXPECT_TRUE(vqtest::shownMessageBoxes().empty()) << told();
    }
}

} // namespace
