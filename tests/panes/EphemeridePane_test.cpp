// The home screen of the application started on the sample: the home pane shown on the
// home screen only, and the on-this-day box on a date the test sets, stepping through
// the day's events and opening their documents; then the on-this-day screen's left dock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/data/records/appdataVQ.h"
#include "app/data/records/appdataVQ_fields.h"
#include "app/frame/appclass.h"
#include "app/lists/lo_bits.h"
#include "app/lists/sfeeders.h"
#include "document/hits/viewhits.h"
#include "document/lines/glines.h"
#include "document/views/glist.h"
#include "document/views/grender.h"
#include "document/views/gviews.h"
#include "framework/components/fitems.h"
#include "framework/drawing/fbmview.h"
#include "framework/drawing/fdraw_env.h"
#include "lines_support.h"
#include "panes/home/AccueilPane.h"
#include "panes/home/DockLeftEphemeridePane.h"
#include "panes/home/DockTopAccueilPane.h"
#include "panes/home/EphemeridePane.h"
#include "panes/home/LREphemeride.h"
#include "panes/home/TopAccueilPane.h"
#include "panes_support.h"
#include "platform/testing/testing.h"
#include "support/persons_rights.h"

namespace {

using panestest::SampleAppTest;

constexpr int16_t kJuly14 = 31 * 6 + 13;

class HomeTest : public SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        setToday("14-07-26");
    }
    void TearDown() override
    {
        SampleAppTest::TearDown();
        unsetenv("VQ_TODAY");
    }
    static void setToday(const char* date) { setenv("VQ_TODAY", date, 1); }
    void startHome()
    {
        ASSERT_TRUE(start());
        home = objectCast<AccueilPane>(frame()->findChild(Frame1::kHomePane, false));
        ASSERT_NE(home, nullptr);
        box = objectCast<EphemeridePane>(home->findChild(1207, false));
        ASSERT_NE(box, nullptr);
        // The reader goes home at start, as the frame's home command does.
        AppState* current = frame()->getAppState();
        if (!current || current->getScreenMode() != kScreenModeAccueil)
            goHome();
        ASSERT_NE(frame()->getAppState(), nullptr);
        ASSERT_EQ(frame()->getAppState()->getScreenMode(), kScreenModeAccueil);
    }
    void goHome()
    {
        auto* state = new AppState(kScreenModeAccueil, 1, nullptr, nullptr, nullptr, nullptr, -1);
        state->setNew(1);
        frame()->pushState(state, 1, 1);
        drain();
    }
    std::string dateTitle() const { return box->fDateText->getText().text(); }
    static std::string plainText(ARendererView* view)
    {
        ARenderer* r = view->getRendererLayer()->getRenderer();
        HGLOBAL block = r->copyData(1, true);
        if (!block)
            return "";
        std::string text(static_cast<const char*>(GlobalLock(block)));
        GlobalUnlock(block);
        GlobalFree(block);
        return text;
    }
    int16_t event() const { return frame()->fEphemerideEvent; }
    void refreshHome()
    {
        home->refresh();
        drain();
    }

    AccueilPane* home = nullptr;
    EphemeridePane* box = nullptr;
};

TEST_F(HomeTest, TheHomeScreenShowsTheDaysFirstEvent)
{
    startHome();
    EXPECT_TRUE(home->isShown());
    EXPECT_TRUE(box->isShown());
    EXPECT_FALSE(frame()->getItem(Frame1::kDockScreen)->isShown());
    EXPECT_EQ(dateTitle(), "14 juillet 1789");
    EXPECT_EQ(event(), 0);
    AppState* state = frame()->getAppState();
    EXPECT_EQ(state->getUserInfo(EphemeridePane::kEphemerideDayInfo), kJuly14);
    EXPECT_EQ(state->getUserInfo(EphemeridePane::kEphemerideCountInfo), 5);
    EXPECT_NE(plainText(box->fTextView).find("La prise de la Bastille"), std::string::npos);
    EXPECT_NE(plainText(box->fCaptionView).find("La prise de la Bastille"), std::string::npos);
    EXPECT_NE(box->fPictureView->getBitmapLayer(), nullptr);
    EXPECT_TRUE(box->fPictureView->getBitmapLayer()->hasPicture());
    EXPECT_STREQ(box->getItemHelpById(EphemeridePane::kRelatedButton).text(), " en savoir plus ...");
    EXPECT_STREQ(box->getItemHelpById(EphemeridePane::kPreviousButton).text(), " \xE9v\xE9nement pr\xE9"
                                                                               "c\xE9"
                                                                               "dent");
    snapshot("home");
}

