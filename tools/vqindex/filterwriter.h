// Writers of the binary files that sit beside an index base: compiled character filters,
// document catalogues and record files. They follow the file layouts alone, independent of
// the reader's code.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vqindex {

struct FilterImage
{
    int16_t version = 0;
    std::array<int16_t, 256> single{};
    std::map<int, std::array<int16_t, 256>> leads; // lead byte -> table of its trail bytes
};

// The compiled filter file: header, single-byte table, lead tables in increasing order of
// lead byte, lead flags.
std::string compiledFilterBytes(const FilterImage& image);

// A document catalogue of the given lengths; empty when a value does not fit its width or
// a sub-block overflows.
std::string catalogueBytes(const std::vector<int32_t>& lengths, int wideBits = 20, int narrowBits = 20,
                           int startBits = 30, int32_t firstStart = 0);
// The widths of the smallest catalogue of these lengths: the wide width the narrowest that
// holds every difference, a narrower second width where it packs more entries a sub-block,
// the start width the narrowest that holds every start. Equal widths when a second one
// saves no block: the reader then steps back without decoding the sub-block again. per,
// when not 0, the entries a sub-block holds where filling each sub-block to its last bit
// takes fewer blocks than the count the widths give (the header tells the reader).
struct CatalogueWidths
{
    int wide = 20, narrow = 20, start = 30;
    size_t per = 0;
};
// restart: every sub-block starts again at 0 (numberCatalogueBytes); fill false: at the
// widths' own count of entries a sub-block (per 0).
CatalogueWidths smallestCatalogueWidths(const std::vector<int32_t>& lengths, bool restart = false,
                                        bool fill = true);
// The catalogue of these lengths at its smallest widths; empty when a start passes 31 bits.
std::string smallestCatalogueBytes(const std::vector<int32_t>& lengths);
// The entries each sub-block of a catalogue of these widths holds.
size_t subBlockEntries(const CatalogueWidths& widths);
// The catalogue of these lengths at widths w (smallestCatalogueWidths' or those with the
// widths' own count of entries) whose sub-blocks start where blockStarts gives, one a
// sub-block, the ranges of each following one another from there: several sub-blocks may
// name the same bytes. Empty when a start does not fit.
std::string startedCatalogueBytes(const std::vector<int32_t>& lengths,
                                  const std::vector<int64_t>& blockStarts, const CatalogueWidths& w);
// A catalogue of numbers each held as its document's length, with no data file behind
// them: every sub-block starts again at 0, so that the ranges overlap and the starts stay
// below what one sub-block's numbers add up to, however many documents there are. Empty
// when a number does not fit.
std::string numberCatalogueBytes(const std::vector<int32_t>& numbers);

// A catalogue of the given ranges of a data file (start and length each), which may overlap
// and come in any order where the format allows it: its sub-blocks start anywhere, but in
// one the ranges with bytes follow one another. At the widths that make it smallest among
// those that hold them so; empty when none does.
std::string rangeCatalogueBytes(const std::vector<int32_t>& starts, const std::vector<int32_t>& lengths);

// A file of 4-byte little-endian records (low 24 bits a number, high 8 bits a tag), as
// the correspondence files of a sub-base are stored.
std::string recordFileBytes(const std::vector<uint32_t>& records);

// Writes bytes to a file, replacing it through a temporary; false on failure.
bool writeFileAtomically(const std::string& path, const std::string& bytes);

} // namespace vqindex
