// The generated corpora: shapes kept, the same seed giving the same documents, a steep
// word-frequency curve.
#include "support/corpus.h"
#include "tools/vqindex/corpusindex.h"

#include "platform/kernel/cp1252.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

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

// The vocabulary is drawn from the whole sorted list: every letter that begins a fair share
// of the list's words begins some of the articles' words too (a vocabulary cut short ended
// at "t", and an A-to-Z of the generated titles had nothing under "V").
TEST(CorpusIndex, ArticleCorpusDrawsFromTheWholeAlphabet)
{
    std::ifstream in("/usr/share/dict/french", std::ios::binary);
    if (!in)
        GTEST_SKIP() << "the wfrench word list is not installed";
    const std::string list = VqUtf8ToCp1252(std::string(std::istreambuf_iterator<char>(in), {}));
    std::map<char, size_t> listed;
    size_t lines = 0;
    std::istringstream words(list);
    for (std::string w; std::getline(words, w); ++lines)
        if (!w.empty() && w[0] >= 'a' && w[0] <= 'z')
            ++listed[w[0]];
    std::set<char> used;
    for (const auto& d : vqindex::articleCorpus(list, 300, 4))
        for (const auto& t : vqindex::tokenize(d, 0))
            used.insert(t.word[0]);
    size_t checked = 0;
    for (const auto& [letter, count] : listed)
        if (count * 100 >= lines) {
            EXPECT_TRUE(used.count(letter)) << "no word begins with " << letter;
            ++checked;
        }
    // The list's common initials run to the end of the alphabet.
    EXPECT_GE(checked, 15u);
    EXPECT_TRUE(listed.count('v') && listed['v'] * 100 >= lines);
}

// The packed inverter gives what invert() gives, key for key and occurrence for
// occurrence, at each position layout, the key table applied; a document out of order is
// refused and changes nothing.
TEST(CorpusIndex, PackedInverterGivesWhatInvertGives)
{
    std::vector<std::string> vocabulary;
    for (int i = 0; i < 300; ++i)
        vocabulary.push_back("Mot" + std::to_string(i % 150) + (i % 3 ? "" : "\xE9"));
    vqindex::DocumentShape shape;
    shape.maxFields = 3;
    shape.maxParagraphs = 3;
    auto docs = vqindex::generateDocuments(vocabulary, 200, 9, shape);
    unsigned char table[256];
    for (int b = 0; b < 256; ++b)
        table[b] = uint8_t(b >= 'A' && b <= 'Z' ? b + 32 : b == 0xE9 ? 'e' : b);
    for (const unsigned char* t : std::initializer_list<const unsigned char*>{nullptr, table})
        for (uint8_t levels : {0, 1, 7, 15}) {
            SCOPED_TRACE(int(levels));
            const std::vector<vqindex::KeyRecord> whole = vqindex::invert(docs, levels, t);
            vqindex::PackedInverter inverter(levels, t);
            for (const auto& d : docs)
                ASSERT_TRUE(inverter.add(d));
            EXPECT_FALSE(inverter.add(docs[5]));
            const std::vector<vqindex::PackedKeyRecord> packed = inverter.take();
            ASSERT_EQ(packed.size(), whole.size());
            for (size_t k = 0; k < whole.size(); ++k) {
                ASSERT_EQ(packed[k].key, whole[k].key);
                EXPECT_EQ(packed[k].value, whole[k].value);
                std::vector<vqindex::Occurrence> back;
                packed[k].occurrences.forEach([&](const vqindex::Occurrence& o) { back.push_back(o); });
                ASSERT_EQ(back.size(), whole[k].occurrences.size()) << whole[k].key;
                for (size_t i = 0; i < back.size(); ++i) {
                    EXPECT_EQ(back[i].doc, whole[k].occurrences[i].doc);
                    EXPECT_EQ(back[i].pos, whole[k].occurrences[i].pos);
                }
            }
        }
}

} // namespace
