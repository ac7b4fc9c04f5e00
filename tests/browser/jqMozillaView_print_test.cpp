// The browser view's printing through the engine: the print waits for the engine's end of
// the job while the reader's events go on, the page set-up and the preview work on the
// view's one settings object, and a browser without printing raises the allocation error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errors/berror.h"
#include "browser/jqMozillaView.h"
#include "platform/testing/testing.h"
#include "support/capture.h"
#include "view_support.h"

namespace {

using brtest::BrowserViewTest;
using Lines = std::vector<std::string>;
// Shared set-up for the tests that need a page to print: the jobs the engine records carry the
// page's address, so most of them load one first.
class BrowserViewPrint : public BrowserViewTest
{
protected:
    // A view that shows that page.
    AMozillaView* viewShowing(const std::string& url)
    {
        AMozillaView* view = makeView(ARect(0, 0, 300, 200));
        // The load is pumped to its end here, so the load's own events are over before a test
        // starts a job on the view.
        view->loadUrl(AString(url.c_str()));
        pump(view);
        return view;
    }
};

// The engine's calls since the last look.
Lines takeCalls(VqRecordingBrowserView* engine)
{
    // Copied before the clear, so that each comparison covers just what the engine was asked since
    // the previous look.
    Lines calls = engine->fCalls;
    engine->fCalls.clear();
    return calls;
}

TEST_F(BrowserViewPrint, APrintWaitsForTheEnginesStopWithOneDotPerTurn)
{
    const std::string url = pageUrl("page1.html");
    AMozillaView* view = viewShowing(url);
    VqRecordingBrowserView* engine = engineOf(view);
    struct Case
    {
        int32_t turns;
        const char* dots;
    };
    // The number of turns the engine keeps the job open drives the wait: 0 turns print no dot, 3
    // turns print three, whatever the page.
    for (const Case c : {Case{0, ""}, Case{1, "."}, Case{3, "..."}}) {
        SCOPED_TRACE(c.turns);
        engine->fPrintTurns = c.turns;
        // Drops the page's load, or the previous case's calls, so that the single print line
        // checked below stands for this case alone.
        takeCalls(engine);
        // Commands that come during the wait start nothing on the engine.
        bool ranDuringTheJob = false;
        // Runs inside the wait of the outer doPrint. The commands answer gNoChangeCommand whether
        // or not they start a job, so these answers prove little by themselves; the engine's call
        // list after the job, with one print line in it, shows that the nested commands were
        // dropped.
        engine->fWhilePrinting = [&] {
            ranDuringTheJob = true;
            EXPECT_TRUE(engine->printing());
            EXPECT_EQ(view->doPrint(), gNoChangeCommand);
            EXPECT_EQ(view->doPrintPreview(), gNoChangeCommand);
            EXPECT_EQ(view->doPrintSetup(), gNoChangeCommand);
        };
        basetest::ErrorStreamCapture log;
        EXPECT_EQ(view->doPrint(), gNoChangeCommand);
        // Without this flag a callback that was never run would let the expectations inside it
        // pass unseen.
        EXPECT_TRUE(ranDuringTheJob);
        EXPECT_FALSE(engine->printing());
        // For 3 turns the whole text is "BeginPrint ", two line ends, "...EndPrint" and a line
        // end.
        EXPECT_EQ(log.stream.text, std::string("BeginPrint \n\n") + c.dots + "EndPrint\n");
        EXPECT_EQ(takeCalls(engine), Lines{"print " + url});
    }
    // Once the wait is over, printing starts again.
    engine->fWhilePrinting = nullptr;
    // The callback had to be taken off first: it refers to a flag local to the loop body, which is
    // gone by now.
    view->doPrint();
    EXPECT_EQ(takeCalls(engine), Lines{"print " + url});
}

TEST_F(BrowserViewPrint, AJobTheEngineRefusesIsNotWaitedFor)
{
    AMozillaView* view = makeView(ARect(0, 0, 300, 200));
    VqRecordingBrowserView* engine = engineOf(view);
    // The engine refuses the job at the call itself, so no end of job will ever be reported and a
    // wait for one would not finish.
    engine->fPrintResult = kVqBrowserFailed;
    basetest::ErrorStreamCapture log;
    EXPECT_EQ(view->doPrint(), gNoChangeCommand);
    // No dot stands between the two marks, as the wait is skipped; EndPrint is still written, and
    // the failure is logged on both sides of it.
    EXPECT_EQ(log.stream.text, "BeginPrint \n\nCouldn't print the page\nEndPrint\nPage not printed\n");
    EXPECT_FALSE(engine->printing());
}

// A job the engine refuses, or one that ends failed (the printer's file not written, as on
// a full disk), is told to the person in French; one that ends well is not.
TEST_F(BrowserViewPrint, AFailedJobIsToldAndAWholeOneIsNot)
{
    struct Case
    {
        int32_t refused;
        int32_t ended;
        bool told;
    };
    // Either failure is enough for the message: the third case has a good end status, yet the job
    // was refused before it could end.
    const Case cases[] = {
        {0, kVqBrowserOk, false},
        {0, kVqBrowserFailed, true},
        {kVqBrowserFailed, kVqBrowserOk, true},
    };
    const std::string url = pageUrl("page1.html");
    AMozillaView* view = viewShowing(url);
    VqRecordingBrowserView* engine = engineOf(view);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.refused) + " " + std::to_string(c.ended));
        engine->fPrintResult = c.refused;
        engine->fPrintEndStatus = c.ended;
        // The record of message boxes outlives a case, so a box left from the failed second case
        // must not be counted for the third.
        vqtest::resetDisplayRecords();
        view->doPrint();
        // The texts of all the boxes are joined, so the test holds whichever box carries the
        // sentence and however many are shown.
        std::string told;
        for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes())
            told += box.text;
        // The bytes EA and E9 are the accented letters in the system's code page. The literal is
        // cut after E9 because the "e" that follows is a hexadecimal digit and would be read as
        // part of the escape.
        EXPECT_EQ(told.find("La page n'a pas pu \xEAtre imprim\xE9"
                            "e") != std::string::npos,
                  c.told)
            << told;
    }
}

