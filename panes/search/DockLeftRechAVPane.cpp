/*
 * Turns the advanced search form into one engine query, and a run that finds documents into a new
 * application state. The start button, the two edit fields, the lexicon and a choice in a scope
 * tree all end in runSearch, which calls submitQuery for the run and saveFields to keep the form
 * with its result. refresh later fills the form again from that saved state. The source and theme
 * live in members, not in edit fields, and submitQuery reads them there. attachItems must come
 * before these calls, since they use the items it finds without testing them.
 */
#include "panes/search/DockLeftRechAVPane.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/application/navigation/app_search_phonem.h"
#include "app/application/object/app.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/windows/captioncontrol.h"
#include "app/frame/appclass.h"
#include "app/frame/appdata.h"
#include "app/frame/frame1.h"
#include "app/lists/lo_bits.h"
#include "base/errors/berror.h"
#include "document/docbase/jqdocbase.h"
#include "document/docbase/ucdnet.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "panes/lists/popups/upopup_tree.h"
#include "panes/search/LR_DVDAV.h"

namespace {

const char kDockLeftRechAVPaneUnit[] = "DockLeftRechAVPane";
constexpr int16_t kHelpStrings = 6007;
constexpr int16_t kInflectHelp = 42;
// Message boxes: a question icon with an OK button, a plain OK box.
constexpr int32_t kQuestionBox = 0x20;
constexpr int32_t kPlainBox = 0;
constexpr int16_t kAdvancedMode = 2;
constexpr int16_t kHtmlDocType = 1;
const char kAfterSearch[] = "-2:-2";
// The lexicon's words: their base, and the template of its window.
const char kLexiconAccessor[] = "LEXIQUE:MOTS";
const char kLexiconTemplate[] = "Lexique";
// The pop-up trees' flags, and the data sets and fields of their entry texts.
constexpr int32_t kTreeFlags = 0x2146;
constexpr int16_t kSourcesSet = 0;
constexpr int16_t kSourcesField = 2;
constexpr int16_t kThemesSet = 1;
constexpr int16_t kThemesField = 10;
// The query fields past the first used: the theme's, and those of sources 1 to 3.
constexpr int16_t kTextFields = 5;
// Offsets count from the first field used. When that is field 1, the words take fields 1 to 5, the
// theme takes 6, and sources 1 to 3 take 10 to 12.
constexpr int16_t kThemeOffset = 5;
constexpr int16_t kSourceOffset = 8;

// The defaults of a form without a saved search.
const char kWholeSource[] = "0";
// The text is split because a hexadecimal escape takes in as many hex digits as follow: in one
// piece, the "d" of "die" would become part of the character code.
const char kWholeSourceLabel[] = "Dans toute l'encyclop\xE9"
                                 "die";
const char kAllThemesLabel[] = "Dans tous les th\xE8mes";

struct InsertedText
{
    int16_t command;
    const char* text;
};
// commandStatus, doMenuCommand and insertQueryText all go by this table. A new button needs a row
// here and its id in installActions.
const InsertedText kInsertedTexts[] = {
    {DockLeftRechAVPane::kAndButton, " ET "},        {DockLeftRechAVPane::kOrButton, " OU "},
    {DockLeftRechAVPane::kExceptButton, " SAUF "},   {DockLeftRechAVPane::kAnyCharButton, "?"},
    {DockLeftRechAVPane::kTruncateButton, "*"},      {DockLeftRechAVPane::kPhraseButton, "\" \""},
    {DockLeftRechAVPane::kParenthesesButton, "( )"}, {DockLeftRechAVPane::kProximityButton, " P/"},
};

const char* insertedText(int16_t command)
{
    for (const InsertedText& entry : kInsertedTexts)
        if (entry.command == command)
            return entry.text;
    // Null also tells the callers that the command is not one of the insert buttons.
    return nullptr;
}

// The number of documents a run found; none for a failed or missing run.
int32_t hitCount(JQQuery* query)
{
    const int32_t count = query ? query->getCount(0) : 0;
    return count > 0 ? count : 0;
}

void showUserString(const char* key)
{
    AString text;
    if (gDocBase)
        gDocBase->userString(text, key);
    if (gApp)
        gApp->messageBox(text.text(), "", kQuestionBox);
}

} // namespace

