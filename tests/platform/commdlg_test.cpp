// The print dialog: what it is opened with, what an accepted one hands back (copies, range,
// the printer's mode and a device that prints), a cancel that leaves the record alone, and
// the requests it refuses before showing anything.
#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel_memory.h"
#include "platform/testing/testing.h"
#include "platform/user/commdlg.h"
#include "support/command_output.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <regex>

namespace {

// Gives each test a PDF printer writing into its own scratch folder and an empty record of
// dialogs. A test queues an answer or a cancel, calls PrintDlgA on a record from jobRecord, then
// compares what the dialog was asked with what the record holds afterwards. Where a device comes
// back, printPage runs a whole job on it and the resulting PDF is read with command-line tools.
// The queueing must come before the call, since the dialog takes its answer from there.
class PrintDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vqtest::resetDisplayRecords();
        setenv("VQ_PRINTER_PDF", fDir.file("default.pdf").c_str(), 1);
        setenv("VQ_PRINTER_DPI", "150", 1);
        // A paper size set in the caller's environment would change the sheet that the landscape
        // test measures.
        unsetenv("VQ_PRINTER_PAPER");
    }
    void TearDown() override
    {
        vqtest::resetDisplayRecords();
        unsetenv("VQ_PRINTER_PDF");
        unsetenv("VQ_PRINTER_DPI");
    }

    // A job's record: pages 1 to 5, the range choosable, no selection.
    static PRINTDLGA jobRecord()
    {
        // Zeroed first, so the device and both block handles start null and release can be given a
        // record that gained none of them.
        PRINTDLGA r{};
        r.lStructSize = sizeof r;
        r.Flags = PD_RETURNDC | PD_NOSELECTION | PD_COLLATE;
        r.nMinPage = 1;
        r.nFromPage = 1;
        r.nToPage = 5;
        r.nMaxPage = 5;
        r.nCopies = 1;
        return r;
    }

    // The PDF is complete once EndDoc returns, so callers may read it while the device still
    // exists. A failed ASSERT here leaves only this helper, and the calling test goes on.
    static void printPage(HDC dc, const char* text)
    {
        DOCINFOA info{sizeof(DOCINFOA), "Essai", nullptr, nullptr, 0};
        ASSERT_GT(StartDocA(dc, &info), 0);
        ASSERT_GT(StartPage(dc), 0);
        LOGFONTA lf{};
        // A negative height asks for the character height in device units: 40 at 150 dpi is about
        // 19 points.
        lf.lfHeight = -40;
        std::strcpy(lf.lfFaceName, "Arial");
        HFONT font = CreateFontIndirectA(&lf);
        HGDIOBJ old = SelectObject(dc, font);
        TextOutA(dc, 100, 100, text, static_cast<int>(std::strlen(text)));
        // The font must be out of the device before it is deleted.
        SelectObject(dc, old);
        DeleteObject(font);
        ASSERT_GT(EndPage(dc), 0);
        ASSERT_GT(EndDoc(dc), 0);
    }

    // The caller owns the device and both blocks. The handles are not cleared, so call this once
    // for a record, and for only one of two records sharing blocks.
    static void release(PRINTDLGA& r)
    {
        if (r.hDC)
            DeleteDC(r.hDC);
        GlobalFree(r.hDevMode);
        GlobalFree(r.hDevNames);
    }

    vqtest::TempDir fDir;
};

