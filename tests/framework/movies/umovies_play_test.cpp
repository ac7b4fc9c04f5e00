// A movie object on a small movie made at test time: it opens in a window, reports its
// size, duration and position in milliseconds, plays to its end or a segment, converts
// times to frames of its video track with or without the file's sample table, and lets its
// action handlers take the controller's actions. A viewer with hot spots over it finds its
// zones by frame slot, sets its cursor over them and records the zone a click hits.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "base/files/jqfile.h"
#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/movies/umovies.h"
#include "framework/windows/fwindow.h"
#include "fw_app_support.h"
#include "fw_window_support.h"
#include "movies/movie_open_support.h"
#include "platform/testing/testing.h"
#include "support/isolated_home.h"
#include "support/movies.h"
#include "support/tempdir.h"

using fwtest::AppTest;

namespace {

class PlayTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(start());
        ASSERT_EQ(movieInitialize(0), kMovieNoErr);
        ASSERT_EQ(movieEnterToolbox(), kMovieNoErr);
        gMoviesEntered = 1;
        path = dir.file("ball.mov");
        ASSERT_TRUE(vqtest::makeTestMovie(path, 50, 25, 160, 120));
        window = new fwtest::TestWindow(app, 320, 240);
    }
    void TearDown() override
    {
        if (movie)
            deleteObject(movie);
        delete window;
        gMoviesEntered = 0;
        movieExitToolbox();
        movieTerminate();
        AppTest::TearDown();
    }
    AMovie* attach()
    {
        movie = initObject(new AMovie(window->view, 0));
        return movie;
    }
    static ADataFileSpec specOf(const std::string& linuxPath)
    {
        return ADataFileSpec(AFileSpec(APath(vqtest::windowsPath(linuxPath).c_str()), 1, nullptr, 0),
                             ARange{0, 0}, 0, gNoTextFilter);
    }
    bool playsToItsStop()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (movie->isPlaying()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            movie->idle();
            std::this_thread::yield();
        }
        return true;
    }
    bool playing() const { return (movie->getFlags() & AComponent::kAppState) != 0; }
    // An open and the loop's turns until its movie has come, as a loaded machine may take
    // longer than the open's grace.
    int32_t opened(const ADataFileSpec& spec, const APoint& at)
    {
        const int32_t code = movie->open(spec, at);
        EXPECT_TRUE(fwtest::movieOpenEnds(movie));
        return code;
    }
    static int32_t opened(AMovieViewer* viewer, const ADataFileSpec& spec)
    {
        const int32_t code = viewer->open(spec);
        EXPECT_TRUE(fwtest::movieOpenEnds(viewer->getMovie()));
        return code;
    }

    std::string path;
    fwtest::TestWindow* window = nullptr;
    AMovie* movie = nullptr;
};

TEST_F(PlayTest, AnOpenMovieReportsItsSizeAndTimes)
{
    attach();
    ASSERT_NE(movie->getController(), nullptr);
    // The player's bar is 16 pixels high, within what is taken as measured.
    EXPECT_EQ(movie->getBarHeight(), 16);
    EXPECT_EQ(opened(specOf(path), APoint(10, 20)), 0x20000);
    EXPECT_EQ(movie->getMovieSize(), APoint(160, 120));
    EXPECT_EQ(movie->getDuration(), 2000);
    EXPECT_EQ(movie->getCurrentTime(), 0);
    EXPECT_EQ(movie->getMovie()->box, (AMovieBox{20, 10, 140, 170}));
    movie->goToTime(1000);
    EXPECT_EQ(movie->getCurrentTime(), 1000);
    EXPECT_EQ(movie->toMovieTime(AMovie::kCurrent, nullptr), 600);
    EXPECT_EQ(movie->toMovieTime(AMovie::kEnd, nullptr), 1200);
    EXPECT_EQ(movie->toMovieTime(250, nullptr), 150);
    movie->close();
    EXPECT_EQ(movie->getDuration(), 0);
    EXPECT_EQ(movie->getCurrentTime(), 0);
}

