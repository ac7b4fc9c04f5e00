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
