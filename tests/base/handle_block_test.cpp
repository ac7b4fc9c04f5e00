// Movable global memory blocks: made from bytes and from part of another block, locked
// and owned.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/bhandle.h"

namespace {

// Makes global blocks from bytes and from ranges of other blocks, then checks size, contents, lock
// count and lifetime through GlobalSize and GlobalFlags. contents() copies a block out under a
// lock that ends with the function, taking the length from the block's size, so NUL bytes do not
// cut it. Each test frees what it made, by GlobalFree, by an owner or by a lock's freeHandle().
std::string contents(HGLOBAL block)
{
    AHandleLock lock(block);
    return std::string(static_cast<const char*>(lock.address()), GlobalSize(block));
}

} // namespace

TEST(HandleBlockTest, BlocksFromBytesAndFromRanges)
{
    HGLOBAL source = newHandleFromBytes("abcdefgh", 8);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(GlobalSize(source), 8u);
    EXPECT_EQ(contents(source), "abcdefgh");
    struct Case {
        ARange range;
        std::string expected;
    } cases[] = {
        {{2, 5}, "cde"},
        {{3, 3}, ""},        // an empty range gives a block of 0 bytes
        {{0, 8}, "abcdefgh"},
        {{6, 20}, "gh"},     // cut at the end of the block
        {{-4, 2}, "ab"},
    };
    for (const Case& c : cases) {
        HGLOBAL part = newHandleFromRange(source, c.range);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(GlobalSize(part), c.expected.size());
        // The empty range is checked by size alone, so the test does not depend on the address a
        // lock gives for 0 bytes.
        if (!c.expected.empty()) {
            EXPECT_EQ(contents(part), c.expected);
        }
        GlobalFree(part);
    }
    GlobalFree(source);
}

TEST(HandleBlockTest, TextLengthStaysInsideTheBlock)
{
    // 14 bytes are the 8 letters, a NUL, "rest" and the literal's own NUL; the length stops at the
    // first NUL.
    HGLOBAL text = newHandleFromBytes("Vastoria\0rest", 14);
    EXPECT_EQ(handleStrLen(text), 8);
    HGLOBAL unterminated = newHandleFromBytes("abc", 3);
    EXPECT_EQ(handleStrLen(unterminated), 3);
    GlobalFree(text);
    GlobalFree(unterminated);
}

TEST(HandleBlockTest, LocksAndOwners)
{
    HGLOBAL block = newHandleFromBytes("x", 1);
    {
        AHandleLock lock(block);
        ASSERT_NE(lock.address(), nullptr);
        EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 1u);
        lock.unlock();
        EXPECT_EQ(lock.address(), nullptr);
        EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 0u);
        // Locked again so that the end of the scope has a lock to undo.
        lock.lock();
    }
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 0u); // unlocked by its end

    { AHandleOwner owner(block); } // freed by its owner
    EXPECT_EQ(GlobalFlags(block), static_cast<UINT>(GMEM_INVALID_HANDLE));

    HGLOBAL kept = newHandleFromBytes("y", 1);
    {
        AHandleOwner owner(kept);
        EXPECT_EQ(owner.release(), kept);
    }
    EXPECT_EQ(GlobalSize(kept), 1u); // released: still alive
    AHandleLock freeing(kept);
    freeing.freeHandle();
    EXPECT_EQ(GlobalFlags(kept), static_cast<UINT>(GMEM_INVALID_HANDLE));
}