TEST_F(PlayTest, FramesFollowTheFrameRateWrittenWithAndWithoutTheSampleTable)
{
    struct Case
    {
        int32_t milliseconds;
        int32_t frame;
    };
    // 25 frames a second: a frame lasts 40 ms (24 units of the movie's 600).
    const Case cases[] = {{0, 0}, {39, 0}, {40, 1}, {1000, 25}, {1999, 49}, {2000, 49}, {5000, 49}};
    for (int16_t noTable : {0, 1}) {
        SCOPED_TRACE(noTable ? "player's media calls" : "sample table");
        attach();
        movie->setNoSampleTable(noTable);
        ASSERT_EQ(opened(specOf(path), APoint(0, 0)) & 0xFFFF, 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.milliseconds);
            const int32_t t = movie->toMovieTime(c.milliseconds, nullptr);
            EXPECT_EQ(movie->frameAtTime(t), c.frame);
        }
        EXPECT_EQ(movie->getSampleTable() != nullptr, noTable == 0);
        EXPECT_EQ(movie->frameAtTime(AMovie::kEnd), 49);
        EXPECT_EQ(movie->timeOfFrame(25), 600);
        EXPECT_EQ(movie->timeOfFrame(49), 1176);
        // Beyond the last frame: the last frame's time.
        EXPECT_EQ(movie->timeOfFrame(80), 1176);
        movie->goToTime(1000);
        EXPECT_EQ(movie->getPosition(AMovie::kCurrent), 25);
        deleteObject(movie);
        movie = nullptr;
    }
}

TEST_F(PlayTest, PlayingToTheEndAndPlayingASegment)
{
    attach();
    ASSERT_EQ(opened(specOf(path), APoint(0, 0)), 0x20000);
    EXPECT_FALSE(movie->isPlaying());
    // From the start to the end at four times normal speed.
    movie->play(0, AMovie::kEnd, 4000);
    EXPECT_TRUE(movie->isPlaying());
    EXPECT_TRUE(playing());
    ASSERT_TRUE(playsToItsStop());
    EXPECT_FALSE(playing());
    EXPECT_EQ(movie->getCurrentTime(), 2000);
    // A segment from 0.5 s to 1 s: it stops at the segment's end.
    movie->play(500, 1000, 2000);
    EXPECT_TRUE(movie->isPlaying());
    ASSERT_TRUE(playsToItsStop());
    EXPECT_NEAR(movie->getCurrentTime(), 1000, 40);
    // Stopping keeps the position; nothing is paused, so resume does nothing.
    movie->play(AMovie::kCurrent, AMovie::kEnd, 1000);
    movie->stop();
    EXPECT_FALSE(movie->isPlaying());
    EXPECT_FALSE(movie->isPaused());
    movie->resume();
    EXPECT_FALSE(movie->isPlaying());
}

// A movie damaged 3 s in stops there, told as a stop; the play button pressed again (play
// on from where it stands) plays it from its start rather than failing again at once.
TEST_F(PlayTest, ADamagedMovieStopsAtTheDamageAndPlaysAgainFromItsStart)
{
    const std::string damaged = dir.file("damaged.mov");
    ASSERT_TRUE(vqtest::makeDamagedTestMovie(damaged));
    attach();
    ASSERT_EQ(opened(specOf(damaged), APoint(0, 0)), 0x20000);
    EXPECT_EQ(movie->getDuration(), 4000);
    movie->play(0, AMovie::kEnd, 2000);
    ASSERT_TRUE(playsToItsStop());
    EXPECT_FALSE(playing());
    const int32_t stoppedAt = movie->getCurrentTime();
    EXPECT_GT(stoppedAt, 1000);
    EXPECT_LE(stoppedAt, 3000);
    movie->play(AMovie::kCurrent, AMovie::kEnd, 2000);
    EXPECT_TRUE(movie->isPlaying());
    EXPECT_LT(movie->getCurrentTime(), 500);
    ASSERT_TRUE(playsToItsStop());
    EXPECT_NEAR(movie->getCurrentTime(), stoppedAt, 500);
}

