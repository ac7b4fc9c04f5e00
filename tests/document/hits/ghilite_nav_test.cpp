#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/text/textfilter.h"
#include "doc_support.h"
#include "document/hits/ghilite.h"
#include "document/hits/ghilite_nav.h"
#include "document/hits/ghilite_words.h"
#include "document/lines/glines.h"
#include "document/model/goutline.h"
#include "document/model/greader.h"
#include "document/model/gstyles.h"
#include "framework/application/fappli.h"
#include "fw_window_support.h"
#include "jqtab_support.h"
#include "lines_support.h"
#include "platform/testing/testing.h"
#include "support/tempdir.h"

using namespace doctest;

namespace {

constexpr int32_t kWidth = 300;
constexpr int32_t kHeight = 120;

// Thirty one-line paragraphs; "lion" stands in lines 1, 12, 20 and 28.
struct Article
{
    std::string text;
    std::vector<int32_t> hits; // offsets of "lion"
};

Article article()
{
    Article a;
    for (int i = 0; i < 30; ++i) {
        const bool hit = i == 1 || i == 12 || i == 20 || i == 28;
        const std::string line =
            "ligne " + std::to_string(100 + i) + (hit ? " un lion ici" : " rien de plus");
        if (hit)
            a.hits.push_back(static_cast<int32_t>(a.text.size() + line.find("lion")));
        a.text += line + "\n";
    }
    return a;
}

class HitNavigatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view.open(kWidth, kHeight);
        window = view.window;
        item = view.item;
        renderer = view.renderer;
        words = new AWordHilite("lion", " \n", ATextFilter());
        ARefCounted::addRef(words);
        renderer->setModelFromText(text.text.c_str(), nullptr);
        renderer->setFrame(ARect(0, 0, kWidth, kHeight), false);
        renderer->prepare();
    }
    void TearDown() override
    {
        ARefCounted::release(words);
        view.close();
    }
    // The hits are highlighted fragments: they show on the background of the renderer's
    // selected-fragment style, here yellow.
    void highlight()
    {
        renderer->styleSheet()->setColor(7, 0x0000FFFF);
        renderer->fLayoutValues[1] = 7;
        renderer->model()->setHiliteSet(new AHiliteSet(words));
    }
    // The first and last whole lines in the frame, as offsets.
    ARange shown() { return renderer->visibleRange(); }
    bool isShown(int32_t offset)
    {
        const ARange r = shown();
        return r.start <= offset && offset < r.end;
    }
    // "lion" inside a closed part of an outline, the renderer's model.
    const std::string fOutline = "Intro\n{XTitre#corps\n{cSous#cache lion\n}fin\n}dernier\n";
    const int32_t lion = static_cast<int32_t>(fOutline.find("lion"));
    AOutlineModel* setClosedOutline()
    {
        auto* reader = new AStringReader(fOutline.c_str(), static_cast<int32_t>(fOutline.size()));
        auto* model = new AOutlineModel(new AOutlineParser(reader), new AFragParser('/'), nullptr);
        renderer->setModel(model);
        return model;
    }
    int32_t lineTop(int32_t offset)
    {
        const auto& all = vqtest::wholeLines(renderer);
        return all[static_cast<size_t>(all.indexOfOffset(offset))]->fTop - all.top();
    }

    Article text = article();
    TextView view;
    fwtest::TestWindow* window = nullptr;
    TTextItem* item = nullptr;
    ATextList* renderer = nullptr;
    AWordHilite* words = nullptr;
};

