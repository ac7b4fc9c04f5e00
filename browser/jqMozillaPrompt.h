// The engine's questions to the reader (a page script's alert, confirm and prompt, the
// engine's own button choices and credentials) asked in the program's own dialog, built
// from the "AAppMozillaPrompt" template, instead of the engine's dialogs.
#pragma once

#include <cstdint>

#include "base/strings/bstring.h"
#include "framework/windows/fwindow.h"
#include "platform/browser/browser_engine.h"
#include "platform/browser/browser_windows.h"

class AButton;
class AEditBox;
class AStaticText;
class VqBrowserClient;

// One question and its answer. An empty text leaves the template's own in place.
struct AMozillaPromptInfo
{
    AString fTitle;
    AString fMessage;
    AString fLabel1;
    AString fValue1;
    AString fLabel2;
    AString fValue2;
    AString fCheckLabel;
    AString fButton0Label;
    AString fButton1Label;
    AString fButton2Label;
    int16_t fCheckState = 0;
    int16_t fShowLabel1 = 0;
    int16_t fShowField1 = 0;
    int16_t fShowRow2 = 0;
    int16_t fShowCheck = 0;
    int16_t fShowButton0 = 1;
    int16_t fShowButton1 = 0;
    int16_t fShowButton2 = 0;
};

class AMozillaPromptDialog : public AWindow
{
    VQ_DECLARE_CLASS(AMozillaPromptDialog)
public:
    // Item and command numbers of the template.
    enum : int16_t {
        kMessageItem = 931,
        kLabel1Item = 932,
        kField1Item = 933,
        kLabel2Item = 934,
        kField2Item = 935,
        kCheckItem = 936,
        kButton0 = 940,
        kButton1 = 941,
        kButton2 = 942,
    };

    AMozillaPromptDialog() = default;
    ~AMozillaPromptDialog() override { endWait(); }
    void* self() override { return this; }

    void attachItems() override;
    void detachFromParent() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    void update(AComponent* source, AChangeSet& codes) override;

    // Shows the question and runs the application's events until a button or the window's
    // close ends it: the button's number, 941 for a close.
    virtual int16_t runModal(AMozillaPromptInfo* info);
    // Fills the items from the record, hides what the question does not need, closes the
    // gaps and fits the message.
    virtual void prepare(AMozillaPromptInfo* info);

    AStaticText* fMessageText = nullptr;
    AStaticText* fLabel1 = nullptr;
    AEditBox* fField1 = nullptr;
    AStaticText* fLabel2 = nullptr;
    AEditBox* fField2 = nullptr;
    AButton* fCheckBox = nullptr;
    AButton* fButton0 = nullptr;
    AButton* fButton1 = nullptr;
    AButton* fButton2 = nullptr;
    int16_t fChecked = 0;
    int16_t fWaiting = 0;
    int16_t fResult = kButton1;
    AMozillaPromptInfo* fInfo = nullptr;

private:
    // The wait's state lives in runModal's frame: the button's close deletes the dialog
    // before the wait looks again.
    struct Wait
    {
        int16_t waiting = 1;
        int16_t result = kButton1;
    };
    void endWait();
    Wait* fWait = nullptr;
};

class AMozillaPromptService : public nsIPromptService
{
public:
    int32_t QueryInterface(const char* iid, void** result) override;
    uint32_t AddRef() override { return ++fRefCount; }
    uint32_t Release() override;

    // The parent window is not used: every dialog belongs to the application.
    int32_t Alert(VqBrowserClient* parent, const char16_t* title, const char16_t* text) override;
    int32_t AlertCheck(VqBrowserClient* parent, const char16_t* title, const char16_t* text,
                       const char16_t* checkLabel, bool* checkState) override;
    int32_t Confirm(VqBrowserClient* parent, const char16_t* title, const char16_t* text,
                    bool* result) override;
    int32_t ConfirmCheck(VqBrowserClient* parent, const char16_t* title, const char16_t* text,
                         const char16_t* checkLabel, bool* checkState, bool* result) override;
    // One 8-bit title code a button in the flags, the first button in the low byte.
    int32_t ConfirmEx(VqBrowserClient* parent, const char16_t* title, const char16_t* text,
                      uint32_t buttonFlags, const char16_t* button0Title, const char16_t* button1Title,
                      const char16_t* button2Title, const char16_t* checkLabel, bool* checkState,
                      int32_t* button) override;
    // The strings given back are new blocks of the engine's allocator; the ones they replace
    // are freed with it.
    int32_t Prompt(VqBrowserClient* parent, const char16_t* title, const char16_t* text, char16_t** value,
                   const char16_t* checkLabel, bool* checkState, bool* result) override;
    int32_t PromptUsernameAndPassword(VqBrowserClient* parent, const char16_t* title, const char16_t* text,
                                      char16_t** userName, char16_t** password, const char16_t* checkLabel,
                                      bool* checkState, bool* result) override;
    int32_t PromptPassword(VqBrowserClient* parent, const char16_t* title, const char16_t* text,
                           char16_t** password, const char16_t* checkLabel, bool* checkState,
                           bool* result) override;
    // Not offered.
    int32_t Select(VqBrowserClient* parent, const char16_t* title, const char16_t* text, uint32_t count,
                   const char16_t** list, int32_t* selection, bool* result) override;

    // The record for a question; a slot is the address of the caller's string.
    static void fillInfo(AMozillaPromptInfo& info, const char16_t* title, const char16_t* text,
                         char16_t** valueSlot, char16_t** userSlot, char16_t** passwordSlot,
                         const char16_t* checkLabel, const bool* checkState);

protected:
    // Only the last release deletes it.
    ~AMozillaPromptService() override = default;

private:
    uint32_t fRefCount = 0;
};
