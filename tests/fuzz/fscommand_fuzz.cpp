// The commands the reader's pages and Flash movies send it ("FS commands"), on the reader
// started on the sample as the program's entry starts it: the command's text read as a
// link and obeyed as the page's pane obeys it. A page from elsewhere commands nothing: the
// history, the state shown and its argument stay as they were. One of the reader's own
// pages gets at most one thing done (a tool command, a link handed back to its pane, or a
// state shown), one without a target nothing, the state it was given in keeps the
// command's argument, and the reader goes on.
//
// Input: a flag byte (bit 0: the page is from elsewhere), then the command's text.
#include "fuzz_support.h"
#include "sample_common.h"

#include "app/application/navigation/app_nav.h"
#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "browser/jqMozillaFeature.h"
#include "main/vqentry.h"

#include <sanitizer/lsan_interface.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace fscommand {

// The state's text that keeps a command's argument.
constexpr int16_t kCommandArgument = 1176;
// A history this long is emptied before the next input: each state shown stays in it.
constexpr int16_t kLongHistory = 40;

int gToolRuns = 0;
// The tool bar's commands are counted, not run: they start other programs and dialogs.
void countTool(int16_t, int16_t)
{
    ++gToolRuns;
}

class RecordingPane : public ALinkOpener
{
public:
    void openLink(const ALink&) override { ++fOpened; }
    int fOpened = 0;
};

TheApp* start()
{
    vqfuzz::quietEnvironment();
    vqfuzz::installSample();
    installLayerHooks();
    TheApp* app = vqfuzz::startReader(new vqfuzz::FuzzedReader<>());
    if (!gMozillaFeature)
        app->startBrowser();
    if (!gMozillaFeature || !app->fFrame)
        std::abort();
    setToolCommandHandler(countTool);
    return app;
}

int fuzz(const uint8_t* data, size_t size)
{
    vqfuzz::setUpWithoutApp(vqfuzz::Policy::kOutsideInput);
    static TheApp* app = [] {
        __lsan::ScopedDisabler starting;
        return start();
    }();
    if (size < 2 || size > 1024)
        return 0;
    const bool elsewhere = data[0] & 1;
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    text = text.substr(0, text.find('\0'));
    Frame1* frame = app->fFrame;
    if (frame->getHistoryCount() > kLongHistory) {
        __lsan::ScopedDisabler painting;
        frame->deleteHistories();
        vqfuzz::drainReader(app);
    }
    AppState* before = frame->getAppState();
    if (!before)
        std::abort();
    const std::string argumentBefore = before->getUserText(kCommandArgument).text();
    const int16_t countBefore = frame->getHistoryCount();

    const ALink link = ALink::fromText(text.c_str());
    RecordingPane pane;
    gToolRuns = 0;
    const char* page = elsewhere ? "http://evil.test/salle.htm" : "vqpage://local/tmp/salle.htm";
    {
        __lsan::ScopedDisabler showing;
        vqfuzz::guarded([&] { app->dispatchFSCommand(link, &pane, page); });
        vqfuzz::drainReader(app);
    }
    if (!app->fFrame || app->isQuitting())
        std::abort(); // the reader went
    AppState* after = frame->getAppState();
    const bool shown = after != before;
    if (elsewhere) {
        if (gToolRuns || pane.fOpened || shown || frame->getHistoryCount() != countBefore ||
            after->getUserText(kCommandArgument).text() != argumentBefore)
            std::abort(); // a page from elsewhere commanded the reader
        return 0;
    }
    if (gToolRuns + pane.fOpened + (shown ? 1 : 0) > 1)
        std::abort(); // one command did more than one thing
    if (shown && frame->getHistoryCount() > countBefore + 1)
        std::abort();
    // A command with no target does nothing at all; one with a target keeps its argument
    // with the state it was given in.
    const std::string argument = link.getPart2().text();
    if (link.getTarget().length() == 0 && (gToolRuns || pane.fOpened || shown))
        std::abort();
    if (link.getTarget().length() != 0 && !argument.empty() && !shown &&
        after->getUserText(kCommandArgument).text() != argument)
        std::abort(); // the argument was not kept with the state it commands
    return 0;
}

} // namespace fscommand

VQ_FUZZ_HARNESS(fscommand)
{
    return fscommand::fuzz(data, size);
}
