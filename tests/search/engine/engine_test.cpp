// Queries written by the builders, parsed and evaluated over indexes made by the index
// builder; every answer is checked against a plain in-memory inverted index.
#include "search/engine/abpcore.h"
#include "search/engine/engine.h"
#include "search/engine/thes.h"
#include "search/filters/stopword.h"
#include "search/queries/oper.h"
#include "search/queries/quest.h"
#include "search/results/lo.h"

#include "search_support.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>

using namespace vqtest;

namespace {

struct Q;
using QP = std::shared_ptr<Q>;

// A query: a term (word, pattern, related word or saved list) or an operator of two.
struct Q
{
    enum Type { Word, Pattern, Related, List, Op } type = Word;
    std::string text;
    int criterion = 1;
    int flags = 1; // 1: the criterion's first index list, 0: its second
    std::string relation;
    std::string op;
    uint8_t unit = 0;
    int distance = 0;
    QP left, right;
};

QP word(const std::string& w, int criterion = 1, int flags = 1)
{
    auto q = std::make_shared<Q>();
    q->text = w;
    q->criterion = criterion;
    q->flags = flags;
    return q;
}

QP pattern(const std::string& p, int criterion = 1)
{
    auto q = word(p, criterion, 1);
    q->type = Q::Pattern;
    return q;
}

QP op(QP l, const std::string& o, QP r, uint8_t unit = 0, int distance = 0)
{
    auto q = std::make_shared<Q>();
    q->type = Q::Op;
    q->op = o;
    q->left = l;
    q->right = r;
    q->unit = unit;
    q->distance = distance;
    return q;
}

class EngineTest : public ::testing::Test
{
protected:
    static constexpr int kA = 1500, kAll = 2700;
    static constexpr uint8_t kLevels = 7;
    static constexpr const char* kNames[2] = {"a.abp", "b.abp"};

    // The corpus, its models and its two index bases are made once for the suite (most of
    // what a test costs under the sanitizers); each test opens its own copy of the bases.
    struct Corpus
    {
        TempDir dir;
        Model modelA, modelB; // B's documents as the engine numbers them (offset kA)
        uint32_t widths[2] = {};
        std::string error;
    };
    static inline Corpus* sCorpus = nullptr;

    static void SetUpTestSuite()
    {
        sCorpus = new Corpus;
        std::vector<vqindex::Document> docs = makeCorpus(kAll, 2024, 2500);
        std::vector<vqindex::Document> a(docs.begin(), docs.begin() + kA), b(docs.begin() + kA, docs.end());
        for (auto& d : b)
            d.number -= kA;
        sCorpus->modelA = modelOf(a, kLevels);
        for (auto& [k, occ] : modelOf(b, kLevels))
            for (auto& o : occ)
                sCorpus->modelB[k].push_back({o.doc + kA, o.pos});
        const std::vector<vqindex::Document>* parts[2] = {&a, &b};
        for (int i = 0; i < 2 && sCorpus->error.empty(); ++i) {
            vqindex::BaseLayout layout;
            layout.documentCount = uint32_t(parts[i]->size());
            vqindex::BaseInfo info;
            sCorpus->error = vqindex::writeIndexBase(sCorpus->dir.file(kNames[i]),
                                                     vqindex::invert(*parts[i], kLevels), layout, &info);
            sCorpus->widths[i] = info.widthArgument;
        }
    }
    static void TearDownTestSuite()
    {
        delete sCorpus;
        sCorpus = nullptr;
    }

    IsolatedHome home;
    TempDir dir;
    const Model& modelA = sCorpus->modelA;
    const Model& modelB = sCorpus->modelB;
    MirIndex indexes[2] = {};
    MirIndexRef list0[2], list1[2], list2[3];
    MirIndexRef* lists[4] = {list0, list1, list2, nullptr};
    int8_t pairs[5] = {0, 1, 2, 2, -1};

    void SetUp() override
    {
        ASSERT_EQ(sCorpus->error, "");
        for (int i = 0; i < 2; ++i) {
            dir.write(kNames[i], TempDir::read(sCorpus->dir.file(kNames[i])));
            MirIndex& ix = indexes[i];
            ix.positionLevels = kLevels;
            ix.occurrencesWanted = 1;
            std::snprintf(ix.path, sizeof ix.path, "%s", windowsPath(dir.file(kNames[i])).c_str());
            AbpSetDocWidth(&ix.base, sCorpus->widths[i]);
        }
        list0[0] = {0, 0, 0, 0};
        list0[1] = {0xFF, 0, 0, 0};
        list1[0] = {1, 0, kA, 0};
        list1[1] = {0xFF, 0, 0, 0};
        list2[0] = {0, 0, 0, 0};
        list2[1] = {1, 0, kA, 0};
        list2[2] = {0xFF, 0, 0, 0};
        ASSERT_EQ(QStackInit(indexes, 2, pairs, lists, nullptr, kAll), 0);
        LoSetCodeWidth(0x7FFFFFFF);
        ASSERT_EQ(OpenIndexBase(&indexes[0]), 0);
        ASSERT_EQ(OpenIndexBase(&indexes[1]), 0);
        indexes[1].base.docOffset = kA;
        ASSERT_EQ(LoadWordTables(nullptr, nullptr, nullptr), 0);
        countsMode = firstPosMode = 0;
    }

    void TearDown() override
    {
        CloseIndexBase(&indexes[0]);
        CloseIndexBase(&indexes[1]);
        QStackEnd();
        FreeHighlightQueue();
        FreeStopwords();
    }

    // ---------------------------------------------------------------- the engine
    void write(const QP& q, bool top)
    {
        if (q->type == Q::Op) {
            if (!top)
                QuestOpenParen();
            write(q->left, false);
            QuestAddOperator(q->op.c_str(), q->unit, q->distance);
            write(q->right, false);
            if (!top)
                QuestCloseParen();
            return;
        }
        char text[200];
        std::snprintf(text, sizeof text, "%s", q->text.c_str());
        const char* relation = q->type == Q::List      ? "#"
                               : q->type == Q::Related ? q->relation.c_str()
                                                       : nullptr;
        ASSERT_EQ(QuestAddTerm(text, q->criterion, uint8_t(q->flags), relation), 0);
    }

    int32_t evaluate(const QP& q, std::set<int32_t>* docsOut, int32_t* listOut = nullptr, int32_t mode = 0,
                     const char* setB = nullptr)
    {
        QStackClear();
        EXPECT_EQ(QuestCreate(), 0);
        write(q, true);
        int32_t code = QuestParse(nullptr, setB);
        QuestFree();
        int32_t list = -1;
        if (code == 0)
            code = EvalQuest(&list, mode, nullptr);
        docsOut->clear();
        if (list >= 0) {
            int32_t count = 0, doc = -1, third = 0, fourth = 0;
            EXPECT_EQ(LoOpen(list), 0);
            int32_t c = LoFirst(list, &count, &doc, &third, &fourth);
            while (c == 0 && doc != -1) {
                docsOut->insert(doc);
                c = LoNext(list, &doc, &third, &fourth);
            }
            EXPECT_EQ(c, 0);
            LoClose(list);
        }
        if (listOut)
            *listOut = list;
        return code;
    }

    // ---------------------------------------------------------------- the model
    std::vector<const Model*> modelsOf(const QP& q) const
    {
        bool second = q->type != Q::Pattern && q->flags == 0;
        int list = pairs[2 * (q->criterion - 1) + (second ? 1 : 0)];
        if (list == 0)
            return {&modelA};
        if (list == 1)
            return {&modelB};
        return {&modelA, &modelB};
    }

    static bool matches(const std::string& pat, const std::string& key)
    {
        auto star = pat.find('*');
        auto q = pat.find('?');
        if (q == std::string::npos)
            return key.compare(0, star, pat, 0, star) == 0;
        if (key.size() != pat.size())
            return false;
        for (size_t i = 0; i < key.size(); ++i)
            if (pat[i] != '?' && pat[i] != key[i])
                return false;
        return true;
    }

    std::vector<vqindex::Occurrence> occurrences(const QP& q) const
    {
        std::vector<vqindex::Occurrence> out;
        for (const Model* m : modelsOf(q)) {
            if (q->type != Q::Pattern) {
                auto it = m->find(q->text);
                if (it != m->end())
                    out.insert(out.end(), it->second.begin(), it->second.end());
                continue;
            }
            for (auto& [key, occ] : *m)
                if (matches(q->text, key))
                    out.insert(out.end(), occ.begin(), occ.end());
        }
        std::sort(out.begin(), out.end(),
                  [](auto& x, auto& y) { return x.doc != y.doc ? x.doc < y.doc : x.pos < y.pos; });
        return out;
    }

