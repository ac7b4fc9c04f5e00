// The article pane's display cycle: every refresh reloads the state's document from the
// document base, parses it into an outline with the saved search's words highlighted,
// places the text (the stored place, the anchor, the first hit or the top) and tells the
// frame and the docks around it.
#include "panes/doc/DocJqcfPane.h"

#include "app/application/object/app.h"
#include "app/application/shared/app_textobj.h"
#include "app/data/readerfiles/appdataVQ_search.h"
#include "app/data/records/appclassVQ.h"
#include "app/data/records/appdataVQ.h"
#include "app/frame/appclass.h"
#include "app/frame/frame1.h"
#include "base/errors/berror.h"
#include "base/files/bstream.h"
#include "base/files/shownpath.h"
#include "document/docbase/jqdocbase.h"
#include "document/hits/ghilite.h"
#include "document/hits/ghilite_nav.h"
#include "document/hits/ghilite_words.h"
#include "document/model/goutline.h"
#include "document/model/greader.h"
#include "document/model/greader_include.h"
#include "document/tables/jqtab.h"
#include "document/views/gviews.h"
#include "framework/components/fitems.h"
#include "panes/doc/doctext.h"
#include "panes/docks/DockLCRPane.h"
#include "panes/docks/DockLeftPane.h"

#include <string>

namespace {

constexpr int16_t kGlbDataSet = 1;
constexpr int16_t kMusicType = 4;
constexpr int16_t kLibraryType = 3;

// Document-state keys: highlighting off, first visible position, selected line plus one.
constexpr int32_t kHighlightOffKey = 7;
constexpr int32_t kPositionKey = 9;
constexpr int32_t kLineKey = 10;
// Application-state keys and texts: an article was shown; the anchor to open at.
constexpr int32_t kArticleShownKey = 2072;
constexpr int16_t kAnchorText = 1006;

// Told when the base cannot give a document's text: the pane stays empty, the reader knows
// why and the session goes on.
const char kUnreadableText[] =
    "Le texte de ce document est illisible : la base de documents est peut-\xeatre "
    "endommag\xe9"
    "e. Le document ne peut pas \xeatre affich\xe9.";
constexpr int32_t kWarningBox = 0x30; // OK button, exclamation icon

// The box names the data file the text is read from, as the person's system names it.
void tellUnreadable(TheApp* app, int16_t dataSetNumber, int16_t base)
{
    std::string text = kUnreadableText;
    APath file;
    AVQDataManager* manager = app->getDataManager();
    if (JQAccessor* dataSet = manager && base >= 0 ? manager->getDataSet(dataSetNumber) : nullptr)
        dataSet->getBaseFileSpec(file, base, 0);
    if (!file.isEmpty())
        text += std::string("\nLe fichier en cause : \xAB ") + shownPath(file).text() + " \xBB.";
    app->messageBox(text.c_str(), app->getAppTitle().text(), kWarningBox);
}

} // namespace

bool DocJqcfPane::findDocText(int32_t doc, bool media, int16_t& dataSet, int16_t& base, int32_t& docInBase)
{
    AVQDataManager* manager = checkAlloc(gTheAppObject->getDataManager(), kDocJqcfPaneUnit, __LINE__);
    const ADocRecord record = manager->getDocRecord(doc);
    docInBase = record.fNumber;
    if (media) {
        // A media document shows its accompanying text: the "PAR" base named by its media
        // data set, read from its own data set (the text needs no disc). A data set without
        // one has no text to show.
        dataSet = record.fLetterBase;
        base = TheApp::mediaParamField(record);
        return base >= 0 && dataSet >= 0;
    }
    dataSet = record.fLetterBase;
    base = record.fLetterDoc;
    return dataSet >= 0 && base >= 0;
}

void DocJqcfPane::loadText(int32_t doc, int16_t dataSetNumber, int16_t base, int32_t docInBase)
{
    (void)doc;
    AAppTextObject* text = textObject();
    AVQDataManager* manager = checkAlloc(gTheAppObject->getDataManager(), kDocJqcfPaneUnit, __LINE__);
    JQAccessor* dataSet = checkAlloc(manager->getDataSet(dataSetNumber), kDocJqcfPaneUnit, __LINE__);
    AppState* state = getAppState();
    AVQLoSearchState* search = state ? state->getSearchState() : nullptr;

    JQAccessor* glb = checkAlloc(manager->getDataSet(kGlbDataSet), kDocJqcfPaneUnit, __LINE__);
    AHiliteSet* hilites = doctext::searchHighlights(search, glb->getTextFilter(), kDocJqcfPaneUnit);

    ADataFileSpec spec;
    try {
        dataSet->getDocFile(spec, base, dataSet->toDocRef(base, docInBase), 0);
    } catch (...) {
        delete hilites;
        throw;
    }
    // The new include reader takes over once the new model holds it: the old model's
    // reader must not outlive the source it maps positions through.
    AIncludeReader* includes = checkAlloc(new AIncludeReader(), kDocJqcfPaneUnit, __LINE__);
    AOutlineModel* model = nullptr;
    try {
        model = doctext::readOutline(spec, hilites, includes, kDocJqcfPaneUnit);
    } catch (...) {
        delete includes;
        throw;
    }
    text->setModel(model);
    delete fIncludeReader;
    fIncludeReader = includes;
    // What names this text among those whose hits are kept: its data set, its place in the
    // data file, and whether it shows expanded.
    const bool expanded = gTheAppObject->isExpandedDoc(state ? state->fDocNo : -1) || fMediaHidden == 0;
    fTextName = std::to_string(reinterpret_cast<uintptr_t>(dataSet)) + ":" + std::to_string(base) + ":" +
                std::to_string(docInBase) + ":" + std::to_string(spec.fBegin) + ":" +
                std::to_string(spec.fEnd) + (expanded ? ":open" : ":shut");

    if (auto* outline = dynamic_cast<AOutlineModel*>(text->model())) {
        if (expanded)
            outline->expandAll(0);
        else
            outline->collapseAll(0);
    }
}

