// The country-statistics search of the left dock on the sample's statistics base: the fresh
// form over every entry grouped by year, the grouping by country, searches by words,
// year, month and country (each on its own index) counted and listed, the pop-ups' picks
// searching at once, the refusals and the fruitless search, and an entry opened as a new
// state.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/application/navigation/app_search_phonem.h"
#include "app/application/object/app.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1_windows.h"
#include "document/docbase/jqdocbase.h"
#include "document/tables/jqtab_run.h"
#include "document/views/glist.h"
#include "document/views/gviews.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "lines_support.h"
#include "panes/country/PXRPays.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/lists/trees/treeliner.h"
#include "panes/panes_support.h"
#include "panes/stats/DockLeftRechPXRPane.h"
#include "panes/stats/LR_TAVUNE.h"
#include "platform/testing/testing.h"
#include "tools/samplebase/samplebase.h"

namespace {

using Groups = std::map<std::string, std::vector<int32_t>>;

class PxrSearch : public panestest::SampleAppTest
{
protected:
    // What a fixture does to the installation before the reader starts.
    virtual void beforeStart() {}
    void SetUp() override
    {
        SampleAppTest::SetUp();
        beforeStart();
        ASSERT_TRUE(start());
        // Nothing opens by itself after a search.
        frame()->setLeftDockMode(0);
        frame()->pushState(new AppState(kScreenModeRech, 2, new ADocState(0), freshLeft(),
                                        new ARightPaneState(0, -1), nullptr, -1),
                           1, 1);
        drain();
        fForm = panestest::findBelow<DockLeftRechPXRPane>(dock());
        ASSERT_NE(fForm, nullptr);
        fList = fForm->fResultList;
        ASSERT_NE(fList, nullptr);
        // The form and its list draw without a failed check (the chosen grouping box has
        // its own faces).
        for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes())
            EXPECT_NE(box.caption, "AAssertError") << box.text;
        fStartBoxes = vqtest::shownMessageBoxes();
        vqtest::resetDisplayRecords();
    }
    AppState* current() { return frame()->getAppState(); }
    // The colour inside a button of the form as drawn: the pop-up buttons' normal face, or
    // their chosen one.
    static constexpr COLORREF kNormalFace = RGB(90, 120, 160);
    static constexpr COLORREF kChosenFace = RGB(200, 90, 40);
    COLORREF buttonFace(int16_t id)
    {
        auto* button = objectCast<ADisplayComponent>(fForm->getItem(id, 1));
        if (!button)
            return CLR_INVALID;
        const APoint at = button->getWindowOffset();
        return vqtest::clientPixel(button->findNativeHwnd(), at.h + 4, at.v + 4);
    }
    static ALeftPaneState* freshLeft()
    {
        auto* left = new ALeftPaneState();
        left->fExpand = 2;
        left->fMode = DockLeftRechPXRPane::kRechModePxr;
        return left;
    }
    std::string count() { return fList->fCountText->getText().text(); }
    // The entries under each header of the tree, by the header's label.
    Groups groups()
    {
        Groups out;
        std::string header;
        ATreeLiner* tree = fList->fTreeLiner;
        for (int32_t row = 0; tree && row < tree->lineCount(); ++row) {
            AString line;
            tree->lineText(line, row, 0);
            std::string text = line.text();
            const size_t hash = text.rfind('#');
            if (text.rfind("/\"17/@X//@C18//B", 0) == 0) {
                header = text.substr(16, text.find(" (") - 16);
                out[header];
            } else if (hash != std::string::npos) {
                out[header].push_back(std::atoi(text.c_str() + hash + 1));
            }
        }
        return out;
    }
    // The form reset, then given its words and the codes of its criteria.
    void fillForm(const char* words, const char* year, const char* month, const char* country)
    {
        fForm->resetForm();
        fForm->fSearchEdit->setText(AString(words));
        fForm->fYearCode = year;
        fForm->fMonthCode = month;
        fForm->fCountryCode = country;
    }
    void runSearch()
    {
        fForm->search(1);
        drain();
    }
    // A click on a button of the frame's tool bar, as the reader makes it.
    void clickToolButton(ADisplayComponent* button)
    {
        ASSERT_NE(button, nullptr);
        const APoint at = button->getWindowOffset();
        const ARect& r = button->getFrame();
        const POINT s = vqtest::screenPoint(button->findNativeHwnd(), at.h + (r.right - r.left) / 2,
                                            at.v + (r.bottom - r.top) / 2);
        vqtest::click(s.x, s.y);
        drain();
    }
    std::set<int32_t> listedEntries()
    {
        std::set<int32_t> found;
        for (const auto& [header, rows] : groups())
            found.insert(rows.begin(), rows.end());
        return found;
    }

    DockLeftRechPXRPane* fForm = nullptr;
    LR_TAVUNE* fList = nullptr;
    // The boxes the start and the fresh form showed.
    std::vector<vqtest::ShownMessageBox> fStartBoxes;
};

