/*
 * Applies the text of a filter field to a list of keywords and makes each applied text a step of
 * the history. Apply and clear build a new application state, save the field's text in its left
 * state and push it. A refresh then puts the field in line with the current state and makes the
 * rows from the field, so the text in the field is what decides the rows.
 */
#include "panes/lists/results/LRFilterEditDVDPane.h"

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/rows/appclassVQ_keywords.h"
#include "app/data/rows/appclassVQ_rows_links.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/lists/sfeeders_concrete.h"
#include "app/lists/sfeeders_textfilter.h"
#include "base/errors/berror.h"
#include "document/views/glist.h"
#include "document/views/grender.h"
#include "framework/commands/fcommand.h"
#include "framework/controls/fcontrol.h"

namespace {

const char kLRFilterEditDVDPaneUnit[] = "LRFilterEditDVDPane";
// The field's text change.
constexpr int32_t kDVDTextChange = 6;
constexpr int32_t kDVDSelectChange = 1;

} // namespace

VQ_IMPLEMENT_CLASS(LRFilterEditDVDPane, ListEditFilterPane, "LRFilterEditDVDPane", 0)

void LRFilterEditDVDPane::attachItems()
{
    ListEditFilterPane::attachItems();
    fFilterEdit = fEditBox;
    fFilterEdit->addDependent(this);
    clearFilterText();
}

void LRFilterEditDVDPane::installActions()
{
    ListEditFilterPane::installActions();
    addAction(kApplyButton, this, kApplyButton, nullptr);
    addAction(kClearButton, this, kClearButton, nullptr);
}

AString LRFilterEditDVDPane::getFilterText() const
{
    return fFilterEdit ? fFilterEdit->getText() : AString();
}

int16_t LRFilterEditDVDPane::commandStatus(int16_t command, AActionEvent* value)
{
    // Both buttons depend on the field holding a text: 1 is returned with a text and 2 without.
    if (command == kApplyButton || command == kClearButton)
        return getFilterText().length() > 0 ? 1 : 2;
    return ListEditFilterPane::commandStatus(command, value);
}

ACommand* LRFilterEditDVDPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kEditField:
    case kApplyButton:
        pushFilterState();
        return gNoChangeCommand;
    case kClearButton: {
        // The apply button's command, which runs only while the field held a text.
        const bool held = getFilterText().length() > 0;
        clearFilterText();
        if (held)
            pushFilterState();
        return gNoChangeCommand;
    }
    default:
        return ListEditFilterPane::doMenuCommand(command, value);
    }
}

void LRFilterEditDVDPane::pushFilterState()
{
    AppState* current = getAppState();
    Frame1* frame = getFrame();
    TheApp* app = gTheAppObject;
    if (!current || !frame || !app)
        return;
    // While this is set restoreFilter leaves the field alone, so a refresh that comes during the
    // push keeps the text just typed.
    fFiltering = 1;
    ADocState* doc = getDocState();
    const int16_t kind = app->docDisplayKind(current->getDocNo(), doc ? doc->fDocType : 1);
    // The same 1 or 0 goes to two arguments of the new state: 1 when the left dock mode is 0.
    const int16_t renew = frame->getLeftDockMode() == 0 ? 1 : 0;
    AppState* next = frame->buildAppState(1, renew, renew, 1, -1, kind, -1);
    // The text is stored before the push, so that the step already carries it when it is reached
    // again. The clone mark is removed because refresh restores the text of clones.
    if (next->fLeftState) {
        saveState(next->fLeftState);
        next->fLeftState->fClone = 0;
    }
    next->setNew(1);
    pushAppState(next);
    fFiltering = 0;
    postChange(0);
}

void LRFilterEditDVDPane::update(AComponent* source, AChangeSet& codes)
{
    ListPane::update(source, codes);
    if (!fFilterEdit || source != fFilterEdit)
        return;
    if (hasChangeCode(codes, kDVDSelectChange))
        fFilterEdit->selectAll();
    if (hasChangeCode(codes, kDVDTextChange))
        postChange(0);
}

void LRFilterEditDVDPane::refresh()
{
    ALeftPaneState* left = getLeftState();
    // With fFiltering set, restoreFilter returns at once whichever argument it gets; the rows are
    // still made again below. In other cases a state neither from the history nor cloned empties
    // the field.
    if (fFiltering || (left && (left->fHisto || left->fClone)))
        restoreFilter(left);
    else
        restoreFilter(nullptr);
    applyFilter();
}

void LRFilterEditDVDPane::restoreFilter(APaneState* state)
{
    if (fFiltering)
        return;
    if (state && fFilterEdit)
        fFilterEdit->restoreText(state->getUserText(kFilterText));
    else
        clearFilterText();
}

void LRFilterEditDVDPane::saveState(APaneState* state)
{
    ListPane::saveState(state);
    if (state)
        state->setUserText(kFilterText, getFilterText().text());
}

void LRFilterEditDVDPane::applyFilter()
{
    ARenderer* list = renderer();
    // The old rows go first, so an empty text leaves the list empty.
    if (list)
        list->setModelFromLineText("", nullptr);
    const AString filter = getFilterText();
    if (filter.length() == 0 || !list)
        return;
    auto* keywords = checkAlloc(new AThemeKeywordFeeder(), kLRFilterEditDVDPaneUnit, __LINE__);
    // This reference keeps the keywords alive while the feeder over them is built; it is given
    // back just after.
    ARefCounted::addRef(keywords);
    auto* rows = checkAlloc(new AFilterEditFeeder(keywords, keywords->fFormatter, filter.text()),
                            kLRFilterEditDVDPaneUnit, __LINE__);
    ARefCounted::release(keywords);
    showRows(rows, true);
    if (auto* lines = dynamic_cast<ALineList*>(list))
        lines->setRowLink(checkAlloc(new ALayoutRowLink(rows), kLRFilterEditDVDPaneUnit, __LINE__));
}
