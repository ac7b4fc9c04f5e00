// Showing a 50 KB article: parsing it, laying it out for a frame and painting it; and
// laying it out again after a change of one character, which breaks one paragraph only.
#include "document/glines.h"
#include "document/gmodel.h"
#include "document/gsegment.h"
#include "document/gstyles.h"
#include "framework/dobject.h"
#include "framework/fappli.h"
#include "framework/fgrdisp.h"
#include "framework/fitems.h"
#include "fw_support.h"
#include "fw_window_support.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// About 50 KB of prose in paragraphs of several styles: centred titles, justified and
// plain text, hyphenated words and tabs.
std::string article()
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
    const std::string text = article();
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
    const std::string text = article();
    auto* renderer = new ATextList(screen.window->view, ARect(0, 0, 600, 800), nullptr);
    ARefCounted::addRef(renderer);
    renderer->setModelFromText(text.c_str(), nullptr);
    const auto& lines = renderer->lines();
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
        renderer->relayoutSegment(key);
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
    const std::string text = article();
    auto* renderer = new ATextList(screen.window->view, ARect(0, 0, 600, 800), nullptr);
    ARefCounted::addRef(renderer);
    renderer->setModelFromText(text.c_str(), nullptr);
    renderer->prepare();
    renderer->scroll(4, static_cast<int32_t>(text.size() / 2));
    int32_t broken = 0;
    for (auto _ : state) {
        // The segment of the first line reaching below the frame top.
        const ASegment* top = nullptr;
        for (const auto& line : renderer->laidOutLines())
            if (!top && line->fTop + line->fHeight > renderer->scrollTop())
                top = line->segment();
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

} // namespace
