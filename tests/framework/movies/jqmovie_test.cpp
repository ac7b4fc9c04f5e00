// The movie layer's own reading of movie files and hotspot files: the time-to-sample
// table of a track with its conversions (checked against movies GStreamer writes), files
// that end or lie, and the hotspot lookup with its edges, overlaps and clamped corners.
#include "framework/movies/jqmovie.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/files/bstream.h"
#include "support/isolated_home.h"
#include "support/movies.h"

namespace {

std::string big32(uint32_t v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string little(uint32_t v, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += char(v >> (8 * i));
    return out;
}

std::string atom(const char* type, const std::string& payload)
{
    return big32(uint32_t(payload.size() + 8)) + type + payload;
}

// A time-to-sample atom of (count, duration) runs; `claimed` stands for the entry count
// when it is not the runs' own.
std::string stts(const std::vector<std::pair<uint32_t, uint32_t>>& runs, int64_t claimed = -1)
{
    std::string payload = big32(0) + big32(claimed < 0 ? uint32_t(runs.size()) : uint32_t(claimed));
    for (const auto& [count, duration] : runs)
        payload += big32(count) + big32(duration);
    return atom("stts", payload);
}

std::string track(const std::string& sampleTable)
{
    return atom("trak", atom("mdia", atom("minf", atom("vmhd", std::string(12, '\0')) +
                                                      atom("dinf", atom("dref", std::string(8, '\0'))) +
                                                      atom("stbl", sampleTable))));
}

// Two tracks, the second one's runs (3 x 40) and (2 x 20).
std::string twoTrackMovie()
{
    return atom("ftyp", "qt  ") + atom("moov", atom("mvhd", std::string(100, '\0')) + track(stts({{10, 1}})) +
                                                   track(stts({{3, 40}, {2, 20}})));
}

class MovieFiles : public ::testing::Test
{
public:
    std::string write(const std::string& name, const std::string& bytes) { return dir.write(name, bytes); }
    ADataFileSpec spec(const std::string& linuxPath, int32_t begin = 0, int32_t end = 0)
    {
        return ADataFileSpec(AFileSpec(APath(vqtest::windowsPath(linuxPath).c_str()), 1, nullptr, 0),
                             ARange{begin, end}, 0, ATextFilter());
    }
    // The table's words.
    static std::vector<uint32_t> words(JQ_TimeTable table)
    {
        std::vector<uint32_t> out;
        const auto* bytes = static_cast<const uint8_t*>(GlobalLock(table));
        if (!bytes)
            return out;
        const uint32_t count = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | uint32_t(bytes[3]) << 24;
        for (uint32_t i = 0; i < 1 + 4 * count; ++i)
            out.push_back(bytes[4 * i] | bytes[4 * i + 1] << 8 | bytes[4 * i + 2] << 16 |
                          uint32_t(bytes[4 * i + 3]) << 24);
        GlobalUnlock(table);
        return out;
    }

    vqtest::IsolatedHome home;
    const vqtest::TempDir& dir = home.dir();
};

TEST_F(MovieFiles, SecondTrackTableConvertsTimesAndSamples)
{
    JQ_TimeTable table = JQ_ReadTimeTable(spec(write("two.mov", twoTrackMovie())), 2);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(words(table), (std::vector<uint32_t>{3, 0, 40, 0, 3, 120, 20, 3, 2, 160, 0, 5, 0}));
    EXPECT_GE(GlobalSize(table), 3u * 16 + 20);
    const std::vector<std::pair<int32_t, int32_t>> toSample = {
        {0, 0}, {39, 0}, {40, 1}, {119, 2}, {130, 3}, {159, 4}, {160, 5}, {500, 5}, {-1, 0}};
    for (const auto& [time, sample] : toSample)
        EXPECT_EQ(JQ_TimeToSample(table, time), sample) << time;
    const std::vector<std::pair<int32_t, int32_t>> toTime = {{0, 0},   {2, 80},  {3, 120}, {4, 140},
                                                             {5, 160}, {9, 160}, {-3, 0}};
    for (const auto& [sample, time] : toTime)
        EXPECT_EQ(JQ_SampleToTime(table, sample), time) << sample;
    EXPECT_EQ(JQ_FreeTimeTable(table), nullptr);

    // The first track, and tracks the file does not have.
    table = JQ_ReadTimeTable(spec(dir.file("two.mov")), 1);
    EXPECT_EQ(words(table), (std::vector<uint32_t>{2, 0, 1, 0, 10, 10, 0, 10, 0}));
    JQ_FreeTimeTable(table);
    for (int32_t absent : {3, 0, -1})
        EXPECT_EQ(JQ_ReadTimeTable(spec(dir.file("two.mov")), absent), nullptr) << absent;
    EXPECT_EQ(JQ_ReadTimeTable(spec(dir.file("missing.mov")), 1), nullptr);
    // No table: every lookup answers 0.
    EXPECT_EQ(JQ_TimeToSample(nullptr, 50), 0);
    EXPECT_EQ(JQ_SampleToTime(nullptr, 3), 0);
    EXPECT_EQ(JQ_FreeTimeTable(nullptr), nullptr);
}

TEST_F(MovieFiles, DamagedFilesEndTheParse)
{
    const std::string good = track(stts({{3, 40}, {2, 20}}));
    struct Case
    {
        const char* name;
        std::string bytes;
        bool table;
    };
    const std::vector<Case> cases = {
        // The entry count says more than the atom holds: no table of that size.
        {"count beyond the atom", atom("moov", track(stts({{3, 40}, {2, 20}}, 1000))), false},
        {"count of 2^29 entries", atom("moov", track(stts({{3, 40}}, 0x20000000))), false},
        {"atom size below 8", big32(4) + "free" + atom("moov", good), false},
        {"cut in the header", atom("moov", good).substr(0, 20), false},
        // Entries the file cannot hold are refused like entries beyond the atom.
        {"entries cut short", atom("moov", good).substr(0, atom("moov", good).size() - 4), false},
        // The parse ends at a damaged atom, before or after the table.
        {"damaged atom before the track", atom("moov", big32(4) + "free" + good), false},
        {"damaged atom after the track", atom("moov", good + big32(4) + "free"), true},
        // vmhd counts 20 bytes whatever its size says.
        {"vmhd of a wrong size",
         atom("moov", atom("trak", big32(999) + "vmhd" + std::string(12, '\0') + stts({{3, 40}, {2, 20}}))),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JQ_TimeTable table = JQ_ReadTimeTable(spec(write("bad.mov", c.bytes)), 1);
        EXPECT_EQ(table != nullptr, c.table);
        if (table)
            EXPECT_EQ(words(table), (std::vector<uint32_t>{3, 0, 40, 0, 3, 120, 20, 3, 2, 160, 0, 5, 0}));
        JQ_FreeTimeTable(table);
    }
    // Containers nested without end stop at a depth limit, not at the stack's end.
    std::string deep = good;
    for (int i = 0; i < 5000; ++i)
        deep = atom("moov", deep);
    EXPECT_EQ(JQ_ReadTimeTable(spec(write("deep.mov", deep)), 1), nullptr);
}

TEST_F(MovieFiles, MovieStoredAsAByteRangeIsReadWithinItsRange)
{
    const std::string movie = twoTrackMovie();
    const std::string path = write("store.db", std::string(100, 'x') + movie + std::string(50, 'y'));
    JQ_TimeTable table = JQ_ReadTimeTable(spec(path, 100, int32_t(100 + movie.size())), 2);
    EXPECT_EQ(JQ_TimeToSample(table, 130), 3);
    JQ_FreeTimeTable(table);
    // Cut before its second track, the range has none.
    EXPECT_EQ(JQ_ReadTimeTable(spec(path, 100, int32_t(100 + movie.size() - 30)), 2), nullptr);
}

// GStreamer writes the movie: its frame count is the table's total, and every frame's time
// converts back to that frame.
TEST_F(MovieFiles, MovieWrittenByGStreamerHasItsFrames)
{
    const std::string path = dir.file("made.mov");
    if (!vqtest::makeTestMovie(path, 12, 6, 64, 48))
        GTEST_SKIP() << "gst-launch-1.0 could not write the movie";
    JQ_TimeTable table = JQ_ReadTimeTable(spec(path), 1);
    ASSERT_NE(table, nullptr);
    const int32_t total = JQ_SampleToTime(table, 12);
    EXPECT_GT(total, 0);
    EXPECT_EQ(JQ_TimeToSample(table, total), 12);
    EXPECT_EQ(JQ_TimeToSample(table, INT32_MAX), 12);
    for (int32_t frame = 0; frame < 12; ++frame) {
        EXPECT_EQ(JQ_TimeToSample(table, JQ_SampleToTime(table, frame)), frame);
        EXPECT_EQ(JQ_SampleToTime(table, frame), total / 12 * frame) << "frames of equal length";
    }
    JQ_FreeTimeTable(table);
}

// A hotspot record: the slot's time, the four corners, 22 bytes not read here.
std::string record(uint32_t time, const std::vector<uint16_t>& corners)
{
    std::string out = little(time, 4);
    for (uint16_t c : corners)
        out += little(c, 2);
    return out + std::string(22, '\x7F');
}

class Hotspots : public MovieFiles
{
public:
    // Slot period 100 at base 2; slot 0 has two overlapping squares, slot 1 none, slot 2
    // one square with clamped corners, slot 3 a record of another time.
    void SetUp() override
    {
        std::string data = little(100, 2);
        const uint32_t slot0 = uint32_t(data.size());
        data += record(0, {100, 100, 500, 100, 500, 500, 100, 500});
        data += record(0, {300, 300, 900, 300, 900, 900, 300, 900});
        const uint32_t slot2 = uint32_t(data.size());
        data += record(200, {0xFFFF, 0xFFFF, 2000, 0x8000, 2000, 2000, 0, 1000});
        const uint32_t slot3 = uint32_t(data.size());
        data += record(999, {0, 0, 1000, 0, 1000, 1000, 0, 1000});
        write("video.hsd", data);
        write("video.hsi", little(slot0, 4) + little(0, 4) + little(slot2, 4) + little(slot3, 4));
        JQ_InitHotspotFiles(&files);
        files.fData = new AFile(fileSpec("video.hsd"), "rb");
        files.fIndex = new AFile(fileSpec("video.hsi"), "rb");
        files.fBase = 2;
    }
    void TearDown() override { JQ_ReleaseHotspotFiles(&files); }
    AFileSpec fileSpec(const char* name)
    {
        return AFileSpec(APath(vqtest::windowsPath(dir.file(name)).c_str()), 1, nullptr, 0);
    }
    JQ_HotspotFiles files;
};

TEST_F(Hotspots, PointsFindTheFirstAreaOfTheirSlot)
{
    struct Case
    {
        const char* name;
        int32_t width, height, time, x, y, hit;
    };
    // A 1000 x 1000 picture keeps the thousandths; 500 x 250 halves and quarters them.
    const std::vector<Case> cases = {
        {"inside the first", 1000, 1000, 10, 200, 150, 1},
        {"in both: the first wins", 1000, 1000, 99, 400, 350, 1},
        {"only in the second", 1000, 1000, 0, 700, 800, 2},
        {"scaled picture", 500, 250, 50, 350, 200, 2},
        {"on an edge", 1000, 1000, 10, 100, 300, -1},
        {"on the diagonal", 1000, 1000, 10, 200, 200, -1},
        {"outside both", 1000, 1000, 10, 950, 50, -1},
        {"slot without areas", 1000, 1000, 150, 200, 150, -1},
        {"clamped corners: 0xFFFF is 0, 2000 is 1000", 1000, 1000, 250, 990, 10, 1},
        {"clamped corners: beyond the picture", 1000, 1000, 250, 1500, 10, -1},
        {"record of another time", 1000, 1000, 300, 500, 500, -1},
        {"slot past the index", 1000, 1000, 400, 500, 500, -1},
        {"no width", 0, 1000, 10, 200, 150, -1},
        {"negative height", 1000, -5, 10, 200, 150, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JQ_FindHotspot(&files, c.width, c.height, c.time, c.x, c.y), c.hit) << c.name;
}

TEST_F(Hotspots, MissingFilesOrPeriodFindNothingAndReleaseClears)
{
    EXPECT_EQ(JQ_FindHotspot(nullptr, 1000, 1000, 10, 200, 150), -1);
    // A base whose period reads 0, or lies before the file.
    for (int32_t base : {0, 1, 6}) {
        files.fBase = base;
        EXPECT_EQ(JQ_FindHotspot(&files, 1000, 1000, 10, 200, 150), base == 2 ? 1 : -1) << base;
    }
    files.fBase = 2;
    EXPECT_EQ(JQ_ReleaseHotspotFiles(&files), 0);
    EXPECT_EQ(files.fData, nullptr);
    EXPECT_EQ(files.fIndex, nullptr);
    EXPECT_EQ(files.fBase, 0);
    EXPECT_EQ(JQ_FindHotspot(&files, 1000, 1000, 10, 200, 150), -1);
    EXPECT_EQ(JQ_ReleaseHotspotFiles(nullptr), -3);
}

// A position is rounded down to its slot: with a period of 40, position 95 finds the zones
// of time 80, 79 those of time 40; a point on a zone's edge tries the next record.
TEST_F(Hotspots, APositionFindsTheZonesOfItsSlotsStart)
{
    JQ_ReleaseHotspotFiles(&files);
    std::string data = little(40, 2);
    const uint32_t slot1 = uint32_t(data.size());
    data += record(40, {0, 0, 1000, 0, 1000, 1000, 0, 1000});
    const uint32_t slot2 = uint32_t(data.size());
    data += record(80, {0, 0, 500, 0, 500, 1000, 0, 1000});
    data += record(80, {400, 0, 1000, 0, 1000, 1000, 400, 1000});
    write("step.hsd", data);
    write("step.hsi", little(0, 4) + little(slot1, 4) + little(slot2, 4));
    files.fData = new AFile(fileSpec("step.hsd"), "rb");
    files.fIndex = new AFile(fileSpec("step.hsi"), "rb");
    files.fBase = 2;
    struct Case
    {
        int32_t time, x, y, hit;
    };
    for (const Case& c : {Case{95, 200, 300, 1}, Case{80, 700, 300, 2}, Case{95, 500, 300, 2},
                          Case{79, 700, 300, 1}, Case{39, 200, 300, -1}, Case{120, 200, 300, -1}})
        EXPECT_EQ(JQ_FindHotspot(&files, 1000, 1000, c.time, c.x, c.y), c.hit)
            << c.x << "," << c.y << " at " << c.time;
}

TEST(HotspotGeometry, TrianglesAndQuadrilateralsTakeOnlyStrictInsides)
{
    struct Case
    {
        const char* name;
        std::vector<int32_t> points;
        int32_t x, y, inPolygon;
    };
    const std::vector<Case> cases = {
        {"square, inside", {0, 0, 10, 0, 10, 10, 0, 10}, 3, 7, 1},
        {"square, other half", {0, 0, 10, 0, 10, 10, 0, 10}, 7, 3, 1},
        {"square, turned the other way", {0, 0, 0, 10, 10, 10, 10, 0}, 3, 7, 1},
        {"square, on the diagonal", {0, 0, 10, 0, 10, 10, 0, 10}, 5, 5, 0},
        {"square, on an edge", {0, 0, 10, 0, 10, 10, 0, 10}, 0, 5, 0},
        {"square, at a corner", {0, 0, 10, 0, 10, 10, 0, 10}, 10, 10, 0},
        {"square, outside", {0, 0, 10, 0, 10, 10, 0, 10}, 11, 5, 0},
        {"three points contain nothing", {0, 0, 10, 0, 0, 10}, 2, 2, 0},
        {"flat quadrilateral", {0, 0, 5, 0, 10, 0, 20, 0}, 3, 0, 0},
        {"far corners do not overflow",
         {-2000000000, -2000000000, 2000000000, -2000000000, 2000000000, 2000000000, -2000000000, 2000000000},
         1,
         3,
         1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JQ_PointInPolygon(int32_t(c.points.size() / 2), c.x, c.y, c.points.data()), c.inPolygon)
            << c.name;
    EXPECT_EQ(JQ_PointInPolygon(4, 1, 1, nullptr), 0);
    EXPECT_EQ(JQ_PointInTriangle(2, 1, 0, 0, 10, 0, 0, 10), 1);
    EXPECT_EQ(JQ_PointInTriangle(2, 1, 0, 0, 0, 10, 10, 0), 1) << "either orientation";
    EXPECT_EQ(JQ_PointInTriangle(2, 0, 0, 0, 10, 0, 0, 10), -1) << "on an edge";
    EXPECT_EQ(JQ_PointInTriangle(1, 1, 0, 0, 5, 5, 10, 10), -1) << "flat";
}

} // namespace
