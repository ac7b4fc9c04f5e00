// The text object's mouse and keys: selection by dragging and by words, the feedback of
// a press on a link or a word, Return on the selection, the selected-text menu and the
// arrow keys.
#include <algorithm>

#include "base/berror.h"
#include "document/gfrag.h"
#include "document/glines.h"
#include "document/gmodel.h"
#include "document/grun_text.h"
#include "document/gsegment.h"
#include "framework/fcommand.h"
#include "framework/fcontrol.h"
#include "framework/fdisplay.h"
#include "framework/wxwins.h"
#include "platform/win32/win32.h"

namespace {

// Tested both in the modifiers of a press and in those of an arrow key, where it extends the
// selection.
constexpr int16_t kShiftKey = 0x4;
// A bit of fSettings: when set, press feedback marks the whole item instead of selecting text.
constexpr uint16_t kItemFeedback = 0x200;

// A press with place 0 selects even where text selection is not allowed. The three tracking
// methods ask the same question of the starting press, so one drag keeps to one path.
bool selectionTracking(const ATextList& text, const ALineHit& press)
{
    return text.fAllowsTextSelection || press.fPlace == 0;
}

} // namespace

// A fragment without a run answers 2 and nothing at all answers 0; otherwise the run decides from
// the index.
int16_t ATextList::hitCode(AFragment* fragment, ADataRun* run, int32_t index)
{
    if (!run)
        return fragment ? 2 : 0;
    return run->getHitKind(index);
}

// Puts the selection between the anchor and the moving end, which the caret follows.
void ATextList::selectFromAnchor(int32_t anchor, int32_t active)
{
    fSelectionAnchor = anchor;
    fCaret = active;
    fCaretSince = GetTickCount();
    // The range goes to the model in ascending order, so its direction is kept here. Anchor 50 and
    // active 20 select 20 to 50, backward, and handleArrowKey then moves the end at 20.
    fSelectionBackward = active < anchor;
    changeSelection(ADocPosition(std::min(anchor, active)), ADocPosition(std::max(anchor, active)), 1);
}

// ----------------------------------------------------------------------- tracking

void ATextList::trackBegin(AHitTracker& tracker)
{
    const ALineHit& press = tracker.fStartHit;
    // A press on place 5 starts a note drag, which must be tested first because it goes ahead
    // whether or not text can be selected.
    if (press.fPlace == 5) {
        beginNoteDrag(press, tracker.fPressModifiers);
        return;
    }
    if (!selectionTracking(*this, press)) {
        ARenderer::trackBegin(tracker);
        return;
    }
    const int32_t offset = offsetAtPoint(tracker.fMouse);
    fNoteDragPos = press.fFragment ? press.docPosition() : ADocPosition(offset);
    // Shift keeps the earlier anchor: with the anchor at 10, a press at 40 selects 10 to 40
    // instead of placing the caret at 40.
    const int32_t anchor = (tracker.fPressModifiers & kShiftKey) ? fSelectionAnchor : offset;
    // trackMove and trackEnd take the anchor from here, so Shift counts only at the press.
    tracker.fPositions[0] = ADocPosition(anchor);
    selectFromAnchor(anchor, offset);
    // The column that the up and down arrows aim for follows the caret.
    fGoalX = pointOfOffset(offset).h;
}

void ATextList::trackMove(AHitTracker& tracker)
{
    const ALineHit& press = tracker.fStartHit;
    if (press.fPlace == 5) {
        showNoteDragCursor(0);
        return;
    }
    if (!selectionTracking(*this, press)) {
        ARenderer::trackMove(tracker);
        return;
    }
    const int32_t offset = dragOffset(tracker);
    selectFromAnchor(tracker.fPositions[0].fPosition, offset);
    fGoalX = pointOfOffset(offset).h;
}

ACommand* ATextList::trackEnd(AHitTracker& tracker)
{
    const ALineHit& press = tracker.fStartHit;
    if (press.fPlace == 5) {
        endNoteDrag(hitTest(tracker.fMouse));
        return gNoChangeCommand;
    }
    if (!selectionTracking(*this, press))
        return ARenderer::trackEnd(tracker);
    // A release that ends a selection never follows the link under it.
    const int32_t offset = dragOffset(tracker);
    // The selection is set once more from the point of release, which may differ from the last
    // move.
    selectFromAnchor(tracker.fPositions[0].fPosition, offset);
    fGoalX = pointOfOffset(offset).h;
    return gNoChangeCommand;
}

int32_t ATextList::dragOffset(const AHitTracker& tracker)
{
    const ALineHit hit = hitTest(tracker.fMouse);
    if (hit.fFragment)
        return offsetAtPoint(tracker.fMouse);
    // Outside the text: below or right of the press runs to the end of what is shown,
    // above or left of it to its start.
    const ARange shown = visibleRange();
    const APoint pressed(tracker.fStartHit.fPoint.h, tracker.fStartHit.fPoint.v);
    // The vertical direction decides; the horizontal one counts only when the mouse is level with
    // the press.
    const bool forward =
        tracker.fMouse.v != pressed.v ? tracker.fMouse.v > pressed.v : tracker.fMouse.h > pressed.h;
    // The end is exclusive, hence the minus one: for 200 to 500 a drag below answers 499. The
    // maximum keeps an empty range at its start.
    return forward ? std::max(shown.start, shown.end - 1) : shown.start;
}

