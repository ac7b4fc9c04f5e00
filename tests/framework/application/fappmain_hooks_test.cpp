// The application object's answers to the base library's hooks: errors, warning boxes and
// idle polling during long work, and the error box shown without an application.
#include "fw_support.h"

#include "base/errors/apphooks.h"
#include "framework/application/fappmain.h"
#include "framework/controls/fcursors.h"
#include "platform/testing/testing.h"
#include "support/capture.h"

#include <gmock/gmock.h>

namespace fwtest {
namespace {

using testing::HasSubstr;

// The box names no unit or line of the code, which go to the log: the person reads that the
// reader met an error of its own, or what the raiser wrote for them (a data file missing).
TEST(AppHooksTest, ErrorBoxWithoutApplicationShowsNoUnitOfTheCode)
{
    vqtest::resetDisplayRecords();
    basetest::ErrorStreamCapture log;
    errorMessage[0] = 0;
    AApp::reportError(AAssertError("fresourc", 605), 0, nullptr);
    formatErrorMessage("details");
    AApp::reportError(AMemError("bstring", 83), MB_OKCANCEL, nullptr);
    try {
        // Raised to this test rather than answered (and ended on) by the hooks in place.
        AErrorsThrough through([](const AError&) { return true; });
        dataFileFailed("glb_docvig.of7", "appdataVQ", 97);
    } catch (const AAssertError& error) {
        AApp::reportError(error, 0, nullptr);
    }
    const auto& boxes = vqtest::shownMessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.caption, "Vastoria");
        EXPECT_EQ(box.text.find("line"), std::string::npos) << box.text;
    }
    EXPECT_NE(boxes[0].text.find("erreur interne"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(boxes[0].type, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(boxes[1].text, boxes[0].text) << "an internal text is not the person's";
    EXPECT_EQ(boxes[1].type, MB_OKCANCEL | MB_ICONEXCLAMATION);
    EXPECT_NE(boxes[2].text.find("\xAB glb_docvig.of7 \xBB"), std::string::npos) << boxes[2].text;
    EXPECT_NE(boxes[2].text.find("r\xE9installez"), std::string::npos) << boxes[2].text;
    for (const char* logged :
         {"AAssertError File fresourc;line 605", "AMemError File bstring;line 83 details",
          "AAssertError File appdataVQ;line 97"})
        EXPECT_NE(log.stream.text.find(logged), std::string::npos) << logged << "\n" << log.stream.text;
}

// A data file's error told and set aside, then a file error that brings no message: its box
// says the reader met an error of its own, where it named the data file of the older one.
TEST(AppHooksTest, TheBoxOfAnErrorWithoutAMessageNamesNoFileOfAnOlderOne)
{
    vqtest::resetDisplayRecords();
    basetest::ErrorStreamCapture log;
    // Both raised to this test rather than answered by the hooks in place.
    AErrorsThrough through([](const AError&) { return true; });
    try {
        dataFileFailed("images.fmt", "gviews", 898);
    } catch (const AAssertError&) {
        // Told once and the view shows no picture, as the picture views do.
    }
    try {
        throwJQError(AFileError("bstream", 15, 2012));
    } catch (const AJQError& error) {
        AApp::reportError(error, 0, nullptr);
    }
    const auto& boxes = vqtest::shownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("erreur interne"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(boxes[0].text.find("images.fmt"), std::string::npos) << boxes[0].text;
}

// An application that writes the errors it stops on to the standard error output.
class StoppingApp : public AApp
{
public:
    int32_t showError(const AError& error, int32_t) override
    {
        std::fprintf(stderr, "stopping on %s at %s:%d\n", error.className(), error.fFile ? error.fFile : "",
                     error.fLine);
        return 1;
    }
};

TEST(AppHooksTest, ApplicationAnswersThrowableErrorsAndShowsTheOthers)
{
    vqtest::resetDisplayRecords();
    AApp app;
    EXPECT_EQ(theApp(), &app);
    EXPECT_EQ(app.handleError(ALocalError()), 0);
    EXPECT_TRUE(vqtest::shownMessageBoxes().empty());
    EXPECT_EQ(app.handleError(AMemError("x", 1)), 1);
    ASSERT_EQ(vqtest::shownMessageBoxes().size(), 1u);
    EXPECT_EQ(vqtest::shownMessageBoxes()[0].caption, "Vastoria");
    // Without an owner, the application's own error box is used.
    StoppingApp redirected;
    testing::internal::CaptureStderr();
    AApp::reportError(AError("y", 2), 0, nullptr);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("stopping on AError at y:2"));
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), 1u);
}

// Records the errors the base library asks it about; lets them all through.
class AskedApp : public AApp
{
public:
    int16_t handleError(const AError& error) override
    {
        asked.push_back(error.className());
        return 0;
    }
    std::vector<std::string> asked;
};

TEST(AppHooksTest, TheBaseLibraryReportsItsErrorsToTheApplication)
{
    AskedApp app;
    basetest::ErrorStreamCapture capture;
    try {
        assertFailed("unit", 3);
        FAIL() << "not thrown";
    } catch (const AAssertError& e) {
        EXPECT_EQ(e.fLine, 3);
    }
    EXPECT_EQ(appHandleError(AMemError("m", 4)), 0);
    EXPECT_EQ(app.asked, (std::vector<std::string>{"AAssertError", "AMemError"}));
}

TEST(AppHooksTest, WarningsOfTheBaseLibraryComeUpAsBoxesWithoutOwner)
{
    AApp app;
    vqtest::resetDisplayRecords();
    appWarningBox("#Trace overflow - exiting !\n");
    ASSERT_EQ(vqtest::shownMessageBoxes().size(), 1u);
    EXPECT_EQ(vqtest::shownMessageBoxes()[0].owner, nullptr);
    EXPECT_EQ(vqtest::shownMessageBoxes()[0].text, "#Trace overflow - exiting !\n");
    EXPECT_EQ(vqtest::shownMessageBoxes()[0].type, MB_ICONEXCLAMATION);
}

class IdlePollTest : public FrameworkTest
{
};

TEST_F(IdlePollTest, LongWorkStepsTheBusyCursorAtMostOnceEvery100Ms)
{
    vqtest::useTestClock(0x20000);
    pollIdle(); // nothing to step without a busy cursor
    EXPECT_FALSE(app->hasBusyCursor());
    {
        AAnimatedCursor busy(app, 257, 7);
        vqtest::advanceClock(101);
        pollIdle();
        EXPECT_EQ(app->getCursorId(), 258);
        pollIdle(); // too soon
        vqtest::advanceClock(100);
        pollIdle(); // still not more than 100 ms
        EXPECT_EQ(app->getCursorId(), 258);
        vqtest::advanceClock(1);
        pollIdle();
        EXPECT_EQ(app->getCursorId(), 259);
    }
    vqtest::useRealClock();
}

} // namespace
} // namespace fwtest
