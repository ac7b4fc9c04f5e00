/*
 * Exercises the pool of fixed-size slots and the heap check that reports at its end. PoolNode
 * sends its new and delete through one shared pool pointer, which the first allocation fills and
 * the last free clears; the other tests drive AFixedAllocator directly. A pool must have all its
 * blocks back before it is destroyed, so each test that builds one returns its blocks first, apart
 * from those that expect the program to stop and the one that resets the count by hand.
 */
#include "base/core/bfixed.h"
#include "base/errors/berror.h"
#include "base/errors/bsanitize.h"
#include "support/capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

using basetest::ErrorStreamCapture;
using basetest::TestHooks;

namespace {

// A class that follows the pool protocol, as the list nodes do: 400 slots per chunk.
struct PoolNode
{
    void* a;
    void* b;
    void* c;
    int16_t d, e;

    static void* operator new(size_t size) { return poolAllocate(sPool, size, 400, "pool_test", 1); }
    static void operator delete(void* p) { poolFree(sPool, p); }
    static int32_t liveCount() { return poolLiveCount(sPool); }
    // Null while no block is out. The pool functions above both set and clear it, so its value
    // shows whether a pool exists.
    static inline AFixedAllocator* sPool = nullptr;
};

} // namespace

TEST(PoolTest, ChunksOpenAndCloseWithTheirSlotsAndThePoolWithItsLastBlock)
{
    // The test needs a fresh start: a node left alive would shift the chunk boundary and the
    // counts below.
    ASSERT_EQ(PoolNode::sPool, nullptr);
    std::vector<PoolNode*> nodes;
    // Exactly one chunk's worth, so that the next allocation cannot be served from it.
    for (int i = 0; i < 400; ++i)
        nodes.push_back(new PoolNode);
    AFixedAllocator* pool = PoolNode::sPool;
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(PoolNode::liveCount(), 400);
    EXPECT_EQ(pool->fFirst, nullptr) << "a full chunk is on no list";

    PoolNode* extra = new PoolNode; // the 401st opens a second chunk
    // The new chunk still has 399 free slots, so it is on the list of chunks with room.
    void* second = pool->fFirst;
    ASSERT_NE(second, nullptr);

    for (PoolNode* n : nodes)
        delete n;
    EXPECT_EQ(PoolNode::sPool, pool) << "the pool lives on while a block is out";
    EXPECT_EQ(pool->fFirst, second) << "the emptied first chunk went back";
    EXPECT_EQ(PoolNode::liveCount(), 1);

    delete extra;
    EXPECT_EQ(PoolNode::sPool, nullptr);
    EXPECT_EQ(PoolNode::liveCount(), 0);

    // Only non-null is checked, because the new pool may lie at the address of the old one.
    PoolNode* fresh = new PoolNode;
    EXPECT_NE(PoolNode::sPool, nullptr);
    EXPECT_EQ(PoolNode::liveCount(), 1);
    delete fresh;
    EXPECT_EQ(PoolNode::sPool, nullptr);
}

TEST(PoolTest, AFreedSlotIsHandedOutNextZeroFilled)
{
    AFixedAllocator* owner = nullptr;
    auto* pool = new AFixedAllocator(40, 10, &owner);
    // The caller stores the pointer itself; deleteFixedAllocator later destroys the pool through
    // it and sets it to null.
    owner = pool;
    auto* a = static_cast<unsigned char*>(pool->allocate(40));
    auto* b = static_cast<unsigned char*>(pool->allocate(40));
    // Fills the slot with non-zero bytes, so that the zeros found after reuse must come from the
    // allocator.
    std::memset(a, 0xEE, 40);
    pool->free(a);
    auto* c = static_cast<unsigned char*>(pool->allocate(40));
    EXPECT_EQ(c, a);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(c[i], 0) << i;
    EXPECT_NE(b, a);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(c) % alignof(void*), 0u);
    pool->free(b);
    pool->free(c);
    EXPECT_EQ(pool->liveCount(), 0);
    deleteFixedAllocator(&owner);
    EXPECT_EQ(owner, nullptr);
}

