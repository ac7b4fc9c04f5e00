// Document catalogues: for each document of a data file, its offset and length, stored
// as bit-packed differences of lengths in 2048-byte blocks of four sub-blocks.
#pragma once

#include <cstdint>

struct JQF_File;
struct JQF_FileSpec;

enum : int32_t {
    CAT_CANT_OPEN = 105,
    CAT_READ = 106,    // a block cannot be read, or an append on a catalogue not open for writing
    CAT_WRITE = 107,   // a block cannot be written
    CAT_CLOSED = 108,  // closing a closed catalogue
    CAT_DAMAGED = 109, // a header or sub-block that cannot be decoded
    CAT_NO_MEMORY = 110,
    CAT_TOO_WIDE = 111, // a value that does not fit its width; nothing is written
    CAT_NO_BUFFER = 112,
    CAT_OVERFLOW = 113, // the sub-block has no room for the entry; nothing is written
    CAT_TOO_HIGH = 2000
};

enum : uint8_t { CAT_MODE_CLOSED = 0, CAT_MODE_READ = 1, CAT_MODE_CREATED = 2, CAT_MODE_APPEND = 3 };

constexpr int32_t kCatBlockSize = 2048;
constexpr int32_t kCatSubBlockSize = 512;

struct Catalogue
{
    JQF_File* file;
    uint32_t docCount;
    uint8_t mode;
    int32_t start;
    int32_t length;
    int32_t entryIndex;
    int32_t block;
    int16_t subBlock;
    int16_t bytePos;
    uint8_t bitMask;
    uint8_t* buffer; // kCatBlockSize bytes
    uint8_t wideBits;
    uint8_t narrowBits;
    uint8_t startBits;
    uint16_t entriesPerSubBlock;
    // The lengths of the entries decoded so far, -1 for those not yet (catGetLengths); made
    // when first asked for and dropped when the catalogue closes.
    int32_t* keptLengths;
};

int32_t catOpenRead(Catalogue* cat, const JQF_FileSpec* spec, const char* mode);
int32_t catCreate(Catalogue* cat, const JQF_FileSpec* spec, uint8_t wideBits, uint8_t narrowBits,
                  uint8_t startBits, int32_t firstStart);
int32_t catOpenAppend(Catalogue* cat, const JQF_FileSpec* spec);
int32_t catAppend(Catalogue* cat, int32_t length);
int32_t catGetEntry(Catalogue* cat, int32_t k, int32_t* start, int32_t* length);
// Entries k to k + count - 1 in turn, as catGetEntry gives them one by one; answers how many
// it gave, fewer at the first that catGetEntry would refuse (which it then reports).
int32_t catGetEntries(Catalogue* cat, int32_t k, int32_t count, int32_t* starts, int32_t* lengths);
// The lengths alone of entries k to k + count - 1, as catGetEntries gives them. A catalogue
// open for reading only keeps the lengths of each sub-block a run reads, 4 bytes an entry for
// catalogues of up to kCatMaxKept entries (8 MB), so that a long list's keys read again
// (the rows narrowed, a theme's documents a few apart) are decoded once.
constexpr uint32_t kCatMaxKept = 1u << 21;
int32_t catGetLengths(Catalogue* cat, int32_t k, int32_t count, int32_t* lengths);
// The kept length of entry k, or -1 when it is not kept (yet): a lookup without a call.
inline int32_t catKeptLength(const Catalogue* cat, int32_t k)
{
    return cat->keptLengths && k >= 0 && static_cast<uint32_t>(k) < cat->docCount ? cat->keptLengths[k] : -1;
}
int32_t catClose(Catalogue* cat);
// Closes a catalogue being written without writing what was appended: its file keeps the
// count it had, and the entries past it are never read.
void catAbandon(Catalogue* cat);
