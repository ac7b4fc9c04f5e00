// The movie player over GStreamer: the track tables read from a movie file's atoms, movies
// opened from whole files and byte ranges, and controllers that move, play, play segments
// and stop at the end, checked on small movies made by GStreamer's own tool.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/movie/movie.h"
#include "platform/movie/movie_atoms.h"
#include "platform/movie/sound_servers.h"
#include "support/loopback.h"
#include "support/movies.h"
#include "support/silent_sound_server.h"
#include "support/tempdir.h"

namespace {

// ---------------------------------------------------------------------------
// Atoms built by hand

std::string be32(uint32_t v)
{
    return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string atom(const char* type, const std::string& body)
{
    return be32(uint32_t(8 + body.size())) + type + body;
}

std::string stts(const std::vector<std::pair<uint32_t, uint32_t>>& runs, uint32_t claimed = 0)
{
    std::string body = be32(0) + be32(claimed ? claimed : uint32_t(runs.size()));
    for (auto [count, duration] : runs)
        body += be32(count) + be32(duration);
    return atom("stts", body);
}

std::string track(const char* handler, uint32_t scale, bool enabled, const std::string& table)
{
    const std::string tkhd = atom("tkhd", be32(enabled ? 0x0F : 0x0E) + std::string(16, '\0'));
    const std::string mdhd = atom("mdhd", be32(0) + be32(0) + be32(0) + be32(scale) + be32(0));
    const std::string hdlr = atom("hdlr", be32(0) + be32(0) + handler + std::string(12, '\0'));
    const std::string stbl = atom("stbl", table);
    // QuickTime files carry a data handler under minf too: it names no track kind.
    const std::string dhlr = atom("hdlr", be32(0) + "dhlr" + "alis" + std::string(12, '\0'));
    const std::string minf = atom("minf", atom("vmhd", std::string(12, '\0')) + dhlr + stbl);
    return atom("trak", tkhd + atom("mdia", mdhd + hdlr + minf));
}

std::vector<AMovieTrackInfo> tracksOf(const std::string& bytes)
{
    return readMovieTracks(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(MovieAtoms, TracksAndTheirRunsInFileOrder)
{
    const std::string moov =
        atom("moov", atom("mvhd", std::string(100, '\0')) + track("soun", 44100, true, stts({{10, 1024}})) +
                         track("vide", 600, false, stts({{3, 20}, {2, 40}, {1, 10}})));
    const auto tracks = tracksOf(atom("ftyp", "qt  ") + moov + atom("mdat", std::string(50, 'x')));
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0].handler, movieFourCC("soun"));
    EXPECT_TRUE(tracks[0].enabled);
    EXPECT_EQ(tracks[1].handler, movieFourCC("vide"));
    EXPECT_EQ(tracks[1].timeScale, 600u);
    EXPECT_FALSE(tracks[1].enabled);
    const auto& runs = tracks[1].runs;
    ASSERT_EQ(runs.size(), 4u);
    // The closing entry holds the total time and count.
    EXPECT_EQ(runs[3].startTime, 3 * 20 + 2 * 40 + 10);
    EXPECT_EQ(runs[3].firstSample, 6);
    struct Case
    {
        int64_t time;
        int32_t frame;
    };
    for (Case c : {Case{0, 0}, Case{19, 0}, Case{20, 1}, Case{59, 2}, Case{60, 3}, Case{99, 3}, Case{100, 4},
                   Case{140, 5}, Case{149, 5}, Case{10000, 5}}) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(movieFrameAtMediaTime(runs, c.time), c.frame);
    }
    for (Case c : {Case{0, 0}, Case{20, 1}, Case{40, 2}, Case{60, 3}, Case{100, 4}, Case{140, 5}}) {
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(movieMediaTimeOfFrame(runs, c.frame), c.time);
    }
}

TEST(MovieAtoms, DamagedAtomsEndTheWalkAndKeepWhatWasRead)
{
    const std::string good = track("vide", 25, true, stts({{4, 1}}));
    struct Case
    {
        const char* name;
        std::string bytes;
        size_t tracks;
        size_t runsOfFirst;
    };
    std::string tooLong = atom("moov", good + be32(4000) + "trak");
    std::string shortHeader = atom("moov", good) + "ab";
    // A count far beyond what the atom holds reads only the entries that are there.
    std::string bigCount = atom("moov", track("vide", 25, true, stts({{4, 1}, {2, 3}}, 0x7FFFFFFF)));
    // A 64-bit size that runs past the end.
    std::string wide = atom("moov", good) + be32(1) + "free" + be32(0) + be32(0x7FFFFFFF);
    std::string tinySize = be32(3) + "moov" + good;
    std::vector<Case> cases = {
        {"too long", tooLong, 1, 2}, {"short header", shortHeader, 1, 2},   {"big count", bigCount, 1, 3},
        {"wide size", wide, 1, 2},   {"size below header", tinySize, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tracks = tracksOf(c.bytes);
        ASSERT_EQ(tracks.size(), c.tracks);
        if (c.tracks) {
            EXPECT_EQ(tracks[0].runs.size(), c.runsOfFirst);
        }
    }
    EXPECT_TRUE(readMovieTracks(nullptr, 10).empty());
}

// ---------------------------------------------------------------------------
// The player

int32_t gFilterCalls = 0;
std::vector<std::pair<int16_t, intptr_t>> gActions;

int32_t recordingFilter(AMediaController*, int16_t action, void* parameter, AMovie*)
{
    ++gFilterCalls;
    if (action == kMovieActionPlay)
        gActions.emplace_back(action, reinterpret_cast<intptr_t>(parameter));
    return 0;
}

class PlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(movieInitialize(0), kMovieNoErr);
        ASSERT_EQ(movieEnterToolbox(), kMovieNoErr);
        path = dir.file("ball.mov");
        ASSERT_TRUE(vqtest::makeTestMovie(path, 50, 25, 160, 120));
        gActions.clear();
    }
    void TearDown() override
    {
        delete controller;
        delete movie;
        movieExitToolbox();
        movieTerminate();
    }
    void open(uint64_t begin = 0, uint64_t end = 0, const std::string& file = std::string())
    {
        ASSERT_EQ(movieNewFromFile(file.empty() ? path : file, begin, end, &movie), kMovieNoErr);
        controller = movie->makeController(AMovieBox(), 8);
        ASSERT_NE(controller, nullptr);
        controller->setMovie(movie, nullptr, 0, 0);
        controller->setActionFilter(&recordingFilter, nullptr);
    }
    int32_t rate()
    {
        int32_t r = -1;
        controller->doAction(kMovieActionGetPlayRate, &r);
        return r;
    }
    void goTo(int32_t movieTime)
    {
        AMovieTimeRecord t;
        t.value = movieTime;
        t.scale = movie->getTimeScale();
        controller->doAction(kMovieActionGoToTime, &t);
    }
    // Gives the controller idle time until the movie stops by itself.
    bool playsToItsStop()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (rate() != 0) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            controller->idle();
            std::this_thread::yield();
        }
        return true;
    }

    // A damaged movie played twice at double speed: each round plays from the start, never
    // from where the damage stopped it, and stops between the two movie times, the stop told
    // to the filter as a play at rate 0.
    void playsTwiceFromItsStartToItsStopWithin(int32_t after, int32_t atMost)
    {
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            gActions.clear();
            controller->doAction(kMovieActionPlay, reinterpret_cast<void*>(intptr_t(2 << 16)));
            EXPECT_LT(movie->getTime(nullptr), 300);
            ASSERT_TRUE(playsToItsStop());
            const int32_t stoppedAt = movie->getTime(nullptr);
            EXPECT_GT(stoppedAt, after);
            EXPECT_LE(stoppedAt, atMost);
            ASSERT_EQ(gActions.size(), 2u);
            EXPECT_EQ(gActions.back(), (std::pair<int16_t, intptr_t>{kMovieActionPlay, 0}));
        }
    }

    vqtest::TempDir dir;
    std::string path;
    AMediaMovie* movie = nullptr;
    AMediaController* controller = nullptr;
};

