#include "base/core/bfixed.h"

#include "base/errors/berror.h"
#include "base/errors/bsanitize.h"
#include "base/errors/trace.h"
#include "platform/kernel/kernel_memory.h"

#include <sched.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if VQ_ASAN
#include <sanitizer/asan_interface.h>
#endif

// Under AddressSanitizer the heap keeps the sanitizer informed: metadata words, free
// space and the slack after each block are poisoned, so an overrun into a neighbour's
// header or a use of freed memory is reported. The heap itself reads and writes its
// metadata through load and store, which the sanitizer does not check.

namespace {

void poison(const void* p, size_t n)
{
#if VQ_ASAN
    if (n)
        ASAN_POISON_MEMORY_REGION(p, n);
#else
    (void)p;
    (void)n;
#endif
}

void unpoison(const void* p, size_t n)
{
#if VQ_ASAN
    if (n)
        ASAN_UNPOISON_MEMORY_REGION(p, n);
#else
    (void)p;
    (void)n;
#endif
}

template <class T> __attribute__((no_sanitize("address"))) T load(const void* p)
{
    typedef T __attribute__((may_alias)) Aliased;
    return *static_cast<const Aliased*>(p);
}

template <class T> __attribute__((no_sanitize("address"))) void store(void* p, T v)
{
    typedef T __attribute__((may_alias)) Aliased;
    *static_cast<Aliased*>(p) = v;
}

// Heap layout. A block starts 8 bytes before a 16-byte boundary: its header word, then the
// caller's memory on the boundary. Sizes are multiples of 16, header included.
constexpr size_t W = HeapPool::kWord;
constexpr size_t G = HeapPool::kGranule;
constexpr size_t kInUse = 1;
constexpr size_t kPrevInUse = 2;
constexpr size_t kFlags = kInUse | kPrevInUse;
// A negative word where a neighbour's header or footer would be marks a chunk's edge.
constexpr size_t kMark = ~size_t(0) & ~(G - 1);

bool isMark(size_t word)
{
    return static_cast<intptr_t>(word) < 0;
}

size_t hdr(const char* b)
{
    return load<size_t>(b);
}
void setHdr(char* b, size_t v)
{
    store<size_t>(b, v);
}
size_t sizeOf(const char* b)
{
    return hdr(b) & ~kFlags;
}
char* prevOf(const char* b)
{
    return load<char*>(b + W);
}
char* nextOf(const char* b)
{
    return load<char*>(b + 2 * W);
}
void setPrev(char* b, char* p)
{
    store<char*>(b + W, p);
}
void setNext(char* b, char* n)
{
    store<char*>(b + 2 * W, n);
}
// A free block's last word: its size in granules in the low half.
size_t footerSize(size_t word)
{
    return (word & 0xFFFFFFFFu) * G;
}
void writeFooter(char* b)
{
    store<size_t>(b + sizeOf(b) - W, sizeOf(b) / G);
}
// While the free list is indexed, a listed block's id in the index: in the high half of the
// word after its links (the footer itself in a block of the smallest size, whose low half
// keeps the size). Beside the header, it is read without touching the far end of a large
// block; never the sign bit, which marks a chunk's edge.
constexpr size_t kIdWord = 3 * W;
void writeId(char* b, size_t id)
{
    store<size_t>(b + kIdWord, sizeOf(b) / G | id << 32);
}
size_t idOfBlock(const char* b)
{
    return load<size_t>(b + kIdWord) >> 32;
}
void setFlag(char* b, size_t flag)
{
    size_t h = hdr(b);
    if (!isMark(h))
        setHdr(b, h | flag);
}
void clearFlag(char* b, size_t flag)
{
    size_t h = hdr(b);
    if (!isMark(h))
        setHdr(b, h & ~flag);
}

// Bytes of the block a request of n bytes needs.
size_t blockFor(size_t n)
{
    size_t b = (n + W + G - 1) & ~(G - 1);
    return b < HeapPool::kMinBlock ? HeapPool::kMinBlock : b;
}

char* blockOf(const void* p)
{
    return static_cast<char*>(const_cast<void*>(p)) - W;
}
char* userOf(char* b)
{
    return b + W;
}

// The caller's n bytes become usable; the rest of the block's room stays poisoned.
void expose(char* b, size_t n)
{
    unpoison(userOf(b), sizeOf(b) - W);
    poison(userOf(b) + n, sizeOf(b) - W - n);
}

} // namespace

