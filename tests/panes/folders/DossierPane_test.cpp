// The dialog base of the folders window: OK and Cancel go to its handler, or close the
// dialog without one; the text-entry dialog is built from its template.
#include "fw_app_support.h"
#include "panes/folders/DossierPane.h"

#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Calls
{
    std::vector<std::string> made;
    int deleted = 0;
};

class RecordingHandler : public ADialogHandler
{
public:
    explicit RecordingHandler(Calls& calls) : fCalls(calls) {}
    ~RecordingHandler() override { ++fCalls.deleted; }
    ACommand* doOK(VQDialog* dialog) override
    {
        fCalls.made.push_back(dialog ? "ok" : "ok without dialog");
        return gNoChangeCommand;
    }
    ACommand* doCancel(VQDialog* dialog) override
    {
        fCalls.made.push_back(dialog ? "cancel" : "cancel without dialog");
        return gNoChangeCommand;
    }
    Calls& fCalls;
};

class TextDialog : public fwtest::AppTest
{
protected:
    VQGetTextDialog* open()
    {
        AComponent* made = loadComponent(app, "RENAMEDLG", 0);
        auto* dialog = made ? objectCast<VQGetTextDialog>(made) : nullptr;
        if (dialog) {
            dialog->show();
            drain();
        }
        return dialog;
    }
    // The dialog with a handler that records what it is given.
    VQGetTextDialog* openHandled(Calls& calls)
    {
        VQGetTextDialog* dialog = open();
        if (dialog)
            dialog->fHandler = new RecordingHandler(calls);
        return dialog;
    }
    // A dialog deleted on close answers the command that deletes it.
    void finishClose(VQGetTextDialog* dialog, ACommand* closing)
    {
        if (objectCast<ADeleteComponentCmd>(closing)) {
            AComponent::doCommand(closing);
            app->processPending();
        } else {
            deleteObject(dialog);
        }
    }
};

TEST_F(TextDialog, WithoutAHandlerOkAndCancelBothClose)
{
    ASSERT_TRUE(start());
    for (int16_t command : {10, 9}) {
        SCOPED_TRACE(command);
        VQGetTextDialog* dialog = open();
        ASSERT_NE(dialog, nullptr);
        EXPECT_NE(dialog->getItem(5501, 1), nullptr);
        EXPECT_NE(dialog->getItem(5500, 1), nullptr);
        EXPECT_TRUE(dialog->isVisible());
        ACommand* closing = dialog->doMenuCommand(command, nullptr);
        EXPECT_FALSE(dialog->isVisible());
        finishClose(dialog, closing);
    }
}

TEST_F(TextDialog, AHandlerTakesOkAndCancelAndIsDeletedWithTheDialog)
{
    ASSERT_TRUE(start());
    Calls calls;
    VQGetTextDialog* dialog = openHandled(calls);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->doMenuCommand(10, nullptr), gNoChangeCommand);
    EXPECT_EQ(dialog->doMenuCommand(9, nullptr), gNoChangeCommand);
    EXPECT_EQ(calls.made, (std::vector<std::string>{"ok", "cancel"}));
    // The handler decides: the dialog stays open.
    EXPECT_TRUE(dialog->isVisible());
    deleteObject(dialog);
    EXPECT_EQ(calls.deleted, 1);
}

TEST_F(TextDialog, TheCloseBoxStillClosesAHandledDialogThroughTheWindow)
{
    ASSERT_TRUE(start());
    Calls calls;
    VQGetTextDialog* dialog = openHandled(calls);
    ASSERT_NE(dialog, nullptr);
    // Only OK and Cancel go to the handler: command 7 keeps the window's meaning.
    ACommand* closing = dialog->doMenuCommand(7, nullptr);
    EXPECT_TRUE(calls.made.empty());
    EXPECT_FALSE(dialog->isVisible());
    finishClose(dialog, closing);
    EXPECT_EQ(calls.deleted, 1) << "the handler goes with the dialog";
}

} // namespace
