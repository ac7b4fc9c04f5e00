// The line formatter of the country-statistics results shown as a tree: each entry a
// one-cell table with three of its texts on three lines, then "#" and the entry number.
#pragma once

#include "app/lists/sfeeders.h"
#include "base/strings/bstring.h"

#include <cstdint>

class ATavuneLineFormatter : public ALineFormatter
{
public:
    // The entry's line: number TAB three texts TAB the three texts shown TAB title.
    AString& format(AString& out, int32_t record, const char* line, int16_t rowMode,
                    int16_t selected) override;
};
