// Saving a view's page: the references the saver finds in a page's text, the names it
// gives the files, and pages saved with their files (the reader's own and a loopback
// server's) and alone, as the disk then holds them.
#include "browser/jqMozillaSave.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/files/bstream.h"
#include "browser/jqMozillaView.h"
#include "platform/kernel/paths.h"
#include "platform/net/httpfetch.h"
#include "platform/testing/testing.h"
#include "support/http_server.h"
#include "support/tempdir.h"
#include "view_support.h"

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

TEST(PageReferences, SavedFilesAreNamedByNumberAndAShortExtensionOnly)
{
    struct Case
    {
        int32_t number;
        const char* url;
        const char* name;
    };
    const Case cases[] = {
        {1, "http://h/images/photo.PNG", "1.png"},
        {2, "http://h/cgi/image.php?f=../../etc/passwd.png", "2.php"},
        {3, "http://h/a/..%2F..%2Fx", "3"},
        {4, "file:///C:/dir/style.css#x", "4.css"},
        {5, "http://h/archive.tar.gzipped", "5"},
        {6, "http://h/", "6"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(savedResourceName(c.number, c.url), c.name) << c.url;
}

class PageSaving : public brtest::BrowserViewTest
{
protected:
    void write(const std::string& name, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(dir.path() + "/" + name).parent_path());
        std::ofstream(dir.path() + "/" + name, std::ios::binary) << bytes;
    }
    std::string windowsPath(const std::string& name)
    {
        std::string path;
        EXPECT_TRUE(VqWindowsPathOf(dir.path() + "/" + name, &path));
        return path;
    }
    std::string fileUrl(const std::string& name)
    {
        std::string path = windowsPath(name);
        for (char& c : path)
            if (c == '\\')
                c = '/';
        return "File:///" + path;
    }
    AMozillaView* showPage(const std::string& name)
    {
        AMozillaView* view = makeView(ARect(10, 10, 410, 310));
        view->loadUrl(AString(fileUrl(name).c_str()));
        pump(view);
        return view;
    }
    bool exists(const std::string& name) { return std::filesystem::exists(dir.path() + "/" + name); }

    vqtest::TempDir dir;
};

const std::string kPicture("\x89PNG\r\n\x1a\n\0\0picture", 17);

TEST_F(PageSaving, APageSavedWithItsFilesKeepsThemBesideItUnderTheSaversNames)
{
    LoopbackHttpServer server({LoopbackHttpServer::reply(200, "GIF89a-distant")});
    const std::string page = "<html><head><link rel=\"stylesheet\" href=\"style.css\"></head><body>"
                             "<img src=\"pics/photo.png\"><img src='pics/photo.png'>"
                             "<img src=\"" +
                             server.url() +
                             "/images/loin.gif?x=1\"><a href=\"autre.html\">autre</a></body></html>";
    write("site/page.html", page);
    write("site/style.css", "body { color: red }");
    write("site/pics/photo.png", kPicture);
    // A file already at the target is replaced.
    write("out/copie.html", "ancienne");
    AMozillaView* view = showPage("site/page.html");

    EXPECT_EQ(view->saveDocument(APath(windowsPath("out/copie.html").c_str()), 1), 1);
    const std::string saved = vqtest::TempDir::read(dir.path() + "/out/copie.html");
    EXPECT_EQ(saved, "<html><head><link rel=\"stylesheet\" href=\"copie_files/1.css\"></head><body>"
                     "<img src=\"copie_files/2.png\"><img src='copie_files/2.png'>"
                     "<img src=\"copie_files/3.gif\"><a href=\"autre.html\">autre</a></body></html>");
    EXPECT_EQ(vqtest::TempDir::read(dir.path() + "/out/copie_files/1.css"), "body { color: red }");
    EXPECT_EQ(vqtest::TempDir::read(dir.path() + "/out/copie_files/2.png"), kPicture);
    EXPECT_EQ(vqtest::TempDir::read(dir.path() + "/out/copie_files/3.gif"), "GIF89a-distant");
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].rfind("GET /images/loin.gif?x=1 HTTP/1.1\r\n", 0), 0u);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(dir.path() + "/out/copie_files"))
        ++files;
    EXPECT_EQ(files, 3u);

    // Reopened from its copy, the page finds its picture beside it.
    AMozillaView* again = showPage("out/copie.html");
    std::string document;
    ASSERT_TRUE(engineOf(again)->documentData(&document));
    const std::vector<APageReference> references = findPageReferences(document);
    ASSERT_FALSE(references.empty());
    std::string url;
    ASSERT_TRUE(engineOf(again)->currentUri(&url));
    std::string picture;
    ASSERT_TRUE(VqNetFileOf(VqNetResolveUrl(url, references[1].url), &picture));
    EXPECT_EQ(vqtest::TempDir::read(picture), kPicture);
}

