#include "search/engine/abpcore.h"

#include "search_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <tuple>

using namespace vqtest;

namespace {

struct Built
{
    std::string linux, windows;
    vqindex::BaseInfo info;
};

Built build(const TempDir& dir, const std::string& name, const std::vector<vqindex::KeyRecord>& keys,
            const vqindex::BaseLayout& layout)
{
    Built b;
    b.linux = dir.file(name);
    b.windows = windowsPath(b.linux);
    std::string error = vqindex::writeIndexBase(b.linux, keys, layout, &b.info);
    EXPECT_EQ(error, "");
    return b;
}

std::vector<vqindex::Occurrence> readOccurrences(AbpBase* base, int32_t* code)
{
    std::vector<vqindex::Occurrence> out;
    AbpEntry e{};
    while ((*code = AbpNext(base, &e, 1)) == 0)
        out.push_back({e.value, e.count});
    return out;
}

// The key found, with its first document and count, and then every occurrence it holds.
void expectOccurrencesOf(AbpBase* base, const std::string& key, const std::vector<vqindex::Occurrence>& occ)
{
    AbpEntry e{};
    std::strcpy(e.key, key.c_str());
    ASSERT_EQ(AbpFind(&e, base, 1), 0) << key;
    EXPECT_STREQ(e.key, key.c_str());
    EXPECT_EQ(e.value, occ.front().doc);
    EXPECT_EQ(e.count, int32_t(occ.size()));
    int32_t code = 0;
    auto got = readOccurrences(base, &code);
    EXPECT_EQ(code, ABP_NO_OCCURRENCE);
    ASSERT_EQ(got.size(), occ.size()) << key;
    for (size_t i = 0; i < occ.size(); ++i) {
        EXPECT_EQ(got[i].doc, occ[i].doc) << key;
        EXPECT_EQ(got[i].pos, occ[i].pos) << key;
    }
}

class AbpTest : public ::testing::Test
{
protected:
    IsolatedHome home;
    TempDir dir;

    // The base of a generated corpus at 7 levels, spread over several leaves, opened with
    // occurrences; the model of what it holds in *model.
    Built openCorpusBase(AbpBase* base, const std::string& name, uint32_t seed, Model* model)
    {
        auto docs = makeCorpus(1500, seed, 3000);
        *model = modelOf(docs, 7);
        vqindex::BaseLayout layout;
        layout.documentCount = 1500;
        Built b = build(dir, name, vqindex::invert(docs, 7), layout);
        EXPECT_GT(b.info.leaves, 3);
        AbpSetDocWidth(base, b.info.widthArgument);
        EXPECT_EQ(AbpOpen(b.windows.c_str(), base, 1, 7), 0);
        return b;
    }

    // A base of the keys without positions, opened with its occurrences at its width.
    Built openWithoutPositions(AbpBase* base, const std::string& name,
                               const std::vector<vqindex::KeyRecord>& keys, uint32_t documents)
    {
        vqindex::BaseLayout layout;
        layout.positions = false;
        layout.documentCount = documents;
        Built b = build(dir, name, keys, layout);
        AbpSetDocWidth(base, b.info.widthArgument);
        EXPECT_EQ(AbpOpen(b.windows.c_str(), base, 1, 0), 0);
        return b;
    }