class TakeAll : public AMovieActionHandler
{
public:
    explicit TakeAll(int* destroyed) : fDestroyed(destroyed) {}
    ~TakeAll() override { ++*fDestroyed; }
    bool handleAction(AMovie*, int16_t action, void*) override
    {
        if (action == kMovieActionPlay)
            ++fPlays;
        return action == kMovieActionPlay;
    }
    int fPlays = 0;
    int* fDestroyed;
};

double secondsOf(const std::function<void()>& step)
{
    const auto begin = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// A movie whose file does not answer at its open (a network file system gone away): the
// open answers at once, the movie under way; what is asked of it meanwhile (a move and a
// play, or a stop after them) is done once it comes, at its place in the window; a close
// gives it up at once and another movie opens meanwhile; what turns out to be no movie
// leaves none. The open waited for the file, and the window with it.
TEST_F(PlayTest, AMovieWhoseFileHangsAtItsOpenHoldsNoWindow)
{
    const vqtest::AReadsLetGoLater letGo;
    const std::string other = dir.write("other.mov", vqtest::TempDir::read(path));
    const std::string junk = dir.write("junk.mov", std::string(4096, 'j'));
    attach();
    struct Case
    {
        const char* name;
        const std::string& file;
        bool stopped;
        bool opens;
    };
    for (const Case& c : {Case{"played", path, false, true}, Case{"played, then stopped", path, true, true},
                          Case{"no movie", junk, false, false}}) {
        SCOPED_TRACE(c.name);
        movieHoldReads(true, c.file);
        int32_t code = -1;
        EXPECT_LT(secondsOf([&] { code = movie->open(specOf(c.file), APoint(10, 20)); }), 2.0);
        EXPECT_EQ(code, 0x20000);
        ASSERT_TRUE(movie->isOpening());
        EXPECT_EQ(movie->getMovie(), nullptr);
        EXPECT_EQ(movie->getDuration(), 0);
        movie->goToTime(1000);
        movie->play(AMovie::kCurrent, AMovie::kEnd, 4000);
        EXPECT_TRUE(movie->isPlaying()) << "asked to play";
        if (c.stopped)
            movie->stop();
        movieHoldReads(false);
        ASSERT_TRUE(fwtest::movieOpenEnds(movie));
        EXPECT_EQ(movie->getMovie() != nullptr, c.opens);
        if (!c.opens) {
            EXPECT_FALSE(movie->isPlaying());
            EXPECT_EQ(movie->getDuration(), 0);
            continue;
        }
        EXPECT_EQ(movie->getMovieSize(), APoint(160, 120));
        EXPECT_EQ(movie->getDuration(), 2000);
        EXPECT_EQ(movie->getMovie()->box, (AMovieBox{20, 10, 140, 170}));
        EXPECT_EQ(movie->isPlaying(), !c.stopped);
        if (c.stopped) {
            EXPECT_EQ(movie->getCurrentTime(), 1000);
        } else {
            EXPECT_GE(movie->getCurrentTime(), 1000);
            ASSERT_TRUE(playsToItsStop());
            EXPECT_EQ(movie->getCurrentTime(), 2000);
        }
    }

    // Closed while its file hangs: at once; the movie, should it come later, is not shown,
    // and another movie opens while the first file still hangs.
    movieHoldReads(true, path);
    EXPECT_EQ(movie->open(specOf(path), APoint(0, 0)), 0x20000);
    ASSERT_TRUE(movie->isOpening());
    EXPECT_LT(secondsOf([this] { movie->close(); }), 2.0);
    EXPECT_FALSE(movie->isOpening());
    EXPECT_EQ(movie->getMovie(), nullptr);
    EXPECT_EQ(movie->open(specOf(other), APoint(0, 0)) & 0xFFFF, 0);
    ASSERT_TRUE(fwtest::movieOpenEnds(movie));
    ASSERT_NE(movie->getMovie(), nullptr);
    EXPECT_EQ(movie->getDuration(), 2000);
    EXPECT_STREQ(movie->getFileSpec().fFileSpec.fPath.fPath, specOf(other).fFileSpec.fPath.fPath);
}

TEST_F(PlayTest, AHandlerThatTakesThePlayActionKeepsTheMovieStill)
{
    attach();
    ASSERT_EQ(opened(specOf(path), APoint(0, 0)), 0x20000);
    int destroyed = 0;
    auto* handler = new TakeAll(&destroyed);
    movie->addHandler(handler);
    movie->play(AMovie::kCurrent, AMovie::kEnd, 1000);
    EXPECT_EQ(handler->fPlays, 1);
    EXPECT_FALSE(movie->isPlaying());
    // Disabled, it is passed over.
    handler->fEnabled = 0;
    movie->play(AMovie::kCurrent, AMovie::kEnd, 1000);
    EXPECT_EQ(handler->fPlays, 1);
    EXPECT_TRUE(movie->isPlaying());
    movie->stop();
    movie->removeHandler(handler);
    EXPECT_EQ(destroyed, 0);
    ARefCounted::release(handler);
    EXPECT_EQ(destroyed, 1);
    // The set's reference goes with the movie.
    auto* kept = new TakeAll(&destroyed);
    movie->addHandler(kept);
    ARefCounted::release(kept);
    EXPECT_EQ(destroyed, 1);
    deleteObject(movie);
    movie = nullptr;
    EXPECT_EQ(destroyed, 2);
}

// A sound alone has no picture: it counts 320 pixels wide and 0 high, and has no video
// track to count frames in.
TEST_F(PlayTest, ASoundAloneIsThreeHundredTwentyWideAndNoneHigh)
{
    const std::string wav = dir.file("tone.wav");
    ASSERT_TRUE(vqtest::makeTestSound(wav, 1000));
    attach();
    ASSERT_EQ(opened(specOf(wav), APoint(0, 0)), 0x20000);
    EXPECT_EQ(movie->getMovieSize(), APoint(320, 0));
    EXPECT_NEAR(movie->getDuration(), 1000, 40);
    EXPECT_EQ(movie->frameAtTime(AMovie::kEnd), 0);
    EXPECT_EQ(movie->timeOfFrame(3), 0);
    movie->play(0, AMovie::kEnd, 4000);
    EXPECT_TRUE(movie->isPlaying());
    movie->stop();
    EXPECT_FALSE(movie->isPlaying());
}

// A movie kept inside a larger data file, given by its byte range and no open file, as a
// document's data comes from its data set: the movie object opens the file itself.
TEST_F(PlayTest, AMovieInsideADataFileOpensFromItsRange)
{
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_FALSE(bytes.empty());
    const std::string data = dir.file("documents.db");
    std::ofstream(data, std::ios::binary) << std::string(777, 'x') << bytes << std::string(100, 'y');
    attach();
    const ADataFileSpec range(AFileSpec(APath(vqtest::windowsPath(data).c_str()), 1, nullptr, 0),
                              ARange{777, int32_t(777 + bytes.size())}, 0, gNoTextFilter);
    ASSERT_EQ(opened(range, APoint(0, 0)), 0x20000);
    EXPECT_EQ(movie->getMovieSize(), APoint(160, 120));
    EXPECT_EQ(movie->getDuration(), 2000);
    movie->close();
    // Opened again once closed: the file is locked and unlocked each time.
    ASSERT_EQ(opened(range, APoint(0, 0)), 0x20000);
    EXPECT_EQ(movie->getDuration(), 2000);
}

// A movie in a data file that the file layer opened and whose handle went back to its pool
// (as a base's files do), the file gone since or its rights taken away: it does not open,
// as a missing file does not, where the file layer's refusal ended the reader.
TEST_F(PlayTest, ADataFileThatWillNotOpenAgainGivesNoMovie)
{
    const std::string bytes = vqtest::TempDir::read(path);
    const std::string data = dir.write("sons.db", std::string(50, 'x') + bytes);
    const AFile file(AFileSpec(APath(vqtest::windowsPath(data).c_str()), 1, nullptr, 0), "rb");
    const ADataFileSpec range(file, ARange{50, int32_t(50 + bytes.size())}, 0, gNoTextFilter);
    attach();
    ASSERT_EQ(opened(range, APoint(0, 0)), 0x20000);
    movie->close();
    ASSERT_EQ(JQF_InternalClose(range.fOpenFile), 0);
    ASSERT_TRUE(std::filesystem::remove(data));
    const int32_t code = opened(range, APoint(0, 0));
    EXPECT_EQ(code >> 16, 2);
    EXPECT_NE(code & 0xFFFF, 0);
    EXPECT_EQ(movie->getMovie(), nullptr);
    EXPECT_EQ(movie->getDuration(), 0);
    // The file layer's file is not left locked: it is the data set's, still in use.
    EXPECT_EQ(range.fOpenFile->fLockCount, 0);
}

TEST_F(PlayTest, WithoutTheToolboxOrAFileNothingOpens)
{
    gMoviesEntered = 0;
    attach();
    EXPECT_EQ(movie->getController(), nullptr);
    EXPECT_EQ(movie->open(specOf(path), APoint(0, 0)), AMovie::kNotReady);
    EXPECT_EQ(movie->open(specOf(path), APoint(0, 0)), 194588);
    movie->play(0, AMovie::kEnd, 1000);
    EXPECT_FALSE(movie->isPlaying());
    deleteObject(movie);
    gMoviesEntered = 1;
    attach();
    const int32_t code = movie->open(specOf(dir.file("missing.mov")), APoint(0, 0));
    EXPECT_EQ(code >> 16, 2);
    // Refused at once, or on a loaded machine still under way past the grace: never opened.
    EXPECT_TRUE((code & 0xFFFF) != 0 || movie->isOpening()) << code;
    ASSERT_TRUE(fwtest::movieOpenEnds(movie));
    EXPECT_EQ(movie->getMovie(), nullptr);
    EXPECT_EQ(movie->getDuration(), 0);
}

// The viewer item over the same movie: without a bar (mode 0, as the video pane's) a press
// on a playing picture stops it and a double click plays it on from where it stands; with
// the bar under the picture (mode 1) a press in the bar is the controller's; hidden, a
// playing movie stops and showing it again does not restart it.
TEST_F(PlayTest, TheViewerStopsOnAPressAndPlaysOnADoubleClick)
{
    struct Case
    {
        int16_t mode;
        bool bar;
    };
    for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, true}, Case{5, false}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        auto* viewer =
            initObject(new AMovieViewer(window->view, 1, AResizeRect(ARect(0, 0, 160, 140)), c.mode, 0));
        viewer->show();
        ASSERT_TRUE(viewer->isVisible());
        AMovie* shown = viewer->getMovie();
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(opened(viewer, specOf(path)) & 0xFFFF, 0);
        ASSERT_NE(shown->getController(), nullptr);
        EXPECT_EQ(shown->getController()->isAttached(), c.bar);
        EXPECT_EQ(viewer->hasBar(), c.bar);
        const int32_t bar = c.bar ? shown->getBarHeight() : 0;
        EXPECT_EQ(viewer->getPictureSize().v, 140 - bar);
        ALocatedPoint inBar(80, 139), onPicture(80, 10);
        EXPECT_EQ(viewer->isInBar(inBar.point()), c.bar);
        EXPECT_FALSE(viewer->isInBar(onPicture.point()));

        shown->goToTime(400);
        EXPECT_EQ(viewer->handleMouseClicks(onPicture, 2), gNoChangeCommand);
        EXPECT_TRUE(shown->isPlaying());
        EXPECT_GE(shown->getCurrentTime(), 400) << "plays on from where it stood";
        EXPECT_EQ(viewer->handleMouseClicks(onPicture, 2), gNoChangeCommand);
        EXPECT_TRUE(shown->isPlaying()) << "a double click on a playing movie leaves it";
        if (c.bar) {
            viewer->handleMouseDown(inBar);
            EXPECT_TRUE(shown->isPlaying()) << "a press in the bar is the controller's";
        }
        EXPECT_EQ(viewer->handleMouseDown(onPicture), gPassThroughCommand);
        EXPECT_FALSE(shown->isPlaying());

        shown->play(AMovie::kCurrent, AMovie::kEnd, 1000);
        ASSERT_TRUE(shown->isPlaying());
        viewer->hide();
        EXPECT_FALSE(viewer->isVisible());
        EXPECT_FALSE(shown->isPlaying()) << "hidden, the movie stops";
        viewer->show();
        EXPECT_FALSE(shown->isPlaying()) << "shown again, it stays stopped";
        deleteObject(viewer);
    }
}

