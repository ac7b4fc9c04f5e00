/*
 * Drives the account dialog, one window whose containers serve the login, subscription, parental
 * control and password pages. runNetDialog loads it, gives it the account, shows the first page
 * and waits; the account has to be set before any page is shown. Commands then switch pages, edit
 * the account or close the window. Requests to the service go through the application object, and
 * their results are read back from the shared VqNetInfo. Typed passwords are wiped from local
 * strings once compared or stored, and every close forgets the account's typed copies before
 * saving it.
 */
#include "online/VqNet.h"
#include "app/work/worknamedlg.h"

#include "app/application/object/app.h"
#include "app/application/shared/app_textobj.h"
#include "app/data/records/texttools.h"
#include "app/data/windows/captioncontrol.h"
#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "document/docbase/jqdocbase.h"
#include "document/views/grender.h"
#include "document/views/gviews.h"
#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "online/VqNetInfo.h"
#include "online/appserver.h"
#include "platform/user/user.h"

#include <cstring>

VQ_IMPLEMENT_CLASS(AVQNetDlg, AWindow, "AVQNetDlg", 0)

namespace {

const char* const kCaption = "Service Vastoria DISCNET";
// Removed from a typed password before it is compared or stored.
const char* const kPasswordBlanks = " \r\n";
// The renderer setting that keeps its insertion caret hidden.
constexpr uint16_t kNoCaret = 0x4000;

// Item ids of the template, used unchanged as command numbers. The parental levels from kGreen to
// kRed must stay consecutive, because the code handles them as a range.
enum : int16_t {
    kCancelCommand = 9,
    kAccountPage = 6001,
    kAccessPage = 6003,
    kParentPage = 6004,
    kChangePage = 6006,
    kAccessMessage = 1005,
    kAccessNote = 1006,
    kParentMessage = 1007,
    kChangeMessage = 1008,
    kIdentifier = 6051,
    kPassword = 6061,
    kCurrentPassword = 6062,
    kAccessReminder = 6070,
    kChangeReminder = 6071,
    kGreen = 6101,
    kRed = 6104,
    kSessionOnly = 6111,
    kParentCancel = 6208,
    kParentOk = 6209,
    kChangeCancel = 6212,
    kChangeOk = 6213,
    kAccessCancel = 6214,
    kAccessOk = 6215,
    kNewPassword = 6220,
    kConfirmPassword = 6221,
    kAccountMessage = 1009,
    kAccountDetail = 1010,
    kAccountReminder = 6230,
    kSubscription = 6231,
    kRetry = 6232,
    kIdentify = 6233,
    kAccountClose = 6234,
};

// The account's pages: the service's identification (0), the account it recognised (1) or
// its refusal (2), and the subscription (3).
enum : int16_t { kLoginPage = 0, kAccountShown = 1, kRefusedPage = 2, kSubscriptionPage = 3 };

void showBox(const char* text, int32_t type)
{
    if (gApp)
        gApp->messageBox(text, kCaption, type);
}

// The account's connection mode while the reader works offline or has no connection.
constexpr int16_t kNoConnectionMode = 1;

bool worksOffline(VqNetInfo* account)
{
    return account->getConnectionMode() == kNoConnectionMode;
}

// Offline, nothing goes to the service: the dialog says so as the frame's entries do.
bool mayAskService(VqNetInfo* account)
{
    if (!worksOffline(account))
        return true;
    if (gApp)
        gApp->messageBox(docBaseUserString("MSG_NO_ACTIVE_CONNECTION").text(), "Connection Internet", 0x40);
    // False means that nothing was asked and the reader has been told, so callers leave the page
    // as it is.
    return false;
}

} // namespace

// ---- construction ------------------------------------------------------------------