TEST_F(HitNavigatorTest, TheModelNavigatorComesWithAHighlightSet)
{
    EXPECT_EQ(renderer->hitNavigator(), nullptr);
    highlight();
    AHitNavigator* nav = renderer->hitNavigator();
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->fModel, renderer->model());
    EXPECT_EQ(nav->getHiliteSet(), renderer->model()->hiliteSet());
    // The model set again is no new model: the navigator keeps the hit it went to.
    ASSERT_EQ(nav->gotoNext(), 1);
    const ARange at = nav->fCurrent;
    renderer->setModel(renderer->model());
    EXPECT_EQ(nav->fCurrent.start, at.start);
    EXPECT_EQ(nav->fCurrent.end, at.end);
    EXPECT_EQ(nav->fModel, renderer->model());
    // A new model keeps the navigator, which now walks the new model.
    renderer->setModelFromText("sans rien\n", nullptr);
    EXPECT_EQ(renderer->hitNavigator(), nav);
    EXPECT_EQ(nav->fModel, nullptr);
    EXPECT_EQ(nav->gotoFirst(), 0);
}

TEST_F(HitNavigatorTest, TheModelNavigatorMovesPageByPageThroughTheHits)
{
    highlight();
    AHitNavigator* nav = renderer->hitNavigator();
    ASSERT_NE(nav, nullptr);
    ASSERT_TRUE(isShown(text.hits[0]));
    ASSERT_FALSE(isShown(text.hits[1]));
    // The first hit is in view already.
    EXPECT_FALSE(nav->hasFirst());
    EXPECT_FALSE(nav->hasPrevious());
    ASSERT_TRUE(nav->hasNext());
    EXPECT_EQ(nav->gotoNext(), 1);
    // Next aligns the hit's line with the top of the frame.
    EXPECT_EQ(scrolledBy(renderer), lineTop(text.hits[1]));
    EXPECT_TRUE(isShown(text.hits[1]));
    EXPECT_EQ(nav->gotoNext(), 1);
    EXPECT_EQ(scrolledBy(renderer), lineTop(text.hits[2]));
    // The last hit: its line ends at the frame's bottom, or the text's end is shown.
    EXPECT_TRUE(nav->hasLast());
    EXPECT_EQ(nav->gotoLast(), 1);
    EXPECT_TRUE(isShown(text.hits[3]));
    EXPECT_FALSE(nav->hasNext());
    EXPECT_EQ(nav->gotoNext(), 0);
    EXPECT_FALSE(nav->hasLast());
    ASSERT_TRUE(nav->hasPrevious());
    EXPECT_EQ(nav->gotoPrevious(), 1);
    EXPECT_TRUE(isShown(text.hits[2]));
    EXPECT_FALSE(isShown(text.hits[3]));
    EXPECT_EQ(nav->gotoFirst(), 1);
    EXPECT_TRUE(isShown(text.hits[0]));
    EXPECT_EQ(nav->fCurrent.start, text.hits[0]);
    // The model navigator leaves the selection alone.
    EXPECT_EQ(renderer->model()->getSelectionRange().end, 0);
}

TEST_F(HitNavigatorTest, WithoutHitsNothingMoves)
{
    words->setText("tigre");
    highlight();
    AHitNavigator* nav = renderer->hitNavigator();
    ASSERT_NE(nav, nullptr);
    EXPECT_FALSE(nav->hasFirst() || nav->hasLast() || nav->hasNext() || nav->hasPrevious());
    EXPECT_EQ(nav->gotoFirst() + nav->gotoLast() + nav->gotoNext() + nav->gotoPrevious(), 0);
    EXPECT_EQ(scrolledBy(renderer), 0);
    EXPECT_EQ(nav->currentPosition(), -1);
}

