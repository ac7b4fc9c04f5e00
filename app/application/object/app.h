// The product's application object: the one object that the framework creates at
// start-up and deletes at exit. It checks the installation and opens the document base
// before any window exists, owns what is product-wide (the document base, the data
// manager, the main frame, the reader's files and settings) and offers it to the panes.
#pragma once

#include <cstdint>
#include <string>

#include "app/application/object/quicktimeapp.h"
#include "base/containers/clongdic.h"
#include "base/containers/cstrdic.h"
#include "base/files/bstream.h"
#include "base/strings/bstring.h"
#include "framework/commands/fcommand.h"
#include "framework/drawing/fdisplay.h"

// The unit its sources' errors name.
inline constexpr char kAppUnit[] = "app";
// The online service's address when neither the environment nor the installation names
// one: a service on this computer.
inline constexpr char kLocalServiceUrl[] = "https://127.0.0.1:8443";

class AAppUrlCaptionListener;
class AAppTextObject;
class AHotspotList;
class ALineLayout;
class ALineList;
class APictureResolver;
class ARendererView;
class ATileList;
class AAtlasLink;
class AFolderStore;
class AHttpContext;
class AAppFeature;
class APackageVersions;
class APaneState;
class APhonemLookup;
class APicture;
class APostitStore;
class ASearchRequestList;
class ASelectionMenuHandler;
class AStyleSheetTable;
class AStyledTreeLabels;
class AThemeListSource;
class ATextFilter;
class AVQDataFile;
class AVQDataManager;
class AVQFullHistoryFile;
class AVQHistoryFile;
class AVQLoSearchState;
class ALoFile;
class ALoResult;
class AVQSavedSearchesFile;
class AVQSettingsFile;
class AWindow;
class ADocRecord;
class AppState;
class DockLCRPane;
class Frame1;
class JQAbpBase;
class JQDocBase;
class JQQuery;
class AFile;
class AFSEntry;
class ALink;
class ALinkOpener;
class AMediaWindow;
class VqNetInfo;
// The notes window's owner.
class VQPane;
struct AKeyEvent;
struct ANetServiceSetup;

class TheApp : public AQuickTimeApp
{
    VQ_DECLARE_CLASS(TheApp)
public:
    TheApp();
    ~TheApp() override;
    TheApp(const TheApp&) = delete;
    TheApp& operator=(const TheApp&) = delete;

    void* self() override { return this; }

    // --- start-up: configuration file, installation kind, document base, roots ---
    int16_t canStart() override;
    AString getIniFileName() override;
    int16_t openDocBase();
    AString getDataVolume();
    // The request to insert the DVD, and the answer OK or Cancel.
    AString discPrompt();

    // --- the product's discs (app_disc): 0 the DVD, 1 to 6 the CD-ROMs, -1 none ---
    // The marker file at the root of the disc ("vqv13.sgn", "vq3.sgn").
    AString discMarkerName(int16_t disc);
    // The root of the drive holding the disc's marker, the current drive first; empty
    // when none does. A success remembers the drive in fDiscDrive.
    APath locateDisc(int16_t disc);
    bool hasDisc(int16_t disc);
    void noteCurrentDisc(int16_t disc);
    // Closes the media windows that show a video, one at a time.
    void closeDiscMediaWindows();
    // What was read from the media discs is let go (the movie stopped, the videos closed,
    // the disc data sets released, the disc paths looked up again), as before a disc change.
    void releaseDiscData();
    // Whether the disc found now is another volume than the one it was last found on: a
    // disc swapped without the drive seen empty (its marker there all the while).
    bool discSwappedUnseen(int16_t disc);
    // Mode -1 at start-up (the document base is built again once the disc is there),
    // 1 for a media disc; the prompt watches the drives until the disc comes or the
    // reader gives up. The caller waits while isDiscRequestOpen.
    void askForDisc(int16_t disc, int16_t mode);
    void openDiscRequest(int16_t disc, int16_t mode);
    bool isDiscRequestOpen();
    void discRequestDone(AWindow* window, int16_t disc, int16_t mode);
    void discRequestAbandoned(AWindow* window, int16_t mode);
    // The product disc left its drive: the reader's files are saved, then the reader
    // quits or inserts it again (Cancel there ends the process).
    virtual void onDiscRemoved(int16_t drive);
    void volumeRemoved(int16_t drive) override { onDiscRemoved(drive); }
    // A disc's arrival: the prompts watch the drives at their own ticks.
    void discInserted(int16_t drive) override;
    AString insertDiscMessage(int16_t disc);

    // --- attach steps ---
    void attachToParent() override;
    void postAttach() override;
    void attachItems() override;
    void detachFromParent() override;
    // The first step of the tear-down: the online documents go, the history is written
    // back, then the children are detached.
    void detachAll() override;
    // The application's close: the media windows' map forgets every entry (the windows are
    // the frame's children and go with it), then the framework's close of a component.
    void close();
    void willBeRemoved() override { close(); }

