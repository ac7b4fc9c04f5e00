/*
 * Runs the pointer list beside a std::deque under the same random calls, then pins single rules:
 * which duplicate remove takes, what an iterator does on an empty list, removal during a walk, the
 * lifetime of the pools, and the assertion for a slot reference without a position. The helpers
 * forward and backward read a list through its iterator in either direction, so that results
 * compare as plain vectors. The pool test compares live counts with zero, so it needs every list
 * node made before it to be gone.
 */
#include "base/containers/clist.h"
#include "support/capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <vector>

using basetest::TestHooks;

namespace {

void* ptr(intptr_t v)
{
    return reinterpret_cast<void*>(v);
}

std::vector<void*> forward(AList& list)
{
    std::vector<void*> out;
    // A new iterator has no position yet, so first() or last() has to run before isValid() can
    // hold.
    AListIterator it(list);
    for (it.first(); it.isValid(); it.next())
        out.push_back(it.current());
    return out;
}

std::vector<void*> backward(AList& list)
{
    std::vector<void*> out;
    AListIterator it(list);
    for (it.last(); it.isValid(); it.previous())
        out.push_back(it.current());
    return out;
}

} // namespace

TEST(ListTest, BehavesLikeADequeOfPointers)
{
    AList list;
    std::deque<void*> model;
    // The standard fixes the output of mt19937 for a given seed, so a failure comes back at the
    // same step.
    std::mt19937 rng(3);
    for (int step = 0; step < 3000; ++step) {
        void* v = ptr(rng() % 6); // small values, so that pointers repeat; 0 is a null element
        // Three outcomes in six add an element and three try to remove one.
        switch (rng() % 6) {
        case 0:
        case 1:
            list.append(v);
            model.push_back(v);
            break;
        case 2:
            list.prepend(v);
            model.push_front(v);
            break;
        case 3: {
            // A null result is ambiguous here, since 0 is also stored as an element. The count
            // check after the switch tells an empty list from a removed null.
            void* expected = model.empty() ? nullptr : model.front();
            if (!model.empty())
                model.pop_front();
            ASSERT_EQ(list.removeFirst(), expected);
            break;
        }
        case 4: {
            void* expected = model.empty() ? nullptr : model.back();
            if (!model.empty())
                model.pop_back();
            ASSERT_EQ(list.removeLast(), expected);
            break;
        }
        default:
            list.remove(v);
            for (auto it = model.rbegin(); it != model.rend(); ++it)
                if (*it == v) {
                    // it.base() refers to the element after the match, so the iterator has to
                    // advance once before it is converted. With 1 2 1 3 and v = 1 the search stops
                    // at index 2: it.base() is index 3, next(it).base() is index 2.
                    model.erase(std::next(it).base());
                    break;
                }
        }
        // At most 3000 elements can be added, so the size fits in 16 bits.
        ASSERT_EQ(list.count(), static_cast<int16_t>(model.size()));
        if (step % 25 == 0) {
            ASSERT_EQ(forward(list), std::vector<void*>(model.begin(), model.end())) << "step " << step;
            ASSERT_EQ(backward(list), std::vector<void*>(model.rbegin(), model.rend()));
        }
    }
}

TEST(ListTest, RemoveTakesTheOccurrenceNearestTheEnd)
{
    AList list;
    list.append(ptr(1));
    list.append(ptr(2));
    list.append(ptr(1));
    list.append(ptr(3));
    list.remove(ptr(1));
    EXPECT_EQ(forward(list), (std::vector<void*>{ptr(1), ptr(2), ptr(3)}));
    // Removing an absent value must leave the count alone.
    list.remove(ptr(9));
    EXPECT_EQ(list.count(), 3);
}

TEST(ListTest, FirstOnAnEmptyListLeavesTheIteratorNotStarted)
{
    AList list;
    AListIterator it(list);
    EXPECT_EQ(it.first(), nullptr);
    EXPECT_FALSE(it.isValid());
    EXPECT_EQ(it.fDirection, 0);
    EXPECT_EQ(it.last(), nullptr);
    EXPECT_EQ(it.current(), nullptr);
    EXPECT_EQ(list.removeFirst(), nullptr);
    EXPECT_EQ(list.removeLast(), nullptr);
    it.removeCurrent(); // not started: nothing happens
    EXPECT_TRUE(list.isEmpty());
}

