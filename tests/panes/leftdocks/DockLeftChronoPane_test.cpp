// The chronology's left dock on the sample, inside the main frame: the search screen of the
// chronology opens on the tab by theme with the tree of the sample's themes; a theme fills
// the event list, whose rows open their events in the timeline; the tab by keyword moves its
// list as the reader types; going back restores the tab, the choice, the list's place and
// the keyword field; the braces keep their point centred.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "app/lists/lo_array.h"
#include "document/docbase/jqdocbase.h"
#include "document/model/goutline.h"
#include "document/model/gstyles.h"
#include "document/views/glist.h"
#include "document/views/gviews.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "framework/drawing/fdraw.h"
#include "panes/chrono/ChronoPane.h"
#include "panes/chrono/chrono_renderer.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/html/HtmlPane.h"
#include "panes/leftdocks/AccoladeResize.h"
#include "panes/leftdocks/ChronoMotsCle.h"
#include "panes/leftdocks/ChronoThemePrec.h"
#include "panes/leftdocks/DockLeftChronoMotsCle.h"
#include "panes/leftdocks/DockLeftChronoPane.h"
#include "panes/leftdocks/DockLeftChronoTheme.h"
#include "panes/leftdocks/LR_Chrono_Evemnt.h"
#include "panes/lists/trees/themetrees.h"
#include "panes/panes_support.h"
#include "platform/kernel/paths.h"
#include "platform/testing/testing.h"

namespace {

using panestest::SampleAppTest;

constexpr int16_t kChronoDataSet = 9;
constexpr int16_t kSearchModeChrono = 4; // the search screen's index of the chronology

class ChronoDock : public SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        frame()->showSearchScreen(0, kSearchModeChrono, kScreenModeRech, 0, 1);
        drain();
        ASSERT_NE(pane(), nullptr);
        ASSERT_NE(themes(), nullptr);
        ASSERT_NE(keywords(), nullptr);
    }

    DockLeftChronoPane* pane() { return objectCast<DockLeftChronoPane>(dock()->fDockLeftChronoPane); }
    DockLeftChronoTheme* themes() { return objectCast<DockLeftChronoTheme>(pane()->getItem(2501)); }
    DockLeftChronoMotsCle* keywords() { return objectCast<DockLeftChronoMotsCle>(pane()->getItem(2502)); }
    AppState* current() { return frame()->getAppState(); }
    ALeftPaneState* left() { return current()->fLeftState; }

    // The list's click on a row, which its view sends to the pane as its command.
    void clickRow(ListPane* list, int32_t row)
    {
        auto* lines = dynamic_cast<ALineList*>(list->renderer());
        ASSERT_NE(lines, nullptr);
        const ARect r = lines->itemRect(row);
        lines->mouseClicked(APoint(r.left + 30, (r.top + r.bottom) / 2), 1);
        ASSERT_EQ(lines->hitKind(), 3) << "a row's link";
        drain();
    }
    // A tab button pressed, as its action range sends it.
    void pressTab(int16_t index)
    {
        AActionEvent event(nullptr, 0, DockLeftChronoPane::kThemeTab, index, 0, 0, 0);
        pane()->doMenuCommand(DockLeftChronoPane::kTabCommand, &event);
        drain();
    }
    static std::vector<std::string> links(ListPane* list)
    {
        std::vector<std::string> out;
        for (int32_t row = 0; list->fFeeder && row < list->fFeeder->count(); ++row)
            out.push_back(list->rowLink(row).text());
        return out;
    }
    // The chronology's entry text of a column.
    std::string chronoField(int16_t column, int32_t entry)
    {
        AString text;
        app->getDataManager()->getDataSet(kChronoDataSet)->getDocField(text, column, entry, 0);
        return text.text();
    }
    // The article each event of an entry opens, in the entry's order: field 0 of its heading.
    std::vector<std::string> eventDocuments(int32_t entry)
    {
        ALoArray list(chronoField(1, entry).c_str());
        std::vector<std::string> out;
        for (int32_t i = 0; i < list.fCount; ++i) {
            const std::string heading = chronoField(0, list.documentAt(i));
            out.push_back(heading.substr(0, heading.find('\t')));
        }
        return out;
    }
    // The first number of each link.
    static std::vector<std::string> documents(const std::vector<std::string>& rowLinks)
    {
        std::vector<std::string> out;
        for (const std::string& link : rowLinks)
            out.push_back(link.substr(0, link.find(':')));
        return out;
    }
    // The tree's line of a row, as its liner writes it.
    std::string treeLine(int32_t row)
    {
        AString line;
        themes()->fList->fTreeLiner->lineText(line, row, 0);
        return line.text();
    }
};