void AVQNetDlg::attachItems()
{
    AWindow::attachItems();
    // Each box gets the caption filter as it is looked up. The caller's line is passed along so
    // that an error points at the box concerned.
    auto editBox = [this](int16_t id, int32_t line) {
        AClusterItem* item = getItem(id);
        AEditBox* box = checkAlloc(item ? objectCast<AEditBox>(item) : nullptr, kVqNetUnit, line);
        box->setFilter(checkAlloc(new ACaptionControl(box), kVqNetUnit, line));
        return box;
    };
    // Prepares a read-only text view: it creates the text object that showPage later reaches
    // through the view's layer, so this must run before any page is shown.
    auto messageView = [this](int16_t id, const AString& text, int32_t line) {
        AComponent* item = getItem(id);
        ARendererView* view = checkAlloc(item ? objectCast<ARendererView>(item) : nullptr, kVqNetUnit, line);
        if (!gTheAppObject)
            assertFailed(kVqNetUnit, line);
        ARenderer* renderer = gTheAppObject->createTextObject(view, nullptr, 14);
        renderer->setModelFromText(text.text(), nullptr);
        renderer->redraw(7, false);
        // Read-only text: no insertion caret, even when the renderer becomes active.
        renderer->fSettings = static_cast<uint16_t>(renderer->fSettings | kNoCaret);
        renderer->setActive(false);
        // The keys stay on the boxes and buttons.
        view->setItemFlags(static_cast<uint16_t>(view->getItemFlags() & ~AClusterItem::kCommandTargetFlag));
    };
    fIdentifierBox = editBox(kIdentifier, __LINE__);
    fPasswordBox = editBox(kPassword, __LINE__);
    messageView(kAccessMessage, AString(), __LINE__);
    messageView(kAccessNote, AString(), __LINE__);
    fNewPasswordBox = editBox(kNewPassword, __LINE__);
    fConfirmPasswordBox = editBox(kConfirmPassword, __LINE__);
    // These two texts are fixed and set once here. The four views given an empty string are filled
    // by showPage, according to the page.
    messageView(kChangeMessage, docBaseUserString("DLG_NET_MSG7"), __LINE__);
    messageView(kParentMessage, docBaseUserString("DLG_NET_MSG6"), __LINE__);
    messageView(kAccountMessage, AString(), __LINE__);
    messageView(kAccountDetail, AString(), __LINE__);
}

void AVQNetDlg::installActions()
{
    AWindow::installActions();
    // 6101 to 6104 are the four parental levels, kGreen to kRed. An item missing from this list
    // would not send its command to the dialog through these bindings.
    static const int16_t kBound[] = {kIdentifier,
                                     kPassword,
                                     kAccessReminder,
                                     kAccessOk,
                                     kAccessCancel,
                                     6101,
                                     6102,
                                     6103,
                                     6104,
                                     kSessionOnly,
                                     kParentCancel,
                                     kParentOk,
                                     kCurrentPassword,
                                     kChangeReminder,
                                     kNewPassword,
                                     kConfirmPassword,
                                     kChangeCancel,
                                     kChangeOk,
                                     kAccountReminder,
                                     kSubscription,
                                     kRetry,
                                     kIdentify,
                                     kAccountClose};
    for (int16_t id : kBound)
        addAction(id, this, id, nullptr);
}

// ---- pages -------------------------------------------------------------------------