    // --- shared objects ---
    AVQDataManager* makeDataManager(JQDocBase* base);
    AVQDataManager* getDataManager();
    void deleteDataManager();
    AString getDateText();

    // --- versions, configuration lists, letter bases ---
    static int32_t indexOfListName(int16_t dataSet, const char* name);
    void loadLetterBases(const char* codes);
    void loadLetterBasesCD(const char* codes);
    int16_t getMajorVersion();
    int16_t getMinorVersion();
    AString getVersionString();
    AString getUserFileVersion() const { return fUserFileVersion; }
    void setUserFileVersion(const char* text);

    // --- title, copyright text, About box, background picture ---
    AString getAppTitle() override;
    AString getClipboardNote() override { return getCopyrightText(); }
    AString getCopyrightText() const override { return fCopyrightText; }
    virtual void setCopyrightText(const AString& text);
    AString getSplashSetting() override;
    uint32_t getSplashMinimumTime() override { return 3000; }
    int16_t showSplash() override { return 0; }
    // The file of that name beside the product's folder "MAJ" of the description.
    APath getMajSiblingFile(const char* name);
    void showAbout();
    HBRUSH getFrameBackgroundBrush() override;
    // The product's print preview ("Impression") and print options ("ImpOption", text
    // kind) dialogs under the target; none when the template is missing.
    AWindow* createPreviewDialog(ADisplayComponent* target) override;
    AWindow* createPrintOptionDialog(ADisplayComponent* target) override;

    // --- quit ---
    ACommand* quitRequest() override;
    // The quit command under the name the application's callers use for it.
    ACommand* doQuit() { return quitRequest(); }
    int16_t canQuit(int16_t ask) override;
    ACommand* forceQuit();
    void endSession() override;
    void displayLost() override;

    // --- menu command, search key, launchers ---
    void installActions() override;
    ACommand* doMenuCommand(int16_t command, AActionEvent* value) override;
    int16_t commandStatus(int16_t command, AActionEvent* value) override;
    ACommand* dispatchKeyEvent(AKeyEvent& event) override;
    void openMainFrame();

    // --- online: the proxy settings dialog of the HTTP context ---
    // Runs the context's dialog through the online service and answers its outcome (2
    // confirmed); nothing and 0 without a context or a service.
    int16_t showProxyDialog();

    // --- DDE: the framework's service on the per-user socket ---
    HGLOBAL handleRequest(uint32_t topic, const AString& item, uint32_t* format) override
    {
        return onDdeRequest(topic, item, format);
    }
    int16_t handleExecute(uint32_t topic, const AString& item) override { return onDdeExecute(topic, item); }
    // "RUNN" answers that the reader runs; "SELN" the framework's selection; nothing else.
    HGLOBAL onDdeRequest(uint32_t topic, const AString& item, uint32_t* format);
    // "SEAD" hands a search text over: run at once, or kept until the main frame exists;
    // other topics are the framework's.
    int16_t onDdeExecute(uint32_t topic, const AString& item);

    // --- start-up flow, online objects, reader's stores, shutdown and state trace ---
    // The framework's post-start hook: opens the data and the index bases.
    void afterStart() override { openData(); }
    void openData();
    void startServices();
    void saveUserFiles();
    void deleteUserFiles();
    // --- the reader's post-its ---
    // Destroys the store (which writes it), then reads the notes file afresh.
    void loadNotes();
    void saveNotes();
    void deleteNotes();
    // The notes window on a note of a document (note -1: its first), its owner the
    // document pane that asks; an open window turns to it.
    void showNoteWindow(int32_t docNumber, int16_t kind, int32_t note, VQPane* owner);
    // The reader's feedback window, about a document or about a web page (its address and
    // title); each call opens a new one.
    void showRemarksForDocument(int32_t docNumber);
    void showRemarksDialog(const char* url, const char* title);
    void loadNetDocs();
    void deleteNetDocs();
    void loadPrefs();
    void savePrefs();
    void deletePrefs();
    void loadPackageVersions();
    void savePackageVersions();
    void deletePackageVersions();
    void removeDescriptionCopy();
    // The description this run's start wrote, removed if it is still there and forgotten: a
    // start refused once it was written (the check answering no, or a fatal error's exit)
    // never reaches the shutdown that removes it.
    static void removeWrittenDescription();
    static void removeDescriptionFile(const APath& copy);
    AHttpContext* makeHttpContext();
    AHttpContext* getHttpContext();
    void deleteHttpContext();
    AString getUserAgent();
    AString getProxyUrl();
    void loadNetInfo();
    void saveNetInfo();
    void deleteNetInfo();
    // --- the previous version's user files (app_recupprev) ---
    APath getRecupPrevFolder() const { return fRecupPrevFolder; }
    // After the account object is loaded: the previous account taken over when the current
    // one was never, and the object loaded again.
    void takeOverPreviousAccount();
    // After the store of a kind (AReaderFileKind: online documents, preferences, folders,
    // notes) is loaded: the previous file taken over when the current one never was.
    void takeOverPreviousFile(int16_t kind);
    // The application name, the framework's DDE service name ("Vastoria V13").
    AString getApplicationName() { return AApp::getAppTitle(); }
    // The state trace: one log line a state, when "LogState" switched it on.
    void traceState(const AppState* state, const char* text);
    static AString screenModeName(int16_t mode);
    static AString salleName(int16_t salle, int16_t mode);
    // The theme label tables and the atlas link, made through the panes' service.
    void makeThemeLabels();
    void createAtlasLink();
    void deletePanesObjects();
    void deleteAtlasLink();
    // The theme titles of data set 1, one line a title.
    AString themeTitleLines();
    // The application's answers to what the frame's states and records ask of it.
    static void installServices(bool on);

