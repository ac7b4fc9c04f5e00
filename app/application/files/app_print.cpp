// The product's own print dialogs, built from its layout templates; the printing layer
// gives the print options dialog its kind.
#include "app/application/object/app.h"

#include "base/errors/berror.h"
#include "framework/printing/fprinting.h"
#include "framework/printing/fprintwindows.h"
#include "framework/windows/fwindow.h"

namespace {

const char kAppCppUnit[] = "app.cpp";

} // namespace

AWindow* TheApp::createPreviewDialog(ADisplayComponent* target)
{
    return loadPrintingWindow(target, "Impression", kAppCppUnit, 4682);
}

AWindow* TheApp::createPrintOptionDialog(ADisplayComponent* target)
{
    AWindow* dialog = loadPrintingWindow(target, "ImpOption", kAppCppUnit, 4691);
    if (dialog && !gPrintServices->setPrintKind(dialog, 0))
        checkAlloc(static_cast<AWindow*>(nullptr), kAppCppUnit, 4691);
    return dialog;
}
