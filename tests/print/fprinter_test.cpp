// The printer object driving a component's pages into the PDF printer: copies, order,
// header and footer, orientation within a job, the progress window's cancel and the Pause
// key, failures reported once, and commands refused while a job runs. The file is read
// back with pdftotext, pdfinfo and pdftoppm.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "app/data/windows/appclassVQ_print.h"
#include "document/export/gexport.h"
#include "document/lines/gfrag.h"
#include "document/lines/glines.h"
#include "document/model/gmodel.h"
#include "document/model/gparser.h"
#include "document/model/greader.h"
#include "document/views/gviews.h"
#include "framework/application/fappli.h"
#include "framework/components/fitems.h"
#include "framework/drawing/fdraw.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/files/fextras.h"
#include "fw_app_support.h"
#include "fw_support.h"
#include "fw_window_support.h"
#include "page_support.h"
#include "pdf_support.h"
#include "platform/gdi/gdi_printer.h"
#include "platform/testing/testing.h"
#include "print/fprinter.h"
#include "print/gexport_writers.h"
#include "support/command_output.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

namespace {

using printtest::pagesOf;
using printtest::sizesOf;
using printtest::Word;

// What each page shows: its body's "Contenu-n" and its footer's page number.
std::vector<std::string> summaryOf(const std::vector<std::vector<Word>>& pages)
{
    std::vector<std::string> out;
    for (const auto& words : pages) {
        std::string body, number;
        for (size_t i = 0; i < words.size(); ++i) {
            if (words[i].text.rfind("Contenu-", 0) == 0)
                body = words[i].text;
            if (words[i].text == "Page" && i + 1 < words.size())
                number = words[i + 1].text;
        }
        out.push_back(body + " " + number);
    }
    return out;
}

bool fileExists(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f)
        std::fclose(f);
    return f != nullptr;
}

// Answers the next print dialog with the given choices, then prints the pages by their
// print command.
void printPages(AApp* app, printtest::TPages* pages, const vqtest::PrintAnswer& answer)
{
    vqtest::answerNextPrintDialog(answer);
    EXPECT_EQ(pages->dispatchMenuCommand(18, nullptr), gNoChangeCommand);
    app->processPending();
}

// The texts of the message boxes shown so far.
std::vector<std::string> shownBoxes()
{
    std::vector<std::string> texts;
    for (const auto& box : vqtest::shownMessageBoxes())
        texts.push_back(box.text);
    return texts;
}

class PrinterTest : public fwtest::FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        settings = printtest::usePdfPrinter(pdf);
        ASSERT_NE(settings, nullptr);
        window = new fwtest::TestWindow(app, 200, 150);
        pages = initObject(new printtest::TPages(window->view, 3));
        vqtest::resetDisplayRecords();
    }
    void TearDown() override
    {
        delete window;
        printtest::dropPdfPrinter();
        FrameworkTest::TearDown();
    }
    void print(const vqtest::PrintAnswer& answer) { printPages(app, pages, answer); }

    vqtest::TempDir dir;
    std::string pdf = dir.file("job.pdf");
    APrinterSettings* settings = nullptr;
    fwtest::TestWindow* window = nullptr;
    printtest::TPages* pages = nullptr;
};

TEST_F(PrinterTest, CopiesComeInTheirOrderWithTheirPageNumbers)
{
    struct Case
    {
        int copies;
        bool collate;
        std::vector<std::string> expected;
    } cases[] = {
        {2,
         true,
         {"Contenu-1 1/3", "Contenu-2 2/3", "Contenu-3 3/3", "Contenu-1 1/3", "Contenu-2 2/3",
          "Contenu-3 3/3"}},
        {3,
         false,
         {"Contenu-1 1/3", "Contenu-1 1/3", "Contenu-1 1/3", "Contenu-2 2/3", "Contenu-2 2/3",
          "Contenu-2 2/3", "Contenu-3 3/3", "Contenu-3 3/3", "Contenu-3 3/3"}},
    };
    for (const Case& c : cases) {
        vqtest::resetDisplayRecords();
        vqtest::PrintAnswer answer;
        answer.copies = c.copies;
        answer.collate = c.collate;
        print(answer);
        EXPECT_EQ(summaryOf(pagesOf(pdf)), c.expected) << c.copies;
        // The dialog showed the target's pages, and no failure was reported.
        ASSERT_EQ(vqtest::shownPrintDialogs().size(), 1u);
        EXPECT_EQ(vqtest::shownPrintDialogs()[0].asked.minPage, 1);
        EXPECT_EQ(vqtest::shownPrintDialogs()[0].asked.maxPage, 3);
        EXPECT_TRUE(shownBoxes().empty());
    }
}

TEST_F(PrinterTest, PagesBeforeTheRangeAreLaidOutWithoutBeingPrinted)
{
    // The job dialog offers no page range: a range from page 3 comes from the caller.
    pages->fPages = 5;
    APrinter* printer = pages->getPrinter();
    printer->printRange(pages, APrintRange{3, 4, 1, 1, 1});
    EXPECT_EQ(summaryOf(pagesOf(pdf)), (std::vector<std::string>{"Contenu-4 4/5", "Contenu-5 5/5"}));
    EXPECT_EQ(pages->fSkipped, (std::vector<int16_t>{0, 1, 2}));
    EXPECT_TRUE(shownBoxes().empty());
    deleteObject(printer);
}

