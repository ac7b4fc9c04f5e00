/*
 * Shows the statistics entries a search found as a tree grouped by date or by country, and opens
 * entries in the document area. refresh takes a list number from the search form, setQuery loads
 * the stored list of that number, and rebuild turns it into feeder, groups, tree and model for the
 * list renderer. refresh then settles the selected row and may push a new application state.
 * fGroupMode picks labels and group source together and travels in the saved pane state.
 * attachItems must have made both before rebuild runs.
 */
#include "panes/stats/LR_TAVUNE.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "app/application/object/app.h"
#include "app/data/records/appclassVQ.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/rows/appclassVQ_groups.h"
#include "app/data/rows/appclassVQ_tree.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/lists/sfeeders_multifield.h"
#include "base/core/brefhold.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"
#include "document/lines/glines.h"
#include "document/model/goutline.h"
#include "document/model/gparser.h"
#include "document/model/gstyles.h"
#include "document/tables/jqtab.h"
#include "document/views/glist.h"
#include "document/views/gviews.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/lists/trees/grouptrees.h"
#include "panes/lists/trees/treeliner.h"
#include "panes/lists/trees/treeliner_feeder.h"
#include "panes/stats/DockLeftRechPXRPane.h"

VQ_IMPLEMENT_CLASS(LR_TAVUNE, LRNbResPane, "LR_TAVUNE", 0)

namespace {

const char kLRTAVUNEUnit[] = "LR_TAVUNE";

constexpr int16_t kStatsListStyle = 1509;
constexpr int16_t kLinkHit = 3;
constexpr int16_t kPxrDataSet = 20;
// The statistics base's fields: the entries, the years' and the countries' labels.
constexpr int16_t kEntryField = 0;
constexpr int16_t kDateLabelField = 3;
constexpr int16_t kCountryLabelField = 4;
// The list's style sheet and its colours.
constexpr int32_t kListSheet = 3;
constexpr int32_t kListSelectionColour = 16;
constexpr uint32_t kRowTextColour = 9;
constexpr int kTextColour = 0;
constexpr int kSelectionColour = 2;
// Group headers.
constexpr int16_t kLabelStyle = 17;
constexpr int16_t kLabelColour = 18;
// A group list's pair: the group above the entry's index.
constexpr uint32_t kRowMask = 0xFFFF;
// With this shift and the mask above, 0x0003000C stands for group 3 and entry index 12. The index
// has 16 bits, so it must stay below 65536.
constexpr int16_t kKeyShift = 16;
// What the document view of a statistics entry is, and the key of the state's name.
constexpr int16_t kPxrDisplayKind = 9;
constexpr int16_t kHtmlDisplayKind = 1;
constexpr int16_t kFsNameKey = 1173;
// Negative, so that refresh clears the selection, yet distinct from the -1 that readPlace gets for
// a missing key.
constexpr int32_t kNoLine = -2;

// Null while the application or its data manager is missing. makeLabels then yields empty labels,
// whereas rebuild asserts.
JQAccessor* pxrDataSet()
{
    TheApp* app = gTheAppObject;
    AVQDataManager* manager = app ? app->getDataManager() : nullptr;
    return manager ? manager->getDataSet(kPxrDataSet) : nullptr;
}

} // namespace

LR_TAVUNE::LR_TAVUNE()
{
    // refresh reads the place back under these same two keys, so both sides must go on using them.
    fTopPositionKey = kKeyTopLine;
    fSelectionKey = kKeyHitLine;
}

void LR_TAVUNE::attachToParent()
{
    VQPane::attachToParent();
    fMainFrame =
        checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kLRTAVUNEUnit, __LINE__);
    fDockLCRPane = checkAlloc(objectCast<DockLCRPane>(findAncestor(DockLCRPane::staticClassInfo())),
                              kLRTAVUNEUnit, __LINE__);
    fSearchPane =
        checkAlloc(objectCast<DockLeftRechPXRPane>(findAncestor(DockLeftRechPXRPane::staticClassInfo())),
                   kLRTAVUNEUnit, __LINE__);
}

// Builds one label per line, in record order: record 0 gives the first line, record 1 the second.
// An empty label still adds its line break, so the labels after it keep their positions.
AStyledTreeLabels* LR_TAVUNE::makeLabels(int16_t mode)
{
    JQAccessor* pxr = pxrDataSet();
    const int16_t field = mode == kGroupByDate ? kDateLabelField : kCountryLabelField;
    AString text;
    for (int32_t i = 0; pxr && i < pxr->getDocCount(field); ++i) {
        AString line;
        pxr->getDocField(line, field, i, 0);
        text += line;
        text += "\n";
    }
    return checkAlloc(new AStyledTreeLabels(text.text()), kLRTAVUNEUnit, __LINE__);
}

