// The article header on the sample: its title and author line, the author links and the
// authors' pop-down box opened and closed by clicks, the markup built from the authors
// field, and the box outliving its controller.
#include <gtest/gtest.h>

#include <string>

#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "document/model/gmodel.h"
#include "document/views/glist.h"
#include "document/views/grender.h"
#include "document/views/gviews.h"
#include "framework/controls/fcontrol.h"
#include "framework/controls/fscroll.h"
#include "panes/author/AuteurWin.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/docks/DockTopJqcfPane.h"
#include "panes/docks/dockheader.h"
#include "panes/panes_support.h"
#include "platform/testing/testing.h"

namespace {

using panestest::SampleAppTest;

// An article of the sample's authors' table, by author 0.
constexpr int32_t kJqcfMills = 44;
// "La Camargue", written by the geography staff, an entry of the authors' table too.
constexpr int32_t kCamargue = 38;
// "Les chemins de fer en France", longer than any screen.
constexpr int32_t kRailways = 50;

std::string jqcfShownText(ARendererView* view)
{
    ARenderer* r = viewRenderer(view);
    if (!r || !r->model())
        return "";
    return r->model()->getText(ARange{0, r->model()->modelLength()}).text();
}

class ArticleHeader : public SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        pane = objectCast<DockTopJqcfPane>(dock()->fDockTopJqcfPane);
        ASSERT_NE(pane, nullptr);
        cluster = objectCast<APopDownCluster>(dock()->getItem(APopDownCluster::kClusterId));
        ASSERT_NE(cluster, nullptr);
    }
    void clickCentre(ADisplayComponent* item)
    {
        const APoint size = item->getSize();
        clickAt(item, size.h / 2, size.v / 2);
    }
    ADisplayComponent* popDownButton() const
    {
        return objectCast<ADisplayComponent>(pane->getItem(DockTopJqcfPane::kPopDownButton));
    }
    // The click was taken once: the target coming back to the clicked view when the window
    // closes is no new click, and builds no window again.
    void closeAuthorWindowOnce()
    {
        AComponent::doCommand(authorWindow()->tryClose());
        drain();
        EXPECT_EQ(authorWindow(), nullptr);
    }
    bool boxOpen() const { return pane->fPopDown && pane->fPopDown->isOpen(); }
    // The text of the box's rows, "" when it shows none.
    std::string boxRows() const
    {
        auto* rows = dynamic_cast<ALineList*>(viewRenderer(cluster->getView()));
        if (!rows || !rows->model())
            return "";
        return rows->model()->getText(ARange{0, rows->model()->modelLength()}).text();
    }
    AuteurWin* authorWindow() const { return objectCast<AuteurWin>(frame()->fAuthorWindow); }

    DockTopJqcfPane* pane = nullptr;
    APopDownCluster* cluster = nullptr;
};

TEST_F(ArticleHeader, AuthorLinesBecomeLinksAndRows)
{
    const struct
    {
        const char* authors;
        const char* line;
        const char* rows;
    } cases[] = {
        {"", "/4", ""},
        {"Jeanne Martin\t12", "///F/4Par {r/E/4Jeanne Martin#12}", "/B/0 Jeanne Martin#12\n"},
        {"A\t12\nB\t345", "///F/4Par {r/E/4A#12}/F/4, {r/E/4B#345}", "/B/0 A#12\n/B/0 B#345\n"},
        // No TAB: no number; a last line break adds nothing.
        {"R\xE9"
         "daction\n",
         "///F/4Par {r/E/4R\xE9"
         "daction#}",
         "/B/0 R\xE9"
         "daction#\n"},
        // Each line break ends an author: a CR after a line feed is one more, empty.
        {"A\t1\n\rB\t2", "///F/4Par {r/E/4A#1}/F/4, {r/E/4#}/F/4, {r/E/4B#2}",
         "/B/0 A#1\n/B/0 #\n/B/0 B#2\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.authors);
        pane->buildAuthorTexts(c.authors);
        EXPECT_STREQ(pane->fAuthorsMarkup.text(), c.line);
        EXPECT_STREQ(pane->fPopDownMarkup.text(), c.rows);
    }
}

TEST_F(ArticleHeader, ShowsTheTitleAndTheAuthorsAndOpensTheAuthorWindow)
{
    push(1, 0, 0, false, kJqcfMills);
    ASSERT_TRUE(pane->isShown());
    EXPECT_EQ(jqcfShownText(pane->fTitleView),
              std::string(app->getDataManager()->getDocTitle(kJqcfMills).text()));
    EXPECT_EQ(jqcfShownText(pane->fAuthorsView), "Par Jeanne Martin");
    EXPECT_STREQ(pane->fPopDownMarkup.text(), "/B/0 Jeanne Martin#0\n");
    EXPECT_FALSE(cluster->isVisible());
    snapshot("article_header");

    // A click on the name: the author window, the reader coming from this article.
    clickAt(pane->fAuthorsView, 50, pane->fAuthorsView->getSize().v / 2);
    AuteurWin* w = authorWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->fFromDoc, kJqcfMills);
    closeAuthorWindowOnce();
    // No document: both lines empty, the last authors kept for the box.
    push(1, 0, 0, false, -1);
    ASSERT_TRUE(pane->isShown());
    EXPECT_EQ(jqcfShownText(pane->fTitleView), "");
    EXPECT_EQ(jqcfShownText(pane->fAuthorsView), "");
    EXPECT_STREQ(pane->fPopDownMarkup.text(), "/B/0 Jeanne Martin#0\n");
}

