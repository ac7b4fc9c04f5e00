// The printer settings record: taking over the print dialog's handles (and giving back those
// it held), giving them back, and turning the page, which remakes the device.
#include <algorithm>
#include <cstdlib>

#include "framework/application/fappli.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/printing/fprinting.h"
#include "fw_support.h"
#include "platform/testing/testing.h"
#include "platform/win32/win32.h"
#include "support/tempdir.h"

using namespace fwtest;

namespace {

class PrinterSettingsTest : public FrameworkTest
{
protected:
    void SetUp() override
    {
        FrameworkTest::SetUp();
        setenv("VQ_PRINTER_PDF", dir.file("out.pdf").c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("VQ_PRINTER_PDF");
        FrameworkTest::TearDown();
    }
    // The default printer's handles, as the print dialog hands them out.
    static PRINTDLGA defaults()
    {
        PRINTDLGA record{};
        record.lStructSize = sizeof record;
        record.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
        EXPECT_TRUE(PrintDlgA(&record));
        return record;
    }
    static bool alive(HGLOBAL block) { return GlobalFlags(block) != GMEM_INVALID_HANDLE; }
    static short orientationOf(HGLOBAL mode)
    {
        auto* m = static_cast<DEVMODEA*>(GlobalLock(mode));
        const short o = m->dmOrientation;
        GlobalUnlock(mode);
        return o;
    }

    vqtest::TempDir dir;
};

// The print dialog belongs to the window the reader prints from (a window of its own, as
// the reader's remarks window), so that this window, not the main frame, has the keyboard
// back when the dialog closes; with no window active, to the framework's dialog owner.
TEST_F(PrinterSettingsTest, ThePrintDialogBelongsToTheWindowPrinting)
{
    HWND printing = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                                    nullptr, nullptr, nullptr);
    ASSERT_NE(printing, nullptr);
    SetActiveWindow(printing);
    ASSERT_EQ(GetActiveWindow(), printing);
    {
        APrintDialog dialog;
        EXPECT_EQ(dialog.fRecord.hwndOwner, printing);
        vqtest::cancelNextPrintDialog();
        EXPECT_FALSE(dialog.run());
        ASSERT_FALSE(vqtest::shownPrintDialogs().empty());
        EXPECT_EQ(vqtest::shownPrintDialogs().back().asked.owner, printing);
    }
    DestroyWindow(printing);
    if (!GetActiveWindow()) {
        APrintDialog dialog;
        EXPECT_EQ(dialog.fRecord.hwndOwner, getDialogOwnerWindow());
    }
}

TEST_F(PrinterSettingsTest, TakingOverTakesTheHandlesAndGivesBackTheOnesHeld)
{
    APrinterSettings settings;
    PRINTDLGA first = defaults();
    const PRINTDLGA given = first;
    settings.takeOver(first.hDC, first.hDevMode, first.hDevNames, true);
    EXPECT_EQ(first.hDC, nullptr);
    EXPECT_EQ(first.hDevMode, nullptr);
    EXPECT_EQ(first.hDevNames, nullptr);
    EXPECT_EQ(settings.fDevice, given.hDC);
    EXPECT_EQ(settings.fDevMode, given.hDevMode);
    EXPECT_EQ(settings.fDevNames, given.hDevNames);
    EXPECT_EQ(settings.fDeviceRes.h, GetDeviceCaps(given.hDC, LOGPIXELSX));

    // Without force, a source that gives nothing, or gives back the record's own blocks
    // (a cancelled dialog), changes nothing and frees nothing.
    HDC noDevice = nullptr;
    HGLOBAL ownMode = settings.fDevMode, ownNames = settings.fDevNames;
    settings.takeOver(noDevice, ownMode, ownNames, false);
    EXPECT_EQ(settings.fDevice, given.hDC);
    EXPECT_TRUE(alive(given.hDevMode));
    EXPECT_TRUE(alive(given.hDevNames));
    EXPECT_EQ(ownMode, nullptr);

    // A second take-over frees what the first brought.
    PRINTDLGA second = defaults();
    const PRINTDLGA next = second;
    settings.takeOver(second.hDC, second.hDevMode, second.hDevNames, true);
    EXPECT_FALSE(alive(given.hDevMode));
    EXPECT_FALSE(alive(given.hDevNames));
    EXPECT_EQ(GetDeviceCaps(given.hDC, LOGPIXELSX), 0) << "the first device is deleted";
    EXPECT_EQ(settings.fDevice, next.hDC);

    // Release gives back exactly the adopted handles, and the record is empty.
    settings.release();
    EXPECT_FALSE(alive(next.hDevMode));
    EXPECT_FALSE(alive(next.hDevNames));
    EXPECT_EQ(GetDeviceCaps(next.hDC, LOGPIXELSX), 0);
    EXPECT_EQ(settings.fDevice, nullptr);
    EXPECT_EQ(settings.fDevMode, nullptr);
    EXPECT_EQ(settings.fDevNames, nullptr);
}

TEST_F(PrinterSettingsTest, TurningThePageRemakesTheDevice)
{
    // A cleared record is portrait and cannot turn.
    APrinterSettings empty;
    EXPECT_FALSE(empty.isLandscape());
    EXPECT_EQ(empty.getOrientation(), 1);
    empty.setLandscape(true);
    EXPECT_FALSE(empty.isLandscape());
    EXPECT_EQ(empty.fDevice, nullptr);

    APrinterSettings* settings = APrinterSettings::makeDefault();
    ASSERT_NE(settings, nullptr);
    HDC portrait = settings->fDevice;
    ASSERT_NE(portrait, nullptr);
    EXPECT_LT(GetDeviceCaps(portrait, HORZRES), GetDeviceCaps(portrait, VERTRES));

    settings->setLandscape(true);
    EXPECT_TRUE(settings->isLandscape());
    EXPECT_EQ(settings->getOrientation(), 2);
    EXPECT_EQ(orientationOf(settings->fDevMode), DMORIENT_LANDSCAPE);
    HDC landscape = settings->fDevice;
    ASSERT_NE(landscape, nullptr);
    EXPECT_GT(GetDeviceCaps(landscape, HORZRES), GetDeviceCaps(landscape, VERTRES));
    EXPECT_EQ(GetDeviceCaps(portrait, LOGPIXELSX), 0) << "the portrait device is deleted";

    // Asking again for what it has changes nothing.
    settings->setLandscape(true);
    EXPECT_EQ(settings->fDevice, landscape);

    settings->setLandscape(false);
    EXPECT_EQ(orientationOf(settings->fDevMode), DMORIENT_PORTRAIT);
    EXPECT_NE(settings->fDevice, nullptr);
    EXPECT_LT(GetDeviceCaps(settings->fDevice, HORZRES), GetDeviceCaps(settings->fDevice, VERTRES));

    // Without device names the turn cannot be made: an assertion of the unit.
    GlobalFree(settings->fDevNames);
    settings->fDevNames = nullptr;
    EXPECT_EQ(assertionOf([&] { settings->setLandscape(true); }), "fprinter:556");
    delete settings;
}

TEST_F(PrinterSettingsTest, NoPrinterGivesNoSettings)
{
    unsetenv("VQ_PRINTER_PDF");
    EXPECT_EQ(APrinterSettings::makeDefault(), nullptr);
    PRINTDLGA record{};
    record.lStructSize = sizeof record;
    record.Flags = PD_RETURNDEFAULT;
    EXPECT_FALSE(PrintDlgA(&record));
    EXPECT_EQ(record.hDevMode, nullptr);
}

} // namespace