TEST_F(BrowserViewPrint, ThePageSetUpChoicesReachTheLaterPrintsAndPreviews)
{
    const std::string url = pageUrl("page1.html");
    AMozillaView* view = viewShowing(url);
    VqRecordingBrowserView* engine = engineOf(view);
    // The null out-pointer is answered with a code, before any settings are handed.
    EXPECT_EQ(view->getPrintSettings(nullptr), NS_ERROR_NULL_POINTER);
    nsIPrintSettings* first = nullptr;
    nsIPrintSettings* second = nullptr;
    ASSERT_EQ(view->getPrintSettings(&first), NS_OK);
    ASSERT_EQ(view->getPrintSettings(&second), NS_OK);
    EXPECT_EQ(first, second) << "one settings object for the view's life";
    // Each successful call hands a reference of its own. The second is given back at once, while
    // the first is kept to look at the object after the page set-up.
    second->Release();

    // Stands for the person's choices in the page set-up: it writes to the settings object the
    // engine was handed.
    engine->fPageSetupChoice = [](nsIPrintSettings& settings) {
        settings.SetOrientation(nsIPrintSettings::kLandscapeOrientation);
        settings.SetPaperName("iso_a5");
    };
    takeCalls(engine);
    EXPECT_EQ(view->doPrintSetup(), gNoChangeCommand);
    int32_t orientation = -1;
    // Read through the pointer obtained before the set-up, so the choice must have gone into the
    // shared object and not into a copy of it.
    first->GetOrientation(&orientation);
    EXPECT_EQ(orientation, nsIPrintSettings::kLandscapeOrientation);
    first->Release();
    view->doPrint();
    view->doPrintPreview();
    EXPECT_EQ(takeCalls(engine), (Lines{"page setup", "print " + url + " landscape paper iso_a5",
                                        "preview " + url + " landscape paper iso_a5"}));
}

TEST_F(BrowserViewPrint, ThePrintingPromptServiceSetsUpOnlyOverABrowsersPageWindow)
{
    AMozillaView* view = viewShowing(pageUrl("page1.html"));
    VqRecordingBrowserView* engine = engineOf(view);
    nsIPrintingPromptService* prompts = nullptr;
    ASSERT_EQ(VqGetServiceByContractID(NS_PRINTINGPROMPTSERVICE_CONTRACTID, NS_IPRINTINGPROMPTSERVICE_IID,
                                       reinterpret_cast<void**>(&prompts)),
              NS_OK);
    ASSERT_NE(prompts, nullptr);
    nsIPrintSettings* settings = nullptr;
    ASSERT_EQ(view->getPrintSettings(&settings), NS_OK);
    engine->fPageSetupChoice = [](nsIPrintSettings& chosen) { chosen.SetPaperName("iso_a5"); };
    takeCalls(engine);
    // Without a window there is no browser to set up: the call fails and the engine records
    // nothing.
    EXPECT_EQ(prompts->ShowPageSetup(nullptr, settings, nullptr), kVqBrowserInvalidArg);
    EXPECT_TRUE(takeCalls(engine).empty());
    nsIDOMWindow* window = nullptr;
    ASSERT_EQ(view->getBrowser()->GetContentDOMWindow(&window), NS_OK);
    // Window and settings are both required. The single "page setup" line checked further down
    // covers this call and the next, so the refused one did not reach the engine.
    EXPECT_EQ(prompts->ShowPageSetup(window, nullptr, nullptr), kVqBrowserInvalidArg);
    EXPECT_EQ(prompts->ShowPageSetup(window, settings, nullptr), NS_OK);
    std::string paper;
    settings->GetPaperName(&paper);
    EXPECT_EQ(paper, "iso_a5");
    EXPECT_EQ(takeCalls(engine), Lines{"page setup"});
    window->Release();
    settings->Release();
    prompts->Release();
}

