// The class registry: creation by name, kind tests along every parent, casts along the
// chain of overrides, the object counters and the two-step creation and deletion.
#include "fw_support.h"

#include <cstring>

#include "framework/drawing/fdisplay.h"

using namespace fwtest;

namespace {

// A registered class that is not a component.
class TMixin : public virtual AObject
{
    VQ_DECLARE_CLASS(TMixin)
};
VQ_IMPLEMENT_CLASS(TMixin, AObject, "TestMixin", 0)

// Kind of both AComponent and TMixin; its castTo follows AComponent only.
class TDual : public AComponent, public TMixin
{
    VQ_DECLARE_CLASS(TDual)
};
VQ_IMPLEMENT_CLASS2(TDual, AComponent, TMixin, "TestDual", 0)

// Knows whether the reference it was deleted through was already cleared.
class TWatched : public AComponent
{
    VQ_DECLARE_CLASS(TWatched)
public:
    // Address of the caller's pointer variable, not of the object; null while no test is watching.
    static AComponent** sWatchedRef;
    static bool sRefWasNullInDestroy;
    void destroy() override
    {
        // Read before the inherited destroy runs, so it shows what the caller's variable held when
        // destruction began. Without a watched variable the answer is false.
        sRefWasNullInDestroy = sWatchedRef && *sWatchedRef == nullptr;
        AComponent::destroy();
    }
};
VQ_IMPLEMENT_CLASS(TWatched, AComponent, "TestWatched", 0)
AComponent** TWatched::sWatchedRef = nullptr;
bool TWatched::sRefWasNullInDestroy = false;

// Its initialisation fails after it joined its parent.
class TFailingInit : public AComponent
{
    VQ_DECLARE_CLASS(TFailingInit)
public:
    TFailingInit() = default;
    // The base constructor puts the object in the parent's child list, so a failure in postAttach
    // must also take it out of there.
    explicit TFailingInit(AComponent* parent) : AComponent(parent, 7) {}
    void postAttach() override { throw ALocalError(); }
};
VQ_IMPLEMENT_CLASS(TFailingInit, AComponent, "TestFailingInit", 0)

class ClassRegistryTest : public FrameworkTest
{
};

} // namespace

