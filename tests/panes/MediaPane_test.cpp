// The media windows of the application started on the sample: a picture document opens in
// a window of the template "Media" whose viewer pane keeps its own state and shows the
// picture in its image pane, fitted to the view; the tool bar follows the document's
// type; the application keeps one window per opening unless the reader locked it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/application/object/app.h"
#include "app/data/records/appdataVQ.h"
#include "app/folders/dossier.h"
#include "app/folders/dossier_window.h"
#include "app/frame/appclass.h"
#include "app/frame/appservices.h"
#include "app/install/installsettings.h"
#include "base/errors/berror.h"
#include "document/docbase/jqdocbase.h"
#include "document/views/gviews.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "framework/controls/fscroll.h"
#include "framework/drawing/fbmview.h"
#include "framework/drawing/fview.h"
#include "framework/movies/umovies.h"
#include "panes/media/MediaImagePane.h"
#include "panes/media/MediaPane.h"
#include "panes/media/MediaVideoPane.h"
#include "panes/media/MediaWin.h"
#include "panes/rows/DockRightArtPane.h"
#include "panes/rows/LR_Legende.h"
#include "panes/rows/MediaDockRightPane.h"
#include "panes_support.h"
#include "platform/kernel/paths.h"
#include "platform/testing/testing.h"

namespace {

using panestest::SampleAppTest;

class MediaTest : public SampleAppTest
{
protected:
    void SetUp() override
    {
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        // The sample's pictures are documents of record kind 1.
        for (int32_t doc = 0; doc < 80 && picture < 0; ++doc)
            if (app->getDataManager()->getDocRecord(doc).fKind == 1)
                picture = doc;
        ASSERT_GE(picture, 0) << "the sample has pictures";
    }
    std::vector<MediaWin*> windows() const
    {
        std::vector<MediaWin*> out;
        for (Pix p = app->fMediaWindows.first(); p; app->fMediaWindows.next(p))
            out.push_back(
                dynamic_cast<MediaWin*>(static_cast<AMediaWindow*>(app->fMediaWindows.contents(p))));
        return out;
    }
    MediaWin* open(int32_t doc)
    {
        try {
            app->openMediaDoc(doc, 0, 0);
        } catch (const AError& e) {
            ADD_FAILURE() << "error " << (e.fFile ? e.fFile : "?") << ":" << e.fLine << " "
                          << typeid(e).name();
        }
        drain();
        auto* window = dynamic_cast<MediaWin*>(app->fCurrentMediaWindow);
        MediaVideoPane* video = window && window->fMediaPane ? window->fMediaPane->fVideoPane : nullptr;
        if (video && video->fViewer)
            drainUntilOpened(video->fViewer->getMovie());
        return window;
    }

    int32_t picture = -1;
};

// A fitted picture reaches two opposite sides of the view; the view scales in 1/128 steps,
// so a fitted side may fall short by under 1/128.
::testing::AssertionResult fillsOneSide(const ARect& drawn, const APoint& view)
{
    const int32_t width = drawn.right - drawn.left;
    const int32_t height = drawn.bottom - drawn.top;
    if (view.h - width <= view.h / 128 + 1 || view.v - height <= view.v / 128 + 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "drawn " << width << "x" << height << " in " << view.h << "x" << view.v;
}

TEST_F(MediaTest, APictureOpensInTheImagePaneOfANewMediaWindow)
{
    MediaWin* window = open(picture);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isShown());
    MediaPane* pane = window->fMediaPane;
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->fMediaWin, window);
    EXPECT_EQ(pane->fMainFrame, frame());

    // The pane's own state, not the frame's.
    AppState* state = pane->getAppState();
    ASSERT_NE(state, nullptr);
    EXPECT_NE(state, frame()->getAppState());
    EXPECT_EQ(state->getScreenMode(), kScreenModeMedia);
    EXPECT_EQ(state->getDocNo(), picture);
    ASSERT_NE(state->getDocState(), nullptr);
    EXPECT_EQ(state->getDocState()->fDocType, MediaPane::kKindImage);
    ASSERT_NE(state->getRightState(), nullptr);
    EXPECT_EQ(state->getRightState()->fPane, 6005);
    EXPECT_EQ(window->getMediaKind(), MediaPane::kKindImage);

    // The image pane is active, shows the picture of the document and told the viewer its
    // view.
    MediaImagePane* image = pane->fImagePane;
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->isActive());
    EXPECT_TRUE(image->isVisible());
    ASSERT_NE(image->fView, nullptr);
    EXPECT_EQ(pane->fImageView, image->fView);
    ABitmapLayer* layer = image->fView->getBitmapLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->hasPicture());
    EXPECT_TRUE(layer->isFitToView());
    EXPECT_GT(layer->getPictureWidth(), 0);
    // The tool bar's groups answered their statuses: zoom and image navigation for a
    // picture, no player.
    EXPECT_TRUE(pane->fZoomGroup->isVisible());
    EXPECT_FALSE(pane->fPlayerGroup->isVisible());
    EXPECT_TRUE(pane->fFrameGroup->isVisible());
    // Fitted, in the middle of the view.
    const ARect placed = layer->getPlacement();
    const APoint view = image->fView->getSize();
    EXPECT_TRUE(fillsOneSide(placed, view));
    EXPECT_EQ(placed.left, (view.h - (placed.right - placed.left)) / 2);
    // The view's own command is enabled and does nothing.
    EXPECT_EQ(image->commandStatus(MediaImagePane::kView, nullptr), 1);
    EXPECT_EQ(image->doMenuCommand(MediaImagePane::kView, nullptr), gNoChangeCommand);
    EXPECT_TRUE(layer->hasPicture());
    snapshot("media_picture");
}

