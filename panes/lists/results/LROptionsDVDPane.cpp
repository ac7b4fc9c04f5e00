/*
 * Shows a list of documents by display mode, type and sort order, narrowed if wished by a typed
 * word. A query loads the stored list and applies the word filter, then makes the type lists,
 * fills the rows and enables the choices that have something to show. Choices and filter travel in
 * the pane state, so a step through the history brings them back. Sorted orders of recent rows are
 * kept with the lists they came from, so that showing the same rows again can reuse the order, the
 * sort keys or the last page found.
 */
#include "panes/lists/results/LROptionsDVDPane.h"

#include <memory>
#include <vector>

#include "app/application/object/app.h"
#include "app/data/records/appclassVQ.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/rows/appclassVQ_groups.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/lists/lo_base.h"
#include "app/lists/lo_file.h"
#include "app/lists/sfeeders_multifield.h"
#include "app/lists/sfeeders_order.h"
#include "base/core/brefhold.h"
#include "base/errors/berror.h"
#include "document/model/goutline.h"
#include "document/model/gparser.h"
#include "document/tables/jqtab.h"
#include "document/views/glist.h"
#include "document/views/grender.h"
#include "document/views/gviews.h"
#include "framework/commands/fcommand.h"
#include "framework/controls/fcontrol.h"
#include "framework/files/fresourc.h"
#include "panes/lists/sections/layout.h"
#include "panes/lists/trees/grouptrees.h"
#include "panes/lists/trees/treeliner_feeder.h"

namespace {
constexpr int16_t kDocTable = 13;
constexpr int16_t kTypeLabels = 1208;
constexpr int16_t kSortLabels = 1209;
// The sort labels list relevance, theme, then alphabetical order; the modes count from
// alphabetical order.
constexpr int16_t kSortLabelEntry[LROptionsDVDPane::kSortCount] = {2, 0, 1};
constexpr int16_t kCommandOn = 1;
constexpr int16_t kCommandOff = 2;
constexpr int16_t kCommandChecked = 5;
// The pointer entered or left a button.
constexpr int32_t kHoverChange = 3;

JQAccessor* docTable()
{
    TheApp* app = gTheAppObject;
    AVQDataManager* manager = app ? app->getDataManager() : nullptr;
    return manager ? manager->getDataSet(kDocTable) : nullptr;
}

// An event that is missing counts as choice 0.
int16_t choiceOf(AActionEvent* value)
{
    return value ? value->fIndex : 0;
}

AString resourceString(int16_t list, int16_t entry)
{
    AString text;
    getResourceString(text, list, entry);
    return text;
}

void dropList(ALo*& list)
{
    // The field is emptied before the release, so nothing that runs during the release can reach
    // the list through it.
    ALo* held = list;
    list = nullptr;
    if (held)
        ARefCounted::release(held);
}

// A list made with no reference, held and let go so that it is freed.
void discard(ALo* list)
{
    if (!list)
        return;
    ARefCounted::addRef(list);
    ARefCounted::release(list);
}
} // namespace

VQ_IMPLEMENT_CLASS(LROptionsDVDPane, LROptionsAfficherFilterEditDVDPane, "LROptionsDVDPane", 0)

void LROptionsDVDPane::attachItems()
{
    LROptionsAfficherFilterEditDVDPane::attachItems();
    for (int16_t id = kFirstTypeButton; id <= kLastTypeButton; ++id) {
        auto* button = checkAlloc(objectCast<AIconButton>(getItem(id)), kLayoutUnit, __LINE__);
        // As a dependent the pane gets the button's hover changes in update, which shows the count
        // of that type.
        button->addDependent(this);
        button->fHoverNotify = 1;
        button->setHelp(resourceString(kTypeLabels, static_cast<int16_t>(id - kFirstTypeButton)).text(), 0);
    }
    for (int16_t id = kFirstSortButton; id <= kLastSortButton; ++id) {
        auto* button = checkAlloc(objectCast<AIconButton>(getItem(id)), kLayoutUnit, __LINE__);
        // Button order is not label order: the first sort button, offset 0, takes entry 2, the
        // second entry 0 and the third entry 1.
        button->setHelp(resourceString(kSortLabels, kSortLabelEntry[id - kFirstSortButton]).text(), 0);
    }
    setWordFilter(nullptr);
}

