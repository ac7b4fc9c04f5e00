// A movie file's time-to-sample table read by the movie layer, with conversions over it,
// and a hotspot lookup over a data and index file cut from the same input.
#include <cstdint>

#include "base/files/bstream.h"
#include "framework/movies/jqmovie.h"
#include "fuzz_support.h"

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
    JQ_HotspotFiles files;
    JQ_InitHotspotFiles(&files);
    vqfuzz::guarded([&] {
        files.fData = new AFile(AFileSpec(APath(movie.c_str()), 1, nullptr, 0), "rb");
        files.fIndex = new AFile(AFileSpec(APath(index.c_str()), 1, nullptr, 0), "rb");
        files.fBase = static_cast<int32_t>(head.u16());
        for (int32_t time : {0, static_cast<int32_t>(head.u32()), -1})
            JQ_FindHotspot(&files, 320, 240, time, static_cast<int32_t>(head.u16() % 400),
                           static_cast<int32_t>(head.u16() % 300));
    });
    JQ_ReleaseHotspotFiles(&files);
    return 0;
}
