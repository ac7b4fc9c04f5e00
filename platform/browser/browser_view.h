// The browser engine's view face: one page shown in a child of a window at a rectangle of
// that window's client area, with its navigation, history, find, selection, clipboard
// commands and focus. What the page does comes back to one client in the terms of its
// chrome: progress states, locations, titles, status texts, the page's requests about its
// window (size, visibility, modality, closing) and the page's input.
//
// On the real display the page is a WebKit view, a child widget of the window's GTK
// window; on the headless one a recording view that loads files, records what it is asked
// and lets tests post reports, so that both speak to the client alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/browser/browser_engine.h"
#include "platform/browser/browser_faces.h"
#include "platform/win32/windef.h"

typedef struct _WebKitWebContext WebKitWebContext;
typedef struct _GTlsCertificate GTlsCertificate;

// Result codes of the view face, as the engine's.
constexpr int32_t kVqBrowserOk = 0;
constexpr int32_t kVqBrowserNotImplemented = static_cast<int32_t>(0x80004001u);
constexpr int32_t kVqBrowserNullPointer = static_cast<int32_t>(0x80004003u);
constexpr int32_t kVqBrowserFailed = static_cast<int32_t>(0x80004005u);
constexpr int32_t kVqBrowserInvalidArg = static_cast<int32_t>(0x80070057u);
constexpr int32_t kVqBrowserNotInitialized = static_cast<int32_t>(0xC1F30001u);

// Progress-state bits of a report.
constexpr uint32_t kVqStateStart = 0x00000001;
constexpr uint32_t kVqStateTransferring = 0x00000004;
constexpr uint32_t kVqStateStop = 0x00000010;
constexpr uint32_t kVqStateIsRequest = 0x00010000;
constexpr uint32_t kVqStateIsDocument = 0x00020000;
constexpr uint32_t kVqStateIsNetwork = 0x00040000;

// The frame a report comes from: none named, the page's top frame or one of its sub-frames.
enum class VqBrowserFrame : uint8_t { None, Top, Sub };

// The request of a progress report: whether it is a channel, and its content type.
struct VqBrowserRequest
{
    bool isChannel = true;
    std::string contentType;
};

// The questions a page's script puts to the reader.
enum class VqScriptDialog : uint8_t { Alert, Confirm, Prompt, BeforeUnload };

// The view's client: the chrome it reports to. Its container-window and embedding-window
// faces take the page's requests about its window; the progress comes in the view's own
// terms (the frame it concerns, the request's type); the page's input reaches the
// listeners registered on the view's event receiver, a right click the chrome's context
// menu listener when it has one.
class VqBrowserClient : public nsIWebBrowserChrome, public nsIEmbeddingSiteWindow
{
public:
    // Progress and page state; texts from the engine are UTF-16.
    virtual int32_t OnStateChange(VqBrowserFrame frame, const VqBrowserRequest* request, uint32_t flags,
                                  int32_t status) = 0;
    virtual int32_t OnProgressChange(VqBrowserFrame frame, int32_t curSelf, int32_t maxSelf, int32_t curTotal,
                                     int32_t maxTotal) = 0;
    virtual int32_t OnLocationChange(VqBrowserFrame frame, const char* location) = 0;
    virtual int32_t OnStatusChange(int32_t status, const char16_t* message) = 0;
    // A script's question: false when the client cannot ask the reader (the page then has
    // the cancelling answer). Otherwise accepted tells whether the reader agreed (always
    // for an alert) and, for a prompt, text holds the default going in and what was typed
    // coming out. The real display's view asks it once the engine's own event is over.
    virtual bool ScriptDialog(VqScriptDialog, const char16_t*, std::u16string*, bool*) { return false; }
    // A server (or the proxy) asks who the reader is for that realm: false when the client
    // cannot ask (the load goes on without credentials). Otherwise accepted tells whether the
    // reader answered; user and password hold the given name going in, what was typed out.
    virtual bool Authenticate(const char*, const char16_t*, std::u16string*, std::u16string*, bool*)
    {
        return false;
    }
    // What the page's selection allows (copy, cut, paste) changed after its input had been
    // told: an engine that answers those questions late says so here.
    virtual void OnEditStateChange() {}
    // A script of one of the reader's own pages stopped on its own text (it does not parse,
    // or names what it never defines), as a file cut or changed on the disk leaves it: the
    // address, in the page scheme, of the script that failed.
    virtual void OnOwnScriptFailed(const char*) {}
};

#define NS_IWEBPROGRESSLISTENER_IID "nsIWebProgressListener"
#define NS_IPRINTSETTINGS_IID "nsIPrintSettings"
#define NS_IPRINTINGPROMPTSERVICE_IID "nsIPrintingPromptService"
#define NS_PRINTINGPROMPTSERVICE_CONTRACTID "@mozilla.org/embedcomp/printingprompt-service;1"

