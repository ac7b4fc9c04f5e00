/*
 * Turns documents into the sorted word keys of an index, each with the places where the word
 * occurs, and generates repeatable documents to index. tokenize() walks a document's fields while
 * counting paragraphs, sentences and words, and packPosition() folds the counts into one integer
 * whose bytes levelMasks() shares out. invert() and PackedInverter both read words through
 * tokenize(); the second wants add() for each document in ascending number, then take(). On the
 * generating side, articleCorpus() thins a word list, vocabularyFrom() draws the vocabulary from
 * it and generateDocuments() writes the texts.
 */
#include "tools/vqindex/corpusindex.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <sstream>

namespace vqindex {

// Levels 9 (word and field) give the word 0x00FFFFFF, since the sentence and paragraph bytes fall
// to the finer unit, and the field 0x7F000000. Levels 0 leave all four masks zero. A nonzero mask
// is one unbroken run of bits, which packPosition() relies on.
void levelMasks(uint8_t levels, uint32_t masks[4])
{
    // Byte b of a position (0 word .. 3 field) belongs to its unit when present, else to
    // the nearest finer present unit, else to the nearest coarser one.
    static const uint32_t byteBits[4] = {0x000000FFu, 0x0000FF00u, 0x00FF0000u, 0x7F000000u};
    static const uint8_t unitBit[4] = {1, 2, 4, 8};
    uint32_t byUnit[4] = {0, 0, 0, 0}; // indexed by byte: 0 word .. 3 field
    for (int b = 0; b < 4; ++b) {
        int owner = -1;
        for (int u = b; u >= 0 && owner < 0; --u)
            if (levels & unitBit[u])
                owner = u;
        for (int u = b + 1; u < 4 && owner < 0; ++u)
            if (levels & unitBit[u])
                owner = u;
        if (owner >= 0)
            byUnit[owner] |= byteBits[b];
    }
    masks[0] = byUnit[3]; // field
    masks[1] = byUnit[2]; // paragraph
    masks[2] = byUnit[1]; // sentence
    masks[3] = byUnit[0]; // word
}

// Coarser units hold higher bits and no mask has the sign bit, so comparing two positions of one
// layout as signed integers compares field first, then paragraph, sentence and word.
int32_t packPosition(uint8_t levels, int32_t field, int32_t paragraph, int32_t sentence, int32_t word)
{
    uint32_t masks[4];
    levelMasks(levels, masks);
    const int32_t parts[4] = {field, paragraph, sentence, word};
    uint32_t pos = 0;
    for (int i = 0; i < 4; ++i) {
        if (!masks[i])
            continue;
        // The mask's lowest set bit is the unit's step: for 0x0000FF00 it is 0x100, the largest
        // count is 0xFF, and multiplying by the step moves a count into place.
        uint32_t low = masks[i] & (~masks[i] + 1);
        uint32_t maxValue = masks[i] / low;
        // A count too large for its mask stays at the maximum rather than spilling into the
        // coarser unit: under levels 15, words 255 and up of a sentence share one position.
        uint32_t v = std::min<uint32_t>(uint32_t(std::max(parts[i], 0)), maxValue);
        pos |= v * low;
    }
    return int32_t(pos);
}

namespace {

// Apostrophes and hyphens are left out, so "l'eau" gives two words; 0xD7 and 0xF7 are the
// multiplication and division signs among the accented letters.
bool isWordByte(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (c >= 0xC0 && c != 0xD7 && c != 0xF7) || c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9A ||
           c == 0x9C || c == 0x9E || c == 0x9F;
}

} // namespace

std::vector<Token> tokenize(const Document& doc, uint8_t levels, const unsigned char* table)
{
    std::vector<Token> out;
    bool hasField = levels & 8, hasPara = levels & 4, hasSentence = levels & 2;
    int32_t paragraph = 0, sentence = 0, word = 0;
    for (const Field& f : doc.fields) {
        // Without a field level the counts run on from field to field, so that a later field does
        // not reuse the positions of an earlier one.
        if (hasField) {
            paragraph = sentence = word = 0;
        }
        const std::string& t = f.text;
        size_t i = 0;
        while (i < t.size()) {
            unsigned char c = static_cast<unsigned char>(t[i]);
            // A line end counts as a sentence end when the layout has sentences but no paragraphs;
            // with neither it merely separates words.
            if (c == '\n') {
                if (hasPara) {
                    ++paragraph;
                    sentence = 0;
                    word = 0;
                } else if (hasSentence) {
                    ++sentence;
                    word = 0;
                }
                ++i;
                continue;
            }
            // Each mark counts, so "..." advances the sentence by three: sentence numbers ascend
            // but may have gaps.
            if (c == '.' || c == '!' || c == '?') {
                if (hasSentence) {
                    ++sentence;
                    word = 0;
                }
                ++i;
                continue;
            }
            if (!isWordByte(c)) {
                ++i;
                continue;
            }
            size_t j = i;
            while (j < t.size() && isWordByte(static_cast<unsigned char>(t[j])))
                ++j;
            std::string w;
            for (size_t k = i; k < j; ++k) {
                unsigned char b = static_cast<unsigned char>(t[k]);
                // A zero in the table cuts the word short there, while 0xFF drops one byte; either
                // way the scan resumes after the whole run.
                unsigned char m = table ? table[b] : b;
                if (m == 0)
                    break;
                if (m != 0xFF)
                    w.push_back(char(m));
            }
            i = j;
            // A word translated to nothing takes no word number, so its neighbours stay adjacent.
            if (w.empty())
                continue;
            if (w.size() > 126)
                w.resize(126);
            out.push_back({w, levels ? packPosition(levels, f.number, paragraph, sentence, word) : 0});
            ++word;
        }
        if (!hasField && hasPara) {
            ++paragraph;
            sentence = word = 0;
        }
    }
    return out;
}

std::vector<KeyRecord> invert(const std::vector<Document>& docs, uint8_t levels, const unsigned char* table)
{
    std::map<std::string, std::vector<Occurrence>> map;
    std::vector<const Document*> order;
    for (auto& d : docs)
        order.push_back(&d);
    std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->number < b->number; });
    for (auto* d : order)
        for (auto& tok : tokenize(*d, levels, table))
            map[tok.word].push_back({d->number, tok.pos});
    std::vector<KeyRecord> keys;
    keys.reserve(map.size());
    for (auto& [word, occ] : map) {
        // Positions can arrive out of order within a document: its fields may not be in number
        // order, and once the sentence number is held at its maximum the word number still
        // restarts at 0.
        std::stable_sort(occ.begin(), occ.end(), [](const Occurrence& a, const Occurrence& b) {
            return a.doc != b.doc ? a.doc < b.doc : a.pos < b.pos;
        });
        KeyRecord k;
        k.key = word;
        k.value = occ.front().doc;
        k.occurrences = std::move(occ);
        keys.push_back(std::move(k));
    }
    return keys;
}

