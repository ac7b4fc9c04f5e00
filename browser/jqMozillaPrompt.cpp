/*
 * Answers the engine's requests for alerts, confirmations and text prompts with one modal dialog
 * built from a template. A service method fills an AMozillaPromptInfo from its arguments, ask
 * builds the dialog and runs it, and the dialog writes the typed texts and check state back into
 * the same info when a button is pressed. runModal handles events in a nested loop until the
 * dialog ends the wait, and the answer is the item number of the button. The service then turns
 * that number and the info into the engine's out parameters and result codes.
 */
#include "browser/jqMozillaPrompt.h"

#include "base/errors/berror.h"
#include "base/errors/trace.h"
#include "browser/jqMozillaConvert.h"
#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fcompo.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "framework/files/fresourc.h"

#include <cstdlib>
#include <cstring>

VQ_IMPLEMENT_CLASS(AMozillaPromptDialog, AWindow, "AMozillaPromptDialog", 0)

namespace {

const char* const kJqMozillaPromptUnit = "jqMozillaPrompt";
const char kTemplate[] = "AAppMozillaPrompt";
// The labels of the button codes 1 to 7.
constexpr int16_t kButtonLabels = 900;
// The code of a button whose label is the title the caller passed.
constexpr int16_t kButtonTitleGiven = 127;

// Raises an error when the item is missing or of another class. The line comes from the caller, so
// the error points at the item concerned and not at this helper.
template <class T> T* promptItemAs(AMozillaPromptDialog* dialog, int16_t id, int32_t line)
{
    AClusterItem* item = dialog->getItem(id);
    return checkAlloc(item ? objectCast<T>(item) : nullptr, kJqMozillaPromptUnit, line);
}

// The dialog's answer, or -1 when no dialog could be made: the engine can take only a
// result code, so nothing raised here may reach it.
int16_t ask(AMozillaPromptInfo& info)
{
    try {
        AComponent* built = loadComponent(gApp, kTemplate, 0);
        // A component of the wrong class is treated like a missing one: checkAlloc raises, and the
        // catch below turns that into -1.
        auto* dialog = checkAlloc(built ? objectCast<AMozillaPromptDialog>(built) : nullptr,
                                  kJqMozillaPromptUnit, __LINE__);
        return dialog->runModal(&info);
    } catch (...) {
        errorStream(5) << "#the prompt dialog could not be made\n";
        return -1;
    }
}

// A new string of the engine's allocator for the caller's slot, the old one freed first;
// false when it could not be made (the slot is then null).
bool giveBack(char16_t** slot, const AString& text)
{
    std::free(*slot);
    *slot = nullptr;
    const std::u16string wide = JqMozillaToUnicode(text);
    // The size counts the terminating zero: for "abc" that is 4 units, 8 bytes. The memory comes
    // from malloc to match the free above, which a later call may apply to this very string.
    auto* copy = static_cast<char16_t*>(std::malloc((wide.size() + 1) * sizeof(char16_t)));
    if (!copy)
        return false;
    std::memcpy(copy, wide.c_str(), (wide.size() + 1) * sizeof(char16_t));
    *slot = copy;
    return true;
}

// Callers may pass a null checkState, which means that no check box was asked for.
void giveCheck(bool* checkState, const AMozillaPromptInfo& info)
{
    if (checkState)
        *checkState = info.fCheckState != 0;
}

// A question with "OK" and "Annuler": the result is whether "OK" ended it; 1 when it was
// asked and OK came, 0 when it was asked, -1 when it could not be.
int16_t askOkCancel(AMozillaPromptInfo& info, bool* result)
{
    info.fShowButton1 = 1;
    *result = false;
    const int16_t answer = ask(info);
    // A negative answer leaves *result false, so the caller sees a refusal even if it ignores the
    // failure code.
    if (answer < 0)
        return -1;
    *result = answer == AMozillaPromptDialog::kButton0;
    return *result ? 1 : 0;
}

// A question with fields: on OK the strings given take what was typed (the first field's
// text, the second's), then the check state.
int32_t askForTexts(AMozillaPromptInfo& info, bool* result, char16_t** first, char16_t** second,
                    bool* checkState)
{
    const int16_t ok = askOkCancel(info, result);
    if (ok < 0)
        return NS_ERROR_FAILURE;
    // After "Annuler" neither the strings nor the check state are touched, and the call still
    // succeeds; only *result tells the difference.
    if (ok == 0)
        return NS_OK;
    // A slot that held null on entry had no field shown by fillInfo, so nothing was typed for it
    // and it stays null. A slot holding an empty string did have a field.
    if (first && *first && !giveBack(first, info.fValue1))
        return NS_ERROR_OUT_OF_MEMORY;
    if (second && *second && !giveBack(second, info.fValue2))
        return NS_ERROR_OUT_OF_MEMORY;
    giveCheck(checkState, info);
    return NS_OK;
}

} // namespace

