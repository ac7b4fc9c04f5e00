/*
 * Binds the items of a browser window's layout to one browser view. attachItems finds the items
 * and ties the pane to the view twice: an ABrowserPaneHandler carries status, progress and address
 * events to the items, and a dependency lets update hear of loading changes. The other way,
 * installActions routes the buttons to doMenuCommand, which calls the view, while commandStatus
 * asks the view which buttons may be used. Only the view is required; the other item pointers may
 * be null and are tested before use.
 */
#include "browser/jqMozillaPane.h"

#include "base/errors/berror.h"
#include "browser/jqMozillaFeature.h"
#include "browser/jqMozillaView.h"
#include "framework/commands/fcommand.h"
#include "framework/controls/fcontrol.h"
#include "framework/files/fextras.h"

namespace {

const char kJqMozillaPaneUnit[] = "jqMozillaPane";

// The pane's loading-state change of its view, and the change that has its buttons asked
// again.
constexpr int32_t kLoadingChanged = 6;
constexpr int32_t kRefreshButtons = 0;
// A COLORREF keeps blue in bits 16 to 23, so this value is pure blue, not red.
constexpr COLORREF kProgressColour = 0x00FF0000;

template <class T> T* itemAs(AItemCluster* cluster, int16_t id)
{
    return objectCast<T>(cluster->getItem(id));
}

AString textOf(AClusterItem* item)
{
    return item ? item->getText() : AString();
}

} // namespace

VQ_IMPLEMENT_CLASS(ABrowserPane, ALocalCluster, "ABrowserPane", 0)

const char ABrowserPane::kHomeAddress[] = "http://www.vastoria.example/";

void ABrowserPane::attachItems()
{
    ALocalCluster::attachItems();
    // fView is used below without a test, so a template that lacks the view item has to fail here.
    fView = checkAlloc(itemAs<AMozillaView>(this, kViewItem), kJqMozillaPaneUnit, __LINE__);
    fAddressEdit = itemAs<AEditBox>(this, kAddressEdit);
    if (fAddressEdit)
        fAddressEdit->setText(AString(kHomeAddress));
    fAddressText = itemAs<AStaticText>(this, kAddressText);
    // With a static address item the edit box is hidden, and from then on loads read and address
    // events write the static text alone.
    if (fAddressText) {
        fAddressText->setText(AString(kHomeAddress));
        if (fAddressEdit)
            fAddressEdit->setVisible(false);
    }
    fFindEdit = itemAs<AEditBox>(this, kFindEdit);
    fStatusText = itemAs<AStaticText>(this, kStatusText);
    if (fStatusText)
        fStatusText->setTransparent(true);
    fProgressBar = itemAs<AProgressBar>(this, kProgressBar);
    if (fProgressBar) {
        fProgressBar->setColor(kProgressColour);
        fProgressBar->setVisible(false);
    }
    // The listener and the dependency come last, when the item pointers that events will reach are
    // already set.
    fView->addEventListener(checkAlloc(new ABrowserPaneHandler(this), kJqMozillaPaneUnit, __LINE__),
                            "AllEvent");
    fView->addDependent(this);
}

// An item's number is also the command it sends, so the cases of doMenuCommand and commandStatus
// are item numbers.
void ABrowserPane::installActions()
{
    ALocalCluster::installActions();
    for (int16_t action : {kViewItem, kPrintCommand, kBackButton, kForwardButton, kHistoryButton, kStopButton,
                           kReloadButton, kLoadCommand, kAddressEdit, kFindEdit, kPageAction})
        addAction(action, this, action, nullptr);
}

// The static text goes first because address events update only it when both items exist; the
// hidden edit box is left behind.
void ABrowserPane::loadShownAddress()
{
    if (fAddressText)
        fView->loadUrl(textOf(fAddressText));
    else if (fAddressEdit)
        fView->loadUrl(textOf(fAddressEdit));
}

