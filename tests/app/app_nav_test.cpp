// The application object's navigation services on the sample installation, started as the
// process entry starts it: the checks of a typed search text against the sample's stop
// words, the document and web page states pushed on the frame's history, and the atlas
// and hotspot lines; with the text checks that need no base.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "app/application/app.h"
#include "app/data/appdataVQ.h"
#include "app/data/appdataVQ_search.h"
#include "app/data/appdataVQ_settings.h"
#include "app/data/udataman.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/install/installsettings.h"
#include "base/berror.h"
#include "document/jqdocbase.h"
#include "fw_loop_support.h"
#include "platform/testing/testing.h"
#include "support/isolated_home.h"

namespace fs = std::filesystem;

namespace {

// These checks call static members of TheApp, so no application is started.
TEST(SearchTexts, KeywordRunsAndShortTruncationsAreFound)
{
    // The keyword is matched in either case and goes with the digits right after it, wherever it
    // stands. The blanks around it stay, which is why "chat P/3 chien" keeps two. A blank before
    // the digits protects them: "P/ 3" loses "P/" but keeps the 3.
    struct Strip
    {
        const char* text;
        const char* keyword;
        const char* result;
    } strips[] = {
        {"chat P/3 chien", "p/", "chat  chien"},
        {"chat p/ chien", "p/", "chat  chien"},
        {"chat P/ 3 chien", "p/", "chat  3 chien"},
        {"guerre proxphr=12", "proxphr=", "guerre "},
        {"PROXPAR=4 paix", "proxpar=", " paix"},
        {"xproxpar=2y", "proxpar=", "xy"},
        {"\xE9t\xE9 p/1p/2", "p/", "\xE9t\xE9 "},
        {"rien", "", "rien"},
        {"", "p/", ""},
    };
    for (const Strip& s : strips)
        EXPECT_STREQ(TheApp::stripKeyedNumbers(s.text, s.keyword).text(), s.result) << s.text;

    // Three letters before a final star pass and two do not, and one short word fails the whole
    // text, as in "abcd* a*". A short stem passes when a comma follows the star. Texts without a
    // star, the empty text and null pass too.
    const struct
    {
        const char* text;
        int16_t passes;
    } truncations[] = {{"abc*", 1}, {"ab*", 0},      {"*", 0},       {"ab*,cd", 1}, {"sans marque", 1},
                       {"", 1},     {"abcd* a*", 0}, {"a  *bcd", 1}, {nullptr, 1}};
    for (const auto& t : truncations)
        EXPECT_EQ(TheApp::checkTruncation(t.text), t.passes) << (t.text ? t.text : "null");

    // Null and empty count as no text, but a single blank counts as text: nothing is trimmed
    // first.
    EXPECT_EQ(TheApp::hasQueryText(nullptr), 0);
    EXPECT_EQ(TheApp::hasQueryText(""), 0);
    EXPECT_EQ(TheApp::hasQueryText(" "), 1);
    AVQLoSearchState state;
    // The literals are split after \xE7 because the next letter, a, is a hexadecimal digit and
    // would be read as part of the escape.
    TheApp::storeSearchTexts(&state, 0,
                             "R\xE9volution (fran\xE7"
                             "aise) P/2",
                             "R\xE9volution fran\xE7"
                             "aise ");
    // The first text comes back under 4 and the second under 3, both unchanged: the first with its
    // parentheses and operator, the second with its final blank.
    EXPECT_STREQ(state.get(4).text(), "R\xE9volution (fran\xE7"
                                      "aise) P/2");
    EXPECT_STREQ(state.get(3).text(), "R\xE9volution fran\xE7"
                                      "aise ");
}

TEST(RowIcons, TheTypeIconIsTheTypePlusFour)
{
    // The number between the marks is the type plus four: 0 gives 4 and 26 gives 30. The row and
    // the cell below embed the same code, so type 3 shows as 7.
    EXPECT_STREQ(TheApp::docTypeIconCode(0).text(), "/!4!/");
    EXPECT_STREQ(TheApp::docTypeIconCode(26).text(), "/!30!/");
    int16_t count = 0;
    EXPECT_STREQ(TheApp::buildRowIcons(3, 12, &count).text(), "/!7!/");
    EXPECT_EQ(count, 1);
    EXPECT_STREQ(TheApp::buildIconCell(0, 12, 0).text(), "-16,0,0,0,0:0|/!4!/");
    EXPECT_STREQ(TheApp::folderIconCode(-1).text(), "");
}

// Answers 0 to errors instead of running TheApp's own handling during a test.
class TestedApp : public TheApp
{
public:
    int16_t handleError(const AError&) override { return 0; }
};

void writeText(const std::string& path, const std::string& text)
{
    // Binary mode writes the line ends exactly as given. The temporary stream closes at the end of
    // the statement, so the file is complete on return.
    std::ofstream(path, std::ios::binary) << text;
}

// The sample installation, started with its main frame.
class NavOnSample : public ::testing::Test
{
public:
    // Files, environment and clock must be ready before callAppMain, which starts the application
    // on them. A failed ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        vqtest::useTestClock(0x10000);
        vqtest::resetDisplayRecords();
        vqtest::resetInput();
        vqtest::setScreenSize(1024, 768);
        setenv("VQ_RUNTIME_DIR", (home.home() + "/run").c_str(), 1);
        AClassInfo::buildNameIndex();
        const std::string installation = home.home() + "/installation";
        // The tests work on a copy, so whatever they write leaves the built samples unchanged.
        fs::copy(VQ_BUILD_DIR "/samples", installation, fs::copy_options::recursive);
        // copy_file does not create missing folders, so this one has to exist first.
        fs::create_directories(home.configFolder());
        fs::copy_file(installation + "/vq.gen", home.configFolder() + "/vq.gen");
        // HdDataPath names the copied installation, in the form windowsPath gives it.
        writeText(home.configFolder() + "/vqv13.ini",
                  "InstallType=2\r\nHdVolume=\r\nHdDataPath=" + vqtest::windowsPath(installation) + "\r\n");
        fs::create_directories(home.home() + "/data/Vastoria");
        fs::copy_file(installation + "/vqstyles.xml", home.home() + "/data/Vastoria/vqstyles.xml");
        app = new TestedApp();
        app->callAppMain(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
        ASSERT_TRUE(app->canStart());
        initObject(static_cast<AObject*>(app));
        // The frame is checked after the application's pending work has been run, not straight
        // after initObject.
        fwtest::drainApp(app);
        ASSERT_NE(app->fFrame, nullptr);
    }

