/*
 * Adds a filter field with apply and clear commands to a tree pane. Applying builds a new
 * application state, writes the filter text and the place into its left pane state and pushes it.
 * refresh reads the left state and either restores text and place, starts afresh or leaves both as
 * they are. fApplying is set while the pane pushes its own state, so that a refresh in that time
 * does not overwrite the field.
 */
#include "panes/lists/trees/EditFilterTreeListePane.h"
#include "panes/lists/sections/layout.h"

#include "app/application/object/app.h"
#include "app/data/windows/captioncontrol.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "document/views/grender.h"
#include "framework/commands/fcommand.h"
#include "framework/controls/fcontrol.h"

namespace {
constexpr int32_t kFilterSelectChange = 1;
constexpr int32_t kFilterTargetChange = 6;
// Negative, so showSavedPlace selects nothing, yet distinct from the -1 that refresh reads as
// default.
constexpr int32_t kFilterNoRow = -2;
} // namespace

VQ_IMPLEMENT_CLASS(EditFilterTreeListePane, TreeListePane, "EditFilterTreeListePane", 0)

void EditFilterTreeListePane::attachItems()
{
    TreeListePane::attachItems();
    fFilterEdit = checkAlloc(objectCast<AEditBox>(getItem(kFilterField)), kLayoutUnit, __LINE__);
    fFilterEdit->setFilter(checkAlloc(new ACaptionControl(fFilterEdit), kLayoutUnit, __LINE__));
    // The field's changes reach update() through this registration.
    fFilterEdit->addDependent(this);
    clearFilterText();
}

void EditFilterTreeListePane::installActions()
{
    TreeListePane::installActions();
    for (int16_t command : {kFilterField, kApplyFilter, kClearFilter})
        addAction(command, this, command, nullptr);
}

AString EditFilterTreeListePane::filterText() const
{
    return fFilterEdit ? fFilterEdit->getText() : AString("");
}

void EditFilterTreeListePane::clearFilterText()
{
    if (fFilterEdit)
        fFilterEdit->setText(AString(""));
}

int16_t EditFilterTreeListePane::commandStatus(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kFilterField:
        return 1;
    case kApplyFilter:
    case kClearFilter:
        // Apply and clear both need text in the field; with none they are disabled (2).
        return filterText().length() > 0 ? 1 : 2;
    default:
        return TreeListePane::commandStatus(command, value);
    }
}

ACommand* EditFilterTreeListePane::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kFilterField:
    case kApplyFilter:
        applyFilter();
        return gNoChangeCommand;
    case kClearFilter:
        clearFilterText();
        // As if the apply button were pressed: it acts only while its last status, that of
        // the text before clearing, has it enabled.
        performItem(kApplyFilter, 1, nullptr);
        return gNoChangeCommand;
    default:
        return TreeListePane::doMenuCommand(command, value);
    }
}

void EditFilterTreeListePane::update(AComponent* source, AChangeSet& codes)
{
    TreeListePane::update(source, codes);
    if (!fFilterEdit || source != fFilterEdit)
        return;
    // The two codes are tested separately because one change set may carry both.
    if (hasChangeCode(codes, kFilterSelectChange))
        fFilterEdit->selectAll();
    if (hasChangeCode(codes, kFilterTargetChange))
        postChange(0);
}

void EditFilterTreeListePane::applyFilter()
{
    AppState* current = getAppState();
    TheApp* app = gTheAppObject;
    // Without a state shown there is no place to record.
    if (!current || !fMainFrame || !app)
        return;
    // Set before the state is built and cleared after the push: while it is set, restoreFilterText
    // returns at once and refresh takes only the place from the state.
    fApplying = 1;
    const int16_t renew = fMainFrame->getLeftDockMode() == 0 ? 1 : 0;
    ADocState* doc = getDocState();
    // Without a document state the application's default type decides the display kind.
    const int16_t kind = app->docDisplayKind(current->getDocNo(), doc ? doc->fDocType : app->gDefaultDocType);
    AppState* next = fMainFrame->buildAppState(1, renew, renew, 1, -1, kind, -1);
    if (next->fLeftState) {
        // Text and place must be in the new state before the push, since a refresh caused by it
        // reads the place from the left state.
        saveState(next->fLeftState);
        next->fLeftState->fClone = 0;
    }
    pushAppState(next);
    fApplying = 0;
    postChange(0);
}

void EditFilterTreeListePane::saveState(APaneState* state)
{
    TreeListePane::saveState(state);
    if (state)
        state->setUserText(kFilterText, filterText().text());
}

void EditFilterTreeListePane::restoreFilterText(APaneState* state)
{
    if (fApplying)
        return;
    if (state && fFilterEdit)
        fFilterEdit->restoreText(state->getUserText(kFilterText));
    else
        clearFilterText();
}

void EditFilterTreeListePane::refresh()
{
    // The rows come first: showSavedPlace does nothing while the renderer has no model.
    if (!fTreeFeeder || fReload)
        loadTree(treeDocument());
    ALeftPaneState* state = getLeftState();
    if (state) {
        const int32_t first = state->getUserInfo(fTopPositionKey, -1);
        const int32_t selected = state->getUserInfo(fSelectionKey, -1);
        if (fApplying) {
            fTopPosition = first;
            fSelection = selected;
            showSavedPlace();
        } else if (!state->fHisto && selected < 0) {
            // A state outside the history with no selection resets the pane only when it is new:
            // empty field, top of the list, no row, and these values saved into the state.
            // Otherwise the list and the field stay as the reader left them.
            if (state->fNew) {
                restoreFilterText(nullptr);
                fTopPosition = 0;
                fSelection = kFilterNoRow;
                showSavedPlace();
                saveState(state);
            }
        } else {
            // Reached by a state with a selection and by a history state, even one whose negative
            // selection shows no row; the text and the place both come from the state.
            restoreFilterText(state);
            fTopPosition = first;
            fSelection = selected;
            showSavedPlace();
        }
    }
    if (ARenderer* list = renderer())
        list->invalidate();
}