TEST(MoviePlayer, AWithheldModuleDoesNotInitialise)
{
    const int32_t before = movieInitializeCount();
    movieWithholdModule(true);
    EXPECT_EQ(movieInitialize(0), kMovieNoModule);
    EXPECT_EQ(movieInitializeCount(), before);
    movieWithholdModule(false);
    // Without initialisation there is no toolbox and no movie.
    if (before == 0) {
        EXPECT_EQ(movieEnterToolbox(), kMovieNotInitialised);
    }
    AMediaMovie* movie = nullptr;
    EXPECT_EQ(movieNewFromFile("/nonexistent", 0, 0, &movie), kMovieNotInitialised);
    EXPECT_EQ(movie, nullptr);
    // Initialisations nest.
    ASSERT_EQ(movieInitialize(0), kMovieNoErr);
    ASSERT_EQ(movieInitialize(0), kMovieNoErr);
    EXPECT_EQ(movieInitializeCount(), before + 2);
    movieTerminate();
    movieTerminate();
    EXPECT_EQ(movieInitializeCount(), before);
}

TEST_F(PlayerTest, AMovieKnowsItsSizeDurationAndFrames)
{
    open();
    EXPECT_EQ(movie->box, (AMovieBox{0, 0, 120, 160}));
    EXPECT_EQ(movie->getTimeScale(), 600);
    // 50 frames at 25 a second.
    EXPECT_EQ(movie->getDuration(), 1200);
    ASSERT_EQ(movie->getTrackCount(), 1);
    AMediaTrack* video = movie->getTrackOfType(1, movieFourCC("vide"));
    ASSERT_EQ(video, movie->getTrack(1));
    EXPECT_EQ(movie->getTrackOfType(1, movieFourCC("soun")), nullptr);
    // Movie time to the 1-based sample and back, whatever the media's own scale.
    const int32_t scale = video->getMediaTimeScale();
    EXPECT_EQ(video->mediaTimeToSampleNum(video->trackTimeToMediaTime(0)), 1);
    EXPECT_EQ(video->mediaTimeToSampleNum(video->trackTimeToMediaTime(600)), 26);
    EXPECT_EQ(video->mediaTimeToSampleNum(video->trackTimeToMediaTime(1199)), 50);
    EXPECT_EQ(video->sampleNumToMediaTime(26), scale);
}

