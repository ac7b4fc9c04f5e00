/*
 * Gives the atlas lists their search field, the base behind it, the saving and restoring of text
 * and position, and the reading of a clicked row as a place on a map. attachItems prepares the
 * field and then calls setUpList, where the concrete list opens its base through openBase and
 * creates its search. On refresh the list uses restoreSearch and showSearchPlace; on a click it
 * uses hitPlace, writePlace and mapPane. fBase lives from openBase until detachFromParent and must
 * outlast the search that reads it.
 */
#include "panes/rows/LR_Atlas.h"

#include <cstdio>
#include <cstdlib>

#include "app/application/object/app.h"
#include "app/data/windows/captioncontrol.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"
#include "document/views/grender.h"
#include "framework/commands/fcommand.h"
#include "framework/controls/fcontrol.h"
#include "panes/bottom/atlasmapcontrol.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/docks/DockLeftPane.h"
#include "panes/lists/typeahead/vqsearchinlist.h"

namespace {
const char kLRAtlasUnit[] = "LR_Atlas";
const char kPlaces[] = "TOPO";
// The change a field reports for a new text.
constexpr int32_t kTextChange = 6;
constexpr int32_t kNoSelection = -2;
constexpr int16_t kLinkHit = 3;
// The state's values of the place shown on a map.
constexpr int32_t kMapWidth = 26;
constexpr int32_t kMapHeight = 27;
// The coordinates are stored as text, unlike the size above. LR_AtlasAllMap also writes these two
// keys as plain numbers, so a change here must be made there too.
constexpr int16_t kPlaceX = 28;
constexpr int16_t kPlaceY = 29;
} // namespace

VQ_IMPLEMENT_CLASS(LR_Atlas, LRPane, "LR_Atlas", 0)

void LR_Atlas::attachToParent()
{
    VQPane::attachToParent();
    fFrame1 = checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kLRAtlasUnit, 53);
    fDockLCRPane =
        checkAlloc(objectCast<DockLCRPane>(findAncestor(DockLCRPane::staticClassInfo())), kLRAtlasUnit, 54);
}

void LR_Atlas::attachItems()
{
    LRPane::attachItems();
    if (fLayoutItem)
        fLayoutItem->fFixedLength = kPreferredLength;
    setTogglePicture(kHeaderPicture);
    fSearchField = checkAlloc(objectCast<AEditBox>(getItem(kSearchField)), kLRAtlasUnit, 75);
    fSearchField->setMaxLength(kFieldLength);
    fSearchField->addDependent(this);
    fSearchField->setText(AString(""));
    // Pasted text stops before a copyright sign; its tabs and line breaks become blanks.
    fSearchField->setFilter(checkAlloc(new ACaptionControl(fSearchField), kLRAtlasUnit, 79));
    // Comes last because the overrides use fSearchField and expect the list's renderer to exist.
    setUpList(kPlaces, fSearchField);
}

void LR_Atlas::detachFromParent()
{
    // The pointer is only dropped, since the component tree owns the search. The base is deleted
    // after LRPane::detachFromParent, so that it is still there while the children that read it
    // are taken down.
    fListSearch = nullptr;
    LRPane::detachFromParent();
    delete fBase;
    fBase = nullptr;
}

ACommand* LR_Atlas::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command == kSearchField)
        return gNoChangeCommand;
    return LRPane::doMenuCommand(command, value);
}

void LR_Atlas::update(AComponent* source, AChangeSet& codes)
{
    LRPane::update(source, codes);
    if (fSearchField && source == fSearchField && hasChangeCode(codes, kTargetChange))
        fSearchField->selectAll();
}

void LR_Atlas::saveState(APaneState* state)
{
    ListPane::saveState(state);
    // The key is -1 until a concrete constructor sets it. The two lists use 1054 and 1064, so
    // their texts do not overwrite each other in one state.
    if (state && fSearchField)
        state->setUserText(fSearchTextKey, fSearchField->getText().text());
}

void LR_Atlas::clearSearchText()
{
    if (fSearchField)
        fSearchField->setText(AString(""));
}

JQAbpBase* LR_Atlas::openBase(const char* name, const char* unit, int32_t baseLine, int32_t searchLine)
{
    if (fBase)
        assertFailed(unit, baseLine);
    if (fListSearch)
        assertFailed(unit, searchLine);
    fBase = JQAbpBase::openOrTold(gDocBase, name);
    return fBase;
}

void LR_Atlas::restoreSearch()
{
    ALeftPaneState* left = getLeftState();
    if (!left || !fSearchField)
        return;
    if (left->fNew) {
        fSearchField->setText(AString(""));
        fTopPosition = 0;
        fSelection = kNoSelection;
        // Setting the text reports the same change as typing would; it is withdrawn so that the
        // restored text is not taken for new input.
        fSearchField->cancelChange(kTextChange);
    } else if (left->fHisto) {
        fSearchField->setText(left->getUserText(fSearchTextKey));
        fTopPosition = left->getUserInfo(fTopPositionKey, 0);
        fSelection = left->getUserInfo(fSelectionKey, 0);
        fSearchField->cancelChange(kTextChange);
    }
}

void LR_Atlas::showSearchPlace()
{
    showSavedPlace();
    postChange(0);
    if (fSearchField)
        fSearchField->becomeTarget(false);
}

LR_Atlas::Place LR_Atlas::readPlace(const char* link)
{
    // For example, "0:512:3:0.25:0.5" gives map 512, frame 3, x 0.25 and y 0.5, while "0:512:3"
    // leaves both coordinates at -1.
    const ASplitString items(link ? link : "", ':');
    Place place;
    place.doc = atol32(items.item(1));
    place.frame = static_cast<int16_t>(std::atol(items.item(2)));
    if (items.count() > 3)
        place.x = atofC(items.item(3));
    if (items.count() > 4)
        place.y = atofC(items.item(4));
    return place;
}

void LR_Atlas::writePlace(AppState* state, const Place& place, bool coordinates)
{
    TheApp* app = gTheAppObject;
    const APoint size = app ? app->getMediaSize(place.doc) : APoint(0, 0);
    state->setUserInfo(kMapWidth, size.h);
    state->setUserInfo(kMapHeight, size.v);
    // The coordinates already in the state stay as they were, so a caller reusing a state must
    // replace them itself.
    if (!coordinates)
        return;
    // Room for any coordinate's whole digits: a damaged row's, cut, would name another place.
    char text[320];
    // The longest "%f" text of a finite double has a sign, 309 digits, a point, 6 decimals and the
    // closing zero: 318 characters, which fits in 320.
    printFixedC(place.x, text, sizeof text);
    state->setUserText(kPlaceX, text);
    printFixedC(place.y, text, sizeof text);
    state->setUserText(kPlaceY, text);
}

AAtlasMapControl* LR_Atlas::mapPane(const char* unit, int32_t line)
{
    auto* dock =
        checkAlloc(objectCast<DockLeftPane>(findAncestor(DockLeftPane::staticClassInfo())), unit, line);
    DockLCRPane* frame = dock->fDockLCR;
    // The central area may hold another kind of pane, in which case the cast gives null; callers
    // must test the result.
    return frame ? dynamic_cast<AAtlasMapControl*>(frame->fFlashPane) : nullptr;
}

bool LR_Atlas::hitPlace(ARenderer* list, Place& place)
{
    if (!list || list->hitKind() != kLinkHit)
        return false;
    const AString link = list->hitLink();
    if (link.length() == 0)
        return false;
    place = readPlace(link.text());
    return true;
}
