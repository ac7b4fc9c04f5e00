/*
 * Shows, in a browser view, a page through which the current document's Director movie is started.
 * Attaching finds the enclosing media pane, which supplies the state and the file paths, and then
 * the browser view. After that refresh() builds and loads a page for the state's document. Each
 * page is a temporary file remembered in fPagePath; it is released before the next one is built
 * and when the pane is destroyed.
 */
#include "panes/media/MediaDCRPane.h"

#include <cstring>

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "base/errors/berror.h"
#include "base/errors/pathlog.h"
#include "browser/jqMozillaView.h"
#include "framework/commands/fcommand.h"
#include "panes/media/MediaPane.h"

namespace {

const char kMediaDCRPaneUnit[] = "MediaDCRPane";

} // namespace

VQ_IMPLEMENT_CLASS(MediaDCRPane, VQPane, "MediaDCRPane", 0)

MediaDCRPane::~MediaDCRPane()
{
    releasePage();
}

void MediaDCRPane::attachToParent()
{
    VQPane::attachToParent();
    fMediaPane = checkAlloc(objectCast<MediaPane>(findAncestor(MediaPane::staticClassInfo())),
                            kMediaDCRPaneUnit, __LINE__);
    fPagePath = AString();
}

void MediaDCRPane::attachItems()
{
    VQPane::attachItems();
    fBrowserView = checkAlloc(objectCast<AMozillaView>(getItem(kBrowserView)), kMediaDCRPaneUnit, __LINE__);
    fBrowserView->addEventListener(checkAlloc(new AMediaDCRListener(this), kMediaDCRPaneUnit, __LINE__),
                                   "AllEvent");
    fBrowserView->addDependent(this);
}

void MediaDCRPane::detachFromParent()
{
    VQPane::detachFromParent();
}

void MediaDCRPane::installActions()
{
    VQPane::installActions();
    addAction(kBrowserView, this, kBrowserView, nullptr);
}

ACommand* MediaDCRPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    // The view's own actions stop here.
    if (command == kBrowserView)
        return gNoChangeCommand;
    return VQPane::doMenuCommand(command, value);
}

int16_t MediaDCRPane::commandStatus(int16_t command, AActionEvent* value)
{
    if (command == kBrowserView)
        return 1;
    return VQPane::commandStatus(command, value);
}

AppState* MediaDCRPane::getAppState()
{
    if (!fMediaPane)
        assertFailed(kMediaDCRPaneUnit, __LINE__);
    return fMediaPane->getAppState();
}

bool MediaDCRPane::isActive()
{
    AppState* state = getAppState();
    ADocState* docState = state ? state->getDocState() : nullptr;
    // fMediaPane can be read here because getAppState() has already checked it.
    return docState && docState->fDocType == MediaPane::kKindVideo && fMediaPane->fDirectorMode != 0;
}

void MediaDCRPane::setVisible(int16_t visible)
{
    VQPane::setVisible(visible);
    // The view is null until attachItems() has run, and visibility may be set before that.
    if (fBrowserView)
        fBrowserView->setObserving(visible != 0);
}

void MediaDCRPane::refresh()
{
    VQPane::refresh();
    AppState* state = getAppState();
    if (!state)
        return;
    // No document keeps the page on screen.
    const int32_t doc = state->getDocNo();
    if (doc >= 0)
        showDocument(doc);
}

void MediaDCRPane::showDocument(int32_t doc)
{
    // Must come before fPagePath is assigned again, or the old page's path would be lost and the
    // file not listed.
    releasePage();
    // Both paths are taken from the media pane as they stand, so it must already hold those of
    // this document; only the title is looked up by number.
    const AString video = fMediaPane->fMpgPath.path();
    const AString director = fMediaPane->fDcrPath.path();
    const AString title = gTheAppObject->getDataManager()->getDocTableTitle(doc);
    fPagePath =
        TheApp::buildDcrMediaPage("HTMLDCRMEDIA", "DCRLAUNCHER", video.text(), director.text(), title.text());
    // A page the disk refused (told as it was refused): no video.
    if (fPagePath.length() == 0)
        return;
    fBrowserView->loadUrl(TheApp::makeFileUrl(fPagePath.text()));
}

void MediaDCRPane::releasePage()
{
    // An empty path means there is no page, so a repeated call, or one after a failed build, does
    // nothing.
    if (fPagePath.length() == 0)
        return;
    // The page builder listed the page already; listing it again keeps it listed should
    // the log have been read meanwhile.
    if (gTempFileLog && APath(fPagePath.text()).exists())
        gTempFileLog->add(fPagePath.text());
    fPagePath = AString();
}

int16_t AMediaDCRListener::handleEvent(AMozillaView*, AMozillaEvent* event)
{
    // The result is 1 only for a title change; a null event gives 0 without its name being read.
    return event && std::strcmp(event->fName.text(), "UpdateTitle") == 0 ? 1 : 0;
}
