// The reader's own print options, export options and preview dialogs, built from the
// program's templates: the option buttons' states and the profile keys they write, the
// panel of each print kind, the preview's page counter and whole-page switch, and a print
// from the preview read back from the PDF printer's file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/application/fappli.h"
#include "framework/controls/fscroll.h"
#include "framework/printing/fprintprofiles.h"
#include "fw_support.h"
#include "fw_window_support.h"
#include "page_support.h"
#include "pdf_support.h"
#include "platform/testing/testing.h"
#include "print/ExpImpPane.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

namespace {

// Pages whose print profile is the test's and whose preview is the product's.
class TProfiledPages : public printtest::TPages
{
public:
    TProfiledPages(AComponent* parent, int16_t pages, APrintProfile* profile)
        : TPages(parent, pages), fProfile(profile)
    {
    }
    APrintProfile* findPrintProfile(ADisplayComponent*) override { return fProfile; }
    AWindow* findPrintOptionsDialog(ADisplayComponent* asker) override
    {
        auto* dialog = objectCast<AVQPrintOptionsDlg>(loadComponent(asker, "ImpOption", 0));
        if (dialog)
            dialog->setKind(0);
        return dialog;
    }
    APrintProfile* fProfile;
};

class ProductDialogsTest : public fwtest::FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        ASSERT_NE(printtest::usePdfPrinter(pdf), nullptr);
        profile = new APrintProfile(APath(vqtest::windowsPath(dir.path()).c_str()), "print.prf");
        window = new fwtest::TestWindow(app, 820, 600);
        pages = initObject(new TProfiledPages(window->view, 3, profile));
        vqtest::resetDisplayRecords();
    }
    void TearDown() override
    {
        delete window;
        delete profile;
        printtest::dropPdfPrinter();
        FrameworkTest::TearDown();
    }
    AVQPrintOptionsDlg* openOptions()
    {
        return checkAlloc(objectCast<AVQPrintOptionsDlg>(loadComponent(pages, "ImpOption", 0)), "test", 1);
    }
    AVQPreviewDlg* openPreview()
    {
        return checkAlloc(objectCast<AVQPreviewDlg>(loadComponent(pages, "Impression", 0)), "test", 2);
    }
    void run(AComponent* dialog, int16_t command)
    {
        AComponent::doCommand(dialog->dispatchMenuCommand(command, nullptr));
        app->processPending();
    }
    std::vector<int16_t> states(AComponent* dialog, const std::vector<int16_t>& commands)
    {
        std::vector<int16_t> out;
        for (int16_t command : commands)
            out.push_back(dialog->dispatchCommandStatus(command, nullptr));
        return out;
    }
    std::string pageLabel(AVQPreviewDlg* dialog) { return dialog->fPageLabel->getText().text(); }

    vqtest::IsolatedHome home;
    vqtest::TempDir dir;
    std::string pdf = dir.file("out.pdf");
    APrintProfile* profile = nullptr;
    fwtest::TestWindow* window = nullptr;
    TProfiledPages* pages = nullptr;
};

const std::vector<int16_t> kText = {6110, 6111, 6115, 6116, 6117, 6118, 6119, 6120, 6130, 6131};

TEST_F(ProductDialogsTest, TheOptionButtonsShowAndWriteTheProfile)
{
    // A fresh profile: whole text, small size, nothing added, a medium alone; no selection,
    // summary or notes to offer.
    AVQPrintOptionsDlg* dialog = openOptions();
    ASSERT_EQ(dialog->fProfile, profile);
    EXPECT_EQ(states(dialog, kText), (std::vector<int16_t>{2, 2, 5, 1, 1, 2, 2, 1, 5, 1}));
    run(dialog, 1015);
    EXPECT_EQ(APrintOptionsDlg::current(), nullptr);

    // What the document offers, then each button's write.
    profile->set(1, 1);
    profile->set(2, 1);
    profile->set(3, 1);
    profile->set(6, 1);
    dialog = openOptions();
    EXPECT_EQ(states(dialog, kText), (std::vector<int16_t>{5, 1, 5, 1, 1, 5, 1, 1, 5, 1}));
    struct Press
    {
        int16_t command;
        int32_t key, value;
    } presses[] = {{6117, 9, 2},  {6116, 9, 1},  {6119, 7, 1},  {6119, 7, 0}, {6120, 8, 1},
                   {6130, 10, 1}, {6131, 10, 0}, {6131, 10, 1}, {6111, 5, 1}, {6110, 5, 0}};
    for (const Press& p : presses) {
        run(dialog, p.command);
        EXPECT_EQ(profile->get(p.key), p.value) << p.command;
    }
    EXPECT_EQ(states(dialog, {6130, 6131}), (std::vector<int16_t>{1, 5}));
    // The selection alone leaves no room for the additions; their values stay.
    run(dialog, 6111);
    EXPECT_EQ(states(dialog, {6110, 6111, 6118, 6119, 6120}), (std::vector<int16_t>{1, 5, 2, 2, 2}));
    EXPECT_EQ(profile->get(6), 1);
    EXPECT_EQ(profile->get(8), 1);
    // Cancel undoes nothing.
    run(dialog, 1015);
    EXPECT_EQ(APrintOptionsDlg::current(), nullptr);
    EXPECT_EQ(profile->get(5), 1);
    EXPECT_EQ(profile->get(9), 1);
}