// The event's text and its caption break to their views' widths: laid out to the size the
// views had before the home screen was placed, the text ran past its view unbroken and the
// caption's lines lay outside the view, which showed nothing.
TEST_F(HomeTest, TheEventsTextAndCaptionBreakToTheirViews)
{
    startHome();
    for (ARendererView* view : {box->fTextView, box->fCaptionView}) {
        SCOPED_TRACE(view == box->fTextView ? "text" : "caption");
        auto* layout = dynamic_cast<ALineLayout*>(view->getRendererLayer()->getRenderer());
        ASSERT_NE(layout, nullptr);
        const int32_t width = view->getSize().h;
        ASSERT_GT(width, 0);
        EXPECT_LE(layout->layoutWidth(), width);
        const ALineArray& lines = vqtest::wholeLines(layout);
        // The event of 14 July and its caption each need two lines at least.
        ASSERT_GE(lines.count(), 2);
        for (size_t k = 0; k < lines.size(); ++k)
            EXPECT_LE(lines[k]->fRight, width) << "line " << k;
    }
}

TEST_F(HomeTest, RefreshesAndArrowsStepThroughTheDay)
{
    startHome();
    // Each refresh shows the next event, and the first again after the last.
    for (int16_t expected : {1, 2, 3, 4, 0, 1}) {
        refreshHome();
        EXPECT_EQ(event(), expected);
    }
    AFieldList second(10, 0, kJuly14, 1);
    EXPECT_EQ(dateTitle(), "14 juillet " + std::to_string(second.fItemPart0));

    struct Step
    {
        int16_t from;
        int16_t command;
        bool enabled;
        int16_t to;
    };
    const Step steps[] = {
        {3, EphemeridePane::kPreviousButton, true, 2},  {1, EphemeridePane::kPreviousButton, true, 0},
        {0, EphemeridePane::kPreviousButton, false, 0}, {3, EphemeridePane::kNextButton, true, 4},
        {4, EphemeridePane::kNextButton, false, 4},
    };
    for (const Step& s : steps) {
        frame()->fEphemerideEvent = s.from;
        EXPECT_EQ(box->commandStatus(s.command, nullptr), s.enabled ? 1 : 2) << s.from << " " << s.command;
        EXPECT_EQ(box->doMenuCommand(s.command, nullptr), gNoChangeCommand);
        drain();
        EXPECT_EQ(event(), s.to) << s.from << " " << s.command;
    }
}

// Without the mouse, an event's text longer than its box: Tab from the home search box
// reaches it, the keys page through it as through an article, and Shift+Tab gives the box
// its keys back. Tab left the keys in the box and the text out of their reach.
TEST_F(HomeTest, TheKeysTabToTheEventsTextAndPageThroughIt)
{
    startHome();
    auto* top = dynamic_cast<DockTopAccueilPane*>(frame()->fDockTopAccueilPane);
    ASSERT_NE(top, nullptr);
    AComponent* field = top->fEditBox;
    ASSERT_EQ(app->getTarget(), field) << "the home search box has the keys";
    ARenderer* text = box->fTextView->getRendererLayer()->getRenderer();
    ASSERT_NE(text, nullptr);
    text->setModelFromText(panestest::longText("Ce jour-l\xE0, la foule prend la forteresse", 80).c_str(),
                           nullptr);
    text->prepare();
    drain();
    pressKey(VK_TAB);
    ASSERT_EQ(app->getTarget(), static_cast<AComponent*>(box->fTextView));
    expectPagedByTheKeys(dynamic_cast<ALineLayout*>(text));
    pressKey(VK_TAB, true);
    EXPECT_EQ(app->getTarget(), field);
}

