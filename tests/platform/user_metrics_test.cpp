// Several monitors on the headless display: which monitor a point, a rectangle or a window
// is on, what each monitor and the whole desktop measure, and maximised windows filling
// their own monitor's work area.
#include "platform/display/headless.h"
#include "user_support.h"

#include <vector>

namespace {

using vqtest::UserTest;

// A primary monitor with a panel along its bottom, and a larger one to its right with a
// panel along its top.
const RECT kLeft{0, 0, 1024, 768};
const RECT kLeftWork{0, 0, 1024, 740};
const RECT kRight{1024, -100, 2304, 924};
const RECT kRightWork{1024, -76, 2304, 924};

bool same(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class MonitorTest : public UserTest
{
protected:
    void SetUp() override
    {
        UserTest::SetUp();
        vqtest::setMonitors({VqMonitor{kLeft, kLeftWork}, VqMonitor{kRight, kRightWork}});
        fLeft = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTONULL);
        fRight = MonitorFromPoint(POINT{2000, 0}, MONITOR_DEFAULTTONULL);
    }
    void TearDown() override
    {
        vqtest::setScreenSize(1024, 768);
        UserTest::TearDown();
    }
    HMONITOR fLeft = nullptr, fRight = nullptr;
};

TEST_F(MonitorTest, MonitorsAndTheDesktopMeasureAsLaidOut)
{
    ASSERT_NE(fLeft, nullptr);
    ASSERT_NE(fRight, nullptr);
    ASSERT_NE(fLeft, fRight);
    EXPECT_EQ(GetSystemMetrics(SM_CMONITORS), 2);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    EXPECT_EQ(GetSystemMetrics(SM_XVIRTUALSCREEN), 0);
    EXPECT_EQ(GetSystemMetrics(SM_YVIRTUALSCREEN), -100);
    EXPECT_EQ(GetSystemMetrics(SM_CXVIRTUALSCREEN), 2304);
    EXPECT_EQ(GetSystemMetrics(SM_CYVIRTUALSCREEN), 1024);
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_TRUE(same(work, kLeftWork)) << "the primary monitor's";

    MONITORINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetMonitorInfoA(fRight, &info));
    EXPECT_TRUE(same(info.rcMonitor, kRight));
    EXPECT_TRUE(same(info.rcWork, kRightWork));
    EXPECT_EQ(info.dwFlags, 0u);
    MONITORINFOEXA ex{};
    ex.cbSize = sizeof ex;
    ASSERT_TRUE(GetMonitorInfoA(fLeft, &ex));
    EXPECT_EQ(ex.dwFlags, MONITORINFOF_PRIMARY);
    EXPECT_STREQ(ex.szDevice, "\\\\.\\DISPLAY1");
    // Stale handles and records of another size are refused.
    info.cbSize = sizeof info - 4;
    EXPECT_FALSE(GetMonitorInfoA(fLeft, &info));
    info.cbSize = sizeof info;
    vqtest::setScreenSize(1024, 768);
    EXPECT_FALSE(GetMonitorInfoA(fRight, &info)) << "the second monitor has gone";
    EXPECT_FALSE(GetMonitorInfoA(nullptr, &info));
}

