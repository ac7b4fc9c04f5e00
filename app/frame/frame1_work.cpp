// The main frame's side of a network installation's saved works: it opens the work-name
// dialogs, checks and writes a work's password file, and copies the reader's files into a
// work folder and back.
#include "app/frame/appservices.h"
#include "app/frame/frame1.h"
#include "app/work/workfolders.h"
#include "app/work/workmessages.h"
#include "app/work/worknamedlg.h"
#include "base/errors/berror.h"
#include "framework/application/fappli.h"
#include "framework/components/dobject.h"
#include "framework/files/fresourc.h"
#include "platform/kernel/kernel_file.h"
#include "platform/kernel/paths.h"
#include "platform/net/passwordhash.h"

#include <memory>
#include <string>

namespace {

const char kPasswordFile[] = "passewd.db";
const char kOthersWorkText[] =
    "Ce travail appartient \xE0 un autre utilisateur et n'est pas prot\xE9g\xE9 par un "
    "mot de passe : il ne peut pas \xEAtre restaur\xE9.";

// Whether the work's password file holds a password (a file that cannot be read counts as
// one: the password check then refuses the work).
bool holdsPassword(const APath& work)
{
    AString stored;
    return !readWholeFile(APath(work, kPasswordFile), stored) || stored.length() > 0;
}

// The file's name, " : " and the failed-copy message.
void showCopyFailure(const APath& file)
{
    const std::string text =
        std::string(file.name().text()) + " : " + workText("MSG_RESEAU_WORKNAME_ERRSAVE").text();
    showWorkBoxText(AString(text.c_str()));
}

// A copy of the file made beside the destination, to be put in its place in one step (a
// destination the person linked elsewhere stays a link). Dropped uncommitted, the copy
// goes; 0 when the copy is made.
int32_t copyBeside(const APath& from, const APath& to, std::unique_ptr<VqFileReplacement>* replacement)
{
    std::string target;
    if (to.isEmpty() || !VqLinuxPathOf(to.text(), &target))
        return 106;
    // A new file is the owner's alone, whatever the umask (the work may lie on a share); an
    // existing one keeps its own.
    *replacement = std::make_unique<VqFileReplacement>(target, 0600);
    const std::string aside = (*replacement)->newWindowsFile();
    return aside.empty() ? 106 : from.copyTo(APath(aside.c_str()));
}

// Copies the file beside the destination, then puts it in the destination's place; the
// destination is whole at every moment. 0 when done.
int32_t copyReplacing(const APath& from, const APath& to)
{
    std::unique_ptr<VqFileReplacement> replacement;
    int32_t code = copyBeside(from, to, &replacement);
    if (code == 0 && !replacement->commit())
        code = 106;
    return code;
}

// One file copied between the two folders; 1 when done or when there is nothing to copy.
int16_t copyUserFile(const APath& fromFolder, const APath& toFolder, const AString& fileName)
{
    if (fromFolder.isEmpty() || toFolder.isEmpty() || !isPlainFolderName(fileName.text()))
        return 0;
    const APath source(fromFolder, fileName.text());
    // A source that is a link is not read through.
    if (isLinkPath(source) || !source.exists())
        return 1;
    if (copyReplacing(source, APath(toFolder, fileName.text())) == 0)
        return 1;
    showCopyFailure(source);
    return 0;
}

// The work's copy of a reader's file, when it holds one that is no link.
bool holdsCopy(const APath& work, const APath& target)
{
    if (target.isEmpty())
        return false;
    const APath saved(work, target.name().text());
    return saved.exists() && !isLinkPath(saved);
}

template <class T> T* loadAs(AComponent* parent, const char* name, int32_t line)
{
    AComponent* built = loadComponent(parent, name, 0);
    return checkAlloc(built ? objectCast<T>(built) : nullptr, kFrame1Unit, line);
}

} // namespace

void Frame1::showIdentificationDialog(int16_t kind)
{
    auto* dialog = loadAs<VQIdentificationDialog>(this, "Identification", __LINE__);
    dialog->setMessage(workText("MSG_RESEAU_USERNAME"));
    dialog->setKind(kind);
    dialog->center(true, nullptr);
    dialog->show();
}

void Frame1::showWorkNameDialog(int16_t kind, const AString& pendingName)
{
    if (AWindow* folders = fFoldersWindow) {
        ACommand* closing = folders->close();
        if (closing && closing != gNoChangeCommand && gApp)
            gApp->performCommand(closing);
    }
    VQWorkNameDialog* dialog = nullptr;
    AString message;
    if (kind == 1) {
        dialog = loadAs<VQWorkNameSaveDialog>(this, "WorkNameSave", __LINE__);
        message = workText("MSG_RESEAU_WORKNAME_SAVE");
    } else {
        dialog = loadAs<VQWorkNameRestoreDialog>(this, "WorkNameRestore", __LINE__);
        message = workText("MSG_RESEAU_WORKNAME_RESTORE");
    }
    dialog->setMessage(message);
    dialog->setKind(kind);
    dialog->setPendingName(pendingName);
    dialog->center(true, nullptr);
    dialog->show();
}

