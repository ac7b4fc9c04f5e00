// The full-text engine against Xapian on one generated corpus of French articles (default
// 50,000, VQ_CORPUS_ARTICLES to change it) and the same queries. Both answer every
// matching document, unranked (Xapian with boolean weights, in document order). Each
// query kind reports both medians and their ratio (vs_xapian below 1: ours is faster) and
// the document counts of both, which must agree; "build" gives the build time and size
// of both indexes.
#include "bench/fulltext_support.h"

#include "platform/kernel/cp1252.h"

#include <benchmark/benchmark.h>
#include <xapian.h>

#include <fstream>
#include <iterator>

namespace {

using vqbench::o;
using vqbench::Term;
using vqbench::w;

std::vector<vqindex::Document> corpus()
{
    std::ifstream in("/usr/share/dict/french", std::ios::binary);
    if (!in)
        return {};
    const char* n = std::getenv("VQ_CORPUS_ARTICLES");
    int count = n ? std::atoi(n) : 50000;
    return vqindex::articleCorpus(VqUtf8ToCp1252(std::string(std::istreambuf_iterator<char>(in), {})),
                                  std::clamp(count, 100, 1000000), 1);
}

struct Fixture
{
    std::vector<vqindex::Document> docs = corpus();
    vqbench::EngineIndex ours{docs};
    std::string xapianFolder;
    Xapian::Database db;
    double xapianSeconds = 0;
    uintmax_t xapianBytes = 0;
    bool ok = false;

    Fixture()
    {
        if (!ours.ok)
            return;
        char pattern[] = "/tmp/vqxapianXXXXXX";
        if (!mkdtemp(pattern))
            return;
        xapianFolder = pattern;
        // The same words at the same positions (the packed ones, shifted off zero), so that
        // proximity means the same for both.
        auto start = std::chrono::steady_clock::now();
        {
            Xapian::WritableDatabase out(xapianFolder + "/db", Xapian::DB_CREATE_OR_OVERWRITE);
            for (const auto& d : docs) {
                Xapian::Document doc;
                for (const auto& t : vqindex::tokenize(d, 7))
                    doc.add_posting(t.word, Xapian::termpos(t.pos) + 1);
                out.add_document(doc);
            }
            out.commit();
        }
        xapianSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (auto& e : std::filesystem::recursive_directory_iterator(xapianFolder))
            if (e.is_regular_file())
                xapianBytes += e.file_size();
        db = Xapian::Database(xapianFolder + "/db");
        docs.clear();
        docs.shrink_to_fit();
        ok = true;
    }

    ~Fixture()
    {
        db.close();
        if (!xapianFolder.empty())
            std::filesystem::remove_all(xapianFolder);
    }

