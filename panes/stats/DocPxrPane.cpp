/*
 * Shows one statistics entry in a text view and answers what the tool bar asks of it. refresh()
 * drives the work: it takes the entry number from the application state, has loadEntry() read the
 * outline, finds the hits, lets positionText() choose where to open, and ends by telling the frame
 * and the neighbouring panes. A click on a link comes back through update() and followLink(),
 * which leads to a choice by the link's first character. textObject() yields null until
 * attachItems() has found the view, so attaching must come before a refresh.
 */
#include "panes/stats/DocPxrPane.h"

#include <cstdlib>
#include <cstring>

#include "app/application/object/app.h"
#include "app/application/shared/app_textobj.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/records/appclassVQ.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/windows/appclassVQ_selmenu.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "app/lists/sfeeders_concrete.h"
#include "app/notes/Postit.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"
#include "document/hits/ghilite.h"
#include "document/hits/ghilite_nav.h"
#include "document/hits/viewhits.h"
#include "document/model/goutline.h"
#include "document/views/gviews.h"
#include "panes/doc/doctext.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/docks/DockLeftPane.h"

namespace {

const char kDocPxrPaneUnit[] = "DocPxrPane";

// Document-state keys: highlighting off, first visible position, selected line plus one,
// the text's current zone.
constexpr int32_t kHighlightOffKey = 7;
constexpr int32_t kPositionKey = 9;
constexpr int32_t kLineKey = 10;
constexpr int32_t kZoneKey = 11;
// Application-state keys and texts: an entry was shown; the anchor to open at.
constexpr int32_t kShownKey = 2072;
constexpr int16_t kAnchorText = 1006;

} // namespace

VQ_IMPLEMENT_CLASS(DocPxrPane, SearchPane, "DocPxrPane", 0)

void APxrSettingsListener::settingsChanged(AVQSettingsFile* settings)
{
    fPane->applySettings(settings);
}

DocPxrPane::DocPxrPane()
{
    fKeepStart = 1;
}

DocPxrPane::DocPxrPane(AComponent* parent, int16_t id, const AResizeRect& frame)
    : SearchPane(parent, id, frame)
{
    fKeepStart = 1;
}

DocPxrPane::~DocPxrPane() = default;

// ---- attaching --------------------------------------------------------------------------

void DocPxrPane::attachToParent()
{
    SearchPane::attachToParent();
    fFrame =
        checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kDocPxrPaneUnit, __LINE__);
    // From here on the frame and the centre container hold plain pointers to this pane;
    // detachFromParent() has to clear them, or they would outlive it.
    fFrame->fDocPanes[1] = this;
    fCenterPane = checkAlloc(objectCast<DockLCRPane>(findAncestor(DockLCRPane::staticClassInfo())),
                             kDocPxrPaneUnit, __LINE__);
    fCenterPane->fDocPxrPane = this;
}

// The order matters: the view must be found before the text is made in it, and the text must exist
// before applySettings(), which reaches it through the view's layer. Without a settings file no
// listener is made and applySettings() gets null.
void DocPxrPane::attachItems()
{
    SearchPane::attachItems();
    TheApp* app = checkAlloc(gTheAppObject, kDocPxrPaneUnit, __LINE__);
    if (app->fSettings) {
        fSettingsListener = checkAlloc(new APxrSettingsListener(this), kDocPxrPaneUnit, __LINE__);
        app->fSettings->addListener(fSettingsListener);
    }
    fView = checkAlloc(objectCast<ARendererView>(getItem(kView)), kDocPxrPaneUnit, __LINE__);
    fView->addDependent(this);
    fView->setActive(true);
    AAppTextObject* text = checkAlloc(app->createTextObject(fView, nullptr, 0), kDocPxrPaneUnit, __LINE__);
    // The text's hits reach the view, which the pane watches for clicks on links.
    text->fCommandItem = fView;
    applySettings(app->fSettings);
    fMargin = doctext::descriptionNumber("DOC_MARGIN");
    fBigMargin = doctext::descriptionNumber("DOC_MARGIN_BIG");
    doctext::setUpDocumentText(text, fMargin);
    fHasHits = 0;
    fMaxSizeStep = doctext::maxSizeStep();
}

