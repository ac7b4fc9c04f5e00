/*
 * Connects the engine's callbacks with one AMozillaView. Load reports, titles and status texts go
 * out to the view, while mouse, key and context-menu events are converted, handed to its handlers,
 * and the commands those answer are run through perform. A network start in OnStateChange resets
 * the page state (HTML flag, request counts, box count) that OnProgressChange and ScriptDialog
 * read later. ShowAsModal runs a nested event loop that ends through fInModalLoop, or through
 * fAlive if the chrome is destroyed meanwhile. Script and login questions go to the prompt
 * service, and a failed dialog counts as a refusal.
 */
#include "browser/jqMozillaChrome.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "browser/jqMozillaConvert.h"
#include "browser/jqMozillaPrompt.h"
#include "document/docbase/jqdocbase.h"
#include "framework/application/fappli.h"
#include "framework/windows/fwindow.h"
#include "framework/windows/fwinmgr.h"
#include "platform/browser/browser_scheme.h"
#include "platform/browser/browser_windows.h"

namespace {

const char* const kJqMozillaChromeUnit = "jqMozillaChrome";

} // namespace

VQ_IMPLEMENT_CLASS(AShowMozillaWindowCommand, ACommand, "AShowMozillaWindowCommand", 0)

AShowMozillaWindowCommand::AShowMozillaWindowCommand(AWindow* window, int16_t activate)
    : ACommand(window, 0, 1), fWindow(window), fActivate(activate)
{
}

// With fActivate set the window is brought to the front before it is activated; otherwise it is
// only shown.
void AShowMozillaWindowCommand::doIt()
{
    // The default constructor leaves the window null, and such a command does nothing.
    if (!fWindow)
        return;
    if (fActivate) {
        fWindow->bringToFront();
        fWindow->activateWindow(true);
    } else {
        fWindow->show();
    }
}

jqMozillaBrowserChrome::jqMozillaBrowserChrome(AMozillaView* owner) : fView(owner) {}

// ShowAsModal holds its own reference to the fAlive flag, so clearing the flag here reaches a loop
// still on the stack after the members are gone.
jqMozillaBrowserChrome::~jqMozillaBrowserChrome()
{
    *fAlive = false;
    fView = nullptr;
    fInModalLoop = 0;
}

// Each base class has its own address inside the object, so every row must cast to the exact
// interface it names. A plain pointer to the chrome would give the caller the wrong method table.
int32_t jqMozillaBrowserChrome::QueryInterface(const char* iid, void** result)
{
    // nsIDOMEventListener alone names neither listener.
    return VqAnswerFace(iid, result,
                        {{NS_IWEBBROWSERCHROME_IID, static_cast<nsIWebBrowserChrome*>(this)},
                         {NS_IWEBBROWSERCHROMEFOCUS_IID, static_cast<nsIWebBrowserChromeFocus*>(this)},
                         {NS_IEMBEDDINGSITEWINDOW_IID, static_cast<nsIEmbeddingSiteWindow*>(this)},
                         {NS_ISUPPORTSWEAKREFERENCE_IID, static_cast<nsISupportsWeakReference*>(this)},
                         {NS_ICONTEXTMENULISTENER2_IID, static_cast<nsIContextMenuListener2*>(this)},
                         {NS_IDOMMOUSELISTENER_IID, static_cast<nsIDOMMouseListener*>(this)},
                         {NS_IDOMKEYLISTENER_IID, static_cast<nsIDOMKeyListener*>(this)}});
}

// The count starts at 0, so the creator must take a reference before passing the chrome on.
// Otherwise the first AddRef and Release pair goes 0, 1, 0 and deletes it.
uint32_t jqMozillaBrowserChrome::Release()
{
    if (--fRefCount == 0) {
        fRefCount = 1;
        delete this;
        return 0;
    }
    return fRefCount;
}

AWindow* jqMozillaBrowserChrome::window() const
{
    return fView ? fView->getWindow() : nullptr;
}

void jqMozillaBrowserChrome::perform(ACommand* command)
{
    // Handlers may answer null or one of two shared marker commands. These are recognised by
    // address and mean there is nothing to run, so they never reach doCommand.
    if (fView && command && command != gPassThroughCommand && command != gNoChangeCommand)
        AComponent::doCommand(command);
}

