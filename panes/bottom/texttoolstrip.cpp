/*
 * Runs the hit, folder, note and find buttons of a strip by passing each request to the frame or
 * to the document pane that a derived strip names. Hit queries and hit commands go through
 * documentPane(), so a strip without a pane reports no hits and its hit commands change nothing.
 * The highlight flag is held twice, in fHighlightOff for the button and in the document state's
 * user information, and refresh() reloads the first from the second. attachHitButtons() has to run
 * before the status of kHighlight is asked, because that answer uses the hit group.
 */
#include "panes/bottom/texttoolstrip.h"

#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "framework/controls/fcontrol.h"

void ATextToolStrip::attachHitButtons()
{
    auto button = [this](int16_t id, int32_t line) {
        return checkAlloc(objectCast<AIconButton>(getItem(id)), unitName(), line);
    };
    fHitGroup = checkAlloc(objectCast<AStaticItem>(getItem(kHitGroup)), unitName(), __LINE__);
    fHitGroup->setTransparent(true);
    fHighlightButton = button(kHighlight, __LINE__);
    fPreviousHitButton = button(kPreviousHit, __LINE__);
    fNextHitButton = button(kNextHit, __LINE__);
    fHighlightOff = 0;
}

void ATextToolStrip::refresh()
{
    ABottomStrip::refresh();
    // The button shows the highlighting of the document on screen, which its state keeps:
    // another document, or one come back to, has its own.
    if (ADocState* state = getDocState())
        fHighlightOff = state->getUserInfo(kHighlightOffKey, 0) != 0 ? 1 : 0;
    postChange(0);
}

bool ATextToolStrip::hasHits()
{
    VQPane* pane = documentPane();
    return pane && pane->hasHits();
}

bool ATextToolStrip::hasPreviousHit()
{
    VQPane* pane = documentPane();
    return pane && pane->hasPreviousHit();
}

bool ATextToolStrip::hasNextHit()
{
    VQPane* pane = documentPane();
    return pane && pane->hasNextHit();
}

ACommand* ATextToolStrip::previousHit()
{
    VQPane* pane = documentPane();
    return pane ? pane->previousHit() : gNoChangeCommand;
}

ACommand* ATextToolStrip::nextHit()
{
    VQPane* pane = documentPane();
    return pane ? pane->nextHit() : gNoChangeCommand;
}

void ATextToolStrip::toggleHighlight()
{
    // Without a document state the flag lives in the strip alone, and refresh() then leaves it as
    // it is.
    fHighlightOff = fHighlightOff == 0 ? 1 : 0;
    if (ADocState* state = getDocState())
        state->setUserInfo(kHighlightOffKey, fHighlightOff);
    setDocumentHighlightHidden(fHighlightOff);
    postChange(0);
}

int16_t ATextToolStrip::commandStatus(int16_t command, AActionEvent* value)
{
    // The status values used here are 1 for an enabled button, 2 for a disabled one and 5 for an
    // enabled one shown as on.
    auto enabled = [](bool on) -> int16_t { return on ? 1 : 2; };
    switch (command) {
    case kAddToFolder: {
        AppState* state = getAppState();
        return enabled(state && state->hasDocument());
    }
    case kPreviousHit:
        return enabled(hasPreviousHit());
    case kHighlight:
        // Asking for this status also shows or hides the whole hit group, so the group follows the
        // hits only when the status is asked again.
        if (!hasHits()) {
            fHitGroup->setVisible(false);
            return 2;
        }
        fHitGroup->setVisible(true);
        return fHighlightOff == 0 ? 5 : 1;
    case kNextHit:
        return enabled(hasNextHit());
    case kAddNote:
        return enabled(fFrame && fFrame->isDocumentShown());
    case kFindInText:
        return 1;
    default:
        return ABottomStrip::commandStatus(command, value);
    }
}

ACommand* ATextToolStrip::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kAddToFolder:
        getFrame()->addDocToCurrentFolder(getAppState());
        return gNoChangeCommand;
    case kPreviousHit:
    case kNextHit:
        if (command == kPreviousHit)
            previousHit();
        else
            nextHit();
        // Moving to another hit can change whether a previous or next one remains, so the buttons
        // have to be asked again.
        postChange(0);
        return gNoChangeCommand;
    case kHighlight:
        toggleHighlight();
        return gNoChangeCommand;
    case kAddNote:
        addDocumentNote();
        return gNoChangeCommand;
    case kFindInText:
        return getFrame()->findInText("");
    default:
        return ABottomStrip::doMenuCommand(command, value);
    }
}
