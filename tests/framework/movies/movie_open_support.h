// The wait for a movie object's open under way. An open waits only its grace for the
// movie; on a loaded machine the movie comes later, at a turn of the loop, as it does in
// the reader, so a test that reads the movie waits for that turn first.
#pragma once

#include <chrono>

#include "framework/movies/umovies.h"
#include "platform/testing/testing.h"

namespace fwtest {

// Turns the loop until the open under way, if any, has ended, 20 s at most; false if it
// is still under way then.
inline bool movieOpenEnds(AMovie* movie)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (movie->isOpening() && std::chrono::steady_clock::now() < deadline)
        vqtest::runFor(50);
    return !movie->isOpening();
}

} // namespace fwtest
