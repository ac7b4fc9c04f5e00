// The application object's shared services on the sample installation: the style-sheet
// table with the font step of the screen, the relevance settings, the document types and
// display kinds, the text-object factories and the text conversions.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "app/application/media/dictionarydll.h"
#include "app/application/object/app.h"
#include "app/application/online/app_browserprefs.h"
#include "app/application/shared/app_textobj.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/records/udataman.h"
#include "app/frame/appclass.h"
#include "app/install/installsettings.h"
#include "app/tested_app_support.h"
#include "base/errors/berror.h"
#include "base/errors/pathlog.h"
#include "base/text/textfilter.h"
#include "document/docbase/jqdocbase.h"
#include "document/hits/ghotspot.h"
#include "document/model/gstyles.h"
#include "document/views/glist.h"
#include "document/views/gtile.h"
#include "document/views/gviews.h"
#include "framework/windows/wxframes.h"
#include "fw_window_support.h"
#include "platform/browser/browser_prefs.h"
#include "platform/dictionary/lexical.h"
#include "platform/kernel/module.h"
#include "platform/kernel/paths.h"
#include "platform/testing/testing.h"
#include "search/results/relevance.h"
#include "support/capture.h"
#include "support/isolated_home.h"
#include "support/resource_script.h"

namespace fs = std::filesystem;

namespace {

using apptest::readText;
using apptest::TestedApp;
using apptest::writeText;

// The browser layer lies above the application: its feature here is the engine's
// preference service and user agent alone, which is what the application's start uses.
class PrefsOnlyFeature : public AAppFeature
{
public:
    int32_t init(AApp*) override { return VqBrowserStart() ? 1 : 0; }
    int16_t term() override
    {
        VqBrowserStop();
        return 1;
    }
};

class PrefsOnlyBrowser : public ABrowserService
{
public:
    AAppFeature* makeFeature() override { return new PrefsOnlyFeature; }
    void getUserAgent(AAppFeature*, AString& out) override { out = VqBrowserUserAgent().c_str(); }
};

// The sample installed on the hard disk, started as the process entry starts it, with the
// data manager made.
class AppObjects : public ::testing::Test
{
public:
    void SetUp() override
    {
        vqtest::resetDisplayRecords();
        vqtest::resetInput();
        vqtest::setScreenSize(1024, 768);
        setenv("VQ_RUNTIME_DIR", (home.home() + "/run").c_str(), 1);
        AClassInfo::buildNameIndex();
        setBrowserService(&browser);
        fs::copy(VQ_BUILD_DIR "/samples", installation(), fs::copy_options::recursive);
        fs::create_directories(home.configFolder());
        writeText(home.configFolder() + "/vqv13.ini",
                  "InstallType=2\r\nHdVolume=\r\nHdDataPath=" + vqtest::windowsPath(installation()) + "\r\n");
    }

    void TearDown() override
    {
        apptest::uninstallSample(app);
        setBrowserService(nullptr);
    }

    std::string installation() const { return home.home() + "/installation"; }

    // Keyed texts and filter entries added to the description's template.
    void addToDescription(const std::string& strings, const std::string& paths = "")
    {
        std::string text = readText(installation() + "/vq.gen");
        // The keys the test sets itself or leaves out, whatever the sample gives them.
        for (const std::string& key : fDroppedKeys) {
            const std::string open = "<str id=\"" + key + "\">";
            for (size_t at = text.find(open); at != std::string::npos; at = text.find(open))
                text.erase(at, text.find("</str>", at) + 6 - at);
        }
        text = apptest::withKeyedTexts(text, strings);
        if (!paths.empty())
            text.replace(text.find("<filter id=\"TEXTE\""), 0, paths);
        writeText(home.configFolder() + "/vq.gen", text);
    }

    // The relevance keys, which the sample's description gives.
    std::vector<std::string> fDroppedKeys;
    void dropRelevanceKeys()
    {
        fDroppedKeys = {"PERTINENCE", "STPERT_RM", "STPERT_PC", "STPERT_RG", "STPERT_IT"};
    }

