// A small program that the real-display tests drive from outside with xdotool:
//   display_probe open TITLE FOLDER  runs an open dialog on that folder (a Windows path) and
//                             prints the Windows path chosen;
//   display_probe save TITLE FOLDER  runs a save dialog for an RTF file, as the program's
//                             exports run it (default extension, replace question, no
//                             read-only file), and prints the Windows path chosen;
//   display_probe clip HEX    puts the Windows-1252 text HEX on the clipboard, shows a window
//                             titled "Presse-papiers" and, at Escape, prints the clipboard's
//                             text in hexadecimal, then ends.
//   display_probe formats     puts text, a picture (CF_DIB, 2x2: blue and white over red and
//                             green) and the registered formats "Vastoria Note" and "Rich
//                             Text Format" (ended by a NUL, as the program's) on the
//                             clipboard, shows a window titled "Formats" and, at Escape,
//                             prints the clipboard's "Vastoria Note" in hexadecimal and its
//                             picture as "WIDTHxHEIGHT RRGGBB" (the top-left pixel), "-" for
//                             what is missing, then ends.
//   display_probe print       runs the print dialog for pages 1 to 3 and prints one page
//                             through the device it gives, then prints "COPIES FROM TO
//                             ORIENTATION" (0 0 for every page), or "cancelled".
//   display_probe keys        shows a window titled "Touches" with a caret and, at Escape,
//                             prints the characters it was typed, in hexadecimal, and its
//                             window rectangle, then ends; F2 shows a box over it, titled
//                             "Question de la sonde".
//   display_probe field N    shows a window titled "Champ" holding a field of N characters
//                             at most and, at Escape, prints the field's text in hexadecimal,
//                             then ends.
//   display_probe grip        shows a sizing window titled "Taille", at least 200 by 150,
//                             with a size box in its bottom-right corner; at Escape, prints
//                             as "keys" does, then ends.
//   display_probe pointer X Y shows a window titled "Pointeur" that moves the mouse pointer
//                             to the screen point X, Y at Return; at Escape, prints as
//                             "keys" does, then ends.
//   display_probe menus       shows a window titled "Menus" with the bar "Un", "Deux",
//                             "Trois", whose menus take their time to be prepared, as a large
//                             program's do; prints the command chosen in them, then ends.
//   display_probe box         shows a message box titled "Message seul" that no window
//                             owns, as one shown once the program's windows are gone, and
//                             prints the button answered, then ends.
//   display_probe question [yesno]  the same with OK and Annuler (or Oui and Non), titled
//                             "Question seule".
//   display_probe nested FILE shows a window titled "Boîtes"; a callback of the display's
//                             loop (as a web page's or a request's are run) shows a box over
//                             it, and a callback under that box a second box; a callback
//                             under the second writes FILE, waits for the session's end
//                             (SIGTERM) and then looks at the queue, as a blocking request's
//                             wait does. Prints "ended" once the end is answered and then each
//                             box's answer, innermost first, then ends.
//   display_probe help PAGE   hands the HTML page PAGE (a Windows path) to the desktop's
//                             viewer as the program's help does, prints 1 when it was
//                             handed, 0 when not, then ends.
#include "../support/hex_text.h"
#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel_memory.h"
#include "platform/kernel/module.h"
#include "platform/user/commdlg.h"
#include "platform/user/controls.h"
#include "platform/user/menu.h"
#include "platform/user/user.h"

#include <glib.h>
#include <poll.h>
#include <signal.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string gTyped;
bool gClip = false;
bool gFormats = false;
bool gMenus = false;
bool gGrip = false;
HWND gGripBox = nullptr;
POINT gPointerTo{-1, -1};
// The time each menu of the bar takes to be prepared.
const DWORD kMenuPreparation = 400;
const char kNoteFormat[] = "Vastoria Note";
const char kRtf[] = "{\\rtf1\\ansi {\\b caf\\'e9}\\par}";

std::string clipboardText()
{
    std::string text;
    if (OpenClipboard(nullptr)) {
        if (HANDLE h = GetClipboardData(CF_TEXT)) {
            if (const char* p = static_cast<const char*>(GlobalLock(h))) {
                text = p;
                GlobalUnlock(h);
            }
        }
        CloseClipboard();
    }
    return text;
}

void setClipboardText(const std::string& text)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    std::memcpy(GlobalLock(h), text.c_str(), text.size() + 1);
    GlobalUnlock(h);
    OpenClipboard(nullptr);
    EmptyClipboard();
    SetClipboardData(CF_TEXT, h);
    CloseClipboard();
}

