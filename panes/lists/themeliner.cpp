/*
 * Turns the labels of theme trees into inline markup. One liner leaves the work to a shared
 * function, the other builds a two-cell row whose style follows the label's depth.
 */
#include "panes/lists/themeliner.h"

#include "app/data/appclassVQ_rows_theme.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

AString AThemeTreeLiner::formatLabel(const char* label, int16_t hasChildren)
{
    return themeTreeLabel(label, hasChildren, fLabelStyle);
}

namespace {

const char* chronoThemeIcon(const char* label)
{
    static const struct
    {
        const char* name;
        const char* icon;
    } kIcons[] = {{"Arts", "/!32!/"}, {"Homme", "/!33!/"}, {"Sciences", "/!31!/"}, {"Histoire", "/!30!/"}};
    // Compares only the start, ignoring case, so "histoire ancienne" matches "Histoire". A label
    // that still has its leading TABs matches no name, which limits the icons to depth 0.
    for (const auto& entry : kIcons)
        if (strncasecmp(label, entry.name, std::strlen(entry.name)) == 0)
            return entry.icon;
    return "";
}

} // namespace

AString AChronoThemeTreeLiner::formatLabel(const char* label, int16_t hasChildren)
{
    const char* text = label ? label : "";
    int32_t depth = 0;
    while (*text == '\t') {
        ++text;
        ++depth;
    }
    // Keeps the style number between 1 and 6: two TABs give 3, eight give 6.
    if (depth > 5)
        depth = 5;
    AString out;
    if (hasChildren) {
        char style[16];
        std::snprintf(style, sizeof style, "/\"%ld", static_cast<long>(depth + 1));
        out += style;
        out += "/&TABLE:100%:N2:[[-20,0,0,0,0:0|/@X/*100,0,0,0,0:0|";
        out += chronoThemeIcon(label ? label : "");
        out += "  ";
    } else {
        out += "/&TABLE:100%:N2:[[-20,0,0,0,0:0|/!3!/*100,0,0,0,0:0|";
    }
    out += text;
    out += "]]&/";
    return out;
}
