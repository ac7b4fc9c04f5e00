// The video pane of the media viewer on the sample: a video document finds its file in the
// "VIDEOS" folder beside its data (the ".mp4" name when the written one is missing), plays,
// pauses, stops, rewinds and goes forward through the viewer's tool bar, fits its viewer with
// the picture's proportions and refuses names from the data that would leave the data
// folders.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "framework/commands/fcommand.h"
#include "framework/drawing/fdisplay.h"
#include "framework/movies/umovies.h"
#include "movies/movie_open_support.h"
#include "panes/media/MediaImagePane.h"
#include "panes/media/MediaPane.h"
#include "panes/media/MediaVideoPane.h"
#include "panes/media/MediaWin.h"
#include "panes_support.h"
#include "platform/kernel/paths.h"
#include "platform/testing/testing.h"
#include "platform/user/user.h"
#include "support/movies.h"

namespace {

using panestest::SampleAppTest;

class VideoTest : public SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        // The sample's video: a document of the "VIDEOS" data set.
        AVQDataManager* manager = app->getDataManager();
        try {
            for (int32_t doc = 0; doc < 200 && video < 0; ++doc) {
                const ADocRecord record = manager->getDocRecord(doc);
                if (record.displayKind() == MediaPane::kKindVideo &&
                    std::string(manager->getEntryName(record.fLetterBase).text()) == "VIDEOS")
                    video = doc;
            }
        } catch (const AError&) {
            // Past the last document.
        }
        ASSERT_GE(video, 0) << "the sample has videos";
    }
    MediaPane* open(int32_t doc)
    {
        try {
            app->openMediaDoc(doc, 0, 0);
        } catch (const AError& e) {
            ADD_FAILURE() << "error " << (e.fFile ? e.fFile : "?") << ":" << e.fLine;
        }
        drain();
        auto* window = dynamic_cast<MediaWin*>(app->fCurrentMediaWindow);
        return window ? window->fMediaPane : nullptr;
    }
    // The window opened, then the loop's turns until its video has come: on a loaded
    // machine it may come after the open's grace.
    MediaPane* opened(int32_t doc)
    {
        MediaPane* pane = open(doc);
        if (pane && pane->fVideoPane && pane->fVideoPane->fViewer)
            drainUntilOpened(pane->fVideoPane->fViewer->getMovie());
        return pane;
    }
    static std::string linuxPath(const APath& path)
    {
        std::string out;
        EXPECT_TRUE(VqLinuxPathOf(path.text(), &out));
        return out;
    }
    // The sample's video written where the pane looks for it; the pane opened on it.
    MediaPane* openWithMovie()
    {
        MediaPane* pane = open(video);
        if (!pane)
            return nullptr;
        const std::string mp4 = linuxPath(pane->fMpgPath);
        const std::string mov = mp4.substr(0, mp4.size() - 4) + ".mov";
        std::filesystem::create_directories(std::filesystem::path(mov).parent_path());
        EXPECT_TRUE(vqtest::makeTestMovie(mov, 50, 25, 160, 120));
        return opened(video);
    }
    // A video pane's movie and the player's buttons that follow its place.
    struct Player
    {
        MediaVideoPane* videoPane = nullptr;
        AMovie* movie = nullptr;
        ADisplayComponent* play = nullptr;
        ADisplayComponent* stop = nullptr;
        ADisplayComponent* rewind = nullptr;
        bool ok() const { return movie && movie->getMovie() && play && stop && rewind; }
    };
    static Player playerOf(MediaPane* pane)
    {
        Player p;
        if (!pane)
            return p;
        auto button = [&](int16_t id) { return objectCast<ADisplayComponent>(pane->getItem(id)); };
        p.videoPane = pane->fVideoPane;
        p.movie = p.videoPane->fViewer->getMovie();
        p.play = button(MediaPane::kPlay);
        p.stop = button(MediaPane::kStop);
        p.rewind = button(MediaPane::kRewind);
        return p;
    }
    int32_t video = -1;
};

// The test clock fires the timers while in scope, the real one after.
struct TestClockInScope
{
    TestClockInScope() { vqtest::useTestClock(); }
    ~TestClockInScope() { vqtest::useRealClock(); }
};

bool endsWith(const AString& text, const char* end)
{
    const std::string s = text.text() ? text.text() : "";
    const std::string e = end;
    return s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
}

