// The row sources of the lists (feeders) and the line formatters that turn a record's raw
// line into the display markup of a row. A feeder maps a display row to a record through
// its order, reads the record's raw line and has its formatter, or an attached row markup
// builder, write the row.
#pragma once

#include "app/lists/sfeeders_order.h"
#include "base/core/bref.h"
#include "base/strings/bstring.h"
#include "document/model/greader.h"

#include <cstdint>

// The unit its sources' errors name.
inline constexpr char kSfeedersUnit[] = "sfeeders";

class ARowMarkupBuilder;
class ARowTableSpec;

class ALineFormatter
{
public:
    ALineFormatter();
    virtual ~ALineFormatter();
    ALineFormatter(const ALineFormatter&) = delete;
    ALineFormatter& operator=(const ALineFormatter&) = delete;

    // A stored text as a raw line: the text itself.
    virtual AString& textToLine(AString& out, const char* text);
    // A raw line as a row: the line itself. rowMode is the feeder's value; selected marks
    // the row.
    virtual AString& format(AString& out, int32_t record, const char* line, int16_t rowMode,
                            int16_t selected);

    // Nonzero: the row is written as a display-markup table.
    int16_t fTable;
    // Nonzero: a marked row is written like any other.
    int16_t fNoMark;
    int16_t fWidthPercent;
    // The table width text.
    AString fWidth;
};

// The attribute of a row for the builder, read from its raw line; 0 here.
class ARowAttribute
{
public:
    virtual ~ARowAttribute() = default;
    virtual int16_t attributeOf(const char*) { return 0; }
};

class AFeeder : public ALineSource
{
public:
    AFeeder();
    // Releases the order, deletes the formatter and the row attribute object; the builder
    // and the table layout are their attacher's.
    ~AFeeder() override;
    AFeeder(const AFeeder&) = delete;
    AFeeder& operator=(const AFeeder&) = delete;

    // The display text of a row: the record's raw line, through the builder or the
    // formatter when there is one.
    AString& getLineText(AString& out, int32_t row, int16_t selected);
    virtual int32_t count() = 0;
    // The raw line of a record; row is -1 when the caller has no display row.
    virtual AString& rawLine(AString& out, int32_t record, int32_t row, int16_t selected);
    virtual int32_t recordOfRow(int32_t row) { return row; }
    virtual int16_t rowAttribute(int32_t) { return 0; }
    // The text key of a column of the loaded record: the builder's, else empty.
    virtual AString& keyText(AString& out, int16_t column);
    virtual int32_t keyNumber(int16_t) { return 0; }
    // Makes a record the current one for the keys: loads its line into the builder.
    virtual void loadRecord(int32_t record, int16_t forcePlain);
    // The keys of the records [first, first + count) are asked next, each record loaded in
    // turn: a feeder that reads them from a base may read them together. Nothing here.
    virtual void readKeysAhead(int32_t, int32_t) {}
    // The keys of columns 0 to columns - 1 of the records read ahead, each record's `width`
    // apart from `into`, the last one left loaded: false when they are to be asked record by
    // record.
    virtual bool keysAhead(int16_t, uint32_t*, size_t) { return false; }

    void setOrder(AFeederOrder* order);
    int32_t mapRow(int32_t row);

    void lineText(AString& out, int32_t index, int16_t selected) override
    {
        getLineText(out, index, selected);
    }
    int32_t lineCount() override { return count(); }

    ALineFormatter* fFormatter = nullptr;
    ARowAttribute* fAttribute = nullptr;
    int16_t fTaggedFields = 1;
    AFeederOrder* fOrder = nullptr;
    ARowMarkupBuilder* fBuilder = nullptr;
    const ARowTableSpec* fTableSpec = nullptr;
    int16_t fClickableRows = 0;
};

// Sets the pointer to null, then destroys the formatter it held.
void deleteFormatterAndClear(ALineFormatter** formatter);
