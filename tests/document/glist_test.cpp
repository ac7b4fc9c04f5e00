#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "doc_support.h"
#include "document/glist.h"
#include "framework/fappli.h"
#include "framework/fcommand.h"
#include "framework/fitems.h"
#include "fw_window.h"

using namespace doctest;

namespace {

class TListItem : public ACommandItem
{
    VQ_DECLARE_CLASS(TListItem)
public:
    TListItem() = default;
    TListItem(AComponent* parent, const ARect& frame) : ACommandItem(parent, 7, AResizeRect(frame)) {}
    bool draw(const ARect& rect) override
    {
        if (list)
            list->paint(rect);
        return true;
    }
    ARenderer* list = nullptr;
};
VQ_IMPLEMENT_CLASS(TListItem, ACommandItem, "TestListItem", 0)

class TListPane : public ADisplayComponent
{
    VQ_DECLARE_CLASS(TListPane)
public:
    TListPane() = default;
    explicit TListPane(AComponent* parent) : ADisplayComponent(parent, 9, AResizeRect(ARect(0, 0, 0, 0))) {}
    void update(AComponent*, AChangeSet& codes) override
    {
        for (Pix p = codes.first(); p; codes.next(p))
            seen.push_back(codes.key(p));
        if (codes.seek(1) && list) {
            kind = list->hitKind();
            link = list->hitLink().text();
        }
    }
    ARenderer* list = nullptr;
    std::vector<int32_t> seen;
    int16_t kind = 0;
    std::string link;
};
VQ_IMPLEMENT_CLASS(TListPane, ADisplayComponent, "TestListPane", 0)

// Rows at the keys 0, 5 and 12.
const char kRows[] = "un#a\ndeux#b\ntrois#c\n";

class LineListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = new fwtest::TestWindow(gApp, 200, 120);
        item = initObject(new TListItem(window->view, ARect(0, 0, 200, 120)));
        item->show();
        pane = initObject(new TListPane(window->view));
        item->addDependent(pane);
        list = new ALineList(item, ARect(0, 0, 200, 120), nullptr);
        ARefCounted::addRef(list);
        item->list = list;
        pane->list = list;
    }
    void TearDown() override
    {
        item->list = nullptr;
        pane->list = nullptr;
        ARefCounted::release(list);
        item->removeDependent(pane);
        delete window;
    }
    void show(bool multiple = false)
    {
        if (multiple)
            list->fTrackFlags |= ALineList::kMultipleSelection;
        list->setModelFromLineText(kRows, nullptr);
        list->prepare();
        window->view->invalidate();
        window->update();
        gApp->processPending();
        pane->seen.clear();
    }
    std::vector<int32_t> selected()
    {
        std::vector<int32_t> keys;
        for (int32_t key : {0, 5, 12})
            if (list->model()->isItemSelected(key))
                keys.push_back(key);
        return keys;
    }
    APoint inRow(int32_t key)
    {
        const ARect r = list->itemRect(key);
        return APoint(r.left + 8, (r.top + r.bottom) / 2);
    }
    // A press at one row and a release at another, with the press modifiers.
    ACommand* click(int32_t pressKey, int32_t releaseKey, int16_t modifiers)
    {
        const APoint at = inRow(pressKey);
        const ALineHit press = list->hitTest(at);
        AHitTracker tracker(item, ALocatedPoint(at, modifiers), list, press);
        tracker.begin();
        const APoint to = inRow(releaseKey);
        tracker.moveTo(to);
        return tracker.end(to);
    }

    fwtest::TestWindow* window = nullptr;
    TListItem* item = nullptr;
    TListPane* pane = nullptr;
    ALineList* list = nullptr;
};

TEST_F(LineListTest, ASingleSelectionListAlwaysHasACurrentRow)
{
    show();
    EXPECT_EQ(selected(), (std::vector<int32_t>{0}));
    ASSERT_EQ(list->lines().size(), 3u);
    EXPECT_EQ(list->lines()[1]->fFirstKey, 5);
    // The rows show their text in style 1 with the target as link.
    AFragment* text = list->lines()[1]->fSegment->get()->fragment()->fNext;
    EXPECT_EQ(text->linkKind(), 3);
    EXPECT_TRUE(list->hasLines());
}

TEST_F(LineListTest, AMultipleSelectionListStartsEmpty)
{
    show(true);
    EXPECT_TRUE(selected().empty());
    EXPECT_TRUE(list->allowsMultipleSelection());
    list->selectAll();
    EXPECT_EQ(selected(), (std::vector<int32_t>{0, 5, 12}));
    list->selectOnly(-1);
    EXPECT_TRUE(selected().empty());
}

TEST_F(LineListTest, ArrowKeysWalkTheRowsAndStopAtTheEnds)
{
    show();
    struct Step
    {
        int16_t key;
        int32_t want;
    } steps[] = {{0x26, 0}, {0x28, 5}, {0x28, 12}, {0x28, 12}, {0x26, 5}, {0x26, 0}, {0x26, 0}};
    for (const Step& s : steps) {
        EXPECT_EQ(list->keyDown(s.key, 0, 1), gNoChangeCommand);
        EXPECT_EQ(selected(), (std::vector<int32_t>{s.want})) << std::hex << s.key;
    }
    // No marker on these rows: Left and Right do nothing.
    EXPECT_EQ(list->keyDown(0x25, 0, 1), gNoChangeCommand);
    EXPECT_EQ(list->keyDown(0x27, 0, 1), gNoChangeCommand);
    EXPECT_EQ(selected(), (std::vector<int32_t>{0}));
    // With nothing selected an arrow key selects the first row only.
    list->model()->setItemsSelected(ARange{0, 1}, false, 0);
    list->keyDown(0x28, 0, 1);
    EXPECT_EQ(selected(), (std::vector<int32_t>{0}));
}

