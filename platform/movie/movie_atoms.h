// The track tables of a movie file in the MP4/QuickTime layout: a walk of its atoms (big-endian
// sizes and four-letter types) that finds each track's kind, its media time scale and its
// time-to-sample runs. The player uses it for frame conversions; the movie layer builds its
// sample tables from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AMovieSampleRun
{
    int64_t startTime = 0;   // media time of the run's first sample
    int32_t duration = 0;    // media time of one sample of the run
    int32_t firstSample = 0; // 0-based index of the run's first sample
    int32_t count = 0;       // samples in the run
};

struct AMovieTrackInfo
{
    uint32_t handler = 0;   // "vide", "soun", ...
    uint32_t timeScale = 0; // media time units per second
    bool enabled = true;
    // The runs of the time-to-sample atom, closed by an entry holding the total time and the
    // total count of samples (duration and count 0).
    std::vector<AMovieSampleRun> runs;
};

constexpr uint32_t movieFourCC(const char (&t)[5])
{
    return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) |
           (uint32_t(uint8_t(t[2])) << 8) | uint32_t(uint8_t(t[3]));
}

// The tracks of the movie that begins at offset `begin` in `bytes` and ends at `end` (the
// whole buffer when end is 0), in file order. A damaged atom ends the walk: the tracks read
// so far are kept, a track without its time-to-sample atom has no runs.
std::vector<AMovieTrackInfo> readMovieTracks(const uint8_t* bytes, size_t size);

// The same from a Linux file, the movie lying in [begin, end) (end 0: to the end of the file).
// False when the file cannot be read.
bool readMovieTracksFromFile(const std::string& linuxPath, uint64_t begin, uint64_t end,
                             std::vector<AMovieTrackInfo>* tracks);

// Conversions over a track's runs (which must be closed by the total entry).
int32_t movieFrameAtMediaTime(const std::vector<AMovieSampleRun>& runs, int64_t mediaTime);
int64_t movieMediaTimeOfFrame(const std::vector<AMovieSampleRun>& runs, int32_t frame);
