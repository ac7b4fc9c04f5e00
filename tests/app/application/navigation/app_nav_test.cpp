// The application object's navigation services on the sample installation, started as the
// process entry starts it: the checks of a typed search text against the sample's stop
// words, the document and web page states pushed on the frame's history, and the atlas
// and hotspot lines; with the text checks that need no base.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/application/navigation/app_nav.h"
#include "app/application/navigation/app_search_phonem.h"
#include "app/application/object/app.h"
#include "app/application/online/app_browserprefs.h"
#include "app/data/readerfiles/appclassVQ_netdocs.h"
#include "app/data/readerfiles/appdataVQ_requests.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/readerfiles/appdataVQ_settings.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/records/appdataVQ_fs.h"
#include "app/data/records/udataman.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/install/installsettings.h"
#include "app/lists/lo_array.h"
#include "app/lists/lo_bits.h"
#include "app/lists/lo_file.h"
#include "app/tested_app_support.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/description/mapping_desc.h"
#include "document/docbase/jqdocbase.h"
#include "document/docbase/ucdnet.h"
#include "fw_loop_support.h"
#include "platform/browser/browser_engine.h"
#include "platform/browser/browser_prefs.h"
#include "platform/kernel/paths.h"
#include "platform/net/httpfetch.h"
#include "platform/testing/testing.h"
#include "support/capture.h"
#include "support/file_size_limit.h"
#include "support/http_server.h"
#include "support/isolated_home.h"
#include "support/loopback.h"

namespace fs = std::filesystem;