    void start()
    {
        if (!fs::exists(home.configFolder() + "/vq.gen"))
            fs::copy_file(installation() + "/vq.gen", home.configFolder() + "/vq.gen");
        app = new TestedApp();
        app->callAppMain(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
        ASSERT_TRUE(app->canStart());
        initObject(static_cast<AObject*>(app));
        ASSERT_NE(app->makeDataManager(gDocBase), nullptr);
    }

    // The sample's style file, with the colours the factories read, as the user's.
    void installStyles()
    {
        std::string styles = readText(installation() + "/vqstyles.xml");
        styles.replace(styles.find("<Color Prefix=\"1\""), 0,
                       "<Color Prefix=\"7\" Rgb=\"#070707\"/><Color Prefix=\"8\" Rgb=\"#080808\"/>"
                       "<Color Prefix=\"15\" Rgb=\"#0f0f0f\"/>");
        fs::create_directories(home.home() + "/data/Vastoria");
        writeText(home.home() + "/data/Vastoria/vqstyles.xml", styles);
    }

    vqtest::IsolatedHome home;
    PrefsOnlyBrowser browser;
    TheApp* app = nullptr;
};

// The size of the first font of a sheet.
int16_t firstFontSize(AStyleSheet* sheet)
{
    return sheet->fFonts.begin()->second->fFont.getSpec().size;
}

TEST_F(AppObjects, FontStepFollowsTheScreenWidthClass)
{
    addToDescription("<str id=\"FONT_ADJUST_WIN_800\">x1</str><str id=\"FONT_ADJUST_WIN_1024\">2</str>"
                     "<str id=\"FONT_ADJUST_WIN_1152\">3</str><str id=\"FONT_ADJUST_WIN_MORE\">-1</str>");
    start();
    struct Case
    {
        int width;
        int32_t step;
    } cases[] = {{640, 0},  {800, 0},  {801, 2},  {1024, 2}, {1025, 3},
                 {1152, 3}, {1153, 0}, {1280, 0}, {1281, -1}};
    for (const Case& c : cases) {
        vqtest::setScreenSize(c.width, 768);
        EXPECT_EQ(app->getFontAdjustment(), c.step) << c.width;
    }
}

TEST_F(AppObjects, StyleSheetsAreReadWithTheStepOfTwoScreenWidths)
{
    addToDescription("<str id=\"FONT_ADJUST_WIN_1024\">2</str>");
    // The user's configuration holds the style file; the current folder holds another,
    // which must not be read.
    const std::string styles = readText(installation() + "/vqstyles.xml");
    fs::create_directories(home.home() + "/data/Vastoria");
    writeText(home.home() + "/data/Vastoria/vqstyles.xml", styles);
    fs::create_directories(home.home() + "/elsewhere");
    std::string planted = styles;
    planted.replace(planted.find("Size=\"11\""), 9, "Size=\"30\"");
    writeText(home.home() + "/elsewhere/vqstyles.xml", planted);
    const fs::path previous = fs::current_path();
    fs::current_path(home.home() + "/elsewhere");
    start();

    vqtest::setScreenSize(1280, 1024);
    app->loadStyleSheets();
    ASSERT_NE(app->fStyleSheets, nullptr);
    AStyleSheet* plain = app->fStyleSheets->getStyleSheet(1);
    ASSERT_NE(plain, nullptr);
    const int16_t size1280 = firstFontSize(plain);
    EXPECT_EQ(size1280, 11) << "no step for 1280 pixels: the size of the user's file";

    vqtest::setScreenSize(1024, 768);
    app->loadStyleSheets();
    AStyleSheet* larger = app->fStyleSheets->getStyleSheet(1);
    ASSERT_NE(larger, nullptr);
    EXPECT_EQ(firstFontSize(larger), size1280 + 2);
    EXPECT_EQ(app->fStyleSheets->getStyleSheet(99), nullptr);
    fs::current_path(previous);
}

// The data manager is made once: asked again, it is the same one, tied to no disc; the
// hard-disk installation ties none from the first.
TEST_F(AppObjects, TheDataManagerIsMadeOnceAndAskedAgainTiesNoDisc)
{
    start();
    AVQDataManager* made = app->getDataManager();
    EXPECT_EQ(made->fCurrentDisc, -1);
    EXPECT_EQ(gAppDataManager, made);
    made->fCurrentDisc = 0;
    EXPECT_EQ(app->makeDataManager(gDocBase), made);
    EXPECT_EQ(made->fCurrentDisc, -1);
}

TEST_F(AppObjects, RelevanceSettingsKeepTheirPlacesAndTheFilter)
{
    dropRelevanceKeys();
    addToDescription("<str id=\"STPERT_RM\">TITRES</str><str id=\"STPERT_RG\">LIEUX</str>"
                     "<str id=\"STPERT_IT\">THEMES</str><str id=\"PERTINENCE\">1</str>",
                     "<filter id=\"PERTMAJ\"><platform plat=\"win\">texte</platform></filter>");
    start();
    app->loadRelevanceSettings();
    EXPECT_STREQ(app->fRelevanceFields[0].text(), "TITRES");
    EXPECT_STREQ(app->fRelevanceFields[1].text(), "") << "an absent key keeps its place";
    EXPECT_STREQ(app->fRelevanceFields[2].text(), "LIEUX");
    EXPECT_STREQ(app->fRelevanceFields[3].text(), "THEMES");
    EXPECT_EQ(app->fRelevanceMode, 1);
    ASSERT_NE(app->fRelevanceFilter, nullptr);
    EXPECT_NE(app->fRelevanceFilter->compiledFilter(), nullptr);
}

TEST_F(AppObjects, RelevanceModeIsZeroWithoutTheKey)
{
    dropRelevanceKeys();
    addToDescription("", "<filter id=\"PERTMAJ\"><platform plat=\"win\">texte</platform></filter>");
    start();
    app->loadRelevanceSettings();
    EXPECT_EQ(app->fRelevanceMode, 0);
    for (const AString& field : app->fRelevanceFields)
        EXPECT_STREQ(field.text(), "");
}

// The sample's filters go byte by byte: a list's ranker, past the entries it ranks through
// them, ranks each entry as a ranker of its own does, ligatures, accents and the
// non-breaking space included.
TEST_F(AppObjects, ARankedListFiltersItsEntriesAsEachAloneIs)
{
    dropRelevanceKeys();
    addToDescription("<str id=\"STPERT_RM\">/RM</str><str id=\"STPERT_PC\">/PC</str>"
                     "<str id=\"STPERT_RG\">/RG</str><str id=\"STPERT_IT\">/IT</str>",
                     "<filter id=\"PERTMAJ\"><platform plat=\"win\">texte</platform></filter>");
    start();
    app->loadRelevanceSettings();
    const ATextFilter* filter = app->fRelevanceFilter;
    ASSERT_TRUE(gRelevanceFiltersBytewise(filter));
    const char* entries[] = {
        "C\xe6sar",
        "Caesar /RM (C\xe9sar)",
        "\x8cuvres /PC r\xe9unies [oeuvres]",
        "\xc6gypte\xa0"
        "ancienne",
        "le\xa0"
        "c\x9cur /IT coeur",
        "Nil, Seine /RG fleuves",
        "\xa0"
        "coeur\xa0",
        "",
    };
    const char* queries[] = {"caesar", "Caesar", "oeuvres", "AEgypte", "ancienne", "coeur", "fleuves"};
    for (const char* query : queries) {
        const AEntryRanker ranker(query, filter);
        for (int32_t ranked = 0; ranked < 2 * AEntryRanker::kEntriesBeforeTable;)
            for (const char* entry : entries) {
                EXPECT_EQ(ranker.rank(AString(entry)), rankEntryMatch(query, AString(entry), filter))
                    << query << " in " << entry << " after " << ranked;
                ++ranked;
            }
    }
}

class TextObjects : public AppObjects
{
public:
    void SetUp() override
    {
        AppObjects::SetUp();
        installStyles();
        start();
        app->loadStyleSheets();
        window = new fwtest::TestWindow(app, 300, 120);
    }
    void TearDown() override
    {
        delete window;
        AppObjects::TearDown();
    }
    ARendererView* newView()
    {
        auto* view = initObject(new AStandardView(window->view, 0, AResizeRect(ARect(0, 0, 300, 120))));
        EXPECT_NE(view->getRendererLayer(), nullptr);
        return view;
    }