TEST_F(ProductDialogsTest, EachKindShowsItsOwnPanel)
{
    AVQPrintOptionsDlg* dialog = openOptions();
    struct Case
    {
        int16_t kind;
        bool text, media, web;
    } cases[] = {
        {0, true, false, false}, {1, false, true, false}, {2, false, false, true}, {3, false, true, false}};
    for (const Case& c : cases) {
        dialog->setKind(c.kind);
        EXPECT_EQ(dialog->fPrintKind, c.kind);
        EXPECT_EQ(dialog->getItem(6001)->hasFlag(ADisplayComponent::kShown), c.text) << c.kind;
        EXPECT_EQ(dialog->getItem(6002)->hasFlag(ADisplayComponent::kShown), c.media) << c.kind;
        EXPECT_EQ(dialog->getItem(6003)->hasFlag(ADisplayComponent::kShown), c.web) << c.kind;
    }
    // An unknown kind is only stored.
    dialog->setKind(7);
    EXPECT_EQ(dialog->fPrintKind, 7);
    EXPECT_TRUE(dialog->getItem(6002)->hasFlag(ADisplayComponent::kShown));
    // The printing layer gives the kind to this dialog only.
    ASSERT_NE(gPrintServices, nullptr);
    EXPECT_TRUE(gPrintServices->setPrintKind(dialog, 0));
    EXPECT_TRUE(dialog->getItem(6001)->hasFlag(ADisplayComponent::kShown));
    EXPECT_FALSE(gPrintServices->setPrintKind(nullptr, 0));
    run(dialog, 1015);
}

TEST_F(ProductDialogsTest, ThePreviewCountsFitsAndSwitchesToFullSize)
{
    AVQPreviewDlg* dialog = openPreview();
    ASSERT_EQ(APreviewDlg::current(), dialog);
    EXPECT_EQ(dialog->getPageCount(), 3);
    EXPECT_EQ(pageLabel(dialog), "Page 1 sur 3");
    EXPECT_EQ(dialog->fPreviewView->fMargin.h, 10);
    EXPECT_EQ(dialog->fPreviewView->fBackgroundColor, 0xC0C0C0u);
    // It opens with the whole page, which the switch shows marked.
    const int16_t fit = dialog->fitZoom(-1);
    ASSERT_GT(fit, 0);
    EXPECT_LT(fit, 100);
    EXPECT_EQ(dialog->getZoom(), fit);
    EXPECT_EQ(dialog->dispatchCommandStatus(1021, nullptr), 5);
    // The whole page needs no scrolling; at full size the bar beside the page reaches its
    // foot, where the page's bottom edge comes into view.
    auto* bar = dynamic_cast<AScrollRange*>(dialog->getItem(9001));
    ASSERT_NE(bar, nullptr) << "no scroll bar beside the page";
    EXPECT_EQ(bar->fMax, bar->fMin);
    run(dialog, 1021);
    EXPECT_EQ(dialog->getZoom(), 100);
    EXPECT_EQ(dialog->dispatchCommandStatus(1021, nullptr), 1);
    EXPECT_GT(bar->fMax, bar->fMin);
    APreviewView* view = dialog->fPreviewView;
    auto* scroller = objectCast<AScroller>(view->getParent());
    ASSERT_NE(scroller, nullptr);
    scroller->scroll(1, AScroller::kEnd, 0);
    app->processPending();
    EXPECT_EQ(bar->fValue, bar->fMax);
    // The view's origin went down by what its window lacks of the page and its margin.
    EXPECT_GT(view->getOrigin().v, 0);
    EXPECT_GE(view->getOrigin().v + view->getVisibleSize().v, view->fPaperFrame.bottom);
    run(dialog, 1021);
    EXPECT_EQ(dialog->getZoom(), fit);
    EXPECT_EQ(dialog->fFitPage, 1);
    // A frame change fits the page again without touching the switch.
    run(dialog, 1021);
    dialog->frameChanged(dialog->getFrame());
    EXPECT_EQ(dialog->getZoom(), fit);
    EXPECT_EQ(dialog->fFitPage, 0);
    dialog->fFitPage = 1;
    // Pages: the counter follows the page really shown.
    run(dialog, 1014);
    EXPECT_EQ(pageLabel(dialog), "Page 2 sur 3");
    dialog->gotoPage(9, 0);
    EXPECT_EQ(pageLabel(dialog), "Page 3 sur 3");
    EXPECT_EQ(dialog->dispatchCommandStatus(1014, nullptr), 2);
    run(dialog, 1015);
    EXPECT_EQ(APreviewDlg::current(), nullptr);

    // A document without pages.
    pages->fPages = 0;
    dialog = openPreview();
    EXPECT_EQ(pageLabel(dialog), "Page 0 sur 0");
    EXPECT_EQ(states(dialog, {1013, 1014}), (std::vector<int16_t>{2, 2}));
    run(dialog, 1015);
}

