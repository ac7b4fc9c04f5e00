// What the states, records and reader's files of the frame ask of the application object.
// The application installs its implementation at start-up; without one, each answer is
// that of an application with no data loaded and no tracing, over the installation
// settings when they are made.
#pragma once

#include "base/files/bstream.h"
#include "base/strings/bstring.h"

#include <cstdint>

class ADataFileSpec;
class AFolderStore;
class AWindow;
class AStyleSheet;
class JQAccessor;
class ADocRecord;
class AFrameHistory;
class AppState;
class AVQLoSearchState;
class VQPane;

// The reader's files that a saved work holds besides the histories, in the order they are
// saved.
enum AReaderFileKind : int16_t {
    kReaderAccount,
    kReaderNetDocs,
    kReaderPrefs,
    kReaderFolders,
    kReaderNotes,
    kReaderFileCount,
    // The history group, which a work gives back only whole, in the order it is read: the
    // searches the states name, then the two histories.
    kReaderSavedSearches = kReaderFileCount,
    kReaderFullHistory,
    kReaderHistory
};

class AAppServices
{
public:
    virtual ~AAppServices() = default;

    // Version of the installed data ("13.0" without a version record).
    virtual AString getVersionString();
    // Version of the reader's files (installation key "VersionData").
    virtual AString getUserFileVersion();
    // Number of a letter base named in the description, or -1; the second among those of
    // the installed medium.
    virtual int16_t letterBase(const char* name);
    virtual int16_t letterBaseCD(const char* name);
    // The installation setting "InstallCD".
    virtual int32_t installCD();
    // A field of an entry of the document table (data set 13).
    virtual AString docTableField(int32_t entry, int16_t field);
    // The state trace: does nothing unless tracing is on.
    virtual void traceState(const AppState* state, const char* label);
    // The registered search state of the key, or null.
    virtual AVQLoSearchState* findSearch(int32_t key);
    // The program's temporary folder, made when missing.
    virtual APath getTempFolder();
    // The registry of live search states.
    virtual void registerSearch(AVQLoSearchState* search);
    virtual void unregisterSearch(AVQLoSearchState* search);
    // Shows and refreshes the pane of that item number in the main frame's
    // left-centre-right dock, when the pane is active.
    virtual void showDockPane(int16_t paneId);
    // The document pane that shows a document type.
    virtual int16_t paneIdForDocType(int16_t docType);
    // After each history step: the saved searches, the history, the full history and the
    // online documents, each as the reader's options say.
    virtual void saveReaderFiles();
    virtual void bringToFront();
    // Deleting a state: the main frame forgets the links its chains hold to it (by
    // default the main history's).
    virtual void unlinkFullState(AppState* fullState);
    virtual void unlinkPartialState(AppState* state);

    // The main frame's questions.
    // A field of an entry of one base of a data set; false when the data set cannot be
    // opened. A field that does not read as a text is its file's damage: told, and empty.
    virtual bool getDataSetField(AString& text, int16_t dataSet, int16_t base, int32_t entry, int16_t field);
    // A field read as a text that the caller finds damaged (it does not parse): its file told once.
    virtual void tellDamagedDataSetField(int16_t dataSet, int16_t base, int32_t entry, int16_t field);
    // The online-service account's parental-control level (2 without an account) and
    // whether online access is available to this installation.
    virtual int16_t getParentalLevel();
    virtual bool isOnlineAccessAvailable();
    // Opens the online-service account dialog on a page and waits until it closes.
    virtual void showNetDialog(int16_t page);
    // Whether that dialog has the page; without the online layer, none.
    virtual bool hasNetDialogPage(int16_t page);
    // Hands a preferences window the account and the preferences; false when it is none
    // or without the online layer.
    virtual bool setUpPreferences(AWindow* window);
    // Stops the playback of every media window; the windows stay open.
    virtual void stopMediaWindows();
    // A media key of the keyboard handed to the current media window; false without one, or
    // when its medium has no such button enabled.
    virtual bool pressMediaKey(int16_t key);
    // Whether a media document can be played now: on a disc installation the reader is
    // asked for its disc. Without an application, yes.
    virtual bool ensureMediaDisc(int32_t doc);
    // A copy of the byte range in a new file of the temporary folder; its path, empty when
    // it could not be made.
    virtual AString copyDataToTempFile(const ADataFileSpec& range, const char* extension);

    // --- what the main frame's openings and tool commands ask of the application ---
    // The display kind of a document, the default for one the table does not type.
    virtual int16_t docDisplayKind(int32_t doc, int16_t defaultKind);
    // The document table's record of a document: false (and the record untouched) without
    // a data manager or for a negative number.
    virtual bool getDocRecord(int32_t doc, ADocRecord& out);
    // The page command "FSCMD_SALLE" followed by the room number, dispatched as a link of
    // kind "ssp" with no pane.
    virtual void openRoomCommand(int16_t room);
    virtual void openOnlineComplement(int16_t asPage);
    virtual void openWebDirectory();
    // A web page in the HTML pane: a new navigation state of kind 8.
    virtual void openUrlPane(const char* url, int16_t temporary, int16_t freeNavigation, int16_t leaveRoom);
    // The local help home page and the technical-assistance page; empty when unknown.
    virtual AString getHelpHomeUrl();
    virtual AString getAssistanceUrl();
    // The online account's connection mode (1, no active connection, without an account).
    virtual int16_t getConnectionMode();
    virtual bool isNetworkInstall();
    // Whether the installation's work folder ("WorkPath") exists.
    virtual bool hasWorkFolder();
    // The application's selection flag: the current row of a list can be used.
    virtual bool getSelectionFlag();
    // The external atlas program: whether the application has its link, whether the
    // program runs, and starting it.
    virtual bool hasAtlasLink();
    virtual bool isAtlasRunning();
    virtual void launchAtlas();
    // The reader's feedback window about a web page, or about a document.
    virtual void showRemarksDialog(const char* url, const char* title);
    virtual void showRemarksForDocument(int32_t doc);
    // The notes window on a note of a document (note -1: its first), annotating the pane.
    virtual void showNoteWindow(int32_t doc, int16_t kind, int32_t note, VQPane* pane);

    // --- the frame's pop-ups ---
    // A style sheet of the application's table; null when there is none.
    virtual AStyleSheet* getStyleSheet(int32_t number);
    // A data set of the application's data manager; null when there is none.
    virtual JQAccessor* getDataSet(int16_t number);
    // The online service's update-check address; empty without the service.
    virtual AString getUpdateCheckUrl();
    // The reader's folders, or null before they are read.
    virtual AFolderStore* getFolderStore();
    // --- saved works of a network installation ---
    // The current user's work folder; empty before the reader was identified.
    virtual APath getWorkFolder();
    // The reader's file of a kind (AReaderFileKind); empty without an application.
    virtual APath readerFilePath(int16_t kind);
    // The folder that holds the reader's files of a network installation; empty without
    // an application.
    virtual APath getUserFilesFolder();
    // The kind's store written to its file; written and let go; made again from its file.
    virtual void saveReaderStore(int16_t kind);
    virtual void releaseReaderStore(int16_t kind);
    virtual void loadReaderStore(int16_t kind);
    // The saved searches, the history and the full history write copies of themselves
    // into the folder.
    virtual void saveHistoriesInto(const APath& folder);
};

// The installed services, or the defaults.
AAppServices& appServices();
// Null puts the defaults back.
void setAppServices(AAppServices* services);

// The history of the main frame, which forgets the states deleted while it lives; null
// when there is none.
void setMainHistory(AFrameHistory* history);
AFrameHistory* mainHistory();
