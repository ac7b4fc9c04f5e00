/*
 * Turns a single word into a list of candidate words by way of its pronunciations. A lookup
 * transcribes the word, then either keeps the pronunciations as they are or joins them into one
 * query, runs it in a search context and reads a field from the documents hit. That search goes
 * through prepareSearchContext, which the application's other searches share and which must
 * succeed before a query field is filled. Candidates belong to the lookup until its next run or
 * its destruction. The chooser is one pointer for the whole program, stored and handed out here
 * but not called.
 */
#include "app/application/navigation/app_search_phonem.h"

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/records/udataman.h"
#include "base/containers/cstrdic.h"
#include "base/errors/berror.h"
#include "document/description/mapping_desc.h"
#include "document/docbase/jqdocbase.h"
#include "document/docbase/ucdnet.h"
#include "search/results/lo.h"

#include <cstring>

namespace {

// A document reference keeps the document's number in its low 24 bits.
constexpr uint32_t kDocNumberMask = 0xFFFFFF;

// Null until a chooser is installed, so what phonemChooser returns has to be tested before it is
// called.
APhonemChooser gChooser = nullptr;

// Whether a blank stands between two words of the text.
bool holdsSeveralWords(const char* word)
{
    // Blanks at both ends are left out first: " mer " is one word, "la mer" several. An empty or
    // all-blank text leaves a length of zero and gives false.
    const char* start = word;
    while (*start == ' ')
        ++start;
    const char* end = start + std::strlen(start);
    while (end > start && end[-1] == ' ')
        --end;
    return std::memchr(start, ' ', static_cast<size_t>(end - start)) != nullptr;
}

} // namespace

APhonemChooser setPhonemChooser(APhonemChooser chooser)
{
    APhonemChooser previous = gChooser;
    gChooser = chooser;
    return previous;
}

APhonemChooser phonemChooser()
{
    return gChooser;
}

JQQuery* prepareSearchContext(ADataManager* manager, int16_t number, int16_t relevance, const char* unit,
                              int32_t line, ASearchContext** context)
{
    ASearchContext* search = manager->getSearchContext(number);
    if (!search)
        assertFailed(unit, line);
    manager->selectSearchContext(number, relevance, relevance);
    JQ_OnlineAccess = 0;
    ASearchBase* base = search->getSearchBase();
    JQQuery* result = base ? base->fQuery : nullptr;
    // On this path the caller's context pointer is left unset, so the returned query must be
    // tested before the context is used.
    if (!result) {
        // The context could not open: the file of the base the error names is at fault, or
        // the private folder where its list goes.
        if (gTheAppObject && search->fRunResult == LO_TEMP_FILE)
            gTheAppObject->tellSearchListRefused();
        else if (gTheAppObject && search->fRunResult)
            gTheAppObject->tellDamagedSearchFile(JQ_LastErrorText);
        return nullptr;
    }
    search->setQueryField(1, "");
    JQ_OnlineAccess = 0;
    *context = search;
    return result;
}

APhonemLookup::APhonemLookup(int16_t mode, int16_t dataSet, int16_t field)
    : fMode(mode), fDataSet(dataSet), fField(field)
{
}

APhonemLookup::~APhonemLookup()
{
    clearCandidates();
}

void APhonemLookup::clearCandidates()
{
    // The map holds bare pointers: the strings are deleted before clear() forgets them.
    for (Pix at = fResults.first(); at; fResults.next(at))
        delete static_cast<AString*>(fResults.contents(at));
    fResults.clear();
}

void APhonemLookup::addCandidate(const AString& word)
{
    // The count is read before the insertion: with rows 0 to 2 present it gives 3, the next free
    // row.
    const int32_t row = fResults.count();
    fResults[row] = checkAlloc(new AString(word), kPhonemPaneUnit, __LINE__);
}

AString APhonemLookup::candidate(int32_t row) const
{
    // Looked up with seek, since indexing the map would add a missing row.
    const Pix at = fResults.seek(row);
    const auto* word = at ? static_cast<const AString*>(fResults.contents(at)) : nullptr;
    return word ? *word : AString();
}

int16_t APhonemLookup::resultCount()
{
    return static_cast<int16_t>(fResults.count());
}

int16_t APhonemLookup::lookup(const char* word)
{
    // Emptied before the word is tested, so a refused text does not leave the former word's
    // candidates.
    clearCandidates();
    fChosenWord = "";
    if (!word || holdsSeveralWords(word))
        return 0;
    transcribe(word);
    AStringKeyMap& sounds = APhonetizer::results();
    if (sounds.count() == 0)
        return 0;
    if (fMode == 0) {
        for (Pix at = sounds.first(); at; sounds.next(at))
            addCandidate(sounds.keyRef(at));
        return resultCount();
    }
    AString query;
    // Two pronunciations A and B become "A OU B", one request that finds the documents of either.
    for (Pix at = sounds.first(); at; sounds.next(at)) {
        if (query.length())
            query += " OU ";
        query += sounds.keyRef(at);
    }
    // The same number names the search context here and the data set read below.
    JQQuery* result = searchDataSet(fDataSet, query.text());
    if (!result)
        return resultCount();
    AVQDataManager* manager = gTheAppObject ? gTheAppObject->getDataManager() : nullptr;
    JQAccessor* data = manager ? manager->getDataSet(fDataSet) : nullptr;
    if (!data) {
        // The headwords' files that cannot be opened are named, once: the search's "no
        // document" alone would hide them.
        if (manager)
            manager->availableOrTold(fDataSet, "Une partie de Vastoria", true);
        return resultCount();
    }
    // Headwords met in this lookup, compared with regard to case.
    AStringKeyMap met;
    const int32_t found = result->getCount(0);
    for (int32_t position = 1; position <= found; ++position) {
        uint32_t reference = 0;
        // The call takes the rank by address, so it gets a copy and the loop keeps its own
        // position.
        int32_t rank = position;
        if (result->getHitAt(&reference, &rank) != 0)
            continue;
        AString headword;
        // The mask drops the reference's high byte: 0x02000005 reads document 5.
        data->getDocField(headword, fField, static_cast<int32_t>(reference & kDocNumberMask), 0);
        if (met.contains(headword))
            continue;
        // Only the key matters. A headword takes its row at its first hit, and later hits with the
        // same spelling are skipped.
        met[headword] = 0;
        addCandidate(headword);
    }
    return resultCount();
}

JQQuery* APhonemLookup::searchDataSet(int16_t dataSet, const char* text)
{
    if (!gTheAppObject)
        return nullptr;
    ASearchContext* context = nullptr;
    JQQuery* result = prepareSearchContext(gTheAppObject->getDataManager(), dataSet, 0, kPhonemPaneUnit,
                                           __LINE__, &context);
    if (!result)
        return nullptr;
    context->setQueryField(1, text ? text : "");
    // Zero or a negative result gives null, which lookup turns into an empty list.
    return context->search(0, 1) > 0 ? result : nullptr;
}