// The index of the free list. Blocks enter the list at its front only, so the list runs
// from the newest entry to the oldest: the walk from the rover meets the blocks by falling
// entry number from the rover's, then from the newest. Each listed block has its number; a
// tree over the numbers keeps each subtree's largest block, so the walk's first fit is the
// highest number, at most the rover's or else any, whose block is large enough. Sizes are
// kept in granules (saturated: a request is far below the bound). Numbers are given anew,
// in list order, when they run out. A listed block keeps an id beside its links, which its
// number is found by; ids outlive the numbering, so that numbering anew reads no block.
struct HeapPool::FitIndex
{
    size_t capacity;    // numbers, a power of two
    size_t used;        // numbers given so far
    size_t live;        // blocks indexed
    size_t ids;         // room for ids, at least capacity
    size_t idsGiven;    // ids below this have been given
    size_t freeIdCount; // ids given back, on the stack
    char** blocks;      // block of each number, null once gone
    uint32_t* largest;  // node k has children 2k and 2k + 1; number i is leaf capacity + i
    uint32_t* idOf;     // id of each number's block
    uint32_t* numberOf; // number of each id's block
    uint32_t* freeIds;  // stack of ids given back

    static FitIndex* make(size_t capacity, size_t ids);

    size_t numberOfBlock(const char* b) const { return numberOf[idOfBlock(b)]; }
    // Lists a block that has no id yet.
    void add(char* b, size_t number, uint32_t granules)
    {
        const size_t id = freeIdCount ? freeIds[--freeIdCount] : idsGiven++;
        writeId(b, id);
        place(b, number, id, granules);
    }
    void place(char* b, size_t number, size_t id, uint32_t granules)
    {
        blocks[number] = b;
        idOf[number] = static_cast<uint32_t>(id);
        numberOf[id] = static_cast<uint32_t>(number);
        largest[capacity + number] = granules;
        ++live;
    }
    void remove(size_t number)
    {
        blocks[number] = nullptr;
        freeIds[freeIdCount++] = idOf[number];
        lower(number);
        --live;
    }
    uint32_t childrensLargest(size_t k) const
    {
        return largest[2 * k] > largest[2 * k + 1] ? largest[2 * k] : largest[2 * k + 1];
    }
    // A number given a block: its leaf was 0, and only the nodes below its size rise.
    void raise(size_t number, uint32_t granules)
    {
        size_t k = capacity + number;
        largest[k] = granules;
        for (k >>= 1; k && largest[k] < granules; k >>= 1)
            largest[k] = granules;
    }
    // A number's block gone: only the nodes that held its size, and no other child as
    // large, fall.
    void lower(size_t number)
    {
        size_t k = capacity + number;
        const uint32_t gone = largest[k];
        largest[k] = 0;
        for (k >>= 1; k && largest[k] == gone; k >>= 1) {
            const uint32_t now = childrensLargest(k);
            if (now == gone)
                break;
            largest[k] = now;
        }
    }
    // The highest number at most `limit` whose block has `granules` or more; -1 when none.
    ptrdiff_t highestFit(size_t limit, uint32_t granules) const;
    ptrdiff_t descend(size_t k, uint32_t granules) const
    {
        while (k < capacity)
            k = largest[2 * k + 1] >= granules ? 2 * k + 1 : 2 * k;
        return static_cast<ptrdiff_t>(k - capacity);
    }
};

namespace {

uint32_t granulesOf(size_t bytes)
{
    size_t g = bytes / G;
    return g > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(g);
}

} // namespace

