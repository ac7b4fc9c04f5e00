// The hotspot-pair writer read back by the movie layer's own lookup: areas found in the
// slots their times cover and nowhere else, overlaps in the order written, the pair
// written beside the movie by the program, and texts the writer refuses by line.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "base/files/bstream.h"
#include "framework/movies/jqmovie.h"
#include "support/command_output.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"
#include "tools/hotspots/hotspotpair.h"

namespace {

// The tests run the built program as well as calling its functions, so it must exist in the build
// tree before they start.
const std::string kTool = std::string(VQ_BUILD_DIR) + "/tools/hotspots/hotspotpair";

// Slots of 100: a left square from 0 to 250, a right square from 100 to 300 overlapping a
// wide band from 200 to 400.
const char kAreas[] = "# the sample's areas\n"
                      "period 100\n"
                      "\n"
                      "0 250   100 100 400 100 400 400 100 400\n"
                      "100 300 600 100 900 100 900 400 600 400\r\n"
                      "200 400 0 300 1000 300 1000 700 0 700\n";

// open() fills the handle with the two files beside the movie, and TearDown releases it. TearDown
// runs before the members are destroyed, so the files are let go while the temporary directory
// still exists.
class HotspotPair : public ::testing::Test
{
protected:
    void TearDown() override { JQ_ReleaseHotspotFiles(&files); }
    // The pair of the movie as the viewer opens it.
    void open(const std::string& movie)
    {
        JQ_InitHotspotFiles(&files);
        files.fData = new AFile(spec(hotspotpair::besideMovie(movie, "hsd")), "rb");
        files.fIndex = new AFile(spec(hotspotpair::besideMovie(movie, "hsi")), "rb");
        files.fBase = 2;
    }
    // windowsPath throws when the path has no Windows form, which fails the test before any file
    // is opened.
    static AFileSpec spec(const std::string& linuxPath)
    {
        return AFileSpec(APath(vqtest::windowsPath(linuxPath).c_str()), 1, nullptr, 0);
    }
    vqtest::IsolatedHome home;
    vqtest::TempDir dir;
    // Value-initialized because TearDown also runs after tests that never call open(), and the
    // release must then see a zeroed struct.
    JQ_HotspotFiles files{};
};

TEST_F(HotspotPair, TheProgramWritesAPairTheViewerReads)
{
    const std::string movie = dir.write("ariane.mov", "movie");
    const std::string areas = dir.write("ariane.txt", kAreas);
    const std::string out = vqtest::commandOutput(kTool + " " + movie + " " + areas);
    // rfind from position 0 matches only a leading "<failed", so any other output passes. The pair
    // must be written before open(), which only reads.
    ASSERT_NE(out.rfind("<failed", 0), 0u) << out;
    open(movie);
    struct Case
    {
        const char* name;
        // The hit is the 1-based place among the areas of the time's slot, in written order, not
        // the area's number in the text: the band is 3 in slot 200 but 1 in slot 300. -1 means no
        // area.
        int32_t time, x, y, hit;
    };
    // A 200x100 picture: thousandths are x * 5, y * 10.
    const Case cases[] = {
        {"left square, first slot", 0, 50, 20, 1},
        {"left square, inside its slot", 99, 50, 20, 1},
        {"right square not yet", 50, 150, 20, -1},
        {"right square from its start", 100, 150, 20, 2},
        {"left before right", 150, 50, 20, 1},
        {"left square ends at 250: slot 200 still has it", 200, 50, 20, 1},
        {"band third in slot 200", 200, 100, 40, 3},
        {"right square over the band", 250, 150, 35, 2},
        {"band first once the squares end", 300, 100, 40, 1},
        {"left square gone", 300, 50, 20, -1},
        {"on an edge", 0, 20, 10, -1},
        {"past the last slot", 400, 100, 40, -1},
        {"on the band's diagonal", 300, 100, 50, -1},
        {"between the areas", 0, 100, 20, -1},
    };
    // Time 150 falls in slot 100, and 50,20 becomes 250,200 in thousandths: inside the left
    // square, which comes first, so 1. An end time is exclusive: the right square, ending at 300,
    // is absent from slot 300. Points exactly on an edge or on the band's diagonal, such as
    // 500,500, count as outside.
    for (const Case& c : cases)
        EXPECT_EQ(JQ_FindHotspot(&files, 200, 100, c.time, c.x, c.y), c.hit) << c.name;
}

TEST_F(HotspotPair, SlotsWithoutAreasHaveNoRecordsAndLayoutIsFixed)
{
    // An end of 120 with a period of 40 makes three slots, at four index bytes each. Only slot 80
    // has a record. Its entry, 2, is where that record starts, just after the period; 0 marks an
    // empty slot.
    const hotspotpair::Pair pair =
        hotspotpair::makePair(hotspotpair::readAreas("period 40\n80 120 0 0 1000 0 1000 1000 0 1000\n"));
    // Slots 0, 40 and 80: the first two empty.
    ASSERT_EQ(pair.index.size(), 12u);
    EXPECT_EQ(pair.index, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}));
    ASSERT_EQ(pair.data.size(), 2u + 42u);
    EXPECT_EQ(pair.data[0], 40);
    EXPECT_EQ(pair.data[2], 80) << "the record carries its slot's time";
    // 1000 is 0x03E8, so the low byte E8 comes first.
    EXPECT_EQ(pair.data[10], 0xE8) << "the second corner's x, 1000, little-endian";
    EXPECT_EQ(pair.data[11], 0x03);
}

