/*
 * Keeps a tree of nested text ranges that collapse and expand, and converts offsets between the
 * whole text and the text as shown. The children of an item form a ring in text order, and each
 * item caches how many characters of its body show; toggle carries a change of that number up to
 * the ancestors. The searches and conversions use these lengths to skip items that hide nothing.
 * initVisibleLengths has to run after the ranges are set and before the lengths are used. The root
 * also serves as the end mark of the walks, which is how the cursor knows that it has reached
 * either end.
 */
#include "document/lines/gexpand.h"

#include <algorithm>

#include "base/errors/berror.h"

namespace {

// Widens the first range to cover both, including any gap between them.
void join(ARange& into, const ARange& range)
{
    into.start = std::min(into.start, range.start);
    into.end = std::max(into.end, range.end);
}

AExpandItem* enclosingInRing(AExpandItem* first, int32_t offset)
{
    for (AExpandItem* cur = first;;) {
        // An item without children is matched by its item range, one with children by its body.
        // The deepest match wins, and an item whose children all miss is returned itself.
        if (!cur->fFirstChild) {
            if (cur->fItemStart <= offset && offset < cur->fItemEnd)
                return cur;
        } else if (cur->holds(offset)) {
            AExpandItem* inner = enclosingInRing(cur->fFirstChild, offset);
            return inner ? inner : cur;
        }
        // The ring is in ascending order, so a next item that starts past the offset ends the
        // search.
        AExpandItem* next = cur->fNext;
        if (next == first || next->fItemStart > offset)
            return nullptr;
        cur = next;
    }
}

} // namespace

// ----------------------------------------------------------------------- items

AExpandItem::AExpandItem(AExpandItem* parent, bool expanded) : fExpanded(expanded ? 1 : 0)
{
    link(parent);
}

AExpandItem::AExpandItem(const AExpandItem& item, AExpandItem* parent)
    : fBodyStart(item.fBodyStart), fBodyEnd(item.fBodyEnd), fItemStart(item.fItemStart),
      fItemEnd(item.fItemEnd), fVisibleLength(item.fVisibleLength), fExpandedChildren(item.fExpandedChildren),
      fExpanded(item.fExpanded)
{
    link(parent);
    // Copying the first child is enough, as it brings its siblings through the loop below. Those
    // find the parent's first child already set and so do not copy the ring again. The new items
    // belong to the parent, which deletes them.
    if (item.fFirstChild)
        new AExpandItem(*item.fFirstChild, this);
    if (parent && parent->fFirstChild == this && item.fParent)
        for (AExpandItem* s = item.fNext; s != item.fParent->fFirstChild; s = s->fNext)
            new AExpandItem(*s, parent);
}

AExpandItem::~AExpandItem()
{
    // Each child unlinks itself as it is deleted, which moves fFirstChild on and ends the loop.
    while (fFirstChild)
        delete fFirstChild;
    unlink();
}

void AExpandItem::link(AExpandItem* parent)
{
    fParent = parent;
    if (!parent || !parent->fFirstChild) {
        fNext = fPrev = this;
        if (parent)
            parent->fFirstChild = this;
        return;
    }
    // The first child's fPrev is the last child, so appending needs no walk. Items must be linked
    // in text order, because the searches stop at the first item that starts too late.
    AExpandItem* first = parent->fFirstChild;
    AExpandItem* last = first->fPrev;
    last->fNext = this;
    fPrev = last;
    fNext = first;
    first->fPrev = this;
}

void AExpandItem::unlink()
{
    // The parent's pointer moves on while fNext is still set; an only child leaves it null. The
    // visible lengths and the count of expanded children in the parent are not adjusted.
    if (fParent && fParent->fFirstChild == this)
        fParent->fFirstChild = fNext != this ? fNext : nullptr;
    if (fNext && fPrev) {
        fPrev->fNext = fNext;
        fNext->fPrev = fPrev;
    }
    fNext = fPrev = nullptr;
    fParent = nullptr;
}

