// The PDF printer: its device measures, a two-page job read back by poppler's tools (text
// and its place, pictures by pixels), and jobs that end badly leaving the output alone.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "gdi_support.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel_memory.h"
#include "platform/user/commdlg.h"
#include "support/command_output.h"
#include "support/tempdir.h"

namespace {

// Sets the printer's settings for one test and puts the old ones back.
class PrinterEnv
{
public:
    PrinterEnv(const std::string& pdf, const char* dpi)
    {
        setenv("VQ_PRINTER_PDF", pdf.c_str(), 1);
        setenv("VQ_PRINTER_DPI", dpi, 1);
        unsetenv("VQ_PRINTER_PAPER");
    }
    ~PrinterEnv()
    {
        unsetenv("VQ_PRINTER_PDF");
        unsetenv("VQ_PRINTER_DPI");
    }
};

bool exists(const std::string& path)
{
    return std::system(("test -e '" + path + "'").c_str()) == 0;
}

TEST(GdiPrinter, DeviceReportsTheSettingsResolutionAndPaper)
{
    vqtest::TempDir dir;
    struct Case
    {
        const char* dpi;
        const char* paper;
        int res, width, height, mmW, mmH;
    } cases[] = {
        {"300", nullptr, 300, 2480, 3508, 210, 297},
        {"150", "Letter", 150, 1275, 1650, 216, 279},
        {"5000", nullptr, 300, 2480, 3508, 210, 297}, // out of range: the default
    };
    for (const Case& k : cases) {
        PrinterEnv env(dir.file("x.pdf"), k.dpi);
        if (k.paper)
            setenv("VQ_PRINTER_PAPER", k.paper, 1);
        HDC dc = CreateDCA("WINSPOOL", nullptr, nullptr, nullptr);
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), k.res) << k.dpi;
        EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), k.res);
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), k.width);
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), k.height);
        EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), k.width);
        EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), k.mmW);
        EXPECT_EQ(GetDeviceCaps(dc, VERTSIZE), k.mmH);
        EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
        DeleteDC(dc);
        unsetenv("VQ_PRINTER_PAPER");
    }
    EXPECT_EQ(CreateDCA("WINSPOOL", "Some Other Printer", nullptr, nullptr), nullptr);
    setenv("VQ_PRINTER_PDF", dir.file("x.pdf").c_str(), 1);
    EXPECT_TRUE(VqPrinterInstalled());
    unsetenv("VQ_PRINTER_PDF");
    EXPECT_FALSE(VqPrinterInstalled()); // no output file: no default printer
    EXPECT_NE(CreateDCA(nullptr, VqDefaultPrinterName(), nullptr, nullptr), nullptr);
}

void printText(HDC dc, int x, int y, const char* text, int height)
{
    LOGFONTA lf{};
    lf.lfHeight = -height;
    std::strcpy(lf.lfFaceName, "Arial");
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    SetTextAlign(dc, TA_TOP | TA_LEFT);
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, x, y, text, int(std::strlen(text)));
    SelectObject(dc, old);
    DeleteObject(font);
}

