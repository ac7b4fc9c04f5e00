// The application object on a copy of the sample installation, driven as the process
// entry drives it (start-up check, initialisation, event loop) on the headless display
// with injected input: the description written from its template and opened, the frame
// window with its title and background picture, the start-up's refusals, the data-set
// table of the installation kind, the About box and the quit with its credits picture.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/application/navigation/app_nav.h"
#include "app/application/object/app.h"
#include "app/application/shared/app_shared_panes.h"
#include "app/data/readerfiles/appclassVQ_netdocs.h"
#include "app/data/readerfiles/appdataVQ_requests.h"
#include "app/data/readerfiles/appdataVQ_saved.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/readerfiles/appdataVQ_settings.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/records/texttools.h"
#include "app/data/records/udataman.h"
#include "app/folders/dossier.h"
#include "app/folders/dossier_window.h"
#include "app/frame/aboutdlg.h"
#include "app/frame/appclass.h"
#include "app/frame/appclass_files.h"
#include "app/frame/appservices.h"
#include "app/frame/frame1.h"
#include "app/install/download.h"
#include "app/install/installsettings.h"
#include "app/lists/lo_bits.h"
#include "app/notes/Postit.h"
#include "app/tested_app_support.h"
#include "base/errors/berror.h"
#include "base/errors/pathlog.h"
#include "document/docbase/jqdocbase.h"
#include "framework/commands/fcommand.h"
#include "framework/drawing/fdraw_picture.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/windows/fwindow.h"
#include "framework/windows/wxframes.h"
#include "fw_loop_support.h"
#include "lists/lo_support.h"
#include "platform/kernel/paths.h"
#include "platform/testing/testing.h"
#include "support/dde_client.h"
#include "support/file_size_limit.h"
#include "support/isolated_home.h"
#include "support/killed_saves.h"
#include "support/persons_rights.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

const char kAppTitle[] = " Encyclop\xE6"
                         "dia Vastoria Version 13";
const COLORREF kGround = RGB(0x13, 0x2D, 0x4D);
const COLORREF kGold = RGB(0xE8, 0xC0, 0x60);

// Errors are thrown to the test instead of stopping the program.
using apptest::readText;
using apptest::TestedApp;
using apptest::writeText;

class TheAppTest : public ::testing::Test
{
public:
    void SetUp() override { apptest::installSample(home); }

    void TearDown() override
    {
        apptest::uninstallSample(app);
        started = false;
    }

    std::string installation() const { return home.home() + "/installation"; }
    // The current folder holds the online document of that key.
    void holdInAFolder(int32_t key)
    {
        AFolderElem* held = app->fFolders->newRefEntry(key);
        held->fKind = 1;
        app->fFolders->addEntry(app->fFolders->getCurrentFolder(), held, 0);
    }
    // The Windows folder: the user's configuration, where the install key file and the
    // template are found when the program's folder does not hold them.
    std::string windowsFolder() const { return home.configFolder(); }
    // The reader's files: the product's folder of the all-users application data.
    std::string userFile(const char* name) const { return home.home() + "/data/VastoriaV13/" + name; }
    void writeKeys(const std::string& keys) const { writeText(windowsFolder() + "/vqv13.ini", keys); }
    // The quit chosen and its question answered OK, the application stopped, then what the
    // program's end does once it is gone: the box of the files it could not write.
    void quitTellingTheUnsaved()
    {
        vqtest::answerNextMessageBox(IDOK);
        PostMessageA(app->getFrameWindow(), WM_COMMAND, 22, 0);
        drain();
        EXPECT_TRUE(app->isQuitting());
        stop();
        APersistentFile::tellUnsavedAtQuit();
    }

    // The start-up check, then the initialisation; false when the check refused. In the
    // program's world the errors go to the program's own hook.
    bool start(bool programsWorld = false)
    {
        app = programsWorld ? apptest::programsApp() : new TestedApp();
        app->callAppMain(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
        if (!app->canStart())
            return false;
        initObject(static_cast<AObject*>(app));
        started = true;
        drain();
        return true;
    }

    void drain() { fwtest::drainApp(app); }

    // A search-screen state over the web page of that key, with a new search of the query,
    // pushed and shown; that search.
    AVQLoSearchState* pushWebPageState(const char* query, int32_t key)
    {
        auto* doc = new ADocState(1);
        doc->fDocType = 8;
        auto* search = new AVQLoSearchState;
        search->setQuery(query);
        auto* state = new AppState(kScreenModeRech, 2, doc, new ALeftPaneState, nullptr, search, key);
        state->setNew(1);
        app->fFrame->pushState(state, 1, 1);
        drain();
        return search;
    }
    // The history file's Linux path.
    std::string historyPath() const
    {
        std::string path;
        EXPECT_TRUE(VqLinuxPathOf(app->fHistory->path().text(), &path));
        return path;
    }

    HWND mdiClient() const { return app->getMdiClient(); }

    // The main frame is a document window over the MDI client area.
    void hideMainFrame()
    {
        ASSERT_NE(app->fFrame, nullptr);
        app->fFrame->hide();
        drain();
        vqtest::runUntilIdle();
    }

    // The pixel of the background picture at (x, y), as the MDI client area shows it.
    COLORREF pictureAt(int x, int y) const
    {
        RECT r{};
        GetClientRect(mdiClient(), &r);
        return vqtest::clientPixel(mdiClient(), (r.right - 480) / 2 + x, (r.bottom - 300) / 2 + y);
    }

    // The program ends; its installation and the reader's files stay for the next start.
    void stop()
    {
        fwtest::endApp(std::exchange(app, nullptr));
        started = false;
        delete gInstallSettings;
        gInstallSettings = nullptr;
        gDataSetTable = kStandardDataSetTable;
        vqtest::runUntilIdle();
        vqtest::takeQuit();
    }

    // Another case in the same test: a fresh installation and no reader's files.
    void restart()
    {
        TearDown();
        for (const std::string& folder : {installation(), windowsFolder(), home.home() + "/data"})
            fs::remove_all(folder);
        SetUp();
    }
    // Another case as the disc edition's installation, its third disc mounted below the
    // volumes' folder (not yet named to the reader): answers the disc's root.
    std::string restartAsDiscEdition(const vqtest::TempDir& volumes)
    {
        restart();
        fs::copy_file(installation() + "/vqcd.gen", windowsFolder() + "/vqcd.gen");
        writeKeys("InstallCD=1\r\nInstallType=1\r\nHdDataPath=" + vqtest::windowsPath(installation()) +
                  "\r\n");
        const std::string disc = volumes.path() + "/CD3VQV13";
        fs::copy(installation() + "/disc3", disc, fs::copy_options::recursive);
        return disc;
    }

    // Runs with the folder made read-only, as a person (not root) meets it; a raise is the
    // test's failure. The texts of the boxes shown meanwhile, one a line.
    std::string toldWithFolderReadOnly(const std::string& folder, const std::function<void()>& run)
    {
        vqtest::resetDisplayRecords();
        fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
        {
            vqtest::PersonsRights person;
            try {
                run();
            } catch (const AError& error) {
                ADD_FAILURE() << "raised at " << (error.fFile ? error.fFile : "?") << ":" << error.fLine;
            }
        }
        fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
        std::string told;
        for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes())
            told += box.text + "\n";
        return told;
    }

    vqtest::IsolatedHome home;
    TheApp* app = nullptr;
    bool started = false;
};

TEST_F(TheAppTest, StartsOnTheSampleInstallationAndShowsItsFrame)
{
    fs::create_directories(home.home() + "/data/VastoriaV13");
    writeText(userFile("infov13.ini"), "ValidHistoQuit=1\r\n");
    ASSERT_TRUE(start());
    EXPECT_EQ(gTheAppObject, app);
    ASSERT_NE(gWebHelper, nullptr);
    // The picture whose palette the application's is (the table takes it on a display
    // with a palette).
    ASSERT_NE(gAppPalettePicture, nullptr);
    EXPECT_NE((*gAppPalettePicture)->getPalette(), nullptr);

    // The description comes from the template, with the installation's path block.
    std::string description = readText(userFile("vq.sgm"));
    std::string data = vqtest::windowsPath(installation());
    for (char& c : data)
        if (c == ':')
            c = '|';
    EXPECT_NE(description.find("<path id=\"HDROOT\" type=\"dbg\" >" + data + "</path>"), std::string::npos);
    EXPECT_EQ(description.find("%PATHINFO%"), std::string::npos);
    ASSERT_NE(gDocBase, nullptr);
    AString title;
    EXPECT_STREQ(gDocBase->userString(title, "TITRE").text(), "Vastoria, \xE9"
                                                              "dition d'exemple");

    // The run-state settings: the previous run's value is kept, the file says "1" now.
    EXPECT_EQ(app->fValidHistoQuit, 1);
    std::string settings = readText(userFile("infov13.ini"));
    EXPECT_NE(settings.find("ValidQuit=0"), std::string::npos);
    EXPECT_NE(settings.find("ValidHistoQuit=1"), std::string::npos);

    // The second stage: the services, the letter bases, the five index bases with their
    // entries (looked up by their keys, as the key table writes them), then the main frame.
    ASSERT_NE(app->fDataManager, nullptr);
    EXPECT_NE(app->fSettings, nullptr);
    EXPECT_NE(app->fVersion, nullptr);
    EXPECT_NE(gTempFileLog, nullptr);
    EXPECT_TRUE(app->isLogOpen());
    EXPECT_NE(app->fFrame, nullptr);
    const struct
    {
        JQAbpBase* base;
        const char* name;
        int32_t number;
    } lookups[] = {{app->fFsSalleBase, "appl=salle_geo_2", 9},
                   {app->fFsSalleOngletBase, "3_2", 5},
                   // Node 4 of the theme tree, "Histoire": its line.
                   {app->fClassifBase, "4", 3},
                   // Zone 1 of the world map's preview (document 61): its line of the atlas table.
                   {app->fFsAtlasBase, "1_61", 4},
                   {app->fFsHotspotBase, "UN CADRAN SOLAIRE HORIZONTAL", 1}};
    for (const auto& l : lookups) {
        ASSERT_NE(l.base, nullptr) << l.name;
        EXPECT_EQ(l.base->findExact(l.name, nullptr), l.number) << l.name;
    }
    EXPECT_LT(app->fClassifBase->findExact("NULLE PART", nullptr), 0);
    EXPECT_EQ(app->fTraceStates, 0);

    // Hard-disk installation: the data volume is the drive of the data folder.
    EXPECT_STREQ(gInstallSettings->getCDVolume().text(), "Z:");
    EXPECT_TRUE(vqtest::shownMessageBoxes().empty());

    char caption[128] = {};
    GetWindowTextA(app->getFrameWindow(), caption, sizeof caption);
    EXPECT_STREQ(caption, kAppTitle);
    EXPECT_TRUE(IsWindowVisible(app->getFrameWindow()));

    // The ground of the MDI client area, and the picture centred on it, where no document
    // window covers them.
    hideMainFrame();
    EXPECT_EQ(vqtest::clientPixel(mdiClient(), 3, 3), kGround);
    EXPECT_EQ(pictureAt(240, 256), kGold);
    EXPECT_EQ(pictureAt(240, 140), kGold);
    EXPECT_EQ(pictureAt(20, 20), kGround);
    // The picture as the large area shows it whole, on a grid of its points.
    std::vector<std::pair<POINT, COLORREF>> whole;
    for (int y = 2; y < 300; y += 12)
        for (int x = 2; x < 480; x += 12)
            whole.push_back({POINT{x, y}, pictureAt(x, y)});

    // Centred again after a change of size.
    ShowWindow(app->getFrameWindow(), SW_RESTORE);
    MoveWindow(app->getFrameWindow(), 10, 10, 700, 500, TRUE);
    drain();
    vqtest::runUntilIdle();
    RECT r{};
    GetClientRect(mdiClient(), &r);
    ASSERT_LT(r.right, 700);
    EXPECT_EQ(pictureAt(240, 256), kGold);
    EXPECT_EQ(vqtest::clientPixel(mdiClient(), r.right - 3, r.bottom - 3), kGround);

    // An area smaller than the picture: drawn centred all the same, its edges cut off.
    MoveWindow(app->getFrameWindow(), 10, 10, 400, 300, TRUE);
    drain();
    vqtest::runUntilIdle();
    GetClientRect(mdiClient(), &r);
    ASSERT_LT(r.right, 480);
    ASSERT_LT(r.bottom, 300);
    int shown = 0;
    for (const auto& [at, colour] : whole) {
        const int x = (r.right - 480) / 2 + at.x;
        const int y = (r.bottom - 300) / 2 + at.y;
        if (x < 0 || y < 0 || x >= r.right || y >= r.bottom)
            continue;
        ++shown;
        EXPECT_EQ(pictureAt(at.x, at.y), colour) << at.x << "," << at.y;
    }
    EXPECT_GT(shown, 100);
}

TEST_F(TheAppTest, PainterThatGoesAwayIsForgottenByTheClientWindow)
{
    ASSERT_TRUE(start());
    hideMainFrame();
    AMdiClientWindow* client = app->getMdiClientWindow();
    auto* painter = objectCast<AMdiClientPainter>(client->getBackgroundComponent());
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(pictureAt(240, 256), kGold);
    deleteObject(painter);
    EXPECT_EQ(client->getBackgroundComponent(), nullptr);
    // A paint after the painter went: the ground only, and no call into the old painter.
    InvalidateRect(mdiClient(), nullptr, TRUE);
    vqtest::runUntilIdle();
    EXPECT_EQ(pictureAt(240, 256), kGround);
}

// Without a splash picture the painter is made but not installed: the client area is its
// ground colour alone, and the painter draws nothing when asked.
TEST_F(TheAppTest, WithoutASplashPictureTheClientAreaIsItsGround)
{
    ASSERT_TRUE(fs::remove(installation() + "/splash.bmp"));
    ASSERT_TRUE(start());
    hideMainFrame();
    EXPECT_EQ(app->getMdiClientWindow()->getBackgroundComponent(), nullptr);
    AComponentList found;
    app->collectChildrenOfClass(AMdiClientPainter::staticClassInfo(), found);
    ASSERT_EQ(found.count(), 1);
    auto* painter = objectCast<AMdiClientPainter>(AComponentListIterator(found).first());
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(painter->fPicture, nullptr);
    EXPECT_EQ(pictureAt(240, 256), kGround);
    EXPECT_EQ(pictureAt(20, 20), kGround);
    ARegion region(ARect(0, 0, 100, 100));
    EXPECT_TRUE(painter->drawRegion(region));
}

// The recent requests keep as many as "MAXSIREQ" says, in 16 bits; nothing usable as a
// positive count keeps them all.
TEST_F(TheAppTest, TheRecentRequestsKeepTheDescriptionsCount)
{
    const struct
    {
        const char* value;
        int16_t capacity;
    } cases[] = {{"20", 20},   {"0", 0},      {"-3", -3},      {"", 0},
                 {"douze", 0}, {" 7 req", 7}, {"70000", 4464}, {"40000", -25536}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        restart();
        std::string text = readText(windowsFolder() + "/vq.gen");
        const std::string old = "<str id=\"MAXSIREQ\">5</str>";
        ASSERT_NE(text.find(old), std::string::npos);
        text.replace(text.find(old), old.size(), std::string("<str id=\"MAXSIREQ\">") + c.value + "</str>");
        writeText(windowsFolder() + "/vq.gen", text);
        ASSERT_TRUE(start());
        ASearchRequestList* requests = app->fSearchRequests;
        ASSERT_NE(requests, nullptr);
        EXPECT_EQ(requests->fCapacity, c.capacity);
        for (int i = 0; i < 21; ++i)
            requests->add(("requete " + std::to_string(i)).c_str());
        const int32_t kept = c.capacity > 0 && c.capacity < 21 ? c.capacity : 21;
        EXPECT_EQ(requests->count(), kept);
        EXPECT_STREQ(requests->get(int16_t(kept - 1)).text(), "requete 20");
        EXPECT_STREQ(requests->get(0).text(), ("requete " + std::to_string(21 - kept)).c_str());
    }
}

