#include "app/data/rows/appclassVQ_lines.h"

#include "app/application/object/app.h"
#include "app/data/rows/appclassVQ_rows_lines.h"
#include "app/lists/lo_base.h"
#include "base/strings/bstrutil.h"

#include <cstring>
#include <string>

namespace {

ALineRowHooks gRowHooks;

const char* const kTableEscapes = "&<>*[]|";

AString number(int32_t value)
{
    return AString(static_cast<long>(value), "%ld");
}

// The type code of a record: the low 16 bits of its number.
int16_t typeCode(const char* text)
{
    return static_cast<int16_t>(static_cast<uint32_t>(loAtol(text)) & 0xFFFF);
}

} // namespace

// ---- row services -----------------------------------------------------------------------

void ALineRowServices::install(const ALineRowHooks& hooks)
{
    gRowHooks = hooks;
}

const ALineRowHooks& ALineRowServices::hooks()
{
    return gRowHooks;
}

AString ALineRowServices::escapeRowText(const char* text, const char* set)
{
    return rowtext::escape(text, set);
}

AString ALineRowServices::escapePlainRowText(const char* text, const char* extra)
{
    const AString set = AString("/\\{}") + (extra ? extra : "");
    return escapeRowText(text, set.text());
}

int16_t ALineRowServices::useRefDb()
{
    return gRowHooks.useRefDb ? gRowHooks.useRefDb() : 0;
}

AString ALineRowServices::refDbEntry(int32_t document)
{
    if (!useRefDb() || !gRowHooks.readRefDbEntry)
        return AString();
    return gRowHooks.readRefDbEntry(document);
}

// ---- ATableLineFormatter ----------------------------------------------------------------

ATableLineFormatter::ATableLineFormatter() : fTypeIconOnly(0), fLabelStyleB(1)
{
    fWidthPercent = 100;
}

AString ATableLineFormatter::tableRow(const char* line, int16_t selected)
{
    const ASplitString fields(line, '\t', 0);
    const int32_t reference = loAtol(fields.item(0));
    const int16_t type = typeCode(fields.item(1));
    const AString label = ALineRowServices::escapeRowText(fields.item(2), kTableEscapes);

    // Made in one buffer: a list makes a row for every line it lays out.
    std::string row;
    row.reserve(64 + label.length());
    if (fTable) {
        row += "/&TABLE:";
        row += fWidth.text();
        row += ":N0:[[";
        if (type != 0)
            TheApp::appendIconCell(row, type, reference, fTypeIconOnly);
        else
            row += "-5,0,0,0,0:0| ";
        row += '*';
        row += type != 0 ? "100,0,0,0,14:0|" : "100,0,0,0,0:0|";
    } else {
        row += TheApp::buildRowIcons(type, reference, nullptr).text();
    }
    if (!ALineRowServices::useRefDb()) {
        row += fLabelStyleB ? "/B " : "/A ";
        if (selected && !fNoMark)
            row += "/@C9/";
        else if (type != 0)
            row += "/@C12/";
        row.append(label.text(), label.length());
    } else {
        const AString plain = label.removeChars("\r\n");
        row.append(plain.text(), plain.length());
        row += "/8\t";
        row += ALineRowServices::refDbEntry(reference).text();
        row += "/0";
    }
    if (fTable)
        row += "]]&/";
    AString out;
    out.assign(row.data(), static_cast<uint32_t>(row.size()));
    return out;
}

AString& ATableLineFormatter::format(AString& out, int32_t, const char* line, int16_t, int16_t selected)
{
    out = tableRow(line, selected);
    return out;
}

// ---- AListLineFormatter -----------------------------------------------------------------

AString& AListLineFormatter::format(AString& out, int32_t record, const char* line, int16_t rowMode,
                                    int16_t selected)
{
    ATableLineFormatter::format(out, record, line, rowMode, selected);
    const ASplitString fields(line, '\t', 0);
    out += "#";
    out += fields.item(0);
    return out;
}