void DocJqcfPane::positionText(AppState* state, ADocState* docState, bool highlighted)
{
    AAppTextObject* text = textObject();
    if (docState->fNew == 0) {
        // A state met again: its stored line and place.
        gTheAppObject->restoreTextPosition(text, docState, kPositionKey, kLineKey, 0, 1);
        return;
    }
    const AString anchor = state->getUserText(kAnchorText);
    AHitNavigator* navigator = hitNavigator();
    if (anchor.length() > 0) {
        AString name("I");
        name += anchor;
        text->scrollToName(name.text());
    } else if (fHasHits == 0 || !highlighted) {
        text->scrollToOffset(0);
    } else if (navigator && navigator->hasFirst() && docState->getUserInfo(kHighlightOffKey, 0) == 0) {
        navigator->gotoFirst();
    } else {
        text->scrollToOffset(0);
    }
    saveState(docState);
}

void DocJqcfPane::refresh()
{
    AAppTextObject* text = checkAlloc(textObject(), kDocJqcfPaneUnit, __LINE__);
    TheApp* app = checkAlloc(gTheAppObject, kDocJqcfPaneUnit, __LINE__);
    AppState* state = checkAlloc(getAppState(), kDocJqcfPaneUnit, __LINE__);
    ADocState* docState = checkAlloc(getDocState(), kDocJqcfPaneUnit, __LINE__);
    const int32_t doc = state->fDocNo;
    fMusicImage->setVisible(false);
    fLibraryImage->setVisible(false);

    const bool media = doc >= 0 && app->isMediaDoc(doc) != 0;
    const bool article = doc >= 0 && !media && app->isArticleDoc(doc);
    int16_t dataSet = -1, base = -1;
    int32_t docInBase = -1;
    bool loaded = false;
    bool unreadable = false;
    bool copyRefused = false;
    if ((media || article) && findDocText(doc, media, dataSet, base, docInBase)) {
        // A document the base cannot give shows as an empty pane, not as a failed step.
        try {
            loadText(doc, dataSet, base, docInBase);
            loaded = true;
        } catch (const AError& error) {
            // Unless the person was just told which data file is damaged.
            JQAccessor* texts = gTheAppObject->getDataManager()->getDataSet(dataSet);
            copyRefused = doctext::isCutCopy(error);
            unreadable = !copyRefused && (!texts || !texts->damagedFile(base));
        }
    }
    if (loaded) {
        fHasHits = 0;
        if (fMainFrame)
            fMainFrame->fActiveDocPane = this;
        const bool highlighted =
            state->getSearchState() && state->getSearchState()->getQueriesText().length() > 0;
        // Found before the hit navigator copies the set, so that its copy has them too and
        // parses nothing of its own.
        ADocModel* model = text->model();
        AHiliteSet* hilites = highlighted && model ? model->hiliteSet() : nullptr;
        if (hilites)
            fHasHits = fHitMemo.findAllHits(hilites, model, fTextName) > 0 ? 1 : 0;
        highlightQuery();
        showNotes(doc);
        installSelectionMenu();
        if (highlighted) {
            if (!docState->fUserInfo.seek(kHighlightOffKey))
                docState->setUserInfo(kHighlightOffKey, 0);
            hideHighlights(static_cast<int16_t>(docState->getUserInfo(kHighlightOffKey, 0)));
        }
        positionText(state, docState, highlighted);
        text->redraw(0, true);
        state->setUserInfo(kArticleShownKey, 1);
        const int16_t type = app->getDocType(doc);
        if (type == kMusicType)
            fMusicImage->setVisible(true);
        else if (type == kLibraryType)
            fLibraryImage->setVisible(true);
        updateMargin();
    } else {
        // Nothing to show as text: an empty pane, and a state not worth keeping unless it
        // names a document that only lacks its text.
        text->setModel(nullptr);
        delete fIncludeReader;
        fIncludeReader = nullptr;
        fHasHits = 0;
        text->redraw(0, true);
        if (!media)
            state->fTemporaire = 1;
    }
    tellNeighbours();
    docState->fClone = 0;
    docState->fHisto = 0;
    docState->fNew = 0;
    // Last, once the pane is empty and the state settled: the box's own loop may repaint.
    if (unreadable)
        tellUnreadable(app, dataSet, base);
    if (copyRefused)
        TheApp::tellTemporaryCopyRefused("le texte de ce document");
}

void DocJqcfPane::tellNeighbours()
{
    if (fMainFrame) {
        fMainFrame->setExportTarget(fView);
        fMainFrame->setPrintTarget(fView);
    }
    postChange(0);
    if (!fDockLCRPane)
        return;
    for (VQPane* pane : {fDockLCRPane->fDockTopJqcfPane, fDockLCRPane->fDockBottomJqcfPane,
                         fDockLCRPane->fDockTopLeftImgPane})
        if (pane)
            pane->postChange(0);
    if (fDockLCRPane->fDockLeftPane)
        fDockLCRPane->fDockLeftPane->postChangeToChildren();
}