TEST_F(PxrSearch, AFreshFormListsEveryEntryByYear)
{
    EXPECT_TRUE(fForm->isActive());
    EXPECT_TRUE(fForm->isShown());
    EXPECT_STREQ(fForm->fYearText->getText().text(), "Toutes");
    EXPECT_STREQ(fForm->fMonthText->getText().text(), "Tous");
    EXPECT_STREQ(fForm->fCountryText->getText().text(), "Cliquez sur le bouton ...");
    for (AStaticText* label : {fForm->fYearText, fForm->fMonthText, fForm->fCountryText})
        EXPECT_TRUE(label->hasFlag(ADisplayComponent::kTransparent)) << label->getId();
    EXPECT_STREQ(fForm->fSearchEdit->getText().text(), "");
    EXPECT_EQ(fForm->fSearchEdit->getMaxLength(), 128);
    EXPECT_STREQ(fForm->getStateText().text(), "-3:-3");
    EXPECT_EQ(count(), "5 Documents");
    EXPECT_EQ(groups(), (Groups{{"2003", {0, 1, 4}}, {"2004", {2, 3, 4}}}));
    const struct
    {
        int16_t command, status;
    } statuses[] = {{LR_TAVUNE::kByDate, 5},
                    {LR_TAVUNE::kByCountry, 1},
                    {DockLeftRechPXRPane::kYearButton, 1},
                    {DockLeftRechPXRPane::kMonthButton, 1},
                    {DockLeftRechPXRPane::kSearchButton, 1}};
    for (const auto& s : statuses) {
        AComponent* target = s.command >= LR_TAVUNE::kByDate && s.command <= LR_TAVUNE::kByCountry
                                 ? static_cast<AComponent*>(fList)
                                 : static_cast<AComponent*>(fForm);
        EXPECT_EQ(target->commandStatus(s.command, nullptr), s.status) << s.command;
    }
    // The thin line between a row's fields ("/H") is a style of the sample's list sheet: in
    // the fallback of a style no sheet names it drew an underlined blank, a stray rule, and
    // a line as high as the text's.
    EXPECT_FALSE(panestest::drawsInFallbackFont(fList->fListView, 'H' - 'A', 0));
    // The country names come from the base, by number.
    EXPECT_STREQ(fForm->countryName("3").text(), "\xC9gypte");
    EXPECT_STREQ(fForm->countryName("99").text(), "");
    snapshot("pxr_search_fresh_form");
}

// The edit box taken or left as the command target selects its whole text.
TEST_F(PxrSearch, TheEditBoxSelectsItsWholeTextWhenTakenOrLeft)
{
    fForm->fSearchEdit->setText(AString("population"));
    for (int pass = 0; pass < 2; ++pass) {
        fForm->fSearchEdit->setSelection(3, 3);
        AChangeSet targetChange;
        targetChange[1] = nullptr;
        fForm->update(fForm->fSearchEdit, targetChange);
        EXPECT_EQ(fForm->fSearchEdit->getSelection(), std::make_pair(0, 10)) << pass;
    }
    // Another notice leaves the selection alone.
    fForm->fSearchEdit->setSelection(3, 3);
    AChangeSet textChange;
    textChange[2] = nullptr;
    fForm->update(fForm->fSearchEdit, textChange);
    EXPECT_EQ(fForm->fSearchEdit->getSelection(), std::make_pair(3, 3));
}

TEST_F(PxrSearch, TheCountryButtonRegroupsTheSameEntries)
{
    EXPECT_EQ(fList->doMenuCommand(LR_TAVUNE::kByCountry, nullptr), gNoChangeCommand);
    EXPECT_EQ(fList->commandStatus(LR_TAVUNE::kByCountry, nullptr), 5);
    EXPECT_EQ(fList->commandStatus(LR_TAVUNE::kByDate, nullptr), 1);
    // Each entry under every country its record names.
    EXPECT_EQ(groups(), (Groups{{"France", {0, 3}}, {"Allemagne", {1, 3}}, {"\xC9gypte", {2, 4}}}));
    snapshot("pxr_search_by_country");
    AString header;
    fList->fTreeLiner->lineText(header, 0, 0);
    EXPECT_STREQ(header.text(), "/\"17/@X//@C18//BFrance (2 )>-1");
    // The grouping goes with the pane state.
    APaneState saved;
    fList->saveState(&saved);
    EXPECT_EQ(saved.getUserInfo(LR_TAVUNE::kKeyGroupMode, -1), 2);
    fList->restoreGroupMode(nullptr);
    EXPECT_EQ(fList->fGroupMode, 1);
    fList->restoreGroupMode(&saved);
    EXPECT_EQ(fList->fGroupMode, 2);
}

