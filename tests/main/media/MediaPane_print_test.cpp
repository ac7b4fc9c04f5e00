// A picture of the sample printed from its media window, in the application started on the
// sample with the panes and the printing layer installed: the print button opens the image's
// print dialog over the media area; the media choice of the print profile decides whether
// it shows and prints the picture alone or the picture with its legend and credit; the
// pages are read back from the PDF printer's file.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/application/navigation/app_nav.h"
#include "app/application/object/app.h"
#include "app/application/online/app_shared_online.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/frame1.h"
#include "app/install/installsettings.h"
#include "app/tested_app_support.h"
#include "base/core/bhandle.h"
#include "base/errors/berror.h"
#include "document/views/gviews.h"
#include "framework/components/fitems.h"
#include "framework/drawing/fbmview.h"
#include "framework/drawing/fdraw_picture.h"
#include "framework/drawing/fgrdisp.h"
#include "fw_loop_support.h"
#include "main/printed_sample_support.h"
#include "main/vqentry.h"
#include "online/netaccess.h"
#include "panes/media/MediaPane.h"
#include "panes/media/MediaWin.h"
#include "platform/testing/testing.h"
#include "print/ExpImpPane.h"
#include "print/pdf_support.h"
#include "support/command_output.h"
#include "support/tempdir.h"

namespace {

class MediaPrint : public maintest::PrintedSampleTest
{
protected:
    void SetUp() override
    {
        PrintedSampleTest::SetUp();
        if (HasFatalFailure())
            return;
        // The sample's pictures are documents of record kind 1; take one with a legend.
        for (int32_t doc = 0; doc < 80 && picture < 0; ++doc)
            if (app->getDataManager()->getDocRecord(doc).fKind == 1 &&
                app->getDataManager()->getDocCopyright(doc).length() > 0)
                picture = doc;
        ASSERT_GE(picture, 0) << "the sample has a picture with a credit";
    }
    MediaPane* openPicture()
    {
        try {
            app->openMediaDoc(picture, 0, 0);
        } catch (const AError& e) {
            ADD_FAILURE() << "error " << (e.fFile ? e.fFile : "?") << ":" << e.fLine;
        }
        drain();
        auto* window = dynamic_cast<MediaWin*>(app->fCurrentMediaWindow);
        return window ? window->fMediaPane : nullptr;
    }
    AVQJpegPreviewDlg* pressPrint(MediaPane* pane)
    {
        run([&] { return pane->doMenuCommand(MediaPane::kPrint, nullptr); });
        return dynamic_cast<AVQJpegPreviewDlg*>(pane->fPreviewDlg);
    }
    static bool panelShown(ADisplayComponent* view)
    {
        auto* panel = objectCast<ADisplayComponent>(view->findAncestor(AStaticItem::staticClassInfo()));
        return panel && panel->isVisible();
    }
    std::string printed(AVQJpegPreviewDlg* dialog)
    {
        vqtest::answerNextPrintDialog(vqtest::PrintAnswer{});
        run([&] { return dialog->doMenuCommand(1010, nullptr); });
        return vqtest::commandOutput("pdftotext -layout '" + pdf + "' -");
    }
    int imagesIn() const
    {
        const std::string list = vqtest::commandOutput("pdfimages -list '" + pdf + "'");
        int lines = 0;
        for (char c : list)
            lines += c == '\n';
        // Two heading lines precede one line per image.
        return lines - 2;
    }

    int32_t picture = -1;
};

// On a disc installation a picture whose data file is gone since the start (or its rights
// taken away, or cut short), errors answered as the program answers them: its print dialog shows no
// picture, the file named once with the media window's, and the reader goes on; copied,
// the file layer's error ended the reader.
class UnreadableDiscPrint : public MediaPrint, public ::testing::WithParamInterface<apptest::DataDamage>
{
protected:
    void SetUp() override
    {
        fProgramsWorld = true;
        MediaPrint::SetUp();
    }
    void beforeStart() override { apptest::useDiscEdition(home); }
};

TEST_P(UnreadableDiscPrint, APictureWhoseDataFileWillNotOpenOrIsCutShortIsNamedOnceAndNotShown)
{
    ASSERT_NE(gInstallSettings, nullptr);
    ASSERT_NE(gInstallSettings->fInstallCD, 0);
    picture = apptest::hardDiskPicture(app);
    ASSERT_GE(picture, 0);
    const std::string name = apptest::damageDataFile(apptest::docDataFile(app, picture), GetParam());
    vqtest::resetDisplayRecords();

    app->fFrame->getPrintProfile()->set(10, 0);
    MediaPane* pane = openPicture();
    ASSERT_NE(pane, nullptr);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        AVQJpegPreviewDlg* dialog = pressPrint(pane);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->fTempImagePath.length(), 0u);
        ASSERT_NE(dialog->fPictureView->getBitmapLayer(), nullptr);
        EXPECT_FALSE(dialog->fPictureView->getBitmapLayer()->hasPicture());
        run([&] { return dialog->close(); });
    }
    EXPECT_EQ(apptest::boxesTellingUnavailable(name), 1u);
    EXPECT_NE(app->fFrame, nullptr);
}

