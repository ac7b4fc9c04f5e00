/*
 * Answers two questions for a list of headings, where a document's bytes lie and what they are,
 * from memory where it can. A range comes from a table of decoded catalogue sub-blocks, filled a
 * whole sub-block at a time. Bytes come from four slots of 8192-byte file blocks, the least
 * recently used giving way, and both caches belong to one object whose calls change them. The
 * usual path is range() first, then bytes() with the start and length it gave.
 */
#include "document/docbase/jqheadings.h"

#include "base/files/jqfile_ops.h"

#include <algorithm>

JQHeadingCache::JQHeadingCache(Catalogue* index, JQF_File* data) : fIndex(index), fData(data) {}

int32_t JQHeadingCache::range(int32_t n, int32_t* start, int32_t* length)
{
    const uint32_t count = fIndex ? fIndex->docCount : 0;
    const uint32_t per = fIndex ? fIndex->entriesPerSubBlock : 0;
    if (n < 0 || static_cast<uint32_t>(n) >= count || per == 0)
        return catGetEntry(fIndex, n, start, length); // which names the fault
    const auto k = static_cast<uint32_t>(n);
    // Indexing creates the entry when it is absent, so empty vectors mean "not decoded yet".
    Ranges& sub = fSubBlocks[k / per];
    // With 16 entries per sub-block, n = 37 is in sub-block 2, whose first entry is 32, at index
    // 5.
    const uint32_t first = k - k % per;
    if (sub.lengths.empty()) {
        // The whole sub-block, decoded one entry from the other: the next rows are in it.
        const auto wanted = static_cast<int32_t>(std::min(per, count - first));
        sub.starts.resize(size_t(wanted));
        sub.lengths.resize(size_t(wanted));
        const int32_t got =
            catGetEntries(fIndex, static_cast<int32_t>(first), wanted, sub.starts.data(), sub.lengths.data());
        // The vectors already have their full size here, so a kept entry would pass for a decoded
        // one at the next call.
        if (got < wanted) {
            // Looked up alone, an entry reports why it cannot be read.
            fSubBlocks.erase(k / per);
            return catGetEntry(fIndex, n, start, length);
        }
    }
    *start = sub.starts[k - first];
    *length = sub.lengths[k - first];
    return 0;
}

// Returns the slot holding the block that starts at first, loading it into the least recently used
// slot if needed. The pointer holds until that slot is loaded again.
JQHeadingCache::Block* JQHeadingCache::blockAt(int32_t first)
{
    Block* oldest = &fBlocks[0];
    for (Block& b : fBlocks) {
        if (b.first == first) {
            b.used = ++fClock;
            return &b;
        }
        if (b.used < oldest->used)
            oldest = &b;
    }
    // Cleared before the read, so that a failed seek or read cannot leave the slot claiming bytes
    // it has lost.
    oldest->first = -1;
    oldest->bytes.resize(kBlockBytes);
    if (!jqfSeek(fData, first, 0))
        return nullptr;
    const int32_t got = jqfRead(fData, oldest->bytes.data(), kBlockBytes);
    if (got < 0)
        return nullptr;
    oldest->first = first;
    oldest->size = got;
    oldest->used = ++fClock;
    return oldest;
}

const char* JQHeadingCache::bytes(int32_t start, int32_t length)
{
    if (start < 0 || length < 0 || !fData)
        return nullptr;
    const int32_t first = start - start % kBlockBytes;
    const int32_t at = start - first;
    const Block* b = length <= kBlockBytes ? blockAt(first) : nullptr;
    if (b && at + length <= b->size)
        return b->bytes.data() + at;
    // A range at 8190 of length 10 takes 2 bytes from this block and 8 from the next. A short
    // block is the end of the file, so nothing can follow it.
    if (b && b->size == kBlockBytes) {
        // Across two blocks: the end of this one and the start of the next, both kept.
        const int32_t head = kBlockBytes - at;
        fLong.assign(b->bytes.data() + at, b->bytes.data() + kBlockBytes);
        const Block* next = blockAt(first + kBlockBytes);
        if (!next || length - head > next->size)
            return nullptr;
        fLong.insert(fLong.end(), next->bytes.data(), next->bytes.data() + (length - head));
        return fLong.data();
    }
    if (length <= kBlockBytes)
        return nullptr; // the file ends before the range does
    fLong.resize(static_cast<size_t>(length));
    if (!jqfSeek(fData, start, 0) || jqfRead(fData, fLong.data(), length) != length)
        return nullptr;
    return fLong.data();
}
