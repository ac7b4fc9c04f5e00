// The clocks and the median the benchmarks' ratios are made of.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <utility>
#include <vector>

namespace vqbench {

// Wall seconds since that moment.
inline double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Processor seconds of the whole process, or of the calling thread alone.
inline double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

inline double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The middle value (the upper one of an even count), 0 for none.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Microseconds of a fixed walk through a shuffled 128 KB table (the median of 5). The same
// work in every process: on the shared machine some processes run slower throughout, from
// their start, and this tells such a process from a slower code.
inline double probeMicros()
{
    constexpr uint32_t kSize = 1u << 15;
    std::vector<uint32_t> next(kSize);
    for (uint32_t i = 0; i < kSize; ++i)
        next[i] = i;
    // One cycle through every entry (Sattolo's shuffle).
    uint64_t seed = 1;
    for (uint32_t i = kSize - 1; i > 0; --i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        std::swap(next[i], next[uint32_t(seed >> 33) % i]);
    }
    std::vector<double> rounds;
    volatile uint32_t sink = 0;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        uint32_t at = 0;
        for (int step = 0; step < 200000; ++step)
            at = next[at];
        sink = at;
        rounds.push_back(secondsSince(start) * 1e6);
    }
    (void)sink;
    return median(rounds);
}

} // namespace vqbench