// The progress of a job the engine runs for its caller (a print), in the terms of a load's:
// its end is a state change with the stop bit.
class nsIWebProgressListener : public nsISupports
{
public:
    virtual int32_t OnStateChange(nsISupports* webProgress, nsISupports* request, uint32_t stateFlags,
                                  int32_t status) = 0;
    virtual int32_t OnProgressChange(nsISupports* webProgress, nsISupports* request, int32_t curSelf,
                                     int32_t maxSelf, int32_t curTotal, int32_t maxTotal) = 0;
    virtual int32_t OnLocationChange(nsISupports* webProgress, nsISupports* request,
                                     const char* location) = 0;
    virtual int32_t OnStatusChange(nsISupports* webProgress, nsISupports* request, int32_t status,
                                   const char16_t* message) = 0;
    virtual int32_t OnSecurityChange(nsISupports* webProgress, nsISupports* request, uint32_t state) = 0;
};

// The settings a view's prints, page set-ups and previews share: the paper ("" for the
// printer's own) and its orientation.
class nsIPrintSettings : public nsISupports
{
public:
    static constexpr int32_t kPortraitOrientation = 0;
    static constexpr int32_t kLandscapeOrientation = 1;

    int32_t QueryInterface(const char* iid, void** result) override;
    uint32_t AddRef() override { return ++fRefCount; }
    uint32_t Release() override;
    int32_t GetOrientation(int32_t* orientation) const;
    int32_t SetOrientation(int32_t orientation);
    int32_t GetPaperName(std::string* name) const;
    int32_t SetPaperName(const char* name);

protected:
    ~nsIPrintSettings() override = default;

private:
    uint32_t fRefCount = 0;
    int32_t fOrientation = kPortraitOrientation;
    std::string fPaperName;
};

// The engine's printing dialogs, by its contract id. The page set-up dialog stands over the
// page's window (one of the engine's browsers): what the reader chooses lands in the
// settings; the observer is not told.
class nsIPrintingPromptService : public nsISupports
{
public:
    virtual int32_t ShowPageSetup(nsIDOMWindow* parent, nsIPrintSettings* settings,
                                  nsIObserver* observer) = 0;
};
nsIPrintingPromptService* VqPrintingPromptService();

// A page's request to load an address, offered to the view's policy before it goes out.
struct VqBrowserNavigation
{
    std::string url;
    // The page that asks, as VqBrowserAskingPageOf gives it ("" for the program).
    std::string origin;
    bool mainFrame = true;
};
enum class VqBrowserDecision : uint8_t { Accept, Refuse, Rewrite };
using VqBrowserPolicy = VqBrowserDecision (*)(void* context, const VqBrowserNavigation& navigation,
                                              std::string* newUrl);

// The services a browser may lack (a browser whose creation stopped short, or a test's).
enum class VqBrowserFace : uint8_t { Find, ClipboardCommands, Focus, ContentWindow, Setup, Print, Persist };

