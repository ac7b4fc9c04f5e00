#include "search/phonetics/phonetic.h"
#include "search/phonetics/phonetizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> kFail = {"<fail>"};

// Transcriptions in the order phonetize returns them; a failed call gives kFail.
std::vector<std::string> transcribe(const char* word)
{
    PhonStringList* list = reinterpret_cast<PhonStringList*>(&list);
    if (phonetize(word, &list) != 0) {
        EXPECT_EQ(list, nullptr);
        return kFail;
    }
    std::vector<std::string> out;
    for (int32_t i = 0; i < list->count; ++i)
        out.emplace_back(list->items[i]);
    freeStringList(list);
    return out;
}

std::set<std::string> transcriptionSet(const char* word)
{
    auto v = transcribe(word);
    std::set<std::string> s(v.begin(), v.end());
    EXPECT_EQ(s.size(), v.size()) << word << ": duplicates returned";
    return s;
}

std::string firstPass(const char* word)
{
    std::string w = std::string(word) + "$";
    char* out = rewriteOrthography(w.c_str());
    std::string s = out;
    std::free(out);
    return s;
}

} // namespace

TEST(Phonetic, EmptyNullAndOverlongWordsFail)
{
    EXPECT_EQ(transcribe(nullptr), kFail);
    EXPECT_EQ(transcribe(""), kFail);
    EXPECT_EQ(transcribe(std::string(300, 'b').c_str()), kFail);
    // Four hyphenated copies of one word need more than 5000 candidates.
    EXPECT_EQ(transcribe("maison-maison-maison-maison"), kFail);
}

// One or more words for each family of rules: orthographic groups, sound groups with
// several readings, end-of-word rules, the exception lexicon, untranscribable bytes.
TEST(Phonetic, WordTable)
{
    struct Case
    {
        const char* word;
        std::set<std::string> expected;
    };
    const Case cases[] = {
        {"chat", {"Sa", "Sat", "ka", "kat", "tSa", "tSat"}},
        {"Chat", {"Sa", "Sat", "ka", "kat", "tSa", "tSat"}},
        {"CHAT", {"Sa", "Sat", "ka", "kat", "tSa", "tSat"}},
        {"maison", {"meso~", "meson", "mezo~", "mezon"}},
        {"l'homme", {"lom"}},
        {"2000", {"?"}},
        {"a1b", {"a?"}},
        {"automne", {"oton"}},                           // whole-group rule of "a"
        {"corps", {"kor"}},                              // rule tied to the end of the word
        {"doigt", {"dwat", "dwa"}},                      // "d" group, silent final t
        {"eaux", {"o"}},                                 // "e" group before the end marker
        {"femme", {"fam"}},                              // "f" group
        {"guerre", {"ger", "Zer"}},                      // "gu" before e, doubled r
        {"kayak", {"kajak"}},                            // "k" group
        {"nation", {"nasjo~", "nasjon"}},                // "tion" kept for the sound rules
        {"oiseau", {"waso", "wazo"}},                    // s between vowels: s or z
        {"photo", {"foto"}},                             // "ph"
        {"quille", {"kij"}},                             // "quill"
        {"wagon", {"vago~", "vagon", "vaZo~", "vaZon"}}, // "w" read as v, g as g or j
        {"yeux", {"j2"}},                                // "y" and "eux$"
        {"parking", {"parkiN"}},                         // "ing$"
        {"verre", {"ver"}},                              // "err"
        {"bouchichs", {"buSitS", "buSiS", "bukitS", "bukiS", "butSitS", "butSiS"}}, // "ichs$"
        {"\xe9\x63ole", {"ekol"}},          // accented letter and mute e
        {"\xc9\x43OLE", {"ekol"}},          // upper-case accented letter folds
        {"s\x9cur", {"s2yr"}},              // oe ligature read as the vowel of "peu"
        {"\x8cUF", {"2yf"}},                // upper-case ligature folds
        {" ", {}},                          // silent units only: success with no transcription
        {"~", {"?"}},                       // "~" has readings only in its pairs
        {"kiwi", {"kiwi", "kivi", "kjwi"}}, // a "w" no earlier rule takes reads w or v
    };
    for (const Case& c : cases)
        EXPECT_EQ(transcriptionSet(c.word), c.expected) << c.word;
}

