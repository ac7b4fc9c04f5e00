#include "panes/complweb/ComplWebPane.h"

#include <cstring>
#include <strings.h>

#include "app/application/navigation/app_nav.h"
#include "app/application/object/app.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "browser/jqMozillaView.h"
#include "document/docbase/jqdocbase.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "platform/browser/browser_scheme.h"
#include "platform/browser/browser_view.h"

namespace {

const char kComplWebPaneUnit[] = "ComplWebPane";

bool beginsWith(const char* text, const char* prefix)
{
    return text && strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

void submit(ACommand* command)
{
    initObject(static_cast<AObject*>(command));
    AComponent::doCommand(command);
}

} // namespace

VQ_IMPLEMENT_CLASS(ASavePageCmd, ACommand, "ASavePageCmd", 0)
VQ_IMPLEMENT_CLASS(ALoadUrlCmd, ACommand, "ALoadUrlCmd", 0)
VQ_IMPLEMENT_CLASS(AConnectToWebCmd, ACommand, "AConnectToWebCmd", 0)
VQ_IMPLEMENT_CLASS(ComplWebPane, SearchPane, "ComplWebPane", 0)

// ---- attaching ---------------------------------------------------------------------------

void ComplWebPane::attachToParent()
{
    SearchPane::attachToParent();
    fMainFrame =
        checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kComplWebPaneUnit, __LINE__);
    fMainFrame->fComplWebPane = this;
    fUrl = "";
}

void ComplWebPane::attachItems()
{
    SearchPane::attachItems();
    fBrowserView = checkAlloc(objectCast<AMozillaView>(getItem(kBrowserView)), kComplWebPaneUnit, __LINE__);
    fStatusText = checkAlloc(objectCast<AStaticText>(getItem(kStatusText)), kComplWebPaneUnit, __LINE__);
    fBrowserView->addEventListener(checkAlloc(new AComplWebListener(this), kComplWebPaneUnit, __LINE__),
                                   "AllEvent");
    fBrowserView->addDependent(this);
}

void ComplWebPane::detachFromParent()
{
    // The application reaches the pane through the frame: not once it is gone.
    if (fMainFrame) {
        if (fMainFrame->fComplWebPane == this)
            fMainFrame->fComplWebPane = nullptr;
        if (fMainFrame->fActiveDocPane == this)
            fMainFrame->fActiveDocPane = nullptr;
    }
    SearchPane::detachFromParent();
}

void ComplWebPane::installActions()
{
    addAction(kBrowserView, this, kBrowserView, nullptr);
    SearchPane::installActions();
}

int16_t ComplWebPane::commandStatus(int16_t command, AActionEvent* value)
{
    if (command == kBrowserView)
        return 1;
    return SearchPane::commandStatus(command, value);
}

ACommand* ComplWebPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command == kBrowserView) {
        // The redirect address of the complement's home is composed and nothing shows it.
        if (TheApp* app = gTheAppObject) {
            AString address;
            app->makeRedirectUrl(address, "hom_compl", nullptr, nullptr);
        }
        return gNoChangeCommand;
    }
    return SearchPane::doMenuCommand(command, value);
}

// ---- the pane interface ------------------------------------------------------------------

void ComplWebPane::refresh()
{
    AppState* state = getAppState();
    if (!state)
        return;
    // The home state the start shows when the saved history ends on the home screen is
    // neither new nor from the history: a pane that has shown no page yet shows its home
    // page, not the blank that reloading no address or loading nothing would leave.
    if (state->fNew || fUrl.length() == 0)
        loadHomePage(0);
    else if (state->fHisto)
        submit(checkAlloc(new ALoadUrlCmd(this, fUrl), kComplWebPaneUnit, __LINE__));
    fMainFrame->fActiveDocPane = this;
    postChange(0);
}

bool ComplWebPane::isActive()
{
    AppState* state = getAppState();
    return state && state->getScreenMode() == kScreenModeAccueil;
}

void ComplWebPane::setVisible(int16_t visible)
{
    VQPane::setVisible(visible);
    fBrowserView->setObserving(visible ? 1 : 0);
    // The status the browser reported while the pane was hidden was not shown: the line
    // would keep a stale text, the template's placeholder at start-up.
    if (visible)
        setStatusText(fBrowserView->getStatus().text());
}

ACommand* ComplWebPane::findNext()
{
    return find(0);
}

ACommand* ComplWebPane::findPrevious()
{
    return find(1);
}

ACommand* ComplWebPane::find(int16_t backwards)
{
    if (fBrowserView && fBrowserView->find(fFindText, 0, 0, 0, backwards) == 0)
        beep(0);
    return gNoChangeCommand;
}

// ---- pages -------------------------------------------------------------------------------

void ComplWebPane::loadHomePage(int16_t connect)
{
    // Without the online layer there is no complement to show.
    TheApp* app = gTheAppObject;
    if (!app || !netAccess())
        return;
    fUrl = app->getHomePageUrl(connect);
    fChosenWhileTesting = !connect && app->connectionTestRunning() ? fUrl : AString();
    submit(checkAlloc(new ALoadUrlCmd(this, fUrl), kComplWebPaneUnit, __LINE__));
}

void ComplWebPane::connectionFound()
{
    // The start shows the home before its connection test ends: with the online page
    // chosen in the preferences, the local one was shown for want of a connection.
    TheApp* app = gTheAppObject;
    const AString chosen = fChosenWhileTesting;
    fChosenWhileTesting = AString();
    // A link the person followed is theirs to keep, also while its page still loads.
    if (fBrowserView && fBrowserView->isPageNavigating())
        return;
    if (app && netAccess() && chosen.length() != 0 && !(app->getHomePageUrl(0) == chosen))
        loadHomePage(0);
}

