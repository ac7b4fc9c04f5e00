/*
 * Turns clicks on the atlas strip into frame changes, zoom steps and opened documents, and works
 * out which buttons suit the map on screen. The layer buttons work through the current AppState:
 * doMenuCommand writes the chosen frame into fNumFrame, moves the movie and posts a change, and
 * commandStatus compares that same field with layerFrame to mark the layer shown. The map is
 * reached through AAtlasMapControl and may be absent, so the result of mapControl is tested before
 * use. layerFrame and mapButtonLook depend on their arguments alone.
 */
#include "panes/bottom/DockBottomAtlasPane.h"

#include <initializer_list>

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "framework/controls/fcontrol.h"
#include "panes/bottom/atlasmapcontrol.h"
#include "panes/docks/DockLCRPane.h"

namespace {

const char kDockBottomAtlasPaneUnit[] = "DockBottomAtlasPane";

// Map types whose layers sit in other frames than a plain map's.
constexpr int16_t kWorldMapType = 71;
constexpr int16_t kRegionMapType = 69;
// The type assumed when there is no state.
constexpr int16_t kNoStateMapType = 14;
constexpr int16_t kActivitiesFrame = 1;
constexpr int16_t kWorldReliefFrame = 1;

} // namespace

VQ_IMPLEMENT_CLASS(DockBottomAtlasPane, ABottomStrip, "DockBottomAtlasPane", 0)

VQPane** DockBottomAtlasPane::stripSlot()
{
    return &fDockLCR->fDockBottomAtlasPane;
}

void DockBottomAtlasPane::attachItems()
{
    ABottomStrip::attachItems();
    // __LINE__ is handed in by each call, since written inside the lambda it would give the same
    // number for all the buttons.
    auto button = [this](int16_t id, int32_t line) {
        return checkAlloc(objectCast<AIconButton>(getItem(id)), kDockBottomAtlasPaneUnit, line);
    };
    fCountryButton = button(kCountries, __LINE__);
    fCitiesButton = button(kCities, __LINE__);
    fDivisionsButton = button(kDivisions, __LINE__);
    fFlagButton = button(kFlag, __LINE__);
    fEconomyButton = button(kEconomy, __LINE__);
    fActivitiesButton = button(kActivities, __LINE__);
    fFactSheetButton = button(kFactSheet, __LINE__);
    setTooltip(kZoomOut, 38);
    setTooltip(kZoomIn, 39);
}

void DockBottomAtlasPane::installActions()
{
    ABottomStrip::installActions();
    // Each id doubles as the command number, which is why commandStatus and doMenuCommand switch
    // on the button ids.
    for (int16_t id :
         std::initializer_list<int16_t>{kCountries, kCities, kDivisions, kActivities, kRelief, kFactSheet,
                                        kEconomy, kZoomOut, kZoomIn, kZoomReset, kFlag})
        addAction(id, this, id, nullptr);
}

void DockBottomAtlasPane::refresh()
{
    ABottomStrip::refresh();
    postChange(0);
}

int32_t DockBottomAtlasPane::layerFrame(int16_t layer, int16_t mapType, bool pageCommand)
{
    // The world map opened as the atlas's start shows its countries in frame 0 and its
    // relief in the frame after them, where the table's would have it share the
    // countries' frame.
    if (layer == kRelief && pageCommand && mapType == kWorldMapType)
        return kWorldReliefFrame;
    // Example: relief is frame 2 on a plain map such as type 14, 1 on type 69 and 0 on type 71;
    // divisions are frame 1 on the plain map and 0 on the other two.
    switch (layer) {
    case kCountries:
    case kCities:
        return 0;
    case kDivisions:
        return mapType == kWorldMapType || mapType == kRegionMapType ? 0 : 1;
    case kRelief:
        return mapType == kWorldMapType ? 0 : mapType == kRegionMapType ? 1 : 2;
    case kActivities:
        return kActivitiesFrame;
    default:
        return -1;
    }
}

AAtlasMapControl* DockBottomAtlasPane::mapControl() const
{
    // AAtlasMapControl does not derive from a pane class, so the pane in the Flash slot is
    // cross-cast at run time; an empty slot or a pane without this interface gives null.
    return fDockLCR ? dynamic_cast<AAtlasMapControl*>(fDockLCR->fFlashPane) : nullptr;
}

int16_t DockBottomAtlasPane::mapType(AppState* state)
{
    return state && gTheAppObject ? gTheAppObject->getDocType(state->getDocNo()) : kNoStateMapType;
}

bool DockBottomAtlasPane::pageCommandFlag(AppState* state)
{
    return state && state->getUserInfo(kPageCommandKey) == 1;
}

