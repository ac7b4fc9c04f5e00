// The main frame opened from its template "Frame1Fixed" in a started application on the
// headless display: its items, help texts and tool pop-up texts, the online-status
// pictures, the back and forward buttons clicked through the history, the screen
// holders switched by the state shown, the targets it follows, its snapshot, and the
// off-screen root its items are drawn through.
#include "fw_app_support.h"

#include <string>
#include <vector>

#include "app/frame/appservices.h"
#include "app/frame/frame1.h"
#include "app/frame/statepane.h"
#include "base/errors/berror.h"
#include "document/docbase/jqdocbase.h"
#include "document/model/gstyles.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "framework/drawing/fdisplay.h"
#include "framework/drawing/foffscrn.h"
#include "platform/testing/testing.h"

namespace {

class FrameServices : public AAppServices
{
public:
    bool getDataSetField(AString& text, int16_t dataSet, int16_t base, int32_t entry, int16_t field) override
    {
        asked.push_back({dataSet, base, entry, field});
        if (!hasPopups)
            return false;
        text = popupText
                   ? AString(popupText)
                   : AString(("pop-up " + std::to_string(entry) + "#1:" + std::to_string(entry)).c_str());
        return true;
    }
    void tellDamagedDataSetField(int16_t, int16_t, int32_t, int16_t) override { ++damagedTold; }
    int16_t getParentalLevel() override { return parentalLevel; }
    bool isOnlineAccessAvailable() override { return online; }
    void showNetDialog(int16_t page) override { netPages.push_back(page); }
    void saveReaderFiles() override { ++saves; }
    AStyleSheet* getStyleSheet(int32_t number) override { return number == 1 ? sheet : nullptr; }

    struct Field
    {
        int32_t dataSet, base, entry, field;
    };
    std::vector<Field> asked;
    bool hasPopups = true;
    // Every pop-up's text when set.
    const char* popupText = nullptr;
    int damagedTold = 0;
    int16_t parentalLevel = 1;
    bool online = false;
    std::vector<int16_t> netPages;
    int saves = 0;
    AStyleSheet* sheet = nullptr;
};

class FramePane : public AStatePane
{
public:
    bool isActive() override { return true; }
    bool isShown() override { return shown; }
    void setVisible(int16_t) override {}
    void refresh() override { ++refreshes; }
    void saveState(APaneState*) override {}
    void saveChildStates(APaneState*) override {}
    void redisplay() override {}
    ACommand* findInText(const char* text) override
    {
        searched = text;
        return gPassThroughCommand;
    }
    void resyncSizer() override { ++resyncs; }

    bool shown = false;
    int refreshes = 0;
    int resyncs = 0;
    std::string searched;
};

// A pane of a screen holder, found by its item number.
class HolderPane : public AStaticItem, public FramePane
{
public:
    HolderPane(AComponent* parent, int16_t id) : AStaticItem(parent, id, AResizeRect(ARect(0, 0, 100, 100)))
    {
    }
};

// A component that follows the frame's changes.
class Follower : public AComponent
{
public:
    Follower() : AComponent(nullptr, 1) {}
    void update(AComponent* source, AChangeSet& codes) override
    {
        if (hasChangeCode(codes, 6))
            ++targetChanges;
        AComponent::update(source, codes);
    }
    int targetChanges = 0;
};

// A description that holds one user string, "MAX_EXPORT_LIST".
class ExportLimitBase : public JQDocBase
{
public:
    AString& lookupUserString(AString& out, const char* key) override
    {
        out = std::string(key) == "MAX_EXPORT_LIST" && fHasValue ? fValue : "";
        return out;
    }
    bool fHasValue = false;
    const char* fValue = "";
};

const COLORREF kToolBarBlue = RGB(19, 45, 77);

class Frame1Test : public fwtest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        setAppServices(&services);
        ASSERT_TRUE(start());
    }
    void TearDown() override
    {
        if (frame) {
            AWindow* window = frame;
            frame = nullptr;
            deleteObject(window);
        }
        AppTest::TearDown();
        setAppServices(nullptr);
    }
    void open()
    {
        try {
            frame = objectCast<Frame1>(loadComponent(app, "Frame1Fixed", 0));
        } catch (const AError& e) {
            FAIL() << e.className() << " " << (e.fFile ? e.fFile : "") << ":" << e.fLine;
        }
        ASSERT_NE(frame, nullptr);
        frame->show();
        frame->activateWindow(true);
        drain();
    }
    AppState* push(int32_t docNo, int16_t pane = 2)
    {
        AppState* s = frame->buildAppState(0, 0, 0, 0, -1, 0, 1);
        s->setDocNo(docNo);
        s->fPane = pane;
        frame->pushState(s, 1, 1);
        drain();
        return s;
    }
    // Clicks the middle of a template item.
    void clickItem(int16_t id)
    {
        auto* item = objectCast<ADisplayComponent>(frame->getItem(id, 1));
        HWND hwnd = item->findNativeHwnd();
        const APoint at = item->getWindowOffset();
        const ARect& r = item->getFrame();
        POINT s = vqtest::screenPoint(hwnd, at.h + (r.right - r.left) / 2, at.v + (r.bottom - r.top) / 2);
        vqtest::click(s.x, s.y);
        drain();
    }
    COLORREF pixelOfItem(int16_t id, int x, int y)
    {
        auto* item = objectCast<ADisplayComponent>(frame->getItem(id, 1));
        const APoint at = item->getWindowOffset();
        return vqtest::clientPixel(item->findNativeHwnd(), at.h + x, at.v + y);
    }

    FrameServices services;
    Frame1* frame = nullptr;
};

