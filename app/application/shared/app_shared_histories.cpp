// The reader's history files: the saved searches, the navigation history and the full
// history, made when the main frame opens, read only when the last run ended their reading
// cleanly, and saved after each history step.
#include "app/application/object/app.h"
#include "app/data/readerfiles/appclassVQ_netdocs.h"
#include "app/data/readerfiles/appdataVQ_saved.h"
#include "app/data/readerfiles/appdataVQ_settings.h"
#include "app/folders/dossier.h"
#include "app/frame/appclass_files.h"
#include "app/frame/appservices.h"
#include "app/install/installsettings.h"
#include "app/install/productidentity.h"
#include "base/errors/berror.h"

namespace {

// The reader's preference: keep the history from one run to the next.
constexpr int32_t kKeepHistorySetting = 1003;

APath userFolder()
{
    return gInstallSettings->getNetworkUserFolder();
}

// Reads the file between the guard setting's "0" and "1": a run that ends during the
// reading leaves "0", and the next start reads none of the three files.
template <class F> void guardedLoad(F& file, const char* guard, int16_t load, int16_t alternate)
{
    if (!load)
        return;
    gInstallSettings->writeSetting(guard, "0");
    if (alternate)
        file.loadAlternate();
    else
        file.load();
    gInstallSettings->writeSetting(guard, "1");
}

} // namespace

void TheApp::loadSavedSearches(int16_t load, int16_t alternate)
{
    fSavedSearches =
        checkAlloc(new AVQSavedSearchesFile(userFolder(), gSavedSearchesFileName.text(), 0), kAppUnit, 1810);
    guardedLoad(*fSavedSearches, "ValidHistoQuit", load, alternate);
}

void TheApp::loadHistory(int16_t load, int16_t alternate)
{
    fHistory = checkAlloc(new AVQHistoryFile(userFolder(), gHistoryFileName.text(), "ValidHistoQuit", 0),
                          kAppUnit, 1811);
    guardedLoad(*fHistory, "ValidHistoQuit", load, alternate);
}

void TheApp::loadFullHistory(int16_t load, int16_t alternate)
{
    fFullHistory =
        checkAlloc(new AVQFullHistoryFile(userFolder(), gFullHistoryFileName.text(), "ValidFullHistoQuit", 0),
                   kAppUnit, 1812);
    guardedLoad(*fFullHistory, "ValidFullHistoQuit", load, alternate);
}

void TheApp::deleteSavedSearches()
{
    // The states the store deletes leave a registry that is no longer there.
    AVQSavedSearchesFile* store = fSavedSearches;
    fSavedSearches = nullptr;
    delete store;
}

// The member goes first: nothing the deletion reaches finds a history half taken down.
void TheApp::deleteHistory()
{
    AVQHistoryFile* history = fHistory;
    fHistory = nullptr;
    delete history;
}

void TheApp::deleteFullHistory()
{
    AVQFullHistoryFile* history = fFullHistory;
    fFullHistory = nullptr;
    delete history;
}

bool TheApp::keepsHistory()
{
    return fSettings && fSettings->get(kKeepHistorySetting) != 0;
}

bool TheApp::readingStateFiles()
{
    return (fHistory && fHistory->fLoading) || (fFullHistory && fFullHistory->fLoading);
}

// Once the main frame has gone, its states have let their searches go: the store would
// be written empty over the searches the history files name. Nor is it written for each
// state the history files push while they are read.
void TheApp::saveSearchesOnQuit()
{
    if (keepsHistory() && fSavedSearches && !fSavedSearches->fLoading && mainHistory() &&
        !readingStateFiles())
        fSavedSearches->saveOrTell();
}

void TheApp::saveHistoryOnQuit()
{
    if (keepsHistory() && fHistory && !fHistory->fLoading)
        fHistory->saveOrTell();
}

void TheApp::saveFullHistoryOnQuit()
{
    if (keepsHistory() && fFullHistory && !fFullHistory->fLoading)
        fFullHistory->saveOrTell();
}

void TheApp::saveNetDocs()
{
    if (fNetDocs && fHistory && fFullHistory && !readingStateFiles())
        fNetDocs->saveOrTell();
}

void TheApp::loadHistoryFiles()
{
    const int16_t load = keepsHistory() && fValidHistoQuit != 0 ? 1 : 0;
    loadSavedSearches(load, 0);
    loadHistory(load, 0);
    loadFullHistory(load, 0);
    installNetDocHolders();
}

bool TheApp::netDocsLoaded()
{
    return fFolders && fHistory && fFullHistory && !readingStateFiles();
}

bool TheApp::holdsNetDoc(int32_t key)
{
    // Going back reaches the history's states too: an entry either history names stays,
    // and so does one that a folder holds.
    return (fFolders && fFolders->isInAnyFolder(key, 1)) || (fHistory && fHistory->refersToDocument(key)) ||
           (fFullHistory && fFullHistory->refersToDocument(key));
}