TEST_F(VideoTest, AMissingVideoShowsNothingAndTheNamesFallBackToMp4)
{
    // The sample's own video taken out of this installation.
    for (const char* name : {"ariane.mov", "ariane.mp4"})
        std::filesystem::remove(home.home() + "/installation/data/VIDEOS/" + name);
    MediaPane* pane = open(video);
    ASSERT_NE(pane, nullptr);
    MediaVideoPane* videoPane = pane->fVideoPane;
    ASSERT_NE(videoPane, nullptr);
    EXPECT_TRUE(videoPane->isActive());
    EXPECT_TRUE(videoPane->isVisible());
    EXPECT_FALSE(pane->fImagePane->isVisible());
    EXPECT_TRUE(endsWith(pane->getMpgPathText(), "\\VIDEOS\\ariane.mp4")) << pane->getMpgPathText().text();
    EXPECT_TRUE(endsWith(pane->getDcrPathText(), "\\DCR\\ariane.dcr")) << pane->getDcrPathText().text();
    ASSERT_NE(videoPane->fViewer, nullptr);
    ASSERT_NE(videoPane->fViewer->getMovie(), nullptr);
    EXPECT_EQ(videoPane->fViewer->getMovie()->getMovie(), nullptr);
    EXPECT_EQ(videoPane->fStepTime, 0);
    // Nothing to play, and the player's operations find no movie.
    EXPECT_FALSE(videoPane->canPlay());
    EXPECT_FALSE(videoPane->canRewind());
    EXPECT_FALSE(videoPane->canFastForward());
    EXPECT_EQ(videoPane->play(), gNoChangeCommand);
    EXPECT_EQ(videoPane->fastForward(), gNoChangeCommand);
    EXPECT_FALSE(videoPane->isPlaying());
}

TEST_F(VideoTest, TheVideoPlaysPausesStopsRewindsAndGoesForward)
{
    MediaPane* pane = openWithMovie();
    ASSERT_NE(pane, nullptr);
    MediaVideoPane* videoPane = pane->fVideoPane;
    EXPECT_TRUE(endsWith(pane->getMpgPathText(), "\\VIDEOS\\ariane.mov"));
    AMovie* movie = videoPane->fViewer->getMovie();
    ASSERT_NE(movie->getMovie(), nullptr);
    EXPECT_EQ(movie->getDuration(), 2000);
    EXPECT_EQ(videoPane->fStepTime, 200);
    // The window starts the video; stopped, it stands at the start: play and forward, no
    // rewind or stop.
    EXPECT_TRUE(videoPane->isPlaying());
    videoPane->stop();
    EXPECT_EQ(movie->getCurrentTime(), 0);
    EXPECT_TRUE(videoPane->canPlay());
    EXPECT_FALSE(videoPane->canRewind());
    EXPECT_FALSE(videoPane->canStop());
    EXPECT_TRUE(videoPane->canFastForward());

    videoPane->play();
    EXPECT_TRUE(videoPane->isPlaying());
    EXPECT_FALSE(videoPane->canPlay());
    // Playing again changes nothing; pausing keeps the position.
    videoPane->play();
    EXPECT_TRUE(videoPane->isPlaying());
    videoPane->pause();
    EXPECT_FALSE(videoPane->isPlaying());
    videoPane->pause();
    movie->goToTime(700);
    EXPECT_EQ(movie->getCurrentTime(), 700);
    EXPECT_TRUE(videoPane->canRewind());
    // Forward and rewind jump a tenth of the movie and play on from there.
    videoPane->fastForward();
    EXPECT_TRUE(videoPane->isPlaying());
    videoPane->pause();
    EXPECT_NEAR(movie->getCurrentTime(), 900, 150);
    movie->goToTime(100);
    videoPane->rewind();
    EXPECT_TRUE(videoPane->isPlaying());
    videoPane->pause();
    EXPECT_LT(movie->getCurrentTime(), 150) << "not before the start";
    movie->goToTime(1950);
    videoPane->fastForward();
    videoPane->pause();
    EXPECT_GE(movie->getCurrentTime(), 1900) << "one millisecond before the end at most";
    // Stop goes back to the start.
    videoPane->play();
    videoPane->stop();
    EXPECT_FALSE(videoPane->isPlaying());
    EXPECT_EQ(movie->getCurrentTime(), 0);
    // The media window's stop of playback stops the video.
    pane->startPlayback();
    EXPECT_TRUE(videoPane->isPlaying());
    pane->stopPlayback();
    EXPECT_FALSE(videoPane->isPlaying());
}

