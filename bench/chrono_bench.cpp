// Scrolling a drawn timeline of 10,000 dates page by page (and by one graduation, as the
// arrows do), with the renderer's slices kept through the scroll as the reader has them,
// against the same views laid out anew at each paint, measured in the same run:
// "anew_vs_kept" is the ratio of the median processor times.
#include "bench/bench_timing.h"
#include "document/model/gmodel.h"
#include "document/model/greader.h"
#include "document/model/gstyles.h"
#include "framework/application/fappli.h"
#include "framework/components/dobject.h"
#include "framework/components/fresize.h"
#include "framework/drawing/fgrdisp.h"
#include "fw_support.h"
#include "fw_window_support.h"
#include "panes/chrono/chrono_events.h"
#include "panes/chrono/chrono_frags.h"
#include "panes/chrono/chrono_renderer.h"
#include "panes/chrono/chrono_scale.h"
#include "panes/chrono/chrono_view.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t kDates = 10000;
constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 300;
constexpr int32_t kSteps = 60;
// The timeline's style sheet in the sample's style file: fonts, colours and row icons.
constexpr int32_t kChronoSheet = 10;

// One date a year from year 1, each with three events on rows 0 to 3 and staggered as the
// sample's are: "date|row|number|stagger|icon|themes|label|link".
class GeneratedDates : public ALineSource
{
public:
    void lineText(AString& out, int32_t row, int16_t) override
    {
        const std::string year = std::to_string(row + 1);
        std::string text;
        for (int32_t e = 0; e < 3; ++e) {
            const int32_t number = row * 3 + e;
            if (e > 0)
                text += "\t";
            text += year + "|" + std::to_string((row + e) % 4) + "|" + std::to_string(number) + "|" +
                    std::to_string(e % 3) + "|0|" + std::to_string(1 + number % 7) + "|" + year +
                    " : \xE9v\xE9nement " + std::to_string(number) + "|" + std::to_string(number);
        }
        out = text.c_str();
    }
    int32_t lineCount() override { return kDates; }
};

// The process's processor time: the machine may be shared, and waiting is no work.
struct Timeline
{
    Timeline()
    {
        AClassInfo::buildNameIndex();
        app = initObject(new fwtest::TestApp());
        window = new fwtest::TestWindow(gApp, kWidth, kHeight);
        styles = new JqStyles(APath(VQ_SAMPLE_SOURCES "/vqstyles.xml"), 0);
        view = initObject(new AChronoView(window->view, 1, AResizeRect(ARect(0, 0, kWidth, kHeight))));
        view->show();
        // A graduation a year, 60 pixels wide: 600,000 pixels for the 10,000 dates.
        scale.fUnitWidth = 60;
        scale.parse("0\t1");
        view->setScale(&scale);
        events = new AChronoHotspotList(view->getRendererLayer());
        view->setRenderer(events);
        events->setStyleSheet(styles->getStyleSheet(kChronoSheet));
        events->fScale = &scale;
        auto* parser = new AChronoEventParser(new GeneratedDates, &scale);
        model = new ADocModel(parser, new AChronoFragParser('/'), nullptr);
        events->setModel(model);
        view->setContentSize(APoint(parser->textLength(), kHeight));
        events->prepare();
    }
    ~Timeline()
    {
        view->setRenderer(nullptr);
        deleteObject(view);
        delete styles;
        delete window;
        deleteObject(app);
        AClassInfo::releaseNameIndex();
    }
    // kSteps scrolls of the step from the start, each view painted once (or only laid
    // out); answers the seconds taken and adds the slices that the views held.
    double scroll(int32_t step, bool anew, bool paint, int64_t& slices)
    {
        view->scrollTo(APoint(0, 0));
        events->layoutVisible(1);
        const double start = vqbench::processCpuSeconds();
        for (int32_t n = 1; n <= kSteps; ++n) {
            view->scrollTo(APoint(n * step, 0));
            const ARect shown = view->getRendererLayer()->getLocalBounds();
            AWindowDisplayLock lock(view, nullptr);
            if (anew || !paint)
                events->layoutVisible(anew ? 1 : 0);
            if (paint)
                events->paint(shown);
            slices += events->fSlices.count();
        }
        return vqbench::processCpuSeconds() - start;
    }

    fwtest::TestApp* app;
    fwtest::TestWindow* window;
    JqStyles* styles;
    AChronoView* view;
    AChronoScale scale;
    AChronoHotspotList* events;
    ADocModel* model;
};

// The arguments: the step in pixels (the view's width, or one graduation), and 1 to paint
// each view or 0 to lay it out only.
void BM_ScrollTimeline(benchmark::State& state)
{
    const auto step = static_cast<int32_t>(state.range(0));
    const bool paint = state.range(1) != 0;
    Timeline timeline;
    std::vector<double> kept;
    std::vector<double> anew;
    int64_t keptSlices = 0;
    int64_t anewSlices = 0;
    for (auto _ : state) {
        kept.push_back(timeline.scroll(step, false, paint, keptSlices));
        anew.push_back(timeline.scroll(step, true, paint, anewSlices));
    }
    const double views = static_cast<double>(state.iterations()) * kSteps;
    const double keptMedian = vqbench::median(kept);
    const double anewMedian = vqbench::median(anew);
    state.counters["anew_vs_kept"] = anewMedian / keptMedian;
    state.counters["kept_us"] = keptMedian * 1e6 / kSteps;
    state.counters["anew_us"] = anewMedian * 1e6 / kSteps;
    // The slices a view holds: the kept ones may reach a date further to the left.
    state.counters["kept_slices"] = static_cast<double>(keptSlices) / views;
    state.counters["anew_slices"] = static_cast<double>(anewSlices) / views;
}
BENCHMARK(BM_ScrollTimeline)
    ->Args({kWidth, 1})
    ->Args({60, 1})
    ->Args({kWidth, 0})
    ->Args({60, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

} // namespace
