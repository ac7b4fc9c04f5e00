// Resize rules: each coordinate resolved against its reference rectangle, docking in
// the free area, extents and placeholders, and the queue that places each layout root
// once.
#include "fw_support.h"

#include "framework/components/fresize.h"
#include "framework/drawing/fdisplay.h"

using namespace fwtest;

namespace {

AResizeCoord c(int32_t value, uint16_t kind, int16_t ref = 0)
{
    return AResizeCoord(value, kind, ref);
}

const AResizeCoord kPlainZero = c(0, 0);
const AResizeCoord kPlainTen = c(10, 0);

// A display component of a given size standing for the parent of a layout pass.
ADisplayComponent* parentOfSize(AComponent* owner, int32_t w, int32_t h)
{
    return initObject(new ADisplayComponent(owner, 0, AResizeRect(ARect(0, 0, w, h))));
}

// Counts the layouts of its children.
class TCountingLayout : public ADisplayComponent
{
    VQ_DECLARE_CLASS(TCountingLayout)
public:
    TCountingLayout() = default;
    TCountingLayout(AComponent* parent) : ADisplayComponent(parent, 0, AResizeRect(ARect(0, 0, 50, 50))) {}
    void layoutChildren() override { ++fLayouts; }
    int fLayouts = 0;
};
VQ_IMPLEMENT_CLASS(TCountingLayout, ADisplayComponent, "TestCountingLayout", 0)

class ResizeTest : public FrameworkTest
{
};

} // namespace

TEST_F(ResizeTest, EachRuleAgainstA400By300Parent)
{
    ADisplayComponent* parent = parentOfSize(app, 400, 300);
    struct Case
    {
        const char* rule;
        AResizeCoord left, right;
        int32_t wantLeft, wantRight;
    } cases[] = {
        {"plain values", c(10, 0), c(50, 0), 10, 50},
        {"0x1030 on both edges fills the parent", c(0, 0x1030), c(0, 0x1030), 0, 400},
        {"0x1020 -15 lies 15 inside the right edge", c(-15, 0x1020), c(0, 0x1030), 385, 400},
        {"0x1020 on the right edge takes the left edge", c(0, 0x1030), c(30, 0x1020), 0, 30},
        {"thousandths of the extent, same-side edges", c(250, 0x1130), c(-250, 0x1130), 100, 300},
        {"thousandths truncate toward zero", c(333, 0x1130), c(-333, 0x1130), 133, 267},
        {"offsets from the centre", c(-50, 0x1040), c(50, 0x1040), 150, 250},
        {"an inset moves both edges outward", c(0, 0x3032), c(0, 0x3032), -2, 402},
        {"an inset of the opposite edge", c(0, 0x1025), c(0, 0x1025), 405, -5},
        {"clamped inside the reference", c(-50, 0x1430), c(450, 0x1430), 0, 400},
        {"a size on the low side resolves the high side first", c(-80, 0x0010), c(300, 0), 220, 300},
        {"a size on the high side", c(10, 0), c(50, 0x0010), 10, 60},
        {"a missing sibling stands for the parent", c(5, 0x4030, 77), c(-5, 0x4030, 77), 5, 395},
        {"anchor 0 with no reference is the parent", c(7, 0x0030), c(0, 0x0030), 7, 400},
        {"an unknown anchor class gives the value alone", c(12, 0x1050), c(34, 0x1050), 12, 34},
    };
    for (const Case& k : cases) {
        AResizeContextScope scope(app->createResizeContext(), parent);
        ARect out;
        scope.context()->resolveRect(out, AResizeRect(k.left, kPlainZero, k.right, kPlainTen));
        EXPECT_EQ(out.left, k.wantLeft) << k.rule;
        EXPECT_EQ(out.right, k.wantRight) << k.rule;
        EXPECT_EQ(out.top, 0) << k.rule;
        EXPECT_EQ(out.bottom, 10) << k.rule;
    }
    deleteObject(parent);
}

TEST_F(ResizeTest, TheVerticalPairFollowsTheSameRules)
{
    ADisplayComponent* parent = parentOfSize(app, 400, 300);
    AResizeContextScope scope(app->createResizeContext(), parent);
    ARect out;
    scope.context()->resolveRect(out, AResizeRect(kPlainZero, c(-30, 0x1020), kPlainTen, c(-4, 0x1031)));
    EXPECT_EQ(out, ARect(0, 270, 10, 297));
    deleteObject(parent);
}

