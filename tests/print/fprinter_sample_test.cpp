// The sample's long article printed as the reader prints it: read from the built sample
// base, laid out with the sample's styles in a renderer view, printed through the print
// dialog into the PDF printer and read back. Its wide table asks for a landscape page
// between portrait ones; the preview counts the pages the footers then show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "document/description/mapping_desc.h"
#include "document/docbase/jqdata.h"
#include "document/docbase/jqdocbase.h"
#include "document/hits/ghilite.h"
#include "document/hits/ghilite_words.h"
#include "document/lines/gfrag.h"
#include "document/lines/glines.h"
#include "document/model/gmodel.h"
#include "document/model/gparser.h"
#include "document/model/greader.h"
#include "document/model/gstyles.h"
#include "document/tables/jqtab.h"
#include "document/views/gviews.h"
#include "framework/application/fappli.h"
#include "framework/drawing/fdraw_picture.h"
#include "fw_support.h"
#include "fw_window_support.h"
#include "pdf_support.h"
#include "platform/testing/testing.h"
#include "preview_support.h"
#include "print/fpreview.h"
#include "print/fprinter.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

namespace {

using printtest::utf8Of;

const char kTitle[] = "Les chemins de fer en France";
// A word found only in the article's table.
const char kTableWord[] = "Arzviller";

struct SampleArticle
{
    std::string title, text;
};

// The article of that title as the sample base stores it, with its heading.
SampleArticle readSampleArticle(const std::string& title)
{
    const std::string folder = VQ_BUILD_DIR "/samples";
    JQ_CommonRef* record = nullptr;
    SampleArticle found;
    const int32_t rc = JQ_OpenDescFile(vqtest::windowsPath(folder + "/vastoria.sgm").c_str(), &record,
                                       nullptr, vqtest::windowsPath(folder).c_str());
    EXPECT_EQ(rc, 0) << JQ_LastErrorText;
    if (rc != 0)
        return found;
    JQ_InstallDataAccess();
    {
        JQDocBase docBase;
        docBase.attach(record);
        std::unique_ptr<JQAccessor> access(docBase.makeAccessor("VQ:ART,VQ:TIT", nullptr));
        for (int32_t n = 0; n < access->getDocCount(1) && found.text.empty(); ++n) {
            AString heading;
            access->getDocField(heading, 1, n, 0);
            if (title == heading.text()) {
                AString text;
                access->getDocField(text, 0, n, 0);
                found = {heading.text(), std::string(text.text(), text.length())};
            }
        }
    }
    JQ_CloseDescFile(&record);
    return found;
}

// The first words (up to six) of each paragraph of running text (tables left out), in order, with
// the markup's codes removed: what must come out once each, in this order.
std::vector<std::string> paragraphOpenings(const std::string& markup)
{
    std::vector<std::string> openings;
    size_t start = 0;
    while (start < markup.size()) {
        size_t end = markup.find('\n', start);
        if (end == std::string::npos)
            end = markup.size();
        const std::string line = markup.substr(start, end - start);
        start = end + 1;
        if (line.find("/&") != std::string::npos)
            continue;
        std::string plain;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '/' && i + 1 < line.size())
                ++i;
            else if (line[i] != '\r')
                plain += line[i];
        }
        std::vector<std::string> words;
        size_t at = 0;
        while (words.size() < 6 && at < plain.size()) {
            const size_t from = plain.find_first_not_of(' ', at);
            if (from == std::string::npos)
                break;
            const size_t to = std::min(plain.find(' ', from), plain.size());
            words.push_back(plain.substr(from, to - from));
            at = to;
        }
        if (words.size() >= 3) {
            std::string opening = words[0];
            for (size_t w = 1; w < words.size(); ++w)
                opening += " " + words[w];
            openings.push_back(utf8Of(opening));
        }
    }
    return openings;
}

// What a printed page shows: the header's line, the body's words and the footer's number.
struct PrintedPage
{
    std::string header, body, number;
    double headerLeft = 0, headerRight = 0, headerBottom = 0;
};

