// The print preview: the view renders its source's pages through the printer into its
// bitmap and paints them as a sheet with a shadow on the surround; the preview dialog
// steps through the pages, zooms to fit and counts again after the printer's set-up; the
// print options dialog renews an open preview rather than opening a second one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "framework/application/fappli.h"
#include "fw_support.h"
#include "fw_window_support.h"
#include "page_support.h"
#include "pdf_support.h"
#include "platform/testing/testing.h"
#include "preview_support.h"
#include "print/fpreview.h"
#include "support/tempdir.h"

namespace {

class PreviewTest : public fwtest::FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        ASSERT_NE(printtest::usePdfPrinter(dir.file("out.pdf")), nullptr);
        window = new fwtest::TestWindow(app, 420, 340);
        pages = initObject(new printtest::TPages(window->view, 3));
        vqtest::resetDisplayRecords();
    }
    void TearDown() override
    {
        delete window;
        app->setInstanceHandle(nullptr);
        if (library)
            FreeLibrary(library);
        printtest::dropPdfPrinter();
        FrameworkTest::TearDown();
    }
    void useTemplates() { printtest::usePreviewTemplates(app, dir, &library); }
    APreviewDlg* openPreview()
    {
        return checkAlloc(objectCast<APreviewDlg>(loadComponent(pages, "TestPreview", 0)), "test", 1);
    }

    vqtest::TempDir dir;
    HMODULE library = nullptr;
    fwtest::TestWindow* window = nullptr;
    printtest::TPages* pages = nullptr;
};

TEST_F(PreviewTest, TheViewShowsThePageAsASheetOnTheSurround)
{
    auto* view = initObject(new APreviewView(window->view, 1002, AResizeRect(ARect(0, 0, 420, 340))));
    view->setMargins(APoint(20, 20));
    view->setSource(pages);
    EXPECT_EQ(view->fCurrentPage, 0);
    ASSERT_TRUE(view->fBuffer.isValid());
    // A4 at the reference resolution, in points, the printable page inside the paper.
    EXPECT_NEAR(view->fPaperRect.right - view->fPaperRect.left, 595, 2);
    EXPECT_NEAR(view->fPaperRect.bottom - view->fPaperRect.top, 842, 2);
    EXPECT_LE(view->fPaperRect.left, 0);
    EXPECT_EQ(view->fBuffer.fWidth, view->fPageRect.right - view->fPageRect.left);

    // Shown at half size: the sheet, its shadow 2 pixels off, the page's ink on it.
    view->setZoom(50);
    EXPECT_EQ(view->fShadowFrame.left - view->fPaperFrame.left, 2);
    EXPECT_EQ(view->fShadowFrame.top - view->fPaperFrame.top, 2);
    view->show();
    app->processPending();
    window->update();
    const std::vector<uint32_t> shot = window->pixels();
    auto at = [&](int32_t x, int32_t y) {
        return x >= 0 && y >= 0 && x < window->width && y < window->height
                   ? shot[static_cast<size_t>(y * window->width + x)]
                   : 0xDEADu;
    };
    EXPECT_EQ(at(3, 3), 0x808080u) << "surround";
    const ARect& paper = view->fPaperFrame;
    EXPECT_EQ(at(paper.right, paper.top + 20), 0x000000u) << "shadow right of the sheet";
    EXPECT_EQ(at(paper.right + 3, paper.top + 20), 0x808080u) << "surround beyond the shadow";
    EXPECT_EQ(at(paper.left + 1, paper.top + 1), 0xFFFFFFu) << "the sheet's border";
    int ink = 0;
    for (int32_t y = view->fImageFrame.top; y < view->fImageFrame.bottom; ++y)
        for (int32_t x = view->fImageFrame.left; x < view->fImageFrame.right; ++x)
            ink += at(x, y) != 0xFFFFFFu && at(x, y) != 0xDEADu;
    EXPECT_GT(ink, 20) << "header, text and footer are drawn on the sheet";
    EXPECT_TRUE(vqtest::saveWindowPng(window->hwnd, dir.file("preview.png")));

    // Counting renders to the end; pages beyond it beep and keep the last one.
    EXPECT_EQ(view->countPages(), 3);
    EXPECT_EQ(view->fCurrentPage, 2);
    vqtest::resetDisplayRecords();
    view->showPage(7, 0);
    EXPECT_EQ(view->fCurrentPage, 2);
    EXPECT_EQ(vqtest::beeps().size(), 1u);
    view->showPage(-1, 0);
    EXPECT_EQ(view->fCurrentPage, 2);
    // No dialog, no file: the preview makes no spooler call.
    EXPECT_TRUE(vqtest::shownPrintDialogs().empty());
    deleteObject(view);
}

