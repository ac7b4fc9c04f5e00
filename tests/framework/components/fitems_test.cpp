// Action tables: bindings of command numbers to components, their activation by the
// components' change notices, status of the items, dispatch of a picked item, clashes
// between components, and where addAction puts a binding.
#include "fw_support.h"

#include <cstring>
#include <map>

#include "framework/components/fitems.h"

using namespace fwtest;

namespace {

// A table over a set of items, each with a state word.
class TTable : public ALocalActionTable
{
public:
    // Each listed item starts with state word 0, neither enabled (1) nor disabled (2), so a test
    // can tell an item that no binding has touched from one that was switched.
    explicit TTable(std::initializer_list<int16_t> items)
    {
        for (int16_t i : items)
            fStates[i] = 0;
    }
    AString getItemText(int16_t) override { return AString(); }
    void setItemText(int16_t, const char*) override {}
    void setItemState(int16_t c, int16_t state) override
    {
        // A write to a number outside the constructor's list is dropped, so the set of items stays
        // fixed. Only the low byte is replaced: 0x0101 given state 2 becomes 0x0102.
        if (fStates.count(c))
            fStates[c] = static_cast<int16_t>((fStates[c] & ~0xFF) | (state & 0xFF));
    }
    // The count comes first because operator[] on the map would insert the missing number, and
    // hasItem would then answer true for it.
    int16_t getItemState(int16_t c) override { return fStates.count(c) ? fStates[c] : 0; }
    // Bits 1 and 2 exclude each other, so both are cleared before one is set. The check bit 4
    // survives: a checked, enabled item at 5 goes to 6 when disabled and back to 5 here.
    void enableItem(int16_t c) override { setItemState(c, static_cast<int16_t>((getItemState(c) & ~3) | 1)); }
    void disableItem(int16_t c) override
    {
        setItemState(c, static_cast<int16_t>((getItemState(c) & ~3) | 2));
    }
    void setDefaultItem(int16_t) override {}
    void checkItem(int16_t c, bool on) override
    {
        setItemState(c, static_cast<int16_t>(on ? getItemState(c) | 4 : getItemState(c) & ~4));
    }
    void redraw() override {}
    bool hasItem(int16_t c) override { return fStates.count(c) != 0; }
    // Registers a binding as the one whose range a binding without a last command borrows.
    void lendRange(int16_t first, AActionBinding* binding) { fFirstIndex->add(first, binding); }
    // Pairs with lendRange under the same number and binding. The bindings lent in this file are
    // locals declared after the table, so they are destroyed before it.
    void takeBackRange(int16_t first, AActionBinding* binding) { fFirstIndex->remove(first, binding); }

    // Item number to state word: 1 enabled, 2 disabled, 4 checked on top of either.
    std::map<int16_t, int16_t> fStates;
};

// Answers one command number: performs it and reports it enabled or disabled.
class TActor : public AComponent
{
    VQ_DECLARE_CLASS(TActor)
public:
    TActor() = default;
    TActor(AComponent* parent, int16_t id, int16_t command) : AComponent(parent, id), fCommand(command) {}
    ACommand* doMenuCommand(int16_t command, AActionEvent* event) override
    {
        // Other numbers go to the base class and leave no entry here, so the log shows only calls
        // that carried the actor's own command.
        if (command != fCommand)
            return AComponent::doMenuCommand(command, event);
        // The event names the item as an offset into the bound range: a pick of 101 in the range
        // 100 to 102 arrives as first 100 and index 1, and is logged as item 101.
        callLog().add("act " + std::to_string(getId()) + " item " +
                      std::to_string(event->fFirst + event->fIndex));
        return gNoChangeCommand;
    }
    int16_t commandStatus(int16_t command, AActionEvent* event) override
    {
        // The answer ends up as the state of the bound items, 1 for enabled and 2 for disabled. A
        // change of fStatus shows in the table only after the binding asks again.
        return command == fCommand ? fStatus : AComponent::commandStatus(command, event);
    }
    AComponent* resolveConflict(AActionEvent*, AComponent* existing, AComponent* added) override
    {
        // fKeepNew wins if both flags are set. With neither set the answer is null, which prefers
        // neither side.
        return fKeepNew ? added : fKeepOld ? existing : nullptr;
    }
    int16_t fCommand = 0;
    int16_t fStatus = 1;
    bool fKeepNew = false;
    bool fKeepOld = false;
};
VQ_IMPLEMENT_CLASS(TActor, AComponent, "TestActor", 0)

// An item cluster with a table of its own.
class TCluster : public AItemCluster
{
    VQ_DECLARE_CLASS(TCluster)
public:
    // The number 301 also appears in the menu table of the addAction test, so that one binding can
    // be looked for in both tables.
    TCluster() : fTable({301}) {}
    // The table is a member and lives no longer than the cluster. Actors bound in it are therefore
    // deleted before the cluster in the tests below.
    AActionTable* getActionHandler() override { return &fTable; }
    int16_t commandStatus(int16_t command, AActionEvent* event) override
    {
        return command == 12 ? 1 : AItemCluster::commandStatus(command, event);
    }
    TTable fTable;
};
VQ_IMPLEMENT_CLASS(TCluster, AItemCluster, "TestCluster", 0)

TActor* actor(AComponent* parent, int16_t id, int16_t command)
{
    return initObject(new TActor(parent, id, command));
}

class ActionTableTest : public FrameworkTest
{
};

} // namespace

