// Application states: one screen of the reader's navigation, with the states of its
// document, left and right panes, chained into the navigation history and its full
// twin, and written to and read from the saved-state text.
#pragma once

#include "app/lists/lo_map.h"
#include "base/containers/clongdic.h"
#include "base/strings/bstring.h"
#include "framework/files/fextras.h"

#include <cstdint>

class AFile;
class ALo;
class AVQLoSearchState;

// Screen modes (2 is not used).
enum : int16_t {
    kScreenModeAccueil = 0,
    kScreenModeRech = 1,
    kScreenModeSalleAccueil = 3,
    kScreenModeSalle = 4,
    kScreenModeMedia = 5,
    kScreenModeEphemeride = 6
};

// User-info keys of the state machinery.
enum : int32_t {
    kUserInfoCarried = 7,  // carried from the current document state into a new one
    kUserInfoToSave = 900, // the pane's contents are still to be stored into the state
    FSVal = 1173           // name of the page entry shown
};

// The names the state trace prints; empty for a number without one.
const char* screenModeName(int16_t mode);
const char* salleName(int16_t screenMode, int16_t salle);

class AppState;
// The post-it kind of the document a state shows: 2 for an entry of the country
// statistics, 0 for anything else (and without a state).
int16_t noteKindOf(const AppState* state);

class APaneState
{
public:
    APaneState() : APaneState(0) {}
    explicit APaneState(int16_t pane);
    APaneState(const APaneState& other);
    APaneState& operator=(const APaneState&) = delete;
    virtual ~APaneState();

    virtual void write(AFile& file);
    virtual void read(AFile& file);
    virtual APaneState* clone() const;
    virtual void showPanes();

    // Stores the value here and along the chain of full states.
    void setUserInfo(int32_t key, int32_t value);
    // The value, or the default when the key is absent (nothing is added).
    int32_t getUserInfo(int32_t key, int32_t defaultValue) const;
    void setUserText(int16_t key, const char* text);
    AString getUserText(int16_t key) const;
    void copyUserInfo7(APaneState* target);
    // The state keeps its own duplicate of the list (none: an empty entry).
    void setLoFilter(int16_t key, ALo* list);
    // The list held, still the state's; none for an empty entry (an absent key is entered).
    ALo* getLoFilter(int16_t key);
    // The file naming the filters' last save has replaced the one before: the earlier
    // saves' list files go.
    void savedFilesReplaced() { fLoFilter.savedFilesReplaced(); }

    ALongMap fUserInfo;
    ALoMap fLoFilter;
    AStringMap fUserTxtInfo;
    int16_t fPane;
    int16_t fMode = 0;
    int8_t fSalleType = 0;
    int16_t fSalleLR = 0;
    int16_t fClone = 0;
    int16_t fNew = 1;
    int16_t fHisto = 0;
    int16_t fIsFullState = 0;
    APaneState* fFullState = nullptr;
    APaneState* fState = nullptr;

protected:
    // Shows and refreshes the active panes among the dock's items, then clears the
    // state's clone, new and history flags.
    void showDockPanes(const int16_t* ids, int16_t count);
};

class ADocState : public APaneState
{
public:
    ADocState() = default;
    explicit ADocState(int16_t pane) : APaneState(pane) {}
    ADocState(const ADocState& other) = default;

    void write(AFile& file) override;
    void read(AFile& file) override;
    APaneState* clone() const override;
    void showPanes() override;

    // The kind a document's number counts in: online pages (type 8) and statistics entries
    // (9) are numbered apart from the rows of the document table (0), so that article N and
    // entry N are two documents.
    static int16_t numberingOf(int16_t docType) { return docType == 8 || docType == 9 ? docType : 0; }

    int16_t fForceDoc = 0;
    int16_t fDocType = 0;
    int32_t fDate = 0;
};

class AExpandState : public APaneState
{
public:
    AExpandState() = default;
    explicit AExpandState(int16_t pane) : APaneState(pane), fExpand(2) {}
    AExpandState(const AExpandState& other) = default;

    void write(AFile& file) override;
    void read(AFile& file) override;
    APaneState* clone() const override;

    void setExpand(int16_t expand) { fExpand = expand; }

    int16_t fExpand = 0;
};

class ALeftPaneState : public AExpandState
{
public:
    ALeftPaneState() = default;
    ALeftPaneState(const ALeftPaneState& other) = default;

    APaneState* clone() const override;
    void showPanes() override;

