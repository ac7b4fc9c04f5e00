/*
 * Checks the two ways trace text travels: the printf-like functions, which filter by level and
 * write to one output or to message boxes, and the registered trace and error streams. Level,
 * output, pending text and stream registrations are process-wide, so most tests work inside a
 * TraceCapture or put back the values they replaced. The two ways meet when an error stream is
 * installed, which detaches the printf-like output.
 */
#include "base/errors/trace.h"
#include "platform/testing/testing.h"
#include "platform/user/user.h"
#include "support/capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using basetest::CaptureStream;
using basetest::TestHooks;
using basetest::TraceCapture;

TEST(TraceTest, LinesArePrintedOnlyBetweenLevel1AndTheTraceLevel)
{
    struct Case
    {
        int32_t traceLevel;
        int32_t lineLevel;
        bool printed;
    };
    // A line is printed when its level is at least 1 and at most the trace level. With trace level
    // 5, lines of levels 1 and 5 pass while 6, 0 and -1 are dropped; with trace level 0 nothing
    // passes.
    const Case cases[] = {
        {5, 5, true},  {5, 6, false}, {5, 1, true}, {5, 0, false}, {5, -1, false},
        {0, 0, false}, {0, 1, false}, {1, 1, true}, {9, 9, true},  {9, 10, false},
    };
    for (const Case& c : cases) {
        TraceCapture trace(c.traceLevel);
        tracePrintf(c.lineLevel, "#line %d\n", c.lineLevel);
        EXPECT_EQ(trace.lines, c.printed ? "#line " + std::to_string(c.lineLevel) + "\n" : "")
            << "trace level " << c.traceLevel << ", line level " << c.lineLevel;
    }
}

TEST(TraceTest, LevelAndOutputSettersAnswerThePreviousValues)
{
    int32_t start = traceGetLevel();
    EXPECT_EQ(traceSetLevel(7), start);
    EXPECT_EQ(traceGetLevel(), 7);
    EXPECT_EQ(traceSetLevel(start), 7);
    // The pointer is only stored and compared, not used as a file. It gives the setter a distinct
    // non-null value, and the old output is put back before anything is printed.
    auto* file = reinterpret_cast<JQF_File*>(&start);
    JQF_File* before = traceSetOutput(file);
    EXPECT_EQ(traceSetOutput(before), file);
}

TEST(TraceTest, ErrorCodesArePrintedByFamily)
{
    struct Case
    {
        uint32_t code;
        std::string line;
    };
    // The lower 16 bits are read as signed, so 0xFFFF prints as -1. Family 2 has no name here,
    // unlike in the printed errors, and shows the whole code: 0x00020005 is 131077.
    const Case cases[] = {
        {0x00000007, "#JQ Error : 7\n"},
        {0x0000FFFF, "#JQ Error : -1\n"},
        {0x00010002, std::string("#Ansi Error : 2 [") + std::strerror(2) + "]\n"},
        {0x0001000D, std::string("#Ansi Error : 13 [") + std::strerror(13) + "]\n"},
        {0x00020005, "#Unknown Error : 131077\n"},
        {0xFFFFFFFF, "#Unknown Error : -1\n"},
    };
    for (const Case& c : cases) {
        TraceCapture trace(3);
        tracePrintError(3, c.code);
        EXPECT_EQ(trace.lines, c.line);
    }
    // At trace level 3 a level of 4 is too high and 0 is too low, so error codes obey the same
    // bounds as ordinary lines.
    TraceCapture trace(3);
    tracePrintError(4, 0x10002);
    tracePrintError(0, 0x10002);
    EXPECT_EQ(trace.lines, "");
}

TEST(TraceTest, ALineOf31999CharactersIsWritten)
{
    TraceCapture trace(1);
    // The longest line accepted: 31999 characters and the terminating zero fill 32000 bytes. One
    // more character ends the program, as the next test shows.
    std::string text(31999, 'x');
    tracePrintf(1, "%s", text.c_str());
    EXPECT_EQ(trace.lines, text);
}

TEST(TraceDeathTest, ALineOf32000CharactersEndsTheProgram)
{
    EXPECT_EXIT(
        {
            TraceCapture trace(1);
            std::string text(32000, 'x');
            tracePrintf(1, "%s", text.c_str());
        },
        testing::ExitedWithCode(1), "message box \"\": #Trace overflow - exiting !");
}