    fwtest::TestWindow* window = nullptr;
};

constexpr uint32_t kGrey8 = RGB(8, 8, 8), kGrey15 = RGB(15, 15, 15);

TEST_F(TextObjects, LineListsTakeTheSheetsColoursAndTheFirstDrawsARule)
{
    ARendererView* view = newView();
    ALineList* list = app->createLineList(view, 1, 1);
    EXPECT_EQ(view->getRendererLayer()->getRenderer(), list);
    EXPECT_EQ(list->styleSheet(), app->fStyleSheets->getStyleSheet(1));
    EXPECT_EQ(list->fColors[0] & 0xFFFFFF, kGrey8);
    EXPECT_EQ(list->fColors[1], 0xFE000000u);
    // The sample's sheet 1 gives the pop-ups' chosen-entry colour 7; colours 8 and 15 fall back.
    EXPECT_EQ(list->fColors[2] & 0xFFFFFF, RGB(0x2d, 0x5f, 0x95));
    EXPECT_EQ(list->fColors[3] & 0xFFFFFF, kGrey15);
    EXPECT_EQ(list->fTrackFlags & 0x80, 0);
    EXPECT_EQ(list->fTextStyle.fFlags & 0x300, 0x300);
    EXPECT_EQ(list->fSettings & 0x840, 0x40);
    EXPECT_EQ(list->fRunMode, 1);
    EXPECT_EQ(list->layoutMargin(), 0);
    EXPECT_EQ(list->cursorFor(3), 310);
    EXPECT_EQ(list->cursorFor(2), 311);
    EXPECT_EQ(view->viewSetting(), 0);

    ALineList* second = app->createLineList2(view, 0, 1);
    EXPECT_EQ(second->fColors[3], 0xFF000000u) << "no rule under the rows";
    EXPECT_EQ(second->fColors[0] & 0xFFFFFF, kGrey8);
    EXPECT_EQ(second->fTextStyle.fFlags & 0x300, 0x100);
}

TEST_F(TextObjects, TextObjectHotspotsAndTiles)
{
    ARendererView* view = newView();
    AAppTextObject* text = app->createTextObject(view, nullptr, 1);
    EXPECT_EQ(text->fColors[1], 0x02000080u);
    EXPECT_EQ(text->fColors[0] & 0xFFFFFF, kGrey8);
    EXPECT_EQ(text->fColors[3], 0xFF000000u);
    EXPECT_EQ(text->fTrackFlags & 0x11, 0x10);
    EXPECT_EQ(text->fLayoutValues[0], 3);
    EXPECT_EQ(text->fLayoutValues[1], -1);
    EXPECT_EQ(text->fExportMode, 1);
    EXPECT_EQ(text->cursorFor(3), 310);

    ARendererView* picture = newView();
    AHotspotList* hotspots = app->createHotspotObject(picture);
    for (int32_t kind : {1, 2, 3})
        EXPECT_EQ(hotspots->cursorFor(kind), 120) << kind;
    EXPECT_EQ(hotspots->fCursors[0x80000001u], 220);

    ARendererView* tileView = newView();
    ATileList* tiles = app->createTileList(tileView, 1);
    const int16_t slots[5] = {1, -1, 1, 0, 1};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tiles->fLayoutValues[i], slots[i]) << i;
    EXPECT_EQ(tiles->fSettings & 0x41, 0x41);
    EXPECT_EQ(tiles->fTextStyle.fFlags & 0x300, 0x100);
    EXPECT_EQ(tileView->viewSetting(), 1) << "the tile list leaves the view's setting";
}

TEST_F(TextObjects, MissingSheetLeavesTheDefaultColoursAndStyles)
{
    ARendererView* view = newView();
    ALineList* list = app->createLineList(view, 0, 99);
    const uint32_t defaults[4] = {0xFD000000, 0xFE000000, 0xFD000000, 0xFF000000};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list->fColors[i], defaults[i]) << i;
    EXPECT_EQ(list->fRunMode, 1) << "the other settings are given all the same";

    AAppTextObject* text = app->createTextObject(view, nullptr, 99);
    EXPECT_EQ(text->fColors[0], 0xFD000000u);
    ATileList* tiles = app->createTileList(view, 99);
    EXPECT_EQ(tiles->fColors[2], 0xFD000000u);

    // A view without a renderer layer is refused.
    auto* bare = initObject(new ARendererView(window->view, 2, AResizeRect(ARect(0, 0, 10, 10))));
    EXPECT_THROW(app->createLineList(bare, 0, 1), AError);
}

// A list of forty rows in a view that shows a few of them; the rows' keys are their offsets.
class TextPositions : public TextObjects
{
protected:
    void SetUp() override
    {
        TextObjects::SetUp();
        std::string rows;
        for (int i = 0; i < 40; ++i) {
            keys.push_back(static_cast<int32_t>(rows.size()));
            rows += "ligne " + std::to_string(i) + "#" + std::to_string(i) + "\n";
        }
        list = app->createLineList(newView(), 0, 1);
        list->setModelFromLineText(rows.c_str(), nullptr);
        list->prepare();
    }
    // The rows shown, first to last, as row numbers.
    std::pair<int, int> shownRows()
    {
        auto row = [&](int32_t key) {
            return static_cast<int>(std::upper_bound(keys.begin(), keys.end(), key) - keys.begin()) - 1;
        };
        return {row(list->getTopItem()), row(list->getBottomItem())};
    }
    int selectedRow()
    {
        const int32_t key = list->firstSelectedItem();
        return key < 0 ? -1 : static_cast<int>(std::find(keys.begin(), keys.end(), key) - keys.begin());
    }

    std::vector<int32_t> keys;
    ALineList* list = nullptr;
};

TEST_F(TextPositions, APlaceSavedInAStateComesBack)
{
    list->selectOnly(keys[4]);
    list->scrollToOffset(keys[10]);
    APaneState state;
    app->saveTextPosition(list, &state, 9, 10);
    EXPECT_EQ(state.getUserInfo(9, -1), keys[10]);
    EXPECT_EQ(state.getUserInfo(10, -1), keys[4] + 1) << "the selected entry plus one";

    list->selectOnly(-1);
    list->scrollToOffset(0);
    state.fNew = 0;
    app->restoreTextPosition(list, &state, 9, 10, 0, 1);
    EXPECT_EQ(selectedRow(), 4);
    EXPECT_EQ(shownRows().first, 10);

    // Without a selection 0 is kept, and nothing is selected when it comes back.
    list->selectOnly(-1);
    app->saveTextPosition(list, &state, 9, 10);
    EXPECT_EQ(state.getUserInfo(10, -1), 0);
    list->selectOnly(keys[2]);
    app->restoreTextPosition(list, &state, 9, 10, 1, 0);
    EXPECT_EQ(selectedRow(), 2) << "no stored entry leaves the selection";
}