    // --- the search results' files (app_results) ---
    // The engine holds each result's files in memory; they are written when the reader is
    // idle (its one-shot timer), or at once at the quit.
    static void installResultsWriter(bool on);
    void askResultsWrite();
    // Writes them now; a file that cannot be written is told once in a box until a write
    // succeeds again, and stays in memory for the next try. False when one was not written.
    bool writeHeldResults();
    int32_t doTimer(int16_t id, uint32_t now) override;

    // --- reader's history files: saved searches, history, full history (app_shared_histories) ---
    // Each makes its file object over its file in the user folder; with load set, reads it
    // between its guard setting's "0" and "1" (alternate: reads nothing).
    void loadSavedSearches(int16_t load, int16_t alternate);
    void loadHistory(int16_t load, int16_t alternate);
    void loadFullHistory(int16_t load, int16_t alternate);
    void deleteSavedSearches();
    void deleteHistory();
    void deleteFullHistory();
    // Each writes its object when the reader keeps the history (preference 1003) and the
    // object's reading did not stop half-way.
    void saveSearchesOnQuit();
    void saveHistoryOnQuit();
    void saveFullHistoryOnQuit();
    void saveNetDocs();
    // The three loads, reading only when the reader keeps the history and the last run
    // ended their reading; then the online documents learn who holds them.
    void loadHistoryFiles();
    bool keepsHistory();
    // What the online-documents file asks before it drops the entries nobody uses.
    bool netDocsLoaded();
    // Whether the history or the full history is reading its states.
    bool readingStateFiles();
    bool holdsNetDoc(int32_t key);
    static void installNetDocHolders();
    // --- media fields and the reference database (app_refdb) ---
    // The column of the "PAR" field in the record's media data set, -1 without one.
    static int16_t mediaParamField(const ADocRecord& record);
    // The length of the media entry's "SWFSTOP" field, 0 where its data set has none.
    int32_t swfStopLength(int32_t doc);
    void openRefDb();
    void closeRefDb();
    // The entry's text, leading blanks off; empty while the installation uses none.
    AString readRefDbEntry(int32_t entry);
    // --- the reader's folders (app_folders) ---
    // Destroys the folder store held (which writes it), then makes it again from the
    // folders file of the user folder.
    void loadFolders();
    // Destroys the folder store, which writes it, and forgets it.
    void deleteFolders();
    void saveFolders();
    // --- list-row services (app_shared_rows) ---
    // The inline picture of a document type (its icon is the type plus 4).
    static AString docTypeIconCode(int16_t type);
    // The post-it picture when the document of that kind has a post-it, else empty.
    static AString postitIconCode(int32_t document, int16_t kind);
    // The folder picture when some folder holds the document, else empty.
    static AString folderIconCode(int32_t document);
    // The type icon, then the post-it and folder icons that apply; their number in count.
    static AString buildRowIcons(int16_t type, int32_t document, int16_t* count);
    // The icon column of a table row: its cell layout and its icons (the type icon alone
    // when asked).
    static AString buildIconCell(int16_t type, int32_t document, int16_t typeIconOnly);
    // The same, written at the end of out: a list's rows are made many at a time.
    static void appendIconCell(std::string& out, int16_t type, int32_t document, int16_t typeIconOnly);
    // The list rows' post-it and folder icons from this application's stores.
    static void installRowServices();
    // The online account's answers for the frame (through the online layer).
    int16_t getParentalLevel();
    bool isOnlineAccessAvailable();
    // Whether the account says the reader works offline: then nothing goes to the service.
    bool worksOffline();
    void showNetDialog(int16_t page);
    // --- the preferences window ---
    // Hands a window built from a preferences template the account and the preferences
    // (both must exist) through the online layer; false when it is no preferences window.
    bool setUpPreferences(AWindow* window);

    // --- calls to the online service (app_shared_online) ---
    // An account operation of the online service; the account object holds the outcome. It
    // is always the application's own account: the one a dialog hands in is not looked at.
    void runNetServiceOperation(int16_t code, VqNetInfo* account = nullptr);
    // An operation a page of the service asks for: 4 (the password change, typed in the
    // account dialog), 7 (the service's messages) or 8 (the update information, answered
    // with the recorded version); any other code asks nothing. The page's answer.
    AString runServicePageOperation(int16_t code);
    // Posts the feedback form's text and shows the service's answer.
    void postRemark(const char* text);
    // The service's update-check page for the installed packages.
    AString getUpdateCheckUrl();
    ANetServiceSetup netServiceSetup();

