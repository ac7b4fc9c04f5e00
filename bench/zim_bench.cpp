// The reader beside what a person would pick instead, a ZIM archive read by Kiwix's library
// (libzim), on the same generated articles (VQ_CORPUS_ARTICLES, 50,000 by default) in one
// run: each built from the articles' sources (our sample-base builder, libzim's writer in
// zim_side.cpp, which runs in a process of its own), the illustrations of the articles with
// them (as PNG pictures on the ZIM's side), timed and measured on disk; then a title looked
// up by its first letters, a rare and a frequent word searched (words both indexes find; the
// first 25 results and all of them) and articles fetched, another one each run on both
// sides. Each kind reports both medians, their ratio (vs_zim below 1: the reader is faster),
// the documents each found and how many of them both found (common_docs: among the first
// 25, or among all for the "_all" kinds). Ours runs in the reader started on the base,
// through the objects its panes use: the A-to-Z index's keyed base, the simple search form
// and the text data set; the archive's side keeps one searcher open for the run.
#include "app/data/records/udataman.h"
#include "bench/bench_children.h"
#include "bench/bench_timing.h"
#include "bench/child_output.h"
#include "bench/sample_reader.h"
#include "document/description/mapping_desc.h"
#include "document/description/mapping_query.h"
#include "document/docbase/jqdocbase.h"
#include "platform/kernel/cp1252.h"
#include "search/results/lo.h"
#include "tools/samplebase/samplebase.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct Found
{
    int64_t count = 0;
    std::vector<int32_t> first;
};

struct Kind
{
    double micros = 0;
    Found found;
};

// A folder's bytes as its files' sizes add up (apparent) and as the disk holds them.
std::pair<uintmax_t, uintmax_t> folderSizes(const fs::path& folder)
{
    uintmax_t apparent = 0, onDisk = 0;
    std::error_code error;
    for (const auto& e : fs::recursive_directory_iterator(folder, error)) {
        struct stat st
        {
        };
        if (e.is_regular_file() && stat(e.path().c_str(), &st) == 0) {
            apparent += uintmax_t(st.st_size);
            onDisk += uintmax_t(st.st_blocks) * 512;
        }
    }
    return {apparent, onDisk};
}

// The articles as the ZIM holds them: one a line, "document TAB title TAB page", UTF-8, each
// page the article's title and its words paragraph by paragraph.
bool writeZimArticles(const std::vector<samplebase::Article>& articles, const fs::path& path)
{
    std::ofstream out(path, std::ios::binary);
    for (size_t n = 0; n < articles.size(); ++n) {
        std::string page = "<html><head><meta charset=\"utf-8\"><title>" + articles[n].title +
                           "</title></head><body><h1>" + articles[n].title + "</h1><p>";
        for (char c : samplebase::plainText(articles[n].text)) {
            if (c == '\n' || c == '\r')
                page += page.back() == '>' ? "" : "</p><p>";
            else if (c == '<' || c == '>' || c == '&')
                page += c == '<' ? "&lt;" : c == '>' ? "&gt;" : "&amp;";
            else if (c != '\t')
                page += c;
        }
        page += "</p></body></html>";
        out << n << '\t' << VqCp1252ToUtf8(articles[n].title) << '\t' << VqCp1252ToUtf8(page) << '\n';
    }
    return bool(out);
}

// The illustrations as the ZIM holds them: each its picture as a PNG file of its own palette
// (the same pixels as the base's), listed one a line, "number TAB caption TAB file", UTF-8.
bool writeZimIllustrations(const fs::path& sources, const fs::path& folder, const fs::path& list)
{
    std::vector<samplebase::Picture> pictures;
    const fs::path illustrations = sources / samplebase::kIllustrationList;
    if (fs::exists(illustrations) &&
        !samplebase::readIllustrations(illustrations.string(), &pictures).empty())
        return false;
    fs::create_directories(folder);
    std::ofstream out(list, std::ios::binary);
    for (const samplebase::Picture& p : pictures) {
        const std::string png = samplebase::pngFile(p.width, p.height, samplebase::illustrationScene(p));
        const fs::path file = folder / (std::to_string(p.number) + ".png");
        std::ofstream(file, std::ios::binary) << png;
        if (png.empty() || !fs::exists(file))
            return false;
        out << p.number << '\t' << VqCp1252ToUtf8(p.legend) << '\t' << file.string() << '\n';
    }
    return bool(out);
}