namespace {

TEST(SearchTexts, KeywordRunsAndShortTruncationsAreFound)
{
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

    const struct
    {
        const char* text;
        int16_t passes;
    } truncations[] = {{"abc*", 1}, {"ab*", 0},      {"*", 0},       {"ab*,cd", 1}, {"sans marque", 1},
                       {"", 1},     {"abcd* a*", 0}, {"a  *bcd", 1}, {nullptr, 1}};
    for (const auto& t : truncations)
        EXPECT_EQ(TheApp::checkTruncation(t.text), t.passes) << (t.text ? t.text : "null");

    EXPECT_EQ(TheApp::hasQueryText(nullptr), 0);
    EXPECT_EQ(TheApp::hasQueryText(""), 0);
    EXPECT_EQ(TheApp::hasQueryText(" "), 1);
    AVQLoSearchState state;
    TheApp::storeSearchTexts(&state, 0,
                             "R\xE9volution (fran\xE7"
                             "aise) P/2",
                             "R\xE9volution fran\xE7"
                             "aise ");
    EXPECT_STREQ(state.get(4).text(), "R\xE9volution (fran\xE7"
                                      "aise) P/2");
    EXPECT_STREQ(state.get(3).text(), "R\xE9volution fran\xE7"
                                      "aise ");
}

using apptest::TestedApp;
using apptest::writeText;

// The sample installation, started with its main frame.
class NavOnSample : public ::testing::Test
{
public:
    void SetUp() override
    {
        // The keyed texts of the online service and of a room command.
        apptest::installSample(home,
                               "<str id=\"VQSITE\">http://www.vastoria.example</str>"
                               "<str id=\"REDIRECT\">/redirect.php</str>"
                               "<str id=\"FSCMD_SALLE4\">SALLE_DOSSIER_1</str>"
                               "<str id=\"MSG_NO_NETACESS_REQUIRED\">Pas d'acc\xE8s</str>"
                               "<str id=\"MSG_NO_ACTIVE_CONNECTION\">Hors connexion</str>"
                               "<str id=\"MSG_NO_NETACESS\">Connexion impossible</str>"
                               "<str id=\"ANNUAIRE_WEB_HTML\">http://annuaire.example/</str>"
                               "<str id=\"ACCUEIL_WEB_HTML\">http://www.vastoria.example/accueil.htm</str>"
                               "<str id=\"ACCUEIL_WEB_LOCAL\">accueil.htm</str>"
                               "<str id=\"DLG_TROCATURE\">Troncature trop courte</str>"
                               "<str id=\"DLG_STOPWORD\">Mot vide</str>"
                               "<str id=\"DLG_NO_RES\">Aucun r\xE9sultat</str>");
        app = new TestedApp();
        app->callAppMain(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
        ASSERT_TRUE(app->canStart());
        initObject(static_cast<AObject*>(app));
        fwtest::drainApp(app);
        ASSERT_NE(app->fFrame, nullptr);
    }

    void TearDown() override { apptest::uninstallSample(app); }

    // A state of the search screen showing the document in the article pane, in the room.
    void pushArticle(int32_t doc, int16_t room)
    {
        AppState* state = app->fFrame->buildAppState(0, 0, 0, 0, 1, 0, 1);
        state->setDocNo(doc);
        state->fSalle = room;
        state->setUserText(1176, "12");
        app->fFrame->pushState(state, 1, 1);
    }
    AppState* current() { return app->fFrame->getAppState(); }

    vqtest::IsolatedHome home;
    TheApp* app = nullptr;
};

TEST_F(NavOnSample, OnlyALoneStopWordIsRefused)
{
    const char* separators = "', ;)-(+$\xFE!:;";
    const struct
    {
        const char* text;
        int16_t stop;
    } cases[] = {
        {"le", 1},
        {" (le), ", 1},
        {"l'", 1},
        // The separators go and what is left is one word: two that read "la" or "des" once
        // joined are that stop word, a stop word before an ordinary word is not.
        {"l'a", 1},
        {"d'es", 1},
        {"le chat", 0},
        {"le-chat", 0},
        {"chat", 0},
        {"Paris", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app->isStopWordQuery(c.text, separators), c.stop) << c.text;
    EXPECT_EQ(app->getDataManager()->getCurrentSearch(), 1);
}

TEST_F(NavOnSample, ARunFillsOneHalfOfTheFieldsAndFindsTheWord)
{
    for (int16_t secondHalf : {1, 0}) {
        SCOPED_TRACE(secondHalf);
        JQQuery* result = app->runSearch(1, 1, secondHalf, "bastille", "W3");
        ASSERT_NE(result, nullptr);
        ASearchContext* context = app->getDataManager()->getSearchContext(1);
        EXPECT_EQ(app->getDataManager()->getCurrentSearch(), 1);
        const int16_t n = static_cast<int16_t>(result->getRequestCount());
        ASSERT_GE(n, 1);
        const int16_t first = secondHalf ? static_cast<int16_t>(n / 2 + 1) : 1;
        const int16_t last = secondHalf ? n : static_cast<int16_t>(n / 2);
        for (int16_t field = 1; field <= n; ++field) {
            const bool filled = field >= first && field <= last;
            EXPECT_EQ(context->getQueryField(field).length() != 0, filled) << field;
        }
        // With one field the first half is empty (fields 1 to 0): nothing is looked for.
        if (first <= last) {
            EXPECT_GT(result->getCount(0), 0);
        }
    }
    // A word the base does not hold finds nothing.
    JQQuery* none = app->runSearch(1, 0, 1, "zzzqqq", "");
    ASSERT_NE(none, nullptr);
    EXPECT_LE(none->getCount(0), 0);
}

TEST_F(NavOnSample, TheProximityOperatorFollowsThePreferences)
{
    struct Case
    {
        int32_t on, distance;
        const char* text;
    } cases[] = {{1, 3, "W3"}, {1, 12, "W12"}, {1, 0, ""}, {1, -2, ""}, {0, 3, ""}, {0x10000, 3, ""}};
    for (const Case& c : cases) {
        app->fSettings->set(1007, c.on);
        app->fSettings->set(1008, c.distance);
        EXPECT_STREQ(app->getProximityOperator().text(), c.text) << c.on << " " << c.distance;
    }
}

TEST_F(NavOnSample, DocumentStatesArePushedOnTheHistory)
{
    pushArticle(2, 5);
    const int16_t count = app->fFrame->getHistoryCount();

    // The chronology of the current document.
    app->showDocument(-1);
    ASSERT_EQ(app->fFrame->getHistoryCount(), count + 1);
    AppState* chrono = current();
    EXPECT_EQ(chrono->getDocNo(), 2);
    ASSERT_NE(chrono->fDocState, nullptr);
    EXPECT_EQ(chrono->fDocState->fDocType, 7);
    EXPECT_EQ(chrono->fDocState->fPane, 3007);
    EXPECT_EQ(chrono->getScreenMode(), 1);
    int32_t event = 0;
    EXPECT_EQ(chrono->fDocState->fDate, app->getDataManager()->getDocDate(2, &event, nullptr));
    EXPECT_EQ(chrono->fDocState->getUserInfo(1190, -99), event);

    app->showInChronology(1789);
    EXPECT_EQ(current()->fDocState->fDate, 1789);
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
    EXPECT_EQ(current()->fDocState->fDocType, app->isMapDoc(3) ? 2 : 0);
    app->showDocumentFromPane(-1);
    EXPECT_EQ(current()->fDocState->fDocType, 0);

    // Without a document: an HTML page.
    pushArticle(-1, 5);
    app->showDocumentFromPane(-1);
    EXPECT_EQ(current()->fDocState->fDocType, 1);
    EXPECT_EQ(current()->getDocNo(), -1);
}

// A document of the classification opens as a map when it is one, with the map under its
// key; a builder that needs the current document's pane state pushes nothing without it; a
// state of no document has no chronology place.
TEST_F(NavOnSample, ClassificationDocumentsAndChronologyPlacesFollowTheDocument)
{
    JQAccessor* table = app->getDataManager()->getDataSet(13);
    ASSERT_NE(table, nullptr);
    int32_t map = -1, article = -1;
    for (int32_t doc = 0; doc < table->getDocCount(0) && (map < 0 || article < 0); ++doc) {
        if (app->isMapDoc(doc) && map < 0)
            map = doc;
        else if (app->getDocType(doc) == 0 && article < 0)
            article = doc;
    }
    ASSERT_GE(map, 0);
    ASSERT_GE(article, 0);
    const struct
    {
        int32_t doc;
        int16_t type;
    } cases[] = {{map, 2}, {article, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.doc);
        pushArticle(2, 5);
        app->showClassificationDocument(c.doc);
        EXPECT_EQ(current()->getDocNo(), c.doc);
        ASSERT_NE(current()->fDocState, nullptr);
        EXPECT_EQ(current()->fDocState->fDocType, c.type);
        if (c.type == 2) {
            EXPECT_EQ(current()->getUserInfo(1310), map);
        } else {
            EXPECT_EQ(current()->fUserInfo.seek(1310), nullptr);
        }
        EXPECT_STREQ(current()->getUserText(1176).text(), "12");
        EXPECT_EQ(current()->fSalle, 5);
    }

    pushArticle(2, 5);
    AppState* shown = current();
    ADocState* kept = std::exchange(shown->fDocState, nullptr);
    const int16_t count = app->fFrame->getHistoryCount();
    app->showDocumentFromPane(3);
    app->showClassificationDocument(3);
    EXPECT_EQ(app->fFrame->getHistoryCount(), count);
    EXPECT_EQ(current(), shown);
    shown->fDocState = kept;

    // The title of the shown document, none without one.
    AString title = "old";
    EXPECT_STREQ(app->getCurrentDocTitle(title).text(), app->getDataManager()->getDocTitle(2).text());
    EXPECT_STREQ(title.text(), app->getDataManager()->getDocTitle(2).text());
    EXPECT_NE(title.length(), 0u);
    pushArticle(-1, 5);
    EXPECT_STREQ(app->getCurrentDocTitle(title).text(), "");

    // The left pane's own chronology setting goes along; no document has no date and no event.
    AppState* state = app->fFrame->buildAppState(1, 0, 0, 1, -1, 7, 1);
    ASSERT_NE(state->fLeftState, nullptr);
    ASSERT_NE(state->fDocState, nullptr);
    state->fLeftState->fUserInfo[1191] = reinterpret_cast<void*>(intptr_t{4});
    state->fDocState->fDate = 1789;
    state->setDocNo(-1);
    app->setChronologyPosition(state);
    EXPECT_EQ(state->fDocState->fDate, 0);
    EXPECT_EQ(state->fDocState->getUserInfo(1190, -99), 0);
    EXPECT_EQ(state->fDocState->getUserInfo(1191, -99), 4);
    delete state;
}

// The classification's home is a page of the search screen, whichever screen asks for it:
// its dock stays on screen over a room screen's document (a glossary entry).
TEST_F(NavOnSample, TheClassificationsHomeIsOnTheSearchScreen)
{
    for (int16_t screen : {1, 3, 4}) {
        SCOPED_TRACE(screen);
        AppState* state = app->fFrame->buildAppState(0, 0, 0, 0, 4, 0, screen);
        state->setDocNo(3);
        state->fSalle = 12;
        app->fFrame->pushState(state, 1, 1);
        app->showClassification(-1);
        EXPECT_EQ(current()->getScreenMode(), 1);
        EXPECT_EQ(current()->getDocNo(), 3);
        EXPECT_EQ(current()->fSalle, 12);
        ASSERT_NE(current()->fLeftState, nullptr);
        EXPECT_EQ(current()->fLeftState->fMode, 4);
    }
}

TEST_F(NavOnSample, WebPageStatesCarryTheirFlags)
{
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
    int32_t firstDoc = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.temporary << c.free << c.leave);
        pushArticle(2, 5);
        const int16_t mode = current()->fLeftState->fMode;
        app->openUrlPane("http://127.0.0.1/page.htm", c.temporary, c.free, c.leave);
        AppState* page = current();
        EXPECT_EQ(page->getUserInfo(3004), c.flag3004);
        EXPECT_EQ(page->getUserInfo(3005), c.flag3005);
        EXPECT_EQ(page->getUserInfo(3006), c.flag3006);
        EXPECT_EQ(page->fTemporaire, c.temporaire);
        EXPECT_EQ(page->fSalle, c.room);
        EXPECT_EQ(page->getScreenMode(), 4);
        // The state names the page by its record in the online-documents file, made once.
        ASSERT_NE(app->fNetDocs, nullptr);
        ASSERT_GE(page->getDocNo(), 0);
        AString address, title;
        app->fNetDocs->splitEntry(app->fNetDocs->getEntry(page->getDocNo()).text(), address, title);
        EXPECT_STREQ(address.text(), "http://127.0.0.1/page.htm");
        EXPECT_EQ(app->lookUpNetDoc("http://127.0.0.1/page.htm"), page->getDocNo());
        if (&c != cases) {
            EXPECT_EQ(page->getDocNo(), firstDoc) << "an address known already keeps its record";
        }
        firstDoc = page->getDocNo();
        EXPECT_EQ(page->fRightState, nullptr);
        ASSERT_NE(page->fDocState, nullptr);
        EXPECT_EQ(page->fDocState->fPane, 3005);
        EXPECT_EQ(page->fDocState->fDocType, 8);
        ASSERT_NE(page->fLeftState, nullptr);
        EXPECT_EQ(page->fLeftState->getUserInfo(8, 0), 1);
        EXPECT_EQ(page->fLeftState->fMode, c.modeKept ? mode : -1);
    }
}

TEST_F(NavOnSample, EveryOnlinePageReachedIsEnteredUnderANewNumber)
{
    ASSERT_NE(app->fNetDocs, nullptr);
    const int32_t count = app->fNetDocs->fTexts.count();
    EXPECT_EQ(app->findNetDoc(";Sans adresse"), -1);
    EXPECT_EQ(app->findNetDoc(""), -1);
    EXPECT_EQ(app->fNetDocs->fTexts.count(), count) << "nothing entered without an address";
    const int32_t first = app->findNetDoc("http://127.0.0.1/salle.htm;Salle");
    const int32_t second = app->findNetDoc("http://127.0.0.1/salle.htm;Salle");
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_NE(first, second) << "an address entered before still gets a number of its own";
    EXPECT_STREQ(app->fNetDocs->getEntry(second).text(), "http://127.0.0.1/salle.htm;Salle");
    EXPECT_EQ(app->fNetDocs->fTexts.count(), count + 2);
}

// Tools > Aide and Assistance technique open the sample's local pages, which the build
// puts beside the sample's folder where the reader looks for them.
TEST_F(NavOnSample, TheToolsMenuOpensTheHelpAndAssistancePages)
{
    namespace fs = std::filesystem;
    for (const char* folder : {"aide", "assist"})
        fs::copy(std::string(VQ_BUILD_DIR "/") + folder, home.home() + "/" + folder,
                 fs::copy_options::recursive);
    struct Case
    {
        int16_t item;
        const char* page;
    } cases[] = {{1, "/aide/aide.htm"}, {2, "/assist/assistance.htm"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        pushArticle(2, 5);
        app->fFrame->doToolCommand(3, c.item);
        fwtest::drainApp(app);
        AppState* page = current();
        ASSERT_NE(page->fDocState, nullptr);
        EXPECT_EQ(page->fDocState->fDocType, 8);
        ASSERT_GE(page->getDocNo(), 0);
        AString address, title;
        app->fNetDocs->splitEntry(app->fNetDocs->getEntry(page->getDocNo()).text(), address, title);
        const std::string url = address.text();
        EXPECT_EQ(url, TheApp::makeFileUrl(vqtest::windowsPath(home.home() + c.page).c_str()).text());
    }
}

TEST_F(NavOnSample, AtlasAndHotspotKeysLeadToTheirLines)
{
    // An absent key gives nothing; a present one gives its line, whatever it holds. Only the
    // atlas says so, in one line that names the key.
    {
        basetest::ErrorStreamCapture trace;
        EXPECT_STREQ(app->getFSAtlasInfo("NULLE PART").text(), "");
        EXPECT_EQ(trace.stream.text, "getFSAtlasInfo docno = -1 for NULLE PART\n");
        trace.stream.text.clear();
        EXPECT_STREQ(app->getFSHotspotInfo("NULLE PART").text(), "");
        EXPECT_EQ(trace.stream.text, "");
    }
    AString line;
    // An empty key is not searched: the base answers its first document, whose line comes
    // back even though it names no place, and says so.
    app->getDataManager()->getDataSet(6)->getDocField(line, 6, 0, 0);
    {
        basetest::ErrorStreamCapture trace;
        EXPECT_STREQ(app->getFSAtlasInfo("").text(), line.text());
        EXPECT_EQ(trace.stream.text, "getFSAtlasInfo bad fs_line " + std::string(line.text()) +
                                         " for  in line 0 in cartes/fs.db \n");
        // A zone's line of the sample is well formed: it passes without a word.
        trace.stream.text.clear();
        const int32_t zone = app->fFsAtlasBase->findExact("1_61", nullptr);
        ASSERT_GE(zone, 0);
        app->getDataManager()->getDataSet(6)->getDocField(line, 6, zone, 0);
        ASSERT_GE(ASplitString(line.text(), ':').count(), 2);
        EXPECT_STREQ(app->getFSAtlasInfo("1_61").text(), line.text());
        EXPECT_EQ(trace.stream.text, "");
    }

    // A museum's hotspots are named with its prefix: the plain name is then not found.
    const char* hotspot = "UN CADRAN SOLAIRE HORIZONTAL";
    pushArticle(2, 5);
    const int32_t doc = app->fFsHotspotBase->findExact(hotspot, nullptr);
    ASSERT_GE(doc, 0);
    app->getDataManager()->getDataSet(1)->getDocField(line, 13, doc, 0);
    EXPECT_STREQ(app->getFSHotspotInfo(hotspot).text(), line.text());
    current()->setUserInfo(1175, 1);
    EXPECT_STREQ(app->getFSHotspotInfo(hotspot).text(), "");
}

TEST(PageOrigins, OriginsAreComparedWhole)
{
    const struct
    {
        const char* url;
        const char* origin;
    } cases[] = {
        {"http://www.vastoria.example/salles/a.htm", "http://www.vastoria.example:80"},
        {"HTTP://WWW.Vastoria.example:80?x", "http://www.vastoria.example:80"},
        {"https://user:pw@www.vastoria.example/", "https://www.vastoria.example:443"},
        {"http://www.vastoria.example.evil.test/", "http://www.vastoria.example.evil.test:80"},
        {"http://evil.test/@www.vastoria.example/", "http://evil.test:80"},
        // A backslash ends the host, as the page's engine reads it.
        {"http://evil.test\\@www.vastoria.example/", "http://evil.test:80"},
        {"javascript:x('http://www.vastoria.example/')", ""},
        {"http://:80/", ""},
        {"http://[::1]:8080/x", "http://[::1]:8080"},
        {"File:///C%3A/a.htm", "file://"},
        {"file:///tmp/x", "file://"},
        {"javascript:alert(1)", ""},
        {"about:blank", ""},
        {"0://www.vastoria.example/", ""}, // a scheme begins with a letter
        {"salles/a.htm", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(urlOrigin(c.url), c.origin) << c.url;
        // The browser's origin test is the same one, local files having no origin there.
        const std::string browserOrigin = VqUrlOrigin(c.url);
        EXPECT_EQ(browserOrigin, std::string(c.origin) == "file://" ? "" : c.origin) << c.url;
    }
    EXPECT_EQ(urlOrigin(nullptr), "");
}

// The tool commands the frame was asked to run.
std::vector<std::pair<int16_t, int16_t>> gToolRuns;
void recordTool(int16_t group, int16_t item)
{
    gToolRuns.emplace_back(group, item);
}

class RecordingPane : public ALinkOpener
{
public:
    void openLink(const ALink& link) override
    {
        opened.push_back(link.getKindWord() + "=" + link.getTarget());
    }
    std::vector<AString> opened;
};

class DispatchOnSample : public NavOnSample
{
public:
    void SetUp() override
    {
        NavOnSample::SetUp();
        gToolRuns.clear();
        previous = setToolCommandHandler(recordTool);
    }
    void TearDown() override
    {
        setToolCommandHandler(previous);
        NavOnSample::TearDown();
    }
    AToolCommandHandler previous = nullptr;
};

TEST_F(DispatchOnSample, NamedCommandsRunTheirToolCommands)
{
    const struct
    {
        const char* target;
        int16_t group, item;
    } cases[] = {
        {"rech_simple", 1, 1}, {"rech_expert", 1, 2}, {"rech_alpha", 1, 3},      {"rech_theme", 1, 4},
        {"rech_chrono", 1, 5}, {"rech_pxr", 1, 6},    {"TAVUNE", 1, 6},          {"rech_dico", 3, 3},
        {"go_atlas3D", 3, 12}, {"go_dossiers", 2, 4}, {"go_complements", 2, 12},
    };
    RecordingPane pane;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        pushArticle(2, 5);
        gToolRuns.clear();
        // The kind does not matter for a named command.
        app->dispatchFSCommand(ALink(c.target, "ssp", "", "arg", ""), &pane, "vqpage://local/tmp/page.htm");
        EXPECT_EQ(gToolRuns, (std::vector<std::pair<int16_t, int16_t>>{{c.group, c.item}}));
        EXPECT_STREQ(current()->getUserText(1176).text(), "arg");
    }
    EXPECT_TRUE(pane.opened.empty());

    // Another letter case is no named command; an empty argument keeps the stored one.
    gToolRuns.clear();
    app->dispatchFSCommand(ALink("RECH_PXR", "cmd", "", "", ""), nullptr, nullptr);
    EXPECT_TRUE(gToolRuns.empty());
    EXPECT_STREQ(current()->getUserText(1176).text(), "arg");
    // An empty target does nothing at all.
    app->dispatchFSCommand(ALink("", "cmd", "", "autre", ""), nullptr, nullptr);
    EXPECT_STREQ(current()->getUserText(1176).text(), "arg");

    // Called with the link and the pane alone: a command without a pane runs, one from a
    // pane whose page is not named is refused.
    app->dispatchFSCommand(ALink("rech_pxr", "cmd", "", "pays", ""), nullptr);
    EXPECT_EQ(gToolRuns, (std::vector<std::pair<int16_t, int16_t>>{{1, 6}}));
    EXPECT_STREQ(current()->getUserText(1176).text(), "pays");
    app->dispatchFSCommand(ALink("rech_alpha", "cmd", "", "autre", ""), &pane);
    app->dispatchFSCommand(ALink("cible", "me", "", "", ""), &pane);
    EXPECT_EQ(gToolRuns.size(), 1u);
    EXPECT_TRUE(pane.opened.empty());
    EXPECT_STREQ(current()->getUserText(1176).text(), "pays");
}

TEST_F(DispatchOnSample, LinksGoBackToThePaneOrBecomeStates)
{
    pushArticle(2, 5);
    RecordingPane pane;
    for (const char* kind : {"me", "nav", "mus", "appl", "md", "autre", "fla", "atl", "sm"})
        app->dispatchFSCommand(ALink("cible", kind, "", "", ""), &pane, "vqpage://local/tmp/page.htm");
    app->dispatchFSCommand(ALink("abc", "ini", "12", "", ""), &pane, "vqpage://local/tmp/page.htm");
    app->dispatchFSCommand(ALink("abc", "ini", "", "", ""), &pane, "http://www.vastoria.example:80/p.htm");
    const std::vector<AString> expected = {"me=cible", "nav=cible",   "mus=cible", "appl=cible",
                                           "md=cible", "autre=cible", "fla=cible", "atl=cible",
                                           "sm=cible", "ini=abc:12",  "ini=abc"};
    EXPECT_EQ(pane.opened, expected);

    // Without a pane those links are dropped; "cmd" and "pxr" links do nothing.
    const int16_t count = app->fFrame->getHistoryCount();
    for (const char* kind : {"me", "ini", "cmd", "pxr"})
        app->dispatchFSCommand(ALink("cible", kind, "1", "", ""), nullptr, nullptr);
    EXPECT_EQ(pane.opened.size(), expected.size());
    EXPECT_EQ(app->fFrame->getHistoryCount(), count);

    // Pages of the base's rooms, pushed as room page states.
    app->dispatchFSCommand(ALink("salle_art_1", "shtml", "", "", ""), nullptr, nullptr);
    EXPECT_EQ(current()->getScreenMode(), 3);
    EXPECT_EQ(current()->fDocState->fPane, 3005);
    EXPECT_EQ(current()->fDocState->fDocType, 1);
    EXPECT_EQ(current()->fLeftState->getUserInfo(8, 0), 1);
    EXPECT_STREQ(current()->getUserText(1173).text(), "shtml=salle_art_1");
    EXPECT_EQ(current()->fSalle, 5);
    app->dispatchFSCommand(ALink("frise", "sfla", "", "", "La frise"), nullptr, nullptr);
    EXPECT_EQ(current()->fDocState->fPane, 3005);
    EXPECT_EQ(current()->fDocState->fDocType, 3);
    EXPECT_EQ(current()->fLeftState, nullptr);
    EXPECT_STREQ(current()->getTitle().text(), "La frise");
    EXPECT_EQ(app->fFrame->getHistoryCount(), count + 2);

    // A room page or a web page that the FS table does not hold pushes nothing.
    app->dispatchFSCommand(ALink("absente", "ssp", "", "", ""), nullptr, nullptr);
    EXPECT_EQ(app->fFrame->getHistoryCount(), count + 2);
}

TEST_F(DispatchOnSample, APageFromElsewhereCommandsNothing)
{
    pushArticle(2, 5);
    RecordingPane pane;
    const int16_t count = app->fFrame->getHistoryCount();
    for (const char* page : {"http://evil.test/p.htm", "http://www.vastoria.example.evil.test/p.htm",
                             "https://www.vastoria.example/p.htm", "http://www.vastoria.example:8080/",
                             "vqpage://evil.test/p.htm", "vqpage://evil.test\\@local/p.htm", "about:blank",
                             "", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(page ? page : "null");
        gToolRuns.clear();
        app->dispatchFSCommand(ALink("go_atlas3D", "cmd", "", "autre", ""), &pane, page);
        app->dispatchFSCommand(ALink("cible", "me", "", "", ""), &pane, page);
        app->dispatchFSCommand(ALink("x", "shtml", "", "", ""), &pane, page);
        EXPECT_TRUE(gToolRuns.empty());
    }
    EXPECT_TRUE(pane.opened.empty());
    EXPECT_EQ(app->fFrame->getHistoryCount(), count);
    EXPECT_STREQ(current()->getUserText(1176).text(), "12");
    // The site of the base's description is obeyed.
    app->dispatchFSCommand(ALink("go_atlas3D", "cmd", "", "", ""), &pane,
                           "http://www.vastoria.example/p.htm");
    EXPECT_EQ(gToolRuns.size(), 1u);
}

// The refusal of a page from elsewhere is told on one line of the log, whatever its command
// and its address hold: their line breaks and control bytes are written escaped.
TEST_F(DispatchOnSample, APageFromElsewhereIsToldOnOneLineOfTheLog)
{
    pushArticle(2, 5);
    RecordingPane pane;
    basetest::ErrorStreamCapture trace;
    app->dispatchFSCommand(ALink("go_atlas3D\n#Display lost", "cmd", "", "", ""), &pane,
                           "http://evil.test/p.htm\r\n\x1b[2J");
    EXPECT_EQ(trace.stream.text,
              "FSCommand go_atlas3D\\n#Display lost refused from http://evil.test/p.htm\\r\\n\\x1B[2J\n");
    EXPECT_TRUE(pane.opened.empty());
}

// The reader's own pages command it, served under the page scheme as a desktop's engine
// reports them; a local file outside its folders does not.
TEST_F(DispatchOnSample, TheReadersOwnPagesCommandIt)
{
    pushArticle(2, 5);
    RecordingPane pane;
    for (const char* page :
         {"vqpage://local", "vqpage://local/tmp/JQ1.html", "VQPAGE://LOCAL/salles/visite.html"}) {
        SCOPED_TRACE(page);
        EXPECT_TRUE(TheApp::isTrustedPageOrigin(page));
        gToolRuns.clear();
        app->dispatchFSCommand(ALink("go_atlas3D", "cmd", "", "", ""), &pane, page);
        EXPECT_EQ(gToolRuns.size(), 1u);
    }
    for (const char* page :
         {"vqpage://other", "http://local/", "http://evil.test/", "file:///C:/page.htm", "file://"})
        EXPECT_FALSE(TheApp::isTrustedPageOrigin(page)) << page;
}

TEST_F(DispatchOnSample, ClassificationLinksKeepTheNode)
{
    // From the only state of the history, which stays: the search screen, its texts kept.
    // (The start's home state goes first.)
    app->fFrame->deleteHistories();
    pushArticle(2, 5);
    ASSERT_EQ(current()->getPrevState(), nullptr);
    current()->setUserText(1176, "");
    current()->setUserText(1173, "sm=salle");
    app->dispatchFSCommand(ALink("007", "classif", "", "", ""), nullptr, nullptr);
    AppState* state = current();
    EXPECT_EQ(app->fFrame->getHistoryCount(), 2);
    EXPECT_EQ(state->getScreenMode(), 1);
    EXPECT_STREQ(state->getUserText(1176).text(), "7");
    EXPECT_STREQ(state->getUserText(1173).text(), "sm=salle");
    ASSERT_NE(state->fLeftState, nullptr);
    EXPECT_EQ(state->fLeftState->fMode, 4);
    EXPECT_EQ(state->fLeftState->getUserInfo(4, 0), 1);
    EXPECT_EQ(state->fLeftState->getUserInfo(1027, 0), app->fClassifBase->findExact("7", nullptr));
    EXPECT_EQ(state->getDocNo(), -1);

    // With a command argument: the themes room; the classification state it leaves is
    // dropped from the history.
    app->dispatchFSCommand(ALink("12", "classif", "", "", ""), nullptr, nullptr);
    EXPECT_EQ(app->fFrame->getHistoryCount(), 2);
    EXPECT_STREQ(current()->getUserText(1173).text(), "classif");
    EXPECT_EQ(current()->fSalle, 12);
    EXPECT_STREQ(current()->getUserText(1176).text(), "12");
    AppState* none = app->makeClassifState(nullptr, 3);
    EXPECT_STREQ(none->getUserText(1176).text(), "");
    delete none;
}

TEST_F(DispatchOnSample, FsEntriesFillTheirStates)
{
    const struct
    {
        const char* entry;
        int8_t salleType;
        int32_t doc, info1066;
        int16_t frames;
        int32_t left1144, left1148;
        // A page by number shows a map as a map, anything else as the page asked.
        int16_t kind, pane;
    } cases[] = {
        {"appl=salle_themes_1", 'P', 12, 1, 2, 0, 0, 1, 3005},
        {"sm=PLANISPHERE", 'P', AFSEntry("sm=PLANISPHERE").fParam1, 1, 2, 0, 0, 2, 3006},
        {"sm=salle_art_2", 'A', -1, 0, 0, 1, 0, 1, 3005},
        {"sm=salle_biblio_2", 'X', -1, 0, 0, 0, 0, 1, 3005},
    };
    pushArticle(2, 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const AFSEntry entry(c.entry);
        AppState* state = app->fFrame->buildAppState(0, 0, 0, 0, -1, 1, 4);
        state->setDocNo(-1);
        app->applyFSEntry(entry, state);
        EXPECT_EQ(state->fSalle, entry.fSalle);
        EXPECT_EQ(state->fLeftState->fMode, entry.fMode);
        EXPECT_EQ(state->fLeftState->fSalleType, c.salleType);
        EXPECT_EQ(state->getDocNo(), c.doc);
        EXPECT_EQ(state->getUserInfo(1066), c.info1066);
        EXPECT_EQ(state->fNbFrame, c.frames);
        EXPECT_EQ(state->fLeftState->getUserInfo(1144, 0), c.left1144);
        EXPECT_EQ(state->fLeftState->getUserInfo(1148, -5), c.salleType == 'A' ? c.left1148 : -5);
        EXPECT_EQ(state->fDocState->fDocType, c.kind);
        EXPECT_EQ(state->fDocState->fPane, c.pane);
        delete state;
    }
    // An online page: the web pane, its document that of the redirect URL.
    const AFSEntry online("appl=salle_biblio_1");
    AppState* state = app->fFrame->buildAppState(0, 0, 0, 0, -1, 1, 4);
    app->applyFSEntry(online, state);
    EXPECT_EQ(state->fDocState->fDocType, 8);
    EXPECT_EQ(state->fDocState->fPane, 3005);
    EXPECT_EQ(state->fLeftState->getUserInfo(8, 0), 1);
    EXPECT_EQ(state->fLeftState->fExpand, 1);
    delete state;
}

// An FS entry opened by a link: the room given, the current one or the entry's; the kind
// of page the caller's, the entry's or its parent's; the museums' marks and the full-size
// page's open left pane.
TEST_F(DispatchOnSample, FsCommandsOpenTheirEntriesInTheRightRoom)
{
    const struct
    {
        const char* key;
        int16_t docType, room, currentRoom;
        int16_t wantRoom, wantType, wantPane;
        int32_t museum1174, museum1175;
        int16_t wantExpand;
    } cases[] = {
        // The room: the caller's, else the current state's, else the entry's own.
        {"appl=salle_art_1", -1, -1, 5, 5, 1, 3005, 0, 0, 2},
        {"appl=salle_art_1", -1, -1, -1, 1, 1, 3005, 0, 0, 2},
        {"appl=salle_art_1", -1, 8, 5, 8, 1, 3005, 0, 0, 2},
        // A full-size page opens its left pane; the caller's kind of page wins.
        {"sm=salle_art_2", -1, -1, 5, 5, 3, 3006, 0, 0, 1},
        {"sm=salle_art_2", 8, -1, 5, 5, 8, 3005, 0, 0, 1},
        // The museums mark their states; a key that only begins like one marks nothing,
        // and without a kind of its own or a parent the page has none.
        {"sm=mus_histoire", -1, -1, 5, 5, 3, 3006, 1, 0, 2},
        {"sm=mus_genealogie", -1, -1, 5, 5, 3, 3006, 0, 1, 2},
        {"sm=mus_histoire_1", -1, -1, 5, 5, -1, app->paneIdForDocType(-1), 0, 0, 2},
        // A page without a kind takes its parent's.
        {"appl=page_liee", -1, -1, 5, 5, 3, 3006, 0, 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.docType) + " " + std::to_string(c.room) +
                     " " + std::to_string(c.currentRoom));
        pushArticle(2, c.currentRoom);
        const std::string key(c.key);
        const size_t equals = key.find('=');
        AppState* state = app->openFSCommand(
            ALink(key.substr(equals + 1).c_str(), key.substr(0, equals).c_str(), "", "", ""), c.docType,
            c.room);
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->fSalle, c.wantRoom);
        EXPECT_EQ(state->getScreenMode(), 4);
        ASSERT_NE(state->fDocState, nullptr);
        EXPECT_EQ(state->fDocState->fDocType, c.wantType);
        EXPECT_EQ(state->fDocState->fPane, c.wantPane);
        EXPECT_EQ(state->fRightState == nullptr, c.wantType == 8);
        EXPECT_EQ(state->getUserInfo(1174), c.museum1174);
        EXPECT_EQ(state->getUserInfo(1175), c.museum1175);
        ASSERT_NE(state->fLeftState, nullptr);
        EXPECT_EQ(state->fLeftState->fExpand, c.wantExpand);
        EXPECT_EQ(state->fLeftState->getUserInfo(8, 0), c.wantExpand == 1 ? 1 : 0);
        EXPECT_STREQ(state->getUserText(1173).text(), c.key);
        delete state;
    }

    // An entry the table does not hold: nothing, and a line that names it.
    basetest::ErrorStreamCapture trace;
    EXPECT_EQ(app->openFSCommand(ALink("absente", "appl", "", "", ""), -1, -1), nullptr);
    EXPECT_NE(trace.stream.text.find("FSCommand introuvable dans fs.db : appl=absente\n"), std::string::npos)
        << trace.stream.text;
}

// A web page's entry needs the network outside the rooms' screens only.
TEST_F(DispatchOnSample, AWebEntryAsksForTheNetworkOutsideTheRooms)
{
    const ALink web("salle_cinematheque_1", "web", "", "", "");
    for (const int16_t screenMode : {3, 4}) {
        AppState* room = app->fFrame->buildAppState(0, 0, 0, 0, 1, 1, screenMode);
        room->fSalle = 3;
        app->fFrame->pushState(room, 1, 1);
        const size_t boxes = vqtest::shownMessageBoxes().size();
        AppState* state = app->openFSCommand(web, 8, -1);
        ASSERT_NE(state, nullptr) << screenMode;
        EXPECT_EQ(state->fDocState->fPane, 3005);
        EXPECT_EQ(state->fSalle, 3);
        EXPECT_EQ(vqtest::shownMessageBoxes().size(), boxes);
        delete state;
    }
    // From the search screen, without online access: refused with the connection's message.
    pushArticle(2, 5);
    const size_t boxes = vqtest::shownMessageBoxes().size();
    const int16_t count = app->fFrame->getHistoryCount();
    EXPECT_EQ(app->openFSCommand(web, 8, -1), nullptr);
    ASSERT_EQ(vqtest::shownMessageBoxes().size(), boxes + 1);
    EXPECT_EQ(vqtest::shownMessageBoxes().back().caption, "Connection Internet");
    app->dispatchFSCommand(web, nullptr, nullptr);
    EXPECT_EQ(app->fFrame->getHistoryCount(), count);
}

TEST_F(DispatchOnSample, RoomTextsAndStyles)
{
    EXPECT_STREQ(app->getRoomFSCommand(4).text(), "SALLE_DOSSIER_1");
    EXPECT_STREQ(app->getRoomFSCommand(12).text(), "") << "the themes' room has no command of its own";
    const struct
    {
        int16_t room, mode, style;
    } cases[] = {{1, 3, 1532},  {2, 2, 1532},  {2, 3, 1509},  {4, 4, 1533},  {4, 5, 1509}, {5, 1, 1535},
                 {5, 6, 1533},  {5, 7, 1509},  {8, 0, 1540},  {9, 1, 1533},  {9, 2, 1509}, {9, 3, 1533},
                 {10, 1, 1533}, {11, 2, 1509}, {12, 1, 1509}, {-1, 1, 1509}, {7, 0, 1533}};
    for (const auto& c : cases) {
        pushArticle(2, c.room);
        current()->fLeftState->fMode = c.mode;
        EXPECT_EQ(app->getRoomListStyle(), c.style) << c.room << " " << c.mode;
    }
}

TEST_F(DispatchOnSample, RedirectUrlsCarryTheFilterAndTheVersion)
{
    AString url;
    EXPECT_STREQ(app->makeRedirectUrl(url, "ext_rech", "ref", "abc").text(),
                 ("http://www.vastoria.example/redirect.php?id=ext_rech&ref=abc&filter=3&data=v" +
                  std::to_string(app->getMajorVersion()))
                     .c_str());
    EXPECT_STREQ(app->makeRedirectUrl(url, "liens_compl", "ref", "\xE9t\xE9 & co/1").text(),
                 ("http://www.vastoria.example/"
                  "redirect.php?id=liens_compl&ref=%E9t%E9%20%26%20co%2F1&filter=3&data=v" +
                  std::to_string(app->getMajorVersion()))
                     .c_str());
    EXPECT_STREQ(app->makeRedirectUrl(url, "hom", "", "x").text(),
                 ("http://www.vastoria.example/redirect.php?id=hom&filter=3&data=v" +
                  std::to_string(app->getMajorVersion()))
                     .c_str());
    EXPECT_STREQ(app->getAssistanceUrl(url).text(), "http://www.vastoria.example/redirect.php?id=assistance");

    // Without online access a network action is refused with its message.
    const size_t boxes = vqtest::shownMessageBoxes().size();
    EXPECT_EQ(app->ensureConnection(nullptr), 0);
    ASSERT_EQ(vqtest::shownMessageBoxes().size(), boxes + 1);
    const auto& box = vqtest::shownMessageBoxes().back();
    EXPECT_EQ(box.text, "Pas d'acc\xE8s");
    EXPECT_EQ(box.caption, "Connection Internet");
    EXPECT_EQ(box.type & 0xF0u, 0x40u);
}

// The account's connection state kept here; the connection test loads the page for real.
class LoadingNetAccess : public ANetAccess
{
public:
    int16_t getConnectionMode() override { return mode; }
    void setConnectionMode(int16_t m) override { mode = m; }
    void setTestResult(int16_t r) override { testResult = r; }
    int16_t getWorkOnline() override { return workOnline; }
    int16_t getStatusFlag1() override { return flag1; }
    int16_t getStatusFlag2() override { return flag2; }
    int16_t getAutoRefresh() override { return autoRefresh; }
    AString getHomeCopyName() override { return copyName; }
    void setHomeCopyName(const AString& name) override { copyName = name; }
    int16_t fetchQuietly(const char* url) override
    {
        fetched.push_back(url);
        // Only the test's own loopback servers are asked; other hosts count as unreachable.
        if (std::string(url).rfind("http://127.0.0.1:", 0) != 0)
            return 0;
        return vqtest::fetchReachable(url) ? 1 : 0;
    }
    AString getProxyHost() override { return proxyHost; }
    AString getProxyPort() override { return proxyPort; }
    void setContextProxy(const AString& host, const AString& port) override
    {
        contextProxy = std::string(host.text()) + ":" + port.text();
    }
    int16_t mode = 4, testResult = -1, workOnline = 1, flag1 = 0, flag2 = 0, autoRefresh = 0;
    AString copyName;
    AString proxyHost, proxyPort;
    std::string contextProxy;
    std::vector<std::string> fetched;
};

class ConnectionOnSample : public NavOnSample
{
public:
    void SetUp() override
    {
        NavOnSample::SetUp();
        setNetAccess(&access);
    }
    void TearDown() override
    {
        setNetAccess(nullptr);
        NavOnSample::TearDown();
    }
    std::string lastBox() const
    {
        const auto& boxes = vqtest::shownMessageBoxes();
        return boxes.empty() ? "" : boxes.back().caption + ": " + boxes.back().text;
    }
    LoadingNetAccess access;
};

TEST_F(ConnectionOnSample, TheModeFollowsTheSettingAndTheTest)
{
    vqtest::LoopbackHttpServer server({vqtest::LoopbackHttpServer::reply(200, "ok")});
    const std::string up = server.url() + "/test.htm";
    const std::string down = "http://127.0.0.1:" + std::to_string(vqtest::LoopbackServer::closedPort()) + "/";
    struct Case
    {
        int32_t workOnline;
        const std::string* url;
        int16_t flag1, flag2, mode, result;
        size_t fetches;
    } cases[] = {
        {0, &up, 0, 0, 1, 0, 0}, {1, &down, 1, 0, 1, 0, 1}, {1, &up, 1, 1, 4, 1, 1},
        {1, &up, 0, 1, 3, 1, 1}, {1, &up, 0, 0, 2, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.url + " " + std::to_string(c.workOnline));
        app->fSettings->set(1009, c.workOnline);
        access.fetched.clear();
        access.flag1 = c.flag1;
        access.flag2 = c.flag2;
        for (int16_t force : {0, 1}) {
            app->SetupConnectionStatus(force, c.url->c_str());
            EXPECT_EQ(access.mode, c.mode);
            EXPECT_EQ(access.testResult, c.result);
        }
        EXPECT_EQ(access.fetched.size(), 2 * c.fetches);
    }
    EXPECT_GE(server.requests().size(), 1u);
    EXPECT_NE(server.requests().front().find("GET /test.htm"), std::string::npos);
}

TEST_F(ConnectionOnSample, TheAccountsProxyReachesTheContextAndTheBrowser)
{
    // The engine's preferences of this run's profile.
    ASSERT_TRUE(VqBrowserStart());
    access.proxyHost = "proxy.example";
    access.proxyPort = "3128";
    app->applyNetworkProxy();
    EXPECT_EQ(access.contextProxy, "proxy.example:3128");
    AString host;
    int32_t port = 0, type = 0;
    EXPECT_EQ(JqMozillaGetCharPref("network.proxy.http", host), 0);
    EXPECT_STREQ(host.text(), "proxy.example");
    EXPECT_EQ(JqMozillaGetIntPref("network.proxy.http_port", port), 0);
    EXPECT_EQ(port, 3128);
    EXPECT_EQ(JqMozillaGetIntPref("network.proxy.type", type), 0);
    EXPECT_EQ(type, 1);
    VqBrowserStop();
}

// Each set-up of the connection on a shared network installation (no network marker) first
// takes the administrator's proxy; any other installation keeps the reader's own.
TEST_F(ConnectionOnSample, ASharedNetworkInstallationTakesTheAccountsProxyAtEachSetUp)
{
    ASSERT_TRUE(VqBrowserStart());
    access.proxyHost = "proxy.example";
    access.proxyPort = "3128";
    access.workOnline = 0;
    app->fSettings->set(1009, 0);
    const int16_t network = gInstallSettings->fIsNetwork;
    const int16_t marker = gInstallSettings->fHasNetworkMarker;
    struct Case
    {
        int16_t network, marker;
        const char* proxy;
    } cases[] = {{1, 0, "proxy.example:3128"}, {1, 1, ""}, {0, 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.network) + " " + std::to_string(c.marker));
        gInstallSettings->fIsNetwork = c.network;
        gInstallSettings->fHasNetworkMarker = c.marker;
        access.contextProxy.clear();
        app->SetupConnectionStatus(0, nullptr);
        EXPECT_EQ(access.contextProxy, c.proxy);
        EXPECT_EQ(access.mode, 1) << "working offline";
    }
    gInstallSettings->fIsNetwork = network;
    gInstallSettings->fHasNetworkMarker = marker;
    VqBrowserStop();
}