    // --- style sheets, font step, relevance, document types, media windows, text objects,
    // text conversions, browser start (app_styles, app_fonts, app_relevance, app_media,
    // app_textobj, app_convert, app_browserprefs) ---
    int32_t getFontAdjustment();
    void loadStyleSheets();
    void loadRelevanceSettings();
    int16_t getDocType(int32_t doc);
    bool isArticleDoc(int32_t doc);
    bool isMediaDocType(int32_t doc);
    bool isDocType8To11(int32_t doc);
    bool isMapDoc(int32_t doc);
    bool isNetDoc(int32_t doc);
    bool isHtmlAppDoc(int32_t doc);
    int16_t isMediaDoc(int32_t doc);
    int16_t docDisplayKind(int32_t doc, int16_t defaultKind);
    // The display kind of a document of that type.
    static int16_t displayKindOfType(int16_t type, int16_t defaultKind);
    static int16_t paneIdForDocType(int16_t kind);
    int16_t mediaDataSet(int32_t doc);
    int16_t mediaDisc(int32_t doc);
    // On the CD edition, asks for the disc of the document's media until it is there or
    // the reader gives up; non-zero when the media can be read.
    int16_t ensureMediaDisc(int32_t doc);
    // Shows the media document in the first media window the reader has not kept, or in a
    // new one (always with newWindow); playback elsewhere stops first.
    void openMediaDoc(int32_t doc, int16_t start, int16_t newWindow);
    // Stops the playback of every media window; the windows stay open.
    void closeMediaWindows();
    // A closing media window leaves the map.
    void removeMediaWindow(AMediaWindow* window);
    // Forgets the disc request or a media window that goes away.
    void forgetDescendant(AComponent* descendant) override;
    // --- media size and fit-to-size zoom (app_media) ---
    // The media's recorded pixel size, its "DIM" entry "width:height" ({0, 0} when empty).
    APoint getMediaSize(int32_t doc);
    // The zoom in per cent at which the media's longer side fills the same side of the area.
    static int16_t fitScalePercent(const APoint& area, const APoint& media);
    static AString escapeChars(const char* text, const char* set);
    static AString stripInlineCodes(const char* text);
    static AString stripStyleCodes(const char* text);
    static AString filterText(const char* text);
    ALineList* createLineList(ARendererView* view, int16_t styleSwitch, int32_t sheet);
    ALineList* createLineList2(ARendererView* view, int16_t styleSwitch, int32_t sheet);
    AAppTextObject* createTextObject(ARendererView* view, APictureResolver* resolver, int32_t sheet);
    // The same text object in the view's layer, not shown there: a printed page of it.
    AAppTextObject* makeTextObject(ARendererView* view, APictureResolver* resolver, int32_t sheet);
    AHotspotList* createHotspotObject(ARendererView* view);
    ATileList* createTileList(ARendererView* view, int16_t sheet);
    // --- the reader's place in a text object (app_textpos) ---
    // The scroll position and the selected entry plus one (0: none) under the two keys.
    void saveTextPosition(ALineLayout* text, APaneState* state, int32_t scrollKey, int32_t entryKey);
    // Nothing when onlyWhenNotNew is set and the state was never shown.
    void restoreTextPosition(ALineLayout* text, APaneState* state, int32_t scrollKey, int32_t entryKey,
                             int16_t show, int16_t onlyWhenNotNew);
    // -1 for either leaves it; a positive scroll brings an entry out of view to the middle.
    void selectAndShowLine(ALineLayout* text, int32_t scroll, int32_t entry);
    // 1 when the entry was brought to the middle of the view.
    int16_t scrollEntryToCentre(ALineLayout* text, int32_t entry);
    // Starts the browser engine for the run and writes the product's preferences.
    void startBrowser();
    // Stops the browser engine and deletes it; only while one runs.
    void shutdownBrowser();

    // --- browser-hosted panes: what the browser glue asks of the navigation (app_hosted) ---
    // Whether the mouse pointer lies over the shown online complement pane of the frame.
    int16_t isPointerOverComplement();
    // A new home-screen state, unless the home screen is shown already.
    void goHome();
    // The default display kind where a pane has no document state; nothing changes it.
    int16_t gDefaultDocType = 0;

    // --- list rows (app/data/rows/appclassVQ_rows_lines) ---
    // The type codes whose rows show the document's picture: 5 to 17, 70 and every
    // negative code (a wider set than the media documents' display kind).
    static bool isMediaType(int16_t type);

