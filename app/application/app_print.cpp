// The product's own print dialogs, built from its layout templates; the printing layer
// gives the print options dialog its kind.
#include "app/application/app.h"

#include "base/berror.h"
#include "framework/fprinting.h"
#include "framework/fprintwindows.h"
#include "framework/fwindow.h"

namespace {

const char kUnit[] = "app.cpp";

} // namespace

AWindow* TheApp::createPreviewDialog(ADisplayComponent* target)
{
    return loadPrintingWindow(target, "Impression", kUnit, 4682);
}

AWindow* TheApp::createPrintOptionDialog(ADisplayComponent* target)
{
    AWindow* dialog = loadPrintingWindow(target, "ImpOption", kUnit, 4691);
    if (dialog && !gPrintServices->setPrintKind(dialog, 0))
        checkAlloc(static_cast<AWindow*>(nullptr), kUnit, 4691);
    return dialog;
}