TEST_F(TextPositions, AStateNeverSavedOrNotYetShown)
{
    list->scrollToOffset(keys[20]);
    APaneState fresh;
    app->restoreTextPosition(list, &fresh, 9, 10, 0, 1);
    EXPECT_EQ(shownRows().first, 20) << "a new state leaves the text as it is";

    const int selected = selectedRow();
    app->restoreTextPosition(list, &fresh, 9, 10, 0, 0);
    EXPECT_EQ(shownRows().first, 0);
    EXPECT_EQ(selectedRow(), selected) << "nothing stored, nothing selected";
    EXPECT_TRUE(fresh.fUserInfo.seek(9)) << "missing keys are entered with 0";
    EXPECT_EQ(fresh.getUserInfo(10, -1), 0);

    // No text or no state: nothing happens.
    app->saveTextPosition(nullptr, &fresh, 9, 10);
    app->saveTextPosition(list, nullptr, 9, 10);
    app->restoreTextPosition(nullptr, &fresh, 9, 10, 1, 0);
    EXPECT_EQ(app->scrollEntryToCentre(nullptr, 3), 0);
    EXPECT_EQ(app->scrollEntryToCentre(list, -1), 0);
}

TEST_F(TextPositions, AnEntryOutOfViewComesToTheMiddleOnlyFromAGivenPlace)
{
    // Scroll position 0: the text's start stays, even with the entry out of view.
    app->selectAndShowLine(list, 0, keys[30]);
    EXPECT_EQ(selectedRow(), 30);
    EXPECT_EQ(shownRows().first, 0);

    // A place given and the entry out of view: the entry comes to the middle.
    app->selectAndShowLine(list, keys[2], keys[30]);
    std::pair<int, int> shown = shownRows();
    ASSERT_LE(shown.first, 30);
    ASSERT_GE(shown.second, 30);
    EXPECT_LE(std::abs((shown.first + shown.second) / 2 - 30), 1) << shown.first << "-" << shown.second;

    // -1 for both leaves the text as it was.
    app->selectAndShowLine(list, -1, -1);
    EXPECT_EQ(shownRows(), shown);
    EXPECT_EQ(selectedRow(), 30);
}

TEST_F(TextPositions, CentringAnEntry)
{
    EXPECT_EQ(app->scrollEntryToCentre(list, keys[25]), 1);
    const std::pair<int, int> shown = shownRows();
    ASSERT_LT(shown.first, shown.second);
    EXPECT_LE(std::abs((shown.first + shown.second) / 2 - 25), 1) << shown.first << "-" << shown.second;

    // Near the start there is no room above: the text starts at its top.
    EXPECT_EQ(app->scrollEntryToCentre(list, keys[1]), 1);
    EXPECT_EQ(shownRows().first, 0);
}

TEST_F(AppObjects, BrowserStartWritesTheProductsPreferences)
{
    addToDescription("<str id=\"NET_AGENT\">Vastoria/13</str>");
    // A previous run left the pop-ups' first time on.
    fs::create_directories(home.configFolder() + "/browser");
    writeText(home.configFolder() + "/browser/prefs", "b\tprivacy.popups.firstTime\t1\n");
    start();
    app->startBrowser();
    ASSERT_NE(app->fBrowserEngine, nullptr);

    AString agent;
    EXPECT_EQ(JqMozillaGetCharPref("general.useragent.override", agent), 0);
    EXPECT_EQ(std::string(agent.text()), VqBrowserUserAgent() + " - Vastoria/13");
    int16_t firstTime = 1;
    ASSERT_EQ(VqBrowserPrefService()->GetBoolPref("privacy.popups.firstTime", &firstTime), 0);
    EXPECT_EQ(firstTime, 0);
    // Every preference written is in the file at once, and nothing else is written.
    const std::string file = readText(home.configFolder() + "/browser/prefs");
    EXPECT_NE(file.find("b\tprivacy.popups.firstTime\t0\n"), std::string::npos) << file;
    EXPECT_NE(file.find("general.useragent.override"), std::string::npos) << file;
    EXPECT_EQ(VqBrowserPrefService()->fValues.size(), 3u) << "the marker, the pop-ups and the agent";

    // The proxy preferences read as the engine holds them: a missing one gives 0.
    int32_t port = 5;
    EXPECT_LT(JqMozillaGetIntPref("network.proxy.http_port", port), 0);
    EXPECT_EQ(port, 0);
}

TEST_F(AppObjects, BrowserStartWritesNoOverrideForAnAgentTheEngineNamesAlready)
{
    // The sample names an agent of its own: the empty key stands for none.
    for (const char* agent : {"<str id=\"NET_AGENT\">AppleWebKit</str>", "<str id=\"NET_AGENT\"></str>"}) {
        addToDescription(agent);
        start();
        app->startBrowser();
        AString override("untouched");
        EXPECT_LT(JqMozillaGetCharPref("general.useragent.override", override), 0) << agent;
        EXPECT_STREQ(override.text(), "") << agent;
        int16_t firstTime = 1;
        EXPECT_EQ(VqBrowserPrefService()->GetBoolPref("privacy.popups.firstTime", &firstTime), 0);
        EXPECT_EQ(firstTime, 0);
        TearDown();
        fs::remove_all(installation());
        fs::remove_all(home.configFolder());
        SetUp();
    }
    // Without a running engine nothing is read or written.
    AString text("kept");
    EXPECT_LT(JqMozillaSetCharPref("x.y", "z"), 0);
    EXPECT_LT(JqMozillaGetCharPref("x.y", text), 0);
    EXPECT_STREQ(text.text(), "kept");
}

