#include "framework/fprinting.h"

#include "framework/fdisplay.h"
#include "framework/fgrdisp.h"

APrinterSettings::~APrinterSettings()
{
    setDevice(nullptr);
    if (fDevMode)
        GlobalFree(fDevMode);
    if (fDevNames)
        GlobalFree(fDevNames);
}

APrinterSettings* APrinterSettings::makeDefault()
{
    if (!VqPrinterInstalled())
        return nullptr;
    HDC device = CreateDCA("WINSPOOL", VqDefaultPrinterName(), nullptr, nullptr);
    if (!device)
        return nullptr;
    auto* settings = new APrinterSettings;
    settings->setDevice(device);
    return settings;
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
