// What a click means in a line layout (links, note calls, internal links), the note menu
// of a context click, and the reader's note marks: added, deleted, opened and dragged.
#include <cstdlib>

#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/lines/gfrag.h"
#include "document/lines/glines.h"
#include "document/lines/gsegment.h"
#include "document/model/gmodel.h"
#include "document/model/gnotes.h"
#include "document/model/goutline.h"
#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/controls/fcontrol.h"
#include "framework/drawing/fdisplay.h"
#include "framework/windows/wxwins.h"
#include "platform/win32/win32.h"

namespace {

// Any one of the three bits under 0x7000 is enough. The raw field is read here, not linkKind(),
// whose small values activateHit compares.
bool isNoteMark(const AFragment* fragment)
{
    return fragment && (fragment->fLinkKind & 0x7000) != 0;
}

} // namespace

// ----------------------------------------------------------------------- hit activation

ACommand* ALineLayout::activateHit(const ALineHit& hit)
{
    // A hit outside place 1, or on no fragment, does nothing and leaves the current hit as it was.
    if (hit.fPlace != 1 || !hit.fFragment)
        return gNoChangeCommand;
    AFragment* fragment = hit.fFragment;
    const int32_t kind = fragment->linkKind();
    if (kind == 1 || kind == 2) {
        if (!fModel)
            return gNoChangeCommand;
        setCurrentHit(hit, false);
        // The outline item is toggled and the layout redrawn before a note call is followed, so
        // the search below runs on the model as the toggle left it.
        if (fragment->fSegment && fragment->fSegment->fModel) {
            if (auto* outline = dynamic_cast<AOutlineModel*>(fModel))
                outline->toggleItem(fragment, reinterpret_cast<intptr_t>(this));
            redraw(6, true);
        }
        if (kind == 1 && fFollowNoteCalls)
            followNoteCall(fModel, fragment);
    } else if (kind == 5) {
        if (!fModel)
            return gNoChangeCommand;
        setCurrentHit(hit, false);
        // hitLink() takes no argument, so the hit has to be made current before its name can be
        // read.
        scrollToName(hitLink().text());
        redraw(101, true);
    } else {
        setCurrentHit(hit, true);
    }
    return gNoChangeCommand;
}

// Goes to the note that belongs to a call: the first fragment of kind 3 after the call's segment,
// accepted only if it starts before the next link. With the call's segment ending at 120 and a
// note at 300, a next link at 450 lets the jump happen, while one at 200 means that the note lies
// beyond another link and nothing moves.
void ALineLayout::followNoteCall(ADocModel* model, AFragment* fragment)
{
    if (!model || !fragment || !fragment->fSegment)
        return;
    // Both limits begin at the model's length, so with no further link any note that starts before
    // the end of the text is accepted.
    int32_t nextLink = model->modelLength();
    int32_t noteStart = nextLink;
    const int32_t from = fragment->fSegment->fEnd;
    ALinkFragmentTest links;
    AFragment* link = model->findFragmentFrom(&links, from, -1);
    if (link)
        nextLink = link->fSegment->start();
    AFragmentKindTest notes(3);
    AFragment* note = model->findFragmentFrom(&notes, from, -1);
    if (note)
        noteStart = note->fSegment->start();
    if (note && noteStart < nextLink) {
        setCurrentHit(ALineHit(this, APoint(0, 0), note, noteStart, nullptr, APoint(0, 0)), true);
        selectOnly(noteStart);
    }
    // The segments of both found fragments are released here whether or not the jump was made, and
    // only after noteStart and the new hit have used them. A return added between the searches and
    // this point would skip the release.
    if (link)
        ASegment::release(link->fSegment);
    if (note)
        ASegment::release(note->fSegment);
}

// This test is the precondition for the menu: showNoteMenu calls fNoteHandler without checking it
// again. Without a handler or a model the click is passed through.
ACommand* ALineLayout::contextClick(const ALocatedPoint& point)
{
    if (fNoteHandler && fModel)
        return noteMenuAt(point);
    return gPassThroughCommand;
}