TEST_F(ResizeTest, ChildrenDockOneAfterTheOtherInTheFreeArea)
{
    ADisplayComponent* parent = parentOfSize(app, 400, 300);
    AResizeRect sidebar(c(0, 0x3030), c(0, 0x3030), c(120, 0x3210), c(0, 0x3030));
    AResizeRect header(c(0, 0x3030), c(0, 0x3030), c(0, 0x3030), c(40, 0x3210));
    AResizeRect next(c(0, 0x2030), c(0, 0x2020), c(30, 0x0010), c(10, 0x0010));
    struct Step
    {
        const AResizeRect& rect;
        ARect expected;
    } steps[] = {
        {sidebar, ARect(0, 0, 120, 300)},       // takes the left 120 pixels, moves the free area's left edge
        {header, ARect(120, 0, 400, 40)},       // across the rest of the top
        {next, ARect(400, 0, 430, 10)},         // right of the previous one, on its top
        {gFillFrame, ARect(120, 40, 400, 300)}, // what is left
    };
    ARect out;
    AResizeContextScope layout(app->createResizeContext(), parent);
    for (const Step& s : steps) {
        // A pass resolves records one by one, carrying the free area along.
        ADisplayComponent* child = initObject(new ADisplayComponent(parent, 0, s.rect));
        layout.context()->resolveChild(out, child);
        EXPECT_EQ(out, s.expected);
    }
    deleteObject(parent);
}

// The container's own pass: a sidebar that narrows the free area, then a child that
// fills what is left, each given its frame.
TEST_F(ResizeTest, AContainerGivesEachChildItsFrameInChildOrder)
{
    ADisplayComponent* parent = parentOfSize(app, 400, 300);
    ADisplayComponent* sidebar = initObject(new ADisplayComponent(
        parent, 1, AResizeRect(c(0, 0x3030), c(0, 0x3030), c(120, 0x3210), c(0, 0x3030))));
    ADisplayComponent* rest = initObject(new ADisplayComponent(parent, 2, gFillFrame));
    parent->changeFlag(ADisplayComponent::kFramePlaced, true);
    parent->layoutChildren();
    EXPECT_TRUE(parent->hasFlag(ADisplayComponent::kChildrenPlaced));
    EXPECT_EQ(sidebar->getFrame(), ARect(0, 0, 120, 300));
    EXPECT_EQ(rest->getFrame(), ARect(120, 0, 400, 300));
    deleteObject(parent);
}

TEST_F(ResizeTest, ExtentsAndPlaceholders)
{
    struct Case
    {
        const char* what;
        AResizeRect rect;
        int32_t width, height;
        ARect initial;
    } cases[] = {
        {"plain", AResizeRect(ARect(10, 20, 50, 70)), 40, 50, ARect(10, 20, 50, 70)},
        {"both on the parent's edges", AResizeRect(c(10, 0x1020), c(0, 0x1030), c(210, 0x1030), c(0, 0x1030)),
         200, -1, ARect(-700, -1000, -500, -500)},
        {"different edges: open", AResizeRect(c(10, 0x1030), c(10, 0x1030), c(-10, 0x1030), c(-10, 0x1030)),
         -1, -1, ARect(-1000, -1000, -500, -500)},
        {"a size after a rule", AResizeRect(c(0, 0x1030), c(0, 0), c(30, 0x0010), c(20, 0)), -1, 20,
         ARect(-1000, -520, -500, -500)},
        {"a size before a plain edge", AResizeRect(c(-80, 0x0010), c(0, 0x1040), c(300, 0), c(0, 0x1040)), 80,
         0, ARect(-580, -500, -500, -500)},
        {"siblings of different ids", AResizeRect(c(0, 0x4030, 1), c(0, 0), c(0, 0x4030, 2), c(5, 0)), -1, 5,
         ARect(-1000, -505, -500, -500)},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(k.rect.getWidth(), k.width) << k.what;
        EXPECT_EQ(k.rect.getHeight(), k.height) << k.what;
        EXPECT_EQ(k.rect.getInitialFrame(), k.initial) << k.what;
    }
    EXPECT_EQ(gFillFrame.getWidth(), -1);
    EXPECT_EQ(gZeroFrame.toRect(), ARect(0, 0, 0, 0));
    EXPECT_EQ(assertionOf([] { gFillFrame.toRect(); }), "fresize:207");
}

