#include "app/data/rows/appclassVQ_keywords.h"
#include "app/data/records/appclassVQ.h"

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"

namespace {

// The general data set "GLB" and its theme headings "GLB:THMHDG".
constexpr int16_t kGeneralDataSet = 1;
constexpr int16_t kThemeHeadings = 5;
// The first heading's field; the two before it identify the entry.
constexpr int16_t kFirstLevel = 2;

JQAccessor* generalDataSet(int16_t number)
{
    AVQDataManager* manager = gTheAppObject ? gTheAppObject->getDataManager() : nullptr;
    JQAccessor* dataSet = manager ? manager->getDataSet(number) : nullptr;
    if (!dataSet)
        assertFailed(kAppclassVQUnit, __LINE__);
    return dataSet;
}

} // namespace

AString& AThemeKeywordLineFormatter::format(AString& out, int32_t, const char* line, int16_t, int16_t)
{
    ASplitString fields(line ? line : "", '\t', 0, "\n");
    AString styles;
    if (gDocBase)
        gDocBase->lookupUserString(styles, "THM_MOTCLEF_STYLES");
    ASplitString styleItems(styles.text(), ',');

    AString body;
    for (int16_t i = kFirstLevel; i < fields.count(); ++i) {
        const auto level = static_cast<int16_t>(i - kFirstLevel);
        // A line break of a table cell: backslash and "n".
        if (body.length() > 0)
            body += "\\n";
        for (int16_t k = 0; k < level; ++k)
            body += "  ";
        body += "//";
        body += styleItems.item(level);
        body += TheApp::escapeChars(fields.item(i), "&<>*[]|");
    }
    out = "/&TABLE:100%:N0:[[T100,0,0,0,0:0|";
    out += body;
    out += "]]&/#";
    out += fields.item(0);
    out += "|";
    out += fields.item(1);
    return out;
}

AThemeKeywordFeeder::AThemeKeywordFeeder() : fDataSet(kGeneralDataSet), fBase(kThemeHeadings)
{
    if (fDataSet < 0 || fBase < 0)
        assertFailed(kAppclassVQUnit, __LINE__);
    auto* formatter = checkAlloc(new AThemeKeywordLineFormatter(), kAppclassVQUnit, __LINE__);
    formatter->fTable = 1;
    fFormatter = formatter;
}

int32_t AThemeKeywordFeeder::count()
{
    return generalDataSet(fDataSet)->getDocCount(fBase);
}

AString& AThemeKeywordFeeder::rawLine(AString& out, int32_t record, int32_t, int16_t)
{
    JQAccessor* dataSet = generalDataSet(fDataSet);
    out = AString();
    dataSet->getDocField(out, fBase, record, 0);
    return out;
}
