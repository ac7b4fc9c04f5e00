// The proxy settings dialog, the proxy credentials dialog and the HTTP client's hook that
// asks for those credentials.
#include "online/uconnect.h"

#include "base/errors/berror.h"
#include "framework/application/fappli.h"
#include "framework/application/fcheck.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fcompo.h"
#include "framework/components/fitems.h"
#include "framework/windows/wxwins.h"
#include "platform/user/user.h"

#include <cstring>

// The proxy dialog first, then the credentials dialog.
VQ_IMPLEMENT_CLASS(ProxyDlg, AWindow, "ProxyDlg", 0)
VQ_IMPLEMENT_CLASS(AuthInfo, AWindow, "AuthInfo", 0)

namespace {

const char* const kUconnectUnit = "uconnect";

enum : int16_t {
    kCancelCommand = 9,
    kConfirmCommand = 10,
    kHostItem = 4101,
    kPortItem = 4102,
    kRemoveItem = 4103,
    kNoteItem = 4104,
    kDefaultsItem = 4105,
    kUserItem = 4151,
    kPasswordItem = 4152,
    kAuthNoteItem = 4153,
};

// The change code an edit box posts on every change of its text.
constexpr int32_t kTextChanged = 6;

void startModal()
{
    fwCheck(gApp != nullptr, kUconnectUnit, __LINE__);
    gApp->fModalResult = 0;
}

void endModal(int16_t result)
{
    if (gApp)
        gApp->fModalResult = result;
}

// Builds the template as the root class; a root of another class is refused.
template <class Dialog> Dialog* buildDialog(const char* name, int32_t line)
{
    AComponent* built = loadComponent(gApp, name, 0);
    return checkAlloc(built ? objectCast<Dialog>(built) : nullptr, "uconnect.cpp", line);
}

int16_t runModal()
{
    return gApp->runModalWait();
}

} // namespace

// ---- ProxyDlg ----------------------------------------------------------------------

void ProxyDlg::attachItems()
{
    AWindow::attachItems();
    for (int16_t id : {kHostItem, kPortItem})
        if (AClusterItem* item = getItem(id))
            item->addDependent(this);
}

void ProxyDlg::installActions()
{
    // Commands 9 and 10 come from the window's own bindings of actions 2 and 1.
    AWindow::installActions();
    for (int16_t id : {kHostItem, kPortItem, kRemoveItem, kDefaultsItem})
        addAction(id, this, id, getActionHandler());
}

void ProxyDlg::update(AComponent* source, AChangeSet& codes)
{
    AWindow::update(source, codes);
    if (source && (source == getItem(kHostItem) || source == getItem(kPortItem)) &&
        hasChangeCode(codes, kTextChanged))
        postChange(0);
}

int16_t ProxyDlg::commandStatus(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kHostItem:
    case kPortItem:
        return 1;
    case kRemoveItem:
        return getItemText(kHostItem).length() > 0 || getItemText(kPortItem).length() > 0 ? 1 : 2;
    case kDefaultsItem: {
        AClusterItem* item = getItem(kDefaultsItem);
        if (!item)
            return 2;
        if (hasDefaultSettings())
            item->show();
        else
            item->hide();
        return hasDefaultSettings() ? 1 : 2;
    }
    default:
        return AWindow::commandStatus(command, value);
    }
}

ACommand* ProxyDlg::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kCancelCommand:
        endModal(1);
        return AWindow::doMenuCommand(command, value);
    case kConfirmCommand: {
        if (!fSettings)
            assertFailed("uconnect.cpp", 190);
        const AString host = getItemText(kHostItem);
        const AString port = getItemText(kPortItem);
        // Credentials belong to the proxy they were given for: any byte changed drops them.
        if (std::strcmp(host.text(), fSettings->fHost.text()) != 0 ||
            std::strcmp(port.text(), fSettings->fPort.text()) != 0)
            fSettings->setCredentials(AString());
        fSettings->fHost = host;
        fSettings->fPort = port;
        endModal(2);
        return AWindow::doMenuCommand(command, value);
    }
    case kRemoveItem:
        setItemText(kHostItem, "");
        setItemText(kPortItem, "");
        postChange(0);
        return gNoChangeCommand;
    case kDefaultsItem:
        if (fDefaults) {
            setItemText(kHostItem, fDefaults->fHost.text());
            setItemText(kPortItem, fDefaults->fPort.text());
            postChange(0);
        }
        return gNoChangeCommand;
    default:
        return AWindow::doMenuCommand(command, value);
    }
}

