/*
 * Handles the text size, the printing and the way into the chronology for an article, and passes
 * other commands on to ATextToolStrip. That base reaches the article through the overrides
 * documentPane, setDocumentHighlightHidden and addDocumentNote. The article pane is looked up in
 * the dock at each use and may be null. showContext mirrors leaveContext of DockBottomChronoPane:
 * each pushes a new AppState for the same document under another display kind.
 */
#include "panes/bottom/DockBottomJqcfPane.h"

#include <initializer_list>

#include "app/application/object/app.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "framework/controls/fcontrol.h"
#include "panes/doc/DocJqcfPane.h"
#include "panes/docks/DockLCRPane.h"

namespace {

const char kDockBottomJqcfPaneUnit[] = "DockBottomJqcfPane";
constexpr int16_t kChronoKind = 7;
constexpr int16_t kChronoSearchMode = 5;
// The document types whose articles have a place in the chronology.
constexpr int16_t kDatedTypes[] = {1, 23};
// The tool pop-up's print entry.
constexpr int16_t kToolsGroup = 3;
constexpr int16_t kPrintItem = 6;

} // namespace

VQ_IMPLEMENT_CLASS(DockBottomJqcfPane, ATextToolStrip, "DockBottomJqcfPane", 0)

VQPane** DockBottomJqcfPane::stripSlot()
{
    return &fDockLCR->fDockBottomJqcfPane;
}

void DockBottomJqcfPane::attachItems()
{
    ATextToolStrip::attachItems();
    fChronoButton =
        checkAlloc(objectCast<AIconButton>(getItem(kShowContext)), kDockBottomJqcfPaneUnit, __LINE__);
    attachHitButtons();
    // Hidden until commandStatus finds that the article has a place in the chronology.
    fChronoButton->setVisible(false);
    const struct
    {
        // Pairs a button with its tooltip entry; the entries do not follow the order of the
        // buttons, so each pair must be kept together.
        int16_t button, entry;
    } tooltips[] = {{kPreviousHit, 24}, {kNextHit, 25},     {kHighlight, 26},  {kFindInText, 65},
                    {kShowContext, 57}, {kSmallerFont, 33}, {kLargerFont, 34}, {kPrint, 27},
                    {kAddNote, 29},     {kAddToFolder, 36}};
    for (const auto& tip : tooltips)
        setTooltip(tip.button, tip.entry);
}

void DockBottomJqcfPane::installActions()
{
    ATextToolStrip::installActions();
    for (int16_t id :
         std::initializer_list<int16_t>{kPreviousHit, kNextHit, kHighlight, kSmallerFont, kLargerFont,
                                        kFindInText, kShowContext, kAddToFolder, kAddNote, kPrint})
        addAction(id, this, id, nullptr);
}

DocJqcfPane* DockBottomJqcfPane::articlePane() const
{
    return fDockLCR ? objectCast<DocJqcfPane>(fDockLCR->fDocJqcfPane) : nullptr;
}

VQPane* DockBottomJqcfPane::documentPane() const
{
    return articlePane();
}

void DockBottomJqcfPane::setDocumentHighlightHidden(int16_t off)
{
    if (DocJqcfPane* pane = articlePane())
        pane->hideHighlights(off);
}

void DockBottomJqcfPane::addDocumentNote()
{
    // The note is written at the start of the text.
    if (DocJqcfPane* pane = articlePane())
        pane->setTextSelection(0);
}

bool DockBottomJqcfPane::canShowContext()
{
    AppState* state = getAppState();
    // A state already of kind 7 is refused, so the chronology is not opened from itself.
    if (!state || state->getDocNo() < 0 || !state->fDocState || state->fDocState->fDocType == kChronoKind)
        return false;
    if (state->fLeftState && state->fLeftState->fMode == kChronoSearchMode)
        return false;
    // Without the application object the type is -1, which matches no dated type. Example: type 23
    // gives true, type 14 false.
    const int16_t type = gTheAppObject ? gTheAppObject->getDocType(state->getDocNo()) : -1;
    for (int16_t dated : kDatedTypes)
        if (type == dated)
            return true;
    return false;
}

void DockBottomJqcfPane::showContext()
{
    AppState* current = getAppState();
    if (!current || !gTheAppObject)
        return;
    AppState* next = getFrame()->buildAppState(1, 0, 0, 1, -1, kChronoKind, current->fScreenMode);
    next->setDocNo(current->getDocNo());
    // The document number is set first, so the state already names its article when the
    // application places it in the chronology.
    gTheAppObject->setChronologyPosition(next);
    // The mark goes on the state being left, before the new one is pushed.
    current->fTemporaire = 1;
    pushAppState(next);
    postChange(0);
}

int16_t DockBottomJqcfPane::commandStatus(int16_t command, AActionEvent* value)
{
    auto enabled = [](bool on) -> int16_t { return on ? 1 : 2; };
    DocJqcfPane* article = articlePane();
    switch (command) {
    case kShowContext: {
        const bool can = canShowContext();
        fChronoButton->setVisible(can);
        return enabled(can);
    }
    case kPrint:
        // Printing depends on the frame and not on the article pane, as the command itself goes to
        // the frame.
        return enabled(fFrame && fFrame->isPrintable());
    case kSmallerFont:
        // Without an article pane both font buttons are off.
        return enabled(article && article->canReduceFont());
    case kLargerFont:
        return enabled(article && article->canEnlargeFont());
    default:
        return ATextToolStrip::commandStatus(command, value);
    }
}

ACommand* DockBottomJqcfPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    DocJqcfPane* article = articlePane();
    switch (command) {
    case kShowContext:
        // Tested again here, so that a command arriving while the button is off pushes no state.
        if (canShowContext())
            showContext();
        return gNoChangeCommand;
    case kPrint:
        getFrame()->doToolCommand(kToolsGroup, kPrintItem);
        return gNoChangeCommand;
    case kSmallerFont:
    case kLargerFont:
        if (article)
            article->changeFontSize(command == kSmallerFont ? -1 : 1);
        return gNoChangeCommand;
    default:
        return ATextToolStrip::doMenuCommand(command, value);
    }
}