TEST_F(HomeTest, DatesAndCaptionsNameTheDayAndTheEvent)
{
    const struct
    {
        int16_t day, month, index;
    } days[] = {{1, 1, 0}, {29, 2, 59}, {1, 3, 62}, {14, 7, kJuly14}, {31, 12, 371}};
    for (const auto& d : days)
        EXPECT_EQ(EphemeridePane::dayIndexOf(d.day, d.month), d.index) << d.day << "/" << d.month;
    EXPECT_STREQ(EphemeridePane::makeDateTitle(5, 4, 1903).text(), "5 mai 1903");
    EXPECT_STREQ(EphemeridePane::makeDateTitle(1, 7, -52).text(), "1 ao\xFBt -52");

    startHome();
    refreshHome();
    refreshHome();
    ASSERT_EQ(event(), 2);
    AFieldList third(10, 0, kJuly14, 2);
    const std::string title = app->getDataManager()->getDocTitle(third.fItemPart2).text();
    const std::string icon = std::to_string(app->getDocType(third.fItemPart2) + 4);
    EXPECT_EQ(std::string(box->makeEventCaption().text()),
              "/|{@R!" + icon + "!/@#199:2}\n/|{r" + title + "#199:2}");
}

TEST_F(HomeTest, TheBoxOpensTheOnThisDayScreen)
{
    startHome();
    AppState* homeState = frame()->getAppState();
    AFieldList first(10, 0, kJuly14, 0);

    // "en savoir plus": the event's first related document, the left dock shown.
    box->doMenuCommand(EphemeridePane::kRelatedButton, nullptr);
    drain();
    AppState* related = frame()->getAppState();
    ASSERT_NE(related, homeState);
    EXPECT_EQ(related->getScreenMode(), 6);
    EXPECT_EQ(related->getDocNo(), first.firstListDocument(0));
    EXPECT_EQ(related->getUserInfo(EphemeridePane::kEphemerideDayInfo), kJuly14);
    ASSERT_NE(related->getLeftState(), nullptr);
    EXPECT_EQ(related->getLeftState()->fExpand, 2);
    EXPECT_FALSE(home->isActive());
    EXPECT_FALSE(frame()->getItem(Frame1::kHomeScreen)->isShown());

    // Back home, a click outside a zone does nothing; the event's article opens.
    frame()->goBack(1);
    drain();
    ASSERT_EQ(frame()->getAppState()->getScreenMode(), kScreenModeAccueil);
    AppState* before = frame()->getAppState();
    box->doMenuCommand(EphemeridePane::kCaptionView, nullptr);
    drain();
    EXPECT_EQ(frame()->getAppState(), before);
    const int16_t shown = event();
    AFieldList current(10, 0, kJuly14, shown);
    box->openEventDocument();
    drain();
    AppState* article = frame()->getAppState();
    EXPECT_EQ(article->getScreenMode(), 6);
    EXPECT_EQ(article->getDocNo(), current.fItemPart2);
    EXPECT_EQ(article->getLeftState()->fExpand, 2);
}

// A click on the event's link in the caption opens its article once: the caption leaving
// the target chain as the screen changes, and the focus moving in and out of it back home,
// are no second click.
TEST_F(HomeTest, TheCaptionClickedOpensTheEventsArticleOnceWhateverTheFocusDoes)
{
    startHome();
    AppState* homeState = frame()->getAppState();
    ARenderer* caption = box->fCaptionView->getRendererLayer()->getRenderer();
    ASSERT_NE(caption, nullptr);
    const APoint size = box->fCaptionView->getSize();
    const ALineHit link = caption->hitTest(APoint(static_cast<int16_t>(size.h / 2), 16));
    ASSERT_EQ(link.kind(), 3) << "the caption's first line links to the event's article";
    AFieldList current(10, 0, kJuly14, event());
    // The hit reaches the view as a click on the link makes it.
    caption->setCurrentHit(link, true);
    drain();
    AppState* article = frame()->getAppState();
    ASSERT_NE(article, homeState) << "the click opens the event's article";
    EXPECT_EQ(article->getDocNo(), current.fItemPart2);
    EXPECT_EQ(caption->hitKind(), 0) << "the click is taken: no later change of the view acts on it";

    frame()->goBack(1);
    drain();
    AppState* back = frame()->getAppState();
    ASSERT_EQ(back->getScreenMode(), kScreenModeAccueil);
    focusAwayAndBack(box->fCaptionView, box->fTextView);
    focusAwayAndBack(box->fCaptionView);
    EXPECT_EQ(frame()->getAppState(), back) << "no second opening of the article";
}