TEST_F(TheAppTest, StartUpRefusals)
{
    struct Case
    {
        const char* what;
        std::function<void(TheAppTest&)> arrange;
        std::vector<std::string> boxes; // the texts shown, in order (prefixes)
    };
    const Case cases[] = {
        // Told once: the start said it twice, the second time for the description it had
        // just said it could not write.
        {"a data folder that no path block may name, and no earlier description",
         [](TheAppTest& t) { t.writeKeys("InstallType=2\r\nHdDataPath=Z:\\data\\a*b\r\n"); },
         {"Impossible de trouver le fichier de configuration"}},
        {"a DVD installation whose disc is absent, the prompt cancelled",
         [](TheAppTest& t) {
             t.writeKeys("HdDataPath=" + vqtest::windowsPath(t.installation()) + "\r\n");
             vqtest::answerNextMessageBox(IDCANCEL);
         },
         {"Veuillez ins\xE9rez le DVD Encyclop\xE6"
          "dia Vastoria 13 et attendre qu'il d\xE9marre.\nCliquez sur OK"}},
        // Nobody to answer the box (no screen): it was asked again for ever.
        {"a DVD installation whose disc is absent, the prompt seen by nobody",
         [](TheAppTest& t) { t.writeKeys("HdDataPath=" + vqtest::windowsPath(t.installation()) + "\r\n"); },
         {"Veuillez ins\xE9rez le DVD Encyclop\xE6"
          "dia Vastoria 13 et attendre qu'il d\xE9marre.\nCliquez sur OK"}},
        {"a description whose data folder is missing",
         [](TheAppTest& t) {
             t.writeKeys("InstallType=2\r\nHdDataPath=" + vqtest::windowsPath(t.installation() + "/absent") +
                         "\r\n");
         },
         {"Impossible d'acc\xE9"
          "der aux donn\xE9"
          "es : "}},
        // It was told as the description's template damaged, a sound file.
        {"a data folder whose path leaves no room for the names of its files",
         [](TheAppTest& t) { t.writeKeys("InstallType=2\r\nHdDataPath=" + std::string(300, 'd') + "\r\n"); },
         {"Vastoria ne peut pas d\xE9marrer : le chemin du dossier de ses donn\xE9"
          "es \xAB "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        c.arrange(*this);
        EXPECT_FALSE(start());
        const auto& shown = vqtest::shownMessageBoxes();
        ASSERT_EQ(shown.size(), c.boxes.size());
        for (size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[i].text.rfind(c.boxes[i], 0), 0u) << shown[i].text;
        EXPECT_EQ(app->getFrameWindow(), nullptr);
    }
}

// The data folder the keys name and the system cannot find is named as the person's system
// names it, not by the drive letter the keys give it.
TEST_F(TheAppTest, AMissingDataFolderIsNamedAsTheSystemNamesIt)
{
    writeKeys("InstallType=2\r\nHdDataPath=" + vqtest::windowsPath(installation() + "/absent") + "\r\n");
    EXPECT_FALSE(start());
    const auto& shown = vqtest::shownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Impossible d'acc\xE9"
                             "der aux donn\xE9"
                             "es : " +
                                 installation() + "/absent");
    EXPECT_EQ(shown[0].caption, "Erreur");
    EXPECT_EQ(shown[0].type, 0x30u);
    // The base object was made before the opening failed; it stays, not open.
    EXPECT_NE(gDocBase, nullptr);
}

TEST_F(TheAppTest, RefusedDiscDecidesTheQuitWithoutTheQuestion)
{
    writeKeys("HdDataPath=" + vqtest::windowsPath(installation()) + "\r\n");
    vqtest::answerNextMessageBox(IDOK);
    vqtest::answerNextMessageBox(IDCANCEL);
    EXPECT_FALSE(start());
    const auto& shown = vqtest::shownMessageBoxes();
    ASSERT_EQ(shown.size(), 2u);
    // The same question each round: OK looks at the drives again.
    for (const auto& box : shown) {
        EXPECT_EQ(box.text, "Veuillez ins\xE9rez le DVD Encyclop\xE6"
                            "dia Vastoria 13 et attendre qu'il d\xE9marre.\n"
                            "Cliquez sur OK pour continuer ou sur Annuler pour quitter l'application.");
        EXPECT_EQ(box.caption, kAppTitle);
        EXPECT_EQ(box.type, 0x21u);
    }
    EXPECT_EQ(gDocBase, nullptr);
    EXPECT_TRUE(app->isQuitting());
    EXPECT_EQ(app->fQuitConfirmed, 1);
}

TEST_F(TheAppTest, DvdInstallationOpensOnceTheDiscIsInADrive)
{
    // The DVD is a configured folder with the disc's volume name and marker file.
    const std::string disc = home.home() + "/dvd";
    fs::create_directories(disc + "/dest");
    writeText(disc + "/vqv13.sgn", "");
    struct Case
    {
        const char* what;
        bool inserted;  // in the drive from the start
        size_t prompts; // DVD prompts shown
    };
    for (const Case& c : {Case{"already in the drive", true, 0}, Case{"inserted at the prompt", false, 1}}) {
        SCOPED_TRACE(c.what);
        restart();
        writeKeys("HdDataPath=" + vqtest::windowsPath(installation()) + "\r\n");
        VqMapDrive('V', c.inserted ? disc : "", "DVDVQV13", DRIVE_CDROM);
        if (!c.inserted)
            vqtest::answerNextMessageBox([&](const vqtest::ShownMessageBox&) {
                VqMapDrive('V', disc, "DVDVQV13", DRIVE_CDROM);
                return IDOK;
            });
        EXPECT_TRUE(start());
        EXPECT_EQ(vqtest::shownMessageBoxes().size(), c.prompts);
        ASSERT_NE(gDocBase, nullptr);
        // The data volume is the DVD's drive.
        EXPECT_STREQ(gInstallSettings->getCDVolume().text(), "V:");
        EXPECT_NE(
            readText(userFile("vq.sgm")).find("<path id=\"CDROOT\" type=\"sgn\">DVDVQV13:vqv13.sgn</path>"),
            std::string::npos);
        VqMapDrive('V', "", "", DRIVE_CDROM);
    }
}

// The data volume as the start-up hands it over: the bare drive letter of the kind's root
// entry (the settings add the ':'), one box when the description has no such root, and the
// user-files folder itself for a CD installation, without a box.
TEST_F(TheAppTest, DataVolumeFollowsTheInstallationKind)
{
    ASSERT_TRUE(start());
    const std::string userFolder = gInstallSettings->getUserFilesFolder().path().text();
    ASSERT_FALSE(userFolder.empty());
    struct Case
    {
        const char* what;
        int16_t cd;
        int16_t type;
        std::string volume;
        bool told; // "Impossible de trouver le CD-ROM" shown
    };
    // The sample's description, written for the hard disk, has "HDROOT" on Z and no "CDROOT".
    const Case cases[] = {
        {"hard disk: the drive of HDROOT", 0, 2, "Z", false},
        {"DVD: no CDROOT entry", 0, 0, "", true},
        {"type 1 reads CDROOT too", 0, 1, "", true},
        {"no InstallType reads CDROOT too", 0, -1, "", true},
        {"CD installation: the user-files folder", 1, 2, userFolder, false},
    };
    const int16_t cd = gInstallSettings->fInstallCD;
    const int16_t type = gInstallSettings->fInstallType;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = vqtest::shownMessageBoxes().size();
        gInstallSettings->fInstallCD = c.cd;
        gInstallSettings->fInstallType = c.type;
        EXPECT_EQ(app->getDataVolume().text(), c.volume);
        const auto& shown = vqtest::shownMessageBoxes();
        ASSERT_EQ(shown.size() - before, c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(shown.back().text, "Impossible de trouver le CD-ROM");
            EXPECT_EQ(shown.back().caption, "Erreur");
            EXPECT_EQ(shown.back().type, 0x30u);
        }
    }
    gInstallSettings->fInstallCD = cd;
    gInstallSettings->fInstallType = type;
}

// The document base is made once: a second opening fails its invariant before it asks for
// any disc.
TEST_F(TheAppTest, OpeningTheDocumentBaseTwiceFailsBeforeAnyBox)
{
    ASSERT_TRUE(start());
    const size_t before = vqtest::shownMessageBoxes().size();
    JQDocBase* open = gDocBase;
    ASSERT_NE(open, nullptr);
    // A DVD installation whose disc is absent would ask for it first.
    const int16_t type = gInstallSettings->fInstallType;
    gInstallSettings->fInstallType = 0;
    EXPECT_THROW(app->openDocBase(), AAssertError);
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), before);
    EXPECT_EQ(gDocBase, open);
    gInstallSettings->fInstallType = type;
}

TEST_F(TheAppTest, LetterBasesNameDataSetsThroughTheDescription)
{
    // Keyed texts of the description name bases in any letter case; a blank stays part of
    // the code.
    std::string text = readText(windowsFolder() + "/vq.gen");
    const std::string keys = "<userstr><str id=\"LETTERBASE_T\">text</str><str id=\"LETTERBASE_ G\">Glb</str>"
                             "<str id=\"LETTERBASE_N\">NOWHERE</str>"
                             "<str id=\"LETTERBASECD\">T</str><str id=\"LETTERBASECD_T\">text</str>";
    text.replace(text.find("<userstr>"), 9, keys);
    writeText(windowsFolder() + "/vq.gen", text);
    ASSERT_TRUE(start());
    // Not an installation from the CD set: its codes are not read.
    EXPECT_EQ(app->fLetterBasesCD.count(), 0);
    app->loadLetterBases("T, G,N,X");
    EXPECT_EQ(app->fLetterBases[AString("T")], 5);
    EXPECT_EQ(app->fLetterBases[AString(" G")], 1);
    EXPECT_FALSE(app->fLetterBases.contains(AString("G")));
    EXPECT_FALSE(app->fLetterBases.contains(AString("N")));
    EXPECT_FALSE(app->fLetterBases.contains(AString("X")));
    app->loadLetterBasesCD("");
    EXPECT_EQ(app->fLetterBasesCD.count(), 0);
    // Several data sets reading the same base: the code takes the last of them.
    const ADataSetEntry twice[] = {{"COM", "COM:AIDE", nullptr, 0},
                                   {"TEXT", "TEXT:DOC", nullptr, 0},
                                   {"TEXTE", "COM:POPS,TEXT:EXT", nullptr, 0},
                                   {nullptr, nullptr, nullptr, 0}};
    const ADataSetEntry* table = std::exchange(gDataSetTable, twice);
    app->loadLetterBases("T");
    gDataSetTable = table;
    EXPECT_EQ(app->fLetterBases[AString("T")], 2);
}

