// Opening an article of the sample from its application state to the painted pane: the
// reader started on the sample as the program starts it, then, each time, a new state of
// an article pushed on the main frame's history and the reader run until it is idle (the
// text read from the base, parsed, laid out and drawn).
#include "app/application/object/app.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "bench/sample_reader.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// Two articles of the sample with a table, a picture and links, opened in turn so that
// each push shows another document.
constexpr int32_t kArticles[] = {40, 39};

void BM_OpenArticleFromItsState(benchmark::State& state)
{
    vqbench::SampleReader reader;
    Frame1* frame = reader.app ? reader.app->fFrame : nullptr;
    if (!frame) {
        state.SkipWithError("the reader did not start on the sample");
        return;
    }
    size_t turn = 0;
    for (auto _ : state) {
        auto* left = new ALeftPaneState();
        left->fExpand = 2;
        auto* shown = new AppState(1, 2, new ADocState(0), left, new ARightPaneState(0, -1), nullptr, -1);
        shown->setDocNo(kArticles[turn++ % 2]);
        frame->pushState(shown, 1, 1);
        fwtest::drainApp(reader.app);
    }
}
BENCHMARK(BM_OpenArticleFromItsState)->Unit(benchmark::kMillisecond);

} // namespace