    // --- navigation: search requests, document types and row icons, document and web
    // page states, atlas and hotspot lines, local file URLs and temporary copies, saved-state
    // field lines (app_nav_search, app_nav_types, app_nav_states, app_nav_atlas,
    // app_nav_files, app_nav_fields) ---
    // Fills the first or the second half of the context's fields with the filtered query,
    // grouped, and runs it; the context's query, or null when its base has none.
    JQQuery* runSearch(int16_t context, int16_t relevance, int16_t secondHalf, const char* query,
                       const char* proximity);
    // Whether a run since the last call stopped on a damaged index, the person told which:
    // its "no document" would be untrue.
    bool takeDamagedIndexTold();
    // Whether a run since the last call had its result list refused by the temporary
    // folder's disk, the person told: the search shows nothing more.
    bool takeResultsRefused();
    // A search's run that ended with the engine's code: a damaged index is told by name,
    // once, and counted for takeDamagedIndexTold. Whether the code is a damaged index's.
    bool tellDamagedIndex(int32_t runResult);
    // A file of the base that a search could not use, told by name once and counted for
    // takeDamagedIndexTold; false when there is no one to tell.
    bool tellDamagedSearchFile(const char* file);
    // A search whose list file its temporary folder refused (made read-only, removed or
    // full while the reader runs): told as the folder's refusal, counted for
    // takeResultsRefused.
    void tellSearchListRefused();
    // The runs of the full-text (context 1) and index (context 3) searches as new lists,
    // the caller's; null when nothing is found.
    ALoResult* runFullTextSearch(const char* query, int16_t secondHalf, const char* proximity);
    ALoFile* runIndexSearch(const char* query, int16_t secondHalf, const char* proximity);
    // The filter words of the list panes (context 18): the text in its first field alone.
    JQQuery* runFilterSearch(const char* query);
    // The documents holding a word that begins with the text, or null.
    ALoFile* searchFilterWords(const char* text);
    // The queries of the current state's search, and whether one holds an expression.
    AString& getCurrentQueries(AString& out, int16_t* hasExpression);
    // The glossary entry of the word (any case), or -1; a word of 52 bytes or more is none.
    int32_t findGlossaryWord(const char* word);
    // The value under the key in the index base at the path, or -1.
    static int32_t findIndexKey(const char* indexPath, const char* key);
    static int16_t hasQueryText(const char* text);
    // Key 4 the text shown in the form, key 3 the query run.
    static void storeSearchTexts(AVQLoSearchState* state, int16_t unused, const char* shown,
                                 const char* query);
    // "W" and the distance of the preferences, or empty when proximity search is off.
    AString getProximityOperator();
    // What separates the words of a search text (0xFE is the letter thorn): the separators
    // every search form hands the stop-word test.
    static constexpr char kWordSeparators[] = "', ;)-(+$\xFE!:;";
    // Whether the text is one word between separators, and that word a stop word.
    int16_t isStopWordQuery(const char* text, const char* separators);
    // The text without every keyword (any case) and the digits right after it.
    static AString stripKeyedNumbers(const char* text, const char* keyword);
    // False when a blank-separated word holding "*" is shorter than 4 bytes.
    static int16_t checkTruncation(const char* text);
    // The typed text cleaned, checked, run in full text and in the index, with the
    // sound-alike proposal when nothing is found: a new search state, or null after the
    // message that says why.
    AVQLoSearchState* runSimpleSearch(int16_t unused, const char* text, int16_t noSoundAlike);
    // The words also searched in the online base while the reader works online; the
    // documents found there go to a ".net" file the search keeps. Their number, or
    // kOnlineSearchFailed when the service could not be asked.
    static constexpr int32_t kOnlineSearchFailed = -1;
    // kOnlineCacheUnwritten when the service's documents could not be cached (told here).
    static constexpr int32_t kOnlineCacheUnwritten = -2;
    int32_t runOnlineSearch(const char* query, AVQLoSearchState* search);
    // Offers the sound-alike words of the last lookup for the word, when it has any, and
    // waits until the reader picks one or closes the offer.
    void showPhonetiseur(const char* word);
    // A search run from outside the search forms (another program, the selection menu):
    // its result is shown on the search screen.
    void searchAndShow(int16_t mode, const char* text, int16_t flags);
    void showSearchResult(AVQLoSearchState* state, const char* text);
    // The field of that entry in base 0 of the data set; a data set that cannot be had is
    // the data manager's error.
    AString getDataSetField(int32_t entry, int16_t dataSet, int16_t field);
    bool isRightDockFirstPageDoc(int32_t doc);
    bool isAppletDoc(int32_t doc);
    bool isIniDoc(int32_t doc);
    bool isExpandedDoc(int32_t doc);
    bool isCurrentDocExpanded();
    // 2 while the current state shows a country-statistics entry, else 0.
    int16_t currentDocNoteKind();
    void setSelectionFlag(int16_t flag);
    // Product classes: the two menus of selected text, made on first use and kept to the
    // end: flag non-zero offers "find in the text", zero shows it greyed.
    ASelectionMenuHandler* getSelectionMenuHandler(int16_t flag);
    // The builders push their state; -1 stands for the current state's document.
    void showDocument(int32_t doc);
    void showDocumentFromPane(int32_t doc);
    void showInChronology(int32_t date);
    void setChronologyPosition(AppState* state);
    void showClassification(int32_t doc);
    void showClassificationDocument(int32_t doc);
    void inheritStateContext(AppState* state);
    void openUrlPane(const char* url, int16_t temporary, int16_t freeNavigation, int16_t leaveRoom);
    AString getCurrentDocTitle(AString& out);
    // Enters the text (an address, then ";" and further items) in the online-documents file
    // under a new number and answers it; -1, nothing entered, when the address is empty.
    int32_t findNetDoc(const char* text);
    // The online document already entered whose address is the text's first ";" item, or -1.
    int32_t lookUpNetDoc(const char* text);
    // The atlas line of the key, traced when absent or malformed; empty when absent.
    AString getFSAtlasInfo(const char* key);
    // The hotspot line of the name, prefixed by the current state's museum.
    AString getFSHotspotInfo(const char* name);
    // "File:///" and the path's components, each escaped, joined by "/".
    static AString makeFileUrl(const char* path);

