#include "app/data/rows/appclassVQ_rows_lines.h"

#include "app/application/object/app.h"
#include "app/data/rows/appclassVQ_lines.h"
#include "app/lists/lo_base.h"
#include "base/strings/bstrutil.h"

#include <cstring>

namespace {

// The characters that end or restructure a row when they come from data.
const char kLineMarkup[] = "#&/<>*[]|{}";
const char kTableMarkup[] = "&<>*[]|";

AString rowNumber(int32_t value)
{
    return AString(static_cast<long>(value), "%ld");
}

// The code as a row key holds it: its first two "#"-pieces joined by "_JQ_", the rest
// dropped; a code without "#" as it is.
AString netKeyOf(const char* code)
{
    if (!std::strchr(code, '#'))
        return AString(code);
    const ASplitString pieces(code, '#', 0, "\n");
    return AString(pieces.item(0)) + "_JQ_" + pieces.item(1);
}

} // namespace

int16_t rowtext::typeCode(const char* text)
{
    return static_cast<int16_t>(static_cast<uint32_t>(loAtol(text)) & 0xFFFF);
}

AString rowtext::iconCode(int32_t value)
{
    return "/!" + rowNumber(value) + "!/";
}

AString rowtext::escape(const char* text, const char* set)
{
    const auto escaped = [set](char c) {
        const auto u = static_cast<unsigned char>(c);
        return c == '#' || (u >= 14 && u <= 31) || (c != 0 && std::strchr(set, c));
    };
    // A run of backslashes before an escaped character or the end is doubled, so that none of
    // them takes the escape's backslash; elsewhere a backslash is copied as it stands.
    AString out;
    for (const char* p = text ? text : ""; *p; ++p) {
        const char* after = p;
        while (*after == '\\')
            ++after;
        if (escaped(*p) || (*p == '\\' && (*after == 0 || escaped(*after))))
            out.append("\\", 1);
        out.append(p, 1);
    }
    return out;
}

bool TheApp::isMediaType(int16_t type)
{
    return type < 0 || (type >= 5 && type <= 17) || type == 70;
}

// ---- ANetLineFormatter ---------------------------------------------------------------------

ANetLineFormatter::ANetLineFormatter(int16_t showSummary) : fShowSummary(showSummary) {}

AString& ANetLineFormatter::format(AString& out, int32_t, const char* line, int16_t, int16_t selected)
{
    const ASplitString fields(line, '\t', 0, "\n");
    const AString title = rowtext::escape(fields.item(0), kLineMarkup);
    const AString key = netKeyOf(fields.item(1));
    const AString icon = rowtext::iconCode(23);

    AString row;
    if (fTable) {
        const char* const shade = fShowSummary ? ",4:0|" : ",0:0|";
        row = "/&TABLE:100%:N0:[[-20,0,0,0";
        row += shade;
        row += icon;
        row += "*100,0,0,0";
        row += shade;
        row += "/B";
        row += selected ? "/@C9/" : "/@C12/";
        row += title;
        if (fShowSummary) {
            // The summary's markup is meant to take effect, but a "#" would start the key.
            row += "]*[0,0,2,0,0:0|/A/@C12/";
            row += rowtext::escape(fields.item(3), "");
            row += "]*[0,0,2,0,0:0|/A/0";
            row += rowtext::escape(key.text(), kLineMarkup);
        }
        row += "]]&/";
    } else {
        row = icon + title;
    }
    row += "#";
    row += key;
    row += ";";
    row += title;
    out = row;
    return out;
}

// ---- ADisplayModeLineFormatter -------------------------------------------------------------

AString& ADisplayModeLineFormatter::format(AString& out, int32_t, const char* line, int16_t, int16_t)
{
    const ASplitString fields(line, '\t', 0, "\n");
    const int16_t type = rowtext::typeCode(fields.item(1));
    // A "#" in a title would start the row's key: it is escaped with the table characters.
    const AString title = rowtext::escape(fields.item(2), kTableMarkup);
    const AString icon = rowtext::iconCode(type + 4);
    const int32_t document = loAtol(fields.item(0));

    if (!fTable)
        return out = icon + title + "#" + fields.item(0);
    const AString picture = TheApp::isMediaType(type) ? "/!-1!" + rowNumber(document) + "/" : AString(" ");
    AString row = "/&TABLE:" + fWidth + ":N0:[[-88:100,0,0,0,0:0|/|" + picture;
    row += "]*[-88,0,0,0,0:0|/|" + title;
    row += "]*[-88,0,0,0,0:0|/|" + icon;
    row += "]]&/#";
    row += fields.item(0);
    return out = row;
}

// ---- AHistoryLineFormatter -----------------------------------------------------------------

AString& AHistoryLineFormatter::format(AString& out, int32_t, const char* line, int16_t, int16_t selected)
{
    const ASplitString fields(line, '\t', 0, "\n");
    const int16_t type = rowtext::typeCode(fields.item(1));
    const AString title = rowtext::escape(TheApp::stripStyleCodes(fields.item(2)).text(), kLineMarkup);
    const AString icon = rowtext::iconCode(type + 4);

    if (!fTable)
        return out = icon + title + "#" + fields.item(0);
    AString row = "/&TABLE:100%:N0:[[-20,0,0,0,0:0|" + icon + "*-180,0,0,0,0:0|";
    if (selected)
        row += "/@C9/";
    row += title;
    row += "]]&/#";
    row += fields.item(0);
    return out = row;
}
