// Menus, the user's choices in them, and accelerator tables.
#include "user_support.h"

#include "platform/display/display.h"
#include "platform/user/menu.h"
#include "platform/user/user_probe.h"

#include <string>
#include <vector>

namespace vqtest {
namespace {

using Seq = std::vector<UINT>;

class MenuTest : public UserTest
{
protected:
    // The application's menu: three pop-ups, as the resource describes it.
    HMENU appMenu()
    {
        HMENU bar = CreateMenu();
        HMENU file = CreatePopupMenu();
        HMENU edit = CreatePopupMenu();
        HMENU help = CreatePopupMenu();
        AppendMenuA(file, MF_STRING, 22, "&Quitter\tCtrl+Q");
        AppendMenuA(edit, MF_STRING, 32, "&Couper\tCtrl+X");
        AppendMenuA(edit, MF_STRING, 33, "Co&pier\tCtrl+C");
        AppendMenuA(edit, MF_STRING, 34, "C&oller\tCtrl+V");
        AppendMenuA(edit, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(edit, MF_STRING, 36, "&S\xe9lectionner tout\tCtrl+A");
        AppendMenuA(help, MF_STRING, 933, "A &propos de ce DVD-ROM ...");
        AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&Fichier");
        AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), "&Edition");
        AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), "&?");
        return bar;
    }
};

