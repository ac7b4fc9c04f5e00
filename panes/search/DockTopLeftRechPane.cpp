/*
 * Runs simple searches from one text field and puts the words of a saved search back into it on
 * refresh. The field's action, the search button and a pick among the recent searches all lead to
 * runSearch(), which reads the field, has the application run the query and shows the state it
 * returns. The field holds the words as typed and fLastQuery the query as run, and the two may
 * differ.
 */
#include "panes/search/DockTopLeftRechPane.h"

#include <cstdlib>

#include "app/application/object/app.h"
#include "app/data/readerfiles/appdataVQ_requests.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/windows/captioncontrol.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/lists/sfeeders_search.h"
#include "base/errors/berror.h"
#include "document/model/gstyles.h"
#include "framework/components/fitems.h"
#include "framework/controls/fcontrol.h"
#include "panes/lists/popups/upopup_source.h"
#include "panes/lists/popups/upopup_tree.h"

namespace {
const char kDockTopLeftRechPaneUnit[] = "DockTopLeftRechPane";
constexpr int16_t kHelpStrings = 6007;
// Keys of a saved search state's texts: the query run, the words as typed.
constexpr int32_t kRunQuery = 3;
constexpr int32_t kTypedWords = 4;
constexpr int16_t kSimpleSearch = 1;
// The pop-up opens this far left of its button, at least this wide.
constexpr int32_t kPopupShift = 140;
constexpr int16_t kPopupMinWidth = 146;
constexpr int32_t kPopupFlags = 0x2042;

// The recent-searches pop-up's source: a pick goes back to the search box.
class ASiSearchPopupSource : public APopupTreeSource
{
public:
    explicit ASiSearchPopupSource(DockTopLeftRechPane* owner) : APopupTreeSource(owner) {}
    void entryChosen(const char* text, const char* key, int16_t index, PopupTree*) override
    {
        auto* pane = checkAlloc(objectCast<DockTopLeftRechPane>(fOwner), kDockTopLeftRechPaneUnit, __LINE__);
        // The key is the request's place in the list: its text is the request as typed,
        // whatever the tree reports as the row's text.
        TheApp* app = gTheAppObject;
        char* end = nullptr;
        // strtol leaves end at the first character it could not read, so "12" is taken as place 12
        // while "12a" is refused. A null or empty key leaves end null, and the row's text stands.
        const long place = key && *key ? std::strtol(key, &end, 10) : -1;
        AString chosen(text ? text : "");
        if (app && app->fSearchRequests && end && *end == '\0' && place >= 0 &&
            place < app->fSearchRequests->count())
            chosen = app->fSearchRequests->get(static_cast<int16_t>(place));
        pane->searchFromPopup(chosen.text(), 0, index, 0);
    }
};
} // namespace

VQ_IMPLEMENT_CLASS(AExecSearchCmd, ACommand, "AExecSearchCmd", 0)
VQ_IMPLEMENT_CLASS(DockTopLeftRechPane, RechPane, "DockTopLeftRechPane", 0)

void AExecSearchCmd::doIt()
{
    if (fTargetPane)
        fTargetPane->runSearch(fSearchMode);
}

DockTopLeftRechPane::~DockTopLeftRechPane()
{
    // Still set only when the pane was not detached after its items were attached; detaching
    // clears the pointer, so the reference is not given back twice.
    if (fHistorySource)
        ARefCounted::release(fHistorySource);
}

void DockTopLeftRechPane::attachToParent()
{
    VQPane::attachToParent();
    fMainFrame = checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())),
                            kDockTopLeftRechPaneUnit, __LINE__);
    fMainFrame->fDockTopLeftRechPane = this;
}

