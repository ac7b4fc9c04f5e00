// The Director pane of the media viewer on the sample: active only for a video in the
// Director mode, it shows the page written from the sample's template with the document's
// files, title and launcher, writes a new page for each refresh, keeps its page for a
// state without document, stops its view's actions and takes only title changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "base/errors/berror.h"
#include "base/errors/pathlog.h"
#include "browser/jqMozillaView.h"
#include "framework/commands/fcommand.h"
#include "panes/html/html_support.h"
#include "panes/media/MediaDCRPane.h"
#include "panes/media/MediaPane.h"
#include "panes/media/MediaVideoPane.h"
#include "panes/media/MediaWin.h"
#include "panes_support.h"
#include "platform/kernel/paths.h"
#include "support/command_output.h"
#include "support/tempdir.h"

namespace {

using htmltest::BrowserPaneTest;

// On the recording browser engine, as the other browser-hosted panes are tested.
class DirectorTest : public BrowserPaneTest
{
protected:
    // Picks the lowest-numbered video of the sample, opens it and keeps its viewer pane and
    // Director pane. A fatal failure here makes GoogleTest skip the test body, so the tests use
    // media and director without checking them for null.
    void SetUp() override
    {
        BrowserPaneTest::SetUp();
        ASSERT_TRUE(start());
        AVQDataManager* manager = app->getDataManager();
        try {
            // The scan ends at the first video, because video leaves -1. A sample with fewer than
            // 200 documents ends it by the AError instead, and video then keeps -1 for the check
            // below.
            for (int32_t doc = 0; doc < 200 && video < 0; ++doc)
                if (manager->getDocRecord(doc).displayKind() == MediaPane::kKindVideo)
                    video = doc;
        } catch (const AError&) {
            // Past the last document.
        }
        ASSERT_GE(video, 0) << "the sample has videos";
        app->openMediaDoc(video, 0, 0);
        drain();
        auto* window = dynamic_cast<MediaWin*>(app->fCurrentMediaWindow);
        ASSERT_NE(window, nullptr);
        media = window->fMediaPane;
        ASSERT_NE(media, nullptr);
        director = objectCast<MediaDCRPane>(media->getItem(6004));
        ASSERT_NE(director, nullptr);
    }
    // The mode is set before the refresh because the Director pane's isActive() depends on it; set
    // afterwards, the refresh would still find the pane inactive.
    void refreshInDirectorMode()
    {
        media->fDirectorMode = 1;
        media->refresh();
        drain();
        // The headless engine reports the load once its view is told of a change.
        engineOf(director->fBrowserView)->processPendingEvents();
    }
    // Uses EXPECT_TRUE because the ASSERT macros return without a value and don't compile in a
    // function returning a string. A failed conversion is recorded and the test goes on.
    static std::string linux(const AString& path)
    {
        std::string out;
        EXPECT_TRUE(VqLinuxPathOf(path.text(), &out)) << path.text();
        return out;
    }

