/*
 * Finds a movie's tracks and converts between media times and frame numbers. The file reader steps
 * over top-level atoms by size, loads the movie atom alone and hands it to the buffer reader,
 * whose recursive walk appends a track at each track atom and fills the newest one from the atoms
 * that follow. Both conversions search the resulting runs and rely on the closing entry to bound
 * the last real one.
 */
#include "platform/movie/movie_atoms.h"

#include <fcntl.h>
#include <stdint.h>

#include <climits>
#include <cstddef>
#include <unistd.h>

namespace {

uint32_t be32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint64_t be64(const uint8_t* p)
{
    return (uint64_t(be32(p)) << 32) | be32(p + 4);
}

// One atom's header at p within [p, end): its type, where its body starts and ends. False
// when the header or the size does not fit.
bool atomAt(const uint8_t* p, const uint8_t* end, uint32_t* type, const uint8_t** body, const uint8_t** next)
{
    const size_t left = size_t(end - p);
    if (left < 8)
        return false;
    uint64_t size = be32(p);
    *type = be32(p + 4);
    size_t header = 8;
    // Size 1 means a 64-bit size follows the type, making the header 16 bytes; size 0 means the
    // atom fills the rest of its range.
    if (size == 1) {
        if (left < 16)
            return false;
        size = be64(p + 8);
        header = 16;
    } else if (size == 0) {
        size = left;
    }
    // A size of 0 to 7 would stall the walk or overlap the header; one beyond what is left would
    // lead it outside the buffer.
    if (size < header || size > left)
        return false;
    *body = p + header;
    *next = p + size;
    return true;
}

bool isContainer(uint32_t type)
{
    for (uint32_t t : {movieFourCC("moov"), movieFourCC("trak"), movieFourCC("mdia"), movieFourCC("minf"),
                       movieFourCC("stbl"), movieFourCC("dinf"), movieFourCC("edts")})
        if (type == t)
            return true;
    return false;
}

void readStts(const uint8_t* p, const uint8_t* end, AMovieTrackInfo* track)
{
    track->runs.clear();
    // Too short to hold a count: the runs stay empty, without even the closing entry.
    if (end - p < 8)
        return;
    const uint32_t entries = be32(p + 4);
    p += 8;
    // The count comes from the file: never more entries than the atom holds.
    const uint64_t fit = uint64_t(end - p) / 8;
    const uint64_t n = entries < fit ? entries : fit;
    int64_t time = 0;
    int64_t sample = 0;
    for (uint64_t i = 0; i < n; ++i, p += 8) {
        const uint32_t count = be32(p);
        const uint32_t duration = be32(p + 4);
        if (count == 0)
            continue;
        // Keeps firstSample + count within int32, since movieMediaTimeOfFrame adds them in that
        // width.
        if (sample + count > INT32_MAX)
            break;
        AMovieSampleRun run;
        run.startTime = time;
        run.duration = int32_t(duration > INT32_MAX ? INT32_MAX : duration);
        run.firstSample = int32_t(sample);
        run.count = int32_t(count);
        track->runs.push_back(run);
        time += int64_t(count) * run.duration;
        sample += count;
    }
    // Entries of 3 samples lasting 100 and 2 lasting 50 give runs starting at 0 and 300, then this
    // entry with time 400 and first sample 5.
    AMovieSampleRun total;
    total.startTime = time;
    total.firstSample = int32_t(sample);
    track->runs.push_back(total);
}

void walk(const uint8_t* p, const uint8_t* end, std::vector<AMovieTrackInfo>* tracks, int depth,
          uint32_t parent)
{
    // Bounds the recursion, as the nesting depth comes from the file.
    if (depth > 8)
        return;
    uint32_t type = 0;
    const uint8_t* body = nullptr;
    const uint8_t* next = nullptr;
    while (atomAt(p, end, &type, &body, &next)) {
        if (type == movieFourCC("trak"))
            tracks->emplace_back();
        // Fetched anew for each atom, because appending a track can move the others.
        AMovieTrackInfo* track = tracks->empty() ? nullptr : &tracks->back();
        if (isContainer(type)) {
            walk(body, next, tracks, depth + 1, type);
        } else if (track && type == movieFourCC("tkhd") && next - body >= 4) {
            track->enabled = (be32(body) & 1) != 0;
        } else if (track && type == movieFourCC("mdhd") && next - body >= 4) {
            const bool wide = body[0] == 1;
            // Two dates precede the time scale, 64-bit in version 1: 4 + 8 + 8 = 20, else 4 + 4 +
            // 4 = 12.
            const ptrdiff_t at = wide ? 20 : 12;
            if (next - body >= at + 4)
                track->timeScale = be32(body + at);
        } else if (track && type == movieFourCC("hdlr") && parent == movieFourCC("mdia") &&
                   next - body >= 12) {
            // The media handler names the kind; the data handler under minf does not.
            track->handler = be32(body + 8);
        } else if (track && type == movieFourCC("stts")) {
            readStts(body, next, track);
        }
        p = next;
    }
}

} // namespace

