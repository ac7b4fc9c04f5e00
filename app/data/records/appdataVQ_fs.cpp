/*
 * Loads the description of a room page and finds its title. A key or a room and tab pair is looked
 * up in its own index, which yields a record number; loadRecord fetches that record's line from
 * the data manager and readLine spreads it over the fields. Both the index and the product data
 * manager must exist before a lookup, or an assertion fails. An entry without a title can borrow
 * one by loading its parents in turn.
 */
#include "app/data/records/appdataVQ_fs.h"

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"

#include <cstring>

namespace {

// The rooms' data set and its FS column.
constexpr int16_t kRooms = 8;
constexpr int16_t kFsColumn = 2;

// Null without an application object; loadByKey asserts on that.
JQAbpBase* fsIndex()
{
    return gTheAppObject ? gTheAppObject->fFsSalleBase : nullptr;
}

JQAbpBase* roomTabIndex()
{
    return gTheAppObject ? gTheAppObject->fFsSalleOngletBase : nullptr;
}

} // namespace

AFSEntry::AFSEntry(const char* key)
{
    loadByKey(key);
}

AFSEntry AFSEntry::fromRoomTab(int16_t room, int16_t tab)
{
    AFSEntry entry;
    entry.loadByRoomTab(room, tab);
    return entry;
}

void AFSEntry::loadByKey(const char* key)
{
    if (!key || !*key)
        return;
    JQAbpBase* index = fsIndex();
    if (!index)
        assertFailed(kAppdataVQUnit, __LINE__);
    const int32_t record = index->findExact(key, nullptr);
    // Record 0 is valid; only a negative number means the key was not found.
    if (record >= 0)
        loadRecord(record);
    else
        errorStream(1) << key << " non presente dans fs.abp"
                       << "\n";
}

void AFSEntry::loadByRoomTab(int16_t room, int16_t tab)
{
    if (room < 0 || tab < 0)
        return;
    // Room 3 and tab 2 are looked up as "3_2".
    AString key(static_cast<long>(room), "%ld");
    key += "_";
    key += AString(static_cast<long>(tab), "%ld");
    JQAbpBase* index = roomTabIndex();
    if (!index)
        assertFailed(kAppdataVQUnit, __LINE__);
    const int32_t record = index->findExact(key.text(), nullptr);
    if (record >= 0)
        loadRecord(record);
    else
        errorStream(1) << key.text() << " non presente dans sal_ong.abp"
                       << "\n";
}

void AFSEntry::loadRecord(int32_t record)
{
    AVQDataManager* manager = gProductDataManager;
    if (!manager)
        assertFailed(kAppdataVQUnit, __LINE__);
    readLine(manager->getField(kRooms, kFsColumn, record).text());
}

// Items are known by position alone. The room is stored plus one, which is what isEmpty relies on:
// "0" gives 1, a real room, while "-1" gives 0, an empty entry.
void AFSEntry::readLine(const char* line)
{
    const ASplitString items(line ? line : "", ':');
    const int16_t n = items.count();
    // Numbers read as a 32-bit run-time reads them: one past the range is held at its end,
    // never wrapped onto a small one (4294967297 would name document 1). The room's number
    // plus one is kept to its low 16 bits: the largest number must not overflow on the way.
    fSalle = static_cast<int16_t>(static_cast<uint32_t>(atol32(items.item(0))) + 1u);
    // A line with fewer items leaves the remaining fields at their previous values.
    for (int16_t i = 1; i <= 11 && i < n; ++i) {
        const char* item = items.item(i);
        switch (i) {
        case 1: {
            const AString word = AString(item).toUpper();
            // The word is compared in upper case, so "html" and "HTML" both give type 1.
            fDocType = std::strcmp(word.text(), "HTML") == 0  ? 1
                       : std::strcmp(word.text(), "SWF") == 0 ? 3
                                                              : -1;
            break;
        }
        case 2:
            fMode = static_cast<int16_t>(atol32(item));
            break;
        case 3: {
            // Once this item is present it replaces the default kind "appl".
            const ASplitString address(item, '=');
            fKind = AString(address.item(0));
            fTarget = AString(address.item(1));
            break;
        }
        case 4:
            fSalleType = AString(item);
            break;
        case 5:
            fParam1 = atol32(item);
            break;
        case 6:
            fParam2 = atol32(item);
            break;
        case 7:
            fParam3 = atol32(item);
            break;
        case 8:
            fFileName = AString(item);
            break;
        case 9:
            fFullSize = static_cast<int16_t>(atol32(item));
            break;
        case 10:
            fParentKey = AString(item);
            break;
        default:
            fTitle = AString(item);
            break;
        }
    }
    // A title may itself contain ':', which the split has cut into items 12 and up; they are
    // joined again with the colon put back.
    for (int16_t i = 12; i < n; ++i) {
        fTitle += ":";
        fTitle += items.item(i);
    }
}

AString AFSEntry::getTitle(int16_t inherit) const
{
    if (fTitle.length() != 0 || !inherit)
        return fTitle;
    std::set<std::string> visited;
    return titleAvoiding(visited);
}

AString AFSEntry::titleAvoiding(std::set<std::string>& visited) const
{
    // The search ends at the first entry that has a title, or at one without a parent, whose empty
    // title is returned.
    if (fTitle.length() != 0 || fParentKey.length() == 0)
        return fTitle;
    // The key is recorded before the parent is loaded. With parents A, then B, then A again, the
    // second A is refused and the title is empty; without this the recursion would not end.
    if (!visited.insert(fParentKey.text()).second)
        return AString();
    // A parent key absent from the index leaves a default entry with neither title nor parent, so
    // the search ends there with an empty title.
    const AFSEntry parent(fParentKey.text());
    return parent.titleAvoiding(visited);
}
