/*
 * Shows a stored document list in one of three display modes, with an options area that opens
 * above it and, in the last class, a typed text that filters the rows. setQuery loads the list;
 * createListView then makes a line or tile view, fillList gives it rows through startRows and
 * showRows, and configureList sets its look. A change of display mode runs the same three steps on
 * the list already loaded. A theme outline is the other way to fill the view: fGroupTree then
 * carries the rows and the pane's own feeder is null.
 */
#include "panes/lists/results/LROptionsPane.h"
#include "panes/lists/sections/layout.h"

#include <memory>

#include "app/application/object/app.h"
#include "app/data/records/appclassVQ.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/windows/captioncontrol.h"
#include "app/frame/appclass.h"
#include "app/lists/lo_base.h"
#include "app/lists/sfeeders.h"
#include "app/lists/sfeeders_multifield.h"
#include "app/lists/sfeeders_textfilter.h"
#include "base/core/brefhold.h"
#include "base/errors/berror.h"
#include "document/model/goutline.h"
#include "document/model/gparser.h"
#include "document/tables/jqtab.h"
#include "document/views/glist.h"
#include "document/views/grender.h"
#include "document/views/gtile.h"
#include "document/views/gviews.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "framework/files/fresourc.h"
#include "panes/lists/trees/grouptrees.h"
#include "panes/lists/trees/treeliner_feeder.h"

namespace {
// The document table: its field 0 makes the row text, fields 2 and 4 the keys and kinds.
constexpr int16_t kOptionsDocTable = 13;
constexpr int16_t kArticles = 1;
constexpr int16_t kPictureBase = 9;
constexpr int16_t kDisplayLabels = 1210;
constexpr int32_t kOptionsListStyleSheet = 3;
constexpr int32_t kTileSize = 92;
constexpr int16_t kRoomScreen = 4;
constexpr int16_t kOptionsCommandOn = 1;
constexpr int16_t kOptionsCommandOff = 2;
constexpr int16_t kOptionsCommandChecked = 5;
// Document list, tiles: the renderer flag a new tile list has cleared.
constexpr uint16_t kTileFlag = 0x0800;

// Null while the application or its data manager is missing.
JQAccessor* dataSet(int16_t number)
{
    TheApp* app = gTheAppObject;
    AVQDataManager* manager = app ? app->getDataManager() : nullptr;
    return manager ? manager->getDataSet(number) : nullptr;
}

// A command that comes without an event value counts as choice 0.
int16_t optionsChoiceOf(AActionEvent* value)
{
    return value ? value->fIndex : 0;
}
} // namespace

VQ_IMPLEMENT_CLASS(LROptionsPane, LRNbResPane, "LROptionsPane", 0)
VQ_IMPLEMENT_CLASS(LROptionsAfficherDVDPane, LROptionsPane, "LROptionsAfficherDVDPane", 0)
VQ_IMPLEMENT_CLASS(LROptionsAfficherFilterEditDVDPane, LROptionsAfficherDVDPane,
                   "LROptionsAfficherFilterEditDVDPane", 0)

// ---- LROptionsPane ----------------------------------------------------------------------

void LROptionsPane::attachItems()
{
    LRNbResPane::attachItems();
    // checkAlloc tests a lookup here, not an allocation: an item that is missing or of another
    // class gives null.
    fOptionsArea = checkAlloc(objectCast<AStaticItem>(getItem(kOptionsArea)), kLayoutUnit, 1274);
}

void LROptionsPane::installActions()
{
    LRNbResPane::installActions();
    addAction(kOptionsButton, this, kOptionsButton, nullptr);
    addAction(kDetailedOptionsButton, this, kDetailedOptionsButton, nullptr);
}