HGLOBAL block(const std::string& bytes)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
    return h;
}

void setClipboardFormats()
{
    // A 24-bit bottom-up DIB: its rows are padded to four bytes.
    std::string dib(40, '\0');
    const uint32_t fields[] = {40, 2, 2};
    std::memcpy(dib.data(), fields, sizeof fields);
    dib[12] = 1;
    dib[14] = 24;
    dib += std::string("\x00\x00\xFF\x00\xFF\x00\x00\x00", 8); // red, green
    dib += std::string("\xFF\x00\x00\xFF\xFF\xFF\x00\x00", 8); // blue, white
    OpenClipboard(nullptr);
    EmptyClipboard();
    SetClipboardData(CF_TEXT, block(std::string("Formats", 8)));
    SetClipboardData(CF_DIB, block(dib));
    SetClipboardData(RegisterClipboardFormatA(kNoteFormat), block(std::string("\x01\x02note \xE9\x00", 9)));
    SetClipboardData(RegisterClipboardFormatA("Rich Text Format"), block(std::string(kRtf, sizeof kRtf)));
    CloseClipboard();
}

std::string clipboardBytes(UINT format)
{
    std::string bytes;
    if (HANDLE h = GetClipboardData(format)) {
        if (const char* p = static_cast<const char*>(GlobalLock(h))) {
            bytes.assign(p, GlobalSize(h));
            GlobalUnlock(h);
        }
    }
    return bytes;
}

