/*
 * Lists the documents of the chosen event in the left dock and opens them by pushing application
 * states. refresh takes the list as text, either from the saved left pane state or from the
 * event's data, turns it into rows, then decides whether to open a document, restore an earlier
 * place or select nothing. Row clicks and automatic opening both end in pushDocumentState, whose
 * states carry a cloned list and the same day. The event is found from the day in the state and
 * the event index in the main frame.
 */
#include "panes/home/LREphemeride.h"

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/records/appdataVQ_fields.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/lists/lo_bits.h"
#include "app/lists/sfeeders.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/views/glist.h"
#include "document/views/grender.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/home/DockLeftEphemeridePane.h"
#include "panes/home/EphemeridePane.h"

#include <cstdlib>

namespace {
const char kLREphemerideUnit[] = "LREphemeride";
constexpr int32_t kNoSelection = -2;
constexpr int16_t kLinkHit = 3;
} // namespace

VQ_IMPLEMENT_CLASS(LREphemeride, LRPane, "LREphemeride", 0)

LREphemeride::LREphemeride()
{
    // The two keys name the slots of the left pane state where this list's top row and selection
    // are kept; refresh reads the same slots back.
    fTopPositionKey = kTopRowKey;
    fSelectionKey = kSelectedRowKey;
}

void LREphemeride::attachToParent()
{
    VQPane::attachToParent();
    fMainFrame =
        checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kLREphemerideUnit, 57);
    fLCRPane = checkAlloc(objectCast<DockLCRPane>(findAncestor(DockLCRPane::staticClassInfo())),
                          kLREphemerideUnit, 58);
    fDock = checkAlloc(
        objectCast<DockLeftEphemeridePane>(findAncestor(DockLeftEphemeridePane::staticClassInfo())),
        kLREphemerideUnit, __LINE__);
}

void LREphemeride::attachItems()
{
    LRPane::attachItems();
    setTogglePicture(kTogglePicture);
}

int32_t LREphemeride::rowDocument(int32_t row)
{
    // A row's link starts with its document number, so the number is parsed from there; a row
    // without a link gives -1.
    const AString link = rowLink(row);
    return link.length() ? atol32(link.text()) : -1;
}

int32_t LREphemeride::rowOfDocument(int32_t doc)
{
    // Without a feeder the count is 0 and the answer is kNoSelection. Otherwise the first matching
    // row wins.
    const int32_t rows = fFeeder ? fFeeder->count() : 0;
    for (int32_t row = 0; row < rows; ++row)
        if (rowDocument(row) == doc)
            return row;
    return kNoSelection;
}

AString LREphemeride::eventListText(AppState* state)
{
    // Without a frame the event index is -1.
    const int16_t event = fMainFrame ? fMainFrame->fEphemerideEvent : int16_t{-1};
    const AFieldList list(EphemeridePane::kDataSet, 0, state->getUserInfo(EphemeridePane::kEphemerideDayInfo),
                          event);
    TheApp* app = gTheAppObject;
    // The document in the state decides which list is given, so the same event can give two
    // different lists as the reader moves on.
    const int32_t doc = state->getDocNo();
    if (app && doc >= 0 && app->isArticleDoc(doc))
        return list.getText(event);
    return list.getDocumentList(event);
}

void LREphemeride::pushDocumentState(int32_t doc, int16_t screenMode, int16_t keepRight)
{
    TheApp* app = gTheAppObject;
    if (!app || !fMainFrame)
        return;
    // The current document type is passed on as the starting point for the new document's display
    // kind, 0 when there is no document state.
    ADocState* docState = getDocState();
    const int16_t kind = docState ? docState->fDocType : int16_t{0};
    AppState* next = checkAlloc(
        fMainFrame->buildAppState(1, 0, keepRight, 1, -1, app->docDisplayKind(doc, kind), screenMode),
        kLREphemerideUnit, __LINE__);
    next->setDocNo(doc);
    // It holds a copy of the list's state: showing it leaves the dock and the list as they
    // are.
    if (ALeftPaneState* left = next->getLeftState())
        left->fClone = 1;
    // The state stays one of the day shown.
    if (AppState* current = getAppState())
        next->setUserInfo(EphemeridePane::kEphemerideDayInfo,
                          current->getUserInfo(EphemeridePane::kEphemerideDayInfo));
    pushAppState(next);
}

