// The Flash pane of the media window, on the sample's map opened as a medium with the
// recording browser: its page written from the template, the scripts the tool bar sends,
// and what the movie may send back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "app/data/records/appdataVQ.h"
#include "base/errors/pathlog.h"
#include "base/files/jqfile.h"
#include "browser/jqMozillaView.h"
#include "document/docbase/jqdocbase.h"
#include "framework/controls/fcontrol.h"
#include "panes/html/html_support.h"
#include "panes/media/MediaFlashPane.h"
#include "panes/media/MediaPane.h"
#include "panes/media/MediaWin.h"
#include "platform/browser/browser_scheme.h"
#include "support/command_output.h"

namespace {

using htmltest::BrowserPaneTest;

class MediaFlashPaneTest : public BrowserPaneTest
{
protected:
    void SetUp() override
    {
        BrowserPaneTest::SetUp();
        ASSERT_TRUE(start());
        for (int32_t doc = 0; doc < 400 && map < 0; ++doc)
            if (std::string(app->getDataManager()->getDocTitle(doc).text()) == "La carte de France")
                map = doc;
        ASSERT_GE(map, 0);
        app->openMediaDoc(map, 0, 0);
        drain();
        auto* window = dynamic_cast<MediaWin*>(app->fCurrentMediaWindow);
        ASSERT_NE(window, nullptr);
        media = window->fMediaPane;
        ASSERT_NE(media, nullptr);
        pane = media->fFlashPane;
        ASSERT_NE(pane, nullptr);
        view = pane->fBrowserView;
        ASSERT_NE(engineOf(view), nullptr);
    }

