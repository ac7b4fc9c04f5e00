// The block cache behind buffered files: the last N blocks of a file, most recently used
// first, changed blocks written back when they are evicted and at close, the file grown
// when a block lies past its end. It talks to the file only through the file's plain
// operations (read, write, seek, tell).
#pragma once

#include <cstdint>

struct JQF_File;

// Codes of the cache and the cached stream.
enum : int32_t {
    CACHE_ERRSEEK = 106,    // the file cannot be positioned or grown
    CACHE_ERRSHORT = 107,   // a block was written short
    CACHE_ERRMEMORY = 110,  // no memory
    CACHE_ERROPEN = 111,    // already open
    CACHE_ERRNULL = 2101,   // null cache or file
    CACHE_ERRMODE = 2104,   // bad mode
    CACHE_ERRREAD = 2106,   // a block read failed
    CACHE_ERRNOTABLE = 2110 // cache without table
};

enum : uint8_t { CACHE_MODE_READ = 1, CACHE_MODE_UPDATE = 2, CACHE_MODE_WRITE = 3 };

struct BlockCacheEntry
{
    int32_t fBlock;
    uint8_t fFlags;       // bit 0: holds changes not yet written
    unsigned char* fData; // fBlockSize bytes, passed from entry to entry
    int32_t fLength;      // valid bytes; the rest is zero
};

struct BlockCache
{
    JQF_File* fFile;
    int32_t fBlockSize;
    int32_t fUsed;
    int32_t fCapacity;
    uint8_t fMode;
    BlockCacheEntry* fTable; // most recently used first
};

int32_t CacheOpen(BlockCache** cache, JQF_File* file, int32_t blockSize, int32_t count);
// Writes every changed block back and frees the cache; on failure the cache stays whole.
int32_t CacheClose(BlockCache** cache);
// Frees the cache without writing anything back.
void CacheDiscard(BlockCache** cache);
int32_t CacheSetMode(BlockCache* cache, int32_t mode);
int32_t CacheGetBlock(BlockCache* cache, int32_t block, void* copy);
int32_t CacheGetBlockForWrite(BlockCache* cache, int32_t block, unsigned char** data);
// Whether the cache holds the block (whose bytes may then differ from the file's: an unread
// byte, a change not written yet).
bool CacheHolds(const BlockCache* cache, int32_t block);
// The end of the bytes the held blocks cover, written back or not; 0 when none holds a byte.
int64_t CacheDataEnd(const BlockCache* cache);
// The first slot in use, from the most recent, that holds the block; -1 when none does.
int32_t cacheFindSlot(const BlockCache* cache, int32_t block);
// Writes the held blocks [first, end) whole, each at its own offset, to grow the file up to a
// block past its end; a block of the range that the cache does not hold stops it with
// CACHE_ERRSEEK, those before it written.
int32_t cacheWriteBackRange(BlockCache* cache, int32_t first, int32_t end);
// Reads n bytes from offset straight from the file, past the blocks: for a cache that never
// writes, over blocks that it does not hold. The bytes read, or -1.
int32_t CacheReadThrough(BlockCache* cache, int32_t offset, void* dest, int32_t n);
