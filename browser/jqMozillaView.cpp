/*
 * Shows web pages in a view of the program by way of an embedded browser engine. Attaching the
 * view makes the browser and collects its interfaces in fInterfaces, next to a chrome object that
 * the engine gets as its client; detaching unhooks the callbacks first and then frees both.
 * Loading, history, printing, search and the clipboard go out through those interfaces, which may
 * be missing and are tested before use. Address, title, status and progress come in through the
 * update methods, which turn them into events for the handlers in fHandlers. fLoadRequested and
 * fRequestedUrl tie a load the program asked for to the address reported later, and
 * fPageNavigating marks a page that is itself on its way elsewhere.
 */
#include "browser/jqMozillaView.h"

#include <strings.h>

#include <vector>

#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "browser/jqMozillaChrome.h"
#include "browser/jqMozillaConvert.h"
#include "framework/application/fappli.h"
#include "framework/controls/fcontrol.h"
#include "framework/printing/fprinting.h"
#include "framework/windows/fwindow.h"
#include "framework/windows/fwinmgr.h"
#include "platform/browser/browser_prefs.h"

namespace {

const char* const kJqMozillaViewUnit = "jqMozillaView";
// The accented letters are single Latin-1 bytes. The literal is split after \xE9 because a hex
// escape takes in as many hex digits as follow: the "e" and "c" after it would become part of the
// number.
const char kPageNotPrinted[] = "La page n'a pas pu \xEAtre imprim\xE9"
                               "e : le fichier de l'imprimante n'a pas pu \xEAtre \xE9"
                               "crit.";

AMozillaObserverServiceHook gObserverServiceHook = nullptr;
// While this is null, pagePolicy accepts each navigation.
AMozillaPagePolicy gPagePolicy = nullptr;

// Compares the first 11 characters without regard to case: "JavaScript:go()" counts, while a null
// address or one with a leading space does not.
bool isScriptAddress(const char* url)
{
    return url && strncasecmp(url, "javascript:", 11) == 0;
}

// The observer service, or null when the engine gives none.
AMozillaObserverService* observerService()
{
    return gObserverServiceHook ? gObserverServiceHook() : nullptr;
}

// Only negative codes are failures; zero and positive codes count as success.
bool viewFailed(int32_t code)
{
    return code < 0;
}

} // namespace

void setMozillaObserverServiceHook(AMozillaObserverServiceHook hook)
{
    gObserverServiceHook = hook;
}

void setMozillaPagePolicy(AMozillaPagePolicy policy)
{
    gPagePolicy = policy;
}

VQ_IMPLEMENT_CLASS(AMozillaView, AView, "AMozillaView", 0)

AMozillaView::AMozillaView()
{
    init();
}

AMozillaView::AMozillaView(AComponent* parent, int16_t id, const AResizeRect& frame)
    : AView(parent, id, frame)
{
    init();
}

void AMozillaView::init()
{
    fUrl = "";
    // The view is printable; it takes part in the clipboard commands through
    // handlesClipboard.
    fItemFlags |= kPrintable;
}

AMozillaView::~AMozillaView() = default;

// ---------------------------------------------------------------------------
// Creation and teardown

void AMozillaView::attachItems()
{
    AView::attachItems();
    // A view whose browser is not made stays in its window without a page.
    createBrowser();
}

