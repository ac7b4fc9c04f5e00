// The browser view on a real X display: an Xvfb server of its own, the probe's two
// views over the started engine driven by xdotool and its command file
// (tests/browser/drive_view.sh), the screen read back by ImageMagick's import, and what
// the pages ask of the network seen by a loopback server standing as the proxy.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/browser/browser_engine.h"
#include "platform/kernel/paths.h"
#include "support/certificates.h"
#include "support/command_output.h"
#include "support/hex_text.h"
#include "support/http_server.h"
#include "support/silent_sound_server.h"
#include "support/tempdir.h"

namespace {

std::vector<std::string> lines(const std::string& path)
{
    return vqtest::fileLines(path);
}

bool has(const std::vector<std::string>& all, const std::string& line)
{
    return std::find(all.begin(), all.end(), line) != all.end();
}

// Pixels darker than mid-grey inside [left, right) x [top, bottom) of a screenshot: the
// pages' text, never the window's background.
int darkPixels(const std::string& png, int left, int top, int right, int bottom)
{
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return -1;
    }
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    int dark = 0;
    for (int y = std::max(0, top); y < std::min(h, bottom); ++y)
        for (int x = std::max(0, left); x < std::min(w, right); ++x) {
            uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
            int sum = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
            if (sum < 3 * 100)
                ++dark;
        }
    cairo_surface_destroy(s);
    return dark;
}

// The tools the runs need, "" when all are there.
std::string missingTool()
{
    return vqtest::missingTool({"Xvfb", "xauth", "xdotool", "import", "convert"});
}

// Runs the driver in that mode with its arguments, on a display of its own, in a scratch
// home kept in `dir`.
void drive(const vqtest::TempDir& dir, const std::string& arguments)
{
    // GTK's and WebKit's own allocations live as long as the program: leak reports would be
    // theirs, not ours.
    vqtest::xvfbScript(dir.path(), "", VQ_SOURCE_DIR "/tests/browser/drive_view.sh " + arguments);
}

// The test pages' folder as the probe names it: its Windows path, with "/"; "" without one.
std::string pagesFolder()
{
    std::string pages;
    if (!VqWindowsPathOf(std::string(VQ_TEST_DATA) + "/browser", &pages))
        return "";
    std::replace(pages.begin(), pages.end(), '\\', '/');
    return pages;
}

// What the probe printed in a run: its lines, and all of them in one text for messages.
struct Printed
{
    std::vector<std::string> events;
    std::string all;
};
Printed printed(const vqtest::TempDir& dir)
{
    Printed p;
    p.events = lines(dir.file("events"));
    for (const auto& e : p.events)
        p.all += e + "\n";
    return p;
}

TEST(BrowserViewDisplay, PagesShowLoadNavigateFindCopyAndNotifyOnARealDisplay)
{
    if (const std::string tool = missingTool(); !tool.empty())
        GTEST_SKIP() << tool << " is missing: install xvfb, xdotool and imagemagick";
    vqtest::TempDir dir;
    const std::string pages = pagesFolder();
    ASSERT_FALSE(pages.empty());
    drive(dir, "view " VQ_BUILD_DIR "/tests/browser_probe '" + pages + "' " + dir.path());
    const auto [events, all] = printed(dir);
    EXPECT_TRUE(lines(dir.file("failures")).empty()) << all << vqtest::TempDir::read(dir.file("stderr"));

    // The first load of A, in order, the title intact.
    std::vector<std::string> ofA;
    for (const auto& e : events)
        if (e.rfind("A ", 0) == 0)
            ofA.push_back(e);
    ASSERT_GE(ofA.size(), 3u) << all;
    EXPECT_EQ(ofA[0], "A UpdateUrl file:///" + pages + "/page1.html 1");
    EXPECT_EQ(ofA[1], "A UpdateTitle " + vqtest::hexOf("L\x9Cil de l\x92"
                                                       "aigle"));
    EXPECT_EQ(ofA[2], "A Loaded");

    // The page at the view's rectangle, within it once resized, gone once hidden.
    int left = 0, top = 0, right = 0, bottom = 0;
    std::istringstream(vqtest::TempDir::read(dir.file("rect"))) >> left >> top >> right >> bottom;
    ASSERT_EQ(right - left, 400) << all;
    EXPECT_GT(darkPixels(dir.file("shown.png"), left, top, right, bottom), 200);
    EXPECT_GT(darkPixels(dir.file("resized.png"), left, top, left + 200, top + 150), 100);
    EXPECT_EQ(darkPixels(dir.file("resized.png"), left + 200, top, right, bottom), 0);
    EXPECT_EQ(darkPixels(dir.file("resized.png"), left, top + 150, right, bottom), 0);
    EXPECT_EQ(darkPixels(dir.file("hidden.png"), left, top, right, bottom), 0);

    // A link followed comes from the page, not from a load of the program; so do forward
    // and the history menu's second entry, chosen with the keys after going back.
    EXPECT_EQ(std::count(events.begin(), events.end(), "A UpdateUrl file:///" + pages + "/page2.html 0"), 3)
        << all;
    EXPECT_TRUE(has(events, "history 1")) << all;
    EXPECT_TRUE(has(events, "find autre 1")) << all;
    EXPECT_TRUE(has(events, "find zebre 0")) << all;
    EXPECT_TRUE(has(events, "selection " + vqtest::hexOf("autre"))) << all;

    std::string menu, clipboard;
    for (const auto& e : events) {
        if (e.rfind("menu ", 0) == 0)
            menu = e.substr(5);
        if (e.rfind("clipboard ", 0) == 0)
            clipboard = e.substr(10);
    }
    EXPECT_NE(menu.find(vqtest::hexOf("sans \x9Cuvre")), std::string::npos) << all;
    EXPECT_NE(clipboard.find(vqtest::hexOf("sans \x9Cuvre")), std::string::npos) << all;

    // The notification reaches the view under the pointer, naming the page that sent it.
    // The page that sent it is named by its address, one of the test's pages.
    const std::string sentFrom = "A Observe load=page from A file:///" + pages + "/page";
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const std::string& e) {
        return e.rfind(sentFrom, 0) == 0;
    })) << all;
    EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](const std::string& e) {
        return e.rfind("B Observe", 0) == 0;
    })) << all;
    EXPECT_TRUE(has(events, "exit 0")) << all;
}

