/*
 * Builds a time-to-sample table from a movie file, converts between times and sample numbers with
 * it, and finds the hotspot at a point of the picture. JQ_ReadTimeTable walks the atoms until the
 * wanted track's table exists or the parse fails; the caller owns the table and gives it back to
 * JQ_FreeTimeTable. Both conversions search the running totals stored in the table. Hotspots need
 * no table: the time leads through an index file to records in a data file, whose four corners are
 * tested as triangles. Atom words are big-endian, while the table and the hotspot files are
 * little-endian.
 */
#include "framework/movies/jqmovie.h"

#include <cstring>

#include "base/files/bstream.h"
#include "base/files/jqfile.h"
#include "base/files/jqfile_ops.h"

namespace {

constexpr int32_t kEntryBytes = 16;
constexpr int32_t kRecordBytes = 42;
// Containers nest a few levels in a real file; a damaged one could nest until the stack
// ends.
constexpr int32_t kDeepestAtom = 32;

// Packs the letters first byte highest, the order readBig produces, so "trak" is 0x7472616B and
// compares directly with a type read from the file.
uint32_t typeOf(const char (&t)[5])
{
    return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) |
           (uint32_t(uint8_t(t[2])) << 8) | uint32_t(uint8_t(t[3]));
}

// The movie's bytes: the whole file, or its byte range.
struct MovieSource
{
    JQF_File* file;
    int64_t position; // from the movie's start
    int64_t begin;
    int64_t length; // bytes the movie has

    bool read(void* buffer, int32_t n)
    {
        // Each read seeks first, so skip only has to change position. A failed read leaves
        // position where it was.
        if (n < 0 || position + n > length || !jqfSeek(file, static_cast<int32_t>(begin + position), 0) ||
            jqfRead(file, buffer, n) != n)
            return false;
        position += n;
        return true;
    }
    bool skip(int64_t n)
    {
        // A skip past the end seeks, as the file layer would; the next read fails.
        if (n < 0 || begin + position + n > INT32_MAX)
            return false;
        position += n;
        return true;
    }
    bool readBig(uint32_t* value)
    {
        uint8_t b[4];
        if (!read(b, 4))
            return false;
        *value = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
        return true;
    }
};