// A row's first line is the country's name in bold over the cell's padding: the accent of
// "\xC9gypte" rises above the line's ascent and is drawn there, where it was cut off and
// read "Egypte" (the header over the rows kept it).
TEST_F(PxrSearch, TheAccentOfACountrysNameShowsInItsRow)
{
    auto* list = dynamic_cast<ALineList*>(fList->renderer());
    ASSERT_NE(list, nullptr);
    // Ink in the padding above each row's text, over its first letter, by the row's name.
    std::map<std::string, int32_t> above;
    HWND hwnd = fList->fListView->findNativeHwnd();
    const APoint at = fList->fListView->getWindowOffset();
    fList->fListView->invalidate();
    drain();
    const ALineArray& lines = vqtest::wholeLines(list);
    ASSERT_EQ(static_cast<int32_t>(lines.size()), fList->fTreeLiner->lineCount());
    for (size_t row = 0; row < lines.size(); ++row)
        for (ADataRun* r = lines[row]->fFirstRun; r; r = r->fNext)
            if (auto* run = dynamic_cast<ATableRun*>(r)) {
                const ATableSlot* cell = run->fSlots.slot(0, 0);
                ASSERT_NE(cell, nullptr);
                // The row's name: its text between the bold switch and the first line break.
                AString source;
                fList->fTreeLiner->lineText(source, static_cast<int32_t>(row), 0);
                const std::string text = source.text();
                const size_t from = text.find("/B") + 2;
                const std::string name = text.substr(from, text.find("\\n", from) - from);
                const ARect frame = cell->fText->fFrame;
                int32_t ink = 0;
                for (int32_t y = cell->bounds().top + 1; y < frame.top; ++y)
                    for (int32_t x = frame.left; x < frame.left + 8; ++x)
                        ink += (vqtest::clientPixel(hwnd, at.h + x, at.v + y) & 0xFF) < 160 ? 1 : 0;
                above[name] = ink;
            }
    ASSERT_EQ(above.count("\xC9gypte"), 1u);
    EXPECT_GT(above["\xC9gypte"], 0);
    EXPECT_EQ(above["France"], 0);
    EXPECT_EQ(above["Allemagne"], 0);
}

// The grouping already chosen pressed again: the same tree, built anew, its first line lit.
TEST_F(PxrSearch, TheTickedGroupingRebuildsTheSameTreeWithItsFirstLineLit)
{
    auto* lines = dynamic_cast<ALineList*>(fList->renderer());
    ASSERT_NE(lines, nullptr);
    const Groups before = groups();
    ASSERT_LT(lines->firstSelectedItem(), 0) << "a fresh form lights no line";
    ASSERT_EQ(fList->commandStatus(LR_TAVUNE::kByDate, nullptr), 5);
    const ATreeLiner* old = fList->fTreeLiner;
    EXPECT_EQ(fList->doMenuCommand(LR_TAVUNE::kByDate, nullptr), gNoChangeCommand);
    EXPECT_NE(fList->fTreeLiner, old);
    EXPECT_EQ(groups(), before);
    EXPECT_EQ(lines->firstSelectedItem(), 0);
    EXPECT_EQ(fList->commandStatus(LR_TAVUNE::kByDate, nullptr), 5);
    EXPECT_EQ(fList->commandStatus(LR_TAVUNE::kByCountry, nullptr), 1);
}

TEST_F(PxrSearch, RefusedAndFruitlessSearchesKeepTheState)
{
    const struct
    {
        const char* words;
        const char* key; // the keyed text shown, or the fixed one
        UINT type;
    } cases[] = {
        {"le", "DLG_STOPWORD", 0x20},
        {"ab*", "DLG_TROCATURE", 0x20},
        {"zzzzq", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words);
        vqtest::resetDisplayRecords();
        fForm->fSearchEdit->setText(AString(c.words));
        AppState* before = current();
        runSearch();
        EXPECT_EQ(current(), before);
        ASSERT_EQ(vqtest::shownMessageBoxes().size(), 1u);
        const vqtest::ShownMessageBox& box = vqtest::shownMessageBoxes()[0];
        EXPECT_EQ(box.type & 0xF0, c.type);
        EXPECT_EQ(box.caption, "");
        if (!c.key) {
            EXPECT_EQ(box.text, "Recherche infructueuse");
        } else {
            AString expected;
            gDocBase->userString(expected, c.key);
            EXPECT_EQ(box.text, expected.text());
        }
        // The typed words stay.
        EXPECT_STREQ(fForm->fSearchEdit->getText().text(), c.words);
    }
}

