// Top-level frames: the modal stack, which disables the window below the top modal
// frame, and the frames' activation.
#include "fw_app_support.h"
#include "wxframes_support.h"

#include "framework/fappli.h"

namespace fwtest {
namespace {

// Every call of dialog() also appends to frames, so frames[i] belongs to the i-th window made. The
// tests show and hide through the frame object but check enabling on the native window, which is
// what the user would feel.
class ModalTest : public AppTest
{
protected:
    TFramedWindow* dialog(const char* title)
    {
        auto* w = initObject(new TFramedWindow(app, AWindow::kTopLevel, 0, 0, title));
        w->setModal(true);
        frames.push_back(w->frame<ATopFrameWindow>());
        // The cast in frame() gives null when the handler is of another kind. EXPECT only reports
        // that, so a null would still be handed on to the test.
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
    // With nothing modal the two queries differ: the current modal frame falls back to the
    // application's own frame, while the window query gives null.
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
    // Null asks for the top of the stack and a window asks for the one beneath it, so the walk
    // runs second, first, null.
    EXPECT_EQ(modalWindowBelow(nullptr), second);
    EXPECT_EQ(modalWindowBelow(second), first);
    EXPECT_EQ(modalWindowBelow(first), nullptr);
    EXPECT_EQ(ownerWindowOf(second), first);
    // Shown again it is not pushed twice.
    f2->beginModal();
    // One endModal has to be enough. Had the second beginModal pushed f2 again, an entry for it
    // would remain and f1 would not be current below.
    f2->endModal();
    EXPECT_EQ(currentModalFrame(), f1);
    EXPECT_TRUE(enabled(first));
    EXPECT_FALSE(mainEnabled());

    // Hiding alone takes the frame off the stack. As it was the last one, the main window is
    // enabled again.
    f1->hideFrame();
    EXPECT_FALSE(f1->isInModalStack());
    EXPECT_TRUE(mainEnabled());
    EXPECT_EQ(currentModalFrame(), app->getAppFrame());
    EXPECT_FALSE(IsWindowVisible(first->frameHandle()));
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
    // Taken from the middle: b is enabled although c above it is still modal, and c is now linked
    // to a.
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
    auto* w = initObject(new TFramedWindow(app, AWindow::kTopLevel, 0, 0, "Palette"));
    auto* f = w->frame<ATopFrameWindow>();
    ASSERT_NE(f, nullptr);
    f->showFrame(true);
    EXPECT_TRUE(w->isTopLevelNative());
    struct Case
    {
        WPARAM state;
        AWindow* active;
    };
    // The inactive case stands in the middle so that the third has to set the window again and
    // cannot pass on what the first one left.
    for (const Case& c : {Case{WA_ACTIVE, w}, Case{WA_INACTIVE, nullptr}, Case{WA_CLICKACTIVE, w}}) {
        SCOPED_TRACE(c.state);
        // SendMessage returns only after the window procedure has run, so the result can be
        // checked at once without draining the queue.
        SendMessageA(f->getHandle(), WM_ACTIVATE, c.state, 0);
        EXPECT_EQ(app->getActiveWindow(), c.active);
    }
}

} // namespace
} // namespace fwtest
