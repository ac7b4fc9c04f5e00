// Notes in the text object: where a note lands by the note mode, the paragraph refreshed
// after a change, and the tip of a note mark.

#include "base/errors/berror.h"
#include "document/lines/gfrag.h"
#include "document/lines/glines.h"
#include "document/lines/gsegment.h"
#include "document/model/gmodel.h"
#include "document/model/gnotes.h"
#include "platform/win32/win32.h"

int32_t ATextList::getNoteDropOffset(ADocPosition position)
{
    ALineHit hit;
    hitAtPosition(hit, position);
    AFragment* fragment = hit.fFragment;
    if (!fragment || !fragment->fSegment)
        return -1;
    if (fragment->isObject() || fragment->linkKind() != 0) {
        // A note dropped on another note mark joins it; links and pictures take none.
        if (fragment->isObject() && (fragment->fLinkKind & 0x7000) && fragment->linkKind() == 3)
            return notePositionOf(position);
        MessageBeep(0);
        return -1;
    }
    const int32_t here = notePositionOf(hit.docPosition());
    switch (fNoteMode) {
    case 3:
        return here;
    case 2:
        return notePositionOf(ADocPosition(fragment->fSegment, 0, true));
    case 1:
        if (hit.fCode & 0x1) {
            ARange word{0, 0};
            fragment->wordRange(word, hit.fIndex, fModel);
            return word.start < word.end ? notePositionOf(ADocPosition(fragment->fSegment, word.start, true))
                                         : here;
        }
        // A hit that is neither inside a word nor at its edge keeps its own place rather
        // than sending the note to the start of the text.
        return here;
    default:
        return 0;
    }
}

void ATextList::addNoteAt(int32_t offset)
{
    if (fNoteMode == 0)
        return;
    if (!fModel)
        assertFailed("gtext", 755);
    AAnnotationList* list = fModel->annotations();
    const int32_t target = offset >= 0 && fNoteMode == 3 ? offset : getNoteDropOffset(fNoteDragPos);
    addNoteAtPosition(list, target);
}

void ATextList::refreshNoteMark(int32_t offset)
{
    refreshSegmentOf(offset);
}

AHelpInfo ATextList::helpAt(const APoint& point)
{
    // A note mark's tip comes from the note handler, any other from the help provider.
    if (!fNoteHandler || !fModel)
        return ARenderer::helpAt(point);
    const ALineHit hit = hitTest(point);
    if (!hit.fFragment || !(hit.fFragment->fLinkKind & 0x7000))
        return ARenderer::helpAt(point);
    const AString tip = fNoteHandler->noteTooltip(noteMarkId(hit.fFragment));
    return AHelpInfo(ARect(point.h, point.v, point.h + 20, point.v + 20), tip.text(), fComponent, 1);
}
