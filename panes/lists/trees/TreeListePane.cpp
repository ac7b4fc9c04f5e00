/*
 * Builds an outline from the text of one document field and keeps the reader's place and path in
 * step with it. The parts form a chain: a feeder splits the text into lines, a liner reads the
 * feeder, and a model on top of both goes to the list renderer. The pane holds references to
 * feeder and liner, so a new model must be in place before the old pair is released. On refresh
 * the tree is loaded if needed, the place is taken from the left state, and showRow turns the
 * selected row into path text. The level-view variant overrides showRow to redraw that text as a
 * second list with its own cursor.
 */
#include "panes/lists/trees/TreeListePane.h"
#include "panes/lists/sections/layout.h"

#include <cstdlib>
#include <cstring>

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/records/udataman_table.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/lists/sfeeders_concrete.h"
#include "app/lists/sfeeders_textfilter.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"
#include "document/hits/viewhits.h"
#include "document/lines/glines.h"
#include "document/lines/gsegment.h"
#include "document/model/goutline.h"
#include "document/model/gparser.h"
#include "document/model/gstyles.h"
#include "document/tables/jqtab.h"
#include "document/views/glist.h"
#include "document/views/grender.h"
#include "document/views/gviews.h"
#include "framework/commands/fcommand.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/lists/trees/themeliner.h"
#include "panes/lists/trees/treeliner_feeder.h"

namespace {
// Stands for no selection in a new state; it differs from the -1 that getUserInfo is given as its
// default.
constexpr int32_t kNoRow = -2;
constexpr int32_t kTreeListStyleSheet = 3;
// The level view's look: text and selection colours of the list sheet, inset separators.
constexpr int kTextColor = 0;
constexpr int kSelectionColor = 2;
// These two are indexes into the style sheet's colours, while the two above index the renderer's
// own fColors.
constexpr int32_t kLevelTextColor = 8;
constexpr int32_t kLevelSelectionColor = 9;
constexpr int16_t kTreeCommandOn = 1;
constexpr int16_t kTreeCommandOff = 2;

AString withoutChars(const AString& text, const char* drop)
{
    AString out;
    // The loop stops before the terminator, which matters because strchr would count it as a
    // match. Dropping TABs from "a\tb" gives "ab".
    for (const char* c = text.text(); *c; ++c)
        if (!std::strchr(drop, *c))
            out.append(c, 1);
    return out;
}
} // namespace

VQ_IMPLEMENT_CLASS(TreeListePane, ListPane, "TreeListePane", 0)
VQ_IMPLEMENT_CLASS(TreeListeLevelViewPane, TreeListePane, "TreeListeLevelViewPane", 0)

// ---- TreeListePane ----------------------------------------------------------------------

void TreeListePane::attachToParent()
{
    ListPane::attachToParent();
    // The pane has to sit below both a Frame1 and a DockLCRPane; these lookups are checked, not
    // optional.
    fMainFrame =
        checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kLayoutUnit, __LINE__);
    fDockPane = checkAlloc(objectCast<DockLCRPane>(findAncestor(DockLCRPane::staticClassInfo())), kLayoutUnit,
                           __LINE__);
}

void TreeListePane::detachFromParent()
{
    // The list view went before with the model, which read the tree-liner.
    fTreeModel = nullptr;
    ListPane::detachFromParent();
    dropTree();
}

