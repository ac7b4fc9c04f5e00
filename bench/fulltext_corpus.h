// What the full-text benchmarks share with the program that measures Xapian beside them
// (which must not take the reader's own heap): building the engine's index base from
// generated documents, the words the queries use, and the kinds of query compared.
#pragma once

#include "bench/bench_timing.h"
#include "tools/vqindex/corpusindex.h"
#include "tools/vqindex/indexwriter.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vqbench {

// The kinds of query compared with Xapian, in the order both programs report them.
inline const char* const kQueryKinds[] = {"rare_word",       "frequent_word",  "and_two_words",
                                          "and_three_words", "or_two_words",   "except",
                                          "adjacent_words",  "words_within_3", "prefix"};

// 40 of the most frequent keys and 40 of middle rank: the words the queries use.
inline void pickWords(const std::vector<vqindex::KeyRecord>& keys, std::vector<std::string>* frequent,
                      std::vector<std::string>* rare)
{
    std::vector<std::pair<size_t, std::string>> byCount;
    for (auto& k : keys)
        byCount.push_back({k.occurrences.size(), k.key});
    std::sort(byCount.rbegin(), byCount.rend());
    for (size_t i = 0; i < 40 && i < byCount.size(); ++i)
        frequent->push_back(byCount[i].second);
    for (size_t i = byCount.size() / 2; i < byCount.size() / 2 + 40 && i < byCount.size(); ++i)
        rare->push_back(byCount[i].second);
}

inline uintmax_t folderBytes(const std::string& folder)
{
    uintmax_t bytes = 0;
    for (auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            bytes += e.file_size();
    return bytes;
}

// The index base of a set of documents written into path; the seconds it took (inverting
// and writing), or a negative number when it failed.
inline double buildEngineIndex(const std::string& path, const std::vector<vqindex::Document>& docs,
                               uint8_t levels, std::vector<std::string>* frequent,
                               std::vector<std::string>* rare, uint32_t* widthArgument)
{
    auto start = std::chrono::steady_clock::now();
    auto keys = vqindex::invert(docs, levels);
    vqindex::BaseLayout layout;
    layout.documentCount = uint32_t(docs.size());
    vqindex::BaseInfo info;
    if (!vqindex::writeIndexBase(path, keys, layout, &info).empty())
        return -1;
    double seconds = secondsSince(start);
    *widthArgument = info.widthArgument;
    pickWords(keys, frequent, rare);
    return seconds;
}

// A digest of a set of document numbers given in increasing order (FNV-1a over each
// number's four bytes), folded into *digest: two engines that found the same documents
// for the same queries give the same digest.
inline void digestDocuments(uint64_t* digest, int32_t doc)
{
    for (int i = 0; i < 4; ++i) {
        *digest ^= (static_cast<uint32_t>(doc) >> (8 * i)) & 0xFF;
        *digest *= 1099511628211ULL;
    }
}
inline constexpr uint64_t kDigestStart = 14695981039346656037ULL;

} // namespace vqbench