bool ComplWebPane::namesNoPage(const char* url)
{
    // "File:///" alone is what the local address is when there is no copy and no default
    // page: the engine would list the root folder.
    if (!url || !*url)
        return true;
    if (!beginsWith(url, "file:"))
        return false;
    const char* path = url + 5;
    while (*path == '/' || *path == '\\')
        ++path;
    return *path == 0;
}

void ComplWebPane::loadUrl(const char* url)
{
    if (!(fChosenWhileTesting == (url ? url : "")))
        fChosenWhileTesting = AString();
    if (namesNoPage(url))
        fBrowserView->loadUrl(TheApp::makeFileUrl(TheApp::getMajFile("HTMLEMPTY").text()));
    else
        fBrowserView->loadUrl(AString(url));
}

void ComplWebPane::setStatusText(const char* text)
{
    if (fStatusText && isVisible())
        fStatusText->setText(AString(text ? text : ""));
}

void ComplWebPane::onPageLoaded()
{
    if (beginsWith(fUrl.text(), "file") || (fBrowserView && fBrowserView->lastLoadFailed()))
        return;
    submit(checkAlloc(new ASavePageCmd(this), kComplWebPaneUnit, __LINE__));
}

bool ComplWebPane::acceptsRequestFrom(const std::string& origin)
{
    if (origin.empty())
        return false;
    // The pane's local page (the installed one, or the day's copy of the site's, which
    // runs no script) speaks for the site while the pane shows it.
    if (VqIsOwnPageOrigin(origin) || beginsWith(origin.c_str(), "file"))
        return beginsWith(fUrl.text(), "file");
    for (const char* key : {"ACCUEIL_WEB_HTML", "ACCUEIL_WEB_HTML2"}) {
        const std::string site = VqBrowserOriginOf(docBaseUserString(key).text());
        if (!site.empty() && site != "file://" && site == origin)
            return true;
    }
    return false;
}

void ComplWebPane::openRequestedPage(const char* data)
{
    const char* text = data ? data : "";
    const char* equal = std::strchr(text, '=');
    const AString target(equal ? equal + 1 : text);
    if (target == docBaseUserString("ACCUEIL_WEB_HTML") || target == docBaseUserString("ACCUEIL_WEB_HTML2")) {
        loadHomePage(0);
        return;
    }
    // A page of the service opens web pages, never a file or a program of the reader.
    if (!beginsWith(target.text(), "http://") && !beginsWith(target.text(), "https://")) {
        errorStream(1) << "complement: request for " << target.text() << " refused\n";
        return;
    }
    if (TheApp* app = gTheAppObject)
        app->openUrlPane(target.text(), 0, 1, 0);
}

// ---- the listener and the commands -------------------------------------------------------

int16_t AComplWebListener::handleEvent(AMozillaView* view, AMozillaEvent* event)
{
    const AString& name = event->fName;
    if (name == "StatusChange") {
        auto* status = objectCast<AMozillaStatusChangedEvent>(event);
        fPane->setStatusText(status ? status->fStatus.text() : "");
        return 1;
    }
    if (name == "Loaded") {
        fPane->onPageLoaded();
        return 1;
    }
    if (name == "UpdateProgress" || name == "UpdateTitle")
        return 1;
    if (name == "UpdateUrl") {
        if (auto* update = objectCast<AMozillaUpdateUrlEvent>(event)) {
            // A page the person or the page itself went to is theirs to keep.
            if (!update->fFromLoad)
                fPane->fChosenWhileTesting = AString();
            fPane->setUrl(update->fUrl);
        }
        return 1;
    }
    if (name != "Observe")
        return 0;
    auto* observe = objectCast<AMozillaObserveEvent>(event);
    // Only the pane's own page, and only a page of the service or its copy, may ask.
    if (!observe || observe->fSender != view || !fPane->acceptsRequestFrom(observe->fOrigin.text())) {
        errorStream(1) << "complement: a request of " << (observe ? observe->fOrigin.text() : "")
                       << " was refused\n";
        return 0;
    }
    TheApp* app = gTheAppObject;
    if (!app)
        return 0;
    if (beginsWith(observe->fData.text(), "load=")) {
        if (!app->ensureConnection(nullptr))
            return 0;
        fPane->openRequestedPage(observe->fData.text());
        return 1;
    }
    app->openOnlineComplement(0);
    return 1;
}

void ALoadUrlCmd::doIt()
{
    if (fPane)
        fPane->loadUrl(fUrl.text());
}

void ASavePageCmd::doIt()
{
    if (TheApp* app = gTheAppObject)
        app->saveHomePageCopy();
}

void AConnectToWebCmd::doIt()
{
    if (TheApp* app = gTheAppObject)
        app->openOnlineComplement(0);
}

void saveComplementPage(const APath& file)
{
    // The page the frame's complement pane shows, with its files.
    TheApp* app = gTheAppObject;
    auto* pane = app && app->fFrame ? dynamic_cast<ComplWebPane*>(app->fFrame->fComplWebPane) : nullptr;
    // The failure page shown in place of the site's is no copy: the earlier day's stays.
    if (pane && pane->fBrowserView && pane->fBrowserView->lastLoadFailed()) {
        errorStream(1) << "complement: the site's page did not load, no copy of it is kept\n";
        return;
    }
    if (!pane || !pane->fBrowserView || !pane->fBrowserView->saveDocument(file, 1))
        errorStream(1) << "complement: the day's copy was not saved whole\n";
}
