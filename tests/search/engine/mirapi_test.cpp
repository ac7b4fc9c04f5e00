// Search sessions over index bases made by the index builder: requests of several
// criteria evaluated, combined and read back, checked against a plain inverted index.
#include "search/engine/engine.h"
#include "search/engine/mirapi.h"
#include "search/filters/stopword.h"
#include "search/queries/addquest.h"
#include "search/queries/oper.h"
#include "search/queries/quest.h"
#include "search/results/lo.h"
#include "search/results/lo_held.h"

#include "search_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace vqtest;

namespace {

std::vector<std::pair<int16_t, int32_t>> gNotified;

void recordNotify(int16_t slot, int32_t value)
{
    gNotified.push_back({slot, value});
}

const char kOperators[] = "/ET/OU/SAUF/";
const char kProximities[] = "/W/F/P/";

class MirTest : public ::testing::Test
{
protected:
    static constexpr int kDocs = 900;
    static constexpr uint8_t kLevels = 7;
    IsolatedHome home;
    TempDir dir;
    Model model;
    std::vector<std::string> words; // most frequent first
    MirIndex indexes[1] = {};
    MirIndexRef list0[2] = {{0, 0, 0, 0}, {0xFF, 0, 0, 0}};
    MirIndexRef* lists[2] = {list0, nullptr};
    std::string work;
    int32_t top = 0;    // documents are numbered below this
    uint32_t width = 0; // the base's document width argument

    void SetUp() override
    {
        auto docs = makeCorpus(kDocs, 77, 400);
        model = modelOf(docs, kLevels);
        for (auto& d : docs)
            top = std::max(top, d.number + 1);
        vqindex::BaseLayout layout;
        layout.documentCount = uint32_t(top);
        vqindex::BaseInfo info;
        ASSERT_EQ(vqindex::writeIndexBase(dir.file("a.abp"), vqindex::invert(docs, kLevels), layout, &info),
                  "");
        width = info.widthArgument;
        ASSERT_EQ(MirSetIndex(indexes, 0, windowsPath(dir.file("a.abp")).c_str(), width, 0), 0);
        indexes[0].positionLevels = kLevels;
        std::map<size_t, std::vector<std::string>, std::greater<>> byCount;
        for (auto& [k, occ] : model)
            byCount[docsOf(occ).size()].push_back(k);
        for (auto& [n, ks] : byCount)
            words.insert(words.end(), ks.begin(), ks.end());
        work = windowsPath(dir.path());
        gNotified.clear();
    }

    std::set<int32_t> docs(const std::string& w) { return docsOf(model[w]); }

    static std::set<int32_t> both(const std::set<int32_t>& a, const std::set<int32_t>& b)
    {
        std::set<int32_t> r;
        std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::inserter(r, r.end()));
        return r;
    }
    static std::set<int32_t> either(std::set<int32_t> a, const std::set<int32_t>& b)
    {
        a.insert(b.begin(), b.end());
        return a;
    }
    static std::set<int32_t> except(const std::set<int32_t>& a, const std::set<int32_t>& b)
    {
        std::set<int32_t> r;
        std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::inserter(r, r.end()));
        return r;
    }

    // A session of n criteria, all on the one index list; the caller sets the questions.
    struct Request
    {
        MirSession session{};
        std::vector<int8_t> pairs;
        std::vector<std::string> questions;
    };

    void describe(Request& r, int n)
    {
        r.session.slots = MirNewSlots(n);
        ASSERT_NE(r.session.slots, nullptr);
        r.pairs.assign(static_cast<size_t>(2 * n), 0);
        r.pairs.push_back(-1);
        r.session.indexPairs = r.pairs.data();
        r.session.indexLists = lists;
        r.session.indexes = indexes;
        r.session.indexCount = 1;
        r.questions.resize(static_cast<size_t>(n) + 1);
        for (int16_t j = 0; j <= n; ++j)
            ASSERT_EQ(MirSetCriterion(&r.session, j, 0, 1, 0, 0, 0, 0, " ", nullptr, 0, 0, 0, 0, 0, 0, 0), 0);
    }

    int32_t open(Request& r)
    {
        opened.push_back(&r.session);
        return MirOpen(&r.session, work.c_str(), kOperators, nullptr, kProximities, 0, 0, nullptr, nullptr,
                       nullptr, kDocs, nullptr, 0, recordNotify, 1, 1);
    }

    void question(Request& r, int16_t slot, const std::string& text)
    {
        r.questions[static_cast<size_t>(slot)] = text;
        ASSERT_EQ(MirSetQuestion(&r.session, slot, r.questions[static_cast<size_t>(slot)].c_str()), 0);
        MirMarkChanged(&r.session, slot);
    }

    // Each document of the result with the value read with it.
    static std::map<int32_t, int32_t> valuesOf(MirSession* s)
    {
        std::map<int32_t, int32_t> got;
        for (int32_t n = 1; n <= MirResultCount(s); ++n) {
            int32_t doc, v, v2, k = n;
            EXPECT_EQ(MirGetResult(s, &doc, &v, &v2, &k), 0);
            got[doc] = v;
        }
        return got;
    }

    static std::set<int32_t> read(MirSession* s)
    {
        std::set<int32_t> got;
        int32_t count = MirResultCount(s);
        for (int32_t n = 1; n <= count; ++n) {
            int32_t doc, v, v2, k = n;
            EXPECT_EQ(MirGetResult(s, &doc, &v, &v2, &k), 0);
            EXPECT_EQ(k, n);
            got.insert(doc);
        }
        return got;
    }

    // A session a failed test left open would refuse the next one.
    std::vector<MirSession*> opened;
    Request requests[2];
    void TearDown() override
    {
        for (MirSession* s : opened)
            if (s->state != 0)
                MirClose(s);
        for (Request& r : requests)
            std::free(r.session.slots);
    }
};

} // namespace

TEST_F(MirTest, RequestOfSeveralCriteria)
{
    Request& r = requests[0];
    describe(r, 3);
    const std::string &a = words[3], &b = words[5], &c = words[1];
    ASSERT_EQ(open(r), 0) << engineErrorText;
    EXPECT_EQ(MirResultCount(&r.session), -1);
    question(r, 1, a + " OU " + b);
    question(r, 2, c);
    ASSERT_EQ(MirSetOperator(&r.session, 2, 0), 0);
    ASSERT_EQ(MirEvaluate(&r.session, 0, 1), 0) << engineErrorText;
    std::set<int32_t> want = both(either(docs(a), docs(b)), docs(c));
    ASSERT_FALSE(want.empty());
    EXPECT_EQ(MirResultCount(&r.session), static_cast<int32_t>(want.size()));
    EXPECT_EQ(read(&r.session), want);
    EXPECT_EQ(MirSlotStatus(&r.session, 3), MIR_EMPTY); // no question
    // The notifications: criteria 1 and 2, then the whole request (3 was never given a
    // question, so it was not evaluated).
    ASSERT_EQ(gNotified.size(), 3u);
    EXPECT_EQ(gNotified.back(), (std::pair<int16_t, int32_t>{0, static_cast<int32_t>(want.size())}));

    // Words to highlight: the words of the query that the index holds.
    char** hl = MirHighlightWords(&r.session);
    ASSERT_NE(hl, nullptr);
    std::set<std::string> highlighted;
    for (char** w = hl; *w; ++w)
        highlighted.insert(*w);
    EXPECT_TRUE(highlighted.count(a) && highlighted.count(b) && highlighted.count(c));
    ASSERT_NE(MirContentWords(&r.session), nullptr);

    // Entries are clamped to the list.
    int32_t doc, v, v2, n = 0;
    EXPECT_EQ(MirGetResult(&r.session, &doc, &v, &v2, &n), 0);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(doc, *want.begin());
    n = 1 << 20;
    EXPECT_EQ(MirGetResult(&r.session, &doc, &v, &v2, &n), 0);
    EXPECT_EQ(n, static_cast<int32_t>(want.size()));
    EXPECT_EQ(doc, *want.rbegin());

    // Nothing changed: nothing is evaluated again.
    size_t before = gNotified.size();
    ASSERT_EQ(MirEvaluate(&r.session, 0, 1), 0);
    EXPECT_EQ(gNotified.size(), before);

    // One criterion changes: it and the combination are evaluated again.
    question(r, 2, "(" + c + " SAUF " + words[7] + ")");
    ASSERT_EQ(MirEvaluate(&r.session, 0, 1), 0) << engineErrorText;
    EXPECT_EQ(read(&r.session), both(either(docs(a), docs(b)), except(docs(c), docs(words[7]))));
    EXPECT_EQ(MirClose(&r.session), 0);
    EXPECT_EQ(MirClose(&r.session), MIR_CLOSED);
}

