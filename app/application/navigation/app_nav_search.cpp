// What a search form does with a typed text before its request runs: the proximity setting
// of the preferences, the refusal of a lone stop word and of too short a truncation, the
// removal of keyword-and-number runs; and the filling of a search context's fields.
#include "app/application/navigation/app_search_phonem.h"
#include "app/application/object/app.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/readerfiles/appdataVQ_settings.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/records/udataman.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/lists/lo_bits.h"
#include "app/lists/lo_file.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/description/mapping_query.h"
#include "document/docbase/jqdocbase.h"
#include "document/docbase/ucdnet.h"
#include "framework/application/fappli.h"
#include "framework/controls/fcursors.h"
#include "framework/files/fextras.h"
#include "search/engine/abpcore.h"
#include "search/engine/engine.h"
#include "search/filters/stopword.h"
#include "search/results/lo.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

// Preferences: proximity search on, and its distance in words.
constexpr int32_t kProximityOn = 1007;
constexpr int32_t kProximityDistance = 1008;
// A truncated word holds the mark and is at least this long, the mark included.
constexpr size_t kShortestTruncation = 4;
// Keys of a saved search state's texts: the text shown in the form, the query run.
constexpr int32_t kShownText = 4;
constexpr int32_t kRunQuery = 3;
// The search contexts: full text (it holds the base's stop words), index, filter words.
constexpr int16_t kFullTextContext = 1;
constexpr int16_t kIndexContext = 3;
constexpr int16_t kFilterContext = 18;
// The busy cursor of a filter-word run.
constexpr int16_t kBusyCursor = 257;
constexpr int16_t kBusyFrames = 7;
// A glossary word and an index key, with their ends, fit these; a longer one is no key.
constexpr size_t kGlossaryWordSize = 52;
constexpr size_t kIndexKeySize = sizeof(AbpEntry::key);
// The width of the documents of an index opened by its path.
constexpr uint32_t kIndexDocuments = 100000;
// A query item that is not a plain word.
const char kExpressionMark[] = "<EXPR>";

// The number of hits of a run, a negative count counting as none.
int32_t hitCount(JQQuery* result)
{
    const int32_t count = result ? result->getCount(0) : 0;
    return count > 0 ? count : 0;
}

// Makes the run's hit the engine's current one.
void takeFirstHit(JQQuery* result)
{
    uint32_t document = 0;
    int32_t total = 0;
    result->getFirstHit(&document, &total);
}

// A run that stopped on a damaged index: told since takeDamagedIndexTold last looked.
bool gDamagedIndexTold = false;

// The file told once, as for the other damaged files, and counted.
bool toldDamagedFile(const char* file)
{
    if (!tellDamagedDataFile(file))
        return false;
    gDamagedIndexTold = true;
    return true;
}

// The person told which index; the engine's words name it. Whether the code is one of a
// damaged file of the base.
bool toldDamagedIndex(int32_t code)
{
    if (code != ABP_PAGE_READ && code != ABP_DAMAGED_PAGE && code != ABP_DAMAGED_STREAM &&
        code != ENGINE_KEY_TABLE && code != ENGINE_STOP_TABLE && code != ENGINE_STOPWORDS)
        return false;
    toldDamagedFile(engineErrorText);
    return true;
}

// A run whose result list the temporary folder's disk refused: told since
// takeResultsRefused last looked, so that a search tells it once.
bool gResultsRefused = false;

// The person told, once for the search and in the reader's words, why its result list
// could not be written: one written short was read back as no list, an internal error.
void tellResultsRefused(TheApp& app, unsigned long systemError = AFileErrorsToCaller::systemError())
{
    if (gResultsRefused)
        return;
    gResultsRefused = true;
    // The engine's result files of that search, written once the reader is idle, meet the
    // same disk: told here, their refusal is only logged until a write goes through again.
    app.fToldResultsUnwritten = 1;
    // The list is written there and read back: a disk that fails a read is told as one.
    const bool read = systemError == ERROR_READ_FAULT;
    app.tellWriteRefused(read ? "lire les r\xE9sultats de la recherche dans son dossier temporaire"
                              : "\xE9"
                                "crire les r\xE9sultats de la recherche dans son dossier temporaire",
                         AFileErrorsToCaller::causeOf(systemError),
                         "Les r\xE9sultats ne peuvent pas \xEAtre affich\xE9s.");
}

} // namespace