// A template's values near the 32-bit limits: the arithmetic wraps as the window
// system's coordinates do, and is never undefined.
TEST_F(ResizeTest, ValuesNearTheLimitsWrapAt32Bits)
{
    const int32_t kMin = INT32_MIN, kMax = INT32_MAX;
    struct ResolveCase
    {
        const char* what;
        AResizeCoord coord;
        int32_t a, b, opposite;
        int side;
        int32_t expected;
    } resolves[] = {
        {"after the reference's own edge", c(10, 0x0020), kMax, 0, 0, 0, kMin + 9},
        {"before the far edge", c(-2, 0x0030), 0, kMin, 0, 0, kMax - 1},
        {"a size after the opposite edge", c(5, 0x0010), 0, 0, kMax, 0, kMin + 4},
        {"the centre of two edges near the top", c(0, 0x0040), kMax, kMax - 2, 0, 0, kMax - 1},
        {"the centre of two edges near the bottom", c(1, 0x0040), kMin, kMin + 2, 0, 0, kMin + 2},
    };
    for (const ResolveCase& k : resolves)
        EXPECT_EQ(k.coord.resolve(k.a, k.b, k.side, k.opposite), k.expected) << k.what;

    struct ExtentCase
    {
        const char* what;
        AResizeRect rect;
        int32_t width;
        ARect initial;
    } extents[] = {
        {"edges far apart",
         AResizeRect(c(0x7FFFFFF0, 0x1020), c(0, 0x1040), c(-0x7FFFFFF0, 0x1030), c(0, 0x1040)), 32,
         ARect(-532, -500, -500, -500)},
        {"the lowest size", AResizeRect(c(kMin, 0x0010), c(0, 0x1040), c(300, 0), c(0, 0x1040)), kMin,
         ARect(kMax - 499, -500, -500, -500)},
    };
    for (const ExtentCase& k : extents) {
        EXPECT_EQ(k.rect.getWidth(), k.width) << k.what;
        EXPECT_EQ(k.rect.getInitialFrame(), k.initial) << k.what;
    }
}

TEST_F(ResizeTest, ResizeFramesMakeRecordsOnlyForRules)
{
    ADisplayComponent* d = parentOfSize(app, 30, 30);
    EXPECT_EQ(d->getResizeRecord(), nullptr);
    EXPECT_EQ(d->getResizeFrame(), AResizeRect(ARect(0, 0, 30, 30)));
    d->setResizeFrame(AResizeRect(ARect(5, 5, 25, 25)), false);
    EXPECT_EQ(d->getResizeRecord(), nullptr);
    EXPECT_EQ(d->getFrame(), ARect(5, 5, 25, 25));
    d->setResizeFrame(gFillFrame, false);
    ASSERT_NE(d->getResizeRecord(), nullptr);
    EXPECT_EQ(d->getFrame(), ARect(-1000, -1000, -500, -500));
    // Once made, the record stays and takes plain rectangles too.
    d->setResizeFrame(AResizeRect(ARect(1, 2, 3, 4)), false);
    ASSERT_NE(d->getResizeRecord(), nullptr);
    EXPECT_EQ(d->getResizeFrame(), AResizeRect(ARect(1, 2, 3, 4)));
    EXPECT_EQ(d->getFrame(), ARect(1, 2, 3, 4));
    EXPECT_FALSE(d->hasFlag(ADisplayComponent::kFramePlaced));
    deleteObject(d);
}

TEST_F(ResizeTest, LayoutRootsAreThePlacedComponentsHighestUnplacedDescendant)
{
    ADisplayComponent* top = parentOfSize(app, 100, 100);
    ADisplayComponent* middle = parentOfSize(top, 50, 50);
    ADisplayComponent* leaf = parentOfSize(middle, 10, 10);
    const uint16_t both = ADisplayComponent::kFramePlaced | ADisplayComponent::kChildrenPlaced;
    struct Case
    {
        const char* what;
        uint16_t topFlags, middleFlags, leafFlags;
        ADisplayComponent* root;
    } cases[] = {
        {"nothing placed: the top", 0, 0, 0, top},
        {"placed top: the middle", both, 0, 0, middle},
        {"placed top and middle: the leaf", both, both, 0, leaf},
        {"all placed: none", both, both, both, nullptr},
        {"children unplaced counts as unplaced", both, ADisplayComponent::kFramePlaced, 0, middle},
    };
    for (const Case& k : cases) {
        for (auto [d, flags] : {std::pair{top, k.topFlags}, {middle, k.middleFlags}, {leaf, k.leafFlags}}) {
            d->changeFlag(ADisplayComponent::kFramePlaced, flags & ADisplayComponent::kFramePlaced);
            d->changeFlag(ADisplayComponent::kChildrenPlaced, flags & ADisplayComponent::kChildrenPlaced);
        }
        EXPECT_EQ(ARelayoutQueue::findLayoutRoot(leaf), k.root) << k.what;
    }
    deleteObject(top);
}

TEST_F(ResizeTest, EveryQueuedComponentOfOneRootLaysItOutOnce)
{
    TCountingLayout* root = initObject(new TCountingLayout(app));
    root->changeFlag(ADisplayComponent::kFramePlaced, true);
    ADisplayComponent* a = parentOfSize(root, 10, 10);
    ADisplayComponent* b = parentOfSize(root, 10, 10);
    app->queueRelayout(a);
    app->queueRelayout(b);
    app->queueRelayout(a);
    EXPECT_TRUE(a->getFlags() & AComponent::kInRelayoutQueue);
    root->fLayouts = 0;
    app->processChanges(); // the application's change 15 runs the queue
    EXPECT_EQ(root->fLayouts, 1);
    EXPECT_FALSE(a->getFlags() & AComponent::kInRelayoutQueue);
    EXPECT_FALSE(app->relayoutQueue().contains(b));
    deleteObject(root);
}