ACommand* ABrowserPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    // Fetched anew for each command: setAlertCallBack deletes the callback it replaces, so a
    // pointer kept in the pane could outlive its object.
    AAlertCallBack* pageAction = gMozillaFeature ? gMozillaFeature->fAlertCallBack : nullptr;
    switch (command) {
    case kLoadCommand:
    case kAddressEdit:
        loadShownAddress();
        return gNoChangeCommand;
    case kBackButton:
        if (fView->canGoBack())
            fView->goBack();
        return gNoChangeCommand;
    case kForwardButton:
        if (fView->canGoForward())
            fView->goForward();
        return gNoChangeCommand;
    case kStopButton:
        fView->stop();
        return gNoChangeCommand;
    case kReloadButton:
        fView->reload();
        return gNoChangeCommand;
    case kViewItem:
        return gNoChangeCommand;
    case kPageAction:
        if (pageAction)
            pageAction->alert(fView);
        return gNoChangeCommand;
    case kPrintCommand:
        return fView->doPrint();
    case kHistoryButton:
        fView->showHistoryMenu();
        return gNoChangeCommand;
    case kFindEdit:
        if (fFindEdit)
            fView->find(textOf(fFindEdit), 0, 0, 1, 0);
        return gNoChangeCommand;
    default:
        return ALocalCluster::doMenuCommand(command, value);
    }
}

// The answers for navigation come from the view at the moment of the call, so a button shows a
// change only once it is asked again; update and the address event see to that.
int16_t ABrowserPane::commandStatus(int16_t command, AActionEvent* value)
{
    constexpr int16_t kOn = 1;
    constexpr int16_t kOff = 2;
    AAlertCallBack* pageAction = gMozillaFeature ? gMozillaFeature->fAlertCallBack : nullptr;
    switch (command) {
    case kLoadCommand:
    case kAddressEdit:
    case kReloadButton:
    case kViewItem:
    case kPrintCommand:
    case kFindEdit:
        return kOn;
    case kBackButton:
        return fView->canGoBack() ? kOn : kOff;
    case kForwardButton:
        return fView->canGoForward() ? kOn : kOff;
    case kStopButton:
        return fView->isLoading() ? kOn : kOff;
    case kPageAction:
        return pageAction && pageAction->canAlert(fView) ? kOn : kOff;
    case kHistoryButton:
        return fView->canGoBack() || fView->canGoForward() ? kOn : kOff;
    default:
        return ALocalCluster::commandStatus(command, value);
    }
}

// The stop button's answer depends on isLoading, so a loading change of the view must have the
// buttons asked again.
void ABrowserPane::update(AComponent* source, AChangeSet& codes)
{
    ALocalCluster::update(source, codes);
    if (source == fView && hasChangeCode(codes, kLoadingChanged))
        postChange(kRefreshButtons);
}

// Returns 1 for the three kinds of event it knows, even when the item is missing or the pane is
// not shown, and 0 for any other.
int16_t ABrowserPaneHandler::handleEvent(AMozillaView* view, AMozillaEvent* event)
{
    ABrowserPane* pane = fPane;
    if (auto* status = objectCast<AMozillaStatusChangedEvent>(event)) {
        if (pane->fStatusText && pane->isShown())
            pane->fStatusText->setText(status->fStatus);
        return 1;
    }
    if (auto* progress = objectCast<AMozillaUpdateProgressEvent>(event)) {
        if (pane->fProgressBar && pane->isShown()) {
            pane->fProgressBar->setVisible(view && view->isLoading());
            // A maximum of 0 only ends the load: the value stays.
            if (progress->fProgressMax != 0) {
                pane->fProgressBar->setMaximum(progress->fProgressMax);
                pane->fProgressBar->setValue(progress->fProgress);
            }
        }
        return 1;
    }
    if (auto* address = objectCast<AMozillaUpdateUrlEvent>(event)) {
        // The static text follows the address even while the pane is not shown; the edit box is
        // written only when it is shown.
        if (pane->fAddressText) {
            pane->fAddressText->setText(address->fUrl);
        } else if (pane->fAddressEdit && pane->isShown()) {
            pane->fAddressEdit->setText(address->fUrl);
            pane->postChange(kRefreshButtons);
        }
        return 1;
    }
    return 0;
}