void LROptionsDVDPane::detachFromParent()
{
    // The base detaches first; then each list and order the pane holds a reference to is let go.
    // keepSorted with a null order empties all its slots.
    LROptionsAfficherFilterEditDVDPane::detachFromParent();
    releaseSortOrder();
    releaseTypeLists();
    setWordFilter(nullptr);
    setOrigin(nullptr, nullptr, nullptr);
    keepSorted(nullptr, SortedRows());
}

// The three are kept together or not at all: without a full list, the list and the filter are
// dropped too. A non-null fOrigin.full therefore means that the origin of the rows is known.
void LROptionsDVDPane::setOrigin(ALo* list, ALo* full, ALo* filter)
{
    holdIn(fOrigin.list, full ? list : nullptr);
    holdIn(fOrigin.full, full);
    holdIn(fOrigin.filter, full ? filter : nullptr);
}

// Full lists are compared by address. That is enough because a kept slot holds a reference to its
// full list, so the address cannot pass to another list meanwhile.
bool LROptionsDVDPane::SortedRows::sameAs(const SortedRows& other) const
{
    // A state holds its own copy of the word filter: a step back or forward to a narrowing
    // brings another list of the same documents, which makes the same rows.
    const bool sameFilter =
        filter == other.filter || (filter && other.filter && filter->sameMembers(other.filter));
    return full == other.full && sameFilter && type == other.type && display == other.display &&
           sort == other.sort && fromSearch == other.fromSearch && this->rows == other.rows;
}

void LROptionsDVDPane::keepSorted(AFeederSortOrder* order, const SortedRows& rows)
{
    // The slot of the same rows, else the oldest, moves to the front.
    int kept = kSortedKept - 1;
    for (int k = 0; k < kSortedKept && order; ++k)
        if (fSorted[k].order && fSorted[k].rows.sameAs(rows)) {
            kept = k;
            break;
        }
    // With an order this runs once, for the slot to be reused; with a null order it runs over all
    // slots. References are dropped before the fields are overwritten.
    for (int k = order ? kept : 0; k < (order ? kept + 1 : kSortedKept); ++k) {
        holdIn(fSorted[k].order, nullptr);
        holdIn(fSorted[k].rows.full, nullptr);
        holdIn(fSorted[k].rows.filter, nullptr);
        fSorted[k].rows = SortedRows();
    }
    if (!order)
        return;
    // These are plain copies: the pointers move one slot back along with their references, and no
    // count changes. With kept = 2, slot 1 goes to 2 and slot 0 to 1; with kept = 0 nothing moves.
    for (int k = kept; k > 0; --k)
        fSorted[k] = fSorted[k - 1];
    // Slot 0 is overwritten without a release, since its references now belong to slot 1 or were
    // dropped above.
    fSorted[0] = SortedOrder();
    holdIn(fSorted[0].order, order);
    fSorted[0].rows = rows;
    // The assignment copied two pointers without taking references. They are cleared so that
    // holdIn starts from an empty field and takes its own.
    fSorted[0].rows.full = nullptr;
    fSorted[0].rows.filter = nullptr;
    holdIn(fSorted[0].rows.full, rows.full);
    holdIn(fSorted[0].rows.filter, rows.filter);
}

// The result points into fSorted and is valid only until the next keepSorted, which moves or
// overwrites the slots.
const LROptionsDVDPane::SortedOrder* LROptionsDVDPane::sortedFor(const SortedRows& rows) const
{
    for (const SortedOrder& kept : fSorted)
        if (kept.order && kept.rows.sameAs(rows))
            return &kept;
    return nullptr;
}

const LROptionsDVDPane::SortedOrder* LROptionsDVDPane::keysFor(const SortedRows& rows) const
{
    for (const SortedOrder& kept : fSorted) {
        // A plain copy that takes no references, used only to compare with the sort left out. A
        // slot sorted by mode 1 thus matches a request for mode 0 when all the rest is equal.
        SortedRows other = kept.rows;
        other.sort = rows.sort;
        if (kept.order && other.sameAs(rows))
            return &kept;
    }
    return nullptr;
}

void LROptionsDVDPane::installActions()
{
    LROptionsAfficherFilterEditDVDPane::installActions();
    addActionRange2(kSortCommand, this, kFirstSortButton, kLastSortButton, nullptr);
    addActionRange2(kTypeCommand, this, kFirstTypeButton, kLastTypeButton, nullptr);
}

