/*
 * Loads the documents named by the key of the surrounding layout pane and decides which row is
 * selected and whether its document opens without a click. refresh() leads: options and panel,
 * then the query, then either openSelected() or a plain return to the saved place, and last the
 * frame's result list. A row becomes a document through the number in its link, or through its
 * position in the stored list when the link is not a number. The subclass supplies the state keys
 * that let place, options and filter text be saved and read back.
 */
#include "panes/leftdocks/LR_SalleDVD.h"

#include <cctype>
#include <cstdlib>

#include "app/application/object/app.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/lists/lo_base.h"
#include "app/lists/sfeeders_concrete.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/views/grender.h"
#include "document/views/gviews.h"
#include "framework/controls/fcontrol.h"
#include "panes/classif/LR_ClassifDVD.h"
#include "panes/docks/DockLCRPane.h"

namespace {
const char kLRSalleDVDUnit[] = "LR_SalleDVD";
constexpr int16_t kLinkHit = 3;
constexpr int32_t kNoRow = -2;

// A document number: digits, maybe signed; anything else names no document.
bool readNumber(const char* text, long& number)
{
    // The comparison adds 1 for a sign, so "-12" is tested at its '1'; "-" and "" are refused at
    // the closing zero. The text must not be null.
    const char* digits = text + (*text == '-' || *text == '+');
    // The cast matters for accented letters: isdigit() is undefined for a negative char.
    if (!std::isdigit(static_cast<unsigned char>(*digits)))
        return false;
    // Reading stops at the first character that is no digit, so "12abc" gives 12. On a refusal the
    // caller's number keeps its value.
    number = std::atol(text);
    return true;
}

// A list key's second number must be readable: "k:abc" names no list, not list 0.
bool namesAList(const char* key)
{
    // "3:1204" has two parts and the second reads as a number, so it names a list; "3" alone does
    // not. The count is tested first, so the second part is asked for only when it exists.
    const ASplitString numbers(key, ':');
    long number = 0;
    return numbers.count() >= 2 && readNumber(numbers.item(1), number);
}
} // namespace

VQ_IMPLEMENT_CLASS(LR_SalleDVD, LROptionsAfficherFilterEditDVDPane, "LR_SalleDVD", 0)
VQ_IMPLEMENT_CLASS(LR_SalleGIDVD, LR_SalleDVD, "LR_SalleGIDVD", 0)

// ---- LR_SalleDVD ------------------------------------------------------------------------

void LR_SalleDVD::attachToParent()
{
    VQPane::attachToParent();
    fMainFrame =
        checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kLRSalleDVDUnit, __LINE__);
    fLCRPane = checkAlloc(objectCast<DockLCRPane>(findAncestor(DockLCRPane::staticClassInfo())),
                          kLRSalleDVDUnit, __LINE__);
}

void LR_SalleDVD::attachItems()
{
    LROptionsAfficherFilterEditDVDPane::attachItems();
    // Only the picture to start with: refresh() replaces it with the application's room list
    // style.
    setTogglePicture(kHeaderPicture);
}

AString LR_SalleDVD::listKey() const
{
    // A missing layout item, box or owner gives an empty key, which refresh() takes as no list to
    // show.
    ALayoutBox* box = fLayoutItem ? fLayoutItem->fBox : nullptr;
    return box && box->fOwner ? box->fOwner->getStateText() : AString("");
}

void LR_SalleDVD::setQuery(const char* key)
{
    const bool named = key && *key && namesAList(key);
    // A null, empty or malformed key still reaches the parent, as an empty query.
    LROptionsAfficherFilterEditDVDPane::setQuery(named ? key : "");
    if (!named || !fFeeder)
        return;
    if (ARenderer* list = renderer()) {
        list->fMinAscent = 15;
        list->fMinDescent = 5;
    }
    showRows(fFeeder, true);
}

void LR_SalleDVD::resetState(int32_t)
{
    fTopPosition = 0;
    fSelection = fMainFrame && fMainFrame->getLeftDockMode() != 0 ? 0 : kNoRow;
}

void LR_SalleDVD::readSavedPlace(ALeftPaneState* left)
{
    // A negative key means that the place is not kept, and the member then holds its current
    // value.
    if (fTopPositionKey >= 0)
        fTopPosition = left->getUserInfo(fTopPositionKey, 0);
    if (fSelectionKey >= 0)
        fSelection = left->getUserInfo(fSelectionKey, 0);
}

int32_t LR_SalleDVD::listDocument(int32_t row)
{
    // The row is checked against the rows shown, the record further down against the whole list:
    // with a filter the two counts differ.
    if (!fList || !fFeeder || row < 0 || row >= fFeeder->count())
        return -1;
    // Unfiltered, row and record are the same number. Filtered, shown row 2 may hold record 17,
    // and 17 is what the list is asked for.
    int32_t record = row;
    // Through the filter a row stands for a record of the whole list.
    if (auto* filtered = dynamic_cast<AFilteredFeeder*>(fFeeder))
        record = static_cast<int32_t>(reinterpret_cast<intptr_t>(filtered->fRows[row]));
    return record >= 0 && record < fList->fCount ? fList->documentAt(record) : -1;
}