// ---------------------------------------------------------------------------
// The container window

int32_t jqMozillaBrowserChrome::SetStatus(uint32_t, const char16_t* text)
{
    // The status type is ignored, so script and link texts alike replace whatever the view showed
    // last. A null text becomes an empty one.
    if (fView)
        fView->updateStatus(JqMozillaFromUnichars(text).text());
    return kVqBrowserOk;
}

int32_t jqMozillaBrowserChrome::GetWebBrowser(nsIWebBrowser** out)
{
    if (!out)
        return kVqBrowserNullPointer;
    nsIWebBrowser* browser = fView ? fView->getBrowser() : nullptr;
    if (!browser)
        return kVqBrowserNotInitialized;
    // The caller gets a reference of its own and must release it.
    browser->AddRef();
    *out = browser;
    return kVqBrowserOk;
}

int32_t jqMozillaBrowserChrome::SetWebBrowser(nsIWebBrowser* browser)
{
    if (!browser)
        return kVqBrowserInvalidArg;
    // Only an existing browser can be replaced this way; a view that has none yet refuses the
    // call.
    if (!fView || !fView->getBrowser())
        return kVqBrowserNotInitialized;
    fView->setBrowser(browser);
    return kVqBrowserOk;
}

int32_t jqMozillaBrowserChrome::GetChromeFlags(uint32_t* out)
{
    if (!out)
        return kVqBrowserNullPointer;
    *out = fChromeFlags;
    return kVqBrowserOk;
}

int32_t jqMozillaBrowserChrome::SetChromeFlags(uint32_t flags)
{
    // The flags are kept even though the answer is "not implemented". SizeBrowserTo and
    // OnStateChange act on the stored value.
    fChromeFlags = flags;
    return kVqBrowserNotImplemented;
}

int32_t jqMozillaBrowserChrome::DestroyBrowserWindow()
{
    return fView && fView->closeWindow() ? kVqBrowserOk : kVqBrowserFailed;
}

int32_t jqMozillaBrowserChrome::SizeBrowserTo(int32_t width, int32_t height)
{
    if (!fView)
        return kVqBrowserOk;
    // The view is asked for 26 more than the given height, so 400 by 300 becomes 400 by 326. The
    // width passes unchanged.
    fView->sizeBrowserTo(width, height + 26);
    // Only windows opened as dialogs are renamed. The match is a case-sensitive search anywhere in
    // the current title, and a title with neither word stays as it is.
    if (fChromeFlags & kVqChromeOpenAsDialog)
        if (AWindow* w = window()) {
            const AString title = w->getTitle();
            // strstr needs a real string, so a title without text is searched as an empty one.
            const char* text = title.text() ? title.text() : "";
            if (std::strstr(text, "institems"))
                w->setText(AString("Confirmation"));
            else if (std::strstr(text, "xpistatus"))
                w->setText(AString("Installation"));
        }
    return kVqBrowserOk;
}

int32_t jqMozillaBrowserChrome::ShowAsModal()
{
    // Flag and status are set before the window comes forward, so an ExitModalEventLoop call made
    // during activation is not overwritten and the loop below does not start.
    fInModalLoop = 1;
    fModalStatus = kVqBrowserOk;
    if (AWindow* w = window()) {
        w->bringToFront();
        w->activateWindow(true);
    }
    // The chrome may go while the loop runs (its view torn down): the loop then ends. So it
    // does once the reader quits: the queue has nothing more to give a loop that waited on.
    const std::shared_ptr<bool> alive = fAlive;
    // The local flag must be tested first: after an event that destroyed the chrome, reading
    // fInModalLoop would touch freed memory.
    while (*alive && fInModalLoop && gApp && !gApp->isQuitting())
        gApp->processNextEvent();
    // The flag is still set here only when the application is missing or quitting, not after
    // ExitModalEventLoop. The state is then cleared and the status becomes success.
    if (*alive && fInModalLoop)
        endModalLoop();
    return *alive ? fModalStatus : kVqBrowserOk;
}