INSTANTIATE_TEST_SUITE_P(DataFile, UnreadableDiscPrint,
                         ::testing::Values(apptest::DataDamage::kGone, apptest::DataDamage::kCutShort),
                         apptest::dataDamageName);

// The media choice decides both what the dialog shows and what it prints: the picture
// alone under its title, or the picture followed by its legend and its credit.
TEST_F(MediaPrint, TheMediaChoiceDecidesWhatIsShownAndPrinted)
{
    MediaPane* pane = openPicture();
    ASSERT_NE(pane, nullptr);
    AVQDataManager* manager = app->getDataManager();
    const std::string title =
        printtest::utf8Of(TheApp::stripStyleCodes(manager->getDocTitle(picture).text()).text());
    const std::string credit = printtest::utf8Of(manager->getDocCopyright(picture).text());

    struct Case
    {
        int32_t choice;
        bool textShown;
        bool legendPrinted;
    };
    for (const Case& c : {Case{0, false, false}, Case{1, true, true}}) {
        SCOPED_TRACE(c.choice);
        app->fFrame->getPrintProfile()->set(10, c.choice);
        AVQJpegPreviewDlg* dialog = pressPrint(pane);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isShown());
        EXPECT_EQ(dialog->fSourcePane, pane);
        EXPECT_EQ(panelShown(dialog->fTextView), c.textShown);
        EXPECT_EQ(panelShown(dialog->fPictureView), !c.textShown);
        EXPECT_EQ(dialog->commandStatus(1002, nullptr), 2);
        EXPECT_EQ(dialog->commandStatus(1020, nullptr), 1);

        const std::string text = printed(dialog);
        EXPECT_EQ(pane->fPreviewDlg, nullptr) << "printing closes the dialog";
        EXPECT_EQ(imagesIn(), 1) << vqtest::commandOutput("pdfimages -list '" + pdf + "'");
        EXPECT_NE(text.find(title.substr(0, 12)), std::string::npos) << title << "\n" << text;
        EXPECT_EQ(text.find(credit.substr(0, 12)) != std::string::npos, c.legendPrinted) << credit << "\n"
                                                                                         << text;
    }
}

// The media window's print button, clicked, opens the picture's dialog in the window's
// place, smaller than the dialog's own layout: every control of its strip and both
// command buttons lie whole inside it, clear of each other, and IMPRIMER, clicked,
// prints the picture.
TEST_F(MediaPrint, TheDialogTakesTheMediaWindowsPlaceWithEveryButtonWhole)
{
    MediaPane* pane = openPicture();
    ASSERT_NE(pane, nullptr);
    app->fFrame->getPrintProfile()->set(10, 0);
    auto* print = objectCast<ADisplayComponent>(pane->getItem(MediaPane::kPrint));
    ASSERT_NE(print, nullptr);
    clickCentre(print);
    auto* dialog = dynamic_cast<AVQJpegPreviewDlg*>(pane->fPreviewDlg);
    ASSERT_NE(dialog, nullptr) << "the print button opens the dialog";
    EXPECT_TRUE(dialog->getGlobalFrame() == pane->fMediaWin->getGlobalFrame());
    const ARect inside = dialog->getGlobalBounds();
    ASSERT_LT(inside.right - inside.left, 800) << "the window is narrower than the dialog's layout";
    auto text = [](const ARect& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    };
    std::vector<std::pair<int16_t, ARect>> placed;
    for (int16_t id : {1016, 1021, 1013, 1014, 1020, 1011, 1015, 1010}) {
        SCOPED_TRACE(id);
        auto* item = objectCast<ADisplayComponent>(dialog->getItem(id, 1));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isVisible());
        const ARect r = item->getGlobalBounds();
        EXPECT_TRUE(r.left >= inside.left && r.top >= inside.top && r.right <= inside.right &&
                    r.bottom <= inside.bottom)
            << text(r) << " in " << text(inside);
        for (const auto& [other, o] : placed)
            EXPECT_TRUE(r.right <= o.left || o.right <= r.left || r.bottom <= o.top || o.bottom <= r.top)
                << text(r) << " over " << other << " at " << text(o);
        placed.emplace_back(id, r);
    }

    vqtest::answerNextPrintDialog(vqtest::PrintAnswer{});
    clickItem(dialog, 1010);
    EXPECT_EQ(pane->fPreviewDlg, nullptr) << "printing closes the dialog";
    EXPECT_EQ(imagesIn(), 1) << vqtest::commandOutput("pdfimages -list '" + pdf + "'");
}