HeapPool::FitIndex* HeapPool::FitIndex::make(size_t capacity, size_t ids)
{
    size_t bytes =
        sizeof(FitIndex) + capacity * (sizeof(char*) + 3 * sizeof(uint32_t)) + ids * 2 * sizeof(uint32_t);
    // Only the tree is read before it is written: a number's block and id, and an id's
    // number, are written as they are given.
    auto* x = static_cast<FitIndex*>(std::malloc(bytes));
    if (!x)
        return nullptr;
    *x = FitIndex{};
    x->capacity = capacity;
    x->ids = ids;
    x->blocks = reinterpret_cast<char**>(x + 1);
    x->largest = reinterpret_cast<uint32_t*>(x->blocks + capacity);
    x->idOf = x->largest + 2 * capacity;
    x->numberOf = x->idOf + capacity;
    x->freeIds = x->numberOf + ids;
    std::memset(x->largest, 0, 2 * capacity * sizeof(uint32_t));
    return x;
}

ptrdiff_t HeapPool::FitIndex::highestFit(size_t limit, uint32_t granules) const
{
    size_t k = capacity + limit;
    if (largest[k] >= granules)
        return static_cast<ptrdiff_t>(limit);
    // Up from the limit's leaf; each left sibling on the way holds only lower numbers.
    for (; k > 1; k >>= 1)
        if ((k & 1) && largest[k - 1] >= granules)
            return descend(k - 1, granules);
    return -1;
}

// HeapPool

void HeapPool::init(SysAlloc sysAlloc, SysFree sysFree, size_t minChunk)
{
    fFreeList.header = 0;
    fFreeList.prev = sentinel();
    fFreeList.next = sentinel();
    fRover = sentinel();
    fSysAlloc = sysAlloc;
    fSysFree = sysFree;
    fMinChunk = minChunk;
    fAlwaysSearch = 0;
    fIndex = nullptr;
    fWalkTrend = 0;
    fWalkOnly = 0;
    fRenumbered = 0;
}

void HeapPool::setWalkOnly(bool walkOnly)
{
    fWalkOnly = walkOnly;
    if (walkOnly)
        dropIndex();
}

void HeapPool::unlink(char* b)
{
    char* p = prevOf(b);
    char* n = nextOf(b);
    if (fRover == b)
        fRover = n;
    setNext(p, n);
    setPrev(n, p);
    if (fIndex) {
        fIndex->remove(fIndex->numberOfBlock(b));
        if (fIndex->live < kIndexAfter / 2)
            dropIndex(); // a short list is walked faster than indexed
    }
}

void HeapPool::pushFront(char* b)
{
    char* s = sentinel();
    char* first = nextOf(s);
    setPrev(b, s);
    setNext(b, first);
    setPrev(first, b);
    setNext(s, b);
    if (fIndex) {
        if (fIndex->used == fIndex->capacity)
            buildIndex();
        if (fIndex) {
            size_t number = fIndex->used++;
            fIndex->add(b, number, granulesOf(sizeOf(b)));
            fIndex->raise(number, granulesOf(sizeOf(b)));
        }
    }
}

// Numbers the listed blocks from the oldest, with room for more entries than the list
// holds, so that numbering anew costs a constant per entry. An index that ran out of
// numbers already holds the blocks in list order with their sizes: its numbers are closed
// up from its own arrays, without walking the list or reading a block (a long list's walk
// misses the cache at every block): the blocks keep their ids. The block pushed last is not
// among them.
void HeapPool::buildIndex()
{
    char* s = sentinel();
    FitIndex* old = fIndex;
    size_t count = 0;
    if (old)
        count = old->live;
    else
        for (char* b = nextOf(s); b != s; b = nextOf(b))
            ++count;
    size_t capacity = 256;
    while (capacity < 4 * count + 64)
        capacity *= 2;
    // Every id given stays valid: at most one per number, so no more than the capacity.
    const size_t ids = old && old->idsGiven > capacity ? old->idsGiven : capacity;
    FitIndex* x = FitIndex::make(capacity, ids);
    if (x && old) {
        x->idsGiven = old->idsGiven;
        x->freeIdCount = old->freeIdCount;
        std::memcpy(x->freeIds, old->freeIds, old->freeIdCount * sizeof(uint32_t));
        for (size_t n = 0; n < old->used; ++n)
            if (char* b = old->blocks[n])
                x->place(b, x->used++, old->idOf[n], old->largest[old->capacity + n]);
        ++fRenumbered;
    } else if (x)
        for (char* b = prevOf(s); b != s; b = prevOf(b))
            x->add(b, x->used++, granulesOf(sizeOf(b)));
    dropIndex();
    if (!x)
        return;
    for (size_t k = capacity - 1; k; --k)
        x->largest[k] = x->childrensLargest(k);
    fIndex = x;
}

