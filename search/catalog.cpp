#include "search/catalog.h"

#include "base/berror.h"
#include "base/jqfile.h"
#include "base/jqfile_ops.h"

#include <cstdio>
#include <cstring>

namespace {

char gText[300];

int32_t fail(int32_t code, const char* text, const char* more = "")
{
    std::snprintf(gText, sizeof gText, "%s%s", text, more ? more : "");
    return code;
}

const char* pathOf(const Catalogue* cat)
{
    return cat->file && cat->file->fSpec.fPath.fPath ? cat->file->fSpec.fPath.fPath : "";
}

// The cursor never leaves its sub-block: a value that would cross its end is a damaged
// catalogue when reading and a full one when writing.
bool readBits(Catalogue* cat, int bits, uint32_t* value)
{
    uint32_t v = 0;
    for (int i = 0; i < bits; ++i) {
        if (cat->bytePos >= kCatSubBlock)
            return false;
        uint8_t byte = cat->buffer[cat->subBlock * kCatSubBlock + cat->bytePos];
        v = v << 1 | ((byte & cat->bitMask) ? 1u : 0u);
        cat->bitMask >>= 1;
        if (!cat->bitMask) {
            cat->bitMask = 0x80;
            ++cat->bytePos;
        }
    }
    *value = v;
    return true;
}

bool writeBits(Catalogue* cat, int bits, uint32_t value)
{
    for (int i = bits - 1; i >= 0; --i) {
        if (cat->bytePos >= kCatSubBlock)
            return false;
        if (value >> i & 1)
            cat->buffer[cat->subBlock * kCatSubBlock + cat->bytePos] |= cat->bitMask;
        cat->bitMask >>= 1;
        if (!cat->bitMask) {
            cat->bitMask = 0x80;
            ++cat->bytePos;
        }
    }
    return true;
}

bool widthsValid(uint8_t wide, uint8_t narrow, uint8_t start)
{
    return wide >= 1 && wide <= 31 && narrow >= 1 && narrow <= 31 && start >= 1 && start <= 31;
}

uint16_t perSubBlock(uint8_t wide, uint8_t narrow, uint8_t start)
{
    return static_cast<uint16_t>((4096 - start) / (((wide + narrow) >> 1) + 1));
}

bool readEntry(Catalogue* cat, uint32_t* sign, uint32_t* magnitude)
{
    uint32_t selector = 1;
    if (cat->wideBits != cat->narrowBits && !readBits(cat, 1, &selector))
        return false;
    return readBits(cat, 1, sign) && readBits(cat, selector ? cat->wideBits : cat->narrowBits, magnitude);
}

bool startSubBlock(Catalogue* cat)
{
    cat->bytePos = 0;
    cat->bitMask = 0x80;
    uint32_t start = 0, sign = 0, magnitude = 0;
    if (!readBits(cat, cat->startBits, &start) || !readEntry(cat, &sign, &magnitude))
        return false;
    cat->start = static_cast<int32_t>(start);
    cat->length = static_cast<int32_t>(magnitude);
    cat->entryIndex = 1;
    return true;
}

bool forward(Catalogue* cat)
{
    uint32_t sign = 0, magnitude = 0;
    if (!readEntry(cat, &sign, &magnitude))
        return false;
    ++cat->entryIndex;
    int64_t start = static_cast<int64_t>(cat->start) + cat->length;
    int64_t length =
        sign ? static_cast<int64_t>(cat->length) + magnitude : static_cast<int64_t>(cat->length) - magnitude;
    if (start > INT32_MAX || length < 0 || length > INT32_MAX)
        return false;
    cat->start = static_cast<int32_t>(start);
    cat->length = static_cast<int32_t>(length);
    return true;
}

bool readBlock(Catalogue* cat, int32_t b)
{
    int64_t at = (static_cast<int64_t>(b) + 1) * kCatBlock;
    if (at > INT32_MAX || !jqfSeek(cat->file, static_cast<int32_t>(at), 0))
        return false;
    std::memset(cat->buffer, 0, kCatBlock);
    return jqfRead(cat->file, cat->buffer, kCatBlock) > 0;
}

bool writeBlock(Catalogue* cat)
{
    int64_t at = (static_cast<int64_t>(cat->block) + 1) * kCatBlock;
    return at <= INT32_MAX && jqfSeek(cat->file, static_cast<int32_t>(at), 0) &&
           jqfWrite(cat->file, cat->buffer, kCatBlock) == kCatBlock;
}

void clear(Catalogue* cat)
{
    std::memset(cat, 0, sizeof *cat);
}

} // namespace

const char* catErrorText()
{
    return gText;
}