// With flag 2 the window takes the movie's size: it grows by the movie's width less the
// viewer's and by the movie's height and its bar (the controller's own height) less the viewer's height.
TEST_F(PlayTest, TheViewerFitsItsWindowToTheMovieAndItsBar)
{
    for (const int16_t mode : {int16_t(0), int16_t(1)}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        auto* frame = initObject(
            new AWindow(app, 0, AResizeRect(ARect(40, 40, 440, 300)), "Film", "", 0x11, 0, 0, 0, 0, 0));
        frame->show();
        auto* viewer = initObject(new AMovieViewer(frame, 1, AResizeRect(ARect(0, 0, 100, 80)), mode, 2));
        viewer->show();
        const APoint before = frame->getSize();
        ASSERT_EQ(opened(viewer, specOf(path)) & 0xFFFF, 0);
        const int32_t bar = mode == 1 ? viewer->getMovie()->getBarHeight() : 0;
        if (mode == 1)
            EXPECT_GT(bar, 0);
        EXPECT_EQ(frame->getSize().h, before.h + 160 - 100);
        EXPECT_EQ(frame->getSize().v, before.v + 120 + bar - 80);
        deleteObject(frame);
    }
}

// A controller item named by the viewer's mode must be near it and be a controller item.
TEST_F(PlayTest, AViewerNamesOnlyAControllerItemNearIt)
{
    EXPECT_THROW(initObject(new AMovieViewer(window->view, 1, AResizeRect(ARect(0, 0, 160, 120)), 12, 0)),
                 AAssertError);
    auto* other = initObject(new AAtomicItem(window->view, 12, AResizeRect(ARect(0, 120, 160, 140))));
    EXPECT_THROW(initObject(new AMovieViewer(window->view, 2, AResizeRect(ARect(0, 0, 160, 120)), 12, 0)),
                 AMemError);
    deleteObject(other);
    auto* bar = initObject(new AMovieController(window->view, 12, AResizeRect(ARect(0, 120, 160, 140))));
    auto* viewer = initObject(new AMovieViewer(window->view, 3, AResizeRect(ARect(0, 0, 160, 120)), 12, 0));
    EXPECT_EQ(bar->getViewer(), viewer);
    EXPECT_EQ(viewer->getControllerItem(), bar);
    deleteObject(viewer);
    EXPECT_EQ(bar->getViewer(), nullptr) << "the viewer gone, the bar is unlinked";
    deleteObject(bar);
}