// The rows run in order against one table and build on each other: the second repeats the binding
// made by the first, and the last needs a to be bound already.
TEST_F(ActionTableTest, BindingsAreAddedOnlyWhereTheTableHasItems)
{
    // One item inside a range is enough. Of 100 to 102 the table holds only 101, and the binding
    // is still accepted.
    TTable table({101, -4000, 19990});
    TActor* a = actor(app, 1, 10);
    TActor* b = actor(app, 2, 11);
    struct Case
    {
        const char* what;
        TActor* component;
        int16_t first, last;
        int32_t flags;
        int16_t answer;
    } cases[] = {
        {"a range holding one item", a, 100, 102, 1, 1},
        {"the same first command again", a, 100, 102, 1, 0},
        {"a range without items", a, 200, 201, 1, 0},
        {"a range without items, forced", b, 200, 201, 0x8000, 1},
        {"a system command", a, -4000, -4000, 1, 0}, // a is known to the table already
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.addBinding(c.component->fCommand, c.component, c.first, c.last, c.flags), c.answer)
            << c.what;
    // Two ranges end in an assertion instead of the answer 0: one that runs from 19990 up to
    // 20001, and one whose last item, 149, comes before its first, 150.
    EXPECT_EQ(assertionOf([&] { table.addBinding(10, a, 19990, 20001, 1); }), "fcommand:658");
    EXPECT_EQ(assertionOf([&] { table.addBinding(10, a, 150, 149, 1); }), "fcommand:639");
    // The bindings were put in with addBinding on the table itself, not through the component's
    // addActionRange, so the test also takes them out itself before the actors are deleted.
    table.forgetComponent(a);
    table.forgetComponent(b);
    deleteObject(a);
    deleteObject(b);
}

TEST_F(ActionTableTest, ChangeNoticesBringBindingsInForceAndPickedItemsReachTheComponent)
{
    TTable table({100, 101, 102});
    TActor* a = actor(app, 1, 10);
    // Naming the table sends the binding there. With a null table, as in the addAction test
    // further down, the component chooses where it goes.
    a->addActionRange(10, a, 100, 102, 1, &table);
    EXPECT_EQ(table.getItemState(101), 0); // not in force before the notice
    app->processChanges();
    EXPECT_EQ(table.getItemState(101), 1);
    callLog().clear();
    EXPECT_NE(table.pickCommand(101, 0, 0), 0);
    EXPECT_EQ(callLog().entries, std::vector<std::string>{"act 1 item 101"});

    // A disabled item is not picked; the component is not asked.
    a->fStatus = 2;
    a->postChange(3); // any other notice refreshes the states
    // Setting fStatus alone changes nothing in the table. While the notice is processed the
    // binding asks commandStatus again, and the answer 2 becomes the state of its items.
    app->processChanges();
    EXPECT_EQ(table.getItemState(100), 2);
    callLog().clear();
    EXPECT_EQ(table.pickCommand(100, 0, 0), 0);
    EXPECT_TRUE(callLog().entries.empty());
    EXPECT_EQ(table.dispatchCommand(555, 0, 0), 0); // no binding: nothing

    // A component that goes away takes its bindings along and leaves its items disabled.
    a->fStatus = 1;
    // The items are enabled again first, so that the state 2 found after the deletion must come
    // from the actor's going and not from its earlier disabled status.
    a->postChange(3);
    app->processChanges();
    deleteObject(a);
    EXPECT_EQ(table.getItemState(102), 2);
    EXPECT_EQ(table.dispatchCommand(102, 0, 0), 0);
}

