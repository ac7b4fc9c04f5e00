#include "fw_app_support.h"

#include <string>

#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/windows/fwindow.h"
#include "framework/windows/fwinmgr.h"

using fwtest::AppTest;

namespace {

// Records its own deletion, so a test can see when the delete command ran.
class TWatchedWindow : public AWindow
{
public:
    TWatchedWindow(AComponent* parent, uint16_t style, bool* deleted)
        : AWindow(parent, 0, AResizeRect(ARect(10, 10, 200, 150)), "", "", style, 0, 0, 0, 0, 0),
          fDeleted(deleted)
    {
    }
    ~TWatchedWindow() override { *fDeleted = true; }
    bool* fDeleted;
};

// Counts the application's notices of a target or active-window change (code 6).
class TTargetWatcher : public AComponent
{
public:
    explicit TTargetWatcher(AComponent* parent) : AComponent(parent, 0) {}
    void update(AComponent* source, AChangeSet& codes) override
    {
        if (source == gApp && hasChangeCode(codes, 6))
            ++fNotices;
    }
    int fNotices = 0;
};

AWindow* makeWindow(AComponent* parent, const char* title, uint16_t style)
{
    return initObject(
        new AWindow(parent, 0, AResizeRect(ARect(10, 10, 200, 150)), title, "", style, 0, 0, 0, 0, 0));
}

} // namespace