// The opening of the data: the reader's files take the installation's version text, the
// major version when it has none; the letter codes come from the description, and an
// empty list of them stops nothing.
TEST_F(TheAppTest, OpeningTheDataSetsTheFilesVersionAndTheLetterCodes)
{
    struct Case
    {
        const char* what;
        const char* keys;    // added to the install key file
        const char* letters; // the description's "LETTERBASE", or null for the sample's
        const char* version;
        int32_t codes;
    };
    const Case cases[] = {
        {"the sample", "", nullptr, "13", 6},
        {"an empty version", "VersionData=\r\n", nullptr, "13", 6},
        {"a version of the data", "VersionData=13.02\r\n", nullptr, "13.02", 6},
        {"no letter code", "", "", "13", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        writeKeys("InstallType=2\r\nHdVolume=\r\nHdDataPath=" + vqtest::windowsPath(installation()) + "\r\n" +
                  c.keys);
        if (c.letters)
            writeText(windowsFolder() + "/vq.gen",
                      apptest::withKeyedTexts(readText(windowsFolder() + "/vq.gen"),
                                              std::string("<str id=\"LETTERBASE\">") + c.letters + "</str>"));
        ASSERT_TRUE(start());
        EXPECT_STREQ(app->getUserFileVersion().text(), c.version);
        EXPECT_EQ(app->fLetterBases.count(), c.codes);
        if (c.codes)
            EXPECT_EQ(app->fLetterBases[AString("CARTES")], 6);
        for (JQAbpBase* base : {app->fFsSalleBase, app->fFsSalleOngletBase, app->fClassifBase,
                                app->fFsAtlasBase, app->fFsHotspotBase})
            EXPECT_NE(base, nullptr);
        EXPECT_NE(app->fFrame, nullptr);
    }
}

TEST_F(TheAppTest, MissingTemplateEndsTheStartUpThroughTheWritersAssertion)
{
    fs::remove(windowsFolder() + "/vq.gen");
    app = new TestedApp();
    app->callAppMain(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
    EXPECT_THROW(app->canStart(), AError);
    EXPECT_FALSE(fs::exists(userFile("vq.sgm")));
}

// A template that is there but cannot be read leaves the description of the last start in
// place: the person is told once, the start goes on with that description, and the quit
// it asked for ends the reader without the question.
TEST_F(TheAppTest, AnUnreadableTemplateKeepsTheLastDescriptionAndEndsTheRun)
{
    ASSERT_TRUE(start());
    const std::string before = readText(userFile("vq.sgm"));
    ASSERT_FALSE(before.empty());
    stop();
    // A run that did not reach its end leaves its description behind.
    writeText(userFile("vq.sgm"), before);
    const std::string templateFile = windowsFolder() + "/vq.gen";
    fs::remove(templateFile);
    fs::create_directories(templateFile);
    const size_t shownBefore = vqtest::shownMessageBoxes().size();
    ASSERT_TRUE(start());
    const auto& shown = vqtest::shownMessageBoxes();
    ASSERT_EQ(shown.size() - shownBefore, 1u);
    EXPECT_EQ(shown.back().text, "Impossible de trouver le fichier de configuration");
    EXPECT_EQ(shown.back().caption, "Erreur");
    EXPECT_EQ(shown.back().type, 0x30u);
    EXPECT_EQ(readText(userFile("vq.sgm")), before);
    EXPECT_NE(gDocBase, nullptr);
    EXPECT_TRUE(app->isQuitting());
    EXPECT_EQ(app->fQuitConfirmed, 1);
}

TEST_F(TheAppTest, RunningInstanceEndsTheStartUpBeforeAnyFileIsTouched)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = AApp::kFrameClass;
    RegisterClassA(&wc);
    HWND other = CreateWindowExA(0, AApp::kFrameClass, kAppTitle, WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                 nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(start());
    EXPECT_FALSE(fs::exists(userFile("infov13.ini")));
    EXPECT_FALSE(fs::exists(userFile("vq.sgm")));
    EXPECT_NE(gInstallSettings, nullptr);
    DestroyWindow(other);
    UnregisterClassA(AApp::kFrameClass, nullptr);
}

TEST_F(TheAppTest, DataSetTableFollowsTheInstallationKind)
{
    struct Kind
    {
        const char* keys;
        const ADataSetEntry* table;
        int16_t count;
        int32_t infobase; // column of "INFOBASE" in the document table
        const char* description;
    };
    const Kind kinds[] = {
        {"InstallType=2\r\n", kStandardDataSetTable, 21, -1, "vq.sgm"},
        {"InstallCD=1\r\nInstallType=1\r\n", kCDDataSetTable, 27, 8, "vqcd.sgm"},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.keys);
        restart();
        fs::copy_file(installation() + "/vqcd.gen", windowsFolder() + "/vqcd.gen");
        writeKeys(std::string(k.keys) + "HdDataPath=" + vqtest::windowsPath(installation()) + "\r\n");
        // The third disc, mounted as the desktop mounts a volume: a folder of its label.
        vqtest::TempDir volumes;
        fs::copy(installation() + "/disc3", volumes.path() + "/CD3VQV13", fs::copy_options::recursive);
        setenv("VQ_VOLUMES", volumes.path().c_str(), 1);
        ASSERT_TRUE(start());
        EXPECT_TRUE(fs::exists(userFile(k.description)));
        EXPECT_EQ(gDataSetTable, k.table);
        EXPECT_EQ(dataSetCount(gDataSetTable), k.count);
        const struct
        {
            int16_t set;
            const char* name;
            int32_t column;
        } columns[] = {{1, "TITTHM", 4}, {1, "HDGTHM", 1}, {1, "COPYRIGHT", 11}, {1, "copyright", 11},
                       {1, "GLB", -1},   {6, "DIM", 4},    {13, "NREFV10", 7},   {13, "INFOBASE", k.infobase},
                       {20, "GRF", 6},   {0, "AIDE", 0}};
        for (const auto& c : columns)
            EXPECT_EQ(app->indexOfListName(c.set, c.name), c.column) << c.set << ":" << c.name;
        // The data volume of a CD installation is the user-files folder, without a box; no
        // volume of that name followed by ':' exists, so the settings keep none.
        EXPECT_TRUE(vqtest::shownMessageBoxes().empty());
        EXPECT_STREQ(gInstallSettings->getCDVolume().text(), gInstallSettings->fInstallCD ? "" : "Z:");
        // Every picture of the sample names, in the document table, the letter base its
        // data set is read through: the same data set in either edition, which installed
        // with the rest asks for no disc; but the disc edition reads the first picture from
        // the picture set of its third disc.
        AVQDataManager* manager = app->getDataManager();
        int32_t pictures = 0, onDisc = 0;
        for (int32_t doc = 0; doc < 400; ++doc) {
            ADocRecord record;
            if (!apptest::docRecordOf(app, doc, &record))
                break;
            if (record.fKind != 1)
                continue;
            ++pictures;
            SCOPED_TRACE(doc);
            EXPECT_GE(record.fLetterBase, 0);
            if (gInstallSettings->fInstallCD && app->mediaDisc(doc) == 3) {
                ++onDisc;
                EXPECT_STREQ(gDataSetTable[record.fLetterBaseCD].fName, "MEDIABMP");
                EXPECT_EQ(app->mediaDataSet(doc), record.fLetterBaseCD);
                // Present, the disc is not asked for (absent, the request would wait for it).
                ASSERT_TRUE(app->hasDisc(3));
                EXPECT_EQ(app->ensureMediaDisc(doc), 1);
                EXPECT_NE(manager->getDataSet(record.fLetterBaseCD), nullptr) << "read from the volume";
                continue;
            }
            EXPECT_EQ(record.fLetterBaseCD, record.fLetterBase);
            EXPECT_NE(manager->getDataSet(record.fLetterBaseCD), nullptr);
            if (gInstallSettings->fInstallCD) {
                EXPECT_EQ(app->mediaDataSet(doc), record.fLetterBase);
                EXPECT_EQ(app->mediaDisc(doc), -1);
                EXPECT_EQ(app->ensureMediaDisc(doc), 1);
            }
        }
        EXPECT_GT(pictures, 1);
        EXPECT_EQ(onDisc > 0, gInstallSettings->fInstallCD != 0);
        unsetenv("VQ_VOLUMES");
    }
}

// The disc edition's third disc in its drive, its picture set damaged (its offsets emptied,
// or its pictures' file garbled): the picture it holds opens nothing, and the person is told
// which part of the disc cannot be read, at each try, where the click did nothing at all,
// or raised a second box whose Cancel ended the reader. The disc put back whole, the
// picture opens.
TEST_F(TheAppTest, APictureOfADamagedDiscIsToldAndOpensOnceTheDiscIsWhole)
{
    const struct
    {
        const char* file; // below the disc's root
        bool garbled;     // else emptied
        const char* told;
    } cases[] = {
        {"data/mediabmp_doc.of7", false, "Ce document n'est pas disponible : le fichier \xAB MEDIABMP \xBB"},
        {"data/mediabmp_doc.fmt", true, "MEDIABMP"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        vqtest::TempDir volumes;
        const std::string disc = restartAsDiscEdition(volumes);
        const std::string damaged = disc + "/" + c.file;
        const std::string whole = readText(damaged);
        ASSERT_FALSE(whole.empty());
        std::string garbage(whole.size(), '\0');
        for (size_t i = 0; i < garbage.size(); ++i)
            garbage[i] = static_cast<char>(i * 131 + 7);
        writeText(damaged, c.garbled ? garbage : "");
        setenv("VQ_VOLUMES", volumes.path().c_str(), 1);
        ASSERT_TRUE(start());
        const int32_t onDisc = apptest::firstPictureOnDisc(app, 3);
        ASSERT_GE(onDisc, 0);
        ASSERT_TRUE(app->hasDisc(3));
        for (int tries = 1; tries <= 2; ++tries) {
            SCOPED_TRACE(tries);
            vqtest::resetDisplayRecords();
            app->openMediaDoc(onDisc, 0, 1);
            fwtest::drainApp(app);
            EXPECT_FALSE(app->isDiscRequestOpen()) << "the disc is there: nothing to ask for";
            const auto& boxes = vqtest::shownMessageBoxes();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].text.find(c.told), std::string::npos) << boxes[0].text;
            EXPECT_NE(boxes[0].text.find("V\xE9rifiez le disque"), std::string::npos) << boxes[0].text;
            EXPECT_EQ(app->fMediaWindows.count(), 0) << "a window without its picture";
            EXPECT_FALSE(app->isQuitting());
        }
        stop();
        writeText(damaged, whole);
        ASSERT_TRUE(start());
        vqtest::resetDisplayRecords();
        EXPECT_EQ(app->ensureMediaDisc(onDisc), 1);
        EXPECT_TRUE(vqtest::shownMessageBoxes().empty());
        unsetenv("VQ_VOLUMES");
    }
}

// The disc edition's third disc swapped for another without the reader seeing the drive
// empty (between two pictures, or while one shows): a disc of the same label, or of another
// label that holds the third disc's marker. The picture is read from the disc now in the
// drive, which, its picture set damaged, is told as such, where the reader went on with what
// it had read from the disc taken out; the first disc put back, the picture opens again.
TEST_F(TheAppTest, ADiscSwappedUnseenIsReadAsTheDiscNowInTheDrive)
{
    for (const char* label : {"CD3VQV13", "AUTREDISQUE"}) {
        SCOPED_TRACE(label);
        vqtest::TempDir volumes;
        const std::string disc = restartAsDiscEdition(volumes);
        // The other disc: the picture set's offsets emptied, as a scratched disc reads.
        const std::string other = volumes.path() + ".other";
        fs::copy(installation() + "/disc3", other, fs::copy_options::recursive);
        writeText(other + "/data/mediabmp_doc.of7", "");
        setenv("VQ_VOLUMES", volumes.path().c_str(), 1);
        ASSERT_TRUE(start());
        const int32_t onDisc = apptest::firstPictureOnDisc(app, 3);
        ASSERT_GE(onDisc, 0);
        // The picture's data set made ready for it, as a click on the picture asks.
        const auto ready = [&] {
            vqtest::resetDisplayRecords();
            const int16_t answer = app->ensureMediaDisc(onDisc);
            EXPECT_FALSE(app->isDiscRequestOpen()) << "the third disc's marker is there";
            return answer;
        };
        EXPECT_EQ(ready(), 1);
        EXPECT_TRUE(vqtest::shownMessageBoxes().empty());
        // A file written into the disc's folder (mapped from a folder that can be written)
        // changes its time, not the disc in the drive: what was read from it stays.
        writeText(disc + "/copie.txt", "");
        const timespec later[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + 3600, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, disc.c_str(), later, 0), 0);
        EXPECT_FALSE(app->discSwappedUnseen(3)) << "a written folder taken for another disc";
        EXPECT_EQ(ready(), 1);
        // Swapped at once: the first disc out, the other in, as the desktop mounts it.
        fs::rename(disc, volumes.path() + ".first");
        fs::rename(other, volumes.path() + "/" + label);
        EXPECT_EQ(ready(), 0) << "the other disc read as the first";
        const auto& boxes = vqtest::shownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find("MEDIABMP"), std::string::npos) << boxes[0].text;
        // The first disc back in its place.
        fs::rename(volumes.path() + "/" + label, other);
        fs::rename(volumes.path() + ".first", disc);
        EXPECT_EQ(ready(), 1);
        EXPECT_TRUE(vqtest::shownMessageBoxes().empty());
        EXPECT_FALSE(app->isQuitting());
        stop();
        fs::remove_all(other);
        unsetenv("VQ_VOLUMES");
    }
}

// An installation made for the network says so in its install key file: the reader starts
// as a network one, with the work folder of its key "WorkPath", the reader's description in
// the current folder (the program's on the share), and the work entries of the tools on.
TEST_F(TheAppTest, AnInstallationMadeForTheNetworkStartsAsOne)
{
    struct Kind
    {
        const char* keys;
        bool network;
    };
    const Kind kinds[] = {{"", false}, {"InstallReseau=0\r\n", false}, {"InstallReseau=1\r\n", true}};
    char before[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryA(sizeof before, before), 0u);
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.keys);
        restart();
        const std::string program = home.home() + "/share/prog", work = home.home() + "/share/travaux";
        fs::create_directories(program);
        fs::create_directories(work);
        ASSERT_TRUE(SetCurrentDirectoryA(vqtest::windowsPath(program).c_str()));
        writeKeys(std::string(k.keys) + "InstallType=2\r\nHdDataPath=" + vqtest::windowsPath(installation()) +
                  "\r\nWorkPath=" + vqtest::windowsPath(work) + "\r\n");
        const bool started = start();
        SetCurrentDirectoryA(before);
        ASSERT_TRUE(started);
        EXPECT_EQ(gInstallSettings->fIsNetwork != 0, k.network);
        EXPECT_EQ(gInstallSettings->getWorkFolder().isEmpty(), !k.network);
        EXPECT_EQ(fs::exists(program + "/vq.sgm"), k.network);
        for (int16_t item : {10, 11})
            EXPECT_EQ(app->fFrame->isToolItemEnabled(Frame1::kToolsButton, item), k.network ? 1 : 0) << item;
        // The About box says when the reader runs from the network.
        app->showAbout();
        auto* about = objectCast<AboutDlg>(app->findChildById(100, false));
        ASSERT_NE(about, nullptr);
        const std::string info = about->getInfoText().text();
        EXPECT_EQ(info.size() > 9 && info.compare(info.size() - 9, 9, " (R\xE9seau)") == 0, k.network)
            << info;
        deleteObject(about);
        fs::remove(program + "/vq.sgm");
    }
}

// The run-state settings: the previous run's "ValidHistoQuit" is kept as a number (nothing
// usable reads 0), and the file says "ValidQuit=0" and "ValidHistoQuit=1" from the start on.
TEST_F(TheAppTest, RunStateSettingsKeepThePreviousRunsValue)
{
    const struct
    {
        const char* settings; // null: no settings file
        int16_t kept;
    } cases[] = {
        {nullptr, 0},
        {"ValidQuit=1\r\n", 0},
        {"ValidHistoQuit=\r\n", 0},
        {"ValidHistoQuit=oui\r\n", 0},
        {"ValidHistoQuit=0\r\n", 0},
        {"ValidQuit=1\r\nValidHistoQuit=1\r\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings ? c.settings : "(no file)");
        restart();
        if (c.settings) {
            fs::create_directories(home.home() + "/data/VastoriaV13");
            writeText(userFile("infov13.ini"), c.settings);
        }
        ASSERT_TRUE(start());
        EXPECT_EQ(app->fValidHistoQuit, c.kept);
        const std::string settings = readText(userFile("infov13.ini"));
        EXPECT_NE(settings.find("ValidQuit=0"), std::string::npos) << settings;
        EXPECT_NE(settings.find("ValidHistoQuit=1"), std::string::npos) << settings;
        EXPECT_EQ(settings.find("ValidQuit=1"), std::string::npos) << settings;
    }
}

// A settings file made read-only while it held "ValidHistoQuit=0" (a run stopped while it
// read the histories) kept that "0" through every start: none read the histories, and each
// wrote its own over them. The guard that cannot be set again is let go: the kept history
// is read at each start.
TEST_F(TheAppTest, AReadOnlySettingsFileStoppedInAReadKeepsTheHistory)
{
    fs::create_directories(home.home() + "/data/VastoriaV13");
    writeText(userFile("infov13.ini"), "ValidHistoQuit=1\r\n");
    ASSERT_TRUE(start());
    app->fSettings->set(1003, 1);
    stop();
    ASSERT_TRUE(start());
    ASSERT_TRUE(app->keepsHistory());
    auto* doc = new ADocState(1);
    doc->fDocType = 8;
    auto* state = new AppState(kScreenModeRech, 2, doc, new ALeftPaneState, nullptr, new AVQLoSearchState, 1);
    state->setNew(1);
    app->fFrame->pushState(state, 1, 1);
    drain();
    const int32_t kept = app->fFrame->getHistoryCount();
    ASSERT_GT(kept, 1);
    stop();
    writeText(userFile("infov13.ini"), "ValidHistoQuit=0\r\n");
    ASSERT_EQ(chmod(userFile("infov13.ini").c_str(), 0444), 0);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        ASSERT_TRUE(start());
        EXPECT_GE(app->fFrame->getHistoryCount(), kept);
        stop();
    }
    EXPECT_EQ(readText(userFile("infov13.ini")), "ValidHistoQuit=0\r\n") << "the file is left as it is";
    chmod(userFile("infov13.ini").c_str(), 0644);
}

// A work folder that the person can no longer write (made read-only after a run): the
// test of the temporary files says so and the reader starts, where the file's naming told
// an internal error and ended it.
TEST_F(TheAppTest, ATemporaryFolderThatCannotBeWrittenIsToldAndTheReaderStarts)
{
    apptest::ProgramsEndWatched watched;
    ASSERT_TRUE(start(true));
    stop();
    char temporary[MAX_PATH] = {};
    ASSERT_NE(GetTempPathA(sizeof temporary, temporary), 0u);
    std::string folder;
    ASSERT_TRUE(VqLinuxPathOf(temporary, &folder));
    bool started = false;
    const std::string told = toldWithFolderReadOnly(folder, [&] { started = start(true); });
    size_t temporaries = 0;
    for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes()) {
        // Naming the test file makes it: a folder that cannot be written fails the naming.
        if (box.text == "Probleme avec les fichiers temporaires[2]") {
            ++temporaries;
            EXPECT_EQ(box.caption, "Erreur");
            EXPECT_EQ(box.type, 0x30u);
        }
    }
    EXPECT_EQ(temporaries, 1u) << told;
    EXPECT_EQ(told.find("erreur interne"), std::string::npos) << told;
    EXPECT_TRUE(started);
    EXPECT_NE(app->fFrame, nullptr);
}

