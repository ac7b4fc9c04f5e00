/*
 * Runs the statistics search form: words, a year, a month and a country become one request, and a
 * run with hits becomes a new application state. Choosing a criterion stores its code and label,
 * and a code that is not empty starts the search through the same command as the search button.
 * search() checks the words, has runSearchContext() fill in and run the request, then saves the
 * form and the hits in a search state, from which refresh() fills the fields again. The pop-up
 * texts and country names are loaded on attaching and freed on detaching.
 */
#include "panes/stats/DockLeftRechPXRPane.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/application/navigation/app_search_phonem.h"
#include "app/application/object/app.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/records/udataman.h"
#include "app/data/windows/captioncontrol.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/lists/lo_bits.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/description/mapping_desc.h"
#include "document/docbase/jqdocbase.h"
#include "document/docbase/ucdnet.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "panes/lists/popups/upopup_tree.h"
#include "panes/stats/LR_TAVUNE.h"

VQ_IMPLEMENT_CLASS(ATavuneExecSearchCmd, ACommand, "ATavuneExecSearchCmd", 0)
VQ_IMPLEMENT_CLASS(DockLeftRechPXRPane, DockLeftSSPane, "DockLeftRechPXRPane", 0)

namespace {

const char kDockLeftRechPXRPaneUnit[] = "DockLeftRechPXRPane";

constexpr int32_t kFieldLength = 128;
// The change a field reports when it becomes or stops being the command target.
constexpr int32_t kTargetChange = 1;
// Bases of the statistics data set: the pop-up texts and the country names.
constexpr int16_t kPopupBase = 2;
constexpr int16_t kCountryBase = 5;
// Fields of the search context: the words, the date, the country.
constexpr int16_t kWordsField = 1;
constexpr int16_t kDateField = 2;
constexpr int16_t kCountryField = 3;
// Message box types: a question icon, a plain box.
constexpr int32_t kQuestionBox = 0x20;
constexpr int32_t kPlainBox = 0;
constexpr int16_t kPopupMode = 1;
constexpr int32_t kStatsPopupFlags = 0x2146;

const char kAllYears[] = "Toutes";
const char kAllMonths[] = "Tous";
const char kNoCountry[] = "Cliquez sur le bouton ...";
const char kResetText[] = "-3:-3";
const char kFoundText[] = "-2:-2";

// Without gDocBase the text stays empty, so the caller's message box opens without words instead
// of failing.
AString keyedText(const char* key)
{
    AString text;
    if (gDocBase)
        gDocBase->userString(text, key);
    return text;
}

} // namespace

// ---- the command and the pop-up sources ------------------------------------------------

ATavuneExecSearchCmd::ATavuneExecSearchCmd(DockLeftRechPXRPane* pane, int16_t value)
    : ACommand(pane, 0, 1), fPane(pane), fValue(value)
{
}

// The value tells search() whether to speak up when nothing is found: 0 keeps it silent.
void ATavuneExecSearchCmd::doIt()
{
    if (fPane)
        fPane->search(fValue);
}

APxrCriterionPopupSource::APxrCriterionPopupSource(DockLeftRechPXRPane* owner) : APopupTreeSource(owner) {}

void APxrCriterionPopupSource::entryChosen(const char* text, const char* key, int16_t index, PopupTree*)
{
    checkAlloc(objectCast<DockLeftRechPXRPane>(fOwner), kDockLeftRechPXRPaneUnit, __LINE__)
        ->setYear(text, key, index);
}

APxrMonthPopupSource::APxrMonthPopupSource(DockLeftRechPXRPane* owner) : APopupTreeSource(owner) {}

// The tree's key is passed on, but setMonth() makes its code from the entry's index instead.
void APxrMonthPopupSource::entryChosen(const char* text, const char* key, int16_t index, PopupTree*)
{
    checkAlloc(objectCast<DockLeftRechPXRPane>(fOwner), kDockLeftRechPXRPaneUnit, __LINE__)
        ->setMonth(text, key, index);
}

// ---- the form ----------------------------------------------------------------------------

DockLeftRechPXRPane::DockLeftRechPXRPane()
{
    fStateTextKey = kStateTextKey;
}

// Clearing again after detachFromParent() does no harm: the texts are null by then, and deleting
// null does nothing.
DockLeftRechPXRPane::~DockLeftRechPXRPane()
{
    clearPopupTexts();
    clearCountryNames();
}