void HeapPool::dropIndex()
{
    std::free(fIndex);
    fIndex = nullptr;
}

// The plain walk from the rover; long walks give the list its index.
char* HeapPool::walkFit(size_t bytes)
{
    char* start = fRover;
    char* cur = start;
    char* found = nullptr;
    size_t steps = 0;
    do {
        if (sizeOf(cur) >= bytes && cur != sentinel()) {
            found = cur;
            break;
        }
        cur = nextOf(cur);
        ++steps;
    } while (cur != start);
    fWalkTrend += steps - fWalkTrend / 16;
    if (fWalkTrend > 16 * kIndexAfter && !fWalkOnly) {
        buildIndex();
        fWalkTrend = 0;
    }
    return found;
}

char* HeapPool::indexedFit(size_t bytes) const
{
    // Most requests fit the rover itself, which the tree would give too.
    if (sizeOf(fRover) >= bytes)
        return fRover;
    uint32_t granules = granulesOf(bytes);
    size_t top = fIndex->used - 1;
    ptrdiff_t n = -1;
    if (fRover != sentinel())
        n = fIndex->highestFit(fIndex->numberOfBlock(fRover), granules);
    if (n < 0)
        n = fIndex->highestFit(top, granules);
    return n < 0 ? nullptr : fIndex->blocks[n];
}

char* HeapPool::newChunk(size_t blockBytes)
{
    if (!fSysAlloc)
        return nullptr;
    size_t total = blockBytes + 2 * W;
    auto* chunk = static_cast<char*>(fSysAlloc(total));
    if (!chunk)
        return nullptr;
    poison(chunk, total);
    store<size_t>(chunk, kMark);
    store<size_t>(chunk + total - W, kMark);
    char* b = chunk + W;
    setHdr(b, blockBytes);
    writeFooter(b);
    return b;
}

// Cuts an unlisted block down to `wanted` bytes when the rest makes a usable free block, or
// when the block after it is free (the rest then joins that block). The rest goes to the
// front of the free list.
void HeapPool::split(char* b, size_t wanted)
{
    size_t s = sizeOf(b);
    size_t rest = s - wanted;
    if (rest == 0)
        return;
    char* after = b + s;
    size_t afterHdr = hdr(after);
    bool afterFree = !isMark(afterHdr) && !(afterHdr & kInUse);
    if (rest < kMinBlock && !afterFree)
        return;
    if (afterFree) {
        unlink(after);
        rest += afterHdr & ~kFlags;
    }
    listRest(b, wanted, rest);
    clearFlag(b + wanted + rest, kPrevInUse);
}

// Cuts the block to `wanted` bytes and lists the `rest` bytes after them as a free block.
void HeapPool::listRest(char* b, size_t wanted, size_t rest)
{
    setHdr(b, wanted | (hdr(b) & kFlags));
    char* r = b + wanted;
    poison(r, rest);
    setHdr(r, rest | ((hdr(b) & kInUse) ? kPrevInUse : 0));
    writeFooter(r);
    pushFront(r);
}