TEST(PoolTest, SlotsNeverOverlap)
{
    // 1 and 2 are smaller than a pointer and 20 is not a multiple of 8, so slot sizes that need
    // rounding are covered too.
    for (size_t element : {1u, 2u, 8u, 20u, 24u, 40u}) {
        AFixedAllocator pool(element, 7, nullptr);
        std::vector<unsigned char*> blocks;
        // With 7 slots to a chunk, 30 blocks need five chunks: four full ones and two slots of a
        // fifth.
        for (int i = 0; i < 30; ++i) {
            auto* p = static_cast<unsigned char*>(pool.allocate(element));
            // Each block gets its own value, 1 to 30, and is compared only after all are filled,
            // so an overlap shows as a block changed by a later one.
            std::memset(p, i + 1, element);
            blocks.push_back(p);
        }
        for (size_t i = 0; i < blocks.size(); ++i)
            for (size_t k = 0; k < element; ++k)
                ASSERT_EQ(blocks[i][k], i + 1) << "element " << element;
        for (unsigned char* p : blocks)
            pool.free(p);
        EXPECT_EQ(pool.liveCount(), 0);
        EXPECT_EQ(pool.fFirst, nullptr);
    }
}

TEST(PoolTest, PurgeDestroysOnlyEmptyPools)
{
    AFixedAllocator* busyOwner = nullptr;
    AFixedAllocator* idleOwner = nullptr;
    busyOwner = new AFixedAllocator(16, 10, &busyOwner);
    idleOwner = new AFixedAllocator(16, 10, &idleOwner);
    void* held = busyOwner->allocate(16);
    // Uses the pool once, so it is empty after use rather than never touched.
    idleOwner->free(idleOwner->allocate(16));
    AFixedAllocator::purgeUnused();
    EXPECT_EQ(idleOwner, nullptr);
    ASSERT_NE(busyOwner, nullptr);
    bool busyOnChain = false;
    // Walks the global chain to see that the purge left the busy pool linked.
    for (AFixedAllocator* p = gPoolChain; p; p = p->fNextPool)
        busyOnChain |= p == busyOwner;
    EXPECT_TRUE(busyOnChain);
    // The block has to come back first, since destroying a pool with blocks out stops the program.
    busyOwner->free(held);
    deleteFixedAllocator(&busyOwner);
}

TEST(PoolTest, ARequestLargerThanTheElementIsAnAssertion)
{
    TestHooks hooks(true);
    AFixedAllocator pool(16, 10, nullptr);
    try {
        // One byte more than the element size of 16.
        pool.allocate(17);
        FAIL() << "accepted";
    } catch (const AAssertError& e) {
        EXPECT_STREQ(e.fFile, "bfixed");
        EXPECT_EQ(e.fLine, 48);
    }
    pool.fLive = 0; // the refused request was counted before the check
}

TEST(PoolDeathTest, DestroyingAPoolWithBlocksOutStops)
{
    EXPECT_EXIT(
        {
            auto* pool = new AFixedAllocator(8, 10, nullptr);
            pool->allocate(8);
            delete pool;
        },
        testing::ExitedWithCode(kErrorExitCode), "File bfixed;line 174");
}

// The pool hands out slots of its own chunks, which the sanitizer cannot see freed unless
// the pool tells it: a read of a freed slot must still be reported, whichever compiler built it.
TEST(PoolDeathTest, AReadOfAFreedSlotIsReportedUnderAddressSanitizer)
{
#if !VQ_ASAN
    GTEST_SKIP() << "only AddressSanitizer watches the pool's slots";
#else
    // The block still held keeps the slot's memory in the pool, so the read meets the pool's own
    // marking and not memory already given back. The volatile pointer keeps the compiler from
    // dropping the read.
    EXPECT_DEATH(
        {
            AFixedAllocator* owner = nullptr;
            auto* pool = new AFixedAllocator(40, 10, &owner);
            owner = pool;
            pool->allocate(40); // keeps the chunk open
            auto* freed = static_cast<volatile unsigned char*>(pool->allocate(40));
            pool->free(const_cast<unsigned char*>(freed));
            std::printf("%d\n", freed[8]);
        },
        "use-after-poison");
#endif
}

TEST(MemoryCheckTest, EndWritesTheLeakLineAtLevel5)
{
    // Declared outside the block so that it is still capturing when the check's destructor writes
    // the line.
    ErrorStreamCapture capture;
    {
        AMemoryCheck check;
        EXPECT_EQ(capture.stream.text, "");
    }
    EXPECT_EQ(capture.stream.text, "No memory leaks detected!\n");
    // The braces make a vector with the single element 5, so exactly one write is expected.
    EXPECT_EQ(capture.stream.levels, std::vector<int32_t>{5});
    EXPECT_EQ(checkHeapBlocks(), 1);
}