    std::set<int32_t> expected(const QP& q) const
    {
        if (q->type != Q::Op)
            return docsOf(occurrences(q));
        if (q->unit) {
            auto a = occurrences(q->left), b = occurrences(q->right);
            int d = std::abs(q->distance);
            std::set<int32_t> out;
            for (auto& x : a)
                for (auto it = std::lower_bound(b.begin(), b.end(), x.doc,
                                                [](auto&o, int32_t d) { return o.doc < d; });
                     it != b.end() && it->doc == x.doc; ++it) {
                    const auto& y = *it;
                    bool near = q->unit == 1   ? std::abs(x.pos - y.pos) <= d
                                : q->unit == 2 ? (x.pos >> 8) == (y.pos >> 8)
                                               : (x.pos >> 16) == (y.pos >> 16);
                    if (near)
                        out.insert(x.doc);
                }
            return out;
        }
        auto l = expected(q->left), r = expected(q->right);
        std::set<int32_t> out;
        if (q->op == "AND")
            std::set_intersection(l.begin(), l.end(), r.begin(), r.end(), std::inserter(out, out.end()));
        else if (q->op == "OR")
            std::set_union(l.begin(), l.end(), r.begin(), r.end(), std::inserter(out, out.end()));
        else
            std::set_difference(l.begin(), l.end(), r.begin(), r.end(), std::inserter(out, out.end()));
        return out;
    }

    void check(const QP& q, const std::string& label)
    {
        std::set<int32_t> got;
        int32_t code = evaluate(q, &got);
        auto want = expected(q);
        if (code == QS_NO_DOCUMENT) {
            EXPECT_TRUE(want.empty()) << label << ": 701 but the model has " << want.size();
            return;
        }
        ASSERT_EQ(code, 0) << label << " " << engineErrorText;
        EXPECT_EQ(got, want) << label;
    }

    // A list's entries: document, then the occurrence's third and fourth fields.
    static std::vector<std::array<int32_t, 3>> entriesOf(int32_t list)
    {
        std::vector<std::array<int32_t, 3>> out;
        if (list < 0)
            return out;
        int32_t count = 0, doc = -1, third = 0, fourth = 0;
        EXPECT_EQ(LoOpen(list), 0);
        for (int32_t c = LoFirst(list, &count, &doc, &third, &fourth); c == 0 && doc != -1;
             c = LoNext(list, &doc, &third, &fourth))
            out.push_back({doc, third, fourth});
        LoClose(list);
        return out;
    }

    // The entries of the documents within (ascending or not).
    static std::vector<std::array<int32_t, 3>>
    entriesWithin(const std::vector<std::array<int32_t, 3>>& entries, const std::vector<int32_t>& within)
    {
        const std::set<int32_t> wanted(within.begin(), within.end());
        std::vector<std::array<int32_t, 3>> out;
        for (const auto& entry : entries)
            if (wanted.count(entry[0]))
                out.push_back(entry);
        return out;
    }

    // The skip table of index A's word w (null when none), the lookup leaving the reader at
    // its stream; a whole read of the word, through its table when it has one.
    const AbpSkips* tableOfA(const std::string& w)
    {
        AbpEntry e{};
        std::snprintf(e.key, sizeof e.key, "%s", w.c_str());
        EXPECT_EQ(AbpFind(&e, &indexes[0].base, 1), 0) << w;
        return AbpSkipTable(&indexes[0].base, e.streamOffset, e.count);
    }
    std::vector<std::array<int32_t, 3>> wholeListOfA(const std::string& w)
    {
        tableOfA(w);
        int32_t list = -1;
        EXPECT_EQ(BuildKeyList(0, kLevels, &indexes[0].base, &list, 13), 0) << w;
        const auto entries = entriesOf(list);
        LoFree(&list);
        return entries;
    }

    // Up to n words of index A frequent enough to keep a skip table when read whole, or
    // rare enough to narrow an AND with such a word.
    std::vector<std::string> frequentWords(size_t n) const
    {
        return wordsOfA(n, [](size_t occ) { return occ >= size_t(kSkipTableFrom); });
    }
    std::vector<std::string> rareWords(size_t n) const
    {
        return wordsOfA(
            n, [](size_t occ) { return occ >= 2 && occ * kLimitingShare <= size_t(kSkipTableFrom); });
    }
    std::vector<std::string> wordsOfA(size_t n, bool (*wanted)(size_t)) const
    {
        std::vector<std::string> words;
        for (const auto& [w, occ] : modelA)
            if (words.size() < n && wanted(occ.size()))
                words.push_back(w);
        return words;
    }