TEST(GdiPrinter, TheDefaultPrinterTurnsItsSheetFromOnePageToTheNext)
{
    vqtest::TempDir dir;
    const std::string pdf = dir.file("turned.pdf");
    PrinterEnv env(pdf, "72");
    PRINTDLGA record{};
    record.lStructSize = sizeof record;
    record.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    ASSERT_TRUE(PrintDlgA(&record));
    ASSERT_NE(record.hDC, nullptr);
    // The device names name the printer that CreateDCA takes.
    auto* names = static_cast<const char*>(GlobalLock(record.hDevNames));
    DEVNAMES offsets;
    std::memcpy(&offsets, names, sizeof offsets);
    EXPECT_STREQ(names + offsets.wDeviceOffset, VqDefaultPrinterName());
    GlobalUnlock(record.hDevNames);
    auto* mode = static_cast<DEVMODEA*>(GlobalLock(record.hDevMode));
    EXPECT_EQ(mode->dmOrientation, DMORIENT_PORTRAIT);
    // A device made from a landscape mode has the sheet on its side.
    mode->dmOrientation = DMORIENT_LANDSCAPE;
    HDC turned = CreateDCA(nullptr, VqDefaultPrinterName(), nullptr, mode);
    EXPECT_GT(GetDeviceCaps(turned, HORZRES), GetDeviceCaps(turned, VERTRES));
    DeleteDC(turned);

    // Within a job the orientation changes between pages.
    HDC dc = record.hDC;
    DOCINFOA info{sizeof(DOCINFOA), "Turned", nullptr, nullptr, 0};
    ASSERT_GT(StartDocA(dc, &info), 0);
    for (short orientation : {DMORIENT_PORTRAIT, DMORIENT_LANDSCAPE, DMORIENT_PORTRAIT}) {
        mode->dmOrientation = orientation;
        ASSERT_EQ(ResetDCA(dc, mode), dc);
        ASSERT_GT(StartPage(dc), 0);
        EXPECT_EQ(ResetDCA(dc, mode), nullptr) << "not inside a page";
        printText(dc, 10, 10, orientation == DMORIENT_LANDSCAPE ? "Paysage" : "Portrait", 12);
        ASSERT_GT(EndPage(dc), 0);
    }
    ASSERT_GT(EndDoc(dc), 0);
    GlobalUnlock(record.hDevMode);
    const std::string sizes = vqtest::commandOutput("pdfinfo -f 1 -l 3 '" + pdf + "'");
    EXPECT_TRUE(std::regex_search(sizes, std::regex("Page +1 size: +595.* x 841"))) << sizes;
    EXPECT_TRUE(std::regex_search(sizes, std::regex("Page +2 size: +841.* x 595"))) << sizes;
    EXPECT_TRUE(std::regex_search(sizes, std::regex("Page +3 size: +595.* x 841"))) << sizes;
    DeleteDC(dc);
    GlobalFree(record.hDevMode);
    GlobalFree(record.hDevNames);
    // A dialog that nobody answers is cancelled.
    PRINTDLGA shown{};
    shown.lStructSize = sizeof shown;
    EXPECT_FALSE(PrintDlgA(&shown));
}

// The first word box of pdftotext -bbox for a word: xMin, yMin in points.
bool wordBox(const std::string& html, const std::string& word, double& x, double& y)
{
    std::smatch m;
    std::regex re("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"[0-9.]+\">" + word +
                  "</word>");
    if (!std::regex_search(html, m, re))
        return false;
    x = std::stod(m[1]);
    y = std::stod(m[2]);
    return true;
}

