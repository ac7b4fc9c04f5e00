// The simple search on a real X display: an Xvfb server of its own, the reader driven
// by xdotool (tests/panes/search/drive_search.sh), the screen read back by ImageMagick's
// import. The search tool's pop-up on the home screen opens the search screen, the word
// typed into the search box runs the search, the result blocks are drawn
// in the left dock, and a click on an index entry reaches the list and opens its article.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/command_output.h"
#include "support/screen_shot.h"
#include "support/tempdir.h"

namespace {

using vqtest::Shot;

TEST(SimpleSearchDisplay, TypedWordsShowTheBlocksAndAClickedEntryOpensItsArticle)
{
    if (const std::string tool = vqtest::missingTool({"Xvfb", "xauth", "xdotool", "import", "convert"});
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
