// The relevance settings of the description, read once at start-up: the four fields that
// rank an index entry, the filter through which words are compared, and the switch that
// weighs result counts by the length of each document.
#include "app/application/object/app.h"
#include "base/errors/berror.h"
#include "base/text/charfilter.h"
#include "base/text/textfilter.h"
#include "document/docbase/jqdocbase.h"
#include "search/results/relevance.h"

#include <cstdlib>
#include <string>

namespace {

// What the ranking of entries reads of the application: the four field labels, the document
// base's filter and the relevance filter.
void relevanceLabels(AString labels[4])
{
    for (int i = 0; i < 4; ++i)
        labels[i] = gTheAppObject ? gTheAppObject->fRelevanceFields[i] : AString();
}

void relevanceBaseFilter(std::string& text)
{
    if (!gDocBase)
        return;
    // Kept: the entries of a list are filtered one after the other.
    static std::string filtered;
    gDocBase->filterText(filtered, text.c_str());
    text.swap(filtered);
}

void relevanceFilterInPlace(const ATextFilter* filter, std::string& text)
{
    if (filter)
        filter->filterInPlace(text);
}

// The base's filter reads its byte table alone; the relevance filter too, unless it has
// two-byte characters.
bool relevanceFiltersBytewise(const ATextFilter* filter)
{
    const CharFilter* compiled = filter ? filter->compiledFilter() : nullptr;
    return !compiled || compiled->lastLead < compiled->firstLead;
}

} // namespace

void TheApp::loadRelevanceSettings()
{
    static const char* const kFieldKeys[4] = {"STPERT_RM", "STPERT_PC", "STPERT_RG", "STPERT_IT"};
    for (int i = 0; i < 4; ++i)
        gDocBase->lookupUserString(fRelevanceFields[i], kFieldKeys[i]);
    getDataManager();
    AFileSpec spec;
    gDocBase->getPath(spec, "PERTMAJ");
    ATextFilter* filter = checkAlloc(new ATextFilter(spec.fFileSpec), kAppUnit, 2130);
    delete fRelevanceFilter;
    fRelevanceFilter = filter;
    AString mode;
    gDocBase->lookupUserString(mode, "PERTINENCE");
    fRelevanceMode = static_cast<int16_t>(std::atoi(mode.text()));
    gRelevanceLabels = relevanceLabels;
    gRelevanceBaseFilter = relevanceBaseFilter;
    gRelevanceFilterInPlace = relevanceFilterInPlace;
    gRelevanceFiltersBytewise = relevanceFiltersBytewise;
}
