/*
 * Answers message boxes and file dialogs without a user, and checks what the code that opened them
 * gets back. A test queues its answers first, then opens the boxes, then reads the records of what
 * was shown; with no answer queued, a message box gives its default button and a file dialog a
 * cancel. The records outlast a single call, so the plain fixture resets them around each test.
 * The focus test stands on the control fixture instead, since it needs a real field and owner
 * window to watch while a box is up.
 */
#include "control_support.h"
#include "platform/display/display.h"
#include "platform/testing/testing.h"
#include "platform/user/user.h"

#include <gtest/gtest.h>

namespace {

class MessageBoxTest : public ::testing::Test
{
protected:
    // The tests compare the number of recorded boxes with the number they opened, so a box left
    // over from an earlier test would make them fail.
    void SetUp() override { vqtest::resetDisplayRecords(); }
    void TearDown() override { vqtest::resetDisplayRecords(); }
};

TEST_F(MessageBoxTest, UnansweredBoxAnswersItsDefaultButton)
{
    struct Case
    {
        UINT type;
        int expected;
    };
    // MB_DEFBUTTON counts the buttons in the order the box has them: Abort, Retry, Ignore with
    // MB_DEFBUTTON2 gives IDRETRY. The icon bits share the same word and must not change the
    // choice.
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_RETRYCANCEL | MB_ICONEXCLAMATION, IDRETRY},
        {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, IDCONTINUE},
        // A default beyond the box's buttons falls back to the first one.
        {MB_OK | MB_DEFBUTTON3, IDOK},
        {MB_YESNO | MB_DEFBUTTON4, IDYES},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageBoxA(nullptr, "t", "c", c.type), c.expected) << "type 0x" << std::hex << c.type;
    // A box answered by default is recorded like one with a queued answer: eleven cases, eleven
    // boxes.
    EXPECT_EQ(vqtest::shownMessageBoxes().size(), std::size(cases));
}

TEST_F(MessageBoxTest, QueuedAnswersAreUsedInOrderAndBoxesRecorded)
{
    vqtest::answerNextMessageBox(IDCANCEL);
    vqtest::answerNextMessageBox(0); // as if no box could be shown
    EXPECT_EQ(MessageBoxA(nullptr, "Premier", "Un", MB_OKCANCEL), IDCANCEL);
    // A null caption is recorded as "Erreur", while the empty one of the next box stays empty.
    EXPECT_EQ(MessageBoxA(nullptr, "Deuxi\xe8me", nullptr, MB_RETRYCANCEL | MB_ICONEXCLAMATION), 0);
    EXPECT_EQ(MessageBoxA(nullptr, "", "", MB_OK), IDOK); // queue empty again: the default

    const auto& shown = vqtest::shownMessageBoxes();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "Premier");
    EXPECT_EQ(shown[0].caption, "Un");
    EXPECT_EQ(shown[0].type, MB_OKCANCEL);
    EXPECT_EQ(shown[0].answer, IDCANCEL);
    EXPECT_EQ(shown[1].text, "Deuxi\xe8me");
    EXPECT_EQ(shown[1].caption, "Erreur");
    EXPECT_EQ(shown[1].type, MB_RETRYCANCEL | MB_ICONEXCLAMATION);
    EXPECT_EQ(shown[1].answer, 0);
    EXPECT_EQ(shown[2].caption, "");
    EXPECT_EQ(shown[2].answer, IDOK);
}

