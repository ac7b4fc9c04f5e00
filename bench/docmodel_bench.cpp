// Parsing an article of 50 KB: the paragraphs cut from a string reader and every
// paragraph's markup cut into fragments, as the first showing of an article does.
#include "document/hits/ghilite.h"
#include "document/hits/ghilite_words.h"
#include "document/lines/gfrag.h"
#include "document/lines/gsegment.h"
#include "document/model/gmodel.h"
#include "document/model/gparser.h"
#include "document/model/greader.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#if __has_include("support/corpus.h")
#include "support/corpus.h"
#endif

namespace {

// Words of French text, or a few plain ones when the word list is not installed.
std::vector<std::string> words()
{
    std::string text;
#if __has_include("support/corpus.h")
    text = vqtest::frenchCorpus(20000);
#endif
    if (text.empty())
        text = "encyclopédie\narticle\nhistoire\ngéographie\nsciences\nlittérature\n";
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        out.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

// An article of about 50 KB with the markup articles carry: titles, style and sub-style
// switches, links, pictures, escapes and paragraph codes.
std::string markedArticle()
{
    const std::vector<std::string> list = words();
    std::string text;
    size_t w = 0;
    int paragraph = 0;
    while (text.size() < 50 * 1024) {
        text += paragraph % 8 == 0 ? "/B/|" : "/=";
        for (int i = 0; i < 60; ++i) {
            const std::string& word = list[w++ % list.size()];
            switch (i % 17) {
            case 3:
                text += "{h" + word + "#cible" + std::to_string(i) + "}";
                break;
            case 7:
                text += "/D" + word + "/A";
                break;
            case 11:
                text += "/!3!/";
                break;
            case 13:
                text += "/@C12/" + word + "/0\\/";
                break;
            default:
                text += word;
            }
            text += ' ';
        }
        text += "\r\n";
        ++paragraph;
    }
    return text;
}

void BM_ParseArticle(benchmark::State& state)
{
    const std::string text = markedArticle();
    int64_t fragments = 0;
    for (auto _ : state) {
        auto* model = new ADocModel(new ATextParser(new AStringReader(text.c_str(), -1)),
                                    new AFragParser('/'), nullptr);
        ARefCounted::addRef(model);
        const int32_t length = model->sourceLength();
        for (int32_t key = 0; key < length;) {
            ASegmentRef segment(model->segmentAt(key, true));
            for (AFragment* f = segment->fragment(); f; f = f->fNext)
                ++fragments;
            key = segment->fEnd;
        }
        ARefCounted::release(model);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
    state.counters["fragments"] =
        benchmark::Counter(static_cast<double>(fragments), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ParseArticle);

// The same article with a query's words highlighted: the first hit parses only up to it,
// counting every hit parses the whole article once.
void hitsOfQuery(benchmark::State& state, bool all)
{
    const std::string text = markedArticle();
    const std::vector<std::string> list = words();
    const std::string query = list[list.size() / 2] + "\n" + list[list.size() / 3] + " <EXPR>5 " + list[7];
    int64_t hits = 0;
    for (auto _ : state) {
        auto* highlighter = new AWordHilite(query.c_str(), " .,;:'-", ATextFilter());
        auto* model = new ADocModel(new ATextParser(new AStringReader(text.c_str(), -1)),
                                    new AFragParser('/'), new AHiliteSet(highlighter));
        ARefCounted::addRef(model);
        AHiliteSet* set = model->hiliteSet();
        if (all)
            set->findAllHits(model);
        else
            set->firstHit(model);
        hits += set->hitCount();
        ARefCounted::release(model);
    }
    state.counters["hits"] =
        benchmark::Counter(static_cast<double>(hits), benchmark::Counter::kAvgIterations);
}

void BM_FirstHitOfAQuery(benchmark::State& state)
{
    hitsOfQuery(state, false);
}
BENCHMARK(BM_FirstHitOfAQuery);

void BM_CountHitsOfAQuery(benchmark::State& state)
{
    hitsOfQuery(state, true);
}
BENCHMARK(BM_CountHitsOfAQuery);

} // namespace