// The reduced sheet keeps the blank between two words: a space two pixels wide on the page,
// as the larger text sizes draw it, was swallowed by the darkest pixel of its neighbours
// and the words ran together ("Les pharesen mer").
TEST_F(PreviewTest, TheReducedSheetKeepsTheBlankBetweenWords)
{
    auto* view = initObject(new APreviewView(window->view, 1002, AResizeRect(ARect(0, 0, 420, 340))));
    view->setMargins(APoint(20, 20));
    view->setSource(pages);
    ASSERT_TRUE(view->fBuffer.isValid());
    // Words of ink five columns wide parted by blanks of two, at every phase of the shrink.
    HDC page = view->fBuffer.getDC();
    PatBlt(page, 0, 0, view->fBuffer.fWidth, view->fBuffer.fHeight, WHITENESS);
    const int32_t top = 40, bottom = 60, first = 40, pitch = 7, words = 12;
    for (int32_t w = 0; w < words; ++w)
        PatBlt(page, first + w * pitch, top, 5, bottom - top, BLACKNESS);
    for (const int16_t zoom : {50, 66}) {
        SCOPED_TRACE(zoom);
        view->setZoom(zoom);
        view->show();
        app->processPending();
        window->update();
        const std::vector<uint32_t> shot = window->pixels();
        const ARect& image = view->fImageFrame;
        const int32_t y = image.top + (top + bottom) / 2 * zoom / 100;
        auto lightness = [&](int32_t x) {
            return static_cast<int>(shot[static_cast<size_t>(y * window->width + image.left + x)] & 0xFF);
        };
        // Each blank leaves a column lighter than the words' darkest on either side.
        for (int32_t w = 0; w + 1 < words; ++w) {
            const int32_t from = (first + w * pitch) * zoom / 100,
                          to = (first + (w + 1) * pitch + 4) * zoom / 100;
            int darkest = 255, lightest = 0;
            for (int32_t x = from; x <= to; ++x)
                darkest = std::min(darkest, lightness(x));
            const int32_t gapFrom = (first + w * pitch + 5) * zoom / 100,
                          gapTo = (first + w * pitch + 7) * zoom / 100;
            for (int32_t x = gapFrom; x <= gapTo; ++x)
                lightest = std::max(lightest, lightness(x));
            EXPECT_GE(lightest - darkest, 96)
                << lightest << " against " << darkest << ": the blank after word " << w << " is lost";
        }
    }
    deleteObject(view);
}

TEST_F(PreviewTest, ALongDocumentIsCountedToItsEnd)
{
    auto* longer = initObject(new printtest::TPages(window->view, 1203));
    auto* view = initObject(new APreviewView(window->view, 1002, AResizeRect(ARect(0, 0, 420, 340))));
    view->setSource(longer);
    EXPECT_EQ(view->countPages(), 1203);
    EXPECT_EQ(view->fCurrentPage, 1202);
    deleteObject(view);
    deleteObject(longer);
}