// Makes the browser and fills fInterfaces step by step. An early return leaves the later fields
// empty while fInterfaces itself exists, so the other methods test both the struct and the field
// they use.
int32_t AMozillaView::createBrowser()
{
    fBusy = 0;
    // Made before the first step that can fail, so detachFromParent finds the same struct to free
    // whether or not a browser came of it.
    fInterfaces = checkAlloc(new (kJqMozillaViewUnit, 154) AMozillaViewInterfaces(), kJqMozillaViewUnit, 154);
    // The engine must run before a page can be shown.
    if (!VqBrowserPrefService()) {
        errorStream(5) << "Failed to create EventQueueService!\n";
        return kVqBrowserFailed;
    }
    fChrome = checkAlloc(new (kJqMozillaViewUnit, 171) jqMozillaBrowserChrome(this), kJqMozillaViewUnit, 171);
    // The view's own reference, taken before the engine is handed the chrome as its client.
    fChrome->AddRef();
    const ARect r = getBoundsInWindow();
    VqBrowserView* browser =
        VqBrowserView::create(findNativeHwnd(), RECT{r.left, r.top, r.right, r.bottom}, fChrome);
    if (!browser) {
        errorStream(5) << "Failed to create web browser. Exiting...\n";
        return kVqBrowserFailed;
    }
    fInterfaces->fWebBrowser = static_cast<nsIWebBrowser*>(browser);
    nsIWebBrowser* web = fInterfaces->fWebBrowser.get();
    // The same object serves as browser and as event queue; the two fields give different faces of
    // it.
    fInterfaces->fEventQueue = browser;
    // Drops the reference that came from create; the one in fWebBrowser keeps the browser alive,
    // and with it the plain pointer web.
    browser->Release();
    browser->setPolicy(&AMozillaView::pagePolicy, this);
    AMozillaRef<nsIBaseWindow> baseWindow;
    baseWindow = AMozillaGetInterface<nsIBaseWindow>(web, NS_IBASEWINDOW_IID);
    // The lookup hands over a reference and AMozillaRef takes one of its own, so the extra one is
    // given back. The same pattern returns for the receiver, the navigation and the print
    // interface.
    if (baseWindow)
        baseWindow->Release();
    fInterfaces->fBaseWindow = baseWindow.get();
    // The engine's window starts as the view is: a view made inside a hidden screen (the
    // dock behind the home screen while the frame is not yet up) would otherwise lie over
    // what is shown, blank, taking its clicks.
    if (baseWindow)
        baseWindow->SetVisibility(isVisible());
    // The content window is fetched only to learn whether the browser can hold a page. If not,
    // creation stops here and navigation and print stay unset: loadUrl then does nothing.
    if (nsIDOMWindow* content = contentWindow())
        content->Release();
    else
        return kVqBrowserFailed;
    AMozillaRef<nsIDOMEventReceiver> receiver;
    receiver = AMozillaGetInterface<nsIDOMEventReceiver>(web, NS_IDOMEVENTRECEIVER_IID);
    if (receiver) {
        receiver->Release();
        // The chrome has several listener bases, and each cast picks the one that belongs to the
        // identifier. detachFromParent must use the same casts, or the engine would be asked to
        // remove a pointer it was never given.
        receiver->AddEventListenerByIID(static_cast<nsIDOMKeyListener*>(fChrome), NS_IDOMKEYLISTENER_IID);
        receiver->AddEventListenerByIID(static_cast<nsIDOMMouseListener*>(fChrome), NS_IDOMMOUSELISTENER_IID);
    }
    fInterfaces->fEventReceiver = receiver.get();
    {
        AMozillaRef<nsIWebNavigation> navigation;
        navigation = AMozillaGetInterface<nsIWebNavigation>(web, NS_IWEBNAVIGATION_IID);
        if (navigation)
            navigation->Release();
        fInterfaces->fWebNavigation = navigation.get();
    }
    if (nsIWebBrowserFocus* focus = AMozillaGetInterface<nsIWebBrowserFocus>(web, NS_IWEBBROWSERFOCUS_IID)) {
        focus->Activate();
        focus->Release();
    }
    if (nsIWebBrowserSetup* setup = AMozillaGetInterface<nsIWebBrowserSetup>(web, NS_IWEBBROWSERSETUP_IID)) {
        setup->SetProperty(nsIWebBrowserSetup::SETUP_ALLOW_PLUGINS, 1);
        setup->Release();
    }
    if (nsIWebBrowserPrint* print = AMozillaGetInterface<nsIWebBrowserPrint>(web, NS_IWEBBROWSERPRINT_IID)) {
        fInterfaces->fPrint = print;
        print->Release();
    }
    // The starting value updateTitle compares with: a first page title equal to it is dropped as a
    // repeat.
    fTitle = "jqMozillaBrowser";
    return kVqBrowserOk;
}

// The engine calls this as a plain function; view is the pointer that createBrowser gave to
// setPolicy.
VqBrowserDecision AMozillaView::pagePolicy(void* view, const VqBrowserNavigation& navigation,
                                           std::string* newUrl)
{
    auto* self = static_cast<AMozillaView*>(view);
    // Only a navigation that is not refused, concerns the main frame and has an origin sets
    // fPageNavigating. A frame inside the page, or a load with an empty origin, leaves the flag
    // alone.
    const VqBrowserDecision decision =
        gPagePolicy ? gPagePolicy(self, navigation, newUrl) : VqBrowserDecision::Accept;
    // The engine tells the new address only once the page arrives: until then the view is
    // on its way elsewhere, and a load of the program's own would cut the person's link.
    if (self && decision != VqBrowserDecision::Refuse && navigation.mainFrame && !navigation.origin.empty())
        self->fPageNavigating = 1;
    return decision;
}

