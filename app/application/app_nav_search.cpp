// What a search form does with a typed text before its request runs: the proximity setting
// of the preferences, the refusal of a lone stop word and of too short a truncation, the
// removal of keyword-and-number runs; and the filling of a search context's fields.
#include "app/application/app.h"
#include "app/data/appdataVQ.h"
#include "app/data/appdataVQ_search.h"
#include "app/data/appdataVQ_settings.h"
#include "app/data/udataman.h"
#include "app/frame/frame1.h"
#include "base/berror.h"
#include "base/bstrutil.h"
#include "document/mapping_query.h"
#include "document/ucdnet.h"

#include <cstring>

namespace {

const char kUnit[] = "app";
// Preferences: proximity search on, and its distance in words.
constexpr int32_t kProximityOn = 1007;
constexpr int32_t kProximityDistance = 1008;
// A truncated word holds the mark and is at least this long, the mark included.
constexpr size_t kShortestTruncation = 4;
// Keys of a saved search state's texts: the text shown in the form, the query run.
constexpr int32_t kShownText = 4;
constexpr int32_t kRunQuery = 3;
// The full-text context that holds the base's stop words.
constexpr int16_t kFullTextContext = 1;

} // namespace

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
    // Only a text of one word is tested: words joined without their separators
    // ("l'eau" read as "leau") could form a stop word that the reader never typed.
    const ASplitString words(text ? text : "", separators ? separators : "");
    int16_t found = -1;
    for (int16_t i = 0; i < words.count(); ++i) {
        if (!*words.item(i))
            continue;
        if (found >= 0)
            return 0;
        found = i;
    }
    if (found < 0)
        return JQ_IsStopWord("") ? 1 : 0;
    return JQ_IsStopWord(words.item(found)) ? 1 : 0;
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
    ASearchContext* search = getDataManager()->getSearchContext(context);
    if (!search)
        assertFailed(kUnit, 4512);
    getDataManager()->selectSearchContext(context, relevance, relevance);
    search->setQueryField(1, "");
    ASearchBase* base = search->getSearchBase();
    JQQuery* result = base ? base->fQuery : nullptr;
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
    if (search->search(0, 1) > 0) {
        uint32_t document = 0;
        int32_t total = 0;
        result->getFirstHit(&document, &total);
    }
    return result;
}
