/*
 * Attaches a listener to the browser view and passes the page titles it reports to the current
 * state. The pane and its listener point at each other, so dropListener cuts the link before the
 * pane detaches, is destroyed or moves to another view.
 */
#include "panes/docks/DockTopHtmlPane.h"

#include <utility>

#include "app/frame/appclass.h"
#include "base/errors/berror.h"
#include "browser/jqMozillaView.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/docks/dockheader.h"

namespace {
const char kDockTopHtmlPaneUnit[] = "DockTopHtmlPane";
} // namespace

VQ_IMPLEMENT_CLASS(DockTopHtmlPane, ADockTopHeaderPane, "DockTopHtmlPane", 0)

DockTopHtmlPane::~DockTopHtmlPane()
{
    // Covers a pane destroyed without detaching; after a detach fListener is null and this does
    // nothing.
    dropListener();
}

void DockTopHtmlPane::detachFromParent()
{
    dropListener();
    ADockTopHeaderPane::detachFromParent();
}

void DockTopHtmlPane::dropListener()
{
    // The view keeps its reference; an event reaching the listener then goes nowhere.
    if (fListener) {
        fListener->fPane = nullptr;
        ARefCounted::release(std::exchange(fListener, nullptr));
    }
}

void DockTopHtmlPane::attachBrowserView(AMozillaView* view)
{
    if (!view)
        assertFailed(kDockTopHtmlPaneUnit, __LINE__);
    // The same view keeps its listener; a new one takes over from the last.
    if (view == fBrowserView && fListener)
        return;
    dropListener();
    fBrowserView = view;
    fListener = checkAlloc(new DockTopHtmlPaneListener(this), kDockTopHtmlPaneUnit, __LINE__);
    // This is the pane's own reference, given back in dropListener.
    ARefCounted::addRef(fListener);
    view->addEventListener(fListener, "AllEvent");
    view->addDependent(this);
}

void DockTopHtmlPane::updateTitle(const char* title)
{
    showHeaderText(fTitleView, "");
    AppState* state = getAppState();
    // The first title to arrive wins: a later one is ignored while the state has a title.
    if (state && state->getTitle().length() == 0)
        state->setTitle(title ? title : "");
}

int16_t DockTopHtmlPaneListener::handleEvent(AMozillaView*, AMozillaEvent* event)
{
    auto* title = objectCast<AMozillaUpdateTitleEvent>(event);
    if (!fPane || !title || event->fName != "UpdateTitle")
        return 0;
    fPane->updateTitle(title->fTitle.text());
    return 1;
}
