/*
 * Drives the chrome, the object through which the engine talks to a view and its window, by
 * calling its interface methods directly and reading the effect on the view, the window and the
 * recording engine. Most tests take the chrome from a view made by the fixture; a few build one by
 * hand to study its reference count or a missing browser. Showing, activating and deleting windows
 * is partly left to queued commands, so the tests call drain before they look. Modal tests must
 * queue the step that ends the wait before they enter it. The last test covers the free functions
 * for addresses and text encodings.
 */
#include "browser/jqMozillaChrome.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "document/docbase/jqdocbase.h"
#include "framework/application/fappli.h"
#include "framework/windows/fwindow.h"
#include "platform/browser/browser_prefs.h"
#include "platform/browser/browser_scheme.h"
#include "platform/browser/browser_windows.h"
#include "platform/kernel/paths.h"
#include "platform/testing/testing.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"
#include "view_support.h"

namespace {

using brtest::BrowserViewTest;
using Lines = std::vector<std::string>;
using BrowserChrome = BrowserViewTest;

// A command run by the application's loop: it hides a view, or answers the page's modal
// dialog, while the chrome waits in its modal loop.
class ModalStep : public ACommand
{
    VQ_DECLARE_CLASS(ModalStep)
public:
    // A step made this way has no view, and doIt uses the view without a check, so only steps
    // built with a view may be run.
    ModalStep() : ModalStep(nullptr, nullptr, false) {}
    ModalStep(AComponent* target, AMozillaView* view, bool hide)
        : ACommand(target, 0, 1), fView(view), fHide(hide)
    {
    }
    // Reads the modal answer while the loop is still waiting, then ends the wait in one of two
    // ways. The local starts true so that a false result proves IsWindowModal wrote it: the chrome
    // reports the window as not modal even inside its own loop.
    void doIt() override
    {
        bool modal = true;
        fView->getChrome()->IsWindowModal(&modal);
        sModalSeen = modal;
        if (fHide)
            fView->hide();
        else
            fView->getChrome()->ExitModalEventLoop(kVqBrowserFailed);
    }
    AMozillaView* fView;
    bool fHide;
    static bool sModalSeen;
};
bool ModalStep::sModalSeen = true;
VQ_IMPLEMENT_CLASS(ModalStep, ACommand, "TestModalStep", 0)

TEST_F(BrowserChrome, AModalLoopEndsByHidingTheViewOrByThePage)
{
    AMozillaView* view = makeView(ARect(0, 0, 200, 200));
    jqMozillaBrowserChrome* chrome = view->getChrome();
    struct Case
    {
        bool hide;
        int32_t status;
    };
    // Hiding the view ends the loop with the success status, while ExitModalEventLoop hands its
    // own argument through as ShowAsModal's result. The failure code is used for the second so
    // that the two endings can be told apart.
    for (const Case& c : {Case{true, kVqBrowserOk}, Case{false, kVqBrowserFailed}}) {
        view->show();
        drain();
        ModalStep::sModalSeen = true;
        // Queued before ShowAsModal because that call does not return until something ends the
        // loop; a step queued after it would come too late.
        gApp->performCommand(initObject(new ModalStep(app, view, c.hide)));
        // A message, so that the loop's turn does not wait once the step has run.
        PostMessageA(view->findNativeHwnd(), WM_NULL, 0, 0);
        EXPECT_EQ(chrome->ShowAsModal(), c.status);
        EXPECT_FALSE(chrome->inModalLoop());
        EXPECT_FALSE(ModalStep::sModalSeen);
        // Only the hiding step takes the view off the screen; after the page's own exit it stays
        // visible. The engine's visibility must follow the view's in both rounds.
        EXPECT_EQ(view->isVisible(), !c.hide);
        EXPECT_EQ(engineOf(view)->visibility(), !c.hide);
    }
}

// Ctrl+Q while a page's modal dialog waits: the reader quits, and the wait ends with it
// instead of turning an event loop that has nothing more to read.
class QuitStep : public ACommand
{
    VQ_DECLARE_CLASS(QuitStep)
public:
    QuitStep() : ACommand(nullptr, 0, 1) {}
    explicit QuitStep(AComponent* target) : ACommand(target, 0, 1) {}
    void doIt() override { vqtest::pressKey('Q', false, true); }
};
VQ_IMPLEMENT_CLASS(QuitStep, ACommand, "TestQuitStep", 0)

TEST_F(BrowserChrome, AQuitEndsThePagesModalLoop)
{
    AMozillaView* view = makeView(ARect(0, 0, 200, 200));
    jqMozillaBrowserChrome* chrome = view->getChrome();
    view->show();
    drain();
    gApp->performCommand(initObject(new QuitStep(app)));
    PostMessageA(view->findNativeHwnd(), WM_NULL, 0, 0);
    // Quitting ends the wait with the same success status as hiding the view, so a caller cannot
    // tell the two apart by the result alone.
    EXPECT_EQ(chrome->ShowAsModal(), kVqBrowserOk);
    EXPECT_TRUE(gApp->isQuitting());
    EXPECT_FALSE(chrome->inModalLoop());
}

TEST_F(BrowserChrome, FlagsAreKeptThoughTheSetterAnswersNotImplemented)
{
    AMozillaView* view = makeView(ARect(0, 0, 200, 200));
    jqMozillaBrowserChrome* chrome = view->getChrome();
    // The return value does not tell whether the flags were stored: the setter keeps the whole
    // word, extra bits included, and GetChromeFlags gives it back unchanged.
    EXPECT_EQ(chrome->SetChromeFlags(kVqChromeOpenAsDialog | 5), kVqBrowserNotImplemented);
    uint32_t flags = 0;
    EXPECT_EQ(chrome->GetChromeFlags(&flags), kVqBrowserOk);
    EXPECT_EQ(flags, kVqChromeOpenAsDialog | 5);
    EXPECT_EQ(chrome->GetChromeFlags(nullptr), kVqBrowserNullPointer);
    EXPECT_EQ(chrome->OnSecurityChange(), kVqBrowserNotImplemented);
    VqDomKeyEvent key;
    EXPECT_EQ(chrome->HandleEvent(&key), kVqBrowserNotImplemented);
    EXPECT_EQ(chrome->KeyDown(&key), kVqBrowserNotImplemented);
}

TEST_F(BrowserChrome, APageSizesItsWindowAndRenamesInstallDialogs)
{
    AMozillaView* view = makeView(ARect(0, 0, 600, 400));
    jqMozillaBrowserChrome* chrome = view->getChrome();
    const APoint before = window->getSize();
    // The page asks for its own area; 26 pixels more stand for the window's status line.
    EXPECT_EQ(chrome->SizeBrowserTo(800, 574), kVqBrowserOk);
    EXPECT_EQ(window->getSize().h, before.h + 200);
    EXPECT_EQ(window->getSize().v, before.v + 200);

    struct Case
    {
        uint32_t flags;
        const char* title;
        const char* after;
    };
    // Titles are changed only when the dialog flag is set. A title holding both words becomes
    // Confirmation, so institems is decided ahead of xpistatus; a title with neither is left
    // alone.
    const Case cases[] = {
        {kVqChromeOpenAsDialog, "xpistatus", "Installation"},
        {kVqChromeOpenAsDialog, "institems et xpistatus", "Confirmation"},
        {kVqChromeOpenAsDialog, "Autre", "Autre"},
        {0, "xpistatus", "xpistatus"},
    };
    for (const Case& c : cases) {
        chrome->storeChromeFlags(c.flags);
        // The caption has to be in place before the sizing call, since the renaming happens inside
        // SizeBrowserTo.
        window->setText(AString(c.title));
        chrome->SizeBrowserTo(400, 300);
        EXPECT_STREQ(window->getTitle().text(), c.after) << c.title;
    }
}

TEST_F(BrowserChrome, TheWindowIsShownOnceAtTheEnginesFirstAsking)
{
    AMozillaView* view = makeView(ARect(0, 0, 200, 200));
    jqMozillaBrowserChrome* chrome = view->getChrome();
    window->hide();
    drain();
    // Starts true so that the false read below must have been written by the chrome.
    bool visible = true;
    chrome->GetVisibility(&visible);
    EXPECT_FALSE(visible);
    EXPECT_EQ(chrome->SetVisibility(true), kVqBrowserOk);
    drain();
    EXPECT_TRUE(window->isVisible());
    chrome->SetVisibility(false);
    drain();
    EXPECT_FALSE(window->isVisible());
    // The first request used up the one showing, so this one changes nothing although the window
    // was hidden in between. Hiding, by contrast, worked after that first showing.
    chrome->SetVisibility(true);
    drain();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(chrome->GetVisibility(nullptr), kVqBrowserNullPointer);
}

TEST_F(BrowserChrome, AChromeWindowIsShownWhenItsDocumentEnds)
{
    AMozillaView* view = makeView(ARect(0, 0, 200, 200));
    jqMozillaBrowserChrome* chrome = view->getChrome();
    // Both bits are passed together: the stop of a document, the notification at which a chrome
    // window is sized to its content and shown.
    const uint32_t end = kVqStateStop | kVqStateIsDocument;
    // The order matters because the engine's call record builds up over both rounds: no
    // sizetocontent after the plain round, exactly one after the chrome round. Reversed, the plain
    // round would still find the earlier call.
    for (bool asChrome : {false, true}) {
        window->hide();
        drain();
        chrome->storeChromeFlags(asChrome ? kVqChromeOpenAsChrome : 0);
        chrome->OnStateChange(VqBrowserFrame::Top, nullptr, end, 0);
        drain();
        EXPECT_EQ(window->isVisible(), asChrome);
        const auto& calls = engineOf(view)->fCalls;
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "sizetocontent"), asChrome ? 1 : 0);
    }
}