    // Words of the corpus by frequency rank.
    std::vector<std::string> vocabulary() const
    {
        std::vector<std::pair<size_t, std::string>> byCount;
        std::map<std::string, size_t> counts;
        for (auto* m : {&modelA, &modelB})
            for (auto& [k, occ] : *m)
                counts[k] += occ.size();
        for (auto& [k, n] : counts)
            byCount.push_back({n, k});
        std::sort(byCount.rbegin(), byCount.rend());
        std::vector<std::string> words;
        for (auto& [n, k] : byCount)
            words.push_back(k);
        return words;
    }
};

TEST_F(EngineTest, RandomQueriesMatchTheModel)
{
    auto words = vocabulary();
    std::mt19937 rng(77);
    auto pick = [&]() {
        // Frequent words mostly, a rare one now and then.
        size_t n = rng() % 4 ? rng() % 60 : rng() % words.size();
        return words[n];
    };
    std::function<QP(int)> gen = [&](int depth) -> QP {
        if (depth == 0 || rng() % 3 == 0) {
            int criterion = 1 + int(rng() % 2);
            if (rng() % 6 == 0) {
                std::string w = pick();
                return pattern(w.substr(0, std::min<size_t>(w.size(), 3 + rng() % 2)) + "*", criterion);
            }
            return word(pick(), criterion, int(rng() % 2));
        }
        static const char* ops[] = {"AND", "OR", "EXCEPT"};
        return op(gen(depth - 1), ops[rng() % 3], gen(depth - 1));
    };
    int nonEmpty = 0;
    for (int i = 0; i < 120; ++i) {
        QP q = gen(3);
        check(q, "query " + std::to_string(i));
        nonEmpty += !expected(q).empty();
    }
    EXPECT_GT(nonEmpty, 45);
}

TEST_F(EngineTest, ProximityWindowsMatchTheModel)
{
    auto words = vocabulary();
    std::mt19937 rng(5);
    int found = 0;
    for (int i = 0; i < 60; ++i) {
        std::string a = words[rng() % 40], b = words[rng() % 40];
        int criterion = 1 + int(rng() % 2);
        struct Unit
        {
            uint8_t unit;
            int distance;
        };
        for (Unit u : {Unit{1, 1}, Unit{1, 3}, Unit{1, -3}, Unit{2, 1}, Unit{4, 1}}) {
            QP q = op(word(a, criterion), "AND", word(b, criterion), u.unit, u.distance);
            check(q, a + " near " + b + " unit " + std::to_string(u.unit) + " distance " +
                         std::to_string(u.distance));
            found += !expected(q).empty();
        }
    }
    EXPECT_GT(found, 50);
    // A proximity nested in plain operators.
    QP q = op(op(word(words[0]), "AND", word(words[1]), 1, 4), "OR", word(words[7]));
    check(q, "proximity then OR");
}

// An EXCEPT under a proximity keeps the places of its first operand, which the proximity
// compares: its documents are those where the first word lies near the partner, less those
// holding the excluded word, on either side of the proximity and in counts mode too.
TEST_F(EngineTest, AnExceptUnderAProximityKeepsItsPlaces)
{
    const auto words = vocabulary();
    struct Unit
    {
        uint8_t unit;
        int distance;
    };
    int narrowed = 0;
    for (int i = 0; i < 12; ++i) {
        const std::string a = words[i], b = words[i + 40], c = words[i + 13];
        const std::set<int32_t> excluded = expected(word(b));
        for (Unit u : {Unit{1, 3}, Unit{2, 1}, Unit{4, 1}}) {
            std::set<int32_t> want;
            for (int32_t doc : expected(op(word(a), "AND", word(c), u.unit, u.distance)))
                if (!excluded.count(doc))
                    want.insert(doc);
            const std::set<int32_t> byDocument = expected(op(op(word(a), "EXCEPT", word(b)), "AND", word(c)));
            narrowed += want.size() < byDocument.size();
            const QP sides[] = {op(op(word(a), "EXCEPT", word(b)), "AND", word(c), u.unit, u.distance),
                                op(word(c), "AND", op(word(a), "EXCEPT", word(b)), u.unit, u.distance)};
            for (const QP& q : sides)
                for (int32_t counts : {0, 1}) {
                    countsMode = counts;
                    std::set<int32_t> got;
                    const int32_t code = evaluate(q, &got, nullptr, counts ? 0x80 : 0);
                    countsMode = 0;
                    SCOPED_TRACE(a + " except " + b + " near " + c + ", unit " + std::to_string(u.unit) +
                                 (counts ? ", counts" : ""));
                    if (want.empty() && code == QS_NO_DOCUMENT)
                        continue;
                    ASSERT_EQ(code, 0) << engineErrorText;
                    EXPECT_EQ(got, want);
                }
        }
    }
    EXPECT_GT(narrowed, 10); // the places matter in most of these queries
}

TEST_F(EngineTest, PatternsWithWildcards)
{
    auto words = vocabulary();
    int checked = 0;
    for (size_t i = 0; i < words.size() && checked < 25; i += 37) {
        const std::string& w = words[i];
        if (w.size() < 4)
            continue;
        std::string q1 = w.substr(0, 2) + "?" + w.substr(3);
        check(pattern(q1, 2), q1);
        check(pattern(w.substr(0, 3) + "*", 2), w.substr(0, 3) + "*");
        ++checked;
    }
    // A pattern with an empty prefix finds nothing and is no error.
    std::set<int32_t> got;
    EXPECT_EQ(evaluate(pattern("*ab", 1), &got), 0);
    EXPECT_TRUE(got.empty());
}

// A prefix finds exactly the documents of the union of its keys' lists, whether it matches
// one key or hundreds: alone (its documents gathered in the vector), in an OR, under a
// proximity operator (its occurrences merged with their places) and in counts mode; the
// list's count is the number of its documents.
TEST_F(EngineTest, PrefixesFindTheUnionOfTheirKeys)
{
    // The keys of index A that each prefix of its keys matches.
    std::map<std::string, size_t> keysOf;
    for (const auto& [k, occ] : modelA)
        for (size_t n = 1; n <= 5 && n < k.size(); ++n)
            ++keysOf[k.substr(0, n)];
    struct Row
    {
        const char* what;
        size_t fewest, most;
    };
    const Row rows[] = {
        {"one key", 1, 1}, {"a few keys", 2, 5}, {"tens of keys", 10, 60}, {"hundreds of keys", 150, 100000}};
    const auto words = vocabulary();
    for (const Row& row : rows) {
        std::vector<std::string> prefixes;
        for (const auto& [p, n] : keysOf)
            if (n >= row.fewest && n <= row.most && prefixes.size() < 4)
                prefixes.push_back(p);
        ASSERT_FALSE(prefixes.empty()) << row.what;
        for (const auto& p : prefixes) {
            SCOPED_TRACE(std::string(row.what) + ": " + p + "*");
            for (int criterion : {1, 2}) {
                QP q = pattern(p + "*", criterion);
                std::set<int32_t> got;
                int32_t list = -1;
                ASSERT_EQ(evaluate(q, &got, &list), 0) << engineErrorText;
                EXPECT_EQ(got, expected(q));
                ASSERT_NE(LoRecordOf(list), nullptr);
                EXPECT_EQ(LoRecordOf(list)->count, int32_t(got.size()));
                check(op(q, "OR", word(words[3], criterion)), "OR");
                check(op(q, "AND", word(words[1], criterion), 1, 3), "within 3");
                check(op(word(words[0], criterion), "AND", q, 2, 1), "same sentence");
            }
            std::set<int32_t> counted;
            countsMode = 1;
            ASSERT_EQ(evaluate(pattern(p + "*", 1), &counted, nullptr, 0x80), 0) << engineErrorText;
            EXPECT_EQ(counted, expected(pattern(p + "*", 1))) << "counts mode";
            countsMode = firstPosMode = 0;
        }
    }
    // A prefix no key has finds nothing.
    std::set<int32_t> none;
    EXPECT_EQ(evaluate(pattern("zzzzq*", 1), &none), QS_NO_DOCUMENT);
    EXPECT_TRUE(none.empty());
}

TEST_F(EngineTest, StopWordsAreDroppedFromQueries)
{
    auto words = vocabulary();
    std::string path = dir.file("stop.txt");
    ASSERT_EQ(vqindex::writeStopWords(path, {"le", words[0]}), "");
    ASSERT_EQ(LoadWordTables(nullptr, nullptr, windowsPath(path).c_str()), 0);
    EXPECT_EQ(stopwordsOff, 0);
    std::set<int32_t> got;
    ASSERT_EQ(evaluate(op(word(words[0]), "AND", word(words[3])), &got), 0);
    EXPECT_EQ(got, expected(word(words[3])));
    EXPECT_EQ(evaluate(word(words[0]), &got), QUEST_EMPTY);
    // A stop-word file that cannot be read turns stop words off.
    EXPECT_EQ(LoadWordTables(nullptr, nullptr, windowsPath(dir.file("none")).c_str()), ENGINE_STOPWORDS);
    EXPECT_EQ(stopwordsOff, 1);
    check(word(words[0]), "stop words off");
}

TEST_F(EngineTest, RelatedWordsWidenThroughTheThesaurus)
{
    auto words = vocabulary();
    std::string x = words[50], y = words[51], z = words[52];
    vqindex::BaseInfo info;
    std::string thes = dir.file("thes");
    ASSERT_EQ(vqindex::writeThesaurus(thes, {{x, 3, {y, z}}, {y, 1, {z}}}, &info), "");
    ThesaurusSetKeyWidth(int32_t(info.widthArgument));
    ASSERT_EQ(EngineOpenThesaurus(windowsPath(thes).c_str()), 0);
    auto q = word(x, 2);
    q->type = Q::Related;
    q->relation = "SYN";
    std::set<int32_t> got;
    ASSERT_EQ(evaluate(q, &got), 0) << engineErrorText;
    std::set<int32_t> want = expected(word(x, 2));
    for (auto& w : {y, z})
        for (int32_t d : expected(word(w, 2)))
            want.insert(d);
    EXPECT_EQ(got, want);
    // The widened words are highlighted, with the narrower terms of the related ones.
    ASSERT_EQ(BuildHighlightWords(0), 0);
    std::set<std::string> highlighted(HighLightQueueWord, HighLightQueueWord + highlightCount);
    EXPECT_EQ(highlighted, (std::set<std::string>{x, y, z}));

    // The expansion widens by the thesaurus it is given, not by the engine's.
    ASSERT_TRUE(modelA.count(x));
    std::string w;
    for (size_t i = 53; i < words.size() && w.empty(); ++i)
        if (modelA.count(words[i]))
            w = words[i];
    ASSERT_FALSE(w.empty());
    std::string own = dir.file("own");
    ASSERT_EQ(vqindex::writeThesaurus(own, {{x, 3, {w}}}, &info), "");
    ThesaurusSetKeyWidth(int32_t(info.widthArgument));
    Thesaurus other{};
    ThesaurusInit(&other, windowsPath(own).c_str(), "");
    ASSERT_EQ(ThesaurusOpen(&other, 1), 0);
    for (const int32_t depth : {1, 0}) {
        SCOPED_TRACE(depth);
        int32_t list = -1;
        ASSERT_EQ(expandRelated(&indexes[0], &other, x.c_str(), 3, depth, &list), 0) << engineErrorText;
        std::set<int32_t> widened;
        for (const auto& e : entriesOf(list))
            widened.insert(e[0]);
        LoFree(&list);
        std::set<int32_t> expect = expected(word(x));
        if (depth)
            for (int32_t d : expected(word(w)))
                expect.insert(d);
        EXPECT_EQ(widened, expect);
    }
    ThesaurusClose(&other);
}

TEST_F(EngineTest, HighlightWordsOfAQuery)
{
    auto words = vocabulary();
    std::string p = words[5].substr(0, 3);
    std::set<int32_t> got;
    ASSERT_EQ(evaluate(op(op(word(words[2]), "OR", pattern(p + "*")), "EXCEPT", word(words[9])), &got), 0);
    ASSERT_EQ(BuildHighlightWords(0), 0);
    std::set<std::string> highlighted(HighLightQueueWord, HighLightQueueWord + highlightCount);
    std::set<std::string> want{words[2]};
    for (auto& [k, occ] : modelA)
        if (k.compare(0, p.size(), p) == 0)
            want.insert(k);
    EXPECT_EQ(highlighted, want); // the EXCEPT side is not highlighted
}

// The words a query enters for highlighting: a proximity writes its partner and distance
// after each word of its operands; an OR or an EXCEPT beneath it adds no partner of its own.
TEST_F(EngineTest, ProximitiesChainTheWordsOfTheirOperands)
{
    const auto words = vocabulary();
    const std::string a = words[0], b = words[1], c = words[2];
    const std::string lone = "\xFE"; // the partner is an operator, which has no text
    struct Case
    {
        const char* what;
        QP query;
        std::set<std::string> entered;
    };
    const Case cases[] = {
        {"(a OR b) within 2 sentences of c",
         op(op(word(a), "OR", word(b)), "AND", word(c), 2, 2),
         {a + " <EXPR>2 " + c, b + " <EXPR>2 " + c, lone}},
        {"(a EXCEPT b) within 2 words of c",
         op(op(word(a), "EXCEPT", word(b)), "AND", word(c), 1, 2),
         {a + " <EXPR>2 " + c, lone}},
        {"(a within 2 words of b) within 5 words of c",
         op(op(word(a), "AND", word(b), 1, 2), "AND", word(c), 1, 5),
         {a + " <EXPR>2 " + b + " <EXPR>5 " + c, b + " <EXPR>2 " + a + " <EXPR>5 " + c, lone}},
        {"(a within 3 words of b) OR c",
         op(op(word(a), "AND", word(b), 1, 3), "OR", word(c)),
         {a + " <EXPR>3 " + b, b + " <EXPR>3 " + a, c}},
        {"a within the paragraph of b", op(word(a), "AND", word(b), 4, 1), {a, b}},
    };
    for (const Case& t : cases) {
        std::set<int32_t> got;
        ASSERT_EQ(evaluate(t.query, &got), 0) << t.what << ": " << engineErrorText;
        std::set<std::string> entered;
        for (int32_t i = 0; i < enteredCount; ++i)
            entered.insert(EnteredQueueWord[i].text);
        EXPECT_EQ(entered, t.entered) << t.what;
    }
}

TEST_F(EngineTest, SavedResultsComeBackAsOperands)
{
    auto words = vocabulary();
    for (QP saved : {word(words[1]), op(word(words[0]), "AND", word(words[4]), 1, 5)}) {
        int32_t list = -1;
        std::set<int32_t> got;
        ASSERT_EQ(evaluate(saved, &got, &list), 0);
        std::string name = windowsPath(dir.file("JQ" + std::to_string(list) + ".res"));
        ASSERT_EQ(SaveResult(name.c_str(), &list, 1), 0);
        EXPECT_EQ(list, -1);
        auto listOperand = word(name, 0, 0);
        listOperand->type = Q::List;
        QP q = op(listOperand, "AND", word(words[6], 2));
        std::set<int32_t> want, a = expected(saved), b = expected(word(words[6], 2));
        std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::inserter(want, want.end()));
        ASSERT_EQ(evaluate(q, &got), 0) << engineErrorText;
        EXPECT_EQ(got, want);
        // The saved result's words came back with it.
        ASSERT_EQ(BuildHighlightWords(0), 0);
        std::set<std::string> highlighted(HighLightQueueWord, HighLightQueueWord + highlightCount);
        EXPECT_TRUE(highlighted.count(words[6]));
        EXPECT_TRUE(highlighted.count(saved->type == Q::Op ? words[0] : words[1])) << *highlighted.begin();
        FreeHighlightQueue();
        EXPECT_EQ(DeleteResult(name.c_str()), 0);
    }
    EXPECT_EQ(DeleteResult(windowsPath(dir.file("never.res")).c_str()), QS_DELETE_RESULT);
}

