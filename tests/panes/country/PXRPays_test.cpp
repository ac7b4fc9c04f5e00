// The country chooser on the sample: its page is written into the temporary folder on the
// template the base names, with the map's data file the base names beside it when that is
// a plain name, the page and the sample's map movie served to the engine;
// a country notification from its own page sets the result and closes it, anything else
// changes nothing; "Annuler", the close box and Escape leave the result; every way out removes the files, and
// the frame's chooser deletes the dialog once the wait ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/data/records/appdataVQ.h"
#include "app/frame/frame1_windows.h"
#include "app/install/installsettings.h"
#include "base/files/bstream.h"
#include "browser/jqMozillaEvents.h"
#include "browser/jqMozillaView.h"
#include "document/docbase/jqdocbase.h"
#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/files/fresourc.h"
#include "framework/windows/fwinmgr.h"
#include "panes/country/PXRPays.h"
#include "panes/html/html_support.h"
#include "panes/panes_support.h"
#include "platform/browser/browser_scheme.h"
#include "platform/kernel/paths.h"
#include "platform/testing/testing.h"
#include "platform/user/user.h"
#include "support/command_output.h"
#include "support/tempdir.h"

namespace {

// The origin of the reader's served pages, as the engine reports their notifications.
const char kPageOrigin[] = "vqpage://local";

std::string readAll(const std::string& linuxPath)
{
    std::ifstream in(linuxPath, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class CountryChooser : public htmltest::BrowserPaneTest
{
protected:
    void SetUp() override
    {
        BrowserPaneTest::SetUp();
        ASSERT_TRUE(start());
        push(1, 9, 2, false, 0);
        // The map's folder beside the rooms' base file, as the sample ships it: the SWF
        // writer's movie and the countries' data file.
        APath baseFile;
        app->getDataManager()->getDataSet(8)->getBaseFileSpec(baseFile, 0, 0);
        const APath folder(baseFile.parent(0, nullptr), "PXR");
        ASSERT_TRUE(VqLinuxPathOf(APath(folder, "pxr.swf").text(), &movie));
        ASSERT_TRUE(VqLinuxPathOf(APath(folder, "pxr.xml").text(), &data));
        ASSERT_EQ(readAll(movie).substr(0, 3), "FWS") << movie;
        ASSERT_NE(readAll(data).find("code=\"1\" nom=\"France\""), std::string::npos) << data;
    }
    PXRPaysDlg* open()
    {
        auto* dialog = objectCast<PXRPaysDlg>(loadComponent(frame(), "PXRPays", 0));
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return nullptr;
        dialog->setDeleteOnClose(false);
        dialog->setResultText(&result);
        dialog->loadPage();
        dialog->show();
        drain();
        app->fModalResult = 0;
        return dialog;
    }
    // A notification of the page, as the view hands it to its listeners.
    int16_t notify(PXRPaysDlg* dialog, const char* data, AMozillaView* sender, const char* origin)
    {
        AMozillaObserveEvent event;
        event.fTopic = "JQTOPIC";
        event.fData = data;
        event.fSender = sender;
        event.fOrigin = origin;
        const int16_t handled = dialog->fListener->handleEvent(dialog->fView, &event);
        // The notification's command runs as the next event.
        drain();
        return handled;
    }
    static bool exists(const AString& path) { return path.length() > 0 && APath(path.text()).exists(); }
    APath tempFile(const char* name) { return APath(gInstallSettings->getTempFolder(), name); }

    AString result;
    std::string movie, data; // the sample's, Linux paths
};

TEST_F(CountryChooser, PageAndDataFileAreWrittenThenRemovedOnChoice)
{
    PXRPaysDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    const AString page = dialog->fPagePath;
    ASSERT_TRUE(exists(page)) << page.text();
    EXPECT_TRUE(tempFile("pxr.xml").exists());
    EXPECT_NE(std::string(dialog->fSwfPath.text()).find("PXR"), std::string::npos);
    EXPECT_TRUE(dialog->isVisible());
    snapshot("country_chooser");

    EXPECT_EQ(notify(dialog, "jq:pxr?pays=250:var?Europe", dialog->fView, kPageOrigin), 1);
    EXPECT_STREQ(result.text(), "250");
    EXPECT_STREQ(frame()->getAppState()->getUserText(1176).text(), "Europe");
    EXPECT_EQ(app->fModalResult, 2);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(exists(page));
    EXPECT_FALSE(tempFile("pxr.xml").exists());
    EXPECT_EQ(dialog->fPagePath.length(), 0u);
    // Closed: the hidden view's notifications are not taken.
    result = "";
    EXPECT_EQ(notify(dialog, "jq:pxr?pays=12", dialog->fView, kPageOrigin), 0);
    EXPECT_STREQ(result.text(), "");
    deleteObject(dialog);
}

// The chooser names its page template and the map's data file by the base's keyed texts:
// the page loaded is the sample's template filled in, and the data file the base names is
// the one copied beside it.
TEST_F(CountryChooser, PageAndDataFileAreTheOnesTheBaseNames)
{
    AString templateName, dataName;
    gDocBase->lookupUserString(templateName, "HTMLPXRFLASH");
    gDocBase->lookupUserString(dataName, "PXR_CHX_PAYS");
    ASSERT_STREQ(templateName.text(), "flashMedia.html");
    ASSERT_STREQ(dataName.text(), "pxr.xml");
    const std::string pattern = readAll(home.home() + "/installation/res/" + templateName.text());
    ASSERT_FALSE(pattern.empty());

    PXRPaysDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(takeCalls(dialog->fView),
              std::vector<std::string>{"load " +
                                       std::string(TheApp::makeFileUrl(dialog->fPagePath.text()).text())});
    std::string page;
    ASSERT_TRUE(VqLinuxPathOf(dialog->fPagePath.text(), &page));
    const std::string html = readAll(page);
    // Every line of the template that holds no place to fill in is in the page as it is.
    std::istringstream lines(pattern);
    int kept = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("REPLACE>") != std::string::npos || line.find("_PATH>") != std::string::npos ||
            line.find("<title>") != std::string::npos)
            continue;
        EXPECT_NE(html.find(line), std::string::npos) << line;
        ++kept;
    }
    EXPECT_GT(kept, 5);
    EXPECT_NE(html.find("data-stop=\"play()\""), std::string::npos);
    std::string copy;
    ASSERT_TRUE(VqLinuxPathOf(tempFile(dataName.text()).path().text(), &copy));
    EXPECT_EQ(readAll(copy), readAll(data));
    dialog->doMenuCommand(PXRPaysDlg::kCancelButton, nullptr);
    deleteObject(dialog);
}

// The base names another template and another data file, or a data file name that is no
// plain name of the map's folder: the page is built on the template the base names, and
// only a plain name is copied into the temporary folder; a name that leads out of the
// folder, or into a sub-folder, copies nothing and still loads the page.
struct KeyCase
{
    const char* label;
    const char* templateName; // "" for the sample's
    const char* dataName;
    // The copies beside the page: the data file first, then those sharing its base name.
    std::vector<std::string> copied;
};

// A name no file system holds: its join raised a file error, which ends the reader.
const std::string kTooLongName = std::string(300, 'p') + ".xml";

void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << c.label << " \"" << c.dataName << "\"";
}

