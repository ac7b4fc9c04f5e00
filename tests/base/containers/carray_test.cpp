#include "base/containers/carray.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Counted
{
    explicit Counted(int v = 0) : value(v) { ++live; }
    Counted(const Counted& other) : value(other.value) { ++live; }
    Counted& operator=(const Counted&) = default;
    ~Counted() { --live; }
    int value;
    static int live;
};
int Counted::live = 0;

TEST(ArrayTest, ReadingPastTheEndGrowsWithTheDefaultInStepsOfTen)
{
    struct Case
    {
        int first; // index read first (-1: none)
        int then;  // index read next
        int count;
        int capacity;
    };
    const Case cases[] = {
        {-1, 0, 1, 10}, {-1, 9, 10, 20}, {2, 12, 13, 20}, {-1, 10, 11, 20}, {14, 3, 15, 20},
    };
    for (const Case& c : cases) {
        AArray<int32_t> array(7);
        if (c.first >= 0)
            array.at(c.first) = 1;
        array.at(c.then);
        SCOPED_TRACE(c.then);
        EXPECT_EQ(array.fCount, c.count);
        EXPECT_EQ(array.fCapacity, c.capacity);
        for (int i = 0; i < array.fCount; ++i)
            EXPECT_EQ(array.at(i), i == c.first ? 1 : 7);
    }
}

TEST(ArrayTest, ElementsKeepTheirAddressWhileTheTableGrows)
{
    AArray<int32_t> array(0);
    int32_t* first = &array.at(0);
    *first = 42;
    array.at(500);
    EXPECT_EQ(first, &array.at(0));
    EXPECT_EQ(array.at(0), 42);
}

TEST(ArrayTest, CopyHasTheNextCapacityAndShrinksOnItsNextGrowth)
{
    AArray<int32_t> row(0);
    for (int i = 0; i < 3; ++i)
        row.at(i) = i + 1;
    AArray<int32_t> copy(row);
    EXPECT_EQ(copy.fCapacity, 20);
    ASSERT_EQ(copy.fCount, 3);
    EXPECT_NE(copy.fSlots[0], row.fSlots[0]);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(copy.at(i), i + 1);
    copy.at(4);
    EXPECT_EQ(copy.fCount, 5);
    EXPECT_EQ(copy.fCapacity, 10);

    AArray<int32_t> never(5);
    AArray<int32_t> empty(never);
    EXPECT_EQ(empty.fCapacity, -1);
    EXPECT_EQ(empty.fSlots, nullptr);
    EXPECT_EQ(empty.fDefault, 5);
}

TEST(ArrayTest, RecordBoxesAreDestroyedOnClearAndCopiedWithTheirRecord)
{
    ASSERT_EQ(Counted::live, 0);
    {
        AArray<Counted> array(Counted(3));
        array.at(4).value = 9;
        EXPECT_EQ(Counted::live, 6); // the default and five boxes
        AArray<Counted> copy(array);
        EXPECT_EQ(copy.at(4).value, 9);
        EXPECT_EQ(Counted::live, 12);
        array.clear();
        EXPECT_EQ(array.fCount, 0);
        EXPECT_EQ(array.fCapacity, -1);
        EXPECT_EQ(Counted::live, 7);
        const auto& same = copy;
        copy = same; // self-assignment keeps the elements
        EXPECT_EQ(copy.at(4).value, 9);
    }
    EXPECT_EQ(Counted::live, 0);
}

// Looks at its own slot as it is destroyed.
struct SlotWatcher
{
    SlotWatcher** slot = nullptr;
    ~SlotWatcher()
    {
        if (slot)
            slotWasEmpty = *slot == nullptr;
    }
    static bool slotWasEmpty;
};
bool SlotWatcher::slotWasEmpty = false;

TEST(ArrayTest, ASlotIsEmptiedBeforeItsBoxGoes)
{
    AArray<SlotWatcher> array{SlotWatcher()};
    SlotWatcher& second = array.at(1);
    second.slot = &array.fSlots[1];
    array.deleteItem(array.fSlots[1]);
    EXPECT_TRUE(SlotWatcher::slotWasEmpty);
    EXPECT_EQ(array.fSlots[1], nullptr);
    EXPECT_NE(array.fSlots[0], nullptr) << "the other slots stay";
    array.deleteItem(array.fSlots[1]); // an empty slot: nothing
    EXPECT_EQ(array.fCount, 2);

    // Clearing goes the same way.
    SlotWatcher::slotWasEmpty = false;
    array.at(0).slot = &array.fSlots[0];
    array.clear();
    EXPECT_TRUE(SlotWatcher::slotWasEmpty);
}

TEST(ArrayDeathTest, NegativeIndexIsAnAssertionAndChangesNothing)
{
    EXPECT_EXIT(
        {
            AArray<int32_t> array(0);
            array.at(-1);
        },
        testing::ExitedWithCode(1), "AAssertError\": File carray;line 159");
}

} // namespace
