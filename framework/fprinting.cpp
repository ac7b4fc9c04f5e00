#include "framework/fprinting.h"

#include "framework/fdisplay.h"
#include "framework/fgrdisp.h"

APrinterSettings::~APrinterSettings()
{
    if (fDevMode)
        GlobalFree(fDevMode);
    if (fDevNames)
        GlobalFree(fDevNames);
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
