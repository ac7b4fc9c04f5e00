// An article of the sample printed from the main frame, in the application started on the
// sample with every layer installed: the print choice "selection only" prints the selected
// paragraph, picture and table under the document's title, and nothing else of the
// article; without it the whole article prints. The pages are read back from the PDF
// printer's file.
#include <gtest/gtest.h>

#include <string>

#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "document/gmodel.h"
#include "document/grender.h"
#include "document/gviews.h"
#include "main/printed_sample_support.h"
#include "print/fpreview.h"
#include "support/command_output.h"

namespace {

// "Les marees du Mont-Saint-Michel": a paragraph, a second one, a picture, a table whose
// words are found nowhere else, then a last paragraph.
constexpr int32_t kTidesArticle = 40;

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

} // namespace