class CountryChooserKeys : public CountryChooser, public ::testing::WithParamInterface<KeyCase>
{
protected:
    std::string extraStrings() const override
    {
        std::string strings =
            CountryChooser::extraStrings() + "<str id=\"PXR_CHX_PAYS\">" + GetParam().dataName + "</str>";
        if (*GetParam().templateName)
            strings += std::string("<str id=\"HTMLPXRFLASH\">") + GetParam().templateName + "</str>";
        return strings;
    }
};

TEST_P(CountryChooserKeys, OnlyAPlainDataFileNameIsCopied)
{
    const KeyCase& c = GetParam();
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(data).parent_path();
    const fs::path rooms = folder.parent_path();
    // What the names lead to: a file beside the map's folder and one in a sub-folder of it,
    // and a plain data file of the base's own.
    std::ofstream(rooms / "secret.xml") << "secret";
    fs::create_directories(folder / "sous");
    std::ofstream(folder / "sous" / "pxr.xml") << "sous";
    std::ofstream(folder / "pays.xml") << "<pays code=\"76\"/>";
    std::ofstream(home.home() + "/installation/res/paysTest.html")
        << "<html><head><title></title></head><body id=\"pays-test\">"
           "<embed src=\"<FILENAME_TO_REPLACE>\"></body></html>";

    std::string temp;
    ASSERT_TRUE(VqLinuxPathOf(gInstallSettings->getTempFolder().path().text(), &temp));
    auto entries = [&] {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(temp))
            names.insert(entry.path().filename().string());
        return names;
    };
    const std::set<std::string> before = entries();

    PXRPaysDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    ASSERT_GT(dialog->fPagePath.length(), 0u);
    EXPECT_EQ(
        takeCalls(dialog->fView),
        std::vector<std::string>{"load " + std::string(TheApp::makeFileUrl(dialog->fPagePath.text()).text())})
        << "the page is loaded whatever the data file's name";
    std::string page;
    ASSERT_TRUE(VqLinuxPathOf(dialog->fPagePath.text(), &page));
    const std::string html = readAll(page);
    EXPECT_EQ(html.find("id=\"pays-test\"") != std::string::npos, *c.templateName != 0) << html;
    EXPECT_EQ(html.find("data-stop=\"play()\"") != std::string::npos, *c.templateName == 0);

    std::set<std::string> added;
    for (const std::string& name : entries())
        if (!before.count(name))
            added.insert(name);
    std::set<std::string> expected(c.copied.begin(), c.copied.end());
    expected.insert(fs::path(page).filename().string());
    EXPECT_EQ(added, expected);
    for (const std::string& name : c.copied)
        EXPECT_EQ(readAll(temp + "/" + name), readAll((folder / name).string())) << name;
    EXPECT_FALSE(fs::exists(fs::path(temp).parent_path() / "secret.xml"));
    EXPECT_FALSE(fs::exists(fs::path(temp) / "sous"));

    // "Annuler" takes away what was written, and only that.
    dialog->doMenuCommand(PXRPaysDlg::kCancelButton, nullptr);
    EXPECT_EQ(entries(), before);
    EXPECT_EQ(readAll((rooms / "secret.xml").string()), "secret");
    deleteObject(dialog);
}

