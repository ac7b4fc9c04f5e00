// The reader as a person uses it, on the headless display and driven by its own input (the
// pointer and the keys), on the sample and on a base of generated articles
// (VQ_CORPUS_ARTICLES, 50,000 by default) in the same run: a search of a frequent word to
// its list shown, the list walked by Down, PageDown and End, sorted by title, shown as
// tiles and paged by its scroll bar, narrowed by a typed word, back and forward, an article opened from it
// and left, the A-to-Z index jumped to a letter. Each action's CPU time on the large base is a counter
// (<action>_ms), with its ratio to the same action on the sample (<action>_vs_sample) and on a generated base
// 25 times smaller (VQ_BENCH_SMALL_ARTICLES, 2,000 by default; <action>_vs_small), each the median over
// rounds of the bases, and the peak memory of each base's runs. The sample's lists fit their frame, so that
// paging through them lays nothing out; the small base's lists page as the large one's do, and its ratio
// shows what grows with the base's size. Last in each round comes a base of the size of a large encyclopedia
// (VQ_BENCH_HUGE_ARTICLES, 200,000 by default, 0 for none): huge_<action>_ms and its ratio
// to the small base's and to the large one's, huge_<action>_vs_small and huge_<action>_vs_large.
// VQ_BENCH_SHOTS=<folder> saves the screen after each action, to see that the actions do
// what they say.
#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/frame1.h"
#include "bench/bench_children.h"
#include "bench/sample_reader.h"
#include "document/views/glist.h"
#include "document/views/gviews.h"
#include "framework/controls/fscroll.h"
#include "panes/classif/DockLeftClassifPane.h"
#include "panes/classif/LR_ClassifDVD.h"
#include "panes/classif/classif_page.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/lexicon/DockLeftRechAZPane.h"
#include "panes/lexicon/LR_RechAZ.h"
#include "panes/lists/results/LROptionsDVDPane.h"
#include "panes/lists/sections/LRPane.h"
#include "panes/search/DockLeftRechSIPane.h"
#include "panes/search/LR_DVD.h"
#include "panes/search/RechIndexPrec.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The resident memory's high-water mark since it was last reset, in MB.
double peakResidentMb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void resetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// One base's reader and the script of what a person does with it.
class ReaderRun
{
public:
    ReaderRun(const std::string& name, const std::string& base, const std::string& word,
              const std::string& narrow)
        : fName(name), fWord(word), fNarrow(narrow)
    {
        resetPeakResident();
        fReader = std::make_unique<vqbench::SampleReader>(base);
        fShots = std::getenv("VQ_BENCH_SHOTS") ? std::getenv("VQ_BENCH_SHOTS") : "";
    }

    bool started() const { return fReader->started; }
    const std::map<std::string, double>& times() const { return fTimes; }
    double peakMb() const { return peakResidentMb(); }