// With an idle writer, each criterion's result and the request's are held: the request
// combines them (AND, OR, EXCEPT), counts and reads its documents with no file in the work
// folder; the write-out then leaves the files that the session writes at once without a
// writer, and a new evaluation or the close deletes them as it does those.
TEST_F(MirTest, HeldResultsCombineAndCountWithoutAFile)
{
    static int asked = 0;
    const auto files = [&] {
        size_t n = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            n += e.path().filename().string().rfind("JQ", 0) == 0;
        return n;
    };
    const std::set<int32_t> want =
        except(both(either(docs(words[3]), docs(words[5])), docs(words[1])), docs(words[7]));
    ASSERT_FALSE(want.empty());
    std::vector<size_t> atOnce;
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held" : "at once");
        asked = 0;
        LoSetHeldWriter(held ? +[] { ++asked; } : nullptr);
        Request& r = requests[held ? 1 : 0];
        describe(r, 3);
        ASSERT_EQ(open(r), 0) << engineErrorText;
        question(r, 1, words[3] + " OU " + words[5]);
        question(r, 2, words[1]);
        question(r, 3, words[7]);
        MirSetOperator(&r.session, 3, 2); // EX
        ASSERT_EQ(MirEvaluate(&r.session, 0, 1), 0) << engineErrorText;
        EXPECT_EQ(MirResultCount(&r.session), int32_t(want.size()));
        EXPECT_EQ(read(&r.session), want);
        std::vector<size_t> seen;
        if (held) {
            EXPECT_GT(asked, 0);
            EXPECT_EQ(files(), 0u);
            ASSERT_EQ(LoWriteHeldFiles(nullptr, nullptr), 0);
            EXPECT_EQ(read(&r.session), want);
        }
        seen.push_back(files());
        question(r, 2, words[2]);
        ASSERT_EQ(MirEvaluate(&r.session, 0, 1), 0) << engineErrorText;
        LoWriteHeldFiles(nullptr, nullptr);
        seen.push_back(files());
        EXPECT_EQ(MirClose(&r.session), 0);
        seen.push_back(files());
        if (held)
            EXPECT_EQ(seen, atOnce);
        else
            atOnce = seen;
    }
    EXPECT_GT(atOnce[0], 0u);
    EXPECT_EQ(atOnce[2], 0u);
    LoSetHeldWriter(nullptr);
}

TEST_F(MirTest, ParenthesisSlotsOrderAndOperators)
{
    Request& r = requests[0];
    describe(r, 5);
    ASSERT_EQ(MirSetOpenParenSlot(&r.session, 1), 0);
    ASSERT_EQ(MirSetCloseParenSlot(&r.session, 4), 0);
    const struct
    {
        int16_t slot;
        bool opens, closes;
    } kSlots[] = {{1, true, false}, {2, false, false}, {4, false, true}, {5, false, false}};
    for (const auto& k : kSlots) {
        EXPECT_EQ(isOpenParenSlot(&r.session, k.slot), k.opens) << k.slot;
        EXPECT_EQ(isCloseParenSlot(&r.session, k.slot), k.closes) << k.slot;
    }
    EXPECT_FALSE(isOpenParenSlot(nullptr, 1));
    EXPECT_FALSE(isCloseParenSlot(nullptr, 4));
    r.pairs[0] = r.pairs[1] = r.pairs[6] = r.pairs[7] = -2;
    ASSERT_EQ(open(r), 0) << engineErrorText;
    question(r, 2, words[2]);
    question(r, 3, words[9]);
    question(r, 5, words[4]);
    MirSetOperator(&r.session, 3, 1); // OR
    MirSetOperator(&r.session, 5, 2); // EX
    ASSERT_EQ(MirEvaluate(&r.session, 0, 1), 0) << engineErrorText;
    EXPECT_EQ(read(&r.session), except(either(docs(words[2]), docs(words[9])), docs(words[4])));

    EXPECT_EQ(MirClose(&r.session), 0);
}

TEST_F(MirTest, GroupsAndOrder)
{
    Request& r = requests[0];
    describe(r, 3);
    ASSERT_EQ(open(r), 0) << engineErrorText;
    question(r, 1, words[2]);
    question(r, 2, words[6]);
    question(r, 3, words[8]);
    // 1 EX (2 OR 3): the group over slots 2 and 3, joined by EX, OR inside.
    ASSERT_EQ(MirGroup(&r.session, 2, 3, 1), 0);
    MirSetOperator(&r.session, 2, 2);
    EXPECT_STREQ(r.session.slots[2].openParen, "(");
    EXPECT_EQ(r.session.slots[3].openParen, nullptr);
    EXPECT_STREQ(r.session.slots[3].closeParen, ")");
    ASSERT_EQ(MirEvaluate(&r.session, 0, 1), 0) << engineErrorText;
    EXPECT_EQ(read(&r.session), except(docs(words[2]), either(docs(words[6]), docs(words[8]))));
    // The order 3,1 puts the unlisted slot 2 first: 2, then 3 OR-ed, then 1 AND-ed.
    MirGroup(&r.session, 1, 1, 0);
    EXPECT_STREQ(r.session.slots[1].openParen, "(");
    EXPECT_EQ(r.session.slots[1].closeParen, nullptr);
    r.session.slots[1].openParen = r.session.slots[2].openParen = r.session.slots[3].closeParen = nullptr;
    MirSetOperator(&r.session, 3, 1);
    MirSetOperator(&r.session, 1, 0);
    ASSERT_EQ(MirSetOrder(&r.session, "3,1"), 0);
    EXPECT_EQ(r.session.slots[3].order, 1);
    EXPECT_EQ(r.session.slots[1].order, 2);
    EXPECT_EQ(r.session.slots[2].order, 0);
    MirMarkChanged(&r.session, 0);
    ASSERT_EQ(MirEvaluate(&r.session, 0, 1), 0) << engineErrorText;
    EXPECT_EQ(read(&r.session), both(either(docs(words[6]), docs(words[8])), docs(words[2])));
    EXPECT_EQ(MirClose(&r.session), 0);
}