TEST(HotspotPairText, MalformedTextsAreRefusedByLine)
{
    struct Case
    {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"", "no \"period\" line"},
        {"0 10 0 0 1 0 1 1 0 1\n", "line 1: an area before the period"},
        {"period 0\n", "line 1: the period"},
        {"period 70000\n", "line 1: the period"},
        {"period 10\nperiod 20\n", "line 2: a second period"},
        {"period 10\n0 10 0 0 1 0 1 1 0\n", "line 2: an area is"},
        {"period 10\n0 10 0 0 1 0 1 1 0 1 2\n", "line 2: text after"},
        {"period 10\n10 10 0 0 1 0 1 1 0 1\n", "line 2: the times"},
        {"period 10\n-5 10 0 0 1 0 1 1 0 1\n", "line 2: the times"},
        {"period 10\n0 10 0 0 1001 0 1 1 0 1\n", "line 2: corners"},
        {"period 10\n0 1x 0 0 1 0 1 1 0 1\n", "line 2: an area is"},
        {"period 10\n\n# c\n0 99999999999 0 0 1 0 1 1 0 1\n", "line 4: an area is"},
    };
    for (const Case& c : cases) {
        try {
            // Returning normally is the failure here. The message is compared by its start only,
            // so the wording after the prefix may change.
            hotspotpair::readAreas(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << c.text << " -> " << e.what();
        }
    }
    // Times too long for the slots refuse the pair, and the program leaves no file.
    EXPECT_THROW(hotspotpair::makePair(hotspotpair::readAreas("period 1\n0 2000000000 0 0 1 0 1 1 0 1\n")),
                 std::runtime_error);
}

TEST(HotspotPairText, TheProgramLeavesNoPairOnAnError)
{
    vqtest::TempDir dir;
    const std::string movie = dir.write("video.mov", "movie");
    const std::string areas = dir.write("bad.txt", "period 10\n0 10 0 0\n");
    EXPECT_EQ(vqtest::commandOutput(kTool + " " + movie + " " + areas).rfind("<failed", 0), 0u);
    // The second run merges the error stream into the output, and "|| true" makes the shell
    // succeed, so the message itself comes back instead of the failure mark.
    const std::string said = vqtest::commandOutput(kTool + " " + movie + " " + areas + " 2>&1 || true");
    EXPECT_NE(said.find("bad.txt: line 2"), std::string::npos) << said;
    EXPECT_EQ(vqtest::TempDir::read(dir.file("video.hsd")), "");
    EXPECT_EQ(vqtest::TempDir::read(dir.file("video.hsi")), "");
    // The dot in the directory "b.c" is not taken for an extension: the new one is appended to
    // "movie", whereas "video.mov" has its own replaced.
    EXPECT_EQ(hotspotpair::besideMovie("/a/b.c/movie", "hsi"), "/a/b.c/movie.hsi");
}

} // namespace