// Stores the lowest byte first whatever the machine's byte order; wordAt is its counterpart.
void putWord(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t wordAt(const uint8_t* at)
{
    return uint32_t(at[0]) | (uint32_t(at[1]) << 8) | (uint32_t(at[2]) << 16) | (uint32_t(at[3]) << 24);
}

// The time-to-sample atom's entries, after its size and type: the table when the parser
// wants this one. The entry count must fit the atom and the file, else the parse ends.
int64_t parseTimeToSample(JQ_AtomParser& parser, MovieSource& source, uint32_t size)
{
    int64_t consumed = 8;
    // parseAtom raises fTrackCount on entering a track, so tracks count from 1. For another track
    // the atom is merely skipped below.
    if (parser.fTrackCount == parser.fWantedTrack && !parser.fTable) {
        uint32_t versionFlags = 0, count = 0;
        if (!source.readBig(&versionFlags) || !source.readBig(&count)) {
            parser.fFailed = 1;
            return consumed;
        }
        consumed += 8;
        // Bounds the count before it sizes the allocation. An atom of 32 bytes with a count of 2
        // has 16 bytes of room, exactly two 8-byte pairs; a count of 3 fails.
        const int64_t room = int64_t(size) - consumed;
        const int64_t left = source.length - source.position;
        if (room < 0 || int64_t(count) * 8 > room || int64_t(count) * 8 > left) {
            parser.fFailed = 1;
            return consumed;
        }
        // The block starts with a 4-byte entry count, followed by 16-byte entries: start time,
        // duration, first sample, samples. One entry more than the file has is stored.
        const SIZE_T bytes = (SIZE_T(count) + 1) * kEntryBytes + 20;
        HGLOBAL table = GlobalAlloc(GHND, bytes);
        auto* words = table ? static_cast<uint8_t*>(GlobalLock(table)) : nullptr;
        if (!words) {
            if (table)
                GlobalFree(table);
            parser.fFailed = 1;
            return consumed;
        }
        putWord(words, count + 1);
        uint32_t start = 0, first = 0;
        // The extra last pass reads nothing and stores the totals with duration 0. Pairs (10
        // samples, duration 10) and (20, 10) give starts 0, 100, 300 and first samples 0, 10, 30.
        for (uint32_t i = 0; i <= count; ++i) {
            uint32_t samples = 0, duration = 0;
            if (i < count) {
                // A failed read leaves the entry's count and duration 0; the table stays whole.
                if (!parser.fFailed && (!source.readBig(&samples) || !source.readBig(&duration))) {
                    parser.fFailed = 1;
                    samples = duration = 0;
                }
                consumed += 8;
            }
            uint8_t* entry = words + 4 + size_t(i) * kEntryBytes;
            putWord(entry, start);
            putWord(entry + 4, duration);
            putWord(entry + 8, first);
            putWord(entry + 12, samples);
            // The file's words, carried as they wrap.
            start += samples * duration;
            first += samples;
        }
        GlobalUnlock(table);
        parser.fTable = table;
    }
    // What is left of the atom.
    if (consumed > int64_t(size))
        parser.fFailed = 1;
    else if (!source.skip(int64_t(size) - consumed))
        parser.fFailed = 1;
    return size;
}

int64_t parseAtom(JQ_AtomParser& parser, MovieSource& source, int32_t depth)
{
    uint32_t size = 0, type = 0;
    if (!source.readBig(&size) || !source.readBig(&type))
        parser.fFailed = 1;
    // The returned number is the bytes consumed, here just the size and type words.
    if (parser.fFailed || parser.fTable)
        return 8;
    if (depth > kDeepestAtom) {
        parser.fFailed = 1;
        return 8;
    }
    const bool track = type == typeOf("trak");
    if (track)
        ++parser.fTrackCount;
    if (track || type == typeOf("moov") || type == typeOf("mdia") || type == typeOf("minf") ||
        type == typeOf("dinf") || type == typeOf("stbl") || type == typeOf("edts")) {
        int64_t consumed = 8;
        // A child's return value is added up against the container's size: a container of 100
        // bytes with one child of 92 ends at 8 + 92. The loop also stops as soon as the table is
        // found, leaving the rest unread.
        while (!parser.fFailed && !parser.fTable && consumed < int64_t(size))
            consumed += parseAtom(parser, source, depth + 1);
        return consumed;
    }
    // Stepped over as a fixed 20 bytes, header included, whatever its size word says.
    if (type == typeOf("vmhd")) {
        if (!source.skip(12))
            parser.fFailed = 1;
        return 20;
    }
    if (type == typeOf("stts"))
        return parseTimeToSample(parser, source, size);
    // A size below the 8 header bytes would make the skip negative, so the parse fails instead.
    if (size < 8)
        parser.fFailed = 1;
    else if (!source.skip(int64_t(size) - 8))
        parser.fFailed = 1;
    return size;
}

// The entry before the first whose word at `field` is greater than the key; -1 when
// there is none before it.
int32_t entryBefore(const uint8_t* words, int32_t field, int32_t key)
{
    // The count includes the closing entry. With starts 0, 100, 300 and key 150, low goes to 2 and
    // the answer is entry 1. Among equal words the last one is found, which passes over entries
    // that cover no time or no samples.
    const uint32_t count = wordAt(words);
    uint32_t low = 0, high = count;
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        if (static_cast<int32_t>(wordAt(words + 4 + size_t(middle) * kEntryBytes + field)) > key)
            high = middle;
        else
            low = middle + 1;
    }
    return static_cast<int32_t>(low) - 1;
}

int32_t clamped(int64_t value)
{
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
}

// A lookup over the locked table: the entry's start, duration and first sample words
// (time to sample: key field 0; sample to time: key field 8).
template <typename Convert> int32_t lookUp(JQ_TimeTable table, int32_t keyField, int32_t key, Convert convert)
{
    // The block is moveable, so the pointer holds only between GlobalLock and GlobalUnlock. A null
    // table, or a key before the first entry, answers 0.
    const auto* words = table ? static_cast<const uint8_t*>(GlobalLock(table)) : nullptr;
    if (!words)
        return 0;
    int32_t result = 0;
    // A block too small for its own count answers nothing.
    if (SIZE_T(wordAt(words)) * kEntryBytes + 4 <= GlobalSize(table)) {
        const int32_t i = entryBefore(words, keyField, key);
        if (i >= 0) {
            const uint8_t* entry = words + 4 + size_t(i) * kEntryBytes;
            result = convert(static_cast<int32_t>(wordAt(entry)), static_cast<int32_t>(wordAt(entry + 4)),
                             static_cast<int32_t>(wordAt(entry + 8)));
        }
    }
    GlobalUnlock(table);
    return result;
}

