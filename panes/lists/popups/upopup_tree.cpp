#include "panes/lists/popups/upopup_tree.h"

#include "base/errors/berror.h"
#include "document/hits/viewhits.h"
#include "document/model/gmodel.h"
#include "document/model/gparser.h"
#include "document/model/gstyles.h"
#include "document/tables/jqtab.h"
#include "document/views/glist.h"
#include "document/views/gviews.h"
#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/controls/fcontrol.h"
#include "framework/drawing/fdraw_env.h"
#include "panes/lists/popups/upopup_view.h"

VQ_IMPLEMENT_CLASS(PopupTree, AWindow, "PopupTree", 0)

namespace {

constexpr uint16_t kMultipleSelection = 0x80;
constexpr uint16_t kRunAtOnce = 0x40;
constexpr uint16_t kNoRule = 0x800;
// The list's display flag that the tree sets, and its line layout switch.
constexpr uint16_t kListDisplayFlag = 0x800;
constexpr uint16_t kLayoutSwitch = 0x20;
constexpr uint32_t kLeaveColor = 0xFE000000;
// Room kept free at the bottom of the parent.
constexpr int32_t kBottomReserve = 22;

constexpr int32_t kTextEndRoom = 6;
// The first of the cursors that show the direction of an automatic scroll.
constexpr int16_t kScrollCursors = 160;

int32_t width(const ARect& r)
{
    return r.right - r.left;
}

int32_t height(const ARect& r)
{
    return r.bottom - r.top;
}

} // namespace

PopupTree::PopupTree() = default;

PopupTree::~PopupTree()
{
    delete fEntries;
    fEntries = nullptr;
    if (fAnchorItem) {
        if (auto* button = objectCast<AIconButton>(fAnchorItem)) {
            button->fHeld = 0;
            button->invalidate();
        }
        fAnchorItem->setHelp(fSavedHelp.text(), 0);
    }
}

// ---------------------------------------------------------------- for openers

void PopupTree::setParams(const APopupTreeParams& params)
{
    fParams = params;
    if (ALineList* list = lineList(); list && fParams.fStyleSheet)
        list->setStyleSheet(fParams.fStyleSheet);
    if (fParams.fSpacing1 != 0) {
        fListSpacing[0] = fParams.fSpacing1;
        fListSpacing[1] = fParams.fSpacing2;
    }
    if (fParams.fListColor3 != 0)
        fListColor3 = fParams.fListColor3;
}

void PopupTree::setup(AComponent* opener, APopupTreeSource* source, const char* templateName, int32_t flags,
                      int32_t selection)
{
    fTemplateName = templateName ? templateName : "";
    fSource = source;
    fOpener = opener;
    setSelection(selection);
    fFlags = flags;
}

void PopupTree::loadEntries(const char* text)
{
    // Entries loaded again replace the earlier ones, which the tree owns.
    delete fEntries;
    fEntries = fSource ? fSource->parseText(text, fLevel) : nullptr;
}

void PopupTree::setLineSource(ALineSource* rows, int16_t table)
{
    if (fLineSource && fLineSource != rows)
        ARefCounted::release(fLineSource);
    fLineSource = rows;
    fLineSourceTable = table;
}

void PopupTree::setEntryValue(int16_t index, int16_t value)
{
    if (!fEntries)
        assertFailed(kUpopupUnit, 310);
    if (APopupTreeEntry* entry = fEntries->entryAt(index))
        entry->fMarked = value;
}

void PopupTree::getItemText(AString& out, int16_t index)
{
    if (!fEntries)
        assertFailed(kUpopupUnit, 320);
    APopupTreeEntry* entry = fEntries->entryAt(index);
    out = entry ? entry->fLine.text() : "";
}

APopupTreeEntry* PopupTree::entryAt(int32_t index) const
{
    return fEntries ? fEntries->entryAt(index) : nullptr;
}

PopupTree* PopupTree::firstOfChain()
{
    PopupTree* first = this;
    while (first->fParent)
        first = first->fParent;
    return first;
}

// ---------------------------------------------------------------- window

void PopupTree::attachToParent()
{
    AWindow::attachToParent();
    // A click in the window activates it.
    setMouseActivation(0);
}