// The application unit's classes as the registry knows them: made by name, the commands
// without a target (which their execution refuses), performed once and then freed.
TEST_F(TheAppTest, TheUnitsClassesAreMadeByName)
{
    const struct
    {
        const char* name;
        const AClassInfo* parent;
        int32_t id;
    } classes[] = {
        {"AMdiClientPainter", ADisplayComponent::staticClassInfo(), 0},
        {"ADoStartCommand", ACommand::staticClassInfo(), 0},
        {"ABringToFrontCommand", ACommand::staticClassInfo(), 0},
        {"ALoadFrameCmd", ACommand::staticClassInfo(), 0},
        {"TheApp", AQuickTimeApp::staticClassInfo(), 1000},
    };
    for (const auto& c : classes) {
        SCOPED_TRACE(c.name);
        const AClassInfo* info = AClassInfo::findByName(c.name);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->fClassId, c.id);
        ASSERT_NE(info->fParents, nullptr);
        EXPECT_EQ(info->fParents[0], c.parent);
    }
    // The tested application hands the assertion back instead of ending the process.
    app = new TestedApp();
    for (const char* name : {"ADoStartCommand", "ABringToFrontCommand", "ALoadFrameCmd"}) {
        SCOPED_TRACE(name);
        AObject* made = AClassInfo::findByName(name)->fFactory();
        auto* command = objectCast<ACommand>(made);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->getTarget(), nullptr);
        EXPECT_EQ(command->fUndoable, 0);
        EXPECT_EQ(command->fFreeWhenDone, 1);
        EXPECT_THROW(command->execute(), AError);
        delete made;
    }
    AObject* painter = AClassInfo::findByName("AMdiClientPainter")->fFactory();
    auto* made = objectCast<AMdiClientPainter>(painter);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getParent(), nullptr);
    EXPECT_EQ(made->fPicture, nullptr);
    delete painter;
}

// What construction gives the framework and the globals before any start-up, and what the
// destructor takes back.
TEST_F(TheAppTest, ConstructionSetsTheFrameworkValuesAndDestructionClearsTheGlobals)
{
    gOutputMode = 0;
    app = new TestedApp();
    EXPECT_EQ(gTheAppObject, app);
    EXPECT_STREQ(app->getApplicationName().text(), "Vastoria V13");
    EXPECT_EQ(app->getAppFlags(), 0x184);
    EXPECT_EQ(app->getTooltipDelay(), 500u);
    EXPECT_EQ(gOutputMode, 1);
    EXPECT_NE(gWebHelper, nullptr);
    // Members that nothing has set yet.
    EXPECT_EQ(app->fDataManager, nullptr);
    EXPECT_EQ(app->fHttpContext, nullptr);
    EXPECT_EQ(app->fFrame, nullptr);
    EXPECT_EQ(app->fTraceStates, 0);
    EXPECT_EQ(app->fQuitConfirmed, 0);
    EXPECT_EQ(app->fValidHistoQuit, 0);
    EXPECT_EQ(app->fPrevVersionHandled, 0);
    EXPECT_EQ(app->fUserFileVersion.length(), 0);
    gDocBase = new JQDocBase();
    delete std::exchange(app, nullptr);
    EXPECT_EQ(gTheAppObject, nullptr);
    EXPECT_EQ(gDocBase, nullptr);
    EXPECT_EQ(gWebHelper, nullptr);
}

TEST_F(TheAppTest, VersionsTitleAndDate)
{
    ASSERT_TRUE(start());
    EXPECT_EQ(app->getMajorVersion(), 13);
    EXPECT_EQ(app->getMinorVersion(), 0);
    EXPECT_STREQ(app->getVersionString().text(), "13.0");
    EXPECT_STREQ(app->getAppTitle().text(), kAppTitle);
    EXPECT_STREQ(app->getApplicationName().text(), "Vastoria V13");
    EXPECT_STREQ(app->getUserFileVersion().text(), "13");
    app->setUserFileVersion("13.05");
    EXPECT_STREQ(app->getUserFileVersion().text(), "13.05");
    app->setUserFileVersion("");
    EXPECT_STREQ(app->getUserFileVersion().text(), "13");
    EXPECT_STREQ(app->getIniFileName().text(), "vqv13.ini");
    // The installed record's numbers, the minor without a leading zero.
    ASSERT_NE(app->fVersion, nullptr);
    app->fVersion->fAppMinor = 5;
    EXPECT_STREQ(app->getVersionString().text(), "13.5");
    app->fVersion->fAppMinor = 0;
    // The name was made before any record: another installed major leaves it.
    app->fVersion->fAppMajor = 14;
    EXPECT_EQ(app->getMajorVersion(), 14);
    EXPECT_STREQ(app->getApplicationName().text(), "Vastoria V13");
    app->fVersion->fAppMajor = 13;

    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char expected[16];
    std::strftime(expected, sizeof expected, "%d-%m-%y", &local);
    EXPECT_STREQ(app->getDateText().text(), expected);

    // Long copied texts carry the copyright text: every component asks the application.
    app->setCopyrightText(AString("\xA9 Vastoria"));
    EXPECT_STREQ(app->getClipboardNote().text(), "\xA9 Vastoria");
    ASSERT_NE(app->fFrame, nullptr);
    EXPECT_STREQ(static_cast<AComponent*>(app->fFrame)->getCopyrightText().text(), "\xA9 Vastoria");
}

TEST_F(TheAppTest, DdeAnswersThatTheReaderRunsAndKeepsAHandedSearch)
{
    ASSERT_TRUE(start());
    vqtest::DdeClientRun running = vqtest::runDdeClient({"Vastoria V13", "RUNN", "request", "x"});
    EXPECT_EQ(running.status, 0);
    EXPECT_EQ(running.output.rfind("DATA ", 0), 0u) << running.output;
    EXPECT_NE(running.output.find("RUNING"), std::string::npos) << running.output;
    EXPECT_EQ(vqtest::runDdeClient({"Vastoria V13", "ABCD", "request", "x"}).output, "NODATA\n");
}

// A search handed over while the reader starts runs once over the home screen; one handed
// over later runs at once.
TEST_F(TheAppTest, HandedSearchesRunOnceTheMainFrameIsThere)
{
    app = new TestedApp();
    app->fPendingSearchText = "canal";
    app->callAppMain(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
    ASSERT_TRUE(app->canStart());
    initObject(static_cast<AObject*>(app));
    started = true;
    drain();
    ASSERT_NE(app->fFrame, nullptr);
    EXPECT_STREQ(app->fPendingSearchText.text(), "") << "run once, then forgotten";
    AppState* shown = app->fFrame->getAppState();
    ASSERT_NE(shown->getSearchState(), nullptr);
    EXPECT_STREQ(shown->getSearchState()->getQuery().text(), "canal");
    ASSERT_NE(shown->fPrevState, nullptr) << "over the home screen";

    vqtest::DdeClientRun search = vqtest::runDdeClient({"Vastoria V13", "SEAD", "poke", "suez", "x"});
    EXPECT_EQ(search.status, 0) << search.output;
    drain();
    shown = app->fFrame->getAppState();
    ASSERT_NE(shown->getSearchState(), nullptr);
    EXPECT_STREQ(shown->getSearchState()->getQuery().text(), "suez");
    EXPECT_STREQ(app->fPendingSearchText.text(), "");
}

// The rows of a result list show which documents the reader annotated or filed, from the
// application's own stores, at the next drawing.
TEST_F(TheAppTest, RowsShowThePostitAndFolderIconsOfTheReadersStores)
{
    ASSERT_TRUE(start());
    ASSERT_NE(app->fNotes, nullptr);
    ASSERT_NE(app->fFolders, nullptr);
    int16_t count = 0;
    EXPECT_STREQ(TheApp::buildRowIcons(0, 2, &count).text(), "/!4!/");
    EXPECT_EQ(count, 1);

    APostitCallback* callback = app->fNotes->getCallback();
    callback->setDocument(2, kPostitArticleKind);
    AAnnotationList* notes = app->fNotes->findNote(2, kPostitArticleKind);
    const int32_t id = callback->newNoteId(notes, 0);
    ASSERT_GT(id, 0);
    notes->addNote(10, id);
    callback->noteCreated(id);
    app->fFolders->addEntry(app->fFolders->getCurrentFolder(), app->fFolders->newRefEntry(2), 0);

    EXPECT_STREQ(TheApp::buildRowIcons(3, 2, &count).text(), "/!7!//!25!//!26!/");
    EXPECT_EQ(count, 3);
    EXPECT_STREQ(TheApp::buildRowIcons(0, 3, &count).text(), "/!4!/") << "another document";
    EXPECT_STREQ(TheApp::buildRowIcons(0, -1, &count).text(), "/!4!/");

    // Each icon on its own: the post-it icon answers for the document's kind only, the folder
    // icon never for a negative number.
    struct Case
    {
        AString got;
        const char* want;
    };
    const Case cases[] = {
        {TheApp::docTypeIconCode(0), "/!4!/"},
        {TheApp::docTypeIconCode(26), "/!30!/"},
        {TheApp::postitIconCode(2, kPostitArticleKind), "/!25!/"},
        {TheApp::postitIconCode(2, 2), ""},
        {TheApp::postitIconCode(3, kPostitArticleKind), ""},
        {TheApp::postitIconCode(-1, kPostitArticleKind), ""},
        {TheApp::folderIconCode(2), "/!26!/"},
        {TheApp::folderIconCode(3), ""},
        {TheApp::folderIconCode(-1), ""},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_STREQ(cases[i].got.text(), cases[i].want) << "case " << i;

    // A table row's cell: 16 columns an icon, and the text's fill number for a type other
    // than 0; the type-only cell leaves the post-it and the folder out.
    const struct
    {
        int16_t type;
        int32_t document;
        int16_t typeOnly;
        const char* cell;
    } cells[] = {
        {3, 2, 0, "-48,0,0,0,14:0|/!7!//!25!//!26!/"},
        {0, 3, 0, "-16,0,0,0,0:0|/!4!/"},
        {3, 2, 1, "-16,0,0,0,14:0|/!7!/"},
        {0, 2, 1, "-16,0,0,0,0:0|/!4!/"},
        {26, -1, 0, "-16,0,0,0,14:0|/!30!/"},
    };
    for (const auto& c : cells)
        EXPECT_STREQ(TheApp::buildIconCell(c.type, c.document, c.typeOnly).text(), c.cell)
            << c.type << " " << c.document << " " << c.typeOnly;
}

// Post-its of a country-statistics entry are of their own kind; every other document's, and
// those asked for with no document state, are of kind 0.
TEST_F(TheAppTest, TheNotesKindFollowsTheShownDocumentsType)
{
    ASSERT_TRUE(start());
    AppState* state = app->fFrame->getAppState();
    ASSERT_NE(state, nullptr);
    ADocState* kept = state->fDocState;
    state->fDocState = nullptr;
    EXPECT_EQ(app->currentDocNoteKind(), 0);
    const std::pair<int16_t, int16_t> cases[] = {{9, 2}, {0, 0}, {1, 0}, {2, 0}, {8, 0}};
    for (const auto& [docType, kind] : cases) {
        ADocState doc;
        doc.fDocType = docType;
        state->fDocState = &doc;
        EXPECT_EQ(app->currentDocNoteKind(), kind) << docType;
        state->fDocState = nullptr;
    }
    state->fDocState = kept;
}

// The main frame files the current document in the current folder and opens the folders
// window on it; a document filed already is told, not filed twice.
TEST_F(TheAppTest, TheFrameFilesADocumentAndOpensTheFoldersWindow)
{
    struct Opened
    {
        int32_t doc;
        int16_t kind;
    };
    static std::vector<Opened> opened;
    opened.clear();
    setFolderWindowOpener([](Frame1*, int32_t doc, int16_t kind) { opened.push_back(Opened{doc, kind}); });
    ASSERT_TRUE(start());
    ASSERT_NE(app->fFolders, nullptr);

    app->fFrame->doToolCommand(3, 7);
    app->fFrame->doToolCommand(5, 1);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1].doc, -1);

    AppState state(0, 1, nullptr, nullptr, nullptr, nullptr, 2);
    app->fFrame->addDocToCurrentFolder(&state);
    EXPECT_TRUE(app->fFolders->isInAnyFolder(2, 0));
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[2].doc, 2);
    EXPECT_EQ(opened[2].kind, 0);
    EXPECT_TRUE(vqtest::shownMessageBoxes().empty());

    app->fFrame->addDocToCurrentFolder(&state);
    ASSERT_EQ(vqtest::shownMessageBoxes().size(), 1u);
    EXPECT_EQ(vqtest::shownMessageBoxes()[0].text,
              "L'\xE9l\xE9ment s\xE9lectionn\xE9 figure d\xE9j\xE0 dans ce dossier");
    EXPECT_EQ(opened.size(), 3u) << "nothing filed, nothing opened";
    // An online page and a statistics entry of the same number are other documents: each
    // is filed, once.
    for (int16_t type : {8, 9}) {
        SCOPED_TRACE(type);
        vqtest::resetDisplayRecords();
        AppState other(0, 1, new ADocState(0), nullptr, nullptr, nullptr, 2);
        other.fDocState->fDocType = type;
        app->fFrame->addDocToCurrentFolder(&other);
        EXPECT_TRUE(vqtest::shownMessageBoxes().empty());
        EXPECT_TRUE(app->fFolders->isInAnyFolder(2, type == 8 ? 1 : 2));
        app->fFrame->addDocToCurrentFolder(&other);
        EXPECT_EQ(vqtest::shownMessageBoxes().size(), 1u);
    }
    EXPECT_EQ(app->fFolders->getCurrentFolder()->fElems.count(), 3);
    app->fFrame->addDocToFolder(nullptr, &state);
    setFolderWindowOpener(nullptr);
}

TEST_F(TheAppTest, AboutCommandShowsTheVersion)
{
    ASSERT_TRUE(start());
    EXPECT_EQ(app->commandStatus(TheApp::kAboutCommand, nullptr), 1);
    PostMessageA(app->getFrameWindow(), WM_COMMAND, TheApp::kAboutMenuItem, 0);
    drain();
    HWND box = FindWindowA(nullptr, "A propos de ce DVD-ROM");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(IsWindowVisible(box));
    auto* about = objectCast<AboutDlg>(app->findChildById(100, false));
    ASSERT_NE(about, nullptr);
    // The start-up loaded the version record: its application version, minor in two digits.
    EXPECT_STREQ(about->getInfoText().text(), "DVD Encyclop\xE6"
                                              "dia Vastoria Version 13.00");
    // Its items: the information text, OK, then the credit lines, which carry no number.
    struct Record
    {
        const char* className;
        int16_t id;
    };
    const Record records[] = {{"AStaticText", 2011},
                              {"ATextButton", 1},
                              {"AStaticText", 0},
                              {"AStaticText", 0},
                              {"AStaticText", 0}};
    AComponentListIterator it(about->children());
    AComponent* child = it.first();
    for (const Record& r : records) {
        ASSERT_NE(child, nullptr);
        EXPECT_STREQ(child->classInfo()->fName, r.className);
        EXPECT_EQ(child->getId(), r.id);
        child = it.next();
    }
    EXPECT_EQ(child, nullptr);
    deleteObject(about);

    // Without a version record the box tells the installed data's version, the minor as a
    // plain number, and the title ends in the built-in major.
    APackageVersions* record = app->fVersion;
    app->fVersion = nullptr;
    app->showAbout();
    about = objectCast<AboutDlg>(app->findChildById(100, false));
    const AString unrecorded = about ? about->getInfoText() : AString();
    const AString title = app->getAppTitle();
    app->fVersion = record;
    ASSERT_NE(about, nullptr);
    EXPECT_STREQ(unrecorded.text(), "DVD Encyclop\xE6"
                                    "dia Vastoria Version 13.0");
    EXPECT_STREQ(title.text(), kAppTitle);
    deleteObject(about);

    // A box without its information text: the allocation error, of the line of each way.
    AboutDlg bare;
    for (const auto& [line, use] : std::vector<std::pair<int32_t, std::function<void()>>>{
             {129, [&] { bare.getInfoText(); }}, {123, [&] { bare.setInfoText(AString("x")); }}}) {
        try {
            use();
            ADD_FAILURE() << "no error for line " << line;
        } catch (const AMemError& error) {
            EXPECT_STREQ(error.fFile, "appclass");
            EXPECT_EQ(error.fLine, line);
        }
    }
}

