// Showing a 50 KB article: parsing it, laying it out for a frame and painting it; laying
// it out again after a change of one character; and breaking the whole article into lines,
// against a plain greedy breaker over the same font measured in the same run ("vs_greedy").
#include "bench/bench_timing.h"
#include "document/lines/glines.h"
#include "document/lines/gsegment.h"
#include "document/model/gmodel.h"
#include "document/model/gstyles.h"
#include "framework/application/fappli.h"
#include "framework/components/dobject.h"
#include "framework/components/fitems.h"
#include "framework/drawing/fgrdisp.h"
#include "fw_support.h"
#include "fw_window_support.h"

#include <benchmark/benchmark.h>

#include "lines_support.h"
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

// About 50 KB of prose in paragraphs of several styles: centred titles, justified and
// plain text, hyphenated words and tabs.
std::string proseArticle()
{
    static const char* const kWords[] = {"encyclopedie", "article",     "histoire", "geographie", "sciences",
                                         "litterature",  "arc-en-ciel", "royaume",  "riviere",    "montagne",
                                         "population",   "siecle",      "commerce", "au",         "de",
                                         "la",           "et"};
    std::string text;
    size_t w = 0;
    int paragraph = 0;
    while (text.size() < 50 * 1024) {
        text += paragraph % 8 == 0 ? "/|" : (paragraph % 2 ? "/=" : "");
        const int count = paragraph % 8 == 0 ? 5 : 70;
        for (int i = 0; i < count; ++i) {
            text += kWords[w++ % (sizeof kWords / sizeof *kWords)];
            text += i % 23 == 22 ? '\t' : ' ';
        }
        text += "\n";
        ++paragraph;
    }
    return text;
}

struct Screen
{
    Screen()
    {
        AClassInfo::buildNameIndex();
        app = initObject(new fwtest::TestApp());
        window = new fwtest::TestWindow(gApp, 600, 800);
    }
    ~Screen()
    {
        delete window;
        deleteObject(app);
        AClassInfo::releaseNameIndex();
    }
    fwtest::TestApp* app;
    fwtest::TestWindow* window;
};

