/*
 * Gives tests a popup parent whose handler records what its children send, so a test can act on a
 * control and then read the two vectors. The helpers that create a control or feed input run the
 * queue until idle before returning, so posted work is done by then.
 */
#include "control_support.h"

namespace vqtest {

void ControlTest::SetUp()
{
    UserTest::SetUp();
    fParent = make(WS_POPUP | WS_VISIBLE | WS_CAPTION, nullptr, RECT{50, 50, 450, 350}, "Dialogue",
                   [this](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
                       // A nonzero lParam marks a control's notice; menus and accelerators send
                       // zero. The cast keeps negative codes: a high word of 0xFFFE is recorded as
                       // -2.
                       if (m == WM_COMMAND && l) {
                           fNotices.push_back(
                               Notice{LOWORD(w), static_cast<short>(HIWORD(w)), reinterpret_cast<HWND>(l)});
                           return 0;
                       }
                       if (m == WM_HSCROLL || m == WM_VSCROLL) {
                           fScrolls.push_back(ScrollNotice{m, LOWORD(w), static_cast<short>(HIWORD(w)),
                                                           reinterpret_cast<HWND>(l)});
                           return 0;
                       }
                       return std::nullopt;
                   });
    ASSERT_TRUE(fParent);
    runUntilIdle();
}

HWND ControlTest::control(const char* cls, const char* text, DWORD style, int id, RECT r)
{
    // The rectangle holds edges, so {10, 10, 110, 34} makes a control of 100 by 24. For a child
    // window the menu argument is its id, which comes back in WM_COMMAND.
    HWND h = CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, fParent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id)),
                             nullptr, nullptr);
    EXPECT_TRUE(h) << cls;
    runUntilIdle();
    return h;
}

std::vector<int> ControlTest::codes(int id) const
{
    std::vector<int> out;
    for (const Notice& n : fNotices)
        if (n.id == id)
            out.push_back(n.code);
    return out;
}

void ControlTest::clickAt(HWND hwnd, int x, int y)
{
    POINT p = screenPoint(hwnd, x, y);
    click(p.x, p.y);
    runUntilIdle();
}

void ControlTest::typed(const std::string& text)
{
    typeText(text);
    runUntilIdle();
}

void ControlTest::pressed(int vk, bool shift, bool ctrl, bool alt)
{
    pressKey(vk, shift, ctrl, alt);
    runUntilIdle();
}

} // namespace vqtest
