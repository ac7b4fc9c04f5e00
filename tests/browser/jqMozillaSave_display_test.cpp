// Page saving on a real X display: the probe's view shows a page under Xvfb, saves it with
// its files and alone (the document is what WebKit holds of the page), then shows each
// copy; the screen, read back by ImageMagick's import, tells whether the copy found its
// picture.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/kernel/paths.h"
#include "support/command_output.h"
#include "support/http_server.h"
#include "support/screen_shot.h"
#include "support/tempdir.h"

namespace {

using vqtest::LoopbackHttpServer;

constexpr int kSide = 60;

// A square of pure red, the picture the page shows.
void writeRedSquare(const std::string& path)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kSide, kSide);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
}

// Red pixels inside [left, right) x [top, bottom) of a screenshot; -1 when it is unreadable.
int redPixels(const std::string& png, int left, int top, int right, int bottom)
{
    const vqtest::Shot shot(png);
    if (!shot.ok())
        return -1;
    int red = 0;
    for (int y = std::max(0, top); y < std::min(shot.height(), bottom); ++y)
        for (int x = std::max(0, left); x < std::min(shot.width(), right); ++x) {
            const uint32_t p = shot.at(x, y);
            red += (p >> 16) > 200 && ((p >> 8) & 0xFF) < 60 && (p & 0xFF) < 60;
        }
    return red;
}

std::string windowsPath(const std::string& linuxPath)
{
    std::string path;
    EXPECT_TRUE(VqWindowsPathOf(linuxPath, &path));
    return path;
}

std::string fileUrl(const std::string& linuxPath)
{
    std::string path = windowsPath(linuxPath);
    std::replace(path.begin(), path.end(), '\\', '/');
    return "file:///" + path;
}

