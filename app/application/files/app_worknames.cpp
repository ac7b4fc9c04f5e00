// The work names of a network installation: one folder per name under the work-names
// root, the current name for the run, and the reader's files a saved work holds.
#include "app/application/object/app.h"
#include "app/data/readerfiles/appdataVQ_saved.h"
#include "app/frame/appclass_files.h"
#include "app/frame/appservices.h"
#include "app/install/installsettings.h"
#include "app/install/productidentity.h"
#include "app/notes/Postit.h"
#include "app/work/workfolders.h"
#include "document/docbase/jqdocbase.h"

namespace {

const char kNameCaption[] = "Nom d'utilisateur incorrect";

void showNameMessage(TheApp& app, const char* key)
{
    AString text;
    if (gDocBase)
        gDocBase->userString(text, key);
    app.messageBox(text.text(), kNameCaption, 0x40);
}

APath workRoot()
{
    return gInstallSettings ? gInstallSettings->getWorkFolder() : APath();
}

} // namespace

bool TheApp::workNameExists(const AString& name)
{
    const APath root = workRoot();
    // A name that is no plain folder name would name another place than a user's folder.
    if (root.isEmpty() || !root.exists() || !isPlainFolderName(name.text()))
        return false;
    // A file of that name is no user's folder: works could never be saved under it.
    return APath(root, name.text()).isDirectory() != 0;
}

int16_t TheApp::selectWorkName(const AString& name)
{
    if (workNameExists(name)) {
        fWorkName = name;
        return 1;
    }
    showNameMessage(*this, "MSG_RESEAU_USERNAME_UNKNOWN");
    return 0;
}

int16_t TheApp::createWorkName(const AString& name)
{
    if (workNameExists(name)) {
        showNameMessage(*this, "MSG_RESEAU_USERNAME_EXISTYET");
        return 0;
    }
    const APath root = workRoot();
    if (root.isEmpty() || !isPlainFolderName(name.text()) || makeWorkFolder(APath(root, name.text())) != 0) {
        showNameMessage(*this, "MSG_RESEAU_USERNAME_ERRCREATE");
        return 0;
    }
    return selectWorkName(name);
}

APath TheApp::getWorkFolder()
{
    const APath root = workRoot();
    if (root.isEmpty() || !root.exists() || fWorkName.length() == 0)
        return APath();
    return APath(root, fWorkName.text());
}

APath TheApp::readerFilePath(int16_t kind)
{
    if (!gInstallSettings)
        return APath();
    const char* const names[] = {gNetAccountFileName.text(),  gNetDocsFileName.text(),
                                 gPrefsFileName.text(),       gFoldersFileName.text(),
                                 gNotesFileName.text(),       gSavedSearchesFileName.text(),
                                 gFullHistoryFileName.text(), gHistoryFileName.text()};
    if (kind < 0 || kind > kReaderHistory)
        return APath();
    // A network installation keeps all of them in the reader's network folder.
    if (gInstallSettings->fIsNetwork)
        return APath(gInstallSettings->getNetworkUserFolder(), names[kind]);
    switch (kind) {
    case kReaderAccount:
        return APath(gInstallSettings->getUserFilesFolder(), names[kind]);
    case kReaderPrefs:
        return getUserFolder().length() > 0 ? APath(APath(getUserFolder().text()), names[kind]) : APath();
    default:
        return APath(gInstallSettings->getNetworkUserFolder(), names[kind]);
    }
}

void TheApp::saveReaderStore(int16_t kind)
{
    switch (kind) {
    case kReaderAccount:
        saveNetInfo();
        break;
    case kReaderNetDocs:
        saveNetDocs();
        break;
    case kReaderPrefs:
        savePrefs();
        break;
    case kReaderFolders:
        saveFolders();
        break;
    case kReaderNotes:
        if (fNotes)
            fNotes->saveOrTell();
        break;
    default:
        break;
    }
}

void TheApp::releaseReaderStore(int16_t kind)
{
    switch (kind) {
    case kReaderAccount:
        saveNetInfo();
        deleteNetInfo();
        break;
    case kReaderNetDocs:
        deleteNetDocs();
        break;
    case kReaderPrefs:
        deletePrefs();
        break;
    case kReaderFolders:
        deleteFolders();
        break;
    case kReaderNotes:
        deleteNotes();
        break;
    case kReaderSavedSearches:
        deleteSavedSearches();
        break;
    case kReaderFullHistory:
        deleteFullHistory();
        break;
    case kReaderHistory:
        deleteHistory();
        break;
    default:
        break;
    }
}

void TheApp::loadReaderStore(int16_t kind)
{
    switch (kind) {
    case kReaderAccount:
        loadNetInfo();
        break;
    case kReaderNetDocs:
        loadNetDocs();
        break;
    case kReaderPrefs:
        loadPrefs();
        break;
    case kReaderFolders:
        loadFolders();
        break;
    case kReaderNotes:
        loadNotes();
        break;
    // The restored files are read: made empty, a restored work would come back without
    // its histories.
    case kReaderSavedSearches:
        loadSavedSearches(1, 0);
        break;
    case kReaderFullHistory:
        loadFullHistory(1, 0);
        break;
    case kReaderHistory:
        loadHistory(1, 0);
        break;
    default:
        break;
    }
}

void TheApp::saveHistoriesInto(const APath& folder)
{
    // The histories' states find their searches in this file: without it a restored work
    // could not bring the histories back.
    if (fSavedSearches)
        fSavedSearches->saveAs(folder, nullptr);
    if (fHistory)
        fHistory->saveAs(folder, nullptr);
    if (fFullHistory)
        fFullHistory->saveAs(folder, nullptr);
}