// The proxy the engine holds goes to the trace at the start, only while the online log is
// open: an absent preference reads as the engine reports it.
TEST_F(AppObjects, BrowserStartTracesTheProxyOnlyWhileTheLogIsOpen)
{
    struct Case
    {
        const char* what;
        const char* prefs; // the engine's preference file before the start
        bool log;
        const char* trace;
    };
    const Case cases[] = {
        {"no log", "c\tnetwork.proxy.http\tproxy.example\n", false, ""},
        {"a manual proxy",
         "c\tnetwork.proxy.http\tproxy.example\ni\tnetwork.proxy.http_port\t8080\n"
         "i\tnetwork.proxy.type\t1\n",
         true,
         "Lecture des preferences proxy Mozilla \nnetwork.proxy.http \t\t= proxy.example\n"
         "network.proxy.http_port = 8080\nnetwork.proxy.type \t\t= 1\n"},
        {"no proxy", "", true,
         "Lecture des preferences proxy Mozilla \nnetwork.proxy.http \t\t= \n"
         "network.proxy.http_port = 0\nnetwork.proxy.type \t\t= 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::create_directories(home.configFolder() + "/browser");
        writeText(home.configFolder() + "/browser/prefs", c.prefs);
        start();
        if (c.log)
            ASSERT_TRUE(app->openLog("vqnet.log"));
        EXPECT_EQ(app->isLogOpen(), c.log);
        {
            basetest::ErrorStreamCapture errors;
            app->startBrowser();
            EXPECT_EQ(errors.stream.text, c.trace);
        }
        TearDown();
        fs::remove_all(installation());
        fs::remove_all(home.configFolder());
        SetUp();
    }
}

// Every value set is written at once, the same value set again too, so that it outlasts
// whatever ends the run; a refused one writes nothing. A flag is stored as 1 or 0.
TEST(BrowserPreferences, EverySetIsSavedAtOnce)
{
    vqtest::IsolatedHome home;
    ASSERT_TRUE(VqBrowserStart());
    nsIPref* prefs = VqBrowserPrefService();
    ASSERT_NE(prefs, nullptr);
    struct Step
    {
        const char* what;
        std::function<void()> set;
        int32_t saves; // after the step
    };
    const Step steps[] = {
        {"a new text", [] { JqMozillaSetCharPref("a.text", "one"); }, 1},
        {"the same text", [] { JqMozillaSetCharPref("a.text", "one"); }, 2},
        {"another text", [] { JqMozillaSetCharPref("a.text", "two"); }, 3},
        {"a new number", [] { JqMozillaSetIntPref("a.number", 7); }, 4},
        {"the same number", [] { JqMozillaSetIntPref("a.number", 7); }, 5},
        {"a flag", [] { JqMozillaSetBoolPref("a.flag", 1); }, 6},
        {"the same flag", [] { JqMozillaSetBoolPref("a.flag", 5); }, 7},
        {"the number as a flag", [] { JqMozillaSetBoolPref("a.number", 1); }, 8},
        {"a refused name", [] { JqMozillaSetIntPref("", 1); }, 8},
        {"the proxy type", [] { JqMozillaSetIntPref("network.proxy.type", 1); }, 9},
        {"the three proxy values",
         [] {
             JqMozillaSetCharPref("network.proxy.http", "proxy.example");
             JqMozillaSetIntPref("network.proxy.http_port", 8080);
             JqMozillaSetIntPref("network.proxy.type", 1);
         },
         12},
        {"a flag of 2", [] { JqMozillaSetBoolPref("b.flag", 2); }, 13},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.set();
        EXPECT_EQ(prefs->saveCount(), step.saves);
    }
    // The file holds every value, as the engine reads it at its next start.
    const std::string written = prefs->serialize();
    VqBrowserStop();
    ASSERT_TRUE(VqBrowserStart());
    EXPECT_EQ(VqBrowserPrefService()->serialize(), written);
    std::string text;
    EXPECT_EQ(VqBrowserPrefService()->GetCharPref("network.proxy.http", &text), kBrowserOk);
    EXPECT_EQ(text, "proxy.example");
    int32_t number = 0;
    EXPECT_EQ(VqBrowserPrefService()->GetIntPref("network.proxy.http_port", &number), kBrowserOk);
    EXPECT_EQ(number, 8080);
    int16_t flag = 0;
    EXPECT_EQ(VqBrowserPrefService()->GetBoolPref("b.flag", &flag), kBrowserOk);
    EXPECT_EQ(flag, 1);
    VqBrowserStop();
}

TEST(DocumentTypes, DisplayKindsAndTheirPanes)
{
    struct Case
    {
        int16_t type;
        int16_t kind; // with the default kind 5
        int16_t pane;
    } cases[] = {
        {0, 0, 1203},  {4, 0, 1203},  {18, 0, 1203}, {26, 0, 1203}, {68, 0, 1203}, {5, 5, 0},
        {11, 5, 0},    {15, 5, 0},    {70, 5, 0},    {13, 2, 3006}, {71, 2, 3006}, {19, 8, 3005},
        {12, 1, 3005}, {24, 1, 3005}, {17, 5, 0},    {20, 5, 0},    {-3, 5, 0},
    };
    for (const Case& c : cases) {
        const int16_t kind = TheApp::displayKindOfType(c.type, 5);
        EXPECT_EQ(kind, c.kind) << "type " << c.type;
        EXPECT_EQ(TheApp::paneIdForDocType(kind), c.pane) << "type " << c.type;
    }
    struct Pane
    {
        int16_t kind, pane;
    } panes[] = {{0, 1203}, {1, 3005}, {2, 3006}, {3, 3006}, {4, 0},  {5, 0},
                 {6, 0},    {7, 3007}, {8, 3005}, {9, 1212}, {10, 0}, {-1, 0}};
    for (const Pane& p : panes)
        EXPECT_EQ(TheApp::paneIdForDocType(p.kind), p.pane) << "kind " << p.kind;
}

TEST_F(AppObjects, NegativeDocumentIsAnArticleWithTheDefaultKindAndMediaNeedNoDisc)
{
    start();
    EXPECT_EQ(app->getDocType(-1), 0);
    EXPECT_TRUE(app->isArticleDoc(-1));
    EXPECT_EQ(app->docDisplayKind(-1, 7), 7);
    EXPECT_EQ(app->gDefaultDocType, 0);
    // Off the CD edition every document's media can be read without a disc.
    EXPECT_EQ(app->ensureMediaDisc(3), 1);
}

TEST(TextConversions, EscapingAndStripping)
{
    EXPECT_STREQ(TheApp::escapeChars("a*b", "&<>*[]|").text(), "a\\*b");
    EXPECT_STREQ(TheApp::escapeChars("", "&<>*[]|").text(), "");
    EXPECT_STREQ(TheApp::escapeChars("plain", "&<>").text(), "plain");
    EXPECT_STREQ(TheApp::escapeChars("a/b//", "/").text(), "a\\/b\\/\\/");
    // A bar and an asterisk get a backslash each; a backslash already there is left alone.
    EXPECT_STREQ(TheApp::escapeChars("a|b*c\\d", "&<>*[]|").text(), "a\\|b\\*c\\d");

    struct Case
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"/BTitre/$suite", "Titre\nsuite"},
        {"a\\/b", "a/b"},
        {"x/", "x"},
        {"/Fdebut", "debut"},
        {"a\\\\b", "ab"},
        {"a\\/$b", "a\nb"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(TheApp::stripInlineCodes(c.in).text(), c.out) << c.in;

    EXPECT_STREQ(TheApp::stripStyleCodes("/@S12/mot").text(), "mot");
    EXPECT_STREQ(TheApp::stripStyleCodes("a/@S/b/@S3/c").text(), "abc");
    EXPECT_STREQ(TheApp::stripStyleCodes("/@X/mot").text(), "/@X/mot");
}

TEST(TextConversions, StringListEntriesCountFromOne)
{
    EXPECT_STREQ(getResourceText(1400, 5, 0).text(), "Voulez-vous vraiment quitter ?");
    EXPECT_STREQ(getResourceText(1400, 5, 1).text(), "Voulez-vous vraiment quitter ?");
    EXPECT_STREQ(getResourceText(1400, 1, 1).text(), "");
}

// A dollar sign breaks the line only when the caller asks; entries count from one.
TEST(TextConversions, StringListEntriesBreakAtTheirDollarSignsOnRequest)
{
    vqtest::IsolatedHome home;
    TheApp* app = new TheApp();
    const vqtest::CompileResult built = vqtest::compileResourceScript(
        home.dir(), "lines.vqr", "strings 1401 { \"Premier$second\" \"Sans coupure\" \"$a$$b$\" }\n");
    ASSERT_EQ(built.exitCode, 0) << built.errors;
    HMODULE library = LoadLibraryA(("Z:" + built.container).c_str());
    ASSERT_NE(library, nullptr);
    const HMODULE own = app->getInstanceHandle();
    app->setInstanceHandle(library);
    // Each entry as it stands, then with its line breaks.
    const std::vector<std::vector<const char*>> entries = {{"Premier$second", "Premier\nsecond"},
                                                           {"Sans coupure", "Sans coupure"},
                                                           {"$a$$b$", "\na\n\nb\n"},
                                                           {"", ""}};
    for (int16_t entry = 1; entry <= int16_t(entries.size()); ++entry)
        for (int16_t breaks = 0; breaks <= 1; ++breaks)
            EXPECT_STREQ(getResourceText(1401, entry, breaks).text(), entries[entry - 1][breaks])
                << entry << " " << breaks;
    app->setInstanceHandle(own);
    FreeLibrary(library);
    deleteObject(app);
}

TEST_F(AppObjects, InlineCodesRefuseTooLongAText)
{
    start();
    std::string longest(31999, 'a');
    EXPECT_EQ(TheApp::stripInlineCodes(longest.c_str()).length(), 31999u);
    std::string tooLong(32000, 'a');
    EXPECT_THROW(TheApp::stripInlineCodes(tooLong.c_str()), AError);
    EXPECT_THROW(TheApp::stripInlineCodes(nullptr), AError);
}

} // namespace

