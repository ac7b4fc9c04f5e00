/*
 * Shows a feeder's rows in a renderer view and remembers the reader's place in them. showRows
 * keeps the feeder and gives the renderer a model that reads from it. A click arrives as a change
 * code in update, which runs the list command; doMenuCommand records the top position and
 * selection and then calls rowClicked. saveState writes the two numbers under the pane's keys,
 * while showSavedPlace and reapplySelection bring the list back to them. The edit variant adds a
 * text field to the same routing of changes and commands.
 */
#include "panes/lists/sections/ListPane.h"
#include "panes/lists/sections/layout.h"

#include <cstdlib>
#include <cstring>

#include "app/application/object/app.h"
#include "app/data/windows/captioncontrol.h"
#include "app/frame/appclass.h"
#include "app/lists/sfeeders.h"
#include "base/errors/berror.h"
#include "document/hits/viewhits.h"
#include "document/lines/glines.h"
#include "document/model/gmodel.h"
#include "document/model/gparser.h"
#include "document/tables/jqtab.h"
#include "document/views/gviews.h"
#include "framework/commands/fcommand.h"
#include "framework/controls/fcontrol.h"

namespace {
constexpr int32_t kPaneListStyleSheet = 3;
} // namespace

VQ_IMPLEMENT_CLASS(ListPane, AClientPane, "ListPane", 0)
VQ_IMPLEMENT_CLASS(ListEditPane, ListPane, "ListEditPane", 0)
VQ_IMPLEMENT_CLASS(ListEditFilterPane, ListEditPane, "ListEditFilterPane", 0)

bool isDefinedNumber(const char* text)
{
    // Text that does not start with a number converts to 0 and so counts as defined: "12" and
    // "abc" give true, while "-1", "-1x", empty text and null give false.
    return text && *text && std::strtol(text, nullptr, 10) != -1;
}

// ---- ListPane ---------------------------------------------------------------------------

ListPane::ListPane()
{
    // Virtual dispatch does not reach a derived class during construction, so a concrete pane with
    // more state has to set it in its own constructor.
    ListPane::resetState(0);
}

ListPane::ListPane(AComponent* parent, int16_t id, const AResizeRect& frame) : AClientPane(parent, id, frame)
{
    ListPane::resetState(0);
}

void ListPane::attachItems()
{
    AClientPane::attachItems();
    fListView = checkAlloc(objectCast<ARendererView>(getItem(kListView)), kLayoutUnit, 601);
    fListView->addDependent(this);
    // A list treats the hit under the pointer as a row, whatever the application's setting.
    fListView->setViewSetting(0);
    // With no application object no line list is made here; renderer() may then return null, which
    // its callers test for.
    if (TheApp* app = gTheAppObject)
        app->createLineList(fListView, 0, kPaneListStyleSheet);
}

void ListPane::detachFromParent()
{
    AClientPane::detachFromParent();
    // Gives up the pane's reference; with no feeder rowLink returns empty text and isEmpty is
    // true.
    setFeeder(nullptr);
}

void ListPane::installActions()
{
    AClientPane::installActions();
    addAction(kListView, this, kListView, nullptr);
}

ARenderer* ListPane::renderer() const
{
    ARendererLayer* layer = fListView ? fListView->getRendererLayer() : nullptr;
    return layer ? layer->getRenderer() : nullptr;
}

void ListPane::setFeeder(AFeeder* feeder)
{
    if (feeder == fFeeder)
        return;
    // The new reference is taken before the old one is released, so a feeder that lives only
    // through the previous one survives the exchange.
    AFeeder* previous = fFeeder;
    fFeeder = feeder;
    if (feeder)
        ARefCounted::addRef(feeder);
    if (previous)
        ARefCounted::release(previous);
}

ACommand* ListPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command != kListView)
        return AClientPane::doMenuCommand(command, value);
    if (ARenderer* list = renderer()) {
        auto* lines = dynamic_cast<ALineLayout*>(list);
        // The place is recorded before rowClicked runs, so a handler that saves the pane state
        // stores the row just clicked. A renderer that is no line layout has no top offset and
        // records 0.
        fTopPosition = lines ? lines->getTopOffset() : 0;
        fSelection = list->selectedPosition();
        rowClicked(list);
    }
    return gNoChangeCommand;
}

void ListPane::update(AComponent* source, AChangeSet& codes)
{
    AClientPane::update(source, codes);
    if (!fListView || source != fListView || !hasChangeCode(codes, kHitChange))
        return;
    // A focus change posts the same code: only a click not taken yet is the row's action.
    ARenderer* list = renderer();
    if (!hasHit(list))
        return;
    doMenuCommand(kListView, nullptr);
    // Taken only after the command, because rowClicked still reads the current hit. A hit left
    // untaken would run the row's action again at the next change of this code.
    takeHit(list);
}

int16_t ListPane::commandStatus(int16_t command, AActionEvent* value)
{
    if (command == kListView)
        return 1;
    return AClientPane::commandStatus(command, value);
}

