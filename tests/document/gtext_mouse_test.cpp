#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "doc_support.h"
#include "document/glines.h"
#include "document/gmodel.h"
#include "framework/fappli.h"
#include "framework/fcommand.h"
#include "framework/fcontrol.h"
#include "framework/fitems.h"
#include "fw_window_support.h"
#include "platform/testing/testing.h"

using namespace doctest;

namespace {

// Segments at 0, 34, 40 and 76: a long line, a short one, a long one, a link.
const char kText[] = "Un texte assez long pour la ligne\n"
                     "Court\n"
                     "Une autre ligne assez longue encore\n"
                     "Voir {xle lien#cible} ici.\n";

// The application's selected-text menu, written down.
class TSelectionMenu : public ASelectionHandler
{
public:
    void showSelectionMenu(APopupMenu* menu, const char* text) override
    {
        shown.push_back(text);
        owner = menu ? menu->getParent() : nullptr;
    }
    std::vector<std::string> shown;
    AComponent* owner = nullptr;
};

class TextMouseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = new fwtest::TestWindow(gApp, 300, 120);
        item = initObject(new TTextItem(window->view, ARect(0, 0, 300, 120)));
        item->show();
        renderer = new ATextList(item, ARect(0, 0, 300, 120), nullptr);
        ARefCounted::addRef(renderer);
        item->renderer = renderer;
        gApp->processPending();
        renderer->setModelFromText(kText, nullptr);
        renderer->prepare();
        window->view->invalidate();
        window->update();
    }
    void TearDown() override
    {
        item->renderer = nullptr;
        ARefCounted::release(renderer);
        delete window;
    }
    APoint pointAt(int32_t offset)
    {
        const APoint at = renderer->pointOfOffset(offset);
        return APoint(at.h + 1, at.v + 3);
    }
    ARange selection() { return renderer->model()->getSelectionRange(); }
    std::string selected() { return renderer->model()->getText(selection()).text(); }
    ACommand* drag(const APoint& from, const APoint& to, int16_t keys = 0)
    {
        std::unique_ptr<AHitTracker> tracker(renderer->trackClick(ALocatedPoint(from, keys)));
        if (!tracker)
            return nullptr;
        tracker->begin();
        tracker->moveTo(to);
        return tracker->end(to);
    }
    ACommand* key(int16_t code, int16_t keys = 0) { return renderer->keyDown(code, keys, 1); }

    fwtest::TestWindow* window = nullptr;
    TTextItem* item = nullptr;
    ATextList* renderer = nullptr;
};

TEST_F(TextMouseTest, DraggingSelectsForwardsBackwardsAndBeyondTheText)
{
    EXPECT_EQ(drag(pointAt(3), pointAt(37)), gNoChangeCommand);
    EXPECT_EQ(selection().start, 3);
    EXPECT_EQ(selection().end, 37);
    EXPECT_FALSE(renderer->fSelectionBackward);
    EXPECT_EQ(renderer->caretOffset(), 37);
    // Backwards: the anchor stays the press.
    drag(pointAt(45), pointAt(9));
    EXPECT_EQ(selection().start, 9);
    EXPECT_EQ(selection().end, 45);
    EXPECT_TRUE(renderer->fSelectionBackward);
    // A shift-press extends from the anchor.
    drag(pointAt(20), pointAt(20), 0x4);
    EXPECT_EQ(selection().start, 20);
    EXPECT_EQ(selection().end, 45);
    // Below the text: up to one before the last offset shown; above it: from the first.
    const ARange shown = renderer->visibleRange();
    drag(pointAt(10), APoint(100, 118));
    EXPECT_EQ(selection().start, 10);
    EXPECT_EQ(selection().end, shown.end - 1);
    drag(pointAt(40), APoint(280, -5));
    EXPECT_EQ(selection().start, shown.start);
    EXPECT_EQ(selection().end, 40);
    // Beside the text on the press row: right runs forward, left runs back.
    drag(pointAt(36), APoint(290, pointAt(36).v));
    EXPECT_EQ(selection().end, shown.end - 1);
}

TEST_F(TextMouseTest, ADoubleClickSelectsTheWordAndAReleaseOnALinkSelectsOnlyWhenAsked)
{
    renderer->mouseClicked(pointAt(5), 2);
    EXPECT_EQ(selected(), "texte");
    EXPECT_EQ(renderer->hitKind(), 0) << "plain text makes no current hit";
    // Selectable text: the word's hit becomes the current one.
    renderer->fTrackFlags |= 0x1;
    renderer->mouseClicked(pointAt(44), 2);
    EXPECT_EQ(selected(), "autre");
    ASSERT_NE(renderer->fCurrentHit, nullptr);
    EXPECT_EQ(renderer->fCurrentHit->fPlace, 2);
    renderer->fTrackFlags &= static_cast<uint16_t>(~0x1);
    renderer->clearCurrentHit(nullptr);

    // With the view's text selection on, a drag from the link selects and follows nothing.
    renderer->fAllowsTextSelection = true;
    EXPECT_EQ(drag(pointAt(83), pointAt(87)), gNoChangeCommand);
    EXPECT_EQ(renderer->hitKind(), 0);
    EXPECT_EQ(selection().start, 83);
    // Off, the same press and release follows the link.
    renderer->fAllowsTextSelection = false;
    drag(pointAt(83), pointAt(84));
    EXPECT_EQ(renderer->hitKind(), 1);
}