// "WxH RRGGBB" of a 24- or 32-bit DIB's top-left pixel, "-" without one.
std::string pictureSummary(const std::string& dib)
{
    if (dib.size() < 40)
        return "-";
    int32_t fields[5];
    std::memcpy(fields, dib.data(), sizeof fields);
    int32_t headerSize = fields[0], width = fields[1], height = fields[2];
    int bits = static_cast<unsigned char>(dib[14]);
    uint32_t compression = 0;
    std::memcpy(&compression, dib.data() + 16, 4);
    if ((bits != 24 && bits != 32) || width <= 0 || height == 0)
        return "-";
    size_t offset = static_cast<size_t>(headerSize) + (headerSize == 40 && compression == 3 ? 12 : 0);
    size_t stride = (static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32 * 4;
    size_t top = height > 0 ? static_cast<size_t>(height - 1) : 0;
    size_t at = offset + top * stride;
    if (at + 3 > dib.size())
        return "-";
    char out[64];
    std::snprintf(out, sizeof out, "%dx%d %02X%02X%02X", width, height < 0 ? -height : height,
                  static_cast<unsigned char>(dib[at + 2]), static_cast<unsigned char>(dib[at + 1]),
                  static_cast<unsigned char>(dib[at]));
    return out;
}

LRESULT CALLBACK probeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (gMenus && msg == WM_INITMENUPOPUP)
        Sleep(kMenuPreparation);
    if (gMenus && msg == WM_COMMAND) {
        std::printf("%u\n", static_cast<unsigned>(LOWORD(wParam)));
        std::fflush(stdout);
        PostQuitMessage(0);
        return 0;
    }
    switch (msg) {
    case WM_GETMINMAXINFO:
        if (!gGrip)
            return DefWindowProcA(hwnd, msg, wParam, lParam);
        reinterpret_cast<MINMAXINFO*>(lParam)->ptMinTrackSize = POINT{200, 150};
        return 0;
    case WM_SIZE:
        // The box keeps to the corner.
        if (gGripBox)
            MoveWindow(gGripBox, LOWORD(lParam) - 16, HIWORD(lParam) - 16, 16, 16, TRUE);
        return 0;
    case WM_CHAR:
        gTyped += static_cast<char>(wParam);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_RETURN && gPointerTo.x >= 0) {
            SetCursorPos(gPointerTo.x, gPointerTo.y);
        } else if (wParam == VK_F2) {
            MessageBoxA(hwnd, "On continue ?", "Question de la sonde", MB_OKCANCEL);
        } else if (wParam == VK_ESCAPE && gFormats) {
            std::string note, picture;
            if (OpenClipboard(nullptr)) {
                note = clipboardBytes(RegisterClipboardFormatA(kNoteFormat));
                picture = clipboardBytes(CF_DIB);
                CloseClipboard();
            }
            std::printf("%s\n%s\n", note.empty() ? "-" : vqtest::hexOf(note).c_str(),
                        pictureSummary(picture).c_str());
            std::fflush(stdout);
            PostQuitMessage(0);
        } else if (wParam == VK_ESCAPE && gClip) {
            std::printf("%s\n", vqtest::hexOf(clipboardText()).c_str());
            std::fflush(stdout);
            PostQuitMessage(0);
        } else if (wParam == VK_ESCAPE) {
            std::printf("%s", vqtest::hexOf(gTyped).c_str());
            RECT r{};
            GetWindowRect(hwnd, &r);
            std::printf("\n%d %d %d %d\n", static_cast<int>(r.left), static_cast<int>(r.top),
                        static_cast<int>(r.right), static_cast<int>(r.bottom));
            std::fflush(stdout);
            PostQuitMessage(0);
        }
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

// The nested boxes' mode: the window they stand over, the file written once the second is up,
// and what the probe prints.
HWND gBoxesOwner = nullptr;
const char* gBoxesWaiting = nullptr;
int gBoxesShown = 0;
std::string gBoxesPrinted;

void onBoxesEnd()
{
    gBoxesPrinted += "ended";
    PostQuitMessage(0);
}

gboolean waitForTheEndUnderTheBoxes(gpointer)
{
    if (FILE* f = std::fopen(gBoxesWaiting, "w"))
        std::fclose(f);
    pollfd note{VqEndNoteFd(), POLLIN, 0};
    poll(&note, 1, 60000);
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    return G_SOURCE_REMOVE;
}

gboolean showNestedBox(gpointer)
{
    const bool first = ++gBoxesShown == 1;
    g_timeout_add(200, first ? showNestedBox : waitForTheEndUnderTheBoxes, nullptr);
    const int answer =
        MessageBoxA(gBoxesOwner, first ? "Premi\xE8re bo\xEEte" : "Seconde bo\xEEte", "Bo\xEEtes", MB_OK);
    gBoxesPrinted += " " + std::to_string(answer);
    return G_SOURCE_REMOVE;
}

HWND probeWindow(const char* title)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = probeProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "DisplayProbe";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassA(&wc);
    HWND hwnd = CreateWindowExA(0, "DisplayProbe", title, WS_OVERLAPPEDWINDOW, 20, 20, 320, 200, nullptr,
                                nullptr, wc.hInstance, nullptr);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);
    return hwnd;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && (std::strcmp(argv[1], "open") == 0 || std::strcmp(argv[1], "save") == 0)) {
        const bool save = argv[1][0] == 's';
        HWND owner = probeWindow("Sonde");
        // As the program's boxes hold it.
        char file[MAX_PATH] = {};
        OPENFILENAMEA ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = owner;
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        ofn.lpstrTitle = argv[2];
        ofn.lpstrInitialDir = argv[3];
        if (save) {
            ofn.lpstrFilter = "Fichier RTF\0*.rtf\0";
            ofn.lpstrDefExt = "rtf";
            ofn.Flags = OFN_EXPLORER | OFN_NOREADONLYRETURN | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
        } else {
            ofn.lpstrFilter = "Textes\0*.txt\0Tous les fichiers\0*.*\0";
            ofn.Flags = OFN_FILEMUSTEXIST;
        }
        if (!(save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn))) {
            std::printf("cancelled\n");
            return 1;
        }
        std::printf("%s\n", file);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "print") == 0) {
        PRINTDLGA pd{};
        pd.lStructSize = sizeof pd;
        pd.hwndOwner = probeWindow("Sonde");
        pd.Flags = PD_RETURNDC | PD_NOSELECTION | PD_COLLATE;
        pd.nMinPage = pd.nFromPage = 1;
        pd.nMaxPage = pd.nToPage = 3;
        pd.nCopies = 1;
        if (!PrintDlgA(&pd) || !pd.hDC) {
            std::printf("cancelled\n");
            return 1;
        }
        DOCINFOA info{sizeof(DOCINFOA), "Sonde", nullptr, nullptr, 0};
        StartDocA(pd.hDC, &info);
        StartPage(pd.hDC);
        TextOutA(pd.hDC, 100, 100,
                 "Page imprim\xe9"
                 "e",
                 13);
        EndPage(pd.hDC);
        bool printed = EndDoc(pd.hDC) > 0;
        auto* mode = static_cast<DEVMODEA*>(GlobalLock(pd.hDevMode));
        bool landscape = mode && mode->dmOrientation == DMORIENT_LANDSCAPE;
        GlobalUnlock(pd.hDevMode);
        bool pages = pd.Flags & PD_PAGENUMS;
        std::printf("%d %d %d %s\n", pd.nCopies, pages ? pd.nFromPage : 0, pages ? pd.nToPage : 0,
                    landscape ? "paysage" : "portrait");
        DeleteDC(pd.hDC);
        GlobalFree(pd.hDevMode);
        GlobalFree(pd.hDevNames);
        return printed ? 0 : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "menus") == 0) {
        gMenus = true;
        HWND hwnd = probeWindow("Menus");
        HMENU bar = CreateMenu();
        const struct
        {
            const char* title;
            const char* item;
            UINT id;
        } menus[] = {{"&Un", "&Premier", 101}, {"&Deux", "&Second", 201}, {"&Trois", "T&roisi\xe8me", 301}};
        for (const auto& m : menus) {
            HMENU sub = CreatePopupMenu();
            AppendMenuA(sub, MF_STRING, m.id, m.item);
            AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), m.title);
        }
        SetMenu(hwnd, bar);
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "nested") == 0) {
        // Watched before the display opens, which then reads the note in its own loops too.
        VqWatchEndSignals(onBoxesEnd);
        gBoxesWaiting = argv[2];
        gBoxesOwner = probeWindow("Bo\xEEtes");
        g_idle_add(showNestedBox, nullptr);
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        std::printf("%s\n", gBoxesPrinted.c_str());
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "help") == 0) {
        std::printf("%d\n", WinHelpA(nullptr, argv[2], HELP_CONTEXT, 1) ? 1 : 0);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "box") == 0) {
        std::printf("%d\n", MessageBoxA(nullptr, "Une bo\xEEte sans fen\xEAtre", "Message seul", MB_OK));
        return 0;
    }
    if ((argc == 2 || argc == 3) && std::strcmp(argv[1], "question") == 0) {
        const UINT type = argc == 3 && std::strcmp(argv[2], "yesno") == 0 ? MB_YESNO : MB_OKCANCEL;
        std::printf("%d\n", MessageBoxA(nullptr, "On continue ?", "Question seule", type));
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "field") == 0) {
        HWND hwnd = probeWindow("Champ");
        HWND field = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10,
                                     10, 200, 24, hwnd, nullptr, nullptr, nullptr);
        SendMessageA(field, EM_LIMITTEXT, static_cast<WPARAM>(std::atoi(argv[2])), 0);
        SetFocus(field);
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            // The field keeps Escape to itself; the probe reads it on its way.
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
                char text[64] = {};
                GetWindowTextA(field, text, sizeof text);
                std::printf("%s\n", vqtest::hexOf(text).c_str());
                std::fflush(stdout);
                return 0;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        return 0;
    }
    bool keys = argc == 2 && std::strcmp(argv[1], "keys") == 0;
    gClip = argc == 3 && std::strcmp(argv[1], "clip") == 0;
    gFormats = argc == 2 && std::strcmp(argv[1], "formats") == 0;
    gGrip = argc == 2 && std::strcmp(argv[1], "grip") == 0;
    if (argc == 4 && std::strcmp(argv[1], "pointer") == 0)
        gPointerTo = POINT{std::atoi(argv[2]), std::atoi(argv[3])};
    if (keys || gClip || gFormats || gGrip || gPointerTo.x >= 0) {
        HWND hwnd = probeWindow(gClip               ? "Presse-papiers"
                                : gFormats          ? "Formats"
                                : gGrip             ? "Taille"
                                : gPointerTo.x >= 0 ? "Pointeur"
                                                    : "Touches");
        if (gGrip) {
            RECT client;
            GetClientRect(hwnd, &client);
            gGripBox =
                CreateWindowExA(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_SIZEBOX, client.right - 16,
                                client.bottom - 16, 16, 16, hwnd, nullptr, nullptr, nullptr);
        }
        if (gFormats)
            setClipboardFormats();
        if (gClip) {
            std::string text;
            for (size_t i = 0; i + 1 < std::strlen(argv[2]); i += 2)
                text += static_cast<char>(std::stoi(std::string(argv[2] + i, 2), nullptr, 16));
            setClipboardText(text);
        }
        SetFocus(hwnd);
        CreateCaret(hwnd, nullptr, 2, 16);
        SetCaretPos(10, 10);
        ShowCaret(hwnd);
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        return 0;
    }
    std::fprintf(stderr, "usage: display_probe open TITLE FOLDER | save TITLE FOLDER | clip HEX | formats | "
                         "print | keys | field N | grip | pointer X Y | menus | nested FILE | box | "
                         "question [yesno]\n");
    return 2;
}
