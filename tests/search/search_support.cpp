#include "search_support.h"

#include "support/corpus.h"

#include <algorithm>

namespace vqtest {

std::vector<vqindex::Document> makeCorpus(int documents, uint32_t seed, int vocabulary)
{
    static const std::string list = frenchCorpus(400000);
    return vqindex::generateDocuments(vqindex::vocabularyFrom(list, vocabulary, seed), documents, seed);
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