// A reader whose history brings the chronology back on its keywords' tab shows that tab
// first: its themes' tree is never built until the person chooses that tab. The tab chosen
// saved its panes' places before it showed them, and the tree, not built yet, failed its
// check: the person saw the reader's internal error and lost the reader. The tree shows its
// themes.
class ChronoDockOnKeywords : public ChronoDock
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        // The chronology's state as the history keeps it: its timeline, its keywords' tab.
        auto* doc = new ADocState(0);
        doc->fDocType = 7;
        auto* leftState = new ALeftPaneState();
        leftState->fExpand = 1;
        leftState->fMode = 5;
        leftState->setUserInfo(3, 2);
        auto* state = new AppState(kScreenModeRech, 2, doc, leftState, nullptr, nullptr, -1);
        state->setDocNo(-1);
        frame()->pushState(state, 1, 1);
        drain();
        ASSERT_NE(pane(), nullptr);
    }
};

TEST_F(ChronoDockOnKeywords, TheThemesTabChosenBuildsAndShowsItsTree)
{
    ASSERT_TRUE(keywords()->isShown());
    ASSERT_FALSE(themes()->isShown());
    const size_t boxes = vqtest::shownMessageBoxes().size();
    act([&] { pressTab(0); });
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), boxes) << told();
    EXPECT_FALSE(fLoopEnded);
    EXPECT_TRUE(themes()->isShown());
    EXPECT_EQ(left()->getUserInfo(3, 0), 1);
    EXPECT_FALSE(treeLine(0).empty()) << "the themes' tree shows no theme";
}

TEST_F(ChronoDock, SearchScreenOpensOnTheThemeTreeTab)
{
    EXPECT_TRUE(pane()->isShown());
    EXPECT_EQ(left()->fMode, 5);
    EXPECT_EQ(left()->getUserInfo(3, 0), 1);
    EXPECT_EQ(pane()->fTab, 0);
    EXPECT_TRUE(themes()->isShown());
    EXPECT_FALSE(keywords()->isShown());
    EXPECT_STREQ(pane()->getItemHelpById(2601).text(), " rechercher par th\xE8mes");
    EXPECT_STREQ(pane()->getItemHelpById(2602).text(), " rechercher par mot cl\xE9s");
    // The timeline is shown: only the way back to an article is offered.
    EXPECT_EQ(current()->fDocState->fDocType, 7);
    EXPECT_EQ(pane()->commandStatus(DockLeftChronoPane::kTimelineButton, nullptr), 2);
    EXPECT_EQ(pane()->commandStatus(DockLeftChronoPane::kBackButton, nullptr), 1);
    AActionEvent themeTab(nullptr, 0, 2601, 0, 0, 0, 0), keywordTab(nullptr, 0, 2601, 1, 0, 0, 0);
    EXPECT_EQ(pane()->commandStatus(DockLeftChronoPane::kTabCommand, &themeTab), 5);
    EXPECT_EQ(pane()->commandStatus(DockLeftChronoPane::kTabCommand, &keywordTab), 1);

    // The tree is the sample's theme text, line for line; a new state selects nothing.
    const std::string thm = chronoField(4, 0);
    ASSERT_NE(themes()->fList->fTreeLiner, nullptr);
    EXPECT_EQ(themes()->fList->fTreeLiner->lineCount(), std::count(thm.begin(), thm.end(), '\n'));
    EXPECT_NE(treeLine(0).find("#0:0"), std::string::npos) << treeLine(0);
    // The tree is short and read again on every return: its model holds every line parsed.
    auto* tree = dynamic_cast<AEagerDocModel*>(themes()->fList->fTreeModel);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->registeredCount(), themes()->fList->fTreeLiner->lineCount());
    EXPECT_NE(treeLine(1).find("/!30!/  Histoire du monde]]&/>"), std::string::npos) << treeLine(1);
    EXPECT_EQ(left()->getUserInfo(1121, 0), -2);
    EXPECT_LT(themes()->fList->renderer()->firstSelectedItem(), 0);
    EXPECT_EQ(themes()->getStateText(), AString(""));
    snapshot("chrono_dock_themes");
}

