// The hooks through which the base library reaches the application, and their defaults.
#include "base/errors/apphooks.h"

#include "base/errors/berror.h"
#include "platform/testing/testing.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(AppHooks, WithoutAnApplicationTheErrorIsShownWithClassFileAndLineAndEndsTheProgram)
{
    vqtest::resetDisplayRecords();
    // The message text is shared state that the default handler adds to its box. Emptied here, it
    // leaves the first box with only the file and line.
    errorMessage[0] = 0;
    EXPECT_EQ(appHandleError(AAssertError("fresourc", 605)), 1);
    formatErrorMessage("details");
    // Throwable or not, an error nobody answers stops.
    EXPECT_EQ(appHandleError(ALocalError()), 1);
    // Called directly, the default answers 1 as well, and its box carries the "details" set above.
    EXPECT_EQ(defaultHandleError(AMemError("bstring", 83)), 1);
    const auto& boxes = vqtest::shownMessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].caption, "AAssertError");
    EXPECT_EQ(boxes[0].text, "File fresourc;line 605\n");
    EXPECT_EQ(boxes[0].type, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(boxes[1].caption, "ALocalError");
    EXPECT_EQ(boxes[2].caption, "AMemError");
    EXPECT_EQ(boxes[2].text, "File bstring;line 83\ndetails");
}

TEST(AppHooks, InstalledHooksAnswerUntilTheDefaultsComeBack)
{
    // Static, so the hooks can reach it without a capture. It outlives the test body, hence the
    // clear before use.
    static std::vector<std::string> seen;
    seen.clear();
    AAppHooks previous =
        setAppHooks(AAppHooks{[](const AError& e) -> int16_t {
                                  seen.push_back(std::string("error ") + e.className());
                                  // Differs from the default's 1, so the 0 checked below can only
                                  // have come from this hook.
                                  return 0;
                              },
                              [](const char* text) { seen.push_back(std::string("box ") + text); },
                              [] { seen.push_back("idle"); }});
    EXPECT_EQ(appHandleError(AMemError("x", 1)), 0);
    appWarningBox("careful");
    pollIdle();
    EXPECT_EQ(seen, (std::vector<std::string>{"error AMemError", "box careful", "idle"}));
    // Null members take the defaults: the idle poll does nothing and the box is shown.
    vqtest::resetDisplayRecords();
    // Replaces all three hooks at once; the set saved in `previous` stays untouched for the end of
    // the test.
    setAppHooks(AAppHooks{nullptr, nullptr, nullptr});
    pollIdle();
    appWarningBox("plain");
    // Still the three entries from before: neither call reached the replaced hooks.
    EXPECT_EQ(seen.size(), 3u);
    ASSERT_EQ(vqtest::shownMessageBoxes().size(), 1u);
    EXPECT_EQ(vqtest::shownMessageBoxes()[0].text, "plain");
    // Hooks are global to the process, so the set found at the start goes back for the tests that
    // follow.
    setAppHooks(previous);
}

} // namespace
