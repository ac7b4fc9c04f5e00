// The model of an expandable document: its expand tree, the mapping between source keys
// and shown positions, and the expand and collapse operations.
#include <algorithm>

#include "base/errors/berror.h"
#include "document/lines/gfrag.h"
#include "document/lines/gsegment.h"
#include "document/model/goutline.h"

// Holds a counted reference on the parser and owns the expand tree that buildExpander returns; the
// destructor gives up both. Source keys stay fixed while shown positions move with the tree, so
// the methods below convert between the two through fExpandState. A null parser or a null tree
// ends in assertFailed.
AOutlineModel::AOutlineModel(AExpandableParser* parser, AFragBuilder* fragmentParser, AHiliteSet* hilites)
    : ADocModel(parser, fragmentParser, hilites), fOutlineParser(parser), fExpandState(nullptr)
{
    if (!parser)
        assertFailed("gmodel", 1210);
    ARefCounted::addRef(fOutlineParser);
    try {
        fExpandState = parser->buildExpander();
    } catch (...) {
        // Refused markup: this destructor will not run, so this reference goes now.
        ARefCounted::release(fOutlineParser);
        throw;
    }
    if (!fExpandState)
        assertFailed("gmodel", 1214);
}

// The copy shares the parser but owns a clone of the tree, so the two models expand and collapse
// separately. The clone is made before addRef, so a clone that throws leaves no extra reference
// behind.
AOutlineModel::AOutlineModel(const AOutlineModel& other)
    : ADocModel(other), fOutlineParser(other.fOutlineParser), fExpandState(other.fExpandState->clone())
{
    ARefCounted::addRef(fOutlineParser);
}

AOutlineModel::~AOutlineModel()
{
    ARefCounted::release(fOutlineParser);
    delete fExpandState;
}

ADocModelBase* AOutlineModel::clone() const
{
    return new AOutlineModel(*this);
}

int32_t AOutlineModel::modelLength()
{
    return fExpandState->fVisibleLength;
}

template <class Change> ARange AOutlineModel::change(Change&& change, intptr_t argument)
{
    // The selection is held as keys while the tree changes, because a position counts shown text
    // and shifts when items open or close. An empty range from the operation sends no
    // notification.
    selectionToKeys();
    const ARange range = change();
    selectionToPositions(range);
    if (range.start < range.end)
        changed(range, argument, 6);
    return range;
}

void AOutlineModel::expandAll(intptr_t argument)
{
    change([&] { return fExpandState->expandAll(); }, argument);
}

void AOutlineModel::collapseAll(intptr_t argument)
{
    change([&] { return fExpandState->collapseAll(); }, argument);
}

void AOutlineModel::toggleItem(AFragment* fragment, intptr_t argument)
{
    if (!fragment || !fragment->fSegment)
        assertFailed("gmodel", 1262);
    // The lookup key is the source offset of the character before the link, plus one. If no item
    // is found there, the selection has not been touched yet.
    const int32_t key = fragment->fSegment->sourceOffset(fragment->fLinkStart - 1) + 1;
    AExpandItem* item = fExpandState->itemAt(key);
    if (!item)
        return;
    selectionToKeys();
    const ARange range = item->toggle();
    selectionToPositions(range);
    // Sent even for an empty range, unlike in change().
    changed(range, argument, 6);
}

bool AOutlineModel::revealKey(int32_t key, std::vector<int32_t>* list, intptr_t argument)
{
    const ARange r = change([&] { return fExpandState->revealOffset(key, list); }, argument);
    return r.start < r.end;
}

bool AOutlineModel::toggleItems(std::vector<int32_t>* list, intptr_t argument)
{
    const ARange r = change([&] { return fExpandState->toggleItems(list); }, argument);
    return r.start < r.end;
}

bool AOutlineModel::isKeyShown(int32_t key)
{
    return fExpandState->isVisibleOffset(key);
}

int32_t AOutlineModel::positionToKey(int32_t position)
{
    if (position < 0)
        return position;
    // Past the end the distance is kept: with 80 shown of 100 source characters, position 85 gives
    // key 105, and keyToPosition turns 105 back into 85.
    if (position >= modelLength())
        return position - modelLength() + sourceLength();
    return fExpandState->visibleToFull(position);
}

int32_t AOutlineModel::keyToPosition(int32_t key)
{
    if (key < 0)
        return key;
    if (key >= sourceLength())
        return key - sourceLength() + modelLength();
    return fExpandState->fullToVisible(key);
}

AExpandItem* AOutlineModel::itemAt(int32_t key)
{
    return fExpandState->itemAt(key);
}

AExpandItem* AOutlineModel::collapsedItemAt(int32_t key)
{
    return fExpandState->collapsedItemAt(key);
}

bool AOutlineModel::hasCollapsedItems()
{
    return fExpandState->hidesSomething();
}

bool AOutlineModel::hasExpandedItems()
{
    return fExpandState->fExpandedChildren != 0;
}

void AOutlineModel::setExpandState(AExpandTree* tree)
{
    if (!tree)
        assertFailed("gmodel", 1340);
    // Setting the tree already held must not delete it. With a different tree, the old one goes
    // and the model owns the new one.
    if (tree == fExpandState)
        return;
    delete fExpandState;
    fExpandState = tree;
    changed(ARange{tree->fBodyStart, tree->fBodyEnd}, 0, 6);
}

void AOutlineModel::outlinePath(std::map<int32_t, int32_t>& out, int32_t key)
{
    out.clear();
    if (!fExpandState)
        assertFailed("gmodel", 1362);
    AExpandItem* item = fExpandState->itemEnclosing(key);
    if (!item)
        return;
    // Collected from the key outwards and written in reverse, so index 0 is the outermost item:
    // key 50 inside an item at 40, itself inside one at 10, gives 10, 40, 50. An item starting at
    // the key is not listed twice.
    std::vector<int32_t> scratch{key};
    for (AExpandItem* i = item; i && i->depth() > 0; i = i->fParent)
        if (i->fItemStart != key)
            scratch.push_back(i->fItemStart);
    int32_t index = 0;
    for (auto it = scratch.rbegin(); it != scratch.rend(); ++it)
        out[index++] = *it;
}
