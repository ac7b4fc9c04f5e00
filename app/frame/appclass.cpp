/*
 * Keeps one screen of the reader as an AppState owning up to three pane states, which it copies,
 * links and saves together. Copies go through the panes' virtual clone, and each write has a read
 * that takes the same labelled fields in the same order. setFullState and setState join a state
 * and its full twin, pane by pane; user information, texts and titles set on an AppState then
 * reach its full twin too. Search states are shared by reference count, while pane states and the
 * older states behind fPrevState are deleted with their owner.
 */
#include "app/frame/appclass.h"

#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/frame/appclass_files.h"
#include "app/frame/appservices.h"
#include "app/frame/statefields.h"
#include "base/core/bref.h"
#include "base/files/bstream.h"

#include <cstdint>

namespace {

// The maps hold void* contents, so a number travels inside the pointer; the step through intptr_t
// allows the narrowing where pointers are wider than 32 bits.
int32_t valueOf(const ALongMap& map, Pix p)
{
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(map.contents(p)));
}

// Widening through intptr_t keeps the sign: -1 stored here comes back from valueOf as -1.
void* asContents(int32_t value)
{
    return reinterpret_cast<void*>(static_cast<intptr_t>(value));
}

// The count line of a block and, when it is above 0, the block.
void writeUserInfo(AFile& file, const ALongMap& map)
{
    writeIntField(file, "<!--fUserInfo-->", map.count());
    if (map.count() > 0)
        writeFlagMap(file, "\t<!--fUserInfo-->", map);
}

// writeUserInfo leaves the block out at count 0, so the count only decides whether there is a
// block to read; it is not handed to loadFlagMap.
void readUserInfo(AFile& file, ALongMap& map)
{
    if (loadFlagLong(file, "<!--fUserInfo-->") > 0)
        loadFlagMap(file, "\t<!--fUserInfo-->", map);
}

void writeUserTexts(AFile& file, AStringMap& map)
{
    writeIntField(file, "<!--fUserTxtInfo-->", map.count());
    if (map.count() > 0)
        map.write(file);
}

void readUserTexts(AFile& file, AStringMap& map)
{
    if (loadFlagLong(file, "<!--fUserTxtInfo-->") > 0)
        map.read(file);
}

// The filters' lists go into new files of the temporary folder at every write.
void writeFilters(AFile& file, ALoMap& map)
{
    writeIntField(file, "<!--fLoFilter-->", map.count());
    if (map.count() > 0)
        map.writeLoMap(file, ALo::tempFolder(), 1);
}

void readFilters(AFile& file, ALoMap& map)
{
    if (loadFlagLong(file, "<!--fLoFilter-->") > 0)
        map.readLoMap(file, 0, APath());
}

void retain(AVQLoSearchState* search)
{
    if (search)
        ARefCounted::addRef(search);
}

void release(AVQLoSearchState* search)
{
    if (search)
        ARefCounted::release(search);
}

// A copy of the same class, marked as a clone.
template <class T> APaneState* cloneOf(const T& state)
{
    // T has to be the exact class of the object, as T's copy constructor would drop the fields of
    // a derived class; each pane class therefore overrides clone.
    T* copy = new T(state);
    // Set after the copy, because the copy constructor takes over the original's fClone.
    copy->fClone = 1;
    return copy;
}

// The showPanes methods walk these lists in order and pass the lengths as plain numbers, so a list
// that grows or shrinks needs its count changed as well.
const int16_t kDocPanes[] = {1206, 1203, 1208, 1204};
const int16_t kLeftPanes[] = {1202};
const int16_t kRightPanes[] = {1205};

} // namespace

// Indexed by the screen mode. The empty entry for 2 keeps the later names in place, and -1, the
// mode of a state about to be read, fails the range check and gives the empty name.
const char* screenModeName(int16_t mode)
{
    static const char* const kNames[] = {"kScreenModeAccueil",      "kScreenModeRech",  "",
                                         "kScreenModeSalleAccueil", "kScreenModeSalle", "kScreenModeMedia",
                                         "kScreenModeEphemeride"};
    return mode >= 0 && mode <= 6 ? kNames[mode] : "";
}

