// The rows of the online results, of the picture tiles and of the navigation history: each
// turns one TAB-separated record into the display markup of a list row followed by "#" and
// the row's key.
#pragma once

#include "app/lists/sfeeders.h"
#include "base/strings/bstring.h"

#include <cstdint>

// An online result: title, document code, (unused), summary. In table form one row of icon
// and title, and with the summary shown two more rows, the summary and the code. The key is
// the code (its "#" written "_JQ_"), ";" and the title.
class ANetLineFormatter : public ALineFormatter
{
public:
    explicit ANetLineFormatter(int16_t showSummary);

    AString& format(AString& out, int32_t record, const char* line, int16_t rowMode,
                    int16_t selected) override;

    int16_t fShowSummary;
};

// A picture tile: document number, type code, title. The picture (media only), the title
// and the type icon stacked in a table of fixed width; the key is the number as written.
class ADisplayModeLineFormatter : public ALineFormatter
{
public:
    AString& format(AString& out, int32_t record, const char* line, int16_t rowMode,
                    int16_t selected) override;
};

// A history state: key, icon type, title. The selected row's title in colour 9.
class AHistoryLineFormatter : public ALineFormatter
{
public:
    AString& format(AString& out, int32_t record, const char* line, int16_t rowMode,
                    int16_t selected) override;
};

// The helpers the row writers share.
namespace rowtext {
// The low 16 bits of the decimal number at the start of the text, as a signed value.
int16_t typeCode(const char* text);
// "/!", the number, "!/".
AString iconCode(int32_t number);
// The text as row markup shows it: a backslash before "#", before each character of the set
// and before the control characters that protect the next one (14 to 31); a backslash that
// would protect an escaped character or the row's key is itself escaped.
AString escape(const char* text, const char* set);
} // namespace rowtext