int32_t jqMozillaBrowserChrome::IsWindowModal(bool* out)
{
    if (!out)
        return kVqBrowserNullPointer;
    *out = false;
    return kVqBrowserOk;
}

int32_t jqMozillaBrowserChrome::ExitModalEventLoop(int32_t status)
{
    // This only marks the end. The loop in ShowAsModal notices once the event being processed
    // returns, and then hands this status to its caller.
    fInModalLoop = 0;
    fModalStatus = status;
    return kVqBrowserOk;
}

// Ends the loop like ExitModalEventLoop, but always with a success status, dropping one stored
// earlier.
void jqMozillaBrowserChrome::endModalLoop()
{
    fInModalLoop = 0;
    fModalStatus = kVqBrowserOk;
}

int32_t jqMozillaBrowserChrome::FocusNextElement()
{
    if (AWindow* w = window())
        w->focusNextItem();
    return kVqBrowserOk;
}

int32_t jqMozillaBrowserChrome::FocusPrevElement()
{
    if (AWindow* w = window())
        w->focusPreviousItem();
    return kVqBrowserOk;
}

// ---------------------------------------------------------------------------
// Progress

int32_t jqMozillaBrowserChrome::OnStateChange(VqBrowserFrame frame, const VqBrowserRequest* request,
                                              uint32_t flags, int32_t status)
{
    if (!fView)
        return kVqBrowserNullPointer;
    // Start, stop and transferring are exclusive here: a report carrying several of them is
    // handled as the first that matches in this order.
    if (flags & kVqStateStart) {
        if (flags & kVqStateIsNetwork) {
            // The reset comes before the request is counted below, so a report flagged as both
            // network and request leaves the started count at 1, not 0.
            fView->setLoading(1);
            fIsHtml = 0;
            fPageBoxes = 0;
            fStartedRequests = 0;
            fFinishedRequests = 0;
        }
        if (flags & kVqStateIsRequest)
            ++fStartedRequests;
    } else if (flags & kVqStateStop) {
        if (flags & kVqStateIsRequest) {
            ++fFinishedRequests;
            // Pages other than HTML measure progress in requests: with 5 started and 3 finished
            // the view gets 3 of 5. HTML pages leave the bar to OnProgressChange.
            if (!fIsHtml)
                fView->updateProgress(fFinishedRequests, fStartedRequests);
        }
        if (flags & kVqStateIsNetwork)
            fView->setLoading(0);
        if (flags & kVqStateIsDocument) {
            AMozillaView* view = fView;
            view->setLoading(0);
            view->updateProgress(0, 100);
            view->updateStatus("");
            // Failure codes have the top bit set and so are negative as signed numbers; zero and
            // positive codes count as a good load. This is stored before pageLoaded, so code run
            // from there can already ask for the result.
            view->setLastLoadFailed(status < 0);
            view->pageLoaded();
            // A window opened as chrome is fitted to its content and shown only now, when the
            // document is complete. Reports without a frame do not trigger this.
            if ((fChromeFlags & kVqChromeOpenAsChrome) && frame != VqBrowserFrame::None) {
                nsIDOMWindow* content = nullptr;
                if (nsIWebBrowser* browser = view->getBrowser())
                    browser->GetContentDOMWindow(&content);
                if (content) {
                    content->SizeToContent();
                    // GetContentDOMWindow hands over a reference, which is given back here.
                    content->Release();
                }
                SetVisibility(true);
            }
        }
    } else if (flags & kVqStateTransferring) {
        if (flags & kVqStateIsDocument) {
            // The content type is read only from a channel. Any other request ends the report with
            // a failure, before the progress update below.
            if (!request || !request->isChannel)
                return kVqBrowserFailed;
            if (request->contentType == "text/html")
                fIsHtml = 1;
        }
        // The HTML flag may have been set just above, in which case the request counts no longer
        // drive the bar.
        if ((flags & kVqStateIsRequest) && !fIsHtml)
            fView->updateProgress(fFinishedRequests, fStartedRequests);
    }
    return kVqBrowserOk;
}

