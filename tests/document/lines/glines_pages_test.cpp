// A line layout printed page after page: where each page breaks, the line cut by the page
// bottom, the line taller than a page, paragraphs that ask for a new page or another
// orientation, printing the selection only, and pages on which no line fits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errors/berror.h"
#include "doc_support.h"
#include "document/lines/glines.h"
#include "framework/application/fappli.h"
#include "fw_window_support.h"
#include "lines_support.h"

using namespace doctest;

namespace {

constexpr int32_t kWidth = 300;

class PageLayoutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = new fwtest::TestWindow(gApp, kWidth, 200);
        item = initObject(new TTextItem(window->view, ARect(0, 0, kWidth, 200)));
        item->show();
        layout = new ATextList(item, ARect(0, 0, kWidth, 200), nullptr);
        ARefCounted::addRef(layout);
        gApp->processPending();
    }
    void TearDown() override
    {
        ARefCounted::release(layout);
        delete window;
    }
    // The heights and start offsets of the lines as a page of that width lays them out.
    void load(const char* text)
    {
        layout->setModelFromText(text, nullptr);
        layout->setFrame(ARect(0, 0, kWidth, 10000), false);
        heights.clear();
        starts.clear();
        ends.clear();
        for (const auto& line : vqtest::wholeLines(layout)) {
            heights.push_back(line->fHeight);
            starts.push_back(ALineLayout::lineStartOffset(*line));
            ends.push_back(ALineLayout::lineEndOffset(*line));
        }
    }
    // The page breaks of a whole print run on pages of that height (at most 200 pages).
    std::vector<ARange> run(int32_t height, int16_t selectionOnly = 0)
    {
        std::vector<ARange> breaks;
        for (int16_t page = 0; layout->hasMorePages(selectionOnly) && page < 200; ++page) {
            layout->setPage(ARect(0, 0, kWidth, height), page, 0, selectionOnly,
                            static_cast<int16_t>(page - 1));
            breaks.push_back(layout->pageBreak());
        }
        return breaks;
    }

    fwtest::TestWindow* window = nullptr;
    TTextItem* item = nullptr;
    ATextList* layout = nullptr;
    std::vector<int32_t> heights, starts, ends;
};

const char kFour[] = "Premier paragraphe.\nDeuxieme paragraphe.\nTroisieme paragraphe.\nQuatrieme.\n";

TEST_F(PageLayoutTest, PagesBreakAfterTheLastLineThatFits)
{
    load(kFour);
    ASSERT_EQ(heights.size(), 4u);
    const int32_t h = heights[0];
    // Everything on one page: after it the break is the text's end.
    std::vector<ARange> breaks = run(10 * h);
    ASSERT_EQ(breaks.size(), 1u);
    EXPECT_EQ(breaks[0].start, ends[3]);
    EXPECT_EQ(breaks[0].end, 0);
    EXPECT_FALSE(layout->hasMorePages(0));

    // Two lines and a half: the third line is cut by the bottom and starts the next page.
    auto* fresh = static_cast<ATextList*>(layout->clone(ARect(0, 0, kWidth, 10), 1, 1, nullptr));
    ARefCounted::addRef(fresh);
    ARefCounted::release(layout);
    layout = fresh;
    layout->setPage(ARect(0, 0, kWidth, 2 * h + h / 2), 0, 0, 0, -1);
    EXPECT_EQ(layout->pageBreak().start, starts[2]);
    EXPECT_EQ(layout->pageBreak().end, 0);
    EXPECT_NE(layout->fSettings & 0x2, 0) << "the cut line is left for the next page";
    layout->setPage(ARect(0, 0, kWidth, 2 * h + h / 2), 1, 0, 0, 0);
    EXPECT_EQ(layout->pageBreak().start, ends[3]);
    EXPECT_EQ(layout->fSettings & 0x2, 0);
    EXPECT_FALSE(layout->hasMorePages(0));
}

TEST_F(PageLayoutTest, ALineTallerThanThePageGoesOnInsideIt)
{
    load("Une seule ligne.\n");
    ASSERT_EQ(heights.size(), 1u);
    const int32_t page = heights[0] / 3 + 1;
    const std::vector<ARange> breaks = run(page);
    ASSERT_GE(breaks.size(), 3u);
    // Each page shows the next band of the line, then the text ends.
    for (size_t i = 0; i + 1 < breaks.size(); ++i) {
        EXPECT_EQ(breaks[i].start, starts[0]) << i;
        EXPECT_EQ(breaks[i].end, static_cast<int32_t>(i + 1) * page) << i;
    }
    EXPECT_EQ(breaks.back().start, ends[0]);
    EXPECT_EQ(breaks.back().end, 0);
}

