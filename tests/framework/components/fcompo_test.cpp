// The component tree: the three walks after an outermost initialisation, lookups by
// id and class, ordered destruction, key events through behaviours and parents, the
// default menu commands, dependents and batched change notification, target chains
// and timers.
#include "fw_support.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "framework/commands/fcmdutil.h"
#include "framework/windows/wxwins.h"

using namespace fwtest;

namespace {

// A component that logs the framework calls it receives, under its own label.
class TNode : public AComponent
{
    VQ_DECLARE_CLASS(TNode)
public:
    TNode() = default;
    TNode(AComponent* parent, int16_t id, std::string label, int nested = 0)
        : AComponent(parent, id), fLabel(std::move(label)), fNested(nested)
    {
    }

    // Builds a chain of fNested children inside its own initialisation.
    void postAttach() override
    {
        AComponent::postAttach();
        if (fNested > 0)
            initObject(new TNode(this, 0, fLabel + "+", fNested - 1));
    }
    void attachItems() override
    {
        callLog().add("attachItems " + fLabel);
        AComponent::attachItems();
    }
    void finishInit() override { callLog().add("finishInit " + fLabel); }
    void installActions() override
    {
        callLog().add("installActions " + fLabel);
        AComponent::installActions();
    }
    void willBeRemoved() override
    {
        callLog().add("willBeRemoved " + fLabel);
        AComponent::willBeRemoved();
    }
    void destroy() override
    {
        callLog().add("destroy " + fLabel);
        AComponent::destroy();
    }
    ~TNode() override { callLog().add("gone " + fLabel); }
    ACommand* handleKeyEvent(AKeyEvent& event) override
    {
        callLog().add("key " + fLabel);
        if (event.fKey == fMoveKey && fMoveTo)
            fMoveTo->becomeTarget(false);
        return event.fKey == fHandledKey ? gNoChangeCommand : gPassThroughCommand;
    }
    void changed(AChangeSet& codes) override
    {
        std::string text = "changed " + fLabel + " {";
        for (Pix p = codes.first(); p; codes.next(p))
            text += std::to_string(codes.key(p)) + ";";
        callLog().add(text + "}");
        AComponent::changed(codes);
        if (fOnChanged)
            fOnChanged();
    }
    void update(AComponent* source, AChangeSet& codes) override
    {
        callLog().add("update " + fLabel + " from " +
                      (fLogsSource ? static_cast<TNode*>(source)->fLabel : "?"));
        if (fOnUpdate)
            fOnUpdate(codes);
    }
    bool canBeTarget() override { return fTargetable; }
    int32_t doTimer(int16_t id, uint32_t now) override
    {
        callLog().add("timer " + fLabel + " " + std::to_string(id) + " at " + std::to_string(now));
        if (fOnTimer)
            fOnTimer();
        return fEndTimers;
    }

    std::string fLabel;
    int fNested = 0;
    int16_t fHandledKey = -1;
    int16_t fMoveKey = -1; // the key on which the target moves to fMoveTo
    TNode* fMoveTo = nullptr;
    bool fTargetable = false;
    int32_t fEndTimers = 0;
    std::function<void()> fOnChanged;
    std::function<void(AChangeSet&)> fOnUpdate;
    bool fLogsSource = true;
    std::function<void()> fOnTimer;
};
VQ_IMPLEMENT_CLASS(TNode, AComponent, "TestNode", 0)

// A behaviour that logs and answers a chosen command for one key.
class TKeyBehavior : public ABehavior
{
    VQ_DECLARE_CLASS(TKeyBehavior)
public:
    TKeyBehavior() = default;
    TKeyBehavior(AComponent* parent, std::string label, int16_t key)
        : ABehavior(parent, 0), fLabel(std::move(label)), fKey(key)
    {
    }
    ~TKeyBehavior() override { callLog().add("gone " + fLabel); }
    ACommand* handleKeyEvent(AKeyEvent& event) override
    {
        callLog().add("key " + fLabel);
        if (event.fKey == fNativeKey)
            return gPassThroughCommand2;
        return event.fKey == fKey ? gNoChangeCommand : gPassThroughCommand;
    }
    ACommand* doMenuCommand(int16_t command, AActionEvent*) override
    {
        return command == fMenuCommand ? gNoChangeCommand : nullptr;
    }
    std::string fLabel;
    int16_t fKey = -1;
    int16_t fNativeKey = -1; // left to the native control
    int16_t fMenuCommand = -1;
};
VQ_IMPLEMENT_CLASS(TKeyBehavior, ABehavior, "TestKeyBehavior", 0)

// Answers another parent than the one whose child list holds it.
class TForeignChild : public AComponent
{
    VQ_DECLARE_CLASS(TForeignChild)
public:
    TForeignChild() = default;
    TForeignChild(AComponent* parent, AComponent* claimed) : AComponent(parent, 0), fClaimed(claimed) {}
    AComponent* getParent() const override { return fClaimed; }
    AComponent* fClaimed = nullptr;
};
VQ_IMPLEMENT_CLASS(TForeignChild, AComponent, "TestForeignChild", 0)

// A copyable component: counts its copies.
class TCopier : public AComponent
{
    VQ_DECLARE_CLASS(TCopier)
public:
    TCopier() = default;
    explicit TCopier(AComponent* parent) : AComponent(parent, 0) {}
    ACommand* copy() override
    {
        ++fCopies;
        return gNoChangeCommand;
    }
    int fCopies = 0;
};
VQ_IMPLEMENT_CLASS(TCopier, AComponent, "TestCopier", 0)

TNode* node(AComponent* parent, int16_t id, const std::string& label, int nested = 0)
{
    return initObject(new TNode(parent, id, label, nested));
}

class ComponentTreeTest : public FrameworkTest
{
};

} // namespace

