// The full-text engine as the benchmarks drive it: an index base written from generated
// documents into a temporary folder and opened, and queries of words and operators parsed
// and evaluated as a session would. One index is open at a time (the engine's query
// stack is global).
#pragma once

#include "bench/fulltext_corpus.h"
#include "search/engine/engine.h"
#include "search/filters/stopword.h"
#include "search/queries/oper.h"
#include "search/queries/quest.h"
#include "search/results/lo.h"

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

// An index base opened for queries; the one the engine's query stack works on.
struct EngineIndex
{
    std::string folder; // a temporary folder removed with the index, when built here
    MirIndex index{};
    MirIndexRef list[2] = {{0, 0, 0, 0}, {0xFF, 0, 0, 0}};
    MirIndexRef* lists[2] = {list, nullptr};
    int8_t pairs[3] = {0, 0, -1};
    std::vector<std::string> frequent, rare;
    bool ok = false;

    EngineIndex() = default;

    // Builds the index of docs in a temporary folder and opens it.
    explicit EngineIndex(const std::vector<vqindex::Document>& docs, uint8_t levels = 7)
    {
        char pattern[] = "/tmp/vqsearchXXXXXX";
        if (!mkdtemp(pattern))
            return;
        folder = pattern;
        uint32_t width = 0;
        if (buildEngineIndex(folder + "/words.abp", docs, levels, &frequent, &rare, &width) >= 0)
            open(folder + "/words.abp", levels, width, int32_t(docs.size()));
    }

    bool open(const std::string& path, uint8_t levels, uint32_t widthArgument, int32_t documents)
    {
        std::string windows;
        VqWindowsPathOf(path, &windows);
        std::snprintf(index.path, sizeof index.path, "%s", windows.c_str());
        index.positionLevels = levels;
        index.occurrencesWanted = 1;
        AbpSetDocWidth(&index.base, widthArgument);
        if (QStackInit(&index, 1, pairs, lists, nullptr, documents) != 0 || OpenIndexBase(&index) != 0)
            return false;
        LoSetCodeWidth(0x7FFFFFFF);
        LoadWordTables(nullptr, nullptr, nullptr);
        ok = frequent.size() == 40 && rare.size() == 40;
        return ok;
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

// Parses and evaluates one query; answers the engine's code and leaves its result list in
// *list (-1 for none).
inline int32_t evaluate(const std::vector<Term>& terms, int32_t* list)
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
    *list = -1;
    if (code == 0)
        code = EvalQuest(list, 0, nullptr);
    return code;
}

// Parses and evaluates one query; answers the number of documents found.
inline int32_t run(const std::vector<Term>& terms)
{
    int32_t list = -1;
    evaluate(terms, &list);
    int32_t count = 0;
    if (list >= 0)
        count = LoRecordOf(list)->count;
    return count;
}

// Parses and evaluates one query; folds the documents found into *digest, each once.
inline int32_t runDigest(const std::vector<Term>& terms, uint64_t* digest)
{
    int32_t list = -1;
    evaluate(terms, &list);
    if (list < 0)
        return 0;
    int32_t count = 0, doc = -1, third = 0, fourth = 0, last = -1, found = 0;
    for (int32_t c = LoFirst(list, &count, &doc, &third, &fourth); c == 0 && doc != -1;
         c = LoNext(list, &doc, &third, &fourth))
        if (doc != last) {
            digestDocuments(digest, doc);
            last = doc;
            ++found;
        }
    // The end of each query's set, so that sets that only split apart differently differ.
    digestDocuments(digest, -1);
    return found;
}

} // namespace vqbench