// A playing video leaves its start without a change of its play state: the player's idle
// turns bring stop and rewind on once it has, and the stop button, clicked, stops it back
// at the start. The test clock fires those turns when asked; the movie plays on its own.
TEST_F(VideoTest, StopAndRewindComeOnOnceThePlayingVideoHasLeftItsStart)
{
    const Player player = playerOf(openWithMovie());
    ASSERT_TRUE(player.ok());
    auto [videoPane, movie, play, stop, rewind] = player;
    videoPane->stop();
    drain();
    ASSERT_EQ(movie->getCurrentTime(), 0);
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_FALSE(rewind->isEnabled());

    TestClockInScope testClock;
    panestest::clickCentre(play);
    drain();
    ASSERT_TRUE(videoPane->isPlaying());
    // Moved on by the movie, not by the pane: nothing has asked the buttons again yet.
    movie->goToTime(300);
    drain();
    ASSERT_GT(movie->getCurrentTime(), 0);
    vqtest::runFor(100);
    drain();
    ASSERT_TRUE(videoPane->isPlaying()) << "still playing: the turns, not the end, asked the buttons";
    EXPECT_TRUE(stop->isEnabled());
    EXPECT_TRUE(rewind->isEnabled());

    panestest::clickCentre(stop);
    drain();
    EXPECT_FALSE(videoPane->isPlaying());
    EXPECT_EQ(movie->getCurrentTime(), 0);
    vqtest::runFor(100);
    drain();
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_FALSE(rewind->isEnabled());
}

// A damaged video stops where its damage comes, stop and rewind on; its play button starts
// it over from its start, and once it has left the start again the idle turns bring stop and
// rewind back on, though the place it left was away from the start too.
TEST_F(VideoTest, ADamagedVideoPlayedAgainBringsStopAndRewindBackOnceItHasLeftItsStart)
{
    MediaPane* pane = open(video);
    ASSERT_NE(pane, nullptr);
    const std::string mp4 = linuxPath(pane->fMpgPath);
    const std::string mov = mp4.substr(0, mp4.size() - 4) + ".mov";
    std::filesystem::create_directories(std::filesystem::path(mov).parent_path());
    ASSERT_TRUE(vqtest::makeDamagedTestMovie(mov));
    const Player player = playerOf(opened(video));
    ASSERT_TRUE(player.ok());
    auto [videoPane, movie, play, stop, rewind] = player;
    // The window started it: it plays to its damage, 3 s in.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (videoPane->isPlaying()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        movie->idle();
        drain();
    }
    ASSERT_GT(movie->getCurrentTime(), 1000);
    EXPECT_TRUE(stop->isEnabled());
    EXPECT_TRUE(rewind->isEnabled());

    TestClockInScope testClock;
    panestest::clickCentre(play);
    drain();
    ASSERT_TRUE(videoPane->isPlaying());
    EXPECT_LT(movie->getCurrentTime(), 500) << "started over";
    movie->goToTime(300);
    drain();
    vqtest::runFor(100);
    drain();
    ASSERT_TRUE(videoPane->isPlaying());
    EXPECT_TRUE(stop->isEnabled());
    EXPECT_TRUE(rewind->isEnabled());
}

