// The full-text index of the generated 50,000-article corpus, built on first use and shared
// by every benchmark of the program: the engine keeps one index open at a time.
#pragma once

#include "bench/fulltext_support.h"
#include "support/corpus.h"

namespace vqbench {

constexpr int kCorpusDocuments = 50000;

inline std::vector<vqindex::Document> corpusDocuments()
{
    std::string wordList = vqtest::frenchCorpus(1 << 20);
    if (wordList.empty())
        return {};
    return vqindex::generateDocuments(vqindex::vocabularyFrom(wordList, 20000, 1), kCorpusDocuments, 2);
}

inline EngineIndex& corpusIndex()
{
    static EngineIndex index(corpusDocuments());
    return index;
}

} // namespace vqbench
