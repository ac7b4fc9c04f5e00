/*
 * Turns a compiled filter image into a lookup structure and uses it to translate character codes
 * and text. The loader reads the whole file into a temporary buffer, the builder checks it and
 * copies it into one block, and both lookup functions then choose between the single-byte table
 * and a lead byte's own table. An empty lead range is kept as first = last + 1, so the same range
 * test sends all bytes to the single-byte table.
 */
#include "search/filters/rkfilter.h"

#include "base/errors/berror.h"
#include "base/files/jqfile.h"

#include <cstring>

namespace {

// Eight header bytes, a single-byte table and at most 256 second-level tables, and the
// lead flags: anything larger is not a compiled filter.
constexpr int32_t kMaxImageSize = 8 + 512 * 257 + 65536;

// Little-endian and signed, built byte by byte so that p needs no alignment: the bytes FF FF give
// -1.
int16_t readI16(const uint8_t* p)
{
    return static_cast<int16_t>(p[0] | (p[1] << 8));
}

} // namespace

CharFilter* buildFilterFromImage(const void* image, int32_t size)
{
    if (!image || size < 8 + 512)
        return nullptr;
    const auto* p = static_cast<const uint8_t*>(image);
    int16_t version = readI16(p);
    int16_t tableCount = readI16(p + 2);
    int32_t first = readI16(p + 4);
    int32_t last = readI16(p + 6);
    if (version > 1 || tableCount < 0 || tableCount > 256)
        return nullptr;
    bool hasLeads = last >= first;
    if (!hasLeads) {
        first = last + 1;
    } else if (first < 0 || last > 255) {
        return nullptr;
    }
    // Header 8, single-byte table 512, then 512 for each further table: two tables end at 1544.
    // The lead flags start there and are indexed by byte value from 0, not from first, hence the
    // last + 1 bytes required.
    int64_t tablesEnd = 8 + 512 * (1 + static_cast<int64_t>(tableCount));
    if (size < tablesEnd + (hasLeads ? last + 1 : 0))
        return nullptr;
    // Each flagged byte takes one table below, so this count keeps the table pointer inside the
    // block.
    int32_t flagged = 0;
    for (int32_t b = first; hasLeads && b <= last; ++b)
        flagged += p[tablesEnd + b] != 0;
    if (flagged > tableCount)
        return nullptr;
    int32_t pointers = hasLeads ? last - first + 1 : 0;
    // Record, pointer array and tables share one allocation, in that order; leadTables points into
    // it and is not freed by itself.
    size_t bytes = sizeof(CharFilter) + static_cast<size_t>(pointers) * sizeof(int16_t*) +
                   static_cast<size_t>(tableCount) * 256 * sizeof(int16_t);
    auto* filter = static_cast<CharFilter*>(memAlloc(bytes)); // zero-filled
    if (!filter)
        return nullptr;
    filter->version = version;
    filter->tableCount = tableCount;
    filter->firstLead = static_cast<int16_t>(first);
    filter->lastLead = static_cast<int16_t>(last);
    filter->leadTables = reinterpret_cast<int16_t**>(filter + 1);
    auto* tables = reinterpret_cast<int16_t*>(filter->leadTables + pointers);
    for (int i = 0; i < 256; ++i)
        filter->singleTable[i] = readI16(p + 8 + 2 * i);
    for (int32_t i = 0; i < tableCount * 256; ++i)
        tables[i] = readI16(p + 520 + 2 * i);
    int16_t* next = tables;
    // Tables are handed out in order of byte value: with 0x81 and 0x83 flagged, 0x83 gets the
    // second table and 0x82 keeps its null pointer.
    for (int32_t b = first; hasLeads && b <= last; ++b)
        if (p[tablesEnd + b]) {
            filter->leadTables[b - first] = next;
            next += 256;
        }
    filter->refCount = 1;
    return filter;
}

CharFilter* loadCompiledFilter(const JQF_FileSpec* spec)
{
    if (!spec)
        return nullptr;
    JQF_File* file = JQF_Open(spec, "rb");
    if (!file)
        return nullptr;
    int32_t size = JQF_GetSize(file);
    CharFilter* filter = nullptr;
    if (size > 0 && size <= kMaxImageSize) {
        auto* image = static_cast<uint8_t*>(memAlloc(static_cast<size_t>(size)));
        if (image && file->fOps->read(file, image, size) == size)
            filter = buildFilterFromImage(image, size);
        // The builder copied what it needs, so the image can go whether or not a filter came out.
        memFree(image);
    }
    JQF_ReleaseFile(file);
    return filter;
}

int16_t filterLookupCode(uint16_t code, uint16_t lead, CharFilter* filter)
{
    if (!filter)
        return static_cast<int16_t>(code);
    if (lead < filter->firstLead || lead > filter->lastLead)
        return filter->singleTable[code & 0xFF];
    const int16_t* table = filter->leadTables[lead - filter->firstLead];
    return table ? table[code & 0xFF] : -1;
}

int32_t filterBufferInPlace(char* text, CharFilter* filter)
{
    if (!text)
        return 0;
    if (!filter)
        return static_cast<int32_t>(std::strlen(text));
    // Writing cannot overtake reading: one byte read yields at most one byte, and a pair at most
    // two.
    int32_t out = 0;
    const char* read = text;
    while (*read) {
        auto b = static_cast<unsigned char>(*read++);
        int16_t entry;
        bool second = false;
        if (b < filter->firstLead || b > filter->lastLead) {
            entry = filter->singleTable[b];
        } else {
            const int16_t* table = filter->leadTables[b - filter->firstLead];
            if (!table || !*read) // no table, or the text ends after the lead byte
                continue;
            entry = table[static_cast<unsigned char>(*read++)];
            second = true;
        }
        if (entry == FILTER_UNUSED || entry == FILTER_ERROR)
            continue;
        auto e = static_cast<uint16_t>(entry);
        if (e >> 8) {
            if (!second)
                continue;
            text[out++] = static_cast<char>(e >> 8);
        }
        text[out++] = static_cast<char>(e & 0xFF);
    }
    text[out] = 0;
    return out;
}

int32_t filterTestOne(CharFilter*)
{
    return 0;
}

int32_t filterTestTwo(CharFilter*)
{
    return 0;
}
