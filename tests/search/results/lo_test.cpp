#include "search/engine/engine.h"
#include "search/results/lo.h"
#include "search/results/lo_internal.h"

#include "search_support.h"
#include "support/file_size_limit.h"

#include "base/errors/pathlog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

using namespace vqtest;

namespace {

using Entries = std::vector<std::pair<int32_t, int32_t>>;

Entries randomEntries(std::mt19937& rng, int docs, int maxDoc, int perDoc)
{
    std::set<std::pair<int32_t, int32_t>> s;
    for (int i = 0; i < docs; ++i) {
        int32_t d = int32_t(rng() % maxDoc);
        int n = 1 + int(rng() % perDoc);
        for (int j = 0; j < n; ++j)
            s.insert({d, int32_t(rng() % 60)});
    }
    return Entries(s.begin(), s.end());
}

// n documents a step apart from 0, at position 0.
Entries spacedDocuments(int32_t n, int32_t step)
{
    Entries e;
    for (int32_t i = 0; i < n; ++i)
        e.push_back({i * step, 0});
    return e;
}

std::set<int32_t> docSet(const Entries& e)
{
    std::set<int32_t> s;
    for (auto& [d, p] : e)
        s.insert(d);
    return s;
}

// Fields of `width` bits packed most significant bit first into 32-bit words, each stored
// little-endian: what a coded list's file holds.
std::string packedFields(int32_t width, const std::vector<uint32_t>& fields)
{
    std::vector<uint32_t> words;
    int32_t used = 32;
    for (uint32_t f : fields)
        for (int32_t bit = width - 1; bit >= 0; --bit) {
            if (used == 32) {
                words.push_back(0);
                used = 0;
            }
            if ((f >> bit) & 1)
                words.back() |= 0x80000000u >> used;
            ++used;
        }
    std::string bytes;
    for (uint32_t w : words)
        for (int k = 0; k < 4; ++k)
            bytes += char(uint8_t(w >> (8 * k)));
    return bytes;
}

class LoTest : public ::testing::Test
{
protected:
    IsolatedHome home;
    TempDir dir;
    static constexpr int32_t kDocs = 20000;

    void SetUp() override
    {
        ASSERT_EQ(LoInitPkg(nullptr, kDocs), 0);
        LoSetCodeWidth(0x7FFFFFFF);
        const uint32_t words[4] = {0, 0, 0, 0x7FFFFFFF}; // positions are word numbers
        LoSetMasks(words);
        countsMode = firstPosMode = 0;
    }
    void TearDown() override { LoEndPkg(); }

    // A list of the entries: kind 0 keeps documents (in the vector when it is free),
    // kind 1 keeps word positions (always a coded stream).
    int32_t make(const Entries& e, int32_t kind)
    {
        int32_t h = -1;
        EXPECT_EQ(LoCreate(13, nullptr, kind, 0, 0, &h, 1), 0);
        for (auto& [d, p] : e)
            EXPECT_EQ(kind ? LoWriteOccBuffered(h, d, p) : LoWriteOcc(h, d, p), 0);
        EXPECT_EQ(kind ? LoWriteOccBuffered(h, -1, -1) : LoWriteOcc(h, -1, -1), 0);
        LoClose(h);
        return h;
    }

