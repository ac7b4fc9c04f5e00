// The application object's file services for the browser: local paths as file URLs read
// back by a URL parser, the companions of a media file and the files of a page copied into
// the temporary folder (never from outside their folder), the emptying of a folder tree;
// and the saved-state field lines, whose texts read back whole.
#include <gtest/gtest.h>
#include <uriparser/Uri.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "app/application/object/app.h"
#include "app/install/installsettings.h"
#include "app/state_text_support.h"
#include "base/containers/clongdic.h"
#include "base/files/bstream.h"
#include "platform/kernel/paths.h"
#include "support/capture.h"
#include "support/isolated_home.h"

namespace fs = std::filesystem;

namespace {

// The path segments of a file URL, unescaped by the URL parser; false when it does not
// parse as a URL of the scheme "File" without a host.
bool fileUrlSegments(const std::string& url, std::vector<std::string>& segments)
{
    UriUriA uri;
    const char* error = nullptr;
    if (uriParseSingleUriA(&uri, url.c_str(), &error) != URI_SUCCESS)
        return false;
    const std::string scheme(uri.scheme.first, uri.scheme.afterLast);
    const bool hostEmpty = uri.hostText.first == uri.hostText.afterLast;
    for (UriPathSegmentA* s = uri.pathHead; s; s = s->next) {
        std::string segment(s->text.first, s->text.afterLast);
        segment.resize(static_cast<size_t>(uriUnescapeInPlaceA(segment.data()) - segment.data()));
        segments.push_back(segment);
    }
    uriFreeUriMembersA(&uri);
    return scheme == "File" && hostEmpty;
}

std::vector<std::string> components(const std::string& path)
{
    std::vector<std::string> out(1);
    for (char c : path) {
        if (c == '\\')
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

TEST(FileUrl, EveryComponentIsEscapedAndReadsBackAsItWas)
{
    struct Case
    {
        const char* path;
        const char* url;
    } cases[] = {
        {"C:\\Media\\a b.swf", "File:///C%3A/Media/a%20b.swf"},
        // A template folder as a page names its scripts: no "/" at the end.
        {"D:\\Media Files\\Pages", "File:///D%3A/Media%20Files/Pages"},
        // A short name keeps its "~"; the rest of its component is escaped all the same.
        {"C:\\PROGRA~1\\Media\\\xE9t\xE9.swf", "File:///C%3A/PROGRA~1/Media/%E9t%E9.swf"},
        {"C:\\a b~1#\\~x~", "File:///C%3A/a%20b~1%23/~x~"},
        {"C:\\Media\\", "File:///C%3A/Media/"},
        {"\\\\serveur\\partage\\x.htm", "File://///serveur/partage/x.htm"},
        // Forward slashes belong to their component.
        {"C:/Media/a.swf", "File:///C%3A%2FMedia%2Fa.swf"},
        {"C:\\a+b%c@d*e-f_g.h", "File:///C%3A/a%2Bb%25c@d*e-f_g.h"},
        {"", "File:///"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string url = TheApp::makeFileUrl(c.path).text();
        EXPECT_EQ(url, c.url);
        std::vector<std::string> segments;
        ASSERT_TRUE(fileUrlSegments(url, segments));
        // The parser sees the empty authority and then one segment a component.
        std::vector<std::string> expected = components(c.path);
        if (!segments.empty() && segments.size() == expected.size() + 1 && segments.front().empty())
            segments.erase(segments.begin());
        EXPECT_EQ(segments, expected);
    }
    EXPECT_STREQ(TheApp::makeFileUrl(nullptr).text(), "File:///");
}

std::string readNavText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// An installation's temporary folder, and a media folder beside it.
class TempCopies : public ::testing::Test
{
public:
    void SetUp() override
    {
        gInstallSettings = new AInstallSettings("vqv13.ini", "VastoriaV13", "13", 0, 0, "", "", "");
        temp = gInstallSettings->getTempFolder();
        media = home.home() + "/media";
        fs::create_directories(media);
    }
    void TearDown() override
    {
        delete gInstallSettings;
        gInstallSettings = nullptr;
    }

    APath mediaPath() const { return APath(vqtest::windowsPath(media).c_str()); }
    // The names the temporary folder holds, sub-folders' entries as "folder/name".
    std::set<std::string> copies(const APath& folder, const std::string& prefix = "") const
    {
        std::set<std::string> names;
        ADirIterator entries(folder);
        for (entries.first(); entries.isValid(); entries.next()) {
            const std::string name = prefix + entries.current().name().text();
            names.insert(name);
            if (entries.isDirectory())
                for (const std::string& inner : copies(entries.current(), name + "/"))
                    names.insert(inner);
        }
        return names;
    }
    std::string copyText(const char* name) const
    {
        std::string linux;
        EXPECT_TRUE(VqLinuxPathOf(APath(temp, name).text(), &linux));
        return readNavText(linux);
    }

    vqtest::IsolatedHome home;
    APath temp;
    std::string media;
};

TEST_F(TempCopies, AMediaFileTakesItsCompanionsAlong)
{
    for (const char* name : {"carte.swf", "CARTE.XML", "carte.old.txt", "cartes.xml", "carte", "a.b.swf",
                             "a.b.xml", "\xC9T\xC9.swf", "\xE9t\xE9.xml"})
        writeText(fs::path(media) / name, name);
    fs::remove(fs::path(media) / "carte");
    writeText(fs::path(media) / "carte" / "sous" / "image.png", "image");
    writeText(fs::path(media) / "carte.data" / "x.bin", "x");
    writeText(fs::path(media) / "a.b" / "y.txt", "y");

    TheApp::copyMediaToTemp(mediaPath(), "carte.swf");
    EXPECT_EQ(copies(temp),
              (std::set<std::string>{"CARTE.XML", "carte", "carte/sous", "carte/sous/image.png"}));
    EXPECT_EQ(copyText("CARTE.XML"), "CARTE.XML");

    // Copied again at every call.
    writeText(fs::path(media) / "CARTE.XML", "nouveau");
    TheApp::copyMediaToTemp(mediaPath(), "carte.swf");
    EXPECT_EQ(copyText("CARTE.XML"), "nouveau");

    TheApp::copyMediaToTemp(mediaPath(), "a.b.swf");
    EXPECT_TRUE(copies(temp).count("a.b.xml"));
    EXPECT_TRUE(copies(temp).count("a.b/y.txt"));
    // Accented letters are not folded: no companion here.
    TheApp::copyMediaToTemp(mediaPath(), "\xC9T\xC9.swf");
    EXPECT_FALSE(copies(temp).count("\xE9t\xE9.xml"));
}

TEST_F(TempCopies, ANameThatLeadsOutOfItsFolderCopiesNothing)
{
    writeText(fs::path(media) / "page.swf", "p");
    writeText(fs::path(home.home()) / "secret.txt", "secret");
    writeText(fs::path(home.home()) / "secret" / "key.txt", "key");
    writeText(fs::path(media) / "images" / "fond.jpg", "fond");
    writeText(fs::path(media) / "autres" / "fond.jpg", "autre fond");
    fs::create_directories(fs::path(media) / "sub");

    for (const char* name : {"..\\secret.txt", "sub\\..\\..\\secret.swf", "..", "", "nopoint"})
        TheApp::copyMediaToTemp(mediaPath(), name);
    // A name no path could hold is refused as well, not raised to the program's end.
    const std::string tooLong = "images/" + std::string(300, 'f') + ".jpg";
    for (const char* relative :
         {"../secret.txt", "images/../../secret.txt", "..:secret.txt", "images//fond.jpg",
          "sub\\..\\..\\secret.txt", "/secret.txt", "", tooLong.c_str()})
        TheApp::copyFileToTemp(mediaPath(), relative);
    EXPECT_TRUE(copies(temp).empty());

    // One copy for one name, kept while it is there.
    TheApp::copyFileToTemp(mediaPath(), "images/fond.jpg");
    TheApp::copyFileToTemp(mediaPath(), "autres:fond.jpg");
    EXPECT_EQ(copies(temp), std::set<std::string>{"fond.jpg"});
    EXPECT_EQ(copyText("fond.jpg"), "fond");
    // A missing source leaves the folder as it was.
    TheApp::copyFileToTemp(mediaPath(), "images/absent.jpg");
    EXPECT_EQ(copies(temp), std::set<std::string>{"fond.jpg"});
}

// Hidden names are emptied too, and links go as links: what they point to stays.
TEST_F(TempCopies, EmptyingAFolderTreeKeepsTheFolder)
{
    const fs::path outside = fs::path(home.home()) / "outside";
    writeText(outside / "keep.txt", "k");
    fs::create_directories(media);
    TheApp::emptyFolder(mediaPath());
    EXPECT_TRUE(fs::is_empty(media)) << "an empty folder stays as it is";

    writeText(fs::path(media) / "a.htm", "a");
    writeText(fs::path(media) / ".cache", "h");
    writeText(fs::path(media) / "d1" / "b.gif", "b");
    writeText(fs::path(media) / "d1" / "d2" / "c.css", "c");
    writeText(fs::path(media) / "d1" / ".hidden" / ".x", "x");
    fs::create_directories(fs::path(media) / "vide");
    fs::create_directory_symlink(outside, fs::path(media) / "d1" / "lien");
    fs::create_symlink(outside / "keep.txt", fs::path(media) / "fichier-lien");
    fs::create_symlink(outside / "absent", fs::path(media) / "lien-mort");
    TheApp::emptyFolder(mediaPath());
    EXPECT_TRUE(fs::is_directory(media));
    EXPECT_TRUE(fs::is_empty(media));
    EXPECT_EQ(readNavText((outside / "keep.txt").string()), "k");

    // A folder that is itself a link is not walked.
    const fs::path linked = fs::path(home.home()) / "linked";
    fs::create_directory_symlink(outside, linked);
    std::string windows;
    ASSERT_TRUE(VqWindowsPathOf(linked.string(), &windows));
    TheApp::emptyFolder(APath(windows.c_str()));
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
}

using Lines = std::vector<std::string>;

TEST(NavFieldLines, TextsWithLineBreaksReadBackWhole)
{
    const char* texts[] = {"ligne 1\nligne 2", "fin\r\n", "\n", "sans saut", ""};
    apptest::StateText file;
    {
        auto out = file.open("w+");
        for (const char* text : texts)
            TheApp::writeStringField(*out, "<!--fTitle-->", text);
        TheApp::writeIntField(*out, "<!--fDocNo-->", -42);
        out->close();
    }
    EXPECT_EQ(file.lines().size(), 6u) << "one line a field";
    auto in = file.open("rb");
    for (const char* text : texts)
        EXPECT_STREQ(TheApp::loadFlagString(*in, "<!--fTitle-->").text(), text);
    EXPECT_EQ(TheApp::loadFlagLong(*in, "<!--fDocNo-->"), -42);
}

TEST(NavFieldLines, AMapIsWrittenAsItsPageInKeyOrder)
{
    apptest::StateText file;
    ALongMap map;
    map[1310] = reinterpret_cast<void*>(intptr_t{12});
    map[900] = reinterpret_cast<void*>(intptr_t{1});
    {
        auto out = file.open("w+");
        TheApp::writeFlagMap(*out, "\t<!--fUserInfo-->", map);
        out->close();
    }
    EXPECT_EQ(file.lines(), (Lines{"\t<!--fUserInfo-->", "<!--diclength-->2", "<!--key-->900", "<!--val-->1",
                                   "<!--key-->1310", "<!--val-->12"}));
    auto in = file.open("rb");
    ALongMap back;
    TheApp::loadFlagMap(*in, "\t<!--fUserInfo-->", back);
    ASSERT_EQ(back.count(), 2);
    EXPECT_EQ(reinterpret_cast<intptr_t>(back[900]), 1);
    EXPECT_EQ(reinterpret_cast<intptr_t>(back[1310]), 12);
}

// A field out of place is told once, at level 5, under the reader's own name; the end of
// the text is not.
TEST(NavFieldLines, AFieldOutOfPlaceIsTracedAndTheEndIsNot)
{
    apptest::StateText file;
    file.setLines({"<!--fTitle-->", "<!--fDocNo-->3"});
    auto in = file.open("rb");
    basetest::ErrorStreamCapture trace;
    EXPECT_STREQ(TheApp::loadFlagString(*in, "<!--fTitle-->").text(), "");
    EXPECT_EQ(trace.stream.text, "");
    EXPECT_EQ(TheApp::loadFlagLong(*in, "<!--fSalle-->"), 0);
    EXPECT_STREQ(TheApp::loadFlagString(*in, "<!--fName-->").text(), "");
    EXPECT_EQ(trace.stream.text, "TheApp::loadFlagLong(<!--fSalle-->) not found in history\n"
                                 "TheApp::loadFlagString(<!--fName-->) not found in history\n");
    for (int32_t level : trace.stream.levels)
        EXPECT_EQ(level, 5);
    EXPECT_EQ(TheApp::loadFlagLong(*in, "<!--fDocNo-->"), 3);
    trace.stream.text.clear();
    EXPECT_EQ(TheApp::loadFlagLong(*in, "<!--fDocNo-->"), 0);
    EXPECT_STREQ(TheApp::loadFlagString(*in, "<!--fTitle-->").text(), "");
    EXPECT_EQ(trace.stream.text, "") << "the end of the text is not traced";
}

TEST(NavFieldLines, AMapCountIsReadInSixteenBitsUnsigned)
{
    struct Case
    {
        const char* count;
        size_t entries;
    } cases[] = {{"65536", 0}, {"65537", 1}, {"-1", 1}, {"-65535", 1}, {"1", 1}, {"131072", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        apptest::StateText file;
        file.setLines({"\t<!--fUserInfo-->", std::string("<!--diclength-->") + c.count, "<!--key-->7",
                       "<!--val-->9", "<!--fDocNo-->5"});
        auto in = file.open("rb");
        ALongMap map;
        map[1] = nullptr;
        TheApp::loadFlagMap(*in, "\t<!--fUserInfo-->", map);
        EXPECT_EQ(static_cast<size_t>(map.count()), c.entries);
        if (c.entries) {
            EXPECT_EQ(reinterpret_cast<intptr_t>(map[7]), 9);
            // A count past the page's entries takes nothing of the field after it.
            EXPECT_EQ(TheApp::loadFlagLong(*in, "<!--fDocNo-->"), 5);
        }
    }
}

// The page of a map is read back whole at the bound of its count, and a larger map gives a
// page the reader takes as written, with the field after it intact.
TEST(NavFieldLines, AMapPageHoldsAtMostWhatItsCountCanSay)
{
    for (const int32_t size : {0xFFFF, 0x10000 + 3}) {
        SCOPED_TRACE(size);
        ALongMap map;
        for (int32_t k = 0; k < size; ++k)
            map[k * 3 - 100] = reinterpret_cast<void*>(intptr_t{k ^ 0x5A5A});
        apptest::StateText file;
        {
            auto out = file.open("w+");
            TheApp::writeFlagMap(*out, "\t<!--fUserInfo-->", map);
            TheApp::writeIntField(*out, "<!--fDocNo-->", 42);
            out->close();
        }
        auto in = file.open("rb");
        ALongMap back;
        TheApp::loadFlagMap(*in, "\t<!--fUserInfo-->", back);
        ASSERT_EQ(back.count(), 0xFFFF);
        // The smallest keys, each with its value.
        int32_t k = 0;
        for (Pix p = back.first(); p; back.next(p), ++k) {
            ASSERT_EQ(back.key(p), k * 3 - 100);
            ASSERT_EQ(reinterpret_cast<intptr_t>(back.contents(p)), k ^ 0x5A5A);
        }
        EXPECT_EQ(TheApp::loadFlagLong(*in, "<!--fDocNo-->"), 42);
    }
}

} // namespace
