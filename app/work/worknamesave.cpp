// The work-name save dialog: the reader's work saved under a new or an existing work
// name, with or without a password.
#include "app/application/object/app.h"
#include "app/data/windows/captioncontrol.h"
#include "app/frame/frame1.h"
#include "app/work/workfolders.h"
#include "app/work/workmessages.h"
#include "app/work/worknamedlg.h"
#include "base/errors/berror.h"
#include "document/hits/viewhits.h"
#include "document/views/grender.h"
#include "framework/application/fappli.h"
#include "framework/commands/fcommand.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"

#include <cstring>
#include <string>

VQ_IMPLEMENT_CLASS(VQWorkNameSaveDialog, VQWorkNameDialog, "VQWorkNameSaveDialog", 0)

namespace {

const char kSaveCaption[] = "Attention";
// The prefixes of the folders a replacing save uses beside the work: the listing skips
// names that begin with ".".
const char kNewPrefix[] = ".nouveau-";
const char kOldPrefix[] = ".ancien-";

Frame1* saveMainFrame()
{
    return gTheAppObject ? gTheAppObject->fFrame : nullptr;
}

template <class T> T* attachItem(AWindow& window, int16_t id, int32_t line)
{
    AComponent* item = window.getItem(id);
    return checkAlloc(item ? objectCast<T>(item) : nullptr, kVqNetUnit, line);
}

// The work Alpha gives ".nouveau-Alpha" or ".ancien-Alpha" in the same user folder, so replacing a
// work only moves folders between neighbours.
APath besideWork(const APath& userFolder, const char* prefix, const AString& name)
{
    return APath(userFolder, (std::string(prefix) + name.text()).c_str());
}

} // namespace

void VQWorkNameSaveDialog::attachItems()
{
    // The base must come first: it attaches the items and fills the list of works.
    VQWorkNameDialog::attachItems();
    fWorkNameBox = attachItem<AEditBox>(*this, kNameBox, __LINE__);
    fPasswordCheck = attachItem<ACheckBox>(*this, kPasswordCheck, __LINE__);
    fPasswordGroup = attachItem<AStaticItem>(*this, kPasswordGroup, __LINE__);
    fPasswordBox = attachItem<AEditBox>(*this, kPasswordBox, __LINE__);
    fConfirmBox = attachItem<AEditBox>(*this, kConfirmBox, __LINE__);
    for (ADisplayComponent* item : std::initializer_list<ADisplayComponent*>{
             fWorkNameBox, fPasswordCheck, fPasswordGroup, fPasswordBox, fConfirmBox})
        item->setDeferredDrawing(true);
    for (AEditBox* box : {fWorkNameBox, fPasswordBox, fConfirmBox}) {
        box->addDependent(this);
        box->setText(AString(""));
        box->setFilter(checkAlloc(new ACaptionControl(box), kVqNetUnit, __LINE__));
    }
    fPasswordCheck->addDependent(this);
    // The state holds the enabled bit alone, so the box starts unchecked; hiding the password
    // group on the next line keeps the two in step.
    fPasswordCheck->setState(AClusterItem::kEnabled);
    fPasswordGroup->setVisible(false);
    fWorkNameBox->becomeTarget(false);
    postChange(0);
}

void VQWorkNameSaveDialog::installActions()
{
    VQWorkNameDialog::installActions();
    for (int16_t id : {kNameBox, kPasswordCheck, kPasswordBox, kConfirmBox})
        addAction(id, this, id, getActionHandler());
}

// Asking for the status of the password check also shows or hides the password group, so the group
// follows the box wherever its state was changed. The box's own state bits are the answer, which
// carries both enabled and checked.
int16_t VQWorkNameSaveDialog::commandStatus(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kNameBox:
    case kPasswordBox:
    case kConfirmBox:
        return 1;
    case kPasswordCheck: {
        const uint16_t state = fPasswordCheck->getState();
        fPasswordGroup->setVisible((state & AClusterItem::kChecked) != 0);
        return static_cast<int16_t>(state);
    }
    default:
        return VQWorkNameDialog::commandStatus(command, value);
    }
}

ACommand* VQWorkNameSaveDialog::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case 10:
        return saveWork(getWorkName()) ? close() : gNoChangeCommand;
    case kList: {
        AString name;
        // A click on a listed work only copies its name into the name box. Nothing is saved until
        // OK, where the name is handled like a typed one.
        if (takeLinkHit(listRenderer(), &name))
            setWorkName(name.text());
        return gNoChangeCommand;
    }
    case kPasswordCheck:
        // The exclusive or flips the checked bit and leaves the enabled bit alone. The password
        // group is not touched here; commandStatus adjusts it.
        fPasswordCheck->setState(static_cast<uint16_t>(fPasswordCheck->getState() ^ AClusterItem::kChecked));
        postChange(0);
        return gNoChangeCommand;
    case kNameBox:
    case kPasswordBox:
    case kConfirmBox:
        return gNoChangeCommand;
    default:
        return VQWorkNameDialog::doMenuCommand(command, value);
    }
}

AString VQWorkNameSaveDialog::getWorkName()
{
    return getItem(kNameBox, 1)->getText();
}

