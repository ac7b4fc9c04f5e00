/*
 * Stacks section panes from top to bottom and opens and closes them. A section's item holds its
 * open flag, lengths and links; the box orders the items and computes their edges; the layout pane
 * owns the box and saves the open sections as a bit mask. A toggle command goes from the section
 * pane through its item to the box, which flips the flag, adjusts the linked items, arranges and
 * then asks the owner. Changing a flag or the mask moves nothing by itself: arrange has to follow.
 * Items belong to their section panes, while the box and the links hold plain pointers.
 */
#include "panes/lists/sections/layout.h"

#include "base/errors/berror.h"
#include "framework/commands/fcommand.h"
#include "framework/drawing/fdisplay.h"

#include <algorithm>
#include <cstring>

#include "app/frame/appclass.h"

// ---------------------------------------------------------------- ALayoutItem

ALayoutItem::ALayoutItem(ADisplayComponent* component)
    : fComponent(component), fBox(nullptr), fVisible(0), fHeaderLength(0), fFixedLength(0), fOpenLength(0),
      fStretch(0)
{
}

// Neither the box nor the linked items are told: they go with their pane.
ALayoutItem::~ALayoutItem() = default;

void ALayoutItem::setVisible(int16_t visible)
{
    fVisible = visible;
    if (fComponent)
        fComponent->postChange(0);
}

void ALayoutItem::toggleVisible()
{
    setVisible(fVisible ? 0 : 1);
}

void ALayoutItem::link(ALayoutItem* other, int16_t mutual)
{
    if (!other)
        return;
    if (!isLinked(other))
        fLinked.push_back(other);
    // The reverse link is made with mutual 0, which ends the recursion. When both are open this
    // item stays open and the other closes.
    if (mutual) {
        other->link(this, 0);
        if (fVisible && other->fVisible)
            other->setVisible(0);
    }
}

int16_t ALayoutItem::isLinked(ALayoutItem* item) const
{
    return std::find(fLinked.begin(), fLinked.end(), item) != fLinked.end() ? 1 : 0;
}

ALayoutItem* ALayoutItem::firstLinkedExcept(ALayoutItem* item) const
{
    for (ALayoutItem* linked : fLinked)
        if (linked != item)
            return linked;
    return nullptr;
}

void ALayoutItem::hideLinked()
{
    for (ALayoutItem* linked : fLinked)
        linked->setVisible(0);
}

void ALayoutItem::showFirstLinked()
{
    if (!fBox)
        assertFailed(kLayoutUnit, 98);
    // Links are searched in the order they were made: with A linked before B, closing this item
    // opens A and leaves B as it was.
    if (ALayoutItem* linked = firstLinkedExcept(this))
        linked->setVisible(1);
}

int16_t ALayoutItem::canHide() const
{
    // A closed item can always be toggled. fOpenCount is the number of sharing items at the last
    // arrange(): with 2 open either may close, with 1 a linked item is needed to open in its
    // place.
    return !fVisible || !fLinked.empty() || (fBox && fBox->fOpenCount > 1) ? 1 : 0;
}

void ALayoutItem::toggleInBox()
{
    if (fBox)
        fBox->toggleItem(this);
}

int16_t ALayoutItem::notifyOwner()
{
    if (!fBox)
        assertFailed(kLayoutUnit, 134);
    // With no owner nobody can refuse, so the toggle stands.
    if (!fBox->fOwner)
        return 1;
    return fBox->fOwner->sectionToggled(fComponent ? fComponent->getId() : 0, fVisible ? 1 : 2);
}

int32_t ALayoutItem::baseLength() const
{
    // The first length that applies wins: a stretch item with header length 23 and open length 200
    // measures 200 open and 23 closed. A fixed item measures the same in both states unless it has
    // an open length.
    if (fVisible && fOpenLength != 0)
        return fOpenLength;
    if (fStretch)
        return fHeaderLength;
    if (fFixedLength > 0)
        return fFixedLength;
    return fComponent ? fComponent->getFrame().bottom - fComponent->getFrame().top : 0;
}