// Takes the browser apart in an order that matters: listeners, client and observer go while the
// chrome still exists, the engine's window goes while the browser is held, and the chrome and
// fInterfaces follow. Each part is tested, so a view whose browser was only half made can be
// detached too.
void AMozillaView::detachFromParent()
{
    // The page's input no longer reaches the chrome, nor its reports.
    if (fInterfaces && fInterfaces->fEventReceiver) {
        fInterfaces->fEventReceiver->RemoveEventListenerByIID(static_cast<nsIDOMKeyListener*>(fChrome),
                                                              NS_IDOMKEYLISTENER_IID);
        fInterfaces->fEventReceiver->RemoveEventListenerByIID(static_cast<nsIDOMMouseListener*>(fChrome),
                                                              NS_IDOMMOUSELISTENER_IID);
    }
    // The chrome is deleted below; the engine must have no client left to report to by then.
    if (fInterfaces && fInterfaces->fEventQueue)
        fInterfaces->fEventQueue->setClient(nullptr);
    // RemoveObserver needs the chrome's pointer, so this has to come before fChrome is cleared.
    setObserving(0);
    if (fInterfaces) {
        fInterfaces->fWebNavigation = nullptr;
        if (fInterfaces->fBaseWindow) {
            fInterfaces->fBaseWindow->Destroy();
            fInterfaces->fBaseWindow = nullptr;
        }
        // The policy callback carries this view as its context, so it is unhooked before the view
        // can go.
        if (fInterfaces->fEventQueue)
            fInterfaces->fEventQueue->setPolicy(nullptr, nullptr);
        fInterfaces->fWebBrowser = nullptr;
        fInterfaces->fEventReceiver = nullptr;
    }
    if (jqMozillaBrowserChrome* chrome = fChrome) {
        // Cleared before the delete, so code reached from the chrome's destructor finds null and
        // not an object half gone.
        fChrome = nullptr;
        delete chrome;
    }
    delete fInterfaces;
    fInterfaces = nullptr;
    // The list owns its nodes but not the handlers they point to; those stay with whoever added
    // them.
    while (AMozillaHandlerNode* node = fHandlers.removeLast())
        delete node;
    AView::detachFromParent();
}

// Replaces fWebBrowser alone: the navigation, print and window interfaces stay those createBrowser
// collected.
void AMozillaView::setBrowser(nsIWebBrowser* browser)
{
    if (fInterfaces)
        fInterfaces->fWebBrowser = browser;
}

// ---------------------------------------------------------------------------
// Window glue

void AMozillaView::changed(AChangeSet& codes)
{
    if (fInterfaces && fInterfaces->fEventQueue)
        fInterfaces->fEventQueue->processPendingEvents();
    AView::changed(codes);
}

void AMozillaView::syncNativeWindow()
{
    // The engine's window takes the place of the view's own.
    const ARect r = getBoundsInWindow();
    // This call wants a width and a height, where VqBrowserView::create took the right and bottom
    // edges. A view from left 10 to right 110 is passed as 10 and 100.
    if (fInterfaces && fInterfaces->fBaseWindow)
        fInterfaces->fBaseWindow->SetPositionAndSize(r.left, r.top, r.right - r.left, r.bottom - r.top,
                                                     false);
}

void AMozillaView::setNativeVisible(bool show)
{
    AView::setNativeVisible(show);
    if (fInterfaces && fInterfaces->fBaseWindow)
        fInterfaces->fBaseWindow->SetVisibility(show);
    // A page's modal dialog cannot outlive its view's showing.
    if (!show && fChrome)
        fChrome->endModalLoop();
}

void AMozillaView::coverUntilRedrawn()
{
    if (fInterfaces && fInterfaces->fEventQueue)
        fInterfaces->fEventQueue->coverUntilRedrawn();
}

void AMozillaView::runOnceShownPagesDrawn(const AString& script)
{
    if (fInterfaces && fInterfaces->fEventQueue)
        fInterfaces->fEventQueue->runOnceShownPagesDrawn(script.text() ? script.text() : "");
}

// Gives 0 when there is no window or the window declines to close, otherwise 1.
int16_t AMozillaView::closeWindow()
{
    AWindow* window = getWindow();
    if (!window || !window->canClose(1))
        return 0;
    if (fChrome)
        fChrome->endModalLoop();
    // The window goes after the current event, not under the engine's call.
    ACommand* command = window->close();
    // Null and gNoChangeCommand both mean that there is nothing to carry out.
    if (command && command != gNoChangeCommand)
        doCommand(command);
    return 1;
}

void AMozillaView::sizeBrowserTo(int32_t width, int32_t height)
{
    AWindow* window = getWindow();
    if (!window)
        return;
    const APoint viewSize = getSize();
    const APoint windowSize = window->getSize();
    // The window changes by as much as the view has to, which keeps whatever surrounds the view at
    // its size. A view of 600 by 400 in a window of 640 by 480, asked for 800 by 500, makes the
    // window 840 by 580.
    window->setSize(APoint(windowSize.h + (width - viewSize.h), windowSize.v + (height - viewSize.v)), false);
}

// ---------------------------------------------------------------------------
// Listeners

void AMozillaView::addEventListener(AMozillaHandler* handler, const char* eventName)
{
    // There is no test for duplicates: a handler added for two events has two nodes, and
    // removeEventListener takes out both.
    fHandlers.append(checkAlloc(new (kJqMozillaViewUnit, 413) AMozillaHandlerNode(handler, eventName),
                                kJqMozillaViewUnit, 413));
}