// Keeps the bounds the controller is given for its grow box.
class GrowBoxSeen : public AMovieActionHandler
{
public:
    bool handleAction(AMovie*, int16_t action, void* parameter) override
    {
        if (action == kMovieActionSetGrowBoxBounds && parameter) {
            const AMovieBox& b = *static_cast<const AMovieBox*>(parameter);
            fBounds.push_back({b.left, b.top, b.right, b.bottom});
        }
        return false;
    }
    std::vector<std::vector<int16_t>> fBounds;
};

// Only the mode with a grow box lets the controller resize the movie up to 5000 pixels; the
// other modes give it an empty box.
TEST_F(PlayTest, OnlyTheGrowBoxModeGivesTheControllerGrowBounds)
{
    for (int16_t mode = 0; mode <= 9; ++mode) {
        SCOPED_TRACE(mode);
        auto* viewer =
            initObject(new AMovieViewer(window->view, 1, AResizeRect(ARect(0, 0, 160, 120)), mode, 0));
        ASSERT_NE(viewer->getMovie(), nullptr);
        ASSERT_NE(viewer->getMovie()->getController(), nullptr);
        auto* seen = new GrowBoxSeen; // the test's own reference
        viewer->getMovie()->addHandler(seen);
        viewer->setGrowBoxBounds();
        const std::vector<int16_t> expected =
            mode == 2 ? std::vector<int16_t>{0, 0, 5000, 5000} : std::vector<int16_t>{0, 0, 0, 0};
        EXPECT_EQ(seen->fBounds, std::vector<std::vector<int16_t>>{expected});
        deleteObject(viewer);
        ARefCounted::release(seen);
    }
}