class RefusingWindow : public AWindow
{
public:
    using AWindow::AWindow;
    bool canClose(int16_t) override { return !fRefuse; }
    bool fRefuse = true;
};

TEST_F(BrowserChrome, APageClosesItsWindowOnlyWhenTheWindowAgrees)
{
    auto* other = initObject(
        new RefusingWindow(app, 0, AResizeRect(ARect(0, 0, 300, 300)), "Refus", "", 0x11, 0, 0, 0, 0, 0));
    other->show();
    auto* view = initObject(new AMozillaView(other, 0, AResizeRect(ARect(0, 0, 200, 200))));
    view->show();
    drain();
    // DestroyBrowserWindow asks the window's canClose first. On a refusal it answers failure and
    // the window stays up, even after the queue has run.
    EXPECT_EQ(view->getChrome()->DestroyBrowserWindow(), kVqBrowserFailed);
    drain();
    EXPECT_TRUE(other->isVisible());
    other->fRefuse = false;
    EXPECT_EQ(view->getChrome()->DestroyBrowserWindow(), kVqBrowserOk);
    // Checked before drain: the window is hidden within the call itself, while its deletion waits
    // in the queue.
    EXPECT_FALSE(other->isVisible());
    // The window goes after the engine's call, with the view and its browser.
    VqRecordingBrowserView* engine = engineOf(view);
    // Holds the recording engine past the deletion of its view, so that destroyed can still be
    // read after drain. Without this count the check could touch freed memory.
    engine->AddRef();
    drain();
    EXPECT_TRUE(engine->destroyed());
    engine->Release();
}