VQ_IMPLEMENT_CLASS(AAVExecSearchCmd, ACommand, "AAVExecSearchCmd", 0)
VQ_IMPLEMENT_CLASS(DockLeftRechAVPane, DockLeftSSPane, "DockLeftRechAVPane", 0)

// ---- the command and the trees' sources ---------------------------------------------------

AAVExecSearchCmd::AAVExecSearchCmd(DockLeftRechAVPane* target, int16_t kind)
    : ACommand(target, 0, 1), fKind(kind), fTargetPane(target)
{
}

void AAVExecSearchCmd::doIt()
{
    // The kind decides whether a search that finds nothing says so: with 0 it ends without a
    // message.
    if (fTargetPane)
        fTargetPane->runSearch(fKind);
}

namespace {
// The label of the entry picked: the tree's entry, whose label is the entry text's own; the
// text the tree reports is that of the segment under the pointer.
AString pickedLabel(const char* text, int16_t index, PopupTree* tree)
{
    APopupTreeEntry* entry = tree ? tree->entryAt(index) : nullptr;
    // Without a tree, or an entry at that index, the reported text is used, and a null text
    // becomes an empty one.
    return entry ? entry->fLabel : AString(text ? text : "");
}
} // namespace

AAVSourcesPopupSource::AAVSourcesPopupSource(DockLeftRechAVPane* owner) : APopupTreeSource(owner) {}

void AAVSourcesPopupSource::entryChosen(const char* text, const char* key, int16_t index, PopupTree* root)
{
    auto* pane = checkAlloc(objectCast<DockLeftRechAVPane>(fOwner), kDockLeftRechAVPaneUnit, __LINE__);
    // The key becomes the source code that submitQuery reads as a number, and the search starts at
    // once.
    pane->setSource(pickedLabel(text, index, root).text(), key, index, 0);
}

AAVThemesPopupSource::AAVThemesPopupSource(DockLeftRechAVPane* owner) : APopupTreeSource(owner) {}

void AAVThemesPopupSource::entryChosen(const char* text, const char* key, int16_t index, PopupTree* root)
{
    auto* pane = checkAlloc(objectCast<DockLeftRechAVPane>(fOwner), kDockLeftRechAVPaneUnit, __LINE__);
    // The key serves to recognise the choice of all themes; for another theme it is the label that
    // is searched.
    pane->setThemes(pickedLabel(text, index, root).text(), key, index, 0);
}

// ---- the lexicon's client -----------------------------------------------------------------

void AAVLexiqueClient::release()
{
    // The client owns the accessor. With the pointer cleared, a second release does nothing and
    // the next getContext makes a new accessor.
    delete fContext.fAccessor;
    fContext.fAccessor = nullptr;
}

LexiqueContext* AAVLexiqueClient::getContext()
{
    // A base without a lexicon leaves the accessor null: the window lists nothing.
    if (!fContext.fAccessor && gDocBase)
        fContext.fAccessor = gDocBase->makeAccessor(kLexiconAccessor, nullptr);
    // Set at each call, because attachItems may have found another edit box since the last one.
    fContext.fMainField = fPane->fQueryField;
    return &fContext;
}

void AAVLexiqueClient::execSearch(int16_t, int32_t)
{
    // Runs the search directly, without the command that the pane's own execSearch sends.
    fPane->runSearch(1);
}

// ---- the pane -----------------------------------------------------------------------------

DockLeftRechAVPane::DockLeftRechAVPane()
{
    fStateTextKey = kKeyStateText;
}

