// The sound-alike window over the sample's phonetic headwords: a search that finds nothing
// opens it; the reader clicks a candidate, searches with the selected one, or cancels. And
// its candidate rows, whose key survives a "#" in the word.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/application/navigation/app_search_phonem.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/frame/appdata.h"
#include "app/frame/frame1_windows.h"
#include "app/tested_app_support.h"
#include "base/containers/clongdic.h"
#include "document/views/grender.h"
#include "document/views/gviews.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/home/PhonemPane.h"
#include "panes/search/DockLeftRechAVPane.h"
#include "panes/stats/DockLeftRechPXRPane.h"
#include "panes_support.h"
#include "platform/testing/testing.h"

namespace {

using panestest::SampleAppTest;

// How the reader answers the window once it shows.
enum class Answer { kSearchFirstRow, kSearchWithoutRow, kCancel, kClickFirstRow, kEscape, kKeys };
Answer gAnswer = Answer::kCancel;
std::string gShownWord;
int32_t gShownRows = -1;

void clickAt(AComponent* item, int32_t x, int32_t y)
{
    auto* shown = objectCast<ADisplayComponent>(item);
    ASSERT_NE(shown, nullptr);
    const APoint offset = shown->getWindowOffset();
    const POINT s = vqtest::screenPoint(shown->findNativeHwnd(), offset.h + x, offset.v + y);
    vqtest::click(s.x, s.y);
}

// The chooser the reader drives: the window opens, the input is queued, the window waits.
void readerChooses(APhonemLookup& lookup, const char* word)
{
    PhonemPane* pane = PhonemPane::open(lookup, word);
    ASSERT_NE(pane, nullptr);
    gShownWord = pane->fWord.text();
    gShownRows = pane->fFeeder ? pane->fFeeder->count() : -1;
    vqtest::runUntilIdle();
    ARenderer* list = pane->fListView->getRendererLayer()->getRenderer();
    EXPECT_EQ(list->firstSelectedItem(), -1) << "no row is selected when the window opens";
    switch (gAnswer) {
    case Answer::kSearchFirstRow:
        // The first row selected without a click, which would choose it at once.
        list->selectOnly(0);
        vqtest::runUntilIdle();
        EXPECT_EQ(gApp->fModalResult, 0) << "a selection alone chooses nothing";
        clickAt(pane->getItem(PhonemPane::kSearchButton), 20, 10);
        break;
    case Answer::kSearchWithoutRow:
        clickAt(pane->getItem(PhonemPane::kSearchButton), 20, 10);
        break;
    case Answer::kCancel:
        clickAt(pane->getItem(PhonemPane::kCancelButton), 20, 10);
        break;
    case Answer::kClickFirstRow:
        // The click alone chooses; a window still open after it is cancelled, choosing nothing.
        clickAt(pane->fListView, 12, 6);
        vqtest::runUntilIdle();
        if (gApp->fModalResult == 0)
            clickAt(pane->getItem(PhonemPane::kCancelButton), 20, 10);
        break;
    case Answer::kKeys:
        // No click: the list has the keys as the window opens; the arrow selects the first
        // row and Return chooses it. A window still open after them is cancelled.
        EXPECT_EQ(gApp->getTarget(), static_cast<AComponent*>(pane->fListView));
        vqtest::pressKey(VK_DOWN);
        vqtest::runUntilIdle();
        EXPECT_EQ(gApp->fModalResult, 0) << "a selection alone chooses nothing";
        vqtest::pressKey(VK_RETURN);
        vqtest::runUntilIdle();
        if (gApp->fModalResult == 0)
            clickAt(pane->getItem(PhonemPane::kCancelButton), 20, 10);
        break;
    case Answer::kEscape:
        // Escape leaves as "ANNULER" does; a window it left open is cancelled, not waited on.
        SetFocus(pane->findNativeHwnd());
        vqtest::pressKey(VK_ESCAPE);
        vqtest::runUntilIdle();
        EXPECT_EQ(gApp->fModalResult, 2) << "Escape left the window open";
        if (gApp->fModalResult == 0)
            clickAt(pane->getItem(PhonemPane::kCancelButton), 20, 10);
        break;
    }
    PhonemPane::waitForChoice();
}

class PhonemTest : public SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        ASSERT_NE(app->fPhoneticSearch, nullptr);
        previous = setPhonemChooser(readerChooses);
    }
    void TearDown() override
    {
        setPhonemChooser(previous);
        SampleAppTest::TearDown();
    }
    APhonemChooser previous = nullptr;
};

