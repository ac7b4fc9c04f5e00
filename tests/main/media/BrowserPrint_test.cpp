// The dialogs that print through the browser, in the application started on the sample with
// every layer and its recording browser: the main frame's print of a registered movie opens
// the movie's print page and stops the movie once the page has loaded; a web page's dialog
// prints and sets up the page of the browser view that holds it. The print dialogs opened
// under the frame leave the frame's tool bar its command.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/tested_app_support.h"
#include "base/core/bhandle.h"
#include "base/errors/berror.h"
#include "base/errors/pathlog.h"
#include "browser/jqMozillaView.h"
#include "framework/commands/fcmdutil.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "framework/files/fresourc.h"
#include "framework/printing/fprinting.h"
#include "fw_app_support.h"
#include "fw_loop_support.h"
#include "main/printed_sample_support.h"
#include "main/vqentry.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/html/VQHtmlFlashPane.h"
#include "platform/browser/browser_view_recording.h"
#include "platform/kernel/paths.h"
#include "platform/testing/testing.h"
#include "print/ExpImpPane.h"
#include "print/pdf_support.h"
#include "support/command_output.h"
#include "support/tempdir.h"

namespace {

const char kMovie[] = "File:///Z:/films/vol.swf";

class BrowserPrint : public maintest::PrintedSampleTest
{
protected:
    void SetUp() override
    {
        PrintedSampleTest::SetUp();
        if (HasFatalFailure())
            return;
        auto* pane = dynamic_cast<VQFlashPane*>(app->fDockLCRPane ? app->fDockLCRPane->fFlashPane : nullptr);
        ASSERT_NE(pane, nullptr);
        movieView = pane->fFlashView;
        ASSERT_NE(movieView, nullptr);
        ASSERT_NE(engineOf(movieView), nullptr) << "the view has its recording browser";
    }
    static VqRecordingBrowserView* engineOf(AMozillaView* view)
    {
        return static_cast<VqRecordingBrowserView*>(view->getBrowser());
    }
    // The calls the engine was given since the last look, of those that start so.
    static std::vector<std::string> takeCalls(AMozillaView* view, const std::string& prefix = "")
    {
        std::vector<std::string> calls;
        for (const std::string& call : engineOf(view)->fCalls)
            if (call.rfind(prefix, 0) == 0 && call.rfind("place ", 0) != 0)
                calls.push_back(call);
        engineOf(view)->fCalls.clear();
        return calls;
    }
    template <class Dialog> Dialog* openUnder(AComponent* parent)
    {
        return objectCast<Dialog>(parent->findDescendantOfClass(Dialog::staticClassInfo(), nullptr));
    }
    AVQFlashPreviewDlg* printMovie(int16_t frame)
    {
        app->fFrame->setFlashPrintSource(movieView, kMovie, frame);
        run([&] { return app->fFrame->print(0); });
        return openUnder<AVQFlashPreviewDlg>(movieView);
    }
    AVQImpNetDlg* printPage()
    {
        app->fFrame->setAltExportTarget(movieView);
        run([&] { return app->fFrame->print(0); });
        return openUnder<AVQImpNetDlg>(movieView);
    }
    // The empty status of a finished load, as the engine reports it.
    static void loadEnds(AMozillaView* view)
    {
        engineOf(view)->deliver([](VqBrowserClient& client) { client.OnStatusChange(0, u""); });
    }
    // The dialog's page shown in its view, its address told as the engine tells it.
    static void pageShown(AVQFlashPreviewDlg* dialog)
    {
        const std::string url = "file:///" + std::string(dialog->fPagePath.text());
        engineOf(dialog->fBrowserView)->deliver([url](VqBrowserClient& client) {
            client.OnLocationChange(VqBrowserFrame::Top, url.c_str());
        });
    }
    static std::string linuxPath(const AString& path)
    {
        std::string out;
        EXPECT_TRUE(VqLinuxPathOf(path.text(), &out)) << path.text();
        return out;
    }
    // An XPath count over a page read as HTML.
    static std::string count(const std::string& file, const std::string& expression)
    {
        std::string out = vqtest::commandOutput("xmllint --html --xpath 'count(" + expression + ")' '" +
                                                file + "' 2>/dev/null");
        while (!out.empty() && out.back() == '\n')
            out.pop_back();
        return out;
    }
    // The component in force for a command in a window's own table.
    static AComponent* inForce(AWindow* window, int16_t command)
    {
        AActionTable* table = window->getActionHandler();
        AActionBinding* binding = table ? table->findActive(command) : nullptr;
        return binding ? binding->fComponent : nullptr;
    }

