// The frame of a document window: its commands, Close and Cancel, the Return of OK, and
// the minimised frame's icon and background.
#include "fw_app_support.h"
#include "wxframes_support.h"

#include "framework/application/fappli.h"
#include "framework/controls/fcontrol.h"
#include "framework/files/fextras.h"
#include "platform/testing/testing.h"

namespace fwtest {
namespace {

// Sends real window messages to document frames and checks what the windows, their items and the
// application hold afterwards. The first fixture starts the application in SetUp; its tests then
// build shown windows with document(), which calls settle() so that deferred work is done before
// anything is read. SendMessageA returns only once the frame has handled the message, so a test
// can compare the answer at once, but it runs processPending() before judging a close. The last
// fixture leaves starting to its test, which needs another flag.
class ChildFrameTest : public AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(start("VqChild", 800, 580, 0));
        drain();
    }
    // The deferred changes and the queued messages, without waiting for the clock.
    void settle()
    {
        // Pending changes go first, so that messages they post are delivered by the idle run after
        // them.
        app->processPending();
        vqtest::runUntilIdle();
    }
    TFramedWindow* document(uint16_t style)
    {
        auto* w = initObject(new TFramedWindow(app, style | kDocumentStyle, 0, 0, "Doc"));
        // EXPECT rather than ASSERT: a fatal assertion can only be used in a function returning
        // void.
        EXPECT_NE(w->frame<AMdiChildFrameWindow>(), nullptr);
        w->show();
        settle();
        return w;
    }
};

TEST_F(ChildFrameTest, CloseAndCancelCloseTheDocumentAndNeverQuit)
{
    struct Case
    {
        const char* name;
        UINT message;
        WPARAM wParam;
    };
    const Case cases[] = {
        {"close box", WM_CLOSE, 0},
        {"system Close", WM_SYSCOMMAND, SC_CLOSE},
        {"Cancel", WM_COMMAND, IDCANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a document of its own, since the one before it was destroyed by its
        // message.
        TFramedWindow* doc = document(AWindow::kSizing | AWindow::kClosable);
        // An item of the window holds the target, as when the user works in it.
        app->setTarget(initObject(new TKeyItem(doc)), false);
        // Work left by the set-up runs here, so the call after the message handles only what the
        // close queued.
        app->processPending();
        // Read before the close, because doc is not used again after it; the check needs the
        // handle alone.
        HWND hwnd = doc->frameHandle();
        SendMessageA(hwnd, c.message, c.wParam, 0);
        app->processPending();
        EXPECT_FALSE(IsWindow(hwnd)) << "the window and its frame are gone";
        // The application's menu binds Close to quitting: a document's frame never asks it.
        EXPECT_FALSE(app->isQuitting());
    }
}

TEST_F(ChildFrameTest, OkBecomesReturnForTheCurrentItemOnlyWhenItHoldsTheTarget)
{
    TFramedWindow* doc = document(AWindow::kSizing);
    auto* item = initObject(new TKeyItem(doc));
    struct Case
    {
        AComponent* target;
        // A running total, not a count per case: both cases share one item, so the application's
        // case must come first and leave 0 before the item's case makes it 1.
        size_t keys;
    };
    for (const Case& c : {Case{app, 0}, Case{item, 1}}) {
        app->setTarget(c.target, false);
        doc->setCurrentItem(item);
        // Checked after setCurrentItem, to show that choosing the current item did not move the
        // target.
        ASSERT_EQ(app->getTarget(), c.target);
        SendMessageA(doc->frameHandle(), WM_COMMAND, IDOK, 0);
        ASSERT_EQ(item->keys.size(), c.keys);
    }
    // The fatal size check of the last pass guarantees that this entry exists.
    EXPECT_EQ(item->keys[0], VK_RETURN);
}

TEST_F(ChildFrameTest, AMinimisedFrameShowsItsIconOnItsParentsBackground)
{
    TFramedWindow* doc = document(AWindow::kSizing);
    AFrameHandler* f = doc->getFrameHandler();
    // A shared system icon, so the test does not destroy it.
    HICON icon = LoadIconA(nullptr, IDI_APPLICATION);
    f->setClassIcon(icon);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageA(doc->frameHandle(), WM_QUERYDRAGICON, 0, 0)), icon);
    EXPECT_EQ(reinterpret_cast<HICON>(GetClassLongPtrA(doc->frameHandle(), GCL_HICON)), icon);

    HDC dc = GetDC(doc->frameHandle());
    struct Case
    {
        int show;
        size_t parentErases;
    };
    for (const Case& c : {Case{SW_RESTORE, 0}, Case{SW_MINIMIZE, 1}}) {
        SCOPED_TRACE(c.show);
        ShowWindow(doc->frameHandle(), c.show);
        // The log starts after ShowWindow, so erasing caused by the change of state is not
        // counted, only what the message below sends on.
        vqtest::MessageLog log;
        SendMessageA(doc->frameHandle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        EXPECT_EQ(log.of(app->getMdiClient(), {WM_ERASEBKGND}).size(), c.parentErases);
    }
    ReleaseDC(doc->frameHandle(), dc);
}