void AVQNetDlg::showPage(int16_t page)
{
    // Recorded because the identification container serves two pages: its OK button reads fPage to
    // tell the service's login from the parental check.
    fPage = page;
    // Seven pages share four containers: 0 and 4 use the identification one, 1 to 3 the account
    // one, 5 the parental one and 7 the password one. Hiding all four first leaves just the chosen
    // one visible.
    for (int16_t id : {kAccountPage, kAccessPage, kParentPage, kChangePage})
        if (auto* container = objectCast<ADisplayComponent>(getItem(id)))
            container->setVisible(false);
    // Has to come before the switch: it empties the identifier box, which showAccess then fills
    // with the login.
    resetFields();
    // This general title remains only for a page number that the switch does not know.
    AString caption = docBaseUserString("NET_DLG_TITLE");
    auto showItem = [this](int16_t id, bool visible) {
        if (auto* item = objectCast<ADisplayComponent>(getItem(id)))
            item->setVisible(visible);
    };
    // The view itself is required, but a view without a renderer is skipped quietly.
    auto setMessage = [this](int16_t id, const AString& text) {
        AComponent* item = getItem(id);
        ARendererView* view =
            checkAlloc(item ? objectCast<ARendererView>(item) : nullptr, kVqNetUnit, __LINE__);
        ARendererLayer* layer = view->getRendererLayer();
        if (ARenderer* renderer = layer ? layer->getRenderer() : nullptr) {
            renderer->setModelFromText(text.text(), nullptr);
            renderer->redraw(7, false);
        }
    };
    // The identification page (the service's or the parental control's), with its message
    // and the account's login.
    auto showAccess = [&](const AString& message) {
        showItem(kAccessPage, true);
        showItem(kAccessReminder, false);
        showItem(kAccessOk, true);
        showItem(kAccessMessage, true);
        setMessage(kAccessMessage, message);
        setMessage(kAccessNote, AString());
        fIdentifierBox->setText(fNetInfo->getLogin());
    };
    // The account page's buttons: only those of the page shown.
    for (int16_t id : {kAccountReminder, kSubscription, kRetry, kIdentify})
        showItem(id, false);
    switch (page) {
    case kLoginPage:
        caption = docBaseUserString("ACCOUNT_CAPTION");
        showAccess(docBaseUserString("DLG_NET_MSG0"));
        break;
    case kAccountShown:
        caption = docBaseUserString("ACCOUNT_CAPTION");
        showItem(kAccountPage, true);
        showItem(kSubscription, true);
        setMessage(kAccountMessage, docBaseUserString("DLG_NET_MSG1"));
        // The detail line shows which login the service accepted.
        setMessage(kAccountDetail, fNetInfo->getLogin());
        break;
    case kRefusedPage:
        caption = docBaseUserString("ACCOUNT_CAPTION");
        showItem(kAccountPage, true);
        showItem(kAccountReminder, true);
        showItem(kRetry, true);
        setMessage(kAccountMessage, docBaseUserString("DLG_NET_MSG2"));
        setMessage(kAccountDetail, AString());
        break;
    case kSubscriptionPage: {
        caption = docBaseUserString("SUBSCRIPTION_CAPTION");
        showItem(kAccountPage, true);
        // The service says what the subscription is, or why it does not; offline it is
        // not asked.
        const bool offline = worksOffline(fNetInfo);
        // The text of an earlier answer is cleared, so that the offline message is chosen below
        // and not an outdated reply.
        if (offline)
            fNetInfo->fServiceText = AString();
        else if (gTheAppObject)
            gTheAppObject->runNetServiceOperation(kSubscriptionOperation);
        // Read after the service call, so that it reflects the state the call left. A non-empty
        // second cookie counts as logged in throughout this dialog.
        const bool loggedIn = fNetInfo->getCookie2().length() != 0;
        AString detail = fNetInfo->fServiceText;
        // An empty service text means there is no answer to show, so the reason takes its place:
        // no connection when offline, no access otherwise.
        if (detail.length() == 0)
            detail = docBaseUserString(offline ? "MSG_NO_ACTIVE_CONNECTION" : "MSG_NO_NETACESS");
        // Identification is offered only to a reader who is not logged in yet.
        showItem(kIdentify, !loggedIn);
        setMessage(kAccountMessage, docBaseUserString("DLG_NET_MSG3"));
        setMessage(kAccountDetail, detail);
        break;
    }
    // Page 4 asks for the account's login and password before the parental settings. It looks like
    // the login page but is checked against the local record, and success leads to page 5.
    case 4:
        caption = docBaseUserString("PARENTAL_CAPTION");
        showAccess(docBaseUserString("DLG_NET_MSG4BIS"));
        break;
    case 5:
        caption = docBaseUserString("PARENTAL_CAPTION");
        showItem(kParentPage, true);
        break;
    // The password change page. Its boxes are not touched by resetFields; changePassword empties
    // them once the change is taken.
    case 7:
        caption = docBaseUserString("CHANGEPASSWD_CAPTION");
        showItem(kChangePage, true);
        break;
    default:
        break;
    }
    // Each page's template names its own OK as the default button, and the window keeps
    // the last one it read, the account page's "Fermer": Return on another page would
    // close the dialog unseen, a password typed twice left unchanged. The page shown gives
    // Return its own button.
    int16_t defaultButton = 0;
    // These cases have to match those of the switch above: a new page needs its container, its
    // caption and its default button.
    switch (page) {
    case kLoginPage:
    case 4:
        defaultButton = kAccessOk;
        break;
    case kAccountShown:
    case kRefusedPage:
    case kSubscriptionPage:
        defaultButton = kAccountClose;
        break;
    case 5:
        defaultButton = kParentOk;
        break;
    case 7:
        defaultButton = kChangeOk;
        break;
    default:
        break;
    }
    setDefaultItem(defaultButton);
    setText(caption);
}

