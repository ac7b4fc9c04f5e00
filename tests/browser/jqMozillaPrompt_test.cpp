// The engine's questions in the program's dialog, built from the program's template on the
// headless display and answered by clicks, typed keys and the window's close while the
// dialog's wait runs.
#include "browser/jqMozillaChrome.h"
#include "browser/jqMozillaPrompt.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/errors/berror.h"
#include "browser/jqMozillaFeature.h"
#include "browser/jqMozillaStreamLoad.h"
#include "framework/application/fappli.h"
#include "framework/components/dobject.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "fw_app_support.h"
#include "platform/testing/testing.h"
#include "platform/user/user.h"
#include "support/capture.h"
#include "support/command_output.h"
#include "support/http_server.h"
#include "view_support.h"

namespace {

using vqtest::LoopbackHttpServer;

// What the dialog showed when the answer was given.
struct Seen
{
    // Both texts are bytes in the program's code page, not Unicode, so the expected strings in the
    // tests spell an oe ligature as \x9C.
    std::string title, message;
    // The message, 931, is left out of this list even though it is looked at: {940} stands for a
    // message with a lone OK button.
    std::vector<int16_t> shown;       // ids of the shown items, 932 to 942
    std::vector<std::string> buttons; // labels of the shown buttons, 940 first
    // Indexed by id - 931, so frames[0] is the message and frames[9] the first button, 940. An
    // item hidden in the dialog still gets its frame here; one the lookup does not find keeps a
    // default ARect.
    ARect frames[12];                 // frames in the dialog of 931 to 942
    int32_t height = 0;
    bool checked = false;
};

// Runs one step inside the wait of the dialog that opens next.
class PromptSteps
{
public:
    // The question blocks its caller until it is answered, so the test cannot act on the dialog
    // from its own code. This class leaves a posted message in the queue, and the dialog's own
    // wait dispatches it.
    explicit PromptSteps(AApp* app) : fApp(app)
    {
        // The window procedure is static and is handed no object, so it reaches the instance
        // through this pointer. Two instances alive at once would compete for it: the later one
        // would receive both windows' messages.
        sCurrent = this;
        WNDCLASSA wc{};
        wc.lpfnWndProc = proc;
        wc.lpszClassName = "VqPromptSteps";
        RegisterClassA(&wc);
        // The window is never shown. It exists to own a message queue entry that any running
        // message loop will dispatch.
        fStepper =
            CreateWindowExA(0, "VqPromptSteps", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    }
    ~PromptSteps()
    {
        // The window goes before the pointer is cleared. A message that still came to the
        // procedure afterwards would find sCurrent null and fall through to DefWindowProcA.
        DestroyWindow(fStepper);
        sCurrent = nullptr;
    }
    // Must be called before the question is asked, since the question does not return until its
    // dialog is answered. A step that has not run yet is replaced by the new one.
    void schedule(std::function<void(AMozillaPromptDialog*)> step)
    {
        fStep = std::move(step);
        fTries = 0;
        // Posted, not sent: sending would run the step here and now, before the dialog exists.
        PostMessageA(fStepper, kRunStep, 0, 0);
    }
    // Stays true until a shown dialog has been found and the step taken. The tests read false as
    // proof that a dialog opened, and true as proof that none did.
    bool pending() const { return static_cast<bool>(fStep); }

private:
    static constexpr UINT kRunStep = WM_USER + 72;
    static LRESULT CALLBACK proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
    {
        if (msg != kRunStep || !sCurrent)
            return DefWindowProcA(hwnd, msg, wp, lp);
        sCurrent->run();
        return 0;
    }
    void run()
    {
        // A message can outlive its step, for example when a second schedule() replaced the step
        // and its own message already served it. Such a leftover does nothing.
        if (!fStep)
            return;
        AComponent* found = fApp->findDescendantOfClass(AMozillaPromptDialog::staticClassInfo(), nullptr);
        auto* dialog = found ? objectCast<AMozillaPromptDialog>(found) : nullptr;
        // The dialog may be built but not yet shown, or not built at all. Either way the message
        // is posted again so that the loop keeps turning and the dialog gets its chance to appear.
        if (!dialog || !dialog->isShown()) {
            // At most 1000 looks per step: fTries reaches 999 and the message is posted once more,
            // then reaches 1000 and the search stops. The step is kept, so pending() still tells
            // that it did not run.
            if (++fTries < 1000)
                PostMessageA(fStepper, kRunStep, 0, 0);
            return;
        }
        // The step is taken out before it is called, because it may itself schedule the next one,
        // as ServerCredentials::next() does. Clearing fStep after the call would wipe out that new
        // step.
        auto step = std::move(fStep);
        // A moved-from std::function is left in an unspecified state, so it is emptied explicitly
        // for pending() to be reliable.
        fStep = nullptr;
        step(dialog);
    }

    // Borrowed: the application must outlive this object, which is why the fixtures drop their
    // steps before their base tears down.
    AApp* fApp;
    HWND fStepper = nullptr;
    std::function<void(AMozillaPromptDialog*)> fStep;
    int fTries = 0;
    static inline PromptSteps* sCurrent = nullptr;
};

// Answers the dialogs the test's questions open, in a started application.
template <class Base> class PromptAnswering : public Base
{
protected:
    // Needs a started application, so the fixtures call it in SetUp after the base has brought app
    // up. The name is reached through this-> because Base is a template parameter.
    void startSteps() { steps = std::make_unique<PromptSteps>(this->app); }
    void TearDown() override
    {
        // The steps hold a pointer to the application and own a window, so they go before the base
        // class ends both the application and its display.
        steps.reset();
        vqtest::resetInput();
        Base::TearDown();
    }
    // Base depends on the template parameter, so a plain drain() in this class would not be looked
    // up there. This forwarder makes the short name usable below.
    void drain() { Base::drain(); }

    // The next dialog is looked at, then answered: a button's number, or 0 to close the
    // window; before that the typing step runs.
    void answer(int16_t button, std::function<void(AMozillaPromptDialog*)> before = nullptr)
    {
        // Emptied at scheduling time, not when the dialog shows. A test that expects no dialog can
        // then check that seen has stayed empty.
        seen = Seen();
        // The step runs after answer() has returned, so the button and the typing step are
        // captured by value.
        steps->schedule([this, button, before](AMozillaPromptDialog* dialog) {
            if (before)
                before(dialog);
            // The look comes after the typing and before the answer: the answer closes the dialog,
            // and its items could not be read any more.
            look(dialog);
            if (button == 0) {
                // The close goes to the topmost window, the one a reader would close, since the
                // dialog's own handle may belong to a window inside it.
                SendMessageA(GetAncestor(dialog->getHwnd(), GA_ROOT), WM_CLOSE, 0, 0);
            } else {
                click(dialog, button);
            }
        });
    }
    void look(AMozillaPromptDialog* dialog)
    {
        // Lets the messages left by typing and clicks be handled first, so that what is recorded
        // is the settled state.
        drain();
        seen.title = dialog->getTitle().text();
        seen.message = dialog->getItemText(931).text();
        seen.height = dialog->getSize().v;
        seen.checked = dialog->fChecked != 0;
        for (int16_t id = 931; id <= 942; ++id) {
            auto* item = objectCast<ADisplayComponent>(dialog->getItem(id));
            if (!item)
                continue;
            // Recorded before the test for visibility below, so hidden rows have frames too.
            // Layout checks must go through seen.shown to leave them out.
            seen.frames[id - 931] = frameIn(dialog, item);
            if (id == 931 || !item->isShown())
                continue;
            seen.shown.push_back(id);
            if (id >= 940)
                seen.buttons.push_back(dialog->getItemText(id).text());
        }
    }
    // Where the item is in the dialog: a native control's own window says it.
    static ARect frameIn(AMozillaPromptDialog* dialog, ADisplayComponent* item)
    {
        // An item drawn by the dialog has no window of its own, or reports the dialog's, and its
        // frame is already in dialog coordinates. A native control is measured on the screen and
        // moved back: with the dialog's origin at (100, 80), a control at (110, 87) gives (10, 7).
        HWND hwnd = item->getHwnd();
        if (!hwnd || hwnd == dialog->getHwnd())
            return item->getFrame();
        RECT r{};
        GetWindowRect(hwnd, &r);
        const POINT origin = vqtest::screenPoint(dialog->getHwnd(), 0, 0);
        return ARect(r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y);
    }
    // Goes through the simulated mouse rather than the item's command, so the item must really be
    // shown and reachable at that place. The point is 5 pixels in from the corner of the item's
    // own window, so as to pass its border.
    void click(AMozillaPromptDialog* dialog, int16_t id)
    {
        POINT p = vqtest::screenPoint(dialog->getItem(id, 1)->getHwnd(), 5, 5);
        vqtest::click(p.x, p.y);
        drain();
    }
    // The click gives the field the focus and End puts the caret after the default, so the text is
    // appended: typing "e" in a field holding "ann" makes "anne".
    void type(AMozillaPromptDialog* dialog, int16_t id, const std::string& text)
    {
        click(dialog, id);
        vqtest::pressKey(VK_END);
        vqtest::typeText(text);
        drain();
    }
    // Building a std::u16string from a null pointer is undefined, so null becomes a visible marker
    // and the comparison fails with a readable message.
    static std::u16string wide(const char16_t* text) { return text ? std::u16string(text) : u"(null)"; }
    // A string of the engine's allocator, as the engine hands them.
    static char16_t* engineString(const char16_t* text)
    {
        // The length counts characters without the terminator, hence the + 1: "ann" takes (3 + 1)
        // * 2 = 8 bytes. The caller owns the copy and frees it with std::free, also when a
        // question has put another string in its place.
        const size_t bytes = (std::char_traits<char16_t>::length(text) + 1) * sizeof(char16_t);
        auto* copy = static_cast<char16_t*>(std::malloc(bytes));
        std::memcpy(copy, text, bytes);
        return copy;
    }

    // Held by pointer so that it can be made after the application starts and dropped before it
    // ends.
    std::unique_ptr<PromptSteps> steps;
    Seen seen;
};

// Calls the prompt service directly, without an engine or a page, so the tests here control each
// argument and see each returned code.
class PromptDialog : public PromptAnswering<fwtest::AppTest>
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(start());
        startSteps();
        service = new AMozillaPromptService;
        // The test's own reference, given back in TearDown. A call that hands out the service
        // again must have its extra reference released by the test that made it.
        service->AddRef();
    }
    void TearDown() override
    {
        service->Release();
        PromptAnswering::TearDown();
    }

