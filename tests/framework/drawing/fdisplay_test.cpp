// The display component in a headless window: painting back to front with clipping,
// mouse events reaching the hit component, its behaviours and its ancestors, visibility
// and enabling along the tree, invalidation, layout by resize rules, sizer boxes.
#include "fw_support.h"
#include "fw_window_support.h"

#include "framework/components/fresize.h"
#include "framework/controls/ftrack.h"
#include "framework/drawing/fdisplay.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/drawing/foffscrn.h"
#include "platform/testing/testing.h"

using namespace fwtest;

namespace {

const COLORREF kPaintRed = RGB(255, 0, 0);
const COLORREF kPaintGreen = RGB(0, 160, 0);
const COLORREF kPaintBlue = RGB(0, 0, 255);
const COLORREF kPaintYellow = RGB(255, 255, 0);
const uint32_t kWhite = 0xFFFFFF;

// A component that paints a colour over its bounds (or over a much larger rectangle, to
// show the clip), and logs the paints and mouse events it receives.
class TColored : public ADisplayComponent
{
    VQ_DECLARE_CLASS(TColored)
public:
    TColored() = default;
    TColored(AComponent* parent, std::string label, const ARect& frame, COLORREF color)
        : ADisplayComponent(parent, 0, AResizeRect(frame)), fLabel(std::move(label)), fColor(color)
    {
    }
    TColored(AComponent* parent, std::string label, const AResizeRect& frame, COLORREF color)
        : ADisplayComponent(parent, 0, frame), fLabel(std::move(label)), fColor(color)
    {
    }

    bool draw(const ARect&) override
    {
        callLog().add("draw " + fLabel);
        AGraphicContext* context = gGraphicSystem->currentContext();
        context->fillRect(fOverdraw ? ARect(-1000, -1000, 1000, 1000) : getLocalBounds(), fColor);
        return true;
    }
    void eraseBackground(const ARect& r) override
    {
        if (fErases)
            ADisplayComponent::eraseBackground(r);
    }
    ACommand* doMouseDown(ALocatedPoint& e) override { return logMouse("down", e); }
    ACommand* doMouseUp(ALocatedPoint& e) override { return logMouse("up", e); }
    ACommand* doMouseClicks(ALocatedPoint& e, int16_t count) override
    {
        return logMouse("clicks" + std::to_string(count), e);
    }
    ACommand* doMouseWheel(ALocatedPoint& e, AWheelEvent&) override { return logMouse("wheel", e); }
    void mouseEntered() override { callLog().add("enter " + fLabel); }
    void mouseExited() override { callLog().add("exit " + fLabel); }

    ACommand* logMouse(const std::string& what, const ALocatedPoint& e)
    {
        callLog().add(what + " " + fLabel + " " + std::to_string(e.x) + "," + std::to_string(e.y));
        return fAnswers ? gNoChangeCommand : gPassThroughCommand;
    }

    std::string fLabel;
    COLORREF fColor = 0;
    bool fOverdraw = false;
    bool fErases = true;
    bool fAnswers = false;
};
VQ_IMPLEMENT_CLASS(TColored, ADisplayComponent, "TestColored", 0)

// Opaque, but paints nothing at all: what lies under it shows whether its parent drew there.
class TBlank : public TColored
{
public:
    TBlank(AComponent* parent, const ARect& frame) : TColored(parent, "blank", frame, 0) { fErases = false; }
    bool draw(const ARect&) override { return false; }
};

class TMouseBehavior : public ABehavior
{
    VQ_DECLARE_CLASS(TMouseBehavior)
public:
    TMouseBehavior() = default;
    TMouseBehavior(AComponent* parent, std::string label, bool answers)
        : ABehavior(parent, 0), fLabel(std::move(label)), fAnswers(answers)
    {
    }
    ACommand* doMouseDown(ALocatedPoint& e) override
    {
        callLog().add("down " + fLabel + " " + std::to_string(e.x) + "," + std::to_string(e.y));
        return fAnswers ? gNoChangeCommand : gPassThroughCommand;
    }
    std::string fLabel;
    bool fAnswers = false;
};
VQ_IMPLEMENT_CLASS(TMouseBehavior, ABehavior, "TestMouseBehavior", 0)

// Made by its own initialisation, a component starts hidden: its creator shows it.
template <class T> T* shown(T* component)
{
    component->show();
    return component;
}

TColored* colored(AComponent* parent, const std::string& label, const ARect& frame, COLORREF color)
{
    return shown(initObject(new TColored(parent, label, frame, color)));
}

std::vector<std::string> entriesStartingWith(const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& e : callLog().entries)
        if (e.rfind(prefix, 0) == 0)
            out.push_back(e);
    return out;
}

LPARAM at(int x, int y)
{
    return MAKELPARAM(x, y);
}

class DisplayTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        window = new TestWindow(app, 200, 120);
    }
    void TearDown() override
    {
        delete window;
        FrameworkTest::TearDown();
    }
    // Builds the scene of the painting and mouse tests under the window's view.
    void buildScene()
    {
        back = colored(window->view, "back", ARect(10, 10, 110, 70), kPaintRed);
        grand = colored(back, "grand", ARect(20, 20, 200, 200), kPaintGreen);
        grand->fOverdraw = true;
        front = colored(window->view, "front", ARect(60, 40, 160, 100), kPaintBlue);
        hidden = colored(window->view, "hidden", ARect(0, 0, 20, 20), kPaintYellow);
        hidden->hide();
        app->processPending();
        callLog().clear();
        window->view->invalidate();
        window->update();
    }

    TestWindow* window = nullptr;
    TColored* back = nullptr;
    TColored* grand = nullptr;
    TColored* front = nullptr;
    TColored* hidden = nullptr;
};

} // namespace

TEST_F(DisplayTest, PaintsBackToFrontEachChildClippedToItsShare)
{
    buildScene();
    struct Probe
    {
        int x, y;
        uint32_t expected;
        const char* why;
    } probes[] = {
        {15, 15, rgbPixel(kPaintRed), "the back child where nothing covers it"},
        {35, 35, rgbPixel(kPaintGreen), "the grandchild inside its parent"},
        {100, 35, rgbPixel(kPaintGreen), "the grandchild up to its parent's right edge"},
        {100, 50, rgbPixel(kPaintBlue), "the front child over the back one and its child"},
        {150, 90, rgbPixel(kPaintBlue), "the front child alone"},
        {115, 35, kWhite, "the grandchild's overdraw clipped at its parent's edge"},
        {30, 75, kWhite, "below the back child"},
        {5, 5, kWhite, "a hidden child is not painted"},
        {165, 105, kWhite, "outside every child"},
    };
    std::vector<uint32_t> pixels = window->pixels();
    for (const Probe& p : probes)
        EXPECT_EQ(pixels[static_cast<size_t>(p.y * window->width + p.x)], p.expected) << p.why;
    EXPECT_EQ(entriesStartingWith("draw"),
              (std::vector<std::string>{"draw back", "draw grand", "draw front"}));
    // Painting validated the window.
    EXPECT_FALSE(window->isPending(50, 50));
}

