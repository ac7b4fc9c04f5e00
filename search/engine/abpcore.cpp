// Opening and closing index bases, and the page reader the lookups share.
#include "search/engine/abpcore.h"

#include "base/files/jqfadd.h"
#include "base/files/jqfile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

uint32_t readU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The pages read lately, one slot per page number modulo the table's size: every lookup
// reads the top of the tree again, and a read of the file costs more than the copy. A
// leaf's marks live beside its bytes and go with them. Each base's numbers start from a
// place of its own (cacheSpread): every index's first pages are 1, 2, 3..., and a search
// that looks a word up in one small index and then in another had them take each other's
// slots at every lookup, read from the file and marked again each time.
struct CachedPage
{
    const AbpBase* base;
    const JQF_File* file;
    int32_t page;
    uint8_t bytes[kAbpPageSize];
    AbpLeafMarks marks;
};
uint32_t gReadings = 0;
constexpr int32_t kCachedPages = 64;

// Consecutive openings spread over the slots by the golden ratio's steps: the bases a
// search opens together start far apart.
uint32_t gOpenings = 0;

uint32_t slotOf(const AbpBase* base, int32_t n, int32_t slots)
{
    return (static_cast<uint32_t>(n) + (base->cacheSpread >> 24)) % static_cast<uint32_t>(slots);
}

CachedPage* pageCache()
{
    // Never destroyed: a base may be closed by another static's destructor at exit.
    static auto* pages = new CachedPage[kCachedPages]();
    return pages;
}

// The blocks of short streams read lately, as the pages: a rare word's few bytes are read
// again at each of its lookups, and the file's own buffer holds only a few blocks.
struct CachedBlock
{
    const AbpBase* base;
    const JQF_File* file;
    int32_t block, length;
    uint8_t bytes[kAbpPageSize];
};
constexpr int32_t kCachedBlocks = 128;

CachedBlock* blockCache()
{
    static auto* blocks = new CachedBlock[kCachedBlocks]();
    return blocks;
}

void forgetPages(const AbpBase* base)
{
    CachedPage* pages = pageCache();
    for (int32_t i = 0; i < kCachedPages; ++i)
        if (pages[i].base == base)
            pages[i].base = nullptr;
    CachedBlock* blocks = blockCache();
    for (int32_t i = 0; i < kCachedBlocks; ++i)
        if (blocks[i].base == base)
            blocks[i].base = nullptr;
}

// Frees what the base holds and clears it, keeping the document width.
void releaseBase(AbpBase* base)
{
    abpForgetSkipTables(base);
    forgetPages(base);
    if (base->file)
        JQF_ReleaseFile(base->file);
    std::free(base->keyBuffer);
    if (base->bitBuffer)
        std::free(base->bitBuffer - 1);
    std::free(base->leafPage);
    std::free(base->headerPage);
    int32_t bits = base->docBits;
    std::memset(base, 0, sizeof *base);
    base->docBits = bits;
}

} // namespace

