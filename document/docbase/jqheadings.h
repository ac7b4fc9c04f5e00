// The headings of a keyed base as a list reads them, row after row from where a look-up
// brought it: the catalogue's ranges decoded a sub-block at a time and kept, the data file
// read a block at a time and its last blocks kept. Made at the first heading read, so that
// a base opened at start costs nothing more until a list shows it.
#pragma once

#include "base/files/jqfile.h"
#include "search/engine/cat.h"

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

class JQHeadingCache
{
public:
    // The base's open catalogue and data file, which outlive the cache.
    JQHeadingCache(Catalogue* index, JQF_File* data);

    // The stored range of document n, as catGetEntry gives it; its code when it cannot.
    int32_t range(int32_t n, int32_t* start, int32_t* length);
    // The data file's bytes [start, start + length), valid until the next call; null when
    // the file does not hold them all.
    const char* bytes(int32_t start, int32_t length);

    static constexpr int32_t kBlockBytes = 8192;
    static constexpr size_t kBlocksKept = 4;

private:
    struct Block
    {
        int32_t first = -1; // the block's first byte in the file, -1 for none
        int32_t size = 0;   // the bytes the file held from there, up to kBlockBytes
        uint32_t used = 0;  // when it was last read from
        std::vector<char> bytes;
    };

    Block* blockAt(int32_t first);

    struct Ranges
    {
        std::vector<int32_t> starts, lengths;
    };

    Catalogue* fIndex;
    JQF_File* fData;
    // The catalogue's sub-blocks decoded so far, by number, so that a list walked a few rows
    // keeps a few of them: a damaged header may announce billions of documents.
    std::unordered_map<uint32_t, Ranges> fSubBlocks;
    std::array<Block, kBlocksKept> fBlocks;
    std::vector<char> fLong; // a range across two blocks, read on its own
    uint32_t fClock = 0;
};