bool readLittle(AFile* file, int64_t position, void* buffer, int32_t n)
{
    // The position counts from the start of the file and must fit the 32-bit offset that jqfSeek
    // takes.
    return position >= 0 && position <= INT32_MAX &&
           jqfSeek(file->file(), static_cast<int32_t>(position), 0) && jqfRead(file->file(), buffer, n) == n;
}

int32_t thousandths(uint16_t stored)
{
    // A stored value with its top bit set, negative as a signed word, becomes 0; one above 1000
    // becomes 1000.
    return stored >= 0x8000 ? 0 : stored > 1000 ? 1000 : stored;
}

} // namespace

JQ_TimeTable JQ_ReadTimeTable(const ADataFileSpec& spec, int32_t track)
{
    AFile file;
    if (file.openDataFile(spec, "rb") != 0 || !file.file())
        return nullptr;
    MovieSource source{file.file(), 0, 0, JQF_GetSize(file.file())};
    // The range is used only if it is not empty and lies within the file; otherwise the whole file
    // is the movie.
    if (spec.fEnd > spec.fBegin && spec.fBegin >= 0 && spec.fEnd <= source.length) {
        source.begin = spec.fBegin;
        source.length = spec.fEnd - spec.fBegin;
    }
    JQ_AtomParser parser{0, track, 0, nullptr};
    // Each pass reads eight bytes or sets fFailed, so the walk ends at the latest where the bytes
    // run out.
    while (!parser.fFailed && !parser.fTable)
        parseAtom(parser, source, 0);
    // A table built before a failure is still returned, for instance when the rest of its atom
    // could not be skipped.
    const JQ_TimeTable table = parser.fTable;
    parser.fTable = nullptr;
    try {
        file.close();
    } catch (...) {
        // A failed close loses nothing read.
    }
    return table;
}

JQ_TimeTable JQ_FreeTimeTable(JQ_TimeTable table)
{
    if (table)
        GlobalFree(table);
    return nullptr;
}

int32_t JQ_TimeToSample(JQ_TimeTable table, int32_t time)
{
    return lookUp(table, 0, time, [time](int32_t start, int32_t duration, int32_t first) {
        // In the table with starts 0, 100, 300, time 150 falls in entry 1 and gives 10 + (150 -
        // 100) / 10 = 15. Duration 0 marks the closing entry, so times from 300 on give 30, and
        // the test also prevents a division by zero.
        return duration == 0 ? first : clamped(int64_t(first) + (int64_t(time) - start) / duration);
    });
}

int32_t JQ_SampleToTime(JQ_TimeTable table, int32_t sample)
{
    return lookUp(table, 8, sample, [sample](int32_t start, int32_t duration, int32_t first) {
        // Sample 15 gives (15 - 10) * 10 + 100 = 150. In the closing entry the product is 0, so
        // later samples answer the end time. The wide type lets the result be clamped rather than
        // overflow.
        const __int128 time = __int128(int64_t(sample) - first) * duration + start;
        return time > INT32_MAX ? INT32_MAX : time < INT32_MIN ? INT32_MIN : static_cast<int32_t>(time);
    });
}

