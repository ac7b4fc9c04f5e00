/*
 * Drives the map from 32-bit keys to pointers beside a std::map and checks the tree beneath it
 * with a separate walker, TreeCheck. The helpers walk and walkBack read the pairs through the
 * map's positions in either direction, so that order, keys and values compare at once. The other
 * tests pin what callers rely on: signed key order, which node survives a removal, positions that
 * stay good across insertions, what a copy keeps, and the errors for a null position and a wrong
 * count.
 */
#include "base/containers/clongdic.h"
#include "support/capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <random>
#include <vector>

using basetest::TestHooks;

namespace {

using Node = longa_pvoidAVLNode;

void* longPtr(intptr_t v)
{
    return reinterpret_cast<void*>(v);
}

// Structural check of the threaded AVL tree, independent of the map's own walk: heights
// and balance bits agree, and every thread leads to the in-order neighbour.
class TreeCheck
{
public:
    // The threads can be checked only after height() has returned for the root, because that
    // recursion fills order with the nodes in key order. An empty map leaves order empty, the
    // height 0 and both flags true.
    explicit TreeCheck(const ALongMap& map)
    {
        if (map.fRoot)
            height(map.fRoot);
        for (size_t i = 0; i < order.size(); ++i) {
            const Node* n = order[i];
            // Bit 4 marks the left link as a thread to the predecessor, and bit 8 marks the right
            // link as a thread to the successor. The first node's left thread and the last node's
            // right thread must be null.
            if (n->fFlags & 4)
                threadsOk &= n->fLeft == (i ? order[i - 1] : nullptr);
            if (n->fFlags & 8)
                threadsOk &= n->fRight == (i + 1 < order.size() ? order[i + 1] : nullptr);
        }
    }
    bool sound() const { return balanceOk && threadsOk; }
    int treeHeight = 0;
    std::vector<const Node*> order;

private:
    // Visits the left subtree, then the node, then the right subtree. A thread counts as an empty
    // subtree of height 0; following it as a child would lead back up the tree.
    int height(const Node* n)
    {
        int hl = (n->fFlags & 4) ? 0 : height(n->fLeft);
        order.push_back(n);
        int hr = (n->fFlags & 8) ? 0 : height(n->fRight);
        // The low two flag bits record the lean: 0 for equal heights, 1 for a deeper left side, 2
        // for a deeper right side. A node with hl = 2 and hr = 1 must hold 1.
        int expected = hl == hr ? 0 : (hl > hr ? 1 : 2);
        balanceOk &= std::abs(hl - hr) <= 1 && (n->fFlags & 3) == expected;
        int h = 1 + std::max(hl, hr);
        treeHeight = std::max(treeHeight, h);
        return h;
    }
    // Both flags are set before the constructor body runs, although they are declared last, and &=
    // keeps the first failure from being overwritten.
    bool balanceOk = true;
    bool threadsOk = true;
};

std::vector<std::pair<int32_t, void*>> walk(const ALongMap& map)
{
    std::vector<std::pair<int32_t, void*>> out;
    // next() moves p in place, while previous() in walkBack returns the new position.
    for (Pix p = map.first(); p; map.next(p))
        out.emplace_back(map.key(p), map.contents(p));
    return out;
}

std::vector<std::pair<int32_t, void*>> walkBack(const ALongMap& map)
{
    std::vector<std::pair<int32_t, void*>> out;
    for (Pix p = map.last(); p; p = map.previous(p))
        out.emplace_back(map.key(p), map.contents(p));
    return out;
}

} // namespace