TEST_F(PlayerTest, GoingToATimeMovesThereAndPlayingStopsAtTheEnd)
{
    open();
    EXPECT_EQ(movie->getTime(nullptr), 0);
    goTo(600);
    AMovieTimeRecord now;
    EXPECT_EQ(movie->getTime(&now), 600);
    EXPECT_EQ(now.scale, 600);
    EXPECT_EQ(now.base, movie->getTimeBase());
    goTo(300);
    EXPECT_EQ(movie->getTime(nullptr), 300);
    // Four times normal speed to the end: the controller stops by itself there, and tells
    // its filter as a stop would.
    controller->doAction(kMovieActionPlay, reinterpret_cast<void*>(intptr_t(4 << 16)));
    EXPECT_EQ(rate(), 4 << 16);
    ASSERT_TRUE(playsToItsStop());
    EXPECT_EQ(movie->getTime(nullptr), 1200);
    ASSERT_EQ(gActions.size(), 2u);
    EXPECT_EQ(gActions.back(), (std::pair<int16_t, intptr_t>{kMovieActionPlay, 0}));
}

TEST_F(PlayerTest, ASelectionPlaysOnlyItsSegment)
{
    open();
    AMovieTimeRecord begin{300, 600, movie->getTimeBase()};
    AMovieTimeRecord length{300, 600, movie->getTimeBase()};
    controller->doAction(kMovieActionSetSelectionBegin, &begin);
    controller->doAction(kMovieActionSetSelectionDuration, &length);
    controller->doAction(kMovieActionSetPlaySelection, reinterpret_cast<void*>(intptr_t(1)));
    controller->doAction(kMovieActionPlay, reinterpret_cast<void*>(intptr_t(2 << 16)));
    ASSERT_TRUE(playsToItsStop());
    // It stopped at the selection's end (within a frame: 24 movie units).
    EXPECT_NEAR(movie->getTime(nullptr), 600, 24);
}

TEST_F(PlayerTest, AMovieInsideALargerFileOpensFromItsByteRange)
{
    const std::string bytes = vqtest::TempDir::read(path);
    const std::string padded = std::string(777, 'p') + bytes + std::string(333, 'q');
    const std::string data = dir.write("data.bin", padded);
    open(777, 777 + bytes.size(), data);
    EXPECT_EQ(movie->getDuration(), 1200);
    EXPECT_EQ(movie->box.right, 160);
    std::vector<AMovieTrackInfo> tracks;
    ASSERT_TRUE(readMovieTracksFromFile(data, 777, 777 + bytes.size(), &tracks));
    ASSERT_EQ(tracks.size(), 1u);
    // 50 samples lasting two seconds of the media's scale.
    ASSERT_GE(tracks[0].runs.size(), 2u);
    EXPECT_EQ(tracks[0].runs.back().firstSample, 50);
    EXPECT_EQ(tracks[0].runs.back().startTime, 2 * int64_t(tracks[0].timeScale));
    goTo(900);
    EXPECT_EQ(movie->getTime(nullptr), 900);
}