TEST_F(BrowserChrome, DimensionsTitleAndBrowserAnswerEvenWithMissingPointers)
{
    AMozillaView* view = makeView(ARect(10, 20, 210, 220));
    jqMozillaBrowserChrome* chrome = view->getChrome();
    // The -1 values mark outputs not yet written. The two calls below each pass a different pair
    // of pointers and leave the others null, which must be skipped and not treated as an error.
    int32_t x = -1, y = -1, w = -1, h = -1;
    EXPECT_EQ(chrome->GetDimensions(nsIEmbeddingSiteWindow::DIM_FLAGS_SIZE_OUTER, &x, nullptr, &w, nullptr),
              kVqBrowserOk);
    EXPECT_EQ(w, window->getFrame().right - window->getFrame().left);
    EXPECT_NE(x, -1);
    // No flag asks for a size here, yet the height is filled in: what gets written depends on
    // which pointers are given.
    EXPECT_EQ(chrome->GetDimensions(0, nullptr, &y, nullptr, &h), kVqBrowserOk);
    EXPECT_NE(h, -1);

    char16_t* title = nullptr;
    EXPECT_EQ(chrome->GetTitle(&title), kVqBrowserOk);
    EXPECT_EQ(std::u16string(title), u"jqMozillaBrowser");
    // GetTitle hands over a new array, which the caller frees with delete[].
    delete[] title;
    EXPECT_EQ(chrome->GetTitle(nullptr), kVqBrowserNullPointer);
    EXPECT_EQ(chrome->SetTitle(nullptr), kVqBrowserNullPointer);

    nsIWebBrowser* browser = nullptr;
    EXPECT_EQ(chrome->GetWebBrowser(nullptr), kVqBrowserNullPointer);
    EXPECT_EQ(chrome->GetWebBrowser(&browser), kVqBrowserOk);
    EXPECT_EQ(browser, view->getBrowser());
    // GetWebBrowser adds a count for the caller, which is given back here.
    browser->Release();
    EXPECT_EQ(chrome->SetWebBrowser(nullptr), kVqBrowserInvalidArg);
    HWND site = nullptr;
    EXPECT_EQ(chrome->GetSiteWindow(&site), kVqBrowserOk);
    EXPECT_EQ(site, view->findNativeHwnd());

    // With the engine stopped, a new view gets no browser and therefore no chrome of its own, so
    // one is built by hand around it to reach the not-initialized answers.
    VqBrowserStop();
    AMozillaView* bare = makeView(ARect(0, 0, 50, 50));
    EXPECT_EQ(bare->getChrome(), nullptr);
    // Lives on the stack, so its count must not be raised and dropped back to zero: Release
    // deletes the object at that point.
    jqMozillaBrowserChrome lone(bare);
    EXPECT_EQ(lone.GetWebBrowser(&browser), kVqBrowserNotInitialized);
    EXPECT_EQ(lone.SetWebBrowser(view->getBrowser()), kVqBrowserNotInitialized);
}