TEST_F(Frame1Test, OpensFromItsTemplateWithItsItemsHelpAndPopupTexts)
{
    open();
    EXPECT_EQ(frame->fToolBar, frame->getItem(1015));
    const AIconButton* buttons[] = {frame->fHomeButton,  frame->fSearchModeButton, frame->fDiscoverButton,
                                    frame->fBackButton,  frame->fHistoryButton,    frame->fForwardButton,
                                    frame->fToolsButton, frame->fInternetButton};
    for (int16_t i = 0; i < 8; ++i)
        EXPECT_EQ(buttons[i], frame->getItem(static_cast<int16_t>(1040 + i))) << i;
    EXPECT_EQ(frame->fScreenHolder, frame->getItem(1200));
    EXPECT_EQ(frame->fOnlineIcon, frame->getItem(1050));
    EXPECT_EQ(frame->fParentalIcon, frame->getItem(1051));
    ASSERT_NE(frame->fMessageArea, nullptr);
    EXPECT_FALSE(frame->fMessageArea->hasFlag(ADisplayComponent::kVisible));

    // Each help text begins with a blank; the ninth button has none.
    EXPECT_STREQ(frame->fHomeButton->getHelp().text(), " retourner \xE0 la page d'accueil");
    EXPECT_STREQ(frame->fForwardButton->getHelp().text(), " page suivante");
    EXPECT_STREQ(frame->fInternetButton->getHelp().text(), " utiliser les options Internet");
    EXPECT_STREQ(frame->getItem(1048)->getHelp().text(), "");
    const char* const helps[] = {" retourner \xE0 la page d'accueil",
                                 " s\xE9lectionner un mode de recherche",
                                 " s\xE9lectionner un parcours \xE0 d\xE9"
                                 "couvrir",
                                 " page pr\xE9"
                                 "c\xE9"
                                 "dente",
                                 " consulter l'historique",
                                 " page suivante",
                                 " utiliser les outils",
                                 " utiliser les options Internet"};
    for (int16_t i = 0; i < 8; ++i)
        EXPECT_STREQ(frame->getItem(static_cast<int16_t>(1040 + i))->getHelp().text(), helps[i]) << 1040 + i;

    // The pop-up texts are entries 0 to 4 of base 1 of data set 0, in the buttons' order.
    ASSERT_EQ(services.asked.size(), 5u);
    for (int32_t k = 0; k < 5; ++k) {
        EXPECT_EQ(services.asked[k].dataSet, 0);
        EXPECT_EQ(services.asked[k].base, 1);
        EXPECT_EQ(services.asked[k].entry, k);
        EXPECT_EQ(services.asked[k].field, 0);
    }
    const int16_t popups[] = {1041, 1042, 1046, 1047, 1048};
    for (int k = 0; k < 5; ++k) {
        AString text;
        frame->getToolMenuText(text, popups[k]);
        EXPECT_EQ(std::string(text.text()), "pop-up " + std::to_string(k) + "#1:" + std::to_string(k));
    }
    AString none("x");
    frame->getToolMenuText(none, 1040);
    EXPECT_STREQ(none.text(), "");
    // No description: no limit given, the default one.
    EXPECT_EQ(frame->fMaxExportList, 100);
    EXPECT_EQ(frame->fHistoryLimit, 5);
    EXPECT_EQ(frame->fFullHistoryLimit, 5);
    EXPECT_EQ(frame->fEphemerideEvent, -1);
}

