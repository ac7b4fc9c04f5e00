/*
 * Holds a printer as a device context plus the two global blocks, DEVMODE and DEVNAMES, that the
 * Windows print dialog works with. The dialogs lend those blocks to the dialog record, run
 * PrintDlgA and hand the outcome to takeOver, which sorts out what the settings keep and what is
 * freed. Every change of context passes through setDevice, which updates the resolutions and moves
 * the graphic contexts before the old one is deleted. Changing the orientation edits the DEVMODE
 * and builds a new context from it, or is handed to the print services while a job runs.
 */
#include "framework/printing/fprinting.h"

#include <cstring>
#include <utility>

#include "base/core/bhandle.h"
#include "base/errors/berror.h"

#include "framework/application/fappli.h"
#include "framework/drawing/fdisplay.h"
#include "framework/drawing/fgrdisp.h"
#include "framework/files/fresourc.h"
#include "platform/kernel/kernel_version.h"

APrinter* gActivePrinter = nullptr;
APrintJob* gActivePrintJob = nullptr;
int32_t gEnginePrintJobs = 0;
APrintServices* gPrintServices = nullptr;

namespace {

// The message that no printer is installed, in a plain box captioned with the
// application's title.
void tellNoPrinter()
{
    AString text;
    getResourceString(text, 128, 7);
    AString caption = gApp ? gApp->getAppTitle() : AString();
    showMessageBox(text.text(), caption.text(), 0, nullptr);
}

} // namespace

// ----------------------------------------------------------------------- APrinterSettings

APrinterSettings::~APrinterSettings()
{
    release();
}

APrinterSettings* APrinterSettings::makeDefault()
{
    // The temporary dialog frees what is left in its record when it goes; takeOver has by then
    // emptied the fields that the settings now own.
    return ADefaultPrinterDialog().makeSettings();
}

void APrinterSettings::getPageRect(ARect& rect) const
{
    if (!fDevice)
        assertFailed(kFprinterUnit, 430);
    rect = ARect(0, 0, GetDeviceCaps(fDevice, HORZRES), GetDeviceCaps(fDevice, VERTRES));
}

void APrinterSettings::getPaperRect(ARect& rect) const
{
    if (!fDevice)
        assertFailed(kFprinterUnit, 440);
    // The origin is the corner of the printable area, so the paper starts at negative coordinates.
    // With offsets of 50 and 60 and paper of 2550 by 3300, the result is -50, -60, 2500, 3240.
    const int32_t x = GetDeviceCaps(fDevice, PHYSICALOFFSETX);
    const int32_t y = GetDeviceCaps(fDevice, PHYSICALOFFSETY);
    rect =
        ARect(-x, -y, GetDeviceCaps(fDevice, PHYSICALWIDTH) - x, GetDeviceCaps(fDevice, PHYSICALHEIGHT) - y);
}

void APrinterSettings::release()
{
    // This also resets the resolutions to 72. Each handle is cleared once freed, so release may be
    // called before the destructor calls it again.
    setDevice(nullptr);
    if (fDevNames) {
        GlobalFree(fDevNames);
        fDevNames = nullptr;
    }
    if (fDevMode) {
        GlobalFree(fDevMode);
        fDevMode = nullptr;
    }
}

bool APrinterSettings::isLandscape() const
{
    AHandleLock lock(fDevMode);
    const auto* mode = static_cast<const DEVMODEA*>(lock.address());
    // Settings whose block gives no address count as portrait.
    return mode && mode->dmOrientation == DMORIENT_LANDSCAPE;
}

bool APrinterSettings::requestOrientation(int16_t code)
{
    // Code 0 asks for nothing and succeeds, as does the orientation already in force; neither
    // reaches the running job.
    if (code == 0 || code == getOrientation())
        return true;
    if (isPrintJobRunning() && gPrintServices)
        return gPrintServices->changeJobOrientation(code);
    return applyOrientation(code);
}

bool APrinterSettings::applyOrientation(int16_t code)
{
    if (code == 0 || code == getOrientation())
        return true;
    setLandscape(code == 2);
    // The outcome is read back, because setLandscape returns silently when there is no DEVMODE
    // block.
    return getOrientation() == code;
}

void APrinterSettings::setLandscape(bool landscape)
{
    if (!fDevMode || isLandscape() == landscape)
        return;
    AHandleLock modeLock(fDevMode);
    auto* mode = static_cast<DEVMODEA*>(modeLock.address());
    if (mode)
        mode->dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    if (!fDevNames)
        assertFailed(kFprinterUnit, 556);
    AHandleLock namesLock(fDevNames);
    const auto* names = static_cast<const char*>(namesLock.address());
    const char* device = nullptr;
    const char* driver = nullptr;
    if (names) {
        // DEVNAMES begins with offsets counted from the start of the block: a wDeviceOffset of 17
        // puts the device name at names + 17. The driver name is passed only on the NT family.
        DEVNAMES offsets;
        std::memcpy(&offsets, names, sizeof offsets);
        device = names + offsets.wDeviceOffset;
        OSVERSIONINFOA version{};
        version.dwOSVersionInfoSize = sizeof version;
        if (GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT)
            driver = names + offsets.wDriverOffset;
    }
    // Both locks last until the method ends, so the names and the mode stay valid during this
    // call.
    HDC made = CreateDCA(driver, device, nullptr, mode);
    // The old context goes even when no new one could be made.
    if (made || fDevice)
        setDevice(made);
}