    Entries read(int32_t h, int32_t* code = nullptr)
    {
        Entries out;
        int32_t count = 0, doc = -1, pos = 0, fourth = 0;
        int32_t c = LoOpen(h);
        if (!c)
            c = LoFirst(h, &count, &doc, &pos, &fourth);
        while (c == 0 && doc != -1) {
            out.push_back({doc, pos});
            c = LoNext(h, &doc, &pos, &fourth);
        }
        LoClose(h);
        if (code)
            *code = c;
        else
            EXPECT_EQ(c, 0);
        return out;
    }
};

TEST_F(LoTest, ListsReadBackWhatWasWrittenInEveryForm)
{
    std::mt19937 rng(1);
    for (int round = 0; round < 6; ++round) {
        Entries e = randomEntries(rng, 300 + round * 800, kDocs, 4);
        int32_t coded = make(e, 1);
        EXPECT_EQ(read(coded), e); // positions kept, past several read-buffer refills
        int32_t docs = make(e, 0);
        EXPECT_EQ(LoInMemory(docs), 1);
        auto back = read(docs);
        EXPECT_EQ(docSet(back), docSet(e));
        EXPECT_EQ(LoRecordOf(docs)->count, int32_t(docSet(e).size()));
        LoFree(&coded);
        LoFree(&docs);
        EXPECT_EQ(docs, -1);
    }
    // An empty list and a list starting at document 0.
    int32_t empty = make({}, 1);
    EXPECT_TRUE(read(empty).empty());
    int32_t zero = make({{0, 0}, {0, 5}, {9, 1}}, 1);
    EXPECT_EQ(read(zero), (Entries{{0, 0}, {0, 5}, {9, 1}}));
}

TEST_F(LoTest, SetOperationsMatchTheModel)
{
    std::mt19937 rng(7);
    enum Op { And, Or, Except };
    for (int round = 0; round < 36; ++round) {
        Op op = Op(round % 3);
        // 0: both moved out of the vector (coded, or bitmaps past 1000 documents);
        // 1: A in the vector; 2: B in the vector; 3: A keeps positions, B in the vector.
        int forms = (round / 3) % 4;
        Entries ea = randomEntries(rng, 50 + int(rng() % 2000), kDocs, 3);
        Entries eb = randomEntries(rng, 50 + int(rng() % 2000), kDocs, 3);
        int32_t a = -1, b = -1;
        if (forms == 1) {
            b = make(eb, 0);
            a = make(ea, 0); // a new vector list moves the previous one out
        } else {
            a = make(ea, forms == 3 ? 1 : 0);
            b = make(eb, 0);
        }
        if (forms == 0) {
            int32_t spare = make({{1, 0}}, 0);
            LoFree(&spare);
        }
        ASSERT_EQ(LoInMemory(a), forms == 1 ? 1 : 0);
        ASSERT_EQ(LoInMemory(b), forms >= 2 ? 1 : 0);
        std::set<int32_t> sa = docSet(ea), sb = docSet(eb), want;
        int32_t r = -1, code;
        if (op == And) {
            code = LoAnd(a, b, &r, 0);
            std::set_intersection(sa.begin(), sa.end(), sb.begin(), sb.end(),
                                  std::inserter(want, want.end()));
        } else if (op == Or) {
            lookupFlags = 0;
            code = LoOr(a, b, &r);
            std::set_union(sa.begin(), sa.end(), sb.begin(), sb.end(), std::inserter(want, want.end()));
        } else {
            code = LoExcept(a, b, &r, 0);
            std::set_difference(sa.begin(), sa.end(), sb.begin(), sb.end(), std::inserter(want, want.end()));
        }
        ASSERT_EQ(code, 0) << round;
        EXPECT_EQ(LoRecordOf(r)->count, int32_t(want.size())) << "round " << round;
        EXPECT_EQ(docSet(read(r)), want) << "round " << round;
        LoFree(&r);
        for (int32_t h = 0; h < kLoHandles; ++h)
            EXPECT_EQ(LoRecordOf(h), nullptr) << "operands must be consumed";
    }
}

TEST_F(LoTest, ProximityWindowsMatchTheModel)
{
    std::mt19937 rng(3);
    for (int32_t distance : {0, 1, 3, 8}) {
        for (int round = 0; round < 4; ++round) {
            Entries ea = randomEntries(rng, 400, 600, 3), eb = randomEntries(rng, 400, 600, 3);
            std::set<int32_t> want;
            for (auto& [da, pa] : ea)
                for (auto& [db, pb] : eb)
                    if (da == db && std::abs(pa - pb) <= distance)
                        want.insert(da);
            int32_t a = make(ea, 1), b = make(eb, 1), r = -1;
            LoSetProximity(1, distance);
            ASSERT_EQ(LoAnd(a, b, &r, 1), 0);
            Entries got = read(r);
            EXPECT_EQ(docSet(got), want) << "distance " << distance;
            // Every entry written comes from one of the operands.
            for (auto& e : got)
                EXPECT_TRUE(std::binary_search(ea.begin(), ea.end(), e) ||
                            std::binary_search(eb.begin(), eb.end(), e));
            LoFree(&r);
        }
    }
    // A negative distance gives an empty window.
    int32_t a = make({{1, 10}}, 1), b = make({{1, 10}}, 1), r = -1;
    LoSetProximity(1, -2);
    ASSERT_EQ(LoAnd(a, b, &r, 1), 0);
    EXPECT_TRUE(read(r).empty());
}

TEST_F(LoTest, MissingOperandsAndFullTable)
{
    int32_t a = make({{4, 0}}, 1), r = 5;
    EXPECT_EQ(LoAnd(a, -1, &r, 0), 0);
    EXPECT_EQ(r, -1);
    EXPECT_EQ(LoRecordOf(a), nullptr);
    a = make({{4, 0}}, 1);
    EXPECT_EQ(LoOr(-1, a, &r), 0);
    EXPECT_EQ(r, a);
    EXPECT_EQ(LoExcept(a, -1, &r, 0), 0);
    EXPECT_EQ(r, a);
    EXPECT_EQ(LoExcept(-1, a, &r, 0), 0);
    EXPECT_EQ(r, -1);
    std::vector<int32_t> handles;
    for (int i = 0; i < kLoHandles; ++i)
        handles.push_back(make({{i, 0}}, 1));
    int32_t extra = 0;
    EXPECT_EQ(LoCreate(13, nullptr, 1, 0, 0, &extra, 1), LO_NO_HANDLE);
    EXPECT_EQ(extra, -1);
    int32_t none = 3;
    EXPECT_EQ(LoResetPkg(), 0);
    EXPECT_EQ(LoFirst(-1, nullptr, &none, nullptr, nullptr), LO_NULL);
}

TEST_F(LoTest, SavedAndNamedListsLoadBack)
{
    // In the vector: up to 1000 documents a coded stream, above it a bitmap image.
    for (int n : {1000, 1001}) {
        Entries e;
        for (int i = 0; i < n; ++i)
            e.push_back({i * 7, 0});
        int32_t h = make(e, 0);
        std::string name = windowsPath(dir.file("saved" + std::to_string(n)));
        ASSERT_EQ(LoSave(name.c_str(), h), 0);
        EXPECT_EQ(docSet(read(h)), docSet(e)); // the handle stays valid
        LoFree(&h);
        std::string bytes = TempDir::read(dir.file("saved" + std::to_string(n)));
        ASSERT_GE(bytes.size(), 320u);
        EXPECT_EQ(uint8_t(bytes[0]), n > 1000 ? 70 : 6);
        // The header names the list and where its data start; a bitmap's data is the vector.
        EXPECT_EQ(bytes.substr(60, name.size() + 1), name + '\0');
        EXPECT_EQ(uint8_t(bytes[52]), 64);
        EXPECT_EQ(uint8_t(bytes[53]), 1);
        if (n > 1000)
            EXPECT_EQ(bytes.size(), 320u + size_t(LoVectorSize()));
        int32_t loaded = -1;
        ASSERT_EQ(LoLoad(name.c_str(), &loaded), 0);
        EXPECT_EQ(docSet(read(loaded)), docSet(e)) << n;
        LoFree(&loaded);
    }
    // Lists of the temporary file are saved by name, case-insensitively, and outlive a reset.
    int32_t x = make({{2, 1}, {3, 4}}, 1), y = make({{5, 0}}, 1), z = make({{8, 8}}, 1);
    ASSERT_EQ(LoSave(windowsPath(dir.file("b")).c_str(), x), 0);
    ASSERT_EQ(LoSave(windowsPath(dir.file("a")).c_str(), y), 0);
    ASSERT_EQ(LoSave(windowsPath(dir.file("c")).c_str(), z), 0);
    ASSERT_EQ(LoSave(windowsPath(dir.file("A")).c_str(), z), 0); // replaces "a"
    EXPECT_EQ(LoNamedListCount(), 3);
    LoResetPkg();
    int32_t h = -1;
    ASSERT_EQ(LoLoad(windowsPath(dir.file("a")).c_str(), &h), 0);
    EXPECT_EQ(docSet(read(h)), (std::set<int32_t>{8}));
    LoFree(&h);
    ASSERT_EQ(LoLoad(windowsPath(dir.file("b")).c_str(), &h), 0);
    EXPECT_EQ(docSet(read(h)), (std::set<int32_t>{2, 3}));
    LoFree(&h);
    EXPECT_EQ(LoLoad(windowsPath(dir.file("nothing")).c_str(), &h), LO_CANT_OPEN);
    EXPECT_EQ(std::string(engineErrorText), windowsPath(dir.file("nothing")));
    // An empty name loads nothing: refused only when no handle is given.
    h = 5;
    EXPECT_EQ(LoLoad("", &h), 0);
    EXPECT_EQ(h, 5);
    h = -1;
    EXPECT_EQ(LoLoad("", &h), LO_LOAD);
}

// A list of the package's file saved while lists are kept in it goes to the directory (an
// empty file under its name) and goes with the package; saved while they are not, it gets a
// file of its own that a new package loads, a counts list with its counts.
TEST_F(LoTest, ListsKeptForLaterOutliveThePackage)
{
    for (const int32_t counts : {0, 1}) {
        SCOPED_TRACE(counts ? "counts" : "positions");
        countsMode = counts;
        const auto make = [&] {
            int32_t h = -1;
            EXPECT_EQ(LoCreate(13, nullptr, counts ? 0x80 : 1, 0, 0, &h, counts ? 3 : 1), 0);
            for (auto [d, p] : Entries{{4, 1}, {4, 7}, {9, 2}, {12, 5}, {12, 6}, {12, 9}})
                EXPECT_EQ(LoWriteOcc(h, d, p), 0);
            EXPECT_EQ(LoWriteOcc(h, -1, -1), 0);
            LoClose(h);
            EXPECT_EQ(LoRecordOf(h)->flags & (LO_MEMORY | LO_OWNFILE), 0);
            return h;
        };
        // The copy keeps the documents, and a counts list's weighed counts.
        const Entries want = {{4, 6}, {9, 3}, {12, 9}};
        const auto kept = [&](const Entries& got) {
            return counts ? got == want : docSet(got) == docSet(want);
        };
        const std::string named = windowsPath(dir.file("named")), own = windowsPath(dir.file("own"));
        int32_t h = make();
        saveInTempFile = 1;
        ASSERT_EQ(LoSave(named.c_str(), h), 0);
        LoFree(&h);
        EXPECT_EQ(TempDir::read(dir.file("named")), "");
        h = make();
        saveInTempFile = 0;
        ASSERT_EQ(LoSave(own.c_str(), h), 0);
        saveInTempFile = 1;
        LoFree(&h);
        EXPECT_EQ(uint8_t(TempDir::read(dir.file("own"))[0]), counts ? 0x86 : 6);
        ASSERT_EQ(LoLoad(own.c_str(), &h), 0);
        EXPECT_TRUE(kept(read(h)));
        LoFree(&h);

        LoEndPkg();
        ASSERT_EQ(LoInitPkg(nullptr, kDocs), 0);
        EXPECT_EQ(LoLoad(named.c_str(), &h), LO_CANT_CREATE); // its data went with the package
        ASSERT_EQ(LoLoad(own.c_str(), &h), 0);
        EXPECT_TRUE(kept(read(h)));
        LoFree(&h);
    }
    countsMode = 0;
}

TEST_F(LoTest, DamagedSavedListsAreRefused)
{
    Entries e;
    for (int i = 0; i < 400; ++i)
        e.push_back({i * 3, 0});
    int32_t h = make(e, 0);
    std::string linux = dir.file("good");
    ASSERT_EQ(LoSave(windowsPath(linux).c_str(), h), 0);
    LoFree(&h);
    std::string bytes = TempDir::read(linux);
    struct Case
    {
        const char* what;
        std::string data;
        int32_t loadCode;
    };
    std::string badFlags = bytes, badStart = bytes, hugeCount = bytes;
    badFlags[0] = 0x33;
    badStart[52] = 7;
    hugeCount[16] = char(0xFF);
    hugeCount[17] = char(0xFF);
    hugeCount[18] = char(0x0F);
    const Case cases[] = {
        {"short header", bytes.substr(0, 100), LO_CANT_CREATE},
        {"unknown flags", badFlags, LO_DAMAGED},
        {"moved data", badStart, LO_DAMAGED},
        {"truncated data", bytes.substr(0, 330), 0},
        {"count past the data", hugeCount, 0},
    };
    for (const Case& c : cases) {
        std::string path = dir.write("bad", c.data);
        int32_t loaded = -1;
        ASSERT_EQ(LoLoad(windowsPath(path).c_str(), &loaded), c.loadCode) << c.what;
        if (c.loadCode)
            continue;
        int32_t code = 0;
        read(loaded, &code);
        EXPECT_EQ(code, LO_DAMAGED) << c.what;
        LoFree(&loaded);
    }
}

TEST_F(LoTest, RangesAndNumberFiles)
{
    int32_t h = -1;
    ASSERT_EQ(LoMakeRange(&h, nullptr, 7, 3), 0);
    EXPECT_EQ(docSet(read(h)), (std::set<int32_t>{3, 4, 5, 6, 7}));
    LoFree(&h);
    std::string numbers("\x05\0\0\0\xFF\xFF\xFF\xFF\x09\0\0\0\x01\x02", 14);
    std::string path = dir.write("numbers", numbers);
    char name[262] = {};
    ASSERT_EQ(LoLoadNumbers(&h, windowsPath(path).c_str(), name), 0);
    EXPECT_EQ(docSet(read(h)), (std::set<int32_t>{5, 9}));
    EXPECT_NE(std::string(name).find("DA"), std::string::npos);
    LoFree(&h);
    // A missing numbers file is an error, not the end of the program.
    EXPECT_EQ(LoFromDocFile(&h, windowsPath(dir.file("none")).c_str(), name), LO_CANT_OPEN);
    EXPECT_EQ(h, -1);
}

TEST_F(LoTest, CountsListsCarryWeightedCounts)
{
    countsMode = 1;
    int32_t h = -1;
    ASSERT_EQ(LoCreate(13, nullptr, 0x80, 0, 0, &h, 2), 0);
    for (auto [d, p] : Entries{{5, 1}, {5, 4}, {5, 9}, {9, 2}})
        ASSERT_EQ(LoWriteOcc(h, d, p), 0);
    ASSERT_EQ(LoWriteOcc(h, -1, -1), 0);
    LoClose(h);
    EXPECT_EQ(LoRecordOf(h)->flags & LO_COUNTS, LO_COUNTS);
    Entries got = read(h); // the third value of a counts list is its weighted count
    EXPECT_EQ(got, (Entries{{5, 6}, {9, 2}}));
    // OR of two counts lists adds the counts of a shared document.
    int32_t g = -1;
    ASSERT_EQ(LoCreate(13, nullptr, 0x80, 0, 0, &g, 2), 0);
    for (auto [d, p] : Entries{{2, 0}, {9, 0}})
        ASSERT_EQ(LoWriteOcc(g, d, p), 0);
    ASSERT_EQ(LoWriteOcc(g, -1, -1), 0);
    LoClose(g);
    int32_t r = -1;
    lookupFlags = 0x80;
    lastItemFlag = 0; // the last item of a question would keep the weight: counts 2, 6, 4 doubled
    ASSERT_EQ(LoOr(h, g, &r), 0);
    EXPECT_EQ(read(r), (Entries{{2, 2}, {5, 6}, {9, 4}}));
    countsMode = 0;
    lookupFlags = 0;
}

// A run of entries writes what as many single writes write: the further occurrences of a
// document in the same unit (its count in a counts list) and the first one of each unit,
// whatever the run's length and wherever its ends fall within a document's occurrences.
TEST_F(LoTest, RunsWriteWhatSingleWritesWrite)
{
    // Positions as field, paragraph, sentence and word bytes.
    const uint32_t units[4] = {0x7F000000u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu};
    LoSetMasks(units);
    struct Mode
    {
        int32_t counts, firstPositions, kind, weight;
    };
    const Mode modes[] = {
        {0, 0, 1, 1},    // word positions
        {0, 0, 4, 1},    // paragraphs: occurrences of one paragraph are one entry
        {1, 0, 0x80, 2}, // counts, weighed
        {1, 1, 0x80, 3}, // counts and first positions
        {1, 1, 2, 1},    // sentences in counts mode
    };
    std::mt19937 rng(11);
    std::vector<Entries> tables = {{{7, 3}}, {{0, 0}, {0, 0x10005}, {0, 0x10009}, {4, 2}}};
    for (int round = 0; round < 4; ++round) {
        Entries e;
        for (int d = 0, doc = int(rng() % 5); d < (round == 3 ? 40 : 60 + 200 * round);
             ++d, doc += 1 + int(rng() % 40)) {
            std::set<int32_t> positions;
            for (int k = int(rng() % (round == 3 ? 700 : 9)); k >= 0; --k)
                positions.insert(int32_t((rng() % 3) << 16 | (rng() % 4) << 8 | rng() % 200));
            for (int32_t p : positions)
                e.push_back({doc, p});
        }
        tables.push_back(e);
    }
    // Fields of a whole word each, and fields that run across words (the positions need 18
    // bits).
    for (const uint32_t largest : {0x7FFFFFFFu, 0x3FFFFu})
        for (const Mode& m : modes)
            for (const Entries& e : tables)
                for (const int run : {1, 2, 7, 512, 100000}) {
                    LoSetCodeWidth(largest);
                    countsMode = m.counts;
                    firstPosMode = m.firstPositions;
                    // One by one, in runs of entries, or (a counts list of whole documents) in
                    // runs of a document's occurrences, split every `run` occurrences.
                    enum How { kSingle, kRuns, kCounted };
                    const bool wholeDocuments = m.counts && m.kind == 0x80;
                    auto write = [&](How how) {
                        int32_t h = -1;
                        EXPECT_EQ(LoCreate(13, nullptr, m.kind, 0, 0, &h, m.weight), 0);
                        // Whole documents: counts of a list that keeps no unit of a position.
                        EXPECT_EQ(Lo_CountsDocuments(LoRecordOf(h)), wholeDocuments);
                        std::vector<int32_t> docs, positions;
                        for (auto& [d, p] : e) {
                            docs.push_back(d);
                            positions.push_back(p);
                        }
                        if (how == kCounted) {
                            std::vector<int32_t> runDocs, counts, firsts;
                            for (size_t k = 0; k < docs.size(); ++k)
                                if (k > 0 && docs[k] == runDocs.back() && counts.back() < run) {
                                    ++counts.back();
                                } else {
                                    runDocs.push_back(docs[k]);
                                    counts.push_back(1);
                                    firsts.push_back(positions[k]);
                                }
                            EXPECT_EQ(Lo_WriteCounts(LoRecordOf(h), runDocs.data(), counts.data(),
                                                     firsts.data(), int32_t(runDocs.size())),
                                      0);
                        } else if (how == kRuns)
                            for (size_t at = 0; at < docs.size(); at += size_t(run)) {
                                const auto n = int32_t(std::min(docs.size() - at, size_t(run)));
                                EXPECT_EQ(Lo_WriteRun(LoRecordOf(h), &docs[at], &positions[at], n, false), 0);
                            }
                        else
                            for (size_t k = 0; k < docs.size(); ++k)
                                EXPECT_EQ(LoWriteOcc(h, docs[k], positions[k]), 0);
                        EXPECT_EQ(LoWriteOcc(h, -1, -1), 0);
                        LoClose(h);
                        return h;
                    };
                    auto entries = [](int32_t h) {
                        std::vector<std::array<int32_t, 3>> out;
                        int32_t count = 0, doc = -1, third = 0, fourth = 0;
                        int32_t code = LoOpen(h);
                        if (!code)
                            code = LoFirst(h, &count, &doc, &third, &fourth);
                        while (code == 0 && doc != -1) {
                            out.push_back({doc, third, fourth});
                            code = LoNext(h, &doc, &third, &fourth);
                        }
                        EXPECT_EQ(code, 0);
                        LoClose(h);
                        return out;
                    };
                    // The list's stored bytes, from its start to its end in the file.
                    auto stored = [](int32_t h) {
                        const LoRecord* r = LoRecordOf(h);
                        std::vector<uint8_t> bytes(size_t(std::max(r->offset - r->start, 0)));
                        EXPECT_EQ(readAt(loTempHandle(), r->start, bytes.data(), int32_t(bytes.size())),
                                  int32_t(bytes.size()));
                        return bytes;
                    };
                    int32_t single = write(kSingle), runs = write(kRuns);
                    int32_t counted = wholeDocuments ? write(kCounted) : -1;
                    const std::string what = "width " + std::to_string(LoCodeWidth()) + ", kind " +
                                             std::to_string(m.kind) + ", counts " + std::to_string(m.counts) +
                                             ", run " + std::to_string(run) + ", " +
                                             std::to_string(e.size()) + " entries";
                    EXPECT_EQ(stored(runs), stored(single)) << what;
                    if (wholeDocuments) {
                        EXPECT_EQ(stored(counted), stored(single)) << what << ", counted";
                        EXPECT_EQ(entries(counted), entries(single)) << what << ", counted";
                        LoFree(&counted);
                    }
                    EXPECT_EQ(LoRecordOf(runs)->count, LoRecordOf(single)->count) << what;
                    EXPECT_EQ(entries(runs), entries(single)) << what;
                    EXPECT_FALSE(entries(single).empty()) << what;
                    LoFree(&single);
                    LoFree(&runs);
                }
    // A document out of order stops a run where it stops single writes, what went before
    // kept as they keep it.
    countsMode = firstPosMode = 1;
    const int32_t docs[] = {5, 5, 9, 3, 12}, positions[] = {1, 4, 2, 0, 0};
    int32_t single = -1, runs = -1;
    ASSERT_EQ(LoCreate(13, nullptr, 0x80, 0, 0, &single, 2), 0);
    ASSERT_EQ(LoCreate(13, nullptr, 0x80, 0, 0, &runs, 2), 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(LoWriteOcc(single, docs[k], positions[k]), 0);
    EXPECT_EQ(LoWriteOcc(single, docs[3], positions[3]), LO_NOT_WRITABLE);
    EXPECT_EQ(Lo_WriteRun(LoRecordOf(runs), docs, positions, 5, false), LO_NOT_WRITABLE);
    for (int32_t h : {single, runs}) {
        EXPECT_EQ(LoWriteOcc(h, -1, -1), 0);
        LoClose(h);
    }
    int32_t count = 0, doc = -1, third = 0, fourth = 0;
    for (int32_t h : {single, runs}) {
        ASSERT_EQ(LoOpen(h), 0);
        ASSERT_EQ(LoFirst(h, &count, &doc, &third, &fourth), 0);
        EXPECT_EQ(count, 2);
        EXPECT_EQ((std::array<int32_t, 3>{doc, third, fourth}), (std::array<int32_t, 3>{5, 4, 1}));
        ASSERT_EQ(LoNext(h, &doc, &third, &fourth), 0);
        EXPECT_EQ((std::array<int32_t, 3>{doc, third, fourth}), (std::array<int32_t, 3>{9, 2, 2}));
        ASSERT_EQ(LoNext(h, &doc, &third, &fourth), 0);
        EXPECT_EQ(doc, -1);
        LoClose(h);
    }
    countsMode = firstPosMode = 0;
}

// Entries read a run at a time are those read one by one, with the same error at the same
// place: counts lists (read straight from the buffer) and lists of positions, past several
// buffer refills, at any run length, whole and with their stored bytes damaged.
TEST_F(LoTest, RunReadsGiveWhatSingleReadsGive)
{
    const uint32_t units[4] = {0x7F000000u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu};
    LoSetMasks(units);
    using Read = std::vector<std::array<int32_t, 3>>;
    auto single = [](int32_t h, int32_t* code) {
        Read out;
        int32_t count = 0, doc = -1, third = 0, fourth = 0;
        *code = LoOpen(h);
        if (!*code)
            *code = LoFirst(h, &count, &doc, &third, &fourth);
        while (*code == 0 && doc != -1) {
            out.push_back({doc, third, fourth});
            *code = LoNext(h, &doc, &third, &fourth);
        }
        LoClose(h);
        return out;
    };
    auto runs = [](int32_t h, int32_t capacity, int32_t* code) {
        Read out;
        int32_t count = 0, doc = -1, third = 0, fourth = 0;
        *code = LoOpen(h);
        if (!*code)
            *code = LoFirst(h, &count, &doc, &third, &fourth);
        if (*code == 0 && doc != -1) {
            out.push_back({doc, third, fourth});
            const auto n = size_t(capacity);
            std::vector<int32_t> docs(n), thirds(n), fourths(n);
            for (int32_t got = capacity; got == capacity && *code == 0;) {
                got = LoNextRun(h, docs.data(), thirds.data(), fourths.data(), capacity, code);
                for (int32_t i = 0; i < got; ++i)
                    out.push_back({docs[size_t(i)], thirds[size_t(i)], fourths[size_t(i)]});
            }
        }
        LoClose(h);
        return out;
    };
    struct Mode
    {
        int32_t counts, firstPositions, kind, weight;
    };
    const Mode modes[] = {{1, 0, 0x80, 2}, {1, 1, 0x80, 3}, {0, 0, 1, 1}, {1, 1, 2, 1}};
    std::mt19937 rng(5);
    for (const uint32_t largest : {0x3FFFFu, 0x7FFFFFFFu})
        for (const Mode& m : modes)
            for (const int damage : {0, 1, 2, 3, 4}) {
                const bool damaged = damage != 0;
                if (damage == 4 && (largest != 0x7FFFFFFFu || m.kind != 0x80))
                    continue;
                LoSetCodeWidth(largest);
                countsMode = m.counts;
                firstPosMode = m.firstPositions;
                int32_t h = -1;
                ASSERT_EQ(LoCreate(13, nullptr, m.kind, 0, 0, &h, m.weight), 0);
                for (int32_t d = 0, doc = 0; d < 3000; ++d, doc += 1 + int32_t(rng() % 9))
                    for (int32_t k = int32_t(rng() % 4), p = 0; k >= 0; --k, p += 1 + int32_t(rng() % 300))
                        ASSERT_EQ(LoWriteOcc(h, doc, p), 0);
                ASSERT_EQ(LoWriteOcc(h, -1, -1), 0);
                LoClose(h);
                LoRecord* r = LoRecordOf(h);
                // Damage: ones over a stretch in the middle (at 32 bits, a step past the
                // largest document), zeros (one document many times over), a count of
                // entries past what the list holds.
                const int32_t middle = r->start + (r->offset - r->start) / 2;
                if (damage == 1 || damage == 2) {
                    const std::vector<uint8_t> bytes(64, damage == 1 ? 0xFF : 0);
                    ASSERT_EQ(writeAt(loTempHandle(), middle, bytes.data(), 64), 64);
                }
                if (damage == 3)
                    r->count += 5000;
                if (damage == 4) {
                    // One step alone past the largest document: the 1500th entry's, its fields
                    // whole words at this width.
                    const uint8_t ones[4] = {0xFF, 0xFF, 0xFF, 0xFF};
                    const int32_t at = r->start + 4 * 1500 * (m.firstPositions ? 3 : 2);
                    ASSERT_EQ(writeAt(loTempHandle(), at, ones, 4), 4);
                }
                const std::string what = "width " + std::to_string(LoCodeWidth()) + ", kind " +
                                         std::to_string(m.kind) + ", counts " + std::to_string(m.counts) +
                                         ", first positions " + std::to_string(m.firstPositions) +
                                         ", damage " + std::to_string(damage);
                int32_t expectedCode = -1;
                const Read expected = single(h, &expectedCode);
                EXPECT_GE(expected.size(), size_t(damaged ? 10 : 3000)) << what;
                // Zeros read as a run of one document and steps of nought: no error.
                EXPECT_EQ(expectedCode, damage >= 3 || (damage == 1 && LoCodeWidth() == 32) ? LO_DAMAGED : 0)
                    << what;
                if (damage == 4)
                    EXPECT_EQ(expected.size(), size_t(1500)) << what;
                for (const int32_t capacity : {1, 3, 256, 100000}) {
                    int32_t code = -1;
                    EXPECT_EQ(runs(h, capacity, &code), expected) << what << ", runs of " << capacity;
                    EXPECT_EQ(code, expectedCode) << what << ", runs of " << capacity;
                }
                LoFree(&h);
            }
    countsMode = firstPosMode = 0;
}

TEST_F(LoTest, CodeWidthFollowsTheLargestValue)
{
    struct Case
    {
        uint32_t largest;
        int32_t width;
    };
    const Case cases[] = {{0, 1}, {1, 2}, {0x20000, 19}, {1u << 30, 32}, {0x7FFFFFFF, 32}, {5000, 14}};
    int32_t previous = LoCodeWidth();
    for (const Case& c : cases) {
        EXPECT_EQ(LoSetWidth(c.largest), 1u << (previous - 1));
        EXPECT_EQ(LoCodeWidth(), c.width) << c.largest;
        previous = c.width;
    }
    // Lists written under a narrow width read back under it.
    Entries e{{3, 0}, {9000, 0}, {16000, 0}};
    int32_t h = make(e, 1);
    EXPECT_EQ(read(h), e);
    LoSetWidth(0x7FFFFFFF);
}

TEST_F(LoTest, TemporaryFileIsPrivateAndGoesAway)
{
    std::string name = LoTempFileName();
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(name.find("tmp.lo"), std::string::npos);
    std::string privateFolder = windowsPath(home.privateFolder());
    EXPECT_EQ(name.rfind(privateFolder, 0), 0u) << name;
    int32_t h = make({{1, 1}}, 1);
    LoFree(&h);
    ASSERT_EQ(LoEndPkg(), 0);
    EXPECT_EQ(LoEndPkg(), LO_NOT_OPEN);
    std::string file = home.privateFolder() + "/" + name.substr(name.rfind('\\') + 1);
    EXPECT_FALSE(std::filesystem::exists(file));
    ASSERT_EQ(LoInitPkg(nullptr, kDocs), 0); // for TearDown
}

TEST_F(LoTest, AStartRemovesAKilledRunsListFileAndKeepsTheRunningOne)
{
    const std::string name = LoTempFileName();
    ASSERT_FALSE(name.empty());
    const std::string file = home.privateFolder() + "/" + name.substr(name.rfind('\\') + 1);
    const std::string killed = home.privateFolder() + "/LO7A.TMP";
    std::ofstream(killed) << "lists of a killed run";
    const int32_t h = make({{1, 1}, {9, 0}}, 1);
    // The clean-up of a start runs after the engine made its own list file.
    {
        APathLog log("vqfiles.txt");
    }
    EXPECT_FALSE(std::filesystem::exists(killed));
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_EQ(read(h), (Entries{{1, 1}, {9, 0}}));
}

TEST_F(LoTest, TemporaryListsMoveToTheFilePastTheMemoryBound)
{
    std::string name = LoTempFileName();
    std::string file = home.privateFolder() + "/" + name.substr(name.rfind('\\') + 1);
    std::mt19937 rng(31);
    // Small lists stay in memory: the file stays empty.
    Entries small = randomEntries(rng, 50, kDocs, 3);
    int32_t h = make(small, 1);
    EXPECT_EQ(read(h), small);
    EXPECT_EQ(std::filesystem::file_size(file), 0u);
    LoFree(&h);
    // Past the bound the bytes so far go to the file; lists before, across and after it
    // read back whole, also once a reset lets the file be written again from its start.
    loSetTempMemoryLimit(6000);
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<std::pair<int32_t, Entries>> lists;
        for (int i = 0; i < 6; ++i) {
            Entries e = randomEntries(rng, 150 + 100 * i, kDocs, 3);
            lists.push_back({make(e, 1), e});
        }
        for (auto& [handle, e] : lists)
            EXPECT_EQ(read(handle), e) << pass;
        EXPECT_GT(std::filesystem::file_size(file), 6000u);
        LoResetPkg();
    }
    loSetTempMemoryLimit(size_t(64) << 20);
}

TEST_F(LoTest, FreedListsGiveTheirFilesBack)
{
    auto openFiles = [] {
        int n = 0;
        for (auto& e : std::filesystem::directory_iterator("/proc/self/fd"))
            (void)e, ++n;
        return n;
    };
    Entries e{{1, 0}, {2, 0}};
    int32_t h = make(e, 0);
    std::string name = windowsPath(dir.file("own"));
    ASSERT_EQ(LoSave(name.c_str(), h), 0);
    LoFree(&h);
    int before = openFiles();
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(LoLoad(name.c_str(), &h), 0);
        ASSERT_EQ(LoOpen(h), 0); // opens the list's own file
        LoFree(&h);
    }
    EXPECT_EQ(openFiles(), before);
}

