// The text object's mouse and keys: selection by dragging and by words, the feedback of
// a press on a link or a word, Return on the selection, the selected-text menu and the
// arrow keys.
#include <algorithm>
#include <cstdlib>

#include "base/errors/berror.h"
#include "document/lines/gfrag.h"
#include "document/lines/glines.h"
#include "document/lines/grun_text.h"
#include "document/lines/gsegment.h"
#include "document/model/gmodel.h"
#include "framework/commands/fcommand.h"
#include "framework/controls/fcontrol.h"
#include "framework/drawing/fdisplay.h"
#include "framework/windows/wxwins.h"
#include "platform/win32/win32.h"

namespace {

constexpr int16_t kShiftKey = 0x4;
constexpr uint16_t kItemFeedback = 0x200;

// How far the pointer goes from a press on a link or a word before it drags, as the desktop's
// drag distance: a hand that shakes a little still clicks.
constexpr int32_t kDragDistance = 4;

// Selection from the press on: plain text, or a place that holds no link or word.
bool selectionTracking(const ATextList& text, const ALineHit& press)
{
    if (press.fPlace == 0)
        return true;
    return text.allowsTextSelection() && press.fPlace != 1 && press.fPlace != 2;
}

// A press on a link becomes a selection once the pointer is dragged away from it; a word
// the reader picks keeps its press feedback.
bool dragsIntoSelection(const ATextList& text, const AHitTracker& tracker)
{
    const ALineHit& press = tracker.fStartHit;
    if (!text.allowsTextSelection() || press.fPlace != 1)
        return false;
    const APoint& from = press.fPoint;
    return std::abs(tracker.fMouse.h - from.h) > kDragDistance ||
           std::abs(tracker.fMouse.v - from.v) > kDragDistance;
}

} // namespace

bool ATextList::allowsTextSelection() const
{
    return !fComponent || fComponent->allowsTextSelection();
}

int16_t ATextList::hitCode(AFragment* fragment, ADataRun* run, int32_t index)
{
    if (!run)
        return fragment ? 2 : 0;
    return run->getHitKind(index);
}

// ----------------------------------------------------------------------- selection

void ATextList::selectFromAnchor(const ADocPosition& moving, const ADocPosition& anchor)
{
    if (moving.fPosition < anchor.fPosition) {
        fSelectionBackward = 1;
        changeSelection(moving, anchor, 1);
    } else {
        fSelectionBackward = 0;
        changeSelection(anchor, moving, 1);
    }
}

ADocPosition ATextList::positionForClick(const ALineHit& press, int16_t keyState)
{
    ADocPosition anchor(0);
    // A press where no line is, in the white below the last one, stands at the end of the
    // text shown: it drops the selection there rather than keep one it cannot show.
    ALineHit hit = press;
    if (fModel && !hit.fFragment)
        hitAtOffset(hit, getLastVisibleOffset() - 1, -1);
    if (!fModel || !hit.fFragment || !hit.fFragment->fSegment)
        return anchor;
    const ADocPosition click(hit.fFragment->fSegment, hit.fIndex, true);
    ADocPosition start = click;
    ADocPosition end = click;
    if (keyState & kShiftKey) {
        const ADocPosition current[2] = {fModel->getSelectionStart(), fModel->getSelectionEnd()};
        const ADocPosition& fixed = current[fSelectionBackward ? 1 : 0];
        if (click.fPosition > fixed.fPosition) {
            start = anchor = current[0];
            fSelectionBackward = 0;
        } else {
            end = anchor = current[1];
            fSelectionBackward = 1;
        }
    } else {
        anchor = click;
        fSelectionBackward = 0;
    }
    fNoteDragPos = start;
    changeSelection(start, end, 1);
    return anchor;
}