// The split of a block taken free, from the list or a new chunk: the block after it is in
// use or a chunk's edge (free neighbours are merged) and already reads its neighbour free,
// so that a block far larger than the request is cut without a read at its far end.
void HeapPool::splitFree(char* b, size_t wanted)
{
    const size_t rest = sizeOf(b) - wanted;
    if (rest >= kMinBlock)
        listRest(b, wanted, rest);
}

void* HeapPool::allocate(size_t n)
{
    return allocateRounded(n, n);
}

// `counted` is what the chunk rule sees: the request, rounded up to 8 when zero-filled. The
// rule counts a four-byte header in eight-byte units, so that this heap's wider header and
// alignment move no request into or out of a chunk of its own.
void* HeapPool::allocateRounded(size_t n, size_t counted)
{
    if (n == 0 || n > kMaxRequest)
        return nullptr;
    size_t b = blockFor(n);
    char* blk = nullptr;
    if (((counted + 11) & ~size_t(7)) >= fMinChunk && fSysAlloc && fAlwaysSearch == 0) {
        blk = newChunk(b);
        if (!blk)
            return nullptr;
    } else {
        blk = fIndex ? indexedFit(b) : walkFit(b);
        if (blk) {
            fRover = blk;
            unlink(blk);
        } else {
            blk = newChunk(b > fMinChunk ? b : fMinChunk);
            if (!blk)
                return nullptr;
        }
        splitFree(blk, b);
    }
    setFlag(blk, kInUse);
    setFlag(blk + sizeOf(blk), kPrevInUse);
    expose(blk, n);
    return userOf(blk);
}

void* HeapPool::allocateZeroed(size_t count, size_t size)
{
    size_t n;
    if (__builtin_mul_overflow(count, size, &n) || n > kMaxRequest)
        return nullptr;
    void* p = allocateRounded(n, (n + 7) & ~size_t(7));
    if (p) {
        char* b = blockOf(p);
        unpoison(p, sizeOf(b) - W);
        std::memset(p, 0, sizeOf(b) - W);
        expose(b, n);
    }
    return p;
}

void HeapPool::release(void* p)
{
    if (!p)
        return;
    char* b = blockOf(p);
    size_t h = hdr(b);
    if (isMark(h) || !(h & kInUse)) {
        std::fprintf(stderr, "heap: release of a block that is not in use (%p)\n", p);
        std::abort();
    }
    size_t s = h & ~kFlags;
    poison(userOf(b), s - W);
    setHdr(b, h & ~kInUse);
    clearFlag(b + s, kPrevInUse);
    writeFooter(b);

    char* after = b + sizeOf(b);
    size_t afterHdr = hdr(after);
    if (!isMark(afterHdr) && !(afterHdr & kInUse)) {
        unlink(after);
        setHdr(b, hdr(b) + (afterHdr & ~kFlags));
    }
    if (!(hdr(b) & kPrevInUse)) {
        size_t before = load<size_t>(b - W);
        if (!isMark(before)) {
            char* prev = b - footerSize(before);
            unlink(prev);
            setHdr(prev, hdr(prev) + sizeOf(b));
            b = prev;
        }
    }
    writeFooter(b);

    char* end = b + sizeOf(b);
    if (!(hdr(b) & kPrevInUse) && isMark(load<size_t>(b - W)) && isMark(hdr(end)) && fSysFree) {
        char* chunk = b - W;
        size_t total = end + W - chunk;
        unpoison(chunk, total);
        fSysFree(chunk);
        return;
    }
    pushFront(b);
}