// Words, a year, a year and month, a country, and words with a country or a year each
// find their entries on the statistics base: a new state whose rows are the entries found
// and whose saved search keeps the form.
TEST_F(PxrSearch, CriteriaFindTheirEntries)
{
    const struct
    {
        const char* words;
        const char* year;
        const char* month;
        const char* country;
        std::set<int32_t> entries;
    } cases[] = {
        {"population", "", "", "", {0, 1, 2}},
        {"tourisme", "", "", "", {4}},
        {"", "2003", "", "", {0, 1, 4}},
        {"", "2004", "05", "", {3}},
        {"", "", "", "3", {2, 4}},
        {"population", "", "", "1", {0}},
        {"population", "2004", "", "", {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.words) + "/" + c.year + "/" + c.month + "/" + c.country);
        fillForm(c.words, c.year, c.month, c.country);
        AppState* before = current();
        runSearch();
        ASSERT_NE(current(), before);
        EXPECT_EQ(current()->fLeftState->fMode, DockLeftRechPXRPane::kRechModePxr);
        std::set<int32_t> found;
        for (const auto& [header, rows] : groups())
            found.insert(rows.begin(), rows.end());
        EXPECT_EQ(found, c.entries);
        ASSERT_NE(current()->getSearchState(), nullptr);
        EXPECT_STREQ(current()->getSearchState()->get(5).text(), c.words);
        EXPECT_STREQ(current()->getSearchState()->get(8).text(), c.year);
        EXPECT_STREQ(current()->getSearchState()->get(10).text(), c.month);
        EXPECT_STREQ(current()->getSearchState()->get(12).text(), c.country);
    }
}

// The request of the statistics' search: the filtered words in field 1, the year's code
// and the month's joined in field 2, the country's code in field 3, each left empty when
// the form has none.
TEST_F(PxrSearch, TheRequestJoinsTheYearAndMonthAndKeepsTheCountryApart)
{
    const struct
    {
        const char *words, *year, *month, *country;
        const char *date, *countryField;
    } cases[] = {
        {"", "2004", "05", "", "200405", ""},
        {"", "", "05", "", "05", ""},
        {"", "", "", "3", "", "3"},
        {"Population", "2003", "", "1", "2003", "1"},
        {"", "", "", "", "", ""},
    };
    ASearchContext* context = app->getDataManager()->getSearchContext(DockLeftRechPXRPane::kPxrSearch);
    ASSERT_NE(context, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.words) + "/" + c.year + "/" + c.month + "/" + c.country);
        fillForm(c.words, c.year, c.month, c.country);
        runSearch();
        EXPECT_STREQ(context->getQueryField(1).text(), TheApp::filterText(c.words).text());
        EXPECT_STREQ(context->getQueryField(2).text(), c.date);
        EXPECT_STREQ(context->getQueryField(3).text(), c.countryField);
    }
}

// Picks from the year and month pop-ups and a country each search at once, the criteria
// adding up and kept in the search's saved form; "Tous" clears the month without a search,
// and the year tree's first entry, whose key is empty, the year.
TEST_F(PxrSearch, PicksSearchAtOnceWithTheCriteriaAddingUp)
{
    const struct
    {
        std::function<void()> pick;
        bool searches;
        const char *year, *month, *country;
        std::set<int32_t> entries;
    } steps[] = {
        {[&] { fForm->fYearPopupHandler->entryChosen("2004", "2004", 2, nullptr); },
         true,
         "2004",
         "Tous",
         "Cliquez sur le bouton ...",
         {2, 3, 4}},
        {[&] { fForm->fMonthPopupHandler->entryChosen("Mai", "", 5, nullptr); },
         true,
         "2004",
         "Mai",
         "Cliquez sur le bouton ...",
         {3}},
        {[&] { fForm->fMonthPopupHandler->entryChosen("Tous", "", 0, nullptr); },
         false,
         "2004",
         "Tous",
         "Cliquez sur le bouton ...",
         {3}},
        {[&] { fForm->setCountry("3"); }, true, "2004", "Tous", "\xC9gypte", {2, 4}},
        {[&] {
             fForm->fYearPopupHandler->entryChosen("Toutes les ann\xE9"
                                                   "es",
                                                   "", 0, nullptr);
         },
         false,
         "Toutes",
         "Tous",
         "\xC9gypte",
         {2, 4}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.year) + "/" + step.month + "/" + step.country);
        AppState* before = current();
        step.pick();
        drain();
        EXPECT_EQ(current() != before, step.searches);
        EXPECT_STREQ(fForm->fYearText->getText().text(), step.year);
        EXPECT_STREQ(fForm->fMonthText->getText().text(), step.month);
        EXPECT_STREQ(fForm->fCountryText->getText().text(), step.country);
        std::set<int32_t> found;
        for (const auto& [header, rows] : groups())
            found.insert(rows.begin(), rows.end());
        EXPECT_EQ(found, step.entries);
        // A chosen year or month draws its button's chosen face, without a failed check.
        for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes())
            EXPECT_NE(box.caption, "AAssertError") << box.text;
        EXPECT_EQ(buttonFace(DockLeftRechPXRPane::kYearButton),
                  std::string(step.year) == "Toutes" ? kNormalFace : kChosenFace);
        EXPECT_EQ(buttonFace(DockLeftRechPXRPane::kMonthButton),
                  std::string(step.month) == "Tous" ? kNormalFace : kChosenFace);
        ASSERT_NE(current()->getSearchState(), nullptr);
        if (step.searches)
            EXPECT_STREQ(current()->getSearchState()->get(DockLeftRechPXRPane::kKeyMonthLabel).text(),
                         step.month);
    }
}