    Xapian::doccount count(const Xapian::Query& q)
    {
        Xapian::Enquire enquire(db);
        enquire.set_query(q);
        enquire.set_weighting_scheme(Xapian::BoolWeight());
        enquire.set_docid_order(Xapian::Enquire::ASCENDING);
        return enquire.get_mset(0, db.get_doccount()).size();
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

struct Query
{
    std::vector<Term> ours;
    Xapian::Query theirs;
};

using Make = Query (*)(const vqbench::EngineIndex&, size_t);

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void compare(benchmark::State& state, Make make)
{
    Fixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("no corpus (is the wfrench word list installed?)");
        return;
    }
    std::vector<double> ourTimes, theirTimes;
    int64_t ourFound = 0, theirFound = 0;
    size_t i = 0;
    for (auto _ : state) {
        Query q = make(f.ours, i++ % 40);
        auto t0 = std::chrono::steady_clock::now();
        ourFound += vqbench::run(q.ours);
        auto t1 = std::chrono::steady_clock::now();
        theirFound += f.count(q.theirs);
        auto t2 = std::chrono::steady_clock::now();
        ourTimes.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        theirTimes.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    double ours = median(ourTimes), theirs = median(theirTimes);
    state.counters["ours_us"] = ours;
    state.counters["xapian_us"] = theirs;
    state.counters["vs_xapian"] = theirs > 0 ? ours / theirs : 0;
    state.counters["docs"] = benchmark::Counter(double(ourFound), benchmark::Counter::kAvgIterations);
    state.counters["xapian_docs"] =
        benchmark::Counter(double(theirFound), benchmark::Counter::kAvgIterations);
}

void build(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("no corpus (is the wfrench word list installed?)");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(f.ok);
    state.counters["ours_s"] = f.ours.buildSeconds;
    state.counters["xapian_s"] = f.xapianSeconds;
    state.counters["ours_MB"] = double(f.ours.bytes) / 1e6;
    state.counters["xapian_MB"] = double(f.xapianBytes) / 1e6;
}

Xapian::Query X(const std::string& s)
{
    return Xapian::Query(s);
}

Xapian::Query X(Xapian::Query::op op, const Xapian::Query& a, const Xapian::Query& b)
{
    return Xapian::Query(op, a, b);
}

// Ours: the two words at most n words apart in one sentence, either order; Xapian: both
// in a window of n + 1 positions.
Query near(const vqbench::EngineIndex& f, size_t i, int n)
{
    const std::string &a = f.frequent[i], &b = f.frequent[(i + 5) % 40];
    std::vector<Xapian::Query> both{X(a), X(b)};
    return {{w(a), o("AND", 1, n), w(b)},
            Xapian::Query(Xapian::Query::OP_NEAR, both.begin(), both.end(), n + 1)};
}

} // namespace

BENCHMARK(build)->Iterations(1);
BENCHMARK_CAPTURE(compare, rare_word, [](const vqbench::EngineIndex& f, size_t i) {
    return Query{{w(f.rare[i])}, X(f.rare[i])};
})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(compare, frequent_word, [](const vqbench::EngineIndex& f, size_t i) {
    return Query{{w(f.frequent[i])}, X(f.frequent[i])};
})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(compare, and_two_words, [](const vqbench::EngineIndex& f, size_t i) {
    const std::string &a = f.frequent[i], &b = f.rare[i];
    return Query{{w(a), o("AND"), w(b)}, X(Xapian::Query::OP_AND, X(a), X(b))};
})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(compare, and_three_words, [](const vqbench::EngineIndex& f, size_t i) {
    const std::string &a = f.frequent[i], &b = f.frequent[(i + 7) % 40], &c = f.frequent[(i + 13) % 40];
    return Query{{w(a), o("AND"), w(b), o("AND"), w(c)},
                 X(Xapian::Query::OP_AND, X(Xapian::Query::OP_AND, X(a), X(b)), X(c))};
})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(compare, or_two_words, [](const vqbench::EngineIndex& f, size_t i) {
    const std::string &a = f.frequent[i], &b = f.rare[i];
    return Query{{w(a), o("OR"), w(b)}, X(Xapian::Query::OP_OR, X(a), X(b))};
})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(compare, except, [](const vqbench::EngineIndex& f, size_t i) {
    const std::string &a = f.frequent[i], &b = f.frequent[(i + 1) % 40];
    return Query{{w(a), o("EXCEPT"), w(b)}, X(Xapian::Query::OP_AND_NOT, X(a), X(b))};
})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(compare, adjacent_words, [](const vqbench::EngineIndex& f, size_t i) {
    return near(f, i, 1);
})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(compare, words_within_3, [](const vqbench::EngineIndex& f, size_t i) {
    return near(f, i, 3);
})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(compare, prefix, [](const vqbench::EngineIndex& f, size_t i) {
    std::string p = f.rare[i].substr(0, 4);
    return Query{{w(p + "*")}, Xapian::Query(Xapian::Query::OP_WILDCARD, p)};
})->Unit(benchmark::kMicrosecond);
