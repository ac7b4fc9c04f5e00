#include "app/data/rows/appclassVQ_groups.h"

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"

#include <cstring>
#include <string>

namespace {

const char kAppclassVQGroupsUnit[] = "appclassVQ_groups";

constexpr int16_t kThemeTable = 1;
constexpr int16_t kPxrTable = 20;

// One TAB item of the heading of a country-statistics entry, the numbers of its groups
// joined by commas or blanks; empty when it has none. A heading whose item is not such
// numbers (a file zeroed or turned over) reads as none, its file named once. A heading is a
// line of Windows text: its line end (CR LF, LF or CR) closes its last item, not a damage.
AString& pxrHeadingItem(AString& out, JQAccessor* dataSet, int32_t key, int16_t item)
{
    AString heading;
    // While its disc is away the item is empty.
    if (!dataSet) {
        out = "";
        return out;
    }
    dataSet->getTextField(heading, 0, key, 0);
    std::string line(heading.text(), heading.length());
    if (line.ends_with('\n'))
        line.pop_back();
    if (line.ends_with('\r'))
        line.pop_back();
    const ASplitString items(line.c_str(), '\t', 0);
    out = items.item(item);
    if (std::strspn(out.text(), "0123456789, ") != out.length()) {
        dataSet->tellDamagedField(0, key, 0);
        out = "";
    }
    return out;
}

// The statistics' data set, or null where it cannot be opened: its items are then empty, and
// choosing the statistics' screen says which file is at fault.
JQAccessor* pxrDataSet()
{
    AVQDataManager* manager = gTheAppObject ? gTheAppObject->getDataManager() : nullptr;
    return manager ? manager->getDataSet(kPxrTable) : nullptr;
}

} // namespace

JQAccessor* AThemeListSource::dataSetOf(int16_t number, int32_t line)
{
    AVQDataManager* manager = gTheAppObject ? gTheAppObject->getDataManager() : nullptr;
    JQAccessor* dataSet = manager ? manager->getDataSet(number) : nullptr;
    if (!dataSet)
        assertFailed(kAppclassVQGroupsUnit, line);
    return dataSet;
}

AThemeListSource::AThemeListSource() : fDataSet(dataSetOf(kThemeTable, 38)) {}

AString& AThemeListSource::getText(AString& out, int32_t key)
{
    JQAccessor* dataSet = fDataSet.get();
    if (!dataSet) {
        out = "";
        return out;
    }
    return dataSet->getDocField(out, 1, key, 0);
}

// The statistics' own data set only: the themes' is none of theirs to require.
APxrItem2Source::APxrItem2Source() : AThemeListSource(pxrDataSet()) {}

AString& APxrItem2Source::getText(AString& out, int32_t key)
{
    return pxrHeadingItem(out, fDataSet.get(), key, 2);
}

APxrItem1Source::APxrItem1Source() : AThemeListSource(pxrDataSet()) {}

AString& APxrItem1Source::getText(AString& out, int32_t key)
{
    return pxrHeadingItem(out, fDataSet.get(), key, 1);
}