// The application keeps one window per opening: the first unlocked window makes way for
// the next document, a locked one stays, and a window closed by the reader leaves the map
// before it hides.
TEST_F(MediaTest, OpeningsReuseTheUnlockedWindowAndKeepLockedOnes)
{
    for (int i = 0; i < 3; ++i)
        open(picture + i);
    ASSERT_EQ(windows().size(), 1u) << "three openings, nothing locked";
    MediaWin* first = windows()[0];
    EXPECT_EQ(first->fMediaPane->getAppState()->getDocNo(), picture + 2);

    // The lock button's command flips the lock; its status shows checked while unlocked.
    MediaPane* pane = first->fMediaPane;
    EXPECT_EQ(pane->commandStatus(MediaPane::kLockCommand, nullptr), 5);
    EXPECT_NE(pane->performItem(MediaPane::kLockButton, 0, nullptr), 0) << "the button reaches the pane";
    EXPECT_TRUE(first->isLocked());
    EXPECT_EQ(pane->commandStatus(MediaPane::kLockCommand, nullptr), 1);

    MediaWin* second = open(picture);
    ASSERT_EQ(windows(), (std::vector<MediaWin*>{first, second}));
    EXPECT_EQ(first->fMediaPane->getAppState()->getDocNo(), picture + 2)
        << "the locked window keeps its document";
    MediaWin* third = open(picture + 1);
    EXPECT_EQ(windows(), (std::vector<MediaWin*>{first, third})) << "the unlocked one made way";

    // The reader's close box: out of the map before the window hides, then deleted.
    EXPECT_TRUE(third->isShown());
    ACommand* close = third->closeAction();
    EXPECT_EQ(windows(), (std::vector<MediaWin*>{first}));
    EXPECT_FALSE(third->isShown());
    ASSERT_NE(close, gNoChangeCommand);
    app->doCommand(close);
    drain();
    EXPECT_EQ(app->fCurrentMediaWindow, nullptr);

    // A later opening keeps the locked window and adds one after it.
    MediaWin* fourth = open(picture);
    EXPECT_EQ(windows(), (std::vector<MediaWin*>{first, fourth}));
    std::vector<int32_t> keys;
    for (Pix p = app->fMediaWindows.first(); p; app->fMediaWindows.next(p))
        keys.push_back(app->fMediaWindows.key(p));
    EXPECT_EQ(keys, (std::vector<int32_t>{0, 1}));
}

// A state of no document is an image state of one frame; the title lines go empty and the
// kind shown stays.
TEST_F(MediaTest, NoDocumentGivesAnEmptyImageState)
{
    MediaWin* window = open(picture);
    ASSERT_NE(window, nullptr);
    MediaPane* pane = window->fMediaPane;
    ABitmapLayer* layer = pane->fImagePane->fView->getBitmapLayer();
    ASSERT_TRUE(layer->hasPicture());
    const int32_t width = layer->getPictureWidth();
    pane->fMediaKind = MediaPane::kKindVideo;
    pane->showMedia(-1, 3, 0, 0);
    AppState* state = pane->getAppState();
    EXPECT_EQ(state->getDocNo(), -1);
    EXPECT_EQ(state->fNbFrame, 1);
    EXPECT_EQ(state->fNumFrame, 3);
    EXPECT_EQ(state->getDocState()->fDocType, MediaPane::kKindImage);
    EXPECT_EQ(state->getDocState()->fNew, 1);
    EXPECT_EQ(pane->fMediaKind, MediaPane::kKindVideo) << "no document leaves the kind";
    EXPECT_EQ(pane->getDocTitle(), AString());
    // The image pane shows nothing new: the previous picture stays.
    EXPECT_TRUE(layer->hasPicture());
    EXPECT_EQ(layer->getPictureWidth(), width);
    // Only the image kind makes the image pane active.
    for (const auto& [kind, active] :
         {std::pair{MediaPane::kKindFlash, false}, std::pair{MediaPane::kKindVideo, false},
          std::pair{MediaPane::kKindImage, true}}) {
        state->getDocState()->fDocType = kind;
        EXPECT_EQ(pane->fImagePane->isActive(), active) << kind;
    }
}

// Each document makes a new state: the document pane state carries user info 7 over, the
// right pane state its fold and external document; both new, of pane 6005 on the right. Kept
// states are clones of the previous ones.
TEST_F(MediaTest, ANewStateCarriesUserInfo7AndTheRightFoldOver)
{
    MediaWin* window = open(picture);
    ASSERT_NE(window, nullptr);
    MediaPane* pane = window->fMediaPane;
    AppState* before = pane->getAppState();
    before->getDocState()->setUserInfo(7, 1234);
    before->getDocState()->setUserInfo(8, 99);
    before->getRightState()->setExpand(3);
    before->getRightState()->fExtDocNo = 42;
    pane->showMedia(picture, 0, 0, 0);
    AppState* after = pane->getAppState();
    ASSERT_NE(after, before);
    EXPECT_EQ(after->getDocState()->getUserInfo(7, -1), 1234);
    EXPECT_EQ(after->getDocState()->getUserInfo(8, -1), -1) << "only key 7 is carried";
    EXPECT_EQ(after->getDocState()->fNew, 1);
    EXPECT_EQ(after->getRightState()->fPane, 6005);
    EXPECT_EQ(after->getRightState()->fExpand, 3);
    EXPECT_EQ(after->getRightState()->fExtDocNo, 42);
    EXPECT_EQ(after->getRightState()->fNew, 1);
    EXPECT_EQ(after->getScreenMode(), kScreenModeMedia);

    after->getDocState()->setUserInfo(8, 99);
    pane->showMedia(picture, 0, 1, 1);
    AppState* kept = pane->getAppState();
    EXPECT_EQ(kept->getDocState()->getUserInfo(8, -1), 99);
    EXPECT_EQ(kept->getRightState()->fExtDocNo, 42);
}