TEST_F(PageLayoutTest, ParagraphsAskForANewPageOrAnotherOrientation)
{
    // The second paragraph starts a page, the third wants a landscape page, the fourth a
    // portrait one; no printer is set up here, so the printer stays portrait.
    load("Premier.\n/.Sur une nouvelle page.\n/~En paysage.\n/,En portrait.\n");
    ASSERT_EQ(heights.size(), 4u);
    const ARect page(0, 0, kWidth, 20 * heights[0]);
    EXPECT_EQ(layout->nextPageOrientation(0, -1), 0);
    layout->setPage(page, 0, 0, 0, -1);
    EXPECT_EQ(layout->pageBreak().start, ends[0]);
    EXPECT_EQ(layout->nextPageOrientation(1, 0), 0);
    // At the top of its page the new-page paragraph stays; the landscape one goes on.
    layout->setPage(page, 1, 0, 0, 0);
    EXPECT_EQ(layout->pageBreak().start, ends[1]);
    EXPECT_EQ(layout->nextPageOrientation(2, 1), 2);
    // The printer stayed portrait: the landscape paragraph heads the page and the
    // portrait one, which asks for what the printer has, follows it.
    layout->setPage(page, 2, 0, 0, 1);
    EXPECT_EQ(layout->pageBreak().start, ends[3]);
    EXPECT_FALSE(layout->hasMorePages(0));
    // Pages go forward one at a time.
    EXPECT_THROW(layout->setPage(page, 5, 0, 0, 2), AAssertError);
    EXPECT_THROW(layout->nextPageOrientation(7, 2), AAssertError);
}

// Only a page that begins a paragraph asks for that paragraph's orientation: one that goes
// on inside a landscape paragraph kept at the top of a portrait page asks for none.
TEST_F(PageLayoutTest, APageGoingOnInsideAParagraphAsksForNoOrientation)
{
    load("/~Un paragraphe en paysage assez long pour passer sur plusieurs lignes de la page, puis "
         "encore une autre ligne, et une troisieme pour finir le paragraphe.\n/~Autre paysage.\n");
    ASSERT_GE(heights.size(), 4u);
    const ARect page(0, 0, kWidth, 2 * heights[0]);
    int16_t number = 0;
    for (; layout->hasMorePages(0) && number < 10; ++number) {
        layout->setPage(page, number, 0, 0, static_cast<int16_t>(number - 1));
        const int32_t next = layout->pageBreak().start;
        if (next == starts.back()) {
            EXPECT_EQ(int{layout->nextPageOrientation(static_cast<int16_t>(number + 1), number)}, 2);
            break;
        }
        EXPECT_EQ(int{layout->nextPageOrientation(static_cast<int16_t>(number + 1), number)}, 0)
            << "page " << number << " breaks inside the paragraph at " << next;
    }
    EXPECT_GE(number, 1) << "the first paragraph takes more than one page";
    EXPECT_EQ(layout->pageBreak().start, starts.back()) << "the second landscape paragraph starts a page";
}

TEST_F(PageLayoutTest, TheSelectionPrintsFromItsStartToTheEndOfItsParagraph)
{
    load(kFour);
    // From inside the second paragraph to inside the third.
    layout->model()->setSelectionRange(ARange{starts[1] + 3, starts[2] + 4}, 0);
    const std::vector<ARange> breaks = run(20 * heights[0], 1);
    ASSERT_EQ(breaks.size(), 1u);
    EXPECT_EQ(breaks[0].start, ends[2]) << "the third paragraph is printed whole, the fourth not";
    EXPECT_FALSE(layout->hasMorePages(1));
    EXPECT_TRUE(layout->hasMorePages(0));
}

TEST_F(PageLayoutTest, ASelectionOutsideTheTextPrintsWhatItCovers)
{
    load("");
    // Nothing to print, wherever the selection says it ends.
    layout->model()->setSelectionRange(ARange{2606, 47}, 0);
    EXPECT_EQ(run(152, 1).size(), 0u);
    load(kFour);
    // Reversed and past the end: from the second paragraph to the end.
    layout->model()->setSelectionRange(ARange{9000, starts[1]}, 0);
    const std::vector<ARange> breaks = run(20 * heights[0], 1);
    ASSERT_EQ(breaks.size(), 1u);
    EXPECT_EQ(breaks[0].start, ends[3]);
}

TEST_F(PageLayoutTest, APageOnWhichNoLineFitsStillMovesOn)
{
    load(kFour);
    // A page of no height: each line goes alone on a page, and the run ends.
    const std::vector<ARange> breaks = run(0);
    ASSERT_EQ(breaks.size(), 4u);
    for (size_t i = 0; i < breaks.size(); ++i)
        EXPECT_EQ(breaks[i].start, ends[i]) << i;
    EXPECT_FALSE(layout->hasMorePages(0));
}

// A selection that starts inside a line, printed on pages of no height or less: no page
// breaks before the one ahead of it, and the run ends.
TEST_F(PageLayoutTest, ASelectionStartingInsideALineMovesOnFromPageToPage)
{
    for (int32_t height : {0, -3}) {
        // Each run on a layout of its own: a run leaves its last break behind.
        ARefCounted::release(layout);
        layout = new ATextList(item, ARect(0, 0, kWidth, 200), nullptr);
        ARefCounted::addRef(layout);
        load("Un paragraphe assez long pour passer sur plusieurs lignes de la page, puis encore une "
             "autre ligne, et une troisieme pour finir le paragraphe.\nQuatrieme.\n");
        ASSERT_GT(starts.size(), 3u);
        const int32_t from = starts[1] + 5;
        layout->model()->setSelectionRange(ARange{from, ends.back()}, 0);
        const std::vector<ARange> breaks = run(height, 1);
        ASSERT_FALSE(breaks.empty()) << height;
        EXPECT_LT(breaks.size(), 10u) << height;
        EXPECT_GT(breaks[0].start, from) << height;
        for (size_t i = 1; i < breaks.size(); ++i)
            EXPECT_GT(breaks[i].start, breaks[i - 1].start) << height << " page " << i;
        EXPECT_FALSE(layout->hasMorePages(1)) << height;
    }
}

} // namespace
