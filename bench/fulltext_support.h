// The full-text engine as the benchmarks drive it: an index base written from generated
// documents into a temporary folder and opened, and queries of words and operators parsed
// and evaluated as a session would. One index is open at a time (the engine's query
// stack is global).
#pragma once

#include "search/engine.h"
#include "search/lo.h"
#include "search/oper.h"
#include "search/quest.h"
#include "search/stopword.h"
#include "tools/vqindex/corpusindex.h"
#include "tools/vqindex/indexwriter.h"

#include "platform/kernel/paths.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace vqbench {

struct EngineIndex
{
    std::string folder;
    MirIndex index{};
    MirIndexRef list[2] = {{0, 0, 0, 0}, {0xFF, 0, 0, 0}};
    MirIndexRef* lists[2] = {list, nullptr};
    int8_t pairs[3] = {0, 0, -1};
    std::vector<std::string> frequent, rare; // 40 of the most frequent keys, 40 of middle rank
    double buildSeconds = 0;                 // inverting and writing the base
    uintmax_t bytes = 0;                     // the base's size on disk
    bool ok = false;

    EngineIndex(const std::vector<vqindex::Document>& docs, uint8_t levels = 7)
    {
        char pattern[] = "/tmp/vqsearchXXXXXX";
        if (!mkdtemp(pattern))
            return;
        folder = pattern;
        auto start = std::chrono::steady_clock::now();
        auto keys = vqindex::invert(docs, levels);
        vqindex::BaseLayout layout;
        layout.documentCount = uint32_t(docs.size());
        vqindex::BaseInfo info;
        if (!vqindex::writeIndexBase(folder + "/words.abp", keys, layout, &info).empty())
            return;
        buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (auto& e : std::filesystem::recursive_directory_iterator(folder))
            if (e.is_regular_file())
                bytes += e.file_size();
        std::vector<std::pair<size_t, std::string>> byCount;
        for (auto& k : keys)
            byCount.push_back({k.occurrences.size(), k.key});
        std::sort(byCount.rbegin(), byCount.rend());
        for (size_t i = 0; i < 40 && i < byCount.size(); ++i)
            frequent.push_back(byCount[i].second);
        for (size_t i = byCount.size() / 2; i < byCount.size() / 2 + 40 && i < byCount.size(); ++i)
            rare.push_back(byCount[i].second);
        std::string windows;
        VqWindowsPathOf(folder + "/words.abp", &windows);
        std::snprintf(index.path, sizeof index.path, "%s", windows.c_str());
        index.positionLevels = levels;
        index.occurrencesWanted = 1;
        AbpSetDocWidth(&index.base, info.widthArgument);
        if (QStackInit(&index, 1, pairs, lists, nullptr, int32_t(docs.size())) != 0 ||
            OpenIndexBase(&index) != 0)
            return;
        LoSetCodeWidth(0x7FFFFFFF);
        LoadWordTables(nullptr, nullptr, nullptr);
        ok = frequent.size() == 40 && rare.size() == 40;
    }

    ~EngineIndex()
    {
        if (ok) {
            CloseIndexBase(&index);
            QStackEnd();
        }
        if (!folder.empty())
            std::filesystem::remove_all(folder);
    }
};

struct Term
{
    std::string text;
    bool isOperator;
    uint8_t unit;
    int distance;
};

inline Term w(const std::string& s)
{
    return {s, false, 0, 0};
}

inline Term o(const char* s, uint8_t unit = 0, int distance = 0)
{
    return {s, true, unit, distance};
}

// Parses and evaluates one query; answers the number of documents found.
inline int32_t run(const std::vector<Term>& terms)
{
    QStackClear();
    QuestCreate();
    for (const Term& t : terms) {
        if (t.isOperator) {
            QuestAddOperator(t.text.c_str(), t.unit, t.distance);
        } else {
            char word[140];
            std::snprintf(word, sizeof word, "%s", t.text.c_str());
            QuestAddTerm(word, 1, 1, nullptr);
        }
    }
    int32_t code = QuestParse(nullptr, nullptr);
    QuestFree();
    int32_t list = -1;
    if (code == 0)
        code = EvalQuest(&list, 0, nullptr);
    int32_t count = 0;
    if (list >= 0)
        count = LoRecordOf(list)->count;
    return count;
}

} // namespace vqbench