// The strip's two ends and its three separators are pictures that cover their places:
// pictures of 8 by 8 pixels showed as stubs at the top of a strip 38 pixels high.
TEST_F(MediaPrint, TheStripsEndsAndSeparatorsRunItsWholeHeight)
{
    MediaPane* pane = openPicture();
    ASSERT_NE(pane, nullptr);
    AVQJpegPreviewDlg* dialog = pressPrint(pane);
    ASSERT_NE(dialog, nullptr);
    AWindowDisplayLock lock(dialog, nullptr);
    int pieces = 0;
    ADisplayChildList all(dialog, true);
    AComponentIterator it(all);
    for (ADisplayComponent* c = it.first(); it.isValid(); c = it.next()) {
        auto* image = objectCast<AStaticImage>(c);
        APicture* picture = image ? image->getPicture() : nullptr;
        const int16_t number = picture ? (*picture)->getSpec().getResourceName().number() : 0;
        if (number != 6226 && number != 6227 && number != 6229)
            continue;
        SCOPED_TRACE(testing::Message() << "picture " << number << " at " << image->getFrame().left);
        ++pieces;
        const APoint cell = (*picture)->getCellSize();
        const APoint place = image->getVisibleSize();
        EXPECT_GE(cell.h, place.h);
        EXPECT_GE(cell.v, place.v);
    }
    EXPECT_EQ(pieces, 5) << "two ends and three separators";
}

// The choice is read again when printing: changed while the dialog is open, it changes
// what is printed, not what is shown; a print of the pane renews the open dialog.
TEST_F(MediaPrint, AChoiceChangedWhileOpenReachesThePrintAndARenewal)
{
    MediaPane* pane = openPicture();
    ASSERT_NE(pane, nullptr);
    app->fFrame->getPrintProfile()->set(10, 0);
    AVQJpegPreviewDlg* dialog = pressPrint(pane);
    ASSERT_NE(dialog, nullptr);
    app->fFrame->getPrintProfile()->set(10, 1);
    EXPECT_TRUE(panelShown(dialog->fPictureView)) << "shown as built";
    run([&] { return pane->doPrint(); });
    EXPECT_TRUE(panelShown(dialog->fTextView)) << "the pane's print rebuilds its open dialog";

    const std::string credit = printtest::utf8Of(app->getDataManager()->getDocCopyright(picture).text());
    EXPECT_NE(printed(dialog).find(credit.substr(0, 12)), std::string::npos);

    // Cancel closes without printing and brings the media window back.
    dialog = pressPrint(pane);
    ASSERT_NE(dialog, nullptr);
    AComponent::doCommand(dialog->doMenuCommand(1015, nullptr));
    drain();
    EXPECT_EQ(pane->fPreviewDlg, nullptr);
}

// The pane's print options come from "ImpOption" on the media panel, with the main
// frame's profile.
TEST_F(MediaPrint, ThePanesPrintOptionsShowTheMediaPanel)
{
    MediaPane* pane = openPicture();
    ASSERT_NE(pane, nullptr);
    auto* options = objectCast<AVQPrintOptionsDlg>(pane->makePrintDialog(pane));
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(options->fPrintKind, AVQPrintOptionsDlg::kImage);
    EXPECT_FALSE(options->getItem(6001)->hasFlag(ADisplayComponent::kShown));
    EXPECT_TRUE(options->getItem(6002)->hasFlag(ADisplayComponent::kShown));
    EXPECT_EQ(pane->getPrintSettings(), app->fFrame->getPrintProfile());
    AComponent::doCommand(options->close());
    drain();
}

} // namespace
