// The simple search on a real X display: an Xvfb server made by xvfb-run, the reader driven
// by xdotool (tests/panes/search/drive_search.sh), the screen read back by ImageMagick's
// import. The search tool's pop-up on the home screen opens the search screen, the word
// typed into the search box runs the search, the result blocks are drawn
// in the left dock, and a click on an index entry reaches the list and opens its article.
#include <cairo.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/command_output.h"
#include "support/tempdir.h"

namespace {

// A screenshot read back; its pixels as 0xRRGGBB.
class Shot
{
public:
    explicit Shot(const std::string& png) : fSurface(cairo_image_surface_create_from_png(png.c_str())) {}
    ~Shot() { cairo_surface_destroy(fSurface); }
    Shot(const Shot&) = delete;
    Shot& operator=(const Shot&) = delete;

    bool ok() const { return cairo_surface_status(fSurface) == CAIRO_STATUS_SUCCESS; }
    uint32_t at(int x, int y) const
    {
        const unsigned char* row =
            cairo_image_surface_get_data(fSurface) + y * cairo_image_surface_get_stride(fSurface);
        return *reinterpret_cast<const uint32_t*>(row + x * 4) & 0xFFFFFF;
    }
    // Pixels that differ from the other shot inside [left, right) x [top, bottom).
    int differing(const Shot& other, int left, int top, int right, int bottom) const
    {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += at(x, y) != other.at(x, y);
        return n;
    }

private:
    cairo_surface_t* fSurface;
};

TEST(SimpleSearchDisplay, TypedWordsShowTheBlocksAndAClickedEntryOpensItsArticle)
{
    if (const std::string tool = vqtest::missingTool({"xvfb-run", "xdotool", "import", "convert"});
        !tool.empty())
        GTEST_SKIP() << tool << " is missing: install xvfb, xdotool and imagemagick";
    vqtest::TempDir dir;
    vqtest::xvfbScript(dir.path(), "",
                       VQ_SOURCE_DIR "/tests/panes/search/drive_search.sh " VQ_BUILD_DIR "/vastoria " +
                           dir.path());
    const std::vector<std::string> events = vqtest::fileLines(dir.file("events"));
    std::string all;
    for (const auto& e : events)
        all += e + "\n";
    const std::vector<std::string> expected{"home ok",    "modes ok",  "search ok",
                                            "results ok", "chosen ok", "clicked ok"};
    ASSERT_EQ(events, expected) << all << vqtest::TempDir::read(dir.file("stderr"));

    Shot results(dir.file("results.png")), clicked(dir.file("clicked.png"));
    ASSERT_TRUE(results.ok());
    ASSERT_TRUE(clicked.ok());
    // The index block's header band, and under it the first entry chosen by the search, on
    // the list style's colour of the chosen row.
    constexpr uint32_t kChosen = 0xC9D7ECu;
    EXPECT_EQ(results.at(200, 176), 0xA4B4CCu);
    EXPECT_EQ(results.at(150, 197), kChosen);
    EXPECT_NE(results.at(150, 217), kChosen);
    // The click moved the choice to the second entry and another article shows.
    EXPECT_NE(clicked.at(150, 197), kChosen);
    EXPECT_EQ(clicked.at(150, 217), kChosen);
    EXPECT_GT(results.differing(clicked, 256, 140, 760, 540), 1000);
}

} // namespace
