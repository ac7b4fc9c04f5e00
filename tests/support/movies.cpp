#include "support/movies.h"

#include "support/command_output.h"

namespace vqtest {

bool makeTestMovie(const std::string& linuxPath, int frames, int fps, int width, int height)
{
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
    const std::string command = "gst-launch-1.0 -q audiotestsrc num-buffers=" + std::to_string(buffers) +
                                " samplesperbuffer=1024 ! audio/x-raw,rate=44100 ! audioconvert ! wavenc ! "
                                "filesink location='" +
                                linuxPath + "' 2>&1";
    return commandOutput(command).rfind("<failed", 0) != 0;
}

} // namespace vqtest