// The keyboard's media keys press the player's buttons, in the media window and from the
// main frame, whose keys go to the current media window when no sound of its own plays; a
// key whose button is off, or no media key, is left to the others.
TEST_F(VideoTest, TheMediaKeysPlayPauseAndStopTheVideo)
{
    MediaPane* pane = openWithMovie();
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(app->fFrame, nullptr);
    MediaVideoPane* videoPane = pane->fVideoPane;
    AMovie* movie = videoPane->fViewer->getMovie();
    ASSERT_NE(movie->getMovie(), nullptr);
    auto* window = dynamic_cast<MediaWin*>(app->fCurrentMediaWindow);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(videoPane->isPlaying());
    for (bool fromFrame : {false, true}) {
        auto press = [&](int16_t key) {
            const bool taken = fromFrame ? app->fFrame->pressMediaKey(key) : window->pressMediaKey(key);
            drain();
            return taken;
        };
        movie->goToTime(700);
        EXPECT_TRUE(press(VK_MEDIA_PLAY_PAUSE)) << fromFrame;
        EXPECT_FALSE(videoPane->isPlaying()) << "paused";
        // The movie played on between the seek and the key: it stops there, not back at the start.
        const auto pausedAt = movie->getCurrentTime();
        EXPECT_GE(pausedAt, 700) << "where it was";
        drain();
        EXPECT_EQ(movie->getCurrentTime(), pausedAt) << "stays paused";
        EXPECT_TRUE(press(VK_MEDIA_PLAY_PAUSE));
        EXPECT_TRUE(videoPane->isPlaying()) << "playing on";
        EXPECT_TRUE(press(VK_MEDIA_STOP));
        EXPECT_FALSE(videoPane->isPlaying());
        EXPECT_EQ(movie->getCurrentTime(), 0) << "stopped back at the start";
        EXPECT_FALSE(press(VK_MEDIA_STOP)) << "stop is off at the start";
        EXPECT_FALSE(press(VK_MEDIA_NEXT_TRACK));
        EXPECT_TRUE(press(VK_MEDIA_PLAY_PAUSE));
        EXPECT_TRUE(videoPane->isPlaying());
    }
}

TEST_F(VideoTest, TheViewerKeepsThePicturesProportionsAndAClickStopsTheVideo)
{
    MediaPane* pane = openWithMovie();
    ASSERT_NE(pane, nullptr);
    MediaVideoPane* videoPane = pane->fVideoPane;
    AMovieViewer* viewer = videoPane->fViewer;
    ASSERT_NE(viewer->getMovie()->getMovie(), nullptr);
    drain();
    // Fitted again to the room the window finally gives it.
    videoPane->layoutViewer();
    drain();
    const APoint size = viewer->getSize();
    const APoint room = viewer->getDisplayParent()->getSize();
    ASSERT_GT(size.h, 0);
    // 4:3 within a pixel, filling one side of the room.
    EXPECT_NEAR(size.h * 3, size.v * 4, 8);
    EXPECT_TRUE(std::abs(size.h - room.h) <= 1 || std::abs(size.v - room.v) <= 1)
        << size.h << "x" << size.v << " in " << room.h << "x" << room.v;
    videoPane->play();
    ASSERT_TRUE(videoPane->isPlaying());
    ALocatedPoint click(10, 10);
    EXPECT_EQ(videoPane->handleMouseDown(click), gPassThroughCommand);
    EXPECT_FALSE(videoPane->isPlaying());
}

// A video whose file does not answer at its open (a network file system gone away): the
// media window comes at once, the viewer empty and the player's buttons off; once the file
// answers, the video comes as one opened at once would: fitted to its room with the
// picture's proportions, its step a tenth of it, playing as the window asked. The window
// waited for the file.
TEST_F(VideoTest, AVideoWhoseFileHangsAtItsOpenComesOnceItAnswers)
{
    MediaPane* pane = openWithMovie();
    ASSERT_NE(pane, nullptr);
    const std::string file = linuxPath(pane->fMpgPath);
    const vqtest::AReadsLetGoLater letGo;
    // Closed first: the window stops and moves the video it leaves, whose reads would hang
    // too (a stalled movie's controls wait a moment).
    pane->fVideoPane->fViewer->closeMovie();
    drain();
    TestClockInScope testClock;
    movieHoldReads(true, file);
    const auto begin = std::chrono::steady_clock::now();
    pane = open(video);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(), 2.0);
    const Player player = playerOf(pane);
    ASSERT_NE(player.movie, nullptr);
    ASSERT_TRUE(player.movie->isOpening());
    EXPECT_EQ(player.movie->getMovie(), nullptr);
    EXPECT_EQ(player.videoPane->fStepTime, 0);
    EXPECT_FALSE(player.videoPane->canPlay());
    EXPECT_FALSE(player.stop->isEnabled());
    EXPECT_FALSE(player.rewind->isEnabled());
    EXPECT_TRUE(player.videoPane->isPlaying()) << "asked to play by the window";

    movieHoldReads(false);
    ASSERT_TRUE(fwtest::movieOpenEnds(player.movie));
    drain();
    ASSERT_TRUE(player.ok());
    EXPECT_EQ(player.videoPane->fStepTime, 200);
    EXPECT_TRUE(player.videoPane->isPlaying());
    const APoint size = player.videoPane->fViewer->getSize();
    const APoint room = player.videoPane->fViewer->getDisplayParent()->getSize();
    ASSERT_GT(size.h, 0);
    EXPECT_NEAR(size.h * 3, size.v * 4, 8);
    EXPECT_TRUE(std::abs(size.h - room.h) <= 1 || std::abs(size.v - room.v) <= 1)
        << size.h << "x" << size.v << " in " << room.h << "x" << room.v;
    player.videoPane->stop();
    drain();
    EXPECT_TRUE(player.play->isEnabled());
}