void AVQNetDlg::resetFields()
{
    // Every showPage passes through here, so this catches a page shown before setNetInfo gave the
    // dialog an account.
    if (!fNetInfo)
        assertFailed(kVqNetUnit, __LINE__);
    fIdentifierBox->setText(AString());
    fPasswordBox->setText(AString());
    postChange(0);
}

// ---- commands ----------------------------------------------------------------------

ACommand* AVQNetDlg::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    // Typing in a box needs no action; the texts are read when an OK button is pressed.
    case kIdentifier:
    case kPassword:
    case kCurrentPassword:
    case kNewPassword:
    case kConfirmPassword:
        return gNoChangeCommand;
    case kAccessOk:
        // The same OK button serves two pages. On page 0 the pair goes to the service, on page 4
        // it is compared with the stored account.
        if (fPage == kLoginPage) {
            // When offline the login page stays up with what was typed, since showPage, which
            // would empty the boxes, is not called.
            if (mayAskService(fNetInfo))
                showPage(logIn() ? kAccountShown : kRefusedPage);
            return gNoChangeCommand;
        }
        if (checkIdentification(0))
            showPage(5);
        else
            showBox("Mot de passe invalide", 0x30);
        return gNoChangeCommand;
    // The parental OK only has to close: the level and the session option were put into the
    // account as they were clicked, and close() saves it.
    case kAccessCancel:
    case kParentOk:
    case kChangeCancel:
        return close();
    case kParentCancel:
        return cancel();
    case kSessionOnly:
        // Flips the option: 0 becomes 1 and any other value becomes 0.
        fNetInfo->setParentalSessionOnly(fNetInfo->getParentalSessionOnly() == 0 ? 1 : 0);
        postChange(0);
        return gNoChangeCommand;
    case kChangeOk:
        // A refused change has already shown its message, and the dialog stays open for another
        // try.
        if (!changePassword())
            return gNoChangeCommand;
        // Sent while the typed password is still held: closing forgets it.
        if (fSendsChange && gTheAppObject)
            gTheAppObject->runNetServiceOperation(4);
        return close();
    case kAccessReminder:
    case kChangeReminder:
    case kAccountReminder:
        // The dialog closes only when the reminder was sent; otherwise the reader stays on the
        // same page.
        return remindPassword() ? close() : gNoChangeCommand;
    case kSubscription:
        showPage(kSubscriptionPage);
        return gNoChangeCommand;
    // Both buttons return to the login page, with the password box emptied and the login filled in
    // again.
    case kRetry:
    case kIdentify:
        showPage(kLoginPage);
        return gNoChangeCommand;
    case kAccountClose:
        return close();
    default:
        if (command >= kGreen && command <= kRed) {
            // The level is the offset from the first button: 6103 - 6101 = 2. It takes effect in
            // the account at once, which is why cancel() has to restore the old one.
            fNetInfo->setParentalLevel(command - kGreen);
            postChange(0);
            return gNoChangeCommand;
        }
        return AWindow::doMenuCommand(command, value);
    }
}

