// Documents with numbered fields turned into index keys: the words of each field with
// their packed positions (field, paragraph, sentence, word) under a position layout.
#pragma once

#include "tools/vqindex/indexwriter.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vqindex {

struct Field
{
    int number;       // 1..127
    std::string text; // Windows-1252; lines are paragraphs, ".", "!" and "?" end sentences
    bool operator==(const Field&) const = default;
};

struct Document
{
    int32_t number;
    std::vector<Field> fields;
    bool operator==(const Document&) const = default;
};

struct Token
{
    std::string word; // translated through the key table
    int32_t pos;      // packed position (0 when the layout keeps none)
};

// The four level masks (field, paragraph, sentence, word) of a position-levels byte
// (bits 1 word, 2 sentence, 4 paragraph, 8 field).
void levelMasks(uint8_t levels, uint32_t masks[4]);
int32_t packPosition(uint8_t levels, int32_t field, int32_t paragraph, int32_t sentence, int32_t word);

// Words are runs of letters and digits (Windows-1252 letters included); table, when
// given, translates each byte (0xFF drops it).
std::vector<Token> tokenize(const Document& doc, uint8_t levels, const unsigned char* table = nullptr);

// The keys of a set of documents in key order, each with its occurrences.
std::vector<KeyRecord> invert(const std::vector<Document>& docs, uint8_t levels,
                              const unsigned char* table = nullptr);

// What invert() gives, for sets of documents too large to hold whole: the documents are
// given one at a time, in ascending number, and their occurrences kept packed.
class PackedInverter
{
public:
    explicit PackedInverter(uint8_t levels, const unsigned char* table = nullptr)
        : fLevels(levels), fTable(table)
    {
    }
    // False, and nothing added, for a document numbered no higher than the last one.
    bool add(const Document& doc);
    // The keys in key order, each with its occurrences; the inverter is left empty.
    std::vector<PackedKeyRecord> take();

private:
    uint8_t fLevels;
    const unsigned char* fTable;
    std::unordered_map<std::string, uint32_t> fNumbers;
    std::vector<std::string> fWords;
    std::vector<PackedOccurrences> fLists;
    std::vector<std::pair<uint32_t, int32_t>> fDocument; // the document's words and positions
    int32_t fLast = 0;
    bool fStarted = false;
};

// A vocabulary of up to n distinct words (letters only, 2 characters or more) taken from
// a text of one word a line, shuffled; padded with made-up syllable words when short.
std::vector<std::string> vocabularyFrom(const std::string& wordList, int n, uint32_t seed);

// How many fields, paragraphs a field, sentences a paragraph and words a sentence a
// generated document has, each drawn evenly between its bounds.
struct DocumentShape
{
    int minFields = 1, maxFields = 3;
    int minParagraphs = 1, maxParagraphs = 2;
    int minSentences = 1, maxSentences = 3;
    int minWords = 2, maxWords = 8;
};

// Articles of a few hundred words: one field of several paragraphs.
DocumentShape articleShape();

// The large generated corpus of the benchmarks and of the corpus generator: count
// articles of articleShape() over 20,000 words drawn across a word list (one a line,
// Windows-1252).
std::vector<Document> articleCorpus(const std::string& wordList, int count, uint32_t seed);

// Documents 0..count-1 of the given shape (by default one to three fields, one or two
// paragraphs a field and short sentences), the words drawn with a Zipf-like law so that a
// few are frequent. The same seed and shape give the same documents.
std::vector<Document> generateDocuments(const std::vector<std::string>& vocabulary, int count, uint32_t seed,
                                        const DocumentShape& shape = {});

} // namespace vqindex
