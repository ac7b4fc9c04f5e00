// The main frame's tool-bar pop-ups on the sample: the tool menus' entries, enabled and
// marked as the frame's tool commands say, a chosen entry running its command, and the
// history pop-up listing the full history newest first and bringing back a chosen state;
// the reader's click on a tool-bar button opening its pop-up under it.
#include "panes_support.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/frame/frame1_popups.h"
#include "app/lists/sfeeders.h"
#include "base/errors/berror.h"
#include "document/lines/glines.h"
#include "document/lines/grun_text.h"
#include "document/model/greader.h"
#include "document/model/gstyles.h"
#include "document/views/glist.h"
#include "document/views/gviews.h"
#include "framework/controls/fcontrol.h"
#include "lines_support.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/lists/popups/toolmenu_source.h"
#include "panes/lists/popups/upopup_tree.h"
#include "panes/lists/popups/upopup_view.h"
#include "platform/testing/testing.h"
#include "support/screen_shot.h"

namespace {

// Hands every request to the installed pop-ups and keeps the tree it showed.
class RecordingPopups : public AFramePopups
{
public:
    explicit RecordingPopups(AFramePopups* real) : fReal(real) {}
    APopupTreeSource* makeToolMenuSource(Frame1* frame) override { return fReal->makeToolMenuSource(frame); }
    APopupTreeSource* makeHistoryMenuSource(Frame1* frame) override
    {
        return fReal->makeHistoryMenuSource(frame);
    }
    void deleteSource(APopupTreeSource* source) override { fReal->deleteSource(source); }
    void setToolMenuGroup(APopupTreeSource* source, int16_t button) override
    {
        fReal->setToolMenuGroup(source, button);
    }
    void showTree(AComponent* tree, const AFramePopupRequest& request) override
    {
        fTree = objectCast<PopupTree>(tree);
        fFlags = request.flags;
        fInitial = request.initialEntry;
        fReal->showTree(tree, request);
    }

    AFramePopups* fReal;
    PopupTree* fTree = nullptr;
    int32_t fFlags = 0;
    int32_t fInitial = 0;
};

class FramePopups : public panestest::SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        ASSERT_NE(framePopups(), nullptr);
        recorder = std::make_unique<RecordingPopups>(framePopups());
        setFramePopups(recorder.get());
    }
    void TearDown() override
    {
        if (recorder)
            setFramePopups(recorder->fReal);
        vqtest::resetInput();
        SampleAppTest::TearDown();
    }
    void setMenuText(int16_t button, const char* text)
    {
        Pix p = frame()->fToolMenuTexts.seek(button);
        ASSERT_NE(p, nullptr);
        *static_cast<AString*>(frame()->fToolMenuTexts.contents(p)) = text;
    }
    PopupTree* press(int16_t button)
    {
        recorder->fTree = nullptr;
        frame()->doMenuCommand(button, nullptr);
        drain();
        return recorder->fTree;
    }
    static std::string rowText(PopupTree* tree, int32_t row)
    {
        APopupTreeLineSource source(tree, 0, 0);
        AString out;
        source.lineText(out, row, 0);
        return out.text();
    }
    void clickLine(PopupTree* tree, int32_t line)
    {
        auto* list = dynamic_cast<ALineList*>(tree->fView->getRendererLayer()->getRenderer());
        ASSERT_NE(list, nullptr);
        ARect r = list->itemRect(line);
        APoint p = tree->fView->localToWindow(APoint(r.left + 8, (r.top + r.bottom) / 2));
        POINT screen = vqtest::screenPoint(tree->getHwnd(), p.h, p.v);
        vqtest::click(screen.x, screen.y);
        drain();
    }

    std::unique_ptr<RecordingPopups> recorder;
};

