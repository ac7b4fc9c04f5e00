#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc_support.h"
#include "document/views/gtile.h"
#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "fw_window_support.h"
#include "lines_support.h"

using namespace doctest;

namespace {

class TTileItem : public ACommandItem
{
    VQ_DECLARE_CLASS(TTileItem)
public:
    TTileItem() = default;
    TTileItem(AComponent* parent, const ARect& frame) : ACommandItem(parent, 7, AResizeRect(frame)) {}
    bool draw(const ARect& rect) override
    {
        drawn = rect;
        if (list)
            list->paint(rect);
        return true;
    }
    ARenderer* list = nullptr;
    ARect drawn;
};
VQ_IMPLEMENT_CLASS(TTileItem, ACommandItem, "TestTileItem", 0)

// Ten items, one a row source line each: keys 0 to 9.
class TItems : public ALineSource
{
public:
    void lineText(AString& out, int32_t index, int16_t) override
    {
        out = ("item " + std::to_string(index) + "#" + std::to_string(index)).c_str();
    }
    int32_t lineCount() override { return 10; }
};

// Enough items for many more rows than the frame shows: keys 0 to 199.
class TManyItems : public TItems
{
public:
    int32_t lineCount() override { return 200; }
};

class TileListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = new fwtest::TestWindow(gApp, 400, 200);
        item = initObject(new TTileItem(window->view, ARect(0, 0, 400, 200)));
        item->show();
        tiles = new ATileList(item);
        ARefCounted::addRef(tiles);
        tiles->setFrame(ARect(0, 0, 400, 200), false);
        item->list = tiles;
    }
    void TearDown() override
    {
        item->list = nullptr;
        ARefCounted::release(tiles);
        delete window;
    }
    int32_t current() { return tiles->firstSelectedItem(); }

    fwtest::TestWindow* window = nullptr;
    TTileItem* item = nullptr;
    ATileList* tiles = nullptr;
};

TEST_F(TileListTest, ColumnsFollowTheFrameAndTheTileWidth)
{
    struct Case
    {
        int32_t frameWidth, tileWidth;
        int16_t fixed;
        int16_t columns;
        int32_t tile;
    } cases[] = {
        {400, 92, 0, 4, 92}, {400, 92, 3, 3, 130},
        {8, 92, 0, 3, 92}, // narrower than the margins: a width of 300
        {400, 0, 0, 0, 0}, // no tile width: no columns, no division by zero
        {60, 92, 0, 0, 92},
    };
    for (const Case& c : cases) {
        tiles->setFrame(ARect(0, 0, c.frameWidth, 200), false);
        tiles->setTileGeometry(10, c.tileWidth);
        tiles->setFixedColumns(c.fixed);
        EXPECT_EQ(tiles->updateLayoutWidth(), c.tile) << c.frameWidth << " " << c.tileWidth;
        EXPECT_EQ(tiles->fColumns, c.columns) << c.frameWidth << " " << c.tileWidth;
    }
    // Settings bit 0x0100: the layout width found is kept, whatever the frame; after one
    // pass it is the tile width, so a second pass computes one column.
    tiles->setFrame(ARect(0, 0, 60, 200), false);
    tiles->setTileGeometry(10, 92);
    tiles->fSettings |= 0x0100;
    const struct
    {
        int32_t found;
        int16_t columns;
    } kept[] = {{390, 4}, {92, 1}, {0, 3}, {-5, 3}};
    for (const auto& k : kept) {
        tiles->fLayoutWidth = k.found;
        tiles->updateLayoutWidth();
        EXPECT_EQ(tiles->fColumns, k.columns) << k.found;
        EXPECT_EQ(tiles->fLayoutWidth, 92);
    }
    tiles->fSettings &= ~0x0100;
    tiles->updateLayoutWidth();
    EXPECT_EQ(tiles->fColumns, 0) << "the frame counts again";

    // More items than 16 bits count.
    tiles->setTileGeometry(70000, 92);
    EXPECT_EQ(tiles->fTileCount, 70000);
}

