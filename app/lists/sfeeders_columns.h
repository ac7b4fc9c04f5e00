// A feeder whose rows are read through numbered columns, each one field of a document in
// one base of a data set, optionally cut down to some of its TAB-separated items.
#pragma once

#include "app/lists/sfeeders.h"
#include "base/bstring.h"

#include <cstdint>
#include <map>

class JQAccessor;

class AColumnField
{
public:
    AColumnField(int16_t column, JQAccessor* dataSet, int16_t baseIndex, const char* format);

    // The field of the document; with a format, its items at the listed indexes joined by
    // TAB (an index equal to the item count, or negative, gives an empty item; a larger
    // one is skipped).
    AString& text(AString& out, int32_t docNumber, int16_t field);

    int16_t fColumn;
    JQAccessor* fDataSet;
    int16_t fBaseIndex;
    AString fFormat;
};

class AColumnFeeder : public AFeeder
{
public:
    AColumnFeeder(int16_t column, JQAccessor* dataSet, int16_t baseIndex, const char* format);
    ~AColumnFeeder() override;

    void addColumn(int16_t column, JQAccessor* dataSet, int16_t baseIndex, const char* format);
    AColumnField* getColumn(int16_t column) const;

    std::map<int32_t, AColumnField*> fColumns;
};
