// Top-level frames: the modal stack, which disables the window below the top modal
// frame, and the frames' activation; modal dialogs driven by the reader's clicks and keys,
// alone and one above the other, each with its own wait.
#include "fw_app_support.h"
#include "wxframes_support.h"

#include <functional>
#include <vector>

#include "framework/application/fappli.h"
#include "framework/files/ffilebox.h"
#include "framework/windows/fwinmgr.h"
#include "platform/testing/testing.h"

namespace fwtest {
namespace {

class ModalTest : public AppTest
{
protected:
    TFramedWindow* dialog(const char* title)
    {
        auto* w = initObject(new TFramedWindow(app, AWindow::kModal, 0, 0, title));
        frames.push_back(w->frame<ATopFrameWindow>());
        EXPECT_NE(frames.back(), nullptr);
        return w;
    }
    bool enabled(TFramedWindow* w) { return IsWindowEnabled(w->frameHandle()) != 0; }
    bool mainEnabled() { return IsWindowEnabled(app->getFrameWindow()) != 0; }
    std::vector<ATopFrameWindow*> frames;
};

TEST_F(ModalTest, EachModalFrameDisablesTheOneBelowUntilItGoes)
{
    ASSERT_TRUE(start("VqModal", 800, 580, 0));
    drain();
    TFramedWindow* first = dialog("Premier");
    TFramedWindow* second = dialog("Second");
    ATopFrameWindow* f1 = frames[0];
    ATopFrameWindow* f2 = frames[1];
    EXPECT_EQ(currentModalFrame(), app->getAppFrame());
    EXPECT_EQ(modalWindowBelow(nullptr), nullptr);

    f1->showFrame(true);
    EXPECT_TRUE(f1->isInModalStack());
    EXPECT_FALSE(mainEnabled());
    EXPECT_TRUE(enabled(first));
    EXPECT_EQ(currentModalFrame(), f1);

    f2->showFrame(true);
    EXPECT_FALSE(enabled(first));
    EXPECT_TRUE(enabled(second));
    EXPECT_FALSE(mainEnabled());
    EXPECT_EQ(currentModalFrame(), f2);
    EXPECT_EQ(modalWindowBelow(nullptr), second);
    EXPECT_EQ(modalWindowBelow(second), first);
    EXPECT_EQ(modalWindowBelow(first), nullptr);
    EXPECT_EQ(ownerWindowOf(second), first);
    // Shown again it is not pushed twice.
    f2->beginModal();
    f2->endModal();
    EXPECT_EQ(currentModalFrame(), f1);
    EXPECT_TRUE(enabled(first));
    EXPECT_FALSE(mainEnabled());

    f1->hideFrame();
    EXPECT_FALSE(f1->isInModalStack());
    EXPECT_TRUE(mainEnabled());
    EXPECT_EQ(currentModalFrame(), app->getAppFrame());
    EXPECT_FALSE(IsWindowVisible(first->frameHandle()));
}

// A modal frame that goes (a print's progress box) gives the activation back to the window
// the reader was in when it came (a window of its own beside the main frame), or to the
// main frame when that window has gone meanwhile.
TEST_F(ModalTest, TheWindowActiveBeforeAModalFrameIsActiveAgainAfterIt)
{
    ASSERT_TRUE(start("VqModal", 800, 580, 0));
    drain();
    for (bool closedMeanwhile : {false, true}) {
        SCOPED_TRACE(closedMeanwhile ? "closed meanwhile" : "still shown");
        HWND reader = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 40, 40, 300, 200, nullptr,
                                      nullptr, nullptr, nullptr);
        ASSERT_NE(reader, nullptr);
        SetActiveWindow(reader);
        ASSERT_EQ(GetActiveWindow(), reader);
        frames.clear();
        TFramedWindow* box = dialog("Impression");
        frames[0]->showFrame(true);
        EXPECT_TRUE(frames[0]->isInModalStack());
        if (closedMeanwhile)
            DestroyWindow(reader);
        frames[0]->hideFrame();
        drain();
        EXPECT_EQ(GetActiveWindow(), closedMeanwhile ? app->getFrameWindow() : reader);
        deleteObject(box);
        if (!closedMeanwhile)
            DestroyWindow(reader);
    }
}

// A modal frame that brings the window below it forward before it goes (the notes' ATTEINDRE
// opening its document, then closing): that window was activated while still disabled, its
// focus refused then; once the modal frame has gone, it has the keyboard, not only the
// activation.
TEST_F(ModalTest, TheWindowBroughtForwardUnderAModalFrameHasTheKeyboardAfterIt)
{
    ASSERT_TRUE(start("VqModal", 800, 580, 0));
    drain();
    HWND main = app->getFrameWindow();
    SetActiveWindow(main);
    TFramedWindow* box = dialog("Mes notes");
    frames[0]->showFrame(true);
    SetFocus(box->frameHandle());
    ASSERT_EQ(GetActiveWindow(), box->frameHandle());
    SetForegroundWindow(main);
    ASSERT_EQ(GetActiveWindow(), main);
    frames[0]->hideFrame();
    drain();
    EXPECT_EQ(GetActiveWindow(), main);
    HWND focus = GetFocus();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(GetAncestor(focus, GA_ROOT), main);
    deleteObject(box);
}

TEST_F(ModalTest, AFrameLowerInTheStackIsUnlinkedAndEnabled)
{
    ASSERT_TRUE(start("VqModal", 800, 580, 0));
    drain();
    TFramedWindow* a = dialog("A");
    TFramedWindow* b = dialog("B");
    TFramedWindow* c = dialog("C");
    for (ATopFrameWindow* f : frames)
        f->beginModal();
    EXPECT_FALSE(enabled(a));
    EXPECT_FALSE(enabled(b));
    frames[1]->endModal();
    EXPECT_TRUE(enabled(b));
    EXPECT_EQ(modalWindowBelow(c), a);
    // The frame deleted while modal leaves the stack too.
    deleteObject(c);
    EXPECT_EQ(currentModalFrame(), frames[0]);
    EXPECT_TRUE(enabled(a));
    frames[0]->endModal();
    EXPECT_TRUE(mainEnabled());
}

TEST_F(ModalTest, ActivationOfATopFrameMakesItsWindowActive)
{
    ASSERT_TRUE(start("VqModal", 800, 580, 0));
    drain();
    auto* w = initObject(new TFramedWindow(app, AWindow::kPopup, 0, 0, "Palette"));
    auto* f = w->frame<ATopFrameWindow>();
    ASSERT_NE(f, nullptr);
    f->showFrame(true);
    EXPECT_TRUE(w->isTopLevelNative());
    struct Case
    {
        WPARAM state;
        AWindow* active;
    };
    for (const Case& c : {Case{WA_ACTIVE, w}, Case{WA_INACTIVE, nullptr}, Case{WA_CLICKACTIVE, w}}) {
        SCOPED_TRACE(c.state);
        SendMessageA(f->getHandle(), WM_ACTIVATE, c.state, 0);
        EXPECT_EQ(app->getActiveWindow(), c.active);
    }
}

// A modal window whose work is not done (a print running under it): it refuses to close
// when it may, and counts how it was asked.
class TBusyDialog : public TFramedWindow
{
public:
    explicit TBusyDialog(AComponent* parent) : TFramedWindow(parent, AWindow::kModal | AWindow::kClosable) {}
    bool canClose(int16_t mayRefuse) override
    {
        ++(mayRefuse ? askedFree : askedBound);
        return !(mayRefuse && busy);
    }
    bool busy = true;
    int askedFree = 0, askedBound = 0;
};

// Closing every window with leave to refuse asks the modal windows first: one that refuses
// stops it before any window closes. Without leave (the program's end) it is closed all the
// same, as are the others.
TEST_F(ModalTest, AModalWindowThatRefusesStopsTheClosingBeforeAnyWindowCloses)
{
    ASSERT_TRUE(start("VqModal", 800, 580, 0));
    drain();
    AWindowManager* manager = app->getWindowManager();
    for (const int16_t mayRefuse : {1, 0}) {
        SCOPED_TRACE(mayRefuse ? "refusal allowed" : "refusal not allowed");
        auto* document = initObject(new TFramedWindow(app, AWindow::kClosable | 0x10, 0, 0, "Document"));
        document->show();
        auto* busy = initObject(new TBusyDialog(app));
        busy->show();
        drain();
        ASSERT_EQ(manager->getTopModalWindow(), busy);
        ASSERT_TRUE(busy->isShown());
        if (mayRefuse) {
            EXPECT_EQ(manager->closeAllWindows(1), 0);
            EXPECT_EQ(busy->askedFree, 1);
            EXPECT_EQ(busy->askedBound, 0);
            EXPECT_TRUE(busy->isShown());
            EXPECT_TRUE(document->isShown()) << "nothing closes before the modal window's refusal";
            // Once its work is done it agrees, and every window closes.
            busy->busy = false;
            EXPECT_EQ(manager->closeAllWindows(1), 1);
        } else {
            EXPECT_EQ(manager->closeAllWindows(0), 1);
            EXPECT_EQ(busy->askedFree, 0);
        }
        EXPECT_FALSE(busy->isShown()) << "closed, asked without leave though busy";
        EXPECT_FALSE(document->isShown());
        app->processPending();
        EXPECT_EQ(manager->registeredCount(), 0);
    }
}

// ---------------------------------------------------------------------------
// Modal dialogs driven by the reader's input

// A dialog as the reader's dialogs are: OK answers 2 and every way of cancelling 1, just
// before the window closes; the button "Suite" runs a second dialog of its own.
class TModalDialog : public AWindow
{
    VQ_DECLARE_CLASS(TModalDialog)
public:
    ACommand* okAction() override
    {
        gApp->fModalResult = 2;
        return AWindow::okAction();
    }
    ACommand* closeAction() override
    {
        gApp->fModalResult = 1;
        return AWindow::closeAction();
    }
};
VQ_IMPLEMENT_CLASS(TModalDialog, AWindow, "TModalDialog", 0)

// A document window of the frame with a button, and two dialogs: "Premier" with a close
// box and a button that opens "Second" beside it.
const char kModalScript[] = R"(
template DOCUMENT {
    AWindow {
        id 0 frame 10 10 330 230
        item 0 1 "" end end end
        window "Document" "" 0x000C 0 0 0 0 0
        children {
            ATextButton { id 5 frame 20 20 120 44 item 0 1 "" end short 0 end end end short 0 end string "Lire" end }
        }
    }
}
template PREMIER {
    TModalDialog {
        id 0 frame 300 100 600 260
        item 0 1 "" end end end
        window "Premier" "" 0x0805 0 0 0 0 0
        children {
            ATextButton { id 1 frame 20 100 100 124 item 0 1 "" end short 0 end end end short 1 end string "OK" end }
            ATextButton { id 2 frame 110 100 190 124 item 0 1 "" end short 0 end end end short 0 end string "Annuler" end }
            ATextButton { id 3 frame 200 100 280 124 item 0 1 "" end short 0 end end end short 0 end string "Suite" end }
        }
    }
}
template SECOND {
    TModalDialog {
        id 0 frame 320 330 580 450
        item 0 1 "" end end end
        window "Second" "" 0x0005 0 0 0 0 0
        children {
            ATextButton { id 1 frame 20 60 100 84 item 0 1 "" end short 0 end end end short 1 end string "OK" end }
            ATextButton { id 2 frame 110 60 190 84 item 0 1 "" end short 0 end end end short 0 end string "Annuler" end }
        }
    }
}
)";