// salle counts from 1 and picks from a table chosen by the screen mode: 2 is kSalleBiblio in
// kScreenModeSalle but kRechModeAV in kScreenModeRech. The initial -1, 0 and the other modes give
// the empty name.
const char* salleName(int16_t screenMode, int16_t salle)
{
    static const char* const kRooms[] = {"kSalleArt",         "kSalleBiblio",  "kSalleCinematheque",
                                         "kSalleDossier",     "kSalleGeo",     "kSalleHist",
                                         "kSalleMediatheque", "kSalleMusique", "kSalleSciences",
                                         "kSalleSport",       "kSalleAuteurs", "kSalleThemes"};
    static const char* const kModes[] = {"kRechModeSI",      "kRechModeAV", "kRechModeAZ",
                                         "kRechModeClassif", "kRechModeCR", "kRechModePxr"};
    if ((screenMode == kScreenModeSalleAccueil || screenMode == kScreenModeSalle) && salle >= 1 &&
        salle <= 12)
        return kRooms[salle - 1];
    if (screenMode == kScreenModeRech && salle >= 1 && salle <= 6)
        return kModes[salle - 1];
    return "";
}

int16_t noteKindOf(const AppState* state)
{
    // The document type of a country-statistics entry, and its post-its' kind.
    constexpr int16_t kPxrDocType = 9;
    constexpr int16_t kPxrNoteKind = 2;
    return state && state->fDocState && state->fDocState->fDocType == kPxrDocType ? kPxrNoteKind : 0;
}

// ---- APaneState -----------------------------------------------------------------------

APaneState::APaneState(int16_t pane) : fPane(pane) {}

// The twin links and fIsFullState are not copied, so a copy has no twin until linkTwin gives it
// one. The cast is there because copyLoMap takes a non-const map.
APaneState::APaneState(const APaneState& other)
    : fUserInfo(other.fUserInfo), fPane(other.fPane), fMode(other.fMode), fSalleType(other.fSalleType),
      fSalleLR(other.fSalleLR), fClone(other.fClone), fNew(other.fNew), fHisto(other.fHisto)
{
    fLoFilter.copyLoMap(const_cast<ALoMap&>(other.fLoFilter));
    fUserTxtInfo = other.fUserTxtInfo;
}

// Only file names are handed over here. Each file waits with both bits set (3), and chainWritten
// removes it when saves of both histories have cleared them.
APaneState::~APaneState()
{
    // The state files last written may still name these; they go once both are rewritten.
    retireSavedListFiles(fLoFilter.fLastSaveFiles);
    retireSavedListFiles(fLoFilter.fEarlierSaveFiles);
}

APaneState* APaneState::clone() const
{
    return cloneOf(*this);
}

void APaneState::showPanes() {}

void APaneState::showDockPanes(const int16_t* ids, int16_t count)
{
    for (int16_t i = 0; i < count; ++i)
        appServices().showDockPane(ids[i]);
    // Cleared after the loop, so the flags keep their values while showDockPane runs; the twin's
    // flags are not touched.
    fClone = 0;
    fNew = 0;
    fHisto = 0;
}

void APaneState::setUserInfo(int32_t key, int32_t value)
{
    // The value is stored before the link is tested, so in a chain that leads back to this state
    // each member gets it once and the loop ends.
    for (APaneState* s = this; s; s = s->fFullState) {
        s->fUserInfo[key] = asContents(value);
        if (s->fFullState == this)
            break;
    }
}

// A stored 0 is returned as a value; only a key that seek does not find gives the default.
int32_t APaneState::getUserInfo(int32_t key, int32_t defaultValue) const
{
    const Pix p = fUserInfo.seek(key);
    return p ? valueOf(fUserInfo, p) : defaultValue;
}

// Unlike setUserInfo, this stays in the pane state: nothing is passed on to fFullState.
void APaneState::setUserText(int16_t key, const char* text)
{
    fUserTxtInfo.set(key, text);
}

AString APaneState::getUserText(int16_t key) const
{
    return fUserTxtInfo.get(key);
}

// The index operator enters key 7 with 0 if this state lacks it, which is why the method is not
// const. The target gets the value first, then its full twin through setUserInfo.
void APaneState::copyUserInfo7(APaneState* target)
{
    const int32_t value = static_cast<int32_t>(reinterpret_cast<intptr_t>(fUserInfo[kUserInfoCarried]));
    target->fUserInfo[kUserInfoCarried] = asContents(value);
    if (target->fFullState)
        target->fFullState->setUserInfo(kUserInfoCarried, value);
}

