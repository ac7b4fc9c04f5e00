// A feeder whose rows are read through numbered columns, each one field of a data set,
// optionally cut down to some of its TAB-separated items.
#pragma once

#include "app/data/records/udataman.h"
#include "app/lists/sfeeders.h"
#include "base/strings/bstring.h"

#include <cstdint>
#include <map>

class JQAccessor;

class AColumnField
{
public:
    AColumnField(int16_t column, JQAccessor* dataSet, int16_t field, const char* selection);
    virtual ~AColumnField() = default;
    AColumnField(const AColumnField&) = delete;
    AColumnField& operator=(const AColumnField&) = delete;

    // The field of the record; with a selection, the items it names, in its order, joined
    // by TAB (an index that names no item adds nothing).
    virtual AString& format(AString& out, int32_t record, int16_t readFlag);

    int16_t fColumn;
    AHeldDataSet fDataSet;
    int16_t fField;
    // Item indexes separated by any of TAB, ",", ";" or ":"; empty for the whole value.
    AString fSelection;
};

class AColumnFeeder : public AFeeder
{
public:
    AColumnFeeder(int16_t column, JQAccessor* dataSet, int16_t field, const char* selection);
    ~AColumnFeeder() override;

    void addColumn(int16_t column, JQAccessor* dataSet, int16_t field, const char* selection);
    // Takes the column over; a number already stored is an error and the first one stays.
    void storeColumn(int16_t column, AColumnField* field);
    AColumnField* getColumn(int16_t column) const;

    std::map<int32_t, AColumnField*> fColumns;
};
