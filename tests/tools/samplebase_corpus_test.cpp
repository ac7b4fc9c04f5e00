// A generated corpus written in the sample's formats: read back by the builder's own
// reader word for word, and built into a base by the builder.
#include "tools/samplebase_support.h"

#include "support/corpus.h"
#include "support/tempdir.h"
#include "tools/samplebase/samplebase.h"
#include "tools/vqindex/corpusindex.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

std::vector<std::string> wordsOf(const std::string& text)
{
    std::vector<std::string> out;
    for (const auto& t : vqindex::tokenize(vqindex::Document{0, {{1, text}}}, 0))
        out.push_back(t.word);
    return out;
}

TEST(SampleBaseCorpus, GeneratedArticlesRoundTripAndBuild)
{
    std::string list = vqtest::frenchCorpus(1 << 20);
    if (list.empty())
        GTEST_SKIP() << "the wfrench word list is not installed";
    auto docs = vqindex::articleCorpus(list, 120, 7);
    vqtest::TempDir dir;
    const std::string sources = dir.path() + "/src";
    ASSERT_EQ(samplebase::writeCorpusSources(sbtest::kSources, sources, docs), "");

    std::vector<samplebase::Article> articles;
    ASSERT_EQ(samplebase::readArticles(sources, &articles), "");
    ASSERT_EQ(articles.size(), docs.size());
    for (size_t i = 0; i < docs.size(); ++i) {
        const samplebase::Article& a = articles[i];
        EXPECT_EQ(a.number, docs[i].number + 1);
        std::vector<std::string> text = wordsOf(docs[i].fields[0].text);
        std::vector<std::string> title = wordsOf(a.title), place = wordsOf(a.place);
        ASSERT_EQ(title.size(), 3u) << a.title;
        EXPECT_TRUE(std::equal(title.begin(), title.end(), text.begin()));
        ASSERT_EQ(place.size(), 1u) << a.place;
        EXPECT_EQ(place[0], text.back());
        // The markup's words are the title's then the text's, in order.
        std::vector<std::string> expected = title;
        expected.insert(expected.end(), text.begin(), text.end());
        EXPECT_EQ(wordsOf(samplebase::plainText(a.text)), expected) << a.number;
    }
    ASSERT_EQ(samplebase::buildSampleBase(sources, dir.path() + "/base"), "");
    for (const char* f : {"/vastoria.sgm", "/data/articles.fmt", "/index/texte.abp", "/index/titresabp.abp"})
        EXPECT_TRUE(std::filesystem::exists(dir.path() + "/base" + f)) << f;
}

// Generated titles repeat in a large corpus: two biographies with one title must still
// build, the cards' keyed base keeping one key for both.
TEST(SampleBaseCorpus, BiographiesSharingATitleStillBuild)
{
    std::string list = vqtest::frenchCorpus(1 << 20);
    if (list.empty())
        GTEST_SKIP() << "the wfrench word list is not installed";
    auto docs = vqindex::articleCorpus(list, 40, 11);
    ASSERT_GT(docs.size(), 8u);
    ASSERT_EQ(docs[3].number, 3);
    ASSERT_EQ(docs[8].number, 8);
    docs[8].fields = docs[3].fields; // numbers 4 and 9: both biographies, one title
    vqtest::TempDir dir;
    const std::string sources = dir.path() + "/src";
    ASSERT_EQ(samplebase::writeCorpusSources(sbtest::kSources, sources, docs), "");
    std::vector<samplebase::Article> articles;
    ASSERT_EQ(samplebase::readArticles(sources, &articles), "");
    ASSERT_EQ(articles[3].theme, "biographies");
    ASSERT_EQ(articles[8].theme, "biographies");
    ASSERT_EQ(articles[3].title, articles[8].title);
    EXPECT_EQ(samplebase::buildSampleBase(sources, dir.path() + "/base"), "");
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/base/data/fiches.abp"));
}

} // namespace