// Back on the tool bar after two searches shows the first one again: its words and year in
// the form, its entries in the list, the entry it opened. A search is a step of the history
// through the entry it shows: with the first entry opened at once, every search is one;
// without, a search whose list opened nothing gives way to the next state pushed.
TEST_F(PxrSearch, BackOnTheToolBarRestoresTheEarlierSearchsForm)
{
    const struct
    {
        const char* name;
        int16_t dockMode;
        bool openRow; // the reader opens the first search's first entry from its list
        bool firstComesBack;
    } cases[] = {
        {"first entry shown at once", 1, false, true},
        {"entry opened from the list", 0, true, true},
        {"nothing opened", 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame()->setLeftDockMode(c.dockMode);
        // The screen before the searches: a fresh form.
        frame()->pushState(new AppState(kScreenModeRech, 2, new ADocState(0), freshLeft(),
                                        new ARightPaneState(0, -1), nullptr, -1),
                           1, 1);
        drain();
        AppState* before = current();
        ASSERT_EQ(before->getSearchState(), nullptr);

        fForm->resetForm();
        fForm->fSearchEdit->setText(AString("population"));
        fForm->fYearCode = "2003";
        fForm->fYearLabel = "2003";
        runSearch();
        ASSERT_NE(current(), before);
        if (c.openRow) {
            // The reader's click on the first entry, under its year.
            auto* lines = dynamic_cast<ALineList*>(fList->renderer());
            ASSERT_NE(lines, nullptr);
            const ARect r = lines->itemRect(1);
            const APoint at = fList->fListView->localToWindow(APoint(r.left + 12, (r.top + r.bottom) / 2));
            const POINT p = vqtest::screenPoint(fList->fListView->getNativeAncestor()->getHwnd(), at.h, at.v);
            vqtest::click(p.x, p.y);
            drain();
        }
        EXPECT_EQ(listedEntries(), (std::set<int32_t>{0, 1}));
        const int32_t firstEntry = current()->getDocNo();

        // The reader's second search: other words, any year again (the pop-up's first entry).
        fForm->fSearchEdit->setText(AString("tourisme"));
        fForm->setYear("Toutes", "", 0);
        runSearch();
        EXPECT_EQ(listedEntries(), (std::set<int32_t>{4}));
        EXPECT_STREQ(fForm->fSearchEdit->getText().text(), "tourisme");

        clickToolButton(frame()->fBackButton);
        if (c.firstComesBack) {
            ASSERT_NE(current(), before);
            ASSERT_NE(current()->getSearchState(), nullptr);
            EXPECT_EQ(current()->getDocNo(), firstEntry);
            EXPECT_GE(firstEntry, 0);
            EXPECT_STREQ(fForm->fSearchEdit->getText().text(), "population");
            EXPECT_STREQ(fForm->fYearText->getText().text(), "2003");
            EXPECT_STREQ(fForm->fMonthText->getText().text(), "Tous");
            EXPECT_EQ(fForm->commandStatus(DockLeftRechPXRPane::kYearButton, nullptr), 5);
            EXPECT_EQ(listedEntries(), (std::set<int32_t>{0, 1}));
            EXPECT_EQ(count(), "2 Documents");
        } else {
            EXPECT_EQ(current(), before);
            EXPECT_STREQ(fForm->fSearchEdit->getText().text(), "");
            EXPECT_STREQ(fForm->fYearText->getText().text(), "Toutes");
        }
        // Forward again: the second search as it was.
        clickToolButton(frame()->fForwardButton);
        EXPECT_STREQ(fForm->fSearchEdit->getText().text(), "tourisme");
        EXPECT_STREQ(fForm->fYearText->getText().text(), "Toutes");
        EXPECT_EQ(listedEntries(), (std::set<int32_t>{4}));
    }
}

// A fresh search opens nothing and lights no row when the reader keeps the dock's panes;
// else the searching state gives way to its first entry, row 1 under the first header.
TEST_F(PxrSearch, AFreshSearchOpensItsFirstEntryOnlyWithTheDocksPreference)
{
    for (int16_t dockMode : {0, 1}) {
        SCOPED_TRACE(dockMode);
        frame()->setLeftDockMode(dockMode);
        frame()->pushState(new AppState(kScreenModeRech, 2, new ADocState(0), freshLeft(),
                                        new ARightPaneState(0, -1), nullptr, -1),
                           1, 1);
        drain();
        AppState* before = current();
        fForm->resetForm();
        fForm->fSearchEdit->setText(AString("tourisme"));
        runSearch();
        ASSERT_NE(current(), before);
        EXPECT_EQ(count(), "1 Document");
        EXPECT_EQ(listedEntries(), (std::set<int32_t>{4}));
        if (dockMode == 0) {
            EXPECT_LT(current()->getDocNo(), 0);
            EXPECT_EQ(current()->fTemporaire, 1);
            EXPECT_LT(fList->fSelection, 0);
        } else {
            EXPECT_EQ(current()->getDocNo(), 4);
            ASSERT_NE(current()->fDocState, nullptr);
            EXPECT_EQ(current()->fDocState->fDocType, 9);
            // The searching state was marked temporary: the entry's state took its place.
            EXPECT_EQ(current()->getPrevState(), before);
            EXPECT_EQ(fList->fSelection, 1);
        }
    }
}

// The state text says whether the form was reset ("-3:-3") or has searched ("-2:-2"): a
// search sets it, a second search keeps it, and a state without a saved search resets it.
TEST_F(PxrSearch, TheStateTextTellsAResetFormFromASearch)
{
    EXPECT_STREQ(fForm->getStateText().text(), "-3:-3");
    for (const char* words : {"population", "tourisme"}) {
        SCOPED_TRACE(words);
        AppState* before = current();
        fForm->fSearchEdit->setText(AString(words));
        runSearch();
        ASSERT_NE(current(), before);
        EXPECT_STREQ(fForm->getStateText().text(), "-2:-2");
    }
    frame()->pushState(new AppState(kScreenModeRech, 2, new ADocState(0), freshLeft(),
                                    new ARightPaneState(0, -1), nullptr, -1),
                       1, 1);
    drain();
    EXPECT_STREQ(fForm->getStateText().text(), "-3:-3");
    EXPECT_STREQ(fForm->fSearchEdit->getText().text(), "");
}

// A country code that is no number of 0 or more, or none, clears the country and runs no
// search; a number the country names lack is searched with an empty label, and finds
// nothing here.
TEST_F(PxrSearch, AChoosersCodeSetsOrClearsTheCountry)
{
    const struct
    {
        const char* code;
        bool kept, found;
        const char* label;
    } cases[] = {
        {"-4", false, false, "Cliquez sur le bouton ..."},    {"", false, false, "Cliquez sur le bouton ..."},
        {nullptr, false, false, "Cliquez sur le bouton ..."}, {"3", true, true, "\xC9gypte"},
        {"-1", false, false, "Cliquez sur le bouton ..."},    {"99", true, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code ? c.code : "null");
        vqtest::resetDisplayRecords();
        AppState* before = current();
        fForm->setCountry(c.code);
        drain();
        EXPECT_EQ(current() != before, c.found);
        // A search that finds nothing says so; no search, no box.
        EXPECT_EQ(vqtest::shownMessageBoxes().size(), c.kept && !c.found ? 1u : 0u);
        EXPECT_STREQ(fForm->fCountryText->getText().text(), c.label);
        EXPECT_STREQ(fForm->fCountryCode.text(), c.kept ? c.code : "");
    }
}

// The statistics' indexes cut short, the reader answering errors as it does for a person:
// a search whose key lay on what was lost names the index once, not "nothing found".
class DamagedPxrIndex : public PxrSearch
{
protected:
    void beforeStart() override
    {
        fProgramsWorld = true;
        for (const char* name : {"pxrpays.abp", "pxrmots.abp"}) {
            const std::string file = home.home() + "/installation/index/" + name;
            const std::string text = apptest::readText(file);
            ASSERT_GT(text.size(), 2u) << file;
            apptest::writeText(file, text.substr(0, text.size() / 2));
        }
    }
};

TEST_F(DamagedPxrIndex, ASearchNamesTheDamagedIndexNotNothingFound)
{
    const struct
    {
        const char* words;
        const char* country;
        const char* index;
    } cases[] = {
        {"", "3", "pxrpays.abp"},
        {"tourisme", "", "pxrmots.abp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        for (int round = 0; round < 2; ++round) {
            fForm->resetForm();
            fForm->fSearchEdit->setText(AString(c.words));
            fForm->fCountryCode = c.country;
            runSearch();
        }
        EXPECT_FALSE(app->isQuitting());
        EXPECT_EQ(apptest::boxesNaming(home.home() + "/installation/index/" + c.index,
                                       "Une partie de Vastoria n'est pas disponible"),
                  1u);
        for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes())
            EXPECT_NE(box.text, "Recherche infructueuse");
    }
}