TEST_F(MirTest, EmptyRequestAndNoDocument)
{
    Request& r = requests[0];
    describe(r, 2);
    ASSERT_EQ(open(r), 0);
    ASSERT_EQ(MirEvaluate(&r.session, 0, 1), 0); // nothing changed since the open: nothing to do
    EXPECT_TRUE(gNotified.empty());
    MirMarkChanged(&r.session, 0);
    EXPECT_EQ(MirIsChanged(&r.session, 0), 1);
    EXPECT_EQ(MirIsChanged(&r.session, 1), 0); // slot 0 alone
    ASSERT_EQ(MirEvaluate(&r.session, 0, 1), 0);
    EXPECT_EQ(MirSlotStatus(&r.session, 0), MIR_EMPTY);
    ASSERT_FALSE(gNotified.empty());
    EXPECT_EQ(gNotified.back(), (std::pair<int16_t, int32_t>{0, MIR_EMPTY}));
    int32_t doc = 0, v = 0, v2 = 0, n = 1;
    EXPECT_EQ(MirGetResult(&r.session, &doc, &v, &v2, &n), MIR_NO_RESULT);
    // Every output says there is no entry, the row number too.
    EXPECT_EQ((std::vector<int32_t>{doc, v, v2, n}), (std::vector<int32_t>{-1, -1, -1, -1}));
    // A word absent from the index: no document, recorded and not an error.
    question(r, 1, "zzzzqqq");
    ASSERT_EQ(MirEvaluate(&r.session, 1, 0), 0);
    EXPECT_EQ(MirSlotStatus(&r.session, 1), MIR_NO_DOCUMENT);
    // A question the builder refuses fails the criterion with its code.
    question(r, 2, "OU " + words[1]);
    EXPECT_EQ(MirEvaluate(&r.session, 2, 0), AQ_MISPLACED_OPERATOR);
    EXPECT_EQ(MirSlotStatus(&r.session, 2), MIR_FAILED);
    EXPECT_EQ(MirClose(&r.session), 0);
    EXPECT_EQ(MirEvaluate(nullptr, 0, 0), MIR_NO_SESSION);
    EXPECT_EQ(MirClose(&r.session), MIR_CLOSED);
}

TEST_F(MirTest, SuspendResumeAndASecondSession)
{
    Request &one = requests[0], &two = requests[1];
    describe(one, 1);
    describe(two, 1);
    ASSERT_EQ(open(one), 0);
    question(one, 1, words[0] + " " + words[3]);
    ASSERT_EQ(MirEvaluate(&one.session, 0, 1), 0) << engineErrorText;
    std::set<int32_t> wantOne = both(docs(words[0]), docs(words[3]));
    EXPECT_EQ(read(&one.session), wantOne);

    // The engine is process-wide: a second session opens only while the first is suspended.
    EXPECT_EQ(open(two), 111);
    EXPECT_EQ(MirSuspend(&one.session), 0);
    EXPECT_EQ(one.session.state, -1);
    EXPECT_EQ(MirSuspend(&one.session), 0); // already suspended: nothing
    ASSERT_EQ(open(two), 0) << engineErrorText;
    question(two, 1, words[4]);
    ASSERT_EQ(MirEvaluate(&two.session, 0, 1), 0);
    EXPECT_EQ(read(&two.session), docs(words[4]));
    EXPECT_EQ(MirSuspend(&two.session), 0);

    ASSERT_EQ(MirResume(&one.session), 0) << engineErrorText;
    EXPECT_EQ(MirResume(&one.session), 0);  // active: nothing
    EXPECT_EQ(read(&one.session), wantOne); // the saved result survived
    EXPECT_EQ(MirClose(&one.session), 0);
    EXPECT_EQ(MirClose(&two.session), 0); // suspended: the engine is not ended twice
}

TEST_F(MirTest, MissingIndexClosesTheSession)
{
    Request& r = requests[0];
    describe(r, 1);
    std::snprintf(indexes[0].path, sizeof indexes[0].path, "%s", windowsPath(dir.file("none.abp")).c_str());
    EXPECT_NE(open(r), 0);
    EXPECT_NE(std::strstr(engineErrorText, "none.abp"), nullptr);
    EXPECT_EQ(r.session.state, 0);
    // The engine was ended: a new session opens.
    ASSERT_EQ(MirSetIndex(indexes, 0, windowsPath(dir.file("a.abp")).c_str(), width, 0), 0);
    ASSERT_EQ(open(r), 0) << engineErrorText;
    EXPECT_EQ(MirClose(&r.session), 0);
}

// A list that names one base twice opens it once; the second open is not a failure.
TEST_F(MirTest, ListNamingOneBaseTwice)
{
    MirIndexRef twice[3] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0xFF, 0, 0, 0}};
    lists[0] = twice;
    Request& r = requests[0];
    describe(r, 1);
    ASSERT_EQ(open(r), 0) << engineErrorText;
    EXPECT_EQ(OpenIndexBase(&indexes[0]), QS_INDEX_OPEN);
    question(r, 1, words[4]);
    ASSERT_EQ(MirEvaluate(&r.session, 0, 1), 0) << engineErrorText;
    EXPECT_EQ(read(&r.session), docs(words[4]));
    EXPECT_EQ(MirClose(&r.session), 0);
    lists[0] = list0;
}

TEST(AddQuest, Errors)
{
    struct Case
    {
        const char* text;
        int32_t code;
    };
    const Case cases[] = {
        {"OU chien", AQ_MISPLACED_OPERATOR},
        {"chat ET", AQ_MISPLACED_OPERATOR},
        {"chat ET OU chien", AQ_MISPLACED_OPERATOR},
        {"(chat", AQ_PARENTHESES},
        {"chat)", AQ_PARENTHESES},
        {"(chat OU)", AQ_PARENTHESES},
        {"\"chat noir", AQ_UNCLOSED_QUOTE},
        {"\"chat (noir)\"", AQ_PAREN_IN_PHRASE},
        {"   ", AQ_NO_WORD},
        {"*", AQ_NO_WORD},
        {"chat noir", 0},
        {"(chat OU chien) noir", 0},
        {"chat* P/3 chien", 0},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(QuestCreate(), 0);
        std::string text = c.text;
        EXPECT_EQ(
            AddQuestWords(text.data(), 1, 0, 0, 0, " ", kOperators, "/W/F/P//", nullptr, 0, 0, 0, nullptr),
            c.code)
            << c.text;
        QuestFree();
    }
    EXPECT_STREQ(AddQuestOperatorText(1), "OR");
    EXPECT_STREQ(AddQuestOperatorText(2), "EX");
}