namespace {

// The box shown while printing: made modeless with no owner as the printing code makes
// it, hidden until shown, drawn with its text centred, and ended by Escape.
class PrintProgressTest : public FrameworkTest
{
};

TEST_F(PrintProgressTest, TheBoxShowsItsTwoLinesAndEndsByEscape)
{
    HWND box = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kPrintProgressDialog), nullptr,
                                  printProgressDialogProc, 0);
    ASSERT_TRUE(box);
    EXPECT_FALSE(IsWindowVisible(box));
    const uint32_t style = static_cast<uint32_t>(GetWindowLongA(box, GWL_STYLE));
    EXPECT_EQ(style & (WS_POPUP | WS_CAPTION), uint32_t(WS_POPUP | WS_CAPTION));
    EXPECT_EQ(style & WS_SYSMENU, 0u);
    ShowWindow(box, SW_SHOW);
    UpdateWindow(box);
    vqtest::runUntilIdle();
    EXPECT_EQ(GetParent(box), nullptr);
    EXPECT_TRUE(IsWindowVisible(box));
    char text[96];
    GetWindowTextA(box, text, sizeof text);
    EXPECT_STREQ(text, "Impression");
    EXPECT_GT(GetDlgItemTextA(box, 101, text, sizeof text), 0u);
    EXPECT_STREQ(text, "Impression en cours...\nTapez Pause pour l'interrompre");
    // The one text is all the box holds: no button to press.
    EXPECT_EQ(GetDlgItem(box, IDCANCEL), nullptr);
    EXPECT_EQ(GetDlgItem(box, IDOK), nullptr);

    // Drawn: the dialog's grey, dark letters in the text's place, on more than one line.
    vqtest::TempDir dir;
    EXPECT_TRUE(vqtest::saveWindowPng(box, dir.file("box.png")));
    EXPECT_EQ(vqtest::clientPixel(box, 1, 1), GetSysColor(COLOR_3DFACE));
    HWND label = GetDlgItem(box, 101);
    RECT area;
    GetClientRect(label, &area);
    int ink = 0, inkedRows = 0, left = area.right, right = -1;
    for (int y = 0; y < area.bottom; ++y) {
        int row = 0;
        for (int x = 0; x < area.right; ++x) {
            COLORREF c = vqtest::clientPixel(label, x, y);
            const bool dark = GetRValue(c) + GetGValue(c) + GetBValue(c) < 300;
            row += dark;
            if (dark) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        ink += row;
        inkedRows += row > 0;
    }
    EXPECT_GT(ink, 20);
    EXPECT_GT(inkedRows, 14);
    // The text is centred in its place: as much room on its left as on its right.
    EXPECT_EQ(static_cast<uint32_t>(GetWindowLongA(label, GWL_STYLE)) & SS_TYPEMASK, SS_CENTER);
    ASSERT_GE(right, left);
    EXPECT_NEAR(left, area.right - 1 - right, 2);

    // Other messages are left to the dialog's defaults.
    EXPECT_EQ(printProgressDialogProc(box, WM_MOUSEMOVE, 0, 0), FALSE);
    // Escape, read by the dialog's own key handling, is the cancel command.
    MSG escape{};
    escape.hwnd = box;
    escape.message = WM_KEYDOWN;
    escape.wParam = VK_ESCAPE;
    EXPECT_TRUE(IsDialogMessageA(box, &escape));
    EXPECT_EQ(VqDialogResult(box), IDCANCEL);
    vqtest::runUntilIdle();
    EXPECT_FALSE(IsWindow(box));
}

TEST_F(PrintProgressTest, AnyCommandEndsTheBoxWithItsValue)
{
    HWND box = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(kPrintProgressDialog), nullptr,
                                  printProgressDialogProc, 0);
    ASSERT_TRUE(box);
    EXPECT_EQ(VqDialogResult(box), -1);
    SendMessageA(box, WM_COMMAND, 0x00010077, 0);
    EXPECT_FALSE(IsWindowVisible(box));
    EXPECT_EQ(VqDialogResult(box), 0x00010077);
    vqtest::runUntilIdle();
    EXPECT_FALSE(IsWindow(box));
}

} // namespace
