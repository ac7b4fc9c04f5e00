// Column feeders.
#include "app/lists/sfeeders_columns.h"

#include "base/berror.h"
#include "base/bstrutil.h"
#include "document/jqdocbase.h"

#include <cstdlib>

namespace {

const char kUnit[] = "appclassVQ";

} // namespace

AColumnField::AColumnField(int16_t column, JQAccessor* dataSet, int16_t baseIndex, const char* format)
    : fColumn(column), fDataSet(dataSet), fBaseIndex(baseIndex), fFormat(format ? format : "")
{
}

AString& AColumnField::text(AString& out, int32_t docNumber, int16_t field)
{
    AString whole;
    fDataSet->getDocField(whole, fBaseIndex, docNumber, field);
    if (fFormat.length() == 0) {
        out = whole;
        return out;
    }
    ASplitString items(whole.text(), '\t');
    ASplitString indexes(fFormat.text(), "\t,;:");
    AString result("");
    bool first = true;
    for (int16_t i = 0; i < indexes.count(); ++i) {
        const int32_t index = std::atoi(indexes.item(i));
        if (index > items.count())
            continue;
        if (!first)
            result += "\t";
        first = false;
        if (index >= 0 && index < items.count())
            result += items.item(static_cast<int16_t>(index));
    }
    out = result;
    return out;
}

AColumnFeeder::AColumnFeeder(int16_t column, JQAccessor* dataSet, int16_t baseIndex, const char* format)
{
    addColumn(column, dataSet, baseIndex, format);
}

AColumnFeeder::~AColumnFeeder()
{
    for (auto& [number, field] : fColumns)
        delete field;
}

void AColumnFeeder::addColumn(int16_t column, JQAccessor* dataSet, int16_t baseIndex, const char* format)
{
    if (!dataSet || fColumns.count(column))
        assertFailed(kUnit, __LINE__);
    fColumns[column] = checkAlloc(new AColumnField(column, dataSet, baseIndex, format), kUnit, __LINE__);
}

AColumnField* AColumnFeeder::getColumn(int16_t column) const
{
    auto it = fColumns.find(column);
    return it == fColumns.end() ? nullptr : it->second;
}