void LR_TAVUNE::attachItems()
{
    LRNbResPane::attachItems();
    fGroupMode = kGroupByDate;
    TheApp* app = gTheAppObject;
    if (app) {
        ALineList* list = checkAlloc(app->createLineList(fListView, 1, kListSheet), kLRTAVUNEUnit, __LINE__);
        // The list's own renderer, in the list style.
        setListFont(kStatsListStyle);
        // Without the sheet the list keeps the selection colour it was created with.
        if (AStyleSheet* sheet = app->fStyleSheets ? app->fStyleSheets->getStyleSheet(kListSheet) : nullptr)
            list->fColors[kSelectionColour] = sheet->getColor(kListSelectionColour);
    }
    // Both label sets and both sources are made once and live until detachFromParent. Changing the
    // grouping therefore needs a new tree but no new labels.
    fDateLabels = makeLabels(kGroupByDate);
    fCountryLabels = makeLabels(kGroupByCountry);
    fDateSource = checkAlloc(new APxrItem2Source(), kLRTAVUNEUnit, __LINE__);
    fCountrySource = checkAlloc(new APxrItem1Source(), kLRTAVUNEUnit, __LINE__);
    fCountText->setEnabled(true);
}

void LR_TAVUNE::detachFromParent()
{
    LRNbResPane::detachFromParent();
    // The tree was built on one of the label sets and its group list on one of the sources, so the
    // pane gives up its reference before deleting them.
    setTreeLiner(nullptr);
    delete fDateLabels;
    fDateLabels = nullptr;
    delete fCountryLabels;
    fCountryLabels = nullptr;
    delete fDateSource;
    fDateSource = nullptr;
    delete fCountrySource;
    fCountrySource = nullptr;
}

void LR_TAVUNE::installActions()
{
    LRNbResPane::installActions();
    addAction(kByDate, this, kByDate, nullptr);
    addAction(kByCountry, this, kByCountry, nullptr);
}

int16_t LR_TAVUNE::commandStatus(int16_t command, AActionEvent* value)
{
    if (command == kByDate)
        return fGroupMode == kGroupByDate ? 5 : 1;
    if (command == kByCountry)
        return fGroupMode == kGroupByCountry ? 5 : 1;
    return LRNbResPane::commandStatus(command, value);
}

ACommand* LR_TAVUNE::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command != kByDate && command != kByCountry)
        return LRNbResPane::doMenuCommand(command, value);
    fGroupMode = command == kByDate ? kGroupByDate : kGroupByCountry;
    // The list found stays the same and is merely grouped anew. Row numbers change with the
    // grouping, so the argument 1 sends the view back to the top.
    rebuild(1);
    postChange(0);
    return gNoChangeCommand;
}

void LR_TAVUNE::resetState(int32_t flag)
{
    LRNbResPane::resetState(flag);
    fTopPosition = 0;
    fSelection = fMainFrame && fMainFrame->getLeftDockMode() == 0 ? kNoLine : 0;
}

void LR_TAVUNE::restoreGroupMode(APaneState* state)
{
    // A null state asks for the default grouping by date; refresh passes null for a state that is
    // not being revisited.
    fGroupMode = state ? static_cast<int16_t>(state->getUserInfo(kKeyGroupMode, -1)) : kGroupByDate;
}

void LR_TAVUNE::saveState(APaneState* state)
{
    LRNbResPane::saveState(state);
    if (state)
        state->setUserInfo(kKeyGroupMode, fGroupMode);
}

// Expects the number of a stored list as text. Anything that is not a number is turned away before
// loadStoredList is tried, and a failed load ends in the same empty list.
void LR_TAVUNE::setQuery(const char* text)
{
    if (isDefinedNumber(text) && loadStoredList(text)) {
        rebuild(0);
        return;
    }
    // The model reads its lines through the tree, so it leaves the renderer before the feeder and
    // the tree go.
    if (ALineList* list = dynamic_cast<ALineList*>(renderer()))
        list->setModel(nullptr);
    setFeeder(nullptr);
    setTreeLiner(nullptr);
    // The list of an earlier load goes too, so that the count reads none.
    setList(nullptr);
    setResultCount(0, 0);
}

