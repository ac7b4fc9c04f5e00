#include "panes/leftdocks/AtlasPrec.h"

#include <cstdlib>
#include <strings.h>

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "base/errors/pathlog.h"
#include "base/errors/trace.h"
#include "base/files/bstream.h"
#include "base/strings/bstrutil.h"
#include "browser/jqMozillaView.h"
#include "document/docbase/jqdocbase.h"
#include "framework/commands/fcommand.h"
#include "panes/leftdocks/DockLeftAtlasPane.h"

namespace {
const char kAtlasPrecUnit[] = "AtlasPrec";
const char kPageTemplate[] = "HTMLFLASHMEDIA";
// A new state shows its map where the Flash pane shows maps.
constexpr int16_t kDefaultDocType = 2;
// A map of this type has two frames per place, the others three.
constexpr int16_t kTwoFrameMapType = 69;
// The view's change the pane passes on.
constexpr int32_t kViewChange = 1;

// The file name at the end of a path, Windows or URL separators alike.
const char* fileNameOf(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/')
            name = p + 1;
    return name;
}
} // namespace

VQ_IMPLEMENT_CLASS(AAtlasPrecCmd, AMozillaFlashCmd, "AAtlasPrecCmd", 0)
VQ_IMPLEMENT_CLASS(AtlasPrec, AClientPane, "AtlasPrec", 0)

void AtlasPrec::attachToParent()
{
    VQPane::attachToParent();
    fMainFrame =
        checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kAtlasPrecUnit, __LINE__);
    fAtlasDock = checkAlloc(objectCast<DockLeftAtlasPane>(findAncestor(DockLeftAtlasPane::staticClassInfo())),
                            kAtlasPrecUnit, __LINE__);
    fPagePath = "";
    fMoviePath = "";
}

void AtlasPrec::attachItems()
{
    AClientPane::attachItems();
    fLayoutItem->fOpenLength = kExpandedLength;
    fBrowserView = checkAlloc(objectCast<AMozillaView>(getItem(kBrowserView)), kAtlasPrecUnit, __LINE__);
    fBrowserView->addEventListener(checkAlloc(new AAtlasPrecListener(this), kAtlasPrecUnit, __LINE__),
                                   "AllEvent");
    fBrowserView->addDependent(this);
}

void AtlasPrec::detachFromParent()
{
    AClientPane::detachFromParent();
    releaseFiles();
}

void AtlasPrec::installActions()
{
    AClientPane::installActions();
    addAction(kBrowserView, this, kBrowserView, nullptr);
    addAction(kWorldMapButton, this, kWorldMapButton, nullptr);
}

int16_t AtlasPrec::commandStatus(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kWorldMapButton: {
        AppState* state = getAppState();
        return !state || state->getUserInfo(DockLeftAtlasPane::kWorldMap) == 1 ? 2 : 1;
    }
    case kBrowserView:
        return 1;
    default:
        return AClientPane::commandStatus(command, value);
    }
}

ACommand* AtlasPrec::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kWorldMapButton: {
        TheApp* app = gTheAppObject;
        AppState* state = app ? app->openFSCommand(ALink("PLANISPHERE", "sm", "", "", ""), 3, -1) : nullptr;
        if (state)
            fMainFrame->pushState(state, 1, 1);
        return gNoChangeCommand;
    }
    case kBrowserView:
        return gNoChangeCommand;
    default:
        return AClientPane::doMenuCommand(command, value);
    }
}

void AtlasPrec::update(AComponent* source, AChangeSet& codes)
{
    AClientPane::update(source, codes);
    if (source == fBrowserView)
        postChange(kViewChange);
}

bool AtlasPrec::isActive()
{
    return DockLeftAtlasPane::isAtlasState(getAppState());
}

void AtlasPrec::setVisible(int16_t visible)
{
    VQPane::setVisible(visible);
    if (fBrowserView)
        fBrowserView->setObserving(visible ? 1 : 0);
}

void AtlasPrec::refresh()
{
    AClientPane::refresh();
    ALeftPaneState* left = getLeftState();
    if (!left)
        return;
    const int32_t map = left->getUserInfo(DockLeftAtlasPane::kShownMap, 0);
    if (map >= 0)
        loadPreview(map);
}

