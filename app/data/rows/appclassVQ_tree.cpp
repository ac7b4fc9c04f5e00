#include "app/data/rows/appclassVQ_tree.h"

#include "app/application/object/app.h"
#include "base/strings/bstrutil.h"

namespace {

const char* const kCellEscapes = "&<>*[]|";
// Written as backslash and n: the table layout breaks the cell's line there.
const char* const kLineBreak = "\\n/H \\n";

} // namespace

AString& ATavuneLineFormatter::format(AString& out, int32_t, const char* line, int16_t, int16_t selected)
{
    const ASplitString fields(line, '\t', 0);
    AString key(fields.item(0));
    AString first = TheApp::escapeChars(fields.item(4), kCellEscapes);
    AString second = TheApp::escapeChars(fields.item(5), kCellEscapes);
    AString third = TheApp::escapeChars(fields.item(6), kCellEscapes);
    const char* firstSwitch = selected ? "/@C9/" : "/@C0/";
    const char* otherSwitch = selected ? "/@C9//A" : "/@C012//A";
    AString cell = firstSwitch;
    cell += "/B";
    cell += first;
    cell += kLineBreak;
    cell += otherSwitch;
    cell += second;
    cell += kLineBreak;
    cell += otherSwitch;
    cell += third;
    out = "";
    if (fTable) {
        out += "/&TABLE:";
        out += fWidth;
        out += ":N5:[[100,0,0,0,0:0|";
        out += cell;
        out += "]]&/";
    }
    // The row's key is read back from the text after the first "#".
    out += "#";
    out += key;
    return out;
}