int32_t jqMozillaBrowserChrome::OnProgressChange(VqBrowserFrame, int32_t, int32_t, int32_t curTotal,
                                                 int32_t maxTotal)
{
    // This is the opposite of the test in OnStateChange, so the bar follows either these totals or
    // the request counts, never both for the same page state.
    if (fView && fIsHtml)
        fView->updateProgress(curTotal, maxTotal);
    return kVqBrowserOk;
}

int32_t jqMozillaBrowserChrome::OnLocationChange(VqBrowserFrame frame, const char* location)
{
    // A sub-frame's address is not the page's.
    if (frame == VqBrowserFrame::Sub || !fView)
        return kVqBrowserOk;
    fView->updateUrl(location);
    return kVqBrowserOk;
}

int32_t jqMozillaBrowserChrome::OnStatusChange(int32_t, const char16_t* message)
{
    if (fView)
        fView->updateStatus(JqMozillaFromUnichars(message).text());
    return kVqBrowserOk;
}

// ---------------------------------------------------------------------------
// The embedding window

int32_t jqMozillaBrowserChrome::SetDimensions(uint32_t flags, int32_t x, int32_t y, int32_t width,
                                              int32_t height)
{
    if (!fView)
        return kVqBrowserFailed;
    fView->setDimensions(flags, x, y, width, height);
    return kVqBrowserOk;
}

int32_t jqMozillaBrowserChrome::GetDimensions(uint32_t flags, int32_t* x, int32_t* y, int32_t* width,
                                              int32_t* height)
{
    AWindow* w = window();
    if (!fView || !w)
        return kVqBrowserFailed;
    // The outer size flag selects the window's whole frame; without it the inner bounds are
    // measured.
    ARect r = (flags & nsIEmbeddingSiteWindow::DIM_FLAGS_SIZE_OUTER) ? w->getFrame() : w->getBoundsInWindow();
    if (gApp && gApp->getWindowManager()) {
        const APoint origin = gApp->getWindowManager()->desktopOrigin();
        // Both edges move by the same origin, so the size is unaffected: left 100 and right 500
        // with an origin of 20 give x 120 and width 400.
        r = ARect(r.left + origin.h, r.top + origin.v, r.right + origin.h, r.bottom + origin.v);
    }
    // Each output is optional, so a caller may ask for the position or the size alone.
    if (x)
        *x = r.left;
    if (y)
        *y = r.top;
    if (width)
        *width = r.right - r.left;
    if (height)
        *height = r.bottom - r.top;
    return kVqBrowserOk;
}

int32_t jqMozillaBrowserChrome::SetFocus()
{
    // No focus is moved here. The call only leaves two trace lines, with id 0 when there is no
    // view.
    const int16_t id = fView ? fView->getId() : 0;
    errorStream(9) << id << ":Enter SetFocus...\n";
    errorStream(9) << id << ":Exit SetFocus...\n";
    return kVqBrowserOk;
}

int32_t jqMozillaBrowserChrome::GetVisibility(bool* out)
{
    if (!out)
        return kVqBrowserNullPointer;
    // A chrome without a view or window answers as not visible.
    AWindow* w = window();
    *out = w && w->isVisible();
    return kVqBrowserOk;
}

int32_t jqMozillaBrowserChrome::SetVisibility(bool visible)
{
    char address[16];
    // Only the low 32 bits of the pointer are printed, so the text is eight digits and a
    // terminator and fits the buffer. It labels the trace lines of one chrome.
    std::snprintf(address, sizeof address, "%08X", static_cast<unsigned>(reinterpret_cast<uintptr_t>(this)));
    AWindow* w = window();
    errorStream(9) << address << ":Enter SetVisibility(" << (visible ? 1 : 0)
                   << ") - CurVis=" << (w && w->isVisible() ? 1 : 0) << " - SeqID=" << AApp::eventNumber()
                   << "\n";
    if (visible) {
        // A window from window() implies a view, so fView needs no test of its own. fShown lets
        // the show command be issued once in the chrome's life; it is set before the command runs,
        // so a nested call cannot issue a second.
        if (w && !w->isVisible() && !fShown) {
            fView->setVisible(true);
            fShown = 1;
            // The lowest style bit becomes the command's activate flag: style 5 gives 1 and
            // activates the window, style 4 gives 0 and only shows it.
            auto* command = checkAlloc(
                initObject(new AShowMozillaWindowCommand(w, static_cast<int16_t>(w->getStyle() & 1))),
                kJqMozillaChromeUnit, 585);
            AComponent::doCommand(command);
        }
    } else if (w) {
        w->hide();
    }
    errorStream(9) << address << ":Exit SetVisibility(" << (visible ? 1 : 0) << ")\n";
    return kVqBrowserOk;
}