TEST_F(MonitorTest, PointsAndRectanglesFindTheirMonitor)
{
    const HMONITOR left = fLeft, right = fRight;
    struct Case
    {
        POINT pt;
        DWORD flags;
        HMONITOR expected;
    };
    const Case points[] = {
        {{1023, 767}, MONITOR_DEFAULTTONULL, left},
        {{1024, 767}, MONITOR_DEFAULTTONULL, right},
        {{1500, -100}, MONITOR_DEFAULTTONULL, right},
        {{500, 900}, MONITOR_DEFAULTTONULL, nullptr}, // below the primary, beside nothing
        {{500, 900}, MONITOR_DEFAULTTONEAREST, left},
        {{3000, 0}, MONITOR_DEFAULTTONEAREST, right},
        {{3000, 0}, MONITOR_DEFAULTTOPRIMARY, left},
        {{-50, -200}, MONITOR_DEFAULTTONEAREST, left},
    };
    for (const Case& c : points)
        EXPECT_EQ(MonitorFromPoint(c.pt, c.flags), c.expected) << c.pt.x << "," << c.pt.y;

    // A rectangle goes with the monitor it overlaps most.
    RECT mostlyRight{900, 100, 1300, 300};
    EXPECT_EQ(MonitorFromRect(&mostlyRight, MONITOR_DEFAULTTONULL), right);
    RECT mostlyLeft{700, 100, 1100, 300};
    EXPECT_EQ(MonitorFromRect(&mostlyLeft, MONITOR_DEFAULTTONULL), left);
    RECT nowhere{3000, 3000, 3100, 3100};
    EXPECT_EQ(MonitorFromRect(&nowhere, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(MonitorFromRect(&nowhere, MONITOR_DEFAULTTONEAREST), right);

    std::vector<std::pair<HMONITOR, RECT>> seen;
    auto collect = [](HMONITOR m, HDC, LPRECT r, LPARAM data) -> BOOL {
        reinterpret_cast<std::vector<std::pair<HMONITOR, RECT>>*>(data)->emplace_back(m, *r);
        return TRUE;
    };
    ASSERT_TRUE(EnumDisplayMonitors(nullptr, nullptr, collect, reinterpret_cast<LPARAM>(&seen)));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, left);
    EXPECT_TRUE(same(seen[1].second, kRight));
    // A clip keeps the monitors it crosses, each cut to it.
    seen.clear();
    RECT clip{1000, 0, 1100, 50};
    ASSERT_TRUE(EnumDisplayMonitors(nullptr, &clip, collect, reinterpret_cast<LPARAM>(&seen)));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(same(seen[0].second, (RECT{1000, 0, 1024, 50})));
    EXPECT_TRUE(same(seen[1].second, (RECT{1024, 0, 1100, 50})));
    // The procedure stops the walk by answering FALSE.
    int calls = 0;
    auto once = [](HMONITOR, HDC, LPRECT, LPARAM data) -> BOOL {
        ++*reinterpret_cast<int*>(data);
        return FALSE;
    };
    EXPECT_TRUE(EnumDisplayMonitors(nullptr, nullptr, once, reinterpret_cast<LPARAM>(&calls)));
    EXPECT_EQ(calls, 1);
}

TEST_F(MonitorTest, MaximisedWindowFillsItsOwnMonitorsWorkArea)
{
    HWND w = make(WS_OVERLAPPEDWINDOW, nullptr, RECT{1200, 100, 1600, 400});
    EXPECT_EQ(MonitorFromWindow(w, MONITOR_DEFAULTTONULL), fRight);
    ShowWindow(w, SW_SHOWMAXIMIZED);
    vqtest::runUntilIdle();
    RECT r{}, client{};
    GetWindowRect(w, &r);
    // The frame lies just outside the work area; the rest fills it.
    const int frame = GetSystemMetrics(SM_CXFRAME);
    EXPECT_TRUE(same(r, (RECT{kRightWork.left - frame, kRightWork.top - frame, kRightWork.right + frame,
                              kRightWork.bottom + frame})))
        << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    GetClientRect(w, &client);
    EXPECT_GT(client.right, 1024) << "wider than the primary monitor";
    EXPECT_EQ(MonitorFromWindow(w, MONITOR_DEFAULTTONULL), fRight);

    // Restored and moved over to the primary monitor, it maximises there, above the panel.
    ShowWindow(w, SW_RESTORE);
    SetWindowPos(w, nullptr, 100, 100, 400, 300, SWP_NOZORDER);
    EXPECT_EQ(MonitorFromWindow(w, MONITOR_DEFAULTTONULL), fLeft);
    ShowWindow(w, SW_SHOWMAXIMIZED);
    GetWindowRect(w, &r);
    EXPECT_EQ(r.bottom, kLeftWork.bottom + frame);
    EXPECT_EQ(r.right, kLeftWork.right + frame);
    EXPECT_EQ(MonitorFromWindow(nullptr, MONITOR_DEFAULTTONULL), nullptr);
    EXPECT_EQ(MonitorFromWindow(nullptr, MONITOR_DEFAULTTOPRIMARY), fLeft);
}

// A window the system places itself cascades from the work area's corner: below a desktop's
// top bar its caption stays in sight, and a maximised frame restored to that place too.
TEST_F(MonitorTest, ADefaultPlacedWindowStartsBelowTheDesktopsTopBar)
{
    const RECT screen{0, 0, 1024, 768};
    const RECT work{0, 30, 1024, 768};
    vqtest::setMonitors({VqMonitor{screen, work}});
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        HWND w = CreateWindowExA(0, kClass, "w", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(w, nullptr);
        ShowWindow(w, SW_SHOWMAXIMIZED);
        ShowWindow(w, SW_RESTORE);
        RECT r{};
        GetWindowRect(w, &r);
        EXPECT_GT(r.top, work.top) << "under the bar at " << r.top;
        EXPECT_LE(r.bottom, work.bottom);
        EXPECT_GT(r.left, work.left);
        DestroyWindow(w);
    }
}

TEST(MonitorSetting, ScreenSettingNamesTheMonitors)
{
    struct Case
    {
        const char* setting;
        std::vector<RECT> expected; // none: malformed
    };
    const Case cases[] = {
        {"800x600", {{0, 0, 800, 600}}},
        {"1024x768,1280x1024+1024+0", {{0, 0, 1024, 768}, {1024, 0, 2304, 1024}}},
        {"1024x768+50+50,640x480-640-10", {{0, 0, 1024, 768}, {-640, -10, 0, 470}}},
        {"1024x768,", {}},
        {"1024x768,10x10+0+0", {}},
        {"1024x768,800x600+1024", {}},
        {"1024x768 junk", {}},
        {"99999x768", {}},
        {"4294968320x768", {}}, // no wrapping round to 1024
        {"1024x768,800x600+1024-5", {{0, 0, 1024, 768}, {1024, -5, 1824, 595}}},
        {"1024x768,800x600+1024+-5", {}},
        {"1024x768,800x600++1024+0", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<VqMonitor> got = VqMonitorsFromSetting(c.setting);
        ASSERT_EQ(got.size(), c.expected.size()) << c.setting;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_TRUE(same(got[i].rect, c.expected[i])) << c.setting << " #" << i;
            EXPECT_TRUE(same(got[i].work, c.expected[i])) << c.setting << " #" << i;
        }
    }
}

} // namespace