TEST_F(ChronoDock, ThemeFillsTheEventsWhoseRowsMoveTheTimeline)
{
    // Row 2 is the first theme under the heading: its link names its entry and theme.
    clickRow(themes()->fList, 2);
    const std::string chosen = themes()->getStateText().text();
    ASSERT_FALSE(chosen.empty());
    const int32_t entry = std::atoi(chosen.c_str());
    EXPECT_EQ(chosen, std::to_string(entry) + ":" + std::to_string(entry));
    EXPECT_EQ(left()->getUserInfo(1191, 0), entry);

    LR_Chrono_Evemnt* events = themes()->fEvents;
    const std::vector<std::string> rowLinks = links(events);
    ASSERT_FALSE(rowLinks.empty());
    EXPECT_EQ(documents(rowLinks), eventDocuments(entry));
    AString row;
    events->fFeeder->getLineText(row, 0, 0);
    EXPECT_NE(std::string(row.text()).find("[[-20,0,0,0,0:0|/!5!/*"), std::string::npos) << row.text();
    snapshot("chrono_dock_theme_events");
    // The events take their own copy of the list sheet, in the dock's smaller Arial; the
    // theme tree above keeps the shared sheet.
    AStyleSheet* sheet = events->renderer()->styleSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_NE(sheet, themes()->fList->renderer()->styleSheet());
    const AFontSpec font = sheet->getFont(0, 0)->fFont.getSpec();
    EXPECT_EQ(std::string(font.getFace().text()), "Arial");
    EXPECT_EQ(font.size, 9);

    // A row opens its event's article in the timeline, in a new step of the history.
    const size_t row1 = rowLinks.size() > 1 ? 1 : 0;
    clickRow(events, static_cast<int32_t>(row1));
    EXPECT_EQ(current()->getDocNo(), std::atoi(rowLinks[row1].c_str()));
    EXPECT_EQ(current()->fDocState->fDocType, 7);
    EXPECT_EQ(themes()->getStateText().text(), chosen) << "the new step keeps the choice";
}

// The bottom strip's "CONTEXTE HISTORIQUE" button comes with the theme's first event on the
// timeline, not only once the reader comes back to it, and goes with the theme.
TEST_F(ChronoDock, TheHistoricalContextButtonFollowsTheChosenTheme)
{
    auto* strip = objectCast<VQPane>(dock()->fDockBottomChronoPane);
    ASSERT_NE(strip, nullptr);
    ADisplayComponent* button = objectCast<ADisplayComponent>(strip->getItem(3709));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isShown()) << "no theme yet";

    clickRow(themes()->fList, 2);
    clickRow(themes()->fEvents, 0);
    ASSERT_EQ(current()->fDocState->fDocType, 7);
    ASSERT_GT(current()->fDocState->getUserInfo(1191, -1), 0);
    EXPECT_TRUE(strip->isShown());
    EXPECT_TRUE(button->isShown()) << "the theme's event is on the timeline";

    // A step of the timeline without a theme takes it away again.
    auto* timeline = objectCast<ChronoPane>(dock()->fChronoPane);
    ASSERT_NE(timeline, nullptr);
    timeline->gotoYear(1450, -1, -1);
    drain();
    EXPECT_FALSE(button->isShown()) << "no theme any more";
}

// The theme's filter put off on one event's step is off again when the reader comes
// back to that step, as the step was left.
TEST_F(ChronoDock, BackToAnEventTheThemeFilterIsAsItWasLeft)
{
    clickRow(themes()->fList, 2);
    LR_Chrono_Evemnt* events = themes()->fEvents;
    ASSERT_GE(links(events).size(), 2u);
    clickRow(events, 0);
    auto* timeline = objectCast<ChronoPane>(dock()->fChronoPane);
    ASSERT_NE(timeline, nullptr);
    ASSERT_GT(timeline->fTheme, 0);
    const int32_t shown = current()->getDocNo();
    timeline->toggleThemeFilter();
    drain();
    ASSERT_EQ(timeline->fThemeFilterOff, 1);

    clickRow(events, 1);
    ASSERT_NE(current()->getDocNo(), shown);
    frame()->goBack(1);
    drain();
    ASSERT_EQ(current()->getDocNo(), shown);
    EXPECT_EQ(timeline->fThemeFilterOff, 1);
    EXPECT_EQ(timeline->renderer()->property(AChronoHotspotList::kThemeProperty), -1) << "the whole timeline";
}

