// The main frame window (template "Frame1Fixed"): the tool bar, the two screen holders
// and the message area, the main panes as they attach, the navigation history, and the
// print and export targets that the panes register.
#pragma once

#include <cstdint>

#include "app/frame/frame1_history.h"
#include "app/lists/upopup_params.h"
#include "base/containers/clongdic.h"
#include "base/files/bstream.h"
#include "base/strings/bstring.h"
#include "framework/commands/fcommand.h"
#include "framework/printing/fprintprofiles.h"
#include "framework/windows/fwindow.h"

// The unit its sources' errors name.
inline constexpr char kFrame1Unit[] = "frame1";

class ADocRecord;
class AFolder;
class AIconButton;
class AMenuBar;
class AMovie;
class APopupTreeSource;
class ASettingsFile;
class ASizerGroup;
class AStaticImage;
class AStaticItem;
class AStaticText;

class Frame1 : public AWindow, public AFrameHistory
{
    VQ_DECLARE_CLASS(Frame1)
public:
    // Template items of the frame.
    enum : int16_t {
        kToolBar = 1015,
        kHomeButton = 1040,
        kSearchModeButton = 1041,
        kDiscoverButton = 1042,
        kBackButton = 1043,
        kHistoryButton = 1044,
        kForwardButton = 1045,
        kToolsButton = 1046,
        kInternetButton = 1047,
        kNinthButton = 1048,
        kOnlineIcon = 1050,
        kParentalIcon = 1051,
        kDockScreen = 1200,
        kHomeScreen = 1201,
        kMessageText = 1295,
        kHomePane = 1001,
        kDockLCRPane = 1002
    };
    // The pictures of the online-status items: the first of the parental levels, and the
    // picture of an installation without online access.
    static constexpr int16_t kFirstStatusPicture = 1096;
    static constexpr int16_t kOfflinePicture = 1099;

    Frame1();
    ~Frame1() override;

    // --- attaching and the tool bar ---
    void attachToParent() override;
    void attachItems() override;
    void detachFromParent() override;
    void forgetDescendant(AComponent* descendant) override;
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    void update(AComponent* source, AChangeSet& codes) override;
    bool sizeChanged(const APoint& size) override;
    // A new screen mode may have moved the docks' sizer away from its nodes.
    int32_t displayChanged(int32_t depth) override;
    // Display items asking the frame for a title get none.
    void findPrintTitle(AString& text, ADisplayComponent* asker) override;
    bool isPrintable();
    void showCurrentState() override;

    // --- print and export targets ---
    void setPrintTarget(AComponent* component);
    void setExportTarget(AComponent* component);
    void setResultList(AComponent* component);
    void setAltExportTarget(AComponent* component);
    void setFlashPrintSource(AComponent* pane, const char* movie, int16_t value);
    AComponent* getPrintTarget() { return liveTarget(fPrintTarget); }
    AComponent* getExportTarget() { return liveTarget(fExportTarget); }
    AComponent* getResultList() { return liveTarget(fResultList); }
    AComponent* getAltExportTarget() { return liveTarget(fAltExportTarget); }
    AComponent* getFlashPrintSource() { return liveTarget(fFlashPrintSource); }
    // The web page the print command prints through its own dialog, when the program has one.
    AComponent* getWebPagePrintSource();
    // The reader's print and export choices, made on first use and saved when the frame
    // goes.
    APrintProfile* getPrintProfile() override;
    AExportProfile* getExportProfile();
    // Every print dialog under the frame edits the frame's profile.
    APrintProfile* findPrintProfile(ADisplayComponent* asker) override;
    // The print command: the print target (kind 0 print, 1 preview, 2 print options), else
    // the web page's print dialog.
    ACommand* print(int16_t kind);
    ACommand* printComponent(int16_t kind, AComponent* component);
    // The export command: the export dialog of the export target, else the web page's save.
    ACommand* exportDocument();
    ACommand* openExportDialog(AComponent* component);
    // The first lines of the result list into an RTF file the reader chooses.
    ACommand* exportResultList();
    // What the current document offers the print and export options: a summary (its
    // room flag 9) and the reader's post-it note.
    struct DocumentOffer
    {
        int16_t summary = 0;
        int16_t note = 0;
    };
    DocumentOffer documentOffer();

    // --- panes ---
    ACommand* findInText(const char* text);
    AStatePane* getDockLCRPane() const { return fDockLCRPane; }
    bool isDocumentShown();
    void updateTargetMenus() {}
    void refreshMenus(AMenuBar* menu);