    int32_t video = -1;
    MediaPane* media = nullptr;
    MediaDCRPane* director = nullptr;
};

TEST_F(DirectorTest, ActiveOnlyForAVideoInTheDirectorMode)
{
    ADocState* docState = director->getAppState()->getDocState();
    ASSERT_NE(docState, nullptr);
    // The loop overwrites the type in the live state of the open window, so the document's own
    // value is put back after it.
    const int16_t kept = docState->fDocType;
    struct Case
    {
        int16_t docType, directorMode;
        bool active;
    };
    // Type and mode must both fit: 5 with mode 1 is active, 5 with mode 0 is not, and 4, 3 and 0
    // stay inactive even with mode 1.
    for (const Case& c :
         {Case{5, 1, true}, Case{5, 0, false}, Case{4, 1, false}, Case{3, 1, false}, Case{0, 1, false}}) {
        docState->fDocType = c.docType;
        media->fDirectorMode = c.directorMode;
        EXPECT_EQ(director->isActive(), c.active) << c.docType << " " << c.directorMode;
    }
    docState->fDocType = kept;
    media->fDirectorMode = 0;
    EXPECT_EQ(director->getAppState(), media->getAppState()) << "the media viewer's state";
}

TEST_F(DirectorTest, EachRefreshShowsANewPageOfTheDocument)
{
    EXPECT_EQ(director->fPagePath.length(), 0u) << "no page outside the Director mode";
    refreshInDirectorMode();
    EXPECT_TRUE(director->isVisible());
    EXPECT_FALSE(media->fVideoPane->isVisible());
    // A copy, since the next refresh gives fPagePath another value and both paths are compared
    // below.
    const AString first = director->fPagePath;
    ASSERT_GT(first.length(), 0u);
    EXPECT_STREQ(director->fBrowserView->getUrl().text(), TheApp::makeFileUrl(first.text()).text());

    const std::string page = vqtest::TempDir::read(linux(first));
    // Escapes in a single pass over the source text, so the ampersand of an entity just written
    // isn't escaped again: R&D gives R&amp;D, not R&amp;amp;D.
    auto html = [](std::string text) {
        std::string out;
        for (char c : text)
            out += c == '&'   ? "&amp;"
                   : c == '<' ? "&lt;"
                   : c == '>' ? "&gt;"
                   : c == '"' ? "&quot;"
                              : std::string(1, c);
        return out;
    };
    const AString title = app->getDataManager()->getDocTitle(video);
    // The closing quote belongs to the searched text, so a longer value that merely starts with
    // the path doesn't match.
    EXPECT_NE(page.find("data-video=\"" + html(media->fMpgPath.path().text()) + "\""), std::string::npos)
        << page;
    EXPECT_NE(page.find("data-director=\"" + html(media->fDcrPath.path().text()) + "\""), std::string::npos);
    EXPECT_NE(page.find("<title>" + html(title.text()) + "</title>"), std::string::npos) << page;
    EXPECT_NE(page.find("href=\"" +
                        std::string(TheApp::makeFileUrl(app->getMajFile("DCRLAUNCHER").text()).text()) +
                        "\""),
              std::string::npos)
        << page;
    EXPECT_EQ(page.find("_TO_REPLACE"), std::string::npos);
    // Error output is merged into the result, so the exact match demands exit status 0 and no
    // message at all. Without xmllint the check is left out.
    if (vqtest::missingTool({"xmllint"}).empty())
        EXPECT_EQ(vqtest::commandOutput("xmllint --html --noout '" + linux(first) + "' 2>&1; echo status $?"),
                  "status 0\n");

    // A second refresh writes a second page; the first stays listed for deletion.
    refreshInDirectorMode();
    ASSERT_GT(director->fPagePath.length(), 0u);
    EXPECT_STRNE(director->fPagePath.text(), first.text());
    const std::string log = vqtest::TempDir::read(linux(gTempFileLog->fLogPath.path()));
    // The line end after the path keeps a longer logged path with the same beginning from
    // matching.
    EXPECT_NE(log.find(std::string(first.text()) + "\n"), std::string::npos);

    // A state without document keeps the page.
    const AString shown = director->fPagePath;
    const int32_t doc = director->getAppState()->getDocNo();
    // The Director mode is still on from the last refresh, so the missing document is the only
    // change the pane sees.
    director->getAppState()->setDocNo(-1);
    director->refresh();
    EXPECT_STREQ(director->fPagePath.text(), shown.text());
    director->getAppState()->setDocNo(doc);
}

TEST_F(DirectorTest, TheViewsActionsStopHereAndOnlyTitlesAreTaken)
{
    EXPECT_EQ(director->commandStatus(MediaDCRPane::kBrowserView, nullptr), 1);
    EXPECT_EQ(director->doMenuCommand(MediaDCRPane::kBrowserView, nullptr), gNoChangeCommand);
    AMediaDCRListener listener(director);
    // The lower-case spelling shows that the name is compared with case: "UpdateTitle" answers 1,
    // "updatetitle" 0.
    for (const char* name : {"UpdateTitle", "UpdateUrl", "Observe", "Loaded", "updatetitle"}) {
        AMozillaEvent event(name);
        EXPECT_EQ(listener.handleEvent(director->fBrowserView, &event),
                  std::string(name) == "UpdateTitle" ? 1 : 0)
            << name;
    }
}

} // namespace