    void copyExpandAndModeTo(APaneState* target) const;
};

class ARightPaneState : public AExpandState
{
public:
    ARightPaneState() = default;
    ARightPaneState(int16_t pane, int32_t extDocNo) : AExpandState(pane), fExtDocNo(extDocNo) {}
    ARightPaneState(const ARightPaneState& other) = default;

    void write(AFile& file) override;
    void read(AFile& file) override;
    APaneState* clone() const override;
    void showPanes() override;

    void copyTo(ARightPaneState* target) const;

    int16_t fCadenas = 0;
    int32_t fExtDocNo = -1;
};

// The base of the application state, as the panes see it: numeric user information.
class AStateBase
{
public:
    virtual ~AStateBase() = default;
    virtual void setUserInfo(int32_t key, int32_t value) = 0;
    virtual int32_t getUserInfo(int32_t key) = 0;
};

class AppState : public AStateBase
{
public:
    AppState(int16_t screenMode, int16_t pane, ADocState* docState, ALeftPaneState* leftState,
             ARightPaneState* rightState, AVQLoSearchState* searchState, int32_t docNo);
    AppState& operator=(const AppState&) = delete;
    // Deletes the pane states and every older state of the chain.
    ~AppState() override;

    void setUserInfo(int32_t key, int32_t value) override;
    // An absent key is entered with 0.
    int32_t getUserInfo(int32_t key) override;
    virtual AppState* clone() const;
    virtual AppState* cloneFull() const;

    void setUserText(int16_t key, const char* text);
    AString getUserText(int16_t key) const;
    void setTitle(const char* title);
    AString getTitle() const { return fTitle; }

    void setDocNo(int32_t docNo) { fDocNo = docNo; }
    int32_t getDocNo() const { return fDocNo; }
    int16_t getPane() const { return fPane; }
    int16_t getScreenMode() const { return fScreenMode; }
    AVQLoSearchState* getSearchState() const { return fSearchState; }
    AppState* getPrevState() const { return fPrevState; }
    AppState* getNextState() const { return fNextState; }
    ADocState* getDocState() const { return fDocState; }
    // The kind its document's number counts in (ADocState::numberingOf).
    int16_t numbering() const { return fDocState ? ADocState::numberingOf(fDocState->fDocType) : 0; }
    // Whether the state shows row `doc` of the document table: an online page or a
    // statistics entry of that number is another document.
    bool showsTableDocument(int32_t doc) const { return doc == fDocNo && numbering() == 0; }
    ALeftPaneState* getLeftState() const { return fLeftState; }
    ARightPaneState* getRightState() const { return fRightState; }

    void setSearchState(AVQLoSearchState* searchState);
    void setPrevState(AppState* state);
    void setNextState(AppState* state) { fNextState = state; }
    void setNew(int16_t value);
    void setHisto(int16_t value);
    void setClone(int16_t value);
    void clearPaneStates();
    void setDocState(ADocState* state);
    void setRightState(ARightPaneState* state);
    void setFullState(AppState* fullState);
    void setState(AppState* state);

    int32_t getEffectiveDocNo() const;
    bool isRightPaneLocked() const;
    bool isPermanent() const { return fTemporaire == 0; }
    bool hasDocument() const;

    void write(AFile& file);
    void read(AFile& file);
    // The file that holds the state's last write has replaced the one before: the list
    // files of the pane states' earlier writes go.
    void savedFilesReplaced();

    ALongMap fUserInfo;
    AStringMap fUserTxtInfo;
    int32_t fDocNo;
    int16_t fNbFrame = 0;
    int16_t fNumFrame = 0;
    AVQLoSearchState* fSearchState = nullptr;
    AppState* fPrevState = nullptr;
    AppState* fNextState = nullptr;
    ADocState* fDocState;
    ALeftPaneState* fLeftState;
    ARightPaneState* fRightState;
    int16_t fPane;
    int16_t fScreenMode;
    int16_t fSalle = -1;
    int16_t fTemporaire = 0;
    int16_t fNew = 0;
    int16_t fHisto = 0;
    int16_t fLink = 0;
    int16_t fIsFullState = 0;
    AppState* fFullState = nullptr;
    AppState* fState = nullptr;
    AString fTitle;

protected:
    AppState(const AppState& other);

private:
    template <class F> void eachPaneState(F&& f) const;
    // Sets a twin link and the links of the pane states of the same sides.
    void linkTwin(AppState* AppState::*link, APaneState* APaneState::*paneLink, AppState* twin);
};