// Needs fList to be loaded. A nonzero show scrolls to the top and repaints; setQuery passes 0
// because refresh places the list itself afterwards.
void LR_TAVUNE::rebuild(int16_t show)
{
    auto* list = dynamic_cast<ALineList*>(renderer());
    if (!list)
        return;
    // The old model still reads the old tree, so it is taken off before that tree is replaced
    // further down.
    list->setModel(nullptr);
    if (!fList)
        assertFailed(kLRTAVUNEUnit, __LINE__);
    list->fColors[kTextColour] = kRowTextColour;
    JQAccessor* pxr = pxrDataSet();
    if (!pxr)
        assertFailed(kLRTAVUNEUnit, __LINE__);
    // The rows and their groups are held until the tree takes them: a base error while the
    // groups are read lets go of what was built.
    ARef<AMultiFieldLoFeeder> feeder(
        checkAlloc(new AMultiFieldLoFeeder(pxr, kEntryField, fList, 0, nullptr, 0, nullptr, 0, nullptr, 0),
                   kLRTAVUNEUnit, __LINE__));
    auto* formatter = checkAlloc(new ATavuneLineFormatter, kLRTAVUNEUnit, __LINE__);
    formatter->fTable = 1;
    // The feeder comes with a formatter of its own, which has to be deleted before the pointer is
    // overwritten.
    delete feeder->fFormatter;
    feeder->fFormatter = formatter;
    // Labels and source must follow the same mode, or the headers would name the wrong groups.
    const bool byDate = fGroupMode == kGroupByDate;
    AStyledTreeLabels* labels = byDate ? fDateLabels : fCountryLabels;
    labels->setStyleNumber(kLabelStyle);
    labels->setColour(kLabelColour);
    labels->setBold(1);
    AThemeListSource* source =
        byDate ? static_cast<AThemeListSource*>(fDateSource) : static_cast<AThemeListSource*>(fCountrySource);
    std::unique_ptr<AMultiGroupList> groups(
        checkAlloc(new AMultiGroupList(fList, source, kRowMask, kKeyShift), kLRTAVUNEUnit, __LINE__));
    auto* tree =
        checkAlloc(new ALayoutTreeLiner(feeder.get(), labels, groups.release()), kLRTAVUNEUnit, __LINE__);
    // Headers show their numbers of rows.
    tree->setUseLabelCounts(0);
    setFeeder(nullptr);
    // The pane keeps the same tree that the model below draws from, so a row number on screen is
    // also valid in entryOfRow.
    setTreeLiner(tree);
    auto* fragments = checkAlloc(new AMarkFragParser('/'), kLRTAVUNEUnit, __LINE__);
    fragments->setFragmentMaker(checkAlloc(new ATableFragMaker('*'), kLRTAVUNEUnit, __LINE__));
    list->setModel(
        checkAlloc(new AOutlineModel(new AFeederLiner(tree), fragments, nullptr), kLRTAVUNEUnit, __LINE__));
    list->fMinAscent = 15;
    list->fMinDescent = 5;
    if (show) {
        showPlace(0, 0);
        list->invalidate();
    }
}

void LR_TAVUNE::setTreeLiner(ATreeLiner* tree)
{
    if (tree == fTreeLiner)
        return;
    ATreeLiner* previous = fTreeLiner;
    fTreeLiner = tree;
    // The new tree gains its reference before the old one loses its own, so anything the two share
    // survives the exchange. Passing null just lets go of the current tree.
    if (tree)
        ARefCounted::addRef(tree);
    if (previous)
        ARefCounted::release(previous);
}

// Rows count the headers as well as the entries. A row whose text holds "#57" gives 57; a header,
// a "#" without a digit after it, or a row outside the tree gives -1.
int32_t LR_TAVUNE::entryOfRow(int32_t row)
{
    if (!fTreeLiner || row < 0 || row >= fTreeLiner->lineCount())
        return -1;
    AString line;
    fTreeLiner->lineText(line, row, 0);
    // The entry's number follows the row's first unescaped "#"; a header has none.
    const char* text = line.text();
    const char* hash = AFragParser::findUnescaped(text, text + line.length(), '#');
    return hash && hash[1] >= '0' && hash[1] <= '9' ? atol32(hash + 1) : -1;
}

