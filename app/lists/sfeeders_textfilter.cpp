#include "app/lists/sfeeders_textfilter.h"
#include "app/data/records/appclassVQ.h"

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/rows/appclassVQ_rows_lines.h"
#include "base/errors/berror.h"

#include <cstring>

namespace {

const char kLineBreaks[] = "\n\r";

AVQDataManager* dataManager()
{
    TheApp* app = gTheAppObject;
    return app ? app->getDataManager() : nullptr;
}

// Without a data manager the texts compare as they stand.
AString filtered(const char* text)
{
    AVQDataManager* manager = dataManager();
    return manager ? manager->filterText(text ? text : "") : AString(text ? text : "");
}

AString filteredStyled(const char* text)
{
    AVQDataManager* manager = dataManager();
    return manager ? manager->filterStyledText(text ? text : "") : AString(text ? text : "");
}

} // namespace

// ---- ANetResultFeeder ---------------------------------------------------------------------

ANetResultFeeder::ANetResultFeeder(const char* text, int16_t showSummary) : ATextFeeder(text, kLineBreaks)
{
    auto* formatter = checkAlloc(new ANetLineFormatter(showSummary), kAppclassVQUnit, __LINE__);
    formatter->fTable = 1;
    fFormatter = formatter;
}

// ---- AFilterEditFeeder --------------------------------------------------------------------

AFilterEditFeeder::AFilterEditFeeder(AFeeder* source, ALineFormatter* formatter, const char* filter)
    : AFilteredFeeder(source, filter, formatter)
{
    applyFilter();
}

AString AFilterEditFeeder::normalize(const char* text)
{
    const AString spaced = AString(text ? text : "").replaceChars("\t", ' ', 1);
    return filteredStyled(spaced.text());
}

// ---- AEditSearchTreeFeeder ----------------------------------------------------------------

AEditSearchTreeFeeder::AEditSearchTreeFeeder(const char* text, const char* separators)
    : ASearchableTextFeeder(text, separators)
{
}

AString& AEditSearchTreeFeeder::searchText(AString& out, const char* line)
{
    out = filteredStyled(line);
    return out;
}

bool AEditSearchTreeFeeder::rowHolds(int32_t row, const AString& key)
{
    AString line;
    rawLine(line, row, row, 0);
    AString searched;
    searchText(searched, line.text());
    return std::strstr(searched.text(), key.text()) != nullptr;
}

int32_t AEditSearchTreeFeeder::findNext(const char* text, int32_t fromRow, int16_t wrap)
{
    const AString key = filtered(text);
    if (key.length() == 0)
        return -1;
    for (int32_t row = fromRow < 0 ? 0 : fromRow; row < count(); ++row)
        if (rowHolds(row, key))
            return row;
    return wrap ? findNext(text, 0, 0) : -1;
}

int32_t AEditSearchTreeFeeder::findPrevious(const char* text, int32_t fromRow, int16_t wrap)
{
    const AString key = filtered(text);
    if (key.length() == 0)
        return -1;
    for (int32_t row = fromRow >= count() ? count() - 1 : fromRow; row >= 0; --row)
        if (rowHolds(row, key))
            return row;
    return wrap ? findPrevious(text, count() - 1, 0) : -1;
}
