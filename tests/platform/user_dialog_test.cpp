// Dialogs: one made by hand of the standard controls, driven by the user's keys and
// clicks, and its picture; and dialogs made from the templates of a library.
#include "control_support.h"

#include "platform/gdi/gdi.h"
#include "platform/kernel/module.h"
#include "support/resource_script.h"
#include "support/tempdir.h"

#include <string>
#include <vector>

namespace vqtest {
namespace {

class DialogTest : public ControlTest
{
protected:
    HWND fDialog = nullptr;

    void SetUp() override
    {
        ControlTest::SetUp();
        // The parent of the fixture is re-dressed as a dialog: grey, framed, captioned.
        SetClassLongPtrA(fParent, GCLP_HBRBACKGROUND, static_cast<LONG_PTR>(COLOR_3DFACE + 1));
        SetWindowLongA(fParent, GWL_STYLE, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_DLGFRAME);
        SetWindowPos(fParent, nullptr, 60, 60, 420, 300, SWP_FRAMECHANGED | SWP_NOZORDER);
        SetWindowTextA(fParent, "Recherche dans l'encyclop\xE9"
                                "die");
        fDialog = fParent;
    }
};

TEST_F(DialogTest, TheControlsWorkTogetherAndLookLikeADialog)
{
    control("BUTTON", "Crit\xE8res", BS_GROUPBOX, 100, RECT{8, 6, 260, 120});
    control("STATIC", "&Mot :", SS_LEFT, 101, RECT{18, 28, 60, 44});
    HWND word = control("EDIT", "", WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 102, RECT{62, 25, 250, 45});
    SetWindowLongA(word, GWL_EXSTYLE, WS_EX_CLIENTEDGE);
    SetWindowPos(word, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
    HWND phonetic =
        control("BUTTON", "&Phon\xE9tique", BS_AUTOCHECKBOX | WS_TABSTOP, 103, RECT{18, 52, 140, 70});
    HWND articles = control("BUTTON", "&Articles", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 104,
                            RECT{18, 74, 120, 92});
    HWND media = control("BUTTON", "M\xE9&dias", BS_AUTORADIOBUTTON, 105, RECT{18, 94, 120, 112});
    HWND domain =
        control("COMBOBOX", "", CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, 106, RECT{130, 74, 250, 200});
    HWND list =
        control("LISTBOX", "", WS_BORDER | WS_VSCROLL | LBS_NOTIFY | WS_TABSTOP, 107, RECT{8, 128, 260, 236});
    HWND ok = control("BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, RECT{272, 10, 352, 33});
    control("BUTTON", "Annuler", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, RECT{272, 40, 352, 63});
    HWND bar = control("SCROLLBAR", "", SBS_VERT, 108, RECT{360, 128, 376, 236});
    for (const char* s : {"Histoire", "G\xE9ographie", "Sciences", "Arts"})
        SendMessageA(domain, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    for (const char* s : {"Champlain", "Charlemagne", "Chartres", "Chateaubriand", "Chopin", "Cluny",
                          "Colbert", "Corneille", "Courbet"})
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 25, 30, 0};
    SetScrollInfo(bar, SB_CTL, &si, TRUE);
    SendMessageA(articles, BM_SETCHECK, BST_CHECKED, 0);
    runUntilIdle();
    fNotices.clear();

    // The user types a word, ticks the box by Space, picks media, a domain and an entry.
    SetFocus(word);
    typed("Ch");
    SetFocus(phonetic);
    pressed(VK_SPACE);
    clickAt(media, 4, 8);
    SetFocus(domain);
    pressed(VK_DOWN);
    pressed(VK_DOWN);
    int h = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    clickAt(list, 10, 3 * h + 2);
    clickAt(ok, 10, 10);

    char text[32] = {};
    GetWindowTextA(word, text, sizeof text);
    EXPECT_STREQ(text, "Ch");
    EXPECT_EQ(IsDlgButtonChecked(fDialog, 103), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(fDialog, 104), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(fDialog, 105), BST_CHECKED);
    GetWindowTextA(domain, text, sizeof text);
    EXPECT_STREQ(text, "G\xE9ographie"); // two steps down from none
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 3);
    // Each control told the dialog, in the order the user acted.
    std::vector<std::pair<int, int>> order;
    for (const Notice& n : fNotices)
        if (n.code == EN_CHANGE || n.code == BN_CLICKED || (n.id != 102 && n.code == CBN_SELCHANGE))
            order.emplace_back(n.id, n.code);
    std::vector<std::pair<int, int>> expected{
        {102, EN_CHANGE},     {102, EN_CHANGE},     {103, BN_CLICKED},    {105, BN_CLICKED},
        {106, CBN_SELCHANGE}, {106, CBN_SELCHANGE}, {107, LBN_SELCHANGE}, {IDOK, BN_CLICKED}};
    EXPECT_EQ(order, expected);

    // Put the focus back on the word, as the dialog would show it, and take its picture.
    SetFocus(word);
    SendMessageA(word, EM_SETSEL, 0, -1);
    runUntilIdle();
    std::string png = std::string(VQ_BUILD_DIR) + "/dialog-controls.png";
    ASSERT_TRUE(saveWindowPng(fDialog, png));
    // Spots a person would look at: the dialog face, the default button's dark frame, the
    // white well of the list, the selected entry and the edit's highlighted text.
    EXPECT_EQ(clientPixel(fDialog, 300, 100), GetSysColor(COLOR_3DFACE));
    EXPECT_EQ(clientPixel(ok, 0, 0), GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(clientPixel(list, 200, 2), GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(clientPixel(list, 200, 3 * h + 2), GetSysColor(COLOR_HIGHLIGHT));
    EXPECT_EQ(clientPixel(word, 1, 2), GetSysColor(COLOR_HIGHLIGHT));
}

// Dialogs made from the templates of a library, driven through their procedure.
class TemplateDialogTest : public UserTest
{
protected:
    struct Seen
    {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    static std::vector<Seen>& seen()
    {
        static std::vector<Seen> log;
        return log;
    }
    static INT_PTR proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
    {
        seen().push_back(Seen{message, wParam, lParam});
        if (message == WM_INITDIALOG)
            return lParam == 7 ? TRUE : FALSE;
        if (message == WM_USER + 1) {
            SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 42);
            return TRUE;
        }
        return FALSE;
    }
    static int commands(WPARAM id)
    {
        int n = 0;
        for (const Seen& s : seen())
            n += s.message == WM_COMMAND && s.wParam == id;
        return n;
    }

    void SetUp() override
    {
        UserTest::SetUp();
        seen().clear();
        CompileResult built = compileResourceScript(fDir, "dialogs.vqr", R"(
dialog SOUND {
    title "Fiche"
    rect 10 20 100 50
    font 8 "MS Sans Serif"
    control static "Nom :" 10 4 4 40 8
    control edit "abc" 11 4 14 60 12 style 0x810000
    control button "OK" 1 4 30 40 14 style 0x10001
    control button "Annuler" 2 50 30 40 14 style 0x10000
}
dialog PLAIN { rect 0 0 40 20 control "BUTTON" "x" 3 0 0 10 10 }
data 5 CUTHEADER { long 0x80C80000 long 0 short 1 }
data 5 EXTENDED { short 1 short 0xFFFF long 0 long 0 long 0 short 0 short 0 short 0 short 0 short 0 }
data 5 ITEMMISSING { long 0x80C80000 long 0 short 2 short 0 short 0 short 9 short 9 short 0 short 0 short 0
                     long 0x50000000 long 0 short 0 short 0 short 9 short 9 short 1 short 0xFFFF short 0x80
                     short 0 short 0 }
data 5 BADCLASS { long 0x80C80000 long 0 short 1 short 0 short 0 short 9 short 9 short 0 short 0 short 0
                  long 0x50000000 long 0 short 0 short 0 short 9 short 9 short 1 short 0xFFFF short 0x86
                  short 0 short 0 }
data 5 EXTRAPASTEND { long 0x80C80000 long 0 short 1 short 0 short 0 short 9 short 9 short 0 short 0 short 0
                      long 0x50000000 long 0 short 0 short 0 short 9 short 9 short 1 short 0xFFFF short 0x80
                      short 0 short 1000 }
data 5 TITLEOPEN { long 0x80C80000 long 0 short 0 short 0 short 0 short 9 short 9 short 0 short 0 short 65 }
data 5 HUGE { long 0x90C80000 long 0 short 0 short 0x8000 short 0x8000 short 32767 short 32767 short 0 short 0
              short 0 }
data 5 OWNCLASS { long 0x80C80000 long 0 short 0 short 0 short 0 short 9 short 9 short 0 short 65 short 0 short 0 }
data 5 FONTCUT { long 0x80C80040 long 0 short 0 short 0 short 0 short 9 short 9 short 0 short 0 short 0 byte 8 }
)");
        ASSERT_EQ(built.exitCode, 0) << built.errors;
        fLib = LoadLibraryA(("Z:" + built.container).c_str());
        ASSERT_TRUE(fLib);
    }
    void TearDown() override
    {
        if (fLib)
            FreeLibrary(fLib);
        UserTest::TearDown();
    }

    TempDir fDir;
    HMODULE fLib = nullptr;
};

TEST_F(TemplateDialogTest, TheTemplateGivesTheWindowItsControlsFontAndFocus)
{
    HWND dialog = CreateDialogParamA(fLib, "SOUND", nullptr, proc, 7);
    ASSERT_TRUE(dialog);
    char text[32];
    GetWindowTextA(dialog, text, sizeof text);
    EXPECT_STREQ(text, "Fiche");
    EXPECT_FALSE(IsWindowVisible(dialog)); // the template does not ask for WS_VISIBLE
    HWND edit = GetDlgItem(dialog, 11);
    ASSERT_TRUE(edit);
    EXPECT_EQ(GetParent(edit), dialog);
    EXPECT_TRUE(GetDlgItem(dialog, 10) && GetDlgItem(dialog, IDOK) && GetDlgItem(dialog, IDCANCEL));
    GetClassNameA(edit, text, sizeof text);
    EXPECT_STREQ(text, "EDIT");
    EXPECT_EQ(GetDlgItemTextA(dialog, 11, text, sizeof text), 3u);
    EXPECT_STREQ(text, "abc");
    EXPECT_TRUE(SetDlgItemTextA(dialog, 10, "Pr\xE9nom :"));
    GetDlgItemTextA(dialog, 10, text, sizeof text);
    EXPECT_STREQ(text, "Pr\xE9nom :");
    EXPECT_EQ(GetDlgItemTextA(dialog, 99, text, sizeof text), 0u);
    EXPECT_STREQ(text, "");

    // Every control has the dialog's font; dialog units are measured with it.
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
    ASSERT_TRUE(font);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(edit, WM_GETFONT, 0, 0)), font);
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(dc, &tm);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    RECT client, control;
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, MulDiv(100, tm.tmAveCharWidth, 4));
    EXPECT_EQ(client.bottom, MulDiv(50, tm.tmHeight, 8));
    GetWindowRect(edit, &control);
    POINT at{control.left, control.top};
    ScreenToClient(dialog, &at);
    EXPECT_EQ(at.x, MulDiv(4, tm.tmAveCharWidth, 4));
    EXPECT_EQ(at.y, MulDiv(14, tm.tmHeight, 8));
    EXPECT_EQ(control.right - control.left, MulDiv(60, tm.tmAveCharWidth, 4));

    // WM_SETFONT, then WM_INITDIALOG naming the first tab stop and the caller's value; its TRUE
    // answer gave that control the focus.
    ASSERT_GE(seen().size(), 2u);
    EXPECT_EQ(seen()[0].message, static_cast<UINT>(WM_SETFONT));
    EXPECT_EQ(seen()[1].message, static_cast<UINT>(WM_INITDIALOG));
    EXPECT_EQ(seen()[1].wParam, reinterpret_cast<WPARAM>(edit));
    EXPECT_EQ(seen()[1].lParam, 7);
    EXPECT_EQ(GetFocus(), edit);

    // Answers go through DWLP_MSGRESULT; what the procedure leaves goes to the defaults.
    EXPECT_EQ(SendMessageA(dialog, WM_USER + 1, 0, 0), 42);
    SendMessageA(dialog, WM_CLOSE, 0, 0);
    runUntilIdle();
    EXPECT_EQ(commands(IDCANCEL), 1);
    EXPECT_TRUE(IsWindow(dialog));
    DestroyWindow(dialog);
}

TEST_F(TemplateDialogTest, KeysMoveBetweenControlsAndAnswerForTheButtons)
{
    HWND dialog = CreateDialogParamA(fLib, "SOUND", nullptr, proc, 7);
    ASSERT_TRUE(dialog);
    ShowWindow(dialog, SW_SHOW);
    runUntilIdle();
    auto key = [&](WPARAM vk) {
        MSG msg{GetFocus(), WM_KEYDOWN, vk, 0, 0, {}};
        return IsDialogMessageA(dialog, &msg);
    };
    EXPECT_TRUE(key(VK_TAB));
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDOK));
    EXPECT_TRUE(key(VK_TAB));
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDCANCEL));
    EXPECT_TRUE(key(VK_TAB)); // round to the first
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 11));
    EXPECT_TRUE(key(VK_ESCAPE));
    EXPECT_EQ(commands(IDCANCEL), 1);
    SetFocus(GetDlgItem(dialog, IDOK));
    EXPECT_TRUE(key(VK_RETURN));
    EXPECT_EQ(commands(IDOK), 1);
    // Another window's message is not the dialog's.
    HWND other = make(WS_OVERLAPPEDWINDOW);
    MSG elsewhere{other, WM_KEYDOWN, VK_TAB, 0, 0, {}};
    EXPECT_FALSE(IsDialogMessageA(dialog, &elsewhere));

    // EndDialog hides the dialog at once and destroys it when the queue runs.
    EXPECT_TRUE(EndDialog(dialog, 5));
    EXPECT_FALSE(IsWindowVisible(dialog));
    EXPECT_EQ(VqDialogResult(dialog), 5);
    runUntilIdle();
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_FALSE(EndDialog(other, 1)); // not a dialog
}