// The lookups over a base of a few keys, one document each, and a thesaurus that relates mot
// to a key, then to a word that is no key.
TEST_F(EngineTest, LookupsOverAFewKeys)
{
    const char* keys[] = {"*zeta", "ab*cxd", "abcd", "abcde", "abce", "abxd", "azur", "mot", "voisin"};
    std::vector<vqindex::KeyRecord> records;
    for (int32_t d = 0; d < 9; ++d) {
        vqindex::KeyRecord r;
        r.key = keys[d];
        r.value = d;
        r.occurrences.push_back({d, 0x01000101});
        records.push_back(r);
    }
    vqindex::BaseLayout layout;
    layout.documentCount = 9;
    vqindex::BaseInfo info;
    ASSERT_EQ(vqindex::writeIndexBase(dir.file("few.abp"), records, layout, &info), "");
    MirIndex few{};
    few.positionLevels = kLevels;
    few.occurrencesWanted = 1;
    std::snprintf(few.path, sizeof few.path, "%s", windowsPath(dir.file("few.abp")).c_str());
    AbpSetDocWidth(&few.base, info.widthArgument);
    ASSERT_EQ(OpenIndexBase(&few), 0);
    ASSERT_EQ(vqindex::writeThesaurus(dir.file("rel"), {{"mot", 3, {"voisin", "absent", "azur"}}}, &info),
              "");
    ThesaurusSetKeyWidth(int32_t(info.widthArgument));
    Thesaurus thesaurus{};
    ThesaurusInit(&thesaurus, windowsPath(dir.file("rel")).c_str(), "");
    ASSERT_EQ(ThesaurusOpen(&thesaurus, 1), 0);
    lookupFlags = 0;
    auto docs = [](int32_t list) {
        std::set<int32_t> out;
        for (const auto& e : entriesOf(list))
            out.insert(e[0]);
        return out;
    };
    auto entered = [] {
        std::vector<std::string> out;
        for (int32_t i = 0; i < enteredCount; ++i)
            out.push_back(std::to_string(EnteredQueueWord[i].kind) + EnteredQueueWord[i].text);
        return out;
    };
    struct Case
    {
        const char* pattern;
        int32_t code;
        std::set<int32_t> docs;
        std::vector<std::string> entered;
    };
    const Case cases[] = {
        {"ab?d", 0, {2, 5}, {"4abcd", "4abxd"}},
        {"a*b", 0, {1, 2, 3, 4, 5, 6}, {"4ab*cxd", "4abcd", "4abcde", "4abce", "4abxd", "4azur"}},
        {"ab*c?d", 0, {1}, {"4ab*cxd"}}, // the prefix runs to the "?", its "*" a plain character
        {"abz*", ENGINE_NO_DOCUMENT, {}, {}},
        {"*cd", 0, {}, {}}, // no prefix: no list, and no error
        {"zz*", 0, {}, {}}, // a prefix above every key: the same
    };
    for (const Case& c : cases) {
        FreeEnteredQueue();
        ASSERT_EQ(NewEnteredQueue(400), 0);
        QStackClear();
        int32_t list = -1;
        EXPECT_EQ(LookupPattern(&few, c.pattern, &list), c.code) << c.pattern;
        EXPECT_EQ(docs(list), c.docs) << c.pattern;
        EXPECT_EQ(entered(), c.entered) << c.pattern;
        if (c.code)
            EXPECT_STREQ(engineErrorText, c.pattern);
    }
    // In counts mode the union that is the question's last item ends as a list of counts.
    countsMode = 1;
    lookupFlags = 0x80;
    lastItemFlag = 1;
    QStackClear();
    int32_t counted = -1;
    ASSERT_EQ(LookupPattern(&few, "ab?d", &counted), 0);
    EXPECT_NE(lookupFlags & 0x80, 0);
    ASSERT_NE(LoRecordOf(counted), nullptr);
    EXPECT_NE(LoRecordOf(counted)->flags & LO_COUNTS, 0u);
    EXPECT_EQ(docs(counted), (std::set<int32_t>{2, 5}));
    countsMode = lastItemFlag = lookupFlags = 0;
    // A word that is no key: no list, the word named, nothing entered.
    FreeEnteredQueue();
    ASSERT_EQ(NewEnteredQueue(400), 0);
    QStackClear();
    int32_t list = 5;
    EXPECT_EQ(LookupWord(&few, "nul", &list, 13, 0), ENGINE_NO_DOCUMENT);
    EXPECT_EQ(list, -1);
    EXPECT_STREQ(engineErrorText, "nul");
    EXPECT_TRUE(entered().empty());
    // A word known only in its star form: the star form's documents, the word entered as found
    // and then as widened, since the thesaurus relates nothing to it.
    ASSERT_EQ(expandRelated(&few, &thesaurus, "zeta", 3, 1, &list), 0);
    EXPECT_EQ(docs(list), std::set<int32_t>{0});
    EXPECT_EQ(entered(), std::vector<std::string>{"6zeta"});
    // The expansion stops at the first related term that is no key, keeping what came before.
    FreeEnteredQueue();
    ASSERT_EQ(NewEnteredQueue(400), 0);
    QStackClear();
    list = -1;
    EXPECT_EQ(expandRelated(&few, &thesaurus, "mot", 3, 1, &list), ENGINE_NO_DOCUMENT);
    EXPECT_STREQ(engineErrorText, "absent");
    EXPECT_EQ(docs(list), (std::set<int32_t>{7, 8}));
    EXPECT_EQ(entered(), (std::vector<std::string>{"4mot", "6voisin"}));
    ThesaurusClose(&thesaurus);
    CloseIndexBase(&few);
}