// A target that logs the page hooks of a job as they come, each with whether a printer's
// page was open around it.
class TPageHooks : public printtest::TPages
{
public:
    explicit TPageHooks(AComponent* parent) : TPages(parent, 3) {}
    void beginPrintPage() override { note("begin"); }
    void endPrintPage() override { note("end"); }
    bool preparePrint(intptr_t value) override
    {
        note("prepare " + std::to_string(value));
        return false;
    }
    void printPage(const ARect& rect, int16_t page, int16_t draw) override
    {
        note((draw ? "draw " : "skip ") + std::to_string(page));
        TPages::printPage(rect, page, draw);
    }
    void note(const std::string& what)
    {
        AGraphicContext* context = gGraphicSystem->currentContext();
        const bool onPage = context && context->isDrawingContext() && (context->getKind() & kContextPrinter);
        fLog.push_back(what + (onPage ? " (page)" : ""));
    }
    std::vector<std::string> fLog;
};

TEST_F(PrinterTest, EachPageIsPreparedAndEachPrintedCopyIsBracketedInsideItsPage)
{
    auto* hooks = initObject(new TPageHooks(window->view));
    APrinter* printer = hooks->getPrinter();
    // From the second page, each page twice in a row.
    printer->printRange(hooks, APrintRange{1, 2, 1, 2, 1});
    deleteObject(printer);
    EXPECT_EQ(hooks->fLog,
              (std::vector<std::string>{"prepare 0", "skip 0", "prepare 1", "begin (page)", "draw 1 (page)",
                                        "end (page)", "begin (page)", "draw 1 (page)", "end (page)",
                                        "prepare 2", "begin (page)", "draw 2 (page)", "end (page)",
                                        "begin (page)", "draw 2 (page)", "end (page)"}));
    EXPECT_EQ(summaryOf(pagesOf(pdf)),
              (std::vector<std::string>{"Contenu-2 2/3", "Contenu-2 2/3", "Contenu-3 3/3", "Contenu-3 3/3"}));
    EXPECT_TRUE(shownBoxes().empty());
}

TEST_F(PrinterTest, TheSpoolersDocumentIsNamedByTheFirstCharactersOfTheTitle)
{
    pages->fTitle = "Histoire de la Nouvelle-France en images";
    ASSERT_EQ(pages->fTitle.size(), 40u);
    print(vqtest::PrintAnswer{});
    const std::string info = vqtest::commandOutput("pdfinfo '" + pdf + "'");
    std::smatch title;
    ASSERT_TRUE(std::regex_search(info, title, std::regex("Title: +([^\n]*)\n"))) << info;
    EXPECT_EQ(title.str(1), pages->fTitle.substr(0, 31));
}

// A preview's sink: the pages it takes go to its own context, and it may refuse one.
class TSink : public APrintPageSink
{
public:
    HDC beginPage(int16_t page, const ARect&, const ARect&, int16_t& offscreen) override
    {
        fAsked.push_back(page);
        offscreen = fOffscreen;
        return page == fRefuseAt ? nullptr : fDC;
    }
    HDC fDC = CreateCompatibleDC(nullptr);
    int16_t fRefuseAt = -1;
    int16_t fOffscreen = 0;
    std::vector<int16_t> fAsked;
};

TEST_F(PrinterTest, APageSinkTakesEveryPageAndOneItRefusesEndsTheJob)
{
    struct Case
    {
        int16_t refuseAt;
        std::vector<int16_t> asked;
        std::vector<std::string> boxes;
    } cases[] = {
        {-1, {0, 1, 2}, {}},
        {1, {0, 1}, {"Probl\xE8me lors de l'impression"}},
    };
    for (const Case& c : cases) {
        vqtest::resetDisplayRecords();
        TSink sink;
        sink.fRefuseAt = c.refuseAt;
        APrinter* printer = pages->getPrinter();
        printer->fPageSink = &sink;
        printer->printRange(pages, APrintRange{0, 2, 1, 1, 1});
        printer->fPageSink = nullptr;
        EXPECT_EQ(sink.fAsked, c.asked) << c.refuseAt;
        EXPECT_EQ(shownBoxes(), c.boxes) << c.refuseAt;
        EXPECT_FALSE(fileExists(pdf)) << "nothing reaches the spooler";
        deleteObject(printer);
        DeleteDC(sink.fDC);
    }
}