// The About box has OK and a close box but no cancel item: Escape closes it as they do.
TEST_F(TheAppTest, EscapeClosesTheAboutBox)
{
    ASSERT_TRUE(start());
    PostMessageA(app->getFrameWindow(), WM_COMMAND, TheApp::kAboutMenuItem, 0);
    drain();
    HWND box = FindWindowA(nullptr, "A propos de ce DVD-ROM");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(IsWindowVisible(box));
    SetFocus(box);
    SendMessageA(box, WM_KEYDOWN, VK_ESCAPE, 0);
    drain();
    HWND after = FindWindowA(nullptr, "A propos de ce DVD-ROM");
    EXPECT_TRUE(after == nullptr || !IsWindowVisible(after));
}

TEST_F(TheAppTest, QuitAsksThenShowsTheCreditsUntilAClick)
{
    ASSERT_TRUE(start());
    const std::string settings = userFile("infov13.ini");

    // Cancel keeps the program, and the question was gone through.
    vqtest::answerNextMessageBox(IDCANCEL);
    PostMessageA(app->getFrameWindow(), WM_COMMAND, 22, 0);
    drain();
    ASSERT_EQ(vqtest::shownMessageBoxes().size(), 1u);
    EXPECT_EQ(vqtest::shownMessageBoxes()[0].text, "Voulez-vous vraiment quitter ?");
    EXPECT_EQ(vqtest::shownMessageBoxes()[0].caption, kAppTitle);
    EXPECT_FALSE(app->isQuitting());
    EXPECT_TRUE(IsWindowVisible(app->getFrameWindow()));
    EXPECT_NE(readText(settings).find("ValidQuit=1"), std::string::npos);

    // OK: the frame goes, the credits come and stay until the click (the clock stands
    // still: only the button ends the wait).
    vqtest::answerNextMessageBox([](const vqtest::ShownMessageBox&) {
        vqtest::mouseDown();
        return IDOK;
    });
    PostMessageA(app->getFrameWindow(), WM_COMMAND, 22, 0);
    drain();
    vqtest::mouseUp();
    EXPECT_TRUE(app->isQuitting());
    EXPECT_FALSE(IsWindowVisible(app->getFrameWindow()));
    HWND credits = GetForegroundWindow();
    ASSERT_NE(credits, nullptr);
    RECT r{};
    GetClientRect(credits, &r);
    EXPECT_EQ(r.right - r.left, 480);
    EXPECT_EQ(r.bottom - r.top, 300);
    EXPECT_NE(readText(settings).find("ValidQuit=1"), std::string::npos);
}

// A window that will not close.
class RefusingWindow : public AWindow
{
public:
    explicit RefusingWindow(AComponent* parent)
        : AWindow(parent, 0, AResizeRect(ARect(10, 10, 200, 150)), "Refus", "", 0x810, 0, 0, 0, 0, 0)
    {
    }
    bool canClose(int16_t) override { return false; }
};

// A quit already decided asks nothing, not even the windows, and still shows the credits; one
// answered before asks the windows alone; a window that refuses after OK keeps the program,
// the run still marked as ended well.
TEST_F(TheAppTest, ADecidedQuitAsksNothingAndARefusingWindowKeepsTheProgram)
{
    ASSERT_TRUE(start());
    const std::string settings = userFile("infov13.ini");
    auto* refusing = initObject(new RefusingWindow(app));
    refusing->show();
    drain();

    vqtest::answerNextMessageBox(IDOK);
    EXPECT_EQ(app->canQuit(1), 0);
    ASSERT_EQ(vqtest::shownMessageBoxes().size(), 1u);
    EXPECT_NE(readText(settings).find("ValidQuit=1"), std::string::npos);
    vqtest::answerNextMessageBox(IDOK);
    EXPECT_EQ(app->quitRequest(), gNoChangeCommand);
    EXPECT_FALSE(app->isQuitting());
    // Cancel at the question keeps the program, asked by either name of the quit.
    vqtest::answerNextMessageBox(IDCANCEL);
    EXPECT_EQ(app->doQuit(), gNoChangeCommand);
    EXPECT_FALSE(app->isQuitting());
    EXPECT_TRUE(IsWindowVisible(app->getFrameWindow()));
    // A yes given before (while a print held the quit back): no question, but the window
    // still keeps the program; the next quit asks again.
    app->fQuitAnswered = 1;
    const size_t asked = vqtest::shownMessageBoxes().size();
    EXPECT_EQ(app->canQuit(1), 0);
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), asked) << "no question";
    EXPECT_FALSE(app->isQuitting());
    vqtest::answerNextMessageBox(IDCANCEL);
    EXPECT_EQ(app->canQuit(1), 0);
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), asked + 1) << "asked again";

    app->fQuitConfirmed = 1;
    const size_t boxes = vqtest::shownMessageBoxes().size();
    app->quitRequest();
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), boxes) << "no question";
    EXPECT_TRUE(app->isQuitting());
    EXPECT_TRUE(refusing->isShown()) << "the windows were not asked";
    EXPECT_FALSE(IsWindowVisible(app->getFrameWindow())) << "the credits came";
    EXPECT_NE(readText(settings).find("ValidQuit=1"), std::string::npos);
}

// A click on the credits ends them at once, though its press and release both came before
// the program looked at the button (the clock moves only while the program waits).
TEST_F(TheAppTest, AClickEndsTheCreditsThoughTheButtonIsUpAgainWhenLookedAt)
{
    ASSERT_TRUE(start());
    // The credits come at the middle of the screen, where the pointer is.
    vqtest::answerNextMessageBox([](const vqtest::ShownMessageBox&) {
        vqtest::moveMouse(GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2);
        vqtest::mouseDown();
        vqtest::mouseUp();
        return IDOK;
    });
    const DWORD asked = GetTickCount();
    PostMessageA(app->getFrameWindow(), WM_COMMAND, 22, 0);
    drain();
    EXPECT_TRUE(app->isQuitting());
    EXPECT_NE(GetForegroundWindow(), app->getFrameWindow());
    EXPECT_LT(GetTickCount() - asked, 100u) << "the credits waited out their time";
}

// The reader's work is on disc as it is made, and the quit after the question takes no
// more than a glance at the credits: the clock only moves while the program waits.
TEST_F(TheAppTest, QuitIsPromptAndFindsTheReadersWorkAlreadyWritten)
{
    ASSERT_TRUE(start());
    std::string notesFile;
    ASSERT_TRUE(VqLinuxPathOf(app->fNotes->path().text(), &notesFile));
    const std::string notesBefore = readText(notesFile);
    apptest::addNote(app, 5, "garder");
    std::string notesNow = readText(notesFile);
    EXPECT_NE(notesNow, notesBefore);
    EXPECT_NE(notesNow.find("Nouvelle note"), std::string::npos);
    std::string foldersFile;
    ASSERT_TRUE(VqLinuxPathOf(app->fFolders->path().text(), &foldersFile));
    const std::string foldersBefore = readText(foldersFile);
    app->fFolders->addEntry(app->fFolders->getCurrentFolder(), app->fFolders->newRefEntry(25), 0);
    EXPECT_NE(readText(foldersFile), foldersBefore);

    vqtest::answerNextMessageBox(IDOK);
    const DWORD asked = GetTickCount();
    PostMessageA(app->getFrameWindow(), WM_COMMAND, 22, 0);
    drain();
    EXPECT_TRUE(app->isQuitting());
    EXPECT_LE(GetTickCount() - asked, 500u);
}

// The base's description damaged (cut where a copy stopped, emptied, overwritten): the
// reader, answering errors as the program does, cannot start without it and says so in
// French, naming the file; the start is refused, which the process's status tells.
TEST_F(TheAppTest, ADamagedDescriptionRefusesTheStartNamingTheFile)
{
    using apptest::Damage;
    for (Damage how : {Damage::kCut, Damage::kEmptied, Damage::kGarbage}) {
        SCOPED_TRACE(apptest::damageName(how));
        restart();
        const std::string description = windowsFolder() + "/vq.gen";
        apptest::damageFile(description, how);
        vqtest::resetDisplayRecords();
        apptest::ProgramsEndWatched watched;
        EXPECT_FALSE(start(true));
        EXPECT_EQ(app->startRefusedStatus(), 1);
        EXPECT_EQ(apptest::boxesNaming(description), 1u) << "the file named once";
    }
}

// The credits picture damaged: the reader, answering errors as the program does, quits at
// the person's word all the same, and says once which file is at fault.
TEST_F(TheAppTest, ADamagedCreditsPictureLetsTheQuitEndTheReader)
{
    using apptest::Damage;
    for (Damage how : {Damage::kCut, Damage::kEmptied, Damage::kGarbage}) {
        SCOPED_TRACE(apptest::damageName(how));
        restart();
        const std::string credits = installation() + "/Credits.bmp";
        apptest::damageFile(credits, how);
        vqtest::resetDisplayRecords();
        apptest::ProgramsEndWatched watched;
        ASSERT_TRUE(start(true));
        vqtest::answerNextMessageBox(IDOK);
        PostMessageA(app->getFrameWindow(), WM_COMMAND, 22, 0);
        drain();
        EXPECT_TRUE(app->isQuitting());
        EXPECT_EQ(apptest::boxesNaming(credits), 1u) << "the file named once";
    }
}

// The picture behind the frame, the splash's, damaged: the reader, answering errors as the
// program does, starts and its frame shows; behind it the client area is its ground alone,
// as without the picture, and no box comes back at each paint.
TEST_F(TheAppTest, ADamagedSplashPictureLeavesTheGroundBehindTheFrame)
{
    using apptest::Damage;
    for (Damage how : {Damage::kCut, Damage::kEmptied, Damage::kGarbage}) {
        SCOPED_TRACE(apptest::damageName(how));
        restart();
        apptest::damageFile(installation() + "/splash.bmp", how);
        vqtest::resetDisplayRecords();
        apptest::ProgramsEndWatched watched;
        ASSERT_TRUE(start(true));
        for (int paints = 0; paints < 2; ++paints) {
            hideMainFrame();
            InvalidateRect(mdiClient(), nullptr, TRUE);
            vqtest::runUntilIdle();
        }
        EXPECT_FALSE(app->isQuitting());
        EXPECT_TRUE(vqtest::shownMessageBoxes().empty()) << vqtest::shownMessageBoxes()[0].text;
        EXPECT_EQ(pictureAt(240, 256), kGround);
        EXPECT_EQ(pictureAt(20, 20), kGround);
    }
}

// A file of a data set the start needs, missing or damaged: the reader, answering errors as
// the program does, starts and its screens open; the rest of the set serves, and the
// person is told once which of the encyclopedia's files is at fault, in French, with no unit
// or line of the code.
TEST_F(TheAppTest, ADamagedFileOfADataSetIsToldOnceAndTheRestServes)
{
    const int16_t kSearchGroup = 1, kSimple = 1, kGlb = 1, kText = 5;
    using apptest::Damage;
    struct Case
    {
        const char* file;
        bool removed; // else damaged as how says
        Damage how;
        int16_t dataSet;
    } cases[] = {
        {"glb_docvig", true, Damage::kEmptied, kGlb},
        {"glb_docvig", false, Damage::kEmptied, kGlb},
        {"glb_docvig", false, Damage::kGarbage, kGlb},
        {"text_structpos", false, Damage::kEmptied, kText},
        {"text_structpos", false, Damage::kGarbage, kText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + (c.removed ? "missing" : apptest::damageName(c.how)));
        restart();
        const std::string offsets = installation() + "/data/" + c.file + ".of7";
        if (c.removed) {
            ASSERT_TRUE(fs::remove(offsets));
            ASSERT_TRUE(fs::remove(installation() + "/data/" + c.file + ".fmt"));
        } else {
            apptest::damageFile(offsets, c.how);
        }
        vqtest::resetDisplayRecords();
        apptest::ProgramsEndWatched watched;
        ASSERT_TRUE(start(true));
        ASSERT_NE(app->fFrame, nullptr);
        app->fFrame->doToolCommand(kSearchGroup, kSimple);
        drain();
        ASSERT_NE(app->fFrame->getAppState(), nullptr);
        EXPECT_EQ(app->fFrame->getAppState()->getScreenMode(), kScreenModeRech);
        // The code that needs the set has it, its other parts readable.
        for (int pass = 0; pass < 2; ++pass)
            EXPECT_GT(gAppDataManager->dataSet(c.dataSet)->getDocCount(0), 0);
        EXPECT_FALSE(app->isQuitting());
        const auto& boxes = vqtest::shownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << "told once";
        EXPECT_NE(boxes[0].text.find("Une partie de Vastoria n'est pas disponible"), std::string::npos)
            << boxes[0].text;
        // Named as the person's system names it, not by a drive letter.
        EXPECT_NE(boxes[0].text.find(offsets), std::string::npos) << boxes[0].text;
        EXPECT_NE(boxes[0].text.find("r\xE9installez Vastoria"), std::string::npos) << boxes[0].text;
        EXPECT_EQ(boxes[0].text.find("line"), std::string::npos) << boxes[0].text;
    }
}