ACommand* ProxyDlg::handleKeyEvent(AKeyEvent& event)
{
    // The window layer takes Escape as a press of the cancel button; this dialog has none,
    // and Escape is the reader's only way out short of OK.
    if (event.fDown != 0 && event.fKey == VK_ESCAPE && !getItem(IDCANCEL))
        return doMenuCommand(kCancelCommand, nullptr);
    return AWindow::handleKeyEvent(event);
}

void ProxyDlg::setProxySettings(AProxySettings* settings)
{
    fSettings = settings;
    setItemText(kHostItem, settings ? settings->fHost.text() : "");
    setItemText(kPortItem, settings ? settings->fPort.text() : "");
    postChange(0);
}

void ProxyDlg::setNote(const char* note)
{
    setItemText(kNoteItem, note ? note : "");
}

// ---- AuthInfo ----------------------------------------------------------------------

void AuthInfo::installActions()
{
    // Commands 9 and 10 come from the window's own bindings of actions 2 and 1.
    AWindow::installActions();
    for (int16_t id : {kUserItem, kPasswordItem})
        addAction(id, this, id, getActionHandler());
}

int16_t AuthInfo::commandStatus(int16_t command, AActionEvent* value)
{
    if (command == kUserItem || command == kPasswordItem)
        return 1;
    return AWindow::commandStatus(command, value);
}

ACommand* AuthInfo::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kCancelCommand:
        if (fSettings)
            fSettings->setCredentials(AString());
        endModal(1);
        return AWindow::doMenuCommand(command, value);
    case kConfirmCommand: {
        AString credentials = getItemText(kUserItem) + ":" + getItemText(kPasswordItem);
        if (!fSettings)
            assertFailed(kUconnectUnit, __LINE__);
        fSettings->setCredentials(credentials);
        credentials.wipe();
        endModal(2);
        return AWindow::doMenuCommand(command, value);
    }
    default:
        return AWindow::doMenuCommand(command, value);
    }
}

void AuthInfo::setNote(const char* note)
{
    setItemText(kAuthNoteItem, note ? note : "");
}

// ---- runners and the client's hook --------------------------------------------------

void AProxySettings::setCredentials(const AString& credentials)
{
    fCredentials.wipe();
    fCredentials = AString(credentials.text(), credentials.length());
}

int16_t AProxySettings::runProxyDialog(const char* note, AProxySettings* defaults)
{
    startModal();
    ProxyDlg* dialog = buildDialog<ProxyDlg>("Proxy", 365);
    dialog->center(true, nullptr);
    dialog->setProxySettings(this);
    if (note)
        dialog->setNote(note);
    dialog->setDefaultSettings(defaults);
    dialog->show();
    const int16_t result = runModal();
    if (result == 2)
        gApp->proxySettingsChanged();
    return result;
}

int16_t AProxySettings::runAuthDialog(const char* note)
{
    startModal();
    AuthInfo* dialog = buildDialog<AuthInfo>("AuthInfo", __LINE__);
    dialog->center(true, nullptr);
    dialog->fSettings = this;
    if (note)
        dialog->setNote(note);
    // The request that asks holds the mouse for its busy cursor: the reader needs it to
    // reach the boxes and buttons.
    if (GetCapture())
        ReleaseCapture();
    dialog->show();
    const int16_t result = runModal();
    // A quit confirmed while the dialog was up ended its wait unanswered: the request ends
    // as cancelled, and the proxy's next demand asks nothing of a closing program.
    if (gApp->isQuitting()) {
        setCredentials(AString());
        return 1;
    }
    return result;
}

int16_t AHttpContext::showProxyDialog()
{
    if (!fProxySettings)
        assertFailed(kUconnectUnit, __LINE__);
    return fProxySettings->runProxyDialog(nullptr, nullptr);
}

int32_t proxyAuthCallback(int32_t code, char* area, int32_t attempt)
{
    if (code != kHttpProxyAuthentication || !area)
        return 0;
    AProxySettings* settings = gHttpContext ? gHttpContext->fProxySettings : nullptr;
    if (!settings)
        return 0;
    if (settings->fCredentials.length() == 0 || attempt != 0)
        settings->runAuthDialog(nullptr);
    // A text that would not fit the area is declined whole: cut, it would be other
    // credentials than the reader typed.
    const AString& credentials = settings->fCredentials;
    if (credentials.length() >= static_cast<uint32_t>(kHttpCredentialsBuffer)) {
        area[0] = 0;
        return 0;
    }
    std::memcpy(area, credentials.text(), static_cast<size_t>(credentials.length()) + 1);
    return 1;
}
