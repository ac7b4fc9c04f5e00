// The row source of a list: maps a display row to a record, reads the record's raw line and
// hands it to its line formatter. Only what the product's row sources and row links use is
// here; the row markup builder and the row attributes come with the list panes.
#pragma once

#include "app/lists/sfeeders.h"
#include "base/bref.h"
#include "base/bstring.h"
#include "document/greader.h"

#include <cstdint>

class JQAbpBase;

// The order of a feeder's rows: which record a display row shows. Shared by reference
// count; this base keeps the record order.
class AFeederOrder : public ARefCounted
{
public:
    virtual int32_t mapRow(int32_t row) { return row; }
    virtual int32_t rowOfRecord(int32_t record) { return record; }
};

class AFeeder : public ALineSource
{
public:
    AFeeder();
    // Releases the order and deletes the formatter.
    ~AFeeder() override;
    AFeeder(const AFeeder&) = delete;
    AFeeder& operator=(const AFeeder&) = delete;

    // The display text of a row: the record's raw line, through the formatter when there is one.
    AString& getLineText(AString& out, int32_t row, int16_t selected);
    virtual int32_t count() = 0;
    // The raw line of a record; row is -1 when the caller has no display row.
    virtual AString& rawLine(AString& out, int32_t record, int32_t row, int16_t selected);
    virtual int32_t recordOfRow(int32_t row) { return row; }
    virtual int16_t rowAttribute(int32_t) { return 0; }
    virtual AString& keyText(AString& out, int16_t column);
    virtual int32_t keyNumber(int16_t) { return 0; }
    // Makes a record the current one for the keys.
    virtual void loadRecord(int32_t, int16_t) {}

    void setOrder(AFeederOrder* order);
    int32_t mapRow(int32_t row);

    void lineText(AString& out, int32_t index, int16_t selected) override
    {
        getLineText(out, index, selected);
    }
    int32_t lineCount() override { return count(); }

    ALineFormatter* fFormatter = nullptr;
    AFeederOrder* fOrder = nullptr;
    int16_t fClickableRows = 0;
};

// The entries of a keyed base, from the start of a range to its end, or every entry when the
// range is empty. The base is the pane's: the feeder never closes it.
class ADataSetFeeder : public AFeeder
{
public:
    ADataSetFeeder(JQAbpBase* base, const ARange* range);

    int32_t count() override;
    // The entry's text and a line feed.
    AString& rawLine(AString& out, int32_t record, int32_t row, int16_t selected) override;

    JQAbpBase* fBase;
    ARange fRange;
};

// Sets the pointer to null, then destroys the formatter it held.
void deleteFormatterAndClear(ALineFormatter** formatter);