void APrinterSettings::takeOver(HDC& device, HGLOBAL& devMode, HGLOBAL& devNames, bool force)
{
    // The source ends up holding what it must give back; a block it lent and got back is
    // the record's own again.
    if (force || devNames)
        std::swap(fDevNames, devNames);
    // A cancelled dialog returns the lent block itself: the swap changes nothing, and this test
    // stops it from being freed below. After an accepted dialog with a new block, the settings
    // hold the new one and devNames holds the old one, which is freed. The DEVMODE block goes the
    // same way.
    if (devNames == fDevNames)
        devNames = nullptr;
    if (force || devMode)
        std::swap(fDevMode, devMode);
    if (devMode == fDevMode)
        devMode = nullptr;
    // With force, a null device replaces the old one too; without it, null means keep the present
    // context.
    if ((force || device) && device != fDevice)
        setDevice(device); // deletes the old context once the graphic contexts have left it
    // The settings own the context now, so the dialog's destructor must not find it in the record.
    device = nullptr;
    updateResolution();
    if (devNames) {
        GlobalFree(devNames);
        devNames = nullptr;
    }
    if (devMode) {
        GlobalFree(devMode);
        devMode = nullptr;
    }
}

void APrinterSettings::updateResolution()
{
    // 72 is the fallback without a device, and the logical resolution keeps it unless gOutputMode
    // is 0. In that mode, a 600 dpi printer and a 96 dpi screen give 600 and 96.
    fDeviceRes = fLogicalRes = APoint(72, 72);
    if (!fDevice)
        return;
    fDeviceRes = APoint(GetDeviceCaps(fDevice, LOGPIXELSX), GetDeviceCaps(fDevice, LOGPIXELSY));
    if (gOutputMode == 0) {
        HDC screen = CreateCompatibleDC(nullptr);
        fLogicalRes = APoint(GetDeviceCaps(screen, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSY));
        DeleteDC(screen);
    }
}

void APrinterSettings::setDevice(HDC device)
{
    // Without this test, setting the same context again would delete the one in use.
    if (device == fDevice)
        return;
    HDC old = fDevice;
    fDevice = device;
    updateResolution();
    if (old) {
        // The graphic contexts must be moved to the new device while the old one still exists; the
        // resolutions are already those of the new device.
        AGraphicSystem::replacePrinterDevice(old, device);
        DeleteDC(old);
    }
}

// ----------------------------------------------------------------------- print dialogs

APrintDialog::APrintDialog()
{
    std::memset(&fRecord, 0, sizeof fRecord);
    fRecord.lStructSize = sizeof fRecord;
    // The dialog belongs to the window the reader prints from, which has the keyboard back
    // when it closes; without one, to the framework's dialog owner.
    HWND active = GetActiveWindow();
    fRecord.hwndOwner = active ? active : getDialogOwnerWindow();
    // PD_RETURNDC makes the dialog create a device context, which the record owns until takeOver
    // or the destructor takes it.
    fRecord.Flags = PD_RETURNDC | PD_NOPAGENUMS;
}

APrintDialog::~APrintDialog()
{
    // Whatever is still in the record is freed. A derived class that lends blocks must clear those
    // fields in its own destructor, which runs before this one.
    if (fRecord.hDC)
        DeleteDC(fRecord.hDC);
    if (fRecord.hDevMode)
        GlobalFree(fRecord.hDevMode);
    if (fRecord.hDevNames)
        GlobalFree(fRecord.hDevNames);
}

bool APrintDialog::run()
{
    // Zero covers both a cancelled dialog and a failed one.
    return PrintDlgA(&fRecord) != 0;
}

ADefaultPrinterDialog::ADefaultPrinterDialog()
{
    // With this flag no dialog appears and the default printer's data is returned. Windows
    // requires both block handles to be null on entry, which the zeroed record provides.
    fRecord.Flags |= PD_RETURNDEFAULT;
}

APrinterSettings* ADefaultPrinterDialog::makeSettings()
{
    if (!run())
        return nullptr;
    auto* settings = new APrinterSettings;
    settings->takeOver(fRecord.hDC, fRecord.hDevMode, fRecord.hDevNames, true);
    // Settings without a context are not handed out; deleting them also frees the blocks they just
    // took.
    if (!settings->fDevice) {
        delete settings;
        return nullptr;
    }
    return settings;
}

