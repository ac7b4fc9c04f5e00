// What the docks around the article ask of it: the steps through the saved search's
// hits, the text size, the media parts, the notes, and the margin after a resize.
#include "panes/doc/DocJqcfPane.h"

#include "app/application/object/app.h"
#include "app/application/shared/app_textobj.h"
#include "app/frame/frame1.h"
#include "app/notes/Postit.h"
#include "document/hits/ghilite_nav.h"
#include "document/model/goutline.h"
#include "document/model/gstyles.h"
#include "framework/application/fappli.h"
#include "framework/controls/fcursors.h"
#include "panes/doc/doctext.h"
#include "panes/docks/DockLCRPane.h"

AHitNavigator* DocJqcfPane::hitNavigator() const
{
    return doctext::hitNavigator(textObject());
}

bool DocJqcfPane::hasPreviousHit()
{
    return doctext::hasHit(fHasHits, doctext::stepNavigator(textObject()), false);
}

bool DocJqcfPane::hasNextHit()
{
    return doctext::hasHit(fHasHits, doctext::stepNavigator(textObject()), true);
}

ACommand* DocJqcfPane::previousHit()
{
    return doctext::stepHit(fHasHits, doctext::stepNavigator(textObject()), false, this, fFrame);
}

ACommand* DocJqcfPane::nextHit()
{
    return doctext::stepHit(fHasHits, doctext::stepNavigator(textObject()), true, this, fFrame);
}

void DocJqcfPane::changeFontSize(int16_t step)
{
    doctext::changeTextSize(textObject(), fFontStep, fFontStepMax, step);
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
    if (!text)
        return;
    // Without the reader's note store the text was never put in note mode and there is no
    // editor for the note: the reader hears that nothing was added.
    if (text->fNoteMode == 0 || position < 0 || !text->fNoteHandler) {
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
    doctext::showNotes(textObject(), docNo, kPostitArticleKind, this);
}

void DocJqcfPane::hideNotes()
{
    // A deletion from the notes window must not reach a text that is gone.
    doctext::hideNotes(this);
}

bool DocJqcfPane::sizeChanged(const APoint& size)
{
    updateMargin();
    return SearchPane::sizeChanged(size);
}
