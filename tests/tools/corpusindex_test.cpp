// The generated corpora: shapes kept, the same seed giving the same documents, a steep
// word-frequency curve.
#include "support/corpus.h"
#include "tools/vqindex/corpusindex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace {

// Counts of the units of one field: paragraphs, sentences of each, words of each.
struct Counts
{
    int paragraphs = 0;
    std::vector<int> sentences, words;
};

Counts countsOf(const std::string& text)
{
    Counts c;
    size_t from = 0;
    while (from <= text.size()) {
        size_t end = text.find('\n', from);
        std::string para = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
        ++c.paragraphs;
        int sentences = 0;
        for (size_t s = 0, dot; (dot = para.find('.', s)) != std::string::npos; s = dot + 1) {
            ++sentences;
            std::string sentence = para.substr(s, dot - s);
            int words = 0;
            bool in = false;
            for (char ch : sentence) {
                bool letter = ch != ' ';
                words += letter && !in;
                in = letter;
            }
            c.words.push_back(words);
        }
        c.sentences.push_back(sentences);
        if (end == std::string::npos)
            break;
        from = end + 1;
    }
    return c;
}

TEST(CorpusIndex, GeneratedDocumentsKeepTheirShape)
{
    std::vector<std::string> vocabulary = vqindex::vocabularyFrom("", 500, 3);
    ASSERT_EQ(vocabulary.size(), 500u);
    const vqindex::DocumentShape shapes[] = {vqindex::DocumentShape{}, vqindex::articleShape()};
    for (const auto& shape : shapes) {
        auto docs = vqindex::generateDocuments(vocabulary, 60, 9, shape);
        ASSERT_EQ(docs.size(), 60u);
        for (const auto& d : docs) {
            EXPECT_GE(int(d.fields.size()), shape.minFields);
            EXPECT_LE(int(d.fields.size()), shape.maxFields);
            for (const auto& f : d.fields) {
                Counts c = countsOf(f.text);
                EXPECT_GE(c.paragraphs, shape.minParagraphs);
                EXPECT_LE(c.paragraphs, shape.maxParagraphs);
                for (int s : c.sentences) {
                    EXPECT_GE(s, shape.minSentences);
                    EXPECT_LE(s, shape.maxSentences);
                }
                for (int w : c.words) {
                    EXPECT_GE(w, shape.minWords);
                    EXPECT_LE(w, shape.maxWords);
                }
            }
        }
    }
}

TEST(CorpusIndex, ArticleCorpusIsFrenchDeterministicAndZipfLike)
{
    std::string list = vqtest::frenchCorpus(1 << 20);
    if (list.empty())
        GTEST_SKIP() << "the wfrench word list is not installed";
    auto docs = vqindex::articleCorpus(list, 300, 4);
    EXPECT_EQ(docs, vqindex::articleCorpus(list, 300, 4));
    EXPECT_NE(docs, vqindex::articleCorpus(list, 300, 5));

    std::map<std::string, int> counts;
    size_t words = 0;
    for (const auto& d : docs) {
        auto tokens = vqindex::tokenize(d, 0);
        words += tokens.size();
        for (const auto& t : tokens)
            ++counts[t.word];
    }
    // A few hundred words an article.
    EXPECT_GT(words / docs.size(), 200u);
    EXPECT_LT(words / docs.size(), 600u);
    // Words of the list, accents included (Windows-1252 bytes).
    EXPECT_TRUE(std::any_of(counts.begin(), counts.end(), [](const auto& c) {
        return c.first.find('\xE9') != std::string::npos || c.first.find('\xE8') != std::string::npos;
    }));
    // A frequency curve like a language's: the first word hundreds of times as frequent as
    // the median one, most words rare.
    std::vector<int> byCount;
    for (const auto& [w, n] : counts)
        byCount.push_back(n);
    std::sort(byCount.rbegin(), byCount.rend());
    EXPECT_GT(byCount.front(), 100 * byCount[byCount.size() / 2]);
    EXPECT_GT(byCount.size(), 5000u);
}

} // namespace