// The viewer is fitted in 128ths of the picture's size and centred by offsets from the
// middle of its parent: a 160 x 120 movie in a 640 x 400 box scales by 426/128 to 532 x 399,
// the frame (-266, -199, 266, 199), 532 x 398 on screen; 420 x 315 placed in 424 x 381 gives
// (-210, -157, 210, 157); a size wider than the parent is cut to it.
TEST_F(VideoTest, TheViewerIsFittedInHundredTwentyEighthsAndCentred)
{
    MediaPane* pane = openWithMovie();
    ASSERT_NE(pane, nullptr);
    MediaVideoPane* videoPane = pane->fVideoPane;
    AMovieViewer* viewer = videoPane->fViewer;
    ASSERT_NE(viewer->getMovie()->getMovie(), nullptr);
    ASSERT_EQ(viewer->getMovie()->getMovieSize().h, 160);
    ASSERT_EQ(viewer->getMovie()->getMovieSize().v, 120);
    drain();
    auto* sizer = objectCast<ASizerBox>(viewer->findAncestor(ASizerBox::staticClassInfo()));
    ASSERT_NE(sizer, nullptr);
    ASSERT_EQ(viewer->getDisplayParent(), sizer);
    const auto frameOf = [](ADisplayComponent* component) {
        const AResizeRect frame = component->getResizeFrame();
        std::vector<int32_t> out;
        for (int side = 0; side < 4; ++side) {
            EXPECT_EQ(frame[side].fKind, 0x1040) << side;
            EXPECT_EQ(frame[side].fRefId, 0x1000) << side;
            out.push_back(frame[side].fValue);
        }
        return out;
    };
    // The window sized so that the viewer's box is 640 x 400.
    AWindow* window = pane->fMediaWin;
    const APoint outer = window->getSize(), box = sizer->getSize();
    window->setSize(APoint(640 + outer.h - box.h, 400 + outer.v - box.v), false);
    drain();
    ASSERT_EQ(sizer->getSize().h, 640);
    ASSERT_EQ(sizer->getSize().v, 400);
    videoPane->layoutViewer();
    drain();
    EXPECT_EQ(frameOf(viewer), (std::vector<int32_t>{-266, -199, 266, 199}));
    EXPECT_EQ(viewer->getSize().h, 532);
    EXPECT_EQ(viewer->getSize().v, 398);

    MediaVideoPane::placeViewer(viewer, APoint(420, 315));
    EXPECT_EQ(frameOf(viewer), (std::vector<int32_t>{-210, -157, 210, 157}));
    MediaVideoPane::placeViewer(viewer, APoint(1000, 301));
    EXPECT_EQ(frameOf(viewer), (std::vector<int32_t>{-320, -150, 320, 150}));
}

// A name longer than any file system holds made the join raise a file error, which ends the
// reader.
TEST(VideoNames, OnlyPlainFileNamesAreJoinedToTheDataFolders)
{
    struct Case
    {
        const char* name;
        bool plain;
    };
    const std::string longest = std::string(251, 'v') + ".mov", tooLong = std::string(300, 'v') + ".mov";
    const Case cases[] = {{"ariane.mov", true},
                          {"d\xE9"
                           "collage.mov",
                           true},
                          {"avec blanc.mpg", true},
                          {"", false},
                          {".", false},
                          {"..", false},
                          {"..\\x.mov", false},
                          {"a/b.mov", false},
                          {"C:x.mov", false},
                          {"a\rb.mov", false},
                          {"a\nb", false},
                          {"\\\\serveur\\x", false},
                          {longest.c_str(), true},
                          {tooLong.c_str(), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MediaVideoPane::isPlainFileName(AString(c.name)), c.plain);
    }
}

} // namespace