int16_t Frame1::readWorkPasswordFile(const APath& folder)
{
    AString stored;
    // A file that cannot be read guards its work as well as one that can: nobody opens it.
    if (!readWholeFile(APath(folder, kPasswordFile), stored))
        return 0;
    if (stored.length() == 0)
        return 1;
    if (!gApp)
        return 0;
    gApp->fModalResult = 0;
    auto* dialog = loadAs<AWorkNamePasswdDlg>(this, "WorkNamePasswd", __LINE__);
    const std::string prompt =
        std::string(folder.name().text()) + workText("MSG_RESEAU_WORKNAME_PASSEWORD").text();
    dialog->setPrompt(prompt.c_str());
    dialog->setPassword(stored);
    dialog->center(true, nullptr);
    dialog->show();
    return gApp->runModalWait() == 2 ? 1 : 0;
}

int32_t Frame1::writeWorkPasswordFile(const APath& folder, const AString& password)
{
    // The file keeps the salted hash, never the password itself.
    const std::string line = password.length() > 0 ? VqHashPassword(password.text()) : std::string();
    if (password.length() > 0 && line.empty())
        return 106;
    return replaceWholeFile(APath(folder, kPasswordFile), line.data(), line.size());
}

int16_t Frame1::saveUserWork(const AString& name, const AString& password)
{
    const APath user = appServices().getWorkFolder();
    if (user.isEmpty() || !isPlainFolderName(name.text()))
        return 0;
    return saveUserWorkInto(APath(user, name.text()), password);
}

int16_t Frame1::saveUserWorkInto(const APath& folder, const AString& password)
{
    if (folder.isEmpty() || !folder.exists() || isLinkPath(folder))
        return 0;
    AAppServices& services = appServices();
    if (writeWorkPasswordFile(folder, password) != 0) {
        showCopyFailure(APath(folder, kPasswordFile));
        return 0;
    }
    for (int16_t kind = 0; kind < kReaderFileCount; ++kind) {
        // The copy holds what the reader has now.
        services.saveReaderStore(kind);
        const APath source = services.readerFilePath(kind);
        if (!source.isEmpty() && !saveUserFileToWork(folder, source.name()))
            return 0;
    }
    // The histories write themselves into the work: what they hold now is what it keeps.
    services.saveHistoriesInto(folder);
    return 1;
}

int16_t Frame1::restoreUserWork(const AString& name)
{
    AAppServices& services = appServices();
    const APath user = services.getWorkFolder();
    if (user.isEmpty() || !isPlainFolderName(name.text()))
        return 0;
    const APath work(user, name.text());
    // A work folder that is a link is not read through.
    if (!work.exists() || isLinkPath(work))
        return 0;
    // Anyone may type another's user name: another user's work opens only to its password.
    if ((isOthersPath(user) || isOthersPath(work)) && !holdsPassword(work)) {
        showWorkBoxText(AString(kOthersWorkText));
        return 0;
    }
    if (!readWorkPasswordFile(work))
        return 0;
    for (int16_t kind = 0; kind < kReaderFileCount; ++kind) {
        const APath target = services.readerFilePath(kind);
        if (target.isEmpty())
            continue;
        const APath saved(work, target.name().text());
        if (!saved.exists() || isLinkPath(saved))
            continue;
        services.releaseReaderStore(kind);
        const int16_t copied = restoreUserFileFromWork(work, target.name());
        services.loadReaderStore(kind);
        if (!copied)
            return 0;
    }
    if (!restoreHistoryGroup(work))
        return 0;
    showWorkBox("MSG_RESEAU_WORKNAME_RESTOREOK");
    return 1;
}

int16_t Frame1::saveUserFileToWork(const APath& work, const AString& fileName)
{
    return copyUserFile(appServices().getUserFilesFolder(), work, fileName);
}

int16_t Frame1::restoreUserFileFromWork(const APath& work, const AString& fileName)
{
    return copyUserFile(work, appServices().getUserFilesFolder(), fileName);
}

int16_t Frame1::restoreHistoryGroup(const APath& work)
{
    AAppServices& services = appServices();
    const int16_t group[] = {kReaderSavedSearches, kReaderFullHistory, kReaderHistory};
    // The states of the histories name their searches by key: one file without the others
    // would bring back states that find nothing.
    for (int16_t kind : group)
        if (!holdsCopy(work, services.readerFilePath(kind)))
            return 1;
    // The three are copied beside the reader's files before anything is dropped: a copy
    // that fails leaves the reader the histories he has.
    std::unique_ptr<VqFileReplacement> copies[3];
    for (int i = 0; i < 3; ++i) {
        const APath target = services.readerFilePath(group[i]);
        const APath saved(work, target.name().text());
        if (copyBeside(saved, target, &copies[i]) != 0) {
            showCopyFailure(saved);
            return 0;
        }
    }
    // The chains the old files held go with them; the files read fill them again.
    deleteHistories();
    for (int16_t kind : {kReaderHistory, kReaderFullHistory, kReaderSavedSearches})
        services.releaseReaderStore(kind);
    int16_t restored = 1;
    for (int i = 0; i < 3; ++i) {
        if (!copies[i]->commit()) {
            showCopyFailure(services.readerFilePath(group[i]));
            restored = 0;
        }
        services.loadReaderStore(group[i]);
    }
    if (fHistoryHead)
        setCurrentState(fHistoryHead);
    else
        doToolCommand(0, 0);
    return restored;
}