    // --- online status, message area, tool pop-up texts ---
    void showParentalIcon();
    void showOnlineIcon();
    // Stops the frame's sound and the playback of the media windows.
    void stopMedia() override;
    // The keyboard's media keys reach what plays: the frame's sound while it plays or is
    // paused, else the current media window. False when the key is no media key for them.
    bool pressMediaKey(int16_t key);
    ACommand* handleKeyEvent(AKeyEvent& event) override;
    void setMessageText(const char* text);
    void showMessageArea();
    void hideMessageArea();
    void loadToolMenus();
    void clearToolMenus();
    void getToolMenuText(AString& text, int16_t button);

    // --- the history pop-up ---
    // The value of a history row naming a full-history state, and the state it names
    // (null when it names none).
    static AString historyEntryValue(int16_t index);
    AppState* findHistoryEntry(const char* value) const;
    // Goes back to the full-history state the row names, unless the reader is there.
    void showHistoryEntry(const char* rowValue);

    // --- opening documents and windows, tool commands, auxiliary operations ---
    void openDocument(int32_t docNo, int32_t position);
    void openPxrDocument(int32_t entryNo, int32_t position);
    void clearDocument();
    // The document table's record of the current document; the empty record without one.
    ADocRecord& getCurrentDocRecord(ADocRecord& out);
    void showHelpHome();
    void showAssistance();
    void launchAtlas3D();
    // The one dictionary window, made when there is none, given the word to look up.
    void showDictionary(const char* word);
    // The one glossary window, made with the glossary's words when there is none.
    void showGlossary();
    // A new author window on that entry of the authors' table, in place of the one open;
    // the reader came from document docNo.
    void showAuthorWindow(int32_t authorNo, int32_t docNo);
    // The online service's document of that number, fetched and shown in a window of its own;
    // the network-failure box when it cannot be fetched.
    void showOnlineDocument(int32_t number);
    // The country chooser of the statistics search: the chosen country's number replaces
    // the result; it stays as it was when the reader gives up.
    void showPxrCountry(AString& result);
    // The online service's update-check page, as a permanent web page state.
    void openUpdateCheckPage();
    // The folders window, made when there is none, with that document of that kind
    // selected (-1: none); kinds 0 article, 1 web page, 2 country-statistics entry.
    void showFolders(int32_t docNo, int16_t kind);
    // The state's document added to the current folder, or to that folder; a document the
    // folder holds already is told and not added twice.
    void addDocToCurrentFolder(AppState* state);
    void addDocToFolder(AFolder* folder, AppState* state);
    // The online-service account dialog on a page, through the frame's own command.
    void showNetDialog(int16_t page);
    // The windows the frame keeps call these as they close.
    void forgetFoldersWindow() { fFoldersWindow = nullptr; }
    void forgetDictionaryWindow() { fDictionaryWindow = nullptr; }
    void forgetAuthorWindow() { fAuthorWindow = nullptr; }
    void forgetGlossaryWindow() { fGlossaryWindow = nullptr; }
    // One entry point for the tool bar, its pop-ups and the page commands; pairs outside
    // the table do nothing.
    void doToolCommand(int16_t group, int16_t item);
    bool screenDataAvailable(int16_t mode);
    void showSearchScreen(int16_t keepSearch, int16_t searchIndex, int16_t screenMode, int16_t roomValue,
                          int16_t fresh);
    int16_t isToolItemEnabled(int16_t button, int16_t item);
    int16_t isToolItemChecked(int16_t button, int16_t item);
    int16_t toolMenuInitialEntry(int16_t button);
    static int16_t validateToolItem(int16_t group, int16_t item);
    static int16_t mapToolEntryItem(int16_t group, int16_t item);
    int16_t getLeftDockMode();
    void setLeftDockMode(int16_t mode);
    // Forgets the temporary copy of the sound played: the next start deletes the file.
    void releaseMediaTempCopy();
    // Plays a sound document in the frame's own player; a negative number stops it.
    void showMedia(int32_t mediaNo);