std::string littleEndian(uint32_t v, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i)
        out += char(v >> (8 * i));
    return out;
}

// A zone record: the slot's time, four corners in thousandths, 22 bytes not read.
std::string zone(uint32_t time, uint16_t left, uint16_t top, uint16_t right, uint16_t bottom)
{
    std::string out = littleEndian(time, 4);
    for (uint16_t c : {left, top, right, top, right, bottom, left, bottom})
        out += littleEndian(c, 2);
    return out + std::string(22, '\0');
}

// The viewer with hot spots over the same movie, its map written beside it.
class HotspotViewerTest : public PlayTest
{
protected:
    void SetUp() override
    {
        PlayTest::SetUp();
        viewer = initObject(new AMovideoViewer(window->view, 1, AResizeRect(ARect(0, 0, 160, 120)), 0, 0));
        ASSERT_NE(viewer->getMovie(), nullptr);
        ASSERT_EQ(opened(viewer, specOf(path)) & 0xFFFF, 0);
    }
    void TearDown() override
    {
        if (viewer)
            deleteObject(viewer);
        PlayTest::TearDown();
    }
    ADataFileSpec spec() const { return specOf(path); }
    // Slots of 10 frames: the left half in slot 0, the right half then the whole picture
    // in slot 1.
    void writeMap()
    {
        std::string data = littleEndian(10, 2);
        const uint32_t slot0 = uint32_t(data.size());
        data += zone(0, 0, 0, 500, 1000);
        const uint32_t slot1 = uint32_t(data.size());
        data += zone(10, 500, 0, 1000, 1000) + zone(10, 0, 0, 1000, 1000);
        dir.write("ball.hsd", data);
        dir.write("ball.hsi", littleEndian(slot0, 4) + littleEndian(slot1, 4));
    }

