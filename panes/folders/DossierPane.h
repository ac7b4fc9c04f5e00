// The folders window's unit: the dialog base whose OK and Cancel go to a handler, and its
// text-entry variant (template "RENAMEDLG").
#pragma once

#include "framework/fwindow.h"

class VQDialog;

// What a dialog does on OK and Cancel; the dialog owns it.
class ADialogHandler
{
public:
    virtual ~ADialogHandler() = default;
    virtual ACommand* doOK(VQDialog* dialog) = 0;
    virtual ACommand* doCancel(VQDialog* dialog) = 0;
};

class VQDialog : public AWindow
{
    VQ_DECLARE_CLASS(VQDialog)
public:
    VQDialog() = default;
    ~VQDialog() override;

    // OK (10) and Cancel (9) go to the handler when there is one; without one both close
    // the window.
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;

    // Owned; set by whoever wants OK and Cancel handled.
    ADialogHandler* fHandler = nullptr;
};

// A caption, a prompt, a name and its edit box (item 5501), OK and Annuler.
class VQGetTextDialog : public VQDialog
{
    VQ_DECLARE_CLASS(VQGetTextDialog)
public:
    VQGetTextDialog() = default;
};