// The query texts of typed criteria (criterion 1, exact form, separators " ").
TEST(AddQuest, QueryTexts)
{
    IsolatedHome home;
    TempDir dir;
    ASSERT_EQ(LoadWordTables(nullptr, nullptr, windowsPath(dir.write("stop.txt", "le\n")).c_str()), 0);
    QueryDictionary* force = MirNewDictionary(nullptr, "_FORCESECTOPROX_", 0, 0, "", 0);
    ASSERT_NE(force, nullptr);
    struct Case
    {
        const char* text;
        uint8_t op;
        const char* proximity;
        const char* proximityWords;
        QueryDictionary* dictionary;
        uint8_t fallback;
        int32_t minLength;
        int32_t code;
        const char* query;
    };
    const Case cases[] = {
        {"chat noir", 0, "W3", kProximities, nullptr, 0, 0, 0, " (1,0=chat)  ANDS/W3  (1,0=noir) "},
        {"chat * chien", 0, nullptr, kProximities, nullptr, 0, 0, 0, " (1,0=chat)  AND  (1,0=chien) "},
        {"chat*", 0, nullptr, kProximities, nullptr, 0, 0, 0, " (1,0=chat*) "},
        // Operator words match whole in any case; a default OR keeps its word before the
        // proximity, which the parser reads as an AND within the distance.
        {"chat ou chien", 0, nullptr, kProximities, nullptr, 0, 0, 0, " (1,0=chat)  OR  (1,0=chien) "},
        {"chat noir", 1, "W3", kProximities, nullptr, 0, 0, 0, " (1,0=chat)  ORS/W3  (1,0=noir) "},
        {"(chat OU chien) noir", 0, nullptr, kProximities, nullptr, 0, 0, 0,
         "( (1,0=chat)  OR  (1,0=chien) ) AND  (1,0=noir) "},
        // A proximity word with its distance, and one without: 1 for words.
        {"chat W3 chien", 0, nullptr, kProximities, nullptr, 0, 0, 0, " (1,0=chat)  ANDS/W3  (1,0=chien) "},
        {"chat w chien", 0, nullptr, kProximities, nullptr, 0, 0, 0, " (1,0=chat)  ANDS/W1  (1,0=chien) "},
        // Too short: an empty group, which the parser drops with its operator.
        {"un chat", 0, nullptr, kProximities, nullptr, 0, 3, 0, "() AND  (1,0=chat) "},
        // A phrase missing from the dictionary becomes a proximity chain of its kept words:
        // the stop word between them widens the distance.
        {"\"chat le noir\"", 0, nullptr, "|P/|F/|S/|", force, 1, 0, 0, "( (1,0=chat)  ANDS/W2  (1,0=noir) )"},
        {"\"chat noir\"", 0, nullptr, kProximities, force, 0, 0, ENGINE_NO_DOCUMENT, ""},
        {"\"chat\"", 0, nullptr, kProximities, force, 0, 0, 0, " (1,0=chat) "},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(QuestCreate(), 0);
        std::string text = c.text;
        EXPECT_EQ(AddQuestWords(text.data(), 1, c.op, 0, 0, " ", kOperators, c.proximityWords, c.dictionary,
                                c.fallback, 0, c.minLength, c.proximity),
                  c.code)
            << c.text;
        if (c.code == 0)
            EXPECT_STREQ(myquest, c.query) << c.text;
        QuestFree();
        AddQuestCloseDictionary(c.dictionary);
    }
    // The other form: flag digit 1, the narrower terms of the field's thesaurus relation;
    // a quoted phrase stays in the exact form. The other-form prefix leads the word.
    ASSERT_EQ(QuestCreate(), 0);
    std::string other = "chat \"noir\"";
    EXPECT_EQ(
        AddQuestWords(other.data(), 2, 0, 0, '~', " ", kOperators, kProximities, nullptr, 0, 1, 0, nullptr),
        0);
    EXPECT_STREQ(myquest, " (2,1=~chatR/TG2)  AND  (2,0=noir) ");
    QuestFree();
    // An operator word at the very end names itself.
    ASSERT_EQ(QuestCreate(), 0);
    std::string text = "chat ET";
    EXPECT_EQ(
        AddQuestWords(text.data(), 1, 0, 0, 0, " ", kOperators, kProximities, nullptr, 0, 0, 0, nullptr),
        AQ_MISPLACED_OPERATOR);
    EXPECT_STREQ(engineErrorText, "ET");
    QuestFree();
    MirFreeDictionary(&force);
    FreeStopwords();
    LoadWordTables(nullptr, nullptr, nullptr);
}

// The builder writes what the query builders write for the same items.
TEST(AddQuest, SameTextAsTheBuilders)
{
    auto built = [](const char* text, uint8_t op, const char* proximity) {
        EXPECT_EQ(QuestCreate(), 0);
        std::string t = text;
        EXPECT_EQ(
            AddQuestWords(t.data(), 2, op, 0, 0, " ", kOperators, kProximities, nullptr, 0, 0, 0, proximity),
            0);
        std::string out = myquest ? myquest : "";
        QuestFree();
        return out;
    };
    auto direct = [](const std::function<void()>& write) {
        EXPECT_EQ(QuestCreate(), 0);
        write();
        std::string out = myquest ? myquest : "";
        QuestFree();
        return out;
    };
    auto term = [](const char* w) {
        char text[64];
        std::snprintf(text, sizeof text, "%s", w);
        QuestAddTerm(text, 2, 1, nullptr);
    };
    EXPECT_EQ(built("chat noir", 0, nullptr), direct([&] {
                  term("chat");
                  QuestAddOperator("AND", 0, 0);
                  term("noir");
              }));
    EXPECT_EQ(built("chat ou chien", 0, nullptr), direct([&] {
                  term("chat");
                  QuestAddOperator("OR", 0, 0);
                  term("chien");
              }));
    EXPECT_EQ(built("chat noir", 1, "W3"), direct([&] {
                  term("chat");
                  QuestAddOperator("OR", 1, 3);
                  term("noir");
              }));
    EXPECT_EQ(built("(chat OU chien) noir", 0, nullptr), direct([&] {
                  QuestOpenParen();
                  term("chat");
                  QuestAddOperator("OR", 0, 0);
                  term("chien");
                  QuestCloseParen();
                  QuestAddOperator("AND", 0, 0);
                  term("noir");
              }));
    EXPECT_EQ(built("chat P5 chien", 0, nullptr), direct([&] {
                  term("chat");
                  QuestAddOperator("AND", 4, 5);
                  term("chien");
              }));
}

TEST(AddQuestDates, RangeKeys)
{
    struct Case
    {
        const char* date;
        int32_t kind;
        const char* low;
        const char* high;
    };
    const Case cases[] = {
        {"1990", 0, "19900101", "19901231"},     {"199005", 0, "19900501", "19900531"},
        {"19900512", 0, "19900512", "19900512"}, {"1990", 1, "00010000", "19891231"},
        {"199005", 3, "19900601", "30010000"},   {"19901231", 3, "19910101", "30010000"},
        {"20000101", 1, "00010000", "19991231"}, {"19900430", 3, "19900431", "30010000"},
        {"1990", 2, "00010000", "19901231"},     {"19900512", 2, "00010000", "19900512"},
        {"199005", 4, "19900501", "30010000"},   {"1990", 7, "", ""},
    };
    for (const Case& c : cases) {
        char low[16], high[16];
        dateRangeKeys(c.date, c.kind, 1, 3000, low, high);
        EXPECT_STREQ(low, c.low) << c.date << " " << c.kind;
        EXPECT_STREQ(high, c.high) << c.date << " " << c.kind;
    }
}

TEST(AddQuestDates, Errors)
{
    struct Case
    {
        const char* text;
        int32_t code;
    };
    const Case cases[] = {
        {"19900512", AQ_BAD_NUMBER},
        {"1990 13", AQ_BAD_MONTH},
        {"1990 5 32", AQ_BAD_DAY},
        {"5 1990", AQ_NO_YEAR},
        {"199", AQ_BAD_NUMBER},
        {"avant apres 1990", AQ_TWO_COMPARISONS},
        {"   ", AQ_NO_DATE},
        {"ET 1990", AQ_MISPLACED_OPERATOR},
        {"1990 ET", AQ_MISPLACED_OPERATOR},
        {"(1990", AQ_PARENTHESES},
        {"avant (1990)", AQ_PARENTHESES},
        {"1990 1991 1992 5 5 5", AQ_BAD_NUMBER},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(QuestCreate(), 0);
        std::string text = c.text;
        int32_t list = -1;
        EXPECT_EQ(AddQuestDates(text.data(), 1, 0, 0, 0, " ", 1, 3000, &list, nullptr, kOperators,
                                "/dans/avant/jusque/apres/depuis/"),
                  c.code)
            << c.text;
        QuestFree();
    }
}