TEST_F(ActionTableTest, ClashesAreSettledByTheNearestCommonAncestor)
{
    TTable table({25});
    // The parent binds no item. It is the nearest component above both siblings, which makes its
    // resolveConflict the one that is asked.
    TActor* parent = actor(app, 1, 0);
    TActor* older = actor(parent, 2, 10);
    TActor* newer = actor(parent, 3, 11);
    older->addActionRange(10, older, 25, 25, 1, &table);
    // The first binding must be in force before the second is added. That makes the older actor
    // the existing side of the clash and the newer one the added side.
    app->processChanges();
    parent->fKeepOld = true;
    newer->addActionRange(11, newer, 25, 25, 1, &table);
    app->processChanges();
    callLog().clear();
    // The actor's id in the log entry tells which binding holds item 25: 2 for the older one, 3
    // for the newer.
    table.pickCommand(25, 0, 0);
    EXPECT_EQ(callLog().entries, std::vector<std::string>{"act 2 item 25"});

    // The ancestor now prefers the newcomer: the old binding goes out of force.
    parent->fKeepOld = false;
    parent->fKeepNew = true;
    // The newcomer's first binding lost but was already made, and a repeated first command from
    // the same component is refused, as the first test shows. It is therefore withdrawn from the
    // table and from the component before it is added again.
    table.forgetComponent(newer);
    newer->unregisterActionTable(&table);
    newer->addActionRange(11, newer, 25, 25, 1, &table);
    app->processChanges();
    callLog().clear();
    table.pickCommand(25, 0, 0);
    EXPECT_EQ(callLog().entries, std::vector<std::string>{"act 3 item 25"});
    deleteObject(parent);
}

TEST_F(ActionTableTest, AClashWithoutACommonAncestorIsRefused)
{
    TTable table({25});
    // With null parents the two actors have nothing above them in common, not even app, so there
    // is no component whose resolveConflict could settle the clash.
    TActor* first = actor(nullptr, 1, 10);
    TActor* second = actor(nullptr, 2, 11);
    first->addActionRange(10, first, 25, 25, 1, &table);
    app->processChanges();
    second->addActionRange(11, second, 25, 25, 1, &table);
    // Adding the second range passes quietly. The clash comes up only when the notices are
    // processed and the binding would come into force.
    EXPECT_EQ(assertionOf([&] { app->processChanges(); }), "fcommand:489");
    // The message gives each command with its component, written as the registered class name and
    // the id, and then the disputed item.
    EXPECT_STREQ(errorMessage, "conflicting actions : 10(in TestActor_1) and 11(in TestActor_2) on item 25");
    table.forgetComponent(second);
    deleteObject(first);
    deleteObject(second);
}

TEST_F(ActionTableTest, AddActionWithoutATableGoesToTheApplicationAndTheClusters)
{
    // Item 301 is in this table and in the cluster's, while 101 is only here.
    TTable menu({101, 301});
    app->setMenuTable(&menu);
    TCluster* cluster = initObject(new TCluster());
    TActor* plain = actor(app, 1, 10);
    plain->addAction(10, plain, 301, nullptr);
    app->processChanges();
    // A plain component binds in the application's table only.
    EXPECT_EQ(menu.getItemState(301), 1);
    // The cluster's table has an item 301 too, so the 0 shows that the binding never reached it,
    // not that the item is missing.
    EXPECT_EQ(cluster->fTable.getItemState(301), 0);
    plain->addAction(10, plain, 101, nullptr);
    // The binding on 301 goes with the actor, so the cluster's own binding of 301 below meets no
    // clash.
    deleteObject(plain);
    // A cluster binds in its own table as well.
    cluster->addAction(12, cluster, 301, nullptr);
    app->processChanges();
    // The 1 is the cluster's own commandStatus answer for command 12, given to both tables.
    EXPECT_EQ(menu.getItemState(301), 1);
    EXPECT_EQ(cluster->fTable.getItemState(301), 1);
    deleteObject(cluster);
    // Only the menu table can still be looked at, since the other one was a member of the deleted
    // cluster.
    EXPECT_EQ(menu.getItemState(301), 2);
    // The menu is a local of this test, so the application has to let go of it before the test
    // returns.
    app->setMenuTable(nullptr);
}