    AMozillaView* movieView = nullptr;
};

// The frame's print with a movie registered opens its dialog over the frame; once its page
// has loaded the movie is stopped, and sent to its frame when one was chosen, once per page
// however often the engine reports an idle view.
TEST_F(BrowserPrint, TheMoviesPageStopsTheMovieAtItsFrameOnceLoaded)
{
    struct Case
    {
        int16_t frame;
        std::vector<std::string> scripts;
    };
    const std::string stop = "load javascript:document.embeds[0].StopPlay()";
    const std::string go = "load javascript:document.embeds[0].GotoFrame(";
    for (const Case& c : {Case{-1, {stop}}, Case{0, {stop, go + "0)"}}, Case{12, {stop, go + "12)"}}}) {
        SCOPED_TRACE(c.frame);
        AVQFlashPreviewDlg* dialog = printMovie(c.frame);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isShown());
        EXPECT_EQ(dialog->fSourcePane, nullptr);
        EXPECT_EQ(dialog->fFrameNumber, c.frame);
        EXPECT_EQ(std::string(dialog->fMovie.text()), kMovie);
        ASSERT_NE(dialog->fPagePath.length(), 0u);
        AMozillaView* view = dialog->fBrowserView;
        ASSERT_NE(view, nullptr);
        EXPECT_NE(view, movieView) << "the dialog's own view";
        // The page loaded, then the scripts, and no more: their own ends are not pages.
        std::vector<std::string> expected = {"load " + std::string(dialog->fPagePath.text())};
        expected.insert(expected.end(), c.scripts.begin(), c.scripts.end());
        EXPECT_EQ(takeCalls(view, "load"), expected);

        // A page built again while the engine holds its loads: an idle end before the page is
        // shown (the view's empty page, which has no movie, its status changed by the
        // pointer over it), a status text, or a load still running, sends nothing; the first
        // idle end of the page sends the scripts, once.
        engineOf(view)->fLoadResult = 1;
        dialog->buildPreview();
        drain();
        takeCalls(view);
        loadEnds(view);
        EXPECT_TRUE(takeCalls(view, "load javascript:").empty()) << "no page yet";
        pageShown(dialog);
        engineOf(view)->deliver([](VqBrowserClient& client) { client.OnStatusChange(0, u"Chargement"); });
        EXPECT_TRUE(takeCalls(view, "load javascript:").empty());
        view->setLoading(1);
        loadEnds(view);
        EXPECT_TRUE(takeCalls(view, "load javascript:").empty());
        view->setLoading(0);
        EXPECT_EQ(takeCalls(view, "load javascript:"), c.scripts);
        loadEnds(view);
        EXPECT_TRUE(takeCalls(view, "load javascript:").empty());
        engineOf(view)->fLoadResult = 0;

        // Page set-up without a media pane only beeps.
        const size_t beeps = vqtest::beeps().size();
        run([&] { return dialog->doMenuCommand(1020, nullptr); });
        EXPECT_EQ(vqtest::beeps().size(), beeps + 1);
        EXPECT_TRUE(takeCalls(view, "print").empty());
        run([&] { return dialog->doMenuCommand(1015, nullptr); });
        EXPECT_EQ(openUnder<AVQFlashPreviewDlg>(movieView), nullptr) << "cancel closes it";
    }
}