void AMozillaView::removeEventListener(AMozillaHandler* handler)
{
    // The nodes are taken out once the walk is over: the list's links go with them.
    std::vector<AMozillaHandlerNode*> found;
    AListIterator it(fHandlers);
    for (void* p = it.first(); it.isValid(); p = it.next()) {
        auto* node = static_cast<AMozillaHandlerNode*>(p);
        if (node && node->fHandler == handler)
            found.push_back(node);
    }
    for (AMozillaHandlerNode* node : found) {
        fHandlers.remove(node);
        delete node;
    }
}

// Offers the event to the handlers in list order and does not stop at the first that takes it; the
// result is 1 if at least one did.
int16_t AMozillaView::fireEvent(AMozillaEvent* event)
{
    // An Observe event that comes while the mouse is elsewhere counts as handled, although no
    // handler sees it.
    if (event->fName == "Observe" && !acceptsObserveEvent())
        return 1;
    int16_t handled = 0;
    AListIterator it(fHandlers);
    for (void* p = it.first(); it.isValid(); p = it.next()) {
        if (!p)
            assertFailed(kJqMozillaViewUnit, 441);
        if (static_cast<AMozillaHandlerNode*>(p)->dispatch(this, event))
            handled = 1;
    }
    return handled;
}

int16_t AMozillaView::acceptsObserveEvent()
{
    if (!gApp || !gApp->getWindowManager() || !isVisible())
        return 0;
    const APoint mouse = gApp->getWindowManager()->getCursorPos();
    const ARect r = getGlobalBounds();
    // Right and bottom are outside the view: with left 100 and right 200, a mouse at 199 is in and
    // one at 200 is not.
    return mouse.h >= r.left && mouse.h <= r.right - 1 && mouse.v >= r.top && mouse.v <= r.bottom - 1 ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Loading and page state

int16_t AMozillaView::loadUrl(const AString& url)
{
    // A view without navigation answers 1 as well; 0 is kept for a load the engine turned down.
    if (!fInterfaces || !fInterfaces->fWebNavigation)
        return 1;
    // A script address runs in the page shown and leaves its loads alone: a player that
    // fetches its code once the page has loaded would lose it to a stop.
    if (!isScriptAddress(url.text())) {
        stop();
        // The program's load takes the place of the page's own, under way or not.
        fPageNavigating = 0;
    }
    // The address goes whole, however long.
    const int32_t result = fInterfaces->fWebNavigation->LoadURI(JqMozillaToUnicode(url).c_str(),
                                                                nsIWebNavigation::LOAD_FLAGS_NONE);
    // Remembered for updateUrl, which tells handlers through fFromLoad that the next new address
    // comes from this request.
    fLoadRequested = 1;
    fRequestedUrl = url;
    if (viewFailed(result)) {
        errorStream(5) << "Couldn't load URL:";
        return 0;
    }
    return 1;
}

// Asks the engine for the settings once and keeps them in fPrintSettings, so changes made in the
// page setup serve the next print. On success the caller receives a reference and must release it;
// on failure the result is null, unless result itself was null.
int32_t AMozillaView::getPrintSettings(nsIPrintSettings** result)
{
    if (!result)
        return NS_ERROR_NULL_POINTER;
    *result = nullptr;
    if (!fInterfaces)
        return NS_ERROR_FAILURE;
    if (!fInterfaces->fPrintSettings) {
        nsIWebBrowserPrint* print = fInterfaces->fPrint.get();
        if (!print)
            return NS_NOINTERFACE;
        nsIPrintSettings* made = nullptr;
        // The return code is not needed: made stays null on failure, and the test below catches
        // that.
        print->GetGlobalPrintSettings(&made);
        fInterfaces->fPrintSettings = made;
        if (made)
            made->Release();
    }
    if (!fInterfaces->fPrintSettings)
        return NS_ERROR_FAILURE;
    *result = fInterfaces->fPrintSettings.get();
    (*result)->AddRef();
    return NS_OK;
}

void AMozillaView::holdPrintSettings(AMozillaRef<nsIPrintSettings>& settings)
{
    nsIPrintSettings* given = nullptr;
    getPrintSettings(&given);
    settings = checkAlloc(given, kJqMozillaViewUnit, __LINE__);
    // settings holds its own reference by now, so the one from getPrintSettings goes back and the
    // caller has nothing to release.
    given->Release();
}

bool AMozillaView::mayPrint() const
{
    // A view without a browser has nothing to print; a job holds the engine until it ends.
    return fInterfaces && fInterfaces->fWebBrowser && !fPrinting && !isPrintJobRunning();
}

// Starts the engine's print job and runs the program's events until the listener hears of its end,
// so the call returns only when the job is over, was refused or the program is quitting. mayPrint
// keeps a second job from starting out of those events.
ACommand* AMozillaView::doPrint()
{
    if (!mayPrint())
        return gNoChangeCommand;
    nsIWebBrowserPrint* print = checkAlloc(fInterfaces->fPrint.get(), kJqMozillaViewUnit, __LINE__);
    AMozillaRef<nsIPrintSettings> settings;
    holdPrintSettings(settings);
    AMozillaRef<AMozillaWebProgressListener> listener;
    listener = checkAlloc(new (std::nothrow) AMozillaWebProgressListener, kJqMozillaViewUnit, __LINE__);
    AMozillaRef<nsIWebProgressListener> progress;
    {
        // QueryInterface gives a reference with the pointer; progress takes its own, and the first
        // is released.
        void* face = nullptr;
        listener->QueryInterface(NS_IWEBPROGRESSLISTENER_IID, &face);
        progress = checkAlloc(static_cast<nsIWebProgressListener*>(face), kJqMozillaViewUnit, __LINE__);
        progress->Release();
    }
    // The job counts as the program's running one: every other print is refused meanwhile.
    struct Printing
    {
        int16_t& flag;
        explicit Printing(int16_t& f) : flag(f)
        {
            flag = 1;
            ++gEnginePrintJobs;
        }
        // Undoes the marks on whichever way the function is left. That happens at its very end, so
        // while the failure box is open other prints are still refused.
        ~Printing()
        {
            --gEnginePrintJobs;
            flag = 0;
        }
    } printing(fPrinting);
    const int32_t started = print->Print(settings.get(), progress.get());
    errorStream(5) << "BeginPrint \n"
                   << "\n";
    // A job the engine refused never ends: there is nothing to wait for.
    if (viewFailed(started))
        errorStream(5) << "Couldn't print the page\n";
    else
        while (!listener->isFinished() && !gApp->isQuitting()) {
            errorStream(5) << ".";
            // The end of the job reaches OnStateChange through these events; waiting without
            // running them would never finish.
            gApp->processNextEvent();
        }
    errorStream(5) << "EndPrint"
                   << "\n";
    // A print that did not reach the printer's file is no print: the person is told.
    if (viewFailed(started) || (listener->isFinished() && viewFailed(listener->endStatus()))) {
        // Reached when the job was refused or ended with a failure code. A wait cut short by
        // quitting has no end status and shows no box.
        errorStream(5) << "Page not printed\n";
        showMessageBox(kPageNotPrinted, gApp ? gApp->getAppTitle().text() : "", MB_OK | MB_ICONHAND, nullptr);
    }
    return gNoChangeCommand;
}

ACommand* AMozillaView::doPrintSetup()
{
    if (!mayPrint())
        return gNoChangeCommand;
    AMozillaRef<nsIDOMWindow> content;
    content = checkAlloc(contentWindow(), kJqMozillaViewUnit, __LINE__);
    content->Release();
    AMozillaRef<nsIPrintSettings> settings;
    holdPrintSettings(settings);
    nsIPrintingPromptService* prompts = nullptr;
    VqGetServiceByContractID(NS_PRINTINGPROMPTSERVICE_CONTRACTID, NS_IPRINTINGPROMPTSERVICE_IID,
                             reinterpret_cast<void**>(&prompts));
    checkAlloc(prompts, kJqMozillaViewUnit, __LINE__);
    // The dialog works on the settings object kept in fInterfaces, the same one doPrint and
    // doPrintPreview pick up later.
    prompts->ShowPageSetup(content.get(), settings.get(), nullptr);
    prompts->Release();
    return gNoChangeCommand;
}

ACommand* AMozillaView::doPrintPreview()
{
    if (!mayPrint())
        return gNoChangeCommand;
    nsIWebBrowserPrint* print = checkAlloc(fInterfaces->fPrint.get(), kJqMozillaViewUnit, __LINE__);
    AMozillaRef<nsIPrintSettings> settings;
    holdPrintSettings(settings);
    // The page's window is only asked for.
    checkAlloc(contentWindow(), kJqMozillaViewUnit, __LINE__)->Release();
    // The command is a switch: a second call during a preview leaves it. Starting from false, a
    // query that sets nothing leads to opening the preview.
    bool previewing = false;
    print->GetDoingPrintPreview(&previewing);
    if (previewing)
        print->ExitPrintPreview();
    else
        print->PrintPreview(settings.get());
    return gNoChangeCommand;
}

int32_t AMozillaWebProgressListener::QueryInterface(const char* iid, void** result)
{
    return NS_AnswerInterface(this, iid, result, NS_IWEBPROGRESSLISTENER_IID);
}

uint32_t AMozillaWebProgressListener::Release()
{
    return VqReleaseCounted(this, fRefCount);
}

int32_t AMozillaWebProgressListener::OnStateChange(nsISupports*, nsISupports*, uint32_t stateFlags,
                                                   int32_t status)
{
    // The flags are a bit set, so stop is tested as a bit and may come together with others. The
    // status is kept for doPrint, which learns from it whether the finished job failed.
    if (stateFlags & kVqStateStop) {
        fFinished = 1;
        fEndStatus = status;
    }
    return NS_OK;
}

int16_t AMozillaView::stop()
{
    if (fInterfaces && fInterfaces->fWebNavigation)
        fInterfaces->fWebNavigation->Stop(nsIWebNavigation::STOP_ALL);
    return 1;
}

int16_t AMozillaView::reload()
{
    if (fInterfaces && fInterfaces->fWebNavigation)
        fInterfaces->fWebNavigation->Reload(nsIWebNavigation::LOAD_FLAGS_NONE);
    return 1;
}

// Takes the address the engine reports and tells the handlers when it differs from fUrl. After
// loadUrl("a") the report of "a" has fFromLoad 1; a link then followed to "b" has 0. A redirect
// from "a" to "c" still counts as the load's, since a new address is not compared with
// fRequestedUrl.
void AMozillaView::updateUrl(const char* location)
{
    // An empty report leaves the pending load and fPageNavigating untouched.
    if (!location || !*location)
        return;
    fPageNavigating = 0;
    if (fUrl == location) {
        // The page asked for, shown again where the view already is, tells no new address
        // but has arrived: the next one (a link the person follows) is not the load's.
        if (fLoadRequested && fRequestedUrl.text() && strcasecmp(fRequestedUrl.text(), location) == 0)
            fLoadRequested = 0;
        return;
    }
    AMozillaUpdateUrlEvent event;
    event.fUrl = location;
    event.fFromLoad = fLoadRequested;
    fireEvent(&event);
    fLoadRequested = 0;
    // Stored last: while the handlers run, fUrl still holds the address being left and the event
    // carries the new one.
    fUrl = location;
}

void AMozillaView::updateTitle(const AString& title)
{
    // A null text counts as "". Clearing fTitle lets the next report through: of "A", "A", "A" the
    // first fires an event, the second is dropped and the third fires again.
    if (AString(fTitle.text() ? fTitle.text() : "") == AString(title.text() ? title.text() : "")) {
        // The same title twice running is dropped once.
        fTitle = "";
        return;
    }
    fTitle = title;
    AMozillaUpdateTitleEvent event;
    event.fTitle = title;
    // Only a title no handler took becomes the window's text.
    if (!fireEvent(&event))
        if (AWindow* window = getWindow())
            window->setText(title);
}

void AMozillaView::updateStatus(const char* text)
{
    // A null text is stored as "", so handlers get a string in either case.
    fStatus = text ? text : "";
    AMozillaStatusChangedEvent event;
    event.fStatus = fStatus;
    fireEvent(&event);
}

void AMozillaView::updateProgress(int32_t progress, int32_t progressMax)
{
    AMozillaUpdateProgressEvent event;
    event.fProgress = progress;
    event.fProgressMax = progressMax;
    fireEvent(&event);
}

void AMozillaView::setLoading(int16_t loading)
{
    fBusy = loading;
    postChange(6);
    // A load begins with progress 0 of 100; its end clears the status text and reports 0 of 0.
    if (loading) {
        updateProgress(0, 100);
    } else {
        updateStatus("");
        updateProgress(0, 0);
    }
}

void AMozillaView::pageLoaded()
{
    AMozillaIsLoadedEvent event;
    fireEvent(&event);
}

// ---------------------------------------------------------------------------
// Observing

void AMozillaView::setObserving(int16_t observing)
{
    AMozillaObserverService* service = observerService();
    if (!service) {
        errorStream(5) << "Failed to remove observer!\n";
        return;
    }
    // Stays at success when the state asked for is the present one, so repeated calls add or
    // remove nothing. When the engine fails, fObserving keeps its old value and a later call tries
    // again.
    int32_t result = kVqBrowserOk;
    if (observing && !fObserving)
        result = service->AddObserver(fChrome, "JQTOPIC", true);
    else if (!observing && fObserving)
        result = service->RemoveObserver(fChrome, "JQTOPIC");
    if (!viewFailed(result))
        fObserving = observing ? 1 : 0;
}

// ---------------------------------------------------------------------------
// Navigation, history, find, selection

int16_t AMozillaView::goBack()
{
    if (fInterfaces && fInterfaces->fWebNavigation)
        fInterfaces->fWebNavigation->GoBack();
    return 1;
}

int16_t AMozillaView::goForward()
{
    if (fInterfaces && fInterfaces->fWebNavigation)
        fInterfaces->fWebNavigation->GoForward();
    return 1;
}

int16_t AMozillaView::canGoBack()
{
    bool can = false;
    if (!fInterfaces || !fInterfaces->fWebNavigation)
        return 0;
    // The result code is not looked at: can begins as false, so a query that sets nothing reads as
    // no.
    fInterfaces->fWebNavigation->GetCanGoBack(&can);
    return can ? 1 : 0;
}

int16_t AMozillaView::canGoForward()
{
    bool can = false;
    if (!fInterfaces || !fInterfaces->fWebNavigation)
        return 1;
    fInterfaces->fWebNavigation->GetCanGoForward(&can);
    return can ? 1 : 0;
}

// Builds a menu with one item for each entry of the session history and goes to the one chosen. It
// gives 0 when the menu is left without a choice and 1 otherwise, also when there is no history to
// show.
int16_t AMozillaView::showHistoryMenu()
{
    if (!fInterfaces || !fInterfaces->fWebNavigation)
        return 1;
    AMozillaRef<nsISHistory> history;
    {
        nsISHistory* given = nullptr;
        fInterfaces->fWebNavigation->GetSessionHistory(&given);
        history = given;
        if (given)
            given->Release();
    }
    int32_t count = 0;
    if (!history || NS_FAILED(history->GetCount(&count)) || count <= 0)
        return 1;
    auto* menu = checkAlloc(initObject(new APopupMenu(this, 0, 0, 0)), kJqMozillaViewUnit, 1007);
    // Matches no item, so nothing is checked if the engine does not give the current index.
    int32_t current = -1;
    history->GetIndex(&current);
    for (int32_t i = 0; i < count; ++i) {
        nsAString title;
        nsIHistoryEntry* entry = nullptr;
        if (!NS_FAILED(history->GetEntryAtIndex(i, false, &entry)) && entry) {
            entry->GetTitle(&title);
            entry->Release();
        }
        // An entry that cannot be read is still added, with an empty title. Skipping it would
        // shift the later items, and the chosen number goes straight to GotoIndex.
        menu->appendItem(JqMozillaFromUnicode(title).text());
        menu->enableItem(static_cast<int16_t>(i), true);
        menu->checkItem(static_cast<int16_t>(i), i == current);
    }
    const int16_t chosen = menu->popUpAtMouse(false);
    deleteObject(menu);
    // The menu's wait may have ended the view's browser.
    if (chosen < 0)
        return 0;
    // Tested again because the menu ran events of its own while open.
    if (fInterfaces && fInterfaces->fWebNavigation)
        fInterfaces->fWebNavigation->GotoIndex(chosen);
    return 1;
}

// Sets all the options before each search, so nothing from an earlier one lingers, then moves to
// the next match. It gives 0 both for no match and for a browser without a find interface.
int16_t AMozillaView::find(const AString& text, int16_t matchCase, int16_t entireWord, int16_t wrap,
                           int16_t backwards)
{
    nsIWebBrowserFind* finder = AMozillaGetInterface<nsIWebBrowserFind>(getBrowser(), NS_IWEBBROWSERFIND_IID);
    if (!finder)
        return 0;
    finder->SetSearchString(JqMozillaToUnicode(text).c_str());
    finder->SetMatchCase(matchCase != 0);
    finder->SetEntireWord(entireWord != 0);
    finder->SetWrapFind(wrap != 0);
    finder->SetFindBackwards(backwards != 0);
    bool found = false;
    finder->FindNext(&found);
    finder->Release();
    return found ? 1 : 0;
}

AString AMozillaView::getSelectedText()
{
    nsIDOMWindow* window = contentWindow();
    if (!window)
        return JqMozillaEmptyString;
    nsAString text;
    const int32_t rc = window->GetSelection(&text);
    // Released before the result is tested, so the failing path gives the reference back too.
    window->Release();
    if (NS_FAILED(rc))
        return JqMozillaEmptyString;
    return JqMozillaFromUnicode(text);
}

// ---------------------------------------------------------------------------
// Focus and the right-click menu

ACommand* AMozillaView::handleMouseDown(ALocatedPoint&)
{
    fActive = 1;
    becomeTarget(false);
    return gNoChangeCommand;
}

ACommand* AMozillaView::handleMouseWheel(ALocatedPoint&, AWheelEvent&)
{
    // The first turn of the wheel makes the view active and gives the engine the focus; later ones
    // skip that. The wheel event is passed on in both cases.
    if (fActive)
        return gPassThroughCommand;
    fActive = 1;
    becomeTarget(false);
    focusBrowser(true);
    return gPassThroughCommand;
}

ACommand* AMozillaView::handleContextClick(ALocatedPoint&)
{
    fActive = 1;
    const AString text = getSelectedText();
    // The menu is for selected text only: without a selection or a popup handler the click just
    // marks the view active.
    if (fPopupHandler && text.length() > 0) {
        auto* menu = checkAlloc(initObject(new APopupMenu(this, 0, 0, AMenuList::kRightButton)),
                                kJqMozillaViewUnit, 262);
        fPopupHandler->fillMenu(menu, text.text());
        // The menu lives only for the call to fillMenu, so the handler must be done with it on
        // return.
        deleteObject(menu);
    }
    return gNoChangeCommand;
}

void AMozillaView::activate()
{
    // fActive is set by a click or the wheel and cleared by deactivate; a view the person has not
    // used does not take the focus.
    if (!fActive)
        return;
    becomeTarget(false);
    focusBrowser(true);
}

void AMozillaView::deactivate()
{
    if (!fActive)
        return;
    resignTarget();
    // The view may be deactivated after detachFromParent has freed the interfaces.
    if (fInterfaces)
        focusBrowser(false);
    fActive = 0;
}

// ---------------------------------------------------------------------------
// Commands and the clipboard

void AMozillaView::installActions()
{
    AView::installActions();
    // The command first, then the action code the menus and keys send.
    addAction(35, this, 36, nullptr);
    addAction(12, this, 15, nullptr);
}

// The two commands named here are the ones installActions registers; anything else goes to the
// base view.
ACommand* AMozillaView::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case 12:
        return saveAs();
    case 35:
        runClipboard(&nsIClipboardCommands::SelectAll);
        return gNoChangeCommand;
    default:
        return AView::doMenuCommand(command, value);
    }
}