// What a coded list's own file holds: each entry's fields (document step, position step, or
// weighted count and first position) at the code width, most significant bit first, in
// little-endian words; the entries read back as written.
TEST_F(LoTest, CodedListFilesHoldFixedWidthFieldsInWords)
{
    LoSetCodeWidth(0x1FFFF);
    ASSERT_EQ(LoCodeWidth(), 18);
    struct Case
    {
        const char* what;
        int32_t counts, firstPositions, kind, weight;
        bool buffered;
        Entries written;
        std::vector<uint32_t> fields;
        Entries read;
    };
    const Case cases[] = {
        {"documents",
         0,
         0,
         0,
         1,
         false,
         {{3, 1}, {3, 2}, {7, 0}, {20, 5}},
         {3, 4, 13},
         {{3, 0}, {7, 0}, {20, 0}}},
        {"positions",
         0,
         0,
         1,
         1,
         false,
         {{0, 0}, {0, 5}, {9, 1}},
         {0, 0, 0, 5, 9, 1},
         {{0, 0}, {0, 5}, {9, 1}}},
        {"positions, shared buffer",
         0,
         0,
         1,
         1,
         true,
         {{0, 0}, {0, 5}, {9, 1}},
         {0, 0, 0, 5, 9, 1},
         {{0, 0}, {0, 5}, {9, 1}}},
        // No mask for the sentence unit here: a document once, with its first position.
        {"unit without a mask", 0, 0, 2, 1, false, {{4, 1}, {4, 9}, {6, 3}}, {4, 1, 2, 3}, {{4, 1}, {6, 3}}},
        {"counts", 1, 0, 0x80, 2, false, {{5, 1}, {5, 4}, {5, 9}, {9, 2}}, {5, 6, 4, 2}, {{5, 6}, {9, 2}}},
        {"counts and first positions",
         1,
         1,
         0x80,
         2,
         false,
         {{5, 1}, {5, 4}, {5, 9}, {9, 2}},
         {5, 6, 1, 4, 2, 2},
         {{5, 6}, {9, 2}}},
        {"empty", 0, 0, 1, 1, false, {}, {}, {}},
    };
    // The counts list of documents 5 (3 occurrences) and 9 (1), weight 2, word by word.
    EXPECT_EQ(packedFields(18, {5, 6, 4, 2}),
              std::string("\x00\x40\x01\x00\x00\x10\x00\x60\x00\x00\x00\x02", 12));
    for (const Case& c : cases) {
        countsMode = c.counts;
        firstPosMode = c.firstPositions;
        const std::string path = dir.file("coded");
        int32_t h = -1;
        ASSERT_EQ(LoCreate(14, windowsPath(path).c_str(), c.kind, 0, 0, &h, c.weight), 0) << c.what;
        if (c.buffered)
            LoResetWriteBuffer();
        for (auto [d, p] : c.written)
            ASSERT_EQ(c.buffered ? LoWriteOccBuffered(h, d, p) : LoWriteOcc(h, d, p), 0) << c.what;
        ASSERT_EQ(c.buffered ? LoWriteOccBuffered(h, -1, -1) : LoWriteOcc(h, -1, -1), 0) << c.what;
        ASSERT_EQ(LoWriteOcc(h, -1, -1), 0) << c.what; // a second ending writes nothing
        EXPECT_EQ(TempDir::read(path), packedFields(18, c.fields)) << c.what;
        EXPECT_EQ(read(h), c.read) << c.what;
        LoFree(&h);
    }
    countsMode = firstPosMode = 0;
    // Through the shared buffer past its 2048 words: whole buffers, then the rest, in order.
    const std::string path = dir.file("long");
    int32_t h = -1;
    ASSERT_EQ(LoCreate(14, windowsPath(path).c_str(), 1, 0, 0, &h, 1), 0);
    LoResetWriteBuffer();
    Entries e;
    std::vector<uint32_t> fields;
    for (int32_t d = 0; d < 2000; ++d) {
        e.push_back({d, d % 7});
        fields.insert(fields.end(), {d == 0 ? 0u : 1u, uint32_t(d % 7)});
    }
    for (auto [d, p] : e)
        ASSERT_EQ(LoWriteOccBuffered(h, d, p), 0);
    ASSERT_EQ(LoWriteOccBuffered(h, -1, -1), 0);
    const std::string bytes = TempDir::read(path);
    EXPECT_EQ(bytes.size(), 9000u);
    EXPECT_EQ(bytes, packedFields(18, fields));
    EXPECT_EQ(read(h), e); // across refills of the read buffer
    LoFree(&h);
    LoSetCodeWidth(0x7FFFFFFF);
}

