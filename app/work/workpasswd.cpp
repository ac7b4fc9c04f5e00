// The password that guards a saved work, asked before the work is restored or replaced.
#include "app/work/workfolders.h"
#include "app/work/workmessages.h"
#include "app/work/worknamedlg.h"
#include "base/errors/berror.h"
#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"

VQ_IMPLEMENT_CLASS(AWorkNamePasswdDlg, AWindow, "AWorkNamePasswdDlg", 0)

void AWorkNamePasswdDlg::installActions()
{
    // The window base binds OK to 10 and Annuler to 9.
    AWindow::installActions();
    addAction(kPasswordBox, this, kPasswordBox, getActionHandler());
}

int16_t AWorkNamePasswdDlg::commandStatus(int16_t command, AActionEvent* value)
{
    return command == kPasswordBox ? 1 : AWindow::commandStatus(command, value);
}

// The modal result tells the code that waits on the dialog how it ended: 1 for a cancellation, 2
// for the right password.
ACommand* AWorkNamePasswdDlg::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command == 9) {
        if (gApp)
            gApp->fModalResult = 1;
        return AWindow::doMenuCommand(command, value);
    }
    if (command != 10)
        return AWindow::doMenuCommand(command, value);
    AClusterItem* box = getItem(kPasswordBox);
    // A missing box counts as an empty entry, which still has to pass the comparison with the
    // stored password.
    const AString typed = box ? box->getText() : AString("");
    if (!workPasswordMatches(typed.text(), fPassword)) {
        if (gApp)
            gApp->messageBox(workText("MSG_RESEAU_WORKNAME_BAD_PASSEWORD").text(), "Mot de passe", 0);
        // The modal result is left alone and the dialog stays open, so the user can try again.
        return gNoChangeCommand;
    }
    ACommand* closing = AWindow::close();
    // Set after the close, so that 2 stands even if closing stores a result of its own, as
    // closeAction does with 1.
    if (gApp)
        gApp->fModalResult = 2;
    return closing;
}

ACommand* AWorkNamePasswdDlg::closeAction()
{
    if (gApp)
        gApp->fModalResult = 1;
    return AWindow::close();
}

void AWorkNamePasswdDlg::setPrompt(const char* text)
{
    AComponent* item = getItem(kPrompt);
    checkAlloc(item ? objectCast<AStaticText>(item) : nullptr, kVqNetUnit, __LINE__)->setText(AString(text));
}
