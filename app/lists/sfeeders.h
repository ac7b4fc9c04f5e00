// The base of the line formatters, which turn one record's raw line into the display
// markup of a list row.
#pragma once

#include "base/bstring.h"

#include <cstdint>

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