ACommand* ALineLayout::noteMenuAt(const ALocatedPoint& point)
{
    const ALineHit hit = hitTest(point.point());
    // Stored before the fragment is tested, so even a click on no fragment replaces fNoteDragPos,
    // the field beginNoteDrag also sets.
    fNoteDragPos = hit.docPosition();
    const int32_t position = notePositionOf(fNoteDragPos);
    if (!hit.fFragment)
        return gPassThroughCommand;
    const bool onNote = isNoteMark(hit.fFragment);
    // Stays -1 unless a mark was hit; deleteNoteAt and editNoteAt assert on a negative id.
    int32_t noteId = -1;
    if (onNote) {
        noteId = noteMarkId(hit.fFragment);
    } else if (!isLineList() && (hit.fFragment->isObject() || hit.fFragment->linkKind() != 0)) {
        // No note on a link or a picture.
        MessageBeep(0);
        return gPassThroughCommand;
    }
    return showNoteMenu(hit, onNote ? 1 : 0, position, noteId);
}

// ----------------------------------------------------------------------- note menu

ACommand* ALineLayout::showNoteMenu(ALineHit hit, int16_t onNote, int32_t position, int32_t noteId)
{
    // The menu's places carry the meaning of the choice. On a mark, label 2 sits at place 0 and
    // deletes, label 3 at place 1 and edits; elsewhere label 1 at place 0 adds a note. Reordering
    // the items means changing the tests on chosen as well.
    auto* menu = static_cast<APopupMenu*>(
        checkAlloc(initObject(new APopupMenu(fComponent, 0, 0, AMenuList::kRightButton)), "glines", 1693));
    if (onNote) {
        menu->appendItem(fNoteHandler->noteMenuLabel(2).text());
        menu->appendItem(fNoteHandler->noteMenuLabel(3).text());
        menu->enableItem(0, true);
        menu->enableItem(1, true);
    } else {
        menu->appendItem(fNoteHandler->noteMenuLabel(1).text());
        menu->enableItem(0, true);
        const AString extra = fNoteHandler->noteMenuLabel(4);
        if (extra.length() > 0) {
            ASplitString items(extra.text(), "\n\r", 0, "\n");
            // Empty items take a number but no place in the menu.
            for (int16_t i = 0; i < items.count(); ++i) {
                if (!*items.item(i))
                    continue;
                menu->appendItem(items.item(i));
                // The count already includes the item just appended, so the first extra item,
                // after the add item at 0, gets place 1.
                const auto at = static_cast<int16_t>(menu->count() - 1);
                menu->enableItem(at, fNoteHandler->isNoteMenuItemEnabled(static_cast<int16_t>(i + 1)) != 0);
            }
        }
    }
    // From here on only position and noteId are used; nothing below may go back to the hit or its
    // fragment.
    hit = ALineHit();
    const int16_t chosen = menu->popUpAtMouse(false);
    // A negative result means nothing was chosen; the menu is still destroyed below.
    if (chosen >= 0) {
        if (onNote) {
            if (chosen == 0)
                deleteNoteAt(position, noteId);
            else if (chosen == 1)
                editNoteAt(position, noteId);
            else
                MessageBeep(MB_OK);
        } else if (chosen == 0) {
            addNoteAt(position);
        } else {
            fNoteHandler->noteMenuCommand(position, chosen);
        }
    }
    menu->destroy();
    return gNoChangeCommand;
}

// ----------------------------------------------------------------------- note marks

void ALineLayout::addNoteAt(int32_t offset)
{
    // Mode 0 refuses new notes without a beep.
    if (fNoteMode == 0)
        return;
    if (!fModel)
        assertFailed("glines", 2822);
    AAnnotationList* list = fModel->annotations();
    ASegmentRef segment(fModel->segmentAt(offset, true));
    if (!segment.get())
        return;
    // The note is anchored at the start of the segment, not at the click: offset 137 in a segment
    // that starts at 120 gives a note at 120.
    addNoteAtPosition(list, segment.get()->start());
}

// Takes an id from the handler first, then anchors the note, redraws its mark and posts the
// change. The handler hears of the creation last, when the list already holds the note.
void ALineLayout::addNoteAtPosition(AAnnotationList* list, int32_t position)
{
    if (position < 0 || !fNoteHandler) {
        MessageBeep(0);
        return;
    }
    if (!list)
        assertFailed("glines", 2835);
    const int32_t id = fNoteHandler->newNoteId(list, 0);
    // A handler with no number left refuses the note: nothing is anchored.
    if (id < 0) {
        MessageBeep(0);
        return;
    }
    list->addNote(position, id);
    refreshNoteMark(position);
    postChange(201);
    fNoteHandler->noteCreated(id);
}