TEST_F(MenuTest, ItemsByPositionAndByCommand)
{
    HMENU bar = appMenu();
    EXPECT_EQ(GetMenuItemCount(bar), 3);
    EXPECT_EQ(GetMenuItemID(bar, 0), 0xFFFFFFFFu); // opens a pop-up
    HMENU edit = GetSubMenu(bar, 1);
    ASSERT_TRUE(edit);
    EXPECT_EQ(GetMenuItemID(edit, 1), 33u);
    EXPECT_EQ(GetMenuItemID(edit, 9), 0xFFFFFFFFu);
    // A pop-up's state carries its item count in the high byte.
    EXPECT_EQ(GetMenuState(bar, 1, MF_BYPOSITION), (5u << 8) | MF_POPUP);
    // By command, the pop-ups are searched.
    EXPECT_EQ(EnableMenuItem(bar, 33, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(bar, 33, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(bar, 999, MF_BYCOMMAND | MF_GRAYED), 0xFFFFFFFFu);
    EXPECT_EQ(CheckMenuItem(bar, 36, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
    EXPECT_EQ(GetMenuState(bar, 36, MF_BYCOMMAND), MF_CHECKED);
    EXPECT_EQ(GetMenuState(bar, 3, MF_BYCOMMAND), 0xFFFFFFFFu);
    EXPECT_EQ(GetMenuState(edit, 3, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);

    char text[64];
    EXPECT_EQ(GetMenuStringA(bar, 33, text, sizeof text, MF_BYCOMMAND), 14);
    EXPECT_STREQ(text, "Co&pier\tCtrl+C");
    EXPECT_EQ(GetMenuStringA(bar, 33, nullptr, 0, MF_BYCOMMAND), 14);
    EXPECT_EQ(GetMenuStringA(bar, 33, text, 4, MF_BYCOMMAND), 3);
    EXPECT_STREQ(text, "Co&");
    EXPECT_EQ(GetMenuStringA(bar, 0, text, sizeof text, MF_BYPOSITION), 8);
    EXPECT_STREQ(text, "&Fichier");

    ASSERT_TRUE(ModifyMenuA(bar, 33, MF_BYCOMMAND | MF_STRING, 33, "Copier"));
    GetMenuStringA(bar, 33, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "Copier");
    ASSERT_TRUE(InsertMenuA(bar, 32, MF_BYCOMMAND | MF_STRING, 31, "Annuler"));
    EXPECT_EQ(GetMenuItemID(edit, 0), 31u);
    ASSERT_TRUE(InsertMenuA(edit, 0xFFFFFFFFu, MF_BYPOSITION | MF_STRING, 40, "Fin"));
    EXPECT_EQ(GetMenuItemID(edit, GetMenuItemCount(edit) - 1), 40u);

    // RemoveMenu keeps the pop-up it detaches; DeleteMenu destroys it.
    HMENU help = GetSubMenu(bar, 2);
    ASSERT_TRUE(RemoveMenu(bar, 2, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(help));
    ASSERT_TRUE(DeleteMenu(bar, 1, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(edit));
    EXPECT_EQ(GetMenuItemCount(bar), 1);
    HMENU file = GetSubMenu(bar, 0);
    ASSERT_TRUE(DestroyMenu(bar));
    EXPECT_FALSE(IsMenu(file)); // a menu goes with the pop-ups it opens
    EXPECT_FALSE(DestroyMenu(bar));
    EXPECT_EQ(GetMenuItemCount(bar), -1);
    EXPECT_TRUE(DestroyMenu(help));
}

// A menu template in the standard layout, written here from its description.
std::vector<BYTE> menuTemplate()
{
    std::vector<BYTE> t{0, 0, 0, 0};
    auto word = [&t](unsigned v) {
        t.push_back(static_cast<BYTE>(v & 0xFF));
        t.push_back(static_cast<BYTE>(v >> 8));
    };
    auto text = [&](const std::u16string& s) {
        for (char16_t c : s)
            word(c);
        word(0);
    };
    word(MF_POPUP);
    text(u"&Fichier");
    word(MF_END);
    word(22);
    text(u"&Quitter\tCtrl+Q");
    word(MF_POPUP | MF_END);
    text(u"&Edition");
    word(0);
    word(33);
    text(u"Co&pier");
    word(0);
    word(0);
    text(u""); // separator
    word(MF_END | MF_GRAYED);
    word(36);
    text(u"&S\u00e9lectionner tout \u20ac");
    return t;
}

TEST_F(MenuTest, TemplateInMemoryBuildsTheMenu)
{
    std::vector<BYTE> t = menuTemplate();
    HMENU bar = LoadMenuIndirectA(t.data());
    ASSERT_TRUE(bar);
    ASSERT_EQ(GetMenuItemCount(bar), 2);
    HMENU file = GetSubMenu(bar, 0), edit = GetSubMenu(bar, 1);
    ASSERT_TRUE(file && edit);
    EXPECT_EQ(GetMenuItemCount(file), 1);
    EXPECT_EQ(GetMenuItemID(file, 0), 22u);
    EXPECT_EQ(GetMenuItemCount(edit), 3);
    EXPECT_EQ(GetMenuState(edit, 1, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
    EXPECT_EQ(GetMenuState(edit, 36, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
    char text[64];
    GetMenuStringA(edit, 36, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&S\xe9lectionner tout \x80"); // back in Windows-1252
    DestroyMenu(bar);
    std::vector<BYTE> wrong{1, 0, 0, 0, 0, 0};
    EXPECT_EQ(LoadMenuIndirectA(wrong.data()), nullptr);
}

TEST_F(MenuTest, MenuBarTakesRoomFromTheClientArea)
{
    HWND w = make(WS_OVERLAPPEDWINDOW, nullptr, RECT{0, 0, 300, 300});
    RECT before, after;
    GetClientRect(w, &before);
    HMENU bar = appMenu();
    MessageLog log;
    ASSERT_TRUE(SetMenu(w, bar));
    EXPECT_EQ(GetMenu(w), bar);
    GetClientRect(w, &after);
    EXPECT_EQ(before.bottom - after.bottom, GetSystemMetrics(SM_CYMENU));
    EXPECT_EQ(log.of(w, {WM_NCCALCSIZE, WM_SIZE}), (Seq{WM_NCCALCSIZE, WM_SIZE}));
    EXPECT_TRUE(DrawMenuBar(w));
    // The window destroys its menu bar with itself.
    DestroyWindow(w);
    EXPECT_FALSE(IsMenu(bar));
}

TEST_F(MenuTest, SystemMenuIsTheWindowsOwnCopy)
{
    HWND w = make(WS_OVERLAPPEDWINDOW);
    HMENU sys = GetSystemMenu(w, FALSE);
    ASSERT_TRUE(sys);
    EXPECT_EQ(GetSystemMenu(w, FALSE), sys);
    for (UINT cmd : {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_CLOSE}) {
        EXPECT_NE(GetMenuState(sys, cmd, MF_BYCOMMAND), 0xFFFFFFFFu) << cmd;
    }
    EnableMenuItem(sys, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    EXPECT_EQ(GetSystemMenu(w, TRUE), nullptr); // back to the standard one
    EXPECT_FALSE(IsMenu(sys));
    HMENU fresh = GetSystemMenu(w, FALSE);
    EXPECT_EQ(GetMenuState(fresh, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, 0u);
    // A dialog-like window has no size or box items.
    HWND dlg = make(WS_POPUP | WS_CAPTION | WS_SYSMENU);
    HMENU small = GetSystemMenu(dlg, FALSE);
    EXPECT_EQ(GetMenuState(small, SC_SIZE, MF_BYCOMMAND), 0xFFFFFFFFu);
    EXPECT_NE(GetMenuState(small, SC_CLOSE, MF_BYCOMMAND), 0xFFFFFFFFu);
}

// Each item of a system menu has a letter of its own: "Réduction" shared the D of
// "Déplacement", whose letter took it, and no letter chose it.
TEST_F(MenuTest, SystemMenuLettersAreEachItemsOwn)
{
    for (DWORD style :
         {static_cast<DWORD>(WS_OVERLAPPEDWINDOW), static_cast<DWORD>(WS_POPUP | WS_CAPTION | WS_SYSMENU)}) {
        HWND w = make(style);
        HMENU sys = GetSystemMenu(w, FALSE);
        ASSERT_TRUE(sys);
        std::string letters;
        for (int i = 0; i < GetMenuItemCount(sys); ++i) {
            char text[64] = {};
            if (GetMenuStringA(sys, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION) <= 0)
                continue;
            const char letter = vq::user::menuMnemonic(text);
            EXPECT_NE(letter, 0) << text << " has no letter";
            EXPECT_EQ(letters.find(letter), std::string::npos) << text << " shares its letter " << letter;
            letters += letter;
        }
        DestroyWindow(w);
    }
}

TEST_F(MenuTest, PopupMenuChoicesArePostedToTheOwner)
{
    HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HMENU bar = appMenu();
    HMENU edit = GetSubMenu(bar, 1);
    EnableMenuItem(edit, 34, MF_BYCOMMAND | MF_GRAYED);
    struct Case
    {
        UINT answer;
        UINT flags;
        BOOL result;
        UINT posted; // the WM_COMMAND id posted, 0 for none
    };
    const Case cases[] = {
        {33, 0, TRUE, 33},          // chosen
        {33, TPM_RETURNCMD, 33, 0}, // answered instead of posted
        {34, 0, TRUE, 0},           // disabled: dismissed
        {77, TPM_RETURNCMD, 0, 0},  // not in the menu
        {0, 0, TRUE, 0},            // dismissed by the user
    };
    for (const Case& c : cases) {
        answerNextMenu(c.answer);
        MessageLog log;
        EXPECT_EQ(TrackPopupMenu(edit, c.flags | TPM_RIGHTBUTTON, 100, 120, 0, w, nullptr), c.result)
            << c.answer;
        EXPECT_EQ(
            log.of(w, {WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_UNINITMENUPOPUP, WM_EXITMENULOOP}),
            (Seq{WM_ENTERMENULOOP, WM_INITMENU, WM_INITMENUPOPUP, WM_UNINITMENUPOPUP, WM_EXITMENULOOP}));
        MSG msg;
        bool posted = PeekMessageA(&msg, w, WM_COMMAND, WM_COMMAND, PM_REMOVE);
        EXPECT_EQ(posted, c.posted != 0) << c.answer;
        if (posted) {
            EXPECT_EQ(LOWORD(msg.wParam), c.posted);
        }
    }
    ASSERT_EQ(shownMenus().size(), std::size(cases));
    EXPECT_EQ(shownMenus()[0].menu, edit);
    EXPECT_TRUE(shownMenus()[0].popup);
    EXPECT_EQ(shownMenus()[0].at.x, 100);
    DestroyMenu(bar);
}

// A window left to repaint when a pop-up menu opens (a word just selected under it) is
// painted before the menu shows, as the system's menu loop paints: here, another top-level
// window than the menu's owner.
TEST_F(MenuTest, PendingPaintIsDoneBeforeThePopupShows)
{
    HWND owner = make(WS_POPUP);
    HWND shown = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    runUntilIdle();
    HMENU bar = appMenu();
    HMENU edit = GetSubMenu(bar, 1);
    RECT dirty{10, 10, 60, 30};
    InvalidateRect(shown, &dirty, FALSE);
    MessageLog log;
    bool paintedFirst = false;
    answerNextMenu([&](HWND, HMENU) {
        RECT left{};
        paintedFirst = !log.of(shown, {WM_PAINT}).empty() && !GetUpdateRect(shown, &left, FALSE);
        return 0u;
    });
    TrackPopupMenu(edit, TPM_RIGHTBUTTON, 100, 120, 0, owner, nullptr);
    EXPECT_TRUE(paintedFirst);
    DestroyMenu(bar);
}

TEST_F(MenuTest, KeyboardOpensTheMenuBarAndTheSystemMenu)
{
    HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HMENU bar = appMenu();
    SetMenu(w, bar);
    runUntilIdle();
    // Alt+E opens "&Edition"; the user picks "Copier".
    answerNextMenu(33);
    MessageLog log;
    pressKey('E', false, false, true);
    runUntilIdle();
    EXPECT_EQ(log.of(w, {WM_SYSCOMMAND, WM_INITMENU, WM_INITMENUPOPUP, WM_COMMAND}),
              (Seq{WM_SYSCOMMAND, WM_INITMENU, WM_INITMENUPOPUP, WM_COMMAND}));
    for (const LoggedMessage& m : log.messages) {
        if (m.message == WM_INITMENUPOPUP) {
            EXPECT_EQ(reinterpret_cast<HMENU>(m.wParam), GetSubMenu(bar, 1));
        }
        if (m.message == WM_COMMAND) {
            EXPECT_EQ(m.wParam, 33u);
        }
    }
    // A letter no title has: a beep, nothing chosen.
    log.clear();
    pressKey('Z', false, false, true);
    runUntilIdle();
    EXPECT_TRUE(log.of(w, {WM_COMMAND}).empty());
    EXPECT_FALSE(beeps().empty());
    // Alt+Space opens the system menu; closing from it closes the window.
    answerNextMenu(SC_CLOSE);
    pressKey(VK_SPACE, false, false, true);
    runUntilIdle();
    EXPECT_FALSE(IsWindow(w));
}

// With a menu of the bar open, Left and Right go to its neighbours, round the system menu
// and the bar's menus; Up, Down, Enter, Escape and letters work inside a menu.
TEST_F(MenuTest, LeftAndRightMoveBetweenTheMenusOfTheBar)
{
    struct Case
    {
        const char* what;
        int opener; // 'F' with Alt, or VK_F10
        std::vector<int> keys;
        UINT message; // WM_COMMAND, WM_SYSCOMMAND or 0
        UINT id;
        std::vector<int> opened; // the bar titles initialised, -1 for the system menu
    };
    const Case cases[] = {
        {"right to Edition, down to Copier", 'F', {VK_RIGHT, VK_DOWN, VK_RETURN}, WM_COMMAND, 33, {0, 1}},
        {"left past the system menu wraps to ?",
         'F',
         {VK_LEFT, VK_LEFT, VK_RETURN},
         WM_COMMAND,
         933,
         {0, -1, 2}},
        {"all the way round",
         'F',
         {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_RETURN},
         WM_COMMAND,
         22,
         {0, 1, 2, -1, 0}},
        {"the system menu's letter", 'F', {VK_LEFT, 'A'}, WM_SYSCOMMAND, SC_MAXIMIZE, {0, -1}},
        {"up wraps past the separator", 'E', {VK_UP, VK_UP, VK_RETURN}, WM_COMMAND, 34, {1}},
        {"a grey item stays open",
         'F',
         {VK_LEFT, VK_RETURN, VK_RIGHT, VK_RETURN},
         WM_COMMAND,
         22,
         {0, -1, 0}},
        {"escape closes", 'F', {VK_RIGHT, VK_ESCAPE, VK_RETURN}, 0, 0, {0, 1}},
        {"F10 opens the first title", VK_F10, {VK_RIGHT, VK_RETURN}, WM_COMMAND, 32, {1}},
    };
    for (const Case& c : cases) {
        HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        HMENU bar = appMenu();
        SetMenu(w, bar);
        HMENU sys = GetSystemMenu(w, FALSE);
        runUntilIdle();
        MessageLog log;
        if (c.opener == VK_F10)
            pressKey(VK_F10);
        else
            pressKey(c.opener, false, false, true);
        for (int k : c.keys)
            pressKey(k);
        runUntilIdle();
        std::vector<int> opened;
        UINT message = 0, id = 0;
        for (const LoggedMessage& m : log.messages) {
            if (m.hwnd != w)
                continue;
            if (m.message == WM_INITMENUPOPUP) {
                HMENU menu = reinterpret_cast<HMENU>(m.wParam);
                int title = menu == sys ? -1 : -2;
                for (int i = 0; i < GetMenuItemCount(bar); ++i)
                    if (GetSubMenu(bar, i) == menu)
                        title = i;
                // The system menu says so in the high word.
                EXPECT_EQ(HIWORD(m.lParam), title == -1 ? 1 : 0) << c.what;
                opened.push_back(title);
            }
            if ((m.message == WM_COMMAND || m.message == WM_SYSCOMMAND) && m.posted) {
                message = m.message;
                id = static_cast<UINT>(m.wParam & 0xFFF0) == SC_MAXIMIZE ? SC_MAXIMIZE : LOWORD(m.wParam);
            }
        }
        EXPECT_EQ(opened, c.opened) << c.what;
        EXPECT_EQ(message, c.message) << c.what;
        EXPECT_EQ(id, c.id) << c.what;
        if (c.id == SC_MAXIMIZE) {
            EXPECT_TRUE(IsZoomed(w)) << c.what;
        }
        // The menu took its keys: none reached the window, but those after it closed.
        EXPECT_EQ(log.of(w, {WM_KEYDOWN}).size(), c.message ? 0u : 1u) << c.what;
        DestroyWindow(w);
        resetInput();
    }
}

// With a menu of the bar open, the pointer moving onto another title opens that title's
// menu in its place, whichever way along the bar; its choice is the one carried out.
TEST_F(MenuTest, ThePointerOnAnotherTitleOpensItsMenu)
{
    struct Case
    {
        const char* what;
        int opener;                // the letter opening the first menu with Alt
        std::vector<UINT> answers; // what each menu shown answers, in turn
        UINT posted;               // the WM_COMMAND id posted, 0 for none
        std::vector<int> opened;   // the bar titles initialised
    };
    const Case cases[] = {
        {"Fichier to ?", 'F', {kVqMenuTitle + 2, 933}, 933, {0, 2}},
        {"Edition back to Fichier", 'E', {kVqMenuTitle + 0, 22}, 22, {1, 0}},
        {"on through every title",
         'F',
         {kVqMenuTitle + 1, kVqMenuTitle + 2, kVqMenuTitle + 0, 22},
         22,
         {0, 1, 2, 0}},
        {"dismissed after the move", 'E', {kVqMenuTitle + 2, 0}, 0, {1, 2}},
        {"a title with no menu is not a move", 'F', {kVqMenuTitle + 7, 22}, 0, {0}},
    };
    for (const Case& c : cases) {
        HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        HMENU bar = appMenu();
        SetMenu(w, bar);
        runUntilIdle();
        for (UINT a : c.answers)
            answerNextMenu([a](HWND, HMENU) { return a; });
        MessageLog log;
        pressKey(c.opener, false, false, true);
        runUntilIdle();
        std::vector<int> opened;
        UINT posted = 0;
        for (const LoggedMessage& m : log.messages) {
            if (m.hwnd != w)
                continue;
            if (m.message == WM_INITMENUPOPUP)
                for (int i = 0; i < GetMenuItemCount(bar); ++i)
                    if (GetSubMenu(bar, i) == reinterpret_cast<HMENU>(m.wParam))
                        opened.push_back(i);
            if (m.message == WM_COMMAND && m.posted)
                posted = LOWORD(m.wParam);
        }
        EXPECT_EQ(opened, c.opened) << c.what;
        EXPECT_EQ(posted, c.posted) << c.what;
        DestroyWindow(w);
        resetInput();
        resetDisplayRecords();
    }
}

// A click on a title of the bar opens its menu; one on the bar's empty part right of the
// titles opens none (it opened the first title's).
TEST_F(MenuTest, TheBarOpensOnlyUnderATitle)
{
    HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{0, 0, 500, 300});
    HMENU bar = appMenu();
    SetMenu(w, bar);
    runUntilIdle();
    RECT edit{};
    ASSERT_TRUE(GetMenuItemRect(w, bar, 1, &edit));
    RECT last{};
    ASSERT_TRUE(GetMenuItemRect(w, bar, 2, &last));
    const int y = (edit.top + edit.bottom) / 2;
    click(last.right + 60, y);
    runUntilIdle();
    EXPECT_TRUE(shownMenus().empty()) << "a click right of the titles opened a menu";
    click((edit.left + edit.right) / 2, y);
    runUntilIdle();
    ASSERT_EQ(shownMenus().size(), 1u);
    EXPECT_EQ(shownMenus()[0].menu, bar);
}

TEST_F(MenuTest, AcceleratorsTurnKeysIntoCommands)
{
    ACCEL table[] = {
        {FVIRTKEY | FCONTROL, 'Q', 22},     {FVIRTKEY | FCONTROL, 'C', 33},  {FVIRTKEY | FCONTROL, '1', 3000},
        {FVIRTKEY | FSHIFT, VK_F5, 911},    {FVIRTKEY | FSHIFT, VK_F4, 912}, {0, '+', 50},
        {FVIRTKEY | FALT, VK_F2, SC_CLOSE},
    };
    HACCEL accel = CreateAcceleratorTableA(table, static_cast<int>(std::size(table)));
    ASSERT_TRUE(accel);
    EXPECT_EQ(CopyAcceleratorTableA(accel, nullptr, 0), 7);
    HWND w = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HMENU bar = appMenu();
    SetMenu(w, bar);
    GetSystemMenu(w, FALSE);
    runUntilIdle();
    struct Case
    {
        int vk;
        bool shift, ctrl, alt;
        UINT message; // WM_COMMAND, WM_SYSCOMMAND or 0
        UINT id;
    };
    const Case cases[] = {
        {'Q', false, true, false, WM_COMMAND, 22},
        {'1', false, true, false, WM_COMMAND, 3000},
        {VK_F5, true, false, false, WM_COMMAND, 911},
        {'Q', false, false, false, 0, 0},
        {'Q', true, true, false, 0, 0},
        {VK_F5, false, false, false, 0, 0},
        {VK_OEM_PLUS, true, false, false, WM_COMMAND, 50}, // a character accelerator
        {VK_F2, false, false, true, WM_SYSCOMMAND, SC_CLOSE},
    };
    for (const Case& c : cases) {
        handle(w, [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (m == WM_SYSCOMMAND)
                return 0; // not closed here
            return std::nullopt;
        });
        MessageLog log;
        pressKey(c.vk, c.shift, c.ctrl, c.alt);
        int translated = 0;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (TranslateAcceleratorA(w, accel, &msg)) {
                ++translated;
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        auto got = log.of(w, {WM_COMMAND, WM_SYSCOMMAND});
        if (c.message) {
            EXPECT_EQ(translated, 1) << c.vk;
            ASSERT_EQ(got, (Seq{c.message})) << c.vk;
            for (const LoggedMessage& m : log.messages) {
                if (m.message == c.message) {
                    EXPECT_FALSE(m.posted);
                    EXPECT_EQ(LOWORD(m.wParam), c.id);
                    if (c.message == WM_COMMAND) {
                        EXPECT_EQ(HIWORD(m.wParam), 1u);
                    }
                }
            }
        } else {
            EXPECT_EQ(translated, 0) << c.vk;
            EXPECT_TRUE(got.empty()) << c.vk;
        }
    }
    // The command of a disabled menu item goes through the menu's set-up and is dropped.
    EnableMenuItem(bar, 33, MF_BYCOMMAND | MF_GRAYED);
    MessageLog log;
    pressKey('C', false, true);
    MSG msg;
    int translated = 0;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (TranslateAcceleratorA(w, accel, &msg))
            ++translated;
    EXPECT_EQ(translated, 1);
    EXPECT_EQ(log.of(w, {WM_INITMENU, WM_INITMENUPOPUP, WM_COMMAND}), (Seq{WM_INITMENU, WM_INITMENUPOPUP}));
    // A disabled window takes no accelerators.
    EnableWindow(w, FALSE);
    pressKey('Q', false, true);
    translated = 0;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (TranslateAcceleratorA(w, accel, &msg))
            ++translated;
    EXPECT_EQ(translated, 0);
    EXPECT_TRUE(DestroyAcceleratorTable(accel));
    EXPECT_FALSE(DestroyAcceleratorTable(accel));
    EXPECT_EQ(TranslateAcceleratorA(w, accel, &msg), 0);
}

} // namespace
} // namespace vqtest