// The dictionary link on the sample's dictionary, and on a description whose files are
// missing.
class DictionaryLink : public AppObjects
{
public:
    void TearDown() override
    {
        if (dictionary.fLoaded)
            dictionary.close();
        delete gTempFileLog;
        gTempFileLog = nullptr;
        AppObjects::TearDown();
    }
    std::vector<std::string> boxTexts()
    {
        std::vector<std::string> texts;
        for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes()) {
            EXPECT_EQ(box.caption, "Erreur");
            EXPECT_EQ(box.type, 0x30u);
            texts.push_back(box.text);
        }
        return texts;
    }
    // The description names another file as the dictionary's library, or as one of its
    // two files.
    void nameTheLibrary(const std::string& name) { nameTheFile("DICO_DLL", "lexical.so", name); }
    void nameTheFile(const std::string& key, const std::string& sampleName, const std::string& name)
    {
        nameTheFiles({{key, sampleName, name}});
    }
    // Each key of the sample's description, naming its sample file, names another.
    void nameTheFiles(std::initializer_list<std::tuple<std::string, std::string, std::string>> names)
    {
        std::string text = readText(installation() + "/vq.gen");
        for (const auto& [key, sampleName, name] : names) {
            const std::string plain = "<str id=\"" + key + "\">" + sampleName + "</str>";
            ASSERT_NE(text.find(plain), std::string::npos);
            text.replace(text.find(plain), plain.size(), "<str id=\"" + key + "\">" + name + "</str>");
        }
        writeText(home.configFolder() + "/vq.gen", text);
    }
    ADictionaryDll dictionary;
};