void APaneState::setLoFilter(int16_t key, ALo* list)
{
    fLoFilter.setLoMapList(key, list);
}

ALo* APaneState::getLoFilter(int16_t key)
{
    return fLoFilter.getLoMapList(key);
}

// The twin links and fIsFullState are not written, since they depend on how the states are joined
// after loading. A field added here belongs at the same place in read.
void APaneState::write(AFile& file)
{
    writeIntField(file, "<!--fPane-->", fPane);
    writeIntField(file, "<!--fMode-->", fMode);
    writeIntField(file, "<!--fSalleType-->", fSalleType);
    writeIntField(file, "<!--fSalleLR-->", fSalleLR);
    writeIntField(file, "<!--fClone-->", fClone);
    writeIntField(file, "<!--fNew-->", fNew);
    writeIntField(file, "<!--fHisto-->", fHisto);
    writeUserInfo(file, fUserInfo);
    writeUserTexts(file, fUserTxtInfo);
    writeFilters(file, fLoFilter);
}

void APaneState::read(AFile& file)
{
    fPane = static_cast<int16_t>(loadFlagLong(file, "<!--fPane-->"));
    fMode = static_cast<int16_t>(loadFlagLong(file, "<!--fMode-->"));
    fSalleType = static_cast<int8_t>(loadFlagLong(file, "<!--fSalleType-->"));
    fSalleLR = static_cast<int16_t>(loadFlagLong(file, "<!--fSalleLR-->"));
    fClone = static_cast<int16_t>(loadFlagLong(file, "<!--fClone-->"));
    fNew = static_cast<int16_t>(loadFlagLong(file, "<!--fNew-->"));
    fHisto = static_cast<int16_t>(loadFlagLong(file, "<!--fHisto-->"));
    readUserInfo(file, fUserInfo);
    readUserTexts(file, fUserTxtInfo);
    readFilters(file, fLoFilter);
}

// ---- ADocState ------------------------------------------------------------------------

APaneState* ADocState::clone() const
{
    return cloneOf(*this);
}

void ADocState::showPanes()
{
    showDockPanes(kDocPanes, 4);
}

void ADocState::write(AFile& file)
{
    APaneState::write(file);
    writeIntField(file, "<!--fForceDoc-->", fForceDoc);
    writeIntField(file, "<!--fDocType-->", fDocType);
    writeIntField(file, "<!--fDate-->", fDate);
}

// The base fields come first, as in write; the derived classes all extend the text at its end.
void ADocState::read(AFile& file)
{
    APaneState::read(file);
    fForceDoc = static_cast<int16_t>(loadFlagLong(file, "<!--fForceDoc-->"));
    fDocType = static_cast<int16_t>(loadFlagLong(file, "<!--fDocType-->"));
    fDate = loadFlagLong(file, "<!--fDate-->");
}

// ---- AExpandState and its sides -------------------------------------------------------

APaneState* AExpandState::clone() const
{
    return cloneOf(*this);
}

void AExpandState::write(AFile& file)
{
    APaneState::write(file);
    writeIntField(file, "<!--fExpand-->", fExpand);
}

void AExpandState::read(AFile& file)
{
    APaneState::read(file);
    fExpand = static_cast<int16_t>(loadFlagLong(file, "<!--fExpand-->"));
}

APaneState* ALeftPaneState::clone() const
{
    return cloneOf(*this);
}

void ALeftPaneState::showPanes()
{
    showDockPanes(kLeftPanes, 1);
}

// A target that is no AExpandState, such as a document state, receives only the mode. The target
// must not be null.
void ALeftPaneState::copyExpandAndModeTo(APaneState* target) const
{
    if (AExpandState* expand = dynamic_cast<AExpandState*>(target))
        expand->setExpand(fExpand);
    target->fMode = fMode;
}

APaneState* ARightPaneState::clone() const
{
    return cloneOf(*this);
}

void ARightPaneState::showPanes()
{
    showDockPanes(kRightPanes, 1);
}