// A file that the start itself reads, damaged (the tool menus' offsets or texts, the themes and their
// titles, the headings' vectors, the references' indexes): the reader, answering errors
// as the program does, starts without what the file held, says once which file is at fault,
// and its screens open.
TEST_F(TheAppTest, AFileTheStartReadsDamagedIsToldAndTheReaderStarts)
{
    const int16_t kSearchGroup = 1, kSimple = 1, kAdvanced = 2, kChrono = 5;
    using apptest::Damage;
    const struct
    {
        const char* file;
        Damage how;
    } cases[] = {
        {"com_pops.of7", Damage::kEmptied},    {"com_pops.of7", Damage::kGarbage},
        {"glb_titthm.of7", Damage::kEmptied},  {"glb_titthm.of7", Damage::kCut},
        {"glb_hdgvect.of7", Damage::kEmptied}, {"glb_themes.of7", Damage::kEmptied},
        {"nrefabp.hd7", Damage::kCut},         {"nrefabp.hd7", Damage::kEmptied},
        {"nrefabp.hd7", Damage::kGarbage},     {"nrefabpv10.hd7", Damage::kCut},
        {"com_pops.fmt", Damage::kZeroed},     {"com_pops.fmt", Damage::kGarbage},
        {"com_pops.fmt", Damage::kFlipped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + apptest::damageName(c.how));
        restart();
        const std::string damaged = installation() + "/data/" + c.file;
        apptest::damageFile(damaged, c.how);
        vqtest::resetDisplayRecords();
        apptest::ProgramsEndWatched watched;
        ASSERT_TRUE(start(true));
        ASSERT_NE(app->fFrame, nullptr);
        // The search form's scopes read the tool menus' data set again, beside the frame's
        // reads of its entries: the file still named once.
        for (int16_t screen : {kSimple, kAdvanced, kChrono}) {
            app->fFrame->doToolCommand(kSearchGroup, screen);
            drain();
        }
        app->fFrame->doToolCommand(kSearchGroup, kSimple);
        drain();
        EXPECT_FALSE(app->isQuitting());
        ASSERT_NE(app->fFrame->getAppState(), nullptr);
        EXPECT_EQ(app->fFrame->getAppState()->getScreenMode(), kScreenModeRech);
        EXPECT_EQ(apptest::boxesNaming(damaged), 1u) << "the file named once";
        // The pop-ups' texts damaged: every pop-up empty, none showing noise.
        if (std::string(c.file) == "com_pops.fmt")
            for (int16_t button : {1041, 1042, 1046, 1047, 1048}) {
                AString text;
                app->fFrame->getToolMenuText(text, button);
                EXPECT_STREQ(text.text(), "") << button;
            }
    }
}

// A data set that only one screen reads, with its offsets emptied: the reader, answering
// errors as the program does, starts, the screen's entry says in French that the screen is unavailable and
// which file is at fault, and the other screens work. The intact sample opens each screen, and
// the advanced form opens beside a damaged file of its set that it does not read.
TEST_F(TheAppTest, AScreenWhoseDataSetIsDamagedIsToldUnavailableAndTheRestWorks)
{
    const int16_t kSearchGroup = 1, kSimple = 1, kAdvanced = 2, kChrono = 5, kCountry = 6;
    struct Case
    {
        const char* emptied; // null: the intact sample
        int16_t screen;      // the search mode chosen
        const char* told;    // the screen named in the box; null: the screen opens
    } cases[] = {
        {nullptr, kChrono, nullptr},
        {nullptr, kAdvanced, nullptr},
        {nullptr, kCountry, nullptr},
        {"pxr_grf", kCountry, "Les statistiques par pays"},
        {"chrbmp", kChrono, "La chronologie"},
        {"chrhdg", kChrono, "La chronologie"},
        {"chrthm", kChrono, "La chronologie"},
        {"chrbkg", kChrono, "La chronologie"},
        {"com_avsrc", kAdvanced,
         "La recherche avanc\xE9"
         "e"},
        // The form reads one entry of its data set: the others' files damaged leave it.
        {"com_typesearch", kAdvanced, nullptr},
        {"com_aide", kAdvanced, nullptr},
        {"com_pops", kAdvanced, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.emptied ? c.emptied : "the intact sample");
        restart();
        if (c.emptied)
            std::ofstream(installation() + "/data/" + c.emptied + ".of7", std::ios::binary | std::ios::trunc);
        vqtest::resetDisplayRecords();
        try {
            ASSERT_TRUE(start(true));
            ASSERT_NE(app->fFrame, nullptr);
            app->fFrame->doToolCommand(kSearchGroup, c.screen);
            drain();
            std::string told;
            for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes())
                told += box.text + "\n";
            EXPECT_FALSE(app->isQuitting());
            AppState* shown = app->fFrame->getAppState();
            ASSERT_NE(shown, nullptr);
            if (!c.told) {
                if (c.emptied)
                    EXPECT_EQ(told.find(" recherche avanc\xE9"
                                        "e n'est pas disponible"),
                              std::string::npos)
                        << told;
                else
                    EXPECT_EQ(told, "");
                EXPECT_EQ(shown->getScreenMode(), kScreenModeRech);
                ASSERT_NE(shown->getLeftState(), nullptr);
                EXPECT_EQ(shown->getLeftState()->fMode, c.screen);
                continue;
            }
            EXPECT_NE(told.find(std::string(c.told) + " n'est pas disponible"), std::string::npos) << told;
            EXPECT_NE(told.find(std::string(c.emptied) + ".of7"), std::string::npos) << told;
            EXPECT_NE(told.find("r\xE9installez Vastoria"), std::string::npos) << told;
            EXPECT_EQ(told.find("line"), std::string::npos) << told;
            EXPECT_EQ(shown->getScreenMode(), kScreenModeAccueil);
            // The simple search still opens.
            app->fFrame->doToolCommand(kSearchGroup, kSimple);
            drain();
            ASSERT_NE(app->fFrame->getAppState(), nullptr);
            EXPECT_EQ(app->fFrame->getAppState()->getScreenMode(), kScreenModeRech);
        } catch (const AError& error) {
            ADD_FAILURE() << "raised at " << (error.fFile ? error.fFile : "?") << ":" << error.fLine << " "
                          << errorMessage;
        }
    }
}

// The screens' guide list damaged: the reader, answering errors as the program does, gives
// the screens no guide page, says once which file is at fault, and goes on.
TEST_F(TheAppTest, ADamagedGuideListLeavesTheScreensWithoutTheirGuide)
{
    using apptest::Damage;
    for (Damage how : {Damage::kCut, Damage::kEmptied, Damage::kGarbage}) {
        SCOPED_TRACE(apptest::damageName(how));
        restart();
        apptest::damageFile(installation() + "/data/aide_guide.of7", how);
        vqtest::resetDisplayRecords();
        apptest::ProgramsEndWatched watched;
        ASSERT_TRUE(start(true));
        ASSERT_NE(gAppDataManager, nullptr);
        for (int32_t guide : {0, 1, 0})
            EXPECT_STREQ(gAppDataManager->getGuideUrl(guide).text(), "") << guide;
        EXPECT_FALSE(app->isQuitting());
        const auto& boxes = vqtest::shownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << "told once, not at each screen";
        EXPECT_NE(boxes[0].text.find("cran n'est pas disponible"), std::string::npos) << boxes[0].text;
        EXPECT_NE(boxes[0].text.find("aide_guide.of7"), std::string::npos) << boxes[0].text;
    }
}

// The user's style file damaged (cut where a copy stopped, inside a tag or between two
// sheets, or not XML at all): the reader, answering errors as the program does, says which
// file and takes the installation's styles, every sheet of which the screens find.
TEST_F(TheAppTest, ADamagedUserStyleFileGivesWayToTheInstallations)
{
    for (const char* damage : {"cut at 4 KB", "cut between two sheets", "not XML"}) {
        SCOPED_TRACE(damage);
        restart();
        const std::string styles = home.home() + "/data/Vastoria/vqstyles.xml";
        std::string text = readText(styles);
        ASSERT_GT(text.size(), 4096u);
        const size_t between = text.find("<StyleSheet Id=\"7\"");
        ASSERT_NE(between, std::string::npos);
        writeText(styles, std::string(damage) == "not XML"       ? std::string(text.size(), '\x9C')
                          : std::string(damage) == "cut at 4 KB" ? text.substr(0, 4096)
                                                                 : text.substr(0, between));
        vqtest::resetDisplayRecords();
        apptest::ProgramsEndWatched watched;
        ASSERT_TRUE(start(true));
        ASSERT_NE(app->fStyleSheets, nullptr);
        for (int32_t sheet : {0, 1, 10})
            EXPECT_NE(app->fStyleSheets->getStyleSheet(sheet), nullptr) << sheet;
        EXPECT_FALSE(app->isQuitting());
        const auto& boxes = vqtest::shownMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].text.find("vqstyles.xml"), std::string::npos) << boxes[0].text;
        EXPECT_NE(boxes[0].text.find("reprend les styles de son installation"), std::string::npos)
            << boxes[0].text;
    }
}

// The installation's style file damaged too, behind a damaged user's file: its sheets cannot
// all be had, so the start is refused naming it, as for a damaged description, and no
// internal error comes of a sheet missing later.
TEST_F(TheAppTest, ADamagedInstallationStyleFileRefusesTheStartNamingIt)
{
    for (const char* damage : {"cut between two sheets", "not XML"}) {
        SCOPED_TRACE(damage);
        restart();
        const std::string user = home.home() + "/data/Vastoria/vqstyles.xml";
        const std::string installed = installation() + "/vqstyles.xml";
        const std::string text = readText(installed);
        const size_t between = text.find("<StyleSheet Id=\"7\"");
        ASSERT_NE(between, std::string::npos);
        for (const std::string& file : {user, installed})
            writeText(file, std::string(damage) == "not XML" ? std::string(text.size(), '\x9C')
                                                             : text.substr(0, between));
        vqtest::resetDisplayRecords();
        apptest::ProgramsEndWatched watched;
        // Cancel in the framework's box ends the program with a failure status.
        vqtest::answerNextMessageBox(IDCANCEL);
        start(true);
        std::string told;
        for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes())
            told += box.text + "\n";
        EXPECT_NE(told.find("\xAB " + installation() +
                            "/vqstyles.xml \xBB est endommag\xE9.\nR\xE9installez Vastoria."),
                  std::string::npos)
            << told;
        EXPECT_EQ(told.find("erreur interne"), std::string::npos) << told;
        EXPECT_TRUE(app->isQuitting());
        EXPECT_NE(app->getExitCode(), 0);
        EXPECT_EQ(app->fFrame, nullptr);
    }
}

// A full disk at the start (a file-size limit stands for it) is told as such, not as a
// description that cannot be found.
TEST_F(TheAppTest, AFullDiskAtTheStartIsToldAsSuch)
{
    vqtest::resetDisplayRecords();
    {
        vqtest::FileSizeLimit full(0);
        ASSERT_TRUE(full.set());
        try {
            start();
        } catch (const AError&) {
            // Raised through the tests' answer to errors once the start gives up.
        }
    }
    std::string told;
    for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes())
        told += box.text + "\n";
    EXPECT_NE(told.find("le disque est plein"), std::string::npos) << told;
    EXPECT_EQ(told.find("Impossible de trouver"), std::string::npos) << told;
}

TEST_F(TheAppTest, MissingIndexBaseLeavesNoMainFrame)
{
    const char* const names[] = {"FSSALLEABP", "FSSALLEONGLETABP", "CLASSIFABP", "FSATLASABP",
                                 "FSHOTSPOTABP"};
    for (size_t missing = 0; missing < 5; ++missing) {
        SCOPED_TRACE(names[missing]);
        restart();
        std::string text = readText(windowsFolder() + "/vq.gen");
        const std::string entry = std::string("<lex id=\"") + names[missing] + "\">";
        size_t from = text.find(entry);
        ASSERT_NE(from, std::string::npos);
        text.erase(from, text.find("</lex>", from) + 6 - from);
        writeText(windowsFolder() + "/vq.gen", text);
        // The document base's error leaves the opening; Cancel in the framework's box ends
        // the program with a failure status.
        vqtest::answerNextMessageBox(IDCANCEL);
        ASSERT_TRUE(start());
        ASSERT_EQ(vqtest::shownMessageBoxes().size(), 1u);
        // The box says in French which file of the encyclopedia is at fault and what to
        // do; the code's unit and line are only in the log.
        const std::string told = vqtest::shownMessageBoxes()[0].text;
        EXPECT_NE(told.find("absent ou endommag\xE9"), std::string::npos) << told;
        EXPECT_NE(told.find("r\xE9installez Vastoria"), std::string::npos) << told;
        EXPECT_EQ(told.find("ucdnet"), std::string::npos) << told;
        EXPECT_EQ(told.find("line"), std::string::npos) << told;
        EXPECT_TRUE(app->isQuitting());
        EXPECT_NE(app->getExitCode(), 0);
        EXPECT_EQ(app->fFrame, nullptr);
        JQAbpBase* const bases[] = {app->fFsSalleBase, app->fFsSalleOngletBase, app->fClassifBase,
                                    app->fFsAtlasBase, app->fFsHotspotBase};
        for (size_t n = 0; n < 5; ++n)
            EXPECT_EQ(bases[n] != nullptr, n < missing) << names[n];
        // Without the main frame, a search handed over by another program waits for it.
        if (missing == 0) {
            vqtest::DdeClientRun search =
                vqtest::runDdeClient({"Vastoria V13", "SEAD", "poke", "phare", "x"});
            EXPECT_EQ(search.status, 0) << search.output;
            EXPECT_STREQ(app->fPendingSearchText.text(), "phare");
        }
    }
}

TEST_F(TheAppTest, ControlFOpensTheSearchInTheTextOfTheMainFrame)
{
    ASSERT_TRUE(start());
    ASSERT_NE(app->fFrame, nullptr);
    constexpr int16_t kControl = 8, kShift = 1;
    struct Case
    {
        const char* what;
        int16_t key, character, modifiers, down;
        bool toFrame;
    } cases[] = {
        {"Control+F", 'F', 0, kControl, 1, true},
        {"Control+Shift+F", 'F', 0, kControl | kShift, 1, true},
        {"Control+f", 'f', 0, kControl, 1, true},
        {"F alone", 'F', 0, 0, 1, false},
        {"release of Control+F", 'F', 0, kControl, 0, false},
        {"character of Control+F", 0, 6, kControl, 1, false},
        {"Control+G", 'G', 0, kControl, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AKeyEvent event(c.key, c.character, c.down);
        event.fModifiers = c.modifiers;
        ACommand* command = app->dispatchKeyEvent(event);
        // The frame answers with its search command; the standard way answers otherwise.
        EXPECT_EQ(command == app->fFrame->findInText(""), c.toFrame);
    }
    // Without the main frame the key goes the standard way.
    Frame1* frame = app->fFrame;
    app->fFrame = nullptr;
    AKeyEvent event('F', 0, 1);
    event.fModifiers = kControl;
    EXPECT_NE(app->dispatchKeyEvent(event), frame->findInText(""));
    app->fFrame = frame;
}

// Both histories take the reader's length of the preferences, never fewer than five.
TEST_F(TheAppTest, TheHistoriesTakeTheLengthThePreferencesGive)
{
    struct Case
    {
        int32_t preference;
        int16_t limit;
    };
    for (const Case c : {Case{12, 12}, Case{3, 5}, Case{5, 5}}) {
        SCOPED_TRACE(c.preference);
        ASSERT_TRUE(start());
        ASSERT_NE(app->fSettings, nullptr);
        // The preferences are saved when the application goes.
        app->fSettings->set(1004, c.preference);
        stop();
        ASSERT_TRUE(start());
        ASSERT_NE(app->fFrame, nullptr);
        EXPECT_EQ(app->fFrame->fHistoryLimit, c.limit);
        EXPECT_EQ(app->fFrame->fFullHistoryLimit, c.limit);
        stop();
    }
}

TEST_F(TheAppTest, ShutdownReleasesEverythingAndKeepsThePreferences)
{
    ASSERT_TRUE(start());
    ASSERT_NE(app->fSettings, nullptr);
    const std::string prefs = app->fSettings->path().path().text();
    const std::string description = userFile("vq.sgm");
    ASSERT_TRUE(fs::exists(description));
    // The start-up made the online documents and the recent requests with the sample's
    // "MAXSIREQ" of 5.
    ASSERT_NE(app->fSearchRequests, nullptr);
    EXPECT_EQ(app->fSearchRequests->fCapacity, 5);
    ASSERT_NE(app->fNetDocs, nullptr);
    std::string netDocs;
    ASSERT_TRUE(VqLinuxPathOf(app->fNetDocs->path().text(), &netDocs));
    const int32_t key = app->fNetDocs->addEntry("http://www.vastoria.example/page.htm;Une page");
    EXPECT_GE(key, 0);
    holdInAFolder(key);
    AApp* doomed = app;
    app->closeAllWindows(0);
    app = nullptr;
    deleteObject(doomed);
    EXPECT_EQ(gTheAppObject, nullptr);
    EXPECT_EQ(gInstallSettings, nullptr);
    EXPECT_EQ(gTempFileLog, nullptr);
    EXPECT_EQ(gDocBase, nullptr);
    EXPECT_EQ(gWebHelper, nullptr);
    EXPECT_FALSE(fs::exists(description));
    EXPECT_TRUE(APath(prefs.c_str()).exists()) << prefs;
    // The first tear-down step wrote the online documents, keeping the one a folder holds.
    EXPECT_NE(readText(netDocs).find("http://www.vastoria.example/page.htm;Une page"), std::string::npos);
}

TEST_F(TheAppTest, ShutdownTellsADictionaryThatCannotBeReleasedAfterTheWindowsAreGone)
{
    // Without the dictionary's library the link is told at the start and again when the
    // shutdown releases it, once the frame and its tool bar are gone.
    fs::remove(installation() + "/dico/lexical.so");
    ASSERT_TRUE(start());
    ASSERT_NE(app->fFrame, nullptr);
    vqtest::resetDisplayRecords();
    stop();
    bool told = false;
    for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes())
        told = told || box.text.find("liberation") != std::string::npos;
    EXPECT_TRUE(told);
}

