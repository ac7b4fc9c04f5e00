// The display in memory: used under tests and on machines without a screen.
#pragma once

#include "platform/display/display.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

// What the headless display records of what it showed, for the test interface to read.
namespace vqtest {

// A message box as it was shown (text and caption as the program gave them, Windows-1252).
struct ShownMessageBox
{
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
    int answer;
};

struct ShownMenu
{
    HWND owner;
    HMENU menu;
    bool popup; // a pop-up at a point, else a menu bar or system menu
    POINT at;
    UINT chosen;
};

struct ShownFileDialog
{
    HWND owner;
    bool save;
    std::string title;
    std::string initialFolder;
    std::string fileName;
    std::string filter;
    bool chosen;
    std::string answer; // the Windows path chosen
};

struct ShownPrintDialog
{
    VqPrintDialogRequest asked; // as the program opened it
    bool accepted;
    VqPrintDialogRequest answer; // what the program was given back when accepted
};

// A help page the program asked the desktop to show (it has no viewer here).
struct HelpRequest
{
    std::string linuxPath;
    UINT command;
    ULONG_PTR data;
};

} // namespace vqtest

class VqHeadlessDisplay : public VqDisplay
{
public:
    VqHeadlessDisplay();

    int messageBox(HWND owner, const char* text, const char* caption, UINT type) override;
    bool lastBoxUnseen() override { return fLastBoxUnseen; }
    void beep(UINT type) override;
    UINT trackMenu(HWND owner, HMENU menu, bool popup, POINT at) override;
    bool fileDialog(const VqFileDialogRequest& request, std::string* chosen) override;
    bool printDialog(VqPrintDialogRequest* request) override;
    bool showHelp(const std::string& linuxPath, UINT command, ULONG_PTR data) override;
    SIZE screenSize() override { return fScreen; }
    std::vector<VqMonitor> monitors() override;
    void surfaceDamaged(HWND, const RECT&) override {} // the screen is composed when asked

    SIZE fScreen;
    std::vector<VqMonitor> fMonitors; // when set, the primary one first; else the screen alone
    std::deque<std::function<int(const vqtest::ShownMessageBox&)>> fBoxAnswers;
    std::vector<vqtest::ShownMessageBox> fShownBoxes;
    bool fLastBoxUnseen = false; // answered with its default button, no answer waiting
    std::vector<UINT> fBeeps;
    std::deque<std::function<UINT(HWND, HMENU)>> fMenuAnswers;
    std::vector<vqtest::ShownMenu> fShownMenus;
    std::deque<std::pair<bool, std::string>> fFileAnswers;
    std::vector<vqtest::ShownFileDialog> fShownFileDialogs;
    // Each answer edits the request it is shown and accepts it, or answers false to cancel.
    std::deque<std::function<bool(VqPrintDialogRequest&)>> fPrintAnswers;
    std::vector<vqtest::ShownPrintDialog> fShownPrintDialogs;
    std::vector<vqtest::HelpRequest> fHelpRequests;
};

VqHeadlessDisplay& VqHeadless();
// The monitors a VQ_SCREEN setting names; none when it is malformed.
std::vector<VqMonitor> VqMonitorsFromSetting(const char* setting);