TEST(LongMapTest, AgreesWithAnOrderedMapUnderRandomWork)
{
    std::mt19937 rng(1234);
    // A range of 8 allows only 17 ordinary keys, so nearly every call meets a present or just
    // removed key; 5000 lets the tree grow large.
    for (int32_t range : {8, 300, 5000}) {
        // The default -1 differs from null and from every stored step number, so an inserted
        // default can be recognised.
        ALongMap map(longPtr(-1));
        std::map<int32_t, void*> model;
        std::uniform_int_distribution<int32_t> key(-range, range);
        for (int step = 0; step < 6000; ++step) {
            // Mixes in the extreme keys, which lie outside every range: step 0 uses INT32_MIN,
            // step 97 INT32_MAX, step 194 INT32_MIN again.
            int32_t k = step % 97 == 0 ? (step % 2 ? INT32_MAX : INT32_MIN) : key(rng);
            switch (rng() % 5) {
            case 0:
            case 1: {
                void* v = longPtr(step);
                map[k] = v;
                model[k] = v;
                break;
            }
            case 2: {
                void* read = map[k]; // reading inserts the default
                // emplace leaves a present value alone and adds the default otherwise, just as
                // reading through [] does.
                auto [it, inserted] = model.emplace(k, longPtr(-1));
                ASSERT_EQ(read, it->second);
                (void)inserted;
                break;
            }
            case 3:
                map.remove(k);
                model.erase(k);
                break;
            default: {
                Pix p = map.seek(k);
                ASSERT_EQ(p != nullptr, model.count(k) == 1);
                if (p) {
                    ASSERT_EQ(map.contents(p), model[k]);
                }
            }
            }
            ASSERT_EQ(map.fCount, static_cast<int32_t>(model.size()));
            ASSERT_EQ(map.fRoot == nullptr, model.empty());
            // The full walks take time in proportion to the map's size, so they run on every 20th
            // step only; the count and the root are checked on each.
            if (step % 20 == 0) {
                ASSERT_TRUE(map.checkInvariant());
                ASSERT_TRUE(TreeCheck(map).sound()) << "step " << step;
                auto expected = std::vector<std::pair<int32_t, void*>>(model.begin(), model.end());
                ASSERT_EQ(walk(map), expected);
                ASSERT_EQ(walkBack(map), decltype(expected)(expected.rbegin(), expected.rend()));
            }
        }
        map.clear();
        EXPECT_EQ(map.fCount, 0);
        EXPECT_EQ(map.fRoot, nullptr);
    }
    // The maps of all three rounds are destroyed by now, so every node must be back and the pool
    // gone with the last one.
    EXPECT_EQ(Node::liveCount(), 0);
    EXPECT_EQ(Node::sPool, nullptr);
}

TEST(LongMapTest, AscendingInsertionStaysBalanced)
{
    ALongMap map;
    // Without rebalancing, ascending keys would form a chain of height 7. Seven nodes fill a tree
    // of height 3 exactly.
    for (int32_t k = 1; k <= 7; ++k)
        map[k] = longPtr(k * 10);
    TreeCheck check(map);
    EXPECT_TRUE(check.sound());
    EXPECT_EQ(check.treeHeight, 3);
    std::vector<std::pair<int32_t, void*>> expected;
    for (int32_t k = 1; k <= 7; ++k)
        expected.emplace_back(k, longPtr(k * 10));
    EXPECT_EQ(walk(map), expected);

    ALongMap big;
    // 4095 is 2^12 - 1, so a completely filled tree has height 12 and the limit below leaves two
    // levels of slack.
    for (int32_t k = 0; k < 4095; ++k)
        big[k] = nullptr;
    TreeCheck bigCheck(big);
    EXPECT_TRUE(bigCheck.sound());
    EXPECT_LE(bigCheck.treeHeight, 14); // 1.44 log2(n) bounds an AVL tree
}

TEST(LongMapTest, KeysCompareAsSignedNumbers)
{
    ALongMap map;
    // An unsigned comparison would put -1 after INT32_MAX, and comparing by 32-bit subtraction
    // would overflow between the two extremes.
    for (int32_t k : {0, -1, INT32_MAX, INT32_MIN, 5})
        map[k] = nullptr;
    std::vector<int32_t> keys;
    for (Pix p = map.first(); p; map.next(p))
        keys.push_back(map.key(p));
    EXPECT_EQ(keys, (std::vector<int32_t>{INT32_MIN, -1, 0, 5, INT32_MAX}));
}

TEST(LongMapTest, RemovingANodeWithTwoChildrenMovesItsPredecessorsPair)
{
    ALongMap map;
    // This order builds a full tree with 4 at the root without any rotation, so 4 has two children
    // and its predecessor 3 is a leaf.
    for (int32_t k : {4, 2, 6, 1, 3, 5, 7})
        map[k] = longPtr(k);
    Pix four = map.seek(4);
    // Kept only to compare the address; the node is gone after the removal and must not be read
    // through this position.
    Pix three = map.seek(3);
    ASSERT_NE(four, nullptr);
    map.remove(4);
    EXPECT_EQ(map.seek(4), nullptr);
    // The node that held 4 now holds its predecessor's pair; 3's old node is gone.
    EXPECT_EQ(map.seek(3), four);
    EXPECT_NE(map.seek(3), three);
    EXPECT_EQ(map.contents(four), longPtr(3));
    std::vector<int32_t> keys;
    for (Pix p = map.first(); p; map.next(p))
        keys.push_back(map.key(p));
    EXPECT_EQ(keys, (std::vector<int32_t>{1, 2, 3, 5, 6, 7}));
    EXPECT_TRUE(TreeCheck(map).sound());
}