int16_t LROptionsDVDPane::commandStatus(int16_t command, AActionEvent* value)
{
    const int16_t index = choiceOf(value);
    // The range test comes before the array is read. A choice that is not available is off even
    // when it is the current one; otherwise the current one is checked.
    if (command == kTypeCommand) {
        if (index < 0 || index >= kTypeCount || !fTypeAvailable[index])
            return kCommandOff;
        return index == fTypeFilter ? kCommandChecked : kCommandOn;
    }
    if (command == kSortCommand) {
        if (index < 0 || index >= kSortCount || !fSortAvailable[index])
            return kCommandOff;
        return index == fSortMode ? kCommandChecked : kCommandOn;
    }
    return LROptionsAfficherFilterEditDVDPane::commandStatus(command, value);
}

ACommand* LROptionsDVDPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    const int16_t index = choiceOf(value);
    switch (command) {
    // A choice whose button is disabled changes nothing.
    case kDisplayCommand:
        // Choosing the current mode again does nothing, so the rows are not built twice. The index
        // is tested before it is used in fModeAvailable.
        if (index != fDisplayMode && index >= 0 && index <= kThumbnailMode && fModeAvailable[index]) {
            fDisplayMode = index;
            applyDisplayMode(1);
        }
        return gNoChangeCommand;
    case kSortCommand:
        if (index != fSortMode && index >= 0 && index < kSortCount && fSortAvailable[index]) {
            fSortMode = index;
            applyDisplayMode(2);
        }
        return gNoChangeCommand;
    case kTypeCommand:
        if (index != fTypeFilter && index >= 0 && index < kTypeCount && fTypeAvailable[index]) {
            fTypeFilter = index;
            applyDisplayMode(3);
        }
        return gNoChangeCommand;
    case kFilterField:
    case kApplyFilter:
        pushWordFilter();
        return gNoChangeCommand;
    case kClearFilter: {
        // The apply button was enabled with the text: the emptied word is applied. Without
        // a text the apply button is disabled and nothing is applied.
        const bool held = fFilterEdit && fFilterEdit->getText().length() > 0;
        clearFilterText();
        if (held)
            pushWordFilter();
        return gNoChangeCommand;
    }
    default:
        return LROptionsAfficherFilterEditDVDPane::doMenuCommand(command, value);
    }
}

void LROptionsDVDPane::pushWordFilter()
{
    TheApp* app = gTheAppObject;
    Frame1* frame = getFrame();
    AppState* current = getAppState();
    if (!app || !frame || !current)
        return;
    // Until it is cleared, restoreOptions returns at once, so a refresh during the push cannot
    // replace the word and choices on screen with those of a state.
    fFiltering = 1;
    // The word stands for every word it begins.
    const AString word = fFilterEdit ? fFilterEdit->getText() : AString("");
    // An empty word gives no list, and setting a null filter removes the narrowing.
    ALo* found = word.length() > 0 ? app->searchFilterWords(word.text()) : nullptr;
    // Must precede saveState below, which writes fWordFilter into the new state; loadStoredList
    // reads it back from there.
    setWordFilter(found);
    ADocState* doc = getDocState();
    const int16_t kind = app->docDisplayKind(current->getDocNo(), doc ? doc->fDocType : 0);
    const int16_t keep = frame->getLeftDockMode() == 0 ? 1 : 0;
    AppState* next = frame->buildAppState(0, keep, keep, 1, -1, kind, -1);
    if (next->fLeftState) {
        // The new step keeps the screen around the list as it is: which of its sections is
        // open (else the section the word was typed in would close) and the screen's text.
        if (ALayoutPane* screen = fLayoutItem && fLayoutItem->fBox ? fLayoutItem->fBox->fOwner : nullptr)
            screen->saveState(next->fLeftState);
        saveState(next->fLeftState);
    }
    pushAppState(next);
    fFiltering = 0;
    postChange(0);
}

void LROptionsDVDPane::update(AComponent* source, AChangeSet& codes)
{
    LROptionsAfficherFilterEditDVDPane::update(source, codes);
    // Hover changes are ignored while the type lists are not ready, as the counts are read from
    // them.
    if (!hasChangeCode(codes, kHoverChange) || !fTypeListsReady || !source)
        return;
    for (int16_t type = 0; type < kTypeCount; ++type) {
        auto* button = objectCast<AIconButton>(getItem(static_cast<int16_t>(kFirstTypeButton + type)));
        if (!button || static_cast<AComponent*>(button) != source)
            continue;
        // With the pointer on a button the count of its type is shown; when it leaves, the count
        // of the type in force comes back. The first hover over a type may build its list, through
        // typeList.
        if (button->isRollover())
            setResultCount(typeCount(type), 1);
        else
            setResultCount(typeCount(fTypeFilter), 0);
        return;
    }
}