DockLeftRechAVPane::~DockLeftRechAVPane()
{
    // After a detach little is left to do here; a pane destroyed without one still gives up its
    // sources and lists.
    releaseSources();
    freeScopeLists();
}

void DockLeftRechAVPane::releaseSources()
{
    // The member is cleared before the source goes, so that nothing reaches it half gone.
    if (APopupTreeSource* source = fSourceTreeSource) {
        fSourceTreeSource = nullptr;
        ARefCounted::release(source);
    }
    if (APopupTreeSource* source = fThemeTreeSource) {
        fThemeTreeSource = nullptr;
        ARefCounted::release(source);
    }
}

void DockLeftRechAVPane::attachToParent()
{
    DockLeftSSPane::attachToParent();
    loadScopeLists();
}

void DockLeftRechAVPane::attachItems()
{
    DockLeftSSPane::attachItems();
    // Items may be attached again, so the sources of an earlier round go before their pointers are
    // overwritten.
    releaseSources();
    fSourceTreeSource = checkAlloc(new AAVSourcesPopupSource(this), kDockLeftRechAVPaneUnit, __LINE__);
    // The pane holds its own reference, so a source stays alive when a tree that used it closes.
    ARefCounted::addRef(fSourceTreeSource);
    fThemeTreeSource = checkAlloc(new AAVThemesPopupSource(this), kDockLeftRechAVPaneUnit, __LINE__);
    ARefCounted::addRef(fThemeTreeSource);
    fQueryField = objectCast<AEditBox>(getItem(kQueryField));
    if (!fQueryField)
        assertFailed(kDockLeftRechAVPaneUnit, __LINE__);
    fQueryField->setMaxLength(kMaxLength);
    // This is what makes the field's changes reach update().
    fQueryField->addDependent(this);
    fQueryField->setFilter(checkAlloc(new ACaptionControl(fQueryField), kDockLeftRechAVPaneUnit, __LINE__));
    fDateField = objectCast<AEditBox>(getItem(kDateField));
    if (!fDateField)
        assertFailed(kDockLeftRechAVPaneUnit, __LINE__);
    fDateField->setMaxLength(kMaxLength);
    fDateField->setFilter(checkAlloc(new ACaptionControl(fDateField), kDockLeftRechAVPaneUnit, __LINE__));
    fSourceLabelField = objectCast<AStaticText>(getItem(kSourceLabel));
    fThemeLabelField = objectCast<AStaticText>(getItem(kThemeLabel));
    fResultRows = objectCast<LR_DVDAV>(getItem(kResultRows));
    // Later methods use these three fields, most without a null test, so a missing item has to
    // show up here.
    if (!fSourceLabelField || !fThemeLabelField || !fResultRows)
        assertFailed(kDockLeftRechAVPaneUnit, __LINE__);
    fSourceLabelField->setEnabled(true);
    fThemeLabelField->setEnabled(true);
    fInflect = 0;
    setItemHelp(kInflectButton, kHelpStrings, kInflectHelp, 0);
}

void DockLeftRechAVPane::detachFromParent()
{
    // The lexicon's accessor, the tree sources and the scope texts go while the pane is still
    // attached. The next attach loads the lists and makes the sources again, and the accessor
    // comes back when the lexicon asks for it.
    fLexiqueClient.release();
    releaseSources();
    freeScopeLists();
    ALayoutPane::detachFromParent();
}

void DockLeftRechAVPane::installActions()
{
    DockLeftSSPane::installActions();
    // An item's id doubles as its command, so the cases in commandStatus and doMenuCommand are
    // item ids.
    for (int16_t id : {kQueryField, kDateField, kLexiconButton, kSourcesButton, kThemesButton, kStartButton,
                       kAndButton, kOrButton, kExceptButton, kAnyCharButton, kTruncateButton, kPhraseButton,
                       kParenthesesButton, kProximityButton, kInflectButton})
        addAction(id, this, id, nullptr);
}

