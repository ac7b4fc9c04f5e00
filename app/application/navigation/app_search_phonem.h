// The sound-alike words of a searched word: its French pronunciations looked up in the
// phonetic data set, whose documents are the headwords heard so. The application keeps one
// lookup for the run; the window that offers its words to the reader is the panes' and is
// reached through the chooser they install.
#pragma once

#include "base/containers/clongdic.h"
#include "base/strings/bstring.h"
#include "search/phonetics/phonetizer.h"

#include <cstdint>

// The unit its sources' errors name.
inline constexpr char kPhonemPaneUnit[] = "PhonemPane";

class ADataManager;
class ASearchContext;
class JQQuery;

// Makes the search context current with the relevance flag, the document base's online
// fetches off and its first field empty; its query, or null when its base has none. A
// missing context fails the unit's assertion at the line.
JQQuery* prepareSearchContext(ADataManager* manager, int16_t number, int16_t relevance, const char* unit,
                              int32_t line, ASearchContext** context);

class APhonemLookup : public APhonetizer
{
public:
    // Mode 1 looks the pronunciations up in the data set and reads the field of each
    // document found; mode 0 offers the pronunciations themselves.
    APhonemLookup(int16_t mode, int16_t dataSet, int16_t field);
    ~APhonemLookup() override;

    // Replaces the candidates of the word and empties the chosen word; their number. A
    // text of several words gets none.
    virtual int16_t lookup(const char* word);
    // The number of candidates.
    virtual int16_t resultCount();
    uint16_t count() override { return static_cast<uint16_t>(resultCount()); }
    // The candidate words by row, 0 first; the strings are the lookup's.
    ALongMap& candidates() { return fResults; }
    // The word of row n, empty outside the rows.
    AString candidate(int32_t row) const;
    AString getChosenWord() const { return fChosenWord; }
    void setChosenWord(const char* word) { fChosenWord = word ? word : ""; }
    // The query of the data set's search context after a run of the text, or null when the
    // context's base has none or it found nothing.
    JQQuery* searchDataSet(int16_t dataSet, const char* text);

    int16_t fMode;
    int16_t fDataSet;
    int16_t fField;
    ALongMap fResults; // row to owned candidate word
    AString fChosenWord;

private:
    void clearCandidates();
    void addCandidate(const AString& word);
};

// The window that offers the lookup's candidates for the word and waits until the reader
// picks one (kept as the chosen word) or closes it. Null takes it away; the previous one
// is returned.
using APhonemChooser = void (*)(APhonemLookup& lookup, const char* word);
APhonemChooser setPhonemChooser(APhonemChooser chooser);
APhonemChooser phonemChooser();
