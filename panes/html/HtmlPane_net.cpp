// The online HTML pane: the page of the state's record in the online-documents file, the
// connection check, the frame coloured by the parental level, the status line, and the
// addresses that the pane's own page asks it to load.
#include <cstring>

#include "app/application/navigation/app_nav.h"
#include "app/application/object/app.h"
#include "app/data/readerfiles/appclassVQ_netdocs.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"
#include "framework/components/fitems.h"
#include "framework/drawing/fdraw_env.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/docks/dockitems.h"
#include "panes/html/DockTopHtmlNetPane.h"
#include "panes/html/HtmlPane.h"

namespace {

constexpr int16_t kNetOnlineDocType = 8;
constexpr int32_t kLocalPage = 3004;
constexpr int16_t kNoActiveConnection = 1;
constexpr int32_t kInformationBox = 0x40;

} // namespace

VQ_IMPLEMENT_CLASS(HtmlNetPane, HtmlPane, "HtmlNetPane", 0)

const uint32_t HtmlNetPane::kLocalColor = 0x02B2987F;
// Indexed directly by the parental level, so refresh checks for 0 to 3 before reading it.
const uint32_t HtmlNetPane::kLevelColors[4] = {0x0233CC00, 0x0259FFFF, 0x0220A6FF, 0x020000FF};

void HtmlNetPane::attachToParent()
{
    // Skips HtmlPane's version, which would register this pane as the frame's and the dock's
    // fHtmlPane; it takes the fHtmlNetPane places instead.
    SearchPane::attachToParent();
    fMainFrame =
        checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kHtmlPaneUnit, __LINE__);
    fMainFrame->fHtmlNetPane = this;
    fDockLCRPane = checkAlloc(objectCast<DockLCRPane>(findAncestor(DockLCRPane::staticClassInfo())),
                              kHtmlPaneUnit, __LINE__);
    fDockLCRPane->fHtmlNetPane = this;
}

void HtmlNetPane::attachItems()
{
    // Not the HTML pane's step: this pane has no pop-up of documents.
    SearchPane::attachItems();
    fMozillaView = dockItem<AMozillaView>(this, kViewItem, kHtmlPaneUnit, __LINE__);
    fStatusText = dockItem<AStaticText>(this, kStatusText, kHtmlPaneUnit, __LINE__);
    fLevelFrame = dockItem<AStaticItem>(this, kLevelFrame, kHtmlPaneUnit, __LINE__);
    // Needs the dock found in attachToParent. The cast gives null when the header is absent or of
    // another type, and the view then goes without one.
    if (auto* top = objectCast<DockTopHtmlNetPane>(fDockLCRPane->fDockTopHtmlNetPane))
        top->attachBrowserView(fMozillaView);
    fMozillaView->addEventListener(checkAlloc(new AHtmlNetPaneListener(this), kHtmlPaneUnit, __LINE__),
                                   "AllEvent");
    fMozillaView->addDependent(this);
}

void HtmlNetPane::installActions()
{
    addAction(kViewItem, this, kViewItem, nullptr);
    HtmlPane::installActions();
}

int16_t HtmlNetPane::commandStatus(int16_t command, AActionEvent* value)
{
    return command == kViewItem ? 1 : HtmlPane::commandStatus(command, value);
}

ACommand* HtmlNetPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    return command == kViewItem ? gNoChangeCommand : HtmlPane::doMenuCommand(command, value);
}

bool HtmlNetPane::isActive()
{
    ADocState* doc = getDocState();
    // HtmlPane answers for type 1, so the two panes are not active for the same document.
    return doc && doc->fDocType == kNetOnlineDocType;
}

void HtmlNetPane::setVisible(int16_t visible)
{
    // The page stays in the view while the pane is hidden.
    VQPane::setVisible(visible);
    // HtmlPane::setVisible is bypassed because on hiding it would replace the page with the empty
    // one; here only the observing stops.
    fMozillaView->setObserving(visible ? 1 : 0);
}