int32_t jqMozillaBrowserChrome::GetTitle(char16_t** out)
{
    if (!out)
        return kVqBrowserNullPointer;
    const std::u16string title = fView ? JqMozillaToUnicode(fView->getTitle()) : std::u16string();
    auto* copy = new char16_t[title.size() + 1];
    // The terminator is copied too: a title of 3 units takes 4 units, 8 bytes. Without a view the
    // caller still gets a valid empty string.
    std::memcpy(copy, title.c_str(), (title.size() + 1) * sizeof(char16_t));
    *out = copy;
    return kVqBrowserOk;
}

int32_t jqMozillaBrowserChrome::SetTitle(const char16_t* title)
{
    // A null title is refused and the old one stays, unlike a null status text, which clears the
    // status.
    if (!title)
        return kVqBrowserNullPointer;
    if (fView)
        fView->updateTitle(JqMozillaFromUnichars(title));
    return kVqBrowserOk;
}

int32_t jqMozillaBrowserChrome::GetSiteWindow(HWND* out)
{
    if (!out)
        return kVqBrowserNullPointer;
    HWND hwnd = fView ? fView->getNativeWindow() : nullptr;
    if (!hwnd)
        assertFailed(kJqMozillaChromeUnit, 700);
    *out = hwnd;
    return kVqBrowserOk;
}

// ---------------------------------------------------------------------------
// The page's input

bool jqMozillaBrowserChrome::mousePoint(nsIDOMEvent* event, ALocatedPoint* point)
{
    // QueryInterface both tests the event's kind and takes a reference, which is released once the
    // values are copied. On false the point is left untouched.
    nsIDOMMouseEvent* mouse = nullptr;
    if (!event || NS_FAILED(event->QueryInterface(NS_IDOMMOUSEEVENT_IID, reinterpret_cast<void**>(&mouse))) ||
        !mouse)
        return false;
    *point = JqMozillaMouseEvent(mouse);
    mouse->Release();
    return true;
}

int32_t jqMozillaBrowserChrome::MouseDown(nsIDOMEvent* event)
{
    ALocatedPoint point;
    if (fView && mousePoint(event, &point))
        perform(fView->handleMouseDown(point));
    return kVqBrowserOk;
}

int32_t jqMozillaBrowserChrome::MouseUp(nsIDOMEvent* event)
{
    ALocatedPoint point;
    // The change is posted after the handler's command has run, and also when the handler answered
    // no command.
    if (fView && mousePoint(event, &point)) {
        perform(fView->handleMouseUp(point));
        if (fView)
            fView->postChange(2);
    }
    return kVqBrowserOk;
}

void jqMozillaBrowserChrome::OnEditStateChange()
{
    // As after a mouse-up: the copy, cut and paste commands ask the view again.
    if (fView)
        fView->postChange(2);
}

void jqMozillaBrowserChrome::OnOwnScriptFailed(const char* script)
{
    // The script's address is turned into a Windows path first, since the message names a file. A
    // null script becomes an empty path, which has no dot and is ignored.
    const std::string file = VqPageSchemeWindowsPathOf(script ? script : "");
    // Only a script file is the damaged one: an error the page itself reports (its inline
    // call of what a cut script no longer defines, a call sent to a page not yet ready)
    // names the page, which the reader wrote whole.
    const size_t dot = file.rfind('.');
    // The extension is compared without regard to case, so "MENU.JS" is reported while "page.htm"
    // or a name without a dot is not.
    if (dot == std::string::npos || strcasecmp(file.c_str() + dot, ".js") != 0)
        return;
    tellDamagedDataFile(file.c_str());
}

int32_t jqMozillaBrowserChrome::MouseClick(nsIDOMEvent* event)
{
    return MouseDown(event);
}