// Each page is drawn in a preview context on the sink's own, marked off-screen when the
// sink says so, and the printer's device is never handed to the spooler.
TEST_F(PrinterTest, ASinksPagesAreDrawnInPreviewContexts)
{
    for (const int16_t offscreen : {0, 1}) {
        TSink sink;
        sink.fOffscreen = offscreen;
        std::vector<std::pair<uint16_t, bool>> seen;
        pages->fOnPage = [&](int16_t) {
            AGraphicContext* context = gGraphicSystem->currentContext();
            seen.emplace_back(context->getKind(), context->getOutputDevice() == sink.fDC);
        };
        APrinter* printer = pages->getPrinter();
        printer->fPageSink = &sink;
        printer->printRange(pages, APrintRange{0, 1, 1, 1, 1});
        printer->fPageSink = nullptr;
        const uint16_t kind = offscreen ? 0x120 : 0x100;
        EXPECT_EQ(seen, (std::vector<std::pair<uint16_t, bool>>{{kind, true}, {kind, true}})) << offscreen;
        EXPECT_FALSE(fileExists(pdf));
        pages->fOnPage = nullptr;
        deleteObject(printer);
        DeleteDC(sink.fDC);
    }
}

// Two sections of two pages each: the second starts when the first has no more.
class TSections : public printtest::TPages
{
public:
    explicit TSections(AComponent* parent) : TPages(parent, 4) {}
    bool hasPrintSection(int16_t section) override
    {
        fSections.push_back(section);
        fLeft = section < 2 ? 2 : 0;
        return section < 2;
    }
    bool hasMorePrintPages() override { return fLeft > 0; }
    void printPage(const ARect& rect, int16_t page, int16_t draw) override
    {
        --fLeft;
        TPages::printPage(rect, page, draw);
    }
    int16_t fLeft = 0;
    std::vector<int16_t> fSections;
};

TEST_F(PrinterTest, ASectionStartsWhereThePreviousEndedAndNumbersRunOn)
{
    auto* sections = initObject(new TSections(window->view));
    printPages(app, sections, vqtest::PrintAnswer{});
    EXPECT_EQ(summaryOf(pagesOf(pdf)),
              (std::vector<std::string>{"Contenu-1 1/4", "Contenu-2 2/4", "Contenu-3 3/4", "Contenu-4 4/4"}));
    // The range ends with the fourth page: no third section is asked for.
    EXPECT_EQ(sections->fSections, (std::vector<int16_t>{0, 1}));
}

TEST_F(PrinterTest, ALandscapePageTurnsTheSheetWithinOneDocument)
{
    pages->fLandscapeAt = 1;
    print(vqtest::PrintAnswer{});
    EXPECT_EQ(summaryOf(pagesOf(pdf)),
              (std::vector<std::string>{"Contenu-1 1/3", "Contenu-2 2/3", "Contenu-3 3/3"}));
    EXPECT_EQ(sizesOf(pdf), (std::vector<std::string>{"595x842", "842x595", "595x842"}));
    // The printer is back in the orientation it had.
    EXPECT_EQ(settings->getOrientation(), 1);
    EXPECT_EQ(GetDeviceCaps(settings->fDevice, HORZRES) < GetDeviceCaps(settings->fDevice, VERTRES), true);

    // Started in landscape, the job comes back to landscape.
    vqtest::PrintAnswer landscape;
    landscape.landscape = true;
    pages->fLandscapeAt = 2;
    print(landscape);
    EXPECT_EQ(sizesOf(pdf), (std::vector<std::string>{"595x842", "595x842", "842x595"}));
    EXPECT_EQ(settings->getOrientation(), 2);
}

TEST_F(PrinterTest, TheHeaderIsCentredOverItsRuleAndTheBodyBetween)
{
    print(vqtest::PrintAnswer{});
    const auto words = pagesOf(pdf);
    ASSERT_EQ(words.size(), 3u);
    const std::vector<Word>& first = words[0];
    ASSERT_GE(first.size(), 6u);
    // "Histoire de la Nouvelle-France" on one line, centred on the printable width.
    double left = 1e9, right = 0, headerBottom = 0;
    for (const Word& w : first) {
        if (w.yMin < first[0].yMax) {
            left = std::min(left, w.xMin);
            right = std::max(right, w.xMax);
            headerBottom = std::max(headerBottom, w.yMax);
        }
    }
    EXPECT_EQ(first[0].text, "Histoire");
    const double centre = 595.28 / 2;
    EXPECT_NEAR((left + right) / 2, centre, 20.0);
    // The body's text lies below the header, the page number at the bottom.
    for (const Word& w : first) {
        if (w.text == "Contenu-1") {
            EXPECT_GT(w.yMin, headerBottom);
        }
        if (w.text == "Page") {
            EXPECT_GT(w.yMin, 700.0);
        }
    }

    // The rule: a dark row right under the header text running across most of the page.
    const int ruleRow = printtest::ruleRowOf(pdf, 1, dir);
    ASSERT_GE(ruleRow, 0);
    EXPECT_GT(ruleRow, headerBottom - 2);
    EXPECT_LT(ruleRow, headerBottom + 12);
}

