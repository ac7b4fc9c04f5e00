/*
 * Implements the long-keyed map on top of the generic tree in avltree, which learns about keys and
 * nodes through LongKeys. Insertion, lookup and stepping go straight to the tree; removal gets
 * back a detached node, which the map deletes and counts off. Copying goes through the virtual
 * walking interface, so any collection can be the source. Contents are plain pointers that the map
 * never frees.
 */
#include "base/containers/clongdic.h"

#include "base/containers/cavltree.h"
#include "base/core/bfixed.h"
#include "base/errors/berror.h"

AFixedAllocator* longa_pvoidAVLNode::sPool = nullptr;

void* longa_pvoidAVLNode::operator new(size_t size)
{
    return poolAllocate(sPool, size, 100, "clongdic", 17);
}

void longa_pvoidAVLNode::operator delete(void* block)
{
    poolFree(sPool, block);
}

int32_t longa_pvoidAVLNode::liveCount()
{
    return poolLiveCount(sPool);
}

void raiseMapError(const char* failure)
{
    formatErrorMessage("Map : %s", failure);
    throwError(AError("clongdic", 53));
}

// The collection's walking defaults

void ALongCollection::clear()
{
    // first() is asked again each round because the removal ends the life of the position just
    // used.
    while (Pix p = first())
        remove(key(p));
}

bool ALongCollection::owns(Pix position) const
{
    return avltree::ownsByWalk(*this, position);
}

// A linear walk that works for any collection; ALongMap replaces it with a search down the tree.
Pix ALongCollection::seek(int32_t k) const
{
    return avltree::seekByWalk(*this, [&](Pix p) { return key(p) == k; });
}

namespace {

using Node = longa_pvoidAVLNode;

struct LongKeys
{
    // Compares instead of subtracting, because a difference such as -2147483648 - 1 does not fit
    // in 32 bits.
    static int compare(int32_t key, const Node* n) { return key < n->fKey ? -1 : (key > n->fKey ? 1 : 0); }
    static Node* make(int32_t key, int32_t line)
    {
        return checkAlloc(new Node(key, gDefault), "clongdic", line);
    }
    // Moves only the pair; links and flags stay, as they belong to the node's place in the tree.
    static void takeOver(Node* to, Node* from)
    {
        to->fKey = from->fKey;
        to->fContents = from->fContents;
    }
    static void* gDefault; // contents of a node made by the insertion in progress
};
void* LongKeys::gDefault = nullptr;

using Tree = avltree::Tree<Node, int32_t, LongKeys>;

} // namespace

// The map

ALongMap::ALongMap(void* defaultContents) : ALongCollection(defaultContents), fRoot(nullptr) {}

ALongMap::ALongMap(const ALongMap& other) : ALongCollection(other.fDefault), fRoot(nullptr)
{
    copyFrom(other);
}

ALongMap::ALongMap(const ALongCollection& other) : ALongCollection(other.fDefault), fRoot(nullptr)
{
    copyFrom(other);
}

ALongMap& ALongMap::operator=(const ALongMap& other)
{
    // The cast selects the other overload; without it this operator would call itself without end.
    return *this = static_cast<const ALongCollection&>(other);
}

ALongMap& ALongMap::operator=(const ALongCollection& other)
{
    // Clearing first would empty the source when a map is assigned to itself.
    if (&other == this)
        return *this;
    clear();
    fDefault = other.fDefault;
    copyFrom(other);
    return *this;
}

ALongMap::~ALongMap()
{
    clear();
}

void ALongMap::copyFrom(const ALongCollection& other)
{
    // Keys already present get the other collection's contents; the rest are inserted.
    for (Pix p = other.first(); p; other.next(p))
        (*this)[other.key(p)] = other.contents(p);
}

Node* ALongMap::node(Pix position)
{
    if (!position)
        raiseMapError("null Pix");
    return static_cast<Node*>(position);
}

void*& ALongMap::operator[](int32_t key)
{
    // One static serves all the maps, so it must be set right before each insertion, or a new node
    // would get the default of whichever map inserted last.
    LongKeys::gDefault = fDefault;
    return Tree::insert(fRoot, key, fCount)->fContents;
}

void ALongMap::remove(int32_t key)
{
    // The detached node need not be the one that held the key, since a pair may have moved between
    // nodes; only the returned one may be deleted.
    if (Node* gone = Tree::remove(fRoot, key)) {
        delete gone;
        if (--fCount == 0)
            fRoot = nullptr;
    }
}

void ALongMap::clear()
{
    Tree::freeAll(fRoot, [](Node* n) { delete n; });
    fRoot = nullptr;
    fCount = 0;
}

Pix ALongMap::first() const
{
    return Tree::first(fRoot);
}

void ALongMap::next(Pix& position) const
{
    position = Tree::next(static_cast<Node*>(position));
}

Pix ALongMap::last() const
{
    return Tree::last(fRoot);
}

Pix ALongMap::previous(Pix position) const
{
    return Tree::previous(static_cast<Node*>(position));
}

int32_t& ALongMap::keyRef(Pix position)
{
    return node(position)->fKey;
}

void*& ALongMap::contentsRef(Pix position)
{
    return node(position)->fContents;
}

int32_t ALongMap::key(Pix position) const
{
    return node(position)->fKey;
}

void* ALongMap::contents(Pix position) const
{
    return node(position)->fContents;
}

Pix ALongMap::seek(int32_t key) const
{
    return Tree::seek(fRoot, key);
}

bool ALongMap::checkInvariant() const
{
    int32_t count = 0;
    bool sound = true;
    Pix p = first();
    for (int32_t previousKey = 0; p; next(p), ++count) {
        int32_t k = static_cast<Node*>(p)->fKey;
        // The first key has no predecessor, and previousKey = 0 is only a filler: without the
        // count test, a map starting at -5 would fail.
        if (count > 0 && k <= previousKey) {
            sound = false;
            break;
        }
        previousKey = k;
    }
    if (!sound || count != fCount || (fCount == 0) != (fRoot == nullptr))
        raiseMapError("invariant failure");
    return true;
}
