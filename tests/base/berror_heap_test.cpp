/*
 * Drives HeapPool through allocation, resizing and release, and checks block contents, block
 * positions and the chunks it takes from the system. The fixture hands the pool two callbacks that
 * wrap malloc and free and log their traffic in static containers. Tests then compare that log
 * with what the pool should hold, and many end by expecting no chunk left. Freshly gained bytes
 * must read as zero, so the tests dirty memory with non-zero patterns before giving it back or
 * growing into it. The last two tests go through the program-wide functions and operator new
 * instead, where no chunk log exists.
 */
#include "base/berror.h"
#include "base/bfixed.h"
#include "support/capture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace {

// A heap of its own over the C allocator, with the chunks it holds counted.
class HeapTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The containers are static because the callbacks are plain functions with no fixture
        // pointer. They outlive a test, so they are emptied before the heap can call back.
        sChunks.clear();
        sSizes.clear();
        heap.init(&sysAlloc, &sysFree, HeapPool::kDefaultMinChunk);
    }

    static void* sysAlloc(size_t bytes)
    {
        void* p = std::malloc(bytes);
        sChunks.insert(p);
        sSizes.push_back(bytes);
        return p;
    }
    static void sysFree(void* p)
    {
        // A failed ASSERT returns from this function, so a pointer that is not on record never
        // reaches std::free.
        ASSERT_EQ(sChunks.erase(p), 1u) << "a chunk given back twice or never taken";
        std::free(p);
    }

    static bool allZero(const void* p, size_t n)
    {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i)
            if (b[i])
                return false;
        return true;
    }

    static inline std::set<void*> sChunks;
    // Sizes in order of request. Entries stay after a chunk is freed, so back() is the latest
    // request, not necessarily a chunk still held.
    static inline std::vector<size_t> sSizes;
    HeapPool heap;
};

} // namespace

TEST_F(HeapTest, EmptyAndImpossibleRequestsGiveNull)
{
    EXPECT_EQ(heap.allocateZeroed(0, 8), nullptr);
    EXPECT_EQ(heap.allocateZeroed(8, 0), nullptr);
    // The product does not fit in size_t: it would wrap to SIZE_MAX - 3. The count and size
    // therefore have to be checked together, not just one by one.
    EXPECT_EQ(heap.allocateZeroed(SIZE_MAX / 2, 4), nullptr);
    EXPECT_EQ(heap.allocate(HeapPool::kMaxRequest + 1), nullptr);
    EXPECT_TRUE(sChunks.empty());
}

TEST_F(HeapTest, BlocksAreZeroFilledAndAlignedForAnyObject)
{
    std::vector<void*> blocks;
    for (size_t n : {1u, 7u, 8u, 9u, 24u, 100u, 1000u, 5000u, 40000u}) {
        auto* p = static_cast<unsigned char*>(heap.allocateZeroed(1, n));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << n;
        EXPECT_TRUE(allZero(p, n)) << n;
        std::memset(p, 0xAB, n);
        blocks.push_back(p);
    }
    for (void* p : blocks)
        heap.release(p);
    // Reused memory is zero-filled again.
    auto* again = static_cast<unsigned char*>(heap.allocateZeroed(10, 100));
    EXPECT_TRUE(allZero(again, 1000));
    heap.release(again);
    EXPECT_TRUE(sChunks.empty());
}

TEST_F(HeapTest, ResizingKeepsTheBytesAndZeroFillsWhatIsNew)
{
    struct Case
    {
        size_t from, to;
    };
    const Case cases[] = {{10, 100},   {100, 10}, {10, 40000}, {40000, 50000},
                          {50000, 30}, {24, 24},  {1, 33000}};
    for (const Case& c : cases) {
        auto* p = static_cast<unsigned char*>(heap.allocateZeroed(1, c.from));
        // The pattern takes 256 different values before it repeats, so bytes copied from a
        // slightly wrong offset show up as a mismatch.
        for (size_t i = 0; i < c.from; ++i)
            p[i] = static_cast<unsigned char>(i * 7 + 1);
        auto* q = static_cast<unsigned char*>(heap.reallocate(p, c.to));
        ASSERT_NE(q, nullptr);
        // For 10 -> 100, ten bytes must survive and the 90 after them must be zero. For 100 -> 10,
        // ten survive and there is no new part to check.
        size_t kept = std::min(c.from, c.to);
        for (size_t i = 0; i < kept; ++i) {
            ASSERT_EQ(q[i], static_cast<unsigned char>(i * 7 + 1)) << c.from << "->" << c.to << " at " << i;
        }
        if (c.to > c.from) {
            EXPECT_TRUE(allZero(q + c.from, c.to - c.from)) << c.from << "->" << c.to;
        }
        // Release q, not p: after a successful resize the old pointer may no longer name a block.
        heap.release(q);
        EXPECT_TRUE(heap.checkFreeList());
    }
    EXPECT_TRUE(sChunks.empty());
}

