// The browser view tests' fixture: a started application with one window on the headless
// display, the engine started, and browser views made in that window whose recording
// engine the tests read and post reports into; a listener that writes each event it
// receives as one line.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/jqMozillaChrome.h"
#include "browser/jqMozillaView.h"
#include "fw_appwindow_support.h"
#include "platform/browser/browser_view_recording.h"

namespace brtest {

// "UpdateUrl <url> <fromLoad>", "UpdateTitle <title>", "UpdateProgress <p>/<max>",
// "StatusChange <text>", "Loaded", "Observe <topic> <data>"; other names alone.
std::string describe(AMozillaEvent* event);

class LineListener : public AMozillaHandler
{
public:
    LineListener(std::vector<std::string>* lines, int16_t answer, const char* tag = "",
                 int* deletions = nullptr)
        : fLines(lines), fAnswer(answer), fTag(tag), fDeletions(deletions)
    {
    }
    ~LineListener() override
    {
        if (fDeletions)
            ++*fDeletions;
    }
    int16_t handleEvent(AMozillaView* view, AMozillaEvent* event) override;

    std::vector<std::string>* fLines;
    int16_t fAnswer;
    std::string fTag;
    int* fDeletions;
    AMozillaView* fLastView = nullptr;
    // The sender and origin of the last "Observe" event (events do not outlive delivery).
    AMozillaView* fObserveSender = nullptr;
    std::string fObserveOrigin;
    // What the view answered while the listener ran (getUrl, getTitle).
    std::string fUrlSeen, fTitleSeen;
};

class BrowserViewTest : public fwtest::WindowAppTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A view at that frame of the window, attached, with a listener under "AllEvent" that
    // writes to `events` (answering `answer`).
    AMozillaView* makeView(const ARect& frame, int16_t answer = 1);
    static VqRecordingBrowserView* engineOf(AMozillaView* view);
    // Runs the reports the view's engine has waiting.
    static void pump(AMozillaView* view) { engineOf(view)->processPendingEvents(); }
    // The "File:///" address of a page of the test data, by its Windows path.
    static std::string pageUrl(const char* name);
    // The events since the last call.
    std::vector<std::string> take();

    std::vector<std::string> events;
};

} // namespace brtest