void LREphemeride::refresh()
{
    LRPane::refresh();
    AppState* state = getAppState();
    ALeftPaneState* left = getLeftState();
    if (!state || !left)
        return;
    // A state from the history or a clone must reuse its stored text. By then the document shown
    // or the frame's event index may have changed, and asking eventListText again could swap the
    // list under the reader.
    const bool saved = left->fHisto || left->fClone;
    const AString text =
        saved ? left->getUserText(EphemeridePane::kEphemerideListText) : eventListText(state);
    // No list for the event: the list keeps what it showed.
    if (text.length() == 0)
        return;
    // Stored at once, so that a state cloned from this one or reached again through the history
    // finds the same list.
    left->setUserText(EphemeridePane::kEphemerideListText, text.text());
    setList(checkAlloc(new ALoBitSet(text.text()), kLREphemerideUnit, __LINE__));
    AVQDataManager* manager =
        checkAlloc(gTheAppObject ? gTheAppObject->getDataManager() : nullptr, kLREphemerideUnit, __LINE__);
    JQAccessor* table = manager->getDataSet(kDocTable);
    ARenderer* list = renderer();
    if (!list)
        return;
    list->fMinAscent = 15;
    list->fMinDescent = 5;
    // One row a document, its number the row's link.
    showRows(makeDocumentRows(table, fList, __LINE__), true);
    if (!list->model())
        return;

    if (state->fLink == 0 && left->fNew)
        fSelection = 0;
    TheApp* app = gTheAppObject;
    bool open = false;
    // A document opens by itself only when the left dock mode is not 0, and not when the selected
    // row is a media document, which would open outside the application state.
    if (state->fLink == 0 && fMainFrame && fMainFrame->getLeftDockMode() != 0)
        open = !(fSelection >= 0 && app && app->isMediaDoc(rowDocument(fSelection)));
    if (open) {
        if (left->fNew && state->getDocNo() >= 0) {
            // The state opened a document of its own (the event's, or its first related
            // one): it stays, chosen in the list when the list holds it.
            fTopPosition = 0;
            // When the list lacks the document this is -2, so no row is chosen though the document
            // stays open.
            fSelection = rowOfDocument(state->getDocNo());
        } else if (left->fNew) {
            fSelection = 0;
            fTopPosition = 0;
            const int32_t doc = rowDocument(0);
            // The state gets its document, and the dock saves into the left pane state, before the
            // push, because the pushed state carries a copy of that list state.
            state->setDocNo(doc);
            if (fDock)
                fDock->saveState(left);
            // Going back from the document skips the state that opened it.
            state->fTemporaire = 1;
            pushDocumentState(doc, state->fScreenMode, 0);
        } else if (saved) {
            fTopPosition = left->getUserInfo(kTopRowKey, 0);
            fSelection = left->getUserInfo(kSelectedRowKey, 0);
        } else {
            // Neither new nor saved: the row selected so far is opened again, or the first row if
            // none was.
            pushDocumentState(rowDocument(fSelection > 0 ? fSelection : 0), -1, 0);
        }
        // The second argument is the selection counted from the top row: top 10 and selection 12
        // give 2.
        showPlace(fTopPosition, fSelection - fTopPosition);
    } else {
        if (state->fLink) {
            fSelection = kNoSelection;
        } else if (saved) {
            fTopPosition = left->getUserInfo(kTopRowKey, 0);
            fSelection = left->getUserInfo(kSelectedRowKey, 0);
        } else {
            fSelection = kNoSelection;
        }
        showPlace(fTopPosition, fSelection - fTopPosition);
        // A negative selection minus the top row is no usable row, so the list is told outright to
        // select nothing.
        if (fSelection < 0)
            list->selectOnly(kNoSelection);
    }
    list->invalidate();
}

void LREphemeride::rowClicked(ARenderer* renderer)
{
    AppState* state = getAppState();
    TheApp* app = gTheAppObject;
    // Hits of another kind than a link do nothing.
    if (!state || !app || !renderer || renderer->hitKind() != kLinkHit)
        return;
    const AString link = renderer->hitLink();
    if (link.length() == 0)
        return;
    const auto doc = atol32(link.text());
    if (doc >= 0 && app->isMediaDoc(doc)) {
        app->openMediaDoc(doc, 0, 0);
        return;
    }
    // Clicking the document already on show pushes nothing, which keeps a duplicate out of the
    // history.
    if (state->showsTableDocument(doc))
        return;
    // The right pane state is carried over only while that pane is locked.
    pushDocumentState(doc, -1, state->isRightPaneLocked() ? 1 : 0);
}
