// The system's list: a doubly linked, circular list of untyped pointers around an embedded
// sentinel node. Nodes and lists come from fixed-size pools; the list never owns what its
// elements point to. AListIterator walks it either way and can remove the element it
// stands on without losing its place.
#pragma once

#include <cstddef>
#include <cstdint>

class AFixedAllocator;

class APlink
{
public:
    APlink();  // linked to itself
    ~APlink(); // unlinks
    APlink(const APlink&) = delete;
    APlink& operator=(const APlink&) = delete;

    void insertAfter(APlink* node);
    // Joins the neighbours; the node's own links stay as they were.
    void unlink();

    static void* operator new(size_t size);
    static void operator delete(void* block);
    static int32_t liveCount();

    APlink* fNext;
    APlink* fPrev;
    void* fData;
    int16_t fWord1; // 0 whenever a node is made; no list operation reads them
    int16_t fWord2;

    static AFixedAllocator* sPool;
};

class AList
{
public:
    AList();
    virtual ~AList();
    AList(const AList&) = delete;
    AList& operator=(const AList&) = delete;

    void append(void* data);
    void prepend(void* data);
    void* removeFirst(); // null for an empty list
    void* removeLast();
    // Removes the occurrence of the pointer nearest the end, if any.
    void remove(void* data);
    void removeAll();

    int16_t count() const { return fCount; }
    bool isEmpty() const { return fCount == 0; }

    static void* operator new(size_t size);
    static void* operator new(size_t size, const char* file, int32_t line);
    static void operator delete(void* block);
    static void operator delete(void* block, const char* file, int32_t line);
    static int32_t liveCount();

    APlink fHead;   // sentinel: fNext the first node, fPrev the last
    int16_t fCount; // at most 32767 elements

    static AFixedAllocator* sPool;

private:
    void* removeNode(APlink* node); // null for the sentinel
};

class AListIterator
{
public:
    explicit AListIterator(AList& list) : fCurrent(nullptr), fList(&list), fDirection(0) {}

    void reset()
    {
        fCurrent = nullptr;
        fDirection = 0;
    }
    void* first();
    void* last();
    void* next();     // null and reset after the last element
    void* previous(); // null and reset before the first element
    bool isValid() const { return fCurrent && fCurrent != &fList->fHead; }
    void* current() const { return isValid() ? fCurrent->fData : nullptr; }
    void*& currentRef();
    // Removes the current element; the next step in the walking direction yields the
    // element that followed it.
    void removeCurrent();

    APlink* fCurrent;
    AList* fList;
    int16_t fDirection; // 0 not started, 1 forward, 2 backward

private:
    void* step(bool forward);
};