// The engine's browser object: its faces are answered by QueryInterface, over what the back
// end below them does, each only where the back end has that service.
class VqBrowserView : public nsIWebBrowser,
                      public nsIBaseWindow,
                      public nsIWebNavigation,
                      public nsISHistory,
                      public nsIWebBrowserFocus,
                      public nsIWebBrowserSetup,
                      public nsIClipboardCommands,
                      public nsIWebBrowserFind,
                      public nsIWebBrowserPrint,
                      public nsIWebBrowserPersist,
                      public nsIDOMWindow,
                      public nsIDOMEventReceiver
{
public:
    // A new view in that window at that rectangle of its client area, reporting to the
    // client; null when none could be made. The caller holds one reference.
    static VqBrowserView* create(HWND parent, const RECT& rect, VqBrowserClient* client);

    int32_t QueryInterface(const char* iid, void** result) override;
    uint32_t AddRef() override { return static_cast<uint32_t>(++fRefCount); }
    uint32_t Release() override
    {
        if (--fRefCount >= 1)
            return static_cast<uint32_t>(fRefCount);
        delete this;
        return 0;
    }
    int32_t refCount() const { return fRefCount; }

    // The back ends answer the window's placement, visibility and end, the navigation's
    // moves, the clipboard commands, the focus and the page window's sizing themselves; the
    // rest of the faces stand here over the questions below.
    // nsIWebBrowser
    int32_t GetContentDOMWindow(nsIDOMWindow** window) override;
    // nsIBaseWindow
    int32_t GetVisibility(bool* visible) override { return VqAnswerOut(visible, visibility()); }
    // nsIWebNavigation
    int32_t LoadURI(const char16_t* uri, uint32_t loadFlags) override;
    int32_t GetCanGoBack(bool* can) override { return VqAnswerOut(can, canGoBack()); }
    int32_t GetCanGoForward(bool* can) override { return VqAnswerOut(can, canGoForward()); }
    int32_t GetCurrentURI(std::string* uri) override;
    int32_t GetSessionHistory(nsISHistory** history) override;
    // nsISHistory
    int32_t GetCount(int32_t* count) override { return VqAnswerOut(count, historyCount()); }
    int32_t GetIndex(int32_t* index) override { return VqAnswerOut(index, historyIndex()); }
    int32_t GetEntryAtIndex(int32_t index, bool modifyIndex, nsIHistoryEntry** entry) override;
    // nsIWebBrowserSetup
    int32_t SetProperty(uint32_t id, uint32_t value) override;
    // nsIClipboardCommands
    int32_t CanCopySelection(bool* can) override { return VqAnswerOut(can, canCopySelection()); }
    int32_t CanCutSelection(bool* can) override { return VqAnswerOut(can, canCutSelection()); }
    int32_t CanPaste(bool* can) override { return VqAnswerOut(can, canPaste()); }
    // nsIWebBrowserFind
    int32_t SetSearchString(const char16_t* text) override
    {
        fSearchString = text ? text : u"";
        return kVqBrowserOk;
    }
    int32_t SetMatchCase(bool matchCase) override { return setFind(&fMatchCase, matchCase); }
    int32_t SetEntireWord(bool entireWord) override { return setFind(&fEntireWord, entireWord); }
    int32_t SetWrapFind(bool wrap) override { return setFind(&fWrapFind, wrap); }
    int32_t SetFindBackwards(bool backwards) override { return setFind(&fFindBackwards, backwards); }
    int32_t FindNext(bool* found) override
    {
        return VqAnswerOut(found,
                           findNext(fSearchString, fMatchCase, fEntireWord, fWrapFind, fFindBackwards));
    }
    // nsIWebBrowserPrint
    int32_t GetGlobalPrintSettings(nsIPrintSettings** result) override;
    int32_t Print(nsIPrintSettings*, nsIWebProgressListener*) override { return kVqBrowserNotImplemented; }
    int32_t PrintPreview(nsIPrintSettings*) override { return kVqBrowserNotImplemented; }
    int32_t ExitPrintPreview() override { return kVqBrowserNotImplemented; }
    int32_t GetDoingPrintPreview(bool* doing) override;
    // nsIWebBrowserPersist: over documentData.
    int32_t GetPersistFlags(uint32_t* flags) override { return VqAnswerOut(flags, fPersistFlags); }
    int32_t SetPersistFlags(uint32_t flags) override
    {
        fPersistFlags = flags;
        return kVqBrowserOk;
    }
    int32_t SaveDocument(nsISupports* document, nsIFile* file, nsIFile* dataPath, const char* contentType,
                         uint32_t encodingFlags, uint32_t wrapColumn) override;
    // nsIDOMWindow
    int32_t GetSelection(nsAString* text) override;
    // nsIDOMEventReceiver: one mouse and one key listener, held without a reference (their
    // owner removes them before it goes).
    int32_t AddEventListenerByIID(nsIDOMEventListener* listener, const char* iid) override;
    int32_t RemoveEventListenerByIID(nsIDOMEventListener* listener, const char* iid) override;

    // The client goes (null) before the view's owner lets it go.
    void setClient(VqBrowserClient* client) { fClient = client; }
    void setPolicy(VqBrowserPolicy policy, void* context)
    {
        fPolicy = policy;
        fPolicyContext = context;
    }
    virtual bool hasFace(VqBrowserFace face) const;

    // The window.
    virtual bool visibility() const = 0;
    // The next time the view is shown, what it drew before it was hidden stays out of sight
    // until its page has drawn again: a page changed unseen would come back as it was.
    virtual void coverUntilRedrawn() {}
    // Runs the script in the page once the window has drawn the other pages it shows, their
    // loads ended: work a page left for another screen puts off until that screen is seen.
    virtual void runOnceShownPagesDrawn(const std::string& script) { (void)script; }
    // Runs what the engine has waiting for the client.
    virtual void processPendingEvents() {}

    // Navigation: a failure code when the address is refused.
    virtual int32_t loadUri(const std::u16string& uri) = 0;
    // The page's address; false when none is shown.
    virtual bool currentUri(std::string* uri) const = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    // The page history: its entries' titles, oldest first, and the current one.
    virtual int32_t historyCount() const = 0;
    virtual int32_t historyIndex() const = 0;
    virtual std::u16string historyTitle(int32_t index) const = 0;

    // Find: true when the text was found (and selected).
    virtual bool findNext(const std::u16string& text, bool matchCase, bool entireWord, bool wrap,
                          bool backwards) = 0;
    // The selection as text; false when the page has no window to ask.
    virtual bool selection(std::u16string* text) = 0;

    // Clipboard commands on the page's selection and the system clipboard.
    virtual bool canCopySelection() = 0;
    virtual bool canCutSelection() = 0;
    virtual bool canPaste() = 0;

    // The page set-up dialog over the view, for the printing prompt service: what the
    // reader chooses lands in the settings.
    virtual int32_t showPageSetup(nsIPrintSettings*) { return kVqBrowserNotImplemented; }
    // The shown page's document as the engine received it; false when there is none.
    virtual bool documentData(std::string* data)
    {
        (void)data;
        return false;
    }
    // Plug-ins (set up through nsIWebBrowserSetup): nothing here plays them, so the setting
    // is only kept.
    bool allowPlugins() const { return fAllowPlugins; }
    // A browser of a window opened as chrome wraps the engine's own chrome documents (set
    // up through nsIWebBrowserSetup); the setting is only kept.
    bool chromeWrapper() const { return fChromeWrapper; }

protected:
    VqBrowserView() = default;
    ~VqBrowserView() override = default;
    VqBrowserView(const VqBrowserView&) = delete;
    VqBrowserView& operator=(const VqBrowserView&) = delete;

    // The policy's answer for a navigation (Accept without a policy).
    VqBrowserDecision decide(const VqBrowserNavigation& navigation, std::string* newUrl);

    VqBrowserClient* fClient = nullptr;
    VqBrowserPolicy fPolicy = nullptr;
    void* fPolicyContext = nullptr;
    int32_t fRefCount = 1;
    nsIDOMMouseListener* fMouseListener = nullptr;
    nsIDOMKeyListener* fKeyListener = nullptr;
    bool fAllowPlugins = false;
    bool fChromeWrapper = false;

private:
    static int32_t setFind(bool* setting, bool value)
    {
        *setting = value;
        return kVqBrowserOk;
    }
    // What nsIWebBrowserFind searches for, and how.
    std::u16string fSearchString;
    bool fMatchCase = false;
    bool fEntireWord = false;
    bool fWrapFind = false;
    bool fFindBackwards = false;
    uint32_t fPersistFlags = 0;
};