int32_t LROptionsDVDPane::typeCount(int16_t type) const
{
    ALo* list = typeList(type);
    return list ? list->fCount : 0;
}

void LROptionsDVDPane::reapplySelection()
{
    LROptionsAfficherFilterEditDVDPane::reapplySelection();
    ARenderer* list = renderer();
    ADocModel* model = list ? list->model() : nullptr;
    if (!model)
        return;
    model->updateRange(0, model->modelLength(), 1);
    list->redraw(6, true);
    restoreRowPosition();
}

void LROptionsDVDPane::restoreRowPosition()
{
    ARenderer* list = renderer();
    ADocModel* model = list ? list->model() : nullptr;
    if (!model)
        return;
    // Outside the theme outline the place is a top position plus an offset: a top of 20 and a
    // selection of 23 give 20 and 3.
    if (fSortMode != kByTheme) {
        showPlace(fTopPosition, fSelection - fTopPosition);
        return;
    }
    // The outline is folded first, then the selected line is shown, so that only what the
    // selection needs is opened. A selection of -1 leaves it folded.
    if (auto* outline = dynamic_cast<AOutlineModel*>(model))
        outline->collapseAll(0);
    TheApp* app = gTheAppObject;
    if (app && fSelection != -1)
        app->selectAndShowLine(dynamic_cast<ALineLayout*>(list), fTopPosition, fSelection);
}

void LROptionsDVDPane::showPlaceOrNone(AppState* state)
{
    showPlace(fTopPosition, fSelection - fTopPosition);
    ARenderer* list = renderer();
    // With no selection the list is told to select -2 and the state is marked temporary, unless it
    // has a link.
    if (fSelection < 0 && list && state) {
        list->selectOnly(-2);
        state->fTemporaire = state->fLink == 0 ? 1 : 0;
    }
}

void LROptionsDVDPane::publishRows(Frame1* frame)
{
    if (ARenderer* list = renderer())
        list->invalidate();
    // The last page found for these rows serves their next showing.
    auto* lines = dynamic_cast<ALineLayout*>(renderer());
    // The last page belongs to fShownRows only while the list still shows the model made for them.
    // After a change of model it would be stored with the wrong rows.
    const bool shown = lines && fShownModel && lines->model() == fShownModel;
    const ALineLayout::ALastPage found = shown ? lines->lastPageFound() : ALineLayout::ALastPage();
    for (SortedOrder& kept : fSorted)
        if (found.length >= 0 && kept.order && kept.rows.sameAs(fShownRows))
            kept.lastPage = found;
    if (frame)
        frame->setResultList(fListView);
    // The flag is set only for the plain list in an order other than by theme.
    if (TheApp* app = gTheAppObject)
        app->setSelectionFlag(fDisplayMode == kListMode && fSortMode != kByTheme ? 1 : 0);
}

void LROptionsDVDPane::saveState(APaneState* state)
{
    LROptionsAfficherFilterEditDVDPane::saveState(state);
    if (!state)
        return;
    state->setUserInfo(optionKey(kOptionsShownInfo), fOptionsShown);
    state->setUserInfo(optionKey(kTypeFilterInfo), fTypeFilter);
    state->setUserInfo(optionKey(kDisplayModeInfo), fDisplayMode);
    state->setUserInfo(optionKey(kSortModeInfo), fSortMode);
    // The word and the list it found are both stored: the word refills the field, while the list
    // narrows the rows without a new search.
    const AString word = fFilterEdit ? fFilterEdit->getText() : AString("");
    state->setUserText(optionKey(kWordText), word.text());
    state->setLoFilter(optionKey(kWordFilterList), fWordFilter);
}

void LROptionsDVDPane::restoreOptions(APaneState* state)
{
    // The choices on screen win while the pane pushes its own step or has been told to keep them.
    if (fFiltering || fKeepChoices)
        return;
    // No state means the starting choices: plain list, by relevance, all types, no word.
    if (!state) {
        fDisplayMode = kListMode;
        fSortMode = kRelevance;
        fTypeFilter = 0;
        clearFilterText();
        setWordFilter(nullptr);
        return;
    }
    restoreShownAndMode(state, optionKey(kOptionsShownInfo), optionKey(kDisplayModeInfo));
    // A state that never stored a sort or a type gives relevance and type 0. Modes that have no
    // rows to offer are corrected later, in updateOptions.
    fSortMode = static_cast<int16_t>(state->getUserInfo(optionKey(kSortModeInfo), kRelevance));
    fTypeFilter = static_cast<int16_t>(state->getUserInfo(optionKey(kTypeFilterInfo), 0));
    if (fFilterEdit)
        fFilterEdit->restoreText(state->getUserText(optionKey(kWordText)));
    setWordFilter(state->getLoFilter(optionKey(kWordFilterList)));
}