void AExpandItem::initVisibleLengths()
{
    AExpandItem* item = this;
    do {
        // Children come first, since shownLength reads their visible lengths. fExpandedChildren is
        // added to and not reset, so this expects counts of 0.
        if (item->fFirstChild)
            item->fFirstChild->initVisibleLengths();
        if (item->fExpanded && item->fParent)
            ++item->fParent->fExpandedChildren;
        item->fVisibleLength = item->shownLength();
        item = item->fNext;
    } while (item && item != this);
}

int32_t AExpandItem::depth() const
{
    int32_t n = 0;
    for (const AExpandItem* p = fParent; p; p = p->fParent)
        ++n;
    return n;
}

int32_t AExpandItem::shownLength() const
{
    if (!fExpanded)
        return 0;
    // The body less what each child hides. A body of 0 to 100 with a collapsed child of 20 to 50
    // shows 70; if that child is expanded and shows 18 of its 30, the body shows 88.
    int32_t length = fBodyEnd - fBodyStart;
    if (AExpandItem* child = fFirstChild)
        do {
            length -= (child->fBodyEnd - child->fBodyStart) - child->fVisibleLength;
            child = child->fNext;
        } while (child != fFirstChild);
    return length;
}

void AExpandItem::addVisibleLength(int32_t difference)
{
    AExpandItem* item = this;
    item->fVisibleLength += difference;
    // Stops below a collapsed ancestor, which shows 0 whatever happens inside it. It works out its
    // length afresh from its children when it is expanded.
    while (item->fParent && item->fParent->fExpanded) {
        item = item->fParent;
        item->fVisibleLength += difference;
    }
}

ARange AExpandItem::toggle()
{
    // The old length is read before the flag flips, since shownLength depends on the flag.
    // Collapsing an item that shows 30 passes -30 up the tree.
    const int32_t old = fVisibleLength;
    fExpanded = fExpanded ? 0 : 1;
    addVisibleLength(shownLength() - old);
    if (fParent)
        fParent->fExpandedChildren = static_cast<int16_t>(fParent->fExpandedChildren + (fExpanded ? 1 : -1));
    return ARange{fItemStart, fItemEnd};
}

// Works on the whole ring that the item belongs to and on everything below it, toggling just the
// items whose state differs.
ARange AExpandItem::setAllExpanded(bool expanded)
{
    ARange result{0, 0};
    AExpandItem* item = this;
    do {
        if (item->fFirstChild)
            join(result, item->fFirstChild->setAllExpanded(expanded));
        if ((item->fExpanded != 0) != expanded)
            join(result, item->toggle());
        item = item->fNext;
    } while (item != this);
    return result;
}

// ----------------------------------------------------------------------- walks

AExpandItem* firstCollapsedFrom(AExpandItem* item)
{
    for (AExpandItem* i = item; i;) {
        if (!i->fExpanded)
            return i;
        // An expanded item that shows less than its body has something collapsed below it, so the
        // search goes down there and need not come back.
        if (i->fFirstChild && i->hidesSomething())
            return firstCollapsedFrom(i->fFirstChild);
        if (i->isLastChild())
            return nullptr;
        i = i->fNext;
    }
    return nullptr;
}

AExpandItem* lastCollapsedFrom(AExpandItem* item)
{
    for (AExpandItem* i = item; i;) {
        if (!i->fExpanded)
            return i;
        if (i->fFirstChild && i->hidesSomething())
            return lastCollapsedFrom(i->lastChild());
        if (i->isFirstChild())
            return nullptr;
        i = i->fPrev;
    }
    return nullptr;
}

AExpandItem* nextCollapsed(AExpandItem* item)
{
    // Looks at the later siblings, then at those of each ancestor. Neither the item nor its own
    // children are tested. The root comes back when nothing collapsed follows.
    AExpandItem* cur = item;
    while (cur->fParent) {
        if (!cur->isLastChild())
            if (AExpandItem* found = firstCollapsedFrom(cur->fNext))
                return found;
        cur = cur->fParent;
    }
    return cur;
}

AExpandItem* previousCollapsed(AExpandItem* item)
{
    AExpandItem* cur = item;
    while (cur->fParent) {
        if (!cur->isFirstChild())
            if (AExpandItem* found = lastCollapsedFrom(cur->fPrev))
                return found;
        cur = cur->fParent;
    }
    return cur;
}

// ----------------------------------------------------------------------- the tree