// A click anywhere on the event's picture lies in one of its zones and opens the event's
// article as an on-this-day step.
TEST_F(HomeTest, APictureClickedAnywhereOpensTheEventsArticle)
{
    startHome();
    const APoint size = box->fPictureView->getSize();
    ASSERT_GT(size.h, 2);
    ASSERT_GT(size.v, 2);
    const APoint points[] = {APoint(1, 1),
                             APoint(static_cast<int16_t>(size.h / 2), static_cast<int16_t>(size.v / 2)),
                             APoint(static_cast<int16_t>(size.h - 2), static_cast<int16_t>(size.v - 2))};
    for (const APoint& at : points) {
        SCOPED_TRACE(testing::Message() << at.h << "," << at.v);
        AppState* homeState = frame()->getAppState();
        ASSERT_EQ(homeState->getScreenMode(), kScreenModeAccueil);
        ARenderer* zones = viewRenderer(box->fPictureView);
        ASSERT_NE(zones, nullptr);
        const ALineHit hit = zones->hitTest(at);
        ASSERT_EQ(hit.kind(), 3);
        AFieldList shown(10, 0, kJuly14, event());
        zones->setCurrentHit(hit, true);
        drain();
        AppState* article = frame()->getAppState();
        ASSERT_NE(article, homeState);
        EXPECT_EQ(article->getScreenMode(), kScreenModeEphemeride);
        EXPECT_EQ(article->getDocNo(), shown.fItemPart2);
        EXPECT_EQ(article->getUserInfo(EphemeridePane::kEphemerideDayInfo), kJuly14);
        goHome();
    }
}

TEST_F(HomeTest, ADayWithoutAWholeEventShowsItsDateAlone)
{
    // 1 January begins with an event of two numbers only.
    setToday("01-01-26");
    startHome();
    EXPECT_EQ(event(), 0);
    EXPECT_EQ(dateTitle(), "1 janvier");
    EXPECT_EQ(plainText(box->fTextView), "");
    EXPECT_EQ(plainText(box->fCaptionView), "");
    EXPECT_FALSE(box->fPictureView->getBitmapLayer()->hasPicture());
    // The next event is whole.
    refreshHome();
    EXPECT_EQ(event(), 1);
    AFieldList second(10, 0, 0, 1);
    EXPECT_EQ(dateTitle(), "1 janvier " + std::to_string(second.fItemPart0));
    AppState* before = frame()->getAppState();
    frame()->fEphemerideEvent = 0;
    box->doMenuCommand(EphemeridePane::kRelatedButton, nullptr);
    drain();
    EXPECT_NE(frame()->getAppState(), before);
    EXPECT_EQ(frame()->getAppState()->getDocNo(), -1) << "no related documents: no document";
}

TEST_F(HomeTest, TheHomePaneFollowsTheScreenModeAndClearsTheNewMark)
{
    startHome();
    TopAccueilPane* strip = objectCast<TopAccueilPane>(home->findChild(1208, false));
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->isShown());
    // Its template: the home panes answer their item setting, and the strip holds the
    // coloured band 90 high.
    EXPECT_EQ(home->getHelpId(), 3019);
    EXPECT_EQ(strip->getHelpId(), 3019);
    AComponent* dock = strip->findChild(3108, false);
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(objectCast<AClusterItem>(dock)->getHelpId(), 3019);
    auto* band = objectCast<AStaticItem>(strip->findChild(1258, false));
    ASSERT_NE(band, nullptr);
    ASSERT_NE(band->getOwnEnv(), nullptr);
    EXPECT_EQ(band->getOwnEnv()->backColor, 0x02CCCC99u);
    EXPECT_EQ(band->getFrame().bottom, 90);
    const ARect& place = static_cast<ADisplayComponent*>(strip)->getFrame();
    EXPECT_EQ(band->getFrame().right - band->getFrame().left, place.right - place.left);
    AppState* state = frame()->getAppState();
    state->setNew(1);
    refreshHome();
    EXPECT_EQ(state->fNew, 0);
    if (state->getDocState()) {
        EXPECT_EQ(state->getDocState()->fNew, 0);
    }

    push(kScreenModeRech, 0, 1, false);
    EXPECT_FALSE(home->isActive());
    EXPECT_FALSE(box->isActive());
    EXPECT_FALSE(frame()->getItem(Frame1::kHomeScreen)->isShown());
    EXPECT_TRUE(strip->isActive()) << "the strip is active inside the home pane";
}