TEST_F(HeapTest, ReallocateOfNullAllocatesAndToZeroFrees)
{
    auto* p = static_cast<unsigned char*>(heap.reallocate(nullptr, 24));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(allZero(p, 24));
    EXPECT_EQ(sChunks.size(), 1u);
    // Null here means the block was freed, whereas null from a failed growth leaves the old block
    // with the caller.
    EXPECT_EQ(heap.reallocate(p, 0), nullptr);
    EXPECT_TRUE(sChunks.empty());
}

TEST_F(HeapTest, GrowingIntoAFreeNeighbourKeepsTheBlockInPlace)
{
    void* a = heap.allocateZeroed(1, 100);
    void* b = heap.allocateZeroed(1, 100);
    void* c = heap.allocateZeroed(1, 100); // keeps the rest of the chunk apart from b
    std::memset(a, 0x5A, 100);
    // Dirties the room that a will grow into. Without this, the zero check on the second hundred
    // bytes could pass by luck.
    std::memset(b, 0x77, 100);
    heap.release(b);
    auto* grown = static_cast<unsigned char*>(heap.reallocate(a, 200));
    EXPECT_EQ(grown, a);
    EXPECT_TRUE(allZero(grown + 100, 100));
    EXPECT_EQ(grown[99], 0x5A);
    EXPECT_TRUE(heap.checkFreeList());
    heap.release(grown);
    heap.release(c);
    EXPECT_TRUE(sChunks.empty());
}

TEST_F(HeapTest, FreeNeighboursMergeAndAWhollyFreeChunkGoesBackAtOnce)
{
    void* a = heap.allocateZeroed(1, 64);
    void* b = heap.allocateZeroed(1, 64);
    void* c = heap.allocateZeroed(1, 64);
    void* d = heap.allocateZeroed(1, 64);
    ASSERT_EQ(sChunks.size(), 1u);
    heap.release(b);
    heap.release(c); // merges with b
    EXPECT_TRUE(heap.checkFreeList());
    // The merged room serves a request that neither block alone could.
    void* e = heap.allocateZeroed(1, 150);
    // Two 64-byte requests give 128 bytes, so 150 fit before d only if the room between the two
    // blocks is regained too. Starting at b's address shows that the merged block was used.
    EXPECT_EQ(e, b);
    heap.release(e);
    heap.release(a);
    EXPECT_TRUE(heap.checkFreeList());
    // d is still in use, and one live block is enough to hold the chunk.
    EXPECT_EQ(sChunks.size(), 1u);
    heap.release(d);
    EXPECT_TRUE(sChunks.empty());
    EXPECT_TRUE(heap.checkFreeList());
}

// A block that reaches the minimum chunk size gets a chunk of its own without searching
// the free list; a smaller one is served from free room first.
TEST_F(HeapTest, LargeRequestsTakeAChunkOfTheirOwn)
{
    // Leave a large free block on the list: a block with a chunk of its own, shrunk.
    void* big = heap.allocateZeroed(1, 60000);
    ASSERT_EQ(sChunks.size(), 1u);
    // The chunk is two words larger than the block it carries.
    EXPECT_EQ(sSizes.back(), HeapPool::blockSize(big) + 2 * HeapPool::kWord);
    big = heap.reallocate(big, 100);
    ASSERT_EQ(sChunks.size(), 1u);

    // The largest request whose block stays below the minimum chunk size.
    size_t belowLimit = HeapPool::kDefaultMinChunk - HeapPool::kGranule - HeapPool::kWord;
    void* shared = heap.allocateZeroed(1, belowLimit);
    EXPECT_EQ(sChunks.size(), 1u) << "served from the free room";
    void* own = heap.allocateZeroed(1, belowLimit + 1);
    EXPECT_EQ(sChunks.size(), 2u);
    // belowLimit plus one word is exactly one granule short of the minimum chunk. One more byte
    // rounds the block up to the next granule, which is the minimum itself.
    EXPECT_EQ(HeapPool::blockSize(own), HeapPool::kDefaultMinChunk);
    heap.release(own);
    EXPECT_EQ(sChunks.size(), 1u) << "given back at once";
    heap.release(shared);
    heap.release(big);
    EXPECT_TRUE(sChunks.empty());
}

TEST_F(HeapTest, ARefusedSystemChunkGivesNullAndKeepsTheOldBlock)
{
    HeapPool poor;
    poor.init(nullptr, nullptr, HeapPool::kDefaultMinChunk);
    EXPECT_EQ(poor.allocateZeroed(1, 10), nullptr);

    void* p = heap.allocateZeroed(1, 100);
    std::memset(p, 0x11, 100);
    // Swaps the callback after p exists, so only the growth meets the refusal.
    heap.fSysAlloc = [](size_t) -> void* { return nullptr; };
    EXPECT_EQ(heap.reallocate(p, 100000), nullptr);
    EXPECT_EQ(static_cast<unsigned char*>(p)[99], 0x11);
    heap.fSysAlloc = &sysAlloc;
    heap.release(p);
    EXPECT_TRUE(sChunks.empty());
}

