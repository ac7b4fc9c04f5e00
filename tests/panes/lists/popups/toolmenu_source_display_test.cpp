// A tool-bar pop-up on a real X display: an Xvfb server of its own, the reader
// driven by xdotool (tests/panes/drive_toolmenu.sh), the windows read back by xwininfo.
// The pop-up of the search-mode button opens under the button the reader clicked, not
// over it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "support/command_output.h"
#include "support/screen_shot.h"
#include "support/tempdir.h"

namespace {

TEST(ToolMenuDisplay, APopUpOpensUnderItsButton)
{
    if (const std::string tool = vqtest::missingTool({"Xvfb", "xauth", "xdotool", "xwininfo", "import"});
        !tool.empty())
        GTEST_SKIP() << tool << " is missing: install xvfb, xdotool, x11-utils and imagemagick";
    vqtest::TempDir dir;
    vqtest::xvfbScript(dir.path(), "",
                       VQ_SOURCE_DIR "/tests/panes/drive_toolmenu.sh " VQ_BUILD_DIR "/vastoria " +
                           dir.path());
    const std::vector<std::string> events = vqtest::fileLines(dir.file("events"));
    std::string all;
    for (const auto& e : events)
        all += e + "\n";
    ASSERT_EQ(events, (std::vector<std::string>{"home ok", "popup ok"}))
        << all << vqtest::TempDir::read(dir.file("stderr")) << vqtest::TempDir::read(dir.file("xvfb.log"));
    std::ifstream in(dir.file("popup"));
    int x = 0, y = 0, width = 0, height = 0;
    ASSERT_TRUE(in >> x >> y >> width >> height) << vqtest::TempDir::read(dir.file("popup"));
    // The reader clicked the button's middle, at (68, 58): the pop-up starts below that
    // point, within the button's lower half, and spans it from the button's left.
    EXPECT_GT(y, 58) << "the pop-up covers the button it came from";
    EXPECT_LE(y, 58 + 20);
    EXPECT_LE(x, 68);
    EXPECT_GT(x + width, 68);
    EXPECT_GT(height, 20);
    vqtest::Shot shot(dir.file("popup.png"));
    EXPECT_TRUE(shot.ok());
}

} // namespace