// One list at a time holds the document vector: a second one moves the first into the
// temporary file, as a bitmap above 1000 documents and as a coded stream up to it, under the
// same handle. Freeing the vector's list leaves it zeroed and without owner.
TEST_F(LoTest, ASecondListInMemoryMovesTheFirstToTheFile)
{
    for (const int32_t n : {1000, 1001}) {
        SCOPED_TRACE(n);
        const Entries first = spacedDocuments(n, 13);
        const int32_t a = make(first, 0);
        ASSERT_EQ(LoInMemory(a), 1);
        const int32_t b = make({{7, 0}, {19999, 0}}, 0);
        EXPECT_EQ(LoInMemory(b), 1);
        EXPECT_EQ(LoInMemory(a), 0);
        ASSERT_NE(LoRecordOf(a), nullptr);
        EXPECT_EQ((LoRecordOf(a)->flags & LO_BITMAP) != 0, n > 1000);
        EXPECT_EQ(docSet(read(a)), docSet(first));
        EXPECT_EQ(LoVectorCount(), 2);
        int32_t freed = b;
        ASSERT_EQ(LoFree(&freed), 0);
        EXPECT_EQ(freed, -1);
        EXPECT_EQ(LoVectorCount(), 0);
        // No owner left: a new list takes the vector without moving anything.
        const int32_t c = make({{3, 0}}, 0);
        EXPECT_EQ(LoInMemory(c), 1);
        EXPECT_EQ(docSet(read(a)), docSet(first));
        EXPECT_EQ(docSet(read(c)), (std::set<int32_t>{3}));
        LoResetPkg();
    }
}