void DocPxrPane::detachFromParent()
{
    // The settings file outlives the pane: its notices must not reach a pane that is gone.
    if (fSettingsListener && gTheAppObject && gTheAppObject->fSettings)
        gTheAppObject->fSettings->removeListener(fSettingsListener);
    fSettingsListener = nullptr;
    doctext::hideNotes(this);
    // Each pointer is cleared only while it still names this pane: if another pane has taken the
    // place in the meantime, its registration must stay.
    if (fFrame && fFrame->fDocPanes[1] == this)
        fFrame->fDocPanes[1] = nullptr;
    if (fFrame && fFrame->fActiveDocPane == this)
        fFrame->fActiveDocPane = nullptr;
    if (fCenterPane && fCenterPane->fDocPxrPane == this)
        fCenterPane->fDocPxrPane = nullptr;
    SearchPane::detachFromParent();
}

void DocPxrPane::installActions()
{
    SearchPane::installActions();
    addAction(kView, this, kView, nullptr);
}

int16_t DocPxrPane::commandStatus(int16_t command, AActionEvent* value)
{
    return command == kView ? 1 : SearchPane::commandStatus(command, value);
}

ACommand* DocPxrPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command != kView)
        return SearchPane::doMenuCommand(command, value);
    followLink();
    return gNoChangeCommand;
}

// The notices arrive because attachItems() made the pane a dependent of the view. Testing fView as
// well keeps a null source from matching a view that has not been found yet.
void DocPxrPane::update(AComponent* source, AChangeSet& codes)
{
    APane::update(source, codes);
    // A hit of the text is the view's action: a click on a link.
    if (source == fView && fView && hasChangeCode(codes, kHitChange))
        doMenuCommand(kView, nullptr);
}

bool DocPxrPane::sizeChanged(const APoint& size)
{
    applyMargin();
    return SearchPane::sizeChanged(size);
}

bool DocPxrPane::isActive()
{
    ADocState* docState = getAppState() ? getDocState() : nullptr;
    return docState && docState->fDocType == kPxrDocType;
}

void DocPxrPane::setVisible(int16_t visible)
{
    VQPane::setVisible(visible);
}

// Gives null before the view is found, while the view has no layer, and when the layer's renderer
// is of another class. refresh() checks for that null first, because loadEntry() and
// positionText() use the text untested.
AAppTextObject* DocPxrPane::textObject() const
{
    if (!fView)
        return nullptr;
    ARendererLayer* layer = fView->getRendererLayer();
    return layer ? dynamic_cast<AAppTextObject*>(layer->getRenderer()) : nullptr;
}

ARenderer* DocPxrPane::getTextRenderer()
{
    return textObject();
}

// ---- showing an entry -------------------------------------------------------------------

bool DocPxrPane::loadEntry(AppState* state, int32_t entry)
{
    // Expects what refresh() has checked: a text that exists and an entry number of zero or more.
    // On failure the text still holds its earlier model, which the caller then removes.
    AAppTextObject* text = textObject();
    AVQDataManager* manager = checkAlloc(gTheAppObject->getDataManager(), kDocPxrPaneUnit, __LINE__);
    const APxrRecord record = manager->getPxrRecord(entry);
    JQAccessor* dataSet = checkAlloc(manager->getDataSet(kPxrDataSet), kDocPxrPaneUnit, __LINE__);
    text->setPictureResolver(
        checkAlloc(new ABasePictureResolver(dataSet, kPictureBase), kDocPxrPaneUnit, __LINE__));
    // Made before the file is fetched because readOutline() takes the set along with the file. If
    // the fetch fails, the set has not been handed on yet and is deleted here.
    AHiliteSet* hilites =
        doctext::searchHighlights(state->getSearchState(), dataSet->getTextFilter(), kDocPxrPaneUnit);
    ADataFileSpec file;
    try {
        dataSet->getDocFile(file, kDocBase, dataSet->toDocRef(kDocBase, record.fNumber), 0);
    } catch (const AError&) {
        // An entry the base cannot give shows as an empty text.
        delete hilites;
        return false;
    }
    AOutlineModel* model = nullptr;
    try {
        model = doctext::readOutline(file, hilites, nullptr, kDocPxrPaneUnit);
    } catch (const AError&) {
        return false;
    }
    text->setModel(model);
    // The outline follows the reader's media preference.
    if (auto* outline = dynamic_cast<AOutlineModel*>(text->model())) {
        if (fWithoutMedia == 0)
            outline->expandAll(0);
        else
            outline->collapseAll(0);
    }
    return true;
}

