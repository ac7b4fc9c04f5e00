// The display in memory: used under tests and on machines without a screen.
#pragma once

#include "platform/display/display.h"
#include "platform/testing/testing.h"

#include <deque>

class VqHeadlessDisplay : public VqDisplay
{
public:
    VqHeadlessDisplay();

    int messageBox(HWND owner, const char* text, const char* caption, UINT type) override;
    void beep(UINT type) override;
    UINT trackMenu(HWND owner, HMENU menu, bool popup, POINT at) override;
    bool fileDialog(const VqFileDialogRequest& request, std::string* chosen) override;
    bool showHelp(const std::string& linuxPath, UINT command, ULONG_PTR data) override;
    SIZE screenSize() override { return fScreen; }
    void surfaceDamaged(HWND, const RECT&) override {} // the screen is composed when asked

    SIZE fScreen;
    std::deque<std::function<int(const vqtest::ShownMessageBox&)>> fBoxAnswers;
    std::vector<vqtest::ShownMessageBox> fShownBoxes;
    std::vector<UINT> fBeeps;
    std::deque<std::function<UINT(HWND, HMENU)>> fMenuAnswers;
    std::vector<vqtest::ShownMenu> fShownMenus;
    std::deque<std::pair<bool, std::string>> fFileAnswers;
    std::vector<vqtest::ShownFileDialog> fShownFileDialogs;
    std::vector<vqtest::HelpRequest> fHelpRequests;
};

VqHeadlessDisplay& VqHeadless();
