/*
 * Turns the events of a browser view into what the strip displays and into history states. The
 * listener hands progress, address and title events to showProgress, showUrl and showTitle;
 * showUrl stores the address and who caused the load, and the title that follows makes recordPage
 * use both. A load the program started fills in the current state, while a move by the reader
 * pushes a new one. Button commands go the other way, from doMenuCommand to the view, which
 * attachBrowserView must have supplied first.
 */
#include "panes/html/DockTopHtmlNetPane.h"

#include <cstring>
#include <strings.h>
#include <utility>

#include "app/application/object/app.h"
#include "app/application/shared/app_textobj.h"
#include "app/data/readerfiles/appclassVQ_netdocs.h"
#include "app/frame/appclass.h"
#include "app/frame/appservices.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "browser/jqMozillaView.h"
#include "document/docbase/jqdocbase.h"
#include "document/model/gstyles.h"
#include "document/views/gviews.h"
#include "framework/components/fitems.h"
#include "framework/files/fextras.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/docks/dockitems.h"

namespace {

const char kDockTopHtmlNetPaneUnit[] = "DockTopHtmlNetPane";
constexpr int16_t kHelpStrings = 6007;
constexpr int32_t kAddressSheet = 8;
constexpr int32_t kTitleSheet = 2;
constexpr int16_t kOnlineDocType = 8;
constexpr int32_t kRecordedOnline = 1309;
// The view's change when its load starts or stops.
constexpr int32_t kLoadingChanged = 6;

// The caller passes its own __LINE__, so that dockItem is given the place of the lookup and not
// this helper's line.
template <class T> T* itemOf(AItemCluster* cluster, int16_t id, int32_t line)
{
    return dockItem<T>(cluster, id, kDockTopHtmlNetPaneUnit, line);
}

// Compares without regard to case and only over the length of base: null text never matches, and
// an empty base matches any other text.
bool beginsWith(const char* text, const char* base)
{
    return text && strncasecmp(text, base, std::strlen(base)) == 0;
}

// The record's number in the online-documents file, the record added when it is new;
// -1 for a record without an address.
int32_t netDocNumber(const AString& record)
{
    TheApp* app = gTheAppObject;
    // A record is the address, ";" and the title, so a leading ";" means that the address is
    // empty.
    if (!app || !app->fNetDocs || record.length() == 0 || record.text()[0] == ';')
        return -1;
    // The file keeps "#" as "_JQ_".
    AString stored;
    // Copies byte by byte, replacing as it goes: "a#b;T" is stored as "a_JQ_b;T". The lookup below
    // must use this stored form too, or a known page would not be found again.
    for (const char* p = record.text(); *p; ++p)
        stored += *p == '#' ? "_JQ_" : AString(p, 1);
    const int32_t found = app->lookUpNetDoc(stored.text());
    if (found < 0)
        return app->fNetDocs->addEntry(stored.text());
    // The address the program opened was recorded before its page had a title.
    app->fNetDocs->nameEntry(found, ASplitString(stored.text(), ';').item(1));
    return found;
}

// The online service's base: the site the description names ("VQSITE", where the
// installation's service lies), else the built-in one.
AString serviceBase()
{
    // Asked again on each call, so the answer follows the description that is open at that moment;
    // without one, the built-in base is used.
    AString site;
    if (gDocBase)
        gDocBase->lookupUserString(site, "VQSITE");
    return site.length() > 0 ? site : AString(DockTopHtmlNetPane::kServiceBase);
}

} // namespace

const char DockTopHtmlNetPane::kServiceBase[] = "http://www.vastoria.example";
const char DockTopHtmlNetPane::kPublisherSite[] = "http://editions.vastoria.example";

VQ_IMPLEMENT_CLASS(DockTopHtmlNetPane, VQPane, "DockTopHtmlNetPane", 0)

DockTopHtmlNetPane::~DockTopHtmlNetPane()
{
    // The view was given this listener as well and may still call it, so its way back to the pane
    // is cut before the pane's reference is dropped.
    if (fListener) {
        fListener->fPane = nullptr;
        ARefCounted::release(std::exchange(fListener, nullptr));
    }
}