int16_t AMozillaView::commandStatus(int16_t command, AActionEvent* value)
{
    // Both commands need a page, so their status hangs on hasPage alone.
    if (command == 12 || command == 35)
        return hasPage() ? 1 : 2;
    return AView::commandStatus(command, value);
}

// On success the caller owns a reference and must release it, as askClipboard and runClipboard do.
int32_t AMozillaView::getClipboardCommands(nsIWebBrowser* browser, nsIClipboardCommands** result)
{
    if (!result)
        return kVqBrowserNullPointer;
    *result = AMozillaGetInterface<nsIClipboardCommands>(browser, NS_ICLIPBOARDCOMMANDS_IID);
    return *result ? kVqBrowserOk : kVqBrowserFailed;
}

// Gives the page's window with a reference the caller must release, or null when there is no
// browser or the engine refuses.
nsIDOMWindow* AMozillaView::contentWindow() const
{
    nsIWebBrowser* browser = getBrowser();
    nsIDOMWindow* window = nullptr;
    if (!browser || NS_FAILED(browser->GetContentDOMWindow(&window)))
        return nullptr;
    return window;
}

// A browser that has loaded nothing has no current address, which is how an empty view is told
// from one showing a page.
bool AMozillaView::hasPage() const
{
    std::string uri;
    return fInterfaces && fInterfaces->fWebNavigation &&
           !NS_FAILED(fInterfaces->fWebNavigation->GetCurrentURI(&uri)) && !uri.empty();
}

