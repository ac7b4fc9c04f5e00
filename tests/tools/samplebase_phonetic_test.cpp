// The sample's phonetic index, read back through the index base reader: a word spelt
// wrongly but pronounced alike finds every article that holds the right spelling.
#include "tools/samplebase_support.h"

#include "search/engine/abpcore.h"
#include "search/phonetics/phonetic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace sbtest;

namespace {

using SamplePhoneticTest = SampleBaseTest;

// A set, since spellings may share sounds and the caller needs each one once. A word phonetize
// refuses gives an empty set, and the list is freed only after a successful call, once its items
// are copied.
std::set<std::string> sounds(const char* word)
{
    std::set<std::string> out;
    PhonStringList* list = nullptr;
    if (phonetize(word, &list) == 0) {
        for (int32_t i = 0; i < list->count; ++i)
            out.insert(list->items[i]);
        freeStringList(list);
    }
    return out;
}

TEST_F(SamplePhoneticTest, AWordSoundingLikeAnotherFindsItsArticles)
{
    load("vastoria.sgm");
    auto* index = entry<JQ_IndexRef>(base->indexes, "PHONETIQUE");
    ASSERT_NE(index, nullptr);
    AbpBase abp{};
    AbpSetDocWidth(&abp, uint32_t(index->files[0].nbdoc));
    ASSERT_EQ(AbpOpen(index->files[0].spec.fPath.fPath, &abp, 1, 0), 0);
    // Gathers the documents of every sound of the word. AbpFind and AbpNext share abp: the find
    // places it on the key, then each AbpNext yields one occurrence until it returns non-zero. A
    // sound the index lacks is skipped; another code fails the test.
    auto heard = [&](const char* word) {
        std::set<int32_t> docs;
        for (const std::string& sound : sounds(word)) {
            AbpEntry e{};
            std::snprintf(e.key, sizeof e.key, "%s", sound.c_str());
            int32_t code = AbpFind(&e, &abp, 1);
            EXPECT_TRUE(code == 0 || code == ABP_NOT_FOUND) << sound << ": " << code;
            if (code != 0)
                continue;
            AbpEntry occ{};
            while (AbpNext(&abp, &occ, 1) == 0)
                docs.insert(occ.value);
        }
        return docs;
    };
    const struct
    {
        const char* typed;
        const char* written;
    } cases[] = {
        {"eifel", "Eiffel"}, {"kamargue", "Camargue"}, {"pasteure", "Pasteur"}, {"moliaire", "Moli\xE8re"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::set<int32_t> want = docsWithWord(articles, c.written, false);
        ASSERT_FALSE(want.empty());
        std::set<int32_t> got = heard(c.typed);
        // Extra documents are allowed, as other words may sound alike; the next check bounds them.
        // With 51 articles, 51 / 2 is 25, so 24 documents pass and 25 fail.
        EXPECT_TRUE(std::includes(got.begin(), got.end(), want.begin(), want.end()));
        EXPECT_LT(got.size(), articles.size() / 2) << "a sound shared by too many articles";
    }
    EXPECT_TRUE(heard("zzkrwq").empty());
    AbpClose(&abp);
}

} // namespace