    // Media pages and copies (app_pages.cpp): new files of the program's temporary folder,
    // listed in the run's file log. A template or keyed file that is missing, or whose name
    // is not a plain name, fails the assertion. A page the disk refuses is told, leaves no
    // file and answers an empty path.
    // The file of the template folder that the key's keyed text names.
    static AString getMajFile(const char* key);
    // The page of the template that the key's keyed text names.
    static AString makeFlashMediaPage(const char* key, const char* fileName, const char* caption,
                                      const char* script, const char* align, int32_t width, int32_t height,
                                      int32_t frame, const char* bgColor, const char* title,
                                      const char* legend, const char* variables);
    // "flashMediaPrint.html" asks for the print form of "flashMedia.html". Texts go into the
    // page escaped as HTML; width and height only when above 0.
    static AString buildFlashMediaPage(const char* templateName, const char* fileName, const char* caption,
                                       const char* script, const char* align, int32_t width, int32_t height,
                                       int32_t frame, const char* bgColor, const char* title,
                                       const char* legend, const char* variables);
    static AString buildDcrMediaPage(const char* templateKey, const char* launcherKey, const char* videoFile,
                                     const char* dcrFile, const char* title);
    // The range's bytes in a new file of the extension (with or without its dot); given a
    // plain file name, in that file of the temporary folder, reused when it is there. A data
    // file whose read fails on the way is told as damaged and answers an empty path; a copy the
    // disk refuses is told so, leaves no file and answers an empty path too.
    static AString copyDataToTempFile(const ADataFileSpec& range, const char* extension,
                                      const char* fileName = nullptr);
    // Tells that the disk refused the temporary copy of what is named ("ce document"), and
    // why, as the last file error thrown to its caller gave it.
    static void tellTemporaryCopyRefused(const char* what);
    // Writes the whole text into that file of the temporary folder; one the disk refuses (a
    // full disk) is told as the copy of what is named, leaves nothing, and answers false.
    static bool writeTemporaryFile(const APath& path, const AString& text, const char* what);
    // The one box of a write a disk refused: "Vastoria n'a pas pu <action> : <cause>." and
    // what follows for the person.
    static void tellWriteRefused(const char* action, const char* cause, const char* after);
    // The same for a document's copy the engine made, with the system's error it met.
    static void tellDocumentCopyRefused(unsigned long systemError);
    // Tells that the disk refused the temporary copy of a list a step of the history keeps,
    // and why, as the last file error thrown to its caller gave it: the list shown stays.
    static void tellListCopyRefused();
    // The same for a list that a state being saved holds, in whatever folder: the state is
    // saved without it.
    static void tellListNotSaved();
    // Copies the files and the folder that share the media file's base name into the
    // temporary folder; a name that is not a plain name copies nothing.
    static void copyMediaToTemp(const APath& folder, const char* fileName);
    // Copies the file at the relative path ("/" or ":" apart) under the folder into the
    // temporary folder unless an entry of its name is there; a path with an empty or ".."
    // item copies nothing.
    static void copyFileToTemp(const APath& baseFolder, const char* relativePath);
    // Removes everything the folder holds, names beginning with "." too; the folder
    // stays. Links are removed, never followed; a folder that is a link is left alone.
    static void emptyFolder(const APath& folder);
    // "CurrentVersion" of the engine vendor's product key made "1.5" unless a higher
    // text is stored; the registry's status of the last call.
    static int32_t registerEngineVersion();
    // Page commands: a named command runs the frame's tool command, others go back to
    // the pane or become an FS state pushed on the history. A command raised by a pane is
    // obeyed only from a page of the base's files or of the product's site (pageUrl): without
    // the page's address it is refused.
    void dispatchFSCommand(ALink link, ALinkOpener* pane, const char* pageUrl = nullptr);
    static bool isTrustedPageOrigin(const char* pageUrl);
    void setCurrentStateText(const char* text);
    void runToolCommand(int16_t group, int16_t item);
    AppState* openFSCommand(ALink link, int16_t docType, int16_t room);
    void applyFSEntry(AFSEntry entry, AppState* state);
    AppState* makeRoomPageState(ALink link);
    AppState* makeHtmlPageState(const char* key);
    AppState* makeFlashPageState(const char* key, const char* title);
    AppState* makeClassifState(const char* node, int16_t docType);
    static AString getRoomFSCommand(int16_t room);
    int16_t getRoomListStyle();
    // Online service: the redirect URL of a page id, with the parental filter and the data
    // version; whether a network action may go ahead (its refusal shown).
    AString& makeRedirectUrl(AString& out, const char* pageId, const char* key, const char* value);
    AString& getAssistanceUrl(AString& out);
    int16_t ensureConnection(const char* url);
    // The account's proxy into the HTTP context and the browser's manual proxy preferences.
    void applyNetworkProxy();
    // The connection mode of the account from the reader's setting and a connection test.
    // The test the reader makes on its own (force 0) runs in the background: until its
    // answer the mode is that of a failed test, then the answer sets it.
    void SetupConnectionStatus(int16_t force, const char* url);
    int16_t testConnection(const char* url);
    // Whether the reader's own test started in the background still waits for its answer;
    // what the person asks of the network waits for that answer (or the request's end).
    static bool connectionTestRunning();
    static void awaitConnectionTest();
    void showNetAccessRequired();
    void openExternalSearch(const char* text);
    void openComplementLinks(const char* text);
    void openOnlineComplement(int16_t asPage);
    void openWebDirectory();
    // The online home page or its local copy, by the connection and the refresh setting.
    AString getHomePageUrl(int16_t force);
    // The day's copy, or the default page installed with the data, as a file URL.
    AString getLocalHomePageUrl();
    // Saves the complement pane's page as the day's copy, once a day; the copy runs no
    // script when it is shown from its file.
    void saveHomePageCopy();
    // "WIN", the platform identifier, the major and the minor version of the system.
    static AString getPlatformString();
    // Field lines; a text is kept on one line, its line breaks marked.
    static void writeIntField(AFile& file, const char* label, int32_t value);
    static void writeStringField(AFile& file, const char* label, const char* text);
    static int32_t loadFlagLong(AFile& file, const char* key);
    static AString loadFlagString(AFile& file, const char* key);
    static void writeFlagMap(AFile& file, const char* label, const ALongMap& map);
    static void loadFlagMap(AFile& file, const char* label, ALongMap& map);

private:
    AppState* currentAppState();
    bool mayOpenServicePage();
    AppState* buildNavState(int32_t doc, int16_t keepLeft, int16_t keepSearch, int16_t docType,
                            int16_t screenMode);

public:
    // --- work names of a network installation and the reader's files they save
    // (app_worknames) ---
    // Whether root + name names an entry; false without a work-names root or for a name
    // that is no plain folder name.
    bool workNameExists(const AString& name);
    // 1 when the name exists and becomes the work name; else the message and 0.
    int16_t selectWorkName(const AString& name);
    // 1 when the folder root + name was made and the name selected; else a message and 0.
    int16_t createWorkName(const AString& name);
    // Root + the work name; empty without a root or before a name was selected.
    APath getWorkFolder();
    AString getWorkName() const { return fWorkName; }
    // The reader's files of a saved work (AReaderFileKind): their paths, and their stores
    // released (written) and loaded again.
    APath readerFilePath(int16_t kind);
    void saveReaderStore(int16_t kind);
    void releaseReaderStore(int16_t kind);
    void loadReaderStore(int16_t kind);
    void saveHistoriesInto(const APath& folder);

public:
    // The About command of the menu item 933.
    static constexpr int16_t kAboutCommand = 23;
    static constexpr int16_t kAboutMenuItem = 933;