void ATextList::trackEnter(AHitTracker& tracker)
{
    const ALineHit press = tracker.fStartHit;
    AFragment* fragment = press.fFragment;
    if (!fragment || !fragment->fSegment) {
        trackFeedback(tracker, true);
        return;
    }
    // Places other than 1 and 2 leave both ends at 0, so the start and end positions coincide and
    // trackFeedback selects nothing.
    ARange range{0, 0};
    bool selects = true;
    if (press.fPlace == 1) {
        // A link is pressed as a whole.
        range = ARange{fragment->fStart, fragment->fEnd};
    } else if (press.fPlace == 2) {
        fragment->wordRange(range, press.fIndex, fModel);
    }
    // The range holds indexes within the segment, while the selection and the rectangles need
    // document positions.
    const ADocPosition start(fragment->fSegment, range.start, true);
    const ADocPosition end(fragment->fSegment, range.end, true);
    tracker.fHotRegion = ARegion();
    // A word or link may run over several lines, so the hot region is joined from all its
    // rectangles.
    for (const ARect& rect : rangeRects(ARange{start.fPosition, end.fPosition}))
        tracker.fHotRegion.uniteWith(ARegion(rect));
    if (selects) {
        if (!(fSettings & kItemFeedback))
            tracker.fPositions[0] = ADocPosition(offsetAtPoint(tracker.fMouse));
        // trackFeedback reads the pressed range from these two slots; slot 0 holds the anchor to
        // which the selection collapses.
        tracker.fPositions[1] = start;
        tracker.fPositions[2] = end;
    }
    trackFeedback(tracker, true);
}

// Switches the look of a press on or off. Each part first compares with the present state, so the
// repaint at the end happens only if something changed.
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
            // Fragments of link kinds 1 and 2 do not mark their item as selected.
            if (start.fSegmentKey >= 0 && kind != 1 && kind != 2) {
                fModel->setItemSelected(start.fSegmentKey, on, reinterpret_cast<intptr_t>(this));
                changed = true;
            }
        } else {
            const ARange selected = fModel->getSelectionRange();
            if (selected.start == selected.end) {
                // Switching on selects only when nothing is selected yet, so it leaves an existing
                // selection alone. Switching off collapses whatever is selected to the anchor.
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
    // Place 2 has this bit, so a pressed word stays selected when the mouse leaves; places 0 and 1
    // lose their feedback.
    if (tracker.fStartHit.fPlace & 0x2) {
        trackFeedback(tracker, true);
        invalidate();
    } else {
        trackFeedback(tracker, false);
    }
    fCaretSince = GetTickCount();
}

// ----------------------------------------------------------------------- activation

int16_t ATextList::selectWordAt(const ALineHit& hit)
{
    AFragment* fragment = hit.fFragment;
    // The hit's code must have bit 0x1 set; otherwise 0 is answered and the selection stays as it
    // was.
    if (!(hit.fCode & 0x1) || !fragment || !fragment->fSegment || !fModel)
        return 0;
    ARange word{0, 0};
    fragment->wordRange(word, hit.fIndex, fModel);
    if (word.start >= word.end)
        return 0;
    // Word bounds are indexes in the segment and are turned into document positions. The word's
    // start becomes the anchor and its end the caret, so Shift with an arrow extends it from the
    // end.
    const int32_t start = ADocPosition(fragment->fSegment, word.start, true).fPosition;
    const int32_t end = ADocPosition(fragment->fSegment, word.end, true).fPosition;
    selectFromAnchor(start, end);
    fGoalX = pointOfOffset(end).h;
    postChange(2);
    // This comes after the word is selected, because contextClick offers the menu only for a point
    // inside the selection.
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
        // Place 2 also makes the hit current, but only when a word was found; place 0 stops at the
        // selection.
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
    const ARange selected = fModel->getSelectionRange();
    const ARange shown = visibleRange();
    // When the selection starts out of view it is only scrolled into view; activating it takes
    // another call.
    if (selected.start < shown.start || selected.start > shown.end) {
        revealRange(ARange{selected.start, selected.start}, 0x88);
        return gNoChangeCommand;
    }
    ALineHit hit = hitAtPosition(selected.start);
    // The selection's end is exclusive, so its last character is at end - 1. The maximum keeps an
    // empty selection on its start.
    const ALineHit last = hitAtPosition(std::max(selected.start, selected.end - 1));
    const bool oneSegment = hit.fFragment && last.fFragment && hit.segmentStart() == last.segmentStart();
    // With this flag, a non-empty selection inside one segment becomes the current hit as it
    // stands, where activateHit would select a single word instead.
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
        // Both bounds are strict: with 10 to 20 selected, 11 to 19 open the menu while 10 and 20
        // do not. A point off the text has -1 and falls through to the note menu.
        if (at > selected.start && at < selected.end) {
            auto* menu = static_cast<APopupMenu*>(checkAlloc(
                initObject(new APopupMenu(fComponent, 0, 0, AMenuList::kRightButton)), "gtext", 264));
            const AString text = fModel->getText(selected);
            fSelectionMenuHandler->showSelectionMenu(menu, text.text());
            // The menu is made for this one showing and is destroyed as soon as the handler
            // returns.
            menu->destroy();
            return gNoChangeCommand;
        }
    }
    if (fNoteHandler && fModel)
        return noteMenuAt(point);
    return gPassThroughCommand;
}