TEST_F(Frame1Test, TheExportLimitComesFromTheDescription)
{
    struct Case
    {
        bool present;
        const char* text;
        int32_t limit;
    } cases[] = {
        {false, "", 100}, {true, "250", 250}, {true, "0", 100}, {true, "beaucoup", 100}, {true, " 40", 40}};
    ExportLimitBase base;
    gDocBase = &base;
    for (const Case& k : cases) {
        base.fHasValue = k.present;
        base.fValue = k.text;
        auto* opened = objectCast<Frame1>(loadComponent(app, "Frame1Fixed", 0));
        ASSERT_NE(opened, nullptr);
        EXPECT_EQ(opened->fMaxExportList, k.limit) << k.text;
        AWindow* window = opened;
        deleteObject(window);
    }
    gDocBase = nullptr;
}

TEST_F(Frame1Test, WithoutItsPopupTextsTheFrameOpensWithEmptyOnes)
{
    services.hasPopups = false;
    open();
    AString text("x");
    frame->getToolMenuText(text, 1041);
    EXPECT_STREQ(text.text(), "");
}

TEST_F(Frame1Test, PopupTextsThatAreNoPopupsAreToldAndEmptied)
{
    // Lines without "#" or without a key are pop-up lines; noise in a label or a key is not.
    const struct
    {
        const char* text;
        bool kept;
    } cases[] = {
        {"Un\nDeux\nTrois", true},
        {"Un#\r\nDeux#2:7", true},
        {"#2:7\n\nFin", true},
        {"Sommaire\tA#1:2", true},
        {"", true},
        {"7:2#lebaL", false},
        {"Un\x01"
         "Deux#1:2",
         false},
        {"Un#1:", false},
        {"Un#1-2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        services.popupText = c.text;
        services.damagedTold = 0;
        open();
        AString text("x");
        frame->getToolMenuText(text, 1046);
        EXPECT_STREQ(text.text(), c.kept ? c.text : "");
        EXPECT_EQ(services.damagedTold, c.kept ? 0 : 1);
        AWindow* window = frame;
        frame = nullptr;
        deleteObject(window);
    }
}

TEST_F(Frame1Test, TheSnapshotShowsTheToolBarAndTheOnlineStatus)
{
    services.parentalLevel = 1;
    services.online = true;
    open();
    EXPECT_EQ(frame->commandStatus(1015, nullptr), 1);
    drain();
    ASSERT_TRUE(
        vqtest::saveWindowPng(frame->findNativeHwnd(), std::string(VQ_BUILD_DIR) + "/app-frame1.png"));
    // The strip past the last button, and the back button's own ground.
    EXPECT_EQ(pixelOfItem(1015, 600, 20), kToolBarBlue);
    EXPECT_EQ(pixelOfItem(1015, 2, 2), kToolBarBlue);
    // Online: picture 1096 (green); parental level 1: picture 1097 (amber).
    EXPECT_EQ(pixelOfItem(1050, 14, 6), RGB(40, 160, 70));
    EXPECT_EQ(pixelOfItem(1051, 14, 6), RGB(230, 170, 30));
    services.online = false;
    services.parentalLevel = 2;
    frame->commandStatus(1015, nullptr);
    drain();
    EXPECT_EQ(pixelOfItem(1050, 14, 6), RGB(150, 150, 150));
    EXPECT_EQ(pixelOfItem(1051, 14, 6), RGB(220, 110, 30));
    // A glyph of the home button is drawn in the dark blue of the normal cell.
    bool glyph = false;
    for (int x = 4; x < 28 && !glyph; ++x)
        glyph = pixelOfItem(1040, x, 20) == kToolBarBlue;
    EXPECT_TRUE(glyph);
}

// The online-status pictures keep to the right edge and the buttons to the left: in a frame
// too narrow for both, the buttons stay whole on top of them.
TEST_F(Frame1Test, InANarrowFrameTheButtonsStayOverTheOnlineStatus)
{
    services.online = true;
    open();
    frame->commandStatus(1015, nullptr);
    drain();
    auto* tools = objectCast<ADisplayComponent>(frame->getItem(1046, 1));
    const ARect r = tools->getLocalBounds();
    std::vector<COLORREF> wide;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            wide.push_back(pixelOfItem(1046, x, y));
    // The frame fills the application's window, which the reader narrows.
    ShowWindow(app->getFrameWindow(), SW_RESTORE);
    MoveWindow(app->getFrameWindow(), 10, 10, 300, 580, TRUE);
    drain();
    vqtest::runUntilIdle();
    auto* online = objectCast<ADisplayComponent>(frame->getItem(1050, 1));
    ASSERT_LT(online->getWindowOffset().h, tools->getWindowOffset().h + r.right)
        << "the frame is narrow enough for the picture to reach the button";
    size_t k = 0, differing = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            differing += pixelOfItem(1046, x, y) != wide[k++];
    EXPECT_EQ(differing, 0u);
}

// Both frames draw their items through one buffering off-screen root that fills the frame:
// once shown, the tool bar, the screen holders and the message area are drawn into it.
TEST_F(Frame1Test, TheItemsAreDrawnThroughOneOffscreenRoot)
{
    for (const char* name : {"Frame1Fixed", "Frame1"}) {
        SCOPED_TRACE(name);
        Frame1* opened = nullptr;
        ASSERT_NO_THROW(opened = objectCast<Frame1>(loadComponent(app, name, 0)));
        ASSERT_NE(opened, nullptr);
        opened->show();
        drain();
        auto* tools = objectCast<ADisplayComponent>(opened->getItem(1015, 1));
        AOffscreenRoot* root = tools->getOffscreenRoot();
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->getRootFlags(), 0);
        EXPECT_TRUE(root->isBuffering());
        EXPECT_TRUE(root->hasPainted());
        // The root fills the display component that holds the included contents.
        ASSERT_NE(root->getDisplayParent(), nullptr);
        EXPECT_EQ(root->getDisplayParent()->getDisplayParent(), opened);
        EXPECT_EQ(root->getFrame(), root->getDisplayParent()->getLocalBounds());
        for (int16_t id : {1015, 1040, 1048, 1050, 1200, 1201, 1295}) {
            auto* item = objectCast<ADisplayComponent>(opened->getItem(id, 1));
            EXPECT_EQ(item->getOffscreenRoot(), root) << id;
            EXPECT_TRUE(item->hasFlag(ADisplayComponent::kOffscreenDrawn)) << id;
        }
        AWindow* window = opened;
        deleteObject(window);
        drain();
    }
}

