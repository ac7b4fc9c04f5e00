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
    if (rooms)
        rooms->getBaseFileSpec(file, 0, 0);
    return file;
}

APath pathBelow(const APath& folder, const char* name)
{
    if (folder.isEmpty() || !name || !*name)
        return APath();
    const ASplitString items(name, "/\\");
    APath path = folder;
    for (int16_t i = 0; i < items.count(); ++i) {
        if (!isPlainFileName(items.item(i)))
            return APath();
        path = APath(path, items.item(i));
    }
    return path;
}
