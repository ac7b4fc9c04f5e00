// Saving a view's page through its browser's persistence: pages saved with their files
// (the reader's own and a loopback server's) and alone, as the disk then holds them; the
// flags and paths the view hands the engine; a browser that cannot save.
#include "browser/jqMozillaSave.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/files/bstream.h"
#include "browser/jqMozillaView.h"
#include "platform/browser/browser_persist.h"
#include "platform/browser/browser_view_recording.h"
#include "platform/kernel/paths.h"
#include "platform/net/httpfetch.h"
#include "platform/testing/testing.h"
#include "support/http_server.h"
#include "support/tempdir.h"
#include "view_support.h"

namespace {

using vqtest::LoopbackHttpServer;

// Names passed to the helpers are relative to the fixture's own temporary directory, which holds
// both the site and its copies. The view takes a target as a Windows path and a page as a URL,
// while the checks read the disk by Linux path, hence one helper for each spelling.
class PageSaving : public brtest::BrowserViewTest
{
protected:
    // Parent folders come first because an ofstream creates none. The stream is a temporary,
    // closed at the end of its statement, so the bytes are on disk before the next call, and a
    // file already there is truncated.
    void write(const std::string& name, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(dir.path() + "/" + name).parent_path());
        std::ofstream(dir.path() + "/" + name, std::ios::binary) << bytes;
    }
    // The name need not exist yet: targets are converted before anything is saved under them. A
    // failed conversion marks the test as failed but does not stop it.
    std::string windowsPath(const std::string& name)
    {
        std::string path;
        EXPECT_TRUE(VqWindowsPathOf(dir.path() + "/" + name, &path));
        return path;
    }
    // The scheme is spelled with a capital here, whereas a link in a saved copy has it in lower
    // case; a test comparing the two must swap the first four letters.
    std::string fileUrl(const std::string& name)
    {
        std::string path = windowsPath(name);
        for (char& c : path)
            if (c == '\\')
                c = '/';
        return "File:///" + path;
    }
    // The view is pumped before it is returned, so callers save or read the document at once, with
    // no wait of their own.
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

// The length is explicit because the bytes hold NULs: 8 of signature, 2 NULs and 7 letters make
// 17. Without it the string would end at the first NUL, after 8 bytes.
const std::string kPicture("\x89PNG\r\n\x1a\n\0\0picture", 17);

TEST_F(PageSaving, APageSavedWithItsFilesKeepsThemBesideItUnderTheSaversNames)
{
    LoopbackHttpServer server({LoopbackHttpServer::reply(200, "GIF89a-distant")});
    // One picture is named twice, in double and in single quotes. Files are numbered by first
    // appearance, so the style sheet is 1, the picture 2 both times and the distant one 3, with
    // the quotes kept as written.
    const std::string page = "<html><head><link rel=\"stylesheet\" href=\"style.css\"></head><body>"
                             "<img src=\"pics/photo.png\"><img src='pics/photo.png'>"
                             "<img src=\"" +
                             server.url() +
                             "/images/loin.gif?x=1\"><a href=\"autre.html\">autre</a></body></html>";
    write("site/page.html", page);
    write("site/style.css", "body { color: red }");
    write("site/pics/photo.png", kPicture);
    // A file already at the target, and one in its companion folder, are replaced.
    write("out/copie.html", "ancienne");
    write("out/copie_files/1.css", "ancienne feuille");
    AMozillaView* view = showPage("site/page.html");

    EXPECT_EQ(view->saveDocument(APath(windowsPath("out/copie.html").c_str()), 1), 1);
    const std::string saved = vqtest::TempDir::read(dir.path() + "/out/copie.html");
    // The page it leads to is not saved: its link leads from the copy to where it led.
    const std::string other = "file" + fileUrl("site/autre.html").substr(4);
    EXPECT_EQ(saved, "<html><head><link rel=\"stylesheet\" href=\"copie_files/1.css\"></head><body>"
                     "<img src=\"copie_files/2.png\"><img src='copie_files/2.png'>"
                     "<img src=\"copie_files/3.gif\"><a href=\"" +
                         other + "\">autre</a></body></html>");
    EXPECT_EQ(vqtest::TempDir::read(dir.path() + "/out/copie_files/1.css"), "body { color: red }");
    EXPECT_EQ(vqtest::TempDir::read(dir.path() + "/out/copie_files/2.png"), kPicture);
    EXPECT_EQ(vqtest::TempDir::read(dir.path() + "/out/copie_files/3.gif"), "GIF89a-distant");
    // The query goes out with the request although the saved file's name keeps only the extension.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].rfind("GET /images/loin.gif?x=1 HTTP/1.1\r\n", 0), 0u);
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry :
         std::filesystem::directory_iterator(dir.path() + "/out/copie_files"))
        ++files;
    // Three entries for four references: the picture named twice is stored once, and the old 1.css
    // was overwritten instead of pushing the numbering on.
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
    // Reference 0 is the style sheet, so 1 is the first picture. It is resolved against the copy's
    // own address, which is what makes it lead into copie_files and not back to the site.
    ASSERT_TRUE(VqNetFileOf(VqNetResolveUrl(url, references[1].url), &picture));
    EXPECT_EQ(vqtest::TempDir::read(picture), kPicture);
}