int16_t LROptionsPane::commandStatus(int16_t command, AActionEvent* value)
{
    if (command != kOptionsButton && command != kDetailedOptionsButton)
        return LRNbResPane::commandStatus(command, value);
    // One of the two buttons at a time, at the same place: the highlighted one while the
    // options are in effect.
    const bool detailed = isDetailedDisplay() != 0;
    // In list mode detailed is false. For kOptionsButton the comparison on the right is false too,
    // so it is shown; for kDetailedOptionsButton it is true, so that one is hidden.
    const bool shown = canShowOptions() && detailed == (command == kDetailedOptionsButton);
    // Asking for the status also shows or hides the button, so this is not a pure query.
    if (auto* button = objectCast<ADisplayComponent>(getItem(command)))
        button->setVisible(shown);
    if (!shown)
        return kOptionsCommandOff;
    return fOptionsShown ? kOptionsCommandChecked : kOptionsCommandOn;
}

ACommand* LROptionsPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command != kOptionsButton && command != kDetailedOptionsButton)
        return LRNbResPane::doMenuCommand(command, value);
    // Flips the reader's wish; whether the area really opens is decided in updateOptionsLayout,
    // which also asks canShowOptions.
    fOptionsShown = fOptionsShown ? 0 : 1;
    updateOptionsLayout();
    return gNoChangeCommand;
}

// Looks at the screen, the folding and the rows, but not at fOptionsShown: the reader's wish
// outlasts a time when the options cannot be shown. isEmpty and getResultCount are overridden
// below, so the answer depends on the kind of pane.
int16_t LROptionsPane::canShowOptions()
{
    AppState* state = getAppState();
    if (state && state->getScreenMode() == kRoomScreen && state->fSalle == 2)
        return 0;
    if (!isUnfolded())
        return 0;
    if (isEmpty())
        return 0;
    return getResultCount() != 0 ? 1 : 0;
}

void LROptionsPane::updateOptionsLayout()
{
    if (!fOptionsArea)
        assertFailed(kLayoutUnit, 1398);
    if (!fListArea)
        assertFailed(kLayoutUnit, 1399);
    const bool open = canShowOptions() && fOptionsShown;
    fOptionsArea->setVisible(isUnfolded() && open);
    AResizeRect frame = fListArea->getResizeFrame();
    // With an options area 40 high the list starts at 41, one unit below it; closed, the list goes
    // back to 0 and takes over that place.
    frame[1].fValue = open ? fOptionsArea->getSize().v + 1 : 0;
    // Its parent lays it out again: a frame only made provisional is never placed, and the
    // list in it is never drawn.
    fListArea->setResizeFrame(frame, true);
    fListArea->setVisible(true);
    layoutChildren();
    updateOptionsLabel();
    postChange(0);
}

void LROptionsPane::updateOptionsLabel()
{
    // Both buttons get the same help, since commandStatus shows one or the other depending on the
    // display.
    const AString label = getOptionsLabel();
    checkAlloc(objectCast<AIconButton>(getItem(kOptionsButton)), kLayoutUnit, 1434)->setHelp(label.text(), 0);
    checkAlloc(objectCast<AIconButton>(getItem(kDetailedOptionsButton)), kLayoutUnit, 1436)
        ->setHelp(label.text(), 0);
}

void LROptionsPane::refresh()
{
    ALeftPaneState* left = getLeftState();
    // A left state that is neither fHisto nor fClone is passed as null, which puts the display
    // back to list mode instead of reading choices from it.
    restoreOptions(left && (left->fHisto || left->fClone) ? left : nullptr);
    updateOptions(0);
    updateOptionsLayout();
}

// ---- LROptionsAfficherDVDPane -----------------------------------------------------------

void LROptionsAfficherDVDPane::attachItems()
{
    LROptionsPane::attachItems();
    // A button the layout lacks is skipped. Button ids must follow the order of the modes: the
    // offset from the first id picks the label that displayModeLabel picks by fDisplayMode.
    for (int16_t id = kFirstDisplayButton; id <= kLastDisplayButton; ++id) {
        AComponent* item = getItem(id);
        if (!item)
            continue;
        AString help;
        getResourceString(help, kDisplayLabels, id - kFirstDisplayButton);
        checkAlloc(objectCast<AIconButton>(item), kLayoutUnit, 1497)->setHelp(help.text(), 0);
    }
    if (!dataSet(kArticles))
        assertFailed(kLayoutUnit, 1505);
    // Attaching again replaces the resolver, so the earlier reference is given back first.
    if (fPictureResolver)
        ARefCounted::release(fPictureResolver);
    fPictureResolver = checkAlloc(new AVQPictureResolver(kArticles, kPictureBase), kLayoutUnit, 1508);
    ARefCounted::addRef(fPictureResolver);
}

