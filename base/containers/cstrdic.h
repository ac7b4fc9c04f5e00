// Ordered maps from AString keys (strcmp order, letter case counts) to pointer-sized
// values: the threaded AVL tree of the long map with string keys. A node holds a share
// of its key's string record, not a copy of the text. Positions (Pix) walk the keys.
#pragma once

#include "base/containers/clongdic.h"
#include "base/strings/bstring.h"

#include <cstddef>
#include <cstdint>

class AFile;
class AFixedAllocator;

class ACollection
{
public:
    explicit ACollection(intptr_t defaultContents = 0) : fCount(0), fDefault(defaultContents) {}
    virtual ~ACollection() = default;

    virtual bool contains(const AString& key) const { return seek(key) != nullptr; }
    // Removes the first key until none is left.
    virtual void clear();
    virtual void remove(const AString& key) = 0;
    virtual Pix first() const = 0;
    virtual void next(Pix& position) const = 0;
    // A 0 position raises the map error "null Pix".
    virtual AString& keyRef(Pix position) const = 0;
    virtual intptr_t& contentsRef(Pix position) const = 0;
    // Whether the position is one of this collection's (false for 0).
    virtual bool owns(Pix position) const;
    virtual Pix seek(const AString& key) const;

    int32_t count() const { return fCount; }

    int32_t fCount;
    intptr_t fDefault; // the value of a newly inserted key
};

class AStringa_pvoidAVLNode
{
public:
    AStringa_pvoidAVLNode(const AString& key, intptr_t contents)
        : fLeft(nullptr), fRight(nullptr), fKey(key), fContents(contents), fFlags(0)
    {
    }

    static void* operator new(size_t size);
    static void operator delete(void* block);
    static int32_t liveCount();

    AStringa_pvoidAVLNode* fLeft;
    AStringa_pvoidAVLNode* fRight;
    AString fKey;
    intptr_t fContents;
    uint8_t fFlags;

    static AFixedAllocator* sPool;
};

class AMap : public ACollection
{
public:
    AMap() : fRoot(nullptr) {}
    AMap(const AMap&) = delete;
    ~AMap() override;

    // The value of the key, inserted with fDefault when missing.
    intptr_t& operator[](const AString& key);
    bool contains(const AString& key) const override { return seek(key) != nullptr; }
    void remove(const AString& key) override;
    void clear() override;
    Pix first() const override;
    void next(Pix& position) const override;
    AString& keyRef(Pix position) const override;
    intptr_t& contentsRef(Pix position) const override;
    Pix seek(const AString& key) const override;
    // Keys strictly ascending and as many as fCount; otherwise the map error.
    virtual bool checkInvariant() const;

    AStringa_pvoidAVLNode* fRoot;
};

class AStringKeyMap : public AMap
{
public:
    AStringKeyMap();
    AStringKeyMap(const AStringKeyMap& other);
    explicit AStringKeyMap(const ACollection& other);
    AStringKeyMap& operator=(const ACollection& other);
    AStringKeyMap& operator=(const AStringKeyMap& other);
    ~AStringKeyMap() override;

    // Stores the key with the value -1 when it is absent.
    void addKey(const AString& key);
    AStringKeyMap& addAll(const ACollection& other);
    // One key a line (value 0) until an empty line or the end of the file.
    void readKeys(AFile& file);
    // One line a non-empty key, in order; the first failed write ends it and its code
    // (the file layer's) is returned.
    int32_t writeKeys(AFile& file) const;
    // The keys joined by "\n"; with firstOnly, the first non-empty key alone.
    AString joinKeys(int16_t firstOnly) const;

    void* fExtra; // null after every constructor; freed with the map when set

private:
    void copyFrom(const ACollection& other);
};

// A walking position over any collection.
class AStrDicIterator
{
public:
    explicit AStrDicIterator(const ACollection& map) : fMap(&map), fPos(map.first()) {}
    bool valid() const { return fPos != nullptr; }
    void next() { fMap->next(fPos); }
    AString key() const { return fMap->keyRef(fPos); }
    intptr_t value() const { return fMap->contentsRef(fPos); }

    const ACollection* fMap;
    Pix fPos;
};