int compareKeys(const char* a, const char* b, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

int32_t abpReadPage(AbpBase* base, int32_t page, uint8_t* buffer)
{
    if (!base->file || page < 0 || (base->pageCount > 0 && page >= base->pageCount))
        return ABP_PAGE_READ;
    JQF_File* f = base->file;
    const bool leaf = buffer == base->leafPage;
    if (leaf)
        base->leafMarks = nullptr;
    CachedPage& slot = pageCache()[slotOf(base, page, kCachedPages)];
    if (!(slot.base == base && slot.file == f && slot.page == page)) {
        // The slot's marks belonged to the bytes it held: gone with them, whatever this read gives.
        slot.base = nullptr;
        slot.marks.reading = ++gReadings;
        slot.marks.state = 0;
        slot.marks.count = 0;
        if (f->fOps->seek(f, page * kAbpPageSize, 0) < 0)
            return ABP_PAGE_READ;
        if (f->fOps->read(f, buffer, kAbpPageSize) != kAbpPageSize)
            return ABP_PAGE_READ;
        std::memcpy(slot.bytes, buffer, kAbpPageSize);
        slot.base = base;
        slot.file = f;
        slot.page = page;
    } else {
        std::memcpy(buffer, slot.bytes, kAbpPageSize);
    }
    if (leaf) {
        base->leafMarks = &slot.marks;
        base->leafReading = slot.marks.reading;
    }
    return 0;
}

int32_t abpReadBytes(AbpBase* base, int32_t offset, uint8_t* buffer, int32_t n)
{
    JQF_File* f = base->file;
    if (!f || offset < 0)
        return -1;
    int32_t done = 0;
    while (done < n) {
        const int32_t block = (offset + done) / kAbpPageSize;
        CachedBlock& slot = blockCache()[slotOf(base, block, kCachedBlocks)];
        if (!(slot.base == base && slot.file == f && slot.block == block)) {
            slot.base = nullptr;
            if (f->fOps->seek(f, block * kAbpPageSize, 0) < 0)
                return -1;
            const int32_t got = f->fOps->read(f, slot.bytes, kAbpPageSize);
            if (got < 0)
                return -1;
            slot.base = base;
            slot.file = f;
            slot.block = block;
            slot.length = got;
        }
        const int32_t from = offset + done - block * kAbpPageSize;
        if (from >= slot.length)
            break;
        const int32_t part = std::min(n - done, slot.length - from);
        std::memcpy(buffer + done, slot.bytes + from, size_t(part));
        done += part;
        // A short block is the file's end.
        if (slot.length < kAbpPageSize)
            break;
    }
    return done;
}

AbpLeafMarks* abpLeafMarks(AbpBase* base)
{
    AbpLeafMarks* m = base->leafMarks;
    return m && m->reading == base->leafReading ? m : nullptr;
}

int32_t AbpOpen(const char* path, AbpBase* base, int32_t occurrencesWanted, int32_t positionLevels)
{
    if (!base)
        return ABP_NO_MEMORY;
    JQF_FileSpec spec{};
    int32_t specCode = path && *path ? AbpMakeFileSpec(path, &spec) : JQF_ERRNULL;
    if (base->headerPage || base->leafPage) {
        if (specCode == 0)
            JQF_FreeFileSpec(&spec);
        return ABP_ALREADY_OPEN;
    }
    base->headerPage = static_cast<uint8_t*>(std::calloc(1, kAbpPageSize + 4));
    if (!base->headerPage) {
        if (specCode == 0)
            JQF_FreeFileSpec(&spec);
        return ABP_NO_MEMORY;
    }
    base->keyBuffer = nullptr;
    base->bitBuffer = nullptr;
    base->cacheSpread = ++gOpenings * 0x9E3779B9u;
    forgetPages(base);
    AbpResetReader(base);
    base->leafPage = nullptr;
    JQF_File* file = specCode == 0 ? JQF_Open(&spec, "rb") : nullptr;
    if (specCode == 0)
        JQF_FreeFileSpec(&spec);
    if (!file) {
        std::free(base->headerPage);
        base->headerPage = nullptr;
        return ABP_CANT_OPEN;
    }
    base->file = file;
    int32_t size = JQF_GetSize(file);
    base->fileSize = size < 0 ? 0 : size;
    base->pageCount = base->fileSize / kAbpPageSize;
    if (abpReadPage(base, 0, base->headerPage) != 0) {
        JQF_ReleaseFile(file);
        base->file = nullptr;
        std::free(base->headerPage);
        base->headerPage = nullptr;
        return ABP_CANT_OPEN;
    }
    base->leafNumber = -1;
    base->leafPos = 0;
    base->occurrencesLeft = 0;
    base->streamOffset = -1;
    uint32_t header = readU32(base->headerPage + 2);
    base->hasPositions = static_cast<int16_t>(header & 0xFFFF);
    base->flags |= static_cast<uint16_t>(header >> 16);
    if (occurrencesWanted && !(base->flags & 1)) {
        releaseBase(base);
        return ABP_NO_STREAMS;
    }
    base->occurrencesWanted = occurrencesWanted;
    if (positionLevels && base->hasPositions == 0) {
        releaseBase(base);
        return ABP_NO_POSITIONS;
    }
    base->bitMask = 0x80;
    base->keyBuffer = static_cast<char*>(std::calloc(1, 128));
    if (!base->keyBuffer) {
        releaseBase(base);
        return ABP_NO_MEMORY;
    }
    if (occurrencesWanted) {
        auto* block = static_cast<uint8_t*>(std::calloc(1, 513));
        if (!block) {
            releaseBase(base);
            return ABP_NO_MEMORY;
        }
        block[0] = 1;
        base->bitBuffer = block + 1;
        base->byteIndex = 511;
    }
    return 0;
}

int32_t AbpClose(AbpBase* base)
{
    if (!base || !base->headerPage)
        return ABP_NOT_OPEN;
    releaseBase(base);
    return 0;
}

int32_t AbpSetDocWidth(AbpBase* base, uint32_t documentCount)
{
    int32_t previous = base->docBits;
    int32_t bits = 0;
    for (uint32_t n = documentCount; n; n >>= 1)
        ++bits;
    base->docBits = bits + 1 > 32 ? 32 : bits + 1;
    if (previous < 1 || previous > 32)
        return 0;
    return static_cast<int32_t>(1u << (previous - 1));
}

int32_t AbpFirstLeaf(AbpBase* base)
{
    if (!base->headerPage)
        return ABP_END;
    if (!base->leafPage) {
        base->leafPage = static_cast<uint8_t*>(std::calloc(1, kAbpPageSize + 4));
        if (!base->leafPage)
            return ABP_NO_MEMORY;
    }
    int32_t page = static_cast<int32_t>(readU32(base->headerPage + 6));
    // Each level goes down one page; more levels than the file has pages is a loop.
    for (int32_t depth = 0;; ++depth) {
        if (page == 0 || depth > 32) {
            base->leafNumber = -1;
            return ABP_DAMAGED_PAGE;
        }
        base->leafNumber = page;
        if (int32_t code = abpReadPage(base, page, base->leafPage)) {
            base->leafNumber = -1;
            return code;
        }
        if (readU32(base->leafPage + 2) & 0x80000000u)
            break;
        page = static_cast<int32_t>(readU32(base->leafPage + 6));
    }
    base->leafPos = 0;
    base->occurrencesLeft = 0;
    base->streamOffset = -1;
    base->leafHops = 0;
    return 0;
}

int32_t AbpFreeLeafPage(AbpBase* base)
{
    std::free(base->leafPage);
    base->leafPage = nullptr;
    base->leafMarks = nullptr;
    return 0;
}

int32_t AbpMakeFileSpec(const char* path, JQF_FileSpec* out)
{
    if (!path || !out)
        return JQF_ERRNULL;
    JQF_PathSpec spec{nullptr, 0};
    int32_t code = JQF_MakePathSpec(path, &spec);
    if (code != 0)
        return code;
    code = JQF_FileSpecFromPath(GetJQFileManager(), &spec, 3, true, 4096, 3, out);
    JQF_FreePathSpec(&spec);
    return code;
}