// Here the state's document number selects a record of the online-documents file. If the number is
// -1 or the record is empty, the method leaves before the flags are cleared, so the state still
// counts as new at the next refresh.
void HtmlNetPane::refresh()
{
    AppState* state = getAppState();
    ADocState* doc = state ? state->fDocState : nullptr;
    TheApp* app = gTheAppObject;
    if (!doc || !app || state->fDocNo == -1 || !app->fNetDocs)
        return;
    auto* top = objectCast<DockTopHtmlNetPane>(fDockLCRPane->fDockTopHtmlNetPane);
    const AString record = app->fNetDocs->getEntry(state->fDocNo);
    if (record.length() == 0)
        return;
    AString address, title;
    app->fNetDocs->splitEntry(record.text(), address, title);
    const int32_t local = state->getUserInfo(kLocalPage);
    if (doc->fNew || doc->fHisto) {
        fUrl = address;
        // A local value of 1 short-circuits the test, so a local page opens without
        // ensureConnection being called. Online pages load only when that call succeeds.
        if (local == 1 || app->ensureConnection(nullptr))
            fMozillaView->loadUrl(fUrl);
        fMainFrame->setAltExportTarget(fMozillaView);
        updateSelectionMenu();
    }
    fMainFrame->fActiveDocPane = this;
    ADisplayEnv* env = fLevelFrame->getDisplayEnv();
    const int16_t level = app->getParentalLevel();
    // Any nonzero local value takes the local colour, ahead of the level. An online page at level
    // 2 gets 0x0220A6FF; a level outside 0 to 3 leaves the frame's colour unchanged.
    if (env && local != 0)
        env->setBackColor(kLocalColor);
    else if (env && level >= 0 && level <= 3)
        env->setBackColor(kLevelColors[level]);
    fLevelFrame->redraw(true);
    doc->fClone = 0;
    doc->fHisto = 0;
    doc->fNew = 0;
    // The notices go out once the flags, the active pane and the frame's colour are settled, so
    // that whoever reacts to them reads the finished state.
    postChange(0);
    if (fDockLCRPane->fDockTopPane)
        fDockLCRPane->fDockTopPane->postChangeToChildren();
    if (top)
        top->postChange(0);
    if (fDockLCRPane->fDockBottomPane)
        fDockLCRPane->fDockBottomPane->postChangeToChildren();
    if (fDockLCRPane->fDockBottomHtmlNetPane)
        fDockLCRPane->fDockBottomHtmlNetPane->postChange(0);
}

void HtmlNetPane::showStatus(const char* text)
{
    // Texts that arrive while the pane is hidden are dropped, not kept for later; a null text
    // blanks the line.
    if (fStatusText && isShown())
        fStatusText->setText(AString(text ? text : ""));
}

void HtmlNetPane::openObservedUrl(const char* data)
{
    ASplitString items(data ? data : "", '=');
    AString address("");
    // Only the first part is removed and the rest is joined again, so later "=" signs survive:
    // "go=page?id=5" gives "page?id=5". Data without "=" leaves the address empty.
    if (items.count() > 1) {
        items.remove(0);
        address = items.join("=");
    }
    ANetAccess* access = netAccess();
    // In this connection mode the reader gets a message and the view keeps its page. Without an
    // access object the load goes ahead.
    if (access && access->getConnectionMode() == kNoActiveConnection) {
        AString text;
        if (gDocBase)
            gDocBase->userString(text, "MSG_NO_ACTIVE_CONNECTION");
        messageBox(text.text(), "Connection Internet", kInformationBox);
        return;
    }
    // fUrl is not updated, so it still holds the address from the state's record.
    fMozillaView->loadUrl(address);
}

// Returns 1 for an event it has dealt with and 0 for the others. A status change counts as dealt
// with even when the cast fails and no text is shown.
int16_t AHtmlNetPaneListener::handleEvent(AMozillaView* view, AMozillaEvent* event)
{
    if (event->fName == "StatusChange") {
        if (auto* status = objectCast<AMozillaStatusChangedEvent>(event))
            fPane->showStatus(status->fStatus.text());
        return 1;
    }
    if (event->fName == "Observe") {
        auto* observe = objectCast<AMozillaObserveEvent>(event);
        // Only the pane's own page, from the online service or the base's files, may
        // send the pane elsewhere.
        if (!observe || !view->isShown() || observe->fSender != view ||
            !TheApp::isTrustedPageOrigin(observe->fOrigin.text()))
            return 0;
        // The temporary string lives until the call returns, which keeps the pointer passed to
        // openObservedUrl valid throughout.
        fPane->openObservedUrl(AString(observe->fData).text());
        return 1;
    }
    return 0;
}