INSTANTIATE_TEST_SUITE_P(
    Names, CountryChooserKeys,
    ::testing::Values(KeyCase{"OtherTemplate", "paysTest.html", "pxr.xml", {"pxr.xml", "pxr.swf"}},
                      KeyCase{"OtherDataFile", "", "pays.xml", {"pays.xml"}},
                      KeyCase{"NoDataFile", "", "", {}}, KeyCase{"ParentBySlash", "", "../secret.xml", {}},
                      KeyCase{"ParentByBackslash", "", "..\\secret.xml", {}}, KeyCase{"DotDot", "", "..", {}},
                      KeyCase{"SubFolder", "", "sous/pxr.xml", {}},
                      KeyCase{"SubFolderByBackslash", "", "sous\\pxr.xml", {}},
                      KeyCase{"Drive", "", "C:secret.xml", {}},
                      KeyCase{"LongerThanAnyFileName", "", kTooLongName.c_str(), {}}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.label); });

// The engine lets a served page fetch only what is served: the page names the sample's
// movie by its served address, which leads back to the movie, and the map's data file is
// copied beside the page.
TEST_F(CountryChooser, PageAndMovieAreServedToTheEngine)
{
    PXRPaysDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    const std::string pageUrl = VqPageSchemeUrlOf(dialog->fPagePath.text());
    EXPECT_EQ(pageUrl.rfind(std::string(kPageOrigin) + "/", 0), 0u) << pageUrl;
    std::string page;
    ASSERT_TRUE(VqLinuxPathOf(dialog->fPagePath.text(), &page));
    std::smatch src;
    const std::string html = readAll(page);
    ASSERT_TRUE(std::regex_search(html, src, std::regex("<embed src=\"([^\"]*)\""))) << html;
    const std::string movieUrl = src[1];
    EXPECT_EQ(movieUrl.rfind(std::string(kPageOrigin) + "/", 0), 0u) << movieUrl;
    VqPageSchemeFile served;
    ASSERT_TRUE(VqPageSchemeResolve(movieUrl, &served)) << movieUrl;
    EXPECT_EQ(readAll(served.path), readAll(movie));
    std::string copy;
    ASSERT_TRUE(
        VqLinuxPathOf(APath(APath(dialog->fPagePath.text()).parent(0, nullptr), "pxr.xml").text(), &copy));
    EXPECT_EQ(readAll(copy), readAll(data));
    dialog->doMenuCommand(PXRPaysDlg::kCancelButton, nullptr);
    deleteObject(dialog);
}