// The median of a look-up's runs, and what its last run found.
Kind measure(const std::function<Found()>& lookup)
{
    std::vector<double> times;
    Kind kind;
    for (int run = 0; run < 21; ++run) {
        const auto t0 = std::chrono::steady_clock::now();
        kind.found = lookup();
        times.push_back(vqbench::secondsSince(t0) * 1e6);
    }
    kind.micros = vqbench::median(times);
    return kind;
}

// The rare word's candidates as "word:documents" for the archive's side, each with the
// documents the reader's simple search form finds for it.
std::string ourRareCounts(const std::vector<std::pair<int32_t, std::string>>& candidates)
{
    std::string out;
    JQ_BaseRef* opened = nullptr;
    if (!gDocBase || JQ_OpenBase(gDocBase->fCommon, "VQ", &opened) != 0)
        return out;
    JQ_QueryRef* query = nullptr;
    if (JQ_OpenQuery(opened, "SIMPLE", &query, nullptr) == 0) {
        for (const auto& [n, word] : candidates)
            if (JQ_SetRequest(query, 1, 0, 0, word.c_str(), 0) == 0 && JQ_RunQuery(query, 0, nullptr, 1) == 0)
                out += (out.empty() ? "" : ",") + VqCp1252ToUtf8(word) + ":" +
                       std::to_string(std::max(JQ_GetQueryTotal(query), 0));
        JQ_CloseQuery(&query);
    }
    JQ_CloseBase(opened);
    return out;
}

// Our side of each kind, in the reader started on the base.
std::map<std::string, Kind> ourKinds(const std::string& prefix, const std::string& rare,
                                     const std::string& frequent, const std::vector<int32_t>& documents)
{
    std::map<std::string, Kind> out;
    if (!gDocBase || !gDataManager)
        return out;
    // The A-to-Z index as its pane reads it: the nearest title at or after the prefix, then
    // the headings in key order while their titles begin with it (checked in place, so
    // that the check adds no allocation of its own to each heading).
    JQAbpBase az(gDocBase, "IDXAZ");
    const std::string key = samplebase::capitals(prefix);
    const auto titles = [&](bool all) {
        Found found;
        found.first.reserve(25);
        int16_t matched = 0;
        const int32_t count = az.getDocCount();
        AString heading;
        for (int32_t n = az.find(key.c_str(), &matched); n >= 0 && n < count; ++n) {
            az.getDocText(heading, n);
            const char* line = heading.text();
            const char* end = line + heading.length();
            const char* tab = static_cast<const char*>(std::memchr(line, '\t', size_t(end - line)));
            const char* title =
                tab ? static_cast<const char*>(std::memchr(tab + 1, '\t', size_t(end - tab - 1))) : nullptr;
            if (!title || !samplebase::alphabeticalKeyBegins(title + 1, size_t(end - title - 1), key))
                break;
            ++found.count;
            if (found.first.size() < 25 || all)
                found.first.push_back(int32_t(std::strtol(line, nullptr, 10)));
            if (!all && found.count == 25)
                break;
        }
        return found;
    };
    out["title_prefix_25"] = measure([&] { return titles(false); });
    out["title_prefix_all"] = measure([&] { return titles(true); });
    // The articles' simple search form (the word, widened by the thesaurus, in the texts), its
    // documents by rank.
    JQ_BaseRef* opened = nullptr;
    if (JQ_OpenBase(gDocBase->fCommon, "VQ", &opened) == 0) {
        JQ_QueryRef* query = nullptr;
        if (JQ_OpenQuery(opened, "SIMPLE", &query, nullptr) == 0) {
            const auto search = [&](const std::string& word, int wanted) {
                Found found;
                if (JQ_SetRequest(query, 1, 0, 0, word.c_str(), 0) != 0 ||
                    JQ_RunQuery(query, 0, nullptr, 1) != 0)
                    return found;
                const int32_t total = std::max(JQ_GetQueryTotal(query), 0);
                if (wanted == 0) {
                    // All of them as a list reads them: the engine's result list walked.
                    int32_t list = -1, count = 0, doc = -1, value = 0, second = 0;
                    if (JQ_OpenResultList(query, &list) != 0)
                        return found;
                    std::set<int32_t> seen;
                    if (LoFirst(list, &count, &doc, &value, &second) == 0)
                        for (; doc != -1; LoNext(list, &doc, &value, &second))
                            if (seen.insert(doc).second) {
                                ++found.count;
                                found.first.push_back(doc);
                            }
                    LoClose(list);
                    LoFree(&list);
                    return found;
                }
                const int32_t last = std::min(wanted, total);
                for (int32_t rank = 1; rank <= last; ++rank) {
                    uint32_t ref = 0;
                    int32_t asked = rank;
                    if (JQ_GetDocumentAt(query, &ref, &asked) != 0)
                        break;
                    ++found.count;
                    found.first.push_back(int32_t(ref & 0xFFFFFF));
                }
                return found;
            };
            out["rare_word_25"] = measure([&] { return search(rare, 25); });
            out["rare_word_all"] = measure([&] { return search(rare, 0); });
            out["frequent_word_25"] = measure([&] { return search(frequent, 25); });
            out["frequent_word_all"] = measure([&] { return search(frequent, 0); });
            JQ_CloseQuery(&query);
        }
        JQ_CloseBase(opened);
    }
    // The article's text, as its pane reads it from the text data set: another article each
    // run, the same ones as the archive's.
    if (JQAccessor* text = gDataManager->getDataSet(5); text && !documents.empty()) {
        size_t next = 0;
        out["fetch_article"] = measure([&] {
            const int32_t document = documents[next++ % documents.size()];
            AString doc;
            text->getDocField(doc, 0, document, 0);
            return Found{doc.length(), {document}};
        });
    }
    return out;
}