TEST_F(ActionTableTest, RangesAreCheckedOneOfAndEnabledTogether)
{
    TTable table({40, 41, 42, 43, 50});
    table.enableRange(40, 43, true);
    // The check bit is added to the enabled state: 42 goes from 1 to 5, while 40, 41 and 43 stay
    // at 1.
    table.checkOneOf(40, 43, 42);
    for (int16_t c = 40; c <= 43; ++c) {
        EXPECT_EQ(table.getItemState(c) & 3, 1) << c;
        EXPECT_EQ((table.getItemState(c) & 4) != 0, c == 42) << c;
    }
    // Choosing another member moves the mark: 40 goes from 1 to 5 and 42 from 5 back to 1.
    table.checkOneOf(40, 43, 40);
    EXPECT_EQ(table.getItemState(40) & 4, 4);
    EXPECT_EQ(table.getItemState(42) & 4, 0) << "the previous choice is unchecked";
    table.enableRange(41, 42, false);
    EXPECT_EQ(table.getItemState(40) & 3, 1);
    EXPECT_EQ(table.getItemState(41) & 3, 2);
    EXPECT_EQ(table.getItemState(42) & 3, 2);
    EXPECT_EQ(table.getItemState(43) & 3, 1);
    EXPECT_EQ(table.getItemState(50), 0) << "outside the range nothing changes";
    table.checkOneOf(40, 43, 99);
    for (int16_t c = 40; c <= 43; ++c)
        EXPECT_EQ(table.getItemState(c) & 4, 0) << "a choice outside the range unchecks all";
}

// Answers the status of a whole range with a chosen member, and records the member a pick
// names.
class TGroupActor : public AComponent
{
    VQ_DECLARE_CLASS(TGroupActor)
public:
    TGroupActor() = default;
    explicit TGroupActor(AComponent* parent) : AComponent(parent, 0) {}
    // The command number is ignored, so one actor can serve the bindings of commands 7, 8 and 9 in
    // the tests below.
    ACommand* doMenuCommand(int16_t, AActionEvent* event) override
    {
        fPicked = event->fIndex;
        return gNoChangeCommand;
    }
    int16_t commandStatus(int16_t, AActionEvent* event) override
    {
        // Besides the status it returns, the answer carries a member in the event, counted from
        // the start of the range. A grouped binding reads it to know which item to check.
        event->fIndex = fIndex;
        return fStatus;
    }
    int16_t fStatus = 1;
    // -1 means that no member is chosen.
    int16_t fIndex = -1;
    // Starts at a value that is no member number, so a pick that never arrived is not mistaken for
    // member 0.
    int16_t fPicked = -100;
};
VQ_IMPLEMENT_CLASS(TGroupActor, AComponent, "TestGroupActor", 0)