int16_t DockLeftRechAVPane::commandStatus(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kSourcesButton:
        // The button is marked when the search is narrowed: code "2" gives 5, while "0" or an
        // empty code means the whole work and gives 1.
        return std::atoi(fSourceCode.text()) != 0 ? 5 : 1;
    case kThemesButton:
        return fThemeFilter.length() ? 5 : 1;
    case kInflectButton:
        return fInflect ? 5 : 1;
    default:
        // These answer 1 even for an empty form; runSearch itself turns such a form away.
        if (command == kQueryField || command == kDateField || command == kStartButton ||
            command == kLexiconButton || insertedText(command))
            return 1;
        return DockLeftSSPane::commandStatus(command, value);
    }
}

ACommand* DockLeftRechAVPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    // The commands of the two edit fields start a search just as the start button does.
    case kQueryField:
    case kDateField:
    case kStartButton:
        execSearch();
        return gNoChangeCommand;
    case kSourcesButton:
    case kThemesButton: {
        auto* button = objectCast<AIconButton>(getItem(command));
        if (!button)
            assertFailed(kDockLeftRechAVPaneUnit, __LINE__);
        showScopeTree(command, button);
        return gNoChangeCommand;
    }
    case kLexiconButton:
        openLexicon();
        return gNoChangeCommand;
    case kInflectButton:
        // The switch starts no search; it counts from the next run on.
        fInflect = fInflect == 0 ? 1 : 0;
        postChange(0);
        return gNoChangeCommand;
    default:
        if (insertedText(command)) {
            insertQueryText(command);
            return gNoChangeCommand;
        }
        return DockLeftSSPane::doMenuCommand(command, value);
    }
}

void DockLeftRechAVPane::update(AComponent* source, AChangeSet& codes)
{
    ALayoutPane::update(source, codes);
    // Change code 1 of the query field selects its whole text, so that typing replaces the old
    // query.
    if (fQueryField && source == fQueryField && hasChangeCode(codes, 1))
        fQueryField->selectAll();
}

void DockLeftRechAVPane::execSearch()
{
    // The search goes out as a command whose doIt calls runSearch, with kind 1 so that an empty
    // result is told.
    AComponent::doCommand(
        checkAlloc(initObject(new AAVExecSearchCmd(this, 1)), kDockLeftRechAVPaneUnit, __LINE__));
}

bool DockLeftRechAVPane::isActive()
{
    AppState* state = getAppState();
    ALeftPaneState* left = state ? state->fLeftState : nullptr;
    // A null state gives a null left, so the test of left also guards the reading of fScreenMode.
    return left && state->fScreenMode == kScreenModeRech && left->fMode == kAdvancedMode;
}

void DockLeftRechAVPane::insertQueryText(int16_t command)
{
    const char* text = insertedText(command);
    if (!text)
        return;
    fQueryField->replaceSelection(text);
    // The caret goes back one place, inside the parentheses, as the Left arrow key takes it.
    if (command == kParenthesesButton) {
        // In an empty field "( )" leaves the caret at 3; it moves to 2, just before the closing
        // parenthesis. The phrase button's quotes get no such step.
        const int32_t caret = fQueryField->getSelection().second;
        if (caret > 0)
            fQueryField->setSelection(caret - 1, caret - 1);
    }
}

