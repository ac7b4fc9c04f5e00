// The full-text engine against Xapian on one generated corpus of French articles (default
// 50,000, VQ_CORPUS_ARTICLES to change it) and the same queries. Both answer every
// matching document, unranked (Xapian with boolean weights, in document order). Xapian's
// half runs in a program of its own (xapian_side.cpp), away from the reader's heap, which
// also builds both indexes; this one opens the engine's index and times its queries. Each
// kind reports both medians and their ratio (vs_xapian below 1: the engine is faster) and
// the documents a query finds for both, which must be the same (same_documents: a digest of
// every document found by the kind's 40 queries on each side), and each process's time for
// the same fixed work just after the kind's queries (probe_ours_us, probe_xapian_us: a
// ratio taken while one of the two processes ran slow shows there); "build" gives the build
// time and size of both indexes, Xapian's compacted as a read-only database is shipped.
#include "bench/bench_timing.h"
#include "bench/child_output.h"
#include "bench/fulltext_support.h"

#include "platform/kernel/cp1252.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace {

using vqbench::o;
using vqbench::Term;
using vqbench::w;

struct Measure
{
    double micros = 0, documents = 0, probe = 0;
    uint64_t digest = 0;
};

struct Fixture
{
    std::string folder;
    vqbench::EngineIndex ours;
    double ourSeconds = 0, theirSeconds = 0;
    uintmax_t ourBytes = 0, theirBytes = 0, theirUncompactedBytes = 0;
    std::map<std::string, Measure> theirs;
    std::string error;

    Fixture()
    {
        std::ifstream in("/usr/share/dict/french", std::ios::binary);
        if (!in) {
            error = "no /usr/share/dict/french (Debian's wfrench)";
            return;
        }
        char pattern[] = "/tmp/vqxapianXXXXXX";
        if (!mkdtemp(pattern))
            return;
        folder = pattern;
        const char* n = std::getenv("VQ_CORPUS_ARTICLES");
        const int articles = std::clamp(n ? std::atoi(n) : 50000, 100, 1000000);
        {
            std::ofstream list(folder + "/words.txt", std::ios::binary);
            list << VqUtf8ToCp1252(std::string(std::istreambuf_iterator<char>(in), {}));
        }
        std::istringstream lines(vqbench::outputOf(
            {VQ_XAPIAN_SIDE, folder + "/words.txt", std::to_string(articles), "1", folder}));
        uint32_t width = 0;
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            std::string tag, name;
            fields >> tag >> name;
            if (tag == "B" && name == "ours")
                fields >> ourSeconds >> ourBytes >> width;
            else if (tag == "B")
                fields >> theirSeconds >> theirBytes >> theirUncompactedBytes;
            else if (tag == "F")
                ours.frequent.push_back(name);
            else if (tag == "R")
                ours.rare.push_back(name);
            else if (tag == "Q")
                fields >> theirs[name].micros >> theirs[name].documents >> theirs[name].digest >>
                    theirs[name].probe;
        }
        if (!width || theirs.size() != std::size(vqbench::kQueryKinds))
            error = "the Xapian side failed";
        else if (!ours.open(folder + "/words.abp", 7, width, articles))
            error = "cannot open the index base";
    }

    ~Fixture()
    {
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

using Make = std::vector<Term> (*)(const vqbench::EngineIndex&, size_t);

void compare(benchmark::State& state, const char* kind, Make make)
{
    Fixture& f = fixture();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    // Each pass runs the 40 queries of the kind once, each timed alone, as Xapian's side
    // does: both medians and document counts are over the same queries.
    std::vector<double> times;
    int64_t found = 0;
    for (auto _ : state)
        for (size_t i = 0; i < 40; ++i) {
            auto query = make(f.ours, i);
            auto t0 = std::chrono::steady_clock::now();
            found += vqbench::run(query);
            times.push_back(vqbench::secondsSince(t0) * 1e6);
        }
    const double probe = vqbench::probeMicros();
    // The documents themselves, untimed: the same sets as Xapian's, not only as many.
    uint64_t digest = vqbench::kDigestStart;
    for (size_t i = 0; i < 40; ++i)
        vqbench::runDigest(make(f.ours, i), &digest);
    const Measure& theirs = f.theirs[kind];
    const double ours = vqbench::median(times);
    state.counters["same_documents"] = digest == theirs.digest ? 1 : 0;
    state.counters["ours_us"] = ours;
    state.counters["xapian_us"] = theirs.micros;
    state.counters["vs_xapian"] = theirs.micros > 0 ? ours / theirs.micros : 0;
    state.counters["docs"] = double(found) / double(times.size());
    state.counters["xapian_docs"] = theirs.documents;
    state.counters["probe_ours_us"] = probe;
    state.counters["probe_xapian_us"] = theirs.probe;
}

void build(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(f.ourSeconds);
    state.counters["ours_s"] = f.ourSeconds;
    state.counters["xapian_s"] = f.theirSeconds;
    state.counters["ours_MB"] = double(f.ourBytes) / 1e6;
    state.counters["xapian_MB"] = double(f.theirBytes) / 1e6;
    state.counters["xapian_uncompacted_MB"] = double(f.theirUncompactedBytes) / 1e6;
}

// The engine's half of each kind; xapian_side.cpp holds Xapian's.
std::vector<Term> near(const vqbench::EngineIndex& f, size_t i, int n)
{
    return {w(f.frequent[i]), o("AND", 1, n), w(f.frequent[(i + 5) % 40])};
}

const Make kMakers[] = {
    [](const vqbench::EngineIndex& f, size_t i) { return std::vector<Term>{w(f.rare[i])}; },
    [](const vqbench::EngineIndex& f, size_t i) { return std::vector<Term>{w(f.frequent[i])}; },
    [](const vqbench::EngineIndex& f, size_t i) {
        return std::vector<Term>{w(f.frequent[i]), o("AND"), w(f.rare[i])};
    },
    [](const vqbench::EngineIndex& f, size_t i) {
        return std::vector<Term>{w(f.frequent[i]), o("AND"), w(f.frequent[(i + 7) % 40]), o("AND"),
                                 w(f.frequent[(i + 13) % 40])};
    },
    [](const vqbench::EngineIndex& f, size_t i) {
        return std::vector<Term>{w(f.frequent[i]), o("OR"), w(f.rare[i])};
    },
    [](const vqbench::EngineIndex& f, size_t i) {
        return std::vector<Term>{w(f.frequent[i]), o("EXCEPT"), w(f.frequent[(i + 1) % 40])};
    },
    [](const vqbench::EngineIndex& f, size_t i) { return near(f, i, 1); },
    [](const vqbench::EngineIndex& f, size_t i) { return near(f, i, 3); },
    [](const vqbench::EngineIndex& f, size_t i) {
        return std::vector<Term>{w(f.rare[i].substr(0, 4) + "*")};
    },
};
static_assert(std::size(kMakers) == std::size(vqbench::kQueryKinds));

int registered = [] {
    benchmark::RegisterBenchmark("build", build)->Iterations(1);
    for (size_t k = 0; k < std::size(kMakers); ++k)
        benchmark::RegisterBenchmark(vqbench::kQueryKinds[k], compare, vqbench::kQueryKinds[k], kMakers[k])
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    return 0;
}();

} // namespace
