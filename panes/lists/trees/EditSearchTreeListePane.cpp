/*
 * Ties an edit box to a row search in the outline's feeder. A command reads the box's text, asks
 * the feeder for a matching row counted from the selection, and hands that row to one routine that
 * opens its levels, scrolls, selects and refreshes the path. Search works because loadTree builds
 * the tree with a searchable feeder; the search methods cast to that type, and with another feeder
 * they find nothing. Row numbers come from the feeder, while positions in the list depend on which
 * levels are open.
 */
#include "panes/lists/trees/EditSearchTreeListePane.h"
#include "panes/lists/sections/layout.h"

#include "app/application/object/app.h"
#include "app/data/windows/captioncontrol.h"
#include "app/frame/appclass.h"
#include "app/lists/sfeeders_textfilter.h"
#include "base/errors/berror.h"
#include "document/lines/glines.h"
#include "document/model/goutline.h"
#include "document/views/grender.h"
#include "framework/commands/fcommand.h"
#include "framework/controls/fcontrol.h"

namespace {
constexpr int32_t kMaxSearchLength = 128;
constexpr int32_t kSelectChange = 1;
// The found row is brought this many rows below the top of the list.
constexpr int32_t kRowsAbove = 10;
} // namespace

VQ_IMPLEMENT_CLASS(EditSearchTreeListePane, TreeListeLevelViewPane, "EditSearchTreeListePane", 0)

void EditSearchTreeListePane::attachItems()
{
    TreeListeLevelViewPane::attachItems();
    fSearchEdit = checkAlloc(objectCast<AEditBox>(getItem(kSearchField)), kLayoutUnit, __LINE__);
    fSearchEdit->setMaxLength(kMaxSearchLength);
    // Being a dependent of the field is what brings its changes to update().
    fSearchEdit->addDependent(this);
    fSearchEdit->setText(AString(""));
    fSearchEdit->setFilter(checkAlloc(new ACaptionControl(fSearchEdit), kLayoutUnit, __LINE__));
}

void EditSearchTreeListePane::installActions()
{
    TreeListeLevelViewPane::installActions();
    for (int16_t command : {kSearchField, kSearchFirst, kSearchPrevious, kSearchNext})
        addAction(command, this, command, nullptr);
}

AString EditSearchTreeListePane::searchText() const
{
    return fSearchEdit ? fSearchEdit->getText() : AString("");
}

int16_t EditSearchTreeListePane::commandStatus(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kSearchField:
    case kSearchFirst:
        return 1;
    case kSearchPrevious:
        return canSearchPrevious() ? 1 : 2;
    case kSearchNext:
        return canSearchNext() ? 1 : 2;
    default:
        return TreeListeLevelViewPane::commandStatus(command, value);
    }
}

ACommand* EditSearchTreeListePane::doMenuCommand(int16_t command, AActionEvent* value)
{
    const AString text = searchText();
    switch (command) {
    // The field's own command starts from the first row, just as the search-first command does.
    case kSearchField:
    case kSearchFirst:
        searchFirst(text.text());
        break;
    case kSearchPrevious:
        searchPrevious(text.text());
        break;
    case kSearchNext:
        searchNext(text.text());
        break;
    default:
        return TreeListeLevelViewPane::doMenuCommand(command, value);
    }
    // Reached after the three searches whether or not a row was found; other commands have already
    // returned to the base class.
    postChange(0);
    return gNoChangeCommand;
}

void EditSearchTreeListePane::update(AComponent* source, AChangeSet& codes)
{
    TreeListeLevelViewPane::update(source, codes);
    if (fSearchEdit && source == fSearchEdit && hasChangeCode(codes, kSelectChange))
        fSearchEdit->selectAll();
}

void EditSearchTreeListePane::loadTree(int32_t document)
{
    showTree(makeTree(document, true, true));
}

int32_t EditSearchTreeListePane::selectedRow() const
{
    ARenderer* list = renderer();
    return list ? list->firstSelectedItem() : -1;
}

void EditSearchTreeListePane::searchFirst(const char* text)
{
    auto* rows = dynamic_cast<AEditSearchTreeFeeder*>(fTreeFeeder);
    showFound(rows ? rows->findNext(text, 0, 0) : -1);
}

void EditSearchTreeListePane::searchNext(const char* text)
{
    auto* rows = dynamic_cast<AEditSearchTreeFeeder*>(fTreeFeeder);
    // The last argument is 1 here and 0 in searchFirst: it turns wrapping on. With row 5 selected
    // the search starts at 6; with -1 for no selection it starts at 0.
    const int32_t row = rows ? rows->findNext(text, selectedRow() + 1, 1) : -1;
    // The selection is read before this collapse. When nothing is found the outline stays
    // collapsed, since showFound returns at once for -1.
    if (fTreeModel)
        fTreeModel->collapseAll(0);
    showFound(row);
}

void EditSearchTreeListePane::searchPrevious(const char* text)
{
    auto* rows = dynamic_cast<AEditSearchTreeFeeder*>(fTreeFeeder);
    const int32_t row = rows ? rows->findPrevious(text, selectedRow() - 1, 1) : -1;
    if (fTreeModel)
        fTreeModel->collapseAll(0);
    showFound(row);
}

void EditSearchTreeListePane::showFound(int32_t row)
{
    if (row <= -1 || !fTreeModel)
        return;
    // A row inside a closed level would stay hidden: its levels open first. The rows above
    // it are counted as shown.
    fTreeModel->revealKey(row, nullptr, 0);
    // Asked after the reveal, because opening levels moves the row's position. A position of 25
    // puts the top of the list at 15, while the selection still goes by row number.
    const int32_t line = fTreeModel->keyToPosition(row);
    if (TheApp* app = gTheAppObject)
        app->selectAndShowLine(dynamic_cast<ALineLayout*>(renderer()), line - kRowsAbove, row);
    // The level view follows the path.
    showRow(row);
}
