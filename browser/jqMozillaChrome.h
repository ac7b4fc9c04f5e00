// The chrome of a browser view: the engine's counterpart of the view's window. It turns
// what the engine reports (progress, location, title, status) into the view's page state,
// answers the page's requests about its window (size, visibility, modal loop, closing,
// focus moves), hands the page's input to the view, and raises "Observe" for the
// application's topic.
#pragma once

#include <cstdint>
#include <memory>

#include "browser/jqMozillaView.h"
#include "framework/commands/fcommand.h"
#include "platform/browser/browser_view.h"

class AWindow;

// The chrome is the engine's container window and embedding window (VqBrowserClient), its
// focus mover, the page's context menu, mouse and key listener, and a weak-reference source.
class jqMozillaBrowserChrome : public VqBrowserClient,
                               public nsIWebBrowserChromeFocus,
                               public nsSupportsWeakReference,
                               public nsIContextMenuListener2,
                               public nsIDOMMouseListener,
                               public nsIDOMKeyListener,
                               public AMozillaObserver
{
public:
    // The script dialogs one page may open; past them its questions are answered unseen.
    static constexpr int32_t kMostBoxesPerPage = 10;

    explicit jqMozillaBrowserChrome(AMozillaView* owner);
    ~jqMozillaBrowserChrome() override;
    jqMozillaBrowserChrome(const jqMozillaBrowserChrome&) = delete;
    jqMozillaBrowserChrome& operator=(const jqMozillaBrowserChrome&) = delete;

    int32_t QueryInterface(const char* iid, void** result) override;
    uint32_t AddRef() override { return ++fRefCount; }
    // At 0 the count goes to 1 before the chrome deletes itself, so that what the
    // destructor does with its references cannot delete it twice.
    uint32_t Release() override;

    // The container window.
    int32_t SetStatus(uint32_t statusType, const char16_t* text) override;
    int32_t GetWebBrowser(nsIWebBrowser** out) override;
    int32_t SetWebBrowser(nsIWebBrowser* browser) override;
    int32_t GetChromeFlags(uint32_t* out) override;
    int32_t SetChromeFlags(uint32_t flags) override;
    int32_t DestroyBrowserWindow() override;
    int32_t SizeBrowserTo(int32_t width, int32_t height) override;
    int32_t ShowAsModal() override;
    int32_t IsWindowModal(bool* out) override;
    int32_t ExitModalEventLoop(int32_t status) override;
    int32_t FocusNextElement() override;
    int32_t FocusPrevElement() override;

    // Progress.
    int32_t OnStateChange(VqBrowserFrame frame, const VqBrowserRequest* request, uint32_t flags,
                          int32_t status) override;
    int32_t OnProgressChange(VqBrowserFrame frame, int32_t curSelf, int32_t maxSelf, int32_t curTotal,
                             int32_t maxTotal) override;
    int32_t OnLocationChange(VqBrowserFrame frame, const char* location) override;
    int32_t OnStatusChange(int32_t status, const char16_t* message) override;
    void OnEditStateChange() override;
    // The reader's own script file that failed is named once, as a damaged file of the
    // encyclopedia.
    void OnOwnScriptFailed(const char* script) override;
    int32_t OnSecurityChange() { return kVqBrowserNotImplemented; }

    // The embedding window.
    int32_t SetDimensions(uint32_t flags, int32_t x, int32_t y, int32_t width, int32_t height) override;
    int32_t GetDimensions(uint32_t flags, int32_t* x, int32_t* y, int32_t* width, int32_t* height) override;
    int32_t SetFocus() override;
    int32_t GetVisibility(bool* out) override;
    int32_t SetVisibility(bool visible) override;
    // A new UTF-16 copy of the view's title for the caller to free with delete[].
    int32_t GetTitle(char16_t** out) override;
    int32_t SetTitle(const char16_t* title) override;
    int32_t GetSiteWindow(HWND* out) override;

    // The page's input: an event that is not of the listener's kind does nothing.
    int32_t MouseDown(nsIDOMEvent* event) override;
    int32_t MouseUp(nsIDOMEvent* event) override;
    int32_t MouseClick(nsIDOMEvent* event) override;
    int32_t MouseDblClick(nsIDOMEvent* event) override;
    int32_t MouseOver(nsIDOMEvent* event) override;
    int32_t MouseOut(nsIDOMEvent* event) override;
    int32_t OnShowContextMenu(uint32_t contextFlags, nsIContextMenuInfo* info) override;
    int32_t KeyDown(nsIDOMEvent* event) override;
    int32_t KeyUp(nsIDOMEvent* event) override;
    int32_t KeyPress(nsIDOMEvent* event) override;
    int32_t HandleEvent(nsIDOMEvent*) override { return kVqBrowserNotImplemented; }
    // A page script's question goes to the engine's prompt service, the program's dialog;
    // leaving the page is a choice between "OK" and "Annuler".
    bool ScriptDialog(VqScriptDialog kind, const char16_t* message, std::u16string* text,
                      bool* accepted) override;
    // A server's question for a name and password goes to the prompt service too; nothing
    // offers to remember them.
    bool Authenticate(const char* host, const char16_t* realm, std::u16string* user, std::u16string* password,
                      bool* accepted) override;

    // The application's topic.
    int32_t Observe(const AMozillaObserveSubject* subject, const char* topic, const char16_t* data) override;

    // For the view's own code.
    void endModalLoop();
    void storeChromeFlags(uint32_t flags) { fChromeFlags = flags; }
    AMozillaView* getView() const { return fView; }
    bool inModalLoop() const { return fInModalLoop != 0; }
    bool isHtml() const { return fIsHtml != 0; }
    int32_t refCount() const { return fRefCount; }

private:
    AWindow* window() const;
    // Runs a command that a handler of the view answered.
    void perform(ACommand* command);
    // The page's mouse event as the framework's point; false when it is no mouse event.
    static bool mousePoint(nsIDOMEvent* event, ALocatedPoint* point);

    int32_t fRefCount = 0;
    // False once the chrome is gone, for a modal loop that outlives it.
    std::shared_ptr<bool> fAlive = std::make_shared<bool>(true);
    AMozillaView* fView = nullptr;
    uint32_t fChromeFlags = 0;
    int16_t fShown = 0;
    int16_t fInModalLoop = 0;
    int32_t fModalStatus = 0;
    int32_t fIsHtml = 0;
    int32_t fPageBoxes = 0; // the script dialogs the page shown has opened
    int32_t fFinishedRequests = 0;
    int32_t fStartedRequests = 0;
};

// Shows the window a browser asked to be visible, or with `activate` shows it or brings it
// forward and activates it.
class AShowMozillaWindowCommand : public ACommand
{
    VQ_DECLARE_CLASS(AShowMozillaWindowCommand)
public:
    AShowMozillaWindowCommand() : AShowMozillaWindowCommand(nullptr, 0) {}
    AShowMozillaWindowCommand(AWindow* window, int16_t activate);
    void* self() override { return this; }
    void doIt() override;

    AWindow* fWindow;
    int16_t fActivate;
};