TEST_F(ChildFrameTest, AClickActivatesTheFrameOnlyWhenTheWindowLeavesItToTheFrame)
{
    TFramedWindow* doc = document(AWindow::kSizing);
    HWND main = app->getFrameWindow();
    // For WM_MOUSEACTIVATE the low word is the hit-test code and the high word the mouse message.
    LPARAM where = MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN);
    doc->setMouseActivation(0);
    EXPECT_EQ(SendMessageA(doc->frameHandle(), WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(main), where),
              MA_ACTIVATE);
    // Otherwise the system decides.
    doc->setMouseActivation(1);
    vqtest::MessageLog log;
    SendMessageA(doc->frameHandle(), WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(main), where);
    // DefWindowProc passes this message from a child to its parent, so it climbs through the MDI
    // client to the main window.
    EXPECT_FALSE(log.of(main, {WM_MOUSEACTIVATE}).empty()) << "the default asks the parent";
}

TEST_F(ChildFrameTest, TheWindowWalkFollowsTheMdiClientsStackingOrder)
{
    EXPECT_EQ(nextMdiWindow(nullptr), nullptr);
    TFramedWindow* a = document(AWindow::kSizing);
    TFramedWindow* b = document(AWindow::kSizing);
    // The newest document is on top.
    EXPECT_EQ(nextMdiWindow(nullptr), b);
    EXPECT_EQ(nextMdiWindow(b), a);
    EXPECT_EQ(nextMdiWindow(a), nullptr);
    // A null argument starts the walk at an end: forwards it gives b, a, null; backwards it starts
    // from the bottom with a, then b.
    EXPECT_EQ(previousMdiWindow(nullptr), a);
    EXPECT_EQ(previousMdiWindow(a), b);
    EXPECT_EQ(ownerWindowOf(a), nullptr);
    EXPECT_EQ(mdiClientHandleOf(a), app->getMdiClient());
    EXPECT_EQ(mdiClientHandleOf(nullptr), nullptr);
}

