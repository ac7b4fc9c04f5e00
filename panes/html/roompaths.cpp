/*
 * Picks a data file of the rooms' data set and builds checked paths below a folder. Both functions
 * answer failure with an empty path, so a result must be tested before use.
 */
#include "panes/html/roompaths.h"

#include "app/application/object/app.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/records/appdataVQ.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"

namespace {
constexpr int16_t kRoomsDataSet = 8;
} // namespace

APath roomsBaseFile()
{
    TheApp* app = gTheAppObject;
    AVQDataManager* manager = app ? app->getDataManager() : nullptr;
    JQAccessor* rooms = manager ? manager->getDataSet(kRoomsDataSet) : nullptr;
    APath file;
    if (!rooms)
        return file;
    // The rooms' files lie in one folder: a damaged one is told once, and any other names it.
    manager->availableOrTold(kRoomsDataSet, "Une partie des salles", true);
    // Stops at the first entry that yields a path; broken entries are passed over.
    for (int16_t entry = 0; entry < rooms->entryCount() && file.isEmpty(); ++entry)
        if (!rooms->brokenFile(entry))
            rooms->getBaseFileSpec(file, entry, 0);
    return file;
}

APath pathBelow(const APath& folder, const char* name)
{
    if (folder.isEmpty() || !name || !*name)
        return APath();
    const ASplitString items(name, "/\\");
    APath path = folder;
    // The path grows one item at a time: "a/b.swf" gives folder, folder/a, folder/a/b.swf. One
    // refused item drops the whole path, not just its tail.
    for (int16_t i = 0; i < items.count(); ++i) {
        if (!isPlainFileName(items.item(i)))
            return APath();
        path = APath(path, items.item(i));
    }
    return path;
}
