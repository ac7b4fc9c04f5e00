#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/core/bhandle.h"
#include "base/text/textfilter.h"
#include "doc_support.h"
#include "document/hits/ghilite.h"
#include "document/hits/ghilite_words.h"
#include "document/lines/glines.h"
#include "document/model/gmodel.h"
#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "fw_window_support.h"
#include "platform/testing/testing.h"

using namespace doctest;

namespace {

// The application's selected-text menu, written down.
class TMouseSelectionMenu : public ASelectionHandler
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
        renderer->setModelFromText(kFourParagraphs, nullptr);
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
    // Below the text, where no line is hit: up to the character before the last offset
    // shown, the last one the lines show.
    drag(pointAt(10), APoint(100, 118));
    EXPECT_EQ(selection().start, 10);
    EXPECT_EQ(selected().back(), '.');
    // Above the first line the first line is hit, beside a line its start or its end.
    drag(pointAt(40), APoint(-5, -5));
    EXPECT_EQ(selection().start, 0);
    EXPECT_EQ(selection().end, 40);
    drag(pointAt(40), APoint(280, -5));
    EXPECT_EQ(selection().start, 33) << "the end of the first line";
    drag(pointAt(36), APoint(290, pointAt(36).v));
    EXPECT_EQ(selection().end, 39) << "the end of \"Court\"";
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
    item->textSelection = true;
    EXPECT_EQ(drag(pointAt(83), pointAt(87)), gNoChangeCommand);
    EXPECT_EQ(renderer->hitKind(), 0);
    EXPECT_EQ(selection().start, 83);
    // Off, the same press and release follows the link.
    item->textSelection = false;
    drag(pointAt(83), pointAt(84));
    EXPECT_EQ(renderer->hitKind(), 1);
}

// A link cut into pieces, here by a highlighted word, shows pressed as a whole.
TEST_F(TextMouseTest, ALinkCutIntoPiecesIsPressedWhole)
{
    auto* words = new AWordHilite("lien", " \n", ATextFilter());
    ARefCounted::addRef(words);
    renderer->model()->setHiliteSet(new AHiliteSet(words));
    renderer->prepare();
    for (int32_t at : {82, 86}) {
        SCOPED_TRACE(at);
        renderer->model()->setSelectionRange(ARange{0, 0}, 0);
        std::unique_ptr<AHitTracker> tracker(renderer->trackClick(ALocatedPoint(pointAt(at))));
        ASSERT_NE(tracker, nullptr);
        ASSERT_EQ(tracker->fStartHit.fPlace, 1);
        const AFragment* piece = tracker->fStartHit.fFragment;
        ASSERT_LT(piece->fEnd - piece->fStart, 7) << "the link is cut";
        tracker->begin();
        EXPECT_EQ(selected(), "le lien");
        tracker->end(pointAt(at));
    }
    ARefCounted::release(words);
}