void LROptionsAfficherDVDPane::detachFromParent()
{
    LROptionsPane::detachFromParent();
    releaseGroupTree();
    if (fPictureResolver)
        ARefCounted::release(fPictureResolver);
    // Cleared so that a second detach releases nothing and startRows can tell that there is no
    // resolver.
    fPictureResolver = nullptr;
}

void LROptionsAfficherDVDPane::installActions()
{
    LROptionsPane::installActions();
    // The display buttons share one command; the one pressed is told by the event's fIndex, which
    // optionsChoiceOf reads.
    addActionRange2(kDisplayCommand, this, kFirstDisplayButton, kLastDisplayButton, nullptr);
}

int16_t LROptionsAfficherDVDPane::commandStatus(int16_t command, AActionEvent* value)
{
    if (command != kDisplayCommand)
        return LROptionsPane::commandStatus(command, value);
    const int16_t mode = optionsChoiceOf(value);
    // The range is tested before the mode is used as an index into fModeAvailable.
    if (mode < 0 || mode > 2 || !fModeAvailable[mode])
        return kOptionsCommandOff;
    return mode == fDisplayMode ? kOptionsCommandChecked : kOptionsCommandOn;
}

ACommand* LROptionsAfficherDVDPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command != kDisplayCommand)
        return LROptionsPane::doMenuCommand(command, value);
    const int16_t mode = optionsChoiceOf(value);
    // The current mode chosen again leaves the rows alone; applyDisplayMode would send the list
    // back to its top.
    if (mode != fDisplayMode) {
        fDisplayMode = mode;
        applyDisplayMode(1);
    }
    return gNoChangeCommand;
}

void LROptionsAfficherDVDPane::setQuery(const char* text)
{
    if (isDefinedNumber(text) && loadStoredList(text)) {
        createListView();
        fillList();
        configureList(0);
        // Taken after fillList, because the filter class counts the rows of the feeder made there.
        const int32_t count = getResultCount();
        updateOptions(0);
        setResultCount(count, 0);
        updateOptionsLayout();
        return;
    }
    // A text that names no stored list leaves the pane without model and feeder, and with a count
    // of zero.
    if (ARenderer* list = renderer())
        list->setModel(nullptr);
    clearList();
    setResultCount(0, 0);
    updateOptionsLayout();
}

void LROptionsAfficherDVDPane::restoreOptions(APaneState* state)
{
    restoreShownAndMode(state, kOptionsShownInfo, kDisplayModeInfo);
}

void LROptionsAfficherDVDPane::restoreShownAndMode(APaneState* state, int32_t shownKey, int32_t modeKey)
{
    if (!state) {
        // fOptionsShown is left as it is: without a state just the display mode goes back to its
        // default.
        fDisplayMode = kListMode;
        return;
    }
    const int32_t shown = state->getUserInfo(shownKey, 0);
    // The value read is written back, so a state that had no such entry holds one from now on. The
    // mode is read without being stored.
    state->setUserInfo(shownKey, shown);
    // Keeps the low 16 bits, the width of the field: 0x10001 gives 1.
    fOptionsShown = static_cast<int16_t>(shown & 0xFFFF);
    fDisplayMode = static_cast<int16_t>(state->getUserInfo(modeKey, kListMode));
}

// Grouped by theme, the pane holds no feeder of rows: the outline's tree holds them. Taken
// for empty, the list lost its "OPTIONS" button while the options stayed open, with
// nothing left to close them.
bool LROptionsAfficherDVDPane::isEmpty()
{
    // An outline with lines is judged by the application's result count; without an application it
    // counts as not empty.
    if (fGroupTree && fGroupTree->lineCount() > 0)
        return gTheAppObject && gTheAppObject->fResultCount == 0;
    return LROptionsPane::isEmpty();
}

int16_t LROptionsAfficherDVDPane::isDetailedDisplay()
{
    // With no rows the plain button is used, even when another display mode is still set.
    return fDisplayMode != kListMode && !isEmpty() && getResultCount() != 0 ? 1 : 0;
}