    // Members, in declaration order; objects are owned unless said otherwise.
    AString fRelevanceFields[4];
    ATextFilter* fRelevanceFilter = nullptr;
    int16_t fRelevanceMode = 0;
    ASearchRequestList* fSearchRequests = nullptr;
    JQAbpBase* fFsSalleBase = nullptr;
    JQAbpBase* fFsSalleOngletBase = nullptr;
    JQAbpBase* fClassifBase = nullptr;
    JQAbpBase* fFsAtlasBase = nullptr;
    JQAbpBase* fFsHotspotBase = nullptr;
    AString fPendingSearchText;
    int16_t fTraceStates = 0;
    AVQDataManager* fDataManager = nullptr;
    AStringKeyMap fLetterBases;
    AStringKeyMap fLetterBasesCD;
    AHttpContext* fHttpContext = nullptr;
    AString fCopyrightText;
    Frame1* fFrame = nullptr;            // not owned: a window of the component tree
    DockLCRPane* fDockLCRPane = nullptr; // not owned
    AStyleSheetTable* fStyleSheets = nullptr;
    AString fUserFileVersion;
    int16_t fQuitConfirmed = 0;
    // The quit's question answered yes while a print held the quit back (set by the window
    // the print keeps): once no print runs, the next quit asks the windows, not the person.
    // Any quit clears it; one asked while the print still runs asks again, and Annuler there
    // takes the yes back.
    int16_t fQuitAnswered = 0;
    int16_t fResultsTimer = 0;
    int16_t fToldResultsUnwritten = 0;
    AStyledTreeLabels* fThemeLabels = nullptr;
    AThemeListSource* fThemeHeadingLabels = nullptr;
    ASelectionMenuHandler* fSelectionMenus[2] = {nullptr, nullptr};
    ALongMap fMediaWindows;                      // number -> AMediaWindow, not owned
    AMediaWindow* fCurrentMediaWindow = nullptr; // not owned
    AAppFeature* fBrowserEngine = nullptr;
    AAppUrlCaptionListener* fBrowserListener = nullptr; // one reference held
    AAtlasLink* fAtlasLink = nullptr;
    AVQDataFile* fNetDocs = nullptr;
    AVQSettingsFile* fSettings = nullptr;
    APackageVersions* fVersion = nullptr;
    AFolderStore* fFolders = nullptr;
    APostitStore* fNotes = nullptr;
    AVQSavedSearchesFile* fSavedSearches = nullptr;
    AVQHistoryFile* fHistory = nullptr;
    AVQFullHistoryFile* fFullHistory = nullptr;
    APhonemLookup* fPhoneticSearch = nullptr;
    VqNetInfo* fNetInfo = nullptr;
    AWindow* fDiscRequest = nullptr; // the open disc request window, not owned
    // The drive (1 for A:) where a disc was last found; 0 before any.
    int16_t fDiscDrive = 0;
    // The serial number of the volume each disc (0 to 6) was last found on; -1 when none
    // since the start or the last request for a disc.
    int64_t fDiscSerials[7] = {-1, -1, -1, -1, -1, -1, -1};
    int16_t fCurrentDisc = 0;
    int16_t fDiscChanging = 0;
    // The last removal was answered with the disc back in its drive: the notice that
    // follows it for that same removal asks nothing.
    int16_t fDiscRemovalAnswered = 0;
    int16_t fDiscChangeAsked = 0;
    AString fNetUserName;
    int16_t fValidHistoQuit = 0;
    int32_t fResultCount = 0;
    int16_t fSelectionFlag = 0;
    AFile* fRefDb = nullptr; // the reference database while it is open
    int16_t fPrevVersionHandled = 0;
    // Where the previous version's user files are looked for: nothing sets it.
    APath fRecupPrevFolder;
    // The network installation's current work name (empty until one is selected).
    AString fWorkName;
};

