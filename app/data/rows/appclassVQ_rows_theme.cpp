#include "app/data/rows/appclassVQ_rows_theme.h"

#include "app/data/rows/appclassVQ_rows_lines.h"

namespace {

constexpr int32_t kDeepestLevel = 5;
// The level code: slash and double quotation mark, then a themeNumber.
const char kLevelCode[] = "/\"";

AString themeNumber(int32_t value)
{
    return AString(static_cast<long>(value), "%ld");
}

} // namespace

AString themeTreeLabel(const char* label, int16_t hasChildren, int16_t tableMode)
{
    const char* text = label ? label : "";
    int32_t level = 0;
    while (*text == '\t') {
        ++text;
        ++level;
    }
    if (level > kDeepestLevel)
        level = kDeepestLevel;
    // The label's inline codes stay; what would split the table or start the key is escaped.
    const AString shown = rowtext::escape(text, "&<>*[]|");

    AString out;
    if (tableMode) {
        if (hasChildren && level == 0)
            out += AString(kLevelCode) + "1";
        out += "/&TABLE:100%:N:[[";
        if (level >= 1)
            out += themeNumber(-10 * level) + ",0,0,0,0:0| *";
        out += hasChildren ? "-14,0,0,0,0:0|/@X/*100,0,0,0,0:0|///T/0"
                           : "-14,0,0,0,0:0|/!3!/*100,0,0,0,0:0|///T";
        out += shown;
        out += "]]&/";
        return out;
    }
    for (int32_t i = 0; i < level; ++i)
        out += " ";
    if (hasChildren)
        out += AString(kLevelCode) + themeNumber(level + 1) + "/@X/";
    else
        out += "/!3!/"
               "/A";
    out += shown;
    return out;
}