void DockTopLeftRechPane::attachItems()
{
    VQPane::attachItems();
    fHistorySource = checkAlloc(new ASiSearchPopupSource(this), kDockTopLeftRechPaneUnit, __LINE__);
    // The pane holds its own reference, so one source serves the pop-ups it opens until it is
    // detached.
    ARefCounted::addRef(fHistorySource);
    fEditBox = checkAlloc(objectCast<AEditBox>(getItem(kEditBox)), kDockTopLeftRechPaneUnit, __LINE__);
    fEditBox->setMaxLength(kMaxLength);
    fEditBox->addDependent(this);
    fEditBox->setText(AString(""));
    fEditBox->setFilter(checkAlloc(new ACaptionControl(fEditBox), kDockTopLeftRechPaneUnit, __LINE__));
    // The clear button is optional; this flag decides whether it gets a help text here and an
    // action in installActions().
    fHasClearButton = getItem(kClearButton) ? 1 : 0;
    checkAlloc(objectCast<AIconButton>(getItem(kHistoryButton)), kDockTopLeftRechPaneUnit, __LINE__);
    setItemHelp(kHistoryButton, kHelpStrings, 1, 1);
    setItemHelp(kSearchButton, kHelpStrings, 2, 1);
    if (fHasClearButton)
        setItemHelp(kClearButton, kHelpStrings, 56, 1);
}

void DockTopLeftRechPane::detachFromParent()
{
    if (fHistorySource) {
        ARefCounted::release(fHistorySource);
        fHistorySource = nullptr;
    }
    // Only this pane's own entry is cleared, so another pane that has since registered with the
    // frame keeps its place.
    if (fMainFrame && fMainFrame->fDockTopLeftRechPane == this)
        fMainFrame->fDockTopLeftRechPane = nullptr;
    VQPane::detachFromParent();
}

void DockTopLeftRechPane::installActions()
{
    VQPane::installActions();
    // Each item is given its own id as its command, which is why commandStatus() and
    // doMenuCommand() switch on item ids.
    for (int16_t id : {kHistoryButton, kSearchButton, kEditBox})
        addAction(id, this, id, nullptr);
    if (fHasClearButton)
        addAction(kClearButton, this, kClearButton, nullptr);
}

int16_t DockTopLeftRechPane::commandStatus(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kEditBox:
    case kSearchButton:
    case kClearButton:
        return 1;
    case kHistoryButton: {
        TheApp* app = gTheAppObject;
        // The status is 1 with at least one recent request, and 2 with an empty list, no list or
        // no application.
        return app && app->fSearchRequests && app->fSearchRequests->count() > 0 ? 1 : 2;
    }
    default:
        return VQPane::commandStatus(command, value);
    }
}

ACommand* DockTopLeftRechPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    switch (command) {
    case kEditBox:
        doItemAction(kSearchButton, 0, nullptr);
        return gNoChangeCommand;
    case kSearchButton:
        searchButton();
        return gNoChangeCommand;
    case kHistoryButton:
        openHistoryPopup();
        return gNoChangeCommand;
    case kClearButton:
        fMainFrame->clearDocument();
        return gNoChangeCommand;
    default:
        return VQPane::doMenuCommand(command, value);
    }
}

void DockTopLeftRechPane::update(AComponent* source, AChangeSet& codes)
{
    RechPane::update(source, codes);
    // Change code 1 from the field selects its whole text, so what is typed next replaces it.
    if (fEditBox && source == fEditBox && hasChangeCode(codes, 1))
        fEditBox->selectAll();
}

void DockTopLeftRechPane::searchButton()
{
    AppState* state = getAppState();
    if (!state)
        return;
    // In this screen mode the search is wrapped in a command whose doIt() comes back to
    // runSearch(); in the others it runs directly.
    if (state->fScreenMode == kScreenModeAccueil)
        AComponent::doCommand(checkAlloc(initObject(new AExecSearchCmd(this, kSimpleSearch)),
                                         kDockTopLeftRechPaneUnit, __LINE__));
    else
        runSearch(kSimpleSearch);
}

