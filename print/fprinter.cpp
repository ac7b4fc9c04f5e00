#include "print/fprinter.h"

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
    APrinterSettings* settings = fComponent ? fComponent->getPrinterRecord()
                                            : (gGraphicSystem ? gGraphicSystem->getDefaultPrinter() : nullptr);
    // The system's print dialog comes with the printing subsystem; without a printer
    // there is nothing to set up.
    return settings != nullptr && false;
}
