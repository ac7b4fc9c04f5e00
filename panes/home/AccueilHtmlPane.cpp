/*
 * Loads the home page into a browser view and swaps in a blank page when the pane is hidden.
 * refresh() gets the page's name from the document base, has homePagePath turn it into a path and
 * keeps the loaded URL in fPageUrl. setVisible uses that URL to tell whether a page has to be
 * unloaded. attachItems must come first, as both use the view it finds.
 */
#include "panes/home/AccueilHtmlPane.h"

#include "app/application/object/app.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "browser/jqMozillaView.h"
#include "document/docbase/jqdocbase.h"
#include "panes/html/FlashPane.h"
#include "panes/html/roompaths.h"

namespace {
const char kAccueilHtmlPaneUnit[] = "AccueilHtmlPane";
} // namespace

VQ_IMPLEMENT_CLASS(AccueilHtmlPane, VQHtmlFlashPane, "AccueilHtmlPane", 0)

void AccueilHtmlPane::attachToParent()
{
    VQHtmlFlashPane::attachToParent();
    fFrame = checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kAccueilHtmlPaneUnit,
                        __LINE__);
    fPageUrl = "";
}

void AccueilHtmlPane::attachItems()
{
    VQHtmlFlashPane::attachItems();
    fBlankPage = TheApp::getMajFile("HTMLEMPTY");
    fView = checkAlloc(objectCast<AMozillaView>(getItem(kBrowserView)), kAccueilHtmlPaneUnit, __LINE__);
    fView->addEventListener(checkAlloc(new AHtmlFlashPaneListener(this), kAccueilHtmlPaneUnit, __LINE__),
                            "AllEvent");
    fView->addDependent(this);
}

void AccueilHtmlPane::installActions()
{
    addAction(kBrowserView, this, kBrowserView, nullptr);
    // Goes straight to SearchPane, as commandStatus and doMenuCommand do, so whatever
    // VQHtmlFlashPane does in these three methods is not run.
    SearchPane::installActions();
}

int16_t AccueilHtmlPane::commandStatus(int16_t command, AActionEvent* value)
{
    if (command == kBrowserView)
        return 1;
    return SearchPane::commandStatus(command, value);
}

ACommand* AccueilHtmlPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    // The view's own command stops here.
    if (command == kBrowserView)
        return gNoChangeCommand;
    return SearchPane::doMenuCommand(command, value);
}

bool AccueilHtmlPane::isActive()
{
    AppState* state = getAppState();
    return state && state->getScreenMode() == kScreenModeAccueil;
}

APath AccueilHtmlPane::homePagePath(const char* name)
{
    if (!name || !isPlainFileName(name))
        return APath();
    const APath base = roomsBaseFile();
    if (base.isEmpty())
        return APath();
    return APath(APath(base.parent(1, nullptr), "ACCUEIL"), name);
}

void AccueilHtmlPane::refresh()
{
    AString name;
    if (gDocBase)
        gDocBase->userString(name, "SALLE_ACCUEIL");
    const APath page = homePagePath(name.text());
    // An empty path, from a refused name or a missing base file of the rooms, takes neither
    // branch: nothing is loaded and no damaged file is told.
    if (!page.isEmpty() && page.exists() && !page.isDirectory()) {
        fPageUrl = TheApp::makeFileUrl(page.path().text());
        fView->loadUrl(fPageUrl);
    } else if (!page.isEmpty()) {
        // Gone, or a folder in its place (which the engine showed as a listing of its
        // files): the screen shows without it, the file told once.
        tellDamagedDataFile(page.path().text());
    }
    postChange(0);
}

void AccueilHtmlPane::setVisible(int16_t visible)
{
    VQPane::setVisible(visible);
    // Clearing fPageUrl makes a second hide skip the blank page. The home page returns only with
    // the next refresh(), not by showing the pane.
    if (!visible && fPageUrl.length() != 0) {
        fPageUrl = "";
        fView->loadUrl(TheApp::makeFileUrl(fBlankPage.text()));
    }
    fView->setObserving(visible);
}

ADisplayComponent* AccueilHtmlPane::getFlashView()
{
    return fView;
}
