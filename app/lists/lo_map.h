// Document lists kept under small numbers, owned by the map, saved with a state as one
// list file each and read back from them.
#pragma once

#include "app/lists/lo_base.h"
#include "base/containers/clongdic.h"

#include <cstdint>
#include <string>
#include <vector>

class ALoMap : public ALongMap
{
public:
    ALoMap() : ALongMap(nullptr) {}
    ~ALoMap() override;
    ALoMap(const ALoMap&) = delete;
    ALoMap& operator=(const ALoMap&) = delete;

    // Deletes every list held, then the map.
    void destroyLoMap();
    // The list under k + 1, still the map's; null when none (the key is then entered).
    ALo* getLoMapList(int16_t k);
    // The map holds a duplicate of the list (or null) under k + 1.
    void setLoMapList(int16_t k, ALo* list);
    ALoMap& copyLoMap(ALoMap& other);
    // The saved form at the file's position: the entry count, then each key and the path
    // of the "flt" file of its list (an empty line for none).
    void writeLoMap(AFile& file, const APath& folder, int16_t asCopy);
    // Reads the saved form. A path is taken only when it names one of this program's
    // "flt" or "lo" files in its temporary folder or the given folder; any other entry
    // stays empty.
    void readLoMap(AFile& file, int16_t copyFirst, const APath& folder);
    // The file that holds the last save has replaced the one before: the "flt" files of
    // the saves before it are deleted.
    void savedFilesReplaced();

    // Files written by the last save and by the saves before it, not yet deleted.
    std::vector<std::string> fLastSaveFiles;
    std::vector<std::string> fEarlierSaveFiles;

private:
    void deleteLists();
};

// Writes the list into the file of a state being saved. Where the disk refuses it (a full
// disk), no file of it stays, the person is told once, and the answer is false: the state
// is saved without the list, where the whole file that held the states was not saved.
bool writeListOrTell(ALo& list, const APath& target, int16_t asCopy);

// A path named by a saved state that may be opened as a list: one of this program's list
// files ("flt" or "lo" names) in its temporary folder or the given one, reached through
// no link.
bool isOwnListFile(const APath& path, const APath& folder);