TEST_F(PrintDialogTest, AcceptedDialogGivesItsChoiceAndADeviceThatPrintsIt)
{
    vqtest::PrintAnswer answer;
    answer.copies = 3;
    answer.collate = false;
    answer.fromPage = 2;
    answer.toPage = 4;
    answer.landscape = true;
    vqtest::answerNextPrintDialog(answer);
    PRINTDLGA r = jobRecord();
    ASSERT_TRUE(PrintDlgA(&r));
    EXPECT_EQ(CommDlgExtendedError(), 0u);

    ASSERT_EQ(vqtest::shownPrintDialogs().size(), 1u);
    const VqPrintDialogRequest& asked = vqtest::shownPrintDialogs()[0].asked;
    EXPECT_FALSE(asked.setup);
    EXPECT_TRUE(asked.pageNumbers);
    EXPECT_FALSE(asked.selection);
    EXPECT_TRUE(asked.collate);
    EXPECT_EQ(asked.minPage, 1);
    EXPECT_EQ(asked.maxPage, 5);

    // The request had PD_COLLATE set and the answer turned it off, so the page range must be the
    // only one of these four flags left.
    EXPECT_EQ(r.Flags & (PD_PAGENUMS | PD_COLLATE | PD_SELECTION | PD_PRINTTOFILE), DWORD(PD_PAGENUMS));
    EXPECT_EQ(r.nFromPage, 2);
    EXPECT_EQ(r.nToPage, 4);
    EXPECT_EQ(r.nCopies, 3);
    ASSERT_NE(r.hDevMode, nullptr);
    ASSERT_NE(r.hDevNames, nullptr);
    auto* mode = static_cast<DEVMODEA*>(GlobalLock(r.hDevMode));
    EXPECT_EQ(mode->dmOrientation, DMORIENT_LANDSCAPE);
    // The copies stand both in the record and in the printer's mode, and the two must agree.
    EXPECT_EQ(mode->dmCopies, 3);
    EXPECT_EQ(mode->dmCollate, DMCOLLATE_FALSE);
    GlobalUnlock(r.hDevMode);
    auto* names = static_cast<const char*>(GlobalLock(r.hDevNames));
    // DEVNAMES holds offsets counted from the start of the block, so the device name is found by
    // adding one to the block's address.
    DEVNAMES offsets;
    std::memcpy(&offsets, names, sizeof offsets);
    EXPECT_STREQ(names + offsets.wDeviceOffset, VqDefaultPrinterName());
    GlobalUnlock(r.hDevNames);

    // The device is the PDF printer with the sheet turned.
    ASSERT_NE(r.hDC, nullptr);
    EXPECT_GT(GetDeviceCaps(r.hDC, HORZRES), GetDeviceCaps(r.hDC, VERTRES));
    printPage(r.hDC, "Imprimante essai");
    EXPECT_NE(
        vqtest::commandOutput("pdftotext '" + fDir.file("default.pdf") + "' -").find("Imprimante essai"),
        std::string::npos);
    std::string info = vqtest::commandOutput("pdfinfo '" + fDir.file("default.pdf") + "'");
    // An A4 sheet is about 595 by 842 points, so the turned page is 841.89 wide and 595 high.
    EXPECT_TRUE(std::regex_search(info, std::regex("Page size: +841.* x 595"))) << info;
    release(r);
}

TEST_F(PrintDialogTest, FileChosenInTheDialogTakesTheJob)
{
    vqtest::PrintAnswer answer;
    answer.outputFile = fDir.file("chosen.pdf");
    vqtest::answerNextPrintDialog(answer);
    PRINTDLGA r = jobRecord();
    ASSERT_TRUE(PrintDlgA(&r));
    EXPECT_TRUE(r.Flags & PD_PRINTTOFILE);
    EXPECT_TRUE(r.Flags & PD_COLLATE);
    // The answer names no pages, so the range flag stays off, while the collation asked for is
    // kept.
    EXPECT_FALSE(r.Flags & PD_PAGENUMS);
    printPage(r.hDC, "Vers le fichier");
    EXPECT_NE(vqtest::commandOutput("pdftotext '" + fDir.file("chosen.pdf") + "' -").find("Vers le fichier"),
              std::string::npos);
    // The test command exits with 0 when the file exists, so a non-zero result shows that nothing
    // went to the default printer's file.
    EXPECT_NE(std::system(("test -e '" + fDir.file("default.pdf") + "'").c_str()), 0);
    release(r);
}

