// The browser view: a framework view that shows one engine browser in its window at its
// rectangle, carries placement and visibility over to it, loads addresses, keeps the
// page's address, title, status and loading state, and tells the pane what happens through
// the listeners registered on it. It also answers the framework's focus, mouse, menu and
// clipboard questions from the engine, and offers navigation, history, find and the
// page's selection.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/strings/bstring.h"
#include "browser/jqMozillaEvents.h"
#include "framework/drawing/fview.h"
#include "platform/browser/browser_view.h"

class APath;
class APopupMenu;
class jqMozillaBrowserChrome;
struct AMozillaObserveSubject;

// A reference to an engine object: it holds one count and lets it go when it changes or
// goes.
template <class T> class AMozillaRef
{
public:
    AMozillaRef() = default;
    ~AMozillaRef() { assign(nullptr); }
    AMozillaRef(const AMozillaRef&) = delete;
    AMozillaRef& operator=(const AMozillaRef&) = delete;
    AMozillaRef& operator=(T* object)
    {
        assign(object);
        return *this;
    }
    T* get() const { return fObject; }
    T* operator->() const { return fObject; }
    explicit operator bool() const { return fObject != nullptr; }

private:
    void assign(T* object)
    {
        if (object)
            object->AddRef();
        T* old = fObject;
        fObject = object;
        if (old)
            old->Release();
    }
    T* fObject = nullptr;
};

// What the view's print hears of its job: the first stop ends the wait.
class AMozillaWebProgressListener : public nsIWebProgressListener
{
public:
    AMozillaWebProgressListener() = default;
    int32_t QueryInterface(const char* iid, void** result) override;
    uint32_t AddRef() override { return ++fRefCount; }
    uint32_t Release() override;
    int32_t OnStateChange(nsISupports* webProgress, nsISupports* request, uint32_t stateFlags,
                          int32_t status) override;
    int32_t OnProgressChange(nsISupports*, nsISupports*, int32_t, int32_t, int32_t, int32_t) override
    {
        return NS_ERROR_NOT_IMPLEMENTED;
    }
    int32_t OnLocationChange(nsISupports*, nsISupports*, const char*) override
    {
        return NS_ERROR_NOT_IMPLEMENTED;
    }
    int32_t OnStatusChange(nsISupports*, nsISupports*, int32_t, const char16_t*) override
    {
        return NS_ERROR_NOT_IMPLEMENTED;
    }
    int32_t OnSecurityChange(nsISupports*, nsISupports*, uint32_t) override
    {
        return NS_ERROR_NOT_IMPLEMENTED;
    }
    int16_t isFinished() const { return fFinished; }
    // The status the job ended with.
    int32_t endStatus() const { return fEndStatus; }

protected:
    // Only the last release deletes it.
    ~AMozillaWebProgressListener() override = default;

private:
    uint32_t fRefCount = 0;
    int16_t fFinished = 0;
    int32_t fEndStatus = 0;
};

// The engine objects of one view, released in the reverse order of their declaration, each
// held by the face it is used through. The browser's pending events are its own queue.
struct AMozillaViewInterfaces
{
    AMozillaRef<nsIBaseWindow> fBaseWindow;
    AMozillaRef<nsIWebBrowser> fWebBrowser;
    AMozillaRef<nsIWebNavigation> fWebNavigation;
    AMozillaRef<VqBrowserView> fEventQueue;
    AMozillaRef<nsIDOMEventReceiver> fEventReceiver;
    AMozillaRef<nsIWebBrowserPrint> fPrint;
    AMozillaRef<nsIPrintSettings> fPrintSettings;
};

// A face of an engine object, with one reference for the caller; null when it has none.
template <class Face> Face* AMozillaGetInterface(nsISupports* object, const char* iid)
{
    void* face = nullptr;
    if (!object || NS_FAILED(object->QueryInterface(iid, &face)))
        return nullptr;
    return static_cast<Face*>(face);
}

// The right-click menu of a pane: it fills the menu for the page's selected text.
class AMozillaPopupHandler
{
public:
    virtual ~AMozillaPopupHandler() = default;
    virtual void fillMenu(APopupMenu* menu, const char* selectedText) = 0;
};

