/*
 * Keeps a file's blocks in a table whose first fUsed slots are in use, and moves each requested
 * block to slot 0. CacheOpen allocates one buffer for each slot, and from then on only the entries
 * move, carrying their buffer pointers with them. CacheSetMode has to follow, since the mode
 * decides whether evicted blocks are written and whether the file may grow. CacheGetBlockForWrite
 * relies on the block being in slot 0 to mark it changed, and eviction, growth and CacheClose
 * clear that mark once the bytes are written.
 */
#include "base/files/cache.h"

#include "base/errors/apphooks.h"
#include "base/errors/berror.h"
#include "base/files/jqfile.h"

#include <algorithm>
#include <cstring>

namespace {

const JQF_FileOps& plain(BlockCache* c)
{
    return *c->fFile->fPlainOps;
}

// Writes a held block at its own offset, whole, so that the blocks after it land at
// their offsets too.
int32_t writeWholeBlock(BlockCache* c, BlockCacheEntry& e)
{
    if (plain(c).seek(c->fFile, e.fBlock * c->fBlockSize, 0) < 0)
        return CACHE_ERRSEEK;
    if (plain(c).write(c->fFile, e.fData, c->fBlockSize) != c->fBlockSize)
        return CACHE_ERRSHORT;
    // Cleared only after a full write, so a block that failed stays marked as changed.
    e.fFlags &= static_cast<uint8_t>(~1u);
    return 0;
}

// Positions the file at a block's offset, growing the file up to it in the modes that
// write: every block between the end of the file and the wanted one must be held.
int32_t positionAt(BlockCache* c, int32_t block)
{
    int32_t offset = block * c->fBlockSize;
    // A seek that does not land on the offset means that the block starts past the end of the
    // file. With 5000 bytes and blocks of 2048, block 4 starts at 8192, so blocks 2 and 3 are
    // written whole and the file then reaches 8192.
    if (plain(c).seek(c->fFile, offset, 0) == offset)
        return 0;
    if (!(c->fMode & 2))
        return CACHE_ERRSEEK;
    if (plain(c).seek(c->fFile, 0, 2) < 0)
        return CACHE_ERRSEEK;
    int32_t size = plain(c).tell(c->fFile);
    if (size < 0)
        return CACHE_ERRSEEK;
    // The division rounds down to the partly filled last block, which must be written whole too,
    // or the next block would start past the end.
    int32_t code = cacheWriteBackRange(c, size / c->fBlockSize, block);
    if (code != 0)
        return code;
    return plain(c).seek(c->fFile, offset, 0) == offset ? 0 : CACHE_ERRSEEK;
}

} // namespace

int32_t cacheFindSlot(const BlockCache* c, int32_t key)
{
    for (int32_t k = 0; c && k < c->fUsed; ++k)
        if (c->fTable[k].fBlock == key)
            return k;
    return -1;
}

int32_t cacheWriteBackRange(BlockCache* c, int32_t first, int32_t end)
{
    // The order must ascend: each whole block brings the file's end to where the next one starts.
    // An empty range succeeds without writing.
    for (int32_t k = first; k < end; ++k) {
        const int32_t slot = cacheFindSlot(c, k);
        if (slot < 0)
            return CACHE_ERRSEEK;
        int32_t code = writeWholeBlock(c, c->fTable[slot]);
        if (code != 0)
            return code;
    }
    return 0;
}

// The caller's pointer must be null on entry and is set only on success.
int32_t CacheOpen(BlockCache** cache, JQF_File* file, int32_t blockSize, int32_t count)
{
    if (!file)
        return CACHE_ERRNULL;
    if (*cache)
        return CACHE_ERROPEN;
    if (blockSize <= 0 || count <= 0)
        return CACHE_ERRMODE;
    auto* c = static_cast<BlockCache*>(memAlloc(sizeof(BlockCache)));
    if (!c)
        return CACHE_ERRMEMORY;
    std::memset(c, 0, sizeof *c);
    c->fTable =
        static_cast<BlockCacheEntry*>(memAlloc(count * static_cast<int32_t>(sizeof(BlockCacheEntry))));
    if (!c->fTable) {
        memFree(c);
        return CACHE_ERRMEMORY;
    }
    // Zeroed before the buffers are allocated, so that if one fails CacheDiscard finds null in the
    // slots not yet reached. The capacity is set before the loop for the same reason, as
    // CacheDiscard walks that many slots.
    std::memset(c->fTable, 0, count * sizeof(BlockCacheEntry));
    c->fCapacity = count;
    for (int32_t i = 0; i < count; ++i) {
        c->fTable[i].fData = static_cast<unsigned char*>(memAlloc(blockSize));
        if (!c->fTable[i].fData) {
            CacheDiscard(&c);
            return CACHE_ERRMEMORY;
        }
        std::memset(c->fTable[i].fData, 0, static_cast<size_t>(blockSize));
    }
    c->fFile = file;
    c->fBlockSize = blockSize;
    *cache = c;
    return 0;
}

void CacheDiscard(BlockCache** cache)
{
    BlockCache* c = *cache;
    if (!c)
        return;
    if (c->fTable) {
        // Goes over the capacity and not fUsed, because unused slots own buffers too.
        for (int32_t i = 0; i < c->fCapacity; ++i)
            memFree(c->fTable[i].fData);
        memFree(c->fTable);
    }
    memFree(c);
    *cache = nullptr;
}