void DockLeftRechPXRPane::attachToParent()
{
    DockLeftSSPane::attachToParent();
    // Loaded at each attaching, because detachFromParent() frees both sets. Without the data set
    // the form still attaches, with empty pop-ups and no country names.
    loadPopupTexts();
    loadCountryNames();
}

// The statistics' data set, or null where it cannot be opened: the pane is then left empty,
// and choosing its screen says which file is at fault (Frame1::screenDataAvailable).
JQAccessor* DockLeftRechPXRPane::statisticsDataSet()
{
    TheApp* app = gTheAppObject;
    return app && app->getDataManager() ? app->getDataManager()->getDataSet(kPxrDataSet) : nullptr;
}

void DockLeftRechPXRPane::loadPopupTexts()
{
    clearPopupTexts();
    JQAccessor* pxr = statisticsDataSet();
    if (!pxr)
        return;
    // Each text is stored under its button's number, so showPopup() finds it from the command
    // alone: document 0 serves the year button, document 1 the month button.
    for (auto [button, doc] : {std::pair{kYearButton, 0}, std::pair{kMonthButton, 1}}) {
        AString text;
        pxr->getDocField(text, kPopupBase, doc, 1);
        fPopupTexts[button] = checkAlloc(new AString(text), kDockLeftRechPXRPaneUnit, __LINE__);
    }
}

void DockLeftRechPXRPane::loadCountryNames()
{
    clearCountryNames();
    JQAccessor* pxr = statisticsDataSet();
    if (!pxr)
        return;
    for (int16_t i = 0; i < pxr->getDocCount(kCountryBase); ++i) {
        AString line;
        pxr->getDocField(line, kCountryBase, i, 1);
        // A line holds the number, a tab and the name: "33", a tab and "France" are stored as
        // France under 33.
        const ASplitString items(line.text(), '\t', 0, "\n");
        const auto number = atol32(items.item(0));
        // The line's end is no part of the name.
        std::string name = items.item(1);
        while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
            name.pop_back();
        // A number that comes twice keeps the last name.
        if (Pix at = fCountryNames.seek(number))
            delete static_cast<AString*>(fCountryNames.contents(at));
        // On a reload the number may still be in the map with a null text, as clearTexts() leaves
        // it; the delete above then does nothing and the new name takes the place.
        fCountryNames[number] = checkAlloc(new AString(name.c_str()), kDockLeftRechPXRPaneUnit, __LINE__);
    }
}

// Frees the texts but leaves the keys in the map with null contents. A second call is therefore
// harmless, and whoever looks up a key must test the text it finds as well as the key.
void DockLeftRechPXRPane::clearTexts(ALongMap& map)
{
    for (Pix at = map.first(); at; map.next(at)) {
        delete static_cast<AString*>(map.contents(at));
        map[map.key(at)] = nullptr;
    }
}

void DockLeftRechPXRPane::clearPopupTexts()
{
    clearTexts(fPopupTexts);
}

void DockLeftRechPXRPane::clearCountryNames()
{
    clearTexts(fCountryNames);
}

// A null code is looked up like an empty one. An unknown number and a number whose text has been
// freed both give an empty name.
AString DockLeftRechPXRPane::countryName(const char* code)
{
    const Pix at = fCountryNames.seek(atol32(code ? code : ""));
    const auto* name = at ? static_cast<const AString*>(fCountryNames.contents(at)) : nullptr;
    return name ? *name : AString("");
}

void DockLeftRechPXRPane::attachItems()
{
    DockLeftSSPane::attachItems();
    // The pane takes a reference of its own on each source and gives it back in
    // detachFromParent(), so the same source serves its pop-up each time it is opened.
    fYearPopupHandler = checkAlloc(new APxrCriterionPopupSource(this), kDockLeftRechPXRPaneUnit, __LINE__);
    ARefCounted::addRef(fYearPopupHandler);
    fMonthPopupHandler = checkAlloc(new APxrMonthPopupSource(this), kDockLeftRechPXRPaneUnit, __LINE__);
    ARefCounted::addRef(fMonthPopupHandler);
    fResultList = checkAlloc(objectCast<LR_TAVUNE>(getItem(kResultList)), kDockLeftRechPXRPaneUnit, __LINE__);
    fSearchEdit = checkAlloc(objectCast<AEditBox>(getItem(kSearchEdit)), kDockLeftRechPXRPaneUnit, __LINE__);
    fSearchEdit->setMaxLength(kFieldLength);
    // Needed for update(), which selects the words when the field becomes the target.
    fSearchEdit->addDependent(this);
    // Pasted text stops before a copyright sign; its tabs and line breaks become blanks.
    fSearchEdit->setFilter(checkAlloc(new ACaptionControl(fSearchEdit), kDockLeftRechPXRPaneUnit, __LINE__));
    fYearText = checkAlloc(objectCast<AStaticText>(getItem(kYearText)), kDockLeftRechPXRPaneUnit, __LINE__);
    fMonthText = checkAlloc(objectCast<AStaticText>(getItem(kMonthText)), kDockLeftRechPXRPaneUnit, __LINE__);
    fCountryText =
        checkAlloc(objectCast<AStaticText>(getItem(kCountryText)), kDockLeftRechPXRPaneUnit, __LINE__);
    // The labels lie on the form's picture: they paint no background of their own.
    for (AStaticText* label : {fYearText, fMonthText, fCountryText})
        label->setTransparent(true);
    if (fBox)
        fBox->fMargin = kListTop;
    // Comes after the field has been found, because it empties it. The three labels get their
    // texts on screen only through showLabels(), in refresh().
    resetForm();
}