// The day's events' data set damaged, the reader answering errors as the program does: it
// starts on its home screen with the date alone, says once which file is at fault, the
// event's commands are off, and the other screens open.
struct DaysEventsDamage
{
    const char* file;
    apptest::Damage how;
};

// The home screen's test in the program's world, with one of the sample's files damaged.
class DamagedHomeTest : public HomeTest
{
protected:
    void setUpDamaged(const DaysEventsDamage& damage)
    {
        fProgramsWorld = true;
        HomeTest::SetUp();
        apptest::damageFile(SampleAppTest::home.home() + "/installation/data/" + damage.file, damage.how);
        vqtest::resetDisplayRecords();
    }
    // The home screen shown again, another screen, and home once more: the reader goes on.
    void leaveAndComeHome()
    {
        refreshHome();
        push(kScreenModeRech, 0, 1, false);
        frame()->doToolCommand(0, 0);
        drain();
        EXPECT_EQ(frame()->getAppState()->getScreenMode(), kScreenModeAccueil);
        EXPECT_FALSE(app->isQuitting());
    }
};

class DamagedDaysEventsTest : public DamagedHomeTest, public ::testing::WithParamInterface<DaysEventsDamage>
{
protected:
    void SetUp() override { setUpDamaged(GetParam()); }
};

TEST_P(DamagedDaysEventsTest, TheHomeScreenShowsTheDateAloneAndTheRestWorks)
{
    startHome();
    EXPECT_EQ(dateTitle(), "14 juillet");
    EXPECT_EQ(frame()->getAppState()->getUserInfo(EphemeridePane::kEphemerideCountInfo), 0);
    for (int16_t command : {EphemeridePane::kRelatedButton, EphemeridePane::kPictureView,
                            EphemeridePane::kCaptionView, EphemeridePane::kNextButton})
        EXPECT_EQ(box->commandStatus(command, nullptr), 2) << command;
    AppState* before = frame()->getAppState();
    box->doMenuCommand(EphemeridePane::kRelatedButton, nullptr);
    drain();
    EXPECT_EQ(frame()->getAppState(), before);
    leaveAndComeHome();
    const auto& boxes = vqtest::shownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << "told once, not at each showing of the home screen";
    EXPECT_NE(boxes[0].text.find("L'\xE9ph\xE9m\xE9ride du jour n'est pas disponible"), std::string::npos)
        << boxes[0].text;
    EXPECT_NE(boxes[0].text.find(GetParam().file), std::string::npos) << boxes[0].text;
    EXPECT_EQ(boxes[0].text.find("line"), std::string::npos) << boxes[0].text;
}

INSTANTIATE_TEST_SUITE_P(EachDamage, DamagedDaysEventsTest,
                         ::testing::Values(DaysEventsDamage{"ephemeride_base.of7", apptest::Damage::kEmptied},
                                           DaysEventsDamage{"ephemeride_hdg.of7", apptest::Damage::kEmptied},
                                           DaysEventsDamage{"ephemeride_base.of7", apptest::Damage::kGarbage},
                                           DaysEventsDamage{"ephemeride_hdg.of7", apptest::Damage::kGarbage},
                                           DaysEventsDamage{"ephemeride_base.of7", apptest::Damage::kCut},
                                           DaysEventsDamage{"ephemeride_hdg.of7", apptest::Damage::kCut}));

