// The index builder program: a document file in, an index base out that the engine's
// reader opens, walks and decodes.
#include "search/abpcore.h"
#include "support/command_output.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The build has to define VQ_BUILD_DIR, as the tests run the built program itself from this path.
const std::string kTool = std::string(VQ_BUILD_DIR) + "/tools/vqindex/vqindex";

TEST(VqIndexTool, BuildsABaseTheReaderReads)
{
    vqtest::IsolatedHome home;
    vqtest::TempDir dir;
    std::string input = dir.write("docs.txt", "#0\n1:le chat dort. le chien\n#1\n1:un chat\n2:le loup\n");
    std::string out = vqtest::commandOutput(kTool + " --levels 1 " + input + " " + dir.file("w.abp"));
    // The word pages in the output is taken as the sign of a finished build; without it the
    // captured output becomes the failure message.
    ASSERT_NE(out.find("pages"), std::string::npos) << out;
    AbpBase base{};
    ASSERT_EQ(AbpOpen(vqtest::windowsPath(dir.file("w.abp")).c_str(), &base, 1, 1), 0);
    struct Want
    {
        const char* key;
        std::vector<std::pair<int32_t, int32_t>> occ; // document, word position
    };
    // The 2: line of document 1 does not restart the count: after un 0 and chat 1 come le 2 and
    // loup 3.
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
            // Each AbpNext puts the next occurrence into e.value and e.count, so the entry AbpFind
            // was given must be kept through the whole loop.
            ASSERT_EQ(AbpNext(&base, &e, 1), 0) << w.key;
            EXPECT_EQ(e.value, doc) << w.key;
            EXPECT_EQ(e.count, pos) << w.key;
        }
        EXPECT_EQ(AbpNext(&base, &e, 1), ABP_NO_OCCURRENCE);
    }
    AbpClose(&base);
    // A key base: values only.
    std::string values = dir.write("keys.txt", "19990101\t12\n20000229\t40\n");
    ASSERT_NE(
        vqtest::commandOutput(kTool + " --values " + values + " " + dir.file("k.abp")).rfind("<failed", 0),
        0u);
    ASSERT_EQ(AbpOpen(vqtest::windowsPath(dir.file("k.abp")).c_str(), &base, 0, 0), 0);
    AbpEntry e{};
    std::strcpy(e.key, "20000229");
    // In a values base the lookup itself fills e.value, with no AbpNext after it; the key asked
    // for is the second of the two, so returning the first would fail.
    ASSERT_EQ(AbpFind(&e, &base, 1), 0);
    EXPECT_EQ(e.value, 40);
    AbpClose(&base);
    // An input that does not exist must give output that begins with <failed, hence the comparison
    // with 0.
    EXPECT_EQ(vqtest::commandOutput(kTool + " " + dir.file("missing.txt") + " " + dir.file("x.abp"))
                  .rfind("<failed", 0),
              0u);
}

} // namespace
