// The program heap and the fixed-size pools.
//
// Every block of the system comes from one program heap, zero-filled: an object may rely
// on a field it never set reading 0, and a block that grows reads 0 beyond its old end.
// The most numerous small objects take slots of a fixed-size pool (AFixedAllocator) of
// their class instead, which takes chunks of N slots from the heap.
#pragma once

#include <cstddef>
#include <cstdint>

// count × size zero-filled bytes; null for an empty or impossible request or when the
// system refuses memory.
void* heapCalloc(size_t count, size_t size);
// Resizes a block keeping its bytes; the new bytes read 0. A null block is allocated, a
// size of 0 frees the block and answers null; on failure null is answered and the old
// block stays valid.
void* heapRealloc(void* block, size_t size);
// Returns a block (null is ignored).
void heapFree(void* block);

// A next-fit heap over chunks taken from the system. Blocks carry a one-word header (size
// and two flags: in use, previous block in use); free blocks are on a circular doubly
// linked list and repeat their size in their last word, so that neighbours merge at once.
// A chunk whose blocks are all free goes back to the system at once; a request whose block
// reaches the minimum chunk size gets a chunk of its own.
//
// The search takes the first block that fits, walking from the rover. Once the walks get
// long, an index beside the list finds that same block in logarithmic time; the index
// lives in C-allocator memory and goes when the list gets short again (or when its memory
// is refused: the heap then walks again).
class HeapPool
{
public:
    using SysAlloc = void* (*)(size_t bytes);
    using SysFree = void (*)(void* chunk);

    static constexpr size_t kWord = sizeof(size_t); // header, footer, links, boundary marks
    static constexpr size_t kGranule = 16;          // block sizes and user addresses
    static constexpr size_t kMinBlock = 4 * kWord;  // header, two links, footer
    static constexpr size_t kMaxRequest = 4294967284u;
    static constexpr size_t kDefaultMinChunk = 32768;

    // Sets up an empty heap with these system hooks (the hooks may be null).
    void init(SysAlloc sysAlloc, SysFree sysFree, size_t minChunk);

    void* allocate(size_t n); // not zero-filled
    void* allocateZeroed(size_t count, size_t size);
    void* reallocate(void* block, size_t n);
    void release(void* block);

    // Size of the block a pointer from this heap lies in, header included.
    static size_t blockSize(const void* block);
    // Walks the free list and checks every free block and its neighbours, and the index
    // against the list; true when sound.
    bool checkFreeList() const;
    // Whether the search goes through the index at present.
    bool indexed() const { return fIndex != nullptr; }
    // Walks only, never indexing (the plain search, to compare with).
    void setWalkOnly(bool walkOnly);
    // Walks passing more blocks than this on average give the list an index, which it
    // keeps while it holds half as many.
    static constexpr int32_t kIndexAfter = 32;

    // Fields, in this order; the heap starts from an all-zero record (see init).
    char* fRover; // free block where the next search starts
    struct
    {
        size_t header; // 0: a size that never fits
        char* prev;
        char* next;
    } fFreeList; // sentinel of the free list
    SysAlloc fSysAlloc;
    SysFree fSysFree;
    size_t fMinChunk;
    int32_t fAlwaysSearch; // 0: a large request never searches the free list first

    struct FitIndex;
    FitIndex* fIndex;  // null: the search walks the list
    size_t fWalkTrend; // sixteen times the mean length of the recent walks
    int32_t fWalkOnly;
    size_t fRenumbered; // times the index ran out of numbers and closed them up

private:
    char* sentinel() { return reinterpret_cast<char*>(&fFreeList); }
    const char* sentinel() const { return reinterpret_cast<const char*>(&fFreeList); }
    void unlink(char* block);
    void pushFront(char* block);
    void split(char* block, size_t wanted);
    void splitFree(char* block, size_t wanted);
    void listRest(char* block, size_t wanted, size_t rest);
    char* newChunk(size_t blockBytes);
    void* allocateRounded(size_t n, size_t counted);
    char* walkFit(size_t bytes);
    char* indexedFit(size_t bytes) const;
    void buildIndex();
    void dropIndex();
    bool checkIndex() const;
};

extern HeapPool gHeap;
extern bool gHeapReady;

// The lock the program heap is taken under, for as long as the object lives.
class HeapLock
{
public:
    HeapLock();
    ~HeapLock();
    HeapLock(const HeapLock&) = delete;
    HeapLock& operator=(const HeapLock&) = delete;
};

// The consistency check run before an error stops the program; no allocation registers
// blocks with it, so it answers 1.
int16_t checkHeapBlocks();

// A pool of equal slots. Chunks hold a small header and N slots; each slot is one cell
// holding the index of its own element, then the element. Chunks with a free slot form a
// doubly linked list; a chunk goes back to the heap when its last slot returns.
class AFixedAllocator
{
public:
    AFixedAllocator(size_t elementSize, int32_t slotsPerChunk, AFixedAllocator** owner);
    ~AFixedAllocator();
    AFixedAllocator(const AFixedAllocator&) = delete;
    AFixedAllocator& operator=(const AFixedAllocator&) = delete;

    void* allocate(size_t size, const char* file = nullptr, int32_t line = 0);
    void free(void* block);
    void* allocateRaw(size_t size);
    void freeRaw(void* block);

    int32_t liveCount() const { return fLive; }
    // Destroys and frees every pool of the chain that holds no block.
    static void purgeUnused();

    // Cells of 8 bytes; word indices in a chunk are unsigned 16-bit numbers of cells.
    static constexpr size_t kCell = 8;

    void* fFirst;       // first chunk with a free slot
    int32_t fSlotWords; // slot size in cells: the index cell plus the element
    int32_t fSlotsPerChunk;
    AFixedAllocator* fNextPool; // program-wide chain, newest first
    AFixedAllocator** fOwner;   // the class's static pool pointer, or null
    int32_t fLive;              // blocks handed out and not returned
};

extern AFixedAllocator* gPoolChain;

// The pool protocol of a class with a static pool pointer: the first allocation makes
// the pool (element size = that request), the release of the last block destroys it.
void* poolAllocate(AFixedAllocator*& pool, size_t size, int32_t slotsPerChunk, const char* file,
                   int32_t line);
void poolFree(AFixedAllocator*& pool, void* block);
inline int32_t poolLiveCount(const AFixedAllocator* pool)
{
    return pool ? pool->liveCount() : 0;
}

// Kept alive by the application's main routine; its end writes the leak line to the
// error stream at level 5.
class AMemoryCheck
{
public:
    AMemoryCheck() = default;
    ~AMemoryCheck();
    AMemoryCheck(const AMemoryCheck&) = delete;
    AMemoryCheck& operator=(const AMemoryCheck&) = delete;
};
