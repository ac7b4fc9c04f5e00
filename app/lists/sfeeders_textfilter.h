// The text and filter feeders of the product's lists: the lines of an online result text,
// the rows of another feeder that hold a word beginning with a filter field's text, and the
// lines of a tree text searched forwards and backwards for a typed text.
#pragma once

#include "app/lists/sfeeders_concrete.h"
#include "base/strings/bstring.h"

#include <cstdint>

// One row per line of the result text; every CR and every LF cuts, so a CR LF pair leaves
// an empty row between its two lines.
class ANetResultFeeder : public ATextFeeder
{
public:
    // showSummary: the formatter's display flag.
    ANetResultFeeder(const char* text, int16_t showSummary);
};

// The rows of the source (its formatter shared, deleted once with the last of the two)
// whose fields hold a word beginning with the filter text, both read without style codes
// and through the data manager's character filter. The rows are ready on construction.
class AFilterEditFeeder : public AFilteredFeeder
{
public:
    AFilterEditFeeder(AFeeder* source, ALineFormatter* formatter, const char* filter);

    using AFilteredFeeder::normalize;
    // TAB runs as one blank, then style codes dropped and the character filter applied.
    AString normalize(const char* text) override;
};

// The lines of a tree text; the searches find the next or previous line holding a text.
class AEditSearchTreeFeeder : public ASearchableTextFeeder
{
public:
    AEditSearchTreeFeeder(const char* text, const char* separators);

    // From fromRow on (back to 0 for findPrevious); with wrap, one more pass from the other
    // end. -1 when no row holds the text or when the filter leaves nothing of it.
    int32_t findNext(const char* text, int32_t fromRow, int16_t wrap) override;
    int32_t findPrevious(const char* text, int32_t fromRow, int16_t wrap) override;
    // A raw line as it is searched: without style codes, through the character filter.
    virtual AString& searchText(AString& out, const char* line);

private:
    // Whether row holds key (already filtered); rows outside the feeder read empty.
    bool rowHolds(int32_t row, const AString& key);
};