    AMozillaPromptService* service = nullptr;
};

// Covers the two simplest questions. Closing the window counts as a refusal for a confirmation,
// and the call still succeeds: the refusal is in the result, not in the returned code.
TEST_F(PromptDialog, AlertsAndConfirmationsShowTheirButtonsAndAnswer)
{
    struct Case
    {
        const char* name;
        int16_t click; // 0: the window is closed
        std::vector<std::string> buttons;
        int32_t rc;
        bool result;
    };
    const Case cases[] = {
        {"alert", 940, {"OK"}, NS_OK, false},
        {"alert closed", 0, {"OK"}, NS_OK, false},
        {"confirm ok", 940, {"OK", "Annuler"}, NS_OK, true},
        {"confirm cancel", 941, {"OK", "Annuler"}, NS_OK, false},
        {"confirm closed", 0, {"OK", "Annuler"}, NS_OK, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer(c.click);
        // Starts as the opposite of what is expected, so a call that forgot to write its result
        // would fail the comparison.
        bool result = !c.result;
        // rfind with position 0 matches at the start alone, so this reads "does the name begin
        // with alert". The case's name thus picks the call, and renaming a case can change what it
        // tests.
        const int32_t rc = std::string(c.name).rfind("alert", 0) == 0
                               ? service->Alert(nullptr, nullptr, u"Bonjour")
                               : service->Confirm(nullptr, u"Question", u"Continuer ?", &result);
        // The step was taken, so a dialog did open and was answered. Without this check a call
        // returning at once could pass for an alert.
        EXPECT_FALSE(steps->pending());
        EXPECT_EQ(rc, c.rc);
        EXPECT_EQ(seen.buttons, c.buttons);
        EXPECT_EQ(seen.message,
                  std::string(std::string(c.name).rfind("alert", 0) == 0 ? "Bonjour" : "Continuer ?"));
        // The alert is asked with a null title and gets the template's own, "JavaScript"; the
        // confirmation passes one, which replaces it.
        EXPECT_EQ(seen.title,
                  std::string(std::string(c.name).rfind("alert", 0) == 0 ? "JavaScript" : "Question"));
        if (std::string(c.name).rfind("confirm", 0) == 0)
            EXPECT_EQ(result, c.result);
        // No field, label or check box.
        for (int16_t id : {932, 933, 934, 935, 936})
            EXPECT_EQ(std::count(seen.shown.begin(), seen.shown.end(), id), 0) << id;
    }
    // Each dialog went with its answer.
    drain();
    // The dialog must not outlive its question: one left behind would be found by the next step,
    // which would then answer the wrong window.
    EXPECT_EQ(app->findDescendantOfClass(AMozillaPromptDialog::staticClassInfo(), nullptr), nullptr);
}

// Each of the three low bytes of the flags describes one button, the lowest byte the first one.
// The index given back is the button's id less 940, and a closed window gives 1, like the second
// button.
TEST_F(PromptDialog, ConfirmExChoosesItsButtonsFromTheFlags)
{
    struct Case
    {
        uint32_t flags;
        const char16_t* thirdTitle;
        int16_t click;
        std::vector<std::string> buttons;
        int32_t index;
    };
    // Read byte by byte: 0x0201 has 01 for the first button, "OK", and 02 for the second,
    // "Annuler". 0x0605 gives 05, "Enregistrer", and 06, "Ne pas enregistrer". In 0x007F0201 the
    // third byte, 7F, takes the title passed by the caller. A zero byte shows no button, so with
    // flags 0 the dialog can be left just by closing its window.
    const Case cases[] = {
        {0x00000201, nullptr, 941, {"OK", "Annuler"}, 1},
        {0x00000201, nullptr, 940, {"OK", "Annuler"}, 0},
        {0x00000201, nullptr, 0, {"OK", "Annuler"}, 1},
        {0x00000403, nullptr, 940, {"Oui", "Non"}, 0},
        {0x00000605, nullptr, 941, {"Enregistrer", "Ne pas enregistrer"}, 1},
        {0x00000007,
         nullptr,
         940,
         {"Version pr\xE9"
          "c\xE9"
          "dente"},
         0},
        {0, nullptr, 0, {}, 1},
        {0x007F0201, u"Plus tard", 942, {"OK", "Annuler", "Plus tard"}, 2},
        // Codes the list lacks keep the template's labels; the top byte is not read.
        {0xFF404040, nullptr, 941, {"OK", "Annuler", ""}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        answer(c.click);
        // Outside the range 0 to 2 of possible answers, so an index left unwritten is noticed.
        int32_t index = -1;
        bool check = true;
        EXPECT_EQ(service->ConfirmEx(nullptr, u"Choix", u"Que faire ?", c.flags, nullptr, nullptr,
                                     c.thirdTitle, nullptr, &check, &index),
                  NS_OK);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(seen.buttons, c.buttons);
        // A check state given shows the check box, with the template's label.
        EXPECT_EQ(std::count(seen.shown.begin(), seen.shown.end(), 936), 1);
        EXPECT_TRUE(check); // no check label: the state is not given back
    }
    // The same call with a null check state, which is accepted here and hides the check box.
    // ConfirmCheck refuses the same null, as a later test shows.
    int32_t index = 5;
    answer(940);
    EXPECT_EQ(service->ConfirmEx(nullptr, nullptr, u"x", 0x0201, nullptr, nullptr, nullptr, nullptr, nullptr,
                                 &index),
              NS_OK);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(std::count(seen.shown.begin(), seen.shown.end(), 936), 0);
}

// The strings are passed by address and serve both ways: they bring the default in and carry the
// typed text out. On a refusal the caller's text must read as before, whatever was typed.
TEST_F(PromptDialog, PromptsGiveBackWhatWasTypedOnlyForOk)
{
    // A default given shows the field, an empty one too; none shows none.
    {
        // The empty string and the null pointer are different requests: an empty one shows an
        // empty field, while null, in the next block, shows no field at all.
        char16_t* value = engineString(u"");
        bool result = false;
        answer(940, [this](AMozillaPromptDialog* d) { type(d, 933, "abc"); });
        EXPECT_EQ(service->Prompt(nullptr, nullptr, u"Votre nom ?", &value, nullptr, nullptr, &result),
                  NS_OK);
        EXPECT_TRUE(result);
        EXPECT_EQ(wide(value), u"abc");
        EXPECT_EQ(seen.shown, (std::vector<int16_t>{933, 940, 941}));
        std::free(value);
    }
    {
        // With no field there is nothing to give back, so the value stays null even though the
        // answer is OK.
        char16_t* value = nullptr;
        bool result = false;
        answer(940);
        EXPECT_EQ(service->Prompt(nullptr, nullptr, u"Votre nom ?", &value, nullptr, nullptr, &result),
                  NS_OK);
        EXPECT_TRUE(result);
        EXPECT_EQ(value, nullptr);
        EXPECT_EQ(seen.shown, (std::vector<int16_t>{940, 941}));
    }
    {
        // Something is typed before the refusal, so the check below would catch a dialog that
        // copied its field back without looking at the button.
        char16_t* value = engineString(u"avant");
        bool result = true;
        answer(941, [this](AMozillaPromptDialog* d) { type(d, 933, "x"); });
        EXPECT_EQ(service->Prompt(nullptr, nullptr, u"?", &value, nullptr, nullptr, &result), NS_OK);
        EXPECT_FALSE(result);
        EXPECT_EQ(wide(value), u"avant");
        std::free(value);
    }
    // Name and password: both rows, the check box with its label; the box clicked twice
    // comes back as it was, once it flips.
    for (int clicks : {1, 2}) {
        SCOPED_TRACE(clicks);
        char16_t* user = engineString(u"ann");
        char16_t* password = engineString(u"");
        bool check = false, result = false;
        // The clicks on the box come last, after both fields are filled. One click turns the
        // initial false into true, two bring it back to false.
        answer(940, [this, clicks](AMozillaPromptDialog* d) {
            type(d, 933, "e");
            type(d, 935, "s3cret");
            for (int i = 0; i < clicks; ++i)
                click(d, 936);
        });
        EXPECT_EQ(service->PromptUsernameAndPassword(nullptr, u"Serveur", u"Identifiez-vous", &user,
                                                     &password, u"Retenir", &check, &result),
                  NS_OK);
        EXPECT_TRUE(result);
        // The typed letter went after the default: "ann" and "e" make "anne".
        EXPECT_EQ(wide(user), u"anne");
        EXPECT_EQ(wide(password), u"s3cret");
        EXPECT_EQ(check, clicks == 1);
        EXPECT_EQ(seen.shown, (std::vector<int16_t>{932, 933, 934, 935, 936, 940, 941}));
        std::free(user);
        std::free(password);
    }
    // A password refused leaves the password and the check state.
    char16_t* password = engineString(u"old");
    // Both start as true: result has to turn false on the refusal, while check has to stay true
    // although the box was clicked in the dialog.
    bool check = true, result = true;
    answer(941, [this](AMozillaPromptDialog* d) {
        type(d, 935, "new");
        click(d, 936);
    });
    EXPECT_EQ(
        service->PromptPassword(nullptr, nullptr, u"Mot de passe ?", &password, nullptr, &check, &result),
        NS_OK);
    EXPECT_FALSE(result);
    EXPECT_EQ(wide(password), u"old");
    EXPECT_TRUE(check);
    // The rows are independent: a password question shows the second label and field, 934 and 935,
    // without the first pair.
    EXPECT_EQ(seen.shown, (std::vector<int16_t>{934, 935, 936, 940, 941}));
    std::free(password);
    // An alert's check box state comes back whatever the answer.
    // An alert's check box comes back with its button; a window closed gives back nothing.
    for (int16_t button : {int16_t(940), int16_t(0)}) {
        bool alertCheck = false;
        answer(button, [this](AMozillaPromptDialog* d) { click(d, 936); });
        EXPECT_EQ(service->AlertCheck(nullptr, nullptr, u"Info", u"Ne plus afficher", &alertCheck), NS_OK);
        // The box is clicked in both rounds. With 940 the state goes from false to true; with the
        // window closed it is still false.
        EXPECT_EQ(alertCheck, button != 0);
    }
}

// Arguments are checked before anything is shown. No answer is scheduled in this test, so a dialog
// that opened would have nobody to close it.
TEST_F(PromptDialog, MissingOutParametersAndSelectShowNothing)
{
    bool flag = false;
    char16_t* value = nullptr;
    // Each call lacks an output it cannot do without: the result, the index, or the check state
    // for AlertCheck and ConfirmCheck. Optional pointers are null as well in several calls, but
    // these are not what makes them fail.
    const int32_t codes[] = {
        service->AlertCheck(nullptr, nullptr, u"a", nullptr, nullptr),
        service->Confirm(nullptr, nullptr, u"a", nullptr),
        service->ConfirmCheck(nullptr, nullptr, u"a", nullptr, nullptr, &flag),
        service->ConfirmCheck(nullptr, nullptr, u"a", nullptr, &flag, nullptr),
        service->ConfirmEx(nullptr, nullptr, u"a", 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
        service->Prompt(nullptr, nullptr, u"a", &value, nullptr, nullptr, nullptr),
        service->PromptUsernameAndPassword(nullptr, nullptr, u"a", &value, &value, nullptr, nullptr, nullptr),
        service->PromptPassword(nullptr, nullptr, u"a", &value, nullptr, nullptr, nullptr),
    };
    for (int32_t rc : codes)
        EXPECT_EQ(rc, NS_ERROR_NULL_POINTER);
    const char16_t* list[] = {u"un", u"deux"};
    // An arbitrary value, neither of the list's positions, so that the check below shows the
    // selection was not touched.
    int32_t selection = 7;
    EXPECT_EQ(service->Select(nullptr, nullptr, u"a", 2, list, &selection, &flag), NS_ERROR_NOT_IMPLEMENTED);
    EXPECT_EQ(selection, 7);
    drain();
    EXPECT_EQ(app->findDescendantOfClass(AMozillaPromptDialog::staticClassInfo(), nullptr), nullptr);
    void* answerOut = nullptr;
    // A successful query adds a reference for the caller, which the Release() below gives back.
    // Dropping that line would leave the service with one reference too many at the end of the
    // test.
    EXPECT_EQ(service->QueryInterface(NS_IPROMPTSERVICE_IID, &answerOut), NS_OK);
    EXPECT_EQ(answerOut, service);
    service->Release();
    EXPECT_EQ(service->QueryInterface("nsIPrompt", &answerOut), NS_NOINTERFACE);
    // A refused query must also clear its output, which still held the service from the query
    // before.
    EXPECT_EQ(answerOut, nullptr);
}

// The dialog's own commands, with no question attached: the check box flips its state
// and is redrawn from the status, each button records its number and closes the window.
TEST_F(PromptDialog, ButtonsCloseTheDialogEvenWithNoQuestionAttached)
{
    // A new dialog is built for each button, because a dialog is finished once a button has been
    // used.
    for (int16_t button : {int16_t(940), int16_t(941), int16_t(942)}) {
        SCOPED_TRACE(button);
        AComponent* built = loadComponent(app, "AAppMozillaPrompt", 0);
        auto* dialog = built ? objectCast<AMozillaPromptDialog>(built) : nullptr;
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->fChecked, 0);
        EXPECT_EQ(dialog->fWaiting, 0);
        // The result is 941 from the start, before anything is clicked. This is what makes a
        // window closed without a button count as a refusal.
        EXPECT_EQ(dialog->fResult, 941);
        EXPECT_EQ(dialog->fInfo, nullptr);
        EXPECT_STREQ(dialog->getTitle().text(), "JavaScript");
        // Two rounds of the same command: the first checks the box and its status is 5, the second
        // clears it and the status is back to 1.
        for (int16_t expected : {int16_t(5), int16_t(1)}) {
            EXPECT_EQ(dialog->doMenuCommand(936, nullptr), gNoChangeCommand);
            EXPECT_EQ(dialog->commandStatus(936, nullptr), expected);
        }
        for (int16_t id : {int16_t(940), int16_t(941), int16_t(942)})
            EXPECT_EQ(dialog->commandStatus(id, nullptr), 1) << id;
        // The button's command records the answer at once but does not close the window itself: it
        // returns a command that does so when it is carried out.
        ACommand* closing = dialog->doMenuCommand(button, nullptr);
        EXPECT_EQ(dialog->fResult, button);
        EXPECT_EQ(dialog->fWaiting, 0);
        ASSERT_NE(closing, nullptr);
        // gNoChangeCommand would mean that there is nothing left to do, and the window would stay
        // open.
        ASSERT_NE(closing, gNoChangeCommand);
        AComponent::doCommand(closing);
        drain();
        EXPECT_EQ(app->findDescendantOfClass(AMozillaPromptDialog::staticClassInfo(), nullptr), nullptr);
    }
}

// The template's rows have fixed places, but a question shows some of them and its message has any
// length. The dialog is therefore laid out again for each question, and this test checks the
// outcome by its frames.
TEST_F(PromptDialog, TheDialogClosesUpItsRowsAndFitsItsMessage)
{
    // The message carries the code page's characters as they are.
    answer(940);
    ASSERT_EQ(service->Alert(nullptr, nullptr, u"\u0153uvre \u2019a\u2019"), NS_OK);
    // The literal is cut after \x92 because the next letter, "a", is a hexadecimal digit and would
    // be read as part of the escape.
    EXPECT_EQ(seen.message, "\x9Cuvre \x92"
                            "a\x92");
    // Copied, because the next answer() empties seen.
    const Seen oneLine = seen;
    // The message's top stays; one short line leaves the dialog smaller than its template.
    EXPECT_EQ(oneLine.frames[0].top, 7);
    EXPECT_LT(oneLine.height, 200 - 48);

    // Long enough to need several lines in the dialog's width, so the message has to grow
    // downwards.
    std::u16string longText;
    for (int i = 0; i < 12; ++i)
        longText += u"Une ligne de message assez longue pour passer a la suivante. ";
    answer(940);
    ASSERT_EQ(service->Alert(nullptr, nullptr, longText.c_str()), NS_OK);
    const Seen manyLines = seen;
    // How much lower the long message ends than the short one. The dialog's height and the OK
    // button must move by exactly this amount: a message ending 90 lower makes a dialog 90 higher
    // with its button 90 lower.
    const int32_t grown = manyLines.frames[0].bottom - oneLine.frames[0].bottom;
    EXPECT_GT(grown, 48);
    EXPECT_EQ(manyLines.height - oneLine.height, grown);
    EXPECT_EQ(manyLines.frames[9].top - oneLine.frames[9].top, grown); // the OK button follows

    // Each question's shown rows follow one another under the message, in template order,
    // without overlapping, and the buttons come after the last one, inside the dialog.
    struct Case
    {
        const char* name;
        std::function<void()> ask;
    };
    char16_t* value = nullptr;
    char16_t* password = nullptr;
    bool check = false, result = false;
    // The questions may replace the strings they are given, so each case starts with new ones. On
    // the first call both pointers are null, which std::free accepts.
    auto reset = [&] {
        std::free(value);
        std::free(password);
        value = engineString(u"v");
        password = engineString(u"p");
    };
    // The lambdas capture by reference, so each question sees the strings made by the latest
    // reset() and not those of the time the table was built.
    const Case cases[] = {
        {"prompt", [&] { service->Prompt(nullptr, nullptr, u"Texte", &value, nullptr, nullptr, &result); }},
        {"prompt and check",
         [&] { service->Prompt(nullptr, nullptr, u"Texte", &value, nullptr, &check, &result); }},
        {"password",
         [&] { service->PromptPassword(nullptr, nullptr, u"Texte", &password, nullptr, nullptr, &result); }},
        {"name and password",
         [&] {
             service->PromptUsernameAndPassword(nullptr, nullptr, u"Texte", &value, &password, nullptr,
                                                &check, &result);
         }},
        {"confirm and check",
         [&] { service->ConfirmCheck(nullptr, nullptr, u"Texte", nullptr, &check, &result); }},
    };
    int32_t lastHeight = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        // The second button is there in every question of this table, which keeps the answer the
        // same for all of them.
        answer(941);
        c.ask();
        // The lowest edge reached so far, starting with the message's. For the name and password
        // question it moves down past 933, then 935, then 936, and the buttons must start below
        // that.
        int32_t below = seen.frames[0].bottom;
        for (int16_t id : seen.shown) {
            const ARect& f = seen.frames[id - 931];
            // Buttons stand side by side, so each is compared with the last row and not with the
            // button before it; below is left as it is.
            if (id >= 940) {
                EXPECT_GE(f.top, below) << id;
                EXPECT_LE(f.bottom, seen.height) << id;
                continue;
            }
            // A label shares its field's row.
            if (id == 932 || id == 934) {
                // The label is just required to lie under the message. It does not move below,
                // since its field comes next in the list and would then seem to overlap it.
                EXPECT_GT(f.top, seen.frames[0].bottom) << id;
                continue;
            }
            EXPECT_GE(f.top, below) << id;
            below = f.bottom;
        }
        // Two neighbours in the table differ in their shown rows, so equal heights would mean that
        // the dialog had not closed up the missing ones.
        EXPECT_NE(seen.height, lastHeight);
        lastHeight = seen.height;
    }
    std::free(value);
    std::free(password);
}

// Each question's layout as the reader sees it, kept as a picture in the build folder and
// read back by ImageMagick: the picture is the dialog's window; on the screen the message
// is written, each shown field is a white box holding its default, each shown button
// carries its label.
TEST_F(PromptDialog, EachQuestionsLayoutIsDrawnAsItsSnapshotShows)
{
    char16_t* value = nullptr;
    char16_t* password = nullptr;
    bool check = false, result = false;
    int32_t index = 0;
    struct Case
    {
        const char* name;
        std::vector<int16_t> fields, buttons;
        std::function<void()> ask;
    };
    // The last button listed is also the one clicked, so the order within buttons matters. The
    // lambdas read the strings through references and get the ones renewed at each turn.
    const Case cases[] = {
        {"alert", {}, {940}, [&] { service->Alert(nullptr, nullptr, u"Bonjour"); }},
        {"confirm", {}, {940, 941}, [&] { service->Confirm(nullptr, nullptr, u"Continuer ?", &result); }},
        {"confirm-ex",
         {},
         {940, 941, 942},
         [&] {
             // The flags read 03, 04 and 7F from the lowest byte up: "Oui", "Non" and the title
             // passed in, "Plus tard". This is the case with all three buttons and a check box.
             service->ConfirmEx(nullptr, nullptr, u"Que faire ?", 0x007F0403, nullptr, nullptr, u"Plus tard",
                                u"Toujours", &check, &index);
         }},
        {"prompt",
         {933},
         {940, 941},
         [&] { service->Prompt(nullptr, nullptr, u"Votre nom ?", &value, nullptr, nullptr, &result); }},
        {"user-password",
         {933, 935},
         {940, 941},
         [&] {
             service->PromptUsernameAndPassword(nullptr, nullptr, u"Identifiez-vous", &value, &password,
                                                u"Retenir", &check, &result);
         }},
        {"password",
         {935},
         {940, 941},
         [&] {
             service->PromptPassword(nullptr, nullptr, u"Mot de passe ?", &password, nullptr, nullptr,
                                     &result);
         }},
    };
    // Pixels darker than mid-grey, or white ones, in a rectangle of the saved picture.
    auto count = [](const std::string& png, const RECT& r, bool dark) {
        cairo_surface_t* picture = cairo_image_surface_create_from_png(png.c_str());
        int n = 0;
        // A picture that cannot be read counts no pixels, so the checks that ask for more than
        // some number fail instead of reading bad memory.
        if (cairo_surface_status(picture) == CAIRO_STATUS_SUCCESS) {
            const int w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
            const int stride = cairo_image_surface_get_stride(picture);
            const unsigned char* data = cairo_image_surface_get_data(picture);
            // The rectangle is clipped to the picture, so an item partly outside the window cannot
            // lead to a read beyond the pixel data.
            for (int y = std::max(0, static_cast<int>(r.top)); y < std::min(h, static_cast<int>(r.bottom));
                 ++y)
                for (int x = std::max(0, static_cast<int>(r.left));
                     x < std::min(w, static_cast<int>(r.right)); ++x) {
                    // Rows are stride bytes apart, which may be more than width * 4, and a pixel
                    // takes four bytes with red, green and blue in its low 24 bits.
                    const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
                    // The sum runs from 0 for black to 765 for white. Dark means under 300, an
                    // average below 100 per channel; white must be exactly 3 * 255, so smoothed
                    // edges of letters count as neither.
                    const int sum = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
                    n += dark ? sum < 300 : sum == 3 * 255;
                }
        }
        cairo_surface_destroy(picture);
        return n;
    };
    // An item's inside in the picture of the dialog's window, its edges left out.
    auto inside = [](AMozillaPromptDialog* dialog, const RECT& outer, int16_t id, int inset) {
        // Both rectangles are in screen coordinates, so subtracting the outer corner gives a place
        // in the picture. With the window's left at 100 and a control from 130 to 230, an inset of
        // 3 gives 33 to 127.
        RECT r{};
        GetWindowRect(dialog->getItem(id, 1)->getHwnd(), &r);
        return RECT{r.left - outer.left + inset, r.top - outer.top + inset, r.right - outer.left - inset,
                    r.bottom - outer.top - inset};
    };
    // Without ImageMagick's identify the comparison of sizes at the end is left out; the pixels
    // are still checked through cairo.
    const bool readable = vqtest::missingTool({"identify"}).empty();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::free(value);
        std::free(password);
        value = engineString(u"Zo\u00E9");
        password = engineString(u"s3cret");
        const std::string png = std::string(VQ_BUILD_DIR) + "/prompt-" + c.name + ".png";
        // A picture kept from an earlier run would otherwise be read as this one's if saving
        // failed.
        std::remove(png.c_str());
        std::string size;
        // Capturing by reference is sound here because the step runs inside c.ask() below, while
        // png, size and c are still in scope.
        answer(c.buttons.back(), [&](AMozillaPromptDialog* dialog) {
            drain();
            HWND frame = GetAncestor(dialog->getHwnd(), GA_ROOT);
            // A fatal assertion in a lambda leaves the lambda alone. The dialog is then still
            // looked at and answered, so a failed save does not leave the question waiting.
            ASSERT_TRUE(vqtest::saveWindowPng(frame, png));
            RECT outer{};
            GetWindowRect(frame, &outer);
            size = std::to_string(outer.right - outer.left) + "x" + std::to_string(outer.bottom - outer.top);
            // The message's frame is in the dialog's coordinates, whereas the picture starts at
            // the corner of the topmost window. The distance between the two origins, caption and
            // border included, is added to bring it into the picture.
            const ARect m = objectCast<ADisplayComponent>(dialog->getItem(931))->getFrame();
            const POINT origin = vqtest::screenPoint(dialog->getHwnd(), 0, 0);
            const LONG left = origin.x - outer.left, top = origin.y - outer.top;
            EXPECT_GT(count(png, RECT{left + m.left, top + m.top, left + m.right, top + m.bottom}, true), 20);
            for (int16_t id : c.fields) {
                const RECT r = inside(dialog, outer, id, 3);
                // More than half of the field must be exactly white, which leaves room for the
                // letters; the dark pixels asked for next are the letters themselves.
                const int area = (r.right - r.left) * (r.bottom - r.top);
                EXPECT_GT(count(png, r, false), area / 2) << id; // a white box
                EXPECT_GT(count(png, r, true), 10) << id;        // holding its default
            }
            for (int16_t id : c.buttons)
                EXPECT_GT(count(png, inside(dialog, outer, id, 5), true), 10) << id; // its label
        });
        c.ask();
        EXPECT_FALSE(steps->pending());
        // The shown ids are split at 940 into rows and buttons. Labels and the check box are then
        // dropped from the rows, because the table lists the text fields alone.
        std::vector<int16_t> fields, buttons;
        for (int16_t id : seen.shown)
            (id >= 940 ? buttons : fields).push_back(id);
        fields.erase(
            std::remove_if(fields.begin(), fields.end(), [](int16_t id) { return id != 933 && id != 935; }),
            fields.end());
        EXPECT_EQ(fields, c.fields);
        EXPECT_EQ(buttons, c.buttons);
        if (readable)
            EXPECT_EQ(vqtest::commandOutput("identify -format %wx%h '" + png + "'"), size);
    }
    std::free(value);
    std::free(password);
}