// The chronology chosen again from the home screen, where no document is shown, comes
// back with its timeline, whichever mode the left dock is in: not with an empty page.
TEST_F(ChronoDock, TheChronologyChosenAgainFromHomeShowsItsTimeline)
{
    const auto goHome = [&] {
        frame()->doToolCommand(0, 0);
        drain();
        ASSERT_EQ(current()->fScreenMode, kScreenModeAccueil);
    };
    // Back from the timeline to the home screen, the chronology's step stays in the history.
    frame()->goBack(1);
    drain();
    ASSERT_EQ(current()->fScreenMode, kScreenModeAccueil);
    const int16_t modes[] = {frame()->getLeftDockMode(), 0, 1};
    for (const int16_t mode : modes) {
        SCOPED_TRACE(mode);
        goHome();
        frame()->showSearchScreen(0, 0, kScreenModeRech, -1, 0);
        drain();
        goHome();
        frame()->setLeftDockMode(mode);
        // As the home page's card and the search pop-up ask for it: a state of the history
        // may serve again.
        frame()->showSearchScreen(0, kSearchModeChrono, kScreenModeRech, -1, 0);
        drain();
        ASSERT_EQ(current()->fScreenMode, kScreenModeRech);
        EXPECT_EQ(current()->fLeftState->fMode, 5);
        EXPECT_EQ(current()->fDocNo, -1);
        EXPECT_EQ(current()->fDocState->fDocType, 7);
        auto* timeline = objectCast<ChronoPane>(dock()->fChronoPane);
        ASSERT_NE(timeline, nullptr);
        EXPECT_TRUE(timeline->isShown());
        EXPECT_TRUE(pane()->isShown());
    }
}

// The row of the event already shown, clicked again, marks the shown step temporary: the
// new step takes its place in the history. Another row adds a step.
TEST_F(ChronoDock, TheShownEventsRowAgainReplacesItsStep)
{
    clickRow(themes()->fList, 2);
    LR_Chrono_Evemnt* events = themes()->fEvents;
    const std::vector<std::string> rowLinks = links(events);
    ASSERT_GE(rowLinks.size(), 2u);
    clickRow(events, 0);
    const int32_t shown = std::atoi(rowLinks[0].c_str());
    ASSERT_EQ(current()->getDocNo(), shown);
    const int16_t steps = frame()->getHistoryCount();
    clickRow(events, 0);
    EXPECT_EQ(current()->getDocNo(), shown);
    EXPECT_EQ(frame()->getHistoryCount(), steps);
    clickRow(events, 1);
    EXPECT_EQ(current()->getDocNo(), std::atoi(rowLinks[1].c_str()));
    EXPECT_EQ(frame()->getHistoryCount(), steps + 1);
}

// The theme already chosen, clicked again, changes nothing: the state keeps its history
// flag and the events stay; another theme clears the flag and refills them. Back through
// the history, the tree selects the row chosen there again.
TEST_F(ChronoDock, AnotherThemeRefillsTheEventsAndBackSelectsItsRowAgain)
{
    ChronoThemePrec* tree = themes()->fList;
    auto* lines = dynamic_cast<ALineList*>(tree->renderer());
    ASSERT_NE(lines, nullptr);
    // The reader's own clicks, which select the row as they choose it.
    const auto click = [&](int32_t row) { SampleAppTest::clickRow(tree->fListView, lines, row); };
    click(2);
    const std::string first = themes()->getStateText().text();
    ASSERT_FALSE(first.empty());
    const std::vector<std::string> firstEvents = links(themes()->fEvents);
    current()->setHisto(1);
    click(2);
    EXPECT_EQ(current()->fHisto, 1) << "the same theme is no new choice";
    EXPECT_EQ(themes()->getStateText().text(), first);

    click(3);
    const std::string second = themes()->getStateText().text();
    ASSERT_NE(second, first);
    EXPECT_EQ(current()->fHisto, 0);
    const int32_t entry = std::atoi(second.c_str());
    EXPECT_EQ(documents(links(themes()->fEvents)), eventDocuments(entry));
    EXPECT_NE(links(themes()->fEvents), firstEvents);

    // A new chronology search starts with no row; back, the chosen one comes again.
    frame()->showSearchScreen(0, kSearchModeChrono, kScreenModeRech, 0, 1);
    drain();
    ASSERT_TRUE(themes()->isShown());
    EXPECT_LT(tree->renderer()->firstSelectedItem(), 0);
    frame()->goBack(1);
    drain();
    ASSERT_TRUE(themes()->isShown());
    EXPECT_EQ(themes()->getStateText().text(), second);
    EXPECT_EQ(tree->fSelection, 3);
    EXPECT_EQ(tree->renderer()->firstSelectedItem(), 3);
    EXPECT_EQ(left()->getUserInfo(1121, 0), 3);
}

