// The threaded AVL tree behind the ordered maps (long keys, string keys): every link
// without a child is a thread to the node's in-order neighbour, so stepping through the
// tree needs neither a stack nor parent links. The maps supply their node type, how a
// key compares with a node, how a node is made, and how a node takes over its
// predecessor's pair; the tree does the rest.
//
// A node type has the fields fLeft, fRight (Node*) and fFlags (balance in bits 0-1: 0
// even, 1 left higher, 2 right higher; 4: fLeft is a thread; 8: fRight is a thread;
// threads are null at the ends).
//
// Traits:
//   static int compare(const Key& key, const Node* n);      // <0, 0, >0
//   static Node* make(const Key& key, int32_t line);         // checked allocation
//   static void takeOver(Node* to, Node* from);             // key and contents
#pragma once

#include <cstdint>

namespace avltree {

// The walking defaults of a collection, over its own first and next.
template <class C> bool ownsByWalk(const C& c, void* position)
{
    if (!position)
        return false;
    for (void* p = c.first(); p; c.next(p))
        if (p == position)
            return true;
    return false;
}

template <class C, class Matches> void* seekByWalk(const C& c, Matches matches)
{
    for (void* p = c.first(); p; c.next(p))
        if (matches(p))
            return p;
    return nullptr;
}

constexpr uint8_t kEven = 0;
constexpr uint8_t kLeftHigh = 1;
constexpr uint8_t kRightHigh = 2;
constexpr uint8_t kBalance = 3;
constexpr uint8_t kLeftThread = 4;
constexpr uint8_t kRightThread = 8;

template <class Node, class Key, class Traits> class Tree
{
public:
    // The node of the key, made when missing (counted in `count`).
    static Node* insert(Node*& root, const Key& key, int32_t& count)
    {
        if (!root) {
            root = Traits::make(key, kLineRoot);
            root->fFlags = kLeftThread | kRightThread;
            count = 1;
            return root;
        }
        Work w{&key, nullptr, nullptr, false};
        insertInto(root, w, count);
        return w.found;
    }

    // Takes the key out; the node that left the tree is returned for the caller to free
    // (null when the key was absent). A node with two children takes over its
    // predecessor's pair and the predecessor's node goes instead.
    static Node* remove(Node*& root, const Key& key)
    {
        if (!root)
            return nullptr;
        Work w{&key, nullptr, nullptr, false};
        removeFrom(root, nullptr, false, w);
        return w.removed;
    }

    static Node* seek(Node* n, const Key& key)
    {
        while (n) {
            int c = Traits::compare(key, n);
            if (c == 0)
                return n;
            if (c < 0) {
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

    static Node* first(Node* n) { return end(n, &Node::fLeft); }
    static Node* last(Node* n) { return end(n, &Node::fRight); }
    static Node* next(Node* n) { return step(n, &Node::fRight, &Node::fLeft, kRightThread, kLeftThread); }
    static Node* previous(Node* n) { return step(n, &Node::fLeft, &Node::fRight, kLeftThread, kRightThread); }

    template <class Free> static void freeAll(Node* n, Free free)
    {
        if (!n)
            return;
        if (!leftThread(n))
            freeAll(n->fLeft, free);
        if (!rightThread(n))
            freeAll(n->fRight, free);
        free(n);
    }

    // Source lines that name the allocation sites in failure reports.
    static constexpr int32_t kLineRoot = 192;
    static constexpr int32_t kLineLeft = 268;
    static constexpr int32_t kLineRight = 347;

private:
    struct Work
    {
        const Key* key;
        Node* found;       // the node found or added by an insertion
        Node* removed;     // the node taken out by a removal
        bool alreadyFound; // a removal now looks for the predecessor that replaces its key
    };

    struct Side
    {
        Node* Node::*near; // the side that is too high
        Node* Node::*far;
        uint8_t nearThread, farThread;
        uint8_t nearHigh, farHigh;
    };
    static constexpr Side kLeftSide{&Node::fLeft, &Node::fRight, kLeftThread,
                                    kRightThread, kLeftHigh,     kRightHigh};
    static constexpr Side kRightSide{&Node::fRight, &Node::fLeft, kRightThread,
                                     kLeftThread,   kRightHigh,   kLeftHigh};

    static uint8_t balance(const Node* n) { return n->fFlags & kBalance; }
    static void setBalance(Node* n, uint8_t b)
    {
        n->fFlags = static_cast<uint8_t>((n->fFlags & ~kBalance) | b);
    }
    static bool leftThread(const Node* n) { return n->fFlags & kLeftThread; }
    static bool rightThread(const Node* n) { return n->fFlags & kRightThread; }
    static void setFlag(Node* n, uint8_t flag, bool on)
    {
        n->fFlags = static_cast<uint8_t>(on ? n->fFlags | flag : n->fFlags & ~flag);
    }

    static Node* end(Node* n, Node* Node::*side)
    {
        if (!n)
            return nullptr;
        while (n->*side)
            n = n->*side;
        return n;
    }

    static Node* step(Node* n, Node* Node::*forward, Node* Node::*back, uint8_t forwardThread,
                      uint8_t backThread)
    {
        if (!n)
            return nullptr;
        if (n->fFlags & forwardThread)
            return n->*forward;
        n = n->*forward;
        while (!(n->fFlags & backThread))
            n = n->*back;
        return n;
    }

    // Takes the link to a subtree root whose one side is two levels higher than the other
    // and puts the new root in its place. Written for the near side too high.
    static void rotate(Node*& link, const Side& s)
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

    // Inserts the key under the subtree at `link`; true while the subtree grew in height.
    static bool insertInto(Node*& link, Work& w, int32_t& count)
    {
        Node* t = link;
        int c = Traits::compare(*w.key, t);
        if (c == 0) {
            w.found = t;
            return false;
        }
        bool left = c < 0;
        bool grew;
        if (left ? leftThread(t) : rightThread(t)) {
            // A new leaf between t and its old neighbour on that side.
            Node* n = Traits::make(*w.key, left ? kLineLeft : kLineRight);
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
            ++count;
            w.found = n;
            grew = true;
        } else {
            grew = insertInto(left ? t->fLeft : t->fRight, w, count);
        }
        if (!grew)
            return false;
        uint8_t higher = left ? kLeftHigh : kRightHigh;
        uint8_t lower = left ? kRightHigh : kLeftHigh;
        if (balance(t) == kEven) {
            setBalance(t, higher);
            return true;
        }
        if (balance(t) == lower) {
            setBalance(t, kEven);
            return false;
        }
        // Too high on the side that grew: after an insertion one rotation restores the
        // subtree's former height. A double rotation sets the balances itself.
        Node* child = left ? t->fLeft : t->fRight;
        bool single = balance(child) == higher;
        rotate(link, left ? kLeftSide : kRightSide);
        if (single) {
            setBalance(t, kEven);
            setBalance(child, kEven);
        }
        return false;
    }

    // Takes the key out of the subtree at `link` (whose parent is `parent`, null for the
    // root); true while the subtree shrank in height.
    static bool removeFrom(Node*& link, Node* parent, bool leftChild, Work& w)
    {
        Node* t = link;
        int direction;
        if (w.alreadyFound) {
            direction = rightThread(t) ? 0 : 1;
        } else {
            int c = Traits::compare(*w.key, t);
            direction = c < 0 ? -1 : (c > 0 ? 1 : 0);
        }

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
                w.removed = t;
                return true;
            }
            if (leftThread(t)) {
                // Only a right child: its first node's thread now leads to t's predecessor.
                Node* s = t->fRight;
                while (!leftThread(s))
                    s = s->fLeft;
                s->fLeft = t->fLeft;
                link = t->fRight;
                w.removed = t;
                return true;
            }
            if (rightThread(t)) {
                Node* p = t->fLeft;
                while (!rightThread(p))
                    p = p->fRight;
                p->fRight = t->fRight;
                link = t->fLeft;
                w.removed = t;
                return true;
            }
            // Two children: t takes its predecessor's pair, and the predecessor goes instead.
            Node* p = t->fLeft;
            while (!rightThread(p))
                p = p->fRight;
            Traits::takeOver(t, p);
            w.alreadyFound = true;
            direction = -1;
        }

        bool left = direction < 0;
        if (left ? leftThread(t) : rightThread(t))
            return false; // the key is not there
        if (!(left ? removeFrom(t->fLeft, t, true, w) : removeFrom(t->fRight, t, false, w)))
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
        rotate(link, left ? kRightSide : kLeftSide);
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
};

} // namespace avltree
