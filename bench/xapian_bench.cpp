// The full-text engine against Xapian on one generated corpus of French articles (default
// 50,000, VQ_CORPUS_ARTICLES to change it) and the same queries. Both answer every
// matching document, unranked (Xapian with boolean weights, in document order). A program
// of its own (xapian_side.cpp), away from the reader's heap, builds both indexes; Xapian's
// queries run in a module loaded into a link namespace of its own (xapian_queries.h), on
// the C library's heap, beside the engine's in this process. The two sides' passes over a
// kind's 40 queries alternate, the engine's first in one pair and Xapian's in the next, so
// that a process running slower for a while slows both alike. Each kind reports both
// medians of every query timed, the median over the pairs of the ratio of their passes'
// medians (vs_xapian below 1: the engine is faster), the documents a query finds for both,
// which must be the same (same_documents: a digest of every document found by the kind's
// 40 queries on each side), and the same fixed work just after the kind's queries on each
// side's heap (probe_ours_us, probe_xapian_us); "build" gives the build time and size of
// both indexes, Xapian's compacted as a read-only database is shipped.
#include "bench/bench_timing.h"
#include "bench/child_output.h"
#include "bench/fulltext_support.h"
#include "bench/xapian_queries.h"

#include "platform/kernel/cp1252.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace {

using vqbench::o;
using vqbench::Term;
using vqbench::w;

// Xapian's side of the queries, in its own link namespace.
struct XapianQueries
{
    void* module = nullptr;
    VqxOpen open = nullptr;
    VqxRun run = nullptr;
    VqxProbe probe = nullptr;
    VqxClose close = nullptr;

    // Loads the module and opens the database; answers what failed, or an empty text.
    std::string load(const std::string& database, const std::vector<std::string>& frequent,
                     const std::vector<std::string>& rare)
    {
        module = dlmopen(LM_ID_NEWLM, VQ_XAPIAN_QUERIES, RTLD_NOW | RTLD_LOCAL);
        if (!module)
            return dlerror();
        open = reinterpret_cast<VqxOpen>(dlsym(module, "vqxOpen"));
        run = reinterpret_cast<VqxRun>(dlsym(module, "vqxRun"));
        probe = reinterpret_cast<VqxProbe>(dlsym(module, "vqxProbe"));
        close = reinterpret_cast<VqxClose>(dlsym(module, "vqxClose"));
        if (!open || !run || !probe || !close)
            return "the Xapian module lacks its functions";
        std::vector<const char*> f, r;
        for (auto& w : frequent)
            f.push_back(w.c_str());
        for (auto& w : rare)
            r.push_back(w.c_str());
        if (open(database.c_str(), f.data(), r.data()) != 0)
            return "cannot open the Xapian database";
        return "";
    }

    ~XapianQueries()
    {
        if (close)
            close();
        if (module)
            dlclose(module);
    }
};

struct Fixture
{
    std::string folder;
    vqbench::EngineIndex ours;
    double ourSeconds = 0, theirSeconds = 0;
    uintmax_t ourBytes = 0, theirBytes = 0, theirUncompactedBytes = 0;
    XapianQueries theirs;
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
        }
        if (!width || !theirSeconds)
            error = "the Xapian side failed";
        else if (!ours.open(folder + "/words.abp", 7, width, articles))
            error = "cannot open the index base";
        else
            error = theirs.load(folder + "/xapian-compact", ours.frequent, ours.rare);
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

// Pairs of passes a kind takes: at least the first number, then more until its time is
// spent, up to the second.
constexpr int kMinPairs = 5, kMaxPairs = 101;
constexpr double kPairSeconds = 3;

void compare(benchmark::State& state, int kind, Make make)
{
    Fixture& f = fixture();
    if (!f.error.empty()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    // The documents themselves, untimed and first, so that both sides are as warm when
    // timed: the same sets as Xapian's, not only as many.
    uint64_t digest = vqbench::kDigestStart, theirDigest = vqbench::kDigestStart;
    for (size_t i = 0; i < 40; ++i) {
        vqbench::runDigest(make(f.ours, i), &digest);
        f.theirs.run(kind, int(i), &theirDigest);
    }
    // Each pass runs the 40 queries of the kind once on one side, each timed alone.
    std::vector<double> ours, theirs, ratios;
    int64_t found = 0, theirFound = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        for (int pair = 0;
             pair < kMaxPairs && (pair < kMinPairs || vqbench::secondsSince(start) < kPairSeconds); ++pair) {
            double medians[2] = {0, 0};
            for (int turn = 0; turn < 2; ++turn) {
                const bool engine = (turn == 0) == (pair % 2 == 0);
                std::vector<double> pass;
                for (size_t i = 0; i < 40; ++i) {
                    if (engine) {
                        auto query = make(f.ours, i);
                        auto t0 = std::chrono::steady_clock::now();
                        found += vqbench::run(query);
                        pass.push_back(vqbench::secondsSince(t0) * 1e6);
                    } else {
                        auto t0 = std::chrono::steady_clock::now();
                        theirFound += f.theirs.run(kind, int(i), nullptr);
                        pass.push_back(vqbench::secondsSince(t0) * 1e6);
                    }
                }
                medians[engine ? 0 : 1] = vqbench::median(pass);
                (engine ? ours : theirs).insert((engine ? ours : theirs).end(), pass.begin(), pass.end());
            }
            ratios.push_back(medians[1] > 0 ? medians[0] / medians[1] : 0);
        }
    const double probe = vqbench::probeMicros();
    const double theirProbe = f.theirs.probe();
    state.counters["same_documents"] = digest == theirDigest ? 1 : 0;
    state.counters["ours_us"] = vqbench::median(ours);
    state.counters["xapian_us"] = vqbench::median(theirs);
    state.counters["vs_xapian"] = vqbench::median(ratios);
    state.counters["pairs"] = double(ratios.size());
    state.counters["docs"] = double(found) / double(ours.size());
    state.counters["xapian_docs"] = double(theirFound) / double(theirs.size());
    state.counters["probe_ours_us"] = probe;
    state.counters["probe_xapian_us"] = theirProbe;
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

// The engine's half of each kind; xapian_queries.cpp holds Xapian's.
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
        benchmark::RegisterBenchmark(vqbench::kQueryKinds[k], compare, int(k), kMakers[k])
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    return 0;
}();

} // namespace