    void TearDown() override
    {
        // exchange clears the member before the application is ended, so the fixture keeps no
        // pointer to it.
        fwtest::endApp(std::exchange(app, nullptr));
        // These globals outlive the fixture. They are reset once the application has ended, so
        // that the next test starts from the same state.
        delete gInstallSettings;
        gInstallSettings = nullptr;
        gDataSetTable = kStandardDataSetTable;
        AClassInfo::releaseNameIndex();
        vqtest::runUntilIdle();
        vqtest::takeQuit();
        vqtest::resetInput();
        vqtest::resetDisplayRecords();
        // The real clock comes back last, so the steps above still run on the test clock.
        vqtest::useRealClock();
    }

    // A state of the search screen showing the document in the article pane, in the room.
    void pushArticle(int32_t doc, int16_t room)
    {
        AppState* state = app->fFrame->buildAppState(0, 0, 0, 0, 1, 0, 1);
        state->setDocNo(doc);
        state->fSalle = room;
        // The classification test reads this "12" back to see that the argument was carried over.
        state->setUserText(1176, "12");
        app->fFrame->pushState(state, 1, 1);
    }
    // Asks the frame afresh each time, so after a push it gives the new state, not the one a test
    // started from.
    AppState* current() { return app->fFrame->getAppState(); }

