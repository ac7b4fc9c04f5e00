// A movie file's time-to-sample table read by the movie layer, with conversions over it,
// and the hotspots of a video: a data and index file cut from the same input, and the
// input read as a text of areas and written as its pair by the sample's own writer.
// A hotspot found is a record that lies in the data file at its slot's time, the same
// for a picture twice the size and the point twice as far, and the same when asked
// again; a written pair finds, at each area's slot, the first area listed there whose
// outline holds the point.
#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include "base/files/bstream.h"
#include "framework/movies/jqmovie.h"
#include "fuzz_support.h"
#include "tools/hotspots/hotspotpair.h"

namespace {

constexpr int64_t kRecordBytes = 42;

AFile* openScratch(const std::string& path)
{
    return new AFile(AFileSpec(APath(path.c_str()), 1, nullptr, 0), "rb");
}

uint32_t little(const std::string& bytes, int64_t at, int n)
{
    uint32_t value = 0;
    for (int i = n - 1; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes[static_cast<size_t>(at + i)]);
    return value;
}

// What the reader's answer must be of the files it was given.
void checkHit(JQ_HotspotFiles& files, const std::string& data, const std::string& index, int32_t width,
              int32_t height, int32_t time, int32_t x, int32_t y)
{
    const int32_t hit = JQ_FindHotspot(&files, width, height, time, x, y);
    if (hit != JQ_FindHotspot(&files, width, height, time, x, y))
        __builtin_trap();
    if (width <= INT32_MAX / 2 && height <= INT32_MAX / 2 && x <= INT32_MAX / 2 && x >= INT32_MIN / 2 &&
        y <= INT32_MAX / 2 && y >= INT32_MIN / 2 &&
        JQ_FindHotspot(&files, width * 2, height * 2, time, x * 2, y * 2) != hit)
        __builtin_trap();
    if (hit == -1)
        return;
    if (hit < 1 || files.fBase < 2 || int64_t(files.fBase) > int64_t(data.size()))
        __builtin_trap();
    const uint32_t period = little(data, files.fBase - 2, 2);
    const uint32_t slot = static_cast<uint32_t>(time) / period;
    if (period == 0 || int64_t(slot) * 4 + 4 > int64_t(index.size()))
        __builtin_trap();
    const int64_t record = int64_t(little(index, int64_t(slot) * 4, 4)) + (hit - 1) * kRecordBytes;
    if (record + 20 > int64_t(data.size()) || little(data, record, 4) != period * slot)
        __builtin_trap();
}

// The areas listed in the slot of that time, in the order the writer lists them.
int32_t expectedHit(const hotspotpair::Areas& areas, int32_t time, int32_t x, int32_t y)
{
    const int64_t slotTime = int64_t(time) / areas.period * areas.period;
    int32_t n = 0;
    for (const hotspotpair::Area& a : areas.areas) {
        if (slotTime < a.start || slotTime >= a.end)
            continue;
        ++n;
        int32_t corners[8];
        for (int i = 0; i < 8; ++i)
            corners[i] = a.corners[i];
        if (JQ_PointInPolygon(4, x, y, corners) == 1)
            return n;
    }
    return -1;
}

void checkWrittenPair(const std::string& text, vqfuzz::Bytes& points)
{
    hotspotpair::Areas areas;
    try {
        areas = hotspotpair::readAreas(text);
    } catch (const std::runtime_error&) {
        return;
    }
    // A pair the size of a long movie's is the writer's to bound, not the reader's to read.
    int64_t last = 0;
    for (const hotspotpair::Area& a : areas.areas)
        last = std::max<int64_t>(last, a.end);
    if (areas.period == 0 || areas.areas.empty() ||
        (last / areas.period + 1) * int64_t(areas.areas.size()) > 20000)
        return;
    hotspotpair::Pair pair;
    try {
        pair = hotspotpair::makePair(areas);
    } catch (const std::runtime_error&) {
        return;
    }
    const std::string data(pair.data.begin(), pair.data.end());
    const std::string index(pair.index.begin(), pair.index.end());
    const std::string dataPath =
        vqfuzz::writeScratchFile("pair.hsd", reinterpret_cast<const uint8_t*>(data.data()), data.size());
    const std::string indexPath =
        vqfuzz::writeScratchFile("pair.hsi", reinterpret_cast<const uint8_t*>(index.data()), index.size());
    JQ_HotspotFiles files;
    JQ_InitHotspotFiles(&files);
    files.fData = openScratch(dataPath);
    files.fIndex = openScratch(indexPath);
    files.fBase = 2;
    for (const hotspotpair::Area& a : areas.areas) {
        if (a.start < 0 || a.start >= a.end)
            continue;
        // A picture of 1000 by 1000 pixels: the point is in thousandths as the corners are.
        int32_t cx = 0, cy = 0;
        for (int i = 0; i < 4; ++i) {
            cx += a.corners[2 * i];
            cy += a.corners[2 * i + 1];
        }
        const int32_t time = static_cast<int32_t>(a.start + points.u16() % (a.end - a.start));
        for (auto [x, y] : {std::pair{cx / 4, cy / 4},
                            std::pair{int32_t(points.u16() % 1001), int32_t(points.u16() % 1001)}}) {
            const int32_t hit = JQ_FindHotspot(&files, 1000, 1000, time, x, y);
            if (hit != expectedHit(areas, time, x, y))
                __builtin_trap();
            checkHit(files, data, index, 1000, 1000, time, x, y);
        }
    }
    JQ_ReleaseHotspotFiles(&files);
}

} // namespace

VQ_FUZZ_HARNESS(movietable)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    vqfuzz::Bytes head(data, size);
    const int32_t track = head.u8() % 4;
    const std::string movie =
        vqfuzz::writeScratchFile("movie.mov", data + (size ? 1 : 0), size ? size - 1 : 0);
    const AFileSpec spec(APath(movie.c_str()), 1, nullptr, 0);
    JQ_TimeTable table = JQ_ReadTimeTable(ADataFileSpec(spec, ARange{0, 0}, 0, ATextFilter()), track);
    for (int32_t key : {-1, 0, 1, 1000, INT32_MAX, INT32_MIN}) {
        JQ_TimeToSample(table, key);
        JQ_SampleToTime(table, key);
    }
    table = JQ_FreeTimeTable(table);

    // The same bytes as hotspot files: the data file from the middle on as the index.
    const size_t half = size / 2;
    const std::string index = vqfuzz::writeScratchFile("hotspots.idx", data + half, size - half);
    const std::string dataBytes = vqfuzz::fileBytes(vqfuzz::scratchFolder() + "/movie.mov");
    const std::string indexBytes = vqfuzz::fileBytes(vqfuzz::scratchFolder() + "/hotspots.idx");
    JQ_HotspotFiles files;
    JQ_InitHotspotFiles(&files);
    vqfuzz::guarded([&] {
        files.fData = openScratch(movie);
        files.fIndex = openScratch(index);
        files.fBase = static_cast<int32_t>(head.u16());
        for (int32_t time : {0, static_cast<int32_t>(head.u32()), -1})
            checkHit(files, dataBytes, indexBytes, 320, 240, time, static_cast<int32_t>(head.u16() % 400),
                     static_cast<int32_t>(head.u16() % 300));
    });
    JQ_ReleaseHotspotFiles(&files);

    vqfuzz::Bytes points(data, size);
    checkWrittenPair(std::string(reinterpret_cast<const char*>(data), size), points);
    return 0;
}
