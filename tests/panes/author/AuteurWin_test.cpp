// The author window on the sample: an article's author link opens it on the author's name,
// text and articles, sorted, with the article the reader came from selected; a new request
// replaces the open window; a click on an article of the list opens it and the window stays.
#include "panes/panes_support.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/lists/sfeeders.h"
#include "document/lines/glines.h"
#include "document/model/gmodel.h"
#include "document/views/glist.h"
#include "document/views/gviews.h"
#include "framework/controls/fscroll.h"
#include "panes/author/AuteurWin.h"
#include "panes/doc/DocJqcfPane.h"
#include "platform/testing/testing.h"

namespace {

// The sample's authors: entry 0 wrote documents 44 ("Les moulins de Provence") and 46
// ("Les bastides"), entry 1 document 43 ("Les montgolfi\xE8res").
constexpr int32_t kMills = 44;
constexpr int32_t kBastides = 46;
constexpr int32_t kBalloons = 43;

class AuthorWindow : public panestest::SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
    }
    AuteurWin* window() const { return objectCast<AuteurWin>(frame()->fAuthorWindow); }
    static std::string shownText(ARendererView* view)
    {
        ARenderer* r = view->getRendererLayer()->getRenderer();
        if (!r || !r->model())
            return "";
        return r->model()->getText(ARange{0, r->model()->sourceLength()}).text();
    }
    // The reader on the mills' article, the author window opened from it.
    AuteurWin* openOnTheMills()
    {
        push(1, 1, 0, false, kMills);
        frame()->showAuthorWindow(0, kMills);
        drain();
        return window();
    }
    static ALineList* works(AuteurWin* w)
    {
        return dynamic_cast<ALineList*>(w->fWorksView->getRendererLayer()->getRenderer());
    }
    static std::string row(AuteurWin* w, int32_t n)
    {
        AString line;
        w->fWorksFeeder->getLineText(line, n, 0);
        return line.text();
    }
};

TEST_F(AuthorWindow, AnArticlesAuthorLinkShowsTheAuthorWithTheArticleSelected)
{
    push(1, 1, 0, false, kMills);
    auto* article = panestest::findBelow<DocJqcfPane>(frame());
    ASSERT_NE(article, nullptr);
    article->followLinkText("A:0");
    drain();
    AuteurWin* w = window();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->fFromDoc, kMills);
    EXPECT_NE(shownText(w->fTitleView).find("Jeanne Martin"), std::string::npos) << shownText(w->fTitleView);
    EXPECT_NE(shownText(w->fTextView).find("Historienne du paysage"), std::string::npos)
        << shownText(w->fTextView);
    // Sorted by title: the bastides before the mills, whose row is the one selected.
    ASSERT_NE(w->fWorksFeeder, nullptr);
    ASSERT_EQ(w->fWorksFeeder->count(), 2);
    EXPECT_NE(row(w, 0).find("bastides"), std::string::npos) << row(w, 0);
    EXPECT_NE(row(w, 1).find("moulins"), std::string::npos) << row(w, 1);
    ALineList* list = works(w);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->firstSelectedItem(), 1);
    EXPECT_TRUE(IsWindowVisible(w->getHwnd()));
    // Both boxes scroll by the bars their templates include.
    for (ARendererView* view : {w->fTextView, w->fWorksView}) {
        ASSERT_NE(view->getScroller(), nullptr);
        EXPECT_NE(view->getScroller()->getLink(1), nullptr);
    }
    snapshot("author_window");
}

TEST_F(AuthorWindow, ANewRequestReplacesTheOpenWindow)
{
    frame()->showAuthorWindow(0, kMills);
    drain();
    AuteurWin* first = window();
    ASSERT_NE(first, nullptr);
    HWND firstHwnd = first->getHwnd();
    frame()->showAuthorWindow(1, kBalloons);
    drain();
    AuteurWin* second = window();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->getHwnd(), firstHwnd);
    EXPECT_FALSE(IsWindow(firstHwnd));
    EXPECT_NE(shownText(second->fTitleView).find("Louis Bernard"), std::string::npos);
    ASSERT_EQ(second->fWorksFeeder->count(), 1);
    EXPECT_EQ(works(second)->firstSelectedItem(), 0);

    // Closed by the reader, the window is forgotten.
    HWND closed = second->getHwnd();
    frame()->doCommand(second->tryClose());
    drain();
    EXPECT_EQ(frame()->fAuthorWindow, nullptr);
    EXPECT_FALSE(IsWindow(closed));
}