TEST_F(ConnectionOnSample, ARefusedNetworkActionSaysWhy)
{
    const size_t before = vqtest::shownMessageBoxes().size();
    access.mode = 0;
    EXPECT_EQ(app->ensureConnection(nullptr), 0);
    EXPECT_EQ(lastBox(), "Connection Internet: Pas d'acc\xE8s");
    access.mode = 1;
    EXPECT_EQ(app->ensureConnection(nullptr), 0);
    EXPECT_EQ(lastBox(), "Connection Internet: Hors connexion");
    access.mode = 2;
    EXPECT_EQ(app->ensureConnection(nullptr), 1);
    // With a URL the connection is tested again: a failed test names the failure.
    app->fSettings->set(1009, 1);
    const std::string down = "http://127.0.0.1:" + std::to_string(vqtest::LoopbackServer::closedPort()) + "/";
    EXPECT_EQ(app->ensureConnection(down.c_str()), 0);
    EXPECT_EQ(lastBox(), "Connection Internet: Connexion impossible");
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), before + 3);

    // Working offline, the service's pages are refused before any request.
    app->fSettings->set(1009, 0);
    access.mode = 2;
    access.fetched.clear();
    const int16_t count = app->fFrame->getHistoryCount();
    app->openOnlineComplement(1);
    EXPECT_EQ(lastBox(), "Service Vastoria DISCNET: Pas d'acc\xE8s");
    app->openWebDirectory();
    EXPECT_TRUE(access.fetched.empty());
    EXPECT_EQ(app->fFrame->getHistoryCount(), count);
}