// Runs at each refresh, so the box is emptied first; otherwise the list's item would be added
// again each time. The box, the list and the list's layout item must all exist by then.
void DockLeftRechPXRPane::buildLayout()
{
    if (!fBox || !fResultList || !fResultList->fLayoutItem)
        assertFailed(kDockLeftRechPXRPaneUnit, __LINE__);
    fBox->removeAll();
    fBox->addItem(fResultList->fLayoutItem, 1, 1, nullptr);
    fBox->arrange();
}

void DockLeftRechPXRPane::detachFromParent()
{
    for (APopupTreeSource** handler : {reinterpret_cast<APopupTreeSource**>(&fYearPopupHandler),
                                       reinterpret_cast<APopupTreeSource**>(&fMonthPopupHandler)}) {
        // The field is emptied before the release, so that nothing the release sets off can find a
        // source that is going away, and a second detach has nothing to release.
        if (APopupTreeSource* held = *handler) {
            *handler = nullptr;
            ARefCounted::release(held);
        }
    }
    clearPopupTexts();
    clearCountryNames();
    DockLeftSSPane::detachFromParent();
}

void DockLeftRechPXRPane::installActions()
{
    DockLeftSSPane::installActions();
    for (int16_t item : {kSearchEdit, kYearButton, kMonthButton, kSearchButton, kHomeButton, kCountryButton})
        addAction(item, this, item, nullptr);
}

int16_t DockLeftRechPXRPane::commandStatus(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kSearchEdit:
    case kSearchButton:
    case kHomeButton:
    case kCountryButton:
        return 1;
    // A set criterion gives its button a different status. The year counts as set when its code
    // reads as a number other than zero, the month as soon as it has a code.
    case kYearButton:
        return std::atoi(fYearCode.text()) != 0 ? 5 : 1;
    case kMonthButton:
        return fMonthCode.length() > 0 ? 5 : 1;
    default:
        return DockLeftSSPane::commandStatus(command, value);
    }
}

ACommand* DockLeftRechPXRPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    // The action of the field and the search button take the same path.
    case kSearchEdit:
    case kSearchButton:
        runSearchCommand();
        return gNoChangeCommand;
    case kYearButton:
    case kMonthButton:
        showPopup(command,
                  checkAlloc(objectCast<AIconButton>(getItem(command)), kDockLeftRechPXRPaneUnit, __LINE__));
        return gNoChangeCommand;
    case kHomeButton:
        if (fFrame1)
            fFrame1->openPxrDocument(-1, 0);
        return gNoChangeCommand;
    case kCountryButton:
        if (fFrame1) {
            // If the code comes back empty, setCountry() drops the country criterion and starts no
            // search.
            AString code;
            fFrame1->showPxrCountry(code);
            setCountry(code.text());
        }
        return gNoChangeCommand;
    default:
        return DockLeftSSPane::doMenuCommand(command, value);
    }
}

// The search runs as a command, not as a direct call. The value 1 asks for a message when nothing
// is found, so a search started by choosing a criterion reports that too.
void DockLeftRechPXRPane::runSearchCommand()
{
    AComponent::doCommand(
        checkAlloc(initObject(new ATavuneExecSearchCmd(this, 1)), kDockLeftRechPXRPaneUnit, __LINE__));
}

void DockLeftRechPXRPane::update(AComponent* source, AChangeSet& codes)
{
    DockLeftSSPane::update(source, codes);
    // With the old words selected, typing replaces them at once.
    if (fSearchEdit && source == fSearchEdit && hasChangeCode(codes, kTargetChange))
        fSearchEdit->selectAll();
}

