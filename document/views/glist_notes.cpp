// The reader's notes on the rows of a line list, and the tips of its rows.

#include "base/errors/berror.h"
#include "document/lines/gfrag.h"
#include "document/model/gmodel.h"
#include "document/views/glist.h"
#include "document/views/gtext.h"
#include "framework/application/fappli.h"
#include "platform/win32/win32.h"

namespace {

bool isListNoteMark(const AFragment* f)
{
    return f && f->isObject() && (f->fLinkKind & 0x7000) && f->linkKind() == 3;
}

int32_t offsetOf(const ALineHit& hit)
{
    return hit.docPosition().fPosition;
}

} // namespace

// A note goes to the start of the row that holds the offset. A list without a model has
// no row to note; one whose model keeps no notes is a broken model.
void ALineList::addNoteAt(int32_t offset)
{
    if (fNoteMode == 0 || !fModel)
        return;
    AAnnotationList* list = fModel->annotations();
    ASegmentRef segment(fModel->segmentAt(offset, true));
    const int32_t key = segment.get() ? segment.get()->start() : -1;
    if (key >= 0 && fNoteHandler && !list)
        assertFailed("glist", 790);
    addNoteAtPosition(list, key);
}

// A row's notes show over the whole row.
void ALineList::refreshNoteMark(int32_t key)
{
    refreshSegmentOf(key);
}

int32_t ALineList::getNoteDropOffset(ADocPosition position)
{
    ALineHit hit;
    hitAtPosition(hit, position);
    return notePosition(hit);
}

int32_t ALineList::notePosition(const ALineHit& hit)
{
    AFragment* f = hit.fFragment;
    if (!f || !f->fSegment)
        return -1;
    if (f->isObject() || f->linkKind() != 0) {
        // A note dropped on another note mark joins it; links and objects take none.
        if (isListNoteMark(f))
            return notePositionOf(hit.docPosition());
        MessageBeep(0);
        return -1;
    }
    ASegment* s = f->fSegment;
    switch (fNoteMode) {
    case 3:
        return notePositionOf(hit.docPosition());
    case 2:
        return notePositionOf(ADocPosition(s, 0, true));
    case 1:
        if (hit.fCode & 0x1) {
            ARange word;
            f->wordRange(word, hit.fIndex, fModel);
            if (word.start != word.end)
                return notePositionOf(ADocPosition(s, word.start, true));
        }
        // Text whose code says neither word nor character keeps the hit's place rather
        // than jumping to the start of the document.
        return notePositionOf(hit.docPosition());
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
        if (isListNoteMark(hit.fFragment)) {
            const AString tip = fNoteHandler->noteTooltip(noteMarkId(hit.fFragment));
            info = AHelpInfo(area, tip.text(), fComponent, 1);
        }
    }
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
