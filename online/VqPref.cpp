#include "online/VqPref.h"

#include "app/application/object/app.h"
#include "app/application/online/app_browserprefs.h"
#include "app/data/readerfiles/appdataVQ_settings.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "base/strings/bstrutil.h"
#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "framework/drawing/fdraw_env.h"
#include "online/VqNetInfo.h"
#include "online/uconnect.h"

#include <cstdlib>

VQ_IMPLEMENT_CLASS(AVQPrefDlg, AWindow, "AVQPrefDlg", 0)

namespace {

const char kVqPrefUnit[] = "VqPref";

// The parental-control levels, from the most restrictive: the name shown and its colour.
struct AParentalLevelLook
{
    const char* name;
    COLORREF colour;
};
constexpr AParentalLevelLook kParentalLevels[] = {
    {"Vert", RGB(0, 255, 0)},
    {"Jaune", RGB(255, 255, 0)},
    {"Orange", RGB(255, 128, 0)},
    {"Rouge", RGB(255, 0, 0)},
};

// The items bound to the window's commands, in their order; the online group's apart.
constexpr int16_t kGeneralItems[] = {
    AVQPrefDlg::kTextSmall,     AVQPrefDlg::kTextMedium,        AVQPrefDlg::kTextLarge,
    AVQPrefDlg::kAutoShowYes,   AVQPrefDlg::kAutoShowNo,        AVQPrefDlg::kSaveHistoryYes,
    AVQPrefDlg::kSaveHistoryNo, AVQPrefDlg::kDepthPopup,        AVQPrefDlg::kWithMedia,
    AVQPrefDlg::kWithoutMedia,  AVQPrefDlg::kHideExtensionsYes, AVQPrefDlg::kHideExtensionsNo,
    AVQPrefDlg::kDistancePopup};
constexpr int16_t kOnlineItems[] = {AVQPrefDlg::kOfflineNo,           AVQPrefDlg::kOfflineYes,
                                    AVQPrefDlg::kUpdateAuto,          AVQPrefDlg::kUpdateOnDemand,
                                    AVQPrefDlg::kParentalLevelButton, AVQPrefDlg::kParentalPasswordButton,
                                    AVQPrefDlg::kProxyButton,         AVQPrefDlg::kResultsPopup};

// The yes/no pairs: the first item is marked when the option is non-zero and sets 1, the
// second when it is 0 and sets 0. Working offline is the negation of working online.
struct AYesNoPair
{
    int16_t yes;
    int16_t no;
    int32_t option;
};
constexpr AYesNoPair kYesNoPairs[] = {
    {AVQPrefDlg::kAutoShowYes, AVQPrefDlg::kAutoShowNo, AVQPrefDlg::kAutoShowFirst},
    {AVQPrefDlg::kSaveHistoryYes, AVQPrefDlg::kSaveHistoryNo, AVQPrefDlg::kSaveHistory},
    {AVQPrefDlg::kWithMedia, AVQPrefDlg::kWithoutMedia, AVQPrefDlg::kDisplayMedia},
    {AVQPrefDlg::kHideExtensionsYes, AVQPrefDlg::kHideExtensionsNo, AVQPrefDlg::kHideMediaExtensions},
    {AVQPrefDlg::kOfflineNo, AVQPrefDlg::kOfflineYes, AVQPrefDlg::kWorkOnline},
    {AVQPrefDlg::kUpdateAuto, AVQPrefDlg::kUpdateOnDemand, AVQPrefDlg::kAutoUpdate},
};

const AYesNoPair* yesNoPair(int16_t command)
{
    for (const AYesNoPair& pair : kYesNoPairs)
        if (pair.yes == command || pair.no == command)
            return &pair;
    return nullptr;
}

// The character sizes: the check box of each and the option's value.
constexpr int16_t kFirstSizeBox = AVQPrefDlg::kTextSmall;
constexpr int32_t kFirstSizeValue = 2001;

bool isSizeBox(int16_t command)
{
    return command >= AVQPrefDlg::kTextSmall && command <= AVQPrefDlg::kTextLarge;
}

template <class T> T* itemAs(AWindow& window, int16_t id, int32_t line)
{
    AComponent* item = window.getItem(id);
    return checkAlloc(item ? objectCast<T>(item) : nullptr, kVqPrefUnit, line);
}

constexpr int16_t kPrefStatusEnabled = 1;
constexpr int16_t kPrefStatusDisabled = 2;
constexpr int16_t kStatusMarked = 5;
// The account's connection mode of a reader the online service identified.
constexpr int16_t kIdentified = 4;
// The account dialog's pages of the parental level and of its password.
constexpr int16_t kParentalPage = 4;
constexpr int16_t kPasswordPage = 7;

} // namespace