// Both modes must match: the search screen alone is shared with other forms, which the left pane's
// mode tells apart. A missing frame, state or left state counts as not active.
bool DockLeftRechPXRPane::isActive()
{
    AppState* state = fFrame1 ? fFrame1->getAppState() : nullptr;
    ALeftPaneState* left = state ? state->fLeftState : nullptr;
    return left && state->fScreenMode == kScreenModeRech && left->fMode == kRechModePxr;
}

void DockLeftRechPXRPane::showLabels()
{
    fYearText->setText(fYearLabel);
    fMonthText->setText(fMonthLabel);
    fCountryText->setText(fCountryLabel);
}

// Fills the form from the current state's saved search, or empties it when there is none. It uses
// the field and the labels untested, so attachItems() must have run.
void DockLeftRechPXRPane::refresh()
{
    AppState* state = getAppState();
    ALeftPaneState* left = state ? state->fLeftState : nullptr;
    AVQLoSearchState* saved = state ? state->getSearchState() : nullptr;
    // A state from the history or a clone brings its own list text along. With a saved search that
    // text stays; without one, resetForm() replaces it just below.
    if (left && (left->fHisto || left->fClone))
        fStateText = left->getUserText(kStateTextKey);
    if (!saved) {
        resetForm();
    } else {
        fSearchEdit->setText(saved->get(kKeyEdit));
        fYearLabel = saved->get(kKeyYearLabel);
        fYearCode = saved->get(kKeyYearCode);
        fMonthLabel = saved->get(kKeyMonthLabel);
        fMonthCode = saved->get(kKeyMonthCode);
        fCountryLabel = saved->get(kKeyCountryLabel);
        fCountryCode = saved->get(kKeyCountryCode);
    }
    showLabels();
    buildLayout();
    DockLeftSSPane::refresh();
    postChange(0);
    // Becoming the target makes the field report a change, on which update() selects its words.
    fSearchEdit->becomeTarget(true);
}

// An empty code means no restriction: runSearchContext() leaves the matching request field empty.
// The labels change only in memory here; refresh() puts them on screen.
void DockLeftRechPXRPane::resetForm()
{
    if (fSearchEdit)
        fSearchEdit->setText(AString(""));
    fYearCode = "";
    fMonthCode = "";
    fCountryCode = "";
    fYearLabel = kAllYears;
    fMonthLabel = kAllMonths;
    fCountryLabel = kNoCountry;
    setStateText(kResetText);
}

// The counterpart of refresh(), under the same keys. Labels are saved beside their codes because
// the form has no way to get a year's or a month's label back from its code. The query is stored
// too, though refresh() fills the field from the edit text.
void DockLeftRechPXRPane::saveForm(AVQLoSearchState* state)
{
    state->set(kKeyEdit, fSearchEdit->getText().text());
    state->set(kKeyQuery, fQuery.text());
    state->set(kKeyYearLabel, fYearLabel.text());
    state->set(kKeyYearCode, fYearCode.text());
    state->set(kKeyMonthLabel, fMonthLabel.text());
    state->set(kKeyMonthCode, fMonthCode.text());
    state->set(kKeyCountryLabel, fCountryLabel.text());
    state->set(kKeyCountryCode, fCountryCode.text());
}

// ---- search ------------------------------------------------------------------------------