// The hit a query navigator selects is drawn selected at the next paint, in the renderer
// whose view showed it: the selection is not the renderer's own doing.
TEST_F(HitNavigatorTest, TheHitAQueryNavigatorSelectsIsDrawnSelected)
{
    renderer->fSettings = static_cast<uint16_t>(renderer->fSettings | 0x40); // always shown
    auto* nav = new AQueryHitNavigator(renderer, 0x121);
    renderer->setHighlighter(nav);
    nav->setWordHilite(words);
    const COLORREF c = GetSysColor(COLOR_HIGHLIGHT);
    const uint32_t selected = (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
    auto selectedPixels = [&] {
        window->update();
        const std::vector<uint32_t> shown = window->pixels();
        return std::count_if(shown.begin(), shown.end(),
                             [&](uint32_t p) { return (p & 0xFFFFFF) == selected; });
    };
    EXPECT_EQ(selectedPixels(), 0);
    ASSERT_EQ(nav->gotoFirst(), 1);
    EXPECT_GT(selectedPixels(), 20);
}

TEST_F(HitNavigatorTest, TheQueryNavigatorSelectsEachHitInTurn)
{
    auto* nav = new AQueryHitNavigator(renderer, 0x121);
    renderer->setHighlighter(nav);
    EXPECT_EQ(nav->gotoFirst(), 0); // no query yet
    nav->setWordHilite(words);
    // It looks in a private copy: the renderer's model has no set of its own.
    ASSERT_NE(nav->fModel, nullptr);
    EXPECT_NE(nav->fModel, renderer->model());
    EXPECT_EQ(renderer->model()->hiliteSet(), nullptr);
    ASSERT_TRUE(nav->hasFirst());
    EXPECT_EQ(nav->gotoFirst(), 1);
    ARange sel = renderer->model()->getSelectionRange();
    EXPECT_EQ(sel.start, text.hits[0]);
    EXPECT_EQ(sel.end, text.hits[0] + 4);
    EXPECT_EQ(nav->currentPosition(), text.hits[0] + 4);
    // Moves go from the selection: the next hit starts at its end or later.
    for (size_t i = 1; i < text.hits.size(); ++i) {
        ASSERT_TRUE(nav->hasNext()) << i;
        EXPECT_EQ(nav->gotoNext(), 1);
        sel = renderer->model()->getSelectionRange();
        EXPECT_EQ(sel.start, text.hits[i]);
        EXPECT_TRUE(isShown(text.hits[i])) << i;
    }
    EXPECT_FALSE(nav->hasNext());
    EXPECT_TRUE(nav->hasLast()); // with moves from the selection, whenever a hit exists
    EXPECT_EQ(nav->gotoPrevious(), 1);
    EXPECT_EQ(renderer->model()->getSelectionRange().start, text.hits[2]);
    // A selection made by the reader is where the next move starts.
    renderer->model()->setSelectionRange(ARange{text.hits[0] + 1, text.hits[0] + 2}, 0);
    EXPECT_EQ(nav->gotoNext(), 1);
    EXPECT_EQ(renderer->model()->getSelectionRange().start, text.hits[1]);
    renderer->model()->setSelectionRange(ARange{text.hits[1], text.hits[1] + 4}, 0);
    EXPECT_EQ(nav->gotoPrevious(), 1);
    EXPECT_EQ(renderer->model()->getSelectionRange().start, text.hits[0]);
    // Without a query nothing is left to walk.
    nav->setWordHilite(nullptr);
    EXPECT_EQ(nav->getHiliteSet(), nullptr);
    EXPECT_EQ(nav->gotoFirst() + nav->gotoLast() + nav->gotoNext() + nav->gotoPrevious(), 0);
    EXPECT_FALSE(nav->hasFirst() || nav->hasLast() || nav->hasNext() || nav->hasPrevious());
}

TEST_F(HitNavigatorTest, ANewQueryIsWalkedFromTheStart)
{
    auto* nav = new AQueryHitNavigator(renderer, 0x121);
    renderer->setHighlighter(nav);
    nav->setWordHilite(words);
    EXPECT_EQ(nav->gotoLast(), 1);
    words->setText("ligne");
    EXPECT_EQ(nav->gotoFirst(), 1);
    EXPECT_EQ(renderer->model()->getSelectionRange().start, 0);
    EXPECT_EQ(nav->gotoNext(), 1);
    EXPECT_EQ(renderer->model()->getSelectionRange().start, static_cast<int32_t>(text.text.find('\n') + 1));
}

TEST_F(HitNavigatorTest, ANavigatorOfAnotherRendererIsRefused)
{
    ATextList other(item, ARect(0, 0, kWidth, kHeight), nullptr);
    auto* nav = new AQueryHitNavigator(&other, 0);
    EXPECT_THROW(renderer->setHighlighter(nav), AAssertError);
    delete nav;
    EXPECT_THROW(AQueryHitNavigator(nullptr, 0), AAssertError);
}

// A hit on the last line of the frame is the next one only when its line is cut there.
TEST_F(HitNavigatorTest, AHitOnTheLastLineCountsWhenItIsCut)
{
    highlight();
    AHitNavigator* nav = renderer->hitNavigator();
    ASSERT_NE(nav, nullptr);
    // The hit's line, its top counted from the text's top.
    const int32_t top = lineTop(text.hits[1]);
    const int32_t height =
        vqtest::wholeLines(
            renderer)[static_cast<size_t>(vqtest::wholeLines(renderer).indexOfOffset(text.hits[1]))]
            ->fHeight;
    renderer->scroll(2000, top + height - kHeight);
    ASSERT_EQ(scrolledBy(renderer) + kHeight, top + height);
    EXPECT_EQ(nav->gotoNext(), 1);
    EXPECT_EQ(nav->fCurrent.start, text.hits[2]); // the whole line was shown: skipped
    renderer->scroll(2000, top + height / 2 - kHeight - scrolledBy(renderer));
    ASSERT_LT(scrolledBy(renderer) + kHeight, top + height);
    EXPECT_EQ(nav->gotoNext(), 1);
    EXPECT_EQ(nav->fCurrent.start, text.hits[1]);
    EXPECT_EQ(scrolledBy(renderer), top);
}

// A hit inside a closed outline part is out of view: the move opens the part.
TEST_F(HitNavigatorTest, AHitInAClosedPartOpensIt)
{
    AOutlineModel* model = setClosedOutline();
    ASSERT_FALSE(model->isKeyShown(lion));
    auto* nav = new AQueryHitNavigator(renderer, 0x121);
    renderer->setHighlighter(nav);
    nav->setWordHilite(words);
    // The private copy has every part open; the renderer's model keeps its state.
    auto* copy = dynamic_cast<AOutlineModel*>(nav->fModel);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->hasCollapsedItems());
    EXPECT_TRUE(model->hasCollapsedItems());
    EXPECT_TRUE(nav->hasFirst());
    EXPECT_EQ(nav->gotoFirst(), 1);
    EXPECT_TRUE(model->isKeyShown(lion));
    const ARange sel = model->getSelectionRange();
    EXPECT_EQ(model->positionToKey(sel.start), lion);
    EXPECT_EQ(model->positionToKey(sel.end), lion + 4);
    EXPECT_EQ(renderer->model()->getText(sel).text(), std::string("lion"));
    // The hit shown and the place it leaves are told in keys, not in shown positions.
    EXPECT_EQ(nav->fCurrent.start, lion);
    EXPECT_EQ(nav->fCurrent.end, lion + 4);
    EXPECT_EQ(nav->currentPosition(), lion + 4);
}

