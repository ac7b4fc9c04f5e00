// The identification of the network user, the work-name dialogs' common base and the
// restore dialog.
#include "app/work/worknamedlg.h"

#include "app/application/object/app.h"
#include "app/frame/frame1.h"
#include "app/work/workfolders.h"
#include "app/work/workmessages.h"
#include "base/errors/berror.h"
#include "document/hits/viewhits.h"
#include "document/views/glist.h"
#include "document/views/grender.h"
#include "document/views/gviews.h"
#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"

#include <string>

VQ_IMPLEMENT_CLASS(VQIdentificationDialog, AWindow, "VQIdentificationDialog", 0)
VQ_IMPLEMENT_CLASS(VQWorkNameDialog, AWindow, "VQWorkNameDialog", 0)
VQ_IMPLEMENT_CLASS(VQWorkNameRestoreDialog, VQWorkNameDialog, "VQWorkNameRestoreDialog", 0)

namespace {

const char kWorkCaption[] = "Attention";
// The style sheet of the work-name list.
constexpr int32_t kListSheet = 3;

// A missing item and one of another class both reach checkAlloc as null, together with the
// caller's line, so the methods below use the result without a test of their own.
template <class T> T* itemAs(AWindow& window, int16_t id, int32_t line)
{
    AComponent* item = window.getItem(id);
    return checkAlloc(item ? objectCast<T>(item) : nullptr, kVqNetUnit, line);
}

Frame1* mainFrame()
{
    return gTheAppObject ? gTheAppObject->fFrame : nullptr;
}

} // namespace

// ---- identification ----------------------------------------------------------------

void VQIdentificationDialog::installActions()
{
    AWindow::installActions();
    addAction(kNewButton, this, kNewButton, getActionHandler());
}

int16_t VQIdentificationDialog::commandStatus(int16_t command, AActionEvent* value)
{
    return command == kNewButton ? 1 : AWindow::commandStatus(command, value);
}

ACommand* VQIdentificationDialog::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case 9:
        return close();
    case 10:
        // A name that is refused here or below yields the no-change command, so the dialog stays
        // open and the user can type another one.
        if (!gTheAppObject || !gTheAppObject->selectWorkName(getUserName()))
            return gNoChangeCommand;
        return identified();
    case kNewButton:
        if (!gTheAppObject || !gTheAppObject->createWorkName(getUserName()))
            return gNoChangeCommand;
        return identified();
    default:
        return AWindow::doMenuCommand(command, value);
    }
}

void VQIdentificationDialog::setMessage(const AString& text)
{
    itemAs<AStaticText>(*this, kPrompt, __LINE__)->setText(text);
}

AString VQIdentificationDialog::getUserName()
{
    return itemAs<AEditBox>(*this, kNameBox, __LINE__)->getText();
}

// Both the OK and the new-name button end here once the application object has accepted the name.
// fKind must have been set by then, since it picks the dialog that follows. The empty name says
// that no other work waits to be restored after it.
ACommand* VQIdentificationDialog::identified()
{
    if (Frame1* frame = mainFrame())
        frame->showWorkNameDialog(fKind, AString());
    return close();
}

// ---- the work-name dialogs' base ---------------------------------------------------

void VQWorkNameDialog::attachItems()
{
    // The base attaches its items first, since the list is looked up among them. The dialog then
    // becomes a dependent of the list view, which is how clicks reach update.
    AWindow::attachItems();
    fListView = itemAs<ARendererView>(*this, kList, __LINE__);
    fListView->addDependent(this);
    if (!gTheAppObject)
        assertFailed(kVqNetUnit, __LINE__);
    ARenderer* list = gTheAppObject->createLineList(fListView, 0, kListSheet);
    fListView->setDeferredDrawing(true);
    // The user's work folder is read at this point, so the user has to be identified before the
    // dialog attaches its items. With no folder the list is simply empty.
    const AString text = listWorkNames(gTheAppObject->getWorkFolder());
    list->setModelFromLineText(text.text(), nullptr);
    list->redraw(7, false);
}

void VQWorkNameDialog::installActions()
{
    AWindow::installActions();
    // Without this binding the command that update raises for a click on the list would not be
    // among the dialog's actions.
    addAction(kList, this, kList, getActionHandler());
}