// A state shown before gets its saved position back and nothing is saved. A new one opens at the
// requested anchor, else at the first hit, else at the start of the text, and that choice is saved
// at once so that a later return finds it.
void DocPxrPane::positionText(AppState* state, ADocState* docState)
{
    AAppTextObject* text = textObject();
    if (docState->fNew == 0) {
        gTheAppObject->restoreTextPosition(text, docState, kPositionKey, kLineKey, 0, 1);
        return;
    }
    const AString anchor = state->getUserText(kAnchorText);
    AHitNavigator* navigator = doctext::hitNavigator(text);
    if (anchor.length() > 0) {
        // The outline's names carry an "I" in front: anchor text "12" scrolls to the name "I12".
        AString name("I");
        name += anchor;
        text->scrollToName(name.text());
    } else if (fHasHits && navigator && navigator->hasFirst() &&
               docState->getUserInfo(kHighlightOffKey, 0) == 0) {
        // Reached only with the highlighting on: when the reader has switched it off, the text
        // opens at its start even though it has hits.
        navigator->gotoFirst();
    } else {
        text->scrollToOffset(0);
    }
    saveState(docState);
}

void DocPxrPane::refresh()
{
    AAppTextObject* text = checkAlloc(textObject(), kDocPxrPaneUnit, __LINE__);
    AppState* state = checkAlloc(getAppState(), kDocPxrPaneUnit, __LINE__);
    ADocState* docState = checkAlloc(getDocState(), kDocPxrPaneUnit, __LINE__);
    const int32_t entry = state->getDocNo();
    // Cleared before loading, so that an entry that fails to load does not leave the hit buttons
    // working on the hits of the one before.
    fHasHits = 0;
    // A negative number means no entry and shows the same empty text as one that cannot be read;
    // loadEntry() is not called for it.
    if (entry < 0 || !loadEntry(state, entry)) {
        text->setModel(nullptr);
        text->redraw(0, true);
        state->fTemporaire = 1;
    } else {
        if (fFrame)
            fFrame->fActiveDocPane = this;
        highlightQuery();
        showNotes(entry);
        installSelectionMenu(entry);
        ADocModel* model = text->model();
        if (AHiliteSet* hilites = model ? model->hiliteSet() : nullptr) {
            // The hits must be counted before positionText(), which relies on fHasHits to decide
            // whether to open at the first one. Without a model or a highlight set, fHasHits stays
            // 0.
            hilites->findAllHits(model);
            fHasHits = hilites->hitCount() > 0 ? 1 : 0;
            setHighlightHidden(static_cast<int16_t>(docState->getUserInfo(kHighlightOffKey, 0)));
        }
        positionText(state, docState);
        text->redraw(0, true);
        applyMargin();
        state->setUserInfo(kShownKey, 1);
    }
    // Runs for an empty text too, so that the neighbours do not go on showing the state of the
    // previous entry.
    tellNeighbours();
    docState->fClone = 0;
    docState->fHisto = 0;
    // Cleared last, because positionText() still reads fNew above. The next refresh of this state
    // then restores the saved position instead of choosing a new one.
    docState->fNew = 0;
}

void DocPxrPane::tellNeighbours()
{
    if (fFrame) {
        fFrame->setExportTarget(fView);
        fFrame->setPrintTarget(fView);
    }
    postChange(0);
    if (!fCenterPane)
        return;
    // The panes around the text may be absent, each on its own, so each pointer is tested before
    // it is told.
    for (VQPane* pane :
         {fCenterPane->fDockTopPxrPane, fCenterPane->fDockBottomPxrPane, fCenterPane->fDockTopLeftImgPane})
        if (pane)
            pane->postChange(0);
    if (fCenterPane->fDockLeftPane)
        fCenterPane->fDockLeftPane->postChangeToChildren();
}

// The base class gets the state even when it is null or there is no text; only the text's own
// position needs both. positionText() reads back the same two position keys.
void DocPxrPane::saveState(APaneState* state)
{
    VQPane::saveState(state);
    AAppTextObject* text = textObject();
    if (!state || !text)
        return;
    gTheAppObject->saveTextPosition(text, state, kPositionKey, kLineKey);
    // This text has no zones.
    state->setUserInfo(kZoneKey, -1);
}

// Takes a position of the model, as a note's anchor is, and leaves it to doctext to find its
// place; scrollToPosition() below hands its number to the text as a scroll offset.
void DocPxrPane::goToPosition(int32_t position)
{
    doctext::scrollToKey(textObject(), position);
}

void DocPxrPane::scrollToPosition(int32_t position)
{
    if (AAppTextObject* text = textObject())
        text->scrollToOffset(position);
}

// The entry number is ignored: the same handler serves whichever entry is shown.
void DocPxrPane::installSelectionMenu(int32_t)
{
    AAppTextObject* text = textObject();
    if (text && gTheAppObject)
        text->fSelectionMenuHandler = gTheAppObject->getSelectionMenuHandler(1);
}

// ---- what the tool bar asks ---------------------------------------------------------------