TreeListePane::Tree TreeListePane::makeTree(int32_t document, bool tables, bool searchable,
                                            const TreeChecks* checks)
{
    const char* unit = checks ? checks->unit : kLayoutUnit;
    // Both numbers start as -1, so a subclass has to set them before the first load.
    if (fDataSet == -1)
        assertFailed(kLayoutUnit, __LINE__);
    if (fField == -1)
        assertFailed(kLayoutUnit, __LINE__);
    AString text;
    TheApp* app = gTheAppObject;
    AVQDataManager* manager = app ? app->getDataManager() : nullptr;
    // Without a data manager or data set the text stays empty and the outline is built over it all
    // the same.
    if (JQAccessor* dataSet = manager ? manager->getDataSet(fDataSet) : nullptr)
        dataSet->getDocField(text, fField, document, 0);
    Tree tree;
    tree.feeder =
        searchable ? new AEditSearchTreeFeeder(text.text(), "\n\r") : new ATextFeeder(text.text(), "\n\r");
    checkAlloc(tree.feeder, unit, checks ? checks->feeder : __LINE__);
    // These references on feeder and liner pass to the pane in keepTree and are given back in
    // dropTree.
    ARefCounted::addRef(tree.feeder);
    tree.liner = checkAlloc(new AThemeTreeLiner(tree.feeder), unit, checks ? checks->liner : __LINE__);
    ARefCounted::addRef(tree.liner);
    tree.liner->setLabelStyle(1);
    auto* lines = checkAlloc(new AFeederLiner(tree.liner), unit, checks ? checks->lines : __LINE__);
    lines->fLineIsPosition = true;
    auto* marks = checkAlloc(new AMarkFragParser('/'), unit, checks ? checks->marks : __LINE__);
    if (tables)
        marks->setFragmentMaker(checkAlloc(new ATableFragMaker('*'), kLayoutUnit, __LINE__));
    tree.model =
        checkAlloc(new AOutlineModel(lines, marks, nullptr), unit, checks ? checks->model : __LINE__);
    tree.model->collapseAll(0);
    return tree;
}

void TreeListePane::keepTree(const Tree& tree)
{
    // The new parts arrive with their references already counted, so the pointers are copied
    // without another addRef. Passing in the tree that is already kept would release it first.
    dropTree();
    fTreeFeeder = tree.feeder;
    fTreeLiner = tree.liner;
    fTreeModel = tree.model;
}

void TreeListePane::dropTree()
{
    // The liner goes before the feeder it was built on, and each field is cleared before its
    // release so that it never points at a released object.
    AThemeTreeLiner* liner = fTreeLiner;
    fTreeLiner = nullptr;
    if (liner)
        ARefCounted::release(liner);
    ATextFeeder* feeder = fTreeFeeder;
    fTreeFeeder = nullptr;
    if (feeder)
        ARefCounted::release(feeder);
}

void TreeListePane::loadTree(int32_t document)
{
    showTree(makeTree(document, true));
}

void TreeListePane::showTree(const Tree& tree)
{
    ARenderer* list = renderer();
    if (!list)
        assertFailed(kLayoutUnit, __LINE__);
    // The renderer takes the model and drops the one it replaces, which read the old liner:
    // only then may the old liner go.
    list->setModel(tree.model);
    keepTree(tree);
}

void TreeListePane::refresh()
{
    // fReload is not reset here: as long as it is set, each refresh builds the tree again.
    if (!fTreeFeeder || fReload)
        loadTree(treeDocument());
    ARenderer* list = renderer();
    ALeftPaneState* state = getLeftState();
    if (state) {
        const int32_t first = state->getUserInfo(fTopPositionKey, -1);
        const int32_t selected = state->getUserInfo(fSelectionKey, -1);
        auto* lines = dynamic_cast<ALineLayout*>(list);
        TheApp* app = gTheAppObject;
        // Three cases. A history state, or one with a selection of 0 or more, has its place
        // restored below. A new state without a selection starts at the top with nothing selected.
        // A state that is neither leaves the list where it is.
        if (!state->fHisto && selected < 0) {
            if (state->fNew) {
                fTopPosition = 0;
                fSelection = kNoRow;
                if (fTreeModel)
                    fTreeModel->collapseAll(0);
                if (app)
                    app->selectAndShowLine(lines, 0, kNoRow);
                saveState(state);
                // The path shown is that of the first row, although no row is selected.
                showRow(0);
            }
        } else {
            fTopPosition = first;
            fSelection = selected;
            if (fTreeModel)
                fTreeModel->collapseAll(0);
            if (app)
                app->selectAndShowLine(lines, first, selected);
            // A history state may hold a selection of -1; showRow then clears the path.
            showRow(selected);
        }
    }
    if (list)
        list->invalidate();
}

