// The description of one page of a thematic room: a line of the rooms' FS column (data
// set 8), found by its FSCommand key or by its room and tab numbers.
#pragma once

#include "base/strings/bstring.h"

#include <cstdint>
#include <set>
#include <string>

class AFSEntry
{
public:
    // Looks the key up in the index of FS keys; an absent key leaves the defaults after a
    // message line, the empty key without one.
    explicit AFSEntry(const char* key);
    AFSEntry(const AFSEntry& other) = default;
    AFSEntry& operator=(const AFSEntry& other) = default;
    virtual ~AFSEntry() = default;

    // The entry of a room's tab, looked up under "room_tab".
    static AFSEntry fromRoomTab(int16_t room, int16_t tab);

    int16_t isEmpty() const { return fSalle <= 0 ? 1 : 0; }
    // The title, taken from the chain of parent keys when inherit is set and the entry has
    // none; a chain that comes back to a key already visited ends there.
    AString getTitle(int16_t inherit) const;

    AString getKind() const { return fKind; }
    AString getTarget() const { return fTarget; }
    AString getParentKey() const { return fParentKey; }
    // The entry that this one falls back to for its document type, title and page: its
    // parent's key.
    AString getLinkedName() const { return fParentKey; }
    AString getSalleType() const { return fSalleType; }
    AString getFileName() const { return fFileName; }

    virtual void loadByKey(const char* key);
    virtual void loadByRoomTab(int16_t room, int16_t tab);
    virtual void loadRecord(int32_t record);
    // Fills the fields from one line of the FS column, items apart by ':'.
    void readLine(const char* line);

    int16_t fSalle = 0;
    int16_t fDocType = -1;
    int16_t fMode = -1;
    AString fKind = AString("appl");
    AString fTarget;
    AString fParentKey;
    AString fSalleType;
    int32_t fParam1 = -1;
    int32_t fParam2 = -1;
    int32_t fParam3 = -1;
    int32_t fParam4 = 0;
    AString fFileName;
    AString fTitle;
    int16_t fFullSize = 0;

private:
    AFSEntry() = default;
    AString titleAvoiding(std::set<std::string>& visited) const;
};