TEST_F(PlayerTest, WhatIsNoMovieFailsToOpen)
{
    AMediaMovie* other = nullptr;
    EXPECT_EQ(movieNewFromFile(dir.file("missing.mov"), 0, 0, &other), kMovieFileNotFound);
    const std::string junk = dir.write("junk.mov", std::string(4096, 'j'));
    EXPECT_EQ(movieNewFromFile(junk, 0, 0, &other), kMovieBadFile);
    // A range past the file's end.
    EXPECT_EQ(movieNewFromFile(path, 10, 100000000, &other), kMovieBadFile);
    EXPECT_EQ(other, nullptr);
}

// A named pipe in a movie's place, with no writer or with one that wrote part of the movie
// and holds it: the open answers at once, where it waited for a writer that might never
// come, and the reader with it.
TEST_F(PlayerTest, ANamedPipeInAMoviesPlaceFailsAtOnce)
{
    const std::string bytes = vqtest::TempDir::read(path);
    for (const bool fed : {false, true}) {
        SCOPED_TRACE(fed ? "fed part of a movie and held" : "no writer");
        const std::string pipe = dir.file(fed ? "fed.mov" : "idle.mov");
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        int writer = -1;
        if (fed) {
            // A reader-less pipe is opened for writing only with a reader there; this one
            // stands for the writer while the player opens it.
            const int holder = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
            ASSERT_GE(holder, 0);
            writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            ASSERT_GE(writer, 0);
            ASSERT_EQ(::write(writer, bytes.data(), 4096), 4096);
            ::close(holder);
        }
        auto opening = std::async(std::launch::async, [&pipe] {
            AMediaMovie* other = nullptr;
            const int16_t answer = movieNewFromFile(pipe, 0, 0, &other);
            delete other;
            return answer;
        });
        const bool answered = opening.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        // A held open ends once a writer comes: the test's own, so that it can end.
        if (!answered) {
            const int late = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (late >= 0)
                ::close(late);
        }
        EXPECT_TRUE(answered);
        EXPECT_EQ(opening.get(), kMovieBadFile);
        if (writer >= 0)
            ::close(writer);
    }
}

// A movie whose file stops answering once it plays (a network file system gone away): a
// pause, a move and a close each answer within moments, where a move waited for the read
// and the reader with it; once the reads come back the movie plays on to its end.
// A step on a thread of its own, given a bound well past the controls' own; one that does
// not answer has the reads let go so that it ends, then held again when asked.
bool answersInTime(const std::function<void()>& step, bool holdAgain)
{
    auto doing = std::async(std::launch::async, step);
    const bool answered = doing.wait_for(std::chrono::seconds(8)) == std::future_status::ready;
    if (!answered) {
        movieHoldReads(false);
        doing.wait();
        if (holdAgain)
            movieHoldReads(true);
    }
    return answered;
}

TEST_F(PlayerTest, ReadsThatHangHoldNoControl)
{
    open();
    struct AReleasedReads
    {
        ~AReleasedReads() { movieHoldReads(false); }
    } released;
    // Each step in turn.
    auto answers = [](const std::function<void()>& step) { return answersInTime(step, true); };
    movieHoldReads(true);
    controller->doAction(kMovieActionPlay, reinterpret_cast<void*>(intptr_t(1 << 16)));
    EXPECT_TRUE(answers([this] { controller->doAction(kMovieActionPlay, nullptr); })) << "pause";
    EXPECT_TRUE(answers([this] { goTo(900); })) << "move of the paused movie";
    EXPECT_TRUE(answers([this] { goTo(300); })) << "second move";
    EXPECT_EQ(movie->getTime(nullptr), 300);
    movieHoldReads(false);
    controller->doAction(kMovieActionPlay, reinterpret_cast<void*>(intptr_t(4 << 16)));
    ASSERT_TRUE(playsToItsStop());
    EXPECT_EQ(movie->getTime(nullptr), 1200);

    // Closed while a read hangs: another movie opens at once.
    goTo(0);
    movieHoldReads(true);
    controller->doAction(kMovieActionPlay, reinterpret_cast<void*>(intptr_t(1 << 16)));
    EXPECT_TRUE(answers([this] {
        delete controller;
        controller = nullptr;
        delete movie;
        movie = nullptr;
    })) << "close";
    movieHoldReads(false);
    open();
    EXPECT_EQ(movie->getDuration(), 1200);
}