TEST_F(TheAppTest, ReadersFilesAreNotWrittenOverByAStoreWhoseReadingStoppedHalfWay)
{
    ASSERT_TRUE(start());
    ASSERT_NE(app->fNetDocs, nullptr);
    ASSERT_NE(app->fHistory, nullptr);
    app->fSettings->set(1003, 1);
    std::string netDocs, history;
    ASSERT_TRUE(VqLinuxPathOf(app->fNetDocs->path().text(), &netDocs));
    ASSERT_TRUE(VqLinuxPathOf(app->fHistory->path().text(), &history));
    holdInAFolder(app->fNetDocs->addEntry("http://www.vastoria.example/a.htm;A"));
    app->fFrame->pushState(app->fFrame->buildAppState(1, 1, 1, 1, 0, 8, kScreenModeRech), 1, 1);
    drain();
    fs::remove(netDocs);
    fs::remove(history);
    // A history whose reading stopped half-way keeps both its file and the online
    // documents' as they are.
    app->fHistory->fLoading = 1;
    app->saveUserFiles();
    EXPECT_FALSE(fs::exists(netDocs));
    EXPECT_FALSE(fs::exists(history));
    app->fHistory->fLoading = 0;
    app->saveUserFiles();
    EXPECT_NE(readText(netDocs).find("http://www.vastoria.example/a.htm;A"), std::string::npos);
    EXPECT_NE(readText(history).find("<!--AppState-->"), std::string::npos);

    // The online documents alone: not while the full history is being read, nor while a
    // history is missing.
    fs::remove(netDocs);
    app->fFullHistory->fLoading = 1;
    app->saveNetDocs();
    EXPECT_FALSE(fs::exists(netDocs));
    app->fFullHistory->fLoading = 0;
    auto* kept = app->fHistory;
    app->fHistory = nullptr;
    app->saveNetDocs();
    EXPECT_FALSE(fs::exists(netDocs));
    app->fHistory = kept;
    app->saveNetDocs();
    EXPECT_NE(readText(netDocs).find("http://www.vastoria.example/a.htm;A"), std::string::npos);
}

// The online layer's account and connection test, recorded.
class RecordingNetAccess : public ANetAccess
{
public:
    int16_t getConnectionMode() override { return fMode; }
    void setConnectionMode(int16_t mode) override
    {
        fModes.push_back(mode);
        fMode = mode;
    }
    void setTestResult(int16_t result) override { fResults.push_back(result); }
    int16_t getWorkOnline() override { return 0; }
    int16_t getStatusFlag1() override { return 0; }
    int16_t getStatusFlag2() override { return 0; }
    int16_t getAutoRefresh() override { return 0; }
    AString getHomeCopyName() override { return AString(); }
    void setHomeCopyName(const AString&) override {}
    int16_t fetchQuietly(const char* url) override
    {
        fFetched.push_back(url ? url : "");
        return fAnswer;
    }
    AString getProxyHost() override { return AString(); }
    AString getProxyPort() override { return AString(); }
    void setContextProxy(const AString&, const AString&) override {}

    int16_t fMode = 0;
    int16_t fAnswer = 0;
    std::vector<int16_t> fModes, fResults;
    std::vector<std::string> fFetched;
};

TEST_F(TheAppTest, OpeningTheDataSetsTheConnectionStateFromTheReadersPreference)
{
    struct Case
    {
        const char* what;
        bool workOnline;
        int16_t answer;               // of the connection test
        std::vector<int16_t> modes;   // set on the account
        std::vector<int16_t> results; // of the test
        size_t fetches;
    };
    // Working online, the start goes on as after a failed test until the answer (this
    // access answers at once) sets the mode.
    const Case cases[] = {
        {"working online, the test fails", true, 0, {1, 1}, {0, 0}, 1},
        {"working online, the test passes", true, 1, {1, 2}, {0, 1}, 1},
        {"working offline", false, 1, {1}, {0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        writeText(windowsFolder() + "/vq.gen",
                  apptest::withKeyedTexts(readText(windowsFolder() + "/vq.gen"),
                                          "<str id=\"TEST_CONNECT_URL\">http://127.0.0.1:9/test</str>"));
        if (!c.workOnline) {
            // A run before this one, with no online layer, leaves "work online" (1009) off.
            ASSERT_TRUE(start());
            app->fSettings->set(1009, 0);
            app->fSettings->save();
            stop();
        }
        RecordingNetAccess access;
        access.fAnswer = c.answer;
        setNetAccess(&access);
        const bool started = start();
        setNetAccess(nullptr);
        ASSERT_TRUE(started);
        ASSERT_NE(app->fFrame, nullptr);
        EXPECT_EQ(access.fModes, c.modes);
        EXPECT_EQ(access.fResults, c.results);
        ASSERT_EQ(access.fFetched.size(), c.fetches);
        if (c.fetches) {
            EXPECT_EQ(access.fFetched[0], "http://127.0.0.1:9/test");
        }
    }
}

// What the panes' owner is asked to make, recorded.
class RecordingPanes : public APanesService
{
public:
    AStyledTreeLabels* makeThemeLabels(const AString& lines) override
    {
        fLines = lines.text();
        return reinterpret_cast<AStyledTreeLabels*>(&fLabels);
    }
    AThemeListSource* makeThemeHeadingLabels() override
    {
        return reinterpret_cast<AThemeListSource*>(&fHeadings);
    }
    AAtlasLink* makeAtlasLink(const AString& program, const AString& title,
                              const AString& windowClass) override
    {
        fAtlas = std::string(program.text()) + "|" + title.text() + "|" + windowClass.text();
        return reinterpret_cast<AAtlasLink*>(&fLink);
    }
    void deleteThemeLabels(AStyledTreeLabels*) override { ++fDeleted; }
    void deleteThemeHeadingLabels(AThemeListSource*) override { ++fDeleted; }
    void deleteAtlasLink(AAtlasLink*) override { ++fDeleted; }

    std::string fLines;
    std::string fAtlas;
    int fDeleted = 0;
    int fLabels = 0, fHeadings = 0, fLink = 0;
};

TEST_F(TheAppTest, HistoryIsKeptBetweenRunsWhenTheReaderAsksAndTheLastReadingEnded)
{
    fs::create_directories(home.home() + "/data/VastoriaV13");
    writeText(userFile("infov13.ini"), "ValidHistoQuit=1\r\n");
    ASSERT_TRUE(start());
    ASSERT_NE(app->fFrame, nullptr);
    ASSERT_NE(app->fSavedSearches, nullptr);
    ASSERT_NE(app->fHistory, nullptr);
    ASSERT_NE(app->fFullHistory, nullptr);
    // Fresh preferences keep no history: a step writes nothing.
    AVQLoSearchState* search = pushWebPageState("volcan", 42);
    EXPECT_EQ(app->fSavedSearches->findSearch(search->fKey), search);
    const int32_t key = search->fKey;
    const std::string historyFile = historyPath();
    EXPECT_FALSE(fs::exists(historyFile));
    EXPECT_TRUE(app->fHistory->refersToDocument(42));
    EXPECT_TRUE(app->holdsNetDoc(42));
    EXPECT_FALSE(app->holdsNetDoc(43));
    // With the folders store and both histories loaded, the online documents drop what
    // none of them holds.
    EXPECT_TRUE(app->netDocsLoaded());

    app->fSettings->set(1003, 1);
    app->fFrame->pushState(app->fFrame->buildAppState(1, 1, 1, 1, 0, 8, kScreenModeRech), 1, 1);
    drain();
    EXPECT_TRUE(fs::exists(historyFile));
    // The run began on the home screen.
    EXPECT_NE(readText(historyFile).find("<!--nbState-->3"), std::string::npos);
    stop();

    // The next run reads the searches first, then the states that name them, and goes to
    // the home screen.
    ASSERT_TRUE(start());
    ASSERT_NE(app->fFrame, nullptr);
    EXPECT_EQ(app->fFrame->getHistoryCount(), 4);
    EXPECT_EQ(app->fFrame->getFullHistoryCount(), 4);
    EXPECT_EQ(app->fFrame->getAppState()->getScreenMode(), kScreenModeAccueil);
    AppState* oldest = app->fFrame->getOldestState();
    ASSERT_NE(oldest, nullptr);
    EXPECT_EQ(oldest->getScreenMode(), kScreenModeAccueil);
    AppState* read = app->fFrame->getHistoryHead();
    while (read && read->getDocNo() != 42)
        read = read->getPrevState();
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->getSearchState(), nullptr);
    EXPECT_EQ(read->getSearchState()->fKey, key);
    EXPECT_STREQ(read->getSearchState()->fQuery.text(), "volcan");
    EXPECT_NE(readText(userFile("infov13.ini")).find("ValidHistoQuit=1"), std::string::npos);
    stop();

    // A run that stopped during a reading leaves "0": the next start reads nothing, and
    // sets it back.
    std::string settings = readText(userFile("infov13.ini"));
    settings.replace(settings.find("ValidHistoQuit=1"), 16, "ValidHistoQuit=0");
    writeText(userFile("infov13.ini"), settings);
    ASSERT_TRUE(start());
    EXPECT_EQ(app->fValidHistoQuit, 0);
    EXPECT_EQ(app->fFrame->getHistoryCount(), 1);
    EXPECT_EQ(app->fFrame->getAppState()->getScreenMode(), kScreenModeAccueil);
    EXPECT_EQ(app->fSavedSearches->count(), 0);
    EXPECT_NE(readText(userFile("infov13.ini")).find("ValidHistoQuit=1"), std::string::npos);
}

// Going back and forth fills the full history with copies faster than the history grows, so
// its copies of an online page go while the history still leads back to it: the page's entry
// stays, or "Back" would reach a key that the next page reached takes over.
TEST_F(TheAppTest, AnOnlinePageThatOnlyTheHistoryStillNamesKeepsItsEntry)
{
    ASSERT_TRUE(start());
    ASSERT_NE(app->fNetDocs, nullptr);
    ASSERT_TRUE(app->netDocsLoaded());
    app->fFrame->setHistoryLimit(5);
    app->fFrame->setFullHistoryLimit(5);
    const int32_t key = app->fNetDocs->addEntry("http://www.vastoria.fr/volcans;Les volcans");
    pushWebPageState("volcan", key);
    for (int32_t doc : {3, 4}) {
        app->fFrame->pushState(
            new AppState(kScreenModeRech, 2, new ADocState(1), new ALeftPaneState, nullptr, nullptr, doc), 1,
            1);
        drain();
    }
    for (int i = 0; i < 3; ++i) {
        app->fFrame->goBack(1);
        drain();
        app->fFrame->goForward();
        drain();
    }
    ASSERT_TRUE(app->fHistory->refersToDocument(key));
    ASSERT_FALSE(app->fFullHistory->refersToDocument(key)) << "the full history still holds a copy";

    app->fNetDocs->save();
    EXPECT_STREQ(app->fNetDocs->getEntry(key).text(), "http://www.vastoria.fr/volcans;Les volcans");
    EXPECT_NE(app->fNetDocs->addEntry("http://www.vastoria.fr/autre;Autre"), key);
}

// A temporary page between two home screens goes when the second comes, and leaves them side
// by side at the history's end. Read back, the last is dropped and the first is the current
// state, which no step has shown: the start showed the history's oldest state, a search
// screen here, in place of the home screen.
TEST_F(TheAppTest, AHistoryEndingOnTwoHomeScreensStartsOnTheHomeScreen)
{
    fs::create_directories(home.home() + "/data/VastoriaV13");
    writeText(userFile("infov13.ini"), "ValidHistoQuit=1\r\n");
    ASSERT_TRUE(start());
    app->fSettings->set(1003, 1);
    // Few states kept: the run's first home screen leaves the history.
    app->fFrame->setHistoryLimit(5);
    for (int i = 0; i < 3; ++i) {
        app->fFrame->pushState(app->fFrame->buildAppState(1, 1, 1, 1, 0, 8, kScreenModeRech), 1, 1);
        drain();
    }
    app->fFrame->doToolCommand(0, 0);
    drain();
    AppState* page = app->fFrame->buildAppState(1, 1, 1, 1, 0, 8, kScreenModeRech);
    page->fTemporaire = 1;
    app->fFrame->pushState(page, 1, 1);
    drain();
    app->fFrame->doToolCommand(0, 0);
    drain();
    ASSERT_NE(app->fFrame->getOldestState(), nullptr);
    EXPECT_EQ(app->fFrame->getOldestState()->getScreenMode(), kScreenModeRech);
    stop();

    ASSERT_TRUE(start());
    ASSERT_NE(app->fFrame->getAppState(), nullptr);
    EXPECT_EQ(app->fFrame->getAppState()->getScreenMode(), kScreenModeAccueil);
    auto* screen = dynamic_cast<ADisplayComponent*>(app->fFrame->getItem(Frame1::kHomeScreen));
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isShown()) << "the start shows no home screen";
}

// A history file whose count a crash or a disc damaged: the start reads the states the
// file holds, no more, and keeps the other reader's files.
// A reader who keeps no history finds none of the three files written at the quit.
TEST_F(TheAppTest, WithoutTheKeepSettingTheQuitWritesNoHistory)
{
    ASSERT_TRUE(start());
    ASSERT_EQ(app->fSettings->get(1003), 0);
    pushWebPageState("volcan", 42);
    std::vector<std::string> files;
    for (APersistentFile* file :
         {static_cast<APersistentFile*>(app->fSavedSearches), static_cast<APersistentFile*>(app->fHistory),
          static_cast<APersistentFile*>(app->fFullHistory)}) {
        std::string path;
        ASSERT_TRUE(VqLinuxPathOf(file->path().text(), &path));
        files.push_back(path);
    }
    stop();
    for (const std::string& file : files)
        EXPECT_FALSE(fs::exists(file)) << file;
}