// A candidate picked is searched: a click on its row chooses it at once and closes the
// window; a row selected is taken by the search button; the arrow and Return choose it too.
TEST_F(PhonemTest, APickedSoundAlikeIsSearched)
{
    for (Answer answer : {Answer::kClickFirstRow, Answer::kSearchFirstRow, Answer::kKeys}) {
        SCOPED_TRACE(int(answer));
        gAnswer = answer;
        AVQLoSearchState* state = app->runSimpleSearch(1, "saine", 0);
        EXPECT_EQ(gShownWord, "saine");
        EXPECT_EQ(gShownRows, 4);
        const std::string first = app->fPhoneticSearch->candidate(0).text();
        EXPECT_EQ(std::string(app->fPhoneticSearch->getChosenWord().text()), first);
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(std::string(state->get(4).text()), first);
        ARefCounted::addRef(state);
        ARefCounted::release(state);
        EXPECT_EQ(gApp->fModalResult, 2);
        drain();
        AComponentListIterator it(app->children());
        for (AComponent* child = it.first(); it.isValid(); child = it.next())
            EXPECT_EQ(objectCast<PhonemPane>(child), nullptr) << "the window is gone";
    }
}

TEST_F(PhonemTest, CancelOrNoRowChoosesNothing)
{
    for (Answer answer : {Answer::kCancel, Answer::kSearchWithoutRow, Answer::kEscape}) {
        gAnswer = answer;
        gShownRows = -1;
        vqtest::answerNextMessageBox(1);
        EXPECT_EQ(app->runSimpleSearch(1, "saine", 0), nullptr) << int(answer);
        EXPECT_EQ(gShownRows, 4);
        EXPECT_STREQ(app->fPhoneticSearch->getChosenWord().text(), "");
    }
}

// The reader quits with Ctrl+Q while the window is up, OK to the question: the search that
// opened it ends there, with no box of its own over the credits and no new screen.
constexpr int16_t kAdvancedForm = 2;
struct QuitCase
{
    const char* name;
    int16_t leftMode; // the form's, 0 for the home screen's search
    const char* words;
};
void PrintTo(const QuitCase& c, std::ostream* os)
{
    *os << c.name;
}

class PhonemQuit : public PhonemTest, public ::testing::WithParamInterface<QuitCase>
{
protected:
    static void quitWhileChoosing(APhonemLookup& lookup, const char* word)
    {
        ASSERT_NE(PhonemPane::open(lookup, word), nullptr);
        vqtest::runUntilIdle();
        vqtest::answerNextMessageBox(IDOK);
        vqtest::pressKey('Q', false, true);
        PhonemPane::waitForChoice();
    }
};