TEST_F(DictionaryLink, TheSamplesDictionaryAnswersItsWordsAndLeavesTheWindowsFileToTheNextStart)
{
    start();
    vqtest::resetDisplayRecords();
    ASSERT_EQ(dictionary.open(), 0);
    EXPECT_EQ(dictionary.fInitialised, 1);
    EXPECT_EQ(dictionary.fLoaded, 1);
    EXPECT_NE(GetModuleHandleA(dictionary.fLibraryPath.text()), nullptr);
    const int32_t handle = dictionary.fHandle;
    // A second open does not load the library again.
    ASSERT_EQ(dictionary.open(), 0);
    EXPECT_NE(dictionary.fHandle, handle) << "the library opened its dictionary once more";

    ASSERT_EQ(dictionary.request("Volcan"), 0);
    EXPECT_STREQ(dictionary.fAnswer.text(), "volcan");
    const std::string definition = dictionary.getDefinition().text();
    EXPECT_NE(definition.find("<TITRE>volcan</TITRE>"), std::string::npos) << definition;
    // An unknown word answers -1 quietly and keeps the last definition.
    EXPECT_EQ(dictionary.request("xylophage"), -1);
    EXPECT_EQ(std::string(dictionary.getDefinition().text()), definition);
    EXPECT_TRUE(boxTexts().empty());

    gTempFileLog = new APathLog("vqfiles.txt");
    const std::string library = dictionary.fLibraryPath.text();
    ASSERT_EQ(dictionary.close(), 0);
    EXPECT_EQ(dictionary.fInitialised, 0);
    EXPECT_EQ(dictionary.fLoaded, 0);
    EXPECT_EQ(GetModuleHandleA(library.c_str()), nullptr);
    std::string logFile;
    ASSERT_TRUE(VqLinuxPathOf(gTempFileLog->fLogPath.path().text(), &logFile));
    const std::string listed = readText(logFile);
    EXPECT_NE(listed.find("\\synapse.xml"), std::string::npos) << listed;
    // A closed link finds no entry point in the library it freed, and says so.
    EXPECT_EQ(dictionary.request("volcan"), -1);
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"Dictionnaire : probleme lors de l'appel de Lexical_radical"});
}

// An installation on a drive of the drive table other than the root's (a folder mapped by
// "drives.ini", a disc): the library is handed its two files where it can read them.
TEST_F(DictionaryLink, TheDictionaryOfAnInstallationOnAnotherDriveOpens)
{
    ASSERT_TRUE(VqMapDrive('D', home.home(), "", DRIVE_FIXED));
    writeText(home.configFolder() + "/vqv13.ini",
              "InstallType=2\r\nHdVolume=\r\nHdDataPath=D:\\installation\r\n");
    start();
    vqtest::resetDisplayRecords();
    EXPECT_EQ(dictionary.open(), 0);
    EXPECT_EQ(dictionary.request("volcan"), 0);
    EXPECT_NE(std::string(dictionary.getDefinition().text()).find("volcan"), std::string::npos);
    EXPECT_TRUE(boxTexts().empty());
    VqMapDrive('D', "", "", DRIVE_FIXED);
}

// The library's own codes: -2 from the radical check is told once and ends the request
// before the definition is asked for; -1 is quiet. Either keeps the last definition.
TEST_F(DictionaryLink, TheLibrarysCodesAreToldAndKeepTheLastDefinition)
{
    start();
    ASSERT_EQ(dictionary.open(), 0);
    ASSERT_EQ(dictionary.request("volcan"), 0);
    const std::string definition = dictionary.getDefinition().text();
    const int32_t handle = dictionary.fHandle;
    vqtest::resetDisplayRecords();
    // A handle the library never gave: it answers "not open".
    dictionary.fHandle = handle + 1000;
    EXPECT_EQ(dictionary.radical("volcan"), -2);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Dictionnaire : Dll non ouverte"});
    vqtest::resetDisplayRecords();
    EXPECT_EQ(dictionary.request("volcan"), -1);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Dictionnaire : Dll non ouverte"});
    EXPECT_EQ(std::string(dictionary.getDefinition().text()), definition);
    dictionary.fHandle = handle;
    vqtest::resetDisplayRecords();
    EXPECT_EQ(dictionary.radical("xylophage"), -1);
    EXPECT_TRUE(boxTexts().empty());
}

// -5, the lowest failure code, is a failure too: the library answers it once every
// handle it has is in use.
TEST_F(DictionaryLink, TheLastFailureCodeOfTheInitIsToldAsAFailure)
{
    start();
    vqtest::resetDisplayRecords();
    int32_t opened = 0;
    while (opened < 64 && dictionary.open() == 0)
        ++opened;
    EXPECT_GT(opened, 0);
    EXPECT_LT(opened, 64) << "the library never ran out of handles";
    EXPECT_EQ(dictionary.fHandle, -5);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Impossible d'initialiser le dictionnaire"});
}

TEST_F(DictionaryLink, ClosingLetsTheLibraryReleaseItsDictionaryBeforeItIsFreed)
{
    start();
    ASSERT_EQ(dictionary.open(), 0);
    // The test's own hold keeps the library and its state loaded past the link's close.
    HMODULE held = LoadLibraryA(dictionary.fLibraryPath.text());
    ASSERT_NE(held, nullptr);
    auto fini = VqProcAs<LexicalFiniProc>(GetProcAddress(held, "Lexical_fini"));
    ASSERT_NE(fini, nullptr);
    const int32_t handle = dictionary.fHandle;
    ASSERT_EQ(dictionary.close(), 0);
    EXPECT_EQ(fini(handle), kLexicalNotOpen) << "the link left its dictionary open in the library";
    FreeLibrary(held);
}

TEST_F(DictionaryLink, WordsThatDoNotFitAreRefusedWhole)
{
    // A word longer than the request buffer, and its cut form, both in the dictionary: a cut
    // word would fetch the other one's entry.
    const std::string cut(9999, 'a'), whole(12000, 'a');
    {
        std::ofstream definitions(installation() + "/dico/dictionnaire.txt",
                                  std::ios::binary | std::ios::app);
        definitions << cut << "\t<entree><mot>coupe</mot></entree>\n"
                    << whole << "\t<entree><mot>entier</mot></entree>\n";
        std::ofstream lexicon(installation() + "/dico/lexique.txt", std::ios::binary | std::ios::app);
        lexicon << cut << "\r\n" << whole << "\r\n";
    }
    start();
    ASSERT_EQ(dictionary.open(), 0);
    ASSERT_EQ(dictionary.request(cut.c_str()), 0);
    EXPECT_NE(std::string(dictionary.getDefinition().text()).find("coupe"), std::string::npos);
    ASSERT_EQ(dictionary.request("volcan"), 0);
    const std::string definition = dictionary.getDefinition().text();
    vqtest::resetDisplayRecords();
    EXPECT_EQ(dictionary.request(whole.c_str()), -1);
    EXPECT_EQ(std::string(dictionary.getDefinition().text()), definition);
    EXPECT_EQ(dictionary.request(std::string(40000, 'a').c_str()), -1);
    EXPECT_TRUE(boxTexts().empty());
}

