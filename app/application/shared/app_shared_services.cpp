// What the states, records and reader's files of the frame ask of the application object,
// answered by it: installed while the application object lives.
#include "app/application/media/app_media.h"
#include "app/application/navigation/app_nav.h"
#include "app/application/object/app.h"
#include "app/application/online/app_shared_online.h"
#include "app/application/shared/app_shared_panes.h"
#include "app/data/readerfiles/appclassVQ_netdocs.h"
#include "app/data/readerfiles/appdataVQ_saved.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appservices.h"
#include "app/frame/frame1.h"
#include "app/frame/statepane.h"
#include "app/install/installsettings.h"
#include "base/errors/berror.h"
#include "document/docbase/jqdocbase.h"
#include "document/model/gstyles.h"

namespace {

// The document table: each document's entry in data set 13.
constexpr int16_t kDocTable = 13;
// The unit the pane states' checks of the frame's items report.
const char kAppDataVQUnit[] = "appdataVQ";

// Answers the number stored for the code, or -1 when the table lacks it; a null name is looked up
// as the empty code. The contains test comes first, so the non-const [] behind the const_cast is
// reached only for a code already present and cannot add one to the table.
int16_t letterBaseIn(const AStringKeyMap& table, const char* name)
{
    AString code(name ? name : "");
    return table.contains(code) ? static_cast<int16_t>(const_cast<AStringKeyMap&>(table)[code]) : int16_t(-1);
}

// Holds no data of its own: each call reads the application object's members, or the installed
// services and settings, afresh. A store made, replaced or deleted later is therefore seen without
// installing this object again. No method tests gTheAppObject for null, so calls are valid only
// while the application object lives; the stores behind it are tested where they may not exist
// yet.
class ATheAppServices : public AAppServices
{
public:
    AString getVersionString() override { return gTheAppObject->getVersionString(); }
    AString getUserFileVersion() override { return gTheAppObject->getUserFileVersion(); }
    int16_t letterBase(const char* name) override { return letterBaseIn(gTheAppObject->fLetterBases, name); }
    int16_t letterBaseCD(const char* name) override
    {
        return letterBaseIn(gTheAppObject->fLetterBasesCD, name);
    }
    AString docTableField(int32_t entry, int16_t field) override
    {
        AString text;
        // Reads the member rather than calling TheApp::getDataManager, which reports an internal
        // error while there is no manager. Here a missing manager or table just leaves the text
        // empty.
        if (AVQDataManager* data = gTheAppObject->fDataManager)
            if (JQAccessor* table = data->getDataSet(kDocTable))
                table->getDocField(text, field, entry, 0);
        return text;
    }
    void traceState(const AppState* state, const char* label) override
    {
        gTheAppObject->traceState(state, label);
    }
    void bringToFront() override { gTheAppObject->bringToFront(); }
    bool hasAtlasLink() override { return gTheAppObject->fAtlasLink != nullptr; }
    bool isAtlasRunning() override
    {
        APanesService* panes = panesService();
        // More than a test: findAtlasWindow also brings an open atlas window forward. Without the
        // panes service or the link the answer is false and no window is touched.
        return panes && gTheAppObject->fAtlasLink && panes->findAtlasWindow(gTheAppObject->fAtlasLink);
    }
    void launchAtlas() override
    {
        if (APanesService* panes = panesService(); panes && gTheAppObject->fAtlasLink)
            panes->launchAtlas(gTheAppObject->fAtlasLink);
    }
    bool getDataSetField(AString& text, int16_t dataSet, int16_t base, int32_t entry, int16_t field) override
    {
        // Cleared before anything can return, so a caller that ignores the result never reads the
        // text of an earlier call.
        text = "";
        AVQDataManager* data = gTheAppObject->fDataManager;
        JQAccessor* set = data ? data->getDataSet(dataSet) : nullptr;
        if (!set)
            return false;
        // An entry the data set does not hold reads as missing.
        try {
            set->getTextField(text, base, entry, field);
        } catch (const AError&) {
            // The read may have filled part of the text before it threw; a false answer comes with
            // an empty text.
            text = "";
            return false;
        }
        return true;
    }
    void tellDamagedDataSetField(int16_t dataSet, int16_t base, int32_t entry, int16_t field) override
    {
        // Looks the set up as getDataSetField does, which swallows the read's error and answers
        // only false; this call is the separate step that tells of the damaged field. Without the
        // manager or the set nothing is told.
        AVQDataManager* data = gTheAppObject->fDataManager;
        if (JQAccessor* set = data ? data->getDataSet(dataSet) : nullptr)
            set->tellDamagedField(base, entry, field);
    }
    AVQLoSearchState* findSearch(int32_t key) override
    {
        AVQSavedSearchesFile* store = gTheAppObject->fSavedSearches;
        return store ? store->findSearch(key) : nullptr;
    }
    // A search made while there is no store is not registered.
    void registerSearch(AVQLoSearchState* search) override
    {
        if (AVQSavedSearchesFile* store = gTheAppObject->fSavedSearches)
            store->registerSearch(search->fKey, search);
    }
    void unregisterSearch(AVQLoSearchState* search) override
    {
        // TheApp::deleteSavedSearches clears fSavedSearches before it deletes the store, so a
        // state that unregisters during that deletion finds null here and does not reach into a
        // store being taken down.
        if (AVQSavedSearchesFile* store = gTheAppObject->fSavedSearches)
            store->unregisterSearch(search->fKey);
    }
    // The dock and its panes are the frame template's: an item of another kind is an
    // internal error. A pane number the dock's layout does not hold has nothing to show.
    void showDockPane(int16_t paneId) override
    {
        Frame1* frame = gTheAppObject->fFrame;
        if (!frame)
            return;
        // checkAlloc serves as a null check here: the cast gives null for an item that is no
        // cluster, and that is reported with this unit and line.
        AItemCluster* dock = checkAlloc(objectCast<AItemCluster>(frame->getItem(Frame1::kDockLCRPane)),
                                        kAppDataVQUnit, __LINE__);
        AClusterItem* item = dock->getItem(paneId);
        if (!item)
            return;
        AStatePane* pane = checkAlloc(dynamic_cast<AStatePane*>(item), kAppDataVQUnit, __LINE__);
        // An inactive pane is left as it is, neither shown nor refreshed.
        if (pane->isActive()) {
            pane->setVisible(1);
            pane->refresh();
        }
    }
    void saveReaderFiles() override
    {
        // Each call tests its own conditions, so this may be asked at any history step. The first
        // three write only when the reader keeps the history; the searches also need the main
        // history to be there still. The net documents do not depend on that preference, but need
        // both histories present and neither being read.
        gTheAppObject->saveSearchesOnQuit();
        gTheAppObject->saveHistoryOnQuit();
        gTheAppObject->saveFullHistoryOnQuit();
        gTheAppObject->saveNetDocs();
    }
    int16_t getParentalLevel() override { return gTheAppObject->getParentalLevel(); }
    bool isOnlineAccessAvailable() override { return gTheAppObject->isOnlineAccessAvailable(); }
    void showNetDialog(int16_t page) override { gTheAppObject->showNetDialog(page); }
    bool hasNetDialogPage(int16_t page) override
    {
        AOnlineService* online = onlineService();
        // Asks the service itself, without an account: no service means no page.
        return online && online->hasNetDialogPage(page);
    }
    bool setUpPreferences(AWindow* window) override { return gTheAppObject->setUpPreferences(window); }
    void stopMediaWindows() override { gTheAppObject->closeMediaWindows(); }
    bool pressMediaKey(int16_t key) override
    {
        AMediaWindow* media = gTheAppObject->fCurrentMediaWindow;
        return media && media->pressMediaKey(key);
    }
    void showRemarksDialog(const char* url, const char* title) override
    {
        gTheAppObject->showRemarksDialog(url, title);
    }
    void showRemarksForDocument(int32_t doc) override { gTheAppObject->showRemarksForDocument(doc); }
    void showNoteWindow(int32_t doc, int16_t kind, int32_t note, VQPane* pane) override
    {
        gTheAppObject->showNoteWindow(doc, kind, note, pane);
    }
    bool ensureMediaDisc(int32_t doc) override { return gTheAppObject->ensureMediaDisc(doc) != 0; }
    AString copyDataToTempFile(const ADataFileSpec& range, const char* extension) override
    {
        // A copy that fails leaves the sound to play from the disc: nothing is held.
        try {
            return TheApp::copyDataToTempFile(range, extension);
        } catch (const AError&) {
            return AString();
        }
    }