TEST_F(TileListTest, RowsAreAnsweredByTheirFirstTile)
{
    TItems* source = new TItems;
    tiles->setTileGeometry(10, 92);
    tiles->setModelFromParser(source, nullptr);
    struct Case
    {
        int32_t key, row;
    } cases[] = {{5, 4}, {0, 0}, {3, 0}, {9, 8}, {10, -1}, {-1, -1}};
    for (const Case& c : cases) {
        ASegmentRef s(tiles->segmentAt(c.key, true));
        EXPECT_EQ(s.get() ? s.get()->start() : -1, c.row) << c.key;
    }
    ASegmentRef four(tiles->segmentAt(4, true));
    ASegmentRef eight(tiles->nextSegment(four.get()));
    ASSERT_NE(eight.get(), nullptr);
    EXPECT_EQ(eight.get()->start(), 8);
    EXPECT_EQ(tiles->nextSegment(eight.get()), nullptr);
    EXPECT_EQ(tiles->anchorAtOffset(6).start, 4);
    EXPECT_EQ(tiles->anchorAtOffset(12).start, 9);
    // Narrower than a tile: no rows at all.
    tiles->setFrame(ARect(0, 0, 60, 200), false);
    EXPECT_EQ(tiles->segmentAt(2, true), nullptr);
}

TEST_F(TileListTest, TheFourArrowKeysMoveThroughTheGrid)
{
    tiles->setTileGeometry(10, 92);
    tiles->setModelFromParser(new TItems, nullptr);
    ASSERT_EQ(current(), 0);
    struct Step
    {
        int16_t key;
        int32_t want;
    } steps[] = {
        {0x26, 0}, {0x25, 0},            // Up and Left from the first tile stay
        {0x27, 1}, {0x28, 5}, {0x28, 9}, // Down from a row with nothing below: the last tile
        {0x28, 9}, {0x26, 5}, {0x27, 6}, {0x27, 7}, {0x27, 8}, // Right crosses to the next row
        {0x25, 7}, {0x26, 3}, {0x41, 3},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(tiles->keyDown(s.key, 0, 1), s.key == 0x41 ? gPassThroughCommand : gNoChangeCommand);
        EXPECT_EQ(current(), s.want) << std::hex << s.key;
    }
    // A change of selection redraws the whole component.
    window->update();
    item->drawn = ARect();
    tiles->selectOnly(2);
    window->update();
    EXPECT_EQ(item->drawn.right - item->drawn.left, 400);
    EXPECT_EQ(item->drawn.bottom - item->drawn.top, 200);
}

// Items whose text wraps over several lines of a tile.
class TTallItems : public ALineSource
{
public:
    void lineText(AString& out, int32_t index, int16_t) override
    {
        out = ("item " + std::to_string(index) + " has words enough for lines#" + std::to_string(index))
                  .c_str();
    }
    int32_t lineCount() override { return 200; }
};

// An arrow key shows the whole tile it reaches, and the current tile before it acts: a
// tile of several lines that the frame's edge cuts is scrolled into view whole.
TEST_F(TileListTest, ArrowKeysShowTheTileTheyReachWhole)
{
    // Texts broken to the tile's width rather than run past it.
    setFlagBits(tiles->fTextStyle.fFlags, 0x200, 0);
    tiles->setTileGeometry(200, 92);
    tiles->setModelFromParser(new TTallItems, nullptr);
    tiles->prepare();
    window->update();
    ASSERT_EQ(tiles->fColumns, 4);
    const ARect first = tiles->itemRect(0);
    ASSERT_GT(first.bottom - first.top, 2 * tiles->laidOutLines()[0]->fHeight) << "tiles of several lines";
    auto whole = [&](int32_t key) {
        const ARect r = tiles->itemRect(key);
        return r.top < r.bottom && r.top >= 0 && r.bottom <= 200;
    };
    // Down through rows that pass the frame's bottom, then Up back past its top.
    for (const auto& [key, by] : {std::pair{int16_t{0x28}, 4}, std::pair{int16_t{0x26}, -4}}) {
        for (int32_t step = 0; step < 8; ++step) {
            const int32_t want = current() + by;
            EXPECT_EQ(tiles->keyDown(key, 0, 1), gNoChangeCommand);
            window->update();
            ASSERT_EQ(current(), want);
            EXPECT_TRUE(whole(want)) << std::hex << key << std::dec << " to " << want << ": "
                                     << tiles->itemRect(want).top << " " << tiles->itemRect(want).bottom;
        }
    }
    // A key that moves nothing, Left on the first tile, shows it whole when the top cuts it.
    tiles->scroll(2000, (first.bottom - first.top) / 2);
    window->update();
    ASSERT_FALSE(whole(0));
    EXPECT_EQ(tiles->keyDown(0x25, 0, 1), gNoChangeCommand);
    EXPECT_EQ(current(), 0);
    EXPECT_TRUE(whole(0));
}