// The vector is made for up to 65000 bytes of documents: none for 520,000 documents or
// more, nor for -1, and every list is then a stream of the temporary file.
TEST_F(LoTest, ManyDocumentsLeaveNoVector)
{
    struct Case
    {
        int32_t documents, vectorSize;
    };
    for (const Case& c : {Case{519999, 65000}, Case{520000, 0}, Case{-1, 0}, Case{8, 2}}) {
        SCOPED_TRACE(c.documents);
        ASSERT_EQ(LoEndPkg(), 0);
        ASSERT_EQ(LoInitPkg(nullptr, c.documents), 0);
        EXPECT_EQ(LoVectorSize(), c.vectorSize);
        const Entries e{{1, 0}, {5, 0}, {7, 0}};
        const int32_t h = make(e, 0);
        EXPECT_EQ(LoInMemory(h), c.vectorSize ? 1 : 0);
        EXPECT_EQ(docSet(read(h)), docSet(e));
    }
    ASSERT_EQ(LoEndPkg(), 0);
    ASSERT_EQ(LoInitPkg(nullptr, kDocs), 0);
    EXPECT_EQ(LoEndPkg(), 0);
    EXPECT_EQ(LoEndPkg(), LO_NOT_OPEN);
    ASSERT_EQ(LoInitPkg(nullptr, kDocs), 0); // for TearDown
}

