// What the movie objects read straight from files, without the player: the time-to-sample
// table of one track of a movie file, with conversions between media times and sample
// numbers, and the clickable areas of a video from its pair of hotspot files. Plain
// functions with error results: nothing here raises.
#pragma once

#include <cstdint>

#include "platform/kernel/kernel_memory.h"

class AFile;
class ADataFileSpec;

// A movable global block of little-endian 32-bit words: the entry count N + 1, then N + 1
// entries (start time, sample duration, first sample, sample count), the last one the end
// marker (total time, 0, total samples, 0).
typedef HGLOBAL JQ_TimeTable;

struct JQ_AtomParser
{
    int32_t fTrackCount;  // "trak" atoms met so far
    int32_t fWantedTrack; // 1 is the file's first track
    int32_t fFailed;
    JQ_TimeTable fTable; // owned until handed over
};

// The hotspots of a video: the data file holds, at fBase - 2, the 16-bit slot period and
// elsewhere 42-byte records (the slot's time, four corners in thousandths of the picture);
// the index file one 32-bit data-file position per slot.
struct JQ_HotspotFiles
{
    AFile* fData;  // owned
    AFile* fIndex; // owned
    int32_t fBase;
};

// The table of the track (1-based) of the movie the spec names (its byte range when it
// has one), or null.
JQ_TimeTable JQ_ReadTimeTable(const ADataFileSpec& spec, int32_t track);
// Frees the table (null allowed); always null, for assigning back.
JQ_TimeTable JQ_FreeTimeTable(JQ_TimeTable table);
int32_t JQ_TimeToSample(JQ_TimeTable table, int32_t time);
int32_t JQ_SampleToTime(JQ_TimeTable table, int32_t sample);

// The 1-based number within its slot of the first hotspot under the point (pixels of a
// picture of that size) at that time, or -1.
int32_t JQ_FindHotspot(JQ_HotspotFiles* files, int32_t width, int32_t height, int32_t time, int32_t x,
                       int32_t y);
void JQ_InitHotspotFiles(JQ_HotspotFiles* files);
// Deletes both files and clears the holder: -3 without one, else 0.
int32_t JQ_ReleaseHotspotFiles(JQ_HotspotFiles* files);

// 1 when the point lies strictly inside an odd number of the fan's triangles (p1, pk,
// pk+1); polygons of fewer than four points contain nothing. `points` holds x, y pairs.
int32_t JQ_PointInPolygon(int32_t count, int32_t x, int32_t y, const int32_t* points);
// 1 strictly inside, -1 outside, on an edge or for a flat triangle.
int32_t JQ_PointInTriangle(int32_t x, int32_t y, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                           int32_t y3);