// The one application object, from the end of its construction to the start of its
// destruction.
extern TheApp* gTheAppObject;
// The picture whose palette is the application's palette, from the attach step on.
extern APicture* gAppPalettePicture;

// Destroys the full-text base held in the variable, which closes its engine handle, and
// clears the variable; nothing for an empty one.
void deleteBaseObjectAndClear(JQAbpBase*& base);
// An entry of a string list counted from 1; with breaks, every "$" becomes a line feed.
AString getResourceText(int16_t list, int16_t entry, int16_t breaks);

// Draws the product's background picture centred in the MDI client area, behind the
// document windows.
class AMdiClientPainter : public ADisplayComponent
{
    VQ_DECLARE_CLASS(AMdiClientPainter)
public:
    AMdiClientPainter();
    // The frame is always (0, 0, 32000, 32000), whatever is passed.
    AMdiClientPainter(AComponent* parent, int16_t id, const AResizeRect& frame);
    ~AMdiClientPainter() override;

    void* self() override { return this; }
    void attachToParent() override;
    void detachFromParent() override;
    ANativeHandler* nativeWindowRecord() override;
    bool drawRegion(ARegion& region) override;
    bool draw(const ARect& rect) override;

    AMdiClientWindow* fMdiClient = nullptr; // not owned
    APicture* fPicture = nullptr;

private:
    void paint();
    void uninstall();
};

// The application's three commands: open the data, bring the application to the front,
// load the main frame. Performed once, then deleted by the command processor.
class ADoStartCommand : public ACommand
{
    VQ_DECLARE_CLASS(ADoStartCommand)
public:
    ADoStartCommand() : ADoStartCommand(nullptr) {}
    explicit ADoStartCommand(AComponent* target) : ACommand(target, 0, 1) {}
    void* self() override { return this; }
    void doIt() override;
};

class ABringToFrontCommand : public ACommand
{
    VQ_DECLARE_CLASS(ABringToFrontCommand)
public:
    ABringToFrontCommand() : ABringToFrontCommand(nullptr) {}
    explicit ABringToFrontCommand(AComponent* target) : ACommand(target, 0, 1) {}
    void* self() override { return this; }
    void doIt() override;
};

class ALoadFrameCmd : public ACommand
{
    VQ_DECLARE_CLASS(ALoadFrameCmd)
public:
    ALoadFrameCmd() : ALoadFrameCmd(nullptr, "") {}
    ALoadFrameCmd(AComponent* target, const char* text) : ACommand(target, 0, 1), fFrameText(text) {}
    void* self() override { return this; }
    void doIt() override;

    AString fFrameText;
};
