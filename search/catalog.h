// The document catalogue: for each document of a data file, its offset and length, kept
// as bit-packed differences of lengths in 2048-byte blocks of four 512-byte sub-blocks.
#pragma once

#include <cstdint>

struct JQF_File;
struct JQF_FileSpec;

constexpr int32_t kCatBlock = 2048;
constexpr int32_t kCatSubBlock = 512;

struct Catalogue
{
    JQF_File* file;
    uint32_t docCount;
    uint8_t mode; // 1 read, 2 created, 3 append; 0 closed
    int32_t start;
    int32_t length;
    int32_t entryIndex;
    int32_t block;
    int16_t subBlock;
    int16_t bytePos;
    uint8_t bitMask;
    uint8_t* buffer; // kCatBlock bytes
    uint8_t wideBits, narrowBits, startBits;
    uint16_t entriesPerSubBlock;
};

// Codes: 105 open, 106 read or damaged, 107 write or value too wide, 108 closed twice,
// 110 memory, 112 no buffer, 2000 beyond the last document. The text of the last failure
// is in catErrorText().
int32_t catOpenRead(Catalogue* cat, const JQF_FileSpec* spec, const char* mode);
int32_t catCreate(Catalogue* cat, const JQF_FileSpec* spec, uint8_t wideBits, uint8_t narrowBits,
                  uint8_t startBits, int32_t firstStart);
int32_t catOpenAppend(Catalogue* cat, const JQF_FileSpec* spec);
int32_t catAppend(Catalogue* cat, int32_t length);
int32_t catGetEntry(Catalogue* cat, int32_t k, int32_t* start, int32_t* length);
int32_t catClose(Catalogue* cat);
const char* catErrorText();