void ALayoutItem::place(int32_t top, int32_t bottom)
{
    if (!fComponent)
        assertFailed(kLayoutUnit, 139);
    AResizeRect frame = fComponent->getResizeFrame();
    // Entries 1 and 3 are the top and bottom edges; the horizontal ones are passed back as they
    // were.
    frame[1].fValue = top;
    frame[3].fValue = bottom;
    // The new edges go into the component's own rectangle (its record keeps the rules of
    // the others), and its parent lays it out again: a frame only made provisional would
    // wait for a layout that nothing asks for, and is never drawn.
    fComponent->setResizeFrame(frame, true);
}

// ---------------------------------------------------------------- ALayoutBox

ALayoutBox::ALayoutBox(ALayoutPane* owner) : fOwner(owner), fMargin(0), fGap(0), fOpenCount(0) {}

ALayoutBox::~ALayoutBox() = default;

void ALayoutBox::addItem(ALayoutItem* item, int16_t stretch, int16_t open, ALayoutItem* linkTo)
{
    item->fBox = this;
    item->fStretch = stretch;
    // The flag is set before linking because link() compares both flags: an item added open closes
    // an open linkTo.
    item->setVisible(open);
    item->link(linkTo, 1);
    if (item->fComponent)
        item->fComponent->postChange(0);
    // The place in fItems is the stacking order and also the bit number in the visibility mask, so
    // a saved mask fits only when the items are added in the same order again.
    fItems.push_back(item);
}

void ALayoutBox::removeAll()
{
    for (ALayoutItem* item : fItems)
        item->setVisible(0);
    fItems.clear();
}

void ALayoutBox::toggleItem(ALayoutItem* item)
{
    // A fixed item has no closed length to fall back to, so a toggle leaves it alone.
    if (!item->fStretch)
        return;
    // Reads the flag after each flip: an opened item closes its linked ones, a closed one opens
    // the first of them.
    auto applyLinks = [item] {
        if (item->fVisible)
            item->hideLinked();
        else
            item->showFirstLinked();
    };
    // Flags, links and edges are already in their new state when the owner is asked, so
    // sectionToggled can read the layout as it will be.
    item->toggleVisible();
    applyLinks();
    arrange();
    if (item->notifyOwner())
        return;
    // Refused: the item goes back, and the links follow its restored state.
    item->toggleVisible();
    applyLinks();
    arrange();
}

void ALayoutBox::arrange()
{
    if (fItems.empty())
        return;
    int32_t sum = 0, count = 0, open = 0, openFixed = 0;
    for (ALayoutItem* item : fItems) {
        sum += item->baseLength();
        ++count;
        if (item->fVisible) {
            ++open;
            // Counts the open items that take no share: fixed ones and those with an open length
            // of their own.
            if (!item->fStretch || item->fOpenLength != 0)
                ++openFixed;
        }
    }
    // Example: height 500, margin 0, gap 2, a fixed item of 77 and two stretch items with headers
    // of 23. The sum is 123 and free is 500 - 123 - 4 = 373. One open stretch item gets 23 + 373 =
    // 396; two get 23 + 186 = 209 each, and 1 is left over.
    int32_t free = availableLength() - fMargin - sum - (count - 1) * fGap;
    // With no item open (a saved mask naming none of the items) nothing shares: the
    // closed items keep their lengths and the rest stays empty.
    int32_t sharing = open - openFixed;
    // What the division leaves over stays empty below the last item.
    int32_t share = sharing > 0 ? free / sharing : 0;
    fOpenCount = static_cast<int16_t>(sharing);
    int32_t position = fMargin;
    for (ALayoutItem* item : fItems) {
        int32_t top = position;
        position += item->baseLength();
        // Must select the same items as the count of sharing ones above, or the shares would not
        // add up to the free length.
        if (item->fVisible && item->fStretch && item->fOpenLength == 0)
            position += share;
        item->place(top, position);
        position += fGap;
        if (item->fComponent)
            item->fComponent->postChange(0);
    }
}