void PopupTree::attachItems()
{
    AWindow::attachItems();
    fView = checkAlloc(objectCast<ARendererView>(findChildById(kViewItem, false)), kUpopupUnit, 400);
    fView->setAutoScrollZone(APoint(10, 10), kScrollCursors, false);
    ARendererLayer* layer = fView->getRendererLayer();
    if (!layer)
        assertFailed(kUpopupUnit, 410);
    // The application's line list, without style sheet, colours or cursors.
    ALineList* list = checkAlloc(new ALineList(layer), kUpopupUnit, 412);
    layer->setRenderer(list);
    // The list's hits reach the view, which sends them as its action.
    list->fCommandItem = fView;
    list->fTrackFlags &= ~kMultipleSelection;
    list->fTextStyle.fFlags &= ~0x200;
    list->fTextStyle.fFlags |= 0x100;
    list->fSettings = (list->fSettings | kRunAtOnce) & ~kNoRule;
    list->setMargin(0);
    list->fRunMode = 1;
    list->fSeparatorInsets[0] = 0;
    list->fSeparatorInsets[1] = 0;
    fView->setViewSetting(0);
}

void PopupTree::detachFromParent()
{
    if (fLineSource) {
        ALineSource* rows = fLineSource;
        fLineSource = nullptr;
        ARefCounted::release(rows);
    }
    AWindow::detachFromParent();
}

void PopupTree::installActions()
{
    AWindow::installActions();
    // The view's item sends the click as this window's command.
    addAction(kViewItem, this, kViewItem, getActionHandler());
}

ACommand* PopupTree::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command == kViewItem)
        return click();
    return AWindow::doMenuCommand(command, value);
}

int16_t PopupTree::commandStatus(int16_t command, AActionEvent* value)
{
    if (command == kViewItem)
        return 1;
    return AWindow::commandStatus(command, value);
}

void PopupTree::update(AComponent*, AChangeSet&) {}

void PopupTree::setActive(bool active)
{
    AWindow::setActive(active);
    // A click elsewhere closes the innermost window, and its parents after it.
    if (!active && !fChild)
        deleteSelf();
}

void PopupTree::forgetDescendant(AComponent* descendant)
{
    if (descendant && descendant == fChild) {
        fChild = nullptr;
        bool keep = (getFlags() & 0x0001) || fKeepOnChildClose;
        fKeepOnChildClose = 0;
        if (!keep)
            deleteSelf();
    }
    AWindow::forgetDescendant(descendant);
}

void PopupTree::deleteSelf()
{
    AComponent::doCommand(checkAlloc(initObject(new ADeleteComponentCmd(this)), kUpopupUnit, 500));
}

// ---------------------------------------------------------------- filling and placing

ALineList* PopupTree::lineList() const
{
    return fView ? (fView->getRendererLayer()
                        ? dynamic_cast<ALineList*>(fView->getRendererLayer()->getRenderer())
                        : nullptr)
                 : nullptr;
}

void PopupTree::giveModel(ALineSource* rows, bool tables)
{
    ALineList* list = lineList();
    auto* fragments = checkAlloc(new ALineFragParser('/'), kUpopupUnit, 600);
    if (tables)
        fragments->setFragmentMaker(checkAlloc(new ATableFragMaker('*'), kUpopupUnit, 601));
    list->setModel(
        checkAlloc(new ADocModel(new ALineSourceParser(rows), fragments, nullptr), kUpopupUnit, 602));
}

void PopupTree::fill(int16_t level, int32_t index)
{
    fLevel = level;
    ALineList* list = lineList();
    if (!list)
        assertFailed(kUpopupUnit, 700);
    if (ADisplayEnv* env = fView->getDisplayEnv()) {
        env->setBackColor(fParams.fBackColor);
        env->setTextColor(fParams.fTextColor);
    }
    auto* frame = checkAlloc(objectCast<AStaticItem>(fView->findAncestor(AStaticItem::staticClassInfo())),
                             kUpopupUnit, 710);
    if (ADisplayEnv* env = frame->getDisplayEnv())
        env->setBackColor(fParams.fFrameColor);
    list->fColors[0] = fParams.fListColor1;
    list->fColors[2] = fParams.fListColor2;
    list->fSettings |= kListDisplayFlag;
    if (fListSpacing[0] != 0) {
        list->fMinAscent = fListSpacing[0];
        list->fMinDescent = fListSpacing[1];
    }
    if (fListColor3 != kLeaveColor) {
        list->fColors[3] = fListColor3;
        list->fSeparatorInsets[0] = 0;
        list->fSeparatorInsets[1] = 0;
    }
    if (fLineSource)
        giveModel(fLineSource, fLineSourceTable != 0);
    else
        giveModel(new APopupTreeLineSource(this, level, (fFlags & kTableMode) ? 1 : 0),
                  (fFlags & kTableMode) != 0);
    list->selectOnly(index);
    list->fTextStyle.fFlags |= kLayoutSwitch;
    list->redraw(0, true);
}