// The entries' headings zeroed or turned over, the reader answering errors as it does for a
// person: the file is named once, as the form lists the entries, and the reader goes on,
// where the rows showed untitled and nothing was said.
class DamagedPxrHeadings : public PxrSearch, public ::testing::WithParamInterface<apptest::Damage>
{
protected:
    std::string headings() const { return home.home() + "/installation/data/pxr_hdg.hdg"; }
    void beforeStart() override
    {
        fProgramsWorld = true;
        apptest::damageFile(headings(), GetParam());
    }
};

TEST_P(DamagedPxrHeadings, TheFormNamesTheFileOnceAndGoesOn)
{
    size_t naming = 0;
    for (const vqtest::ShownMessageBox& box : fStartBoxes)
        naming += box.text.find(headings()) != std::string::npos &&
                  box.text.find("Une partie de Vastoria n'est pas disponible") != std::string::npos;
    EXPECT_EQ(naming, 1u);
    EXPECT_EQ(count(), "5 Documents");
    // Grouped again and searched, the form reads the headings again: nothing more is said.
    EXPECT_EQ(fList->doMenuCommand(LR_TAVUNE::kByCountry, nullptr), gNoChangeCommand);
    drain();
    runSearch();
    EXPECT_FALSE(app->isQuitting());
    EXPECT_EQ(apptest::boxesNaming(headings()), 0u);
}

