// The time-to-sample table of a movie's video track, read from the movie file itself, so that
// frame conversions follow the file's own sample times.
#include "base/jqfile.h"
#include "framework/umovies.h"
#include "platform/kernel/paths.h"
#include "platform/movie/movie_atoms.h"

struct AMovieSampleTable
{
    std::vector<AMovieSampleRun> runs;
};

AMovieSampleTable* buildMovieSampleTable(const ADataFileSpec& spec, int32_t trackIndex)
{
    // The path of an open file goes before the one in the specification.
    const char* path = spec.fOpenFile ? spec.fOpenFile->fSpec.fPath.fPath : spec.fFileSpec.fPath.fPath;
    std::string linuxPath;
    // Tracks are counted from 1, so 0 and negative numbers are refused here and the vector index
    // below is trackIndex - 1.
    if (!path || trackIndex < 1 || !VqLinuxPathOf(path, &linuxPath))
        return nullptr;
    // Equal begin and end mean that no part of the file is given, and 0, 0 is passed on.
    const bool range = spec.fBegin != spec.fEnd;
    std::vector<AMovieTrackInfo> tracks;
    if (!readMovieTracksFromFile(linuxPath, range ? uint64_t(spec.fBegin) : 0,
                                 range ? uint64_t(spec.fEnd) : 0, &tracks))
        return nullptr;
    // With two tracks, trackIndex 3 gives null; so does a track with fewer than two runs.
    if (size_t(trackIndex) > tracks.size() || tracks[size_t(trackIndex - 1)].runs.size() < 2)
        return nullptr;
    auto* table = new AMovieSampleTable;
    // The runs are copied, so the table outlives the track list; the caller owns it and gives it
    // to freeMovieSampleTable.
    table->runs = tracks[size_t(trackIndex - 1)].runs;
    return table;
}

AMovieSampleTable* freeMovieSampleTable(AMovieSampleTable* table)
{
    delete table;
    // The null result lets a caller free the table and clear its pointer in one assignment.
    return nullptr;
}

int32_t sampleTableFrameAtTime(const AMovieSampleTable* table, int32_t mediaTime)
{
    // Without a table the answer is frame 0, which a caller cannot tell from a real first frame.
    return table ? movieFrameAtMediaTime(table->runs, mediaTime) : 0;
}

int32_t sampleTableTimeOfFrame(const AMovieSampleTable* table, int32_t frame)
{
    return table ? static_cast<int32_t>(movieMediaTimeOfFrame(table->runs, frame)) : 0;
}