// A page's script asks in the program's own dialog, answered with real clicks while the
// page waits: two confirmations (agreed, refused), a prompt with its default and typed text,
// one refused, then an alert. The page shows the answers it got in its title.
TEST(BrowserViewDisplay, APagesQuestionsAreAnsweredInTheProgramsDialog)
{
    if (const std::string tool = vqtest::missingTool({"Xvfb", "xauth", "xdotool", "iconv"}); !tool.empty())
        GTEST_SKIP() << tool << " is missing: install xvfb and xdotool";
    vqtest::TempDir dir;
    const std::string pages = pagesFolder();
    ASSERT_FALSE(pages.empty());
    drive(dir, "questions " VQ_BUILD_DIR "/tests/browser_probe '" + pages + "' " + dir.path());
    const auto [events, all] = printed(dir);
    EXPECT_TRUE(lines(dir.file("failures")).empty())
        << vqtest::TempDir::read(dir.file("failures")) << all << vqtest::TempDir::read(dir.file("stderr"));

    // Each question showed the items it needs, its text in the system's code page.
    struct Question
    {
        std::string message;
        std::vector<std::string> items;
        const char* field; // the first field's text when shown
    };
    const Question questions[] = {
        {"Continuer l\x92\x9Cuvre ?", {"940", "941"}, nullptr},
        {"Quitter ?", {"940", "941"}, nullptr},
        {"Votre nom ?", {"933", "940", "941"}, "Zo\xE9"},
        {"Rien ?", {"933", "940", "941"}, ""},
        {"Fini", {"940"}, nullptr},
    };
    for (const Question& q : questions) {
        SCOPED_TRACE(q.message);
        auto line = std::find_if(events.begin(), events.end(), [&](const std::string& e) {
            return e.rfind("dialog " + vqtest::hexOf(q.message) + " ", 0) == 0;
        });
        ASSERT_NE(line, events.end()) << all;
        std::istringstream words(line->substr(7 + 2 * q.message.size()));
        std::vector<std::string> items;
        std::string field = "-", word;
        while (words >> word) {
            if (word == "field")
                field = words >> word ? word : "";
            else
                items.push_back(word.substr(0, word.find(':')));
        }
        EXPECT_EQ(items, q.items);
        EXPECT_EQ(field, q.field ? vqtest::hexOf(q.field) : "-");
    }
    EXPECT_TRUE(has(events, "A UpdateTitle " + vqtest::hexOf("answers true false Zo\xE9! null"))) << all;
    EXPECT_TRUE(has(events, "exit 0")) << all;
}

// A number that xwininfo's description gives after "NAME: ", -1 when it has none.
int described(const std::string& description, const std::string& name)
{
    const size_t at = description.find("  " + name + ": ");
    return at == std::string::npos ? -1 : std::atoi(description.c_str() + at + name.size() + 4);
}

// A page's window.open on the real display: each window comes from the program's window
// creator, shaped by the features the page named and of the default window's size, shows
// the page with its title as the window's, and the page's window.close takes it off the
// screen.
TEST(BrowserViewDisplay, APagesWindowIsShapedByItsFeaturesAndClosesItself)
{
    if (const std::string tool = vqtest::missingTool({"Xvfb", "xauth", "xdotool", "xwininfo"}); !tool.empty())
        GTEST_SKIP() << tool << " is missing: install xvfb, xdotool and x11-utils";
    vqtest::TempDir dir;
    const std::string pages = pagesFolder();
    ASSERT_FALSE(pages.empty());
    drive(dir, "popup " VQ_BUILD_DIR "/tests/browser_probe '" + pages + "' " + dir.path());
    const auto [events, all] = printed(dir);
    EXPECT_TRUE(lines(dir.file("failures")).empty())
        << vqtest::TempDir::read(dir.file("failures")) << all << vqtest::TempDir::read(dir.file("stderr"));

    // page5's features, in the order its clicks open them: the flags the creator was asked
    // with, then the window's style bits, minimum size, tool bar, status bar and grow box;
    // and the window's size on the screen: its inside of 790 by 400 pixels within its frame
    // (4 pixels a side when it can be resized, 3 when not) and its caption of 19 pixels.
    struct Case
    {
        const char* features;
        const char* create;
        const char* window;
        int frame;
    };
    // WebKit tells the tool bar shown only when the page names it, the other bars always.
    const Case cases[] = {
        {"", "create 48C", "window 1814 200 218 0 1 1", 4},
        {"toolbar=yes", "create 1", "window 1814 200 252 1 1 1", 4},
        {"width=300,height=200,resizable=no", "create 484", "window 1804 0 0 0 1 0", 3},
        {"toolbar=yes,resizable=no", "create 4A4", "window 1804 0 0 1 1 0", 3},
    };
    std::vector<std::string> asked, made;
    for (const auto& e : events) {
        if (e.rfind("create ", 0) == 0)
            asked.push_back(e);
        if (e.rfind("window ", 0) == 0)
            made.push_back(e);
    }
    ASSERT_EQ(asked.size(), std::size(cases)) << all;
    ASSERT_EQ(made.size(), std::size(cases)) << all;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].features);
        EXPECT_EQ(asked[i], cases[i].create);
        EXPECT_EQ(made[i], cases[i].window);
        // On the X display: a window with the page's title, shown, then gone.
        const std::string window = vqtest::TempDir::read(dir.file("window" + std::to_string(i + 1)));
        EXPECT_NE(window.find("\"Ouverte\""), std::string::npos) << window;
        EXPECT_NE(window.find("Map State: IsViewable"), std::string::npos) << window;
        EXPECT_EQ(described(window, "Width"), 790 + 2 * cases[i].frame) << window;
        EXPECT_EQ(described(window, "Height"), 400 + 2 * cases[i].frame + 19) << window;
        EXPECT_EQ(vqtest::TempDir::read(dir.file("left" + std::to_string(i + 1))), "");
    }
    EXPECT_EQ(std::count(events.begin(), events.end(), "C UpdateTitle " + vqtest::hexOf("Ouverte")), 4)
        << all;
    EXPECT_EQ(std::count(events.begin(), events.end(), "C closed"), 4) << all;
    EXPECT_TRUE(has(events, "exit 0")) << all;
}