void LROptionsAfficherDVDPane::updateOptions(int16_t)
{
    for (int16_t& available : fModeAvailable)
        available = 1;
    // Stays 0 when there is no application to ask.
    int16_t expression = 0;
    if (TheApp* app = gTheAppObject) {
        AString queries;
        app->getCurrentQueries(queries, &expression);
    }
    // Summaries need rows that come from a search, with the expression flag at 0; otherwise
    // commandStatus reports their button as off.
    if (fFromSearch != 1 || expression)
        fModeAvailable[kSummaryMode] = 0;
    updateOptionsLabel();
    postChange(0);
}

AString LROptionsAfficherDVDPane::getOptionsLabel()
{
    return displayModeLabel("Afficher par");
}

AString LROptionsAfficherDVDPane::displayModeLabel(const char* heading) const
{
    AString label(heading);
    // A mode outside the range leaves the heading alone, rather than asking for a label by a wrong
    // index. Nothing is put between heading and label.
    if (fDisplayMode >= kListMode && fDisplayMode <= kThumbnailMode) {
        AString mode;
        getResourceString(mode, kDisplayLabels, fDisplayMode);
        label += mode;
    }
    return label;
}

void LROptionsAfficherDVDPane::applyDisplayMode(int16_t argument)
{
    // The view must exist before fillList, which sets the model and the picture resolver on it,
    // and the rows before configureList, which counts them for the tiles. The 1 given there shows
    // the top of the list.
    updateOptions(argument);
    createListView();
    fillList();
    configureList(1);
}

int16_t LROptionsAfficherDVDPane::allowsThumbnails(int16_t kind)
{
    return kind >= 2 && kind <= 5 ? 1 : 0;
}

void LROptionsAfficherDVDPane::createListView()
{
    TheApp* app = gTheAppObject;
    if (!app || !fListView)
        return;
    // Each call makes a view of the kind the mode needs, so a renderer pointer taken earlier must
    // be asked for again.
    if (fDisplayMode == kThumbnailMode) {
        ATileList* tiles = app->createTileList(fListView, kOptionsListStyleSheet);
        tiles->fSettings &= static_cast<uint16_t>(~kTileFlag);
    } else {
        app->createLineList(fListView, 1, kOptionsListStyleSheet);
    }
}

AFeeder* LROptionsAfficherDVDPane::makeModeFeeder(const RowLines& lines)
{
    // The three feeders read the same list and the same fields and differ in the rows they make.
    // The numbers in lines stand where other calls pass __LINE__, so that a failure is told apart
    // by caller.
    JQAccessor* table = dataSet(kOptionsDocTable);
    switch (fDisplayMode) {
    case kListMode:
        return checkAlloc(new AMultiFieldLoFeeder(table, 0, fList, 0, table, 2, table, 4, nullptr, -1),
                          kLayoutUnit, lines.modes[kListMode]);
    case kSummaryMode:
        return checkAlloc(new AExcerptLoFeeder(table, 0, fList, 0, table, 2, table, 4), kLayoutUnit,
                          lines.modes[kSummaryMode]);
    case kThumbnailMode:
        return checkAlloc(new ADisplayModeFeeder(table, 0, fList, 0, table, 2, table, 4), kLayoutUnit,
                          lines.modes[kThumbnailMode]);
    default:
        return nullptr;
    }
}

// Returns rows that are not shown yet, or null after clearing the list: fillList passes them
// straight to showRows, while the filter class wraps them first.
AFeeder* LROptionsAfficherDVDPane::startRows(const RowLines& lines)
{
    ARenderer* list = renderer();
    // The old model goes before its rows are replaced.
    if (list)
        list->setModel(nullptr);
    if (!fList)
        assertFailed(kLayoutUnit, lines.list);
    // Thumbnails without pictures fail before their rows are made: none is left over.
    if (fDisplayMode == kThumbnailMode && !fPictureResolver)
        assertFailed(kLayoutUnit, lines.resolver);
    AFeeder* feeder = makeModeFeeder(lines);
    if (!feeder) {
        clearList();
        return nullptr;
    }
    if (fDisplayMode == kThumbnailMode && list)
        list->setPictureResolver(fPictureResolver);
    return feeder;
}

