// Sizer buttons: a handle dragged between two panes resizes both within the margins and
// the constraint, only along its own axes; with a follower the panes move on release.
#include "fw_appwindow_support.h"
#include "fw_support.h"
#include "fw_template_support.h"

#include "framework/application/fappli.h"
#include "framework/controls/fsizbut.h"
#include "framework/windows/fwindow.h"
#include "platform/testing/testing.h"

using fwtest::WindowAppTest;

namespace {

class TListener : public ASizerNodeListener
{
public:
    void nodeMoved(ASizerNode* node) override { ++fMoves[node->farEdge ? 0 : 1]; }
    int fMoves[2] = {0, 0};
};

class SizerTest : public WindowAppTest
{
protected:
    void SetUp() override
    {
        WindowAppTest::SetUp();
        ASSERT_TRUE(start("VqSizer", 640, 700, 0));
        openWindow(ARect(0, 0, 500, 650), "Panneaux");
    }
    // A 400 x 600 area split by a 6-pixel handle at y 100 between a top pane (id 1) and a
    // bottom one (id 2); the handle moves up and down only.
    void build(bool withFollower = false)
    {
        area = initObject(new ASizerGroup(window, 0, AResizeRect(ARect(0, 0, 400, 600))));
        top = initObject(new ADisplayComponent(area, 1, AResizeRect(ARect(0, 0, 400, 100))));
        bottom = initObject(new ADisplayComponent(area, 2, AResizeRect(ARect(0, 106, 400, 600))));
        if (withFollower)
            follower = initObject(new ADisplayComponent(area, 3, AResizeRect(ARect(0, 0, 1, 1))));
        button = initObject(new ASizerButton(area, 5, AResizeRect(ARect(0, 100, 400, 106)), false, true, 1, 2,
                                             withFollower ? 3 : 0));
        button->setMargins(ARect(0, 50, 0, 80));
        button->setNodeListener(&listener);
        for (ADisplayComponent* c : {static_cast<ADisplayComponent*>(area), top, bottom, follower,
                                     static_cast<ADisplayComponent*>(button)})
            if (c)
                c->show();
        button->setState(AClusterItem::kEnabled);
        drain();
    }
    void mouseTo(int x, int y) { WindowAppTest::mouseTo(area, x, y); }

