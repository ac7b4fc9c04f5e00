// The calling points of the previous version's take-over: the account after its object
// is loaded, and each reader's file after its store is loaded. Nothing is taken over once
// the start-up has marked the previous version handled.
#include "app/application/files/recupPrev.h"
#include "app/application/object/app.h"
#include "app/application/online/app_shared_online.h"
#include "app/data/readerfiles/appclassVQ_netdocs.h"
#include "app/data/readerfiles/appdataVQ_settings.h"
#include "app/folders/dossier.h"
#include "app/frame/appservices.h"
#include "app/install/installsettings.h"
#include "app/notes/Postit.h"
#include "document/docbase/jqdocbase.h"
#include "framework/files/fextras.h"

#include <functional>
#include <string>

namespace {

constexpr int32_t kInformationBox = 64;

APath userFilesFolder()
{
    return gInstallSettings ? gInstallSettings->getUserFilesFolder() : APath();
}

// Runs the import of the previous version's file of that template. One that fails (the
// disk full as the converted file is written) is told, and the caller loads its store
// again all the same from what this version has: the previous folder is only read, and
// the take-over is tried again at the next start. The error left the store unloaded.
// Answers whether the import ran through.
bool importOrTell(const char* nameTemplate, const std::function<void()>& import)
{
    try {
        AFileErrorsToCaller toCaller;
        import();
        return true;
    } catch (const AJQError&) {
        if (!gTheAppObject)
            return false;
        const std::string text = std::string("Vastoria n'a pas pu reprendre le fichier ") +
                                 recupPrevFileName(nameTemplate).text() +
                                 " de la version pr\xE9"
                                 "c\xE9"
                                 "dente : " +
                                 AFileErrorsToCaller::cause() + ".";
        gTheAppObject->messageBox(text.c_str(), "Fichier de configuration", kInformationBox);
        return false;
    }
}

} // namespace

void TheApp::takeOverPreviousAccount()
{
    AOnlineService* service = onlineService();
    if (!fNetInfo || !service || service->recoveredMark(fNetInfo) != 0)
        return;
    const APath previous = getRecupPrevFolder();
    const APath user = userFilesFolder();
    if (!recupPrevHasNetInfo(previous, user) || !service->saveAccount(fNetInfo))
        return;
    deleteNetInfo();
    int32_t pagesFailed = 0;
    const bool imported =
        importOrTell(kRecupPrevNetInfo, [&] { pagesFailed = recupPrevImportNetInfo(previous, user); });
    if (imported && pagesFailed != 0) {
        AString text;
        AString failure;
        if (gDocBase) {
            gDocBase->userString(text, "MSG_RECUPPREV");
            gDocBase->userString(failure, "MSG_BAD_RECUPPREV_APPNETFILE");
        }
        text += failure;
        messageBox(text.text(), "Fichier de configuration", kInformationBox);
    }
    loadNetInfo();
    // Every read of the account file marks the reader identified, which would undo the
    // import's clearing at once: the carried-over account stays unidentified until the
    // reader logs in to the service.
    if (fNetInfo && service->recoveredMark(fNetInfo) != 0)
        service->clearIdentified(fNetInfo);
}

void TheApp::takeOverPreviousFile(int16_t kind)
{
    const APath previous = getRecupPrevFolder();
    const APath user = userFilesFolder();
    // The store as loaded is written before the take-over replaces its file: a disk that
    // refuses it is told once, by the store's own box, and the store stays loaded as it is,
    // the take-over left to a start with room (an import onto that disk would only fail and
    // be told again).
    switch (kind) {
    case kReaderNetDocs:
        if (fNetDocs && fNetDocs->fImported == 0 && recupPrevHasNetDocs(previous, user) &&
            fNetDocs->saveOrTell()) {
            deleteNetDocs();
            importOrTell(kRecupPrevNetDocs, [&] { recupPrevImportNetDocs(previous, user); });
            loadNetDocs();
        }
        break;
    case kReaderPrefs:
        if (fSettings && fSettings->fPrevImported == 0 && recupPrevHasPrefs(previous, user) &&
            fSettings->saveOrTell()) {
            deletePrefs();
            importOrTell(kRecupPrevPrefs, [&] { recupPrevImportPrefs(previous, user); });
            loadPrefs();
        }
        break;
    case kReaderFolders:
        if (fFolders && fFolders->fPrevFoldersImported == 0 && recupPrevHasFolders(previous, user) &&
            fFolders->saveOrTell()) {
            deleteFolders();
            importOrTell(kRecupPrevFolders, [&] { recupPrevImportFolders(previous, user); });
            loadFolders();
        }
        break;
    case kReaderNotes:
        // The previous notes join the loaded ones, which are written with the mark inside
        // the import, so that a disk that refuses them is the take-over's box. Refused, the
        // merge is dropped unwritten: the store is read again as its file holds it, and the
        // take-over waits for a start with room.
        if (fNotes && fNotes->fPrevNotesImported == 0 && recupPrevHasNotes(previous, user, fNotes) &&
            fNotes->saveOrTell()) {
            if (!importOrTell(kRecupPrevNotes, [&] {
                    recupPrevImportNotes(previous, user, fNotes);
                    fNotes->save();
                }))
                fNotes->fReadOnly = 1;
            deleteNotes();
            loadNotes();
        }
        break;
    default:
        break;
    }
}