TEST_F(BrowserChrome, ReleaseDeletesOnceAtZero)
{
    AMozillaView* view = makeView(ARect(0, 0, 50, 50));
    // A new chrome starts with a count of zero, so the first AddRef answers 1. The final Release
    // deletes it, and the pointer must not be used or deleted afterwards.
    auto* chrome = new jqMozillaBrowserChrome(view);
    EXPECT_EQ(chrome->AddRef(), 1);
    EXPECT_EQ(chrome->AddRef(), 2);
    EXPECT_EQ(chrome->Release(), 1);
    EXPECT_EQ(chrome->Release(), 0);
}

TEST_F(BrowserChrome, PageInputReachesTheView)
{
    AMozillaView* view = makeView(ARect(0, 0, 200, 200));
    jqMozillaBrowserChrome* chrome = view->getChrome();
    VqDomMouseEvent press(20, 30);
    VqDomKeyEvent key(65, 97);
    EXPECT_EQ(view->isActive(), 0);
    EXPECT_EQ(chrome->MouseOver(&press), kVqBrowserOk);
    EXPECT_EQ(chrome->MouseOut(&press), kVqBrowserOk);
    // A key event is no mouse event: the press is not seen.
    EXPECT_EQ(chrome->MouseDown(&key), kVqBrowserOk);
    EXPECT_EQ(chrome->MouseDown(nullptr), kVqBrowserOk);
    EXPECT_EQ(view->isActive(), 0);
    // Only a real mouse press activates the view. Moving over it, a key event and a null event all
    // answer success but leave it inactive, as the checks above show.
    EXPECT_EQ(chrome->MouseDown(&press), kVqBrowserOk);
    EXPECT_EQ(view->isActive(), 1);
    EXPECT_EQ(chrome->MouseUp(&press), kVqBrowserOk);
    EXPECT_EQ(chrome->MouseDblClick(&press), kVqBrowserOk);
    EXPECT_EQ(chrome->KeyUp(&key), kVqBrowserOk);
    EXPECT_EQ(chrome->KeyUp(&press), kVqBrowserOk);
    EXPECT_EQ(chrome->KeyPress(&key), kVqBrowserOk);
    EXPECT_EQ(chrome->FocusNextElement(), kVqBrowserOk);
    EXPECT_EQ(chrome->FocusPrevElement(), kVqBrowserOk);
    EXPECT_EQ(chrome->SetFocus(), kVqBrowserOk);
}

