/*
 * Plays a document's Flash movie by copying it to a temporary file, writing a wrapper page around
 * it and loading that page in a browser view. refresh() picks the document from the media pane's
 * state and showMovie() does the work, reporting with postChange(0) whether or not a movie
 * results. Afterwards play, stop, frame and zoom requests travel as javascript: addresses loaded
 * into the same view. In the other direction the listener turns the page's "Observe" events into
 * commands, whose doIt() opens links in the pane. A non-empty fPagePath is the sign that there is
 * a page to drive.
 */
#include "panes/media/MediaFlashPane.h"

#include <cstring>

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "base/errors/berror.h"
#include "base/errors/pathlog.h"
#include "browser/jqMozillaView.h"
#include "document/docbase/jqdocbase.h"
#include "panes/media/MediaPane.h"
#include "platform/browser/browser_scheme.h"

namespace {

const char kMediaFlashPaneUnit[] = "MediaFlashPane";
constexpr int16_t kFlashKind = 3;
// Makes refresh() set the media pane's fLocked, and showMovie() start the movie playing.
constexpr int16_t kLockedType = 70;
// Starts at frame 1 whatever frame the state holds, and writes that 1 back to the state.
constexpr int16_t kFrameToggleType = 16;

} // namespace

VQ_IMPLEMENT_CLASS(MediaFlashPane, VQFlashPane, "MediaFlashPane", 0)
VQ_IMPLEMENT_CLASS(AMediaFlashPaneCmd, AMozillaFlashCmd, "AMediaFlashPaneCmd", 0)

MediaFlashPane::~MediaFlashPane()
{
    discardTempFiles();
}

void MediaFlashPane::attachToParent()
{
    VQHtmlFlashPane::attachToParent();
    fMediaPane = checkAlloc(objectCast<MediaPane>(findAncestor(MediaPane::staticClassInfo())),
                            kMediaFlashPaneUnit, __LINE__);
    // Gives the media pane its way to this pane, through which it can drive the movie.
    fMediaPane->fFlashPane = this;
    fMoviePath = "";
    fPagePath = "";
}

void MediaFlashPane::attachItems()
{
    VQHtmlFlashPane::attachItems();
    fBrowserView = checkAlloc(objectCast<AMozillaView>(getItem(kViewItem)), kMediaFlashPaneUnit, __LINE__);
    // The inherited pointer and the pane's own both name the one view and must be kept the same.
    fFlashView = fBrowserView;
    fBrowserView->addEventListener(
        checkAlloc(new AMediaFlashPaneListener(this), kMediaFlashPaneUnit, __LINE__), "AllEvent");
    fBrowserView->addDependent(this);
}

void MediaFlashPane::installActions()
{
    // Names SearchPane's version directly, so an override in a class between the two would not
    // run; the two command methods below do likewise.
    SearchPane::installActions();
    addAction(kViewItem, this, kViewItem, nullptr);
}

int16_t MediaFlashPane::commandStatus(int16_t command, AActionEvent* value)
{
    return command == kViewItem ? 1 : SearchPane::commandStatus(command, value);
}

ACommand* MediaFlashPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    return command == kViewItem ? gNoChangeCommand : SearchPane::doMenuCommand(command, value);
}

AppState* MediaFlashPane::getAppState()
{
    if (!fMediaPane)
        assertFailed(kMediaFlashPaneUnit, __LINE__);
    return fMediaPane->getAppState();
}

bool MediaFlashPane::isActive()
{
    ADocState* doc = getDocState();
    return doc && doc->fDocType == kFlashKind;
}

void MediaFlashPane::setVisible(int16_t visible)
{
    VQPane::setVisible(visible);
    fBrowserView->setObserving(visible ? 1 : 0);
}

void MediaFlashPane::refresh()
{
    VQPane::refresh();
    AppState* state = getAppState();
    // Without a state the number is -1, and the movie already on screen stays.
    const int32_t doc = state ? state->fDocNo : -1;
    if (doc < 0)
        return;
    if (gTheAppObject && gTheAppObject->getDocType(doc) == kLockedType)
        fMediaPane->fLocked = 1;
    showMovie(doc);
}

void MediaFlashPane::showMovie(int32_t doc)
{
    TheApp* app = checkAlloc(gTheAppObject, kMediaFlashPaneUnit, __LINE__);
    AVQDataManager* manager = checkAlloc(app->getDataManager(), kMediaFlashPaneUnit, __LINE__);
    const ADocRecord record = manager->getDocRecord(doc);
    // A record that could not be read (told as it was read) has no data set: no movie.
    if (record.fLetterBaseCD < 0) {
        // Clears both paths, so hasPage() turns false and no script goes to the previous movie's
        // page.
        discardTempFiles();
        postChange(0);
        return;
    }
    JQAccessor* dataSet =
        checkAlloc(manager->getDataSet(record.fLetterBaseCD), kMediaFlashPaneUnit, __LINE__);
    // The old files are listed before fMoviePath and fPagePath take new values; later their names
    // would be gone.
    discardTempFiles();
    ADataFileSpec file;
    dataSet->getDocFile(file, record.fLetterDoc, record.fNumber, 0);
    // A movie whose data file will not open shows none; the reader goes on.
    if (!dataFileReadableOrTold(file, kMediaFlashPaneUnit, __LINE__)) {
        postChange(0);
        return;
    }
    fMoviePath = TheApp::copyDataToTempFile(file, ".swf");
    // The copy failed to read the file (told as it failed): no movie.
    if (fMoviePath.length() == 0) {
        postChange(0);
        return;
    }

    const int16_t type = app->getDocType(doc);
    // Types 11, 15 and 70 start by themselves; the others wait for play().
    const char* script = type == 11 || type == 15 || type == kLockedType ? "play()" : "stop()";
    AppState* state = getAppState();
    // The state's frame counts only when it knows a frame total: a total of 120 and frame 45
    // resume at 45, a total of 0 gives -1.
    int32_t frame = state && state->fNbFrame > 0 ? state->fNumFrame : -1;
    if (type == kFrameToggleType) {
        frame = 1;
        if (state)
            state->fNumFrame = 1;
    }
    const AString movieUrl = TheApp::makeFileUrl(fMoviePath.text());
    fPagePath =
        TheApp::makeFlashMediaPage("HTMLFLASHMEDIA", movieUrl.text(), manager->getDocTableTitle(doc).text(),
                                   script, "", 0, 0, frame, "#000000", "", "", "");
    // A page the disk refused (told as it was refused): no movie.
    if (fPagePath.length() == 0) {
        // The movie copy stays in fMoviePath for the next discardTempFiles(), while the empty page
        // path keeps scripts from being sent.
        postChange(0);
        return;
    }
    showMoviePage(fPagePath);
    // Hands over the view and the new movie's address, with -1 because no frame has been asked for
    // yet.
    tellMediaPane(-1);
    fMediaPane->setFlashScales(100);
    postChange(0);
}

