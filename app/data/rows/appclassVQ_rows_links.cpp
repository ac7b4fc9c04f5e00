#include "app/data/rows/appclassVQ_rows_links.h"

#include "app/application/object/app.h"
#include "app/lists/sfeeders.h"
#include "base/strings/bstrutil.h"

namespace {

AString recordLineOf(AFeeder* feeder, int32_t row)
{
    AString line;
    feeder->rawLine(line, feeder->mapRow(row), -1, 0);
    return line;
}

} // namespace

AString AFeederRowLink::getRowHelp(int32_t row)
{
    const AString line = recordLineOf(fFeeder, row);
    const ASplitString fields(line.text(), '\t', 0, "\n");
    return TheApp::stripStyleCodes(fields.item(0));
}

AString ALayoutRowLink::getRowHelp(int32_t row)
{
    const AString line = recordLineOf(fFeeder, row);
    const ASplitString fields(line.text(), '\t', 0, "\n");
    const int32_t n = fields.count();
    AString help;
    for (int32_t i = 2; i < n; ++i) {
        help += fields.item(static_cast<int16_t>(i));
        if (help.length() && i != 2 && i < n - 1)
            help += "\n";
    }
    return TheApp::stripStyleCodes(help.text());
}