APrinterSettingsDialog::APrinterSettingsDialog(ADisplayComponent* component) : fComponent(component)
{
    // During construction this call reaches this class's own getSettings, even for a print job
    // dialog, whose constructor then lends its printer's blocks instead.
    if (APrinterSettings* settings = getSettings()) {
        fRecord.hDevMode = fLentMode = settings->fDevMode;
        fRecord.hDevNames = fLentNames = settings->fDevNames;
    }
}

APrinterSettingsDialog::~APrinterSettingsDialog()
{
    // Borrowed blocks stay the settings'.
    if (fRecord.hDevMode == fLentMode)
        fRecord.hDevMode = nullptr;
    if (fRecord.hDevNames == fLentNames)
        fRecord.hDevNames = nullptr;
}

APrinterSettings* APrinterSettingsDialog::getSettings()
{
    if (fComponent)
        return fComponent->getPrinterRecord();
    return gGraphicSystem ? gGraphicSystem->getDefaultPrinter() : nullptr;
}

APrinterSettings* APrinterSettingsDialog::checkedSettings()
{
    APrinterSettings* settings = getSettings();
    if (!settings)
        tellNoPrinter();
    return settings;
}

bool APrinterSettingsDialog::run()
{
    APrinterSettings* settings = checkedSettings();
    if (!settings)
        return false;
    const bool accepted = APrintDialog::run();
    settings->takeOver(fRecord.hDC, fRecord.hDevMode, fRecord.hDevNames, accepted);
    // The settings own all the blocks by now and the record's handles are null, so nothing counts
    // as lent any more.
    fLentMode = fLentNames = nullptr;
    return accepted;
}

APrintJobDialog::APrintJobDialog(APrinter* printer) : APrinterSettingsDialog(nullptr), fPrinter(printer)
{
    if (!printer)
        assertFailed(kFprinterUnit, 760);
    // The base could not yet ask the printer for its settings.
    if (APrinterSettings* settings = getSettings()) {
        fRecord.hDevMode = fLentMode = settings->fDevMode;
        fRecord.hDevNames = fLentNames = settings->fDevNames;
    }
}

APrinterSettings* APrintJobDialog::getSettings()
{
    return fPrinter && gPrintServices ? gPrintServices->getPrinterSettings(fPrinter) : nullptr;
}

bool APrintJobDialog::run()
{
    if (!checkedSettings())
        return false;
    // checkedSettings has succeeded, which proves that both fPrinter and gPrintServices are set.
    const int16_t first = gPrintServices->getFirstPrintPage(fPrinter);
    const int16_t count = gPrintServices->getPageCount(fPrinter);
    fCountKnown = count != 0 ? 1 : 0;
    fRecord.nCopies = 1;
    fRecord.Flags |= PD_NOSELECTION | PD_COLLATE;
    // Pages count from 0 in the framework and from 1 in the dialog: first 0 and count 10 give 1 to
    // 10. A count of 0 means unknown, so the upper limit becomes 32000 and the proposed range is
    // just the first page.
    fRecord.nFromPage = fRecord.nMinPage = static_cast<WORD>(first + 1);
    if (count != 0) {
        fRecord.nToPage = fRecord.nMaxPage = static_cast<WORD>(first + count);
    } else {
        fRecord.nMaxPage = 32000;
        fRecord.nToPage = fRecord.nFromPage;
    }
    return APrinterSettingsDialog::run();
}

APrintRange APrintJobDialog::getRange() const
{
    APrintRange range;
    const bool pages = (fRecord.Flags & PD_PAGENUMS) != 0;
    const int32_t from = pages ? fRecord.nFromPage : fRecord.nMinPage;
    const int32_t to = pages ? fRecord.nToPage : fRecord.nMaxPage;
    // Collated copies repeat the whole range, uncollated ones repeat each page. Three copies give
    // fCopies 3 and fPageCopies 1 when collated, and 1 and 3 otherwise.
    if (fRecord.Flags & PD_COLLATE) {
        range.fCopies = static_cast<int16_t>(fRecord.nCopies);
        range.fPageCopies = 1;
    } else {
        range.fCopies = 1;
        range.fPageCopies = static_cast<int16_t>(fRecord.nCopies);
    }
    // This goes back to pages counted from 0, so 1 to 10 becomes 0 to 9. With an unknown count the
    // last page can be 31999, which is why fCountKnown goes along.
    range.fFirstPage = static_cast<int16_t>(from - 1);
    range.fLastPage = static_cast<int16_t>(to - 1);
    range.fCountKnown = fCountKnown;
    return range;
}

APrintSetupDialog::APrintSetupDialog(ADisplayComponent* component) : APrinterSettingsDialog(component)
{
    // The same run and takeOver path then serves the Print Setup dialog in place of the Print
    // dialog.
    fRecord.Flags |= PD_PRINTSETUP;
}

// ----------------------------------------------------------------------- the line layout's box

INT_PTR printProgressDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        // Any command closes the box, with the whole wParam as its result. For a button click the
        // high word is 0, so the result is the button's id, such as 2 for IDCANCEL.
        EndDialog(dialog, static_cast<INT_PTR>(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}
