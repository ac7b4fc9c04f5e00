/*
 * Puts the tool bar's buttons to work on the statistics text above it. Printing and the two size
 * buttons are handled here, and the other commands go to ATextToolStrip, which reaches the
 * document through the overrides below. They find the pane through the centre container at each
 * call, so nothing has to be updated when that pane comes or goes.
 */
#include "panes/stats/DockBottomPxrPane.h"

#include <initializer_list>

#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/stats/DocPxrPane.h"

namespace {

// The tool pop-up's print entry.
constexpr int16_t kToolsGroup = 3;
constexpr int16_t kPrintItem = 6;

} // namespace

VQ_IMPLEMENT_CLASS(DockBottomPxrPane, ATextToolStrip, "DockBottomPxrPane", 0)

VQPane** DockBottomPxrPane::stripSlot()
{
    // Unlike pxrPane(), this needs the container to be there already.
    return &fDockLCR->fDockBottomPxrPane;
}

DocPxrPane* DockBottomPxrPane::pxrPane() const
{
    // Null without a container, without a statistics pane or when the pane is of another class;
    // the methods here test for it before acting.
    return fDockLCR ? objectCast<DocPxrPane>(fDockLCR->fDocPxrPane) : nullptr;
}

VQPane* DockBottomPxrPane::documentPane() const
{
    return pxrPane();
}

void DockBottomPxrPane::setDocumentHighlightHidden(int16_t off)
{
    if (DocPxrPane* pane = pxrPane())
        pane->setHighlightHidden(off);
}

void DockBottomPxrPane::addDocumentNote()
{
    // Position 0 passes the pane's test for a negative position; outside note mode the pane
    // ignores the call.
    if (DocPxrPane* pane = pxrPane())
        pane->setTextSelection(0);
}

void DockBottomPxrPane::attachItems()
{
    ATextToolStrip::attachItems();
    attachHitButtons();
    for (const auto& [button, entry] : {std::pair<int16_t, int16_t>{kPreviousHit, 24},
                                        {kNextHit, 25},
                                        {kHighlight, 26},
                                        {kFindInText, 65},
                                        {kSmallerFont, 33},
                                        {kLargerFont, 34},
                                        {kPrint, 27},
                                        {kAddNote, 29},
                                        {kAddToFolder, 36}})
        setTooltip(button, entry);
}

void DockBottomPxrPane::installActions()
{
    ATextToolStrip::installActions();
    for (int16_t id :
         std::initializer_list<int16_t>{kPreviousHit, kNextHit, kHighlight, kSmallerFont, kLargerFont,
                                        kFindInText, kAddToFolder, kAddNote, kPrint})
        addAction(id, this, id, nullptr);
}

int16_t DockBottomPxrPane::commandStatus(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kPrint:
        // Without a frame, printing gets the same status as when the frame has nothing printable.
        return fFrame && fFrame->isPrintable() ? 1 : 2;
    // The size buttons stay on at the limits, where they beep.
    case kSmallerFont:
    case kLargerFont:
        return 1;
    default:
        return ATextToolStrip::commandStatus(command, value);
    }
}

ACommand* DockBottomPxrPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kPrint:
        getFrame()->doToolCommand(kToolsGroup, kPrintItem);
        return gNoChangeCommand;
    case kSmallerFont:
    case kLargerFont:
        // One step per click, -1 for smaller and 1 for larger; the pane adds its limit.
        if (DocPxrPane* pane = pxrPane())
            pane->changeTextSize(command == kSmallerFont ? -1 : 1);
        return gNoChangeCommand;
    default:
        return ATextToolStrip::doMenuCommand(command, value);
    }
}
