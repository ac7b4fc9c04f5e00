// The help entry without a help program, and the obsolete queue size.
#include "user_support.h"

#include "support/tempdir.h"

namespace vqtest {
namespace {

// Runs WinHelpA over a table of files and commands, comparing helpRequests() before and after each
// call to see whether the display was asked to open a page. It also checks that SetMessageQueue
// accepts a size of 120 and refuses 0.
class HelpTest : public UserTest
{
};

TEST_F(HelpTest, OnlyHtmlPagesGoToTheDesktopsViewer)
{
    TempDir dir;
    std::string page = dir.write("aide.html", "<html></html>");
    std::string old = dir.write("aide.hlp", "?");
    struct Case
    {
        std::string file;
        UINT command;
        BOOL result;
        bool asked; // handed to the display
    };
    // Drive Z: maps to the Linux root, so the prefix must be gone from linuxPath.
    const Case cases[] = {
        {"Z:" + page, HELP_CONTEXT, FALSE, true}, // no viewer on the headless display
        {"Z:" + page, HELP_QUIT, TRUE, false},
        {"Z:" + page, HELP_FORCEFILE, TRUE, false},
        {"Z:" + old, HELP_CONTENTS, FALSE, false},
        {"Z:" + dir.file("absent.html"), HELP_CONTEXT, FALSE, false},
        {"", HELP_CONTEXT, FALSE, false},
    };
    for (const Case& c : cases) {
        size_t before = helpRequests().size();
        EXPECT_EQ(WinHelpA(nullptr, c.file.c_str(), c.command, 42), c.result) << c.file;
        // Asserted rather than expected, because back() below needs an entry to exist.
        ASSERT_EQ(helpRequests().size(), before + (c.asked ? 1 : 0)) << c.file;
        if (c.asked) {
            EXPECT_EQ(helpRequests().back().linuxPath, page);
            EXPECT_EQ(helpRequests().back().command, c.command);
            EXPECT_EQ(helpRequests().back().data, 42u);
        }
    }
    EXPECT_TRUE(SetMessageQueue(120));
    EXPECT_FALSE(SetMessageQueue(0));
}

} // namespace
} // namespace vqtest
