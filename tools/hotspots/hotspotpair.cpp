/*
 * Turns a text of timed areas into the bytes of a data file and its index. readAreas parses and
 * range-checks the text line by line, and makePair then samples the areas at each multiple of the
 * period, relying on those checks for values that fit their fields. Both throw std::runtime_error
 * rather than return a partial result. besideMovie only derives a path.
 */
#include "tools/hotspots/hotspotpair.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace hotspotpair {

namespace {

constexpr size_t kRecordBytes = 42;
// Bounds a mistyped time far beyond any sample movie: the index grows by 4 bytes a slot.
constexpr int64_t kMaxSlots = 1 << 20;

void fail(int line, const std::string& why)
{
    throw std::runtime_error("line " + std::to_string(line) + ": " + why);
}

bool readNumber(std::istringstream& in, int64_t* value)
{
    std::string word;
    // Ten characters at most keep std::stoll from overflowing and still admit 2147483647, the
    // largest time accepted.
    if (!(in >> word) || word.empty() || word.size() > 10)
        return false;
    size_t i = word[0] == '-' ? 1 : 0;
    if (i == word.size())
        return false;
    for (size_t k = i; k < word.size(); ++k)
        if (word[k] < '0' || word[k] > '9')
            return false;
    *value = std::stoll(word);
    return true;
}

// Lowest byte first: 0x1234 in 2 bytes gives 34 12.
void putLittle(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

} // namespace

Areas readAreas(const std::string& text)
{
    Areas result;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream in(line);
        std::string first;
        if (!(in >> first) || first[0] == '#')
            continue;
        int64_t value = 0;
        if (first == "period") {
            if (result.period != 0)
                fail(number, "a second period");
            if (!readNumber(in, &value) || value < 1 || value > 0xFFFF)
                fail(number, "the period is a number from 1 to 65535");
            result.period = static_cast<uint16_t>(value);
        } else {
            // A period is never 0 once read, so 0 means that none has been seen yet.
            if (result.period == 0)
                fail(number, "an area before the period");
            // The first word was taken only to tell the line's kind; an area's is its START, so
            // the line is read again from its beginning.
            std::istringstream whole(line);
            int64_t fields[10];
            for (int64_t& f : fields)
                if (!readNumber(whole, &f))
                    fail(number, "an area is START END and four corners X Y");
            if (std::string rest; whole >> rest)
                fail(number, "text after the fourth corner");
            // Bounding END is enough for both casts below, since START is smaller.
            if (fields[0] < 0 || fields[1] <= fields[0] || fields[1] > INT32_MAX)
                fail(number, "the times need 0 <= START < END");
            Area area;
            area.start = static_cast<int32_t>(fields[0]);
            area.end = static_cast<int32_t>(fields[1]);
            for (int i = 0; i < 8; ++i) {
                if (fields[2 + i] < 0 || fields[2 + i] > 1000)
                    fail(number, "corners are thousandths of the picture, 0 to 1000");
                area.corners[i] = static_cast<uint16_t>(fields[2 + i]);
            }
            result.areas.push_back(area);
        }
    }
    if (result.period == 0)
        throw std::runtime_error("no \"period\" line");
    return result;
}

Pair makePair(const Areas& areas)
{
    if (areas.period == 0)
        throw std::runtime_error("no period");
    int64_t last = 0;
    for (const Area& a : areas.areas)
        last = std::max<int64_t>(last, a.end);
    // Rounded up so that the last area's final stretch has its slot: an end of 250 with a period
    // of 100 gives 3 slots, at 0, 100 and 200. Without areas there are none, and the index stays
    // empty.
    const int64_t slots = (last + areas.period - 1) / areas.period;
    if (slots > kMaxSlots)
        throw std::runtime_error("too many slots: shorten the times or lengthen the period");
    Pair pair;
    putLittle(pair.data, areas.period, 2);
    for (int64_t slot = 0; slot < slots; ++slot) {
        const int64_t time = slot * areas.period;
        uint32_t first = 0;
        for (const Area& a : areas.areas) {
            if (time < a.start || time >= a.end)
                continue;
            if (pair.data.size() + kRecordBytes > INT32_MAX)
                throw std::runtime_error("the data file would pass 2 GB");
            // Only the slot's first record is indexed; those of its other areas follow it
            // directly, with the same time. The period already fills bytes 0 and 1, so no record
            // starts at 0 and 0 can mean an empty slot.
            if (first == 0)
                first = static_cast<uint32_t>(pair.data.size());
            putLittle(pair.data, static_cast<uint32_t>(time), 4);
            for (uint16_t c : a.corners)
                putLittle(pair.data, c, 2);
            // The time and corners took 4 + 8 * 2 = 20 bytes; zeros fill the other 22.
            pair.data.resize(pair.data.size() + kRecordBytes - 20, 0);
        }
        putLittle(pair.index, first, 4);
    }
    return pair;
}

std::string besideMovie(const std::string& movie, const std::string& extension)
{
    const size_t slash = movie.rfind('/');
    const size_t dot = movie.rfind('.');
    // A dot in a folder's name, or one that opens the file name after a slash, starts no
    // extension: "a.b/film" becomes "a.b/film.hsd", and "a/film.dcr" becomes "a/film.hsd".
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    return (hasExtension ? movie.substr(0, dot) : movie) + "." + extension;
}

} // namespace hotspotpair
