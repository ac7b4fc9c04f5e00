// Sets of members by key: a key comes with its first member and goes with its last, and a
// set lists its members in ascending order.
#include "fw_support.h"

#include <vector>

#include "framework/commands/fcmdutil.h"

using namespace fwtest;

namespace {

class SetMapTest : public FrameworkTest
{
};

// An absent key has a null set, so the walk starts at Pix 0, ends at once and gives an empty
// vector.
std::vector<int32_t> membersOf(ALongSetMap& map, int32_t key)
{
    std::vector<int32_t> members;
    ALongMap* set = map.setOf(key);
    for (Pix p = set ? set->first() : 0; p; set->next(p))
        members.push_back(set->key(p));
    return members;
}

} // namespace

TEST_F(SetMapTest, AKeyComesWithItsFirstMemberAndGoesWithItsLast)
{
    ALongSetMap map;
    EXPECT_TRUE(map.add(7, 1));
    // add answers true just when it creates the key, so a repeated pair and a new member of key 7
    // both answer false.
    EXPECT_FALSE(map.add(7, 1)) << "the same pair again";
    EXPECT_FALSE(map.add(7, 2)) << "another member of a present key";
    // Member 2 still holds key 7, so this removal answers false; taking 2 out empties the set,
    // answers true and drops the key.
    EXPECT_FALSE(map.remove(7, 1));
    EXPECT_NE(map.seek(7), nullptr);
    EXPECT_TRUE(map.remove(7, 2));
    EXPECT_EQ(map.seek(7), nullptr);
    EXPECT_EQ(map.count(), 0);

    // The members go in unsorted and one is negative, so the expected order shows a signed
    // comparison.
    for (int32_t member : {30, -4, 12, 0})
        map.add(5, member);
    EXPECT_EQ(membersOf(map, 5), (std::vector<int32_t>{-4, 0, 12, 30}));
}

TEST_F(SetMapTest, AbsentPairsAreAssertionsAndDeleteAllLeavesNoKey)
{
    ALongSetMap map;
    map.deleteAll();
    EXPECT_EQ(map.count(), 0);
    map.add(1, 10);
    map.add(2, 20);
    map.add(2, 21);
    EXPECT_EQ(assertionOf([&] { map.removeKey(3); }), "fcmdutil:91");
    EXPECT_EQ(assertionOf([&] { map.remove(2, 22); }), "fcmdutil:77");
    // An absent key raises the same assertion as an absent member of a present key.
    EXPECT_EQ(assertionOf([&] { map.remove(4, 1); }), "fcmdutil:77");
    EXPECT_EQ(membersOf(map, 2), (std::vector<int32_t>{20, 21})) << "a refused removal changes nothing";
    map.deleteAll();
    EXPECT_EQ(map.count(), 0);
    EXPECT_EQ(map.setOf(1), nullptr);
    EXPECT_EQ(map.setOf(2), nullptr);
}
