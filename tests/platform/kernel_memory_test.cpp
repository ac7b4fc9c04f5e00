/*
 * Exercises the global memory calls and MulDiv through what they return. The memory cases allocate
 * fixed or movable blocks, lock them to reach their bytes, then resize, discard or free them and
 * check size, flags and handle along the way. The lock count links these steps: it decides whether
 * a movable block may move or be discarded. Two cases work on many blocks at once, and one of them
 * compares heldBytes before and after. MulDiv is checked against a table, then against 128-bit
 * arithmetic on seeded random operands.
 */
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel_memory.h"
#include "support/held_bytes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>

TEST(GlobalMemoryTest, FixedBlocksAreTheirOwnHandle)
{
    // GPTR asks for fixed, zero-filled memory. The handle of a fixed block is its address, which
    // is why h can be cast to bytes below without going through GlobalLock.
    HGLOBAL h = GlobalAlloc(GPTR, 64);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalLock(h), h);
    EXPECT_EQ(GlobalHandle(h), h);
    EXPECT_EQ(GlobalSize(h), 64u);
    EXPECT_EQ(GlobalFlags(h), 0u);
    // Fixed blocks keep no lock count: the flags stay 0 after the lock above, and unlocking
    // reports FALSE.
    EXPECT_EQ(GlobalUnlock(h), FALSE);
    auto* bytes = static_cast<unsigned char*>(h);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(bytes[i], 0);
    // GlobalFree returns null on success and the handle itself on failure.
    EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemoryTest, MovableBlocksAreLockedThroughTheirHandle)
{
    HGLOBAL h = GlobalAlloc(GHND, 10);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalFlags(h), 0u);
    auto* p = static_cast<char*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    EXPECT_NE(static_cast<void*>(p), h);
    // A second lock gives the same address and raises the count to 2, so two unlocks are needed
    // before the block may move.
    EXPECT_EQ(GlobalLock(h), p);
    EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
    EXPECT_EQ(GlobalHandle(p), h);
    // Ten bytes are the nine digits and the NUL, filling the block exactly.
    std::memcpy(p, "123456789", 10);
    EXPECT_EQ(GlobalUnlock(h), TRUE);  // still locked once
    EXPECT_EQ(GlobalUnlock(h), FALSE); // now unlocked
    EXPECT_EQ(GlobalUnlock(h), FALSE); // was not locked

    // Unlocked, it may move when it grows; the handle stays and the bytes follow.
    ASSERT_EQ(GlobalReAlloc(h, 5000, GMEM_ZEROINIT), h);
    EXPECT_EQ(GlobalSize(h), 5000u);
    auto* q = static_cast<char*>(GlobalLock(h));
    EXPECT_STREQ(q, "123456789");
    // The last byte of the grown block: GMEM_ZEROINIT clears what was added past the first 10
    // bytes.
    EXPECT_EQ(q[4999], 0);
    EXPECT_EQ(GlobalHandle(q), h);
    // Locked and not allowed to move, it cannot grow.
    EXPECT_EQ(GlobalReAlloc(h, 100000, 0), nullptr);
    // A refused resize leaves the block as it was, so h must still be unlocked and freed.
    EXPECT_EQ(GlobalSize(h), 5000u);
    GlobalUnlock(h);
    EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemoryTest, DiscardedBlocksKeepTheirHandleUntilGivenMemoryAgain)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalLock(h), nullptr);
    // The whole flag word is compared, so the failed lock above must not have raised the lock
    // count.
    EXPECT_EQ(GlobalFlags(h), static_cast<UINT>(GMEM_DISCARDED));
    EXPECT_EQ(GlobalSize(h), 0u);
    ASSERT_EQ(GlobalReAlloc(h, 32, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    EXPECT_NE(GlobalLock(h), nullptr);
    // A locked block is not discarded.
    EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MOVEABLE), nullptr);
    GlobalUnlock(h);
    // With the lock gone, size 0 together with GMEM_MOVEABLE drops the memory but not the handle,
    // which still has to be freed.
    EXPECT_EQ(GlobalReAlloc(h, 0, GMEM_MOVEABLE), h);
    EXPECT_EQ(GlobalFlags(h) & GMEM_DISCARDED, static_cast<UINT>(GMEM_DISCARDED));
    EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemoryTest, FixedBlocksGrowInPlaceOnlyUnlessAllowedToMove)
{
    auto* h = static_cast<char*>(GlobalAlloc(GMEM_FIXED, 16));
    std::memcpy(h, "fixed", 6);
    EXPECT_EQ(GlobalReAlloc(h, 8, 0), h); // shrinking stays
    EXPECT_EQ(GlobalSize(h), 8u);
    // Flags of 0 forbid moving, and 1 MiB does not fit in place. The null result must leave the
    // old block usable, as the next check and the next resize rely on it.
    EXPECT_EQ(GlobalReAlloc(h, 1 << 20, 0), nullptr);
    EXPECT_STREQ(h, "fixed");
    auto* moved = static_cast<char*>(GlobalReAlloc(h, 1 << 20, GMEM_MOVEABLE | GMEM_ZEROINIT));
    ASSERT_NE(moved, nullptr);
    EXPECT_STREQ(moved, "fixed");
    EXPECT_EQ(moved[(1 << 20) - 1], 0);
    // Permission to move is no promise to move: if the block grew where it lay, h is still alive
    // and its size is not 0.
    if (moved != h) {
        EXPECT_EQ(GlobalSize(h), 0u) << "the old address is no block any more";
    }
    EXPECT_EQ(GlobalFree(moved), nullptr);
}