void LROptionsDVDPane::setWordFilter(ALo* list)
{
    if (list == fWordFilter)
        return;
    // The new list is referenced before the old one is released, in case the old one is all that
    // keeps it alive.
    if (list)
        ARefCounted::addRef(list);
    dropList(fWordFilter);
    fWordFilter = list;
}

void LROptionsDVDPane::setQuery(const char* text)
{
    // Blocks the counts on hover until buildTypeLists has replaced the lists of the former query.
    fTypeListsReady = 0;
    if (isDefinedNumber(text) && loadStoredList(text)) {
        // The rows read the type lists: they go before the lists are made again.
        clearList();
        // The order matters: fillList takes its rows from the type lists, getResultCount asks the
        // feeder that fillList sets, and updateOptions tests the types against the same lists.
        buildTypeLists();
        createListView();
        fillList();
        configureList(0);
        setResultCount(getResultCount(), 0);
        updateOptions(0);
        updateOptionsLayout();
        return;
    }
    // A text that is no defined number, or a list that cannot be loaded, leaves an empty pane with
    // a count of 0.
    clearList();
    releaseSortOrder();
    setResultCount(0, 0);
    updateOptionsLayout();
}

int16_t LROptionsDVDPane::loadStoredList(const char* reference)
{
    int16_t k = 0;
    int32_t n = 0;
    readReference(reference, k, n);
    // Asked for before the origin is cleared and the base loads the new list, since both change
    // what is current. For another value of n there is no full list, and the later setOrigin
    // records nothing.
    ALo* full = n == -2 ? currentFullList() : nullptr;
    setOrigin(nullptr, nullptr, nullptr);
    if (!LROptionsAfficherFilterEditDVDPane::loadStoredList(reference) || !fList)
        return 0;
    ALeftPaneState* left = getLeftState();
    ALo* filter = left ? left->getLoFilter(optionKey(kWordFilterList)) : nullptr;
    ALo* narrowed = filter ? fList->intersect(filter) : nullptr;
    // A filter that leaves no rows is ignored: 40 documents, none of them in the filter, stay 40
    // rows, and the origin is recorded without a filter.
    if (narrowed && narrowed->fCount > 0) {
        setList(narrowed);
    } else {
        discard(narrowed);
        filter = nullptr;
    }
    // Comes after setList, so that fOrigin.list is the narrowed list. fillList compares it with
    // fList to know whether the origin still applies.
    setOrigin(fList, full, filter);
    return 1;
}

void LROptionsDVDPane::buildTypeLists()
{
    releaseTypeLists();
    // Type 0 stands for all types and shares fList itself, with a reference of its own. The other
    // types are cut from it on demand.
    fTypeLists[0] = fList;
    fTypeListMade[0] = true;
    if (fList)
        ARefCounted::addRef(fList);
    fTypeListsReady = 1;
}

// Type 0 has no group, so it gives null like a type out of range or a missing data manager.
ALo* LROptionsDVDPane::typeGroup(int16_t type) const
{
    TheApp* app = gTheAppObject;
    AVQDataManager* manager = app ? app->getDataManager() : nullptr;
    return manager && type > 0 && type < kTypeCount ? manager->getGroupList(type) : nullptr;
}

ALo* LROptionsDVDPane::makeTypeList(ALo* list, int16_t type) const
{
    ALo* group = typeGroup(type);
    return list && group ? list->intersect(group) : nullptr;
}

ALo* LROptionsDVDPane::typeList(int16_t type) const
{
    if (type < 0 || type >= kTypeCount)
        return nullptr;
    // Restricting a long list walks it whole: a type's list waits until its rows or its
    // count are asked for.
    if (!fTypeListMade[type] && fTypeLists[0]) {
        // The made flag is set even when the result is null, so a type without a group is not
        // tried again on each call. The list stays owned by the pane; callers get no reference.
        fTypeLists[type] = makeTypeList(fTypeLists[0], type);
        if (fTypeLists[type])
            ARefCounted::addRef(fTypeLists[type]);
        fTypeListMade[type] = true;
    }
    return fTypeLists[type];
}

