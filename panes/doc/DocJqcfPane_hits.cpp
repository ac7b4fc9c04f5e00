// What the docks around the article ask of it: the steps through the saved search's
// hits, the text size, the media parts, the notes, and the margin after a resize.
#include "panes/doc/DocJqcfPane.h"

#include "app/application/app.h"
#include "app/application/app_textobj.h"
#include "app/frame/frame1.h"
#include "app/notes/Postit.h"
#include "document/ghilite_nav.h"
#include "document/goutline.h"
#include "document/gstyles.h"
#include "framework/fappli.h"
#include "framework/fcursors.h"
#include "panes/docks/DockLCRPane.h"

namespace {

constexpr int16_t kBusyCursor = 257;
constexpr int16_t kBusyFrames = 7;

} // namespace

AHitNavigator* DocJqcfPane::hitNavigator() const
{
    AAppTextObject* text = textObject();
    return text ? text->hitNavigator() : nullptr;
}

bool DocJqcfPane::hasPreviousHit()
{
    AHitNavigator* navigator = hitNavigator();
    return fHasHits == 1 && navigator && navigator->hasPrevious();
}

bool DocJqcfPane::hasNextHit()
{
    AHitNavigator* navigator = hitNavigator();
    return fHasHits == 1 && navigator && navigator->hasNext();
}

ACommand* DocJqcfPane::previousHit()
{
    return stepHit(false);
}

ACommand* DocJqcfPane::nextHit()
{
    return stepHit(true);
}

ACommand* DocJqcfPane::stepHit(bool forward)
{
    if (fHasHits == 0)
        return gNoChangeCommand;
    AHitNavigator* navigator = hitNavigator();
    if (navigator && (forward ? navigator->hasNext() : navigator->hasPrevious())) {
        AAnimatedCursor busy(gApp, kBusyCursor, kBusyFrames);
        if (forward)
            navigator->gotoNext();
        else
            navigator->gotoPrevious();
        postChange(0);
        if (fFrame)
            fFrame->postChange(0);
    } else {
        beep(0);
    }
    return gNoChangeCommand;
}

void DocJqcfPane::changeFontSize(int16_t step)
{
    AAppTextObject* text = textObject();
    if (!text || !text->styleSheet())
        return;
    if (step == 0) {
        fFontStep = 0;
        text->styleSheet()->changeSizes(0);
    } else {
        const int16_t next = static_cast<int16_t>(fFontStep + step);
        if (next > fFontStepMax || next < -fFontStepMax) {
            beep(0);
            return;
        }
        fFontStep = next;
        text->styleSheet()->changeSizes(step);
    }
    text->redraw(0, true);
}

void DocJqcfPane::toggleMedia()
{
    AAppTextObject* text = textObject();
    auto* outline = text ? dynamic_cast<AOutlineModel*>(text->model()) : nullptr;
    if (outline) {
        if (!gTheAppObject->isCurrentDocExpanded() && fMediaHidden == 0)
            outline->collapseAll(0);
        else
            outline->expandAll(0);
    }
    fMediaHidden = fMediaHidden == 0 ? 1 : 0;
    if (outline && fDockLCRPane) {
        for (VQPane* pane : {fDockLCRPane->fDockTopJqcfPane, fDockLCRPane->fDockBottomJqcfPane})
            if (pane)
                pane->postChange(0);
    }
}

void DocJqcfPane::setTextSelection(int32_t position)
{
    AAppTextObject* text = textObject();
    if (!text || text->fNoteMode == 0)
        return;
    // Without the reader's note store there is no editor for the note.
    if (position < 0 || !text->fNoteHandler) {
        beep(0);
        return;
    }
    text->addNoteAt(position);
}

void DocJqcfPane::redrawText()
{
    redraw();
}

void DocJqcfPane::showNotes(int32_t docNo)
{
    // The reader's post-its: the store's callback follows the document shown last, and the
    // text works on the very anchor list the store keeps.
    AAppTextObject* text = textObject();
    APostitStore* store = gTheAppObject ? gTheAppObject->fNotes : nullptr;
    if (!text || !store || !text->model())
        return;
    APostitCallback* callback = store->getCallback();
    callback->setDocument(docNo, kPostitArticleKind);
    text->fNoteMode = 1;
    text->fNoteHandler = callback;
    AAnnotationList* list = store->findNote(docNo, kPostitArticleKind);
    text->model()->setAnnotations(list);
    callback->setView(text, list ? this : nullptr);
}

void DocJqcfPane::hideNotes()
{
    // A deletion from the notes window must not reach a text that is gone.
    APostitStore* store = gTheAppObject ? gTheAppObject->fNotes : nullptr;
    // Asked by the pane, not by the text, which may already be gone.
    if (store && store->fCallback && store->fCallback->fPane == this)
        store->fCallback->detachView(store->fCallback->fView);
}

bool DocJqcfPane::sizeChanged(const APoint& size)
{
    updateMargin();
    return SearchPane::sizeChanged(size);
}