int32_t JQ_FindHotspot(JQ_HotspotFiles* files, int32_t width, int32_t height, int32_t time, int32_t x,
                       int32_t y)
{
    // The point is scaled by the picture's size: a picture of no size has no hotspot.
    if (!files || !files->fData || !files->fIndex || width <= 0 || height <= 0)
        return -1;
    uint8_t two[2];
    // The period is the 16-bit word just before fBase; zero is refused because it divides the time
    // below.
    if (!readLittle(files->fData, int64_t(files->fBase) - 2, two, 2))
        return -1;
    const uint32_t period = uint32_t(two[0]) | (uint32_t(two[1]) << 8);
    if (period == 0)
        return -1;
    // With a period of 500, time 1250 falls in slot 2, whose records carry time 1000. The index
    // holds one 4-byte offset per slot, here at byte 8, and offset 0 means the slot has no
    // records.
    const uint32_t slot = static_cast<uint32_t>(time) / period;
    const uint32_t slotTime = period * slot;
    uint8_t four[4];
    if (!readLittle(files->fIndex, int64_t(slot) * 4, four, 4))
        return -1;
    int64_t offset = wordAt(four);
    if (offset == 0)
        return -1;
    // Corners are stored in thousandths of the picture, so x 160 in a width of 320 becomes 500.
    const int32_t px = clamped(int64_t(x) * 1000 / width);
    const int32_t py = clamped(int64_t(y) * 1000 / height);
    // Records of a slot lie one after another, 42 bytes apart, of which the first 20 hold the time
    // and four corner pairs. The first record with another time, or a failed read, ends the search
    // with -1. The answer is the record's place in the slot, counted from 1.
    for (int32_t n = 1;; ++n, offset += kRecordBytes) {
        uint8_t record[20];
        if (!readLittle(files->fData, offset, record, 20) || wordAt(record) != slotTime)
            return -1;
        int32_t corners[8];
        for (int i = 0; i < 8; ++i)
            corners[i] = thousandths(static_cast<uint16_t>(record[4 + 2 * i] | (record[5 + 2 * i] << 8)));
        if (JQ_PointInPolygon(4, px, py, corners) == 1)
            return n;
    }
}

void JQ_InitHotspotFiles(JQ_HotspotFiles* files)
{
    if (!files)
        return;
    files->fData = nullptr;
    files->fIndex = nullptr;
    files->fBase = 0;
}

int32_t JQ_ReleaseHotspotFiles(JQ_HotspotFiles* files)
{
    if (!files)
        return -3;
    // Both files are owned by the structure. Clearing the pointers lets a second call delete null,
    // which does nothing.
    delete files->fData;
    delete files->fIndex;
    files->fData = nullptr;
    files->fIndex = nullptr;
    files->fBase = 0;
    return 0;
}

int32_t JQ_PointInPolygon(int32_t count, int32_t x, int32_t y, const int32_t* points)
{
    if (count < 4 || !points)
        return 0;
    int32_t inside = 0;
    // Splits the shape into triangles that share point 0; four points give (0, 1, 2) and (0, 2,
    // 3). An odd number of hits counts as inside, so where two triangles of a concave shape
    // overlap the point is outside.
    for (int32_t k = 1; k + 1 < count; ++k)
        if (JQ_PointInTriangle(x, y, points[0], points[1], points[2 * k], points[2 * k + 1],
                               points[2 * k + 2], points[2 * k + 3]) == 1)
            ++inside;
    return inside % 2;
}

int32_t JQ_PointInTriangle(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                           int32_t y3)
{
    // Differences of 32-bit values take 33 bits, their products 66.
    using Wide = __int128;
    // d is twice the signed area, and its sign depends on the order of the corners; 0 means they
    // lie on one line.
    const Wide d = Wide(int64_t(x2) - x1) * (int64_t(y3) - y1) - Wide(int64_t(y2) - y1) * (int64_t(x3) - x1);
    if (d == 0)
        return -1;
    const Wide u = Wide(int64_t(y3) - y1) * (int64_t(x) - x1) - Wide(int64_t(y) - y1) * (int64_t(x3) - x1);
    const Wide v = Wide(int64_t(x2) - x1) * (int64_t(y) - y1) - Wide(int64_t(y2) - y1) * (int64_t(x) - x1);
    // u, v and d - u - v are the point's weights and must all share d's sign. For (0, 0), (10, 0),
    // (0, 10) and point (2, 3), d is 100, u 20, v 30 and the rest 50, so it is inside. A point on
    // an edge has a zero weight and answers -1.
    if (d > 0 && u > 0 && v > 0 && d - u - v > 0)
        return 1;
    if (d < 0 && u < 0 && v < 0 && d - u - v < 0)
        return 1;
    return -1;
}