TEST_F(PreviewTest, APageIsRenderedAgainOnlyWhenForcedAndNoPageBeeps)
{
    auto* view = initObject(new APreviewView(window->view, 1002, AResizeRect(ARect(0, 0, 420, 340))));
    view->setSource(pages);
    ASSERT_EQ(view->countPages(), 3);
    view->showPage(1, 1);
    const int16_t layouts = pages->fBegun;
    view->showPage(1, 0);
    EXPECT_EQ(pages->fBegun, layouts) << "the page shown is not rendered again";
    view->showPage(1, 1);
    EXPECT_GT(pages->fBegun, layouts) << "unless forced";
    EXPECT_EQ(view->fCurrentPage, 1);
    deleteObject(view);

    // A source without pages: none is current, and asking for the first beeps.
    auto* none = initObject(new printtest::TPages(window->view, 0));
    view = initObject(new APreviewView(window->view, 1002, AResizeRect(ARect(0, 0, 420, 340))));
    view->setSource(none);
    EXPECT_EQ(view->countPages(), 0);
    EXPECT_EQ(view->fCurrentPage, -1);
    vqtest::resetDisplayRecords();
    view->showPage(0, 0);
    EXPECT_EQ(vqtest::beeps().size(), 1u);
    EXPECT_EQ(view->fCurrentPage, -1);
    deleteObject(view);
    deleteObject(none);
}

TEST_F(PreviewTest, ZoomsAndMarginsOnlyMoveTheSheet)
{
    auto* view = initObject(new APreviewView(window->view, 1002, AResizeRect(ARect(0, 0, 420, 340))));
    struct Case
    {
        int16_t zoom;
        int32_t shadow;
    } cases[] = {{100, 4}, {200, 8}, {50, 2}, {0, 2}};
    // Before any page the paper has no size: nothing to fit, nothing to show.
    view->setZoom(100);
    EXPECT_EQ(view->fPaperFrame.right - view->fPaperFrame.left, 0);
    view->setSource(pages);
    const int32_t layouts = pages->fBegun;
    for (const Case& c : cases) {
        view->setZoom(c.zoom);
        EXPECT_EQ(view->fShadowFrame.left - view->fPaperFrame.left, c.shadow) << c.zoom;
    }
    EXPECT_EQ(view->fZoom, 50) << "zoom 0 is ignored";
    EXPECT_EQ(pages->fBegun, layouts) << "zooming renders nothing again";
    // A view narrower than the sheet leaves it at the margin and scrolls over it.
    view->setZoom(100);
    EXPECT_EQ(view->fPaperFrame.left, view->fMargin.h);
    const APoint content = view->getContentSize();
    EXPECT_EQ(content.h, 2 * view->fMargin.h + (view->fPaperFrame.right - view->fPaperFrame.left));
    deleteObject(view);
}

TEST_F(PreviewTest, APreviewOpensNoProgressWindowAndPauseStopsNothing)
{
    auto* view = initObject(new APreviewView(window->view, 1002, AResizeRect(ARect(0, 0, 420, 340))));
    int pagesSeen = 0;
    bool windowShown = false;
    pages->fOnPage = [&](int16_t) {
        ++pagesSeen;
        windowShown = windowShown || (gActivePrinter && gActivePrinter->fProgressDialog);
    };
    vqtest::keyDown(VK_PAUSE);
    view->setSource(pages);
    EXPECT_EQ(view->countPages(), 3);
    vqtest::keyUp(VK_PAUSE);
    EXPECT_EQ(view->fCurrentPage, 2);
    EXPECT_GE(pagesSeen, 4) << "the first page, then all three";
    EXPECT_FALSE(windowShown);
    EXPECT_EQ(view->fPrinter->fCancelled, 0);
    pages->fOnPage = nullptr;
    deleteObject(view);
}

// Remembers each page-change notice of the view it watches.
class TPageWatcher : public AComponent
{
public:
    explicit TPageWatcher(AComponent* parent) : AComponent(parent, 0) {}
    void update(AComponent* source, AChangeSet& codes) override
    {
        AComponent::update(source, codes);
        fNotices += hasChangeCode(codes, 6) ? 1 : 0;
    }
    int fNotices = 0;
};