std::string decoded(std::string text)
{
    const std::pair<const char*, const char*> entities[] = {
        {"&apos;", "'"}, {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities)
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
            text.replace(at, std::strlen(from), to);
    return text;
}

std::vector<PrintedPage> printedPages(const std::string& pdf)
{
    std::vector<PrintedPage> out;
    for (const auto& words : printtest::pagesOf(pdf)) {
        PrintedPage page;
        if (words.empty()) {
            out.push_back(page);
            continue;
        }
        // The header is the first line; the footer's "Page n" the lowest "Page".
        const double headerLine = words[0].yMax;
        size_t footer = words.size();
        for (size_t i = 0; i < words.size(); ++i)
            if (words[i].text == "Page" && (footer == words.size() || words[i].yMin >= words[footer].yMin))
                footer = i;
        page.headerLeft = 1e9;
        for (size_t i = 0; i < words.size(); ++i) {
            const printtest::Word& w = words[i];
            const std::string text = decoded(w.text);
            if (w.yMin < headerLine) {
                page.header += (page.header.empty() ? "" : " ") + text;
                page.headerLeft = std::min(page.headerLeft, w.xMin);
                page.headerRight = std::max(page.headerRight, w.xMax);
                page.headerBottom = std::max(page.headerBottom, w.yMax);
            } else if (i == footer) {
                if (i + 1 < words.size() && std::abs(words[i + 1].yMax - w.yMax) < 3)
                    page.number = words[++i].text;
            } else {
                page.body += (page.body.empty() ? "" : " ") + text;
            }
        }
        out.push_back(page);
    }
    return out;
}

// The words of a text, sorted.
std::vector<std::string> wordsOf(const std::string& text)
{
    std::vector<std::string> words;
    size_t at = 0;
    while ((at = text.find_first_not_of(' ', at)) != std::string::npos) {
        const size_t end = std::min(text.find(' ', at), text.size());
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    std::sort(words.begin(), words.end());
    return words;
}

// The article's view in its pane: the header is the article's title, as the pane showing
// it gives; a hook runs before each page is drawn.
class ArticleView : public AStandardView
{
public:
    ArticleView(AComponent* owner, const AResizeRect& frame) : AStandardView(owner, 0, frame) {}

    void getPrintHeader(AString& text) override { text = fTitle.c_str(); }
    void printPage(const ARect& rect, int16_t page, int16_t draw) override
    {
        if (draw && fOnPage)
            fOnPage(page);
        AStandardView::printPage(rect, page, draw);
    }

    std::string fTitle;
    std::function<void(int16_t)> fOnPage;
};

class SampleArticlePrintTest : public fwtest::FrameworkTest
{
protected:
    // The article printed, and the paragraphs it has at least.
    virtual std::string articleTitle() const { return kTitle; }
    virtual size_t leastParagraphs() const { return 20; }

    void SetUp() override
    {
        FrameworkTest::SetUp();
        settings = printtest::usePdfPrinter(pdf);
        ASSERT_NE(settings, nullptr);

        article = readSampleArticle(articleTitle());
        ASSERT_FALSE(article.text.empty()) << "the sample has the article " << articleTitle();
        openings = paragraphOpenings(article.text);
        ASSERT_GE(openings.size(), leastParagraphs());
        styles = std::make_unique<JqStyles>(
            APath(vqtest::windowsPath(VQ_BUILD_DIR "/samples/vqstyles.xml").c_str()), 0);
        window = new fwtest::TestWindow(app, 420, 340);
        view = initObject(new ArticleView(window->view, AResizeRect(ARect(0, 0, 420, 340))));
        view->fTitle = article.title;
        ARendererLayer* layer = view->getRendererLayer();
        ASSERT_NE(layer, nullptr);
        auto* renderer = new ATextList(layer, ARect(0, 0, 420, 340), nullptr);
        layer->setRenderer(renderer);
        // Article text, with its tables, in the article style sheet.
        auto* fragments = new AFragParser('/');
        fragments->setFragmentMaker(new ATableFragMaker('*'));
        auto* reader = new AStringReader(article.text.c_str(), static_cast<int32_t>(article.text.size()));
        renderer->setModel(new ADocModel(new ATextParser(reader), fragments, nullptr));
        renderer->setStyleSheet(styles->getStyleSheet(1));
        view->show();
        app->processPending();
        vqtest::resetDisplayRecords();
    }
    void TearDown() override
    {
        delete window;
        app->setInstanceHandle(nullptr);
        if (library)
            FreeLibrary(library);
        styles.reset();
        printtest::dropPdfPrinter();
        FrameworkTest::TearDown();
    }
    void print(int copies, bool collate)
    {
        vqtest::PrintAnswer answer;
        answer.copies = copies;
        answer.collate = collate;
        vqtest::answerNextPrintDialog(answer);
        EXPECT_EQ(view->dispatchMenuCommand(18, nullptr), gNoChangeCommand);
        app->processPending();
    }

    // Checks one copy of the article: every page headed by the title, numbered in turn
    // ("n" or "n/total"), the paragraphs once each and in order, the table alone on the one
    // landscape page between portrait ones. Answers the number of that page (0-based).
    size_t checkCopy(const std::vector<PrintedPage>& pages, const std::vector<std::string>& sizes, int total)
    {
        const size_t n = pages.size();
        EXPECT_GE(n, 4u) << "a long article";
        for (size_t p = 0; p < n; ++p) {
            EXPECT_EQ(pages[p].header, utf8Of(kTitle)) << "page " << p + 1;
            const std::string number = std::to_string(p + 1);
            EXPECT_EQ(pages[p].number, total ? number + "/" + std::to_string(total) : number)
                << "page " << p + 1;
        }
        size_t previous = 0;
        for (const std::string& opening : openings) {
            std::vector<size_t> where;
            for (size_t p = 0; p < n; ++p)
                if (pages[p].body.find(opening) != std::string::npos)
                    where.push_back(p);
            EXPECT_EQ(where.size(), 1u) << opening;
            if (where.size() == 1) {
                EXPECT_GE(where[0], previous) << opening;
                previous = where[0];
            }
        }
        size_t landscape = n;
        for (size_t p = 0; p < n; ++p) {
            const bool table = pages[p].body.find(kTableWord) != std::string::npos;
            const bool wide = p < sizes.size() && sizes[p] == "842x595";
            EXPECT_EQ(table, wide) << "page " << p + 1 << " " << (p < sizes.size() ? sizes[p] : "");
            if (!wide && p < sizes.size()) {
                EXPECT_EQ(sizes[p], "595x842") << "page " << p + 1;
            }
            if (table)
                landscape = p;
        }
        EXPECT_GT(landscape, 0u);
        EXPECT_LT(landscape + 1, n) << "portrait pages follow the table";
        return landscape;
    }

    vqtest::TempDir dir;
    std::string pdf = dir.file("article.pdf");
    APrinterSettings* settings = nullptr;
    SampleArticle article;
    std::vector<std::string> openings;
    std::unique_ptr<JqStyles> styles;
    HMODULE library = nullptr;
    fwtest::TestWindow* window = nullptr;
    ArticleView* view = nullptr;
};

TEST_F(SampleArticlePrintTest, CopiesOfTheArticleKeepTheirOrderAndTheirLandscapeTable)
{
    struct Case
    {
        int copies;
        bool collate;
    } cases[] = {{2, true}, {3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.copies);
        vqtest::resetDisplayRecords();
        print(c.copies, c.collate);
        EXPECT_TRUE(vqtest::shownMessageBoxes().empty());
        const std::vector<PrintedPage> pages = printedPages(pdf);
        const std::vector<std::string> sizes = printtest::sizesOf(pdf);
        ASSERT_EQ(sizes.size(), pages.size());
        ASSERT_EQ(pages.size() % c.copies, 0u);
        const size_t perCopy = pages.size() / c.copies;
        // One copy after the other, or each page repeated in turn.
        std::vector<PrintedPage> copy;
        std::vector<std::string> copySizes;
        for (size_t p = 0; p < perCopy; ++p) {
            const size_t at = c.collate ? p : p * c.copies;
            copy.push_back(pages[at]);
            copySizes.push_back(sizes[at]);
            for (int k = 1; k < c.copies; ++k) {
                const size_t again = c.collate ? p + k * perCopy : p * c.copies + k;
                // The same words: their order as read back may differ between two
                // copies of a table, whose cells' text lands a fraction of a point apart.
                EXPECT_EQ(wordsOf(pages[again].body), wordsOf(pages[at].body)) << "page " << again + 1;
                EXPECT_EQ(pages[again].number, pages[at].number) << "page " << again + 1;
                EXPECT_EQ(sizes[again], sizes[at]) << "page " << again + 1;
            }
        }
        // The renderer cannot tell its pages before printing: the footers give the number
        // alone.
        const size_t landscape = checkCopy(copy, copySizes, 0);
        EXPECT_EQ(settings->getOrientation(), 1) << "the printer is back in portrait";

        // The title is centred over its rule on a portrait page and on the turned one.
        const struct
        {
            size_t page;
            double width;
        } headed[] = {{0, 595.28}, {landscape, 841.89}};
        for (const auto& h : headed) {
            const PrintedPage& page = copy[h.page];
            EXPECT_NEAR((page.headerLeft + page.headerRight) / 2, h.width / 2, 20.0) << h.page;
            const size_t printed = c.collate ? h.page : h.page * c.copies;
            const int rule = printtest::ruleRowOf(pdf, static_cast<int>(printed) + 1, dir);
            EXPECT_GT(rule, page.headerBottom - 2) << h.page;
            EXPECT_LT(rule, page.headerBottom + 12) << h.page;
        }
    }
}

TEST_F(SampleArticlePrintTest, ThePreviewCountsThePagesThatTheFootersThenShow)
{
    printtest::usePreviewTemplates(app, dir, &library);
    APreviewDlg* dialog = objectCast<APreviewDlg>(loadComponent(view, "TestPreview", 0));
    ASSERT_NE(dialog, nullptr);
    // The program's own texts again (the page-number format among them) once the test's
    // template is read.
    app->setInstanceHandle(nullptr);
    APreviewView* preview = dialog->fPreviewView;
    ASSERT_NE(preview, nullptr);
    dialog->recountPages();
    const int16_t count = dialog->getPageCount();
    EXPECT_GE(count, 4);
    EXPECT_EQ(view->countPrintPages(ARect()), count) << "the view keeps the count";
    // Stepping through the preview, the sheet lies on its side once.
    dialog->gotoPage(0, 1);
    std::vector<int16_t> wide;
    for (int16_t page = 0; page < count; ++page) {
        EXPECT_EQ(preview->fCurrentPage, page);
        const ARect& paper = preview->fPaperRect;
        if (paper.right - paper.left > paper.bottom - paper.top)
            wide.push_back(page);
        if (page + 1 < count)
            dialog->dispatchMenuCommand(1014, nullptr);
    }
    ASSERT_EQ(wide.size(), 1u);
    AComponent::doCommand(dialog->close());
    app->processPending();
    EXPECT_EQ(settings->getOrientation(), 1) << "the preview leaves the printer in portrait";

    print(1, true);
    EXPECT_TRUE(vqtest::shownMessageBoxes().empty());
    const std::vector<PrintedPage> pages = printedPages(pdf);
    ASSERT_EQ(pages.size(), static_cast<size_t>(count)) << "the preview counted what prints";
    EXPECT_EQ(checkCopy(pages, printtest::sizesOf(pdf), count), static_cast<size_t>(wide[0]));
}

// The lines of ink of a page's picture, top to bottom: their rows and the columns their ink
// spans.
struct InkLine
{
    int top, bottom, left, right;
};

std::vector<InkLine> inkLines(const std::vector<uint8_t>& dark, int width, int height)
{
    std::vector<InkLine> lines;
    for (int y = 0; y < height;) {
        auto rowLeft = [&](int row) {
            for (int x = 0; x < width; ++x)
                if (dark[static_cast<size_t>(row * width + x)])
                    return x;
            return -1;
        };
        if (rowLeft(y) < 0) {
            ++y;
            continue;
        }
        InkLine line{y, y, width, -1};
        for (; y < height && rowLeft(y) >= 0; ++y) {
            line.bottom = y;
            for (int x = 0; x < width; ++x)
                if (dark[static_cast<size_t>(y * width + x)]) {
                    line.left = std::min(line.left, x);
                    line.right = std::max(line.right, x);
                }
        }
        lines.push_back(line);
    }
    return lines;
}

// A page as the preview shows it at full size and as the PDF prints it, rendered at the same
// resolution: the dark pixels of the printable page, row by row, in the same places.
struct PageInk
{
    int width = 0, height = 0;
    std::vector<uint8_t> shown, printed;
};

// The rows (transposed: the columns) of a picture that are dark across more than half its
// width, a rule of adjacent rows counted once, at its first.
std::vector<int> ruleRows(const std::vector<uint8_t>& dark, int width, int height, bool columns = false)
{
    std::vector<int> rules;
    const int lines = columns ? width : height, across = columns ? height : width;
    bool previous = false;
    for (int i = 0; i < lines; ++i) {
        int count = 0;
        for (int j = 0; j < across; ++j)
            count += dark[static_cast<size_t>(columns ? j * width + i : i * width + j)];
        const bool rule = count > across / 2;
        if (rule && !previous)
            rules.push_back(i);
        previous = rule;
    }
    return rules;
}

// The first page's lines of ink (header, title, paragraphs) have the rows and the extent
// that the PDF's first page gives them. Text measured on the printer and drawn with its
// advances unscaled ran letter by letter off the page's right edge, and a line placed in
// the printer's units stood far below and right of its place.
void expectSameLines(const PageInk& ink, size_t count)
{
    const std::vector<InkLine> expected = inkLines(ink.printed, ink.width, ink.height);
    const std::vector<InkLine> drawn = inkLines(ink.shown, ink.width, ink.height);
    ASSERT_GE(expected.size(), count) << "header, title and paragraphs";
    ASSERT_GE(drawn.size(), count);
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE("line " + std::to_string(i + 1));
        EXPECT_NEAR(drawn[i].top, expected[i].top, 3);
        EXPECT_NEAR(drawn[i].bottom, expected[i].bottom, 3);
        EXPECT_NEAR(drawn[i].left, expected[i].left, 3);
        // Screen and printer glyphs differ a little in width: a line ends near its place.
        EXPECT_NEAR(drawn[i].right, expected[i].right, 12);
    }
}

// The sample's article with a table whose last column has a fixed width, for the plan in
// its last cell.
class FixedColumnPrintTest : public SampleArticlePrintTest
{
protected:
    std::string articleTitle() const override { return "Le syst\xE8me m\xE9trique"; }
    size_t leastParagraphs() const override { return 2; }
};

// The fixed column keeps on paper the room it has on the screen, against the page's width:
// its words print whole. Kept in the printer's dots, it was a sliver where "mille mètres"
// and "un millième de mètre" broke letter by letter.
TEST_F(FixedColumnPrintTest, AColumnOfAFixedWidthPrintsItsWordsWhole)
{
    print(1, true);
    EXPECT_TRUE(vqtest::shownMessageBoxes().empty());
    const auto pages = printtest::pagesOf(pdf);
    ASSERT_EQ(pages.size(), 1u);
    std::vector<std::string> words;
    double tableLeft = 1e9, fixedLeft = 1e9, right = 0;
    for (const printtest::Word& word : pages[0]) {
        words.push_back(word.text);
        right = std::max(right, word.xMax);
        if (word.text == "Longueur")
            tableLeft = word.xMin;
        if (word.text == "mille" || word.text == "unit\xC3\xA9")
            fixedLeft = std::min(fixedLeft, word.xMin);
    }
    const auto count = [&](const char* text) { return std::count(words.begin(), words.end(), text); };
    EXPECT_EQ(count("m\xC3\xA8tres"), 2) << "\"mille mètres\" and \"dix mètres\" whole";
    EXPECT_EQ(count("milli\xC3\xA8me"), 1) << "\"un millième de mètre\" whole";
    EXPECT_EQ(count("unit\xC3\xA9"), 1);
    // The screen gives the column 120 of the table's some 500 pixels; on paper it takes a
    // like share of the table's width (which the running text's lines fill), not a few
    // hundredths of it.
    ASSERT_LT(tableLeft, fixedLeft);
    ASSERT_LT(fixedLeft, right);
    const double share = (right - fixedLeft) / (right - tableLeft);
    EXPECT_GT(share, 0.15) << "the fixed column from " << fixedLeft << " in a table from " << tableLeft
                           << " to " << right;
    EXPECT_LT(share, 0.45);
}

class SamplePreviewTest : public SampleArticlePrintTest
{
protected:
    // The preview's page of that number (0-based) at a zoom; at full size, beside the same
    // page of the PDF.
    PageInk previewAndPrint(int16_t number, int16_t zoom = 100)
    {
        PageInk ink;
        auto* sheet = new fwtest::TestWindow(app, 900, 900);
        auto* preview = initObject(new APreviewView(sheet->view, 1002, AResizeRect(ARect(0, 0, 900, 900))));
        preview->setMargins(APoint(0, 0));
        preview->setSource(view);
        preview->showPage(number, 0);
        preview->setZoom(zoom);
        EXPECT_EQ(preview->fCurrentPage, number);
        EXPECT_EQ(preview->fZoom, zoom);
        preview->show();
        app->processPending();
        sheet->update();
        const std::vector<uint32_t> shot = sheet->pixels();
        const ARect image = preview->fImageFrame;
        ink.width = std::min(image.right, sheet->width) - image.left;
        ink.height = std::min(image.bottom, sheet->height) - image.top;
        // The preview's picture is the printable page; the PDF's the whole sheet.
        const int dx = preview->fImageFrame.left - preview->fPaperFrame.left;
        const int dy = preview->fImageFrame.top - preview->fPaperFrame.top;
        deleteObject(preview);
        if (ink.width <= 0 || ink.height <= 0) {
            delete sheet;
            ADD_FAILURE() << "the preview shows no page";
            return {};
        }
        ink.shown.resize(static_cast<size_t>(ink.width * ink.height));
        for (int y = 0; y < ink.height; ++y)
            for (int x = 0; x < ink.width; ++x) {
                const uint32_t p = shot[static_cast<size_t>((image.top + y) * sheet->width + image.left + x)];
                ink.shown[static_cast<size_t>(y * ink.width + x)] =
                    ((p >> 16 & 0xFF) + (p >> 8 & 0xFF) + (p & 0xFF)) < 3 * 128;
            }
        delete sheet;
        if (zoom != 100)
            return ink;

        print(1, true);
        const printtest::GreyPage page = printtest::greyPageOf(pdf, number + 1, dir);
        EXPECT_GT(page.width, 0);
        ink.printed.resize(ink.shown.size());
        for (int y = 0; y < ink.height && y + dy < page.height; ++y)
            for (int x = 0; x < ink.width && x + dx < page.width; ++x)
                ink.printed[static_cast<size_t>(y * ink.width + x)] = page.dark(x + dx, y + dy);
        return ink;
    }
};

TEST_F(SamplePreviewTest, ThePreviewDrawsTheFirstPageWhereThePdfPrintsIt)
{
    const PageInk ink = previewAndPrint(0);
    ASSERT_GT(ink.width, 500);
    ASSERT_GT(ink.height, 400);
    expectSameLines(ink, 6);
}

// A picture between two paragraphs: the preview draws it where the PDF prints it, in the
// room the page keeps for it under the first paragraph. Placed in the printer's units on the
// preview's page, it stood far below its room, over the text after it.
TEST_F(SamplePreviewTest, ThePreviewDrawsAPictureWhereThePdfPrintsIt)
{
    // A dark picture of the program's (the article header's title band), as the style
    // file's bitmap 7.
    AStyleSheet* sheet = styles->getStyleSheet(1);
    ASSERT_NE(sheet, nullptr);
    sheet->setBitmap(7, APictureSpec(1136, 1, false, 0));
    static const char text[] =
        "/CUne image/$/AUne ligne avant l'image./$/$/!7!//$/$/AUne ligne apr\xE8s l'image.";
    ARenderer* renderer = view->getRendererLayer()->getRenderer();
    auto* fragments = new AFragParser('/');
    fragments->setFragmentMaker(new ATableFragMaker('*'));
    renderer->setModel(new ADocModel(
        new ATextParser(new AStringReader(text, static_cast<int32_t>(sizeof text - 1))), fragments, nullptr));
    app->processPending();
    const PageInk ink = previewAndPrint(0);
    ASSERT_GT(ink.width, 500);
    // The header, the title, the first line, the picture and the last line.
    expectSameLines(ink, 5);
}

TEST_F(SamplePreviewTest, ThePreviewDrawsTheTableOfTheTurnedPageWhereThePdfPrintsIt)
{
    print(1, true);
    const std::vector<std::string> sizes = printtest::sizesOf(pdf);
    const auto wide = std::find(sizes.begin(), sizes.end(), "842x595");
    ASSERT_NE(wide, sizes.end());
    const int16_t number = static_cast<int16_t>(wide - sizes.begin());
    const PageInk full = previewAndPrint(number);
    ASSERT_GT(full.width, full.height) << "the page lies on its side";
    // The table's rules where the PDF has them: a rule one printer dot wide scaled to nothing
    // on the preview's page, and only the rows whose rounding gave it a pixel kept theirs, so
    // that rows ran into each other.
    const std::vector<int> rows = ruleRows(full.printed, full.width, full.height);
    ASSERT_GE(rows.size(), 10u) << "a rule over each of the table's rows";
    // The rows of the rules, as pixels of each picture.
    const auto band = [](const PageInk& ink, const std::vector<uint8_t>& dark, int top, int bottom) {
        std::vector<uint8_t> out;
        for (int y = top; y <= bottom; ++y)
            out.insert(out.end(), dark.begin() + y * ink.width, dark.begin() + (y + 1) * ink.width);
        return out;
    };
    const std::vector<int> columns = ruleRows(band(full, full.printed, rows.front(), rows.back()), full.width,
                                              rows.back() - rows.front() + 1, true);
    ASSERT_GE(columns.size(), 9u) << "the table's eight columns";
    // At full size and at the sizes that show the whole page in the preview's window, where
    // a page shrunk to fit dropped the rules that fell between the pixels it kept.
    for (const int16_t zoom : {100, 90, 66}) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        const PageInk ink = zoom == 100 ? full : previewAndPrint(number, zoom);
        const auto scaled = [&](int at) { return at * zoom / 100; };
        // The page is laid out in the printer's units and only then scaled for the screen:
        // each rule lies where the printed one does, within the rounding of its own place.
        // Rows laid out at the preview's resolution drifted by pixels down the table.
        const int near = 1;
        const std::vector<int> drawnRows = ruleRows(ink.shown, ink.width, ink.height);
        ASSERT_EQ(drawnRows.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_NEAR(drawnRows[i], scaled(rows[i]), near) << "rule " << i + 1;
        // Its columns' rules, within the table.
        const std::vector<int> drawnColumns =
            ruleRows(band(ink, ink.shown, drawnRows.front(), drawnRows.back()), ink.width,
                     drawnRows.back() - drawnRows.front() + 1, true);
        // The rule at the page's right edge may fall just past it.
        ASSERT_GE(drawnColumns.size() + 1, columns.size());
        for (size_t i = 0; i + 1 < columns.size(); ++i)
            EXPECT_NEAR(drawnColumns[i], scaled(columns[i]), near) << "column rule " << i + 1;
    }
}

// Every cell of the turned page's table that the PDF prints text in shows text in the
// preview too. A cell clipped to the device's clip met in the layout's units lost its text
// past the first third of the page.
TEST_F(SamplePreviewTest, ThePreviewDrawsTheTextOfEveryCellOfTheTurnedTable)
{
    print(1, true);
    const std::vector<std::string> sizes = printtest::sizesOf(pdf);
    const auto wide = std::find(sizes.begin(), sizes.end(), "842x595");
    ASSERT_NE(wide, sizes.end());
    const PageInk ink = previewAndPrint(static_cast<int16_t>(wide - sizes.begin()));
    const std::vector<int> rows = ruleRows(ink.printed, ink.width, ink.height);
    ASSERT_GE(rows.size(), 10u);
    std::vector<uint8_t> table;
    for (int y = rows.front(); y <= rows.back(); ++y)
        table.insert(table.end(), ink.printed.begin() + y * ink.width,
                     ink.printed.begin() + (y + 1) * ink.width);
    const std::vector<int> columns = ruleRows(table, ink.width, rows.back() - rows.front() + 1, true);
    ASSERT_GE(columns.size(), 9u);
    // The dark pixels inside a cell, its rules left out.
    const auto inside = [&](const std::vector<uint8_t>& dark, size_t row, size_t column) {
        int count = 0;
        for (int y = rows[row] + 3; y < rows[row + 1] - 2; ++y)
            for (int x = columns[column] + 3; x < columns[column + 1] - 2; ++x)
                count += dark[static_cast<size_t>(y * ink.width + x)];
        return count;
    };
    int written = 0;
    for (size_t row = 0; row + 1 < rows.size(); ++row)
        for (size_t column = 0; column + 1 < columns.size(); ++column)
            if (inside(ink.printed, row, column) > 4) {
                ++written;
                EXPECT_GT(inside(ink.shown, row, column), 4)
                    << "row " << row + 1 << ", column " << column + 1;
            }
    EXPECT_GE(written, 20) << "the table's cells of text";
}

// A search's hits print as plain text: on paper the text is black, and the hits' marking
// background (the article pane's 3, 21) would hide each of them under a black box. The
// printed page, read back through pdftotext and pdftoppm, shows each hit's word with no
// more ink than the same word's unmarked neighbours have.
TEST_F(SampleArticlePrintTest, SearchHitsPrintAsPlainTextNotAsBlackBoxes)
{
    auto* renderer = dynamic_cast<ATextList*>(view->getRendererLayer()->getRenderer());
    ASSERT_NE(renderer, nullptr);
    auto* fragments = new AFragParser('/');
    fragments->setFragmentMaker(new ATableFragMaker('*'));
    auto* reader = new AStringReader(article.text.c_str(), static_cast<int32_t>(article.text.size()));
    auto* hits = new AHiliteSet(new AWordHilite("France", " .,;:'()\n", ATextFilter()));
    renderer->setModel(new ADocModel(new ATextParser(reader), fragments, hits));
    renderer->fLayoutValues[0] = 3;
    renderer->fLayoutValues[1] = 21;
    renderer->fLayoutValues[2] = -1;
    renderer->layout();
    app->processPending();

    print(1, true);
    const std::vector<std::vector<printtest::Word>> pages = printtest::pagesOf(pdf);
    ASSERT_FALSE(pages.empty());
    const printtest::GreyPage page = printtest::greyPageOf(pdf, 1, dir);
    ASSERT_GT(page.width, 0);
    // The share of dark pixels in a word's box.
    const auto ink = [&](const printtest::Word& word) {
        int dark = 0, all = 0;
        for (int y = int(word.yMin) + 1; y < int(word.yMax) && y < page.height; ++y)
            for (int x = int(word.xMin) + 1; x < int(word.xMax) && x < page.width; ++x, ++all)
                dark += page.dark(x, y);
        return all ? double(dark) / all : 0.0;
    };
    const std::vector<printtest::Word>& words = pages[0];
    const double headerLine = words[0].yMax;
    int marked = 0;
    for (const printtest::Word& word : words) {
        if (word.yMin < headerLine || word.text.rfind("France", 0) != 0)
            continue;
        ++marked;
        EXPECT_LT(ink(word), 0.5) << "a hit at " << word.xMin << "," << word.yMin << " prints as a box";
    }
    EXPECT_GT(marked, 0) << "the first page names France";
}

TEST_F(SampleArticlePrintTest, ARangePrintsItsPagesAsTheWholeArticleHasThem)
{
    print(1, true);
    const std::vector<PrintedPage> whole = printedPages(pdf);
    const std::vector<std::string> wholeSizes = printtest::sizesOf(pdf);
    ASSERT_GE(whole.size(), 4u);
    // The pages before the range are laid out without output, the sheet turned for them.
    struct Case
    {
        int from, to;
    } cases[] = {{2, static_cast<int>(whole.size())}, {3, 3}, {2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "-" + std::to_string(c.to));
        vqtest::resetDisplayRecords();
        // A range goes to the printer without the dialog, whose page range is fixed.
        APrinter* printer = view->getPrinter();
        ASSERT_NE(printer, nullptr);
        const APrintRange range{static_cast<int16_t>(c.from - 1), static_cast<int16_t>(c.to - 1), 1, 1, 0};
        AComponent::doCommand(printer->printRange(view, range));
        deleteObject(printer);
        app->processPending();
        EXPECT_TRUE(vqtest::shownMessageBoxes().empty());
        const std::vector<PrintedPage> pages = printedPages(pdf);
        const std::vector<std::string> sizes = printtest::sizesOf(pdf);
        ASSERT_EQ(pages.size(), static_cast<size_t>(c.to - c.from + 1));
        ASSERT_EQ(sizes.size(), pages.size());
        for (size_t p = 0; p < pages.size(); ++p) {
            const PrintedPage& expected = whole[c.from - 1 + p];
            EXPECT_EQ(pages[p].number, expected.number);
            EXPECT_EQ(wordsOf(pages[p].body), wordsOf(expected.body)) << "page " << pages[p].number;
            EXPECT_EQ(sizes[p], wholeSizes[c.from - 1 + p]) << "page " << pages[p].number;
        }
        EXPECT_EQ(settings->getOrientation(), 1);
    }
}

TEST_F(SampleArticlePrintTest, ClosingTheProgressWindowOnTheTurnedPageCancelsAndRestoresThePrinter)
{
    const std::string before = "ancien contenu";
    {
        std::FILE* f = std::fopen(pdf.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(before.c_str(), f);
        std::fclose(f);
    }
    int16_t closedOn = -1;
    int16_t lastDrawn = -1;
    HWND progress = nullptr;
    view->fOnPage = [&](int16_t page) {
        lastDrawn = page;
        if (closedOn >= 0 || settings->getOrientation() != 2)
            return;
        // The window's close box, while the table's page is drawn on the turned sheet:
        // the cancel check's pump delivers it when the page ends.
        closedOn = page;
        ASSERT_NE(gActivePrinter, nullptr);
        ASSERT_NE(gActivePrinter->fProgressDialog, nullptr);
        progress = gActivePrinter->fProgressDialog->findNativeHwnd();
        ASSERT_NE(progress, nullptr);
        PostMessageA(progress, WM_CLOSE, 0, 0);
    };
    print(1, true);
    EXPECT_GT(closedOn, 0) << "the table's page turned the sheet";
    EXPECT_EQ(lastDrawn, closedOn) << "no page after the cancelled one";
    EXPECT_TRUE(vqtest::TempDir::read(pdf) == before) << "the file is left as it was";
    EXPECT_TRUE(vqtest::shownMessageBoxes().empty()) << "a cancel is no failure";
    EXPECT_EQ(settings->getOrientation(), 1) << "the printer is back in portrait";
    EXPECT_FALSE(IsWindow(progress)) << "the window is gone with the job";
    EXPECT_EQ(gActivePrintJob, nullptr);
}

} // namespace
