// Media pages and copies on the started sample: templates of the installation's template
// folder filled token by token (texts escaped as HTML), the print form of the Flash page,
// the Director page with its launcher, byte ranges copied, every file new and listed in
// the run's file log, and failures that raise rather than leave a page cut short. The
// Flash page's scripts and movie are named through the page scheme, under which the
// sample's movie plays on a real display.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/application/object/app.h"
#include "app/frame/appservices.h"
#include "app/tested_app_support.h"
#include "base/errors/berror.h"
#include "base/errors/pathlog.h"
#include "base/files/jqfadd.h"
#include "fw_support.h"
#include "platform/browser/browser_scheme.h"
#include "platform/kernel/paths.h"
#include "support/command_output.h"
#include "support/file_size_limit.h"
#include "support/persons_rights.h"
#include "support/tempdir.h"

namespace {

std::string linux(const AString& windowsPath)
{
    std::string out;
    EXPECT_TRUE(VqLinuxPathOf(windowsPath.text(), &out)) << windowsPath.text();
    return out;
}

// Every token of the Flash page, one a line.
const char kAllTokens[] =
    "<title>old</title>\n<JAVASCRIPT_PATH>\n<FILENAME_TO_REPLACE>\n<ALIGN_TOREPLACE>\n"
    "<STOP_TOREPLACE>\n<SWF_WIDTH_TOREPLACE>\n<SWF_HEIGHT_TOREPLACE>\n<FRAME_TO_REPLACE>\n"
    "<BGCOLOR_REPLACE>\n<TITLE_TO_REPLACE>\n<LEGEND_TO_REPLACE>\n<VARIABLE_TO_REPLACE>\n";

class MediaPages : public ::testing::Test
{
public:
    void SetUp() override
    {
        apptest::installSample(
            home, "<str id=\"PAGE_TOKENS\">tokens.html</str><str id=\"PAGE_DCR\">dcr.html</str>"
                  "<str id=\"PAGE_LAUNCHER\">launch.exe</str><str id=\"PAGE_BAD\">../vq.gen</str>"
                  "<str id=\"PAGE_NOLAUNCHER\">absent.exe</str>");
        folder = home.home() + "/installation/res";
        apptest::writeText(folder + "/tokens.html", kAllTokens);
        app = new apptest::TestedApp();
        app->callAppMain(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
        ASSERT_TRUE(app->canStart());
        initObject(static_cast<AObject*>(app));
        fwtest::drainApp(app);
        ASSERT_NE(gTempFileLog, nullptr);
    }
    void TearDown() override { apptest::uninstallSample(app); }

    std::string logged() { return apptest::readText(linux(gTempFileLog->fLogPath.path())); }
    std::string page(const AString& path) { return apptest::readText(linux(path)); }
    std::string folderUrl() { return TheApp::makeFileUrl(vqtest::windowsPath(folder).c_str()).text(); }
    // The template folder as the pages' scripts reach it.
    const std::string scriptFolder = "vqpage://local/res";
    // A movie file copied to the temporary folder as a stored medium is.
    static AString storedCopy(const std::string& movie, int32_t size)
    {
        const AFileSpec spec(APath(vqtest::windowsPath(movie).c_str()), 1, nullptr, 0);
        return TheApp::copyDataToTempFile(ADataFileSpec(spec, ARange{0, size}, 0, ATextFilter()), ".swf");
    }
    // The folders of the page scheme the browser probe mounts for a page written in the
    // temporary folder, as the reader's page builder does.
    std::string probeMounts(const AString& page)
    {
        const std::string temp = linux(page).substr(0, linux(page).rfind('/'));
        return "VQ_PROBE_MOUNTS='res=" + vqtest::windowsPath(folder) +
               "\nres/ruffle=" + VqFlashPlayerFolder() + "\ntmp=" + vqtest::windowsPath(temp) + "'";
    }

    vqtest::IsolatedHome home;
    std::string folder;
    TheApp* app = nullptr;
};

TEST_F(MediaPages, FlashPageFillsEveryTokenEscapedAndListsItsFiles)
{
    struct Case
    {
        const char* name;
        const char* file;
        const char* title;
        const char* legend;
        int32_t width, height, frame;
        // The width, height and frame lines of the page: a size of 0 or less keeps its token.
        const char* numbers;
    };
    const std::vector<Case> cases = {
        {"sizes and frame", "file:///Z:/m.swf", "Titre", "L\xE9gende", 640, 480, -1, "640\n480\n-1"},
        {"no size, largest, frame 0", "", "", "", 0, -3, 0,
         "<SWF_WIDTH_TOREPLACE>\n<SWF_HEIGHT_TOREPLACE>\n0"},
        {"the largest width, a height above 16 bits", "a&b", "<b>x</b>", "\"q\" 'r'", 32767, 0x10005, 7,
         "32767\n5\n7"},
        // Only the numbers' low 16 bits count, read as signed.
        {"sizes and frames above 16 bits", "", "", "", 0x10280, 0xFFFF, 0xFFFF,
         "640\n<SWF_HEIGHT_TOREPLACE>\n-1"},
        {"a width and a frame whose low 16 bits are the lowest number", "", "", "", 0x8000, 1, 0x18000,
         "<SWF_WIDTH_TOREPLACE>\n1\n-32768"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = logged();
        const AString path =
            TheApp::buildFlashMediaPage("tokens.html", c.file, "ignored", "stop()", "right", c.width,
                                        c.height, c.frame, "#FFFFFF", c.title, c.legend, "?v=1&w=2");
        auto html = [](const std::string& t) {
            std::string out;
            for (char ch : t)
                out += ch == '&'    ? "&amp;"
                       : ch == '<'  ? "&lt;"
                       : ch == '>'  ? "&gt;"
                       : ch == '"'  ? "&quot;"
                       : ch == '\'' ? "&#39;"
                                    : std::string(1, ch);
            return out;
        };
        const std::string expected = "<title>" + html(c.title) + "</title>\n" + scriptFolder + "\n" +
                                     html(c.file) + "\nright\nstop()\n" + c.numbers + "\n#FFFFFF\n" +
                                     html(c.title) + "\n" + html(c.legend) + "\n?v=1&amp;w=2\n";
        EXPECT_EQ(page(path), expected);
        // The page and the reserved name it borrows, in that order after the reserved one.
        const std::string added = logged().substr(before.size());
        const auto lines = apptest::splitLines(added);
        ASSERT_EQ(lines.size(), 2u) << added;
        EXPECT_EQ(lines[1], path.text());
        EXPECT_NE(lines[0].find("JQ"), std::string::npos);
        EXPECT_EQ(lines[1].substr(lines[1].size() - 5), ".html");
    }
    // Two calls alike make two files.
    const AString a = TheApp::buildFlashMediaPage("tokens.html", "", "", "", "", 0, 0, -1, "", "", "", "");
    const AString b =
        TheApp::buildFlashMediaPage("tokens.html", "", "other", "", "", 0, 0, -1, "", "", "", "");
    EXPECT_STRNE(a.text(), b.text());
    EXPECT_EQ(page(a), page(b));
}

TEST_F(MediaPages, PrintFormReshapesTheScreenTemplate)
{
    apptest::writeText(folder + "/flashMedia.html",
                       "<title>t</title><embed width=\"100%\" height=\"1100%\"></EMBED><EMBED x></embed>");
    struct Case
    {
        const char* name;
        const char* title;
        const char* legend;
        std::string expected;
    };
    const std::string head = "<span style='font-size:14.pt; font-family:\"VQ Normal\",arial'><b><center><hr>";
    const std::string foot = "</EMBED><BR><BR><span style='font-size:9.pt; font-family:\"VQ Normal\",arial'>";
    const std::vector<Case> cases = {
        {"no title, no legend", "", "",
         "<title></title><embed width=\"700\" height=\"1700\"></EMBED><EMBED x></embed>"},
        {"codes cleaned in the blocks only, markup escaped", "/BGras & <i>", "L/$2",
         "<title>/BGras &amp; &lt;i&gt;</title>" + head + "Gras &amp; &lt;i&gt;<hr></center></b></span>\n" +
             "<embed width=\"700\" height=\"1700\">" + foot + "L\n2</span><BR><EMBED x></embed>"},
        {"only the break pair before the copyright stays markup", "", "a<b><br><br>&copy; <br>",
         "<title></title><embed width=\"700\" height=\"1700\">" + foot +
             "a&lt;b&gt;<br><br>&amp;copy; &lt;br&gt;</span><BR><EMBED x></embed>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AString path = TheApp::buildFlashMediaPage("flashMediaPrint.html", "", "", "", "", 0, 0, -1, "",
                                                         c.title, c.legend, "");
        EXPECT_EQ(page(path), c.expected);
    }
    // The screen template asked for by name has no print form.
    EXPECT_EQ(
        page(TheApp::buildFlashMediaPage("flashMedia.html", "", "", "", "", 0, 0, -1, "", "T", "L", "")),
        "<title>T</title><embed width=\"100%\" height=\"1100%\"></EMBED><EMBED x></embed>");
}

TEST_F(MediaPages, KeyedFilesMustBePlainNamesThatExist)
{
    EXPECT_EQ(linux(TheApp::getMajFile("PAGE_TOKENS")), folder + "/tokens.html");
    // An absent key named the template folder itself; a name that leaves the folder, a file
    // that is not there, a template name with a separator: all refused before any write.
    const std::string before = logged();
    for (const char* key : {"NO_SUCH_KEY", "PAGE_BAD", "PAGE_LAUNCHER"}) {
        SCOPED_TRACE(key);
        EXPECT_THROW(TheApp::getMajFile(key), AAssertError);
        EXPECT_THROW(TheApp::makeFlashMediaPage(key, "", "", "", "", 0, 0, -1, "", "", "", ""), AAssertError);
    }
    for (const char* name : {"", "flashmediaprint.html", "../res/tokens.html", "flash"})
        EXPECT_THROW(TheApp::buildFlashMediaPage(name, "", "", "", "", 0, 0, -1, "", "", "", ""),
                     AAssertError)
            << name;
    EXPECT_EQ(logged(), before);
    // The key's template, found through its keyed text.
    const AString path =
        TheApp::makeFlashMediaPage("PAGE_TOKENS", "m.swf", "", "", "", 0, 0, 3, "", "", "", "");
    EXPECT_NE(page(path).find("\nm.swf\n"), std::string::npos);
}

// Each refusal names the line of its own check, which the reader's report of it shows.
TEST_F(MediaPages, RefusalsNameTheirLine)
{
    apptest::writeText(folder + "/dcr.html", "<title>x</title>");
    const std::string tooLong(32000, 'a');
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"app:3244", [] { TheApp::getMajFile("NO_SUCH_KEY"); }},
        {"app:3292", [] { TheApp::buildFlashMediaPage("flash", "", "", "", "", 0, 0, -1, "", "", "", ""); }},
        {"app:3467", [] { TheApp::buildDcrMediaPage("NO_SUCH_KEY", "PAGE_LAUNCHER", "", "", ""); }},
        {"app:3473", [] { TheApp::buildDcrMediaPage("PAGE_DCR", "PAGE_NOLAUNCHER", "", "", ""); }},
        {"app:2557", [] { TheApp::stripInlineCodes(nullptr); }},
        {"app:2557", [&] { TheApp::stripInlineCodes(tooLong.c_str()); }},
    };
    for (const auto& [raised, call] : cases)
        EXPECT_EQ(fwtest::assertionOf(call), raised);
    // One byte shorter passes.
    EXPECT_EQ(fwtest::assertionOf([&] { TheApp::stripInlineCodes(tooLong.c_str() + 1); }), "");
}

// A template the installation lacks, or a folder in its place, is told by its name in the
// reader's error box, not as an error of the reader's own.
TEST_F(MediaPages, AMissingTemplateIsNamedToThePerson)
{
    std::filesystem::create_directory(folder + "/dossier.html");
    for (const char* name : {"absent.html", "dossier.html"}) {
        SCOPED_TRACE(name);
        vqtest::resetDisplayRecords();
        try {
            TheApp::buildFlashMediaPage(name, "", "", "", "", 0, 0, -1, "", "", "", "");
            ADD_FAILURE() << "the page was built";
        } catch (const AError& error) {
            gApp->showError(error, MB_OK);
        }
        ASSERT_EQ(vqtest::shownMessageBoxes().size(), 1u);
        const std::string told = vqtest::shownMessageBoxes()[0].text;
        EXPECT_NE(told.find(name), std::string::npos) << told;
        EXPECT_NE(told.find("absent ou endommag"), std::string::npos) << told;
        EXPECT_EQ(told.find("erreur interne"), std::string::npos) << told;
    }
}

// A template, or the script its page loads, that cannot be read (its mode, a damaged disk):
// the box names the file, where the page was written without it and showed nothing.
TEST_F(MediaPages, AnUnreadableTemplateOrPageScriptIsNamedToThePerson)
{
    apptest::writeText(folder + "/page.html", "<script src=\"<JAVASCRIPT_PATH>/page.js\"></script>");
    apptest::writeText(folder + "/page.js", "page script");
    apptest::writeText(folder + "/locked.html", "<title>x</title>");
    const struct
    {
        const char* templateName;
        const char* unreadable;
    } cases[] = {{"locked.html", "locked.html"}, {"page.html", "page.js"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unreadable);
        std::filesystem::permissions(folder + "/" + c.unreadable, std::filesystem::perms::none);
        vqtest::resetDisplayRecords();
        {
            const vqtest::PersonsRights person;
            try {
                const AString path =
                    TheApp::buildFlashMediaPage(c.templateName, "", "", "", "", 0, 0, -1, "", "", "", "");
                ADD_FAILURE() << "the page was built: " << page(path);
            } catch (const AError& error) {
                gApp->showError(error, MB_OK);
            }
        }
        std::filesystem::permissions(folder + "/" + c.unreadable, std::filesystem::perms::owner_all);
        ASSERT_EQ(vqtest::shownMessageBoxes().size(), 1u);
        const std::string told = vqtest::shownMessageBoxes()[0].text;
        EXPECT_NE(told.find(c.unreadable), std::string::npos) << told;
        EXPECT_NE(told.find("absent ou endommag"), std::string::npos) << told;
        EXPECT_EQ(told.find("erreur interne"), std::string::npos) << told;
    }
    // Readable again, the page is built with its script named.
    EXPECT_NE(page(TheApp::buildFlashMediaPage("page.html", "", "", "", "", 0, 0, -1, "", "", "", ""))
                  .find(scriptFolder + "/page.js"),
              std::string::npos);
}

// A template, or the script its page loads, zeroed, overwritten or emptied (the country
// chooser's, a room's): the file is named once and no page is written, where the page
// showed nothing and nothing was said; a page of files that read as text is built as before.
TEST_F(MediaPages, ADamagedTemplateOrPageScriptIsNamedOnceAndNoPageIsWritten)
{
    const struct
    {
        const char* page;
        const char* script;
        const char* damaged; // one of the two, or null
        apptest::Damage how;
    } cases[] = {
        {"z.html", "z.js", "z.html", apptest::Damage::kZeroed},
        {"g.html", "g.js", "g.html", apptest::Damage::kGarbage},
        {"zs.html", "zs.js", "zs.js", apptest::Damage::kZeroed},
        {"gs.html", "gs.js", "gs.js", apptest::Damage::kGarbage},
        {"e.html", "e.js", "e.html", apptest::Damage::kEmptied},
        {"es.html", "es.js", "es.js", apptest::Damage::kEmptied},
        {"ok.html", "ok.js", nullptr, apptest::Damage::kZeroed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damaged ? c.damaged : "intact");
        apptest::writeText(folder + "/" + c.page, std::string("<html>\r\n<script src=\"<JAVASCRIPT_PATH>/") +
                                                      c.script +
                                                      "\"></script>\r\n\t<embed src=\"x\">\f</html>");
        apptest::writeText(folder + "/" + c.script, "window.play = function () {};\r\n");
        if (c.damaged)
            apptest::damageFile(folder + "/" + c.damaged, c.how);
        vqtest::resetDisplayRecords();
        for (int round = 0; round < 2; ++round) {
            const AString path =
                TheApp::buildFlashMediaPage(c.page, "", "", "", "", 0, 0, -1, "", "", "", "");
            EXPECT_EQ(path.length() == 0, c.damaged != nullptr) << path.text();
        }
        EXPECT_EQ(apptest::boxesNaming(c.damaged ? folder + "/" + c.damaged : folder,
                                       "Une partie de Vastoria n'est pas disponible"),
                  c.damaged ? 1u : 0u);
    }
}

TEST_F(MediaPages, DirectorPageNamesItsLauncherByUrl)
{
    apptest::writeText(folder + "/dcr.html",
                       "<title>x</title><VIDEO_FILENAME_TO_REPLACE>|<DCR_FILENAME_TO_REPLACE>|"
                       "<LAUNCHER_FILENAME_TO_REPLACE>");
    apptest::writeText(folder + "/launch.exe", "");
    const AString path = TheApp::buildDcrMediaPage("PAGE_DCR", "PAGE_LAUNCHER", "C:\\v <1>.mov",
                                                   "<LAUNCHER_FILENAME_TO_REPLACE>", "A & B");
    EXPECT_EQ(page(path),
              "<title>A &amp; B</title>C:\\v &lt;1&gt;.mov|&lt;LAUNCHER_FILENAME_TO_REPLACE&gt;|" +
                  folderUrl() + "/launch.exe");
    EXPECT_EQ(apptest::splitLines(logged()).back(), path.text());
    EXPECT_THROW(TheApp::buildDcrMediaPage("PAGE_DCR", "PAGE_NOLAUNCHER", "", "", ""), AAssertError);
    EXPECT_THROW(TheApp::buildDcrMediaPage("NO_SUCH_KEY", "PAGE_LAUNCHER", "", "", ""), AAssertError);
}

// Each placeholder of the Director page is filled wherever it stands and only where it is
// written byte for byte; an empty text removes it; every call writes a page of its own.
TEST_F(MediaPages, DirectorPlaceholdersAreFilledEverywhereAndOnlyWhereExact)
{
    apptest::writeText(folder + "/launch.exe", "");
    struct Case
    {
        const char* page;
        const char* video;
        const char* director;
        const char* expected;
    };
    const Case cases[] = {
        {"plain text, no placeholder", "v", "d", "plain text, no placeholder"},
        {"<VIDEO_FILENAME_TO_REPLACE>-<VIDEO_FILENAME_TO_REPLACE>", "C:\\a b\\v.mov", "",
         "C:\\a b\\v.mov-C:\\a b\\v.mov"},
        {"<DCR_FILENAME_TO_REPLACE>/<dcr_filename_to_replace>/<DCR_FILENAME_TO_REPLACEX>", "", "D:\\m.dcr",
         "D:\\m.dcr/<dcr_filename_to_replace>/<DCR_FILENAME_TO_REPLACEX>"},
        {"[<VIDEO_FILENAME_TO_REPLACE>][<DCR_FILENAME_TO_REPLACE>]", "", "", "[][]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        apptest::writeText(folder + "/dcr.html", c.page);
        const std::string first =
            TheApp::buildDcrMediaPage("PAGE_DCR", "PAGE_LAUNCHER", c.video, c.director, "T").text();
        const std::string second =
            TheApp::buildDcrMediaPage("PAGE_DCR", "PAGE_LAUNCHER", c.video, c.director, "T").text();
        EXPECT_EQ(page(AString(first.c_str())), c.expected);
        EXPECT_EQ(page(AString(second.c_str())), c.expected);
        EXPECT_NE(first, second);
        EXPECT_EQ(first.substr(first.size() - 5), ".html");
    }
}

// Both builders put their title into every title element written exactly in small letters
// with no tag inside, and the Director page its launcher at each place that asks for it.
TEST_F(MediaPages, EveryTitleElementAndLauncherPlaceIsFilled)
{
    apptest::writeText(folder + "/launch.exe", "");
    const std::string launcher = folderUrl() + "/launch.exe";
    struct Case
    {
        const char* page;
        std::string flash;    // the Flash page made of it
        std::string director; // the Director page made of it
    };
    const std::vector<Case> cases = {
        {"<title>a</title>x<title>b</title>", "<title>T</title>x<title>T</title>",
         "<title>T</title>x<title>T</title>"},
        {"<title></title>", "<title>T</title>", "<title>T</title>"},
        {"no title", "no title", "no title"},
        {"<TITLE>a</TITLE>", "<TITLE>a</TITLE>", "<TITLE>a</TITLE>"},
        {"<title>a<b</title>", "<title>a<b</title>", "<title>a<b</title>"},
        {"<LAUNCHER_FILENAME_TO_REPLACE>|<LAUNCHER_FILENAME_TO_REPLACE>",
         "<LAUNCHER_FILENAME_TO_REPLACE>|<LAUNCHER_FILENAME_TO_REPLACE>", launcher + "|" + launcher},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        apptest::writeText(folder + "/tokens.html", c.page);
        apptest::writeText(folder + "/dcr.html", c.page);
        EXPECT_EQ(page(TheApp::buildFlashMediaPage("tokens.html", "", "", "", "", 0, 0, -1, "", "T", "", "")),
                  c.flash);
        EXPECT_EQ(page(TheApp::buildDcrMediaPage("PAGE_DCR", "PAGE_LAUNCHER", "", "", "T")), c.director);
    }
}

TEST_F(MediaPages, ByteRangesAreCopiedWholeOrNotAtAll)
{
    std::string data;
    for (int i = 0; i < 10000; ++i)
        data += static_cast<char>(i * 7);
    apptest::writeText(folder + "/media.db", data);
    const AFileSpec spec(APath(vqtest::windowsPath(folder + "/media.db").c_str()), 1, nullptr, 0);
    struct Case
    {
        int32_t begin, end;
        const char* extension;
    };
    for (const Case& c : {Case{0, 10000, ".swf"}, Case{4100, 9000, "img"}, Case{500, 500, ".db"}}) {
        SCOPED_TRACE(c.begin);

        const AString path = TheApp::copyDataToTempFile(
            ADataFileSpec(spec, ARange{c.begin, c.end}, 0, ATextFilter()), c.extension);
        EXPECT_EQ(page(path), data.substr(c.begin, c.end - c.begin));
        const std::string ext = c.extension[0] == '.' ? c.extension : std::string(".") + c.extension;
        EXPECT_EQ(std::string(path.text()).substr(std::string(path.text()).size() - ext.size()), ext);
        EXPECT_EQ(apptest::splitLines(logged()).back(), path.text());
    }
    // A range that runs past the file's end is no complete copy: the data file is told as
    // damaged, by its name, and no path is answered.
    vqtest::resetDisplayRecords();
    EXPECT_EQ(TheApp::copyDataToTempFile(ADataFileSpec(spec, ARange{9000, 12000}, 0, ATextFilter()), ".swf")
                  .length(),
              0u);
    EXPECT_EQ(apptest::boxesNaming(folder + "/media.db", "n'est pas disponible"), 1u);
}

// A named copy lands under its name in the temporary folder and is made once: a second
// call reuses it unread. A name that would leave the folder is refused, and a copy cut
// short leaves no file under the name for a later call to reuse.
TEST_F(MediaPages, ANamedCopyIsMadeOnceUnderAPlainName)
{
    std::string data;
    for (int i = 0; i < 6000; ++i)
        data += static_cast<char>('a' + i % 26);
    apptest::writeText(folder + "/named.db", data);
    const AFileSpec spec(APath(vqtest::windowsPath(folder + "/named.db").c_str()), 1, nullptr, 0);
    const auto range = [&spec](int32_t begin, int32_t end) {
        return ADataFileSpec(spec, ARange{begin, end}, 0, ATextFilter());
    };

    const AString first = TheApp::copyDataToTempFile(range(100, 5100), ".swf", "carte.swf");
    const std::string path = first.text();
    ASSERT_GE(path.size(), 10u);
    EXPECT_EQ(path.substr(path.size() - 10), "\\carte.swf");
    EXPECT_EQ(page(first), data.substr(100, 5000));
    EXPECT_EQ(apptest::splitLines(logged()).back(), path);
    const AString again = TheApp::copyDataToTempFile(range(0, 10), ".swf", "carte.swf");
    EXPECT_EQ(std::string(again.text()), path);
    EXPECT_EQ(page(again), data.substr(100, 5000)) << "the copy there is reused";
    // Without a name every call makes a new file.
    EXPECT_NE(std::string(TheApp::copyDataToTempFile(range(0, 10), ".swf").text()), path);

    const std::string tempFolder = linux(AString(path.substr(0, path.rfind('\\')).c_str()));
    for (const char* bad : {"", ".", "..", "../evil.swf", "sub/evil.swf", "sub\\evil.swf", "C:evil.swf"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(TheApp::copyDataToTempFile(range(0, 10), ".swf", bad), AJQError);
    }
    EXPECT_FALSE(std::filesystem::exists(tempFolder + "/../evil.swf"));
    EXPECT_FALSE(std::filesystem::exists(tempFolder + "/sub"));

    // Past the source's end: the data file told, no path, and nothing under the name.
    EXPECT_EQ(TheApp::copyDataToTempFile(range(5000, 9000), ".swf", "cut.swf").length(), 0u);
    EXPECT_FALSE(std::filesystem::exists(tempFolder + "/cut.swf"));
}

// A full disk under a page or a copy of a medium: each is told once, in the reader's
// words, leaves no file cut short and answers an empty path, for which its callers show
// nothing. The error went to the program's hook, which ended the reader.
TEST_F(MediaPages, AShortWriteOfAPageOrACopyIsToldAndLeavesNoFile)
{
    const std::string big(100000, 'x');
    apptest::writeText(folder + "/big.html", "<title></title>" + big);
    apptest::writeText(folder + "/big.db", big);
    const AFileSpec spec(APath(vqtest::windowsPath(folder + "/big.db").c_str()), 1, nullptr, 0);
    const struct
    {
        const char* told;
        std::function<AString()> write;
    } writers[] = {
        {"n'a pas pu copier la page de ce document dans son dossier temporaire : le disque est plein",
         [] { return TheApp::buildFlashMediaPage("big.html", "", "", "", "", 0, 0, -1, "", "", "", ""); }},
        {"n'a pas pu copier ce document dans son dossier temporaire : le disque est plein",
         [&spec] {
             return TheApp::copyDataToTempFile(ADataFileSpec(spec, ARange{0, 100000}, 0, ATextFilter()),
                                               ".swf");
         }},
    };
    const std::string temp = linux(appServices().getTempFolder().path());
    const auto cutFiles = [&] {
        size_t n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(temp))
            n += entry.is_regular_file() && entry.file_size() > 0;
        return n;
    };
    for (const auto& w : writers) {
        SCOPED_TRACE(w.told);
        vqtest::resetDisplayRecords();
        const size_t before = cutFiles();
        std::string raised = "nothing";
        AString path("unset");
        {
            // The file size limit stands for a full disk: writes past it fail with EFBIG.
            vqtest::FileSizeLimit full(50000);
            ASSERT_TRUE(full.set());
            try {
                path = w.write();
            } catch (const AError& e) {
                raised = e.className();
            }
        }
        EXPECT_EQ(raised, "nothing");
        EXPECT_EQ(path.length(), 0u) << path.text();
        const auto& boxes = vqtest::shownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find(w.told), std::string::npos) << boxes[0].text;
        EXPECT_EQ(cutFiles(), before) << "a file cut short stays in " << temp;
    }
}

TEST_F(MediaPages, TheSamplePageIsWellFormedHtml)
{
    if (const std::string tool = vqtest::missingTool({"xmllint"}); !tool.empty())
        GTEST_SKIP() << tool << " is missing";
    for (const char* name : {"flashMedia.html", "flashMediaPrint.html"}) {
        SCOPED_TRACE(name);
        const AString path =
            TheApp::buildFlashMediaPage(name, "File:///Z:/a b/m.swf", "", "stop()", "", 320, 240, 1,
                                        "#000000", "Titre <i>", "L\xE9gende & co", "?x=1");
        // The print form's title block sets a centred block inside bold type, which the
        // parser notes and reads: its status stays 0.
        const std::string out =
            vqtest::commandOutput("xmllint --html --noout '" + linux(path) + "' 2>&1; echo status $?");
        if (std::string(name) == "flashMedia.html")
            EXPECT_EQ(out, "status 0\n");
        else
            EXPECT_NE(out.find("status 0\n"), std::string::npos) << out;
        const std::string text = page(path);
        EXPECT_NE(text.find("Titre &lt;i&gt;"), std::string::npos);
        EXPECT_NE(text.find("src=\"" + scriptFolder + "/ruffle/ruffle.js\""), std::string::npos);
        EXPECT_NE(text.find("src=\"" + scriptFolder + "/flashMedia.js\""), std::string::npos);
        EXPECT_EQ(text.find("_TOREPLACE"), std::string::npos);
    }
}

// A movie in the temporary folder is named by its page address, any other as given; the
// page itself is reached through the scheme once built.
TEST_F(MediaPages, MoviesInTheTemporaryFolderAreNamedThroughThePageScheme)
{
    apptest::writeText(folder + "/m.db", "FWS movie bytes");
    const AFileSpec spec(APath(vqtest::windowsPath(folder + "/m.db").c_str()), 1, nullptr, 0);
    const AString copy =
        TheApp::copyDataToTempFile(ADataFileSpec(spec, ARange{0, 15}, 0, ATextFilter()), ".swf");
    const AString path =
        TheApp::buildFlashMediaPage("tokens.html", copy.text(), "", "", "", 0, 0, 1, "", "", "", "");
    const std::string name = std::string(copy.text()).substr(std::string(copy.text()).rfind('\\') + 1);
    const std::vector<std::string> lines = apptest::splitLines(page(path));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2], "vqpage://local/tmp/" + name);
    const std::string pageName = std::string(path.text()).substr(std::string(path.text()).rfind('\\') + 1);
    EXPECT_EQ(VqPageSchemeUrlOf(TheApp::makeFileUrl(path.text()).text()), "vqpage://local/tmp/" + pageName);
    VqPageSchemeFile served;
    ASSERT_TRUE(VqPageSchemeResolve(lines[2], &served));
    EXPECT_EQ(apptest::readText(served.path), "FWS movie bytes");
    // The template folder's own files are served, the installation's others are not.
    EXPECT_TRUE(VqPageSchemeResolve(scriptFolder + "/tokens.html", &served));
    EXPECT_FALSE(VqPageSchemeResolve(scriptFolder + "/../vq.gen", &served));
    EXPECT_FALSE(VqPageSchemeResolve(scriptFolder + "/%2E%2E/vq.gen", &served));
}

