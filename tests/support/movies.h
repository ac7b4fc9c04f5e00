// Small movies made at test time by GStreamer's own command-line tool: a test pattern of
// known size, frame rate and frame count, as a QuickTime movie (MJPEG) or sound alone.
#pragma once

#include <string>

namespace vqtest {

// Writes the movie to the Linux path; false when the tool failed.
bool makeTestMovie(const std::string& linuxPath, int frames, int fps, int width, int height);
bool makeTestSound(const std::string& linuxPath, int milliseconds);
// A movie of 100 frames at 25 a second (4 s) damaged from its 76th frame on (3 s in): its
// sample table gives those frames sizes no file holds, so the player fails there.
bool makeDamagedTestMovie(const std::string& linuxPath);

} // namespace vqtest