// The preview opens as large as the frame, on any screen: ANNULER and IMPRIMER stay at its
// right edge, where they stand in the template's 800 pixels, not stranded in the middle of
// a wide one.
TEST_F(ProductDialogsTest, ThePreviewsCommandButtonsKeepToItsRightEdgeAtAnyWidth)
{
    AVQPreviewDlg* dialog = openPreview();
    HWND hwnd = dialog->findNativeHwnd();
    ASSERT_NE(hwnd, nullptr);
    auto* cancel = objectCast<ADisplayComponent>(dialog->getItem(1015));
    auto* print = objectCast<ADisplayComponent>(dialog->getItem(1010));
    ASSERT_NE(cancel, nullptr);
    ASSERT_NE(print, nullptr);
    const int32_t oldWidth = GetSystemMetrics(SM_CXSCREEN), oldHeight = GetSystemMetrics(SM_CYSCREEN);
    vqtest::setScreenSize(1920, 1200);
    dialog->show();
    for (int32_t width : {800, 1280, 1920, 1280, 800}) {
        SCOPED_TRACE(width);
        dialog->setFrame(ARect(0, 0, width, 700), false);
        app->processPending();
        RECT client{};
        ASSERT_TRUE(GetClientRect(hwnd, &client));
        const int32_t right = client.right;
        ASSERT_GT(right, width - 20);
        EXPECT_EQ(print->getFrame().right, right - 20);
        EXPECT_EQ(print->getFrame().left, right - 120);
        EXPECT_EQ(cancel->getFrame().right, right - 140);
        EXPECT_EQ(cancel->getFrame().left, right - 240);
        EXPECT_EQ(print->getFrame().bottom, client.bottom - 12);
    }
    run(dialog, 1015);
    vqtest::setScreenSize(oldWidth, oldHeight);
}

// Pages that know their count only once a preview has told them, as a document view does.
class TToldPages : public printtest::TPages
{
public:
    using TPages::TPages;
    int16_t countPrintPages(const ARect&) override { return fTold; }
    void setPrintPageCount(int16_t count) override { fTold = count; }
    int16_t fTold = 0;
};

// The page the preview opens on is drawn once the count is known, so that its footer
// carries the total ("Page 1/1") as the printed page does, a single page included.
TEST_F(ProductDialogsTest, ThePreviewsFirstPageIsDrawnWithTheCount)
{
    for (int16_t count : {1, 3}) {
        auto* told = initObject(new TToldPages(window->view, count));
        std::vector<int16_t> countsAtFirstPage;
        told->fOnPage = [&](int16_t page) {
            if (page == 0)
                countsAtFirstPage.push_back(told->countPrintPages(ARect()));
        };
        auto* dialog = checkAlloc(objectCast<AVQPreviewDlg>(loadComponent(told, "Impression", 0)), "test", 5);
        EXPECT_EQ(pageLabel(dialog), "Page 1 sur " + std::to_string(count));
        ASSERT_FALSE(countsAtFirstPage.empty());
        EXPECT_EQ(countsAtFirstPage.back(), count) << "the page shown was drawn before the count";
        run(dialog, 1015);
        told->fOnPage = nullptr;
    }
}

TEST_F(ProductDialogsTest, OkRenewsTheOpenPreviewAndItsPrintWritesThePages)
{
    AVQPreviewDlg* preview = openPreview();
    run(preview, 1014);
    EXPECT_EQ(preview->fPreviewView->fCurrentPage, 1);

    // The preview's options button opens the options; a second press brings them back.
    run(preview, 1020);
    auto* options = objectCast<AVQPrintOptionsDlg>(APrintOptionsDlg::current());
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->fPrintKind, 0);
    run(preview, 1020);
    EXPECT_EQ(APrintOptionsDlg::current(), options);
    // OK on a text renews the same preview from its first page and closes the options.
    run(options, 6117);
    run(options, 1010);
    EXPECT_EQ(APrintOptionsDlg::current(), nullptr);
    EXPECT_EQ(APreviewDlg::current(), preview) << "no second preview";
    EXPECT_EQ(preview->fPreviewView->fCurrentPage, 0);
    EXPECT_EQ(pageLabel(preview), "Page 1 sur 3");
    EXPECT_EQ(profile->get(9), 2);

    // Print from the preview: the pages in order in the file, and the preview closes.
    vqtest::answerNextPrintDialog(vqtest::PrintAnswer{});
    run(preview, 1010);
    EXPECT_EQ(APreviewDlg::current(), nullptr);
    const auto printed = printtest::pagesOf(pdf);
    ASSERT_EQ(printed.size(), 3u);
    for (size_t page = 0; page < printed.size(); ++page) {
        bool found = false;
        for (const printtest::Word& word : printed[page])
            found = found || word.text == "Contenu-" + std::to_string(page + 1);
        EXPECT_TRUE(found) << "page " << page + 1;
    }
}