TEST(Phonetic, ExceptionLexiconComesFirst)
{
    EXPECT_EQ(transcribe("aaron"), (std::vector<std::string>{"aro~", "aron"}));
    auto zurich = transcribe("zurich");
    ASSERT_GE(zurich.size(), 2u);
    EXPECT_EQ(zurich[0], "zyrik");
    EXPECT_EQ(zurich[1], "dzyrik");
    // Lexicon entries are normalised like rule results ("E" and "@" fold).
    auto alexander = transcribe("alexander");
    ASSERT_GE(alexander.size(), 2u);
    EXPECT_EQ(alexander[0], "aleksa~nd2r");
    EXPECT_EQ(alexander[1], "aleksa~d2r");
    EXPECT_EQ(transcribe("thing")[0], "\xa3iN");
    EXPECT_STREQ(findException("\xe9\x63hinoderme"), "ekinodErm");
    EXPECT_EQ(findException("echinoderme"), nullptr);
    for (int32_t i = 1; i < kPhonExceptionCount; ++i)
        EXPECT_LT(std::strcmp(kPhonExceptions[i - 1].word, kPhonExceptions[i].word), 0) << i;
}

// Each word of the lexicon's telling rows: its own transcriptions, normalised, come first.
TEST(Phonetic, LexiconRowsLeadTheirResults)
{
    const std::pair<const char*, std::vector<std::string>> rows[] = {
        {"aaron", {"aro~"}},
        {"abbaye", {"abei"}},
        {"aida", {"ajda", "aida"}},
        {"alexander", {"aleksa~nd2r", "aleksa~d2r"}},
        {"acupuncture", {"akypo~ktyr"}},
        {"thing", {"\xa3iN"}},
        {"washington", {"waSiNton"}},
        {"zurich", {"zyrik", "dzyrik"}},
        {"\xe9\x63hinoderme", {"ekinoderm"}},
    };
    for (const auto& [word, lead] : rows) {
        auto got = transcribe(word);
        ASSERT_GE(got.size(), lead.size()) << word;
        EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + std::ptrdiff_t(lead.size())), lead)
            << word;
    }
}

// A reading costs one per alternative applied and one for reaching the end: "ch" read as
// one unit costs 5 in "chat", read as c and h 6.
TEST(Phonetic, CandidatesCostTheirReadings)
{
    PhonCandidateList* list = newCandidateList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(expandCandidates("^chat$", list, 0), list);
    scoreCandidates(list);
    std::multiset<std::pair<float, std::string>> got;
    for (int32_t i = 0; i <= list->last; ++i)
        got.emplace(list->items[i].weight, list->items[i].text);
    freeCandidateList(list);
    const std::multiset<std::pair<float, std::string>> expected = {
        {5.0f, "Sat"},  {5.0f, "Sa"},  {5.0f, "kat"}, {5.0f, "ka"},
        {5.0f, "tSat"}, {5.0f, "tSa"}, {6.0f, "kat"}, {6.0f, "ka"},
    };
    EXPECT_EQ(got, expected);

    // A candidate that the list does not hold cannot be expanded; the list stays as it was.
    PhonCandidateList* fresh = newCandidateList();
    ASSERT_NE(fresh, nullptr);
    for (const int32_t index : {1, -1, 99, 100})
        EXPECT_EQ(expandCandidates("^chat$", fresh, index), nullptr) << index;
    EXPECT_EQ(fresh->last, 0);
    EXPECT_EQ(fresh->items[0].text, nullptr);
    EXPECT_EQ(fresh->items[0].weight, 0.0f);
    freeCandidateList(fresh);
}

TEST(Phonetic, SoundAlikesShareATranscription)
{
    const std::pair<const char*, const char*> pairs[] = {
        {"vert", "verre"}, {"vers", "verre"},  {"sot", "seau"},     {"chat", "shah"},
        {"photo", "foto"}, {"cygne", "signe"}, {"maison", "mezon"},
    };
    for (auto [a, b] : pairs) {
        auto sa = transcriptionSet(a);
        auto sb = transcriptionSet(b);
        std::vector<std::string> common;
        std::set_intersection(sa.begin(), sa.end(), sb.begin(), sb.end(), std::back_inserter(common));
        EXPECT_FALSE(common.empty()) << a << " / " << b;
    }
}

TEST(Phonetic, FirstPassSeesTheInputAndPrefixes)
{
    EXPECT_EQ(firstPass("inexact"), "i_n\xe9_gzakt$");
    EXPECT_EQ(firstPass("rexact"), "rexakt$");
    EXPECT_EQ(firstPass("maison"), "maiSZon$");
    // "ss" became "_s"; the s after it is still judged on the word's own letters.
    EXPECT_EQ(firstPass("rosse"), "ro_se$");
}

