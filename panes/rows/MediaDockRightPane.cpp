/*
 * Moves the edge between a media viewer's display area and its right dock, so that the width one
 * gives up goes to the other. attachToParent finds the viewer whose state and items the other
 * methods use, so it must come first. refresh sets the page twice, first from the right pane's
 * state and then by the kind of document and the reader's setting, both times through setPage.
 */
#include "panes/rows/MediaDockRightPane.h"

#include "app/application/object/app.h"
#include "app/data/readerfiles/appdataVQ_settings.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "base/errors/berror.h"
#include "framework/application/fappli.h"
#include "framework/components/fitems.h"
#include "panes/docks/dockitems.h"
#include "panes/media/MediaPane.h"

namespace {

const char kMediaDockRightPaneUnit[] = "MediaDockRightPane";

} // namespace

VQ_IMPLEMENT_CLASS(MediaDockRightPane, AppDockRightPane, "MediaDockRightPane", 0)

void MediaDockRightPane::attachToParent()
{
    // VQPane's version is called directly, passing over the one of AppDockRightPane.
    VQPane::attachToParent();
    fMediaPane = checkAlloc(objectCast<MediaPane>(findAncestor(MediaPane::staticClassInfo())),
                            kMediaDockRightPaneUnit, __LINE__);
}

AppState* MediaDockRightPane::getAppState()
{
    if (!fMediaPane)
        assertFailed(kMediaDockRightPaneUnit, __LINE__);
    return fMediaPane->getAppState();
}

void MediaDockRightPane::setPage(int16_t page)
{
    bool hadPage = false;
    // A page that takePage turns down leaves both frames untouched.
    if (!takePage(page, hadPage))
        return;
    const int32_t d = fWideWidth - fNarrowWidth;
    auto* display = dockItem<AStaticItem>(fMediaPane, kDisplayArea, kMediaDockRightPaneUnit, __LINE__);
    auto* holder = dockItem<AStaticItem>(fMediaPane, kDockHolder, kMediaDockRightPaneUnit, __LINE__);
    AResizeRect displayFrame = display->getResizeFrame();
    AResizeRect holderFrame = holder->getResizeFrame();
    // With widths of 300 and 200, d is 100: page 2 moves the shared edge by -100 and page 1 by
    // +100. Both frames take the same shift, or a gap or an overlap would appear between them.
    const int32_t shift = page == 2 ? -d : d;
    displayFrame[2].fValue += shift;
    holderFrame[0].fValue += shift;
    showPage(page);
    // Without an earlier page there is no width to change from, so the frames worked out above are
    // dropped.
    if (!hadPage)
        return;
    display->setResizeFrame(displayFrame, true);
    holder->setResizeFrame(holderFrame, true);
    if (gApp)
        gApp->processRelayouts();
    fMediaPane->invalidate();
}

void MediaDockRightPane::refresh()
{
    int32_t n = -1;
    ARightPaneState* right = beginRefresh(n);
    if (!right)
        return;
    TheApp* app = gTheAppObject;
    AVQDataManager* manager = app ? app->getDataManager() : nullptr;
    ADocRecord record = manager ? manager->getDocRecord(n) : ADocRecord();
    fLocked = right->fCadenas;
    // A locked dock keeps its fExpand and fCanShow; otherwise a record with some room flag set
    // asks for page 2.
    if (!fLocked) {
        const bool related = record.fRoomFlags.hasAny() != 0;
        right->fExpand = related ? 2 : 1;
        fCanShow = related ? 1 : 0;
    }
    setPage(right->fExpand);
    VQPane::refresh();
    // Cleared after VQPane::refresh, which still finds the flags as they were.
    right->fClone = 0;
    right->fHisto = 0;
    right->fNew = 0;
    // Videos and movies (document types 8 to 11) fill the viewer; the reader may ask for
    // the narrow page for every media.
    const bool fullWidth = app && app->isDocType8To11(n);
    const bool hideAlways = app && app->fSettings && app->fSettings->get(kHideExtensionsSetting) != 0;
    // This call decides the page in the end, locked or not.
    setPage(fullWidth || hideAlways ? 1 : 2);
    postChange(0);
}