TEST_F(BrowserChrome, TheChromeAnswersItsFacesAndTheEngineReachesItsListeners)
{
    AMozillaView* view = makeView(ARect(0, 0, 200, 200));
    jqMozillaBrowserChrome* chrome = view->getChrome();
    struct Face
    {
        const char* iid;
        void* expected;
    };
    // The casts matter: with several base classes, each interface can sit at a different address
    // inside the object, and the engine must receive the address of the one it asked for. The
    // basic interface is answered with the nsIWebBrowserChrome face.
    const Face faces[] = {
        {NS_ISUPPORTS_IID, static_cast<nsIWebBrowserChrome*>(chrome)},
        {NS_IWEBBROWSERCHROME_IID, static_cast<nsIWebBrowserChrome*>(chrome)},
        {NS_IEMBEDDINGSITEWINDOW_IID, static_cast<nsIEmbeddingSiteWindow*>(chrome)},
        {NS_IWEBBROWSERCHROMEFOCUS_IID, static_cast<nsIWebBrowserChromeFocus*>(chrome)},
        {NS_ISUPPORTSWEAKREFERENCE_IID, static_cast<nsISupportsWeakReference*>(chrome)},
        {NS_ICONTEXTMENULISTENER2_IID, static_cast<nsIContextMenuListener2*>(chrome)},
        {NS_IDOMMOUSELISTENER_IID, static_cast<nsIDOMMouseListener*>(chrome)},
        {NS_IDOMKEYLISTENER_IID, static_cast<nsIDOMKeyListener*>(chrome)},
        // Neither listener is named by their shared base alone.
        {NS_IDOMEVENTLISTENER_IID, nullptr},
        {NS_IWEBBROWSER_IID, nullptr},
    };
    // AddRef returns the new count, so one less is the count before it; the Release restores it.
    const uint32_t count = chrome->AddRef() - 1;
    chrome->Release();
    for (const Face& f : faces) {
        SCOPED_TRACE(f.iid);
        // A non-null start value, so that a refused interface has to clear the pointer as well as
        // answer NS_NOINTERFACE.
        void* got = reinterpret_cast<void*>(1);
        EXPECT_EQ(chrome->QueryInterface(f.iid, &got), f.expected ? kVqBrowserOk : NS_NOINTERFACE);
        EXPECT_EQ(got, f.expected);
        // A successful query adds one count. It can be given back through any face because they
        // share a single count, and the total is compared after the loop.
        if (got)
            static_cast<nsIWebBrowserChrome*>(chrome)->Release();
    }
    EXPECT_EQ(chrome->AddRef() - 1, count);
    chrome->Release();

    // The view registered the chrome's listeners on its browser: the page's press activates
    // the view, its key goes through the view's key handling.
    VqRecordingBrowserView* engine = engineOf(view);
    EXPECT_EQ(view->isActive(), 0);
    EXPECT_TRUE(engine->pageMouseDown(5, 5));
    EXPECT_EQ(view->isActive(), 1);
    EXPECT_TRUE(engine->pageKeyUp(65, 97));
}