TEST_F(Frame1Test, BackAndForwardButtonsMoveThroughTheHistory)
{
    open();
    EXPECT_EQ(frame->commandStatus(1043, nullptr), 2);
    EXPECT_EQ(frame->commandStatus(1044, nullptr), 2);
    EXPECT_EQ(frame->commandStatus(1045, nullptr), 2);
    AppState* first = push(10);
    AppState* second = push(20);
    AppState* third = push(30);
    EXPECT_EQ(frame->getAppState(), third);
    EXPECT_EQ(frame->commandStatus(1043, nullptr), 1);
    EXPECT_EQ(frame->commandStatus(1044, nullptr), 1);
    EXPECT_EQ(frame->commandStatus(1045, nullptr), 2);

    clickItem(1043);
    EXPECT_EQ(frame->getAppState(), second);
    clickItem(1043);
    EXPECT_EQ(frame->getAppState(), first);
    // The first state: back is disabled, and a click does nothing.
    EXPECT_EQ(frame->commandStatus(1043, nullptr), 2);
    clickItem(1043);
    EXPECT_EQ(frame->getAppState(), first);
    clickItem(1045);
    EXPECT_EQ(frame->getAppState(), second);
    EXPECT_EQ(frame->commandStatus(1045, nullptr), 1);
    // Three pushes, two steps back, one forward: each adds a full copy, four kept.
    EXPECT_EQ(frame->getFullHistoryCount(), 4);
    EXPECT_EQ(frame->getHistoryCount(), 3);
    // Each push and each step back saves the reader's files; forward does not.
    EXPECT_EQ(services.saves, 5);
}

