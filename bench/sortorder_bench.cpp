// A list's sort by a column of many equal keys (a relevance key whose title part is cut: a
// third of the rows share their weight's last key), as the full-text block sorts its rows,
// against the generic heap sort over the same keys in the same run, which compares through a
// call and swaps byte by byte. "sort_ms" is the order's sort of 200,000 rows, "vs_generic"
// its time over the generic sort's, "per_row_vs_2000" its time per row over that of 2,000
// rows: what the length of the list adds to each row. "top_sort_ms" and "top_vs_generic" the
// same for a frequent word's list, whose most relevant rows share the first key.
#include "app/lists/sfeeders.h"
#include "app/lists/sfeeders_order.h"
#include "bench/bench_timing.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <vector>

namespace {

class CutKeys : public AFeeder
{
public:
    // With topEvery, one row in that many at the top weight and the cut title: a frequent
    // word's list, whose most relevant rows (7 %) share the first key.
    explicit CutKeys(int32_t rows, int32_t topEvery = 0)
    {
        std::mt19937 random(static_cast<uint32_t>(rows));
        for (int32_t r = 0; r < rows; ++r) {
            const uint32_t weight = static_cast<uint32_t>(random() % 200) << 19;
            const uint32_t title = r % 3 == 0 ? 0x1FFFFu : static_cast<uint32_t>(random() % 0x1FFFF);
            fKeys.push_back(topEvery > 0 && r % topEvery == 0 ? 200u << 19 | 0x1FFFFu : weight | title);
        }
    }
    int32_t count() override { return static_cast<int32_t>(fKeys.size()); }
    void loadRecord(int32_t record, int16_t) override { fLoaded = record; }
    int32_t keyNumber(int16_t) override { return static_cast<int32_t>(fKeys[static_cast<size_t>(fLoaded)]); }
    std::vector<uint32_t> fKeys;
    int32_t fLoaded = 0;
};

struct Row
{
    uint32_t key;
    int32_t record;
};

int descending(const void* a, const void* b)
{
    const uint32_t x = static_cast<const Row*>(a)->key, y = static_cast<const Row*>(b)->key;
    return x > y ? -1 : x < y ? 1 : 0;
}

// Seconds of the order's sort (its keys read before), the best of a few; the rows it leaves.
double orderSeconds(CutKeys& keys, std::vector<int32_t>& rows)
{
    double best = 0;
    for (int run = 0; run < 5; ++run) {
        AFeederSortOrder order(&keys, "NORM,INV", -1, nullptr);
        const auto start = std::chrono::steady_clock::now();
        order.sortBy(1, ASortOrder::kSelect);
        const double seconds = vqbench::secondsSince(start);
        best = run == 0 ? seconds : std::min(best, seconds);
        rows.clear();
        for (int32_t r = 0; r < keys.count(); ++r)
            rows.push_back(order.mapRow(r));
    }
    return best;
}

double genericSeconds(const CutKeys& keys, std::vector<int32_t>& rows)
{
    double best = 0;
    for (int run = 0; run < 5; ++run) {
        std::vector<Row> table;
        for (size_t r = 0; r < keys.fKeys.size(); ++r)
            table.push_back({keys.fKeys[r], static_cast<int32_t>(r)});
        const auto start = std::chrono::steady_clock::now();
        heapSort(table.data(), static_cast<int32_t>(table.size()), sizeof(Row), descending);
        const double seconds = vqbench::secondsSince(start);
        best = run == 0 ? seconds : std::min(best, seconds);
        rows.clear();
        for (const Row& row : table)
            rows.push_back(row.record);
    }
    return best;
}

void BM_SortOrderOfEqualKeys(benchmark::State& state)
{
    CutKeys longList(200000), shortList(2000), topList(200000, 14);
    for (auto _ : state) {
        std::vector<int32_t> sorted, generic, shortRows, top, topGeneric;
        const double order = orderSeconds(longList, sorted);
        const double reference = genericSeconds(longList, generic);
        const double shortOrder = orderSeconds(shortList, shortRows);
        const double topOrder = orderSeconds(topList, top);
        const double topReference = genericSeconds(topList, topGeneric);
        if (sorted != generic || top != topGeneric) {
            state.SkipWithError("the order's rows are not the generic heap sort's");
            return;
        }
        state.counters["sort_ms"] = order * 1e3;
        state.counters["vs_generic"] = order / reference;
        state.counters["per_row_vs_2000"] = (order / 200000) / (shortOrder / 2000);
        state.counters["top_sort_ms"] = topOrder * 1e3;
        state.counters["top_vs_generic"] = topOrder / topReference;
    }
}
BENCHMARK(BM_SortOrderOfEqualKeys)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