TEST_F(MessageBoxTest, AnswerFunctionSeesTheBoxWhileItIsUp)
{
    std::string seenText;
    int nestedAnswer = -1;
    // What the function returns is the box's answer. It has to leave the queue before it runs, or
    // the inner box would take it again instead of the IDNO queued after it.
    vqtest::answerNextMessageBox([&](const vqtest::ShownMessageBox& box) {
        seenText = box.text;
        // A box opened from inside another one (a timer firing under a modal box) takes the next answer.
        nestedAnswer = MessageBoxA(nullptr, "inner", "i", MB_YESNO);
        return IDNO;
    });
    vqtest::answerNextMessageBox(IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "outer", "o", MB_YESNO), IDNO);
    EXPECT_EQ(seenText, "outer");
    // The default of an MB_YESNO box is IDYES, so IDNO here can only come from the queue.
    EXPECT_EQ(nestedAnswer, IDNO);
    ASSERT_EQ(vqtest::shownMessageBoxes().size(), 2u);
    // The inner box comes first because a box is recorded once it is answered, and the outer one
    // is still waiting for its function.
    EXPECT_EQ(vqtest::shownMessageBoxes()[0].text, "inner");
    EXPECT_EQ(vqtest::shownMessageBoxes()[1].text, "outer");
}

TEST_F(MessageBoxTest, FileDialogsTakeTheirAnswersInOrder)
{
    vqtest::answerNextFileDialog("C:\\Documents\\note.txt");
    vqtest::cancelNextFileDialog();
    VqFileDialogRequest open;
    open.title = "Ouvrir";
    open.filter = "Textes|*.txt|";
    VqFileDialogRequest save = open;
    save.save = true;
    std::string chosen;
    EXPECT_TRUE(VqCurrentDisplay().fileDialog(open, &chosen));
    EXPECT_EQ(chosen, "C:\\Documents\\note.txt");
    chosen.clear();
    EXPECT_FALSE(VqCurrentDisplay().fileDialog(save, &chosen));
    EXPECT_FALSE(VqCurrentDisplay().fileDialog(open, &chosen)); // no answer left: cancelled
    EXPECT_TRUE(chosen.empty());
    const auto& shown = vqtest::shownFileDialogs();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].title, "Ouvrir");
    EXPECT_FALSE(shown[0].save);
    EXPECT_TRUE(shown[1].save);
    // Cancelled dialogs are recorded as well, with chosen left false.
    EXPECT_FALSE(shown[2].chosen);
}

// While the box is up its owner's window is disabled, which takes the keys from the field
// that had them; once the box closes the field has them again, as after the system's box,
// unless it went while the box was up.
class MessageBoxFocusTest : public vqtest::ControlTest
{
};

TEST_F(MessageBoxFocusTest, TheFieldThatHadTheKeysHasThemAgainAfterTheBox)
{
    for (bool fieldGoes : {false, true}) {
        HWND field = control("EDIT", "", WS_TABSTOP, 11, RECT{10, 10, 200, 30});
        SetFocus(field);
        ASSERT_EQ(GetFocus(), field);
        bool ownerOff = false;
        // Both values start as the failing ones, so the checks below also fail if the function is
        // not called.
        HWND focusWhileUp = field;
        vqtest::answerNextMessageBox([&](const vqtest::ShownMessageBox&) {
            ownerOff = !IsWindowEnabled(fParent);
            focusWhileUp = GetFocus();
            if (fieldGoes)
                DestroyWindow(field);
            return IDOK;
        });
        // The owner passed is the field, a child, yet the window that must be disabled is its
        // parent.
        EXPECT_EQ(MessageBoxA(field, "Envoy\xe9", "c", MB_OK), IDOK);
        EXPECT_TRUE(ownerOff);
        EXPECT_NE(focusWhileUp, field);
        EXPECT_TRUE(IsWindowEnabled(fParent));
        if (fieldGoes) {
            EXPECT_FALSE(IsWindow(field));
            EXPECT_EQ(GetFocus(), nullptr);
        } else {
            EXPECT_EQ(GetFocus(), field);
            // The next round makes its own field with the same id, so this one goes first.
            DestroyWindow(field);
        }
    }
}

TEST_F(MessageBoxTest, BeepsAreRecorded)
{
    EXPECT_TRUE(MessageBeep(0));
    EXPECT_TRUE(MessageBeep(MB_ICONEXCLAMATION));
    EXPECT_EQ(vqtest::beeps(), (std::vector<UINT>{0, MB_ICONEXCLAMATION}));
}

} // namespace