TEST_F(BrowserChrome, AWeakReferenceAnswersWhileTheChromeLivesAndNothingAfter)
{
    AMozillaView* view = makeView(ARect(0, 0, 50, 50));
    auto* chrome = new jqMozillaBrowserChrome(view);
    chrome->AddRef();
    nsIWeakReference* weak = nullptr;
    ASSERT_EQ(chrome->GetWeakReference(&weak), kVqBrowserOk);
    nsIWeakReference* again = nullptr;
    ASSERT_EQ(chrome->GetWeakReference(&again), kVqBrowserOk);
    // A chrome hands out one weak reference object and adds a count for each request, so the
    // second pointer is the same and needs its own Release.
    EXPECT_EQ(weak, again);
    again->Release();
    // The reference keeps no count on the chrome.
    EXPECT_EQ(chrome->refCount(), 1);
    nsIWebBrowserChrome* face = nullptr;
    EXPECT_EQ(weak->QueryReferent(NS_IWEBBROWSERCHROME_IID, reinterpret_cast<void**>(&face)), kVqBrowserOk);
    EXPECT_EQ(face, static_cast<nsIWebBrowserChrome*>(chrome));
    // QueryReferent adds a real count on the chrome. Left in place, it would keep the chrome alive
    // through the Release below.
    face->Release();
    chrome->Release();
    // The reference outlives the chrome here. Asked again, it must answer the null-pointer error
    // and overwrite this non-null value with null.
    face = reinterpret_cast<nsIWebBrowserChrome*>(1);
    EXPECT_EQ(weak->QueryReferent(NS_IWEBBROWSERCHROME_IID, reinterpret_cast<void**>(&face)),
              kVqBrowserNullPointer);
    EXPECT_EQ(face, nullptr);
    weak->Release();
}

// The command the chrome runs to show its window: a plain show leaves a visible window as it
// stands, the activating form brings it forward as the active window; one made by name
// through the registry has no window and does nothing.
TEST_F(BrowserChrome, TheShowCommandShowsOrActivatesItsWindow)
{
    const AClassInfo* info = AClassInfo::findByName("AShowMozillaWindowCommand");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->fClassId, 0);
    EXPECT_TRUE(info->isKindOf(ACommand::staticClassInfo()));
    auto* byName = objectCast<AShowMozillaWindowCommand>(initObject(info->fFactory()));
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(byName->fWindow, nullptr);
    EXPECT_EQ(byName->fActivate, 0);
    byName->doIt();
    deleteObject(byName);

    AWindow* other = initObject(
        new AWindow(app, 0, AResizeRect(ARect(50, 50, 250, 250)), "Autre", "", 0x1010, 0, 0, 0, 0, 0));
    other->show();
    // Puts the fixture's window in front first. Otherwise the active window after the plain show
    // would not tell whether the command had activated the other one.
    window->activateWindow(true);
    drain();
    ASSERT_EQ(app->getActiveWindow(), window);
    AComponent::doCommand(initObject(new AShowMozillaWindowCommand(other, 0)));
    drain();
    EXPECT_TRUE(other->isVisible());
    EXPECT_EQ(app->getActiveWindow(), window);
    AComponent::doCommand(initObject(new AShowMozillaWindowCommand(other, 1)));
    drain();
    EXPECT_EQ(app->getActiveWindow(), other);
    // A hidden window is shown by either form.
    for (int16_t activate : {int16_t(0), int16_t(1)}) {
        other->hide();
        drain();
        ASSERT_FALSE(other->isVisible());
        AComponent::doCommand(initObject(new AShowMozillaWindowCommand(other, activate)));
        drain();
        EXPECT_TRUE(other->isVisible()) << activate;
    }
    // The window is deactivated before it is deleted and the fixture's window takes its place, so
    // the application is not left with a deleted window as its active one.
    other->activateWindow(false);
    deleteObject(other);
    window->activateWindow(true);
}

// The files the chrome names damaged, through the document base's hook the data manager
// installs (which tells each file once).
std::vector<std::string> gNamedDamaged;

