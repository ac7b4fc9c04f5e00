// The layout box: how sections share a pane's height, how links close one another, the
// visibility mask, and a toggle that the owning pane refuses.
#include "panes/lists/sections/layout.h"

#include "app/frame/appclass.h"
#include "framework/commands/fcommand.h"

#include "fw_support.h"
#include "fw_window_support.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using fwtest::FrameworkTest;
using fwtest::TestWindow;

// The owning pane, as a layout pane outside a main frame: the box fills its height and
// reports toggles to it.
class Owner : public ALayoutPane
{
public:
    Owner(AComponent* parent, const AResizeRect& frame) : ALayoutPane(parent, 1, frame) {}
    // A test window is no main frame: the pane does not look for one.
    void attachToParent() override { APane::attachToParent(); }
    int16_t sectionToggled(int16_t itemId, int16_t state) override
    {
        fToggles.push_back({itemId, state});
        return fAccept;
    }

    int16_t fAccept = 1;
    std::vector<std::pair<int16_t, int16_t>> fToggles;
};

class LayoutBox : public FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        fWindow = std::make_unique<TestWindow>(app, 300, 500);
        fOwner = initObject(new Owner(fWindow->view, AResizeRect(ARect(0, 0, 200, 400))));
    }
    void TearDown() override
    {
        fItems.clear();
        fWindow.reset();
        FrameworkTest::TearDown();
    }

    // A section of the pane: its component (id 100 + n, 50 pixels high) and its item.
    ALayoutItem* section(int32_t header = 23)
    {
        auto id = static_cast<int16_t>(100 + fItems.size());
        auto* c = initObject(new ADisplayComponent(fOwner, id, AResizeRect(ARect(0, 0, 200, 50))));
        fItems.push_back(std::make_unique<ALayoutItem>(c));
        fItems.back()->fHeaderLength = header;
        return fItems.back().get();
    }
    static std::pair<int32_t, int32_t> span(const ALayoutItem* item)
    {
        return {item->fComponent->getFrame().top, item->fComponent->getFrame().bottom};
    }

    std::unique_ptr<TestWindow> fWindow;
    Owner* fOwner = nullptr; // the window's
    std::vector<std::unique_ptr<ALayoutItem>> fItems;
};

using Span = std::pair<int32_t, int32_t>;

TEST_F(LayoutBox, OpenStretchSectionsShareWhatIsLeft)
{
    struct Case
    {
        const char* name;
        uint32_t open;
        Span spans[3];
        int16_t sharing;
    } cases[] = {
        // 400 - 28 - 3 * 23 - 2 * 10 = 283 over two: 141 each, one pixel left below.
        {"first and third", 5, {{28, 192}, {202, 225}, {235, 399}}, 2},
        {"all three", 7, {{28, 145}, {155, 272}, {282, 399}}, 3},
        {"second only", 2, {{28, 51}, {61, 367}, {377, 400}}, 1},
    };
    for (const Case& c : cases) {
        fItems.clear();
        ALayoutBox box(fOwner);
        box.fMargin = 28;
        box.fGap = 10;
        ALayoutItem* items[3] = {section(), section(), section()};
        for (int i = 0; i < 3; ++i)
            box.addItem(items[i], 1, (c.open >> i) & 1, nullptr);
        box.arrange();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(span(items[i]), c.spans[i]) << c.name << " item " << i;
        EXPECT_EQ(box.fOpenCount, c.sharing) << c.name;
        EXPECT_EQ(box.visibilityMask(), c.open) << c.name;
    }
}

