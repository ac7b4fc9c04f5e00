// The article pane's class: its attachment to the frame and the dock, the set-up of the
// article view and its text object, the reader's text size and media preferences, the
// margin rule, the highlighting switch and the links of the text.
#include "panes/doc/DocJqcfPane.h"

#include <cstdlib>
#include <cstring>

#include "app/application/object/app.h"
#include "app/application/shared/app_textobj.h"
#include "app/data/records/appclassVQ.h"
#include "app/data/records/appdataVQ.h"
#include "app/data/windows/appclassVQ_selmenu.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "base/strings/bstrutil.h"
#include "document/docbase/jqdocbase.h"
#include "document/hits/viewhits.h"
#include "document/model/goutline.h"
#include "document/model/gstyles.h"
#include "document/views/gviews.h"
#include "framework/application/fappli.h"
#include "framework/components/fitems.h"
#include "panes/doc/doctext.h"
#include "panes/docks/DockLCRPane.h"

namespace {

// The pictures of the text: "M" the heading pictures, "F" the formulas.
constexpr int16_t kHeadingDataSet = 1;
constexpr int16_t kHeadingPictureBase = 9;
constexpr int16_t kTextDataSet = 5;
constexpr int16_t kFormulaBase = 5;

} // namespace

VQ_IMPLEMENT_CLASS(DocJqcfPane, SearchPane, "DocJqcfPane", 0)

void AArticleSettingsListener::settingsChanged(AVQSettingsFile* settings)
{
    // Takes the same path as the first set-up in attachItems, so a changed preference and an
    // initial one are applied alike.
    fPane->applySettings(settings);
}

DocJqcfPane::DocJqcfPane()
{
    fKeepStart = 1;
}

DocJqcfPane::DocJqcfPane(AComponent* parent, int16_t id, const AResizeRect& frame)
    : SearchPane(parent, id, frame)
{
    fKeepStart = 1;
}

DocJqcfPane::~DocJqcfPane()
{
    // detachFromParent already gives up the include reader and the resolver and nulls both
    // pointers, so what follows frees them only for a pane that was not detached, and never twice.
    fSummaryPositions.clear();
    fSectionPositions.clear();
    delete fIncludeReader;
    if (fPictureResolver)
        ARefCounted::release(fPictureResolver);
}

// ---- attaching --------------------------------------------------------------------------

void DocJqcfPane::attachToParent()
{
    SearchPane::attachToParent();
    fMainFrame =
        checkAlloc(objectCast<Frame1>(findAncestor(Frame1::staticClassInfo())), kDocJqcfPaneUnit, __LINE__);
    // The frame keeps a bare pointer in slot 0. detachFromParent clears it only while it still
    // names this pane, so a pane that has since taken the slot keeps it.
    fMainFrame->fDocPanes[0] = this;
    fDockLCRPane = checkAlloc(objectCast<DockLCRPane>(findAncestor(DockLCRPane::staticClassInfo())),
                              kDocJqcfPaneUnit, __LINE__);
    fDockLCRPane->fDocJqcfPane = this;
}