// The listener answers 1 only when it sent the movie to a frame; an event of another name,
// a status text, a running load, its own commands in progress or a view that does not show
// a page yet send nothing.
TEST_F(BrowserPrint, TheListenerAnswersWhetherItSentTheMovieToAFrame)
{
    const std::string stop = "load javascript:document.embeds[0].StopPlay()";
    const std::string go = "load javascript:document.embeds[0].GotoFrame(";
    struct Case
    {
        int16_t frame;
        const char* name;
        const char* status;
        int16_t loading;
        int16_t result;
        std::vector<std::string> scripts;
        bool shown = true; // a page shown in the view
    };
    for (const Case& c :
         {Case{-1, "StatusChange", "", 0, 0, {stop}}, Case{0, "StatusChange", "", 0, 1, {stop, go + "0)"}},
          Case{7, "StatusChange", "", 0, 1, {stop, go + "7)"}},
          Case{0, "StatusChange", "Chargement", 0, 0, {}}, Case{0, "StatusChange", "", 1, 0, {}},
          Case{0, "LocationChange", "", 0, 0, {}}, Case{-2, "StatusChange", "", 0, 0, {}},
          Case{-1, "StatusChange", "", 0, 0, {}, false}, Case{7, "StatusChange", "", 0, 0, {}, false}}) {
        SCOPED_TRACE(std::to_string(c.frame) + " " + c.name + " '" + c.status + "' " +
                     std::to_string(c.loading) + (c.shown ? "" : " before a page"));
        auto* listener = new AFlashPreviewListener(nullptr, c.frame);
        ARefCounted::addRef(listener);
        if (c.shown) {
            AMozillaUpdateUrlEvent page;
            page.fUrl = AString("file:///Y:/vq13.0/JQ0001.html");
            listener->handleEvent(movieView, &page);
        }
        AMozillaStatusChangedEvent event(c.name);
        event.fStatus = AString(c.status);
        movieView->setLoading(c.loading);
        takeCalls(movieView);
        EXPECT_EQ(listener->handleEvent(movieView, &event), c.result);
        movieView->setLoading(0);
        EXPECT_EQ(takeCalls(movieView, "load"), c.scripts);
        EXPECT_EQ(listener->fGotoFrame, c.frame) << "the frame is kept for the next page";
        ARefCounted::release(listener);
    }
}

// Print hands the shown print page to the engine, then the dialog closes.
TEST_F(BrowserPrint, PrintPrintsTheMoviesPageAndCloses)
{
    AVQFlashPreviewDlg* dialog = printMovie(-1);
    ASSERT_NE(dialog, nullptr);
    AMozillaView* view = dialog->fBrowserView;
    takeCalls(view);
    // The view goes with the dialog: what the engine was asked is read while it prints.
    std::vector<std::string> printed;
    engineOf(view)->fWhilePrinting = [&] { printed = takeCalls(view); };
    run([&] { return dialog->doMenuCommand(1010, nullptr); });
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].rfind("print ", 0), 0u) << printed[0];
    EXPECT_EQ(openUnder<AVQFlashPreviewDlg>(movieView), nullptr);
}