// A server that asks who the reader is gets the name and password typed in the program's
// dialog, and the page comes, in the drive script's mode: to a view ("login"), or to a
// blocking load ("fetch", "fetchobserve").
void answerTheServersQuestion(const char* mode)
{
    SCOPED_TRACE(mode);
    const std::string page = "<html><head><title>ouvert</title></head></html>";
    vqtest::LoopbackHttpServer server(
        {vqtest::LoopbackHttpServer::reply(401, "", "WWW-Authenticate: Basic realm=\"Abonnes\"\r\n"),
         vqtest::LoopbackHttpServer::reply(200, page, "Content-Type: text/html\r\n")});
    vqtest::TempDir dir;
    const std::string pages = pagesFolder();
    ASSERT_FALSE(pages.empty());
    drive(dir, std::string(mode) + " " VQ_BUILD_DIR "/tests/browser_probe '" + pages + "' " + server.url() +
                   "/abonnes.html " + dir.path());
    const auto [events, all] = printed(dir);
    EXPECT_TRUE(lines(dir.file("failures")).empty())
        << vqtest::TempDir::read(dir.file("failures")) << all << vqtest::TempDir::read(dir.file("stderr"));
    EXPECT_TRUE(has(events, std::string(mode) == "login" ? "A UpdateTitle " + vqtest::hexOf("ouvert")
                                                         : "fetched 0 " + vqtest::hexOf(page)))
        << all;
    const auto requests = server.requests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[0].find("Authorization:"), std::string::npos) << requests[0];
    EXPECT_NE(requests[1].find("Authorization: Basic " + vqtest::base64("anne:s3cret") + "\r\n"),
              std::string::npos)
        << requests[1];
    EXPECT_TRUE(has(events, "exit 0")) << all;
}

// A view hidden keeps what it drew last and shows it again first: covered before it was
// hidden, it shows none of the page left once shown again, and then the page as it became
// unseen.
TEST(BrowserViewDisplay, ACoveredViewShownAgainShowsNothingOfThePageLeft)
{
    if (const std::string tool = missingTool(); !tool.empty())
        GTEST_SKIP() << tool << " is missing";
    vqtest::TempDir dir;
    const std::string pages = pagesFolder();
    ASSERT_FALSE(pages.empty());
    drive(dir, "cover " VQ_BUILD_DIR "/tests/browser_probe '" + pages + "' " + dir.path());
    const auto [events, all] = printed(dir);
    EXPECT_TRUE(lines(dir.file("failures")).empty())
        << vqtest::TempDir::read(dir.file("failures")) << all << vqtest::TempDir::read(dir.file("stderr"));
    EXPECT_TRUE(has(events, "done cover")) << all;
    EXPECT_TRUE(has(events, "exit 0")) << all;
}

// Work put off in a hidden page until the screen's other pages have drawn waits for a page
// whose load is slow to end (its picture comes a byte every 50 ms), then runs.
TEST(BrowserViewDisplay, APageLeftRunsWhatItPutOffOnlyOnceTheShownPageHasLoaded)
{
    if (const std::string tool = missingTool(); !tool.empty())
        GTEST_SKIP() << tool << " is missing";
    const std::string picture = "HTTP/1.1 200 OK\r\nContent-Type: image/gif\r\nContent-Length: 1\r\n\r\nx";
    vqtest::LoopbackHttpServer server(
        {vqtest::LoopbackHttpServer::reply(200, "<html><body>lent<img src=\"/slow.gif\"></body></html>",
                                           "Content-Type: text/html\r\n"),
         vqtest::LoopbackHttpServer::dripped(picture)});
    vqtest::TempDir dir;
    const std::string pages = pagesFolder();
    ASSERT_FALSE(pages.empty());
    drive(dir, "drawn " VQ_BUILD_DIR "/tests/browser_probe '" + pages + "' " + server.url() + "/slow.html " +
                   dir.path());
    const auto [events, all] = printed(dir);
    EXPECT_TRUE(lines(dir.file("failures")).empty())
        << vqtest::TempDir::read(dir.file("failures")) << all << vqtest::TempDir::read(dir.file("stderr"));
    EXPECT_TRUE(has(events, "exit 0")) << all;
}

// A right click held a moment, as a person's is: the page takes the press, and the menu shown
// for it stays up once the button is let go, until the person closes it.
TEST(BrowserViewDisplay, ThePagesRightClickMenuStaysUpWhenTheButtonIsLetGo)
{
    if (const std::string tool = vqtest::missingTool({"Xvfb", "xauth", "xdotool"}); !tool.empty())
        GTEST_SKIP() << tool << " is missing";
    vqtest::TempDir dir;
    const std::string pages = pagesFolder();
    ASSERT_FALSE(pages.empty());
    drive(dir, "context " VQ_BUILD_DIR "/tests/browser_probe '" + pages + "' " + dir.path());
    const auto [events, all] = printed(dir);
    EXPECT_TRUE(lines(dir.file("failures")).empty())
        << vqtest::TempDir::read(dir.file("failures")) << all << vqtest::TempDir::read(dir.file("stderr"));
    EXPECT_EQ(vqtest::TempDir::read(dir.file("menu")), "menu stayed\n") << all;
    EXPECT_TRUE(has(events, "menuanswer -1")) << "closed with Escape, nothing chosen\n" << all;
    EXPECT_TRUE(has(events, "exit 0")) << all;
}