TEST_F(ActionTableTest, BindingsNameTheirMemberAndGroupTheirStatus)
{
    TTable table({100, 101, 102, 40, 41, 42, 43, 44});
    auto* asker = initObject(new TGroupActor(app));

    // A range of three: a pick of its middle command names member 1.
    ARangeBinding range(asker, 7, 0, 100, 102);
    EXPECT_EQ(range.fRangeFirst, 100);
    // Both ends belong to the range: 102 - 100 + 1 = 3.
    EXPECT_EQ(range.fRangeCount, 3);
    // This binding is made by hand and is not added to the table, so no change notice will bring
    // it into force. The test sets the flag itself.
    range.fActive = 1;
    EXPECT_EQ(range.invoke(&table, 101, 0, 0), gNoChangeCommand);
    EXPECT_EQ(asker->fPicked, 1);

    // A grouped range asks once; the answer's member is the one checked.
    ARangeBinding group(asker, 7, 0x4, 40, 44);
    group.fActive = 1;
    // A new binding counts as stale until updateStatus has written its items. disableCommands
    // makes it stale again further down.
    EXPECT_EQ(group.fStale, 1);
    // Member 2 of a range that starts at 40 is item 42, which should end at 5 while the other four
    // end at 1.
    asker->fIndex = 2;
    group.updateStatus(&table, nullptr);
    EXPECT_EQ(group.fStale, 0);
    for (int16_t c = 40; c <= 44; ++c)
        EXPECT_EQ(table.getItemState(c), c == 42 ? 1 | 4 : 1) << c;
    asker->fStatus = 2;
    // With no member chosen the earlier mark must go as well, so 42 drops from 5 to plain 2 like
    // its neighbours.
    asker->fIndex = -1;
    group.updateStatus(&table, nullptr);
    for (int16_t c = 40; c <= 44; ++c)
        EXPECT_EQ(table.getItemState(c), 2) << c;
    // The group is enabled again so that disableCommands has a state to change.
    asker->fStatus = 1;
    group.updateStatus(&table, nullptr);
    group.disableCommands(&table);
    EXPECT_EQ(group.fStale, 1);
    for (int16_t c = 40; c <= 44; ++c)
        EXPECT_EQ(table.getItemState(c) & 3, 2) << c;

    // A hidden display component is not asked.
    auto* hidden = initObject(new ADisplayComponent(nullptr, 0, AResizeRect(ARect(0, 0, 10, 10))));
    // The case depends on the component being hidden. It was never shown, and this check makes
    // sure of it before the binding is used.
    ASSERT_FALSE(hidden->getDisplayFlags() & ADisplayComponent::kVisible);
    ARangeBinding unseen(hidden, 7, 0, 100, 102);
    unseen.fActive = 1;
    // A hidden component yields gNoChangeCommand too, the same answer as a pick that was carried
    // out, so the answer alone does not tell whether the component was asked.
    EXPECT_EQ(unseen.invoke(&table, 100, 0, 0), gNoChangeCommand);
    deleteObject(hidden);
    deleteObject(asker);
}

// A binding made without a last command borrows the range of the binding in force for its
// first command when it is first used, and keeps it.
TEST_F(ActionTableTest, AnOpenBindingBorrowsItsRangeOnceAtFirstUse)
{
    TTable table({300, 301, 302, 303, 304});
    auto* asker = initObject(new TGroupActor(app));
    ARangeBinding lender(asker, 7, 0, 300, 304);
    lender.fActive = 1;
    // The lender is filed under 300, the first command of the open binding below, which is how
    // that binding finds it.
    table.lendRange(300, &lender);

    ARangeBinding open(asker, 8, 0, 300, -1);
    // A last command of -1 leaves the range open: the binding is marked unresolved and counts no
    // items until it is used.
    EXPECT_EQ(open.fUnresolved, 1);
    EXPECT_EQ(open.fRangeCount, 0);
    open.fActive = 1;
    // First use. The binding takes over 300 to 304 before it works out the member, so item 302
    // arrives as member 2.
    EXPECT_EQ(open.invoke(&table, 302, 0, 0), gNoChangeCommand);
    EXPECT_EQ(asker->fPicked, 2);
    EXPECT_EQ(open.fRangeFirst, 300);
    EXPECT_EQ(open.fRangeCount, 5);

    // The lender gone, the range stays.
    table.takeBackRange(300, &lender);
    // All five items are disabled although the lender is out of the index, so the binding works
    // from its own copy of the range and does not look it up again.
    open.disableCommands(&table);
    for (int16_t c = 300; c <= 304; ++c)
        EXPECT_EQ(table.getItemState(c), 2) << c;
    EXPECT_EQ(open.fStale, 1);
    // Without a lender, a binding that never had a range cannot be used.
    ARangeBinding orphan(asker, 9, 0, 300, -1);
    orphan.fActive = 1;
    EXPECT_FALSE(assertionOf([&] { orphan.updateStatus(&table, nullptr); }).empty());
    // The failed use leaves the binding as it was, still without a range.
    EXPECT_EQ(orphan.fRangeCount, 0);
    deleteObject(asker);
}

TEST_F(ActionTableTest, IndexLookupsAndNumberedRanges)
{
    TActor* a = actor(app, 1, 10);
    AActionIndex index;
    EXPECT_EQ(index.findByComponent(5, a), nullptr);
    AActionFirstIndex firsts;
    // The same lookup that answers null on the other index is an error on this one: it asserts
    // even when the index is empty.
    EXPECT_EQ(assertionOf([&] { firsts.findByComponent(5, a); }), "fcmdutil:667");

    ACommandRangeList ranges;
    // The item maps the ten numbers from 20000 to base 40: 20009 is the last one inside and 20010
    // the first one outside.
    ranges.append(new ACommandRangeList::Item{40, 20000, 10});
    int16_t base = 0;
    EXPECT_TRUE(ranges.findRange(20005, base));
    EXPECT_EQ(base, 40);
    // The base is reset so that the 40 from the first lookup cannot hide what a miss does, which
    // is to leave the caller's variable alone.
    base = 0;
    EXPECT_FALSE(ranges.findRange(20010, base));
    EXPECT_EQ(base, 0);
    deleteObject(a);
}

