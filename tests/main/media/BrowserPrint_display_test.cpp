// A page printed by the browser view on a real X display (an Xvfb server of its own):
// the browser probe shows a test page, prints it through the engine into the PDF printer's
// file, and the file is read back by poppler's tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/kernel/paths.h"
#include "support/command_output.h"
#include "support/tempdir.h"

namespace {

// The script's opening: the browser probe started on a test page (after the environment
// given before it, a shim), its events in the folder, and wait_for, which waits for one of
// its events.
std::string probeStarted(const std::string& out, const std::string& pages,
                         const std::string& page = "page1.html", const std::string& before = "")
{
    return std::string(". " VQ_SOURCE_DIR "/tests/support/nap.sh\n") +
           "p=" VQ_BUILD_DIR "/tests/browser_probe; out=" + out + "\n: >$out/commands\n" + before +
           "\"$p\" 'file:///" + pages + "/" + page +
           "' $out/commands >$out/events 2>$out/stderr &\npid=$!\n"
           "wait_for() { for _ in $(seq 1 400); do grep -qxF \"$1\" $out/events && return 0; nap 0.05; "
           "done; return 1; }\n";
}

// The test pages' folder as the probe's addresses name it ("" where it cannot be named).
std::string testPages()
{
    std::string pages;
    if (!VqWindowsPathOf(std::string(VQ_TEST_DATA) + "/browser", &pages))
        return "";
    std::replace(pages.begin(), pages.end(), '\\', '/');
    return pages;
}

// A print that fails, its box answered by Return until the probe says the print is done
// (bounded): the probe started on the page, given the environment before it (a shim). The
// print ends, and the person is told.
void expectPrintFailsAndSaysSo(const vqtest::TempDir& dir, const std::string& pages, const std::string& page,
                               const std::string& before, const std::string& pdf)
{
    {
        std::ofstream script(dir.file("run.sh"));
        script << probeStarted(dir.path(), pages, page, before)
               << "wait_for 'A Loaded' && echo print >>$out/commands\n"
               << "for _ in $(seq 1 200); do grep -qxF 'done print' $out/events && break; "
                  "xdotool key Return 2>/dev/null; nap 0.1; done\n"
               << "echo quit >>$out/commands\n"
               << "wait $pid\n";
    }
    vqtest::xvfbScript(dir.path(), "VQ_PRINTER_PDF=" + pdf, dir.file("run.sh"));
    const std::string events = vqtest::TempDir::read(dir.file("events"));
    const std::string errors = vqtest::TempDir::read(dir.file("stderr"));
    ASSERT_NE(events.find("done print"), std::string::npos) << events << errors;
    EXPECT_NE(errors.find("Page not printed"), std::string::npos) << "the person is told\n" << errors;
}

TEST(BrowserPrintDisplay, AShownPagePrintsIntoThePrintersFile)
{
    if (const std::string tool = vqtest::missingTool({"Xvfb", "xauth", "xdotool", "pdfinfo", "pdftotext"});
        !tool.empty())
        GTEST_SKIP() << tool << " is missing: install xvfb and poppler-utils";
    vqtest::TempDir dir;
    const std::string pages = testPages();
    ASSERT_FALSE(pages.empty());
    const std::string pdf = dir.file("page.pdf");
    // The print is asked once the page has loaded; the probe quits once it has printed.
    // GTK's and WebKit's own allocations live as long as the program: leak reports would
    // be theirs.
    {
        std::ofstream script(dir.file("run.sh"));
        script << probeStarted(dir.path(), pages)
               << "wait_for 'A Loaded' && echo print >>$out/commands && wait_for 'done print'\n"
               << "echo quit >>$out/commands\n"
               << "wait $pid\n";
    }
    vqtest::xvfbScript(dir.path(), "VQ_PRINTER_PDF=" + pdf, dir.file("run.sh"));
    const std::string events = vqtest::TempDir::read(dir.file("events"));
    ASSERT_NE(events.find("done print"), std::string::npos)
        << events << vqtest::TempDir::read(dir.file("stderr"));
    const std::string info = vqtest::commandOutput("pdfinfo '" + pdf + "'");
    EXPECT_NE(info.find("\nPages:           1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("(A4)"), std::string::npos) << "the printer's paper: " << info;
    // The page's heading and text, as the engine laid them out (Windows-1252 on the page,
    // UTF-8 from pdftotext).
    const std::string text = vqtest::commandOutput("pdftotext -layout '" + pdf + "' -");
    EXPECT_NE(text.find("L\xC5\x93il de l\xE2\x80\x99"
                        "aigle"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("oiseau-mouche"), std::string::npos) << text;
}

// The same print onto a full disk (the full-disk shim preloaded into the probe fails every
// write under the printer's folder): the printer's file printed before stays whole and no
// part of the new one is left, and the person is told (the box answered by a key).
TEST(BrowserPrintDisplay, APrintOnAFullDiskKeepsTheEarlierFile)
{
    if (const std::string tool = vqtest::missingTool({"Xvfb", "xauth", "xdotool"}); !tool.empty())
        GTEST_SKIP() << tool << " is missing: install xvfb and xdotool";
    vqtest::TempDir dir;
    const std::string pages = testPages();
    ASSERT_FALSE(pages.empty());
    const std::string printer = dir.file("printer");
    std::filesystem::create_directory(printer);
    const std::string pdf = printer + "/page.pdf";
    const std::string earlier = "%PDF-1.4 ancien\n%%EOF\n";
    std::ofstream(pdf, std::ios::binary) << earlier;
    expectPrintFailsAndSaysSo(
        dir, pages, "page1.html",
        "ASAN_OPTIONS=$ASAN_OPTIONS:verify_asan_link_order=0 LD_PRELOAD=" VQ_ENOSPC_SHIM " VQ_ENOSPC_ROOT=" +
            printer + " VQ_ENOSPC_COUNTER=$out/counter VQ_ENOSPC_AT=1 VQ_ENOSPC_FULL=1 ",
        pdf);
    EXPECT_EQ(vqtest::TempDir::read(pdf), earlier);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(printer), {}), 1) << "no part left beside it";
}

// A page whose print never got what it needed in its own bound (a movie's frame kept for
// the paper): it was printed all the same as if whole. Nothing is printed, and the person
// is told as for any print that failed (the box answered by a key).
TEST(BrowserPrintDisplay, APageNotReadyForThePaperIsNotPrintedAndSaysSo)
{
    if (const std::string tool = vqtest::missingTool({"Xvfb", "xauth", "xdotool"}); !tool.empty())
        GTEST_SKIP() << tool << " is missing: install xvfb and xdotool";
    vqtest::TempDir dir;
    const std::string pages = testPages();
    ASSERT_FALSE(pages.empty());
    const std::string pdf = dir.file("page.pdf");
    expectPrintFailsAndSaysSo(dir, pages, "unready.html", "", pdf);
    EXPECT_FALSE(std::filesystem::exists(pdf)) << "a page printed without what it needed";
}

// A person's desktop sets no file for the printer: the engine's print asks for one in the
// print dialog, whose own proposal (in the home folder, not the working one) takes the page;
// a dialog cancelled prints nothing and tells no error.
TEST(BrowserPrintDisplay, WithNoPrinterFileSetTheDialogNamesThePagesFile)
{
    if (const std::string tool = vqtest::missingTool({"Xvfb", "xauth", "xdotool", "pdftotext"});
        !tool.empty())
        GTEST_SKIP() << tool << " is missing: install xvfb, xdotool and poppler-utils";
    for (const bool cancelled : {false, true}) {
        SCOPED_TRACE(cancelled ? "cancelled" : "printed");
        vqtest::TempDir dir;
        const std::string pages = testPages();
        ASSERT_FALSE(pages.empty());
        {
            std::ofstream script(dir.file("run.sh"));
            script << probeStarted(dir.path(), pages) << "wait_for 'A Loaded' && echo print >>$out/commands\n"
                   << "w=; for _ in $(seq 1 400); do w=$(xdotool search --onlyvisible --name '^Imprimer$' | "
                      "head -n 1); "
                      "[ -n \"$w\" ] && break; nap 0.05; done\n"
                   << "[ -n \"$w\" ] && echo dialog >$out/dialog && xdotool windowfocus --sync $w key "
                   << (cancelled ? "Escape" : "Return") << "\n"
                   << "wait_for 'done print' || kill $pid\n"
                   << "echo quit >>$out/commands\n"
                   << "wait $pid\n";
        }
        vqtest::xvfbScript(dir.path(), "VQ_PRINTER_PDF=", dir.file("run.sh"));
        const std::string events = vqtest::TempDir::read(dir.file("events"));
        const std::string errors = vqtest::TempDir::read(dir.file("stderr"));
        // The probe writes its events at its own offset: the script keeps its word apart.
        ASSERT_TRUE(std::filesystem::exists(dir.file("dialog"))) << "no print dialog\n" << events << errors;
        ASSERT_NE(events.find("done print"), std::string::npos) << events << errors;
        EXPECT_EQ(errors.find("Page not printed"), std::string::npos) << errors;
        std::vector<std::string> pdfs;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path().extension() == ".pdf")
                pdfs.push_back(entry.path());
        if (cancelled) {
            EXPECT_TRUE(pdfs.empty()) << "a cancelled dialog prints nothing";
            continue;
        }
        ASSERT_EQ(pdfs.size(), 1u) << "the page printed into the home folder";
        EXPECT_NE(vqtest::commandOutput("pdftotext '" + pdfs[0] + "' -").find("oiseau-mouche"),
                  std::string::npos);
    }
}

} // namespace
