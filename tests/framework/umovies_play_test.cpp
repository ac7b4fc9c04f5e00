// A movie object on a small movie made at test time: it opens in a window, reports its
// size, duration and position in milliseconds, plays to its end or a segment, converts
// times to frames of its video track with or without the file's sample table, and lets its
// action handlers take the controller's actions.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "framework/umovies.h"
#include "fw_app_support.h"
#include "fw_window_support.h"
#include "support/isolated_home.h"
#include "support/movies.h"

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
    EXPECT_EQ(movie->open(specOf(path), APoint(10, 20)), 0x20000);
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
        ASSERT_EQ(movie->open(specOf(path), APoint(0, 0)) & 0xFFFF, 0);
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
    ASSERT_EQ(movie->open(specOf(path), APoint(0, 0)), 0x20000);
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

TEST_F(PlayTest, AHandlerThatTakesThePlayActionKeepsTheMovieStill)
{
    attach();
    ASSERT_EQ(movie->open(specOf(path), APoint(0, 0)), 0x20000);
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
    EXPECT_NE(code & 0xFFFF, 0);
    EXPECT_EQ(movie->getMovie(), nullptr);
    EXPECT_EQ(movie->getDuration(), 0);
}

} // namespace