TEST_F(TheAppTest, ADamagedHistoryCountReadsTheStatesTheFileHolds)
{
    fs::create_directories(home.home() + "/data/VastoriaV13");
    writeText(userFile("infov13.ini"), "ValidHistoQuit=1\r\n");
    ASSERT_TRUE(start());
    app->fSettings->set(1003, 1);
    pushWebPageState("volcan", 42);
    const std::string historyFile = historyPath();
    stop();
    const std::string saved = readText(historyFile);
    ASSERT_EQ(saved.rfind("<!--nbState-->2\n", 0), 0u);
    const std::string states = saved.substr(saved.find('\n') + 1);

    struct Case
    {
        const char* count;
        int16_t history; // states after the start, its home screen included
    };
    // The count above the states present comes first: on its own it never ends slowly.
    for (const Case& c : {Case{"9", 3}, Case{"-1", 3}, Case{"65535", 3}, Case{"2", 3}}) {
        SCOPED_TRACE(c.count);
        writeText(historyFile, std::string("<!--nbState-->") + c.count + "\n" + states);
        ASSERT_TRUE(start());
        EXPECT_EQ(app->fFrame->getHistoryCount(), c.history);
        EXPECT_EQ(app->fFrame->getAppState()->getScreenMode(), kScreenModeAccueil);
        for (AppState* s = app->fFrame->getOldestState(); s; s = s->getNextState())
            EXPECT_NE(s->fPane, 0) << "a state read from nothing";
        if (c.history > 1) {
            AppState* read = app->fFrame->getAppState()->getPrevState();
            ASSERT_NE(read, nullptr);
            EXPECT_EQ(read->getDocNo(), 42);
            ASSERT_NE(read->getSearchState(), nullptr);
            EXPECT_STREQ(read->getSearchState()->fQuery.text(), "volcan");
        }
        // The searches and the full history stay whatever the history's count said.
        EXPECT_EQ(app->fSavedSearches->count(), 1);
        EXPECT_GE(app->fFrame->getFullHistoryCount(), 2);
        EXPECT_FALSE(app->fHistory->fLoading);
        stop();
    }
}

// The documents of a chain's states, home screens left out, oldest first; each must
// have its own search and lists back (query "mot N", filter {N, N + 1}, hits {N + 2}).
std::vector<int32_t> restoredSteps(AppState* oldest)
{
    std::vector<int32_t> docs;
    for (AppState* s = oldest; s; s = s->getNextState()) {
        if (s->getScreenMode() == kScreenModeAccueil)
            continue;
        const int32_t n = s->getDocNo();
        docs.push_back(n);
        SCOPED_TRACE(n);
        AVQLoSearchState* search = s->getSearchState();
        if (!search) {
            ADD_FAILURE() << "a state came back without its search";
            continue;
        }
        EXPECT_EQ(std::string(search->fQuery.text()), "mot " + std::to_string(n));
        ALo* hits = search->getFullList();
        ALo* filter = s->getLeftState() ? s->getLeftState()->getLoFilter(0) : nullptr;
        EXPECT_TRUE(hits && lotest::walk(*hits) == std::vector<int32_t>{n + 2});
        EXPECT_TRUE(filter && lotest::walk(*filter) == (std::vector<int32_t>{n, n + 1}));
    }
    return docs;
}

std::vector<int32_t> stepsFrom(int32_t first, int32_t count)
{
    std::vector<int32_t> docs;
    for (int32_t n = first; n < first + count; ++n)
        docs.push_back(n);
    return docs;
}

// A run that keeps its history is killed at a random moment while it steps from state to
// state, each step saving the searches, the history and the full history; the next start
// brings them back whole, each state with its search and lists, or, when the kill fell in
// a save that the run-state settings mark unfinished, starts with them empty.
TEST_F(TheAppTest, AKilledHistorySaveComesBackWholeOrEmpty)
{
    fs::create_directories(home.home() + "/data/VastoriaV13");
    writeText(userFile("infov13.ini"), "ValidHistoQuit=1\r\n");
    ASSERT_TRUE(start());
    app->fSettings->set(1003, 1);
    stop();

    std::mt19937 random(20261216);
    int whole = 0, empty = 0;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        for (const char* name : {"vqsearch.v13", "vqhisto.v13", "vqfullhisto.v13"})
            fs::remove(userFile(name));
        const int saves = vqtest::killDuringSaves(
            random, 6,
            [&](const std::function<void()>& saved) {
                if (!start() || !app->keepsHistory())
                    _exit(4);
                for (int32_t n = 1;; ++n) {
                    auto* doc = new ADocState(1);
                    doc->fDocType = 8;
                    auto* search = new AVQLoSearchState;
                    search->setQuery(("mot " + std::to_string(n)).c_str());
                    ALoBitSet hits(("1:" + std::to_string(n + 3) + ":" + std::to_string(n + 2)).c_str());
                    search->setFullList(new ALoResult(hits, 1));
                    auto* left = new ALeftPaneState;
                    ALoBitSet filter(
                        ("2:" + std::to_string(n + 2) + ":" + std::to_string(n) + "," + std::to_string(n + 1))
                            .c_str());
                    left->setLoFilter(0, &filter);
                    auto* state = new AppState(kScreenModeRech, 2, doc, left, nullptr, search, n);
                    state->setNew(1);
                    app->fFrame->pushState(state, 1, 1);
                    drain();
                    saved();
                }
            },
            200000);
        ASSERT_GT(saves, 0);

        ASSERT_TRUE(start()) << "the killed run's traces do not keep the reader from starting";
        if (app->fValidHistoQuit == 0) {
            ++empty;
            EXPECT_EQ(app->fFrame->getHistoryCount(), 1);
            EXPECT_EQ(app->fFrame->getFullHistoryCount(), 1);
            EXPECT_EQ(app->fSavedSearches->count(), 0);
        } else {
            ++whole;
            // Every step the run finished is there, but for the oldest ones a full history
            // drops; the one it was saving may be there too, in the history before the full
            // history (they are saved in that order).
            const std::vector<int32_t> steps = restoredSteps(app->fFrame->getOldestState());
            const std::vector<int32_t> fullSteps = restoredSteps(app->fFrame->getOldestFullState());
            ASSERT_FALSE(steps.empty());
            const auto count = static_cast<int32_t>(steps.size());
            const int32_t first = steps.front();
            EXPECT_GE(first + count - 1, saves);
            EXPECT_EQ(steps, stepsFrom(first, count));
            EXPECT_TRUE(fullSteps == steps || fullSteps == stepsFrom(first, count - 1) ||
                        (!fullSteps.empty() && fullSteps == stepsFrom(fullSteps.front(), count)))
                << fullSteps.size();
        }
        EXPECT_NE(readText(userFile("infov13.ini")).find("ValidHistoQuit=1"), std::string::npos);
        stop();
    }
    // Which way each run came back depends on where the kill fell.
    RecordProperty("whole", whole);
    RecordProperty("empty", empty);
}

TEST_F(TheAppTest, AtlasLinkIsMadeOnlyForAnInstalledAtlasProgram)
{
    RecordingPanes panes;
    struct Case
    {
        const char* what;
        bool atlas; // the atlas program is installed
    };
    for (const Case& c : {Case{"no atlas program", false}, Case{"an atlas program", true}}) {
        SCOPED_TRACE(c.what);
        restart();
        panes = RecordingPanes();
        const std::string program = home.home() + "/atlas.exe";
        // The sample names the atlas window by its title and its class.
        if (c.atlas)
            writeText(program, "");
        writeKeys("InstallType=2\r\nHdDataPath=" + vqtest::windowsPath(installation()) + "\r\n" +
                  (c.atlas ? "AtlasPath=" + vqtest::windowsPath(program) + "\r\n" : std::string()));
        ASSERT_TRUE(start());
        // Installed once the data are open, as the panes' owner will install it.
        setPanesService(&panes);
        app->createAtlasLink();
        EXPECT_EQ(app->fAtlasLink != nullptr, c.atlas);
        EXPECT_EQ(panes.fAtlas, c.atlas ? vqtest::windowsPath(program) + "|Atlas 3D|KztAtlas" : "");
        // The shutdown gives it back.
        AApp* doomed = app;
        app->closeAllWindows(0);
        app = nullptr;
        deleteObject(doomed);
        EXPECT_EQ(panes.fDeleted, c.atlas ? 1 : 0);
        setPanesService(nullptr);
    }
}

// The theme titles go to the label table whole, one line an entry of the titles' column:
// the theme's number, a tab and its label.
TEST_F(TheAppTest, ThemeLabelsTakeEveryThemeTitleAsALine)
{
    RecordingPanes panes;
    ASSERT_TRUE(start());
    setPanesService(&panes);
    app->deletePanesObjects();
    app->makeThemeLabels();
    EXPECT_NE(app->fThemeLabels, nullptr);
    EXPECT_NE(app->fThemeHeadingLabels, nullptr);
    const int32_t titles = app->getDataManager()->getDataSet(1)->getDocCount(4);
    ASSERT_GT(titles, 1);
    std::vector<std::string> lines;
    for (size_t at = 0, end; (end = panes.fLines.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(panes.fLines.substr(at, end - at));
    ASSERT_EQ(lines.size(), size_t(titles));
    EXPECT_EQ(panes.fLines.back(), '\n');
    for (size_t n = 0; n < lines.size(); ++n)
        EXPECT_EQ(lines[n].rfind(std::to_string(n + 1) + "\t", 0), 0u) << lines[n];
    app->deletePanesObjects();
    setPanesService(nullptr);
}

} // namespace

// A full disk at the quit (a file-size limit stands for it): the history, the preferences
// and the online documents cannot be written, the last from the data file's destructor. In
// the program's world they are told in French in one box, each once, with no code's file
// and line; the reader still quits, each file as last saved and no temporary file left.
TEST_F(TheAppTest, AFullDiskAtTheQuitIsToldAndKeepsTheOldFiles)
{
    apptest::ProgramsEndWatched watched;
    fs::create_directories(home.home() + "/data/VastoriaV13");
    writeText(userFile("infov13.ini"), "ValidHistoQuit=1\r\n");
    ASSERT_TRUE(start(true));
    app->fSettings->set(1003, 1);
    pushWebPageState("volcan", 42);
    app->fNetDocs->addEntry("http://www.vastoria.example/page.htm;Une page");
    app->saveUserFiles();
    std::string netDocs, prefs, fullHistory;
    ASSERT_TRUE(VqLinuxPathOf(app->fNetDocs->path().text(), &netDocs));
    ASSERT_TRUE(VqLinuxPathOf(app->fSettings->path().text(), &prefs));
    ASSERT_TRUE(VqLinuxPathOf(app->fFullHistory->path().text(), &fullHistory));
    const std::vector<std::string> files{historyPath(), fullHistory, prefs, netDocs};
    std::vector<std::string> before;
    for (const std::string& file : files) {
        before.push_back(readText(file));
        ASSERT_FALSE(before.back().empty()) << file;
    }
    vqtest::resetDisplayRecords();
    {
        vqtest::FileSizeLimit full(0);
        ASSERT_TRUE(full.set());
        try {
            app->fSettings->set(1003, 1);
            quitTellingTheUnsaved();
        } catch (const AError& error) {
            FAIL() << "raised at " << (error.fFile ? error.fFile : "?") << ":" << error.fLine;
        }
    }
    // One box after the quit question, naming each file once.
    std::string told, unsaved;
    size_t boxes = 0;
    for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes()) {
        told += box.text + "\n";
        if (box.text.find("n'a pas pu enregistrer") != std::string::npos) {
            ++boxes;
            unsaved = box.text;
        }
    }
    EXPECT_EQ(boxes, 1u) << told;
    EXPECT_NE(unsaved.find("ces fichiers en quittant"), std::string::npos) << told;
    EXPECT_EQ(told.find("line"), std::string::npos) << told;
    EXPECT_EQ(told.find("Error"), std::string::npos) << told;
    for (size_t n = 0; n < files.size(); ++n) {
        SCOPED_TRACE(files[n]);
        const std::string name = fs::path(files[n]).filename().string();
        const size_t at = unsaved.find(name);
        EXPECT_NE(at, std::string::npos) << told;
        EXPECT_EQ(unsaved.find(name, at + 1), std::string::npos) << told;
        EXPECT_EQ(readText(files[n]), before[n]);
    }
    EXPECT_NE(unsaved.find("le disque est plein"), std::string::npos) << told;
    for (const auto& entry : fs::directory_iterator(home.home() + "/data/VastoriaV13"))
        EXPECT_EQ(entry.path().filename().string().find(".~"), std::string::npos) << entry.path();
}

// A store that could not be saved while the reader ran was told then that the quit would
// write it: when the quit cannot either, the quit's box names it too, its old file kept.
TEST_F(TheAppTest, AStoreToldUnsavedBeforeTheQuitIsNamedAgainAtTheQuit)
{
    apptest::ProgramsEndWatched watched;
    ASSERT_TRUE(start(true));
    ASSERT_NE(app->fFolders, nullptr);
    app->saveFolders();
    std::string folders;
    ASSERT_TRUE(VqLinuxPathOf(app->fFolders->path().text(), &folders));
    const std::string before = readText(folders);
    ASSERT_FALSE(before.empty());
    const std::string name = fs::path(folders).filename().string();
    vqtest::resetDisplayRecords();
    {
        vqtest::FileSizeLimit full(0);
        ASSERT_TRUE(full.set());
        app->saveFolders();
        ASSERT_EQ(vqtest::shownMessageBoxes().size(), 1u);
        EXPECT_NE(vqtest::shownMessageBoxes()[0].text.find("quand vous quitterez"), std::string::npos);
        quitTellingTheUnsaved();
    }
    const auto& boxes = vqtest::shownMessageBoxes();
    ASSERT_FALSE(boxes.empty());
    const std::string& unsaved = boxes.back().text;
    EXPECT_NE(unsaved.find("en quittant"), std::string::npos) << unsaved;
    const size_t at = unsaved.find(name);
    EXPECT_NE(at, std::string::npos) << unsaved;
    EXPECT_EQ(unsaved.find(name, at + 1), std::string::npos) << unsaved;
    EXPECT_EQ(readText(folders), before);
}

// The private folder made read-only while the reader runs: the quit names in one box the
// files it could not write, each kept as it was, and ends with no internal error; the
// description copy it could not remove stays for the next start to write again.
TEST_F(TheAppTest, AFolderMadeReadOnlyWhileTheReaderRunsIsToldAtTheQuit)
{
    apptest::ProgramsEndWatched watched;
    ASSERT_TRUE(start(true));
    app->saveUserFiles();
    std::string folders;
    ASSERT_TRUE(VqLinuxPathOf(app->fFolders->path().text(), &folders));
    const std::string before = readText(folders);
    ASSERT_FALSE(before.empty());
    const fs::path folder = fs::path(folders).parent_path();
    ASSERT_TRUE(fs::exists(folder / "vq.sgm"));
    const std::string told = toldWithFolderReadOnly(folder.string(), [&] { quitTellingTheUnsaved(); });
    size_t unsaved = 0;
    for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes())
        if (box.text.find("ces fichiers en quittant") != std::string::npos &&
            box.text.find(fs::path(folders).filename().string()) != std::string::npos)
            ++unsaved;
    EXPECT_EQ(told.find("erreur interne"), std::string::npos) << told;
    EXPECT_EQ(unsaved, 1u) << told;
    EXPECT_EQ(readText(folders), before);
    EXPECT_TRUE(fs::exists(folder / "vq.sgm"));
}
