// The reader's preferences window: the numbered options of the preferences file edited
// in place by check boxes, radio buttons and pop-ups, and on a local installation the
// online settings (working offline, updating, the parental control and the proxy). Every
// click writes the option table at once; Annuler puts back the table the window received.
#pragma once

#include "framework/files/fextras.h"
#include "framework/windows/fwindow.h"

#include <cstdint>

class AVQSettingsFile;
class VqNetInfo;

class AVQPrefDlg : public AWindow
{
    VQ_DECLARE_CLASS(AVQPrefDlg)
public:
    // Option keys of the preferences file.
    enum : int32_t {
        kTextSize = 1001,
        kAutoShowFirst = 1002,
        kSaveHistory = 1003,
        kHistoryDepth = 1004,
        kDisplayMedia = 1005,
        kHideMediaExtensions = 1006,
        kApproximateSearch = 1007,
        kWordDistance = 1008,
        kWorkOnline = 1009,
        kAutoUpdate = 1010,
        kInternetResults = 1012
    };
    // Items, each bound to the command of its own id.
    enum : int16_t {
        kTextSmall = 6011,
        kTextMedium = 6012,
        kTextLarge = 6013,
        kAutoShowYes = 6021,
        kAutoShowNo = 6022,
        kSaveHistoryYes = 6031,
        kSaveHistoryNo = 6032,
        kWithMedia = 6041,
        kWithoutMedia = 6042,
        kHideExtensionsYes = 6051,
        kHideExtensionsNo = 6052,
        kDepthText = 6061,
        kDepthPopup = 6062,
        kDistanceText = 6081,
        kDistancePopup = 6082,
        kDistanceImage = 6083,
        kOfflineYes = 6111,
        kOfflineNo = 6112,
        kUpdateAuto = 6121,
        kUpdateOnDemand = 6122,
        kParentalLevelText = 6131,
        kParentalLevelButton = 6132,
        kParentalPasswordButton = 6141,
        kProxyButton = 6151,
        kResultsLabel = 6160,
        kResultsText = 6161,
        kResultsPopup = 6162,
        kResultsImage = 6163,
        kCancelButton = 6210,
        kOkButton = 6211
    };

    AVQPrefDlg() = default;

    void attachItems() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    // The OK path, also reached by the ends of Annuler: writes the preferences file, tells
    // its listeners, ends the opener's wait with 2 and closes.
    ACommand* close() override;
    // The window's close commands 7 and 9 cancel.
    ACommand* closeAction() override { return cancel(); }
    ACommand* cancel();
    // Escape presses Annuler: its cancel button is not the window's standard cancel item.
    ACommand* handleKeyEvent(AKeyEvent& event) override;

    void setPrefs(AVQSettingsFile* prefs);
    void updateTexts();
    void showOptionValue(int16_t itemId, int32_t option);
    void showParentalLevel();
    void changeParentalLevel();
    void changeParentalPassword();
    void editProxySettings();

    // The whole dialog of a local or disc installation ("Preferences"); the network
    // installation's has no online group.
    // Asked also while the actions are installed, before the items are registered.
    bool hasOnlineGroup() { return findChildById(kParentalLevelText, false) != nullptr; }

    AVQSettingsFile* fPrefs = nullptr;
    VqNetInfo* fNetInfo = nullptr;
    ALongSettings fSavedOptions;

private:
    void choosePopupValue(int16_t popupId, int16_t textId, int32_t option);
    void setOption(int32_t option, int32_t value);
};
