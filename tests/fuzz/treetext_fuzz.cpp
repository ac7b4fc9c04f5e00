// The texts that lists read from the data sets: pop-up tree lists with their sub-lists,
// group label tables, and raw row lines with the dates and number formats of their
// columns. The first byte chooses the reader; the rest is the text.
#include "fuzz_support.h"

#include "app/lists/sfeeders_rows.h"
#include "panes/lists/popups/upopup_source.h"
#include "panes/lists/trees/treeliner_group.h"

#include <memory>
#include <string>

namespace {

// Every line's key names a sub-list: the same text again, one level down.
class TreeTextSource : public APopupTreeSource
{
public:
    explicit TreeTextSource(std::string text) : APopupTreeSource(nullptr), fText(std::move(text)) {}
    AString getText(const char*, int16_t) override { return AString(fText.c_str()); }
    APopupTreeEntry* makeEntry(const char* line, int16_t level, int16_t index) override
    {
        APopupTreeEntry* entry = APopupTreeSource::makeEntry(line, level, index);
        entry->fLeaf = static_cast<int16_t>(index % 2);
        return entry;
    }
    std::string fText;
};

void popupLists(const std::string& text)
{
    TreeTextSource source(text);
    std::unique_ptr<APopupTreeEntryMap> map(source.load("", 0));
    if (!map)
        return;
    for (int16_t i = 0; i < map->entryCount() && i < 64; ++i) {
        source.entryText(i, 1, "");
        source.subEntryText(i, static_cast<int16_t>(i / 2), 0);
        source.subTreeFlags(map->entryAt(i)->fKey.text(), 1, i * 0x111);
    }
}

void labels(const std::string& text)
{
    ATreeLabels table(text.c_str());
    for (Pix p = table.fLabels.first(); p; table.fLabels.next(p)) {
        int32_t key = table.fLabels.key(p);
        table.label(key, 0);
        table.countText(key);
    }
}

void rowLine(const std::string& text)
{
    ARowMarkupBuilder builder;
    auto* dates = new ARowColumnType;
    dates->fKind = ARowMarkupBuilder::kDate;
    dates->fShownFieldCount = dates->fKeyFieldCount = 2;
    dates->fShownFields[1] = dates->fKeyFields[1] = 1;
    auto* numbers = new ARowColumnType;
    numbers->fKind = ARowMarkupBuilder::kNumber;
    numbers->fShownFieldCount = 1;
    numbers->fShownFields[0] = 2;
    builder.fTypes = {dates, numbers};
    ARowColumn dateColumn;
    ARowColumn numberColumn;
    numberColumn.fTypeIndex = 1;
    builder.setLine(text.c_str(), static_cast<int16_t>(text.size() % 2));
    // The row's own third field as the number format of a column.
    AString format;
    builder.fieldText(format, 3);
    numberColumn.fText = format;
    builder.fShownColumns = {&dateColumn, &numberColumn};
    AString out;
    builder.buildRow(out, static_cast<int32_t>(text.size()), 1, nullptr);
    builder.cellText(out, dateColumn, 1, 0);
    builder.formatDate(out, text.c_str(), 0);
    builder.formatDate(out, text.c_str(), 1);
    delete dates;
    delete numbers;
}

} // namespace

VQ_FUZZ_HARNESS(treetext)
{
    vqfuzz::setUp(vqfuzz::Policy::kOutsideInput);
    if (size == 0 || size > 0x10000)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    vqfuzz::guarded([&] {
        switch (data[0] % 3) {
        case 0:
            popupLists(text);
            break;
        case 1:
            labels(text);
            break;
        default:
            rowLine(text);
            break;
        }
    });
    return 0;
}