TEST_F(ConnectionOnSample, TheServicePagesOpenAsWebPages)
{
    pushArticle(2, 5);
    access.mode = 2;
    app->openExternalSearch("abc");
    const std::string version = std::to_string(app->getMajorVersion());
    EXPECT_EQ(current()->getScreenMode(), 4);
    EXPECT_EQ(current()->getUserInfo(3005), 1);
    app->openComplementLinks("x y");
    EXPECT_EQ(current()->getUserInfo(3005), 0);
    EXPECT_EQ(current()->fSalle, 5);

    // The directory: tested through the assistance page first, then left without a room.
    app->fSettings->set(1009, 1);
    app->openWebDirectory();
    ASSERT_FALSE(access.fetched.empty());
    EXPECT_EQ(access.fetched.back(), "http://www.vastoria.example/redirect.php?id=assistance");
    // The service's host is not reached: no connection, and the page is refused.
    EXPECT_EQ(access.mode, 1);
    EXPECT_EQ(lastBox(), "Connection Internet: Hors connexion");
}

// The page the complement pane shows, as the browser saves it: a script, and a frame in
// its companion folder.
int gSaves = 0;
void savePage(const APath& file)
{
    ++gSaves;
    std::string linux;
    ASSERT_TRUE(VqLinuxPathOf(file.text(), &linux));
    writeText(linux, "<html><body onload=\"go()\"><script>go()</script>jour " + std::to_string(gSaves) +
                         "</body></html>");
    const std::string companion = linux.substr(0, linux.size() - 4) + "_files";
    fs::create_directories(companion + "/sous");
    writeText(companion + "/cadre.html", "<script>x()</script>");
    writeText(companion + "/sous/image.gif", "GIF89a");
    // Frames the site names as it likes: the engine takes them as pages all the same.
    writeText(companion + "/cadre.php", "<script>x()</script>");
    writeText(companion + "/sous/cadre", "<script>x()</script>");
    writeText(companion + "/style.css", "p{}");
}