// What the view needs of the engine's observer service; the engine installs it.
class AMozillaObserver
{
public:
    virtual ~AMozillaObserver() = default;
    // The subject names the page that sent the notification, or is null.
    virtual int32_t Observe(const AMozillaObserveSubject* subject, const char* topic,
                            const char16_t* data) = 0;
};
struct AMozillaObserveSubject
{
    class AMozillaView* fSender = nullptr;
    std::string fOrigin;
};
class AMozillaObserverService
{
public:
    virtual ~AMozillaObserverService() = default;
    virtual int32_t AddObserver(AMozillaObserver* observer, const char* topic, bool holdsWeak) = 0;
    virtual int32_t RemoveObserver(AMozillaObserver* observer, const char* topic) = 0;
};
// The service the view registers with; null (no service) until the engine installs one.
using AMozillaObserverServiceHook = AMozillaObserverService* (*)();
void setMozillaObserverServiceHook(AMozillaObserverServiceHook hook);

// The engine's decision on what a view's page may load, told which view asks; without one
// every load goes out.
using AMozillaPagePolicy = VqBrowserDecision (*)(class AMozillaView* view,
                                                 const VqBrowserNavigation& navigation, std::string* newUrl);
void setMozillaPagePolicy(AMozillaPagePolicy policy);

class AMozillaView : public AView
{
    VQ_DECLARE_CLASS(AMozillaView)
public:
    AMozillaView();
    AMozillaView(AComponent* parent, int16_t id, const AResizeRect& frame);
    ~AMozillaView() override;
    void* self() override { return this; }

    // --- framework operations ---
    void attachItems() override;
    void detachFromParent() override;
    // The engine runs what it has pending for this thread first.
    void changed(AChangeSet& codes) override;
    void syncNativeWindow() override;
    void setNativeVisible(bool show) override;
    // The page is changed while the view is hidden: shown again, the view keeps its last
    // drawing out of sight until the page has drawn the change.
    void coverUntilRedrawn();
    // The script runs in the page once the screen's other pages have loaded and drawn.
    void runOnceShownPagesDrawn(const AString& script);
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    bool handlesClipboard() override { return true; }
    bool canCopy() override;
    bool canPaste() override;
    bool canCut() override;
    ACommand* copy() override;
    ACommand* paste() override;
    ACommand* cut() override;
    // The browser's clipboard commands, with one reference for the caller: a failure code
    // without an out-pointer or without them.
    static int32_t getClipboardCommands(nsIWebBrowser* browser, nsIClipboardCommands** result);
    ACommand* handleMouseDown(ALocatedPoint& event) override;
    ACommand* handleMouseWheel(ALocatedPoint& event, AWheelEvent& wheel) override;
    ACommand* handleRightMouseDown(ALocatedPoint& event) override { return handleContextClick(event); }
    // The engine prints, sets up the pages of and previews the shown page, not the
    // framework's printer. The print returns once the engine has ended the job, while the
    // reader's events go on; none of the three starts while a job runs.
    ACommand* doPrint() override;
    // While the engine prints this view's page (input reaches every window meanwhile).
    bool isPrinting() const { return fPrinting != 0; }
    ACommand* doPrintSetup() override;
    ACommand* doPrintPreview() override;
    // The view's print settings, made on first use, with one reference for the caller.
    int32_t getPrintSettings(nsIPrintSettings** result);
    virtual ACommand* handleContextClick(ALocatedPoint& event);
    void activate() override;
    virtual void deactivate();

    // --- operations the class adds ---
    virtual ACommand* saveAs();
    // The shown page into the file, with its pictures, style sheets and frames in the
    // companion folder beside it ("page_files" for "page.html") when asked: 1 when all was
    // written, 0 when the page or one of its files could not be.
    int16_t saveDocument(const APath& target, int16_t withResources);
    // Whether "Observe" events reach the listeners: the mouse pointer lies in the shown view.
    virtual int16_t acceptsObserveEvent();
    virtual int16_t loadUrl(const AString& url);
    virtual void updateUrl(const char* location);
    virtual AString getUrl() { return fUrl; }

    // --- listeners ---
    void addEventListener(AMozillaHandler* handler, const char* eventName);
    // Every entry of that listener goes, with its reference.
    void removeEventListener(AMozillaHandler* handler);
    int16_t fireEvent(AMozillaEvent* event);