// The zoom steps of "IMAGE_SCALES" around the fitting zoom: the value shows as a per cent
// or as "ZOOM" for 100; stepping stops at position 1 and at the last step, and a step
// zooms the picture.
TEST_F(MediaTest, ZoomStepsThroughTheScalesAroundTheFit)
{
    MediaWin* window = open(picture);
    ASSERT_NE(window, nullptr);
    MediaPane* pane = window->fMediaPane;
    ABitmapLayer* layer = pane->fImagePane->fView->getBitmapLayer();
    struct Case
    {
        const char* steps;
        int16_t fit;
        const char* shown;
        bool canOut, canIn;
    };
    const Case cases[] = {
        {"25,50,75,100,150,200", 80, "80%", true, true},
        {"25,50,100,200", 100, "ZOOM", true, true},
        {"50,100", 25, "25%", false, true},
        {"50,100", 400, "400%", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        pane->fScales.setFromText(c.steps, c.fit);
        pane->updateZoomText();
        EXPECT_EQ(std::string(pane->fZoomText->getText().text()), c.shown);
        EXPECT_EQ(pane->commandStatus(MediaPane::kZoomOut, nullptr), c.canOut ? 1 : 2);
        EXPECT_EQ(pane->commandStatus(MediaPane::kZoomIn, nullptr), c.canIn ? 1 : 2);
    }
    pane->fScales.setFromText("25,50,100,200", 80);
    pane->doMenuCommand(MediaPane::kZoomIn, nullptr);
    EXPECT_EQ(pane->fScales.current(), 100);
    EXPECT_EQ(std::string(pane->fZoomText->getText().text()), "ZOOM");
    EXPECT_FALSE(layer->isFitToView());
    EXPECT_EQ(layer->getZoom(), 100);
    pane->doMenuCommand(MediaPane::kZoomOut, nullptr);
    pane->doMenuCommand(MediaPane::kZoomOut, nullptr);
    EXPECT_EQ(pane->fScales.current(), 50) << "position 1 is the last reached by zooming out";
    pane->doMenuCommand(MediaPane::kZoomOut, nullptr);
    EXPECT_EQ(pane->fScales.current(), 50);
    EXPECT_EQ(layer->getZoom(), 50);
    EXPECT_EQ(std::string(pane->fZoomText->getText().text()), "50%");
}

// The zoom shown for each of the sample's pictures is the scale the view draws it at: each
// is fitted to the window, a smaller one enlarged, a larger one shrunk.
TEST_F(MediaTest, ThePictureZoomIsTheScaleThePictureIsDrawnAt)
{
    int seen = 0;
    for (int32_t doc = 0; doc < 80; ++doc) {
        int16_t kind = 0;
        try {
            kind = app->getDataManager()->getDocRecord(doc).fKind;
        } catch (const AError&) {
            break; // past the sample's last document
        }
        if (kind != 1)
            continue;
        SCOPED_TRACE(doc);
        MediaWin* window = open(doc);
        ASSERT_NE(window, nullptr);
        MediaPane* pane = window->fMediaPane;
        ASSERT_NE(pane->fImageView, nullptr);
        ABitmapLayer* layer = static_cast<AHotspotView*>(pane->fImageView)->getBitmapLayer();
        ASSERT_NE(layer, nullptr);
        ASSERT_GT(layer->getPictureWidth(), 0);
        const APoint size = pane->fImageView->getSize();
        const ARect drawn = layer->placeIn(ARect(0, 0, size.h, size.v), false);
        const int32_t drawnPercent = (drawn.right - drawn.left) * 100 / layer->getPictureWidth();
        // The view scales in 1/128 steps.
        EXPECT_NEAR(pane->fScales.current(), drawnPercent, 1);
        EXPECT_TRUE(fillsOneSide(drawn, size));
        if (drawnPercent == 100) {
            EXPECT_STREQ(pane->fZoomText->getText().text(), "ZOOM");
        }
        ++seen;
    }
    EXPECT_GT(seen, 0);
}

// The drawn picture of a document, in the view's coordinates.
ARect drawnPicture(MediaPane* pane)
{
    ABitmapLayer* layer = static_cast<AHotspotView*>(pane->fImageView)->getBitmapLayer();
    const APoint size = pane->fImageView->getSize();
    return layer->placeIn(ARect(0, 0, size.h, size.v), false);
}

// The window's own zoom buttons, clicked, draw the fitted picture smaller and larger by the
// steps of the description.
TEST_F(MediaTest, TheZoomButtonsScaleTheFittedPicture)
{
    MediaWin* window = open(picture);
    ASSERT_NE(window, nullptr);
    MediaPane* pane = window->fMediaPane;
    auto press = [&](int16_t id) {
        auto* button = objectCast<ADisplayComponent>(pane->getItem(id));
        ASSERT_NE(button, nullptr);
        panestest::clickCentre(button);
        drain();
    };
    auto width = [&] {
        const ARect r = drawnPicture(pane);
        return r.right - r.left;
    };
    const int32_t fit = pane->fScales.current();
    const int32_t fitWidth = width();
    ASSERT_EQ(pane->commandStatus(MediaPane::kZoomOut, nullptr), 1);
    press(MediaPane::kZoomOut);
    const int32_t smaller = pane->fScales.current();
    EXPECT_LT(smaller, fit);
    EXPECT_LT(width(), fitWidth);
    const int32_t natural = static_cast<AHotspotView*>(pane->fImageView)->getBitmapLayer()->getPictureWidth();
    EXPECT_NEAR(width(), natural * smaller / 100, 1);
    const std::string shown = pane->fZoomText->getText().text();
    EXPECT_EQ(shown, smaller == 100 ? "ZOOM" : std::to_string(smaller) + "%");
    press(MediaPane::kZoomIn);
    press(MediaPane::kZoomIn);
    EXPECT_GT(pane->fScales.current(), fit);
    EXPECT_GT(width(), fitWidth);
}

// A picture zoomed past its view gets the ranges of the view's two bars, and the wheel over
// it scrolls it; at its fitted size it has nothing to scroll.
TEST_F(MediaTest, AZoomedPictureScrollsByItsBarsAndTheWheel)
{
    MediaWin* window = open(picture);
    ASSERT_NE(window, nullptr);
    MediaPane* pane = window->fMediaPane;
    AView* view = objectCast<AView>(pane->fImageView);
    ASSERT_NE(view, nullptr);
    AScroller* scroller = view->getScroller();
    ASSERT_NE(scroller, nullptr);
    for (int16_t axis : {0, 1}) {
        SCOPED_TRACE(axis);
        auto* bar = dynamic_cast<AScrollBar*>(scroller->getLink(axis));
        ASSERT_NE(bar, nullptr) << "the picture has its bar";
        EXPECT_TRUE(IsWindowVisible(bar->getControlHandle()));
        EXPECT_EQ(scroller->bar(axis).max, 0) << "a fitted picture has nothing to scroll";
    }
    while (pane->commandStatus(MediaPane::kZoomIn, nullptr) == 1) {
        panestest::clickCentre(objectCast<ADisplayComponent>(pane->getItem(MediaPane::kZoomIn)));
        drain();
    }
    ASSERT_GT(scroller->bar(1).max, 0);
    ASSERT_GT(scroller->bar(0).max, 0);

    const int32_t before = view->verticalScrollPos();
    const ARect shown = windowFrame(view);
    const POINT middle = vqtest::screenPoint(window->findNativeHwnd(), (shown.left + shown.right) / 2,
                                             (shown.top + shown.bottom) / 2);
    vqtest::moveMouse(middle.x, middle.y);
    vqtest::wheel(-WHEEL_DELTA);
    drain();
    EXPECT_GT(view->verticalScrollPos(), before);
    vqtest::wheel(WHEEL_DELTA);
    drain();
    EXPECT_EQ(view->verticalScrollPos(), before);
}

// Without the mouse, a picture zoomed past its view scrolls by the keys that scroll the
// article's text, once Tab has given it the keys. No key reached it.
TEST_F(MediaTest, TheKeysScrollAZoomedPicture)
{
    MediaWin* window = open(picture);
    ASSERT_TRUE(window && window->fMediaPane);
    MediaPane* pane = window->fMediaPane;
    while (pane->commandStatus(MediaPane::kZoomIn, nullptr) == 1) {
        pane->doMenuCommand(MediaPane::kZoomIn, nullptr);
        drain();
    }
    auto* view = objectCast<AView>(pane->fImageView);
    ASSERT_TRUE(view && view->getScroller());
    AScroller* scroller = view->getScroller();
    ASSERT_GT(scroller->bar(1).max, 0);
    ASSERT_GT(scroller->bar(0).max, 0);
    vqtest::pressKey(VK_TAB);
    drain();
    ASSERT_EQ(app->getTarget(), view) << "Tab gives the picture the keys";
    struct Step
    {
        const char* name;
        int key;
        int h, v; // where the picture stands after it: 0 its start, 1 further on, 2 its end
    };
    const Step steps[] = {
        {"Page Down", VK_NEXT, 0, 1}, {"Right", VK_RIGHT, 1, 1}, {"End", VK_END, 0, 2},
        {"Page Up", VK_PRIOR, 0, 1},  {"Home", VK_HOME, 0, 0},
    };
    const auto at = [](int32_t pos, int32_t max) { return pos == 0 ? 0 : pos == max ? 2 : 1; };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        vqtest::pressKey(s.key);
        drain();
        EXPECT_EQ(at(view->horizontalScrollPos(), scroller->bar(0).max), s.h) << view->horizontalScrollPos();
        EXPECT_EQ(at(view->verticalScrollPos(), scroller->bar(1).max), s.v) << view->verticalScrollPos();
    }
    // The window's own keys still reach it from the picture: "-" zooms out, Escape closes.
    vqtest::typeText("-");
    drain();
    EXPECT_EQ(pane->commandStatus(MediaPane::kZoomIn, nullptr), 1);
    vqtest::pressKey(VK_ESCAPE);
    drain();
    EXPECT_EQ(app->fCurrentMediaWindow, nullptr);
}