// Cancel and the close box each close the movie's dialog; while its page prints
// (the engine's wait lets the reader's input through) the dialog stays until the job
// ends, then closes, and every other print is refused meanwhile.
TEST_F(BrowserPrint, ClosingTheMoviesDialogWhileItPrintsWaitsForTheJob)
{
    struct Way
    {
        const char* name;
        // Queues the reader's input: it is taken by the next turn of whatever loop runs.
        std::function<void(AVQFlashPreviewDlg*)> queue;
    };
    const std::vector<Way> ways = {
        {"cancel",
         [](AVQFlashPreviewDlg* d) {
             auto* item = objectCast<ADisplayComponent>(d->getItem(1015, 1));
             ASSERT_NE(item, nullptr);
             const APoint at = item->getWindowOffset();
             const ARect& r = item->getFrame();
             const POINT s = vqtest::screenPoint(item->findNativeHwnd(), at.h + (r.right - r.left) / 2,
                                                 at.v + (r.bottom - r.top) / 2);
             vqtest::click(s.x, s.y);
         }},
        {"close box", [](AVQFlashPreviewDlg* d) { PostMessageA(d->findNativeHwnd(), WM_CLOSE, 0, 0); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        AVQFlashPreviewDlg* dialog = printMovie(-1);
        ASSERT_NE(dialog, nullptr);
        way.queue(dialog);
        drain();
        ASSERT_EQ(openUnder<AVQFlashPreviewDlg>(movieView), nullptr) << "the way closes the dialog";

        dialog = printMovie(-1);
        ASSERT_NE(dialog, nullptr);
        AMozillaView* view = dialog->fBrowserView;
        engineOf(view)->fPrintTurns = 6;
        bool stayed = false, refused = false;
        engineOf(view)->fWhilePrinting = [&] {
            EXPECT_TRUE(isPrintJobRunning());
            stayed = openUnder<AVQFlashPreviewDlg>(movieView) == dialog && dialog->isShown();
            // A second print of the page is refused.
            takeCalls(view);
            (void)view->doPrint();
            refused = takeCalls(view, "print").empty();
        };
        way.queue(dialog);
        run([&] { return dialog->doMenuCommand(1010, nullptr); });
        EXPECT_TRUE(stayed);
        EXPECT_TRUE(refused);
        EXPECT_FALSE(isPrintJobRunning());
        EXPECT_EQ(openUnder<AVQFlashPreviewDlg>(movieView), nullptr) << "closed once printed";
        app->fFrame->setFlashPrintSource(nullptr, "", 0);
        vqtest::resetInput();
    }
}

// The quit asked while the movie's page prints (the quit command, which the engine's wait
// lets through): the dialog may not close under the job, so the quit waits after its
// question; once the page is printed the dialog closes and the quit goes on, unasked
// again. The reader stayed, and nothing said why.
TEST_F(BrowserPrint, AQuitWhileTheMoviesPagePrintsWaitsForTheJob)
{
    AVQFlashPreviewDlg* dialog = printMovie(-1);
    ASSERT_NE(dialog, nullptr);
    AMozillaView* view = dialog->fBrowserView;
    engineOf(view)->fPrintTurns = 6;
    bool stayed = false;
    bool quitting = false;
    size_t asked = 0;
    vqtest::resetDisplayRecords();
    engineOf(view)->fWhilePrinting = [&] {
        stayed = openUnder<AVQFlashPreviewDlg>(movieView) == dialog && dialog->isShown();
        quitting = quitting || app->isQuitting();
        asked = vqtest::shownMessageBoxes().size();
    };
    // Taken by the next turn of whatever loop runs: the print's wait.
    vqtest::answerNextMessageBox(IDOK);
    PostMessageA(app->getFrameWindow(), WM_COMMAND, 22, 0);
    run([&] { return dialog->doMenuCommand(1010, nullptr); });
    EXPECT_EQ(asked, 1u) << "the quit's question, while the page prints";
    EXPECT_TRUE(stayed);
    EXPECT_FALSE(quitting) << "no quit under the print";
    EXPECT_FALSE(isPrintJobRunning());
    EXPECT_EQ(openUnder<AVQFlashPreviewDlg>(movieView), nullptr) << "closed once printed";
    EXPECT_TRUE(app->isQuitting()) << "the quit goes on once the page is printed";
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), 1u) << "not asked again";
    app->fFrame->setFlashPrintSource(nullptr, "", 0);
}

// The quit answered yes while the page printed, then asked again and answered Annuler: the
// person's last word keeps the reader once the page is printed, where the first yes still
// quit it, unasked; and the next quit asks its question.
TEST_F(BrowserPrint, AQuitTakenBackWhileThePagePrintsKeepsTheReader)
{
    AVQFlashPreviewDlg* dialog = printMovie(-1);
    ASSERT_NE(dialog, nullptr);
    AMozillaView* view = dialog->fBrowserView;
    engineOf(view)->fPrintTurns = 6;
    size_t asked = 0;
    engineOf(view)->fWhilePrinting = [&] { asked = vqtest::shownMessageBoxes().size(); };
    vqtest::resetDisplayRecords();
    vqtest::answerNextMessageBox(IDOK);
    vqtest::answerNextMessageBox(IDCANCEL);
    PostMessageA(app->getFrameWindow(), WM_COMMAND, 22, 0);
    PostMessageA(app->getFrameWindow(), WM_COMMAND, 22, 0);
    run([&] { return dialog->doMenuCommand(1010, nullptr); });
    drain();
    EXPECT_EQ(asked, 2u) << "both quits asked while the page printed";
    EXPECT_EQ(openUnder<AVQFlashPreviewDlg>(movieView), nullptr) << "closed once printed";
    EXPECT_FALSE(app->isQuitting()) << "the last answer was Annuler";

    vqtest::answerNextMessageBox(IDCANCEL);
    PostMessageA(app->getFrameWindow(), WM_COMMAND, 22, 0);
    drain();
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), 3u) << "the next quit asks";
    EXPECT_FALSE(app->isQuitting());
    app->fFrame->setFlashPrintSource(nullptr, "", 0);
}