void DockTopLeftRechPane::runSearch(int16_t)
{
    // Holds the typed text until the search answers, then the query the state reports. When no
    // state comes back, the typed text stays here and nothing is shown.
    fLastQuery = fEditBox->getText();
    TheApp* app = gTheAppObject;
    if (!app)
        return;
    AVQLoSearchState* state = app->runSimpleSearch(kSimpleSearch, fLastQuery.text(), 0);
    if (!state)
        return;
    fLastQuery = state->fQuery;
    app->showSearchResult(state, fLastQuery.text());
}

void DockTopLeftRechPane::showSearchState(AVQLoSearchState* state)
{
    RechPane::loadSearchState(state);
    // Both texts are set together, so a storeSearchText() that follows hands on this state's pair
    // and not the query of an earlier search.
    fEditBox->setText(state->get(kTypedWords));
    fLastQuery = state->get(kRunQuery);
    postChange(0);
}

void DockTopLeftRechPane::storeSearchText(AVQLoSearchState* state, int32_t)
{
    TheApp::storeSearchTexts(state, 0, fEditBox->getText().text(), fLastQuery.text());
}

void DockTopLeftRechPane::searchFromPopup(const char* text, int32_t, int32_t, int32_t)
{
    // The field is set first because runSearch() takes its text from there.
    fEditBox->setText(AString(text ? text : ""));
    runSearch(kSimpleSearch);
}

bool DockTopLeftRechPane::isActive()
{
    AppState* state = getAppState();
    if (!state)
        assertFailed(kDockTopLeftRechPaneUnit, __LINE__);
    // In the search mode the pane is active only when the left mode is 1. The two modes that
    // follow exclude it, and a mode not listed here keeps it active.
    switch (state->fScreenMode) {
    case kScreenModeRech:
        return state->fLeftState && state->fLeftState->fMode == kSimpleSearch;
    case kScreenModeSalleAccueil:
    case kScreenModeSalle:
        return false;
    default:
        return true;
    }
}

void DockTopLeftRechPane::refresh()
{
    AppState* state = getAppState();
    AVQLoSearchState* search = state ? state->getSearchState() : nullptr;
    RechPane::refresh();
    if (search)
        showSearchState(search);
    else
        fEditBox->setText(AString(""));
    fEditBox->becomeTarget(false);
}

void DockTopLeftRechPane::openHistoryPopup()
{
    TheApp* app = gTheAppObject;
    auto* tree = objectCast<PopupTree>(loadComponent(this, "POPUPSISEARCH", 0));
    if (!tree)
        assertFailed(kDockTopLeftRechPaneUnit, __LINE__);
    AComponent* button = checkAlloc(getItem(kHistoryButton), kDockTopLeftRechPaneUnit, __LINE__);
    auto* shown = checkAlloc(objectCast<ADisplayComponent>(button), kDockTopLeftRechPaneUnit, __LINE__);
    // The anchor is in window coordinates, and only its left edge is moved: a button that starts
    // at 300 gives an anchor that starts at 160.
    ARect anchor = shown->getBoundsInWindow();
    anchor.left -= kPopupShift;
    auto* feeder = checkAlloc(new ARechTopLeftFeeder(app ? app->fSearchRequests : nullptr),
                              kDockTopLeftRechPaneUnit, __LINE__);
    ARefCounted::addRef(feeder);
    // Style sheet 1 is required, since the tree's colours are read from it just below.
    AStyleSheet* sheet = app && app->fStyleSheets ? app->fStyleSheets->getStyleSheet(1) : nullptr;
    if (!sheet)
        assertFailed(kDockTopLeftRechPaneUnit, __LINE__);
    tree->setParams(APopupTreeParams(sheet, sheet->getColor(3), sheet->getColor(3), sheet->getColor(6),
                                     sheet->getColor(0), sheet->getColor(0), 15, 4, 0, "/!6!/", "/5", ""));
    tree->setMinWidth(kPopupMinWidth);
    // fHistorySource receives the pick, while the feeder supplies the rows; the tree is shown
    // last, once its colours, width and sources are set.
    tree->setup(this, fHistorySource, "PopupSiSearch", kPopupFlags, 0);
    tree->setLineSource(feeder, 1);
    tree->showAt(anchor);
}