// The sample's map played by the Flash player on a real display, with the folders the
// reader serves: the player draws France's button, its click comes back as the page's
// notification, and the chooser takes what the engine reports as its own page's: 1, the
// number France has in the statistics' list of countries.
TEST_F(CountryChooser, TheMapPlaysOnARealDisplayAndItsClickChoosesTheCountry)
{
    if (const std::string missing = panestest::flashDisplayMissing(); !missing.empty())
        GTEST_SKIP() << missing;
    const std::string player = VqFlashPlayerFolder();
    PXRPaysDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    const std::string mounts = "res=" + vqtest::windowsPath(home.home() + "/installation/res") +
                               "\nres/ruffle=" + player +
                               "\ntmp=" + gInstallSettings->getTempFolder().path().text() +
                               "\npxr=" + APath(dialog->fSwfPath.text()).parent(0, nullptr).path().text();
    // The probe's view is 400 by 300: the 320 by 240 map fills it, France's button in the
    // middle of the map at 160,140 comes out at 200,175.
    vqtest::TempDir out;
    vqtest::xvfbScript(out.path(), "VQ_PROBE_MOUNTS='" + mounts + "'",
                       VQ_SOURCE_DIR "/tests/app/drive_flash.sh " VQ_BUILD_DIR "/tests/browser_probe '" +
                           std::string(TheApp::makeFileUrl(dialog->fPagePath.text()).text()) + "' " +
                           out.path() + " 200 175");
    const std::string events = vqtest::TempDir::read(out.file("events"));
    EXPECT_EQ(vqtest::TempDir::read(out.file("failures")), "")
        << events << vqtest::TempDir::read(out.file("stderr"));
    std::smatch observed;
    ASSERT_TRUE(std::regex_search(events, observed, std::regex("A Observe (\\S+) from A (\\S+)\n")))
        << events;
    EXPECT_EQ(observed[1].str(), "jq:pxr?pays=1");
    EXPECT_EQ(observed[2].str(), kPageOrigin);
    EXPECT_EQ(notify(dialog, observed[1].str().c_str(), dialog->fView, observed[2].str().c_str()), 1);
    EXPECT_STREQ(result.text(), "1");
    EXPECT_EQ(app->fModalResult, 2);
    deleteObject(dialog);
}