// The export command on a web page saves the page through its own save dialog.
TEST_F(BrowserPrint, TheExportOfAWebPageIsItsOwnSave)
{
    app->fFrame->setAltExportTarget(movieView);
    vqtest::cancelNextFileDialog();
    const size_t before = vqtest::shownFileDialogs().size();
    run([&] { return app->fFrame->exportDocument(); });
    ASSERT_EQ(vqtest::shownFileDialogs().size(), before + 1);
    EXPECT_TRUE(vqtest::shownFileDialogs().back().save);
    EXPECT_EQ(vqtest::shownFileDialogs().back().title, "Enregistrer sous");
    app->fFrame->setAltExportTarget(nullptr);
}

// A print target wins over a registered movie; with neither nor a web page, nothing opens.
TEST_F(BrowserPrint, ThePrintTargetComesBeforeTheMovie)
{
    ASSERT_NE(printtest::usePdfPrinter(dir.file("article.pdf")), nullptr);
    run([&] {
        app->fFrame->openDocument(3, 0);
        return gNoChangeCommand;
    });
    auto* target = objectCast<ADisplayComponent>(app->fFrame->getPrintTarget());
    ASSERT_NE(target, nullptr);
    app->fFrame->setFlashPrintSource(movieView, kMovie, -1);
    run([&] { return app->fFrame->print(1); });
    EXPECT_EQ(openUnder<AVQFlashPreviewDlg>(movieView), nullptr);
    auto* preview = openUnder<AVQPreviewDlg>(target);
    ASSERT_NE(preview, nullptr);
    run([&] { return preview->close(); });

    app->fFrame->setPrintTarget(nullptr);
    app->fFrame->setFlashPrintSource(nullptr, "", 0);
    app->fFrame->setAltExportTarget(nullptr);
    EXPECT_EQ(app->fFrame->print(0), gNoChangeCommand);
    EXPECT_EQ(app->findDescendantOfClass(AVQMediaPreviewDlg::staticClassInfo(), nullptr), nullptr);
    EXPECT_EQ(app->findDescendantOfClass(AVQImpNetDlg::staticClassInfo(), nullptr), nullptr);
}

// Each print dialog opened under the frame binds the frame's tool-bar number for its cancel
// button: the frame's table keeps the tool bar, the dialog's own table its button, and a
// click on that button closes the dialog.
TEST_F(BrowserPrint, DialogsUnderTheFrameLeaveItsToolBarAndCloseByTheirButton)
{
    ASSERT_NE(printtest::usePdfPrinter(dir.file("article.pdf")), nullptr);
    struct Case
    {
        const char* name;
        std::function<AWindow*()> open;
    };
    const std::vector<Case> cases = {
        {"movie", [&]() -> AWindow* { return printMovie(-1); }},
        {"web page", [&]() -> AWindow* { return printPage(); }},
        {"article preview",
         [&]() -> AWindow* {
             run([&] {
                 app->fFrame->openDocument(3, 0);
                 return gNoChangeCommand;
             });
             AComponent* target = app->fFrame->getPrintTarget();
             if (!target)
                 return nullptr;
             run([&] { return app->fFrame->print(1); });
             return openUnder<AVQPreviewDlg>(target);
         }},
    };
    ASSERT_EQ(inForce(app->fFrame, Frame1::kToolBar), app->fFrame);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AWindow* dialog = c.open();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(inForce(app->fFrame, Frame1::kToolBar), app->fFrame);
        EXPECT_EQ(inForce(dialog, 1015), dialog);
        const AClassInfo* kind = dialog->classInfo();
        clickItem(dialog, 1015);
        EXPECT_EQ(app->findDescendantOfClass(kind, nullptr), nullptr) << "closed by its button";
        EXPECT_EQ(inForce(app->fFrame, Frame1::kToolBar), app->fFrame);
        app->fFrame->setFlashPrintSource(nullptr, "", 0);
        app->fFrame->setAltExportTarget(nullptr);
    }
}