// Date criteria over a key base of dates: the documents of each range, combined with words.
TEST_F(MirTest, DateCriteria)
{
    // Every third document carries the date 1980 + d % 40, month 1 + d % 12, day 1 + d % 28.
    std::map<int32_t, std::string> dateOf;
    for (int32_t d = 0; d < top; d += 3) {
        char key[16];
        std::snprintf(key, sizeof key, "%04d%02d%02d", 1980 + d % 40, 1 + d % 12, 1 + d % 28);
        dateOf[d] = key;
    }
    // One key per date, its documents in its occurrence stream, read document by document.
    std::map<std::string, std::vector<int32_t>> byKey;
    for (auto& [d, k] : dateOf)
        byKey[k].push_back(d);
    std::vector<vqindex::KeyRecord> keyRecords;
    for (auto& [k, ds] : byKey) {
        vqindex::KeyRecord rec;
        rec.key = k;
        rec.value = ds.front();
        for (int32_t d : ds)
            rec.occurrences.push_back({d, 0});
        keyRecords.push_back(rec);
    }
    vqindex::BaseLayout layout;
    layout.positions = false;
    layout.documentCount = uint32_t(top);
    vqindex::BaseInfo info;
    ASSERT_EQ(vqindex::writeIndexBase(dir.file("d.abp"), keyRecords, layout, &info), "");
    auto inRange = [&](const std::string& lo, const std::string& hi) {
        std::set<int32_t> s;
        for (auto& [k, ds] : byKey)
            if (k >= lo && k <= hi)
                s.insert(ds.begin(), ds.end());
        return s;
    };

    MirIndex pair[2] = {};
    pair[0] = indexes[0];
    ASSERT_EQ(MirSetIndex(pair, 1, windowsPath(dir.file("d.abp")).c_str(), info.widthArgument, 0), 0);
    MirIndexRef dates[2] = {{1, 0, 0, 2}, {0xFF, 0, 0, 0}};
    MirIndexRef* twoLists[3] = {list0, dates, nullptr};
    Request& r = requests[0];
    describe(r, 2);
    r.session.indexes = pair;
    r.session.indexCount = 2;
    r.session.indexLists = twoLists;
    r.pairs = {1, 1, 0, 0, -1};
    r.session.indexPairs = r.pairs.data();
    ASSERT_EQ(MirSetCriterion(&r.session, 1, 1, 0, 0, 0, 0, 0, " ", nullptr, 0, 0, 0, 0, 0, 0, 0), 0);
    r.session.slots[1].phraseFallback = 0; // the key base has no positions
    opened.push_back(&r.session);
    ASSERT_EQ(MirOpen(&r.session, work.c_str(), kOperators, "/dans/avant/jusque/apres/depuis/", kProximities,
                      0, 0, nullptr, nullptr, nullptr, top, nullptr, 0, recordNotify, 1, 1),
              0)
        << engineErrorText;
    struct Case
    {
        const char* text;
        std::string low, high;
    };
    auto ranges = [&](const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            question(r, 1, c.text);
            ASSERT_EQ(MirEvaluate(&r.session, 0, 1), 0) << c.text << " " << engineErrorText;
            EXPECT_EQ(read(&r.session), inRange(c.low, c.high)) << c.text;
        }
    };
    ranges({
        {"1990", "19900101", "19901231"},
        {"1990 5", "19900501", "19900531"},
        {"avant 1985", "00010000", "19841231"},
        {"depuis 2015 6", "20150601", "30010000"},
    });
    // Two periods joined by OU, and a word criterion AND-ed with them.
    question(r, 1, "1990 OU 1991");
    question(r, 2, words[0]);
    ASSERT_EQ(MirEvaluate(&r.session, 0, 1), 0) << engineErrorText;
    EXPECT_EQ(read(&r.session), both(inRange("19900101", "19911231"), docs(words[0])));
    // A malformed date fails the criterion with its code.
    question(r, 1, "1990 13");
    EXPECT_EQ(MirEvaluate(&r.session, 1, 0), AQ_BAD_MONTH);
    EXPECT_EQ(MirSlotStatus(&r.session, 1), MIR_FAILED);
    // The query texts: each date a saved list, joined by the default operator; a date with no
    // document an empty list, which fails the build only when it is the last date.
    struct Text
    {
        const char* text;
        int32_t code;
        std::vector<bool> found; // per list operand: a saved list, or the empty one
        const char* joint;
    };
    const Text texts[] = {
        {"1990 1995", 0, {true, true}, "AND"},
        {"1950 OU 1990", 0, {false, true}, "OR"},
        {"1990 1950", ENGINE_NO_DOCUMENT, {true, false}, "AND"},
    };
    for (const Text& t : texts) {
        ASSERT_EQ(QuestCreate(), 0);
        std::string copy = t.text;
        int32_t list = -1;
        EXPECT_EQ(AddQuestDates(copy.data(), 1, 0, 0, 0, " ", 1, 3000, &list, work.c_str(), kOperators,
                                "/dans/avant/jusque/apres/depuis/"),
                  t.code)
            << t.text;
        std::string query = myquest;
        QuestFree();
        std::vector<bool> found;
        for (size_t at = query.find(" (#"); at != std::string::npos; at = query.find(" (#", at + 1))
            found.push_back(query.compare(at, 6, " (#@) ") != 0);
        EXPECT_EQ(found, t.found) << query;
        EXPECT_NE(query.find(std::string("  ") + t.joint + "  "), std::string::npos) << query;
        AddQuestDeleteLists();
    }
    // Comparison words of one or two characters may be glued to the year.
    EXPECT_EQ(MirClose(&r.session), 0);
    ASSERT_EQ(MirOpen(&r.session, work.c_str(), kOperators, "/=/</<=/>/>=/", kProximities, 0, 0, nullptr,
                      nullptr, nullptr, top, nullptr, 0, recordNotify, 1, 1),
              0)
        << engineErrorText;
    ranges({
        {"<1985", "00010000", "19841231"},
        {"<=1985", "00010000", "19851231"},
        {">=2015 6", "20150601", "30010000"},
        {"> 2018", "20190101", "30010000"},
    });
    EXPECT_EQ(MirClose(&r.session), 0);
}

TEST_F(MirTest, FilterResultKeepsWhatThePredicateAccepts)
{
    Request& r = requests[0];
    describe(r, 1);
    ASSERT_EQ(open(r), 0);
    question(r, 1, words[0]);
    ASSERT_EQ(MirEvaluate(&r.session, 0, 1), 0);
    ASSERT_EQ(MirFilterResult(&r.session, [](int32_t doc) { return doc % 2 == 0 ? 1 : 0; }), 0)
        << engineErrorText;
    std::set<int32_t> want;
    for (int32_t d : docs(words[0]))
        if (d % 2 == 0)
            want.insert(d);
    EXPECT_EQ(read(&r.session), want);
    EXPECT_EQ(gNotified.back(), (std::pair<int16_t, int32_t>{0, static_cast<int32_t>(want.size())}));
    // A request changed since its evaluation has no result to filter.
    MirMarkChanged(&r.session, 1);
    EXPECT_EQ(MirFilterResult(&r.session, [](int32_t) { return 1; }), MIR_NO_RESULT);
    EXPECT_EQ(r.session.cursorCount, -1);
    ASSERT_EQ(MirEvaluate(&r.session, 0, 1), 0);
    EXPECT_EQ(read(&r.session), docs(words[0]));
    // Keeping nothing leaves the request without document.
    ASSERT_EQ(MirFilterResult(&r.session, [](int32_t) { return 0; }), 0);
    EXPECT_EQ(MirSlotStatus(&r.session, 0), MIR_NO_DOCUMENT);
    EXPECT_EQ(gNotified.back(), (std::pair<int16_t, int32_t>{0, 0}));
    EXPECT_EQ(MirResultCount(&r.session), -1);
    int32_t doc = 0, v = 0, v2 = 0, n = 1;
    EXPECT_EQ(MirGetResult(&r.session, &doc, &v, &v2, &n), MIR_NO_RESULT);
    EXPECT_EQ((std::vector<int32_t>{doc, v, v2, n}), (std::vector<int32_t>{-1, -1, -1, -1}));
    EXPECT_EQ(MirClose(&r.session), 0);
}

