// Writers of the search engine's input files: index bases (B+-tree pages with front-coded
// leaves and bit-packed occurrence streams), character table files, stop-word files and
// thesauri. Paths are Linux paths. Each writer answers "" or the reason it failed.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vqindex {

struct Occurrence
{
    int32_t doc;
    int32_t pos; // packed position; ignored without positions
};

struct KeyRecord
{
    std::string key;                     // at most 126 bytes, no "@"
    int32_t value = 0;                   // the leaf value (the first document in a full-text base)
    std::vector<Occurrence> occurrences; // ascending document, then position
};

// The occurrences of one key kept packed, a few bytes each (the gaps as variable-length
// numbers), for bases whose occurrences would not fit in memory as KeyRecords. Occurrences
// are added in ascending document, then position order.
class PackedOccurrences
{
public:
    explicit PackedOccurrences(bool positions = false) : fPositions(positions) {}

    // False, and nothing added, for an occurrence out of order.
    bool add(int32_t doc, int32_t pos = 0);
    uint32_t size() const { return fCount; }
    bool empty() const { return fCount == 0; }
    int32_t front() const { return fFirst; }
    // Calls f(Occurrence) for each occurrence in order.
    template <typename F> void forEach(F f) const
    {
        size_t at = 0;
        Occurrence o{0, 0};
        for (uint32_t i = 0; i < fCount; ++i) {
            const uint32_t docGap = next(&at);
            o.pos = docGap ? 0 : o.pos;
            o.doc += int32_t(docGap);
            if (fPositions)
                o.pos += int32_t(next(&at));
            f(o);
        }
    }

private:
    void put(uint32_t value);
    uint32_t next(size_t* at) const;

    std::vector<uint8_t> fBytes;
    uint32_t fCount = 0;
    int32_t fFirst = 0, fLastDoc = 0, fLastPos = 0;
    bool fPositions;
};

struct PackedKeyRecord
{
    std::string key;
    int32_t value = 0;
    PackedOccurrences occurrences;
};

struct BaseLayout
{
    bool streams = true;   // leaves carry value, count and stream offset
    bool positions = true; // streams carry positions
    uint32_t documentCount = 0;
};

struct BaseInfo
{
    int32_t docBits = 0;        // width of the long deltas in the streams
    uint32_t widthArgument = 0; // the count to give the reader's document width call
    int32_t pages = 0;
    int32_t leaves = 0;
};

// Keys must be in ascending byte order and distinct.
std::string writeIndexBase(const std::string& path, const std::vector<KeyRecord>& keys,
                           const BaseLayout& layout, BaseInfo* info = nullptr);
// The same base from packed occurrences (their positions are written when the layout has
// positions and were kept).
std::string writeIndexBase(const std::string& path, const std::vector<PackedKeyRecord>& keys,
                           const BaseLayout& layout, BaseInfo* info = nullptr);

// One rule "start count target" per entry; target -1 writes "UNUSED".
struct TableRule
{
    int start, count, target;
};
std::string writeCharTable(const std::string& path, const std::vector<TableRule>& rules);
std::string writeStopWords(const std::string& path, const std::vector<std::string>& words);

// A thesaurus: path without extension; ".dct" holds the terms, the base the keys
// (relation digit + word) whose occurrences are line offsets of the ".dct" file.
struct ThesaurusEntry
{
    std::string headword;
    int relation; // 1 TS, 2 TG, 3 SYN, 4 UT, 5 TA
    std::vector<std::string> terms;
};
std::string writeThesaurus(const std::string& path, const std::vector<ThesaurusEntry>& entries,
                           BaseInfo* info = nullptr);

} // namespace vqindex
