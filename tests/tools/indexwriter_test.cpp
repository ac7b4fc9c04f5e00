// The index writer's two forms of keys: occurrences packed as they are gathered must write
// the same base, byte for byte, as the same occurrences held whole.
#include "support/tempdir.h"
#include "tools/vqindex/corpusindex.h"
#include "tools/vqindex/indexwriter.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace {

using vqindex::KeyRecord;
using vqindex::Occurrence;

// The seed is fixed, so each call gives the same keys. The 300 documents must agree with the count
// given in the cases below.
std::vector<KeyRecord> generatedKeys(uint8_t levels)
{
    std::vector<std::string> vocabulary;
    for (int i = 0; i < 400; ++i)
        vocabulary.push_back("mot" + std::to_string(i));
    return vqindex::invert(vqindex::generateDocuments(vocabulary, 300, 5), levels);
}

// Few documents far apart: the gaps take the long form of the streams.
std::vector<KeyRecord> sparseKeys()
{
    // The gaps are 700, 69300 and 0, the last from a repeated document. Positions stay 0 because
    // this case is written without them.
    return {{"abeille", 0, {{0, 0}, {700, 0}, {70000, 0}, {70000, 0}}}, {"zebre", 99999, {{99999, 0}}}};
}

// Positions repeated and far apart within one document, then again from 0 in the next.
std::vector<KeyRecord> positionedKeys()
{
    // Within document 3 the positions never go down; document 4 may restart at 0 because the
    // document number has advanced.
    return {{"a", 3, {{3, 5}, {3, 5}, {3, 1000000}, {4, 0}, {4, 600}}}, {"b", 0, {{0, 0}}}};
}

// Keys that carry a value and no occurrences, for a base without streams.
std::vector<KeyRecord> namedKeys()
{
    return {{"ALPHA", 7, {}}, {"BETA", 0, {}}, {"GAMMA", 12, {}}};
}

// Each case builds its keys once, copies them into the packed form, writes both with one layout
// and compares the files.
TEST(IndexWriter, PackedOccurrencesWriteTheSameBase)
{
    const struct
    {
        const char* name;
        std::function<std::vector<KeyRecord>()> keys;
        bool streams, positions;
        // Must exceed the highest document number in the keys: 99999 in the long gaps needs
        // 100000.
        uint32_t documents;
    } cases[] = {
        {"full text with positions", [] { return generatedKeys(7); }, true, true, 300},
        {"full text without positions", [] { return generatedKeys(0); }, true, false, 300},
        {"long gaps", sparseKeys, true, false, 100000},
        {"positions", positionedKeys, true, true, 10},
        {"keys only", namedKeys, false, false, 20},
        {"no key", [] { return std::vector<KeyRecord>{}; }, true, false, 1},
    };
    vqtest::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<KeyRecord> whole = c.keys();
        std::vector<vqindex::PackedKeyRecord> packed;
        for (const KeyRecord& k : whole) {
            packed.push_back({k.key, k.value, vqindex::PackedOccurrences(c.positions)});
            // Occurrences are added in the order they are held, since add() refuses one that goes
            // backwards. A refusal stops the test, because the two bases would no longer hold the
            // same data.
            for (const Occurrence& o : k.occurrences)
                ASSERT_TRUE(packed.back().occurrences.add(o.doc, o.pos)) << k.key;
            EXPECT_EQ(packed.back().occurrences.size(), k.occurrences.size());
        }
        vqindex::BaseLayout layout;
        layout.streams = c.streams;
        layout.positions = c.positions;
        layout.documentCount = c.documents;
        vqindex::BaseInfo a, b;
        // An empty string means success. The writes are asserted because the comparison below
        // needs both files from this case; the names are reused from one case to the next.
        ASSERT_EQ(vqindex::writeIndexBase(dir.file("whole.abp"), whole, layout, &a), "");
        ASSERT_EQ(vqindex::writeIndexBase(dir.file("packed.abp"), packed, layout, &b), "");
        const std::string wholeBytes = vqtest::TempDir::read(dir.file("whole.abp"));
        // Guards the comparison: two empty reads would also be equal. It holds even for the case
        // with no key.
        EXPECT_GT(wholeBytes.size(), 4096u);
        // Compared as a plain condition, so a mismatch does not print the binary contents.
        EXPECT_TRUE(wholeBytes == vqtest::TempDir::read(dir.file("packed.abp")));
        EXPECT_EQ(a.docBits, b.docBits);
        EXPECT_EQ(a.widthArgument, b.widthArgument);
        EXPECT_EQ(a.pages, b.pages);
    }
}

// Equal neighbours are accepted and a step backwards is refused, by document first and then by
// position where positions are kept.
TEST(IndexWriter, PackedOccurrencesKeepTheirOrder)
{
    const struct
    {
        bool positions;
        std::vector<Occurrence> added;
        size_t refused; // the first add refused; added.size() when none
    } cases[] = {
        {false, {{0, 0}, {1, 0}, {1, 0}, {INT_MAX, 0}}, 4},
        {false, {{5, 0}, {4, 0}}, 1},
        {false, {{-1, 0}}, 0},
        {true, {{2, 9}, {2, 9}, {2, 70000}, {3, 0}, {INT_MAX, INT_MAX}}, 5},
        {true, {{2, 9}, {2, 8}}, 1},
        {false, {{2, 9}, {2, 8}}, 2}, // positions are not kept, so not compared
    };
    for (const auto& c : cases) {
        vqindex::PackedOccurrences packed(c.positions);
        // Starts at the number of occurrences, meaning none refused; the loop runs only while it
        // keeps that value, so it stops at the first refusal.
        size_t refused = c.added.size();
        for (size_t i = 0; i < c.added.size() && refused == c.added.size(); ++i)
            if (!packed.add(c.added[i].doc, c.added[i].pos))
                refused = i;
        EXPECT_EQ(refused, c.refused);
        std::vector<Occurrence> back;
        packed.forEach([&](const Occurrence& o) { back.push_back(o); });
        // A refused occurrence leaves nothing behind: after {5,0} and {4,0} the refusal is at
        // index 1 and exactly one occurrence reads back.
        ASSERT_EQ(back.size(), c.refused);
        ASSERT_EQ(packed.size(), c.refused);
        for (size_t i = 0; i < back.size(); ++i) {
            EXPECT_EQ(back[i].doc, c.added[i].doc) << i;
            // Without positions the reader gets 0 whatever was added: {2,9} comes back as {2,0}.
            EXPECT_EQ(back[i].pos, c.positions ? c.added[i].pos : 0) << i;
        }
        // front() is asked only when something was kept; the case starting with document -1 stores
        // nothing.
        if (!back.empty())
            EXPECT_EQ(packed.front(), c.added[0].doc);
    }
}

} // namespace
