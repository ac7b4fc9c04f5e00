/*
 * Lists only the places of the map recorded in the left pane state and moves the map on screen to
 * the one clicked. setUpList ties a feeder and a filtering search to the same base; refresh then
 * loads the map's rows into the feeder. List and search must share the feeder's fRows, or typing
 * could lead to a place that is not listed.
 */
#include "panes/rows/LR_AtlasCurrentMap.h"

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/rows/appclassVQ_rows_dataset.h"
#include "app/frame/appclass.h"
#include "base/errors/berror.h"
#include "document/docbase/jqdocbase.h"
#include "document/views/grender.h"
#include "framework/controls/fcontrol.h"
#include "panes/bottom/atlasmapcontrol.h"
#include "panes/lists/typeahead/vqsearchinlist.h"

namespace {
const char kLRAtlasCurrentMapUnit[] = "LR_AtlasCurrentMap";
} // namespace

VQ_IMPLEMENT_CLASS(LR_AtlasCurrentMap, LR_Atlas, "LR_AtlasCurrentMap", 0)

LR_AtlasCurrentMap::LR_AtlasCurrentMap()
{
    fTopPositionKey = 1062;
    fSelectionKey = 1063;
    fSearchTextKey = 1064;
}

// Null until setUpList has opened its base and shown the feeder, which is why refresh tests it.
AAtlasMapFeeder* LR_AtlasCurrentMap::mapFeeder() const
{
    return dynamic_cast<AAtlasMapFeeder*>(fFeeder);
}

void LR_AtlasCurrentMap::setUpList(const char* baseName, AEditBox*)
{
    if (!renderer())
        assertFailed(kLRAtlasCurrentMapUnit, 102);
    if (baseName && *baseName && openBase(baseName, kLRAtlasCurrentMapUnit, 104, 105)) {
        auto* feeder = checkAlloc(new AAtlasMapFeeder(fBase), kLRAtlasCurrentMapUnit, 108);
        showRows(feeder, true);
        // The type-ahead looks only among the rows shown.
        fListSearch = checkAlloc(
            initObject(new AVQFilterSearchInList(this, &feeder->fRows, kSearchField, kListView, fBase, 0)),
            kLRAtlasCurrentMapUnit, 117);
        fSearchField->show();
    }
    postChange(0);
}

AString LR_AtlasCurrentMap::loadMapRows(int32_t doc)
{
    AString rows;
    TheApp* app = gTheAppObject;
    AVQDataManager* manager = app ? app->getDataManager() : nullptr;
    if (!manager || doc < 0)
        return rows;
    const ADocRecord record = manager->getDocRecord(doc);
    // The entry is read from the maps data set by the record's fNumber, without looking at the
    // record's own fLetterBase, so doc must be a map. An absent data set leaves the text empty.
    if (JQAccessor* maps = manager->getDataSet(kMapsDataSet))
        maps->getDocField(rows, kPlacesField, record.fNumber, 0);
    return rows;
}

void LR_AtlasCurrentMap::refresh()
{
    LR_Atlas::refresh();
    restoreSearch();
    AAtlasMapFeeder* feeder = mapFeeder();
    ALeftPaneState* left = getLeftState();
    if (feeder && left) {
        const AString rows = loadMapRows(left->getUserInfo(kShownMap, 0));
        // A map that lists no place has no row (an empty text would read as entry 0).
        feeder->setRows(rows.length() ? rows.text() : nullptr);
        showRows(feeder, true);
        if (auto* search = dynamic_cast<AVQFilterSearchInList*>(fListSearch))
            search->setRowSource(&feeder->fRows);
    }
    // Comes after the rows are in place, because the saved position and selection refer to them.
    showSearchPlace();
}

void LR_AtlasCurrentMap::rowClicked(ARenderer* list)
{
    AppState* state = getAppState();
    Place place;
    if (!hitPlace(list, place))
        return;
    AAtlasMapControl* map = mapPane(kLRAtlasCurrentMapUnit, 154);
    // Unlike in LR_AtlasAllMap, the document is not compared and no state is pushed: the click
    // changes only the frame and place within the current state.
    if (!map || !state)
        return;
    state->fNumFrame = place.frame;
    // Coordinates are written in every case, so a link without them stores "-1.000000" for both
    // and leaves nothing from an earlier click.
    writePlace(state, place, true);
    map->computeAtlasScale(state);
    map->showAtlasMap(state->getDocNo());
}
