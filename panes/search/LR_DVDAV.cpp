/*
 * Fills the list of an advanced search's documents and decides on each refresh whether one of them
 * opens too. The refresh takes the query text from the search pane, settles top row and selection
 * from the application state, its left pane state and the dock mode, then opens a row or only
 * places the list. A click goes from hit link to document number. Where a document is to open as a
 * step, both routes build a new application state and push it.
 */
#include "panes/search/LR_DVDAV.h"

#include <cstdlib>

#include "app/application/object/app.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/lists/lo_base.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/lines/glines.h"
#include "document/views/grender.h"
#include "document/views/gviews.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/search/DockLeftRechAVPane.h"

namespace {

// The left dock's lists: a smaller Arial.
constexpr int16_t kListStyle = 1509;
const char kLRDVDAVUnit[] = "LR_DVDAV";
} // namespace

VQ_IMPLEMENT_CLASS(LR_DVDAV, LROptionsDVDPane, "LR_DVDAV", 0)

LR_DVDAV::LR_DVDAV()
{
    fTopPositionKey = kKeyTopLine;
    fSelectionKey = kKeyHitLine;
}

void LR_DVDAV::attachToParent()
{
    VQPane::attachToParent();
    fFrame = objectCast<Frame1>(findAncestor(Frame1::staticClassInfo()));
    fLCRPane = objectCast<DockLCRPane>(findAncestor(DockLCRPane::staticClassInfo()));
    fSearchPane = objectCast<DockLeftRechAVPane>(findAncestor(DockLeftRechAVPane::staticClassInfo()));
    // Later methods use fFrame and fSearchPane without testing them, so a pane placed under the
    // wrong ancestors has to be caught here.
    if (!fFrame || !fLCRPane || !fSearchPane)
        assertFailed(kLRDVDAVUnit, __LINE__);
}

void LR_DVDAV::attachItems()
{
    LROptionsDVDPane::attachItems();
    setListFont(kListStyle);
}

void LR_DVDAV::resetState(int32_t flag)
{
    LROptionsDVDPane::resetState(flag);
    fTopPosition = 0;
    fSelection = fFrame->getLeftDockMode() == 0 ? -2 : 0;
}

int16_t LR_DVDAV::displayKindOf(int32_t doc)
{
    TheApp* app = gTheAppObject;
    ADocState* docState = getDocState();
    const int16_t current = docState ? docState->fDocType : 0;
    return app ? app->docDisplayKind(doc, current) : current;
}

void LR_DVDAV::openDocument(int32_t doc, int16_t keepRight, int16_t screenMode)
{
    AppState* next = fFrame->buildAppState(1, 0, keepRight, 1, -1, displayKindOf(doc), screenMode);
    next->setDocNo(doc);
    pushAppState(next);
}

// A null left pane state leaves both fields as they were. The fallback of -1 counts as no chosen
// row in refresh, so nothing opens for it.
void LR_DVDAV::readSavedPlace(ALeftPaneState* left)
{
    if (!left)
        return;
    fTopPosition = left->getUserInfo(kKeyTopLine, -1);
    fSelection = left->getUserInfo(kKeyHitLine, -1);
}

void LR_DVDAV::refresh()
{
    LROptionsDVDPane::refresh();
    const AString text = fSearchPane->getStateText();
    setQuery(text.text());
    ARenderer* list = renderer();
    AppState* state = getAppState();
    // No row shown (an empty list, or a kind chosen of which a word left none) has none to
    // place or open: a missing link would read as document 0.
    if (text.length() == 0 || !list || !list->model() || !state || !fList || fList->fCount <= 0 ||
        getResultCount() <= 0)
        return;
    ALeftPaneState* left = state->fLeftState;
    const bool keepPanes = fFrame->getLeftDockMode() == 0;
    const bool leftNew = left && left->fNew;
    const bool leftRevisited = left && (left->fHisto || left->fClone);
    if (state->fHisto)
        readSavedPlace(left);
    // With dock mode 0 a new search opens nothing: -1 fails the test below and ends as -2.
    if (state->fLink == 0 && leftNew && keepPanes)
        fSelection = -1;
    bool open = false;
    // For row 0, a history step gives true whatever the mode; otherwise it takes fLink 0 and a
    // dock mode other than 0.
    if (fSelection >= 0)
        open = state->fHisto ? true : (state->fLink || keepPanes ? false : true);
    if (open) {
        if (leftNew) {
            fTopPosition = 0;
            fSelection = 0;
            const int32_t doc = atol32(rowLink(0).text());
            state->setDocNo(doc);
            fSearchPane->saveState(left);
            // The searching state gets its document, place and mark before the push, while it is
            // still the current one.
            state->fTemporaire = 1;
            openDocument(doc, 0, state->fScreenMode);
        } else if (leftRevisited) {
            // Only the place comes back here; a push would add a step while the reader is moving
            // through old ones.
            readSavedPlace(left);
        } else {
            const int32_t row = fSelection > 0 ? fSelection : 0;
            openDocument(atol32(rowLink(row).text()), 0, -1);
        }
        restoreRowPosition();
    } else {
        if (state->fLink)
            fSelection = -2;
        else if (leftRevisited)
            readSavedPlace(left);
        else
            fSelection = -2;
        showPlaceOrNone(state);
    }
    publishRows(fFrame);
}

void LR_DVDAV::rowClicked(ARenderer* list)
{
    AppState* state = getAppState();
    if (!list || list->hitKind() != 3)
        return;
    const AString link = list->hitLink();
    if (link.length() == 0)
        return;
    const auto doc = atol32(link.text());
    TheApp* app = gTheAppObject;
    // Tested before the state, because a media document needs no step and opens even when there is
    // no application state.
    if (doc >= 0 && app && app->isMediaDoc(doc)) {
        app->openMediaDoc(doc, 0, 0);
        return;
    }
    if (!state || state->showsTableDocument(doc))
        return;
    openDocument(doc, state->isRightPaneLocked() ? 1 : 0, -1);
}