// A picture with related documents opens its window with the right dock's wide page, whose
// legend comes first among the window's stops and so takes the keys; the picture is the
// next: one Tab gives it the keys, and they scroll it once it is zoomed past its view.
TEST_F(MediaTest, BesideItsLegendAPictureTakesTheKeysAtTheNextTab)
{
    int32_t related = -1;
    for (int32_t doc = 0; doc < 80 && related < 0; ++doc) {
        ADocRecord record = app->getDataManager()->getDocRecord(doc);
        if (record.fKind == 1 && record.fRoomFlags.hasAny())
            related = doc;
    }
    ASSERT_GE(related, 0) << "the sample has a picture with related documents";
    MediaWin* window = open(related);
    ASSERT_TRUE(window && window->fMediaPane);
    MediaPane* pane = window->fMediaPane;
    auto* legend = panestest::findBelow<LR_LegendeMedia>(window);
    ASSERT_NE(legend, nullptr);
    ASSERT_TRUE(legend->isVisible()) << "the dock's wide page shows the legend";
    EXPECT_EQ(app->getTarget(), legend->getItem(2551)) << "the legend's text has the keys";
    pressKey(VK_TAB);
    auto* view = objectCast<AView>(pane->fImageView);
    ASSERT_TRUE(view && view->getScroller());
    ASSERT_EQ(app->getTarget(), view) << "Tab gives the picture the keys";
    while (pane->commandStatus(MediaPane::kZoomIn, nullptr) == 1) {
        pane->doMenuCommand(MediaPane::kZoomIn, nullptr);
        drain();
    }
    ASSERT_GT(view->getScroller()->bar(0).max, 0);
    pressKey(VK_RIGHT);
    EXPECT_GT(view->horizontalScrollPos(), 0);
    pressKey(VK_HOME);
    EXPECT_EQ(view->horizontalScrollPos(), 0);
    EXPECT_EQ(app->getTarget(), view);
}