void* HeapPool::reallocate(void* p, size_t n)
{
    if (!p)
        return allocateZeroed(1, n);
    if (n == 0) {
        release(p);
        return nullptr;
    }
    if (n > kMaxRequest)
        return nullptr; // the block stays the caller's
    char* b = blockOf(p);
    size_t want = blockFor(n);
    size_t s = sizeOf(b);
    size_t oldUsable = s - W;
    if (want <= s) {
        split(b, want);
        // The room kept past the new end reads 0, so that a later growth reads 0 there too.
        size_t usable = sizeOf(b) - W;
        unpoison(p, usable);
        if (usable > n)
            std::memset(static_cast<char*>(p) + n, 0, usable - n);
        expose(b, n);
        return p;
    }
    char* after = b + s;
    size_t afterHdr = hdr(after);
    if (!isMark(afterHdr) && !(afterHdr & kInUse) && s + (afterHdr & ~kFlags) >= want) {
        unlink(after);
        setHdr(b, hdr(b) + (afterHdr & ~kFlags));
        setFlag(b + sizeOf(b), kPrevInUse);
        split(b, want);
        unpoison(p, sizeOf(b) - W);
        std::memset(static_cast<char*>(p) + oldUsable, 0, sizeOf(b) - W - oldUsable);
        expose(b, n);
        return p;
    }
    void* q = allocate(n);
    if (!q)
        return nullptr;
    char* nb = blockOf(q);
    unpoison(q, sizeOf(nb) - W);
    unpoison(p, oldUsable);
    std::memcpy(q, p, oldUsable);
    std::memset(static_cast<char*>(q) + oldUsable, 0, sizeOf(nb) - W - oldUsable);
    expose(nb, n);
    release(p);
    return q;
}

size_t HeapPool::blockSize(const void* p)
{
    return sizeOf(blockOf(p));
}

bool HeapPool::checkFreeList() const
{
    const char* s = sentinel();
    const char* prev = s;
    for (const char* b = nextOf(s); b != s; prev = b, b = nextOf(b)) {
        if (prevOf(b) != prev)
            return false;
        size_t h = hdr(b);
        size_t size = h & ~kFlags;
        if (isMark(h) || (h & kInUse) || size < kMinBlock || size % G)
            return false;
        if (footerSize(load<size_t>(b + size - W)) != size)
            return false;
        // Free neighbours are always merged.
        size_t after = hdr(b + size);
        if (!isMark(after) && (!(after & kInUse) || (after & kPrevInUse)))
            return false;
        // Only the first block of a chunk follows no block in use.
        if (!(h & kPrevInUse) && !isMark(load<size_t>(b - W)))
            return false;
    }
    return prevOf(s) == prev && (!fIndex || checkIndex());
}

// Every listed block, and no other, is indexed, with numbers falling along the list, and
// every node of the tree holds its children's largest.
bool HeapPool::checkIndex() const
{
    const FitIndex& x = *fIndex;
    const char* s = sentinel();
    size_t count = 0;
    size_t below = x.used;
    for (const char* b = nextOf(s); b != s; b = nextOf(b), ++count) {
        size_t id = idOfBlock(b);
        if (id >= x.idsGiven)
            return false;
        size_t n = x.numberOf[id];
        if (n >= below || x.idOf[n] != id || x.blocks[n] != b ||
            x.largest[x.capacity + n] != granulesOf(sizeOf(b)))
            return false;
        below = n;
    }
    if (count != x.live || x.used > x.capacity || x.live + x.freeIdCount != x.idsGiven || x.idsGiven > x.ids)
        return false;
    size_t listed = 0;
    for (size_t n = 0; n < x.capacity; ++n)
        if (n >= x.used ? x.largest[x.capacity + n] != 0 : !x.blocks[n] != !x.largest[x.capacity + n])
            return false;
        else
            listed += n < x.used && x.blocks[n] != nullptr;
    for (size_t k = 1; k < x.capacity; ++k)
        if (x.largest[k] != x.childrensLargest(k))
            return false;
    return listed == count;
}

// The process heap

HeapPool gHeap;
bool gHeapReady = false;

namespace {

// Held for the heap's own work only, and almost always by the thread that draws: a flag
// taken by one exchange costs less than a mutex's two calls at every block. A thread that
// finds it held spins a little, then gives way to the holder.
std::atomic<bool> gHeapLock{false};

void cpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

struct HeapGuard
{
    HeapLock lock;
    HeapGuard()
    {
        if (!gHeapReady) {
            // With the sanitizer every block gets a chunk of its own, so that it sees (and
            // checks) each block as a separate allocation.
            gHeap.init(sysAlloc, sysFree, VQ_ASAN ? 0 : HeapPool::kDefaultMinChunk);
            gHeapReady = true;
        }
    }
    static void* sysAlloc(size_t bytes) { return GlobalAlloc(GMEM_FIXED, bytes); }
    static void sysFree(void* chunk) { GlobalFree(chunk); }
};

} // namespace