TEST_F(LayoutBox, FixedAndOpenLengthSectionsTakeTheirOwnLength)
{
    ALayoutBox box(fOwner);
    box.fGap = 10;
    ALayoutItem* fixedClosed = section();
    fixedClosed->fFixedLength = 40;
    ALayoutItem* ownHeight = section(); // fixed length 0: its component's 50 pixels
    ALayoutItem* frise = section();
    frise->fOpenLength = 205;
    ALayoutItem* sharing = section();
    box.addItem(fixedClosed, 0, 0, nullptr);
    box.addItem(ownHeight, 0, 1, nullptr);
    box.addItem(frise, 1, 1, nullptr);
    box.addItem(sharing, 1, 1, nullptr);
    box.arrange();
    // Free: 400 - (40 + 50 + 205 + 23) - 30 = 52, all to the one sharing item.
    EXPECT_EQ(span(fixedClosed), Span(0, 40));
    EXPECT_EQ(span(ownHeight), Span(50, 100));
    EXPECT_EQ(span(frise), Span(110, 315));
    EXPECT_EQ(span(sharing), Span(325, 400));
    EXPECT_EQ(box.fOpenCount, 1) << "the open-length item does not share";

    // Closed, the open-length item shrinks to its header.
    frise->setVisible(0);
    box.arrange();
    EXPECT_EQ(span(frise), Span(110, 133));
    EXPECT_EQ(span(sharing), Span(143, 400));
}

TEST_F(LayoutBox, NothingIsClampedInAShortPane)
{
    fOwner->setResizeFrame(AResizeRect(ARect(0, 0, 200, 60)), false);
    ALayoutBox box(fOwner);
    box.fGap = 10;
    ALayoutItem* a = section();
    ALayoutItem* b = section();
    box.addItem(a, 1, 1, nullptr);
    box.addItem(b, 1, 1, nullptr);
    box.arrange();
    // 60 - 46 - 10 = 4 over two.
    EXPECT_EQ(span(a), Span(0, 25));
    EXPECT_EQ(span(b), Span(35, 60));

    fOwner->setResizeFrame(AResizeRect(ARect(0, 0, 200, 20)), false);
    box.arrange();
    // 20 - 46 - 10 = -36: each loses 18 under its header.
    EXPECT_EQ(span(a), Span(0, 5));
    EXPECT_EQ(span(b), Span(15, 20));
}

TEST_F(LayoutBox, EmptyBoxAndBoxWithNothingOpen)
{
    ALayoutBox box(fOwner);
    box.arrange();
    EXPECT_EQ(box.visibilityMask(), 0u);
    ALayoutItem* a = section();
    a->fComponent->setResizeFrame(AResizeRect(ARect(0, 7, 200, 30)), false);
    ALayoutItem* b = section();
    box.fGap = 10;
    box.addItem(a, 1, 0, nullptr);
    box.addItem(b, 1, 0, nullptr);
    // A saved mask naming none of the items: they keep their headers, the rest is empty.
    EXPECT_EQ(fwtest::assertionOf([&] { box.arrange(); }), "");
    EXPECT_EQ(span(a), Span(0, 23));
    EXPECT_EQ(span(b), Span(33, 56));
    EXPECT_EQ(box.fOpenCount, 0);
}

TEST_F(LayoutBox, LinkedSectionsCloseEachOther)
{
    ALayoutBox box(fOwner);
    ALayoutItem* a = section();
    ALayoutItem* b = section();
    ALayoutItem* c = section();
    box.addItem(a, 1, 1, nullptr);
    box.addItem(b, 1, 1, a); // linking two open items closes the one linked to
    box.addItem(c, 1, 1, nullptr);
    EXPECT_EQ(a->fVisible, 0);
    EXPECT_EQ(b->fVisible, 1);
    EXPECT_TRUE(a->isLinked(b) && b->isLinked(a));
    b->link(a, 1);
    EXPECT_EQ(b->fLinked.size(), 1u) << "no duplicates";
    box.arrange();

    // Opening a closes b; closing a opens b again.
    box.toggleItem(a);
    EXPECT_EQ(a->fVisible, 1);
    EXPECT_EQ(b->fVisible, 0);
    box.toggleItem(a);
    EXPECT_EQ(a->fVisible, 0);
    EXPECT_EQ(b->fVisible, 1);
    ASSERT_EQ(fOwner->fToggles.size(), 2u);
    EXPECT_EQ(fOwner->fToggles[0], std::make_pair(int16_t(100), int16_t(1)));
    EXPECT_EQ(fOwner->fToggles[1], std::make_pair(int16_t(100), int16_t(2)));
    EXPECT_EQ(box.visibilityMask(), 6u);
}