// Goes from the form to a new state in stages: check the words, run the query, perhaps run it
// again with a sound-alike, then build and push the state. With no documents found it ends without
// touching the current state. Kind 0 keeps quiet about an empty result and an unreadable date, but
// not about refused words.
void DockLeftRechAVPane::runSearch(int16_t kind)
{
    TheApp* app = gTheAppObject;
    if (!app)
        return;
    AVQDataManager* manager = app->getDataManager();
    AppState* state = getAppState();
    fQueryText = fQueryField->getText();
    fDateText = fDateField->getText();
    // A period alone is a search of its own: the word checks are for words.
    if (fQueryText.length() == 0 && fDateText.length() == 0)
        return;
    const bool words = fQueryText.length() != 0;
    // Stop words and bad truncation are refused before a query is made, each with its own message.
    if (words && app->isStopWordQuery(fQueryText.text(), TheApp::kWordSeparators)) {
        showUserString("DLG_STOPWORD");
        return;
    }
    if (words && !TheApp::checkTruncation(fQueryText.text())) {
        showUserString("DLG_TROCATURE");
        return;
    }
    const AString proximity = app->getProximityOperator();
    // The answer is dropped: the call clears what an earlier run left, so that the same call
    // further down speaks for this search.
    app->takeDamagedIndexTold();
    JQQuery* query = submitQuery(kSearchContext, 1, fInflect, fQueryText.text(), proximity.text());
    int32_t found = hitCount(query);
    // Source 3 combined with a theme gets no sound-alike offer, since the theme may be what leaves
    // nothing.
    const bool themedSource = std::atoi(fSourceCode.text()) == 3 && fThemeFilter.length() != 0;
    // A sound-alike is offered for the words alone: with a period, the period may be what
    // leaves nothing.
    if (query && found == 0 && words && fDateText.length() == 0 && !themedSource && app->fPhoneticSearch) {
        // The chooser comes up only if the lookup finds something.
        if (app->fPhoneticSearch->lookup(fQueryText.text()) > 0)
            app->showPhonetiseur(fQueryText.text());
        // A quit confirmed while the chooser was up ended its wait: nothing is left to tell.
        if (app->isQuitting())
            return;
        const AString chosen = app->fPhoneticSearch->getChosenWord();
        // Without a chosen word the first run stands. If the second query cannot be prepared, the
        // first one and its count of 0 stay as well.
        if (chosen.length()) {
            const AString again = app->getProximityOperator();
            if (JQQuery* second = submitQuery(kSearchContext, 1, fInflect, chosen.text(), again.text())) {
                query = second;
                found = hitCount(second);
            }
        }
    }
    if (found == 0) {
        // submitQuery brought the message area up and leaves it to its callers to hide.
        fFrame1->hideMessageArea();
        // An index found damaged was named: "nothing found" would be untrue.
        if (app->takeDamagedIndexTold())
            return;
        // The order of the tests matters: dateUnreadable runs a further query, which is worth it
        // only when a message may be shown and a date was given.
        if (kind != 0 && fDateText.length() && dateUnreadable()) {
            // The extra run has put the "searching" message up again, so it is hidden a second
            // time.
            fFrame1->hideMessageArea();
            showUserString("DLG_DATE");
            return;
        }
        if (kind != 0 && gApp)
            gApp->messageBox("Recherche infructueuse", "", kPlainBox);
        return;
    }
    // Held here until the new step holds them, so that nothing leaks on the way.
    ALo* list = checkAlloc(new ALoResult(*query, 1), kDockLeftRechAVPaneUnit, __LINE__);
    ARefCounted::addRef(list);
    auto* search = checkAlloc(new AVQLoSearchState(), kDockLeftRechAVPaneUnit, __LINE__);
    ARefCounted::addRef(search);
    search->setFullList(list);
    ARefCounted::release(list);
    search->setQuery(fQueryText.text());
    // This must come before the push, because refresh fills the form from the search state and
    // would otherwise find the fields missing.
    saveFields(search, manager);

    // With the left dock in mode 0 the new state asks to keep the panes and carries on with the
    // current document number; in other modes it gets neither.
    const bool keepPanes = fFrame1->getLeftDockMode() == 0;
    if (setStateText(kAfterSearch))
        refreshResultRows();
    AppState* next =
        fFrame1->buildAppState(0, keepPanes ? 1 : 0, keepPanes ? 1 : 0, 0, kAdvancedMode, kHtmlDocType, -1);
    next->setSearchState(search);
    ARefCounted::release(search);
    if (keepPanes && state)
        next->setDocNo(state->getDocNo());
    // The step that only brought the form up gives way to the search.
    if (state && !state->getSearchState())
        fFrame1->goBack(0);
    next->setNew(1);
    // Pushed last, once the search, the document number and the new mark are in the state.
    pushAppState(next);
    fFrame1->hideMessageArea();
}