// ----------------------------------------------------------------------- arrow keys

namespace {

// The index after the last character a line shows: where its caret ends.
// Pictures and tables are objects: the caret stands before or after them, not inside.
bool showsCharacters(ADataRun* run)
{
    return !dynamic_cast<APictureRun*>(run) && !run->embeddedObject();
}

int32_t shownEnd(const ALine& line)
{
    // Starting from the line's first index gives a line of objects alone an end equal to its
    // start. Characters at 0 to 5 followed by a picture at 5 to 6 give 5.
    int32_t end = line.fStartIndex;
    for (ADataRun* run = line.fFirstRun; run; run = run->fNext)
        if (showsCharacters(run))
            end = std::max(end, run->fEndIndex);
    return end;
}

} // namespace

// The next offset in a direction where the caret can stand: on a character a line shows
// or after its last one; markup the text hides is stepped over. -1 when there is none.
int32_t ATextList::nextShownOffset(int32_t from, int32_t step, int32_t length)
{
    const auto& all = lines();
    for (int32_t at = from + step; at >= 0 && at <= length; at += step) {
        const int32_t index = lineIndexOfOffset(at);
        // An offset on no line is passed over, and the search goes on in the same direction.
        if (index < 0)
            continue;
        // The line before is tried too, since the place after its last character can have the same
        // offset as the start of the next line.
        for (int32_t k = std::max(index - 1, 0); k <= index; ++k) {
            const ALine& line = *all[static_cast<size_t>(k)];
            // The index is taken from each line's own segment, as neighbouring lines may belong to
            // different ones.
            const int32_t i = line.segment()->indexOfModelOffset(at);
            // A line's start is accepted even if an object stands there, which lets the caret rest
            // before it.
            if (i == line.fStartIndex || i == shownEnd(line))
                return at;
            for (ADataRun* run = line.fFirstRun; run; run = run->fNext)
                if (showsCharacters(run) && run->fFirstIndex <= i && i < run->fEndIndex)
                    return at;
        }
    }
    return -1;
}

ACommand* ATextList::handleArrowKey(int16_t key, int16_t modifiers)
{
    if (!fModel)
        return gNoChangeCommand;
    const ARange selected = fModel->getSelectionRange();
    // The moving end is the one where the caret is: for a backward selection of 10 to 20 it is 10,
    // and 20 stays fixed.
    const int32_t moving = fSelectionBackward ? selected.start : selected.end;
    const int32_t fixed = fSelectionBackward ? selected.end : selected.start;
    // The caret's place is brought into view first, so that the line lookup below works on lines
    // that are laid out.
    revealRange(ARange{moving, moving}, 0x88);
    const int32_t length = fModel->modelLength();
    const int32_t line = lineIndexOfOffset(moving);
    int32_t target = -1;
    switch (key) {
    // These are the Windows virtual key codes: 0x25 left, 0x26 up, 0x27 right and 0x28 down.
    case 0x25:
    case 0x27:
        target = nextShownOffset(moving, key == 0x25 ? -1 : 1, length);
        break;
    case 0x26:
    case 0x28: {
        const int32_t next = key == 0x26 ? line - 1 : line + 1;
        // On the first line up has no target, and on the last line down has none, so the selection
        // stays as it is.
        if (line >= 0 && next >= 0 && next < static_cast<int32_t>(lines().size())) {
            // Past a short line's text the caret stays on that line, at its end.
            const ALine& to = *lines()[static_cast<size_t>(next)];
            target = std::min(offsetAtPoint(APoint(fGoalX, fFrame.top + to.fTop)),
                              to.segment()->modelOffset(shownEnd(to)));
        }
        break;
    }
    default:
        break;
    }
    if (target < 0 || target == moving)
        return gNoChangeCommand;
    // Only sideways moves set the goal column. Up and down leave it, so the caret returns to its
    // old column after crossing a short line.
    if (key == 0x25 || key == 0x27)
        fGoalX = pointOfOffset(target).h;
    revealRange(ARange{target, target}, 0x88);
    // With 10 to 20 selected forward, Shift and right give 10 to 21. Without Shift both ends
    // become 21, a bare caret.
    selectFromAnchor((modifiers & kShiftKey) ? fixed : target, target);
    return gNoChangeCommand;
}