// A movie whose file does not answer at its open: the open goes on on a thread of its own
// (asked, it answers at once that it is under way), another movie opens meanwhile, giving it
// up answers at once, and once the reads come back it ends as the open always did: with the
// movie, or refused for what is no movie.
TEST_F(PlayerTest, AnOpenWhoseFileHangsHoldsNeitherItsCallerNorAnotherMovie)
{
    struct AReleasedReads
    {
        ~AReleasedReads() { movieHoldReads(false); }
    } released;
    const std::string other = dir.write("other.mov", vqtest::TempDir::read(path));
    const std::string junk = dir.write("junk.mov", std::string(4096, 'j'));
    auto within = [](const std::function<void()>& step) { return answersInTime(step, false); };
    struct Case
    {
        const char* name;
        const std::string& file;
        int16_t result;
    };
    for (const Case& c : {Case{"a movie", path, kMovieNoErr}, Case{"no movie", junk, kMovieBadFile}}) {
        SCOPED_TRACE(c.name);
        movieHoldReads(true, c.file);
        AMovieOpening* opening = nullptr;
        ASSERT_EQ(movieStartOpen(c.file, 0, 0, &opening), kMovieNoErr);
        ASSERT_NE(opening, nullptr);
        AMediaMovie* opened = nullptr;
        EXPECT_EQ(opening->wait(300, &opened), kMovieOpening);
        EXPECT_EQ(opened, nullptr);
        EXPECT_TRUE(within([&other] {
            AMediaMovie* second = nullptr;
            EXPECT_EQ(movieNewFromFile(other, 0, 0, &second), kMovieNoErr);
            EXPECT_NE(second, nullptr);
            delete second;
        })) << "another movie, while the first one's file hangs";
        movieHoldReads(false);
        EXPECT_EQ(opening->wait(-1, &opened), c.result);
        EXPECT_EQ(opened != nullptr, c.result == kMovieNoErr);
        if (opened)
            EXPECT_EQ(opened->getDuration(), 1200);
        delete opened;
        delete opening;
    }

    // Given up while its file hangs: at once, and the file's next movie opens.
    movieHoldReads(true, path);
    AMovieOpening* opening = nullptr;
    ASSERT_EQ(movieStartOpen(path, 0, 0, &opening), kMovieNoErr);
    EXPECT_TRUE(within([opening] { delete opening; })) << "giving up";
    movieHoldReads(false);
    open();
    EXPECT_EQ(movie->getDuration(), 1200);
}

TEST_F(PlayerTest, SoundAloneHasNoPicture)
{
    const std::string wav = dir.file("tone.wav");
    ASSERT_TRUE(vqtest::makeTestSound(wav, 1000));
    open(0, 0, wav);
    EXPECT_EQ(movie->box.right - movie->box.left, 0);
    EXPECT_EQ(movie->getTrackOfType(1, movieFourCC("vide")), nullptr);
    EXPECT_NEAR(movie->getDuration(), 600, 20);
}

// A movie damaged part way (from its 76th frame on, the sample table gives sizes no file
// holds): the player's error stops it before the damage, as an end would, and tells the
// filter; played again, it starts over rather than failing again at once with a button
// that seems dead.
TEST_F(PlayerTest, AMovieDamagedPartWayStopsThereAndPlaysAgainFromItsStart)
{
    const std::string damaged = dir.file("damaged.mov");
    ASSERT_TRUE(vqtest::makeDamagedTestMovie(damaged));
    open(0, 0, damaged);
    EXPECT_EQ(movie->getDuration(), 2400);
    playsTwiceFromItsStartToItsStopWithin(600, 75 * 600 / 25);
    // A place chosen before the damage plays from there.
    goTo(300);
    controller->doAction(kMovieActionPlay, reinterpret_cast<void*>(intptr_t(1 << 16)));
    EXPECT_GE(movie->getTime(nullptr), 300);
    controller->doAction(kMovieActionPlay, nullptr);
    EXPECT_EQ(rate(), 0);
}