void MediaFlashPane::play()
{
    sendScript("javascript:play()");
}

void MediaFlashPane::stop()
{
    AppState* state = getAppState();
    const int32_t doc = state ? state->fDocNo : -1;
    if (!hasPage())
        return;
    // How the movie stops is the length of its SWFSTOP field, read in the media's own data
    // set (the disc's on the CD edition).
    const int32_t mode = doc >= 0 && gTheAppObject ? gTheAppObject->swfStopLength(doc) : 0;
    // A field length of 3 lets the movie play on; the 0 used when there is no document rewinds it.
    sendScript(mode == 2   ? "javascript:stopPlay()"
               : mode == 3 ? "javascript:play()"
                           : "javascript:stopAndRewind()");
}

void MediaFlashPane::gotoFrame(int16_t frame)
{
    // sendScript() tests this too, but the early return also keeps the media pane from recording a
    // frame that was never sent.
    if (!hasPage())
        return;
    sendScript((AString("javascript:gotoframe(") + AString(static_cast<long>(frame), "%ld") + ")").text());
    tellMediaPane(frame);
}

void MediaFlashPane::setZoom(int16_t current, int16_t previous)
{
    // A step of 0 or less has no zoom number: nothing is sent.
    if (!hasPage() || current <= 0)
        return;
    // The number is the previous scale as a percentage of the current one: from 100 to 200 sends
    // 50, from 200 to 150 sends 133. A current scale of 100 sends 0 whatever came before.
    const int32_t n = current == 100 ? 0 : static_cast<int32_t>(previous) * 100 / current;
    sendScript((AString("javascript:zoom(") + AString(static_cast<long>(n), "%ld") + ")").text());
}

void MediaFlashPane::discardTempFiles()
{
    for (AString* member : {&fMoviePath, &fPagePath}) {
        if (member->length() == 0)
            continue;
        // Only a file still on disk is listed, but the path is emptied in either case, so a second
        // call finds nothing to do.
        if (gTempFileLog && APath(member->text(), false).exists())
            gTempFileLog->add(member->text());
        *member = "";
    }
}

void MediaFlashPane::sendScript(const char* script)
{
    if (hasPage())
        fBrowserView->loadUrl(AString(script));
}

void MediaFlashPane::tellMediaPane(int16_t frame)
{
    // The address is built from fMoviePath, so the copy must exist before this is called.
    fMediaPane->fFlashView = fBrowserView;
    fMediaPane->fMovieUrl = TheApp::makeFileUrl(fMoviePath.text());
    fMediaPane->fMovieFrame = frame;
}

int16_t AMediaFlashPaneListener::handleEvent(AMozillaView* view, AMozillaEvent* event)
{
    if (event->fName == "UpdateTitle")
        return 1;
    if (event->fName != "Observe" || !fFlashPane)
        return 0;
    // An event of another class gives null and is refused below with 0.
    auto* observe = objectCast<AMozillaObserveEvent>(event);
    // Only the pane's own wrapper page, one of the reader's pages, speaks for the movie.
    if (!observe || !view->isShown() || observe->fSender != view ||
        !VqIsOwnPageOrigin(observe->fOrigin.text()))
        return 0;
    // The command carries the text sent and this listener, which doIt() gets back as fContext to
    // reach the pane.
    auto* command =
        checkAlloc(new AMediaFlashPaneCmd(fFlashPane, observe->fData, this), kMediaFlashPaneUnit, __LINE__);
    initObject(static_cast<AObject*>(command));
    AComponent::doCommand(command);
    return 1;
}

void AMediaFlashPaneCmd::doIt()
{
    const ALink link = ALink::fromText(fCommandText.text());
    // The cast holds because the constructor with arguments takes no other type of listener; null
    // is tested before use.
    auto* listener = static_cast<AMediaFlashPaneListener*>(fContext);
    TheApp* app = gTheAppObject;
    if (app)
        app->setCurrentStateText(link.getPart2().text());
    // A link without a target gets kind -1 and is not opened, though its second part has already
    // been put in the state's text.
    const int16_t kind = link.getTarget().length() != 0 ? link.getKind() : int16_t(-1);
    if (listener && listener->fFlashPane && (kind == 2 || kind == 3 || kind == 5))
        listener->fFlashPane->openLink(link);
    AMozillaFlashCmd::doIt();
}