TEST_F(EngineTest, MalformedQuestionsAreRefused)
{
    QStackClear();
    QuestNode n;
    QuestBlankNode(&n);
    n.kind = QK_AND;
    EXPECT_EQ(QStackPush(&n), QS_INCOMPLETE); // an operator with no operands
    EXPECT_EQ(QStackCount(), 0);              // is not kept
    int32_t out = 5;
    EXPECT_EQ(EvalQuest(&out, 0, nullptr), QS_PUSH_FAILED);
    EXPECT_EQ(out, -1);
    QStackClear();
    QuestBlankNode(&n);
    n.kind = QK_WORD;
    n.source = 1;
    n.field = 9; // no such criterion
    std::strcpy(n.text, "x");
    EXPECT_EQ(QStackPush(&n), QS_NO_INDEX);
    n.field = 1;
    n.kind = 9;
    EXPECT_EQ(QStackPush(&n), QS_BAD_KIND);
    n.kind = QK_RELATED;
    std::strcpy(n.text, "*x");
    EXPECT_EQ(QStackPush(&n), QS_RELATED_PATTERN);
    n.kind = QK_OR;
    n.unit = 1;
    EXPECT_EQ(QStackPush(&n), QS_UNIT_MISPLACED);
    // A unit the indexes do not keep.
    QStackClear();
    QuestBlankNode(&n);
    n.kind = QK_WORD;
    n.source = 1;
    n.field = 1;
    std::strcpy(n.text, "x");
    ASSERT_EQ(QStackPush(&n), 0);
    ASSERT_EQ(QStackPush(&n), 0); // 605 is a warning
    EXPECT_EQ(QStackCount(), 2);
    // but two operands left unjoined are no question to evaluate.
    out = 5;
    EXPECT_EQ(EvalQuest(&out, 0, nullptr), QS_PUSH_FAILED);
    EXPECT_EQ(out, -1);
    QuestBlankNode(&n);
    n.kind = QK_AND;
    n.unit = 8;
    n.depth = 1;
    EXPECT_EQ(QStackPush(&n), QS_NO_FIELDS);
}

TEST_F(EngineTest, DamagedIndexesGiveCodesNotCrashes)
{
    auto words = vocabulary();
    std::string linux = dir.file("b.abp");
    std::string good = TempDir::read(linux);
    std::mt19937 rng(31);
    int refused = 0;
    for (int round = 0; round < 12; ++round) {
        CloseIndexBase(&indexes[1]);
        std::string bad = good;
        for (int i = 0; i < 30; ++i)
            bad[rng() % bad.size()] = char(rng());
        dir.write("b.abp", bad);
        if (OpenIndexBase(&indexes[1]) != 0) {
            ++refused;
            continue;
        }
        indexes[1].base.docOffset = kA;
        for (int i = 0; i < 6; ++i) {
            std::set<int32_t> got;
            QP q = op(word(words[rng() % 80], 2), i % 2 ? "OR" : "AND",
                      pattern(words[rng() % 80].substr(0, 3) + "*", 2));
            int32_t code = evaluate(q, &got);
            refused += code != 0 && code != QS_NO_DOCUMENT;
            for (int32_t d : got)
                EXPECT_TRUE(d >= 0 && d < kAll + (1 << 20)); // whatever was decoded stays a document number
        }
    }
    EXPECT_GT(refused, 0);
    dir.write("b.abp", good);
}

// The second index cut short at a page's edge (a copy that stopped), its keys' pages lost:
// each word gives the documents it gives on the whole index, or the search fails with a
// code. None is answered with the first index's documents alone, as if the second held
// no such word.
TEST_F(EngineTest, AnIndexCutShortGivesAWordsDocumentsOrACode)
{
    const auto words = vocabulary();
    const std::string good = TempDir::read(dir.file("b.abp"));
    for (const size_t cut : {size_t(4096), size_t(16384), size_t(40960)}) {
        SCOPED_TRACE(cut);
        ASSERT_LT(cut, good.size());
        CloseIndexBase(&indexes[1]);
        dir.write("b.abp", good.substr(0, cut));
        ASSERT_EQ(OpenIndexBase(&indexes[1]), 0);
        indexes[1].base.docOffset = kA;
        int refused = 0;
        for (const std::string& w : words) {
            const std::set<int32_t> want = expected(word(w, 2));
            if (want.empty())
                continue;
            std::set<int32_t> got;
            const int32_t code = evaluate(word(w, 2), &got);
            EXPECT_NE(code, QS_NO_DOCUMENT) << w;
            if (code == 0)
                EXPECT_EQ(got, want) << w;
            refused += code != 0;
        }
        EXPECT_GT(refused, 0) << "the cut reaches the pages of the words' keys";
    }
    CloseIndexBase(&indexes[1]);
    dir.write("b.abp", good);
    ASSERT_EQ(OpenIndexBase(&indexes[1]), 0);
}

