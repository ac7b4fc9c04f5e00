// A dialog-like window made of the standard controls, driven by the user's keys and
// clicks, and its picture as the headless display draws it.
#include "control_support.h"

#include "platform/gdi/gdi.h"

#include <string>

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

} // namespace
} // namespace vqtest