TEST_F(CountryChooser, NotificationsTable)
{
    // Link texts as the map's page sends them: a form word, then the kind and its target.
    const struct
    {
        const char* data;
        const char* result; // the caller's string afterwards
        bool closes;
    } cases[] = {
        {"jq:pxr?pays=250", "250", true},
        {"jq:pxr?pays=076", "76", true},
        {"jq:pxr?pays=FR", "0", true},
        // "md" is a media link, not a country.
        {"jq:md?m=250", "", false},
        {"jq:web?w=250", "", false},
        {"jq:pxr", "", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        result = "";
        PXRPaysDlg* dialog = open();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(notify(dialog, c.data, dialog->fView, kPageOrigin), 1);
        EXPECT_STREQ(result.text(), c.result);
        EXPECT_EQ(app->fModalResult, c.closes ? 2 : 0);
        EXPECT_EQ(exists(dialog->fPagePath), !c.closes);
        dialog->doMenuCommand(PXRPaysDlg::kCancelButton, nullptr);
        deleteObject(dialog);
    }
}

TEST_F(CountryChooser, OnlyItsOwnPageInItsOwnViewIsHeard)
{
    PXRPaysDlg* dialog = open();
    ASSERT_NE(dialog, nullptr);
    int stranger = 0;
    auto* other = reinterpret_cast<AMozillaView*>(&stranger);
    const struct
    {
        AMozillaView* sender;
        const char* origin;
    } strangers[] = {{nullptr, kPageOrigin},
                     {other, kPageOrigin},
                     {dialog->fView, "http://www.example.org:80"},
                     // A local file's page: the chooser's own page is served.
                     {dialog->fView, "file://"},
                     {dialog->fView, ""}};
    for (const auto& s : strangers) {
        EXPECT_EQ(notify(dialog, "jq:pxr?pays=250", s.sender, s.origin), 0) << s.origin;
        EXPECT_STREQ(result.text(), "");
        EXPECT_EQ(app->fModalResult, 0);
    }
    AMozillaEvent title("UpdateTitle");
    EXPECT_EQ(dialog->fListener->handleEvent(dialog->fView, &title), 1);
    AMozillaEvent other2("Loaded");
    EXPECT_EQ(dialog->fListener->handleEvent(dialog->fView, &other2), 0);
    EXPECT_EQ(app->fModalResult, 0);

    // "Annuler": the result stays, the files go, the wait ends.
    const AString page = dialog->fPagePath;
    EXPECT_EQ(dialog->commandStatus(PXRPaysDlg::kCancelButton, nullptr), 1);
    dialog->doMenuCommand(PXRPaysDlg::kCancelButton, nullptr);
    EXPECT_STREQ(result.text(), "");
    EXPECT_EQ(app->fModalResult, 2);
    EXPECT_FALSE(exists(page));
    EXPECT_FALSE(tempFile("pxr.xml").exists());
    // A second removal finds nothing and is no error.
    dialog->removePageFiles();
    deleteObject(dialog);
}

// The close command hides the dialog, removes its files and ends the wait; it answers
// the window's delete when the window goes on close, and no change when the caller
// deletes it.
TEST_F(CountryChooser, CloseCommandAnswersTheDeleteOnlyWhenTheWindowGoesOnClose)
{
    for (bool deleteOnClose : {false, true}) {
        SCOPED_TRACE(deleteOnClose);
        PXRPaysDlg* dialog = open();
        ASSERT_NE(dialog, nullptr);
        dialog->setDeleteOnClose(deleteOnClose);
        const AString page = dialog->fPagePath;
        ASSERT_TRUE(exists(page));
        ACommand* command = dialog->closeCommand();
        EXPECT_FALSE(dialog->isShown());
        EXPECT_FALSE(exists(page));
        EXPECT_EQ(app->fModalResult, 2);
        if (!deleteOnClose) {
            EXPECT_EQ(command, gNoChangeCommand);
            deleteObject(dialog);
            continue;
        }
        ASSERT_NE(objectCast<ADeleteComponentCmd>(command), nullptr);
        AComponent* parent = frame();
        app->doCommand(command);
        drain();
        bool found = false;
        AComponentListIterator it(parent->children());
        for (AComponent* c = it.first(); it.isValid(); c = it.next())
            found = found || c == dialog;
        EXPECT_FALSE(found) << "the delete command took the dialog away";
    }
}

// The chooser has a close box, and the box and Escape each close it as "Annuler" does:
// hidden, its page gone, the wait ended, the result left as it was.
TEST_F(CountryChooser, CloseBoxAndEscapeCloseItAsAnnulerDoes)
{
    struct Way
    {
        const char* name;
        void (*close)(PXRPaysDlg*);
    };
    const Way ways[] = {
        {"Escape",
         [](PXRPaysDlg* d) {
             SetFocus(d->getHwnd());
             vqtest::pressKey(VK_ESCAPE);
         }},
        {"close box", [](PXRPaysDlg* d) { PostMessageA(d->getHwnd(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        result = "7";
        PXRPaysDlg* dialog = open();
        ASSERT_NE(dialog, nullptr);
        EXPECT_NE(GetWindowLongA(dialog->getHwnd(), GWL_STYLE) & WS_SYSMENU, 0) << "it has a close box";
        const AString page = dialog->fPagePath;
        ASSERT_TRUE(exists(page));
        way.close(dialog);
        drain();
        EXPECT_FALSE(dialog->isShown());
        EXPECT_FALSE(exists(page));
        EXPECT_EQ(app->fModalResult, 2);
        EXPECT_STREQ(result.text(), "7");
        deleteObject(dialog);
    }
}

// Presses "Annuler" of the chooser the frame shows, from inside its wait; ends the wait
// itself when no chooser is there, so that the test fails rather than hangs.
class PressCancel : public ACommand
{
public:
    explicit PressCancel(Frame1* frame) : ACommand(frame, 0, 1), fFrame(frame) {}
    void doIt() override
    {
        AComponentListIterator it(fFrame->children());
        for (AComponent* c = it.first(); it.isValid(); c = it.next())
            if (auto* dialog = objectCast<PXRPaysDlg>(c)) {
                sListener = dialog->fListener;
                ARefCounted::addRef(sListener);
                sPage = dialog->fPagePath;
                dialog->doMenuCommand(PXRPaysDlg::kCancelButton, nullptr);
                return;
            }
        gApp->fModalResult = 1;
    }
    Frame1* fFrame;
    static PXRPaysListener* sListener;
    static AString sPage;
};
PXRPaysListener* PressCancel::sListener = nullptr;
AString PressCancel::sPage;

TEST_F(CountryChooser, FrameDeletesTheDialogOnceTheWaitEnds)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        PressCancel::sListener = nullptr;
        app->performCommand(initObject(new PressCancel(frame())));
        result = "";
        frame()->showPxrCountry(result);
        ASSERT_NE(PressCancel::sListener, nullptr) << "the chooser was shown";
        EXPECT_STREQ(result.text(), "");
        EXPECT_EQ(PressCancel::sListener->fDialog, nullptr) << "the dialog is gone";
        EXPECT_FALSE(exists(PressCancel::sPage));
        ARefCounted::release(PressCancel::sListener);
    }
}

} // namespace

namespace {

// The rooms' first file damaged before the start: the chooser still shows the map of the
// rooms' folder, which the other files of the rooms' data name, and the reader runs on.
class CountryChooserBesideDamagedRooms : public htmltest::BrowserPaneTest
{
protected:
    void SetUp() override
    {
        BrowserPaneTest::SetUp();
        fProgramsWorld = true;
        apptest::damageFile(home.home() + "/installation/data/salles_niv.of7", apptest::Damage::kEmptied);
        ASSERT_TRUE(start());
    }
};

TEST_F(CountryChooserBesideDamagedRooms, TheMapIsTheOneOfTheRoomsFolder)
{
    auto* dialog = objectCast<PXRPaysDlg>(loadComponent(frame(), "PXRPays", 0));
    ASSERT_NE(dialog, nullptr);
    dialog->setDeleteOnClose(false);
    dialog->loadPage();
    drain();
    std::string movie;
    ASSERT_TRUE(VqLinuxPathOf(dialog->fSwfPath.text(), &movie)) << dialog->fSwfPath.text();
    EXPECT_EQ(std::filesystem::weakly_canonical(movie),
              std::filesystem::weakly_canonical(home.home() + "/installation/data/PXR/pxr.swf"));
    EXPECT_TRUE(dialog->fPagePath.length() > 0 && APath(dialog->fPagePath.text()).exists());
    EXPECT_FALSE(app->isQuitting());
    deleteObject(dialog);
}

} // namespace

namespace {

// The map's movie damaged or missing, the reader answering errors as it does for a person:
// the chooser names the movie once and writes no page, where its map stayed undrawn and
// nothing was said; the reader goes on.
class CountryChooserWithADamagedMap : public htmltest::BrowserPaneTest,
                                      public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        BrowserPaneTest::SetUp();
        fProgramsWorld = true;
        ASSERT_TRUE(start());
    }
};

TEST_P(CountryChooserWithADamagedMap, TheMovieIsNamedOnceAndNoPageIsWritten)
{
    const std::string movie = home.home() + "/installation/data/PXR/pxr.swf";
    const std::string how = GetParam();
    if (how == "missing")
        ASSERT_TRUE(std::filesystem::remove(movie));
    for (apptest::Damage damage : {apptest::Damage::kCut, apptest::Damage::kEmptied, apptest::Damage::kZeroed,
                                   apptest::Damage::kFlipped, apptest::Damage::kGarbage})
        if (how == apptest::damageName(damage))
            apptest::damageFile(movie, damage);
    vqtest::resetDisplayRecords();
    for (int round = 0; round < 2; ++round) {
        auto* dialog = objectCast<PXRPaysDlg>(loadComponent(frame(), "PXRPays", 0));
        ASSERT_NE(dialog, nullptr);
        dialog->setDeleteOnClose(false);
        dialog->loadPage();
        drain();
        EXPECT_EQ(dialog->fPagePath.length(), 0u) << dialog->fPagePath.text();
        deleteObject(dialog);
    }
    EXPECT_FALSE(app->isQuitting());
    EXPECT_EQ(apptest::boxesNaming(movie, "Une partie de Vastoria n'est pas disponible"), 1u);
}

INSTANTIATE_TEST_SUITE_P(EachDamage, CountryChooserWithADamagedMap,
                         ::testing::Values("cut", "emptied", "zeroed", "flipped", "overwritten", "missing"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

} // namespace

namespace {

// The chooser's page template unreadable, the reader answering errors as the program does:
// the box names the template and the reader ends, the dialog given back first.
class CountryChooserWithoutItsTemplate : public htmltest::BrowserPaneTest
{
protected:
    void SetUp() override
    {
        BrowserPaneTest::SetUp();
        fProgramsWorld = true;
    }
};

// What the chooser left registered when the reader ended: its dialog, unless given back.
int32_t gWindowsBefore = 0;
void tellWindowsLeft()
{
    AWindowManager* manager = gApp ? gApp->getWindowManager() : nullptr;
    std::fprintf(stderr, "windows left: %d\n", manager ? manager->registeredCount() - gWindowsBefore : -1);
}

TEST_F(CountryChooserWithoutItsTemplate, TheBoxNamesTheTemplateAndTheDialogIsFreed)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            if (!start())
                std::_Exit(3);
            AString name;
            gDocBase->lookupUserString(name, "HTMLPXRFLASH");
            std::filesystem::remove(home.home() + "/installation/res/" + name.text());
            gWindowsBefore = gApp->getWindowManager()->registeredCount();
            std::atexit(tellWindowsLeft);
            AString result;
            frame()->showPxrCountry(result);
            std::_Exit(4);
        },
        ::testing::ExitedWithCode(1), "flashMedia\\.html.*windows left: 0\n");
}

} // namespace