    // Every action in turn, each measured from its first input to the reader idle again.
    void runScript()
    {
        act("search", [&] {
            vqtest::click(120, 123);
            vqtest::typeText(fWord);
            vqtest::pressKey(VK_RETURN);
        });
        // The full-text results: their block opened by its title bar, then the list's first
        // row, which opens its article and takes the keys.
        act("show_results", [&] {
            if (LR_DVD* list = results())
                clickCentre(objectCast<ADisplayComponent>(list->getItem(LRPane::kToggleButton)));
        });
        fResults = results() && results()->fFeeder ? results()->fFeeder->count() : 0;
        act("open_first_row", [&] { clickRow(results(), 0); });
        act("down_x100", [&] { repeat(VK_DOWN, 100); });
        act("pagedown_x20", [&] { repeat(VK_NEXT, 20); });
        act("end", [&] { vqtest::pressKey(VK_END); });
        act("open_article_and_back", [&] {
            vqtest::pressKey(VK_RETURN);
            idle();
            clickTool(Frame1::kBackButton);
        });
        act("sort_by_title", [&] { option(LROptionsDVDPane::kFirstSortButton); });
        act("tiles_and_scroll", [&] {
            option(LROptionsAfficherDVDPane::kLastDisplayButton);
            pageDownByBar(results(), 5);
        });
        // The list display again, untimed: the tiles keep the media alone, and the narrowing
        // and the steps back and forward after it work on the list of every document.
        option(LROptionsAfficherDVDPane::kFirstDisplayButton);
        idle();
        act("narrow_by_word", [&] {
            LR_DVD* list = results();
            if (!list)
                return;
            openOptions(list);
            auto* field = objectCast<ADisplayComponent>(
                list->getItem(LROptionsAfficherFilterEditDVDPane::kFilterField));
            if (!field || !list->isUnfolded() || !field->isShown()) {
                missed(LROptionsAfficherFilterEditDVDPane::kFilterField);
                return;
            }
            clickCentre(field);
            vqtest::typeText(fNarrow);
            clickCentre(objectCast<ADisplayComponent>(
                list->getItem(LROptionsAfficherFilterEditDVDPane::kApplyFilter)));
        });
        act("back_forward_x5", [&] {
            for (int i = 0; i < 5; ++i) {
                clickTool(Frame1::kBackButton);
                clickTool(Frame1::kForwardButton);
            }
        });
        // The A-to-Z index from the search tool's pop-up, then the letter typed into its
        // field, which brings the list to the first title under it.
        act("az_open", [&] { searchTool(kAZItem); });
        act("az_jump_v", [&] {
            LR_RechAZ* az = azList();
            if (!az)
                return;
            clickCentre(objectCast<ADisplayComponent>(az->getItem(LR_RechAZ::kEntryField)));
            vqtest::typeText("V");
        });
        fAZRows = azList() && azList()->fFeeder ? azList()->fFeeder->count() : 0;
        // The classification from the same pop-up, then its themes chosen in turn. Its page
        // is a movie, which the headless display does not play: each theme is chosen by
        // the command the page's click sends. The largest theme's time is the counter.
        act("classif_open", [&] { searchTool(kClassifItem); });
        for (int node = 1; node <= kThemeNodes; ++node) {
            const std::string action = "classif_theme_" + std::to_string(node);
            act(action, [&] {
                fReader->app->dispatchFSCommand(ALink(std::to_string(node).c_str(), "classif", "", "", ""),
                                                nullptr, nullptr);
            });
            const int32_t rows =
                themeDocuments() && themeDocuments()->fFeeder ? themeDocuments()->fFeeder->count() : 0;
            if (node == 1 || rows > fThemeRows) {
                fThemeRows = rows;
                fTimes["classif_largest_theme"] = fTimes[action];
            }
            fTimes.erase(action);
        }
    }

    int32_t resultCount() const { return fResults; }
    int32_t azRows() const { return fAZRows; }
    int32_t themeRows() const { return fThemeRows; }
    int32_t missedClicks() const { return fMissedClicks; }

private:
    // The search tool's button on the tool bar and the rows of its pop-up, where the reader
    // draws them.
    static constexpr int kSearchToolX = 68, kSearchToolY = 58, kPopupItemX = 108;
    static constexpr int kAZItem = 124, kClassifItem = 144;
    // The nodes of the classification's theme tree, as its page's links name them.
    static constexpr int kThemeNodes = 4;

    void idle() { fwtest::drainApp(fReader->app); }

    void searchTool(int itemY)
    {
        vqtest::click(kSearchToolX, kSearchToolY);
        idle();
        vqtest::click(kPopupItemX, itemY);
        idle();
    }

    LR_RechAZ* azList() const
    {
        DockLCRPane* dock = fReader->app ? fReader->app->fDockLCRPane : nullptr;
        auto* pane = dock ? objectCast<DockLeftRechAZPane>(
                                dock->findDescendantOfClass(DockLeftRechAZPane::staticClassInfo(), nullptr))
                          : nullptr;
        return pane ? pane->fListPane : nullptr;
    }

    LR_ClassifDVD* themeDocuments() const
    {
        DockLCRPane* dock = fReader->app ? fReader->app->fDockLCRPane : nullptr;
        auto* pane = dock ? objectCast<DockLeftClassifPane>(dock->fDockLeftClassifPane) : nullptr;
        auto* themes = pane ? objectCast<DockLeftClassifTheme>(pane->getItem(kThemeTab)) : nullptr;
        return themes ? themes->fDocList : nullptr;
    }
    static constexpr int16_t kThemeTab = 2503;

    void repeat(int key, int times)
    {
        for (int i = 0; i < times; ++i) {
            vqtest::pressKey(key);
            idle();
        }
    }

    // A point of a component clicked, where the reader draws it.
    void clickAt(ADisplayComponent* shown, const APoint& local)
    {
        if (!shown || !shown->isShown())
            return;
        const APoint at = shown->localToWindow(local);
        const POINT p = vqtest::screenPoint(shown->getNativeAncestor()->getHwnd(), at.h, at.v);
        vqtest::click(p.x, p.y);
        idle();
    }

