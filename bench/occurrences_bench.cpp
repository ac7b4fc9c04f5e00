// A frequent word's occurrence stream (1.17 million occurrences in 10,000 documents, the
// position's two forms mixed as in a real index) read to its end: one occurrence at a time
// into arrays, the reference, and a document's run at a time, as a counts list wants it. The
// argument is the number of documents the base is opened for, which sets the width of the
// long form: 17 bits for 50,000, and 20 bits for 262,144, as the full-text index of a
// generated base of 50,000 articles is opened.
#include "search/engine/abpcore.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"
#include "tools/vqindex/indexwriter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <random>

namespace {

struct Stream
{
    explicit Stream(uint32_t documents)
    {
        std::vector<vqindex::KeyRecord> keys(1);
        keys[0].key = "mot";
        std::mt19937 rng(1);
        for (int32_t doc = 1; doc <= 10000; ++doc) {
            int32_t pos = int32_t(rng() % 300);
            for (int i = 0; i < 117; ++i) {
                keys[0].occurrences.push_back({doc, pos});
                pos += rng() % 3 ? 1 + int32_t(rng() % 500) : 512 + int32_t(rng() % 60000);
            }
        }
        keys[0].value = 1;
        vqindex::BaseLayout layout;
        layout.documentCount = documents;
        vqindex::BaseInfo info;
        const std::string path = dir.file("frequent.abp");
        if (vqindex::writeIndexBase(path, keys, layout, &info).empty()) {
            AbpSetDocWidth(&base, info.widthArgument);
            ok = AbpOpen(vqtest::windowsPath(path).c_str(), &base, 1, 7) == 0;
        }
    }
    ~Stream()
    {
        if (ok)
            AbpClose(&base);
    }

    vqtest::TempDir dir;
    AbpBase base{};
    bool ok = false;
};

Stream& frequentWord(uint32_t documents)
{
    static auto* streams = new std::map<uint32_t, std::unique_ptr<Stream>>;
    std::unique_ptr<Stream>& s = (*streams)[documents];
    if (!s) {
        s = std::make_unique<Stream>(documents);
        // The streams close before the kernel's handle table, which their first open made,
        // goes at exit: a map destroyed after it closed files no longer there.
        static const int closedAtExit = std::atexit([] { delete streams; });
        (void)closedAtExit;
    }
    return *s;
}

template <class Read> void readStream(benchmark::State& state, Read read)
{
    Stream& s = frequentWord(uint32_t(state.range(0)));
    if (!s.ok) {
        state.SkipWithError("the index could not be built");
        return;
    }
    int64_t occurrences = 0;
    for (auto _ : state) {
        AbpEntry e{};
        std::strcpy(e.key, "mot");
        AbpFind(&e, &s.base, 1);
        int32_t status = 0;
        while (status == 0)
            occurrences += read(&s.base, &status);
    }
    state.counters["occurrences"] =
        benchmark::Counter(double(occurrences), benchmark::Counter::kAvgIterations);
}

void BM_OccurrencesOneByOne(benchmark::State& state)
{
    int32_t docs[512], positions[512];
    readStream(state, [&](AbpBase* base, int32_t* status) {
        const int32_t n = AbpNextOccurrences(base, docs, positions, 512, status);
        benchmark::DoNotOptimize(positions[0]);
        return n;
    });
}

void BM_OccurrencesByDocument(benchmark::State& state)
{
    int32_t docs[512], counts[512], firsts[512];
    readStream(state, [&](AbpBase* base, int32_t* status) {
        const int32_t runs = AbpNextCounts(base, docs, counts, firsts, 512, nullptr, status);
        int32_t n = 0;
        for (int32_t k = 0; k < runs; ++k)
            n += counts[k];
        return n;
    });
}

} // namespace

BENCHMARK(BM_OccurrencesOneByOne)->Arg(50000)->Arg(262144)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OccurrencesByDocument)->Arg(50000)->Arg(262144)->Unit(benchmark::kMillisecond);