TEST_P(PhonemQuit, AQuitFromTheWindowEndsItsSearchWithoutABox)
{
    const QuitCase& c = GetParam();
    setPhonemChooser(quitWhileChoosing);
    if (c.leftMode) {
        auto* left = new ALeftPaneState();
        left->fExpand = 2;
        left->fMode = c.leftMode;
        frame()->pushState(
            new AppState(kScreenModeRech, 2, new ADocState(0), left, new ARightPaneState(0, -1), nullptr, -1),
            1, 1);
        drain();
    }
    AppState* before = frame()->getAppState();
    vqtest::resetDisplayRecords();
    if (c.leftMode == 0) {
        EXPECT_EQ(app->runSimpleSearch(1, c.words, 0), nullptr);
    } else if (c.leftMode == kAdvancedForm) {
        auto* form = panestest::findBelow<DockLeftRechAVPane>(dock());
        ASSERT_NE(form, nullptr);
        form->fQueryField->setText(AString(c.words));
        form->runSearch(1);
    } else {
        auto* stats = panestest::findBelow<DockLeftRechPXRPane>(dock());
        ASSERT_NE(stats, nullptr);
        stats->fSearchEdit->setText(AString(c.words));
        stats->search(1);
    }
    EXPECT_TRUE(app->isQuitting());
    std::vector<std::string> told;
    for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes())
        told.push_back(box.text);
    EXPECT_EQ(told, std::vector<std::string>{"Voulez-vous vraiment quitter ?"});
    EXPECT_EQ(frame()->getAppState(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Searches, PhonemQuit,
    ::testing::Values(QuitCase{"home", 0, "saine"}, QuitCase{"advanced", kAdvancedForm, "saine"},
                      QuitCase{"statistics", DockLeftRechPXRPane::kRechModePxr, "emilie"}),
    [](const ::testing::TestParamInfo<QuitCase>& info) { return info.param.name; });

// The window opened again after another lookup shows that lookup's candidates only.
TEST_F(PhonemTest, ReopenedAfterAnotherLookupItShowsOnlyItsCandidates)
{
    // A lookup whose candidates are the pronunciations, in the application's place while
    // the test runs, whatever way it ends.
    struct Swap
    {
        TheApp* app;
        APhonemLookup* kept;
        ~Swap() { app->fPhoneticSearch = kept; }
    } swap{app, app->fPhoneticSearch};
    APhonemLookup transcriptions(0, 11, 0);
    app->fPhoneticSearch = &transcriptions;
    const struct
    {
        const char* word;
        std::vector<std::string> rows;
    } cases[] = {
        {"maison", {"meson", "meso~", "mezon", "mezo~"}},
        {"doigt", {"dwa", "dwat"}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(transcriptions.lookup(c.word), static_cast<int16_t>(c.rows.size())) << c.word;
        PhonemPane* pane = PhonemPane::open(transcriptions, c.word);
        ASSERT_NE(pane, nullptr);
        drain();
        ASSERT_NE(pane->fFeeder, nullptr);
        std::vector<std::string> rows;
        AString line;
        for (int32_t row = 0; row < pane->fFeeder->count(); ++row)
            rows.push_back(PhonemPane::rowKey(pane->fFeeder->getLineText(line, row, 0).text()).text());
        EXPECT_EQ(rows, c.rows) << c.word;
        clickAt(pane->getItem(PhonemPane::kCancelButton), 20, 10);
        drain();
        EXPECT_EQ(gApp->fModalResult, 2);
        EXPECT_STREQ(transcriptions.getChosenWord().text(), "");
    }
}

TEST(PhonemRows, RowsShowTheWordEscapedAndKeepItWhole)
{
    const struct
    {
        const char* word;
        const char* row;
    } cases[] = {
        {"", ""},
        {"seine", "/Eseine#seine"},
        {"a#b", "/Ea\\#b#a#b"},
        {"{x}/y", "/E\\{x\\}\\/y#{x}/y"},
    };
    for (const auto& c : cases) {
        APhonemLineFormatter formatter;
        AString row;
        formatter.format(row, 0, c.word, 0, 0);
        EXPECT_STREQ(row.text(), c.row) << c.word;
        EXPECT_STREQ(PhonemPane::rowKey(row.text()).text(), c.word) << c.row;
    }
    EXPECT_STREQ(PhonemPane::rowKey("no key").text(), "");

    ALongMap words;
    words[0] = new AString("seine");
    words[1] = new AString("a#b");
    APhonemFeeder* feeder = new APhonemFeeder(words);
    ARefCounted::addRef(feeder);
    EXPECT_EQ(feeder->count(), 2);
    AString line;
    EXPECT_STREQ(feeder->getLineText(line, 1, 0).text(), "/Ea\\#b#a#b");
    EXPECT_STREQ(feeder->rawLine(line, 2, 2, 0).text(), "") << "outside the rows";
    feeder->loadRecord(0, 0);
    EXPECT_STREQ(feeder->keyText(line, 0).text(), "seine");
    ARefCounted::release(feeder);
    clearTextMap(words);
}

// A word typed as it sounds finds the headwords pronounced so, a nasal vowel ("vaksinasion",
// "fotosintez") as well as any other; a piece of a pronunciation ("ka" of "cathédrale")
// is no pronunciation of its own.
TEST_F(PhonemTest, AWordTypedAsItSoundsOffersTheHeadwordsPronouncedSo)
{
    const struct
    {
        const char* typed;
        std::vector<std::string> offered;
    } cases[] = {
        {"katedral",
         {"cath\xE9"
          "drale"}},
        {"vaksinasion", {"vaccination"}},
        {"fotosintez", {"photosynth\xE8se"}},
        {"kanal", {"canal"}},
        {"volkan", {"volcans"}},
        {"ka", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const int16_t count = app->fPhoneticSearch->lookup(c.typed);
        std::vector<std::string> offered;
        for (int16_t i = 0; i < count; ++i)
            offered.push_back(app->fPhoneticSearch->candidate(i).text());
        EXPECT_EQ(offered, c.offered);
    }
}

// The sound-alike headwords' files damaged (their offsets or their texts), in the program's
// world: the lookup offers no headword, and a box names the file once however often the
// person asks; "no document answers" alone would hide the damage.
class DamagedPhonemTest : public panestest::SampleAppTest
{
protected:
    void SetUp() override { fProgramsWorld = true; }
    void TearDown() override {}
    void endReader()
    {
        SampleAppTest::TearDown();
        fWatched.reset();
        for (const std::string& folder :
             {home.home() + "/installation", home.configFolder(), home.home() + "/data"})
            std::filesystem::remove_all(folder);
    }
};

TEST_F(DamagedPhonemTest, AHeadwordsFileThatCannotBeOpenedIsNamedOnce)
{
    // The damages of a disk or a copy, and none: the file gone once the reader runs (a
    // share lost).
    using apptest::Damage;
    for (std::optional<Damage> how : {std::optional(Damage::kCut), std::optional(Damage::kEmptied),
                                      std::optional(Damage::kFlipped), std::optional<Damage>()}) {
        SCOPED_TRACE(how ? apptest::damageName(*how) : "removed");
        SampleAppTest::SetUp();
        const std::string path = home.home() + "/installation/data/phonem_hdg.hd7";
        if (how)
            apptest::damageFile(path, *how);
        vqtest::resetDisplayRecords();
        ASSERT_TRUE(start());
        if (!how)
            std::filesystem::remove(path);
        EXPECT_EQ(app->fPhoneticSearch->lookup("katedral"), 0);
        EXPECT_EQ(app->fPhoneticSearch->lookup("kanal"), 0);
        EXPECT_EQ(apptest::boxesNaming(path, "Une partie de Vastoria n'est pas disponible"), 1u);
        EXPECT_FALSE(app->isQuitting());
        endReader();
    }
}

} // namespace
