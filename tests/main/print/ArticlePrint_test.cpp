// An article of the sample printed from the main frame, in the application started on the
// sample with every layer installed: the print choice "selection only" prints the selected
// paragraph, picture and table under the document's title, and nothing else of the
// article; without it the whole article prints. The pages are read back from the PDF
// printer's file. An article exported through the export dialog is read back by
// LibreOffice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "document/model/gmodel.h"
#include "document/views/grender.h"
#include "document/views/gviews.h"
#include "framework/printing/fprintprofiles.h"
#include "main/printed_sample_support.h"
#include "platform/testing/testing.h"
#include "print/ExpImpPane.h"
#include "print/fpreview.h"
#include "support/command_output.h"
#include "support/file_size_limit.h"

namespace {

// "Les marees du Mont-Saint-Michel": a paragraph, a second one, a picture, a table whose
// words are found nowhere else, then a last paragraph.
constexpr int32_t kTidesArticle = 40;
// "Les chemins de fer en France": pages of text, and a wide table.
constexpr int32_t kRailwaysArticle = 50;

class ArticlePrint : public maintest::PrintedSampleTest
{
protected:
    std::string printed()
    {
        vqtest::answerNextPrintDialog(vqtest::PrintAnswer{});
        run([&] { return app->fFrame->print(0); });
        return vqtest::commandOutput("pdftotext '" + pdf + "' -");
    }
    // The first model position up to which the shown text holds the word.
    static int32_t positionAfter(ADocModel* model, const char* word)
    {
        int32_t low = 0, high = model->modelLength();
        while (low < high) {
            const int32_t middle = low + (high - low) / 2;
            if (std::string(model->getText(ARange{0, middle}).text()).find(word) != std::string::npos)
                high = middle;
            else
                low = middle + 1;
        }
        return low;
    }
};

TEST_F(ArticlePrint, TheSelectionPrintsAloneWithItsTableUnderTheTitle)
{
    ARendererView* view = showArticle(kTidesArticle);
    ASSERT_NE(view, nullptr);
    ADocModel* model = view->getRendererLayer()->getRenderer()->model();
    ASSERT_NE(model, nullptr);
    // From after the first paragraph's last word to after the table's last cell.
    const ARange selection{positionAfter(model, "galop."), positionAfter(model, "110")};
    ASSERT_LT(selection.start, selection.end);
    model->setSelectionRange(selection, 0);
    APrintProfile* profile = app->fFrame->getPrintProfile();
    for (int32_t key : {6, 7})
        profile->set(key, 0);

    struct Case
    {
        int32_t selectionOnly;
        bool wholeArticle;
    };
    for (const Case& c : {Case{1, false}, Case{0, true}}) {
        SCOPED_TRACE(c.selectionOnly);
        profile->set(5, c.selectionOnly);
        const std::string text = printed();
        // The title over the page, the selected paragraph and every cell of the table.
        for (const char* word : {"Mont-Saint-Michel", "pleine mer", "Coefficient", "Marnage", "mortes-eaux",
                                 "vives-eaux", "110"})
            EXPECT_NE(text.find(printtest::utf8Of(word)), std::string::npos) << word << "\n" << text;
        for (const char* word : {"Dans la baie", "rocher"})
            EXPECT_EQ(text.find(word) != std::string::npos, c.wholeArticle) << word << "\n" << text;
    }
    EXPECT_EQ(model->getSelectionRange().start, selection.start) << "the screen's selection is kept";
    EXPECT_EQ(model->getSelectionRange().end, selection.end);
}

// With the notes asked for, the reader's notes print after the whole article, their page
// numbered on from the article's.
// Printing where the disk is full (a file-size limit stands for it), in the program's
// world: the person is told the print failed, the PDF printed before stays as it was, no
// part of the new one is left, and the reader goes on.
class ArticlePrintOnAFullDisk : public ArticlePrint
{
protected:
    ArticlePrintOnAFullDisk() { fProgramsWorld = true; }
};

TEST_F(ArticlePrintOnAFullDisk, AFailedPrintIsToldAndKeepsTheEarlierFile)
{
    ARendererView* view = showArticle(kTidesArticle);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(printed().find("Mont-Saint-Michel"), std::string::npos);
    std::ifstream in(pdf, std::ios::binary);
    const std::string before((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(before.empty());
    vqtest::resetDisplayRecords();
    {
        vqtest::FileSizeLimit full(0);
        ASSERT_TRUE(full.set());
        vqtest::answerNextPrintDialog(vqtest::PrintAnswer{});
        run([&] { return app->fFrame->print(0); });
    }
    std::string told;
    for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes())
        told += box.text + "\n";
    EXPECT_NE(told.find("impression"), std::string::npos) << told;
    EXPECT_EQ(told.find("erreur interne"), std::string::npos) << told;
    std::ifstream again(pdf, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    EXPECT_FALSE(app->isQuitting());
}

// The articles' texts' catalogue damaged, in the program's world: an article shows
// without its text and the print asked of it ends nothing, the person told once at the
// start which file is at fault.
class ArticlePrintOfADamagedText : public ArticlePrint
{
protected:
    ArticlePrintOfADamagedText() { fProgramsWorld = true; }
    std::string damaged() const { return home.home() + "/installation/data/text_doc.of7"; }
    void beforeStart() override { apptest::damageFile(damaged(), apptest::Damage::kEmptied); }
};

TEST_F(ArticlePrintOfADamagedText, ThePrintOfTheArticleEndsNothing)
{
    ARendererView* view = showArticle(kTidesArticle);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(printed().find("Dans la baie"), std::string::npos);
    size_t naming = 0;
    for (const vqtest::ShownMessageBox& box : vqtest::shownMessageBoxes()) {
        EXPECT_EQ(box.text.find("erreur interne"), std::string::npos) << box.text;
        naming += box.text.find(damaged()) != std::string::npos;
    }
    EXPECT_EQ(naming, 1u);
    EXPECT_FALSE(app->isQuitting());
}

TEST_F(ArticlePrint, TheNotesPrintAfterTheArticle)
{
    ARendererView* view = showArticle(kTidesArticle);
    ASSERT_NE(view, nullptr);
    apptest::addNote(app, kTidesArticle, "Voir la digue 1/2");
    APrintProfile* profile = app->fFrame->getPrintProfile();
    profile->set(5, 0);
    profile->set(6, 0);
    profile->set(7, 1);
    const std::string text = printed();
    const size_t last = text.find("rocher"), note = text.find("Note 1 : Voir la digue 1/2");
    ASSERT_NE(last, std::string::npos) << text;
    ASSERT_NE(note, std::string::npos) << text;
    EXPECT_LT(last, note) << text;
    EXPECT_EQ(text.find("Dans la baie"), text.rfind("Dans la baie")) << "the article once\n" << text;
    // A page of its own, numbered on.
    EXPECT_LT(text.find("Page 1"), note) << text;
    EXPECT_NE(text.find("Page 2", note), std::string::npos) << text;
}

// Each of the reader's notes prints as a paragraph of its own, whether or not its text ends
// with a line break: read back with pdftotext's layout, each is a line of its own. Notes
// without one ran together on one line ("Voir la digueNote 2 : ...").
TEST_F(ArticlePrint, EachNotePrintsOnALineOfItsOwn)
{
    ARendererView* view = showArticle(kTidesArticle);
    ASSERT_NE(view, nullptr);
    const std::vector<std::string> notes = {"Voir la digue", "Relire le tableau\r\n", "Marnage 1/2"};
    for (const std::string& note : notes)
        apptest::addNote(app, kTidesArticle, note.c_str());
    APrintProfile* profile = app->fFrame->getPrintProfile();
    profile->set(5, 0);
    profile->set(6, 0);
    profile->set(7, 1);
    vqtest::answerNextPrintDialog(vqtest::PrintAnswer{});
    run([&] { return app->fFrame->print(0); });
    std::vector<std::string> lines;
    std::istringstream layout(vqtest::commandOutput("pdftotext -layout '" + pdf + "' -"));
    for (std::string line; std::getline(layout, line);) {
        const size_t first = line.find_first_not_of(" \f"), last = line.find_last_not_of(' ');
        if (first != std::string::npos)
            lines.push_back(line.substr(first, last - first + 1));
    }
    for (size_t n = 0; n < notes.size(); ++n) {
        std::string text = notes[n];
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        const std::string expected = "Note " + std::to_string(n + 1) + " : " + text;
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    }
}

// A sheet turned to landscape, in the print dialog or in the preview's page set-up, lays
// the article out on the turned sheet: the PDF's pages are landscape, the header rule and
// the text reach across its width, no word but the page number lies below the top of the
// footer (the PDF read back by pdftotext and pdftoppm), and the preview's page shows its
// text across the turned sheet. The header and the body kept the upright page's frame once they had been
// laid out on it: the rule and the text stopped at 70 % of the width, and text ran below
// the footer.
TEST_F(ArticlePrint, ALandscapeSheetTakesTheArticleAcrossItsWidthAndAboveItsFooter)
{
    ARendererView* view = showArticle(kRailwaysArticle);
    ASSERT_NE(view, nullptr);
    APrintProfile* profile = app->fFrame->getPrintProfile();
    for (int32_t key : {5, 6, 7})
        profile->set(key, 0);
    vqtest::PrintAnswer landscape;
    landscape.landscape = true;

    enum class Path { kPrintDialog, kPreviewSetUp };
    for (Path path : {Path::kPrintDialog, Path::kPreviewSetUp}) {
        SCOPED_TRACE(path == Path::kPrintDialog ? "the print dialog" : "the preview's page set-up");
        // The article laid out on the upright sheet first, as the preview counts it.
        vqtest::answerNextPrintDialog(vqtest::PrintAnswer{});
        run([&] { return app->fFrame->print(0); });
        ASSERT_EQ(printtest::sizesOf(pdf).front(), "595x842");
        if (path == Path::kPrintDialog) {
            vqtest::answerNextPrintDialog(landscape);
            run([&] { return app->fFrame->print(0); });
        } else {
            run([&] { return app->fFrame->print(1); });
            APreviewDlg* preview = APreviewDlg::current();
            ASSERT_NE(preview, nullptr);
            vqtest::answerNextPrintDialog(landscape);
            run([&] { return preview->dispatchMenuCommand(1011, nullptr); });
            // The preview's own page: turned, its rule and its text across the sheet.
            APreviewView* shown = preview->fPreviewView;
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->fPaperRect.right - shown->fPaperRect.left, 842);
            const printtest::GreyPage ink = maintest::previewGrey(shown->fBuffer);
            ASSERT_GT(ink.width, 0);
            int right = 0;
            for (int y = ink.height / 10; y < ink.height * 8 / 10; ++y)
                for (int x = 0; x < ink.width; ++x)
                    if (ink.dark(x, y))
                        right = std::max(right, x);
            EXPECT_GT(right, ink.width * 85 / 100) << "the text reaches across the turned sheet";
            vqtest::answerNextPrintDialog(landscape);
            run([&] { return preview->dispatchMenuCommand(1010, nullptr); });
        }
        // The article's turned table asks for the sheet it has: the text before it takes the
        // sheet chosen.
        const std::vector<std::string> sizes = printtest::sizesOf(pdf);
        ASSERT_FALSE(sizes.empty());
        EXPECT_EQ(sizes.front(), "842x595");
        const auto pages = printtest::pagesOf(pdf);
        ASSERT_FALSE(pages.empty());
        for (size_t page = 0; page < pages.size(); ++page) {
            SCOPED_TRACE("page " + std::to_string(page + 1));
            double footer = 0, right = 0;
            for (const printtest::Word& word : pages[page])
                if (word.text == "Page")
                    footer = word.yMin;
            ASSERT_GT(footer, 500) << "the footer's page number";
            for (const printtest::Word& word : pages[page]) {
                if (word.yMin < footer - 1)
                    right = std::max(right, word.xMax);
                else
                    EXPECT_TRUE(word.text == "Page" || word.text.find('/') != std::string::npos ||
                                std::isdigit(static_cast<unsigned char>(word.text[0])))
                        << word.text << " below the footer's top";
            }
            if (page == 0) {
                EXPECT_GT(right, 842 * 0.85) << "the first page's text reaches across the sheet";
                vqtest::TempDir grey;
                // At the printer's resolution: its rule is a dot thick.
                const printtest::GreyPage drawn = printtest::greyPageOf(pdf, 1, grey, 150);
                int widest = 0;
                for (int y = 0; y < drawn.height / 10; ++y) {
                    int run = 0;
                    for (int x = 0; x < drawn.width; ++x) {
                        run = drawn.dark(x, y) ? run + 1 : 0;
                        widest = std::max(widest, run);
                    }
                }
                EXPECT_GT(widest, drawn.width * 9 / 10) << "the header rule across the sheet";
            }
        }
        vqtest::answerNextPrintDialog(vqtest::PrintAnswer{});
        run([&] { return app->fFrame->print(0); });
    }
}

// The preview counts the pages of every printed part, and every printed footer then shows
// that total, whatever the parts: the article alone, the article and the notes on a page of
// their own, the selection alone.
TEST_F(ArticlePrint, ThePreviewCountsEveryPartAndTheFootersShowThatTotal)
{
    ARendererView* view = showArticle(kTidesArticle);
    ASSERT_NE(view, nullptr);
    apptest::addNote(app, kTidesArticle, "Voir la digue");
    ADocModel* model = view->getRendererLayer()->getRenderer()->model();
    ASSERT_NE(model, nullptr);
    model->setSelectionRange(ARange{positionAfter(model, "galop."), positionAfter(model, "110")}, 0);
    APrintProfile* profile = app->fFrame->getPrintProfile();
    profile->set(6, 0);

    struct Case
    {
        const char* what;
        int32_t selectionOnly, notes;
    };
    size_t articlePages = 0;
    for (const Case& c :
         {Case{"the article", 0, 0}, Case{"the article and the notes", 0, 1}, Case{"the selection", 1, 1}}) {
        SCOPED_TRACE(c.what);
        profile->set(5, c.selectionOnly);
        profile->set(7, c.notes);
        run([&] { return app->fFrame->print(1); });
        APreviewDlg* preview = APreviewDlg::current();
        ASSERT_NE(preview, nullptr);
        const size_t counted = static_cast<size_t>(preview->getPageCount());
        run([&] { return preview->close(); });
        printed();
        const auto pages = printtest::pagesOf(pdf);
        EXPECT_EQ(pages.size(), counted);
        EXPECT_EQ(printtest::sizesOf(pdf).size(), pages.size());
        for (size_t page = 0; page < pages.size(); ++page) {
            // The page number is the last "Page" of the page, in the footer.
            std::string number;
            for (size_t w = 0; w + 1 < pages[page].size(); ++w)
                if (pages[page][w].text == "Page")
                    number = pages[page][w + 1].text;
            EXPECT_EQ(number, std::to_string(page + 1) + "/" + std::to_string(pages.size())) << page;
        }
        if (c.notes == 0)
            articlePages = pages.size();
        else if (c.selectionOnly == 0)
            EXPECT_EQ(pages.size(), articlePages + 1) << "the notes on a page of their own";
    }
}

// The reader's own printer, as it starts: the preview's page is the sheet in points, as the
// printer lays its text out for it. Read with the framework before the reader turned to
// that scale, the printer kept the screen's resolution: the preview's page stood a third
// larger than the sheet and drew its words narrower than their room, letters apart.
class StartedReaderPrinter : public maintest::PrintedSampleTest
{
protected:
    void SetUp() override
    {
        setenv("VQ_PRINTER_PDF", pdf.c_str(), 1);
        installLayerHooks();
        apptest::installSample(home);
        app = apptest::startSample();
        ASSERT_NE(app->fFrame, nullptr);
        APrintingInstall();
    }
    void TearDown() override
    {
        gPrintServices = nullptr;
        unsetenv("VQ_PRINTER_PDF");
        apptest::uninstallSample(app);
        setNetAccess(nullptr);
        setOnlineService(nullptr);
    }
};

TEST_F(StartedReaderPrinter, ThePreviewsPageIsTheSheetThePdfPrints)
{
    APrinterSettings* printer = gGraphicSystem->getDefaultPrinter();
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->fLogicalRes, APoint(72, 72));
    ARendererView* view = showArticle(kTidesArticle);
    ASSERT_NE(view, nullptr);
    run([&] { return app->fFrame->print(1); });
    APreviewDlg* preview = APreviewDlg::current();
    ASSERT_NE(preview, nullptr);
    const ARect paper = preview->fPreviewView->fPaperRect;
    run([&] { return preview->close(); });
    vqtest::answerNextPrintDialog(vqtest::PrintAnswer{});
    run([&] { return app->fFrame->print(0); });
    const std::vector<std::string> sizes = printtest::sizesOf(pdf);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(std::to_string(paper.right - paper.left) + "x" + std::to_string(paper.bottom - paper.top),
              sizes.front());
}

// An article of the sample exported through the main frame's dialog, read back by
// LibreOffice: the title is a paragraph of its own, the summary comes before the text when
// asked, and every paragraph of the article stays one.
class ArticleExportToFile : public maintest::PrintedSampleTest
{
protected:
    // Exports through the dialog with those choices and answers LibreOffice's plain text.
    std::string exportedText(ARendererView* view, const char* name, bool summary)
    {
        AExportProfile* profile = app->fFrame->getExportProfile();
        profile->set(5, 0);
        profile->set(6, summary ? 1 : 0);
        profile->set(7, 0);
        profile->set(8, 1);
        profile->set(9, 0);
        run([&] { return app->fFrame->openExportDialog(view); });
        EXPECT_NE(gExportDialog, nullptr);
        if (!gExportDialog)
            return "";
        vqtest::answerNextFileDialog(vqtest::windowsPath(dir.file(std::string(name) + ".rtf")));
        run([&] { return gExportDialog->dispatchMenuCommand(1010, nullptr); });
        vqtest::commandOutput("cd '" + dir.path() + "' && HOME='" + dir.path() +
                              "' soffice --headless --convert-to txt:Text " + name + ".rtf >/dev/null 2>&1");
        std::ifstream in(dir.file(std::string(name) + ".txt"), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::vector<std::string> linesOf(const std::string& text)
    {
        std::vector<std::string> out;
        std::string line;
        std::istringstream in(text);
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.rfind("\xEF\xBB\xBF", 0) == 0)
                line.erase(0, 3);
            if (!line.empty())
                out.push_back(line);
        }
        return out;
    }
};

TEST_F(ArticleExportToFile, TheTitleAndTheSummaryAreParagraphsBeforeTheText)
{
    if (std::system("command -v soffice >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "soffice is not installed (Debian's libreoffice-writer-nogui)";
    // A title, sections with headings, and a summary.
    ARendererView* view = showArticle(kRailwaysArticle);
    ASSERT_NE(view, nullptr);
    const std::vector<std::string> plain = linesOf(exportedText(view, "sans_sommaire", false));
    ASSERT_GE(plain.size(), 3u);
    // The title part, then the article's own heading, each a paragraph, then its text.
    EXPECT_EQ(plain[0], "Les chemins de fer en France");
    EXPECT_EQ(plain[1], "Les chemins de fer en France");
    EXPECT_EQ(plain[2].rfind("Le chemin de fer est arriv", 0), 0u) << plain[2];

    ASSERT_EQ(app->fFrame->getExportProfile()->get(2), 1) << "the article offers its summary";
    const std::vector<std::string> summed = linesOf(exportedText(view, "avec_sommaire", true));
    ASSERT_GT(summed.size(), plain.size());
    EXPECT_EQ(summed[0], "Les chemins de fer en France");
    // The summary's headings come first, then the text with the same headings again.
    const auto first = std::find(summed.begin(), summed.end(), "Les voies des mines");
    ASSERT_NE(first, summed.end());
    EXPECT_NE(std::find(first + 1, summed.end(), "Les voies des mines"), summed.end());
    // The text's own first paragraph comes after the summary's lines.
    auto startsText = [](const std::string& line) {
        return line.rfind("Le chemin de fer est arriv", 0) == 0;
    };
    const auto plainText = std::find_if(plain.begin(), plain.end(), startsText);
    const auto summedText = std::find_if(summed.begin(), summed.end(), startsText);
    ASSERT_NE(plainText, plain.end());
    ASSERT_NE(summedText, summed.end());
    EXPECT_LT(first, summedText);
    EXPECT_GT(summedText - summed.begin(), plainText - plain.begin());
}

} // namespace