// Pairs of one document within the window: both entries written, the earlier position
// first, a position both lists hold once; a sentence distance over positions that keep
// words asks for the same sentence.
TEST_F(LoTest, ProximityPairsOfOneDocument)
{
    const uint32_t sentences[4] = {0x7F000000, 0x00FF0000, 0x0000FF00, 0x000000FF};
    const uint32_t words[4] = {0, 0, 0, 0x7FFFFFFF};
    const auto at = [](int32_t sentence, int32_t word) { return sentence << 8 | word; };
    struct Case
    {
        const char* what;
        const uint32_t* masks;
        int32_t unit, distance;
        Entries a, b, written;
    };
    const Case cases[] = {
        {"3 words apart", words, 1, 3, {{1, 10}}, {{1, 13}}, {{1, 10}, {1, 13}}},
        {"4 words apart", words, 1, 3, {{1, 10}}, {{1, 14}}, {}},
        {"the later one in A", words, 1, 3, {{1, 13}}, {{1, 10}}, {{1, 10}, {1, 13}}},
        {"the same position", words, 1, 3, {{1, 10}}, {{1, 10}}, {{1, 10}}},
        {"other documents", words, 1, 3, {{1, 10}}, {{2, 11}}, {}},
        {"one sentence", sentences, 2, 1, {{4, at(3, 5)}}, {{4, at(3, 9)}}, {{4, at(3, 5)}, {4, at(3, 9)}}},
        {"the next sentence", sentences, 2, 1, {{4, at(3, 5)}}, {{4, at(4, 5)}}, {}},
    };
    for (const Case& c : cases) {
        LoSetMasks(c.masks);
        const int32_t a = make(c.a, 1), b = make(c.b, 1);
        int32_t r = -1;
        LoSetProximity(c.unit, c.distance);
        ASSERT_EQ(LoAnd(a, b, &r, 1), 0) << c.what;
        EXPECT_EQ(read(r), c.written) << c.what;
        LoFree(&r);
    }
    LoSetMasks(words);
    LoSetProximity(0, 0);
}