TEST_F(ChronoDock, KeywordTabFollowsTypingAndBackRestoresIt)
{
    pressTab(1);
    EXPECT_EQ(left()->getUserInfo(3, 0), 2);
    EXPECT_EQ(pane()->fTab, 1);
    EXPECT_TRUE(keywords()->isShown());
    EXPECT_FALSE(themes()->isShown());
    pressTab(1);
    EXPECT_EQ(left()->getUserInfo(3, 0), 2) << "the current tab changes nothing";

    ChronoMotsCle* list = keywords()->fList;
    ASSERT_NE(list->fKeywordBase, nullptr);
    ASSERT_GT(list->fFeeder->count(), 1);
    EXPECT_EQ(list->fEditBox->getMaxLength(), 128);
    // Typing moves the list to the keyword, as the keyed base finds it.
    list->fEditBox->becomeTarget(true);
    vqtest::typeText("paris");
    drain();
    ASSERT_EQ(std::string(list->fEditBox->getText().text()), "paris");
    auto* lines = dynamic_cast<ALineLayout*>(list->renderer());
    ASSERT_NE(lines, nullptr);
    const int32_t found = lines->firstSelectedItem();
    ASSERT_GE(found, 0);
    AString line;
    list->fKeywordBase->getDocText(line, found);
    EXPECT_EQ(std::string(line.text()).substr(0, 6), "Paris#");
    snapshot("chrono_dock_keyword_typed");

    clickRow(list, found);
    const std::string chosen = keywords()->getStateText().text();
    ASSERT_FALSE(chosen.empty());
    EXPECT_EQ(chosen, std::string(list->rowLink(found).text()).substr(0, chosen.size()));
    const std::vector<std::string> paris = links(keywords()->fEvents);
    EXPECT_EQ(documents(paris), eventDocuments(std::atoi(chosen.c_str())));
    ASSERT_FALSE(paris.empty());
    for (const std::string& doc : documents(paris))
        EXPECT_NE(app->getDataManager()->getDocTitle(std::atoi(doc.c_str())), AString(""));

    // Elsewhere, then back: the tab, the keyword chosen and the list's place come back; the
    // field, whose text no state keeps, comes back empty.
    frame()->showSearchScreen(0, 0, kScreenModeRech, 0, 1);
    drain();
    ASSERT_FALSE(pane()->isShown());
    ASSERT_TRUE(frame()->canGoBack());
    frame()->goBack(1);
    drain();
    ASSERT_TRUE(pane()->isShown());
    ASSERT_EQ(left()->getUserInfo(3, 0), 2);
    EXPECT_TRUE(keywords()->isShown());
    EXPECT_EQ(keywords()->getStateText().text(), chosen);
    EXPECT_EQ(std::string(list->fEditBox->getText().text()), "");
    EXPECT_EQ(left()->getUserText(list->fEditTextKey), AString(""));
    EXPECT_EQ(list->fSelection, found);
    EXPECT_EQ(documents(links(keywords()->fEvents)), documents(paris));
    snapshot("chrono_dock_keyword_back");
}

