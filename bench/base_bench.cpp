// The base library's hot paths against the standard library's: string copies (a shared
// record against a deep copy), appending (exact growth against geometric growth), and the
// long-keyed map against std::map.
#include "base/containers/clongdic.h"
#include "base/strings/bstring.h"
#include "bench/bench_timing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

namespace {

const char kText[] = "Vastoria, encyclopédie : un article d'une longueur ordinaire pour mesurer";

void BM_AStringCopy(benchmark::State& state)
{
    AString s(kText);
    for (auto _ : state) {
        AString copy(s);
        benchmark::DoNotOptimize(copy.fRecord);
    }
}
BENCHMARK(BM_AStringCopy);

void BM_StdStringCopy(benchmark::State& state)
{
    std::string s(kText);
    for (auto _ : state) {
        std::string copy(s);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_StdStringCopy);

template <typename Text> double appendSeconds(int64_t n)
{
    auto start = std::chrono::steady_clock::now();
    Text s;
    for (int64_t i = 0; i < n; ++i)
        s.append("x", 1);
    benchmark::DoNotOptimize(s);
    return vqbench::secondsSince(start);
}

// The median of a few runs of building a text of n bytes with std::string, for the ratio
// each AString run reports beside its own time.
double stdAppendSeconds(int64_t n)
{
    std::vector<double> runs;
    for (int i = 0; i < 31; ++i)
        runs.push_back(appendSeconds<std::string>(n));
    return vqbench::median(runs);
}

void BM_AStringAppendChar(benchmark::State& state)
{
    // A live string keeps the record pool, as in a running program: the pool otherwise
    // goes and comes back with every run's only string.
    AString keepsThePool("pool");
    std::vector<double> runs;
    for (auto _ : state)
        runs.push_back(appendSeconds<AString>(state.range(0)));
    state.counters["vs_std"] = vqbench::median(runs) / stdAppendSeconds(state.range(0));
}
BENCHMARK(BM_AStringAppendChar)->RangeMultiplier(16)->Range(64, 1 << 20);

void BM_StdStringAppendChar(benchmark::State& state)
{
    for (auto _ : state) {
        std::string s;
        for (int64_t i = 0; i < state.range(0); ++i)
            s.append("x", 1);
        benchmark::DoNotOptimize(s.data());
    }
}
BENCHMARK(BM_StdStringAppendChar)->RangeMultiplier(16)->Range(64, 1 << 20);

void BM_ALongMapInsertFind(benchmark::State& state)
{
    for (auto _ : state) {
        ALongMap map;
        for (int32_t i = 0; i < state.range(0); ++i)
            map[(i * 7919) % 100003] = reinterpret_cast<void*>(static_cast<intptr_t>(i));
        for (int32_t i = 0; i < state.range(0); ++i)
            benchmark::DoNotOptimize(map.seek((i * 7919) % 100003));
    }
}
BENCHMARK(BM_ALongMapInsertFind)->Arg(1000);

void BM_StdMapInsertFind(benchmark::State& state)
{
    for (auto _ : state) {
        std::map<int32_t, void*> map;
        for (int32_t i = 0; i < state.range(0); ++i)
            map[(i * 7919) % 100003] = reinterpret_cast<void*>(static_cast<intptr_t>(i));
        for (int32_t i = 0; i < state.range(0); ++i)
            benchmark::DoNotOptimize(map.find((i * 7919) % 100003));
    }
}
BENCHMARK(BM_StdMapInsertFind)->Arg(1000);

} // namespace