void ListPane::showPlace(int32_t top, int32_t offset)
{
    ARenderer* list = renderer();
    if (!list || !list->model())
        return;
    // Only the scroll offset is clamped to 0; selectAt gets top unchanged, so that top + offset
    // still names the wanted position: top 120 and offset 30 give 150.
    if (auto* lines = dynamic_cast<ALineLayout*>(list))
        lines->scrollToOffset(top > 0 ? top : 0);
    list->selectAt(top, offset);
}

void ListPane::showSavedPlace()
{
    ARenderer* list = renderer();
    if (!list || !list->model())
        return;
    showPlace(fTopPosition, fSelection - fTopPosition);
    // With top 120 and selection -1 the offset passed above is -121, not the -1 that only scrolls,
    // so no selection has to be asked for explicitly.
    if (fSelection < 0)
        list->selectOnly(-1);
    list->invalidate();
}

void ListPane::showRows(AFeeder* feeder, bool tables)
{
    // The feeder is kept even when there is no renderer, so rowLink and isEmpty can answer without
    // a model.
    setFeeder(feeder);
    ARenderer* list = renderer();
    if (!list)
        return;
    auto* fragments = checkAlloc(new ALineFragParser('/'), kLayoutUnit, __LINE__);
    if (tables)
        fragments->setFragmentMaker(checkAlloc(new ATableFragMaker('*'), kLayoutUnit, __LINE__));
    // Each call sets a new model and shows no place; a caller that wants the saved one shown
    // follows with showSavedPlace.
    list->setModel(
        checkAlloc(new ADocModel(new ALineSourceParser(feeder), fragments, nullptr), kLayoutUnit, __LINE__));
}

void ListPane::reapplySelection()
{
    AClientPane::reapplySelection();
    ARenderer* list = renderer();
    ADocModel* model = list ? list->model() : nullptr;
    if (!model)
        return;
    // The whole range is updated and redrawn first, so that the place is set on rows already laid
    // out again.
    model->updateRange(0, model->modelLength(), 1);
    list->redraw(6, true);
    showPlace(fTopPosition, fSelection - fTopPosition);
}

void ListPane::saveState(APaneState* state)
{
    AClientPane::saveState(state);
    if (!state)
        return;
    // A negative key, the initial value, means that the pane does not keep this number. The two
    // keys are tested separately, so a pane may keep just one.
    if (fTopPositionKey >= 0)
        state->setUserInfo(fTopPositionKey, fTopPosition);
    if (fSelectionKey >= 0)
        state->setUserInfo(fSelectionKey, fSelection);
}

void ListPane::resetState(int32_t)
{
    // A reset place is position 0, not the -1 that stands for no selection.
    fTopPosition = 0;
    fSelection = 0;
}

void ListPane::forgetSelection(APaneState* state)
{
    if (!state)
        return;
    // Only the state is changed: fTopPosition and fSelection keep their values, and a later
    // saveState writes them over the -1.
    if (fTopPositionKey >= 0)
        state->setUserInfo(fTopPositionKey, -1);
    if (fSelectionKey >= 0)
        state->setUserInfo(fSelectionKey, -1);
}

AString ListPane::rowLink(int32_t row)
{
    // A row the list does not hold has no link: the feeder would refuse it.
    if (!fFeeder || row < 0 || row >= fFeeder->count())
        return AString("");
    AString line;
    fFeeder->getLineText(line, row, 0);
    // A label's own "#" is escaped; the link starts at the first one that is not, as the
    // list's line parser reads it.
    const char* text = line.text();
    const char* hash = AFragParser::findUnescaped(text, text + line.length(), '#');
    if (!hash)
        return AString("");
    // A feeder's line ends with its line break, which is no part of the link.
    const char* end = hash + 1 + std::strcspn(hash + 1, "\r\n");
    // For the line "Label#k12" with a line break, strcspn counts 3 characters and the link is
    // "k12". Without a break it counts up to the terminating null.
    return AString(hash + 1, static_cast<uint32_t>(end - hash - 1));
}

bool ListPane::isEmpty()
{
    TheApp* app = gTheAppObject;
    // The application's count is asked first: at 0 the pane is empty even when its feeder holds
    // rows.
    if (app && app->fResultCount == 0)
        return true;
    return !fFeeder || fFeeder->count() == 0;
}

// ---- ListEditPane -----------------------------------------------------------------------

void ListEditPane::attachItems()
{
    ListPane::attachItems();
    fEditBox = checkAlloc(objectCast<AEditBox>(getItem(kEditField)), kLayoutUnit, 740);
    fEditBox->setFilter(checkAlloc(new ACaptionControl(fEditBox), kLayoutUnit, 741));
}

void ListEditPane::installActions()
{
    ListPane::installActions();
    addAction(kEditField, this, kEditField, nullptr);
}

int16_t ListEditPane::commandStatus(int16_t command, AActionEvent* value)
{
    if (command == kEditField)
        return 1;
    return ListPane::commandStatus(command, value);
}

void ListEditPane::update(AComponent* source, AChangeSet& codes)
{
    ListPane::update(source, codes);
    // The base acts only on the list view as source, so both updates can run one after the other
    // without handling a change twice.
    if (fEditBox && source == fEditBox && hasChangeCode(codes, 1))
        fEditBox->selectAll();
}

void ListEditPane::clearText()
{
    if (fEditBox)
        fEditBox->setText(AString(""));
}