TEST_F(FramePopups, ToolEntriesAreEnabledByTheirItemAndMarkedByTheirPlace)
{
    // On the advanced search screen: entry 2 of the search modes is marked.
    AppState* s = frame()->buildAppState(0, 0, 0, 0, 2, 1, kScreenModeRech);
    frame()->pushState(s, 1, 1);
    drain();
    AToolMenuSource source(frame());
    const struct
    {
        int16_t button;
        const char* line;
        int16_t index;
        const char* label;
        const char* key;
        int16_t enabled, marked;
    } cases[] = {
        {1041, "Simple#0:1", 0, "Simple", "0:1", 1, 0},
        {1041,
         "Avanc\xE9"
         "e#0:2",
         1,
         "Avanc\xE9"
         "e",
         "0:2", 1, 1},
        // The item of the value, not the place, says whether the entry is enabled.
        {1046, "Exporter#2:4", 0, "Exporter", "2:4", 0, 0},
        {1046, "Dossiers#2:7", 3, "Dossiers", "2:7", 1, 0},
        {1046, "Atlas#2:12", 6, "Atlas", "2:12", 0, 0},
        // Without a value, the place counted from 1: item 3 (dictionary) is enabled, item 5
        // (the result list, none here) is not.
        {1046, "Dictionnaire", 2, "Dictionnaire", "", 1, 0},
        {1046, "Liste#", 4, "Liste", "", 0, 0},
        {1046, "", 0, "", "", 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        source.fGroup = c.button;
        APopupTreeEntry* entry = source.makeEntry(c.line, 0, c.index);
        ASSERT_NE(entry, nullptr);
        EXPECT_STREQ(entry->fLabel.text(), c.label);
        EXPECT_STREQ(entry->fKey.text(), c.key);
        EXPECT_EQ(entry->fEnabled, c.enabled);
        EXPECT_EQ(entry->fMarked, c.marked);
        EXPECT_EQ(entry->fLeaf, 1);
        delete entry;
    }
    // Sub-lists open with their parent's flags.
    EXPECT_EQ(source.subTreeFlags("x", 1, 0x6042), 0x6042);
}

TEST_F(FramePopups, AChosenToolEntryRunsItsCommand)
{
    setMenuText(1041, "Simple#0:1\nAvanc\xE9"
                      "e#0:2\nA-Z#0:3");
    PopupTree* tree = press(Frame1::kSearchModeButton);
    ASSERT_NE(tree, nullptr);
    // The tool bar's pop-ups show their disabled entries.
    EXPECT_EQ(recorder->fFlags, 0x2042);
    EXPECT_EQ(recorder->fInitial, 0);
    EXPECT_NE(rowText(tree, 2).find("A-Z#0:3"), std::string::npos) << rowText(tree, 2);
    clickLine(tree, 2);
    AppState* s = frame()->getAppState();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->fScreenMode, kScreenModeRech);
    ASSERT_NE(s->fLeftState, nullptr);
    EXPECT_EQ(s->fLeftState->fMode, 3);
    // Reopened on that screen, the entry of the A-to-Z search is the initial one.
    ASSERT_NE(press(Frame1::kSearchModeButton), nullptr);
    EXPECT_EQ(recorder->fInitial, 2);
    vqtest::deactivateApp();
    drain();
    vqtest::activateApp();
    drain();
}

TEST_F(FramePopups, TheHistoryListsNewestFirstAndBringsBackTheChosenState)
{
    const int32_t docs[] = {sampleDocument(false), sampleDocument(true), 2};
    for (int32_t doc : docs)
        push(kScreenModeRech, 0, 1, false, doc);
    PopupTree* tree = press(Frame1::kHistoryButton);
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->fLineSource, nullptr);
    auto* feeder = dynamic_cast<AFeeder*>(tree->fLineSource);
    ASSERT_NE(feeder, nullptr);
    ASSERT_GE(feeder->count(), 3);
    // Row r names the full-history state r back from the newest.
    for (int32_t row = 0; row < 3; ++row) {
        AString line;
        feeder->rawLine(line, row, row, 0);
        EXPECT_EQ(std::string(line.text()).substr(0, 2), std::to_string(row) + "\t");
    }
    EXPECT_EQ(tree->fSelection, 0);
    AppState* newest = frame()->getAppState();
    ASSERT_EQ(newest->fDocNo, docs[2]);
    clickLine(tree, 2);
    AppState* now = frame()->getAppState();
    ASSERT_NE(now, newest);
    EXPECT_EQ(now->fDocNo, docs[0]);
    // The copy is the newest state: back leads to the state that was newest before.
    EXPECT_FALSE(frame()->canGoForward());
    frame()->goBack(1);
    drain();
    EXPECT_EQ(frame()->getAppState()->fDocNo, docs[2]);
}