std::string readFile(const APath& path)
{
    std::string linux, bytes;
    if (VqLinuxPathOf(path.text(), &linux))
        VqReadWholeFile(linux, &bytes);
    return bytes;
}

class HomePageOnSample : public ConnectionOnSample
{
public:
    void SetUp() override
    {
        ConnectionOnSample::SetUp();
        gSaves = 0;
        previous = setHomePageSaver(savePage);
        folder = gInstallSettings->getUserFilesFolder();
        std::time_t now = std::time(nullptr);
        char text[16];
        std::strftime(text, sizeof text, "%d-%m-%y", std::localtime(&now));
        today = text;
    }
    void TearDown() override
    {
        setHomePageSaver(previous);
        ConnectionOnSample::TearDown();
    }
    APath copy(const char* digits) const { return APath(folder, (std::string(digits) + ".htm").c_str()); }
    AHomePageSaver previous = nullptr;
    APath folder;
    std::string today;
};

TEST_F(HomePageOnSample, TheDaysCopyIsSavedOnceWithItsScriptsOff)
{
    // Before any copy: the default page beside the data, or nothing at all.
    const APath fallback = app->getMajSiblingFile("accueil.htm");
    EXPECT_STREQ(app->getLocalHomePageUrl().text(), "File:///");
    std::string fallbackFile;
    ASSERT_TRUE(VqLinuxPathOf(fallback.text(), &fallbackFile));
    writeText(fallbackFile, "<html>accueil</html>");
    EXPECT_STREQ(app->getLocalHomePageUrl().text(), app->makeFileUrl(fallback.path().text()).text());

    // An earlier day's copy, its companion folder with a sub-folder.
    access.copyName = "13-12-20";
    savePage(copy("131220"));
    gSaves = 0;
    EXPECT_STREQ(app->getLocalHomePageUrl().text(), app->makeFileUrl(copy("131220").path().text()).text());

    app->saveHomePageCopy();
    EXPECT_EQ(gSaves, 1);
    EXPECT_EQ(std::string(access.copyName.text()), today);
    std::string digits = today;
    digits.erase(std::remove(digits.begin(), digits.end(), '-'), digits.end());
    const APath page = copy(digits.c_str());
    ASSERT_TRUE(page.exists());
    EXPECT_FALSE(copy("131220").exists());
    const APath oldCompanion(folder, "131220_files");
    EXPECT_TRUE(oldCompanion.isDirectory());
    EXPECT_FALSE(APath(oldCompanion, "cadre.html").exists());
    EXPECT_FALSE(APath(oldCompanion, "sous").exists());
    // The saved pages start with the policy that keeps their scripts from running.
    const std::string policy = "<meta http-equiv=\"Content-Security-Policy\" content=\"script-src 'none'; "
                               "object-src 'none'\">\r\n";
    EXPECT_EQ(readFile(page),
              policy + "<html><body onload=\"go()\"><script>go()</script>jour 1</body></html>");
    const APath companion(folder, (digits + "_files").c_str());
    EXPECT_EQ(readFile(APath(companion, "cadre.html")), policy + "<script>x()</script>");
    EXPECT_EQ(readFile(APath(companion, "cadre.php")), policy + "<script>x()</script>");
    EXPECT_EQ(readFile(APath(APath(companion, "sous"), "cadre")), policy + "<script>x()</script>");
    EXPECT_EQ(readFile(APath(APath(companion, "sous"), "image.gif")), "GIF89a");
    EXPECT_EQ(readFile(APath(companion, "style.css")), "p{}");
    EXPECT_STREQ(app->getLocalHomePageUrl().text(), app->makeFileUrl(page.path().text()).text());

    // Twice on the same day: nothing changes.
    app->saveHomePageCopy();
    EXPECT_EQ(gSaves, 1);
    // The day's copy deleted by hand: written again.
    page.remove(0);
    app->saveHomePageCopy();
    EXPECT_EQ(gSaves, 2);
    EXPECT_EQ(readFile(page).rfind(policy, 0), 0u);
}

