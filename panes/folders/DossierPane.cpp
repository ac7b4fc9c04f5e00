/*
 * Routes a dialog's OK and Cancel to its handler, or straight to close(), and deletes that handler
 * with the dialog.
 */
#include "panes/folders/DossierPane.h"

VQ_IMPLEMENT_CLASS(VQDialog, AWindow, "VQDialog", 0)
VQ_IMPLEMENT_CLASS(VQGetTextDialog, VQDialog, "VQGetTextDialog", 0)

namespace {

constexpr int16_t kOkCommand = 10;
constexpr int16_t kCancelCommand = 9;

} // namespace

VQDialog::~VQDialog()
{
    delete fHandler;
}

ACommand* VQDialog::doMenuCommand(int16_t command, AActionEvent* value)
{
    // With a handler, closing the window is left to it.
    if (command == kOkCommand)
        return fHandler ? fHandler->doOK(this) : close();
    if (command == kCancelCommand)
        return fHandler ? fHandler->doCancel(this) : close();
    return AWindow::doMenuCommand(command, value);
}