// Each button of the window carries its help text from the string lists; the projector and
// the frame toggle carry none.
TEST_F(MediaTest, EveryButtonCarriesItsHelpText)
{
    MediaWin* window = open(picture);
    ASSERT_NE(window, nullptr);
    MediaPane* pane = window->fMediaPane;
    const struct
    {
        int16_t item;
        const char* help;
    } cases[] = {
        {MediaPane::kAddToFolder, " ajouter \xE0 un dossier"},
        {MediaPane::kLockButton, " verrouiller / d\xE9"
                                 "verrouiller"},
        {MediaPane::kZoomOut, " r\xE9"
                              "duire"},
        {MediaPane::kZoomIn, " agrandir"},
        {MediaPane::kRewind, " retour rapide"},
        {MediaPane::kForward, " avance rapide"},
        {MediaPane::kStop, " stop"},
        {MediaPane::kPlay, " lecture"},
        {MediaPane::kPrint, " imprimer"},
        {MediaPane::kPrevFrame, " image pr\xE9"
                                "c\xE9"
                                "dente"},
        {MediaPane::kNextFrame, " image suivante"},
        {MediaPane::kProjector, ""},
        {MediaPane::kFrameToggle, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        AClusterItem* item = pane->getItem(c.item);
        ASSERT_NE(item, nullptr);
        EXPECT_STREQ(item->getHelp().text(), c.help);
    }
    // The copyright button tells the document's copyright.
    EXPECT_STREQ(pane->fCopyrightButton->getHelp().text(),
                 app->getDataManager()->getDocCopyright(picture).text());
}

// The copyright line shows whole, its first letters too: the button lying over it lets it
// through (the sample's credits begin with the sign "\xA9", inside the button's cell).
TEST_F(MediaTest, TheCopyrightLineShowsThroughItsButton)
{
    MediaWin* window = open(picture);
    ASSERT_NE(window, nullptr);
    MediaPane* pane = window->fMediaPane;
    const AString credit = app->getDataManager()->getDocCopyright(picture);
    ASSERT_GT(credit.length(), 2);
    ASSERT_EQ(credit.text()[0], '\xA9');
    ARendererView* line = pane->fCopyrightView;
    ASSERT_EQ(pane->fCopyrightButton->getWindowOffset(), line->getWindowOffset());
    pane->invalidate();
    drain();
    AIconButton* button = pane->fCopyrightButton;
    APicture* picture = button->getPicture();
    ASSERT_NE(picture, nullptr);
    BITMAP bits{};
    GetObjectA(picture->getBitmap(false), sizeof bits, &bits);
    const APoint cell(bits.bmWidth / (button->cellLayout(button->getStyle()) & 0xFF), bits.bmHeight);
    ASSERT_GT(cell.h, 0);
    const HWND hwnd = line->findNativeHwnd();
    const APoint offset = line->getWindowOffset();
    const APoint size = line->getVisibleSize();
    // Dark pixels of the line, left of the button's cell edge and right of it.
    int32_t underCell = 0, beyond = 0;
    for (int32_t y = 0; y < std::min<int32_t>(size.v, cell.v); ++y)
        for (int32_t x = 0; x < std::min<int32_t>(size.h, 4 * cell.h); ++x) {
            const COLORREF c = vqtest::clientPixel(hwnd, offset.h + x, offset.v + y);
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128)
                ++(x < cell.h ? underCell : beyond);
        }
    EXPECT_GT(beyond, 0) << "the line is drawn";
    EXPECT_GT(underCell, 0) << "the sign under the button's cell shows";
}

// The medium's title reads on its strip: the title's ink against the strip's ground has at
// least the contrast of 4.5 that legible text asks for (relative luminance, sRGB).
TEST_F(MediaTest, TheTitleReadsOnItsStrip)
{
    MediaWin* window = open(picture);
    ASSERT_NE(window, nullptr);
    MediaPane* pane = window->fMediaPane;
    ARendererView* title = pane->fTitleView;
    ASSERT_NE(title, nullptr);
    pane->invalidate();
    drain();
    const auto luminance = [](COLORREF c) {
        const auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) +
               0.0722 * channel(GetBValue(c));
    };
    const HWND hwnd = title->findNativeHwnd();
    const APoint offset = title->getWindowOffset();
    const APoint size = title->getVisibleSize();
    // The text, right of the medium's type icon that begins the title.
    constexpr int32_t kIconRoom = 28;
    std::map<COLORREF, int32_t> counts;
    for (int32_t y = 0; y < size.v; ++y)
        for (int32_t x = kIconRoom; x < size.h; ++x)
            ++counts[vqtest::clientPixel(hwnd, offset.h + x, offset.v + y)];
    ASSERT_FALSE(counts.empty());
    const COLORREF ground = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
                                return a.second < b.second;
                            })->first;
    // The ink: the pixels farthest from the ground, a glyph's heart and not its smoothed edge.
    double ink = luminance(ground);
    for (const auto& [colour, n] : counts)
        if (std::abs(luminance(colour) - luminance(ground)) > std::abs(ink - luminance(ground)))
            ink = luminance(colour);
    const double lighter = std::max(ink, luminance(ground)), darker = std::min(ink, luminance(ground));
    EXPECT_GE((lighter + 0.05) / (darker + 0.05), 4.5)
        << "ground " << std::hex << ground << ", " << std::dec << counts.size() << " colours";
}

// The player's arrows point their way: play and fast forward lean like a triangle pointing
// right (their ink heavier on the face's left, where the base stands), rewind the other way.
TEST_F(MediaTest, ThePlayersArrowsPointTheirWay)
{
    MediaWin* window = open(picture);
    ASSERT_NE(window, nullptr);
    MediaPane* pane = window->fMediaPane;
    // Where the ink of the button's normal face lies, from -1 (all left) to 1 (all right).
    auto lean = [&](int16_t item) {
        auto* button = objectCast<AIconButton>(pane->getItem(item));
        APicture* picture = button ? button->getPicture() : nullptr;
        if (!picture)
            return 0.0;
        HBITMAP bitmap = picture->getBitmap(false);
        BITMAP bits{};
        GetObjectA(bitmap, sizeof bits, &bits);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = bits.bmWidth;
        info.bmiHeader.biHeight = -bits.bmHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        std::vector<uint32_t> pixels(size_t(bits.bmWidth) * bits.bmHeight);
        HDC dc = CreateCompatibleDC(nullptr);
        GetDIBits(dc, bitmap, 0, UINT(bits.bmHeight), pixels.data(), &info, DIB_RGB_COLORS);
        DeleteDC(dc);
        const int16_t layout = button->cellLayout(button->getStyle());
        const int32_t width = bits.bmWidth / (layout & 0xFF);
        const int32_t height = (layout & 0x200) ? bits.bmHeight / 2 : bits.bmHeight;
        const int32_t left = (button->getStyle() & AIconButton::kDisabledCell) ? width : 0;
        const uint32_t ground = pixels[size_t(left)] & 0xFFFFFF;
        double moment = 0, ink = 0;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                if ((pixels[size_t(y) * bits.bmWidth + left + x] & 0xFFFFFF) != ground) {
                    moment += (x + 0.5) / width * 2 - 1;
                    ink += 1;
                }
        return ink > 0 ? moment / ink : 0.0;
    };
    EXPECT_LT(lean(MediaPane::kForward), 0) << "fast forward";
    EXPECT_GT(lean(MediaPane::kRewind), 0) << "rewind";
    EXPECT_LT(lean(MediaPane::kPlay), 0) << "play points right, as fast forward does";
}