void DockLeftRechPXRPane::search(int16_t value)
{
    TheApp* app = gTheAppObject;
    if (!app || !fFrame1)
        return;
    fQuery = fSearchEdit->getText();
    // Both checks come before any request is made, so refused words leave the result list and the
    // application state as they were.
    if (app->isStopWordQuery(fQuery.text(), TheApp::kWordSeparators)) {
        messageBox(keyedText("DLG_STOPWORD").text(), "", kQuestionBox);
        return;
    }
    if (!TheApp::checkTruncation(fQuery.text())) {
        messageBox(keyedText("DLG_TROCATURE").text(), "", kQuestionBox);
        return;
    }
    // A missing result and a negative count both become 0, so that the tests below need only one
    // comparison.
    auto countOf = [](JQQuery* result) {
        const int32_t hits = result ? result->getCount(0) : 0;
        return hits > 0 ? hits : 0;
    };
    // The answer is dropped here and asked for again after the runs, so that a report left from an
    // earlier search does not silence this one's message.
    app->takeDamagedIndexTold();
    // Null means that no request could be prepared; a run without hits still gives a result, with
    // a count of 0. Only the latter goes on to the words that sound alike.
    JQQuery* result = runSearchContext(kPxrSearch, 0, fQuery.text());
    int32_t found = countOf(result);
    // Words alone that find nothing: a word that sounds the same, when the reader picks one.
    if (found <= 0 && result && fYearCode.length() == 0 && fMonthCode.length() == 0 &&
        fCountryCode.length() == 0 && app->fPhoneticSearch) {
        app->fPhoneticSearch->lookup(fQuery.text());
        if (app->fPhoneticSearch->count() > 0)
            app->showPhonetiseur(fQuery.text());
        // A quit confirmed while the chooser was up ended its wait: nothing is left to tell.
        if (app->isQuitting())
            return;
        // Empty when no word was chosen: the count then stays at 0 and the search ends as one that
        // found nothing.
        const AString chosen = app->fPhoneticSearch->getChosenWord();
        if (chosen.length() > 0) {
            result = runSearchContext(kPxrSearch, 0, chosen.text());
            found = countOf(result);
        }
    }
    // No new state is made here, so the form keeps what the reader typed and the history gains no
    // empty search.
    if (found <= 0 || !result) {
        fFrame1->hideMessageArea();
        // An index found damaged was named: "nothing found" would be untrue.
        const bool damaged = app->takeDamagedIndexTold();
        if (value != 0 && !damaged)
            messageBox("Recherche infructueuse", "", kPlainBox);
        return;
    }
    // The hits and the form go into one search state, so that going back to it brings both back
    // together.
    auto* list = checkAlloc(new ALoResult(*result, 0), kDockLeftRechPXRPaneUnit, __LINE__);
    auto* saved = checkAlloc(new AVQLoSearchState(), kDockLeftRechPXRPaneUnit, __LINE__);
    saved->setFullList(list);
    saved->setQuery(fQuery.text());
    saveForm(saved);

    AppState* state = getAppState();
    ALeftPaneState* left = state ? state->fLeftState : nullptr;
    // keep is 1 while the left dock mode is 0. The new state then takes over the document number
    // of the current one; in other modes it keeps the number buildAppState() gave it.
    const int16_t keep = fFrame1->getLeftDockMode() == 0 ? 1 : 0;
    if (setStateText(kFoundText))
        refreshResultList();
    AppState* next = fFrame1->buildAppState(0, keep, keep, 0, kRechModePxr, 1, kScreenModeRech);
    checkAlloc(next, kDockLeftRechPXRPaneUnit, __LINE__);
    // Must be in place before pushAppState(): a refresh that finds no search state in the new one
    // would empty the form.
    next->setSearchState(saved);
    if (keep && state)
        next->setDocNo(state->getDocNo());
    if (state && !state->getSearchState())
        fFrame1->goBack(0);
    next->setNew(1);
    if (state)
        next->fSalle = state->fSalle;
    // isActive() compares this mode with the statistics mode, so the new state has to carry it for
    // the form to stay the active one.
    if (left && next->fLeftState) {
        next->fLeftState->fMode = left->fMode;
        next->fLeftState->fSalleType = left->fSalleType;
    }
    pushAppState(next);
    fFrame1->hideMessageArea();
}

// Returns null only when no context could be prepared. A run without hits still returns its
// result, and the caller has to look at the count. The message area it opens is left open;
// search() hides it on the paths that end in a message or a new state.
JQQuery* DockLeftRechPXRPane::runSearchContext(int16_t context, int16_t mode, const char* words)
{
    TheApp* app = gTheAppObject;
    AVQDataManager* manager = app ? app->getDataManager() : nullptr;
    if (!manager)
        assertFailed(kDockLeftRechPXRPaneUnit, __LINE__);
    ASearchContext* search = nullptr;
    JQQuery* result =
        prepareSearchContext(manager, context, mode, kDockLeftRechPXRPaneUnit, __LINE__, &search);
    if (!result)
        return nullptr;
    JQ_OnlineAccess = 0;
    // The statistics live on the base's first support: it must stay in the search, or
    // every request finds nothing.
    result->includeSupport(0);
    if (fFrame1) {
        fFrame1->setMessageText("  Recherche en cours ...");
        fFrame1->showMessageArea();
    }
    const AString filtered = TheApp::filterText(words ? words : "");
    // Request fields count from 1. All are emptied first, so that only the criteria set below
    // restrict the search.
    for (int16_t field = 1; field <= static_cast<int16_t>(result->getRequestCount()); ++field)
        search->setQueryField(field, "");
    search->setQueryField(kWordsField, filtered.text());
    // Year and month share one field, joined without a separator: year code "1998" and month code
    // "03" give "199803". With neither set, the field stays empty and the date does not restrict
    // the search.
    AString date = fYearCode;
    date += fMonthCode;
    if (date.length() > 0)
        search->setQueryField(kDateField, date.text());
    if (fCountryCode.length() > 0)
        search->setQueryField(kCountryField, fCountryCode.text());
    if (search->search(0, 1) > 0) {
        // Makes a hit the engine's current one; its number is not needed here.
        uint32_t document = 0;
        int32_t total = 0;
        result->getFirstHit(&document, &total);
    } else {
        // A run without hits may come from a damaged index. Telling it here is what lets search()
        // leave out its own "nothing found" message.
        app->tellDamagedIndex(search->fRunResult);
    }
    return result;
}