std::vector<AMovieTrackInfo> readMovieTracks(const uint8_t* bytes, size_t size)
{
    std::vector<AMovieTrackInfo> tracks;
    if (bytes)
        walk(bytes, bytes + size, &tracks, 0, 0);
    return tracks;
}

bool readMovieTracksFromFile(const std::string& linuxPath, uint64_t begin, uint64_t end,
                             std::vector<AMovieTrackInfo>* tracks)
{
    tracks->clear();
    const int fd = ::open(linuxPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (end == 0) {
        const off_t size = ::lseek(fd, 0, SEEK_END);
        end = size > 0 ? uint64_t(size) : 0;
    }
    // Only the movie atom is read into memory; the media data is skipped by its size.
    uint64_t at = begin;
    bool ok = true;
    while (at + 8 <= end) {
        uint8_t header[16];
        if (::pread(fd, header, sizeof header, off_t(at)) < 8) {
            ok = false;
            break;
        }
        uint64_t size = be32(header);
        if (size == 1)
            size = be64(header + 8);
        else if (size == 0)
            size = end - at;
        // A damaged size ends the search without counting as a read failure: the answer stays
        // true, with no tracks.
        if (size < 8 || size > end - at)
            break;
        if (be32(header + 4) == movieFourCC("moov")) {
            constexpr uint64_t kMostMovieAtom = 64u << 20;
            if (size > kMostMovieAtom)
                break;
            std::vector<uint8_t> moov(size);
            if (::pread(fd, moov.data(), size, off_t(at)) != ssize_t(size)) {
                ok = false;
                break;
            }
            *tracks = readMovieTracks(moov.data(), moov.size());
            break;
        }
        at += size;
    }
    ::close(fd);
    return ok;
}

int32_t movieFrameAtMediaTime(const std::vector<AMovieSampleRun>& runs, int64_t mediaTime)
{
    if (runs.empty())
        return 0;
    for (size_t i = 0; i + 1 < runs.size(); ++i) {
        const AMovieSampleRun& run = runs[i];
        // The last real run also takes later times. With runs at 0 (3 of 100) and 300 (2 of 50),
        // time 370 gives 70 / 50 = 1, so frame 3 + 1 = 4; time 1000 gives 14, held to 1, again
        // frame 4.
        if (mediaTime < runs[i + 1].startTime || i + 2 == runs.size()) {
            if (run.duration <= 0)
                return run.firstSample;
            int64_t into = (mediaTime - run.startTime) / run.duration;
            if (into < 0)
                into = 0;
            if (into >= run.count)
                into = run.count - 1;
            return int32_t(run.firstSample + into);
        }
    }
    return 0;
}

int64_t movieMediaTimeOfFrame(const std::vector<AMovieSampleRun>& runs, int32_t frame)
{
    if (runs.empty())
        return 0;
    for (size_t i = 0; i + 1 < runs.size(); ++i) {
        const AMovieSampleRun& run = runs[i];
        // Frames past the end are not held back here: in the same table frame 4 gives 300 + 50 =
        // 350, and frame 7 gives 500, beyond the total of 400.
        if (frame < run.firstSample + run.count || i + 2 == runs.size()) {
            int64_t into = frame - run.firstSample;
            if (into < 0)
                into = 0;
            return run.startTime + into * run.duration;
        }
    }
    // Reached only when the closing entry stands alone.
    return runs.back().startTime;
}
