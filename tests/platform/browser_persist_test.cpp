// Writing a page to disk as the browser's persistence does: the references and links found
// in a page's text, the names its files get, and saves of a page with its files (read from
// disk and through the network's own load) and alone, with and without leave to replace,
// their links leading where the page's did.
#include "platform/browser/browser_persist.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/browser/browser_engine.h"
#include "platform/kernel/paths.h"
#include "platform/net/httpfetch.h"
#include "support/certificates.h"
#include "support/http_server.h"
#include "support/tempdir.h"

namespace {

using vqtest::LoopbackHttpServer;

std::vector<std::string> urlsOf(const std::string& html)
{
    std::vector<std::string> urls;
    for (const APageReference& reference : findPageReferences(html)) {
        urls.push_back(reference.url);
        // The place given is where the address stands (before "&amp;" is read).
        EXPECT_LE(reference.offset + reference.length, html.size());
    }
    return urls;
}

TEST(PageReferences, TheFilesAPageShowsAreFoundAndNothingElse)
{
    struct Case
    {
        const char* what;
        std::string html;
        std::vector<std::string> urls;
    };
    const Case cases[] = {
        {"pictures, quoted both ways and bare",
         "<img src=\"a.png\"><IMG SRC='b.gif'><img src=c.jpg alt=x>",
         {"a.png", "b.gif", "c.jpg"}},
        {"style sheets and icons, not links",
         "<link rel=stylesheet href=\"s.css\"><a href=\"p.html\">p</a>",
         {"s.css"}},
        {"backgrounds, frames and scripts",
         "<body background=\"fond.jpg\"><iframe src=\"f.html\"></iframe><script src=\"j.js\"></script>",
         {"fond.jpg", "f.html", "j.js"}},
        {"comments and scripts' text are no markup",
         "<!-- <img src=\"no1.png\"> --><script>var s = '<img src=\"no2.png\">';</script><img "
         "src=\"yes.png\">",
         {"yes.png"}},
        {"places, data, scripts and internal pages are left",
         "<img src=\"#top\"><img src=\"data:image/png;base64,AA\"><img src=\"javascript:x()\"><img "
         "src=\"about:blank\"><img src=\"\">",
         {}},
        {"blanks around and an escaped ampersand",
         "<img src=\"  pic.php?a=1&amp;b=2 \">",
         {"pic.php?a=1&b=2"}},
        {"an unclosed quote ends the text", "<img src=\"cut.png", {"cut.png"}},
        {"no tags at all", "texte < 3 et > 2", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(urlsOf(c.html), c.urls);
    }
}

TEST(PageReferences, ThePagesAPageLeadsToAreFoundAndNothingElse)
{
    const std::string html = "<a href=\"/docs/a.htm\">a</a><AREA HREF='b.htm'><form action=cgi/c>"
                             "<link href=\"s.css\"><img src=\"p.png\"><a href=\"#haut\">h</a>"
                             "<a href=\"mailto:x@y\">m</a><a href=\"javascript:f()\">j</a>"
                             "<!-- <a href=\"no.htm\"> --><a name=\"ancre\">n</a>";
    std::vector<std::string> urls;
    for (const APageReference& link : findPageLinks(html))
        urls.push_back(link.url);
    EXPECT_EQ(urls, (std::vector<std::string>{"/docs/a.htm", "b.htm", "cgi/c"}));
}

TEST(PageReferences, SavedFilesAreNamedByNumberAndAShortExtensionOnly)
{
    // Each case's number is its place, from 1.
    const std::pair<const char*, const char*> cases[] = {
        {"http://h/images/photo.PNG", "1.png"}, {"http://h/cgi/image.php?f=../../etc/passwd.png", "2.php"},
        {"http://h/a/..%2F..%2Fx", "3"},        {"file:///C:/dir/style.css#x", "4.css"},
        {"http://h/archive.tar.gzipped", "5"},  {"http://h/", "6"},
    };
    int32_t number = 0;
    for (const auto& [url, name] : cases)
        EXPECT_EQ(savedResourceName(++number, url), name) << url;
}

class PagePersist : public ::testing::Test
{
protected:
    // The Windows path of a name in the folder, and its "File:///" address.
    std::string windowsPath(const std::string& name)
    {
        std::string path;
        return VqWindowsPathOf(dir.file(name), &path) ? path : "";
    }
    std::string fileUrl(const std::string& name)
    {
        std::string url = "File:///" + windowsPath(name);
        std::replace(url.begin(), url.end(), '\\', '/');
        return url;
    }

    vqtest::TempDir dir;
};

TEST_F(PagePersist, ThePagesFilesComeFromDiskAndTheNetworkAndAMissingOneFailsTheSave)
{
    LoopbackHttpServer server(
        {LoopbackHttpServer::reply(200, "GIF89a-loin"), LoopbackHttpServer::reply(404, "")});
    dir.write("site/pic.png", "png-bytes");
    const std::string page = "<img src=\"pic.png\"><img src=\"" + server.url() + "/a/loin.gif\"><img src=\"" +
                             server.url() + "/absent.gif\">";

    EXPECT_NE(VqPersistDocument(page, fileUrl("site/page.html"), windowsPath("copie.html"),
                                windowsPath("copie_files"), true),
              NS_OK);
    // What could be had is written, the reference to the missing file left as it was.
    EXPECT_EQ(vqtest::TempDir::read(dir.file("copie.html")),
              "<img src=\"copie_files/1.png\"><img src=\"copie_files/2.gif\"><img src=\"" + server.url() +
                  "/absent.gif\">");
    EXPECT_EQ(vqtest::TempDir::read(dir.file("copie_files/1.png")), "png-bytes");
    EXPECT_EQ(vqtest::TempDir::read(dir.file("copie_files/2.gif")), "GIF89a-loin");
    EXPECT_EQ(vqtest::namesIn(dir.file("copie_files")), (std::vector<std::string>{"1.png", "2.gif"}));
}

TEST_F(PagePersist, WithoutLeaveToReplaceAFileAlreadyThereIsKept)
{
    dir.write("site/pic.png", "new-picture");
    dir.write("copie.html", "old-page");
    dir.write("copie_files/1.png", "old-picture");
    const std::string page = "<img src=\"pic.png\">";

    EXPECT_NE(VqPersistDocument(page, fileUrl("site/page.html"), windowsPath("copie.html"),
                                windowsPath("copie_files"), false),
              NS_OK);
    EXPECT_EQ(vqtest::TempDir::read(dir.file("copie.html")), "old-page");
    EXPECT_EQ(vqtest::TempDir::read(dir.file("copie_files/1.png")), "old-picture");

    EXPECT_EQ(VqPersistDocument(page, fileUrl("site/page.html"), windowsPath("copie.html"),
                                windowsPath("copie_files"), true),
              NS_OK);
    EXPECT_EQ(vqtest::TempDir::read(dir.file("copie.html")), "<img src=\"copie_files/1.png\">");
    EXPECT_EQ(vqtest::TempDir::read(dir.file("copie_files/1.png")), "new-picture");

    // Alone, the document is written as it came and no folder is made.
    EXPECT_EQ(VqPersistDocument(page, fileUrl("site/page.html"), windowsPath("seule.html"), "", true), NS_OK);
    EXPECT_EQ(vqtest::TempDir::read(dir.file("seule.html")), page);
    EXPECT_EQ(vqtest::namesIn(dir.path()),
              (std::vector<std::string>{"copie.html", "copie_files", "seule.html", "site"}));
}

// The day's copy of a site's page lies in the reader's folder: a link relative to the site
// led to a file of that name on the reader's disk, which is not there.
TEST_F(PagePersist, ASavedPagesLinksLeadToTheSiteItCameFrom)
{
    dir.write("site/pic.png", "png-bytes");
    const std::string site = "https://service.example:8443";
    const std::string page = "<a href=\"/docs/actualite.htm\">A</a> <a href='dossier.htm?n=1&amp;v=2'>D</a> "
                             "<a href=\"#haut\">H</a> <a href=\"https://autre.example/x\">X</a> "
                             "<form action=\"/cgi/cherche\"></form><img src=\"" +
                             fileUrl("site/pic.png") + "\">";
    const std::string saved = "<a href=\"" + site + "/docs/actualite.htm\">A</a> <a href='" + site +
                              "/compl/dossier.htm?n=1&amp;v=2'>D</a> <a href=\"#haut\">H</a> "
                              "<a href=\"https://autre.example/x\">X</a> <form action=\"" +
                              site + "/cgi/cherche\"></form>";
    for (const bool withFiles : {true, false}) {
        SCOPED_TRACE(withFiles ? "with its files" : "alone");
        const std::string name = withFiles ? "copie" : "seule";
        EXPECT_EQ(VqPersistDocument(page, site + "/compl/accueil.htm", windowsPath(name + ".htm"),
                                    withFiles ? windowsPath(name + "_files") : "", true),
                  NS_OK);
        EXPECT_EQ(vqtest::TempDir::read(dir.file(name + ".htm")),
                  saved + "<img src=\"" + (withFiles ? "copie_files/1.png" : fileUrl("site/pic.png")) +
                      "\">");
    }
}

// A page that names its base address: its links stand on it, as they did in the page, and
// the saved copy's links lead where the page's led.
TEST_F(PagePersist, ASavedPagesLinksStandOnTheBaseItNames)
{
    const std::string page = "<head><base href=\"/rubrique/\"></head><a href=\"dossier.htm\">D</a>"
                             "<a href=\"../haut.htm\">H</a>";
    EXPECT_EQ(VqPersistDocument(page, "https://service.example/compl/accueil.htm", windowsPath("seule.htm"),
                                "", true),
              NS_OK);
    EXPECT_EQ(vqtest::TempDir::read(dir.file("seule.htm")),
              "<head><base href=\"/rubrique/\"></head><a "
              "href=\"https://service.example/rubrique/dossier.htm\">D</a>"
              "<a href=\"https://service.example/haut.htm\">H</a>");
}

// A page's picture from a server that fails each way: the saved copy holds the picture
// only as it came whole, else the page keeps the picture's address and the save says it
// is partial; a picture the server answers with an error page is not saved as the picture.
TEST_F(PagePersist, AFileFromAFailingServerIsSavedWholeOrNotAtAll)
{
    vqtest::TestCertificates certificates;
    ASSERT_TRUE(certificates.ok);
    netSetExtraCaFile(certificates.authority().c_str());
    netSetTimeout(1500);
    const std::string picture = "GIF89a-une-image-entiere";
    LoopbackHttpServer other({LoopbackHttpServer::reply(200, picture)}, certificates.identity("host"));
    LoopbackHttpServer plain({LoopbackHttpServer::reply(200, picture)});
    int copy = 0;
    for (const vqtest::FailingReply& mode : vqtest::failingReplies(picture, other.url(), plain.url())) {
        SCOPED_TRACE(mode.mode);
        LoopbackHttpServer server(mode.replies, certificates.identity("host"));
        const std::string name = "copie" + std::to_string(++copy);
        const std::string page = "<img src=\"" + server.url() + "/image.gif\">";
        const int32_t rc = VqPersistDocument(page, fileUrl("site/page.html"), windowsPath(name + ".html"),
                                             windowsPath(name + "_files"), true);
        const std::string saved = vqtest::TempDir::read(dir.file(name + "_files/1.gif"));
        const bool kept = !saved.empty();
        EXPECT_EQ(kept, rc == NS_OK);
        if (kept && std::string(mode.mode) != "an HTML page where text is expected")
            EXPECT_EQ(saved, picture) << "a picture saved that is not the one the server sent";
        if (mode.answer != vqtest::FailingReply::kMaybeTheAnswer &&
            std::string(mode.mode) != "an HTML page where text is expected")
            EXPECT_EQ(kept, mode.answer == vqtest::FailingReply::kTheWholeAnswer);
        EXPECT_EQ(vqtest::TempDir::read(dir.file(name + ".html")),
                  kept ? "<img src=\"" + name + "_files/1.gif\">" : page);
        // The connection a load left before its answer's end is closed on the main
        // context, as the reader's message loop turns it; the server waits on it.
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
    }
    netSetTimeout(0);
    netSetExtraCaFile(nullptr);
}

} // namespace