TEST_F(MirTest, PhraseDictionary)
{
    // A dictionary of one phrase, made of two frequent words.
    std::string phrase = words[0] + " " + words[1];
    vqindex::KeyRecord rec;
    rec.key = phrase;
    rec.value = 1;
    vqindex::BaseLayout layout;
    layout.streams = layout.positions = false;
    ASSERT_EQ(vqindex::writeIndexBase(dir.file("phr.abp"), {rec}, layout), "");
    EXPECT_EQ(MirNewDictionary(nullptr, nullptr, 0, 0, nullptr, 0), nullptr);
    AbpBase other{};
    EXPECT_EQ(MirNewDictionary(&other, "x", 0, 0, nullptr, 0), nullptr);
    QueryDictionary* d = MirNewDictionary(nullptr, windowsPath(dir.file("phr.abp")).c_str(), 0, 0, "", 0);
    ASSERT_NE(d, nullptr);
    // The builder reads the session's character tables and stop words: the identity here.
    ASSERT_EQ(LoadWordTables(nullptr, nullptr, nullptr), 0);
    auto build = [&](const std::string& text, uint8_t fallback) {
        EXPECT_EQ(QuestCreate(), 0);
        std::string t = text;
        int32_t c =
            AddQuestWords(t.data(), 1, 0, 0, 0, " ", kOperators, kProximities, d, fallback, 0, 0, nullptr);
        std::string out = c == 0 && myquest ? myquest : "";
        QuestFree();
        AddQuestCloseDictionary(d);
        return std::make_pair(c, out);
    };
    // In the dictionary: one term, spaces and all.
    auto found = build("\"" + phrase + "\"", 0);
    EXPECT_EQ(found.first, 0);
    EXPECT_NE(found.second.find(phrase), std::string::npos) << found.second;
    // Missing without fallback: no document; with fallback: a proximity chain of the words.
    EXPECT_EQ(build("\"" + words[2] + " " + words[3] + "\"", 0).first, ENGINE_NO_DOCUMENT);
    auto chained = build("\"" + words[2] + " " + words[3] + "\"", 1);
    EXPECT_EQ(chained.first, 0);
    EXPECT_EQ(chained.second.find(words[2] + " " + words[3]), std::string::npos) << chained.second;
    MirFreeDictionary(&d);
    EXPECT_EQ(d, nullptr);
    MirFreeDictionary(&d);
    FreeStopwords();
}

TEST_F(MirTest, CloseBaseHandle)
{
    AbpBase base{};
    EXPECT_EQ(AbpCloseBase(&base), 112);
    EXPECT_EQ(AbpCloseBase(nullptr), 112);
    ASSERT_EQ(AbpOpen(windowsPath(dir.file("a.abp")).c_str(), &base, 1, kLevels), 0);
    EXPECT_EQ(AbpCloseBase(&base), 0);
    EXPECT_EQ(base.headerPage, nullptr);
    EXPECT_EQ(AbpCloseBase(&base), 112);
}

// The slot set-up that needs no open session: a group walked downwards, and an index switch
// that runs past the end of one list.
TEST(MirSlots, GroupDownwardsAndIndexSwitch)
{
    MirSession s{};
    s.slots = MirNewSlots(6);
    ASSERT_NE(s.slots, nullptr);
    ASSERT_EQ(MirGroup(&s, 5, 3, 1), 0);
    EXPECT_STREQ(s.slots[5].openParen, "(");
    EXPECT_EQ(s.slots[5].closeParen, nullptr);
    EXPECT_EQ(s.slots[4].openParen, nullptr);
    EXPECT_EQ(s.slots[4].closeParen, nullptr);
    EXPECT_STREQ(s.slots[3].closeParen, ")");
    EXPECT_EQ(s.slots[3].openParen, nullptr);

    // The first list has three entries, the second one: entry 2 is past the second's end.
    MirIndexRef longer[4] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {0xFF, 0, 0, 0}};
    MirIndexRef shorter[2] = {{0, 0, 0, 0}, {0xFF, 0, 0, 0}};
    MirIndexRef* lists[3] = {longer, shorter, nullptr};
    s.indexLists = lists;
    EXPECT_EQ(MirDisableIndex(&s, 2), MIR_NO_ENTRY);
    EXPECT_EQ(longer[2].disabled, 1);
    EXPECT_EQ(MirEnableIndex(&s, 0), 0);
    ASSERT_EQ(MirDisableIndex(&s, 0), 0);
    EXPECT_EQ(longer[0].disabled, 1);
    EXPECT_EQ(shorter[0].disabled, 1);
    std::free(s.slots);
}

// How the criteria that hold no result take part in the combination: an empty criterion
// writes the one parenthesis it carries (none when it carries both), a criterion with no
// document stands as the empty operand under its operator, and a criterion that never
// restricts is recorded empty without its question being built.
TEST_F(MirTest, CriteriaWithoutResultInTheCombination)
{
    Request& r = requests[0];
    describe(r, 4);
    ASSERT_EQ(MirSetCriterion(&r.session, 4, 0, 0, 0, 0, 0, 0, " ", nullptr, 0, 0, 0, 0, 0, 0, 1), 0);
    ASSERT_EQ(open(r), 0) << engineErrorText;
    const std::string &a = words[2], &b = words[6], &c = words[8];
    const std::set<int32_t> grouped = either(docs(a), both(docs(b), docs(c)));
    const std::set<int32_t> flat = both(either(docs(a), docs(b)), docs(c));
    ASSERT_NE(grouped, flat);
    // a OR (b AND c), the ")" on the empty slot 4: the one parenthesis it has is written.
    question(r, 1, a);
    question(r, 2, b);
    question(r, 3, c);
    MirSetOperator(&r.session, 2, 1);
    MirSetOpenParen(&r.session, 2, 1);
    MirSetCloseParen(&r.session, 4, 1);
    ASSERT_EQ(MirEvaluate(&r.session, 0, 1), 0) << engineErrorText;
    EXPECT_EQ(read(&r.session), grouped);
    // Slot 4 carries both: it writes nothing and the chain reads left to right.
    MirSetOpenParen(&r.session, 2, 0);
    MirSetOpenParen(&r.session, 4, 1);
    MirMarkChanged(&r.session, 0);
    ASSERT_EQ(MirEvaluate(&r.session, 0, 1), 0) << engineErrorText;
    EXPECT_EQ(read(&r.session), flat);
    MirSetOpenParen(&r.session, 4, 0);
    MirSetCloseParen(&r.session, 4, 0);

    // A criterion that never restricts: its question is not even built (this one would be
    // refused), it is recorded empty and the others make the result.
    question(r, 4, "OU " + a);
    gNotified.clear();
    ASSERT_EQ(MirEvaluate(&r.session, 0, 1), 0) << engineErrorText;
    EXPECT_EQ(MirSlotStatus(&r.session, 4), MIR_EMPTY);
    EXPECT_EQ(gNotified.front(), (std::pair<int16_t, int32_t>{4, MIR_EMPTY}));
    EXPECT_EQ(read(&r.session), flat);

    // A criterion with no document, first or later, takes part through its operator.
    question(r, 3, "");
    struct Case
    {
        int16_t slot; // the criterion that finds nothing
        int32_t op;   // the operator of slot 2
        std::set<int32_t> want;
    };
    const Case cases[] = {
        {2, 0, {}}, {2, 1, docs(a)}, {2, 2, docs(a)}, {1, 1, docs(b)}, {1, 2, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.slot << " " << k.op);
        question(r, 1, k.slot == 1 ? "zzzzqqq" : a);
        question(r, 2, k.slot == 2 ? "zzzzqqq" : b);
        MirSetOperator(&r.session, 2, k.op);
        gNotified.clear();
        ASSERT_EQ(MirEvaluate(&r.session, 0, 1), 0) << engineErrorText;
        EXPECT_EQ(MirSlotStatus(&r.session, k.slot), MIR_NO_DOCUMENT);
        EXPECT_EQ(read(&r.session), k.want);
        EXPECT_EQ(MirSlotStatus(&r.session, 0), k.want.empty() ? MIR_NO_DOCUMENT : MIR_SAVED);
        EXPECT_EQ(gNotified.back(), (std::pair<int16_t, int32_t>{0, int32_t(k.want.size())}));
    }
    EXPECT_EQ(MirClose(&r.session), 0);
}

