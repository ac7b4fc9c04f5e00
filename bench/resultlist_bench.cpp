// A result list of 10,000 rows in the reader started on the sample: the list pane with its
// options area, built from its template over the search screen, is filled with the rows
// (each read from the document table) and scrolled from the top to the bottom page by page,
// each page drawn as the reader sees it. "page_us" is the time per page; "vs_short" the
// ratio of that time to the time per page of a list of 200 rows measured in the same run,
// which shows what the length of the list adds to each page; "fill_vs_short" the same ratio
// for the fill's time per row, which stays near 1 while filling grows with the rows.
#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/lists/lo_array.h"
#include "app/lists/sfeeders.h"
#include "bench/bench_timing.h"
#include "bench/sample_reader.h"
#include "document/docbase/jqdocbase.h"
#include "document/views/grender.h"
#include "framework/components/fcompo.h"
#include "panes/lists/results/LROptionsPane.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Pane = LROptionsAfficherFilterEditDVDPane;

constexpr int32_t kLongList = 10000;
constexpr int32_t kShortList = 200;

// The reader on the sample, showing the list pane over the search screen.
struct Reader : vqbench::SampleReader
{
    Reader()
    {
        Frame1* frame = started ? app->fFrame : nullptr;
        if (!frame)
            return;
        auto* left = new ALeftPaneState();
        left->fExpand = 1;
        frame->pushState(new AppState(kScreenModeRech, 2, new ADocState(0), left, nullptr, nullptr, -1), 1,
                         1);
        fwtest::drainApp(app);
        pane = objectCast<Pane>(loadComponent(frame, "LROPTIONSSALLE", 0));
        fwtest::drainApp(app);
    }
    ~Reader()
    {
        if (pane)
            deleteObject(pane);
    }

    // A list of that many rows over the sample's documents, each taken in turn.
    ALo* listOf(int32_t rows) const
    {
        const int32_t documents = app->getDataManager()->getDataSet(13)->getDocCount(0);
        std::string text = std::to_string(rows) + ":" + std::to_string(documents - 1) + ":";
        for (int32_t i = 0; i < rows; ++i)
            text += (i ? "," : "") + std::to_string(i % documents);
        return new ALoArray(text.c_str());
    }

    // The pane shows the list's rows as the options pane's setQuery shows a stored list.
    void fill(ALo* list)
    {
        pane->setList(list);
        pane->createListView();
        pane->fillList();
        pane->configureList(1);
        pane->setResultCount(pane->getResultCount(), 0);
        fwtest::drainApp(app);
    }

    // Page down until the end, each page drawn; answers the pages turned.
    int32_t scrollToTheEnd()
    {
        int32_t pages = 0;
        for (;;) {
            int16_t shift = 0;
            int32_t change = 0;
            if (!pane->renderer()->scroll(3, 0, &shift, &change) || change == 0)
                return pages;
            pane->renderer()->invalidate();
            fwtest::drainApp(app);
            ++pages;
        }
    }

    Pane* pane = nullptr;
};

struct FillRun
{
    double fill = 0;
    double perPage = 0;
    int32_t pages = 0;
};

FillRun fillAndScroll(Reader& reader, int32_t rows)
{
    ALo* list = reader.listOf(rows);
    FillRun run;
    auto start = std::chrono::steady_clock::now();
    reader.fill(list);
    run.fill = vqbench::secondsSince(start);
    start = std::chrono::steady_clock::now();
    run.pages = reader.scrollToTheEnd();
    run.perPage = run.pages > 0 ? vqbench::secondsSince(start) / run.pages : 0;
    return run;
}

void BM_ResultListOf10000RowsScrolledPageByPage(benchmark::State& state)
{
    Reader reader;
    if (!reader.pane || !reader.pane->renderer()) {
        state.SkipWithError("the reader did not start on the sample");
        return;
    }
    std::vector<double> fills, pages, shortFills, shortPages;
    int32_t pageCount = 0;
    for (auto _ : state) {
        const FillRun whole = fillAndScroll(reader, kLongList);
        if (reader.pane->getResultCount() != kLongList || whole.pages == 0) {
            state.SkipWithError("the list did not show its 10,000 rows");
            return;
        }
        state.PauseTiming();
        const FillRun reference = fillAndScroll(reader, kShortList);
        state.ResumeTiming();
        fills.push_back(whole.fill);
        pages.push_back(whole.perPage);
        shortFills.push_back(reference.fill);
        shortPages.push_back(reference.perPage);
        pageCount = whole.pages;
    }
    state.counters["fill_ms"] = vqbench::median(fills) * 1e3;
    state.counters["page_us"] = vqbench::median(pages) * 1e6;
    state.counters["pages"] = pageCount;
    state.counters["vs_short"] = vqbench::median(pages) / vqbench::median(shortPages);
    state.counters["fill_vs_short"] =
        vqbench::median(fills) / kLongList / (vqbench::median(shortFills) / kShortList);
}
BENCHMARK(BM_ResultListOf10000RowsScrolledPageByPage)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