void BM_Zim(benchmark::State& state)
{
    const long articles = vqbench::corpusArticles();
    const fs::path base = vqbench::corpusBase(articles);
    if (base.empty()) {
        state.SkipWithError("the generated base could not be built");
        return;
    }
    const fs::path sources = base.parent_path() / "sources", work = base.parent_path() / "zim";
    std::vector<samplebase::Article> list;
    std::error_code error;
    fs::remove_all(work, error);
    fs::create_directories(work);
    if (!samplebase::readArticles(sources.string(), &list).empty() ||
        !writeZimArticles(list, work / "articles.txt") ||
        !writeZimIllustrations(sources, work / "pictures", work / "illustrations.txt")) {
        state.SkipWithError("cannot read the generated articles");
        return;
    }
    // A rare word (in a few dozen articles at 50,000; one the archive's index finds in the
    // same articles as ours), the most frequent one, each a word of the texts in small
    // letters without accents (the sources' style codes stick to the words they start),
    // and the first letters of a title in the middle of the list that starts with a word of
    // its own (the A-to-Z index files "La ..." under its next word).
    const auto ranked = vqbench::wordsByArticles(base);
    const auto plain = [](const std::string& w) {
        return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    };
    // The rare word's candidates: the first under the bound and those after it, down to
    // three articles, else the rarest in three articles or more and those before it; the
    // archive's side takes the first it finds in as many articles as our simple search
    // form does.
    std::string frequent;
    std::vector<std::pair<int32_t, std::string>> plainWords, rare;
    for (const auto& [n, w] : ranked) {
        if (frequent.empty() && plain(w))
            frequent = w;
        if (plain(w) && n >= 3)
            plainWords.push_back({n, w});
    }
    const long bound = std::max<long>(3, articles / 2000);
    const auto under = std::find_if(plainWords.begin(), plainWords.end(),
                                    [&](const auto& word) { return word.first <= bound; });
    if (under != plainWords.end())
        rare.assign(under, under + std::min<ptrdiff_t>(plainWords.end() - under, 5000));
    else
        rare.assign(plainWords.rbegin(), plainWords.rbegin() + std::min<ptrdiff_t>(plainWords.size(), 5000));
    std::string prefix;
    for (size_t n = list.size() / 2; n < list.size() && prefix.empty(); ++n)
        if (samplebase::alphabeticalKey(list[n].title) == samplebase::capitals(list[n].title))
            prefix = list[n].title.substr(0, 3);
    // Articles spread over the base, one for each run of the fetch.
    std::vector<int32_t> documents;
    std::string documentList;
    for (size_t k = 1; k <= 21 && !list.empty(); ++k) {
        documents.push_back(int32_t(list.size() * k / 22));
        documentList += (documentList.empty() ? "" : ",") + std::to_string(documents.back());
    }

    // Both built from the same sources, one after the other.
    const auto built = std::chrono::steady_clock::now();
    const std::vector<std::string> env = {"PATH=" + vqbench::parentEnv("PATH"), "LANG=C.UTF-8"};
    const bool ours =
        vqbench::runChild({VQ_SAMPLEBASE_PROGRAM, sources.string(), (work / "base").string()}, env).ok;
    const double ourSeconds = vqbench::secondsSince(built);
    const auto [ourBytes, ourDisk] = folderSizes(work / "base");
    fs::remove_all(work / "base", error);
    std::map<std::string, Kind> zim;
    double zimSeconds = 0;
    uintmax_t zimBytes = 0;
    // The reader started on the base, for the candidates' documents and then each kind.
    vqbench::SampleReader reader(base.string());
    if (!reader.started) {
        state.SkipWithError("the reader did not start on the generated base");
        return;
    }
    const std::string rareWords = ourRareCounts(rare);
    std::string rareWord = rare.empty() ? std::string() : rare.front().second;
    std::istringstream lines(
        vqbench::outputOf({VQ_ZIM_SIDE, (work / "articles.txt").string(),
                           (work / "illustrations.txt").string(), (work / "base.zim").string(),
                           VqCp1252ToUtf8(prefix), rareWords, VqCp1252ToUtf8(frequent), documentList}));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string tag, name, first;
        fields >> tag >> name;
        if (tag == "W") {
            fields >> first;
            rareWord = VqUtf8ToCp1252(first);
        } else if (tag == "B") {
            fields >> zimSeconds >> zimBytes;
        } else if (tag == "Q") {
            Kind& k = zim[name];
            fields >> k.micros >> k.found.count >> first;
            std::istringstream docs(first);
            for (std::string d; std::getline(docs, d, ',');)
                if (d != "-")
                    k.found.first.push_back(int32_t(std::strtol(d.c_str(), nullptr, 10)));
        }
    }
    if (!ours || zim.size() != 7) {
        state.SkipWithError("a side failed to build or to answer");
        return;
    }
    const std::map<std::string, Kind> mine = ourKinds(prefix, rareWord, frequent, documents);
    for (auto _ : state)
        benchmark::DoNotOptimize(mine.size());
    state.counters["ours_build_s"] = ourSeconds;
    state.counters["zim_build_s"] = zimSeconds;
    state.counters["ours_MB"] = double(ourBytes) / 1e6;
    state.counters["ours_disk_MB"] = double(ourDisk) / 1e6;
    state.counters["zim_MB"] = double(zimBytes) / 1e6;
    for (const auto& [name, theirs] : zim) {
        const auto at = mine.find(name);
        const Kind k = at == mine.end() ? Kind() : at->second;
        const std::set<int32_t> a(k.found.first.begin(), k.found.first.end());
        int32_t common = 0;
        for (int32_t d : theirs.found.first)
            common += a.count(d) ? 1 : 0;
        state.counters[name + "_ours_us"] = k.micros;
        state.counters[name + "_zim_us"] = theirs.micros;
        state.counters[name + "_vs_zim"] = theirs.micros > 0 ? k.micros / theirs.micros : 0;
        state.counters[name + "_docs"] = double(k.found.count);
        state.counters[name + "_zim_docs"] = double(theirs.found.count);
        state.counters[name + "_common_docs"] = common;
    }
    std::fprintf(stderr, "zim_bench: prefix \"%s\", rare word \"%s\", frequent word \"%s\", documents %s\n",
                 VqCp1252ToUtf8(prefix).c_str(), VqCp1252ToUtf8(rareWord).c_str(),
                 VqCp1252ToUtf8(frequent).c_str(), documentList.c_str());
}
BENCHMARK(BM_Zim)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