bool LROptionsDVDPane::typeHasRows(int16_t type) const
{
    if (type < 0 || type >= kTypeCount || !fTypeLists[0])
        return false;
    // A list already made answers by its count. Otherwise one shared member is enough, which
    // spares building the whole list just to enable a button.
    if (fTypeListMade[type])
        return fTypeLists[type] && fTypeLists[type]->fCount > 0;
    return fTypeLists[0]->sharesMember(typeGroup(type));
}

bool LROptionsDVDPane::rowsHaveThemes() const
{
    TheApp* app = gTheAppObject;
    ALo* rows = typeList(fTypeFilter);
    if (!app || !app->fThemeHeadingLabels || !rows)
        return false;
    bool found = false;
    rows->ensureOpen();
    try {
        // The walk ends at the first document with a theme text, or at -1 after the last one. Rows
        // without themes are therefore read to the end.
        for (int32_t document = rows->first(); document != -1 && !found; document = rows->next()) {
            AString themes("");
            app->fThemeHeadingLabels->getText(themes, document);
            found = themes.text() && *themes.text();
        }
    } catch (const AError&) {
        // A base that cannot say keeps the order offered: building the outline reports it.
        found = true;
    }
    // Reached after an AError too, since the catch does not return, so the open above is matched.
    rows->ensureClosed();
    return found;
}

void LROptionsDVDPane::releaseTypeLists()
{
    for (ALo*& list : fTypeLists)
        dropList(list);
    // The flags go with the lists: a flag left set would make typeList return null instead of
    // building the list for the next query.
    for (bool& made : fTypeListMade)
        made = false;
}

void LROptionsDVDPane::releaseSortOrder()
{
    AFeederSortOrder* order = fSortOrder;
    fSortOrder = nullptr;
    if (order)
        ARefCounted::release(order);
}

int32_t LROptionsDVDPane::getResultCount()
{
    // In theme order there is no feeder, so the count is that of the type's documents and not of
    // the outline's lines, where a document can stand under several themes.
    if (fFeeder)
        return fFeeder->count();
    return typeCount(fTypeFilter);
}

int16_t LROptionsDVDPane::isDetailedDisplay()
{
    return fTypeFilter != 0 || fDisplayMode != kListMode || fSortMode != kRelevance ? 1 : 0;
}

void LROptionsDVDPane::updateOptions(int16_t kind)
{
    LROptionsAfficherFilterEditDVDPane::updateOptions(0);
    for (int16_t type = 0; type < kTypeCount; ++type)
        fTypeAvailable[type] = typeHasRows(type) ? 1 : 0;
    if (!fTypeAvailable[2])
        fModeAvailable[kThumbnailMode] = 0;
    // After a change of display mode (kind 1) the type follows it: list takes type 0, thumbnails
    // type 2 and summary type 1, each only if it has rows.
    if (kind == 1) {
        if (fDisplayMode == kListMode && fTypeAvailable[0])
            fTypeFilter = 0;
        else if (fDisplayMode == kThumbnailMode && fTypeAvailable[2])
            fTypeFilter = 2;
        else if (fDisplayMode == kSummaryMode && fTypeAvailable[1])
            fTypeFilter = 1;
    } else if (kind == 3) {
        // After a change of type (kind 3) it is the display that gives way: thumbnails fall back
        // to the list when the new type does not allow them.
        if (fDisplayMode == kThumbnailMode && !allowsThumbnails(fTypeFilter))
            fDisplayMode = kListMode;
    }
    // Each sort starts as available and only the theme order can be withdrawn below. The cheap
    // tests come first, as rowsHaveThemes may read every row.
    for (int16_t& available : fSortAvailable)
        available = 1;
    if (fDisplayMode == kThumbnailMode || (fTypeFilter != 0 && fTypeFilter != 1))
        fSortAvailable[kByTheme] = 0;
    // The themes' tables come with the panes' objects; without them there is no outline.
    TheApp* app = gTheAppObject;
    if (!app || !app->fThemeLabels || !app->fThemeHeadingLabels)
        fSortAvailable[kByTheme] = 0;
    // Documents without a theme (the media) have no place in the outline: rows none of
    // which has a theme would show only an empty one.
    if (fSortAvailable[kByTheme] && !rowsHaveThemes())
        fSortAvailable[kByTheme] = 0;
    // Corrects a sort that the user or a state chose but these rows cannot show. It has to follow
    // all the tests above.
    if (fSortMode == kByTheme && !fSortAvailable[kByTheme])
        fSortMode = kRelevance;
    updateOptionsLabel();
    postChange(0);
}