// A list that is missing, not laid out or hidden is left alone.
void DockLeftRechPXRPane::refreshResultList()
{
    if (fResultList && fResultList->fLayoutItem && fResultList->fLayoutItem->fVisible) {
        fResultList->resetState(0);
        fResultList->refresh();
    }
}

// ---- criteria ----------------------------------------------------------------------------

int16_t DockLeftRechPXRPane::showPopup(int16_t buttonId, AIconButton* button)
{
    auto* tree = checkAlloc(objectCast<PopupTree>(loadComponent(this, "PopupTree", 0)),
                            kDockLeftRechPXRPaneUnit, __LINE__);
    const ARect anchor = button->getBoundsInWindow();
    // A button without a loaded text, as when the data set could not be opened, still gets its
    // pop-up, filled from an empty text.
    const Pix at = fPopupTexts.seek(buttonId);
    const auto* text = at ? static_cast<const AString*>(fPopupTexts.contents(at)) : nullptr;
    if (fFrame1)
        tree->setParams(fFrame1->makePopupTreeParams(kPopupMode));
    // Any button other than the year's gets the month source; doMenuCommand() calls this for those
    // two alone.
    APopupTreeSource* source = buttonId == kYearButton ? static_cast<APopupTreeSource*>(fYearPopupHandler)
                                                       : static_cast<APopupTreeSource*>(fMonthPopupHandler);
    tree->setup(this, source, "PopupTree", kStatsPopupFlags, 0);
    tree->loadEntries(text ? text->text() : "");
    tree->setEntryValue(0, 1);
    tree->setAnchorItem(button);
    tree->showAt(anchor);
    return 1;
}

// The change is posted in both cases, but only a chosen value starts a search. Going back to all
// months empties the code and leaves the present results standing until the next search.
void DockLeftRechPXRPane::searchWhenSet(const AString& code)
{
    postChange(0);
    if (code.length() > 0)
        runSearchCommand();
}

// The code is the tree's key, taken as it is, with null read as empty. Entry 0 is labelled with
// kAllYears whatever its own text says.
void DockLeftRechPXRPane::setYear(const char* label, const char* key, int16_t entry)
{
    fYearCode = key ? key : "";
    fYearLabel = entry == 0 ? kAllYears : (label ? label : "");
    fYearText->setText(fYearLabel);
    searchWhenSet(fYearCode);
}

void DockLeftRechPXRPane::setMonth(const char* label, const char*, int16_t entry)
{
    if (entry != 0) {
        char code[16];
        // The code is the entry's place in the list, padded to two digits: entry 3 gives "03",
        // entry 11 gives "11". The padding keeps the joined date at one length for months 1 to 12.
        std::snprintf(code, sizeof code, "%02d", static_cast<int>(entry));
        fMonthCode = code;
        fMonthLabel = label ? label : "";
    } else {
        fMonthCode = "";
        fMonthLabel = kAllMonths;
    }
    fMonthText->setText(fMonthLabel);
    searchWhenSet(fMonthCode);
}

// Null, an empty code and a negative number such as "-1" all clear the country. Any other code is
// kept even if no name is known for it: the label is then empty, but the search is still
// restricted to that code.
void DockLeftRechPXRPane::setCountry(const char* code)
{
    if (code && *code && std::atol(code) >= 0) {
        fCountryCode = code;
        fCountryLabel = countryName(code);
    } else {
        fCountryCode = "";
        fCountryLabel = kNoCountry;
    }
    fCountryText->setText(fCountryLabel);
    searchWhenSet(fCountryCode);
}