// A click on an author's name when the frame has no state left opens nothing, and says
// nothing to the reader.
TEST_F(ArticleHeader, AnAuthorClickWithoutAStateDoesNothing)
{
    push(1, 0, 0, false, kJqcfMills);
    ASSERT_TRUE(pane->isShown());
    frame()->deleteHistories();
    ASSERT_EQ(pane->getAppState(), nullptr);
    const size_t boxes = vqtest::shownMessageBoxes().size();
    clickAt(pane->fAuthorsView, 50, pane->fAuthorsView->getSize().v / 2);
    EXPECT_EQ(authorWindow(), nullptr);
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), boxes);
}

TEST_F(ArticleHeader, TheStaffsNameOpensTheStaffsOwnPage)
{
    push(1, 0, 0, false, kCamargue);
    ASSERT_TRUE(pane->isShown());
    EXPECT_EQ(jqcfShownText(pane->fAuthorsView), "Par R\xE9"
                                                 "daction g\xE9"
                                                 "ographie");
    // A click on the staff's name: their own page, not another author's.
    clickAt(pane->fAuthorsView, 50, pane->fAuthorsView->getSize().v / 2);
    AuteurWin* w = authorWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->fFromDoc, kCamargue);
    EXPECT_NE(jqcfShownText(w->fTitleView)
                  .find("R\xE9"
                        "daction g\xE9"
                        "ographie"),
              std::string::npos)
        << jqcfShownText(w->fTitleView);
    closeAuthorWindowOnce();
}

TEST_F(ArticleHeader, ThePopDownOpensAndClosesByClicks)
{
    push(1, 0, 0, false, kJqcfMills);
    ASSERT_NE(popDownButton(), nullptr);
    clickCentre(popDownButton());
    ASSERT_TRUE(boxOpen());
    EXPECT_TRUE(cluster->isVisible());
    EXPECT_EQ(ADisplayComponent::getPopDown(), cluster);
    auto* rows = dynamic_cast<ALineList*>(viewRenderer(cluster->getView()));
    ASSERT_NE(rows, nullptr);
    ASSERT_NE(rows->model(), nullptr);
    EXPECT_NE(boxRows().find("Jeanne Martin"), std::string::npos);
    snapshot("article_header_popdown");

    // The button again closes it.
    clickCentre(popDownButton());
    EXPECT_FALSE(boxOpen());
    EXPECT_FALSE(cluster->isVisible());

    // Its close button.
    clickCentre(popDownButton());
    ASSERT_TRUE(boxOpen());
    clickCentre(objectCast<ADisplayComponent>(cluster->getItem(APopDownCluster::kCloseButton)));
    EXPECT_FALSE(boxOpen());
    EXPECT_FALSE(cluster->isVisible());

    // A click outside it, on the article's title.
    clickCentre(popDownButton());
    ASSERT_TRUE(boxOpen());
    clickAt(pane->fTitleView, 5, 5);
    EXPECT_FALSE(cluster->isVisible());
    EXPECT_FALSE(boxOpen());

    // A row of the box: the author window for that author.
    clickCentre(popDownButton());
    ASSERT_TRUE(boxOpen());
    const ARect row = rows->itemRect(0);
    clickAt(cluster->getView(), row.left + 12, (row.top + row.bottom) / 2);
    AuteurWin* w = authorWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->fFromDoc, kJqcfMills);
    closeAuthorWindowOnce();
}

