// The display in memory: used under tests and on machines without a screen.
#pragma once

#include "platform/display/display.h"
#include "platform/display/testing.h"

#include <deque>

class VqHeadlessDisplay : public VqDisplay
{
public:
    int messageBox(HWND owner, const char* text, const char* caption, UINT type) override;
    void beep(UINT type) override;

    std::deque<std::function<int(const vqtest::ShownMessageBox&)>> fBoxAnswers;
    std::vector<vqtest::ShownMessageBox> fShownBoxes;
    std::vector<UINT> fBeeps;
};

VqHeadlessDisplay& VqHeadless();
