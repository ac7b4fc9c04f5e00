// Ordered maps from signed 32-bit keys to pointer-sized contents: a threaded AVL tree,
// where every link without a child is a thread to the node's in-order neighbour, so that
// stepping through the map needs neither a stack nor parent links. A position (Pix) is a
// node's address, 0 for none. Reading a missing key through operator[] inserts it with
// the map's default contents.
#pragma once

#include <cstddef>
#include <cstdint>

class AFixedAllocator;

using Pix = void*;

class ALongCollection
{
public:
    explicit ALongCollection(void* defaultContents) : fCount(0), fDefault(defaultContents) {}
    virtual ~ALongCollection() = default;

    // Removes keys one by one until the collection is empty.
    virtual void clear();
    virtual void remove(int32_t key) = 0;
    virtual Pix first() const = 0;
    virtual void next(Pix& position) const = 0;
    virtual int32_t& keyRef(Pix position) = 0;
    virtual void*& contentsRef(Pix position) = 0;
    virtual int32_t key(Pix position) const = 0;
    virtual void* contents(Pix position) const = 0;
    // Whether the position is one of this collection's (false for 0).
    virtual bool owns(Pix position) const;
    virtual Pix seek(int32_t key) const;
    virtual bool checkInvariant() const = 0;

    int32_t count() const { return fCount; }

    int32_t fCount;
    void* fDefault; // contents given to a newly inserted key
};

class longa_pvoidAVLNode
{
public:
    longa_pvoidAVLNode(int32_t key, void* contents)
        : fLeft(nullptr), fRight(nullptr), fKey(key), fContents(contents), fFlags(0)
    {
    }

    static void* operator new(size_t size);
    static void operator delete(void* block);
    static int32_t liveCount();

    // Balance in bits 0-1 (0 even, 1 left higher, 2 right higher); 4: fLeft is a thread to
    // the predecessor; 8: fRight is a thread to the successor. Threads are null at the ends.
    longa_pvoidAVLNode* fLeft;
    longa_pvoidAVLNode* fRight;
    int32_t fKey;
    void* fContents;
    uint8_t fFlags;

    static AFixedAllocator* sPool;
};

class ALongMap : public ALongCollection
{
public:
    explicit ALongMap(void* defaultContents = nullptr);
    ALongMap(const ALongMap& other);
    explicit ALongMap(const ALongCollection& other);
    ALongMap& operator=(const ALongMap& other);
    ALongMap& operator=(const ALongCollection& other);
    ~ALongMap() override;

    // The contents of the key, inserted with the default contents when missing. Positions
    // held stay valid across insertions.
    void*& operator[](int32_t key);
    // Removes the key when present. A node with two children takes over its predecessor's
    // pair and the predecessor's node goes: a position held for that predecessor dies.
    void remove(int32_t key) override;
    void clear() override;

    Pix first() const override;
    void next(Pix& position) const override;
    Pix last() const;
    Pix previous(Pix position) const;

    // A 0 position raises the map error "null Pix".
    int32_t& keyRef(Pix position) override;
    void*& contentsRef(Pix position) override;
    int32_t key(Pix position) const override;
    void* contents(Pix position) const override;

    Pix seek(int32_t key) const override; // never inserts
    // Keys strictly ascending and as many as fCount; otherwise the map error.
    bool checkInvariant() const override;

    longa_pvoidAVLNode* fRoot;

private:
    using Node = longa_pvoidAVLNode;
    void copyFrom(const ALongCollection& other);
    static Node* node(Pix position);
};

// The map family's error: the message names the family and the failure; the program stops.
[[noreturn]] void raiseMapError(const char* failure);