void ATextList::dragSelectTo(const ALineHit& hit, const ADocPosition& anchor)
{
    if (!hit.fFragment || !hit.fFragment->fSegment)
        return;
    selectFromAnchor(ADocPosition(hit.fFragment->fSegment, hit.fIndex, true), anchor);
}

void ATextList::finishDragSelect(const ALineHit& hit, const ADocPosition&)
{
    fGoalX = hit.fPoint.h;
    postChange(2);
}

// ----------------------------------------------------------------------- tracking

void ATextList::trackBegin(AHitTracker& tracker)
{
    const ALineHit& press = tracker.fStartHit;
    if (press.fPlace == 5) {
        beginNoteDrag(press, tracker.fPressModifiers);
        return;
    }
    if (!selectionTracking(*this, press)) {
        ARenderer::trackBegin(tracker);
        return;
    }
    tracker.fPositions[0] = positionForClick(press, tracker.fPressModifiers);
}

ALineHit ATextList::dragHit(const AHitTracker& tracker)
{
    ALineHit hit;
    hitAt(hit, tracker.fMouse);
    if (hit.fFragment)
        return hit;
    const APoint& press = tracker.fStartHit.fPoint;
    // From a press below the text, which stands at its end, only a move up goes back.
    const bool forward = !tracker.fStartHit.fFragment  ? tracker.fMouse.v >= press.v
                         : tracker.fMouse.v != press.v ? tracker.fMouse.v > press.v
                                                       : tracker.fMouse.h > press.h;
    if (forward)
        hitAtOffset(hit, getLastVisibleOffset() - 1, -1);
    else
        hitAtOffset(hit, getFirstVisibleOffset(), -1);
    return hit;
}

void ATextList::trackMove(AHitTracker& tracker)
{
    const ALineHit& press = tracker.fStartHit;
    if (press.fPlace == 5) {
        showNoteDragCursor(0);
        return;
    }
    if (!tracker.fSelecting && !selectionTracking(*this, press)) {
        if (!dragsIntoSelection(*this, tracker)) {
            ARenderer::trackMove(tracker);
            return;
        }
        // The link's press feedback goes; the selection starts where the press was.
        trackFeedback(tracker, false);
        fTrackFlags &= static_cast<uint16_t>(~kTracking);
        tracker.fSelecting = true;
        tracker.fPositions[0] = positionForClick(press, tracker.fPressModifiers);
    }
    dragSelectTo(dragHit(tracker), tracker.fPositions[0]);
}

ACommand* ATextList::trackEnd(AHitTracker& tracker)
{
    const ALineHit& press = tracker.fStartHit;
    if (press.fPlace == 5) {
        ALineHit hit;
        hitAt(hit, tracker.fMouse);
        endNoteDrag(hit);
        return gNoChangeCommand;
    }
    // Only a move drags a link press into a selection: a release away from the link with
    // none before it is no click, and selects nothing either.
    if (!tracker.fSelecting && !selectionTracking(*this, press))
        return ARenderer::trackEnd(tracker);
    // The release point counts as the last move: the window system may not have sent a
    // move there. A release that ends a selection never follows the link under it.
    const ALineHit hit = dragHit(tracker);
    dragSelectTo(hit, tracker.fPositions[0]);
    finishDragSelect(hit, tracker.fPositions[0]);
    return gNoChangeCommand;
}