TEST(Phonetic, ContextsAndPatterns)
{
    EXPECT_TRUE(matchLeftContext("", 0, "^"));
    EXPECT_TRUE(matchLeftContext("x-", 2, "^"));
    EXPECT_FALSE(matchLeftContext("r", 1, "^"));
    EXPECT_TRUE(matchLeftContext("anti", 4, "^"));
    EXPECT_EQ(prefixLength("pr\xe9", 3), 3);
    EXPECT_EQ(prefixLength("pro", 3), 0);
    EXPECT_TRUE(matchLeftContext("ba", 2, "V"));
    EXPECT_FALSE(matchLeftContext("", 0, "V"));
    EXPECT_TRUE(matchRightContext("a-", "V$"));
    EXPECT_FALSE(matchRightContext("a", "V$"));
    EXPECT_TRUE(matchSoundPattern("t$", "t$"));
    EXPECT_FALSE(matchSoundPattern("t", "t$"));
    EXPECT_TRUE(matchSoundPattern("ba", "CV"));
    // A lone "S" has no reading of its own.
    EXPECT_EQ(soundAlternatives("S"), nullptr);
    PhonAlternativeList* ch = soundAlternatives("chat$");
    ASSERT_NE(ch, nullptr);
    ASSERT_EQ(ch->count, 4); // S, k, tS over "ch", then the stop rule "c"
    EXPECT_STREQ(ch->items[3].consumed, "c");
    freeAlternativeList(ch);
}

// A caller may hand the text before the position as a plain C string (or null at the
// word's start): the prefix anchor then sees the whole of it, as the first pass does.
TEST(Phonetic, TextBeforeAsACString)
{
    struct Case
    {
        const char* before;
        const char* context;
        bool matches;
    };
    const Case contexts[] = {
        {nullptr, "^", true},  {"", "^", true},     {"x-", "^", true},   {"r", "^", false},
        {"in", "^", true},     {"anti", "^", true}, {"ba", "V", true},   {"", "V", false},
        {nullptr, "V", false}, {"ba", ".", true},   {"in", "Cn", false}, {"in", "Vn", true},
    };
    for (const Case& c : contexts)
        EXPECT_EQ(matchLeftContext(c.before, c.context), c.matches)
            << (c.before ? c.before : "null") << " " << c.context;

    // "ex" before a vowel at the word's start, the prefix "in" standing for the start.
    struct Rule
    {
        const char* text;
        const char* before;
    };
    const Rule rules[] = {{"exact$", "in"}, {"exact$", "r"}, {"exact$", nullptr}, {"chat$", ""}, {"1$", "a"}};
    for (const Rule& r : rules) {
        const int32_t length = r.before ? static_cast<int32_t>(std::strlen(r.before)) : 0;
        PhonAlternative* counted = orthoRuleAt(r.text, r.before ? r.before : "", length);
        PhonAlternative* plain = orthoRuleAt(r.text, r.before);
        ASSERT_EQ(plain == nullptr, counted == nullptr)
            << r.text << " after " << (r.before ? r.before : "null");
        if (plain) {
            EXPECT_STREQ(plain->consumed, counted->consumed);
            EXPECT_STREQ(plain->replacement, counted->replacement);
            EXPECT_EQ(matchOrthoRule(r.text, r.before, plain->consumed, ".", "."),
                      static_cast<int32_t>(std::strlen(plain->consumed)));
        }
        freeAlternative(plain);
        freeAlternative(counted);
    }
    PhonAlternative* anchored = orthoRuleAt("exact$", "in");
    PhonAlternative* inside = orthoRuleAt("exact$", "r");
    ASSERT_NE(anchored, nullptr);
    // Only after the prefix does "ex" read as a word's start.
    EXPECT_TRUE(inside == nullptr || std::strcmp(anchored->replacement, inside->replacement) != 0);
    freeAlternative(anchored);
    freeAlternative(inside);
}

TEST(Phonetizer, DistinctTranscriptionsInOrder)
{
    APhonetizer p;
    EXPECT_EQ(p.transcribe("chat"), 6);
    std::vector<std::string> keys;
    for (Pix i = p.results().first(); i; p.results().next(i))
        keys.emplace_back(p.results().keyRef(i).text());
    EXPECT_EQ(keys, (std::vector<std::string>{"Sa", "Sat", "ka", "kat", "tSa", "tSat"}));
    // Keys go in unsigned byte order: the th sign (0xA3) after the letters.
    EXPECT_EQ(p.transcribe("thing"), 2);
    keys.clear();
    for (Pix i = p.results().first(); i; p.results().next(i))
        keys.emplace_back(p.results().keyRef(i).text());
    EXPECT_EQ(keys, (std::vector<std::string>{"tiN", "\xa3iN"}));
    EXPECT_EQ(p.transcribe("aaron"), 2);
    EXPECT_TRUE(p.results().contains("aro~"));
    EXPECT_TRUE(p.results().contains("aron"));
    EXPECT_EQ(p.transcribe(""), 0);
    EXPECT_EQ(p.count(), 0);
    EXPECT_STREQ(p.word().text(), "");
}