TEST_F(DisplayTest, AnOpaqueChildTakesItsAreaOutOfItsParentsDrawing)
{
    buildScene();
    // Paints nothing: the red of its parent must not show under it.
    shown(initObject(new TBlank(back, ARect(5, 5, 15, 15))));
    app->processPending();
    window->view->invalidate();
    window->update();
    EXPECT_EQ(window->pixel(20, 20), kWhite);              // under the blank child
    EXPECT_EQ(window->pixel(12, 12), rgbPixel(kPaintRed)); // beside it
}

// A child is drawn only within its parent: where an opaque child overflows a parent that
// is not opaque, what lies behind the parent is drawn, by a whole paint as by a partial one.
TEST_F(DisplayTest, AnOpaqueChildHidesNothingBeyondItsParent)
{
    // A yellow component paints the window first, then goes: what no one paints afterwards
    // stays yellow.
    TColored* under = colored(window->view, "under", ARect(0, 0, 200, 120), kPaintYellow);
    TColored* parent = colored(window->view, "parent", ARect(10, 10, 110, 70), kPaintRed);
    parent->setOpaque(false);
    shown(initObject(new TBlank(parent, ARect(50, 40, 150, 100))));
    app->processPending();
    window->view->invalidate();
    window->update();
    ASSERT_EQ(window->pixel(130, 90), rgbPixel(kPaintYellow));
    under->hide();
    app->processPending();

    const struct
    {
        ARect invalid;
        const char* why;
    } paints[] = {
        {ARect(0, 0, 200, 120), "the whole window"},
        {ARect(120, 80, 140, 100), "only the area beyond the parent"},
    };
    for (const auto& p : paints) {
        under->show();
        app->processPending();
        window->view->invalidate();
        window->update();
        under->hide();
        app->processPending();
        window->view->invalidateRect(p.invalid);
        window->update();
        EXPECT_EQ(window->pixel(130, 90), kWhite) << p.why;
        EXPECT_EQ(window->pixel(115, 75), kWhite) << p.why; // beside the parent's corner
    }
    EXPECT_EQ(window->pixel(15, 15), rgbPixel(kPaintRed)); // the parent where its child is not
}

TEST_F(DisplayTest, ATransparentChildShowsWhatLiesBehindIt)
{
    buildScene();
    front->setTransparent(true);
    front->fColor = kPaintYellow;
    front->fOverdraw = false;
    // The redraw of a transparent component goes through its ancestor with a window.
    callLog().clear();
    front->redraw(false);
    EXPECT_EQ(entriesStartingWith("draw"),
              (std::vector<std::string>{"draw back", "draw grand", "draw front"}));
    EXPECT_FALSE(window->isPending(100, 50));
    EXPECT_EQ(window->pixel(100, 50), rgbPixel(kPaintYellow));
}

TEST_F(DisplayTest, MouseEventsReachTheHitComponentItsBehavioursAndItsAncestors)
{
    buildScene();
    initObject(new TMouseBehavior(grand, "grand-behaviour", false));
    struct Case
    {
        int x, y;
        std::vector<std::string> log;
    } cases[] = {
        // At (35,35): the grandchild at (5,5) in its coordinates, its parent at (25,25).
        {35, 35, {"down grand-behaviour 5,5", "down grand 5,5", "down back 25,25"}},
        // The later of two overlapping siblings takes the point.
        {100, 50, {"down front 40,10"}},
        // The right and bottom edges lie outside a frame, the left and top inside.
        {10, 10, {"down back 0,0"}},
        {110, 30, {}},
        {159, 99, {"down front 99,59"}},
        {160, 99, {}},
    };
    for (const Case& c : cases) {
        callLog().clear();
        SendMessageA(window->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(c.x, c.y));
        EXPECT_EQ(entriesStartingWith("down"), c.log) << c.x << "," << c.y;
    }
}

TEST_F(DisplayTest, TheFirstAnswerThatIsNotPassThroughEndsTheDispatch)
{
    buildScene();
    TMouseBehavior* b = initObject(new TMouseBehavior(grand, "grand-behaviour", true));
    callLog().clear();
    EXPECT_EQ(SendMessageA(window->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(35, 35)), 0); // handled
    EXPECT_EQ(entriesStartingWith("down"), std::vector<std::string>{"down grand-behaviour 5,5"});
    deleteObject(b);
    grand->fAnswers = true;
    callLog().clear();
    ALocatedPoint p(35, 35, MK_LBUTTON);
    EXPECT_EQ(window->view->dispatchMouseDown(p), 1);
    EXPECT_EQ(entriesStartingWith("down"), std::vector<std::string>{"down grand 5,5"});
    // Nobody answers: the pass-through command is executed, and the event is not handled.
    grand->fAnswers = false;
    ALocatedPoint q(150, 20, MK_LBUTTON);
    EXPECT_EQ(window->view->dispatchMouseDown(q), 0);
}

TEST_F(DisplayTest, ClickCountsAndReleasesTravelTheSameWay)
{
    buildScene();
    callLog().clear();
    SendMessageA(window->hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, at(35, 35));
    SendMessageA(window->hwnd, WM_LBUTTONUP, 0, at(35, 35));
    EXPECT_EQ(callLog().entries, (std::vector<std::string>{"clicks2 grand 5,5", "clicks2 back 25,25",
                                                           "up grand 5,5", "up back 25,25"}));
}

TEST_F(DisplayTest, AMouseTransparentChildLetsThePointFallThrough)
{
    buildScene();
    front->setMouseTransparent(true);
    callLog().clear();
    SendMessageA(window->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(100, 50)); // front over back's child
    EXPECT_EQ(entriesStartingWith("down"), (std::vector<std::string>{"down grand 70,20", "down back 90,40"}));
    callLog().clear();
    SendMessageA(window->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(150, 90)); // front alone: its parent
    EXPECT_TRUE(entriesStartingWith("down").empty());
    // A disabled child is still hit by the dispatch.
    back->setEnabled(false);
    callLog().clear();
    SendMessageA(window->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(15, 15));
    EXPECT_EQ(entriesStartingWith("down"), std::vector<std::string>{"down back 5,5"});
}

TEST_F(DisplayTest, AReleaseOrAWheelOverNothingIsLeftToTheSystem)
{
    // A window whose component is mouse-transparent, with nothing under the point.
    window->view->setMouseTransparent(true);
    ALocatedPoint p(50, 50, 0);
    AWheelEvent wheel{1, 3, 1, nullptr};
    EXPECT_EQ(window->view->dispatchMouseUp(p), 0);
    EXPECT_EQ(window->view->dispatchMouseWheel(p, wheel), 0);
    EXPECT_EQ(window->view->dispatchMouseMove(p), 1);
    // With a component under the point the wheel arrives in its coordinates.
    buildScene();
    callLog().clear();
    ALocatedPoint q(35, 35, 0);
    window->view->dispatchMouseWheel(q, wheel);
    EXPECT_EQ(callLog().entries, (std::vector<std::string>{"wheel grand 5,5", "wheel back 25,25"}));
}

