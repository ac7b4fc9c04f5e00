// The track tables of a movie file's atoms, and the frame conversions over what was read.
#include <cstdint>

#include "fuzz_support.h"
#include "platform/movie/movie_atoms.h"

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
    return 0;
}