// ---- AMozillaPromptDialog ---------------------------------------------------------------

void AMozillaPromptDialog::attachItems()
{
    AWindow::attachItems();
    // Each of the nine items must be in the template, since prepare uses them without a test even
    // when it is about to hide them.
    fMessageText = promptItemAs<AStaticText>(this, kMessageItem, __LINE__);
    fLabel1 = promptItemAs<AStaticText>(this, kLabel1Item, __LINE__);
    fField1 = promptItemAs<AEditBox>(this, kField1Item, __LINE__);
    fLabel2 = promptItemAs<AStaticText>(this, kLabel2Item, __LINE__);
    fField2 = promptItemAs<AEditBox>(this, kField2Item, __LINE__);
    fCheckBox = promptItemAs<AButton>(this, kCheckItem, __LINE__);
    fButton0 = promptItemAs<AButton>(this, kButton0, __LINE__);
    fButton1 = promptItemAs<AButton>(this, kButton1, __LINE__);
    fButton2 = promptItemAs<AButton>(this, kButton2, __LINE__);
    for (ADisplayComponent* item :
         {static_cast<ADisplayComponent*>(fMessageText), static_cast<ADisplayComponent*>(fLabel1),
          static_cast<ADisplayComponent*>(fLabel2), static_cast<ADisplayComponent*>(fCheckBox)})
        item->setTransparent(true);
    fChecked = 0;
    fWaiting = 0;
    // The answer when the dialog goes without a button being pressed, so closing the window counts
    // as the second button, "Annuler" in a question.
    fResult = kButton1;
    fInfo = nullptr;
    // Closed by any path, the dialog goes, and its going ends the wait.
    setDeleteOnClose(true);
}

// Copies the answer into the Wait on runModal's stack, because the dialog may be deleted before
// runModal reads it. Clearing fWait makes a second call harmless: a button ends the wait first,
// and detachFromParent calls here again when the window goes, by which time that stack frame may
// be gone.
void AMozillaPromptDialog::endWait()
{
    fWaiting = 0;
    if (fWait) {
        fWait->result = fResult;
        fWait->waiting = 0;
        fWait = nullptr;
    }
}

// Ends the wait for a dialog that goes without a button. The info is dropped without being
// written, so the caller's values stay as they were filled in.
void AMozillaPromptDialog::detachFromParent()
{
    fInfo = nullptr;
    endWait();
    AWindow::detachFromParent();
}

void AMozillaPromptDialog::installActions()
{
    AWindow::installActions();
    for (int16_t id : {kCheckItem, kButton0, kButton1, kButton2})
        addAction(id, this, id, nullptr);
}

int16_t AMozillaPromptDialog::commandStatus(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kCheckItem:
        // The plain answer is 1, and 5 while the box is checked; fChecked holds the state and the
        // button only displays it.
        return fChecked ? 5 : 1;
    case kButton0:
    case kButton1:
    case kButton2:
        return 1;
    default:
        return AWindow::commandStatus(command, value);
    }
}

ACommand* AMozillaPromptDialog::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kCheckItem:
        fChecked = fChecked ? 0 : 1;
        // Has the items asked for their status again, so that the box shows the new fChecked.
        postChange(0);
        return gNoChangeCommand;
    case kButton0:
    case kButton1:
    case kButton2:
        // The item number of the button is itself the answer that ask returns.
        fResult = command;
        // The info belongs to the service method that is waiting, so it is written before the wait
        // ends and the pointer is dropped at once. The texts are copied for any of the three
        // buttons; the service decides whether to use them.
        if (fInfo) {
            fInfo->fCheckState = fChecked;
            fInfo->fValue1 = fField1->getText();
            fInfo->fValue2 = fField2->getText();
            fInfo = nullptr;
        }
        // The wait must have its result before close, after which the dialog may no longer exist.
        endWait();
        return close();
    default:
        return AWindow::doMenuCommand(command, value);
    }
}

void AMozillaPromptDialog::update(AComponent* source, AChangeSet& codes)
{
    AComponent::update(source, codes);
}

