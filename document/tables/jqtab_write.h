// List rows written as inline table markup: a row template arranges numbered cells in
// rows and columns, and a cell source gives each cell's text and look.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"

class ATableCellSource
{
public:
    virtual ~ATableCellSource() = default;
    // The text of one cell and its width (negative: fixed), background colour number and
    // border sides; alternate is set for the marked rows of a list.
    virtual void cellText(AString& text, int16_t cell, int16_t& width, int16_t& background, uint16_t& borders,
                          int16_t alternate) = 0;
};

// What a list that shows its rows as tables keeps: the source of its cells, the separator
// of rows and cells, the table header ("100%:N0") and the layout ("0|1|-1,2|3|4": rows by
// ',', cells by '|', -1 continuing the cell on its left).
struct ATableRowTemplate
{
    ATableCellSource* fSource = nullptr;
    AString fSeparator;
    AString fHeader;
    AString fLayout;
};

// Positions (rows times columns) of one layout; the rows beyond are not written.
constexpr int32_t kMaxLayoutPositions = 50;

AString buildTableMarkup(ATableCellSource* source, const AString& layout, const AString& header,
                         const AString& separator, int16_t alternate);
AString buildTableMarkup(const ATableRowTemplate& row, int16_t alternate);