// A frequent word whose count, damaged, says more occurrences than the rest of the index
// can hold: the search fails with a code, and never first sets room aside for the skip
// table of such a count (gigabytes, zero-filled). Run in a child whose memory cannot grow
// by more than a quarter of a gigabyte.
TEST_F(EngineTest, ACountTheIndexCannotHoldIsRefusedWithoutItsRoom)
{
    const std::vector<std::string> frequent = frequentWords(1);
    ASSERT_FALSE(frequent.empty());
    AbpEntry e{};
    std::snprintf(e.key, sizeof e.key, "%s", frequent[0].c_str());
    ASSERT_EQ(AbpFind(&e, &indexes[0].base, 1), 0);
    // The key's leaf entry ends with its first document, its count and its stream's offset.
    std::string bytes = TempDir::read(dir.file("a.abp"));
    const int32_t data[3] = {e.value, e.count, e.streamOffset};
    const size_t at = bytes.find(std::string(reinterpret_cast<const char*>(data), sizeof data));
    ASSERT_NE(at, std::string::npos);
    const int32_t most = INT32_MAX;
    std::memcpy(&bytes[at + 4], &most, 4);
    CloseIndexBase(&indexes[0]);
    dir.write("a.abp", bytes);
    ASSERT_EQ(OpenIndexBase(&indexes[0]), 0);
    const auto child = [&] {
        std::ifstream status("/proc/self/status");
        uint64_t kilobytes = 0;
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmData:", 0) == 0)
                kilobytes = std::stoull(line.substr(7));
        struct rlimit limit = {(kilobytes << 10) + (uint64_t(1) << 28), RLIM_INFINITY};
        if (kilobytes == 0 || setrlimit(RLIMIT_DATA, &limit) != 0)
            std::_Exit(2);
        std::set<int32_t> got;
        const int32_t code = evaluate(word(frequent[0], 1), &got);
        std::_Exit(code != 0 && code != QS_NO_DOCUMENT ? 0 : 1);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

TEST_F(EngineTest, FieldSetsSearchFurtherIndexes)
{
    auto words = vocabulary();
    for (int i = 0; i < 12; ++i) {
        const std::string& w = words[i * 7];
        std::set<int32_t> got;
        // "1:9": index 1 is searched beside the operand's own index 0; the last number never is.
        ASSERT_EQ(evaluate(word(w, 1, 1), &got, nullptr, 0, "1:9"), 0) << w;
        EXPECT_EQ(got, expected(word(w, 2))) << w;
        ASSERT_EQ(evaluate(word(w, 1, 1), &got, nullptr, 0, "1"), 0) << w; // a single number adds nothing
        EXPECT_EQ(got, expected(word(w, 1, 1))) << w;
    }
}

TEST_F(EngineTest, UnjoinedOperandsAreRefusedAtEvaluation)
{
    QStackClear();
    QuestNode n;
    QuestBlankNode(&n);
    n.kind = QK_WORD;
    n.source = 1;
    n.field = 1;
    std::strcpy(n.text, vocabulary()[0].c_str());
    ASSERT_EQ(QStackPush(&n), 0);
    ASSERT_EQ(QStackPush(&n), 0);
    EXPECT_EQ(QStackLastStatus(), QS_UNJOINED);
    int32_t out = 0;
    EXPECT_EQ(EvalQuest(&out, 0, nullptr), QS_PUSH_FAILED);
    QuestBlankNode(&n);
    n.kind = QK_OR;
    ASSERT_EQ(QStackPush(&n), 0);
    EXPECT_EQ(EvalQuest(&out, 0, nullptr), 0);
    EXPECT_GE(out, 0);
}

// An AND of a frequent and a rare word reads the frequent word's list whole the first time,
// which leaves its skip table; the same AND again reads only the rare word's documents
// through it. Both give every entry alike and the model's documents; the limited lookup
// gives exactly the frequent word's occurrences in the rare word's documents; a skip point
// outside the file is damage.
TEST_F(EngineTest, AnAndOfAFrequentAndARareWordSkipsThroughTheFrequentList)
{
    const auto entries = entriesOf;
    const std::vector<std::string> frequent = frequentWords(3), rare = rareWords(4);
    ASSERT_EQ(frequent.size(), 3u);
    ASSERT_EQ(rare.size(), 4u);
    AbpBase* base = &indexes[0].base;
    int limited = 0;
    for (size_t f = 0; f < frequent.size(); ++f)
        for (size_t r = f; r < rare.size(); ++r) {
            SCOPED_TRACE(frequent[f] + " AND " + rare[r]);
            const QP q = op(word(frequent[f]), "AND", word(rare[r]));
            std::set<int32_t> whole, skipped;
            int32_t first = -1, again = -1;
            ASSERT_EQ(evaluate(q, &whole, &first), 0) << engineErrorText;
            const auto firstEntries = entries(first);
            AbpEntry e{};
            std::snprintf(e.key, sizeof e.key, "%s", frequent[f].c_str());
            ASSERT_EQ(AbpFind(&e, base, 1), 0);
            const AbpSkips* table = AbpSkipTable(base, e.streamOffset, e.count);
            ASSERT_NE(table, nullptr);
            EXPECT_GE(table->points.size(), size_t(e.count / kSkipEvery / 4));
            const int32_t limitedBefore = limitedLookups;
            ASSERT_EQ(evaluate(q, &skipped, &again), 0) << engineErrorText;
            EXPECT_EQ(limitedLookups, limitedBefore + 1)
                << "the AND read the frequent word through its table";
            EXPECT_EQ(entries(again), firstEntries);
            EXPECT_EQ(whole, expected(q));
            EXPECT_EQ(skipped, whole);

            // The lookup alone, limited to the rare word's documents.
            std::vector<int32_t> docs;
            ASSERT_TRUE(LimitingDocuments(&indexes[0], frequent[f].c_str(), rare[r].c_str(), &docs));
            const std::set<int32_t> rareDocs = docsOf(modelA.at(rare[r]));
            EXPECT_EQ(std::set<int32_t>(docs.begin(), docs.end()), rareDocs);
            ASSERT_EQ(AbpFind(&e, base, 1), 0);
            int32_t list = -1;
            ASSERT_EQ(BuildKeyList(0, kLevels, base, &list, 13, &docs), 0);
            std::set<int32_t> want;
            for (const auto& o : modelA.at(frequent[f]))
                if (rareDocs.count(o.doc))
                    want.insert(o.doc);
            std::set<int32_t> got;
            for (const auto& entry : entries(list))
                got.insert(entry[0]);
            EXPECT_EQ(got, want);
            LoFree(&list);
            limited += !want.empty();
        }
    EXPECT_GT(limited, 0) << "some pair shares documents";

    AbpEntry e{};
    std::snprintf(e.key, sizeof e.key, "%s", frequent[0].c_str());
    ASSERT_EQ(AbpFind(&e, base, 1), 0);
    AbpEntry occurrence{};
    ASSERT_EQ(AbpNext(base, &occurrence, 1), 0);
    for (const AbpSkipPoint bad :
         {AbpSkipPoint{-8, 0, 0, 1}, AbpSkipPoint{int64_t(base->fileSize) * 8, 0, 0, 1},
          AbpSkipPoint{8, 0, 0, -1}}) {
        EXPECT_EQ(AbpSeekSkipPoint(base, bad), ABP_DAMAGED_STREAM) << bad.bit;
        EXPECT_EQ(base->occurrencesLeft, 0);
    }
}

// The narrowing in the reader's own modes and in either order of the operands: with counts
// kept (and first positions), and with the rare word first, the AND read through the
// frequent word's table gives every entry (document, count or position, first position) as
// the whole list does. A frequent word read again alone decodes from its bytes kept in
// memory and gives the same entries as its first read from the file.
TEST_F(EngineTest, NarrowedAndsMatchTheWholeListsInEveryModeAndOrder)
{
    const std::vector<std::string> frequent = frequentWords(2), rare = rareWords(3);
    ASSERT_EQ(frequent.size() + rare.size(), 5u);
    AbpBase* base = &indexes[0].base;
    struct Mode
    {
        int32_t counts, firstPositions, evalMode;
        bool rareFirst;
    };
    const Mode modes[] = {
        {0, 0, 0, true}, {1, 0, 0x80, false}, {1, 1, 0x80, false}, {1, 1, 0x80, true}, {1, 0, 0, true}};
    int shared = 0;
    for (const Mode& m : modes)
        for (const auto& f : frequent)
            for (const auto& r : rare) {
                SCOPED_TRACE(std::to_string(m.counts) + std::to_string(m.firstPositions) + " mode " +
                             std::to_string(m.evalMode) + ": " +
                             (m.rareFirst ? r + " AND " + f : f + " AND " + r));
                abpForgetSkipTables(base);
                countsMode = m.counts;
                firstPosMode = m.firstPositions;
                const QP q = m.rareFirst ? op(word(r), "AND", word(f)) : op(word(f), "AND", word(r));
                std::set<int32_t> whole, narrowed;
                int32_t first = -1, again = -1;
                const int32_t before = limitedLookups;
                ASSERT_EQ(evaluate(q, &whole, &first, m.evalMode), 0) << engineErrorText;
                EXPECT_EQ(limitedLookups, before) << "no table yet: the lists are read whole";
                const auto wholeEntries = entriesOf(first);
                ASSERT_EQ(evaluate(q, &narrowed, &again, m.evalMode), 0) << engineErrorText;
                EXPECT_EQ(limitedLookups, before + 1) << "the AND read the frequent word through its table";
                EXPECT_EQ(entriesOf(again), wholeEntries);
                EXPECT_EQ(whole, expected(q));
                EXPECT_EQ(narrowed, whole);
                shared += !whole.empty();
            }
    EXPECT_GT(shared, 3) << "some pairs share documents";
    countsMode = firstPosMode = 0;

    // A frequent word alone, first from the file, then from its kept bytes.
    for (const auto& f : frequent) {
        SCOPED_TRACE(f);
        abpForgetSkipTables(base);
        std::set<int32_t> docs;
        int32_t first = -1, again = -1;
        ASSERT_EQ(evaluate(word(f), &docs, &first), 0);
        const auto fromFile = entriesOf(first);
        AbpEntry e{};
        std::snprintf(e.key, sizeof e.key, "%s", f.c_str());
        ASSERT_EQ(AbpFind(&e, base, 1), 0);
        const AbpSkips* table = AbpSkipTable(base, e.streamOffset, e.count);
        ASSERT_NE(table, nullptr);
        EXPECT_TRUE(table->bytes.empty());
        ASSERT_EQ(evaluate(word(f), &docs, &again), 0);
        EXPECT_FALSE(table->bytes.empty()) << "the second read kept the stream's bytes";
        EXPECT_EQ(base->keptBytes, nullptr) << "the reader lets go of them after the read";
        EXPECT_EQ(entriesOf(again), fromFile);
        EXPECT_EQ(docs, docsOf(modelA.at(f)));
    }
}

// A word looked up in the reader's counts mode is its own counts list, weighed once: the
// copy that the OR of a lone counts operand makes of it holds the same entries (document,
// weighed count, first position) under the same weight, and the counts and first positions
// are the model's. Frequent words (read whole, then from their kept bytes) and rare ones.
TEST_F(EngineTest, CountsLookupsAreTheCopiesALoneOrMade)
{
    std::vector<std::string> words = frequentWords(2), rare = rareWords(2);
    words.insert(words.end(), rare.begin(), rare.end());
    ASSERT_EQ(words.size(), 4u);
    AbpBase* base = &indexes[0].base;
    const int32_t savedWeight = base->weight;
    base->weight = 3;
    abpForgetSkipTables(base);
    for (const int32_t firstPositions : {0, 1, 0})
        for (const auto& w : words) {
            SCOPED_TRACE(w + (firstPositions ? ", first positions" : ""));
            countsMode = 1;
            firstPosMode = firstPositions;
            int32_t list = -1;
            ASSERT_EQ(lookupKey(0x80, &indexes[0], w.c_str(), &list, 13), 0) << engineErrorText;
            ASSERT_NE(LoRecordOf(list), nullptr);
            EXPECT_EQ(LoRecordOf(list)->weight, 1);
            const auto got = entriesOf(list);
            lookupFlags = 0x80;
            int32_t copy = -1;
            ASSERT_EQ(LoOr(list, -1, &copy), 0);
            ASSERT_NE(LoRecordOf(copy), nullptr);
            EXPECT_EQ(LoRecordOf(copy)->weight, 1);
            EXPECT_EQ(entriesOf(copy), got);
            LoFree(&copy);
            std::map<int32_t, std::pair<int32_t, int32_t>> model; // document: count, first position
            for (const auto& o : modelA.at(w)) {
                auto [it, added] = model.insert({o.doc, {0, o.pos}});
                ++it->second.first;
                it->second.second = std::min(it->second.second, int32_t(o.pos));
            }
            std::vector<std::array<int32_t, 3>> want;
            for (const auto& [doc, m] : model)
                want.push_back({doc, m.first * 3, firstPositions ? m.second : 0});
            EXPECT_EQ(got, want);
        }
    base->weight = savedWeight;
    countsMode = firstPosMode = 0;
    lookupFlags = 0;
}

// A read limited to some documents against the whole list restricted to them, in each of the
// reader's list modes, for sets of documents placed around the skip table's points: a
// document whose occurrences straddle a point, the documents between two points, the first
// and the last documents of the stream, documents it does not hold, none. A damaged point
// is reported, and a table whose bytes are not kept reads nothing.
TEST_F(EngineTest, NarrowedListsMatchTheWholeListsAcrossSkipBoundaries)
{
    const std::vector<std::string> frequent = frequentWords(2);
    ASSERT_EQ(frequent.size(), 2u);
    AbpBase* base = &indexes[0].base;
    struct Mode
    {
        int32_t counts, firstPositions, kind;
    };
    const Mode modes[] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0x80}, {1, 1, 0x80}, {1, 0, 1}};
    auto find = [&](const std::string& w) {
        AbpEntry e{};
        std::snprintf(e.key, sizeof e.key, "%s", w.c_str());
        EXPECT_EQ(AbpFind(&e, base, 1), 0) << w;
        return e;
    };
    for (const auto& f : frequent) {
        const std::set<int32_t> held = docsOf(modelA.at(f));
        const std::vector<int32_t> all(held.begin(), held.end());
        std::vector<int32_t> absent, everyOther, mixed;
        for (int32_t d = 0; d < kA; ++d)
            (held.count(d) ? mixed : absent).push_back(d);
        for (size_t i = 0; i < all.size(); i += 2)
            everyOther.push_back(all[i]);
        mixed.resize(mixed.size() / 2);
        mixed.insert(mixed.end(), absent.begin(),
                     absent.begin() + std::min<std::ptrdiff_t>(40, absent.size()));
        std::sort(mixed.begin(), mixed.end());
        for (const Mode& m : modes) {
            SCOPED_TRACE(f + " mode " + std::to_string(m.counts) + std::to_string(m.firstPositions) + "/" +
                         std::to_string(m.kind));
            abpForgetSkipTables(base);
            countsMode = m.counts;
            firstPosMode = m.firstPositions;
            AbpEntry e = find(f);
            int32_t whole = -1;
            ASSERT_EQ(BuildKeyList(m.kind, kLevels, base, &whole, 13), 0);
            const auto wholeEntries = entriesOf(whole);
            LoFree(&whole);
            const AbpSkips* table = AbpSkipTable(base, e.streamOffset, e.count);
            ASSERT_NE(table, nullptr);
            const auto& points = table->points;
            ASSERT_GT(points.size(), 8u);
            // Documents whose occurrences run across a point, the ones after them, and those
            // strictly between two points.
            std::vector<int32_t> straddling, afterPoints, betweenPoints;
            for (size_t k = 1; k < points.size(); ++k) {
                straddling.push_back(points[k].lastDoc);
                afterPoints.push_back(points[k].lastDoc + 1);
            }
            for (int32_t d : all)
                if (d > points[points.size() / 2].lastDoc && d < points[points.size() / 2 + 1].lastDoc)
                    betweenPoints.push_back(d);
            for (auto* v : {&straddling, &afterPoints})
                v->erase(std::unique(v->begin(), v->end()), v->end());
            struct Case
            {
                const char* name;
                std::vector<int32_t> within;
            };
            const Case cases[] = {
                {"none", {}},
                {"the first document", {all.front()}},
                {"the last document, in the last block", {all.back()}},
                {"past the last document", {all.back() + 1, kA + 7}},
                {"documents it does not hold", absent},
                {"documents across the points", straddling},
                {"documents after the points", afterPoints},
                {"documents between two points", betweenPoints},
                {"every other document", everyOther},
                {"every document", all},
                {"held and absent documents", mixed},
            };
            for (const Case& c : cases) {
                SCOPED_TRACE(c.name);
                const std::set<int32_t> wanted(c.within.begin(), c.within.end());
                const auto want = entriesWithin(wholeEntries, c.within);
                find(f);
                const int32_t before = limitedLookups;
                int32_t list = -1;
                ASSERT_EQ(BuildKeyList(m.kind, kLevels, base, &list, 13, &c.within), 0);
                EXPECT_EQ(limitedLookups, before + 1);
                EXPECT_FALSE(table->bytes.empty()) << "read from the kept bytes";
                const auto got = entriesOf(list);
                LoFree(&list);
                EXPECT_EQ(got, want);
                std::set<int32_t> docs, model;
                for (const auto& entry : got)
                    docs.insert(entry[0]);
                std::set_intersection(held.begin(), held.end(), wanted.begin(), wanted.end(),
                                      std::inserter(model, model.end()));
                EXPECT_EQ(docs, model);
            }
        }
    }
    countsMode = firstPosMode = 0;

    // A point outside the kept bytes is damage; a table without them gives nothing.
    AbpEntry e = find(frequent.back());
    const AbpSkips* table = AbpSkipTable(base, e.streamOffset, e.count);
    ASSERT_NE(table, nullptr);
    ASSERT_FALSE(table->bytes.empty());
    const std::vector<int32_t> within{*docsOf(modelA.at(frequent.back())).rbegin()};
    struct Bad
    {
        int64_t bit;
        int32_t left;
    };
    for (const Bad b : {Bad{int64_t(table->bytes.size() + 64) * 8, 1}, Bad{8, -1}}) {
        AbpSkips bad = *table;
        bad.points.back().bit = bad.points.front().bit + b.bit;
        bad.points.back().left = b.left;
        std::vector<int32_t> docs, positions;
        EXPECT_EQ(AbpReadWithin(base, &bad, within, &docs, &positions), ABP_DAMAGED_STREAM) << b.bit;
    }
    AbpSkips unkept = *table;
    unkept.bytes.clear();
    std::vector<int32_t> docs, positions;
    EXPECT_EQ(AbpReadWithin(base, &unkept, within, &docs, &positions), ABP_NO_OCCURRENCE);
    EXPECT_TRUE(docs.empty());
}

