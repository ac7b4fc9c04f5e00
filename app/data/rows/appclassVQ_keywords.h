// The keywords of the thematic classification, for the keyword list with a filter field:
// each row is an entry of the theme headings of the general data set, shown as its path of
// headings, one level a line, in the styles that the description gives each level.
#pragma once

#include "app/lists/sfeeders.h"

#include <cstdint>

class AThemeKeywordLineFormatter : public ALineFormatter
{
public:
    // The raw line: two identifying fields, then the headings from the top level down,
    // separated by TABs.
    AString& format(AString& out, int32_t record, const char* line, int16_t rowMode,
                    int16_t selected) override;
};

class AThemeKeywordFeeder : public AFeeder
{
public:
    AThemeKeywordFeeder();

    int32_t count() override;
    AString& rawLine(AString& out, int32_t record, int32_t row, int16_t selected) override;

    int16_t fDataSet;
    int16_t fBase;
};