    // The model's keys in key order.
    static std::vector<std::string> keysOf(const Model& model)
    {
        std::vector<std::string> keys;
        for (auto& [k, occ] : model)
            keys.push_back(k);
        return keys;
    }
};

TEST_F(AbpTest, EveryKeyIsFoundWithItsOccurrences)
{
    AbpBase base{};
    Model model;
    openCorpusBase(&base, "words.abp", 11, &model);
    ASSERT_NE(base.headerPage, nullptr);
    for (auto& [key, occ] : model) {
        expectOccurrencesOf(&base, key, occ);
        AbpEntry e{};
        EXPECT_EQ(AbpNext(&base, &e, 1), ABP_NO_OCCURRENCE);
    }
    EXPECT_EQ(AbpClose(&base), 0);
    EXPECT_EQ(AbpClose(&base), ABP_NOT_OPEN);
}

// A closed base keeps its document width: opened again without a width given, its
// streams decode as before.
TEST_F(AbpTest, AReopenedBaseDecodesWithTheWidthItHad)
{
    AbpBase base{};
    Model model;
    Built b = openCorpusBase(&base, "width.abp", 17, &model);
    const int32_t bits = base.docBits;
    ASSERT_GT(bits, 9); // long deltas are read at this width
    ASSERT_EQ(AbpClose(&base), 0);
    EXPECT_EQ(base.docBits, bits);
    ASSERT_EQ(AbpOpen(b.windows.c_str(), &base, 1, 7), 0);
    size_t keys = 0;
    for (auto& [key, occ] : model) {
        if (keys++ % 7)
            continue;
        expectOccurrencesOf(&base, key, occ);
    }
    AbpClose(&base);
}

TEST_F(AbpTest, WalkReturnsEveryKeyInOrderWithTheDocumentOffset)
{
    auto docs = makeCorpus(600, 5, 2500);
    Model model = modelOf(docs, 1);
    vqindex::BaseLayout layout;
    layout.documentCount = 600;
    Built b = build(dir, "walk.abp", vqindex::invert(docs, 1), layout);
    AbpBase base{};
    ASSERT_EQ(AbpOpen(b.windows.c_str(), &base, 0, 0), 0);
    AbpEntry e{};
    EXPECT_EQ(AbpNext(&base, &e, 0), ABP_END); // not positioned yet
    base.docOffset = 1000;
    ASSERT_EQ(AbpFirstLeaf(&base), 0);
    auto it = model.begin();
    int32_t code;
    while ((code = AbpNext(&base, &e, 0)) == 0) {
        ASSERT_NE(it, model.end());
        EXPECT_EQ(e.key, it->first);
        EXPECT_EQ(e.value, it->second.front().doc + 1000);
        // Entries carry all 12 bytes of data even without occurrences.
        EXPECT_EQ(e.count, int32_t(it->second.size()));
        ++it;
    }
    EXPECT_EQ(code, ABP_END);
    EXPECT_EQ(it, model.end());
    EXPECT_EQ(AbpNext(&base, &e, 0), ABP_END);
    AbpClose(&base);
}

TEST_F(AbpTest, LookupsNearAndAroundStoredKeys)
{
    std::vector<vqindex::KeyRecord> keys;
    for (const char* k : {"abc", "abd", "abde", "b", "maison", "maisons", "zeta"}) {
        vqindex::KeyRecord r;
        r.key = k;
        r.value = int32_t(keys.size()) * 10;
        keys.push_back(r);
    }
    vqindex::BaseLayout layout;
    layout.streams = layout.positions = false;
    Built b = build(dir, "keys.abp", keys, layout);
    AbpBase base{};
    ASSERT_EQ(AbpOpen(b.windows.c_str(), &base, 0, 0), 0);
    struct Case
    {
        const char* key;
        int32_t exact;
        int32_t code;
        const char* positioned; // the key left in the entry
    };
    // Below the last key and sharing nothing with it ("n", "zeb"): on the key before it.
    const Case cases[] = {
        {"abd", 1, 0, "abd"},       {"abd", 0, 0, "abd"},       {"abdd", 1, ABP_NOT_FOUND, "abde"},
        {"mais", 0, 0, "maison"},   {"ab", 0, 0, "abc"},        {"c", 0, 0, "b"},
        {"zz", 0, ABP_END, "zeta"}, {"", 0, ABP_EMPTY_KEY, ""}, {"maisons", 1, 0, "maisons"},
        {"n", 0, 0, "maisons"},     {"zeb", 0, 0, "maisons"},   {"zeb", 1, ABP_NOT_FOUND, "zeta"},
    };
    for (const Case& c : cases) {
        AbpEntry e{};
        std::strcpy(e.key, c.key);
        EXPECT_EQ(AbpFind(&e, &base, c.exact), c.code) << c.key;
        EXPECT_STREQ(e.key, c.positioned) << c.key;
    }
    AbpEntry e{};
    std::string longKey(127, 'a');
    std::strcpy(e.key, longKey.c_str());
    EXPECT_EQ(AbpFind(&e, &base, 0), ABP_KEY_TOO_LONG);
    // The walk from where a lookup left: none past the last key; the last key after the one
    // before it; the key after the current one.
    std::strcpy(e.key, "zz");
    EXPECT_EQ(AbpFind(&e, &base, 0), ABP_END);
    EXPECT_EQ(AbpNext(&base, &e, 0), ABP_END);
    EXPECT_EQ(AbpNext(&base, &e, 0), ABP_END);
    std::strcpy(e.key, "zeb");
    ASSERT_EQ(AbpFind(&e, &base, 0), 0);
    ASSERT_EQ(AbpNext(&base, &e, 0), 0);
    EXPECT_STREQ(e.key, "zeta");
    EXPECT_EQ(AbpNext(&base, &e, 0), ABP_END);
    std::strcpy(e.key, "abc");
    ASSERT_EQ(AbpFind(&e, &base, 1), 0);
    AbpEntry next{};
    ASSERT_EQ(AbpNextAfterCurrent(&next, &base), 0);
    EXPECT_STREQ(next.key, "abd");
    EXPECT_EQ(next.value, 10);
    AbpClose(&base);

    // Without streams the base refuses occurrences; without positions, position levels.
    EXPECT_EQ(AbpOpen(b.windows.c_str(), &base, 1, 0), ABP_NO_STREAMS);
    EXPECT_EQ(base.headerPage, nullptr);
    layout.streams = true;
    for (auto& k : keys)
        k.occurrences = {{k.value, 0}};
    Built nopos = build(dir, "nopos.abp", keys, layout);
    EXPECT_EQ(AbpOpen(nopos.windows.c_str(), &base, 1, 1), ABP_NO_POSITIONS);
    EXPECT_EQ(AbpOpen(dir.file("missing.abp").c_str(), &base, 0, 0), ABP_CANT_OPEN);
}

// Keys that share long prefixes with the one before them (every word of up to five letters
// of "ab\xE9", so that the leaves store most of each key as shared), looked up one by one in
// key order, backwards and shuffled: each stored key is found with its value, each near miss
// (a letter changed up or down, one added, the last dropped) is found exactly when it is
// stored, and a miss that starts stored keys leaves the first of them in the entry.
TEST_F(AbpTest, LookupsAmongKeysSharingLongPrefixes)
{
    std::set<std::string> stored;
    const std::string letters = "ab\xE9z";
    std::vector<std::string> level = {""};
    for (int length = 1; length <= 5; ++length) {
        std::vector<std::string> longer;
        for (const std::string& k : level)
            for (char c : letters)
                longer.push_back(k + c);
        for (const std::string& k : longer)
            if (std::hash<std::string>{}(k) % 4 != 0) // holes, so that misses fall between keys
                stored.insert(k);
        level = longer;
    }
    std::vector<vqindex::KeyRecord> keys;
    for (const std::string& k : stored)
        keys.push_back({k, int32_t(keys.size()), {}});
    vqindex::BaseLayout layout;
    layout.streams = layout.positions = false;
    Built b = build(dir, "prefixes.abp", keys, layout);
    AbpBase base{};
    ASSERT_EQ(AbpOpen(b.windows.c_str(), &base, 0, 0), 0);

    std::vector<std::string> probes;
    for (const std::string& k : level) {
        probes.push_back(k);
        probes.push_back(k.substr(0, k.size() - 1));
        probes.push_back(k + "a");
        for (int step : {-1, 1}) {
            std::string near = k;
            near.back() = char(static_cast<unsigned char>(near.back()) + step);
            probes.push_back(near);
        }
    }
    for (const std::string& k : stored)
        probes.push_back(k);
    std::vector<std::string> orders[3] = {probes, probes, probes};
    std::sort(orders[0].begin(), orders[0].end());
    std::sort(orders[1].rbegin(), orders[1].rend());
    std::shuffle(orders[2].begin(), orders[2].end(), std::mt19937(5));
    for (const auto& order : orders)
        for (const std::string& probe : order) {
            if (probe.empty())
                continue;
            SCOPED_TRACE(probe);
            const auto at = stored.find(probe);
            AbpEntry e{};
            std::strcpy(e.key, probe.c_str());
            if (at != stored.end()) {
                ASSERT_EQ(AbpFind(&e, &base, 1), 0);
                EXPECT_EQ(e.value, int32_t(std::distance(stored.begin(), at)));
                EXPECT_EQ(std::string(e.key), probe);
                continue;
            }
            const auto after = stored.lower_bound(probe);
            // Past the last key, the lookup meets the end of the keys.
            EXPECT_EQ(AbpFind(&e, &base, 1), after == stored.end() ? ABP_END : ABP_NOT_FOUND);
            if (after != stored.end() && after->compare(0, probe.size(), probe) == 0) {
                std::memset(&e, 0, sizeof e);
                std::strcpy(e.key, probe.c_str());
                ASSERT_EQ(AbpFind(&e, &base, 0), 0);
                EXPECT_EQ(std::string(e.key), *after);
            }
        }
    AbpClose(&base);
}

TEST_F(AbpTest, LookupsInAnyOrderOverManyLeaves)
{
    AbpBase base{};
    Model model;
    openCorpusBase(&base, "many.abp", 12, &model);
    ASSERT_NE(base.headerPage, nullptr);
    const std::vector<std::string> keys = keysOf(model);
    std::mt19937 rng(8);
    int prefixed = 0, between = 0;
    for (int i = 0; i < 3000; ++i) {
        // A stored key, a key cut short, a stored key with a letter more or with a letter in
        // its middle moved up (between keys: the lookup may stop on the key before, put
        // together from the entries stepped over); near the previous lookup as often as not.
        const std::string& k = keys[rng() % keys.size()];
        std::string probe = k;
        if (rng() % 3 == 1)
            probe = k.substr(0, 1 + rng() % k.size());
        else if (rng() % 3 == 2)
            probe = k + char('a' + rng() % 26);
        else if (rng() % 2 == 1 && k.size() > 2 && uint8_t(k[k.size() / 2]) < 0xFF)
            probe[k.size() / 2] = char(k[k.size() / 2] + 1);
        const int32_t exact = int32_t(rng() % 2);
        auto next = std::lower_bound(keys.begin(), keys.end(), probe);
        bool stored = next != keys.end() && *next == probe;
        AbpEntry e{};
        std::strcpy(e.key, probe.c_str());
        int32_t code = AbpFind(&e, &base, exact);
        if (stored) {
            ASSERT_EQ(code, 0) << probe;
            EXPECT_EQ(e.key, probe);
            EXPECT_EQ(e.value, model[probe].front().doc) << probe;
            EXPECT_EQ(e.count, int32_t(model[probe].size())) << probe;
            // The walk goes on from the key found: the keys after it, each put together from
            // the one before.
            for (auto k = next + 1; k != keys.end() && k < next + 4; ++k) {
                ASSERT_EQ(AbpNext(&base, &e, 0), 0) << probe;
                EXPECT_EQ(e.key, *k) << probe;
                EXPECT_EQ(e.value, model[*k].front().doc) << probe;
            }
        } else if (exact) {
            // Past the last key, the lookup meets the end of the keys.
            EXPECT_EQ(code, next == keys.end() ? ABP_END : ABP_NOT_FOUND) << probe;
        } else if (next != keys.end() && next->compare(0, probe.size(), probe) == 0) {
            ASSERT_EQ(code, 0) << probe;
            EXPECT_EQ(e.key, *next) << probe;
            EXPECT_EQ(e.value, model[*next].front().doc) << probe;
            ++prefixed;
        } else {
            // Neither stored nor a prefix: the key before it when it shares the leaf of the
            // key after it, else the first key of the leaf current by then (the key after
            // it, or the one after that when the key after it ends its leaf).
            std::string got = e.key;
            bool after = next != keys.end() && (got == *next || (next + 1 != keys.end() && got == next[1]));
            bool before = next != keys.begin() && got == *std::prev(next);
            EXPECT_TRUE(code == 0 || code == ABP_END) << probe;
            EXPECT_TRUE(after || before) << probe << " gave " << got;
            between += after || before;
        }
    }
    EXPECT_GT(prefixed, 100);
    EXPECT_GT(between, 100);
    AbpClose(&base);
}

// Nearest lookups one after the other, as a person types a title a letter at a time, goes
// back a letter or jumps elsewhere, give what a lookup from the root gives: the same code,
// key, value and occurrences, and the same keys in the walk after it. The second base lets
// its leaf go before each lookup, so that every one of its lookups descends. Around each
// leaf's first key the walk first steps into that leaf, and the lookup between it and the
// key before it (a prefix of neither) goes back to the key before, in the other leaf.
TEST_F(AbpTest, NearestLookupsInTheLeafInHandGiveWhatADescentGives)
{
    AbpBase base{}, fresh{};
    Model model;
    const Built b = openCorpusBase(&base, "typed.abp", 31, &model);
    AbpSetDocWidth(&fresh, b.info.widthArgument);
    ASSERT_EQ(AbpOpen(b.windows.c_str(), &fresh, 1, 7), 0);
    const std::vector<std::string> keys = keysOf(model);
    struct Probe
    {
        std::string key;
        int walk; // the keys walked after it
    };
    std::vector<Probe> probes;
    std::mt19937 rng(17);
    for (int word = 0; word < 400; ++word) {
        const std::string& k = keys[rng() % keys.size()];
        // Typed a letter at a time, then a letter too many, a letter moved up, a letter back.
        for (size_t n = 1; n <= k.size(); ++n)
            probes.push_back({k.substr(0, n), 0});
        probes.push_back({k + char('a' + rng() % 26), 3});
        if (uint8_t(k.back()) < 0xFF)
            probes.push_back({k.substr(0, k.size() - 1) + char(k.back() + 1), 0});
        probes.push_back({k.substr(0, k.size() > 1 ? k.size() - 1 : 1), word % 3});
    }
    // The first key of each leaf, as a walk from the first leaf meets them.
    ASSERT_EQ(AbpFirstLeaf(&fresh), 0);
    std::vector<std::string> firsts;
    for (int32_t leaf = -1, in = fresh.leafNumber;; in = fresh.leafNumber) {
        AbpEntry e{};
        if (AbpNext(&fresh, &e, 0) != 0)
            break;
        if (in != leaf && leaf != -1)
            firsts.push_back(e.key);
        leaf = in;
    }
    ASSERT_GT(firsts.size(), 3u);
    for (size_t f = 0; f < firsts.size(); ++f) {
        const auto at = std::lower_bound(keys.begin(), keys.end(), firsts[f]);
        ASSERT_TRUE(at != keys.begin() && at != keys.end() && *at == firsts[f]);
        const std::string& before = at[-1];
        probes.push_back({before, 2});
        probes.push_back({before + "\x01", 0});
        probes.push_back({before, 0});
        probes.push_back({before + "\x01", 1});
        // Walked into this leaf from the one before, then a key past this leaf's last one
        // and short of the next leaf's first: the first letters of that key and a low byte,
        // which its separator may already pass.
        if (f + 1 == firsts.size())
            continue;
        const std::string& next = firsts[f + 1];
        const std::string nextBefore = *std::prev(std::lower_bound(keys.begin(), keys.end(), next));
        for (size_t n = 1; n < next.size(); ++n) {
            const std::string between = next.substr(0, n) + "\x01";
            if (between > nextBefore && between < next) {
                probes.push_back({before, 1});
                probes.push_back({between, 0});
            }
        }
    }
    // Before the first key, past the last one, and the first and last keys themselves.
    for (const std::string& p : {std::string("\x01"), keys.front(), keys.back(), keys.back() + "z",
                                 std::string("\xFF\xFF"), keys.front()})
        probes.push_back({p, 1});
    int walked = 0;
    for (const Probe& probe : probes) {
        SCOPED_TRACE(probe.key);
        AbpEntry e{}, expected{};
        std::strcpy(e.key, probe.key.c_str());
        std::strcpy(expected.key, probe.key.c_str());
        AbpFreeLeafPage(&fresh);
        const int32_t want = AbpFind(&expected, &fresh, 0);
        ASSERT_EQ(AbpFind(&e, &base, 0), want);
        EXPECT_EQ(std::string(e.key), std::string(expected.key));
        EXPECT_EQ(e.value, expected.value);
        EXPECT_EQ(e.count, expected.count);
        if (want != 0)
            continue;
        // The key's first occurrence, then the walk on from it.
        AbpEntry o{}, oExpected{};
        const int32_t oWant = AbpNext(&fresh, &oExpected, 1);
        ASSERT_EQ(AbpNext(&base, &o, 1), oWant);
        if (oWant == 0)
            EXPECT_EQ(std::make_pair(o.value, o.count), std::make_pair(oExpected.value, oExpected.count));
        for (int step = 0; step < probe.walk; ++step) {
            const int32_t next = AbpNext(&fresh, &expected, 0);
            ASSERT_EQ(AbpNext(&base, &e, 0), next);
            if (next != 0)
                break;
            EXPECT_EQ(std::string(e.key), std::string(expected.key));
            ++walked;
        }
    }
    EXPECT_GT(walked, 500);
    AbpClose(&base);
    AbpClose(&fresh);
}

// A key looked up again (as an AND looks up both its words twice) after other lookups,
// after its occurrences were read and after the leaf page was let go gives what it holds
// each time: its entry, its occurrences and the keys after it in a walk. The document
// offset set in between applies to the entry found again.
TEST_F(AbpTest, AKeyLookedUpAgainGivesWhatItHolds)
{
    AbpBase base{};
    Model model;
    openCorpusBase(&base, "again.abp", 21, &model);
    const std::vector<std::string> keys = keysOf(model);
    ASSERT_GT(keys.size(), 500u);
    auto check = [&](size_t i, const char* when) {
        SCOPED_TRACE(keys[i] + ", " + when);
        const auto& occ = model[keys[i]];
        AbpEntry e{};
        std::strcpy(e.key, keys[i].c_str());
        ASSERT_EQ(AbpFind(&e, &base, int32_t(i % 2)), 0);
        EXPECT_EQ(std::string(e.key), keys[i]);
        EXPECT_EQ(e.value, occ.front().doc + base.docOffset);
        EXPECT_EQ(e.count, int32_t(occ.size()));
        int32_t code = 0;
        const auto got = readOccurrences(&base, &code);
        EXPECT_EQ(code, ABP_NO_OCCURRENCE);
        ASSERT_EQ(got.size(), occ.size());
        for (size_t k = 0; k < occ.size(); ++k) {
            EXPECT_EQ(got[k].doc, occ[k].doc + base.docOffset);
            EXPECT_EQ(got[k].pos, occ[k].pos);
        }
    };
    auto walk = [&](size_t i) {
        AbpEntry e{};
        for (size_t k = i + 1; k < keys.size() && k < i + 4; ++k) {
            ASSERT_EQ(AbpNext(&base, &e, 0), 0) << keys[i];
            EXPECT_EQ(std::string(e.key), keys[k]) << keys[i];
        }
    };
    int rounds = 0;
    for (size_t i = 0; i < keys.size(); i += 23, ++rounds) {
        const size_t partner = (i * 7 + 11) % keys.size();
        check(i, "first");
        check(partner, "partner");
        check(i, "again");
        walk(i);
        check(i, "after the walk");
        AbpFreeLeafPage(&base);
        check(i, "after the page was let go");
        walk(i);
        base.docOffset = rounds % 2 ? 0 : 1000;
        check(i, "under another offset");
        base.docOffset = 0;
    }
    EXPECT_GT(rounds, 20);
    AbpClose(&base);
}

// Pages read once are kept by base and page: two bases open on different files at once,
// and one base closed and opened again on a third file, each find their own file's keys
// and occurrences (the same page and block numbers hold other keys and streams in each).
TEST_F(AbpTest, KeptPagesBelongToTheirBaseAndFile)
{
    AbpBase first{}, second{};
    Model models[3];
    openCorpusBase(&first, "first.abp", 21, &models[0]);
    openCorpusBase(&second, "second.abp", 22, &models[1]);
    const auto findAll = [](AbpBase* base, const Model& model, const std::string& label) {
        int found = 0;
        for (const auto& [k, occ] : model) {
            AbpEntry e{};
            std::snprintf(e.key, sizeof e.key, "%s", k.c_str());
            ASSERT_EQ(AbpFind(&e, base, 1), 0) << label << " " << k;
            EXPECT_EQ(e.value, occ.front().doc) << label << " " << k;
            EXPECT_EQ(e.count, int32_t(occ.size())) << label << " " << k;
            // The stream's bytes too are the file's own, short streams kept or not.
            int32_t code = 0;
            const auto got = readOccurrences(base, &code);
            EXPECT_EQ(code, ABP_NO_OCCURRENCE) << label << " " << k;
            ASSERT_EQ(got.size(), occ.size()) << label << " " << k;
            for (size_t i = 0; i < occ.size(); ++i)
                ASSERT_EQ(std::make_pair(got[i].doc, got[i].pos), std::make_pair(occ[i].doc, occ[i].pos))
                    << label << " " << k << " " << i;
            ++found;
        }
        EXPECT_GT(found, 100) << label;
    };
    for (int round = 0; round < 2; ++round) {
        findAll(&first, models[0], "first");
        findAll(&second, models[1], "second");
    }
    AbpClose(&first);
    openCorpusBase(&first, "third.abp", 23, &models[2]);
    findAll(&first, models[2], "third");
    findAll(&second, models[1], "second again");
    AbpClose(&first);
    AbpClose(&second);
}

// Two small indexes looked up in turn, as a search looks its word up in the texts' index and
// then in the thesaurus, each keep their one leaf (page 1 of both): each lookup after the
// other index's finds its leaf among the kept pages, not read from the file again (a page
// read again is a new reading of it), and gives its own keys.
TEST_F(AbpTest, TwoSmallIndexesLookedUpInTurnKeepTheirLeaves)
{
    AbpBase bases[2] = {};
    for (int b = 0; b < 2; ++b) {
        std::vector<vqindex::KeyRecord> keys;
        for (int i = 0; i < 20; ++i)
            keys.push_back({(b ? "thes" : "mot") + std::to_string(100 + i), 10 * b + i, {}});
        vqindex::BaseLayout layout;
        layout.streams = layout.positions = false;
        const Built built = build(dir, b ? "thes.abp" : "mots.abp", keys, layout);
        ASSERT_EQ(built.info.leaves, 1);
        ASSERT_EQ(AbpOpen(built.windows.c_str(), &bases[b], 0, 0), 0);
    }
    uint32_t first[2] = {};
    for (int round = 0; round < 6; ++round)
        for (int b = 0; b < 2; ++b) {
            SCOPED_TRACE("round " + std::to_string(round) + ", base " + std::to_string(b));
            // Its leaf let go, the lookup descends and reads its leaf page again.
            AbpFreeLeafPage(&bases[b]);
            AbpEntry e{};
            const std::string key = (b ? "thes" : "mot") + std::to_string(100 + round);
            std::strcpy(e.key, key.c_str());
            ASSERT_EQ(AbpFind(&e, &bases[b], 1), 0);
            EXPECT_EQ(e.value, 10 * b + round);
            EXPECT_EQ(bases[b].leafNumber, 1);
            if (round == 0)
                first[b] = bases[b].leafReading;
            else
                EXPECT_EQ(bases[b].leafReading, first[b]) << "the leaf was read from the file again";
        }
    AbpClose(&bases[0]);
    AbpClose(&bases[1]);
}

TEST_F(AbpTest, LookupInTheCurrentLeafAddsTheDocumentOffset)
{
    std::vector<vqindex::KeyRecord> keys;
    for (int i = 0; i < 20; ++i) {
        vqindex::KeyRecord r;
        r.key = "mot" + std::to_string(100 + i);
        r.value = i;
        r.occurrences = {{i, 0}};
        keys.push_back(r);
    }
    vqindex::BaseLayout layout;
    layout.positions = false;
    layout.documentCount = 20;
    Built b = build(dir, "near.abp", keys, layout);
    AbpBase base{};
    ASSERT_EQ(AbpOpen(b.windows.c_str(), &base, 1, 0), 0);
    base.docOffset = 500;
    for (int i : {3, 7, 2, 19}) { // the later ones are served from the leaf in hand
        AbpEntry e{};
        std::strcpy(e.key, keys[i].key.c_str());
        ASSERT_EQ(AbpFind(&e, &base, 1), 0);
        EXPECT_EQ(e.value, 500 + i);
        ASSERT_EQ(AbpNext(&base, &e, 1), 0);
        EXPECT_EQ(e.value, 500 + i);
    }
    AbpClose(&base);
}

TEST_F(AbpTest, DeepTreesAndLongStreams)
{
    // Enough keys for branch pages under the root, and keys past 900 occurrences.
    std::vector<vqindex::KeyRecord> keys;
    for (int i = 0; i < 120000; ++i) {
        vqindex::KeyRecord r;
        char k[32];
        std::snprintf(k, sizeof k, "cle%07d", i * 7);
        r.key = k;
        r.value = i;
        int n = i % 5000 == 0 ? 901 + i % 7 : (i % 5001 == 0 ? 900 : 1);
        for (int j = 0; j < n; ++j)
            r.occurrences.push_back({j * 3 + (i % 3), 0});
        keys.push_back(r);
    }
    AbpBase base{};
    openWithoutPositions(&base, "deep.abp", keys, 4000);
    ASSERT_NE(base.headerPage, nullptr);
    for (int i = 0; i < 120000; i += 997) {
        for (int step : {0, 5000 - i % 5000}) {
            int k = i + step;
            if (k >= 120000)
                continue;
            AbpEntry e{};
            std::strcpy(e.key, keys[k].key.c_str());
            ASSERT_EQ(AbpFind(&e, &base, 1), 0) << keys[k].key;
            EXPECT_EQ(e.value, k);
            int32_t code;
            auto occ = readOccurrences(&base, &code);
            ASSERT_EQ(occ.size(), keys[k].occurrences.size()) << keys[k].key;
            for (size_t j = 0; j < occ.size(); ++j)
                ASSERT_EQ(occ[j].doc, keys[k].occurrences[j].doc);
        }
    }
    AbpClose(&base);
}

TEST_F(AbpTest, DamagedFilesGiveCodesNotCrashes)
{
    auto docs = makeCorpus(300, 3, 1500);
    vqindex::BaseLayout layout;
    layout.documentCount = 300;
    Built b = build(dir, "good.abp", vqindex::invert(docs, 7), layout);
    Model model = modelOf(docs, 7);
    std::string bytes = TempDir::read(b.linux);
    std::mt19937 rng(99);
    int damageReported = 0;
    for (int round = 0; round < 250; ++round) {
        std::string bad = bytes;
        if (round % 5 == 0) {
            bad.resize(rng() % bad.size());
        } else {
            int flips = 1 + int(rng() % 40);
            for (int i = 0; i < flips; ++i) {
                // Pages most of the time, streams too.
                size_t at =
                    (round % 3 == 0) ? rng() % bad.size() : rng() % std::min<size_t>(bad.size(), 4096 * 4);
                bad[at] = char(rng());
            }
        }
        std::string path = dir.write("bad.abp", bad);
        AbpBase base{};
        AbpSetDocWidth(&base, b.info.widthArgument);
        int32_t code = AbpOpen(windowsPath(path).c_str(), &base, 1, 7);
        if (code != 0)
            continue;
        AbpEntry e{};
        if (AbpFirstLeaf(&base) == 0) {
            int steps = 0;
            while ((code = AbpNext(&base, &e, 0)) == 0 && ++steps < 100000) {
                int32_t occCode;
                readOccurrences(&base, &occCode);
                if (occCode == ABP_DAMAGED_STREAM)
                    ++damageReported;
            }
            ASSERT_LT(steps, 100000) << "walk did not end";
            if (code == ABP_DAMAGED_PAGE || code == ABP_PAGE_READ)
                ++damageReported;
        }
        int n = 0;
        for (auto& [key, occ] : model) {
            if (++n % 17)
                continue;
            std::memset(&e, 0, sizeof e);
            std::strcpy(e.key, key.c_str());
            code = AbpFind(&e, &base, 1);
            if (code == ABP_DAMAGED_PAGE || code == ABP_PAGE_READ)
                ++damageReported;
            if (code == 0) {
                int32_t occCode;
                readOccurrences(&base, &occCode);
            }
        }
        AbpClose(&base);
    }
    EXPECT_GT(damageReported, 20);
}

// A leaf walked again starts near its key, at a place kept from an earlier walk. Every
// lookup on a base kept open (each leaf walked many times) answers as the first walk of a
// base just opened does, on the intact base and on copies whose leaves have bytes changed
// (keys out of order, a NUL inside a key): the same code, entry and the two keys after it.
TEST_F(AbpTest, LeavesWalkedAgainAnswerAsTheirFirstWalk)
{
    auto docs = makeCorpus(1500, 31, 3000);
    vqindex::BaseLayout layout;
    layout.documentCount = 1500;
    Built b = build(dir, "marked.abp", vqindex::invert(docs, 7), layout);
    const std::vector<std::string> keys = keysOf(modelOf(docs, 7));
    const std::string bytes = TempDir::read(b.linux);
    std::vector<size_t> leaves;
    for (size_t page = 1; page < size_t(b.info.pages); ++page)
        if (uint8_t(bytes[page * 4096 + 5]) & 0x80)
            leaves.push_back(page);
    ASSERT_GT(leaves.size(), 5u);
    std::mt19937 rng(41);
    std::vector<std::pair<std::string, int32_t>> probes;
    for (size_t i = 0; i < keys.size(); i += 5) {
        const std::string& k = keys[i];
        std::string up = k, down = k;
        up.back() = char(uint8_t(up.back()) + 1);
        down.back() = char(uint8_t(down.back()) - 1);
        for (const std::string& p : {k, up, down, k.substr(0, 1 + k.size() / 2)})
            if (!p.empty() && p.back())
                probes.push_back({p, int32_t(probes.size() % 2)});
    }
    const auto lookUp = [](AbpBase* base, const std::string& probe, int32_t exact) {
        AbpEntry e{};
        std::snprintf(e.key, sizeof e.key, "%s", probe.c_str());
        std::string got = std::to_string(AbpFind(&e, base, exact)) + " " + e.key + " " +
                          std::to_string(e.value) + " " + std::to_string(e.count) + " " +
                          std::to_string(e.streamOffset);
        for (int step = 0; step < 2; ++step) {
            const int32_t code = AbpNext(base, &e, 0);
            got += " | " + std::to_string(code) + " " + (code == 0 ? e.key : "");
        }
        return got;
    };
    int marked = 0, damaged = 0;
    for (int copy = 0; copy < 24; ++copy) {
        std::string bad = bytes;
        for (int i = 0; copy > 0 && i < 1 + copy % 3; ++i) {
            // An entry inside a leaf (value, count and stream offset after each key's rest):
            // its last byte a NUL, its first above every key after it, or below the key before.
            const size_t page = leaves[rng() % leaves.size()] * 4096;
            const int used = uint8_t(bad[page]) | uint8_t(bad[page + 1]) << 8;
            // Each entry's rest, and whether the next key holds the whole of it.
            std::vector<std::tuple<size_t, int, bool>> rests;
            for (int pos = 0, length = 0; pos + 2 <= used && int8_t(bad[page + 6 + pos]) > 0;) {
                const int total = int8_t(bad[page + 6 + pos]), shared = int8_t(bad[page + 7 + pos]);
                if (!rests.empty())
                    std::get<2>(rests.back()) = shared == length;
                rests.push_back({page + 8 + size_t(pos), total - shared - 1, false});
                pos += 2 + total - shared - 1 + 12;
                length = total - 1;
            }
            ASSERT_GT(rests.size(), 40u);
            auto [at, rest, held] = rests[1 + rng() % (rests.size() - 2)];
            // A NUL cuts the key the next one is put together from.
            for (size_t k = 1; copy % 3 == 0 && !held && k + 1 < rests.size(); ++k)
                if (std::get<2>(rests[k]) && std::get<1>(rests[k]) >= 2 && rng() % 4 == 0)
                    std::tie(at, rest, held) = rests[k];
            if (rest < 2)
                continue;
            if (copy % 3 == 0)
                bad[at + size_t(rest) - 1] = 0;
            else
                bad[at] = copy % 3 == 1 ? '\xFF' : '\x01';
        }
        const std::string path = windowsPath(dir.write("marked-copy.abp", bad));
        SCOPED_TRACE(copy);
        std::vector<std::string> first;
        for (const auto& [probe, exact] : probes) {
            AbpBase fresh{};
            AbpSetDocWidth(&fresh, b.info.widthArgument);
            ASSERT_EQ(AbpOpen(path.c_str(), &fresh, 1, 7), 0);
            first.push_back(lookUp(&fresh, probe, exact));
            damaged += first.back().find(std::to_string(ABP_DAMAGED_PAGE)) != std::string::npos;
            AbpClose(&fresh);
        }
        AbpBase kept{};
        AbpSetDocWidth(&kept, b.info.widthArgument);
        ASSERT_EQ(AbpOpen(path.c_str(), &kept, 1, 7), 0);
        std::vector<size_t> order(probes.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        for (int round = 0; round < 3; ++round) {
            std::shuffle(order.begin(), order.end(), rng);
            for (size_t i : order) {
                ASSERT_EQ(lookUp(&kept, probes[i].first, probes[i].second), first[i]) << probes[i].first;
                const AbpLeafMarks* marks = abpLeafMarks(&kept);
                marked += marks && marks->state == 2;
            }
        }
        AbpClose(&kept);
    }
    EXPECT_GT(marked, 1000);
    EXPECT_GT(damaged, 10);
}

// The occurrence stream of one key decoded bit by bit from the file's bytes: a flag bit,
// then 9 bits or the document width for the document's delta, the same again for the
// position's delta when the base has positions. A bit past the file's end is damage.
struct Decoded
{
    std::vector<vqindex::Occurrence> occ;
    bool damaged = false;
};

Decoded decodeStream(const std::string& file, int64_t offset, int64_t count, int width, bool positions)
{
    Decoded d;
    int64_t size = int64_t(file.size());
    int64_t minBits = positions ? 20 : 10;
    if (offset < 0 || offset >= size || count * minBits > (size - offset) * 8) {
        d.damaged = count > 0;
        return d;
    }
    int64_t bit = offset * 8;
    auto read = [&](int n, uint64_t* v) {
        *v = 0;
        for (int i = 0; i < n; ++i, ++bit) {
            if (bit / 8 >= size)
                return false;
            *v = *v << 1 | ((uint8_t(file[size_t(bit / 8)]) >> (7 - bit % 8)) & 1);
        }
        return true;
    };
    int64_t doc = 0, pos = 0;
    for (int64_t k = 0; k < count; ++k) {
        uint64_t flag, delta;
        if (!read(1, &flag) || !read(flag ? width : 9, &delta) || doc + int64_t(delta) > INT32_MAX) {
            d.damaged = true;
            return d;
        }
        if (delta != 0)
            pos = 0;
        doc += int64_t(delta);
        if (positions) {
            if (!read(1, &flag) || !read(flag ? width : 9, &delta) || pos + int64_t(delta) > INT32_MAX) {
                d.damaged = true;
                return d;
            }
            pos += int64_t(delta);
        }
        d.occ.push_back({int32_t(doc), int32_t(pos)});
    }
    return d;
}

std::vector<std::pair<int32_t, int32_t>> pairsOf(const std::vector<vqindex::Occurrence>& occ, bool positions)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    for (auto& o : occ)
        out.push_back({o.doc, positions ? o.pos : 0});
    return out;
}

// The current key's occurrences with their positions, read `run` at a time to the status
// that stops them.
std::vector<vqindex::Occurrence> readInRuns(AbpBase* base, int32_t run, int32_t* status)
{
    std::vector<int32_t> d(static_cast<size_t>(run)), p(static_cast<size_t>(run));
    std::vector<vqindex::Occurrence> got;
    *status = 0;
    while (*status == 0) {
        const int32_t n = AbpNextOccurrences(base, d.data(), p.data(), run, status);
        for (int32_t i = 0; i < n; ++i)
            got.push_back({d[size_t(i)], p[size_t(i)]});
    }
    return got;
}

// At the widest document number the reader decodes in one go, occurrences whose codes
// both take their long form (56 bits), among short ones so that they start at every bit:
// read in runs of any length, the same as the stream decoded bit by bit.
TEST_F(AbpTest, OccurrencesOfTheLongestFormMatchTheStreamDecodedBitByBit)
{
    vqindex::BaseLayout layout;
    layout.documentCount = 50000000;
    layout.positions = true;
    std::mt19937 rng(77);
    std::vector<vqindex::KeyRecord> keys;
    for (int k = 0; k < 6; ++k) {
        vqindex::KeyRecord key;
        key.key = "wide" + std::to_string(k);
        int32_t doc = 0;
        while (key.occurrences.size() < 700) {
            doc += rng() % 5 ? 512 + int32_t(rng() % 60000) : 1 + int32_t(rng() % 300);
            int32_t pos = rng() % 5 ? 512 + int32_t(rng() % 4000000) : int32_t(rng() % 300);
            for (int i = int(rng() % 3); i >= 0; --i) {
                key.occurrences.push_back({doc, pos});
                pos += rng() % 2 ? 512 + int32_t(rng() % 4000000) : 1 + int32_t(rng() % 300);
            }
        }
        key.value = key.occurrences.front().doc;
        keys.push_back(key);
    }
    Built b = build(dir, "wide.abp", keys, layout);
    ASSERT_EQ(b.info.docBits, 27);
    const std::string bytes = TempDir::read(b.linux);
    AbpBase base{};
    AbpSetDocWidth(&base, b.info.widthArgument);
    ASSERT_EQ(AbpOpen(b.windows.c_str(), &base, 1, 7), 0);
    for (const int32_t run : {1, 3, 7, 512}) {
        for (const vqindex::KeyRecord& key : keys) {
            AbpEntry e{};
            std::strcpy(e.key, key.key.c_str());
            ASSERT_EQ(AbpFind(&e, &base, 1), 0) << key.key;
            const Decoded want = decodeStream(bytes, e.streamOffset, e.count, 27, true);
            ASSERT_FALSE(want.damaged);
            ASSERT_EQ(pairsOf(want.occ, true), pairsOf(key.occurrences, true)) << key.key;
            int32_t status = 0;
            const std::vector<vqindex::Occurrence> got = readInRuns(&base, run, &status);
            EXPECT_EQ(status, ABP_NO_OCCURRENCE) << key.key;
            EXPECT_EQ(pairsOf(got, true), pairsOf(want.occ, true)) << key.key << ", runs of " << run;
        }
    }
    AbpClose(&base);
}

// A base of the key climb, of document 3, and of a dense key after it, so that the climb's
// stream lies well inside a buffer's bytes: the base's bytes and the climb's stream offset
// (-1 where the base is not what the test wants).
struct Climb
{
    std::string bytes;
    int64_t stream = -1;
    uint32_t width = 0; // for AbpSetDocWidth
};

Climb buildClimb(const TempDir& dir, const std::string& name, vqindex::KeyRecord climb, uint32_t documents,
                 int32_t docBits)
{
    vqindex::BaseLayout layout;
    layout.documentCount = documents;
    layout.positions = true;
    climb.key = "climb";
    climb.value = 3;
    vqindex::KeyRecord after;
    after.key = "dense";
    for (int32_t doc = 4; doc < 2000; ++doc)
        after.occurrences.push_back({doc, doc % 7});
    after.value = 4;
    Built b = build(dir, name, {climb, after}, layout);
    Climb c;
    EXPECT_EQ(b.info.docBits, docBits);
    if (b.info.docBits != docBits)
        return c;
    c.bytes = TempDir::read(b.linux);
    c.width = b.info.widthArgument;
    AbpBase base{};
    AbpSetDocWidth(&base, b.info.widthArgument);
    EXPECT_EQ(AbpOpen(b.windows.c_str(), &base, 1, 7), 0);
    AbpEntry e{};
    std::strcpy(e.key, "climb");
    if (AbpFind(&e, &base, 1) == 0)
        c.stream = e.streamOffset;
    AbpClose(&base);
    return c;
}

// Positions of one document climbing by the widest steps to the largest value, the last
// step damaged so that it passes it: the reader stops where the bit-by-bit decoder stops,
// with the occurrences before, in runs of any length.
TEST_F(AbpTest, APositionPastTheLargestStopsTheRunWhereTheBitByBitDecoderStops)
{
    vqindex::KeyRecord climb;
    constexpr int32_t kWidest = (1 << 27) - 1;
    for (int32_t k = 1; k <= 16; ++k)
        climb.occurrences.push_back({3, k * kWidest});
    climb.occurrences.push_back({3, INT32_MAX}); // a step of 15, in the short form
    Climb built = buildClimb(dir, "climb.abp", climb, 50000000, 27);
    ASSERT_GE(built.stream, 0);
    std::string& bytes = built.bytes;
    const int64_t stream = built.stream;
    ASSERT_EQ(decodeStream(bytes, stream, 17, 27, true).occ.size(), size_t(17));
    // The codes before the last step: the first occurrence's document (10 bits) and step
    // (28), fifteen more of a step of 0 (10) and a wide step (28), the last one's step of 0
    // and its position's flag. Its 9 bits go to ones: a step of 511.
    const int64_t at = stream * 8 + 10 + 28 + 15 * 38 + 10 + 1;
    auto bitAt = [&](int64_t bit) { return (uint8_t(bytes[size_t(bit / 8)]) >> (7 - bit % 8)) & 1; };
    int32_t step = 0;
    for (int64_t bit = at; bit < at + 9; ++bit)
        step = step << 1 | bitAt(bit);
    ASSERT_EQ(step, 15);
    for (int64_t bit = at; bit < at + 9; ++bit)
        bytes[size_t(bit / 8)] = char(uint8_t(bytes[size_t(bit / 8)]) | (0x80u >> (bit % 8)));
    const Decoded want = decodeStream(bytes, stream, 17, 27, true);
    ASSERT_TRUE(want.damaged);
    ASSERT_EQ(want.occ.size(), size_t(16));
    const std::string path = dir.write("climb-damaged.abp", bytes);
    AbpBase base{};
    AbpSetDocWidth(&base, built.width);
    ASSERT_EQ(AbpOpen(windowsPath(path).c_str(), &base, 1, 7), 0);
    AbpEntry e{};
    for (const int32_t run : {1, 5, 16, 512}) {
        std::strcpy(e.key, "climb");
        ASSERT_EQ(AbpFind(&e, &base, 1), 0);
        int32_t status = 0;
        const std::vector<vqindex::Occurrence> got = readInRuns(&base, run, &status);
        EXPECT_EQ(status, ABP_DAMAGED_STREAM) << "runs of " << run;
        EXPECT_EQ(pairsOf(got, true), pairsOf(want.occ, true)) << "runs of " << run;
    }
    AbpClose(&base);
}

TEST_F(AbpTest, OccurrencesInRunsMatchTheStreamDecodedBitByBit)
{
    struct Case
    {
        bool positions;
        int documents;
        int damage; // bytes changed at random, 0 for none
        int32_t run;
        bool docsOnly; // a document once, however many occurrences it has
    };
    const Case cases[] = {{true, 900, 0, 512, false}, {true, 900, 0, 1, false},
                          {false, 900, 0, 7, false},  {true, 400, 12, 512, false},
                          {true, 400, 12, 3, false},  {false, 400, 12, 512, false},
                          {true, 900, 0, 512, true},  {true, 900, 0, 2, true},
                          {true, 400, 12, 512, true}, {false, 400, 12, 9, true}};
    std::mt19937 rng(4242);
    for (const Case& c : cases) {
        auto docs = makeCorpus(c.documents, 8, 900);
        vqindex::BaseLayout layout;
        layout.documentCount = uint32_t(c.documents);
        layout.positions = c.positions;
        const uint8_t levels = c.positions ? 7 : 0;
        Built b = build(dir, "runs.abp", vqindex::invert(docs, levels), layout);
        std::string bytes = TempDir::read(b.linux);
        for (int i = 0; i < c.damage; ++i)
            bytes[4096 + rng() % (bytes.size() - 4096)] = char(rng());
        if (c.damage)
            bytes.resize(bytes.size() - rng() % 64);
        std::string path = dir.write("runs-damaged.abp", bytes);
        AbpBase base{};
        AbpSetDocWidth(&base, b.info.widthArgument);
        ASSERT_EQ(AbpOpen(windowsPath(path).c_str(), &base, 1, levels), 0);
        const int width = std::clamp(int(base.docBits), 0, 32);
        int keys = 0, damaged = 0;
        for (auto& [key, occ] : modelOf(docs, levels)) {
            AbpEntry e{};
            std::strcpy(e.key, key.c_str());
            if (AbpFind(&e, &base, 1) != 0)
                continue;
            Decoded want = decodeStream(bytes, e.streamOffset, e.count, width, c.positions);
            if (!c.damage) {
                // The bit-by-bit decoder reads what the builder was given.
                ASSERT_EQ(pairsOf(want.occ, c.positions), pairsOf(occ, c.positions)) << key;
            }
            std::vector<int32_t> d(size_t(c.run)), p(size_t(c.run), -7);
            std::vector<vqindex::Occurrence> got;
            int32_t status = 0;
            while (status == 0) {
                int32_t n =
                    AbpNextOccurrences(&base, d.data(), c.docsOnly ? nullptr : p.data(), c.run, &status);
                ASSERT_TRUE(n == c.run || status != 0);
                for (int32_t k = 0; k < n; ++k)
                    got.push_back({d[size_t(k)], c.positions ? p[size_t(k)] : 0});
            }
            if (c.docsOnly) {
                std::vector<vqindex::Occurrence> firsts;
                for (auto& o : want.occ)
                    if (firsts.empty() || firsts.back().doc != o.doc)
                        firsts.push_back({o.doc, 0});
                want.occ = firsts;
                for (auto& o : got)
                    o.pos = 0;
            }
            EXPECT_EQ(status, want.damaged ? ABP_DAMAGED_STREAM : ABP_NO_OCCURRENCE) << key;
            EXPECT_EQ(pairsOf(got, c.positions), pairsOf(want.occ, c.positions)) << key;
            ++keys;
            damaged += want.damaged;
        }
        EXPECT_GT(keys, 100);
        if (c.damage) {
            EXPECT_GT(damaged, 0);
        }
        AbpClose(&base);
    }
}

// A document's occurrences counted a run at a time: the runs, those that a call's end split
// joined again, are the stream's occurrences grouped by document, with the status the reader
// ends on, and the places kept every few occurrences are those a read of one occurrence at a
// time passes. A base of many documents has a wide long form, where two occurrences share a
// load only when their forms are short enough.
TEST_F(AbpTest, RunsOfADocumentCountTheOccurrencesTheReaderGives)
{
    struct Case
    {
        int damage; // bytes changed at random, 0 for none
        int32_t capacity, every, documents;
        int vocabulary;        // a few words: each many times in a document, a few words apart
        uint32_t openedAs = 0; // documents the base is opened for, 0 for its own: at 100, a
                               // long form shorter than the short one, read as a damaged base
    };
    const Case cases[] = {{0, 512, 32, 900, 900},  {0, 1, 5, 900, 900},        {0, 3, 1, 900, 900},
                          {12, 512, 32, 900, 900}, {12, 2, 7, 900, 900},       {0, 512, 32, 300000, 900},
                          {0, 3, 1, 300000, 900},  {12, 512, 32, 300000, 900}, {12, 2, 7, 300000, 900},
                          {0, 512, 32, 900, 12},   {0, 512, 6, 900, 12},       {0, 7, 3, 300000, 12},
                          {12, 512, 32, 900, 12},  {12, 5, 9, 300000, 12},     {0, 512, 32, 900, 12, 100},
                          {0, 3, 5, 900, 12, 100}};
    struct Run
    {
        int32_t doc, count, first;
        bool operator==(const Run& o) const { return doc == o.doc && count == o.count && first == o.first; }
    };
    auto placeOf = [](const AbpSkipPoint& p) { return std::make_tuple(p.bit, p.lastDoc, p.lastPos, p.left); };
    std::mt19937 rng(99);
    for (const Case& c : cases) {
        auto docs = makeCorpus(900, 8, c.vocabulary);
        vqindex::BaseLayout layout;
        layout.documentCount = c.documents;
        layout.positions = true;
        Built b = build(dir, "counts.abp", vqindex::invert(docs, 7), layout);
        std::string bytes = TempDir::read(b.linux);
        for (int i = 0; i < c.damage; ++i)
            bytes[4096 + rng() % (bytes.size() - 4096)] = char(rng());
        if (c.damage)
            bytes.resize(bytes.size() - rng() % 64);
        const std::string path = dir.write("counts-damaged.abp", bytes);
        AbpBase base{};
        AbpSetDocWidth(&base, c.openedAs ? c.openedAs : b.info.widthArgument);
        ASSERT_EQ(AbpOpen(windowsPath(path).c_str(), &base, 1, 7), 0);
        int keys = 0, long_ = 0, damaged = 0, crowded = 0;
        for (auto& [key, occ] : modelOf(docs, 7)) {
            AbpEntry e{};
            std::strcpy(e.key, key.c_str());
            if (AbpFind(&e, &base, 1) != 0)
                continue;
            std::vector<Run> want;
            std::vector<std::tuple<int64_t, int32_t, int32_t, int32_t>> wantPlaces, gotPlaces;
            // The places from the first occurrence on: before it, the reader holds no place.
            int32_t wantStatus = 0, nextLeft = e.count - 1;
            while (wantStatus == 0) {
                if (base.occurrencesLeft == nextLeft) {
                    wantPlaces.push_back(placeOf(AbpSkipPointHere(&base)));
                    nextLeft -= c.every;
                }
                int32_t d, p;
                if (AbpNextOccurrences(&base, &d, &p, 1, &wantStatus) == 1) {
                    if (!want.empty() && want.back().doc == d)
                        ++want.back().count;
                    else
                        want.push_back({d, 1, p});
                }
            }
            ASSERT_EQ(AbpFind(&e, &base, 1), 0) << key;
            std::vector<Run> got;
            std::vector<AbpSkipPoint> points;
            AbpPointsWanted wanted{&points, e.count - 1, c.every};
            std::vector<int32_t> d(size_t(c.capacity)), n(size_t(c.capacity)), f(size_t(c.capacity));
            int32_t status = 0;
            while (status == 0) {
                const int32_t runs =
                    AbpNextCounts(&base, d.data(), n.data(), f.data(), c.capacity, &wanted, &status);
                ASSERT_TRUE(runs == c.capacity || status != 0) << key;
                for (int32_t k = 0; k < runs; ++k) {
                    if (!got.empty() && got.back().doc == d[size_t(k)])
                        got.back().count += n[size_t(k)];
                    else
                        got.push_back({d[size_t(k)], n[size_t(k)], f[size_t(k)]});
                }
            }
            for (const AbpSkipPoint& p : points)
                gotPlaces.push_back(placeOf(p));
            EXPECT_EQ(status, wantStatus) << key;
            EXPECT_TRUE(got == want) << key;
            EXPECT_EQ(gotPlaces, wantPlaces) << key;
            ++keys;
            long_ += e.count > 900;
            damaged += wantStatus == ABP_DAMAGED_STREAM;
            for (const Run& r : want)
                crowded += r.count >= 8;
        }
        EXPECT_GT(keys, c.vocabulary < 100 ? 4 : 100);
        EXPECT_GT(long_, 0); // streams read across the buffer's refills
        if (c.vocabulary < 100 && !c.openedAs) {
            EXPECT_GT(crowded, 500); // a document's long runs, read two at a time
        }
        if (c.damage) {
            EXPECT_GT(damaged, 0);
        }
        AbpClose(&base);
    }
}

// Positions of one document climbing by the widest steps, then a few steps of 1 and two short
// steps, the last one damaged so that it passes the largest value: counted in runs, the
// document's occurrences before it, and the damage, whichever of a pair or of a group of four
// short steps it is, and whether the stream goes on in another document or ends there. Two
// of the widest steps lie in one load at the narrower width, only two short steps at the
// wider one.
TEST_F(AbpTest, ACountedRunStopsBeforeAPositionPastTheLargest)
{
    struct Width
    {
        int32_t bits;
        uint32_t documents;
    };
    for (const Width width : {Width{17, 30000}, Width{27, 50000000}})
        for (const int32_t lead : {0, 1}) // an occurrence before, at 1: the pairs fall the other way
            for (const int32_t shorts : {0, 9, 10, 11, 12}) // steps of 1 before the last two
                for (const int32_t trail : {0, 1}) {        // at 1, another document after
                    const int32_t step = (1 << width.bits) - 1;
                    const int32_t longCode = 11 + width.bits; // a step of 0, then the position's long form
                    vqindex::KeyRecord climb;
                    const int32_t top = INT32_MAX - 15 - shorts; // where the steps of 1 begin
                    const int32_t widest = top / step;
                    if (lead)
                        climb.occurrences.push_back({3, 1});
                    for (int32_t k = 1; k <= widest; ++k)
                        climb.occurrences.push_back({3, k * step});
                    const int32_t gap = top - widest * step; // the step to top
                    if (gap > 0)
                        climb.occurrences.push_back({3, top});
                    for (int32_t k = 1; k <= shorts; ++k)
                        climb.occurrences.push_back({3, top + k});
                    climb.occurrences.push_back({3, INT32_MAX - 10});
                    climb.occurrences.push_back({3, INT32_MAX}); // a step of 10, in the short form
                    if (trail)
                        climb.occurrences.push_back({4, 1});
                    const std::string name = "climb" + std::to_string(width.bits) + "-" +
                                             std::to_string(shorts) + (trail ? "-trail" : "");
                    Climb built = buildClimb(dir, name + ".abp", climb, width.documents, width.bits);
                    ASSERT_GE(built.stream, 0);
                    std::string& bytes = built.bytes;
                    const int64_t stream = built.stream;
                    // The lead's codes (10 and 10 bits), the first widest step's (10 and the long form),
                    // the widest steps after it (a step of 0 in 10 bits, the position's long form), the
                    // gap's, the step of 5 (10 and 10), then the last one's step of 0 and its position's
                    // flag: its 9 bits go to ones, a step of 511.
                    const int64_t at = stream * 8 + lead * 20 + longCode + int64_t(widest - 1) * longCode +
                                       (gap == 0     ? 0
                                        : gap >= 512 ? longCode
                                                     : 20) +
                                       int64_t(shorts) * 20 + 20 + 11;
                    for (int64_t bit = at; bit < at + 9; ++bit)
                        bytes[size_t(bit / 8)] = char(uint8_t(bytes[size_t(bit / 8)]) | (0x80u >> (bit % 8)));
                    const Decoded want =
                        decodeStream(bytes, stream, int64_t(climb.occurrences.size()), width.bits, true);
                    ASSERT_TRUE(want.damaged);
                    ASSERT_EQ(want.occ.size(), climb.occurrences.size() - 1 - size_t(trail));
                    ASSERT_EQ(want.occ.back().pos, INT32_MAX - 10);
                    const std::string path = dir.write(name + "-damaged.abp", bytes);
                    AbpBase base{};
                    AbpSetDocWidth(&base, built.width);
                    ASSERT_EQ(AbpOpen(windowsPath(path).c_str(), &base, 1, 7), 0);
                    AbpEntry e{};
                    for (const int32_t capacity : {1, 512}) {
                        std::strcpy(e.key, "climb");
                        ASSERT_EQ(AbpFind(&e, &base, 1), 0);
                        const auto room = static_cast<size_t>(capacity);
                        std::vector<int32_t> d(room), n(room), f(room);
                        int32_t status = 0, total = 0, first = -1;
                        while (status == 0) {
                            const int32_t runs = AbpNextCounts(&base, d.data(), n.data(), f.data(), capacity,
                                                               nullptr, &status);
                            for (int32_t k = 0; k < runs; ++k) {
                                EXPECT_EQ(d[size_t(k)], 3);
                                total += n[size_t(k)];
                                if (first < 0)
                                    first = f[size_t(k)];
                            }
                        }
                        EXPECT_EQ(status, ABP_DAMAGED_STREAM) << "capacity " << capacity;
                        EXPECT_EQ(total, int32_t(want.occ.size())) << "capacity " << capacity;
                        EXPECT_EQ(first, lead ? 1 : step);
                    }
                    AbpClose(&base);
                }
}

// Keys holding the same occurrences are written as one stream that their entries share;
// each key still reads back its own occurrences, and a stream only nearly the same is not
// shared. Cut inside the shared stream, the file reports damage for every key using it.
TEST_F(AbpTest, KeysWithTheSameOccurrencesShareOneStream)
{
    using Occ = std::vector<vqindex::Occurrence>;
    const Occ peintre = {{2, 5}, {2, 300}, {9, 0}, {700, 70000}, {701, 1}};
    const Occ other = {{1, 1}, {3, 3}};
    Occ moved = peintre, longer = peintre, shorter = peintre;
    moved[3].pos += 1;
    longer.push_back({900, 4});
    shorter.pop_back();
    // Without positions, the list whose one position moved is the same as the first.
    const std::vector<std::vector<vqindex::KeyRecord>> cases = {
        {{"PEINTRE", 2, peintre}, {"PEINTRES", 2, peintre}},
        {{"AAA", 2, peintre}, {"BBB", 1, other}, {"CCC", 2, peintre}, {"DDD", 1, other}},
        {{"AAA", 2, peintre}, {"BBB", 2, moved}, {"CCC", 2, longer}, {"DDD", 2, shorter}},
        {{"AAA", 2, peintre}, {"BBB", 2, peintre}, {"CCC", 2, peintre}},
    };
    for (const bool positions : {true, false})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << positions << " " << c.size() << " keys from " << c[0].key);
            vqindex::BaseLayout layout;
            layout.positions = positions;
            layout.documentCount = 1000;
            const std::vector<vqindex::KeyRecord>& keys = c;
            const auto same = [&](size_t i, size_t j) {
                return pairsOf(keys[i].occurrences, positions) == pairsOf(keys[j].occurrences, positions);
            };
            std::vector<vqindex::KeyRecord> unique;
            size_t sharing = 0;
            for (size_t i = 0; i < keys.size(); ++i) {
                bool earlier = false;
                for (size_t j = 0; j < i; ++j)
                    earlier |= same(i, j);
                sharing += earlier;
                if (!earlier)
                    unique.push_back(keys[i]);
            }
            EXPECT_EQ(sharing > 0, positions ? &c != &cases[2] : true);
            Built b = build(dir, "shared.abp", keys, layout);
            Built alone = build(dir, "alone.abp", unique, layout);
            // The keys sharing a stream add no stream bytes to the file.
            EXPECT_EQ(TempDir::read(b.linux).size(), TempDir::read(alone.linux).size());

