// The reader's page scheme: which addresses reach which files of the mounted folders, and
// which never do (climbs, encoded separators, control bytes, links leading out, folders,
// names not mounted); the addresses of files and back; the types the player needs.
#include "platform/browser/browser_scheme.h"
#include "support/isolated_home.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

class PageScheme : public ::testing::Test
{
public:
    void SetUp() override
    {
        VqPageSchemeUnmountAll();
        mkdir(dir.file("res").c_str(), 0700);
        mkdir(dir.file("res/sub").c_str(), 0700);
        mkdir(dir.file("player").c_str(), 0700);
        mkdir(dir.file("tmp").c_str(), 0700);
        dir.write("res/flashMedia.js", "page script");
        dir.write("res/sub/a b\xC3\xA9.html", "accented");
        dir.write("player/ruffle.js", "player");
        dir.write("player/core.wasm", "\0asm");
        dir.write("tmp/JQ1.html", "page");
        dir.write("secret.txt", "outside");
        // One link leads out of its folder, one stays inside.
        ASSERT_EQ(symlink(dir.file("secret.txt").c_str(), dir.file("res/out.txt").c_str()), 0);
        ASSERT_EQ(symlink(dir.file("res/flashMedia.js").c_str(), dir.file("res/in.js").c_str()), 0);
        ASSERT_EQ(symlink(dir.path().c_str(), dir.file("res/up").c_str()), 0);
        ASSERT_TRUE(VqPageSchemeMount("res", vqtest::windowsPath(dir.file("res"))));
        ASSERT_TRUE(VqPageSchemeMount("res/ruffle", vqtest::windowsPath(dir.file("player"))));
        ASSERT_TRUE(VqPageSchemeMount("tmp", vqtest::windowsPath(dir.file("tmp"))));
    }
    void TearDown() override
    {
        VqPageSchemeUnmountAll();
        VqPageSchemeForgetInstalledFolders();
    }

    vqtest::IsolatedHome home;
    const vqtest::TempDir& dir = home.dir();
};