// The day's events' texts emptied, their offsets past the file's end, the reader answering
// errors as the program does: the home screen shows, the event's text read as nothing, and
// the person is told once which file is damaged, not of an internal error.
class DamagedDaysEventsTextTest : public DamagedHomeTest
{
protected:
    void SetUp() override { setUpDamaged({"ephemeride_base.fmt", apptest::Damage::kEmptied}); }
};

TEST_F(DamagedDaysEventsTextTest, TheHomeScreenShowsAndTheFileIsNamedOnce)
{
    startHome();
    for (int pass = 0; pass < 2; ++pass)
        leaveAndComeHome();
    size_t naming = 0;
    for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes()) {
        EXPECT_EQ(box.text.find("erreur interne"), std::string::npos) << box.text;
        naming += box.text.find("ephemeride_base.fmt") != std::string::npos;
    }
    EXPECT_EQ(naming, 1u) << "told once, not at each showing of the home screen";
}

// The day's events' texts whose file will not open once the reader has started (its rights
// taken away, gone since) or is cut short before the next event's text, the reader answering
// errors as the program does: the next event shows without its text, the file named once,
// and the reader goes on; read, the file layer's error ended the reader.
class UnreadableDaysEventsTextTest : public HomeTest,
                                     public ::testing::WithParamInterface<apptest::DataDamage>
{
protected:
    void SetUp() override
    {
        fProgramsWorld = true;
        HomeTest::SetUp();
    }
};

TEST_P(UnreadableDaysEventsTextTest, TheNextEventShowsWithoutItsTextAndTheFileIsNamedOnce)
{
    startHome();
    ASSERT_NE(plainText(box->fTextView).find("La prise de la Bastille"), std::string::npos);
    AFieldList next(10, 0, kJuly14, 1);
    ADataFileSpec text;
    app->getDataManager()->getDataSet(10)->getDocFile(text, 1, static_cast<int16_t>(next.fItemPart1), 0);
    ASSERT_EQ(apptest::damageDataFile(text, GetParam()), "ephemeride_base.fmt");
    vqtest::resetDisplayRecords();
    refreshHome();
    EXPECT_EQ(event(), 1);
    EXPECT_EQ(plainText(box->fTextView), "");
    for (int step = 0; step < 5; ++step)
        refreshHome();
    EXPECT_FALSE(app->isQuitting());
    EXPECT_EQ(apptest::boxesTellingUnavailable("ephemeride_base.fmt"), 1u) << "told once, not at each event";
}

INSTANTIATE_TEST_SUITE_P(DataFile, UnreadableDaysEventsTextTest,
                         ::testing::Values(apptest::DataDamage::kGone, apptest::DataDamage::kCutShort),
                         apptest::dataDamageName);

// The same file's rights taken away, as the sweep's mode 000, the tests' root rights dropped
// as a person has none: the start itself shows the box and goes on.
class LockedDaysEventsTextTest : public HomeTest
{
protected:
    void SetUp() override
    {
        fProgramsWorld = true;
        HomeTest::SetUp();
        texts = SampleAppTest::home.home() + "/installation/data/ephemeride_base.fmt";
        std::filesystem::permissions(texts, std::filesystem::perms::none);
        vqtest::resetDisplayRecords();
    }
    void TearDown() override
    {
        std::filesystem::permissions(texts, std::filesystem::perms::owner_all);
        HomeTest::TearDown();
    }
    std::string texts;
};

TEST_F(LockedDaysEventsTextTest, TheStartShowsTheHomeScreenAndNamesTheFileOnce)
{
    const vqtest::PersonsRights person;
    startHome();
    EXPECT_EQ(dateTitle(), "14 juillet 1789");
    EXPECT_EQ(plainText(box->fTextView), "");
    refreshHome();
    EXPECT_FALSE(app->isQuitting());
    EXPECT_EQ(apptest::boxesTellingUnavailable("ephemeride_base.fmt"), 1u);
}