TEST_F(AuthorWindow, AnAuthorWithoutArticlesKeepsAnEmptyList)
{
    frame()->showAuthorWindow(0, kMills);
    drain();
    AuteurWin* w = window();
    ASSERT_NE(w, nullptr);
    AFeeder* shown = w->fWorksFeeder;
    w->setWorks("");
    EXPECT_EQ(w->fWorksFeeder, shown);
    EXPECT_EQ(w->fWorksFeeder->count(), 2);
}

TEST_F(AuthorWindow, AClickOnAnArticleOpensItAndTheWindowStays)
{
    AuteurWin* w = openOnTheMills();
    ASSERT_NE(w, nullptr);
    ALineList* list = works(w);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(panestest::clickListRow(list, 0), 3) << "a row's link";
    w->doMenuCommand(AuteurWin::kOpenWork, nullptr);
    drain();
    AppState* state = frame()->getAppState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->fDocNo, kBastides);
    EXPECT_EQ(window(), w);
    EXPECT_TRUE(IsWindowVisible(w->getHwnd()));
}

// Without the mouse: the window opens with its first stop, the text about the author,
// holding the keys, and Tab gives them to its list of articles, where the reader's article
// is the row selected; the arrow up and Return open the one above, and the window keeps
// the keys. The list was out of their reach: the keys went to the name.
TEST_F(AuthorWindow, TheKeysAloneOpenAnArticleOfTheList)
{
    AuteurWin* w = openOnTheMills();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(app->getTarget(), static_cast<AComponent*>(w->fTextView));
    vqtest::pressKey(VK_TAB);
    drain();
    ASSERT_EQ(app->getTarget(), static_cast<AComponent*>(w->fWorksView));
    ASSERT_EQ(works(w)->firstSelectedItem(), 1) << "the mills, after the bastides";
    vqtest::pressKey(VK_UP);
    drain();
    vqtest::pressKey(VK_RETURN);
    drain();
    EXPECT_EQ(frame()->getAppState()->fDocNo, kBastides);
    EXPECT_EQ(window(), w);
    EXPECT_EQ(app->getTarget(), static_cast<AComponent*>(w->fWorksView));
}

// Without the mouse, a text about the author longer than its box: the window opens on it,
// Tab and Shift+Tab move between it and the list, and the keys page through it as through
// an article. The list was the window's one stop and the text out of the keys' reach.
TEST_F(AuthorWindow, TheKeysTabToTheAuthorsTextAndPageThroughIt)
{
    AuteurWin* w = openOnTheMills();
    ASSERT_NE(w, nullptr);
    ARenderer* text = w->fTextView->getRendererLayer()->getRenderer();
    ASSERT_NE(text, nullptr);
    text->setModelFromText(
        panestest::longText("Historienne du paysage, elle a \xE9tudi\xE9 les moulins", 80).c_str(), nullptr);
    text->prepare();
    drain();
    // The window opens on the text; Tab and Shift+Tab move between its two stops, and stay
    // at the last and the first.
    ASSERT_EQ(app->getTarget(), static_cast<AComponent*>(w->fTextView));
    const struct
    {
        bool shift;
        ARendererView* to;
    } tabs[] = {{false, w->fWorksView}, {false, w->fWorksView}, {true, w->fTextView}, {true, w->fTextView}};
    for (const auto& tab : tabs) {
        pressKey(VK_TAB, tab.shift);
        ASSERT_EQ(app->getTarget(), static_cast<AComponent*>(tab.to)) << (tab.shift ? "Shift+Tab" : "Tab");
    }
    expectPagedByTheKeys(dynamic_cast<ALineLayout*>(text));
    // Back in the list, the reader's article is still the row selected.
    pressKey(VK_TAB);
    ASSERT_EQ(app->getTarget(), static_cast<AComponent*>(w->fWorksView));
    EXPECT_EQ(works(w)->firstSelectedItem(), 1) << "the list keeps its row";
}

