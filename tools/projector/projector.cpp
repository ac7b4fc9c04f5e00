// The stand-in for the external projector of Director movies: it reads the hand-off file
// "VB2DCR.txt" from its current folder and shows a person what it was handed, in a window
// of its own closed by Escape: the movie's name, the video's and the movie's poster (a
// 24-bit BMP beside the movie, of the movie's name with ".bmp"). It plays nothing. Without
// a screen (no display, or VQ_DISPLAY=headless) it only reports and ends.
//
// Environment, for the tests that start it:
//   VQ_PROJECTOR_REPORT  a file to which it writes its current folder and the hand-off
//                        file's lines, each on a line of its own
#include "platform/gdi/gdi.h"
#include "platform/kernel/paths.h"
#include "platform/user/user.h"
#include "tools/standin/standin.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const char kClass[] = "VqProjector";
const char kTitle[] = "Projecteur";
constexpr int kLeft = 200, kTop = 150, kWidth = 420, kHeight = 330;
// The largest poster read: a picture, not a movie.
constexpr long kMostPosterBytes = 8L << 20;

struct Poster
{
    BITMAPINFO info{};
    std::vector<unsigned char> bits;
    bool read = false;
};

struct Handed
{
    std::string movie; // the movie's file name
    std::string video; // the video's file name
    Poster poster;
};

Handed gHanded;

std::string valueOf(const std::string& content, const char* key)
{
    const std::string wanted = std::string(key) + "=";
    std::istringstream lines(content);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.compare(0, wanted.size(), wanted) == 0)
            return line.substr(wanted.size());
    }
    return "";
}

std::string fileNameOf(const std::string& windowsPath)
{
    const size_t slash = windowsPath.find_last_of("\\/");
    return slash == std::string::npos ? windowsPath : windowsPath.substr(slash + 1);
}

// An uncompressed bottom-up 24-bit BMP whose pixels the file holds whole; anything else
// is no poster.
bool readPoster(const std::string& linuxPath, Poster* poster)
{
    std::ifstream in(linuxPath, std::ios::binary | std::ios::ate);
    const long size = in ? static_cast<long>(in.tellg()) : -1;
    if (size < 54 || size > kMostPosterBytes)
        return false;
    std::vector<unsigned char> file(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(file.data()), size))
        return false;
    BITMAPFILEHEADER head{};
    BITMAPINFOHEADER info{};
    std::memcpy(&head, file.data(), sizeof head);
    std::memcpy(&info, file.data() + sizeof head, sizeof info);
    if (head.bfType != 0x4D42 || info.biSize < sizeof info || info.biBitCount != 24 ||
        info.biCompression != BI_RGB || info.biWidth <= 0 || info.biHeight <= 0 || info.biWidth > 4096 ||
        info.biHeight > 4096)
        return false;
    const long row = (info.biWidth * 3 + 3) / 4 * 4;
    if (head.bfOffBits < sizeof head + info.biSize || head.bfOffBits + row * info.biHeight > size)
        return false;
    // Copied out of the file's bytes, where the header lies unaligned.
    info.biSize = sizeof info;
    poster->info.bmiHeader = info;
    poster->bits.assign(file.begin() + head.bfOffBits, file.begin() + head.bfOffBits + row * info.biHeight);
    poster->read = true;
    return true;
}

void loadPoster(const std::string& movieWindowsPath)
{
    const size_t dot = movieWindowsPath.find_last_of('.');
    const size_t slash = movieWindowsPath.find_last_of("\\/");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return;
    std::string linux;
    if (VqLinuxPathOf((movieWindowsPath.substr(0, dot) + ".bmp").c_str(), &linux) &&
        !readPoster(linux, &gHanded.poster))
        gHanded.poster = Poster{};
}

void line(HDC dc, int y, const std::string& text, bool bold)
{
    LOGFONTA look{};
    look.lfHeight = bold ? -16 : -13;
    look.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    look.lfCharSet = ANSI_CHARSET;
    std::strcpy(look.lfFaceName, "Arial");
    HFONT font = CreateFontIndirectA(&look);
    HGDIOBJ old = SelectObject(dc, font);
    TextOutA(dc, 16, y, text.c_str(), static_cast<int>(text.size()));
    SelectObject(dc, old);
    DeleteObject(font);
}

void paint(HDC dc, const RECT& area)
{
    HBRUSH ground = CreateSolidBrush(RGB(236, 234, 234));
    FillRect(dc, &area, ground);
    DeleteObject(ground);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    line(dc, 10, gHanded.movie.empty() ? "Aucun film transmis" : gHanded.movie, true);
    if (!gHanded.video.empty())
        line(dc, 32, "Vid\xE9o : " + gHanded.video, false);
    const BITMAPINFO* info = &gHanded.poster.info;
    if (gHanded.poster.read) {
        // Fitted in what is left under the names, its proportions kept.
        const int roomWidth = area.right - 32, roomHeight = area.bottom - 60 - 36;
        const int w = info->bmiHeader.biWidth, h = info->bmiHeader.biHeight;
        const int scale = std::min(roomWidth * 1000 / w, roomHeight * 1000 / h);
        const int dw = w * scale / 1000, dh = h * scale / 1000;
        StretchDIBits(dc, 16 + (roomWidth - dw) / 2, 60, dw, dh, 0, 0, w, h, gHanded.poster.bits.data(), info,
                      DIB_RGB_COLORS, SRCCOPY);
    } else {
        line(dc, 60, "Pas d'affiche pour ce film.", false);
    }
    line(dc, area.bottom - 28,
         "Les films Director ne sont pas lus ici. \xC9"
         "chap ferme la fen\xEAtre.",
         false);
}

bool hasScreen()
{
    const char* asked = std::getenv("VQ_DISPLAY");
    if (asked && std::strcmp(asked, "headless") == 0)
        return false;
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

bool report(const std::string& content, bool handedOff)
{
    const char* file = std::getenv("VQ_PROJECTOR_REPORT");
    if (!file || !*file)
        return true;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd))
        cwd[0] = 0;
    // Written whole under a temporary name, so that a reader never sees half of it.
    const std::string tmp = std::string(file) + ".part";
    std::ofstream out(tmp, std::ios::binary);
    out << "cwd=" << cwd << "\n" << (handedOff ? content : std::string("no hand-off\n"));
    out.close();
    if (!out)
        return false;
    std::rename(tmp.c_str(), file);
    return true;
}

} // namespace

int main()
{
    // It ends with the reader that started it: a reader that is ended leaves none behind.
    if (!endWithReader())
        return 0;
    std::ifstream in("VB2DCR.txt", std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    const bool handedOff = static_cast<bool>(in);
    if (!report(content.str(), handedOff))
        return 1;
    if (!hasScreen())
        return handedOff ? 0 : 1;
    const std::string movie = valueOf(content.str(), "dcrpath");
    gHanded.movie = fileNameOf(movie);
    gHanded.video = fileNameOf(valueOf(content.str(), "mpgpath"));
    if (!movie.empty())
        loadPoster(movie);

    const std::string title = gHanded.movie.empty() ? kTitle : std::string(kTitle) + " - " + gHanded.movie;
    const AStandInWindow window{kClass, title.c_str(), kLeft, kTop, kWidth, kHeight, paint, false};
    return runStandInWindow(window, nullptr);
}