AString LROptionsDVDPane::getOptionsLabel()
{
    AString label = displayModeLabel(" Afficher par");
    label += "\n Classer par";
    // The range test keeps a mode restored from a state from reading outside the label table; such
    // a mode adds no name.
    if (fSortMode >= 0 && fSortMode < kSortCount)
        label += resourceString(kSortLabels, kSortLabelEntry[fSortMode]);
    label += "\n Filtrer par";
    if (fTypeFilter >= 0 && fTypeFilter < kTypeCount)
        label += resourceString(kTypeLabels, fTypeFilter);
    return label;
}

void LROptionsDVDPane::fillList()
{
    // Forgotten before the list loses its model, so publishRows cannot credit a last page to rows
    // that are being replaced.
    fShownRows = SortedRows();
    fShownModel = nullptr;
    ARenderer* list = renderer();
    // The list lets go of its model before the order is released and new rows are made.
    if (list)
        list->setModel(nullptr);
    releaseSortOrder();
    ALo* rows = typeList(fTypeFilter);
    // A type without its list shows no rows.
    if (!rows) {
        setFeeder(nullptr);
        return;
    }
    if (fSortMode == kByTheme) {
        buildThemeModel(dynamic_cast<ALineList*>(list), rows);
        return;
    }
    JQAccessor* table = docTable();
    AMultiFieldLoFeeder* made = nullptr;
    switch (fDisplayMode) {
    case kSummaryMode:
        made = checkAlloc(new AExcerptLoFeeder(table, 0, rows, fFromSearch, table, 2, table, 4), kLayoutUnit,
                          __LINE__);
        break;
    case kThumbnailMode:
        // Ranked as the list is: tiles in another order than the rows would show the search's
        // best document last.
        made = checkAlloc(new ADisplayModeFeeder(table, 0, rows, fFromSearch, table, 2, table, 4, table, 3),
                          kLayoutUnit, __LINE__);
        break;
    default:
        made = checkAlloc(new AMultiFieldLoFeeder(table, 0, rows, fFromSearch, table, 2, table, 4, table, 3),
                          kLayoutUnit, __LINE__);
        break;
    }
    // Held until the pane takes it: a base error while the rows are sorted lets it go.
    ARef<AMultiFieldLoFeeder> feeder(made);
    if (fDisplayMode == kThumbnailMode) {
        if (!fPictureResolver)
            assertFailed(kLayoutUnit, __LINE__);
        if (list)
            list->setPictureResolver(fPictureResolver);
    }
    // A list without rows is shown empty, without an order.
    if (feeder->count() > 0) {
        // Rows from a search and other rows differ in the second column's setting and in the
        // initial value, so fFromSearch is also part of the identity of kept rows.
        const bool ranked = fFromSearch != 0;
        const char* columns = ranked ? "NORM,INV" : "NORM,NORM";
        const auto initial = static_cast<int16_t>(ranked ? -1 : 1);
        // Orders are kept and reused only for a list whose full list is recorded. For other lists
        // nothing identifies the rows later, and they are sorted anew.
        const bool known = fOrigin.full && fOrigin.list == fList;
        const SortedRows sorted{known ? fOrigin.full : nullptr,
                                known ? fOrigin.filter : nullptr,
                                fTypeFilter,
                                fDisplayMode,
                                fSortMode,
                                fFromSearch,
                                feeder->count()};
        // An identical showing takes over the kept order; failing that, a showing that differs
        // only in its sort lends its keys; failing both, the order starts from nothing.
        const SortedOrder* same = known ? sortedFor(sorted) : nullptr;
        // The same rows in another sort have the keys already: the other sort read them.
        const SortedOrder* keyed = known && !same ? keysFor(sorted) : nullptr;
        AFeederSortOrder* made = nullptr;
        if (same)
            made = new AFeederSortOrder(feeder.get(), columns, initial, *same->order);
        else if (keyed)
            made = new AFeederSortOrder(feeder.get(), columns, initial, *keyed->order,
                                        AFeederSortOrder::kTakeKeys);
        else
            made = new AFeederSortOrder(feeder.get(), columns, initial, nullptr);
        auto* order = checkAlloc(made, kLayoutUnit, __LINE__);
        feeder->setOrder(order);
        // Column 1 is sorted for relevance and column 0 for alphabetical order; the theme order
        // left the method earlier.
        order->sortBy(static_cast<int16_t>(fSortMode == kRelevance ? 1 : 0), ASortOrder::kSelect);
        // Kept only once sorted: an order whose feeder went with an error is no order.
        fSortOrder = order;
        ARefCounted::addRef(fSortOrder);
        // Copied before keepSorted, which clears the slot that same points to.
        const ALineLayout::ALastPage lastPage = same ? same->lastPage : ALineLayout::ALastPage();
        if (known)
            keepSorted(order, sorted);
        releaseGroupTree();
        showRows(feeder.get(), true);
        // Recorded once the rows are shown, as the model to recognise exists only then.
        // publishRows later compares the list's model with this one.
        if (auto* lines = dynamic_cast<ALineLayout*>(list); lines && known) {
            fShownRows = sorted;
            fShownModel = lines->model();
            lines->reuseLastPage(lastPage);
        }
        return;
    }
    releaseGroupTree();
    showRows(feeder.get(), true);
}