// A page's script asks through its view's chrome, which finds the program's prompt
// service registered under the engine's contract id.
class PagePrompts : public PromptAnswering<brtest::BrowserViewTest>
{
protected:
    // The order matters: the glue must be started before the component system, and the system must
    // run before the program's components, its prompt service among them, can be registered.
    void SetUp() override
    {
        BrowserViewTest::SetUp();
        startSteps();
        ASSERT_EQ(XPCOMGlueStartup("xpcom.dll"), NS_OK);
        ASSERT_EQ(NS_InitXPCOM2(nullptr, nullptr, nullptr), NS_OK);
        ASSERT_EQ(registerComponents(), NS_OK);
        view = makeView(ARect(10, 10, 300, 200));
    }
    // The question as the engine asks it: whether the chrome answered, and the answer.
    bool ask(VqScriptDialog kind, const char16_t* message, std::u16string* text, bool* accepted)
    {
        // Two separate answers: the returned value says whether the chrome dealt with the
        // question, and accepted says what the reader chose.
        bool answered = false;
        engineOf(view)->deliver(
            [&](VqBrowserClient& client) { answered = client.ScriptDialog(kind, message, text, accepted); });
        return answered;
    }

    void TearDown() override
    {
        // Undoes SetUp from the end: the steps and the base's parts go first, while the component
        // system is still up, then that system, then the glue.
        PromptAnswering::TearDown();
        NS_ShutdownXPCOM(nullptr);
        XPCOMGlueShutdown();
    }

