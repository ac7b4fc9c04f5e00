// The half of the ZIM comparison that runs Kiwix's library (libzim) in a program of its own,
// away from the reader's heap: builds a ZIM archive of the generated articles with libzim's
// writer (its full-text index in French, one worker, as our builder is one thread), timed,
// then times the look-ups a person makes on it. Prints, one a line:
//   B zim <seconds> <bytes>
//   Q <kind> <median microseconds> <documents found> <the documents, comma separated: the
//     first 25, or all of them for a kind named "_all">
//   zim_side <articles file> <illustrations file> <zim file> <title prefix> <rare word>
//            <frequent word> <documents, comma separated>
// The articles file holds one article a line: "document TAB title TAB html body", UTF-8; the
// illustrations file one picture a line: "number TAB caption TAB PNG file", UTF-8, each an
// image entry "I/<number>.png" titled by its caption.
#include "bench/bench_timing.h"

#include <zim/archive.h>
#include <zim/entry.h>
#include <zim/item.h>
#include <zim/search.h>
#include <zim/writer/creator.h>
#include <zim/writer/item.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The document an entry stands for: its path is "A/<document>".
int32_t documentOf(const std::string& path)
{
    return path.rfind("A/", 0) == 0 ? int32_t(std::strtol(path.c_str() + 2, nullptr, 10)) : -1;
}

struct Found
{
    int64_t count = 0;
    std::vector<int32_t> first;
};

// The median time of a look-up over its runs, and what its last run found.
void measure(const char* kind, const std::function<Found()>& lookup)
{
    std::vector<double> times;
    Found found;
    for (int run = 0; run < 21; ++run) {
        const auto t0 = std::chrono::steady_clock::now();
        found = lookup();
        times.push_back(vqbench::secondsSince(t0) * 1e6);
    }
    std::string first;
    for (int32_t d : found.first)
        first += (first.empty() ? "" : ",") + std::to_string(d);
    std::printf("Q %s %.2f %lld %s\n", kind, vqbench::median(times), static_cast<long long>(found.count),
                first.empty() ? "-" : first.c_str());
    std::fflush(stdout);
}