void DockTopHtmlNetPane::attachToParent()
{
    VQPane::attachToParent();
    fMainFrame = checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())),
                            kDockTopHtmlNetPaneUnit, __LINE__);
    fDockLCRPane = checkAlloc(objectCast<DockLCRPane>(findAncestor(DockLCRPane::staticClassInfo())),
                              kDockTopHtmlNetPaneUnit, __LINE__);
    // Lets the dock reach this strip directly; detachFromParent takes the pointer back.
    fDockLCRPane->fDockTopHtmlNetPane = this;
}

void DockTopHtmlNetPane::attachItems()
{
    VQPane::attachItems();
    fTitleView = itemOf<ARendererView>(this, kTitleView, __LINE__);
    fSiteFrame = itemOf<AStaticItem>(this, kSiteFrame, __LINE__);
    fOtherFrame = itemOf<AStaticItem>(this, kOtherFrame, __LINE__);
    fAddressView = itemOf<ARendererView>(this, kAddressView, __LINE__);
    fTitleView->setTransparent(true);
    fAddressView->setTransparent(true);
    // The text objects are built on the two views, so this part has to come after the view lookups
    // above.
    TheApp* app = checkAlloc(gTheAppObject, kDockTopHtmlNetPaneUnit, __LINE__);
    fAddressText = checkAlloc(app->createTextObject(fAddressView, nullptr, kAddressSheet),
                              kDockTopHtmlNetPaneUnit, __LINE__);
    // Clears the single bit of value 4 and leaves the other tracking flags as they were.
    fAddressText->fTrackFlags &= static_cast<uint16_t>(~4u);
    fAddressText->fSettings |= 0x4000;
    fTitleText = checkAlloc(app->createTextObject(fTitleView, nullptr, kTitleSheet), kDockTopHtmlNetPaneUnit,
                            __LINE__);
    fTitleText->fSettings |= 0x0040 | 0x4000;
    fStopButton = itemOf<AIconButton>(this, kStopButton, __LINE__);
    fReloadButton = itemOf<AIconButton>(this, kReloadButton, __LINE__);
    fProgressBar = itemOf<AProgressBar>(this, kProgressBar, __LINE__);
    // Without the style sheet the bar simply keeps the colour it has.
    if (AStyleSheet* sheet = appServices().getStyleSheet(kAddressSheet))
        fProgressBar->setColor(sheet->getColor(2));
    // Each pair is a button and the number of its text within the kHelpStrings group.
    const int16_t help[][2] = {{kReloadButton, 31},
                               {kStopButton, 32},
                               {kBackButton, 61},
                               {kForwardButton, 62},
                               {kHistoryButton, 63}};
    for (const auto& entry : help)
        setItemHelp(entry[0], kHelpStrings, entry[1], 0);
}

void DockTopHtmlNetPane::detachFromParent()
{
    // From here on handleEvent finds no pane and answers 0, so late browser events cannot touch a
    // detached strip. The reference itself is kept until the destructor.
    if (fListener)
        fListener->fPane = nullptr;
    // Cleared only if it still points here: another strip may have registered with the dock in the
    // meantime.
    if (fDockLCRPane && fDockLCRPane->fDockTopHtmlNetPane == this)
        fDockLCRPane->fDockTopHtmlNetPane = nullptr;
    VQPane::detachFromParent();
}

// Connects the strip to the view in two ways: the listener receives the browser's events, and the
// dependency brings the view's own changes to update(). Meant to be called once, since fListener
// holds a single listener.
void DockTopHtmlNetPane::attachBrowserView(AMozillaView* view)
{
    if (!view)
        assertFailed(kDockTopHtmlNetPaneUnit, __LINE__);
    fMozillaView = view;
    fListener = checkAlloc(new ADockTopHtmlNetPaneListener(this), kDockTopHtmlNetPaneUnit, __LINE__);
    // This is the pane's own reference, given back in the destructor; it keeps fListener valid
    // whatever the view does with its registration.
    ARefCounted::addRef(fListener);
    view->addEventListener(fListener, "AllEvent");
    view->addDependent(this);
}