TEST_F(PageScheme, AddressesReachOnlyRegularFilesInsideTheirMount)
{
    struct Case
    {
        const char* url;
        const char* file; // relative to the scratch folder, "" when refused
        const char* mime;
    };
    const std::vector<Case> cases = {
        {"vqpage://local/res/flashMedia.js", "res/flashMedia.js", "text/javascript"},
        {"VQPAGE://LOCAL/res/flashMedia.js?x=1#top", "res/flashMedia.js", "text/javascript"},
        {"vqpage://local/res/sub/a%20b%C3%A9.html", "res/sub/a b\xC3\xA9.html", "text/html"},
        // The longer name takes its part of the shorter one's space.
        {"vqpage://local/res/ruffle/ruffle.js", "player/ruffle.js", "text/javascript"},
        {"vqpage://local/res/ruffle/core.wasm", "player/core.wasm", "application/wasm"},
        {"vqpage://local/tmp/JQ1.html", "tmp/JQ1.html", "text/html"},
        {"vqpage://local/res/in.js", "res/flashMedia.js", "text/javascript"},
        {"vqpage://local/res/out.txt", "", ""},
        {"vqpage://local/res/up/secret.txt", "", ""},
        {"vqpage://local/res/../secret.txt", "", ""},
        {"vqpage://local/res/%2e%2e/secret.txt", "", ""},
        {"vqpage://local/res/sub%2F..%2F..%2Fsecret.txt", "", ""},
        {"vqpage://local/res/sub/./a%20b%C3%A9.html", "", ""},
        {"vqpage://local/res//flashMedia.js", "", ""},
        {"vqpage://local/res/flash%0AMedia.js", "", ""},
        {"vqpage://local/res/flash%4", "", ""},
        {"vqpage://local/res/sub", "", ""},
        {"vqpage://local/res", "", ""},
        {"vqpage://local/res/", "", ""},
        {"vqpage://local/other/flashMedia.js", "", ""},
        {"vqpage://other/res/flashMedia.js", "", ""},
        {"file:///res/flashMedia.js", "", ""},
        {"vqpage://local/res/missing.js", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        VqPageSchemeFile file;
        const bool found = VqPageSchemeResolve(c.url, &file);
        ASSERT_EQ(found, *c.file != '\0');
        if (found) {
            char real[4096];
            ASSERT_NE(realpath(dir.file(c.file).c_str(), real), nullptr);
            EXPECT_EQ(file.path, real);
            EXPECT_EQ(file.mime, c.mime);
        }
    }
}

TEST_F(PageScheme, FilesUnderAMountHaveAnAddressThatLeadsBack)
{
    const std::string accented = vqtest::windowsPath(dir.file("res/sub/a b\xC3\xA9.html"));
    const std::string url = VqPageSchemeUrlOf(accented);
    EXPECT_EQ(url, "vqpage://local/res/sub/a%20b%C3%A9.html");
    VqPageSchemeFile file;
    EXPECT_TRUE(VqPageSchemeResolve(url, &file));

    // A file address keeps its query; the deepest mount names the player's files.
    std::string fileUrl = "file:///" + vqtest::windowsPath(dir.file("player/ruffle.js"));
    for (char& c : fileUrl)
        if (c == '\\')
            c = '/';
    EXPECT_EQ(VqPageSchemeUrlOf(fileUrl + "?v=2"), "vqpage://local/res/ruffle/ruffle.js?v=2");
    EXPECT_EQ(VqPageSchemeFileUrlOf("vqpage://local/res/ruffle/ruffle.js?v=2"), fileUrl + "?v=2");
    // The program's own file addresses escape the drive's colon.
    std::string escaped = fileUrl;
    escaped.replace(escaped.find(':', 5), 1, "%3A");
    EXPECT_EQ(VqPageSchemeUrlOf("File" + escaped.substr(4)), "vqpage://local/res/ruffle/ruffle.js");

    // Outside every mount, or a mounted folder itself: no address.
    EXPECT_EQ(VqPageSchemeUrlOf(vqtest::windowsPath(dir.file("secret.txt"))), "");
    EXPECT_EQ(VqPageSchemeUrlOf(vqtest::windowsPath(dir.file("res"))), "");
    EXPECT_EQ(VqPageSchemeUrlOf(""), "");
    EXPECT_EQ(VqPageSchemeFileUrlOf("vqpage://local/res/../secret.txt"), "");
    EXPECT_EQ(VqPageSchemeMountUrl("res/ruffle"), "vqpage://local/res/ruffle");
    EXPECT_EQ(VqPageSchemeMountUrl("sub"), "");
}

// The one rule of what a page may do, by the page's (or frame's) own address: what the
// scheme serves and the files of its mounted and installed folders are the reader's own;
// the site is the site; every other address, other local files included, is the web; no
// page of the network, the site's included, goes into the scheme.
TEST_F(PageScheme, EachPageIsJudgedByItsOwnAddress)
{
    mkdir(dir.file("disc").c_str(), 0700);
    dir.write("disc/accueil.html", "installed");
    ASSERT_TRUE(VqPageSchemeAddInstalledFolder(vqtest::windowsPath(dir.file("disc"))));
    EXPECT_FALSE(VqPageSchemeAddInstalledFolder(vqtest::windowsPath(dir.file("absent"))));
    const std::string site = "https://www.vastoria.example:443";
    using S = VqPageStanding;
    struct Case
    {
        std::string page;
        S standing;
        bool mayEnterScheme;
    };
    const Case cases[] = {
        {"", S::kProgram, true},
        {"vqpage://local", S::kOwn, true},
        {"vqpage://local/tmp/JQ1.html", S::kOwn, true},
        {"VQPAGE://LOCAL/salles/visite.html?x=1", S::kOwn, true},
        {"file://" + dir.file("tmp/JQ1.html"), S::kOwn, true},
        {"file://" + dir.file("disc/accueil.html") + "?a#b", S::kOwn, true},
        {"File:///" + vqtest::windowsPath(dir.file("res/flashMedia.js")), S::kOwn, true},
        // Local files outside the reader's folders, and a bare file origin, are not its own.
        {"file://" + dir.file("secret.txt"), S::kWeb, true},
        {"file://" + dir.file("tmp/../secret.txt"), S::kWeb, true},
        {"file://" + dir.file("res/out.txt"), S::kWeb, true},
        {"file://", S::kWeb, true},
        {"file:///tmp/x.html", S::kWeb, true},
        {"vqpage://other/tmp/JQ1.html", S::kWeb, true},
        {"vqpage://local.evil.test/", S::kWeb, true},
        {"vqpage://evil.test\\@local/", S::kWeb, true},
        {"vqpage://user@evil.test/", S::kWeb, true},
        {"https://www.vastoria.example/page.html", S::kSite, false},
        {"http://www.vastoria.example/page.html", S::kWeb, false},
        {"https://www.vastoria.example:8443/", S::kWeb, false},
        {"http://local/", S::kWeb, false},
        {"javascript:location='vqpage://local/'", S::kWeb, true},
        {"about:blank", S::kWeb, true},
        {"wss://www.vastoria.example/", S::kWeb, false},
        {"FTP://ftp.example/", S::kWeb, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(VqPageStandingOf(c.page, site), c.standing);
        EXPECT_EQ(VqIsOwnPageOrigin(c.page), c.standing == S::kOwn);
        EXPECT_EQ(VqPageMayNavigate(c.page, "vqpage://local/tmp/JQ1.html"), c.mayEnterScheme);
        EXPECT_EQ(VqPageMayNavigate(c.page, "VqPage:local"), c.mayEnterScheme);
        // Other addresses are the engine's and the content policy's business.
        EXPECT_TRUE(VqPageMayNavigate(c.page, "https://ailleurs.example/"));
        EXPECT_TRUE(VqPageMayNavigate(c.page, "vqpages://local/"));
    }
    // A site that is a local file names no site.
    EXPECT_EQ(VqPageStandingOf("file://" + dir.file("secret.txt"), "file://" + dir.file("secret.txt")),
              S::kWeb);
    VqPageSchemeForgetInstalledFolders();
    EXPECT_EQ(VqPageStandingOf("file://" + dir.file("disc/accueil.html"), ""), S::kWeb);
}

// A page saved from the network runs no script, whatever its name: every name the engine
// may take as a page or sniff is one, the page's own files (styles, pictures) are not.
TEST(PageSchemeTypes, EveryNameThatCouldBeAPageCouldRunScripts)
{
    for (const char* name :
         {"a.htm", "a.HTML", "a.xhtml", "a.svg", "a.php", "a.asp", "page", "a.shtml", "a."})
        EXPECT_TRUE(VqPageScriptsMayRun(name)) << name;
    for (const char* name : {"a.css", "a.png", "a.JPG", "a.gif", "a.js", "a.mp3", "a.txt", "a.swf"})
        EXPECT_FALSE(VqPageScriptsMayRun(name)) << name;
}

TEST_F(PageScheme, MountsTakePlainNamesOfExistingFolders)
{
    const std::string folder = vqtest::windowsPath(dir.file("tmp"));
    for (const char* name : {"", "..", "a/../b", "a//b", "/a", "a\\b", "a\x01"})
        EXPECT_FALSE(VqPageSchemeMount(name, folder)) << name;
    EXPECT_FALSE(VqPageSchemeMount("x", vqtest::windowsPath(dir.file("secret.txt"))));
    EXPECT_FALSE(VqPageSchemeMount("x", vqtest::windowsPath(dir.file("absent"))));
    // A name mounted again takes the new folder.
    EXPECT_TRUE(VqPageSchemeMount("tmp", vqtest::windowsPath(dir.file("res"))));
    VqPageSchemeFile file;
    EXPECT_TRUE(VqPageSchemeResolve("vqpage://local/tmp/flashMedia.js", &file));
    EXPECT_FALSE(VqPageSchemeResolve("vqpage://local/tmp/JQ1.html", &file));
}

TEST(PageSchemeTypes, ExtensionsGiveTheTypesPagesAndThePlayerNeed)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"a.wasm", "application/wasm"},
        {"A.HTM", "text/html"},
        {"x.swf", "application/x-shockwave-flash"},
        {"c.js.map", "application/json"},
        {"v.mp4", "video/mp4"},
        {"noextension", "application/octet-stream"},
        {"dir.d/file", "application/octet-stream"},
        {"b.exe", "application/octet-stream"},
    };
    for (const auto& [name, mime] : cases)
        EXPECT_EQ(VqPageSchemeMimeOf(name), mime) << name;
}

} // namespace
