/*
 * Drives the error protocol through its stages: a message is formatted into a shared buffer, the
 * error is printed on the error stream, the hooks are asked, and the error is thrown or the
 * program ends. Cases that end the program run as death tests, which check the exit code and
 * standard error; the others install TestHooks and catch the exception. The message buffer, its
 * for-a-person flag, the current error and the class flags are globals, so text formatted in one
 * step is picked up by the error raised next. Tests that call raise() clear the current error
 * before they finish.
 */
#include "base/errors/apphooks.h"
#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "platform/testing/testing.h"
#include "platform/user/user.h"
#include "support/capture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

using basetest::CaptureStream;
using basetest::ErrorStreamCapture;
using basetest::TestHooks;
using basetest::TraceCapture;
using testing::HasSubstr;
using testing::Not;

TEST(ErrorTest, CheckAllocOfAPointerReturnsItAndReportsNothing)
{
    TestHooks hooks;
    ErrorStreamCapture capture;
    int x = 0;
    EXPECT_EQ(checkAlloc(&x, "unit", 1), &x);
    EXPECT_EQ(capture.stream.text, "");
    EXPECT_TRUE(hooks.asked.empty());
}

TEST(ErrorDeathTest, FailedAllocationPrintsTwoLinesShowsTheBoxAndEndsWithAFailureStatus)
{
    // The block runs in a child process and the pattern is matched against that child's standard
    // error, so the stream text and the box text must both arrive there, in this order. The two
    // differ in layout: the stream puts the message before the file and line, the box puts it
    // after them.
    EXPECT_EXIT(
        {
            ErrorStreamCapture capture(true);
            formatErrorMessage("out of room");
            checkAlloc(static_cast<void*>(nullptr), "unitx", 42);
        },
        testing::ExitedWithCode(kErrorExitCode),
        "#AMemError Exception : out of room\nFile unitx ; Line 42\n.*message box \"AMemError\": File "
        "unitx;line 42\nout "
        "of room");
}

TEST(ErrorDeathTest, FailedAssertionCarriesAnEmptyMessageAndStops)
{
    // The buffer is filled first on purpose: the header must read "Exception : " with nothing
    // before the line break, which holds only if the assertion drops "left over" instead of
    // printing it.
    EXPECT_EXIT(
        {
            ErrorStreamCapture capture(true);
            formatErrorMessage("left over");
            assertFailed("fcompo", 1095);
        },
        testing::ExitedWithCode(kErrorExitCode), "#AAssertError Exception : \nFile fcompo ; Line 1095\n");
}

TEST(ErrorDeathTest, AnErrorRaisedWhileReportingEndsAtOnceWithoutASecondReport)
{
    // A stream whose output itself fails.
    class FailingStream : public CaptureStream
    {
    public:
        ATraceStream& operator<<(const char*) override { assertFailed("stream", 7); }
    };
    // The process must still end with the normal error status, but without a box. A matcher
    // replaces the usual pattern because the check is for text that must be absent.
    EXPECT_EXIT(
        {
            FailingStream stream;
            setErrorStream(&stream);
            assertFailed("unit", 1);
        },
        testing::ExitedWithCode(kErrorExitCode), Not(HasSubstr("message box")));
}

TEST(ErrorTest, ThrowableErrorIsPrintedAskedAboutAndThrown)
{
    TestHooks hooks;
    ErrorStreamCapture capture;
    ALocalError error;
    error.fFile = "local";
    error.fLine = 12;
    formatErrorMessage("%s %d", "bad", 3);
    // Reporting alone prints the error, asks the hooks and comes back with 0; nothing is thrown
    // yet. The reporting flag must be 0 again here, as it must be after the throw below.
    EXPECT_EQ(reportError(error), 0);
    EXPECT_EQ(gErrorReporting, 0);
    try {
        throwError(error);
        // FAIL() returns from the test body, so a missing throw also skips the checks after the
        // handler.
        FAIL() << "not thrown";
    } catch (const AError& e) {
        EXPECT_STREQ(e.fFile, "local");
        EXPECT_EQ(e.fLine, 12);
    }
    EXPECT_EQ(gErrorReporting, 0);
    // The same two lines appear twice: once from reportError and once from throwError, which makes
    // a report of its own before it throws. The hooks are asked twice for the same reason.
    EXPECT_EQ(capture.stream.text, "#ALocalError Exception : bad 3\nFile local ; Line 12\n"
                                   "#ALocalError Exception : bad 3\nFile local ; Line 12\n");
    // Every report took the error stream at level 5.
    for (int32_t level : capture.stream.levels)
        EXPECT_EQ(level, 5);
    EXPECT_EQ(hooks.asked, (std::vector<std::string>{"ALocalError", "ALocalError"}));
}