// With the kept bytes' bound reached, a read limited to a few documents of a frequent word
// reads them from the file and leaves the other words' kept bytes alone (dropping them had
// every such read of a large base load a whole stream); it gives the entries of the whole
// list in those documents. A whole read still makes room for its own bytes.
TEST_F(EngineTest, LimitedReadsPastTheKeptBytesBoundReadTheFile)
{
    std::vector<std::string> frequent = frequentWords(4);
    const std::vector<std::string> rare = rareWords(6);
    ASSERT_EQ(frequent.size(), 4u);
    ASSERT_EQ(rare.size(), 6u);
    // The least frequent of them is read limited; the others' bytes are kept.
    std::sort(frequent.begin(), frequent.end(),
              [&](const auto& a, const auto& b) { return modelA.at(a).size() > modelA.at(b).size(); });
    const std::string limitedWord = frequent.back();
    frequent.pop_back();
    AbpBase* base = &indexes[0].base;
    auto tableOf = [&](const std::string& w) { return tableOfA(w); };
    auto wholeList = [&](const std::string& w) { return wholeListOfA(w); };
    // The size of the limited word's bytes, when kept.
    abpForgetSkipTables(base);
    const auto wholeEntries = wholeList(limitedWord);
    EXPECT_EQ(wholeList(limitedWord), wholeEntries);
    ASSERT_NE(tableOf(limitedWord), nullptr);
    const size_t limitedBytes = tableOf(limitedWord)->bytes.size();
    ASSERT_GT(limitedBytes, 0u);
    // Its table alone, the others' bytes kept (each word's second read keeps them).
    abpForgetSkipTables(base);
    wholeList(limitedWord);
    size_t keptBytes = 0;
    std::vector<const AbpSkips*> kept;
    for (const auto& w : frequent) {
        wholeList(w);
        wholeList(w);
        kept.push_back(tableOf(w));
        ASSERT_NE(kept.back(), nullptr);
        ASSERT_FALSE(kept.back()->bytes.empty()) << w;
        keptBytes += kept.back()->bytes.size();
    }
    const AbpSkips* table = tableOf(limitedWord);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->bytes.empty());
    // Room for the limited word's bytes alone, not beside the others' (a few bytes spare for
    // the padding of each).
    ASSERT_GT(keptBytes, 3 * limitedBytes + 64);
    const size_t bound = AbpSetKeptBytesBound(4 * limitedBytes);
    auto othersKept = [&] {
        return std::all_of(kept.begin(), kept.end(), [](const AbpSkips* t) { return !t->bytes.empty(); });
    };
    int shared = 0;
    for (const auto& r : rare) {
        SCOPED_TRACE(limitedWord + " within " + r);
        std::vector<int32_t> within;
        ASSERT_TRUE(LimitingDocuments(&indexes[0], limitedWord.c_str(), r.c_str(), &within));
        const auto want = entriesWithin(wholeEntries, within);
        tableOf(limitedWord);
        const int32_t before = limitedLookups;
        int32_t list = -1;
        ASSERT_EQ(BuildKeyList(0, kLevels, base, &list, 13, &within), 0);
        EXPECT_EQ(limitedLookups, before + 1);
        EXPECT_EQ(entriesOf(list), want);
        LoFree(&list);
        EXPECT_TRUE(table->bytes.empty()) << "read from the file";
        EXPECT_TRUE(othersKept()) << "the other words' bytes stay";
        shared += !want.empty();
    }
    EXPECT_GT(shared, 0) << "some rare word shares documents";
    // The same AND as a query, read through the table, finds the model's documents.
    const QP q = op(word(limitedWord), "AND", word(rare[0]));
    std::set<int32_t> docs;
    int32_t list = -1;
    const int32_t before = limitedLookups;
    ASSERT_EQ(evaluate(q, &docs, &list), 0) << engineErrorText;
    EXPECT_EQ(limitedLookups, before + 1);
    EXPECT_EQ(docs, expected(q));
    EXPECT_TRUE(othersKept());
    // A whole read keeps its bytes in place of the others'.
    EXPECT_EQ(wholeList(limitedWord), wholeEntries);
    EXPECT_FALSE(table->bytes.empty());
    for (const AbpSkips* t : kept)
        EXPECT_TRUE(t->bytes.empty());
    AbpSetKeptBytesBound(bound);
    abpForgetSkipTables(base);
}

