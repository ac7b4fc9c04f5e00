#include "base/clongdic.h"

#include "base/berror.h"
#include "base/bfixed.h"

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
    while (Pix p = first())
        remove(key(p));
}

bool ALongCollection::owns(Pix position) const
{
    if (!position)
        return false;
    for (Pix p = first(); p; next(p))
        if (p == position)
            return true;
    return false;
}

Pix ALongCollection::seek(int32_t k) const
{
    for (Pix p = first(); p; next(p))
        if (key(p) == k)
            return p;
    return nullptr;
}

namespace {

using Node = longa_pvoidAVLNode;

constexpr uint8_t kEven = 0;
constexpr uint8_t kLeftHigh = 1;
constexpr uint8_t kRightHigh = 2;
constexpr uint8_t kBalance = 3;
constexpr uint8_t kLeftThread = 4;
constexpr uint8_t kRightThread = 8;

uint8_t balance(const Node* n)
{
    return n->fFlags & kBalance;
}
void setBalance(Node* n, uint8_t b)
{
    n->fFlags = static_cast<uint8_t>((n->fFlags & ~kBalance) | b);
}
bool leftThread(const Node* n)
{
    return n->fFlags & kLeftThread;
}
bool rightThread(const Node* n)
{
    return n->fFlags & kRightThread;
}
void setFlag(Node* n, uint8_t flag, bool on)
{
    n->fFlags = static_cast<uint8_t>(on ? n->fFlags | flag : n->fFlags & ~flag);
}

// Working state of one insertion or removal: the map operations are not re-entrant.
int32_t gKey;
Node* gFound;        // the node found or added by an insertion
Node* gRemoved;      // the node taken out by a removal
bool gAlreadyFound;  // a removal now looks for the predecessor that replaces its key
void* gDefault;

// Rotations. Each takes the link to a subtree root whose one side is two levels higher
// than the other and puts the new root in its place. Written for the left side too high;
// the mirror swaps the roles of the two links and their thread flags.
struct Side
{
    Node* Node::*near; // the side that is too high
    Node* Node::*far;
    uint8_t nearThread, farThread;
    uint8_t nearHigh, farHigh;
};
constexpr Side kLeftSide{&Node::fLeft, &Node::fRight, kLeftThread, kRightThread, kLeftHigh, kRightHigh};
constexpr Side kRightSide{&Node::fRight, &Node::fLeft, kRightThread, kLeftThread, kRightHigh, kLeftHigh};

void rotate(Node*& link, const Side& s)
{
    Node* t = link;
    Node* c = t->*s.near;
    bool cThreadFar = c->fFlags & s.farThread;
    if (balance(c) != s.farHigh) {
        // Single rotation: c's inner subtree moves under t. The caller sets the balances.
        t->*s.near = cThreadFar ? c : c->*s.far;
        setFlag(t, s.nearThread, cThreadFar);
        c->*s.far = t;
        setFlag(c, s.farThread, false);
        link = c;
        return;
    }
    // Double rotation through c's inner child g.
    Node* g = c->*s.far;
    bool gThreadNear = g->fFlags & s.nearThread;
    bool gThreadFar = g->fFlags & s.farThread;
    c->*s.far = gThreadNear ? g : g->*s.near;
    setFlag(c, s.farThread, gThreadNear);
    g->*s.near = c;
    setFlag(g, s.nearThread, false);
    t->*s.near = gThreadFar ? g : g->*s.far;
    setFlag(t, s.nearThread, gThreadFar);
    g->*s.far = t;
    setFlag(g, s.farThread, false);
    setBalance(t, balance(g) == s.nearHigh ? s.farHigh : kEven);
    setBalance(c, balance(g) == s.farHigh ? s.nearHigh : kEven);
    setBalance(g, kEven);
    link = g;
}

// The left side of t is too high.
void rotateRight(Node*& link)
{
    rotate(link, kLeftSide);
}

// The right side of t is too high.
void rotateLeft(Node*& link)
{
    rotate(link, kRightSide);
}

Node* newNode(int32_t key, void* contents, int32_t line)
{
    return checkAlloc(new Node(key, contents), "clongdic", line);
}

void freeSubtree(Node* n)
{
    if (!leftThread(n))
        freeSubtree(n->fLeft);
    if (!rightThread(n))
        freeSubtree(n->fRight);
    delete n;
}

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
    return *this = static_cast<const ALongCollection&>(other);
}

ALongMap& ALongMap::operator=(const ALongCollection& other)
{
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
    if (!fRoot) {
        fRoot = newNode(key, fDefault, 192);
        fRoot->fFlags = kLeftThread | kRightThread;
        fCount = 1;
        return fRoot->fContents;
    }
    gKey = key;
    gFound = nullptr;
    gDefault = fDefault;
    insertInto(fRoot);
    return gFound->fContents;
}