TEST(ErrorTest, ThrowersThrowTheirOwnClassWhenTheApplicationLetsThemThrough)
{
    // With true the hooks let errors through, so even the allocation failure and the assertion,
    // which end the process in the death tests, arrive here as exceptions of their own class.
    TestHooks hooks(true);
    try {
        checkAlloc(static_cast<void*>(nullptr), "memunit", 5);
    } catch (const AMemError& e) {
        EXPECT_STREQ(e.fFile, "memunit");
        EXPECT_EQ(e.fLine, 5);
    }
    try {
        assertFailed("asserting", 6);
    } catch (const AAssertError& e) {
        EXPECT_STREQ(e.fFile, "asserting");
        EXPECT_EQ(e.fLine, 6);
        // The assertion brings no text, so the shared buffer is empty when it is caught, as in the
        // printed report with nothing after "Exception : ".
        EXPECT_STREQ(errorMessage, "");
    }
    try {
        throwJQError(AJQError("jq", 7, 0x10002));
    } catch (const AJQError& e) {
        EXPECT_EQ(e.fCode, 0x10002u);
    }
    EXPECT_EQ(hooks.asked, (std::vector<std::string>{"AMemError", "AAssertError", "AJQError"}));
    EXPECT_EQ(gErrorReporting, 0);
}

TEST(ErrorTest, MessageBufferTakesAtMost255Characters)
{
    TestHooks hooks(true);
    // The sizes include both ends of the accepted range: 0 gives an empty message, and 255
    // characters plus the terminating zero take 256 bytes.
    for (size_t n : {0u, 1u, 100u, 255u}) {
        std::string text(n, 'm');
        formatErrorMessage("%s", text.c_str());
        EXPECT_EQ(std::string(errorMessage), text);
    }
    std::string tooLong(256, 'm');
    try {
        formatErrorMessage("%s", tooLong.c_str());
        FAIL() << "a 256-character message was accepted";
    } catch (const AAssertError& e) {
        // The error comes from the formatter's own length check, not from the test, so it carries
        // that check's file name and line. These numbers have to match exactly.
        EXPECT_STREQ(e.fFile, "berror");
        EXPECT_EQ(e.fLine, 266);
    }
}

TEST(ErrorTest, CodedErrorsPrintAThirdLineByFamily)
{
    struct Case
    {
        uint32_t code;
        std::string line;
    };
    // The upper 16 bits choose the family and the lower 16 are shown as a signed number:
    // 0x0000FFFE is family 0 with -2, and 0x00010002 is family 1 with 2 and the C library's text
    // for it. A family without a name shows the whole code in decimal, so 0x00030001 gives 196609.
    const Case cases[] = {
        {0x00000005, "#[JQ Error : 5]\n"},
        {0x0000FFFE, "#[JQ Error : -2]\n"},
        {0x00010002, std::string("#[Ansi Error : 2 [") + std::strerror(2) + "]]\n"},
        {0x00020007, "#[Mac OS Error : 7]\n"},
        {0x00030001, "#[Unknown Error : 196609]\n"},
    };
    formatErrorMessage("coded");
    for (const Case& c : cases) {
        CaptureStream stream;
        // The file name is a temporary string that lives until the end of this statement, so the
        // error is built and printed in one expression.
        AJQError(("file" + std::to_string(c.code)).c_str(), 9, c.code).print(stream);
        EXPECT_EQ(stream.text,
                  "#AJQError Exception : coded\nFile file" + std::to_string(c.code) + " ; Line 9\n" + c.line)
            << std::hex << c.code;
        CaptureStream fileStream;
        AFileError("f", 1, c.code).print(fileStream);
        EXPECT_EQ(fileStream.text, "#AFileError Exception : coded\nFile f ; Line 1\n" + c.line);
    }
}

TEST(ErrorTest, PrintingOnTheNullStreamWritesNothing)
{
    // Level 9 leaves the procedural trace open to lines of levels 1 to 9, so text that strayed
    // from the null stream into it would show up in trace.lines.
    TraceCapture trace(9);
    ATraceStream& null = gDefaultTraceStream;
    EXPECT_EQ(null.isNull(), 1);
    AError("a", 1).print(null);
    AJQError("b", 2, 0x10002).print(null);
    EXPECT_EQ(trace.lines, "");
}