void PopupTree::contentSize(int32_t* w, int32_t* h, bool withMinimum) const
{
    ALineList* list = lineList();
    *w = list->getContentWidth();
    *h = list->getContentHeight();
    if (withMinimum && fMinWidth > 0 && fMinWidth > *w)
        *w = fMinWidth;
}

void PopupTree::relayout()
{
    ALineList* list = lineList();
    if (!list)
        assertFailed(kUpopupUnit, 800);
    if (fLineSource) {
        giveModel(fLineSource, fLineSourceTable != 0);
    } else {
        giveModel(new APopupTreeLineSource(this, fLevel, 0), false);
        list->fSettings |= kListDisplayFlag;
    }
    list->redraw(0, true);
    layoutNow();
    int32_t cw = 0, ch = 0;
    contentSize(&cw, &ch, true);
    ARect viewFrame = fView->getFrame();
    int32_t dh = ch - height(viewFrame);
    int32_t dw = cw - width(viewFrame);
    ARect frame = getFrame();
    frame.bottom += dh;
    frame.right += dw + 15;
    moveToFrame(frame);
    // The view follows the window before the table lines are laid out in it.
    placeFrame();
    layoutNow();
}

ARect PopupTree::placement(const ARect& r, int32_t flags, int32_t cw, int32_t ch, const ARect& frame)
{
    int32_t x = r.left, y = r.top;
    if (!(flags & kLeftX)) {
        if (flags & kRightX)
            x = r.right;
        else if (flags & kCentreX)
            x = r.left + (r.right - r.left) / 2;
    }
    if (flags & kTopY)
        y = r.top;
    else if (flags & kBottomY)
        y = r.bottom;
    else if (flags & kMiddleY)
        y = r.top + (r.bottom - r.top) / 2;
    if (flags & kEndAtX)
        x -= cw;
    else if (flags & kCentred)
        x -= cw / 2;
    if (flags & kUpwards)
        y -= ch;
    else if (flags & kCentred)
        y -= ch / 2;
    return ARect(x, y, x + width(frame), y + height(frame));
}

void PopupTree::placeAt(const ARect& anchor)
{
    layoutNow();
    int32_t cw = 0, ch = 0;
    contentSize(&cw, &ch, true);
    ARect viewFrame = fView->getFrame();
    ARect frame = getFrame();
    frame.bottom += ch - height(viewFrame) - 2;
    // The lines' measure leaves out the slant of an italic entry's last letter: the room
    // kept after the widest line holds it, as the lines' own inset keeps the text off the
    // left edge.
    frame.right += cw - width(viewFrame) + kTextEndRoom;
    contentSize(&cw, &ch, false);
    // The anchor is in the window of the tree's parent, or of its opener for the first
    // tree, and the opener's window bounds every tree of the chain; a tree itself is a
    // pop-up, placed among the desktop's windows.
    ADisplayComponent* opener = objectCast<ADisplayComponent>(fOpener);
    ADisplayComponent* anchorOwner = fParent ? fParent : opener;
    AWindow* bounding = opener ? opener->getWindow() : nullptr;
    if (anchorOwner && anchorOwner->getWindow())
        frame = placement(windowRectToFrame(anchorOwner, anchor), fFlags, cw, ch, frame);
    else
        frame = placement(anchor, fFlags, cw, ch, frame);
    moveToFrame(frame);
    const ARect whole = frame;
    if (bounding) {
        ARect bounds = windowRectToFrame(bounding, bounding->getBoundsInWindow());
        bounds.bottom -= kBottomReserve;
        frame.moveInside(bounds);
        moveToFrame(frame);
    }
    // Every line shows: the pointer resting near an edge has nothing to bring into view.
    // The list may scroll until its last line stands at the top, which would carry the
    // lines away and leave empty rows under it.
    const bool allShown = width(frame) >= width(whole) && height(frame) >= height(whole);
    fView->setAutoScrollZone(allShown ? APoint(0, 0) : APoint(10, 10), kScrollCursors, false);
    fView->setContentSize(APoint(cw, ch));
    lineList()->setSize(APoint(cw, ch), false);
    fView->updateScroller();
    show();
}