// The web context the real display's views are made in: the engine's, through the hook it
// installs, else one of the view face's own.
using VqBrowserContextHook = WebKitWebContext* (*)();
void VqSetBrowserContextHook(VqBrowserContextHook hook);

// A host's certificate that the program checked itself against the extra CA file (the
// reader's own service): the real display's engine takes it for that host too, rather than
// fail its first page there and load it again.
void VqBrowserTrustCertificate(const std::string& host, GTlsCertificate* certificate);

// What a page's script asks of the program by name, through the "JqService" object the
// views offer to the reader's own pages and to pages over TLS, in every frame: true with the
// answer, or false when the frame at that address may not ask. The views check the sender
// first (the frame's own address as their bridge reads it, a certificate that holds); the
// handler judges that frame's address, never the page around it.
// Texts in the system's code page. None installed: every call is refused.
using VqPageFunctionHandler = bool (*)(const std::string& page, const std::string& name, int16_t number,
                                       const std::string& argument, std::string* answer);
void VqSetPageFunctionHandler(VqPageFunctionHandler handler);
VqPageFunctionHandler VqPageFunctionHandlerOf();

// A "file:" address naming a Windows path ("File:///C:/dir/page.html") as the Linux file's
// address; any other address as it is.
std::string VqBrowserMapFileUrl(const std::string& url);
// The origin (scheme, host and port) of an address; "" when it has none.
std::string VqBrowserOriginOf(const std::string& url);
// A page as the policy judges it: its origin, or for a local file its whole address (its
// folder decides whether it is one of the reader's own).
std::string VqBrowserAskingPageOf(const std::string& url);
// The page an engine shows in place of one it could not load: an online address's says the
// server does not answer, another's that its file is missing or unreadable.
const char* VqBrowserFailurePage(const char* url);
// Whether an address is the web's (http or https): only such a page has a server to wait for.
bool VqBrowserIsOnlineAddress(const char* url);
// UTF-8 and UTF-16, for texts crossing into the engine.
std::u16string VqBrowserUtf8ToUtf16(const std::string& text);
std::string VqBrowserUtf16ToUtf8(const std::u16string& text);