// An OR writes a position both lists hold once. An EXCEPT whose B is the vector's list
// answers B's handle, holding A's documents absent from B and none of the spare bits past
// the last document. A list read to its end starts again at its first entry. An OR of one
// list asked for counts makes a counts list of it.
TEST_F(LoTest, MergesKeepEachEntryOnce)
{
    lookupFlags = 1;
    const int32_t a = make({{2, 7}, {5, 1}}, 1), b = make({{2, 7}, {3, 1}}, 1);
    int32_t r = -1;
    ASSERT_EQ(LoOr(a, b, &r), 0);
    EXPECT_EQ(read(r), (Entries{{2, 7}, {3, 1}, {5, 1}}));
    EXPECT_EQ(read(r), (Entries{{2, 7}, {3, 1}, {5, 1}}));
    int32_t count = 0, doc = -1, third = 0, fourth = 0;
    ASSERT_EQ(LoOpen(r), 0);
    ASSERT_EQ(LoFirst(r, &count, &doc, &third, &fourth), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(doc, 2);
    LoClose(r);
    LoFree(&r);
    lookupFlags = 0;

    const int32_t coded = make({{1, 0}, {5, 0}, {8, 0}, {kDocs - 1, 0}}, 1);
    const int32_t vector = make({{5, 0}, {kDocs - 1, 0}}, 0);
    ASSERT_EQ(LoInMemory(vector), 1);
    ASSERT_EQ(LoExcept(coded, vector, &r, 0), 0);
    EXPECT_EQ(r, vector);
    EXPECT_EQ(docSet(read(r)), (std::set<int32_t>{1, 8}));
    EXPECT_EQ(LoRecordOf(r)->count, 2);
    EXPECT_EQ(LoRecordOf(coded), nullptr);
    LoFree(&r);

    // In counts mode, asked for counts, an OR of one list makes a counts list of it.
    countsMode = 1;
    lookupFlags = 0x80;
    lastItemFlag = 1;
    const int32_t alone = make({{3, 1}, {3, 4}, {7, 2}}, 1);
    ASSERT_EQ(LoOr(alone, -1, &r), 0);
    ASSERT_NE(LoRecordOf(r), nullptr);
    EXPECT_NE(LoRecordOf(r)->flags & LO_COUNTS, 0);
    EXPECT_EQ(read(r), (Entries{{3, 2}, {7, 1}}));
    EXPECT_EQ(LoFreeHandles(), kLoHandles - 1);
    countsMode = lastItemFlag = lookupFlags = 0;
}

// A counts list's entries: document, weighed count and first position.
struct Counted
{
    int32_t doc, count, first;
    bool operator==(const Counted&) const = default;
};

void PrintTo(const Counted& c, std::ostream* out)
{
    *out << "(" << c.doc << ", " << c.count << ", " << c.first << ")";
}

// Where two byte strings first differ, or -1.
long firstDifference(const std::string& a, const std::string& b)
{
    const auto at = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return at.first == a.end() && at.second == b.end() ? -1 : long(at.first - a.begin());
}

// Long counts lists, saved and combined, hold every entry a model of them gives, in the
// fixed-width fields of the coded form, across the runs and read buffers they are copied
// and merged by.
TEST_F(LoTest, LongCountsListsSaveAndCombineEntryForEntry)
{
    LoSetCodeWidth(0x1FFFF);
    ASSERT_EQ(LoCodeWidth(), 18);
    const auto readCounted = [&](int32_t h) {
        std::vector<Counted> out;
        int32_t count = 0, doc = -1, third = 0, fourth = 0;
        int32_t c = LoOpen(h);
        if (!c)
            c = LoFirst(h, &count, &doc, &third, &fourth);
        while (c == 0 && doc != -1) {
            out.push_back({doc, third, firstPosMode ? fourth : 0});
            c = LoNext(h, &doc, &third, &fourth);
        }
        EXPECT_EQ(c, 0);
        LoClose(h);
        return out;
    };
    // Every step-th document from `from`, with 1 to 4 occurrences from position
    // doc * salt % 13 on: two salts give a shared document's first in either list.
    const auto make = [&](int32_t from, int32_t step, int32_t docs, int32_t weight, int32_t salt) {
        int32_t h = -1;
        EXPECT_EQ(LoCreate(13, nullptr, 0x80, 0, 0, &h, weight), 0);
        for (int32_t d = from, i = 0; i < docs; d += step, ++i)
            for (int32_t k = 0; k <= d % 4; ++k)
                EXPECT_EQ(LoWriteOcc(h, d, d * salt % 13 + 3 * k), 0);
        EXPECT_EQ(LoWriteOcc(h, -1, -1), 0);
        LoClose(h);
        return h;
    };
    const auto model = [](int32_t from, int32_t step, int32_t docs, int32_t weight, int32_t salt) {
        std::map<int32_t, Counted> m;
        for (int32_t d = from, i = 0; i < docs; d += step, ++i)
            m[d] = {d, (d % 4 + 1) * weight, d * salt % 13};
        return m;
    };
    countsMode = 1;
    for (const int32_t firstPositions : {0, 1}) {
        SCOPED_TRACE(firstPositions ? "first positions" : "counts");
        firstPosMode = firstPositions;
        // Saved in a file of its own: the header, then document steps, counts (and first
        // positions) as the list's own writer codes them.
        const std::map<int32_t, Counted> want = model(5, 3, 3000, 3, 1);
        std::vector<uint32_t> fields;
        std::vector<Counted> wanted;
        int32_t previous = 0;
        for (const auto& [d, c] : want) {
            fields.push_back(uint32_t(d - previous));
            fields.push_back(uint32_t(c.count));
            if (firstPositions)
                fields.push_back(uint32_t(c.first));
            previous = d;
            wanted.push_back({d, c.count, firstPositions ? c.first : 0});
        }
        int32_t h = make(5, 3, 3000, 3, 1);
        const std::string own = windowsPath(dir.file("own"));
        saveInTempFile = 0;
        ASSERT_EQ(LoSave(own.c_str(), h), 0);
        saveInTempFile = 1;
        LoFree(&h);
        const std::string bytes = TempDir::read(dir.file("own"));
        ASSERT_GT(bytes.size(), size_t(kLoHeaderSize));
        EXPECT_EQ(firstDifference(bytes.substr(kLoHeaderSize), packedFields(18, fields)), -1);
        EXPECT_EQ(uint8_t(bytes[16]) | uint8_t(bytes[17]) << 8, 3000); // the header's count
        ASSERT_EQ(LoLoad(own.c_str(), &h), 0);
        EXPECT_EQ(readCounted(h), wanted);
        LoFree(&h);

        // The OR adds the counts of a shared document and keeps its first position; each
        // list in turn runs past the other's end.
        lookupFlags = 0x80;
        lastItemFlag = 0;
        struct Case
        {
            int32_t fromA, stepA, docsA, fromB, stepB, docsB;
        };
        for (const Case& c :
             {Case{0, 2, 4000, 1, 3, 2000}, Case{7, 5, 600, 0, 2, 5000}, Case{0, 1, 1, 0, 1, 1}}) {
            SCOPED_TRACE(testing::Message()
                         << c.fromA << "+" << c.stepA << " | " << c.fromB << "+" << c.stepB);
            std::map<int32_t, Counted> a = model(c.fromA, c.stepA, c.docsA, 2, 1);
            const std::map<int32_t, Counted> b = model(c.fromB, c.stepB, c.docsB, 2, 5);
            const int32_t lastA = a.rbegin()->first, lastB = b.rbegin()->first;
            for (const auto& [d, e] : b) {
                auto [at, added] = a.insert({d, e});
                if (!added)
                    at->second = {d, at->second.count + e.count, std::min(at->second.first, e.first)};
            }
            std::vector<Counted> merged;
            // Past the end of either list the other's first positions are not carried.
            for (const auto& [d, e] : a)
                merged.push_back({d, e.count, firstPositions && d <= std::min(lastA, lastB) ? e.first : 0});
            int32_t r = -1;
            ASSERT_EQ(LoOr(make(c.fromA, c.stepA, c.docsA, 2, 1), make(c.fromB, c.stepB, c.docsB, 2, 5), &r),
                      0);
            EXPECT_EQ(readCounted(r), merged);
            EXPECT_EQ(LoRecordOf(r)->count, int32_t(merged.size()));
            LoFree(&r);
            EXPECT_EQ(LoFreeHandles(), kLoHandles);
        }
    }
    countsMode = firstPosMode = lastItemFlag = lookupFlags = 0;
    LoSetCodeWidth(0x7FFFFFFF);
}

// A counts list saved in a file of its own holds the fields its entries' copy writes, at
// every width and length: lists ending inside a word and on a word's end, lists longer than a
// read buffer, weighed counts; from the temporary file in memory and on the disk. A last
// count weighed to 0 is left out of the file, as that copy leaves it.
TEST_F(LoTest, ASavedCountsListHoldsTheFieldsOfItsEntries)
{
    struct Case
    {
        const char* what;
        uint32_t largest;
        int32_t docs, step, weight, firstPositions;
        int32_t savedWithFirstPositions = -1; // the mode at the save, when another
    };
    const Case cases[] = {
        {"9 bits", 0x1FF, 300, 1, 1, 1},
        {"18 bits, ends on a word (counts)", 0x1FFFF, 8, 7, 1, 0},
        {"18 bits, ends on a word (first positions)", 0x1FFFF, 16, 7, 1, 1},
        {"18 bits, past a read buffer", 0x1FFFF, 3000, 5, 3, 1},
        {"18 bits, past a read buffer (counts)", 0x1FFFF, 3000, 5, 2, 0},
        {"24 bits", 0xFFFFFF, 700, 9001, 5, 1},
        {"31 bits", 0x7FFFFFFF, 500, 400000, 1, 1},
        {"one document", 0x1FFFF, 1, 1, 1, 1},
        {"counts weighed to 0", 0x1FFFF, 40, 3, 1 << 18, 1},
        {"counts weighed to 0 (counts)", 0x1FFFF, 40, 3, 1 << 18, 0},
        // Read in the other mode, the list's fields pair otherwise; its last word holds more.
        {"written with first positions, saved without", 0x1FFFF, 3, 7, 1, 1, 0},
    };
    countsMode = 1;
    saveInTempFile = 0;
    for (const size_t held : {size_t(64) << 20, size_t(0)})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (held ? "" : ", the temporary file on the disk"));
            loSetTempMemoryLimit(held);
            LoSetCodeWidth(c.largest);
            const int32_t width = LoCodeWidth();
            const uint32_t mask = width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
            firstPosMode = c.firstPositions;
            int32_t h = -1;
            ASSERT_EQ(LoCreate(13, nullptr, 0x80, 0, 0, &h, c.weight), 0);
            std::vector<uint32_t> fields;
            int32_t previous = 0;
            for (int32_t i = 0, d = 2; i < c.docs; ++i, d += c.step) {
                const int32_t occurrences = 1 + i % 3;
                for (int32_t k = 0; k < occurrences; ++k)
                    ASSERT_EQ(LoWriteOcc(h, d, (d + 5 * k) % 1000), 0);
                fields.push_back(uint32_t(d - previous));
                fields.push_back(uint32_t(occurrences) * uint32_t(c.weight) & mask);
                if (c.firstPositions)
                    fields.push_back(uint32_t(d % 1000));
                previous = d;
            }
            ASSERT_EQ(LoWriteOcc(h, -1, -1), 0);
            LoClose(h);
            if (c.savedWithFirstPositions >= 0) {
                firstPosMode = c.savedWithFirstPositions;
                fields.resize(size_t(c.docs) * (firstPosMode ? 3 : 2));
            }
            if (fields[fields.size() - (firstPosMode ? 2 : 1)] == 0)
                fields.resize(fields.size() - (firstPosMode ? 2 : 1));
            const std::string path = windowsPath(dir.file("saved"));
            ASSERT_EQ(LoSave(path.c_str(), h), 0);
            LoFree(&h);
            const std::string bytes = TempDir::read(dir.file("saved"));
            ASSERT_GT(bytes.size(), size_t(kLoHeaderSize));
            EXPECT_EQ(firstDifference(bytes.substr(kLoHeaderSize), packedFields(width, fields)), -1);
            EXPECT_EQ(uint8_t(bytes[16]) | uint8_t(bytes[17]) << 8, c.docs); // the header's count
        }
    loSetTempMemoryLimit(size_t(64) << 20);
    saveInTempFile = 1;
    countsMode = firstPosMode = 0;
    LoSetCodeWidth(0x7FFFFFFF);
}

} // namespace

namespace {

// A list saved to a file of its own keeps its data there, a bitmap list too (read-only, no
// own-file flag): saved again by name it is copied, not named at an offset of the temporary
// file that holds other bytes.
TEST_F(LoTest, AListInAFileOfItsOwnSavedAgainByNameLoadsBackItsDocuments)
{
    for (const int32_t n : {10, 1001}) {
        SCOPED_TRACE(n);
        const Entries e = spacedDocuments(n, 11);
        // Bytes of another list in the temporary file, where a wrong offset would point.
        int32_t other = make({{3, 4}, {5, 6}}, 1);
        int32_t h = make(e, 0);
        const std::string own = windowsPath(dir.file("own" + std::to_string(n)));
        ASSERT_EQ(LoSave(own.c_str(), h), 0);
        ASSERT_EQ(LoRecordOf(h)->flags & (LO_MEMORY | LO_WRITE), 0) << "in its own file";
        saveInTempFile = 1;
        const std::string again = windowsPath(dir.file("again" + std::to_string(n)));
        ASSERT_EQ(LoSave(again.c_str(), h), 0);
        EXPECT_EQ(docSet(read(h)), docSet(e)) << "the handle stays valid";
        LoFree(&h);
        int32_t loaded = -1;
        ASSERT_EQ(LoLoad(again.c_str(), &loaded), 0);
        EXPECT_EQ(docSet(read(loaded)), docSet(e));
        LoFree(&loaded);
        LoFree(&other);
    }
}

} // namespace