// The engine's page processes killed under both views: each view loads its page again
// and shows it, once; killed again, the views leave their pages as they are.
TEST(BrowserViewDisplay, AViewWhosePageProcessEndsLoadsItsPageAgainOnce)
{
    if (const std::string tool = vqtest::missingTool({"Xvfb", "xauth", "xdotool", "import", "convert", "ps"});
        !tool.empty())
        GTEST_SKIP() << tool << " is missing";
    vqtest::TempDir dir;
    const std::string pages = pagesFolder();
    ASSERT_FALSE(pages.empty());
    drive(dir, "crash " VQ_BUILD_DIR "/tests/browser_probe '" + pages + "' " + dir.path());
    const auto [events, all] = printed(dir);
    const std::string err = vqtest::TempDir::read(dir.file("stderr"));
    EXPECT_TRUE(lines(dir.file("failures")).empty()) << all << err;
    for (const char* view : {"A", "B"})
        EXPECT_EQ(std::count(events.begin(), events.end(), std::string(view) + " Loaded"), 2) << view << "\n"
                                                                                              << all << err;
    auto times = [&err](const std::string& what) {
        int n = 0;
        for (size_t at = err.find(what); at != std::string::npos; at = err.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(times("browser: the page's process crashed\n"), 4) << "each view, twice\n" << err;
    EXPECT_EQ(times("browser: the page loaded again\n"), 2) << err;
    int left = 0, top = 0, right = 0, bottom = 0;
    for (const auto& e : events)
        if (e.rfind("rect ", 0) == 0)
            std::istringstream(e.substr(5)) >> left >> top >> right >> bottom;
    ASSERT_GT(right, left) << all;
    EXPECT_GT(darkPixels(dir.file("shown.png"), left, top, right, bottom), 200) << "the page drawn again";
    EXPECT_TRUE(has(events, "exit 0")) << all;
}

// A page's load and a blocking one started by the program's own loop: the blocking load's
// question waits for the reader as a page's does.
TEST(BrowserViewDisplay, AServersQuestionForCredentialsIsAnsweredInTheProgramsDialog)
{
    if (const std::string tool = vqtest::missingTool({"Xvfb", "xauth", "xdotool", "iconv"}); !tool.empty())
        GTEST_SKIP() << tool << " is missing: install xvfb and xdotool";
    for (const char* mode : {"login", "fetch"})
        answerTheServersQuestion(mode);
}

// A reader who takes longer to type the name and password than the program waits for a
// server's answer: the server has answered, and the page still comes once they are typed,
// where the wait's end took the page for one whose server never answered.
TEST(BrowserViewDisplay, AReaderSlowToAnswerTheServersQuestionStillGetsThePage)
{
    if (const std::string tool = vqtest::missingTool({"Xvfb", "xauth", "xdotool", "iconv"}); !tool.empty())
        GTEST_SKIP() << tool << " is missing: install xvfb and xdotool";
    setenv("VQ_PROBE_NET_WAIT", "1000", 1);
    setenv("VQ_DRIVE_READER_PAUSE", "2.5", 1);
    answerTheServersQuestion("login");
    unsetenv("VQ_DRIVE_READER_PAUSE");
    unsetenv("VQ_PROBE_NET_WAIT");
}

// A blocking load started inside the engine's signal (a page's notification heard): its
// dialog's wait runs inside GLib's dispatch, and must still read the display's events for
// the typed name and password to reach it.
TEST(BrowserViewDisplay, ABlockingLoadStartedInsideTheEnginesSignalAsksWithoutFreezing)
{
    if (const std::string tool = vqtest::missingTool({"Xvfb", "xauth", "xdotool", "iconv"}); !tool.empty())
        GTEST_SKIP() << tool << " is missing: install xvfb and xdotool";
    answerTheServersQuestion("fetchobserve");
}

// Every address the pages ask for gets this page: it shows its user agent as its title, asks
// for the advertising script and another script, and has the notification link at its top
// left.
const char kAgentPage[] =
    "<html><head><title>agent</title>"
    "<script src=\"http://ads.adserver.example/display/show_ads.js\"></script>"
    "<script src=\"http://ads.adserver.example/display/other.js\"></script>"
    "<script>document.title = navigator.userAgent;</script></head>"
    "<body><a href=\"http://www.vastoria.example/observe?topic=JQTOPIC&amp;load=page\" "
    "style=\"position:absolute;left:0;top:0;width:300px;height:100px;display:block\">Observer</a>"
    "</body></html>";

// A page whose server takes the request and never answers (the proxy holds it open): once
// the wait for an answer has passed, the view says the page could not be shown, under its
// own title, where it stayed white until Stop.
TEST(BrowserViewDisplay, APageWhoseServerNeverAnswersSaysSoAfterTheWait)
{
    if (const std::string tool = missingTool(); !tool.empty())
        GTEST_SKIP() << tool << " is missing: install xvfb, xdotool and imagemagick";
    const std::string pages = pagesFolder();
    ASSERT_FALSE(pages.empty());
    vqtest::LoopbackHttpServer proxy({vqtest::LoopbackHttpServer::held()});
    vqtest::TempDir dir;
    setenv("VQ_PROBE_NET_WAIT", "2000", 1);
    const std::string unavailable = vqtest::hexOf("Page indisponible");
    drive(dir, "engine " VQ_BUILD_DIR "/tests/browser_probe http://www.vastoria.example/lent.html "
               "'file:///" +
                   pages + "/page1.html' " + std::to_string(proxy.port()) + " " + dir.path() +
                   " 'browser: a page' 'A UpdateTitle " + unavailable + "'");
    unsetenv("VQ_PROBE_NET_WAIT");
    const auto [events, all] = printed(dir);
    const std::string stderrText = vqtest::TempDir::read(dir.file("stderr"));
    EXPECT_TRUE(lines(dir.file("failures")).empty()) << all << stderrText;
    EXPECT_TRUE(has(events, "A UpdateTitle " + unavailable)) << all;
    // The failure page ends as the failed load it stands for: no page of the site to keep.
    EXPECT_TRUE(has(events, "A LoadFailed")) << all;
    EXPECT_NE(stderrText.find("browser: a page's server gave no answer in 2 s\n"), std::string::npos)
        << stderrText;
    EXPECT_GE(proxy.requests().size(), 1u) << "the page was asked for";
    EXPECT_TRUE(has(events, "exit 0")) << all;
}

// A page of the disk the engine is slow to read, its processes starved on a loaded machine,
// shows once read: the wait for a server that never answers, which put the failure page
// ("Cette page n'a pas pu être affichée", its file said missing) in its place, is only a
// server's.
TEST(BrowserViewDisplay, ALocalPageTheEngineIsSlowToReadShowsOnceReadNotTheFailurePage)
{
    if (const std::string tool = vqtest::missingTool({"Xvfb", "xauth", "xdotool", "import", "convert", "ps"});
        !tool.empty())
        GTEST_SKIP() << tool << " is missing";
    const std::string pages = pagesFolder();
    ASSERT_FALSE(pages.empty());
    vqtest::TempDir dir;
    setenv("VQ_PROBE_NET_WAIT", "2000", 1);
    drive(dir, "stall " VQ_BUILD_DIR "/tests/browser_probe '" + pages + "' " + dir.path());
    unsetenv("VQ_PROBE_NET_WAIT");
    const auto [events, all] = printed(dir);
    const std::string err = vqtest::TempDir::read(dir.file("stderr"));
    EXPECT_TRUE(lines(dir.file("failures")).empty()) << all << err;
    EXPECT_TRUE(has(events, "B UpdateTitle " + vqtest::hexOf("Questions"))) << all;
    EXPECT_FALSE(has(events, "B UpdateTitle " + vqtest::hexOf("Page indisponible"))) << all;
    EXPECT_FALSE(has(events, "B LoadFailed")) << all;
    EXPECT_EQ(err.find("gave no answer"), std::string::npos) << err;
    EXPECT_TRUE(has(events, "exit 0")) << all;
}

// A page that asks for sound on a display whose sound server takes the connection and never
// answers: the page goes on at once, silent (the engine's sound left off, as the program's
// own search for an output found none), where opening the engine's output held it half a
// minute, and with it each new Flash movie.
TEST(BrowserViewDisplay, APageAskingForSoundIsNotHeldByASoundServerThatNeverAnswers)
{
    if (const std::string tool = missingTool(); !tool.empty())
        GTEST_SKIP() << tool << " is missing: install xvfb, xdotool and imagemagick";
    vqtest::SilentSoundServer sound;
    vqtest::LoopbackHttpServer proxy({vqtest::LoopbackHttpServer::held()});
    vqtest::TempDir dir;
    const std::string page =
        dir.write("sound.html",
                  "<html><head><script>var kind = typeof AudioContext;"
                  "if (kind != 'undefined') { try { new AudioContext(); } catch (e) { kind = 'refused'; } }"
                  "document.title = 'son ' + kind;</script></head><body>son</body></html>");
    std::string url;
    ASSERT_TRUE(VqWindowsPathOf(page, &url));
    std::replace(url.begin(), url.end(), '\\', '/');
    url = "file:///" + url;
    const std::string silent = vqtest::hexOf("son undefined");
    vqtest::xvfbScript(dir.path(), "PULSE_SERVER=" + sound.address(),
                       VQ_SOURCE_DIR "/tests/browser/drive_view.sh engine " VQ_BUILD_DIR
                                     "/tests/browser_probe '" +
                           url + "' '" + url + "' " + std::to_string(proxy.port()) + " " + dir.path() +
                           " - 'A UpdateTitle " + silent + "' 'B UpdateTitle " + silent + "'");
    const auto [events, all] = printed(dir);
    const std::string stderrText = vqtest::TempDir::read(dir.file("stderr"));
    EXPECT_TRUE(lines(dir.file("failures")).empty()) << all << stderrText;
    EXPECT_TRUE(has(events, "A UpdateTitle " + silent)) << all;
    EXPECT_TRUE(has(events, "B UpdateTitle " + silent)) << all;
    EXPECT_GT(sound.connections(), 0) << "the output was looked for";
    EXPECT_TRUE(has(events, "exit 0")) << all;
}

TEST(BrowserViewDisplay, PagesGetTheUserAgentProxyScriptFilterAndTrustedNotifications)
{
    if (const std::string tool = missingTool(); !tool.empty())
        GTEST_SKIP() << tool << " is missing: install xvfb, xdotool and imagemagick";
    vqtest::LoopbackHttpServer proxy(
        {vqtest::LoopbackHttpServer::reply(200, kAgentPage, "Content-Type: text/html\r\n")});
    vqtest::TempDir dir;
    drive(dir, "engine " VQ_BUILD_DIR "/tests/browser_probe http://www.vastoria.example/agent.html "
               "http://elsewhere.example/agent.html " +
                   std::to_string(proxy.port()) + " " + dir.path());
    const auto [events, all] = printed(dir);
    const std::string stderrText = vqtest::TempDir::read(dir.file("stderr"));
    EXPECT_TRUE(lines(dir.file("failures")).empty()) << all << stderrText;

    // The pages see the engine's user agent with the program's suffix, and so does the
    // server.
    const std::string suffix = vqtest::hexOf(" - VastoriaProbe");
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const std::string& e) {
        return e.rfind("A UpdateTitle " + vqtest::hexOf("Mozilla/5.0"), 0) == 0 && e.size() > suffix.size() &&
               e.compare(e.size() - suffix.size(), suffix.size(), suffix) == 0;
    })) << all;
    const auto requests = proxy.requests();
    std::string asked;
    for (const auto& r : requests)
        asked += r.substr(0, r.find("\r\n")) + "\n";
    auto count = [&](const std::string& text) {
        return std::count_if(requests.begin(), requests.end(),
                             [&](const std::string& r) { return r.find(text) != std::string::npos; });
    };
    // Through the proxy: the pages and the other script, never the advertising one.
    EXPECT_EQ(count("GET http://www.vastoria.example/agent.html "), 2) << asked;
    EXPECT_EQ(count("GET http://elsewhere.example/agent.html "), 1) << asked;
    EXPECT_GE(count("GET http://ads.adserver.example/display/other.js "), 1) << asked;
    EXPECT_EQ(count("show_ads.js"), 0) << asked;
    EXPECT_EQ(count("/observe?"), 0) << asked;
    for (const auto& r : requests) {
        EXPECT_FALSE(r.empty()) << "a connection left unused is not a request";
        EXPECT_NE(r.find(" - VastoriaProbe\r\n"), std::string::npos) << r.substr(0, r.find("\r\n\r\n"));
    }

    // The product's site may notify; the other site's page may not, and is traced.
    EXPECT_TRUE(has(events, "A Observe load=page from A http://www.vastoria.example")) << all;
    EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](const std::string& e) {
        return e.rfind("B Observe", 0) == 0;
    })) << all;
    EXPECT_NE(stderrText.find("#observe address refused from http://elsewhere.example"), std::string::npos)
        << stderrText;
    EXPECT_TRUE(has(events, "exit 0")) << all;

    // The engine's site data and its compiled filter are in the profile's private folders.
    const std::string profile =
        vqtest::commandOutput("find " + dir.path() + " -type d -name filters -printf '%h'");
    ASSERT_FALSE(profile.empty()) << vqtest::commandOutput("find " + dir.path());
    for (const char* folder : {"", "/data", "/cache", "/filters"})
        EXPECT_EQ(vqtest::commandOutput("stat -c %a " + profile + folder), "700\n") << folder;
}