            AbpBase base{};
            AbpSetDocWidth(&base, b.info.widthArgument);
            ASSERT_EQ(AbpOpen(b.windows.c_str(), &base, 1, positions ? 7 : 0), 0);
            std::vector<int32_t> offsets;
            for (const auto& k : keys) {
                AbpEntry e{};
                std::strcpy(e.key, k.key.c_str());
                ASSERT_EQ(AbpFind(&e, &base, 1), 0) << k.key;
                offsets.push_back(e.streamOffset);
                int32_t code = 0;
                const Occ got = readOccurrences(&base, &code);
                EXPECT_EQ(code, ABP_NO_OCCURRENCE);
                EXPECT_EQ(pairsOf(got, positions), pairsOf(k.occurrences, positions)) << k.key;
            }
            EXPECT_EQ(AbpClose(&base), 0);
            for (size_t i = 0; i < keys.size(); ++i)
                for (size_t j = i + 1; j < keys.size(); ++j)
                    EXPECT_EQ(offsets[i] == offsets[j], same(i, j)) << keys[i].key << " " << keys[j].key;

            // The file cut one byte into the first stream: every key reading it is damaged.
            std::string bytes = TempDir::read(b.linux);
            bytes.resize(size_t(offsets[0]) + 1);
            const std::string cut = dir.write("cut.abp", bytes);
            AbpBase damaged{};
            AbpSetDocWidth(&damaged, b.info.widthArgument);
            ASSERT_EQ(AbpOpen(windowsPath(cut).c_str(), &damaged, 1, positions ? 7 : 0), 0);
            for (size_t i = 0; i < keys.size(); ++i) {
                if (offsets[i] != offsets[0])
                    continue;
                AbpEntry e{};
                std::strcpy(e.key, keys[i].key.c_str());
                ASSERT_EQ(AbpFind(&e, &damaged, 1), 0) << keys[i].key;
                int32_t code = 0;
                readOccurrences(&damaged, &code);
                EXPECT_EQ(code, ABP_DAMAGED_STREAM) << keys[i].key;
            }
            AbpClose(&damaged);
        }
}

