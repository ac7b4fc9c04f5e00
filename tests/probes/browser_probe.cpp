// A small program that the real-display tests drive from outside with xdotool:
//   browser_probe URL COMMANDS [PROXYPORT]  starts the browser engine as the reader does
//       (its user agent given the suffix " - VastoriaProbe", and with PROXYPORT the HTTP
//       proxy 127.0.0.1:PROXYPORT), shows a window titled "Navigateur" with two browser
//       views side by side ("A" at 10,10 400x300, loading URL, and "B" beside it), and
//       prints every event they raise, one line each, prefixed by the view's letter; an
//       "Observe" line names the sending view's letter and the page's origin. The test
//       writes commands, one a line, to the file COMMANDS; each is run once: "hide",
//       "show", "cover" (A's next showing covered until its page has drawn), "drawn SCRIPT" (SCRIPT run in
//       A's page once the window's other shown pages have drawn), "drawnloadb URL" (a
//       script that titles A's page "drawn" once the window's other shown pages have drawn, and
//       URL loaded in B, in one turn), "size W H", "back", "forward",
//       "history" (the history menu; prints its answer), "realmenu" (A's right-click menu then shown, one
//       entry, as the reader shows its own: "menuanswer" and its answer once it closes), "find TEXT",
//       "selectall", "copy", "clipboard"
//       (prints the clipboard's text in hexadecimal), "selection", "load URL" and "loadb URL" (in A or B),
//       "print" (A's page, into the PDF printer's file), "preview" (A's print preview on or off), "save PATH"
//       and "savealone PATH" (A's page saved at that Windows path, with its files or alone; prints the
//       answer), "fetch URL" (a blocking load of URL: prints "fetched", its result and the body in
//       hexadecimal), "fetchonobserve URL" (that load when the next notification is heard, inside the
//       engine's signal), "quit". It prints A's rectangle on the screen first ("rect LEFT TOP RIGHT BOTTOM").
//       A script of the reader's own pages that fails on its text has its file named as the reader
//       names a damaged file: "damaged" and the file's Windows path in hexadecimal.
//       VQ_PROBE_MOUNTS, when set, mounts folders of the page scheme before the first load, as the reader's
//       page builder does: "NAME=WINDOWSFOLDER" lines. A window a page opens is told as the creator is asked
//       ("create" and the chrome flags in hexadecimal) and once made ("window", its style bits, minimum width
//       and height, then 1 or 0 for its tool bar, status bar and grow box); its view's events are printed
//       with the letter "C" (its title reaching the window), and "C closed" once the window has gone. A
//       question a page puts to the reader is told once its dialog is up: "dialog", the message in
//       hexadecimal, then "ID:X,Y" for each shown field and button (the screen point of its middle) and
//       "field" with the first field's text in hexadecimal. A page's call of the program's functions is told
//       as "appfun", the page's origin, the name, the number and the argument in hexadecimal; the answer is
//       "name(number:argument)". The site whose pages may call beside the program's own is
//       VQ_PROBE_SITE's origin. VQ_PROBE_OWN, when set, names a further folder (a Windows path) whose local
//       files stand for the reader's installed pages, as the folder of a local first page does;
//       VQ_PROBE_REACHED an address fetched (and told) before the first load, as the reader reaches its
//       service at start. VQ_PROBE_NET_WAIT, when set, is the wait in milliseconds for a server's
//       answer in place of the reader's half minute.
#include "../support/hex_text.h"
#include "app/application/online/app_browserprefs.h"
#include "base/errors/trace.h"
#include "base/files/bstream.h"
#include "browser/jqMozillaCallBacks.h"
#include "browser/jqMozillaChrome.h"
#include "browser/jqMozillaFeature.h"
#include "browser/jqMozillaPrompt.h"
#include "browser/jqMozillaStreamLoad.h"
#include "browser/jqMozillaView.h"
#include "document/docbase/jqdocbase.h"
#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "framework/drawing/fdisplay.h"
#include "framework/windows/fwindow.h"
#include "platform/browser/browser_scheme.h"
#include "platform/kernel/kernel_memory.h"
#include "platform/net/httpfetch.h"
#include "platform/user/user.h"
#include "probe_app.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