void BM_ParseLayOutAndPaintArticle(benchmark::State& state)
{
    Screen screen;
    const std::string text = proseArticle();
    int64_t lines = 0;
    for (auto _ : state) {
        auto* renderer = new ATextList(screen.window->view, ARect(0, 0, 600, 800), nullptr);
        ARefCounted::addRef(renderer);
        renderer->setModelFromText(text.c_str(), nullptr);
        {
            AWindowDisplayLock lock(screen.window->view, nullptr);
            renderer->paint(ARect(0, 0, 600, 800));
        }
        lines += static_cast<int64_t>(renderer->laidOutLines().size());
        ARefCounted::release(renderer);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.counters["lines"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ParseLayOutAndPaintArticle)->Unit(benchmark::kMillisecond);

void BM_RelayoutAfterOneCharacter(benchmark::State& state)
{
    Screen screen;
    const std::string text = proseArticle();
    auto* renderer = new ATextList(screen.window->view, ARect(0, 0, 600, 800), nullptr);
    ARefCounted::addRef(renderer);
    renderer->setModelFromText(text.c_str(), nullptr);
    const auto& lines = vqtest::wholeLines(renderer);
    // A character in the middle of the article turns from 'i' to 'm' and back: the
    // breaks of its paragraph move, the other paragraphs stay as they are.
    ASegment* segment = lines[lines.size() / 2]->segment();
    const int32_t key = segment->fStart;
    const std::string own = segment->fText.text();
    const uint32_t at = static_cast<uint32_t>(own.find('i', own.size() / 4));
    const char* letters[] = {"m", "i"};
    int turn = 0;
    int32_t broken = 0;
    for (auto _ : state) {
        segment->fText.erase(at, at + 1);
        segment->fText.insert(at, letters[turn]);
        turn ^= 1;
        const int32_t before = renderer->laidOutSegments();
        renderer->model()->invalidate(ARange{key, key + 1}, false);
        renderer->relayout(6);
        broken += renderer->laidOutSegments() - before;
        AWindowDisplayLock lock(screen.window->view, nullptr);
        renderer->paint(ARect(0, 0, 600, 800));
    }
    state.counters["segments"] =
        benchmark::Counter(static_cast<double>(broken), benchmark::Counter::kAvgIterations);
    ARefCounted::release(renderer);
}
BENCHMARK(BM_RelayoutAfterOneCharacter)->Unit(benchmark::kMicrosecond);

// The model reports a change of the paragraph at the frame top, halfway down the article:
// the frame is laid out again from its anchor, breaking that paragraph only.
void BM_RelayoutFrameAfterModelChange(benchmark::State& state)
{
    Screen screen;
    const std::string text = proseArticle();
    auto* renderer = new ATextList(screen.window->view, ARect(0, 0, 600, 800), nullptr);
    ARefCounted::addRef(renderer);
    renderer->setModelFromText(text.c_str(), nullptr);
    renderer->prepare();
    renderer->scroll(4, static_cast<int32_t>(text.size() / 2));
    int32_t broken = 0;
    for (auto _ : state) {
        // The segment of the first line reaching below the frame top.
        const ALineRef line = renderer->topLine();
        const ASegment* top = line->segment();
        renderer->model()->invalidate(ARange{top->fStart, top->fEnd}, false);
        renderer->model()->notify(6, 0);
        AWindowDisplayLock lock(screen.window->view, nullptr);
        renderer->paint(ARect(0, 0, 600, 800));
        broken += renderer->laidOutSegments();
    }
    state.counters["segments"] =
        benchmark::Counter(static_cast<double>(broken), benchmark::Counter::kAvgIterations);
    ARefCounted::release(renderer);
}
BENCHMARK(BM_RelayoutFrameAfterModelChange)->Unit(benchmark::kMicrosecond);

// The reference: words and blanks measured one by one in the style sheet's first font and
// put on lines greedily, a line ending at the paragraph's end or where the next word
// passes the width. Answers the number of lines.
int64_t greedyLines(_AFont* font, const std::string& text, int32_t width)
{
    int64_t lines = 0;
    int32_t x = 0;
    size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '\n') {
            ++lines;
            x = 0;
            ++at;
            continue;
        }
        size_t end = at + 1;
        if (c != ' ' && c != '\t')
            while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\n')
                ++end;
        const int32_t w = font->measureWidth(text.data() + at, static_cast<int32_t>(end - at), nullptr);
        if (x + w > width && x > 0 && c != ' ' && c != '\t') {
            ++lines;
            x = 0;
        }
        x += w;
        at = end;
    }
    return lines;
}

// The whole article broken into lines by the layout, against the greedy breaker on the
// same text and font: "vs_greedy" is the ratio of the median times.
void BM_BreakWholeArticleAgainstGreedy(benchmark::State& state)
{
    Screen screen;
    const std::string text = proseArticle();
    std::vector<double> layout;
    std::vector<double> greedy;
    int64_t lines = 0;
    int64_t reference = 0;
    for (auto _ : state) {
        auto* renderer = new ATextList(screen.window->view, ARect(0, 0, 600, 800), nullptr);
        ARefCounted::addRef(renderer);
        renderer->setModelFromText(text.c_str(), nullptr);
        renderer->laidOutLines(); // the model parsed and the first frame laid out
        AWindowDisplayLock lock(screen.window->view, nullptr);
        auto start = std::chrono::steady_clock::now();
        lines = vqtest::wholeLines(renderer).count();
        layout.push_back(vqbench::secondsSince(start));
        _AFont* font = renderer->styleSheet()->getFont(0, 0)->fFont.body();
        start = std::chrono::steady_clock::now();
        reference = greedyLines(font, text, renderer->layoutWidth());
        greedy.push_back(vqbench::secondsSince(start));
        ARefCounted::release(renderer);
    }
    state.counters["vs_greedy"] = vqbench::median(layout) / vqbench::median(greedy);
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["greedy_lines"] = static_cast<double>(reference);
}
BENCHMARK(BM_BreakWholeArticleAgainstGreedy)->Unit(benchmark::kMillisecond)->Iterations(15);

} // namespace