void TreeListePane::showRow(int32_t row)
{
    // A row past the tree's lines (a state kept from another tree) has no path either.
    if (row < 0 || (fTreeFeeder && row >= fTreeFeeder->count())) {
        fPathText = "";
        fPathDepth = 1;
        return;
    }
    if (!fTreeModel)
        assertFailed(kLayoutUnit, __LINE__);
    RowPath rows;
    fTreeModel->outlinePath(rows, row);
    // A row no node encloses stands alone at the top.
    if (rows.empty())
        rows[0] = row;
    setPath(rows);
}

void TreeListePane::setPath(const RowPath& rows)
{
    AString text;
    // The map's order gives the top-level row first. For a raw line "Alpha#k1" at row 4 the result
    // is "/BAlpha#4" and a newline: the line's own key is replaced by its row number, which the
    // level view later reads back to select that row.
    for (const auto& [index, row] : rows) {
        (void)index;
        AString raw;
        if (fTreeFeeder)
            fTreeFeeder->rawLine(raw, row, -1, 0);
        const ASplitString parts(raw.text(), '#', 0, "\n");
        text += "/B";
        text += withoutChars(AString(parts.item(0)), "\t");
        text += "#";
        text += AString(static_cast<long>(row), "%ld");
        text += "\n";
    }
    fPathText = text;
    // The depth is the index of the last path line, so three rows give 2.
    fPathDepth = static_cast<int16_t>(rows.empty() ? 0 : rows.size() - 1);
}

AString TreeListePane::currentLabel()
{
    ARenderer* list = renderer();
    if (!list || !fTreeLiner)
        return AString("");
    AString label;
    AString key;
    int16_t hasChildren = 0;
    // The label, key and child flag are all filled by splitLine; just the label is used here.
    fTreeLiner->splitLine(list->firstSelectedItem(), label, key, hasChildren, 0);
    return withoutChars(label, "\\\t");
}

AString TreeListePane::rowLink(int32_t row)
{
    if (!fTreeLiner)
        return AString("-1");
    AString label;
    AString key;
    int16_t hasChildren = 0;
    fTreeLiner->splitLine(row, label, key, hasChildren, 0);
    return key;
}

void TreeListePane::selectRow(int32_t row)
{
    auto* lines = dynamic_cast<ALineLayout*>(renderer());
    TheApp* app = gTheAppObject;
    if (!lines || !app)
        return;
    // Scrolls first, then selects. If the renderer is not a line layout, neither happens.
    app->scrollEntryToCentre(lines, row);
    lines->selectOnly(row);
}

void TreeListePane::toggleAt(int32_t position)
{
    if (!fTreeModel)
        return;
    ASegmentRef row(fTreeModel->segmentAtPosition(position));
    if (!row.get())
        return;
    // Stops at the first fragment whose link kind is 1 or 2, so one call toggles at most one node.
    // A row without such a fragment is left alone.
    for (AFragment* f = row->fragment(); f; f = f->fNext) {
        const int32_t kind = f->linkKind();
        if (kind == 1 || kind == 2) {
            fTreeModel->toggleItem(f, 0);
            return;
        }
    }
}

// ---- TreeListeLevelViewPane -------------------------------------------------------------

void TreeListeLevelViewPane::attachItems()
{
    TreeListePane::attachItems();
    fLevelView = checkAlloc(objectCast<AStandardView>(getItem(kLevelView)), kLayoutUnit, __LINE__);
    fLevelView->changeFlag(ADisplayComponent::kTransparent, true);
    if (!fLevelView->getRendererLayer())
        assertFailed(kLayoutUnit, __LINE__);
    // Lets hits in the level view arrive in update().
    fLevelView->addDependent(this);
    TheApp* app = gTheAppObject;
    if (!app)
        return;
    ALineList* levels = app->createLineList(fLevelView, 1, kTreeListStyleSheet);
    // Without the sheet the list keeps the colours it was created with.
    if (AStyleSheet* sheet =
            app->fStyleSheets ? app->fStyleSheets->getStyleSheet(kTreeListStyleSheet) : nullptr) {
        levels->fColors[kTextColor] = sheet->getColor(kLevelTextColor);
        levels->fColors[kSelectionColor] = sheet->getColor(kLevelSelectionColor);
    }
    levels->fSeparatorInsets[0] = 12;
    levels->fSeparatorInsets[1] = 4;
    // The default cursors: a level is picked by a click anywhere on its line.
    for (int32_t kind : {2, 3})
        levels->setCursorFor(kind, -1, -1);
}

