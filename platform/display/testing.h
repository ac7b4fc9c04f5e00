// What tests use to drive the headless display: answer the system's boxes before they
// come up, and read back what was shown.
#pragma once

#include "platform/win32/windef.h"

#include <functional>
#include <string>
#include <vector>

namespace vqtest {

// A message box as it was shown (text and caption as the program gave them, Windows-1252).
struct ShownMessageBox {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;
    int answer;
};

// The next message box answers this id (0 stands for a box that could not be shown).
// Answers are used in the order they were queued, one per box.
void answerNextMessageBox(int answer);
// The next message box runs this while it is up (the program's queue keeps being served,
// as under a real modal box) and answers what it returns.
void answerNextMessageBox(std::function<int(const ShownMessageBox&)> answer);
// Message boxes shown since the last reset, oldest first.
const std::vector<ShownMessageBox>& shownMessageBoxes();
// Sound types of MessageBeep since the last reset.
const std::vector<UINT>& beeps();

// Forgets queued answers and what was recorded.
void resetDisplayRecords();

} // namespace vqtest