TEST_F(PreviewTest, AWideViewCentresTheSheetAndOnlyChangesAreTold)
{
    auto* view = initObject(new APreviewView(window->view, 1002, AResizeRect(ARect(0, 0, 1000, 340))));
    view->setSource(pages);
    const int32_t paperWidth = view->fPaperFrame.right - view->fPaperFrame.left;
    ASSERT_GT(paperWidth, 0);
    ASSERT_LT(paperWidth, 1000);
    // Moved right by half the room left, on top of the margin; never down.
    const int32_t half = (1000 - paperWidth) / 2;
    EXPECT_EQ(view->fPaperFrame.left, view->fMargin.h + half);
    EXPECT_EQ(view->fPaperFrame.top, view->fMargin.v);
    EXPECT_EQ(view->fShadowFrame.left, view->fPaperFrame.left + 4);
    EXPECT_EQ(view->fImageFrame.left - view->fPaperFrame.left, -view->fPaperRect.left);
    EXPECT_EQ(view->getContentSize().h, 2 * view->fMargin.h + paperWidth);

    auto* watcher = initObject(new TPageWatcher(app));
    view->addDependent(watcher);
    const struct
    {
        const char* what;
        std::function<void()> act;
        int notices;
    } cases[] = {
        {"the zoom it has", [&] { view->setZoom(100); }, 0},
        {"another zoom", [&] { view->setZoom(150); }, 1},
        {"the page shown", [&] { view->showPage(0, 0); }, 0},
        {"the page shown, forced", [&] { view->showPage(0, 1); }, 1},
    };
    for (const auto& c : cases) {
        watcher->fNotices = 0;
        c.act();
        app->processChanges();
        EXPECT_EQ(watcher->fNotices, c.notices) << c.what;
    }
    deleteObject(view);
    deleteObject(watcher);
}

TEST_F(PreviewTest, TheDialogStepsThroughThePagesAndFitsTheSheet)
{
    useTemplates();
    APreviewDlg* dialog = openPreview();
    ASSERT_EQ(APreviewDlg::current(), dialog);
    APreviewView* view = dialog->fPreviewView;
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->fCurrentPage, 0);
    EXPECT_EQ(view->fMargin.h, 20);
    // Not counted yet: neither way to move.
    EXPECT_EQ(dialog->getPageCount(), 0);
    EXPECT_EQ(dialog->dispatchCommandStatus(1013, nullptr), 2);
    EXPECT_EQ(dialog->dispatchCommandStatus(1014, nullptr), 2);
    dialog->recountPages();
    EXPECT_EQ(dialog->getPageCount(), 3);
    dialog->gotoPage(0, 1);
    struct Step
    {
        int16_t command, page, previous, next;
    } steps[] = {{1014, 1, 1, 1}, {1014, 2, 1, 2}, {1013, 1, 1, 1}, {1013, 0, 2, 1}};
    for (const Step& s : steps) {
        dialog->dispatchMenuCommand(s.command, nullptr);
        EXPECT_EQ(view->fCurrentPage, s.page) << s.command;
        EXPECT_EQ(dialog->dispatchCommandStatus(1013, nullptr), s.previous) << s.page;
        EXPECT_EQ(dialog->dispatchCommandStatus(1014, nullptr), s.next) << s.page;
    }
    // The fits: the whole page within the view less its margins, or its width.
    const ARect bounds = view->getLocalBounds();
    const int32_t paperW = view->fPaperRect.right - view->fPaperRect.left;
    const int32_t paperH = view->fPaperRect.bottom - view->fPaperRect.top;
    const int16_t width = static_cast<int16_t>(MulDiv(bounds.right - bounds.left - 40, 100, paperW));
    const int16_t height = static_cast<int16_t>(MulDiv(bounds.bottom - bounds.top - 40, 100, paperH));
    dialog->setZoom(-2);
    EXPECT_EQ(dialog->getZoom(), width);
    dialog->setZoom(-1);
    EXPECT_EQ(dialog->getZoom(), std::min(width, height));
    dialog->setZoom(200);
    EXPECT_EQ(dialog->getZoom(), 200);
    // A fit asked when no paper is known keeps the zoom.
    view->fPaperRect = ARect();
    dialog->setZoom(-1);
    EXPECT_EQ(dialog->getZoom(), 200);
    AComponent::doCommand(dialog->close());
    app->processPending();
    EXPECT_EQ(APreviewDlg::current(), nullptr);
}

