// The reader's notes on the rows of a line list, and the tips of its rows.
#include <cstdlib>

#include "base/berror.h"
#include "document/gfrag.h"
#include "document/glist.h"
#include "document/gmodel.h"
#include "document/gtext.h"
#include "framework/fappli.h"
#include "platform/win32/win32.h"

namespace {

// A mark must pass all three tests: being an object, having a bit of 0x7000 set in the raw
// fLinkKind, and linkKind() answering 3. A null fragment answers false, so callers may pass
// hit.fFragment unchecked.
bool isNoteMark(const AFragment* f)
{
    return f && f->isObject() && (f->fLinkKind & 0x7000) && f->linkKind() == 3;
}

// The mark's own text carries the number: "12" gives 12, and text without leading digits gives 0.
// -1 stands for no fragment, which openNote asserts on.
int32_t noteNumber(AFragment* f)
{
    if (!f)
        return -1;
    AString text;
    f->extentText(text);
    return static_cast<int32_t>(std::strtol(text.text(), nullptr, 10));
}

int32_t offsetOf(const ALineHit& hit)
{
    return hit.docPosition().fPosition;
}

} // namespace

void ALineList::itemChanged(int32_t key)
{
    if (!fModel)
        return;
    ASegmentRef row(fModel->segmentAt(key, true));
    // The list passes itself as the source of the change. The redraw below happens even when the
    // key finds no row.
    if (row.get())
        fModel->changed(ARange{row.get()->start(), row.get()->fEnd}, reinterpret_cast<intptr_t>(this), 6);
    redraw(6, true);
}

void ALineList::openNote(int32_t, int32_t number)
{
    if (!fModel || !fModel->annotations() || !fNoteHandler)
        return;
    if (number < 0)
        assertFailed("glist", 2870);
    fNoteHandler->editNote(number);
    postChange(201);
}

void ALineList::addNoteAt(int32_t offset)
{
    if (fNoteMode == 0 || !fModel)
        return;
    AAnnotationList* notes = fModel->annotations();
    ASegmentRef row(fModel->segmentAt(offset, true));
    // A note belongs to the row, not to the place pointed at: offset 57 in a row starting at 40 is
    // stored under 40.
    const int32_t key = row.get() ? row.get()->start() : -1;
    if (key < 0 || !fNoteHandler) {
        MessageBeep(0);
        return;
    }
    if (!notes)
        assertFailed("glist", 790);
    // The number is taken before the note is added, and the handler hears of the new note last,
    // when the list and the row already show it.
    const int32_t n = fNoteHandler->newNoteId(notes, 0);
    notes->addNote(key, n);
    itemChanged(key);
    postChange(201);
    fNoteHandler->noteCreated(n);
}

void ALineList::beginNoteDrag(const ALineHit& hit, int32_t)
{
    fDragPosition = hit.docPosition();
    fDragOffset = fDragPosition.fPosition;
    // -1 records a drag that began off a mark; dropNote then moves nothing.
    fDragNote = isNoteMark(hit.fFragment) ? noteNumber(hit.fFragment) : -1;
}

void ALineList::noteDragFeedback(const ALineHit&)
{
    if (gApp)
        gApp->setCursor(cursorFor(3));
}

int16_t ALineList::dropNote(const ALineHit& hit)
{
    const int32_t p = offsetOf(hit);
    // A release where the press was is a click: it opens the note and answers 0. Every other
    // outcome answers 1.
    if (p == fDragOffset) {
        if (isNoteMark(hit.fFragment))
            openNote(p, noteNumber(hit.fFragment));
        return 0;
    }
    const int32_t target = notePosition(hit);
    if (target == -1 || target == fDragOffset)
        return 1;
    AAnnotationList* notes = fModel ? fModel->annotations() : nullptr;
    if (notes && fDragNote != -1 && fNoteHandler) {
        // Each row is announced after its own edit, the old one after the removal and the new one
        // after the addition. Dropping note 7 from 40 on 90 therefore updates both rows.
        notes->removeNote(fDragOffset, fDragNote);
        itemChanged(fDragOffset);
        notes->addNote(target, fDragNote);
        fNoteHandler->noteMoved(fDragNote, target);
        itemChanged(target);
        postChange(201);
    }
    return 1;
}

int32_t ALineList::notePosition(const ALineHit& hit)
{
    AFragment* f = hit.fFragment;
    if (!f || !f->fSegment)
        return -1;
    if (f->isObject() || f->linkKind() != 0) {
        // A note dropped on another note mark joins it; links and objects take none.
        if (isNoteMark(f))
            return offsetOf(hit);
        MessageBeep(0);
        return -1;
    }
    ASegment* s = f->fSegment;
    // The mode sets how finely a note is anchored: 3 at the exact hit, 2 at the start of the
    // segment, 1 at the start of the word. Other modes refuse with -1.
    switch (fNoteMode) {
    case 3:
        return offsetOf(hit);
    case 2:
        return ADocPosition(s, 0, true).fPosition;
    case 1:
        if (hit.fCode & 0x1) {
            ARange word;
            // wordRange answers indexes within the segment, so the start is turned into a document
            // position before it is returned.
            f->wordRange(word, hit.fIndex, fModel);
            if (word.start != word.end)
                return ADocPosition(s, word.start, true).fPosition;
        }
        // Text whose code says neither word nor character keeps the hit's place rather
        // than jumping to the start of the document.
        return offsetOf(hit);
    default:
        return -1;
    }
}

AHelpInfo ALineList::helpAt(const APoint& point)
{
    AHelpInfo info;
    const ARect area(point.h, point.v, point.h + 20, point.v + 20);
    if (fNoteHandler && fModel) {
        const ALineHit hit = hitTest(point);
        if (isNoteMark(hit.fFragment)) {
            const AString tip = fNoteHandler->noteTooltip(noteNumber(hit.fFragment));
            info = AHelpInfo(area, tip.text(), fComponent, 1);
        }
    }
    // This runs second and assigns the same info, so over a note mark the row's tip replaces the
    // note's.
    if (fRowLink && fModel) {
        const ALineHit hit = hitTest(point);
        const int32_t offset = offsetOf(hit);
        if (offset >= 0) {
            AString tip;
            fRowLink->rowLink(tip, offset);
            info = AHelpInfo(area, tip.text(), fComponent, 1);
        }
    }
    return info;
}
