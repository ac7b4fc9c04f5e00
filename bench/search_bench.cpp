// A query mix over a full-text index of 50,000 documents built when the benchmark starts:
// words, AND, OR, EXCEPT, prefixes and proximity, parsed and evaluated as a session would.
#include "search/engine.h"
#include "search/lo.h"
#include "search/oper.h"
#include "search/quest.h"
#include "search/stopword.h"
#include "support/corpus.h"
#include "tools/vqindex/corpusindex.h"
#include "tools/vqindex/indexwriter.h"

#include "platform/kernel/paths.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kDocuments = 50000;

struct Fixture
{
    std::string folder;
    MirIndex index{};
    MirIndexRef list[2] = {{0, 0, 0, 0}, {0xFF, 0, 0, 0}};
    MirIndexRef* lists[2] = {list, nullptr};
    int8_t pairs[3] = {0, 0, -1};
    std::vector<std::string> frequent, rare;
    bool ok = false;

    Fixture()
    {
        std::string wordList = vqtest::frenchCorpus(1 << 20);
        if (wordList.empty())
            return;
        auto vocabulary = vqindex::vocabularyFrom(wordList, 20000, 1);
        auto docs = vqindex::generateDocuments(vocabulary, kDocuments, 2);
        char pattern[] = "/tmp/vqsearchXXXXXX";
        if (!mkdtemp(pattern))
            return;
        folder = pattern;
        auto keys = vqindex::invert(docs, 7);
        std::vector<std::pair<size_t, std::string>> byCount;
        for (auto& k : keys)
            byCount.push_back({k.occurrences.size(), k.key});
        std::sort(byCount.rbegin(), byCount.rend());
        for (size_t i = 0; i < 40 && i < byCount.size(); ++i)
            frequent.push_back(byCount[i].second);
        for (size_t i = byCount.size() / 2; i < byCount.size() / 2 + 40 && i < byCount.size(); ++i)
            rare.push_back(byCount[i].second);
        vqindex::BaseLayout layout;
        layout.documentCount = kDocuments;
        vqindex::BaseInfo info;
        if (!vqindex::writeIndexBase(folder + "/words.abp", keys, layout, &info).empty())
            return;
        std::string windows;
        VqWindowsPathOf(folder + "/words.abp", &windows);
        std::snprintf(index.path, sizeof index.path, "%s", windows.c_str());
        index.positionLevels = 7;
        index.occurrencesWanted = 1;
        AbpSetDocWidth(&index.base, info.widthArgument);
        if (QStackInit(&index, 1, pairs, lists, nullptr, kDocuments) != 0 || OpenIndexBase(&index) != 0)
            return;
        LoSetCodeWidth(0x7FFFFFFF);
        LoadWordTables(nullptr, nullptr, nullptr);
        ok = true;
    }

    ~Fixture()
    {
        if (ok) {
            CloseIndexBase(&index);
            QStackEnd();
        }
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

struct Term
{
    std::string text;
    bool isOperator;
    uint8_t unit;
    int distance;
};

// Parses and evaluates one query; answers the number of documents found.
int32_t run(const std::vector<Term>& terms)
{
    QStackClear();
    QuestCreate();
    for (const Term& t : terms) {
        if (t.isOperator) {
            QuestAddOperator(t.text.c_str(), t.unit, t.distance);
        } else {
            char word[140];
            std::snprintf(word, sizeof word, "%s", t.text.c_str());
            QuestAddTerm(word, 1, 1, nullptr);
        }
    }
    int32_t code = QuestParse(nullptr, nullptr);
    QuestFree();
    int32_t list = -1;
    if (code == 0)
        code = EvalQuest(&list, 0, nullptr);
    int32_t count = 0;
    if (list >= 0)
        count = LoRecordOf(list)->count;
    return count;
}

Term w(const std::string& s)
{
    return {s, false, 0, 0};
}

Term o(const char* s, uint8_t unit = 0, int distance = 0)
{
    return {s, true, unit, distance};
}

void queries(benchmark::State& state, std::vector<Term> (*make)(const Fixture&, size_t))
{
    Fixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("no index (is the wfrench word list installed?)");
        return;
    }
    size_t i = 0;
    int64_t found = 0;
    for (auto _ : state) {
        found += run(make(f, i++ % 40));
        benchmark::ClobberMemory();
    }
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
    return std::vector<Term>{w(f.frequent[i]), o("AND"), w(f.frequent[(i + 7) % 40])};
})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(queries, or_three_words, [](const Fixture& f, size_t i) {
    return std::vector<Term>{w(f.frequent[i]), o("OR"), w(f.rare[i]), o("OR"), w(f.frequent[(i + 3) % 40])};
})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(queries, except, [](const Fixture& f, size_t i) {
    return std::vector<Term>{w(f.frequent[i]), o("EXCEPT"), w(f.frequent[(i + 1) % 40])};
})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(queries, prefix, [](const Fixture& f, size_t i) {
    return std::vector<Term>{w(f.rare[i].substr(0, 4) + "*")};
})->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(queries, words_within_3, [](const Fixture& f, size_t i) {
    return std::vector<Term>{w(f.frequent[i]), o("AND", 1, 3), w(f.frequent[(i + 5) % 40])};
})->Unit(benchmark::kMicrosecond);