void AVQPrefDlg::attachItems()
{
    AWindow::attachItems();
    const bool online = hasOnlineGroup();
    if (online) {
        // The picture behind the value texts shows through them.
        itemAs<ADisplayComponent>(*this, kResultsText, __LINE__)->setTransparent(true);
        AStaticText* level = itemAs<AStaticText>(*this, kParentalLevelText, __LINE__);
        // Its colour follows the level: it needs an environment of its own.
        if (!level->getOwnEnv())
            assertFailed(kVqPrefUnit, __LINE__);
    }
    itemAs<ADisplayComponent>(*this, kDistanceText, __LINE__)->setTransparent(true);
    itemAs<ADisplayComponent>(*this, kDepthText, __LINE__)->setTransparent(true);
    if (online) {
        // The maximum of Internet results is never offered; its option keeps its value.
        for (int16_t id : {kResultsLabel, kResultsText, kResultsPopup, kResultsImage})
            if (auto* item = objectCast<ADisplayComponent>(getItem(id)))
                item->setVisible(false);
    }
}

void AVQPrefDlg::installActions()
{
    AWindow::installActions();
    for (int16_t id : kGeneralItems)
        addAction(id, this, id, nullptr);
    if (hasOnlineGroup())
        for (int16_t id : kOnlineItems)
            addAction(id, this, id, nullptr);
    addAction(kCancelButton, this, kCancelButton, nullptr);
    addAction(kOkButton, this, kOkButton, nullptr);
}

int16_t AVQPrefDlg::commandStatus(int16_t command, AActionEvent* value)
{
    if (isSizeBox(command)) {
        if (!fPrefs)
            return kPrefStatusEnabled;
        return fPrefs->get(kTextSize) == kFirstSizeValue + (command - kFirstSizeBox) ? kStatusMarked
                                                                                     : kPrefStatusEnabled;
    }
    if (const AYesNoPair* pair = yesNoPair(command)) {
        if (!fPrefs)
            return kPrefStatusEnabled;
        const bool set = fPrefs->get(pair->option) != 0;
        return (command == pair->yes) == set ? kStatusMarked : kPrefStatusEnabled;
    }
    switch (command) {
    case kDistancePopup:
        return fPrefs && fPrefs->get(kApproximateSearch) != 0 ? kPrefStatusEnabled : kPrefStatusDisabled;
    case kDepthPopup:
    case kProxyButton:
    case kResultsPopup:
    case kCancelButton:
    case kOkButton:
        return kPrefStatusEnabled;
    case kParentalLevelButton:
    case kParentalPasswordButton:
        return fNetInfo && fNetInfo->getConnectionMode() == kIdentified ? kPrefStatusEnabled
                                                                        : kPrefStatusDisabled;
    default:
        return AWindow::commandStatus(command, value);
    }
}

ACommand* AVQPrefDlg::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (isSizeBox(command)) {
        setOption(kTextSize, kFirstSizeValue + (command - kFirstSizeBox));
        return gNoChangeCommand;
    }
    if (const AYesNoPair* pair = yesNoPair(command)) {
        setOption(pair->option, command == pair->yes ? 1 : 0);
        // Working offline or online sets the account's connection mode again.
        if (pair->option == kWorkOnline && gTheAppObject)
            gTheAppObject->SetupConnectionStatus(0, nullptr);
        return gNoChangeCommand;
    }
    switch (command) {
    case kDepthPopup:
        choosePopupValue(kDepthPopup, kDepthText, kHistoryDepth);
        return gNoChangeCommand;
    case kDistancePopup:
        choosePopupValue(kDistancePopup, kDistanceText, kWordDistance);
        return gNoChangeCommand;
    case kResultsPopup:
        choosePopupValue(kResultsPopup, kResultsText, kInternetResults);
        return gNoChangeCommand;
    case kParentalLevelButton:
        changeParentalLevel();
        return gNoChangeCommand;
    case kParentalPasswordButton:
        changeParentalPassword();
        return gNoChangeCommand;
    case kProxyButton:
        editProxySettings();
        return gNoChangeCommand;
    case kOkButton:
        if (fPrefs && gTheAppObject && gTheAppObject->fFrame)
            gTheAppObject->fFrame->setLeftDockMode(static_cast<int16_t>(fPrefs->get(kAutoShowFirst)));
        return close();
    case kCancelButton:
        return cancel();
    default:
        return AWindow::doMenuCommand(command, value);
    }
}

void AVQPrefDlg::setOption(int32_t option, int32_t value)
{
    if (!fPrefs)
        return;
    fPrefs->set(option, value);
    postChange(0);
}

void AVQPrefDlg::choosePopupValue(int16_t popupId, int16_t textId, int32_t option)
{
    const AString chosen = itemAs<APopupButton>(*this, popupId, __LINE__)->getSelectedText();
    itemAs<AStaticText>(*this, textId, __LINE__)->setText(chosen);
    if (fPrefs)
        fPrefs->set(option, leadingDigits(chosen.text()));
    postChange(0);
}

void AVQPrefDlg::setPrefs(AVQSettingsFile* prefs)
{
    fPrefs = prefs;
    fSavedOptions = prefs ? static_cast<const ALongSettings&>(*prefs) : ALongSettings();
}

