// Column feeders.
#include "app/lists/sfeeders_columns.h"
#include "app/data/records/appclassVQ.h"

#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"

#include <cstdlib>

AColumnField::AColumnField(int16_t column, JQAccessor* dataSet, int16_t field, const char* selection)
    : fColumn(column), fDataSet(dataSet), fField(field), fSelection(selection ? selection : "")
{
}

// With the value "a", "b", "c" parted by TABs and the selection "2,0,7", the result is "c" TAB
// "a": the selection sets the order, and 7 is skipped because there are only three items.
AString& AColumnField::format(AString& out, int32_t record, int16_t readFlag)
{
    AString whole;
    JQAccessor* dataSet = fDataSet.get();
    if (!dataSet) {
        out = "";
        return out;
    }
    dataSet->getDocField(whole, fField, record, readFlag);
    if (fSelection.length() == 0) {
        out = whole;
        return out;
    }
    const ASplitString items(whole.text(), '\t', 0, "\n");
    const ASplitString indexes(fSelection.text(), "\t,;:");
    AString result("");
    for (int16_t i = 0; i < indexes.count(); ++i) {
        // atoi reads a piece that holds no number as 0, which selects the first item.
        const int32_t index = std::atoi(indexes.item(i));
        if (index < 0 || index >= items.count())
            continue;
        // The separator goes only between pieces already gathered.
        if (result.length() > 0)
            result += "\t";
        result += items.item(static_cast<int16_t>(index));
    }
    out = result;
    return out;
}

AColumnFeeder::AColumnFeeder(int16_t column, JQAccessor* dataSet, int16_t field, const char* selection)
{
    addColumn(column, dataSet, field, selection);
}

AColumnFeeder::~AColumnFeeder()
{
    // The map owns its columns through plain pointers, so they are deleted here.
    for (auto& [number, field] : fColumns)
        delete field;
    fColumns.clear();
}

// A column over a data set that cannot be opened (damaged, its disc away) formats as empty
// text: the list shows its other rows.
void AColumnFeeder::addColumn(int16_t column, JQAccessor* dataSet, int16_t field, const char* selection)
{
    storeColumn(column,
                checkAlloc(new AColumnField(column, dataSet, field, selection), kAppclassVQUnit, __LINE__));
}

void AColumnFeeder::storeColumn(int16_t column, AColumnField* field)
{
    // Ownership has already passed to this method, so a refused column is deleted before the error
    // is raised. The store below relies on assertFailed not returning.
    if (fColumns.count(column)) {
        delete field;
        assertFailed(kAppclassVQUnit, __LINE__);
    }
    fColumns[column] = field;
}

AColumnField* AColumnFeeder::getColumn(int16_t column) const
{
    // Uses find because indexing the map would insert a null column for an unknown number. The
    // column returned still belongs to the feeder.
    auto it = fColumns.find(column);
    return it == fColumns.end() ? nullptr : it->second;
}