    AMovideoViewer* viewer = nullptr;
};

TEST_F(HotspotViewerTest, ZonesFollowTheFrameSlotAndTheCursorFollowsTheZones)
{
    EXPECT_FALSE(viewer->loadHotspotMap(spec())) << "no files beside the movie";
    writeMap();
    ASSERT_TRUE(viewer->loadHotspotMap(spec()));
    struct Case
    {
        int32_t x, y, position, zone;
    };
    // The picture is 160 x 120: x 40 is 250 thousandths, x 120 is 750, y 45 is 375.
    // On zone 1's edge (x 500) the point falls to zone 2; a slot past the index has none.
    for (const Case& c : {Case{40, 45, 0, 1}, Case{40, 45, 9, 1}, Case{120, 45, 5, -1}, Case{120, 45, 10, 1},
                          Case{40, 45, 19, 2}, Case{80, 45, 10, 2}, Case{40, 45, 20, -1}})
        EXPECT_EQ(viewer->hitTest(APoint(c.x, c.y), c.position), c.zone)
            << c.x << "," << c.y << " at " << c.position;
    // Milliseconds go through the movie's frames: 25 a second.
    EXPECT_EQ(viewer->hitTestAt(APoint(120, 45), 200), -1);
    EXPECT_EQ(viewer->hitTestAt(APoint(120, 45), 440), 1);

    // The cursor is the viewer's only while the pointer is over it.
    app->setHoverComponent(nullptr);
    EXPECT_FALSE(viewer->refreshHotspot(0));
    app->setHoverComponent(viewer);
    viewer->fPointer = ALocatedPoint(40, 45);
    EXPECT_TRUE(viewer->refreshHotspot(0));
    EXPECT_EQ(app->getCursorId(), -2);
    viewer->fPointer = ALocatedPoint(120, 45);
    EXPECT_TRUE(viewer->refreshHotspot(0));
    EXPECT_EQ(app->getCursorId(), -3);
    viewer->setCursors(-1, -3);
    EXPECT_FALSE(viewer->refreshHotspot(0)) << "a hot cursor of -1 turns the cursor off";
    app->setHoverComponent(nullptr);
}