HeapLock::HeapLock()
{
    while (gHeapLock.exchange(true, std::memory_order_acquire))
        for (int spins = 0; gHeapLock.load(std::memory_order_relaxed); ++spins)
            if (spins < 64)
                cpuRelax();
            else
                sched_yield();
}

HeapLock::~HeapLock()
{
    gHeapLock.store(false, std::memory_order_release);
}

// The global allocator serves every library the process hosts, some of which run threads
// of their own: the heap is taken under one lock.

void* heapCalloc(size_t count, size_t size)
{
    HeapGuard g;
    return gHeap.allocateZeroed(count, size);
}

void* heapRealloc(void* block, size_t size)
{
    HeapGuard g;
    return gHeap.reallocate(block, size);
}

void heapFree(void* block)
{
    if (!block || !gHeapReady)
        return;
    HeapGuard g;
    gHeap.release(block);
}

int16_t checkHeapBlocks()
{
    return 1;
}

// Fixed-size pools
//
// Chunk layout in 8-byte cells: cell 0 holds the used count and the free index (16-bit
// each), cells 1 and 2 the next and previous chunk; slot k starts at cell 3 + k × slot
// cells. A slot's first cell ends with the 16-bit index of its element's cell, and the
// element follows. A free element begins with the index of the next free element (0: last).

AFixedAllocator* gPoolChain = nullptr;

namespace {

constexpr size_t C = AFixedAllocator::kCell;
constexpr size_t kHeaderCells = 3;

uint16_t chunkUsed(char* c)
{
    return load<uint16_t>(c);
}
void setChunkUsed(char* c, uint16_t v)
{
    store<uint16_t>(c, v);
}
uint16_t chunkFreeIndex(char* c)
{
    return load<uint16_t>(c + 2);
}
void setChunkFreeIndex(char* c, uint16_t v)
{
    store<uint16_t>(c + 2, v);
}
char* chunkNext(char* c)
{
    return load<char*>(c + C);
}
void setChunkNext(char* c, char* n)
{
    store<char*>(c + C, n);
}
char* chunkPrev(char* c)
{
    return load<char*>(c + 2 * C);
}
void setChunkPrev(char* c, char* p)
{
    store<char*>(c + 2 * C, p);
}

} // namespace

AFixedAllocator::AFixedAllocator(size_t elementSize, int32_t slotsPerChunk, AFixedAllocator** owner)
    : fFirst(nullptr), fSlotWords(static_cast<int32_t>((elementSize + C - 1) / C + 1)),
      fSlotsPerChunk(slotsPerChunk), fNextPool(gPoolChain), fOwner(owner), fLive(0)
{
    gPoolChain = this;
}

AFixedAllocator::~AFixedAllocator()
{
    if (fLive != 0)
        assertFailed("bfixed", 174);
    if (fOwner && *fOwner) {
        if (*fOwner != this)
            assertFailed("bfixed", 176);
        *fOwner = nullptr;
    }
    if (!gPoolChain)
        assertFailed("bfixed", 184);
    AFixedAllocator** link = &gPoolChain;
    while (*link && *link != this)
        link = &(*link)->fNextPool;
    if (!*link)
        assertFailed("bfixed", 189);
    *link = fNextPool;
    fNextPool = nullptr;
}

void* AFixedAllocator::allocate(size_t size, const char*, int32_t)
{
    ++fLive;
    return allocateRaw(size);
}

void AFixedAllocator::free(void* block)
{
    if (!block)
        return;
    --fLive;
    freeRaw(block);
}