TEST_F(PageSaving, APageAloneIsWrittenAsItCameAndItsCompanionNamedAfterTheTarget)
{
    write("site/page.html", "<img src=\"absent.png\">seule");
    AMozillaView* view = showPage("site/page.html");
    // With 0 the references are not followed, so the absent picture does not lower the answer.
    EXPECT_EQ(view->saveDocument(APath(windowsPath("seule.html").c_str()), 0), 1);
    EXPECT_EQ(vqtest::TempDir::read(dir.path() + "/seule.html"), "<img src=\"absent.png\">seule");
    EXPECT_FALSE(exists("seule_files"));

    // With its files: one cannot be had, which the answer says; the rest is written, the
    // missing one's reference left as it was. A target without extension gets "._files".
    EXPECT_EQ(view->saveDocument(APath(windowsPath("rapport").c_str()), 1), 0);
    EXPECT_EQ(vqtest::TempDir::read(dir.path() + "/rapport"), "<img src=\"absent.png\">seule");
    // The folder is made even though no file could be put in it.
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

    // Clearing the records first lets the counts below start from zero. The dialog's answer must
    // also be set before the command, which returns only after the dialog has been dealt with.
    vqtest::resetDisplayRecords();
    vqtest::cancelNextFileDialog();
    view->doMenuCommand(12, nullptr);
    ASSERT_EQ(vqtest::shownFileDialogs().size(), 1u);
    const vqtest::ShownFileDialog shown = vqtest::shownFileDialogs()[0];
    EXPECT_TRUE(shown.save);
    EXPECT_EQ(shown.title, "Enregistrer sous");
    // Label and pattern alternate between the bars. Both kinds share *.html, so only the position
    // of the chosen entry can tell them apart, not the file name.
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
    // The records were not cleared since the first command, so a single box also means that the
    // cancelled and the complete saves showed none.
    ASSERT_EQ(vqtest::shownMessageBoxes().size(), 1u);
    EXPECT_NE(vqtest::shownMessageBoxes()[0].text.find("pas pu"), std::string::npos);
}

