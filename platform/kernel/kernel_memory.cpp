#include "platform/kernel/kernel_memory.h"

#include <pthread.h>

#include <cstdlib>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

// The program heap takes its chunks from here, and the global allocator may be reached
// from any thread of the libraries the process hosts: the tables below are kept with the
// C allocator only and guarded by one lock.
//
// The tables keep addresses disguised (exclusive-or with a constant), so that in sanitizer
// builds the leak checker does not take the table for a reference to every block and
// still reports a block that the program lost.

namespace {

constexpr uintptr_t kDisguise = static_cast<uintptr_t>(0xA5C3A5C3A5C3A5C3ull);

uintptr_t disguise(uintptr_t v)
{
    return v ^ kDisguise;
}

struct Block
{
    uintptr_t keyBits; // disguised handle (the address, for a fixed block); 0 empty
    uintptr_t memBits; // disguised address of the memory; null for a discarded block
    size_t size;
    uint32_t flags; // GMEM_MOVEABLE, GMEM_DDESHARE as given
    uint32_t locks; // lock count of a movable block

    uintptr_t key() const { return disguise(keyBits); }
    void* mem() const { return reinterpret_cast<void*>(disguise(memBits)); }
    void setMem(void* m) { memBits = disguise(reinterpret_cast<uintptr_t>(m)); }
    bool movable() const { return flags & GMEM_MOVEABLE; }
};

Block makeBlock(uintptr_t key, void* mem, size_t size, uint32_t flags)
{
    Block b{disguise(key), 0, size, flags, 0};
    b.setMem(mem);
    return b;
}

constexpr uintptr_t kEmpty = 0;

// Open-addressing table keyed by a pointer-sized value, probed linearly. A freed slot is
// filled again at once by the entries after it that probed past it, so the table keeps no
// marks of freed blocks: it stays the size of the most blocks held at once, not of all the
// blocks ever allocated, and a lookup never walks over freed slots.
class Table
{
public:
    Block* find(uintptr_t key)
    {
        uintptr_t bits = disguise(key);
        if (!fSlots || bits == kEmpty)
            return nullptr;
        for (size_t i = hash(bits) & fMask;; i = (i + 1) & fMask) {
            if (fSlots[i].keyBits == bits)
                return &fSlots[i];
            if (fSlots[i].keyBits == kEmpty)
                return nullptr;
        }
    }

    bool insert(const Block& b)
    {
        if ((fUsed + 1) * 4 >= fCapacity * 3 && !grow())
            return false;
        for (size_t i = hash(b.keyBits) & fMask;; i = (i + 1) & fMask) {
            if (fSlots[i].keyBits == kEmpty) {
                ++fUsed;
                fSlots[i] = b;
                return true;
            }
        }
    }

    void erase(Block* b)
    {
        size_t hole = static_cast<size_t>(b - fSlots);
        for (size_t i = (hole + 1) & fMask; fSlots[i].keyBits != kEmpty; i = (i + 1) & fMask) {
            // The entry at i moves into the hole when the hole lies on its probe path,
            // between its home slot and i.
            size_t home = hash(fSlots[i].keyBits) & fMask;
            if (((i - home) & fMask) >= ((i - hole) & fMask)) {
                fSlots[hole] = fSlots[i];
                hole = i;
            }
        }
        fSlots[hole] = Block{};
        --fUsed;
    }

private:
    static size_t hash(uintptr_t k)
    {
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdULL;
        k ^= k >> 33;
        return static_cast<size_t>(k);
    }

    bool grow()
    {
        size_t cap = fCapacity ? fCapacity * 2 : 64;
        auto* slots = static_cast<Block*>(std::calloc(cap, sizeof(Block)));
        if (!slots)
            return false;
        Block* old = fSlots;
        size_t oldCap = fCapacity;
        fSlots = slots;
        fCapacity = cap;
        fMask = cap - 1;
        fUsed = 0;
        for (size_t i = 0; i < oldCap; ++i)
            if (old[i].keyBits != kEmpty)
                insert(old[i]);
        std::free(old);
        return true;
    }

    Block* fSlots = nullptr;
    size_t fCapacity = 0;
    size_t fMask = 0;
    size_t fUsed = 0;
};

pthread_mutex_t gLock = PTHREAD_MUTEX_INITIALIZER;
Table gBlocks;       // by handle
Table gMovableByMem; // address of a movable block's memory -> its handle (in `size`)
uintptr_t gNextMovable = 0;

struct Guard
{
    Guard() { pthread_mutex_lock(&gLock); }
    ~Guard() { pthread_mutex_unlock(&gLock); }
};

// Movable handles are never 16-byte aligned, so they can never equal a fixed block's
// address; they are never reused, so a stale one stays dead.
uintptr_t newMovableHandle()
{
    return 0x10000008u + 16 * gNextMovable++;
}

// The C allocator maps each block of some hundred kilobytes afresh and gives freed room
// back at once: the keys of a 50,000-row list, made at each sort, then met the page faults
// of a megabyte each time. Blocks below 4 MB come from its heap, which keeps up to 8 MB of
// freed room for the next ones; the peak stays what the program holds at once.
void keepFreedRoom()
{
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TRIM_THRESHOLD, 8 << 20);
#endif
}

void* allocBytes(size_t bytes, bool zero)
{
    [[maybe_unused]] static const bool kept = (keepFreedRoom(), true);
    size_t n = bytes ? bytes : 1;
    return zero ? std::calloc(1, n) : std::malloc(n);
}