    AMozillaView* view = nullptr;
};

// The same dialog as in the direct tests, reached this time from the engine's side. A question
// that the reader refuses still counts as answered.
TEST_F(PagePrompts, AScriptsQuestionsOpenTheProgramsDialog)
{
    struct Case
    {
        const char* name;
        VqScriptDialog kind;
        int16_t click;
        std::vector<std::string> buttons;
        bool accepted;
    };
    const Case cases[] = {
        {"alert", VqScriptDialog::Alert, 940, {"OK"}, true},
        {"confirm", VqScriptDialog::Confirm, 940, {"OK", "Annuler"}, true},
        {"confirm refused", VqScriptDialog::Confirm, 941, {"OK", "Annuler"}, false},
        {"leaving", VqScriptDialog::BeforeUnload, 940, {"OK", "Annuler"}, true},
        {"leaving closed", VqScriptDialog::BeforeUnload, 0, {"OK", "Annuler"}, false},
        {"prompt refused", VqScriptDialog::Prompt, 941, {"OK", "Annuler"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A text is passed whatever the kind of question, to check that it comes back unchanged
        // unless a prompt is accepted.
        std::u16string text = u"d\u00e9faut";
        // The opposite of the expected answer, so an untouched value fails.
        bool accepted = !c.accepted;
        answer(c.click);
        EXPECT_TRUE(ask(c.kind, u"Quitter l\u2019\u0153uvre ?", &text, &accepted));
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(seen.buttons, c.buttons);
        EXPECT_EQ(seen.title, "JavaScript");
        EXPECT_EQ(seen.message, "Quitter l\x92\x9Cuvre ?");
        EXPECT_EQ(text, u"d\u00e9faut");
    }
    // A prompt shows its default and gives back what was typed.
    std::u16string text = u"d\u00e9faut";
    bool accepted = false;
    answer(940, [this](AMozillaPromptDialog* d) { type(d, 933, "!"); });
    EXPECT_TRUE(ask(VqScriptDialog::Prompt, u"Nom ?", &text, &accepted));
    EXPECT_TRUE(accepted);
    // The default was shown in the field, and the typed mark was appended to it.
    EXPECT_EQ(text, u"d\u00e9faut!");
}

// A page opens its bound of boxes, no more: past it each question gets its cancelling
// answer with no dialog, until another page loads.
TEST_F(PagePrompts, APageOpensNoMoreBoxesThanItsBound)
{
    // Plays the start of a network load in the top frame, which is what makes the count of boxes
    // begin again.
    auto loadPage = [&] {
        engineOf(view)->deliver([](VqBrowserClient& client) {
            client.OnStateChange(VqBrowserFrame::Top, nullptr, kVqStateStart | kVqStateIsNetwork, 0);
        });
    };
    // The second round would fail at its first question if the count were not reset by the new
    // load.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        loadPage();
        for (int32_t i = 0; i < jqMozillaBrowserChrome::kMostBoxesPerPage; ++i) {
            bool accepted = false;
            answer(940);
            // Fatal on purpose: past a question that goes unanswered, the rest of the loop would
            // say nothing useful. A confirmation has no text, hence the null.
            ASSERT_TRUE(ask(VqScriptDialog::Confirm, u"Encore ?", nullptr, &accepted));
            EXPECT_TRUE(accepted) << i;
            EXPECT_EQ(seen.message, "Encore ?") << i;
        }
        // The last step of the loop was used too, so the bound itself is still allowed: it is the
        // question after it that gets no dialog.
        EXPECT_FALSE(steps->pending());
        for (VqScriptDialog kind : {VqScriptDialog::Alert, VqScriptDialog::Confirm, VqScriptDialog::Prompt}) {
            // Answered, should a dialog show: the test then fails, it does not wait.
            answer(940);
            bool accepted = true;
            std::u16string text = u"d\u00e9faut";
            // The chrome still reports the question as dealt with, so the engine has its answer
            // and does not ask by other means.
            EXPECT_TRUE(ask(kind, u"Encore ?", &text, &accepted));
            EXPECT_FALSE(accepted);
            EXPECT_TRUE(seen.message.empty()) << "a dialog was shown past the bound";
            // The unused step stays scheduled. The next answer() simply replaces it, so it cannot
            // act on a later dialog.
            EXPECT_TRUE(steps->pending());
            EXPECT_EQ(text, u"d\u00e9faut");
        }
    }
}

// A server's question for credentials: both rows, no offer to remember them; the name
// given comes back changed only for OK.
TEST_F(PagePrompts, AServersQuestionAsksTheNameAndPasswordInTheProgramsDialog)
{
    struct Case
    {
        const char* name;
        int16_t click;
        bool accepted;
        std::u16string user, password;
    };
    const Case cases[] = {
        {"answered", 940, true, u"anne", u"s3cret"},
        {"refused", 941, false, u"ann", u""},
        {"closed", 0, false, u"ann", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The name has a default and the password starts empty, which makes it visible that a
        // refusal gives back neither of the typed texts.
        std::u16string user = u"ann", password;
        bool accepted = !c.accepted;
        answer(c.click, [this](AMozillaPromptDialog* d) {
            type(d, 933, "e");
            type(d, 935, "s3cret");
        });
        bool answered = false;
        engineOf(view)->deliver([&](VqBrowserClient& client) {
            answered =
                client.Authenticate("www.vastoria.example", u"Abonn\u00e9s", &user, &password, &accepted);
        });
        EXPECT_TRUE(answered);
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(user, c.user);
        EXPECT_EQ(password, c.password);
        EXPECT_EQ(seen.title, "Authentification requise");
        // The realm stands between French quotation marks with no-break spaces. The literal is cut
        // after \xA0 because the "A" that follows is a hexadecimal digit.
        EXPECT_EQ(seen.message, "Entrez le nom et le mot de passe de \xAB\xA0"
                                "Abonn\xE9s\xA0\xBB sur www.vastoria.example.");
        // No 936: the check box is hidden, as no check state is offered for these questions.
        EXPECT_EQ(seen.shown, (std::vector<int16_t>{932, 933, 934, 935, 940, 941}));
    }
}

// Without the template, or with one missing an item, no dialog is made: the engine gets a
// failure code and no error crosses its call.
class PromptDialogScript : public fwtest::ScriptAppTest
{
protected:
    // Asks two questions under the given templates. Nothing answers dialogs in this fixture, so
    // both calls have to fail before they begin to wait.
    void expectFailure(const char* script)
    {
        ASSERT_TRUE(start());
        ASSERT_TRUE(useScript("prompt.vqr", script));
        auto* service = new AMozillaPromptService;
        service->AddRef();
        // Starts as true, because a failed confirmation must also write false: a caller that
        // ignored the code would otherwise go on as if the reader had agreed.
        bool result = true;
        basetest::ErrorStreamCapture log;
        EXPECT_EQ(service->Alert(nullptr, nullptr, u"a"), NS_ERROR_FAILURE);
        EXPECT_EQ(service->Confirm(nullptr, nullptr, u"a", &result), NS_ERROR_FAILURE);
        EXPECT_FALSE(result);
        // The failure leaves a trace as well as a code, so a broken template can be told from a
        // refusal.
        EXPECT_NE(log.stream.text.find("#the prompt dialog could not be made"), std::string::npos);
        service->Release();
    }
};

TEST_F(PromptDialogScript, WithoutItsTemplateAQuestionIsAFailureCode)
{
    // The script is well formed but holds a template of another name, so the search for the
    // dialog's own comes back empty.
    expectFailure("template Other { AWindow { id 0 frame 0 0 10 10 item 0 1 \"\" end end end "
                  "window \"\" \"\" 5 0 0 0 0 0 } }\n");
}

TEST_F(PromptDialogScript, ATemplateMissingAnItemIsAFailureCode)
{
    // The dialog's template is found and has its message, 931, but no fields, check box or
    // buttons. The question must fail rather than show a dialog that could not be answered.
    expectFailure("template AAppMozillaPrompt {\n"
                  "    AMozillaPromptDialog {\n"
                  "        id 0 frame 0 0 400 200 item 0 1 \"\" end end end\n"
                  "        window \"JavaScript\" \"\" 5 0 0 0 0 0\n"
                  "        children { AStaticText { id 931 frame 1 1 9 9 item 0 1 \"\" end string \"\" short "
                  "0 end } }\n"
                  "    }\n"
                  "}\n");
}

// A server asking a blocking load for credentials: the window watcher's prompter asks
// through the program's dialog, and what the reader typed goes to the server alone.
class ServerCredentials : public PromptAnswering<fwtest::AppTest>
{
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        ASSERT_TRUE(start());
        ASSERT_TRUE(app->openLog("vqcredentials.log"));
        // Scheduled steps need the application alone, so they can be set up before the component
        // system is started.
        startSteps();
        ASSERT_EQ(XPCOMGlueStartup("xpcom.dll"), NS_OK);
        ASSERT_EQ(NS_InitXPCOM2(nullptr, nullptr, nullptr), NS_OK);
        ASSERT_EQ(registerComponents(), NS_OK);
    }
    void TearDown() override
    {
        PromptAnswering::TearDown();
        NS_ShutdownXPCOM(nullptr);
        XPCOMGlueShutdown();
    }
    // The dialogs the load opens answered in turn: the name and password typed, then the
    // button (0 closes the window). Every dialog's look is kept.
    struct Answer
    {
        std::string user, password;
        int16_t button;
    };
    // One load can open several dialogs, so the answers are chained: each step schedules the next
    // one. The load itself blocks, and the test has no other moment to do so.
    void answerInTurn(std::vector<Answer> answers)
    {
        pending = std::move(answers);
        looks.clear();
        next();
    }
    void next()
    {
        if (pending.empty())
            return;
        // Copied out before it is erased, and captured by value below, because the step runs long
        // after this function has returned.
        const Answer a = pending.front();
        // Removed when scheduled, not when used. An empty list therefore means that the last
        // answer was handed over, and steps->pending() tells whether it was used.
        pending.erase(pending.begin());
        steps->schedule([this, a](AMozillaPromptDialog* d) {
            type(d, 933, a.user);
            type(d, 935, a.password);
            // Emptied here since these steps do not go through answer(); look() appends to the
            // lists and would mix two dialogs.
            seen = Seen();
            look(d);
            looks.push_back(seen);
            if (a.button == 0)
                SendMessageA(GetAncestor(d->getHwnd(), GA_ROOT), WM_CLOSE, 0, 0);
            else
                click(d, a.button);
            // The next dialog is looked for once this one is gone.
            next();
        });
    }
    // The load's data callback. The bytes come with a length and need not end in a zero, and the
    // body may come in several pieces, so they are appended to the string passed as closure.
    static int32_t keep(const char* data, int32_t length, void* closure)
    {
        static_cast<std::string*>(closure)->append(data, static_cast<size_t>(length));
        return 0;
    }

    std::vector<Answer> pending;
    std::vector<Seen> looks;
};

// The server's recorded requests are the measure here: the first goes without credentials, and one
// more follows for each accepted dialog. A refusal sends nothing more, even though the server has
// the page ready.
TEST_F(ServerCredentials, TheReadersAnswerReachesTheServerOrEndsTheLoad)
{
    const std::string challenge =
        LoopbackHttpServer::reply(401, "refus", "WWW-Authenticate: Basic realm=\"Archives\"\r\n");
    const std::string page = LoopbackHttpServer::reply(200, "la page");
    struct Case
    {
        const char* what;
        std::vector<std::string> script;
        std::vector<Answer> answers;
        int32_t result;
        std::string body;
        // The credentials each request after the first carried.
        std::vector<std::string> sent;
    };
    // In the last case the single reply serves every request: one without credentials and three
    // with them, four in all. After the third refusal the load ends without a fourth dialog.
    const Case cases[] = {
        {"answered", {challenge, page}, {{"lecteur", "s3cret", 940}}, 0, "la page", {"lecteur:s3cret"}},
        {"refused", {challenge, page}, {{"lecteur", "s3cret", 941}}, kStreamLoadNoBody, "", {}},
        {"closed", {challenge, page}, {{"lecteur", "s3cret", 0}}, kStreamLoadNoBody, "", {}},
        {"wrong, then right",
         {challenge, challenge, page},
         {{"lecteur", "faux", 940}, {"lecteur", "s3cret", 940}},
         0,
         "la page",
         {"lecteur:faux", "lecteur:s3cret"}},
        {"asked three times at most",
         {challenge},
         {{"a", "1", 940}, {"b", "2", 940}, {"c", "3", 940}},
         kStreamLoadNoBody,
         "",
         {"a:1", "b:2", "c:3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackHttpServer server(c.script);
        basetest::ErrorStreamCapture log;
        answerInTurn(c.answers);
        std::string body;
        // Blocks until the load ends; the dialogs open and are answered inside this call.
        EXPECT_EQ(JqMozillaGetUrl((server.url() + "/prive").c_str(), keep, &body, 0), c.result)
            << log.stream.text;
        EXPECT_EQ(body, c.body);
        // Both checks are needed: the first says that each answer was scheduled, the second that
        // the last one found its dialog.
        EXPECT_TRUE(pending.empty());
        EXPECT_FALSE(steps->pending());
        ASSERT_EQ(looks.size(), c.answers.size());
        // The server's port changes from run to run, so it is cut from the address after the last
        // colon: an address ending in :8080 gives 8080.
        const std::string port = server.url().substr(server.url().rfind(':') + 1);
        for (const Seen& look : looks) {
            EXPECT_EQ(look.title, "Authentification requise");
            EXPECT_EQ(look.message, "Entrez le nom et le mot de passe de \xAB\xA0"
                                    "Archives\xA0\xBB sur 127.0.0.1:" +
                                        port + ".");
            EXPECT_EQ(look.shown, (std::vector<int16_t>{932, 933, 934, 935, 940, 941}));
        }
        const std::vector<std::string> requests = server.requests();
        // Fatal, because the loop below reads requests[i + 1] for each expected entry. With two
        // credentials sent there must be three requests.
        ASSERT_EQ(requests.size(), c.sent.size() + 1);
        EXPECT_EQ(requests[0].find("Authorization:"), std::string::npos);
        for (size_t i = 0; i < c.sent.size(); ++i)
            EXPECT_NE(requests[i + 1].find("\r\nAuthorization: Basic " + vqtest::base64(c.sent[i]) + "\r\n"),
                      std::string::npos)
                << requests[i + 1];
        // Each question went through the load's callbacks; nothing typed reaches the trace.
        size_t asked = 0;
        // Counts the occurrences, restarting one character after each match, to compare the number
        // of times a prompter was asked for with the number of dialogs.
        for (size_t at = log.stream.text.find("ensureAuthPrompter called"); at != std::string::npos;
             at = log.stream.text.find("ensureAuthPrompter called", at + 1))
            ++asked;
        EXPECT_EQ(asked, c.answers.size());
        EXPECT_EQ(log.stream.text.find("returns NS_NOINTERFACE"), std::string::npos);
        // The typed password must not be in the trace, whether it was sent or refused.
        EXPECT_EQ(log.stream.text.find("s3cret"), std::string::npos);
    }
}

// Without a prompt service the watcher has no prompter to give: the server's demand ends
// the load as an answer without a body, and no dialog opens.
TEST_F(ServerCredentials, WithoutAPromptServiceTheDemandEndsTheLoad)
{
    // Restarts the component system without calling registerComponents(), which leaves it with no
    // prompt service. It has to be running again for the load, and for the shutdown in TearDown.
    NS_ShutdownXPCOM(nullptr);
    ASSERT_EQ(NS_InitXPCOM2(nullptr, nullptr, nullptr), NS_OK);
    LoopbackHttpServer server(
        {LoopbackHttpServer::reply(401, "", "WWW-Authenticate: Basic realm=\"Archives\"\r\n")});
    basetest::ErrorStreamCapture log;
    std::string body;
    EXPECT_EQ(JqMozillaGetUrl(server.url().c_str(), keep, &body, 0), kStreamLoadNoBody);
    // With nobody to ask, the load does not try again: the server sees the first request and no
    // other.
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_NE(log.stream.text.find("ensureAuthPrompter : returns NS_NOINTERFACE\n"), std::string::npos)
        << log.stream.text;
    EXPECT_EQ(app->findDescendantOfClass(AMozillaPromptDialog::staticClassInfo(), nullptr), nullptr);
}

} // namespace