TEST(ErrorTest, RaiseThrowsAPlainErrorAndActivatesTheClassChain)
{
    struct Case
    {
        const AError* error;
        const char* raisedClass;
        // A class sets its own flag and those of its bases: AFileError sets three, its own,
        // AJQError's and AError's. Flags outside this list must be 0, so each raise also has to
        // clear what the previous case set.
        std::vector<int16_t*> active; // flags that must be set
    };
    AMemError mem("m", 5);
    AFileError file("f", 6, 77);
    ALocalError local;
    const Case cases[] = {
        {&mem, "AMemError", {&AMemError::sActive, &AError::sActive}},
        {&file, "AFileError", {&AFileError::sActive, &AJQError::sActive, &AError::sActive}},
        {&local, "ALocalError", {&ALocalError::sActive, &AThrowableError::sActive, &AError::sActive}},
    };
    int16_t* all[] = {&AError::sActive,          &AMemError::sActive,       &AAssertError::sActive,
                      &ANotImplemented::sActive, &AThrowableError::sActive, &ALocalError::sActive,
                      &AJQError::sActive,        &AFileError::sActive};
    for (const Case& c : cases) {
        try {
            // Two objects result from one raise: the exception in flight is a plain AError with
            // the file and line, while gCurrentError points to an instance of the raised class.
            c.error->raise();
            FAIL() << "not thrown";
        } catch (const AMemError&) {
            // Handlers are tried in order, so this one stands before the AError handler; placed
            // after it, it could not be reached and an AMemError thrown as such would go
            // unnoticed.
            FAIL() << "raise throws a plain AError";
        } catch (const AError& e) {
            EXPECT_STREQ(e.className(), "AError");
            EXPECT_EQ(e.fFile, c.error->fFile);
            EXPECT_EQ(e.fLine, c.error->fLine);
        }
        // Stops the test when there is no current error, since the next line calls a method
        // through the pointer.
        ASSERT_NE(gCurrentError, nullptr);
        EXPECT_STREQ(gCurrentError->className(), c.raisedClass);
        EXPECT_NE(gCurrentError, c.error); // the class's raised instance, not the original
        for (int16_t* flag : all) {
            bool wanted = std::find(c.active.begin(), c.active.end(), flag) != c.active.end();
            EXPECT_EQ(*flag, wanted ? 1 : 0) << c.raisedClass;
        }
    }
    // Clearing the current error must also take down the whole chain of flags, here the three left
    // by the ALocalError case.
    setCurrentError(nullptr);
    for (int16_t* flag : all)
        EXPECT_EQ(*flag, 0);
}

TEST(ErrorTest, RaisedCodedErrorKeepsItsCode)
{
    try {
        AFileError("f", 6, 2003).raise();
    } catch (const AError&) {
    }
    ASSERT_NE(gCurrentError, nullptr);
    // The caught object is a plain AError, so the code is read from the current error. The cast is
    // unchecked and relies on the raised class, AFileError, deriving from AJQError.
    EXPECT_EQ(static_cast<AJQError*>(gCurrentError)->fCode, 2003u);
    setCurrentError(nullptr);
}

// The base library's entry and the framework's one raise the same error.
TEST(ErrorTest, AssertionWithTextPutsTheTextInTheMessage)
{
    struct Entry
    {
        const char* name;
        void (*raise)(const char* text, const char* file, int32_t line);
    };
    // Both functions have the same signature, so one loop can hold them to the same results.
    const Entry entries[] = {{"assertFailedWithText", &assertFailedWithText},
                             {"appThrowAssert", &appThrowAssert}};
    TestHooks hooks(true);
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.name);
        try {
            entry.raise("#JQ_NewString : Not enough room\n", "strlib", 74);
            FAIL() << "not thrown";
        } catch (const AAssertError& e) {
            EXPECT_STREQ(errorMessage, "#JQ_NewString : Not enough room\n");
            EXPECT_STREQ(e.fFile, "strlib");
            EXPECT_EQ(e.fLine, 74);
        }
        // The text is taken as it stands, not as a format.
        try {
            // Used as a format, "%d" would look for an argument that is not there; the text has to
            // come out with its percent sign intact.
            entry.raise("100%d", "x", 1);
            FAIL() << "not thrown";
        } catch (const AAssertError&) {
            EXPECT_STREQ(errorMessage, "100%d");
        }
    }
}