    // The folder lasts as long as the fixture, hence until after TearDown has ended the
    // application that uses it.
    vqtest::IsolatedHome home;
    TheApp* app = nullptr;
};

TEST_F(NavOnSample, OnlyALoneStopWordIsRefused)
{
    // The apostrophe is in this list, so "l'" comes down to one word, as " (le), " does once its
    // marks are set aside.
    const char* separators = "', ;)-(+$\xFE!:;";
    const struct
    {
        const char* text;
        int16_t stop;
    } cases[] = {
        {"le", 1},
        {" (le), ", 1},
        {"l'", 1},
        // Two words that would read "la" or "des" once joined are no stop word.
        {"l'a", 0},
        {"d'es", 0},
        {"le chat", 0},
        {"chat", 0},
        {"Paris", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app->isStopWordQuery(c.text, separators), c.stop) << c.text;
    // After all the checks the data manager must stand at search 1.
    EXPECT_EQ(app->getDataManager()->getCurrentSearch(), 1);
}

TEST_F(NavOnSample, TheProximityOperatorFollowsThePreferences)
{
    // The operator needs the setting on and a distance above zero. 0x10000 is not zero, yet its
    // low 16 bits are, and it must count as off.
    struct Case
    {
        int32_t on, distance;
        const char* text;
    } cases[] = {{1, 3, "W3"}, {1, 12, "W12"}, {1, 0, ""}, {1, -2, ""}, {0, 3, ""}, {0x10000, 3, ""}};
    // Each row sets both values, so no row depends on the one before.
    for (const Case& c : cases) {
        app->fSettings->set(1007, c.on);
        app->fSettings->set(1008, c.distance);
        EXPECT_STREQ(app->getProximityOperator().text(), c.text) << c.on << " " << c.distance;
    }
}

TEST_F(NavOnSample, DocumentStatesArePushedOnTheHistory)
{
    pushArticle(2, 5);
    // Counted after the push, so the difference below is what showDocument alone adds.
    const int16_t count = app->fFrame->getHistoryCount();

    // The chronology of the current document.
    app->showDocument(-1);
    // A fatal check, since without a new state current() would still be the article.
    ASSERT_EQ(app->fFrame->getHistoryCount(), count + 1);
    AppState* chrono = current();
    EXPECT_EQ(chrono->getDocNo(), 2);
    ASSERT_NE(chrono->fDocState, nullptr);
    EXPECT_EQ(chrono->fDocState->fDocType, 7);
    EXPECT_EQ(chrono->fDocState->fPane, 3007);
    EXPECT_EQ(chrono->getScreenMode(), 1);
    int32_t event = 0;
    // This call also fills event, which the next check compares, so the two must stay in this
    // order.
    EXPECT_EQ(chrono->fDocState->fDate, app->getDataManager()->getDocDate(2, &event, nullptr));
    EXPECT_EQ(chrono->fDocState->getUserInfo(1190, -99), event);

    app->showInChronology(1789);
    EXPECT_EQ(current()->fDocState->fDate, 1789);
    // The second argument, 0, differs from the -1 expected, so merely getting it back would fail
    // the check.
    EXPECT_EQ(current()->fDocState->getUserInfo(1190, 0), -1);
    EXPECT_EQ(current()->getDocNo(), 2);

    // The classification keeps the room and the command argument of the state it leaves.
    pushArticle(3, 5);
    app->showClassification(-1);
    EXPECT_STREQ(current()->getUserText(1173).text(), "classif");
    EXPECT_STREQ(current()->getUserText(1176).text(), "12");
    EXPECT_EQ(current()->fSalle, 5);
    EXPECT_EQ(current()->fDocState->fDocType, 3);
    ASSERT_NE(current()->fRightState, nullptr);
    EXPECT_EQ(current()->fRightState->fExpand, 0);

    app->showClassificationDocument(-1);
    // The expected type depends on the sample: 2 if document 3 is a map, otherwise 0. From the
    // pane, below, it is 0 in both cases.
    EXPECT_EQ(current()->fDocState->fDocType, app->isMapDoc(3) ? 2 : 0);
    app->showDocumentFromPane(-1);
    EXPECT_EQ(current()->fDocState->fDocType, 0);

    // Without a document: an HTML page.
    pushArticle(-1, 5);
    app->showDocumentFromPane(-1);
    EXPECT_EQ(current()->fDocState->fDocType, 1);
    EXPECT_EQ(current()->getDocNo(), -1);
}

TEST_F(NavOnSample, WebPageStatesCarryTheirFlags)
{
    // In these rows 3004 follows temporary and 3006 is its opposite. The 1 in 3005, the room 5 and
    // the left mode appear in the row where all three arguments are 0; the others expect 0, -1 and
    // -1.
    struct Case
    {
        int16_t temporary, free, leave;
        int32_t flag3004, flag3005, flag3006;
        int16_t temporaire, room;
        bool modeKept;
    } cases[] = {
        {1, 1, 0, 1, 0, 0, 1, -1, false},
        {0, 0, 0, 0, 1, 1, 0, 5, true},
        {0, 1, 1, 0, 0, 1, 0, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.temporary << c.free << c.leave);
        // A fresh article for each row, so room and mode do not come from the page opened in the
        // row before.
        pushArticle(2, 5);
        // Read before openUrlPane, since afterwards current() is the page's state.
        const int16_t mode = current()->fLeftState->fMode;
        app->openUrlPane("http://127.0.0.1/page.htm", c.temporary, c.free, c.leave);
        AppState* page = current();
        EXPECT_EQ(page->getUserInfo(3004), c.flag3004);
        EXPECT_EQ(page->getUserInfo(3005), c.flag3005);
        EXPECT_EQ(page->getUserInfo(3006), c.flag3006);
        EXPECT_EQ(page->fTemporaire, c.temporaire);
        EXPECT_EQ(page->fSalle, c.room);
        EXPECT_EQ(page->getScreenMode(), 4);
        EXPECT_EQ(page->getDocNo(), -1);
        EXPECT_EQ(page->fRightState, nullptr);
        ASSERT_NE(page->fDocState, nullptr);
        EXPECT_EQ(page->fDocState->fPane, 3005);
        EXPECT_EQ(page->fDocState->fDocType, 8);
        ASSERT_NE(page->fLeftState, nullptr);
        EXPECT_EQ(page->fLeftState->getUserInfo(8, 0), 1);
        EXPECT_EQ(page->fLeftState->fMode, c.modeKept ? mode : -1);
    }
}

TEST_F(NavOnSample, AtlasAndHotspotKeysLeadToTheirLines)
{
    // An absent key gives nothing; a present one gives its line, whatever it holds.
    EXPECT_STREQ(app->getFSAtlasInfo("NULLE PART").text(), "");
    EXPECT_STREQ(app->getFSHotspotInfo("NULLE PART").text(), "");
    AString line;

    // A museum's hotspots are named with its prefix: the plain name is then not found.
    const char* hotspot = "UN CADRAN SOLAIRE HORIZONTAL";
    pushArticle(2, 5);
    const int32_t doc = app->fFsHotspotBase->findExact(hotspot, nullptr);
    // Stops before a negative result is used as a document number in getDocField.
    ASSERT_GE(doc, 0);
    app->getDataManager()->getDataSet(1)->getDocField(line, 13, doc, 0);
    EXPECT_STREQ(app->getFSHotspotInfo(hotspot).text(), line.text());
    // Nothing but this value of the current state changes between the two lookups, so it alone
    // accounts for the empty answer to the same name.
    current()->setUserInfo(1175, 1);
    EXPECT_STREQ(app->getFSHotspotInfo(hotspot).text(), "");
}

} // namespace