TEST_F(LayoutBox, CanHideOnlyWhenAnotherSectionShares)
{
    ALayoutBox box(fOwner);
    ALayoutItem* a = section();
    ALayoutItem* b = section();
    box.addItem(a, 1, 1, nullptr);
    box.addItem(b, 1, 0, nullptr);
    box.arrange();
    EXPECT_EQ(a->canHide(), 0) << "the only open sharing item";
    EXPECT_EQ(b->canHide(), 1) << "closed";
    b->setVisible(1);
    box.arrange();
    EXPECT_EQ(a->canHide(), 1);
    ALayoutItem* c = section();
    a->link(c, 0);
    b->setVisible(0);
    box.arrange();
    EXPECT_EQ(a->canHide(), 1) << "linked";
}

TEST_F(LayoutBox, RefusedToggleIsUndoneWithTheLinkRuleOnTheRestoredState)
{
    ALayoutBox box(fOwner);
    box.fGap = 10;
    ALayoutItem* a = section();
    ALayoutItem* b = section();
    ALayoutItem* fixed = section();
    box.addItem(a, 1, 0, nullptr);
    box.addItem(b, 1, 1, nullptr);
    box.addItem(fixed, 0, 1, nullptr);
    a->link(b, 0);
    box.arrange();
    fOwner->fAccept = 0;
    box.toggleItem(a);
    EXPECT_EQ(a->fVisible, 0);
    // Restored closed: its first linked item is opened, as it was.
    EXPECT_EQ(b->fVisible, 1);
    EXPECT_EQ(span(b), Span(33, 340));
    // A fixed item is not toggled and the owner hears nothing.
    size_t heard = fOwner->fToggles.size();
    box.toggleItem(fixed);
    EXPECT_EQ(fixed->fVisible, 1);
    EXPECT_EQ(fOwner->fToggles.size(), heard);
}

TEST_F(LayoutBox, MaskAndRemoval)
{
    ALayoutBox box(fOwner);
    ALayoutItem* items[4] = {section(), section(), section(), section()};
    for (ALayoutItem* item : items)
        box.addItem(item, 1, 1, nullptr);
    items[0]->link(items[1], 1); // closes 1
    box.setVisibilityMask(5);
    EXPECT_EQ(items[0]->fVisible, 1);
    EXPECT_EQ(items[1]->fVisible, 0);
    EXPECT_EQ(items[2]->fVisible, 1);
    EXPECT_EQ(items[3]->fVisible, 0);
    box.setVisibilityMask(3); // links are not applied
    EXPECT_EQ(items[0]->fVisible + items[1]->fVisible, 2);

    box.removeAll();
    EXPECT_EQ(box.itemCount(), 0);
    for (ALayoutItem* item : items) {
        EXPECT_EQ(item->fVisible, 0);
        EXPECT_EQ(item->fBox, &box);
    }
    box.addItem(items[2], 1, 1, nullptr);
    EXPECT_EQ(box.visibilityMask(), 1u);
}

// The pane keeps which of its sections are open in its pane state, computed when it saves,
// and a pane refreshed with that state opens them again; a saved mask of 0, or a pane
// without keys, changes nothing.
TEST_F(LayoutBox, ThePaneKeepsItsOpenSectionsInItsState)
{
    ASSERT_NE(fOwner->fBox, nullptr);
    ALayoutBox& box = *fOwner->fBox;
    ALayoutItem* items[3] = {section(), section(), section()};
    for (ALayoutItem* item : items)
        box.addItem(item, 1, 1, nullptr);
    box.setVisibilityMask(6);

    APaneState unkeyed;
    fOwner->saveState(&unkeyed);
    EXPECT_EQ(unkeyed.getUserInfo(900, -7), -7) << "a pane without keys stores nothing";

    fOwner->fVisibilityKey = 900;
    fOwner->fStateTextKey = 901;
    ASSERT_TRUE(fOwner->setStateText("12:3:mot"));
    APaneState state;
    fOwner->saveState(&state);
    EXPECT_EQ(state.getUserInfo(900, -1), 6);
    EXPECT_EQ(fOwner->fSavedVisibility, 6u);
    EXPECT_STREQ(state.getUserText(901).text(), "12:3:mot");

    // Another mask shown, then the saved one brought back as a refresh does.
    box.setVisibilityMask(1);
    fOwner->fSavedVisibility = static_cast<uint32_t>(state.getUserInfo(900, 0));
    fOwner->applySavedVisibility();
    EXPECT_EQ(box.visibilityMask(), 6u);
    EXPECT_EQ(items[0]->fVisible, 0);
    EXPECT_EQ(items[2]->fVisible, 1);
    fOwner->fSavedVisibility = 0;
    fOwner->applySavedVisibility();
    EXPECT_EQ(box.visibilityMask(), 6u) << "a saved mask of 0 keeps the open sections";
}

