#include "framework/fprinting.h"

#include <cstring>

#include "base/berror.h"
#include "base/bhandle.h"

#include "framework/fdisplay.h"
#include "framework/fgrdisp.h"
#include "platform/kernel/kernel_version.h"

namespace {

const char kUnit[] = "fprinter";

} // namespace

APrinterSettings::~APrinterSettings()
{
    release();
}

APrinterSettings* APrinterSettings::makeDefault()
{
    PRINTDLGA record{};
    record.lStructSize = sizeof record;
    record.Flags = PD_RETURNDEFAULT | PD_RETURNDC | PD_NOPAGENUMS;
    if (!PrintDlgA(&record))
        return nullptr;
    auto* settings = new APrinterSettings;
    settings->adopt(record);
    if (!settings->fDevice) {
        delete settings;
        return nullptr;
    }
    return settings;
}

void APrinterSettings::clear()
{
    fDevice = nullptr;
    fDevMode = nullptr;
    fDevNames = nullptr;
}

void APrinterSettings::adopt(PRINTDLGA& record)
{
    // Blocks the record already holds are its own: given back unless they come again.
    if (fDevNames && fDevNames != record.hDevNames)
        GlobalFree(fDevNames);
    if (fDevMode && fDevMode != record.hDevMode)
        GlobalFree(fDevMode);
    fDevNames = record.hDevNames;
    fDevMode = record.hDevMode;
    setDevice(record.hDC);
    record.hDC = nullptr;
    record.hDevMode = nullptr;
    record.hDevNames = nullptr;
}

void APrinterSettings::release()
{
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
    return mode && mode->dmOrientation == DMORIENT_LANDSCAPE;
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
        assertFailed(kUnit, 556);
    AHandleLock namesLock(fDevNames);
    const auto* names = static_cast<const char*>(namesLock.address());
    const char* device = nullptr;
    const char* driver = nullptr;
    if (names) {
        DEVNAMES offsets;
        std::memcpy(&offsets, names, sizeof offsets);
        device = names + offsets.wDeviceOffset;
        OSVERSIONINFOA version{};
        version.dwOSVersionInfoSize = sizeof version;
        if (GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT)
            driver = names + offsets.wDriverOffset;
    }
    HDC made = CreateDCA(driver, device, nullptr, mode);
    // The old context goes even when no new one could be made.
    if (made || fDevice)
        setDevice(made);
}

void APrinterSettings::setDevice(HDC device)
{
    if (device == fDevice)
        return;
    HDC old = fDevice;
    fDevice = device;
    fDeviceRes = fLogicalRes = APoint(72, 72);
    if (device) {
        fDeviceRes = APoint(GetDeviceCaps(device, LOGPIXELSX), GetDeviceCaps(device, LOGPIXELSY));
        if (gScaledOutputMode == 0) {
            HDC screen = CreateCompatibleDC(nullptr);
            fLogicalRes = APoint(GetDeviceCaps(screen, LOGPIXELSX), GetDeviceCaps(screen, LOGPIXELSY));
            DeleteDC(screen);
        }
    }
    if (old) {
        AGraphicSystem::replacePrinterDevice(old, device);
        DeleteDC(old);
    }
}

bool APrintSetupDialog::run()
{
    APrinterSettings* settings = fComponent
                                     ? fComponent->getPrinterRecord()
                                     : (gGraphicSystem ? gGraphicSystem->getDefaultPrinter() : nullptr);
    if (!settings)
        return false;
    // The system's page-setup dialog is not there yet: nothing changes.
    return false;
}

INT_PTR printProgressDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        EndDialog(dialog, static_cast<INT_PTR>(wParam));
        return TRUE;
    default:
        return FALSE;
    }
}