// The lock in fCadenas and the mode are not carried over; the target keeps its own.
void ARightPaneState::copyTo(ARightPaneState* target) const
{
    target->setExpand(fExpand);
    target->fExtDocNo = fExtDocNo;
}

void ARightPaneState::write(AFile& file)
{
    AExpandState::write(file);
    writeIntField(file, "<!--fCadenas-->", fCadenas);
    writeIntField(file, "<!--fExtDocNo-->", fExtDocNo);
}

void ARightPaneState::read(AFile& file)
{
    AExpandState::read(file);
    fCadenas = static_cast<int16_t>(loadFlagLong(file, "<!--fCadenas-->"));
    fExtDocNo = loadFlagLong(file, "<!--fExtDocNo-->");
}

// ---- AppState -------------------------------------------------------------------------

AppState::AppState(int16_t screenMode, int16_t pane, ADocState* docState, ALeftPaneState* leftState,
                   ARightPaneState* rightState, AVQLoSearchState* searchState, int32_t docNo)
    : fDocNo(docNo), fSearchState(searchState), fDocState(docState), fLeftState(leftState),
      fRightState(rightState), fPane(pane), fScreenMode(screenMode)
{
    // The pane states now belong to this object, but the search state is shared: the release in
    // the destructor matches this reference.
    retain(fSearchState);
}

// The pane states are duplicated, while fPrevState and fNextState point to the original's
// neighbours. The destructor deletes whatever fPrevState still leads to, so by then the older
// chain must belong to only one of the two. fNew, fHisto and the twin links start afresh.
AppState::AppState(const AppState& other)
    : AStateBase(), fUserInfo(other.fUserInfo), fDocNo(other.fDocNo), fNbFrame(other.fNbFrame),
      fNumFrame(other.fNumFrame), fSearchState(other.fSearchState), fPrevState(other.fPrevState),
      fNextState(other.fNextState),
      fDocState(other.fDocState ? static_cast<ADocState*>(other.fDocState->clone()) : nullptr),
      fLeftState(other.fLeftState ? static_cast<ALeftPaneState*>(other.fLeftState->clone()) : nullptr),
      fRightState(other.fRightState ? static_cast<ARightPaneState*>(other.fRightState->clone()) : nullptr),
      fPane(other.fPane), fScreenMode(other.fScreenMode), fSalle(other.fSalle),
      fTemporaire(other.fTemporaire), fLink(other.fLink), fIsFullState(other.fIsFullState),
      fTitle(other.fTitle)
{
    fUserTxtInfo = other.fUserTxtInfo;
    retain(fSearchState);
}

AppState::~AppState()
{
    AAppServices& app = appServices();
    app.traceState(this, "DELETE:");
    // Clearing the twin's link also clears those of its pane states, which would otherwise point
    // to the pane states deleted below.
    if (fState)
        fState->setFullState(nullptr);
    if (fFullState)
        fFullState->setState(nullptr);
    // The services are told while the pane states and the chain are still in place.
    if (fIsFullState)
        app.unlinkFullState(this);
    else
        app.unlinkPartialState(this);
    release(fSearchState);
    fSearchState = nullptr;
    delete fDocState;
    delete fLeftState;
    delete fRightState;
    fDocState = nullptr;
    fLeftState = nullptr;
    fRightState = nullptr;
    // Older states go one by one, so that a long history does not nest its deletions.
    AppState* older = fPrevState;
    fPrevState = nullptr;
    while (older) {
        // With 3 -> 2 -> 1, deleting 3 fetches 1 before 2 goes, and 2 is cut from 1 first, so its
        // own destructor finds no older state to delete.
        AppState* next = older->fPrevState;
        older->fPrevState = nullptr;
        delete older;
        older = next;
    }
}

// Visits document, left and right in that order and skips a missing side. Being const protects
// only the pointers, so f may change the pane states.
template <class F> void AppState::eachPaneState(F&& f) const
{
    if (fDocState)
        f(*fDocState);
    if (fLeftState)
        f(*fLeftState);
    if (fRightState)
        f(*fRightState);
}

AppState* AppState::clone() const
{
    AppState* copy = new AppState(*this);
    copy->setClone(1);
    return copy;
}