    int32_t map = -1;
    MediaPane* media = nullptr;
    MediaFlashPane* pane = nullptr;
    AMozillaView* view = nullptr;
};

TEST_F(MediaFlashPaneTest, TheMovieIsShownInItsWrapperPage)
{
    EXPECT_TRUE(pane->isActive());
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(view->isObserving(), 1);
    ASSERT_TRUE(pane->hasPage());
    const std::string movie = TheApp::makeFileUrl(pane->fMoviePath.text()).text();
    EXPECT_EQ(std::string(media->fMovieUrl.text()), movie);
    EXPECT_EQ(media->fMovieFrame, -1);
    EXPECT_EQ(media->fFlashView, view);
    EXPECT_EQ(media->fScales.current(), 100);
    if (vqtest::missingTool({"xmllint"}).empty()) {
        const std::string page = linuxPath(pane->fPagePath.text());
        // The page names the movie by its address in the reader's page scheme.
        EXPECT_EQ(xpath(page, "string(//embed/@src)"), VqPageSchemeUrlOf(pane->fMoviePath.text()));
        EXPECT_EQ(xpath(page, "string(/html/body/@data-bgcolor)"), "#000000");
        const int16_t type = app->getDocType(map);
        EXPECT_EQ(xpath(page, "string(//div[@id='movie']/@data-stop)"),
                  type == 11 || type == 15 || type == 70 ? "play()" : "stop()");
    }
    EXPECT_EQ(pane->commandStatus(MediaFlashPane::kViewItem, nullptr), 1);
}

TEST_F(MediaFlashPaneTest, ToolBarScriptsReachTheMovie)
{
    struct Case
    {
        int16_t current, previous;
        const char* script; // null: nothing sent
    };
    const Case zooms[] = {{200, 100, "javascript:zoom(50)"}, {100, 200, "javascript:zoom(0)"},
                          {150, 100, "javascript:zoom(66)"}, {200, 150, "javascript:zoom(75)"},
                          {75, 50, "javascript:zoom(66)"},   {0, 100, nullptr}};
    for (const Case& c : zooms) {
        SCOPED_TRACE(testing::Message() << c.previous << " to " << c.current);
        takeCalls(view);
        pane->setZoom(c.current, c.previous);
        EXPECT_EQ(takeCalls(view), c.script ? std::vector<std::string>{std::string("load ") + c.script}
                                            : std::vector<std::string>{});
    }
    takeCalls(view);
    pane->gotoFrame(2);
    EXPECT_EQ(takeCalls(view), std::vector<std::string>{"load javascript:gotoframe(2)"});
    EXPECT_EQ(media->fMovieFrame, 2);
    pane->play();
    EXPECT_EQ(takeCalls(view), std::vector<std::string>{"load javascript:play()"});
    // The sample's movie has an empty SWFSTOP field.
    pane->stop();
    EXPECT_EQ(takeCalls(view), std::vector<std::string>{"load javascript:stopAndRewind()"});

    // Without a page nothing is sent.
    pane->discardTempFiles();
    pane->play();
    pane->stop();
    pane->gotoFrame(1);
    pane->setZoom(200, 100);
    EXPECT_TRUE(takeCalls(view).empty());
    EXPECT_EQ(media->fMovieFrame, 2);
}

// The media window's buttons act on the movie: the frame toggle flips between frames 0
// and 1 and shows it, and stopping the window's playback (as the reader's navigation
// does) stops an animation as it stops a video.
TEST_F(MediaFlashPaneTest, TheWindowsButtonsReachTheMovie)
{
    AppState* state = media->getAppState();
    ASSERT_NE(state, nullptr);
    state->fNumFrame = 0;
    takeCalls(view);
    for (const char* expected : {"load javascript:gotoframe(1)", "load javascript:gotoframe(0)"}) {
        media->doMenuCommand(MediaPane::kFrameToggle, nullptr);
        EXPECT_EQ(takeCalls(view), std::vector<std::string>{expected});
    }
    EXPECT_EQ(state->fNumFrame, 0);
    EXPECT_EQ(media->fMovieFrame, 0);

    media->stopPlayback();
    const std::vector<std::string> stopped = takeCalls(view);
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(stopped[0].rfind("load javascript:stop", 0), 0u) << stopped[0];
}

// The Flash movies' data file gone since the start (or its rights taken away, or cut short), the errors
// answered as the program answers them: the cranes shown in the media window name the
// file once and show no page, and the reader goes on; copied, the file layer's error
// ended the reader.
class UnreadableMovieTest : public BrowserPaneTest, public ::testing::WithParamInterface<apptest::DataDamage>
{
protected:
    void SetUp() override
    {
        BrowserPaneTest::SetUp();
        fProgramsWorld = true;
    }
};

TEST_P(UnreadableMovieTest, AMovieWhoseDataFileWillNotOpenOrIsCutShortIsNamedOnceAndShowsNothing)
{
    ASSERT_TRUE(start());
    AVQDataManager* manager = app->getDataManager();
    int32_t cranes = -1;
    for (int32_t doc = 0; doc < 400 && cranes < 0; ++doc)
        if (std::string(manager->getDocTitle(doc).text()) == "Le vol des grues")
            cranes = doc;
    ASSERT_GE(cranes, 0);
    const ADocRecord record = manager->getDocRecord(cranes);
    ADataFileSpec file;
    manager->getDataSet(record.fLetterBaseCD)->getDocFile(file, record.fLetterDoc, record.fNumber, 0);
    ASSERT_EQ(apptest::damageDataFile(file, GetParam()), "media_doc.fmt");
    vqtest::resetDisplayRecords();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        app->openMediaDoc(cranes, 0, 0);
        drain();
        auto* window = dynamic_cast<MediaWin*>(app->fCurrentMediaWindow);
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->fMediaPane->fFlashPane, nullptr);
        EXPECT_FALSE(window->fMediaPane->fFlashPane->hasPage());
    }
    size_t naming = 0;
    for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes()) {
        std::string text = box.text;
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        naming += text.find("media_doc.fmt") != std::string::npos;
    }
    EXPECT_EQ(naming, 1u);
    EXPECT_NE(app->fFrame, nullptr);
}

INSTANTIATE_TEST_SUITE_P(DataFile, UnreadableMovieTest,
                         ::testing::Values(apptest::DataDamage::kGone, apptest::DataDamage::kCutShort),
                         apptest::dataDamageName);

