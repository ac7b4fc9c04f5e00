// The rows of the index bases: the A-to-Z index, the keyword, map and dictionary lists, and
// the current atlas map limited to the entries that the map names.
#pragma once

#include "app/lists/sfeeders_concrete.h"
#include "base/containers/cbinary.h"

#include <cstdint>

class ARechAZFeeder : public ADataSetFeeder
{
public:
    ARechAZFeeder(JQAbpBase* base, const ARange* range);
};

class AFormattedDataSetFeeder : public ADataSetFeeder
{
public:
    AFormattedDataSetFeeder(JQAbpBase* base, const ARange* range);
};

// No rows until the first setRows.
class AAtlasMapFeeder : public AFormattedDataSetFeeder
{
public:
    explicit AAtlasMapFeeder(JQAbpBase* base);

    // The entry numbers of the text, each separated from the next by "," or ":", replace every
    // row; a null text leaves no row.
    void setRows(const char* text);
    int32_t count() override { return fRows.fCount; }
    // The text of the record's entry and a line feed; without rows, of the entry numbered
    // by the record.
    AString& rawLine(AString& out, int32_t record, int32_t row, int16_t selected) override;

    ALongArray fRows;
};
