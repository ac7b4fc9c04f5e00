// The drawing layer's handles: made and dropped in any order, each resolves to its own object
// until it is dropped, and never after.
#include "platform/gdi/gdi_objects.h"

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace {

struct Token : vq::gdi::Object
{
    static constexpr vq::gdi::Kind kKind = vq::gdi::Kind::Pen;
    explicit Token(int n) : Object(kKind), number(n) {}
    int number;
};

TEST(GdiObjects, HandlesMadeAndDroppedInAnyOrderResolveTheirOwnObject)
{
    std::mt19937 rng(7);
    std::map<void*, int> live; // what the table must hold
    std::vector<void*> dropped;
    int made = 0;
    for (int step = 0; step < 60000; ++step) {
        // Grows to some thousands, shrinks to few and grows again: the table grows and its
        // slots are emptied in every order.
        const bool growing = (step / 15000) % 2 == 0;
        if (live.empty() || rng() % 100 < (growing ? 70u : 30u)) {
            void* h = vq::gdi::addObject(std::make_shared<Token>(made));
            ASSERT_TRUE(live.emplace(h, made++).second) << "a handle came back";
        } else {
            auto it = live.begin();
            std::advance(it, rng() % live.size());
            ASSERT_TRUE(vq::gdi::removeObject(it->first));
            dropped.push_back(it->first);
            live.erase(it);
        }
        if (step % 997 == 0) {
            for (const auto& [h, n] : live) {
                auto* t = vq::gdi::find<Token>(h);
                ASSERT_TRUE(t && t->number == n) << step;
                ASSERT_EQ(vq::gdi::handleOf(t), h);
            }
            // The handles dropped lately resolve to nothing.
            for (void* h : dropped)
                ASSERT_EQ(vq::gdi::findRaw(h), nullptr) << step;
            if (dropped.size() > 64)
                dropped.erase(dropped.begin(), dropped.end() - 64);
        }
    }
    for (const auto& [h, n] : live)
        EXPECT_TRUE(vq::gdi::removeObject(h));
    EXPECT_FALSE(vq::gdi::removeObject(live.begin()->first)) << "dropped twice";
    EXPECT_EQ(vq::gdi::findShared(nullptr), nullptr);
}

// A fixed handle given another object answers the new one, also right after the old one
// was looked up; handles that share the low bits of their number keep apart.
TEST(GdiObjects, AFixedHandleGivenAnotherObjectAnswersTheNewOne)
{
    void* fixed = reinterpret_cast<void*>(uintptr_t(0x40));
    vq::gdi::addObjectAt(fixed, std::make_shared<Token>(1));
    ASSERT_EQ(vq::gdi::find<Token>(fixed)->number, 1);
    vq::gdi::addObjectAt(fixed, std::make_shared<Token>(2));
    EXPECT_EQ(vq::gdi::find<Token>(fixed)->number, 2);
    EXPECT_EQ(vq::gdi::findShared<Token>(fixed)->number, 2);

    // Handles advance by 16: 4096 apart, so that some pairs fall on the same low bits.
    std::vector<void*> made;
    for (int n = 0; n < 4096; ++n)
        made.push_back(vq::gdi::addObject(std::make_shared<Token>(n)));
    for (int round = 0; round < 2; ++round)
        for (int n = 0; n < 4096; n += 255)
            ASSERT_EQ(vq::gdi::find<Token>(made[size_t(n)])->number, n);
    for (int n = 0; n < 4096; n += 2)
        ASSERT_TRUE(vq::gdi::removeObject(made[size_t(n)]));
    for (int n = 0; n < 4096; ++n) {
        Token* t = vq::gdi::find<Token>(made[size_t(n)]);
        if (n % 2 == 0)
            ASSERT_EQ(t, nullptr) << n;
        else
            ASSERT_TRUE(t && t->number == n) << n;
    }
    for (int n = 1; n < 4096; n += 2)
        vq::gdi::removeObject(made[size_t(n)]);
    EXPECT_TRUE(vq::gdi::removeObject(fixed));
    EXPECT_EQ(vq::gdi::findRaw(fixed), nullptr);
}

// Each thread keeps its own last finds: a handle dropped or given another object on one
// thread answers so on another that had found it before.
TEST(GdiObjects, AThreadSeesWhatAnotherDidToAHandleItFound)
{
    void* fixed = reinterpret_cast<void*>(uintptr_t(0x50));
    vq::gdi::addObjectAt(fixed, std::make_shared<Token>(1));
    void* made = vq::gdi::addObject(std::make_shared<Token>(7));
    auto onAnotherThread = [&](auto ask) {
        int got = 0;
        std::thread([&] { got = ask(); }).join();
        return got;
    };
    auto numberOf = [](void* h) {
        Token* t = vq::gdi::find<Token>(h);
        return t ? t->number : -1;
    };
    // Found here and on a thread that lives on, then changed here.
    std::atomic<int> step{0};
    int seen[4] = {};
    std::thread other([&] {
        seen[0] = numberOf(fixed);
        seen[1] = numberOf(made);
        step = 1;
        while (step != 2)
            std::this_thread::yield();
        seen[2] = numberOf(fixed);
        seen[3] = numberOf(made);
    });
    while (step != 1)
        std::this_thread::yield();
    EXPECT_EQ(numberOf(fixed), 1);
    vq::gdi::addObjectAt(fixed, std::make_shared<Token>(2));
    ASSERT_TRUE(vq::gdi::removeObject(made));
    step = 2;
    other.join();
    EXPECT_EQ((std::vector<int>(seen, seen + 4)), (std::vector<int>{1, 7, 2, -1}));
    EXPECT_EQ(onAnotherThread([&] { return numberOf(fixed); }), 2);
    EXPECT_EQ(numberOf(made), -1);
    EXPECT_TRUE(vq::gdi::removeObject(fixed));
}

} // namespace