TEST_F(Frame1Test, TheResizableTwinHasTheSameItemsAndAGrowBox)
{
    Frame1* twin = nullptr;
    ASSERT_NO_THROW(twin = objectCast<Frame1>(loadComponent(app, "Frame1", 0)));
    ASSERT_NE(twin, nullptr);
    EXPECT_GT(twin->getFrame().right - twin->getFrame().left, 810);
    EXPECT_NE(twin->fForwardButton, nullptr);
    EXPECT_NE(twin->fMessageArea, nullptr);
    EXPECT_NE(twin->findChild(0, false), nullptr);
    AWindow* window = twin;
    deleteObject(window);
}

TEST_F(Frame1Test, TheStateShownPicksItsScreenHolder)
{
    open();
    auto* dock = objectCast<ADisplayComponent>(frame->getItem(1200, 1));
    auto* home = objectCast<ADisplayComponent>(frame->getItem(1201, 1));
    auto* dockPane = initObject(new HolderPane(dock, 1002));
    auto* homePane = initObject(new HolderPane(home, 1001));
    push(1, 1);
    EXPECT_FALSE(dock->hasFlag(ADisplayComponent::kVisible));
    EXPECT_TRUE(home->hasFlag(ADisplayComponent::kVisible));
    EXPECT_EQ(homePane->refreshes, 1);
    EXPECT_EQ(dockPane->refreshes, 0);
    push(2, 2);
    EXPECT_TRUE(dock->hasFlag(ADisplayComponent::kVisible));
    EXPECT_FALSE(home->hasFlag(ADisplayComponent::kVisible));
    EXPECT_EQ(homePane->refreshes, 1);
    EXPECT_EQ(dockPane->refreshes, 1);
    // Another pane number changes neither.
    push(3, 7);
    EXPECT_TRUE(dock->hasFlag(ADisplayComponent::kVisible));
    EXPECT_FALSE(home->hasFlag(ADisplayComponent::kVisible));
}

TEST_F(Frame1Test, ShowingAStateClearsTheTargetsButAKeptResultList)
{
    open();
    auto& follower = *initObject(new Follower);
    frame->addDependent(&follower);
    auto& printed = *initObject(new AComponent(nullptr, 2));
    auto& exported = *initObject(new AComponent(nullptr, 3));
    auto& list = *initObject(new AComponent(nullptr, 4));
    push(1);
    frame->setPrintTarget(&printed);
    frame->setExportTarget(&exported);
    frame->setResultList(&list);
    frame->setFlashPrintSource(&printed, "film.swf", 4);
    drain();
    EXPECT_GT(follower.targetChanges, 0);
    // Setting the same component again posts nothing.
    follower.targetChanges = 0;
    frame->setPrintTarget(&printed);
    drain();
    EXPECT_EQ(follower.targetChanges, 0);
    // The same Flash source with a new movie keeps the source, takes the movie.
    frame->setFlashPrintSource(&printed, "autre.swf", 7);
    EXPECT_STREQ(frame->fFlashPrintMovie.text(), "autre.swf");
    EXPECT_EQ(frame->fFlashPrintValue, 7);
    EXPECT_EQ(frame->getFlashPrintSource(), &printed);

    // Setting a target to none lets its component go and still tells the followers.
    auto& alone = *initObject(new AComponent(nullptr, 7));
    frame->setAltExportTarget(&alone);
    drain();
    ASSERT_EQ(alone.dependents().count(), 1);
    follower.targetChanges = 0;
    frame->setAltExportTarget(nullptr);
    drain();
    EXPECT_EQ(alone.dependents().count(), 0);
    EXPECT_EQ(frame->getAltExportTarget(), nullptr);
    EXPECT_EQ(follower.targetChanges, 1);
    AComponent* gone = &alone;
    deleteObject(gone);

    // A state that keeps its left pane keeps the result list.
    AppState* kept = frame->buildAppState(1, 0, 0, 0, -1, 0, 1);
    kept->fLeftState->fClone = 1;
    frame->pushState(kept, 1, 1);
    EXPECT_EQ(frame->getPrintTarget(), nullptr);
    EXPECT_EQ(frame->getExportTarget(), nullptr);
    EXPECT_EQ(frame->getFlashPrintSource(), nullptr);
    EXPECT_STREQ(frame->fFlashPrintMovie.text(), "");
    EXPECT_EQ(frame->getResultList(), &list);
    push(2);
    EXPECT_EQ(frame->getResultList(), nullptr);
    // The frame follows none of them any more.
    EXPECT_EQ(printed.dependents().count(), 0);
    EXPECT_EQ(list.dependents().count(), 0);
    for (AComponent* c : {&printed, &exported, &list, static_cast<AComponent*>(&follower)})
        deleteObject(c);
}