void ATextList::trackEnter(AHitTracker& tracker)
{
    const ALineHit press = tracker.fStartHit;
    AFragment* fragment = press.fFragment;
    if (!fragment || !fragment->fSegment) {
        trackFeedback(tracker, true);
        return;
    }
    ARange range{0, 0};
    bool selects = true;
    if (press.fPlace == 1) {
        // A link is pressed as a whole, over every piece its text was cut into (a
        // highlighted word, a change of style). A picture that ends it shows the press in
        // its own look; alone in its link it is not selected, unless links come first.
        AFragment* last = fragment->fSegment->lastPiece(fragment);
        AFragment* tracked = last && last->isObject() ? last : nullptr;
        tracker.setFragment(tracked);
        if (tracked != fragment || (fTrackFlags & 0x10)) {
            range = fragment->fSegment->pieceExtent(fragment);
        } else {
            range = ARange{fragment->fStart, fragment->fEnd};
            selects = false;
        }
    } else if (press.fPlace == 2) {
        fragment->wordRange(range, press.fIndex, fModel);
    }
    const ADocPosition start(fragment->fSegment, range.start, true);
    const ADocPosition end(fragment->fSegment, range.end, true);
    tracker.fHotRegion = rangeRegion(start, end, 0);
    if (selects) {
        // The press drops a selection made before it, as a click does.
        if (!(fSettings & kItemFeedback))
            tracker.fPositions[0] = positionForClick(press, 0);
        tracker.fPositions[1] = start;
        tracker.fPositions[2] = end;
        // No caret while the press is tracked.
        updateSelectionShown(0);
    }
    trackFeedback(tracker, true);
}

void ATextList::trackFeedback(AHitTracker& tracker, bool on)
{
    bool changed = false;
    if (tracker.fFragment && ((tracker.fFragment->fFlags & 0x2) != 0) != on) {
        tracker.fFragment->setFlag2(on ? 1 : 0);
        changed = true;
    }
    const ADocPosition& start = tracker.fPositions[1];
    const ADocPosition& end = tracker.fPositions[2];
    if (start.fPosition != end.fPosition && fModel) {
        if (fSettings & kItemFeedback) {
            const int32_t kind = tracker.fFragment ? tracker.fFragment->linkKind() : 0;
            if (start.fSegmentKey >= 0 && kind != 1 && kind != 2) {
                fModel->setItemSelected(start.fSegmentKey, on, reinterpret_cast<intptr_t>(this));
                changed = true;
            }
        } else {
            const ARange selected = fModel->getSelectionRange();
            if (selected.start == selected.end) {
                if (on) {
                    fModel->setSelection(start, end, reinterpret_cast<intptr_t>(this));
                    changed = true;
                }
            } else if (!on) {
                const int32_t anchor = tracker.fPositions[0].fPosition;
                fModel->setSelectionRange(ARange{anchor, anchor}, reinterpret_cast<intptr_t>(this));
                changed = true;
            }
        }
    }
    if (changed)
        invalidate();
}

void ATextList::trackLeave(AHitTracker& tracker, bool)
{
    if (tracker.fStartHit.fPlace & 0x2) {
        trackFeedback(tracker, true);
        invalidate();
    } else {
        trackFeedback(tracker, false);
    }
    updateCaret();
    updateSelectionShown((fState & kActive) ? 1 : 0);
}

// ----------------------------------------------------------------------- activation

int16_t ATextList::selectWordAt(const ALineHit& hit)
{
    AFragment* fragment = hit.fFragment;
    if (!(hit.fCode & 0x1) || !fragment || !fragment->fSegment || !fModel)
        return 0;
    ARange word{0, 0};
    fragment->wordRange(word, hit.fIndex, fModel);
    if (word.start >= word.end)
        return 0;
    selectInSegment(fragment->fSegment, word, 0);
    ALineHit end;
    hitAtPosition(end, fModel->getSelectionEnd());
    fGoalX = end.fPoint.h;
    postChange(2);
    if (fSelectionMenuHandler)
        contextClick(ALocatedPoint(APoint(hit.fPoint.h, hit.fPoint.v)));
    return 1;
}

ACommand* ATextList::activateHit(const ALineHit& hit)
{
    switch (hit.fPlace) {
    case 0:
        selectWordAt(hit);
        return gNoChangeCommand;
    case 2:
        if (selectWordAt(hit))
            setCurrentHit(hit, true);
        return gNoChangeCommand;
    default:
        return ALineLayout::activateHit(hit);
    }
}