    ASizerGroup* area = nullptr;
    ADisplayComponent* top = nullptr;
    ADisplayComponent* bottom = nullptr;
    ADisplayComponent* follower = nullptr;
    ASizerButton* button = nullptr;
    TListener listener;
};

TEST_F(SizerTest, DraggingTheHandleResizesBothPanesWithinTheMargins)
{
    build();
    EXPECT_EQ(button->beforeCount(), 1);
    EXPECT_EQ(button->afterCount(), 1);
    mouseTo(200, 103);
    vqtest::mouseDown();
    drain();
    struct Step
    {
        int y;
        int32_t handleTop;
    } steps[] = {
        {203, 200},          // down by 100
        {23, 50},            // up past the top margin: held at 50
        {590, 600 - 80 - 6}, // down past the bottom margin
        {303, 300},
    };
    for (const Step& s : steps) {
        mouseTo(350, s.y);
        EXPECT_EQ(button->getFrame().top, s.handleTop) << s.y;
        // Without a follower the panes follow during the drag, keeping their distances.
        EXPECT_EQ(top->getFrame().bottom, s.handleTop) << s.y;
        EXPECT_EQ(bottom->getFrame().top, s.handleTop + 6) << s.y;
        // A handle that moves up and down never changes a left or right edge.
        EXPECT_EQ(button->getFrame().left, 0);
        EXPECT_EQ(top->getFrame().right, 400);
        EXPECT_EQ(bottom->getFrame().left, 0);
        EXPECT_EQ(bottom->getFrame().bottom, 600);
    }
    vqtest::mouseUp();
    drain();
    EXPECT_EQ(button->getFrame().top, 300);
    EXPECT_EQ(top->getFrame(), ARect(0, 0, 400, 300));
    EXPECT_EQ(bottom->getFrame(), ARect(0, 306, 400, 600));
    EXPECT_GT(listener.fMoves[0], 0);
    EXPECT_EQ(listener.fMoves[0], listener.fMoves[1]);
}

TEST_F(SizerTest, WithAFollowerThePanesMoveOnRelease)
{
    build(true);
    EXPECT_EQ(button->getFollower(), follower);
    EXPECT_EQ(follower->getFrame(), button->getFrame());
    mouseTo(200, 103);
    vqtest::mouseDown();
    drain();
    mouseTo(200, 153);
    EXPECT_EQ(button->getFrame().top, 150);
    EXPECT_EQ(top->getFrame().bottom, 100);
    vqtest::mouseUp();
    drain();
    EXPECT_EQ(top->getFrame().bottom, 150);
    EXPECT_EQ(bottom->getFrame().top, 156);
    EXPECT_EQ(follower->getFrame(), button->getFrame());
}

TEST_F(SizerTest, ConstraintsMarginsAndNodes)
{
    build();
    // All zeros limit nothing; a constraint narrows the travel.
    button->setConstraint(ARect(0, 0, 0, 0));
    EXPECT_EQ(button->getConstraint(), ARect(0, 0, 0x7FFFFFFF, 0x7FFFFFFF));
    button->moveButtonTo(APoint(0, 10));
    EXPECT_EQ(button->getTravel(), ARect(0, 50, 400, 520));
    EXPECT_EQ(button->getFrame().top, 50);
    button->setConstraint(ARect(0, 200, 0, 400));
    button->moveButtonTo(APoint(0, 10));
    EXPECT_EQ(button->getFrame().top, 200);
    button->moveButtonTo(APoint(0, 500));
    EXPECT_EQ(button->getFrame().top, 400 - 6);
    EXPECT_EQ(top->getFrame().bottom, 394);
    EXPECT_EQ(bottom->getFrame().top, 400);
    // The same pane twice: one node.
    button->addNode(top, 1);
    EXPECT_EQ(button->beforeCount(), 1);
    EXPECT_EQ(fwtest::assertionOf([&] { button->addNodeById(77, 0); }).substr(0, 8), "fsizbut:");
}

// An area too small for both margins holds the handle at the first one, wherever it is
// asked to go: the panes before it keep their least size, none collapses to nothing.
TEST_F(SizerTest, MarginsThatCrossHoldTheHandleAtTheFirst)
{
    build();
    button->setMargins(ARect(0, 350, 0, 300));
    for (int32_t y : {10, 200, 350, 590}) {
        button->moveButtonTo(APoint(0, y));
        EXPECT_EQ(button->getTravel(), ARect(0, 350, 400, 350)) << y;
        EXPECT_EQ(button->getFrame().top, 350) << y;
        EXPECT_EQ(top->getFrame().bottom, 350) << y;
        EXPECT_EQ(bottom->getFrame().top, 356) << y;
    }
}

TEST_F(SizerTest, PanesOnlyBeforeTheHandleIgnoreTheFarMargins)
{
    area = initObject(new ASizerGroup(window, 0, AResizeRect(ARect(0, 0, 400, 600))));
    top = initObject(new ADisplayComponent(area, 1, AResizeRect(ARect(0, 0, 400, 100))));
    button = initObject(new ASizerButton(area, 5, AResizeRect(ARect(0, 100, 400, 106)), true, true, 1, 0));
    button->setMargins(ARect(10, 50, 30, 80));
    button->moveButtonTo(APoint(900, 900));
    EXPECT_EQ(button->getTravel(), ARect(10, 50, 400, 600));
    EXPECT_EQ(button->getFrame(), ARect(10, 594, 410, 600)); // wider than the travel: at its left
    EXPECT_EQ(top->getFrame().bottom, 594);
}

// Components whose configuring children are made while they attach, as a template
// makes them.
class TConfiguredPane : public ADisplayComponent
{
public:
    using ADisplayComponent::ADisplayComponent;
    void postAttach() override
    {
        ADisplayComponent::postAttach();
        initObject(new ASizeConstraintSetter(this, 3, AResizeCoord(-5, 0, 0)));
        initObject(new ASizeConstraintSetter(this, -1, AResizeCoord(99, 0, 0)));
    }
};

class TConfiguredButton : public ASizerButton
{
public:
    using ASizerButton::ASizerButton;
    void postAttach() override
    {
        ASizerButton::postAttach();
        initObject(new ASizerButtonConstrainer(this, ARect(0, 60, 0, 300)));
        initObject(new ASizerButtonNodeAdder(this, 2, 0));
    }
};

TEST_F(SizerTest, ConfiguratorsApplyTheirSettingAndLeave)
{
    area = initObject(new ASizerGroup(window, 0, AResizeRect(ARect(0, 0, 400, 600))));
    auto* pane = initObject(new TConfiguredPane(area, 1, AResizeRect(ARect(0, 0, 400, 100))));
    drain();
    EXPECT_EQ(pane->getResizeFrame()[3].fValue, -5);
    EXPECT_EQ(pane->getResizeFrame()[2].fValue, 400); // edge -1 changed nothing
    EXPECT_EQ(pane->children().count(), 0);
    auto* other = initObject(new ADisplayComponent(area, 2, AResizeRect(ARect(0, 106, 400, 600))));
    auto* b =
        initObject(new TConfiguredButton(area, 5, AResizeRect(ARect(0, 100, 400, 106)), false, true, 1, 0));
    drain();
    EXPECT_EQ(b->getConstraint(), ARect(0, 60, 0x7FFFFFFF, 300));
    EXPECT_EQ(b->afterCount(), 1);
    EXPECT_EQ(b->children().count(), 0);
    b->moveButtonTo(APoint(0, 0));
    EXPECT_EQ(b->getFrame().top, 60);
    EXPECT_EQ(other->getFrame().top, 66);
}

// From a template: the kind and value are texts read in any base; a setter of edge -1
// changes nothing; both leave.
TEST_F(SizerTest, TemplateSettersReadTheirTextsInAnyBase)
{
    fwtest::TemplateWriter w;
    w.header().list(1).display("ASizerGroup", 1, 0, 0, 100, 100).end();
    w.list(2);
    w.text("ASizeConstraintSetter").s16(0).end().s16(2).text("0x4020").text("-5").s16(7).end().list(0);
    w.text("ASizeConstraintSetter").s16(0).end().s16(-1).text("12").text("34").s16(0).end().list(0);
    ATemplateStream stream(w.bytes.data(), static_cast<int32_t>(w.bytes.size()));
    auto* group = objectCast<ADisplayComponent>(loadComponentFrom(window, stream, 0));
    ASSERT_NE(group, nullptr);
    drain();
    const AResizeRect frame = group->getResizeFrame();
    EXPECT_EQ(frame[2], AResizeCoord(-5, 0x4020, 7));
    EXPECT_EQ(frame[0], AResizeCoord(0, 0, 0));
    EXPECT_EQ(group->children().count(), 0);
    deleteObject(group);
}

} // namespace