// The reader clicks a tool-bar button: its pop-up opens under it, the button held down and
// its help put away while the pop-up is open; losing the activation closes it and gives
// both back, and a click on an entry runs it.
TEST_F(FramePopups, AClickOnAToolBarButtonOpensItsPopUpUnderIt)
{
    for (int32_t doc : {sampleDocument(false), sampleDocument(true)})
        push(kScreenModeRech, 0, 1, false, doc);
    setMenuText(1041, "Simple#0:1\nAvanc\xE9"
                      "e#0:2\nA-Z#0:3");
    const struct
    {
        int16_t id;
        AIconButton* button;
        int32_t flags;
    } buttons[] = {
        {Frame1::kSearchModeButton, frame()->fSearchModeButton, 0x2042},
        {Frame1::kHistoryButton, frame()->fHistoryButton, 0x2042},
        {Frame1::kToolsButton, frame()->fToolsButton, 0x2042},
    };
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.id);
        ASSERT_NE(b.button, nullptr);
        const AString help = b.button->getHelp();
        const ARect anchor = b.button->getBoundsInWindow();
        recorder->fTree = nullptr;
        panestest::clickCentre(b.button);
        drain();
        PopupTree* tree = recorder->fTree;
        ASSERT_NE(tree, nullptr) << "the click opened no pop-up";
        EXPECT_EQ(recorder->fFlags, b.flags);
        const HWND hwnd = tree->getHwnd();
        EXPECT_TRUE(IsWindowVisible(hwnd));
        // Under the button, from its left edge, where the reader sees them on the screen.
        const POINT corner = vqtest::screenPoint(hwnd, 0, 0);
        const POINT below = vqtest::screenPoint(b.button->findNativeHwnd(), anchor.left, anchor.bottom);
        EXPECT_EQ(corner.y, below.y);
        EXPECT_EQ(corner.x, below.x);
        EXPECT_EQ(b.button->fHeld, 1);
        EXPECT_STREQ(b.button->getHelp().text(), "");
        if (b.id == Frame1::kSearchModeButton)
            snapshot("toolbar_popup_search_modes");
        vqtest::deactivateApp();
        drain();
        EXPECT_FALSE(IsWindow(hwnd));
        EXPECT_EQ(b.button->fHeld, 0);
        EXPECT_STREQ(b.button->getHelp().text(), help.text());
        vqtest::activateApp();
        drain();
    }

    // Opened again by a click, a click on its third entry runs the A-to-Z search.
    panestest::clickCentre(frame()->fSearchModeButton);
    drain();
    PopupTree* tree = recorder->fTree;
    ASSERT_NE(tree, nullptr);
    const HWND hwnd = tree->getHwnd();
    clickLine(tree, 2);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(frame()->fSearchModeButton->fHeld, 0);
    ASSERT_NE(frame()->getAppState()->fLeftState, nullptr);
    EXPECT_EQ(frame()->getAppState()->fLeftState->fMode, 3);
}

using panestest::contrast;