int16_t VQWorkNameDialog::commandStatus(int16_t command, AActionEvent* value)
{
    return command == kList ? 1 : AWindow::commandStatus(command, value);
}

ACommand* VQWorkNameDialog::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command == 9)
        return close();
    return AWindow::doMenuCommand(command, value);
}

void VQWorkNameDialog::update(AComponent* source, AChangeSet& codes)
{
    AWindow::update(source, codes);
    runHitCommand(this, fListView, kList, source, codes);
}

void VQWorkNameDialog::setMessage(const AString& text)
{
    itemAs<AStaticText>(*this, kPrompt, __LINE__)->setText(text);
}

// The button is looked up among the items, so they must exist before this call. A kind other than
// 1 or 2 is stored but leaves the button and the title as they were.
void VQWorkNameDialog::setKind(int16_t kind)
{
    fKind = kind;
    auto* ok = itemAs<ATextButton>(*this, 1, __LINE__);
    if (kind == 1) {
        ok->setText(AString("Sauvegarder le travail en cours"));
        setText(AString("Sauvegarde du travail en cours"));
    } else if (kind == 2) {
        // The byte \xE9 is é in the Windows Latin code page. The letter l after the first one is
        // no hexadecimal digit and so ends the escape; a letter from a to f would be read as part
        // of it.
        ok->setText(AString("Restaurer le travail s\xE9lectionn\xE9"));
        setText(AString("Restauration d'un travail"));
    }
}

// Folders Alpha and Beta give "Alpha#Alpha\nBeta#Beta\n". An empty folder path or a folder without
// works gives the empty text.
AString VQWorkNameDialog::listWorkNames(const APath& folder)
{
    std::string text;
    if (folder.isEmpty())
        return AString("");
    ADirIterator it(folder);
    for (APath entry = it.first(); it.isValid(); entry = it.next()) {
        if (!it.isDirectory() || isLinkPath(entry))
            continue;
        const AString name = entry.name();
        // The restore and save dialogs put names to this same test, so a name that is listed here
        // is also one they accept.
        if (!isListableWorkName(name.text()))
            continue;
        text.append(name.text()).append("#").append(name.text()).append("\n");
    }
    return AString(text.c_str());
}

// Null until attachItems has run, or while the view has no layer; callers have to allow for it.
ARenderer* VQWorkNameDialog::listRenderer() const
{
    ARendererLayer* layer = fListView ? fListView->getRendererLayer() : nullptr;
    return layer ? layer->getRenderer() : nullptr;
}

// ---- the restore dialog ------------------------------------------------------------

ACommand* VQWorkNameRestoreDialog::doMenuCommand(int16_t command, AActionEvent* value)
{
    ARenderer* list = listRenderer();
    switch (command) {
    // OK takes the text of the list's current hit, while a click on a line goes through
    // takeLinkHit below. Without a list the name is empty, and restoreWork decides what to tell
    // the user.
    case 10:
        return restoreWork(list ? list->hitText() : AString("")) ? close() : gNoChangeCommand;
    case kList: {
        AString name;
        if (!takeLinkHit(list, &name))
            return gNoChangeCommand;
        return restoreWork(name) ? close() : gNoChangeCommand;
    }
    default:
        return VQWorkNameDialog::doMenuCommand(command, value);
    }
}

int16_t VQWorkNameRestoreDialog::restoreWork(const AString& name)
{
    const APath user = gTheAppObject ? gTheAppObject->getWorkFolder() : APath();
    // No name picked, or one that names no single work, names no saved work: the user's
    // own folder is not one.
    const bool known = !user.isEmpty() && isListableWorkName(name.text()) &&
                       APath(user, name.text()).exists() && !isLinkPath(APath(user, name.text()));
    if (!known) {
        showWorkBox("MSG_RESEAU_WORKNAME_UNKNOWN");
        return 0;
    }
    // 0x24 is a Yes/No box with the question icon, and 6 is the answer Yes. Yes opens the save
    // dialog (kind 1) and passes the chosen name along; No hands the name to the frame for
    // restoring at once.
    const int32_t answer = messageBox(workText("MSG_RESEAU_WORKNAME_RESTORE_ASK").text(), kWorkCaption, 0x24);
    Frame1* frame = mainFrame();
    if (!frame)
        return 1;
    if (answer == 6)
        frame->showWorkNameDialog(1, name);
    else
        frame->restoreUserWork(name);
    return 1;
}
