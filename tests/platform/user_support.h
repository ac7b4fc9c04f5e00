// A fixture for tests of the window layer: a window class whose procedure can be given
// per-window handlers, the test clock, and a clean desk after every test.
#pragma once

#include "platform/testing/testing.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

namespace vqtest {

// A handler answers a message itself, or leaves it (nullopt) to DefWindowProcA.
using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

class UserTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    static constexpr const char* kClass = "VqTestWindow";
    // A window of the test class; the handler, when given, sees every message first.
    HWND make(DWORD style, HWND parent = nullptr, RECT r = RECT{100, 100, 400, 300}, const char* title = "w",
              Handler handler = {}, DWORD exStyle = 0);
    void handle(HWND hwnd, Handler handler);

    static LRESULT testProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    static std::map<HWND, Handler>& handlers();
    static Handler& pending(); // the handler of the window being made
};

} // namespace vqtest
