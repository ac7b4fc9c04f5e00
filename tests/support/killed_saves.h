// A store saved over and over by a child process that is killed (SIGKILL) at a moment
// chosen at random: what the file holds afterwards is checked by the caller.
#pragma once

#include <functional>
#include <random>

namespace vqtest {

// Runs `saveForever` in a child process; it calls `saved` after each complete save and
// never returns. The child is killed once it reported a random number of saves, 1 to
// `maxSaves`, after a random wait of up to `maxDelayMicros` so that the kill may land
// anywhere in the work that follows. Answers the number of saves seen, or -1 when the child
// could not be run or was not ended by the signal.
int killDuringSaves(std::mt19937& random, int maxSaves,
                    const std::function<void(const std::function<void()>& saved)>& saveForever,
                    int maxDelayMicros = 0);

} // namespace vqtest
