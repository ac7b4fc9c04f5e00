/*
 * Ties an edit field to a list read from a keyword base and passes a clicked row's link to the
 * dock. attachItems prepares the field, then buildList opens the base, feeds the list from it and
 * joins the two through a search object. refresh sets the text and the list's place from the left
 * state, depending on whether that state is new or comes from the history.
 */
#include "panes/leftdocks/ChronoMotsCle.h"

#include "app/application/object/app.h"
#include "app/data/rows/appclassVQ_rows_dataset.h"
#include "app/data/windows/captioncontrol.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "document/docbase/jqdocbase.h"
#include "document/model/gmodel.h"
#include "document/model/gparser.h"
#include "document/views/grender.h"
#include "framework/controls/fcontrol.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/leftdocks/DockLeftChronoMotsCle.h"
#include "panes/lists/typeahead/vqsearchinlist.h"

namespace {
const char kChronoMotsCleUnit[] = "ChronoMotsCle";
const char kKeywordBase[] = "CHRONO";
constexpr int32_t kNoSelection = -2;
} // namespace

VQ_IMPLEMENT_CLASS(ChronoMotsCle, ListEditPane, "ChronoMotsCle", 0)

ChronoMotsCle::ChronoMotsCle()
{
    // refresh reads the list's place from the left state under these keys. ChronoThemePrec uses
    // 1120 and 1121, so the two panes never mix up their places in one left state.
    fTopPositionKey = 1072;
    fSelectionKey = 1073;
}

void ChronoMotsCle::attachToParent()
{
    ListEditPane::attachToParent();
    fFrame1 =
        checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kChronoMotsCleUnit, __LINE__);
    fDockLCR = checkAlloc(objectCast<DockLCRPane>(findAncestor(DockLCRPane::staticClassInfo())),
                          kChronoMotsCleUnit, __LINE__);
    fDock =
        checkAlloc(objectCast<DockLeftChronoMotsCle>(findAncestor(DockLeftChronoMotsCle::staticClassInfo())),
                   kChronoMotsCleUnit, __LINE__);
}

void ChronoMotsCle::attachItems()
{
    ListEditPane::attachItems();
    auto* field = checkAlloc(objectCast<AEditBox>(getItem(kEditField)), kChronoMotsCleUnit, __LINE__);
    field->setMaxLength(kMaxLength);
    field->addDependent(this);
    field->setText(AString(""));
    field->setFilter(checkAlloc(new ACaptionControl(field), kChronoMotsCleUnit, __LINE__));
    fLayoutItem->fFixedLength = kPreferredLength;
    buildList(kKeywordBase, field);
}

void ChronoMotsCle::detachFromParent()
{
    // The list view went before with its model, which read the base.
    ListEditPane::detachFromParent();
    delete fKeywordBase;
    fKeywordBase = nullptr;
}

void ChronoMotsCle::buildList(const char* name, AEditBox* field)
{
    // A rebuild removes the search object before the base it was given. The member is cleared
    // first, so nothing that runs during the deletion can reach the dying object through it.
    if (fSearchInList) {
        AComponent* search = fSearchInList;
        fSearchInList = nullptr;
        deleteObject(search);
    }
    delete fKeywordBase;
    fKeywordBase = nullptr;
    ARenderer* list = renderer();
    if (!list)
        assertFailed(kChronoMotsCleUnit, __LINE__);
    if (name && *name) {
        // A damaged list of words was told: the chronology opens without it.
        fKeywordBase = JQAbpBase::openOrTold(gDocBase, name);
        // On this path fKeywordBase and fSearchInList both stay null and the list gets no new
        // feeder, but dependents are still told of the change.
        if (!fKeywordBase) {
            postChange(0);
            return;
        }
        auto* feeder =
            checkAlloc(new AFormattedDataSetFeeder(fKeywordBase, nullptr), kChronoMotsCleUnit, __LINE__);
        setFeeder(feeder);
        list->setModelFromParser(feeder, nullptr);
        list->setFragmentMaker('*');
        list->invalidate();
        fSearchInList =
            checkAlloc(initObject(new AVQSearchInList(this, kEditField, kListView, fKeywordBase, 0)),
                       kChronoMotsCleUnit, __LINE__);
        field->show();
    }
    postChange(0);
}

ACommand* ChronoMotsCle::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command == kEditField)
        return gNoChangeCommand;
    return ListEditPane::doMenuCommand(command, value);
}

void ChronoMotsCle::refresh()
{
    ListEditPane::refresh();
    AppState* state = getAppState();
    ALeftPaneState* left = getLeftState();
    ARenderer* list = renderer();
    if (!state || !left || !list || !fEditBox)
        return;
    // A new state resets the pane and a history state restores it; with neither flag the text, top
    // and selection stay as they are.
    if (left->fNew) {
        fEditBox->setText(AString(""));
        fTopPosition = 0;
        fSelection = kNoSelection;
        // Must come after setText, whose change would otherwise still be pending.
        fEditBox->cancelChange(kTextChange);
    } else if (left->fHisto) {
        fEditBox->setText(left->getUserText(fEditTextKey));
        fTopPosition = left->getUserInfo(fTopPositionKey, 0);
        fSelection = left->getUserInfo(fSelectionKey, 0);
        fEditBox->cancelChange(kTextChange);
    }
    // The second argument counts from the top row: top 40 and selection 43 give 3, while a new
    // state gives 0 and -2.
    showPlace(fTopPosition, fSelection - fTopPosition);
    // Any negative selection, a restored one included, is shown as -2, no row. Only then is
    // fTemporaire rewritten, to 1 when fLink is 0 and to 0 otherwise.
    if (fSelection < 0) {
        list->selectOnly(kNoSelection);
        state->fTemporaire = state->fLink == 0 ? 1 : 0;
    }
    list->invalidate();
    postChange(0);
}

void ChronoMotsCle::rowClicked(ARenderer* list)
{
    if (!list || list->hitKind() != 3 || !fDock)
        return;
    const AString link = list->hitLink();
    // The dock must accept the link before anything else changes: an empty or refused link leaves
    // the history flag and the events as they were.
    if (link.length() == 0 || !fDock->setStateText(link.text()))
        return;
    if (AppState* state = getAppState())
        state->setHisto(0);
    fDock->refreshEvents();
}
