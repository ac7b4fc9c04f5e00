// A small program that the real-display tests drive from outside with xdotool:
//   display_probe open TITLE FOLDER  runs an open dialog on that folder (a Windows path) and
//                             prints the Windows path chosen;
//   display_probe clip HEX    puts the Windows-1252 text HEX on the clipboard, shows a window
//                             titled "Presse-papiers" and, at Escape, prints the clipboard's
//                             text in hexadecimal, then ends.
//   display_probe keys        shows a window titled "Touches" with a caret and, at Escape,
//                             prints the characters it was typed, in hexadecimal, and its
//                             window rectangle, then ends.
#include "platform/kernel/kernel_memory.h"
#include "platform/kernel/module.h"
#include "platform/user/commdlg.h"
#include "platform/user/user.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

std::string gTyped;
bool gClip = false;

std::string hex(const std::string& bytes)
{
    std::string out;
    char two[3];
    for (unsigned char c : bytes) {
        std::snprintf(two, sizeof two, "%02X", c);
        out += two;
    }
    return out;
}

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

LRESULT CALLBACK probeProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CHAR:
        gTyped += static_cast<char>(wParam);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE && gClip) {
            std::printf("%s\n", hex(clipboardText()).c_str());
            std::fflush(stdout);
            PostQuitMessage(0);
        } else if (wParam == VK_ESCAPE) {
            for (unsigned char c : gTyped)
                std::printf("%02X", c);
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
    if (argc == 4 && std::strcmp(argv[1], "open") == 0) {
        HWND owner = probeWindow("Sonde");
        char file[1024] = {};
        OPENFILENAMEA ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = owner;
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        ofn.lpstrFilter = "Textes\0*.txt\0Tous les fichiers\0*.*\0";
        ofn.lpstrTitle = argv[2];
        ofn.lpstrInitialDir = argv[3];
        ofn.Flags = OFN_FILEMUSTEXIST;
        if (!GetOpenFileNameA(&ofn)) {
            std::printf("cancelled\n");
            return 1;
        }
        std::printf("%s\n", file);
        return 0;
    }
    bool keys = argc == 2 && std::strcmp(argv[1], "keys") == 0;
    gClip = argc == 3 && std::strcmp(argv[1], "clip") == 0;
    if (keys || gClip) {
        HWND hwnd = probeWindow(gClip ? "Presse-papiers" : "Touches");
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
    std::fprintf(stderr, "usage: display_probe open TITLE FOLDER | clip HEX | keys\n");
    return 2;
}