// The info must outlive this call, as the dialog writes to it from doMenuCommand. fWait and fInfo
// are set before any event is handled, since the first event may already close the dialog.
int16_t AMozillaPromptDialog::runModal(AMozillaPromptInfo* info)
{
    Wait wait;
    fWait = &wait;
    fWaiting = 1;
    fInfo = info;
    prepare(info);
    center(false, nullptr);
    bringToFront();
    while (wait.waiting && !gApp->isQuitting())
        gApp->processNextEvent();
    // Only a quitting application leaves the loop with the wait still open. The dialog's pointers
    // to this stack frame and to the caller's info are cut before returning, and fResult still
    // holds kButton1, so quitting counts as "Annuler".
    if (wait.waiting) {
        // The application quits under the question: the dialog is still there.
        fWait = nullptr;
        fInfo = nullptr;
        fWaiting = 0;
        return fResult;
    }
    // The dialog may be gone by now: its answer is the wait's.
    return wait.result;
}

// Fits the template to one question: sets the texts, hides the unused items and closes the gaps. A
// null info leaves the template as it is.
void AMozillaPromptDialog::prepare(AMozillaPromptInfo* info)
{
    if (!info)
        return;
    struct Text
    {
        const AString& text;
        AClusterItem* target;
    };
    if (info->fTitle.length() > 0)
        setText(info->fTitle);
    const Text texts[] = {
        {info->fMessage, fMessageText},  {info->fLabel1, fLabel1},        {info->fValue1, fField1},
        {info->fLabel2, fLabel2},        {info->fValue2, fField2},        {info->fCheckLabel, fCheckBox},
        {info->fButton0Label, fButton0}, {info->fButton1Label, fButton1}, {info->fButton2Label, fButton2}};
    // An empty text leaves the template's own, which is how the two field labels get their
    // wording: fillInfo sets neither.
    for (const Text& t : texts)
        if (t.text.length() > 0)
            t.target->setText(t.text);
    fChecked = info->fShowCheck ? info->fCheckState : 0;

    const struct
    {
        int16_t show;
        ADisplayComponent* item;
    } shown[] = {{info->fShowField1, fField1},   {info->fShowLabel1, fLabel1},
                 {info->fShowRow2, fLabel2},     {info->fShowRow2, fField2},
                 {info->fShowCheck, fCheckBox},  {info->fShowButton0, fButton0},
                 {info->fShowButton1, fButton1}, {info->fShowButton2, fButton2}};
    // Items are only hidden here, never shown, so the template must have them visible.
    for (const auto& s : shown)
        if (!s.show)
            s.item->setVisible(false);

    // The rows left shown close up under the message, which grows or shrinks to its text.
    ADisplayComponent* rows[] = {fMessageText, fLabel1, fField1, fLabel2, fField2, fCheckBox};
    AResizeRect frames[6];
    for (int i = 0; i < 6; ++i)
        frames[i] = rows[i]->getResizeFrame();
    enum { kTop = 1, kBottom = 3 };
    auto bottom = [&](int row) { return frames[row][kBottom].fValue; };
    // Rows are measured from bottom edge to bottom edge, so a field's share includes its label and
    // the gap above it. A first field shown without its label keeps the label's space.
    const int32_t message = bottom(0), field1 = bottom(2), field2 = bottom(4), check = bottom(5);
    // These end as vertical moves: m for the message's bottom edge, r1 for the first label and
    // field, r2 for the second pair, r3 for the check box.
    int32_t m = 0, r1 = 0, r2 = 0, r3 = 0;
    if (!info->fShowField1)
        m += field1 - message;
    if (!info->fShowRow2) {
        if (info->fShowField1) {
            r1 += field2 - field1;
            m += field1 - message;
        } else {
            m += field2 - field1;
        }
    }
    // The check box lies below both rows, so its height shortens the dialog but must not pull the
    // rows up. Adding it to r1 and r2 cancels the share that delta takes away again below.
    if (!info->fShowCheck) {
        m += check - field2;
        r1 += check - field2;
        r2 += check - field2;
    }
    const APoint size = fMessageText->getSize();
    const int32_t height = frames[0][kBottom].fValue - frames[0][kTop].fValue;
    // The height the text needs at the message's present width, less the height it has: negative
    // when the text is shorter than the template's space.
    const int32_t g = fMessageText->measure(APoint(size.h, height), false).v - height;
    // The change of the dialog's height. With bottoms at 40, 80, 120 and 140, only the first field
    // hidden and a message 10 taller, m is 40, g is 10 and delta is -30: the second field's bottom
    // goes from 120 to 90, the check box's from 140 to 110, and the dialog loses 30.
    const int32_t delta = g - m;
    m = g;
    r1 += delta;
    r2 += delta;
    r3 = delta;
    // One entry for each of the rows. The message's is 0 because its top stays and only its bottom
    // edge moves, by m.
    const int32_t moves[] = {0, r1, r1, r2, r2, r3};
    frames[0][kBottom].fValue += m;
    for (int i = 1; i < 6; ++i) {
        frames[i][kTop].fValue += moves[i];
        frames[i][kBottom].fValue += moves[i];
    }
    for (int i = 0; i < 6; ++i)
        rows[i]->setResizeFrame(frames[i], true);
    const APoint dialog = getSize();
    setSize(APoint(dialog.h, dialog.v + delta), false);
    postChange(0);
}