void LROptionsAfficherDVDPane::fillList()
{
    if (AFeeder* feeder = startRows({1622, {1633, 1640, 1648}, 1650}))
        showRows(feeder, true);
}

void LROptionsAfficherDVDPane::releaseGroupTree()
{
    ALayoutTreeLiner* tree = fGroupTree;
    // Cleared before the release, so nothing that runs during it can reach the tree through the
    // field.
    fGroupTree = nullptr;
    if (tree)
        ARefCounted::release(tree);
}

void LROptionsAfficherDVDPane::clearList()
{
    // The model goes first, as it may still read the feeder that the next call lets go.
    if (ARenderer* list = renderer())
        list->setModel(nullptr);
    setFeeder(nullptr);
}

void LROptionsAfficherDVDPane::configureList(int16_t reset)
{
    ARenderer* list = renderer();
    if (!list)
        return;
    if (auto* tiles = dynamic_cast<ATileList*>(list)) {
        // The tiles are laid out for the number of rows, so the feeder must be in place by now;
        // without one the layout is for 0 tiles.
        tiles->setTileGeometry(fFeeder ? static_cast<int16_t>(fFeeder->count()) : 0, kTileSize);
        tiles->fSeparatorInsets[0] = 0;
        tiles->fSeparatorInsets[1] = 0;
        tiles->layout();
    } else {
        // A line gets at least 15 units above its baseline and 5 below, 20 in all.
        list->fMinAscent = 15;
        list->fMinDescent = 5;
    }
    // setQuery passes 0 and leaves the place shown alone; a change of display mode passes 1 and
    // starts again at the top.
    if (reset) {
        showPlace(0, 0);
        list->invalidate();
    }
}

void LROptionsAfficherDVDPane::buildThemeModel(ALineList* lines, ALo* list)
{
    TheApp* app = gTheAppObject;
    // With anything missing, the list keeps the model it has.
    if (!lines || !list || !app)
        return;
    JQAccessor* table = dataSet(kOptionsDocTable);
    // The rows and their groups are held until the tree takes them: a base error while the
    // themes are read lets go of what was built.
    ARef<AMultiFieldLoFeeder> feeder(checkAlloc(
        new AMultiFieldLoFeeder(table, 0, list, 0, table, 2, table, 4, table, 3), kLayoutUnit, 1676));
    // Each document under each of its themes: the theme in the high bits, the row below.
    std::unique_ptr<AMultiGroupList> groups(
        checkAlloc(new AMultiGroupList(fList, app->fThemeHeadingLabels, 0xFFFFFF, 24), kLayoutUnit, 1686));
    // release() hands the groups over to the tree, while the feeder is lent with get() and stays
    // held by its ARef as well. The labels belong to the application.
    ARef<ALayoutTreeLiner> tree(checkAlloc(
        new ALayoutTreeLiner(feeder.get(), app->fThemeLabels, groups.release()), kLayoutUnit, 1689));
    // Each theme heading shows its number of documents.
    tree->setUseLabelCounts(0);
    auto* lineSource = checkAlloc(new AFeederLiner(tree.get()), kLayoutUnit, 1696);
    // Each line one position, as in the theme trees: a theme's button then names its line.
    lineSource->fLineIsPosition = true;
    auto* marks = checkAlloc(new AMarkFragParser('/'), kLayoutUnit, 1697);
    // The documents' lines are the rows' tables.
    marks->setFragmentMaker(checkAlloc(new ATableFragMaker('*'), kLayoutUnit, __LINE__));
    auto* model = checkAlloc(new AOutlineModel(lineSource, marks, nullptr), kLayoutUnit, 1699);
    model->collapseAll(0);
    lines->setModel(model);
    // The tree carries the rows: the new model reads it, and the pane keeps it alive; the
    // one replaced goes only now that no model reads it.
    setFeeder(nullptr);
    releaseGroupTree();
    fGroupTree = tree.get();
    // The local ARef drops its reference at the end of the method; this one keeps the tree for the
    // pane until releaseGroupTree.
    ARefCounted::addRef(fGroupTree);
}