// Runs the check with the printer of the pages measuring on its device, and the height of
// one line of its header and footer font.
void measuring(printtest::TPages* pages, const std::function<void(APrinter&, _AFont&, int32_t)>& check)
{
    APrinter* printer = pages->getPrinter();
    ASSERT_NE(printer, nullptr);
    printer->fPrintTarget = pages;
    {
        APrinterMeasureDisplayLock lock(printer);
        if (printer->fFooterFont) {
            _AFont* font = printer->fFooterFont->body();
            check(*printer, *font, font->measureText("Page", 4).height);
        }
        EXPECT_NE(printer->fFooterFont, nullptr);
    }
    printer->fPrintTarget = nullptr;
    deleteObject(printer);
}

// The header's lines, counted by the height they take: cut at line breaks, and at a space
// or a comma only once the line has grown past nine tenths of the page's width.
TEST_F(PrinterTest, TheHeaderIsCutOnlyPastNineTenthsOfTheWidth)
{
    measuring(pages, [&](APrinter& printer, _AFont& font, int32_t line) {
        ARect page;
        printer.getPageRect(page);
        const int32_t limit = (page.right - page.left) - (page.right - page.left) / 10;
        // The shortest run of x wider than the limit, and one that stays within it.
        std::string wide = "x";
        while (font.measureText(wide.c_str(), static_cast<int32_t>(wide.size())).width <= limit)
            wide += "x";
        const std::string narrow = wide.substr(0, wide.size() / 2);
        // The header, and the lines it takes (-1: no header at all).
        const std::pair<std::string, int32_t> cases[] = {
            {"", -1},
            {"Titre", 1},
            // A blank or a comma that starts a line belongs to it.
            {" ", 1},
            {wide + ", suite", 2},
            {"Un\r\n\r\nDeux", 2},
            {"Un\rDeux\nTrois", 3},
            {wide + ",suite", 2},
            {narrow + ",suite", 1},
            {wide + " suite", 2},
            {"court " + wide, 1},
            {wide, 1},
        };
        for (const auto& [header, lines] : cases) {
            pages->fHeader = header;
            EXPECT_EQ(printer.getHeaderHeight(), lines < 0 ? 0 : lines * line + 5)
                << header.substr(0, 12) << " (" << header.size() << ")";
        }
    });
}

// The footer's height: its text's non-empty lines and the page number's line.
TEST_F(PrinterTest, TheFooterTakesItsNonEmptyLinesAndThePageNumber)
{
    measuring(pages, [&](APrinter& printer, _AFont&, int32_t line) {
        // The lines a footer text and a page-number format take (-1: no footer).
        const std::tuple<int32_t, const char*, const char*> cases[] = {
            {-1, "", ""},
            {1, "", "Page %d"},
            {1, "un", ""},
            {3, "un\r\ndeux", "Page %d"},
            {3, "un\r\n\r\ndeux", "Page %d"},
            {3, "un\rdeux\ntrois", ""},
        };
        for (const auto& [lines, footer, format] : cases) {
            pages->fFooter = footer;
            pages->fFormat = format;
            const int32_t height = printer.getFooterHeight();
            EXPECT_EQ(height, lines < 0 ? 0 : lines * line + 5) << footer << "|" << format;
        }
        pages->fFormat = nullptr;
    });
}

// The body lies between the header and the footer: with neither it is the whole page.
TEST_F(PrinterTest, TheBodyTakesWhatTheHeaderAndFooterLeave)
{
    measuring(pages, [&](APrinter& printer, _AFont&, int32_t line) {
        ARect page;
        printer.getPageRect(page);
        const struct
        {
            const char* header;
            const char* format;
            ARect body;
        } cases[] = {
            {"", "", page},
            {"Titre", "", ARect(page.left, line + 5, page.right, page.bottom)},
            {"", "Page %d", ARect(page.left, page.top, page.right, page.bottom - line - 5)},
            {"Titre", "Page %d", ARect(page.left, line + 5, page.right, page.bottom - line - 5)},
        };
        for (const auto& c : cases) {
            pages->fHeader = c.header;
            pages->fFormat = c.format;
            ARect body;
            printer.getBodyRect(body);
            EXPECT_EQ((std::vector<int32_t>{body.left, body.top, body.right, body.bottom}),
                      (std::vector<int32_t>{c.body.left, c.body.top, c.body.right, c.body.bottom}))
                << c.header << "|" << c.format;
        }
        pages->fFormat = nullptr;
    });
}

// The page and the sheet in the units the output mode lays pages out in: the device's
// pixels in mode 1, points (an A4 sheet of 595 by 842) in mode 2.
TEST_F(PrinterTest, ThePageIsMeasuredInTheUnitsOfTheOutputMode)
{
    APrinter* printer = pages->getPrinter();
    printer->fPrintTarget = pages;
    const int32_t dpi = GetDeviceCaps(settings->fDevice, LOGPIXELSX);
    ASSERT_GT(dpi, 72);
    ARect device;
    settings->getPageRect(device);
    for (const int16_t mode : {1, 2}) {
        gOutputMode = mode;
        ARect page, paper;
        printer->getPageRect(page);
        printer->getPaperRect(paper);
        const int32_t unitsPerInch = mode == 2 ? 72 : dpi;
        EXPECT_NEAR(paper.right - paper.left, 595.28 * unitsPerInch / 72, 1.0) << mode;
        EXPECT_NEAR(paper.bottom - paper.top, 841.89 * unitsPerInch / 72, 1.0) << mode;
        EXPECT_NEAR(page.right - page.left, (device.right - device.left) * unitsPerInch / double(dpi), 1.0)
            << mode;
        EXPECT_NEAR(page.bottom - page.top, (device.bottom - device.top) * unitsPerInch / double(dpi), 1.0)
            << mode;
    }
    gOutputMode = 1;
    printer->fPrintTarget = nullptr;
    deleteObject(printer);
}