int32_t ALayoutBox::availableLength() const
{
    return fOwner ? fOwner->ADisplayComponent::getFrame().bottom - fOwner->ADisplayComponent::getFrame().top
                  : 0;
}

uint32_t ALayoutBox::visibilityMask() const
{
    // Items 0 and 2 open give 1 + 4 = 5. Items after the 32nd have no bit: they are not saved, and
    // setVisibilityMask leaves them as they are.
    uint32_t mask = 0;
    for (size_t i = 0; i < fItems.size() && i < 32; ++i)
        if (fItems[i]->fVisible)
            mask |= 1u << i;
    return mask;
}

void ALayoutBox::setVisibilityMask(uint32_t mask)
{
    for (size_t i = 0; i < fItems.size() && i < 32; ++i)
        fItems[i]->setVisible((mask >> i) & 1 ? 1 : 0);
}

// ---------------------------------------------------------------- ALayoutPane

VQ_IMPLEMENT_CLASS(ALayoutPane, VQPane, "ALayoutPane", 0)

void ALayoutPane::attachItems()
{
    VQPane::attachItems();
    // The flag is read only here, so a pane that wants no box must clear it before its items are
    // attached.
    if (fLayoutFlag)
        fBox = checkAlloc(new ALayoutBox(this), kLayoutUnit, 420);
}

void ALayoutPane::detachFromParent()
{
    VQPane::detachFromParent();
    // The member is cleared before the delete, since the other methods take a null fBox to mean
    // that there is nothing to arrange or save.
    ALayoutBox* box = fBox;
    fBox = nullptr;
    delete box;
}

bool ALayoutPane::sizeChanged(const APoint& size)
{
    // A hidden pane is not arranged on a size change; its sections keep their edges until the next
    // arrange().
    if (isShown() && fBox)
        fBox->arrange();
    return VQPane::sizeChanged(size);
}

void ALayoutPane::saveState(APaneState* state)
{
    VQPane::saveState(state);
    if (!state)
        return;
    if (fVisibilityKey >= 0) {
        // 0 stands both for no box and for a box with no section open; applySavedVisibility
        // changes nothing in either case.
        fSavedVisibility = fBox ? fBox->visibilityMask() : 0;
        state->setUserInfo(fVisibilityKey, static_cast<int32_t>(fSavedVisibility));
    }
    if (fStateTextKey >= 0)
        state->setUserText(fStateTextKey, fStateText.text());
}

int16_t ALayoutPane::setStateText(const char* text)
{
    // Null counts as empty text, so null after an empty text is no change.
    if (strcmp(fStateText.text(), text ? text : "") == 0)
        return 0;
    fStateText = text ? text : "";
    return 1;
}

void ALayoutPane::applySavedVisibility()
{
    if (fSavedVisibility != 0 && fBox)
        fBox->setVisibilityMask(fSavedVisibility);
}

// ---------------------------------------------------------------- AClientPane

VQ_IMPLEMENT_CLASS(AClientPane, VQPane, "AClientPane", 0)

void AClientPane::attachItems()
{
    VQPane::attachItems();
    fLayoutItem = checkAlloc(new ALayoutItem(this), kLayoutUnit, 528);
    fLayoutItem->fHeaderLength = kHeaderLength;
}

void AClientPane::detachFromParent()
{
    // The box and linked items refer to this item by plain pointer, so they must not use it after
    // this point.
    ALayoutItem* item = fLayoutItem;
    fLayoutItem = nullptr;
    delete item;
    VQPane::detachFromParent();
}

void AClientPane::installActions()
{
    VQPane::installActions();
    addAction(kToggleSection, this, kToggleSection, nullptr);
}

ACommand* AClientPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command != kToggleSection)
        return VQPane::doMenuCommand(command, value);
    if (fLayoutItem)
        fLayoutItem->toggleInBox();
    return gNoChangeCommand;
}

int16_t AClientPane::commandStatus(int16_t command, AActionEvent* value)
{
    if (command != kToggleSection)
        return VQPane::commandStatus(command, value);
    // 1 enables the toggle, 2 disables it.
    return fLayoutItem && fLayoutItem->canHide() ? 1 : 2;
}