// Runs one query from the words given and from the theme, source and date held by the pane. Null
// means that there was no data manager or that the query could not be prepared. A run that fails
// still returns its query, so callers look at the count or at fRunResult.
JQQuery* DockLeftRechAVPane::submitQuery(int16_t context, int16_t mode, int16_t inflect, const char* text,
                                         const char* proximity)
{
    TheApp* app = gTheAppObject;
    AVQDataManager* manager = app ? app->getDataManager() : nullptr;
    if (!manager)
        return nullptr;
    ASearchContext* search = nullptr;
    JQQuery* query = prepareSearchContext(manager, context, mode, kDockLeftRechAVPaneUnit, __LINE__, &search);
    if (!query)
        return nullptr;
    query->includeSupport(0);
    fFrame1->setMessageText("  Recherche en cours ...");
    fFrame1->showMessageArea();
    const AString filtered = TheApp::filterText(text ? text : "");
    const int16_t n = static_cast<int16_t>(query->getRequestCount());
    // Emptied first, so that a field which gets no value below holds nothing.
    for (int16_t field = 1; field <= n; ++field)
        search->setQueryField(field, "");
    // A form with fewer fields than the numbering names leaves the missing ones out.
    auto setField = [&](int32_t field, const char* value, bool withProximity) {
        if (field < 1 || field > n)
            return;
        // The proximity definition goes only to fields that take the combined words, and before
        // their text.
        if (withProximity)
            query->setRequestProxDef(static_cast<int16_t>(field), proximity ? proximity : "");
        search->setQueryField(static_cast<int16_t>(field), value);
    };
    // Inflected forms have the second half of the fields. With 25 fields, k is 1 without
    // inflection and 25 / 2 + 1 = 13 with it; the theme is then field 18, the sources are 22 to
    // 24, and 25 is left for the date.
    const int16_t k = static_cast<int16_t>(inflect ? n / 2 + 1 : 1);
    if (fThemeFilter.length())
        setField(k + kThemeOffset, fThemeFilter.text(), false);
    // An empty code also reads as 0, the whole work.
    const int32_t source = std::atoi(fSourceCode.text());
    // A date alone fills no word field: the engine refuses an empty group of them.
    const bool words = filtered.length() != 0;
    if (words && source == 0) {
        const AString words = manager->filterText(filtered.text());
        // A query with an exclusion goes into field k alone. Other words are repeated in the five
        // fields from k on, which are then tied into one group. The text declared just above hides
        // the flag of the same name inside this block.
        if (std::strstr(words.text(), " SAUF ")) {
            setField(k, words.text(), true);
        } else {
            for (int16_t field = k; field < k + kTextFields; ++field)
                setField(field, words.text(), true);
            // The group is made only if its last field exists: with k = 1 that is field 5, so a
            // form of four fields gets none.
            if (n > 1 && k + kTextFields - 1 <= n)
                query->setRequestGroup(static_cast<uint16_t>(k), static_cast<uint16_t>(k + kTextFields - 1),
                                       1);
        }
    } else if (words && source >= 1 && source <= 3) {
        // With k = 1, source 3 lands in field 1 + 8 + 3 = 12. A code outside 0 to 3 fills no word
        // field.
        setField(k + kSourceOffset + source, filtered.text(), false);
    }
    if (fDateText.length())
        setField(dateFieldOf(n), fDateText.text(), false);
    if (search->search(0, 1) > 0) {
        uint32_t document = 0;
        int32_t total = 0;
        query->getFirstHit(&document, &total);
    } else if (gTheAppObject) {
        // The run's result is passed on here so that a damaged index can be named; runSearch asks
        // afterwards whether that was done.
        gTheAppObject->tellDamagedIndex(search->fRunResult);
    }
    // Kept in the pane because dateUnreadable needs the result after the search context is out of
    // reach.
    fRunResult = search->fRunResult;
    return query;
}