// The reader's input given from inside the modal waits: each step runs, on a timer of a
// window of the test, once the queue is idle and its condition holds. The test clock moves
// only while a loop waits for a message, so a step never runs inside another's draining,
// only inside a wait that a step began.
class InputSteps
{
public:
    struct Step
    {
        std::function<bool()> ready;
        std::function<void()> run;
    };
    InputSteps()
    {
        sCurrent = this;
        WNDCLASSA wc{};
        wc.lpfnWndProc = proc;
        wc.lpszClassName = "VqModalSteps";
        RegisterClassA(&wc);
        fWindow =
            CreateWindowExA(0, "VqModalSteps", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    }
    ~InputSteps()
    {
        DestroyWindow(fWindow);
        sCurrent = nullptr;
    }
    void schedule(std::vector<Step> steps)
    {
        fSteps = std::move(steps);
        SetTimer(fWindow, 1, 10, nullptr);
    }
    size_t left() const { return fSteps.size(); }

private:
    static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
    {
        if (msg != WM_TIMER || !sCurrent)
            return DefWindowProcA(hwnd, msg, wp, lp);
        sCurrent->runNext();
        return 0;
    }
    void runNext()
    {
        if (fSteps.empty() || !fSteps.front().ready())
            return;
        Step step = fSteps.front();
        fSteps.erase(fSteps.begin());
        if (fSteps.empty())
            KillTimer(fWindow, 1);
        step.run();
    }
    HWND fWindow = nullptr;
    std::vector<Step> fSteps;
    static inline InputSteps* sCurrent = nullptr;
};

class ModalInputTest : public ScriptAppTest
{
protected:
    void SetUp() override
    {
        ScriptAppTest::SetUp();
        ASSERT_TRUE(start("VqModal", 800, 580, 0));
        ASSERT_TRUE(useScript("modal.vqr", kModalScript));
        for (int vk : {VK_CONTROL, VK_MENU, VK_SHIFT})
            vqtest::keyUp(vk);
        window = objectCast<AWindow>(loadComponent(app, "Document", 0));
        ASSERT_NE(window, nullptr);
        window->show();
        reader = initObject(new CommandActor(window, 61));
        window->addAction(61, reader, 5, nullptr);
        window->enableItem(5);
        drain();
    }
    TModalDialog* open(const char* name)
    {
        auto* dialog = objectCast<TModalDialog>(loadComponent(app, name, 0));
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return nullptr;
        for (int16_t id : {1, 2, 3})
            if (dialog->getItem(id))
                dialog->enableItem(id);
        dialog->show();
        return dialog;
    }
    // Opens the dialog and waits for its answer, as the reader's dialogs' openers do.
    int16_t run(const char* name, TModalDialog** shown)
    {
        *shown = open(name);
        if (!*shown)
            return -1;
        app->fModalResult = 0;
        return app->runModalWait();
    }
    bool isTop(AWindow* dialog) { return dialog && app->getWindowManager()->getTopModalWindow() == dialog; }
    void clickItem(AWindow* owner, int16_t id)
    {
        RECT r;
        GetWindowRect(owner->getItem(id, 1)->getHwnd(), &r);
        vqtest::click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        drain();
    }
    void clickCloseBox(AWindow* dialog)
    {
        RECT r;
        GetWindowRect(dialog->findNativeHwnd(), &r);
        vqtest::click(r.right - GetSystemMetrics(SM_CXFRAME) - 5,
                      r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2);
        drain();
    }
    bool frameEnabled() { return IsWindowEnabled(app->getFrameWindow()) != 0; }