int32_t CacheClose(BlockCache** cache)
{
    BlockCache* c = cache ? *cache : nullptr;
    if (!c)
        return CACHE_ERRNULL;
    if (!c->fTable)
        return CACHE_ERRNOTABLE;
    if (c->fMode != CACHE_MODE_READ) {
        for (int32_t i = 0; i < c->fUsed; ++i) {
            BlockCacheEntry& e = c->fTable[i];
            // Besides unchanged blocks, this skips those that positionAt() has just written to
            // grow the file for an earlier slot.
            if (!(e.fFlags & 1))
                continue;
            int32_t code = positionAt(c, e.fBlock);
            if (code != 0)
                return code;
            // Only the valid bytes are written, so a last block of 904 bytes does not pad the file
            // to a full block.
            if (plain(c).write(c->fFile, e.fData, e.fLength) != e.fLength)
                return CACHE_ERRSHORT;
            e.fFlags &= static_cast<uint8_t>(~1u);
        }
    }
    CacheDiscard(cache);
    return 0;
}

int32_t CacheSetMode(BlockCache* cache, int32_t mode)
{
    if (!cache)
        return CACHE_ERRNULL;
    if (mode < 1 || mode > 3)
        return CACHE_ERRMODE;
    // Modes add up and are never taken back: READ (1) followed by UPDATE (2) gives 3, which is
    // WRITE.
    cache->fMode |= static_cast<uint8_t>(mode);
    return 0;
}

int32_t CacheGetBlock(BlockCache* c, int32_t block, void* copy)
{
    if (!c)
        return CACHE_ERRNULL;
    if (!c->fTable)
        return CACHE_ERRNOTABLE;
    BlockCacheEntry* t = c->fTable;
    if (!(c->fUsed > 0 && t[0].fBlock == block)) {
        const int32_t found = cacheFindSlot(c, block);
        if (found > 0) {
            BlockCacheEntry e = t[found];
            // Moves the slots before the hit down by one: with blocks A B C D, a hit on C gives C
            // A B D. Only the entries move, not the block bytes.
            std::memmove(t + 1, t, static_cast<size_t>(found) * sizeof *t);
            t[0] = e;
        } else {
            if (c->fUsed == c->fCapacity) {
                BlockCacheEntry& last = t[c->fCapacity - 1];
                // The changed block is written before the table is touched, so a failure here
                // returns with the block still held and marked.
                if ((last.fFlags & 1) && (c->fMode & 2)) {
                    int32_t code = positionAt(c, last.fBlock);
                    if (code != 0)
                        return code;
                    if (plain(c).write(c->fFile, last.fData, c->fBlockSize) != c->fBlockSize)
                        return CACHE_ERRSHORT;
                    last.fFlags &= static_cast<uint8_t>(~1u);
                }
            } else {
                ++c->fUsed;
            }
            // The slot that falls off the end gives its buffer to the new block, so a miss
            // allocates nothing.
            BlockCacheEntry dropped = t[c->fUsed - 1];
            std::memmove(t + 1, t, static_cast<size_t>(c->fUsed - 1) * sizeof *t);
            // While it loads, the entry holds no block (-1 is never asked for).
            t[0] = BlockCacheEntry{-1, 0, dropped.fData, 0};
            // On failure the entry stays at -1 and unmarked: no lookup finds it, nothing is
            // written for it, and its buffer is used again later.
            int32_t code = positionAt(c, block);
            if (code != 0)
                return code;
            // The block is read in every mode: a block fetched again after its eviction
            // must keep the bytes it already has on the disk, or writing it back would
            // overwrite them with zeros.
            pollIdle();
            int32_t length = plain(c).read(c->fFile, t[0].fData, c->fBlockSize);
            if (length < 0) {
                // Only in WRITE mode does a failed read count as an empty block.
                if (c->fMode != CACHE_MODE_WRITE)
                    return CACHE_ERRREAD;
                length = 0;
            }
            // The buffer still holds the bytes of the block it served before. In a file of 5000
            // bytes, block 2 reads 904 bytes and the other 1144 are zeroed.
            std::memset(t[0].fData + length, 0, static_cast<size_t>(c->fBlockSize - length));
            t[0].fBlock = block;
            t[0].fFlags = 0;
            t[0].fLength = length;
        }
    }
    if (copy)
        std::memcpy(copy, t[0].fData, static_cast<size_t>(c->fBlockSize));
    return 0;
}

int32_t CacheGetBlockForWrite(BlockCache* cache, int32_t block, unsigned char** data)
{
    int32_t code = CacheGetBlock(cache, block, nullptr);
    if (code != 0)
        return code;
    // The length stays as it was read: a caller that puts bytes beyond it must raise fLength, or
    // CacheClose leaves them out. The pointer handed back serves this block only until its
    // eviction, when the buffer goes to another block.
    cache->fTable[0].fFlags |= 1;
    if (data)
        *data = cache->fTable[0].fData;
    return 0;
}

bool CacheHolds(const BlockCache* c, int32_t block)
{
    return cacheFindSlot(c, block) >= 0;
}

// Slots are in order of use and not of offset, so the furthest end is searched for: a full block 0
// and a block 2 of 904 bytes give 5000.
int64_t CacheDataEnd(const BlockCache* c)
{
    int64_t end = 0;
    for (int32_t i = 0; c && i < c->fUsed; ++i) {
        const BlockCacheEntry& e = c->fTable[i];
        if (e.fLength > 0)
            end = std::max(end, static_cast<int64_t>(e.fBlock) * c->fBlockSize + e.fLength);
    }
    return end;
}

int32_t CacheReadThrough(BlockCache* c, int32_t offset, void* dest, int32_t n)
{
    // A cache that may write is refused, because its blocks can hold changes that the file does
    // not have yet.
    if (!c || !c->fFile || (c->fMode & 2) || plain(c).seek(c->fFile, offset, 0) != offset)
        return -1;
    pollIdle();
    return plain(c).read(c->fFile, dest, n);
}