bool PackedInverter::add(const Document& doc)
{
    // fStarted lets the first document have any number, even zero or below.
    if (fStarted && doc.number <= fLast)
        return false;
    fStarted = true;
    fLast = doc.number;
    fDocument.clear();
    for (Token& tok : tokenize(doc, fLevels, fTable)) {
        // A word's number indexes both fWords and fLists, so the two must grow together.
        auto [at, added] = fNumbers.try_emplace(std::move(tok.word), uint32_t(fWords.size()));
        if (added) {
            fWords.push_back(at->first);
            fLists.emplace_back(fLevels != 0);
        }
        fDocument.emplace_back(at->second, tok.pos);
    }
    // Each word's occurrences in the order of their positions, as invert() sorts them.
    std::sort(fDocument.begin(), fDocument.end());
    for (const auto& [word, pos] : fDocument)
        fLists[word].add(doc.number, pos);
    return true;
}

std::vector<PackedKeyRecord> PackedInverter::take()
{
    // Indexes are sorted instead of the words, to keep fWords and fLists in step.
    std::vector<uint32_t> order(fWords.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](uint32_t x, uint32_t y) { return fWords[x] < fWords[y]; });
    std::vector<PackedKeyRecord> keys;
    keys.reserve(order.size());
    // Braced values are evaluated left to right, so front() reads the list before it is moved
    // away.
    for (uint32_t i : order)
        keys.push_back({std::move(fWords[i]), fLists[i].front(), std::move(fLists[i])});
    fNumbers.clear();
    fWords.clear();
    fLists.clear();
    // With fStarted false, add() ignores the old fLast and a new set may start at any number.
    fStarted = false;
    return keys;
}