// One searcher for the run, as a reader keeps its index open between two searches (the
// archive's parser widens the word to the words of its stem, which our search does not: the
// common documents say how many of ours it found).
Found search(zim::Searcher& searcher, const std::string& word, int wanted)
{
    zim::Search search = searcher.search(zim::Query(word));
    Found out;
    const int all = search.getEstimatedMatches();
    const zim::SearchResultSet results = search.getResults(0, wanted > 0 ? wanted : all);
    for (auto r = results.begin(); r != results.end(); ++r) {
        ++out.count;
        if (out.first.size() < 25 || wanted == 0)
            out.first.push_back(documentOf(r.getPath()));
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 8) {
        std::fprintf(stderr, "usage: zim_side <articles> <illustrations> <zim file> <prefix> <rare words> "
                             "<frequent word> <documents>\n");
        return 2;
    }
    const std::string zimPath = argv[3], prefix = argv[4], frequent = argv[6];
    // The rare word's candidates, "word:documents our search finds" each, in the order of
    // preference.
    std::vector<std::pair<std::string, int64_t>> rareWords;
    for (const char* p = argv[5]; *p;) {
        const char* end = std::strchr(p, ',');
        const std::string item = end ? std::string(p, end) : std::string(p);
        const size_t colon = item.find(':');
        if (!item.empty())
            rareWords.emplace_back(
                item.substr(0, colon),
                colon == std::string::npos ? -1 : std::strtoll(item.c_str() + colon + 1, nullptr, 10));
        p = end ? end + 1 : p + item.size();
    }
    if (rareWords.empty()) {
        std::fprintf(stderr, "zim_side: no rare word\n");
        return 2;
    }
    // Each run fetches another article, so that no run is served by the archive's caches of
    // the one before.
    std::vector<std::string> articles;
    for (const char* p = argv[7]; *p;) {
        const char* end = std::strchr(p, ',');
        const std::string number = end ? std::string(p, end) : std::string(p);
        if (!number.empty())
            articles.push_back("A/" + number);
        p = end ? end + 1 : p + number.size();
    }
    if (articles.empty()) {
        std::fprintf(stderr, "zim_side: no document to fetch\n");
        return 2;
    }
    try {
        const auto start = std::chrono::steady_clock::now();
        {
            zim::writer::Creator creator;
            creator.configIndexing(true, "fra").configNbWorkers(1);
            creator.startZimCreation(zimPath);
            std::ifstream in(argv[1], std::ios::binary);
            for (std::string line; std::getline(in, line);) {
                const size_t a = line.find('\t'), b = a == std::string::npos ? a : line.find('\t', a + 1);
                if (b == std::string::npos)
                    continue;
                creator.addItem(zim::writer::StringItem::create(
                    "A/" + line.substr(0, a), "text/html", line.substr(a + 1, b - a - 1),
                    zim::writer::Hints{{zim::writer::FRONT_ARTICLE, 1}}, line.substr(b + 1)));
            }
            // The pictures: no front articles, so neither the title index nor the full-text
            // one holds them, as the base's A-to-Z index and its texts' index do not.
            std::ifstream pictures(argv[2], std::ios::binary);
            for (std::string line; std::getline(pictures, line);) {
                const size_t a = line.find('\t'), b = a == std::string::npos ? a : line.find('\t', a + 1);
                if (b == std::string::npos)
                    continue;
                std::ifstream file(line.substr(b + 1), std::ios::binary);
                std::string png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
                if (!file || png.empty())
                    throw std::runtime_error("cannot read " + line.substr(b + 1));
                creator.addItem(zim::writer::StringItem::create("I/" + line.substr(0, a) + ".png",
                                                                "image/png", line.substr(a + 1, b - a - 1),
                                                                zim::writer::Hints{}, std::move(png)));
            }
            creator.setMainPath("A/0");
            creator.addMetadata("Title", "Vastoria");
            creator.addMetadata("Language", "fra");
            creator.finishZimCreation();
        }
        std::printf("B zim %.3f %ju\n", vqbench::secondsSince(start),
                    uintmax_t(std::filesystem::file_size(zimPath)));
        std::fflush(stdout);

        const zim::Archive archive(zimPath);
        // The articles' titles from the prefix on, in title order: what an A-to-Z index shows
        // (the archive's title order holds the pictures' captions too).
        const auto titles = [&](bool all) {
            Found out;
            out.first.reserve(25);
            for (const zim::Entry& e : archive.findByTitle(prefix)) {
                if (documentOf(e.getPath()) < 0)
                    continue;
                ++out.count;
                if (out.first.size() < 25 || all)
                    out.first.push_back(documentOf(e.getPath()));
                if (!all && out.count == 25)
                    break;
            }
            return out;
        };
        measure("title_prefix_25", [&] { return titles(false); });
        measure("title_prefix_all", [&] { return titles(true); });
        zim::Searcher searcher(archive);
        // The first candidate the archive finds in as many articles as our search does: its
        // parser widens a word to the words of its stem, so most words find more here than
        // in our base, and the two sides would not time the same answer.
        std::string rare = rareWords.front().first;
        size_t tried = 0;
        for (const auto& [word, ours] : rareWords) {
            ++tried;
            if (search(searcher, word, 0).count == ours) {
                rare = word;
                break;
            }
        }
        std::fprintf(stderr, "zim_side: rare word \"%s\", candidate %zu of %zu%s\n", rare.c_str(), tried,
                     rareWords.size(),
                     tried == rareWords.size() && rare == rareWords.front().first
                         ? " (none found as many times on both sides)"
                         : "");
        std::printf("W rare_word %s\n", rare.c_str());
        std::fflush(stdout);
        measure("rare_word_25", [&] { return search(searcher, rare, 25); });
        measure("rare_word_all", [&] { return search(searcher, rare, 0); });
        measure("frequent_word_25", [&] { return search(searcher, frequent, 25); });
        measure("frequent_word_all", [&] { return search(searcher, frequent, 0); });
        size_t next = 0;
        measure("fetch_article", [&] {
            const std::string& article = articles[next++ % articles.size()];
            const zim::Blob data = archive.getEntryByPath(article).getItem().getData();
            return Found{int64_t(data.size()), {documentOf(article)}};
        });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zim_side: %s\n", e.what());
        return 1;
    }
    return 0;
}
