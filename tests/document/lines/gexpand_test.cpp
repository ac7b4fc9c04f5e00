/*
 * Checks a tree of collapsible text ranges: how offsets in the full text map to offsets in the
 * shown text, which stretches a cursor visits, and what opening and closing items changes.
 * makeTree builds a tree from a flat list, runs turns a cursor walk into a string, and
 * checkMapping compares the mapping with a plain count over the whole text. Ranges are half-open,
 * and the tree itself acts as the root item.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/lines/gexpand.h"

namespace {

struct ItemSpec
{
    int parent; // index into the specs, -1 for the root
    int32_t start, end;
    bool expanded;
};

// A finished tree over a text of the length, items given parents first.
std::unique_ptr<AExpandTree> makeTree(int32_t length, const std::vector<ItemSpec>& specs)
{
    auto tree = std::make_unique<AExpandTree>();
    tree->fBodyEnd = tree->fItemEnd = length;
    std::vector<AExpandItem*> items;
    for (const ItemSpec& s : specs) {
        // The parent is looked up among the items already made, so its index must be lower than
        // the item's own.
        auto* item =
            new AExpandItem(s.parent < 0 ? tree.get() : items[static_cast<size_t>(s.parent)], s.expanded);
        // Item and body get the same range, so a collapsed item leaves nothing of itself in view.
        item->fBodyStart = item->fItemStart = s.start;
        item->fBodyEnd = item->fItemEnd = s.end;
        items.push_back(item);
    }
    // Has to follow the loop, because the shown lengths depend on the ranges and states of the
    // finished items.
    tree->initVisibleLengths();
    return tree;
}

std::string runs(AExpandTree* tree, int32_t offset)
{
    std::string out;
    // From a hidden offset the walk begins at the shown run before it; the loop below writes that
    // first run before it moves on.
    tree->fCursor.seek(tree, offset);
    if (!tree->fCursor.isValid())
        return "invalid";
    do
        out +=
            "[" + std::to_string(tree->fCursor.fRunStart) + "," + std::to_string(tree->fCursor.fRunEnd) + ")";
    while (tree->fCursor.next());
    return out;
}

// Every visible offset maps to a shown full offset and back; hidden ones map to where
// their body would start.
void checkMapping(AExpandTree* tree)
{
    const int32_t length = tree->fBodyEnd;
    int32_t visible = 0;
    for (int32_t f = 0; f < length; ++f) {
        // The count rests on isVisibleOffset alone, which makes it an independent measure for both
        // mapping directions and for the stored length.
        if (tree->isVisibleOffset(f)) {
            EXPECT_EQ(tree->fullToVisible(f), visible) << f;
            EXPECT_EQ(tree->visibleToFull(visible), f) << visible;
            ++visible;
        } else {
            EXPECT_EQ(tree->fullToVisible(f), visible) << f;
        }
    }
    EXPECT_EQ(tree->fVisibleLength, visible);
}

TEST(ExpandTree, WithoutItemsEverythingIsShown)
{
    auto tree = makeTree(30, {});
    for (int32_t f : {0, 7, 29}) {
        EXPECT_EQ(tree->visibleToFull(f), f);
        EXPECT_EQ(tree->fullToVisible(f), f);
        // With nothing collapsed before the offset, the root answers in place of an item.
        EXPECT_EQ(tree->collapsedItemAt(f), tree.get());
    }
    EXPECT_EQ(runs(tree.get(), 4), "[0,30)");
    const ARange r = tree->expandAll();
    EXPECT_EQ(r.start, 0);
    EXPECT_EQ(r.end, 0);
}

TEST(ExpandTree, OneCollapsedItemHidesItsBody)
{
    auto tree = makeTree(30, {{-1, 10, 20, false}});
    EXPECT_EQ(tree->fVisibleLength, 20);
    // Ten of the 30 characters are hidden, so shown offset 10 is the first one after the body, at
    // 20, and full offset 25 is shown at 25 - 10 = 15.
    EXPECT_EQ(tree->visibleToFull(10), 20);
    EXPECT_EQ(tree->fullToVisible(15), 10);
    EXPECT_EQ(tree->fullToVisible(25), 15);
    EXPECT_FALSE(tree->isVisibleOffset(15));
    EXPECT_TRUE(tree->isVisibleOffset(20));
    EXPECT_EQ(runs(tree.get(), 5), "[0,10)[20,30)");
    EXPECT_EQ(runs(tree.get(), 15), "[0,10)[20,30)");
    EXPECT_EQ(runs(tree.get(), 25), "[20,30)");
    EXPECT_EQ(runs(tree.get(), 30), "invalid");
    EXPECT_EQ(tree->fCursor.fRunStart, -1);
    // The failed seek above left the cursor without a run, so it must be set anew before it can
    // step back.
    tree->fCursor.seek(tree.get(), 25);
    EXPECT_TRUE(tree->fCursor.previous());
    EXPECT_EQ(tree->fCursor.fRunEnd, 10);
    EXPECT_FALSE(tree->fCursor.previous());
    checkMapping(tree.get());

    const ARange r = tree->fFirstChild->toggle();
    EXPECT_EQ(r.start, 10);
    EXPECT_EQ(r.end, 20);
    EXPECT_EQ(tree->fVisibleLength, 30);
    EXPECT_EQ(tree->fExpandedChildren, 1);
    checkMapping(tree.get());
}

// Between and after collapsed items the nearest one before the offset answers; inside one,
// that one; past the text, none.
TEST(ExpandTree, CollapsedItemAtFindsTheNearestCollapsedItem)
{
    auto tree = makeTree(40, {{-1, 5, 10, false}, {-1, 20, 25, false}});
    AExpandItem* first = tree->itemAt(5);
    AExpandItem* second = tree->itemAt(20);
    const struct
    {
        int32_t offset;
        AExpandItem* want;
    } cases[] = {
        {2, tree.get()}, {7, first}, {12, first}, {22, second}, {30, second}, {39, second}, {40, nullptr},
    };
    // Offset 12 lies after the first item and still gets it, as does 39 with the second; 40 is the
    // text's end and gets null.
    for (const auto& c : cases)
        EXPECT_EQ(tree->collapsedItemAt(c.offset), c.want) << c.offset;
    EXPECT_EQ(runs(tree.get(), 7), "[0,5)[10,20)[25,40)");
    EXPECT_EQ(runs(tree.get(), 40), "invalid");
    EXPECT_EQ(tree->fCursor.fRunStart, -1);
    EXPECT_EQ(tree->fCursor.fRunEnd, -1);
    checkMapping(tree.get());
}

TEST(ExpandTree, RevealOpensOutermostFirstAndTogglingUndoes)
{
    auto tree = makeTree(30, {{-1, 10, 20, false}, {0, 12, 18, false}});
    // The inner body lies within the outer one and is not subtracted twice: 30 - 10 = 20.
    EXPECT_EQ(tree->fVisibleLength, 20);
    std::vector<int32_t> list;
    const ARange r = tree->revealOffset(15, &list);
    EXPECT_EQ(list, (std::vector<int32_t>{10, 12}));
    EXPECT_EQ(r.end, 20);
    EXPECT_TRUE(tree->isVisibleOffset(15));
    EXPECT_EQ(tree->fVisibleLength, 30);
    checkMapping(tree.get());
    // The list holds the starts of the opened items, outer 10 before inner 12; toggling them back
    // closes both and empties the list.
    tree->toggleItems(&list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(tree->fVisibleLength, 20);
    EXPECT_FALSE(tree->itemAt(12)->fExpanded);
    EXPECT_FALSE(tree->itemAt(10)->fExpanded);
    EXPECT_EQ(tree->toggleItems(nullptr).end, 0);
}

TEST(ExpandTree, NestedItemsMapBothWaysInEveryState)
{
    // Two top-level items, the first with two children, one of them with a child.
    const std::vector<ItemSpec> specs = {
        {-1, 5, 40, true}, {0, 8, 15, false}, {0, 20, 35, true}, {2, 25, 30, false}, {-1, 50, 60, false},
    };
    auto tree = makeTree(70, specs);
    // The collapsed items hide 7, 5 and 10 characters, so 48 of 70 are shown.
    checkMapping(tree.get());
    EXPECT_EQ(tree->collapsedItemAt(65), tree->itemAt(50));
    EXPECT_EQ(tree->collapsedItemAt(55), tree->itemAt(50));
    // Offset 42 lies outside the first top-level item, yet the nearest collapsed item before it is
    // a grandchild of the root's child at 5... the one at 25, found by going down into open items.
    EXPECT_EQ(tree->collapsedItemAt(42), tree->itemAt(25));
    EXPECT_EQ(tree->collapsedItemAt(10), tree->itemAt(8));
    EXPECT_EQ(tree->collapsedItemAt(2), tree.get());
    EXPECT_EQ(tree->collapsedItemAt(70), nullptr);
    EXPECT_EQ(runs(tree.get(), 0), "[0,8)[15,25)[30,50)[60,70)");
    EXPECT_EQ(tree->itemEnclosing(27), tree->itemAt(25));
    EXPECT_EQ(tree->itemEnclosing(22), tree->itemAt(20));
    EXPECT_EQ(tree->itemEnclosing(45), tree.get());
    EXPECT_EQ(tree->itemAt(25)->depth(), 3);

    // Every item toggled in turn keeps the lengths and the mapping right.
    for (int32_t start : {8, 25, 5, 50, 20, 5, 8}) {
        // The second 20-character step matters most: item 20 is toggled while its parent at 5 is
        // closed, so the shown length must stay at 35.
        tree->itemAt(start)->toggle();
        checkMapping(tree.get());
    }
    const ARange all = tree->expandAll();
    EXPECT_EQ(all.start, 0);
    EXPECT_EQ(tree->fVisibleLength, 70);
    // Counts the root's direct children, 5 and 50, not the deeper open items.
    EXPECT_EQ(tree->fExpandedChildren, 2);
    tree->collapseAll();
    // Closing the top-level items hides 35 and 10 characters: 70 - 45 = 25.
    EXPECT_EQ(tree->fVisibleLength, 25);
    EXPECT_EQ(tree->fExpandedChildren, 0);
    checkMapping(tree.get());
    // The range ends where the last opened item does, not at the text's end of 70.
    EXPECT_EQ(tree->expandAll().end, 60);

    // A copy is independent.
    std::unique_ptr<AExpandTree> copy(tree->clone());
    copy->itemAt(50)->toggle();
    EXPECT_EQ(copy->fVisibleLength, 60);
    EXPECT_EQ(tree->fVisibleLength, 70);
    checkMapping(copy.get());
    EXPECT_EQ(runs(copy.get(), 0), "[0,50)[60,70)");
}

} // namespace