TEST_F(DisplayTest, MovesChangeTheComponentUnderTheMouse)
{
    buildScene();
    callLog().clear();
    SendMessageA(window->hwnd, WM_MOUSEMOVE, 0, at(35, 35));
    SendMessageA(window->hwnd, WM_MOUSEMOVE, 0, at(36, 36));
    SendMessageA(window->hwnd, WM_MOUSEMOVE, 0, at(150, 90));
    EXPECT_EQ(callLog().entries, (std::vector<std::string>{"enter grand", "exit grand", "enter front"}));
    EXPECT_EQ(app->getHoverComponent(), front);
    // Components that name no cursor inherit the top's default.
    EXPECT_EQ(app->getCursorId(), -3);
    deleteObject(front);
    EXPECT_EQ(app->getHoverComponent(), nullptr);
    EXPECT_EQ(app->getCursorId(), -1);
}

TEST_F(DisplayTest, VisibilityFollowsTheParentAndEnablingToo)
{
    buildScene();
    const uint16_t kShown = ADisplayComponent::kShown, kVisible = ADisplayComponent::kVisible;
    // Hiding a parent hides its shown descendants but keeps their wish.
    back->hide();
    EXPECT_FALSE(back->hasFlag(kVisible));
    EXPECT_FALSE(grand->hasFlag(kVisible));
    EXPECT_TRUE(grand->hasFlag(kShown));
    // A child shown while its parent is hidden only records the wish.
    TColored* late = initObject(new TColored(back, "late", ARect(0, 0, 5, 5), kPaintYellow));
    late->show();
    EXPECT_TRUE(late->hasFlag(kShown));
    EXPECT_FALSE(late->hasFlag(kVisible));
    TColored* quiet = initObject(new TColored(back, "quiet", ARect(0, 0, 5, 5), kPaintYellow));
    back->show();
    EXPECT_TRUE(grand->hasFlag(kVisible));
    EXPECT_TRUE(late->hasFlag(kVisible));
    EXPECT_FALSE(quiet->hasFlag(kVisible));

    // Enabling: the effective state needs the parent's; a descendant that does not want
    // it stays disabled throughout.
    quiet->setEnabled(false);
    back->setEnabled(false);
    for (ADisplayComponent* d :
         {static_cast<ADisplayComponent*>(back), static_cast<ADisplayComponent*>(grand),
          static_cast<ADisplayComponent*>(quiet)})
        EXPECT_FALSE(d->hasFlag(ADisplayComponent::kEnabled));
    EXPECT_TRUE(grand->hasFlag(ADisplayComponent::kEnableWanted));
    back->setEnabled(true);
    EXPECT_TRUE(grand->hasFlag(ADisplayComponent::kEnabled));
    EXPECT_FALSE(quiet->hasFlag(ADisplayComponent::kEnabled));
}

TEST_F(DisplayTest, EachChangeOfVisibilityPostsChangeTen)
{
    buildScene();
    struct TCounting : TColored
    {
        using TColored::TColored;
        void changed(AChangeSet& codes) override
        {
            if (hasChangeCode(codes, 10))
                ++tens;
            TColored::changed(codes);
        }
        int tens = 0;
    };
    TCounting* c = shown(initObject(new TCounting(window->view, "c", ARect(0, 0, 5, 5), kPaintRed)));
    app->processPending();
    c->tens = 0;
    c->hide();
    app->processPending();
    c->show();
    app->processPending();
    EXPECT_EQ(c->tens, 2);
    EXPECT_FALSE(c->changeFlag(ADisplayComponent::kVisible, true)); // already set: nothing
}

TEST_F(DisplayTest, InvalidationFollowsMovesResizesAndVisibility)
{
    buildScene();
    window->validateAll();
    ASSERT_FALSE(window->isPending(15, 15));

    // Hiding invalidates the area it leaves.
    back->hide();
    RECT box = window->pendingBox();
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(box.right, 110);
    EXPECT_EQ(box.bottom, 70);
    window->validateAll();
    back->hide(); // already hidden: nothing
    EXPECT_TRUE(IsRectEmpty(&(box = window->pendingBox())));
    back->invalidate(); // invisible: nothing
    EXPECT_TRUE(IsRectEmpty(&(box = window->pendingBox())));
    back->show();
    window->update();

    // Moving by (5, 0) invalidates the old and the new area.
    window->validateAll();
    back->moveToFrame(ARect(15, 10, 115, 70));
    box = window->pendingBox();
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.right, 115);
    window->update();

    // Resizing in place from 100 by 60 to 120 by 60 invalidates only the strip gained.
    window->validateAll();
    back->moveToFrame(ARect(15, 10, 135, 70));
    box = window->pendingBox();
    EXPECT_EQ(box.left, 115);
    EXPECT_EQ(box.right, 135);
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(box.bottom, 70);
    // A moved component's descendants moved with it.
    EXPECT_EQ(grand->getWindowOffset(), APoint(35, 30));
}

TEST_F(DisplayTest, ImmediateAndDeferredRedraw)
{
    buildScene();
    window->validateAll();
    callLog().clear();
    back->redraw(true);
    EXPECT_TRUE(window->isPending(15, 15));
    EXPECT_TRUE(callLog().entries.empty());
    window->validateAll();
    back->redrawRect(ARect(0, 0, 0, 0), false); // empty: nothing
    EXPECT_TRUE(callLog().entries.empty());
    back->redraw(false);
    EXPECT_EQ(entriesStartingWith("draw"), (std::vector<std::string>{"draw back", "draw grand"}));
    EXPECT_FALSE(window->isPending(15, 15));
}

// A component set to deferred drawing only invalidates, even when asked to draw at once;
// each change of the setting invalidates it, and the window's update draws it.
TEST_F(DisplayTest, DeferredDrawingTurnsEveryRedrawIntoAnInvalidation)
{
    buildScene();
    window->validateAll();
    back->setDeferredDrawing(true);
    EXPECT_TRUE(window->isPending(15, 15)) << "the change invalidates";
    window->validateAll();
    back->setDeferredDrawing(true);
    EXPECT_FALSE(window->isPending(15, 15)) << "no change, nothing invalidated";
    callLog().clear();
    back->redraw(false);
    back->redrawRect(ARect(0, 0, 10, 10), false);
    EXPECT_TRUE(entriesStartingWith("draw").empty());
    EXPECT_TRUE(window->isPending(15, 15));
    // The window's update paints the invalid area, with the part of front that lies over it.
    window->update();
    EXPECT_EQ(entriesStartingWith("draw"),
              (std::vector<std::string>{"draw back", "draw grand", "draw front"}));
    EXPECT_FALSE(window->isPending(15, 15));
    // Another component keeps drawing at once.
    callLog().clear();
    front->redraw(false);
    EXPECT_EQ(entriesStartingWith("draw"), (std::vector<std::string>{"draw front"}));
    // Turned off: immediate again.
    back->setDeferredDrawing(false);
    window->validateAll();
    callLog().clear();
    back->redraw(false);
    EXPECT_EQ(entriesStartingWith("draw"), (std::vector<std::string>{"draw back", "draw grand"}));
    EXPECT_FALSE(window->isPending(15, 15));
}