// A movie's dialog opened by the frame has no media pane behind it: it previews the
// frame's current state, its page set-up only beeps, and its preview item stays disabled.
TEST_F(BrowserPrint, TheFramesMovieDialogPreviewsTheFramesStateAndItsPageSetUpBeeps)
{
    AVQFlashPreviewDlg* dialog = printMovie(-1);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getSourcePane(), nullptr);
    ASSERT_NE(app->fFrame->getAppState(), nullptr);
    EXPECT_EQ(dialog->getSourceState(), app->fFrame->getAppState());
    EXPECT_EQ(dialog->commandStatus(1002, nullptr), 2);
    EXPECT_EQ(dialog->commandStatus(1020, nullptr), 1);
    const size_t beeps = vqtest::beeps().size();
    EXPECT_EQ(dialog->doMenuCommand(1020, nullptr), gNoChangeCommand);
    EXPECT_EQ(vqtest::beeps().size(), beeps + 1);
    clickItem(dialog, 1015);
    EXPECT_EQ(app->findDescendantOfClass(AVQFlashPreviewDlg::staticClassInfo(), nullptr), nullptr);
    app->fFrame->setFlashPrintSource(nullptr, "", 0);
}

// A rebuild replaces the page, lists the old one for deletion and leaves one listener on
// the view, so the movie is stopped once per load.
TEST_F(BrowserPrint, ARebuildReplacesThePageAndItsListener)
{
    ASSERT_NE(gTempFileLog, nullptr);
    AVQFlashPreviewDlg* dialog = printMovie(3);
    ASSERT_NE(dialog, nullptr);
    AMozillaView* view = dialog->fBrowserView;
    const int16_t listeners = view->handlerCount();
    const AString first = dialog->fPagePath;
    // The engine's reports are taken when the view next changes, as the reader's loop does.
    dialog->buildPreview();
    view->postChange(0);
    drain();
    EXPECT_NE(std::string(first.text()), dialog->fPagePath.text());
    EXPECT_EQ(view->handlerCount(), listeners);
    const std::vector<std::string> lines = vqtest::fileLines(linuxPath(gTempFileLog->fLogPath.path()));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(first.text())), 2)
        << "listed when written and when replaced";
    // Each page, then its stop and its frame once.
    const std::vector<std::string> calls = takeCalls(view, "load");
    ASSERT_EQ(calls.size(), 6u);
    EXPECT_NE(calls[0], calls[3]);
    EXPECT_EQ(calls[1], "load javascript:document.embeds[0].StopPlay()");
    EXPECT_EQ(calls[2], "load javascript:document.embeds[0].GotoFrame(3)");
    EXPECT_EQ(calls[4], calls[1]);
    EXPECT_EQ(calls[5], calls[2]);
}

// The media choice starts off; turned on, the page carries the document's title in its
// banner and its legend with the credit under two line breaks, each escaped.
TEST_F(BrowserPrint, TheChoiceAddsTheTitleAndLegendToThePage)
{
    AVQDataManager* manager = app->getDataManager();
    int32_t doc = -1;
    for (int32_t d = 0; d < 80 && doc < 0; ++d)
        if (manager->getDocRecord(d).fKind == 1 && manager->getDocCopyright(d).length() > 0)
            doc = d;
    ASSERT_GE(doc, 0) << "the sample has a medium with a credit";
    // The dialog prints the document of the frame's state.
    ASSERT_NE(app->fFrame->getAppState(), nullptr);
    app->fFrame->getAppState()->setDocNo(doc);
    app->fFrame->getPrintProfile()->set(10, 1);
    AVQFlashPreviewDlg* dialog = printMovie(-1);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(app->fFrame->getPrintProfile()->get(10), 0) << "each dialog starts with the movie alone";
    const std::string bare = linuxPath(dialog->fPagePath);
    EXPECT_EQ(count(bare, "//hr"), "0");
    EXPECT_EQ(count(bare, "//embed"), "1");
    app->fFrame->getPrintProfile()->set(10, 1);
    run([&] {
        dialog->buildPreview();
        return gNoChangeCommand;
    });
    const std::string full = linuxPath(dialog->fPagePath);
    EXPECT_EQ(count(full, "//hr"), "2") << "the title between two rules";
    const std::string title = TheApp::stripStyleCodes(manager->getDocTitle(doc).text()).text();
    EXPECT_EQ(count(full, "//title[contains(., \"" + title.substr(0, 6) + "\")]"), "1");
    const std::string page = vqtest::commandOutput("cat '" + full + "'");
    const std::string credit = manager->getDocCopyright(doc).text();
    EXPECT_NE(page.find("<br><br>" + credit.substr(0, 4)), std::string::npos)
        << "the credit after the breaks";
}

