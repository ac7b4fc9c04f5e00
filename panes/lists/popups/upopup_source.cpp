#include "panes/lists/popups/upopup_source.h"

#include "base/errors/berror.h"

#include <memory>
#include <string>
#include <vector>

// ---------------------------------------------------------------- APopupTreeEntry

APopupTreeEntry::APopupTreeEntry(const char* line, int16_t enabled, int16_t marked)
    : fLine(line), fMarked(marked), fEnabled(enabled), fLeaf(1)
{
    std::string text = line ? line : "";
    size_t first = text.find('#');
    if (first == std::string::npos) {
        fLabel = AString(text.c_str());
        fKey = AString("");
        return;
    }
    size_t second = text.find('#', first + 1);
    fLabel = AString(text.substr(0, first).c_str());
    fKey = AString(
        text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1).c_str());
}

APopupTreeEntry::APopupTreeEntry(const char* label, const char* key, int16_t enabled, int16_t marked)
    : fLabel(label ? label : ""), fKey(key ? key : ""), fMarked(marked), fEnabled(enabled), fLeaf(1)
{
    fLine = AString((std::string(label ? label : "") + "#" + (key ? key : "")).c_str());
}

// ---------------------------------------------------------------- APopupTreeEntryMap

APopupTreeEntryMap::APopupTreeEntryMap() : ALongMap(nullptr) {}

APopupTreeEntryMap::~APopupTreeEntryMap()
{
    for (Pix p = first(); p; next(p)) {
        auto* entry = static_cast<APopupTreeEntry*>(contents(p));
        if (!entry)
            assertFailed(kUpopupUnit, 120);
        delete entry;
    }
    clear();
}

void APopupTreeEntryMap::add(APopupTreeEntry* entry)
{
    (*this)[fCount] = entry;
}

APopupTreeEntry* APopupTreeEntryMap::entryAt(int32_t index) const
{
    Pix p = seek(index);
    return p ? static_cast<APopupTreeEntry*>(contents(p)) : nullptr;
}

// ---------------------------------------------------------------- APopupTreeSource

APopupTreeSource::APopupTreeSource(AComponent* owner) : fOwner(owner) {}

APopupTreeSource::~APopupTreeSource() = default;

void APopupTreeSource::entryChosen(const char*, const char*, int16_t, PopupTree*) {}

int16_t APopupTreeSource::accepts(int16_t, int16_t)
{
    return 1;
}

void APopupTreeSource::entrySelected(int16_t, int16_t, int32_t) {}

AString APopupTreeSource::getText(const char*, int16_t)
{
    return AString("");
}

int16_t APopupTreeSource::isEnabled(int16_t, int16_t)
{
    return 1;
}

APopupTreeEntryMap* APopupTreeSource::parseText(const char* text, int16_t level)
{
    // Every CR and every LF ends a line (CR LF leaves an empty line between them); an
    // empty last line is dropped.
    std::string all = text ? text : "";
    if (all.empty())
        return nullptr;
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == '\n' || all[i] == '\r') {
            lines.push_back(all.substr(start, i - start));
            start = i + 1;
        }
    if (start < all.size())
        lines.push_back(all.substr(start));
    if (lines.empty())
        return nullptr;
    auto map = std::make_unique<APopupTreeEntryMap>();
    int16_t made = 0;
    for (const std::string& line : lines)
        if (APopupTreeEntry* entry = makeEntry(line.c_str(), level, made)) {
            map->add(entry);
            ++made;
        }
    return map.release();
}

int32_t APopupTreeSource::subTreeFlags(const char*, int16_t level, int32_t flags)
{
    if (level == 0)
        return flags;
    flags = (flags & ~0x000F) | 0x1;
    if (flags & 0x200)
        flags = (flags & ~0x00F0) | 0x20;
    return flags;
}

APopupTreeEntry* APopupTreeSource::makeEntry(const char* line, int16_t, int16_t)
{
    return new APopupTreeEntry(line, 1, 0);
}

APopupTreeEntryMap* APopupTreeSource::load(const char* key, int16_t level)
{
    AString text = getText(key, level);
    return parseText(text.text(), level);
}

AString APopupTreeSource::entryText(int16_t index, int16_t which, const char* key)
{
    std::unique_ptr<APopupTreeEntryMap> map(load(key, 0));
    if (!map)
        assertFailed(kUpopupUnit, 240);
    APopupTreeEntry* entry = map->entryAt(index);
    if (!entry)
        assertFailed(kUpopupUnit, 245);
    return AString(which == 1 ? entry->fLabel.text() : entry->fKey.text());
}

AString APopupTreeSource::subEntryText(int16_t top, int16_t sub, int16_t which)
{
    std::unique_ptr<APopupTreeEntryMap> topMap(load("", 0));
    if (!topMap)
        return AString("");
    APopupTreeEntry* entry = topMap->entryAt(top);
    if (!entry || entry->fLeaf)
        return AString("");
    AString key(entry->fKey.text());
    topMap.reset();
    std::unique_ptr<APopupTreeEntryMap> subMap(load(key.text(), 1));
    if (!subMap)
        return key;
    APopupTreeEntry* subEntry = subMap->entryAt(sub);
    if (!subEntry)
        return AString("");
    return AString(which == 1 ? subEntry->fLabel.text() : subEntry->fKey.text());
}
