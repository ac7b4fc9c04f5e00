// The texts that lists read from the data sets: pop-up tree lists with their sub-lists,
// group label tables, and raw row lines with the dates and number formats of their
// columns. The first byte chooses the reader; the rest is the text. A label table gives
// each key the texts of its line, as a plain scan of the lines finds them.
#include "fuzz_support.h"

#include "app/lists/sfeeders_rows.h"
#include "panes/lists/popups/upopup_source.h"
#include "panes/lists/trees/treeliner_group.h"

#include <map>
#include <memory>
#include <string>
#include <utility>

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

// The label table against a plain scan of its lines, the last line of a key holding: where
// every key is a plain number, each key gives its line's label and count text and no other.
void checkLabels(ATreeLabels& table, const std::string& text)
{
    std::map<int32_t, std::pair<std::string, std::string>> scan;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const size_t tab = line.find('\t');
        const std::string key = line.substr(0, tab);
        if (key.empty() || key.size() > 9 || key.find_first_not_of("0123456789") != std::string::npos)
            return;
        const std::string rest = tab == std::string::npos ? std::string() : line.substr(tab + 1);
        const size_t tab2 = rest.find('\t');
        const std::string count = tab2 == std::string::npos ? std::string() : rest.substr(tab2 + 1);
        scan[std::stoi(key)] = {rest.substr(0, tab2), count.substr(0, count.find('\t'))};
    }
    for (const auto& [key, texts] : scan)
        if (std::string(table.label(key, 0).text()) != texts.first ||
            std::string(table.countText(key).text()) != texts.second)
            __builtin_trap(); // a key with another line's texts
    if (table.fLabels.count() != static_cast<int32_t>(scan.size()) ||
        (scan.count(1000000000) == 0 && table.label(1000000000, 0).length() != 0))
        __builtin_trap(); // a key no line has
}

void labels(const std::string& text)
{
    ATreeLabels table(text.c_str());
    for (Pix p = table.fLabels.first(); p; table.fLabels.next(p)) {
        int32_t key = table.fLabels.key(p);
        table.label(key, 0);
        table.countText(key);
    }
    checkLabels(table, text.substr(0, text.find('\0')));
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