// The program's functions offered to pages: a page of the reader's own files and one of the
// trusted site over TLS (its certificate from the service's authority) call them and get the
// answer; a local file outside the reader's folders is offered them and refused, and traced; a site
// over plain http is not offered them; the message channel itself is out of every page's
// reach, so a page can neither post on it nor wrap it to learn what the reader's object sends.
TEST(BrowserViewDisplay, PagesOfTheReaderAndItsSiteOverTlsCallTheProgramsFunctionsOthersAreRefused)
{
    if (const std::string tool = vqtest::missingTool({"Xvfb", "xauth", "xdotool", "openssl"}); !tool.empty())
        GTEST_SKIP() << tool << " is missing: install xvfb, xdotool and openssl";
    auto pageText = [](const char* name) {
        std::ifstream in(std::string(VQ_TEST_DATA) + "/browser/" + name);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string page = pageText("page6.html");
    const std::string channel = pageText("page7.html");
    const std::string wrapping = pageText("page8.html");
    ASSERT_FALSE(page.empty());
    ASSERT_FALSE(channel.empty());
    ASSERT_FALSE(wrapping.empty());
    const std::string pages = pagesFolder();
    ASSERT_FALSE(pages.empty());
    vqtest::TestCertificates certificates;
    ASSERT_TRUE(certificates.ok);
    const std::string html = "Content-Type: text/html\r\n";
    vqtest::LoopbackHttpServer site({vqtest::LoopbackHttpServer::reply(200, page, html)},
                                    certificates.identity("host"));
    vqtest::LoopbackHttpServer siteChannel({vqtest::LoopbackHttpServer::reply(200, channel, html)},
                                           certificates.identity("host"));
    vqtest::LoopbackHttpServer siteWrapping({vqtest::LoopbackHttpServer::reply(200, wrapping, html)},
                                            certificates.identity("host"));
    // A page of the web: a local file outside the reader's folders.
    vqtest::TempDir outside;
    outside.write("page6.html", page);
    std::string other;
    ASSERT_TRUE(VqWindowsPathOf(outside.file("page6.html"), &other));
    std::replace(other.begin(), other.end(), '\\', '/');
    other = "file:///" + other;
    setenv("VQ_SERVICE_CA", certificates.authority().c_str(), 1);
    const std::string answer = vqtest::hexOf("answer echo(-2:Zo\xE9)");
    const std::string refused = vqtest::hexOf("refused");
    const std::string absent = vqtest::hexOf("absent");
    struct Case
    {
        std::string first, site;
        bool answered;
        std::string title; // A's title, its answer when it is answered
    };
    const Case cases[] = {
        {"file:///" + pages + "/page6.html", site.url(), true, answer},
        {site.url() + "/page6.html", site.url(), true, answer},
        {"http://www.vastoria.example/page6.html", "http://www.vastoria.example/", false, absent},
        {siteChannel.url() + "/page7.html", siteChannel.url(), false, absent},
        {siteWrapping.url() + "/page8.html", siteWrapping.url(), true, answer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        vqtest::LoopbackHttpServer proxy({vqtest::LoopbackHttpServer::reply(200, page, html)});
        vqtest::TempDir dir;
        setenv("VQ_PROBE_SITE", c.site.c_str(), 1);
        // The run ends once both views have their titles and B's call is traced.
        drive(dir, "engine " VQ_BUILD_DIR "/tests/browser_probe " + c.first + " " + other + " " +
                       std::to_string(proxy.port()) + " " + dir.path() +
                       " '#JqService call refused' 'A UpdateTitle " + c.title + "' 'B UpdateTitle " +
                       refused + "'");
        const auto [events, all] = printed(dir);
        const std::string stderrText = vqtest::TempDir::read(dir.file("stderr"));
        EXPECT_TRUE(lines(dir.file("failures")).empty()) << all << stderrText;
        EXPECT_TRUE(has(events, "A UpdateTitle " + c.title)) << all << stderrText;
        // An answered page was asked from (by A at least: B may leave it before its answer),
        // the site's with its origin; a refused one never reached the program, nor did the
        // outside file.
        const std::string called = " echo -2 " + vqtest::hexOf("Zo\xE9");
        const auto asked = std::count_if(events.begin(), events.end(), [&](const std::string& e) {
            return e.rfind("appfun ", 0) == 0 && e.size() > called.size() &&
                   e.compare(e.size() - called.size(), called.size(), called) == 0;
        });
        if (c.answered)
            EXPECT_GE(asked, 1) << all;
        else
            EXPECT_EQ(asked, 0) << all;
        EXPECT_LE(asked, 2) << all;
        if (c.answered && c.first.rfind("https:", 0) == 0)
            EXPECT_TRUE(has(events, "appfun " + VqUrlOrigin(c.site) + called)) << all;
        EXPECT_TRUE(has(events, "B UpdateTitle " + refused)) << all;
        EXPECT_NE(stderrText.find("#JqService call refused from"), std::string::npos) << stderrText;
        EXPECT_TRUE(has(events, "exit 0")) << all;
    }
    unsetenv("VQ_PROBE_SITE");
    unsetenv("VQ_SERVICE_CA");
}

// A script of one of the reader's own pages cut short on the disk (it does not parse) or
// changed (it names what nothing defines, or calls on what it left undefined) has its file
// named as a damaged file, where the page showed nothing and said nothing; the same scripts
// in a page of the web name nothing. A sound script whose timer later meets a value it did not
// expect is not damaged.
TEST(BrowserViewDisplay, AnOwnPagesScriptCutOrChangedNamesItsFile)
{
    if (const std::string tool = missingTool(); !tool.empty())
        GTEST_SKIP() << tool << " is missing: install xvfb, xauth, xdotool and imagemagick";
    const std::pair<const char*, const char*> files[] = {
        {"page.html", "<html><head><title>avant</title><script src=\"cut.js\"></script>"
                      "<script src=\"changed.js\"></script><script src=\"typed.js\"></script>"
                      "<script src=\"later.js\"></script>"
                      "<script>sum(1, 2);</script>"
                      "</head><body>page</body></html>"},
        {"cut.js", "function sum(a, b) {\n  return a +"},
        {"changed.js", "var title = documemt.title;\n"},
        {"typed.js", "var movie;\nmovie.play();\n"},
        // The title ends the drive only once the timer's error has been reported.
        {"later.js", "setTimeout(function () {\n  setTimeout(function () { document.title = 'fin'; }, 0);\n"
                     "  var movie;\n  movie.play();\n}, 0);\n"},
    };
    vqtest::TempDir own, web;
    for (const auto& [name, text] : files) {
        own.write(name, text);
        web.write(name, text);
    }
    std::string ownFolder, webPage;
    ASSERT_TRUE(VqWindowsPathOf(own.path(), &ownFolder));
    ASSERT_TRUE(VqWindowsPathOf(web.file("page.html"), &webPage));
    std::replace(webPage.begin(), webPage.end(), '\\', '/');
    const auto named = [&](const char* name) {
        std::string path;
        EXPECT_TRUE(VqWindowsPathOf(own.file(name), &path));
        return "damaged " + vqtest::hexOf(path);
    };
    setenv("VQ_PROBE_MOUNTS", ("res=" + ownFolder).c_str(), 1);
    vqtest::LoopbackHttpServer proxy({vqtest::LoopbackHttpServer::reply(200, "", "")});
    vqtest::TempDir dir;
    const std::string ended = vqtest::hexOf("fin");
    drive(dir, "engine " VQ_BUILD_DIR "/tests/browser_probe vqpage://local/res/page.html file:///" + webPage +
                   " " + std::to_string(proxy.port()) + " " + dir.path() + " - 'A UpdateTitle " + ended +
                   "' 'B UpdateTitle " + ended + "' '" + named("cut.js") + "' '" + named("changed.js") +
                   "' '" + named("typed.js") + "'");
    unsetenv("VQ_PROBE_MOUNTS");
    const auto [events, all] = printed(dir);
    EXPECT_TRUE(lines(dir.file("failures")).empty()) << all;
    EXPECT_TRUE(has(events, named("cut.js"))) << all;
    EXPECT_TRUE(has(events, named("changed.js"))) << all;
    EXPECT_TRUE(has(events, named("typed.js"))) << all;
    EXPECT_FALSE(has(events, named("later.js"))) << all;
    for (const std::string& e : events)
        if (e.rfind("damaged ", 0) == 0)
            EXPECT_TRUE(e == named("cut.js") || e == named("changed.js") || e == named("typed.js"))
                << e << "\n"
                << all;
    EXPECT_TRUE(has(events, "exit 0")) << all;
}

// Every frame is judged by its own origin, whatever page holds it: a frame of the trusted
// site over TLS is answered inside one of the reader's pages and inside a foreign page; a
// frame of another https origin gets nothing inside the reader's page or the site's; a frame
// of the reader's own files inside a local file outside its folders is answered, and that
// page can neither reach into the frame for its JqService nor pass for it; a frame outside the
// reader's folders that gives itself the address of one of the reader's pages in its history
// is still refused. The page (page9) and its frame (page10) each call the program's function;
// the title reads what each got.
TEST(BrowserViewDisplay, EachFrameIsJudgedByItsOwnOriginNotByThePageHoldingIt)
{
    if (const std::string tool = vqtest::missingTool({"Xvfb", "xauth", "xdotool", "openssl"}); !tool.empty())
        GTEST_SKIP() << tool << " is missing: install xvfb, xdotool and openssl";
    const std::string holder = vqtest::TempDir::read(std::string(VQ_TEST_DATA) + "/browser/page9.html");
    const std::string inner = vqtest::TempDir::read(std::string(VQ_TEST_DATA) + "/browser/page10.html");
    ASSERT_FALSE(holder.empty());
    ASSERT_FALSE(inner.empty());
    const std::string pages = pagesFolder();
    ASSERT_FALSE(pages.empty());
    vqtest::TestCertificates certificates;
    ASSERT_TRUE(certificates.ok);
    const std::string html = "Content-Type: text/html\r\n";
    // Three https origins: one holding pages, two serving frames.
    vqtest::LoopbackHttpServer holding({vqtest::LoopbackHttpServer::reply(200, holder, html)},
                                       certificates.identity("host"));
    vqtest::LoopbackHttpServer framing({vqtest::LoopbackHttpServer::reply(200, inner, html)},
                                       certificates.identity("host"));
    vqtest::LoopbackHttpServer foreign({vqtest::LoopbackHttpServer::reply(200, inner, html)},
                                       certificates.identity("host"));
    // A page of the web: a local file outside the reader's folders.
    vqtest::TempDir outside;
    outside.write("page9.html", holder);
    outside.write("page10.html", inner);
    std::string other;
    ASSERT_TRUE(VqWindowsPathOf(outside.file("page9.html"), &other));
    std::replace(other.begin(), other.end(), '\\', '/');
    // The frame's address after "#", escaped so that the holder's own address ends at its name.
    auto holding9 = [](const std::string& page, const std::string& frame) {
        std::string escaped;
        for (char ch : frame)
            escaped += ch == '/'   ? "%2F"
                       : ch == ':' ? "%3A"
                       : ch == '%' ? "%25"
                       : ch == '#' ? "%23"
                                   : std::string(1, ch);
        return page + "#" + escaped;
    };
    const std::string own9 = "file:///" + pages + "/page9.html";
    const std::string ownFrame = "file://" + std::string(VQ_TEST_DATA) + "/browser/page10.html";
    setenv("VQ_SERVICE_CA", certificates.authority().c_str(), 1);
    setenv("VQ_PROBE_OWN", pages.c_str(), 1);
    // As the reader's own requests reach its service first, the engine takes the service's
    // certificate for a frame of it as it does for a page.
    setenv("VQ_PROBE_REACHED", (framing.url() + "/test.htm").c_str(), 1);
    const std::string answer = "answer echo(-2:Zo\xE9)";
    struct Case
    {
        std::string first, site, title; // A's page, the trusted site, A's title
        std::string frameOrigin;        // the origin the answered frame is asked from, if any
    };
    const Case cases[] = {
        {holding9(own9, framing.url() + "/page10.html"), framing.url(), answer + "|" + answer + "|none",
         VqUrlOrigin(framing.url())},
        {holding9(own9, foreign.url() + "/page10.html"), framing.url(), answer + "|refused|none", ""},
        {holding9(holding.url() + "/page9.html", foreign.url() + "/page10.html"), holding.url(),
         answer + "|refused|none", ""},
        {holding9(holding.url() + "/page9.html", framing.url() + "/page10.html"), framing.url(),
         "refused|" + answer + "|none", VqUrlOrigin(framing.url())},
        // A frame outside the reader's folders that names itself one of the reader's pages.
        {holding9(own9, holding9("file://" + outside.file("page10.html"), ownFrame)), framing.url(),
         answer + "|refused|none", ""},
    };
    // B: the outside file holding a frame of the reader's own files, in every run.
    const std::string bTitle = vqtest::hexOf("refused|" + answer + "|none");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        vqtest::LoopbackHttpServer proxy({vqtest::LoopbackHttpServer::reply(200, inner, html)});
        vqtest::TempDir dir;
        setenv("VQ_PROBE_SITE", c.site.c_str(), 1);
        drive(dir, "engine " VQ_BUILD_DIR "/tests/browser_probe '" + c.first + "' '" +
                       holding9("file:///" + other, ownFrame) + "' " + std::to_string(proxy.port()) + " " +
                       dir.path() + " - 'A UpdateTitle " + vqtest::hexOf(c.title) + "' 'B UpdateTitle " +
                       bTitle + "'");
        const auto [events, all] = printed(dir);
        const std::string stderrText = vqtest::TempDir::read(dir.file("stderr"));
        EXPECT_TRUE(lines(dir.file("failures")).empty()) << all << stderrText;
        EXPECT_TRUE(has(events, "A UpdateTitle " + vqtest::hexOf(c.title))) << all << stderrText;
        EXPECT_TRUE(has(events, "B UpdateTitle " + bTitle)) << all << stderrText;
        // No page's reach into its frame ever got to the program.
        for (const std::string& e : events)
            EXPECT_EQ(e.find(" echo -2 " + vqtest::hexOf("vol")), std::string::npos) << e;
        if (!c.frameOrigin.empty())
            EXPECT_TRUE(has(events, "appfun " + c.frameOrigin + " echo -2 " + vqtest::hexOf("Zo\xE9")))
                << all;
        EXPECT_TRUE(has(events, "exit 0")) << all;
    }
    unsetenv("VQ_PROBE_REACHED");
    unsetenv("VQ_PROBE_OWN");
    unsetenv("VQ_PROBE_SITE");
    unsetenv("VQ_SERVICE_CA");
}

// The print preview on the real display: the engine prints the page into a private file,
// which a view of its own shows in the page's place; a second preview command brings the
// page back and the file goes. The file is read by poppler's tools.
TEST(BrowserViewDisplay, ThePrintPreviewShowsTheEnginesPrintInThePagesPlace)
{
    if (const std::string tool = vqtest::missingTool({"Xvfb", "xauth", "xdotool", "import", "pdftotext"});
        !tool.empty())
        GTEST_SKIP() << tool << " is missing: install xvfb, imagemagick and poppler-utils";
    vqtest::TempDir dir;
    const std::string pages = pagesFolder();
    ASSERT_FALSE(pages.empty());
    {
        std::ofstream script(dir.file("run.sh"));
        script
            << ". " VQ_SOURCE_DIR "/tests/support/nap.sh\n"
            << "out=" << dir.path() << "; mkdir -p $out/tmp; : >$out/commands\n"
            << "TMPDIR=$out/tmp " VQ_BUILD_DIR "/tests/browser_probe 'file:///" << pages
            << "/page1.html' $out/commands >$out/events 2>$out/stderr &\n"
            << "pid=$!\n"
            << "wait_for() { for _ in $(seq 1 400); do [ \"$(grep -cxF \"$1\" $out/events)\" -ge ${2:-1} ] "
               "&& return 0; nap 0.05; done; echo \"never: $1\" >>$out/failures; return 1; }\n"
            << "shot() { import -window root png:$out/$1.png 2>/dev/null; }\n"
            // Dark pixels in A's rectangle of a shot; shots are taken until the test holds.
            << "dark() { convert $out/$1.png -crop $geometry +repage -colorspace gray -threshold 40% "
               "-format '%[fx:int(w*h*(1-mean))]' info: 2>/dev/null; }\n"
            << "shot_until() { for _ in $(seq 1 ${3:-120}); do shot $1; n=$(dark $1); echo \"$1 $n\" "
               ">>$out/counts; "
               "eval \"$2\" && return 0; "
               "nap 0.25; done; echo \"never: $1\" >>$out/failures; }\n"
            << "wait_for 'A Loaded'; read -r _ l t r b < <(grep '^rect ' $out/events)\n"
            << "geometry=$((r - l))x$((b - t))+$l+$t\n"
            << "shot_until page '[ ${n:-0} -gt 200 ]'; page=$n\n"
            << "echo preview >>$out/commands; wait_for 'done preview'\n"
            << "for _ in $(seq 1 200); do f=$(ls $out/tmp/vastoria-preview-*/preview.pdf 2>/dev/null) "
               "&& [ -s \"$f\" ] && break; nap 0.05; done\n"
            // The preview has drawn the printed page once its text and tool bar stay as they are;
            // by then the engine has written the whole file, which may still grow before. Its
            // view reads the file only once printed, which a loaded machine takes a minute to.
            << "steady() { [ ${n:-0} -gt 300 ] && [ \"$n\" = \"${seen:-}\" ]; local ok=$?; seen=$n; return "
               "$ok; }\n"
            << "shot_until preview steady 360\n"
            << "stat -c %a $(dirname \"$f\") >$out/mode; cp \"$f\" $out/preview.pdf\n"
            << "echo preview >>$out/commands; wait_for 'done preview' 2\n"
            << "shot_until back '[ ${n:-0} -lt $((page + page / 20 + 10)) ]'; ls $out/tmp >$out/left\n"
            << "echo quit >>$out/commands; wait $pid\n";
    }
    vqtest::xvfbScript(dir.path(), "", dir.file("run.sh"));
    const std::string events = vqtest::TempDir::read(dir.file("events"));
    ASSERT_TRUE(lines(dir.file("failures")).empty())
        << vqtest::TempDir::read(dir.file("failures")) << vqtest::TempDir::read(dir.file("counts")) << events;
    // The preview is the engine's print of the page, kept where only the reader reads it.
    EXPECT_EQ(vqtest::TempDir::read(dir.file("mode")), "700\n");
    const std::string text = vqtest::commandOutput("pdftotext -layout '" + dir.file("preview.pdf") + "' -");
    EXPECT_NE(text.find("oiseau-mouche"), std::string::npos) << text;
    // It stands in the page's rectangle; the page comes back as it was, and the file goes.
    int left = 0, top = 0, right = 0, bottom = 0;
    std::istringstream(events.substr(events.find("rect "))).ignore(5) >> left >> top >> right >> bottom;
    ASSERT_EQ(right - left, 400) << events;
    const int page = darkPixels(dir.file("page.png"), left, top, right, bottom);
    const int preview = darkPixels(dir.file("preview.png"), left, top, right, bottom);
    const int back = darkPixels(dir.file("back.png"), left, top, right, bottom);
    EXPECT_GT(page, 200);
    EXPECT_GT(std::abs(preview - page), page / 5) << "page " << page << ", preview " << preview;
    EXPECT_LT(std::abs(back - page), page / 20 + 10) << "page " << page << ", back " << back;
    EXPECT_EQ(vqtest::TempDir::read(dir.file("left")), "");
}

} // namespace