// The sample's Flash media open in the Flash pane: the flight of cranes plays, with the
// player's buttons; the lighthouse (type 16) starts on its second frame, its frame
// toggle shown checked, and the button brings its first frame back.
TEST_F(MediaFlashPaneTest, TheSamplesMoviesOpenWithTheirButtons)
{
    auto find = [this](const char* title) {
        for (int32_t doc = 0; doc < 400; ++doc)
            if (std::string(app->getDataManager()->getDocTitle(doc).text()) == title)
                return doc;
        return int32_t(-1);
    };
    const int32_t cranes = find("Le vol des grues");
    ASSERT_GE(cranes, 0);
    media->showMedia(cranes, 0, 0, 0);
    drain();
    EXPECT_EQ(media->fMediaKind, MediaPane::kKindFlash);
    EXPECT_TRUE(pane->isActive());
    ASSERT_TRUE(pane->hasPage());
    EXPECT_EQ(media->commandStatus(MediaPane::kPlayerGroup, nullptr), 1);
    EXPECT_EQ(media->commandStatus(MediaPane::kFrameToggle, nullptr), 2);
    takeCalls(view);
    EXPECT_NE(media->performItem(MediaPane::kStop, 0, nullptr), 0);
    EXPECT_EQ(takeCalls(view).size(), 1u) << "the stop button reaches the movie";

    const int32_t lighthouse = find("Le phare, de jour et de nuit");
    ASSERT_GE(lighthouse, 0);
    ASSERT_EQ(app->getDocType(lighthouse), 16);
    media->showMedia(lighthouse, 0, 0, 0);
    drain();
    EXPECT_TRUE(pane->isActive());
    EXPECT_EQ(media->getAppState()->fNumFrame, 1);
    EXPECT_EQ(media->commandStatus(MediaPane::kFrameToggle, nullptr), 5);
    EXPECT_TRUE(media->fFrameToggleButton->isVisible());
    takeCalls(view);
    EXPECT_NE(media->performItem(MediaPane::kFrameToggle, 0, nullptr), 0);
    EXPECT_EQ(takeCalls(view), std::vector<std::string>{"load javascript:gotoframe(0)"});
    EXPECT_EQ(media->commandStatus(MediaPane::kFrameToggle, nullptr), 1);
}

// The page starts the movie at the state's frame, or at -1 for a state of no frames; each
// movie shown makes its own copy and page, and the previous ones go to the path log.
TEST_F(MediaFlashPaneTest, ThePageStartsAtTheStatesFrameAndEachMovieHasItsOwnFiles)
{
    if (!vqtest::missingTool({"xmllint"}).empty())
        GTEST_SKIP() << "xmllint is missing";
    AppState* state = media->getAppState();
    ASSERT_NE(state, nullptr);
    ASSERT_NE(gTempFileLog, nullptr);
    struct Case
    {
        int16_t frames, frame;
        const char* start;
    };
    std::vector<std::string> movies, pages;
    for (const Case& c : {Case{0, 2, "-1"}, Case{5, 3, "3"}, Case{1, 0, "0"}}) {
        SCOPED_TRACE(testing::Message() << c.frame << "/" << c.frames);
        state->fNbFrame = c.frames;
        state->fNumFrame = c.frame;
        pane->showMovie(map);
        ASSERT_TRUE(pane->hasPage());
        EXPECT_EQ(xpath(linuxPath(pane->fPagePath.text()), "string(//div[@id='movie']/@data-frame)"),
                  c.start);
        EXPECT_EQ(media->fMovieFrame, -1);
        EXPECT_EQ(media->fScales.current(), 100);
        movies.push_back(pane->fMoviePath.text());
        pages.push_back(pane->fPagePath.text());
    }
    EXPECT_NE(movies[0], movies[1]);
    EXPECT_NE(pages[0], pages[1]);
    const std::vector<std::string> lines = vqtest::fileLines(linuxPath(gTempFileLog->fLogPath.path().text()));
    for (const std::string& path : {movies[0], pages[0], movies[1], pages[1]})
        EXPECT_NE(std::find(lines.begin(), lines.end(), path), lines.end()) << path;

    // A state of no document keeps the page; only the Flash kind makes the pane active.
    state->fDocNo = -1;
    pane->refresh();
    EXPECT_EQ(std::string(pane->fPagePath.text()), pages.back());
    for (const auto& [kind, active] :
         {std::pair{MediaPane::kKindImage, false}, std::pair{MediaPane::kKindVideo, false},
          std::pair{MediaPane::kKindFlash, true}}) {
        state->getDocState()->fDocType = kind;
        EXPECT_EQ(pane->isActive(), active) << kind;
    }
}

