// Movable global memory blocks: made from bytes and from part of another block, locked
// and owned.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/core/bhandle.h"

namespace {

// Copies by the block's size, not up to a zero byte, so embedded zeros and bytes with no
// terminator compare exactly. The string is built before the lock's destructor runs, so the block
// is unlocked again on return.
std::string blockContents(HGLOBAL block)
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
    EXPECT_EQ(blockContents(source), "abcdefgh");
    struct Case
    {
        // The end is exclusive: {2, 5} takes bytes 2, 3 and 4. Bounds outside the 8 bytes are
        // pulled in: {6, 20} acts as {6, 8} and {-4, 2} as {0, 2}.
        ARange range;
        std::string expected;
    } cases[] = {
        {{2, 5}, "cde"},      {{3, 3}, ""},    // an empty range gives a block of 0 bytes
        {{0, 8}, "abcdefgh"}, {{6, 20}, "gh"}, // cut at the end of the block
        {{-4, 2}, "ab"},
    };
    for (const Case& c : cases) {
        HGLOBAL part = newHandleFromRange(source, c.range);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(GlobalSize(part), c.expected.size());
        // A movable block of 0 bytes has no memory to lock, so its size is the whole check.
        if (!c.expected.empty()) {
            EXPECT_EQ(blockContents(part), c.expected);
        }
        GlobalFree(part);
    }
    GlobalFree(source);
}

TEST(HandleBlockTest, TextLengthStaysInsideTheBlock)
{
    // 14 counts 8 letters, the zero, "rest" and the literal's own terminator. The length stops at
    // the first zero, at offset 8.
    HGLOBAL text = newHandleFromBytes("Vastoria\0rest", 14);
    EXPECT_EQ(handleStrLen(text), 8);
    // The count of 3 leaves the terminator out of the block, so here the length comes from the
    // block's size.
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
        // Locked again so that the end of the scope has a lock to undo; without this the count
        // would be 0 already and the next check would prove nothing.
        lock.lock();
    }
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 0u); // unlocked by its end

    {
        AHandleOwner owner(block);
    } // freed by its owner
    // Asked before the next allocation, because Windows may hand out a freed handle's value again.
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

TEST(HandleBlockTest, StreamGrowsInStepsOf1024AndIsTrimmedWhenHandedOver)
{
    // Each row: the pieces written one after the other into an empty stream, the block
    // size after the writes.
    struct Case
    {
        std::vector<int32_t> pieces;
        // The sizes fit (total / 1024 + 1) * 1024: 3000 bytes give (2 + 1) * 1024 = 3072, and
        // exactly 1024 bytes give 2048.
        SIZE_T blockSize;
    } cases[] = {
        {{1000}, 1024},          {{1024}, 2048},     {{1}, 1024},
        {{3000}, 3072},          {{1000, 24}, 2048}, // 1024 bytes in all: the next step above
        {{600, 600, 600}, 2048},
    };
    for (const Case& c : cases) {
        AHandleStream stream;
        EXPECT_EQ(stream.streamHandle(), nullptr);
        std::string written;
        char next = 'a';
        for (int32_t n : c.pieces) {
            // Each piece has its own letter, so a piece written over another or out of order shows
            // in the final comparison.
            std::string piece(static_cast<size_t>(n), next++);
            stream.write(piece.data(), n);
            written += piece;
        }
        ASSERT_NE(stream.streamHandle(), nullptr);
        EXPECT_TRUE(stream.owns());
        EXPECT_EQ(GlobalSize(stream.streamHandle()), c.blockSize);
        // fCapacity follows the bytes written, not the block: after 1000 bytes it is 1000 while
        // the block has 1024.
        EXPECT_EQ(stream.fCapacity, static_cast<int32_t>(written.size()));
        // Detaching cuts the block down to the written bytes, 1024 to 1000 in the first row, and
        // leaves the freeing to the caller.
        HGLOBAL block = stream.detach();
        EXPECT_EQ(stream.streamHandle(), nullptr);
        EXPECT_EQ(stream.fCapacity, 0);
        EXPECT_FALSE(stream.owns());
        EXPECT_EQ(GlobalSize(block), written.size());
        EXPECT_EQ(blockContents(block), written);
        GlobalFree(block);
    }
}

TEST(HandleBlockTest, AFreshBlockIsZeroFilledPastTheData)
{
    AHandleStream stream;
    stream.write("abc", 3);
    AHandleLock lock(stream.streamHandle());
    const char* bytes = static_cast<const char*>(lock.address());
    EXPECT_EQ(std::string(bytes, 3), "abc");
    // 3 + 1021 = 1024, so the zeros are checked to the end of the first step.
    EXPECT_EQ(std::string(bytes + 3, 1021), std::string(1021, '\0'));
}

TEST(HandleBlockTest, StreamFreesOnlyTheBlocksItMade)
{
    // Declared outside the scope so that the handle can still be queried once the stream is gone.
    HGLOBAL made;
    {
        AHandleStream stream;
        stream.write("data", 4);
        made = stream.streamHandle();
        EXPECT_EQ(GlobalSize(made), 1024u);
    }
    EXPECT_EQ(GlobalFlags(made), static_cast<UINT>(GMEM_INVALID_HANDLE)); // freed with the stream

    HGLOBAL callers = newHandleFromBytes("0123456789", 10);
    {
        AHandleStream stream(callers);
        EXPECT_FALSE(stream.owns());
        EXPECT_EQ(stream.fCapacity, 10);
        // Offset 2 plus 2 bytes ends at 4, inside the 10, so only "23" is replaced.
        stream.seek(2);
        stream.write("xy", 2); // fits: no growth
        EXPECT_EQ(GlobalSize(callers), 10u);
        EXPECT_EQ(GlobalFlags(callers) & GMEM_LOCKCOUNT, 1u); // locked while attached
    }
    EXPECT_EQ(GlobalFlags(callers) & GMEM_LOCKCOUNT, 0u);
    EXPECT_EQ(blockContents(callers), "01xy456789"); // still the caller's, written in place

    {
        AHandleStream stream;
        stream.write("first", 5);
        made = stream.streamHandle();
        stream.attach(callers); // the block the stream made is not left behind
        EXPECT_EQ(GlobalFlags(made), static_cast<UINT>(GMEM_INVALID_HANDLE));
        EXPECT_EQ(stream.tell(), 5); // the cursor's offset survives, clamped to the block
        // Attaching null lets go of the caller's block without freeing it; with no block, the
        // cursor can only be 0.
        stream.attach(nullptr);
        EXPECT_EQ(stream.tell(), 0);
    }
    EXPECT_EQ(GlobalSize(callers), 10u);
    GlobalFree(callers);
}

TEST(HandleBlockTest, AnAttachedBlockGrowsWhenWrittenPastItsEnd)
{
    HGLOBAL callers = newHandleFromBytes("0123", 4);
    AHandleStream stream(callers);
    // The cursor stands at the block's end, so the 4 bytes need 8 and force a growth to the first
    // step of 1024.
    stream.seek(4);
    stream.write("4567", 4);
    // Asked through the stream and not through `callers`, so the check does not depend on the
    // handle staying the same when the block grows.
    EXPECT_EQ(GlobalSize(stream.streamHandle()), 1024u);
    EXPECT_FALSE(stream.owns());
    // Growth did not make the stream an owner, yet detaching still trims the block to its 8 bytes.
    // The test frees the handle it gets back.
    HGLOBAL block = stream.detach();
    EXPECT_EQ(blockContents(block), "01234567");
    GlobalFree(block);
}
