// The online-service dialog: one modal window of pages over the reader's account: the
// identification with the service (page 0) and the account it recognised (1) or its
// refusal (2), the subscription as the service describes it (3), the identification that
// guards the parental-control level (page 4, then 5), and the change of the account's
// password (page 7). It saves the account whenever it closes.
#pragma once

#include "framework/windows/fwindow.h"

#include <cstdint>

class AEditBox;
class VqNetInfo;

class AVQNetDlg : public AWindow
{
    VQ_DECLARE_CLASS(AVQNetDlg)
public:
    AVQNetDlg() = default;

    void attachItems() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    // Saves the account, closes and ends the opener's wait with 2 on every way out.
    ACommand* close() override;
    // Commands 7 and 9 (Escape among them) reach the cancel.
    ACommand* closeAction() override { return cancel(); }
    ACommand* handleKeyEvent(AKeyEvent& event) override;

    void showPage(int16_t page);
    // Whether the dialog has something to show on the page: every one but 6.
    static bool hasPage(int16_t page) { return page >= 0 && page <= 7 && page != 6; }
    void resetFields();
    void setNetInfo(VqNetInfo* account);
    // Mode 0: the identification page's identifier and password; any other: the account's
    // login and the password-change page's current password. 1 when they are the account's.
    int16_t checkIdentification(int16_t mode);
    // Puts back the parental-control level the dialog opened with, then closes.
    ACommand* cancel();
    int16_t changePassword();
    // The login page's identifier and password sent to the service: whether it recognised
    // them (the account then holds the session).
    bool logIn();
    int16_t remindPassword();

    int16_t fPage = 0;
    AEditBox* fIdentifierBox = nullptr;
    AEditBox* fPasswordBox = nullptr;
    AEditBox* fNewPasswordBox = nullptr;
    AEditBox* fConfirmPasswordBox = nullptr;
    VqNetInfo* fNetInfo = nullptr;
    int32_t fParentalLevelAtOpen = 0;
    bool fSendsChange = false;
};

// Builds the dialog from its template, hands it the account, shows the page and waits
// until it closes.
// A page the dialog does not have opens nothing (never a blank dialog).
// With sendsChange, an accepted password change also goes to the service (the password
// change operation) before the dialog forgets the typed password.
void runNetDialog(VqNetInfo* account, int16_t page, bool sendsChange = false);