ACommand* ATextList::activateSelection()
{
    if (!fModel)
        return gNoChangeCommand;
    // A text not laid out yet has nothing under its selection to act on.
    if (!(fState & kReady))
        return gPassThroughCommand;
    // The reader acts only on what is seen: a start just past the last shown line is not.
    const ARange selected = fModel->getSelectionRange();
    if (!isOffsetShown(selected.start, 1, 1)) {
        revealOffset(selected.start, 0x88);
        return gNoChangeCommand;
    }
    ADocPosition start = fModel->getSelectionStart();
    ADocPosition end = fModel->getSelectionEnd();
    start.resolveIn(fModel);
    end.resolveIn(fModel);
    ALineHit hit;
    hitAtPosition(hit, start);
    const bool oneSegment = start.fSegmentKey >= 0 && start.fSegmentKey == end.fSegmentKey;
    if ((fTrackFlags & 0x1) && selected.start != selected.end && oneSegment &&
        (hit.fPlace == 0 || hit.fPlace == 2)) {
        hit.fPlace = 2;
        setCurrentHit(hit, true);
        return gNoChangeCommand;
    }
    return activateHit(hit);
}

ACommand* ATextList::contextClick(const ALocatedPoint& point)
{
    if (fSelectionMenuHandler && fModel) {
        const ALineHit hit = hitTest(point.point());
        const int32_t at = hit.fFragment ? hit.docPosition().fPosition : -1;
        const ARange selected = fModel->getSelectionRange();
        if (at > selected.start && at < selected.end) {
            auto* menu = static_cast<APopupMenu*>(checkAlloc(
                initObject(new APopupMenu(fComponent, 0, 0, AMenuList::kRightButton)), "gtext", 264));
            const AString text = fModel->getText(selected);
            fSelectionMenuHandler->showSelectionMenu(menu, text.text());
            menu->destroy();
            return gNoChangeCommand;
        }
    }
    if (fNoteHandler && fModel)
        return noteMenuAt(point);
    return gPassThroughCommand;
}

// ----------------------------------------------------------------------- arrow keys

ACommand* ATextList::handleArrowKey(int16_t key, int16_t modifiers)
{
    if (!fModel)
        return gNoChangeCommand;
    const ADocPosition start = fModel->getSelectionStart();
    const ADocPosition end = fModel->getSelectionEnd();
    const ADocPosition& moving = fSelectionBackward ? start : end;
    const ADocPosition& fixed = fSelectionBackward ? end : start;
    if (isOffsetLaidOut(moving.fPosition)) {
        const ARect caret = caretRectAt(moving);
        if (caret.left != caret.right)
            revealRect(caret, 0x88);
    } else {
        revealRange(ARange{moving.fPosition, moving.fPosition + 1}, 0x88);
    }
    // The goal x is the component's; the line moves take it from the text column.
    const int32_t goal = fGoalX - (fFrame.left + fMargin + lineLeft());
    ALineHit hit;
    switch (key) {
    case 0x25:
        previousSegmentHit(hit, moving);
        break;
    case 0x26:
        hitOnLineAbove(hit, moving, goal);
        break;
    case 0x27:
        nextSegmentHit(hit, moving);
        break;
    case 0x28:
        hitOnLineBelow(hit, moving, goal);
        break;
    default:
        break;
    }
    if (!hit.fFragment || !hit.fFragment->fSegment)
        return gNoChangeCommand;
    if (key == 0x25 || key == 0x27)
        fGoalX = hit.fPoint.h;
    const ADocPosition to(hit.fFragment->fSegment, hit.fIndex, true);
    if (to.fPosition == moving.fPosition)
        return gNoChangeCommand;
    const ARect caret = caretRectAt(to);
    if (caret.left != caret.right)
        revealRect(caret, 0x88);
    selectFromAnchor(to, (modifiers & kShiftKey) ? fixed : to);
    return gNoChangeCommand;
}