std::vector<std::string> vocabularyFrom(const std::string& wordList, int n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<std::string> words;
    std::set<std::string> seen;
    std::istringstream lines(wordList);
    std::string w;
    // Up to four times n words are gathered, then shuffled and cut to n, so a long list gives more
    // than its first n words.
    while (std::getline(lines, w) && int(words.size()) < n * 4) {
        std::string clean;
        for (char c : w)
            if (std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0xC0)
                clean.push_back(c);
        if (clean.size() >= 2 && clean.size() <= 40 && seen.insert(clean).second)
            words.push_back(clean);
    }
    std::shuffle(words.begin(), words.end(), rng);
    static const char* syllables[] = {"ba", "ce", "di", "fo", "gu", "la", "me",
                                      "ni", "po", "ru", "sa", "te", "vi", "zo"};
    // Two to four of the 14 syllables make 196 + 2,744 + 38,416 = 41,356 distinct words; together
    // with the list's own they must reach n for the loop to end.
    while (int(words.size()) < n) {
        std::string s;
        int k = 2 + int(rng() % 3);
        for (int i = 0; i < k; ++i)
            s += syllables[rng() % 14];
        if (seen.insert(s).second)
            words.push_back(s);
    }
    words.resize(size_t(n));
    return words;
}

// These bounds allow 45 to 1,080 words an article, about 330 on average.
DocumentShape articleShape()
{
    DocumentShape s;
    s.minFields = s.maxFields = 1;
    s.minParagraphs = 3;
    s.maxParagraphs = 8;
    s.minSentences = 3;
    s.maxSentences = 9;
    s.minWords = 5;
    s.maxWords = 15;
    return s;
}

std::vector<Document> generateDocuments(const std::vector<std::string>& vocabulary, int count, uint32_t seed,
                                        const DocumentShape& shape)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const double n = double(vocabulary.size());
    auto pick = [&]() -> const std::string& {
        // The index is n to a random power, less one: with 20,000 words a draw of 0.5 gives 140,
        // so half the picks fall on the first 141 or so. The vocabulary must not be empty.
        size_t i = size_t(std::pow(n, u(rng)) - 1.0);
        return vocabulary[std::min(i, vocabulary.size() - 1)];
    };
    // Between lo and hi inclusive; the draw is the same as before shapes existed.
    auto between = [&](int lo, int hi) { return hi > lo ? lo + int(rng() % uint32_t(hi - lo + 1)) : lo; };
    std::vector<Document> docs;
    docs.reserve(size_t(std::max(count, 0)));
    for (int d = 0; d < count; ++d) {
        Document doc{d, {}};
        // 127 is the highest field number the field's byte can hold.
        int fields = std::clamp(between(shape.minFields, shape.maxFields), 1, 127);
        for (int f = 1; f <= fields; ++f) {
            std::string text;
            int paragraphs = between(shape.minParagraphs, shape.maxParagraphs);
            for (int p = 0; p < paragraphs; ++p) {
                if (p)
                    text += '\n';
                int sentences = between(shape.minSentences, shape.maxSentences);
                for (int s = 0; s < sentences; ++s) {
                    int words = between(shape.minWords, shape.maxWords);
                    // The full stop after the last word is what makes tokenize() start a new
                    // sentence.
                    for (int i = 0; i < words; ++i)
                        text += pick() + (i + 1 < words ? " " : ". ");
                }
            }
            doc.fields.push_back({f, text});
        }
        docs.push_back(std::move(doc));
    }
    return docs;
}

std::vector<Document> articleCorpus(const std::string& wordList, int count, uint32_t seed)
{
    // Every k-th word, so that the vocabulary spans a sorted list's whole alphabet: the
    // stride rounds up, else the sample runs past the words the vocabulary takes and the
    // letters at the end of the alphabet begin no word.
    constexpr int kWords = 20000;
    size_t lines = size_t(std::count(wordList.begin(), wordList.end(), '\n'));
    // For 200,000 lines the stride is 3, giving 66,667 words, within the 80,000 vocabularyFrom()
    // gathers; a stride of 2 would give 100,000. The minimum of 1 keeps the remainder below from
    // dividing by zero.
    size_t stride = std::max<size_t>(1, (lines + 4 * kWords - 1) / (4 * kWords));
    std::string sampled;
    std::istringstream in(wordList);
    size_t n = 0;
    for (std::string w; std::getline(in, w); ++n)
        if (n % stride == 0)
            sampled += w + '\n';
    return generateDocuments(vocabularyFrom(sampled, kWords, seed), count, seed, articleShape());
}

} // namespace vqindex