int16_t AVQNetDlg::commandStatus(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kIdentifier:
    case kPassword:
    case kCurrentPassword:
    case kNewPassword:
    case kConfirmPassword:
    case kParentCancel:
    case kParentOk:
    case kChangeCancel:
    case kChangeOk:
    case kAccessCancel:
    case kAccessOk:
    case kAccountReminder:
    case kSubscription:
    case kRetry:
    case kIdentify:
    case kAccountClose:
        return 1;
    case kAccessReminder:
    case kChangeReminder:
        // The reminder is not offered: its buttons hide whenever their state is asked.
        if (auto* button = objectCast<ADisplayComponent>(getItem(command)))
            button->setVisible(false);
        return command == kAccessReminder ? 1 : 2;
    case kSessionOnly:
        // Without an account there is no option to show, so the item answers as disabled.
        if (!fNetInfo)
            return 2;
        return fNetInfo->getParentalSessionOnly() ? 5 : 1;
    default:
        if (command >= kGreen && command <= kRed) {
            if (!fNetInfo)
                return 2;
            // The level buttons act as a radio group: at level 2, button 6103 answers 5, the
            // checked state, and the other three answer 1.
            return command - kGreen == fNetInfo->getParentalLevel() ? 5 : 1;
        }
        return AWindow::commandStatus(command, value);
    }
}

ACommand* AVQNetDlg::handleKeyEvent(AKeyEvent& event)
{
    // The template has no cancel item for the window layer to press on Escape.
    if (event.fDown != 0 && event.fKey == VK_ESCAPE && !getItem(IDCANCEL))
        return doMenuCommand(kCancelCommand, nullptr);
    return AWindow::handleKeyEvent(event);
}

// The common way out, which cancel() uses too, so whatever the account holds at this point is what
// gets saved.
ACommand* AVQNetDlg::close()
{
    if (fNetInfo) {
        // The typed passwords are dropped before the account is saved, so the order of these two
        // calls matters.
        fNetInfo->forgetTypedPasswords();
        fNetInfo->save();
    }
    ACommand* closing = AWindow::close();
    // runNetDialog sets this to 0 before it starts waiting; the value set here marks the dialog as
    // finished.
    if (gApp)
        gApp->fModalResult = 2;
    return closing;
}

// ---- the account -------------------------------------------------------------------

void AVQNetDlg::setNetInfo(VqNetInfo* account)
{
    fNetInfo = account;
    // Remembered for cancel(). It must be taken before the reader can click a level, since each
    // click changes the account itself.
    fParentalLevelAtOpen = account ? account->getParentalLevel() : 0;
}

// Compares a typed password with the stored account and answers 0 when they do not match. Mode 0
// takes the login and password typed on the identification page; any other mode takes the stored
// login and the current password typed on the change page, so there only the password decides.
int16_t AVQNetDlg::checkIdentification(int16_t mode)
{
    AString identifier;
    AString typed;
    if (mode == 0) {
        identifier = fIdentifierBox->getText();
        typed = fPasswordBox->getText();
    } else {
        identifier = fNetInfo->getLogin();
        AClusterItem* item = getItem(kCurrentPassword);
        typed = checkAlloc(item ? objectCast<AEditBox>(item) : nullptr, kVqNetUnit, __LINE__)->getText();
    }
    // Blanks and line ends are removed here in the same way as when a password is stored,
    // otherwise the same typing could fail to match. The raw text is then wiped.
    AString password = typed.removeChars(kPasswordBlanks);
    typed.wipe();
    // First use: an account with neither login nor password takes the pair given.
    if (fNetInfo->getLogin().length() == 0 && !fNetInfo->hasPassword()) {
        fNetInfo->setLogin(identifier);
        fNetInfo->setPassword(password);
    }
    // The login must match exactly, including case. When it differs, the password is not looked
    // at.
    const int16_t known = std::strcmp(identifier.text(), fNetInfo->getLogin().text()) == 0
                              ? fNetInfo->checkPassword(password)
                              : 0;
    password.wipe();
    return known;
}

ACommand* AVQNetDlg::cancel()
{
    // Level clicks went straight into the account, so cancelling puts back the level noted when
    // the account was set, before close() saves.
    if (fNetInfo)
        fNetInfo->applyParentalLevel(static_cast<int16_t>(fParentalLevelAtOpen));
    return close();
}