// The read buffer by the key's count: 512 bytes up to 900 occurrences, 5120 above, unless
// the stream starts inside the buffer already read; back to 512 once the stream is used
// up, after which the key answers "no occurrence" until the next lookup. Without positions
// the entry's count is left as the caller had it.
TEST_F(AbpTest, TheReadBufferFollowsTheKeysOccurrenceCount)
{
    std::vector<vqindex::KeyRecord> keys;
    for (int n : {3, 900, 901}) {
        vqindex::KeyRecord r;
        r.key = "mot" + std::to_string(n);
        r.value = 1;
        for (int j = 0; j < n; ++j)
            r.occurrences.push_back({1 + j * 600, 0});
        keys.push_back(r);
    }
    AbpBase base{};
    Built b = openWithoutPositions(&base, "counts.abp", keys, 1000000);
    ASSERT_NE(base.headerPage, nullptr);
    struct Case
    {
        int key;
        uint8_t kind;
    };
    // mot901 right after mot900 starts inside the buffer that ends mot900's stream and goes
    // on in it; after mot3 it lies past that buffer.
    for (const Case& c : {Case{2, 2}, Case{1, 1}, Case{2, 1}, Case{0, 1}, Case{2, 2}}) {
        const vqindex::KeyRecord& k = keys[size_t(c.key)];
        SCOPED_TRACE(k.key);
        AbpEntry e{};
        std::strcpy(e.key, k.key.c_str());
        ASSERT_EQ(AbpFind(&e, &base, 1), 0);
        e.count = 777;
        ASSERT_EQ(AbpNext(&base, &e, 1), 0);
        EXPECT_EQ(base.bitBuffer[-1], c.kind);
        EXPECT_EQ(e.value, 1);
        EXPECT_EQ(e.count, 777);
        size_t read = 1;
        int32_t code;
        while ((code = AbpNext(&base, &e, 1)) == 0) {
            ASSERT_LT(read, k.occurrences.size());
            EXPECT_EQ(e.value, k.occurrences[read].doc);
            EXPECT_EQ(e.count, 777);
            ++read;
        }
        EXPECT_EQ(code, ABP_NO_OCCURRENCE);
        EXPECT_EQ(read, k.occurrences.size());
        EXPECT_EQ(base.bitBuffer[-1], 1);
        EXPECT_EQ(AbpNext(&base, &e, 1), ABP_NO_OCCURRENCE);
        EXPECT_EQ(AbpNext(&base, &e, 1), ABP_NO_OCCURRENCE);
    }
    AbpClose(&base);

    // Opened without occurrences, the reader has none to give.
    ASSERT_EQ(AbpOpen(b.windows.c_str(), &base, 0, 0), 0);
    AbpEntry e{};
    std::strcpy(e.key, "mot3");
    ASSERT_EQ(AbpFind(&e, &base, 1), 0);
    EXPECT_EQ(AbpNext(&base, &e, 1), ABP_NO_OCCURRENCE);
    AbpClose(&base);
}

