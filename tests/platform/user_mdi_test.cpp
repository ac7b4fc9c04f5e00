// An MDI frame with its client and two documents, driven by the user's mouse and keys.
#include "user_support.h"

#include "platform/user/controls.h"
#include "platform/user/mdi.h"
#include "platform/user/menu.h"

#include <string>
#include <vector>

namespace vqtest {
namespace {

using Seq = std::vector<UINT>;
using Pairs = std::vector<std::pair<HWND, UINT>>;

HWND gClient = nullptr;
HMENU gWindowMenu = nullptr;

LRESULT frameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE) {
        CLIENTCREATESTRUCT ccs{gWindowMenu, 30000};
        gClient = CreateWindowExA(0, "MDICLIENT", nullptr,
                                  WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, 0, 0, 0,
                                  0, hwnd, reinterpret_cast<HMENU>(1), nullptr, &ccs);
        return gClient ? 0 : -1;
    }
    return DefFrameProcA(hwnd, gClient, msg, wParam, lParam);
}

// What each document saw of its creation record.
struct Creation
{
    std::string title;
    LONG style;
};
std::vector<Creation> gCreations;

LRESULT docProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_CREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
        auto* mcs = static_cast<MDICREATESTRUCTA*>(cs->lpCreateParams);
        gCreations.push_back(Creation{mcs->szTitle, cs->style});
    }
    return DefMDIChildProcA(hwnd, msg, wParam, lParam);
}