void TreeListeLevelViewPane::detachFromParent()
{
    TreeListePane::detachFromParent();
    delete fLevelCursor;
    fLevelCursor = nullptr;
}

void TreeListeLevelViewPane::installActions()
{
    TreeListePane::installActions();
    for (int16_t command : {kLevelView, kLevelUp, kLevelDown})
        addAction(command, this, command, nullptr);
}

ARenderer* TreeListeLevelViewPane::levelRenderer() const
{
    return viewRenderer(fLevelView);
}

void TreeListeLevelViewPane::update(AComponent* source, AChangeSet& codes)
{
    TreeListePane::update(source, codes);
    // A hit in the level view is its command, as a hit of the list is the list's.
    runHitCommand(this, fLevelView, kLevelView, source, codes);
}

ACommand* TreeListeLevelViewPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kLevelView: {
        AString level;
        // The hit's text is the row number that setPath wrote after the '#': "7" selects row 7 of
        // the outline.
        if (takeLinkHit(fLevelView, &level))
            selectRow(std::atol(level.text()));
        return gNoChangeCommand;
    }
    case kLevelUp:
    case kLevelDown:
        // Up and down move the highlight inside the level view; the outline's selection is not
        // touched here.
        if (fLevelCursor) {
            if (command == kLevelUp)
                fLevelCursor->previous(0);
            else
                fLevelCursor->next(0);
            highlightLevel();
        }
        postChange(0);
        return gNoChangeCommand;
    default:
        return TreeListePane::doMenuCommand(command, value);
    }
}

int16_t TreeListeLevelViewPane::commandStatus(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kLevelView:
        return kTreeCommandOn;
    case kLevelUp:
        // Off at the first line, and also before any cursor has been made.
        return fLevelCursor && fLevelCursor->hasPrevious(0) ? kTreeCommandOn : kTreeCommandOff;
    case kLevelDown:
        return fLevelCursor && fLevelCursor->hasNext(0) ? kTreeCommandOn : kTreeCommandOff;
    default:
        return TreeListePane::commandStatus(command, value);
    }
}

void TreeListeLevelViewPane::refresh()
{
    TreeListePane::refresh();
    // The base refresh reaches showRow just for some states. Rebuilding here also covers a missing
    // state and one whose place was left alone.
    rebuildLevelView();
}

void TreeListeLevelViewPane::showRow(int32_t row)
{
    TreeListePane::showRow(row);
    rebuildLevelView();
}

void TreeListeLevelViewPane::highlightLevel()
{
    auto* levels = dynamic_cast<ALineLayout*>(levelRenderer());
    TheApp* app = gTheAppObject;
    if (levels && app && fLevelCursor)
        app->selectAndShowLine(levels, -1, fLevelCursor->getCurrent());
}

void TreeListeLevelViewPane::rebuildLevelView()
{
    // Cleared before the allocation, so a failure there cannot leave a pointer to the deleted
    // cursor.
    delete fLevelCursor;
    fLevelCursor = nullptr;
    // A path of three lines has depth 2: the cursor gets the range 0 to 3 and stands on 2, the
    // line of the row itself.
    fLevelCursor = checkAlloc(new ARangeDataView({0, fPathDepth + 1}), kLayoutUnit, __LINE__);
    fLevelCursor->setCurrent(fPathDepth);
    if (ARenderer* levels = levelRenderer()) {
        auto* feeder = checkAlloc(new ATextFeeder(fPathText.text(), "\n\r"), kLayoutUnit, __LINE__);
        levels->setModelFromParser(feeder, nullptr);
        // Has to follow the new model, since the line to highlight belongs to the new path text.
        highlightLevel();
        levels->invalidate();
    }
    postChange(0);
}
