// The row markup builder: a list row written from a table of column descriptions. A raw
// line "fields#trailer" is loaded; each shown column gathers some of its TAB-separated
// fields and turns them into text by its type's kind; the row is the columns' cells and
// a rule line, or a table, then "#" and the trailer, and may be made a clickable region.
#pragma once

#include "base/containers/cstrdic.h"
#include "base/strings/bstring.h"

#include <cstdint>
#include <vector>

class ASplitString;
class ATableCellSource;
class ATextFilter;

class ARowColumnType
{
public:
    ARowColumnType();

    int16_t fKind;
    // Kind 3: the name of the list of coded values.
    AString fListName;
    int16_t fShownFields[10];
    int16_t fKeyFields[10];
    int16_t fShownFieldCount;
    int16_t fKeyFieldCount;
};

class ARowColumn
{
public:
    ARowColumn();

    // Prefix, number format or heading text, by the kind of the column's type.
    AString fText;
    // Written after every non-empty field the column shows.
    AString fSeparator;
    int16_t fTypeIndex;
};

class ARowTableSpec
{
public:
    ARowTableSpec();

    ATableCellSource* fCellSource;
    // Its first character separates the table's rows and cells.
    AString fSeparators;
    AString fTableName;
    AString fRowLayout;
};

class ARowMarkupBuilder
{
public:
    // The kinds of cell.
    enum : int16_t {
        kPlain = 0,
        kNumber = 1,
        kFixed = 2,
        kCodedValue = 3,
        kDate = 4,
        kHeading = 7,
        kIcon = 8,
        kFlagIcon = 9,
        kMarkIcon = 10,
    };

    ARowMarkupBuilder();
    ~ARowMarkupBuilder();
    ARowMarkupBuilder(const ARowMarkupBuilder&) = delete;
    ARowMarkupBuilder& operator=(const ARowMarkupBuilder&) = delete;

    // Plain: the fields are turned from tagged text into plain text.
    void setLine(const char* line, int16_t plain);
    AString& fieldText(AString& out, int16_t field);
    int16_t fieldLength(int16_t field);
    // The row's markup; a table when a table layout is given.
    AString& buildRow(AString& out, int32_t row, int16_t clickable, const ARowTableSpec* table);
    // Key mode 0: the display text; nonzero: the text key. Index: the column's place in the row.
    AString& cellText(AString& out, const ARowColumn& column, int16_t keyMode, int16_t index);
    AString& keyText(AString& out, int16_t keyColumn);
    int32_t keyNumber(int16_t keyColumn);
    // Day-month-year for display; year, month and day together as a key. A date that fits
    // neither the compact form of eight characters nor a separated form is kept as given.
    AString& formatDate(AString& out, const char* text, int16_t keyMode);

    ATextFilter* fKeyFilter;
    // List name -> AStringMap of coded values (not owned).
    AStringKeyMap fValueLists;
    std::vector<ARowColumnType*> fTypes;
    std::vector<ARowColumn*> fShownColumns;
    std::vector<ARowColumn*> fKeyColumns;
    int16_t fShownCount;
    ASplitString* fFields;
    AString fTrailer;
    int16_t fMarkedColumn;
    int16_t fRowAttribute;
    int16_t fAttributeSwitch;
    int16_t fAlternateRows;

private:
    // The empty text for -1 and for a number outside the fields.
    const char* field(int16_t number) const;
    AString gather(const ARowColumn& column, const ARowColumnType& type, int16_t keyMode) const;
};
