/*
 * Keeps pointers in a ring of nodes closed by the list's sentinel, so insertion and removal need
 * no special case for the ends. Adding links a new node beside the sentinel; removing deletes the
 * node, whose destructor takes it out of the ring. The iterator works on the same nodes and
 * adjusts the list's count itself when it removes one.
 */
#include "base/containers/clist.h"

#include "base/core/bfixed.h"
#include "base/errors/berror.h"

AFixedAllocator* APlink::sPool = nullptr;
AFixedAllocator* AList::sPool = nullptr;

// Nodes

APlink::APlink() : fNext(this), fPrev(this), fData(nullptr), fWord1(0), fWord2(0) {}

APlink::~APlink()
{
    unlink();
}

void APlink::insertAfter(APlink* node)
{
    fPrev = node;
    // The successor is read from node->fNext before the last line overwrites it. The node must not
    // be linked elsewhere, since its old neighbours are not told.
    fNext = node->fNext;
    node->fNext->fPrev = this;
    node->fNext = this;
}

void APlink::unlink()
{
    if (fPrev)
        fPrev->fNext = fNext;
    if (fNext)
        fNext->fPrev = fPrev;
}

void* APlink::operator new(size_t size)
{
    return poolAllocate(sPool, size, 400, "clist", 227);
}

void APlink::operator delete(void* block)
{
    poolFree(sPool, block);
}

int32_t APlink::liveCount()
{
    return poolLiveCount(sPool);
}

// Lists

AList::AList() : fCount(0) {}

AList::~AList()
{
    removeAll();
}

void AList::append(void* data)
{
    auto* node = new APlink;
    node->fData = data;
    // In an empty list fHead.fPrev is the sentinel itself, so the first node ends up linked to it
    // on both sides.
    node->insertAfter(fHead.fPrev);
    ++fCount;
}

void AList::prepend(void* data)
{
    auto* node = new APlink;
    node->fData = data;
    node->insertAfter(&fHead);
    ++fCount;
}

void* AList::removeFirst()
{
    return removeNode(fHead.fNext);
}

void* AList::removeLast()
{
    return removeNode(fHead.fPrev);
}

void* AList::removeNode(APlink* node)
{
    if (node == &fHead)
        return nullptr;
    // The pointer is read before the delete, which unlinks the node and gives its block back to
    // the pool.
    void* data = node->fData;
    delete node;
    --fCount;
    return data;
}

void AList::remove(void* data)
{
    for (APlink* node = fHead.fPrev; node != &fHead; node = node->fPrev) {
        if (node->fData == data) {
            removeNode(node);
            return;
        }
    }
}

void AList::removeAll()
{
    while (fHead.fPrev != &fHead)
        removeLast();
}

void* AList::operator new(size_t size)
{
    return poolAllocate(sPool, size, 100, "clist", 228);
}

void* AList::operator new(size_t size, const char*, int32_t)
{
    return poolAllocate(sPool, size, 100, "clist", 228);
}

void AList::operator delete(void* block)
{
    poolFree(sPool, block);
}

void AList::operator delete(void* block, const char*, int32_t)
{
    poolFree(sPool, block);
}

int32_t AList::liveCount()
{
    return poolLiveCount(sPool);
}

// Iterators

void* AListIterator::first()
{
    reset();
    fDirection = 1;
    return next();
}

void* AListIterator::last()
{
    reset();
    fDirection = 2;
    return previous();
}

void* AListIterator::next()
{
    return step(true);
}

void* AListIterator::previous()
{
    return step(false);
}

void* AListIterator::step(bool forward)
{
    // An iterator that has not started stands on the sentinel, so next() yields the first element
    // and previous() the last. As reaching the end also resets, a further next() starts over.
    if (!fCurrent)
        fCurrent = &fList->fHead;
    fCurrent = forward ? fCurrent->fNext : fCurrent->fPrev;
    if (fCurrent == &fList->fHead) {
        reset();
        return nullptr;
    }
    fDirection = forward ? 1 : 2;
    return fCurrent->fData;
}

void*& AListIterator::currentRef()
{
    if (!isValid())
        assertFailed("clist", 223);
    return fCurrent->fData;
}

void AListIterator::removeCurrent()
{
    if (!fCurrent)
        return;
    if (fDirection == 0)
        assertFailed("clist", 194);
    APlink* old = fCurrent;
    // Steps back to the neighbour already passed. In A, B, C walked forward, removing B leaves the
    // iterator on A, and next() yields C. Take that step before removing again, or A goes too.
    fCurrent = fDirection == 1 ? old->fPrev : old->fNext;
    // Removing the first element of a forward walk leads back to the sentinel; after the reset,
    // next() yields the new first element.
    if (fCurrent == &fList->fHead)
        reset();
    delete old;
    --fList->fCount;
}