int32_t jqMozillaBrowserChrome::MouseDblClick(nsIDOMEvent* event)
{
    ALocatedPoint point;
    if (fView && mousePoint(event, &point))
        perform(fView->handleMouseClicks(point, 2));
    return kVqBrowserOk;
}

int32_t jqMozillaBrowserChrome::MouseOver(nsIDOMEvent* event)
{
    ALocatedPoint point;
    if (fView && mousePoint(event, &point))
        fView->dispatchMouseMove(point);
    return kVqBrowserOk;
}

int32_t jqMozillaBrowserChrome::MouseOut(nsIDOMEvent*)
{
    return kVqBrowserOk;
}

int32_t jqMozillaBrowserChrome::OnShowContextMenu(uint32_t, nsIContextMenuInfo* info)
{
    nsIDOMEvent* event = nullptr;
    // GetMouseEvent may leave a reference in event. It is released at the end on every path,
    // including when the view is missing or the event is no mouse event.
    if (info)
        info->GetMouseEvent(&event);
    ALocatedPoint point;
    // A view without a parent gets no context click.
    if (fView && fView->getParent() && mousePoint(event, &point))
        perform(fView->handleContextClick(point));
    if (event)
        event->Release();
    return kVqBrowserOk;
}

int32_t jqMozillaBrowserChrome::KeyDown(nsIDOMEvent*)
{
    return kVqBrowserNotImplemented;
}

// Keys reach the view from here alone, on release; KeyDown and KeyPress pass nothing on.
int32_t jqMozillaBrowserChrome::KeyUp(nsIDOMEvent* event)
{
    nsIDOMKeyEvent* key = nullptr;
    if (!event || NS_FAILED(event->QueryInterface(NS_IDOMKEYEVENT_IID, reinterpret_cast<void**>(&key))) ||
        !key)
        return kVqBrowserOk;
    // The values are copied out before the release, after which the engine's event must not be
    // used.
    AKeyEvent keyEvent = JqMozillaKeyEvent(key);
    key->Release();
    if (fView)
        perform(fView->handleKeyEvent(keyEvent));
    return kVqBrowserOk;
}

int32_t jqMozillaBrowserChrome::KeyPress(nsIDOMEvent*)
{
    return kVqBrowserOk;
}

// ---------------------------------------------------------------------------
// The application's topic

int32_t jqMozillaBrowserChrome::Observe(const AMozillaObserveSubject* subject, const char* topic,
                                        const char16_t* data)
{
    // Only an exact match of the topic is passed on; other topics are ignored and still answered
    // with success.
    if (!fView || !topic || std::strcmp(topic, "JQTOPIC") != 0)
        return kVqBrowserOk;
    // The event lives on this stack frame, so a handler must not keep its address. Without a
    // subject the sender and origin keep their initial values.
    AMozillaObserveEvent event;
    event.fTopic = topic;
    event.fData = JqMozillaFromUnichars(data);
    if (subject) {
        event.fSender = subject->fSender;
        event.fOrigin = subject->fOrigin.c_str();
    }
    fView->fireEvent(&event);
    return kVqBrowserOk;
}