// A data file's message, raised and handled, is not shown again by a later error that
// brings no message of its own: its box named a file that had nothing to do with it.
TEST(ErrorTest, AnErrorWithoutAMessageOfItsOwnShowsNoneLeftByAHandledOne)
{
    struct Case
    {
        const char* name;
        // A plain function pointer: the lambdas in the table convert to it because they capture
        // nothing.
        void (*raiseWithout)();
    };
    const Case cases[] = {
        {"a file error thrown", [] { throwJQError(AFileError("bstream", 1, 28)); }},
        {"a coded error raised", [] { AJQError("dossier", 2, 28).raise(); }},
        {"a file error raised", [] { AFileError("Postit", 3, 28).raise(); }},
        {"an allocation", [] { checkAlloc(static_cast<void*>(nullptr), "lo", 4); }},
        {"a plain error thrown", [] { throwError(AError("app", 5)); }},
    };
    TestHooks hooks(true);
    // Runs the function, catches what it throws and answers whether a message belongs to that
    // error. The question is put inside the handler, while the error object still exists.
    const auto shown = [](void (*raise)(), bool othersOnTheWay = true) {
        try {
            raise();
        } catch (const AError& error) {
            // Other errors met and handled on the way leave the message to it.
            if (othersOnTheWay) {
                try {
                    // This raise replaces the current error while the outer one is still being
                    // handled, so the answer below must depend on the error passed in and not on
                    // the latest one raised.
                    AFileError("cleanup", 9, 2).raise();
                } catch (const AError&) {
                }
            }
            return hasMessageForPerson(error);
        }
        ADD_FAILURE() << "not thrown";
        return false;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Told and set aside, as a picture that does not read is.
        EXPECT_TRUE(shown([] { dataFileFailed("C:\\Vastoria\\Media\\damaged.jpg", "fbitmap", 10); }));
        EXPECT_THAT(errorMessage, HasSubstr("damaged.jpg"));
        // The damaged.jpg message belonged to an error already handled. Text in the buffer is not
        // enough: it must have been written for the error being asked about.
        EXPECT_FALSE(shown(c.raiseWithout));
    }
    // A message written for the error raised next goes with it, and one a handler writes
    // for the error it passes on goes with that one.
    EXPECT_TRUE(shown([] {
        // Nothing is raised by this call; the message waits in the buffer and the next error
        // thrown takes it.
        formatDataFileMessage("C:\\Vastoria\\Data\\text.dat");
        throwJQError(AFileError("greader", 160, 28));
    }));
    EXPECT_TRUE(shown(
        [] {
            try {
                AFileError("styles", 1, 2).raise();
            } catch (const AError&) {
                formatErrorMessage("styles damaged");
                // Set after the text, this marks the message as one to show to a person. The bare
                // throw then passes on the same error object, which the outer handler asks about.
                gErrorMessageForPerson = 1;
                throw;
            }
        },
        false));
    // A box that borrows the buffer gives the message back as it was: still an older one's.
    EXPECT_TRUE(shown([] { dataFileFailed("C:\\Vastoria\\Media\\damaged.jpg", "fbitmap", 10); }));
    {
        // The inner block sets the lifetime: the message is restored when kept is destroyed.
        // Without that, other.dat would count as written for the error raised next, as in the
        // greader case, and the answer below would be true.
        const AErrorMessageKept kept;
        formatDataFileMessage("C:\\Vastoria\\Data\\other.dat");
    }
    EXPECT_FALSE(shown([] { AFileError("bstream", 6, 28).raise(); }));
    setCurrentError(nullptr);
}

// A handler that writes a message for the error it handles and passes it on (the styles
// file damaged at the start): the message goes with that error to whoever shows it, even
// when other errors are raised and handled on the way out, and none of those takes it.
TEST(ErrorTest, AMessageWrittenForARethrownErrorGoesWithIt)
{
    TestHooks hooks(true);
    // Run between the rethrow and the final question, it raises and handles an unrelated error
    // that must neither take the message nor detach it from its owner.
    const auto raiseOnTheWay = [] {
        try {
            AFileError("cleanup", 9, 2).raise();
        } catch (const AError& other) {
            EXPECT_FALSE(hasMessageForPerson(other)) << "the error on the way took the message";
        }
    };
    // Raised, or thrown by the C++ way with no number of its own.
    for (const bool raised : {true, false}) {
        SCOPED_TRACE(raised ? "raised" : "thrown unnumbered");
        bool shown = false;
        try {
            try {
                // raise() goes through the protocol and records a current error, while the bare
                // throw skips it. The message must find its error either way.
                if (raised)
                    AError("app_styles", 1979).raise();
                throw AError("app_styles", 1979);
            } catch (const AError&) {
                // A hex escape takes in every hex digit that follows it, so it matters that the
                // next character is a full stop.
                formatErrorMessage("Le fichier des styles est endommag\xE9.");
                gErrorMessageForPerson = 1;
                // Must be called inside a handler, because it passes on the exception being
                // handled. It ties the message just written to that exception, so later errors
                // leave it alone.
                rethrowWithMessage();
            }
        } catch (const AError& error) {
            raiseOnTheWay();
            shown = hasMessageForPerson(error);
        }
        EXPECT_TRUE(shown);
        EXPECT_STREQ(errorMessage, "Le fichier des styles est endommag\xE9.");
    }
    // What is not an error of the protocol passes through untouched.
    EXPECT_THROW(
        {
            try {
                // An int stands for an exception from outside the error classes; it must come out
                // as the same type, with no message attached.
                throw 7;
            } catch (int) {
                rethrowWithMessage();
            }
        },
        int);
    setCurrentError(nullptr);
}
