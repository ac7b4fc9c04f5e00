// The index builder program: a document file in, an index base out that the engine's
// reader opens, walks and decodes.
#include "base/files/jqfadd.h"
#include "base/files/jqfile.h"
#include "search/engine/abpcore.h"
#include "search/engine/cat.h"
#include "search/filters/rkfilter.h"
#include "support/command_output.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const std::string kTool = std::string(VQ_BUILD_DIR) + "/tools/vqindex/vqindex";

TEST(VqIndexTool, BuildsABaseTheReaderReads)
{
    vqtest::IsolatedHome home;
    vqtest::TempDir dir;
    std::string input = dir.write("docs.txt", "#0\n1:le chat dort. le chien\n#1\n1:un chat\n2:le loup\n");
    std::string out = vqtest::commandOutput(kTool + " --levels 1 " + input + " " + dir.file("w.abp"));
    ASSERT_NE(out.find("pages"), std::string::npos) << out;
    AbpBase base{};
    ASSERT_EQ(AbpOpen(vqtest::windowsPath(dir.file("w.abp")).c_str(), &base, 1, 1), 0);
    struct Want
    {
        const char* key;
        std::vector<std::pair<int32_t, int32_t>> occ; // document, word position
    };
    // Positions count words from 0 within a document: document 0 reads le 0, chat 1, dort 2, le 3,
    // chien 4, and document 1 reads un 0, chat 1, le 2, loup 3. The pairs stand in the order the
    // walk must return them, by document and then by position.
    const Want wants[] = {
        {"chat", {{0, 1}, {1, 1}}},
        {"chien", {{0, 4}}},
        {"le", {{0, 0}, {0, 3}, {1, 2}}}, // positions run on across the fields of a document
        {"loup", {{1, 3}}},
    };
    for (const Want& w : wants) {
        AbpEntry e{};
        std::strcpy(e.key, w.key);
        ASSERT_EQ(AbpFind(&e, &base, 1), 0) << w.key;
        for (auto& [doc, pos] : w.occ) {
            ASSERT_EQ(AbpNext(&base, &e, 1), 0) << w.key;
            EXPECT_EQ(e.value, doc) << w.key;
            EXPECT_EQ(e.count, pos) << w.key;
        }
        // One step past the last occurrence must report the end, so a surplus entry fails too: le
        // answers three times, then the fourth call gives ABP_NO_OCCURRENCE.
        EXPECT_EQ(AbpNext(&base, &e, 1), ABP_NO_OCCURRENCE);
    }
    AbpClose(&base);
    // A key base: values only.
    std::string values = dir.write("keys.txt", "19990101\t12\n20000229\t40\n");
    // rfind from position 0 can match only at the start: 0 means the output begins with <failed,
    // and npos means it does not.
    ASSERT_NE(
        vqtest::commandOutput(kTool + " --values " + values + " " + dir.file("k.abp")).rfind("<failed", 0),
        0u);
    ASSERT_EQ(AbpOpen(vqtest::windowsPath(dir.file("k.abp")).c_str(), &base, 0, 0), 0);
    AbpEntry e{};
    std::strcpy(e.key, "20000229");
    ASSERT_EQ(AbpFind(&e, &base, 1), 0);
    EXPECT_EQ(e.value, 40);
    AbpClose(&base);
    EXPECT_EQ(vqtest::commandOutput(kTool + " " + dir.file("missing.txt") + " " + dir.file("x.abp"))
                  .rfind("<failed", 0),
              0u);
}

} // namespace

namespace {

// The path spec is needed only while the file spec is made and is freed here; the caller owns the
// result and ends with JQF_FreeFileSpec. The checks are EXPECT because ASSERT's bare return does
// not compile in a function that returns a value.
JQF_FileSpec specOf(const std::string& linuxPath)
{
    JQF_FileSpec spec{};
    JQF_PathSpec p{nullptr, 0};
    EXPECT_EQ(JQF_MakePathSpec(vqtest::windowsPath(linuxPath).c_str(), &p), 0);
    EXPECT_EQ(JQF_FileSpecFromPath(GetJQFileManager(), &p, 3, false, 0, 0, &spec), 0);
    JQF_FreePathSpec(&p);
    return spec;
}

} // namespace

TEST(VqIndexTool, WritesACatalogueOfTheDocuments)
{
    vqtest::IsolatedHome home;
    vqtest::TempDir dir;
    const std::string docs = "#0\n1:le chat\n#1\n1:un chien noir\n2:x\n#2\n1:fin\n";
    std::string input = dir.write("docs.txt", docs);
    vqtest::commandOutput(kTool + " --catalog " + input + " " + dir.file("docs.cat"));
    JQF_FileSpec spec = specOf(dir.file("docs.cat"));
    Catalogue cat{};
    ASSERT_EQ(catOpenRead(&cat, &spec, "rb"), 0);
    ASSERT_EQ(cat.docCount, 3u);
    for (int32_t k = 0; k < 3; ++k) {
        int32_t start, length;
        ASSERT_EQ(catGetEntry(&cat, k, &start, &length), 0);
        // Every document begins with its own "#" line and runs to the next.
        EXPECT_EQ(docs.substr(size_t(start), 2), "#" + std::to_string(k));
        // With this input the entries run from 0 to 13, 13 to 36 and 36 to 45: the first two ends
        // fall on the next # and the last on the end of the text.
        size_t end = size_t(start + length);
        EXPECT_TRUE(end == docs.size() || docs[end] == '#') << k;
    }
    EXPECT_EQ(catClose(&cat), 0);
    JQF_FreeFileSpec(&spec);
}

TEST(VqIndexTool, WritesACompiledFilter)
{
    vqtest::IsolatedHome home;
    vqtest::TempDir dir;
    // The last number on a line is what the bytes before it become, in decimal or hex: A to a, B
    // to b, and the pair 0x81 0x40 to one space.
    std::string input = dir.write("f.txt", "65 97\n0x42 0x62\n0x81 0x40 32\n");
    vqtest::commandOutput(kTool + " --filter " + input + " " + dir.file("f.flc"));
    JQF_FileSpec spec = specOf(dir.file("f.flc"));
    CharFilter* f = loadCompiledFilter(&spec);
    ASSERT_NE(f, nullptr);
    char text[] = "ABC\x81\x40\x81z";
    // Seven bytes go in: A and B are mapped, C has no line and stays, the listed pair shrinks to a
    // space, and 0x81 with z yields nothing, which leaves four.
    EXPECT_EQ(filterBufferInPlace(text, f), 4); // an unlisted trail byte is dropped
    EXPECT_STREQ(text, "abC ");
    releaseFilter(f);
    JQF_FreeFileSpec(&spec);
}