// A movie cut short (its data ends half way, its atoms kept after what is left): the player
// comes to the end of the data, not of the movie, and stops there; played again, it starts
// over rather than ending again at once.
TEST_F(PlayerTest, AMovieCutShortStopsWhereItsDataEndsAndPlaysAgainFromItsStart)
{
    const std::string whole = dir.file("long.mov");
    ASSERT_TRUE(vqtest::makeTestMovie(whole, 100, 25, 160, 120));
    const std::string bytes = vqtest::TempDir::read(whole);
    const size_t data = bytes.find("mdat"), atoms = bytes.rfind("moov");
    ASSERT_NE(data, std::string::npos);
    ASSERT_NE(atoms, std::string::npos);
    ASSERT_GT(data, 4u);
    ASSERT_GT(atoms, data);
    // The data's atom starts 4 bytes before its name, with its 32-bit size.
    const size_t start = data - 4, kept = (atoms - 4 - start - 8) / 2;
    std::string cut = bytes.substr(0, start);
    const uint32_t size = uint32_t(8 + kept);
    for (int shift = 24; shift >= 0; shift -= 8)
        cut += char((size >> shift) & 0xFF);
    cut += bytes.substr(data, 4 + kept);
    cut += bytes.substr(atoms - 4);
    open(0, 0, dir.write("cut.mov", cut));
    EXPECT_EQ(movie->getDuration(), 2400);
    playsTwiceFromItsStartToItsStopWithin(600, 2400 - 600);
}

// An environment variable set (or removed, for null) for a test's time.
class ASetting
{
public:
    ASetting(const char* name, const char* value) : fName(name)
    {
        if (const char* was = std::getenv(name))
            fWas = was;
        fHad = std::getenv(name) != nullptr;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ASetting()
    {
        if (fHad)
            setenv(fName, fWas.c_str(), 1);
        else
            unsetenv(fName);
    }

private:
    const char* fName;
    std::string fWas;
    bool fHad = false;
};

// On a display whose sound server takes the connection and never answers, movies and
// sounds open at once and play on their clock without sound; asking that server for an
// output held each open for half a minute, and the reader with it.
TEST_F(PlayerTest, ASoundServerThatNeverAnswersHoldsNoOpen)
{
    const std::string wav = dir.file("tone.wav");
    ASSERT_TRUE(vqtest::makeTestSound(wav, 1000));
    vqtest::SilentSoundServer server;
    const ASetting display("VQ_DISPLAY", nullptr), file("VQ_SOUND_WAV", nullptr);
    const ASetting pulse("PULSE_SERVER", server.address().c_str());
    std::vector<double> seconds;
    for (const std::string& file : {path, wav, path}) {
        const auto begin = std::chrono::steady_clock::now();
        AMediaMovie* other = nullptr;
        EXPECT_EQ(movieNewFromFile(file, 0, 0, &other), kMovieNoErr);
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count());
        delete other;
    }
    open(0, 0, wav);
    // The first open may wait a moment for the output to be chosen; none waits for the server.
    for (double s : seconds)
        EXPECT_LT(s, 10.0);
    controller->doAction(kMovieActionPlay, reinterpret_cast<void*>(intptr_t(1 << 16)));
    ASSERT_TRUE(playsToItsStop());
    EXPECT_NEAR(movie->getTime(nullptr), 600, 20);
}

// A sound server that comes after the player found none: a later movie looks for it again
// (the server hears from it), where the output was looked for once a run and every movie
// stayed silent.
TEST_F(PlayerTest, ASoundServerStartedLaterIsLookedForByALaterMovie)
{
    vqtest::SilentSoundServer server;
    const ASetting display("VQ_DISPLAY", nullptr), file("VQ_SOUND_WAV", nullptr);
    auto openAndClose = [this] {
        AMediaMovie* other = nullptr;
        EXPECT_EQ(movieNewFromFile(path, 0, 0, &other), kMovieNoErr);
        delete other;
    };
    {
        const std::string none = "tcp:127.0.0.1:" + std::to_string(vqtest::LoopbackServer::closedPort());
        const ASetting nowhere("PULSE_SERVER", none.c_str());
        openAndClose();
    }
    EXPECT_EQ(server.connections(), 0);
    const ASetting there("PULSE_SERVER", server.address().c_str());
    // A search still under way for an earlier movie is not started again: a few movies on.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (server.connections() == 0 && std::chrono::steady_clock::now() < deadline)
        openAndClose();
    EXPECT_GT(server.connections(), 0);
}