// A longer list of works: the document the window was opened from is selected and stands
// two rows below the top; a picture among the works opens in a media window and the author
// window stays; the command without a row under the click does nothing.
TEST_F(AuthorWindow, TheReadersWorkStandsTwoRowsBelowTheTop)
{
    AuteurWin* w = openOnTheMills();
    ASSERT_NE(w, nullptr);
    const int32_t picture = firstPicture();
    ASSERT_GE(picture, 0);
    std::vector<int32_t> docs;
    for (int32_t doc = 0; doc < 80 && docs.size() < 16; ++doc)
        if (app->getDataManager()->getDocRecord(doc).fKind >= 0)
            docs.push_back(doc);
    ASSERT_GE(docs.size(), 12u);
    if (std::find(docs.begin(), docs.end(), picture) == docs.end())
        docs.push_back(picture);
    const auto count = static_cast<int32_t>(docs.size());
    std::string numbers;
    for (int32_t doc : docs)
        numbers += (numbers.empty() ? "" : ",") + std::to_string(doc);
    const int32_t greatest = *std::max_element(docs.begin(), docs.end());
    const std::string text = std::to_string(count) + ":" + std::to_string(greatest) + ":" + numbers;
    // Each row ends with "#" and the number of its document.
    auto docOfRow = [&](int32_t r) {
        const std::string line = row(w, r);
        return std::atoi(line.substr(line.rfind('#') + 1).c_str());
    };
    w->setWorks(text.c_str());
    drain();
    ASSERT_EQ(w->fWorksFeeder->count(), count);
    w->fFromDoc = docOfRow(4);
    w->setWorks(text.c_str());
    drain();
    ALineList* list = works(w);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->firstSelectedItem(), 4);
    EXPECT_EQ(list->getTopItem(), 2);

    int32_t pictureRow = -1;
    for (int32_t r = 0; r < count; ++r)
        if (docOfRow(r) == picture)
            pictureRow = r;
    ASSERT_GE(pictureRow, 0);
    AppState* shown = frame()->getAppState();
    const int16_t history = frame()->getHistoryCount();
    // Nothing under the command yet: no hit, nothing opened.
    EXPECT_EQ(w->doMenuCommand(AuteurWin::kOpenWork, nullptr), gNoChangeCommand);
    drain();
    EXPECT_EQ(app->fMediaWindows.count(), 0);
    EXPECT_EQ(frame()->getAppState(), shown);
    list->showLines(pictureRow, 0);
    drain();
    ASSERT_EQ(panestest::clickListRow(list, pictureRow), 3) << "a row's link";
    EXPECT_EQ(w->doMenuCommand(AuteurWin::kOpenWork, nullptr), gNoChangeCommand);
    drain();
    EXPECT_EQ(app->fMediaWindows.count(), 1);
    EXPECT_EQ(frame()->getAppState(), shown);
    EXPECT_EQ(frame()->getHistoryCount(), history);
    EXPECT_EQ(window(), w);
}

// An article clicked for real in the list opens it once: back on the reader's article,
// the focus leaving the list and coming back is no second click on the row.
TEST_F(AuthorWindow, AnArticleClickedOpensItOnceWhateverTheFocusDoes)
{
    AuteurWin* w = openOnTheMills();
    ASSERT_NE(w, nullptr);
    ALineList* list = works(w);
    ASSERT_NE(list, nullptr);
    clickRow(w->fWorksView, list, 0);
    ASSERT_EQ(frame()->getAppState()->fDocNo, kBastides) << "the click opens the row's article";
    EXPECT_EQ(list->hitKind(), 0) << "the click is taken";
    EXPECT_EQ(window(), w);

    AppState* back = push(1, 1, 0, false, kMills);
    focusAwayAndBack(w->fWorksView);
    focusAwayAndBack(w->fWorksView, w->fTextView);
    EXPECT_EQ(frame()->getAppState(), back) << "no second opening of the article";
    EXPECT_EQ(back->fDocNo, kMills);
}

} // namespace