    // --- the main frame's openings and tool commands ---
    int16_t docDisplayKind(int32_t doc, int16_t defaultKind) override
    {
        return gTheAppObject->docDisplayKind(doc, defaultKind);
    }
    bool getDocRecord(int32_t doc, ADocRecord& out) override
    {
        AVQDataManager* data = gTheAppObject->fDataManager;
        // On false the caller's record is left unchanged. A negative number stands for no document
        // and never reaches the data manager.
        if (!data || doc < 0)
            return false;
        out = data->getDocRecord(doc);
        return true;
    }
    void openRoomCommand(int16_t room) override
    {
        // The room is opened by the same path as a link: its number becomes a command text,
        // wrapped in a link of kind "ssp" and dispatched with no further context.
        const AString target = TheApp::getRoomFSCommand(room);
        gTheAppObject->dispatchFSCommand(ALink(target.text(), "ssp", "", "", ""), nullptr, nullptr);
    }
    void openOnlineComplement(int16_t asPage) override { gTheAppObject->openOnlineComplement(asPage); }
    void openWebDirectory() override { gTheAppObject->openWebDirectory(); }
    void openUrlPane(const char* url, int16_t temporary, int16_t freeNavigation, int16_t leaveRoom) override
    {
        gTheAppObject->openUrlPane(url, temporary, freeNavigation, leaveRoom);
    }
    AString getHelpHomeUrl() override
    {
        // Empty while there is no product data manager, as for the assistance address below.
        return gProductDataManager ? gProductDataManager->getHelpHomeUrl() : AString();
    }
    AString getAssistanceUrl() override
    {
        return gProductDataManager ? gProductDataManager->getAssistUrl() : AString();
    }
    int16_t getConnectionMode() override
    {
        ANetAccess* access = netAccess();
        // Without a network access object the base class's default answer stands.
        return access ? access->getConnectionMode() : AAppServices::getConnectionMode();
    }
    bool isNetworkInstall() override { return gInstallSettings && gInstallSettings->fIsNetwork; }
    bool hasWorkFolder() override
    {
        if (!gInstallSettings)
            return false;
        const APath folder = gInstallSettings->getWorkFolder();
        // A folder that is set but not there on disk counts as none. The empty path is ruled out
        // first, so the disk is asked only about a real name.
        return !folder.isEmpty() && folder.isDirectory();
    }
    bool getSelectionFlag() override { return gTheAppObject->fSelectionFlag != 0; }
    // The frame's pop-ups.
    AStyleSheet* getStyleSheet(int32_t number) override
    {
        return gTheAppObject->fStyleSheets ? gTheAppObject->fStyleSheets->getStyleSheet(number) : nullptr;
    }
    JQAccessor* getDataSet(int16_t number) override
    {
        AVQDataManager* data = gTheAppObject->fDataManager;
        // Null both when there is no data manager and when it gives no such set; callers must test
        // the result.
        return data ? data->getDataSet(number) : nullptr;
    }
    AString getUpdateCheckUrl() override { return gTheAppObject->getUpdateCheckUrl(); }
    AFolderStore* getFolderStore() override { return gTheAppObject->fFolders; }
    // --- saved works of a network installation ---
    APath getWorkFolder() override { return gTheAppObject->getWorkFolder(); }
    APath readerFilePath(int16_t kind) override { return gTheAppObject->readerFilePath(kind); }
    APath getUserFilesFolder() override
    {
        // The same folder the searches and histories are made in, so files put here lie beside
        // them. Empty while there are no install settings.
        return gInstallSettings ? gInstallSettings->getNetworkUserFolder() : APath();
    }
    void saveReaderStore(int16_t kind) override { gTheAppObject->saveReaderStore(kind); }
    void releaseReaderStore(int16_t kind) override { gTheAppObject->releaseReaderStore(kind); }
    void loadReaderStore(int16_t kind) override { gTheAppObject->loadReaderStore(kind); }
    void saveHistoriesInto(const APath& folder) override { gTheAppObject->saveHistoriesInto(folder); }
};

// One object for the whole program. installServices hands out its address and nothing deletes it.
ATheAppServices gServices;

// Tells the net-document store which documents are still in use. Unlike the services above, both
// answers test gTheAppObject. An answer from holds is complete only while loaded is true: before
// that, a folder store or history not yet made counts as holding nothing, and a history being read
// may not name all its documents yet.
class ATheAppNetDocHolders : public ANetDocHolders
{
public:
    bool loaded() override { return gTheAppObject && gTheAppObject->netDocsLoaded(); }
    bool holds(int32_t key) override { return gTheAppObject && gTheAppObject->holdsNetDoc(key); }
};

ATheAppNetDocHolders gNetDocHolders;

} // namespace

// Switching on installs the services alone; the net-document holders follow later, from
// loadHistoryFiles. Switching off takes both away, so no call reaches an application object that
// is going.
void TheApp::installServices(bool on)
{
    setAppServices(on ? &gServices : nullptr);
    if (!on)
        setNetDocHolders(nullptr);
}

// Called at the end of loadHistoryFiles, once the searches and both histories have been made, so
// the holders are not consulted before there is anything to ask.
void TheApp::installNetDocHolders()
{
    setNetDocHolders(&gNetDocHolders);
}