class MdiTest : public UserTest
{
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        gCreations.clear();
        WNDCLASSA wc{};
        if (!GetClassInfoA(nullptr, "VqFrame", &wc)) {
            wc.lpfnWndProc = frameProc;
            wc.lpszClassName = "VqFrame";
            ASSERT_TRUE(RegisterClassA(&wc));
            wc.lpfnWndProc = docProc;
            wc.style = CS_DBLCLKS;
            wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1));
            wc.lpszClassName = "VqDocument";
            ASSERT_TRUE(RegisterClassA(&wc));
        }
        HMENU bar = CreateMenu();
        gWindowMenu = CreatePopupMenu();
        AppendMenuA(gWindowMenu, MF_STRING, 911, "&Cascade");
        AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(gWindowMenu), "&Fen\xeatre");
        frame = CreateWindowExA(0, "VqFrame", "Vastoria", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600,
                                nullptr, bar, nullptr, nullptr);
        ASSERT_TRUE(frame);
        ASSERT_TRUE(gClient);
        runUntilIdle();
    }

    HWND document(const char* title, DWORD style = 0)
    {
        MDICREATESTRUCTA mcs{"VqDocument",  title, nullptr, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, style, 0};
        return reinterpret_cast<HWND>(SendMessageA(gClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    }

    // The application's loop: the MDI keys first, then translation and dispatch.
    void pump()
    {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (TranslateMDISysAccel(gClient, &msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

    HWND active() { return reinterpret_cast<HWND>(SendMessageA(gClient, WM_MDIGETACTIVE, 0, 0)); }

    static const Seq kActivation;
    HWND frame = nullptr;
};

const Seq MdiTest::kActivation{WM_NCACTIVATE, WM_MDIACTIVATE, WM_KILLFOCUS, WM_SETFOCUS};

TEST_F(MdiTest, CreatingDocumentsActivatesEachInTurn)
{
    MessageLog log;
    HWND a = document("Doc A");
    ASSERT_TRUE(a);
    EXPECT_EQ(GetParent(a), gClient);
    EXPECT_EQ(active(), a);
    EXPECT_EQ(GetFocus(), a);
    Seq created = log.of(a, {WM_NCCREATE, WM_CREATE, WM_SHOWWINDOW, WM_CHILDACTIVATE, WM_NCACTIVATE,
                             WM_MDIACTIVATE, WM_SETFOCUS});
    EXPECT_EQ(created, (Seq{WM_NCCREATE, WM_CREATE, WM_SHOWWINDOW, WM_CHILDACTIVATE, WM_NCACTIVATE,
                            WM_MDIACTIVATE, WM_SETFOCUS}));
    // The creation parameter is the MDI record, which carries the title.
    ASSERT_EQ(gCreations.size(), 1u);
    EXPECT_EQ(gCreations[0].title, "Doc A");
    EXPECT_EQ(gCreations[0].style & WS_CHILD, static_cast<LONG>(WS_CHILD));

    log.clear();
    HWND b = document("Doc B");
    EXPECT_EQ(active(), b);
    EXPECT_EQ(GetFocus(), b);
    Pairs expected{{a, WM_NCACTIVATE},  {a, WM_MDIACTIVATE}, {b, WM_NCACTIVATE},
                   {b, WM_MDIACTIVATE}, {a, WM_KILLFOCUS},   {b, WM_SETFOCUS}};
    EXPECT_EQ(log.sequence(kActivation), expected);
    for (const LoggedMessage& m : log.messages) {
        if (m.message == WM_MDIACTIVATE) {
            EXPECT_EQ(reinterpret_cast<HWND>(m.wParam), a); // the one deactivated
            EXPECT_EQ(reinterpret_cast<HWND>(m.lParam), b); // the one activated
        }
    }
    // Ids follow the first one given to the client, and the window menu lists the documents.
    EXPECT_EQ(GetDlgCtrlID(a), 30000);
    EXPECT_EQ(GetDlgCtrlID(b), 30001);
    char text[32];
    ASSERT_EQ(GetMenuItemCount(gWindowMenu), 4);
    GetMenuStringA(gWindowMenu, 30001, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "&2 Doc B");
    EXPECT_EQ(GetMenuState(gWindowMenu, 30001, MF_BYCOMMAND) & MF_CHECKED, MF_CHECKED);
    EXPECT_EQ(GetMenuState(gWindowMenu, 30000, MF_BYCOMMAND) & MF_CHECKED, 0u);
}

TEST_F(MdiTest, InjectedInputMovesTheActivationAround)
{
    HWND a = document("Doc A");
    HWND b = document("Doc B");
    pump();
    ASSERT_EQ(active(), b);

    // A click in the part of A that B does not cover.
    POINT p = screenPoint(a, 5, 5);
    ASSERT_EQ(WindowFromPoint(p), a);
    moveMouse(p.x, p.y);
    pump();
    MessageLog log;
    mouseDown();
    mouseUp();
    pump();
    EXPECT_EQ(active(), a);
    EXPECT_EQ(GetFocus(), a);
    // The mouse activation is asked up the chain: document, client, frame.
    Pairs expected{{a, WM_MOUSEACTIVATE}, {gClient, WM_MOUSEACTIVATE}, {frame, WM_MOUSEACTIVATE},
                   {a, WM_CHILDACTIVATE}, {b, WM_NCACTIVATE},          {b, WM_MDIACTIVATE},
                   {a, WM_NCACTIVATE},    {a, WM_MDIACTIVATE},         {b, WM_KILLFOCUS},
                   {a, WM_SETFOCUS},      {a, WM_LBUTTONDOWN},         {a, WM_LBUTTONUP}};
    EXPECT_EQ(log.sequence({WM_MOUSEACTIVATE, WM_CHILDACTIVATE, WM_NCACTIVATE, WM_MDIACTIVATE, WM_KILLFOCUS,
                            WM_SETFOCUS, WM_LBUTTONDOWN, WM_LBUTTONUP}),
              expected);
    EXPECT_EQ(GetWindow(gClient, GW_CHILD), a); // brought to the top

    // Ctrl+F6: the next document; the one left goes to the bottom.
    log.clear();
    pressKey(VK_F6, false, true);
    pump();
    EXPECT_EQ(active(), b);
    EXPECT_EQ(log.sequence({WM_SYSCOMMAND}), (Pairs{{a, WM_SYSCOMMAND}}));
    EXPECT_EQ(log.sequence(kActivation), (Pairs{{a, WM_NCACTIVATE},
                                                {a, WM_MDIACTIVATE},
                                                {b, WM_NCACTIVATE},
                                                {b, WM_MDIACTIVATE},
                                                {a, WM_KILLFOCUS},
                                                {b, WM_SETFOCUS}}));
    EXPECT_EQ(GetWindow(gClient, GW_CHILD), b);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);

    // A document chosen from the window menu.
    log.clear();
    answerNextMenu(30000);
    pressKey('F', false, false, true); // Alt+F opens "&Fenêtre"
    pump();
    EXPECT_EQ(active(), a);

    // Ctrl+F4 closes the active document through the client; the other one takes over.
    log.clear();
    pressKey(VK_F4, false, true);
    pump();
    EXPECT_FALSE(IsWindow(a));
    EXPECT_EQ(active(), b);
    EXPECT_EQ(GetFocus(), b);
    EXPECT_EQ(log.sequence({WM_SYSCOMMAND, WM_CLOSE, WM_MDIDESTROY, WM_DESTROY}),
              (Pairs{{a, WM_SYSCOMMAND}, {a, WM_CLOSE}, {gClient, WM_MDIDESTROY}, {a, WM_DESTROY}}));
    EXPECT_EQ(GetDlgCtrlID(b), 30000); // renumbered
    // The last one closed leaves the focus with the client.
    SendMessageA(gClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(b), 0);
    EXPECT_EQ(active(), nullptr);
    EXPECT_EQ(GetFocus(), gClient);
}

TEST_F(MdiTest, ArrangingAndMaximisingDocuments)
{
    HWND a = document("Doc A");
    HWND b = document("Doc B");
    RECT client;
    GetClientRect(gClient, &client);
    SendMessageA(gClient, WM_MDITILE, MDITILE_VERTICAL, 0);
    RECT ra, rb;
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    POINT origin{0, 0};
    ClientToScreen(gClient, &origin);
    // Side by side, each half of the client area, together filling it.
    EXPECT_EQ(ra.right - ra.left + rb.right - rb.left, client.right);
    EXPECT_EQ(ra.bottom - ra.top, client.bottom);
    EXPECT_EQ(std::min(ra.left, rb.left), origin.x);
    EXPECT_EQ(std::max(ra.right, rb.right), origin.x + client.right);
    SendMessageA(gClient, WM_MDITILE, MDITILE_HORIZONTAL, 0);
    GetWindowRect(a, &ra);
    EXPECT_EQ(ra.right - ra.left, client.right);
    EXPECT_EQ(ra.bottom - ra.top, client.bottom / 2);

    SendMessageA(gClient, WM_MDICASCADE, 0, 0);
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    EXPECT_EQ(std::abs(rb.left - ra.left), step);
    EXPECT_EQ(std::abs(rb.top - ra.top), step);

    // Maximised, the active document covers the client; the next one activated inherits it.
    MessageLog log;
    SendMessageA(gClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(b), 0);
    BOOL maximized = FALSE;
    EXPECT_EQ(reinterpret_cast<HWND>(
                  SendMessageA(gClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(&maximized))),
              b);
    EXPECT_TRUE(maximized);
    RECT rc;
    GetClientRect(b, &rc);
    EXPECT_EQ(rc.right, client.right);
    EXPECT_EQ(rc.bottom, client.bottom);
    for (const LoggedMessage& m : log.messages) {
        if (m.hwnd == b && m.message == WM_SIZE) {
            EXPECT_EQ(m.wParam, static_cast<WPARAM>(SIZE_MAXIMIZED));
        }
    }
    SendMessageA(gClient, WM_MDINEXT, 0, 0);
    EXPECT_EQ(active(), a);
    EXPECT_TRUE(IsZoomed(a));
    EXPECT_FALSE(IsZoomed(b));
    // Minimised documents line up at the bottom of the client.
    SendMessageA(gClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(a), 0);
    ShowWindow(a, SW_MINIMIZE);
    ShowWindow(b, SW_MINIMIZE);
    SendMessageA(gClient, WM_MDIICONARRANGE, 0, 0);
    GetWindowRect(a, &ra);
    GetWindowRect(b, &rb);
    EXPECT_EQ(ra.bottom, origin.y + client.bottom);
    EXPECT_EQ(rb.bottom, origin.y + client.bottom);
    EXPECT_NE(ra.left, rb.left);
    // The frame's default sizes the client with it.
    MoveWindow(frame, 0, 0, 640, 480, TRUE);
    RECT fc, cc;
    GetClientRect(frame, &fc);
    GetClientRect(gClient, &cc);
    RECT cw;
    GetWindowRect(gClient, &cw);
    EXPECT_EQ(cw.right - cw.left, fc.right);
    EXPECT_EQ(cw.bottom - cw.top, fc.bottom);
}

TEST_F(MdiTest, TheClientShowsItsScrollBarsWhileADocumentLiesOutsideAndScrollsThem)
{
    HWND a = document("Doc A");
    ASSERT_TRUE(a);
    runUntilIdle();
    EXPECT_FALSE(GetWindowLongA(gClient, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL));
    RECT view;
    GetClientRect(gClient, &view);
    // Moved half below the bottom edge: the vertical bar comes, the horizontal one does not.
    MoveWindow(a, 10, view.bottom - 40, 200, 120, TRUE);
    runUntilIdle();
    EXPECT_TRUE(GetWindowLongA(gClient, GWL_STYLE) & WS_VSCROLL);
    EXPECT_FALSE(GetWindowLongA(gClient, GWL_STYLE) & WS_HSCROLL);
    RECT before;
    GetWindowRect(a, &before);
    SendMessageA(gClient, WM_VSCROLL, SB_LINEDOWN, 0);
    RECT after;
    GetWindowRect(a, &after);
    EXPECT_EQ(after.top, before.top - 16);
    // Scrolled all the way down, the document's contents are in view and the bar goes away.
    SendMessageA(gClient, WM_VSCROLL, SB_BOTTOM, 0);
    SendMessageA(gClient, WM_VSCROLL, SB_ENDSCROLL, 0);
    runUntilIdle();
    GetClientRect(a, &after);
    MapWindowPoints(a, nullptr, reinterpret_cast<POINT*>(&after), 2);
    RECT client;
    GetClientRect(gClient, &client);
    MapWindowPoints(gClient, nullptr, reinterpret_cast<POINT*>(&client), 2);
    EXPECT_LE(after.bottom, client.bottom);
    EXPECT_FALSE(GetWindowLongA(gClient, GWL_STYLE) & WS_VSCROLL);
}

} // namespace
} // namespace vqtest