void AVQPrefDlg::updateTexts()
{
    if (!fPrefs)
        assertFailed(kVqPrefUnit, __LINE__);
    if (hasOnlineGroup()) {
        if (!fNetInfo)
            assertFailed(kVqPrefUnit, __LINE__);
        showOptionValue(kResultsText, kInternetResults);
        showParentalLevel();
    }
    showOptionValue(kDistanceText, kWordDistance);
    showOptionValue(kDepthText, kHistoryDepth);
    postChange(0);
}

void AVQPrefDlg::showOptionValue(int16_t itemId, int32_t option)
{
    AStaticText* text = itemAs<AStaticText>(*this, itemId, __LINE__);
    if (!fPrefs)
        assertFailed(kVqPrefUnit, __LINE__);
    text->setText(AString(static_cast<long>(fPrefs->get(option)), "%ld"));
}

void AVQPrefDlg::showParentalLevel()
{
    if (!fNetInfo)
        return;
    const int16_t level = fNetInfo->getParentalLevel();
    AStaticText* text = itemAs<AStaticText>(*this, kParentalLevelText, __LINE__);
    // A level outside the table names nothing and keeps the colour.
    if (level < 0 || level > 3) {
        text->setText(AString(""));
        return;
    }
    const AParentalLevelLook& look = kParentalLevels[level];
    text->setText(AString(look.name));
    if (ADisplayEnv* env = text->getOwnEnv()) {
        env->setTextColor(look.colour);
        text->invalidate();
    }
}

// The account dialog runs here, not through the frame's command, which waits for the next
// turn of the event loop: the texts are shown again once it has closed.
void AVQPrefDlg::changeParentalLevel()
{
    if (gTheAppObject)
        gTheAppObject->showNetDialog(kParentalPage);
    updateTexts();
    postChange(0);
}

void AVQPrefDlg::changeParentalPassword()
{
    if (gTheAppObject)
        gTheAppObject->showNetDialog(kPasswordPage);
    updateTexts();
    postChange(0);
}

void AVQPrefDlg::editProxySettings()
{
    if (!gTheAppObject || !fNetInfo)
        assertFailed(kVqPrefUnit, __LINE__);
    AProxySettings* settings = gTheAppObject->getHttpContext()->fProxySettings;
    if (!settings)
        assertFailed(kVqPrefUnit, __LINE__);
    settings->fHost = fNetInfo->getProxyHost();
    settings->fPort = fNetInfo->getProxyPort();
    // The dialog's own answer: inside another wait, fModalResult is that wait's again once
    // the dialog has ended.
    if (gTheAppObject->showProxyDialog() != 2)
        return;
    fNetInfo->setProxyHost(settings->getHost());
    fNetInfo->setProxyPort(settings->getPort());
    const AString host = fNetInfo->getProxyHost();
    const int32_t port = leadingDigits(fNetInfo->getProxyPort().text());
    // The browser's manual proxy, also with no host.
    JqMozillaSetCharPref("network.proxy.http", host.text());
    JqMozillaSetIntPref("network.proxy.http_port", port);
    JqMozillaSetIntPref("network.proxy.type", 1);
    if (gTheAppObject->isLogOpen()) {
        errorStream(0) << "Modification des preferences proxy Mozilla "
                       << "\n";
        errorStream(0) << "network.proxy.http \t\t<= " << host.text() << "\n";
        errorStream(0) << "network.proxy.http_port <= " << static_cast<long>(port) << "\n";
        errorStream(0) << "network.proxy.type \t\t<= " << 1 << "\n";
        gTheAppObject->log(nullptr);
    }
    fNetInfo->save();
}

ACommand* AVQPrefDlg::close()
{
    if (fPrefs) {
        // A file that cannot be written is told; what was chosen holds for this run.
        fPrefs->saveOrTell();
        fPrefs->notifyListeners();
    }
    if (gApp)
        gApp->fModalResult = 2;
    return canClose(1) ? AWindow::close() : gNoChangeCommand;
}

ACommand* AVQPrefDlg::handleKeyEvent(AKeyEvent& event)
{
    if (event.fDown != 0 && event.fKey == VK_ESCAPE && performItem(kCancelButton, 0, nullptr) != 0)
        return gNoChangeCommand;
    return AWindow::handleKeyEvent(event);
}

ACommand* AVQPrefDlg::cancel()
{
    if (fPrefs) {
        // Working offline or online set the connection up at once: put back, the choice sets
        // it up again, or the reader would go on against the preferences it shows.
        const Pix saved = fSavedOptions.seek(kWorkOnline);
        const Pix current = fPrefs->seek(kWorkOnline);
        const bool reconnect =
            saved && (!current || fSavedOptions.contents(saved) != fPrefs->contents(current));
        // Keys that were absent when the window received the table are absent again.
        static_cast<ALongSettings&>(*fPrefs) = fSavedOptions;
        if (reconnect && gTheAppObject)
            gTheAppObject->SetupConnectionStatus(0, nullptr);
    }
    return close();
}
