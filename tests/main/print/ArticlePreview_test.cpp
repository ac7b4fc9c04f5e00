// The print preview of an article of the sample, in the application started on the sample
// with every layer installed, against the PDF the same article prints: the preview's page
// is the sheet in points, so each line the PDF prints lies in the same band of the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/records/appdataVQ.h"
#include "app/lists/lo_array.h"
#include "document/docbase/jqdocbase.h"
#include "main/printed_sample_support.h"
#include "panes/doc/DocJqcfPane.h"
#include "panes/docks/DockLCRPane.h"
#include "print/fpreview.h"

namespace {

// "Les phares de Bretagne": "phares" is found in the title and in the first two paragraphs.
constexpr int32_t kLighthousesArticle = 39;

class ArticlePreview : public maintest::PrintedSampleTest
{
protected:
    // The article on the search screen, the words of a search lit in it.
    void showLit(int32_t doc, const char* word)
    {
        auto* left = new ALeftPaneState();
        left->fExpand = 2;
        auto* state = new AppState(1, 2, new ADocState(0), left, new ARightPaneState(0, -1), nullptr, -1);
        state->setDocNo(doc);
        auto* search = new AVQLoSearchState;
        ALo* list = new ALoArray("1:5:5");
        AString filtered;
        app->getDataManager()->getDataSet(1)->getTextFilter().filterText(filtered, word, -1);
        list->fWords.addKey(filtered.text());
        search->setFullList(list);
        state->setSearchState(search);
        run([&] {
            app->fFrame->pushState(state, 1, 1);
            return gNoChangeCommand;
        });
    }
    // The preview's first page in grey, a pixel a point of the sheet, as the PDF's page.
    printtest::GreyPage previewedSheet()
    {
        printtest::GreyPage sheet;
        run([&] { return app->fFrame->print(1); });
        APreviewDlg* preview = APreviewDlg::current();
        EXPECT_NE(preview, nullptr);
        if (!preview)
            return sheet;
        APreviewView* view = preview->fPreviewView;
        const printtest::GreyPage page = maintest::previewGrey(view->fBuffer);
        EXPECT_GT(page.width, 0) << "the preview's page is read";
        // The page is the printable part of the sheet.
        const int left = view->fPageRect.left - view->fPaperRect.left,
                  top = view->fPageRect.top - view->fPaperRect.top;
        sheet.width = view->fPaperRect.right - view->fPaperRect.left;
        sheet.height = view->fPaperRect.bottom - view->fPaperRect.top;
        sheet.pixels.assign(static_cast<size_t>(sheet.width) * static_cast<size_t>(sheet.height), 255);
        for (int y = 0; y < page.height && y + top < sheet.height; ++y)
            for (int x = 0; x < page.width && x + left < sheet.width; ++x)
                sheet.pixels[static_cast<size_t>(y + top) * static_cast<size_t>(sheet.width) +
                             static_cast<size_t>(x + left)] =
                    page.pixels[static_cast<size_t>(y) * static_cast<size_t>(page.width) +
                                static_cast<size_t>(x)];
        run([&] { return preview->close(); });
        return sheet;
    }
};

// The words of a page that pdftotext puts on one line with the word given.
std::vector<printtest::Word> lineHolding(const std::vector<printtest::Word>& page, const std::string& word)
{
    std::vector<printtest::Word> line;
    for (const printtest::Word& w : page)
        if (w.text == word) {
            for (const printtest::Word& other : page)
                if (other.yMin < w.yMax && other.yMax > w.yMin)
                    line.push_back(other);
            break;
        }
    return line;
}

// The blanks of two columns or more between the first word's left and the last word's right
// of a printed line, on a page in grey: a column is blank when no pixel of the line's band
// is darker than seven eighths of white (the edges of the letters are greys).
int blanksOf(const printtest::GreyPage& page, const std::vector<printtest::Word>& line)
{
    const int left = static_cast<int>(line.front().xMin), right = static_cast<int>(line.back().xMax) + 1;
    const int top = static_cast<int>(line.front().yMin), bottom = static_cast<int>(line.front().yMax) + 1;
    int blanks = 0, blank = 0;
    bool inked = false;
    for (int x = std::max(left - 2, 0); x < std::min(right + 2, page.width); ++x) {
        bool ink = false;
        for (int y = std::max(top, 0); y < std::min(bottom, page.height) && !ink; ++y)
            ink = page.pixels[static_cast<size_t>(y) * page.width + x] < 224;
        if (ink) {
            if (inked && blank >= 2)
                ++blanks;
            inked = true;
            blank = 0;
        } else {
            ++blank;
        }
    }
    return blanks;
}

// A lit word is a run of text of its own. At the larger text sizes the preview's page drew
// it wider than the printer's room, over the space that begins the next run, and the words
// ran together ("Les pharesen mer"); the PDF kept them apart. At every size of the article's
// text the preview's lines show as many blanks between their words as the PDF's, and so
// does the PDF's page drawn by pdftoppm.
TEST_F(ArticlePreview, ALitWordKeepsItsBlankAtEveryTextSize)
{
    showLit(kLighthousesArticle, "phares");
    auto* pane = objectCast<DocJqcfPane>(app->fDockLCRPane->fDocJqcfPane);
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(pane->hasHits());
    // The tests' printer, and the reader's own as it starts (300 dots per inch).
    for (const char* dpi : {"150", "300"}) {
        setenv("VQ_PRINTER_DPI", dpi, 1);
        gGraphicSystem->setDefaultPrinter(APrinterSettings::makeDefault());
        // A- twice, then A+ up to the largest size, A+ twice.
        while (pane->canReduceFont())
            pane->changeFontSize(-1);
        for (const int16_t size : {-2, -1, 0, 1, 2}) {
            if (size != pane->fFontStep)
                pane->changeFontSize(1);
            drain();
            ASSERT_EQ(pane->fFontStep, size);
            SCOPED_TRACE(std::string(dpi) + " dpi, text size " + std::to_string(size));
            const printtest::GreyPage preview = previewedSheet();
            ASSERT_GT(preview.width, 0);
            vqtest::answerNextPrintDialog(vqtest::PrintAnswer{});
            run([&] { return app->fFrame->print(0); });
            const auto pages = printtest::pagesOf(pdf);
            ASSERT_FALSE(pages.empty());
            const printtest::GreyPage paper = printtest::greyPageOf(pdf, 1, dir);
            // A4 is 595.3 points wide: pdftoppm draws 596 pixels.
            ASSERT_NEAR(paper.width, preview.width, 1);
            for (const char* after : {"en", "que"}) {
                SCOPED_TRACE(std::string("the line of \"phares ") + after + "\"");
                const std::vector<printtest::Word> line = lineHolding(pages.front(), after);
                ASSERT_GT(line.size(), 3u);
                EXPECT_EQ(blanksOf(paper, line), static_cast<int>(line.size()) - 1) << "on the paper";
                EXPECT_EQ(blanksOf(preview, line), static_cast<int>(line.size()) - 1)
                    << "on the preview's page";
            }
        }
    }
}

} // namespace