// The sample's movie, a stored medium copied to the temporary folder, shown in its page by
// the Flash player on a real display: the player draws the movie's button, and the
// button's FSCommand comes back to the view as the page's notification.
TEST_F(MediaPages, SampleMoviePlaysInItsPageOnARealDisplay)
{
    if (const std::string tool = vqtest::missingTool({"Xvfb", "xauth", "xdotool", "import", "convert"});
        !tool.empty())
        GTEST_SKIP() << tool << " is missing";
    if (VqFlashPlayerFolder().empty())
        GTEST_SKIP() << "the Flash player is not installed: scripts/setup.sh installs it";
    const std::string movie = home.home() + "/installation/flash/visite.swf";
    const std::string bytes = apptest::readText(movie);
    ASSERT_GT(bytes.size(), 8u);
    const AString copy = storedCopy(movie, static_cast<int32_t>(bytes.size()));
    const AString path = TheApp::buildFlashMediaPage("flashMedia.html", copy.text(), "", "", "", 320, 240, 1,
                                                     "#FFFFFF", "Visite", "", "");

    vqtest::TempDir out;
    vqtest::xvfbScript(out.path(), probeMounts(path),
                       VQ_SOURCE_DIR "/tests/app/drive_flash.sh " VQ_BUILD_DIR "/tests/browser_probe '" +
                           std::string(TheApp::makeFileUrl(path.text()).text()) + "' " + out.path());
    const std::string events = vqtest::TempDir::read(out.file("events"));
    EXPECT_EQ(vqtest::TempDir::read(out.file("failures")), "")
        << events << vqtest::TempDir::read(out.file("stderr"));
    for (const char* line : {"mount res 1", "mount res/ruffle 1", "mount tmp 1", "exit 0"})
        EXPECT_NE(events.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << events;
    // The page escapes the link byte by byte; the view hands it back whole.
    EXPECT_NE(events.find("A Observe vqjq:doc?1 from A vqpage://local\n"), std::string::npos) << events;
}

// The sample's movie in a page whose start stops it, shown by the Flash player on a real
// display through drive_flash_still.sh: the page is built by the case's template, its movie
// copied to the temporary folder (with the frame rate the case gives, in the header's
// integer byte), and the probe's view is driven as the case says.
class StilledMovie : public MediaPages
{
protected:
    struct Run
    {
        std::string events, failures, errors, pdfImage;
    };
    Run show(const char* templateName, uint8_t frameRate, const char* stop, int32_t width, int32_t height,
             const char* background, int dx, int dy, const std::string& script, bool print)
    {
        std::string bytes = apptest::readText(home.home() + "/installation/flash/visite.swf");
        // An uncompressed movie: its frame rate follows the stage's rectangle, whose first
        // five bits give the size of its four fields.
        EXPECT_EQ(bytes.substr(0, 3), "FWS");
        const size_t rate = 8 + (5 + 4 * (static_cast<uint8_t>(bytes[8]) >> 3) + 7) / 8;
        EXPECT_EQ(bytes[rate + 1], 12) << "the sample's movie runs at 12 frames a second";
        bytes[rate + 1] = static_cast<char>(frameRate);
        vqtest::TempDir out;
        apptest::writeText(out.file("movie.swf"), bytes);
        const AString copy = storedCopy(out.file("movie.swf"), static_cast<int32_t>(bytes.size()));
        const AString path = TheApp::buildFlashMediaPage(templateName, copy.text(), "", stop, "", width,
                                                         height, -1, background, "", "", "");
        const std::string pdf = out.file("printed.pdf");
        vqtest::xvfbScript(out.path(), probeMounts(path) + " VQ_PRINTER_PDF=" + pdf,
                           VQ_SOURCE_DIR "/tests/app/drive_flash_still.sh " VQ_BUILD_DIR
                                         "/tests/browser_probe '" +
                               std::string(TheApp::makeFileUrl(path.text()).text()) + "' " + out.path() +
                               " " + std::to_string(dx) + " " + std::to_string(dy) + " '" + script + "'" +
                               (print ? " print" : ""));
        Run run;
        run.events = vqtest::TempDir::read(out.file("events"));
        run.failures = vqtest::TempDir::read(out.file("failures"));
        run.errors = vqtest::TempDir::read(out.file("stderr"));
        // The colours of the page's one picture, with their counts.
        if (print)
            run.pdfImage = vqtest::commandOutput("cd '" + out.path() + "' && pdfimages -png '" + pdf +
                                                 "' page >/dev/null && convert page-000.png -format %c "
                                                 "histogram:info:-");
        return run;
    }
    void SetUp() override
    {
        if (const std::string tool =
                vqtest::missingTool({"Xvfb", "xauth", "xdotool", "import", "convert", "pdfimages"});
            !tool.empty())
            GTEST_SKIP() << tool << " is missing";
        if (VqFlashPlayerFolder().empty())
            GTEST_SKIP() << "the Flash player is not installed: scripts/setup.sh installs it";
        MediaPages::SetUp();
    }
};

// A movie that starts stopped rests on its first frame drawn: at one frame a second the
// player draws that frame only a second after it has read the movie, and a movie stilled
// before would stay black.
TEST_F(StilledMovie, AMovieThatStartsStoppedShowsItsFirstFrame)
{
    const Run run = show("flashMedia.html", 1, "stop()", 320, 240, "#000000", 160, 140, "", false);
    EXPECT_EQ(run.failures, "") << run.events << run.errors;
}

// The print page of a movie, which the print dialog's listener sends its stop as soon as the
// page has loaded: the player, still fetching its code then, keeps it and draws the movie,
// and the paper shows the frame drawn (the movie's blue), not a blank canvas.
TEST_F(StilledMovie, APrintPageKeepsItsPlayerThroughTheStopAndPrintsTheFrame)
{
    // At 700 pixels the stage's button runs from 262 to 525 down the page.
    const Run run = show("flashMediaPrint.html", 12, "stop();", 0, 0, "#FFFFFF", 200, 285,
                         "javascript:document.embeds[0].StopPlay()", true);
    EXPECT_EQ(run.failures, "") << run.events << run.errors;
    EXPECT_NE(run.pdfImage.find("(0,0,200)"), std::string::npos) << run.pdfImage;
}

} // namespace
