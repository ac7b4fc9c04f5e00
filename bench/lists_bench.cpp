// Document lists over the result lists of the 40 most frequent words of a generated
// 50,000-article corpus: walking them and filtering each by the engine result of another
// word (or by its file list, as a typed word narrows a list), as engine results (bit sets with weights), file
// lists and array lists. Each run reports its median time against the same work on plain vectors measured in
// the same run (vs_vector).
#include "app/lists/lo_array.h"
#include "app/lists/lo_bits.h"
#include "app/lists/lo_file.h"
#include "app/lists/lo_query.h"
#include "bench/bench_timing.h"
#include "bench/fulltext_index.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

namespace {

// A query's result as the engine leaves it: its occurrence list.
class EngineHits : public ALoQueryResult
{
public:
    EngineHits(int32_t list, int32_t hits) : fList(list), fHits(hits) {}
    const char* queryText(int16_t) override { return ""; }
    char** words() override { return nullptr; }
    int32_t firstHit(int32_t* document, int32_t* hitCount) override
    {
        *document = -1;
        *hitCount = fHits;
        return 0;
    }
    int32_t weightScale() override { return 1; }
    int32_t occurrenceList() override
    {
        LoOpen(fList);
        return fList;
    }
    int32_t documentBound() override { return vqbench::kCorpusDocuments; }

    int32_t fList;
    int32_t fHits;
};

// The lists of the frequent words of the shared corpus index, and the same hits as vectors.
struct ListsFixture
{
    ListsFixture() : ok(vqbench::corpusIndex().ok)
    {
        if (!ok)
            return;
        for (const std::string& word : vqbench::corpusIndex().frequent) {
            results.push_back(listOf(word, [](EngineHits& h) -> ALo* { return new ALoResult(h, 1); }));
            files.push_back(listOf(word, [](EngineHits& h) -> ALo* { return new ALoFile(h); }));
            arrays.push_back(std::make_unique<ALoArray>(*results.back(), 1));
            std::vector<int32_t> hits;
            results.back()->ensureOpen();
            for (int32_t d = results.back()->first(); d != -1; d = results.back()->next())
                hits.push_back(d);
            vectors.push_back(hits);
        }
    }

    ~ListsFixture()
    {
        for (auto& f : files) {
            f->ensureClosed();
            std::string linux;
            if (VqLinuxPathOf(f->fPath.text(), &linux))
                std::filesystem::remove(linux);
        }
    }

    template <class Make> std::unique_ptr<ALo> listOf(const std::string& word, Make make)
    {
        int32_t list = -1;
        if (vqbench::evaluate({vqbench::w(word)}, &list) != 0 || list < 0)
            return std::make_unique<ALoArray>("0:1:");
        EngineHits hits(list, LoRecordOf(list)->count);
        std::unique_ptr<ALo> made(make(hits));
        LoFree(&list);
        return made;
    }

    bool ok;
    std::vector<std::unique_ptr<ALo>> results, files, arrays;
    std::vector<std::vector<int32_t>> vectors;
};

ListsFixture& listsFixture()
{
    static ListsFixture f;
    return f;
}

template <class Work> double secondsOf(Work work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return vqbench::secondsSince(start);
}

template <class Work> double medianSecondsOf(Work work, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(secondsOf(work));
    return vqbench::median(times);
}

std::vector<std::unique_ptr<ALo>>& listsOf(ListsFixture& f, int kind)
{
    return kind == kLoResult ? f.results : kind == kLoFile ? f.files : f.arrays;
}

int64_t walkAll(std::vector<std::unique_ptr<ALo>>& lists)
{
    int64_t sum = 0;
    for (auto& list : lists) {
        list->ensureOpen();
        for (int32_t d = list->first(); d != -1; d = list->next())
            sum += d;
    }
    return sum;
}

int64_t walkVectors(const std::vector<std::vector<int32_t>>& vectors)
{
    int64_t sum = 0;
    for (auto& v : vectors)
        for (int32_t d : v)
            sum += d;
    return sum;
}

// Each list filtered by the engine result of another word, as a pane filters its list.
int64_t intersectAll(std::vector<std::unique_ptr<ALo>>& lists, std::vector<std::unique_ptr<ALo>>& filters)
{
    int64_t found = 0;
    for (size_t i = 0; i < lists.size(); ++i) {
        std::unique_ptr<ALo> both(lists[i]->intersect(filters[(i + 7) % filters.size()].get()));
        found += both->fCount;
        both->ensureClosed();
        if (both->fKind == kLoFile) {
            std::string linux;
            if (VqLinuxPathOf(both->fPath.text(), &linux))
                std::filesystem::remove(linux);
        }
    }
    return found;
}

int64_t intersectVectors(const std::vector<std::vector<int32_t>>& vectors)
{
    int64_t found = 0;
    std::vector<int32_t> out;
    for (size_t i = 0; i < vectors.size(); ++i) {
        out.clear();
        const auto& a = vectors[i];
        const auto& b = vectors[(i + 7) % vectors.size()];
        std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
        found += static_cast<int64_t>(out.size());
    }
    return found;
}

// Runs the work on the lists of the state's kind and reports its median against the
// reference's over plain vectors.
template <class Work, class Reference> void measure(benchmark::State& state, Work work, Reference reference)
{
    ListsFixture& f = listsFixture();
    if (!f.ok) {
        state.SkipWithError("no index (is the wfrench word list installed?)");
        return;
    }
    auto& lists = listsOf(f, static_cast<int>(state.range(0)));
    std::vector<double> runs;
    int64_t result = 0, referenceResult = 0;
    for (auto _ : state)
        runs.push_back(secondsOf([&] { result += work(lists, f); }));
    state.counters["vs_vector"] =
        vqbench::median(runs) / medianSecondsOf([&] { referenceResult += reference(f.vectors); }, 31);
    benchmark::DoNotOptimize(result);
    benchmark::DoNotOptimize(referenceResult);
}

void walkLists(benchmark::State& state)
{
    measure(
        state, [](std::vector<std::unique_ptr<ALo>>& lists, ListsFixture&) { return walkAll(lists); },
        walkVectors);
}

void intersectLists(benchmark::State& state)
{
    measure(
        state,
        [](std::vector<std::unique_ptr<ALo>>& lists, ListsFixture& f) {
            return intersectAll(lists, f.results);
        },
        intersectVectors);
}

// The same filtered by a file list, as a result list narrowed by a typed word is.
void intersectByFileFilter(benchmark::State& state)
{
    measure(
        state,
        [](std::vector<std::unique_ptr<ALo>>& lists, ListsFixture& f) {
            return intersectAll(lists, f.files);
        },
        intersectVectors);
}

} // namespace

// The argument is the kind: 5 engine results, 2 file lists, 4 array lists.
BENCHMARK(walkLists)->Arg(kLoResult)->Arg(kLoFile)->Arg(kLoArray)->Unit(benchmark::kMillisecond);
BENCHMARK(intersectLists)->Arg(kLoResult)->Arg(kLoFile)->Arg(kLoArray)->Unit(benchmark::kMillisecond);
BENCHMARK(intersectByFileFilter)->Arg(kLoResult)->Arg(kLoFile)->Arg(kLoArray)->Unit(benchmark::kMillisecond);