TEST_F(ComponentTreeTest, ThreeWalksRunOnceWhenTheOutermostInitialisationEnds)
{
    TNode* root = node(app, 1, "r", 3); // r holds r+, which holds r++, which holds r+++
    std::vector<std::string> expected;
    for (const char* walk : {"attachItems ", "finishInit ", "installActions "})
        for (const char* label : {"r+++", "r++", "r+", "r"})
            expected.push_back(std::string(walk) + label);
    std::vector<std::string> walks;
    for (const std::string& e : callLog().entries)
        if (e.rfind("changed", 0) != 0)
            walks.push_back(e);
    EXPECT_EQ(walks, expected);
    EXPECT_EQ(AComponent::initDepth(), 0);
    deleteObject(root);
}

TEST_F(ComponentTreeTest, AttachedItemsAnnounceThemselvesWithChangeFive)
{
    TNode* root = node(app, 1, "r", 1);
    // The change list was processed at the end of the initialisation: one batch each.
    std::multiset<std::string> changes;
    for (const std::string& e : callLog().entries)
        if (e.rfind("changed", 0) == 0)
            changes.insert(e);
    EXPECT_EQ(changes, (std::multiset<std::string>{"changed r {5;}", "changed r+ {5;}"}));
    EXPECT_FALSE(root->getFlags() & AComponent::kChangePending);
    deleteObject(root);
}