    // --- loading and page state ---
    int16_t stop();
    int16_t reload();
    AString getTitle() override { return fTitle; }
    void updateTitle(const AString& title);
    void updateStatus(const char* text);
    void updateProgress(int32_t progress, int32_t progressMax);
    void setLoading(int16_t loading);
    int16_t isLoading() const { return fBusy; }
    void pageLoaded();
    // How the last page's load ended: a page that failed shows the engine's failure page in
    // its place, which is no page of the site to keep.
    void setLastLoadFailed(bool failed) { fLastLoadFailed = failed ? 1 : 0; }
    int16_t lastLoadFailed() const { return fLastLoadFailed; }

    // --- observing the application's topic ---
    void setObserving(int16_t observing);

    // --- navigation, history, find, selection ---
    int16_t goBack();
    int16_t goForward();
    int16_t canGoBack();
    int16_t canGoForward();
    int16_t showHistoryMenu();
    int16_t find(const AString& text, int16_t matchCase, int16_t entireWord, int16_t wrap, int16_t backwards);
    AString getSelectedText();

    // --- the chrome's requests ---
    int16_t closeWindow();
    void sizeBrowserTo(int32_t width, int32_t height);
    void setDimensions(uint32_t, int32_t, int32_t, int32_t, int32_t) {}
    HWND getNativeWindow() { return findNativeHwnd(); }

    // --- focus and the right-click menu ---
    // A page the reader clicked holds the keys and the commands, focus stop or not: its
    // selection is then copied by the menus' "Copier" and Ctrl+C.
    bool canBeTarget() override { return (fActive || wantsFocus()) && ADisplayComponent::canBeTarget(); }
    void setPopupHandler(AMozillaPopupHandler* handler) { fPopupHandler = handler; }
    AMozillaPopupHandler* popupHandler() const { return fPopupHandler; }

    // The engine's browser, null until made.
    nsIWebBrowser* getBrowser() const { return fInterfaces ? fInterfaces->fWebBrowser.get() : nullptr; }
    void setBrowser(nsIWebBrowser* browser);
    jqMozillaBrowserChrome* getChrome() const { return fChrome; }
    int16_t isActive() const { return fActive; }
    int16_t isObserving() const { return fObserving; }
    int16_t isLoadRequested() const { return fLoadRequested; }
    // The page went to another address (a link followed) that has not arrived yet.
    int16_t isPageNavigating() const { return fPageNavigating; }
    const AString& getStatus() const { return fStatus; }
    int16_t handlerCount() const { return fHandlers.count(); }

protected:
    int32_t createBrowser();
    // Runs the engine's answer on a load of this view's page.
    static VqBrowserDecision pagePolicy(void* view, const VqBrowserNavigation& navigation,
                                        std::string* newUrl);

    jqMozillaBrowserChrome* fChrome = nullptr;
    AMozillaViewInterfaces* fInterfaces = nullptr;
    AString fUrl;
    int16_t fLoadRequested = 0;
    AString fRequestedUrl; // the last load's address, as it was asked for
    int16_t fPageNavigating = 0;
    AMozillaHandlerNodeList fHandlers;
    int16_t fActive = 0;
    AString fStatus;
    AString fTitle;
    int16_t fBusy = 0;
    int16_t fLastLoadFailed = 0;
    int16_t fObserving = 0;
    // 1 while the engine prints: its wait lets input reach every window.
    int16_t fPrinting = 0;
    AMozillaPopupHandler* fPopupHandler = nullptr;

private:
    void init();
    bool mayPrint() const;
    // A clipboard question asked of the page (none without a page), and an action.
    bool askClipboard(int32_t (nsIClipboardCommands::*question)(bool*));
    void runClipboard(int32_t (nsIClipboardCommands::*action)());
    // The page's address; false without one.
    bool hasPage() const;
    // The page's window, with one reference for the caller; null without one.
    nsIDOMWindow* contentWindow() const;
    // The engine's keyboard focus, given or taken, when the browser has that face.
    void focusBrowser(bool focused);
    // The view's print settings into `settings`; none raises the allocation error.
    void holdPrintSettings(AMozillaRef<nsIPrintSettings>& settings);
};