void AtlasPrec::loadPreview(int32_t docNo)
{
    TheApp* app = gTheAppObject;
    AVQDataManager* manager = app ? app->getDataManager() : nullptr;
    if (!manager)
        return;
    const ADocRecord record = manager->getDocRecord(docNo);
    // A record that could not be read (told as it was read) has no data set.
    JQAccessor* dataSet = record.fLetterBaseCD >= 0 ? manager->getDataSet(record.fLetterBaseCD) : nullptr;
    if (!dataSet)
        return;
    releaseFiles();
    ADataFileSpec movie;
    dataSet->getDocFile(movie, kPreviewField, record.fNumber, 0);
    // A preview whose data file will not open shows none; the reader goes on.
    if (!dataFileReadableOrTold(movie, kAtlasPrecUnit, __LINE__))
        return;
    fMoviePath = TheApp::copyDataToTempFile(movie, ".swf");
    // The copy failed to read the file (told as it failed): no preview.
    if (fMoviePath.length() == 0)
        return;
    // The preview rests on its first frame.
    fPagePath = TheApp::makeFlashMediaPage(kPageTemplate, TheApp::makeFileUrl(fMoviePath.text()).text(),
                                           manager->getDocTitle(docNo).text(), "stop()", "", 0, 0, -1,
                                           "#FFFFFF", "", "", "");
    // A page the disk refused (told as it was refused): no preview.
    if (fPagePath.length() == 0)
        return;
    fBrowserView->loadUrl(TheApp::makeFileUrl(fPagePath.text()));
}

void AtlasPrec::releaseFiles()
{
    for (AString* path : {&fMoviePath, &fPagePath}) {
        if (path->length() != 0 && gTempFileLog && APath(path->text()).exists())
            gTempFileLog->add(path->text());
        *path = "";
    }
}

bool AtlasPrec::showsOwnPage()
{
    if (!fBrowserView || fPagePath.length() == 0)
        return false;
    const AString url = fBrowserView->getUrl();
    const char* text = url.text();
    if (strncasecmp(text, "file:", 5) != 0)
        return false;
    // The page's name is new for each page the pane writes.
    return strcasecmp(fileNameOf(text), fileNameOf(fPagePath.text())) == 0;
}

void AtlasPrec::openAtlasLink(int32_t id)
{
    AppState* state = getAppState();
    ALeftPaneState* left = state ? state->fLeftState : nullptr;
    TheApp* app = gTheAppObject;
    if (!left || !app)
        return;
    const int32_t map = left->getUserInfo(DockLeftAtlasPane::kShownMap, 0);
    AString name(static_cast<long>(id), "%ld");
    name += "_";
    name += AString(static_cast<long>(map), "%ld");
    const AString info = app->getFSAtlasInfo(name.text());
    if (info.length() == 0)
        return;
    const ASplitString parts(info.text(), ':');
    const auto doc = atol32(parts.item(1));
    const auto frame = static_cast<int16_t>(std::atol(parts.item(2)));
    if (app->isMediaDoc(doc)) {
        app->openMediaDoc(doc, 0, 0);
        return;
    }
    if (state->showsTableDocument(doc))
        return;
    const ADocState* docState = getDocState();
    const int16_t kind = app->docDisplayKind(doc, docState ? docState->fDocType : kDefaultDocType);
    AppState* next = fMainFrame->buildAppState(1, 0, 0, 1, -1, kind, kScreenModeSalle);
    if (!next)
        return;
    next->setDocNo(doc);
    next->fNbFrame = app->getDocType(map) == kTwoFrameMapType ? 2 : 3;
    next->fNumFrame = frame;
    // As a place chosen in the list does: the dock records the new map only for a left
    // state that is not a copy, and the preview and the shown map's places follow it.
    if (next->fLeftState)
        next->fLeftState->fClone = 0;
    pushAppState(next);
}

int16_t AAtlasPrecListener::handleEvent(AMozillaView* view, AMozillaEvent* event)
{
    if (event->fName == "Observe" && view && view->isShown()) {
        // Every observing view hears every page: only the pane's own view and page count.
        auto* observed = objectCast<AMozillaObserveEvent>(event);
        if (!observed || observed->fSender != view || view != fPane->fBrowserView || !fPane->showsOwnPage()) {
            errorStream(1) << "AtlasPrec: notification refused from "
                           << (observed ? observed->fOrigin.text() : "") << "\n";
            return 0;
        }
        auto* command =
            checkAlloc(initObject(new AAtlasPrecCmd(fPane, observed->fData, this)), kAtlasPrecUnit, __LINE__);
        AComponent::doCommand(command);
        return 1;
    }
    return event->fName == "UpdateTitle" ? 1 : 0;
}

void AAtlasPrecCmd::doIt()
{
    const ALink link = ALink::fromText(fCommandText.text());
    if (link.getKind() == AtlasPrec::kAtlasLinkKind) {
        auto* listener = static_cast<AAtlasPrecListener*>(fContext);
        if (listener && listener->fPane)
            listener->fPane->openAtlasLink(atol32(link.getTarget().text()));
    }
    AMozillaFlashCmd::doIt();
}