// The day's copy a full disk cuts short: the page not written, the page written but not
// the policy that keeps its scripts from running, or a frame of its folder that cannot take
// it. A cache the person is not told of; but no page of it may run its scripts, and what
// was written of a copy that is not there goes: the earlier day's copy stays, shown
// offline. The page kept its scripts on when the policy could not be written.
std::optional<vqtest::FileSizeLimit> gFullAfterSave;
uint64_t gRoomAfterSave = 0;
void savePageThenFill(const APath& file)
{
    savePage(file);
    std::string linux;
    ASSERT_TRUE(VqLinuxPathOf(file.text(), &linux));
    writeText(linux.substr(0, linux.size() - 4) + "_files/grand.html",
              "<script>" + std::string(600, 'x') + "</script>");
    gFullAfterSave.emplace(gRoomAfterSave);
}
void savePageButItsFile(const APath& file)
{
    savePage(file);
    file.remove(0);
}

TEST_F(HomePageOnSample, ADaysCopyTheDiskCutsShortRunsNoScriptAndLeavesNothingOfItself)
{
    std::string digits = today;
    digits.erase(std::remove(digits.begin(), digits.end(), '-'), digits.end());
    const APath page = copy(digits.c_str());
    const APath companion(folder, (digits + "_files").c_str());
    std::string folderLinux;
    ASSERT_TRUE(VqLinuxPathOf(folder.text(), &folderLinux));
    const std::string policy = "<meta http-equiv=\"Content-Security-Policy\"";
    const struct
    {
        const char* name;
        AHomePageSaver saver;
        uint64_t room;
        bool saved;
    } cases[] = {
        {"the page not written", savePageButItsFile, 0, false},
        {"no room for the page's policy", savePageThenFill, 120, false},
        {"no room for a frame's policy", savePageThenFill, 400, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        access.copyName = "13-12-20";
        savePage(copy("131220"));
        const std::string earlier = readFile(copy("131220"));
        if (companion.exists())
            app->emptyFolder(companion);
        if (page.exists())
            page.remove(0);
        setHomePageSaver(c.saver);
        gRoomAfterSave = c.room;
        app->saveHomePageCopy();
        gFullAfterSave.reset();
        EXPECT_EQ(page.exists(), c.saved);
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(folderLinux))
            if (entry.is_regular_file()) {
                files.push_back(entry.path().string());
                std::ifstream in(entry.path(), std::ios::binary);
                const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
                if (bytes.find("<script>") != std::string::npos &&
                    entry.path().string().find("131220") == std::string::npos)
                    EXPECT_EQ(bytes.rfind(policy, 0), 0u) << entry.path() << " runs its scripts";
                EXPECT_EQ(entry.path().filename().string().find("~vq"), std::string::npos)
                    << "left: " << entry.path();
            }
        if (c.saved) {
            EXPECT_EQ(std::string(access.copyName.text()), today);
            EXPECT_FALSE(APath(companion, "grand.html").exists());
            EXPECT_TRUE(APath(companion, "cadre.html").exists());
        } else {
            EXPECT_EQ(std::string(access.copyName.text()), "13-12-20");
            EXPECT_EQ(readFile(copy("131220")), earlier);
            EXPECT_STREQ(app->getLocalHomePageUrl().text(),
                         app->makeFileUrl(copy("131220").path().text()).text());
            for (const std::string& file : files)
                EXPECT_EQ(file.find(digits + "_files"), std::string::npos) << "left: " << file;
        }
    }
}

// The copy's name comes from the account record, a file of the person's that may be
// damaged or an earlier version's: one that leads out of the copies' folder, or that no
// path could hold, names no copy. The page shown is the default one, the new day's copy is
// saved, and nothing outside the folder is deleted.
TEST_F(HomePageOnSample, AStoredCopyNameThatIsNoPlainNameNamesNoCopy)
{
    const APath outside = folder.parent(1, nullptr);
    const APath victim(outside, "notes.htm");
    const APath victimFolder(outside, "notes_files");
    std::string victimFile, victimFolderLinux;
    ASSERT_TRUE(VqLinuxPathOf(victim.text(), &victimFile));
    ASSERT_TRUE(VqLinuxPathOf(victimFolder.text(), &victimFolderLinux));
    for (const std::string& name :
         {std::string("..\\notes"), std::string("../notes"), std::string(300, '1')}) {
        SCOPED_TRACE(name.substr(0, 20));
        writeText(victimFile, "<html>mes notes</html>");
        std::filesystem::create_directories(victimFolderLinux);
        writeText(victimFolderLinux + "/garde.txt", "garde");
        access.copyName = name.c_str();
        EXPECT_NO_THROW(EXPECT_STREQ(app->getLocalHomePageUrl().text(), "File:///"));
        gSaves = 0;
        EXPECT_NO_THROW(app->saveHomePageCopy());
        EXPECT_EQ(gSaves, 1);
        EXPECT_EQ(std::string(access.copyName.text()), today);
        EXPECT_EQ(readFile(victim), "<html>mes notes</html>");
        EXPECT_EQ(readFile(APath(victimFolder, "garde.txt")), "garde");
    }
}

TEST_F(HomePageOnSample, TheOnlinePageNeedsAConnectionAndTheRefreshOrTheForce)
{
    const std::string online = "http://www.vastoria.example/accueil.htm";
    const std::string local = app->getLocalHomePageUrl().text();
    struct Case
    {
        int16_t mode;
        int32_t refresh;
        int16_t force;
        bool isOnline;
    } cases[] = {{2, 0, 0, false}, {2, 0, 1, true}, {2, 1, 0, true}, {1, 1, 1, false}, {4, 1, 0, true}};
    for (const Case& c : cases) {
        access.mode = c.mode;
        app->fSettings->set(1010, c.refresh);
        EXPECT_EQ(std::string(app->getHomePageUrl(c.force).text()), c.isOnline ? online : local)
            << c.mode << c.refresh << c.force;
    }
}

// ---- search runs and the simple search ------------------------------------------------