TEST_F(BrowserViewPrint, ThePreviewTogglesOnWhatTheEngineReports)
{
    const std::string url = pageUrl("page1.html");
    AMozillaView* view = viewShowing(url);
    VqRecordingBrowserView* engine = engineOf(view);
    takeCalls(engine);
    // One command both opens and closes the preview: three calls in a row record an opening, an
    // end and an opening.
    view->doPrintPreview();
    EXPECT_TRUE(engine->previewing());
    view->doPrintPreview();
    EXPECT_FALSE(engine->previewing());
    view->doPrintPreview();
    EXPECT_TRUE(engine->previewing());
    EXPECT_EQ(takeCalls(engine), (Lines{"preview " + url, "preview end", "preview " + url}));
}

TEST_F(BrowserViewPrint, ABrowserWithoutPrintingRaisesTheAllocationErrorBeforeAnything)
{
    // The printing face is withheld while the view is made and restored straight after; the view
    // made in between stays without it, as the checks below show.
    VqRecordingBrowserView::withoutFaces({VqBrowserFace::Print});
    AMozillaView* view = makeView(ARect(0, 0, 300, 200));
    VqRecordingBrowserView::withoutFaces({});
    VqRecordingBrowserView* engine = engineOf(view);
    takeCalls(engine);
    // Starts as a non-null pointer, so that the null found after the failed call is known to have
    // been written by it.
    nsIPrintSettings* settings = reinterpret_cast<nsIPrintSettings*>(view);
    EXPECT_EQ(view->getPrintSettings(&settings), NS_NOINTERFACE);
    EXPECT_EQ(settings, nullptr);
    basetest::ErrorStreamCapture log;
    EXPECT_THROW(view->doPrint(), AMemError);
    EXPECT_THROW(view->doPrintPreview(), AMemError);
    EXPECT_THROW(view->doPrintSetup(), AMemError);
    EXPECT_TRUE(takeCalls(engine).empty());
    // Searching for "Print" catches both the BeginPrint and the EndPrint marks, so the error is
    // raised before the job is even announced.
    EXPECT_EQ(log.stream.text.find("Print"), std::string::npos) << log.stream.text;
    EXPECT_FALSE(engine->printing());
}

TEST(BrowserPrintListener, TheFirstStopFinishesAndTheOtherReportsAreNotImplemented)
{
    // The count starts at zero: the test's AddRef makes it 1, and the Release on the last line
    // brings it back to 0, after which the listener must not be touched.
    auto* listener = new AMozillaWebProgressListener;
    EXPECT_EQ(listener->AddRef(), 1u);
    struct Case
    {
        const char* iid;
        int32_t code;
    };
    for (const Case c : {Case{NS_IWEBPROGRESSLISTENER_IID, NS_OK}, Case{NS_ISUPPORTS_IID, NS_OK},
                         Case{NS_IPRINTSETTINGS_IID, NS_NOINTERFACE}}) {
        // Preset to a non-null value, so that the refused interface shows the pointer really being
        // cleared.
        void* face = listener;
        EXPECT_EQ(listener->QueryInterface(c.iid, &face), c.code) << c.iid;
        // Compared through the interface's own type, since a base class need not lie at the
        // address of the whole object.
        EXPECT_EQ(face, c.code == NS_OK ? static_cast<void*>(static_cast<nsIWebProgressListener*>(listener))
                                        : nullptr)
            << c.iid;
        // A granted interface took the count to 2, and giving it back must leave the test's own
        // reference; a refused one took none.
        if (face)
            EXPECT_EQ(listener->Release(), 1u);
    }
    // The start of a network load is accepted but is no end: only the stop bit finishes the
    // listener.
    EXPECT_EQ(listener->OnStateChange(nullptr, nullptr, kVqStateStart | kVqStateIsNetwork, 0), NS_OK);
    EXPECT_EQ(listener->isFinished(), 0);
    EXPECT_EQ(listener->OnProgressChange(nullptr, nullptr, 1, 2, 1, 2), NS_ERROR_NOT_IMPLEMENTED);
    EXPECT_EQ(listener->OnLocationChange(nullptr, nullptr, "x"), NS_ERROR_NOT_IMPLEMENTED);
    EXPECT_EQ(listener->OnStatusChange(nullptr, nullptr, 0, u"x"), NS_ERROR_NOT_IMPLEMENTED);
    EXPECT_EQ(listener->OnSecurityChange(nullptr, nullptr, 0), NS_ERROR_NOT_IMPLEMENTED);
    EXPECT_EQ(listener->isFinished(), 0);
    // Any stop, whatever its status, and it stays.
    EXPECT_EQ(listener->OnStateChange(nullptr, nullptr, kVqStateStop, static_cast<int32_t>(0x80004005u)),
              NS_OK);
    EXPECT_EQ(listener->isFinished(), 1);
    // A start after the stop does not reset the flag, so a listener that has finished cannot serve
    // for a second job.
    listener->OnStateChange(nullptr, nullptr, kVqStateStart, 0);
    EXPECT_EQ(listener->isFinished(), 1);
    EXPECT_EQ(listener->Release(), 0u);
}

} // namespace