int32_t DockBottomAtlasPane::linkedDocument(int16_t button)
{
    if (!fFrame)
        return -1;
    ADocRecord record;
    fFrame->getCurrentDocRecord(record);
    // The layer buttons fall to the default, and mapButtonLook makes no use of the -1 for them.
    switch (button) {
    case kFactSheet:
        return record.fRef1;
    case kEconomy:
        return record.fRef2;
    case kFlag:
        return record.fRef3;
    default:
        return -1;
    }
}

DockBottomAtlasPane::ButtonLook DockBottomAtlasPane::mapButtonLook(int16_t button, bool hasState,
                                                                   int16_t mapType, bool pageCommand,
                                                                   int16_t stateFrame, int32_t linkedDoc)
{
    const bool world = mapType == kWorldMapType;
    // A layer shows checked while its frame is on screen, which needs a state. The relief
    // button tests the frame its command selects, whatever opened the map.
    const int16_t layer = hasState && stateFrame == layerFrame(button, mapType, pageCommand) ? 5 : 1;
    // Document 0 counts as a link, here as in doMenuCommand; a negative number turns the button
    // off.
    const int16_t link = linkedDoc < 0 ? 2 : 1;
    // Example: type 14 at frame 0 without a page command hides countries, gives cities 5 and
    // leaves divisions, whose frame is 1, at 1. Type 71 opened by a page command at frame 1 gives
    // countries 1 and relief 5, with activities visible but at 2.
    switch (button) {
    case kCountries:
        return {pageCommand, pageCommand ? layer : int16_t(2)};
    case kCities: {
        const bool shown = !pageCommand && mapType != kRegionMapType && !world;
        return {shown, shown ? layer : int16_t(2)};
    }
    case kDivisions:
        return {!world, world || pageCommand ? int16_t(2) : layer};
    case kRelief:
        return {true, hasState ? layer : int16_t(2)};
    case kActivities:
        return {world, !world || pageCommand ? int16_t(2) : layer};
    case kFactSheet:
    case kEconomy:
    case kFlag:
        return {!world, world ? int16_t(2) : link};
    default:
        return {true, 2};
    }
}

int16_t DockBottomAtlasPane::commandStatus(int16_t command, AActionEvent* value)
{
    AIconButton* button = nullptr;
    switch (command) {
    case kCountries:
        button = fCountryButton;
        break;
    case kCities:
        button = fCitiesButton;
        break;
    case kDivisions:
        button = fDivisionsButton;
        break;
    case kActivities:
        button = fActivitiesButton;
        break;
    case kFactSheet:
        button = fFactSheetButton;
        break;
    case kEconomy:
        button = fEconomyButton;
        break;
    case kFlag:
        button = fFlagButton;
        break;
    // Relief has no button field: mapButtonLook shows it on every map, so its visibility needs no
    // setting.
    case kRelief:
        break;
    case kZoomOut:
    case kZoomIn: {
        AAtlasMapControl* map = mapControl();
        return map && map->canZoom(command == kZoomOut ? 1 : 0) ? 1 : 2;
    }
    case kZoomReset: {
        AAtlasMapControl* map = mapControl();
        // Index 1 is what the reset command sets, so the button goes off once the map is there.
        return map && map->getZoomIndex() == 1 ? 2 : 1;
    }
    default:
        return ABottomStrip::commandStatus(command, value);
    }
    AppState* state = getAppState();
    const ButtonLook look = mapButtonLook(command, state != nullptr, mapType(state), pageCommandFlag(state),
                                          state ? state->fNumFrame : int16_t(-1), linkedDocument(command));
    // Visibility is set as a side effect of the status request, so a button appears or goes when
    // its status is next asked for.
    if (button)
        button->setVisible(look.shown);
    return look.status;
}

ACommand* DockBottomAtlasPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    AAtlasMapControl* map = mapControl();
    switch (command) {
    case kCountries:
    case kCities:
    case kDivisions:
    case kRelief:
    case kActivities: {
        AppState* state = getAppState();
        if (state && map) {
            const int32_t frame = layerFrame(command, mapType(state), pageCommandFlag(state));
            // The state takes the frame before the change is posted: the statuses are worked out
            // from fNumFrame, and a stale value would keep the old layer checked. The five
            // commands here each have a frame in layerFrame, so -1 is not stored.
            state->fNumFrame = static_cast<int16_t>(frame);
            map->gotoFrame(frame);
            postChange(0);
        }
        return gNoChangeCommand;
    }
    case kFactSheet:
    case kEconomy:
    case kFlag: {
        const int32_t doc = linkedDocument(command);
        if (doc >= 0 && gTheAppObject)
            gTheAppObject->openMediaDoc(doc, 0, 0);
        return gNoChangeCommand;
    }
    case kZoomOut:
    case kZoomIn:
        if (map)
            map->stepZoom(command == kZoomOut ? 1 : 0);
        postChange(0);
        return gNoChangeCommand;
    case kZoomReset:
        if (map)
            map->setZoomIndex(1);
        postChange(0);
        return gNoChangeCommand;
    default:
        return ABottomStrip::doMenuCommand(command, value);
    }
}