// "ImpNet" under a browser view: print and page set-up reach that view's engine and leave
// the dialog open; cancel closes it. A print asked while the engine still prints is refused.
TEST_F(BrowserPrint, TheWebPageDialogPrintsItsBrowsersPage)
{
    ASSERT_TRUE(AResource(RT_TEMPLATE, "ImpNet").exists());
    AVQImpNetDlg* dialog = printPage();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->fBrowserView, movieView);
    EXPECT_TRUE(dialog->isShown());
    for (int16_t command : {1010, 1011, 1015})
        EXPECT_EQ(dialog->commandStatus(command, nullptr), 1);
    takeCalls(movieView);
    run([&] { return dialog->doMenuCommand(1010, nullptr); });
    run([&] { return dialog->doMenuCommand(1010, nullptr); });
    run([&] { return dialog->doMenuCommand(1011, nullptr); });
    std::vector<std::string> calls = takeCalls(movieView);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].rfind("print", 0), 0u);
    EXPECT_EQ(calls[1], calls[0]) << "printed twice";
    EXPECT_EQ(calls[2], "page setup");
    EXPECT_TRUE(dialog->isShown());

    // The engine's wait lets commands through: neither a second print nor the page set-up
    // starts inside it.
    engineOf(movieView)->fWhilePrinting = [&] {
        AComponent::doCommand(dialog->doMenuCommand(1010, nullptr));
        AComponent::doCommand(dialog->doMenuCommand(1011, nullptr));
    };
    run([&] { return dialog->doMenuCommand(1010, nullptr); });
    engineOf(movieView)->fWhilePrinting = nullptr;
    calls = takeCalls(movieView);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].rfind("print", 0), 0u);

    run([&] { return dialog->doMenuCommand(1015, nullptr); });
    EXPECT_EQ(openUnder<AVQImpNetDlg>(movieView), nullptr);
}

// The web page dialog's buttons show their pictures whole: "FORMAT D'IMPRESSION" was cut
// to "FORMAT D'IMPRESSIO" by a button narrower than the picture's face.
TEST_F(BrowserPrint, TheWebPageDialogsButtonsShowTheirPicturesWhole)
{
    AVQImpNetDlg* dialog = printPage();
    ASSERT_NE(dialog, nullptr);
    for (int16_t id : {1010, 1011, 1015}) {
        SCOPED_TRACE(id);
        auto* button = objectCast<AIconButton>(dialog->findChild(id, false));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(fwtest::faceMisfit(button), "");
    }
    run([&] { return dialog->doMenuCommand(1015, nullptr); });
}

// The tools pop-up's "Imprimer" on a page of the room screen whose browser view is the
// frame's page to print (an online page, the help): offered, and chosen it opens the page's
// print dialog under that view. The home screen keeps it off, as for its documents.
TEST_F(BrowserPrint, TheToolsPrintIsOfferedOnAWebPageAndOpensItsDialog)
{
    Frame1* frame = app->fFrame;
    auto printOffered = [&] { return frame->isToolItemEnabled(Frame1::kToolsButton, 6); };
    const struct
    {
        int16_t screenMode;
        int16_t offered;
    } cases[] = {
        {kScreenModeSalle, 1}, {kScreenModeRech, 1}, {kScreenModeAccueil, 0}, {kScreenModeSalleAccueil, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screenMode);
        // A step without a document of the reader's own: nothing else to print.
        run([&] {
            frame->pushState(frame->buildAppState(0, 0, 0, 0, -1, 8, c.screenMode), 1, 1);
            return gNoChangeCommand;
        });
        frame->setAltExportTarget(nullptr);
        EXPECT_EQ(printOffered(), 0) << "no page to print";
        frame->setAltExportTarget(movieView);
        EXPECT_EQ(printOffered(), c.offered);
        if (!c.offered)
            continue;
        run([&] {
            frame->doToolCommand(3, 6);
            return gNoChangeCommand;
        });
        AVQImpNetDlg* dialog = openUnder<AVQImpNetDlg>(movieView);
        ASSERT_NE(dialog, nullptr) << "the page's print dialog";
        EXPECT_TRUE(dialog->isShown());
        run([&] { return dialog->doMenuCommand(1015, nullptr); });
        EXPECT_EQ(openUnder<AVQImpNetDlg>(movieView), nullptr);
    }
    frame->setAltExportTarget(nullptr);
}

} // namespace