    CommandActor* reader = nullptr;
    InputSteps steps;
};

// While the dialog is up the frame is disabled: a click on its document window reaches
// nothing and the dialog stays the active window. Each way of ending it answers the wait
// with its own value and gives the frame its input back.
TEST_F(ModalInputTest, ADialogTakesTheFramesInputUntilItEnds)
{
    clickItem(window, 5);
    ASSERT_EQ(reader->fCalls, 1) << "the frame takes clicks before any dialog";
    int before = reader->fCalls;
    struct Case
    {
        const char* how;
        std::function<void(AWindow*)> end;
        int16_t result;
    };
    const Case cases[] = {
        {"OK", [this](AWindow* d) { clickItem(d, 1); }, 2},
        {"Annuler", [this](AWindow* d) { clickItem(d, 2); }, 1},
        {"Escape",
         [this](AWindow*) {
             vqtest::pressKey(VK_ESCAPE);
             drain();
         },
         1},
        {"close box", [this](AWindow* d) { clickCloseBox(d); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        TModalDialog* dialog = nullptr;
        HWND shown = nullptr;
        bool checked = false;
        steps.schedule({{[&] { return isTop(dialog); },
                         [&] {
                             shown = dialog->findNativeHwnd();
                             EXPECT_FALSE(frameEnabled());
                             EXPECT_EQ(GetWindow(shown, GW_OWNER), app->getFrameWindow())
                                 << "the frame's window keeps the dialog in front";
                             clickItem(window, 5);
                             EXPECT_EQ(reader->fCalls, before) << "the disabled frame took the click";
                             EXPECT_EQ(GetActiveWindow(), shown);
                             EXPECT_TRUE(IsWindowVisible(shown));
                             checked = true;
                             c.end(dialog);
                         }}});
        EXPECT_EQ(run("Premier", &dialog), c.result);
        EXPECT_TRUE(checked);
        drain();
        EXPECT_FALSE(IsWindow(shown)) << "the dialog went as it closed";
        EXPECT_TRUE(frameEnabled());
        EXPECT_EQ(app->getWindowManager()->getTopModalWindow(), nullptr);
        clickItem(window, 5);
        EXPECT_EQ(reader->fCalls, before + 1) << "the frame takes clicks again";
        before = reader->fCalls;
    }
}

// A dialog opened from a dialog disables it in turn, and each dialog's answer ends its own
// wait only: the first one's wait goes on after the second's has ended.
TEST_F(ModalInputTest, NestedDialogsEachAnswerTheirOwnWait)
{
    struct Case
    {
        int16_t inner; // the item clicked in the second dialog
        int16_t outer; // then in the first
        int16_t innerResult, outerResult;
    };
    for (const Case& c : {Case{2, 1, 1, 2}, Case{1, 2, 2, 1}}) {
        SCOPED_TRACE(c.inner);
        TModalDialog* first = nullptr;
        TModalDialog* second = nullptr;
        std::vector<int16_t> innerResults;
        auto* opener = initObject(new CommandActor(app, 63));
        opener->fOnAction = [&]() -> ACommand* {
            innerResults.push_back(run("Second", &second));
            return nullptr;
        };
        steps.schedule({
            {[&] { return isTop(first); },
             [&] {
                 first->addAction(63, opener, 3, nullptr);
                 first->enableItem(3);
                 clickItem(first, 3);
             }},
            {[&] { return isTop(second); },
             [&] {
                 EXPECT_FALSE(IsWindowEnabled(first->findNativeHwnd()));
                 EXPECT_FALSE(frameEnabled());
                 // The first dialog is disabled under the second: its OK does nothing.
                 clickItem(first, 1);
                 EXPECT_EQ(app->fModalResult, 0);
                 EXPECT_TRUE(first->isShown());
                 clickItem(second, c.inner);
             }},
            {[&] { return isTop(first); },
             [&] {
                 EXPECT_EQ(innerResults, std::vector<int16_t>{c.innerResult});
                 EXPECT_EQ(app->fModalResult, 0) << "the second dialog's answer is not the first's";
                 EXPECT_TRUE(IsWindowEnabled(first->findNativeHwnd()));
                 EXPECT_FALSE(frameEnabled());
                 clickItem(first, c.outer);
             }},
        });
        EXPECT_EQ(run("Premier", &first), c.outerResult);
        EXPECT_EQ(steps.left(), 0u) << "the first wait ended before its dialog answered";
        EXPECT_EQ(innerResults, std::vector<int16_t>{c.innerResult});
        drain();
        EXPECT_TRUE(frameEnabled());
        EXPECT_EQ(app->getWindowManager()->getTopModalWindow(), nullptr);
        deleteObject(opener);
    }
}

// A file box belongs to the modal dialog it was opened from, else to the main frame.
TEST_F(ModalTest, AFileBoxBelongsToTheModalDialogInFront)
{
    ASSERT_TRUE(start("VqModal", 800, 580, 0));
    drain();
    TFramedWindow* exporting = dialog("Exporter");
    vqtest::resetDisplayRecords();
    vqtest::cancelNextFileDialog();
    AOpenFileBox(AFileFilter::allFiles(), 0, "Ouvrir", nullptr);
    frames[0]->showFrame(true);
    vqtest::cancelNextFileDialog();
    ASaveFileBox(APath(), AFileFilter::allFiles(), "Enregistrer");
    frames[0]->hideFrame();
    const std::vector<vqtest::ShownFileDialog>& shown = vqtest::shownFileDialogs();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].owner, app->getFrameWindow());
    EXPECT_EQ(shown[1].owner, exporting->frameHandle());
}

} // namespace
} // namespace fwtest