int32_t catOpenRead(Catalogue* cat, const JQF_FileSpec* spec, const char* mode)
{
    clear(cat);
    cat->file = JQF_Open(spec, mode);
    if (!cat->file)
        return fail(105, spec && spec->fPath.fPath ? spec->fPath.fPath : "");
    cat->buffer = static_cast<uint8_t*>(memAllocArray(kCatBlock, 1));
    if (!cat->buffer)
        return fail(110, "BLKSIZE");
    uint8_t header[9];
    if (!jqfSeek(cat->file, 0, 0) || jqfRead(cat->file, header, 9) != 9)
        return fail(106, "READ");
    cat->wideBits = header[0];
    cat->narrowBits = header[1];
    cat->startBits = header[2];
    cat->entriesPerSubBlock = static_cast<uint16_t>(header[3] | header[4] << 8);
    cat->docCount = static_cast<uint32_t>(header[5] | header[6] << 8 | header[7] << 16) |
                    static_cast<uint32_t>(header[8]) << 24;
    // A header the writer cannot have made is a damaged file.
    if (!widthsValid(cat->wideBits, cat->narrowBits, cat->startBits) || cat->entriesPerSubBlock == 0 ||
        cat->docCount > INT32_MAX)
        return fail(106, "READ");
    cat->mode = 1;
    cat->block = -1;
    cat->subBlock = -1;
    cat->entryIndex = -1;
    if (cat->docCount > 0 && !readBlock(cat, 0))
        return fail(106, "READ");
    cat->block = 0;
    cat->subBlock = 0;
    if (cat->docCount > 0 && !startSubBlock(cat))
        return fail(106, "READ");
    return 0;
}

int32_t catCreate(Catalogue* cat, const JQF_FileSpec* spec, uint8_t wideBits, uint8_t narrowBits,
                  uint8_t startBits, int32_t firstStart)
{
    clear(cat);
    if (!widthsValid(wideBits, narrowBits, startBits) || firstStart < 0 ||
        (static_cast<uint64_t>(firstStart) >> startBits) != 0)
        return fail(107, "FWRITE");
    cat->file = JQF_Open(spec, "wb");
    if (!cat->file)
        return fail(105, spec && spec->fPath.fPath ? spec->fPath.fPath : "");
    cat->buffer = static_cast<uint8_t*>(memAllocArray(kCatBlock, 1));
    if (!cat->buffer)
        return fail(110, "BLKSIZE");
    cat->wideBits = wideBits;
    cat->narrowBits = narrowBits;
    cat->startBits = startBits;
    cat->entriesPerSubBlock = perSubBlock(wideBits, narrowBits, startBits);
    cat->mode = 2;
    cat->buffer[0] = wideBits;
    cat->buffer[1] = narrowBits;
    cat->buffer[2] = startBits;
    cat->buffer[3] = static_cast<uint8_t>(cat->entriesPerSubBlock);
    cat->buffer[4] = static_cast<uint8_t>(cat->entriesPerSubBlock >> 8);
    if (jqfWrite(cat->file, cat->buffer, kCatBlock) != kCatBlock)
        return fail(107, "FWRITE");
    std::memset(cat->buffer, 0, kCatBlock);
    cat->block = 0;
    cat->subBlock = 0;
    cat->bytePos = 0;
    cat->bitMask = 0x80;
    cat->entryIndex = 0;
    cat->start = firstStart;
    cat->length = 0;
    writeBits(cat, startBits, static_cast<uint32_t>(firstStart));
    return 0;
}

int32_t catOpenAppend(Catalogue* cat, const JQF_FileSpec* spec)
{
    int32_t rc = catOpenRead(cat, spec, "rb+");
    if (rc != 0)
        return rc == 110 ? rc : fail(105, spec && spec->fPath.fPath ? spec->fPath.fPath : "");
    if (cat->docCount == 0) {
        // An empty catalogue: the cursor after the start value of sub-block 0.
        if (!readBlock(cat, 0))
            std::memset(cat->buffer, 0, kCatBlock);
        cat->bytePos = 0;
        cat->bitMask = 0x80;
        uint32_t start = 0;
        readBits(cat, cat->startBits, &start);
        cat->start = static_cast<int32_t>(start);
        cat->length = 0;
        cat->entryIndex = 0;
    } else if ((rc = catGetEntry(cat, static_cast<int32_t>(cat->docCount) - 1, nullptr, nullptr)) != 0) {
        return rc;
    }
    cat->mode = 3;
    return 0;
}