    void clickCentre(ADisplayComponent* shown)
    {
        if (!shown)
            return;
        const ARect r = shown->getLocalBounds();
        clickAt(shown, APoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }

    // A button of the frame's tool bar.
    void clickTool(int16_t id)
    {
        Frame1* frame = fReader->app->fFrame;
        clickCentre(frame ? objectCast<ADisplayComponent>(frame->getItem(id)) : nullptr);
    }

    DockLeftRechSIPane* searchPane() const
    {
        DockLCRPane* dock = fReader->app ? fReader->app->fDockLCRPane : nullptr;
        return dock ? objectCast<DockLeftRechSIPane>(dock->fDockLeftRechSIPane) : nullptr;
    }
    LR_DVD* results() const { return searchPane() ? searchPane()->fFullTextBlock : nullptr; }

    // A row of a list clicked where it is drawn (-1: the last row).
    void clickRow(ListPane* list, int32_t row)
    {
        auto* lines = list ? dynamic_cast<ALineList*>(list->renderer()) : nullptr;
        if (!lines || !list->fFeeder || list->fFeeder->count() == 0)
            return;
        if (row < 0)
            row = list->fFeeder->count() - 1;
        const ARect r = lines->itemRect(lines->model()->positionToKey(row));
        if (r.left == r.right)
            return;
        clickAt(list->fListView, APoint(r.left + 12, (r.top + r.bottom) / 2));
    }

    // A list paged down by its scroll bar, a page a click in the bar's track below its thumb
    // (just above the down arrow): a click on a tile would open its picture in the media
    // window, which takes the keys. A list without its bar shown is a click that measures
    // nothing.
    void pageDownByBar(ListPane* list, int pages)
    {
        AScroller* scroller = list && list->fListView ? list->fListView->getScroller() : nullptr;
        auto* bar = scroller ? dynamic_cast<AScrollBar*>(scroller->getLink(1)) : nullptr;
        if (!bar || !IsWindowVisible(bar->getControlHandle())) {
            missed(kListScrollBar);
            return;
        }
        RECT track{};
        GetWindowRect(bar->getControlHandle(), &track);
        const int arrow = track.right - track.left;
        for (int i = 0; i < pages; ++i) {
            vqtest::click((track.left + track.right) / 2, track.bottom - arrow - 2);
            idle();
        }
    }
    static constexpr int16_t kListScrollBar = -1;

    // The options area of the list opened, when it is not.
    void openOptions(LR_DVD* list)
    {
        if (list->fOptionsArea && list->fOptionsArea->isShown())
            return;
        auto* plain = objectCast<ADisplayComponent>(list->getItem(LROptionsPane::kOptionsButton));
        clickCentre(plain && plain->isShown() ? plain
                                              : objectCast<ADisplayComponent>(
                                                    list->getItem(LROptionsPane::kDetailedOptionsButton)));
    }

    // A button of the list's options area clicked. A button the reader does not show or
    // offers greyed is a click that measures nothing: it is counted, so that the figures
    // say so.
    void option(int16_t id)
    {
        LR_DVD* list = results();
        if (list)
            openOptions(list);
        auto* button = list ? objectCast<ADisplayComponent>(list->getItem(id)) : nullptr;
        // A folded block's buttons keep their own shown flag: the block counts too.
        if (!button || !list->isUnfolded() || !button->isShown() || !button->isEnabled()) {
            missed(id);
            return;
        }
        clickCentre(button);
    }

    // A profiler started paused with control fifos (perf record -D -1 --control
    // fifo:<path>,<ack path>) records only the actions named: VQ_BENCH_PERF_CTL=<path>,
    // VQ_BENCH_PERF_ACK=<ack path>, VQ_BENCH_PERF_ACTIONS="large:down_x100 large:sort_by_title".
    // Each command waits for the profiler's answer, so that it takes effect at once.
    bool profileControl(const std::string& action, const char* command) const
    {
        const char* fifo = std::getenv("VQ_BENCH_PERF_CTL");
        const char* wanted = std::getenv("VQ_BENCH_PERF_ACTIONS");
        if (!fifo || !wanted)
            return false;
        std::istringstream names(wanted);
        for (std::string name; names >> name;)
            if (name == fName + ":" + action) {
                std::ofstream(fifo) << command << "\n" << std::flush;
                if (const char* ack = std::getenv("VQ_BENCH_PERF_ACK")) {
                    std::ifstream answer(ack);
                    std::string line;
                    std::getline(answer, line);
                }
                return true;
            }
        return false;
    }

    void missed(int16_t id)
    {
        ++fMissedClicks;
        std::fprintf(stderr, "reader_bench: %s, %s: item %d hidden or greyed\n", fName.c_str(),
                     fAction.c_str(), id);
    }

    void act(const std::string& action, const std::function<void()>& input)
    {
        idle();
        fAction = action;
        const bool profiled = profileControl(action, "enable");
        const double before = processCpuMs();
        input();
        idle();
        fTimes[action] = processCpuMs() - before;
        if (profiled)
            profileControl(action, "disable");
        if (!fShots.empty())
            vqtest::saveScreenPng(fShots + "/" + fName + "-" + action + ".png");
    }

    std::string fName, fWord, fNarrow, fShots, fAction;
    std::unique_ptr<vqbench::SampleReader> fReader;
    std::map<std::string, double> fTimes;
    int32_t fResults = 0;
    int32_t fAZRows = 0;
    int32_t fThemeRows = 0;
    int32_t fMissedClicks = 0;
};

// The rounds of the bases, one after the other (VQ_BENCH_ROUNDS, 3 by default; one under a
// profiler, which counts each named action once).
int benchRounds()
{
    if (std::getenv("VQ_BENCH_PERF_CTL"))
        return 1;
    const char* given = std::getenv("VQ_BENCH_ROUNDS");
    const int rounds = given ? std::atoi(given) : 3;
    return std::clamp(rounds, 1, 20);
}

// The articles of the small generated base: enough that a frequent word's list pages twenty
// times and more, few enough that every size-dependent cost shows against the large base.
long smallArticles()
{
    const char* asked = std::getenv("VQ_BENCH_SMALL_ARTICLES");
    const long n = asked ? std::strtol(asked, nullptr, 10) : 2000;
    return std::clamp(n, 100L, std::max(100L, vqbench::corpusArticles() / 2));
}

// The articles of the largest generated base, the size of a large encyclopedia, run last
// of each round (VQ_BENCH_HUGE_ARTICLES, 200,000 by default; 0 leaves it out).
long hugeArticles()
{
    const char* asked = std::getenv("VQ_BENCH_HUGE_ARTICLES");
    const long n = asked ? std::strtol(asked, nullptr, 10) : 200000;
    return n > 0 ? std::max(n, vqbench::corpusArticles()) : 0;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// What one base's run of the script measured and counted.
struct BaseRun
{
    bool started = false;
    std::map<std::string, double> times;
    double peakMb = 0;
    int32_t results = 0, azRows = 0, themeRows = 0, missedClicks = 0;
};

BaseRun runBase(const char* name, const std::string& base, const std::string& word, const std::string& narrow)
{
    BaseRun out;
    ReaderRun run(name, base, word, narrow);
    out.started = run.started();
    if (!out.started) {
        std::fprintf(stderr, "reader_bench: the reader did not start on the base %s\n", name);
        return out;
    }
    run.runScript();
    out.times = run.times();
    out.peakMb = run.peakMb();
    out.results = run.resultCount();
    out.azRows = run.azRows();
    out.themeRows = run.themeRows();
    out.missedClicks = run.missedClicks();
    return out;
}

void BM_ReaderActions(benchmark::State& state)
{
    const std::filesystem::path corpus = vqbench::corpusBase(vqbench::corpusArticles());
    if (corpus.empty()) {
        state.SkipWithError("the generated base could not be built");
        return;
    }
    const std::vector<std::string> words = vqbench::frequentWords(corpus);
    const std::filesystem::path smallCorpus = vqbench::corpusBase(smallArticles());
    const std::vector<std::string> smallWords =
        smallCorpus.empty() ? std::vector<std::string>() : vqbench::frequentWords(smallCorpus);
    const long huge = hugeArticles();
    const std::filesystem::path hugeCorpus = huge > 0 ? vqbench::corpusBase(huge) : std::filesystem::path();
    const std::vector<std::string> hugeWords =
        hugeCorpus.empty() ? std::vector<std::string>() : vqbench::frequentWords(hugeCorpus);
    if (words.size() < 20 || smallWords.size() < 20 || (huge > 0 && hugeWords.size() < 20)) {
        state.SkipWithError("a generated base has no article sources");
        return;
    }
    const int rounds = benchRounds();
    for (auto _ : state) {
        // Each round runs the sample, the large base, then the small one (after the large one,
        // whose peak memory it would otherwise raise): an action's ratios are taken within
        // its round, so that a change of the machine's speed between rounds moves all of its
        // times; the counters give the median over the rounds.
        std::map<std::string, std::vector<double>> largeTimes, ratios, smallRatios, hugeTimes, hugeRatios,
            hugeLargeRatios;
        double samplePeak = 0, smallPeak = 0, largePeak = 0, hugePeak = 0;
        int32_t largeResults = 0, smallResults = 0, hugeResults = 0, largeAZRows = 0, largeThemeRows = 0,
                missedClicks = 0;
        for (int round = 0; round < rounds; ++round) {
            const BaseRun sample = runBase("sample", VQ_SAMPLE_BASE, "France", "tour");
            const BaseRun large =
                sample.started ? runBase("large", corpus.string(), words[0], words[10]) : BaseRun();
            const BaseRun small = large.started
                                      ? runBase("small", smallCorpus.string(), smallWords[0], smallWords[10])
                                      : BaseRun();
            // The largest base last: what the others leave in the process only raises its peak.
            const BaseRun hugeRun = small.started && huge > 0
                                        ? runBase("huge", hugeCorpus.string(), hugeWords[0], hugeWords[10])
                                        : BaseRun();
            if (!small.started || (huge > 0 && !hugeRun.started)) {
                state.SkipWithError("the reader did not start on a base");
                return;
            }
            for (const auto& [action, ms] : hugeRun.times) {
                hugeTimes[action].push_back(ms);
                const double onSmall = small.times.count(action) ? small.times.at(action) : 0;
                hugeRatios[action].push_back(onSmall > 0 ? ms / onSmall : 0);
                const double onLarge = large.times.count(action) ? large.times.at(action) : 0;
                hugeLargeRatios[action].push_back(onLarge > 0 ? ms / onLarge : 0);
                // Each round's own figures: a ratio near a target moves between rounds.
                std::fprintf(stderr,
                             "reader_bench: round %d, huge, %s: %.2f ms, %.2f times the small base's, %.2f "
                             "the large base's\n",
                             round + 1, action.c_str(), ms, hugeRatios[action].back(),
                             hugeLargeRatios[action].back());
            }
            hugePeak = std::max(hugePeak, hugeRun.peakMb);
            hugeResults = hugeRun.results;
            for (const auto& [action, ms] : large.times) {
                largeTimes[action].push_back(ms);
                const double onSample = sample.times.count(action) ? sample.times.at(action) : 0;
                const double onSmall = small.times.count(action) ? small.times.at(action) : 0;
                ratios[action].push_back(onSample > 0 ? ms / onSample : 0);
                smallRatios[action].push_back(onSmall > 0 ? ms / onSmall : 0);
            }
            samplePeak = std::max(samplePeak, sample.peakMb);
            largePeak = std::max(largePeak, large.peakMb);
            smallPeak = std::max(smallPeak, small.peakMb);
            largeResults = large.results;
            smallResults = small.results;
            largeAZRows = large.azRows;
            largeThemeRows = large.themeRows;
            // Each round clicks the same buttons: a round's missed clicks are all of them.
            missedClicks = std::max(missedClicks, sample.missedClicks + large.missedClicks +
                                                      small.missedClicks + hugeRun.missedClicks);
        }
        for (const auto& [action, times] : largeTimes) {
            state.counters[action + "_ms"] = median(times);
            state.counters[action + "_vs_sample"] = median(ratios[action]);
            state.counters[action + "_vs_small"] = median(smallRatios[action]);
        }
        for (const auto& [action, times] : hugeTimes) {
            state.counters["huge_" + action + "_ms"] = median(times);
            state.counters["huge_" + action + "_vs_small"] = median(hugeRatios[action]);
            state.counters["huge_" + action + "_vs_large"] = median(hugeLargeRatios[action]);
        }
        if (huge > 0) {
            state.counters["huge_results"] = hugeResults;
            state.counters["huge_peak_mb"] = hugePeak;
        }
        state.counters["rounds"] = rounds;
        state.counters["large_results"] = largeResults;
        state.counters["small_results"] = smallResults;
        state.counters["large_az_rows"] = largeAZRows;
        state.counters["large_theme_rows"] = largeThemeRows;
        state.counters["missed_clicks"] = missedClicks;
        state.counters["sample_peak_mb"] = samplePeak;
        state.counters["small_peak_mb"] = smallPeak;
        state.counters["large_peak_mb"] = largePeak;
    }
}
BENCHMARK(BM_ReaderActions)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
