#include "panes/docks/DockLCRPane.h"

#include "app/application/object/app.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/notes/Postit.h"
#include "base/errors/berror.h"
#include "framework/application/fappli.h"
#include "framework/components/fitems.h"
#include "panes/docks/DockLeftPane.h"
#include "panes/docks/DockTopPane.h"
#include "panes/docks/dockitems.h"
#include "panes/html/DockTopHtmlNetPane.h"

namespace {

const char kDockLCRPaneUnit[] = "DockLCRPane";
// The sizer posts it once it has moved.
constexpr int32_t kSizerMoved = 101;
constexpr int16_t kHelpStrings = 6007;

// The same pixel position given on the other side of a frame: an edge measured from the
// parent's near edge on one side is measured from its far edge on the other.
AResizeCoord onOtherSide(AResizeCoord coord)
{
    const uint16_t anchor = coord.anchorClass();
    if (anchor == 0x20 || anchor == 0x30)
        coord.fKind = static_cast<uint16_t>((coord.fKind & ~0x00F0) | (anchor == 0x20 ? 0x30 : 0x20));
    return coord;
}

} // namespace

VQ_IMPLEMENT_CLASS(DockLCRPane, VQPane, "DockLCRPane", 0)

void ADockCornerWatcher::nodeMoved(ASizerNode* node)
{
    if (!node || node->component != fWatched)
        return;
    const AResizeRect frame = fWatched->getResizeFrame();
    fWatched->setVisible(frame[2].fValue > 10);
}

DockLCRPane::~DockLCRPane()
{
    delete fCornerWatcher;
}

template <class T> T* DockLCRPane::fetchItem(int16_t id, int32_t line)
{
    return dockItem<T>(this, id, kDockLCRPaneUnit, line);
}

AStaticItem* DockLCRPane::cornerPiece() const
{
    auto* top = objectCast<DockTopPane>(fDockTopPane);
    return top ? top->fCornerItemForDock : nullptr;
}

// ---- attaching ----------------------------------------------------------------------------

void DockLCRPane::attachToParent()
{
    VQPane::attachToParent();
    fOwnerFrame =
        checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kDockLCRPaneUnit, __LINE__);
    fOwnerFrame->fDockLCRPane = this;
    if (gTheAppObject)
        gTheAppObject->fDockLCRPane = this;
}

void DockLCRPane::attachItems()
{
    VQPane::attachItems();
    for (int16_t id : {kCentre, kArticleRegion, kBrowserRegion, kRightRegion, kTopRegion})
        fetchItem<AStaticItem>(id, __LINE__)->setTransparent(true);
    fSizer = fetchItem<ASizerButton>(kSizer, __LINE__);
    fSizerHomeX = fSizer->getResizeFrame()[0].fValue;
    fSizer->addDependent(this);
    setItemHelp(kSizer, kHelpStrings, 0, 1);
    fTabStrip = fetchItem<AStaticItem>(kTabStrip, __LINE__);
    fTabStrip->hide();
    AStaticItem* corner = checkAlloc(cornerPiece(), kDockLCRPaneUnit, __LINE__);
    fCornerWatcher = checkAlloc(new ADockCornerWatcher(corner), kDockLCRPaneUnit, __LINE__);
    fSizer->addNode(corner, 1);
    fSizer->setNodeListener(fCornerWatcher);
    fTabStripShown = fTabStrip;
}

void DockLCRPane::detachFromParent()
{
    VQPane::detachFromParent();
    // The sizer went with the children, before this step.
    fSizer = nullptr;
    delete fCornerWatcher;
    fCornerWatcher = nullptr;
}

// The sizer's press is bound on this cluster by the sizer's own behaviour, which answers
// as the pane does: a second binding of it would conflict.
void DockLCRPane::installActions()
{
    VQPane::installActions();
}

ACommand* DockLCRPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command == kSizer)
        return gNoChangeCommand;
    return VQPane::doMenuCommand(command, value);
}

int16_t DockLCRPane::commandStatus(int16_t command, AActionEvent* value)
{
    if (command == kSizer)
        return 1;
    return VQPane::commandStatus(command, value);
}