// A pixel read back from a picture (0xRRGGBB) as a colour of the system.
COLORREF rgbOf(uint32_t pixel)
{
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// A tool pop-up takes its look from the menu colours of the sample's style sheet 1: the
// entries stand on its background, the chosen entry on its own, and the entries' text is
// drawn readable on both.
TEST_F(FramePopups, APopUpsEntriesAreReadableOnTheSamplesMenuColours)
{
    AStyleSheet* sheet = app->fStyleSheets->getStyleSheet(1);
    ASSERT_NE(sheet, nullptr);
    uint32_t greyed = 0;
    ASSERT_TRUE(sheet->subStyleColor(5, greyed)) << "the sample gives its disabled mark no colour";
    COLORREF colour[4];
    for (int k = 0; k < 4; ++k) {
        // A colour the file defines carries the mark of a stored colour; a missing one is the
        // sheet's stand-in.
        EXPECT_EQ(sheet->getColor(k) >> 24, 0x02u) << "colour " << k << " is missing from the sample";
        colour[k] = sheet->getColor(k) & 0xFFFFFF;
    }
    push(kScreenModeRech, 0, 1, false, sampleDocument(false));
    PopupTree* tree = press(Frame1::kToolsButton);
    ASSERT_NE(tree, nullptr);
    auto* list = dynamic_cast<ALineList*>(tree->fView->getRendererLayer()->getRenderer());
    ASSERT_NE(list, nullptr);
    const int32_t chosen = list->firstSelectedItem();
    ASSERT_GE(chosen, 0);
    const HWND hwnd = tree->getHwnd();
    RECT client{};
    GetClientRect(hwnd, &client);
    const vqtest::Shot screen(snapshot("toolbar_popup_tools"));
    ASSERT_TRUE(screen.ok());
    for (int32_t row : {chosen, chosen == 0 ? 1 : 0}) {
        SCOPED_TRACE(row);
        const ARect r = list->itemRect(row);
        const APoint topLeft = tree->fView->localToWindow(APoint(r.left, r.top));
        const POINT at = vqtest::screenPoint(hwnd, topLeft.h, topLeft.v);
        const int32_t w = std::min<int32_t>(r.right - r.left, client.right - topLeft.h), h = r.bottom - r.top;
        ASSERT_GT(w, 20);
        ASSERT_GT(h, 6);
        const COLORREF background = row == chosen ? colour[3] : colour[2];
        EXPECT_EQ(rgbOf(screen.at(at.x + w - 3, at.y + h / 2)), background) << std::hex << background;
        // The text: the pixel that stands out most from the row's background.
        double best = 1;
        for (int32_t y = at.y + 1; y < at.y + h - 1; ++y)
            for (int32_t x = at.x + 2; x < at.x + w - 3; ++x)
                best = std::max(best, contrast(rgbOf(screen.at(x, y)), background));
        EXPECT_GE(best, 4.5) << "the entry's text is hard to read";
    }
    vqtest::deactivateApp();
    drain();
    vqtest::activateApp();
    drain();
}

// A tool pop-up opens on its first entry lit, unless that entry is disabled: lit, it would
// look as if it could be chosen.
TEST_F(FramePopups, ADisabledFirstEntryIsNotLit)
{
    push(kScreenModeRech, 0, 1, false, sampleDocument(false));
    struct Case
    {
        const char* text;
        bool firstEnabled;
    } cases[] = {{"Sauvegarder mon travail#2:10\nAide#2:1", false},
                 {"Aide#2:1\nSauvegarder mon travail#2:10", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        setMenuText(Frame1::kToolsButton, c.text);
        PopupTree* tree = press(Frame1::kToolsButton);
        ASSERT_NE(tree, nullptr);
        const APopupTreeEntry* first = tree->entryAt(0);
        ASSERT_NE(first, nullptr);
        ASSERT_EQ(first->fEnabled != 0, c.firstEnabled) << "the case's first entry";
        auto* list = dynamic_cast<ALineList*>(tree->fView->getRendererLayer()->getRenderer());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->firstSelectedItem() == 0, c.firstEnabled);
        vqtest::deactivateApp();
        drain();
        vqtest::activateApp();
        drain();
    }
}

// A click on a disabled entry does nothing: the pop-up stays open and the entry is not left
// lit in the selection's colours, as if it had been chosen; an enabled entry then still runs.
TEST_F(FramePopups, AClickedDisabledEntryIsNotLeftLit)
{
    push(kScreenModeRech, 0, 1, false, sampleDocument(false));
    setMenuText(Frame1::kToolsButton, "Aide#2:1\nSauvegarder mon travail#2:10\nAide#2:1");
    PopupTree* tree = press(Frame1::kToolsButton);
    ASSERT_NE(tree, nullptr);
    const APopupTreeEntry* second = tree->entryAt(1);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->fEnabled, 0) << "the case's second entry";
    auto* list = dynamic_cast<ALineList*>(tree->fView->getRendererLayer()->getRenderer());
    ASSERT_NE(list, nullptr);
    const HWND hwnd = tree->getHwnd();
    clickLine(tree, 1);
    ASSERT_TRUE(IsWindow(hwnd) && IsWindowVisible(hwnd)) << "the refused click closed the pop-up";
    EXPECT_NE(list->firstSelectedItem(), 1) << "the refused entry is lit";
    vqtest::deactivateApp();
    drain();
    vqtest::activateApp();
    drain();
}

// A tool pop-up shows its disabled entries: each carries the frame's disabled mark, and is
// drawn greyed in the colour the sample's first style sheet gives that mark, its enabled
// entries in the list's own light colour.
TEST_F(FramePopups, DisabledEntriesAreDrawnAsDisabled)
{
    AStyleSheet* sheet = app->fStyleSheets->getStyleSheet(1);
    ASSERT_NE(sheet, nullptr);
    uint32_t greyed = 0;
    ASSERT_TRUE(sheet->subStyleColor(5, greyed)) << "the sample gives its disabled mark no colour";
    push(kScreenModeRech, 0, 1, false, sampleDocument(false));
    PopupTree* tree = press(Frame1::kToolsButton);
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->fEntries, nullptr);
    auto* list = dynamic_cast<ALineList*>(tree->fView->getRendererLayer()->getRenderer());
    ASSERT_NE(list, nullptr);
    const AString disabledMark = tree->fParams.fDisabledText;
    ASSERT_GT(disabledMark.length(), 0) << "disabled entries carry no mark";
    int enabled = 0, disabled = 0;
    for (int32_t row = 0; row < tree->fEntries->count(); ++row) {
        const APopupTreeEntry* entry = tree->entryAt(row);
        ASSERT_NE(entry, nullptr);
        if (entry->fLabel.length() == 0)
            continue;
        SCOPED_TRACE(entry->fLabel.text());
        const std::string line = rowText(tree, row);
        const std::string marked = std::string(disabledMark.text()) + entry->fLabel.text();
        EXPECT_EQ(line.find(marked) != std::string::npos, entry->fEnabled == 0) << line;
        // The label's run as the list laid it out.
        const ATextRun* found = nullptr;
        for (const ALineRef& l : vqtest::wholeLines(list)) {
            const char* segment = l->segment()->fText.text();
            for (ADataRun* run = l->fFirstRun; run && !found; run = run->fNext) {
                auto* text = dynamic_cast<ATextRun*>(run);
                const std::string shown(segment + run->fFirstIndex,
                                        static_cast<size_t>(run->fEndIndex - run->fFirstIndex));
                if (text && shown.find(entry->fLabel.text()) != std::string::npos)
                    found = text;
            }
        }
        ASSERT_NE(found, nullptr) << "the entry is not laid out";
        ASSERT_NE(found->fFont, nullptr);
        EXPECT_EQ(found->fTextColor == greyed, entry->fEnabled == 0);
        ++(entry->fEnabled ? enabled : disabled);
    }
    // The sample's tools hold both kinds on this screen.
    EXPECT_GT(enabled, 0);
    EXPECT_GT(disabled, 0);
    vqtest::deactivateApp();
    drain();
    vqtest::activateApp();
    drain();
}

