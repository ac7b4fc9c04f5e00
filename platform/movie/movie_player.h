// What the player's controller asks of a movie, and the entry of the module that plays them
// ("vqplayer.so", over GStreamer). The controller and the empty movie live in the program;
// the module, and GStreamer with it, is loaded with the first movie opened.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/movie/movie.h"

constexpr int32_t kMovieScale = 600;
constexpr int64_t kMovieNsPerSecond = 1000000000;

// A movie the controller plays. This base class is the empty movie: it plays nothing.
class APlayerMovie : public AMediaMovie
{
public:
    AMediaController* makeController(const AMovieBox& bounds, uint32_t flags) override;

    // Playback. Times in nanoseconds; stop -1 is the end.
    virtual void play(double, int64_t, int64_t) {}
    virtual void pause() {}
    // Moves to a time; a stopped movie waits for the picture there.
    virtual void seekTo(int64_t, double, int64_t, bool = true) {}
    virtual int64_t positionNs() { return 0; }
    virtual int64_t durationNs() const { return 0; }
    // Takes the player's news: true when the movie came to its end (or failed) while playing.
    virtual bool pollEnded() { return false; }
    // The last picture, 32-bit top-down rows; false without one.
    virtual bool takeFrame(std::vector<uint8_t>*, int*, int*, bool) { return false; }
};

// The module's entry point, "vqPlayerModule", answers its functions.
struct VqPlayerModule
{
    // Starts the player; false when it cannot play (no GStreamer, or not its elements).
    bool (*start)();
    // Opens a movie from a whole file or from the byte range [begin, end) of a data file.
    AMovieOpening* (*startOpen)(const std::string& linuxPath, uint64_t begin, uint64_t end);
    // Whether the sound output answers, waited for at most that long (ASoundOutput).
    bool (*soundOutputAnswers)(int32_t waitMillis);
    // For tests: the reads of the movies' files (of the one named, when one is) wait while held.
    void (*holdReads)(bool held, const std::string& linuxPath);
};
constexpr char kVqPlayerModuleFile[] = "vqplayer.so";
constexpr char kVqPlayerModuleEntry[] = "vqPlayerModule";