TEST_F(TileListTest, TilesOfARowStandSideBySide)
{
    tiles->setTileGeometry(10, 92);
    tiles->setModelFromParser(new TItems, nullptr);
    tiles->prepare();
    const auto& all = vqtest::wholeLines(tiles);
    // Ten tiles of one line each, in key order: rows of four (4, 4, 2).
    ASSERT_EQ(all.size(), 10u);
    const int32_t margin = tiles->layoutMargin();
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        const ALine& line = *all[i];
        const size_t row = i / 4;
        EXPECT_EQ(line.segment()->fStart, static_cast<int32_t>(i));
        EXPECT_EQ(line.fLeft, margin + static_cast<int32_t>(i % 4) * 92);
        EXPECT_EQ(line.fTop, all[row * 4]->fTop);
        EXPECT_LE(line.fRight, line.fLeft + 92);
        if (row > 0) {
            EXPECT_EQ(line.fTop, all[row * 4 - 4]->fTop + all[row * 4 - 4]->fHeight);
        }
        // A point in the tile finds it, not its neighbours of the row.
        const ALineHit hit = tiles->hitTest(APoint(line.fLeft + 4, line.fTop + line.fHeight / 2));
        ASSERT_NE(hit.fFragment, nullptr);
        EXPECT_EQ(hit.segmentStart(), static_cast<int32_t>(i));
        const ARect box = tiles->itemRect(static_cast<int32_t>(i));
        EXPECT_EQ(box.left, line.fLeft);
        EXPECT_EQ(box.right, line.fLeft + 92);
    }
    // A point right of the last tile of the last row hits nothing.
    const ALine& last = *all.back();
    EXPECT_EQ(tiles->hitTest(APoint(last.fLeft + 92 + 4, last.fTop + 2)).fFragment, nullptr);
    // Drawn side by side: ink in the fourth column of the first row.
    window->view->invalidate();
    window->update();
    const std::vector<uint32_t> pixels = window->pixels();
    int32_t ink = 0;
    for (int32_t y = all[3]->fTop; y < all[3]->fTop + all[3]->fHeight; ++y)
        for (int32_t x = all[3]->fLeft; x < all[3]->fLeft + 92 && x < 400; ++x)
            ink += (pixels[static_cast<size_t>(y * 400 + x)] & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
    EXPECT_GT(ink, 10);
}

// The interline under each line of a tile (the application gives its tiles 5) puts the
// next row that much lower, where its words are drawn.
TEST_F(TileListTest, TheInterlineSpacesTheRowsWhereTheyAreDrawn)
{
    std::vector<int32_t> heights, rowTops, inkTops;
    for (int32_t interline : {0, 5}) {
        SCOPED_TRACE(interline);
        tiles->fLineSpacing = interline;
        tiles->setTileGeometry(10, 92);
        tiles->setModelFromParser(new TItems, nullptr);
        tiles->prepare();
        const auto& all = vqtest::wholeLines(tiles);
        ASSERT_EQ(all.size(), 10u);
        heights.push_back(all[0]->fHeight);
        rowTops.push_back(all[4]->fTop);
        window->view->invalidate();
        window->update();
        const std::vector<uint32_t> pixels = window->pixels();
        // The first inked pixel row below the first row, in the first column.
        int32_t ink = -1;
        for (int32_t y = all[0]->fTop + all[0]->fHeight; y < 200 && ink < 0; ++y)
            for (int32_t x = all[4]->fLeft; x < all[4]->fLeft + 92; ++x)
                if ((pixels[static_cast<size_t>(y * 400 + x)] & 0xFFFFFF) != 0xFFFFFF) {
                    ink = y;
                    break;
                }
        ASSERT_GE(ink, 0) << "the second row is drawn";
        inkTops.push_back(ink);
    }
    EXPECT_EQ(heights[1] - heights[0], 5) << "under the line, its ascent unchanged";
    EXPECT_EQ(rowTops[1] - rowTops[0], 5);
    EXPECT_EQ(inkTops[1] - inkTops[0], 5);
}

