// The progress monitor: a busy cursor for a small phase, the dialog for a larger one with
// its message, counter and bar, and a click on "Annuler" that the next steps turn into
// the monitor's cancelled mark.
#include "app/lists/sfeeders_progress.h"

#include "framework/application/fappli.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "framework/controls/fcursors.h"
#include "framework/files/fextras.h"
#include "fw_app_support.h"
#include "platform/testing/testing.h"
#include "platform/user/user.h"

#include <string>

namespace {

// Starts the application for each test and holds one monitor whose threshold of 10 decides between
// the busy cursor and the dialog.
class ProgressMonitor : public fwtest::AppTest
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(start());
        monitor.fTitle = "Tri";
        monitor.fFirstMessage = "Lecture des cl\xE9s";
        monitor.fSecondMessage = "Classement";
        monitor.fThreshold = 10;
    }
    void TearDown() override
    {
        // Ending here, while the application still runs, closes whatever a failed test left open.
        // Tests that have already ended the monitor are unaffected, because a second end() does
        // nothing.
        monitor.end();
        vqtest::resetInput();
        AppTest::TearDown();
    }
    // Goes through monitor.fDialog on each call, so it follows a dialog replaced by a new phase.
    // Call it only while a dialog is open, since the pointer is null in a small phase.
    std::string counter() { return monitor.fDialog->fCounter->getText().text(); }
    std::string message() { return monitor.fDialog->fMessage->getText().text(); }

    AProgressMonitor monitor;
};

TEST_F(ProgressMonitor, ASmallPhaseOnlyTurnsTheCursor)
{
    // A total equal to the threshold still counts as small; 11 would open the dialog.
    monitor.begin(1, 10);
    EXPECT_EQ(monitor.fDialog, nullptr);
    ASSERT_NE(monitor.fBusyCursor, nullptr);
    // Eight steps take the cursor through its whole cycle of seven and past the wrap: step 1 gives
    // 258, step 6 gives 263, step 7 falls back to 257 and step 8 gives 258 again.
    for (int i = 1; i <= 8; ++i) {
        monitor.step(i);
        EXPECT_EQ(app->getCursorId(), 257 + i % 7) << "step " << i;
    }
    monitor.end();
    EXPECT_EQ(monitor.fBusyCursor, nullptr);
    monitor.end();
    EXPECT_EQ(monitor.fCancelled, 0);
}

TEST_F(ProgressMonitor, ThePhaseAndTheThresholdChooseWhatShows)
{
    const int32_t cursorBefore = app->getCursorId();
    monitor.step(5);
    EXPECT_EQ(monitor.fDialog, nullptr) << "a step before any phase does nothing";
    EXPECT_EQ(app->getCursorId(), cursorBefore);
    EXPECT_EQ(app->getBusyCursor(), nullptr);
    // With the counter on, step(0) below must write "0 / total", which shows that a value of zero
    // is still displayed.
    monitor.fShowCounter = 1;
    // Totals 10 and 11 sit on either side of the threshold. Phase 1 alone takes the first message;
    // 0, 2 and 3 all take the second.
    const struct
    {
        int16_t phase;
        int32_t total;
        bool dialog;
        const char* message;
    } cases[] = {
        {1, 10, false, ""},
        {1, 11, true, "Lecture des cl\xE9s"},
        {2, 11, true, "Classement"},
        {3, 5000, true, "Classement"},
        {0, 5000, true, "Classement"},
        {1, 5000, true, "Lecture des cl\xE9s"},
    };
    for (const auto& c : cases) {
        // There is no end() between cases, so each begin() also has to clear away the cursor or
        // dialog of the case before it.
        monitor.begin(c.phase, c.total);
        ASSERT_EQ(monitor.fDialog != nullptr, c.dialog) << c.phase << " " << c.total;
        EXPECT_EQ(monitor.fBusyCursor != nullptr, !c.dialog) << c.total;
        // Checked for dialog cases too, where both sides must be null: opening a dialog leaves no
        // busy cursor behind.
        EXPECT_EQ(app->getBusyCursor(), monitor.fBusyCursor) << "the busy cursor holds the application's";
        // counter() and message() would dereference a null dialog from here on.
        if (!c.dialog)
            continue;
        EXPECT_EQ(message(), c.message) << c.phase;
        monitor.step(0);
        EXPECT_EQ(counter(), "0 / " + std::to_string(c.total));
        EXPECT_EQ(monitor.fDialog->fBar->getValue(), 0) << "the bar starts empty";
    }
    monitor.end();
    monitor.begin(1, 0);
    monitor.step(0);
    // The first step shows 258 although its value is 0, so the cursor advances with the number of
    // steps in the phase, not with the value passed. An empty total is simply a small phase.
    EXPECT_EQ(app->getCursorId(), 258);
    monitor.end();
    EXPECT_EQ(app->getBusyCursor(), nullptr) << "the application gets its previous cursor holder back";
}

