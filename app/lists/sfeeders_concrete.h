// The general feeders: documents of one base of a data set, entries of a keyed base, the
// pieces of a text, and the rows of another feeder that match a filter text; and the
// picture resolver that reads a picture reference as a document number.
#pragma once

#include "app/data/records/udataman.h"
#include "app/lists/sfeeders.h"
#include "base/containers/clongdic.h"
#include "base/core/bref.h"
#include "base/strings/bstring.h"
#include "framework/drawing/fdraw_picture.h"

#include <cstdint>

class ASplitString;
class JQAbpBase;
class JQAccessor;

// Row r is document fBegin + r of the base; its text is the document's field.
class ADocFieldFeeder : public AFeeder
{
public:
    ADocFieldFeeder(JQAccessor* dataSet, int16_t base, const ARange& range);

    int32_t count() override;
    AString& rawLine(AString& out, int32_t record, int32_t row, int16_t selected) override;
    int32_t recordOfRow(int32_t row) override { return fBegin + row; }
    int16_t rowAttribute(int32_t record) override;

    AHeldDataSet fAccessor;
    int32_t fBegin;
    int32_t fEnd;
    int16_t fBase;
};

// The entries of a keyed base, from the start of a range to its end, or every entry when the
// range is empty. The base is the pane's: the feeder never closes it.
class ADataSetFeeder : public AFeeder
{
public:
    ADataSetFeeder(JQAbpBase* entries, const ARange* range);
    ADataSetFeeder(JQAbpBase* entries, const ARange& range) : ADataSetFeeder(entries, &range) {}

    int32_t count() override;
    // The entry's text and a line feed.
    AString& rawLine(AString& out, int32_t record, int32_t row, int16_t selected) override;

    JQAbpBase* fEntries;
    int32_t fBegin;
    int32_t fEnd;
};

// The pieces of a text cut at any of the separator characters.
class ATextFeeder : public AFeeder
{
public:
    ATextFeeder(const char* text, const char* separators);
    ~ATextFeeder() override;

    void setText(const char* text, const char* separators);
    int32_t count() override;
    AString& rawLine(AString& out, int32_t record, int32_t row, int16_t selected) override;

    ASplitString* fLines = nullptr; // owned
};

class ASearchableTextFeeder : public ATextFeeder
{
public:
    using ATextFeeder::ATextFeeder;

    // The row after or before fromRow; subclasses search theirs and answer -1 for none.
    virtual int32_t findNext(const char*, int32_t fromRow, int16_t) { return fromRow + 1; }
    virtual int32_t findPrevious(const char*, int32_t fromRow, int16_t) { return fromRow - 1; }
};

// The rows of a source feeder whose raw line holds a word that begins with the filter
// text, in the source's order. The filtered feeder holds a reference to its source, so
// that a formatter the two share is deleted once, with the source, the last of them.
class AFilteredFeeder : public AFeeder
{
public:
    AFilteredFeeder(AFeeder* source, const char* filter, ALineFormatter* formatter);
    ~AFilteredFeeder() override;

    // Fills the rows; the subclass calls it once its normalisation is in force.
    void applyFilter();
    int32_t count() override { return fRows.count(); }
    AString& rawLine(AString& out, int32_t record, int32_t row, int16_t selected) override;
    virtual int16_t matches(const char* text, const char* filter);
    virtual AString normalize(const char* text) { return AString(text ? text : ""); }
    // The same into a text of the caller's, which it replaces.
    AString& normalize(AString& out, const char* text)
    {
        out = normalize(text);
        return out;
    }

    // Display row -> the source's record.
    ALongMap fRows;
    AFeeder* fSource;
    AString fFilter;
    AString fSeparators;
};

// A picture reference read as a document number of one base of a data set.
class ABasePictureResolver : public APictureResolver
{
public:
    ABasePictureResolver(JQAccessor* dataSet, int16_t base);

    // The reference is a C text.
    void resolve(intptr_t reference, APictureSpec& spec) override;

    AHeldDataSet fAccessor;
    int16_t fBase;

protected:
    // Where the documents are read at this picture; null shows none.
    virtual JQAccessor* currentDataSet() { return fAccessor.get(); }
};
