/*
 * Reads the room's tree again, puts the reader's place back and hands the chosen row's link to the
 * dock page as its state text. The left state supplies the record to load, the line to start from
 * and the saved place. refresh() derives the dock's choice from the selection, while rowClicked()
 * takes it from the link hit and then has the dock show the room's list.
 */
#include "panes/leftdocks/SalleGIPrec.h"

#include "app/application/object/app.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "document/lines/glines.h"
#include "document/model/goutline.h"
#include "document/model/gstyles.h"
#include "document/views/glist.h"
#include "document/views/grender.h"
#include "framework/controls/fcontrol.h"
#include "panes/leftdocks/DockLeftSalleGI.h"

namespace {
const char kSalleGIPrecUnit[] = "SalleGIPrec";
constexpr int32_t kListStyleSheet = 3;
// The rule between the rows: the renderer's rule colour, from the list sheet's colour 4.
constexpr int kRuleColor = 3;
constexpr int32_t kRuleSheetColor = 4;
} // namespace

VQ_IMPLEMENT_CLASS(SalleGIPrec, EditSearchTreeListePane, "SalleGIPrec", 0)

SalleGIPrec::SalleGIPrec()
{
    // Each room has its own tree: it is read again at every refresh.
    fReload = 1;
    fDataSet = kRoomsDataSet;
    // "SALLES:NIV" in the data set's list of bases.
    fField = 0;
    fTopPositionKey = 1140;
    fSelectionKey = 1141;
}

void SalleGIPrec::attachToParent()
{
    EditSearchTreeListePane::attachToParent();
    fDock = checkAlloc(objectCast<DockLeftSalleGI>(findAncestor(DockLeftSalleGI::staticClassInfo())),
                       kSalleGIPrecUnit, __LINE__);
}

int32_t SalleGIPrec::treeDocument()
{
    ALeftPaneState* left = getLeftState();
    if (!left)
        assertFailed(kSalleGIPrecUnit, __LINE__);
    return left->getUserInfo(kRoomRecordInfo, 0);
}

void SalleGIPrec::loadTree(int32_t record)
{
    EditSearchTreeListePane::loadTree(record);
    TheApp* app = gTheAppObject;
    AStyleSheet* sheet =
        app && app->fStyleSheets ? app->fStyleSheets->getStyleSheet(kListStyleSheet) : nullptr;
    // Done after the parent's load, and only if the renderer is a line list and the sheet was
    // found; otherwise the rule keeps its present look.
    if (auto* lines = dynamic_cast<ALineList*>(renderer()); lines && sheet) {
        lines->fColors[kRuleColor] = sheet->getColor(kRuleSheetColor);
        lines->fSeparatorInsets[0] = 0;
        lines->fSeparatorInsets[1] = 0;
    }
}

void SalleGIPrec::showSelected(ALineLayout* lines)
{
    // Everything is folded first, so that branches opened for an earlier selection do not stay
    // open. fTopPosition and fSelection must be set before this call.
    if (fTreeModel)
        fTreeModel->collapseAll(0);
    if (TheApp* app = gTheAppObject)
        app->selectAndShowLine(lines, fTopPosition, fSelection);
    selectRow(fSelection);
    showRow(fSelection);
}

void SalleGIPrec::refresh()
{
    // The tree comes first: the selection and the row link used below refer to its rows.
    loadTree(rootRecord());
    ALeftPaneState* left = getLeftState();
    auto* lines = dynamic_cast<ALineLayout*>(renderer());
    // Without the automatic display the reader picks the level: none is chosen for him.
    const bool pickByHand = fMainFrame && fMainFrame->getLeftDockMode() == 0;
    if (left->fNew) {
        if (fSearchEdit)
            fSearchEdit->setText(AString(""));
        // A new state has no scroll place, only the start line, or -1 when none was given.
        fTopPosition = -1;
        fSelection = left->getUserInfo(kStartLineInfo, -1);
        showSelected(lines);
        // The level is shown with its path, but the reader picks it himself.
        if (pickByHand)
            if (auto* list = dynamic_cast<ALineList*>(lines))
                list->selectOnly(-1);
    } else {
        if (fSearchEdit)
            fSearchEdit->setText(left->getUserText(kSearchText));
        fTopPosition = left->getUserInfo(fTopPositionKey, -1);
        fSelection = left->getUserInfo(fSelectionKey, -1);
        // One known value is enough to show the place; with both at -1 the tree stays as loaded.
        if (fTopPosition >= 0 || fSelection >= 0)
            showSelected(lines);
        if (TheApp* app = gTheAppObject)
            app->scrollEntryToCentre(lines, fSelection);
    }
    if (ARenderer* list = renderer())
        list->invalidate();
    // A revisited state keeps the choice its page brought back.
    if (!fDock || (left->fHisto && fDock->getStateText().length() > 0))
        return;
    // With the automatic display, selection 4 hands over the link of row 4. When the reader picks
    // by hand the choice is empty even if fSelection holds the start line, since only the
    // highlight was removed above.
    const AString choice = fSelection >= 0 && !pickByHand ? rowLink(fSelection) : AString("");
    fDock->setStateText(choice.text());
}

void SalleGIPrec::saveState(APaneState* state)
{
    EditSearchTreeListePane::saveState(state);
    if (state)
        state->setUserText(kSearchText, searchText().text());
}

void SalleGIPrec::rowClicked(ARenderer* list)
{
    // A null list counts as hit kind 0 and is ignored like any kind outside 1 to 3.
    const int16_t kind = list ? list->hitKind() : 0;
    if (kind < 1 || kind > 3)
        return;
    showRow(fSelection);
    const AString link = list->hitLink();
    // A click on the level already chosen changes no text and ends here, so the room's list is not
    // shown again.
    if (!fDock || !fDock->setStateText(link.text()))
        return;
    // Cleared before the list is shown: a room list refreshed under a history state reads its
    // saved place back, and that place belongs to the former level.
    if (AppState* state = getAppState())
        state->setHisto(0);
    fDock->showRoomList();
}
