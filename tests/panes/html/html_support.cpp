/*
 * Sets up and takes down the sample program with a browser service for pane tests, and gives the
 * tests helpers to read back what a pane did. Calls sent to a view are drained from its recording
 * engine, and pages written to disk are queried through xmllint after their path is turned into a
 * Linux one. The literals in a script call are decoded and compared with the bytes of the files
 * they came from.
 */
#include "panes/html/html_support.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "browser/jqMozillaFeature.h"
#include "browser/jqMozillaView.h"
#include "panes/html/roompaths.h"
#include "panes/panesinstall.h"
#include "platform/kernel/paths.h"
#include "support/command_output.h"

namespace htmltest {

void BrowserPaneTest::SetUp()
{
    APanesInstall();
    setBrowserService(mozillaBrowserService());
    apptest::installSample(home, extraStrings());
}

void BrowserPaneTest::TearDown()
{
    // The browser goes down while the application still exists, so this comes before the sample is
    // uninstalled; a test that never started the application skips it.
    if (app && app->fBrowserEngine)
        app->shutdownBrowser();
    apptest::uninstallSample(app);
    setBrowserService(nullptr);
}

std::string BrowserPaneTest::extraStrings() const
{
    return "<str id=\"SALLE_ACCUEIL_W\">640</str><str id=\"SALLE_ACCUEIL_H\">480</str>"
           "<str id=\"VAR_MUS_GENEALOGIE\">arbre</str><str id=\"VAR_CLASSIFICATION\">noeud</str>"
           "<str id=\"ATLAS_SCALES\">50,100,150,200,300</str>"
           "<str id=\"VQSITE\">http://www.vastoria.example</str>";
}

VqRecordingBrowserView* BrowserPaneTest::engineOf(AMozillaView* view)
{
    // The cast is unchecked, so the view's browser must be a recording one; a view without a
    // browser gives null, which takeCalls tests for.
    return static_cast<VqRecordingBrowserView*>(view->getBrowser());
}

std::vector<std::string> BrowserPaneTest::takeCalls(AMozillaView* view)
{
    VqRecordingBrowserView* engine = engineOf(view);
    std::vector<std::string> calls;
    if (!engine)
        return calls;
    // Only loads are returned, but the clear below drops every recorded call, so the next take
    // sees just what came after this one.
    for (const std::string& call : engine->fCalls)
        if (call.rfind("load ", 0) == 0)
            calls.push_back(call);
    engine->fCalls.clear();
    return calls;
}

AppState* BrowserPaneTest::pushRoomState(int16_t screenMode, int16_t docKind, int32_t doc, int16_t room,
                                         const char* fsValue)
{
    auto* docState = new ADocState(0);
    docState->fDocType = docKind;
    auto* state = new AppState(screenMode, 2, docState, nullptr, new ARightPaneState(0, -1), nullptr, -1);
    state->setDocNo(doc);
    state->fSalle = room;
    // A null value leaves text 1173 unset, which differs from setting it to an empty string.
    if (fsValue)
        state->setUserText(1173, fsValue);
    frame()->pushState(state, 1, 1);
    drain();
    return state;
}

std::string BrowserPaneTest::roomsFolder() const
{
    return linuxPath(roomsBaseFile().parent(1, nullptr).path().text());
}

std::string BrowserPaneTest::linuxPath(const std::string& path)
{
    std::string windows;
    const bool url = path.rfind("File:///", 0) == 0;
    // Only a file address is percent-decoded, after its 8-character prefix: "%20" becomes a space
    // there, while a plain path keeps its percent signs.
    for (size_t i = url ? 8 : 0; i < path.size(); ++i) {
        if (url && path[i] == '%' && i + 2 < path.size()) {
            windows += static_cast<char>(std::stoi(path.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            windows += path[i];
        }
    }
    std::string out;
    EXPECT_TRUE(VqLinuxPathOf(windows.c_str(), &out)) << path;
    return out;
}

std::string BrowserPaneTest::xpath(const std::string& file, const std::string& expression)
{
    // The expression stands in double quotes for the shell, so its own string literals must use
    // single quotes.
    std::string out =
        vqtest::commandOutput("xmllint --html --xpath \"" + expression + "\" '" + file + "' 2>/dev/null");
    if (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

std::string quotedLiteral(const std::string& call, size_t from)
{
    const size_t open = call.find('\'', from);
    const size_t close = open == std::string::npos ? open : call.find('\'', open + 1);
    if (close == std::string::npos)
        return "";
    std::string text;
    for (size_t i = open + 1; i < close; ++i) {
        // An escape counts only when both its digits lie before the closing quote. An apostrophe
        // written as \x27 therefore decodes here without having ended the literal early.
        if (call.compare(i, 2, "\\x") == 0 && i + 3 < close) {
            text += static_cast<char>(std::stoi(call.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            text += call[i];
        }
    }
    return text;
}

namespace {

std::string fileBytes(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The call without the literals that follow the page's address in it, each checked against
// the one expected; the call as it is, and a failure, when they are not there.
std::string withLiteralsChecked(const std::string& call, const std::vector<std::string>& expected,
                                const char* what)
{
    const size_t open = call.find("showPage('");
    const size_t page = open == std::string::npos ? open : call.find('\'', open + 10);
    size_t end = page;
    for (const std::string& literal : expected) {
        const size_t from = end;
        // The npos test must come first, since end + 1 would wrap to 0. Each literal has to follow
        // the previous closing quote directly as ,' and its text starts at end + 3.
        if (end == std::string::npos || call.compare(end + 1, 2, ",'") != 0 ||
            (end = call.find('\'', end + 3)) == std::string::npos) {
            ADD_FAILURE() << "no " << what << " handed along: " << call;
            return call;
        }
        EXPECT_EQ(quotedLiteral(call, from + 1), literal) << what;
    }
    // Cuts from after the address's closing quote to after the last literal's, so
    // showPage('a','b') comes back as showPage('a').
    return call.substr(0, page + 1) + call.substr(end + 1);
}

} // namespace

std::string BrowserPaneTest::withPageBytesChecked(const std::string& call, const std::string& pagePath)
{
    const std::string bytes = fileBytes(linuxPath(pagePath));
    EXPECT_FALSE(bytes.empty()) << pagePath;
    return withLiteralsChecked(call, {bytes}, "page bytes");
}

std::string BrowserPaneTest::withMovieBytesChecked(const std::string& call, const std::string& address,
                                                   const std::string& movieFile)
{
    const std::string bytes = fileBytes(movieFile);
    EXPECT_FALSE(bytes.empty()) << movieFile;
    return withLiteralsChecked(call, {address, bytes}, "movie");
}

} // namespace htmltest
