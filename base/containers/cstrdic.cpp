/*
 * Provides string-keyed maps in three layers: a collection interface with walking defaults, AMap
 * on the generic tree, and AStringKeyMap, which adds bulk copying and reading, writing and joining
 * of keys. Keys are ordered by strcmp, so case matters and walks, written files and joined texts
 * come out in byte order. AMap deletes its nodes and does not interpret the integer contents.
 */
#include "base/containers/cstrdic.h"

#include "base/containers/cavltree.h"
#include "base/core/bfixed.h"
#include "base/errors/berror.h"
#include "base/files/bstream.h"

#include <cstring>

AFixedAllocator* AStringa_pvoidAVLNode::sPool = nullptr;

void* AStringa_pvoidAVLNode::operator new(size_t size)
{
    return poolAllocate(sPool, size, 100, "cstrdic", 15);
}

void AStringa_pvoidAVLNode::operator delete(void* block)
{
    poolFree(sPool, block);
}

int32_t AStringa_pvoidAVLNode::liveCount()
{
    return poolLiveCount(sPool);
}

namespace {

using StringNode = AStringa_pvoidAVLNode;

[[noreturn]] void raiseStringMapError(const char* failure)
{
    formatErrorMessage("Map : %s", failure);
    throwError(AError("cstrdic", 53));
}

struct StringKeys
{
    // Lookup, insertion and checkInvariant all rest on this byte order; a change here has to be
    // made in the invariant check and in ACollection::seek as well.
    static int compare(const AString& key, const StringNode* n)
    {
        return std::strcmp(key.text(), n->fKey.text());
    }
    static StringNode* make(const AString& key, int32_t line)
    {
        // This unit's allocation sites lie one line below the long map's.
        return checkAlloc(new StringNode(key, gDefault), "cstrdic", line + 1);
    }
    static void takeOver(StringNode* to, StringNode* from)
    {
        to->fKey = from->fKey; // the old record loses a share, the new one gains one
        to->fContents = from->fContents;
    }
    // Shared by all string maps and read by make, so operator[] sets it anew before each
    // insertion.
    static intptr_t gDefault;
};
intptr_t StringKeys::gDefault = 0;

using StringTree = avltree::Tree<StringNode, AString, StringKeys>;

StringNode* node(Pix position)
{
    if (!position)
        raiseStringMapError("null Pix");
    return static_cast<StringNode*>(position);
}

} // namespace

// ===================================================================== ACollection

void ACollection::clear()
{
    // The argument refers to the key inside the node about to be removed, so an implementation of
    // remove must not rely on it once that node is gone.
    while (Pix p = first())
        remove(keyRef(p));
}

bool ACollection::owns(Pix position) const
{
    return avltree::ownsByWalk(*this, position);
}

Pix ACollection::seek(const AString& key) const
{
    return avltree::seekByWalk(*this, [&](Pix p) { return std::strcmp(keyRef(p).text(), key.text()) == 0; });
}

// ===================================================================== AMap

AMap::~AMap()
{
    // By now the derived parts are destroyed; the qualified call states that exactly this class's
    // version runs.
    AMap::clear();
}

intptr_t& AMap::operator[](const AString& key)
{
    StringKeys::gDefault = fDefault;
    return StringTree::insert(fRoot, key, fCount)->fContents;
}

void AMap::remove(const AString& key)
{
    // Keep the key's text alive while the tree compares with it: it may be the very
    // record of the node that goes.
    AString held(key);
    if (StringNode* gone = StringTree::remove(fRoot, held)) {
        delete gone;
        // checkInvariant demands a null root exactly when the count is 0.
        if (--fCount == 0)
            fRoot = nullptr;
    }
}

void AMap::clear()
{
    StringTree::freeAll(fRoot, [](StringNode* n) { delete n; });
    fRoot = nullptr;
    fCount = 0;
}

Pix AMap::first() const
{
    return StringTree::first(fRoot);
}

void AMap::next(Pix& position) const
{
    position = StringTree::next(static_cast<StringNode*>(position));
}

// Gives a writable key even from a const map. Changing it so that it sorts differently would break
// the order on which searches depend.
AString& AMap::keyRef(Pix position) const
{
    return node(position)->fKey;
}