TEST_F(PreviewTest, TheStandardPreviewsPageFieldAndZoomMenu)
{
    useTemplates();
    auto* dialog = objectCast<AStandardPreviewDlg>(loadComponent(pages, "TestStandardPreview", 0));
    ASSERT_NE(dialog, nullptr);
    APreviewView* view = dialog->fPreviewView;
    ASSERT_NE(view, nullptr);
    dialog->recountPages();
    ASSERT_EQ(dialog->getPageCount(), 3);
    auto typed = [&](const char* text) {
        dialog->fPageField->setText(AString(text));
        AChangeSet codes;
        codes[6] = nullptr;
        dialog->update(dialog->fPageField, codes);
    };
    typed("2");
    EXPECT_EQ(view->fCurrentPage, 1);
    EXPECT_STREQ(dialog->fPageField->getText().text(), "2");
    // No page 0 nor -1: the page shown stays, and the field shows its number again.
    for (const char* text : {"0", "-3"}) {
        const int16_t layouts = pages->fBegun;
        typed(text);
        EXPECT_EQ(view->fCurrentPage, 1) << text;
        EXPECT_EQ(pages->fBegun, layouts) << "nothing rendered for " << text;
        EXPECT_STREQ(dialog->fPageField->getText().text(), "2") << text;
    }

    // The fits show the zoom computed, a percentage the entry's own text.
    AClusterItem* shown = dialog->getItem(1018, 1);
    ASSERT_NE(shown, nullptr);
    const struct
    {
        int16_t index;
        int16_t kind; // 0: the entry's percentage
    } cases[] = {{1, -1}, {2, -2}, {3, 0}};
    for (const auto& c : cases) {
        dialog->fZoomMenu->select(c.index);
        dialog->selectZoom(c.index);
        if (c.kind < 0) {
            const int16_t fit = dialog->fitZoom(c.kind);
            EXPECT_EQ(view->fZoom, fit) << c.index;
            EXPECT_EQ(std::string(shown->getText().text()), std::to_string(fit) + " %") << c.index;
        } else {
            EXPECT_EQ(view->fZoom, 50);
            EXPECT_STREQ(shown->getText().text(), "50 %");
        }
    }
    // An index outside the menu is zoom 0, which the view ignores; the text is the
    // selected entry's.
    dialog->selectZoom(9);
    EXPECT_EQ(view->fZoom, 50);
    EXPECT_STREQ(shown->getText().text(), "50 %");
    AComponent::doCommand(dialog->close());
    app->processPending();
}

TEST_F(PreviewTest, PrinterSetUpAndTheOptionsDialogRenewTheOpenPreview)
{
    useTemplates();
    APreviewDlg* dialog = openPreview();
    APreviewView* view = dialog->fPreviewView;
    dialog->gotoPage(2, 0);
    EXPECT_EQ(view->fCurrentPage, 2);

    // The printer's set-up: counted again and back to page 1, rendered anew.
    const int16_t begun = pages->fBegun;
    vqtest::answerNextPrintDialog(vqtest::PrintAnswer{});
    dialog->dispatchMenuCommand(1011, nullptr);
    EXPECT_EQ(vqtest::shownPrintDialogs().size(), 1u);
    EXPECT_TRUE(vqtest::shownPrintDialogs()[0].asked.setup);
    EXPECT_EQ(dialog->getPageCount(), 3);
    EXPECT_EQ(view->fCurrentPage, 0);
    EXPECT_EQ(pages->fBegun, begun + 2) << "one count, one page";

    // The options dialog's preview renews this one and closes itself.
    dialog->gotoPage(1, 0);
    auto* options =
        checkAlloc(objectCast<APrintOptionsDlg>(loadComponent(pages, "TestOptions", 0)), "test", 2);
    EXPECT_EQ(options->fPrintSource, pages);
    EXPECT_EQ(APrintOptionsDlg::current(), options);
    AComponent::doCommand(options->dispatchMenuCommand(1012, nullptr));
    app->processPending();
    EXPECT_EQ(APrintOptionsDlg::current(), nullptr);
    EXPECT_EQ(APreviewDlg::current(), dialog) << "no second preview";
    EXPECT_EQ(view->fCurrentPage, 0);
    EXPECT_EQ(dialog->getPageCount(), 3);
    AComponent::doCommand(dialog->close());
    app->processPending();
}

} // namespace
