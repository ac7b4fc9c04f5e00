/*
 * Lists the whole base of places and answers a click in one of three ways: it opens a media
 * window, moves the map already on screen, or pushes a new application state for another map.
 * LR_Atlas calls setUpList once the search field is ready, and refresh then brings back the saved
 * text and position. A clicked place travels to the map through the state's user values, so these
 * are written before the map is told to use them.
 */
#include "panes/rows/LR_AtlasAllMap.h"

#include "app/application/object/app.h"
#include "app/data/rows/appclassVQ_rows_dataset.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/core/bref.h"
#include "base/errors/berror.h"
#include "document/views/grender.h"
#include "framework/controls/fcontrol.h"
#include "panes/bottom/atlasmapcontrol.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/lists/typeahead/vqsearchinlist.h"

namespace {
const char kLRAtlasAllMapUnit[] = "LR_AtlasAllMap";
// Where the whole list shows a map: its frame count, and the article kind without a
// document state.
constexpr int16_t kMapFrames = 3;
constexpr int16_t kDefaultDocType = 2;
} // namespace

VQ_IMPLEMENT_CLASS(LR_AtlasAllMap, LR_Atlas, "LR_AtlasAllMap", 0)

LR_AtlasAllMap::LR_AtlasAllMap()
{
    fTopPositionKey = 1052;
    fSelectionKey = 1053;
    fSearchTextKey = 1054;
}

void LR_AtlasAllMap::setUpList(const char* baseName, AEditBox*)
{
    if (!renderer())
        assertFailed(kLRAtlasAllMapUnit, 88);
    // An empty name never reaches openBase. If the base does not open, there are no rows and no
    // search, but the change below is still posted.
    if (baseName && *baseName && openBase(baseName, kLRAtlasAllMapUnit, 90, 91)) {
        showRows(checkAlloc(new AFormattedDataSetFeeder(fBase, &kWholeFileRange), kLRAtlasAllMapUnit, 94),
                 true);
        renderer()->invalidate();
        fListSearch = checkAlloc(initObject(new AVQSearchInList(this, kSearchField, kListView, fBase, 0)),
                                 kLRAtlasAllMapUnit, 103);
        fSearchField->show();
    }
    postChange(0);
}

void LR_AtlasAllMap::refresh()
{
    LR_Atlas::refresh();
    restoreSearch();
    showSearchPlace();
}

void LR_AtlasAllMap::rowClicked(ARenderer* list)
{
    AppState* state = getAppState();
    Place place;
    if (!hitPlace(list, place))
        return;
    TheApp* app = gTheAppObject;
    // Media documents are settled before mapPane is called, so opening one does not depend on an
    // enclosing left dock.
    if (place.doc >= 0 && app && app->isMediaDoc(place.doc)) {
        app->openMediaDoc(place.doc, 0, 0);
        return;
    }
    AAtlasMapControl* map = mapPane(kLRAtlasAllMapUnit, 136);
    // Both coordinates must be above 0: a link without them reads as -1 and is not usable, nor is
    // one with a 0. The map is part of the test, so usable also implies that map is not null.
    const bool usable = place.x > 0 && place.y > 0 && map;
    if (!state)
        return;
    if (place.doc == state->getDocNo()) {
        // The map is on screen: it moves to the place in the same state.
        state->fNumFrame = place.frame;
        state->fNbFrame = kMapFrames;
        if (map)
            map->gotoFrame(place.frame);
        // The strips above and below the map are told of the new frame; either may be absent.
        for (VQPane* strip : {fDockLCRPane->fDockTopAtlasPane, fDockLCRPane->fDockBottomAtlasPane})
            if (strip)
                strip->postChange(0);
        writePlace(state, place, usable);
        // writePlace left the coordinates alone in this case, so those of an earlier click would
        // remain in the reused state; "-1" marks that there are none.
        if (!usable) {
            state->setUserText(28, "-1");
            state->setUserText(29, "-1");
        }
        // The scale is computed from the state, so this must follow writePlace.
        if (map)
            map->computeAtlasScale(state);
        if (usable)
            map->showAtlasMap(state->getDocNo());
        return;
    }
    const ADocState* doc = state->getDocState();
    // The current document's kind is passed on as the starting point for choosing how the new one
    // is displayed.
    const int16_t kind = doc ? doc->fDocType : kDefaultDocType;
    const int16_t display = app ? app->docDisplayKind(place.doc, kind) : kind;
    AppState* next = checkAlloc(fFrame1->buildAppState(1, 0, 0, 1, -1, display, kScreenModeSalle),
                                kLRAtlasAllMapUnit, __LINE__);
    next->setDocNo(place.doc);
    next->fNbFrame = kMapFrames;
    next->fNumFrame = place.frame;
    writePlace(next, place, usable);
    // Not a copy: the dock records the new map when it shows this state.
    if (next->fLeftState)
        next->fLeftState->fClone = 0;
    pushAppState(next);
}