namespace {

// A list of documents its disk refused, told with what follows.
void tellListRefused(const char* what, const char* after)
{
    TheApp::tellWriteRefused(what, AFileErrorsToCaller::cause(), after);
}

} // namespace

void TheApp::tellListCopyRefused()
{
    tellListRefused("copier une liste de documents dans son dossier temporaire", "La liste affich\xE9"
                                                                                 "e est conserv\xE9"
                                                                                 "e.");
}

void TheApp::tellListNotSaved()
{
    tellListRefused("enregistrer une liste de documents", "Elle ne sera pas gard\xE9"
                                                          "e pour la prochaine session.");
}

bool TheApp::takeResultsRefused()
{
    const bool refused = gResultsRefused;
    gResultsRefused = false;
    return refused;
}

bool TheApp::tellDamagedIndex(int32_t runResult)
{
    return toldDamagedIndex(runResult);
}

bool TheApp::tellDamagedSearchFile(const char* file)
{
    return toldDamagedFile(file);
}

void TheApp::tellSearchListRefused()
{
    tellResultsRefused(*this, LoTempFileError());
}

bool TheApp::takeDamagedIndexTold()
{
    const bool told = gDamagedIndexTold;
    gDamagedIndexTold = false;
    return told;
}

int16_t TheApp::hasQueryText(const char* text)
{
    return text && *text ? 1 : 0;
}

void TheApp::storeSearchTexts(AVQLoSearchState* state, int16_t, const char* shown, const char* query)
{
    state->set(kShownText, shown ? shown : "");
    state->set(kRunQuery, query ? query : "");
}

AString TheApp::getProximityOperator()
{
    if (!fSettings)
        return AString();
    const int32_t on = fSettings->get(kProximityOn);
    const int32_t distance = fSettings->get(kProximityDistance);
    if (static_cast<int16_t>(on) == 0 || distance <= 0)
        return AString();
    return "W" + AString(static_cast<long>(distance), "%ld");
}

int16_t TheApp::isStopWordQuery(const char* text, const char* separators)
{
    getDataManager()->selectSearchContext(kFullTextContext, 1, 1);
    // The separators go wherever they stand and what is left is tested as one word: " (le), "
    // and "l'" are the lone words "le" and "l".
    const AString word = AString(text ? text : "").removeChars(separators ? separators : "");
    return JQ_IsStopWord(word.text()) ? 1 : 0;
}

AString TheApp::stripKeyedNumbers(const char* text, const char* keyword)
{
    if (!text || !*text || !keyword || !*keyword)
        return AString(text ? text : "");
    const AString upperText = AString(text).toUpper();
    const AString upperKey = AString(keyword).toUpper();
    const size_t keyLength = std::strlen(keyword);
    AString result;
    size_t position = 0;
    while (const char* match = std::strstr(upperText.text() + position, upperKey.text())) {
        const size_t at = static_cast<size_t>(match - upperText.text());
        result.append(text + position, static_cast<uint32_t>(at - position));
        position = at + keyLength;
        while (text[position] >= '0' && text[position] <= '9')
            ++position;
    }
    result.append(text + position);
    return result;
}

int16_t TheApp::checkTruncation(const char* text)
{
    if (!text || !std::strchr(text, '*'))
        return 1;
    const ASplitString words(text, ' ');
    for (int16_t i = 0; i < words.count(); ++i) {
        const char* word = words.item(i);
        if (std::strchr(word, '*') && std::strlen(word) < kShortestTruncation)
            return 0;
    }
    return 1;
}

JQQuery* TheApp::runSearch(int16_t context, int16_t relevance, int16_t secondHalf, const char* query,
                           const char* proximity)
{
    ASearchContext* search = nullptr;
    JQQuery* result = prepareSearchContext(getDataManager(), context, relevance, kAppUnit, 4512, &search);
    if (!result)
        return nullptr;
    if (fFrame) {
        fFrame->setMessageText("  Recherche en cours ...");
        fFrame->showMessageArea();
    }
    const AString filtered = filterText(query ? query : "");
    const int16_t n = static_cast<int16_t>(result->getRequestCount());
    for (int16_t field = 1; field <= n; ++field)
        search->setQueryField(field, "");
    const int16_t first = secondHalf ? static_cast<int16_t>(n / 2 + 1) : 1;
    const int16_t last = secondHalf ? n : static_cast<int16_t>(n / 2);
    for (int16_t field = first; field <= last; ++field) {
        result->setRequestProxDef(field, proximity ? proximity : "");
        search->setQueryField(field, filtered.text());
    }
    if (last > first)
        result->setRequestGroup(static_cast<uint16_t>(first), static_cast<uint16_t>(last), 1);
    if (search->search(0, 1) > 0)
        takeFirstHit(result);
    else
        toldDamagedIndex(search->fRunResult);
    return result;
}

