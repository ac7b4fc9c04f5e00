/*
 * Ties a pane to its frame, its dock and an embedded browser view, then answers find, show and
 * hide requests by driving that view. attachToParent has to come before attachItems, because
 * attachView reads the dock pointer it stores. The address in fUrl is shared state: attaching and
 * hiding empty it, refresh fills it, and updateSelectionMenu reads it to decide whether selected
 * text gets a menu.
 */
#include "panes/html/HtmlPane.h"

#include <utility>

#include "app/application/object/app.h"
#include "app/data/windows/appclassVQ_selmenu.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "document/docbase/jqdocbase.h"
#include "framework/application/fappli.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/docks/DockTopHtmlPane.h"
#include "panes/html/FlashPane.h"

VQ_IMPLEMENT_CLASS(HtmlPane, VQHtmlFlashPane, "HtmlPane", 0)

void AHtmlSelectionMenu::fillMenu(APopupMenu* menu, const char* selectedText)
{
    if (fHandler)
        fHandler->showSelectionMenu(menu, selectedText);
}

HtmlPane::~HtmlPane()
{
    delete std::exchange(fSelectionMenu, nullptr);
}

void HtmlPane::attachToParent()
{
    VQHtmlFlashPane::attachToParent();
    fMainFrame =
        checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kHtmlPaneUnit, __LINE__);
    fMainFrame->fHtmlPane = this;
    fDockLCRPane = checkAlloc(objectCast<DockLCRPane>(findAncestor(DockLCRPane::staticClassInfo())),
                              kHtmlPaneUnit, __LINE__);
    fDockLCRPane->fHtmlPane = this;
    fUrl = "";
}

void HtmlPane::attachItems()
{
    VQHtmlFlashPane::attachItems();
    // Kept as a file path; setVisible turns it into an address when it needs the page.
    fEmptyPage = TheApp::getMajFile("HTMLEMPTY");
    attachView();
}

void HtmlPane::attachView()
{
    fMozillaView = checkAlloc(objectCast<AMozillaView>(getItem(kViewItem)), kHtmlPaneUnit, __LINE__);
    fMozillaView->addEventListener(checkAlloc(new AHtmlFlashPaneListener(this), kHtmlPaneUnit, __LINE__),
                                   "AllEvent");
    fMozillaView->addDependent(this);
    // The HTML header takes the page titles from this view.
    if (auto* header = objectCast<DockTopHtmlPane>(fDockLCRPane->fDockTopHtmlPane))
        header->attachBrowserView(fMozillaView);
}

void HtmlPane::installActions()
{
    addAction(kViewItem, this, kViewItem, nullptr);
    SearchPane::installActions();
}

int16_t HtmlPane::commandStatus(int16_t command, AActionEvent* value)
{
    if (command == kViewItem)
        return 1;
    return SearchPane::commandStatus(command, value);
}

ACommand* HtmlPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    // The view item uses its own number as its command, so it is answered here with no change and
    // does not reach SearchPane.
    if (command == kViewItem)
        return gNoChangeCommand;
    return SearchPane::doMenuCommand(command, value);
}

bool HtmlPane::isActive()
{
    ADocState* doc = getDocState();
    return doc && doc->fDocType == 1;
}

void HtmlPane::setVisible(int16_t visible)
{
    VQPane::setVisible(visible);
    // An empty fUrl means no page was loaded since the last hide, so hiding twice loads the empty
    // page once.
    if (!visible && fUrl.length() != 0) {
        // A hidden pane leaves no page running in its browser.
        fUrl = "";
        fMozillaView->loadUrl(TheApp::makeFileUrl(fEmptyPage.text()));
    }
    fMozillaView->setObserving(visible ? 1 : 0);
}

ACommand* HtmlPane::findNext()
{
    return find(0);
}

ACommand* HtmlPane::findPrevious()
{
    return find(1);
}

ACommand* HtmlPane::find(int16_t backwards)
{
    // The beep means the text was not found; without a view the command ends silently.
    if (fMozillaView && fMozillaView->find(fFindText, 0, 0, 0, backwards) == 0)
        beep(0);
    return gNoChangeCommand;
}

void HtmlPane::updateSelectionMenu()
{
    AString site;
    if (gDocBase)
        gDocBase->lookupUserString(site, "VQSITE");
    const std::string url(fUrl.text(), fUrl.length());
    if (url.find(site.text()) != std::string::npos) {
        fMozillaView->setPopupHandler(nullptr);
        return;
    }
    TheApp* app = gTheAppObject;
    // The menu object is made once and reused, but its handler is asked for on each call. Without
    // an application the handler is null and fillMenu adds nothing.
    if (!fSelectionMenu)
        fSelectionMenu = checkAlloc(new AHtmlSelectionMenu(nullptr), kHtmlPaneUnit, __LINE__);
    fSelectionMenu->fHandler = app ? app->getSelectionMenuHandler(1) : nullptr;
    fMozillaView->setPopupHandler(fSelectionMenu);
}
