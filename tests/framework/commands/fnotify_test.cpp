// Change notification: delivery, batching, and listeners that change the listener set.
#include "framework/commands/fnotify.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

struct Heard
{
    ANotifier* notifier;
    int32_t code;
    intptr_t argument;
    bool operator==(const Heard&) const = default;
};

class Recorder : public AListener
{
public:
    void update(ANotifier* notifier, int32_t code, intptr_t argument) override
    {
        heard.push_back({notifier, code, argument});
        if (onUpdate)
            onUpdate(code);
    }
    std::vector<Heard> heard;
    std::function<void(int32_t)> onUpdate;
};

TEST(Notifier, BatchMergesArgumentlessCodesInAscendingOrder)
{
    ANotifier n;
    Recorder r;
    r.listenTo(&n);
    {
        AChangeBatch batch(&n);
        n.notify(5);
        n.notify(3);
        n.notify(5);
        n.notify(2, 77); // an argument goes out at once
        EXPECT_EQ(r.heard, (std::vector<Heard>{{&n, 2, 77}}));
    }
    EXPECT_EQ(r.heard, (std::vector<Heard>{{&n, 2, 77}, {&n, 3, 0}, {&n, 5, 0}}));
    n.notify(4);
    EXPECT_EQ(r.heard.back(), (Heard{&n, 4, 0}));
}

// Codes 5, 2 and 5 in a batch reach the listener as 2 then 5, once each; a code posted
// while nobody listens is still held and goes to whoever listens when the batch ends.
TEST(Notifier, ABatchHoldsItsCodesEvenWithoutListeners)
{
    ANotifier n;
    Recorder r;
    n.notify(7); // nobody listens: nothing to do
    {
        AChangeBatch batch(&n);
        n.notify(5);
        n.notify(2);
        r.listenTo(&n);
        n.notify(5);
        EXPECT_TRUE(r.heard.empty());
    }
    EXPECT_EQ(r.heard, (std::vector<Heard>{{&n, 2, 0}, {&n, 5, 0}}));
}

TEST(Notifier, NestedBatchesDeliverWhenTheOutermostEnds)
{
    ANotifier n;
    Recorder r;
    r.listenTo(&n);
    n.beginChanges();
    n.beginChanges();
    n.notify(1);
    n.endChanges();
    EXPECT_TRUE(r.heard.empty());
    n.endChanges();
    EXPECT_EQ(r.heard, (std::vector<Heard>{{&n, 1, 0}}));
    // An unpaired end leaves the count at 0: later batches still deliver.
    n.endChanges();
    EXPECT_EQ(n.deferCount(), 0);
    {
        AChangeBatch batch(&n);
        n.notify(9);
    }
    EXPECT_EQ(r.heard.back(), (Heard{&n, 9, 0}));
}

TEST(Notifier, RegistrationIsASet)
{
    ANotifier n;
    Recorder r;
    r.listenTo(&n);
    r.listenTo(&n);
    n.notify(1);
    EXPECT_EQ(r.heard.size(), 1u);
    r.stopListening(&n);
    n.notify(2);
    EXPECT_EQ(r.heard.size(), 1u);
    r.listenTo(nullptr);
    r.stopListening(nullptr);
    AChangeBatch nothing(nullptr);
}

TEST(Notifier, AListenerMayUnregisterOthersWhileBeingTold)
{
    ANotifier n;
    Recorder first;
    Recorder second;
    first.listenTo(&n);
    second.listenTo(&n);
    // Whichever is told first unregisters the other: the other is then not told.
    auto dropOther = [&](Recorder& self, Recorder& other) {
        self.onUpdate = [&](int32_t) { other.stopListening(&n); };
    };
    dropOther(first, second);
    dropOther(second, first);
    n.notify(1);
    EXPECT_EQ(first.heard.size() + second.heard.size(), 1u);
}

TEST(Notifier, ListenerAddedDuringDeliveryHearsTheNextOne)
{
    ANotifier n;
    Recorder early;
    Recorder late;
    early.listenTo(&n);
    early.onUpdate = [&](int32_t) { late.listenTo(&n); };
    n.notify(1);
    EXPECT_TRUE(late.heard.empty());
    n.notify(2);
    EXPECT_EQ(late.heard, (std::vector<Heard>{{&n, 2, 0}}));
}

TEST(Notifier, CodesPostedWhileFlushingAreDeliveredAtOnce)
{
    ANotifier n;
    Recorder r;
    r.listenTo(&n);
    r.onUpdate = [&](int32_t code) {
        if (code == 1)
            n.notify(100);
    };
    {
        AChangeBatch batch(&n);
        n.notify(1);
        n.notify(2);
    }
    std::vector<int32_t> codes;
    for (const Heard& h : r.heard)
        codes.push_back(h.code);
    EXPECT_EQ(codes, (std::vector<int32_t>{1, 100, 2}));
}

} // namespace
