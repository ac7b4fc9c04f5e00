/*
 * Turns key presses in a pop-up tree window into moves of its tree, and writes the tree's entries
 * as lines of display markup. The view finds its tree among its ancestors when it is attached;
 * from then on three keys are answered by the tree and the rest by the base view. The line source
 * reads the tree's entries, flags and texts afresh for each line asked for.
 */
#include "panes/lists/popups/upopup_view.h"

#include "base/errors/berror.h"
#include "panes/lists/popups/upopup_source.h"
#include "panes/lists/popups/upopup_tree.h"

#include <string>

VQ_IMPLEMENT_CLASS(PopupTreeView, AStandardView, "PopupTreeView", 0)

namespace {

constexpr int16_t kEscape = 27;
constexpr int16_t kLeft = 37;
constexpr int16_t kRight = 39;

} // namespace

ACommand* PopupTreeView::dispatchKeyEvent(AKeyEvent& event)
{
    // fTree is null until attachToParent has run, and then these keys go to the base view like the
    // others.
    if (event.fDown && fTree) {
        switch (event.fKey) {
        case kEscape:
            return fTree->escape();
        case kLeft:
            return fTree->back();
        case kRight:
            return fTree->forward();
        default:
            break;
        }
    }
    return AStandardView::dispatchKeyEvent(event);
}

void PopupTreeView::attachToParent()
{
    AStandardView::attachToParent();
    fTree = checkAlloc(objectCast<PopupTree>(findAncestor(PopupTree::staticClassInfo())), kUpopupUnit, 120);
}

void PopupTreeView::changed(AChangeSet& codes)
{
    AStandardView::changed(codes);
    if (hasChangeCode(codes, kHitChange))
        notifyTarget(1);
}

APopupTreeLineSource::APopupTreeLineSource(PopupTree* tree, int16_t, int16_t tableMode)
    : fTree(tree), fTableMode(tableMode)
{
}

void APopupTreeLineSource::lineText(AString& out, int32_t row, int16_t)
{
    APopupTreeEntry* entry = fTree->entryAt(row);
    if (!entry) {
        out = "";
        return;
    }
    const APopupTreeParams& params = fTree->fParams;
    std::string prefix;
    if (fTree->fFlags & PopupTree::kMarkColumn)
        prefix += entry->fMarked ? params.fMarkText.text() : params.fUnmarkText.text();
    else
        prefix += " ";
    if ((fTree->fFlags & PopupTree::kShowDisabled) && !entry->fEnabled)
        prefix += params.fDisabledText.text();
    prefix += entry->fLabel.text();
    std::string line;
    if (fTableMode) {
        line = "/&TABLE:100%:N0:";
        line += "[[100,0,0,0,0:0|";
        line += prefix;
        line += "*";
        line += "-15,0,0,0,0:0|";
        line += entry->fLeaf ? "    " : "/!5!/";
        line += "]]&/";
    } else {
        line = prefix;
    }
    // The key follows the text in both forms: in plain mode an enabled entry "Foo" with key "7"
    // and no mark column gives " Foo#7".
    line += "#";
    line += entry->fKey.text();
    out = line.c_str();
}

int32_t APopupTreeLineSource::lineCount()
{
    return fTree->fEntries ? fTree->fEntries->entryCount() : 0;
}