INSTANTIATE_TEST_SUITE_P(ZeroedOrTurnedOver, DamagedPxrHeadings,
                         ::testing::Values(apptest::Damage::kZeroed, apptest::Damage::kFlipped),
                         [](const ::testing::TestParamInfo<apptest::Damage>& info) {
                             return std::string(apptest::damageName(info.param));
                         });

TEST_F(PxrSearch, AClickedEntryOpensAsANewStateOnce)
{
    ALineList* lines = dynamic_cast<ALineList*>(fList->renderer());
    ASSERT_NE(lines, nullptr);
    ASSERT_NE(gProductDataManager, nullptr);
    const std::string article = gProductDataManager->getDocTitle(0).text();
    const std::string entry = gProductDataManager->getPxrTitle(0).text();
    ASSERT_NE(entry, "");
    ASSERT_NE(article, entry);
    // Row 1 is the first entry under the first header.
    ASSERT_EQ(panestest::clickListRow(lines, 1), 3);
    drain();
    AppState* opened = current();
    EXPECT_EQ(opened->getDocNo(), 0);
    ASSERT_NE(opened->fDocState, nullptr);
    EXPECT_EQ(opened->fDocState->fDocType, 9);
    // While the reader is on a statistics entry, a document number names an entry of the
    // statistics, though it names an article too.
    EXPECT_EQ(gProductDataManager->getDocTitle(0).text(), entry);
    panestest::clickListRow(lines, 1);
    drain();
    EXPECT_EQ(current(), opened);
}

TEST_F(PxrSearch, AStateTextThatNamesNoListCountsNone)
{
    EXPECT_EQ(count(), "5 Documents");
    fList->setQuery("-1:-1");
    EXPECT_EQ(count(), "Aucun document");
    EXPECT_EQ(fList->fList, nullptr);
    EXPECT_EQ(fList->fTreeLiner, nullptr);
    // The refresh that follows shows the same count, not the earlier list's.
    fForm->fStateText = "-1:-1";
    fList->refresh();
    EXPECT_EQ(count(), "Aucun document");
}

// The country button opens the country chooser; the country chosen there becomes the
// form's and the search runs at once: every entry listed is one of that country's, as
// the sample's entries name their countries. Closing the chooser without a country leaves
// the form without one.
AString gChosenCountry;
int gChooserShown = 0;
void answerCountry(Frame1*, AString& result)
{
    ++gChooserShown;
    result = gChosenCountry;
}

TEST_F(PxrSearch, TheCountryButtonChoosesTheCountryAndSearches)
{
    EXPECT_EQ(fForm->commandStatus(DockLeftRechPXRPane::kCountryButton, nullptr), 1);
    setPxrCountryChooser(answerCountry);
    gChooserShown = 0;
    gChosenCountry = "3";
    AppState* before = current();
    fForm->doMenuCommand(DockLeftRechPXRPane::kCountryButton, nullptr);
    drain();
    EXPECT_EQ(gChooserShown, 1);
    EXPECT_STREQ(fForm->fCountryText->getText().text(), "\xC9gypte");
    EXPECT_NE(current(), before) << "the search ran";
    const std::set<int32_t> found = listedEntries();
    ASSERT_FALSE(found.empty());
    const std::vector<std::string>& entries = samplebase::pxrHeadings();
    for (int32_t entry : found) {
        ASSERT_LT(static_cast<size_t>(entry), entries.size());
        const std::string countries =
            "," + entries[size_t(entry)].substr(entries[size_t(entry)].find('\t') + 1);
        EXPECT_NE(countries.substr(0, countries.find('\t')).find(",3"), std::string::npos)
            << entries[size_t(entry)];
    }
    // Closed without a choice: no country, no search.
    gChosenCountry = "";
    before = current();
    fForm->doMenuCommand(DockLeftRechPXRPane::kCountryButton, nullptr);
    drain();
    EXPECT_EQ(gChooserShown, 2);
    EXPECT_STREQ(fForm->fCountryText->getText().text(), "Cliquez sur le bouton ...");
    EXPECT_EQ(current(), before);
    setPxrCountryChooser(PXRPaysDlg::choose);
}