// The documents of the sample whose title or text (or title alone) holds the word (ASCII,
// any case; with prefix, a word beginning so), read from the sample's sources: document n is
// the n-th article of the list.
std::set<int32_t> articlesWithWord(const std::string& word, bool titleOnly = false, bool prefix = false)
{
    std::ifstream list(VQ_SOURCE_DIR "/samples/articles.lst", std::ios::binary);
    std::set<int32_t> found;
    std::string line;
    int32_t n = 0;
    const auto lower = [](std::string text) {
        for (char& c : text)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    // The text without its markup: style codes ("/C"), link starts ("{r") and ends ("#6}").
    const auto plain = [](const std::string& text) {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i) {
            if ((text[i] == '/' && i + 1 < text.size() &&
                 std::isupper(static_cast<unsigned char>(text[i + 1]))) ||
                (text[i] == '{' && i + 1 < text.size())) {
                out += ' ';
                ++i;
            } else if (text[i] == '#') {
                while (i < text.size() && text[i] != '}')
                    ++i;
                out += ' ';
            } else {
                out += text[i];
            }
        }
        return out;
    };
    const auto holds = [&](const std::string& text) {
        const std::string t = lower(plain(text));
        for (size_t at = t.find(word); at != std::string::npos; at = t.find(word, at + 1)) {
            const bool before = at == 0 || !std::isalnum(static_cast<unsigned char>(t[at - 1]));
            const size_t end = at + word.size();
            const bool after = prefix || end == t.size() || !std::isalnum(static_cast<unsigned char>(t[end]));
            if (before && after)
                return true;
        }
        return false;
    };
    while (std::getline(list, line)) {
        if (line.empty() || line[0] == ';')
            continue;
        const std::string number = line.substr(0, line.find('|'));
        char name[16];
        std::snprintf(name, sizeof name, "%04d.txt", std::atoi(number.c_str()));
        const std::string text = apptest::readText(VQ_SOURCE_DIR "/samples/articles/" + std::string(name));
        if (holds(line.substr(line.rfind('|') + 1)) || (!titleOnly && holds(text)))
            found.insert(n);
        ++n;
    }
    return found;
}

std::set<int32_t> documentsOf(ALo* list)
{
    std::set<int32_t> docs;
    if (list)
        list->ensureOpen();
    if (list)
        for (int32_t d = list->first(); d != -1; d = list->next())
            docs.insert(d);
    return docs;
}

class SearchOnSample : public NavOnSample
{
public:
    void SetUp() override
    {
        NavOnSample::SetUp();
        // The result lists' files go into this run's temporary folder.
        ALo::rereadTempFolder();
        previousChooser = setPhonemChooser(nullptr);
    }
    void TearDown() override
    {
        setPhonemChooser(previousChooser);
        delete std::exchange(app->fPhoneticSearch, nullptr);
        NavOnSample::TearDown();
    }
    // The boxes shown since the mark, as "caption|text|type".
    std::vector<std::string> boxesSince(size_t mark) const
    {
        std::vector<std::string> out;
        const auto& boxes = vqtest::shownMessageBoxes();
        for (size_t i = mark; i < boxes.size(); ++i)
            out.push_back(boxes[i].caption + "|" + boxes[i].text + "|" + std::to_string(boxes[i].type));
        return out;
    }
    APhonemChooser previousChooser = nullptr;
};

// A word written with hyphens, as the titles and texts write it, finds the articles that
// hold it: the simple search and the full-text search cut it where the index did.
TEST_F(SearchOnSample, AHyphenatedWordFindsTheArticlesHoldingIt)
{
    for (const char* word : {"notre-dame", "mont-saint-michel", "al-andalus", "Notre-Dame"}) {
        SCOPED_TRACE(word);
        std::string lower = word;
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        const std::set<int32_t> expected = articlesWithWord(lower);
        ASSERT_FALSE(expected.empty());
        ALoResult* list = app->runFullTextSearch(word, 1, "");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(documentsOf(list), expected);
        delete list;
        const size_t before = vqtest::shownMessageBoxes().size();
        AVQLoSearchState* state = app->runSimpleSearch(1, word, 0);
        EXPECT_EQ(boxesSince(before), std::vector<std::string>{});
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(documentsOf(state->getFullList()), expected);
        ARefCounted::addRef(state);
        ARefCounted::release(state);
    }
}

// A word written with a ligature ("\x9Cuvre", "ch\x9Cur") is found however it is typed,
// with the ligature or its two letters: the articles that hold it, as their sources spell it.
TEST_F(SearchOnSample, AWordWithALigatureIsFoundWithItOrItsTwoLetters)
{
    const struct
    {
        const char* written;
        std::vector<const char*> typed;
    } cases[] = {
        {"\x9Cuvre", {"\x9Cuvre", "oeuvre", "\x8CUVRE", "OEUVRE"}},
        {"ch\x9Cur", {"ch\x9Cur", "choeur"}},
    };
    for (const auto& c : cases) {
        const std::set<int32_t> expected = articlesWithWord(c.written);
        ASSERT_FALSE(expected.empty()) << c.written;
        for (const char* typed : c.typed) {
            SCOPED_TRACE(typed);
            ALoResult* list = app->runFullTextSearch(typed, 1, "");
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(documentsOf(list), expected);
            delete list;
        }
    }
}

TEST_F(SearchOnSample, FullTextHitsAreTheArticlesHoldingTheWord)
{
    for (const char* word : {"canal", "seine", "bastille"}) {
        SCOPED_TRACE(word);
        const std::set<int32_t> expected = articlesWithWord(word);
        ASSERT_FALSE(expected.empty());
        for (int16_t secondHalf : {1, 0}) {
            ALoResult* list = app->runFullTextSearch(word, secondHalf, "");
            // The sample's form has one field: its first half is empty and finds nothing.
            if (!secondHalf) {
                EXPECT_EQ(list, nullptr);
                continue;
            }
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(documentsOf(list), expected);
            EXPECT_EQ(list->fCount, static_cast<int32_t>(expected.size()));
            EXPECT_NE(list->hasWeights(), 0) << "a query with words keeps the weights";
            delete list;
        }
    }
    EXPECT_EQ(app->runFullTextSearch("xylophone", 1, ""), nullptr);
    EXPECT_EQ(JQ_OnlineAccess, 0);

    // The index and the filter words are searched in the titles; a filter word is any word
    // that begins with the text.
    const struct
    {
        const char* text;
        bool prefix;
    } titled[] = {{"canal", false}, {"bastille", false}};
    for (const auto& t : titled) {
        ALoFile* index = app->runIndexSearch(t.text, 1, "");
        ASSERT_NE(index, nullptr) << t.text;
        EXPECT_EQ(documentsOf(index), articlesWithWord(t.text, true)) << t.text;
        delete index;
    }
    for (const char* text : {"bast", "cana", "Charlem"}) {
        ALoFile* filtered = app->searchFilterWords(text);
        ASSERT_NE(filtered, nullptr) << text;
        std::string lower = text;
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(documentsOf(filtered), articlesWithWord(lower, true, true)) << text;
        delete filtered;
    }
    EXPECT_EQ(app->getDataManager()->getCurrentSearch(), 18);
    EXPECT_EQ(app->runIndexSearch("xylophone", 1, ""), nullptr);
    EXPECT_EQ(app->searchFilterWords("xylo"), nullptr);
}

TEST_F(SearchOnSample, WordsCombineByTheFormsOperators)
{
    const std::set<int32_t> canal = articlesWithWord("canal");
    const std::set<int32_t> suez = articlesWithWord("suez");
    const std::set<int32_t> seine = articlesWithWord("seine");
    std::set<int32_t> both, either, without;
    std::set_intersection(canal.begin(), canal.end(), suez.begin(), suez.end(),
                          std::inserter(both, both.end()));
    std::set_union(canal.begin(), canal.end(), seine.begin(), seine.end(),
                   std::inserter(either, either.end()));
    std::set_difference(canal.begin(), canal.end(), suez.begin(), suez.end(),
                        std::inserter(without, without.end()));
    ASSERT_FALSE(both.empty());
    ASSERT_GT(either.size(), canal.size());
    ASSERT_FALSE(without.empty());
    const struct
    {
        const char* query;
        const std::set<int32_t>& expected;
    } cases[] = {
        {"canal ET suez", both},
        // Words side by side take the form's default operator, "ET".
        {"canal suez", both},
        {"canal OU seine", either},
        {"canal SAUF suez", without},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        ALoResult* list = app->runFullTextSearch(c.query, 1, "");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(documentsOf(list), c.expected);
        delete list;
    }
}

// A domain user's "@", a second disc's "(2)" and a deep folder in the private folder's path,
// which the engine's query text could not hold as they stand: the searches find the same
// articles, and the person sees no box.
class SearchFromAnOddPrivateFolder : public SearchOnSample
{
public:
    void SetUp() override
    {
        const std::string state = home.home() + "/jean@corp/Disque (2)/" + std::string(80, 'p') + "/state";
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        SearchOnSample::SetUp();
    }
};

TEST_F(SearchFromAnOddPrivateFolder, TheSearchesFindTheirArticles)
{
    apptest::ProgramErrors programs;
    apptest::ProgramsEndWatched watched;
    const size_t mark = vqtest::shownMessageBoxes().size();
    const std::set<int32_t> canal = articlesWithWord("canal");
    const std::set<int32_t> suez = articlesWithWord("suez");
    std::set<int32_t> both;
    std::set_intersection(canal.begin(), canal.end(), suez.begin(), suez.end(),
                          std::inserter(both, both.end()));
    ASSERT_FALSE(both.empty());
    const struct
    {
        const char* query;
        const std::set<int32_t>& expected;
    } cases[] = {{"suez", suez}, {"canal ET suez", both}};
    for (const auto& [query, expected] : cases) {
        SCOPED_TRACE(query);
        ALoResult* list = app->runFullTextSearch(query, 1, "");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(documentsOf(list), expected);
        delete list;
    }
    // As the home screen's search box runs it.
    app->searchAndShow(1, "suez", 0);
    AVQLoSearchState* shown = current()->getSearchState();
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(shown->getFullList(), nullptr);
    EXPECT_EQ(shown->getFullList()->fCount, static_cast<int32_t>(suez.size()));
    EXPECT_EQ(boxesSince(mark), std::vector<std::string>{});
}