TEST_F(HeapTest, RandomWorkloadKeepsContentsAndGivesEveryChunkBack)
{
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> op(0, 9);
    std::uniform_int_distribution<size_t> small(1, 600);
    std::uniform_int_distribution<size_t> large(20000, 70000);
    struct Live
    {
        unsigned char* p;
        size_t n;
        unsigned char fill;
    };
    std::vector<Live> live;
    auto check = [](const Live& l) {
        for (size_t i = 0; i < l.n; ++i)
            if (l.p[i] != l.fill)
                return false;
        return true;
    };
    for (int step = 0; step < 4000; ++step) {
        int o = op(rng);
        // Of ten equally likely values, 0 allocates large, 1 to 4 allocate small, 5 to 7 release,
        // 8 resizes to small and 9 to large. With nothing live, every value allocates.
        if (o < 5 || live.empty()) {
            size_t n = o == 0 ? large(rng) : small(rng);
            auto* p = static_cast<unsigned char*>(heap.allocateZeroed(1, n));
            ASSERT_NE(p, nullptr);
            ASSERT_TRUE(allZero(p, n));
            // Setting the low bit keeps the fill from being zero, even at step 256, where it
            // becomes 1. Stale bytes can then not pass for cleared ones.
            auto fill = static_cast<unsigned char>(step | 1);
            std::memset(p, fill, n);
            live.push_back({p, n, fill});
        } else if (o < 8) {
            size_t i = rng() % live.size();
            ASSERT_TRUE(check(live[i])) << "step " << step;
            heap.release(live[i].p);
            // The last entry fills the gap, so removal needs no shifting. Order in the list does
            // not matter.
            live[i] = live.back();
            live.pop_back();
        } else {
            size_t i = rng() % live.size();
            size_t n = o == 9 ? large(rng) : small(rng);
            auto* q = static_cast<unsigned char*>(heap.reallocate(live[i].p, n));
            ASSERT_NE(q, nullptr);
            size_t kept = std::min(n, live[i].n);
            for (size_t k = 0; k < kept; ++k) {
                ASSERT_EQ(q[k], live[i].fill);
            }
            if (n > live[i].n) {
                ASSERT_TRUE(allZero(q + live[i].n, n - live[i].n));
            }
            // The new tail was just checked as zero. Filling the whole block again lets check()
            // compare all n bytes with one value later.
            std::memset(q, live[i].fill, n);
            live[i] = {q, n, live[i].fill};
        }
        if (step % 50 == 0) {
            ASSERT_TRUE(heap.checkFreeList()) << "step " << step;
        }
    }
    for (const Live& l : live) {
        ASSERT_TRUE(check(l));
        heap.release(l.p);
    }
    EXPECT_TRUE(heap.checkFreeList());
    EXPECT_TRUE(sChunks.empty());
}

TEST_F(HeapTest, ReleasingABlockTwiceStopsTheProgram)
{
    void* keep = heap.allocateZeroed(1, 32);
    void* p = heap.allocateZeroed(1, 32);
    void* after = heap.allocateZeroed(1, 32);
    heap.release(p);
    // The death test runs the second release in a child process, so this heap is unchanged and the
    // releases below still work. The live neighbours keep the chunk held and p's block from
    // merging with other free room.
    EXPECT_DEATH(heap.release(p), "not in use");
    heap.release(after);
    heap.release(keep);
}

// The process heap behind the allocation entry points.
TEST(ProgramHeapTest, EntryPointsFollowTheHeapRules)
{
    EXPECT_EQ(heapCalloc(0, 8), nullptr);
    EXPECT_EQ(heapCalloc(8, 0), nullptr);
    auto* p = static_cast<unsigned char*>(memAllocArray(3, 8));
    ASSERT_NE(p, nullptr);
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(p[i], 0);
    std::memset(p, 9, 24);
    p = static_cast<unsigned char*>(memRealloc(p, 100));
    EXPECT_EQ(p[23], 9);
    for (int i = 24; i < 100; ++i)
        EXPECT_EQ(p[i], 0) << i;
    EXPECT_EQ(memRealloc(p, 0), nullptr);
    memFree(nullptr);
    auto* q = static_cast<uint64_t*>(memAlloc(40));
    // Element 4 covers bytes 32 to 39, the last of the 40 requested.
    EXPECT_EQ(q[4], 0u);
    memFree(q);
}

TEST(ProgramHeapTest, ObjectsReadZeroInFieldsTheyNeverSet)
{
    struct Record
    {
        Record() {} // sets nothing
        int32_t a;
        void* b;
        char text[40];
    };
    for (int round = 0; round < 3; ++round) {
        // The constructor is empty and there are no initialising parentheses, so the zeros read
        // below have to come from the allocation itself.
        auto* r = new ("heap_test", __LINE__) Record;
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->a, 0);
        EXPECT_EQ(r->b, nullptr);
        EXPECT_EQ(r->text[39], 0);
        // Leaves non-zero bytes behind, so that a later round given the same memory sees them
        // unless they are cleared.
        r->a = 5;
        r->text[39] = 'x';
        delete r;
        auto* arr = new int32_t[50];
        EXPECT_EQ(arr[49], 0);
        arr[49] = 3;
        delete[] arr;
    }
}