// The form stacks its rows, the brace strip and the result list without overlap: the list
// (its count band first) starts under the brace, which starts under the country row.
TEST_F(PxrSearch, TheResultListStartsUnderTheBrace)
{
    auto* country = objectCast<ADisplayComponent>(fForm->getItem(DockLeftRechPXRPane::kCountryButton, 1));
    auto* brace = objectCast<ADisplayComponent>(fForm->getItem(2539, 1));
    ASSERT_TRUE(country && brace);
    // The list as a component: its frame in the form, not the pane's main frame.
    ADisplayComponent* list = fList;
    ASSERT_EQ(brace->getDisplayParent(), list->getDisplayParent());
    EXPECT_LE(country->getFrame().bottom, brace->getFrame().top);
    EXPECT_LT(brace->getFrame().top, brace->getFrame().bottom);
    EXPECT_LE(brace->getFrame().bottom, list->getFrame().top) << "the list covers the brace";
}

// The reader's clicks on the form's buttons and field, where the form draws them, reach
// them: the search and home buttons at the right end of their rows cover nothing of the
// field or of the country button.
TEST_F(PxrSearch, TheCountryButtonTakesTheReadersClick)
{
    for (int16_t id : {DockLeftRechPXRPane::kCountryButton, DockLeftRechPXRPane::kHomeButton,
                       DockLeftRechPXRPane::kSearchButton}) {
        auto* item = objectCast<ADisplayComponent>(fForm->getItem(id, 1));
        ASSERT_NE(item, nullptr);
        const ARect& r = item->getFrame();
        EXPECT_EQ(fForm->hitTest(APoint((r.left + r.right) / 2, (r.top + r.bottom) / 2), nullptr, false),
                  item)
            << id;
    }
    // The field is a window of its own: the search button beside it leaves it whole.
    auto* field = objectCast<ADisplayComponent>(fForm->getItem(DockLeftRechPXRPane::kSearchEdit, 1));
    auto* start = objectCast<ADisplayComponent>(fForm->getItem(DockLeftRechPXRPane::kSearchButton, 1));
    ASSERT_TRUE(field && start);
    EXPECT_LE(field->getFrame().right, start->getFrame().left);
    EXPECT_GT(field->getFrame().right - field->getFrame().left, 100) << "the field spans the row";
    setPxrCountryChooser(answerCountry);
    gChooserShown = 0;
    gChosenCountry = "1";
    auto* button = objectCast<ADisplayComponent>(fForm->getItem(DockLeftRechPXRPane::kCountryButton, 1));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isShown());
    clickToolButton(button);
    EXPECT_EQ(gChooserShown, 1);
    EXPECT_STREQ(fForm->fCountryText->getText().text(), "France");
    setPxrCountryChooser(PXRPaysDlg::choose);
}

// The sound-alike window as the reader answers it: the word offered is kept, and the pick
// given is taken, or the window is closed.
std::string gSoundAlikeOffered;
std::string gSoundAlikePick;
void pickSoundAlike(APhonemLookup& lookup, const char* word)
{
    gSoundAlikeOffered = word;
    if (!gSoundAlikePick.empty())
        lookup.setChosenWord(gSoundAlikePick.c_str());
}

// Words alone that find nothing are offered their sound-alikes: the word picked is searched
// and the restored form shows the words typed; with a year or a country no window opens,
// and a window closed without a pick ends as nothing found.
TEST_F(PxrSearch, WordsAloneThatFindNothingAreOfferedTheirSoundAlikes)
{
    ASSERT_NE(app->fPhoneticSearch, nullptr);
    ASSERT_GT(app->fPhoneticSearch->lookup("saine"), 0) << "the sample's sound-alikes of the word";
    const APhonemChooser previous = setPhonemChooser(pickSoundAlike);
    const struct
    {
        const char* year;
        const char* country;
        const char* pick;
        bool offered;
        std::set<int32_t> entries; // none: nothing found, the state kept
    } cases[] = {
        {"", "", "population", true, {0, 1, 2}},
        {"", "", "", true, {}},
        {"2004", "", "population", false, {}},
        {"", "3", "population", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.year) + "/" + c.country + "/" + c.pick);
        fillForm("saine", c.year, "", c.country);
        gSoundAlikeOffered.clear();
        gSoundAlikePick = c.pick;
        vqtest::resetDisplayRecords();
        AppState* before = current();
        runSearch();
        EXPECT_EQ(gSoundAlikeOffered, c.offered ? "saine" : "");
        if (c.entries.empty()) {
            EXPECT_EQ(current(), before);
            ASSERT_EQ(vqtest::shownMessageBoxes().size(), 1u);
            EXPECT_EQ(vqtest::shownMessageBoxes()[0].text, "Recherche infructueuse");
            continue;
        }
        ASSERT_NE(current(), before);
        EXPECT_EQ(listedEntries(), c.entries);
        ASSERT_NE(current()->getSearchState(), nullptr);
        EXPECT_STREQ(current()->getSearchState()->get(DockLeftRechPXRPane::kKeyEdit).text(), "saine");
        EXPECT_STREQ(fForm->fSearchEdit->getText().text(), "saine");
    }
    setPhonemChooser(previous);
}

} // namespace