TEST_F(TileListTest, TilesAboveAndBelowKeepTheColumn)
{
    tiles->setTileGeometry(10, 92);
    tiles->setModelFromParser(new TItems, nullptr);
    tiles->prepare();
    ADocModel* model = tiles->model();
    const struct
    {
        int32_t from;
        bool up;
        int32_t want; // -1: no tile there
    } cases[] = {
        {5, true, 1},  {2, true, -1}, {0, true, 0}, // the first line answers its own tile
        {1, false, 5}, {7, false, 9},               // a row with nothing below: the last tile
        {9, false, 9}, {4, false, 8}, {8, true, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + (c.up ? " up" : " down"));
        ADocPosition at(model->keyToPosition(c.from));
        at.resolveIn(model);
        for (int32_t x : {0, -1}) {
            const ALineHit hit = c.up ? tiles->tileAbove(at, x) : tiles->tileBelow(at, x);
            EXPECT_EQ(hit.fFragment ? hit.segmentStart() : -1, c.want) << x;
        }
    }
}

TEST_F(TileListTest, ShiftingLinesMovesWholeRows)
{
    tiles->setTileGeometry(10, 92);
    tiles->setModelFromParser(new TItems, nullptr);
    tiles->prepare();
    ALineArray lines;
    for (const ALineRef& line : vqtest::wholeLines(tiles))
        lines.append(line.get());
    ASSERT_EQ(lines.count(), 10);
    const int32_t height = lines[4]->fHeight;
    const struct
    {
        int32_t first, limit;
        bool stop;
        int32_t index, lastKey;
    } cases[] = {
        {4, 0, true, 8, 7},        // the row of key 4, then a new row once past the limit
        {4, 1 << 20, true, 10, 9}, // the limit not reached: on to the end
        {8, 0, false, 10, 9},
        {0, 0, false, 10, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        std::vector<int32_t> before;
        for (const ALineRef& line : lines)
            before.push_back(line->fTop);
        int32_t top = before[static_cast<size_t>(c.first)] + 1000;
        int32_t index = -1;
        ASegment* last = tiles->shiftRemainingLines(lines, c.first, top, index, c.limit, c.stop);
        ASSERT_NE(last, nullptr);
        EXPECT_EQ(last->start(), c.lastKey);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(top, lines[static_cast<size_t>(index - 1)]->bottom());
        for (int32_t i = 0; i < lines.count(); ++i)
            EXPECT_EQ(lines[static_cast<size_t>(i)]->fTop - before[static_cast<size_t>(i)],
                      i >= c.first && i < index ? 1000 : 0)
                << i;
    }
    EXPECT_EQ(lines[9]->fHeight, height);
    int32_t top = 0;
    int32_t index = 0;
    EXPECT_EQ(tiles->shiftRemainingLines(lines, 10, top, index, 0, true), nullptr);
}

// A line down brings the next row of tiles to the top, three lines down the third row
// below; a line up the row above, and n lines up the row of the tile n - 1 before the top.
TEST_F(TileListTest, LinesScrollRowByRow)
{
    tiles->setTileGeometry(200, 92);
    tiles->setModelFromParser(new TManyItems, nullptr);
    tiles->prepare();
    ASSERT_EQ(tiles->fColumns, 4);
    ASSERT_EQ(tiles->getTopItem(), 0);
    const struct
    {
        int16_t kind; // 0 lines up, 1 lines down, 4 to a key
        int32_t amount;
        int32_t top; // the first key shown after it
    } steps[] = {
        {1, 1, 4},
        {1, 1, 8},
        {1, 3, 20},
        {0, 1, 16},
        {0, 2, 12},
        {0, 5, 4},
        {0, 1, 0},
        {0, 1, 0},
        // A key's whole row comes to the top, not the key's tile alone.
        {4, 37, 36},
        {4, 42, 40},
        {4, 3, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << step.kind << " x" << step.amount);
        int16_t shift = 0;
        int32_t moved = 0;
        tiles->scroll(step.kind, step.amount, &shift, &moved);
        EXPECT_EQ(tiles->getTopItem(), step.top);
    }
}

} // namespace