// The tool-bar groups and buttons of a picture (type 5): zoom and image navigation shown,
// player, projector and frame toggle hidden, print enabled; the previous and next image
// buttons follow the state's frames.
TEST_F(MediaTest, TheToolBarFollowsTheDocumentTypeAndFrames)
{
    MediaWin* window = open(picture);
    ASSERT_NE(window, nullptr);
    MediaPane* pane = window->fMediaPane;
    ASSERT_EQ(app->getDocType(picture), 5);
    struct Case
    {
        int16_t frames, frame;
        int16_t prev, next;
    };
    // Statuses: 1 enabled (shown), 2 disabled (hidden).
    const Case cases[] = {{1, 0, 2, 2}, {5, 4, 1, 2}, {5, 1, 1, 1}, {5, 0, 2, 1}, {2, 0, 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame << "/" << c.frames);
        pane->showMedia(picture, c.frame, 0, 0);
        pane->getAppState()->fNbFrame = c.frames;
        EXPECT_EQ(pane->commandStatus(MediaPane::kZoomGroup, nullptr), 1);
        EXPECT_TRUE(pane->fZoomGroup->isVisible());
        EXPECT_EQ(pane->commandStatus(MediaPane::kPlayerGroup, nullptr), 2);
        EXPECT_FALSE(pane->fPlayerGroup->isVisible());
        EXPECT_EQ(pane->commandStatus(MediaPane::kProjector, nullptr), 2);
        EXPECT_FALSE(pane->fProjectorButton->isVisible());
        EXPECT_EQ(pane->commandStatus(MediaPane::kFrameGroup, nullptr), 1);
        EXPECT_TRUE(pane->fFrameGroup->isVisible());
        EXPECT_EQ(pane->commandStatus(MediaPane::kPrevFrame, nullptr), c.prev);
        EXPECT_EQ(pane->commandStatus(MediaPane::kNextFrame, nullptr), c.next);
        EXPECT_EQ(pane->commandStatus(MediaPane::kFrameToggle, nullptr), 2);
        EXPECT_EQ(pane->commandStatus(MediaPane::kPrint, nullptr), 1);
        EXPECT_EQ(pane->commandStatus(MediaPane::kAddToFolder, nullptr), 1);
        EXPECT_EQ(pane->commandStatus(MediaPane::kCopyrightButton, nullptr), 1);
    }
    // The image-navigation buttons move through the frames of the state.
    pane->showMedia(picture, 3, 0, 0);
    pane->getAppState()->fNbFrame = 5;
    pane->doMenuCommand(MediaPane::kNextFrame, nullptr);
    EXPECT_EQ(pane->getAppState()->fNumFrame, 4);
    pane->doMenuCommand(MediaPane::kNextFrame, nullptr);
    EXPECT_EQ(pane->getAppState()->fNumFrame, 4) << "the last frame";
    pane->doMenuCommand(MediaPane::kPrevFrame, nullptr);
    EXPECT_EQ(pane->getAppState()->fNumFrame, 3);
}

// The projector button of an installed reader, whose program folder its user cannot write:
// the hand-off goes to the person's temporary folder, where the projector then starts, and
// nothing is written beside the program or the projector.
TEST_F(MediaTest, TheProjectorsHandOffGoesToThePersonsTemporaryFolder)
{
    const int32_t video = panestest::docTitled(app, "La fus\xE9"
                                                    "e Ariane");
    ASSERT_GE(video, 0);
    MediaWin* window = open(video);
    ASSERT_NE(window, nullptr);
    MediaPane* pane = window->fMediaPane;
    if (pane->commandStatus(MediaPane::kProjector, nullptr) != 1)
        GTEST_SKIP() << "the sample's video hands no movie to the projector";
    const fs::path program = fs::read_symlink("/proc/self/exe").parent_path();
    const fs::path besideProgram = program / "VB2DCR.txt";
    fs::remove(besideProgram);
    std::string temp;
    ASSERT_TRUE(VqLinuxPathOf(gInstallSettings->getTempFolder().path().text(), &temp));
    const fs::path handOff = fs::path(temp) / "VB2DCR.txt";
    fs::remove(handOff);

    pane->doMenuCommand(MediaPane::kProjector, nullptr);
    const bool wroteBesideProgram = fs::exists(besideProgram);
    fs::remove(besideProgram);
    EXPECT_FALSE(wroteBesideProgram) << "written into the program's folder " << program;
    ASSERT_TRUE(fs::exists(handOff));
    std::ifstream in(handOff, std::ios::binary);
    const std::string lines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(lines.find(std::string("dcrpath=") + pane->fDcrPath.path().text() + "\r\n"), std::string::npos)
        << lines;
}