TEST_F(SearchOnSample, TheCurrentQueriesAreThoseOfTheShownSearch)
{
    AString text;
    int16_t expression = -1;
    EXPECT_STREQ(app->getCurrentQueries(text, &expression).text(), "");
    EXPECT_EQ(expression, 0);

    app->searchAndShow(1, "canal", 0);
    AppState* shown = current();
    ASSERT_NE(shown->getSearchState(), nullptr);
    EXPECT_EQ(shown->getScreenMode(), 1);
    ASSERT_NE(shown->fLeftState, nullptr);
    EXPECT_EQ(shown->fLeftState->fMode, 1);
    EXPECT_STREQ(app->getCurrentQueries(text, &expression).text(),
                 shown->getSearchState()->getQueriesText().text());
    std::string queries = text.text();
    for (char& c : queries)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(queries.find("canal"), std::string::npos) << text.text();
    EXPECT_EQ(expression, 0);

    AVQLoSearchState* withExpression = new AVQLoSearchState();
    ALoArray* list = new ALoArray(*shown->getSearchState()->getFullList(), 0);
    list->fWords.addKey("a <EXPR> b");
    withExpression->setIndexList(list);
    shown->setSearchState(withExpression);
    app->getCurrentQueries(text, &expression);
    EXPECT_EQ(expression, 1);
}

TEST_F(SearchOnSample, TypedTextsBecomeSearchStatesOrSayWhyNot)
{
    const size_t mark = vqtest::shownMessageBoxes().size();
    struct Case
    {
        const char* typed;
        const char* query; // run query, or null when refused
        const char* box;   // "" for none
    } cases[] = {
        {"(canal)", "canal", ""},
        {"\"canal\" P/2", "canal ", ""},
        {"ca*", nullptr, "|Troncature trop courte|32"},
        {"le", nullptr, "|Mot vide|32"},
        {" (le), ", nullptr, "|Mot vide|32"},
        // Too short a truncation is said first.
        {"le a*", nullptr, "|Troncature trop courte|32"},
        {"xylophone", nullptr, "|Aucun r\xE9sultat|48"},
        {"", nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const size_t before = vqtest::shownMessageBoxes().size();
        AVQLoSearchState* state = app->runSimpleSearch(1, c.typed, 0);
        const std::vector<std::string> boxes = boxesSince(before);
        if (*c.box) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0], c.box);
        } else {
            EXPECT_TRUE(boxes.empty());
        }
        if (!c.query) {
            EXPECT_EQ(state, nullptr);
            continue;
        }
        ASSERT_NE(state, nullptr);
        EXPECT_STREQ(state->get(4).text(), c.typed);
        EXPECT_STREQ(state->get(3).text(), c.query);
        EXPECT_STREQ(state->fQuery.text(), c.query);
        EXPECT_EQ(documentsOf(state->getFullList()), articlesWithWord("canal"));
        EXPECT_EQ(documentsOf(state->getIndexList()), articlesWithWord("canal", true));
        ARefCounted::addRef(state);
        ARefCounted::release(state);
    }
    // The message area of the runs is hidden again.
    EXPECT_GT(vqtest::shownMessageBoxes().size(), mark);
}

TEST_F(SearchOnSample, AHandedOverSearchIsShownOnTheSearchScreen)
{
    const int16_t count = app->fFrame->getHistoryCount();
    app->searchAndShow(1, "le", 0);
    EXPECT_EQ(app->fFrame->getHistoryCount(), count) << "a refused search pushes nothing";
    app->searchAndShow(1, "bastille", 0);
    EXPECT_EQ(app->fFrame->getHistoryCount(), count + 1);
    const AVQLoSearchState* search = current()->getSearchState();
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(documentsOf(search->getFullList()), articlesWithWord("bastille"));
    EXPECT_STREQ(search->get(4).text(), "bastille");
    if (app->fSearchRequests) {
        EXPECT_STREQ(
            app->fSearchRequests->get(static_cast<int16_t>(app->fSearchRequests->count() - 1)).text(),
            "bastille");
    }
}

// The chooser answers as the reader would: takes the candidate given, or closes.
std::string gOffered;
std::string gPick;
void pickCandidate(APhonemLookup& lookup, const char* word)
{
    gOffered = word;
    for (int32_t row = 0; row < lookup.resultCount(); ++row)
        gOffered += std::string("|") + lookup.candidate(row).text();
    if (!gPick.empty())
        lookup.setChosenWord(gPick.c_str());
}

TEST_F(SearchOnSample, AMisspeltWordIsOfferedItsSoundAlikes)
{
    delete app->fPhoneticSearch;
    app->fPhoneticSearch = new APhonemLookup(1, 11, 0);
    setPhonemChooser(pickCandidate);
    // The phonetic base's headwords heard like the misspelt word, once each; two that
    // differ in case are two.
    ASSERT_EQ(app->fPhoneticSearch->lookup("saine"), 4);
    std::multiset<std::string> heard;
    for (int32_t row = 0; row < app->fPhoneticSearch->resultCount(); ++row)
        heard.insert(app->fPhoneticSearch->candidate(row).text());
    EXPECT_EQ(heard, (std::multiset<std::string>{"Seine", "scene", "seine", "sene"}));
    EXPECT_EQ(app->fPhoneticSearch->lookup(" saine "), 4) << "blanks at the ends are no second word";
    EXPECT_EQ(app->fPhoneticSearch->lookup("saine seine"), 0) << "several words get none";
    EXPECT_EQ(app->fPhoneticSearch->lookup("xqzw"), 0);
    // One query per lookup: the word's distinct pronunciations in byte order, joined by " OU ".
    const struct
    {
        const char* word;
        const char* query;
    } queries[] = {
        {"saine", "sen"},
        {"doigt", "dwa OU dwat"},
        {"maison", "meson OU meso~ OU mezon OU mezo~"},
    };
    for (const auto& q : queries) {
        app->fPhoneticSearch->lookup(q.word);
        ASearchContext* context = app->getDataManager()->getSearchContext(11);
        ASSERT_NE(context, nullptr);
        EXPECT_STREQ(context->getQueryField(1).text(), q.query) << q.word;
    }
    APhonemLookup transcriptions(0, 11, 0);
    EXPECT_EQ(transcriptions.lookup("saine"), 1);
    EXPECT_STREQ(transcriptions.candidate(0).text(), "sen");

    gPick = "seine";
    gOffered.clear();
    AVQLoSearchState* state = app->runSimpleSearch(1, "saine", 0);
    EXPECT_EQ(gOffered.rfind("saine|", 0), 0u) << gOffered;
    ASSERT_NE(state, nullptr);
    EXPECT_STREQ(state->get(4).text(), "seine");
    EXPECT_STREQ(state->get(3).text(), "seine");
    EXPECT_EQ(documentsOf(state->getFullList()), articlesWithWord("seine"));
    ARefCounted::addRef(state);
    ARefCounted::release(state);

    // Closed without a choice: nothing found, said once.
    gPick.clear();
    const size_t before = vqtest::shownMessageBoxes().size();
    EXPECT_EQ(app->runSimpleSearch(1, "saine", 0), nullptr);
    ASSERT_EQ(boxesSince(before).size(), 1u);
    EXPECT_EQ(boxesSince(before)[0], "|Aucun r\xE9sultat|48");
    // Turned off, or for two words, no offer is made.
    gOffered.clear();
    EXPECT_EQ(app->runSimpleSearch(1, "saine", 1), nullptr);
    EXPECT_EQ(app->runSimpleSearch(1, "saine xylophone", 0), nullptr);
    EXPECT_EQ(gOffered, "");
}

// A word spelt as it sounds is offered the title word written otherwise; the one picked finds
// every article that holds it: the sound-alike search's whole path.
TEST_F(SearchOnSample, AWordSpeltAsItSoundsFindsTheArticlesOfTheWordPicked)
{
    delete app->fPhoneticSearch;
    app->fPhoneticSearch = new APhonemLookup(1, 11, 0);
    setPhonemChooser(pickCandidate);
    const struct
    {
        const char* typed;
        const char* written;
    } cases[] = {
        {"eifel", "Eiffel"}, {"kamargue", "Camargue"}, {"pasteure", "Pasteur"}, {"moliaire", "Moli\xE8re"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string lower = c.written;
        for (char& ch : lower)
            ch = char(std::tolower(static_cast<unsigned char>(ch)));
        const std::set<int32_t> expected = articlesWithWord(lower);
        ASSERT_FALSE(expected.empty());
        gPick = c.written;
        gOffered.clear();
        AVQLoSearchState* state = app->runSimpleSearch(1, c.typed, 0);
        EXPECT_NE(("|" + gOffered + "|").find(std::string("|") + c.written + "|"), std::string::npos)
            << gOffered;
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(documentsOf(state->getFullList()), expected);
        ARefCounted::addRef(state);
        ARefCounted::release(state);
    }
    gPick.clear();
}

TEST_F(SearchOnSample, LongGlossaryWordsAndKeysAreRefusedWhole)
{
    // An index base of the sample looked up by its path, against the document base's own
    // lookup of the same base.
    const std::string index = vqtest::windowsPath(home.home() + "/installation/index/fssalle.abp");
    int16_t length = 0;
    const std::vector<std::string> keys = {"sm=salle_art_2", "sm=salle_biblio_2"};
    for (const std::string& key : keys) {
        const int32_t expected = app->fFsSalleBase->lookup(key.c_str(), &length);
        EXPECT_EQ(TheApp::findIndexKey(index.c_str(), key.c_str()), expected) << key;
    }
    EXPECT_EQ(TheApp::findIndexKey(index.c_str(), "absente"), -1);
    EXPECT_EQ(TheApp::findIndexKey(index.c_str(), std::string(200, 'A').c_str()), -1);
    EXPECT_EQ(app->findGlossaryWord(std::string(52, 'a').c_str()), -1);

    // Words are looked up in capitals, whatever case the page wrote them in.
    const int32_t bastille = app->findGlossaryWord("BASTILLE");
    ASSERT_GE(bastille, 0);
    EXPECT_EQ(app->findGlossaryWord("bastille"), bastille);
    EXPECT_EQ(app->findGlossaryWord("Bastille"), bastille);
    EXPECT_GE(app->findGlossaryWord("merle"), 0);
    EXPECT_NE(app->findGlossaryWord("merle"), bastille);
    EXPECT_THROW(TheApp::findIndexKey((index + ".absent").c_str(), "x"), AAssertError);
}

} // namespace
