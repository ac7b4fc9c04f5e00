/*
 * Ties the pane into its frame and dock, shows or rests its movie as the pane is drawn and hidden,
 * and passes what the page reports to the application. A refresh may only set fAtlasMapPending;
 * the next draw then loads the map. Hiding moves the current page from fPagePath to fRestedPage,
 * and a later draw moves it back if the state is the same. Page notifications travel from the
 * listener through a command to TheApp::dispatchFSCommand.
 */
#include "panes/html/FlashPane.h"

#include <cstring>
#include <utility>

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "browser/jqMozillaView.h"
#include "panes/docks/DockLCRPane.h"

namespace {

constexpr int16_t kScreenRoomHome = 3;

} // namespace

VQ_IMPLEMENT_CLASS(APostFrameCmd, ACommand, "APostFrameCmd", 0)
VQ_IMPLEMENT_CLASS(AHtmlFlashPaneCmd, AMozillaFlashCmd, "AHtmlFlashPaneCmd", 0)
VQ_IMPLEMENT_CLASS(FlashPane, VQFlashPane, "FlashPane", 0)

// ---- attaching ---------------------------------------------------------------------------

void FlashPane::attachToParent()
{
    VQHtmlFlashPane::attachToParent();
    fFrame =
        checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kFlashPaneUnit, __LINE__);
    // The frame and the dock each hold a plain pointer back to this pane, which detachFromParent
    // has to take away again.
    fFrame->fFlashPane = this;
    fDockLCRPane = checkAlloc(objectCast<DockLCRPane>(findAncestor(DockLCRPane::staticClassInfo())),
                              kFlashPaneUnit, __LINE__);
    fDockLCRPane->fFlashPane = this;
    fMoviePath = "";
    fPagePath = "";
}

void FlashPane::attachItems()
{
    VQHtmlFlashPane::attachItems();
    // Fetched once and kept, since it replaces the movie both when the pane is hidden and when a
    // page cannot be made.
    fEmptyPage = TheApp::getMajFile("HTMLEMPTY");
    fFlashView = checkAlloc(objectCast<AMozillaTargetView>(getItem(kViewItem)), kFlashPaneUnit, __LINE__);
    fFlashView->addEventListener(checkAlloc(new AHtmlFlashPaneListener(this), kFlashPaneUnit, __LINE__),
                                 "AllEvent");
    fFlashView->addDependent(this);
}

void FlashPane::detachFromParent()
{
    VQHtmlFlashPane::detachFromParent();
    // This also empties fRestedPage, so a drawing after the detach finds no movie to bring back.
    discardTempFiles();
    // Cleared only while it still names this pane: if another FlashPane has attached to the same
    // frame since, its registration stays.
    if (fFrame && fFrame->fFlashPane == this)
        fFrame->fFlashPane = nullptr;
    if (fDockLCRPane && fDockLCRPane->fFlashPane == this)
        fDockLCRPane->fFlashPane = nullptr;
}

void FlashPane::installActions()
{
    SearchPane::installActions();
    addAction(kViewItem, this, kViewItem, nullptr);
}

int16_t FlashPane::commandStatus(int16_t command, AActionEvent* value)
{
    if (command == kViewItem)
        return 1;
    return SearchPane::commandStatus(command, value);
}

ACommand* FlashPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    // The view item's own number, 3060, is answered here and changes nothing; other commands go on
    // to SearchPane.
    if (command == kViewItem)
        return gNoChangeCommand;
    return SearchPane::doMenuCommand(command, value);
}

void FlashPane::update(AComponent* source, AChangeSet& codes)
{
    APane::update(source, codes);
}

bool FlashPane::sizeChanged(const APoint& size)
{
    postChange(0);
    return ADisplayComponent::sizeChanged(size);
}

bool FlashPane::draw(const ARect& area)
{
    const bool drawn = ADisplayComponent::draw(area);
    AppState* state = getAppState();
    if (fAtlasMapPending && state) {
        // Cleared before the map is shown, so a drawing set off meanwhile does not start it twice
        // and a map that fails is not tried at each drawing. Without a state the flag stays set
        // for a later drawing.
        fAtlasMapPending = 0;
        showAtlasMap(state->fDocNo);
    }
    // Shown again for the state it left, with no new page: the movie left comes back.
    if (fRestedPage.length() != 0 && fPagePath.length() == 0 && state == fRestedState &&
        fFlashView->isVisible()) {
        // The path returns to fPagePath, so that the next hiding can rest the same page again, and
        // fRestedPage is emptied so that this runs once.
        fPagePath = std::exchange(fRestedPage, AString(""));
        showMoviePage(fPagePath);
    }
    return drawn;
}

