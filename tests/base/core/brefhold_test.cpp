// Holders of references: what they keep alive, and when the objects go.
#include <gtest/gtest.h>

#include "base/core/brefhold.h"

namespace {

struct Counted : ARefCounted
{
    explicit Counted(int* deaths) : fDeaths(deaths) {}
    ~Counted() override { ++*fDeaths; }
    int* fDeaths;
};

} // namespace

TEST(RefHolderTest, StoringRetainsAndReplacingReleasesTheOldObject)
{
    int deaths = 0;
    auto* first = new Counted(&deaths);
    auto* second = new Counted(&deaths);
    ARefCounted::addRef(second); // the test's own reference, so that it can look at it
    {
        ARef<Counted> ref(first);
        EXPECT_EQ(first->fRefCount, 1);
        ref = first; // the same object again: no second reference
        EXPECT_EQ(first->fRefCount, 1);
        ref = second;
        EXPECT_EQ(deaths, 1) << "the replaced object had no other owner";
        EXPECT_EQ(second->fRefCount, 2);
        EXPECT_EQ(ref.get(), second);
        EXPECT_EQ(ref->fRefCount, 2);
    }
    EXPECT_EQ(second->fRefCount, 1) << "the holder's end gives its reference back";
    EXPECT_EQ(deaths, 1);
    ARefCounted::release(second);
    EXPECT_EQ(deaths, 2);
}

TEST(RefHolderTest, EmptyHoldersAndClearing)
{
    int deaths = 0;
    ARef<Counted> empty;
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.get(), nullptr);
    {
        ARef<Counted> ref(new Counted(&deaths));
        EXPECT_TRUE(ref);
        ref = nullptr;
        EXPECT_EQ(deaths, 1);
        EXPECT_FALSE(ref);
    }
    EXPECT_EQ(deaths, 1) << "an empty holder releases nothing";
}

TEST(RefHolderTest, AnUnwoundBuilderLetsItsObjectGo)
{
    int deaths = 0;
    auto build = [&] {
        ARef<Counted> made(new Counted(&deaths));
        throw 1;
    };
    EXPECT_THROW(build(), int);
    EXPECT_EQ(deaths, 1);
}

TEST(RefHolderTest, SlotsTakeTheNewObjectFirst)
{
    int deaths = 0;
    Counted* slot = nullptr;
    auto* object = new Counted(&deaths);
    holdIn(slot, object);
    EXPECT_EQ(object->fRefCount, 1);
    // Holding what the slot holds again must not let it go between release and retain.
    holdIn(slot, object);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(object->fRefCount, 1);
    holdIn(slot, nullptr);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(deaths, 1);
}

// A scroll anchor (an offset and pixels into its line) measured against another.
TEST(RangeTest, EndOfAddsThePixelsOnlyAtTheSameStart)
{
    const struct
    {
        ARange range, other;
        int32_t want;
    } cases[] = {
        {{5, 3}, {5, 9}, 8}, {{5, 3}, {2, 9}, 5}, {{0, 7}, {3, 0}, 1},
        {{0, 0}, {3, 0}, 0}, {{0, 7}, {0, 1}, 7}, {{-4, 2}, {1, 0}, -4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.range.endOf(c.other), c.want)
            << c.range.start << "," << c.range.end << " / " << c.other.start;
}
