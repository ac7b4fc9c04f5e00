// The product's discs on the started sample: markers found at the roots of the configured
// drives, the prompt that asks for a missing disc and watches the drives, and the answer
// when the product disc is taken out of its drive while the reader runs.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/application/disc/app_disc.h"
#include "app/application/media/app_media.h"
#include "app/application/media/dictionarydll.h"
#include "app/application/object/app.h"
#include "app/data/readerfiles/appdataVQ_settings.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass_files.h"
#include "app/frame/frame1.h"
#include "app/tested_app_support.h"
#include "base/errors/pathlog.h"
#include "document/docbase/jqdocbase.h"
#include "framework/commands/fcommand.h"
#include "fw_loop_support.h"
#include "platform/kernel/paths.h"
#include "platform/testing/testing.h"
#include "platform/user/user.h"

namespace fs = std::filesystem;

// Asked by the leak sanitizer before its check at exit: non-zero skips it.
int gLeakCheckOff = 0;
extern "C" int __lsan_is_turned_off()
{
    return gLeakCheckOff;
}

namespace {

using apptest::readText;
using apptest::writeText;

const char kTitle[] = " Encyclop\xE6"
                      "dia Vastoria Version 13";
const COLORREF kDiscPicture = RGB(19, 45, 77);
const COLORREF kPromptGround = RGB(204, 204, 204);

// A component whose timer runs a step of the test at each tick while the application
// waits in its own loop.
class TickRunner : public AComponent
{
public:
    TickRunner(uint32_t period, std::function<bool(uint32_t)> step)
        : AComponent(nullptr, 1), fStep(std::move(step))
    {
        fStart = GetTickCount();
        fPeriod = period;
        fTimer = startTimer(period);
    }
    void* self() override { return this; }
    int32_t doTimer(int16_t id, uint32_t now) override
    {
        if (id != fTimer)
            return AComponent::doTimer(id, now);
        // The step answers false once it has seen enough. Past the limit the waiting
        // prompt is given up, so that the application's wait ends and the test fails
        // rather than hangs.
        const uint32_t elapsed = GetTickCount() - fStart;
        if (elapsed > kLimit) {
            ADD_FAILURE() << "still waiting after " << elapsed << " ms";
            if (auto* prompt =
                    gTheAppObject ? objectCast<ADiscRequestWindow>(gTheAppObject->fDiscRequest) : nullptr)
                prompt->doCommand(prompt->doMenuCommand(kCancelCommand, nullptr));
        }
        // The step sees whole periods: the first tick comes a little after one period,
        // for the runner starts before the application's start-up.
        if (elapsed > kLimit || !fStep(elapsed - elapsed % fPeriod)) {
            cancelTimer(fTimer);
            fTimer = 0;
        }
        // 0 keeps the timer running.
        return 0;
    }

    static constexpr uint32_t kLimit = 20000;
    static constexpr int16_t kCancelCommand = 9;

    std::function<bool(uint32_t)> fStep;
    uint32_t fStart = 0;
    uint32_t fPeriod = 1;
    int16_t fTimer = 0;
};

// A media window that only says what kind it shows and leaves the map when it closes.
class KindWindow : public AMediaWindow
{
public:
    KindWindow(int16_t kind, std::vector<int16_t>& closed) : fKind(kind), fClosed(closed) {}
    bool isLocked() override { return false; }
    ACommand* makeCloseCommand() override
    {
        fClosed.push_back(fKind);
        gTheAppObject->removeMediaWindow(this);
        return gNoChangeCommand;
    }
    void showDocument(int32_t, int16_t, int16_t, int16_t) override {}
    void stopPlayback() override {}
    void startPlayback() override {}
    int16_t getMediaKind() override { return fKind; }
    bool pressMediaKey(int16_t) override { return false; }
    AWindow* window() override { return nullptr; }

    int16_t fKind;
    std::vector<int16_t>& fClosed;
};

class Discs : public ::testing::Test
{
public:
    void SetUp() override
    {
        apptest::installSample(home, "<str id=\"LIBELCD_3\"> (Sons et images)</str>"
                                     "<str id=\"LIBELCD\">Les documents sonores sont sur ce disque.</str>");
        fs::create_directories(dvd + "/dest");
        writeText(dvd + "/vqv13.sgn", "");
        fs::create_directories(cd3);
        writeText(cd3 + "/vq3.sgn", "");
    }
    void TearDown() override
    {
        for (char letter : {'B', 'V', 'W'})
            VqMapDrive(letter, "", "", DRIVE_CDROM);
        VqSetCurrentFolder(folderAtStart.c_str());
        delete runner;
        runner = nullptr;
        apptest::uninstallSample(app);
    }