TEST_F(PrinterTest, TheFootersNumberFillsOnlyItsFormatsNumber)
{
    struct Case
    {
        const char* format;
        int16_t page, total;
        const char* expected;
    } cases[] = {
        {"Page %d", 0, 12, "Page 1/12"},
        {"Page %d", 0, 0, "Page 1"},
        {"Feuillet %d sur un ouvrage aux nombreuses pages", 41, 0,
         "Feuillet 42 sur un ouvrage aux nombreuses pages"},
        {"%s %d %n %x", 4, 0, "%s 5 %n %x"},
        {"Sans numero", 2, 0, "Sans numero"},
    };
    for (const Case& c : cases) {
        const AString text = APrinter::pageNumberText(c.format, c.page, c.total);
        EXPECT_STREQ(text.text(), c.expected) << c.format;
    }
}

TEST_F(PrinterTest, WithoutTheWindowThePauseKeyCancels)
{
    APrinter* printer = pages->getPrinter();
    ASSERT_NE(printer, nullptr);
    EXPECT_TRUE(printer->continuePrinting(nullptr, 0));
    vqtest::keyDown(VK_PAUSE);
    EXPECT_FALSE(printer->continuePrinting(nullptr, 0));
    vqtest::keyUp(VK_PAUSE);
    EXPECT_EQ(printer->fCancelled, 1);
    deleteObject(printer);
    vqtest::resetInput();
}

TEST_F(PrinterTest, AFileThatCannotBeWrittenIsReportedOnce)
{
    struct Case
    {
        std::string output;
        const char* why;
    } cases[] = {
        {dir.file("absent/job.pdf"), "the job cannot start"},
        {dir.path(), "the finished document cannot replace a folder"},
    };
    for (const Case& c : cases) {
        vqtest::resetDisplayRecords();
        setenv("VQ_PRINTER_PDF", c.output.c_str(), 1);
        print(vqtest::PrintAnswer{});
        EXPECT_EQ(shownBoxes(), std::vector<std::string>{"Probl\xE8me lors de l'impression"}) << c.why;
        ASSERT_EQ(vqtest::shownMessageBoxes().size(), 1u);
        EXPECT_EQ(vqtest::shownMessageBoxes()[0].type & 0xF0, static_cast<UINT>(MB_ICONHAND)) << c.why;
    }
}

TEST_F(PrinterTest, APrintCommandDuringAJobIsRefused)
{
    int16_t statusDuring = 0;
    ACommand* answerDuring = nullptr;
    ACommand* secondJob = nullptr;
    pages->fOnPage = [&](int16_t page) {
        if (page != 0)
            return;
        statusDuring = pages->dispatchCommandStatus(18, nullptr);
        vqtest::answerNextPrintDialog(vqtest::PrintAnswer{});
        answerDuring = pages->dispatchMenuCommand(18, nullptr);
        // What a preview's page button asks of the printer: a job of its own, refused.
        APrintRange range;
        range.fFirstPage = 1;
        range.fLastPage = 1;
        secondJob = gActivePrinter->printRange(pages, range);
    };
    print(vqtest::PrintAnswer{});
    EXPECT_EQ(statusDuring, 2);
    EXPECT_EQ(answerDuring, gNoChangeCommand);
    EXPECT_EQ(secondJob, gNoChangeCommand);
    // Only the first dialog came up; the page order is that of one job.
    EXPECT_EQ(vqtest::shownPrintDialogs().size(), 1u);
    EXPECT_EQ(summaryOf(pagesOf(pdf)),
              (std::vector<std::string>{"Contenu-1 1/3", "Contenu-2 2/3", "Contenu-3 3/3"}));
    EXPECT_EQ(pages->dispatchCommandStatus(18, nullptr), 1);
}