void DockTopHtmlNetPane::installActions()
{
    VQPane::installActions();
    // Each button's id doubles as its command number, so doMenuCommand and commandStatus can
    // switch on the same constants.
    for (int16_t command : {kBackButton, kForwardButton, kHistoryButton, kStopButton, kReloadButton})
        addAction(command, this, command, nullptr);
}

int16_t DockTopHtmlNetPane::commandStatus(int16_t command, AActionEvent* value)
{
    // The status codes are 1 for enabled and 2 for disabled. Until a view is attached, all five
    // buttons answer 2.
    const auto answer = [](bool enabled) -> int16_t { return enabled ? 1 : 2; };
    AMozillaView* view = fMozillaView;
    switch (command) {
    case kTitleView:
        return 1;
    case kStopButton:
        return answer(view && view->isLoading());
    case kReloadButton:
    case kBackButton:
        return answer(view && view->canGoBack());
    case kForwardButton:
        return answer(view && view->canGoForward());
    case kHistoryButton:
        // One direction is enough: the menu has something to list as soon as the reader can go
        // back or forward.
        return answer(view && (view->canGoBack() || view->canGoForward()));
    default:
        return VQPane::commandStatus(command, value);
    }
}

void DockTopHtmlNetPane::update(AComponent* source, AChangeSet& codes)
{
    VQPane::update(source, codes);
    // Nothing else of the pane changes when a load ends: without this the stop button
    // stayed lit over a loaded page.
    if (source == fMozillaView && fMozillaView && hasChangeCode(codes, kLoadingChanged))
        postChange(0);
}

ACommand* DockTopHtmlNetPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    AMozillaView* view = fMozillaView;
    switch (command) {
    case kStopButton:
    case kReloadButton:
    case kBackButton:
    case kForwardButton:
    case kHistoryButton:
        // Without a view the command still counts as handled and is not passed on to the base
        // class.
        if (!view)
            return gNoChangeCommand;
        if (command == kStopButton)
            view->stop();
        else if (command == kReloadButton)
            view->reload();
        else if (command == kBackButton)
            view->goBack();
        else if (command == kForwardButton)
            view->goForward();
        else
            view->showHistoryMenu();
        return gNoChangeCommand;
    default:
        return VQPane::doMenuCommand(command, value);
    }
}

// Judged by the type of the current document state, not by whether the strip is visible;
// recordPage relies on this before it renames an entry.
bool DockTopHtmlNetPane::isActive()
{
    ADocState* doc = getDocState();
    return doc && doc->fDocType == kOnlineDocType;
}

void DockTopHtmlNetPane::showProgress(int32_t current, int32_t maximum)
{
    if (!fProgressBar || !isShown())
        return;
    // Done before the maximum is looked at, so that a start or stop report with a maximum of 0
    // still shows or hides the bar.
    fProgressBar->setVisible(fMozillaView && fMozillaView->isLoading());
    // The bar takes no maximum of 0: the load has only started or stopped.
    if (maximum != 0) {
        // The maximum goes first so that the value is set against the range it belongs to, for
        // example 300 out of 1200.
        fProgressBar->setMaximum(maximum);
        fProgressBar->setValue(current);
    }
}

void DockTopHtmlNetPane::showUrl(const char* address, int16_t byProgram)
{
    // An address that arrives while the strip is hidden is dropped, and fUrl keeps the previous
    // one; titles are treated differently, see showTitle.
    if (!isShown())
        return;
    fUrl = address ? address : "";
    // Stays set until recordPage has recorded the page or the next address replaces it.
    fLoadedByProgram = byProgram;
    // Must be worked out before updateAddress, which picks the frame and the text style from it.
    fOnPublisherSite = beginsWith(fUrl.text(), kPublisherSite) ? 1 : 0;
    updateAddress();
    postChange(0);
}