TEST_F(LineListTest, ReturnActivatesTheLinkOfTheCurrentRow)
{
    show();
    list->keyDown(0x28, 0, 1);
    list->keyDown(13, 0, 1);
    gApp->processPending();
    EXPECT_EQ(pane->kind, 3);
    EXPECT_EQ(pane->link, "b");
}

TEST_F(LineListTest, SelectItemFollowsShiftAnchorAndFlags)
{
    struct Case
    {
        bool multiple;
        std::vector<int32_t> before;
        int32_t key;
        int16_t modifiers;
        uint16_t flags;
        int32_t anchor;
        std::vector<int32_t> after;
    } cases[] = {
        // Without Shift the key becomes the only selected row.
        {true, {0, 12}, 5, 0, 0, -1, {5}},
        // Shift in a multiple-selection list toggles the key and keeps the others.
        {true, {0}, 12, 0x04, 0, -1, {0, 12}},
        {true, {0, 12}, 12, 0x04, 0, -1, {0}},
        // In a single-selection list Shift changes nothing.
        {false, {0}, 12, 0x04, 0, -1, {12}},
        // A drag that keeps the others gives the rows passed the anchor's state.
        {true, {0}, 5, 0x04, 0, 0, {0, 5}},
        {true, {5}, 12, 0x04, 0, 0, {5}},
        // The anchor itself toggles only when asked.
        {true, {0}, 0, 0x04, 0, 0, {0}},
        {true, {0}, 0, 0x04, 0x4, 0, {}},
    };
    for (const Case& c : cases) {
        list->fTrackFlags = c.multiple ? 0x82 : 0x02;
        list->setModelFromLineText(kRows, nullptr);
        list->prepare();
        list->model()->setItemsSelected(ARange{0, 20}, false, 0);
        for (int32_t k : c.before)
            list->model()->setItemsSelected(ARange{k, k + 1}, true, 0);
        list->selectItem(c.key, c.modifiers, c.flags, c.anchor);
        EXPECT_EQ(selected(), c.after) << "key " << c.key << " anchor " << c.anchor;
    }
}

TEST_F(LineListTest, PressAndReleaseSelectAndActivate)
{
    show();
    // Press and release on one row: selected, and its link followed.
    EXPECT_EQ(click(12, 12, 0), gNoChangeCommand);
    gApp->processPending();
    EXPECT_EQ(selected(), (std::vector<int32_t>{12}));
    EXPECT_EQ(pane->link, "c");
    EXPECT_NE(std::find(pane->seen.begin(), pane->seen.end(), 2), pane->seen.end());
    // Release on another row: that row is selected, nothing is activated.
    pane->link.clear();
    click(0, 5, 0);
    gApp->processPending();
    EXPECT_EQ(selected(), (std::vector<int32_t>{5}));
    EXPECT_EQ(pane->link, "");
}

TEST_F(LineListTest, RowsGetTheirBackgroundAndSeparator)
{
    list->fColors[2] = 0x0000FF00;  // selected rows: green
    list->fColors[3] = 0x000000FF;  // separators: red (0x00BBGGRR)
    list->fSeparatorInsets[0] = 20; // right
    list->fSeparatorInsets[1] = 10; // left
    show();
    const ALine& first = *list->lines()[0];
    const ALine& second = *list->lines()[1];
    const int32_t bottom = first.fTop + first.fHeight - 1;
    EXPECT_EQ(window->pixel(190, first.fTop + 1), 0x00FF00u);
    EXPECT_EQ(window->pixel(190, second.fTop + 1), 0xFFFFFFu);
    EXPECT_EQ(window->pixel(first.fLeft + 12, bottom), 0xFF0000u);
    EXPECT_NE(window->pixel(first.fLeft + 5, bottom), 0xFF0000u);
    EXPECT_NE(window->pixel(first.fLeft + list->layoutWidth() - 10, bottom), 0xFF0000u);

    // Without fill setting no row is filled; a colourless separator draws nothing.
    list->fSettings &= static_cast<uint16_t>(~0x0001);
    list->fColors[3] = 0xFF000000;
    window->view->invalidate();
    window->update();
    EXPECT_EQ(window->pixel(190, first.fTop + 1), 0xFFFFFFu);
    EXPECT_EQ(window->pixel(first.fLeft + 12, bottom), 0xFFFFFFu);
}

TEST_F(LineListTest, RowsOutsideTheLayoutHaveAnEmptyRect)
{
    show();
    const ARect r = list->itemRect(3); // inside the first row: not a row key
    EXPECT_EQ(r.left, r.right);
    EXPECT_EQ(list->itemRect(5).top, list->lines()[1]->fTop);
    list->selectOnly(5);
    const ARegion region = list->selectionRegion();
    EXPECT_TRUE(region.contains(inRow(5)));
    EXPECT_FALSE(region.contains(inRow(0)));
    EXPECT_FALSE(region.contains(inRow(12)));
}

} // namespace