int32_t catGetEntry(Catalogue* cat, int32_t k, int32_t* start, int32_t* length)
{
    if (!cat->file || !cat->buffer)
        return fail(106, "READ");
    if (k < 0 || static_cast<uint32_t>(k) + 1 > cat->docCount)
        return fail(2000, "Number of doc is too high :", pathOf(cat));
    int32_t per = cat->entriesPerSubBlock;
    int32_t b = k / (4 * per);
    if (b != cat->block) {
        // Entries appended since the last block write live only in the buffer.
        if (cat->mode != 1)
            return fail(106, "READ");
        if (!readBlock(cat, b)) {
            cat->block = -1;
            return fail(106, "READ");
        }
        cat->subBlock = -1;
        cat->entryIndex = -1;
        cat->block = b;
    }
    int32_t s = (k - b * 4 * per) / per;
    int32_t n = (k + 1 - cat->entryIndex) - (b * 4 + s) * per;
    if (s != cat->subBlock || n < 0) {
        cat->subBlock = static_cast<int16_t>(s);
        if (!startSubBlock(cat)) {
            cat->block = -1;
            return fail(106, "READ");
        }
        n = (k + 1 - cat->entryIndex) - (b * 4 + s) * per;
    }
    for (; n > 0; --n)
        if (!forward(cat)) {
            cat->block = -1;
            return fail(106, "READ");
        }
    if (start)
        *start = cat->start;
    if (length)
        *length = cat->length;
    return 0;
}

int32_t catAppend(Catalogue* cat, int32_t v)
{
    if (cat->mode != 2 && cat->mode != 3)
        return 106;
    if (v < 0 || cat->docCount >= INT32_MAX)
        return fail(107, "FWRITE");
    int64_t nextStart = static_cast<int64_t>(cat->start) + cat->length;
    if (nextStart > INT32_MAX)
        return fail(107, "FWRITE");
    int64_t d = static_cast<int64_t>(cat->length) - v;
    if (cat->entryIndex == cat->entriesPerSubBlock) {
        if (cat->subBlock == 3) {
            if (!writeBlock(cat))
                return fail(107, "FWRITE");
            std::memset(cat->buffer, 0, kCatBlock);
            ++cat->block;
            cat->subBlock = 0;
        } else {
            ++cat->subBlock;
        }
        cat->bytePos = 0;
        cat->bitMask = 0x80;
        if ((static_cast<uint64_t>(nextStart) >> cat->startBits) != 0 ||
            !writeBits(cat, cat->startBits, static_cast<uint32_t>(nextStart)))
            return fail(107, "FWRITE");
        d = -static_cast<int64_t>(v);
        cat->entryIndex = 0;
    }
    uint64_t magnitude = d < 0 ? static_cast<uint64_t>(-d) : static_cast<uint64_t>(d);
    bool narrow = cat->wideBits != cat->narrowBits && magnitude <= (1ull << (cat->narrowBits - 1));
    int width = narrow || cat->wideBits == cat->narrowBits ? (narrow ? cat->narrowBits : cat->wideBits)
                                                           : cat->wideBits;
    // A value wider than its field would corrupt the catalogue; so would a full sub-block.
    if ((magnitude >> width) != 0)
        return fail(107, "FWRITE");
    Catalogue saved = *cat;
    if ((cat->wideBits != cat->narrowBits && !writeBits(cat, 1, narrow ? 0 : 1)) ||
        !writeBits(cat, 1, d < 0 ? 1 : 0) || !writeBits(cat, width, static_cast<uint32_t>(magnitude))) {
        *cat = saved;
        return fail(107, "Sorry your minbit and/or maxbit is too low");
    }
    cat->start = static_cast<int32_t>(nextStart);
    cat->length = v;
    ++cat->docCount;
    ++cat->entryIndex;
    return 0;
}

int32_t catClose(Catalogue* cat)
{
    int32_t rc = 0;
    if ((cat->mode == 2 || cat->mode == 3) && cat->file && cat->buffer) {
        if (!(cat->block == 0 && cat->subBlock == 0 && cat->bytePos == 0 && cat->bitMask == 0x80) ||
            cat->mode == 2) {
            if (!writeBlock(cat))
                rc = fail(107, "Last write");
        }
        uint8_t count[4] = {static_cast<uint8_t>(cat->docCount), static_cast<uint8_t>(cat->docCount >> 8),
                            static_cast<uint8_t>(cat->docCount >> 16),
                            static_cast<uint8_t>(cat->docCount >> 24)};
        if (rc == 0 && (!jqfSeek(cat->file, 5, 0) || jqfWrite(cat->file, count, 4) != 4))
            rc = fail(107, "Last write");
    }
    if (!cat->file) {
        memFree(cat->buffer);
        clear(cat);
        return fail(108, "Closed file can't be closed twice");
    }
    JQF_ReleaseFile(cat->file);
    cat->file = nullptr;
    if (!cat->buffer) {
        clear(cat);
        return rc ? rc : fail(112, "free of null buffer");
    }
    memFree(cat->buffer);
    clear(cat);
    return rc;
}
