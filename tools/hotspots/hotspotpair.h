// A movie's hotspot pair, written from a text of areas. The movie viewer reads two files
// beside the movie: the data file opens with the 16-bit slot period, then holds 42-byte
// records (the slot's time, four corners in thousandths of the picture, 22 bytes unused);
// the index file holds one 32-bit data-file position per slot, 0 for a slot without areas.
// Numbers are little-endian.
//
// The text: "period N" once, then one area a line, "START END X1 Y1 X2 Y2 X3 Y3 X4 Y4":
// the area is listed in every slot whose time lies in [START, END) (the movie's time
// units), corners 0 to 1000. Blank lines and lines starting with "#" are skipped.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hotspotpair {

struct Area
{
    int32_t start = 0, end = 0;
    uint16_t corners[8] = {};
};

struct Areas
{
    uint16_t period = 0;
    std::vector<Area> areas;
};

struct Pair
{
    std::vector<uint8_t> data, index;
};

// Throws std::runtime_error naming the line of a malformed or out-of-range entry.
Areas readAreas(const std::string& text);
// Throws std::runtime_error when the pair would be too large for the viewer's offsets.
Pair makePair(const Areas& areas);
// The path of a movie's file of that extension ("hsd", "hsi"): its own extension replaced.
std::string besideMovie(const std::string& movie, const std::string& extension);

} // namespace hotspotpair