void DocJqcfPane::attachItems()
{
    SearchPane::attachItems();
    if (gTheAppObject && gTheAppObject->fSettings) {
        // The listener holds a bare pointer to the pane. The settings file keeps the listener, so
        // the pane holds on to it only to unregister it on detaching.
        fSettingsListener = checkAlloc(new AArticleSettingsListener(this), kDocJqcfPaneUnit, __LINE__);
        gTheAppObject->fSettings->addListener(fSettingsListener);
    }
    fView = checkAlloc(objectCast<ARendererView>(getItem(kView)), kDocJqcfPaneUnit, __LINE__);
    fMusicImage = checkAlloc(objectCast<AStaticImage>(getItem(kMusicImage)), kDocJqcfPaneUnit, __LINE__);
    fLibraryImage = checkAlloc(objectCast<AStaticImage>(getItem(kLibraryImage)), kDocJqcfPaneUnit, __LINE__);
    // Without this registration the view's changes would not reach update(), and neither link
    // clicks nor position changes would be noticed.
    fView->addDependent(this);
    fView->setTransparent(true);

    TheApp* app = checkAlloc(gTheAppObject, kDocJqcfPaneUnit, __LINE__);
    AVQDataManager* manager = checkAlloc(app->getDataManager(), kDocJqcfPaneUnit, __LINE__);
    // The headings' data set is required, unlike the texts' data set further down, whose absence
    // is tolerated.
    if (!manager->getDataSet(kHeadingDataSet))
        assertFailed(kDocJqcfPaneUnit, __LINE__);
    fPictureResolver = checkAlloc(new AVQMultiPictureResolver(0), kDocJqcfPaneUnit, __LINE__);
    // This is the pane's own reference, given back once, in detachFromParent or else in the
    // destructor.
    ARefCounted::addRef(fPictureResolver);
    fPictureResolver->addSource(AString("M"), kHeadingDataSet, kHeadingPictureBase);
    // Where the texts' data set cannot be opened the articles show without their figures,
    // which resolve to no picture, rather than the reader not starting.
    if (manager->getDataSet(kTextDataSet))
        fPictureResolver->addSource(AString("F"), kTextDataSet, kFormulaBase);

    // The text object has to exist before applySettings runs, since textObject() finds it through
    // the view's renderer layer and would otherwise give null.
    AAppTextObject* text = app->createTextObject(fView, fPictureResolver, 0);
    // The text's hits reach the view, which the pane watches for clicks on links.
    text->fCommandItem = fView;
    applySettings(app->fSettings);

    // Both widths are read before the text is set up, which needs the normal one. They are kept
    // because updateMargin passes the pair on each time it runs.
    fMargin = doctext::descriptionNumber("DOC_MARGIN");
    fMarginBig = doctext::descriptionNumber("DOC_MARGIN_BIG");
    doctext::setUpDocumentText(text, fMargin);
    fHasHits = 0;
    fSummaryJump = 0;
    fFontStepMax = doctext::maxSizeStep();
}

void DocJqcfPane::detachFromParent()
{
    // The settings file outlives the pane: it must not call a pane that is gone.
    if (fSettingsListener && gTheAppObject && gTheAppObject->fSettings)
        gTheAppObject->fSettings->removeListener(fSettingsListener);
    // Only forgotten here, not deleted, as the pane does not own it.
    fSettingsListener = nullptr;
    hideNotes();
    if (fMainFrame && fMainFrame->fDocPanes[0] == this)
        fMainFrame->fDocPanes[0] = nullptr;
    if (fMainFrame && fMainFrame->fActiveDocPane == this)
        fMainFrame->fActiveDocPane = nullptr;
    SearchPane::detachFromParent();
    if (fPictureResolver)
        ARefCounted::release(fPictureResolver);
    fPictureResolver = nullptr;
    delete fIncludeReader;
    fIncludeReader = nullptr;
}

void DocJqcfPane::installActions()
{
    SearchPane::installActions();
    addAction(kView, this, kView, nullptr);
}

int16_t DocJqcfPane::commandStatus(int16_t command, AActionEvent* value)
{
    // The view's command is enabled whatever the state; a click that yields no link is dealt with
    // in followLink.
    if (command == kView)
        return 1;
    return SearchPane::commandStatus(command, value);
}

ACommand* DocJqcfPane::doMenuCommand(int16_t command, AActionEvent* value)
{
    if (command == kView) {
        followLink();
        return gNoChangeCommand;
    }
    return SearchPane::doMenuCommand(command, value);
}

void DocJqcfPane::update(AComponent* source, AChangeSet& codes)
{
    // The two codes are tested independently, so one change set can both follow a link and report
    // a new text position. The hit goes through doMenuCommand, the same route as the action
    // registered in installActions.
    APane::update(source, codes);
    if (source != fView || !fView)
        return;
    // A hit of the text is the view's action: a click on a link.
    if (hasChangeCode(codes, kHitChange))
        doMenuCommand(kView, nullptr);
    if (hasChangeCode(codes, 101))
        textPositionChanged();
}

bool DocJqcfPane::isActive()
{
    AppState* state = getAppState();
    ADocState* docState = getDocState();
    if (!state || !docState)
        return false;
    // Type 0 makes the pane active even with no document number. With another type the state must
    // name a media document: fDocNo -1 gives false before isMediaDoc is asked.
    if (docState->fDocType == 0)
        return true;
    return state->fDocNo >= 0 && gTheAppObject && gTheAppObject->isMediaDoc(state->fDocNo) != 0;
}