TEST_F(PrinterTest, AnExportDuringAJobIsRefused)
{
    AExportWritersInstall();
    const std::string text = "Un texte \xE0 exporter.";
    auto* reader = new AStringReader(text.c_str(), static_cast<int32_t>(text.size()));
    auto* model = new ADocModel(new ATextParser(reader), new AFragParser('/'), nullptr);
    ARefCounted::addRef(model);
    auto exported = [&](uint32_t mode) {
        AString out;
        model->exportRange(ARange{0, 0}, out, mode);
        return std::string(out.text(), out.length());
    };
    std::vector<std::string> during;
    pages->fOnPage = [&](int16_t page) {
        if (page == 0)
            for (uint32_t mode : {uint32_t{kExportPlain}, uint32_t{kExportTagged}, richTextFormat()})
                during.push_back(exported(mode));
    };
    print(vqtest::PrintAnswer{});
    EXPECT_EQ(during, (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(summaryOf(pagesOf(pdf)),
              (std::vector<std::string>{"Contenu-1 1/3", "Contenu-2 2/3", "Contenu-3 3/3"}));
    // After the job the same exports write the text again.
    EXPECT_NE(exported(kExportPlain).find("exporter"), std::string::npos);
    EXPECT_NE(exported(richTextFormat()).find("{\\rtf"), std::string::npos);
    ARefCounted::release(model);
}

TEST_F(PrinterTest, ThePrintProfileKeepsItsOptionsFromOneRunToTheNext)
{
    const APath folder(vqtest::windowsPath(dir.path()).c_str());
    {
        APrintProfile profile(folder, "print.prf");
        EXPECT_EQ(profile.get(10), 0) << "a new profile starts empty";
        profile.set(10, 1);
        profile.set(9, 2);
    }
    EXPECT_FALSE(vqtest::TempDir::read(dir.file("print.prf")).empty()) << "saved when destroyed";
    APrintProfile again(folder, "print.prf");
    EXPECT_EQ(again.get(10), 1);
    EXPECT_EQ(again.get(9), 2);
}

TEST_F(PrinterTest, TheJobDialogsRangeFollowsCopiesCollationAndTheCount)
{
    struct Case
    {
        int16_t pages, count, copies;
        bool collate;
        int maxPage;
        APrintRange range;
    } cases[] = {
        {3, 1, 2, true, 3, {0, 2, 2, 1, 1}},
        {3, 1, 2, false, 3, {0, 2, 1, 2, 1}},
        // Uncounted: up to the dialog's last page.
        {3, 0, 1, true, 32000, {0, 31999, 1, 1, 0}},
        // Five pages from page 0 show as pages 1 to 5.
        {5, 1, 2, true, 5, {0, 4, 2, 1, 1}},
        {5, 1, 2, false, 5, {0, 4, 1, 2, 1}},
    };
    for (const Case& c : cases) {
        vqtest::resetDisplayRecords();
        pages->fPages = c.pages;
        pages->fCountKnown = c.count;
        APrinter* printer = pages->getPrinter();
        printer->fPrintTarget = pages;
        APrintJobDialog dialog(printer);
        vqtest::PrintAnswer answer;
        answer.copies = c.copies;
        answer.collate = c.collate;
        vqtest::answerNextPrintDialog(answer);
        ASSERT_TRUE(dialog.run());
        EXPECT_EQ(vqtest::shownPrintDialogs()[0].asked.minPage, 1);
        EXPECT_EQ(vqtest::shownPrintDialogs()[0].asked.maxPage, c.maxPage);
        const APrintRange r = dialog.getRange();
        EXPECT_EQ((std::vector<int>{r.fFirstPage, r.fLastPage, r.fCopies, r.fPageCopies, r.fCountKnown}),
                  (std::vector<int>{c.range.fFirstPage, c.range.fLastPage, c.range.fCopies,
                                    c.range.fPageCopies, c.range.fCountKnown}));
        printer->fPrintTarget = nullptr;
        deleteObject(printer);
    }
    // A cancelled dialog tells the target and prints nothing.
    vqtest::cancelNextPrintDialog();
    EXPECT_EQ(pages->dispatchMenuCommand(18, nullptr), gNoChangeCommand);
    EXPECT_EQ(pages->fCancelledCalls, 1);
    EXPECT_FALSE(fileExists(pdf));
}

// The same with a started application, whose windows come up on the screen.
class StartedPrinterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* var : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "VQ_RUNTIME_DIR"})
            setenv(var, dir.file(var).c_str(), 1);
        setenv("VQ_PRINTER_PDF", pdf.c_str(), 1);
        setenv("VQ_PRINTER_DPI", "150", 1);
        vqtest::useTestClock(0x10000);
        vqtest::resetDisplayRecords();
        vqtest::setScreenSize(1024, 768);
        AClassInfo::buildNameIndex();
        app = new fwtest::StartedApp("VqTest", 0, 0, 0);
        app->callAppMain(GetModuleHandleA(nullptr), "", SW_SHOWNORMAL);
        ASSERT_TRUE(app->canStart());
        initObject(static_cast<AObject*>(app));
        app->processPending();
        vqtest::runUntilIdle();
        gOutputMode = 1;
        APrintingInstall();
        gGraphicSystem->setDefaultPrinter(APrinterSettings::makeDefault());
        ASSERT_NE(gGraphicSystem->getDefaultPrinter(), nullptr);
        window = new fwtest::TestWindow(app, 200, 150);
        pages = initObject(new printtest::TPages(window->view, 3));
    }
    void TearDown() override
    {
        delete window;
        gGraphicSystem->setDefaultPrinter(nullptr);
        gPrintServices = nullptr;
        gOutputMode = 0;
        if (app->getFrameWindow())
            app->closeAllWindows(0);
        deleteObject(app);
        AClassInfo::releaseNameIndex();
        vqtest::runUntilIdle();
        vqtest::takeQuit();
        vqtest::resetDisplayRecords();
        vqtest::useRealClock();
        unsetenv("VQ_PRINTER_PDF");
        unsetenv("VQ_PRINTER_DPI");
    }
    void print(const vqtest::PrintAnswer& answer) { printPages(app, pages, answer); }
    // While the second page prints, the job's progress window is handed to the stop and its
    // native window kept.
    void stopOnSecondPage(HWND& progress, std::function<void(APrintProgressDialog*)> stop)
    {
        pages->fOnPage = [&progress, stop](int16_t page) {
            if (page != 1)
                return;
            ASSERT_NE(gActivePrinter, nullptr);
            APrintProgressDialog* dialog = gActivePrinter->fProgressDialog;
            ASSERT_NE(dialog, nullptr);
            progress = dialog->findNativeHwnd();
            stop(dialog);
        };
    }

    vqtest::TempDir dir;
    std::string pdf = dir.file("job.pdf");
    fwtest::StartedApp* app = nullptr;
    fwtest::TestWindow* window = nullptr;
    printtest::TPages* pages = nullptr;
};