TEST_F(TemplateDialogTest, AFalseAnswerOrNoProcedureLeavesTheFocusAlone)
{
    HWND before = make(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetFocus(before);
    HWND dialog = CreateDialogParamA(fLib, "SOUND", nullptr, proc, 0);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(GetFocus(), before);
    HWND plain = CreateDialogParamA(fLib, "PLAIN", nullptr, nullptr, 0);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(GetDlgItem(plain, 3));
    EXPECT_EQ(SendMessageA(plain, WM_GETFONT, 0, 0), 0);
    DestroyWindow(plain);
    DestroyWindow(dialog);
}

// Templates from a library are read within the resource: one cut short, of an unknown
// control class or in the extended form gives no dialog and no window.
TEST_F(TemplateDialogTest, DamagedTemplatesGiveNoDialog)
{
    for (const char* name : {"CUTHEADER", "EXTENDED", "ITEMMISSING", "BADCLASS", "EXTRAPASTEND", "TITLEOPEN",
                             "FONTCUT", "OWNCLASS", "NOSUCHDIALOG"}) {
        seen().clear();
        EXPECT_EQ(CreateDialogParamA(fLib, name, nullptr, proc, 7), nullptr) << name;
        EXPECT_TRUE(seen().empty()) << name;
    }
    EXPECT_EQ(FindWindowA(WC_DIALOG, nullptr), nullptr);
    // The largest a template can ask for is shown and drawn, clipped to the screen.
    HWND huge = CreateDialogParamA(fLib, "HUGE", nullptr, proc, 0);
    ASSERT_TRUE(huge);
    EXPECT_TRUE(IsWindowVisible(huge));
    runUntilIdle();
    DestroyWindow(huge);
}

} // namespace
} // namespace vqtest