TEST(PageSavingDisplay, WebKitsDocumentIsSavedWithItsFilesAndAloneAndEachCopyShows)
{
    if (const std::string tool = vqtest::missingTool({"Xvfb", "xauth", "xdotool", "import"}); !tool.empty())
        GTEST_SKIP() << tool << " is missing: install xvfb and imagemagick";
    vqtest::TempDir dir;
    LoopbackHttpServer server({LoopbackHttpServer::reply(200, "GIF89a-distant")});
    std::filesystem::create_directories(dir.file("site/pics"));
    std::filesystem::create_directories(dir.file("out"));
    // The page's bytes in the base's 8-bit encoding, with no charset: the saved copy must
    // be those bytes, not WebKit's decoding of them.
    const std::string page = "<html><head><title>Copie</title><link rel=\"stylesheet\" href=\"style.css\">"
                             "</head><body style=\"margin:0\"><p>Le c\x9Cur</p>"
                             "<img src=\"pics/carre.png\" width=\"60\" height=\"60\"><img src=\"" +
                             server.url() + "/loin.gif\"></body></html>";
    std::ofstream(dir.file("site/page.html"), std::ios::binary) << page;
    std::ofstream(dir.file("site/style.css"), std::ios::binary) << "p { color: black }";
    writeRedSquare(dir.file("site/pics/carre.png"));
    const std::string copy = windowsPath(dir.file("out/copie.html"));
    const std::string alone = windowsPath(dir.file("out/seule.html"));
    {
        std::ofstream script(dir.file("run.sh"));
        script
            << ". " VQ_SOURCE_DIR "/tests/support/nap.sh\n"
            << "out=" << dir.path() << "; : >$out/commands\n"
            << VQ_BUILD_DIR "/tests/browser_probe '" << fileUrl(dir.file("site/page.html"))
            << "' $out/commands >$out/events 2>$out/stderr &\n"
            << "pid=$!\n"
            << "wait_for() { for _ in $(seq 1 400); do [ \"$(grep -cxF -- \"$1\" $out/events)\" -ge "
               "${2:-1} ] && return 0; nap 0.05; done; echo \"never: $1\" >>$out/failures; return 1; }\n"
            << "send() { echo \"$1\" >>$out/commands; wait_for \"done $1\"; }\n"
            // WebKit draws in its own time: shots are taken until the picture shows or
            // the time is up.
            << "red() { convert $out/$1.png -crop $geometry +repage -fuzz 20% -fill black +opaque red "
               "-fill white -opaque red -colorspace gray -format '%[fx:int(w*h*mean)]' info: 2>/dev/null; }\n"
            << "shot_until() { for _ in $(seq 1 $3); do import -window root png:$out/$1.png 2>/dev/null; "
               "n=$(red $1); [ \"${n:-0}\" $2 ] && return 0; nap 0.25; done; }\n"
            << "wait_for 'A Loaded'; read -r _ l t r b < <(grep '^rect ' $out/events)\n"
            << "geometry=$((r - l))x$((b - t))+$l+$t\n"
            << "shot_until page '-gt 3000' 80\n"
            << "send 'save " << copy << "'\n"
            << "send 'savealone " << alone << "'\n"
            << "send 'load " << fileUrl(dir.file("out/copie.html")) << "'; wait_for 'A Loaded' 2\n"
            << "shot_until copy '-gt 3000' 80\n"
            << "send 'load " << fileUrl(dir.file("out/seule.html"))
            << "'; wait_for 'A Loaded' 3\n"
            // The lone copy has nothing to find: a few shots show it as it stays.
            << "shot_until alone '-lt 0' 8\n"
            << "send quit; wait $pid\n";
    }
    vqtest::xvfbScript(dir.path(), "", dir.file("run.sh"));
    const std::string events = vqtest::TempDir::read(dir.file("events"));
    ASSERT_EQ(vqtest::TempDir::read(dir.file("failures")), "")
        << events << vqtest::TempDir::read(dir.file("stderr"));
    EXPECT_NE(events.find("\nsave 1\n"), std::string::npos) << events;
    EXPECT_NE(events.find("\nsavealone 1\n"), std::string::npos) << events;

    // The copy's references name the saver's files beside it, which hold the originals'
    // bytes; the lone copy is the page as it came.
    EXPECT_EQ(vqtest::TempDir::read(dir.file("out/copie.html")),
              "<html><head><title>Copie</title><link rel=\"stylesheet\" href=\"copie_files/1.css\">"
              "</head><body style=\"margin:0\"><p>Le c\x9Cur</p>"
              "<img src=\"copie_files/2.png\" width=\"60\" height=\"60\"><img src=\"copie_files/3.gif\">"
              "</body></html>");
    EXPECT_EQ(vqtest::TempDir::read(dir.file("out/copie_files/1.css")), "p { color: black }");
    EXPECT_EQ(vqtest::TempDir::read(dir.file("out/copie_files/2.png")),
              vqtest::TempDir::read(dir.file("site/pics/carre.png")));
    EXPECT_EQ(vqtest::TempDir::read(dir.file("out/copie_files/3.gif")), "GIF89a-distant");
    EXPECT_EQ(vqtest::TempDir::read(dir.file("out/seule.html")), page);
    EXPECT_FALSE(std::filesystem::exists(dir.file("out/seule_files")));

    // The page and its copy show the picture; the lone copy cannot find it.
    int left = 0, top = 0, right = 0, bottom = 0;
    std::istringstream(events.substr(events.find("rect "))).ignore(5) >> left >> top >> right >> bottom;
    ASSERT_EQ(right - left, 400) << events;
    const int square = kSide * kSide;
    EXPECT_GT(redPixels(dir.file("page.png"), left, top, right, bottom), square * 9 / 10);
    EXPECT_GT(redPixels(dir.file("copy.png"), left, top, right, bottom), square * 9 / 10);
    EXPECT_EQ(redPixels(dir.file("alone.png"), left, top, right, bottom), 0);
}

} // namespace