TEST_F(ComponentTreeTest, LookupsById)
{
    //        root(1)
    //     a(2)      b(0)
    //   a1(3) a2(0)   b1(3)
    TNode* root = node(app, 1, "root");
    TNode* a = node(root, 2, "a");
    TNode* b = node(root, 0, "b");
    TNode* a1 = node(a, 3, "a1");
    TNode* a2 = node(a, 0, "a2");
    TNode* b1 = node(b, 3, "b1");
    struct Case
    {
        const char* what;
        AComponent* got;
        AComponent* expected;
    } cases[] = {
        {"findChildById 3 finds the first in child order", root->findChildById(3, false), a1},
        {"findChildById 0 answers null", root->findChildById(0, false), nullptr},
        {"getChildById 0 answers the first id-0 component", root->getChildById(0, false, nullptr), a2},
        {"getChildById skips the excluded child", root->getChildById(3, false, a), b1},
        {"findById widens to the parent's other children", a2->findById(3, false, nullptr), a1},
        {"findById widens ring by ring", b->findById(2, false, nullptr), a},
        {"findNearById never answers the asker's descendants", a->findNearById(3, false), b1},
        {"findNearById with id 0", a->findNearById(0, false), nullptr},
        {"findNearById without a parent", static_cast<AComponent*>(app)->findNearById(3, false), nullptr},
        {"findAncestor of a class", a1->findAncestor(TNode::staticClassInfo()), a},
        {"commonAncestor of cousins", a1->commonAncestor(b1), root},
        {"commonAncestor with an ancestor", a1->commonAncestor(a), a},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
    EXPECT_TRUE(a1->isDescendantOf(root));
    EXPECT_FALSE(root->isDescendantOf(root));
    EXPECT_TRUE(b1->hasAncestor(b));
    EXPECT_FALSE(b1->hasAncestor(b1));
    deleteObject(root);
}

TEST_F(ComponentTreeTest, DeletionDestroysLeavesFirstAfterOneRemovalWalk)
{
    TNode* root = node(app, 1, "r");
    TNode* a = node(root, 0, "a");
    node(a, 0, "a1");
    node(root, 0, "b");
    callLog().clear();
    deleteObject(root);
    // One removal walk for the whole subtree, then each component's children are deleted
    // inside its destroy, last child first, so that the leaves are gone first.
    std::vector<std::string> expected = {
        "destroy r", "willBeRemoved a1", "willBeRemoved a", "willBeRemoved b", "willBeRemoved r", "destroy b",
        "gone b",    "destroy a",        "destroy a1",      "gone a1",         "gone a",          "gone r"};
    std::vector<std::string> got;
    for (const std::string& e : callLog().entries)
        if (e.rfind("changed", 0) != 0)
            got.push_back(e);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(AComponent::initDepth(), 0);
    EXPECT_EQ(app->children().count(), 0);
}

TEST_F(ComponentTreeTest, DeletionDuringAnInitialisationMakesNoRemovalWalk)
{
    struct TDeleter : TNode
    {
        TDeleter(AComponent* parent) : TNode(parent, 0, "d") {}
        void postAttach() override
        {
            TNode::postAttach();
            TNode* victim = node(this, 0, "v");
            callLog().clear();
            deleteObject(victim);
            depthAfter = AComponent::initDepth();
        }
        int16_t depthAfter = -99;
    };
    TDeleter* d = initObject(new TDeleter(app));
    EXPECT_EQ(d->depthAfter, 1);
    ASSERT_FALSE(callLog().entries.empty());
    EXPECT_EQ(callLog().entries.front(), "destroy v");
    for (const std::string& e : callLog().entries)
        EXPECT_NE(e, "willBeRemoved v");
    deleteObject(d);
}

TEST_F(ComponentTreeTest, AComponentThatClaimsAnotherParentIsSkippedByWalksButDeletedWithItsHolder)
{
    TNode* root = node(app, 1, "root");
    TNode* other = node(app, 2, "other");
    AComponent* foreign = initObject(new TForeignChild(root, other));
    TNode* plain = node(root, 3, "plain");
    AComponentList list;
    root->collectChildren(AComponent::staticClassInfo(), list, true);
    AListIterator it(list);
    std::vector<void*> found;
    for (void* p = it.first(); it.isValid(); p = it.next())
        found.push_back(p);
    EXPECT_EQ(found, std::vector<void*>{plain});
    EXPECT_EQ(root->children().count(), 2);
    ASSERT_NE(foreign, nullptr);
    int32_t live = AObject::liveCount();
    deleteObject(root);
    EXPECT_EQ(AObject::liveCount(), live - 3);
    deleteObject(other);
}

TEST_F(ComponentTreeTest, ConstructingWhileAnotherComponentIsPendingIsRefused)
{
    TNode* pending = new TNode(app, 0, "p");
    EXPECT_EQ(assertionOf([&] { new TNode(app, 0, "q"); }), "fcompo:185");
    initObject(pending);
    deleteObject(pending);
}

TEST_F(ComponentTreeTest, KeyEventsClimbFromTheTargetThroughBehavioursAndParents)
{
    TNode* window = node(app, 1, "window");
    TNode* leaf = node(window, 2, "leaf");
    initObject(new TKeyBehavior(leaf, "b1", 65));
    initObject(new TKeyBehavior(leaf, "b2", 66))->fNativeKey = 13;
    window->fHandledKey = 67;
    leaf->fHandledKey = 13;
    leaf->fTargetable = true;
    ASSERT_EQ(leaf->becomeTarget(false), 1);

    struct Case
    {
        int16_t key;
        int16_t handled;
        std::vector<std::string> asked;
    } cases[] = {
        {65, 1, {"key b1"}},           // the first behaviour takes it
        {66, 1, {"key b1", "key b2"}}, // the second one, after the first passed
        {67, 1, {"key b1", "key b2", "key leaf", "key window"}},
        {68, 0, {"key b1", "key b2", "key leaf", "key window"}}, // nobody: not handled
        // The second pass-through answer stops the climb, yet the key counts as not
        // handled, so that the native control takes it.
        {13, 0, {"key b1", "key b2"}},
    };
    for (const Case& c : cases) {
        callLog().clear();
        AKeyEvent event(c.key, 0, 1);
        EXPECT_EQ(app->postKeyEvent(event), c.handled) << c.key;
        EXPECT_EQ(callLog().entries, c.asked) << c.key;
    }
    // A handler that moves the target (as Tab does) counts as handled, whatever it answered.
    TNode* next = node(window, 3, "next");
    next->fTargetable = true;
    leaf->fMoveKey = 9;
    leaf->fMoveTo = next;
    AKeyEvent tab(9, 0, 1);
    EXPECT_EQ(app->postKeyEvent(tab), 1);
    EXPECT_EQ(app->getTarget(), next);
    deleteObject(window);
}

TEST_F(ComponentTreeTest, DefaultMenuCommandsAndTheirStatus)
{
    TCopier* copier = initObject(new TCopier(app));
    struct Case
    {
        int16_t command;
        ACommand* answer;
        int16_t status;
    } cases[] =
        {
            {2, gPassThroughCommand, 1}, {90, gNoChangeCommand, 1},
            {30, gNoChangeCommand, 2}, // copy: not copyable
            {31, gNoChangeCommand, 2},   {32, gNoChangeCommand, 2},
            {33, gNoChangeCommand, 2},   {17, nullptr, 0},
            {5000, nullptr, 0},
        };
    for (const Case& c : cases) {
        EXPECT_EQ(copier->dispatchMenuCommand(c.command, nullptr), c.answer) << c.command;
        EXPECT_EQ(copier->dispatchCommandStatus(c.command, nullptr), c.status) << c.command;
    }
    // 30 reached the component's own copy, and so did 31, whose cut copies first.
    EXPECT_EQ(copier->fCopies, 2);
    deleteObject(copier);
}

TEST_F(ComponentTreeTest, ABehaviourHidesAMenuCommandFromItsComponent)
{
    TCopier* copier = initObject(new TCopier(app));
    TKeyBehavior* behavior = initObject(new TKeyBehavior(copier, "b", -1));
    behavior->fMenuCommand = 30;
    EXPECT_EQ(copier->dispatchMenuCommand(30, nullptr), gNoChangeCommand);
    EXPECT_EQ(copier->fCopies, 0);
    // Deleting the behaviour leaves the component without it in both lists.
    deleteObject(behavior);
    EXPECT_EQ(copier->behaviors().count(), 0);
    EXPECT_EQ(copier->children().count(), 0);
    copier->dispatchMenuCommand(30, nullptr);
    EXPECT_EQ(copier->fCopies, 1);
    deleteObject(copier);
}

// A behaviour that overrides nothing passes everything on: command 30 reaches the
// component's own copy, statuses and queries are the component's; deleting the component
// takes its behaviours with it.
TEST_F(ComponentTreeTest, APlainBehaviourLeavesEverythingToItsComponent)
{
    TCopier* copier = initObject(new TCopier(app));
    ABehavior* plain = initObject(new ABehavior(copier, 0));
    ASSERT_EQ(copier->behaviors().count(), 1);
    EXPECT_EQ(plain->dispatchMenuCommand(30, nullptr), nullptr);
    EXPECT_EQ(plain->dispatchCommandStatus(30, nullptr), 0);
    EXPECT_EQ(copier->dispatchMenuCommand(30, nullptr), gNoChangeCommand);
    EXPECT_EQ(copier->fCopies, 1);
    EXPECT_EQ(copier->dispatchCommandStatus(30, nullptr), 2);
    EXPECT_EQ(copier->dispatchQuery(1, 2, 3), 0);
    AKeyEvent key(65, 0, 1);
    EXPECT_EQ(plain->handleKeyEvent(key), gPassThroughCommand);

    initObject(new TKeyBehavior(copier, "k", -1));
    ASSERT_EQ(copier->behaviors().count(), 2);
    callLog().clear();
    deleteObject(copier);
    EXPECT_EQ(callLog().entries, std::vector<std::string>{"gone k"});
}

TEST_F(ComponentTreeTest, ChangesAreDeliveredOncePerComponentWithTheWholeSet)
{
    TNode* source = node(app, 1, "s");
    TNode* first = node(app, 2, "d1");
    TNode* second = node(app, 3, "d2");
    source->addDependent(first);
    source->addDependent(first); // kept once
    source->addDependent(second);
    callLog().clear();
    for (int32_t code : {7, 7, 3, 7})
        source->postChange(code);
    EXPECT_TRUE(source->getFlags() & AComponent::kChangePending);
    app->processChanges();
    std::multiset<std::string> got(callLog().entries.begin(), callLog().entries.end());
    EXPECT_EQ(got, (std::multiset<std::string>{"changed s {3;7;}", "update d1 from s", "update d2 from s"}));
    EXPECT_FALSE(source->getFlags() & AComponent::kChangePending);

    // One removal drops the dependent however often it was added.
    source->removeDependent(first);
    callLog().clear();
    source->postChange(4);
    source->cancelChange(0);
    EXPECT_FALSE(source->getFlags() & AComponent::kChangePending);
    app->processChanges();
    EXPECT_TRUE(callLog().entries.empty());

    // Deleting a source leaves its dependents without it, and the reverse.
    deleteObject(source);
    EXPECT_EQ(second->sources().count(), 0);
    second->addDependent(first);
    deleteObject(first);
    EXPECT_EQ(second->dependents().count(), 0);
    deleteObject(second);
}

// A null dependent or source, or a source that is not one, is a broken precondition;
// removing a component that is not a dependent does nothing.
TEST_F(ComponentTreeTest, DependentLinksRefuseNullsAndStrangers)
{
    TNode* source = node(app, 1, "s");
    TNode* other = node(app, 2, "o");
    struct Case
    {
        const char* what;
        std::function<void()> call;
        const char* assertion;
    } cases[] = {
        {"null dependent added", [&] { source->addDependent(nullptr); }, "fcompo:775"},
        {"null dependent removed", [&] { source->removeDependent(nullptr); }, "fcompo:781"},
        {"null source", [&] { other->addSource(nullptr); }, "fcompo:789"},
        {"not a source", [&] { other->removeSource(source); }, "fcompo:794"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(assertionOf(c.call), c.assertion) << c.what;
    source->removeDependent(other);
    EXPECT_EQ(source->dependents().count(), 0);
    EXPECT_EQ(other->sources().count(), 0);
    for (TNode* n : {source, other})
        deleteObject(n);
}

// A dependent's reaction may delete another dependent, which is then not told, or the
// source itself, which then tells no one else: its removal's own code 9 is the last they
// hear of it.
TEST_F(ComponentTreeTest, ADependentMayDeleteAnotherOrItsSourceWhileBeingTold)
{
    TNode* source = node(app, 1, "s");
    TNode* first = node(app, 2, "d1");
    TNode* second = node(app, 3, "d2");
    auto deletes = [](TNode*& doomed) {
        return [&doomed](AChangeSet&) {
            if (TNode* n = doomed) {
                doomed = nullptr;
                deleteObject(n);
            }
        };
    };
    for (TNode* d : {first, second})
        source->addDependent(d);
    first->fOnUpdate = deletes(second);
    second->fOnUpdate = deletes(first);
    source->postChange(3);
    callLog().clear();
    app->processChanges();
    ASSERT_TRUE((first == nullptr) != (second == nullptr));
    TNode* left = first ? first : second;
    EXPECT_EQ(source->dependents().count(), 1);
    EXPECT_EQ(std::count_if(callLog().entries.begin(), callLog().entries.end(),
                            [](const std::string& e) { return e.rfind("update ", 0) == 0; }),
              1);

    AComponent* plain = initObject(new AComponent(app, 4));
    TNode* later = node(app, 5, "d3");
    std::vector<std::string> heard;
    for (TNode* d : {left, later}) {
        d->fLogsSource = false;
        plain->addDependent(d);
        d->fOnUpdate = [&heard, &plain, d](AChangeSet& codes) {
            heard.push_back(d->fLabel + (codes.seek(3) ? " 3" : "") + (codes.seek(9) ? " 9" : ""));
            if (AComponent* p = plain) {
                plain = nullptr;
                deleteObject(p);
            }
        };
    }
    plain->postChange(3);
    app->processChanges();
    EXPECT_EQ(plain, nullptr);
    // In key order: the first told deletes it, and both hear its removal.
    const bool leftFirst = left->mapKey() < later->mapKey();
    const std::string a = (leftFirst ? left : later)->fLabel, b = (leftFirst ? later : left)->fLabel;
    EXPECT_EQ(heard, (std::vector<std::string>{a + " 3", a + " 9", b + " 9"}));
    for (TNode* n : {source, left, later}) {
        n->fOnUpdate = nullptr;
        deleteObject(n);
    }
}

// A window shown while a change is handled posts changes and runs a batch of its own: a
// component still waiting in the outer batch gets its old and new codes once.
TEST_F(ComponentTreeTest, ABatchRunInsideAChangeMergesTheCodesOfAComponentStillWaiting)
{
    TNode* first = node(app, 1, "a");
    TNode* waiting = node(app, 2, "b");
    first->fOnChanged = [&] {
        waiting->postChange(5);
        app->processChanges();
    };
    callLog().clear();
    first->postChange(1);
    waiting->postChange(2);
    app->processChanges();
    EXPECT_EQ(callLog().entries, (std::vector<std::string>{"changed a {1;}", "changed b {2;5;}"}));
    EXPECT_FALSE(waiting->getFlags() & AComponent::kChangePending);
    first->fOnChanged = nullptr;
    deleteObject(first);
    deleteObject(waiting);
}

namespace {

std::vector<std::string> changesLogged()
{
    std::vector<std::string> out;
    for (const std::string& e : callLog().entries)
        if (e.rfind("changed ", 0) == 0)
            out.push_back(e);
    return out;
}

} // namespace

// Components get their sets in the order of their first code, those on the target path
// after every other one of the same batch; a code withdrawn that was never posted changes
// nothing, and an empty list delivers nothing.
TEST_F(ComponentTreeTest, ChangeSetsGoOutByFirstPostAndTheTargetPathLast)
{
    TNode* a = node(app, 1, "a");
    TNode* b = node(app, 2, "b");
    TNode* onPath = node(app, 3, "t");
    app->processChanges();
    callLog().clear();
    app->processChanges();
    EXPECT_TRUE(callLog().entries.empty());

    onPath->setComponentFlag(AComponent::kTargetChain, true);
    onPath->postChange(4);
    a->postChange(1);
    b->postChange(2);
    a->postChange(3);
    b->cancelChange(9);
    EXPECT_TRUE(b->getFlags() & AComponent::kChangePending);
    app->processChanges();
    EXPECT_EQ(changesLogged(),
              (std::vector<std::string>{"changed a {1;3;}", "changed b {2;}", "changed t {4;}"}));
    onPath->setComponentFlag(AComponent::kTargetChain, false);
    for (TNode* n : {a, b, onPath})
        deleteObject(n);
}

// A component deleted by an earlier handler of the batch gets its codes once, with the
// code 9 of its removal, as its destruction runs, and never after; one the list forgets is
// not delivered at all. A code a component posts for itself while it is being told waits
// for the next batch.
TEST_F(ComponentTreeTest, HandlersDeleteAndPostWhileABatchRuns)
{
    TNode* first = node(app, 1, "a");
    TNode* doomed = node(app, 2, "b");
    first->fOnChanged = [&] {
        if (doomed) {
            deleteObject(doomed);
            doomed = nullptr;
            first->postChange(6);
        }
    };
    app->processChanges();
    callLog().clear();
    first->postChange(1);
    doomed->postChange(2);
    app->processChanges();
    std::vector<std::string> seen;
    for (const std::string& e : callLog().entries)
        if (e.rfind("changed ", 0) == 0 || e == "gone b")
            seen.push_back(e);
    EXPECT_EQ(seen, (std::vector<std::string>{"changed a {1;}", "changed b {2;9;}", "gone b"}));
    EXPECT_TRUE(first->getFlags() & AComponent::kChangePending);
    callLog().clear();
    app->processChanges();
    EXPECT_EQ(changesLogged(), std::vector<std::string>{"changed a {6;}"});
    EXPECT_FALSE(first->getFlags() & AComponent::kChangePending);

    TNode* forgotten = node(app, 3, "f");
    app->processChanges();
    AChangeList list;
    first->fOnChanged = [&] { list.forget(forgotten); };
    list.post(first, 1);
    list.post(forgotten, 2);
    callLog().clear();
    list.process();
    EXPECT_EQ(changesLogged(), std::vector<std::string>{"changed a {1;}"});
    EXPECT_FALSE(forgotten->getFlags() & AComponent::kChangePending);
    first->fOnChanged = nullptr;
    deleteObject(first);
    deleteObject(forgotten);
}

// A handler that throws loses its own set; the components still waiting keep their places
// and are served first by the next batch, ahead of newer ones.
TEST_F(ComponentTreeTest, AThrowingHandlerLeavesTheRestOfTheBatchForTheNext)
{
    TNode* a = node(app, 1, "a");
    TNode* b = node(app, 2, "b");
    TNode* c = node(app, 3, "c");
    app->processChanges();
    AChangeList list;
    a->fOnChanged = [] { throw ALocalError(); };
    list.post(a, 1);
    list.post(b, 2);
    list.post(c, 3);
    callLog().clear();
    EXPECT_THROW(list.process(), ALocalError);
    EXPECT_EQ(changesLogged(), std::vector<std::string>{"changed a {1;}"});
    a->fOnChanged = nullptr;
    list.post(a, 4);
    list.post(b, 5);
    callLog().clear();
    list.process();
    EXPECT_EQ(changesLogged(),
              (std::vector<std::string>{"changed b {2;5;}", "changed c {3;}", "changed a {4;}"}));
    for (TNode* n : {a, b, c}) {
        EXPECT_FALSE(n->getFlags() & AComponent::kChangePending);
        deleteObject(n);
    }
}

TEST_F(ComponentTreeTest, MovingTheTargetFlipsOnlyTheBitsBelowTheCommonAncestor)
{
    TNode* top = node(app, 1, "top");
    TNode* left = node(top, 2, "left");
    TNode* right = node(top, 3, "right");
    left->fTargetable = right->fTargetable = true;
    ASSERT_EQ(left->becomeTarget(false), 1);
    app->processChanges();
    callLog().clear();
    ASSERT_EQ(right->becomeTarget(false), 1);
    EXPECT_EQ(app->getTarget(), right);
    EXPECT_EQ(app->getPreviousTarget(), left);
    EXPECT_FALSE(left->getFlags() & AComponent::kTargetChain);
    EXPECT_TRUE(right->getFlags() & AComponent::kTargetChain);
    EXPECT_TRUE(top->getFlags() & AComponent::kTargetChain);
    EXPECT_TRUE(app->getFlags() & AComponent::kTargetChain);
    app->processChanges();
    std::multiset<std::string> got(callLog().entries.begin(), callLog().entries.end());
    EXPECT_EQ(got, (std::multiset<std::string>{"changed left {1;}", "changed right {1;}"}));
    // The current target becomes the application when it is deleted.
    deleteObject(top);
    EXPECT_EQ(app->getTarget(), app);
}

TEST_F(ComponentTreeTest, TimersFireOnTheirComponentAndGoWithIt)
{
    app->setTick(1000);
    TNode* ticking = node(app, 1, "t");
    int16_t id = ticking->startTimer(500);
    EXPECT_TRUE(ticking->getFlags() & AComponent::kHasTimers);
    callLog().clear();
    EXPECT_EQ(app->timers().dispatch(1499), 1u);
    EXPECT_TRUE(callLog().entries.empty());
    app->timers().dispatch(1500);
    EXPECT_EQ(callLog().entries, std::vector<std::string>{"timer t " + std::to_string(id) + " at 1500"});
    // A handler answering 0 keeps the timer, due again a period after this firing.
    EXPECT_EQ(app->timers().timeToNext(1600), 400u);
    app->setTick(1600);
    deleteObject(ticking);
    EXPECT_EQ(app->timers().timeToNext(1600), 0xFFFFFFFFu);
}

// A kept timer is due a period after the pass that fired it, not after its previous due
// time; killAll ends a component's timers from the smallest id up, so their ids come back
// in that order.
TEST_F(ComponentTreeTest, AKeptTimerCountsFromThePassThatFiredIt)
{
    app->setTick(1000);
    ATimerTable& timers = app->timers();
    TNode* late = node(app, 1, "late");
    late->startTimer(500);
    EXPECT_EQ(timers.timeToNext(1200), 300u);
    callLog().clear();
    struct Pass
    {
        uint32_t now;
        size_t fired;
        uint32_t answer;
    } passes[] = {{1700, 1, 500}, {2199, 1, 1}, {2200, 2, 500}};
    for (const Pass& p : passes) {
        EXPECT_EQ(timers.dispatch(p.now), p.answer) << p.now;
        EXPECT_EQ(callLog().entries.size(), p.fired) << p.now;
    }
    deleteObject(late);

    TNode* many = node(app, 2, "many");
    const int16_t a = many->startTimer(10), b = many->startTimer(20), c = many->startTimer(30);
    ASSERT_TRUE(a < b && b < c);
    timers.killAll(many, 2200);
    EXPECT_FALSE(many->getFlags() & AComponent::kHasTimers);
    EXPECT_EQ(many->startTimer(10), a);
    EXPECT_EQ(many->startTimer(10), b);
    EXPECT_EQ(many->startTimer(10), c);
    deleteObject(many);
}

// A handler's nonzero answer ends its timer and frees its id; killing the next-due timer
// moves the next time on, killing a later one does not; killAll leaves no timer behind.
TEST_F(ComponentTreeTest, EndedAndKilledTimersLeaveTheTableAndTheirIds)
{
    app->setTick(0);
    ATimerTable& timers = app->timers();
    EXPECT_EQ(timers.dispatch(0), 0xFFFFFFFFu) << "no timer at all";
    TNode* once = node(app, 1, "once");
    TNode* other = node(app, 2, "other");
    once->fEndTimers = 1;
    int16_t first = once->startTimer(100);
    int16_t soon = other->startTimer(200);
    int16_t late = other->startTimer(500);
    EXPECT_EQ(timers.timeToNext(0), 100u);
    callLog().clear();
    EXPECT_EQ(timers.dispatch(100), 100u);
    EXPECT_EQ(callLog().entries, std::vector<std::string>{"timer once " + std::to_string(first) + " at 100"});
    EXPECT_FALSE(once->getFlags() & AComponent::kHasTimers);
    app->setTick(100);
    EXPECT_EQ(once->startTimer(300), first) << "the ended timer's id is taken again";
    once->cancelTimer(first);

    other->cancelTimer(late);
    EXPECT_EQ(timers.timeToNext(100), 100u) << "a later timer killed: the next stays";
    late = other->startTimer(500);
    other->cancelTimer(soon);
    EXPECT_EQ(timers.timeToNext(100), 500u) << "the next-due timer killed";
    other->startTimer(50);
    timers.killAll(other, 100);
    EXPECT_FALSE(other->getFlags() & AComponent::kHasTimers);
    EXPECT_EQ(timers.timeToNext(100), 0xFFFFFFFFu);
    callLog().clear();
    EXPECT_EQ(timers.dispatch(1000), 0xFFFFFFFFu);
    EXPECT_TRUE(callLog().entries.empty());
    deleteObject(once);
    deleteObject(other);
}

// What a handler does to the table takes effect for the pass it runs in: a timer it adds
// waits for the next pass, even with no delay; a timer it kills that the pass has not
// reached yet does not fire.
TEST_F(ComponentTreeTest, AHandlersAddsAndKillsCountFromItsOwnPass)
{
    app->setTick(0);
    TNode* first = node(app, 1, "first");
    TNode* second = node(app, 2, "second");
    TNode* added = node(app, 3, "added");
    first->startTimer(10);
    int16_t killed = second->startTimer(10);
    int16_t late = 0;
    first->fOnTimer = [&] {
        second->cancelTimer(killed);
        late = added->startTimer(0);
        first->fOnTimer = nullptr;
    };
    callLog().clear();
    app->setTick(10);
    EXPECT_EQ(app->timers().dispatch(10), 0u) << "the added timer is due at once";
    EXPECT_EQ(callLog().entries.size(), 1u) << "only the first fired";
    callLog().clear();
    app->timers().dispatch(10);
    EXPECT_EQ(callLog().entries, std::vector<std::string>{"timer added " + std::to_string(late) + " at 10"});
    for (TNode* n : {first, second, added})
        deleteObject(n);
}

TEST_F(ComponentTreeTest, TimersSurviveTheWrapOfTheTickCount)
{
    const uint32_t start = 0xFFFFFF00u;
    app->setTick(start);
    TNode* ticking = node(app, 1, "t");
    ticking->startTimer(0x200);
    callLog().clear();
    EXPECT_EQ(app->timers().timeToNext(start + 0x100), 0x100u);
    app->timers().dispatch(start + 0x1FF);
    EXPECT_TRUE(callLog().entries.empty());
    app->timers().dispatch(start + 0x200); // 0x100 after the wrap
    EXPECT_EQ(callLog().entries.size(), 1u);
    deleteObject(ticking);
}

TEST_F(ComponentTreeTest, AComponentOutsideTheTreeIsForgottenByEveryRegistry)
{
    app->setTick(0);
    TNode* lone = node(nullptr, 0, "lone");
    lone->startTimer(100);
    lone->postChange(4);
    // Deleted by a command of its own, after the event.
    AComponent::doCommand(initObject(new ADeleteComponentCmd(lone)));
    callLog().clear();
    app->processPending(); // the change is delivered first, then the command deletes it
    EXPECT_EQ(callLog().entries.front(), "changed lone {4;}");
    EXPECT_EQ(app->timers().timeToNext(0), 0xFFFFFFFFu);
    EXPECT_EQ(app->commandQueue().queuedCount(), 0);
    app->timers().dispatch(1000); // nothing left to fire
}