// For row 3, the link "4711" gives document 4711, a title gives the document of row 3 in the list,
// and an empty link gives -1.
int32_t LR_SalleDVD::linkDocument(const AString& link, int32_t row)
{
    long number = -1;
    if (link.length() == 0)
        return -1;
    // A row whose key is not its document's number (a title) still stands for its document.
    if (!readNumber(link.text(), number))
        return listDocument(row);
    return static_cast<int32_t>(number);
}

int32_t LR_SalleDVD::rowDocument(int32_t row)
{
    return linkDocument(rowLink(row), row);
}

bool LR_SalleDVD::openSelected(AppState* state, ALeftPaneState* left)
{
    int32_t row = 0;
    if (left->fNew) {
        fTopPosition = 0;
        fSelection = 0;
    } else if (left->fHisto || left->fClone) {
        // A revisited or copied state only gets its place back; no document is pushed for it.
        readSavedPlace(left);
        return true;
    } else {
        // No selection (-2) counts as row 0, so the first row's document opens.
        row = fSelection > 0 ? fSelection : 0;
    }
    const int32_t doc = rowDocument(row);
    if (doc < 0) {
        // The state records the negative number, and the false returned ends refresh() before the
        // place is shown.
        state->setDocNo(doc);
        return false;
    }
    // The room's first state gives way to the document's.
    if (left->fNew)
        state->fTemporaire = 1;
    pushDocumentState(this, fMainFrame, doc, false);
    return true;
}

void LR_SalleDVD::refresh()
{
    // The list button shows the room's own picture for its mode.
    if (TheApp* app = gTheAppObject)
        setTogglePicture(app->getRoomListStyle());
    // The options of a revisited or copied state, the panel and its buttons.
    LROptionsAfficherFilterEditDVDPane::refresh();
    const AString key = listKey();
    setQuery(key.text());
    // Tested after setQuery(), so that an empty key also passes through the query.
    if (key.length() == 0)
        return;
    ARenderer* list = renderer();
    if (!list || !list->model())
        return;
    AppState* state = getAppState();
    ALeftPaneState* left = state ? state->fLeftState : nullptr;
    if (!left)
        return;
    const bool opensByItself = fMainFrame && fMainFrame->getLeftDockMode() != 0;
    // Must come before openSelected(), which takes its row from fSelection when the left state is
    // neither new, revisited nor copied.
    if (state->fHisto)
        readSavedPlace(left);
    // The list opens a document itself only while the state has no link and the dock mode is not
    // 0; otherwise it just shows a place.
    if (state->fLink == 0 && opensByItself) {
        if (!openSelected(state, left))
            return;
        // The second value counts from the top row: top 10 and selection 14 give 4.
        showPlace(fTopPosition, fSelection - fTopPosition);
    } else {
        if (left->fHisto || left->fClone)
            readSavedPlace(left);
        else
            fSelection = kNoRow;
        showPlace(fTopPosition, fSelection - fTopPosition);
        // With no row chosen the offset above is negative (top 0 gives -2), so the highlight is
        // removed explicitly.
        if (fSelection < 0)
            list->selectOnly(-1);
    }
    list->invalidate();
    TheApp* app = gTheAppObject;
    const bool results = state->fSalle == kResultListRoom;
    // In any other room the frame's result list is set to null and the flag to 0, so neither keeps
    // pointing at this list.
    if (fMainFrame)
        fMainFrame->setResultList(results ? fListView : nullptr);
    if (app)
        app->setSelectionFlag(results ? 1 : 0);
}

void LR_SalleDVD::rowClicked(ARenderer* list)
{
    if (!list || list->hitKind() != kLinkHit)
        return;
    // The row hit: its line's segment.
    const int32_t doc = linkDocument(list->hitLink(), list->hitSegmentStart());
    if (doc < 0)
        return;
    openListDocument(this, fMainFrame, doc, false);
}

// ---- LR_SalleGIDVD ----------------------------------------------------------------------

LR_SalleGIDVD::LR_SalleGIDVD()
{
    // With these two keys set, readSavedPlace() takes the place from the left state.
    fTopPositionKey = 1147;
    fSelectionKey = 1148;
}

void LR_SalleGIDVD::saveState(APaneState* state)
{
    LR_SalleDVD::saveState(state);
    if (!state)
        return;
    state->setUserInfo(kOptionsShownKey, fOptionsShown);
    state->setUserInfo(kDisplayModeKey, fDisplayMode);
    state->setUserText(kFilterTextKey, fFilterEdit ? fFilterEdit->getText().text() : "");
}

void LR_SalleGIDVD::restoreOptions(APaneState* state)
{
    // Leaving here keeps restoreText() from putting the state's saved text over the field's
    // current one.
    if (fFiltering)
        return;
    restoreShownAndMode(state, kOptionsShownKey, kDisplayModeKey);
    if (!state) {
        clearFilterText();
        return;
    }
    if (fFilterEdit)
        fFilterEdit->restoreText(state->getUserText(kFilterTextKey));
}