void FlashPane::setNativeVisible(bool show)
{
    VQFlashPane::setNativeVisible(show);
    // A screen over the pane's hides it with no word to the pane (the home screen over the
    // classification's): its movie is left as when the pane itself is hidden.
    if (!show)
        leaveMovie();
}

void FlashPane::leaveMovie()
{
    // Hiding can come here twice, through setVisible and setNativeVisible. The second call finds
    // fPagePath empty and stops; going on, it would overwrite fRestedPage with nothing and lose
    // the movie.
    if (fPagePath.length() == 0 || !fFlashView)
        return;
    // A hidden pane keeps no movie playing or in sight; its player waits for the next one.
    // The view, shown again, would first show the movie left, as it last drew it.
    fRestedPage = std::exchange(fPagePath, AString(""));
    fRestedState = getAppState();
    restMoviePage(fEmptyPage);
    fFlashView->coverUntilRedrawn();
    if (fFrame)
        fFrame->setFlashPrintSource(nullptr, "", 0);
}

// ---- the pane interface ------------------------------------------------------------------

bool FlashPane::isActive()
{
    ADocState* doc = getDocState();
    // Type 2 is the atlas map, the one type that gets zoom and pan.
    return doc && (doc->fDocType == 2 || doc->fDocType == 3);
}

void FlashPane::setVisible(int16_t visible)
{
    VQPane::setVisible(visible);
    if (!visible) {
        leaveMovie();
        fFlashView->setObserving(0);
        return;
    }
    AppState* state = getAppState();
    if (state && state->fScreenMode == kScreenRoomHome && !getLeftState() && fDockLCRPane)
        fDockLCRPane->resetSizer();
    fFlashView->setObserving(1);
}

// ---- the listener and the commands -------------------------------------------------------

int16_t AHtmlFlashPaneListener::handleEvent(AMozillaView* view, AMozillaEvent* event)
{
    const AString& name = event->fName;
    if (name == "Observe") {
        auto* observe = objectCast<AMozillaObserveEvent>(event);
        // Every observing view hears every page: only the page of this pane's own view
        // commands it.
        if (!observe || !view->isVisible() || observe->fSender != view)
            return 0;
        // Only the part before the first '=' is compared: "framechange=12" gives "framechange",
        // which redraws the view and creates no command.
        const ASplitString items(observe->fData.text(), '=');
        if (std::strcmp(items.item(0), "framechange") == 0) {
            if (ADisplayComponent* shown = fPane->getFlashView())
                shown->redraw(false);
            return 1;
        }
        auto* command = checkAlloc(new AHtmlFlashPaneCmd(fPane, observe->fData, this, observe->fOrigin),
                                   kFlashPaneUnit, __LINE__);
        initObject(static_cast<AObject*>(command));
        AComponent::doCommand(command);
        return 1;
    }
    if (name == "UpdateTitle")
        return 1;
    if (name == "UpdateProgress") {
        auto* progress = objectCast<AMozillaUpdateProgressEvent>(event);
        // Progress short of its maximum is answered without a redraw.
        if (progress && progress->fProgress == progress->fProgressMax) {
            if (ADisplayComponent* shown = fPane->getFlashView())
                shown->redraw(false);
        }
        return 1;
    }
    return 0;
}

void AHtmlFlashPaneCmd::doIt()
{
    const ALink link = ALink::fromText(fCommandText.text());
    // The cast holds because the command's constructor takes no other type of context; a command
    // made by default may have none, hence the test below.
    auto* listener = static_cast<AHtmlFlashPaneListener*>(fContext);
    TheApp* app = gTheAppObject;
    if (app && listener)
        app->dispatchFSCommand(link, listener->fPane, fOrigin.text());
    AMozillaFlashCmd::doIt();
}

void APostFrameCmd::doIt()
{
    if (fPane)
        fPane->gotoFrame(fFrameNumber);
    ACommand::doIt();
}