bool DockLeftRechAVPane::dateUnreadable()
{
    // The date alone: a fault of the words must not be blamed on it.
    if (!submitQuery(kSearchContext, 1, 0, "", ""))
        return false;
    // The result code decides, not the number of documents. A query that could not be prepared
    // counts as no fault of the date.
    return fRunResult != 0;
}

// 25 fields give 25, while 24 fields or a single one give 0, which setField then ignores, so the
// date is left out.
int16_t DockLeftRechAVPane::dateFieldOf(int16_t fieldCount)
{
    // The two halves take an even number of fields; an odd one more is the date's.
    return fieldCount > 1 && fieldCount % 2 == 1 ? fieldCount : 0;
}

// Writes under the keys that refresh reads back, so a new form field needs a line in both. The
// edit field's content and the text that was searched are kept under separate keys, and labels are
// stored beside their codes because refresh does not look them up again.
void DockLeftRechAVPane::saveFields(AVQLoSearchState* state, AVQDataManager*)
{
    state->set(kKeyField, fQueryField->getText().text());
    state->set(kKeyQuery, fQueryText.text());
    state->set(kKeySourceLabel, fSourceLabel.text());
    state->set(kKeySourceCode, fSourceCode.text());
    state->set(kKeyThemeLabel, fThemeLabel.text());
    state->set(kKeyThemeFilter, fThemeFilter.text());
    state->set(kKeyInflect, AString(static_cast<long>(fInflect), "%ld").text());
    state->set(kKeyDate, fDateField->getText().text());
}

int16_t DockLeftRechAVPane::showScopeTree(int16_t command, AIconButton* button)
{
    // The same command number picks the source and, as the key of fScopeLists, the entry text that
    // belongs to it.
    APopupTreeSource* source = command == kSourcesButton ? static_cast<APopupTreeSource*>(fSourceTreeSource)
                                                         : static_cast<APopupTreeSource*>(fThemeTreeSource);
    const AString entries = textOfMap(fScopeLists, command);
    // A tree without entries has nothing to offer (and no first entry to mark).
    std::unique_ptr<APopupTreeEntryMap> probe(source ? source->parseText(entries.text(), 0) : nullptr);
    // The probe is parsed only to count the entries and is freed on return; the tree loads the
    // same text for itself.
    if (!probe || probe->entryCount() == 0)
        return 1;
    auto* tree = objectCast<PopupTree>(loadComponent(this, "PopupTree", 0));
    if (!tree)
        assertFailed(kDockLeftRechAVPaneUnit, __LINE__);
    const ARect anchor = button->getBoundsInWindow();
    tree->setParams(fFrame1->makePopupTreeParams(1));
    // The order counts: the tree gets its source before its entries, the first entry can be marked
    // only once it is loaded, and the tree is shown when it is complete.
    tree->setup(this, source, "PopupTree", kTreeFlags, 0);
    tree->loadEntries(entries.text());
    tree->setEntryValue(0, 1);
    tree->setAnchorItem(button);
    tree->showAt(anchor);
    return 1;
}

void DockLeftRechAVPane::setSource(const char* label, const char* code, int32_t, int32_t)
{
    // The code is for the query and the label for the reader; both are saved with the search.
    fSourceCode = code ? code : "";
    fSourceLabel = label ? label : "";
    fSourceLabelField->setText(fSourceLabel);
    // A new scope searches at once. On a form without words or date, runSearch returns without a
    // message.
    execSearch();
}