TEST(GlobalMemoryTest, DeadAndForeignHandlesFailWithoutHarm)
{
    HGLOBAL fixed = GlobalAlloc(GMEM_FIXED, 8);
    HGLOBAL movable = GlobalAlloc(GMEM_MOVEABLE, 8);
    // The address is noted while the block lives, to ask GlobalHandle about it once the block is
    // gone.
    void* movableMem = GlobalLock(movable);
    GlobalUnlock(movable);
    ASSERT_EQ(GlobalFree(fixed), nullptr);
    ASSERT_EQ(GlobalFree(movable), nullptr);
    int local = 0;
    // In order: a freed fixed block, a freed movable one, the address of a stack variable, a small
    // number that is no block, and null.
    const HGLOBAL dead[] = {fixed, movable, &local, reinterpret_cast<HGLOBAL>(0x10), nullptr};
    for (HGLOBAL h : dead) {
        EXPECT_EQ(GlobalFree(h), h);
        EXPECT_EQ(GlobalLock(h), nullptr);
        EXPECT_EQ(GlobalUnlock(h), FALSE);
        EXPECT_EQ(GlobalSize(h), 0u);
        EXPECT_EQ(GlobalFlags(h), static_cast<UINT>(GMEM_INVALID_HANDLE));
        EXPECT_EQ(GlobalReAlloc(h, 100, GMEM_MOVEABLE), nullptr);
    }
    EXPECT_EQ(GlobalHandle(movableMem), nullptr);
    EXPECT_EQ(GlobalHandle(&local), nullptr);
    // A new movable block never takes a dead handle back.
    HGLOBAL again = GlobalAlloc(GMEM_MOVEABLE, 8);
    EXPECT_NE(again, movable);
    GlobalFree(again);
}

TEST(GlobalMemoryTest, ManyBlocksStayDistinct)
{
    std::vector<HGLOBAL> blocks;
    for (int i = 0; i < 2000; ++i) {
        // Odd turns make movable blocks, even turns fixed ones. Four bytes hold exactly one
        // int32_t.
        HGLOBAL h = GlobalAlloc(i % 2 ? GHND : GPTR, 4);
        auto* p = static_cast<int32_t*>(GlobalLock(h));
        *p = i;
        GlobalUnlock(h);
        blocks.push_back(h);
    }
    // This frees all the fixed blocks, so the movable ones must keep their handles and values
    // while the blocks allocated between them disappear.
    for (int i = 0; i < 2000; i += 2)
        ASSERT_EQ(GlobalFree(blocks[i]), nullptr);
    for (int i = 1; i < 2000; i += 2) {
        auto* p = static_cast<int32_t*>(GlobalLock(blocks[i]));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(*p, i);
        GlobalUnlock(blocks[i]);
        EXPECT_EQ(GlobalFree(blocks[i]), nullptr);
    }
}

using vqtest::heldBytes;