AExpandTree::AExpandTree() : AExpandItem(nullptr, true) {}

// The cursor is not copied and starts empty, as its pointers would name items of the other tree.
AExpandTree::AExpandTree(const AExpandTree& tree) : AExpandItem(tree, nullptr) {}

ARange AExpandTree::expandAll()
{
    return fFirstChild ? fFirstChild->setAllExpanded(true) : ARange{0, 0};
}

ARange AExpandTree::collapseAll()
{
    return fFirstChild ? fFirstChild->setAllExpanded(false) : ARange{0, 0};
}

ARange AExpandTree::revealOffset(int32_t offset, std::vector<int32_t>* records)
{
    ARange result{0, 0};
    for (;;) {
        // The outermost collapsed item around the offset is opened first, then the next one inside
        // it, until the offset shows. The record lists the body starts from the outside in.
        AExpandItem* n = collapsedItemAt(offset);
        if (!n || n->fExpanded || !n->holds(offset))
            return result;
        join(result, n->toggle());
        if (records)
            records->push_back(n->fBodyStart);
    }
}

ARange AExpandTree::toggleItems(std::vector<int32_t>* records)
{
    ARange result{0, 0};
    while (records && !records->empty()) {
        // Taken from the back, so items opened by revealOffset are closed from the inside out. The
        // list is empty afterwards.
        const int32_t start = records->back();
        records->pop_back();
        if (AExpandItem* item = itemAt(start))
            join(result, item->toggle());
    }
    return result;
}

bool AExpandTree::isVisibleOffset(int32_t offset)
{
    // An offset outside the root's body gets no item and counts as visible.
    AExpandItem* n = collapsedItemAt(offset);
    return !(n && !n->fExpanded && n->holds(offset));
}

int32_t AExpandTree::visibleToFull(int32_t v)
{
    AExpandItem* cur = this;
    AExpandItem* first = this;
    for (;;) {
        while (v >= cur->fVisibleLength) {
            AExpandItem* next = cur->fNext;
            // Steps over the item and the gap after it. A negative rest lies in that gap; back at
            // the first item, the rest lies behind the last child. With root 0 to 100 and child 20
            // to 50 collapsed, 30 becomes 10 at the child, then 10 - 0 + 50 - 20 = 40, and 40 + 20
            // gives 60.
            v = v - cur->fVisibleLength + cur->fBodyEnd - next->fBodyStart;
            cur = next;
            if (cur == first || v < 0)
                return v + cur->fBodyStart;
        }
        // A collapsed item shows 0 characters, so the loop above has already stepped over it.
        if (!cur->fExpanded)
            assertFailed("gexpand", 118);
        AExpandItem* child = cur->fFirstChild;
        if (!child || !cur->hidesSomething() || v < child->fBodyStart - cur->fBodyStart)
            return cur->fBodyStart + v;
        v -= child->fBodyStart - cur->fBodyStart;
        cur = first = child;
    }
}

int32_t AExpandTree::fullToVisible(int32_t f)
{
    int32_t acc = 0;
    AExpandItem* cur = this;
    AExpandItem* first = this;
    for (;;) {
        while (!cur->holds(f)) {
            AExpandItem* next = cur->fNext;
            // The reverse of the step in visibleToFull. In the same tree, 60 has 20 gathered
            // before the child, then 20 + 0 + (20 - 50) = -10, and 60 - 20 - 10 gives 30.
            acc += cur->fVisibleLength + (next->fBodyStart - cur->fBodyEnd);
            cur = next;
            if (cur == first || f < next->fBodyStart)
                return f - next->fBodyStart + acc;
        }
        // Every offset inside a collapsed body maps to the one place where the body would stand:
        // 35 gives 20.
        if (!cur->fExpanded)
            return acc;
        AExpandItem* child = cur->fFirstChild;
        if (!child || !cur->hidesSomething() || f < child->fBodyStart)
            return f - cur->fBodyStart + acc;
        acc += child->fBodyStart - cur->fBodyStart;
        cur = first = child;
    }
}