// Inserts gKey under the subtree at `link`; true while the subtree grew in height.
bool ALongMap::insertInto(Node*& link)
{
    Node* t = link;
    if (gKey == t->fKey) {
        gFound = t;
        return false;
    }
    bool left = gKey < t->fKey;
    bool grew;
    if (left ? leftThread(t) : rightThread(t)) {
        // A new leaf between t and its old neighbour on that side.
        Node* n = newNode(gKey, gDefault, left ? 268 : 347);
        n->fFlags = kLeftThread | kRightThread;
        if (left) {
            n->fLeft = t->fLeft;
            n->fRight = t;
            t->fLeft = n;
            setFlag(t, kLeftThread, false);
        } else {
            n->fRight = t->fRight;
            n->fLeft = t;
            t->fRight = n;
            setFlag(t, kRightThread, false);
        }
        ++fCount;
        gFound = n;
        grew = true;
    } else {
        grew = insertInto(left ? t->fLeft : t->fRight);
    }
    if (!grew)
        return false;
    uint8_t higher = left ? kLeftHigh : kRightHigh;
    uint8_t lower = left ? kRightHigh : kLeftHigh;
    switch (balance(t)) {
    case kEven:
        setBalance(t, higher);
        return true;
    default:
        if (balance(t) == lower) {
            setBalance(t, kEven);
            return false;
        }
        // Too high on the side that grew: after an insertion one rotation restores the
        // subtree's former height. A double rotation sets the balances itself.
        Node* child = left ? t->fLeft : t->fRight;
        bool single = balance(child) == higher;
        if (left)
            rotateRight(link);
        else
            rotateLeft(link);
        if (single) {
            setBalance(t, kEven);
            setBalance(child, kEven);
        }
        return false;
    }
}

void ALongMap::remove(int32_t key)
{
    if (!fRoot)
        return;
    gKey = key;
    gRemoved = nullptr;
    gAlreadyFound = false;
    removeFrom(fRoot, nullptr, false);
    if (gRemoved) {
        delete gRemoved;
        if (--fCount == 0)
            fRoot = nullptr;
    }
}

// Takes gKey out of the subtree at `link` (whose parent is `parent`, null for the root);
// true while the subtree shrank in height.
bool ALongMap::removeFrom(Node*& link, Node* parent, bool leftChild)
{
    Node* t = link;
    int direction;
    if (gAlreadyFound)
        direction = rightThread(t) ? 0 : 1;
    else
        direction = gKey < t->fKey ? -1 : (gKey > t->fKey ? 1 : 0);

    if (direction == 0) {
        if (leftThread(t) && rightThread(t)) {
            // A leaf: the parent's link becomes a thread again.
            if (!parent) {
                link = nullptr;
            } else if (leftChild) {
                link = t->fLeft;
                setFlag(parent, kLeftThread, true);
            } else {
                link = t->fRight;
                setFlag(parent, kRightThread, true);
            }
            gRemoved = t;
            return true;
        }
        if (leftThread(t)) {
            // Only a right child: its first node's thread now leads to t's predecessor.
            Node* s = t->fRight;
            while (!leftThread(s))
                s = s->fLeft;
            s->fLeft = t->fLeft;
            link = t->fRight;
            gRemoved = t;
            return true;
        }
        if (rightThread(t)) {
            Node* p = t->fLeft;
            while (!rightThread(p))
                p = p->fRight;
            p->fRight = t->fRight;
            link = t->fLeft;
            gRemoved = t;
            return true;
        }
        // Two children: t takes its predecessor's pair, and the predecessor goes instead.
        Node* p = t->fLeft;
        while (!rightThread(p))
            p = p->fRight;
        t->fKey = p->fKey;
        t->fContents = p->fContents;
        gAlreadyFound = true;
        direction = -1;
    }

    bool left = direction < 0;
    if (left ? leftThread(t) : rightThread(t))
        return false; // the key is not there
    if (!(left ? removeFrom(t->fLeft, t, true) : removeFrom(t->fRight, t, false)))
        return false;

    uint8_t shrunkSide = left ? kLeftHigh : kRightHigh;
    uint8_t otherSide = left ? kRightHigh : kLeftHigh;
    if (balance(t) == shrunkSide) {
        setBalance(t, kEven);
        return true;
    }
    if (balance(t) == kEven) {
        setBalance(t, otherSide);
        return false;
    }
    // The other side is now two levels higher.
    Node* o = left ? t->fRight : t->fLeft;
    uint8_t oBalance = balance(o);
    if (left)
        rotateLeft(link);
    else
        rotateRight(link);
    if (oBalance == kEven) {
        setBalance(t, otherSide);
        setBalance(o, shrunkSide);
        return false;
    }
    if (oBalance == otherSide) {
        setBalance(t, kEven);
        setBalance(o, kEven);
    }
    // A double rotation has set the balances already.
    return true;
}

void ALongMap::clear()
{
    if (fRoot)
        freeSubtree(fRoot);
    fRoot = nullptr;
    fCount = 0;
}

Pix ALongMap::first() const
{
    Node* n = fRoot;
    if (!n)
        return nullptr;
    while (n->fLeft)
        n = n->fLeft;
    return n;
}

void ALongMap::next(Pix& position) const
{
    if (!position)
        return;
    Node* n = static_cast<Node*>(position);
    if (rightThread(n)) {
        position = n->fRight;
        return;
    }
    n = n->fRight;
    while (!leftThread(n))
        n = n->fLeft;
    position = n;
}

Pix ALongMap::last() const
{
    Node* n = fRoot;
    if (!n)
        return nullptr;
    while (n->fRight)
        n = n->fRight;
    return n;
}

Pix ALongMap::previous(Pix position) const
{
    if (!position)
        return nullptr;
    Node* n = static_cast<Node*>(position);
    if (leftThread(n))
        return n->fLeft;
    n = n->fLeft;
    while (!rightThread(n))
        n = n->fRight;
    return n;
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
    Node* n = fRoot;
    while (n) {
        if (key == n->fKey)
            return n;
        if (key < n->fKey) {
            if (leftThread(n))
                return nullptr;
            n = n->fLeft;
        } else {
            if (rightThread(n))
                return nullptr;
            n = n->fRight;
        }
    }
    return nullptr;
}

bool ALongMap::checkInvariant() const
{
    int32_t count = 0;
    bool sound = true;
    Pix p = first();
    for (int32_t previousKey = 0; p; next(p), ++count) {
        int32_t k = static_cast<Node*>(p)->fKey;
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
