// The track tables of a movie file's atoms, and the frame conversions over what was read.
// The same bytes as a file, read from its atom headers on: alone, or lying inside a longer
// file between other bytes, the movie gives the same tracks.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/movie/movie_atoms.h"

namespace {

bool sameTracks(const std::vector<AMovieTrackInfo>& a, const std::vector<AMovieTrackInfo>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].handler != b[i].handler || a[i].timeScale != b[i].timeScale ||
            a[i].enabled != b[i].enabled || a[i].runs.size() != b[i].runs.size())
            return false;
        for (size_t r = 0; r < a[i].runs.size(); ++r)
            if (a[i].runs[r].startTime != b[i].runs[r].startTime ||
                a[i].runs[r].duration != b[i].runs[r].duration ||
                a[i].runs[r].firstSample != b[i].runs[r].firstSample ||
                a[i].runs[r].count != b[i].runs[r].count)
                return false;
    }
    return true;
}

void fromFile(const uint8_t* data, size_t size)
{
    const std::string alone = vqfuzz::scratchFolder() + "/movie.mov";
    std::ofstream(alone, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    std::vector<AMovieTrackInfo> whole, bounded, inside;
    if (!readMovieTracksFromFile(alone, 0, 0, &whole) || !readMovieTracksFromFile(alone, 0, size, &bounded))
        __builtin_trap(); // a file that is there is always read
    if (!sameTracks(whole, bounded))
        __builtin_trap();
    const std::string lead(13, 'x'), tail = "\0\0\0\x10trakzzzzzzzz";
    const std::string embedded = vqfuzz::scratchFolder() + "/embedded.mov";
    std::ofstream(embedded, std::ios::binary)
        << lead << std::string(reinterpret_cast<const char*>(data), size) << std::string(tail.data(), 16);
    if (!readMovieTracksFromFile(embedded, lead.size(), lead.size() + size, &inside) ||
        !sameTracks(whole, inside))
        __builtin_trap(); // the bytes around the movie changed what it holds
    for (const AMovieTrackInfo& track : whole)
        vqfuzz::gSink += track.runs.size();
}

} // namespace

VQ_FUZZ_HARNESS(movieatoms)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    for (const AMovieTrackInfo& track : readMovieTracks(data, size)) {
        if (track.runs.empty())
            continue;
        const int64_t total = track.runs.back().startTime;
        for (int64_t t : {int64_t(0), total / 2, total - 1, total, total + 1})
            movieFrameAtMediaTime(track.runs, t);
        for (int32_t f : {0, 1, track.runs.back().firstSample - 1, track.runs.back().firstSample})
            movieMediaTimeOfFrame(track.runs, f);
    }
    fromFile(data, size);
    return 0;
}