void DocJqcfPane::setVisible(int16_t visible)
{
    VQPane::setVisible(visible);
}

AAppTextObject* DocJqcfPane::textObject() const
{
    // Null when there is no view, no layer, or a renderer of another class, so callers must be
    // ready for no text.
    if (!fView)
        return nullptr;
    ARendererLayer* layer = fView->getRendererLayer();
    return layer ? dynamic_cast<AAppTextObject*>(layer->getRenderer()) : nullptr;
}

ARenderer* DocJqcfPane::getTextRenderer()
{
    return textObject();
}

void DocJqcfPane::redraw()
{
    if (AAppTextObject* text = textObject())
        text->redraw(0, true);
}

// ---- the reader's settings, the margin, the highlighting --------------------------------

void DocJqcfPane::applySettings(AVQSettingsFile* settings)
{
    doctext::applySettings(textObject(), settings, fFontStep, fMediaHidden, kDocJqcfPaneUnit);
}

void DocJqcfPane::updateMargin()
{
    doctext::applyMargin(textObject(), getLeftState(), fMargin, fMarginBig);
}

void DocJqcfPane::hideHighlights(int16_t off)
{
    doctext::setHighlightHidden(textObject(), off);
}

void DocJqcfPane::installSelectionMenu()
{
    // refresh() calls this after each successful load. It leaves the text alone when there is no
    // text object or application object.
    AAppTextObject* text = textObject();
    if (text && gTheAppObject)
        text->fSelectionMenuHandler = gTheAppObject->getSelectionMenuHandler(1);
}

// ---- links ------------------------------------------------------------------------------

void DocJqcfPane::followLink()
{
    AString link;
    if (takeLinkHit(textObject(), &link))
        followLinkText(link.text());
}

void DocJqcfPane::followLinkText(const char* link)
{
    // The first character selects the kind of link. The pane must be attached, since some kinds
    // use fMainFrame, which attachToParent sets.
    if (!link || !*link || !gTheAppObject)
        return;
    TheApp* app = gTheAppObject;
    AppState* state = getAppState();
    switch (link[0]) {
    case '@':
        app->openExternalSearch(link + 1);
        return;
    case 'T': {
        // The length test keeps link + 2 inside the string: "T1" gives an empty theme, while
        // "T1abc" gives "abc".
        if (!state || std::strlen(link) < 2)
            return;
        const char* theme = link + 2;
        state->setUserText(1176, theme);
        // The theme is stored in the current state and that state is marked as not temporary
        // before the new one is pushed. When no state can be built, nothing is pushed and the
        // reader stays on the article.
        AppState* built = app->makeClassifState(theme, 3);
        state->fTemporaire = 0;
        if (built)
            fMainFrame->pushState(built, 1, 1);
        return;
    }
    case 'C':
        app->showInChronology(atol32(link + 1));
        return;
    case '>': {
        // Only the first colon counts: ">x:S:12" passes on "S:12". Without a colon the link does
        // nothing. The remainder is not dispatched again by followLinkText, so ">x:C12" does
        // nothing either.
        const char* colon = std::strchr(link, ':');
        if (colon)
            openLinkedDocument(colon + 1);
        return;
    }
    default:
        openLinkedDocument(link);
    }
}

void DocJqcfPane::openLinkedDocument(const char* text)
{
    // The kinds of the second rank: "S" a sound, "A" an author, "G" a document, each with
    // its numbers from the third character on.
    if (text[0] == 'S' && std::strlen(text) >= 3) {
        // "S:12" reads its number from "12"; the second character is skipped whatever it is. A
        // text such as "S1" is too short and matches no later case, so it is ignored.
        fMainFrame->showMedia(atol32(text + 2));
        return;
    }
    if (text[0] == 'A' && std::strlen(text) >= 3) {
        // The author window also needs the current document's number, so without a state the link
        // is dropped.
        if (AppState* state = getAppState())
            fMainFrame->showAuthorWindow(atol32(text + 2), state->fDocNo);
        return;
    }
    if (text[0] == 'G')
        doctext::openDocumentLink(this, text);
}
