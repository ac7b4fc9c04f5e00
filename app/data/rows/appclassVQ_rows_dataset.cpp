#include "app/data/rows/appclassVQ_rows_dataset.h"
#include "app/data/records/appclassVQ.h"

#include "app/data/rows/appclassVQ_lines.h"
#include "app/lists/lo_base.h"
#include "base/errors/berror.h"
#include "document/docbase/jqdocbase.h"

#include <cstring>

ARechAZFeeder::ARechAZFeeder(JQAbpBase* base, const ARange* range) : ADataSetFeeder(base, range)
{
    ALineFormatter* formatter =
        checkAlloc(new (kAppclassVQUnit, 1847) AListLineFormatter, kAppclassVQUnit, 1847);
    formatter->fTable = 1;
    fFormatter = formatter;
}

AFormattedDataSetFeeder::AFormattedDataSetFeeder(JQAbpBase* base, const ARange* range)
    : ADataSetFeeder(base, range)
{
    ALineFormatter* formatter =
        checkAlloc(new (kAppclassVQUnit, 1888) ADataSetLineFormatter, kAppclassVQUnit, 1888);
    formatter->fTable = 1;
    fFormatter = formatter;
}

AAtlasMapFeeder::AAtlasMapFeeder(JQAbpBase* base) : AFormattedDataSetFeeder(base, &kWholeFileRange) {}

void AAtlasMapFeeder::setRows(const char* text)
{
    fRows.clear();
    if (!text)
        return;
    for (const char* p = text;;) {
        fRows.append(loAtol(p));
        const char* separator = std::strpbrk(p, ",:");
        if (!separator)
            return;
        p = separator + 1;
    }
}

AString& AAtlasMapFeeder::rawLine(AString& out, int32_t record, int32_t, int16_t)
{
    const int32_t entry = fRows.fCount ? fRows.at(record) : record;
    fEntries->getDocText(out, entry);
    out += "\n";
    return out;
}
