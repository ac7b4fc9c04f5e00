// The tooltip class: a tracking tool shows its text where it is put, asking its window
// for the text when the tool says so, and hides when deactivated; a tip beside its tool
// stays whole on its monitor.
#include "control_support.h"

#include <cstring>
#include <string>

namespace vqtest {
namespace {

class ToolTipTest : public ControlTest
{
};

TEST_F(ToolTipTest, ATrackingToolAsksForItsTextAndShowsWhereItIsPut)
{
    static char answer[] = "Aide de l'article";
    int asked = 0;
    handle(fParent, [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
        if (m != WM_NOTIFY)
            return std::nullopt;
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(l);
        if (static_cast<int>(info->hdr.code) != TTN_NEEDTEXTA)
            return std::nullopt;
        ++asked;
        info->lpszText = answer;
        return 0;
    });
    HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, TTS_ALWAYSTIP, 0, 0, 0, 0, fParent, nullptr,
                               nullptr, nullptr);
    ASSERT_TRUE(tip);
    TOOLINFOA ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    ti.hwnd = fParent;
    ti.uId = 1;
    ti.lpszText = LPSTR_TEXTCALLBACKA;
    EXPECT_TRUE(SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti)));
    EXPECT_EQ(SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_FALSE(IsWindowVisible(tip));
    SendMessageA(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(120, 140));
    SendMessageA(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
    runUntilIdle();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(IsWindowVisible(tip));
    RECT r;
    GetWindowRect(tip, &r);
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.top, 140);
    char shown[64] = {};
    GetWindowTextA(tip, shown, sizeof shown);
    EXPECT_STREQ(shown, answer);
    EXPECT_EQ(clientPixel(tip, 1, 1), GetSysColor(COLOR_INFOBK));
    // A narrow maximum width wraps the text onto more lines.
    int oneLine = r.bottom - r.top;
    EXPECT_EQ(SendMessageA(tip, TTM_SETMAXTIPWIDTH, 0, 40), -1);
    SendMessageA(tip, TTM_UPDATE, 0, 0);
    GetWindowRect(tip, &r);
    EXPECT_GT(r.bottom - r.top, oneLine);
    SendMessageA(tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&ti));
    EXPECT_FALSE(IsWindowVisible(tip));
}

// A tip tracked beside its tool (no TTF_ABSOLUTE) near an edge of the monitor moves back
// inside it, whole; an absolute one stands where it is put, even across the edge.
TEST_F(ToolTipTest, ATipBesideItsToolStaysWholeOnTheMonitor)
{
    static char text[] = "\xE9v\xE9nement suivant";
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ASSERT_TRUE(GetMonitorInfoA(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor));
    const RECT screen = monitor.rcMonitor;
    struct Case
    {
        const char* where;
        POINT at;
        UINT flags;
        bool moves;
    };
    const Case cases[] = {
        {"inside", {screen.left + 100, screen.top + 100}, TTF_TRACK, false},
        {"at the right edge", {screen.right - 10, screen.top + 100}, TTF_TRACK, true},
        {"at the bottom edge", {screen.left + 100, screen.bottom - 3}, TTF_TRACK, true},
        {"past the corner", {screen.right + 50, screen.bottom + 50}, TTF_TRACK, true},
        {"absolute at the right edge",
         {screen.right - 10, screen.top + 100},
         TTF_TRACK | TTF_ABSOLUTE,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, TTS_ALWAYSTIP, 0, 0, 0, 0, fParent, nullptr,
                                   nullptr, nullptr);
        ASSERT_TRUE(tip);
        TOOLINFOA ti{};
        ti.cbSize = sizeof ti;
        ti.uFlags = c.flags;
        ti.hwnd = fParent;
        ti.uId = 1;
        ti.lpszText = text;
        SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
        SendMessageA(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(c.at.x, c.at.y));
        SendMessageA(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&ti));
        runUntilIdle();
        RECT r;
        GetWindowRect(tip, &r);
        EXPECT_GT(r.right - r.left, 20);
        if (c.moves) {
            EXPECT_GE(r.left, screen.left);
            EXPECT_GE(r.top, screen.top);
            EXPECT_LE(r.right, screen.right);
            EXPECT_LE(r.bottom, screen.bottom);
            // It moves no further than it must: against the edge it crossed.
            EXPECT_TRUE(r.right == screen.right || r.bottom == screen.bottom);
        } else {
            EXPECT_EQ(r.left, c.at.x);
            EXPECT_EQ(r.top, c.at.y);
        }
        DestroyWindow(tip);
    }
}

} // namespace
} // namespace vqtest