    // --- the history and tool pop-ups ---
    int16_t showToolMenu(int16_t buttonNumber, AIconButton* button, int16_t flagA, int16_t flagB);
    int16_t showHistoryMenu(int16_t buttonNumber, AIconButton* button);
    // The look of the frame's pop-ups and of the panes' (mode 1).
    APopupTreeParams makePopupTreeParams(int16_t mode);
    // A chosen tool pop-up entry: its key is a group (minus one) and an item joined by ':'.
    void toolMenuEntryChosen(APopupTreeSource* source, const char* key, int16_t value, int32_t unused);
    // Owned through the panes' pop-ups, made when the items attach.
    APopupTreeSource* fToolMenuSource = nullptr;
    APopupTreeSource* fHistorySource = nullptr;
    // --- the preferences window (frame1_prefs) ---
    // A new window at every call, shown and left to the reader; returns at once.
    void showPreferences();
    // --- saved works of a network installation (frame1_work) ---
    // Kind 1 saves the current work, 2 restores a saved one. Neither waits for its dialog.
    void showIdentificationDialog(int16_t kind);
    void showWorkNameDialog(int16_t kind, const AString& pendingName);
    // 1 when the work has no password or the reader gave it, 0 when the reader gave up.
    int16_t readWorkPasswordFile(const APath& folder);
    // Replaces the work's password file with the password's salted hash (an empty file
    // for no password); 0 when done.
    int32_t writeWorkPasswordFile(const APath& folder, const AString& password);
    // Saves the reader's files into the existing work folder of the name; 1 when done.
    int16_t saveUserWork(const AString& name, const AString& password);
    // The same into any existing folder.
    int16_t saveUserWorkInto(const APath& folder, const AString& password);
    // Restores the current user's saved work of the name; 1 when done.
    int16_t restoreUserWork(const AString& name);
    // One reader's file, by its name, copied from the reader's files into the work or
    // back. A missing source is nothing to copy (1); the copy replaces its target in one
    // step, so a failed one (its box shown, 0) leaves the target as it was.
    int16_t saveUserFileToWork(const APath& work, const AString& fileName);
    int16_t restoreUserFileFromWork(const APath& work, const AString& fileName);
    // The saved searches and the two histories of the work, when it holds all three: they
    // replace the frame's chains, and the newest state is shown. 0 when a copy failed.
    int16_t restoreHistoryGroup(const APath& work);

    AString fMediaTempCopy;
    // Made at the first sound, a child of the frame without a view.
    AMovie* fSoundPlayer = nullptr;
    // The sound was paused by the play key; the key plays it on from there.
    bool fSoundPaused = false;
    // The windows the frame keeps, each deleted by the framework when it closes.
    AWindow* fFoldersWindow = nullptr;
    AWindow* fDictionaryWindow = nullptr;
    AWindow* fGlossaryWindow = nullptr;
    AWindow* fAuthorWindow = nullptr;

    // Members, in declared order; the history's are those of the base. Panes store
    // themselves when they attach; none of them is owned.
    AStatePane* fDockLCRPane = nullptr;
    AStatePane* fFlashPane = nullptr;
    AStatePane* fHtmlPane = nullptr;
    AStatePane* fHtmlNetPane = nullptr;
    AStatePane* fComplWebPane = nullptr;
    AStatePane* fDockTopLeftRechPane = nullptr;
    AStatePane* fDockTopAccueilPane = nullptr;
    AComponent* fPrintTarget = nullptr;
    AComponent* fExportTarget = nullptr;
    AComponent* fResultList = nullptr;
    AExportProfile* fExportProfile = nullptr; // owned
    APrintProfile* fPrintProfile = nullptr;   // owned
    AStaticItem* fToolBar = nullptr;
    AIconButton* fHomeButton = nullptr;
    AIconButton* fSearchModeButton = nullptr;
    AIconButton* fDiscoverButton = nullptr;
    AIconButton* fBackButton = nullptr;
    AIconButton* fHistoryButton = nullptr;
    AIconButton* fForwardButton = nullptr;
    AIconButton* fToolsButton = nullptr;
    AIconButton* fInternetButton = nullptr;
    AStaticItem* fScreenHolder = nullptr;
    AStaticImage* fOnlineIcon = nullptr;
    AStaticImage* fParentalIcon = nullptr;
    ALongMap fToolMenuTexts; // button number to an owned AString
    AStatePane* fActiveDocPane = nullptr;
    AStaticText* fMessageText = nullptr;
    ASizerGroup* fMessageArea = nullptr;
    AComponent* fFlashPrintSource = nullptr;
    AString fFlashPrintMovie;
    int16_t fFlashPrintValue = 0;
    AComponent* fAltExportTarget = nullptr;
    int32_t fMaxExportList = 0;
    // The index of the on-this-day event shown; -1 until the on-this-day pane shows one.
    int16_t fEphemerideEvent = -1;

private:
    // The registration of a target: the frame is a dependent of the component it holds,
    // and tells its own dependents of every change.
    void registerTarget(AComponent*& member, AComponent* component);
    // The held component, or null once it left the tree (it is no longer one of the
    // frame's sources); the member forgets it then.
    AComponent* liveTarget(AComponent*& member);
    // Whether another target member than this one holds the component.
    bool heldElsewhere(const AComponent* const* member, const AComponent* component) const;
    template <class T> T* fetchItem(int16_t id, int32_t line);
    void deletePopupSources();
};

// Opens the online-service account dialog of the frame on a page, once the command runs.
class AShowNetDlgCommand : public ACommand
{
    VQ_DECLARE_CLASS(AShowNetDlgCommand)
public:
    AShowNetDlgCommand() = default;
    AShowNetDlgCommand(Frame1* frame, int16_t page) : ACommand(frame, 0, 1), fPage(page) {}
    void doIt() override;

    int16_t fPage = 0;
};
