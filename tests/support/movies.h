// Small movies made at test time by GStreamer's own command-line tool: a test pattern of
// known size, frame rate and frame count, as a QuickTime movie (MJPEG) or sound alone.
#pragma once

#include <chrono>
#include <future>
#include <string>

#include "platform/movie/movie.h"

namespace vqtest {

// Writes the movie to the Linux path; false when the tool failed.
bool makeTestMovie(const std::string& linuxPath, int frames, int fps, int width, int height);
bool makeTestSound(const std::string& linuxPath, int milliseconds);
// A movie of 100 frames at 25 a second (4 s) damaged from its 76th frame on (3 s in): its
// sample table gives those frames sizes no file holds, so the player fails there.
bool makeDamagedTestMovie(const std::string& linuxPath);

// For a test that holds the reads of movie files: lets them go by themselves past a bound,
// so that a step that waits for them ends the test as failed rather than hung; and at its
// end.
class AReadsLetGoLater
{
public:
    AReadsLetGoLater()
        : fDone(std::async(std::launch::async, [stopped = fStop.get_future()] {
              if (stopped.wait_for(std::chrono::seconds(5)) == std::future_status::timeout)
                  movieHoldReads(false);
          }))
    {
    }
    ~AReadsLetGoLater()
    {
        fStop.set_value();
        fDone.wait();
        movieHoldReads(false);
    }

private:
    std::promise<void> fStop;
    std::future<void> fDone;
};

} // namespace vqtest