// Replaces the account's password after checking the current one and comparing the two new
// entries. It answers 1 only when the change was made; a refusal shows its message and leaves the
// account and the boxes as they were, so the reader can correct them.
int16_t AVQNetDlg::changePassword()
{
    if (!checkIdentification(1)) {
        showBox(docBaseUserString("BAD_OLD_PASSWORD").text(), 0x40);
        return 0;
    }
    AString typed = fNewPasswordBox->getText();
    AString confirmation = fConfirmPasswordBox->getText();
    // Both entries must be filled in and identical as typed. Blanks are removed only afterwards:
    // "ab c" typed twice is stored as "abc", but "ab c" against "abc" is refused.
    const bool agree = typed.length() != 0 && confirmation.length() != 0 &&
                       std::strcmp(typed.text(), confirmation.text()) == 0;
    AString password = agree ? typed.removeChars(kPasswordBlanks) : AString();
    // Wiped before the message box opens, so the raw entries are not held while the reader leaves
    // it on screen.
    typed.wipe();
    confirmation.wipe();
    if (!agree) {
        showBox(docBaseUserString("BAD_NEW_PASSWORD").text(), 0x40);
        return 0;
    }
    // The account takes the password twice: as the new one, and as its current one, which later
    // checks compare against.
    fNetInfo->setNewPassword(password);
    fNetInfo->setPassword(password);
    password.wipe();
    // Taken: the boxes' texts go too, and with them the fields' own copies.
    fNewPasswordBox->setText(AString());
    fConfirmPasswordBox->setText(AString());
    if (AClusterItem* current = getItem(kCurrentPassword))
        current->setText(AString());
    return 1;
}

bool AVQNetDlg::logIn()
{
    // The service knows the account: the typed pair goes to it, not to the record's check.
    // The pair also guards the parental control, so only the service's yes makes it the
    // account's: a refused login leaves the one it had.
    const VqNetInfo::Credentials kept = fNetInfo->credentials();
    AString typed = fPasswordBox->getText();
    AString password = typed.removeChars(kPasswordBlanks);
    typed.wipe();
    fNetInfo->setLogin(fIdentifierBox->getText());
    fNetInfo->setPassword(password);
    password.wipe();
    // The box is emptied before the service is called, so the password does not stay on the page
    // during the call.
    fPasswordBox->setText(AString());
    // The next lines read the outcome from the account, so they depend on the operation having
    // finished when this call returns.
    if (gTheAppObject)
        gTheAppObject->runNetServiceOperation(2);
    const bool accepted = fNetInfo->getCookie2().length() != 0;
    if (!accepted)
        fNetInfo->restoreCredentials(kept);
    // Done after a yes and after a refusal alike, once the earlier credentials have been put back
    // if they were needed.
    fNetInfo->forgetTypedPasswords();
    return accepted;
}

// Answers non-zero only when the service reports the reminder as sent; the caller closes the
// dialog on that answer. Offline it gives 0 after the message.
int16_t AVQNetDlg::remindPassword()
{
    if (!mayAskService(fNetInfo))
        return 0;
    if (gTheAppObject)
        gTheAppObject->runNetServiceOperation(5);
    return fNetInfo->fReminderSent;
}

// ---- the opener --------------------------------------------------------------------

void runNetDialog(VqNetInfo* account, int16_t page, bool sendsChange)
{
    // Both are needed below: the application loads the dialog and runs the wait, and every page
    // reads the account.
    if (!gApp || !account)
        assertFailed(kVqNetUnit, __LINE__);
    // Tested before anything is loaded, so an unknown page leaves a trace line and no half-built
    // window.
    if (!AVQNetDlg::hasPage(page)) {
        tracePrintf(1, "# VqNet: no page %d in the account dialog\n", page);
        return;
    }
    AComponent* built = loadComponent(gApp, "NetDlg", 0);
    AVQNetDlg* dialog = checkAlloc(built ? objectCast<AVQNetDlg>(built) : nullptr, kVqNetUnit, __LINE__);
    dialog->center(true, nullptr);
    // The account goes in before showPage, which stops on an assertion without one. fSendsChange
    // is read later, when the password change is confirmed.
    dialog->setNetInfo(account);
    dialog->fSendsChange = sendsChange;
    dialog->showPage(page);
    dialog->show();
    // Cleared before the wait, so a result left by an earlier dialog is not taken for this one's.
    gApp->fModalResult = 0;
    gApp->runModalWait();
}