// On a display, with VQ_SOUND_WAV set, a sound plays into that WAV file in place of the
// loudspeakers: the file holds the sound's second of samples once it has played.
TEST_F(PlayerTest, ASoundPlaysIntoTheFileThatStandsForTheLoudspeakers)
{
    const std::string wav = dir.file("tone.wav"), heard = dir.file("heard.wav");
    ASSERT_TRUE(vqtest::makeTestSound(wav, 1000));
    const std::string display = std::getenv("VQ_DISPLAY") ? std::getenv("VQ_DISPLAY") : "";
    unsetenv("VQ_DISPLAY");
    setenv("VQ_SOUND_WAV", heard.c_str(), 1);
    open(0, 0, wav);
    unsetenv("VQ_SOUND_WAV");
    if (!display.empty())
        setenv("VQ_DISPLAY", display.c_str(), 1);
    controller->doAction(kMovieActionPlay, reinterpret_cast<void*>(intptr_t(1 << 16)));
    ASSERT_TRUE(playsToItsStop());
    delete controller;
    controller = nullptr;
    delete movie;
    movie = nullptr;
    std::ifstream in(heard, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 44u);
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 4), "WAVE");
    // A second of sound, whatever rate and width the file was written at: well above a
    // few thousand bytes of samples.
    EXPECT_GT(bytes.size(), 8000u);
}

} // namespace

namespace {

// A listening socket at `path`, as a sound server leaves one; -1 when it cannot be made.
int listenAt(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || path.size() >= sizeof(address.sun_path))
        return -1;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

// The JACK output is tried only where a JACK server (or PipeWire, which stands in for it)
// may answer: its library opens a database shared by every reader of the user before it
// looks for a server, and readers killed while holding it leave it without locks, after
// which every later try fails inside the library and leaks. Its own database is no server.
TEST(SoundServers, AJackOutputIsTriedOnlyWhereItsServerMayBe)
{
    const ASetting remote("PIPEWIRE_REMOTE", nullptr);
    const std::string user = std::to_string(::getuid());
    struct Case
    {
        const char* what;
        std::function<void(const vqtest::TempDir& shared, const vqtest::TempDir& session)> make;
        bool there;
    };
    std::vector<int> sockets;
    auto socketAt = [&sockets](const std::string& path) {
        const int fd = listenAt(path);
        ASSERT_GE(fd, 0) << path;
        sockets.push_back(fd);
    };
    const std::vector<Case> cases = {
        {"nothing", [](auto&, auto&) {}, false},
        {"only the library's database",
         [&](const vqtest::TempDir& shared, auto&) {
             ::mkdir(shared.file("jack_db-" + user).c_str(), 0700);
             shared.write("jack_db-" + user + "/metadata.db", "x");
         },
         false},
        {"a plain file named as a socket",
         [&](const vqtest::TempDir& shared, auto&) { shared.write("jack_default_" + user + "_0", ""); },
         false},
        {"another user's server",
         [&](const vqtest::TempDir& shared, auto&) {
             socketAt(shared.file("jack_default_" + std::to_string(::getuid() + 1) + "_0"));
         },
         false},
        {"a JACK 2 server",
         [&](const vqtest::TempDir& shared, auto&) { socketAt(shared.file("jack_default_" + user + "_0")); },
         true},
        {"a JACK 1 server's folder",
         [&](const vqtest::TempDir& shared, auto&) { ::mkdir(shared.file("jack-" + user).c_str(), 0700); },
         true},
        {"the session's PipeWire",
         [&](auto&, const vqtest::TempDir& session) { socketAt(session.file("pipewire-0")); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const vqtest::TempDir shared, session;
        const ASetting runtime("XDG_RUNTIME_DIR", session.path().c_str());
        c.make(shared, session);
        EXPECT_EQ(jackServerMayBeThere(shared.path()), c.there);
        for (int fd : sockets)
            ::close(fd);
        sockets.clear();
    }
}