// Past the tables' bound of points only the least recently used tables go, not all of them
// (a base somewhat past the bound read every frequent word whole again); a word read after
// its table went is read whole again, to the same entries, and keeps a table again.
TEST_F(EngineTest, SkipTablesPastTheirBoundDropTheLeastRecentlyUsed)
{
    const std::vector<std::string> words = frequentWords(3);
    ASSERT_EQ(words.size(), 3u);
    AbpBase* base = &indexes[0].base;
    auto tableOf = [&](const std::string& w) { return tableOfA(w); };
    auto wholeList = [&](const std::string& w) { return wholeListOfA(w); };
    // Each table's weight under the default bound, which holds all three.
    abpForgetSkipTables(base);
    std::vector<std::vector<std::array<int32_t, 3>>> entries;
    std::vector<size_t> weight;
    for (const auto& w : words)
        entries.push_back(wholeList(w));
    for (const auto& w : words) {
        const AbpSkips* t = tableOf(w);
        ASSERT_NE(t, nullptr) << w;
        weight.push_back(t->points.size() + t->documents.size() / 3);
        ASSERT_GT(weight.back(), 0u);
    }
    // Room for any two tables, not for the three.
    const size_t two = std::max({weight[0] + weight[1], weight[0] + weight[2], weight[1] + weight[2]});
    ASSERT_LT(two, weight[0] + weight[1] + weight[2]);
    const size_t bound = AbpSetSkipPointsBound(two);
    abpForgetSkipTables(base);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(wholeList(words[i]), entries[i]) << words[i];
    EXPECT_EQ(tableOf(words[0]), nullptr) << "the oldest goes";
    EXPECT_NE(tableOf(words[1]), nullptr);
    EXPECT_NE(tableOf(words[2]), nullptr);
    // The second word used again (its list read through its table): the third is now the
    // least recently used, and the first word's new table takes its place.
    EXPECT_EQ(wholeList(words[1]), entries[1]);
    EXPECT_EQ(wholeList(words[0]), entries[0]);
    EXPECT_EQ(tableOf(words[2]), nullptr);
    EXPECT_NE(tableOf(words[0]), nullptr);
    EXPECT_NE(tableOf(words[1]), nullptr);
    // The same AND through the kept table finds the model's documents.
    const QP q = op(word(words[0]), "AND", word(rareWords(1).at(0)));
    std::set<int32_t> docs;
    int32_t list = -1;
    ASSERT_EQ(evaluate(q, &docs, &list), 0) << engineErrorText;
    EXPECT_EQ(docs, expected(q));
    AbpSetSkipPointsBound(bound);
    abpForgetSkipTables(base);
}

TEST_F(EngineTest, UnitMaskRows)
{
    struct Row
    {
        int row;
        uint32_t field, paragraph, sentence, word;
    };
    const Row rows[] = {
        {0, 0, 0, 0, 0},
        {1, 0, 0, 0, 0x7FFFFFFF},
        {6, 0, 0x7FFF0000, 0x0000FFFF, 0},
        {7, 0, 0x7FFF0000, 0x0000FF00, 0x000000FF},
        {13, 0x7F000000, 0x00FF0000, 0, 0x0000FFFF},
        {15, 0x7F000000, 0x00FF0000, 0x0000FF00, 0x000000FF},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(unitMaskTable[r.row][0], r.field) << r.row;
        EXPECT_EQ(unitMaskTable[r.row][1], r.paragraph) << r.row;
        EXPECT_EQ(unitMaskTable[r.row][2], r.sentence) << r.row;
        EXPECT_EQ(unitMaskTable[r.row][3], r.word) << r.row;
        uint32_t built[4];
        vqindex::levelMasks(uint8_t(r.row), built); // the builder packs positions the same way
        for (int u = 0; u < 4; ++u)
            EXPECT_EQ(built[u], unitMaskTable[r.row][u]) << r.row;
    }
}

// A proximity's unit moves down to every item of its two subexpressions before the walk,
// and the operator keeps none; an operand beside it keeps none either.
TEST_F(EngineTest, ProximityUnitsReachTheItemsBeneathTheirOperator)
{
    const auto words = vocabulary();
    const std::string a = words[3], b = words[4], c = words[5];
    struct Case
    {
        const char* what;
        QP query;
        std::vector<uint8_t> units; // of the items in postfix order, after the evaluation
    };
    const Case cases[] = {
        {"(a within 3 words of b) OR c",
         op(op(word(a), "AND", word(b), 1, 3), "OR", word(c)),
         {1, 1, 0, 0, 0}},
        {"(a OR b) within 2 sentences of c",
         op(op(word(a), "OR", word(b)), "AND", word(c), 2, 2),
         {2, 2, 2, 2, 0}},
        {"(a within 2 words of b) within 1 sentence of c",
         op(op(word(a), "AND", word(b), 1, 2), "AND", word(c), 2, 1),
         {1, 1, 2, 2, 0}},
    };
    for (const Case& t : cases) {
        std::set<int32_t> got;
        ASSERT_EQ(evaluate(t.query, &got), 0) << t.what << ": " << engineErrorText;
        if (&t == &cases[0]) // the model knows proximities of words only
            EXPECT_EQ(got, expected(t.query)) << t.what;
        ASSERT_EQ(QStackCount(), int32_t(t.units.size())) << t.what;
        for (int32_t i = 0; i < QStackCount(); ++i) {
            EXPECT_EQ(QStackItemAt(i)->unit, t.units[size_t(i)]) << t.what << " item " << i;
            EXPECT_NE(QStackItemAt(i)->kind & 0x80, 0) << t.what << " item " << i;
        }
    }
}

// The lookup status reports the last lookup: an AND leaves it, an OR or an EXCEPT clears it.
// A word that no index holds ends a, missing, AND with 701, not missing, a, AND nor
// a, missing, OR.
TEST_F(EngineTest, AMissingWordFailsAnAndButNotAnOr)
{
    const auto words = vocabulary();
    const std::string a = words[2], missing = "zzqqxw";
    ASSERT_FALSE(expected(word(a)).empty());
    std::set<int32_t> got;
    EXPECT_EQ(evaluate(word(missing), &got), QS_NO_DOCUMENT);
    EXPECT_STREQ(engineErrorText, missing.c_str());
    EXPECT_EQ(evaluate(op(word(a), "AND", word(missing)), &got), QS_NO_DOCUMENT);
    EXPECT_TRUE(got.empty());
    // The last lookup found its word: the AND's empty result is no failure.
    EXPECT_EQ(evaluate(op(word(missing), "AND", word(a)), &got), 0);
    EXPECT_TRUE(got.empty());
    ASSERT_EQ(evaluate(op(word(a), "OR", word(missing)), &got), 0);
    EXPECT_EQ(got, expected(word(a)));
    ASSERT_EQ(evaluate(op(word(a), "EXCEPT", word(missing)), &got), 0);
    EXPECT_EQ(got, expected(word(a)));
    ASSERT_EQ(evaluate(op(op(word(a), "AND", word(missing)), "OR", word(a)), &got), 0);
    EXPECT_EQ(got, expected(word(a)));
}

} // namespace