TEST_F(ClassRegistryTest, FindsRegisteredClassesByExactName)
{
    // Records are compared by address: a lookup must answer the very record that staticClassInfo
    // gives, not an equal copy.
    struct Case
    {
        const char* name;
        const AClassInfo* expected;
    } cases[] = {
        {"Object", AObject::staticClassInfo()},
        {"AComponent", AComponent::staticClassInfo()},
        {"ABehavior", ABehavior::staticClassInfo()},
        {"ADisplayComponent", ADisplayComponent::staticClassInfo()},
        {"ATreeIncluder", ATreeIncluder::staticClassInfo()},
        {"TestDual", TDual::staticClassInfo()},
        {"acomponent", nullptr}, // the lookup is case-sensitive
        {"AComponentX", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AClassInfo::findByName(c.name), c.expected) << c.name;
}

TEST_F(ClassRegistryTest, FixedClassIdsOfTheFramework)
{
    struct Case
    {
        const char* name;
        int32_t id;
    } cases[] = {{"AComponent", 100}, {"ATreeIncluder", 103}, {"ADisplayComponent", 108},
                 {"ABehavior", 109},  {"ASizerGroup", 121},   {"AGrowBox", 137},
                 {"ASizerBox", 141},  {"ACommand", 200},      {"ASetVisibleCommand", 206},
                 {"Object", 0}};
    for (const Case& c : cases) {
        const AClassInfo* info = AClassInfo::findByName(c.name);
        // Stops the test here, since the next line reads through the pointer.
        ASSERT_NE(info, nullptr) << c.name;
        EXPECT_EQ(info->fClassId, c.id) << c.name;
    }
}

TEST_F(ClassRegistryTest, KindFollowsEveryParentButCastFollowsTheOverrideChain)
{
    // TDual reaches AComponent and TMixin by separate bases. isKindOf searches both, while castTo
    // climbs from TDual through AComponent to AObject and so answers null for TMixin.
    TDual* dual = initObject(new TDual());
    struct Case
    {
        const AClassInfo* info;
        bool kind;
        bool cast;
    } cases[] = {
        {TDual::staticClassInfo(), true, true},
        {AComponent::staticClassInfo(), true, true},
        {AObject::staticClassInfo(), true, true},
        {TMixin::staticClassInfo(), true, false}, // a second base: kind of it, no cast to it
        {ABehavior::staticClassInfo(), false, false},
        {ADisplayComponent::staticClassInfo(), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dual->isKindOf(c.info) != 0, c.kind) << c.info->fName;
        EXPECT_EQ(dual->castTo(c.info) != nullptr, c.cast) << c.info->fName;
    }
    // castTo answers an untyped address, which must be that of the AComponent part. The inner cast
    // makes the compiler adjust the pointer before its type is dropped; with several bases that
    // address may differ from the object's own.
    EXPECT_EQ(dual->castTo(AComponent::staticClassInfo()),
              static_cast<void*>(static_cast<AComponent*>(dual)));
    EXPECT_EQ(dual->self(), static_cast<void*>(dual));
    deleteObject(dual);
}

TEST_F(ClassRegistryTest, FactoriesCreateInstancesOfTheirOwnClass)
{
    for (const char* name : {"AComponent", "ADisplayComponent", "ASizerBox", "ATreeIncluder"}) {
        const AClassInfo* info = AClassInfo::findByName(name);
        ASSERT_NE(info, nullptr);
        ASSERT_NE(info->fFactory, nullptr);
        AObject* object = info->fFactory();
        // classInfo answers for the object's real class, so a factory registered under the wrong
        // name would fail here.
        EXPECT_EQ(object->classInfo(), info) << name;
        AComponent* component = objectCast<AComponent>(object);
        ASSERT_NE(component, nullptr);
        // Built by the factory but never initialised: it goes without destroy.
        component->clearPendingInit();
        delete object;
    }
}

TEST_F(ClassRegistryTest, CountersBalanceOverACreationAndDeletion)
{
    // The counters are static and shared by the whole process, so the test compares against
    // starting values instead of zero.
    int32_t live = AObject::liveCount();
    int32_t initialized = AObject::initializedCount();
    int32_t destroyed = AObject::destroyedCount();

    AComponent* root = initObject(new AComponent(nullptr, 1));
    AComponent* child = initObject(new AComponent(root, 2));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(AObject::liveCount(), live + 2);
    EXPECT_EQ(AObject::initializedCount(), initialized + 2);
    EXPECT_EQ(AObject::destroyedCount(), destroyed);

    // Deleting the root deletes its child too: both creations are undone by this one call.
    deleteObject(root);
    EXPECT_EQ(AObject::liveCount(), live);
    // Initialised and destroyed both rise by 2, so their difference returns to its starting value.
    // Neither counter goes back down by itself.
    EXPECT_EQ(AObject::initializedCount() - AObject::destroyedCount(), initialized - destroyed);
}

TEST_F(ClassRegistryTest, NullObjectsAreIgnoredByCreationAndDeletion)
{
    // The class is spelled out because it can't be deduced from a bare nullptr.
    EXPECT_EQ(initObject<AComponent>(nullptr), nullptr);
    // deleteObject clears the variable it is given, so even a null has to be passed in a named
    // pointer.
    AComponent* none = nullptr;
    deleteObject(none);
    EXPECT_EQ(none, nullptr);
}

TEST_F(ClassRegistryTest, DeletionClearsTheReferenceBeforeDestroyRuns)
{
    // Declared as AComponent* and not TWatched*, so that its address has the type sWatchedRef
    // expects.
    AComponent* watched = initObject(new TWatched());
    TWatched::sWatchedRef = &watched;
    TWatched::sRefWasNullInDestroy = false;
    deleteObject(watched);
    EXPECT_TRUE(TWatched::sRefWasNullInDestroy);
    EXPECT_EQ(watched, nullptr);
    // The static would otherwise keep the address of a local variable that ends with this test.
    TWatched::sWatchedRef = nullptr;
}

// An object outside the framework is only deleted; its pointer is empty while it goes.
struct PlainWatched
{
    // ref points to a variable outside the object, which therefore can still be read while the
    // object is being destroyed.
    ~PlainWatched() { sawNull = ref && *ref == nullptr; }
    PlainWatched** ref = nullptr;
    static inline bool sawNull = false;
};

TEST_F(ClassRegistryTest, DestroyObjectEmptiesThePointerFirstForAnyClass)
{
    auto* plain = new PlainWatched();
    // The object learns where its own pointer is kept, so the destructor can look at that
    // variable.
    plain->ref = &plain;
    PlainWatched::sawNull = false;
    const int32_t destroyed = AObject::destroyedCount();
    destroyObject(&plain);
    EXPECT_EQ(plain, nullptr);
    EXPECT_TRUE(PlainWatched::sawNull);
    EXPECT_EQ(AObject::destroyedCount(), destroyed) << "no framework destruction step";
    // The pointer is already null from the first call; a second call must accept that and leave it
    // null.
    destroyObject(&plain);
    EXPECT_EQ(plain, nullptr);

    AComponent* watched = initObject(new TWatched());
    TWatched::sWatchedRef = &watched;
    TWatched::sRefWasNullInDestroy = false;
    destroyObject(&watched);
    EXPECT_TRUE(TWatched::sRefWasNullInDestroy);
    // The step counted here belongs to framework objects: the plain object left the counter alone,
    // and TWatched adds exactly one.
    EXPECT_EQ(AObject::destroyedCount(), destroyed + 1);
    TWatched::sWatchedRef = nullptr;
}

TEST_F(ClassRegistryTest, AFailedInitialisationDeletesTheObjectAndRaisesAgain)
{
    // Created before the counters are read, so the parent stays out of the differences below.
    AComponent* parent = initObject(new AComponent(nullptr, 1));
    int32_t live = AObject::liveCount();
    int32_t destroyed = AObject::destroyedCount();
    // postAttach throws an ALocalError, which the test catches as its base AError.
    EXPECT_THROW(initObject(new TFailingInit(parent)), AError);
    EXPECT_EQ(AObject::liveCount(), live);
    // A failed object still goes through the framework's destruction step and is not merely freed.
    EXPECT_EQ(AObject::destroyedCount(), destroyed + 1);
    EXPECT_EQ(parent->children().count(), 0);
    // The depth must come back to 0 on the error path too. If it stayed at 1, later
    // initialisations would count as nested, and the walks that wait for the outermost one to end
    // would not run.
    EXPECT_EQ(AComponent::initDepth(), 0);
    deleteObject(parent);
}

namespace {

// Runs in the child process of the death test only.
[[noreturn]] void startWithADuplicateName()
{
    // A second record under an existing name.
    static const AClassInfo* const parents[] = {AComponent::staticClassInfo(), nullptr};
    // Constructing the record is enough to make it known: nothing hands it to buildNameIndex,
    // which still finds it. Being static, it lasts until the process exits.
    static AClassInfo duplicate("ABehavior", nullptr, parents, 0);
    TestApp* app = new TestApp();
    try {
        AClassInfo::buildNameIndex();
    } catch (const AError& e) {
        // Goes to stderr because that is the stream the death test matches its pattern against.
        fprintf(stderr, "%s at %s:%d\n", errorMessage, e.fFile, e.fLine);
        // Differs from the 0 used below, so a duplicate that passes unnoticed can't be taken for
        // the expected stop.
        exit(3);
    }
    delete app;
    exit(0);
}

} // namespace

// Uses no fixture: the child process creates the TestApp it needs.
TEST(ClassRegistryDeathTest, ADuplicateNameStopsTheStart)
{
    // In this style the child runs the test program anew up to this statement, so it doesn't
    // inherit the parent's state at this point.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(startWithADuplicateName(), ::testing::ExitedWithCode(3),
                "Duplicate Class : ABehavior at dobject:120");
}