namespace {

// A save to a file of its own that the disk refuses part way (a full disk) answers its
// failure and leaves the list as it was, its documents all there (also once another list
// is made in memory), and no half file in the chosen place; the disk given back, the same
// save is whole.
TEST_F(LoTest, ASaveTheDiskRefusesLeavesTheListWholeAndNoHalfFile)
{
    saveInTempFile = 0;
    int32_t at = 0;
    for (const int32_t n : {400, 1001})
        for (const int32_t inTemp : {0, 1})
            // Refused at the header, and past it.
            for (const uint64_t room : {uint64_t(100), uint64_t(kLoHeaderSize + 4)}) {
                SCOPED_TRACE(testing::Message()
                             << n << " documents, kind " << inTemp << ", " << room << " bytes");
                const Entries e = spacedDocuments(n, 7);
                int32_t h = make(e, inTemp);
                const std::string file = dir.file("refused" + std::to_string(++at));
                const std::string own = windowsPath(file);
                {
                    FileSizeLimit full(room);
                    ASSERT_TRUE(full.set());
                    EXPECT_NE(LoSave(own.c_str(), h), 0);
                }
                EXPECT_EQ(docSet(read(h)), docSet(e));
                EXPECT_FALSE(std::filesystem::exists(file));
                // A list made next in memory takes the vector only once the refused one is
                // out of it.
                const Entries other = spacedDocuments(3, 5);
                int32_t next = make(other, 0);
                EXPECT_EQ(docSet(read(h)), docSet(e)) << "after a list made next";
                EXPECT_EQ(docSet(read(next)), docSet(other));
                LoFree(&next);
                ASSERT_EQ(LoSave(own.c_str(), h), 0);
                EXPECT_EQ(docSet(read(h)), docSet(e));
                LoFree(&h);
                int32_t loaded = -1;
                ASSERT_EQ(LoLoad(own.c_str(), &loaded), 0);
                EXPECT_EQ(docSet(read(loaded)), docSet(e));
                LoFree(&loaded);
            }
    // A bitmap list moved to the temporary file goes through the vector to be saved: a save
    // refused at its opening (a folder that is not there) gives the vector back.
    const Entries e = spacedDocuments(1001, 3);
    int32_t h = make(e, 0);
    ASSERT_EQ(LoSave("", h), 0);
    EXPECT_NE(LoSave(windowsPath(dir.file("absent/list")).c_str(), h), 0);
    int32_t next = -1;
    EXPECT_EQ(LoCreate(13, nullptr, 0, 0, 0, &next, 1), 0) << "no list made in memory";
    LoFree(&next);
    EXPECT_EQ(docSet(read(h)), docSet(e));
    LoFree(&h);
    saveInTempFile = 1;
}

// Each failure of writing, reading, saving and loading answers its code and leaves its text,
// or none, for the caller's message.
TEST_F(LoTest, FailuresAnswerTheirCodesAndTexts)
{
    int32_t inMemory = make({{4, 0}}, 0);
    ASSERT_EQ(LoInMemory(inMemory), 1);
    int32_t temporary = make({{2, 1}}, 1);
    int32_t written = make({{2, 1}}, 1);
    const std::string saved = windowsPath(dir.file("saved"));
    saveInTempFile = 0;
    ASSERT_EQ(LoSave(saved.c_str(), written), 0);
    saveInTempFile = 1;
    const std::string missingFolder = windowsPath(dir.file("absent")) + "\\liste";
    ASSERT_EQ(LoOpen(inMemory), 0);
    int32_t loaded = -1;
    ASSERT_EQ(LoLoad(saved.c_str(), &loaded), 0);
    int32_t three = 0, doc = 0, fourth = 0;
    const int32_t pastTheVector = (LoVectorSize() + 1) * 8;
    // A name of the directory, loaded and never opened: no file to seek in.
    const std::string unopened = windowsPath(dir.file("unopened"));
    int32_t fileless = make({{6, 1}}, 1);
    ASSERT_EQ(LoSave(unopened.c_str(), fileless), 0);
    LoFree(&fileless);
    ASSERT_EQ(LoLoad(unopened.c_str(), &fileless), 0);
    struct Case
    {
        const char* what;
        std::function<int32_t()> call;
        int32_t code;
        std::string text;
    };
    const Case cases[] = {
        {"write, no list", [] { return Lo_WriteOcc(nullptr, 1, 0); }, LO_NULL, "in Lo_WriteOcc"},
        {"buffered write, no list", [] { return Lo_WriteOccBuffered(nullptr, 1, 0); }, LO_NULL,
         "in Lo_WriteOcc"},
        {"write, handle -1", [] { return LoWriteOcc(-1, 1, 0); }, LO_NULL, "in Lo_WriteOcc"},
        {"write, handle 10", [] { return LoWriteOccBuffered(10, 1, 0); }, LO_NULL, "in Lo_WriteOcc"},
        {"first, no list", [] { return Lo_FirstOcc(nullptr); }, LO_NULL, "in Lo_FirstOcc"},
        {"next, no list", [] { return Lo_NextOcc(nullptr); }, LO_NULL, "in Lo_NextOcc"},
        {"first, handle -1", [&] { return LoFirst(-1, &three, &doc, &three, &fourth); }, LO_NULL,
         "in LoFirst"},
        {"first, free handle", [&] { return LoFirst(9, &three, &doc, &three, &fourth); }, LO_NULL,
         "in LoFirst"},
        {"next, handle 11", [&] { return LoNext(11, &doc, &three, &fourth); }, LO_NULL, "in LoNext"},
        {"write to a loaded list", [&] { return LoWriteOcc(loaded, 9, 0); }, LO_NOT_WRITABLE, ""},
        {"write without a file", [&] { return LoWriteOcc(fileless, 9, 0); }, LO_SEEK, unopened},
        {"write past the vector", [&] { return LoWriteOcc(inMemory, pastTheVector, 0); }, LO_NOT_WRITABLE,
         ""},
        {"save, no list", [&] { return Lo_Save(saved.c_str(), nullptr); }, LO_NULL_SAVE, ""},
        {"save, handle -1", [&] { return LoSave(saved.c_str(), -1); }, LO_NULL_SAVE, ""},
        {"load, nothing of that name",
         [&] {
             int32_t h = -1;
             return LoLoad(missingFolder.c_str(), &h);
         },
         LO_CANT_OPEN, missingFolder},
        {"save by name, no folder for its file", [&] { return LoSave(missingFolder.c_str(), temporary); },
         LO_CANT_OPEN, ""},
        {"save to a file of its own, no folder for it",
         [&] {
             saveInTempFile = 0;
             const int32_t code = LoSave(missingFolder.c_str(), written);
             saveInTempFile = 1;
             return code;
         },
         LO_CANT_CREATE, missingFolder},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engineErrorText[0] = 0;
        EXPECT_EQ(c.call(), c.code);
        EXPECT_EQ(std::string(engineErrorText), c.text);
    }
    // No handle free: a name of the directory and a saved file both answer 811.
    std::string named = windowsPath(dir.file("named"));
    ASSERT_EQ(LoSave(named.c_str(), temporary), 0);
    std::vector<int32_t> taken;
    while (LoFreeHandles() > 0)
        taken.push_back(LoAlloc());
    for (const std::string& name : {named, saved}) {
        SCOPED_TRACE(name);
        int32_t h = 5;
        EXPECT_EQ(LoLoad(name.c_str(), &h), LO_LOAD);
    }
    int32_t h = -1;
    EXPECT_EQ(LoLoad("", &h), LO_LOAD);
    for (int32_t t : taken)
        LoFree(&t);
    LoClose(inMemory);
}

} // namespace

namespace {

// A list loaded from the directory of names compares no positions: each of its documents is
// read once, with the first position stored for it.
TEST_F(LoTest, ANamedListIsReadADocumentAtATime)
{
    int32_t h = make({{4, 1}, {4, 7}, {9, 2}, {9, 3}, {12, 0}}, 1);
    const std::string name = windowsPath(dir.file("named"));
    saveInTempFile = 1;
    ASSERT_EQ(LoSave(name.c_str(), h), 0);
    EXPECT_EQ(read(h), (Entries{{4, 1}, {4, 7}, {9, 2}, {9, 3}, {12, 0}}))
        << "the list saved keeps its places";
    LoFree(&h);
    ASSERT_EQ(LoLoad(name.c_str(), &h), 0);
    EXPECT_EQ(LoRecordOf(h)->posMask, 0u);
    EXPECT_EQ(read(h), (Entries{{4, 1}, {9, 2}, {12, 0}}));
    LoFree(&h);
}

} // namespace
