/*
 * Runs text through a compiled filter's tables and manages the reference that an ATextFilter holds
 * on that filter. Construction from a filter, copying and assignment retain it, the destructor
 * releases it, and load and buildFromTable release the old filter before storing another. All
 * filtering ends in filterBytes, which overwrites the text or fills a separate buffer; with no
 * filter held, the text comes through unchanged.
 */
#include "base/text/textfilter.h"

#include "base/files/jqfile.h"
#include "base/strings/bstring.h"
#include "base/text/charfilter.h"

#include <cstring>
#include <string>

const ATextFilter gNoTextFilter;

// While no loader is installed, load leaves the handle empty.
CharFilter* (*gCompiledFilterLoader)(const JQF_FileSpec* spec) = nullptr;

namespace {

// Both values lie above 0xFF, so this test must come before an entry is split in two: 0xFFFF would
// otherwise put out two 0xFF bytes.
bool drops(uint16_t entry)
{
    return entry == 0xFFFD || entry == 0xFFFF;
}

// The filter's tables applied from `text` to `to`, which may be `text` itself. In place
// a pair from the single-byte table is dropped, so the text never grows; into a buffer of
// twice the length it is spelt out, as the engine's text filtering does.
int32_t filterBytes(const CharFilter* f, const char* text, int32_t length, char* to, bool spellPairs)
{
    // A last lead byte below the first means an empty range; every byte then goes through the
    // single-byte table.
    bool leads = f->lastLead >= f->firstLead;
    int32_t out = 0;
    for (int32_t i = 0; i < length;) {
        auto b = static_cast<unsigned char>(text[i]);
        if (leads && b >= f->firstLead && b <= f->lastLead) {
            const int16_t* second = f->leadTables ? f->leadTables[b - f->firstLead] : nullptr;
            // A lead byte with no second table, or with nothing after it, is dropped alone; any
            // byte that follows is then read afresh.
            if (!second || i + 1 >= length) {
                ++i;
                continue;
            }
            auto e = static_cast<uint16_t>(second[static_cast<unsigned char>(text[i + 1])]);
            i += 2;
            if (drops(e))
                continue;
            // Two bytes read give at most two written, high byte first, so output in place cannot
            // overtake input: entry 0x8140 becomes 0x81, 0x40.
            if (e > 0xFF)
                to[out++] = static_cast<char>(e >> 8);
            to[out++] = static_cast<char>(e & 0xFF);
            continue;
        }
        auto e = static_cast<uint16_t>(f->singleTable[b]);
        ++i;
        if (drops(e) || (e > 0xFF && !spellPairs))
            continue;
        if (e > 0xFF)
            to[out++] = static_cast<char>(e >> 8);
        to[out++] = static_cast<char>(e & 0xFF);
    }
    // Text filtered in place without shrinking still has its own terminator at this position.
    if (out < length || to != text)
        to[out] = '\0';
    return out;
}

int32_t filterInPlaceBytes(const CharFilter* f, char* text, int32_t length)
{
    return filterBytes(f, text, length, text, false);
}

} // namespace

ATextFilter::ATextFilter(CharFilter* filter) : fFilter(filter)
{
    if (fFilter)
        retainFilter(fFilter);
}

ATextFilter::ATextFilter(const JQF_FileSpec& spec) : fFilter(nullptr)
{
    load(spec);
}

ATextFilter::ATextFilter(const ATextFilter& other) : fFilter(other.fFilter)
{
    if (fFilter)
        retainFilter(fFilter);
}

ATextFilter& ATextFilter::operator=(const ATextFilter& other)
{
    if (this != &other && fFilter != other.fFilter) {
        if (other.fFilter)
            retainFilter(other.fFilter);
        if (fFilter)
            releaseFilter(fFilter);
        fFilter = other.fFilter;
    }
    return *this;
}

ATextFilter::~ATextFilter()
{
    if (fFilter)
        releaseFilter(fFilter);
}

void ATextFilter::load(const JQF_FileSpec& spec)
{
    const char* path = spec.fPath.fPath;
    // The test is for a backslash, so a path with only forward slashes also keeps the current
    // filter.
    if (!path || !std::strchr(path, '\\'))
        return;
    if (fFilter)
        releaseFilter(fFilter);
    // The loader hands over one reference, which the handle keeps, so there is no retain here.
    fFilter = gCompiledFilterLoader ? gCompiledFilterLoader(&spec) : nullptr;
}

void ATextFilter::buildFromTable(const unsigned char* table)
{
    if (fFilter)
        releaseFilter(fFilter);
    fFilter = buildFilterFromBytes(table);
}

int16_t* ATextFilter::table() const
{
    return filterSingleTable(fFilter);
}

int32_t ATextFilter::filterBuffer(char* text) const
{
    if (!text)
        return 0;
    // Filtering stops at the first NUL here, while the string overloads go by the stored length.
    auto length = static_cast<int32_t>(std::strlen(text));
    return fFilter ? filterInPlaceBytes(fFilter, text, length) : length;
}

int32_t ATextFilter::filterInPlace(AString& text) const
{
    if (!fFilter)
        return static_cast<int32_t>(text.length());
    std::string own(text.text(), text.length());
    const int32_t n = filterInPlace(own);
    text.assign(own.data(), static_cast<uint32_t>(n));
    return n;
}

int32_t ATextFilter::filterInPlace(std::string& text) const
{
    if (!fFilter)
        return static_cast<int32_t>(text.size());
    const int32_t n = filterInPlaceBytes(fFilter, text.data(), static_cast<int32_t>(text.size()));
    text.resize(static_cast<size_t>(n));
    return n;
}

void ATextFilter::filterText(AString& out, const char* text, int32_t length) const
{
    if (!text) {
        out.assign("");
        return;
    }
    if (length < 0)
        length = static_cast<int32_t>(std::strlen(text));
    if (!fFilter) {
        std::string own(text, static_cast<size_t>(length)); // the text may be the out string's
        out.assign(own.data(), static_cast<uint32_t>(length));
        return;
    }
    // Room for the worst case, every byte spelt as a pair: 3 bytes need 6 plus the terminator, 7.
    std::string filtered(2 * static_cast<size_t>(length) + 1, '\0');
    length = filterBytes(fFilter, text, length, filtered.data(), true);
    out.assign(filtered.data(), static_cast<uint32_t>(length));
}