// The keyword field's own action does nothing, only its text moves the list; pasted text
// keeps to 128 characters, stops before a copyright sign and turns each run of tabs and
// line breaks into one blank; the keyword already chosen, clicked again, is no new choice.
TEST_F(ChronoDock, TheKeywordFieldsActionAndTheChosenKeywordAgainChangeNothing)
{
    pressTab(1);
    ChronoMotsCle* list = keywords()->fList;
    auto* lines = dynamic_cast<ALineList*>(list->renderer());
    ASSERT_NE(lines, nullptr);
    AppState* before = current();
    const int32_t selected = lines->firstSelectedItem();
    EXPECT_EQ(list->doMenuCommand(ListEditPane::kEditField, nullptr), gNoChangeCommand);
    drain();
    EXPECT_EQ(current(), before);
    EXPECT_EQ(lines->firstSelectedItem(), selected);
    EXPECT_EQ(keywords()->getStateText(), AString(""));

    for (const auto& [pasted, kept] :
         std::vector<std::pair<std::string, std::string>>{{"Paris\xA9 1900", "Paris"},
                                                          {"Le\tCaire\r\nEgypte", "Le Caire Egypte"},
                                                          {std::string(200, 'x'), std::string(128, 'x')}}) {
        list->fEditBox->setText(AString(""));
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, pasted.size() + 1);
        std::memcpy(GlobalLock(block), pasted.c_str(), pasted.size() + 1);
        GlobalUnlock(block);
        list->fEditBox->importData(CF_TEXT, block);
        GlobalFree(block);
        EXPECT_EQ(std::string(list->fEditBox->getText().text()), kept);
    }
    // The last text pasted took the list to its last keywords; the rows below are counted
    // from its top.
    list->fEditBox->setText(AString(""));
    drain();

    SampleAppTest::clickRow(list->fListView, lines, 1);
    const std::string chosen = keywords()->getStateText().text();
    ASSERT_FALSE(chosen.empty());
    current()->setHisto(1);
    SampleAppTest::clickRow(list->fListView, lines, 1);
    EXPECT_EQ(current()->fHisto, 1) << "the same keyword is no new choice";
    EXPECT_EQ(keywords()->getStateText().text(), chosen);
    SampleAppTest::clickRow(list->fListView, lines, 0);
    EXPECT_NE(keywords()->getStateText().text(), chosen);
    EXPECT_EQ(current()->fHisto, 0);
}

// The field's change code 1 selects its whole text; the same code from the list view, or
// another code from the field, leaves the field's selection alone.
TEST_F(ChronoDock, TheKeywordFieldSelectsItsTextOnlyOnItsOwnChange)
{
    pressTab(1);
    ChronoMotsCle* list = keywords()->fList;
    ASSERT_NE(list->fEditBox, nullptr);
    EXPECT_EQ(list->commandStatus(ListEditPane::kEditField, nullptr), 1);
    list->fEditBox->setText(AString("Paris"));
    const auto none = list->fEditBox->getSelection();
    const auto whole = std::make_pair(int32_t(0), int32_t(5));
    ASSERT_NE(none, whole);
    const struct
    {
        const char* name;
        AComponent* source;
        int32_t code;
        bool selects;
    } cases[] = {
        {"the list view's code 1", list->fListView, 1, false},
        {"the field's code 6", list->fEditBox, 6, false},
        {"the field's code 1", list->fEditBox, 1, true},
    };
    for (const auto& c : cases) {
        AChangeSet codes;
        codes[c.code] = nullptr;
        list->update(c.source, codes);
        EXPECT_EQ(list->fEditBox->getSelection(), c.selects ? whole : none) << c.name;
    }
    list->clearText();
    EXPECT_STREQ(list->fEditBox->getText().text(), "");
}