TEST_F(TextMouseTest, ArrowKeysMoveOrExtendAndKeepTheGoalAcrossShortLines)
{
    drag(pointAt(30), pointAt(30));
    EXPECT_EQ(key(0x27), gNoChangeCommand);
    EXPECT_EQ(selection().start, 31);
    EXPECT_EQ(selection().end, 31);
    key(0x27, 0x4);
    key(0x27, 0x4);
    EXPECT_EQ(selection().start, 31);
    EXPECT_EQ(selection().end, 33);
    key(0x25);
    EXPECT_EQ(selection().start, 32);
    EXPECT_EQ(selection().end, 32);
    // Down onto the short line stops at its end; down again returns to the goal.
    const int32_t goal = renderer->pointOfOffset(32).h;
    key(0x28);
    EXPECT_EQ(selection().start, 39) << "the end of \"Court\"";
    key(0x28);
    EXPECT_NEAR(renderer->pointOfOffset(selection().start).h, goal, 8);
    EXPECT_GT(selection().start, 60);
    key(0x26, 0x4);
    EXPECT_EQ(selection().start, 39);
    EXPECT_TRUE(renderer->fSelectionBackward);
    // Right from the end of a line steps over the hidden line end to the next line.
    drag(pointAt(76), pointAt(76));
    for (int i = 0; i < 5; ++i)
        key(0x27);
    EXPECT_EQ(selected(), "");
    EXPECT_EQ(renderer->caretOffset(), 83) << "the link's shown text, past its hidden mark-up";
    // Other keys pass on; others reaching the arrow handler do nothing.
    EXPECT_EQ(key('A'), gPassThroughCommand);
    EXPECT_EQ(renderer->handleArrowKey('A', 0), gNoChangeCommand);
}

TEST_F(TextMouseTest, ReturnActivatesWhatIsSelected)
{
    // A selection in the link follows it.
    drag(pointAt(83), pointAt(85));
    renderer->fAllowsTextSelection = true;
    drag(pointAt(83), pointAt(85));
    EXPECT_EQ(key(13), gNoChangeCommand);
    EXPECT_EQ(renderer->hitKind(), 1);
    renderer->clearCurrentHit(nullptr);
    // Selectable text within one paragraph becomes the current hit.
    renderer->fTrackFlags |= 0x1;
    drag(pointAt(3), pointAt(8));
    key(13);
    ASSERT_NE(renderer->fCurrentHit, nullptr);
    EXPECT_EQ(renderer->fCurrentHit->fPlace, 2);
}

TEST_F(TextMouseTest, ReturnOnASelectionOutOfViewBringsItInFirst)
{
    renderer->setFrame(ARect(0, 0, 300, 20), false);
    renderer->model()->setSelectionRange(ARange{84, 86}, 0);
    EXPECT_EQ(scrolledBy(renderer), 0);
    EXPECT_EQ(key(13), gNoChangeCommand);
    EXPECT_GT(scrolledBy(renderer), 0);
    EXPECT_EQ(renderer->hitKind(), 0) << "only shown, not yet activated";
    key(13);
    EXPECT_EQ(renderer->hitKind(), 1);
    // Without a model the keys are handled and do nothing.
    renderer->setModel(nullptr);
    EXPECT_EQ(renderer->handleArrowKey(0x27, 0), gNoChangeCommand);
    EXPECT_EQ(renderer->activateSelection(), gNoChangeCommand);
}

TEST_F(TextMouseTest, AContextClickInsideTheSelectionOpensTheSelectionMenu)
{
    TSelectionMenu menu;
    renderer->fSelectionMenuHandler = &menu;
    drag(pointAt(3), pointAt(14));
    EXPECT_EQ(renderer->contextClick(ALocatedPoint(pointAt(8))), gNoChangeCommand);
    ASSERT_EQ(menu.shown.size(), 1u);
    EXPECT_EQ(menu.shown[0], "texte assez");
    EXPECT_EQ(menu.owner, item);
    // On the selection's first character it is no click inside it.
    EXPECT_EQ(renderer->contextClick(ALocatedPoint(renderer->pointOfOffset(3))), gPassThroughCommand);
    EXPECT_EQ(menu.shown.size(), 1u);
    // A double-click on a word's inside selects it and opens the menu there.
    renderer->mouseClicked(pointAt(46), 2);
    EXPECT_EQ(selected(), "autre");
    ASSERT_EQ(menu.shown.size(), 2u);
    EXPECT_EQ(menu.shown[1], "autre");
}

TEST_F(TextMouseTest, PressFeedbackSelectsTheWordWhileShown)
{
    renderer->fTrackFlags |= 0x1;
    const APoint at = pointAt(45);
    std::unique_ptr<AHitTracker> tracker(renderer->trackClick(ALocatedPoint(at)));
    ASSERT_NE(tracker, nullptr);
    ASSERT_EQ(tracker->fStartHit.fPlace, 2);
    tracker->begin();
    EXPECT_EQ(selected(), "autre") << "shown while the press lasts";
    tracker->moveTo(APoint(at.h, at.v + 60));
    EXPECT_EQ(selection().start, selection().end) << "hidden outside the word";
    tracker->moveTo(at);
    EXPECT_EQ(selected(), "autre");
    EXPECT_EQ(tracker->end(at), gNoChangeCommand);
    EXPECT_EQ(selected(), "autre");
    ASSERT_NE(renderer->fCurrentHit, nullptr);
}

} // namespace