AString LROptionsDVDPane::rowLink(int32_t row)
{
    // Only the theme outline needs its own answer, because its lines are themes and documents
    // mixed. The other displays use the base's link.
    if (fSortMode != kByTheme || !fGroupTree)
        return LROptionsAfficherFilterEditDVDPane::rowLink(row);
    // The row comes from outside and is checked against the tree's lines; outside them the link is
    // empty.
    if (row < 0 || row >= fGroupTree->lineCount())
        return AString("");
    AString label;
    AString key;
    int16_t hasChildren = 0;
    fGroupTree->splitLine(row, label, key, hasChildren, 0);
    // A theme's own line opens nothing.
    return hasChildren ? AString("") : key;
}

void LROptionsDVDPane::buildThemeModel(ALineList* lines, ALo* list)
{
    TheApp* app = gTheAppObject;
    if (!lines || !list || !app)
        return;
    JQAccessor* table = docTable();
    // The rows and their groups are held until the tree takes them: a base error while the
    // themes are read lets go of what was built.
    ARef<AMultiFieldLoFeeder> feeder(checkAlloc(
        new AMultiFieldLoFeeder(table, 0, list, 0, table, 2, table, 4, table, 3), kLayoutUnit, __LINE__));
    // An empty feeder gets no order and the loop below adds no groups.
    if (feeder->count() > 0) {
        auto* order =
            checkAlloc(new AFeederSortOrder(feeder.get(), "NORM", -1, nullptr), kLayoutUnit, __LINE__);
        feeder->setOrder(order);
        order->sortBy(0, ASortOrder::kSelect);
    }
    // Each row under each theme of its document: the theme in the high bits, the row below,
    // rows in their alphabetical order. The rows' text does not carry the document, so the
    // rows are keyed here from the list.
    std::unique_ptr<AMultiGroupList> groups(
        checkAlloc(new AMultiGroupList(static_cast<ALo*>(nullptr), app->fThemeHeadingLabels, 0xFFFFFF, 24),
                   kLayoutUnit, __LINE__));
    // row counts in sorted order; mapRow turns it into the place in the list, and documentAt into
    // the document whose themes are looked up. If sorted row 0 is at place 7, the themes of the
    // document at place 7 are entered for row 0.
    for (int32_t row = 0; row < feeder->count(); ++row)
        groups->addEntry(row, list->documentAt(feeder->mapRow(row)));
    // release hands the groups to the tree, so the unique_ptr no longer frees them.
    ARef<ALayoutTreeLiner> tree(checkAlloc(
        new ALayoutTreeLiner(feeder.get(), app->fThemeLabels, groups.release()), kLayoutUnit, __LINE__));
    auto* lineSource = checkAlloc(new AFeederLiner(tree.get()), kLayoutUnit, __LINE__);
    // Each line one position, as in the theme trees: a theme's button then names its line.
    lineSource->fLineIsPosition = true;
    auto* marks = checkAlloc(new AMarkFragParser('/'), kLayoutUnit, __LINE__);
    // The documents' lines are the rows' tables.
    marks->setFragmentMaker(checkAlloc(new ATableFragMaker('*'), kLayoutUnit, __LINE__));
    auto* model = checkAlloc(new AOutlineModel(lineSource, marks, nullptr), kLayoutUnit, __LINE__);
    // The outline opens with its themes folded; restoreRowPosition opens it again around a
    // selection.
    model->collapseAll(0);
    lines->setModel(model);
    // No feeder in this order: getResultCount then falls back on the count of the type's list.
    setFeeder(nullptr);
    releaseGroupTree();
    // The former tree is released before the pointer is replaced. The pane takes its own
    // reference, as the local holder gives up its own on return, and rowLink reads the tree later.
    fGroupTree = tree.get();
    ARefCounted::addRef(fGroupTree);
}