// What the window holds pending over a component is drawn at once, and only that: the
// pending area beyond the component stays for the window's paint. A hidden component
// draws nothing.
TEST_F(DisplayTest, RedrawingTheUpdateRegionDrawsWhatIsPendingOverTheComponent)
{
    buildScene();
    window->validateAll();
    // Over back's top-left corner and beyond it, short of grand at (30, 30).
    const RECT corner{0, 0, 25, 25};
    InvalidateRect(window->hwnd, &corner, FALSE);
    callLog().clear();
    back->redrawUpdateRegion();
    EXPECT_EQ(entriesStartingWith("draw"), std::vector<std::string>{"draw back"});
    EXPECT_FALSE(window->isPending(20, 20));
    EXPECT_TRUE(window->isPending(5, 5));

    back->hide();
    window->update();
    window->validateAll();
    InvalidateRect(window->hwnd, &corner, FALSE);
    callLog().clear();
    back->redrawUpdateRegion();
    EXPECT_TRUE(callLog().entries.empty());
    EXPECT_TRUE(window->isPending(20, 20));
}

// A see-through component is redrawn by the nearest ancestor with a window of its own,
// over the same screen area: what lies behind it is drawn again with it.
TEST_F(DisplayTest, ATransparentComponentIsRedrawnThroughItsWindowsComponent)
{
    buildScene();
    front->setTransparent(true);
    EXPECT_FALSE(front->hasFlag(ADisplayComponent::kOpaque));
    window->update();
    window->validateAll();
    callLog().clear();
    front->redraw(false);
    EXPECT_EQ(entriesStartingWith("draw"),
              (std::vector<std::string>{"draw back", "draw grand", "draw front"}));
    EXPECT_FALSE(window->isPending(100, 60));
    // Clearing the transparency does not bring the opacity back.
    front->setTransparent(false);
    EXPECT_FALSE(front->hasFlag(ADisplayComponent::kTransparent));
    EXPECT_FALSE(front->hasFlag(ADisplayComponent::kOpaque));

    // An empty region draws nothing and leaves what is pending pending.
    window->view->invalidate();
    callLog().clear();
    back->redrawRect(ARect(5, 5, 5, 5), false);
    EXPECT_TRUE(callLog().entries.empty());
    EXPECT_TRUE(window->isPending(15, 15));

    // A component that does not draw offscreen cannot be kept out of a buffer.
    front->setOffscreenExcluded(true);
    EXPECT_FALSE(front->hasFlag(ADisplayComponent::kOffscreenExcluded));
}

TEST_F(DisplayTest, ClipToAncestorsCutsTheRegionAtEachFlaggedLevel)
{
    buildScene();
    ARegion big(ARect(-500, -500, 500, 500));
    EXPECT_EQ(grand->clipToAncestors(big).getBounds(), ARect(-500, -500, 500, 500));
    grand->changeFlag(ADisplayComponent::kClipToParent, true);
    EXPECT_EQ(grand->clipToAncestors(big).getBounds(), ARect(-20, -20, 80, 40)); // back's bounds
    back->changeFlag(ADisplayComponent::kClipToParent, true);
    EXPECT_EQ(grand->clipToAncestors(big).getBounds(), ARect(-20, -20, 80, 40));
    back->moveToFrame(ARect(-10, -10, 90, 50)); // now partly outside the window's view
    EXPECT_EQ(grand->clipToAncestors(big).getBounds(), ARect(-10, -10, 80, 40));
}

TEST_F(DisplayTest, ChildrenAreLaidOutByTheirRulesAgainstTheirParent)
{
    ADisplayComponent* panel = colored(window->view, "panel", ARect(20, 10, 180, 110), kPaintRed);
    TColored* filler = shown(initObject(new TColored(panel, "fill", gFillFrame, kPaintBlue)));
    TColored* edge =
        initObject(new TColored(panel, "edge",
                                AResizeRect(AResizeCoord(-15, 0x1020, 0), AResizeCoord(0, 0x1030, 0),
                                            AResizeCoord(0, 0x1030, 0), AResizeCoord(10, 0x0010, 0)),
                                kPaintGreen));
    edge->setId(5);
    edge->show();
    // Under its sibling: the sibling's left and right edges, its bottom edge as top.
    TColored* below =
        shown(initObject(new TColored(panel, "below",
                                      AResizeRect(AResizeCoord(0, 0x4020, 5), AResizeCoord(0, 0x4030, 5),
                                                  AResizeCoord(0, 0x4020, 5), AResizeCoord(20, 0x0010, 0)),
                                      kPaintYellow)));
    app->processPending();
    EXPECT_EQ(filler->getFrame(), ARect(0, 0, 160, 100));
    EXPECT_EQ(edge->getFrame(), ARect(145, 0, 160, 10));
    EXPECT_EQ(below->getFrame(), ARect(145, 10, 160, 30)); // under its sibling
    EXPECT_EQ(below->getWindowOffset(), APoint(165, 20));
    // The parent's resize moves the children that follow its edges.
    panel->moveToFrame(ARect(20, 10, 120, 110));
    EXPECT_EQ(edge->getFrame(), ARect(85, 0, 100, 10));
}

