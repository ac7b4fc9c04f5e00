// The reader's application object makes the product's print dialogs from its own
// templates: the preview "Impression" and the print options "ImpOption" on the text kind;
// none without the printing layer.
#include <gtest/gtest.h>

#include "app/application/object/app.h"
#include "fw_window_support.h"
#include "page_support.h"
#include "pdf_support.h"
#include "print/ExpImpPane.h"
#include "support/isolated_home.h"
#include "support/tempdir.h"

namespace {

TEST(TheAppPrintDialogs, ThePreviewAndTheOptionsComeFromTheProductsTemplates)
{
    vqtest::IsolatedHome home;
    vqtest::TempDir dir;
    AClassInfo::buildNameIndex();
    auto* app = initObject(new TheApp());
    ASSERT_NE(printtest::usePdfPrinter(dir.file("out.pdf")), nullptr);
    {
        fwtest::TestWindow window(app, 820, 600);
        auto* pages = initObject(new printtest::TPages(window.view, 2));

        auto* options = objectCast<AVQPrintOptionsDlg>(app->createPrintOptionDialog(pages));
        ASSERT_NE(options, nullptr);
        EXPECT_EQ(options->fPrintKind, 0);
        EXPECT_TRUE(options->getItem(6001)->hasFlag(ADisplayComponent::kShown));
        EXPECT_FALSE(options->getItem(6002)->hasFlag(ADisplayComponent::kShown));
        EXPECT_FALSE(options->getItem(6003)->hasFlag(ADisplayComponent::kShown));
        AComponent::doCommand(options->close());

        auto* preview = objectCast<AVQPreviewDlg>(app->createPreviewDialog(pages));
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->getPageCount(), 2);
        AComponent::doCommand(preview->close());
        app->processPending();

        // Without the printing layer there is no dialog to make.
        APrintServices* services = gPrintServices;
        gPrintServices = nullptr;
        EXPECT_EQ(app->createPreviewDialog(pages), nullptr);
        EXPECT_EQ(app->createPrintOptionDialog(pages), nullptr);
        gPrintServices = services;
    }
    printtest::dropPdfPrinter();
    deleteObject(app);
    AClassInfo::releaseNameIndex();
}

} // namespace