// cloneOf has marked the pane copies as clones and their fIsFullState is 0, so both are put right
// here; the full copy counts as history, not as a clone.
AppState* AppState::cloneFull() const
{
    AppState* copy = new AppState(*this);
    copy->fIsFullState = 1;
    copy->eachPaneState([](APaneState& s) { s.fIsFullState = 1; });
    copy->setClone(0);
    copy->setHisto(1);
    return copy;
}

// This map is separate from those of the pane states, which are not changed by it.
void AppState::setUserInfo(int32_t key, int32_t value)
{
    fUserInfo[key] = asContents(value);
    if (fFullState)
        fFullState->setUserInfo(key, value);
}

int32_t AppState::getUserInfo(int32_t key)
{
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(fUserInfo[key]));
}

void AppState::setUserText(int16_t key, const char* text)
{
    fUserTxtInfo.set(key, text);
    if (fFullState)
        fFullState->setUserText(key, text);
}

AString AppState::getUserText(int16_t key) const
{
    return fUserTxtInfo.get(key);
}

// A full state keeps its title to itself; only a partial one passes it on.
void AppState::setTitle(const char* title)
{
    fTitle = title;
    if (!fIsFullState && fFullState)
        fFullState->setTitle(title);
}

// Either side may be null, which retain and release ignore.
void AppState::setSearchState(AVQLoSearchState* searchState)
{
    if (searchState == fSearchState)
        return;
    retain(searchState);
    release(fSearchState);
    fSearchState = searchState;
}

// Sets one direction only: the older state's fNextState is the caller's to set. Gaining a
// successor makes the older state no longer new, except when this is a full state.
void AppState::setPrevState(AppState* state)
{
    fPrevState = state;
    if (state && !fIsFullState)
        state->setNew(0);
}

void AppState::setNew(int16_t value)
{
    fNew = value;
    eachPaneState([value](APaneState& s) { s.fNew = value; });
}

void AppState::setHisto(int16_t value)
{
    fHisto = value;
    eachPaneState([value](APaneState& s) { s.fHisto = value; });
}

// AppState has no clone flag of its own; the mark lives in the pane states.
void AppState::setClone(int16_t value)
{
    eachPaneState([value](APaneState& s) { s.fClone = value; });
}

// The fNew and fHisto of the AppState itself stay as they are.
void AppState::clearPaneStates()
{
    eachPaneState([](APaneState& s) {
        s.fClone = 0;
        s.fHisto = 0;
        s.fNew = 0;
    });
}

// Takes ownership of the new state. Without the test, passing the state already held would delete
// it and keep a dangling pointer.
void AppState::setDocState(ADocState* state)
{
    if (state == fDocState)
        return;
    delete fDocState;
    fDocState = state;
}

void AppState::setRightState(ARightPaneState* state)
{
    if (state == fRightState)
        return;
    delete fRightState;
    fRightState = state;
}

// Links one way only; the twin needs its own call to point back. Pane links cover the pane states
// present at the time of the call, and a side the twin lacks, or a null twin, gives null.
void AppState::linkTwin(AppState* AppState::*link, APaneState* APaneState::*paneLink, AppState* twin)
{
    this->*link = twin;
    if (fDocState)
        fDocState->*paneLink = twin ? twin->fDocState : nullptr;
    if (fLeftState)
        fLeftState->*paneLink = twin ? twin->fLeftState : nullptr;
    if (fRightState)
        fRightState->*paneLink = twin ? twin->fRightState : nullptr;
}

void AppState::setFullState(AppState* fullState)
{
    linkTwin(&AppState::fFullState, &APaneState::fFullState, fullState);
}

void AppState::setState(AppState* state)
{
    linkTwin(&AppState::fState, &APaneState::fState, state);
}

// Any fExtDocNo from 0 up wins: with fDocNo 12, an fExtDocNo of 40 gives 40, while its default of
// -1 gives 12.
int32_t AppState::getEffectiveDocNo() const
{
    return fRightState && fRightState->fExtDocNo > -1 ? fRightState->fExtDocNo : fDocNo;
}

bool AppState::isRightPaneLocked() const
{
    return fRightState && fRightState->fCadenas == 1;
}

// Document number 0 counts as a document and -1 does not; the two home screens have none even when
// a document state is present.
bool AppState::hasDocument() const
{
    return fScreenMode != kScreenModeAccueil && fScreenMode != kScreenModeSalleAccueil && fDocState &&
           fDocNo >= 0;
}

