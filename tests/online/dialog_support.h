// Steps run from inside a dialog's modal loop, one at a time, each once one of the
// watched dialogs is up: a message posted to a window of the test runs the next, and comes
// back while no such dialog is open yet (between two dialogs the program may still be at
// work). Also the clicks and keys the steps give.
#pragma once

#include "framework/application/fappli.h"
#include "framework/components/dobject.h"
#include "framework/components/fitems.h"
#include "framework/windows/fwindow.h"
#include "platform/testing/testing.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace onlinetest {

class DialogSteps
{
public:
    DialogSteps(AApp* app, std::vector<const AClassInfo*> watched, std::function<void()> drain)
        : fApp(app), fWatched(std::move(watched)), fDrain(std::move(drain))
    {
        sCurrent = this;
        WNDCLASSA wc{};
        wc.lpfnWndProc = proc;
        wc.lpszClassName = "VqDialogSteps";
        RegisterClassA(&wc);
        fStepper =
            CreateWindowExA(0, "VqDialogSteps", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    }
    ~DialogSteps()
    {
        fSteps.clear();
        DestroyWindow(fStepper);
        sCurrent = nullptr;
    }
    bool ready() const { return fStepper != nullptr; }

    // The steps run in turn inside the dialogs that open next.
    void schedule(std::vector<std::function<void()>> steps)
    {
        fSteps = std::move(steps);
        PostMessageA(fStepper, kRunStep, 0, 0);
    }
    AWindow* shown(const AClassInfo* info) const
    {
        AComponent* found = fApp->findDescendantOfClass(info, nullptr);
        auto* window = found ? objectCast<AWindow>(found) : nullptr;
        if (window && !window->isShown()) {
            found = fApp->findDescendantOfClass(info, found);
            window = found ? objectCast<AWindow>(found) : nullptr;
        }
        return window && window->isShown() ? window : nullptr;
    }
    template <class Dialog> Dialog* open() const
    {
        AWindow* found = shown(Dialog::staticClassInfo());
        return found ? objectCast<Dialog>(found) : nullptr;
    }

    // Clicks into a control of the dialog, then types at the end of its text.
    void typeInto(AWindow* dialog, int16_t id, const std::string& text)
    {
        click(dialog, id, 4, 4);
        // The click puts the caret where it falls: typing goes at the end.
        key(VK_END);
        vqtest::typeText(text);
        fDrain();
    }
    void click(AWindow* dialog, int16_t id, int x = 5, int y = 5)
    {
        POINT p = vqtest::screenPoint(dialog->getItem(id, 1)->getHwnd(), x, y);
        vqtest::click(p.x, p.y);
        fDrain();
    }
    void key(int vk)
    {
        vqtest::pressKey(vk);
        fDrain();
    }

private:
    static constexpr UINT kRunStep = WM_USER + 71;

    static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
    {
        if (msg != kRunStep || !sCurrent)
            return DefWindowProcA(hwnd, msg, wp, lp);
        sCurrent->runNext();
        return 0;
    }
    void runNext()
    {
        if (fSteps.empty())
            return;
        bool up = false;
        for (const AClassInfo* info : fWatched)
            up = up || shown(info) != nullptr;
        if (fApp->fModalResult != 0 || !up) {
            PostMessageA(fStepper, kRunStep, 0, 0);
            return;
        }
        std::function<void()> step = fSteps.front();
        fSteps.erase(fSteps.begin());
        step();
        if (!fSteps.empty()) {
            PostMessageA(fStepper, kRunStep, 0, 0);
        } else if (fApp->fModalResult == 0 && !fApp->isQuitting()) {
            ADD_FAILURE() << "the steps left the dialog open";
            fApp->fModalResult = -1;
        }
    }

    AApp* fApp;
    std::vector<const AClassInfo*> fWatched;
    std::function<void()> fDrain;
    HWND fStepper = nullptr;
    std::vector<std::function<void()>> fSteps;
    static inline DialogSteps* sCurrent = nullptr;
};

} // namespace onlinetest