TEST_F(ProductDialogsTest, OkOnAMediumPrintsAtOnce)
{
    AVQPrintOptionsDlg* options = openOptions();
    options->setKind(AVQPrintOptionsDlg::kImage);
    vqtest::answerNextPrintDialog(vqtest::PrintAnswer{});
    run(options, 1010);
    EXPECT_EQ(APrintOptionsDlg::current(), nullptr);
    EXPECT_EQ(APreviewDlg::current(), nullptr) << "no preview for a medium";
    EXPECT_EQ(printtest::pagesOf(pdf).size(), 3u);
}

TEST_F(ProductDialogsTest, TheExportDialogReadsItsOptionsAndWritesThem)
{
    AExportProfile exportProfile(APath(vqtest::windowsPath(dir.path()).c_str()), "export.prf");
    exportProfile.set(1, 1);
    exportProfile.set(3, 1);
    exportProfile.set(7, 1);
    exportProfile.set(9, 2);
    auto* dialog = checkAlloc(objectCast<AVQExportOptionsDlg>(loadComponent(pages, "Export", 0)), "test", 3);
    ASSERT_EQ(gPrintServices->setUpExportDialog(dialog, pages, &exportProfile), true);
    EXPECT_EQ(dialog->fProfile, &exportProfile);
    EXPECT_EQ(dialog->fExportSource, nullptr) << "not a document view";
    EXPECT_EQ(states(dialog, {6110, 6111, 6115, 6116, 6117, 6118, 6119, 6120}),
              (std::vector<int16_t>{5, 1, 1, 1, 5, 2, 5, 1}));
    run(dialog, 6111);
    run(dialog, 6115);
    EXPECT_EQ(exportProfile.get(5), 1);
    EXPECT_EQ(exportProfile.get(9), 0);
    EXPECT_EQ(states(dialog, {6111, 6119}), (std::vector<int16_t>{5, 2}));
    EXPECT_FALSE(gPrintServices->setUpExportDialog(openOptions(), pages, &exportProfile));
    run(APrintOptionsDlg::current(), 1015);
    run(dialog, 1015);
    EXPECT_EQ(gExportDialog, nullptr);
}

// "The selection only", chosen on an earlier export or print, stays in the profile: on an
// article without a selection it must not hold the additions off (nor empty the export,
// which takes its whole flag from the same choice); with a selection it counts again.
TEST_F(ProductDialogsTest, AKeptSelectionChoiceCountsOnlyWhileThereIsASelection)
{
    AExportProfile exportProfile(APath(vqtest::windowsPath(dir.path()).c_str()), "export.prf");
    struct Case
    {
        int32_t hasSelection;
        std::vector<int16_t> states; // 6110, 6111, 6118, 6119, 6120
    } cases[] = {
        {0, {2, 2, 1, 1, 1}},
        {1, {1, 5, 2, 2, 2}},
    };
    for (const Case& k : cases) {
        for (ALongSettings* settings :
             {static_cast<ALongSettings*>(&exportProfile), static_cast<ALongSettings*>(profile)}) {
            settings->set(1, k.hasSelection);
            settings->set(2, 1);
            settings->set(3, 1);
            settings->set(5, 1);
        }
        auto* exporter =
            checkAlloc(objectCast<AVQExportOptionsDlg>(loadComponent(pages, "Export", 0)), "test", 4);
        ASSERT_TRUE(gPrintServices->setUpExportDialog(exporter, pages, &exportProfile));
        EXPECT_EQ(states(exporter, {6110, 6111, 6118, 6119, 6120}), k.states) << "export " << k.hasSelection;
        run(exporter, 1015);
        AVQPrintOptionsDlg* printer = openOptions();
        EXPECT_EQ(states(printer, {6110, 6111, 6118, 6119, 6120}), k.states) << "print " << k.hasSelection;
        run(printer, 1015);
        EXPECT_EQ(exportProfile.get(5), 1) << "the choice stays for the next selection";
    }
}

} // namespace