TEST_F(PrintDialogTest, CancelLeavesTheRecordAsItWas)
{
    // Blocks lent by the caller, as printer settings lend theirs.
    PRINTDLGA defaults{};
    defaults.lStructSize = sizeof defaults;
    // With no handles given, this fills both blocks from the default printer. PD_RETURNDC is
    // absent, so no device is made.
    defaults.Flags = PD_RETURNDEFAULT;
    ASSERT_TRUE(PrintDlgA(&defaults));
    EXPECT_EQ(defaults.hDC, nullptr);
    EXPECT_TRUE(vqtest::shownPrintDialogs().empty()) << "the default printer shows no dialog";

    vqtest::cancelNextPrintDialog();
    PRINTDLGA r = jobRecord();
    r.hDevMode = defaults.hDevMode;
    r.hDevNames = defaults.hDevNames;
    PRINTDLGA before = r;
    EXPECT_FALSE(PrintDlgA(&r));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    // Compares the whole record, the lent handles included, but not the contents of the blocks
    // they name.
    EXPECT_EQ(std::memcmp(&before, &r, sizeof r), 0);
    // Without an answer the dialog is cancelled too.
    EXPECT_FALSE(PrintDlgA(&r));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    // Two, not three: the request for the defaults showed nothing.
    ASSERT_EQ(vqtest::shownPrintDialogs().size(), 2u);
    EXPECT_FALSE(vqtest::shownPrintDialogs()[1].accepted);

    // Accepted, the lent blocks are edited in place and handed back.
    vqtest::PrintAnswer landscape;
    landscape.landscape = true;
    vqtest::answerNextPrintDialog(landscape);
    // Replaces the job's flags rather than adding to them, turning the same record into a set-up
    // request.
    r.Flags = PD_PRINTSETUP | PD_RETURNDC;
    ASSERT_TRUE(PrintDlgA(&r));
    EXPECT_TRUE(vqtest::shownPrintDialogs().back().asked.setup);
    EXPECT_EQ(r.hDevMode, defaults.hDevMode);
    EXPECT_EQ(r.hDevNames, defaults.hDevNames);
    EXPECT_EQ(r.nCopies, 1) << "the set-up leaves the job's choices";
    auto* mode = static_cast<DEVMODEA*>(GlobalLock(r.hDevMode));
    EXPECT_EQ(mode->dmOrientation, DMORIENT_LANDSCAPE);
    GlobalUnlock(r.hDevMode);
    ASSERT_NE(r.hDC, nullptr);
    EXPECT_GT(GetDeviceCaps(r.hDC, HORZRES), GetDeviceCaps(r.hDC, VERTRES));
    // Also frees the blocks that defaults still names, so that record must not be released as
    // well.
    release(r);
}

TEST_F(PrintDialogTest, BadRequestsFailBeforeAnyDialog)
{
    struct Case
    {
        const char* what;
        void (*edit)(PRINTDLGA&);
        bool printer;
        DWORD error;
    };
    // Static because the edit functions are plain pointers: a lambda that captures nothing cannot
    // use an automatic local. The block is assigned separately, since an initialiser would run
    // only once and a repeated test would get the freed handle.
    static HGLOBAL lent;
    lent = GlobalAlloc(GHND, 8);
    const Case cases[] = {
        {"record of another size", [](PRINTDLGA& r) { r.lStructSize = 66; }, true, CDERR_STRUCTSIZE},
        {"no printer on the system", [](PRINTDLGA&) {}, false, PDERR_NODEFAULTPRN},
        {"default asked with a block",
         [](PRINTDLGA& r) {
             r.Flags |= PD_RETURNDEFAULT;
             r.hDevMode = lent;
         },
         true, PDERR_RETDEFFAILURE},
        {"first page past the last", [](PRINTDLGA& r) { r.nFromPage = 6; }, true, PDERR_INITFAILURE},
        {"bounds crossed", [](PRINTDLGA& r) { r.nMinPage = 7; }, true, PDERR_INITFAILURE},
    };
    for (const Case& c : cases) {
        if (!c.printer)
            unsetenv("VQ_PRINTER_PDF");
        // An accepting answer is ready, so a dialog shown by mistake would succeed and be recorded
        // instead of passing for a cancel.
        vqtest::answerNextPrintDialog({});
        PRINTDLGA r = jobRecord();
        c.edit(r);
        EXPECT_FALSE(PrintDlgA(&r)) << c.what;
        EXPECT_EQ(CommDlgExtendedError(), c.error) << c.what;
        EXPECT_TRUE(vqtest::shownPrintDialogs().empty()) << c.what;
        vqtest::resetDisplayRecords();
        // Puts back the printer that the second case removes, or the cases after it would fail for
        // want of one.
        setenv("VQ_PRINTER_PDF", fDir.file("default.pdf").c_str(), 1);
    }
    GlobalFree(lent);
    // A range the dialog does not offer is refused as the dialog refuses it.
    vqtest::PrintAnswer pages;
    pages.fromPage = 1;
    pages.toPage = 2;
    vqtest::answerNextPrintDialog(pages);
    PRINTDLGA r = jobRecord();
    // The dialog is told not to offer page numbers, yet the queued answer asks for pages 1 to 2.
    // The call fails and no device is made.
    r.Flags |= PD_NOPAGENUMS;
    EXPECT_FALSE(PrintDlgA(&r));
    EXPECT_EQ(r.hDC, nullptr);
}

} // namespace