// A negative entry opens the other display kind instead of a statistics entry. The current state,
// when given, receives the entry number too, and the new state is pushed last, once its fields are
// filled.
void LR_TAVUNE::openEntry(AppState* state, int32_t entry, int16_t screenMode)
{
    const int16_t kind = entry >= 0 ? kPxrDisplayKind : kHtmlDisplayKind;
    AppState* next =
        checkAlloc(fMainFrame->buildAppState(1, 0, 0, 1, -1, kind, screenMode), kLRTAVUNEUnit, __LINE__);
    next->setDocNo(entry);
    if (state) {
        state->setDocNo(entry);
        state->setUserText(kFsNameKey, "");
    }
    next->setUserText(kFsNameKey, "");
    pushAppState(next);
}

void LR_TAVUNE::refresh()
{
    LRNbResPane::refresh();
    AppState* state = fMainFrame ? fMainFrame->getAppState() : nullptr;
    ALeftPaneState* left = state ? state->fLeftState : nullptr;
    if (!left || !fSearchPane)
        return;
    const bool keepPanes = fMainFrame->getLeftDockMode() == 0;
    const bool revisited = left->fHisto || left->fClone;
    // Has to come before setQuery, which rebuilds the tree with whatever fGroupMode holds.
    restoreGroupMode(revisited ? left : nullptr);
    const AString text = fSearchPane->getStateText();
    if (text.length() == 0)
        return;
    setQuery(text.text());
    setResultCount(documentCount(), 0);
    auto* list = dynamic_cast<ALineList*>(renderer());
    // After a failed load the list has no model, so no row is selected and no state is pushed.
    if (!list || !list->model())
        return;
    auto readPlace = [&] {
        fTopPosition = left->getUserInfo(kKeyTopLine, -1);
        fSelection = left->getUserInfo(kKeyHitLine, -1);
    };
    if (state->fHisto)
        readPlace();
    TheApp* app = gTheAppObject;
    // In this branch the list also decides which document is shown. A linked state, or left dock
    // mode 0, goes to the other branch, which places the list and pushes nothing.
    if (state->fLink == 0 && !keepPanes) {
        if (left->fNew) {
            // A fresh search opens its first entry, or the entry shown already.
            fTopPosition = 0;
            fSelection = 0;
            int32_t entry = state->getDocNo();
            if (entry < 0 && state->getSearchState()) {
                // Row 0 is the first group's header, so the first entry is in row 1. If that row
                // holds "#57", entry 57 is opened with row 1 selected. An empty list gives -1,
                // which openEntry accepts.
                fSelection = 1;
                entry = entryOfRow(1);
            }
            fSearchPane->saveState(left);
            state->fTemporaire = 1;
            openEntry(state, entry, state->fScreenMode);
        } else if (revisited) {
            readPlace();
        } else {
            const int32_t entry = entryOfRow(fSelection > 0 ? fSelection : 0);
            AppState* next = checkAlloc(fMainFrame->buildAppState(1, 0, 0, 1, -1, kPxrDisplayKind, -1),
                                        kLRTAVUNEUnit, __LINE__);
            next->setDocNo(entry);
            pushAppState(next);
        }
        if (app)
            app->selectAndShowLine(list, fTopPosition, fSelection);
    } else {
        if (state->fLink)
            fSelection = kNoLine;
        else if (revisited)
            readPlace();
        else
            fSelection = kNoLine;
        // The second argument counts from the top line: with top 10 and selection 14 it is 4.
        showPlace(fTopPosition, fSelection - fTopPosition);
        // Covers kNoLine as well as the -1 of a place that was not saved.
        if (fSelection < 0) {
            list->selectOnly(-1);
            state->fTemporaire = state->fLink == 0 ? 1 : 0;
        }
    }
    list->invalidate();
    fMainFrame->setResultList(fListView);
    if (app)
        app->setSelectionFlag(0);
}

// Reacts to hits on a link, whose text is the entry number. Clicking the entry already shown
// pushes nothing, so the history gains no duplicate.
void LR_TAVUNE::rowClicked(ARenderer* list)
{
    AppState* state = fMainFrame ? fMainFrame->getAppState() : nullptr;
    if (!list || !state || list->hitKind() != kLinkHit)
        return;
    const AString link = list->hitLink();
    if (link.length() == 0)
        return;
    const auto entry = atol32(link.text());
    if (entry == state->getDocNo())
        return;
    // A locked right pane is passed on to the new state; the states refresh builds pass 0 in this
    // position.
    const int16_t keepRight = state->isRightPaneLocked() ? 1 : 0;
    AppState* next = checkAlloc(fMainFrame->buildAppState(1, 0, keepRight, 1, -1, kPxrDisplayKind, -1),
                                kLRTAVUNEUnit, __LINE__);
    next->setDocNo(entry);
    pushAppState(next);
}