void DockTopHtmlNetPane::updateAddress()
{
    // Exactly one of the two frames is visible at a time.
    fSiteFrame->setVisible(fOnPublisherSite == 1);
    fOtherFrame->setVisible(fOnPublisherSite != 1);
    // Every page outside the service shows the service's own address.
    const AString base = serviceBase();
    const AString shown = beginsWith(fUrl.text(), base.text()) ? fUrl : base;
    AString text("//");
    // The style code is added unescaped because it has to act as markup; only the address after it
    // is escaped, so that its own slashes show as characters.
    text += fOnPublisherSite == 1 ? "/0" : "/1";
    text += TheApp::escapeChars(shown.text(), "/\\");
    fAddressText->setModelFromText(text.text(), nullptr);
    fAddressText->prepare();
}

void DockTopHtmlNetPane::showTitle(const char* title)
{
    // Taken even while hidden: the band shows it when the page comes back.
    fTitle = title ? title : "";
    // The title is shown as plain text: a page cannot put display codes in the strip.
    fTitleText->setModelFromText(TheApp::escapeChars(fTitle.text(), "/\\").text(), nullptr);
    fTitleText->prepare();
    // Recording waits for the title because the record holds both; the address is the one showUrl
    // stored last.
    recordPage(fTitle, fUrl);
}

// Records the page in the online-documents file and ties its number to a history state. It has
// three outcomes: a page already recorded only gets its title, a page the program opened numbers
// the current state, and a page the reader reached gets a new state.
void DockTopHtmlNetPane::recordPage(const AString& title, const AString& address)
{
    AppState* state = getAppState();
    if (!state || address.length() == 0)
        return;
    // One state and one record per page reached, however often its title changes; a page
    // recorded before its title came takes the first one.
    if (address == fRecordedUrl) {
        // isActive guards the rename: when the current state shows another type of document, its
        // number does not belong to this page.
        if (TheApp* app = gTheAppObject; app && app->fNetDocs && isActive())
            app->fNetDocs->nameEntry(state->getDocNo(), title.text());
        return;
    }
    const AString record = address + ";" + title;
    if (fLoadedByProgram) {
        // The base may stand anywhere in the address, and case counts here. When it is absent
        // nothing is recorded and the flag stays set, so a later title for the page is tested
        // again.
        if (!std::strstr(address.text(), serviceBase().text()))
            return;
        fLoadedByProgram = 0;
        fRecordedUrl = address;
        state->setUserInfo(kRecordedOnline, 1);
        // The history pop-up lists the state's twin in the full history: it names the page too.
        const int32_t number = netDocNumber(record);
        state->setDocNo(number);
        if (state->fFullState)
            state->fFullState->setDocNo(number);
        return;
    }
    // The reader moved inside the browser, so the state being left keeps its own document number
    // and the new page gets a separate state.
    const int32_t number = netDocNumber(record);
    fLoadedByProgram = 0;
    // Set before the new state is pushed, so that a further title for this address takes the short
    // path above.
    fRecordedUrl = address;
    state->fTemporaire = 1;
    AppState* next = fMainFrame->buildAppState(1, 0, 0, 1, -1, kOnlineDocType, -1);
    // The number must be in place before the push, so that the state enters the history already
    // naming its page. It is -1 if the page could not be looked up.
    next->setDocNo(number);
    if (next->fDocState)
        next->fDocState->fNew = 0;
    pushAppState(next);
}

// The listener is registered for "AllEvent", so each case checks both the event's class and its
// name. The answer is 1 for the three kinds used here and 0 for anything else, or once the pane is
// gone.
int16_t ADockTopHtmlNetPaneListener::handleEvent(AMozillaView*, AMozillaEvent* event)
{
    if (!fPane)
        return 0;
    if (auto* progress = objectCast<AMozillaUpdateProgressEvent>(event);
        progress && event->fName == "UpdateProgress") {
        fPane->showProgress(progress->fProgress, progress->fProgressMax);
        return 1;
    }
    if (auto* url = objectCast<AMozillaUpdateUrlEvent>(event); url && event->fName == "UpdateUrl") {
        // fFromLoad becomes showUrl's byProgram, which later decides between the two ways of
        // recording in recordPage.
        fPane->showUrl(url->fUrl.text(), url->fFromLoad);
        return 1;
    }
    if (auto* title = objectCast<AMozillaUpdateTitleEvent>(event); title && event->fName == "UpdateTitle") {
        fPane->showTitle(title->fTitle.text());
        return 1;
    }
    return 0;
}
