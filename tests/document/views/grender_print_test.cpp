/*
 * Prints laid-out text to a PDF through a GDI printer device, then checks the result from two
 * sides. One test drives a whole print job, page by page, and reads the file back with pdfinfo and
 * pdftotext. The others open a printing context on the same device without starting a document,
 * and inspect margins, picture sizes and selection settings in memory. The fixture sets up the
 * printer, a window and a text item for every test. What a renderer measures depends on the
 * context current at that moment, so the scope of each display lock is part of what is tested.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "doc_support.h"
#include "document/lines/glines.h"
#include "document/lines/grun.h"
#include "document/model/gstyles.h"
#include "document/views/grender.h"
#include "framework/application/fappli.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/printing/fprinting.h"
#include "fw_window_support.h"
#include "lines_support.h"
#include "platform/gdi/gdi_printer.h"
#include "support/command_output.h"
#include "support/tempdir.h"

using namespace doctest;

namespace {

// One word of the printed text as pdftotext places it, in points from the page's top.
struct PrintedWord
{
    std::string text;
    double top = 0;
    double bottom = 0;
};

// The words of every page, in reading order.
std::vector<std::vector<PrintedWord>> printedPages(const std::string& html)
{
    std::vector<std::vector<PrintedWord>> pages;
    // The two coordinate groups and the text group are filled only by the word alternative, so a
    // match must be told from a page tag before its groups are converted to numbers.
    const std::regex token("<page |<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" "
                           "yMax=\"([0-9.]+)\">([^<]*)</word>");
    for (std::sregex_iterator it(html.begin(), html.end(), token), end; it != end; ++it) {
        // A page tag opens a new list even if no word follows, so blank pages still count. Words
        // before the first page tag are dropped.
        if (it->str(0) == "<page ")
            pages.emplace_back();
        else if (!pages.empty())
            pages.back().push_back({it->str(3), std::stod(it->str(1)), std::stod(it->str(2))});
    }
    return pages;
}

std::string bodyWord(int n)
{
    // The number is padded to three digits, so 7 gives "mot007".
    char word[16];
    std::snprintf(word, sizeof word, "mot%03d", n);
    return word;
}

class RenderPrintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The environment is set before makeDefault, so the values are in place when the printer
        // settings are built.
        setenv("VQ_PRINTER_PDF", pdf.c_str(), 1);
        setenv("VQ_PRINTER_DPI", "300", 1);
        setenv("VQ_PRINTER_PAPER", "A4", 1);
        gOutputMode = 0;
        printer = APrinterSettings::makeDefault();
        ASSERT_NE(printer, nullptr);
        gGraphicSystem->setDefaultPrinter(printer);
        window = new fwtest::TestWindow(gApp, 360, 160);
        item = initObject(new TTextItem(window->view, ARect(0, 0, 360, 160)));
        item->show();
        gApp->processPending();
    }
    void TearDown() override
    {
        // The tests take their own reference on the view, which is given back here while the
        // window and item it was built on still exist.
        ARefCounted::release(view);
        delete window;
        gGraphicSystem->setDefaultPrinter(nullptr);
        gOutputMode = 0;
        unsetenv("VQ_PRINTER_PDF");
        unsetenv("VQ_PRINTER_DPI");
        unsetenv("VQ_PRINTER_PAPER");
    }

    vqtest::TempDir dir;
    // Must stay declared after dir, since members are initialised in declaration order and this
    // one calls dir.
    std::string pdf = dir.file("article.pdf");
    APrinterSettings* printer = nullptr;
    fwtest::TestWindow* window = nullptr;
    TTextItem* item = nullptr;
    ATextList* view = nullptr;
};

TEST_F(RenderPrintTest, AnArticlePrintsPageByPageBetweenItsHeaderAndFooter)
{
    const int kWords = 150;
    std::string article;
    for (int n = 1; n <= kWords; ++n)
        article += bodyWord(n) + " suite\n";
    view = new ATextList(item, ARect(0, 0, 360, 160), nullptr);
    ARefCounted::addRef(view);
    view->setModelFromText(article.c_str(), nullptr);

    // A4 in the printer's 300 dpi pixels, less a half-inch margin all round; pdftotext
    // answers in points.
    const ARect sheet(150, 150, 2330, 3358);
    // This is 0.24, so the sheet's top of 150 pixels lies at 36 points and its bottom of 3358 at
    // 805.92.
    const double toPoints = 72.0 / 300.0;
    ARenderItem page;
    int32_t pages = 0;
    {
        // Pagination runs under the printer's measurements, and the page count is copied out
        // before the lock ends. The page item itself lives on, because drawing needs the breaks
        // found here.
        APrinterMeasureDisplayLock measure(item);
        page.setText("Entete Vastoria\n", item, nullptr, nullptr);
        auto* footer = new ATextList(item, ARect(), nullptr);
        footer->setModelFromText("Pied final\n", nullptr);
        page.setFooterRenderer(footer);
        page.queryPage(sheet, view);
        pages = page.pageCount();
    }
    // At least two pages are needed to exercise a page break; the upper bound catches a runaway
    // count, such as one page for each of the 150 lines.
    ASSERT_GE(pages, 2);
    ASSERT_LE(pages, 10);

    HDC dc = printer->fDevice;
    DOCINFOA info{sizeof(DOCINFOA), "Article", nullptr, nullptr, 0};
    ASSERT_GT(StartDocA(dc, &info), 0);
    for (int32_t p = 0; p < pages; ++p) {
        ASSERT_GT(StartPage(dc), 0);
        {
            // Each page gets its own context, and the inner scope ends the lock before EndPage is
            // called.
            ADisplayLock lock;
            lock.attach(new AGraphicContext(item, dc, kContextPrinter, dc), nullptr, false);
            // With baseline alignment, GDI takes the y given for text as its baseline rather than
            // the top of the character cell.
            SetTextAlign(dc, TA_BASELINE);
            page.drawPage(sheet, p, 1);
        }
        ASSERT_GT(EndPage(dc), 0);
        AGraphicContext::resetSelectionsEverywhere(dc);
    }
    ASSERT_GT(EndDoc(dc), 0);

    // The file is read only after EndDoc, when the job is finished.
    const std::string infoText = vqtest::commandOutput("pdfinfo '" + pdf + "'");
    // The line breaks and spaces around the number make it match whole: 2 pages is not satisfied
    // by 12 or 20.
    EXPECT_TRUE(std::regex_search(infoText, std::regex("\nPages: +" + std::to_string(pages) + "\n")))
        << infoText;

    const std::string html = vqtest::commandOutput("pdftotext -bbox '" + pdf + "' -");
    const std::vector<std::vector<PrintedWord>> printed = printedPages(html);
    ASSERT_EQ(printed.size(), static_cast<size_t>(pages)) << html;
    // Runs on across pages without a reset, so a word lost, repeated or swapped at a page break
    // fails the comparison.
    int next = 1;
    for (size_t p = 0; p < printed.size(); ++p) {
        const std::vector<PrintedWord>& words = printed[p];
        // Two header words, two footer words and one body line of two words make six. The check
        // also keeps the indexing from the end below from wrapping round.
        ASSERT_GE(words.size(), 6u) << "page " << p + 1;
        // The header first and at the top, the footer last and at the bottom.
        EXPECT_EQ(words[0].text, "Entete");
        EXPECT_EQ(words[1].text, "Vastoria");
        EXPECT_EQ(words[words.size() - 2].text, "Pied");
        EXPECT_EQ(words.back().text, "final");
        EXPECT_NEAR(words[0].top, sheet.top * toPoints, 12) << "page " << p + 1;
        EXPECT_NEAR(words.back().bottom, sheet.bottom * toPoints, 12) << "page " << p + 1;
        const double headerBottom = words[0].bottom;
        const double footerTop = words.back().top;
        // Between them, the body's words on from where the last page stopped.
        const int first = next;
        // Skips two words at each end. Adding 2 to w, instead of subtracting it from the unsigned
        // size, avoids underflow.
        for (size_t w = 2; w + 2 < words.size(); ++w) {
            const PrintedWord& word = words[w];
            EXPECT_GE(word.top, headerBottom - 0.5) << word.text;
            EXPECT_LE(word.bottom, footerTop + 0.5) << word.text;
            if (word.text.rfind("mot", 0) == 0) {
                EXPECT_EQ(word.text, bodyWord(next)) << "page " << p + 1;
                ++next;
            } else {
                EXPECT_EQ(word.text, "suite");
            }
        }
        EXPECT_GT(next, first) << "page " << p + 1 << " has no body";
    }
    // After the last word, mot150, next stands at 151; a smaller value means the end of the
    // article was not printed.
    EXPECT_EQ(next, kWords + 1);
}

// A copy made at device scale while a printing context is current lays its lines out in
// the printer's units; off the printer, or at screen scale, it keeps the screen's.
TEST_F(RenderPrintTest, DeviceScaleCopiesTakeThePrintersResolution)
{
    view = new ATextList(item, ARect(0, 0, 360, 160), nullptr);
    ARefCounted::addRef(view);
    view->setModelFromText("un deux trois\n", nullptr);
    const int32_t margin = view->layoutMargin();
    ASSERT_GT(margin, 0);
    // Were the two resolutions equal, scaling would change nothing and the cases below could not
    // be told apart. The later check on printed rules out a margin that rounds back to itself.
    ASSERT_NE(printer->fDeviceRes.h, printer->fLogicalRes.h);
    const int32_t printed = mulDivRound(margin, printer->fDeviceRes.h, printer->fLogicalRes.h);
    ASSERT_NE(printed, margin);

    const ARect frame(0, 0, 360, 160);
    // Made before the printing lock is attached, so the device-scale flag alone is in play.
    ARenderer* offPrinter = view->makeCopy(frame, true, nullptr);
    ARenderer* atDevice = nullptr;
    ARenderer* atScreen = nullptr;
    {
        ADisplayLock lock;
        lock.attach(new AGraphicContext(item, printer->fDevice, kContextPrinter, printer->fDevice), nullptr,
                    false);
        atDevice = view->makeCopy(frame, true, nullptr);
        atScreen = view->makeCopy(frame, false, nullptr);
        EXPECT_EQ(gGraphicSystem->currentContext(), lock.context()) << "the copy's lock is gone";
    }
    struct
    {
        const char* name;
        ARenderer* copy;
        int32_t margin;
    } cases[] = {{"device scale, not printing", offPrinter, margin},
                 {"device scale, printing", atDevice, printed},
                 {"screen scale, printing", atScreen, margin}};
    for (const auto& c : cases) {
        ASSERT_NE(c.copy, nullptr) << c.name;
        ARefCounted::addRef(c.copy);
        // Read after the printing lock has ended, so a scaled margin must have stayed with the
        // copy and not come from the current context.
        EXPECT_EQ(c.copy->layoutMargin(), c.margin) << c.name;
        ARefCounted::release(c.copy);
    }
}

// Printed, a picture larger than the page's room takes the side that limits it most, its
// shape kept: 400 x 300 in 200 x 600 becomes 200 x 150.
TEST_F(RenderPrintTest, PrintedPicturesShrinkToTheRoomOnThePage)
{
    vqtest::TempDir dir;
    const std::string bmp = dir.write("large.bmp", bmp24(400, 300));
    auto* probe = new ATextList(item, ARect(0, 0, 360, 160), nullptr);
    ARefCounted::addRef(probe);
    const int32_t margin = probe->layoutMargin();
    ARefCounted::release(probe);
    // The margin is taken off both sides of the frame, so adding it twice leaves exactly 200 for
    // the picture, as the layoutWidth check confirms.
    view = new ATextList(item, ARect(0, 0, 200 + 2 * margin, 600), nullptr);
    ARefCounted::addRef(view);
    // Slot 4 is the one the text names in "/!4!/". It is filled before the text is set, so the
    // picture is known when the lines are built.
    view->styleSheet()->setBitmap(4,
                                  APictureSpec(APath(vqtest::windowsPath(bmp).c_str()), ARange{0, 0}, 0, 0));
    ADisplayLock lock;
    lock.attach(new AGraphicContext(item, printer->fDevice, kContextPrinter, printer->fDevice), nullptr,
                false);
    // The text is set with the printing context already current, because the picture's size is
    // being tested as laid out for paper.
    view->setModelFromText("/!4!/\n", nullptr);
    ASSERT_EQ(view->layoutWidth(), 200);
    APictureRun* picture = vqtest::lastRunIn<APictureRun>(vqtest::wholeLines(view));
    ASSERT_NE(picture, nullptr);
    // The width allows a scale of 200/400 = 0.5 and the height 600/300 = 2; the smaller wins,
    // giving 200 by 150.
    EXPECT_EQ(picture->width(), 200);
    EXPECT_EQ(picture->fMetrics.height, 150);
}

TEST_F(RenderPrintTest, OnPaperNoSelectionIsDrawnWhateverTheRenderersColours)
{
    view = new ATextList(item, ARect(0, 0, 360, 160), nullptr);
    ARefCounted::addRef(view);
    view->setModelFromText("un deux trois\n", nullptr);
    // A selection colour unlike the one expected on paper, together with the active state, gives
    // the renderer every reason to show a selection.
    view->fSelectedTextColor = 0x000000FF;
    view->fState |= ARenderer::kActive;
    {
        // The control case: off paper the same view keeps its colour and draws its selection, so
        // the different result below comes from the printing context alone.
        AMeasureDisplayLock screen(item);
        ARunDrawContext context(view, ARect(0, 0, 10, 10));
        EXPECT_EQ(context.fPrinting, 0);
        EXPECT_EQ(context.fSelectionTextColor, 0x000000FFu);
        EXPECT_EQ(context.fDrawSelection, 1);
    }
    ADisplayLock paper;
    paper.attach(new AGraphicContext(item, printer->fDevice, kContextPrinter, printer->fDevice), nullptr,
                 false);
    ARunDrawContext context(view, ARect(0, 0, 10, 10));
    EXPECT_EQ(context.fPrinting, 1);
    EXPECT_EQ(context.fSelectionTextColor, 0xFF000000u);
    EXPECT_EQ(context.fDrawSelection, 0);
}

} // namespace
