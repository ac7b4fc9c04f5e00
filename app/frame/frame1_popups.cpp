// The history and tool pop-ups of the tool bar: the frame makes the pop-up tree, gives it
// its look, its source and its entries or rows, and the panes' pop-ups show it.
#include "app/frame/frame1_popups.h"

#include <cstdlib>

#include "app/data/rows/appclassVQ_history.h"
#include "app/frame/appservices.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "document/docbase/jqdocbase.h"
#include "document/model/gstyles.h"
#include "framework/controls/fcontrol.h"
#include "framework/files/fresourc.h"

namespace {

// Null until the panes install their pop-ups. This file never deletes the object, so its owner
// must keep it alive while it is installed.
AFramePopups* gFramePopups = nullptr;

constexpr int32_t kToolMenuFlags = 0x42;
constexpr int32_t kMarkColumnFlag = 0x4000;
constexpr int32_t kShowDisabledFlag = 0x2000;
// The same bits as kToolMenuFlags | kShowDisabledFlag: 0x42 | 0x2000 = 0x2042. A change to either
// of those must be repeated here.
constexpr int32_t kHistoryMenuFlags = 0x2042;

// The rows of the history pop-up: the document table for articles, the PXR entries'
// titles from their item 7.
constexpr int16_t kDocTable = 13;
constexpr int16_t kPxrTable = 20;
const char kPxrTitleItem[] = "7";

} // namespace

AFramePopups* framePopups()
{
    return gFramePopups;
}

void setFramePopups(AFramePopups* popups)
{
    gFramePopups = popups;
}

// The argument is ignored: every colour comes from style sheet 1, whatever the caller passes.
APopupTreeParams Frame1::makePopupTreeParams(int16_t)
{
    AStyleSheet* sheet = appServices().getStyleSheet(1);
    if (!sheet)
        assertFailed(kFrame1Unit, 2141);
    return APopupTreeParams(sheet, sheet->getColor(2), sheet->getColor(2), sheet->getColor(3),
                            sheet->getColor(1), sheet->getColor(0), 15, 5, sheet->getColor(0), " /5", "/5",
                            "");
}

int16_t Frame1::showToolMenu(int16_t buttonNumber, AIconButton* button, int16_t flagA, int16_t flagB)
{
    AFramePopups* popups = framePopups();
    // The source learns its button before the tree is shown, since the same source serves every
    // tool button.
    if (popups)
        popups->setToolMenuGroup(fToolMenuSource, buttonNumber);
    AComponent* tree = popups ? loadComponent(this, "PopupTree", 0) : nullptr;
    // The tree stays null without installed pop-ups, so this one check also covers the use of
    // popups below.
    if (!tree || !button)
        assertFailed(kFrame1Unit, 2180);
    AString text;
    getToolMenuText(text, buttonNumber);
    const APopupTreeParams params = makePopupTreeParams(1);
    AFramePopupRequest request;
    request.frame = this;
    request.source = fToolMenuSource;
    // The request only points at params and text, which end with this method: a tree that stays
    // open cannot keep these pointers.
    request.params = &params;
    // With flagA alone the result is 0x42 | 0x4000 = 0x4042; with both flags it is 0x6042.
    request.flags = kToolMenuFlags | (flagA ? kMarkColumnFlag : 0) | (flagB ? kShowDisabledFlag : 0);
    request.initialEntry = toolMenuInitialEntry(buttonNumber);
    request.entries = text.text();
    request.anchor = button;
    request.anchorRect = button->getBoundsInWindow();
    popups->showTree(tree, request);
    return 1;
}

int16_t Frame1::showHistoryMenu(int16_t, AIconButton* button)
{
    AFramePopups* popups = framePopups();
    AComponent* tree = popups ? loadComponent(this, "PopupTree", 0) : nullptr;
    if (!tree || !button)
        assertFailed(kFrame1Unit, 2417);
    AString lines;
    if (gDocBase)
        gDocBase->userString(lines, "HISTO_NBLINES");
    // Text that does not start with a number counts as 0, and the cast keeps 16 bits, so the
    // setting must not exceed 32767.
    const auto lineCount = static_cast<int16_t>(std::atol(lines.text()));
    AAppServices& services = appServices();
    // The rows follow the full history, not the shorter chain that back and forward walk.
    auto* feeder = checkAlloc(new AHistoryFeeder(0, services.getDataSet(kDocTable), 0, "", fFullHistoryHead,
                                                 fFullHistoryHead, lineCount),
                              kFrame1Unit, 2420);
    feeder->addColumn(2, services.getDataSet(kPxrTable), 0, kPxrTitleItem);
    // This is the reference the tree takes over through request.rows, so it must not be released
    // here after showTree.
    ARefCounted::addRef(feeder);
    APopupTreeParams params = makePopupTreeParams(1);
    // Params is a local copy, so this colour changes for the history list and leaves the tool
    // menus alone.
    params.fListColor2 = params.fStyleSheet->getColor(7);
    AFramePopupRequest request;
    request.frame = this;
    request.source = fHistorySource;
    request.params = &params;
    request.flags = kHistoryMenuFlags;
    // Entries stays null, which marks the rows as coming from the feeder.
    request.rows = feeder;
    request.selectedRow = feeder->fCurrentRow;
    request.anchor = button;
    request.anchorRect = button->getBoundsInWindow();
    popups->showTree(tree, request);
    return 1;
}