TEST_F(ActionTableTest, ANotifyCommandTellsTheItemsTargetOnlyWhileItsTargetIsTheItem)
{
    TCluster* cluster = initObject(new TCluster());
    auto* item = initObject(new ACommandItem(cluster, 301, AResizeRect()));
    item->setCluster(cluster);
    TActor* a = actor(cluster, 1, 10);
    // The binding goes into the cluster's own table, under the number the item was made with. That
    // is how a notification from the item finds the actor.
    a->addActionRange(10, a, 301, 301, 1, &cluster->fTable);
    app->processChanges();
    struct Case
    {
        const char* what;
        bool enabled;
        bool retargeted;
        std::vector<std::string> heard;
    } cases[] = {
        {"an enabled item", true, false, {"act 1 item 301"}},
        {"a disabled item stays silent", false, false, {}},
        {"a command aimed elsewhere does nothing", true, true, {}},
    };
    for (const Case& c : cases) {
        item->setState(c.enabled ? AClusterItem::kEnabled : AClusterItem::kDisabled);
        ACommand* command = item->makeNotifyCommand(7);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(static_cast<ANotifyCommand*>(command)->fValue, 7);
        EXPECT_EQ(command->getTarget(), item);
        // The new target is the actor that would log the notification, so the empty log shows that
        // the command gave up because its target was no longer the item.
        if (c.retargeted)
            command->fTarget = a;
        callLog().clear();
        // The command is run directly, without the application's queue, and so still belongs to
        // the test, which deletes it.
        command->doIt();
        EXPECT_EQ(callLog().entries, c.heard) << c.what;
        deleteObject(command);
    }
    // The actor goes first because its binding sits in a table inside the cluster.
    deleteObject(a);
    deleteObject(cluster);
}

// sendNotify runs the notification as a command; a detached item loses its style and
// state, and once attached again works as a new one.
TEST_F(ActionTableTest, ItemsNotifyThroughCommandsAndStartAfreshWhenAttachedAgain)
{
    TCluster* cluster = initObject(new TCluster());
    auto* item =
        initObject(new AAtomicItem(cluster, 301, AResizeRect(), 0, 0, nullptr, AClusterItem::kTabStop));
    item->setCluster(cluster);
    TActor* a = actor(cluster, 1, 10);
    a->addActionRange(10, a, 301, 301, 1, &cluster->fTable);
    app->processChanges();
    // The binding is made once, before the loop. The second round runs the same steps on the item
    // that the first round detached and attached again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "as made" : "attached again");
        // Needed in the second round, since detaching left the item disabled and a disabled item
        // sends nothing.
        item->setState(AClusterItem::kEnabled);
        callLog().clear();
        item->sendNotify(4);
        // sendNotify leaves the command with the application, and the actor hears of it when
        // pending work is done.
        app->processPending();
        EXPECT_EQ(callLog().entries, std::vector<std::string>{"act 1 item 301"});
        item->setState(AClusterItem::kDisabled);
        callLog().clear();
        item->sendNotify(4);
        app->processPending();
        EXPECT_TRUE(callLog().entries.empty()) << "a disabled item stays silent";

        // The flag is set again so that detaching has something to clear. Without it the check for
        // 0 afterwards would prove nothing in the second round.
        item->setItemFlags(AClusterItem::kTabStop);
        ASSERT_NE(item->getItemFlags(), 0);
        item->setState(AClusterItem::kEnabled | AClusterItem::kChecked);
        item->detachFromParent();
        EXPECT_EQ(item->getState(), AClusterItem::kDisabled);
        EXPECT_EQ(item->getItemFlags(), 0);
        EXPECT_EQ(item->getCluster(), nullptr);
        item->setParent(nullptr);
        item->setParentLink(cluster);
        item->attachToParent();
        // Detaching also cleared the item's cluster, so it is set once more after attaching, just
        // as it was after construction.
        item->setCluster(cluster);
    }
    deleteObject(a);
    deleteObject(cluster);
}