// ---- LROptionsAfficherFilterEditDVDPane -------------------------------------------------

void LROptionsAfficherFilterEditDVDPane::attachItems()
{
    LROptionsAfficherDVDPane::attachItems();
    fFilterEdit = checkAlloc(objectCast<AEditBox>(getItem(kFilterField)), kLayoutUnit, 1810);
    fFilterEdit->setFilter(checkAlloc(new ACaptionControl(fFilterEdit), kLayoutUnit, 1811));
    // As a dependent of the field, the pane receives its changes in update.
    fFilterEdit->addDependent(this);
    clearFilterText();
}

void LROptionsAfficherFilterEditDVDPane::installActions()
{
    LROptionsAfficherDVDPane::installActions();
    // Each item id serves as its own command number, so the three cases of doMenuCommand match the
    // items directly.
    for (int16_t command : {kFilterField, kApplyFilter, kClearFilter})
        addAction(command, this, command, nullptr);
}

int16_t LROptionsAfficherFilterEditDVDPane::commandStatus(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kFilterField:
        return kOptionsCommandOn;
    case kApplyFilter:
    case kClearFilter:
        // Applying and clearing are both off while the field is empty; clearing still works
        // because doMenuCommand calls the apply step itself.
        return fFilterEdit && fFilterEdit->getText().length() > 0 ? kOptionsCommandOn : kOptionsCommandOff;
    default:
        return LROptionsAfficherDVDPane::commandStatus(command, value);
    }
}

ACommand* LROptionsAfficherFilterEditDVDPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kFilterField:
    case kApplyFilter:
        // While this is set, restoreOptions does nothing, so refresh keeps the display mode and
        // the open options instead of taking them from the state. It must be reset afterwards, or
        // later refreshes would ignore their state too.
        fFiltering = 1;
        refresh();
        fFiltering = 0;
        postChange(0);
        return gNoChangeCommand;
    case kClearFilter:
        clearFilterText();
        // The emptied field still applies: every row comes back.
        doMenuCommand(kApplyFilter, value);
        return gNoChangeCommand;
    default:
        return LROptionsAfficherDVDPane::doMenuCommand(command, value);
    }
}

void LROptionsAfficherFilterEditDVDPane::update(AComponent* source, AChangeSet& codes)
{
    LROptionsAfficherDVDPane::update(source, codes);
    // Other sources reach this method as well; what follows concerns the field alone.
    if (!fFilterEdit || source != fFilterEdit)
        return;
    // With the whole text selected, the next typing replaces it.
    if (hasChangeCode(codes, 1))
        fFilterEdit->selectAll();
    // The status of the apply and clear buttons hangs on the length of the text, so the pane
    // reports a change of its own.
    if (hasChangeCode(codes, 6))
        postChange(0);
}

void LROptionsAfficherFilterEditDVDPane::restoreOptions(APaneState* state)
{
    if (!fFiltering)
        LROptionsAfficherDVDPane::restoreOptions(state);
}

int32_t LROptionsAfficherFilterEditDVDPane::getResultCount()
{
    // Counts the rows of the pane's feeder rather than the documents of fList, so a count taken
    // before fillList is that of the earlier rows, or 0.
    return fFeeder ? fFeeder->count() : 0;
}

void LROptionsAfficherFilterEditDVDPane::fillList()
{
    AFeeder* rows = startRows({1899, {1910, 1916, 1923}, 1936});
    // Null means startRows has already cleared the list.
    if (!rows)
        return;
    setFeeder(nullptr);
    // Without a field the text is empty, which keeps every row.
    const AString text = fFilterEdit ? fFilterEdit->getText() : AString("");
    // The filter feeder reads from the plain rows and borrows their formatter, so a row that stays
    // is formatted as it would be without the filter.
    showRows(checkAlloc(new AFilterEditFeeder(rows, rows->fFormatter, text.text()), kLayoutUnit, 1929), true);
}

void LROptionsAfficherFilterEditDVDPane::clearFilterText()
{
    // Tested because the field is unknown until attachItems has run.
    if (fFilterEdit)
        fFilterEdit->setText(AString(""));
}