TEST_F(Frame1Test, ATargetThatGoesFirstIsForgotten)
{
    open();
    auto* target = initObject(new AComponent(nullptr, 5));
    frame->setPrintTarget(target);
    frame->setExportTarget(target);
    // Leaving the print target keeps the frame a dependent while it is the export target.
    frame->setPrintTarget(nullptr);
    EXPECT_EQ(target->dependents().count(), 1);
    EXPECT_EQ(frame->getExportTarget(), target);
    deleteObject(target);
    EXPECT_EQ(frame->getExportTarget(), nullptr);
    auto* other = initObject(new AComponent(nullptr, 6));
    frame->setExportTarget(other);
    EXPECT_EQ(frame->getExportTarget(), other);
    deleteObject(other);
}

TEST_F(Frame1Test, PanesAnswerForTheFrame)
{
    open();
    FramePane article, pxr, flash, dock;
    EXPECT_EQ(frame->findInText("Paris"), gNoChangeCommand);
    frame->fActiveDocPane = &article;
    EXPECT_EQ(frame->findInText("Paris"), gPassThroughCommand);
    EXPECT_EQ(article.searched, "Paris");

    frame->fDocPanes[0] = &article;
    frame->fDocPanes[1] = &pxr;
    frame->fFlashPane = &flash;
    EXPECT_FALSE(frame->isPrintable());
    EXPECT_FALSE(frame->isDocumentShown());
    push(-1);
    pxr.shown = true;
    EXPECT_FALSE(frame->isPrintable());
    EXPECT_FALSE(frame->isDocumentShown());
    push(12);
    EXPECT_TRUE(frame->isPrintable());
    EXPECT_TRUE(frame->isDocumentShown());
    pxr.shown = false;
    flash.shown = true;
    EXPECT_TRUE(frame->isPrintable());
    EXPECT_FALSE(frame->isDocumentShown());
    // The home screen and the room home screen print nothing.
    for (int16_t mode : {0, 3}) {
        frame->getAppState()->fScreenMode = mode;
        EXPECT_FALSE(frame->isPrintable()) << mode;
    }

    frame->fDockLCRPane = &dock;
    frame->sizeChanged(APoint(800, 580));
    EXPECT_EQ(dock.resyncs, 1);
    // A new screen mode reaches the frame through its window and puts the sizer back.
    ASSERT_NE(frame->getOwnHwnd(), nullptr);
    EXPECT_EQ(SendMessageA(frame->getOwnHwnd(), WM_DISPLAYCHANGE, 32, MAKELPARAM(1024, 768)), 0);
    EXPECT_EQ(dock.resyncs, 2);
    frame->fActiveDocPane = nullptr;
    frame->fDocPanes[0] = frame->fDocPanes[1] = nullptr;
    frame->fFlashPane = frame->fDockLCRPane = nullptr;
}

