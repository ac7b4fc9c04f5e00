/*
 * Builds GStreamer pipelines as shell commands and runs them through commandOutput(), whose answer
 * tells failure by its first characters. The damaged movie starts as a sound one from
 * makeTestMovie(), and its sample size table is then overwritten in the finished file.
 */
#include "support/movies.h"

#include "support/command_output.h"
#include "support/tempdir.h"

#include <fstream>

namespace vqtest {

bool makeTestMovie(const std::string& linuxPath, int frames, int fps, int width, int height)
{
    // The shell gets the path in single quotes, so it must hold none itself.
    const std::string command = "gst-launch-1.0 -q videotestsrc num-buffers=" + std::to_string(frames) +
                                " pattern=ball ! video/x-raw,width=" + std::to_string(width) +
                                ",height=" + std::to_string(height) + ",framerate=" + std::to_string(fps) +
                                "/1 ! jpegenc ! qtmux ! filesink location='" + linuxPath + "' 2>&1";
    return commandOutput(command).rfind("<failed", 0) != 0;
}

bool makeTestSound(const std::string& linuxPath, int milliseconds)
{
    // 1024 samples a buffer at 44100 Hz.
    const int buffers = milliseconds * 44100 / 1000 / 1024;
    // For 1000 ms this is 44100 / 1024 = 43 whole buffers, slightly less than the time asked.
    const std::string command = "gst-launch-1.0 -q audiotestsrc num-buffers=" + std::to_string(buffers) +
                                " samplesperbuffer=1024 ! audio/x-raw,rate=44100 ! audioconvert ! wavenc ! "
                                "filesink location='" +
                                linuxPath + "' 2>&1";
    return commandOutput(command).rfind("<failed", 0) != 0;
}

bool makeDamagedTestMovie(const std::string& linuxPath)
{
    constexpr size_t kFrames = 100, kFirstDamaged = 75;
    if (!makeTestMovie(linuxPath, int(kFrames), 25, 160, 120))
        return false;
    std::string bytes = TempDir::read(linuxPath);
    // The movie's atoms follow its data: the last "stsz" is the table's, its sizes 16 bytes
    // past the name's start.
    const size_t table = bytes.rfind("stsz");
    // The table must have room for 100 sizes of 4 bytes: 416 bytes counted from the name.
    if (table == std::string::npos || bytes.size() < table + 16 + 4 * kFrames)
        return false;
    // Frame 75 has its size at 16 + 300 = 316 bytes past the name. Four bytes replace four, so
    // nothing else in the file moves.
    for (size_t frame = kFirstDamaged; frame < kFrames; ++frame)
        bytes.replace(table + 16 + 4 * frame, 4, "\x7f\xff\xff\xff", 4);
    std::ofstream out(linuxPath, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Flushed here so that a failed write is answered with false.
    return bool(out.flush());
}

} // namespace vqtest