void VQWorkNameSaveDialog::setWorkName(const char* text)
{
    getItem(kNameBox, 1)->setText(AString(text));
}

// An unchecked box or two empty boxes mean a save without a password, and that counts as success.
// One empty box is refused. Two different texts are refused too, and only the confirmation is
// cleared, so the first entry can be kept. The comparison is exact: "Abc" and "abc" differ. The
// output stays empty unless both texts agree.
bool VQWorkNameSaveDialog::takePassword(AString& password)
{
    password = AString("");
    if ((fPasswordCheck->getState() & AClusterItem::kChecked) == 0)
        return true;
    const AString typed = fPasswordBox->getText();
    const AString confirmation = fConfirmBox->getText();
    if (typed.length() == 0 && confirmation.length() == 0)
        return true;
    if (typed.length() == 0 || confirmation.length() == 0) {
        showWorkBox("MSG_RESEAU_WORKNAME_CONFIRMPASSE");
        return false;
    }
    if (std::strcmp(typed.text(), confirmation.text()) != 0) {
        showWorkBox("MSG_RESEAU_WORKNAME_DIFFERENTPASSE");
        fConfirmBox->setText(AString(""));
        return false;
    }
    password = typed;
    return true;
}

// Every question comes before the first change on disk: the name, the consent to replace, the
// password of the existing work, then the new password. Giving up at any of them leaves the saved
// works as they were.
int16_t VQWorkNameSaveDialog::saveWork(const AString& name)
{
    const APath user = gTheAppObject ? gTheAppObject->getWorkFolder() : APath();
    Frame1* frame = saveMainFrame();
    // A name that cannot be one line of the work-name list would come back under another
    // name: it is refused with those that name no single folder, before the disk changes.
    if (user.isEmpty() || !frame || !isListableWorkName(name.text())) {
        showWorkBox("MSG_RESEAU_WORKNAME_ERRCREATE");
        return 0;
    }
    const APath work(user, name.text());
    const bool link = isLinkPath(work);
    // A link counts as existing whatever exists() says of it, for instance when its target is
    // gone, so it goes through the replace question too.
    const bool existing = link || work.exists();
    if (existing) {
        // Only Yes (6) goes on; No and a closed box both return to the open dialog.
        if (messageBox(workText("MSG_RESEAU_WORKNAME_REPLACE").text(), kSaveCaption, 0x24) != 6)
            return 0;
        // A link is replaced as a link: nothing is read through it.
        if (!link && !frame->readWorkPasswordFile(work))
            return 0;
    }
    AString password;
    if (!takePassword(password))
        return 0;
    if (existing) {
        if (!replaceWork(user, name, password))
            return 0;
    } else {
        // makeWorkFolder returns 0 on success, unlike the save calls, where 0 is the failure.
        if (makeWorkFolder(work) != 0) {
            showWorkBox("MSG_RESEAU_WORKNAME_ERRCREATE");
            return 0;
        }
        if (!frame->saveUserWork(name, password)) {
            // The folder was made just above, so removing it takes away nothing older. If it
            // stayed, the next try would find an existing work under this name.
            removeWorkTree(work);
            return 0;
        }
    }
    showWorkBox("MSG_RESEAU_WORKNAME_SAVEOK");
    // A work chosen for restoring before this save is restored now, and its result becomes the
    // dialog's. If that fails, the dialog stays open although the save is done, and a second OK
    // finds the work existing and asks whether to replace it.
    if (fPendingName.length() > 0)
        return frame->restoreUserWork(fPendingName);
    return 1;
}

// For the work Alpha the steps are: save into .nouveau-Alpha, move Alpha to .ancien-Alpha, move
// .nouveau-Alpha to Alpha, remove .ancien-Alpha. Until the new save is complete, Alpha itself is
// not touched.
int16_t VQWorkNameSaveDialog::replaceWork(const APath& userFolder, const AString& name,
                                          const AString& password)
{
    const APath work(userFolder, name.text());
    const APath fresh = besideWork(userFolder, kNewPrefix, name);
    const APath old = besideWork(userFolder, kOldPrefix, name);
    // Left over by a save that stopped half-way.
    removeWorkTree(fresh);
    removeWorkTree(old);
    if (makeWorkFolder(fresh) != 0) {
        showWorkBox("MSG_RESEAU_WORKNAME_ERRCREATE");
        return 0;
    }
    // The frame is used without a test because saveWork has already refused to go on without one;
    // another caller would have to do the same.
    if (!saveMainFrame()->saveUserWorkInto(fresh, password)) {
        removeWorkTree(fresh);
        return 0;
    }
    if (moveWorkTree(work, old) != 0) {
        removeWorkTree(fresh);
        showWorkBox("MSG_RESEAU_WORKNAME_ERRCREATE");
        return 0;
    }
    if (moveWorkTree(fresh, work) != 0) {
        // The old work goes back to its name before the new folder is dropped.
        moveWorkTree(old, work);
        removeWorkTree(fresh);
        showWorkBox("MSG_RESEAU_WORKNAME_ERRCREATE");
        return 0;
    }
    // The old copy goes only now that the new work stands under its name.
    removeWorkTree(old);
    return 1;
}