TEST(TraceTest, WithoutAnOutputEveryLineIsShownInABox)
{
    // Boxes recorded by earlier tests would otherwise be counted below.
    vqtest::resetDisplayRecords();
    int32_t previous = traceSetLevel(2);
    traceSetOutput(nullptr);
    tracePrintf(2, "#first %s\n", "line");
    tracePrintf(3, "#not shown\n");
    tracePrintf(1, "#second\n");
    traceSetLevel(previous);
    const auto& boxes = vqtest::shownMessageBoxes();
    // Levels 2 and 1 pass at trace level 2 and level 3 does not, hence two boxes. The assertion
    // stops the test before a missing box is indexed.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "#first line\n");
    EXPECT_EQ(boxes[0].caption, "");
    EXPECT_EQ(boxes[0].type, MB_ICONEXCLAMATION);
    EXPECT_EQ(boxes[1].text, "#second\n");
}

TEST(TraceTest, PendingErrorTextIsRaisedAsAnAssertion)
{
    TestHooks hooks(true);
    // Raising takes two calls: the text is formatted and kept first, then thrown with the caller's
    // file and line.
    traceSetErrorText("#JQ_InitString : Not enough room %d\n", 40);
    EXPECT_STREQ(traceErrorText(), "#JQ_InitString : Not enough room 40\n");
    try {
        traceThrowError("strlib", 197);
        FAIL() << "not thrown";
    } catch (const AAssertError& e) {
        EXPECT_STREQ(e.fFile, "strlib");
        EXPECT_EQ(e.fLine, 197);
        EXPECT_STREQ(errorMessage, "#JQ_InitString : Not enough room 40\n");
    }
}

TEST(TraceTest, AnOverlongPendingTextBecomesEmptyAndRaisesTheTraceAssertion)
{
    TestHooks hooks(true);
    // As many characters as the constant leaves no room for the terminating zero. The pending text
    // must already be empty when the assertion arrives, so no cut-off message stays behind.
    std::string text(kTraceBufferSize, 'p');
    try {
        traceSetErrorText("%s", text.c_str());
        FAIL() << "not thrown";
    } catch (const AAssertError& e) {
        EXPECT_STREQ(e.fFile, "trace");
        EXPECT_EQ(e.fLine, 93);
        EXPECT_STREQ(traceErrorText(), "");
    }
}

// Stream registration: the error stream follows the trace stream until another stream
// is installed as error stream.
TEST(TraceStreamTest, ErrorStreamFollowsNewTraceStreamsUntilAnotherIsInstalled)
{
    setErrorStream(nullptr);
    ATraceStream& start = traceStream(0);
    EXPECT_EQ(&errorStream(0), &start);
    {
        // Constructing a stream is enough to make it the current trace stream; no call is needed.
        ATraceStream second;
        EXPECT_EQ(&traceStream(0), &second);
        EXPECT_EQ(&errorStream(0), &second);
        {
            CaptureStream installed;
            setErrorStream(&installed);
            // With an error stream installed, a new trace stream takes over only the trace side.
            // The registration is undone before the block ends and installed is destroyed.
            ATraceStream third;
            EXPECT_EQ(&traceStream(0), &third);
            EXPECT_EQ(&errorStream(0), &installed);
            setErrorStream(nullptr);
        }
        // Destroying the current trace stream hands the place back to the default one.
    }
    EXPECT_EQ(&traceStream(0), &gDefaultTraceStream);
    EXPECT_EQ(traceStream(0).isNull(), 1);
}

TEST(TraceStreamTest, DestroyingTheErrorStreamDetachesIt)
{
    {
        CaptureStream capture;
        setErrorStream(&capture);
        EXPECT_EQ(&errorStream(0), &capture);
    }
    // The stream was destroyed while still installed; the lookup must fall back to the trace
    // stream instead of returning a reference to a dead object.
    EXPECT_EQ(&errorStream(0), &traceStream(0));
}

TEST(TraceStreamTest, RequestedLevelIsKeptAndInstallingDetachesTheProceduralOutput)
{
    struct Installed : CaptureStream
    {
        void onInstall() override { ++installs; }
        int installs = 0;
    } stream;
    auto* file = reinterpret_cast<JQF_File*>(&stream);
    traceSetOutput(file);
    setErrorStream(&stream);
    EXPECT_EQ(stream.installs, 1);
    // The setter answers the previous output. Null here shows that installing the error stream
    // already detached the one set above.
    EXPECT_EQ(traceSetOutput(nullptr), nullptr);
    errorStream(5) << "x";
    // Called for its side effect: asking for a stream records the level even when nothing is
    // written.
    traceStream(2);
    EXPECT_EQ(gRequestedLevel, 2);
    EXPECT_EQ(stream.levels, std::vector<int32_t>{5});
    setErrorStream(nullptr);
}