// The tool bar of the sample's movie played through the Flash pane and of its video: the
// player shown, fast forward and rewind only for the video, the projector only for type
// 9, printing disabled for both; the movie zooms from "ZOOM", the video has no zoom; the
// play button of a playing video is checked and tells " pause", stopped it tells " lecture".
TEST_F(MediaTest, ThePlayerAndPrintFollowTheMovieAndVideoTypes)
{
    const int32_t movie = panestest::docTitled(app, "Le vol des grues");
    const int32_t video = panestest::docTitled(app, "La fus\xE9"
                                                    "e Ariane");
    ASSERT_GE(movie, 0);
    ASSERT_GE(video, 0);
    ASSERT_EQ(app->getDocType(movie), 11);
    const int16_t videoType = app->getDocType(video);
    ASSERT_TRUE(videoType >= 8 && videoType <= 10) << videoType;

    MediaWin* window = open(movie);
    ASSERT_NE(window, nullptr);
    MediaPane* pane = window->fMediaPane;
    EXPECT_EQ(pane->commandStatus(MediaPane::kPlayerGroup, nullptr), 1);
    EXPECT_TRUE(pane->fPlayerGroup->isVisible());
    EXPECT_FALSE(pane->fForwardButton->isVisible());
    EXPECT_FALSE(pane->fRewindButton->isVisible());
    for (int16_t command : {MediaPane::kRewind, MediaPane::kStop, MediaPane::kPlay})
        EXPECT_EQ(pane->commandStatus(command, nullptr), 1) << command;
    EXPECT_EQ(pane->commandStatus(MediaPane::kForward, nullptr), 2);
    EXPECT_EQ(pane->commandStatus(MediaPane::kProjector, nullptr), 2);
    EXPECT_FALSE(pane->fProjectorButton->isVisible());
    EXPECT_EQ(pane->commandStatus(MediaPane::kFrameGroup, nullptr), 2);
    EXPECT_EQ(pane->commandStatus(MediaPane::kPrint, nullptr), 2);
    EXPECT_EQ(pane->commandStatus(MediaPane::kZoomGroup, nullptr), 1);
    EXPECT_STREQ(pane->fZoomText->getText().text(), "ZOOM");

    window = open(video);
    ASSERT_NE(window, nullptr);
    pane = window->fMediaPane;
    EXPECT_EQ(pane->commandStatus(MediaPane::kPlayerGroup, nullptr), 1);
    EXPECT_TRUE(pane->fForwardButton->isVisible());
    EXPECT_TRUE(pane->fRewindButton->isVisible());
    EXPECT_EQ(pane->commandStatus(MediaPane::kProjector, nullptr), videoType == 9 ? 1 : 2);
    EXPECT_EQ(pane->fProjectorButton->isVisible(), videoType == 9);
    EXPECT_EQ(pane->commandStatus(MediaPane::kPrint, nullptr), 2);
    EXPECT_EQ(pane->commandStatus(MediaPane::kZoomGroup, nullptr), 2);
    EXPECT_FALSE(pane->fZoomGroup->isVisible());
    EXPECT_EQ(pane->commandStatus(MediaPane::kZoomOut, nullptr), 2);
    EXPECT_EQ(pane->commandStatus(MediaPane::kZoomIn, nullptr), 2);
    MediaVideoPane* player = pane->fVideoPane;
    ASSERT_NE(player, nullptr);
    if (!player->isPlaying())
        GTEST_SKIP() << "the sample has no video: GStreamer was missing at build time";
    EXPECT_EQ(pane->commandStatus(MediaPane::kPlay, nullptr), 5);
    EXPECT_STREQ(pane->getItem(MediaPane::kPlay)->getHelp().text(), " pause");
    pane->doMenuCommand(MediaPane::kPlay, nullptr);
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(pane->commandStatus(MediaPane::kPlay, nullptr), 1);
    EXPECT_STREQ(pane->getItem(MediaPane::kPlay)->getHelp().text(), " lecture");
}

// The add-to-folder button files the document shown in the reader's current folder and
// opens the folders window on it, as the article's button does; a second press tells the
// reader it is filed already.
TEST_F(MediaTest, TheAddToFolderButtonFilesTheMedium)
{
    static std::vector<int32_t> opened;
    opened.clear();
    setFolderWindowOpener([](Frame1*, int32_t doc, int16_t) { opened.push_back(doc); });
    MediaWin* window = open(picture);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(app->fFolders, nullptr);
    MediaPane* pane = window->fMediaPane;
    EXPECT_FALSE(app->fFolders->isInAnyFolder(picture, 0));
    EXPECT_NE(pane->performItem(MediaPane::kAddToFolder, 0, nullptr), 0) << "the button reaches the pane";
    drain();
    EXPECT_TRUE(app->fFolders->isInAnyFolder(picture, 0));
    EXPECT_EQ(opened, std::vector<int32_t>{picture});
    const size_t told = vqtest::shownMessageBoxes().size();
    pane->doMenuCommand(MediaPane::kAddToFolder, nullptr);
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), told + 1) << "filed already";
    EXPECT_EQ(opened.size(), 1u);
    setFolderWindowOpener(nullptr);
}

// The right dock of a media window: videos and movies (types 8 to 11) take the narrow
// page and leave the viewer its width; pictures show their extensions beside them.
TEST_F(MediaTest, TheRightDockFollowsTheDocumentType)
{
    std::vector<int32_t> wide, narrow;
    for (int32_t doc = 0; doc < 400 && narrow.size() < 2; ++doc) {
        const std::string title = app->getDataManager()->getDocTitle(doc).text();
        if (title == "Le vol des grues" || title == "La fus\xE9"
                                                    "e Ariane")
            narrow.push_back(doc);
    }
    wide.push_back(picture);
    ASSERT_EQ(narrow.size(), 2u) << "the sample's movie and video";
    for (const auto& [docs, page] : {std::pair{wide, 2}, std::pair{narrow, 1}})
        for (int32_t doc : docs) {
            SCOPED_TRACE(testing::Message() << "document " << doc << " of type " << app->getDocType(doc));
            MediaWin* window = open(doc);
            ASSERT_NE(window, nullptr);
            auto* dock = panestest::findBelow<MediaDockRightPane>(window->fMediaPane);
            ASSERT_NE(dock, nullptr);
            EXPECT_EQ(dock->fPage, page);
        }
}