intptr_t& AMap::contentsRef(Pix position) const
{
    return node(position)->fContents;
}

Pix AMap::seek(const AString& key) const
{
    return StringTree::seek(fRoot, key);
}

bool AMap::checkInvariant() const
{
    int32_t count = 0;
    const char* previous = nullptr;
    for (Pix p = first(); p; next(p), ++count) {
        const char* text = static_cast<StringNode*>(p)->fKey.text();
        // Equal neighbours fail as well as descending ones, so duplicates are caught. The previous
        // text stays readable because the walk changes no node.
        if (previous && std::strcmp(text, previous) <= 0)
            raiseStringMapError("invariant failure");
        previous = text;
    }
    if (count != fCount || (fCount == 0) != (fRoot == nullptr))
        raiseStringMapError("invariant failure");
    return true;
}

// ===================================================================== AStringKeyMap

AStringKeyMap::AStringKeyMap() : fExtra(nullptr) {}

// fExtra is not copied but starts null, so two maps never free the same block. The pairs are
// copied; the source's default contents are not.
AStringKeyMap::AStringKeyMap(const AStringKeyMap& other) : AMap(), fExtra(nullptr)
{
    copyFrom(other);
}

AStringKeyMap::AStringKeyMap(const ACollection& other) : fExtra(nullptr)
{
    copyFrom(other);
}

AStringKeyMap& AStringKeyMap::operator=(const AStringKeyMap& other)
{
    return *this = static_cast<const ACollection&>(other);
}

// Replaces the pairs but keeps this map's own fDefault, unlike the assignment of ALongMap.
AStringKeyMap& AStringKeyMap::operator=(const ACollection& other)
{
    if (&other != this) {
        clear();
        copyFrom(other);
    }
    return *this;
}

AStringKeyMap::~AStringKeyMap()
{
    if (fExtra) {
        // Releases the block as raw storage, running no destructor for what it holds. The nodes go
        // afterwards, in the base destructor.
        operator delete(fExtra);
        fExtra = nullptr;
    }
}

void AStringKeyMap::copyFrom(const ACollection& other)
{
    for (AStrDicIterator it(other); it.valid(); it.next())
        (*this)[it.key()] = it.value();
}

void AStringKeyMap::addKey(const AString& key)
{
    // The test protects the contents of a key already there; a plain assignment would reset them
    // to -1.
    if (!contains(key))
        (*this)[key] = -1;
}

// Unlike addKey, this overwrites: a key in both maps ends with the other's contents.
AStringKeyMap& AStringKeyMap::addAll(const ACollection& other)
{
    copyFrom(other);
    return *this;
}

// Adds each line as a key with contents 0, also resetting keys already present, until readLine
// yields a text of length 0. Existing keys that are not in the file remain.
void AStringKeyMap::readKeys(AFile& file)
{
    for (;;) {
        AString line = file.readLine(nullptr);
        if (line.length() == 0)
            return;
        (*this)[line] = 0;
    }
}

// Returns 0 when all the lines were put, otherwise an error code. A failure midway leaves the
// lines already put in place.
int32_t AStringKeyMap::writeKeys(AFile& file) const
{
    if (!file.file())
        return JQF_ERRNULL;
    for (Pix p = first(); p; next(p)) {
        const AString& key = keyRef(p);
        // An empty key is passed over without error; read back as an empty line, it would stop
        // readKeys early.
        if (key.length() > 0 && JQF_PutLine(key.text(), file.file()) < 0)
            return JQF_ERRSYSTEM;
    }
    return 0;
}

// Joins the non-empty keys with newlines between them and none at the end: "", "a" and "b" give
// "a\nb". With firstOnly nonzero the result is "a", the lowest non-empty key. A map without such
// keys gives an empty string.
AString AStringKeyMap::joinKeys(int16_t firstOnly) const
{
    AString joined;
    for (Pix p = first(); p; next(p)) {
        const AString& key = keyRef(p);
        if (key.length() == 0)
            continue;
        // Text is present only after an earlier key was added, so the separator never comes first.
        if (joined.length() > 0)
            joined += "\n";
        joined += key;
        if (firstOnly)
            break;
    }
    return joined;
}