// A press on a link drops a selection made before it, as a click does: the link shows
// selected while pressed, and its click leaves the caret where it was pressed. A picture
// alone in its link is not selected but shows pressed in its own look, and is selected
// too when links come first (first flag 0x10).
TEST_F(TextMouseTest, APressOnALinkDropsTheSelectionOrMarksItsPicture)
{
    renderer->setModelFromText("Voir {xle lien#cible} ici.\n"
                               "Puis {x/!1!/#image} seule.\n",
                               nullptr);
    renderer->prepare();
    const std::string text = renderer->model()->getText(ARange{0, renderer->model()->modelLength()}).text();
    auto at = [&](const char* word) { return static_cast<int32_t>(text.find(word)); };
    // The picture fragment of a link, found among the pieces of the line it stands on.
    auto pictureOf = [&](const ALineHit& hit) -> AFragment* {
        for (AFragment* f = hit.fFragment ? hit.fFragment->fSegment->fragment() : nullptr; f; f = f->fNext)
            if (f->isObject() && f->fLinkEnd > 0)
                return f;
        return nullptr;
    };
    const struct
    {
        const char* what;
        int32_t press;
        uint16_t flags; // 0x10: links come first
        bool selects;   // the link's text is selected while pressed
        bool onPicture;
    } cases[] = {
        {"text link", at("lien"), 0, true, false},
        {"picture alone", at(" seule") - 1, 0, false, true},
        {"picture alone, links first", at(" seule") - 1, 0x10, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        renderer->fTrackFlags = static_cast<uint16_t>((renderer->fTrackFlags & ~0x10) | c.flags);
        renderer->clearCurrentHit(nullptr);
        renderer->model()->setSelectionRange(ARange{0, 4}, 0);
        const APoint point = pointAt(c.press);
        std::unique_ptr<AHitTracker> tracker(renderer->trackClick(ALocatedPoint(point)));
        ASSERT_NE(tracker, nullptr);
        ASSERT_EQ(tracker->fStartHit.fPlace, 1);
        AFragment* picture = pictureOf(tracker->fStartHit);
        ASSERT_EQ(picture != nullptr, c.onPicture);
        tracker->begin();
        if (c.selects) {
            EXPECT_GT(selection().start, 4) << "the earlier selection is gone";
            EXPECT_NE(selection().start, selection().end);
        } else {
            EXPECT_EQ(selection().start, 0) << "a picture alone leaves the selection";
            EXPECT_EQ(selection().end, 4);
        }
        if (picture)
            EXPECT_NE(picture->fFlags & 0x2, 0) << "pressed look";
        EXPECT_EQ(tracker->end(point), gNoChangeCommand);
        EXPECT_EQ(renderer->hitKind(), 1) << "the link is followed";
        if (picture)
            EXPECT_EQ(picture->fFlags & 0x2, 0) << "back to its plain look";
        if (c.selects) {
            EXPECT_EQ(selection().start, selection().end) << "the click leaves a caret";
            EXPECT_GT(selection().start, 4);
        }
    }
}

// Text selection is on by default, and a link still opens on a click: only a drag away from
// the press turns it into a selection, however the moves come.
TEST_F(TextMouseTest, ALinkClickFollowsItAndADragFromItSelects)
{
    ASSERT_TRUE(renderer->allowsTextSelection()) << "on by default";
    const APoint link = pointAt(83);
    const struct
    {
        const char* what;
        std::vector<APoint> moves; // before the release at the last one
        bool follows;
        bool selects;
        bool handled = true; // the release's answer: handled, or passed on as no click
    } cases[] = {
        {"press and release", {link}, true, false},
        {"a tremor", {APoint(link.h + 2, link.v + 1), APoint(link.h + 1, link.v)}, true, false},
        {"a drag along the link", {pointAt(85), pointAt(87)}, false, true},
        // Moves drag: a release away from the link with none before it is no click.
        {"a release away with no move", {pointAt(60)}, false, false, false},
        // Back where it started, the drag selects nothing and follows nothing.
        {"a drag away and back", {pointAt(60), link}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        renderer->clearCurrentHit(nullptr);
        renderer->model()->setSelectionRange(ARange{0, 0}, 0);
        std::unique_ptr<AHitTracker> tracker(renderer->trackClick(ALocatedPoint(link)));
        ASSERT_NE(tracker, nullptr);
        ASSERT_EQ(tracker->fStartHit.fPlace, 1);
        tracker->begin();
        for (size_t i = 0; i + 1 < c.moves.size(); ++i)
            tracker->moveTo(c.moves[i]);
        EXPECT_EQ(tracker->end(c.moves.back()), c.handled ? gNoChangeCommand : gPassThroughCommand);
        EXPECT_EQ(renderer->hitKind(), c.follows ? 1 : 0);
        EXPECT_EQ(selection().start != selection().end, c.selects);
        if (c.selects)
            EXPECT_EQ(selection().start, 83) << "from the press";
    }
    // A drag from plain text selects whatever the switch says.
    renderer->clearCurrentHit(nullptr);
    drag(pointAt(3), pointAt(9));
    EXPECT_EQ(selected(), "texte ");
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
    item->textSelection = true;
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

TEST_F(TextMouseTest, ReturnOnASelectionJustBelowTheFrameBringsItInFirst)
{
    renderer->setFrame(ARect(0, 0, 300, 20), false);
    // The first character the frame does not show: where its last shown line ends.
    const int32_t hidden = renderer->visibleRange().end;
    ASSERT_GT(hidden, 0);
    ASSERT_FALSE(renderer->isOffsetShown(hidden, 1, 1));
    renderer->model()->setSelectionRange(ARange{hidden, hidden + 2}, 0);
    EXPECT_EQ(key(13), gNoChangeCommand);
    EXPECT_GT(scrolledBy(renderer), 0) << "a selection the reader cannot see is shown first";
    EXPECT_TRUE(renderer->isOffsetShown(hidden, 1, 1));
}

TEST_F(TextMouseTest, AContextClickInsideTheSelectionOpensTheSelectionMenu)
{
    TMouseSelectionMenu menu;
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

TEST_F(TextMouseTest, TheSelectionCommandsCopyWhatIsSelectedAndTheirEntryIsGreyedWithout)
{
    auto entryEnabled = [&](APopupMenu* menu) {
        EXPECT_EQ(menu->count(), 1);
        EXPECT_EQ(std::string(menu->itemText(0).text()), "Copier");
        return (GetMenuState(menu->getMenu(), 0, MF_BYPOSITION) & MF_GRAYED) == 0;
    };
    takeClipboardText();
    {
        auto* menu = initObject(new APopupMenu(item, 0, 0, AMenuList::kRightButton));
        renderer->addSelectionItems(menu);
        EXPECT_FALSE(entryEnabled(menu));
        menu->destroy();
    }
    // Nothing selected: no copy, and the clipboard is left alone.
    EXPECT_EQ(renderer->selectionCommand(ARenderer::kCopySelectionCommand, 0), 0);
    EXPECT_EQ(takeClipboardText(), "none");

    drag(pointAt(3), pointAt(14));
    auto* menu = initObject(new APopupMenu(item, 0, 0, AMenuList::kRightButton));
    renderer->addSelectionItems(menu);
    EXPECT_TRUE(entryEnabled(menu));
    menu->destroy();
    EXPECT_EQ(renderer->selectionCommand(ARenderer::kCopySelectionCommand, 0), 1);
    EXPECT_EQ(takeClipboardText(), "texte assez");
    // Other commands are not the renderer's; the whole text is copied when asked.
    EXPECT_EQ(renderer->selectionCommand(35, 0), 0);
    EXPECT_EQ(renderer->selectionCommand(ARenderer::kCopySelectionCommand, 1), 1);
    const std::string whole = takeClipboardText();
    EXPECT_EQ(whole.rfind("Un texte assez long pour la ligne", 0), 0u) << whole;
    EXPECT_NE(whole.find("Court"), std::string::npos) << whole;
}

// A click in the white below the last line leaves nothing to copy, whether the text starts
// with a code or words were selected before: "Copier" is greyed and the clipboard keeps
// what another program put there. A drag from there still selects back from the end.
TEST_F(TextMouseTest, AClickBelowTheTextSelectsNothingAndCopyLeavesTheClipboard)
{
    const APoint below(100, 118);
    struct Case
    {
        const char* text;
        bool selectFirst;
    } cases[] = {
        {"/CLe canal/A\nUn texte\nDeux mots.\n", false},
        {"/CLe canal/A\nUn texte\nDeux mots.\n", true},
        {kFourParagraphs, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text).substr(0, 12) + (c.selectFirst ? " selected" : ""));
        ModelRef model(makeModel(c.text));
        renderer->setModel(model.model);
        renderer->prepare();
        window->view->invalidate();
        window->update();
        if (c.selectFirst)
            drag(pointAt(6), pointAt(10));
        holdClipboardText("tenu");
        drag(below, below);
        EXPECT_FALSE(renderer->hasSelection(false));
        auto* menu = initObject(new APopupMenu(item, 0, 0, AMenuList::kRightButton));
        renderer->addSelectionItems(menu);
        EXPECT_NE(GetMenuState(menu->getMenu(), 0, MF_BYPOSITION) & MF_GRAYED, 0u);
        menu->destroy();
        EXPECT_EQ(renderer->selectionCommand(ARenderer::kCopySelectionCommand, 0), 0);
        EXPECT_EQ(takeClipboardText(), "tenu");

        drag(below, pointAt(4));
        EXPECT_EQ(selection().start, 4);
        EXPECT_EQ(selection().end, renderer->getLastVisibleOffset() - 1);
    }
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

// A click with shift extends from the end that the comparison with the fixed end picks:
// the fixed end is the start of a forward selection and the end of a backward one.
TEST_F(TextMouseTest, AShiftClickKeepsTheStartOrTheEndAsTheFixedEndDecides)
{
    auto hitAt = [&](int32_t offset) {
        ALineHit hit;
        renderer->hitAtOffset(hit, offset, -1);
        return hit;
    };
    struct Case
    {
        int16_t backward; // the selection (10, 20) before the click
        int32_t click;
        int16_t keys;
        ARange after;
        int16_t backwardAfter;
        int32_t anchor;
    } cases[] = {
        {0, 30, 0x4, {10, 30}, 0, 10}, {0, 5, 0x4, {5, 20}, 1, 20},
        {0, 10, 0x4, {10, 20}, 1, 20}, // at the fixed end itself: the second branch
        {1, 30, 0x4, {10, 30}, 0, 10}, // past the end of a backward one: (former start, click)
        {1, 15, 0x4, {15, 20}, 1, 20}, {1, 15, 0, {15, 15}, 0, 15},
    };
    for (const Case& c : cases) {
        renderer->model()->setSelectionRange(ARange{10, 20}, 0);
        renderer->fSelectionBackward = c.backward;
        const ADocPosition anchor = renderer->positionForClick(hitAt(c.click), c.keys);
        const std::string what = std::to_string(c.click) + (c.backward ? " on a backward one" : "");
        EXPECT_EQ(selection().start, c.after.start) << what;
        EXPECT_EQ(selection().end, c.after.end) << what;
        EXPECT_EQ(renderer->fSelectionBackward, c.backwardAfter) << what;
        EXPECT_EQ(anchor.fPosition, c.anchor) << what;
        EXPECT_EQ(renderer->fNoteDragPos.fPosition, c.after.start) << what;
    }
    // A press on no line (below the text) stands at the end of the text shown; a drag to no
    // line changes nothing.
    const int32_t end = renderer->getLastVisibleOffset() - 1;
    EXPECT_EQ(renderer->positionForClick(ALineHit(), 0).fPosition, end);
    EXPECT_EQ(selection().start, end);
    EXPECT_EQ(selection().end, end);
    renderer->dragSelectTo(ALineHit(), ADocPosition(2));
    EXPECT_EQ(selection().start, end);
}

TEST_F(TextMouseTest, ADragEndsAtTheReleaseEvenWithoutAMoveThere)
{
    std::unique_ptr<AHitTracker> tracker(renderer->trackClick(ALocatedPoint(pointAt(3))));
    ASSERT_NE(tracker, nullptr);
    tracker->begin();
    tracker->moveTo(pointAt(10));
    EXPECT_EQ(selection().end, 10);
    // The window system sent no move to where the button came up.
    EXPECT_EQ(tracker->end(pointAt(20)), gNoChangeCommand);
    EXPECT_EQ(selection().start, 3);
    EXPECT_EQ(selection().end, 20);
    EXPECT_EQ(renderer->fGoalX, pointAt(20).h) << "the arrows go on from the release";
}

TEST_F(TextMouseTest, TheCaretStandsBeforeItsCharacterOnItsLineAndOnlyWhereLaidOut)
{
    const ALine& first = *renderer->laidOutLines()[0];
    const int32_t left = renderer->fFrame.left + renderer->margin();
    EXPECT_EQ(renderer->caretRectAt(ADocPosition(0)), ARect(left - 1, first.fTop, left, first.bottom()));
    renderer->clickAt(pointAt(34), false);
    const ALine& second = *renderer->laidOutLines()[1];
    EXPECT_EQ(renderer->caretRect(), ARect(left - 1, second.fTop, left, second.bottom()));
    // A selection has no caret; nor has a position the lines do not reach.
    drag(pointAt(3), pointAt(9));
    EXPECT_EQ(renderer->caretRect().left, renderer->caretRect().right);
    renderer->setFrame(ARect(0, 0, 300, first.bottom()), false);
    const int32_t beyond = renderer->getLaidOutEnd() + 1;
    EXPECT_EQ(renderer->caretRectAt(ADocPosition(beyond)), ARect(0, 0, 0, 0));
    renderer->model()->setSelectionRange(ARange{beyond, beyond}, 0);
    renderer->updateCaret();
    EXPECT_EQ(renderer->caretRect(), ARect(0, 0, 0, 0));
}

// The goal x is where the drag or the last sideways move left the caret in the component:
// up and down find it again on every line, wherever the text's frame stands.
TEST_F(TextMouseTest, UpAndDownKeepTheGoalWhereverTheFrameStands)
{
    for (const int32_t frameLeft : {0, 100}) {
        renderer->setFrame(ARect(frameLeft, 0, frameLeft + 200, 120), false);
        drag(pointAt(42), pointAt(42));
        const int32_t goal = renderer->fGoalX;
        EXPECT_EQ(goal, pointAt(42).h);
        key(0x26);
        key(0x26);
        EXPECT_NEAR(renderer->pointOfOffset(selection().start).h, goal, 8) << "frame at " << frameLeft;
        EXPECT_LT(selection().start, 34) << "frame at " << frameLeft;
    }
}

} // namespace