TEST_F(PageSaving, APageAloneIsWrittenAsItCameAndItsCompanionNamedAfterTheTarget)
{
    write("site/page.html", "<img src=\"absent.png\">seule");
    AMozillaView* view = showPage("site/page.html");
    EXPECT_EQ(view->saveDocument(APath(windowsPath("seule.html").c_str()), 0), 1);
    EXPECT_EQ(vqtest::TempDir::read(dir.path() + "/seule.html"), "<img src=\"absent.png\">seule");
    EXPECT_FALSE(exists("seule_files"));

    // With its files: one cannot be had, which the answer says; the rest is written, the
    // missing one's reference left as it was. A target without extension gets "._files".
    EXPECT_EQ(view->saveDocument(APath(windowsPath("rapport").c_str()), 1), 0);
    EXPECT_EQ(vqtest::TempDir::read(dir.path() + "/rapport"), "<img src=\"absent.png\">seule");
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/rapport._files"));

    // A view without a page writes nothing.
    AMozillaView* empty = makeView(ARect(10, 10, 110, 110));
    EXPECT_EQ(empty->saveDocument(APath(windowsPath("vide.html").c_str()), 1), 0);
    EXPECT_FALSE(exists("vide.html"));
    EXPECT_FALSE(exists("vide_files"));
}

TEST_F(PageSaving, SaveAsOffersBothKindsAndTellsTheReaderOfAPartialSave)
{
    write("site/page.html", "<img src=\"pics/photo.png\">");
    write("site/pics/photo.png", kPicture);
    AMozillaView* view = showPage("site/page.html");

    vqtest::resetDisplayRecords();
    vqtest::cancelNextFileDialog();
    view->doMenuCommand(12, nullptr);
    ASSERT_EQ(vqtest::shownFileDialogs().size(), 1u);
    const vqtest::ShownFileDialog shown = vqtest::shownFileDialogs()[0];
    EXPECT_TRUE(shown.save);
    EXPECT_EQ(shown.title, "Enregistrer sous");
    EXPECT_EQ(shown.filter, "Document et fichiers|*.html|Document seulement|*.html|");
    EXPECT_FALSE(exists("choisie.html")) << "a cancelled dialog writes nothing";

    // The first kind, chosen as the dialog opens: the page and its files.
    vqtest::answerNextFileDialog(windowsPath("choisie.html"));
    view->doMenuCommand(12, nullptr);
    EXPECT_EQ(vqtest::TempDir::read(dir.path() + "/choisie.html"), "<img src=\"choisie_files/1.png\">");
    EXPECT_EQ(vqtest::TempDir::read(dir.path() + "/choisie_files/1.png"), kPicture);
    EXPECT_TRUE(vqtest::shownMessageBoxes().empty());

    // A file that cannot be had: the reader is told.
    std::filesystem::remove(dir.path() + "/site/pics/photo.png");
    vqtest::answerNextFileDialog(windowsPath("partielle.html"));
    view->doMenuCommand(12, nullptr);
    EXPECT_TRUE(exists("partielle.html"));
    ASSERT_EQ(vqtest::shownMessageBoxes().size(), 1u);
    EXPECT_NE(vqtest::shownMessageBoxes()[0].text.find("pas pu"), std::string::npos);
}

} // namespace
