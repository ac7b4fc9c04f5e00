// Indexes for the engine's tests, built with the index builder from generated corpora,
// and a plain in-memory model of the same documents to check every answer against.
#pragma once

#include "support/isolated_home.h"
#include "support/tempdir.h"
#include "tools/vqindex/corpusindex.h"
#include "tools/vqindex/indexwriter.h"

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace vqtest {

// Documents of French words (Debian's wfrench when installed, else generated syllables),
// a few fields each, sentences of a few words, a Zipf-like word choice so that some
// words are frequent and many rare.
std::vector<vqindex::Document> makeCorpus(int documents, uint32_t seed, int vocabulary = 2000);

// The model: for each key, the sorted (document, position) occurrences.
using Model = std::map<std::string, std::vector<vqindex::Occurrence>>;
Model modelOf(const std::vector<vqindex::Document>& docs, uint8_t levels);
std::set<int32_t> docsOf(const std::vector<vqindex::Occurrence>& occ);

} // namespace vqtest