// ---- AMozillaPromptService --------------------------------------------------------------

int32_t AMozillaPromptService::QueryInterface(const char* iid, void** result)
{
    return NS_AnswerInterface(this, iid, result, NS_IPROMPTSERVICE_IID);
}

uint32_t AMozillaPromptService::Release()
{
    return VqReleaseCounted(this, fRefCount);
}

// The slots decide the layout: a field appears only for a slot that holds a string, and the check
// box only with checkState, whatever the label. The value and the user name share the first field,
// so a caller passes one of them at most.
void AMozillaPromptService::fillInfo(AMozillaPromptInfo& info, const char16_t* title, const char16_t* text,
                                     char16_t** valueSlot, char16_t** userSlot, char16_t** passwordSlot,
                                     const char16_t* checkLabel, const bool* checkState)
{
    info = AMozillaPromptInfo();
    if (title)
        info.fTitle = JqMozillaFromUnichars(title);
    if (text)
        info.fMessage = JqMozillaFromUnichars(text);
    if (checkState) {
        info.fCheckState = *checkState ? 1 : 0;
        info.fShowCheck = 1;
        if (checkLabel)
            info.fCheckLabel = JqMozillaFromUnichars(checkLabel);
    }
    if (valueSlot && *valueSlot) {
        info.fValue1 = JqMozillaFromUnichars(*valueSlot);
        info.fShowField1 = 1;
    }
    if (userSlot && *userSlot) {
        info.fValue1 = JqMozillaFromUnichars(*userSlot);
        info.fShowField1 = 1;
        info.fShowLabel1 = 1;
    }
    if (passwordSlot && *passwordSlot) {
        info.fValue2 = JqMozillaFromUnichars(*passwordSlot);
        info.fShowRow2 = 1;
    }
}

// Any way of ending the dialog counts as success; only a dialog that could not be made is a
// failure.
int32_t AMozillaPromptService::Alert(VqBrowserClient*, const char16_t* title, const char16_t* text)
{
    AMozillaPromptInfo info;
    fillInfo(info, title, text, nullptr, nullptr, nullptr, nullptr, nullptr);
    return ask(info) < 0 ? NS_ERROR_FAILURE : NS_OK;
}

int32_t AMozillaPromptService::AlertCheck(VqBrowserClient*, const char16_t* title, const char16_t* text,
                                          const char16_t* checkLabel, bool* checkState)
{
    if (!checkState)
        return NS_ERROR_NULL_POINTER;
    AMozillaPromptInfo info;
    fillInfo(info, title, text, nullptr, nullptr, nullptr, checkLabel, checkState);
    if (ask(info) < 0)
        return NS_ERROR_FAILURE;
    // Any button hands the check state back. If the window was closed instead, the info still
    // holds the state from entry, so the caller's value does not change.
    giveCheck(checkState, info);
    return NS_OK;
}

int32_t AMozillaPromptService::Confirm(VqBrowserClient*, const char16_t* title, const char16_t* text,
                                       bool* result)
{
    if (!result)
        return NS_ERROR_NULL_POINTER;
    AMozillaPromptInfo info;
    fillInfo(info, title, text, nullptr, nullptr, nullptr, nullptr, nullptr);
    return askOkCancel(info, result) < 0 ? NS_ERROR_FAILURE : NS_OK;
}