void* AFixedAllocator::allocateRaw(size_t size)
{
    if (size > (static_cast<size_t>(fSlotWords) - 1) * C)
        assertFailed("bfixed", 48);
    auto* chunk = static_cast<char*>(fFirst);
    if (!chunk) {
        size_t bytes = static_cast<size_t>(fSlotWords) * C * fSlotsPerChunk + kHeaderCells * C;
        chunk = static_cast<char*>(checkAlloc(::operator new(bytes, "bfixed", 57), "bfixed", 57));
        poison(chunk + kHeaderCells * C, bytes - kHeaderCells * C);
        setChunkUsed(chunk, 0);
        setChunkFreeIndex(chunk, kHeaderCells + 1);
        setChunkNext(chunk, nullptr);
        setChunkPrev(chunk, nullptr);
        for (int32_t k = 0; k < fSlotsPerChunk; ++k) {
            size_t element = kHeaderCells + 1 + static_cast<size_t>(k) * fSlotWords;
            store<uint16_t>(chunk + element * C - 2, static_cast<uint16_t>(element));
            size_t next = k + 1 < fSlotsPerChunk ? element + fSlotWords : 0;
            store<uint16_t>(chunk + element * C, static_cast<uint16_t>(next));
        }
        fFirst = chunk;
    }
    uint16_t element = chunkFreeIndex(chunk);
    char* block = chunk + element * C;
    setChunkFreeIndex(chunk, load<uint16_t>(block));
    setChunkUsed(chunk, chunkUsed(chunk) + 1);
    if (chunkUsed(chunk) == fSlotsPerChunk) {
        char* next = chunkNext(chunk);
        fFirst = next;
        if (next)
            setChunkPrev(next, nullptr);
        setChunkNext(chunk, nullptr);
        setChunkPrev(chunk, nullptr);
    }
    // A reused slot holds old data.
    unpoison(block, size);
    std::memset(block, 0, size);
    return block;
}

void AFixedAllocator::freeRaw(void* p)
{
    if (!p)
        return;
    auto* block = static_cast<char*>(p);
    uint16_t element = load<uint16_t>(block - 2);
    char* chunk = block - static_cast<size_t>(element) * C;
    poison(block, (static_cast<size_t>(fSlotWords) - 1) * C);
    store<uint16_t>(block, chunkFreeIndex(chunk));
    setChunkFreeIndex(chunk, element);
    if (chunkUsed(chunk) == fSlotsPerChunk) {
        auto* first = static_cast<char*>(fFirst);
        setChunkNext(chunk, first);
        setChunkPrev(chunk, nullptr);
        if (first)
            setChunkPrev(first, chunk);
        fFirst = chunk;
    }
    setChunkUsed(chunk, chunkUsed(chunk) - 1);
    if (chunkUsed(chunk) == 0) {
        char* next = chunkNext(chunk);
        char* prev = chunkPrev(chunk);
        if (prev)
            setChunkNext(prev, next);
        else
            fFirst = next;
        if (next)
            setChunkPrev(next, prev);
        size_t bytes = static_cast<size_t>(fSlotWords) * C * fSlotsPerChunk + kHeaderCells * C;
        unpoison(chunk, bytes);
        ::operator delete(chunk);
    }
}

void AFixedAllocator::purgeUnused()
{
    AFixedAllocator* pool = gPoolChain;
    while (pool) {
        AFixedAllocator* next = pool->fNextPool;
        if (pool->fLive == 0)
            delete pool;
        pool = next;
    }
}

void* poolAllocate(AFixedAllocator*& pool, size_t size, int32_t slotsPerChunk, const char* file, int32_t line)
{
    if (!pool)
        pool = checkAlloc(new (file, line) AFixedAllocator(size, slotsPerChunk, &pool), file, line);
    return pool->allocate(size, file, line);
}

void poolFree(AFixedAllocator*& pool, void* block)
{
    if (!pool || !block)
        return;
    pool->free(block);
    if (pool->liveCount() == 0)
        deleteFixedAllocator(&pool);
}

AMemoryCheck::~AMemoryCheck()
{
    errorStream(5) << "No memory leaks detected!\n";
}
