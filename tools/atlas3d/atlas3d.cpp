// The stand-in for the external 3D atlas program, at its least: it shows one top-level
// window of the atlas class and runs until that window is closed or it is ended.
//
// Environment, for the tests that start it:
//   VQ_ATLAS_REPORT     a file to which it writes its process number and current folder
//   VQ_ATLAS_MINIMIZED  "1": the window opens minimised
//   VQ_ATLAS_NO_WINDOW  "1": it never shows a window, so it never becomes ready for input
#include "platform/user/user.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char kClass[] = "KztAtlas";
const char kTitle[] = "Atlas 3D";

bool flag(const char* name)
{
    const char* v = std::getenv(name);
    return v && std::strcmp(v, "1") == 0;
}

void report()
{
    const char* file = std::getenv("VQ_ATLAS_REPORT");
    if (!file || !*file)
        return;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd))
        cwd[0] = 0;
    // Written whole under a temporary name, so that a reader never sees half of it.
    std::string tmp = std::string(file) + ".part";
    if (FILE* f = std::fopen(tmp.c_str(), "w")) {
        std::fprintf(f, "%d\n%s\n", static_cast<int>(getpid()), cwd);
        bool ok = std::fclose(f) == 0;
        if (ok)
            std::rename(tmp.c_str(), file);
    }
}

LRESULT CALLBACK atlasProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

} // namespace

int main()
{
    report();
    if (flag("VQ_ATLAS_NO_WINDOW")) {
        for (;;)
            pause();
    }
    WNDCLASSA wc{};
    wc.lpfnWndProc = atlasProc;
    wc.lpszClassName = kClass;
    if (!RegisterClassA(&wc))
        return 1;
    HWND window = CreateWindowExA(0, kClass, kTitle, WS_OVERLAPPEDWINDOW, 40, 40, 640, 480, nullptr, nullptr,
                                  nullptr, nullptr);
    if (!window)
        return 1;
    ShowWindow(window, flag("VQ_ATLAS_MINIMIZED") ? SW_SHOWMINNOACTIVE : SW_SHOWDEFAULT);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