TEST(GdiPrinter, TwoPageJobReadsBackWithTextAndPicturesInPlace)
{
    vqtest::TempDir dir;
    std::string pdf = dir.file("job.pdf");
    PrinterEnv env(pdf, "300");
    HDC dc = CreateDCA(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    DOCINFOA info{sizeof(DOCINFOA), "Essai", nullptr, nullptr, 0};
    ASSERT_GT(StartDocA(dc, &info), 0);
    EXPECT_EQ(StartDocA(dc, &info), SP_ERROR); // one job at a time
    const char* words[2] = {"Premiere", "Seconde"};
    for (int page = 0; page < 2; ++page) {
        ASSERT_GT(StartPage(dc), 0);
        // One inch in, two inches down: 72 and 144 points.
        printText(dc, 300, 600, words[page], 50);
        // A black square of one inch at (3 in, 5 in) on page 2 only.
        if (page == 1)
            PatBlt(dc, 900, 1500, 300, 300, BLACKNESS);
        ASSERT_GT(EndPage(dc), 0);
    }
    ASSERT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    ASSERT_TRUE(exists(pdf));

    std::string info1 = vqtest::commandOutput("pdfinfo '" + pdf + "'");
    EXPECT_TRUE(std::regex_search(info1, std::regex("Pages: +2\n"))) << info1;
    EXPECT_NE(info1.find("595.276 x 841.89 pts"), std::string::npos) << info1;

    std::string html = vqtest::commandOutput("pdftotext -bbox '" + pdf + "' -");
    for (int page = 0; page < 2; ++page) {
        double x = 0, y = 0;
        ASSERT_TRUE(wordBox(html, words[page], x, y)) << html;
        EXPECT_NEAR(x, 72.0, 2.0);
        EXPECT_NEAR(y, 144.0, 4.0); // the box's top lies at the line's top, less the font's lead
    }
    // Page order: the first word comes before the second.
    EXPECT_LT(html.find(words[0]), html.find(words[1]));

    // Page 2 at 72 dpi: the square covers (216, 360) to (288, 432).
    std::string prefix = dir.file("page");
    ASSERT_EQ(std::system(("pdftoppm -r 72 -png -f 2 -l 2 '" + pdf + "' '" + prefix + "'").c_str()), 0);
    int w = 0, h = 0;
    std::vector<COLORREF> px;
    ASSERT_TRUE(vqtest::readPng(prefix + "-2.png", w, h, px));
    ASSERT_TRUE(w == 595 || w == 596) << w; // 595.28 points, rounded either way
    auto at = [&](int x, int y) { return px[size_t(y) * size_t(w) + size_t(x)]; };
    EXPECT_EQ(at(217, 361), RGB(0, 0, 0));
    EXPECT_EQ(at(286, 430), RGB(0, 0, 0));
    EXPECT_EQ(at(213, 361), RGB(255, 255, 255));
    EXPECT_EQ(at(290, 430), RGB(255, 255, 255));
    EXPECT_EQ(at(250, 440), RGB(255, 255, 255));
}

// The job's title is the system's Windows-1252 text: an accented one still gives a whole
// job, and the file's title reads back in UTF-8.
TEST(GdiPrinter, AnAccentedJobTitlePrintsAndReadsBack)
{
    vqtest::TempDir dir;
    std::string pdf = dir.file("titre.pdf");
    PrinterEnv env(pdf, "300");
    HDC dc = CreateDCA(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    DOCINFOA info{sizeof(DOCINFOA), "De Vous \xE0 Nous \x80", nullptr, nullptr, 0};
    ASSERT_GT(StartDocA(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    printText(dc, 300, 600, "Remarque", 50);
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    ASSERT_TRUE(exists(pdf));
    const std::string meta = vqtest::commandOutput("pdfinfo '" + pdf + "'");
    EXPECT_TRUE(std::regex_search(meta, std::regex("Title: +De Vous \xC3\xA0 Nous \xE2\x82\xAC\n"))) << meta;
    EXPECT_NE(vqtest::commandOutput("pdftotext '" + pdf + "' -").find("Remarque"), std::string::npos);
}

// A printed document is the person's: a file printed over keeps its mode, and a new one
// gets a created file's, as any program's document; neither is narrowed to the owner.
TEST(GdiPrinter, APrintedFileKeepsTheModeOfTheFileItReplaces)
{
    vqtest::TempDir dir;
    const mode_t mask = umask(022);
    umask(mask);
    struct Case
    {
        const char* name;
        int before; // -1: no file yet
        mode_t after;
    } cases[] = {
        {"nouveau.pdf", -1, mode_t(0666 & ~mask)}, {"lu.pdf", 0644, 0644}, {"groupe.pdf", 0640, 0640}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pdf = dir.file(c.name);
        if (c.before >= 0) {
            dir.write(c.name, "earlier document");
            ASSERT_EQ(chmod(pdf.c_str(), mode_t(c.before)), 0);
        }
        PrinterEnv env(pdf, "72");
        HDC dc = CreateDCA(nullptr, nullptr, nullptr, nullptr);
        ASSERT_GT(StartDocA(dc, nullptr), 0);
        ASSERT_GT(StartPage(dc), 0);
        printText(dc, 72, 144, "Imprim\xE9", 20);
        EXPECT_GT(EndPage(dc), 0);
        EXPECT_GT(EndDoc(dc), 0);
        DeleteDC(dc);
        struct stat st;
        ASSERT_EQ(stat(pdf.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.after);
        EXPECT_NE(vqtest::commandOutput("pdftotext '" + pdf + "' -").find("Imprim\xC3\xA9"),
                  std::string::npos);
    }
    EXPECT_EQ(vqtest::commandOutput("ls '" + dir.path() + "'"), "groupe.pdf\nlu.pdf\nnouveau.pdf\n")
        << "no job's file is left beside them";
}

BOOL CALLBACK refuse(HDC, int)
{
    return FALSE;
}

TEST(GdiPrinter, FailedJobsLeaveTheOutputAsItWas)
{
    vqtest::TempDir dir;
    std::string pdf = dir.write("kept.pdf", "earlier document");
    PrinterEnv env(pdf, "72");
    struct Case
    {
        const char* name;
        bool abortDoc;
        bool refuseInProc;
    } cases[] = {{"AbortDoc", true, false}, {"abort procedure", false, true}};
    for (const Case& k : cases) {
        HDC dc = CreateDCA(nullptr, nullptr, nullptr, nullptr);
        ASSERT_GT(StartDocA(dc, nullptr), 0) << k.name;
        if (k.refuseInProc)
            SetAbortProc(dc, refuse);
        StartPage(dc);
        PatBlt(dc, 0, 0, 10, 10, BLACKNESS);
        int ended = EndPage(dc);
        if (k.refuseInProc) {
            EXPECT_EQ(ended, SP_APPABORT) << k.name;
        }
        if (k.abortDoc) {
            EXPECT_GT(AbortDoc(dc), 0);
        }
        EXPECT_EQ(EndDoc(dc), SP_ERROR) << k.name; // nothing left to end
        DeleteDC(dc);
        EXPECT_EQ(vqtest::TempDir::read(pdf), "earlier document") << k.name;
        EXPECT_EQ(vqtest::commandOutput("ls '" + dir.path() + "'"), "kept.pdf\n") << k.name;
    }
    // Drawing outside a page reaches nothing and fails nothing.
    HDC dc = CreateDCA(nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(PatBlt(dc, 0, 0, 10, 10, BLACKNESS));
    EXPECT_EQ(StartPage(dc), SP_ERROR); // no job
    EXPECT_EQ(EndPage(dc), SP_ERROR);
    DeleteDC(dc);
}

// A job whose file the disk refuses, from its first byte or part way (the process's limit on
// a file's size, which fails the system's writes whoever makes them): the job fails and the
// last print stays whole, nothing left beside it. The surface wrote through a second opening
// of the job's file, whose refused writes went unseen: an empty or cut file replaced the
// last print, and the job was reported done.
TEST(GdiPrinter, AJobTheDiskRefusesLeavesTheLastPrintWhole)
{
    vqtest::TempDir dir;
    const std::string earlier = "%PDF-1.5 the earlier print, whole";
    std::string pdf = dir.write("kept.pdf", earlier);
    PrinterEnv env(pdf, "72");
    for (rlim_t room : {rlim_t(0), rlim_t(600)}) {
        SCOPED_TRACE(room);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{room, room};
            setrlimit(RLIMIT_FSIZE, &limit);
            HDC dc = CreateDCA(nullptr, nullptr, nullptr, nullptr);
            int code = StartDocA(dc, nullptr) > 0 ? 0 : 2;
            StartPage(dc);
            printText(dc, 72, 144, "Page refusee par le disque", 12);
            PatBlt(dc, 100, 200, 300, 300, BLACKNESS);
            EndPage(dc);
            if (code == 0 && EndDoc(dc) != SP_ERROR)
                code = 3;
            DeleteDC(dc);
            _exit(code);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "2: the job did not start; 3: the refused job was reported done";
        EXPECT_EQ(vqtest::TempDir::read(pdf), earlier);
        EXPECT_EQ(vqtest::commandOutput("ls -a '" + dir.path() + "'"), ".\n..\nkept.pdf\n");
    }
}

} // namespace
