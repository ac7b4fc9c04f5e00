// The dialogs of a network installation's saved works: the identification of the network
// user (asked once a run), the save and restore dialogs over the list of the user's saved
// works, and the password that guards a saved work. The main frame opens them; what they
// copy and check on disk is the main frame's.
#pragma once

#include "base/strings/bstring.h"
#include "framework/windows/fwindow.h"

#include <cstdint>

// The unit its sources' errors name.
inline constexpr char kVqNetUnit[] = "VqNet";

class ACheckBox;
class AEditBox;
class ARenderer;
class ARendererView;
class AStaticItem;

class VQIdentificationDialog : public AWindow
{
    VQ_DECLARE_CLASS(VQIdentificationDialog)
public:
    enum : int16_t { kPrompt = 8101, kNameBox = 8102, kNewButton = 8103 };

    VQIdentificationDialog() = default;

    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;

    void setMessage(const AString& text);
    void setKind(int16_t kind) { fKind = kind; }
    AString getUserName();

    // 1 save the current work, 2 restore a saved work.
    int16_t fKind = 0;

private:
    // The work-name dialog of the kind opens, then this one closes.
    ACommand* identified();
};

class VQWorkNameDialog : public AWindow
{
    VQ_DECLARE_CLASS(VQWorkNameDialog)
public:
    enum : int16_t { kPrompt = 8201, kList = 8202 };

    VQWorkNameDialog() = default;

    void attachItems() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    // A click on the list reaches the dialog as its command, once.
    void update(AComponent* source, AChangeSet& codes) override;

    void setMessage(const AString& text);
    void setKind(int16_t kind);
    void setPendingName(const AString& name) { fPendingName = name; }
    // One line "name#name\n" a saved work of the folder, in the listing's order; the
    // entries that are files or links, whose names begin with "." or that no line could
    // carry whole are left out.
    static AString listWorkNames(const APath& folder);
    // The list's line list, once the items are attached.
    ARenderer* listRenderer() const;

    int16_t fKind = 0;
    ARendererView* fListView = nullptr; // an item of the dialog
    AString fPendingName;
};

class VQWorkNameRestoreDialog : public VQWorkNameDialog
{
    VQ_DECLARE_CLASS(VQWorkNameRestoreDialog)
public:
    VQWorkNameRestoreDialog() = default;

    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    // 1 when the work exists and was handed over (the dialog may close), 0 when not.
    int16_t restoreWork(const AString& name);
};

class VQWorkNameSaveDialog : public VQWorkNameDialog
{
    VQ_DECLARE_CLASS(VQWorkNameSaveDialog)
public:
    enum : int16_t {
        kNameBox = 8303,
        kPasswordCheck = 8304,
        kPasswordBox = 8305,
        kConfirmBox = 8306,
        kPasswordGroup = 8307
    };

    VQWorkNameSaveDialog() = default;

    void attachItems() override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;

    AString getWorkName();
    void setWorkName(const char* text);
    // Non-zero when the work is saved (and a pending work restored); 0 keeps the dialog
    // open.
    int16_t saveWork(const AString& name);

    AEditBox* fWorkNameBox = nullptr;
    AEditBox* fPasswordBox = nullptr;
    AEditBox* fConfirmBox = nullptr;
    ACheckBox* fPasswordCheck = nullptr;
    AStaticItem* fPasswordGroup = nullptr;

private:
    // The password the boxes give; false (after its message) when they do not agree.
    bool takePassword(AString& password);
    // Saves over an existing work: into a new folder beside it, put in its place only once
    // the save succeeded. 0 leaves the old work whole.
    int16_t replaceWork(const APath& userFolder, const AString& name, const AString& password);
};

class AWorkNamePasswdDlg : public AWindow
{
    VQ_DECLARE_CLASS(AWorkNamePasswdDlg)
public:
    enum : int16_t { kPasswordBox = 8401, kPrompt = 8402 };

    AWorkNamePasswdDlg() = default;

    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    // Annuler, Escape and a close from the window system all end the wait as a
    // cancellation.
    ACommand* closeAction() override;

    void setPrompt(const char* text);
    // The stored password: the work's password file as it stands.
    void setPassword(const AString& password) { fPassword = password; }

    AString fPassword;
};