int32_t AMozillaPromptService::ConfirmCheck(VqBrowserClient*, const char16_t* title, const char16_t* text,
                                            const char16_t* checkLabel, bool* checkState, bool* result)
{
    if (!result || !checkState)
        return NS_ERROR_NULL_POINTER;
    AMozillaPromptInfo info;
    fillInfo(info, title, text, nullptr, nullptr, nullptr, checkLabel, checkState);
    const int16_t ok = askOkCancel(info, result);
    // Unlike AlertCheck, the check state goes back only after OK.
    if (ok > 0)
        giveCheck(checkState, info);
    return ok < 0 ? NS_ERROR_FAILURE : NS_OK;
}

int32_t AMozillaPromptService::ConfirmEx(VqBrowserClient*, const char16_t* title, const char16_t* text,
                                         uint32_t buttonFlags, const char16_t* button0Title,
                                         const char16_t* button1Title, const char16_t* button2Title,
                                         const char16_t* checkLabel, bool* checkState, int32_t* button)
{
    if (!button)
        return NS_ERROR_NULL_POINTER;
    AMozillaPromptInfo info;
    fillInfo(info, title, text, nullptr, nullptr, nullptr, checkLabel, checkState);
    const char16_t* titles[3] = {button0Title, button1Title, button2Title};
    AString* labels[3] = {&info.fButton0Label, &info.fButton1Label, &info.fButton2Label};
    int16_t* shown[3] = {&info.fShowButton0, &info.fShowButton1, &info.fShowButton2};
    for (int i = 0; i < 3; ++i) {
        *shown[i] = 1;
        // Each button has one byte of the flags, the first button the lowest. With 0x7F0201 the
        // first button takes label 0 of the resource, the second label 1 and the third the
        // caller's button2Title. Code 0 hides the button; any other code, or 127 without a title,
        // shows it with the template's label.
        const uint32_t code = (buttonFlags >> (8 * i)) & 0xFF;
        if (code == 0)
            *shown[i] = 0;
        else if (code <= 7)
            getResourceString(*labels[i], kButtonLabels, static_cast<int32_t>(code) - 1);
        else if (code == kButtonTitleGiven && titles[i])
            *labels[i] = JqMozillaFromUnichars(titles[i]);
    }
    // Closing the window or quitting gives kButton1, so the caller receives button 1 in both
    // cases.
    const int16_t answer = ask(info);
    if (answer < 0)
        return NS_ERROR_FAILURE;
    *button = answer == AMozillaPromptDialog::kButton0 ? 0 : answer == AMozillaPromptDialog::kButton1 ? 1 : 2;
    // With a label the state goes back whichever button ended the question, unlike ConfirmCheck.
    if (checkLabel)
        giveCheck(checkState, info);
    return NS_OK;
}

int32_t AMozillaPromptService::Prompt(VqBrowserClient*, const char16_t* title, const char16_t* text,
                                      char16_t** value, const char16_t* checkLabel, bool* checkState,
                                      bool* result)
{
    if (!result)
        return NS_ERROR_NULL_POINTER;
    AMozillaPromptInfo info;
    fillInfo(info, title, text, value, nullptr, nullptr, checkLabel, checkState);
    // The slot that filled the first field is the one that takes the typed text back, so the same
    // pointer goes to fillInfo and here.
    return askForTexts(info, result, value, nullptr, checkState);
}

int32_t AMozillaPromptService::PromptUsernameAndPassword(VqBrowserClient*, const char16_t* title,
                                                         const char16_t* text, char16_t** userName,
                                                         char16_t** password, const char16_t* checkLabel,
                                                         bool* checkState, bool* result)
{
    if (!result)
        return NS_ERROR_NULL_POINTER;
    AMozillaPromptInfo info;
    fillInfo(info, title, text, nullptr, userName, password, checkLabel, checkState);
    return askForTexts(info, result, userName, password, checkState);
}

int32_t AMozillaPromptService::PromptPassword(VqBrowserClient* parent, const char16_t* title,
                                              const char16_t* text, char16_t** password,
                                              const char16_t* checkLabel, bool* checkState, bool* result)
{
    // The null user name hides the first label and field, which leaves the password row to close
    // up under the message.
    return PromptUsernameAndPassword(parent, title, text, nullptr, password, checkLabel, checkState, result);
}

// Shows no dialog and leaves the caller's out parameters untouched.
int32_t AMozillaPromptService::Select(VqBrowserClient*, const char16_t*, const char16_t*, uint32_t,
                                      const char16_t**, int32_t*, bool*)
{
    return NS_ERROR_NOT_IMPLEMENTED;
}