void DockLeftRechAVPane::setThemes(const char* label, const char* value, int32_t, int32_t)
{
    // Value "-1" stands for all themes: the filter is emptied while the label still shows the
    // choice. With value "12" and label "Arts", the filter is "Arts", the text that goes into the
    // theme field.
    fThemeFilter = std::atol(value ? value : "") == -1 ? "" : (label ? label : "");
    fThemeLabel = label ? label : "";
    fThemeLabelField->setText(fThemeLabel);
    execSearch();
}

Lexique* DockLeftRechAVPane::openLexicon()
{
    // The window gets the address of a member of this pane and calls back through it, for the
    // field to write to and to start a search.
    Lexique* window = Lexique::open(fFrame1, kLexiconTemplate, &fLexiqueClient, 0);
    if (window) {
        window->center(true, nullptr);
        window->bringToFront();
    }
    return window;
}

void DockLeftRechAVPane::loadScopeLists()
{
    // Dropping the old texts first lets this run again on a new attach without leaking them.
    freeScopeLists();
    TheApp* app = gTheAppObject;
    AVQDataManager* manager = app ? app->getDataManager() : nullptr;
    if (!manager)
        assertFailed(kDockLeftRechAVPaneUnit, __LINE__);
    // A data set that cannot be opened is told by the file it misses.
    JQAccessor* sources = manager->dataSet(kSourcesSet);
    AString text;
    // The sources are required, so this accessor is used without a test; the themes below may be
    // missing.
    sources->getDocField(text, kSourcesField, 0, 1);
    fScopeLists[kSourcesButton] = checkAlloc(new AString(text), kDockLeftRechAVPaneUnit, __LINE__);
    // Emptied so that a missing theme set gives an empty list, for which showScopeTree opens
    // nothing, and not a copy of the sources.
    text = "";
    if (JQAccessor* themes = manager->getDataSet(kThemesSet))
        themes->getDocField(text, kThemesField, 0, 1);
    fScopeLists[kThemesButton] = checkAlloc(new AString(text), kDockLeftRechAVPaneUnit, __LINE__);
}

void DockLeftRechAVPane::freeScopeLists()
{
    clearTextMap(fScopeLists);
}

void DockLeftRechAVPane::refreshResultRows()
{
    // Folded rows are left alone; unfolded ones drop their state before they are filled again.
    if (fResultRows && fResultRows->isUnfolded()) {
        fResultRows->resetState(0);
        fResultRows->refresh();
    }
}

void DockLeftRechAVPane::refresh()
{
    AppState* state = getAppState();
    ALeftPaneState* left = state ? state->fLeftState : nullptr;
    AVQLoSearchState* search = state ? state->getSearchState() : nullptr;
    // The state text is taken back only for a cloned state or one reached through the history.
    if (left && (left->fClone || left->fHisto))
        setStateText(left->getUserText(kKeyStateText).text());
    if (search) {
        // The form shows the search of the current state, and text typed since then is replaced.
        fQueryField->setText(search->get(kKeyField));
        fSourceLabel = search->get(kKeySourceLabel);
        fSourceCode = search->get(kKeySourceCode);
        fThemeLabel = search->get(kKeyThemeLabel);
        fThemeFilter = search->get(kKeyThemeFilter);
        fDateField->setText(search->get(kKeyDate));
    } else {
        fQueryField->setText(AString(""));
        fDateField->setText(AString(""));
        // Code "0" reads as the whole work in submitQuery and leaves the sources button unmarked.
        fSourceCode = kWholeSource;
        fSourceLabel = kWholeSourceLabel;
        fThemeFilter = "";
        fThemeLabel = kAllThemesLabel;
    }
    // The labels are written directly, because setSource and setThemes would start a search.
    fSourceLabelField->setText(fSourceLabel);
    fThemeLabelField->setText(fThemeLabel);
    VQPane::refresh();
    postChange(0);
    // Done last, once the fields hold their texts, so that the reader can type in the query field.
    fQueryField->becomeTarget(false);
}