void AppState::write(AFile& file)
{
    writeStringField(file, "<!--AppState-->", "");
    writeIntField(file, "<!--fScreenMode-->", fScreenMode);
    writeIntField(file, "<!--fPane-->", fPane);
    writeIntField(file, "<!--fTemporaire-->", fTemporaire);
    writeIntField(file, "<!--fNew-->", fNew);
    writeIntField(file, "<!--fHisto-->", fHisto);
    writeIntField(file, "<!--fLink-->", fLink);
    writeIntField(file, "<!--fDocNo-->", fDocNo);
    writeIntField(file, "<!--fNbFrame-->", fNbFrame);
    writeIntField(file, "<!--fNumFrame-->", fNumFrame);
    writeIntField(file, "<!--fSalle-->", fSalle);
    // A line break in a title would end its line: written as the text maps write theirs.
    writeStringField(file, "<!--fTitle-->", encodeLine(fTitle.text()).text());
    writeUserInfo(file, fUserInfo);
    writeUserTexts(file, fUserTxtInfo);
    // Only the key is saved, with 0 for no search; read finds the search again by it.
    writeIntField(file, "<!--fSearchState-->", fSearchState ? fSearchState->fKey : 0);
    writeIntField(file, "<!--fDocState-->", fDocState ? 1 : 0);
    if (fDocState)
        fDocState->write(file);
    writeIntField(file, "<!--fLeftState-->", fLeftState ? 1 : 0);
    if (fLeftState)
        fLeftState->write(file);
    writeIntField(file, "<!--fRightState-->", fRightState ? 1 : 0);
    if (fRightState)
        fRightState->write(file);
    writeStringField(file, "<!--Fin AppState-->", "");
}

// Called by AVQStateFile::save once the new file is written, since the file before it still names
// the earlier lists.
void AppState::savedFilesReplaced()
{
    eachPaneState([](APaneState& s) { s.savedFilesReplaced(); });
}

// Meant for a freshly made state: a side marked 0 in the file leaves the present pane state
// untouched instead of removing it.
void AppState::read(AFile& file)
{
    loadFlagString(file, "<!--AppState-->");
    fScreenMode = static_cast<int16_t>(loadFlagLong(file, "<!--fScreenMode-->"));
    fPane = static_cast<int16_t>(loadFlagLong(file, "<!--fPane-->"));
    fTemporaire = static_cast<int16_t>(loadFlagLong(file, "<!--fTemporaire-->"));
    fNew = static_cast<int16_t>(loadFlagLong(file, "<!--fNew-->"));
    fHisto = static_cast<int16_t>(loadFlagLong(file, "<!--fHisto-->"));
    fLink = static_cast<int16_t>(loadFlagLong(file, "<!--fLink-->"));
    fDocNo = loadFlagLong(file, "<!--fDocNo-->");
    fNbFrame = static_cast<int16_t>(loadFlagLong(file, "<!--fNbFrame-->"));
    fNumFrame = static_cast<int16_t>(loadFlagLong(file, "<!--fNumFrame-->"));
    fSalle = static_cast<int16_t>(loadFlagLong(file, "<!--fSalle-->"));
    fTitle = decodeLine(loadFlagString(file, "<!--fTitle-->"));
    readUserInfo(file, fUserInfo);
    readUserTexts(file, fUserTxtInfo);
    const int32_t key = loadFlagLong(file, "<!--fSearchState-->");
    // The services must already know the searches when the states are read, for findSearch to find
    // one by its key.
    setSearchState(key > 0 ? appServices().findSearch(key) : nullptr);
    if (loadFlagLong(file, "<!--fDocState-->") != 0) {
        // Attached before it is read, so that if reading throws, the caller's deletion of this
        // state frees the pane state too.
        setDocState(new ADocState);
        fDocState->read(file);
    }
    if (loadFlagLong(file, "<!--fLeftState-->") != 0) {
        delete fLeftState;
        fLeftState = new ALeftPaneState;
        fLeftState->read(file);
    }
    if (loadFlagLong(file, "<!--fRightState-->") != 0) {
        setRightState(new ARightPaneState);
        fRightState->read(file);
    }
    loadFlagString(file, "<!--Fin AppState-->");
}
