/*
 * Turns a keyword row, clicked or picked by refresh, into the text of the enclosing tab page, from
 * which the document list is loaded. refresh settles which row to show, then sets the page's text
 * from that row, empties it, leaves it alone, or tells the reader that nothing matched. It relies
 * on fDock, so attachToParent has to come first.
 */
#include "panes/classif/ClassifMotsCle.h"

#include "app/application/object/app.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "document/docbase/jqdocbase.h"
#include "document/views/grender.h"
#include "panes/classif/classif_page.h"

namespace {
const char kClassifMotsCleUnit[] = "ClassifMotsCle";
// The information icon of the box.
constexpr int32_t kInformationBox = 0x40;
} // namespace

VQ_IMPLEMENT_CLASS(ClassifMotsCle, LRFilterEditDVDPane, "ClassifMotsCle", 0)

ClassifMotsCle::ClassifMotsCle()
{
    fTopPositionKey = 1022;
    fSelectionKey = 1023;
}

void ClassifMotsCle::attachToParent()
{
    VQPane::attachToParent();
    fDock = checkAlloc(
        objectCast<DockLeftClassifMotsCle>(findAncestor(DockLeftClassifMotsCle::staticClassInfo())),
        kClassifMotsCleUnit, __LINE__);
}

void ClassifMotsCle::rowClicked(ARenderer* list)
{
    if (!list || !fDock)
        return;
    const int16_t kind = list->hitKind();
    if (kind < 1 || kind > 3)
        return;
    // The text is stored before refreshList, because the document list reads it back from the
    // page. When setStateText returns false, the list below stays as it is.
    if (!fDock->setStateText(list->hitLink().text()))
        return;
    if (AppState* state = getAppState())
        state->setHisto(0);
    fDock->refreshList();
}

void ClassifMotsCle::refresh()
{
    LRFilterEditDVDPane::refresh();
    if (getFilterText().length() == 0) {
        fDock->setStateText("");
        return;
    }
    AppState* state = getAppState();
    ALeftPaneState* left = getLeftState();
    const bool histo = left && left->fHisto;
    // With fHisto or fLink the place saved in the left state comes back. A new state starts at the
    // top, with no row chosen (-1) when the left dock mode is 0. Otherwise both positions stay as
    // they were.
    if (histo || (state && state->fLink)) {
        fTopPosition = left ? left->getUserInfo(fTopPositionKey, 0) : 0;
        fSelection = left ? left->getUserInfo(fSelectionKey, 0) : 0;
    } else if (left && left->fNew) {
        fTopPosition = 0;
        fSelection = getFrame() && getFrame()->getLeftDockMode() == 0 ? -1 : 0;
    }
    ARenderer* list = renderer();
    if (list) {
        // The second argument counts from the top row: top 20 and selection 23 give 3.
        showPlace(fTopPosition, fSelection - fTopPosition);
        if (fSelection < 0) {
            list->selectOnly(-1);
            if (state)
                state->fTemporaire = state->fLink == 0 ? 1 : 0;
        }
        list->invalidate();
    }
    // With fHisto the page's own refresh takes its text from the left state, so the row's keyword
    // must not replace it here. A negative selection has no row to read.
    if (histo || fSelection < 0)
        return;
    const AString keyword = rowLink(fSelection);
    if (keyword.length() > 0) {
        fDock->setStateText(keyword.text());
        return;
    }
    // The filter matches no keyword: the reader is told, the field emptied, and the
    // document shown again.
    AString message;
    if (gDocBase)
        gDocBase->userString(message, "MSG_NOK-EYWORD-FOUND");
    messageBox(message.text(), "Attention", kInformationBox);
    clearFilterText();
    // The state shown next starts from this one: it must not bring the text back.
    if (left)
        left->setUserText(kFilterText, "");
    if (state)
        state->fTemporaire = 1;
    if (TheApp* app = gTheAppObject)
        app->showClassificationDocument(-1);
}
