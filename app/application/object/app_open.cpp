// The second stage of the start-up, once the frame window is shown: the start-up
// services, the browser engine, the letter bases and the five named index bases, then the main frame on the
// next turn of the event loop. Also the reader's stores that the services load, save and
// delete.
#include <cstdlib>

#include "app/application/media/dictionarydll.h"
#include "app/application/navigation/app_nav.h"
#include "app/application/navigation/app_search_phonem.h"
#include "app/application/object/app.h"
#include "app/data/readerfiles/appclassVQ_netdocs.h"
#include "app/data/readerfiles/appdataVQ_requests.h"
#include "app/data/readerfiles/appdataVQ_settings.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appservices.h"
#include "app/install/download.h"
#include "app/install/installsettings.h"
#include "app/install/productidentity.h"
#include "app/notes/Postit.h"
#include "base/errors/berror.h"
#include "base/errors/pathlog.h"
#include "document/docbase/jqdocbase.h"

namespace {

// The number as the C library reads it, cut to its low 16 bits; 0 or less sets no limit.
int16_t searchRequestCapacity(const AString& text)
{
    return static_cast<int16_t>(std::atoi(text.text()));
}

} // namespace

void TheApp::openData()
{
    setUserFileVersion(gInstallSettings->readKey("VersionData").text());
    startServices();
    // Only a quit decided at the disc prompt leaves the services without a data manager.
    if (!fDataManager)
        return;
    // The reader's post-its, once the data manager can resolve their documents.
    loadNotes();
    takeOverPreviousFile(kReaderNotes);
    startBrowser();
    // The connection state is the online layer's: without it installed there is no
    // account to set.
    if (netAccess())
        SetupConnectionStatus(0, nullptr);
    createAtlasLink();
    makeThemeLabels();
    loadLetterBases(docBaseUserString("LETTERBASE").text());
    if (gInstallSettings->fInstallCD)
        loadLetterBasesCD(docBaseUserString("LETTERBASECD").text());
    // A base the description lacks raises the document base's error here: the bases
    // opened so far stay, and no main frame is loaded.
    fFsSalleBase = checkAlloc(new JQAbpBase(gDocBase, "FSSALLEABP"), kAppUnit, 1560);
    fFsSalleOngletBase = checkAlloc(new JQAbpBase(gDocBase, "FSSALLEONGLETABP"), kAppUnit, 1561);
    fClassifBase = checkAlloc(new JQAbpBase(gDocBase, "CLASSIFABP"), kAppUnit, 1562);
    fFsAtlasBase = checkAlloc(new JQAbpBase(gDocBase, "FSATLASABP"), kAppUnit, 1563);
    fFsHotspotBase = checkAlloc(new JQAbpBase(gDocBase, "FSHOTSPOTABP"), kAppUnit, 1564);
    ALoadFrameCmd* command = checkAlloc(initObject(new ALoadFrameCmd(this, "")), kAppUnit, 1570);
    doCommand(command);
}

void TheApp::startServices()
{
    // The application's own log, apart from the framework's trace log; a log that cannot
    // be made leaves the online writers silent.
    openLog("vqnet.log");
    if (!makeDataManager(gDocBase))
        return;
    loadStyleSheets();
    installRowServices();
    setCopyrightText(docBaseUserString("COPYRIGHT_WIN"));
    loadRelevanceSettings();
    loadNetDocs();
    takeOverPreviousFile(kReaderNetDocs);
    loadPrefs();
    takeOverPreviousFile(kReaderPrefs);
    loadPackageVersions();
    if (gInstallSettings->fHasNetworkMarker)
        openRefDb();
    // The link tells the reader itself when the library cannot be opened; the run goes on
    // without a dictionary.
    gDictionaryDll = checkAlloc(new ADictionaryDll(), kAppUnit, 1440);
    gDictionaryDll->open();
    fSearchRequests = checkAlloc(new ASearchRequestList(searchRequestCapacity(docBaseUserString("MAXSIREQ"))),
                                 kAppUnit, 1450);
    // The sound-alike words of searches that find nothing: the phonetic data set's
    // headwords.
    fPhoneticSearch = checkAlloc(new APhonemLookup(1, 11, 0), kAppUnit, 1451);
    // Files the previous run listed are deleted now; this run's are listed afresh.
    gTempFileLog = checkAlloc(new APathLog("vqfiles.txt"), kAppUnit, 1410);
}

void TheApp::loadPrefs()
{
    deletePrefs();
    if (gInstallSettings && gInstallSettings->fIsNetwork)
        fSettings = checkAlloc(
            new AVQSettingsFile(gInstallSettings->getNetworkUserFolder(), gPrefsFileName.text(), 0, "", 0),
            kAppUnit, 1419);
    else
        fSettings = checkAlloc(new AVQSettingsFile(gPrefsFileName.text(), 0, "", 0), kAppUnit, 1420);
}

void TheApp::savePrefs()
{
    if (fSettings)
        fSettings->saveOrTell();
}

void TheApp::deletePrefs()
{
    // The store writes itself as it goes; a save that fails here is told (a destructor
    // only logs it).
    if (fSettings)
        fSettings->saveOrTell();
    delete fSettings;
    fSettings = nullptr;
}

void TheApp::loadPackageVersions()
{
    APath folder = gInstallSettings->fIsNetwork ? gInstallSettings->getNetworkUserFolder()
                                                : gInstallSettings->getUserFilesFolder();
    fVersion = checkAlloc(new APackageVersions(folder, gPackageStateFileName.text(), 0, 0), kAppUnit, 1430);
    // The update folder is the person's own, beside the reader's files: an installation is
    // not theirs to write. A failure to make it is no reason to stop.
    APath updates = folder.isEmpty() ? APath() : APath(folder, "vqmaj");
    if (!updates.isEmpty() && !updates.exists())
        updates.makeDirectory();
    fVersion->setTempFolder(ATempFolder());
    fVersion->setUserFolder(AUserFolder());
    fVersion->setUpdateFolder(updates);
    // A state that cannot be written (a full disk) is told; the reader starts on it all the
    // same.
    fVersion->saveOrTell();
}

void TheApp::savePackageVersions()
{
    if (fVersion)
        fVersion->saveOrTell();
}

void TheApp::deletePackageVersions()
{
    delete fVersion;
    fVersion = nullptr;
}

void TheApp::loadNetDocs()
{
    deleteNetDocs();
    fNetDocs = checkAlloc(
        new AVQDataFile(gInstallSettings->getNetworkUserFolder(), gNetDocsFileName.text(), 0, "", 0),
        kAppUnit, 1415);
}

void TheApp::deleteNetDocs()
{
    // The file writes itself as it goes, dropping the entries no store holds; a save that
    // fails here is told (a destructor only logs it).
    AVQDataFile* store = fNetDocs;
    if (store)
        store->saveOrTell();
    fNetDocs = nullptr;
    delete store;
}

void TheApp::saveUserFiles()
{
    saveNetDocs();
    savePrefs();
    savePackageVersions();
    saveFolders();
    saveSearchesOnQuit();
    saveHistoryOnQuit();
    saveFullHistoryOnQuit();
    saveNetInfo();
    // The notes after the other files.
    saveNotes();
}

void TheApp::deleteUserFiles()
{
    deleteNotes();
    deletePrefs();
    deletePackageVersions();
    deleteNetInfo();
    deleteFolders();
    deleteHistory();
    deleteFullHistory();
    // Nothing else releases the saved searches: they go last, once no history state
    // names them any more.
    deleteSavedSearches();
}