TEST_F(DictionaryLink, OnlyALibraryOfThePlainNameInTheDictionaryFolderIsLoaded)
{
    // The library named through a path that leads back into the same folder. The library is
    // loaded before its files are looked at: a lexicon it may not be handed is not what is told.
    nameTheFiles({{"DICO_DLL", "lexical.so", "../dico/lexical.so"},
                  {"DICO_LEXIQUE", "lexique.txt", "C:\\lexique.txt"}});
    start();
    vqtest::resetDisplayRecords();
    EXPECT_EQ(dictionary.open(), -1);
    EXPECT_EQ(dictionary.fLoaded, 0);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{
                              "Impossible d'ouvrir la DLL necessaire \xE0 l'utilisation du dictionnaire"});
    // Without a library no entry point is found, and the look-up says so.
    vqtest::resetDisplayRecords();
    EXPECT_EQ(dictionary.request("volcan"), -1);
    EXPECT_EQ(boxTexts(),
              std::vector<std::string>{"Dictionnaire : probleme lors de l'appel de Lexical_radical"});
}

// The library reads its two files where the description names them: only plain names of
// the dictionary folder are handed to it. A name leading out of the folder, one no path
// could hold, or a drive's path leaves the link uninitialised, told, the reader going on.
TEST_F(DictionaryLink, OnlyFilesOfPlainNamesInTheDictionaryFolderAreHandedToTheLibrary)
{
    struct Case
    {
        const char* key;
        const char* sampleName;
        std::string name;
    };
    const Case cases[] = {
        {"DICO_DICTIONNAIRE", "dictionnaire.txt", "../dico/dictionnaire.txt"},
        {"DICO_LEXIQUE", "lexique.txt", "..\\dico\\lexique.txt"},
        {"DICO_LEXIQUE", "lexique.txt", "C:\\lexique.txt"},
        {"DICO_DICTIONNAIRE", "dictionnaire.txt", std::string(300, 'd') + ".txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nameTheFile(c.key, c.sampleName, c.name);
        start();
        vqtest::resetDisplayRecords();
        ADictionaryDll link;
        int32_t opened = 0;
        EXPECT_NO_THROW(opened = link.open());
        EXPECT_EQ(opened, -1);
        EXPECT_EQ(link.fInitialised, 0);
        EXPECT_EQ(boxTexts(), std::vector<std::string>{"Impossible d'initialiser le dictionnaire"});
        if (link.fLoaded)
            link.close();
        // The next case starts a reader of its own on its description.
        delete gTempFileLog;
        gTempFileLog = nullptr;
        apptest::uninstallSample(app);
        AClassInfo::buildNameIndex();
    }
}

// A library of another contract, short of an entry point: each call that needs the missing
// one tells which, once, and fails; the last definition stays.
TEST_F(DictionaryLink, AMissingEntryPointIsToldByTheCallThatNeedsIt)
{
    const std::string radical = "Dictionnaire : probleme lors de l'appel de Lexical_radical";
    const std::string demande = "Dictionnaire : probleme lors de l'appel de Lexical_demande";
    const std::string fini = "Dictionnaire : probleme de liberation memoire";
    const struct
    {
        const char* library;
        int32_t radicalResult;
        std::vector<std::string> radicalTexts, requestTexts, closeTexts;
        int32_t closeResult;
    } cases[] = {
        {VQ_LEXICAL_INIT_ONLY, -1, {radical}, {radical}, {fini}, -1},
        {VQ_LEXICAL_NO_DEMANDE, 0, {}, {demande}, {}, 0},
    };
    nameTheLibrary("partiel.so");
    start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.library);
        // A new file each time: the one before may still be mapped.
        fs::remove(installation() + "/dico/partiel.so");
        fs::copy_file(c.library, installation() + "/dico/partiel.so");
        ADictionaryDll link;
        ASSERT_EQ(link.open(), 0);
        link.fDefinition = "<entree>avant</entree>";
        vqtest::resetDisplayRecords();
        EXPECT_EQ(link.radical("volcan"), c.radicalResult);
        EXPECT_EQ(boxTexts(), c.radicalTexts);
        vqtest::resetDisplayRecords();
        EXPECT_EQ(link.request("volcan"), -1);
        EXPECT_EQ(boxTexts(), c.requestTexts);
        EXPECT_STREQ(link.getDefinition().text(), "<entree>avant</entree>");
        vqtest::resetDisplayRecords();
        EXPECT_EQ(link.close(), c.closeResult);
        EXPECT_EQ(boxTexts(), c.closeTexts);
        // A close that failed leaves the library loaded: free it for the next case.
        if (link.fLoaded)
            FreeLibrary(GetModuleHandleA(link.fLibraryPath.text()));
    }
}

TEST_F(DictionaryLink, AMissingLibraryIsToldOnceAndNothingIsInitialised)
{
    fs::remove(installation() + "/dico/lexical.so");
    start();
    vqtest::resetDisplayRecords();
    EXPECT_EQ(dictionary.open(), -1);
    EXPECT_EQ(dictionary.fInitialised, 0);
    EXPECT_EQ(dictionary.fLoaded, 0);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{
                              "Impossible d'ouvrir la DLL necessaire \xE0 l'utilisation du dictionnaire"});
}

TEST_F(DictionaryLink, ALibraryThatRefusesItsFilesLeavesTheLinkUninitialised)
{
    fs::remove(installation() + "/dico/lexique.txt");
    start();
    vqtest::resetDisplayRecords();
    EXPECT_EQ(dictionary.open(), -1);
    EXPECT_EQ(dictionary.fInitialised, 0);
    EXPECT_EQ(dictionary.fLoaded, 1);
    EXPECT_EQ(boxTexts(), std::vector<std::string>{"Impossible d'initialiser le dictionnaire"});
    // The library is still asked, and answers the handle it never gave "not open": every
    // look-up tells the reader, and the definition is not asked for.
    for (int lookUp = 0; lookUp < 2; ++lookUp) {
        vqtest::resetDisplayRecords();
        EXPECT_EQ(dictionary.request("volcan"), -1);
        EXPECT_EQ(boxTexts(), std::vector<std::string>{"Dictionnaire : Dll non ouverte"});
        EXPECT_STREQ(dictionary.getDefinition().text(), "");
    }
    EXPECT_EQ(dictionary.radical("volcan"), -2);
}
