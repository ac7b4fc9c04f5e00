/*
 * Switches the right dock between a narrow page (1) and a wide page (2) and resizes the regions
 * around it to match. AppDockRightPane holds the page items, the two buttons and the bookkeeping,
 * while DockRightPane supplies setPage and layoutPages, which act on the surrounding DockLCRPane.
 * A refresh starts in beginRefresh, picks the page from the document's kind and room flags, and
 * ends in setPage; the buttons call setPage directly. attachItems must have run first, as it
 * fetches the items and measures both widths.
 */
#include "panes/docks/DockRightPane.h"

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "framework/controls/fcontrol.h"
#include "framework/controls/fsizbut.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/docks/dockitems.h"

namespace {

const char kDockRightPaneUnit[] = "DockRightPane";
constexpr int16_t kRightHelpStrings = 6007;

template <class T> T* rightItemOf(AItemCluster* cluster, int16_t id, int32_t line)
{
    return dockItem<T>(cluster, id, kDockRightPaneUnit, line);
}

} // namespace

VQ_IMPLEMENT_CLASS(AppDockRightPane, VQPane, "AppDockRightPane", 0)
VQ_IMPLEMENT_CLASS(DockRightPane, AppDockRightPane, "DockRightPane", 0)

// ---- both right docks ---------------------------------------------------------------------

void AppDockRightPane::attachItems()
{
    VQPane::attachItems();
    fWidePage = rightItemOf<AStaticItem>(this, kWidePage, __LINE__);
    fArtHolder = rightItemOf<AStaticItem>(this, kArtHolder, __LINE__);
    fNarrowPage = rightItemOf<AStaticItem>(this, kNarrowPage, __LINE__);
    fHideButton = rightItemOf<AIconButton>(this, kHideButton, __LINE__);
    fShowButton = rightItemOf<AIconButton>(this, kShowButton, __LINE__);
    for (AStaticItem* item : {fWidePage, fNarrowPage, fArtHolder})
        item->setTransparent(true);
    // setPage works from the difference of these two widths, so they are measured once here.
    fWideWidth = dockItemWidth(fWidePage);
    fNarrowWidth = dockItemWidth(fNarrowPage);
    // The starting page is the wide one: a first setPage(2) moves no frame, and a first setPage(1)
    // narrows the dock by the full difference.
    fPage = 2;
    fCanShow = 1;
    setItemHelp(kHideButton, kRightHelpStrings, 5, 0);
    setItemHelp(kShowButton, kRightHelpStrings, 7, 0);
}

void AppDockRightPane::installActions()
{
    VQPane::installActions();
    addAction(kHideButton, this, kHideButton, nullptr);
    addAction(kShowButton, this, kShowButton, nullptr);
}

int16_t AppDockRightPane::commandStatus(int16_t command, AActionEvent* value)
{
    if (command == kHideButton)
        return 1;
    // The show button depends on fCanShow, which a refresh sets to 1 only for a document with room
    // flags.
    if (command == kShowButton)
        return fCanShow == 1 ? 1 : 2;
    return VQPane::commandStatus(command, value);
}

// Returns the state to refresh from, or null when the caller has to stop: there is no right state,
// it is a clone, or no document is current. In the last case the dock has already been put on page
// 1.
ARightPaneState* AppDockRightPane::beginRefresh(int32_t& doc)
{
    AppState* state = getAppState();
    ARightPaneState* right = state ? state->fRightState : nullptr;
    // Cleared before the early returns, so a refresh that stops here also withdraws the show
    // button's status.
    fCanShow = 0;
    if (!right || right->fClone)
        return nullptr;
    doc = state->getEffectiveDocNo();
    if (doc >= 0)
        return right;
    right->fExpand = 1;
    setPage(right->fExpand);
    postChange(0);
    return nullptr;
}

ACommand* AppDockRightPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command != kHideButton && command != kShowButton)
        return VQPane::doMenuCommand(command, value);
    setPage(command == kHideButton ? 1 : 2);
    layoutPages();
    postChange(0);
    return gNoChangeCommand;
}

bool AppDockRightPane::isActive()
{
    ARightPaneState* right = getRightState();
    return right && right->fExpand <= 2;
}

void AppDockRightPane::showPage(int16_t page)
{
    // Any page other than 2 counts as narrow, so exactly one of the two page items is shown.
    fNarrowPage->setVisible(page != 2);
    fWidePage->setVisible(page == 2);
}

// Records the new page and returns true if the frames have to follow. Page 0 is turned into 1 for
// the caller too, since page is a reference. If the page is already current, its items are just
// shown again; shifting the frames a second time would add the width difference twice.
bool AppDockRightPane::takePage(int16_t& page, bool& hadPage)
{
    if (page == 0)
        page = 1;
    if (page == fPage) {
        showPage(page);
        return false;
    }
    hadPage = fPage != -1;
    fPage = page;
    return true;
}