// ---- ARechIndexLineFormatter ------------------------------------------------------------

ARechIndexLineFormatter::ARechIndexLineFormatter(int32_t headingRecord) : fHeadingRecord(headingRecord) {}

AString& ARechIndexLineFormatter::format(AString& out, int32_t record, const char* line, int16_t,
                                         int16_t selected)
{
    const ASplitString fields(line, '\t', 0);
    const char* heading = fields.item(0);
    const char* countText = fields.item(1);
    const int32_t n = loAtol(countText);
    const int32_t digits = n >= 10000 ? 5 : n >= 1000 ? 4 : n >= 100 ? 3 : n >= 10 ? 2 : 1;
    const int32_t width = 9 * (digits + 2);

    out = AString();
    if (!fTable) {
        out += heading;
        out += " (";
        out += countText;
        out += ")";
    } else if (record == fHeadingRecord) {
        out += "/\"1 ";
        out += ALineRowServices::escapeRowText(heading, kTableEscapes);
    } else {
        out += "/&TABLE:100%:N0:[[T100,0,0,0,0:0|";
        if (selected)
            out += "/9 ";
        out += "///B ";
        out += ALineRowServices::escapeRowText(heading, kTableEscapes);
        out += "*-" + number(width) + ",0,0,0,0:0|/>";
        if (selected)
            out += "/9";
        out += "/B  (";
        out += countText;
        out += ")]]&/";
    }
    out += "#";
    if (record != fHeadingRecord) {
        out += fields.item(2);
        out += ":";
        out += fields.item(3);
        out += ":";
        out += fields.item(4);
        out += ":";
        out += number(record);
    }
    return out;
}

// ---- AFolderLineFormatter ---------------------------------------------------------------

AString& AFolderLineFormatter::format(AString& out, int32_t record, const char* line, int16_t rowMode,
                                      int16_t selected)
{
    const ASplitString fields(line, '\t', 0);
    AString list;
    for (int16_t i = 1; i < fields.count(); ++i) {
        if (i > 1)
            list += ",";
        list += number(i);
    }
    const AString rest = fields.joinItems("\t", list.text());
    const int32_t kind = loAtol(fields.item(0));

    const ASplitString restFields(rest.text(), '\t', 0);
    if (kind == 2) {
        out = formatPxrRow(record, rest.text(), rowMode, selected);
    } else if (fields.item(0)[0] == '@') {
        // An online document's line holds its type code and its title, no number: the
        // code takes the number's place too, so that the title shows as a document's.
        const AString shown = AString(restFields.item(0)) + "\t" + rest;
        ATableLineFormatter::format(out, record, shown.text(), rowMode, selected);
    } else {
        ATableLineFormatter::format(out, record, rest.text(), rowMode, selected);
    }

    out += "#";
    out += fields.item(0);
    out += ",";
    out += restFields.item(0);
    return out;
}

AString AFolderLineFormatter::formatPxrRow(int32_t, const char* rest, int16_t, int16_t selected)
{
    const ASplitString fields(rest, '\t', 0);
    AString row = "/&TABLE:" + fWidth + ":N0:[[-5,0,0,0,0:0| *100,0,0,0,0:0|";
    row += fLabelStyleB ? "/B " : "/A ";
    row += selected && !fNoMark ? "/@C9/" : "/@C12/";
    row += ALineRowServices::escapeRowText(fields.item(1), kTableEscapes);
    row += "]]&/";
    return row;
}

// ---- ADataSetLineFormatter --------------------------------------------------------------

ADataSetLineFormatter::ADataSetLineFormatter()
{
    fWidthPercent = 100;
}

AString& ADataSetLineFormatter::format(AString& out, int32_t, const char* line, int16_t, int16_t)
{
    const ASplitString pieces(line, "#", 0);
    out = "/&TABLE:100%:N0:[[100,0,0,0,0:0|//";
    out += TheApp::escapeChars(pieces.item(0), "[]&#|{}:*");
    out += "]]&/#";
    out += pieces.item(1);
    return out;
}