// The events' pictures damaged, the reader answering errors as the program does: the day's
// event shows without its picture, the person told once which file is at fault.
class DamagedEventPicturesTest : public HomeTest, public ::testing::WithParamInterface<apptest::Damage>
{
protected:
    void SetUp() override
    {
        fProgramsWorld = true;
        HomeTest::SetUp();
        apptest::damageFile(SampleAppTest::home.home() + "/installation/data/glb_docvig.fmt", GetParam());
        vqtest::resetDisplayRecords();
    }
};

TEST_P(DamagedEventPicturesTest, TheEventShowsWithoutItsPicture)
{
    startHome();
    EXPECT_EQ(dateTitle(), "14 juillet 1789");
    EXPECT_NE(plainText(box->fTextView).find("La prise de la Bastille"), std::string::npos);
    EXPECT_FALSE(box->fPictureView->getBitmapLayer()->hasPicture());
    for (int step = 0; step < 5; ++step)
        refreshHome();
    EXPECT_FALSE(app->isQuitting());
    const auto& boxes = vqtest::shownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << "told once, not at each picture";
    EXPECT_NE(boxes[0].text.find("glb_docvig.fmt"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(boxes[0].text.find("line"), std::string::npos) << boxes[0].text;
}

INSTANTIATE_TEST_SUITE_P(EachDamage, DamagedEventPicturesTest,
                         ::testing::Values(apptest::Damage::kEmptied, apptest::Damage::kGarbage));

// The on-this-day screen's left dock: the list of the event's documents in ascending
// number, its related documents or its linked one, a click opening a row's document, the
// list opening its first document by itself when the left dock follows lists, and a state
// from the history keeping its list.
class EphemerideDockTest : public HomeTest
{
protected:
    void SetUp() override
    {
        HomeTest::SetUp();
        startHome();
        if (HasFatalFailure())
            return;
        dock = panestest::findBelow<DockLeftEphemeridePane>(frame());
        ASSERT_NE(dock, nullptr);
        list = dock->fEphemerideList;
        ASSERT_NE(list, nullptr);
    }
    // "en savoir plus" on the event shown.
    void openOnThisDay()
    {
        box->doMenuCommand(EphemeridePane::kRelatedButton, nullptr);
        drain();
    }
    std::vector<int32_t> rows() const
    {
        std::vector<int32_t> out;
        const int32_t n = list->fFeeder ? list->fFeeder->count() : 0;
        for (int32_t row = 0; row < n; ++row)
            out.push_back(list->rowDocument(row));
        return out;
    }
    // The documents of a list text, in ascending order, each once.
    static std::vector<int32_t> documentsOf(const AString& text)
    {
        ALoBitSet set(text.text());
        std::vector<int32_t> out;
        for (int32_t doc = set.first(); doc >= 0; doc = set.next())
            out.push_back(doc);
        return out;
    }
    ALineList* lines() const { return dynamic_cast<ALineList*>(list->renderer()); }

    DockLeftEphemeridePane* dock = nullptr;
    LREphemeride* list = nullptr;
};

TEST_F(EphemerideDockTest, TheScreenListsTheEventsRelatedDocumentsOnceEachInOrder)
{
    frame()->setLeftDockMode(0);
    EXPECT_FALSE(dock->isActive());
    const int16_t event = frame()->fEphemerideEvent;
    AFieldList day(10, 0, kJuly14, event);
    const AString related = day.getText(event);
    ASSERT_GT(related.length(), 0u);
    openOnThisDay();
    AppState* screen = frame()->getAppState();
    ASSERT_EQ(screen->getScreenMode(), kScreenModeEphemeride);
    EXPECT_TRUE(dock->isActive());
    EXPECT_TRUE(dock->isShown());
    EXPECT_EQ(dock->fStateText, related);
    const std::vector<int32_t> expected = documentsOf(related);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(screen->getLeftState()->getUserText(EphemeridePane::kEphemerideListText), related);
    // The dock does not follow the list: nothing chosen, nothing opened.
    EXPECT_EQ(frame()->getAppState(), screen);
    EXPECT_LT(lines()->firstSelectedItem(), 0);

    // A click on another row's document opens it; on the document shown, nothing.
    const size_t last = expected.size() - 1;
    ASSERT_EQ(panestest::clickListRow(lines(), static_cast<int32_t>(last)), 3);
    drain();
    AppState* opened = frame()->getAppState();
    if (expected[last] != screen->getDocNo()) {
        ASSERT_NE(opened, screen);
        EXPECT_EQ(opened->getDocNo(), expected[last]);
        EXPECT_EQ(opened->getScreenMode(), kScreenModeEphemeride);
    }
    ASSERT_EQ(panestest::clickListRow(lines(), static_cast<int32_t>(last)), 3);
    drain();
    EXPECT_EQ(frame()->getAppState(), opened);
    EXPECT_EQ(rows(), expected) << "the pushed state keeps the list";

    // Back on the on-this-day state: its saved list, whatever the event now.
    frame()->goBack(1);
    drain();
    frame()->fEphemerideEvent = -1;
    dock->refresh();
    EXPECT_EQ(rows(), expected);
    // Home again, the dock is no longer active.
    frame()->goBack(1);
    drain();
    EXPECT_FALSE(dock->isActive());
}

TEST_F(EphemerideDockTest, WithoutAnArticleTheListShowsTheEventsLinkedDocument)
{
    const int16_t event = frame()->fEphemerideEvent;
    AFieldList day(10, 0, kJuly14, event);
    openOnThisDay();
    AppState* screen = frame()->getAppState();
    screen->setDocNo(-1);
    EXPECT_EQ(list->eventListText(screen), day.getSingleDocText(event));
    screen->setDocNo(day.firstListDocument(event));
    EXPECT_EQ(list->eventListText(screen), day.getText(event));
    // An event the day lacks gives no text, and the list keeps its rows.
    const std::vector<int32_t> before = rows();
    frame()->fEphemerideEvent = 99;
    EXPECT_EQ(list->eventListText(screen), AString(""));
    screen->getLeftState()->fNew = 0;
    list->refresh();
    EXPECT_EQ(rows(), before);
}

TEST_F(EphemerideDockTest, FollowingTheListOpensTheFirstDocumentInPlaceOfTheScreensState)
{
    frame()->setLeftDockMode(1);
    const int16_t event = frame()->fEphemerideEvent;
    AFieldList day(10, 0, kJuly14, event);
    AppState* homeState = frame()->getAppState();
    // "en savoir plus" names its document: it stays, chosen in the list.
    openOnThisDay();
    AppState* related = frame()->getAppState();
    ASSERT_EQ(related->getScreenMode(), kScreenModeEphemeride);
    EXPECT_EQ(related->getDocNo(), day.firstListDocument(event));
    EXPECT_EQ(rows(), documentsOf(day.getText(event)));
    EXPECT_EQ(list->rowDocument(lines()->firstSelectedItem()), related->getDocNo());
    frame()->goBack(1);
    drain();
    ASSERT_EQ(frame()->getAppState(), homeState);

    // An on-this-day state without a document: the list of the event's linked document
    // opens it in a new state, which takes the screen's place in the history.
    // Home again, the box has moved on to the day's next event.
    AFieldList now(10, 0, kJuly14, frame()->fEphemerideEvent);
    AppState* screen = frame()->buildAppState(0, 0, 0, 0, -1, 0, kScreenModeEphemeride);
    screen->setUserInfo(EphemeridePane::kEphemerideDayInfo, kJuly14);
    screen->getLeftState()->setExpand(2);
    screen->setDocNo(-1);
    frame()->pushState(screen, 1, 1);
    drain();
    AppState* shown = frame()->getAppState();
    ASSERT_NE(shown, screen);
    EXPECT_EQ(shown->getScreenMode(), kScreenModeEphemeride);
    EXPECT_EQ(shown->getDocNo(), now.fItemPart2);
    EXPECT_EQ(shown->getUserInfo(EphemeridePane::kEphemerideDayInfo), kJuly14);
    EXPECT_EQ(rows(), std::vector<int32_t>{now.fItemPart2});
    EXPECT_EQ(lines()->firstSelectedItem(), 0);
    // Back lands on the state pushed before the screen's, which the new one replaced.
    frame()->goBack(1);
    drain();
    EXPECT_EQ(frame()->getAppState(), related);
}

} // namespace