// Shown at a key, a hit's word is opened when a closed part hides it and answered in the
// model's positions; a range of keys the same; nothing without a model or a key.
TEST_F(HitNavigatorTest, AHitShownByKeyOpensWhatHidesItAndAnswersItsWord)
{
    AOutlineModel* model = setClosedOutline();
    highlight();
    ASSERT_FALSE(model->isKeyShown(lion));
    const ARange none = renderer->showHitAt(-1, 40);
    EXPECT_EQ(none.start, 0);
    EXPECT_EQ(none.end, 0);
    EXPECT_FALSE(model->isKeyShown(lion));

    const ARange shown = renderer->showHitAt(lion, 40);
    EXPECT_TRUE(model->isKeyShown(lion));
    EXPECT_EQ(model->positionToKey(shown.start), lion);
    EXPECT_EQ(model->positionToKey(shown.end), lion + 4);
    EXPECT_EQ(model->getText(shown).text(), std::string("lion"));
    const ARange cache = renderer->showPositions(ARange{lion - 6, lion}, 40);
    EXPECT_EQ(model->getText(cache).text(), std::string("cache "));

    renderer->setModel(nullptr);
    const ARange without = renderer->showPositions(ARange{lion, lion + 4}, 40);
    EXPECT_EQ(without.start, 0);
    EXPECT_EQ(without.end, 0);
}