// A person's second click on the button comes apart from the first, no double click: its
// press, outside the box, must not hide it for the click to open it again.
TEST_F(ArticleHeader, TheButtonClickedAgainApartClosesTheBox)
{
    push(1, 0, 0, false, kJqcfMills);
    ADisplayComponent* button = popDownButton();
    ASSERT_NE(button, nullptr);
    const APoint size = button->getSize();
    const int32_t far = GetSystemMetrics(SM_CXDOUBLECLK) / 2 + 2;
    ASSERT_LT(2 * far, size.h);
    for (int round = 0; round < 2; ++round) {
        clickAt(button, size.h / 2 - far, size.v / 2);
        ASSERT_TRUE(boxOpen()) << "round " << round;
        clickAt(button, size.h / 2 + far, size.v / 2);
        EXPECT_FALSE(boxOpen()) << "round " << round;
        EXPECT_FALSE(cluster->isVisible()) << "round " << round;
    }
    // Opened again, a click outside it still hides it.
    clickAt(button, size.h / 2 - far, size.v / 2);
    ASSERT_TRUE(boxOpen());
    clickAt(pane->fTitleView, 5, 5);
    EXPECT_FALSE(boxOpen());
    EXPECT_FALSE(cluster->isVisible());
}

// A person's clicks on the button, apart as two clicks are and not a double click: the
// second closes the box, and a press held there hides nothing until its release. A press
// taken off the button before its release is no click: the box stays open.
TEST_F(ArticleHeader, TheButtonsOwnSecondClickClosesTheBox)
{
    struct TestClockInScope
    {
        TestClockInScope() { vqtest::useTestClock(); }
        ~TestClockInScope() { vqtest::useRealClock(); }
    } clock;
    const auto apart = [] { vqtest::advanceClock(GetDoubleClickTime() + 100); };
    push(1, 0, 0, false, kJqcfMills);
    ADisplayComponent* button = popDownButton();
    ASSERT_NE(button, nullptr);
    const POINT at = panestest::onScreen(button, APoint(button->getSize().h / 2, button->getSize().v / 2));
    const POINT away = panestest::onScreen(pane->fTitleView, APoint(5, 5));
    const struct
    {
        const char* how;
        bool held;
    } cases[] = {{"a second click", false}, {"a press held, then let go", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        clickCentre(button);
        ASSERT_TRUE(boxOpen());
        apart();
        if (c.held) {
            vqtest::moveMouse(at.x, at.y);
            vqtest::mouseDown();
            drain();
            EXPECT_TRUE(cluster->isVisible()) << "the press alone hid the box";
            vqtest::advanceClock(300);
            vqtest::mouseUp();
            drain();
        } else {
            clickCentre(button);
        }
        EXPECT_FALSE(boxOpen());
        EXPECT_FALSE(cluster->isVisible());
        apart();
    }

    clickCentre(button);
    ASSERT_TRUE(boxOpen());
    apart();
    vqtest::moveMouse(at.x, at.y);
    vqtest::mouseDown();
    drain();
    vqtest::moveMouse(away.x, away.y);
    vqtest::mouseUp();
    drain();
    EXPECT_TRUE(boxOpen());
    EXPECT_TRUE(cluster->isVisible());
    apart();
    // Still the box's button: its next click closes it, and a click outside after it changes
    // nothing more.
    clickCentre(button);
    EXPECT_FALSE(boxOpen());
    apart();
    clickAt(pane->fTitleView, 5, 5);
    EXPECT_FALSE(cluster->isVisible());
    apart();
    clickCentre(button);
    EXPECT_TRUE(boxOpen());
    EXPECT_TRUE(cluster->isVisible());
}

// Without a document the header keeps the last authors: its button opens the box on them.
// Another kind of document hides the header but leaves the open box as it is.
TEST_F(ArticleHeader, TheBoxListsTheLastAuthorsAndOutlivesItsHeader)
{
    push(1, 0, 0, false, kJqcfMills);
    push(1, 0, 0, false, -1);
    ASSERT_TRUE(pane->isShown());
    clickCentre(popDownButton());
    ASSERT_TRUE(boxOpen());
    EXPECT_NE(boxRows().find("Jeanne Martin"), std::string::npos);

    // An atlas map: the article header goes, the box stays open.
    push(1, 2, 0, false, 3);
    EXPECT_FALSE(pane->isShown());
    EXPECT_TRUE(boxOpen());
    EXPECT_TRUE(cluster->isVisible());
    // The box's own close button closes it, controller and box agreeing.
    clickCentre(objectCast<ADisplayComponent>(cluster->getItem(APopDownCluster::kCloseButton)));
    EXPECT_FALSE(boxOpen());
    EXPECT_FALSE(cluster->isVisible());
}

// The box hangs from the top of the document area, 236 by 240 and 4 pixels in from its
// right edge, in the maximised frame and in a smaller one.
TEST_F(ArticleHeader, TheBoxHangsFromTheTopRightOfTheDocumentArea)
{
    auto* area = cluster->getDisplayParent();
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->getId(), 2000);
    HWND window = frame()->findNativeHwnd();
    for (const bool smaller : {false, true}) {
        SCOPED_TRACE(smaller);
        if (smaller) {
            ShowWindow(window, SW_RESTORE);
            MoveWindow(window, 10, 10, 900, 600, TRUE);
            drain();
            vqtest::runUntilIdle();
        }
        const APoint size = area->getSize();
        const ARect box = cluster->getFrame();
        EXPECT_EQ(box.left, size.h - 240);
        EXPECT_EQ(box.top, 0);
        EXPECT_EQ(box.right, size.h - 4);
        EXPECT_EQ(box.bottom, 240);
    }
}

