// A dialog-like parent for tests of the standard controls: it records the notifications
// and scroll requests its children send it.
#pragma once

#include "user_support.h"

#include "platform/user/controls.h"

#include <string>
#include <vector>

namespace vqtest {

struct Notice
{
    int id;
    int code;
    HWND from;
};

struct ScrollNotice
{
    UINT message; // WM_HSCROLL or WM_VSCROLL
    int code;
    int pos;
    HWND bar; // null for a window's own bar
};

class ControlTest : public UserTest
{
protected:
    HWND fParent = nullptr;
    std::vector<Notice> fNotices;
    std::vector<ScrollNotice> fScrolls;

    void SetUp() override;
    // A child control of the parent, at (x, y) in its client area.
    HWND control(const char* cls, const char* text, DWORD style, int id, RECT r);
    // The codes the control with this id sent, in order.
    std::vector<int> codes(int id) const;
    void clickAt(HWND hwnd, int x, int y);
    // The user types or presses a key, and the queue runs.
    void typed(const std::string& text);
    void pressed(int vk, bool shift = false, bool ctrl = false, bool alt = false);
};

} // namespace vqtest