// A script of the reader's own pages that failed on its text names its file, whatever
// address names it in the page scheme; a script of the web, or an address that names no
// file, names nothing.
TEST_F(BrowserChrome, AnOwnScriptThatFailsNamesItsFile)
{
    vqtest::TempDir dir;
    dir.write("res/flashMedia.js", "function cut(");
    dir.write("res/flashMedia.html", "<script>cut();</script>");
    ASSERT_TRUE(VqPageSchemeMount("res", vqtest::windowsPath(dir.file("res"))));
    gNamedDamaged.clear();
    // The hook captures nothing and collects into the namespace-scope list.
    setBrokenEntryHook([](const char* file) { gNamedDamaged.push_back(file); });
    jqMozillaBrowserChrome* chrome = makeView(ARect(0, 0, 200, 200))->getChrome();
    const std::string script = vqtest::windowsPath(dir.file("res/flashMedia.js"));
    // The query and fragment are dropped before the file is looked up, so "flashMedia.js?v=2#top"
    // names the same file as the bare address. The page itself exists in the mounted folder but is
    // no script, so it names nothing.
    const struct
    {
        const char* address;
        std::string named; // "" for none
    } cases[] = {
        {"vqpage://local/res/flashMedia.js", script},
        {"vqpage://local/res/flashMedia.js?v=2#top", script},
        {"https://www.example.org/res/flashMedia.js", ""},
        {"vqpage://local/other/flashMedia.js", ""},
        // The page's own error, reported under the page's address.
        {"vqpage://local/res/flashMedia.html", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        gNamedDamaged.clear();
        chrome->OnOwnScriptFailed(c.address);
        EXPECT_EQ(gNamedDamaged, c.named.empty() ? Lines{} : Lines{c.named});
    }
    // The hook and the mounts are process-wide and would carry over into later tests.
    setBrokenEntryHook(nullptr);
    VqPageSchemeUnmountAll();
}

TEST(BrowserViewFace, WindowsFileAddressesAndOrigins)
{
    std::string root;
    ASSERT_TRUE(VqWindowsPathOf("/tmp", &root));
    std::string expected = "file:///tmp/a%20b.html#top";
    std::string windowsUrl = "File:///" + root + "/a%20b.html#top";
    for (char& c : windowsUrl)
        if (c == '\\')
            c = '/';
    EXPECT_EQ(VqBrowserMapFileUrl(windowsUrl), expected);
    // The program writes the drive's colon escaped, in either case.
    for (const char* colon : {"%3A", "%3a"}) {
        const std::string escaped = windowsUrl.substr(0, 9) + colon + windowsUrl.substr(10);
        EXPECT_EQ(VqBrowserMapFileUrl(escaped), expected) << escaped;
    }
    // %3B is a semicolon, not a colon, and "Z%3" stops in the middle of an escape; neither counts
    // as a drive, so the address comes back as it was.
    const std::pair<const char*, const char*> unchanged[] = {{"http://host/x", "http://host/x"},
                                                             {"file:///tmp/x", "file:///tmp/x"},
                                                             {"file:///Z%3B/tmp/x", "file:///Z%3B/tmp/x"},
                                                             {"file:///Z%3", "file:///Z%3"},
                                                             {"about:blank", "about:blank"}};
    for (const auto& [in, out] : unchanged)
        EXPECT_EQ(VqBrowserMapFileUrl(in), out);
    // An origin is the scheme and host in lower case plus the port, without user name, path or
    // query. A file address has no host to give, and text without a scheme has an empty origin.
    const std::pair<const char*, const char*> origins[] = {
        {"HTTP://User@Www.Example.com:8080/a?b", "http://www.example.com:8080"},
        {"file:///tmp/x.html", "file://"},
        {"about:blank", "about:"},
        {"no scheme", ""},
    };
    for (const auto& [url, origin] : origins)
        EXPECT_EQ(VqBrowserOriginOf(url), origin) << url;
    // U+1F600 is a surrogate pair in UTF-16 and must be joined into one four-byte sequence, not
    // written as two three-byte ones.
    EXPECT_EQ(VqBrowserUtf16ToUtf8(u"c\u0153ur \U0001F600"), "c\xC5\x93ur \xF0\x9F\x98\x80");
    EXPECT_EQ(VqBrowserUtf8ToUtf16("c\xC5\x93ur"), u"c\u0153ur");
    // Half a surrogate pair has no valid UTF-8 form and becomes the replacement character U+FFFD,
    // bytes EF BF BD.
    EXPECT_EQ(VqBrowserUtf16ToUtf8(std::u16string(1, static_cast<char16_t>(0xD800))), "\xEF\xBF\xBD");
}

} // namespace