// Every pop-up button of the tool bar has its entries in the sample: each entry runs a
// command of its button's group, and a click on the tools' dictionary entry opens it.
TEST_F(FramePopups, EveryToolBarPopUpOfTheSampleListsItsGroupsCommands)
{
    const struct
    {
        int16_t button;
        int16_t group;
        int16_t lastItem;
    } cases[] = {
        {Frame1::kSearchModeButton, 1, 6}, {Frame1::kDiscoverButton, 2, 12}, {Frame1::kToolsButton, 3, 13},
        {Frame1::kInternetButton, 4, 7},   {Frame1::kNinthButton, 5, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        PopupTree* tree = press(c.button);
        ASSERT_NE(tree, nullptr);
        ASSERT_NE(tree->fEntries, nullptr) << "an empty pop-up";
        ASSERT_GT(tree->fEntries->entryCount(), 0);
        for (int16_t k = 0; k < tree->fEntries->entryCount(); ++k) {
            const APopupTreeEntry* entry = tree->entryAt(k);
            ASSERT_NE(entry, nullptr);
            SCOPED_TRACE(entry->fLine.text());
            EXPECT_GT(entry->fLabel.length(), 0u);
            // The value is the group less one and an item the command table knows.
            const std::string key = entry->fKey.text();
            const size_t colon = key.find(':');
            ASSERT_NE(colon, std::string::npos);
            EXPECT_EQ(std::stoi(key.substr(0, colon)) + 1, c.group);
            const int item = std::stoi(key.substr(colon + 1));
            EXPECT_GE(item, 1);
            EXPECT_LE(item, c.lastItem);
        }
        vqtest::deactivateApp();
        drain();
        vqtest::activateApp();
        drain();
    }

    ASSERT_EQ(frame()->fDictionaryWindow, nullptr);
    panestest::clickCentre(frame()->fToolsButton);
    drain();
    PopupTree* tools = recorder->fTree;
    ASSERT_NE(tools, nullptr);
    int32_t dictionary = -1;
    for (int16_t k = 0; k < tools->fEntries->entryCount(); ++k)
        if (std::string(tools->entryAt(k)->fKey.text()) == "2:3")
            dictionary = k;
    ASSERT_GE(dictionary, 0);
    clickLine(tools, dictionary);
    ASSERT_NE(frame()->fDictionaryWindow, nullptr);
    EXPECT_TRUE(IsWindowVisible(frame()->fDictionaryWindow->getHwnd()));
}

// The history source hands a pick only to a main frame: another owner is refused with the
// allocation error, and the frame's history does not move.
TEST_F(FramePopups, TheHistorySourceOfAnotherOwnerIsRefused)
{
    push(kScreenModeRech, 0, 1, false, 2);
    AppState* shown = frame()->getAppState();
    AComponent* notAFrame = dock();
    ASSERT_NE(notAFrame, nullptr);
    auto* source = new AHistoryPopupSource(frame());
    ARefCounted::addRef(source);
    source->fOwner = notAFrame;
    EXPECT_THROW(source->entryChosen("", "0", 0, nullptr), AMemError);
    ARefCounted::release(source);
    EXPECT_EQ(frame()->getAppState(), shown);
}

} // namespace