void PopupTree::showAt(const ARect& anchor)
{
    if (fFlags & kTableMode)
        relayout();
    if (fAnchorItem) {
        if (auto* button = objectCast<AIconButton>(fAnchorItem)) {
            button->fHeld = 1;
            button->invalidate();
        }
        fSavedHelp = fAnchorItem->getHelp();
        fAnchorItem->setHelp("", 0);
        if (gApp)
            gApp->hideTooltip();
    }
    // A disabled entry lit would look as if it could be chosen: the pop-up then opens with
    // none lit.
    const APopupTreeEntry* lit = fLineSource ? nullptr : entryAt(fSelection);
    fill(0, lit && (fFlags & kShowDisabled) && !lit->fEnabled ? -1 : fSelection);
    placeAt(anchor);
}

// ---------------------------------------------------------------- choosing and closing

ACommand* PopupTree::click()
{
    ALineList* list = lineList();
    const AString text = list ? list->hitText() : AString("");
    // Taken: a later change of the view must not act on the same hit again.
    AString key;
    if (!takeLinkHit(list, &key))
        return gNoChangeCommand;
    fSelection = list->firstSelectedItem();
    auto index = static_cast<int16_t>(fSelection);
    if (fLineSource) {
        if (fSource) {
            // Hidden only: the first window goes once it loses the activation.
            ACommand* dropped = closeAll();
            if (dropped && dropped != gNoChangeCommand)
                deleteObject(dropped);
            APopupTreeSource* source = fSource;
            PopupTree* root = firstOfChain();
            source->entrySelected(index, fLevel, 0);
            source->entryChosen(text.text(), key.text(), index, root);
        }
        return gNoChangeCommand;
    }
    APopupTreeEntry* entry = entryAt(fSelection);
    if (!entry)
        return gNoChangeCommand;
    if ((fFlags & kShowDisabled) && !entry->fEnabled) {
        // The press lit it: lit, a disabled entry would look as if it could be chosen.
        list->selectOnly(-1);
        return gNoChangeCommand;
    }
    if (!entry->fLeaf && openSubList(key.text(), text.text(), 0))
        return gNoChangeCommand;
    ACommand* closing = closeAll();
    if (fSource) {
        PopupTree* root = firstOfChain();
        fSource->entrySelected(index, fLevel, 0);
        fSource->entryChosen(text.text(), key.text(), index, root);
    }
    return closing;
}

bool PopupTree::openSubList(const char* key, const char* text, int32_t index)
{
    (void)text;
    if (!fSource)
        return false;
    int32_t flags = fSource->subTreeFlags(key, static_cast<int16_t>(fLevel + 1), fFlags);
    if (flags == -1)
        flags = fFlags;
    ARect anchor = fView->localToWindowRect(lineList()->selectionRegion().getBounds());
    APopupTreeEntryMap* map = fSource->load(key, static_cast<int16_t>(fLevel + 1));
    if (!map || map->entryCount() == 0) {
        delete map;
        return false;
    }
    PopupTree* child = createChild(flags, index);
    child->fEntries = map;
    child->showAt(anchor);
    return true;
}

PopupTree* PopupTree::createChild(int32_t flags, int32_t index)
{
    fSource->entrySelected(static_cast<int16_t>(fSelection), fLevel, 0);
    PopupTree* child = objectCast<PopupTree>(loadComponent(this, fTemplateName.text(), 0));
    if (!child)
        assertFailed(kUpopupUnit, 900);
    fChild = child;
    child->setParams(APopupTreeParams(fParams));
    child->fSource = fSource;
    child->fTemplateName = fTemplateName;
    child->fOpener = fOpener;
    child->fParent = this;
    child->setSelection(index);
    child->fFlags = flags;
    return child;
}

ACommand* PopupTree::closeAll()
{
    hide();
    if (fParent)
        return fParent->closeAll();
    return AWindow::close();
}

ACommand* PopupTree::escape()
{
    hide();
    if (fParent) {
        fParent->fKeepOnChildClose = 1;
        fParent->bringToFront();
    }
    return AWindow::close();
}

ACommand* PopupTree::back()
{
    if (fParent)
        return escape();
    return gNoChangeCommand;
}

ACommand* PopupTree::forward()
{
    ALineList* list = lineList();
    return list ? list->activateSelection() : gNoChangeCommand;
}