void DockLCRPane::update(AComponent* source, AChangeSet& codes)
{
    APane::update(source, codes);
    if (source != fSizer || !fSizer || !hasChangeCode(codes, kSizerMoved))
        return;
    if (fDockLeftPane)
        fDockLeftPane->sizerMoved(fSizer->getFrame().left);
    updateDecor();
}

// ---- refreshing ---------------------------------------------------------------------------

bool DockLCRPane::isActive()
{
    AppState* state = getAppState();
    return state && state->fScreenMode != 0;
}

bool DockLCRPane::getShownPage(AString& url, AString& title)
{
    auto* top = objectCast<DockTopHtmlNetPane>(fDockTopHtmlNetPane);
    if (!top)
        return false;
    url = top->getUrl();
    title = top->getTitle();
    return true;
}

VQPane* DockLCRPane::getNotePane(int16_t kind)
{
    // The window redraws its owner after an import: the pane that shows the marks.
    VQPane* shows = kind == kPostitPxrKind ? fDocPxrPane : fDocJqcfPane;
    return shows ? shows : (fDocJqcfPane ? fDocJqcfPane : fDocPxrPane);
}

void DockLCRPane::refreshDocumentDocks(int16_t view)
{
    VQPane* const docks[] = {view == 0 ? fDockTopJqcfPane : fDockTopPxrPane,
                             view == 0 ? fDockBottomJqcfPane : fDockBottomPxrPane};
    for (VQPane* pane : docks)
        if (pane)
            pane->postChange(0);
}

void DockLCRPane::refresh()
{
    ARightPaneState* right = getRightState();
    ALeftPaneState* left = getLeftState();
    const bool active = isActive();
    if (active) {
        showRightDock(right ? 1 : 0);
        if (!left && fDockLeftPane)
            fDockLeftPane->setExpandMode(2);
    }
    VQPane::refresh();
    if (active) {
        if (fSizer)
            fSizer->setVisible(left && left->fExpand != 1);
        fetchItem<AStaticItem>(kLeftRegion, __LINE__)->show();
    }
    // The framework tells a pane of no display change of its own: the decorations follow
    // the state's width mode here.
    updateDecor();
}

void DockLCRPane::setVisible(int16_t visible)
{
    VQPane::setVisible(visible);
    // The home screen hides the whole frame without walking its panes: the Flash pane is
    // told, or a room's movie would play on unseen in its page and stay its print source.
    if (!visible && fFlashPane)
        fFlashPane->setVisible(0);
}

void DockLCRPane::showRightDock(int16_t show)
{
    auto* centre = fetchItem<AStaticItem>(kCentre, __LINE__);
    auto* rightRegion = fetchItem<AStaticItem>(kRightRegion, __LINE__);
    auto* topRegion = fetchItem<AStaticItem>(kTopRegion, __LINE__);
    auto* sizer = fetchItem<ASizerButton>(kSizer, __LINE__);
    AResizeRect centreFrame = centre->getResizeFrame();
    AResizeRect topFrame = topRegion->getResizeFrame();
    const AResizeRect rightFrame = rightRegion->getResizeFrame();
    ARect limits = sizer->getMargins();
    bool unchanged = false;
    if (!show) {
        if (centreFrame[2] == rightFrame[2])
            return;
        centreFrame[2] = rightFrame[2];
        topFrame[2] = rightFrame[2];
        limits.right = kMinCentreWidth;
    } else {
        const AResizeCoord right = onOtherSide(rightFrame[0]);
        const int32_t limit = rightRegion->getVisibleSize().h + kMinCentreWidth;
        // Shown already (each step back or forward shows it again): nothing moves, and
        // nothing is laid out or painted again.
        unchanged = centreFrame[2] == right && topFrame[2] == right && limits.right == limit;
        centreFrame[2] = right;
        topFrame[2] = right;
        limits.right = limit;
    }
    if (!unchanged) {
        centre->setResizeFrame(centreFrame, true);
        topRegion->setResizeFrame(topFrame, true);
        sizer->setMargins(limits);
    }
    if (!show)
        return;
    if (!unchanged)
        layoutRegions();
    else if (gApp)
        gApp->processRelayouts();
    keepCentreWidth();
}