// The player starts once per view: the page the pane gave its view takes the next
// movie's page by its script (or loads it whole when it runs no player); a view that has
// gone to another page loads the next one whole.
TEST_F(MediaFlashPaneTest, TheNextMoviesPageIsGivenToTheRunningPlayer)
{
    int32_t cranes = -1;
    for (int32_t doc = 0; doc < 400 && cranes < 0; ++doc)
        if (std::string(app->getDataManager()->getDocTitle(doc).text()) == "Le vol des grues")
            cranes = doc;
    ASSERT_GE(cranes, 0);
    // A page of the reader's that runs no player.
    const std::string empty = TheApp::makeFileUrl(TheApp::getMajFile("HTMLEMPTY").text()).text();
    struct Case
    {
        bool elsewhere; // the view made to show the empty page first
        int32_t doc;
        bool byScript;
    };
    for (const Case& c : {Case{true, map, false}, Case{false, cranes, true}, Case{true, cranes, false},
                          Case{false, map, true}}) {
        SCOPED_TRACE(testing::Message()
                     << (c.elsewhere ? "another page" : "its own page") << " then " << c.doc);
        if (c.elsewhere) {
            view->loadUrl(AString(empty.c_str()));
            // As the engine reports the page it went to (and below, the page loaded).
            view->updateUrl(empty.c_str());
        }
        drain();
        takeCalls(view);
        media->showMedia(c.doc, 0, 0, 0);
        drain();
        ASSERT_TRUE(pane->hasPage());
        const std::string page = VqPageSchemeUrlOf(pane->fPagePath.text());
        ASSERT_FALSE(page.empty());
        std::vector<std::string> loads;
        for (const std::string& call : takeCalls(view))
            if (call.rfind("load ", 0) == 0)
                loads.push_back(call.substr(5));
        ASSERT_EQ(loads.size(), 1u);
        if (!c.byScript) {
            EXPECT_EQ(loads[0], TheApp::makeFileUrl(pane->fPagePath.text()).text());
            view->updateUrl(loads[0].c_str());
            continue;
        }
        // The page's bytes handed along are the page's file, byte for byte.
        const std::string call = withPageBytesChecked(loads[0], pane->fPagePath.text());
        EXPECT_EQ(call.rfind("javascript:window.showPage?showPage('", 0), 0u) << call;
        EXPECT_EQ(loads[0].find('%'), std::string::npos) << "the engine would decode it: " << loads[0];
        const size_t fallback = call.find("location.replace(");
        ASSERT_NE(fallback, std::string::npos) << call;
        EXPECT_EQ(htmltest::quotedLiteral(call, 0), page);
        EXPECT_EQ(htmltest::quotedLiteral(call, fallback), page);
    }
}

// Only the pane's own wrapper page speaks for the movie.
TEST_F(MediaFlashPaneTest, OnlyItsOwnPageIsHeard)
{
    AMozillaView other;
    struct Case
    {
        bool own;
        const char* origin;
        int16_t handled;
    };
    for (const Case& c : {Case{true, "file://", 0}, Case{false, "file://", 0},
                          Case{true, "vqpage://local", 1}, Case{false, "vqpage://local", 0},
                          Case{true, "vqpage://other", 0}, Case{true, "http://www.vastoria.example:80", 0}}) {
        SCOPED_TRACE(testing::Message() << c.own << " " << c.origin);
        AMozillaObserveEvent event;
        event.fData = "";
        event.fSender = c.own ? view : &other;
        event.fOrigin = c.origin;
        AMediaFlashPaneListener listener(pane);
        EXPECT_EQ(listener.handleEvent(view, &event), c.handled);
        drain();
    }
    AMozillaUpdateTitleEvent title;
    EXPECT_EQ(AMediaFlashPaneListener(pane).handleEvent(view, &title), 1);
}

} // namespace