// A section used outside a box, or without its component, fails the check of each use
// with that use's line.
TEST_F(LayoutBox, SectionChecksNameTheirLine)
{
    ALayoutItem* loose = section();
    ALayoutItem bare(nullptr);
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"layout:98", [&] { loose->showFirstLinked(); }},
        {"layout:134", [&] { loose->notifyOwner(); }},
        {"layout:139", [&] { bare.place(0, 10); }},
    };
    for (const auto& [raised, use] : cases)
        EXPECT_EQ(fwtest::assertionOf(use), raised);
}

// A section pane outside a main frame.
class Section : public AClientPane
{
public:
    Section(AComponent* parent, int16_t id) : AClientPane(parent, id, AResizeRect(ARect(0, 0, 200, 50))) {}
    void attachToParent() override { APane::attachToParent(); }
};

// The sections' toggle command follows whether another section shares, and closes the
// section; the pane arranges its box on a size change only while it is shown; a state
// text given again is no change.
TEST_F(LayoutBox, SectionsToggleOnTheirCommandAndThePaneArrangesWhenShown)
{
    ASSERT_NE(fOwner->fBox, nullptr);
    ALayoutBox& box = *fOwner->fBox;
    box.fGap = 10;
    auto* a = initObject(new Section(fOwner, 200));
    auto* b = initObject(new Section(fOwner, 201));
    ASSERT_NE(a->fLayoutItem, nullptr);
    EXPECT_EQ(a->fLayoutItem->fHeaderLength, 23);
    box.addItem(a->fLayoutItem, 1, 1, nullptr);
    box.addItem(b->fLayoutItem, 1, 0, nullptr);
    box.arrange();
    EXPECT_EQ(span(a->fLayoutItem), Span(0, 367));
    EXPECT_EQ(a->commandStatus(AClientPane::kToggleSection, nullptr), 2) << "the only open one";
    b->fLayoutItem->setVisible(1);
    box.arrange();
    EXPECT_EQ(a->commandStatus(AClientPane::kToggleSection, nullptr), 1);
    EXPECT_EQ(a->doMenuCommand(AClientPane::kToggleSection, nullptr), gNoChangeCommand);
    EXPECT_EQ(a->fLayoutItem->fVisible, 0);
    EXPECT_EQ(span(b->fLayoutItem), Span(33, 400)) << "the box is arranged again";
    EXPECT_EQ(fOwner->fToggles.back(), std::make_pair(int16_t(200), int16_t(2)));

    fOwner->setVisible(false);
    ASSERT_FALSE(fOwner->isShown());
    fOwner->moveToFrame(ARect(0, 0, 200, 300));
    ASSERT_EQ(fOwner->ADisplayComponent::getFrame().bottom, 300);
    EXPECT_EQ(span(b->fLayoutItem), Span(33, 400)) << "hidden: not arranged";
    fOwner->setVisible(true);
    fOwner->moveToFrame(ARect(0, 0, 200, 250));
    ASSERT_EQ(fOwner->ADisplayComponent::getFrame().bottom, 250);
    EXPECT_EQ(span(b->fLayoutItem), Span(33, 250)) << "shown: arranged";

    EXPECT_EQ(fOwner->setStateText("4:5"), 1);
    EXPECT_EQ(fOwner->setStateText("4:5"), 0);
    EXPECT_STREQ(fOwner->getStateText().text(), "4:5");
    box.removeAll();
}

} // namespace
