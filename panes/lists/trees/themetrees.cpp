#include "panes/lists/trees/themetrees.h"

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

const char kThemetreesUnit[] = "themetrees";
// The style prefix of the display markup: slash and double quotation mark.
const char kThemeStylePrefix[] = "/\"";
// What would split a row's table or start its key.
const char kCellEscapes[] = "&<>*[]|";
constexpr int32_t kDeepestChronoLevel = 5;
constexpr int16_t kThemeDocTable = 13;

// The label's leading TABs counted, and the text after all of them.
const char* skipTabs(const char* label, int32_t* depth)
{
    const char* text = label ? label : "";
    *depth = 0;
    while (*text == '\t') {
        ++text;
        ++*depth;
    }
    return text;
}

AString styleCode(int32_t depth)
{
    AString out(kThemeStylePrefix);
    out += AString(static_cast<long>(depth + 1), "%ld");
    return out;
}

// The icon of a chronology top theme, tested on the label as received.
const char* chronoThemeIcon(const char* label)
{
    static const struct
    {
        const char* name;
        const char* icon;
    } kIcons[] = {{"Arts", "/!32!/"}, {"Homme", "/!33!/"}, {"Sciences", "/!31!/"}, {"Histoire", "/!30!/"}};
    for (const auto& entry : kIcons)
        if (strncasecmp(label, entry.name, std::strlen(entry.name)) == 0)
            return entry.icon;
    return "";
}

} // namespace

AString AChronoThemeTreeLiner::formatLabel(const char* label, int16_t hasChildren)
{
    const char* received = label ? label : "";
    int32_t depth = 0;
    const char* text = skipTabs(received, &depth);
    if (depth > kDeepestChronoLevel)
        depth = kDeepestChronoLevel;
    // A theme named with a table delimiter must not cut its row.
    const AString shown = TheApp::escapeChars(text, kCellEscapes);
    AString out;
    if (hasChildren) {
        out += styleCode(depth);
        out += "/&TABLE:100%:N2:[[-20,0,0,0,0:0|/@X/*100,0,0,0,0:0|";
        out += chronoThemeIcon(received);
        out += "  ";
    } else {
        out += "/&TABLE:100%:N2:[[-20,0,0,0,0:0|/!3!/*100,0,0,0,0:0|";
    }
    out += shown;
    out += "]]&/";
    return out;
}

AString ALRThemeTreeLiner::formatLabel(const char* label, int16_t hasChildren)
{
    int32_t depth = 0;
    const char* text = skipTabs(label, &depth);
    AString out;
    if (hasChildren) {
        out += styleCode(depth);
        out += "/&TABLE:100%:N2:[[-20,0,0,0,0:0|/@X/*100,0,0,0,0:0|/@C13/";
        out += TheApp::escapeChars(text, kCellEscapes);
        out += "]]&/";
        return out;
    }
    // A document row: its number, then the type and title of its heading in the document
    // table, read afresh each time.
    const int32_t document = atol32(label ? label : "");
    AVQDataManager* manager = gTheAppObject ? gTheAppObject->getDataManager() : nullptr;
    JQAccessor* table = manager ? manager->getDataSet(kThemeDocTable) : nullptr;
    if (!table)
        assertFailed(kThemetreesUnit, 104);
    AString heading;
    table->getDocField(heading, 0, document, 1);
    const ASplitString pieces(heading.text(), '\t', 0);
    const auto type = static_cast<int16_t>(std::atol(pieces.item(1)));
    int16_t iconCount = 0;
    out += "/&TABLE:100%:N0:[[0,0,0,0,0:0|";
    out += TheApp::buildRowIcons(type, document, &iconCount);
    out += "*100,0,0,0,0:0|";
    out += TheApp::escapeChars(pieces.item(2), kCellEscapes);
    out += "]]&/";
    return out;
}