TEST(WindowStyle, EachBitAddsTheBitsItImplies)
{
    struct Case
    {
        uint16_t given;
        uint16_t expected;
    };
    const Case cases[] = {
        {0x0000, 0x0000}, {0x0010, 0x011C}, // sizing: minimise box, system menu, then caption
        {0x0200, 0x0304},                   // starts minimised: minimise box and caption
        {0x0400, 0x051C},                   // starts maximised: sizing and all that it implies
        {0x0800, 0x080C},                   // closable: system menu and caption
        {0x0002, 0x0003},                   // native bit 2: top-level
        {0x0008, 0x000C}, {0x0100, 0x0104}, {0x1040, 0x1040}, // pop-up without border implies nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(AWindow::normalizeStyle(c.given), c.expected) << std::hex << c.given;
}

TEST(WindowStyle, TopLevelAndPopUpWindowsAreNotManagedUnlessMarked)
{
    struct Case
    {
        uint16_t style;
        bool always;
        bool managed;
    };
    const Case cases[] = {
        {0x0010, false, true},  {0x0001, false, false}, {0x1000, false, false},
        {0x1001, false, false}, {0x0001, true, true},   {0x1000, true, true},
    };
    for (const Case& c : cases) {
        AWindow window(nullptr, 0, AResizeRect(ARect(0, 0, 10, 10)), "", "", c.style, 0, 0, 0, 0, 0);
        window.setAlwaysManaged(c.always);
        EXPECT_EQ(window.isManaged(), c.managed) << std::hex << c.style << " " << c.always;
        EXPECT_EQ(window.isClosable(), (c.style & 0x800) != 0);
    }
}

TEST_F(AppTest, UntitledWindowsWithACaptionAreNumberedInTurn)
{
    ASSERT_TRUE(start("VqWindows", 800, 580, 0));
    const int16_t before = AWindow::untitledCount();
    AWindow* first = makeWindow(app, "", 0x10);
    AWindow* bare = makeWindow(app, "", 0x1040); // no caption: stays untitled, takes no number
    AWindow* second = makeWindow(app, "", 0x4);
    AWindow* named = makeWindow(app, "Atlas", 0x10);
    EXPECT_EQ(std::string(first->getTitle().text()), "Sans Titre" + std::to_string(before + 1));
    EXPECT_EQ(std::string(second->getTitle().text()), "Sans Titre" + std::to_string(before + 2));
    EXPECT_EQ(bare->getTitle().length(), 0u);
    EXPECT_STREQ(named->getTitle().text(), "Atlas");
    EXPECT_EQ(AWindow::untitledCount(), before + 2);
    EXPECT_EQ(first->getStyle(), 0x11C);
    for (AWindow* w : {first, bare, second, named})
        deleteObject(w);
}

TEST_F(AppTest, AWindowInsideAnotherWindowHasTheApplicationForParent)
{
    ASSERT_TRUE(start("VqWindows", 800, 580, 0));
    AWindow* outer = makeWindow(app, "Outer", 0x10);
    AWindow* inner = makeWindow(outer, "Inner", 0x10);
    EXPECT_EQ(outer->getParent(), app);
    EXPECT_EQ(inner->getParent(), app);
    // An item inside the window keeps the window as its parent.
    AWindow* loose = makeWindow(nullptr, "Loose", 0x10);
    EXPECT_EQ(loose->getParent(), app);
    deleteObject(inner);
    deleteObject(outer);
    deleteObject(loose);
}

// Whether window A lies above window B in the desktop's stacking order.
bool stackedAbove(HWND a, HWND b)
{
    for (HWND h = GetWindow(b, GW_HWNDPREV); h; h = GetWindow(h, GW_HWNDPREV))
        if (h == a)
            return true;
    return false;
}

TEST_F(AppTest, AnOwnedWindowStaysOverItsOwnerWhenTheOwnerIsRaised)
{
    ASSERT_TRUE(start("VqWindows", 800, 580, 0));
    // Top-level windows that are not modal, as the reader's own windows of that kind are.
    AWindow* owner = makeWindow(app, "Owner", 0x1010);
    AWindow* owned = makeWindow(app, "Owned", 0x1010);
    owner->show();
    owned->show();
    const HWND ownerRoot = GetAncestor(owner->findNativeHwnd(), GA_ROOT);
    const HWND ownedRoot = GetAncestor(owned->findNativeHwnd(), GA_ROOT);
    ASSERT_NE(ownerRoot, nullptr);
    ASSERT_NE(ownedRoot, nullptr);
    // Both hung under the application: the one raised last goes over the other.
    EXPECT_EQ(GetWindow(ownedRoot, GW_OWNER), nullptr);
    owner->bringToFront();
    EXPECT_TRUE(stackedAbove(ownerRoot, ownedRoot));

    owned->setOwnerWindow(owner);
    EXPECT_EQ(GetWindow(ownedRoot, GW_OWNER), ownerRoot);
    // The owned window active, then the owner raised, as a click on the frame does.
    owned->bringToFront();
    owner->bringToFront();
    EXPECT_TRUE(stackedAbove(ownedRoot, ownerRoot));
    // A window is never its own owner; none gives it back its freedom.
    owned->setOwnerWindow(owned);
    EXPECT_EQ(GetWindow(ownedRoot, GW_OWNER), ownerRoot);
    owned->setOwnerWindow(nullptr);
    EXPECT_EQ(GetWindow(ownedRoot, GW_OWNER), nullptr);
    owned->bringToFront();
    owner->bringToFront();
    EXPECT_TRUE(stackedAbove(ownerRoot, ownedRoot));
    deleteObject(owned);
    deleteObject(owner);
}

TEST_F(AppTest, TheCurrentItemMustLieInsideTheWindow)
{
    ASSERT_TRUE(start("VqWindows", 800, 580, 0));
    AWindow* window = makeWindow(app, "One", 0x10);
    AWindow* other = makeWindow(app, "Two", 0x10);
    AWindow* inner = makeWindow(window, "Inner", 0x10);
    window->setCurrentItem(inner);
    EXPECT_EQ(window->getCurrentItem(), inner);
    window->setCurrentItem(window);
    window->setCurrentItem(nullptr);
    EXPECT_THROW(window->setCurrentItem(other), AError);
    window->setCurrentItem(inner);
    deleteObject(inner); // forgotten as the current item
    EXPECT_EQ(window->getCurrentItem(), nullptr);
    deleteObject(other);
    deleteObject(window);
}

TEST_F(AppTest, ClosingDeletesOnlyWhenTheCommandIsPerformed)
{
    ASSERT_TRUE(start("VqWindows", 800, 580, 0));
    bool deleted = false;
    TWatchedWindow* window = initObject(new TWatchedWindow(app, 0x810, &deleted));
    ACommand* command = window->closeAction();
    EXPECT_FALSE(window->isShown());
    auto* deleter = objectCast<ADeleteComponentCmd>(command);
    ASSERT_NE(deleter, nullptr);
    EXPECT_EQ(deleter->fVictim, window);
    EXPECT_FALSE(deleted);
    AComponent::doCommand(command);
    app->processPending();
    EXPECT_TRUE(deleted);

    // Not deleted on close: only hidden.
    bool kept = false;
    TWatchedWindow* keeper = initObject(new TWatchedWindow(app, 0x810, &kept));
    keeper->setDeleteOnClose(false);
    EXPECT_EQ(keeper->okAction(), gNoChangeCommand);
    EXPECT_FALSE(keeper->isShown());
    app->processPending();
    EXPECT_FALSE(kept);
    deleteObject(keeper);
    EXPECT_TRUE(kept);
}

TEST_F(AppTest, TheTitleFromAPathIsItsLastComponent)
{
    ASSERT_TRUE(start("VqWindows", 800, 580, 0));
    AWindow* window = makeWindow(app, "Avant", 0x10);
    window->setTitleFromPath("");
    EXPECT_STREQ(window->getText().text(), "Avant");
    window->setTitleFromPath("C:\\VASTORIA\\ARTICLES\\PARIS.TXT");
    EXPECT_STREQ(window->getText().text(), "PARIS.TXT");
    deleteObject(window);
}

TEST_F(AppTest, TabMovesTheTargetAndActivationGivesItBack)
{
    ASSERT_TRUE(start("VqWindows", 800, 580, 0));
    AWindow* window = makeWindow(app, "Tabs", 0x10);
    auto* first = initObject(new fwtest::CommandActor(window, 1));
    auto* second = initObject(new fwtest::CommandActor(window, 2));
    auto* third = initObject(new fwtest::CommandActor(window, 3));
    EXPECT_EQ(window->getPreferredItem(), first);

    window->activateWindow(true);
    EXPECT_EQ(app->getActiveWindow(), window);
    EXPECT_EQ(app->getTarget(), first);

    struct Step
    {
        int16_t modifiers;
        AComponent* expected;
    };
    const Step steps[] = {
        {0, second},   {0, third},   {0, third},                        // no wrap past the last item
        {0x4, second}, {0x4, first}, {0x4, first}, {0x4 | 0x20, first}, // Alt+Tab is not the window's
        {0, second},
    };
    for (const Step& s : steps) {
        AKeyEvent event(VK_TAB, 0, 1);
        event.fModifiers = s.modifiers;
        ACommand* answer = window->handleKeyEvent(event);
        EXPECT_EQ(answer == gNoChangeCommand, (s.modifiers & 0x20) == 0);
        EXPECT_EQ(app->getTarget(), s.expected) << s.modifiers;
    }

    // Leaving the window clears the target; coming back gives it to the same item.
    window->activateWindow(false);
    EXPECT_EQ(app->getActiveWindow(), nullptr);
    EXPECT_NE(app->getTarget(), second);
    EXPECT_EQ(window->getCurrentItem(), second);
    window->activateWindow(true);
    EXPECT_EQ(app->getTarget(), second);

    window->activateWindow(false);
    deleteObject(window);
}

// A window is a focus group: asking for the target within it from one of its items brings
// the target into the window, and leaves it where it is once it lies inside.
TEST_F(AppTest, TheTargetIsKeptWithinTheWindowOfTheComponentThatAsks)
{
    ASSERT_TRUE(start("VqWindows", 800, 580, 0));
    AWindow* window = makeWindow(app, "Fenetre", 0x10);
    auto* first = initObject(new fwtest::CommandActor(window, 1));
    auto* second = initObject(new fwtest::CommandActor(window, 2));
    EXPECT_TRUE(window->acceptsTarget());
    window->activateWindow(true);

    // The target outside the window: asking from one of its items brings it to the window's
    // first item.
    app->setTarget(nullptr, false);
    ASSERT_EQ(app->getTarget(), app);
    EXPECT_EQ(second->ensureTargetWithin(), 1);
    EXPECT_EQ(app->getTarget(), first);
    // Already inside: kept.
    ASSERT_EQ(second->becomeTarget(false), 1);
    EXPECT_EQ(first->ensureTargetWithin(), 1);
    EXPECT_EQ(app->getTarget(), second);

    window->activateWindow(false);
    deleteObject(window);
}

// The current target asked again changes nothing; a sibling takes the chain below their
// common parent with one notice; a component of a window that is not active waits as that
// window's current item.
TEST_F(AppTest, TargetChangesNoticeOnceAndWaitForTheirWindow)
{
    ASSERT_TRUE(start("VqWindows", 800, 580, 0));
    AWindow* window = makeWindow(app, "Active", 0x10);
    auto* first = initObject(new fwtest::CommandActor(window, 1));
    auto* second = initObject(new fwtest::CommandActor(window, 2));
    AWindow* other = makeWindow(app, "Other", 0x10);
    auto* elsewhere = initObject(new fwtest::CommandActor(other, 3));
    window->activateWindow(true);
    ASSERT_EQ(app->getTarget(), first);
    auto* watcher = initObject(new TTargetWatcher(app));
    app->addDependent(watcher);
    app->processChanges();
    watcher->fNotices = 0;

    EXPECT_EQ(app->setTarget(first, false), 1);
    app->processChanges();
    EXPECT_EQ(watcher->fNotices, 0);

    EXPECT_EQ(app->setTarget(second, false), 1);
    app->processChanges();
    EXPECT_EQ(watcher->fNotices, 1);
    EXPECT_EQ(app->getTarget(), second);
    EXPECT_FALSE(first->getFlags() & AComponent::kTargetChain);
    EXPECT_TRUE(second->getFlags() & AComponent::kTargetChain);
    EXPECT_TRUE(window->getFlags() & AComponent::kTargetChain);

    EXPECT_EQ(app->setTarget(elsewhere, false), 2);
    EXPECT_EQ(app->getTarget(), second);
    EXPECT_EQ(other->getCurrentItem(), elsewhere);
    EXPECT_FALSE(elsewhere->getFlags() & AComponent::kTargetChain);

    app->removeDependent(watcher);
    deleteObject(watcher);
    window->activateWindow(false);
    deleteObject(other);
    deleteObject(window);
}

TEST_F(AppTest, TheWindowCommandsCloseOnlyAClosableWindowAndOkAndCancelAlwaysWork)
{
    ASSERT_TRUE(start("VqWindows", 800, 580, 0));
    struct Case
    {
        uint16_t style;
        int16_t action;
        int16_t status;
    };
    const Case cases[] = {
        {0x0810, 7, 1}, {0x0010, 7, 2}, {0x0010, 9, 1}, {0x0010, 10, 1}, {0x0810, 9, 1}, {0x0810, 10, 1},
    };
    for (const Case& c : cases) {
        AWindow* window = makeWindow(app, "Commandes", c.style);
        EXPECT_EQ(window->commandStatus(c.action, nullptr), c.status)
            << std::hex << c.style << " " << c.action;
        deleteObject(window);
    }

    // Cancel and OK both close: a window deleted on close answers its delete command.
    for (int16_t action : {int16_t(9), int16_t(10), int16_t(7)}) {
        bool deleted = false;
        TWatchedWindow* window = initObject(new TWatchedWindow(app, 0x810, &deleted));
        ACommand* command = window->doMenuCommand(action, nullptr);
        ASSERT_NE(objectCast<ADeleteComponentCmd>(command), nullptr) << action;
        AComponent::doCommand(command);
        app->processPending();
        EXPECT_TRUE(deleted) << action;
    }
}

// Escape on a window of its own with a close box and no cancel item closes it as the close
// box does; a window without a close box, or a child of the frame, stays.
TEST_F(AppTest, EscapeClosesAWindowOfItsOwnThatHasACloseBox)
{
    ASSERT_TRUE(start("VqWindows", 800, 580, 0));
    struct Case
    {
        uint16_t style;
        bool closes;
    };
    const Case cases[] = {{0x0805, true}, {0x0005, false}, {0x0810, false}};
    for (const Case& c : cases) {
        bool deleted = false;
        TWatchedWindow* window = initObject(new TWatchedWindow(app, c.style, &deleted));
        window->show();
        AKeyEvent escape(VK_ESCAPE, 0, 1);
        AComponent::doCommand(window->handleKeyEvent(escape));
        app->processPending();
        EXPECT_EQ(deleted, c.closes) << std::hex << c.style;
        if (!deleted)
            deleteObject(window);
    }
}

namespace {

// Refuses to close; counts how it was asked.
class TRefusingWindow : public AWindow
{
public:
    TRefusingWindow(AComponent* parent, int* askedFree, int* askedBound)
        : AWindow(parent, 0, AResizeRect(ARect(10, 10, 200, 150)), "Refus", "", 0x810, 0, 0, 0, 0, 0),
          fAskedFree(askedFree), fAskedBound(askedBound)
    {
    }
    bool canClose(int16_t mayRefuse) override
    {
        ++*(mayRefuse ? fAskedFree : fAskedBound);
        return false;
    }
    int* fAskedFree;
    int* fAskedBound;
};

} // namespace

TEST_F(AppTest, ClosingAllWindowsAsksEachWindowAndARefusalCountsOnlyWhenAllowed)
{
    ASSERT_TRUE(start("VqWindows", 800, 580, 0));
    int free = 0, bound = 0;
    initObject(new TRefusingWindow(app, &free, &bound))->show();
    initObject(new TRefusingWindow(app, &free, &bound))->show();
    EXPECT_EQ(app->closeAllWindows(1), 0);
    EXPECT_EQ(app->getWindowManager()->registeredCount(), 2);
    EXPECT_GE(free, 1);
    EXPECT_EQ(bound, 0);
    EXPECT_NE(app->closeAllWindows(0), 0);
    EXPECT_EQ(bound, 2); // both asked, neither could stop it
    app->processPending();
    EXPECT_EQ(app->getWindowManager()->registeredCount(), 0);
}

TEST_F(AppTest, TheQuitQuestionPassesOnWhetherAWindowMayRefuse)
{
    ASSERT_TRUE(start("VqWindows", 800, 580, 0));
    int free = 0, bound = 0;
    initObject(new TRefusingWindow(app, &free, &bound))->show();
    EXPECT_EQ(app->canQuit(1), 0);
    EXPECT_EQ(app->quitRequest(), gNoChangeCommand);
    EXPECT_FALSE(app->isQuitting()) << "a refusing window keeps the program";
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(app->canQuit(0), 1) << "asked without leave to refuse, every window closes";
    EXPECT_EQ(bound, 1);
    app->processPending();
    EXPECT_EQ(app->getWindowManager()->registeredCount(), 0);
}