TEST(ListTest, RemovingWhileWalkingVisitsEveryElementOnce)
{
    for (bool walkForward : {true, false}) {
        for (int keepEvery : {0, 2, 3}) { // 0: remove everything
            AList list;
            std::vector<void*> all;
            for (intptr_t i = 1; i <= 20; ++i) {
                list.append(ptr(i));
                all.push_back(ptr(i));
            }
            std::vector<void*> visited, kept;
            AListIterator it(list);
            // The step runs before the isValid test. That matters when the first element is
            // removed on the way forward: the iterator is invalid until next() moves it to the new
            // first element.
            for (walkForward ? it.first() : it.last(); it.isValid();
                 walkForward ? it.next() : it.previous()) {
                auto v = reinterpret_cast<intptr_t>(it.current());
                visited.push_back(it.current());
                if (keepEvery && v % keepEvery == 0)
                    kept.push_back(it.current());
                else
                    it.removeCurrent();
            }
            // A backward walk collects 20 down to 1, so both vectors are turned round to compare
            // with list order.
            if (!walkForward) {
                std::reverse(visited.begin(), visited.end());
                std::reverse(kept.begin(), kept.end());
            }
            EXPECT_EQ(visited, all) << walkForward << keepEvery;
            EXPECT_EQ(forward(list), kept);
            EXPECT_EQ(list.count(), static_cast<int16_t>(kept.size()));
        }
    }
}

TEST(ListTest, RemovingTheFirstElementResetsAndTheNextStepYieldsTheNewFirst)
{
    AList list;
    list.append(ptr(1));
    list.append(ptr(2));
    AListIterator it(list);
    EXPECT_EQ(it.first(), ptr(1));
    // No element stands before the removed one, so the iterator falls back to its unstarted state
    // and next() begins again at the head.
    it.removeCurrent();
    EXPECT_FALSE(it.isValid());
    EXPECT_EQ(it.next(), ptr(2));
    // Writes through to the slot in the list: the element 2 becomes 7 and no node is added.
    it.currentRef() = ptr(7);
    EXPECT_EQ(forward(list), std::vector<void*>{ptr(7)});
}

TEST(ListTest, NodesAndListsComeFromPoolsThatGoWithTheirLastBlock)
{
    ASSERT_EQ(APlink::liveCount(), 0);
    // Made with new because the list object itself is to come from a pool; a local AList would not
    // be counted.
    auto* list = new AList;
    EXPECT_EQ(AList::liveCount(), 1);
    // One node more than a chunk of 400 holds, so a second chunk has to open.
    for (intptr_t i = 0; i < 401; ++i)
        list->append(ptr(i));
    EXPECT_EQ(APlink::liveCount(), 401);
    list->removeAll();
    EXPECT_EQ(list->count(), 0);
    EXPECT_EQ(APlink::liveCount(), 0);
    EXPECT_EQ(APlink::sPool, nullptr);
    // The node pool is gone at this point, so this append has to create a new one.
    list->append(ptr(1));
    delete list;
    EXPECT_EQ(APlink::liveCount(), 0);
    EXPECT_EQ(AList::liveCount(), 0);
    EXPECT_EQ(AList::sPool, nullptr);
}

TEST(ListTest, ReferenceToTheCurrentSlotNeedsAValidPosition)
{
    TestHooks hooks(true);
    AList list;
    list.append(ptr(1));
    AListIterator it(list);
    try {
        it.currentRef();
        // FAIL returns from the test and throws nothing the handler below would catch, so a
        // missing assertion cannot pass unnoticed.
        FAIL() << "accepted";
    } catch (const AAssertError& e) {
        EXPECT_STREQ(e.fFile, "clist");
        EXPECT_EQ(e.fLine, 223);
    }
}
