#include "panes/lexicon/LR_RechAZ.h"

#include <cstdlib>

#include "app/application/object/app.h"
#include "app/data/rows/appclassVQ_rows_dataset.h"
#include "app/data/windows/captioncontrol.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"
#include "document/lines/glines.h"
#include "document/model/gmodel.h"
#include "document/model/gparser.h"
#include "document/views/gviews.h"
#include "framework/commands/fcommand.h"
#include "framework/controls/fcontrol.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/lists/typeahead/vqsearchinlist.h"

namespace {
const char kLRRechAZUnit[] = "LR_RechAZ";
const char kIndexName[] = "IDXAZ";
// The change a field reports when it becomes or stops being the command target, and the
// one it reports for a new text.
constexpr int32_t kAZTargetChange = 1;
constexpr int32_t kAZTextChange = 6;
constexpr int32_t kAZLinkHit = 3;
// The text style of the left dock's lists.
constexpr int16_t kListStyle = 1509;
} // namespace

VQ_IMPLEMENT_CLASS(LR_RechAZ, LRPane, "LR_RechAZ", 0)

LR_RechAZ::LR_RechAZ()
{
    fTopPositionKey = kKeyTopLine;
    fSelectionKey = kKeyHitLine;
}

void LR_RechAZ::attachToParent()
{
    VQPane::attachToParent();
    fMainFrame =
        checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kLRRechAZUnit, __LINE__);
    fDockLCRPane = checkAlloc(objectCast<DockLCRPane>(findAncestor(DockLCRPane::staticClassInfo())),
                              kLRRechAZUnit, __LINE__);
}

void LR_RechAZ::attachItems()
{
    LRPane::attachItems();
    if (fLayoutItem)
        fLayoutItem->fFixedLength = kFixedLength;
    setListFont(kListStyle);
    fEntryField = checkAlloc(objectCast<AEditBox>(getItem(kEntryField)), kLRRechAZUnit, __LINE__);
    fEntryField->setMaxLength(kFieldLength);
    fEntryField->addDependent(this);
    fEntryField->setText(AString(""));
    // Pasted text stops before a copyright sign; its tabs and line breaks become blanks.
    fEntryField->setFilter(checkAlloc(new ACaptionControl(fEntryField), kLRRechAZUnit, __LINE__));
    setIndex(kIndexName, fEntryField);
}

void LR_RechAZ::setIndex(const char* baseName, AEditBox*)
{
    ARenderer* list = renderer();
    if (!list)
        assertFailed(kLRRechAZUnit, __LINE__);
    if (baseName && *baseName) {
        if (fIndexBase || fSearchInList)
            assertFailed(kLRRechAZUnit, __LINE__);
        // A damaged index was told: the screen opens with an empty list.
        fIndexBase = JQAbpBase::openOrTold(gDocBase, baseName);
        if (!fIndexBase) {
            postChange(0);
            return;
        }
        // Every entry, in the base's key order: row n is entry n.
        const ARange all{0, 0};
        setFeeder(checkAlloc(new ARechAZFeeder(fIndexBase, &all), kLRRechAZUnit, __LINE__));
        list->setModelFromParser(fFeeder, nullptr);
        list->setFragmentMaker('*');
        list->invalidate();
        fSearchInList =
            checkAlloc(initObject(new AVQSearchInList(this, kEntryField, kListView, fIndexBase, 0)),
                       kLRRechAZUnit, __LINE__);
        fEntryField->show();
    }
    postChange(0);
}

void LR_RechAZ::detachFromParent()
{
    // The search goes with the other children; it must not look into the base deleted here.
    fSearchInList = nullptr;
    LRPane::detachFromParent();
    delete fIndexBase;
    fIndexBase = nullptr;
}

ACommand* LR_RechAZ::doMenuCommand(int16_t command, AActionEvent* value)
{
    // The field's own command opens nothing: the letters only bring an entry, which the
    // list opens on a click or its own Return.
    if (command == kEntryField)
        return gNoChangeCommand;
    return LRPane::doMenuCommand(command, value);
}

void LR_RechAZ::update(AComponent* source, AChangeSet& codes)
{
    LRPane::update(source, codes);
    if (fEntryField && source == fEntryField && hasChangeCode(codes, kAZTargetChange)) {
        // Selected when the field takes the keys, not when a box that came up while the
        // person typed gives them back: the letters typed before it stay.
        const bool hasTarget = (fEntryField->getFlags() & AComponent::kTargetChain) != 0;
        if (hasTarget && !fFieldHadTarget)
            fEntryField->selectAll();
        fFieldHadTarget = hasTarget;
    }
}

void LR_RechAZ::refresh()
{
    AppState* state = getAppState();
    ALeftPaneState* left = state ? state->fLeftState : nullptr;
    if (!left)
        return;
    if (left->fNew) {
        // A new A-to-Z search: an empty field, nothing chosen, and no search for the
        // emptied text.
        fEntryField->setText(AString(""));
        fTopPosition = 0;
        fSelection = -2;
        fEntryField->cancelChange(kAZTextChange);
        fEntryField->becomeTarget(true);
    } else if (left->fHisto) {
        // Back from the history: the text and the place as they were, without a search.
        fEntryField->setText(left->getUserText(kKeyText));
        fTopPosition = left->getUserInfo(kKeyTopLine, -1);
        fSelection = left->getUserInfo(kKeyHitLine, -1);
        fEntryField->cancelChange(kAZTextChange);
    }
    ARenderer* list = renderer();
    if (list && list->model()) {
        list->showLines(fTopPosition, fSelection - fTopPosition);
        if (fSelection < 0) {
            list->selectOnly(-1);
            state->fTemporaire = state->fLink == 0 ? 1 : 0;
        }
    }
    fEntryField->becomeTarget(true);
    postChange(0);
}

void LR_RechAZ::saveState(APaneState* state)
{
    LRPane::saveState(state);
    if (state && fEntryField)
        state->setUserText(kKeyText, fEntryField->getText().text());
}

void LR_RechAZ::rowClicked(ARenderer* list)
{
    AppState* state = getAppState();
    if (!list || !state || list->hitKind() != kAZLinkHit)
        return;
    const AString link = list->hitLink();
    if (link.length() == 0)
        return;
    const auto doc = atol32(link.text());
    TheApp* app = gTheAppObject;
    if (doc >= 0 && app && app->isMediaDoc(doc)) {
        app->openMediaDoc(doc, 0, 0);
        return;
    }
    if (state->showsTableDocument(doc))
        return;
    ADocState* docState = state->getDocState();
    const int16_t fallback = docState ? docState->fDocType : 0;
    const int16_t kind = app ? app->docDisplayKind(doc, fallback) : fallback;
    AppState* next = checkAlloc(fMainFrame->buildAppState(1, 0, 0, 1, -1, kind, -1), kLRRechAZUnit, __LINE__);
    next->setDocNo(doc);
    pushAppState(next);
}