ALoResult* TheApp::runFullTextSearch(const char* query, int16_t secondHalf, const char* proximity)
{
    const int16_t relevance = hasQueryText(query);
    JQQuery* result = runSearch(kFullTextContext, relevance, secondHalf, query, proximity);
    if (hitCount(result) == 0)
        return nullptr;
    return checkAlloc(new ALoResult(*result, relevance), kAppUnit, 4465);
}

ALoFile* TheApp::runIndexSearch(const char* query, int16_t secondHalf, const char* proximity)
{
    JQQuery* result = runSearch(kIndexContext, 0, secondHalf, query, proximity);
    if (hitCount(result) == 0)
        return nullptr;
    // The list's file goes to the temporary folder, whose disk may refuse it.
    AFileErrorsToCaller fileErrors;
    try {
        return checkAlloc(new ALoFile(*result), kAppUnit, 4480);
    } catch (const AJQError&) {
        tellResultsRefused(*this);
        return nullptr;
    }
}

JQQuery* TheApp::runFilterSearch(const char* query)
{
    ASearchContext* search = nullptr;
    JQQuery* result = prepareSearchContext(getDataManager(), kFilterContext, 0, kAppUnit, 4610, &search);
    if (!result)
        return nullptr;
    // The cursor goes back when the run ends, also when an error passes.
    std::unique_ptr<AAnimatedCursor> busy(gApp ? new AAnimatedCursor(gApp, kBusyCursor, kBusyFrames)
                                               : nullptr);
    const AString filtered = filterText(query ? query : "");
    result->setRequestProxDef(1, "");
    search->setQueryField(1, filtered.text());
    if (search->search(0, 1) > 0)
        takeFirstHit(result);
    return result;
}

ALoFile* TheApp::searchFilterWords(const char* text)
{
    AString query(text ? text : "");
    // Any word that begins with the text.
    if (query.length() && !std::strchr(query.text(), '*'))
        query += "*";
    JQQuery* result = runFilterSearch(query.text());
    if (hitCount(result) == 0)
        return nullptr;
    // The list's file goes to the temporary folder, as a search's does; each word typed is
    // a request of its own, told at each refusal.
    AFileErrorsToCaller fileErrors;
    try {
        return checkAlloc(new ALoFile(*result), kAppUnit, 4498);
    } catch (const AJQError&) {
        takeResultsRefused();
        tellResultsRefused(*this);
        takeResultsRefused();
        return nullptr;
    }
}

AString& TheApp::getCurrentQueries(AString& out, int16_t* hasExpression)
{
    out = "";
    const AppState* state = fFrame ? fFrame->getAppState() : nullptr;
    if (const AVQLoSearchState* search = state ? state->getSearchState() : nullptr)
        out = search->getQueriesText();
    if (hasExpression)
        *hasExpression = std::strstr(out.text(), kExpressionMark) ? 1 : 0;
    return out;
}

int32_t TheApp::findGlossaryWord(const char* word)
{
    // A word that does not fit the lookup is refused whole: a cut one could find another.
    if (!word || std::strlen(word) >= kGlossaryWordSize)
        return -1;
    const AString key = AString(word).toUpper();
    AFileSpec file;
    gDocBase->getBaseFile(file, "GLB", "D10", 0);
    // The data base's file is the glossary's index itself.
    return findIndexKey(APath(file.fFileSpec.fPath).path().text(), key.text());
}

int32_t TheApp::findIndexKey(const char* indexPath, const char* key)
{
    JQAbpHandle index;
    if (index.open(indexPath ? indexPath : "", 0, 0, kIndexDocuments) != 0)
        assertFailed(kAppUnit, 4940);
    if (!key || std::strlen(key) >= kIndexKeySize)
        return -1;
    AbpEntry entry{};
    std::strcpy(entry.key, key);
    if (AbpFind(&entry, &index.base, 1) != 0)
        return -1;
    return index.readDoc(&entry) == 0 ? entry.value : -1;
}