// A criterion marked changed drops its saved result file before it is evaluated again;
// a reset of every slot leaves no result file behind.
TEST_F(MirTest, ChangedCriterionDeletesItsResultFile)
{
    Request& r = requests[0];
    describe(r, 2);
    ASSERT_EQ(open(r), 0) << engineErrorText;
    question(r, 1, words[3]);
    question(r, 2, words[5]);
    ASSERT_EQ(MirEvaluate(&r.session, 0, 1), 0) << engineErrorText;
    const auto exists = [&](const char* name) { return std::filesystem::exists(dir.file(name)); };
    const std::string first = r.session.slots[1].resultName, other = r.session.slots[2].resultName;
    ASSERT_EQ(first.rfind("JQ", 0), 0u);
    ASSERT_TRUE(exists(first.c_str()));
    question(r, 1, words[4]);
    ASSERT_EQ(MirEvaluate(&r.session, 0, 1), 0) << engineErrorText;
    EXPECT_FALSE(exists(first.c_str()));
    EXPECT_TRUE(exists(other.c_str())); // unchanged: kept
    EXPECT_TRUE(exists(r.session.slots[1].resultName));
    EXPECT_EQ(read(&r.session), both(docs(words[4]), docs(words[5])));
    std::vector<std::string> saved;
    for (int16_t j = 0; j <= 2; ++j) {
        std::string name = r.session.slots[j].resultName;
        saved.push_back(name);
        saved.push_back(name.substr(0, name.rfind('.')) + ".qsv");
    }
    ASSERT_EQ(MirResetAll(&r.session), 0);
    for (int16_t j = 0; j <= 2; ++j)
        EXPECT_EQ(MirSlotStatus(&r.session, j), MIR_EMPTY) << j;
    for (const std::string& name : saved)
        EXPECT_FALSE(exists(name.c_str())) << name;
    EXPECT_EQ(MirResultCount(&r.session), -1);
    EXPECT_EQ(MirClose(&r.session), 0);
    EXPECT_EQ(MirResetAll(nullptr), MIR_NO_SESSION);
    EXPECT_EQ(MirResetAll(&r.session), MIR_CLOSED);
}

// The words of the whole request's result: without a stop word among them both arrays hold
// the same texts; texts cut into words keep their longer stop words as highlight words,
// which the content words leave out, in order. A suspended session still answers with the
// words it built.
TEST_F(MirTest, HighlightAndContentWords)
{
    const std::string stops = dir.file("stop.txt");
    ASSERT_EQ(vqindex::writeStopWords(stops, {"de", "sur"}), "");
    Request& r = requests[0];
    describe(r, 1);
    opened.push_back(&r.session);
    ASSERT_EQ(MirOpen(&r.session, work.c_str(), kOperators, nullptr, kProximities, 0, 0, nullptr, nullptr,
                      windowsPath(stops).c_str(), kDocs, nullptr, 0, recordNotify, 1, 1),
              0)
        << engineErrorText;
    const auto texts = [](char** words) {
        std::vector<std::string> v;
        for (char** w = words; w && *w; ++w)
            v.push_back(*w);
        return v;
    };
    question(r, 1, words[3] + " OU " + words[5]);
    ASSERT_EQ(MirEvaluate(&r.session, 0, 0), 0) << engineErrorText;
    std::vector<std::string> both = {words[3], words[5]};
    std::sort(both.begin(), both.end());
    EXPECT_EQ(texts(MirContentWords(&r.session)), both);
    EXPECT_EQ(texts(MirHighlightWords(&r.session)), both);

    // The request evaluated again, its saved words replaced before they are read.
    MirMarkChanged(&r.session, 0);
    ASSERT_EQ(MirEvaluate(&r.session, 0, 0), 0) << engineErrorText;
    EXPECT_EQ(MirSlotStatus(&r.session, 0), MIR_SAVED);
    ASSERT_EQ(BeginEnteredWords(0), 0);
    ASSERT_EQ(EnterWord("pomme de terre", 4, 0), 0);
    ASSERT_EQ(EnterWord("chat sur toit", 4, 0), 0);
    ASSERT_EQ(writeQsv((work + "\\" + r.session.slots[0].resultName).c_str()), 0);
    const std::vector<std::string> content = {"chat", "pomme", "terre", "toit"};
    EXPECT_EQ(texts(MirContentWords(&r.session)), content);
    char** highlight = MirHighlightWords(&r.session);
    EXPECT_EQ(texts(highlight), (std::vector<std::string>{"chat", "pomme", "sur", "terre", "toit"}));

    ASSERT_EQ(MirSuspend(&r.session), 0);
    EXPECT_EQ(MirHighlightWords(&r.session), highlight);
    EXPECT_EQ(texts(MirContentWords(&r.session)), content);
    ASSERT_EQ(MirResume(&r.session), 0) << engineErrorText;
    EXPECT_EQ(MirHighlightWords(&r.session), highlight);
    EXPECT_EQ(MirClose(&r.session), 0);
    EXPECT_EQ(MirHighlightWords(&r.session), nullptr);
    EXPECT_EQ(MirHighlightWords(nullptr), nullptr);
}

// A closed session: suspending and resuming it change nothing, and the evaluation and
// result operations refuse it with an empty error text. Opened without a work folder it
// works in "./".
TEST_F(MirTest, ClosedSessionsAndTheDefaultWorkFolder)
{
    Request& r = requests[0];
    describe(r, 1);
    EXPECT_EQ(MirSuspend(&r.session), 0);
    EXPECT_EQ(MirResume(&r.session), 0);
    EXPECT_EQ(r.session.state, 0);
    int32_t doc, v, v2, n = 1;
    const std::function<int32_t()> refused[] = {
        [&] { return MirEvaluate(&r.session, 0, 1); },
        [&] { return MirResetAll(&r.session); },
        [&] { return MirResultCount(&r.session); },
        [&] { return MirGetResult(&r.session, &doc, &v, &v2, &n); },
        [&] { return MirFilterResult(&r.session, [](int32_t) { return 1; }); },
        [&] { return MirSetOperator(&r.session, 1, 1); },
        [&] { return MirSetOrder(&r.session, "1"); },
        [&] { return MirClose(&r.session); },
    };
    for (size_t i = 0; i < std::size(refused); ++i) {
        setEngineError("left over");
        EXPECT_EQ(refused[i](), MIR_CLOSED) << i;
        EXPECT_STREQ(engineErrorText, "") << i;
    }
    EXPECT_EQ(MirHighlightWords(&r.session), nullptr);

    opened.push_back(&r.session);
    ASSERT_EQ(MirOpen(&r.session, "", kOperators, nullptr, kProximities, 0, 0, nullptr, nullptr, nullptr,
                      kDocs, nullptr, 0, recordNotify, 1, 1),
              0)
        << engineErrorText;
    EXPECT_STREQ(r.session.workDir, "./");
    EXPECT_EQ(r.session.highlightMode, 1);
    EXPECT_EQ(r.session.currentList, -1);
    EXPECT_EQ(r.session.cursorPos, -1);
    EXPECT_EQ(MirSlotStatus(&r.session, 1), MIR_EMPTY);
    EXPECT_EQ(MirClose(&r.session), 0);
    EXPECT_EQ(r.session.workDir, nullptr);
}