TEST_F(Frame1Test, TheMessageAreaShowsItsText)
{
    open();
    frame->setMessageText("Recherche en cours...");
    frame->showMessageArea();
    drain();
    EXPECT_TRUE(frame->fMessageArea->hasFlag(ADisplayComponent::kVisible));
    EXPECT_STREQ(frame->fMessageText->getText().text(), "Recherche en cours...");
    // Dark pixels of the text in the area's band of the frame's window, as drawn now.
    const APoint at = frame->fMessageArea->getWindowOffset();
    const ARect bounds = frame->fMessageArea->getLocalBounds();
    HWND hwnd = frame->fMessageArea->findNativeHwnd();
    auto ink = [&] {
        int32_t n = 0;
        for (int32_t y = 0; y < bounds.bottom - bounds.top; ++y)
            for (int32_t x = 0; x < std::min<int32_t>(bounds.right - bounds.left, 300); ++x)
                n += (vqtest::clientPixel(hwnd, at.h + x, at.v + y) & 0xFF) < 100 ? 1 : 0;
        return n;
    };
    EXPECT_GT(ink(), 20);
    frame->hideMessageArea();
    EXPECT_FALSE(frame->fMessageArea->hasFlag(ADisplayComponent::kVisible));
    // The band is drawn again at once: a box that follows the search ("nothing found") is
    // shown before the reader's loop paints, and must not stand over "Recherche en cours".
    EXPECT_EQ(ink(), 0);
}

TEST_F(Frame1Test, AHistoryEntryIsGoneBackToUnlessTheReaderIsThere)
{
    open();
    frame->setHistoryLimit(20);
    frame->setFullHistoryLimit(20);
    push(10);
    push(20);
    // Rows count back from the newest full state.
    EXPECT_EQ(frame->findHistoryEntry(Frame1::historyEntryValue(0).text()), frame->getFullHistoryHead());
    EXPECT_EQ(frame->findHistoryEntry("9"), nullptr);
    EXPECT_EQ(frame->findHistoryEntry("x"), nullptr);
    EXPECT_EQ(frame->findHistoryEntry("-1"), nullptr);
    // The same document as the current one: nothing.
    const int16_t count = frame->getHistoryCount();
    frame->showHistoryEntry("0");
    EXPECT_EQ(frame->getHistoryCount(), count);
    // Another document: a copy of it is pushed.
    AppState* newest = frame->getAppState();
    frame->showHistoryEntry("1");
    EXPECT_EQ(frame->getHistoryCount(), count + 1);
    EXPECT_EQ(frame->getAppState()->getDocNo(), 10);
    EXPECT_EQ(frame->getAppState()->fHisto, 1);
    EXPECT_EQ(frame->getAppState()->fIsFullState, 0);
    // The copy is the newest state: back leads to the one that was newest, forward nowhere.
    EXPECT_EQ(frame->getHistoryHead(), frame->getAppState());
    EXPECT_EQ(frame->getAppState()->fPrevState, newest);
    EXPECT_EQ(frame->commandStatus(Frame1::kForwardButton, nullptr), 2);
    EXPECT_EQ(frame->commandStatus(Frame1::kBackButton, nullptr), 1);

    // In a room: the same document in another room page is gone to.
    AppState* room = push(30);
    room->fScreenMode = 4;
    room->fSalle = 2;
    room->setUserText(FSVal, "page-b");
    AppState* otherPage = room->cloneFull();
    otherPage->fUserTxtInfo.set(FSVal, "page-a");
    frame->appendFullHistory(otherPage, room);
    const int16_t before = frame->getHistoryCount();
    frame->showHistoryEntry("0");
    EXPECT_EQ(frame->getHistoryCount(), before + 1);
    EXPECT_STREQ(frame->getAppState()->getUserText(FSVal).text(), "page-a");
    // And the room page the reader is on is not.
    frame->showHistoryEntry("1");
    EXPECT_EQ(frame->getHistoryCount(), before + 1);
}

// Statistics entry N and online page N are other documents than article N: chosen in the
// history while one of the others is shown, each is gone to; the one shown is not.
TEST_F(Frame1Test, AHistoryEntryOfAnotherKindOfTheSameNumberIsGoneTo)
{
    open();
    frame->setHistoryLimit(50);
    frame->setFullHistoryLimit(50);
    const struct
    {
        int16_t shown, chosen;
        bool goes;
    } cases[] = {{0, 9, true}, {9, 0, true}, {0, 8, true}, {8, 9, true}, {9, 9, false}, {0, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.chosen << " over type " << c.shown);
        // The history keeps a copy of each state: the type is the state's before it is pushed.
        auto pushOfType = [this](int16_t type) {
            AppState* s = frame->buildAppState(0, 0, 0, 0, -1, 0, 1);
            s->setDocNo(3);
            s->fPane = 2;
            ASSERT_NE(s->getDocState(), nullptr);
            s->getDocState()->fDocType = type;
            frame->pushState(s, 1, 1);
            drain();
        };
        pushOfType(c.chosen);
        pushOfType(c.shown);
        const int16_t before = frame->getHistoryCount();
        frame->showHistoryEntry("1");
        EXPECT_EQ(frame->getHistoryCount(), before + (c.goes ? 1 : 0));
        EXPECT_EQ(frame->getAppState()->getDocState()->fDocType, c.goes ? c.chosen : c.shown);
    }
}