// The sample's video, made at build time with its hotspot pair: the viewer finds the pair
// beside it, the rocket in every frame, the launch tower in the first second only.
TEST_F(HotspotViewerTest, TheSampleVideoCarriesItsHotspots)
{
    const std::string sample = VQ_BUILD_DIR "/samples/data/VIDEOS/ariane.mov";
    if (!std::filesystem::exists(sample))
        GTEST_SKIP() << "the sample has no video: GStreamer was missing at build time";
    ASSERT_EQ(opened(viewer, specOf(sample)) & 0xFFFF, 0);
    ASSERT_TRUE(viewer->loadHotspotMap(specOf(sample)));
    EXPECT_EQ(viewer->getMovie()->getDuration(), 8000);
    struct Case
    {
        int32_t x, y, frame, zone;
    };
    // 160 x 120: the rocket spans x 64-96, y 30-108; the tower x 8-40, y 12-114.
    for (const Case& c :
         {Case{80, 70, 0, 1}, Case{80, 70, 95, 1}, Case{24, 60, 0, 2}, Case{24, 60, 11, 2},
          Case{24, 60, 12, -1}, Case{64, 70, 0, -1}, Case{130, 60, 0, -1}, Case{80, 70, 96, -1}})
        EXPECT_EQ(viewer->hitTest(APoint(c.x, c.y), c.frame), c.zone)
            << c.x << "," << c.y << " at " << c.frame;
    // Milliseconds through the movie's 12 frames a second.
    EXPECT_EQ(viewer->hitTestAt(APoint(24, 60), 500), 2);
    EXPECT_EQ(viewer->hitTestAt(APoint(24, 60), 1500), -1);
}

TEST_F(HotspotViewerTest, AClickRecordsTheZoneHitAndAViewerWithoutMapIsPlain)
{
    ALocatedPoint left(40, 45), right(120, 45);
    // Without a map the release is the viewer's, and nothing is recorded.
    viewer->handleMouseUp(left);
    EXPECT_EQ(viewer->fHitIndex, -1);

    writeMap();
    ASSERT_TRUE(viewer->loadHotspotMap(spec()));
    viewer->getMovie()->goToTime(200);
    EXPECT_EQ(viewer->handleMouseUp(left), gNoChangeCommand);
    EXPECT_EQ(viewer->fClickTime, 200);
    EXPECT_EQ(viewer->fHitIndex, 1);
    EXPECT_EQ(viewer->handleMouseUp(right), gNoChangeCommand);
    EXPECT_EQ(viewer->fHitIndex, -1);
    viewer->getMovie()->goToTime(440);
    viewer->handleMouseUp(right);
    EXPECT_EQ(viewer->fHitIndex, 1);

    // The watcher follows the movie only while it plays.
    ASSERT_NE(viewer->fWatcher, nullptr);
    viewer->fWatcher->handleAction(viewer->getMovie(), 8, nullptr);
    EXPECT_EQ(viewer->fWatcher->fLastPosition, 0);
    EXPECT_FALSE(viewer->fWatcher->handleAction(viewer->getMovie(), 1, nullptr));

    viewer->releaseHotspotMap();
    EXPECT_FALSE(viewer->isMapLoaded());
    EXPECT_EQ(viewer->hitTest(APoint(40, 45), 0), -1);
}

// The watcher sees each action before the player takes it: a play asked from a stopped
// movie starts it following, a stop ends it, whatever the movie did just before.
TEST_F(HotspotViewerTest, TheWatcherFollowsFromThePlayAskedToTheStop)
{
    AMovie* shown = viewer->getMovie();
    ASSERT_NE(viewer->fWatcher, nullptr);
    shown->goToTime(440);
    ASSERT_FALSE(shown->isPlaying());
    shown->play(AMovie::kCurrent, AMovie::kEnd, 1000);
    EXPECT_EQ(viewer->fWatcher->fLastPosition, 11) << "the frame at 440 ms, taken as the play was asked";
    shown->stop();
    EXPECT_EQ(viewer->fWatcher->fLastPosition, 0);
    EXPECT_FALSE(shown->isPlaying());
}

} // namespace