// The document width: significant bits of the count plus one, the call answering 2 to the
// power of the width before less one. Closing keeps it, so that a base opened again
// decodes its long deltas as before; an open base refuses a second opening and stays usable.
TEST_F(AbpTest, TheDocumentWidthOutlivesClosing)
{
    AbpBase probe{};
    const struct
    {
        uint32_t count;
        int32_t bits, answer;
    } widths[] = {{0, 1, 0}, {1, 2, 1}, {1500, 12, 2}, {1024, 12, 2048}, {1023, 11, 2048}, {0, 1, 1024}};
    for (const auto& w : widths) {
        EXPECT_EQ(AbpSetDocWidth(&probe, w.count), w.answer) << w.count;
        EXPECT_EQ(probe.docBits, w.bits) << w.count;
    }

    vqindex::KeyRecord r;
    r.key = "loin";
    r.value = 0;
    for (int j = 0; j < 40; ++j)
        r.occurrences.push_back({j * 5000, j});
    vqindex::BaseLayout layout;
    layout.documentCount = 200000;
    Built b = build(dir, "wide.abp", {r}, layout);
    AbpBase base{};
    AbpSetDocWidth(&base, b.info.widthArgument);
    const int32_t bits = base.docBits;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(AbpOpen(b.windows.c_str(), &base, 1, 1), 0);
        EXPECT_EQ(AbpOpen(b.windows.c_str(), &base, 1, 1), ABP_ALREADY_OPEN);
        EXPECT_EQ(base.docBits, bits);
        AbpEntry e{};
        std::strcpy(e.key, "loin");
        ASSERT_EQ(AbpFind(&e, &base, 1), 0);
        int32_t code = 0;
        auto got = readOccurrences(&base, &code);
        EXPECT_EQ(code, ABP_NO_OCCURRENCE);
        ASSERT_EQ(got.size(), r.occurrences.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].doc, r.occurrences[i].doc);
            EXPECT_EQ(got[i].pos, r.occurrences[i].pos);
        }
        EXPECT_EQ(AbpClose(&base), 0);
        EXPECT_EQ(base.headerPage, nullptr);
    }
}

} // namespace
