#include "search_fixture.h"

#include "support/corpus.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

namespace vqtest {

namespace {

std::vector<std::string> vocabularyOf(int n, std::mt19937& rng)
{
    std::vector<std::string> words;
    std::set<std::string> seen;
    std::string text = frenchCorpus(400000);
    std::istringstream lines(text);
    std::string w;
    while (std::getline(lines, w) && int(words.size()) < n * 4) {
        if (!w.empty() && w.back() == '\r')
            w.pop_back();
        std::string clean;
        for (char c : w)
            if (std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0xC0)
                clean.push_back(c);
        if (clean.size() >= 2 && seen.insert(clean).second)
            words.push_back(clean);
    }
    std::shuffle(words.begin(), words.end(), rng);
    static const char* syll[] = {"ba", "ce", "di", "fo", "gu", "la", "me",
                                 "ni", "po", "ru", "sa", "te", "vi", "zo"};
    while (int(words.size()) < n) {
        std::string s;
        int k = 2 + int(rng() % 3);
        for (int i = 0; i < k; ++i)
            s += syll[rng() % 14];
        if (seen.insert(s).second)
            words.push_back(s);
    }
    words.resize(n);
    return words;
}

} // namespace

std::vector<vqindex::Document> makeCorpus(int documents, uint32_t seed, int vocabulary)
{
    std::mt19937 rng(seed);
    auto words = vocabularyOf(vocabulary, rng);
    // Zipf-like: index = floor(n^u) over a uniform u.
    std::uniform_real_distribution<double> u(0.0, 1.0);
    auto pick = [&]() {
        double x = std::pow(double(vocabulary), u(rng)) - 1.0;
        return words[std::min<size_t>(size_t(x), words.size() - 1)];
    };
    std::vector<vqindex::Document> docs;
    for (int d = 0; d < documents; ++d) {
        vqindex::Document doc{d, {}};
        int fields = 1 + int(rng() % 3);
        for (int f = 1; f <= fields; ++f) {
            std::string text;
            int paragraphs = 1 + int(rng() % 2);
            for (int p = 0; p < paragraphs; ++p) {
                if (p)
                    text += '\n';
                int sentences = 1 + int(rng() % 3);
                for (int s = 0; s < sentences; ++s) {
                    int n = 2 + int(rng() % 7);
                    for (int i = 0; i < n; ++i)
                        text += pick() + (i + 1 < n ? " " : ". ");
                }
            }
            doc.fields.push_back({f, text});
        }
        docs.push_back(doc);
    }
    return docs;
}

Model modelOf(const std::vector<vqindex::Document>& docs, uint8_t levels)
{
    Model m;
    for (auto& d : docs)
        for (auto& t : vqindex::tokenize(d, levels))
            m[t.word].push_back({d.number, t.pos});
    for (auto& [k, v] : m)
        std::sort(v.begin(), v.end(),
                  [](auto& a, auto& b) { return a.doc != b.doc ? a.doc < b.doc : a.pos < b.pos; });
    return m;
}

std::set<int32_t> docsOf(const std::vector<vqindex::Occurrence>& occ)
{
    std::set<int32_t> s;
    for (auto& o : occ)
        s.insert(o.doc);
    return s;
}

} // namespace vqtest