TEST_F(ChildFrameTest, TheDefaultIdIsThatOfTheEnabledDefaultItem)
{
    TFramedWindow* doc = document(AWindow::kSizing);
    initObject(new AClusterItem(doc, 5, AResizeRect(ARect(0, 0, 20, 10))));
    initObject(new AClusterItem(doc, 6, AResizeRect(ARect(0, 20, 20, 30))));
    ASSERT_TRUE(doc->hasItem(5));
    struct Case
    {
        const char* name;
        int16_t defaultId;
        int16_t state;
        LRESULT answer;
    };
    // A found default is answered with DC_HASDEFID (0x534B) in the high word and the id in the low
    // word, so item 5 gives 0x534B0005. In the last case item 5 is still disabled from the case
    // before, and 6 is answered all the same.
    const Case cases[] = {
        {"no default item", 0, AClusterItem::kEnabled, 0},
        {"enabled default", 5, AClusterItem::kEnabled, static_cast<LRESULT>(0x534B0005)},
        {"disabled default", 5, AClusterItem::kDisabled, 0},
        {"another default", 6, AClusterItem::kEnabled, static_cast<LRESULT>(0x534B0006)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->setDefaultItem(c.defaultId);
        // Id 0 stands for no default, so there is no item whose state could be set.
        if (c.defaultId)
            doc->setItemState(c.defaultId, c.state);
        EXPECT_EQ(SendMessageA(doc->frameHandle(), DM_GETDEFID, 0, 0), c.answer);
    }
}

// A press on the frame, in its client area or on its border, closes the list that the
// window's combo box dropped, but only while that combo box holds the target.
TEST_F(ChildFrameTest, APressOnTheFrameClosesTheListOfItsComboBox)
{
    TFramedWindow* doc = document(AWindow::kSizing);
    auto* combo = initObject(new AComboBox(doc, 23, AResizeRect(ARect(10, 10, 110, 120)), 0, 0, ""));
    combo->addItems("Histoire\nArts\nSciences");
    combo->show();
    settle();
    struct Case
    {
        const char* name;
        UINT message;
        bool holdsTarget;
        bool closed;
    };
    const Case cases[] = {
        {"press on the border", WM_NCLBUTTONDOWN, true, true},
        {"press in the client area", WM_LBUTTONDOWN, true, true},
        {"target elsewhere", WM_NCLBUTTONDOWN, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The combo box is the current item in every case, so only the target can explain the
        // different outcomes.
        doc->setCurrentItem(combo);
        app->setTarget(c.holdsTarget ? static_cast<AComponent*>(combo) : app, false);
        app->processPending();
        combo->showDropDown(true);
        ASSERT_TRUE(combo->isDroppedDown());
        // The non-client message carries a hit-test code in wParam, the client one key flags,
        // hence 0.
        SendMessageA(doc->frameHandle(), c.message, c.message == WM_NCLBUTTONDOWN ? HTNOWHERE : 0,
                     MAKELPARAM(250, 150));
        EXPECT_EQ(combo->isDroppedDown(), !c.closed);
        // The third case leaves the list open, so it is closed here whatever the outcome.
        combo->showDropDown(false);
    }
}

// Adds no SetUp, because its test must start the application with kTooltips to have a help box.
class FrameHelpBoxTest : public AppTest
{
};

// The pointer coming into a frame's client area clears the component under the mouse and
// shows the arrow, unless the help box is on screen: it keeps describing that component.
TEST_F(FrameHelpBoxTest, ThePointerEnteringTheClientKeepsTheHoveredItemWhileTheHelpBoxShows)
{
    ASSERT_TRUE(start("VqHitTest", 800, 580, AApp::kTooltips));
    AHelpBox* box = app->getHelpBox();
    ASSERT_NE(box, nullptr);
    auto* doc = initObject(new TFramedWindow(app, AWindow::kSizing | kDocumentStyle, 0, 0, "Doc"));
    doc->show();
    auto* item = initObject(new TKeyItem(doc));
    item->show();
    drain();
    HWND hwnd = doc->frameHandle();
    // WM_NCHITTEST takes screen coordinates, so the client point is converted first.
    const POINT inside = vqtest::screenPoint(hwnd, 30, 30);
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "help box shown" : "help box hidden");
        if (shown)
            box->show();
        else
            box->hide();
        drain();
        ASSERT_EQ(box->isVisible(), shown);
        // Out of the window first, so that the next answer is an entry into the client.
        EXPECT_EQ(SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(-30000, -30000)), HTNOWHERE);
        // Set after the outside hit test, so only the entry that follows can clear it.
        app->setHoverComponent(item);
        EXPECT_EQ(SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(inside.x, inside.y)), HTCLIENT);
        EXPECT_EQ(app->getHoverComponent(), shown ? item : nullptr);
        // Cleared so that an item kept in one pass cannot pass for the result of the next.
        app->setHoverComponent(nullptr);
    }
    box->hide();
    deleteObject(doc);
}

} // namespace
} // namespace fwtest