// The combination order read from its text: the k-th number gives its slot the order k; a
// number naming no slot still takes its place, a slot named twice keeps its last place, and
// an empty text leaves the order as it was.
TEST_F(MirTest, OrderTexts)
{
    Request& r = requests[0];
    describe(r, 4);
    ASSERT_EQ(open(r), 0) << engineErrorText;
    struct Case
    {
        const char* text;
        std::vector<int> orders; // slots 1 to 4
    };
    const Case cases[] = {
        {"3,1", {2, 0, 1, 0}},   {"", {2, 0, 1, 0}},        {"9,2", {0, 2, 0, 0}},
        {"2,1,2", {2, 3, 0, 0}}, {"4,3,2,1", {4, 3, 2, 1}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(MirSetOrder(&r.session, c.text), 0) << c.text;
        std::vector<int> got;
        for (int16_t j = 1; j <= 4; ++j)
            got.push_back(r.session.slots[j].order);
        EXPECT_EQ(got, c.orders) << c.text;
    }
    ASSERT_EQ(MirClearOrder(&r.session), 0);
    for (int16_t j = 1; j <= 4; ++j)
        EXPECT_EQ(r.session.slots[j].order, 0) << j;
    EXPECT_EQ(MirClose(&r.session), 0);
}

// A criterion set twice: a zero argument leaves the flags, the operator, the prefixes, the
// word length and the switches as they were; the proximity, the separators and the mode
// bit take what the second call gives.
TEST(MirSlots, CriterionSetTwice)
{
    MirSession s{};
    EXPECT_EQ(MirSetCriterion(&s, 1, 1, 1, 1, 2, 'a', 'b', " ", ",", 1, 3, 1, 0, 4, 5, 1), MIR_CLOSED);
    s.slots = MirNewSlots(2);
    ASSERT_NE(s.slots, nullptr);
    ASSERT_EQ(countsMode, 0);
    ASSERT_EQ(MirSetCriterion(&s, 1, 1, 1, 1, 2, 'a', 'b', " ", ",", 1, 3, 1, 0, 4, 5, 1), 0);
    ASSERT_EQ(MirSetCriterion(&s, 1, 0, 0, 0, 0, 0, 0, "-", nullptr, 0, 0, 0, 0, 0, 7, 0), 0);
    const MirSlot& r = s.slots[1];
    EXPECT_EQ(r.isDate, 1);
    EXPECT_EQ(r.phraseFallback, 1);
    EXPECT_EQ(r.mode, 1);
    EXPECT_EQ(r.defaultOperator, 2);
    EXPECT_EQ(r.prefixA, 'a');
    EXPECT_EQ(r.prefixB, 'b');
    EXPECT_EQ(r.noOccurrences, 1);
    EXPECT_EQ(r.minWordLength, 3);
    EXPECT_EQ(r.alwaysEmpty, 1);
    EXPECT_EQ(r.defaultProximity, 7);
    EXPECT_STREQ(r.separators, "-");
    EXPECT_EQ(r.wordSeparators, nullptr);
    EXPECT_EQ(r.modeFlags, 0);
    EXPECT_EQ(r.weight, 0); // taken only in counts mode
    EXPECT_EQ(MirSetQuestion(&s, 0, "x"), MIR_CLOSED);
    EXPECT_EQ(MirSetOpenParenSlot(&s, 0), MIR_CLOSED);
    EXPECT_FALSE(isOpenParenSlot(&s, 0));
    std::free(s.slots);
}

// A request of more criteria than the thirty a fixed order once held: the last one still
// restricts the result.
TEST_F(MirTest, EveryCriterionOfALongRequestTakesPart)
{
    constexpr int kCriteria = 32;
    Request& r = requests[0];
    describe(r, kCriteria);
    ASSERT_EQ(open(r), 0) << engineErrorText;
    for (int16_t j = 1; j < kCriteria; ++j)
        question(r, j, words[0]);
    question(r, kCriteria, words[9]);
    const std::set<int32_t> want = both(docs(words[0]), docs(words[9]));
    ASSERT_NE(want, docs(words[0]));
    ASSERT_EQ(MirEvaluate(&r.session, 0, 1), 0) << engineErrorText;
    EXPECT_EQ(read(&r.session), want);
    EXPECT_EQ(MirClose(&r.session), 0);
}

// Results evaluated before a suspension stay readable after the resume, whatever list the
// evaluation left: a word's occurrences, a union, two criteria, a proximity; with the
// package's document vector, without it (a base too large for one), and in counts mode.
TEST_F(MirTest, ResultsOfEveryKindSurviveASuspension)
{
    struct Mode
    {
        const char* what;
        int32_t listSize;
        int32_t counts;
    };
    for (const Mode& m : {Mode{"vector", kDocs, 0}, Mode{"no vector", -1, 0}, Mode{"counts", kDocs, 1}}) {
        SCOPED_TRACE(m.what);
        countsMode = m.counts;
        MirSession* sessions[2];
        Request rs[2];
        for (int k = 0; k < 2; ++k) {
            describe(rs[k], 2);
            sessions[k] = &rs[k].session;
        }
        const auto openOne = [&](Request& r) {
            opened.push_back(&r.session);
            return MirOpen(&r.session, work.c_str(), kOperators, nullptr, kProximities, m.counts ? 0x80 : 0,
                           0, nullptr, nullptr, nullptr, m.listSize, nullptr, 0, recordNotify, 1, 1);
        };
        Request &one = rs[0], &two = rs[1];
        ASSERT_EQ(openOne(one), 0) << engineErrorText;
        // In counts mode a word's result holds each document's count of it.
        question(one, 1, words[2]);
        ASSERT_EQ(MirEvaluate(&one.session, 0, 1), 0) << engineErrorText;
        if (m.counts) {
            std::map<int32_t, int32_t> counted;
            for (const auto& o : model[words[2]])
                ++counted[o.doc];
            EXPECT_EQ(valuesOf(&one.session), counted);
        }
        struct Case
        {
            std::string first, second;
            std::set<int32_t> want;
        };
        const Case cases[] = {
            {words[2], "", docs(words[2])},
            {words[3] + " OU " + words[5], "", either(docs(words[3]), docs(words[5]))},
            {words[0], words[1], both(docs(words[0]), docs(words[1]))},
            {words[0] + " W3 " + words[1], "", {}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.first + " / " + c.second);
            question(one, 1, c.first);
            question(one, 2, c.second);
            ASSERT_EQ(MirEvaluate(&one.session, 0, 1), 0) << engineErrorText;
            const std::set<int32_t> before = read(&one.session);
            if (!c.want.empty())
                EXPECT_EQ(before, c.want);
            const std::map<int32_t, int32_t> values = valuesOf(&one.session);
            ASSERT_EQ(MirSuspend(&one.session), 0);
            // Another request takes the engine in between.
            ASSERT_EQ(openOne(two), 0) << engineErrorText;
            question(two, 1, words[4]);
            ASSERT_EQ(MirEvaluate(&two.session, 0, 1), 0) << engineErrorText;
            EXPECT_EQ(read(&two.session), docs(words[4]));
            ASSERT_EQ(MirClose(&two.session), 0);
            ASSERT_EQ(MirResume(&one.session), 0) << engineErrorText;
            EXPECT_EQ(MirResultCount(&one.session), int32_t(before.size()));
            EXPECT_EQ(read(&one.session), before);
            EXPECT_EQ(valuesOf(&one.session), values);
            // The criteria's own results too, combined again after the resume.
            MirMarkChanged(&one.session, 0);
            ASSERT_EQ(MirEvaluate(&one.session, 0, 1), 0) << engineErrorText;
            EXPECT_EQ(read(&one.session), before);
        }
        EXPECT_EQ(MirClose(&one.session), 0);
        opened.clear();
        for (Request& r : rs)
            std::free(r.session.slots);
        countsMode = 0;
        (void)sessions;
    }
}