namespace {

// The engine's prompt service, with one reference; null without one. The program registers
// its own service under the engine's contract id.
AMozillaPromptService* promptService()
{
    // The cast below holds only while the service registered under this contract is an
    // AMozillaPromptService; registering another class there would make it invalid. The caller
    // must release the result.
    nsISupports* found = nullptr;
    if (NS_FAILED(VqGetServiceByContractID(NS_PROMPTSERVICE_CONTRACTID, NS_IPROMPTSERVICE_IID,
                                           reinterpret_cast<void**>(&found))))
        return nullptr;
    return static_cast<AMozillaPromptService*>(found);
}

// A copy of the text in the engine's allocator, for a value the prompt service may replace;
// null when none could be made.
char16_t* engineCopy(const std::u16string& text)
{
    // The copy must come from malloc because it is released with free, here or by a service that
    // puts another buffer in its place.
    auto* copy = static_cast<char16_t*>(std::malloc((text.size() + 1) * sizeof(char16_t)));
    if (copy)
        std::memcpy(copy, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    return copy;
}

} // namespace

// False means the question was not taken here, for want of an output or a prompt service. True
// means accepted holds the answer, even if that is a refusal.
bool jqMozillaBrowserChrome::ScriptDialog(VqScriptDialog kind, const char16_t* message, std::u16string* text,
                                          bool* accepted)
{
    if (!accepted)
        return false;
    // A page that opens box after box would hold the reader: past its bound each question
    // gets its cancelling answer unseen, until another page loads.
    if (fPageBoxes >= kMostBoxesPerPage) {
        *accepted = false;
        // Boxes 1 to 10 raise the count to 10. The eleventh finds it equal, writes the trace line
        // and moves it to 11, so later ones are refused without another line.
        if (fPageBoxes == kMostBoxesPerPage) {
            errorStream(5) << "#the page's boxes past " << kMostBoxesPerPage << " are not shown\n";
            ++fPageBoxes;
        }
        return true;
    }
    // Counted before the box opens, so one opened while this is still on screen already counts
    // towards the bound.
    ++fPageBoxes;
    AMozillaPromptService* prompts = promptService();
    if (!prompts)
        return false;
    int32_t rc = NS_OK;
    *accepted = false;
    switch (kind) {
    case VqScriptDialog::Alert:
        rc = prompts->Alert(this, nullptr, message);
        *accepted = true;
        break;
    case VqScriptDialog::Confirm:
        rc = prompts->Confirm(this, nullptr, message, accepted);
        break;
    case VqScriptDialog::BeforeUnload: {
        // Button 1 is the starting value, so a dialog that sets nothing keeps the reader on the
        // page; only button 0 leaves it.
        int32_t button = 1;
        rc = prompts->ConfirmEx(this, nullptr, message, 0x0201, nullptr, nullptr, nullptr, nullptr, nullptr,
                                &button);
        *accepted = button == 0;
        break;
    }
    case VqScriptDialog::Prompt: {
        // The service takes the address of this pointer and may swap the buffer, so whatever it
        // points to afterwards is what gets freed.
        char16_t* value = engineCopy(text ? *text : std::u16string());
        if (!value) {
            rc = NS_ERROR_OUT_OF_MEMORY;
            break;
        }
        rc = prompts->Prompt(this, nullptr, message, &value, nullptr, nullptr, accepted);
        // The caller's text changes only on acceptance; a cancelled prompt leaves the default in
        // place.
        if (text && value && *accepted)
            *text = value;
        std::free(value);
        break;
    }
    }
    prompts->Release();
    // This also overrides the alert's accepted answer, which was set without looking at the result
    // code.
    if (NS_FAILED(rc)) {
        // No dialog could be made: the page's question has its cancelling answer.
        *accepted = false;
    }
    return true;
}

bool jqMozillaBrowserChrome::Authenticate(const char* host, const char16_t* realm, std::u16string* user,
                                          std::u16string* password, bool* accepted)
{
    if (!user || !password || !accepted)
        return false;
    AMozillaPromptService* prompts = promptService();
    if (!prompts)
        return false;
    // A missing realm or host enters the question as empty text.
    const std::u16string message =
        VqCredentialsQuestion(VqBrowserUtf16ToUtf8(realm ? realm : u""), host ? host : "");
    char16_t* name = engineCopy(*user);
    char16_t* secret = engineCopy(*password);
    // Starting from a failure code means that a failed copy, which skips the dialog, is treated
    // like a dialog that could not be made.
    int32_t rc = NS_ERROR_OUT_OF_MEMORY;
    *accepted = false;
    if (name && secret)
        rc = prompts->PromptUsernameAndPassword(this, kVqCredentialsTitle, message.c_str(), &name, &secret,
                                                nullptr, nullptr, accepted);
    // The service may have replaced the buffers, so both pointers are tested again: assigning a
    // null pointer to a string below would be undefined.
    if (NS_FAILED(rc) || !name || !secret)
        *accepted = false;
    if (*accepted) {
        *user = name;
        *password = secret;
    }
    // free accepts null, so this covers a failed copy as well as a completed dialog.
    std::free(name);
    std::free(secret);
    prompts->Release();
    return true;
}