// The video fills its viewer, the extensions folded into the strip; the strip's button
// shows them (the video's legend), the other folds them again.
TEST_F(MediaTest, TheVideosStripShowsAndHidesItsExtensions)
{
    int32_t video = -1;
    for (int32_t doc = 0; doc < 400 && video < 0; ++doc)
        if (std::string(app->getDataManager()->getDocTitle(doc).text()) == "La fus\xE9"
                                                                           "e Ariane")
            video = doc;
    ASSERT_GE(video, 0);
    MediaWin* window = open(video);
    ASSERT_NE(window, nullptr);
    auto* dock = panestest::findBelow<MediaDockRightPane>(window->fMediaPane);
    auto* extensions = panestest::findBelow<MediaDockRightArtPane>(window->fMediaPane);
    ASSERT_TRUE(dock && extensions);
    EXPECT_EQ(dock->fPage, 1);
    for (int16_t button : {AppDockRightPane::kShowButton, AppDockRightPane::kHideButton}) {
        SCOPED_TRACE(button);
        ASSERT_EQ(dock->commandStatus(button, nullptr), 1);
        AComponent::doCommand(dock->doMenuCommand(button, nullptr));
        drain();
        const bool shown = button == AppDockRightPane::kShowButton;
        EXPECT_EQ(dock->fPage, shown ? 2 : 1);
        EXPECT_EQ(dock->fWidePage->isVisible(), shown);
        if (shown) {
            ASSERT_NE(extensions->fLegendRow, nullptr);
            EXPECT_TRUE(extensions->isActive());
            EXPECT_TRUE(extensions->fLegendRow->isShown());
        }
    }
}

// From a disc a picture is read from its own ".img" copy in the temporary folder: the
// bytes of the document's range, a new file for each picture, forgotten into the path log.
TEST_F(MediaTest, APictureFromADiscIsReadFromATemporaryCopy)
{
    MediaWin* window = open(picture);
    ASSERT_NE(window, nullptr);
    MediaImagePane* image = window->fMediaPane->fImagePane;
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->fTempImagePath.length(), 0u) << "read in place from the hard disk";
    AVQDataManager* manager = app->getDataManager();
    std::vector<std::string> copies;
    for (int32_t doc : {picture, picture + 1}) {
        const ADocRecord record = manager->getDocRecord(doc);
        ADataFileSpec file;
        manager->getDataSet(record.fLetterBaseCD)->getDocFile(file, record.fLetterDoc, record.fNumber, 0);
        image->discardTempImage();
        const APictureSpec spec = image->tempImagePicture(file);
        const std::string copy = image->fTempImagePath.text();
        ASSERT_NE(copy.size(), 0u);
        EXPECT_EQ(copy.substr(copy.size() - 4), ".img");
        EXPECT_EQ(std::string(APath(copy.c_str()).parent(1, nullptr).path().text()),
                  std::string(appServices().getTempFolder().path().text()));
        std::string linux;
        ASSERT_TRUE(VqLinuxPathOf(copy.c_str(), &linux));
        EXPECT_EQ(std::filesystem::file_size(linux), uintmax_t(file.fEnd - file.fBegin));
        EXPECT_EQ(spec.file.fBegin, 0);
        copies.push_back(copy);
    }
    EXPECT_NE(copies[0], copies[1]);
    image->discardTempImage();
    EXPECT_EQ(image->fTempImagePath.length(), 0u);
}

// On a disc installation a picture whose data file is gone since the start (or its rights
// taken away, or cut short), errors answered as the program answers them: it is named once, the image
// pane shows none, and the reader goes on; copied, the file layer's error ended the reader.
class UnreadableDiscPictureTest : public SampleAppTest,
                                  public ::testing::WithParamInterface<apptest::DataDamage>
{
protected:
    void SetUp() override
    {
        fProgramsWorld = true;
        fDiscEdition = true;
        SampleAppTest::SetUp();
        ASSERT_TRUE(start());
        ASSERT_NE(gInstallSettings, nullptr);
        ASSERT_NE(gInstallSettings->fInstallCD, 0);
    }
};

TEST_P(UnreadableDiscPictureTest, APictureWhoseDataFileWillNotOpenOrIsCutShortIsNamedOnceAndShowsNothing)
{
    const int32_t picture = apptest::hardDiskPicture(app);
    ASSERT_GE(picture, 0);
    const std::string name = apptest::damageDataFile(apptest::docDataFile(app, picture), GetParam());
    vqtest::resetDisplayRecords();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        app->openMediaDoc(picture, 0, 0);
        drain();
        auto* window = dynamic_cast<MediaWin*>(app->fCurrentMediaWindow);
        ASSERT_NE(window, nullptr);
        MediaImagePane* image = window->fMediaPane->fImagePane;
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->fTempImagePath.length(), 0u);
        ASSERT_NE(image->fView, nullptr);
        ASSERT_NE(image->fView->getBitmapLayer(), nullptr);
        EXPECT_FALSE(image->fView->getBitmapLayer()->hasPicture());
    }
    EXPECT_EQ(apptest::boxesTellingUnavailable(name), 1u);
    EXPECT_NE(app->fFrame, nullptr);
}

INSTANTIATE_TEST_SUITE_P(DataFile, UnreadableDiscPictureTest,
                         ::testing::Values(apptest::DataDamage::kGone, apptest::DataDamage::kCutShort),
                         apptest::dataDamageName);

TEST(MediaTitles, TheTypesIconThenTheTitleOrItsNumberAndText)
{
    const struct
    {
        int16_t type;
        const char* title;
        bool numbers;
        const char* markup;
    } cases[] = {
        {5, "Le vol des grues", false, "/!9!/ Le vol des grues"},
        {0, "Paris : la ville", false, "/!4!/ Paris : la ville"},
        {5, "A123:Le vol des grues", true, "/!9!/ /3A123 : /0Le vol des grues"},
        // Parts after a second ':' are dropped.
        {5, "A123:Les grues:en migration", true, "/!9!/ /3A123 : /0Les grues"},
        {5, "Sans num\xE9ro", true, "/!9!/ Sans num\xE9ro"},
        {5, "", true, "/!9!/ "},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(MediaPane::titleMarkup(c.type, c.title, c.numbers).text(), c.markup) << c.title;
}

} // namespace
