#include "base/core/bfixed.h"
#include "base/errors/berror.h"
#include "support/capture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <thread>
#include <vector>

namespace {

// A heap of its own over the C allocator, with the chunks it holds counted.
class HeapTest : public testing::Test
{
protected:
    void SetUp() override
    {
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
    static inline std::vector<size_t> sSizes;
    HeapPool heap;
};

} // namespace

TEST_F(HeapTest, EmptyAndImpossibleRequestsGiveNull)
{
    EXPECT_EQ(heap.allocateZeroed(0, 8), nullptr);
    EXPECT_EQ(heap.allocateZeroed(8, 0), nullptr);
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
        for (size_t i = 0; i < c.from; ++i)
            p[i] = static_cast<unsigned char>(i * 7 + 1);
        auto* q = static_cast<unsigned char*>(heap.reallocate(p, c.to));
        ASSERT_NE(q, nullptr);
        size_t kept = std::min(c.from, c.to);
        for (size_t i = 0; i < kept; ++i) {
            ASSERT_EQ(q[i], static_cast<unsigned char>(i * 7 + 1)) << c.from << "->" << c.to << " at " << i;
        }
        if (c.to > c.from) {
            EXPECT_TRUE(allZero(q + c.from, c.to - c.from)) << c.from << "->" << c.to;
        }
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
    EXPECT_EQ(heap.reallocate(p, 0), nullptr);
    EXPECT_TRUE(sChunks.empty());
}

TEST_F(HeapTest, GrowingIntoAFreeNeighbourKeepsTheBlockInPlace)
{
    void* a = heap.allocateZeroed(1, 100);
    void* b = heap.allocateZeroed(1, 100);
    void* c = heap.allocateZeroed(1, 100); // keeps the rest of the chunk apart from b
    std::memset(a, 0x5A, 100);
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
    EXPECT_EQ(e, b);
    heap.release(e);
    heap.release(a);
    EXPECT_TRUE(heap.checkFreeList());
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
    EXPECT_EQ(sSizes.back(), HeapPool::blockSize(big) + 2 * HeapPool::kWord);
    big = heap.reallocate(big, 100);
    ASSERT_EQ(sChunks.size(), 1u);

    // A zero-filled request counts rounded up to 8 bytes, with a four-byte header: 32752
    // bytes are still served from free room, 32753 (32760 rounded) take a chunk of their own.
    // A plain request is not rounded first: 32756 bytes are served, 32757 are not.
    void* shared = heap.allocateZeroed(1, 32752);
    EXPECT_EQ(sChunks.size(), 1u) << "served from the free room";
    void* own = heap.allocateZeroed(1, 32753);
    EXPECT_EQ(sChunks.size(), 2u);
    EXPECT_EQ(HeapPool::blockSize(own), HeapPool::kDefaultMinChunk);
    heap.release(own);
    EXPECT_EQ(sChunks.size(), 1u) << "given back at once";
    heap.release(shared);
    shared = heap.allocate(32756);
    EXPECT_EQ(sChunks.size(), 1u) << "served from the free room";
    own = heap.allocate(32757);
    EXPECT_EQ(sChunks.size(), 2u);
    heap.release(own);
    EXPECT_EQ(sChunks.size(), 1u);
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
        if (o < 5 || live.empty()) {
            size_t n = o == 0 ? large(rng) : small(rng);
            auto* p = static_cast<unsigned char*>(heap.allocateZeroed(1, n));
            ASSERT_NE(p, nullptr);
            ASSERT_TRUE(allZero(p, n));
            auto fill = static_cast<unsigned char>(step | 1);
            std::memset(p, fill, n);
            live.push_back({p, n, fill});
        } else if (o < 8) {
            size_t i = rng() % live.size();
            ASSERT_TRUE(check(live[i])) << "step " << step;
            heap.release(live[i].p);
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

namespace {

// Chunks of one heap numbered in the order taken, so that a block of one heap can be set
// beside the block of another heap that lies at the same place.
template <int kHeap> struct NumberedChunks
{
    static void* sysAlloc(size_t bytes)
    {
        auto* p = static_cast<char*>(std::malloc(bytes));
        chunks[p] = taken++;
        return p;
    }
    static void sysFree(void* p)
    {
        chunks.erase(static_cast<char*>(p));
        std::free(p);
    }
    static std::pair<size_t, size_t> place(const void* block)
    {
        auto* b = static_cast<const char*>(block);
        auto it = chunks.upper_bound(const_cast<char*>(b));
        if (it == chunks.begin())
            return {SIZE_MAX, 0};
        --it;
        return {it->second, static_cast<size_t>(b - it->first)};
    }
    static inline std::map<char*, size_t> chunks;
    static inline size_t taken = 0;
};

} // namespace

// The same requests on an indexed heap and on one that only walks: every block lands at
// the same place, the index stays true to the list, and goes once the list empties.
TEST(HeapIndexTest, TheIndexedSearchChoosesTheBlockTheWalkChooses)
{
    using A = NumberedChunks<0>;
    using B = NumberedChunks<1>;
    HeapPool indexed, walking;
    indexed.init(&A::sysAlloc, &A::sysFree, HeapPool::kDefaultMinChunk);
    walking.init(&B::sysAlloc, &B::sysFree, HeapPool::kDefaultMinChunk);
    walking.setWalkOnly(true);

    std::mt19937 rng(44);
    std::vector<std::pair<void*, void*>> live; // the same block in each heap
    int searches = 0, searchesIndexed = 0;
    auto same = [](void* a, void* b) { return a && b && A::place(a) == B::place(b); };
    // Small requests fit the holes that small blocks leave; most larger ones walk past them.
    auto allocate = [&](size_t smallPercent) {
        size_t r = rng() % 100;
        size_t n = r < smallPercent ? 1 + rng() % 120 : r < 97 ? 100 + rng() % 3000 : 20000 + rng() % 30000;
        searchesIndexed += indexed.indexed();
        ++searches;
        void* a = indexed.allocate(n);
        void* b = walking.allocate(n);
        live.emplace_back(a, b);
        return same(a, b);
    };
    auto release = [&](size_t i) {
        indexed.release(live[i].first);
        walking.release(live[i].second);
        live[i] = live.back();
        live.pop_back();
    };
    auto resize = [&](size_t i) {
        size_t n = 1 + rng() % (rng() % 4 ? 400 : 5000);
        void* a = indexed.reallocate(live[i].first, n);
        void* b = walking.reallocate(live[i].second, n);
        live[i] = {a, b};
        return same(a, b);
    };
    auto sound = [&] { return indexed.checkFreeList() && walking.checkFreeList() && !walking.indexed(); };
    for (int round = 0; round < 4; ++round) {
        // Filled, then thinned to leave many holes of many sizes, then used.
        for (int step = 0; step < 1500; ++step) {
            if (rng() % 5 || live.empty())
                ASSERT_TRUE(allocate(90)) << "round " << round << ", filling " << step;
            else
                release(rng() % live.size());
        }
        for (size_t i = live.size() - 1; i > 0; i -= std::min<size_t>(i, 2))
            release(i);
        ASSERT_TRUE(sound());
        for (int step = 0; step < 3000; ++step) {
            int op = static_cast<int>(rng() % 10);
            if (op < 5 || live.empty())
                ASSERT_TRUE(allocate(30)) << "round " << round << ", step " << step;
            else if (op < 9)
                release(rng() % live.size());
            else
                ASSERT_TRUE(resize(rng() % live.size())) << "round " << round << ", step " << step;
            if (step % 97 == 0)
                ASSERT_TRUE(sound()) << "round " << round << ", step " << step;
        }
        // Everything back: the chunks go, and the index with the list.
        while (!live.empty())
            release(live.size() - 1);
        ASSERT_FALSE(indexed.indexed());
        ASSERT_TRUE(A::chunks.empty() && B::chunks.empty());
    }
    // The index serves most searches of the mixed runs (the fills walk short lists).
    EXPECT_GT(searchesIndexed, searches / 3) << "the index served too few searches to be tried";
    // Its numbers ran out and were closed up from the index itself along the way, and the
    // checks above found it true to the list each time after.
    EXPECT_GT(indexed.fRenumbered, 0u) << "the index never ran out of numbers";
}

TEST_F(HeapTest, ReleasingABlockTwiceStopsTheProgram)
{
    void* keep = heap.allocateZeroed(1, 32);
    void* p = heap.allocateZeroed(1, 32);
    void* after = heap.allocateZeroed(1, 32);
    heap.release(p);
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
        auto* r = new ("heap_test", __LINE__) Record;
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->a, 0);
        EXPECT_EQ(r->b, nullptr);
        EXPECT_EQ(r->text[39], 0);
        r->a = 5;
        r->text[39] = 'x';
        delete r;
        auto* arr = new int32_t[50];
        EXPECT_EQ(arr[49], 0);
        arr[49] = 3;
        delete[] arr;
    }
}

// Threads of the libraries the process hosts allocate through the same heap as the one
// that draws: blocks taken, grown and given back from several threads at once, each under
// the heap's lock, keep their contents and leave the free list sound.
TEST(ProgramHeapTest, ThreadsTakingTheHeapsLockKeepTheirBlocks)
{
    static HeapPool heap; // over the C allocator, in chunks shared by all the threads
    heap.init([](size_t n) { return std::malloc(n); }, [](void* p) { std::free(p); },
              HeapPool::kDefaultMinChunk);
    constexpr int kThreads = 4, kSteps = 20000;
    std::vector<int> faults(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &faults] {
            std::mt19937 random(static_cast<uint32_t>(t + 1));
            std::vector<std::pair<unsigned char*, size_t>> held;
            held.reserve(64);
            const auto mark = static_cast<unsigned char>(t * 16 + 1);
            int& fault = faults[size_t(t)];
            for (int step = 0; step < kSteps; ++step) {
                const uint32_t r = random();
                if (held.size() < 64 && r % 3 != 0) {
                    const size_t n = 1 + r % 700;
                    unsigned char* p;
                    {
                        HeapLock lock;
                        p = static_cast<unsigned char*>(heap.allocateZeroed(1, n));
                    }
                    fault += p == nullptr || p[n - 1] != 0;
                    if (p) {
                        std::memset(p, mark, n);
                        held.emplace_back(p, n);
                    }
                } else if (!held.empty()) {
                    const size_t k = r % held.size();
                    auto& [p, n] = held[k];
                    for (size_t i = 0; i < n; ++i)
                        fault += p[i] != mark;
                    if (r % 2) {
                        {
                            HeapLock lock;
                            heap.release(p);
                        }
                        held[k] = held.back();
                        held.pop_back();
                    } else {
                        const size_t grown = n + 1 + r % 300;
                        unsigned char* q;
                        {
                            HeapLock lock;
                            q = static_cast<unsigned char*>(heap.reallocate(p, grown));
                        }
                        fault += q == nullptr || q[grown - 1] != 0;
                        if (q) {
                            std::memset(q, mark, grown);
                            p = q;
                            n = grown;
                        }
                    }
                }
            }
            HeapLock lock;
            for (auto& [p, n] : held)
                heap.release(p);
        });
    for (std::thread& t : threads)
        t.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(faults[size_t(t)], 0) << "thread " << t;
    EXPECT_TRUE(heap.checkFreeList());
}