// The hits of the view are painted with the highlight colour; a snapshot is kept.
TEST_F(HitNavigatorTest, SnapshotOfHighlightedHits)
{
    highlight();
    AHitNavigator* nav = renderer->hitNavigator();
    ASSERT_NE(nav, nullptr);
    ASSERT_EQ(nav->gotoNext(), 1);
    window->view->invalidate();
    window->update();
    const std::vector<uint32_t> pixels = window->pixels();
    auto yellowIn = [&](const ARect& box) {
        int32_t n = 0;
        for (int32_t y = std::max(box.top, 0); y < std::min(box.bottom, kHeight); ++y)
            for (int32_t x = std::max(box.left, 0); x < std::min(box.right, kWidth); ++x)
                n += pixels[static_cast<size_t>(y * kWidth + x)] == 0xFFFF00 ? 1 : 0;
        return n;
    };
    auto hitBox = [&](int32_t h) {
        return renderer->rangeRegion(ADocPosition(h), ADocPosition(h + 4), 1).getBounds();
    };
    const ARect hit = hitBox(text.hits[1]);
    ASSERT_GT(hit.right, hit.left);
    const int32_t area = (hit.right - hit.left) * (hit.bottom - hit.top);
    EXPECT_GT(yellowIn(hit), area / 2);
    // Nothing else of the frame is yellow but the hits shown.
    int32_t all = yellowIn(ARect(0, 0, kWidth, kHeight));
    for (int32_t h : text.hits)
        if (isShown(h))
            all -= yellowIn(hitBox(h));
    EXPECT_EQ(all, 0);
    vqtest::TempDir dir;
    const std::string png = dir.file("hits.png");
    ASSERT_TRUE(vqtest::saveWindowPng(window->hwnd, png));
    if (const char* keep = std::getenv("VQ_KEEP_SNAPSHOTS"))
        std::system(("cp " + png + " " + keep).c_str());
}

// Hits in the cells of a table taller than the frame: each step scrolls down to the next
// cell holding one, and the steps end once the last is shown.
class TableHitNavigatorTest : public TableViewTest
{
};

TEST_F(TableHitNavigatorTest, StepsThroughTheCellsOfATallTableAndEnd)
{
    const std::vector<int> hitRows = {1, 31, 61, 91};
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 95; ++i) {
        const bool hit = std::find(hitRows.begin(), hitRows.end(), i) != hitRows.end();
        rows.push_back({"0,0,0,0,0|rang " + std::to_string(i) + (hit ? " un lion" : " rien")});
    }
    show("Avant\n" + tableMarkup("0:B1:", rows) + "\nApres\n");
    const ALine* line = tableLine();
    ASSERT_NE(line, nullptr);
    // Rows far enough apart that each hit takes a step of its own.
    ASSERT_GT(line->fHeight, 95 * kHeight / 30);
    auto* words = new AWordHilite("lion", " \n", ATextFilter());
    ARefCounted::addRef(words);
    renderer->model()->setHiliteSet(new AHiliteSet(words));
    AHitNavigator* nav = renderer->hitNavigator();
    ASSERT_NE(nav, nullptr);
    int32_t top = scrolledBy(renderer);
    int32_t hit = -1;
    size_t steps = 0;
    for (; nav->hasNext() && steps < hitRows.size(); ++steps) {
        ASSERT_EQ(nav->gotoNext(), 1) << steps;
        EXPECT_GT(nav->fCurrent.start, hit) << steps;
        EXPECT_GT(scrolledBy(renderer), top) << steps;
        hit = nav->fCurrent.start;
        top = scrolledBy(renderer);
    }
    // The first hit was shown from the start: the others took one step each.
    EXPECT_EQ(steps, hitRows.size() - 1);
    EXPECT_FALSE(nav->hasNext());
    EXPECT_EQ(nav->gotoNext(), 0);
    EXPECT_EQ(scrolledBy(renderer), top);
    ARefCounted::release(words);
}

} // namespace