// Whether a history entry is gone to is decided by the screen the reader is on: from the
// home screen any other screen, in a room the same room page only stays, elsewhere the same
// document stays whatever its screen.
TEST_F(Frame1Test, AHistoryEntryOfTheSameDocumentByTheCurrentScreen)
{
    open();
    frame->setHistoryLimit(50);
    frame->setFullHistoryLimit(50);
    const struct
    {
        int16_t current, chosen, chosenSalle;
        bool goes;
    } cases[] = {
        {3, 1, 2, true},  {4, 3, 2, true},  {3, 3, 5, true}, {3, 3, 2, false},
        {1, 3, 2, false}, {1, 0, 2, false}, {0, 1, 2, true}, {0, 0, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.current << " to " << c.chosen << " room " << c.chosenSalle);
        AppState* current = push(40);
        current->fScreenMode = c.current;
        current->fSalle = 2;
        current->setUserText(FSVal, "page");
        AppState* chosen = current->cloneFull();
        chosen->fScreenMode = c.chosen;
        chosen->fSalle = c.chosenSalle;
        frame->appendFullHistory(chosen, current);
        const int16_t before = frame->getHistoryCount();
        frame->showHistoryEntry("0");
        EXPECT_EQ(frame->getHistoryCount(), before + (c.goes ? 1 : 0));
        if (c.goes)
            EXPECT_EQ(frame->getAppState()->fScreenMode, c.chosen);
    }
}

// The look of the pop-ups comes from style sheet 1: its colours 2, 2, 3, 1, 0 and 0 again,
// the spacings 15 and 5, and the mark, unmark and disabled prefixes " /5", "" and "/5".
TEST_F(Frame1Test, ThePopupsLookComesFromStyleSheetOne)
{
    open();
    try {
        frame->makePopupTreeParams(1);
        ADD_FAILURE() << "no style sheet 1";
    } catch (const AAssertError& e) {
        EXPECT_STREQ(e.fFile, "frame1");
        EXPECT_EQ(e.fLine, 2141);
    }
    auto* sheet = new AStyleSheet;
    ARefCounted::addRef(sheet);
    for (int32_t n = 0; n < 8; ++n)
        sheet->setColor(n, static_cast<uint32_t>(0x100000 * (n + 1) + n));
    services.sheet = sheet;
    const APopupTreeParams params = frame->makePopupTreeParams(1);
    EXPECT_EQ(params.fStyleSheet, sheet);
    EXPECT_EQ(params.fBackColor, sheet->getColor(2));
    EXPECT_EQ(params.fTextColor, sheet->getColor(2));
    EXPECT_EQ(params.fListColor2, sheet->getColor(3));
    EXPECT_EQ(params.fListColor1, sheet->getColor(1));
    EXPECT_EQ(params.fFrameColor, sheet->getColor(0));
    EXPECT_EQ(params.fListColor3, sheet->getColor(0));
    EXPECT_EQ(params.fSpacing1, 15);
    EXPECT_EQ(params.fSpacing2, 5);
    EXPECT_STREQ(params.fMarkText.text(), " /5");
    EXPECT_STREQ(params.fUnmarkText.text(), "");
    EXPECT_STREQ(params.fDisabledText.text(), "/5");
    services.sheet = nullptr;
    ARefCounted::release(sheet);
}

TEST_F(Frame1Test, TheNetDialogCommandOpensItsPage)
{
    open();
    auto* command = initObject(new AShowNetDlgCommand(frame, 3));
    frame->doCommand(command);
    drain();
    ASSERT_EQ(services.netPages.size(), 1u);
    EXPECT_EQ(services.netPages[0], 3);
}

} // namespace