Block* lookup(HGLOBAL mem)
{
    return gBlocks.find(reinterpret_cast<uintptr_t>(mem));
}

// Gives a movable block new memory (or none) and keeps the reverse entry in step; the new
// entry goes in first so that a failure changes nothing.
bool setMovableMem(Block* b, void* mem)
{
    if (mem && !gMovableByMem.insert(makeBlock(reinterpret_cast<uintptr_t>(mem), nullptr, b->key(), 0)))
        return false;
    if (void* old = b->mem())
        if (Block* r = gMovableByMem.find(reinterpret_cast<uintptr_t>(old)))
            gMovableByMem.erase(r);
    b->setMem(mem);
    return true;
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    Guard g;
    bool zero = flags & GMEM_ZEROINIT;
    if (flags & GMEM_MOVEABLE) {
        void* mem = bytes ? allocBytes(bytes, zero) : nullptr;
        if (bytes && !mem)
            return nullptr;
        uintptr_t handle = newMovableHandle();
        if (!gBlocks.insert(makeBlock(handle, nullptr, bytes, flags & (GMEM_MOVEABLE | GMEM_DDESHARE)))) {
            std::free(mem);
            return nullptr;
        }
        if (!setMovableMem(gBlocks.find(handle), mem)) {
            gBlocks.erase(gBlocks.find(handle));
            std::free(mem);
            return nullptr;
        }
        return reinterpret_cast<HGLOBAL>(handle);
    }
    void* mem = allocBytes(bytes, zero);
    if (!mem)
        return nullptr;
    if (!gBlocks.insert(makeBlock(reinterpret_cast<uintptr_t>(mem), mem, bytes, flags & GMEM_DDESHARE))) {
        std::free(mem);
        return nullptr;
    }
    return mem;
}

HGLOBAL GlobalFree(HGLOBAL mem)
{
    Guard g;
    Block* b = lookup(mem);
    if (!b)
        return mem;
    void* memory = b->mem();
    if (b->movable())
        setMovableMem(b, nullptr);
    std::free(memory);
    gBlocks.erase(b);
    return nullptr;
}

LPVOID GlobalLock(HGLOBAL mem)
{
    Guard g;
    Block* b = lookup(mem);
    if (!b || !b->mem())
        return nullptr;
    if (b->movable() && b->locks < GMEM_LOCKCOUNT)
        ++b->locks;
    return b->mem();
}

BOOL GlobalUnlock(HGLOBAL mem)
{
    Guard g;
    Block* b = lookup(mem);
    if (!b || !b->movable() || b->locks == 0)
        return FALSE;
    --b->locks;
    return b->locks > 0 ? TRUE : FALSE;
}

HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags)
{
    Guard g;
    Block* b = lookup(mem);
    if (!b)
        return nullptr;
    bool movable = b->movable();
    bool mayMove = (flags & GMEM_MOVEABLE) || (movable && b->locks == 0);
    void* old = b->mem();

    if (movable && bytes == 0) {
        // Discarding: only an unlocked block asked to move may lose its memory.
        if (!(flags & GMEM_MOVEABLE) || b->locks > 0)
            return nullptr;
        setMovableMem(b, nullptr);
        std::free(old);
        b->size = 0;
        return mem;
    }

    size_t oldSize = old ? b->size : 0;
    if (bytes <= oldSize) {
        b->size = bytes;
        return mem;
    }
    if (!mayMove && old)
        return nullptr;
    // Growing goes through a new block so that every failure leaves the old one as it was.
    auto* grown = static_cast<char*>(allocBytes(bytes, false));
    if (!grown)
        return nullptr;
    if (oldSize)
        std::memcpy(grown, old, oldSize);
    if (flags & GMEM_ZEROINIT)
        std::memset(grown + oldSize, 0, bytes - oldSize);
    if (movable) {
        if (!setMovableMem(b, grown)) {
            std::free(grown);
            return nullptr;
        }
        b->size = bytes;
        std::free(old);
        return mem;
    }
    // A fixed block that moved gets its new address as its handle.
    uintptr_t oldKey = b->key();
    Block moved = makeBlock(reinterpret_cast<uintptr_t>(grown), grown, bytes, b->flags);
    if (!gBlocks.insert(moved)) {
        std::free(grown);
        return nullptr;
    }
    gBlocks.erase(gBlocks.find(oldKey));
    std::free(old);
    return grown;
}

SIZE_T GlobalSize(HGLOBAL mem)
{
    Guard g;
    Block* b = lookup(mem);
    return b && b->mem() ? b->size : 0;
}

HGLOBAL GlobalHandle(LPCVOID address)
{
    Guard g;
    auto key = reinterpret_cast<uintptr_t>(address);
    if (Block* b = gBlocks.find(key))
        if (!b->movable())
            return reinterpret_cast<HGLOBAL>(b->key());
    if (Block* r = gMovableByMem.find(key))
        return reinterpret_cast<HGLOBAL>(r->size);
    return nullptr;
}

UINT GlobalFlags(HGLOBAL mem)
{
    Guard g;
    Block* b = lookup(mem);
    if (!b)
        return GMEM_INVALID_HANDLE;
    UINT f = b->locks & GMEM_LOCKCOUNT;
    if (b->flags & GMEM_DDESHARE)
        f |= GMEM_DDESHARE;
    if (b->movable() && !b->mem())
        f |= GMEM_DISCARDED;
    return f;
}