void ALineLayout::deleteNoteAt(int32_t position, int32_t id)
{
    AAnnotationList* list = fModel ? fModel->annotations() : nullptr;
    if (!list || !fNoteHandler)
        return;
    if (id < 0)
        assertFailed("glines", 2853);
    // The handler deletes the note's content before the list drops the anchor, and noteRemoved
    // follows once both are gone. The mark is refreshed after the removal, so that the redraw no
    // longer finds it.
    fNoteHandler->deleteNote(id);
    list->removeNote(position, id);
    fNoteHandler->noteRemoved(id);
    refreshNoteMark(position);
    postChange(201);
}

void ALineLayout::editNoteAt(int32_t, int32_t id)
{
    if (!fModel || !fModel->annotations() || !fNoteHandler)
        return;
    if (id < 0)
        assertFailed("glines", 2870);
    fNoteHandler->editNote(id);
    postChange(201);
}

// A mark carries its note's id as decimal link text: "12" gives 12. No fragment gives -1.
int32_t ALineLayout::noteMarkId(AFragment* fragment)
{
    if (!fragment)
        return -1;
    AString text("");
    fragment->linkText(text);
    return atol32(text.text());
}

// Reports the whole segment as changed, where refreshNoteMark reports only its first position.
void ALineLayout::refreshSegmentOf(int32_t offset)
{
    if (!fModel)
        return;
    ASegmentRef segment(fModel->segmentAt(offset, true));
    if (!segment.get())
        return;
    fModel->changed(ARange{segment.get()->start(), segment.get()->fEnd}, reinterpret_cast<intptr_t>(this), 6);
    redraw(6, true);
}

void ALineLayout::refreshNoteMark(int32_t position)
{
    if (!fModel)
        return;
    ASegmentRef segment(fModel->segmentAt(position, true));
    if (!segment.get())
        return;
    const int32_t start = segment.get()->start();
    // The mark stands at the segment's start, so for position 137 in a segment starting at 120
    // only 120 to 121 is reported.
    fModel->changed(ARange{start, start + 1}, reinterpret_cast<intptr_t>(this), 6);
    redraw(6, true);
}

// Turns a position into the model's key, the form in which notes are stored. Negative positions,
// and those without a model, come back unchanged, so -1 still means no place.
int32_t ALineLayout::notePositionOf(const ADocPosition& position) const
{
    return fModel && position.fPosition >= 0 ? fModel->positionToKey(position.fPosition) : position.fPosition;
}

int32_t ALineLayout::getNoteDropOffset(ADocPosition position)
{
    return notePositionOf(position);
}

// Keeps what endNoteDrag needs later: the offset the note leaves and its id, -1 when no fragment
// was hit.
void ALineLayout::beginNoteDrag(const ALineHit& hit, int32_t)
{
    fNoteDragPos = hit.docPosition();
    fNoteDragOffset = notePositionOf(fNoteDragPos);
    fNoteDragId = hit.fFragment ? noteMarkId(hit.fFragment) : -1;
}

void ALineLayout::showNoteDragCursor(int32_t)
{
    if (gApp)
        gApp->setCursor(cursorFor(3));
}

// Returns 0 when the press was a plain click and 1 when it ended as a drag, even if no note was
// moved.
int16_t ALineLayout::endNoteDrag(const ALineHit& hit)
{
    const ADocPosition at = hit.docPosition();
    if (notePositionOf(at) == fNoteDragOffset) {
        // Pressed and released on the same mark: the note opens.
        if (isNoteMark(hit.fFragment))
            editNoteAt(fNoteDragOffset, noteMarkId(hit.fFragment));
        return 0;
    }
    const int32_t target = getNoteDropOffset(at);
    if (target == fNoteDragOffset || target == -1)
        return 1;
    AAnnotationList* list = fModel ? fModel->annotations() : nullptr;
    if (list && fNoteDragId != -1 && fNoteHandler) {
        // The note keeps its id and changes only its anchor: note 7 dragged from 120 to 300 is
        // removed at 120 and added at 300. Both places are refreshed, since otherwise the old mark
        // would stay on screen or the new one be missing.
        list->removeNote(fNoteDragOffset, fNoteDragId);
        refreshNoteMark(fNoteDragOffset);
        list->addNote(target, fNoteDragId);
        fNoteHandler->noteMoved(fNoteDragId, target);
        refreshNoteMark(target);
        postChange(201);
    }
    return 1;
}