// A program allocates and frees blocks all along while holding few: what the handles'
// bookkeeping holds must follow the blocks held, not all the blocks ever allocated, and
// every block held must still be found after its neighbours went.
TEST(GlobalMemoryTest, BlocksAllocatedAndFreedAllAlongKeepTheBookkeepingSmall)
{
    struct Case
    {
        const char* name;
        UINT flags;
    };
    for (const Case& c : {Case{"fixed", GPTR}, Case{"movable", GHND}}) {
        SCOPED_TRACE(c.name);
        // The fixed seed gives both cases the same order of replacements, and a failure can be
        // repeated.
        std::mt19937 random(7);
        std::vector<HGLOBAL> held(64);
        std::vector<int32_t> written(64);
        const auto store = [&](size_t at, int32_t value) {
            held[at] = GlobalAlloc(c.flags, 16);
            auto* p = static_cast<int32_t*>(GlobalLock(held[at]));
            ASSERT_NE(p, nullptr);
            // p[3] is the last int32_t of the 16 bytes. The same value goes into written, to be
            // compared after the churn.
            p[3] = written[at] = value;
            GlobalUnlock(held[at]);
        };
        for (size_t at = 0; at < held.size(); ++at)
            store(at, static_cast<int32_t>(at));
        // Measured once the 64 blocks and both vectors exist, so the difference shows what the
        // replacements leave behind.
        const size_t before = heldBytes();
        for (int32_t i = 0; i < 300000; ++i) {
            // A block held at random goes and a new one comes: 64 held at any time.
            const size_t at = random() % held.size();
            ASSERT_EQ(GlobalFree(held[at]), nullptr);
            store(at, i);
        }
        // The growth allowed below is 262,144 bytes for 300,000 replacements, less than one byte
        // each.
        const size_t after = heldBytes();
        // 300,000 blocks recorded one by one would take megabytes.
        EXPECT_LT(after, before + 256 * 1024) << before << " bytes before, " << after << " after";
        for (size_t at = 0; at < held.size(); ++at) {
            auto* p = static_cast<int32_t*>(GlobalLock(held[at]));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p[3], written[at]);
            EXPECT_EQ(GlobalHandle(p), held[at]);
            GlobalUnlock(held[at]);
            EXPECT_EQ(GlobalFree(held[at]), nullptr);
            EXPECT_EQ(GlobalSize(held[at]), 0u);
        }
    }
}

TEST(MulDivTest, RoundsToNearestWithHalvesAwayFromZero)
{
    struct Case
    {
        INT a, b, c, result;
    };
    // 5*1/2 is 2.5 and gives 3, and -2.5 gives -3. A zero divisor or a result outside INT gives
    // -1: INT_MIN * -1 is one more than INT_MAX. INT_MAX*INT_MAX/INT_MAX fits again only if the
    // product is kept wider than 32 bits.
    const Case cases[] = {
        {10, 3, 2, 15},
        {5, 1, 2, 3},
        {-5, 1, 2, -3},
        {7, 1, -2, -4},
        {7, 2, 3, 5},
        {-7, 2, 3, -5},
        {1, 1, 0, -1},
        {INT_MAX, 2, 1, -1},
        {INT_MIN, 1, 1, INT_MIN},
        {INT_MIN, -1, 1, -1},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {0, 5, 7, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result) << c.a << "*" << c.b << "/" << c.c;
}

TEST(MulDivTest, AgreesWithExactArithmetic)
{
    // Exact rational rounding in 128-bit arithmetic: compare twice the remainder with the
    // divisor.
    std::mt19937 rng(7);
    std::uniform_int_distribution<INT> any(INT_MIN, INT_MAX);
    // Small factors on odd turns keep many quotients within INT, while two factors from the full
    // range mostly overflow it, so both outcomes are met.
    std::uniform_int_distribution<INT> small(-50000, 50000);
    for (int i = 0; i < 20000; ++i) {
        INT a = any(rng), b = i % 2 ? small(rng) : any(rng), c = small(rng);
        if (c == 0)
            continue;
        __int128 p = static_cast<__int128>(a) * b;
        __int128 q = p / c, r = p % c;
        // The remainder takes the sign of the product, so magnitudes are compared. For 7*1/-2, q
        // is -3 and r is 1; 2*1 reaches 2 and the signs differ, so q becomes -4.
        __int128 ar = r < 0 ? -r : r, ac = c < 0 ? -static_cast<__int128>(c) : c;
        if (2 * ar >= ac)
            q += ((p < 0) != (c < 0)) ? -1 : 1;
        // The range is checked after rounding, since rounding can itself carry the quotient past
        // the limit.
        INT expected = (q > INT_MAX || q < INT_MIN) ? -1 : static_cast<INT>(q);
        ASSERT_EQ(MulDiv(a, b, c), expected) << a << "*" << b << "/" << c;
    }
}