AExpandItem* AExpandTree::itemAt(int32_t offset)
{
    AExpandItem* cur = this;
    AExpandItem* first = this;
    for (;;) {
        // Needs an exact body start. If a parent and its child start at the same offset, the
        // parent is returned.
        if (cur->fBodyStart == offset)
            return cur;
        if (cur->fFirstChild && cur->holds(offset)) {
            cur = first = cur->fFirstChild;
            continue;
        }
        AExpandItem* next = cur->fNext;
        if (next == first || next->fBodyStart > offset)
            return nullptr;
        cur = next;
    }
}

AExpandItem* AExpandTree::itemEnclosing(int32_t offset)
{
    return enclosingInRing(this, offset);
}

AExpandItem* AExpandTree::collapsedItemAt(int32_t offset)
{
    // The result is the outermost collapsed item holding the offset, else the nearest collapsed
    // item before it, else the root. Callers therefore test holds and fExpanded to tell these
    // cases apart.
    if (!holds(offset))
        return nullptr;
    AExpandItem* candidate = this;
    AExpandItem* cur = this;
    AExpandItem* first = this;
    for (;;) {
        if (cur->holds(offset)) {
            if (!cur->fExpanded)
                return cur;
            AExpandItem* child = cur->fFirstChild;
            if (child && cur->hidesSomething() && child->fBodyStart <= offset) {
                cur = first = child;
                continue;
            }
            break;
        }
        if (cur->hidesSomething())
            candidate = cur;
        AExpandItem* next = cur->fNext;
        if (next == first || next->fBodyStart > offset)
            break;
        cur = next;
    }
    if (candidate == this)
        return this;
    // The candidate ends before the offset but may itself be expanded, so the last hiding child is
    // followed down to the collapsed item nearest the offset.
    while (candidate->fExpanded && candidate->fFirstChild && candidate->hidesSomething()) {
        AExpandItem* child = candidate->lastChild();
        while (!child->hidesSomething() && child != candidate->fFirstChild)
            child = child->fPrev;
        candidate = child;
    }
    if (candidate->fExpanded)
        assertFailed("gexpand", 402);
    return candidate;
}

// ----------------------------------------------------------------------- the cursor

void AExpandCursor::derive()
{
    if (!fLower || !fUpper) {
        fLower = fUpper = nullptr;
        fRunStart = fRunEnd = -1;
        return;
    }
    // A collapsed neighbour bounds the run with the near edge of its body; an expanded one is the
    // root and gives the end of the whole text.
    fRunStart = fLower->fExpanded ? fLower->fBodyStart : fLower->fBodyEnd;
    fRunEnd = fUpper->fExpanded ? fUpper->fBodyEnd : fUpper->fBodyStart;
}

void AExpandCursor::seek(AExpandTree* tree, int32_t offset)
{
    if (!tree)
        assertFailed("gexpand", 590);
    AExpandItem* n = tree->collapsedItemAt(offset);
    if (!n) {
        fLower = fUpper = nullptr;
    } else if (!n->fExpanded && n->holds(offset)) {
        // An offset hidden in a collapsed item selects the visible run before that item. With root
        // 0 to 100 and child 20 to 50 collapsed, 30 gives the run 0 to 20, and 60 gives 50 to 100.
        fUpper = n;
        fLower = previousCollapsed(n);
    } else if (!n->fExpanded) {
        if (offset < n->fBodyStart)
            assertFailed("gexpand", 603);
        fLower = n;
        fUpper = nextCollapsed(n);
    } else {
        if (n->fBodyStart != 0)
            assertFailed("gexpand", 609);
        fLower = n;
        AExpandItem* first = firstCollapsedFrom(n);
        fUpper = first ? first : n;
    }
    derive();
}

bool AExpandCursor::next()
{
    // An expanded upper bound is the root, so no run follows and the cursor becomes invalid.
    if (fUpper && !fUpper->fExpanded) {
        fLower = fUpper;
        fUpper = nextCollapsed(fUpper);
    } else {
        fLower = fUpper = nullptr;
    }
    derive();
    return isValid();
}

bool AExpandCursor::previous()
{
    if (fLower && !fLower->fExpanded) {
        fUpper = fLower;
        fLower = previousCollapsed(fLower);
    } else {
        fLower = fUpper = nullptr;
    }
    derive();
    return isValid();
}