void DockLCRPane::keepCentreWidth()
{
    auto* centre = fetchItem<AStaticItem>(kCentre, __LINE__);
    auto* sizer = fetchItem<ASizerButton>(kSizer, __LINE__);
    const int32_t width = centre->getVisibleSize().h;
    if (width < kMinCentreWidth) {
        const ARect& at = sizer->getFrame();
        sizer->moveButtonTo(APoint(at.left - (kMinCentreWidth - width), at.top));
    }
}

void DockLCRPane::layoutRegions()
{
    if (gApp)
        gApp->processRelayouts();
    invalidate();
}

// ---- the sizer and the decorations --------------------------------------------------------

void DockLCRPane::resetSizer()
{
    setSizerPosition(fSizerHomeX, 1);
}

void DockLCRPane::setSizerPosition(int32_t x, int16_t force)
{
    if (!fSizer || (!force && !fSizer->isShown()) || !fSizer->hasFlag(kFramePlaced))
        return;
    fSizer->moveButtonTo(APoint(x, 0));
    updateDecor();
}

void DockLCRPane::resyncSizer()
{
    if (!fSizer) {
        fSizer = fetchItem<ASizerButton>(kSizer, __LINE__);
        fSizerHomeX = fSizer->getResizeFrame()[0].fValue;
    }
    // Only the reader's drags change the width mode: a frame too small for the sizer's
    // place pushes it aside for a while, and it comes back once the frame is larger.
    if (fDockLeftPane && fSizer->hasFlag(kFramePlaced)) {
        fDockLeftPane->placeSizer();
        // As when the right dock was shown; the widest mode stands at the sizer's own limit.
        const bool rightShown = fetchItem<AStaticItem>(kCentre, __LINE__)->getResizeFrame()[2] !=
                                fetchItem<AStaticItem>(kRightRegion, __LINE__)->getResizeFrame()[2];
        if (rightShown && fDockLeftPane->fExpandMode != 4)
            keepCentreWidth();
    }
    updateDecor();
}

int32_t DockLCRPane::displayChanged(int32_t depth)
{
    updateDecor();
    return VQPane::displayChanged(depth);
}

void DockLCRPane::updateDecor()
{
    if (!isShown())
        return;
    AStaticItem* corner = cornerPiece();
    ALeftPaneState* left = getLeftState();
    // -1 leaves an item as it is.
    int tab = -1, showCorner = -1;
    if (!left) {
        tab = 0;
        showCorner = 0;
    } else {
        switch (left->fExpand) {
        case 0:
        case 1:
            tab = 1;
            showCorner = 0;
            break;
        case 2:
            tab = 0;
            showCorner = 0;
            break;
        case 3:
        case 4:
            tab = 0;
            showCorner = 1;
            break;
        default:
            break;
        }
    }
    if (tab >= 0 && fTabStripShown)
        fTabStripShown->setVisible(tab == 1);
    if (corner) {
        if (showCorner >= 0)
            corner->setVisible(showCorner == 1);
        corner->invalidate();
    }
}

// ---- opening documents --------------------------------------------------------------------

void DockLCRPane::openDocument(int32_t doc)
{
    openDocumentAs(doc, false);
}

void DockLCRPane::openTextDocument(int32_t doc)
{
    openDocumentAs(doc, true);
}

void DockLCRPane::openDocumentAs(int32_t doc, bool fromText)
{
    AppState* current = getAppState();
    ADocState* docState = getDocState();
    if (doc < 0)
        return;
    TheApp* app = gTheAppObject;
    if (app && app->isMediaDoc(doc)) {
        // From a row a media document opens in a media window; a text link names only
        // documents that show in the centre, and one to a media document opens nothing.
        // The current state stays as it is either way.
        if (!fromText)
            app->openMediaDoc(doc, 0, 0);
        return;
    }
    if (current && doc == current->fDocNo)
        return;
    const int16_t locked = current && current->isRightPaneLocked() ? 1 : 0;
    const int16_t defaultKind = docState ? docState->fDocType : (app ? app->gDefaultDocType : 0);
    const int16_t kind = app ? app->docDisplayKind(doc, defaultKind) : defaultKind;
    AppState* state = nullptr;
    if (fromText && current && current->fScreenMode == 0)
        state = getFrame()->buildAppState(0, 0, locked, 1, 1, kind, 1);
    else
        state = getFrame()->buildAppState(1, 0, locked, 1, -1, kind, -1);
    state->setDocNo(doc);
    pushAppState(state);
}