// ---- the main window's right dock ---------------------------------------------------------

void DockRightPane::attachToParent()
{
    VQPane::attachToParent();
    getFrame()->fRightDock = this;
    fDockLCR = checkAlloc(objectCast<DockLCRPane>(findAncestor(DockLCRPane::staticClassInfo())),
                          kDockRightPaneUnit, __LINE__);
    fDockLCR->fDockRightPane = this;
}

void DockRightPane::attachItems()
{
    AppDockRightPane::attachItems();
    fPageDock = checkAlloc(objectCast<DockLCRPane>(findAncestor(DockLCRPane::staticClassInfo())),
                           kDockRightPaneUnit, __LINE__);
}

void DockRightPane::layoutPages()
{
    fPageDock->layoutRegions();
}

void DockRightPane::setPage(int16_t page)
{
    bool hadPage = false;
    if (!takePage(page, hadPage))
        return;
    // With a wide page of 300 and a narrow one of 120, d is 180. Going to page 2 moves the shared
    // edge by -180 and sets the sizer's right margin to 640; going to page 1 moves it by +180 and
    // sets 460.
    const int32_t d = fWideWidth - fNarrowWidth;
    auto* centre = rightItemOf<AStaticItem>(fPageDock, DockLCRPane::kCentre, __LINE__);
    auto* top = rightItemOf<AStaticItem>(fPageDock, DockLCRPane::kTopRegion, __LINE__);
    auto* region = rightItemOf<AStaticItem>(fPageDock, DockLCRPane::kRightRegion, __LINE__);
    auto* sizer = rightItemOf<ASizerButton>(fPageDock, DockLCRPane::kSizer, __LINE__);
    AResizeRect centreFrame = centre->getResizeFrame();
    AResizeRect topFrame = top->getResizeFrame();
    AResizeRect regionFrame = region->getResizeFrame();
    ARect limits = sizer->getMargins();
    const int32_t shift = page == 2 ? -d : d;
    centreFrame[2].fValue += shift;
    topFrame[2].fValue += shift;
    // The region's left edge moves with the right edges of the centre and the top region, so no
    // gap or overlap appears between them.
    regionFrame[0].fValue += shift;
    limits.right = (page == 2 ? fWideWidth : fNarrowWidth) + DockLCRPane::kMinCentreWidth;
    showPage(page);
    if (hadPage) {
        centre->setResizeFrame(centreFrame, true);
        top->setResizeFrame(topFrame, true);
        region->setResizeFrame(regionFrame, true);
    }
    sizer->setMargins(limits);
    // Page 1 gives the centre more room, so the minimum needs checking for page 2 only.
    if (!hadPage || page != 2)
        return;
    // The left dock gives up width so that the centre keeps its minimum.
    fPageDock->layoutRegions();
    // Read after the layout, so it is the new width. If it is 300, the sizer goes 40 to the left.
    const int32_t width = centre->getVisibleSize().h;
    if (width < DockLCRPane::kMinCentreWidth && sizer->hasFlag(kFramePlaced)) {
        const ARect& at = sizer->getFrame();
        sizer->moveButtonTo(APoint(at.left - (DockLCRPane::kMinCentreWidth - width), at.top));
    }
}

void DockRightPane::refresh()
{
    ADocState* doc = getDocState();
    int32_t n = -1;
    ARightPaneState* right = beginRefresh(n);
    if (!right)
        return;
    // Without a document state the kind is 0, which takes the room flag path below.
    const int16_t kind = doc ? doc->fDocType : 0;
    if (kind == 8) {
        right->fExpand = 1;
    } else {
        TheApp* app = gTheAppObject;
        AVQDataManager* data = app ? app->getDataManager() : nullptr;
        ADocRecord record = data ? data->getDocRecord(n) : ADocRecord();
        int16_t mode = 1;
        if (record.fRoomFlags.hasAny()) {
            // A state at 0 stays at 0, although setPage shows page 1 for it; any other value opens
            // the wide page.
            mode = right->fExpand != 0 ? 2 : 0;
            fCanShow = 1;
        }
        right->fExpand = mode;
    }
    setPage(right->fExpand);
    VQPane::refresh();
    right->fClone = 0;
    right->fHisto = 0;
    right->fNew = 0;
    // These kinds end on the narrow page even with room flags. fCanShow keeps its value, so the
    // show button can still bring up the wide page.
    if (kind == 1 || kind == 2) {
        right->fExpand = 1;
        setPage(1);
    }
    postChange(0);
}