// The box is drawn in the frame's window, the article's scroll bar is a window of its own:
// open, the box is seen whole over the bar, its close button under the bar's place takes the
// press and the click; shut, the bar is whole again and takes the mouse.
TEST_F(ArticleHeader, TheOpenBoxLiesWholeOverTheArticlesScrollBar)
{
    push(1, 0, 0, false, kRailways);
    vqtest::runUntilIdle();
    const POINT boxAt = panestest::onScreen(cluster, APoint(0, 0));
    const APoint boxSize = cluster->getSize();
    const RECT box{boxAt.x, boxAt.y, boxAt.x + boxSize.h, boxAt.y + boxSize.v};
    // The article's own bar, shown beside the long text and under the box's place.
    HWND bar = nullptr;
    RECT barRect{};
    ADisplayChildList all(dock(), true);
    AComponentIterator it(all);
    for (ADisplayComponent* c = it.first(); it.isValid() && !bar; c = it.next()) {
        auto* scrollBar = objectCast<AScrollBar>(c);
        HWND h = scrollBar ? scrollBar->getControlHandle() : nullptr;
        RECT r{}, shared{};
        if (h && !c->hasAncestor(cluster) && IsWindowVisible(h) && IsWindowEnabled(h) &&
            GetWindowRect(h, &r) && IntersectRect(&shared, &r, &box)) {
            bar = h;
            barRect = r;
        }
    }
    ASSERT_NE(bar, nullptr) << "no working scroll bar of the article under the box";
    auto* close = objectCast<ADisplayComponent>(cluster->getItem(APopDownCluster::kCloseButton));
    ASSERT_NE(close, nullptr);
    const POINT closeAt = panestest::onScreen(close, APoint(close->getSize().h / 2, close->getSize().v / 2));
    ASSERT_TRUE(PtInRect(&barRect, closeAt)) << "the close button is clear of the bar";
    EXPECT_EQ(WindowFromPoint(closeAt), bar);
    const std::string shots = home.home() + "/";
    const panestest::Screen before(shots + "before.png");

    clickCentre(popDownButton());
    ASSERT_TRUE(boxOpen());
    vqtest::runUntilIdle();
    snapshot("article_header_popdown_over_bar");
    const panestest::Screen open(shots + "open.png");
    // What the box draws with nothing in its way: the bar put away for a moment.
    ShowWindow(bar, SW_HIDE);
    drain();
    vqtest::runUntilIdle();
    const panestest::Screen bare(shots + "bare.png");
    ShowWindow(bar, SW_SHOWNA);
    drain();
    vqtest::runUntilIdle();
    int differing = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            differing += open.at(x, y) != bare.at(x, y);
    EXPECT_EQ(differing, 0) << "pixels of the open box not drawn as the box draws them";

    // Its close button, where the bar lies, takes the press: the box stays until the release.
    EXPECT_NE(WindowFromPoint(closeAt), bar);
    vqtest::moveMouse(closeAt.x, closeAt.y);
    vqtest::mouseDown();
    drain();
    EXPECT_TRUE(cluster->isVisible()) << "the press went past the close button";
    vqtest::mouseUp();
    drain();
    EXPECT_FALSE(boxOpen());
    EXPECT_FALSE(cluster->isVisible());

    // Shut, the bar is whole again: drawn as before the box, and the mouse's over all of it.
    vqtest::runUntilIdle();
    const panestest::Screen shut(shots + "shut.png");
    differing = 0;
    for (int y = barRect.top; y < barRect.bottom; ++y)
        for (int x = barRect.left; x < barRect.right; ++x)
            differing += shut.at(x, y) != before.at(x, y);
    EXPECT_EQ(differing, 0) << "pixels of the bar not back once the box is shut";
    EXPECT_EQ(WindowFromPoint(closeAt), bar);
}

TEST_F(ArticleHeader, TheBoxForgetsAControllerThatWent)
{
    push(1, 0, 0, false, kJqcfMills);
    APopDownController* driving = pane->fPopDown;
    ASSERT_EQ(cluster->fController, driving);
    {
        APopDownController other(pane, cluster);
        cluster->setController(&other);
        other.open(nullptr);
        drain();
        EXPECT_TRUE(cluster->isVisible());
    }
    EXPECT_EQ(cluster->fController, nullptr);
    // Hidden with no controller: nothing more than hidden.
    cluster->setVisible(false);
    EXPECT_FALSE(cluster->isVisible());
    cluster->setController(driving);
}

} // namespace