TEST_F(ProgressMonitor, ALargePhaseShowsTheDialog)
{
    monitor.begin(1, 5000);
    ASSERT_NE(monitor.fDialog, nullptr);
    EXPECT_EQ(monitor.fBusyCursor, nullptr);
    AProgressDialog* dialog = monitor.fDialog;
    EXPECT_EQ(dialog->getTitle(), AString("Tri"));
    EXPECT_EQ(message(), "Lecture des cl\xE9s");
    EXPECT_EQ(dialog->ADisplayComponent::getFrame().right - dialog->ADisplayComponent::getFrame().left, 300);
    EXPECT_EQ(dialog->fCancelButton->getText(), AString("Annuler"));
    EXPECT_EQ(dialog->fCancelButton->ADisplayComponent::getFrame().left, 200);
    EXPECT_EQ(counter(), "");
    // The bar follows the value whether or not the counter is shown.
    monitor.step(1200);
    EXPECT_EQ(counter(), "") << "the counter is off";
    EXPECT_EQ(monitor.fDialog->fBar->getValue(), 1200);
    // The switch is read at each step, not at begin(), so turning it on in mid-phase takes effect
    // when the same value is stepped again.
    monitor.fShowCounter = 1;
    monitor.step(1200);
    EXPECT_EQ(counter(), "1200 / 5000");

    // A new phase closes the dialog first and names the second message.
    monitor.begin(2, 5000);
    // The local dialog pointer still refers to the first phase's dialog; from here only
    // monitor.fDialog leads to the open one.
    EXPECT_EQ(message(), "Classement");
    monitor.step(0);
    EXPECT_EQ(counter(), "0 / 5000");
    EXPECT_EQ(monitor.fDialog->fBar->getValue(), 0);
    monitor.end();
    EXPECT_EQ(monitor.fDialog, nullptr);

    // The class factory builds a dialog that belongs to no monitor, so the test deletes it itself.
    // Its width of 300 is therefore set by construction and not by begin().
    auto* made = objectCast<AProgressDialog>(AProgressDialog::staticClassInfo()->fFactory());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->fWidth, 300);
    delete made;
}

TEST_F(ProgressMonitor, TheBarIsTheDialogsTabStop)
{
    monitor.begin(1, 5000);
    ASSERT_NE(monitor.fDialog, nullptr);
    AProgressDialog* dialog = monitor.fDialog;
    // Both bits are masked together, so an expected 0 means that the item has neither of them.
    const uint16_t focus = AClusterItem::kTabStop | AClusterItem::kTakesFocus;
    // The bar keeps the tab stop it was made with; a button gives its own up when attached.
    const struct
    {
        const char* item;
        AClusterItem* component;
        uint16_t flags;
    } cases[] = {
        {"bar", dialog->fBar, focus},
        {"cancel", dialog->fCancelButton, 0},
        {"message", dialog->fMessage, 0},
        {"counter", dialog->fCounter, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.component->getItemFlags() & focus, c.flags) << c.item;
    // Asserted because the next line goes through this pointer to count the tab stops of the whole
    // cluster.
    ASSERT_NE(dialog->fBar->getCluster(), nullptr);
    EXPECT_EQ(dialog->fBar->getCluster()->countTabStops(), 1);
}

TEST_F(ProgressMonitor, AClickOnCancelStopsTheOperationAfterItsStep)
{
    monitor.begin(1, 500);
    ASSERT_NE(monitor.fDialog, nullptr);
    drain();
    AProgressDialog* dialog = monitor.fDialog;
    const POINT at = vqtest::screenPoint(dialog->fCancelButton->getHwnd(), 10, 8);
    vqtest::click(at.x, at.y);
    // The operation steps until the monitor says it was cancelled.
    int32_t steps = 0;
    // Values run 0, 100, 200, 300, 400, so an operation that is never cancelled takes five steps.
    // Requiring fewer than five means the click must be noticed by the step at 300 at the latest.
    for (int32_t value = 0; value < 500 && !monitor.fCancelled; value += 100) {
        EXPECT_NE(monitor.fDialog, nullptr) << "the dialog stays open until the step that sees the cancel";
        monitor.step(value);
        ++steps;
    }
    EXPECT_EQ(monitor.fCancelled, 1);
    EXPECT_LT(steps, 5) << "the click came within the first steps";
    EXPECT_EQ(monitor.fDialog, nullptr) << "that step closed it";

    // A later phase runs, but the mark stays.
    monitor.begin(1, 500);
    ASSERT_NE(monitor.fDialog, nullptr);
    // The new dialog starts with its own mark clear, while the monitor's mark from the earlier
    // phase survives begin(). A loop with the condition used above would therefore not run at all
    // until that mark is reset.
    EXPECT_EQ(monitor.fDialog->fCancelled, 0);
    monitor.step(0);
    EXPECT_EQ(monitor.fCancelled, 1);
}

} // namespace
