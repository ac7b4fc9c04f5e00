// A query mix over a full-text index of 50,000 documents built when the benchmark starts:
// words, AND, OR, EXCEPT, prefixes and proximity, parsed and evaluated as a session would.
#include "bench/fulltext_index.h"

#include <benchmark/benchmark.h>

namespace {

using Fixture = vqbench::EngineIndex;
using vqbench::o;
using vqbench::Term;
using vqbench::w;

Fixture& fixture()
{
    return vqbench::corpusIndex();
}

// A plain function pointer, so the lambdas passed in below can't capture anything.
void queries(benchmark::State& state, std::vector<Term> (*make)(const Fixture&, size_t))
{
    // Fetched before the timed loop, so building the index on first use stays out of the
    // measurements.
    Fixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("no index (is the wfrench word list installed?)");
        return;
    }
    size_t i = 0;
    int64_t found = 0;
    for (auto _ : state) {
        // Cycles through query numbers 0 to 39, so both word lists need at least 40 entries;
        // building the terms is timed along with the evaluation.
        found += vqbench::run(make(f, i++ % 40));
        benchmark::ClobberMemory();
    }
    // The total is divided by the iterations: the average number of documents a query finds.
    state.counters["documents"] = benchmark::Counter(double(found), benchmark::Counter::kAvgIterations);
}

} // namespace

BENCHMARK_CAPTURE(queries, frequent_word, [](const Fixture& f, size_t i) {
    return std::vector<Term>{w(f.frequent[i])};
})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(queries, rare_word, [](const Fixture& f, size_t i) {
    return std::vector<Term>{w(f.rare[i])};
})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(queries, and_two_words, [](const Fixture& f, size_t i) {
    // The modulo wraps the partner within the 40 words: i = 35 pairs word 35 with word 2.
    return std::vector<Term>{w(f.frequent[i]), o("AND"), w(f.frequent[(i + 7) % 40])};
})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(queries, or_three_words, [](const Fixture& f, size_t i) {
    return std::vector<Term>{w(f.frequent[i]), o("OR"), w(f.rare[i]), o("OR"), w(f.frequent[(i + 3) % 40])};
})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(queries, except, [](const Fixture& f, size_t i) {
    return std::vector<Term>{w(f.frequent[i]), o("EXCEPT"), w(f.frequent[(i + 1) % 40])};
})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(queries, prefix, [](const Fixture& f, size_t i) {
    // A word shorter than four letters is kept whole before the star.
    return std::vector<Term>{w(f.rare[i].substr(0, 4) + "*")};
})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(queries, words_within_3, [](const Fixture& f, size_t i) {
    return std::vector<Term>{w(f.frequent[i]), o("AND", 1, 3), w(f.frequent[(i + 5) % 40])};
})->Unit(benchmark::kMicrosecond);