void AMozillaView::focusBrowser(bool focused)
{
    // Looked up anew for each call and released at the end, so no focus interface has to be
    // cleared when the view is detached.
    nsIWebBrowserFocus* focus =
        AMozillaGetInterface<nsIWebBrowserFocus>(getBrowser(), NS_IWEBBROWSERFOCUS_IID);
    if (!focus)
        return;
    if (focused)
        focus->Activate();
    else
        focus->Deactivate();
    focus->Release();
}

// Puts one of the engine's yes or no questions, given as a member pointer, so that canCopy,
// canPaste and canCut share the lookup and the release. A missing page, a missing interface and a
// failed call all answer false.
bool AMozillaView::askClipboard(int32_t (nsIClipboardCommands::*question)(bool*))
{
    // A view without a page has nothing to copy, cut or paste into.
    if (!hasPage())
        return false;
    nsIClipboardCommands* commands = nullptr;
    if (getClipboardCommands(getBrowser(), &commands) != kVqBrowserOk)
        return false;
    bool answer = false;
    const int32_t rc = (commands->*question)(&answer);
    commands->Release();
    return !NS_FAILED(rc) && answer;
}

// The counterpart of askClipboard for actions. It does not test for a page and drops the action's
// result, so a caller who must know beforehand asks canCopy, canPaste or canCut.
void AMozillaView::runClipboard(int32_t (nsIClipboardCommands::*action)())
{
    nsIClipboardCommands* commands = nullptr;
    if (getClipboardCommands(getBrowser(), &commands) != kVqBrowserOk)
        return;
    (commands->*action)();
    commands->Release();
}

bool AMozillaView::canCopy()
{
    return askClipboard(&nsIClipboardCommands::CanCopySelection);
}

bool AMozillaView::canPaste()
{
    return askClipboard(&nsIClipboardCommands::CanPaste);
}

bool AMozillaView::canCut()
{
    return askClipboard(&nsIClipboardCommands::CanCutSelection);
}

ACommand* AMozillaView::copy()
{
    // The engine does the work on its own page; the program gets gNoChangeCommand whether or not
    // something was copied, and paste and cut do the same.
    runClipboard(&nsIClipboardCommands::CopySelection);
    return gNoChangeCommand;
}

ACommand* AMozillaView::paste()
{
    runClipboard(&nsIClipboardCommands::Paste);
    return gNoChangeCommand;
}

ACommand* AMozillaView::cut()
{
    runClipboard(&nsIClipboardCommands::CutSelection);
    return gNoChangeCommand;
}