// A resize frame applied at once leaves the parent to be placed anew; when its layout moves
// it, the children and their own children, laid out again at the same local place, move
// with it in the window, as a sizer's neighbours do.
TEST_F(DisplayTest, AParentPlacedAnewCarriesItsChildrenAlong)
{
    ADisplayComponent* panel = colored(window->view, "panel", ARect(20, 10, 180, 110), kPaintRed);
    TColored* filler = shown(initObject(new TColored(panel, "fill", gFillFrame, kPaintBlue)));
    TColored* inner = shown(initObject(new TColored(filler, "inner", ARect(5, 5, 25, 25), kPaintGreen)));
    app->processPending();
    const struct
    {
        const char* how;
        ARect frame;
    } cases[] = {
        {"left edge right, narrower", ARect(60, 10, 180, 110)},
        {"moved down, same size", ARect(60, 40, 180, 140)},
        {"back where it was", ARect(20, 10, 180, 110)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        panel->setResizeFrame(AResizeRect(c.frame), false);
        window->view->layoutChildren();
        EXPECT_EQ(panel->getFrame(), c.frame);
        const APoint at = panel->getBoundsInWindow().topLeft();
        EXPECT_EQ(filler->getBoundsInWindow().topLeft(), at);
        EXPECT_EQ(inner->getBoundsInWindow().topLeft(), APoint(at.h + 5, at.v + 5));
    }
}

TEST_F(DisplayTest, SizerBoxesFrameTheirRingInTheirParent)
{
    struct Case
    {
        uint16_t style;
        bool onTargetChain;
        bool thin, focus;
    } cases[] = {
        {0, true, false, false},  {1, false, true, false},
        {2, false, false, false}, // the focus frame needs the target chain
        {2, true, false, true},   {3, true, true, true},
    };
    for (const Case& c : cases) {
        ASizerBox* box = initObject(new ASizerBox(window->view, 0, AResizeRect(ARect(50, 30, 150, 90))));
        box->fBoxStyle = c.style;
        box->show();
        if (c.onTargetChain)
            box->setComponentFlag(AComponent::kTargetChain, true);
        window->view->invalidate();
        window->update();
        std::vector<uint32_t> px = window->pixels();
        auto at = [&](int x, int y) { return px[static_cast<size_t>(y * window->width + x)]; };
        // The thin frame runs one pixel outside the stored frame, the focus frame near the
        // ring's outer edge.
        EXPECT_EQ(at(100, 29) != kWhite, c.thin) << c.style;
        EXPECT_EQ(at(100, 27) != kWhite, c.focus) << c.style;
        EXPECT_EQ(at(100, 60), kWhite) << "a sizer box paints nothing of its own";
        deleteObject(box);
    }
}

// The thin frame is drawn only for an update rectangle that overlaps it: one that only
// shares a side with it leaves it alone.
TEST_F(DisplayTest, ASizerBoxFramesOnlyForAnUpdateThatOverlapsTheFrame)
{
    ASizerBox* box = initObject(new ASizerBox(window->view, 0, AResizeRect(ARect(50, 30, 150, 90))));
    box->fBoxStyle = 1;
    app->processPending(); // left hidden: the window's own paints draw no frame
    struct Case
    {
        ARect update;
        int x, y; // a pixel of the thin frame on the side concerned
        bool drawn;
    } cases[] = {
        {ARect(0, 0, 200, 29), 100, 29, false},
        {ARect(0, 0, 200, 30), 100, 29, true},
        {ARect(151, 0, 200, 120), 150, 60, false},
        {ARect(150, 0, 200, 120), 150, 60, true},
    };
    for (const Case& c : cases) {
        window->view->invalidate();
        window->update();
        ARegion all(window->view->getLocalBounds());
        {
            AWindowDisplayLock lock(window->view, &all);
            box->drawBorder(window->view, box->getVisibleFrame(), c.update);
        }
        std::vector<uint32_t> px = window->pixels();
        EXPECT_EQ(px[static_cast<size_t>(c.y * window->width + c.x)] != kWhite, c.drawn)
            << c.update.left << "," << c.update.top << "," << c.update.right << "," << c.update.bottom;
    }
    deleteObject(box);
}

// The ring lies outside the box: the hit test takes only the stored frame. The focus frame
// comes and goes with the target, since each change of the box's target-chain bit
// repaints the ring.
TEST_F(DisplayTest, ASizerBoxsFocusFrameFollowsTheTargetInAndOutOfIt)
{
    ASizerBox* box = initObject(new ASizerBox(window->view, 0, AResizeRect(ARect(50, 30, 150, 90))));
    box->fBoxStyle = 2;
    box->show();
    TColored* inside = colored(box, "inside", ARect(10, 10, 40, 40), kPaintGreen);
    TColored* outside = colored(window->view, "outside", ARect(0, 100, 20, 120), kPaintBlue);
    app->processPending();
    EXPECT_EQ(window->view->hitTest(APoint(48, 60), nullptr, false), window->view) << "in the ring";
    EXPECT_EQ(window->view->hitTest(APoint(50, 60), nullptr, false), box);
    window->view->invalidate();
    window->update();
    auto focusShown = [&] {
        std::vector<uint32_t> px = window->pixels();
        return px[static_cast<size_t>(27 * window->width + 100)] != kWhite;
    };
    ASSERT_FALSE(focusShown());

    ASSERT_EQ(inside->becomeTarget(false), 1);
    EXPECT_TRUE(window->isPending(100, 27)) << "the ring is repainted";
    window->update();
    EXPECT_TRUE(focusShown());

    ASSERT_EQ(outside->becomeTarget(false), 1);
    EXPECT_TRUE(window->isPending(100, 27));
    window->update();
    EXPECT_FALSE(focusShown());
    deleteObject(outside);
    deleteObject(box);
}

namespace {

// Follows a drag from a press on its component to the release.
class TTracker : public ATracker
{
public:
    using ATracker::ATracker;
    void movedHook() override
    {
        callLog().add("moved " + std::to_string(current().x) + "," + std::to_string(current().y));
    }
    ACommand* endCommand() override
    {
        callLog().add("end " + std::to_string(current().x) + "," + std::to_string(current().y));
        return gNoChangeCommand;
    }
};

// Starts a tracker on every press.
class TDragger : public TColored
{
public:
    using TColored::TColored;
    ACommand* doMouseDown(ALocatedPoint& e) override { return (new TTracker(this, e))->start(e); }
};

} // namespace

TEST_F(DisplayTest, APopDownClosesOnAPressOutsideIt)
{
    buildScene();
    TColored* pop = colored(window->view, "pop", ARect(120, 10, 190, 60), kPaintYellow);
    TColored* inside = colored(pop, "inside", ARect(5, 5, 30, 30), kPaintGreen);
    TColored* cover = colored(window->view, "cover", ARect(150, 40, 200, 80), kPaintRed);
    struct Case
    {
        const char* what;
        int x, y;
        bool insideAnswers;
        bool stillOpen;
        std::vector<std::string> log;
        size_t beeps;
    } cases[] = {
        {"a press handled inside it", 130, 20, true, true, {"down inside 5,5"}, 0},
        {"an unhandled press inside bubbles up to it",
         130,
         20,
         false,
         false,
         {"down inside 5,5", "down pop 10,10"},
         0},
        {"a press elsewhere", 15, 15, false, false, {"down back 5,5"}, 0},
        // Redirected into it, the press reaches its own level, which closes it.
        {"a press on another component inside its rectangle is redirected",
         160,
         50,
         false,
         false,
         {"down pop 40,40"},
         1},
    };
    for (const Case& c : cases) {
        ADisplayComponent::setPopDown(nullptr);
        pop->show();
        ADisplayComponent::setPopDown(pop);
        inside->fAnswers = c.insideAnswers;
        pop->fAnswers = c.insideAnswers;
        callLog().clear();
        vqtest::resetDisplayRecords();
        SendMessageA(window->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(c.x, c.y));
        EXPECT_EQ(entriesStartingWith("down"), c.log) << c.what;
        EXPECT_EQ(pop->isVisible(), c.stillOpen) << c.what;
        EXPECT_EQ(vqtest::beeps().size(), c.beeps) << c.what;
    }
    ADisplayComponent::setPopDown(nullptr);
    ASSERT_NE(cover, nullptr);
}

// A pop-down is drawn in its window, whose painting never covers the window's children:
// while it shows, a child window it lies over is cut where it lies, for the eye and the
// mouse; moved off the child, or gone, it leaves the child whole.
TEST_F(DisplayTest, AShownPopDownIsCutOutOfTheChildWindowsItLiesOver)
{
    buildScene();
    TColored* pop = colored(window->view, "pop", ARect(120, 10, 190, 60), kPaintYellow);
    pop->hide();
    HWND child = CreateWindowExA(0, "STATIC", nullptr, WS_CHILD | WS_VISIBLE, 170, 30, 25, 80, window->hwnd,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    const auto onScreen = [this](int x, int y) {
        POINT p{x, y};
        ClientToScreen(window->hwnd, &p);
        return p;
    };
    const auto whole = [&] {
        HRGN probe = CreateRectRgn(0, 0, 0, 0);
        const bool none = GetWindowRgn(child, probe) == ERROR;
        DeleteObject(probe);
        return none && WindowFromPoint(onScreen(180, 40)) == child;
    };
    EXPECT_TRUE(whole());

    pop->show();
    ADisplayComponent::setPopDown(pop);
    window->update();
    EXPECT_EQ(vqtest::clientPixel(window->hwnd, 180, 40), kPaintYellow);
    EXPECT_EQ(WindowFromPoint(onScreen(180, 40)), window->hwnd);
    EXPECT_EQ(WindowFromPoint(onScreen(180, 80)), child);

    // Moved clear of the child while it shows.
    pop->moveToFrame(ARect(20, 10, 90, 60));
    window->update();
    EXPECT_TRUE(whole());
    pop->moveToFrame(ARect(120, 10, 190, 60));
    EXPECT_EQ(WindowFromPoint(onScreen(180, 40)), window->hwnd);

    // Closed by a press elsewhere; hidden and shown again as the pop-down; then no longer it.
    SendMessageA(window->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(15, 15));
    EXPECT_FALSE(pop->isVisible());
    EXPECT_TRUE(whole());
    pop->show();
    ADisplayComponent::setPopDown(pop);
    EXPECT_EQ(WindowFromPoint(onScreen(180, 40)), window->hwnd);
    pop->hide();
    EXPECT_TRUE(whole());
    pop->show();
    EXPECT_EQ(WindowFromPoint(onScreen(180, 40)), window->hwnd);
    ADisplayComponent::setPopDown(nullptr);
    EXPECT_TRUE(whole());
    DestroyWindow(child);
}

TEST_F(DisplayTest, AnActiveTrackerTakesEveryMoveAndTheRelease)
{
    buildScene();
    TDragger* dragger =
        shown(initObject(new TDragger(window->view, "drag", ARect(120, 10, 190, 30), kPaintYellow)));
    SendMessageA(window->hwnd, WM_MOUSEMOVE, 0, at(130, 20));
    ASSERT_EQ(app->getHoverComponent(), dragger);
    SendMessageA(window->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at(130, 20));
    ASSERT_NE(app->getTracker(), nullptr);
    callLog().clear();
    SendMessageA(window->hwnd, WM_MOUSEMOVE, MK_LBUTTON, at(150, 25)); // over the dragger
    SendMessageA(window->hwnd, WM_MOUSEMOVE, MK_LBUTTON, at(100, 50)); // over another component
    SendMessageA(window->hwnd, WM_LBUTTONUP, 0, at(300, 300));         // far outside
    // Points in the dragger's coordinates, held inside its bounds (right and bottom included).
    EXPECT_EQ(callLog().entries, (std::vector<std::string>{"moved 30,15", "moved 0,20", "end 70,20"}));
    EXPECT_EQ(app->getTracker(), nullptr);
    EXPECT_EQ(app->getHoverComponent(), dragger); // the drag did not change it
}

TEST_F(DisplayTest, CheckMouseOverEntersTheComponentUnderTheCursorAfresh)
{
    buildScene();
    POINT origin{0, 0};
    ClientToScreen(window->hwnd, &origin);
    SetCursorPos(origin.x + 35, origin.y + 35);
    SendMessageA(window->hwnd, WM_MOUSEMOVE, 0, at(35, 35));
    ASSERT_EQ(app->getHoverComponent(), grand);
    callLog().clear();
    grand->checkMouseOver();
    EXPECT_EQ(callLog().entries, (std::vector<std::string>{"exit grand", "enter grand"}));
    // With the cursor over no enabled component of the chain, nothing is under the mouse.
    SetCursorPos(origin.x + 500, origin.y + 500);
    callLog().clear();
    grand->checkMouseOver();
    EXPECT_EQ(callLog().entries, std::vector<std::string>{"exit grand"});
    EXPECT_EQ(app->getHoverComponent(), nullptr);
}

TEST_F(DisplayTest, ASetVisibleCommandAppliesItsVisibilityToTheNativeWindowAfterTheEvent)
{
    ASSERT_TRUE(IsWindowVisible(window->hwnd));
    AComponent::doCommand(initObject(new ASetVisibleCommand(window->view, false)));
    EXPECT_TRUE(IsWindowVisible(window->hwnd)); // not before the update pass
    app->processPending();
    EXPECT_FALSE(IsWindowVisible(window->hwnd));
    AComponent* plain = initObject(new AComponent(app, 0));
    AComponent::doCommand(initObject(new ASetVisibleCommand(plain, true)));
    app->processPending(); // not a display component: nothing
    EXPECT_FALSE(IsWindowVisible(window->hwnd));
    deleteObject(plain);
}

TEST_F(DisplayTest, FlagsTakenAtAttachment)
{
    buildScene();
    // Attaching to a parent whose children are placed queues a layout of that parent,
    // which the changes processed at the end of the initialisation carry out.
    ASSERT_TRUE(back->hasFlag(ADisplayComponent::kChildrenPlaced));
    TColored* late = initObject(new TColored(back, "late", ARect(0, 0, 5, 5), kPaintRed));
    EXPECT_TRUE(late->hasFlag(ADisplayComponent::kFramePlaced));
    EXPECT_TRUE(back->hasFlag(ADisplayComponent::kChildrenPlaced));
    EXPECT_FALSE(app->relayoutQueue().contains(back));
    // A parent that is not placed yet places its children when it is placed: no request.
    TColored* unplaced = initObject(new TColored(app, "unplaced", ARect(0, 0, 5, 5), kPaintRed));
    TColored* child = initObject(new TColored(unplaced, "child", ARect(0, 0, 5, 5), kPaintRed));
    EXPECT_FALSE(app->relayoutQueue().contains(unplaced));
    EXPECT_FALSE(child->hasFlag(ADisplayComponent::kFramePlaced));
    deleteObject(unplaced);

    // Under an offscreen root a child draws into the buffer unless it keeps out of it.
    AOffscreenRoot* root = new AOffscreenRoot();
    root->setParentLink(window->view);
    initObject(root);
    EXPECT_TRUE(root->hasFlag(ADisplayComponent::kOffscreenRoot));
    auto attachedUnder = [](ADisplayComponent* parent, bool excluded) {
        ADisplayComponent* c = new ADisplayComponent(parent, 0, AResizeRect(ARect(0, 0, 5, 5)));
        c->changeFlag(ADisplayComponent::kOffscreenExcluded, excluded);
        return initObject(c);
    };
    ADisplayComponent* drawn = attachedUnder(root, false);
    EXPECT_TRUE(drawn->hasFlag(ADisplayComponent::kOffscreenDrawn));
    ADisplayComponent* kept = attachedUnder(root, true);
    EXPECT_FALSE(kept->hasFlag(ADisplayComponent::kOffscreenDrawn));
    EXPECT_TRUE(kept->hasFlag(ADisplayComponent::kOffscreenExcluded));
    ADisplayComponent* elsewhere = attachedUnder(back, true); // no buffer above: the mark goes
    EXPECT_FALSE(elsewhere->hasFlag(ADisplayComponent::kOffscreenExcluded));
    late->setOffscreenExcluded(true); // does not draw offscreen: unchanged
    EXPECT_FALSE(late->hasFlag(ADisplayComponent::kOffscreenExcluded));
    drawn->setOffscreenExcluded(true);
    EXPECT_TRUE(drawn->hasFlag(ADisplayComponent::kOffscreenExcluded));
    EXPECT_FALSE(drawn->hasFlag(ADisplayComponent::kOffscreenDrawn));
    deleteObject(root);

    // Transparency clears opacity, which clearing it does not restore.
    late->setTransparent(true);
    late->setTransparent(false);
    EXPECT_FALSE(late->hasFlag(ADisplayComponent::kOpaque));
}

TEST_F(DisplayTest, FramesInGlobalCoordinatesCentringAndScrolledOrigins)
{
    buildScene();
    TColored* wide = colored(window->view, "wide", ARect(0, 0, 101, 40), kPaintRed);
    TColored* box = colored(wide, "box", ARect(0, 0, 50, 10), kPaintBlue);
    // Centring a frame 50 wide on one 101 wide makes it 51 wide, 25 pixels in.
    box->center(false, wide);
    EXPECT_EQ(box->getFrame(), ARect(25, 15, 76, 25));
    EXPECT_EQ(box->getGlobalFrame().left - wide->getGlobalFrame().left, 25);

    // A frame given by rules follows them: setFrame changes nothing.
    TColored* ruled = shown(initObject(new TColored(wide, "ruled", gFillFrame, kPaintGreen)));
    ARect before = ruled->getFrame();
    ruled->setFrame(ARect(0, 0, 5, 5), false);
    EXPECT_EQ(ruled->getFrame(), before);

    // A component whose origin is scrolled to (0, 200).
    struct TScrolled : TColored
    {
        using TColored::TColored;
        APoint getOrigin() override { return APoint(0, 200); }
    };
    TScrolled* scrolled =
        shown(initObject(new TScrolled(window->view, "scrolled", ARect(10, 10, 60, 40), kPaintYellow)));
    EXPECT_EQ(scrolled->getLocalBounds(), ARect(0, 200, 50, 230));
    EXPECT_EQ(scrolled->localToGlobal(APoint(0, 200)), scrolled->getGlobalPosition());
    POINT origin{0, 0};
    ClientToScreen(window->hwnd, &origin);
    EXPECT_EQ(scrolled->getGlobalPosition(), APoint(origin.x + 10, origin.y + 10));
}

TEST_F(DisplayTest, AGrowBoxHasANativeSizeBoxAndShowingItUnderAnOffscreenRootLocksTheWindow)
{
    AOffscreenRoot* root = new AOffscreenRoot();
    root->setParentLink(window->view);
    initObject(root);
    root->show();
    AGrowBox* grow = new AGrowBox(root, 0, AResizeRect(ARect(170, 90, 190, 110)));
    initObject(grow);
    ASSERT_NE(grow->getHwnd(), nullptr);
    EXPECT_TRUE(grow->hasOwnWindow());
    // Having a window of its own, it never draws into the buffer.
    app->processPending();
    EXPECT_FALSE(grow->hasFlag(ADisplayComponent::kOffscreenDrawn));
    grow->show();
    EXPECT_EQ(app->getLockedComponent(), window->view);
    EXPECT_TRUE(IsWindowVisible(grow->getHwnd()));
    app->lockWindowUpdate(nullptr);
    HWND hwnd = grow->getHwnd();
    // Hidden again while already hidden, it still goes through the lock; the command's
    // action, which first asks the window, leaves it alone.
    grow->hideNative();
    ASSERT_FALSE(IsWindowVisible(hwnd));
    app->lockWindowUpdate(nullptr);
    grow->hideNative();
    EXPECT_EQ(app->getLockedComponent(), window->view);
    app->lockWindowUpdate(nullptr);
    AComponent::doCommand(initObject(new ASetVisibleCommand(grow, false)));
    app->processPending();
    EXPECT_EQ(app->getLockedComponent(), nullptr);
    AComponent::doCommand(initObject(new ASetVisibleCommand(grow, true)));
    app->processPending();
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_EQ(app->getLockedComponent(), nullptr) << "the command's action takes no lock";
    deleteObject(root);
    EXPECT_FALSE(IsWindow(hwnd));
    // Under no offscreen root, nothing is locked.
    AGrowBox* loose = initObject(new AGrowBox(window->view, 0, AResizeRect(ARect(170, 90, 190, 110))));
    loose->show();
    loose->hideNative();
    EXPECT_FALSE(IsWindowVisible(loose->getHwnd()));
    EXPECT_EQ(app->getLockedComponent(), nullptr);
    deleteObject(loose);
}

namespace {

// Takes the drawing of its component over before it draws.
class TDrawingBehavior : public ABehavior
{
    VQ_DECLARE_CLASS(TDrawingBehavior)
public:
    TDrawingBehavior() = default;
    explicit TDrawingBehavior(AComponent* parent) : ABehavior(parent, 0) {}
    bool draw(ARegion&, bool before) override
    {
        callLog().add(before ? "behaviour before" : "behaviour after");
        return before;
    }
};
VQ_IMPLEMENT_CLASS(TDrawingBehavior, ABehavior, "TestDrawingBehavior", 0)

} // namespace

TEST_F(DisplayTest, ABehaviourThatTakesTheDrawingOverSuppressesTheComponentsOwn)
{
    buildScene();
    initObject(new TDrawingBehavior(back));
    callLog().clear();
    window->view->invalidate();
    window->update();
    EXPECT_EQ(callLog().entries, (std::vector<std::string>{"behaviour before", "draw grand", "draw front"}));
    // The background is still erased and the children still painted.
    EXPECT_EQ(window->pixel(15, 15), kWhite);
    EXPECT_EQ(window->pixel(35, 35), rgbPixel(kPaintGreen));
}

TEST_F(DisplayTest, DeferredResizeFramesWaitForTheLayoutPass)
{
    buildScene();
    ARect before = grand->getFrame();
    grand->setResizeFrame(AResizeRect(AResizeCoord(1, 0x1030, 0), AResizeCoord(2, 0x1030, 0),
                                      AResizeCoord(30, 0x0010, 0), AResizeCoord(38, 0x0010, 0)),
                          true);
    // Placed: the frame stays on screen until its parent lays it out again.
    EXPECT_EQ(grand->getFrame(), before);
    EXPECT_FALSE(back->hasFlag(ADisplayComponent::kChildrenPlaced));
    EXPECT_TRUE(app->relayoutQueue().contains(back));
    app->processPending();
    EXPECT_EQ(grand->getFrame(), ARect(1, 2, 31, 40));

    // Not yet placed: it takes the provisional frame at once.
    TColored* fresh = initObject(new TColored(back, "fresh", ARect(0, 0, 1, 1), kPaintRed));
    fresh->setFramePlaced(false);
    fresh->setResizeFrame(AResizeRect(AResizeCoord(0, 0x1030, 0), AResizeCoord(0, 0x1030, 0),
                                      AResizeCoord(20, 0x0010, 0), AResizeCoord(0, 0x1030, 0)),
                          true);
    EXPECT_EQ(fresh->getFrame(), ARect(-1000, -1000, -500, -500)); // its extents depend on the parent
    app->processPending();
    EXPECT_EQ(fresh->getFrame(), ARect(0, 0, 20, 60));

    // Without a display parent the component itself is queued.
    TColored* loose = initObject(new TColored(app, "loose", ARect(0, 0, 1, 1), kPaintRed));
    loose->setResizeFrame(AResizeRect(ARect(0, 0, 2, 2)), true);
    EXPECT_TRUE(app->relayoutQueue().contains(loose));
    loose->setParent(nullptr);
    app->relayoutQueue().remove(loose);
    deleteObject(loose);
}

namespace {

// Logs what the walk asks of it, with the rectangles; paints its colour over its bounds
// when it has one.
class TWalker : public ADisplayComponent
{
public:
    TWalker(AComponent* parent, std::string label, const ARect& frame, int32_t ring = 0)
        : ADisplayComponent(parent, 0, AResizeRect(frame)), fLabel(std::move(label)), fRing(ring)
    {
    }
    ARect getVisibleFrame() override
    {
        const ARect f = getFrame();
        return ARect(f.left - fRing, f.top - fRing, f.right + fRing, f.bottom + fRing);
    }
    bool hasOwnWindow() override { return fOwnWindow || ADisplayComponent::hasOwnWindow(); }
    void eraseBackground(const ARect& r) override { log("erase", r); }
    bool draw(const ARect& r) override
    {
        log("draw", r);
        if (fColor)
            gGraphicSystem->currentContext()->fillRect(getLocalBounds(), fColor);
        return true;
    }
    void drawBorder(ADisplayComponent*, const ARect&, const ARect& update) override { log("border", update); }
    void log(const char* what, const ARect& r)
    {
        std::string text = std::string(what) + " " + fLabel + " ";
        if (r.right <= r.left || r.bottom <= r.top)
            text += "empty";
        else
            text += std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
                    "," + std::to_string(r.bottom);
        callLog().add(text);
    }

    std::string fLabel;
    int32_t fRing;
    bool fOwnWindow = false;
    COLORREF fColor = 0;
};

} // namespace

// What each component of a small tree is asked to paint, in order: the parent's background
// and drawing clipped to what no opaque child covers, then each child's border ring and the
// child itself.
TEST_F(DisplayTest, TheWalkGivesEachComponentItsShareInOrder)
{
    enum Scene { kAlone, kCovered, kRinged, kThroughTransparent, kOwnWindow, kOnlyRing, kHidden, kExcluded };
    const ARect all(0, 0, 200, 120);
    const std::string parentWhole = "erase P 0,0,100,80; draw P 0,0,100,80; ";
    const struct
    {
        Scene scene;
        ARect invalid; // in the window
        std::string log;
        const char* why;
    } cases[] = {
        {kAlone, all, parentWhole, "no children"},
        {kCovered, all, "erase P empty; draw P empty; erase C 0,0,100,80; draw C 0,0,100,80; ",
         "an opaque child over all of its parent"},
        {kRinged, all, parentWhole + "border C 16,16,64,64; erase C 0,0,40,40; draw C 0,0,40,40; ",
         "the ring of an opaque child, drawn after its parent"},
        {kThroughTransparent, all, parentWhole + "draw C 0,0,60,50; erase G 0,0,20,20; draw G 0,0,20,20; ",
         "an opaque grandchild seen through a transparent child"},
        {kOwnWindow, all, parentWhole + "border C 16,16,64,64; ",
         "a child with its own window: its ring only"},
        {kOnlyRing, ARect(26, 26, 74, 29),
         "erase P 16,16,64,19; draw P 16,16,64,19; border C 16,16,64,19; erase C empty; draw C empty; ",
         "a share that lies in the ring: the child is still drawn, with nothing"},
        {kHidden, all, parentWhole, "a hidden child"},
        {kExcluded, all, parentWhole, "a child kept for an offscreen root, without one"},
    };
    for (const auto& c : cases) {
        auto* parent = initObject(new TWalker(window->view, "P", ARect(10, 10, 110, 90)));
        parent->fColor = kPaintRed;
        parent->show();
        TWalker* child = nullptr;
        switch (c.scene) {
        case kAlone:
            break;
        case kCovered:
            child = initObject(new TWalker(parent, "C", ARect(0, 0, 100, 80)));
            break;
        case kRinged:
        case kOwnWindow:
        case kOnlyRing:
            child = initObject(new TWalker(parent, "C", ARect(20, 20, 60, 60), 4));
            child->fColor = kPaintBlue;
            break;
        case kThroughTransparent: {
            child = initObject(new TWalker(parent, "C", ARect(20, 20, 80, 70)));
            child->setOpaque(false);
            shown(initObject(new TWalker(child, "G", ARect(10, 10, 30, 30))));
            break;
        }
        case kHidden:
        case kExcluded:
            child = initObject(new TWalker(parent, "C", ARect(20, 20, 60, 60)));
            break;
        }
        if (child && c.scene != kHidden)
            child->show();
        app->processPending();
        if (c.scene == kOwnWindow)
            child->fOwnWindow = true;
        if (c.scene == kExcluded)
            child->changeFlag(ADisplayComponent::kOffscreenExcluded, true);
        window->view->invalidate();
        window->update();
        callLog().clear();
        window->view->invalidateRect(c.invalid);
        window->update();
        std::string log;
        for (const std::string& e : callLog().entries)
            log += e + "; ";
        EXPECT_EQ(log, c.log) << c.why;
        switch (c.scene) {
        case kRinged:
            EXPECT_EQ(window->pixel(27, 27), rgbPixel(kPaintRed)) << "the parent paints the ring";
            EXPECT_EQ(window->pixel(40, 40), rgbPixel(kPaintBlue)) << c.why;
            break;
        case kOwnWindow:
            EXPECT_EQ(window->pixel(40, 40), rgbPixel(kPaintRed))
                << "the parent's clip keeps the child's area";
            break;
        case kThroughTransparent:
            EXPECT_EQ(window->pixel(45, 45), kWhite) << "nothing drawn under the grandchild";
            EXPECT_EQ(window->pixel(35, 35), rgbPixel(kPaintRed)) << "the parent through the child";
            break;
        default:
            break;
        }
        if (child)
            child->fOwnWindow = false;
        deleteObject(parent);
        app->processPending();
    }
}