AMozillaView* gA = nullptr;
AMozillaView* gB = nullptr;

std::string letterOf(AMozillaView* view)
{
    return view == gA ? "A" : view == gB ? "B" : "nobody";
}

void say(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// A blocking load of that address: its result and its body are told.
void fetch(const std::string& url)
{
    std::string body;
    const int32_t result = JqMozillaGetUrl(
        url.c_str(),
        [](const char* data, int32_t length, void* closure) {
            static_cast<std::string*>(closure)->append(data, static_cast<size_t>(length));
            return int32_t{0};
        },
        &body, 0);
    say("fetched " + std::to_string(result) + " " + vqtest::hexOf(body));
}
// The address loaded when the next notification is heard, inside the engine's signal.
std::string gFetchOnObserve;
// A's right-click menu is shown, as the reader's is, once "realmenu" is heard.
bool gRealMenu = false;

class Printer : public AMozillaHandler
{
public:
    // A view whose window shows its page's title leaves the title event unhandled.
    explicit Printer(const char* letter, bool titleToWindow = false)
        : fLetter(letter), fTitleToWindow(titleToWindow)
    {
    }
    int16_t handleEvent(AMozillaView* view, AMozillaEvent* event) override
    {
        std::string line = fLetter + " " + event->fName.text();
        if (auto* e = objectCast<AMozillaUpdateUrlEvent>(event))
            line += " " + std::string(e->fUrl.text()) + " " + std::to_string(e->fFromLoad);
        else if (auto* e = objectCast<AMozillaUpdateTitleEvent>(event)) {
            say(line + " " + vqtest::hexOf(e->fTitle.text()));
            return fTitleToWindow ? 0 : 1;
        } else if (auto* e = objectCast<AMozillaObserveEvent>(event)) {
            line += " " + std::string(e->fData.text()) + " from " + letterOf(e->fSender) + " " +
                    e->fOrigin.text();
            if (!gFetchOnObserve.empty())
                fetch(std::exchange(gFetchOnObserve, std::string()));
        } else if (objectCast<AMozillaUpdateProgressEvent>(event) ||
                   objectCast<AMozillaStatusChangedEvent>(event))
            return 1; // too many to follow
        say(line);
        // A load that ended failed, the failure page shown in its place.
        if (objectCast<AMozillaIsLoadedEvent>(event) && view && view->lastLoadFailed())
            say(fLetter + " LoadFailed");
        return 1;
    }
    std::string fLetter;
    bool fTitleToWindow;
};

// Leaves the windows pages open to the browser's default window and tells their shape.
class WindowPrinter : public AMozillaWindowCreatorCallBack
{
public:
    AMozillaView* createView(AMozillaView*, uint32_t flags) override
    {
        char text[16];
        std::snprintf(text, sizeof text, "%X", flags);
        say(std::string("create ") + text);
        return nullptr;
    }
    void viewCreated(AMozillaView* view) override
    {
        AWindow* window = view->getWindow();
        if (!window)
            return;
        auto shown = [&](int16_t id) {
            auto* item = objectCast<ADisplayComponent>(window->findById(id, false, nullptr));
            return item && item->isShown() ? " 1" : " 0";
        };
        char style[8];
        std::snprintf(style, sizeof style, "%04X", window->getStyle() & 0x1815);
        say(std::string("window ") + style + " " + std::to_string(window->getMinWidth()) + " " +
            std::to_string(window->getMinHeight()) + shown(910) + shown(912) +
            (window->findDescendantOfClass(AGrowBox::staticClassInfo(), nullptr) ? " 1" : " 0"));
        view->addEventListener(new Printer("C", true), "AllEvent");
        sOpened = window->getHwnd();
    }
    // The last opened window's end is told once.
    static void tick()
    {
        if (sOpened && !IsWindow(sOpened)) {
            sOpened = nullptr;
            say("C closed");
        }
    }
    static inline HWND sOpened = nullptr;
};

// The program's functions as pages call them: told ("appfun", the caller's origin, the
// name, the number and the argument in hexadecimal) and answered with what was asked.
class EchoFunctions : public AJSAppFunCallBack
{
public:
    AString callFrom(const char* origin, const char* name, int16_t number, const char* argument) override
    {
        say(std::string("appfun ") + origin + " " + name + " " + std::to_string(number) + " " +
            vqtest::hexOf(argument));
        return AString((std::string(name) + "(" + std::to_string(number) + ":" + argument + ")").c_str());
    }
    // The test's service, as the reader trusts its own: VQ_PROBE_SITE's origin.
    AString trustedSite() override
    {
        const char* site = std::getenv("VQ_PROBE_SITE");
        return AString(site ? VqUrlOrigin(site).c_str() : "");
    }
};

class CommandReader
{
public:
    CommandReader(AMozillaView* view, AMozillaView* other, std::string path)
        : fView(view), fOther(other), fPath(std::move(path))
    {
    }
    void poll()
    {
        std::ifstream in(fPath);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        while (fDone < lines.size())
            run(lines[fDone++]);
    }
    void run(const std::string& command)
    {
        std::istringstream words(command);
        std::string verb;
        words >> verb;
        if (verb == "load" || verb == "loadb") {
            std::string url;
            words >> url;
            (verb == "load" ? fView : fOther)->loadUrl(AString(url.c_str()));
        } else if (verb == "hide") {
            fView->hide();
        } else if (verb == "show") {
            fView->show();
        } else if (verb == "cover") {
            fView->coverUntilRedrawn();
        } else if (verb == "drawn") {
            std::string script;
            std::getline(words >> std::ws, script);
            fView->runOnceShownPagesDrawn(AString(script.c_str()));
        } else if (verb == "drawnloadb") {
            std::string url;
            words >> url;
            fView->runOnceShownPagesDrawn(AString("document.title='drawn'"));
            fOther->loadUrl(AString(url.c_str()));
        } else if (verb == "size") {
            int w = 0, h = 0;
            words >> w >> h;
            fView->setSize(APoint(w, h), false);
        } else if (verb == "back") {
            fView->goBack();
        } else if (verb == "forward") {
            fView->goForward();
        } else if (verb == "realmenu") {
            gRealMenu = true;
        } else if (verb == "history") {
            say("history " + std::to_string(fView->showHistoryMenu()));
        } else if (verb == "find") {
            std::string text;
            std::getline(words >> std::ws, text);
            say("find " + text + " " + std::to_string(fView->find(AString(text.c_str()), 0, 0, 0, 0)));
        } else if (verb == "selectall") {
            fView->doMenuCommand(35, nullptr);
        } else if (verb == "copy") {
            fView->copy();
        } else if (verb == "selection") {
            say("selection " + vqtest::hexOf(fView->getSelectedText().text()));
        } else if (verb == "clipboard") {
            std::string text;
            if (OpenClipboard(nullptr)) {
                if (HANDLE h = GetClipboardData(CF_TEXT))
                    if (const char* p = static_cast<const char*>(GlobalLock(h))) {
                        text = p;
                        GlobalUnlock(h);
                    }
                CloseClipboard();
            }
            say("clipboard " + vqtest::hexOf(text));
        } else if (verb == "print") {
            fView->doPrint();
        } else if (verb == "preview") {
            fView->doPrintPreview();
        } else if (verb == "save" || verb == "savealone") {
            std::string target;
            words >> target;
            say(verb + " " + std::to_string(fView->saveDocument(APath(target.c_str()), verb == "save")));
        } else if (verb == "fetch") {
            std::string url;
            words >> url;
            fetch(url);
        } else if (verb == "fetchonobserve") {
            words >> gFetchOnObserve;
        } else if (verb == "quit") {
            fQuit = true;
        }
        say("done " + command);
    }
    AMozillaView* fView;
    AMozillaView* fOther;
    std::string fPath;
    size_t fDone = 0;
    bool fQuit = false;
};

// The program's error lines go to the standard error output, where the test reads them.
class StderrStream : public ATraceStream
{
public:
    StderrStream() : ATraceStream(NoRegistration{}) {}
    int16_t isNull() const override { return 0; }
    ATraceStream& operator<<(char c) override { return text(std::string(1, c)); }
    ATraceStream& operator<<(const char* s) override { return text(s ? s : "(null)"); }
    ATraceStream& operator<<(int v) override { return text(std::to_string(v)); }
    ATraceStream& operator<<(long v) override { return text(std::to_string(v)); }
    ATraceStream& operator<<(unsigned int v) override { return text(std::to_string(v)); }
    ATraceStream& operator<<(unsigned long v) override { return text(std::to_string(v)); }

private:
    ATraceStream& text(const std::string& s)
    {
        std::fputs(s.c_str(), stderr);
        return *this;
    }
};

class MenuPrinter : public AMozillaPopupHandler
{
public:
    void fillMenu(APopupMenu* menu, const char* selected) override
    {
        say("menu " + vqtest::hexOf(selected));
        if (!gRealMenu)
            return;
        menu->appendItem("Copier");
        menu->enableItem(0, true);
        say("menuanswer " + std::to_string(menu->popUpAtMouse(false)));
    }
};

// Looks for the prompt dialog on a timer of its own, which the dialog's wait runs too.
class DialogWatcher
{
public:
    explicit DialogWatcher(AApp* app) : fApp(app)
    {
        sCurrent = this;
        fTimer = SetTimer(nullptr, 0, 50, tick);
    }
    ~DialogWatcher()
    {
        KillTimer(nullptr, fTimer);
        sCurrent = nullptr;
    }

private:
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (sCurrent)
            sCurrent->look();
    }
    // Each dialog is told once: the test's questions differ in their messages.
    void look()
    {
        AComponent* found = fApp->findDescendantOfClass(AMozillaPromptDialog::staticClassInfo(), nullptr);
        auto* dialog = found ? objectCast<AMozillaPromptDialog>(found) : nullptr;
        if (!dialog || !dialog->isShown()) {
            fLast.clear();
            return;
        }
        std::string line =
            "dialog " + vqtest::hexOf(dialog->getItemText(AMozillaPromptDialog::kMessageItem).text());
        if (line == fLast)
            return;
        fLast = line;
        for (int16_t id : {AMozillaPromptDialog::kField1Item, AMozillaPromptDialog::kField2Item,
                           AMozillaPromptDialog::kButton0, AMozillaPromptDialog::kButton1,
                           AMozillaPromptDialog::kButton2}) {
            auto* item = objectCast<ADisplayComponent>(dialog->getItem(id));
            if (!item || !item->isShown())
                continue;
            RECT r{};
            GetWindowRect(item->getHwnd(), &r);
            line += " " + std::to_string(id) + ":" + std::to_string((r.left + r.right) / 2) + "," +
                    std::to_string((r.top + r.bottom) / 2);
        }
        if (dialog->fField1 && dialog->fField1->isShown())
            line += " field " + vqtest::hexOf(dialog->getItemText(AMozillaPromptDialog::kField1Item).text());
        say(line);
    }

    AApp* fApp;
    UINT_PTR fTimer = 0;
    std::string fLast;
    static inline DialogWatcher* sCurrent = nullptr;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: browser_probe URL COMMANDS [PROXYPORT]\n");
        return 2;
    }
    AClassInfo::buildNameIndex();
    auto* app = new ProbeApp("VqNavigateur");
    app->callAppMain(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
    if (!app->canStart())
        return 2;
    initObject(static_cast<AObject*>(app));
    StderrStream errors;
    setErrorStream(&errors);
    // The authority of the test's TLS servers, as the reader takes its service's.
    if (const char* authority = std::getenv("VQ_SERVICE_CA"))
        netSetExtraCaFile(authority);
    if (const char* wait = std::getenv("VQ_PROBE_NET_WAIT"))
        netSetTimeout(static_cast<uint32_t>(std::strtoul(wait, nullptr, 10)));
    // The engine as the reader starts it, with its preferences.
    auto* feature = new AMozillaFeature;
    feature->init(app);
    feature->setWindowCreatorCallBack(new WindowPrinter);
    feature->setJSAppFunCallBack(new EchoFunctions);
    AString agent;
    feature->getUserAgent(agent);
    agent += " - VastoriaProbe";
    JqMozillaSetCharPref("general.useragent.override", agent.text());
    if (argc == 4) {
        JqMozillaSetCharPref("network.proxy.http", "127.0.0.1");
        JqMozillaSetIntPref("network.proxy.http_port", std::atoi(argv[3]));
        JqMozillaSetIntPref("network.proxy.type", 1);
    }

    AWindow* window = initObject(
        new AWindow(app, 0, AResizeRect(ARect(40, 40, 880, 380)), "Navigateur", "", 0x11, 0, 0, 0, 0, 0));
    window->show();
    window->activateWindow(true);
    auto* a = initObject(new AMozillaView(window, 0, AResizeRect(ARect(10, 10, 410, 310))));
    auto* b = initObject(new AMozillaView(window, 0, AResizeRect(ARect(420, 10, 820, 310))));
    gA = a;
    gB = b;
    a->addEventListener(new Printer("A"), "AllEvent");
    b->addEventListener(new Printer("B"), "AllEvent");
    MenuPrinter menu;
    a->setPopupHandler(&menu);
    a->show();
    b->show();
    a->setObserving(1);
    b->setObserving(1);
    setBrokenEntryHook([](const char* file) { say("damaged " + vqtest::hexOf(file)); });
    if (const char* mounts = std::getenv("VQ_PROBE_MOUNTS")) {
        std::istringstream lines(mounts);
        for (std::string line; std::getline(lines, line);)
            if (size_t equal = line.find('='); equal != std::string::npos)
                say("mount " + line.substr(0, equal) + " " +
                    std::to_string(VqPageSchemeMount(line.substr(0, equal), line.substr(equal + 1))));
    }
    // The folder of a local first page stands for the reader's installed pages.
    if (std::string first = argv[1]; first.rfind("file:///", 0) == 0 || first.rfind("File:///", 0) == 0) {
        first = first.substr(8, first.find_first_of("?#") - 8);
        VqPageSchemeAddInstalledFolder(first.substr(0, first.rfind('/')));
    }
    if (const char* own = std::getenv("VQ_PROBE_OWN"))
        VqPageSchemeAddInstalledFolder(own);
    // The reader reaches its service itself before its pages do (the connection test).
    if (const char* reached = std::getenv("VQ_PROBE_REACHED"))
        fetch(reached);
    a->loadUrl(AString(argv[1]));
    b->loadUrl(AString(argv[1]));
    CommandReader reader(a, b, argv[2]);
    DialogWatcher dialogs(app);
    const ARect r = a->getBoundsInWindow();
    POINT corner{r.left, r.top};
    ClientToScreen(a->findNativeHwnd(), &corner);
    say("rect " + std::to_string(corner.x) + " " + std::to_string(corner.y) + " " +
        std::to_string(corner.x + r.right - r.left) + " " + std::to_string(corner.y + r.bottom - r.top));
    // A tick wakes the loop to read the commands.
    SetTimer(window->findNativeHwnd(), 7, 50, nullptr);
    say("started");
    while (!reader.fQuit) {
        app->processNextEvent();
        reader.poll();
        WindowPrinter::tick();
    }
    window->activateWindow(false);
    deleteObject(window);
    feature->term();
    delete feature;
    setErrorStream(nullptr);
    return 0;
}