void DocPxrPane::applySettings(AVQSettingsFile* settings)
{
    // The size step and the media choice live in the pane, not in the text. loadEntry() reads
    // fWithoutMedia when it expands or collapses a new outline.
    doctext::applySettings(textObject(), settings, fSizeStep, fWithoutMedia, kDocPxrPaneUnit);
}

// The left pane state is asked for only when there is an application state, and null goes on
// otherwise. Called after a refresh and before the base class handles a change of size.
void DocPxrPane::applyMargin()
{
    doctext::applyMargin(textObject(), getAppState() ? getLeftState() : nullptr, fMargin, fBigMargin);
}

void DocPxrPane::setHighlightHidden(int16_t off)
{
    doctext::setHighlightHidden(textObject(), off);
}

// fMaxSizeStep bounds the step on both sides: with a limit of 2, canEnlargeText() is true up to
// step 1 and canShrinkText() down to step -1.
void DocPxrPane::changeTextSize(int16_t step)
{
    doctext::changeTextSize(textObject(), fSizeStep, fMaxSizeStep, step);
}

// fHasHits goes along with the navigator, so the answer takes in the count made by the last
// refresh(). The last argument gives the direction: false for back, true for forward.
bool DocPxrPane::hasPreviousHit()
{
    return doctext::hasHit(fHasHits, doctext::hitNavigator(textObject()), false);
}

bool DocPxrPane::hasNextHit()
{
    return doctext::hasHit(fHasHits, doctext::hitNavigator(textObject()), true);
}

ACommand* DocPxrPane::previousHit()
{
    return doctext::stepHit(fHasHits, doctext::hitNavigator(textObject()), false, this, fFrame);
}

ACommand* DocPxrPane::nextHit()
{
    return doctext::stepHit(fHasHits, doctext::hitNavigator(textObject()), true, this, fFrame);
}

// Outside note mode the call does nothing and makes no sound; the beep is kept for a request that
// was meant but cannot be met.
void DocPxrPane::setTextSelection(int32_t position)
{
    AAppTextObject* text = textObject();
    if (!text || text->fNoteMode == 0)
        return;
    // Without the reader's note store there is no editor for the note.
    if (position < 0 || !text->fNoteHandler) {
        beep(0);
        return;
    }
    text->addNoteAt(position);
}

void DocPxrPane::redrawText()
{
    if (AAppTextObject* text = textObject())
        text->redraw(0, true);
}

void DocPxrPane::showNotes(int32_t docNo)
{
    doctext::showNotes(textObject(), docNo, kPostitPxrKind, this);
}

// ---- links ------------------------------------------------------------------------------

void DocPxrPane::followLink()
{
    // Nothing is followed unless takeLinkHit() reports a link, so a click on plain text ends here.
    AString link;
    if (takeLinkHit(textObject(), &link))
        followLinkText(link.text());
}

// The first character selects the kind of link. A null or empty text is ignored, and a text with
// no known prefix is tried as a target.
void DocPxrPane::followLinkText(const char* l)
{
    TheApp* app = gTheAppObject;
    if (!l || !*l || !app)
        return;
    switch (l[0]) {
    case 'P': {
        // A page command: its target from the third character on.
        if (std::strlen(l) < 2)
            return;
        ALink page(l + 2, "shtml", nullptr, nullptr, nullptr);
        app->dispatchFSCommand(page, nullptr, nullptr);
        return;
    }
    case '@':
        app->openExternalSearch(l + 1);
        return;
    case 'C':
        // The date follows the letter at once.
        app->showInChronology(atol32(l + 1));
        return;
    // The part up to the first colon is skipped and the rest is taken as a target: ">1:A:27"
    // leaves "A:27", which opens author 27. Without a colon there is no target and nothing
    // happens.
    case '>': {
        const char* colon = std::strchr(l + 1, ':');
        if (colon)
            followTargetText(colon + 1);
        return;
    }
    default:
        followTargetText(l);
    }
}

// The second character is passed over unchecked, so "S:15" shows media 15. Texts under three
// characters are refused, since no number could follow; other first letters do nothing. A document
// link is passed on whole.
void DocPxrPane::followTargetText(const char* text)
{
    // The kinds of the second rank, each with its number from the third character on: a
    // media ("S"), an author ("A"), a document ("G").
    if (std::strlen(text) < 3)
        return;
    if (text[0] == 'S') {
        getFrame()->showMedia(atol32(text + 2));
    } else if (text[0] == 'A') {
        if (AppState* state = getAppState())
            getFrame()->showAuthorWindow(atol32(text + 2), state->fDocNo);
    } else if (text[0] == 'G') {
        doctext::openDocumentLink(this, text);
    }
}