TEST_F(StartedPrinterTest, TheProgressWindowsCancelStopsTheJobWithoutAMessage)
{
    const std::string before = "ancien contenu";
    {
        std::FILE* f = std::fopen(pdf.c_str(), "wb");
        std::fputs(before.c_str(), f);
        std::fclose(f);
    }
    HWND progress = nullptr;
    // The window is up while the page prints: its button is pressed.
    stopOnSecondPage(progress, [&](APrintProgressDialog* dialog) {
        AComponent* button = dialog->getItem(2);
        ASSERT_NE(button, nullptr);
        // The button is a native control of its own.
        HWND control = button->findNativeHwnd();
        RECT r;
        GetClientRect(control, &r);
        const POINT at = vqtest::screenPoint(control, r.right / 2, r.bottom / 2);
        EXPECT_TRUE(IsWindowVisible(progress));
        vqtest::click(at.x, at.y);
    });
    print(vqtest::PrintAnswer{});
    EXPECT_EQ(pages->fNext, 2) << "the third page was not printed";
    EXPECT_TRUE(vqtest::TempDir::read(pdf) == before) << "the file is left as it was";
    EXPECT_TRUE(shownBoxes().empty());
    EXPECT_FALSE(IsWindow(progress)) << "the window is gone with the job";
    EXPECT_EQ(gActivePrintJob, nullptr);
}