// The two buttons switch the document area between the timeline and the article, each
// time in a new step of the history, and only the way to the other one is offered.
TEST_F(ChronoDock, TheButtonsSwitchBetweenTheTimelineAndTheArticle)
{
    auto offered = [&](int16_t button) {
        const int16_t status = pane()->commandStatus(button, nullptr);
        EXPECT_EQ(pane()->getItem(button)->isShown(), status == 1) << button;
        return status == 1;
    };
    ASSERT_EQ(current()->fDocState->fDocType, 7);
    const int32_t doc = current()->getDocNo();
    for (const int16_t kind : {int16_t(doc > -1 ? 0 : 1), int16_t(7), int16_t(doc > -1 ? 0 : 1)}) {
        SCOPED_TRACE(kind);
        AppState* before = current();
        pane()->doMenuCommand(
            kind == 7 ? DockLeftChronoPane::kTimelineButton : DockLeftChronoPane::kBackButton, nullptr);
        drain();
        ASSERT_NE(current(), before);
        EXPECT_EQ(current()->fDocState->fDocType, kind);
        EXPECT_EQ(current()->getDocNo(), doc);
        EXPECT_TRUE(pane()->isShown());
        EXPECT_EQ(offered(DockLeftChronoPane::kTimelineButton), kind != 7);
        EXPECT_EQ(offered(DockLeftChronoPane::kBackButton), kind == 7);
    }
    // Back from the keyword tab to the theme tab stores 1 again.
    pressTab(1);
    pressTab(0);
    EXPECT_EQ(left()->getUserInfo(3, 0), 1);
    EXPECT_EQ(pane()->fTab, 0);
    EXPECT_TRUE(themes()->isShown());
    EXPECT_FALSE(keywords()->isShown());
}

// A timeline opened before any article: the button back to the article has no article to
// show and shows the page of a step without a document, the guide of the chronology's
// screen, in the page's pane, where the pane had nothing to load and stayed empty.
TEST_F(ChronoDock, BackToTheArticleOfAFreshTimelineShowsTheChronologysGuide)
{
    ASSERT_EQ(current()->getDocNo(), -1);
    ASSERT_EQ(left()->fMode, 5);
    // The sample's help pages, installed where the help lies.
    std::string helpFolder;
    ASSERT_TRUE(VqLinuxPathOf(app->getDataManager()->getHelpFolder().path().text(), &helpFolder));
    std::filesystem::create_directories(helpFolder);
    std::filesystem::copy(VQ_BUILD_DIR "/aide", helpFolder,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    pane()->doMenuCommand(DockLeftChronoPane::kBackButton, nullptr);
    drain();
    EXPECT_EQ(current()->fDocState->fDocType, 1);
    EXPECT_EQ(current()->getDocNo(), -1);
    auto* page = objectCast<HtmlPane>(dock()->fHtmlPane);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isShown());
    const std::string url = page->fUrl.text();
    EXPECT_EQ(url, app->getDataManager()->getGuideUrl(left()->fMode - 1).text());
    EXPECT_NE(url.find("/aide/guide/guides%20HTML/chronologie.htm"), std::string::npos) << url;
    // The button to the timeline brings it back.
    pane()->doMenuCommand(DockLeftChronoPane::kTimelineButton, nullptr);
    drain();
    EXPECT_EQ(current()->fDocState->fDocType, 7);
}

TEST_F(ChronoDock, BracePointStaysCentredAfterResizes)
{
    auto* brace = objectCast<AccoladeResize>(themes()->getItem(2122));
    ASSERT_NE(brace, nullptr);
    ASSERT_NE(brace->fPoint, nullptr);
    auto* holder = objectCast<AStaticItem>(themes()->getItem(2539));
    ASSERT_NE(holder, nullptr);
    ADisplayComponent* strip = brace->fPoint->getDisplayParent();
    const int32_t pointWidth = 18, pointHeight = 17;
    for (int32_t width : {220, 300, 251}) {
        SCOPED_TRACE(width);
        holder->setResizeFrame(AResizeRect(ARect(0, 250, width, 250 + pointHeight)), true);
        drain();
        const ARect at = windowFrame(brace->fPoint);
        const ARect in = windowFrame(strip);
        ASSERT_EQ(in.right - in.left, width);
        EXPECT_EQ(at.left - in.left, width / 2 - pointWidth / 2);
        EXPECT_EQ(at.right - in.left, width / 2 + pointWidth / 2);
        // Both halves are rounded toward zero: the odd height loses a pixel.
        EXPECT_EQ(at.bottom - at.top, pointHeight - 1);
    }
    // Hidden, a resize moves nothing.
    const ARect before = windowFrame(brace->fPoint);
    brace->setVisible(0);
    EXPECT_TRUE(brace->sizeChanged(APoint(400, pointHeight)));
    EXPECT_EQ(windowFrame(brace->fPoint).left, before.left);
}

} // namespace