    std::string installation() const { return home.home() + "/installation"; }
    std::string userFile(const char* name) const { return home.home() + "/data/VastoriaV13/" + name; }
    void useDvdEdition() const
    {
        writeText(home.configFolder() + "/vqv13.ini",
                  "HdDataPath=" + vqtest::windowsPath(installation()) + "\r\n");
    }

    // The start-up check, then (unless only checked) the initialisation.
    void start(bool initialise = true)
    {
        app = new apptest::TestedApp();
        app->callAppMain(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
        ASSERT_TRUE(app->canStart());
        if (initialise)
            initialiseAndDrain();
    }
    // Lets the test clock run, a tenth of a second at a time, with the application's
    // timers dispatched at each step.
    void runApp(uint32_t ms)
    {
        for (uint32_t passed = 0; passed < ms; passed += 100) {
            vqtest::advanceClock(100);
            fwtest::drainApp(app);
        }
    }
    void initialiseAndDrain()
    {
        initObject(static_cast<AObject*>(app));
        fwtest::drainApp(app);
    }
    ADiscRequestWindow* prompt() const { return objectCast<ADiscRequestWindow>(app->fDiscRequest); }
    std::string itemText(int16_t id) const
    {
        auto* item = objectCast<AClusterItem>(prompt()->findChildById(id, false));
        return item ? std::string(item->getText().text()) : std::string("<none>");
    }
    void clickButton(int16_t id) const
    {
        const POINT p = vqtest::screenPoint(prompt()->getItem(id, 1)->getHwnd(), 5, 5);
        vqtest::click(p.x, p.y);
    }
    COLORREF discPicture() const { return vqtest::clientPixel(prompt()->getHwnd(), 30, 36); }

    vqtest::IsolatedHome home;
    const std::string folderAtStart = VqCurrentFolder();
    const std::string dvd = home.home() + "/dvd";
    const std::string cd3 = home.home() + "/cd3";
    TheApp* app = nullptr;
    TickRunner* runner = nullptr;
};

TEST_F(Discs, MarkersAreFoundOnTheCurrentDriveFirstThenInListingOrder)
{
    start();
    EXPECT_STREQ(app->discMarkerName(0).text(), "vqv13.sgn");
    EXPECT_STREQ(app->discMarkerName(3).text(), "vq3.sgn");
    struct Case
    {
        const char* what;
        std::vector<std::pair<char, std::string>> drives;
        const char* current; // the current folder, or null for the home
        int16_t disc;
        const char* root; // found, or "" for none
        int16_t drive;    // fDiscDrive afterwards
    };
    const Case cases[] = {
        {"the DVD in V:", {{'V', dvd}}, nullptr, 0, "V:\\", 22},
        {"two drives: the first listed", {{'W', dvd}, {'V', dvd}}, nullptr, 0, "V:\\", 22},
        {"two drives: the current one first", {{'V', dvd}, {'W', dvd}}, "W:\\", 0, "W:\\", 23},
        {"the current drive, even below C:", {{'B', dvd}}, "B:\\", 0, "B:\\", 2},
        {"drives below C: are not searched", {{'B', dvd}}, nullptr, 0, "", 2},
        {"a CD-ROM by its number", {{'V', dvd}, {'W', cd3}}, nullptr, 3, "W:\\", 23},
        {"a failed look keeps the last drive", {}, nullptr, 3, "", 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (char letter : {'B', 'V', 'W'})
            VqMapDrive(letter, "", "", DRIVE_CDROM);
        for (const auto& [letter, folder] : c.drives)
            ASSERT_TRUE(VqMapDrive(letter, folder, "DISC", DRIVE_CDROM));
        VqSetCurrentFolder(c.current ? c.current : folderAtStart.c_str());
        const APath root = app->locateDisc(c.disc);
        EXPECT_STREQ(root.isEmpty() ? "" : root.text(), *c.root ? APath(c.root, false).text() : "");
        EXPECT_EQ(app->hasDisc(c.disc), *c.root != 0);
        EXPECT_EQ(app->fDiscDrive, c.drive);
    }
}

// The DVD edition whose disc left before the data could be read: the prompt, whose
// picture blinks, completes at its first tick after the disc is back, and the start goes
// on with a document base made again.
TEST_F(Discs, StartUpPromptWaitsForTheDvdAndCompletesAtTheNextTick)
{
    useDvdEdition();
    ASSERT_TRUE(VqMapDrive('V', dvd, "DVDVQV13", DRIVE_CDROM));
    start(false);
    VqMapDrive('V', "", "", DRIVE_CDROM);
    std::vector<std::pair<uint32_t, bool>> open;
    std::vector<COLORREF> picture;
    const std::string shot = home.home() + "/prompt.png";
    runner = new TickRunner(100, [&](uint32_t t) {
        open.emplace_back(t, prompt() != nullptr);
        if (!prompt())
            return false;
        if (t == 100) {
            EXPECT_EQ(itemText(ADiscRequestWindow::kMainLine),
                      "Veuillez ins\xE9rer le DVD Vastoria version 13.");
            EXPECT_EQ(itemText(ADiscRequestWindow::kSecondLine), "");
            EXPECT_EQ(itemText(ADiscRequestWindow::kCancelButton), "Quitter");
            EXPECT_TRUE(vqtest::saveWindowPng(prompt()->getHwnd(), shot));
            EXPECT_EQ(gDocBase, nullptr) << "made again once the disc is there";
        }
        if (t == 100 || t == 600)
            picture.push_back(discPicture());
        if (t == 1200)
            VqMapDrive('V', dvd, "DVDVQV13", DRIVE_CDROM);
        return true;
    });
    initialiseAndDrain();
    // The start goes on as soon as the prompt closes: the runner sees it closed at its
    // next tick.
    runApp(300);

    EXPECT_TRUE(fs::file_size(shot) > 0);
    EXPECT_EQ(picture, (std::vector<COLORREF>{kDiscPicture, kPromptGround})) << "the picture blinks";
    // Still open while the disc is back but no tick has come; closed from the 1500 ms tick.
    using Seen = std::vector<std::pair<uint32_t, bool>>;
    const Seen expected = {{100, true},  {200, true},  {300, true},  {400, true}, {500, true},
                           {600, true},  {700, true},  {800, true},  {900, true}, {1000, true},
                           {1100, true}, {1200, true}, {1300, true}, {1400, true}};
    ASSERT_GE(open.size(), expected.size());
    EXPECT_EQ(Seen(open.begin(), open.begin() + expected.size()), expected);
    EXPECT_FALSE(open.back().second);
    EXPECT_LE(open.back().first, 1600u);
    ASSERT_NE(gDocBase, nullptr);
    ASSERT_NE(app->fDataManager, nullptr);
    EXPECT_EQ(app->fDataManager->fCurrentDisc, 0);
    EXPECT_EQ(app->fDiscDrive, 22);
    EXPECT_NE(app->fFrame, nullptr);
    EXPECT_TRUE(vqtest::shownMessageBoxes().empty());
}

TEST_F(Discs, StartUpPromptOkWithoutTheDiscBeepsAndCancelEndsWithoutData)
{
    useDvdEdition();
    ASSERT_TRUE(VqMapDrive('V', dvd, "DVDVQV13", DRIVE_CDROM));
    start(false);
    VqMapDrive('V', "", "", DRIVE_CDROM);
    size_t beepsAfterOk = 0;
    bool stillOpen = false;
    runner = new TickRunner(100, [&](uint32_t t) {
        if (!prompt())
            return false;
        if (t == 100) {
            clickButton(1);
        } else if (t == 200) {
            beepsAfterOk = vqtest::beeps().size();
            stillOpen = true;
            clickButton(ADiscRequestWindow::kCancelButton);
        }
        return true;
    });
    initialiseAndDrain();
    EXPECT_EQ(beepsAfterOk, 1u);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(app->fDiscRequest, nullptr);
    EXPECT_EQ(app->fDataManager, nullptr);
    // Nothing after the data manager was made: no store, no dictionary, no list of
    // files; only the online log is open.
    EXPECT_EQ(app->fSettings, nullptr);
    EXPECT_EQ(app->fNetDocs, nullptr);
    EXPECT_EQ(app->fSearchRequests, nullptr);
    EXPECT_EQ(app->fPhoneticSearch, nullptr);
    EXPECT_EQ(gDictionaryDll, nullptr);
    EXPECT_EQ(gTempFileLog, nullptr);
    EXPECT_TRUE(app->isLogOpen());
    EXPECT_EQ(app->fFrame, nullptr);
    // Nor anything the opening makes after the services.
    EXPECT_EQ(app->fBrowserEngine, nullptr);
    EXPECT_EQ(app->fLetterBases.count(), 0);
    for (JQAbpBase* base : {app->fFsSalleBase, app->fFsSalleOngletBase, app->fClassifBase, app->fFsAtlasBase,
                            app->fFsHotspotBase})
        EXPECT_EQ(base, nullptr);
    EXPECT_TRUE(app->isQuitting());
    EXPECT_TRUE(vqtest::shownMessageBoxes().empty()) << "no quit question";
}

// A media CD asked for: video windows close first, one per walk, the others stay; the
// prompt then waits for the CD or the reader's Cancel.
TEST_F(Discs, MediaRequestClosesVideosThenWaitsForTheCd)
{
    struct Case
    {
        const char* what;
        bool insert;          // the CD comes (else Cancel)
        bool notice;          // with the system's arrival notice
        int16_t currentAfter; // the data manager's disc
    };
    start();
    ASSERT_NE(app->fFrame, nullptr);
    for (const Case& c :
         {Case{"the CD is inserted", true, false, 3}, Case{"the reader cancels", false, false, 0},
          Case{"the CD arrives with its notice", true, true, 3}}) {
        SCOPED_TRACE(c.what);
        VqMapDrive('W', "", "", DRIVE_CDROM);
        app->fDataManager->fCurrentDisc = 0;
        std::vector<int16_t> closed;
        KindWindow video1(5, closed), picture(4, closed), video2(5, closed), flash(3, closed);
        app->fMediaWindows[0] = static_cast<AMediaWindow*>(&video1);
        app->fMediaWindows[1] = static_cast<AMediaWindow*>(&picture);
        app->fMediaWindows[2] = static_cast<AMediaWindow*>(&video2);
        app->fMediaWindows[3] = static_cast<AMediaWindow*>(&flash);

        app->askForDisc(3, 1);
        EXPECT_EQ(closed, (std::vector<int16_t>{5, 5}));
        EXPECT_EQ(app->fMediaWindows.count(), 2);
        app->fMediaWindows.clear();
        ASSERT_NE(prompt(), nullptr);
        EXPECT_TRUE(app->isDiscRequestOpen());
        EXPECT_STREQ(prompt()->getTitle().text(), "Changement de CD");
        EXPECT_EQ(itemText(ADiscRequestWindow::kMainLine), "CD n\xB0 3 (Sons et images)");
        EXPECT_EQ(itemText(ADiscRequestWindow::kSecondLine), "Les documents sonores sont sur ce disque.");
        EXPECT_EQ(itemText(ADiscRequestWindow::kCancelButton), "Annuler");
        runApp(1000);
        EXPECT_TRUE(app->isDiscRequestOpen());
        if (c.insert) {
            if (c.notice)
                ASSERT_TRUE(VqInsertDisc('W', cd3.c_str(), "CD3VQV13"));
            else
                ASSERT_TRUE(VqMapDrive('W', cd3, "CD3VQV13", DRIVE_CDROM));
            runApp(500);
        } else {
            app->performCommand(prompt()->doMenuCommand(9, nullptr));
            fwtest::drainApp(app);
        }
        EXPECT_FALSE(app->isDiscRequestOpen());
        EXPECT_EQ(app->fDataManager->fCurrentDisc, c.currentAfter);
        EXPECT_FALSE(app->isQuitting());
    }
}

// The disc edition without its third disc: a picture of that disc asks for it, and Ctrl+Q
// while the request waits, the quit confirmed, ends the wait with the reader, the picture
// unread; no box follows the question. The wait went on behind the credits until the disc
// came.
TEST_F(Discs, AQuitWhileTheMediaDiscIsAskedForEndsTheWait)
{
    fs::copy_file(installation() + "/vqcd.gen", home.configFolder() + "/vqcd.gen");
    writeText(home.configFolder() + "/vqv13.ini",
              "InstallCD=1\r\nInstallType=1\r\nHdDataPath=" + vqtest::windowsPath(installation()) + "\r\n");
    start();
    ASSERT_NE(app->fFrame, nullptr);
    const int32_t onDisc = apptest::firstPictureOnDisc(app, 3);
    ASSERT_GE(onDisc, 0) << "a picture of the third disc";
    ASSERT_FALSE(app->hasDisc(3));
    // Past its limit the runner gives the request up, so that a wait that outlives the quit
    // fails the test instead of holding it.
    runner = initObject(new TickRunner(100, [](uint32_t) { return true; }));
    vqtest::resetDisplayRecords();
    vqtest::answerNextMessageBox([](const vqtest::ShownMessageBox&) {
        vqtest::mouseDown(); // ends the credits' wait
        return IDOK;
    });
    vqtest::pressKey('Q', false, true);
    EXPECT_EQ(app->ensureMediaDisc(onDisc), 0);
    vqtest::mouseUp();
    EXPECT_TRUE(app->isQuitting());
    EXPECT_FALSE(app->isDiscRequestOpen());
    std::vector<std::string> shown;
    for (const auto& box : vqtest::shownMessageBoxes())
        shown.push_back(box.text);
    EXPECT_EQ(shown, std::vector<std::string>{"Voulez-vous vraiment quitter ?"});
}

// The product disc taken out of its drive while the reader runs: the reader's files are
// written, then the quit question; Cancel asks for the disc until it is back.
TEST_F(Discs, RemovalSavesTheFilesThenAsksToQuitOrForTheDisc)
{
    const std::string insert = "Veuillez ins\xE9rez le DVD Vastoria 13 et attendre qu'il d\xE9marre.\n"
                               "Cliquez sur OK pour continuer ou sur Annuler pour quitter l'application.";
    const std::string quit = "Voulez-vous vraiment quitter ?";
    struct Case
    {
        const char* what;
        char drive;                                // the drive the disc leaves
        std::vector<std::function<int()>> answers; // to the boxes, in order
        std::vector<std::string> boxes;
        bool quitting;
        bool noticeOnly = false; // one notice, the disc left in its drive
    };
    const Case cases[] = {
        {"another drive", 'W', {}, {}, false},
        {"Cancel with the disc back already",
         'V',
         {[this] {
             VqMapDrive('V', dvd, "DVDVQV13", DRIVE_CDROM);
             return IDCANCEL;
         }},
         {quit},
         false},
        {"Cancel, then OK once the disc is back",
         'V',
         {[] { return IDCANCEL; }, [] { return IDOK; },
          [this] {
              VqMapDrive('V', dvd, "DVDVQV13", DRIVE_CDROM);
              return IDOK;
          }},
         {quit, insert, insert},
         false},
        // A notice for the product's drive asks even with the disc still there; Cancel then
        // finds it and asks no more.
        {"a notice with the disc still in", 'V', {[] { return IDCANCEL; }}, {quit}, false, true},
        {"OK quits at once",
         'V',
         {[] {
             vqtest::mouseDown(); // ends the credits' wait
             return IDOK;
         }},
         {quit},
         true},
    };
    start();
    ASSERT_NE(app->fFrame, nullptr);
    app->fDataManager->fCurrentDisc = 0;
    app->fSettings->set(1003, 1);
    std::string history;
    ASSERT_TRUE(VqLinuxPathOf(app->fHistory->path().text(), &history));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vqtest::resetDisplayRecords();
        ASSERT_TRUE(VqMapDrive('V', dvd, "DVDVQV13", DRIVE_CDROM));
        ASSERT_TRUE(VqMapDrive('W', cd3, "CD3VQV13", DRIVE_CDROM));
        app->noteCurrentDisc(0);
        ASSERT_EQ(app->fDiscDrive, 22);
        fs::remove(history);
        for (const auto& answer : c.answers)
            vqtest::answerNextMessageBox([answer](const vqtest::ShownMessageBox&) { return answer(); });

        if (c.noticeOnly)
            app->onDiscRemoved(app->fDiscDrive);
        else
            ASSERT_TRUE(VqWithdrawDisc(c.drive));
        fwtest::drainApp(app);
        vqtest::mouseUp();
        std::vector<std::string> shown;
        for (const auto& box : vqtest::shownMessageBoxes()) {
            shown.push_back(box.text);
            EXPECT_EQ(box.caption, kTitle);
        }
        EXPECT_EQ(shown, c.boxes) << "one question for the two notices of a removal";
        EXPECT_EQ(fs::exists(history), c.drive == 'V') << "written before the first question";
        EXPECT_EQ(app->isQuitting(), c.quitting);
    }
    EXPECT_FALSE(VqWithdrawDisc('K')) << "no disc in that drive";
}

// Cancel to both questions ends the process at once with status 0, the files written.
// The child ends without tearing the application down, so the leak check that the
// sanitizer runs at exit is off in it: what it would report is the live application.
TEST_F(Discs, CancelToBothQuestionsEndsTheProcessWithStatusZero)
{
    start();
    ASSERT_NE(app->fFrame, nullptr);
    ASSERT_TRUE(VqMapDrive('V', dvd, "DVDVQV13", DRIVE_CDROM));
    app->fDataManager->fCurrentDisc = 0;
    app->noteCurrentDisc(0);
    app->fSettings->set(1003, 1);
    std::string history;
    ASSERT_TRUE(VqLinuxPathOf(app->fHistory->path().text(), &history));
    fs::remove(history);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        gLeakCheckOff = 1;
        vqtest::answerNextMessageBox(IDCANCEL);
        vqtest::answerNextMessageBox(IDCANCEL);
        VqWithdrawDisc('V');
        fwtest::drainApp(app);
        _exit(3); // not reached: the second Cancel ends the process
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(fs::exists(history));
}

} // namespace