TEST_F(StartedPrinterTest, EscapeAndTheCloseBoxStopTheJobAsCancelDoes)
{
    const struct
    {
        const char* way;
        std::function<void(APrintProgressDialog*)> stop;
    } cases[] = {
        {"Escape", [](APrintProgressDialog*) { vqtest::pressKey(VK_ESCAPE); }},
        {"close box",
         [](APrintProgressDialog* dialog) {
             PostMessageA(dialog->findNativeHwnd(), WM_SYSCOMMAND, SC_CLOSE, 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        HWND progress = nullptr;
        stopOnSecondPage(progress, c.stop);
        print(vqtest::PrintAnswer{});
        EXPECT_EQ(pages->fNext, 2) << "the third page was not printed";
        EXPECT_TRUE(shownBoxes().empty());
        EXPECT_FALSE(IsWindow(progress));
        EXPECT_EQ(gActivePrintJob, nullptr);
    }
}

} // namespace

namespace {

// A renderer view's article printed through the printer: the body's lines run on from
// page to page between the header and the numbered footers, in each of two copies.
class ArticlePrintTest : public PrinterTest
{
protected:
    // A shown renderer view holding lines "Ligne1001 du texte" onwards, then the tail.
    AStandardView* articleView(int lines, const std::string& tail = "")
    {
        auto* view = initObject(new AStandardView(window->view, 0, AResizeRect(ARect(0, 0, 200, 150))));
        ARendererLayer* layer = view->getRendererLayer();
        EXPECT_NE(layer, nullptr);
        auto* renderer = new ATextList(layer, ARect(0, 0, 200, 150), nullptr);
        layer->setRenderer(renderer);
        std::string article;
        for (int n = 1; n <= lines; ++n)
            article += "Ligne" + std::to_string(1000 + n) + " du texte\n";
        renderer->setModelFromText((article + tail).c_str(), nullptr);
        view->show();
        app->processPending();
        return view;
    }
};

TEST_F(ArticlePrintTest, ARendererViewPrintsItsArticleInOrderOnNumberedPages)
{
    const int kLines = 160;
    AStandardView* view = articleView(kLines);

    vqtest::PrintAnswer answer;
    answer.copies = 2;
    answer.collate = true;
    vqtest::answerNextPrintDialog(answer);
    EXPECT_EQ(view->dispatchMenuCommand(18, nullptr), gNoChangeCommand);
    app->processPending();
    EXPECT_TRUE(shownBoxes().empty());

    // Two copies, one after the other: a renderer lets its pages go at the end of a copy.
    const auto printed = pagesOf(pdf);
    ASSERT_GE(printed.size(), 4u);
    ASSERT_EQ(printed.size() % 2, 0u);
    const size_t perCopy = printed.size() / 2;
    int next = 1001;
    for (size_t p = 0; p < printed.size(); ++p) {
        if (p == perCopy) {
            EXPECT_EQ(next, 1001 + kLines) << "every line printed once in the first copy";
            next = 1001;
        }
        std::string number;
        for (size_t i = 0; i < printed[p].size(); ++i) {
            const std::string& w = printed[p][i].text;
            if (w.rfind("Ligne", 0) == 0) {
                EXPECT_EQ(w, "Ligne" + std::to_string(next)) << "page " << p + 1;
                ++next;
            }
            if (w == "Page" && i + 1 < printed[p].size())
                number = printed[p][i + 1].text;
        }
        EXPECT_EQ(number, std::to_string(p % perCopy + 1)) << "the footer numbers the page";
    }
    EXPECT_EQ(next, 1001 + kLines) << "every line printed once in the second copy";
}

// A picture that takes the rest of its page (",R"), after more than two pages of text: it
// gets what the text leaves on the third page, and every line prints once around it.
TEST_F(ArticlePrintTest, APictureTakingTheRestOfItsPageFollowsPagesOfText)
{
    const int kLines = 250;
    AStandardView* view = articleView(kLines, "Avant /!4,R!/ apres\nDerniere ligne\n");

    vqtest::answerNextPrintDialog(vqtest::PrintAnswer{});
    EXPECT_EQ(view->dispatchMenuCommand(18, nullptr), gNoChangeCommand);
    app->processPending();
    EXPECT_TRUE(shownBoxes().empty());

    const auto printed = pagesOf(pdf);
    ASSERT_GE(printed.size(), 3u);
    int next = 1001;
    size_t picturePage = 0;
    for (size_t p = 0; p < printed.size(); ++p)
        for (const auto& word : printed[p]) {
            if (word.text.rfind("Ligne", 0) == 0)
                EXPECT_EQ(word.text, "Ligne" + std::to_string(next++)) << "page " << p + 1;
            if (word.text == "Avant")
                picturePage = p + 1;
        }
    EXPECT_EQ(next, 1001 + kLines);
    EXPECT_GE(picturePage, 3u);
    EXPECT_EQ(printed.back().empty(), false);
}

// The reader's selection printed alone keeps its table: the part is made inside the job,
// where the exports the reader starts are refused, and its two cells share the line, the
// second half way across, not one tab stop after the first.
TEST_F(ArticlePrintTest, ASelectionPrintedAloneKeepsItsTable)
{
    AExportWritersInstall();
    AStandardView* view = articleView(0);
    ARendererLayer* layer = view->getRendererLayer();
    ARenderer* text = layer->getRenderer();
    text->setModelFromText("Ligne1001 du texte\nLigne1002 du texte\n"
                           "/&TABLE:100%:N0:[[0,0,0,0,0:0|Gauche#0,0,0,0,0:0|Droite]]&/\n"
                           "Derniere ligne\n",
                           nullptr);
    text->setFragmentMaker('#');
    app->processPending();
    ADocModel* model = text->model();
    ASSERT_NE(model, nullptr);
    const ARange selection{19, model->modelLength()};
    model->setSelectionRange(selection, 0);
    ASSERT_EQ(std::string(model->getText(selection).text()).rfind("Ligne1002", 0), 0u);

    // The choices the main frame and the print options dialog leave: a selection, printed
    // alone.
    ALongSettings choices;
    choices.set(1, 1);
    choices.set(5, 1);
    auto* parts = new AHistoryListRenderer();
    parts->setSettings(&choices);
    layer->setRenderItem(parts);
    vqtest::answerNextPrintDialog(vqtest::PrintAnswer{});
    EXPECT_EQ(view->dispatchMenuCommand(18, nullptr), gNoChangeCommand);
    app->processPending();
    layer->setRenderItem(nullptr);
    EXPECT_TRUE(shownBoxes().empty());

    const auto printed = pagesOf(pdf);
    ASSERT_EQ(printed.size(), 1u);
    const Word* left = nullptr;
    const Word* right = nullptr;
    bool first = false, second = false;
    for (const Word& word : printed[0]) {
        left = word.text == "Gauche" ? &word : left;
        right = word.text == "Droite" ? &word : right;
        first = first || word.text == "Ligne1001";
        second = second || word.text == "Ligne1002";
    }
    EXPECT_FALSE(first) << "outside the selection";
    EXPECT_TRUE(second);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    const double pageWidth = std::stod(sizesOf(pdf).at(0));
    EXPECT_LT(std::abs(left->yMin - right->yMin), 1.0);
    EXPECT_GT(right->xMin, pageWidth / 2 - 10) << "from " << left->xMin;
}

} // namespace