TEST(LongMapTest, PositionsSurviveInsertionsAndSeekNeverInserts)
{
    ALongMap map;
    map[10] = longPtr(1);
    Pix p = map.seek(10);
    // The keys run over the multiples of 3 from 0 to 597. Neither 10 nor 1 is among them, so the
    // pair at p is not overwritten and the later search for 1 must miss.
    for (int32_t k = 0; k < 200; ++k)
        map[k * 3] = longPtr(k);
    EXPECT_EQ(map.key(p), 10);
    EXPECT_EQ(map.seek(10), p);
    int32_t before = map.fCount;
    EXPECT_EQ(map.seek(1), nullptr);
    EXPECT_EQ(map.fCount, before);
    map.contentsRef(p) = longPtr(99);
    EXPECT_EQ(map[10], longPtr(99));
}

TEST(LongMapTest, RemovingAbsentKeysOrFromAnEmptyMapChangesNothing)
{
    ALongMap map;
    map.remove(3);
    EXPECT_EQ(map.fRoot, nullptr);
    map[1] = longPtr(1);
    map[2] = longPtr(2);
    // 3 lies above every key and 0 below, so the two searches run off opposite ends of the tree.
    map.remove(3);
    map.remove(0);
    EXPECT_EQ(map.fCount, 2);
    map.remove(1);
    map.remove(2);
    EXPECT_EQ(map.fCount, 0);
    EXPECT_EQ(map.fRoot, nullptr);
    EXPECT_EQ(map.first(), nullptr);
    EXPECT_EQ(map.last(), nullptr);
}

TEST(LongMapTest, OwnsOnlyItsOwnPositions)
{
    // Both maps hold the same key, so owns() must tell nodes apart rather than keys.
    ALongMap a, b;
    a[1] = nullptr;
    b[1] = nullptr;
    EXPECT_FALSE(a.owns(nullptr));
    EXPECT_TRUE(a.owns(a.seek(1)));
    EXPECT_FALSE(a.owns(b.seek(1)));
}

TEST(LongMapTest, CopiesKeepTheDefaultAndSelfAssignmentChangesNothing)
{
    ALongMap a(longPtr(-1));
    a[5] = longPtr(50);
    a[-5] = longPtr(-50);
    ALongMap copy(a);
    EXPECT_EQ(copy.fDefault, longPtr(-1));
    EXPECT_EQ(walk(copy), walk(a));
    // This read inserts 7 into the copy alone; the next check shows that the two maps share no
    // nodes.
    EXPECT_EQ(copy[7], longPtr(-1));
    EXPECT_EQ(a.seek(7), nullptr);

    ALongMap& self = a;
    // Both sides are the same object, so an assignment that cleared its target first would lose
    // both pairs.
    a = self;
    EXPECT_EQ(walk(a), (std::vector<std::pair<int32_t, void*>>{{-5, longPtr(-50)}, {5, longPtr(50)}}));

    ALongMap other(longPtr(3));
    other[1] = longPtr(1);
    a = other;
    EXPECT_EQ(a.fDefault, longPtr(3));
    EXPECT_EQ(walk(a), walk(other));
}

TEST(LongMapTest, ANullPositionIsTheMapError)
{
    TestHooks hooks(true);
    ALongMap map;
    try {
        map.key(nullptr);
        FAIL() << "accepted";
    } catch (const AError& e) {
        EXPECT_STREQ(e.fFile, "clongdic");
        EXPECT_EQ(e.fLine, 53);
        EXPECT_STREQ(errorMessage, "Map : null Pix");
    }
    map[1] = nullptr;
    map.fCount = 2; // a count that does not match the nodes
    try {
        map.checkInvariant();
        FAIL() << "accepted";
    } catch (const AError&) {
        EXPECT_STREQ(errorMessage, "Map : invariant failure");
    }
    // Restores the true count before the map is destroyed.
    map.fCount = 1;
}