TEST_F(PageSaving, TheEngineIsGivenBothPathsAndLeaveToReplaceKeepingFlagsThatHoldIt)
{
    write("site/page.html", "<img src=\"pics/photo.png\">");
    write("site/pics/photo.png", kPicture);
    AMozillaView* view = showPage("site/page.html");
    VqRecordingBrowserView* engine = engineOf(view);
    const std::string target = windowsPath("report.html");
    const std::string companion = windowsPath("report_files");
    struct Case
    {
        uint32_t before;
        uint32_t after;
    };
    // Flags lacking 0x20 are replaced by it, not merged with it: 0x4 becomes 0x20, not 0x24. Flags
    // already holding it pass through whole, so 0x26 stays 0x26.
    const Case cases[] = {{0, 0x20}, {0x4, 0x20}, {0x20 | 0x4 | 0x2, 0x20 | 0x4 | 0x2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        engine->SetPersistFlags(c.before);
        // Drops what loading the page, or the round before, recorded; the comparison below is with
        // the whole list, in order.
        engine->fCalls.clear();
        EXPECT_EQ(view->saveDocument(APath(target.c_str()), 1), 1);
        // The flags are recorded in decimal: 0x20 reads 32 and 0x26 reads 38.
        const std::string save = "save " + target + " " + companion + " " + std::to_string(c.after);
        EXPECT_EQ(engine->fCalls, (std::vector<std::string>{save, "document"}));
        uint32_t flags = 0;
        EXPECT_EQ(engine->GetPersistFlags(&flags), 0);
        EXPECT_EQ(flags, c.after);
    }
    EXPECT_EQ(vqtest::TempDir::read(dir.path() + "/report.html"), "<img src=\"report_files/1.png\">");
    EXPECT_EQ(vqtest::TempDir::read(dir.path() + "/report_files/1.png"), kPicture);

    // Alone: no data path reaches the engine; the flags that held leave to replace stay.
    engine->fCalls.clear();
    EXPECT_EQ(view->saveDocument(APath(windowsPath("alone.html").c_str()), 0), 1);
    // A dash stands where the data path would be. The 38 is 0x26, left on the engine by the last
    // round of the loop, so this check depends on the order of the cases.
    EXPECT_EQ(engine->fCalls,
              (std::vector<std::string>{"save " + windowsPath("alone.html") + " - 38", "document"}));
    EXPECT_FALSE(exists("alone_files"));

    // A name without extension takes a dot before its folder's "_files".
    engine->fCalls.clear();
    EXPECT_EQ(view->saveDocument(APath(windowsPath("report").c_str()), 1), 1);
    EXPECT_EQ(engine->fCalls,
              (std::vector<std::string>{
                  "save " + windowsPath("report") + " " + windowsPath("report._files") + " 38", "document"}));
    EXPECT_EQ(vqtest::TempDir::read(dir.path() + "/report._files/1.png"), kPicture);
}

TEST_F(PageSaving, ABrowserThatCannotSaveWritesNothingAndTellsNothing)
{
    write("site/page.html", "<img src=\"pics/photo.png\">");
    write("site/pics/photo.png", kPicture);
    // The face is withheld only while the view and its engine are made, then given back so that
    // later tests get complete engines.
    VqRecordingBrowserView::withoutFaces({VqBrowserFace::Persist});
    AMozillaView* view = showPage("site/page.html");
    VqRecordingBrowserView::withoutFaces({});
    // The answer is 1 although nothing is written, so here only the directory listing at the end
    // tells that no copy was made.
    EXPECT_EQ(view->saveDocument(APath(windowsPath("report.html").c_str()), 1), 1);
    vqtest::resetDisplayRecords();
    vqtest::answerNextFileDialog(windowsPath("choisie.html"));
    view->doMenuCommand(12, nullptr);
    EXPECT_TRUE(vqtest::shownMessageBoxes().empty());
    EXPECT_EQ(vqtest::namesIn(dir.path()), std::vector<std::string>{"site"});
}

TEST_F(PageSaving, TheBrowsersOwnLoadFetchesADistantFileOnceInstalled)
{
    LoopbackHttpServer server({LoopbackHttpServer::reply(200, "GIF89a-distant")});
    write("site/page.html", "<img src=\"" + server.url() + "/loin.gif\">");
    AMozillaView* view = showPage("site/page.html");
    VqSetPersistFetchHook(fetchPageResource);
    const int16_t saved = view->saveDocument(APath(windowsPath("copie.html").c_str()), 1);
    // The hook is global, so it is taken out before any check that could end the test, and the
    // result waits in a variable until then.
    VqSetPersistFetchHook(nullptr);
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(vqtest::TempDir::read(dir.path() + "/copie.html"), "<img src=\"copie_files/1.gif\">");
    EXPECT_EQ(vqtest::TempDir::read(dir.path() + "/copie_files/1.gif"), "GIF89a-distant");
    ASSERT_EQ(server.requests().size(), 1u);
}

} // namespace
